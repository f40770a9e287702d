/*
 * Saves, checks and deletes sales returns and purchase returns with one set of functions, steered
 * by a ReturnKind record that names each kind's tables, columns, settlement tables, source-line
 * counter and message texts. A save runs CheckReturnSave first, which writes nothing, then
 * WriteReturnBill, which in one transaction writes the generated refund settlement, the header,
 * the money ledger rows and, through writeReturnLine, each line with its stock move, goods ledger
 * row and source-line count. An edit first removes the stored lines with undoReturnLines, which
 * restores stock and source counts. returnNotSettled is the settlement guard shared by the change
 * check, the edit and the delete.
 */
#include "tradebills/returnbills.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"
#include "tradebills/balances.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"
#include "tradebills/tradefigures.h"

// Each ReturnKind is built once by salesReturnKind or purchaseReturnKind, and every function below
// branches on its fields rather than on the bill type.
struct ReturnKind
{
    // Picks the sales-side behaviour: goods come back into stock at their cost, the refund is
    // written as a receipt, and CheckReturnChange also checks the stock.
    bool sales = true;
    // code is the bill prefix; header, lines and numberTable are the tables the header, line and
    // number writes go to; lineView is the view CheckBillStock reads.
    QString code, header, lines, lineView, numberTable;
    QString partyColumn, partyKind, amountColumn, settlementColumn, sourceHeader;
    // Function pointers rather than references, so the static tables they return are reached only
    // when a kind is used.
    const SettlementTables &(*settlement)();
    // Gives the counter that AddToOrderLine raises on a save and lowers on an undo, on the line
    // the return was taken from.
    const OrderCounter &(*source)();
    TradeMoneyRow returnRow, refundRow;
    QString settlementType, settlementLineType, settlementZy, refundZy, partyLabel;
    QString refundTooLarge, totalLabel, settledLineMessage;
    // The icon passed to ShowMsg when the refund is above the total: the sales kind uses 3, the
    // purchase kind 2.
    int refundTooLargeIcon = 3;
};

// Counts returns on sales-out lines of B_GoodsOutList in their Untread (quantity) and Unsums
// (amount) columns; the counter is built on first call and then shared.
const OrderCounter &salesReturnSourceCounter()
{
    static const OrderCounter c{QStringLiteral("B_GoodsOutList"), QStringLiteral("Untread"), QStringLiteral("Unsums")};
    return c;
}

// Same columns as the sales counter, but on purchase-in lines of B_Goodsinlist.
const OrderCounter &purchaseReturnSourceCounter()
{
    static const OrderCounter c{QStringLiteral("B_Goodsinlist"), QStringLiteral("Untread"), QStringLiteral("Unsums")};
    return c;
}

// The field order must follow ReturnKind's declaration exactly, because this is aggregate
// initialisation; one shifted string would land in the wrong field.
const ReturnKind &salesReturnKind()
{
    static const ReturnKind k{true,
                              QStringLiteral("XSTH"),
                              QStringLiteral("B_Goutback"),
                              QStringLiteral("B_Goutbacklist"),
                              QStringLiteral("Q_Goutbacklist"),
                              QStringLiteral("B_GOutback"),
                              QStringLiteral("khnum"),
                              QStringLiteral("kh"),
                              QStringLiteral("Getsum"),
                              QStringLiteral("BillGetnum"),
                              QStringLiteral("B_Goodsout"),
                              &receiptTables,
                              &salesReturnSourceCounter,
                              TradeMoneyRow::SalesReturn,
                              TradeMoneyRow::SalesReturnRefund,
                              QStringLiteral("销售收款"),
                              QStringLiteral("销售退款"),
                              QStringLiteral("销售退货单直接退款，单号："),
                              QStringLiteral("销售退回单直接退款.销售单号："),
                              QStringLiteral(",客户："),
                              QStringLiteral("退款金额不能大于商品总值！！"),
                              QStringLiteral(",商品总值："),
                              QStringLiteral("该单据已执行收款操作，无法删除！"),
                              3};
    return k;
}

