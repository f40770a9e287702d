/*
 * Checks, saves and deletes sales-out bills and sales orders through the shared goods-bill and
 * order-bill writers. salesOutSide and salesOrderSide each describe one bill type: its tables,
 * columns, settlement texts and callbacks. The callbacks include undoSalesOutLines,
 * writeSalesOutLine, salesOutMove and the change guards, and WriteGoodsBill, DeleteGoodsBill,
 * WriteOrderBill and DeleteOrderBill call them. The Check functions run before a write and stop at
 * the first check that fails. That covers line figures, stock, cost and credit prompts, and the
 * money account. salesOutFromOrder reads an order's header and open lines so a sales-out bill can
 * start from it.
 */
#include "tradebills/salesbills.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "tradebills/balances.h"
#include "tradebills/goodsbillwrite.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"

namespace {

// SalesOutCode is also the movement code written into each goods ledger row.
const QString SalesOutCode = QStringLiteral("XSCK");
const QString SalesOrderCode = QStringLiteral("XSDD");

// The stored lines of a sales-out bill go back into stock at their stored
// cost and out of the order lines they delivered.
bool undoSalesOutLines(const QString &billnum)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select goodsnum, cknum, Quantity, CPrice, CUnitsum, Unitsum, Ordernum, OrderRow "
                               "from B_GoodsOutList where Billnum=? order by Rownum"),
                {billnum}))
        return false;
    for (bool more = q.first(); more; more = q.next()) {
        const QString goods = q.text(QStringLiteral("goodsnum"));
        const double quantity = q.number(QStringLiteral("Quantity"));
        // Direction 1 here mirrors the 0 passed when writing, so each stored line gives back what
        // it took. Stock returns at the stored CPrice and CUnitsum, not at the current stock
        // price.
        if (!UpdateStock(goods, q.text(QStringLiteral("cknum")), 1, quantity, q.number(QStringLiteral("CPrice")),
                         q.number(QStringLiteral("CUnitsum"))))
            return false;
        const QString order = q.text(QStringLiteral("Ordernum")).trimmed();
        // The order line gets back the delivered quantity and amount as negative values.
        if (!order.isEmpty()
            && !AddToOrderLine(salesOrderCounter(), order, goods, q.integer(QStringLiteral("OrderRow")), -quantity,
                               -q.number(QStringLiteral("Unitsum"))))
            return false;
    }
    // Any failed line returns before this point, so the stored lines are deleted only after every
    // line has been undone.
    return ExecuteSQL(QStringLiteral("delete from B_GoodsOutList where Billnum=?"), {billnum});
}

bool writeSalesOutLine(const GoodsBill &bill, const QString &billnum, int rownum, const TradeBillLine &l,
                       const QString &receipt, const QString &indate)
{
    const QString goods = l.line.goodsnum.trimmed();
    const double q = l.line.Quantity;
    SqlStatement &stock = engineStatement(QStringLiteral("select Quantity, Price from Stockpile where Cknum=? and Goodsnum=?"));
    if (!stock.exec({bill.cknum, goods}))
        return false;
    double stockQuantity = 0, stockPrice = 0;
    // Only the first row of the warehouse/goods pair is used. Any further rows are stepped through
    // and dropped. With no row, both quantity and price stay 0.
    if (stock.nextRow()) {
        stockQuantity = stock.value(0).toDouble();
        stockPrice = stock.value(1).toDouble();
        while (stock.nextRow()) {
        }
    }
    // Goods sold from an empty pair carry no cost until re-costing finds it.
    const double cost = stockQuantity > 0 ? stockPrice : 0;
    SqlStatement &insert = engineStatement(
        QStringLiteral("insert into B_GoodsOutList (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, Rebate, "
                       "Rebatesum, Tax, Taxsum, Rem, Ordernum, OrderRow, Untread, Unsums, Custum1, Custum2, CPrice, "
                       "CUnitsum) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?)"));
    // With no order, OrderRow is written as NULL rather than a row number.
    const QVariant orderRow = l.ordernum.trimmed().isEmpty() ? QVariant() : QVariant(l.orderRow);
    if (!insert.exec({billnum, rownum, goods, bill.cknum, q, l.line.Price, l.line.Unitsum, l.line.Rebate,
                      l.line.Rebatesum, l.line.Tax, l.line.Taxsum, l.rem, l.ordernum.trimmed(), orderRow, l.untread,
                      l.custum1, l.custum2, cost, q * cost}))
        return false;
    // Stock is reduced at the pair's price even when the recorded cost is 0. For example, 2 units
    // from a pair at price 8 with quantity 0 record cost 0 but take 2 units and 16 out of stock.
    if (!UpdateStock(goods, bill.cknum, 0, q, stockPrice, q * stockPrice))
        return false;
    GoodsLedgerRow r = goodsLedgerRow(bill.billdate, billnum, rownum, goods, bill.cknum);
        fillTradeMovement(r, SalesOutCode, q, l.line.Price, l.line.Unitsum, cost, q * cost);
    r.khnum = bill.party;
    r.zy = l.rem;
    r.OldBillnum = l.ordernum.trimmed();
    r.OldRownum = l.ordernum.trimmed().isEmpty() ? 0 : l.orderRow;
    r.zjBillnum = receipt;
    r.Indate = indate;
    r.pjnum = bill.pjnum;
    r.ygnum = bill.ygnum;
    r.bmnum = bill.bmnum;
    r.czy = loginContext().CurrentUser;
    // The price and rate saved here are what CustomerLastPrice reads as this customer's next
    // default.
    if (!WriteGoodsLedgerRow(r) || !SaveLastOutPrice(bill.party, goods, l.line.Price, l.line.Rebate))
        return false;
    // A line without an order is finished at this point. A line with one adds its quantity and
    // amount to that order line, the reverse of undoSalesOutLines.
    return l.ordernum.trimmed().isEmpty()
           || AddToOrderLine(salesOrderCounter(), l.ordernum, goods, l.orderRow, q, l.line.Unitsum);
}

