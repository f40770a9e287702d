/*
 * Writes and deletes the goods bills and the order bills, each inside one Transaction that commits
 * only at the end. A GoodsBillSide or OrderBillSide supplies the tables, columns, guard and line
 * writer. A write begins with beginBillWrite and runs the change guard on edits and the figure
 * checks. It then writes the generated settlement and the header, removes an edited bill's old
 * lines and ledger rows, writes the new ones, and ends with finishBillWrite. Every failure returns
 * before the commit, and the settlement's number is needed by the header, the ledger rows and the
 * lines, so it is written first.
 */
#include "tradebills/goodsbillwrite.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"

// Goods bills read the account and warehouse columns; readStoredOrder below passes no warehouse
// column.
StoredBillHeader readStoredGoodsBill(const GoodsBillSide &side, const QString &billnum)
{
    return readStoredBillHeader(side.headerTable, billnum, side.partyColumn, side.amountColumn, QStringLiteral("Banknum"),
                                QStringLiteral("cknum"));
}

namespace {

// The party goes into the customer slot or the supplier slot according to side.customer, and the
// other slot stays empty.
MoneyLedgerRow moneyRow(const GoodsBillSide &side, const GoodsBill &bill, const QString &billnum,
                        const QString &indate, const QString &zy)
{
    return billMoneyRow(bill.billdate, billnum, side.customer ? bill.party : QString(),
                        side.customer ? QString() : bill.party, indate, zy, bill.pjnum, bill.ygnum, bill.bmnum);
}

// Nothing is written yet: a refusal leaves the caller's transaction to roll back.
BillWriteResult checkFigures(const GoodsBillSide &side, const GoodsBill &bill, const BillWrite &w)
{
    // An edited bill passes its own number and a new bill passes an empty one, together with the
    // side's stock and the bill's warehouse.
    const TradeBillMoney money{bill.settled, side.paidCaption, bill.discount, true};
    return CheckTradeBillFigures(bill.lines, money, &side.stock, bill.cknum, w.isNew ? QString() : w.billnum);
}

} // namespace

BillWriteResult WriteGoodsBill(const GoodsBillSide &side, GoodsBill &bill, const QString &caption,
                               const QString &logAction, QString &settlementNumber)
{
    Transaction tx;
    BillWrite w;
    const BillWriteResult begun = beginBillWrite(side.code, side.headerTable, side.headerTable, side.partyColumn,
                                                 side.amountColumn, QStringLiteral("Banknum"), QStringLiteral("cknum"),
                                                 bill.billnum, w);
    // A refusal or failure from beginBillWrite is passed on unchanged.
    if (!begun)
        return begun;
    // The guard runs only on edits. guardRefusal tells a guard that refused apart from one whose
    // read failed.
    if (!w.isNew && side.changeGuard && !side.changeGuard(w.billnum))
        return guardRefusal(tx);
    if (const BillWriteResult figures = checkFigures(side, bill, w); !figures)
        return figures;
    const QString &indate = w.indate, &billnum = w.billnum;
    const double total = totalAmount(bill.lines);
    const bool settledNow = bill.settled != 0;

    GeneratedSettlement s;
    s.sourceBill = billnum;
    s.sourceType = side.settlementType;
    s.type = side.settlementType;
    s.billdate = bill.billdate;
    s.party = bill.party;
    s.account = bill.banknum;
    s.handler = bill.ygnum;
    s.department = bill.bmnum;
    s.zy = side.settlementZy + billnum;
    s.amount = bill.settled;
    // Example: with a total of 1000, 950 paid and 50 discount, the settlement is marked settled;
    // with 900 paid it is not.
    s.settled = amountsEqual(total, bill.settled + bill.discount);
    s.withLine = true;
    s.sourceTotal = total;
    s.discount = bill.discount;
    QString settlement, previous;
    // Yields the new settlement's number and the one the bill had before, which an edit clears
    // from the ledger further down.
    if (!WriteGeneratedSettlement(side.settlementTables(), s, w.now, settlement, previous))
        return false;

    // Columns and values are built in step, so each appended column must be matched by a value at
    // the same position (Toadd only on sides that have it).
    QString columns = QStringLiteral("Billdate, %1, cknum, ygnum, bmnum, pjnum, lxmode, zy, Invoicetype, %2, Banknum, %3")
                          .arg(side.partyColumn, side.amountColumn, side.settlementColumn);
    QVariantList values = {bill.billdate, bill.party, bill.cknum, bill.ygnum, bill.bmnum, bill.pjnum, bill.lxmode,
                           bill.zy, bill.invoiceType, settledNow ? bill.settled : 0.0,
                           settledNow ? bill.banknum : QString(), settlement};
    if (side.withToadd) {
        columns += QStringLiteral(", Toadd");
        values << bill.toadd;
    }
    columns += QStringLiteral(", Quansum, Totsum, BillRebate, yhje, shr, czy");
    values << totalQuantity(bill.lines) << total << bill.billRebate << bill.discount << bill.shr
           << loginContext().CurrentUser;
    // The balance change begins over the bill and both settlement numbers before any ledger row is
    // removed or written; finishBillWrite receives w, which holds it.
    if (!writeBillHeader(side.headerTable, w, columns, values) || !w.balances.begin({billnum, previous, settlement}))
        return false;
    // On an edit, the old lines are undone and the goods and money ledger rows of the bill and of
    // its previous settlement are removed, then written anew below. A new bill has none to remove.
    if (!w.isNew
        && (!side.undoLines(billnum) || !DeleteGoodsLedgerRows(billnum)
            || (!previous.isEmpty() && !DeleteMoneyLedgerRows(previous)) || !DeleteMoneyLedgerRows(billnum)))
        return false;

    MoneyLedgerRow billRow = moneyRow(side, bill, billnum, indate, bill.zy);
    // The bill's money row carries the total less the discount, for example 1000 − 50 = 950.
    fillTradeMoney(billRow, side.billRow, total - bill.discount);
    if (!WriteMoneyLedgerRow(billRow))
        return false;
    // A settlement money row, with the account, is written only when a paid amount is non-zero.
    if (settledNow) {
        MoneyLedgerRow r = moneyRow(side, bill, settlement, indate, side.settlementRowZy + billnum);
        r.banknum = bill.banknum;
        fillTradeMoney(r, side.settlementRow, bill.settled);
        if (!WriteMoneyLedgerRow(r))
            return false;
    }
    for (int i = 0; i < bill.lines.size(); ++i) {
        // Lines are numbered from 1 in the order held.
        if (!side.writeLine(bill, billnum, i + 1, bill.lines[i], settlement, indate))
            return false;
    }
    if (!finishBillWrite(w, side.partyKind, 0, bill.party, bill.banknum, caption, logAction,
                         QStringLiteral("单号：") + billnum + side.logPartyLabel + bill.partyName)
        || !tx.commit())
        return false;
    // The number and settlement are handed back only after the commit, so a failed write leaves
    // the caller's values as they were.
    bill.billnum = billnum;
    settlementNumber = settlement;
    return true;
}

