/*
 * Writes and deletes account fund adjustments: a B_Cwzjchange header row plus one money-ledger
 * row, with no party. A save runs in one Transaction: it fixes the type, repeats the save checks,
 * runs the account-balance checks for a new or edited bill, writes the header, starts the balance
 * change before the old ledger row is removed, writes the new row, then finishes balances and the
 * log and commits. A delete reads the stored header and type, refuses a closed month or an
 * overdraft, then removes the bill in the same balance-tracked way. The public wrappers turn
 * failures that are not refusals into a shown message.
 */
#include "stockfundbills/fundadjust.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "stockfundbills/fundmoney.h"
#include "tradebills/ledgers.h"
#include "tradebills/tradesave.h"

namespace {

const QString FundAdjustCaption = QStringLiteral("账户资金调整");
const QString FundAdjustHeader = QStringLiteral("B_Cwzjchange");

// A text as stored: an empty edit is "", never NULL.
QString fundAdjustText(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

BillWriteResult fundAdjustSaveFailed()
{
    showWriteFailure(QStringLiteral("保存失败,请关闭程序后再试"));
    return false;
}

BillWriteResult fundAdjustDeleteFailed()
{
    ShowMsg(1, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件或联系软件供应商！"));
    return false;
}

// The stored type of a bill; a failed read is shown.
ReadResult readStoredFundAdjustType(const QString &billnum, QString &type)
{
    SqlQuery q;
    const ReadResult r = readFirstRow(q, QStringLiteral("select Tztype from B_Cwzjchange where Billnum=?"), {billnum});
    if (r == ReadResult::Failed)
        ShowReadFailure(q);
    type = r == ReadResult::Found ? q.text(QStringLiteral("Tztype")).trimmed() : QString();
    return r;
}

BillWriteResult writeFundAdjust(FundAdjustBill &bill, const QString &logAction)
{
    Transaction tx;
    BillWrite w;
    // No party column is given, and banknum is passed as the account column. w.stored.banknum and
    // w.stored.amount later feed the edit's account checks.
    const BillWriteResult begun = beginBillWrite(QStringLiteral("ZJTZ"), FundAdjustHeader, FundAdjustHeader, QString(),
                                                 QStringLiteral("Tzsum"), QStringLiteral("banknum"), QString(),
                                                 bill.billnum.trimmed(), w);
    if (!begun)
        return begun;
    QString type = bill.type.trimmed();
    QString storedType;
    // An edited bill whose stored type cannot be read fails the whole save.
    if (!w.isNew) {
        if (readStoredFundAdjustType(w.billnum, storedType) != ReadResult::Found) {
            tx.fail();
            return false;
        }
        // The type of a saved adjustment stays what it was.
        type = storedType;
    }
    // Turns the type into one of the two texts: anything but the exact trimmed increase becomes
    // the decrease. Example: " 资金增加 " stays the increase, while an empty type becomes "资金减少".
    type = fundAdjustTypes().value(fundAdjustTypeIndex(type));
    const QString account = fundAdjustText(bill.account.trimmed());
    // The checks run again inside the transaction, on the fixed type and the trimmed account. A
    // refusal is shown, then returned through guardRefusal.
    if (const auto refusal = checkFundAdjustSave(bill.amount, account, type)) {
        ShowMsg(2, 1, refusal->text);
        return guardRefusal(tx);
    }
    // For an edit, the stored type, account and amount are weighed against the entered ones, and
    // the first failing check refuses the save.
    if (!runAccountChecks(fundAdjustAccountChecks(w.isNew ? FundWrite::New : FundWrite::Edit, type, account,
                                                  bill.amount, storedType, w.stored.banknum, w.stored.amount)))
        return guardRefusal(tx);

    const QVariantList values = {bill.billdate, type, account, bill.amount, fundAdjustText(bill.ygnum),
                                 fundAdjustText(bill.bmnum), fundAdjustText(bill.pjnum.trimmed()),
                                 fundAdjustText(bill.zy), loginContext().CurrentUser};
    // The balances move by this bill's own ledger row, read before the old one goes.
    if (!writeBillHeader(FundAdjustHeader, w,
                         QStringLiteral("Billdate, Tztype, banknum, Tzsum, ygnum, bmnum, pjnum, zy, czy"), values)
        || !w.balances.begin({w.billnum}) || (!w.isNew && !DeleteMoneyLedgerRows(w.billnum)))
        return false;
    // The bill has no party, so both party slots stay empty and the account is set on the row
    // instead.
    MoneyLedgerRow row = billMoneyRow(bill.billdate, w.billnum, QString(), QString(), w.indate, fundAdjustText(bill.zy),
                                      fundAdjustText(bill.pjnum.trimmed()), fundAdjustText(bill.ygnum),
                                      fundAdjustText(bill.bmnum));
    row.banknum = account;
    // The fixed type picks AccountIncrease or AccountDecrease for the row.
    fillFundMoney(row, fundAdjustMoneyKind(type), bill.amount);
    if (!WriteMoneyLedgerRow(row)
        || !finishBillWrite(w, QString(), 0, QString(), account, FundAdjustCaption, logAction,
                            fundAdjustLogText(w.billnum, bill.accountName))
        || !tx.commit())
        return false;
    // Number and type are handed back only after the commit; for an edited bill the type is the
    // stored one, whatever the window showed.
    bill.billnum = w.billnum;
    bill.type = type;
    return true;
}

BillWriteResult deleteFundAdjust(const QString &billnum)
{
    Transaction tx;
    // Reads the stored amount and account for the overdraft check; the type comes from a separate
    // read.
    const StoredBillHeader h =
        readStoredBillHeader(FundAdjustHeader, billnum, QString(), QStringLiteral("Tzsum"), QStringLiteral("banknum"),
                             QString());
    QString storedType;
    if (!h.found || readStoredFundAdjustType(billnum, storedType) != ReadResult::Found) {
        tx.fail();
        return false;
    }
    // A bill in a closed month is refused through guardRefusal, so nothing is removed.
    if (h.closed) {
        showClosedMonthRefusal(true);
        return guardRefusal(tx);
    }
    // Taking an increase back must not overdraw its account.
    if (!runAccountChecks(
            fundAdjustAccountChecks(FundWrite::Delete, QString(), QString(), 0, storedType, h.banknum, h.amount)))
        return guardRefusal(tx);
    // As in the save, the balance change begins before the ledger row goes. The log precedes the
    // deletes, and balances.finish runs last, before the commit.
    BillBalanceChange balances;
    if (!balances.begin({billnum}) || !WriteLog(FundAdjustCaption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum)
        || !DeleteMoneyLedgerRows(billnum)
        || !ExecuteSQL(QStringLiteral("delete from B_Cwzjchange where Billnum=?"), {billnum}) || !balances.finish())
        return false;
    return tx.commit();
}

} // namespace

BillWriteResult WriteFundAdjustBill(FundAdjustBill &bill, const QString &logAction)
{
    const BillWriteResult r = writeFundAdjust(bill, logAction);
    // Successes and refusals pass through; any other failure shows the generic save failure.
    return r || r.wasRefused() ? r : fundAdjustSaveFailed();
}

BillWriteResult DeleteFundAdjustBill(const QString &billnum)
{
    // The number is trimmed once here, so every read and delete inside uses the same key.
    const BillWriteResult r = deleteFundAdjust(billnum.trimmed());
    return r || r.wasRefused() ? r : fundAdjustDeleteFailed();
}
