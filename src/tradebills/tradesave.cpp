/*
 * Shared write steps of the trade bills' saves and deletes. beginBillWrite draws a new bill's
 * number or reads the edited bill's stored header, writeBillHeader inserts or updates the header
 * row, and finishBillWrite settles the balances (through BillBalanceChange once begun, else by
 * RecalcBillBalances) and then writes the log row. Around these sit checks that an account can
 * give up money, the receipt or payment a bill generates (linked by oldbillnum with oldtrue 1),
 * and the delivered or received counters of order lines. Each helper opens a Transaction and
 * either commits it or returns false.
 */
#include "tradebills/tradesave.h"

#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"
#include "tradebills/balances.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockengine.h"

// Plain sum of Quantity with no rounding; an empty vector gives 0.
double totalQuantity(const QVector<TradeBillLine> &lines)
{
    double s = 0;
    for (const TradeBillLine &l : lines)
        s += l.line.Quantity;
    return s;
}

// Plain sum of Unitsum, the lines' amounts; an empty vector gives 0.
double totalAmount(const QVector<TradeBillLine> &lines)
{
    double s = 0;
    for (const TradeBillLine &l : lines)
        s += l.line.Unitsum;
    return s;
}

// Both sides are rounded to 4 decimals before the comparison, so a difference that disappears in
// that rounding counts as equal.
bool amountsEqual(double a, double b) { return RoundDecimals(4, a) == RoundDecimals(4, b); }
bool amountAbove(double a, double b) { return RoundDecimals(4, a) > RoundDecimals(4, b); }

