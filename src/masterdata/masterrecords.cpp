/*
 * Shared helpers for master-data saves and deletes. They turn existence checks into 1/0/-1
 * answers, run duplicate checks that skip the row being edited, read the Autoid of a fresh insert,
 * and scan the schema for columns by name pattern. DeleteMasterRecord runs a record's usage checks
 * once before asking the user and again inside its transaction. It writes the log row and the
 * delete together, and shows any refusal or failure only after the transaction block has closed.
 * Saves end the same way through commitAddedRow and showSaveMessage.
 */
#include "masterdata/masterrecords.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/rights.h"

#include <optional>

namespace {
// Failed stands for a check that could not run; it stops the scan just as a refusal does.
enum class CheckOutcome { Clear, Refused, Failed };

struct CheckResult
{
    // Defaults to Failed, so the bare return {} in firstRefusal reports a check that could not
    // run.
    CheckOutcome outcome = CheckOutcome::Failed;
    QString refusal;
};

// Stops at the first check that fails or finds a row. With checks A and B, where A finds nothing
// and B returns a row, the result is Refused with B's refusal. An empty list is Clear.
CheckResult firstRefusal(const QList<UsageCheck> &checks)
{
    for (const UsageCheck &c : checks) {
        const int found = hasRows(c.sql, c.params);
        if (found < 0)
            return {};
        if (found > 0)
            return {CheckOutcome::Refused, c.refusal};
    }
    return {CheckOutcome::Clear, {}};
}

// The schema scan behind ColumnsLike, with the exceptions bound.
QString columnsLikeSql(qsizetype exceptCount)
{
    QString sql =
        QStringLiteral("select m.name as tbl, p.name as col from sqlite_master m, pragma_table_info(m.name) p "
                       "where m.type='table' and lower(p.name) like ?");
    // One placeholder per excepted table, so the names are bound rather than spliced; two
    // exceptions give "not in (?,?)".
    if (exceptCount > 0) {
        QStringList marks;
        for (qsizetype i = 0; i < exceptCount; ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral(" and lower(m.name) not in (%1)").arg(marks.join(QLatin1Char(',')));
    }
    return sql + QStringLiteral(" order by m.name, p.cid");
}
} // namespace

int hasRows(const QString &sql, const QVariantList &params)
{
    SqlQuery q;
    if (!OpenSQL(q, sql, params))
        return -1;
    // Any returned row counts; the rows themselves are not read.
    return q.isEmpty() ? 0 : 1;
}

int TakenByOther(const QString &table, const QString &column, const QVariant &value, qint64 exceptAutoid)
{
    // Table and column are spliced with arg, so only the program's own names may be passed;
    // Autoid<>0 is what lets an exceptAutoid of 0 stand for any row.
    return hasRows(QStringLiteral("select * from %1 where %2=? and Autoid<>?").arg(table, column),
                   {value, exceptAutoid});
}

std::optional<qint64> lastInsertId()
{
    SqlQuery q;
    // last_insert_rowid is kept per connection, so this must run on the connection that made the
    // insert, before anything else is inserted.
    if (!OpenSQL(q, QStringLiteral("select last_insert_rowid() as id")) || q.isEmpty())
        return std::nullopt;
    return q.value(QStringLiteral("id")).toLongLong();
}

bool PlainIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        // isLetterOrNumber also accepts non-ASCII letters, so the test above 127 is what keeps the
        // name ASCII.
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

std::optional<QList<TableColumn>> ColumnsLike(const QString &pattern, const QStringList &exceptTables)
{
    // The pattern goes first to match the placeholder order columnsLikeSql builds: "like ?", then
    // the not-in list.
    QVariantList params{pattern};
    for (const QString &t : exceptTables)
        params << t;
    SqlQuery q;
    if (!OpenSQL(q, columnsLikeSql(exceptTables.size()), params))
        return std::nullopt;
    QList<TableColumn> out;
    // A schema with no matching column gives an empty list; nothing is returned only when the read
    // failed.
    for (q.first(); !q.eof(); q.next())
        out.append({q.text(QStringLiteral("tbl")), q.text(QStringLiteral("col"))});
    return out;
}

UsageCheck ColumnsLikeCheck(const QString &pattern, const QString &refusal)
{
    return {columnsLikeSql(0), {pattern}, refusal};
}

std::optional<qint64> commitAddedRow(Transaction &tx, const QString &logModule, const QString &logDetail)
{
    const std::optional<qint64> autoid = lastInsertId();
    // The Autoid is read before WriteLog runs; any failed step returns nothing and leaves commit
    // uncalled.
    if (!autoid || !WriteLog(logModule, QStringLiteral("新增"), logDetail) || !tx.commit())
        return std::nullopt;
    return autoid;
}

void showSaveMessage(SaveKind kind, const QString &refusal)
{
    switch (kind) {
    case SaveKind::Done:
        return;
    case SaveKind::Refused:
        ShowMsg(2, 1, refusal);
        return;
    case SaveKind::Failed:
        break;
    }
    // Failed, and any value not listed above, falls through to the generic save failure.
    ShowMsg(3, 1, QStringLiteral("保存失败,请关闭程序后再试"));
}

bool AnyUsage(const QList<UsageCheck> &checks)
{
    for (const UsageCheck &c : checks) {
        // The test is "!= 0", so a check that failed (-1) counts as usage, unlike firstRefusal,
        // which keeps the two apart.
        if (hasRows(c.sql, c.params) != 0)
            return true;
    }
    return false;
}

QString deleteQuestion(const QString &what, const QString &name)
{
    return QStringLiteral("确认删除") + what + QStringLiteral("  \" ") + name + QStringLiteral(" \" 吗？");
}

MasterDelete recordDelete(const QString &table, qint64 autoid, const QList<UsageCheck> &checks, const QString &what,
                          const QString &name, const QString &logModule, const QString &detailPrefix)
{
    MasterDelete d;
    d.table = table;
    d.autoid = autoid;
    d.checks = checks;
    d.question = deleteQuestion(what, name);
    d.logModule = logModule;
    // Only the log detail uses the trimmed name; the question shows the name as given.
    d.logDetail = detailPrefix + name.trimmed();
    return d;
}

MasterDeleteResult DeleteMasterRecord(const MasterDelete &d)
{
    // Checked before the question so that a refusal asks nothing, and again
    // inside the write, which another user may have overtaken.
    const CheckResult before = firstRefusal(d.checks);
    if (before.outcome == CheckOutcome::Refused) {
        ShowMsg(2, 1, before.refusal);
        return MasterDeleteResult::Refused;
    }
    // The table is spliced into the delete statement, so a name that is not plain fails before
    // anything is asked.
    if (before.outcome == CheckOutcome::Failed || !PlainIdentifier(d.table)) {
        ShowMsg(3, 1, d.failureText);
        return MasterDeleteResult::Failed;
    }
    // Only an answer of 1 goes on; any other answer cancels and shows no message.
    if (!d.question.isEmpty() && ShowMsg(1, 2, d.question) != 1)
        return MasterDeleteResult::Cancelled;

    std::optional<QString> refusal;
    bool done = false;
    {
        Transaction tx;
        const CheckResult again = firstRefusal(d.checks);
        if (again.outcome == CheckOutcome::Refused) {
            refusal = again.refusal;
            // The transaction only read, so a refusal found now commits it and is shown after the
            // block.
            tx.commit();
        } else if (again.outcome == CheckOutcome::Clear) {
            // The log row is written before the delete; any failure leaves done false, and commit
            // is not called.
            done = WriteLog(d.logModule, QStringLiteral("删除"), d.logDetail)
                   && ExecuteSQL(QStringLiteral("delete from %1 where Autoid=?").arg(d.table), {d.autoid})
                   && tx.commit();
        }
    }
    // Messages wait until tx has left scope, so no dialog is open while the transaction is.
    if (refusal) {
        ShowMsg(2, 1, *refusal);
        return MasterDeleteResult::Refused;
    }
    if (!done) {
        ShowMsg(3, 1, d.failureText);
        return MasterDeleteResult::Failed;
    }
    return MasterDeleteResult::Deleted;
}
