/*
 * Supplies the purchase-in and purchase-order bill kinds: their save checks, writes, change checks
 * and deletions, and the creation of a purchase-in bill from an order. Two static side descriptors
 * pass the tables, columns, settlement texts and callbacks to the shared WriteGoodsBill,
 * WriteOrderBill, DeleteGoodsBill and DeleteOrderBill. Among those callbacks are
 * writePurchaseInLine, undoPurchaseInLines and the change guards. A purchase-in line adds stock,
 * writes a goods ledger row, saves the last in price and adds its quantity and amount to the order
 * line it came from; undoing reverses the stock and order counts before deleting the lines. The
 * check functions show their own messages and return a verdict for the caller to act on before
 * writing.
 */
#include "tradebills/purchasebills.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "tradebills/balances.h"
#include "tradebills/billframe.h"
#include "tradebills/goodsbillwrite.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"

#include <QStringList>

namespace {

const QString PurchaseInCode = QStringLiteral("CGRK");
const QString PurchaseOrderCode = QStringLiteral("CGDD");
const QString PurchaseInTable = QStringLiteral("B_Goodsin");
const QString PurchaseOrderTable = QStringLiteral("B_Ginorder");

// Reads a saved bill's stored supplier, its Paysum amount and its Banknum. The save and reversal
// checks compare these with the bill being saved.
StoredBillHeader storedPurchaseHeader(const QString &table, const QString &billnum)
{
    return readStoredBillHeader(table, billnum, QStringLiteral("gysnum"), QStringLiteral("Paysum"), QStringLiteral("Banknum"),
                                QString());
}

// Returns an empty name when the read fails or no supplier matches. It is used only in the
// deletion log text.
QString supplierName(const QString &gysnum)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select gysname from T_gys where gysnum=?"), {gysnum}) || q.isEmpty())
        return {};
    return q.text(QStringLiteral("gysname"));
}

// The stored lines of a purchase-in bill leave stock again at their stored
// amounts and come out of the order lines they received.
bool undoPurchaseInLines(const QString &billnum)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select goodsnum, cknum, Quantity, Price, Unitsum, Ordernum, OrderRow "
                               "from B_Goodsinlist where Billnum=? order by Rownum"),
                {billnum}))
        return false;
    for (bool more = q.first(); more; more = q.next()) {
        const QString goods = q.text(QStringLiteral("goodsnum"));
        const double quantity = q.number(QStringLiteral("Quantity"));
        const double amount = q.number(QStringLiteral("Unitsum"));
        if (!UpdateStock(goods, q.text(QStringLiteral("cknum")), 0, quantity, q.number(QStringLiteral("Price")),
                         amount))
            return false;
        const QString order = q.text(QStringLiteral("Ordernum")).trimmed();
        // The negated figures take back exactly what writePurchaseInLine added. A line of 5 units
        // for 50 removes 5 and 50 from its order row.
        if (!order.isEmpty()
            && !AddToOrderLine(purchaseOrderCounter(), order, goods, q.integer(QStringLiteral("OrderRow")), -quantity,
                               -amount))
            return false;
    }
    // The lines are deleted only after every stock and order reversal has succeeded.
    return ExecuteSQL(QStringLiteral("delete from B_Goodsinlist where Billnum=?"), {billnum});
}

