#pragma once
#include <QString>

class SqlQuery;

// Rules of the account-set manager: one data file per set under the program
// folder's data/<code>/, one Dbset row per set in Configs.qdb.

enum class AccountSetStatus {
    Ok,
    InvalidCode,        // empty, not only ASCII letters and digits, or too long for a new set
    EmptyName,
    CodeExists,         // also: the chosen file to attach lies in that code's folder
    TemplateMissing,
    CopyFailed,         // the data file could not be put in place
    CreateFailed,
    EmptyFile,          // attach: no file chosen
    NotDataFile,        // attach: not a data file of this program
    AttachFailed,
    EmptyRename,
    InUse,
    WriteFailed,        // a Dbset write failed; its statement was shown already
};

// The text the windows show for a status; empty for Ok and WriteFailed.
QString accountSetMessage(AccountSetStatus status);

// One or more ASCII letters A-Z, a-z or digits 0-9, nothing else: the code
// names a folder, so it is checked again before every file operation.
bool isValidAccountSetCode(const QString &code);
// A new set's code (create, attach) is also at most this long; sets listed
// with a longer code keep working.
constexpr int MaxAccountSetCodeLength = 20;
bool isValidNewAccountSetCode(const QString &code);
// "data/" + code + "/QXTStandData.qdb", as stored in Dbset.dbpath.
QString accountSetDataPath(const QString &code);
// True when Dbset has the code (compared without regard to case). A failing
// lookup sets *failed.
bool accountSetCodeExists(const QString &code, bool *failed = nullptr);

// The manager's list: every Dbset row in the order of id. A failing
// statement is shown with its text.
bool OpenAccountSetList(SqlQuery &dbset);
// Moves the list to the row with this code (compared without regard to
// case); false when there is none.
bool seekAccountSet(SqlQuery &dbset, const QString &code);

// Makes the set the login's current one. In re-login mode choosing another
// code marks the switch, which the login dialog must finish or end.
void ChooseAccountSet(const QString &code, const QString &name, const QString &path, bool relogin);

struct NewAccountSet
{
    QString code;
    QString name;
    QString company;
    QString tel;
    QString address;
    QString createDate; // yyyy-MM-dd
    bool example = false;
};
// Copies the empty or the example template to data/<code>/, writes the
// company data into its settings row and adds the Dbset row. Either all of
// it is there afterwards or none of it.
AccountSetStatus CreateAccountSet(const NewAccountSet &set);

AccountSetStatus RenameAccountSet(qint64 id, const QString &name);

// The administrator password of the set's data file (relative path), checked
// on a read-only connection of its own, after a hot journal left by a crash
// was rolled back. False when the file cannot be read.
bool adminPasswordMatches(const QString &relativePath, const QString &typed);

// Deletes the set's folder, then its Dbset row; refused while its data file
// is in use.
AccountSetStatus DeleteAccountSet(qint64 id, const QString &code, const QString &relativePath);

struct AttachedAccountSet
{
    QString file; // absolute path of the chosen data file
    QString code;
    QString name;
};
// Adds a data file of this program as a new set: copied to data/<code>/
// (with a "-journal" left beside it by a crash, which is then rolled back in
// the copy) unless it already is that set's data file, which is recovered in
// place. The chosen file and its journal are never changed, moved or deleted.
AccountSetStatus AttachAccountSet(const AttachedAccountSet &set);

// Dbset.Fettle of a set from its settings row.
QString fettleOf(bool sysover, bool sysstat);

// Writes Dbset.Fettle of a started set again when it disagrees with the
// set's settings row: a start of use or carry-over whose Dbset write failed
// after its own commit left the manager's text behind. A set not started
// keeps its text (new, attached or rebuilt). Silent; false when the write
// failed, which the next open tries again.
bool repairStartedFettle(const QString &code, bool sysover, bool sysstat);
