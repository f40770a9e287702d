#pragma once
#include <QString>

class DataGrid;
class SqlQuery;

// Puts the rows of a dataset in a grid: a dataset held whole is copied, one
// read on demand hands the grid a row source over the same statement.
// The grid stands on its first row.
void fillGridFromDataset(DataGrid *grid, const SqlQuery &query);
