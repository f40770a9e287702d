/*
 * Saves and deletes receivable and payable adjustment bills. One AdjustSide supplies the tables,
 * columns, party kind and texts for either side. WriteAdjustBill first refuses an amount outside
 * the figure range, then writeAdjust does the work inside one Transaction: begin the bill write,
 * make sure no receipt or payment line has settled an edited bill, write the header, replace the
 * money-ledger row, then finish with balances and the log. DeleteAdjustBill trims the number and
 * runs deleteAdjust the same way. Both public entry points pass a success or a refusal through
 * unchanged and turn every other false result into a shown failure message.
 */
#include "stockfundbills/adjustbills.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "stockfundbills/fundmoney.h"
#include "tradebills/goodsbillrules.h"
#include "tradebills/ledgers.h"
#include "tradebills/tradesave.h"

namespace {

// A text as stored: an empty edit is "", never NULL.
QString adjustText(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// Only the "kh" party kind counts as a customer; every other kind fills the supplier slot of the
// ledger row.
bool adjustsCustomers(const AdjustSide &side) { return side.partyKind == u"kh"; }

// Shows the save-failure text and yields the false result that WriteAdjustBill then returns.
BillWriteResult adjustSaveFailed()
{
    showWriteFailure(QStringLiteral("保存失败,请关闭程序后再试"));
    return false;
}

BillWriteResult adjustDeleteFailed()
{
    ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件再试！"));
    return false;
}

// The steps must stay in this order: the header first, then the old ledger row deleted and the new
// one written, with the commit last. Any false return along the way skips the commit.
BillWriteResult writeAdjust(const AdjustSide &side, AdjustBill &bill, const QString &logAction)
{
    Transaction tx;
    BillWrite w;
    // beginBillWrite decides from the trimmed number whether the bill is new or edited and fills
    // w. A false or refused result is returned exactly as it came.
    const BillWriteResult begun = beginBillWrite(side.code, side.header, side.header, side.partyColumn,
                                                 QStringLiteral("Tzsum"), QString(), QString(), bill.billnum.trimmed(), w);
    if (!begun)
        return begun;
    // A receipt may have settled the bill since the window let the edit begin.
    if (!w.isNew && !CheckAdjustChange(side, w.billnum))
        return guardRefusal(tx);
    // The trimmed party code is stored; an empty party is kept as "" rather than NULL.
    const QString party = adjustText(bill.party.trimmed());
    const QString columns = QStringLiteral("Billdate, %1, Tztype, Tzsum, ygnum, bmnum, pjnum, zy, czy").arg(side.partyColumn);
    // The values follow the column list one for one; czy records the logged-in user.
    const QVariantList values = {bill.billdate, party, adjustText(bill.type), bill.amount, adjustText(bill.ygnum),
                                 adjustText(bill.bmnum), adjustText(bill.pjnum), adjustText(bill.zy), loginContext().CurrentUser};
    if (!writeBillHeader(side.header, w, columns, values))
        return false;
    // The old row goes only now, inside the transaction that writes its successor.
    if (!w.isNew && !DeleteMoneyLedgerRows(w.billnum))
        return false;
    const bool customer = adjustsCustomers(side);
    // A customer side puts the party in the customer slot and leaves the supplier slot empty; a
    // supplier side does the opposite.
    MoneyLedgerRow row = billMoneyRow(bill.billdate, w.billnum, customer ? party : QString(),
                                      customer ? QString() : party, w.indate, adjustText(bill.zy), adjustText(bill.pjnum),
                                      adjustText(bill.ygnum), adjustText(bill.bmnum));
    // The money kind comes from the type text through adjustMoneyKind, and the amount is filled in
    // as entered.
    fillFundMoney(row, adjustMoneyKind(side, bill.type), bill.amount);
    // finishBillWrite gets the party kind, side 0, the party and a log text built from the number
    // and the party's name. A failure in any of the three calls leaves the commit undone.
    if (!WriteMoneyLedgerRow(row)
        || !finishBillWrite(w, side.partyKind, 0, party, QString(), side.caption, logAction,
                            side.logText(w.billnum, bill.partyName))
        || !tx.commit())
        return false;
    // The drawn number is handed back only after a successful commit, so a failed new bill keeps
    // bill.billnum as it was entered.
    bill.billnum = w.billnum;
    return true;
}

BillWriteResult deleteAdjust(const AdjustSide &side, const QString &billnum)
{
    Transaction tx;
    // The stored header tells whether the bill exists, whether its month is closed and which party
    // it belongs to; that party's balances are recomputed after the delete.
    const StoredBillHeader h =
        readStoredBillHeader(side.header, billnum, side.partyColumn, QString(), QString(), QString());
    if (!h.found) {
        tx.fail();
        return false;
    }
    if (h.closed) {
        showClosedMonthRefusal(true);
        return BillWriteResult::refused();
    }
    if (!CheckAdjustChange(side, billnum))
        return guardRefusal(tx);
    // The log goes first, then the ledger rows, then the header row, and the party's balances are
    // recomputed last. The commit runs only when every step succeeded.
    if (!WriteLog(side.caption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum)
        || !DeleteMoneyLedgerRows(billnum)
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(side.header), {billnum})
        || !RecalcBillBalances(side.partyKind, 0, QString(), h.party, QString(), QString()))
        return false;
    return tx.commit();
}

} // namespace

// Looks for any line that refers to this bill, then hands the read and the side's lockText to
// noRowForbids, which gives the answer.
bool CheckAdjustChange(const AdjustSide &side, const QString &billnum)
{
    // Only lines typed into a receipt or payment (oldtrue 0) settle an adjustment.
    const ReadResult used =
        readBillRow(QStringLiteral("select Billnum from %1 where oldBillnum=? and oldtrue=0 limit 1").arg(side.lockLines),
                    {billnum.trimmed()});
    return noRowForbids(used, side.lockText);
}

BillWriteResult WriteAdjustBill(const AdjustSide &side, AdjustBill &bill, const QString &logAction)
{
    // The window refused it already; nothing reaches the books that they cannot hold.
    if (!isLineFigure(bill.amount)) {
        ShowMsg(2, 1, adjustRangeMessage(side, bill.type));
        return BillWriteResult::refused();
    }
    const BillWriteResult r = writeAdjust(side, bill, logAction);
    // A success or a refusal passes through as it is; any other false result becomes the generic
    // save failure shown to the user.
    return r || r.wasRefused() ? r : adjustSaveFailed();
}

BillWriteResult DeleteAdjustBill(const AdjustSide &side, const QString &billnum)
{
    const BillWriteResult r = deleteAdjust(side, billnum.trimmed());
    return r || r.wasRefused() ? r : adjustDeleteFailed();
}
