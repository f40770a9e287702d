#include "shell/windows/gridlayout.h"

#include "platform/windows/datagrid.h"
#include "shell/gridlayoutrules.h"
#include "shell/windows/basewindows.h"
#include "shell/windows/tablesepfrm.h"

namespace {

// The column a stored field name belongs to; names compare without regard
// to case, and an empty name stands for the first column without a field
// (the row numbers).
int layoutColumnOf(const DataGrid *grid, const QString &field)
{
    const QString name = field.trimmed();
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->column(c).field.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The grid's columns in screen order.
QVector<GridColumnLayout> screenColumns(const DataGrid *grid)
{
    QVector<GridColumnLayout> out(grid->columnCount());
    for (int logical = 0; logical < grid->columnCount(); ++logical) {
        const int position = grid->visualPosition(logical);
        if (position < 0 || position >= out.size())
            continue;
        out[position] = {grid->column(logical).field, grid->column(logical).title, grid->columnWidthPx(logical),
                         grid->isColumnVisible(logical)};
    }
    return out;
}

} // namespace

bool LoadGridLayout(const QString &key, DataGrid *grid)
{
    QVector<TableSetupRow> rows;
    if (!grid || !readGridLayoutRows(key, &rows))
        return false;
    const int last = grid->columnCount() - 1;
    // A stored layout without the row numbers (seeded before they were a
    // column) keeps them first rather than pushing them to the far end.
    int shift = 0;
    if (grid->columnCount() > 0 && grid->column(0).rowNumber) {
        shift = 1;
        for (const TableSetupRow &r : rows)
            if (layoutColumnOf(grid, r.Colkey) == 0)
                shift = 0;
    }
    for (const TableSetupRow &r : rows) {
        const int c = layoutColumnOf(grid, r.Colkey);
        if (c < 0)
            continue; // a column the window no longer has
        grid->moveColumnTo(c, qBound(0, r.Colnum + shift, last));
        grid->setColumnWidthPx(c, r.width);
        grid->setColumnTitle(c, r.Colname);
        grid->setColumnVisible(c, r.vis);
    }
    return true;
}

bool SaveGridLayout(const QString &key, DataGrid *grid)
{
    if (!grid)
        return false;
    return storeGridLayoutOrder(key, screenColumns(grid));
}

int CreateDefaultGridLayout(const QString &key, DataGrid *grid)
{
    if (!grid)
        return -1;
    return createGridLayoutRows(key, screenColumns(grid));
}

int EditGridColumns(const QString &key, DataGrid *grid, int mode)
{
    QMdiArea *area = mainMdiArea();
    TTableSepFrm dialog(key, area ? area->window() : nullptr);
    dialog.Grid = grid;
    dialog.Mode = mode;
    dialog.exec();
    return dialog.Confirmed ? 1 : 0;
}
