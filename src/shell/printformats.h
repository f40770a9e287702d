#pragma once
#include "shell/dataaccess.h"

#include <QList>
#include <QString>

#include <optional>

// The print formats of an account set (table SysPrint) and their template
// files in Report/: the base template of a title is <key>.rmf in the program
// folder, a format's template <set number><key><Prtnum>.rmf in the books folder. The set
// manager adds the standard formats of a new set with the same rule the
// print-format window's 新增格式 uses, so both live here.

// The file stem of a format: set number + key + number.
QString printFormatStem(const QString &accountSetNum, const QString &key, int number);
// Report/<stem>.rmf: the books folder's, else the program folder's.
QString reportFilePath(const QString &stem);
// The number of a new format of the title: the last Prtnum + 1, or 1;
// nothing when the list cannot be read.
std::optional<int> nextPrintNumber(const QString &title, const QString &connectionName = MainConnectionName);
// One transaction; nothing when the row did not land.
std::optional<qint64> insertPrintFormat(const QString &title, int number, const QString &stem, const QString &name,
                                        const QString &rem, const QString &connectionName = MainConnectionName);

enum class AddPrintFormatStatus {
    Added,
    BaseMissing, // Report/<key>.rmf is not there
    ReadFailed,  // the title's numbers could not be read
    CopyFailed,  // the template could not be put in place
    WriteFailed, // the SysPrint row did not land; the copy is taken back
};

struct AddedPrintFormat
{
    AddPrintFormatStatus status = AddPrintFormatStatus::WriteFailed;
    qint64 autoid = 0;
    QString file; // the format's template, when added
};

// A new format of the title: its next number, its template copied from the
// base template (a leftover file of that name is replaced), then its row.
AddedPrintFormat addPrintFormat(const QString &accountSetNum, const QString &title, const QString &key,
                                const QString &name, const QString &rem,
                                const QString &connectionName = MainConnectionName);

// A printable bill title and the key of its base template.
struct PrintFormatTitle
{
    QString title;
    QString key;
};
// Every printable bill title, in the order of the bill menus.
const QList<PrintFormatTitle> &printFormatTitles();
// The name of a title's standard format: "标准" + the title.
QString standardPrintFormatName(const QString &title);

// One standard format per title for a new set, in one transaction on the
// set's connection; a title whose base template is missing is passed over.
// On failure every template it copied is removed again and false comes back;
// `files` gets the templates written.
bool addStandardPrintFormats(const QString &accountSetNum, const QString &connectionName, QStringList *files = nullptr);