// Uses the supplier column gys and the payment tables where the sales kind uses customer and
// receipt tables.
const ReturnKind &purchaseReturnKind()
{
    static const ReturnKind k{false,
                              QStringLiteral("CGTH"),
                              QStringLiteral("B_Ginback"),
                              QStringLiteral("B_GinbackList"),
                              QStringLiteral("Q_Ginbacklist"),
                              QStringLiteral("B_Ginback"),
                              QStringLiteral("gysnum"),
                              QStringLiteral("gys"),
                              QStringLiteral("Paysum"),
                              QStringLiteral("Billpaynum"),
                              QStringLiteral("B_Goodsin"),
                              &paymentTables,
                              &purchaseReturnSourceCounter,
                              TradeMoneyRow::PurchaseReturn,
                              TradeMoneyRow::PurchaseReturnRefund,
                              QStringLiteral("采购付款"),
                              QStringLiteral("采购退货"),
                              QStringLiteral("采购退货单直接退款，单号："),
                              QStringLiteral("采购退货单直接退款.采购单号："),
                              QStringLiteral(",供应商："),
                              QStringLiteral("退款金额不能大于退货商品总值！！"),
                              QStringLiteral(",退货商品总值："),
                              // The purchase return says 收款 for payment lines too.
                              QStringLiteral("该单据已执行收款操作，无法删除！"),
                              2};
    return k;
}

namespace {

// Reads the stored header with its party, money and Banknum columns and the warehouse column
// cknum; a new bill never calls it.
StoredBillHeader storedReturn(const ReturnKind &k, const QString &billnum)
{
    return readStoredBillHeader(k.header, billnum, k.partyColumn, k.amountColumn, QStringLiteral("Banknum"),
                                QStringLiteral("cknum"));
}

QString lineName(int n, const QString &goodsname) { return QStringLiteral("第%1行商品\"%2\"").arg(n).arg(goodsname); }

// The stored lines are undone: a sales return's goods leave the stock again
// at their stored cost, a purchase return's come back at their amount; the
// source lines' returned counts go down.
bool undoReturnLines(const ReturnKind &k, const QString &billnum)
{
    SqlQuery q;
    // The purchase line table has no CPrice or CUnitsum columns, so its Price and Unitsum are
    // aliased to those names and the loop below can read both kinds the same way.
    const QString cost = k.sales ? QStringLiteral("CPrice, CUnitsum") : QStringLiteral("Price as CPrice, Unitsum as CUnitsum");
    if (!q.open(QStringLiteral("select goodsnum, cknum, Quantity, %1, Unitsum, oldBillnum, oldbillrow from %2 "
                               "where Billnum=? order by Rownum")
                    .arg(cost, k.lines),
                {billnum}))
        return false;
    // Each stored line is reversed in Rownum order; the first failing stock or count update stops
    // the loop and leaves the delete undone.
    for (bool more = q.first(); more; more = q.next()) {
        const QString goods = q.text(QStringLiteral("goodsnum"));
        const double quantity = q.number(QStringLiteral("Quantity"));
        // Direction 0 takes a sales return's goods out again; direction 1 brings a purchase
        // return's goods back in.
        if (!UpdateStock(goods, q.text(QStringLiteral("cknum")), k.sales ? 0 : 1, quantity,
                         q.number(QStringLiteral("CPrice")), q.number(QStringLiteral("CUnitsum"))))
            return false;
        const QString source = q.text(QStringLiteral("oldBillnum")).trimmed();
        // Only lines with a source bill lower its counts; a line returning 5 items worth 50 passes
        // -5 and -50, which takes back what writeReturnLine added.
        if (!source.isEmpty()
            && !AddToOrderLine(k.source(), source, goods, q.integer(QStringLiteral("oldbillrow")), -quantity,
                               -q.number(QStringLiteral("Unitsum"))))
            return false;
    }
    // The line rows are deleted last because WriteReturnBill then inserts the edited lines under
    // the same Billnum.
    return ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(k.lines), {billnum});
}