// A sales-out line takes the pair's cost price out of stock; the cost it
// records is that price only while the pair holds goods.
std::optional<TradeLineMove> salesOutMove(const TradeBillLine &l, const std::optional<StockRow> &pair)
{
    const double q = l.line.Quantity;
    const double price = pair ? pair->price : 0;
    // This uses the same cost rule as writeSalesOutLine, but on a pair already read. A missing
    // pair gives both price and cost 0.
    const double cost = pair && pair->quantity > 0 ? price : 0;
    return TradeLineMove{0, q, q * price, q * cost};
}

const GoodsBillSide &salesOutSide()
{
    // The static lambda builds the description once, on the first call; every later call returns
    // the same object.
    static const GoodsBillSide side = [] {
        GoodsBillSide d;
        d.code = SalesOutCode;
        d.headerTable = QStringLiteral("B_Goodsout");
        d.partyColumn = QStringLiteral("khnum");
        d.amountColumn = QStringLiteral("Getsum");
        d.settlementColumn = QStringLiteral("BillGetnum");
        d.withToadd = true;
        d.partyKind = QStringLiteral("kh");
        d.customer = true;
        d.settlementTables = &receiptTables;
        d.settlementType = QStringLiteral("销售收款");
        d.settlementZy = QStringLiteral("销售出库单直接收款，单号：");
        d.settlementRowZy = QStringLiteral("销售单直接收款.销售单号：");
        d.billRow = TradeMoneyRow::Sale;
        d.settlementRow = TradeMoneyRow::SaleReceipt;
        d.logPartyLabel = QStringLiteral(",客户：");
        d.paidCaption = QStringLiteral("收款金额");
        d.stock = TradeStockSide{QStringLiteral("B_GoodsOutList"), QStringLiteral("CUnitsum"), 1, &salesOutMove};
        d.changeGuard = &CheckSalesOutChange;
        d.undoLines = &undoSalesOutLines;
        d.writeLine = &writeSalesOutLine;
        return d;
    }();
    return side;
}

const OrderBillSide &salesOrderSide()
{
    static const OrderBillSide side = [] {
        OrderBillSide d;
        d.code = SalesOrderCode;
        d.numberTable = QStringLiteral("B_GOutorder");
        d.headerTable = QStringLiteral("B_Goutorder");
        d.lineTable = QStringLiteral("B_Goutorderlist");
        d.partyColumn = QStringLiteral("khnum");
        d.amountColumn = QStringLiteral("Getsum");
        d.settlementColumn = QStringLiteral("BillGetnum");
        d.dueDateColumn = QStringLiteral("fhdate");
        d.dueAddressColumn = QStringLiteral("fhadd");
        d.partyKind = QStringLiteral("kh");
        d.customer = true;
        d.settlementTables = &receiptTables;
        d.counter = &salesOrderCounter;
        d.saveLastPrice = &SaveLastOutPrice;
        d.advanceType = MoneyTypes::Advance;
        d.settlementZy = QStringLiteral("销售订单直接预收款，单号：");
        d.settlementRowZy = QStringLiteral("销售订单直接预收款.订单号：");
        d.settlementRow = TradeMoneyRow::SalesOrderAdvance;
        d.logPartyLabel = QStringLiteral(",客户：");
        d.advanceCaption = QStringLiteral("预收订金");
        d.changeGuard = &CheckSalesOrderChange;
        return d;
    }();
    return side;
}

} // namespace

