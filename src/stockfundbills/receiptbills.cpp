/*
 * Writes, edits, deletes and reads receipts and payments through one FundSide, whose table and
 * column names fill every SQL text, so both sides share one code path. A save runs inside one
 * Transaction. An edit repeats the change refusals and keeps its stored kind, and the kind then
 * clears lines or discount before receiptSaveRefusal and the account checks may refuse. Only then
 * are the header, lines and money-ledger row written, and finishBillWrite completes the write
 * before the commit. A delete repeats the same refusals, starts a balance change before removing
 * ledger row, lines and header, and finishes it afterwards.
 */
#include "stockfundbills/receiptbills.h"

#include "tradebills/goodsbillrules.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "stockfundbills/fundmoney.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"
#include "tradebills/tradesave.h"

namespace {

// A text as stored: an empty edit is "", never NULL.
QString receiptText(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// The payment side is recognised by the party kind gys, and every other side counts as a receipt;
// this decides the zero-amount text and which party slot of the ledger row is filled.
bool paysSuppliers(const FundSide &side) { return side.partyKind == u"gys"; }

BillWriteResult receiptSaveFailed()
{
    showWriteFailure(QStringLiteral("保存失败,请关闭程序后再试"));
    return false;
}

BillWriteResult receiptDeleteFailed(const FundSide &side)
{
    ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), side.deleteFailureDetail);
    return false;
}

// The stored columns the refusals and the writer read beside the frame's.
struct StoredKind
{
    // Stays NotFound until the row is read, and changeAllowed refuses anything but Found.
    ReadResult read = ReadResult::NotFound;
    QString kind;
    bool generated = false, closed = false;
};

StoredKind readStoredKind(const FundSide &side, const QString &billnum)
{
    StoredKind s;
    SqlQuery q;
    // The side's type column is read under the alias kind, so both sides share one query text.
    s.read = readCheckRow(q,
                          QStringLiteral("select %1 as kind, oldtrue, SetAcc from %2 where Billnum=?")
                              .arg(side.tables.typeColumn, side.tables.header),
                          {billnum});
    if (s.read == ReadResult::Found) {
        s.kind = q.text(QStringLiteral("kind")).trimmed();
        s.generated = q.flag(QStringLiteral("oldtrue"));
        s.closed = q.flag(QStringLiteral("SetAcc"));
    }
    return s;
}

// Refusals run in this order: closed month, generated bill, write-off, then a refund (advances
// only). The first that applies shows its message and stops the check.
bool changeAllowed(const FundSide &side, const QString &billnum, FundWrite write, const StoredKind &stored)
{
    const bool forDelete = write == FundWrite::Delete;
    if (stored.read != ReadResult::Found)
        return false;
    if (stored.closed)
        return showClosedMonthRefusal(forDelete);
    if (stored.generated) {
        ShowInfo(forDelete ? side.generatedDelete : side.generatedEdit);
        return false;
    }
    QString writeOff;
    const ReadResult used = readBillRow(
        QStringLiteral("select billnum from B_othhxlist where oldbillnum=? order by Autoid"), {billnum}, &writeOff);
    // The first write-off number in Autoid order is appended to the detail, so the message names
    // the bill that settled this one.
    if (!noRowForbids(used, forDelete ? side.writtenOffDelete : side.writtenOffEdit, side.writtenOffDetail + writeOff))
        return false;
    const FundKind *kind = side.kindOf(stored.kind);
    // An unknown stored kind or a kind other than the advance has nothing refunding it, so the
    // change is allowed here.
    if (!kind || !kind->advance)
        return true;
    // A refund names the advance it pays back: changing the advance would
    // leave the refund pointing at money that is gone or overdrawn.
    QString refund;
    const ReadResult refunded = readBillRow(
        QStringLiteral("select Billnum from %1 where oldBillnum=? and oldtrue=0 order by Autoid").arg(side.tables.lines),
        {billnum}, &refund);
    return noRowForbids(refunded, forDelete ? side.refundedDelete : side.refundedEdit, side.refundedDetail + refund);
}

