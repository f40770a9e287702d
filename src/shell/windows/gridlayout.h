#pragma once
#include <QString>

class DataGrid;

// Column layouts of the main grid of a window, stored per layout key (as a
// rule the window's caption) in TableSetup.

// Applies the stored captions, positions, widths and visibility. A stored
// row that names no column of the grid is skipped. False when the rows
// cannot be read (the failing statement has been shown).
bool LoadGridLayout(const QString &key, DataGrid *grid);

// Stores position and width of every column (not captions or visibility),
// all or nothing. False on failure.
bool SaveGridLayout(const QString &key, DataGrid *grid);

// 0 when the key has rows already; 1 after creating them from the grid's
// design; -1 when they could not be written.
int CreateDefaultGridLayout(const QString &key, DataGrid *grid);

// The dialog "表格列配置" over the key's rows: 1 when it wrote a change or
// restored the defaults, else 0. grid and mode are kept by the dialog only.
int EditGridColumns(const QString &key, DataGrid *grid, int mode);