QString nowStamp() { return CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The select list always holds Indate and SetAcc. Each optional column is read under a fixed alias
// (party, amount, account, warehouse), so callers whose tables name them differently all read the
// same way.
StoredBillHeader readStoredBillHeader(const QString &table, const QString &billnum, const QString &partyColumn,
                                      const QString &amountColumn, const QString &accountColumn,
                                      const QString &warehouseColumn)
{
    StoredBillHeader h;
    SqlQuery q;
    // Column names come from the callers' code, never from input.
    QStringList columns = {QStringLiteral("Indate"), QStringLiteral("SetAcc")};
    // An empty column name adds nothing to the select. That is why each field below is read only
    // when its column was given; otherwise it keeps its default.
    auto add = [&columns](const QString &column, const char *as) {
        if (!column.isEmpty())
            columns << QStringLiteral("%1 as %2").arg(column, QLatin1String(as));
    };
    add(partyColumn, "party");
    add(amountColumn, "amount");
    add(accountColumn, "account");
    add(warehouseColumn, "warehouse");
    const QString sql = QStringLiteral("select %1 from %2 where Billnum=?").arg(columns.join(QStringLiteral(", ")), table);
    h.read = readCheckRow(q, sql, {billnum});
    // NotFound and Failed both return with found false; callers tell the two apart by h.read.
    if (h.read != ReadResult::Found)
        return h;
    h.found = true;
    // The SetAcc flag marks a bill of a closed month; beginBillWrite refuses to edit it.
    h.closed = q.flag(QStringLiteral("SetAcc"));
    h.indate = q.text(QStringLiteral("Indate"));
    if (!partyColumn.isEmpty())
        h.party = q.text(QStringLiteral("party")).trimmed();
    if (!amountColumn.isEmpty())
        h.amount = q.number(QStringLiteral("amount"));
    if (!accountColumn.isEmpty())
        h.banknum = q.text(QStringLiteral("account")).trimmed();
    if (!warehouseColumn.isEmpty())
        h.cknum = q.text(QStringLiteral("warehouse")).trimmed();
    return h;
}

// A new bill is one with an empty billnum. It gets its number from NewBillNumber. An edited bill
// must still be readable, and its month must not be closed.
BillWriteResult beginBillWrite(const QString &code, const QString &numberTable, const QString &header,
                               const QString &partyColumn, const QString &amountColumn, const QString &accountColumn,
                               const QString &warehouseColumn, const QString &billnum, BillWrite &w)
{
    Transaction tx;
    // w is reset first, so nothing from an earlier write survives, including a begun
    // BillBalanceChange.
    w = BillWrite{};
    w.isNew = billnum.isEmpty();
    w.billnum = billnum;
    w.now = nowStamp();
    if (w.isNew) {
        if (!NewBillNumber(code, numberTable, w.billnum)) {
            tx.fail();
            return false;
        }
    } else {
        w.stored = readStoredBillHeader(header, billnum, partyColumn, amountColumn, accountColumn, warehouseColumn);
        if (!w.stored.found) {
            tx.fail();
            return false;
        }
        // Nothing is written yet: the caller's transaction rolls back on the refusal.
        if (w.stored.closed) {
            showClosedMonthRefusal(false);
            tx.commit();
            return BillWriteResult::refused();
        }
    }
    // An edit keeps the first save's Indate, and falls back to this save's moment only when the
    // stored one is empty. A new bill uses w.now, which writeBillHeader also inserts as Indate.
    w.indate = w.isNew || w.stored.indate.isEmpty() ? w.now : w.stored.indate;
    return tx.commit();
}

// values must follow the order of columns. Example: columns "A, B, C" with three values. A new
// bill binds 5 parameters (Billnum, Indate, A, B, C) against "?,?,?,?,?". An edit binds A, B, C
// and then Billnum for the where clause.
bool writeBillHeader(const QString &table, const BillWrite &w, const QString &columns, const QVariantList &values)
{
    if (w.isNew) {
        QVariantList params = {w.billnum, w.now};
        params << values;
        QStringList marks(params.size(), QStringLiteral("?"));
        return ExecuteSQL(QStringLiteral("insert into %1 (Billnum, Indate, %2) values (%3)")
                              .arg(table, columns, marks.join(QLatin1Char(','))),
                          params);
    }
    QVariantList params = values;
    params << w.billnum;
    QString assignments = columns;
    // Every comma becomes "=?,", and the format adds the last "=?". So "A, B, C" becomes "A=?,
    // B=?, C=?". Indate and Billnum are never updated.
    assignments.replace(QStringLiteral(","), QStringLiteral("=?,"));
    return ExecuteSQL(QStringLiteral("update %1 set %2=? where Billnum=?").arg(table, assignments), params);
}

bool finishBillWrite(const BillWrite &w, const QString &partyKind, int side, const QString &party,
                     const QString &account, const QString &caption, const QString &logAction, const QString &logDetail)
{
    // Once begun, the ledger difference settles the balances. Otherwise the balances are
    // recomputed for the stored party and account (w.stored) and for the new ones. The log row is
    // written only when this succeeds.
    const bool balanced = w.balances.begun()
                              ? w.balances.finish()
                              : RecalcBillBalances(partyKind, side, w.stored.party, party, w.stored.banknum, account);
    return balanced && WriteLog(caption, logAction, logDetail);
}

// A failed stored read refuses. Nothing leaving, or no account named, passes. If the account is
// the stored one (compared case-insensitively), the change is left to the caller. Any other
// account must pass CheckAccountBalance with first argument 0 for the whole leaving amount.
bool amountLeavesAccount(double leaving, const QString &account, const StoredBillHeader *stored)
{
    if (stored && stored->read == ReadResult::Failed)
        return false;
    if (leaving <= 0 || account.isEmpty())
        return true;
    const bool sameAccount = stored && stored->found && !stored->banknum.isEmpty()
                             && stored->banknum.compare(account, Qt::CaseInsensitive) == 0;
    return sameAccount || CheckAccountBalance(0, account, leaving, 0);
}

// With no stored bill or no stored account, nothing was taken in before, so the edit passes. On
// the same account, CheckAccountBalance weighs the new amount against the stored one. On another
// account, the stored account must be able to give back the stored amount; the new account only
// receives.
bool receiptAccountAllows(const StoredBillHeader &stored, const QString &account, double amount)
{
    if (stored.read == ReadResult::Failed)
        return false;
    if (!stored.found || stored.banknum.isEmpty())
        return true;
    if (stored.banknum.compare(account, Qt::CaseInsensitive) == 0)
        return CheckAccountBalance(2, account, amount, stored.amount);
    return CheckAccountBalance(0, stored.banknum, stored.amount, 0);
}

// When the account changes and the stored payment was negative, the stored account must give back
// what that payment brought in. Example: -50 stored on A, now 30 on B: A is checked for 50, then B
// for the 30 leaving it.
bool paymentAccountAllows(const StoredBillHeader &stored, const QString &account, double amount)
{
    if (stored.read == ReadResult::Failed)
        return false;
    const bool hadAccount = stored.found && !stored.banknum.isEmpty();
    if (hadAccount && stored.banknum.compare(account, Qt::CaseInsensitive) == 0) {
        // A cleared payment whose stored amount is 0 or more returns money to the account, so only
        // a negative stored amount needs the check.
        if (amount == 0) {
            // Clearing a negative payment takes back the money it brought in.
            return stored.amount >= 0 || CheckAccountBalance(0, account, -stored.amount, 0);
        }
        return CheckAccountBalance(1, account, amount, stored.amount);
    }
    if (hadAccount && stored.amount < 0 && !CheckAccountBalance(0, stored.banknum, -stored.amount, 0))
        return false;
    return amountLeavesAccount(amount, account, &stored);
}

// The operator column czy always comes from the login context's current user, not from the caller.
MoneyLedgerRow billMoneyRow(const QString &billdate, const QString &billnum, const QString &khnum,
                            const QString &gysnum, const QString &indate, const QString &zy, const QString &pjnum,
                            const QString &ygnum, const QString &bmnum)
{
    MoneyLedgerRow r;
    r.Billdate = billdate;
    r.Billnum = billnum;
    r.khnum = khnum;
    r.gysnum = gysnum;
    r.Indate = indate;
    r.zy = zy;
    r.pjnum = pjnum;
    r.ygnum = ygnum;
    r.bmnum = bmnum;
    r.czy = loginContext().CurrentUser;
    return r;
}

// Built once on first use. The initializer follows the field order of SettlementTables: code,
// header, lines, party, type, sum, then the yes, no, discount and this columns.
const SettlementTables &receiptTables()
{
    static const SettlementTables t{QStringLiteral("XSSK"),    QStringLiteral("B_Get"),   QStringLiteral("B_Getlist"),
                                    QStringLiteral("khnum"),   QStringLiteral("GetType"), QStringLiteral("Getsum"),
                                    QStringLiteral("yesGet"),  QStringLiteral("noGet"),   QStringLiteral("yhGet"),
                                    QStringLiteral("ThisGet")};
    return t;
}

// The payment counterpart of receiptTables, in the same field order.
const SettlementTables &paymentTables()
{
    static const SettlementTables t{QStringLiteral("JHFK"),    QStringLiteral("B_Pay"),   QStringLiteral("B_Paylist"),
                                    QStringLiteral("gysnum"),  QStringLiteral("PayType"), QStringLiteral("Paysum"),
                                    QStringLiteral("yespay"),  QStringLiteral("nopay"),   QStringLiteral("yhpay"),
                                    QStringLiteral("Thispay")};
    return t;
}

// A blank source bill gives an empty result without a query. A failed read and a missing row both
// give empty as well; readLinkedSettlement tells them apart. When several settlements are linked,
// the one with the lowest Autoid wins.
QString linkedSettlementNumber(const SettlementTables &t, const QString &sourceBill)
{
    if (sourceBill.trimmed().isEmpty())
        return {};
    SqlQuery q;
    if (!q.open(QStringLiteral("select Billnum from %1 where oldbillnum=? and oldtrue=1 order by Autoid").arg(t.header),
                {sourceBill.trimmed()})
        || q.isEmpty())
        return {};
    return q.text(QStringLiteral("Billnum")).trimmed();
}

// number is cleared first, so it is empty on every result except Found.
ReadResult readLinkedSettlement(const SettlementTables &t, const QString &sourceBill, QString *number)
{
    number->clear();
    if (sourceBill.trimmed().isEmpty())
        return ReadResult::NotFound;
    return readBillRow(QStringLiteral("select Billnum from %1 where oldbillnum=? and oldtrue=1 order by Autoid").arg(t.header),
                       {sourceBill.trimmed()}, number);
}

bool WriteGeneratedSettlement(const SettlementTables &t, const GeneratedSettlement &s, const QString &now,
                              QString &number, QString &previous)
{
    Transaction tx;
    // previous is read before anything is written, so the caller learns which number's money rows
    // to remove even when the settlement is deleted.
    previous = linkedSettlementNumber(t, s.sourceBill);
    number.clear();
    // A zero amount removes any linked settlement and its lines, and number stays empty.
    if (s.amount == 0) {
        QString removed;
        return DeleteGeneratedSettlement(t, s.sourceBill, removed) && tx.commit();
    }
    const QString user = loginContext().CurrentUser;
    // The order matches the placeholders of both the update and the insert: party, Billdate, type,
    // sum, Banknum, ygnum, bmnum, czy, oldbillnum, oldover, zy. oldtrue is the literal 1.
    const QVariantList values = {s.party,     s.billdate, s.type, s.amount,     s.account,        s.handler,
                                 s.department, user,      s.sourceBill, s.settled ? 1 : 0, s.zy};
    const QString columns = QStringLiteral("%1=?, Billdate=?, %2=?, %3=?, Banknum=?, ygnum=?, bmnum=?, czy=?, "
                                           "oldbillnum=?, oldtrue=1, oldover=?, zy=?")
                                .arg(t.partyColumn, t.typeColumn, t.sumColumn);
    // An existing settlement keeps its number. Its header is updated and its lines are deleted, so
    // the single line below replaces them.
    if (!previous.isEmpty()) {
        number = previous;
        QVariantList params = values;
        params << number;
        if (!ExecuteSQL(QStringLiteral("update %1 set %2 where Billnum=?").arg(t.header, columns), params)
            || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(t.lines), {number}))
            return false;
    } else {
        if (!NewBillNumber(t.code, t.header, number)) {
            tx.fail();
            return false;
        }
        QVariantList params = {number, now};
        params << values;
        if (!ExecuteSQL(QStringLiteral("insert into %1 (Billnum, Indate, %2, Billdate, %3, %4, Banknum, ygnum, bmnum, "
                                       "czy, oldbillnum, oldtrue, oldover, zy) values (?,?,?,?,?,?,?,?,?,?,?,1,?,?)")
                            .arg(t.header, t.partyColumn, t.typeColumn, t.sumColumn),
                        params))
            return false;
    }
    // The line's oldTotsum is sourceTotal. The yes column is 0, the no column is sourceTotal -
    // discount, and this is amount. Example: total 1000, discount 20, amount 500 gives oldTotsum
    // 1000, yes 0, no 980, discount 20, this 500.
    if (s.withLine
        && !ExecuteSQL(QStringLiteral("insert into %1 (Billnum, Rownum, oldBillnum, oldBilltype, oldBilldate, "
                                      "oldTotsum, %2, %3, %4, %5, oldtrue, rem) values (?,1,?,?,?,?,0,?,?,?,1,'')")
                           .arg(t.lines, t.yesColumn, t.noColumn, t.discountColumn, t.thisColumn),
                       {number, s.sourceBill, s.sourceType, s.billdate, s.sourceTotal, s.sourceTotal - s.discount,
                        s.discount, s.amount}))
        return false;
    return tx.commit();
}

