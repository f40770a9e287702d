#pragma once
#include <QVariant>

class DataGrid;
class SqlQuery;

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