// The cost a sales-returned line comes back at: its source line's, else
// the warehouse's average. recorded is 0 for a free line of a pair without stock.
struct ReturnCost
{
    // ok is false when the source line or stock read failed or the source line is gone; the line
    // write then fails.
    bool ok = false;
    // price is what the stock takes the goods back at; recorded is what the line and ledger record
    // as cost.
    double price = 0, recorded = 0;
};

// A line with a source bill takes that line's CPrice. Otherwise it takes the warehouse's average
// price, and a pair with no Stockpile row gives price and recorded both 0.
ReturnCost salesReturnCost(const QString &warehouse, const TradeBillLine &l)
{
    ReturnCost c;
    const QString goods = l.line.goodsnum.trimmed();
    if (!l.ordernum.trimmed().isEmpty()) {
        SqlStatement &source = engineStatement(
            QStringLiteral("select CPrice from B_GoodsOutList where Billnum=? and goodsnum=? and Rownum=?"));
        if (!source.exec({l.ordernum.trimmed(), goods, l.orderRow}) || !source.nextRow())
            return c; // a source line that is gone fails the save
        c.price = c.recorded = source.value(0).toDouble();
        // Only the first matching source row counts; the rest are read to the end before the
        // statement is left.
        while (source.nextRow()) {
        }
        c.ok = true;
        return c;
    }
    SqlStatement &stock = engineStatement(QStringLiteral("select Quantity, Price from Stockpile where Cknum=? and Goodsnum=?"));
    if (!stock.exec({warehouse, goods}))
        return c;
    if (stock.nextRow()) {
        c.price = stock.value(1).toDouble();
        // Example: a pair holding 0 items at price 12.5 gives price 12.5 for the stock but
        // recorded 0 for the line.
        c.recorded = stock.value(0).toDouble() > 0 ? c.price : 0;
        while (stock.nextRow()) {
        }
    }
    c.ok = true;
    return c;
}

// A sales-returned line comes back at its source line's cost, else at the
// pair's price; it records that price only while the pair holds goods.
std::optional<TradeLineMove> salesReturnMove(const TradeBillLine &l, const std::optional<StockRow> &pair)
{
    const double q = l.line.Quantity;
    if (!l.ordernum.trimmed().isEmpty()) {
        SqlStatement &source = engineStatement(
            QStringLiteral("select CPrice from B_GoodsOutList where Billnum=? and goodsnum=? and Rownum=?"));
        if (!source.exec({l.ordernum.trimmed(), l.line.goodsnum.trimmed(), l.orderRow}) || !source.nextRow())
            return std::nullopt; // the writer fails on a source line that is gone
        const double cost = source.value(0).toDouble();
        while (source.nextRow()) {
        }
        return TradeLineMove{1, q, q * cost, q * cost};
    }
    // No stock row counts as price 0, so such a line moves at zero cost.
    const double price = pair ? pair->price : 0;
    const double recorded = pair && pair->quantity > 0 ? price : 0;
    return TradeLineMove{1, q, q * price, q * recorded};
}

// A purchase-returned line leaves at its own amount.
std::optional<TradeLineMove> purchaseReturnMove(const TradeBillLine &l, const std::optional<StockRow> &)
{
    // The last amount is always 0: the stock side takes the line's Unitsum as the amount leaving.
    return TradeLineMove{0, l.line.Quantity, l.line.Unitsum, 0};
}

// Chooses the line table, the amount column and the move function that CheckTradeBillFigures uses
// to test the stock for this kind; both sides are static and built once.
const TradeStockSide &returnStockSide(const ReturnKind &k)
{
    static const TradeStockSide sales{QStringLiteral("B_Goutbacklist"), QStringLiteral("CUnitsum"), 0, &salesReturnMove};
    static const TradeStockSide purchase{QStringLiteral("B_GinbackList"), QStringLiteral("Unitsum"), 1,
                                         &purchaseReturnMove};
    return k.sales ? sales : purchase;
}