bool writeLines(const FundSide &side, const QString &billnum, const QVector<FundBillLine> &lines)
{
    const SettlementTables &t = side.tables;
    // One statement text serves every line, with oldtrue fixed at 0 because lines written here are
    // never generated ones.
    SqlStatement &insert = engineStatement(
        QStringLiteral("insert into %1 (Billnum, Rownum, oldBillnum, oldBilltype, oldBilldate, oldTotsum, %2, %3, %4, "
                       "%5, oldtrue, rem) values (?,?,?,?,?,?,?,?,?,?,0,?)")
            .arg(t.lines, t.yesColumn, t.noColumn, t.discountColumn, t.thisColumn));
    for (int i = 0; i < lines.size(); ++i) {
        const FundBillLine &l = lines[i];
        // Rownum counts from 1 in the given order, so three lines get 1, 2 and 3.
        if (!insert.exec({billnum, i + 1, l.oldbillnum.trimmed(), receiptText(l.oldbilltype), receiptText(l.oldbilldate),
                          l.oldTotsum, l.yes, l.no, l.discount, l.thisAmount, receiptText(l.rem)}))
            return false;
    }
    return true;
}

BillWriteResult writeReceipt(const FundSide &side, ReceiptBill &bill, const QString &logAction)
{
    const SettlementTables &t = side.tables;
    Transaction tx;
    BillWrite w;
    const BillWriteResult begun = beginBillWrite(t.code, t.header, t.header, t.partyColumn, t.sumColumn,
                                                 side.accountColumn, QString(), bill.billnum.trimmed(), w);
    if (!begun)
        return begun;
    QString kindText = bill.kind;
    if (!w.isNew) {
        // A write-off or refund may have named the bill since 修改 was pressed.
        const StoredKind stored = readStoredKind(side, w.billnum);
        if (!changeAllowed(side, w.billnum, FundWrite::Edit, stored))
            return guardRefusal(tx);
        // The stored kind overrides whatever the window sent, so a saved bill's kind never changes
        // on edit.
        kindText = stored.kind;
    }
    const FundKind *kind = side.kindOf(kindText);
    // An unknown kind text has no money rules, so the save fails instead of writing a bill of no
    // kind.
    if (!kind) {
        tx.fail();
        return false;
    }
    ReceiptBill entered = bill;
    entered.kind = kind->text;
    // The advance loses its lines, and the advance and refund kinds lose the discount, before the
    // checks run, so what is checked is what gets written.
    if (kind->advance)
        entered.lines.clear();
    if (kind->advance || kind->refund)
        entered.discount = 0;
    if (const auto refusal = receiptSaveRefusal(side, entered, stockFigureText(entered.amount))) {
        if (!refusal->message.text.isEmpty())
            ShowMsg(refusal->message.icon, 1, refusal->message.text, refusal->message.detail);
        return guardRefusal(tx);
    }
    const QString party = entered.party.trimmed(), account = entered.account.trimmed();
    // An edit passes the stored account and amount from w.stored alongside the new ones; a new
    // bill passes New instead of Edit.
    const QVector<AccountCheck> checks = fundAccountChecks(*kind, w.isNew ? FundWrite::New : FundWrite::Edit, account,
                                                           entered.amount, w.stored.banknum, w.stored.amount);
    if (!runAccountChecks(checks))
        return guardRefusal(tx);

    const QString columns = QStringLiteral("Billdate, %1, %2, %3, %4, %5, %6, %7, ygnum, bmnum, pjnum, zy, czy")
                                .arg(t.partyColumn, t.typeColumn, t.sumColumn, side.headerDiscountColumn,
                                     side.advanceUsedColumn, side.refundedColumn, side.accountColumn);
    // The advance-used and refunded columns are written as 0 on every save, edits included.
    const QVariantList values = {entered.billdate, party,  kind->text, entered.amount, entered.discount, 0, 0,
                                 account, receiptText(entered.ygnum), receiptText(entered.bmnum),
                                 receiptText(entered.pjnum.trimmed()), receiptText(entered.zy),
                                 loginContext().CurrentUser};
    // The balances move by this bill's own ledger rows, read before the old row goes.
    if (!writeBillHeader(t.header, w, columns, values) || !w.balances.begin({w.billnum}))
        return false;
    // An edit's old lines and ledger row go after the header update and before the new ones, so
    // Rownum restarts at 1.
    if (!w.isNew
        && (!ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(t.lines), {w.billnum})
            || !DeleteMoneyLedgerRows(w.billnum)))
        return false;
    if (!writeLines(side, w.billnum, entered.lines))
        return false;
    const bool supplier = paysSuppliers(side);
    // For a receipt the party fills the first of the two party arguments, and for a payment the
    // second, with the other left empty.
    MoneyLedgerRow row = billMoneyRow(entered.billdate, w.billnum, supplier ? QString() : party,
                                      supplier ? party : QString(), w.indate, receiptText(entered.zy),
                                      receiptText(entered.pjnum), receiptText(entered.ygnum), receiptText(entered.bmnum));
    row.banknum = account;
    // fillFundMoney places amount and discount into the ledger row according to the kind's money
    // rule.
    fillFundMoney(row, kind->money, entered.amount, entered.discount);
    // Any false here stops before the commit, so the ledger row, balances and log are saved
    // together or not at all.
    if (!WriteMoneyLedgerRow(row)
        || !finishBillWrite(w, side.partyKind, kind->advance ? 1 : 0, party, account, side.caption, logAction,
                            side.logText(w.billnum, entered.partyName))
        || !tx.commit())
        return false;
    // The bill takes its number and the kind's stored text only after the commit.
    bill.billnum = w.billnum;
    bill.kind = kind->text;
    return true;
}

