#pragma once
#include <QString>

#include <functional>

class DataGrid;

// Writes the grid's rows to a workbook the user names (title in D1,
// subtitle in F1, column titles in row 3 in screen order with hidden
// columns, rows from row 4), opens it with the desktop's program for it and
// reports "导出完成！". The rows go to the file as they are read, beside a
// progress window with 取消. False when nothing was exported: cancelled,
// refused or failed, with no file at the path and an older one there kept.
bool ExportGridToExcel(DataGrid *grid, const QString &title, const QString &subtitle, const QString &unused = QString());

// Replace the save-file question (given the default path, answers the path
// or "" for cancel) and the opening of the written file, for tests; an empty
// function restores the dialog or the desktop.
void setExcelExportPathAsker(std::function<QString(const QString &defaultPath)> asker);
void setExcelExportOpener(std::function<void(const QString &path)> opener);