// Writes one line in its own Transaction inside the bill's. Every early false return leaves it
// uncommitted, and only the cost failure marks it failed explicitly. The steps are the line row,
// the stock move, the goods ledger row and then the source count.
bool writeReturnLine(const ReturnKind &k, const ReturnBill &bill, const QString &billnum, int rownum,
                     const TradeBillLine &l, const QString &settlement, const QString &indate)
{
    Transaction tx;
    const QString goods = l.line.goodsnum.trimmed();
    const QString source = l.ordernum.trimmed();
    const double q = l.line.Quantity;
    const double u = l.line.Unitsum;
    // Without a source the oldbillrow column is written as a null value rather than a row number.
    const QVariant sourceRow = source.isEmpty() ? QVariant() : QVariant(l.orderRow);
    GoodsLedgerRow r;
    if (k.sales) {
        // The cost is found before the insert because both CPrice and CUnitsum hold the recorded
        // cost, not the sale price.
        const ReturnCost cost = salesReturnCost(bill.cknum, l);
        if (!cost.ok) {
            tx.fail();
            return false;
        }
        if (!engineStatement(QStringLiteral("insert into B_Goutbacklist (Billnum, Rownum, goodsnum, cknum, Quantity, "
                                            "Price, Unitsum, Rebate, Rebatesum, Tax, Taxsum, Rem, oldBillnum, oldbillrow, "
                                            "Custum1, Custum2, CPrice, CUnitsum) values (?,?,?,?,?,?,?,?,?,0,0,?,?,?,?,?,?,?)"))
                 .exec({billnum, rownum, goods, bill.cknum, q, l.line.Price, u, l.line.Rebate, l.line.Rebatesum, l.rem,
                        source, sourceRow, l.custum1, l.custum2, cost.recorded, q * cost.recorded}))
            return false;
        // The stock takes the goods back at the cost even when none is recorded.
        if (!UpdateStock(goods, bill.cknum, 1, q, cost.price, q * cost.price))
            return false;
        // The sale price is taken as u/q without rounding; CheckReturnSave refuses lines whose
        // quantity is not above 0.
        fillTradeMovement(r, k.code, q, u / q, u, cost.recorded, q * cost.recorded);
        r.khnum = bill.party;
    } else {
        if (!engineStatement(QStringLiteral("insert into B_GinbackList (Billnum, Rownum, goodsnum, cknum, Quantity, "
                                            "Price, Unitsum, Rebate, Rebatesum, Tax, Taxsum, Rem, oldBillnum, oldbillrow, "
                                            "Custum1, Custum2) values (?,?,?,?,?,?,?,?,?,0,0,?,?,?,?,?)"))
                 .exec({billnum, rownum, goods, bill.cknum, q, l.line.Price, u, l.line.Rebate, l.line.Rebatesum, l.rem,
                        source, sourceRow, l.custum1, l.custum2}))
            return false;
        // The goods leave at the line's own amount and move the average.
        if (!UpdateStock(goods, bill.cknum, 0, q, l.line.Price, u))
            return false;
        // Rounded to six decimals, so 10 over 3 items records 3.333333 as both the price and the
        // cost price.
        const double price = RoundDecimals(6, u / q);
        fillTradeMovement(r, k.code, q, price, u, price, u);
        r.gysnum = bill.party;
    }
    r.Billdate = bill.billdate;
    r.Billnum = billnum;
    r.Rownum = rownum;
    r.Goodsnum = goods;
    r.Cknum = bill.cknum;
    r.zy = l.rem;
    r.OldBillnum = source;
    // Lines without a source record row 0 instead of the stored orderRow.
    r.OldRownum = source.isEmpty() ? 0 : l.orderRow;
    // Ties the goods ledger row to the generated refund settlement number, which is empty when no
    // settlement exists.
    r.zjBillnum = settlement;
    r.Indate = indate;
    r.pjnum = bill.pjnum;
    r.ygnum = bill.ygnum;
    r.bmnum = bill.bmnum;
    r.czy = loginContext().CurrentUser;
    if (!WriteGoodsLedgerRow(r))
        return false;
    // Adds the returned quantity and amount to the source line after the ledger row is written; a
    // failure here leaves the line transaction uncommitted.
    if (!source.isEmpty() && !AddToOrderLine(k.source(), source, goods, l.orderRow, q, u))
        return false;
    return tx.commit();
}

