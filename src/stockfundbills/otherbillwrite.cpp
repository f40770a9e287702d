/*
 * Saves and deletes an other receipt, other payment or fee bill, with table and column names taken
 * from its OtherBillKind. writeOtherBill opens the bill through beginBillWrite and checks the
 * accounts against the stored account and amount. It then writes the header, replaces the lines
 * and money-ledger rows, and finishes and commits. deleteOtherBill reads the stored header and
 * refuses a closed month or a failed check. It then logs and removes lines, header and ledger rows
 * inside one balance change. The public wrappers refuse out-of-range figures before any database
 * work and show a failure message only for a plain failure.
 */
#include "stockfundbills/otherbills.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "tradebills/ledgers.h"
#include "tradebills/tradesave.h"

namespace otherbillwrite {

QString text(const QString &t) { return t.isNull() ? QStringLiteral("") : t; }

BillWriteResult writeOtherBill(const OtherBillKind &kind, OtherBill &bill, const QString &logAction)
{
    Transaction tx;
    BillWrite w;
    // Banknum and the kind's amount column give w.stored.banknum and w.stored.amount, which the
    // account checks compare against.
    const BillWriteResult begun = beginBillWrite(kind.code, kind.header, kind.header, QString(), kind.amountColumn,
                                                 QStringLiteral("Banknum"), QString(), bill.billnum.trimmed(), w);
    if (!begun)
        return begun;
    const QString account = text(bill.account.trimmed());
    // The total covers every line in bill.lines; it becomes the header amount and the figure the
    // account checks use.
    const double total = otherBillTotal(bill.lines);
    if (!runAccountChecks(otherBillAccountChecks(kind, w.isNew ? FundWrite::New : FundWrite::Edit, account, total,
                                                 w.stored.banknum, w.stored.amount)))
        return guardRefusal(tx);

    // The kind's amount column (Getsum or Paysum) sits fifth, matching total in values.
    QString columns = QStringLiteral("Billdate, ygnum, bmnum, zy, %1, pjnum, Banknum, czy").arg(kind.amountColumn);
    QVariantList values = {bill.billdate,        text(bill.ygnum), text(bill.bmnum),
                           text(bill.zy),        total,            text(bill.pjnum.trimmed()),
                           account,              loginContext().CurrentUser};
    // Parties append two columns, in the same order in both lists.
    if (kind.parties) {
        columns += QStringLiteral(", gysnum, khnum");
        values << text(bill.gysnum.trimmed()) << text(bill.khnum.trimmed());
    }
    // The balances move by the bill's own ledger rows, read before the old ones go:
    // the former account of an edit gets its share back.
    if (!writeBillHeader(kind.header, w, columns, values) || !w.balances.begin({w.billnum}))
        return false;
    // After balances.begin has read them, an edit removes its stored lines and ledger rows before
    // the new ones are inserted.
    if (!w.isNew
        && (!ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(kind.lines), {w.billnum})
            || !DeleteMoneyLedgerRows(w.billnum)))
        return false;
    const QString insertLine = QStringLiteral("insert into %1 (Billnum, %2, %3, rem, Rownum) values (?,?,?,?,?)")
                                   .arg(kind.lines, kind.itemColumn, kind.lineAmountColumn);
    // One ledger row per line, so rows.at(i) pairs with line i; Rownum counts from 1.
    const QVector<MoneyLedgerRow> rows = otherBillMoneyRows(kind, bill, w.billnum, w.indate);
    for (qsizetype i = 0; i < bill.lines.size(); ++i) {
        const OtherBillLine &l = bill.lines.at(i);
        if (!ExecuteSQL(insertLine, {w.billnum, text(l.item.trimmed()), l.amount, text(l.rem), int(i + 1)})
            || !WriteMoneyLedgerRow(rows.at(i)))
            return false;
    }
    // The log names the account by the edit's text, not by its number.
    if (!finishBillWrite(w, QString(), 0, QString(), account, kind.caption, logAction,
                         kind.logText(w.billnum, bill.accountName))
        || !tx.commit())
        return false;
    // The number is handed back only once the commit succeeded.
    bill.billnum = w.billnum;
    return true;
}

BillWriteResult deleteOtherBill(const OtherBillKind &kind, const QString &billnum)
{
    Transaction tx;
    const StoredBillHeader h =
        readStoredBillHeader(kind.header, billnum, QString(), kind.amountColumn, QStringLiteral("Banknum"), QString());
    if (!h.found) {
        tx.fail();
        return false;
    }
    // A closed month is shown and returned as a refusal through guardRefusal.
    if (h.closed) {
        showClosedMonthRefusal(true);
        return guardRefusal(tx);
    }
    // Taking a receipt back must not overdraw its account.
    if (!runAccountChecks(otherBillAccountChecks(kind, FundWrite::Delete, QString(), 0, h.banknum, h.amount)))
        return guardRefusal(tx);
    BillBalanceChange balances;
    // The log is written first; then lines, header and ledger rows go, and balances.finish closes
    // the change begun before the deletes.
    if (!balances.begin({billnum}) || !WriteLog(kind.caption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum)
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(kind.lines), {billnum})
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(kind.header), {billnum})
        || !DeleteMoneyLedgerRows(billnum) || !balances.finish())
        return false;
    return tx.commit();
}

} // namespace otherbillwrite

BillWriteResult WriteOtherBill(const OtherBillKind &kind, OtherBill &bill, const QString &logAction)
{
    // The window refused it already; nothing reaches the books that they cannot hold.
    if (const auto refusal = otherBillFigureRefusal(kind, bill.lines)) {
        ShowMsg(2, 1, *refusal);
        return BillWriteResult::refused();
    }
    const BillWriteResult r = otherbillwrite::writeOtherBill(kind, bill, logAction);
    if (r || r.wasRefused())
        return r;
    showWriteFailure(QStringLiteral("保存失败,请关闭程序后再试"));
    return false;
}

BillWriteResult DeleteOtherBill(const OtherBillKind &kind, const QString &billnum)
{
    // Each kind supplies its own second message line.
    const BillWriteResult r = otherbillwrite::deleteOtherBill(kind, billnum.trimmed());
    if (r || r.wasRefused())
        return r;
    ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), kind.deleteFailureDetail);
    return false;
}
