#pragma once
#include "shell/dataaccess.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// What the saves, deletes and code-lock checks of every master-data record
// kind share: a record is deleted only when no table names it, with its log
// row in the same transaction, and the checks run again inside it; a save
// finds its refusal or failure inside its transaction and shows it only
// after the transaction has ended.

// A reason a record cannot be deleted: the statement returns a row.
struct UsageCheck
{
    QString sql;
    QVariantList params;
    QString refusal; // shown by ShowMsg(2, 1)
};

// 1 when the statement returns a row, 0 when none, -1 when it failed.
int hasRows(const QString &sql, const QVariantList &params = {});

// 1 when a row of `table` other than `exceptAutoid` (0: any) holds `value`
// in `column`, 0 when none, -1 when the check failed. Table and column are
// the program's own names.
int TakenByOther(const QString &table, const QString &column, const QVariant &value, qint64 exceptAutoid);

// The Autoid of the row the last insert wrote; nothing when it cannot be read.
std::optional<qint64> lastInsertId();

// Only the program's own table and column names reach a statement: ASCII
// letters, digits and "_".
bool PlainIdentifier(const QString &name);

// A column found in the account set's schema.
struct TableColumn
{
    QString table;
    QString column;
};

// Every column whose lower-case name is LIKE `pattern` ("%banknum" for all
// that end in banknum), by table name, then column order; tables whose
// lower-case name is in `exceptTables` are left out. Nothing when the schema
// cannot be read. New bill tables are found without a list to keep.
std::optional<QList<TableColumn>> ColumnsLike(const QString &pattern, const QStringList &exceptTables = {});

// The statement behind ColumnsLike(pattern) as a usage check: it finds a
// row whenever a table has such a column, and cannot be made when the
// schema cannot be read.
UsageCheck ColumnsLikeCheck(const QString &pattern, const QString &refusal);

// True when any statement returns a row or cannot be read (a check that
// cannot be made counts as "in use").
bool AnyUsage(const QList<UsageCheck> &checks);

// Every record kind's delete answers with this, under its own name.
enum class MasterDeleteResult { Deleted, Refused, Cancelled, Failed };

struct MasterDelete
{
    QString table;             // the record's table
    qint64 autoid = 0;         // the row to delete
    QList<UsageCheck> checks;  // in order; the first that finds a row refuses
    QString question;          // ShowMsg(1, 2); empty asks nothing
    QString logModule;         // WriteLog(module, "删除", detail)
    QString logDetail;
    QString failureText = QStringLiteral("删除失败，数据库连接错误！"); // ShowMsg(3, 1)
};

// Checks, asks, then deletes the row and writes the log row in one
// transaction that repeats the checks. Shows the refusal or failure itself.
MasterDeleteResult DeleteMasterRecord(const MasterDelete &d);

// "确认删除<what>  \" <name> \" 吗？", the question every record delete asks.
QString deleteQuestion(const QString &what, const QString &name);

// The delete most records make: the question deleteQuestion(what, name) and
// the log detail `detailPrefix` followed by the trimmed name.
MasterDelete recordDelete(const QString &table, qint64 autoid, const QList<UsageCheck> &checks, const QString &what,
                          const QString &name, const QString &logModule, const QString &detailPrefix);

// --- saves ------------------------------------------------------------------

// The answer of a record dialog's save. `Field` names the dialog's edits and
// has a None.
template <typename Field>
struct SaveResult
{
    bool saved = false;
    Field focus = Field::None;  // the edit to focus after a refusal
    qint64 autoid = 0;          // the row written
    bool autoCodeTaken = false; // the automatic code is in use: the dialog unticks 自动编码
};

enum class SaveKind { Done, Refused, Failed };

// What a save found; messages are shown after its transaction has ended.
// A default one is a failure.
template <typename Field>
struct SaveOutcome
{
    SaveKind kind = SaveKind::Failed;
    QString message; // the refusal
    Field focus = Field::None;
    qint64 autoid = 0;
    bool autoCodeTaken = false;

    static SaveOutcome done(qint64 autoid) { return {SaveKind::Done, {}, Field::None, autoid, false}; }
    static SaveOutcome refused(const QString &message, Field focus = Field::None)
    {
        return {SaveKind::Refused, message, focus, 0, false};
    }
};

// ShowMsg(2, 1) with the refusal, ShowMsg(3, 1) with the save failure, or
// nothing when the save was done.
void showSaveMessage(SaveKind kind, const QString &refusal);

// Shows what the outcome asks for and turns it into the window's answer.
template <typename Field>
SaveResult<Field> reportSave(const SaveOutcome<Field> &o)
{
    showSaveMessage(o.kind, o.message);
    switch (o.kind) {
    case SaveKind::Done:
        return {true, Field::None, o.autoid, false};
    case SaveKind::Refused:
        return {false, o.focus, 0, o.autoCodeTaken};
    case SaveKind::Failed:
        break;
    }
    return {};
}

// The input checks made before a save's transaction: their refusal, or else
// what `write` found.
template <typename Field, typename Write>
SaveResult<Field> reportSave(const std::optional<SaveOutcome<Field>> &refusal, Write &&write)
{
    return reportSave(refusal ? *refusal : write());
}

// The Autoid of the row a save has just inserted, read before the log row
// ("新增", logDetail) is written and the transaction commits; nothing when
// any of it failed.
std::optional<qint64> commitAddedRow(Transaction &tx, const QString &logModule, const QString &logDetail);

// The end of a save that inserted one row (see commitAddedRow).
template <typename Field>
SaveOutcome<Field> commitAdd(Transaction &tx, const QString &logModule, const QString &logDetail)
{
    const std::optional<qint64> autoid = commitAddedRow(tx, logModule, logDetail);
    return autoid ? SaveOutcome<Field>::done(*autoid) : SaveOutcome<Field>{};
}

// A refusal found inside a save's transaction before it wrote anything: the
// reads end with a commit, or the whole save counts as failed.
template <typename Field>
SaveOutcome<Field> refusedIn(Transaction &tx, const SaveOutcome<Field> &refusal)
{
    return tx.commit() ? refusal : SaveOutcome<Field>{};
}

// A duplicate check inside a save's transaction, `found` as hasRows gives
// it: nothing when the value is free, else the refusal (see refusedIn), or
// the failure when the check could not be made.
template <typename Field>
std::optional<SaveOutcome<Field>> refusalIfFound(Transaction &tx, int found, const SaveOutcome<Field> &refusal)
{
    if (found == 0)
        return std::nullopt;
    if (found < 0)
        return SaveOutcome<Field>{};
    return refusedIn(tx, refusal);
}

template <typename Field>
std::optional<SaveOutcome<Field>> refusalIfFound(Transaction &tx, int found, const QString &refusal, Field focus)
{
    return refusalIfFound(tx, found, SaveOutcome<Field>::refused(refusal, focus));
}

// The code and the name a save needs, in that order. A code of blanks is no
// code; `name` is tested as given (the caller decides whether blanks count).
template <typename Field>
std::optional<SaveOutcome<Field>> missingCodeOrName(const QString &code, const QString &codeRefusal,
                                                     const QString &name, const QString &nameRefusal)
{
    if (code.trimmed().isEmpty())
        return SaveOutcome<Field>::refused(codeRefusal, Field::Code);
    if (name.isEmpty())
        return SaveOutcome<Field>::refused(nameRefusal, Field::Name);
    return std::nullopt;
}