// ------------------------------------------------------------------ sales-out

SaveCheck CheckSalesOutSave(const SalesOutBill &bill)
{
    // Checks run in a fixed order and the first failure returns. The order is: line figures,
    // receipt plus discount against the total, the stored header, positive quantities, stock, the
    // cost prompt, the credit prompt, and finally the accounts.
    if (!CheckTradeLineFigures(bill.lines, TradeBillMoney{bill.received, QStringLiteral("收款金额"), bill.discount, true}))
        return SaveCheck::Refused;
    const double total = totalAmount(bill.lines);
    // Example: goods total 100, received 80, discount 30. The 110 is above the total, so this
    // returns RefusedAtReceived instead of Refused.
    if (amountAbove(bill.received + bill.discount, total)) {
        ShowMsg(2, 1, QStringLiteral("收款金额与优惠金额的合计数，不能大于商品总值！！"),
                QStringLiteral("收款金额：") + bill.receivedText + QStringLiteral(",优惠金额：") + bill.discountText
                    + QStringLiteral(",\r\r商品总值：") + stockFigureText(total));
        return SaveCheck::RefusedAtReceived;
    }
    const bool isNew = bill.billnum.isEmpty();
    StoredBillHeader stored;
    if (!isNew) {
        stored = readStoredGoodsBill(salesOutSide(), bill.billnum);
        if (stored.read == ReadResult::Failed)
            return SaveCheck::Refused;
    }
    for (int i = 0; i < bill.lines.size(); ++i) {
        if (bill.lines[i].line.Quantity <= 0) {
            ShowMsg(3, 1,
                    QStringLiteral("无法保存单据第%1行商品\"%2\"").arg(i + 1).arg(bill.lines[i].line.goodsname),
                    QStringLiteral("数量必须大于0!"));
            return SaveCheck::Refused;
        }
    }
    QVector<StockCheckLine> lines;
    for (int i = 0; i < bill.lines.size(); ++i)
        lines.append({i + 1, bill.lines[i].line.goodsnum.trimmed(), bill.cknum, bill.lines[i].line.Quantity});
    // Warehouse codes are compared case-insensitively. Only when the stored bill uses the same
    // warehouse are its stored lines read and passed in mode 1. Otherwise an empty list is passed
    // in mode 0.
    const bool sameWarehouse = stored.found && stored.cknum.compare(bill.cknum, Qt::CaseInsensitive) == 0;
    QVector<StockCheckLine> storedLines;
    if (sameWarehouse) {
        SqlQuery q;
        if (!OpenSQL(q, QStringLiteral("select Rownum, goodsnum, cknum, Quantity from B_GoodsOutList where Billnum=? "
                                       "order by Rownum"),
                     {bill.billnum}))
            return SaveCheck::Refused;
        for (bool more = q.first(); more; more = q.next())
            storedLines.append({q.integer(QStringLiteral("Rownum")), q.text(QStringLiteral("goodsnum")).trimmed(),
                                q.text(QStringLiteral("cknum")).trimmed(), q.number(QStringLiteral("Quantity"))});
    }
    if (!CheckBillLinesStock(sameWarehouse ? 1 : 0, lines, storedLines))
        return SaveCheck::Refused;
    if (SettingFlag(QStringLiteral("outpricets"))) {
        for (int i = 0; i < bill.lines.size(); ++i) {
            const TradeBillLine &l = bill.lines[i];
            SqlQuery q;
            const ReadResult read = readCheckRow(q, QStringLiteral("select Price from Stockpile where Cknum=? and Goodsnum=?"),
                                                 {bill.cknum, l.line.goodsnum.trimmed()});
            if (read == ReadResult::Failed)
                return SaveCheck::Refused;
            if (read == ReadResult::NotFound)
                continue;
            const double cost = q.number(QStringLiteral("Price"));
            // A price above the stock cost passes silently, and a pair with no stock row is
            // skipped. A price equal to the cost, for example 10 against 10, still asks.
            if (l.line.Price > cost)
                continue;
            const QString text = QStringLiteral("提示：第%1行商品：%2销售价格小于等于库存成本价格，无利润！\r\r仓库：%3, "
                                                "库存成本价：%4是否继续？")
                                     .arg(i + 1)
                                     .arg(l.line.goodsname, bill.ckname, stockFigureText(RoundDecimals(2, cost)));
            // Any answer other than 1 refuses the save.
            if (AskUser(3, text, QStringLiteral("价格提示")) != 1)
                return SaveCheck::Refused;
        }
    }
    if (SettingFlag(QStringLiteral("khce"))) {
        SqlQuery q;
        const ReadResult read = readCheckRow(q, QStringLiteral("select xyed, yssum from T_kh where khnum=?"), {bill.khnum});
        if (read == ReadResult::Failed)
            return SaveCheck::Refused;
        if (read == ReadResult::Found) {
            const double limit = q.number(QStringLiteral("xyed"));
            const double owed = q.number(QStringLiteral("yssum"));
            // A limit of 0 or below turns the prompt off. An amount owed equal to the limit
            // already asks. This bill's own amount is not added to the amount owed.
            if (limit > 0 && owed >= limit
                && !AskOkCancel(QStringLiteral("信誉额度提示"),
                                QStringLiteral("该客户应收款余额：%1 已超过客户的信誉额度:%2 ，是否继续保存？")
                                    .arg(stockFigureText(owed), stockFigureText(limit))))
                return SaveCheck::Refused;
        }
    }
    if (!isNew && !receiptAccountAllows(stored, bill.banknum, bill.received))
        return SaveCheck::Refused;
    // The received sum is passed negated. The stored header is passed only when an existing bill
    // is being changed.
    if (!amountLeavesAccount(-bill.received, bill.banknum, isNew ? nullptr : &stored))
        return SaveCheck::Refused;
    return SaveCheck::Ok;
}

