#pragma once
#include "platform/windows/datagrid.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Grid column widths from what a column must show whole: its title (every
// line of it) and the widest content its field holds, measured in the
// grid's fonts. Fields of one name hold the same content everywhere (a bill
// number, a barcode, a contact, a telephone number, a figure), so one table
// of samples serves every window. Columns are only ever widened.

// The widest content a user reads in a column of this field and display
// format, or empty when its given width is the designer's choice.
QString widestContentOf(const GridColumn &column);
// The width that shows the title and the sample whole in the grid.
int fittedColumnWidth(const DataGrid *grid, const QString &title, const QString &sample);
// Widens each column to its fitted width; sets nothing narrower than given.
void fitColumns(QList<GridColumn> &columns, const DataGrid *grid);

// The width of the grid's shown columns, in their on-screen order, up to
// and including the last one `upTo` accepts (all of them when it accepts
// every column); 0 when it accepts none.
int shownColumnsWidth(const DataGrid *grid, const std::function<bool(const GridColumn &)> &upTo = {});
// Widens a window about to open (never narrows it) so that its grid shows
// `columnsWidth` pixels of columns, as far as the document area (outside
// one, the screen) allows.
void widenWindowForColumns(QWidget *window, const DataGrid *grid, int columnsWidth);
