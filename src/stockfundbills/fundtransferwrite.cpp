/*
 * Saves and deletes a fund transfer bill inside one transaction. writeTransfer checks the amount
 * and names, opens the bill through beginBillWrite and runs the account checks against the stored
 * transfer. It then writes the header, replaces the money-ledger rows, and finishes with the log
 * and the commit. deleteTransfer reads the stored header, refuses a closed month and runs the
 * delete's account checks. It then removes the ledger rows and the header between the begin and
 * finish of one balance change. The public wrappers pass a success or refusal through and show a
 * failure message for anything else.
 */
#include "stockfundbills/fundtransfer.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "tradebills/ledgers.h"
#include "tradebills/tradesave.h"

namespace {

const QString TransferCaption = QStringLiteral("资金调拨单");
const QString TransferHeader = QStringLiteral("B_Cwbankdb");

// A text as stored: an empty edit is "", never NULL.
QString transferText(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// Shows the first refusal of checkFundTransfer in a message box and answers false; true when the
// amount and both names pass.
bool transferChecksPass(const FundTransfer &bill)
{
    if (const auto refusal = checkFundTransfer(bill.amount, bill.outName, bill.inName)) {
        ShowMsg(2, 1, refusal->text);
        return false;
    }
    return true;
}

BillWriteResult writeTransfer(FundTransfer &bill, const QString &logAction)
{
    // Created before the checks so every refusal and failure below happens inside it; nothing
    // commits unless tx.commit is reached at the end.
    Transaction tx;
    if (!transferChecksPass(bill))
        return guardRefusal(tx);
    BillWrite w;
    // An empty number starts a new bill. beginBillWrite fills w (isNew, billnum, indate,
    // balances), reading dbsum and Outbanknum as the stored amount and account.
    const BillWriteResult begun = beginBillWrite(QStringLiteral("ZJDB"), TransferHeader, TransferHeader, QString(),
                                                 QStringLiteral("dbsum"), QStringLiteral("Outbanknum"), QString(),
                                                 bill.billnum.trimmed(), w);
    // A failed or refused begin is returned as it stands.
    if (!begun)
        return begun;
    StoredTransfer stored;
    // An edit needs the stored transfer for its account checks; without it the transaction is
    // failed and the write reports a plain failure, not a refusal.
    if (!w.isNew && readStoredTransfer(w.billnum, stored) != ReadResult::Found) {
        tx.fail();
        return false;
    }
    const QString out = bill.outAccount.trimmed(), in = bill.inAccount.trimmed();
    if (!runAccountChecks(transferAccountChecks(w.isNew ? FundWrite::New : FundWrite::Edit, out, in, bill.amount, stored)))
        return guardRefusal(tx);
    // Values follow the column list position by position; the optional texts pass through
    // transferText so an empty edit stores "".
    const QVariantList values = {bill.billdate,
                                 out,
                                 in,
                                 transferText(bill.ygnum),
                                 transferText(bill.bmnum),
                                 bill.amount,
                                 transferText(bill.pjnum),
                                 transferText(bill.zy),
                                 loginContext().CurrentUser};
    // The balances move by the bill's own ledger rows, read before the old ones go:
    // the former accounts of an edit get their share back.
    if (!writeBillHeader(TransferHeader, w,
                         QStringLiteral("Billdate, Outbanknum, Inbanknum, ygnum, bmnum, dbsum, pjnum, zy, czy"), values)
        || !w.balances.begin({w.billnum}))
        return false;
    // An edit drops its old ledger rows before the new ones go in; a new bill has none to drop.
    if (!w.isNew && !DeleteMoneyLedgerRows(w.billnum))
        return false;
    for (const MoneyLedgerRow &row : transferMoneyRows(bill, w.billnum, w.indate))
        if (!WriteMoneyLedgerRow(row))
            return false;
    // The commit is attempted only after finishBillWrite, which gets the inbound account and the
    // log text, succeeds.
    if (!finishBillWrite(w, QString(), 0, QString(), in, TransferCaption, logAction,
                         transferLogText(w.billnum, bill.outName, bill.inName))
        || !tx.commit())
        return false;
    // A new bill's drawn number reaches the caller only after the commit.
    bill.billnum = w.billnum;
    return true;
}

BillWriteResult deleteTransfer(const QString &billnum)
{
    Transaction tx;
    const StoredBillHeader h =
        readStoredBillHeader(TransferHeader, billnum, QString(), QStringLiteral("dbsum"), QStringLiteral("Outbanknum"), QString());
    if (!h.found) {
        tx.fail();
        return false;
    }
    // A closed month is refused before any account check or delete.
    if (h.closed) {
        showClosedMonthRefusal(true);
        return BillWriteResult::refused();
    }
    StoredTransfer stored;
    if (readStoredTransfer(billnum, stored) != ReadResult::Found) {
        tx.fail();
        return false;
    }
    // The delete's checks get empty accounts and 0, so only the stored transfer decides them.
    if (!runAccountChecks(transferAccountChecks(FundWrite::Delete, QString(), QString(), 0, stored)))
        return guardRefusal(tx);
    BillBalanceChange balances;
    // The balance change begins before the ledger rows go; the header delete, finish and log must
    // all succeed before the commit.
    if (!balances.begin({billnum}) || !DeleteMoneyLedgerRows(billnum)
        || !ExecuteSQL(QStringLiteral("delete from B_Cwbankdb where Billnum=?"), {billnum}) || !balances.finish()
        || !WriteLog(TransferCaption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum))
        return false;
    return tx.commit();
}

} // namespace

BillWriteResult WriteFundTransfer(FundTransfer &bill, const QString &logAction)
{
    const BillWriteResult r = writeTransfer(bill, logAction);
    // Refusals have shown their own message already, so only a plain failure shows the
    // save-failure notice.
    if (r || r.wasRefused())
        return r;
    showWriteFailure(QStringLiteral("保存失败,请关闭程序后再试"));
    return false;
}

BillWriteResult DeleteFundTransfer(const QString &billnum)
{
    // The number is trimmed once here for every read and delete below.
    const BillWriteResult r = deleteTransfer(billnum.trimmed());
    if (r || r.wasRefused())
        return r;
    ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件后再试！"));
    return false;
}