// With no linked settlement, the call commits and returns true with number empty. Otherwise the
// lines are deleted before the header.
bool DeleteGeneratedSettlement(const SettlementTables &t, const QString &sourceBill, QString &number)
{
    Transaction tx;
    number = linkedSettlementNumber(t, sourceBill);
    if (number.isEmpty())
        return tx.commit();
    return ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(t.lines), {number})
        && ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(t.header), {number}) && tx.commit();
}

// The sales side counts delivered quantity and amount on B_Goutorderlist lines.
const OrderCounter &salesOrderCounter()
{
    static const OrderCounter c{QStringLiteral("B_Goutorderlist"), QStringLiteral("outQuantity"),
                                QStringLiteral("outsums")};
    return c;
}

// The purchase side counts received quantity and amount on B_Ginorderlist lines.
const OrderCounter &purchaseOrderCounter()
{
    static const OrderCounter c{QStringLiteral("B_Ginorderlist"), QStringLiteral("InQuantity"),
                                QStringLiteral("Insums")};
    return c;
}

bool AddToOrderLine(const OrderCounter &c, const QString &order, const QString &goods, int row, double quantity,
                    double amount)
{
    Transaction tx;
    // A count the books could not carry is not written either: the save fails whole.
    SqlStatement st(QStringLiteral("update %1 set %2=%2+?, %3=%3+? where Billnum=? and goodsnum=? and Rownum=? "
                                   "and abs(coalesce(%2,0)+?)<=9e12 and abs(coalesce(%3,0)+?)<=9e12")
                        .arg(c.lineTable, c.quantityColumn, c.sumColumn));
    // quantity and amount are bound twice, once for the increment and once for the range test.
    // Example: a stored count of 5 plus 3 is tested as abs(8) <= 9e12. An out-of-range count
    // matches no row, so it ends at the same check as a missing line.
    if (!st.exec({quantity, amount, order.trimmed(), goods.trimmed(), row, quantity, amount}))
        return false;
    if (st.numRowsAffected() < 1) {
        // A line that names an order line no longer there: the counts would go astray.
        tx.fail();
        return false;
    }
    return tx.commit();
}