// The steps run in a fixed order: insert the line, add stock, write the ledger row, save the last
// price, then update the order. The first failure returns false and the later steps do not run.
bool writePurchaseInLine(const GoodsBill &bill, const QString &billnum, int rownum, const TradeBillLine &l,
                         const QString &payment, const QString &indate)
{
    const QString goods = l.line.goodsnum.trimmed();
    const QString order = l.ordernum.trimmed();
    const double q = l.line.Quantity;
    const double amount = l.line.Unitsum;
    SqlStatement &insert = engineStatement(
        QStringLiteral("insert into B_Goodsinlist (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, Rebate, "
                       "Rebatesum, Tax, Taxsum, Rem, Ordernum, OrderRow, Untread, Unsums, Custum1, Custum2) "
                       "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?)"));
    // A line without an order stores a null OrderRow and a ledger OldRownum of 0, whatever its
    // orderRow field holds.
    const QVariant orderRow = order.isEmpty() ? QVariant() : QVariant(l.orderRow);
    if (!insert.exec({billnum, rownum, goods, bill.cknum, q, l.line.Price, amount, l.line.Rebate, l.line.Rebatesum,
                      l.line.Tax, l.line.Taxsum, l.rem, order, orderRow, l.untread, l.custum1, l.custum2}))
        return false;
    // The discounted, taxed line amount is what the goods cost.
    if (!UpdateStock(goods, bill.cknum, 1, q, l.line.Price, amount))
        return false;
    // The unit cost in the ledger is the line amount divided by the quantity, to six decimals: 3
    // units for 100.00 give 33.333333. checkLines refuses quantities of 0 or less before saving,
    // which keeps q non-zero here.
    const double price = RoundDecimals(6, amount / q);
    GoodsLedgerRow r = goodsLedgerRow(bill.billdate, billnum, rownum, goods, bill.cknum);
        fillTradeMovement(r, PurchaseInCode, q, price, amount, price, amount);
    r.gysnum = bill.party;
    r.zy = l.rem;
    r.OldBillnum = order;
    r.OldRownum = order.isEmpty() ? 0 : l.orderRow;
    r.zjBillnum = payment;
    r.Indate = indate;
    r.pjnum = bill.pjnum;
    r.ygnum = bill.ygnum;
    r.bmnum = bill.bmnum;
    r.czy = loginContext().CurrentUser;
    if (!WriteGoodsLedgerRow(r) || !SaveLastInPrice(bill.party, goods, l.line.Price, l.line.Rebate))
        return false;
    // Only lines linked to an order add their quantity and amount to the order line. Other lines
    // succeed at this step without it.
    return order.isEmpty() || AddToOrderLine(purchaseOrderCounter(), order, goods, l.orderRow, q, amount);
}

// A purchase-in line brings its discounted, taxed amount into stock.
std::optional<TradeLineMove> purchaseInMove(const TradeBillLine &l, const std::optional<StockRow> &)
{
    return TradeLineMove{1, l.line.Quantity, l.line.Unitsum, 0};
}

// The line checks of both bills; the quantity text differs between them.
bool checkLines(const QVector<TradeBillLine> &lines, const QString &quantityText)
{
    for (int i = 0; i < lines.size(); ++i) {
        const TradeLine &l = lines[i].line;
        if (l.Quantity <= 0) {
            ShowMsg(3, 1, QStringLiteral("无法保存单据"),
                    QStringLiteral("第%1行商品\"%2\"").arg(i + 1).arg(l.goodsname) + quantityText);
            return false;
        }
        if (l.goodsnum.trimmed().isEmpty() || l.goodsname.trimmed().isEmpty()) {
            ShowMsg(3, 1, QStringLiteral("无法保存单据"), QStringLiteral("第%1行商品明细无编码或名称！！").arg(i + 1));
            return false;
        }
    }
    return true;
}

// The reads of CheckPurchaseInChange that a payment, a write-off or a later
// bill forbid the change by; the stock question is the window's alone.
bool purchaseInNotTaken(const QString &billnum)
{
    const QString b = billnum.trimmed();
    if (!noRowForbids(readBillRow(QStringLiteral("select Billnum from B_Paylist where oldBillnum=? and oldtrue=0"), {b}),
                      QStringLiteral("该单据已执行付款操作，无法删除！")))
        return false;
    QString writeOff;
    const ReadResult used =
        readBillRow(QStringLiteral("select billnum from B_othhxlist where oldbillnum=? order by Autoid"), {b}, &writeOff);
    return noRowForbids(used, QStringLiteral("该单据已执行核销操作，无法删除！"), QStringLiteral("核销单号：") + writeOff)
           && noRowForbids(readBillRow(QStringLiteral("select Billnum from V_GoodsAllList where OldBillnum=?"), {b}),
                           QStringLiteral("该单据被其他单据调用，无法删除！"));
}

// Text that is empty or does not parse as a number gives 100.
double rebateValue(const QString &text)
{
    bool ok = false;
    const double r = text.trimmed().toDouble(&ok);
    return ok ? r : 100;
}

