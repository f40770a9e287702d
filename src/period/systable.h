#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The program's own list of the data tables and their roles. A data file
// keeps the same list in its SysTable; a name read from there becomes SQL
// text only when this list knows it with the same role, so a restored or
// foreign file can never make an operation clear a table it must not.
// A table added later goes into both lists.
namespace systable {

enum class Role : char {
    Master = 'Z',   // master data: kept when only the business data go
    Stock = 'Q',    // opening and current stock
    Business = 'B', // bill headers and lines, both ledgers, the log
    Work = 'M',     // price history, queues, work, month and report tables
};

struct Entry
{
    QString name;     // as the schema spells it
    char role;        // a Role
    bool billDated;   // has Billdate and SetAcc (SysTable.Tabtype2 'B')
};

// Every listed table, in the template's order.
const QList<Entry> &knownTables();
// The entry of a name (without regard to case), or nullptr.
const Entry *findKnown(const QString &name);
// Tables never listed: users and rights, settings, the version, SysTable
// itself, layouts, print formats, lookup columns, the import and work lists
// a login or a clearing must not lose, and the word-list categories.
bool isNeverListed(const QString &name);
const QStringList &neverListedTables();

// The tables the file's SysTable lists with a role in `roles` (e.g. "BM"),
// each spelt as the program's list spells it, in the file's order. A row
// whose name the program does not know, whose role differs from the
// program's or which is never listed is skipped. ok is false when the list
// cannot be read: the caller refuses.
struct Listed
{
    bool ok = false;
    QStringList names;
};
Listed listedTables(const QString &connectionName, const QString &roles);
Listed listedTables(const QSqlDatabase &db, const QString &roles);

} // namespace systable