BillWriteResult WriteSalesOutBill(SalesOutBill &bill, const QString &caption, const QString &logAction,
                                  QString &receiptNumber)
{
    GoodsBill g = goodsBillOf(bill, bill.khnum, bill.khname, bill.received);
    g.toadd = bill.toadd;
    g.billRebate = bill.billRebate;
    const BillWriteResult r = WriteGoodsBill(salesOutSide(), g, caption, logAction, receiptNumber);
    // The bill number is copied back only on success, so a new bill gets its number only once it
    // is written.
    if (r)
        bill.billnum = g.billnum;
    return r;
}

bool CheckSalesOutChange(const QString &billnum)
{
    const QString b = billnum.trimmed();
    // The && chain stops at the first guard that fails. It checks, in order: receipt rows,
    // write-off rows, and any other bill that names this one as OldBillnum.
    return noRowForbids(readBillRow(QStringLiteral("select Billnum from B_Getlist where oldBillnum=? and oldtrue=0"), {b}),
                        QStringLiteral("该单据已执行收款操作，无法删除！"))
           && noRowForbids(readBillRow(QStringLiteral("select billnum from B_othhxlist where oldbillnum=?"), {b}),
                           QStringLiteral("该单据已执行核销操作，无法删除！"))
           && noRowForbids(readBillRow(QStringLiteral("select Billnum from V_GoodsAllList where OldBillnum=?"), {b}),
                           QStringLiteral("该单据被其他单据调用，无法删除！"));
}

BillWriteResult DeleteSalesOutBill(const QString &billnum, const QString &caption)
{
    // The log text is the number after "单号："; the stored header is not used.
    return DeleteGoodsBill(salesOutSide(), billnum, caption, [](const QString &number, const StoredBillHeader &) {
        return QStringLiteral("单号：") + number;
    });
}

// ---------------------------------------------------------------- sales order