const GoodsBillSide &purchaseInSide()
{
    // Built once on first use. The stock entry ties the line table and its Unitsum column to
    // purchaseInMove.
    static const GoodsBillSide side = [] {
        GoodsBillSide d;
        d.code = PurchaseInCode;
        d.headerTable = PurchaseInTable;
        d.partyColumn = QStringLiteral("gysnum");
        d.amountColumn = QStringLiteral("Paysum");
        d.settlementColumn = QStringLiteral("Billpaynum");
        d.partyKind = QStringLiteral("gys");
        d.customer = false;
        d.settlementTables = &paymentTables;
        d.settlementType = QStringLiteral("采购付款");
        d.settlementZy = QStringLiteral("采购入库单直接付款，单号：");
        d.settlementRowZy = QStringLiteral("采购单直接付款.采购单号：");
        d.billRow = TradeMoneyRow::Purchase;
        d.settlementRow = TradeMoneyRow::PurchasePayment;
        d.logPartyLabel = QStringLiteral(",供应商：");
        d.paidCaption = QStringLiteral("付款金额");
        d.stock = TradeStockSide{QStringLiteral("B_Goodsinlist"), QStringLiteral("Unitsum"), 0, &purchaseInMove};
        d.changeGuard = &purchaseInNotTaken;
        d.undoLines = &undoPurchaseInLines;
        d.writeLine = &writePurchaseInLine;
        return d;
    }();
    return side;
}

const OrderBillSide &purchaseOrderSide()
{
    // Built once on first use. Both the number and the header come from B_Ginorder, and the lines
    // come from B_Ginorderlist.
    static const OrderBillSide side = [] {
        OrderBillSide d;
        d.code = PurchaseOrderCode;
        d.numberTable = PurchaseOrderTable;
        d.headerTable = PurchaseOrderTable;
        d.lineTable = QStringLiteral("B_Ginorderlist");
        d.partyColumn = QStringLiteral("gysnum");
        d.amountColumn = QStringLiteral("Paysum");
        d.settlementColumn = QStringLiteral("Billpaynum");
        d.dueDateColumn = QStringLiteral("dhdate");
        d.dueAddressColumn = QStringLiteral("dhadd");
        d.partyKind = QStringLiteral("gys");
        d.customer = false;
        d.settlementTables = &paymentTables;
        d.counter = &purchaseOrderCounter;
        d.saveLastPrice = &SaveLastInPrice;
        d.advanceType = MoneyTypes::Prepayment;
        d.settlementZy = QStringLiteral("采购订单直接预付款，单号：");
        d.settlementRowZy = QStringLiteral("采购订单直接预付款.采购订单号：");
        d.settlementRow = TradeMoneyRow::PurchaseOrderAdvance;
        d.logPartyLabel = QStringLiteral(",供应商：");
        d.advanceCaption = QStringLiteral("预付订金");
        d.changeGuard = &CheckPurchaseOrderChange;
        return d;
    }();
    return side;
}

} // namespace

const BillKind &purchaseOrderKind()
{
    static const BillKind k = [] {
        BillKind b;
        b.caption = QStringLiteral("采购订单");
        b.code = PurchaseOrderCode;
        b.headerTable = PurchaseOrderTable;
        b.headerView = QStringLiteral("Q_Ginorder");
        b.lineView = QStringLiteral("Q_Ginorderlist");
        b.navigationSql = QStringLiteral("select Billnum from B_Ginorder order by Billnum");
        b.goodsLines = true;
        b.lookupPartyPanels = 0;
        return b;
    }();
    return k;
}

const BillKind &purchaseInKind()
{
    static const BillKind k = [] {
        BillKind b;
        b.caption = QStringLiteral("采购入库单");
        b.code = PurchaseInCode;
        b.headerTable = PurchaseInTable;
        b.headerView = QStringLiteral("Q_Goodsin");
        b.lineView = QStringLiteral("Q_Goodsinlist");
        b.navigationSql = QStringLiteral("select Billnum from B_Goodsin order by Billnum");
        b.goodsLines = true;
        b.lookupPartyPanels = 0;
        b.lookupWarehouse = true;
        return b;
    }();
    return k;
}

// ---------------------------------------------------------------- purchase-in

