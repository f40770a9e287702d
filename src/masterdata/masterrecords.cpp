#include "masterdata/masterrecords.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/rights.h"

#include <optional>

namespace {
enum class CheckOutcome { Clear, Refused, Failed };

struct CheckResult
{
    CheckOutcome outcome = CheckOutcome::Failed;
    QString refusal;
};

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

// Only the program's own table names reach the statement.
bool plainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            return false;
    }
    return true;
}
} // namespace

int hasRows(const QString &sql, const QVariantList &params)
{
    SqlQuery q;
    if (!OpenSQL(q, sql, params))
        return -1;
    return q.isEmpty() ? 0 : 1;
}

bool AnyUsage(const QList<UsageCheck> &checks)
{
    for (const UsageCheck &c : checks) {
        if (hasRows(c.sql, c.params) != 0)
            return true;
    }
    return false;
}

QString deleteQuestion(const QString &what, const QString &name)
{
    return QStringLiteral("确认删除") + what + QStringLiteral("  \" ") + name + QStringLiteral(" \" 吗？");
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
    if (before.outcome == CheckOutcome::Failed || !plainName(d.table)) {
        ShowMsg(3, 1, d.failureText);
        return MasterDeleteResult::Failed;
    }
    if (!d.question.isEmpty() && ShowMsg(1, 2, d.question) != 1)
        return MasterDeleteResult::Cancelled;

    std::optional<QString> refusal;
    bool done = false;
    {
        Transaction tx;
        const CheckResult again = firstRefusal(d.checks);
        if (again.outcome == CheckOutcome::Refused) {
            refusal = again.refusal;
            tx.commit();
        } else if (again.outcome == CheckOutcome::Clear) {
            done = WriteLog(d.logModule, QStringLiteral("删除"), d.logDetail)
                   && ExecuteSQL(QStringLiteral("delete from %1 where Autoid=?").arg(d.table), {d.autoid})
                   && tx.commit();
        }
    }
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