// The reads of CheckReturnChange that a receipt or payment of the user's,
// or a write-off, forbid the change by; the stock question is the window's.
bool returnNotSettled(const ReturnKind &k, const QString &billnum)
{
    const QString b = billnum.trimmed();
    // A settlement line of the user's that points at this bill with oldtrue=0, or a write-off line
    // that points at it, refuses the change with its own message; the write-off check runs only
    // when the first finds no row.
    return noRowForbids(readBillRow(QStringLiteral("select Billnum from %1 where oldBillnum=? and oldtrue=0")
                                        .arg(k.settlement().lines),
                                    {b}),
                        k.settledLineMessage)
           && noRowForbids(readBillRow(QStringLiteral("select billnum from B_othhxlist where oldbillnum=?"), {b}),
                           QStringLiteral("该单据已执行核销操作，无法删除！"));
}

} // namespace

// Checks in this order: the line figures, the refund against the total, each line's quantity,
// goods and source, and then the account and stock side for the kind. The first failure shows its
// message and returns Refused, except a too-large refund, which returns RefusedAtReceived.
SaveCheck CheckReturnSave(const ReturnKind &k, const ReturnBill &bill)
{
    if (!CheckTradeLineFigures(bill.lines, TradeBillMoney{bill.refund, QStringLiteral("退款金额")}, LineTax::None))
        return SaveCheck::Refused;
    const double total = totalAmount(bill.lines);
    // Example: lines totalling 80 with a refund of 100 are refused, and the message shows both
    // figures.
    if (amountAbove(bill.refund, total)) {
        ShowMsg(k.refundTooLargeIcon, 1, k.refundTooLarge,
                QStringLiteral("退款金额：") + bill.refundText + k.totalLabel + stockFigureText(total));
        return SaveCheck::RefusedAtReceived;
    }
    const bool isNew = bill.billnum.isEmpty();
    // A new bill uses an empty header, so stored.found is false and the same-account and
    // same-warehouse tests below fail.
    const StoredBillHeader stored = isNew ? StoredBillHeader{} : storedReturn(k, bill.billnum);
    if (stored.read == ReadResult::Failed)
        return SaveCheck::Refused;
    for (int i = 0; i < bill.lines.size(); ++i) {
        const TradeBillLine &l = bill.lines[i];
        auto quantityRefused = [&] {
            if (l.line.Quantity > 0)
                return false;
            if (k.sales)
                ShowMsg(3, 1, QStringLiteral("无法保存单据,第%1行商品\"%2\"").arg(i + 1).arg(l.line.goodsname),
                        QStringLiteral("数量必须大于 0 ！！"));
            else
                ShowMsg(3, 1, QStringLiteral("无法保存单据第%1行商品\"%2\"").arg(i + 1).arg(l.line.goodsname),
                        QStringLiteral("数量必须大于0!"));
            return true;
        };
        auto nameRefused = [&] {
            if (!l.line.goodsnum.trimmed().isEmpty() && !l.line.goodsname.trimmed().isEmpty())
                return false;
            ShowMsg(3, 1, QStringLiteral("无法保存单据"), QStringLiteral("第%1行商品明细无编码或名称！！").arg(i + 1));
            return true;
        };
        // The sales return checks the quantity first, the purchase return the goods.
        if (k.sales ? (quantityRefused() || nameRefused()) : (nameRefused() || quantityRefused()))
            return SaveCheck::Refused;
        const QString source = l.ordernum.trimmed();
        if (source.isEmpty())
            continue;
        SqlQuery q;
        const ReadResult read =
            readCheckRow(q, QStringLiteral("select Billdate, cknum from %1 where Billnum=?").arg(k.sourceHeader), {source});
        if (read == ReadResult::Failed)
            return SaveCheck::Refused;
        // A source bill that no longer exists is not checked here; the line is passed over.
        if (read == ReadResult::NotFound)
            continue;
        // Dates are compared as text against the first ten characters of the source bill's date,
        // so both must be written in the same form.
        if (bill.billdate < q.text(QStringLiteral("Billdate")).left(10)) {
            ShowInfo(lineName(i + 1, l.line.goodsname) + QStringLiteral(" 单据日期早于该商品调用单据日期！"));
            return SaveCheck::Refused;
        }
        // The warehouse must match the source bill's, ignoring case and surrounding spaces.
        if (q.text(QStringLiteral("cknum")).trimmed().compare(bill.cknum.trimmed(), Qt::CaseInsensitive) != 0) {
            ShowInfo(lineName(i + 1, l.line.goodsname) + QStringLiteral(" 仓库与该商品调用单据仓库不同！"));
            return SaveCheck::Refused;
        }
    }
    // Counts as the same account only when the stored header exists, has a bank account and that
    // account matches the new one ignoring case.
    const bool sameAccount = stored.found && !stored.banknum.isEmpty()
                             && stored.banknum.compare(bill.banknum, Qt::CaseInsensitive) == 0;
    if (k.sales) {
        // The refund leaves the account; an edit on the same account gives the stored one back first.
        if (bill.refund != 0 && !bill.banknum.isEmpty()
            && !(sameAccount ? CheckAccountBalance(1, bill.banknum, bill.refund, stored.amount)
                             : CheckAccountBalance(0, bill.banknum, bill.refund, 0)))
            return SaveCheck::Refused;
        // A negative refund that came in leaves again when the edit drops it or moves it.
        if (stored.found && stored.amount < 0 && !stored.banknum.isEmpty() && (bill.refund == 0 || !sameAccount)
            && !CheckAccountBalance(0, stored.banknum, -stored.amount, 0))
            return SaveCheck::Refused;
        return SaveCheck::Ok;
    }
    // The goods leave the warehouse: an edit in the same warehouse puts the stored lines back first.
    QVector<StockCheckLine> lines, storedLines;
    for (int i = 0; i < bill.lines.size(); ++i)
        lines.append({i + 1, bill.lines[i].line.goodsnum.trimmed(), bill.cknum, bill.lines[i].line.Quantity});
    // Only an edit in the same warehouse reads the stored lines, so CheckBillLinesStock in mode 1
    // can count their quantities as back in stock.
    const bool sameWarehouse = stored.found && stored.cknum.compare(bill.cknum, Qt::CaseInsensitive) == 0;
    if (sameWarehouse) {
        SqlQuery q;
        if (!OpenSQL(q, QStringLiteral("select Rownum, goodsnum, cknum, Quantity from B_GinbackList where Billnum=?"),
                     {bill.billnum}))
            return SaveCheck::Refused;
        for (bool more = q.first(); more; more = q.next())
            storedLines.append({q.integer(QStringLiteral("Rownum")), q.text(QStringLiteral("goodsnum")).trimmed(),
                                q.text(QStringLiteral("cknum")).trimmed(), q.number(QStringLiteral("Quantity"))});
    }
    if (!CheckBillLinesStock(sameWarehouse ? 1 : 0, lines, storedLines))
        return SaveCheck::Refused;
    // On an edit, the account that received the stored refund is checked against the new account
    // and refund.
    if (!isNew && !receiptAccountAllows(stored, bill.banknum, bill.refund))
        return SaveCheck::Refused;
    // A negative refund pays money out.
    return amountLeavesAccount(-bill.refund, bill.banknum, isNew ? nullptr : &stored) ? SaveCheck::Ok
                                                                                    : SaveCheck::Refused;
}