PurchaseSaveCheck CheckPurchaseInSave(const PurchaseInBill &bill)
{
    // The line figures and the paid and discount amounts are checked first, and a refusal there
    // ends the check.
    if (!CheckTradeLineFigures(bill.lines, TradeBillMoney{bill.paid, QStringLiteral("付款金额"), bill.discount, true}))
        return PurchaseSaveCheck::Refused;
    const double total = totalAmount(bill.lines);
    // Lines totalling 1000 with 900 paid and a discount of 150 give 1050 against 1000, which is
    // refused. RefusedAtPaid lets the caller tell this case apart from other refusals.
    if (amountAbove(bill.paid + bill.discount, total)) {
        ShowMsg(3, 1, QStringLiteral("付款金额与优惠金额的合计数，不能大于商品总值！！"),
                QStringLiteral("付款金额：") + bill.paidText + QStringLiteral(",优惠金额：") + bill.discountText
                    + QStringLiteral(",商品总值：") + stockFigureText(total));
        return PurchaseSaveCheck::RefusedAtPaid;
    }
    if (!checkLines(bill.lines, QStringLiteral("数量等于0 ！！")))
        return PurchaseSaveCheck::Refused;
    // The credit check runs only when the "khce" setting is on. A failed read refuses the save,
    // and a supplier with no row skips the check.
    if (SettingFlag(QStringLiteral("khce"))) {
        SqlQuery q;
        const ReadResult read =
            readCheckRow(q, QStringLiteral("select gysnum, xyed, yfsum, yufsum from T_gys where gysnum=?"), {bill.gysnum});
        if (read == ReadResult::Failed)
            return PurchaseSaveCheck::Refused;
        if (read == ReadResult::Found) {
            // A limit of 0 or less turns the warning off. Otherwise a debt at or above the limit
            // asks first: a limit of 5000 with 5000 owed asks.
            const double limit = q.number(QStringLiteral("xyed"));
            const double owed = q.number(QStringLiteral("yfsum"));
            // The wording names the customer, as the bill always has.
            if (limit > 0 && owed >= limit
                && !AskOkCancel(QStringLiteral("信誉额度提示"),
                                QStringLiteral("供应商应付款余额：%1 已超过客户的信誉额度:%2 ，是否继续保存？")
                                    .arg(stockFigureText(owed), stockFigureText(limit))))
                return PurchaseSaveCheck::Refused;
        }
    }
    // A new bill, with no number yet, only checks that the account can give up the paid amount. A
    // saved bill is checked against its stored header instead.
    if (bill.billnum.isEmpty())
        return amountLeavesAccount(bill.paid, bill.banknum, nullptr) ? PurchaseSaveCheck::Ok
                                                                      : PurchaseSaveCheck::Refused;
    const StoredBillHeader stored = storedPurchaseHeader(PurchaseInTable, bill.billnum);
    return paymentAccountAllows(stored, bill.banknum, bill.paid) ? PurchaseSaveCheck::Ok : PurchaseSaveCheck::Refused;
}

BillWriteResult WritePurchaseInBill(PurchaseInBill &bill, const QString &caption, const QString &logAction,
                                    QString &paymentNumber)
{
    GoodsBill g = goodsBillOf(bill, bill.gysnum, bill.gysname, bill.paid);
    // The bill rebate text becomes a number, or 100 when it does not parse.
    g.billRebate = rebateValue(bill.billRebate);
    const BillWriteResult r = WriteGoodsBill(purchaseInSide(), g, caption, logAction, paymentNumber);
    // The number set by the write is copied back only on success, which is how a new bill learns
    // its number.
    if (r)
        bill.billnum = g.billnum;
    return r;
}

// The stock check runs only if no payment, write-off or later bill has taken the bill.
bool CheckPurchaseInChange(const QString &billnum)
{
    // Changing or removing the bill first takes its goods out again.
    return purchaseInNotTaken(billnum) && CheckBillStock(QStringLiteral("Q_GoodsInlist"), billnum.trimmed());
}

BillWriteResult DeletePurchaseInBill(const QString &billnum, const QString &caption)
{
    // The log text is built from the stored supplier code: "单号：", the number, then ",供应商：" and the
    // supplier's name, which is empty when the name cannot be read.
    return DeleteGoodsBill(purchaseInSide(), billnum, caption, [](const QString &number, const StoredBillHeader &stored) {
        return QStringLiteral("单号：") + number + QStringLiteral(",供应商：") + supplierName(stored.party);
    });
}

// -------------------------------------------------------------- purchase order

bool CheckPurchaseOrderSave(const PurchaseOrderBill &bill)
{
    // An order has no discount. It runs the same line checks as a purchase-in bill, with wording
    // that asks for a quantity above 0.
    if (!CheckTradeLineFigures(bill.lines, TradeBillMoney{bill.advance, QStringLiteral("预付订金")}))
        return false;
    if (!checkLines(bill.lines, QStringLiteral("数量必须大于 0 ！！")))
        return false;
    if (bill.billnum.isEmpty())
        return amountLeavesAccount(bill.advance, bill.banknum, nullptr);
    return paymentAccountAllows(storedPurchaseHeader(PurchaseOrderTable, bill.billnum), bill.banknum, bill.advance);
}