BillWriteResult DeleteGoodsBill(const GoodsBillSide &side, const QString &billnum, const QString &caption,
                                QString (*logDetail)(const QString &billnum, const StoredBillHeader &stored))
{
    Transaction tx;
    const StoredBillHeader stored = readStoredGoodsBill(side, billnum);
    // A missing header is a failure, not a refusal; the transaction is marked failed.
    if (!stored.found) {
        tx.fail();
        return false;
    }
    if (stored.closed) {
        showClosedMonthRefusal(true);
        return BillWriteResult::refused();
    }
    if (side.changeGuard && !side.changeGuard(billnum))
        return guardRefusal(tx);
    QString settlement;
    BillBalanceChange balances;
    // Lines are undone while the header still exists, and the settlement number is known only
    // after DeleteGeneratedSettlement. That is why the balance change begins there and finishes
    // after the ledger rows are gone, before the log.
    if (!side.undoLines(billnum)
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(side.headerTable), {billnum})
        || !DeleteGeneratedSettlement(side.settlementTables(), billnum, settlement)
        || !balances.begin({billnum, settlement})
        || (!settlement.isEmpty() && !DeleteMoneyLedgerRows(settlement)) || !DeleteMoneyLedgerRows(billnum)
        || !DeleteGoodsLedgerRows(billnum) || !balances.finish()
        || !WriteLog(caption, QStringLiteral("删除"), logDetail(billnum, stored)))
        return false;
    return tx.commit();
}

StoredBillHeader readStoredOrder(const OrderBillSide &side, const QString &billnum)
{
    return readStoredBillHeader(side.headerTable, billnum, side.partyColumn, side.amountColumn, QStringLiteral("Banknum"),
                                QString());
}