// Runs in one transaction; any false return before commit leaves it uncommitted. An edit repeats
// the settlement guard before anything is written. The old lines and ledger rows are removed only
// after the header is rewritten and the balance change has begun.
BillWriteResult WriteReturnBill(const ReturnKind &k, ReturnBill &bill, const QString &caption,
                                const QString &logAction, QString &settlementNumber)
{
    Transaction tx;
    BillWrite w;
    const BillWriteResult begun =
        beginBillWrite(k.code, k.numberTable, k.header, k.partyColumn, k.amountColumn, QStringLiteral("Banknum"),
                       QStringLiteral("cknum"), bill.billnum, w);
    if (!begun)
        return begun;
    if (!w.isNew && !returnNotSettled(k, w.billnum))
        return guardRefusal(tx);
    // Nothing is written yet: a refusal leaves the transaction to roll back.
    if (const BillWriteResult held =
            CheckTradeBillFigures(bill.lines, TradeBillMoney{bill.refund, QStringLiteral("退款金额")},
                                  &returnStockSide(k), bill.cknum, w.isNew ? QString() : w.billnum, LineTax::None);
        !held)
        return held;
    const bool isNew = w.isNew;
    const QString &now = w.now, &indate = w.indate, &billnum = w.billnum;
    const double total = totalAmount(bill.lines);
    const bool refunded = bill.refund != 0;

    GeneratedSettlement s;
    s.sourceBill = billnum;
    s.sourceType = k.settlementLineType;
    s.type = k.settlementType;
    s.billdate = bill.billdate;
    s.party = bill.party;
    s.account = bill.banknum;
    s.handler = bill.ygnum;
    s.department = bill.bmnum;
    s.zy = k.settlementZy + billnum;
    // The refund is written as a negative settlement amount: a refund of 30 gives -30.
    s.amount = -bill.refund;
    // The settlement counts as settled when the refund equals the goods total, for example 80
    // against 80.
    s.settled = amountsEqual(total, bill.refund);
    s.withLine = true;
    // The source total is also negated, matching the negative amount.
    s.sourceTotal = -total;
    QString settlement, previous;
    // settlement receives the settlement's number; previous receives the number it replaces. The
    // header and the balance change both use them below.
    if (!WriteGeneratedSettlement(k.settlement(), s, now, settlement, previous))
        return false;

    // Without a refund the header stores 0 and an empty account, whatever the window held.
    const QVariantList header = {bill.billdate,
                                 bill.party,
                                 bill.cknum,
                                 bill.ygnum,
                                 bill.bmnum,
                                 bill.pjnum,
                                 bill.lxmode,
                                 bill.zy,
                                 refunded ? bill.refund : 0.0,
                                 refunded ? bill.banknum : QString(),
                                 settlement,
                                 totalQuantity(bill.lines),
                                 total,
                                 bill.shr,
                                 loginContext().CurrentUser};
    const QString columns = QStringLiteral("Billdate, %1, cknum, ygnum, bmnum, pjnum, lxmode, zy, %2, Banknum, %3, "
                                           "Quansum, Totsum, shr, czy")
                                .arg(k.partyColumn, k.amountColumn, k.settlementColumn);
    // The balance change begins with the bill, the previous settlement and the new one, before any
    // ledger row is removed or written, and finishBillWrite completes it.
    if (!writeBillHeader(k.header, w, columns, header) || !w.balances.begin({billnum, previous, settlement}))
        return false;
    if (!isNew) {
        // The stored lines are undone before new ones are written, so stock and source counts are
        // not counted twice. The money rows of the previous settlement and of the bill are
        // deleted, so they can be written afresh.
        if (!undoReturnLines(k, billnum) || !DeleteGoodsLedgerRows(billnum)
            || (!previous.isEmpty() && !DeleteMoneyLedgerRows(previous)) || !DeleteMoneyLedgerRows(billnum))
            return false;
    }
    // Only one of the customer and supplier columns of the money rows is filled, according to the
    // kind.
    const QString kh = k.sales ? bill.party : QString();
    const QString gys = k.sales ? QString() : bill.party;
    MoneyLedgerRow back = billMoneyRow(bill.billdate, billnum, kh, gys, indate, bill.zy, bill.pjnum, bill.ygnum, bill.bmnum);
    // The money row for the goods carries the whole line total under the bill number.
    fillTradeMoney(back, k.returnRow, total);
    if (!WriteMoneyLedgerRow(back))
        return false;
    // The refund row goes under the settlement number and carries the bank account, so it can be
    // deleted with that settlement.
    if (refunded) {
        MoneyLedgerRow r = billMoneyRow(bill.billdate, settlement, kh, gys, indate, k.refundZy + billnum, bill.pjnum,
                                        bill.ygnum, bill.bmnum);
        r.banknum = bill.banknum;
        fillTradeMoney(r, k.refundRow, bill.refund);
        if (!WriteMoneyLedgerRow(r))
            return false;
    }
    for (int i = 0; i < bill.lines.size(); ++i) {
        // Lines are numbered from 1 in the order the window holds them.
        if (!writeReturnLine(k, bill, billnum, i + 1, bill.lines[i], settlement, indate))
            return false;
    }
    if (!finishBillWrite(w, k.partyKind, 0, bill.party, bill.banknum, caption, logAction,
                         QStringLiteral("单号：") + billnum + k.partyLabel + bill.partyName)
        || !tx.commit())
        return false;
    // The bill number and settlement number reach the caller only after the commit succeeds.
    bill.billnum = billnum;
    settlementNumber = settlement;
    return true;
}