bool CheckSalesOrderSave(const SalesOrderBill &bill)
{
    if (!CheckTradeLineFigures(bill.lines, TradeBillMoney{bill.advance, QStringLiteral("预收订金")}))
        return false;
    for (int i = 0; i < bill.lines.size(); ++i) {
        const TradeLine &l = bill.lines[i].line;
        if (l.Quantity <= 0) {
            ShowMsg(3, 1, QStringLiteral("无法保存单据，第%1行商品\"%2\"").arg(i + 1).arg(l.goodsname),
                    QStringLiteral("数量必须大于 0 ！！"));
            return false;
        }
        // Each line needs both a goods code and a name once trimmed. Either one blank refuses the
        // save.
        if (l.goodsnum.trimmed().isEmpty() || l.goodsname.trimmed().isEmpty()) {
            ShowMsg(3, 1, QStringLiteral("无法保存单据"), QStringLiteral("第%1行商品明细无编码或名称！！").arg(i + 1));
            return false;
        }
    }
    const bool isNew = bill.billnum.isEmpty();
    StoredBillHeader stored;
    if (!isNew) {
        stored = readStoredOrder(salesOrderSide(), bill.billnum);
        // For an existing order, a failed header read or a refused account check stops before the
        // account movement is tested.
        if (stored.read == ReadResult::Failed || !receiptAccountAllows(stored, bill.banknum, bill.advance))
            return false;
    }
    return amountLeavesAccount(-bill.advance, bill.banknum, isNew ? nullptr : &stored);
}

BillWriteResult WriteSalesOrderBill(SalesOrderBill &bill, const QString &caption, const QString &logAction,
                                    QString &receiptNumber)
{
    OrderBill o = orderBillOf(bill, bill.khnum, bill.khname, bill.fhdate, bill.fhadd);
    const BillWriteResult r = WriteOrderBill(salesOrderSide(), o, caption, logAction, receiptNumber);
    if (r)
        bill.billnum = o.billnum;
    return r;
}

bool CheckSalesOrderChange(const QString &billnum, bool forDelete)
{
    // The message templates keep %1 open. The helper fills it according to forDelete.
    return CheckOrderChange(salesOrderCounter(), receiptTables(), billnum,
                            QStringLiteral("该订单已被销售出库执行，无法%1！"),
                            QStringLiteral("该单据预收款已执行核销操作，无法%1！"), forDelete);
}

BillWriteResult DeleteSalesOrderBill(const QString &billnum, const QString &caption)
{
    return DeleteOrderBill(salesOrderSide(), billnum, caption);
}

bool CheckStoredAmountReturnable(const QString &headerTable, const QString &billnum)
{
    const StoredBillHeader stored = readStoredBillHeader(headerTable, billnum, QStringLiteral("khnum"), QStringLiteral("Getsum"),
                                                         QStringLiteral("Banknum"), QString());
    if (stored.read == ReadResult::Failed)
        return false;
    // A missing bill, a zero amount or no account has nothing to return, so it passes. Otherwise
    // the stored Getsum is checked against the stored account's balance.
    if (!stored.found || stored.amount == 0 || stored.banknum.isEmpty())
        return true;
    return CheckAccountBalance(0, stored.banknum, stored.amount, 0);
}

// ------------------------------------------------------------ order to bill

SalesOutFromOrder salesOutFromOrder(const QString &order)
{
    SalesOutFromOrder r;
    SqlQuery h;
    const ReadResult head = readCheckRow(h,
                                         QStringLiteral("select khnum, khname, lxmode, ygnum, ygname, bmnum, bmname, "
                                                        "pjnum from Q_Goutorder where Billnum=?"),
                                         {order.trimmed()});
    // Only a read error sets failed. When the order is not found, both found and failed stay
    // false.
    r.failed = head == ReadResult::Failed;
    if (head != ReadResult::Found)
        return r;
    r.found = true;
    r.khnum = h.text(QStringLiteral("khnum"));
    r.khname = h.text(QStringLiteral("khname"));
    r.lxmode = h.text(QStringLiteral("lxmode"));
    r.ygnum = h.text(QStringLiteral("ygnum"));
    r.ygname = h.text(QStringLiteral("ygname"));
    r.bmnum = h.text(QStringLiteral("bmnum"));
    r.bmname = h.text(QStringLiteral("bmname"));
    r.pjnum = h.text(QStringLiteral("pjnum"));
    // failed is replaced by the line read's result. The header fields stay filled even when
    // reading the lines fails.
    r.failed = !takeOpenOrderLines(salesOrderCounter(), QStringLiteral("Q_Goutorderlist"), order, r.lines);
    return r;
}

bool orderHasOpenLines(const QString &order)
{
    // Both Failed and NotFound count as no open lines.
    return hasOpenOrderLines(salesOrderCounter(), order) == ReadResult::Found;
}
