/*
 * Read helpers that show failures and refusals themselves. readCheckRow and readBillRow report a
 * failed read. noRowForbids turns a lookup into permission, and the last two build refusals.
 */
#include "tradebills/billreads.h"

#include "shell/prompter.h"

ReadResult readCheckRow(SqlQuery &query, const QString &sql, const QVariantList &params)
{
    const ReadResult r = readFirstRow(query, sql, params);
    if (r == ReadResult::Failed)
        ShowReadFailure(query);
    return r;
}

ReadResult readBillRow(const QString &sql, const QVariantList &params, QString *billnum)
{
    SqlQuery q;
    const ReadResult r = readCheckRow(q, sql, params);
    if (r == ReadResult::Found && billnum)
        *billnum = q.text(QStringLiteral("billnum")).trimmed();
    return r;
}

bool noRowForbids(ReadResult read, const QString &text, const QString &text2)
{
    // Permission is given only when the row is absent. A found row shows the refusal, while a
    // failed read refuses without a message of its own.
    if (read == ReadResult::NotFound)
        return true;
    if (read == ReadResult::Found)
        ShowMsg(3, 1, text, text2);
    return false;
}

BillWriteResult guardRefusal(const Transaction &tx)
{
    // A refusal on a transaction that is still ok is reported as refused; otherwise the result is
    // a plain failure.
    return tx.ok() ? BillWriteResult::refused() : BillWriteResult(false);
}

bool showClosedMonthRefusal(bool forDelete)
{
    ShowMsg(2, 1, forDelete ? QStringLiteral("该单据所在期间已结账，无法删除!") : QStringLiteral("该单据所在期间已结账，无法修改!"));
    return false;
}