BillWriteResult deleteReceipt(const FundSide &side, const QString &billnum)
{
    const SettlementTables &t = side.tables;
    Transaction tx;
    // The header is read first, so a missing bill fails before any refusal message is shown.
    const StoredBillHeader h =
        readStoredBillHeader(t.header, billnum, t.partyColumn, t.sumColumn, side.accountColumn, QString());
    if (!h.found) {
        tx.fail();
        return false;
    }
    const StoredKind stored = readStoredKind(side, billnum);
    if (!changeAllowed(side, billnum, FundWrite::Delete, stored))
        return guardRefusal(tx);
    const FundKind *kind = side.kindOf(stored.kind);
    // An unknown kind skips the account check. A delete passes an empty account and 0 as the new
    // values beside the stored account and amount.
    if (kind && !runAccountChecks(fundAccountChecks(*kind, FundWrite::Delete, QString(), 0, h.banknum, h.amount)))
        return guardRefusal(tx);
    BillBalanceChange balances;
    // Balances are captured before the ledger row goes and finished only after the header is
    // deleted.
    if (!balances.begin({billnum}) || !WriteLog(side.caption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum)
        || !DeleteMoneyLedgerRows(billnum)
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(t.lines), {billnum})
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(t.header), {billnum}) || !balances.finish())
        return false;
    return tx.commit();
}

} // namespace

ReadResult ReadReceiptBill(const FundSide &side, const QString &billnum, StoredReceipt &stored)
{
    const SettlementTables &t = side.tables;
    // stored is reset first, so a NotFound or failed read returns with no stale fields.
    stored = StoredReceipt{};
    SqlQuery q;
    const ReadResult header = readCheckRow(
        q,
        QStringLiteral("select Billnum, Billdate, %1 as party, %2 as partyName, %3 as kind, %4 as amount, %5 as discount, "
                       "%6 as account, bankkey, ygnum, ygname, bmnum, bmname, pjnum, zy, czy, oldtrue, SetAcc "
                       "from %7 where Billnum=?")
            .arg(t.partyColumn, side.partyNameColumn, t.typeColumn, t.sumColumn, side.headerDiscountColumn,
                 side.accountColumn, side.headerView),
        {billnum.trimmed()});
    if (header != ReadResult::Found)
        return header;
    ReceiptBill &b = stored.bill;
    b.billnum = q.text(QStringLiteral("Billnum")).trimmed();
    b.billdate = q.text(QStringLiteral("Billdate"));
    b.party = q.text(QStringLiteral("party")).trimmed();
    b.partyName = q.text(QStringLiteral("partyName"));
    b.kind = q.text(QStringLiteral("kind")).trimmed();
    b.amount = q.number(QStringLiteral("amount"));
    b.discount = q.number(QStringLiteral("discount"));
    b.account = q.text(QStringLiteral("account")).trimmed();
    b.ygnum = q.text(QStringLiteral("ygnum"));
    b.bmnum = q.text(QStringLiteral("bmnum"));
    b.pjnum = q.text(QStringLiteral("pjnum"));
    b.zy = q.text(QStringLiteral("zy"));
    stored.accountName = q.text(QStringLiteral("bankkey"));
    stored.handlerName = q.text(QStringLiteral("ygname"));
    stored.departmentName = q.text(QStringLiteral("bmname"));
    stored.czy = q.text(QStringLiteral("czy"));
    stored.generated = q.flag(QStringLiteral("oldtrue"));
    stored.closed = q.flag(QStringLiteral("SetAcc"));
    const FundKind *kind = side.kindOf(b.kind);
    // Advances have no lines, so the lines query is skipped.
    if (kind && kind->advance)
        return ReadResult::Found;
    SqlQuery lines;
    // Autoid breaks ties between lines that share a Rownum.
    if (!lines.open(QStringLiteral("select oldBillnum, oldBilltype, oldBilldate, oldTotsum, %1 as yes, %2 as disc, "
                                   "%3 as open, %4 as this, rem from %5 where Billnum=? order by Rownum, Autoid")
                        .arg(t.yesColumn, t.discountColumn, t.noColumn, t.thisColumn, t.lines),
                    {b.billnum})) {
        ShowReadFailure(lines);
        return ReadResult::Failed;
    }
    for (bool more = lines.first(); more; more = lines.next()) {
        FundBillLine l;
        l.oldbillnum = lines.text(QStringLiteral("oldBillnum")).trimmed();
        l.oldbilltype = lines.text(QStringLiteral("oldBilltype"));
        l.oldbilldate = lines.text(QStringLiteral("oldBilldate"));
        l.oldTotsum = lines.number(QStringLiteral("oldTotsum"));
        l.yes = lines.number(QStringLiteral("yes"));
        l.discount = lines.number(QStringLiteral("disc"));
        l.no = lines.number(QStringLiteral("open"));
        l.thisAmount = lines.number(QStringLiteral("this"));
        l.rem = lines.text(QStringLiteral("rem"));
        b.lines.append(l);
    }
    return ReadResult::Found;
}

