#pragma once
#include <QString>

// Version values of this program and of the data-file layout it works with.
inline const QString ProgramVersionNumber = QStringLiteral("2.3.1310");
inline const QString DataFileVersion = QStringLiteral("1305");
inline const QString DataFormatTag = QStringLiteral("OlmetQXTVusk");

// True when the table on the shared connection has a column named exactly
// (case counts) like the column. A table that cannot be read gives false and
// sets *ok to false; the table name is the program's own, never typed text.
bool TableHasColumn(const QString &table, const QString &column, bool *ok = nullptr);

// Writes the program's version values into the program's settings, unless
// they already record this program version.
void WriteVersionRegistry();