// Unlike a goods bill, the number is drawn from side.numberTable, and the guard is told this is a
// write (false) where DeleteOrderBill passes true.
BillWriteResult WriteOrderBill(const OrderBillSide &side, OrderBill &bill, const QString &caption,
                               const QString &logAction, QString &settlementNumber)
{
    Transaction tx;
    BillWrite w;
    const BillWriteResult begun = beginBillWrite(side.code, side.numberTable, side.headerTable, side.partyColumn,
                                                 side.amountColumn, QStringLiteral("Banknum"), QString(), bill.billnum, w);
    if (!begun)
        return begun;
    if (!w.isNew && side.changeGuard && !side.changeGuard(w.billnum, false))
        return guardRefusal(tx);
    // Order figures are checked against the advance only, with no stock and no warehouse.
    if (const BillWriteResult held = CheckTradeBillFigures(
            bill.lines, TradeBillMoney{bill.advance, side.advanceCaption}, nullptr, QString(), QString());
        !held)
        return held;
    const QString &billnum = w.billnum;
    const bool advance = bill.advance != 0;

    GeneratedSettlement s;
    s.sourceBill = billnum;
    s.type = side.advanceType;
    s.billdate = bill.billdate;
    s.party = bill.party;
    s.account = bill.banknum;
    s.handler = bill.ygnum;
    s.department = bill.bmnum;
    s.zy = side.settlementZy + billnum;
    s.amount = bill.advance;
    QString settlement, previous;
    if (!WriteGeneratedSettlement(side.settlementTables(), s, w.now, settlement, previous))
        return false;

    const QString columns = QStringLiteral("Billdate, %1, ygnum, bmnum, pjnum, lxmode, %2, %3, zy, %4, Banknum, %5, "
                                           "Quansum, Totsum, czy")
                                .arg(side.partyColumn, side.dueDateColumn, side.dueAddressColumn, side.amountColumn,
                                     side.settlementColumn);
    // An empty due date is stored as a null value rather than as empty text.
    const QVariantList values = {bill.billdate,
                                 bill.party,
                                 bill.ygnum,
                                 bill.bmnum,
                                 bill.pjnum,
                                 bill.lxmode,
                                 bill.dueDate.isEmpty() ? QVariant() : QVariant(bill.dueDate),
                                 bill.dueAddress,
                                 bill.zy,
                                 advance ? bill.advance : 0.0,
                                 advance ? bill.banknum : QString(),
                                 settlement,
                                 totalQuantity(bill.lines),
                                 totalAmount(bill.lines),
                                 loginContext().CurrentUser};
    if (!writeBillHeader(side.headerTable, w, columns, values) || !w.balances.begin({billnum, previous, settlement}))
        return false;
    // An edit deletes the order's lines and its previous settlement's money rows. An order has no
    // money row of its own, so there is none to remove.
    if (!w.isNew
        && (!ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(side.lineTable), {billnum})
            || (!previous.isEmpty() && !DeleteMoneyLedgerRows(previous))))
        return false;
    // Only a non-zero advance writes a money row, under the settlement's number and with the
    // account.
    if (advance) {
        MoneyLedgerRow r = billMoneyRow(bill.billdate, settlement, side.customer ? bill.party : QString(),
                                        side.customer ? QString() : bill.party, w.indate,
                                        side.settlementRowZy + billnum, bill.pjnum, bill.ygnum, bill.bmnum);
        r.banknum = bill.banknum;
        fillTradeMoney(r, side.settlementRow, bill.advance);
        if (!WriteMoneyLedgerRow(r))
            return false;
    }
    if (!writeOrderLines(side.counter(), billnum, bill.lines, bill.party, side.saveLastPrice))
        return false;
    if (!finishBillWrite(w, side.partyKind, 1, bill.party, bill.banknum, caption, logAction,
                         QStringLiteral("单号：") + billnum + side.logPartyLabel + bill.partyName)
        || !tx.commit())
        return false;
    bill.billnum = billnum;
    settlementNumber = settlement;
    return true;
}

BillWriteResult DeleteOrderBill(const OrderBillSide &side, const QString &billnum, const QString &caption)
{
    Transaction tx;
    const StoredBillHeader stored = readStoredOrder(side, billnum);
    if (!stored.found) {
        tx.fail();
        return false;
    }
    if (stored.closed) {
        showClosedMonthRefusal(true);
        return BillWriteResult::refused();
    }
    if (side.changeGuard && !side.changeGuard(billnum, true))
        return guardRefusal(tx);
    QString settlement;
    BillBalanceChange balances;
    // The settlement goes first, since its number brackets the balance change; then the lines, the
    // header and the log follow.
    if (!DeleteGeneratedSettlement(side.settlementTables(), billnum, settlement)
        || !balances.begin({billnum, settlement})
        || (!settlement.isEmpty() && !DeleteMoneyLedgerRows(settlement))
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(side.lineTable), {billnum})
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(side.headerTable), {billnum})
        || !balances.finish()
        || !WriteLog(caption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum))
        return false;
    return tx.commit();
}