bool CheckReceiptChange(const FundSide &side, const QString &billnum, FundWrite write)
{
    // The number is trimmed once, so the kind read and every refusal query use the same key.
    const QString b = billnum.trimmed();
    return changeAllowed(side, b, write, readStoredKind(side, b));
}

std::optional<ReceiptSaveRefusal> receiptSaveRefusal(const FundSide &side, const ReceiptBill &bill,
                                                     const QString &amountText)
{
    const FundKind *kind = side.kindOf(bill.kind.trimmed());
    // An unknown kind refuses with an empty text, which writeReceipt then shows no message for.
    if (!kind)
        return ReceiptSaveRefusal{{}, ReceiptSaveFocus::Party};
    if (bill.party.trimmed().isEmpty())
        return ReceiptSaveRefusal{{2, side.missingParty, {}}, ReceiptSaveFocus::Party};
    if (!isLineFigure(bill.amount))
        return ReceiptSaveRefusal{
            {2, figureRangeMessage(kind->refund ? side.refundAmountCaption : side.amountCaption), {}},
            ReceiptSaveFocus::Amount};
    // Compared as a number: "0.00" moves no money either.
    if (bill.amount == 0)
        return ReceiptSaveRefusal{{2, paysSuppliers(side) ? QStringLiteral("付款金额不能为零！")
                                                          : QStringLiteral("收款金额不能为零！"),
                                   {}},
                                  ReceiptSaveFocus::Amount};
    if (!isLineFigure(bill.discount))
        return ReceiptSaveRefusal{{2, figureRangeMessage(QStringLiteral("优惠金额")), {}}, ReceiptSaveFocus::Discount};
    // The advance stops here: it needs no lines and no sum match.
    if (kind->advance)
        return std::nullopt;
    if (bill.lines.isEmpty())
        return ReceiptSaveRefusal{{2, QStringLiteral("无明细数据，无法保存！"), {}}, ReceiptSaveFocus::Grid};
    for (const FundBillLine &l : bill.lines)
        if (!isLineFigure(l.thisAmount))
            return ReceiptSaveRefusal{lineFaultMessage(side, LineFault::OutOfRange, false, kind->refund),
                                      ReceiptSaveFocus::Grid};
    // A refund's discount is left out of the match; for other kinds, an amount of 95 with a
    // discount of 5 must meet lines settling 100.
    const double discount = kind->refund ? 0 : bill.discount;
    if (!settledSumMatches(bill.amount, discount, bill.lines))
        return ReceiptSaveRefusal{side.sumsDiffer(kind->refund, amountText, settledSum(bill.lines)),
                                  ReceiptSaveFocus::Amount};
    return std::nullopt;
}

BillWriteResult WriteReceiptBill(const FundSide &side, ReceiptBill &bill, const QString &logAction)
{
    // Refusals have shown their own text; only a failure that was not a refusal gets the save
    // failure message.
    const BillWriteResult r = writeReceipt(side, bill, logAction);
    return r || r.wasRefused() ? r : receiptSaveFailed();
}

BillWriteResult DeleteReceiptBill(const FundSide &side, const QString &billnum)
{
    // The number is trimmed before deleteReceipt, and only a failure that was not a refusal shows
    // the side's delete failure detail.
    const BillWriteResult r = deleteReceipt(side, billnum.trimmed());
    return r || r.wasRefused() ? r : receiptDeleteFailed(side);
}