namespace {

// The open lines read on q; false when the read failed (q keeps the statement).
bool readOpenOrderLines(SqlQuery &q, const OrderCounter &c, const QString &lineView, const QString &order,
                        QVector<TradeBillLine> &lines)
{
    lines.clear();
    // Only lines whose counter is below Quantity are read, in Rownum order.
    if (!q.open(QStringLiteral("select * from %1 where Billnum=? and %2 < Quantity order by Rownum")
                    .arg(lineView, c.quantityColumn),
                {order.trimmed()}))
        return false;
    for (bool more = q.first(); more; more = q.next()) {
        const double taken = q.number(c.quantityColumn);
        const double open = q.number(QStringLiteral("Quantity")) - taken;
        // Guards against a line with nothing left open even though the select filters by the
        // counter.
        if (open <= 0)
            continue;
        TradeBillLine l;
        l.line.goodsnum = q.text(QStringLiteral("goodsnum"));
        l.line.goodsname = q.text(QStringLiteral("goodsname"));
        l.line.spec = q.text(QStringLiteral("spec"));
        l.line.units = q.text(QStringLiteral("units"));
        l.line.snum = q.text(QStringLiteral("snum"));
        l.line.sortname = q.text(QStringLiteral("sortname"));
        l.line.candi = q.text(QStringLiteral("candi"));
        l.line.bar = q.text(QStringLiteral("bar"));
        l.line.Quantity = open;
        l.line.Price = q.number(QStringLiteral("Price"));
        l.line.Rebate = q.number(QStringLiteral("Rebate"));
        l.line.Tax = q.number(QStringLiteral("Tax"));
        if (taken == 0) {
            // Nothing taken yet: the order's own amounts stand.
            l.line.Unitsum = q.number(QStringLiteral("Unitsum"));
            l.line.Rebatesum = q.number(QStringLiteral("Rebatesum"));
            l.line.Taxsum = q.number(QStringLiteral("Taxsum"));
        } else {
            // Example: Quantity 10 with 4 taken leaves 6 open. The amount, rebate and tax sums are
            // computed for 6 at the line's stored Price, Rebate and Tax.
            CalcTradeRowAmount(l.line, open, l.line.Price, l.line.Rebate, l.line.Tax);
        }
        l.rem = q.text(QStringLiteral("Rem"));
        l.custum1 = q.text(QStringLiteral("Custum1"));
        l.custum2 = q.text(QStringLiteral("Custum2"));
        // The trimmed order number and the order line's Rownum are the keys AddToOrderLine matches
        // later.
        l.ordernum = order.trimmed();
        l.orderRow = q.integer(QStringLiteral("Rownum"));
        lines.append(l);
    }
    return true;
}

} // namespace

