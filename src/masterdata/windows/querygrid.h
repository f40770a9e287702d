#pragma once
#include <QVariant>

class DataGrid;
class SqlQuery;
struct GridColumn;

// The grids of the master-data lists and selectors show the rows of a
// query. The grid may be sorted by a title click, so a grid row and a query
// row are matched by Autoid (or, without one, by all their values).

// Shows every row of the query (keeping the grid's title sort) and puts the
// grid on the query's current row.
void showQueryInGrid(DataGrid *grid, const SqlQuery &query);
// Moves the query to the record of the grid's current row; false when the
// grid has no current row or the record is not in the query.
bool seekGridRow(const DataGrid *grid, SqlQuery &query);
// The value of a field in the grid's current row; null when there is none.
QVariant currentGridValue(const DataGrid *grid, const QString &field);

// A column the user reads but does not type in, as the lists and selectors
// show their records.
GridColumn readOnlyColumn(const char *field, const QString &title, int width);
// The same for a yes/no field, shown as a check box.
GridColumn yesNoColumn(const char *field, const QString &title, int width);

// After a dialog saved a record through the caller's query: reads the query
// again and puts it on the record with that Autoid, so the caller's grid
// follows the record written. A null query is left alone.
void requeryAt(SqlQuery *query, qint64 autoid);