bool CheckReturnChange(const ReturnKind &k, const QString &billnum)
{
    const QString b = billnum.trimmed();
    // Editing or deleting takes a sales return's goods back out first.
    return returnNotSettled(k, b) && (!k.sales || CheckBillStock(k.lineView, b));
}

bool CheckReturnDelete(const ReturnKind &k, const QString &billnum)
{
    // The stored amount and account decide which money must be able to leave again on delete.
    const StoredBillHeader stored = storedReturn(k, billnum.trimmed());
    if (stored.read == ReadResult::Failed)
        return false;
    // A purchase return's refund came into the account; a sales return's
    // negative refund did.
    return amountLeavesAccount(k.sales ? -stored.amount : stored.amount, stored.banknum, nullptr);
}

// Removes a return in one transaction. A missing header fails, a closed month or a settled bill is
// refused, and otherwise lines, header, settlement, ledgers and balances go, followed by the log
// row.
BillWriteResult DeleteReturnBill(const ReturnKind &k, const QString &billnum, const QString &caption)
{
    Transaction tx;
    const StoredBillHeader stored = storedReturn(k, billnum);
    if (!stored.found) {
        tx.fail();
        return false;
    }
    // A header in a closed month shows the refusal and returns refused without marking the
    // transaction failed.
    if (stored.closed) {
        showClosedMonthRefusal(true);
        return BillWriteResult::refused();
    }
    if (!returnNotSettled(k, billnum))
        return guardRefusal(tx);
    QString settlement;
    BillBalanceChange balances;
    QString detail = QStringLiteral("单号：") + billnum;
    // Only the purchase return adds the supplier's name to the log detail; an unread name leaves
    // just the label.
    if (!k.sales) {
        SqlQuery q;
        if (q.open(QStringLiteral("select gysname from T_gys where gysnum=?"), {stored.party}) && !q.isEmpty())
            detail += k.partyLabel + q.text(QStringLiteral("gysname"));
        else
            detail += k.partyLabel;
    }
    // The steps run in order and the first failure stops them. DeleteGeneratedSettlement yields
    // the settlement number, which the balance change and the settlement's money-row delete both
    // need. The balance change begins after the header and settlement are gone and finishes after
    // the ledger rows are deleted.
    if (!undoReturnLines(k, billnum) || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(k.header), {billnum})
        || !DeleteGeneratedSettlement(k.settlement(), billnum, settlement) || !balances.begin({billnum, settlement})
        || (!settlement.isEmpty() && !DeleteMoneyLedgerRows(settlement)) || !DeleteMoneyLedgerRows(billnum)
        || !DeleteGoodsLedgerRows(billnum) || !balances.finish()
        || !WriteLog(caption, QStringLiteral("删除"), detail))
        return false;
    return tx.commit();
}