// A failed read is not shown here; it only clears ok when ok is given.
QVector<TradeBillLine> openOrderLines(const OrderCounter &c, const QString &lineView, const QString &order,
                                      bool *ok)
{
    QVector<TradeBillLine> lines;
    SqlQuery q;
    const bool read = readOpenOrderLines(q, c, lineView, order, lines);
    if (ok)
        *ok = read;
    return lines;
}

bool takeOpenOrderLines(const OrderCounter &c, const QString &lineView, const QString &order,
                        QVector<TradeBillLine> &lines)
{
    SqlQuery q;
    if (readOpenOrderLines(q, c, lineView, order, lines))
        return true;
    // q still holds the failed statement, so the failure shown is that read's. Lines read before
    // the failure are then dropped.
    ShowReadFailure(q);
    lines.clear();
    return false;
}

// Found when any line of the order still has its counter below Quantity.
ReadResult hasOpenOrderLines(const OrderCounter &c, const QString &order)
{
    return readBillRow(QStringLiteral("select Billnum from %1 where Billnum=? and %2 < Quantity")
                             .arg(c.lineTable, c.quantityColumn),
                         {order.trimmed()});
}

bool writeOrderLines(const OrderCounter &c, const QString &billnum, const QVector<TradeBillLine> &lines,
                     const QString &party, LastPriceWriter saveLastPrice)
{
    Transaction tx;
    // The statement is prepared once and executed for each line. The counter column takes
    // l.outQuantity and the sum column is written as 0.
    SqlStatement &insert = engineStatement(
        QStringLiteral("insert into %1 (Billnum, Rownum, goodsnum, Quantity, Price, Unitsum, Rebate, Rebatesum, Tax, "
                       "Taxsum, Rem, %2, %3, Custum1, Custum2) values (?,?,?,?,?,?,?,?,?,?,?,?,0,?,?)")
            .arg(c.lineTable, c.quantityColumn, c.sumColumn));
    for (int i = 0; i < lines.size(); ++i) {
        const TradeBillLine &l = lines[i];
        const QString goods = l.line.goodsnum.trimmed();
        // Rownum is renumbered 1, 2, … in vector order. The party's last price is saved per line,
        // and the first failure of either write returns false before the commit.
        if (!insert.exec({billnum, i + 1, goods, l.line.Quantity, l.line.Price, l.line.Unitsum, l.line.Rebate,
                          l.line.Rebatesum, l.line.Tax, l.line.Taxsum, l.rem, l.outQuantity, l.custum1, l.custum2})
            || !saveLastPrice(party, goods, l.line.Price, l.line.Rebate))
            return false;
    }
    return tx.commit();
}

