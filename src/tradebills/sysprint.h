#pragma once
#include <QString>

#include <optional>

// The print formats of the account set (table SysPrint) and their template
// files, all in the program folder's Report/: the base template of a kind is
// <key>.rmf, a format's template <set number><key><Prtnum>.rmf.

// The file stem of a format: set number + key + number.
QString printFormatStem(const QString &accountSetNum, const QString &key, int number);
// True when a Prtset names a format file: ASCII letters and digits only and
// none of the base templates' keys (those are never designed or deleted).
bool isFormatStem(const QString &prtset);
// Report/<stem>.rmf inside the program folder.
QString reportFilePath(const QString &stem);
// The number of a new format of the title: the last Prtnum + 1, or 1;
// nothing when the list cannot be read.
std::optional<int> nextPrintNumber(const QString &title);

// The writes of the format list; each is one transaction and false (or
// nothing) when it did not land.
std::optional<qint64> insertPrintFormat(const QString &title, int number, const QString &stem, const QString &name,
                                        const QString &rem);
bool renamePrintFormat(qint64 autoid, const QString &name, const QString &rem);
bool deletePrintFormatRow(qint64 autoid);