BillWriteResult WritePurchaseOrderBill(PurchaseOrderBill &bill, const QString &caption, const QString &logAction,
                                       QString &paymentNumber)
{
    OrderBill o = orderBillOf(bill, bill.gysnum, bill.gysname, bill.dhdate, bill.dhadd);
    const BillWriteResult r = WriteOrderBill(purchaseOrderSide(), o, caption, logAction, paymentNumber);
    if (r)
        bill.billnum = o.billnum;
    return r;
}

bool CheckPurchaseOrderChange(const QString &billnum, bool forDelete)
{
    return CheckOrderChange(purchaseOrderCounter(), paymentTables(), billnum,
                            QStringLiteral("该订单已被采购入库执行，无法%1！"),
                            QStringLiteral("该单据预付款已执行核销操作，无法%1！"), forDelete);
}

BillWriteResult DeletePurchaseOrderBill(const QString &billnum, const QString &caption)
{
    return DeleteOrderBill(purchaseOrderSide(), billnum, caption);
}

// Only a stored bill with a negative amount and an account needs a balance check: a stored Paysum
// of -200 checks the account for 200. A failed read refuses, while a missing bill or a zero or
// positive amount passes.
bool CheckStoredPaymentReversible(const QString &headerTable, const QString &billnum)
{
    const StoredBillHeader stored = storedPurchaseHeader(headerTable, billnum);
    if (stored.read == ReadResult::Failed)
        return false;
    if (!stored.found || stored.amount >= 0 || stored.banknum.isEmpty())
        return true;
    return CheckAccountBalance(0, stored.banknum, -stored.amount, 0);
}

// ------------------------------------------------------------ order to bill

bool CheckPurchaseInFromOrder(int editState, const QString &supplierText, const QString &order)
{
    // A purchase-in bill can be generated only while the order is being browsed. A new or edited
    // order is refused with a request to save it first.
    if (editState == BillNew || editState == BillEdit) {
        ShowMsg(2, 1, QStringLiteral("请先保存订单，在浏览状态下生成入库单！"));
        return false;
    }
    if (supplierText.trimmed().isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("请选择一个订单后再生成采购入库单！"));
        return false;
    }
    // A failed read returns false without a message of its own here. NotFound tells the user the
    // order is fully executed.
    const ReadResult open = hasOpenOrderLines(purchaseOrderCounter(), order);
    if (open != ReadResult::Found) {
        if (open == ReadResult::NotFound)
            ShowMsg(2, 1, QStringLiteral("该订单已经执行完毕！"));
        return false;
    }
    return true;
}

PurchaseInFromOrder purchaseInFromOrder(const QString &order)
{
    PurchaseInFromOrder r;
    SqlQuery h;
    const ReadResult head = readCheckRow(h,
                                         QStringLiteral("select gysnum, gysname, lxmode, ygnum, ygname, bmnum, bmname, "
                                                        "pjnum from Q_Ginorder where Billnum=?"),
                                         {order.trimmed()});
    // failed is set only by a read failure. NotFound leaves both found and failed false, with
    // nothing filled in.
    r.failed = head == ReadResult::Failed;
    if (head != ReadResult::Found)
        return r;
    r.found = true;
    r.gysnum = h.text(QStringLiteral("gysnum"));
    r.gysname = h.text(QStringLiteral("gysname"));
    r.lxmode = h.text(QStringLiteral("lxmode"));
    r.ygnum = h.text(QStringLiteral("ygnum"));
    r.ygname = h.text(QStringLiteral("ygname"));
    r.bmnum = h.text(QStringLiteral("bmnum"));
    r.bmname = h.text(QStringLiteral("bmname"));
    r.pjnum = h.text(QStringLiteral("pjnum"));
    // failed now reflects the line read alone. The header fields stay filled even when the lines
    // could not be taken.
    r.failed = !takeOpenOrderLines(purchaseOrderCounter(), QStringLiteral("Q_Ginorderlist"), order, r.lines);
    return r;
}

bool purchaseOrderHasOpenLines(const QString &order)
{
    // A failed read counts as having no open lines.
    return hasOpenOrderLines(purchaseOrderCounter(), order) == ReadResult::Found;
}