bool CheckOrderChange(const OrderCounter &c, const SettlementTables &t, const QString &billnum,
                      const QString &executedText, const QString &writtenOffText, bool forDelete)
{
    const QString b = billnum.trimmed();
    const QString verb = forDelete ? QStringLiteral("删除") : QStringLiteral("修改");
    // The checks stop at the first refusal or failed read. First any delivered or received line,
    // then the linked settlement's write-off, then its refund lines.
    if (!noRowForbids(readBillRow(QStringLiteral("select Billnum from %1 where Billnum=? and %2>0")
                                      .arg(c.lineTable, c.quantityColumn),
                                  {b}),
                      executedText.arg(verb)))
        return false;
    QString settlement;
    const ReadResult linked = readLinkedSettlement(t, b, &settlement);
    // An order with no linked settlement passes; a failed read of the link refuses.
    if (linked != ReadResult::Found)
        return linked == ReadResult::NotFound;
    QString writeOff;
    const ReadResult used = readBillRow(
        QStringLiteral("select billnum from B_othhxlist where oldbillnum=? order by Autoid"), {settlement}, &writeOff);
    if (!noRowForbids(used, writtenOffText.arg(verb), QStringLiteral("核销单号：") + writeOff))
        return false;
    // A refund typed into a receipt or payment pays the advance back: the
    // order may no longer rewrite or drop it.
    QString refund;
    const ReadResult refunded = readBillRow(
        QStringLiteral("select Billnum from %1 where oldBillnum=? and oldtrue=0 order by Autoid").arg(t.lines),
        {settlement}, &refund);
    return noRowForbids(refunded, QStringLiteral("该单据已执行退款操作，无法%1！").arg(verb),
                        QStringLiteral("退款单号：") + refund);
}

bool RecalcBillBalances(const QString &partyKind, int side, const QString &oldParty, const QString &newParty,
                        const QString &oldAccount, const QString &newAccount)
{
    Transaction tx;
    auto recalc = [&](const QString &kind, const QString &code) {
        // Empty codes are skipped, so a bill without a party or account recalculates nothing for
        // it.
        return code.trimmed().isEmpty() || RecalcBalance(kind, code.trimmed(), side);
    };
    // The stored party and account are recalculated only when they differ from the new ones
    // (trimmed, case-insensitive), so an unchanged code is recomputed once, by the final step.
    if (oldParty.trimmed().compare(newParty.trimmed(), Qt::CaseInsensitive) != 0 && !recalc(partyKind, oldParty))
        return false;
    if (oldAccount.trimmed().compare(newAccount.trimmed(), Qt::CaseInsensitive) != 0
        && !recalc(QStringLiteral("bank"), oldAccount))
        return false;
    return recalc(partyKind, newParty) && recalc(QStringLiteral("bank"), newAccount) && tx.commit();
}

bool BillBalanceChange::begin(const QStringList &billnums)
{
    // Marks the change begun even if the read below fails; finishBillWrite then relies on this
    // object instead of a full recalculation.
    m_numbers = billnums;
    m_before = {};
    m_begun = true;
    return ReadLedgerShare(m_numbers, m_before);
}

bool BillBalanceChange::finish() const
{
    LedgerShare after;
    // Reads the same numbers' ledger share after the write, and applies only its difference from
    // the share read by begin.
    return ReadLedgerShare(m_numbers, after) && ApplyLedgerChange(m_before, after);
}
