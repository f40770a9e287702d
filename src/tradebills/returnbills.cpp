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

namespace {

const QString SalesReturnCode = QStringLiteral("XSTH");
const QString SalesReturnHeader = QStringLiteral("B_Goutback");

StoredBillHeader storedReturn(const QString &billnum)
{
    return readStoredBillHeader(SalesReturnHeader, billnum, QStringLiteral("khnum"), QStringLiteral("Getsum"), true);
}

QString lineName(int n, const QString &goodsname)
{
    return QStringLiteral("第%1行商品\"%2\"").arg(n).arg(goodsname);
}

// The stored lines leave the stock again at their stored cost and come off
// their source lines' returned counts.
bool undoSalesReturnLines(const QString &billnum)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select goodsnum, cknum, Quantity, CPrice, CUnitsum, Unitsum, oldBillnum, oldbillrow "
                               "from B_Goutbacklist where Billnum=? order by Rownum"),
                {billnum}))
        return false;
    for (bool more = q.first(); more; more = q.next()) {
        const QString goods = q.text(QStringLiteral("goodsnum"));
        const double quantity = q.number(QStringLiteral("Quantity"));
        if (!UpdateStock(goods, q.text(QStringLiteral("cknum")), 0, quantity, q.number(QStringLiteral("CPrice")),
                         q.number(QStringLiteral("CUnitsum"))))
            return false;
        const QString source = q.text(QStringLiteral("oldBillnum")).trimmed();
        if (!source.isEmpty()
            && !AddToOrderLine(salesReturnSourceCounter(), source, goods, q.integer(QStringLiteral("oldbillrow")),
                               -quantity, -q.number(QStringLiteral("Unitsum"))))
            return false;
    }
    return ExecuteSQL(QStringLiteral("delete from B_Goutbacklist where Billnum=?"), {billnum});
}

// The cost a returned line comes back at: its source line's, else the
// warehouse's average. recorded is 0 for a free line of a pair without stock.
struct ReturnCost
{
    bool ok = false;
    double price = 0, recorded = 0;
};

ReturnCost returnCost(const QString &warehouse, const TradeBillLine &l)
{
    ReturnCost c;
    const QString goods = l.line.goodsnum.trimmed();
    if (!l.ordernum.trimmed().isEmpty()) {
        SqlStatement &source = engineStatement(
            QStringLiteral("select CPrice from B_GoodsOutList where Billnum=? and goodsnum=? and Rownum=?"));
        if (!source.exec({l.ordernum.trimmed(), goods, l.orderRow}))
            return c;
        if (!source.nextRow())
            return c; // the source line is gone: the counts would go astray
        c.price = c.recorded = source.value(0).toDouble();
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
        c.recorded = stock.value(0).toDouble() > 0 ? c.price : 0;
        while (stock.nextRow()) {
        }
    }
    c.ok = true;
    return c;
}

bool writeSalesReturnLine(const SalesReturnBill &bill, const QString &billnum, int rownum, const TradeBillLine &l,
                          const QString &receipt, const QString &indate)
{
    Transaction tx;
    const ReturnCost cost = returnCost(bill.cknum, l);
    if (!cost.ok) {
        tx.fail();
        return false;
    }
    const QString goods = l.line.goodsnum.trimmed();
    const QString source = l.ordernum.trimmed();
    const double q = l.line.Quantity;
    const QVariant sourceRow = source.isEmpty() ? QVariant() : QVariant(l.orderRow);
    if (!engineStatement(QStringLiteral("insert into B_Goutbacklist (Billnum, Rownum, goodsnum, cknum, Quantity, Price, "
                                        "Unitsum, Rebate, Rebatesum, Tax, Taxsum, Rem, oldBillnum, oldbillrow, Custum1, "
                                        "Custum2, CPrice, CUnitsum) values (?,?,?,?,?,?,?,?,?,0,0,?,?,?,?,?,?,?)"))
             .exec({billnum, rownum, goods, bill.cknum, q, l.line.Price, l.line.Unitsum, l.line.Rebate,
                    l.line.Rebatesum, l.rem, source, sourceRow, l.custum1, l.custum2, cost.recorded, q * cost.recorded}))
        return false;
    // The stock takes the goods back at the cost even when none is recorded.
    if (!UpdateStock(goods, bill.cknum, 1, q, cost.price, q * cost.price))
        return false;
    GoodsLedgerRow r;
    r.Billdate = bill.billdate;
    r.Billnum = billnum;
    r.Rownum = rownum;
    r.Goodsnum = goods;
    r.Cknum = bill.cknum;
    fillTradeMovement(r, SalesReturnCode, q, l.line.Unitsum / q, l.line.Unitsum, cost.recorded, q * cost.recorded);
    r.khnum = bill.khnum;
    r.zy = l.rem;
    r.OldBillnum = source;
    r.OldRownum = source.isEmpty() ? 0 : l.orderRow;
    r.zjBillnum = receipt;
    r.Indate = indate;
    r.pjnum = bill.pjnum;
    r.ygnum = bill.ygnum;
    r.bmnum = bill.bmnum;
    r.czy = loginContext().CurrentUser;
    if (!WriteGoodsLedgerRow(r))
        return false;
    if (!source.isEmpty() && !AddToOrderLine(salesReturnSourceCounter(), source, goods, l.orderRow, q, l.line.Unitsum))
        return false;
    return tx.commit();
}

} // namespace

const OrderCounter &salesReturnSourceCounter()
{
    static const OrderCounter c{QStringLiteral("B_GoodsOutList"), QStringLiteral("Untread"), QStringLiteral("Unsums")};
    return c;
}

SaveCheck CheckSalesReturnSave(const SalesReturnBill &bill)
{
    const double total = totalAmount(bill.lines);
    if (amountAbove(bill.refund, total)) {
        ShowMsg(3, 1, QStringLiteral("退款金额不能大于商品总值！！"),
                QStringLiteral("退款金额：") + bill.refundText + QStringLiteral(",商品总值：") + stockFigureText(total));
        return SaveCheck::RefusedAtReceived;
    }
    for (int i = 0; i < bill.lines.size(); ++i) {
        const TradeBillLine &l = bill.lines[i];
        if (l.line.Quantity <= 0) {
            ShowMsg(3, 1, QStringLiteral("无法保存单据,第%1行商品\"%2\"").arg(i + 1).arg(l.line.goodsname),
                    QStringLiteral("数量必须大于 0 ！！"));
            return SaveCheck::Refused;
        }
        if (l.line.goodsnum.trimmed().isEmpty() || l.line.goodsname.trimmed().isEmpty()) {
            ShowMsg(3, 1, QStringLiteral("无法保存单据"), QStringLiteral("第%1行商品明细无编码或名称！！").arg(i + 1));
            return SaveCheck::Refused;
        }
        const QString source = l.ordernum.trimmed();
        if (source.isEmpty())
            continue;
        SqlQuery q;
        if (!q.open(QStringLiteral("select Billdate, cknum from B_Goodsout where Billnum=?"), {source}))
            return SaveCheck::Refused;
        if (q.isEmpty())
            continue;
        if (bill.billdate < q.text(QStringLiteral("Billdate")).left(10)) {
            ShowInfo(lineName(i + 1, l.line.goodsname) + QStringLiteral(" 单据日期早于该商品调用单据日期！"));
            return SaveCheck::Refused;
        }
        if (q.text(QStringLiteral("cknum")).trimmed().compare(bill.cknum.trimmed(), Qt::CaseInsensitive) != 0) {
            ShowInfo(lineName(i + 1, l.line.goodsname) + QStringLiteral(" 仓库与该商品调用单据仓库不同！"));
            return SaveCheck::Refused;
        }
    }
    const bool isNew = bill.billnum.isEmpty();
    const StoredBillHeader stored = isNew ? StoredBillHeader{} : storedReturn(bill.billnum);
    const bool sameAccount = stored.found && stored.banknum.compare(bill.banknum, Qt::CaseInsensitive) == 0
                             && !stored.banknum.isEmpty();
    if (bill.refund != 0 && !bill.banknum.isEmpty()) {
        // A refund leaves the account; an edit on the same account gives the stored one back first.
        if (!(sameAccount ? CheckAccountBalance(1, bill.banknum, bill.refund, stored.amount)
                          : CheckAccountBalance(0, bill.banknum, bill.refund, 0)))
            return SaveCheck::Refused;
    }
    // A negative refund that came in leaves again when the edit drops it or moves it.
    if (stored.found && stored.amount < 0 && !stored.banknum.isEmpty() && (bill.refund == 0 || !sameAccount)
        && !CheckAccountBalance(0, stored.banknum, -stored.amount, 0))
        return SaveCheck::Refused;
    return SaveCheck::Ok;
}

bool WriteSalesReturnBill(SalesReturnBill &bill, const QString &caption, const QString &logAction,
                          QString &receiptNumber)
{
    Transaction tx;
    const bool isNew = bill.billnum.isEmpty();
    const QString now = nowStamp();
    QString billnum = bill.billnum;
    StoredBillHeader stored;
    if (isNew) {
        if (!NewBillNumber(SalesReturnCode, QStringLiteral("B_GOutback"), billnum)) {
            tx.fail();
            return false;
        }
    } else {
        stored = storedReturn(billnum);
        if (!stored.found) {
            tx.fail();
            return false;
        }
    }
    const QString indate = isNew || stored.indate.isEmpty() ? now : stored.indate;
    const double total = totalAmount(bill.lines);
    const bool refunded = bill.refund != 0;

    GeneratedSettlement s;
    s.sourceBill = billnum;
    s.sourceType = QStringLiteral("销售退款");
    s.type = QStringLiteral("销售收款");
    s.billdate = bill.billdate;
    s.party = bill.khnum;
    s.account = bill.banknum;
    s.handler = bill.ygnum;
    s.department = bill.bmnum;
    s.zy = QStringLiteral("销售退货单直接退款，单号：") + billnum;
    s.amount = -bill.refund;
    s.settled = amountsEqual(total, bill.refund);
    s.withLine = true;
    s.sourceTotal = -total;
    QString receipt, previousReceipt;
    if (!WriteGeneratedSettlement(receiptTables(), s, now, receipt, previousReceipt))
        return false;

    const QVariantList header = {bill.billdate,
                                 bill.khnum,
                                 bill.cknum,
                                 bill.ygnum,
                                 bill.bmnum,
                                 bill.pjnum,
                                 bill.lxmode,
                                 bill.zy,
                                 refunded ? bill.refund : 0.0,
                                 refunded ? bill.banknum : QString(),
                                 receipt,
                                 totalQuantity(bill.lines),
                                 total,
                                 bill.shr,
                                 loginContext().CurrentUser};
    const QString columns = QStringLiteral("Billdate, khnum, cknum, ygnum, bmnum, pjnum, lxmode, zy, Getsum, Banknum, "
                                           "BillGetnum, Quansum, Totsum, shr, czy");
    if (isNew) {
        QVariantList params = {billnum, now};
        params << header;
        if (!ExecuteSQL(QStringLiteral("insert into B_Goutback (Billnum, Indate, %1, SetAcc) "
                                       "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)")
                            .arg(columns),
                        params))
            return false;
    } else {
        QVariantList params = header;
        params << billnum;
        QString assignments = columns;
        assignments.replace(QStringLiteral(","), QStringLiteral("=?,"));
        if (!ExecuteSQL(QStringLiteral("update B_Goutback set %1=? where Billnum=?").arg(assignments), params)
            || !undoSalesReturnLines(billnum) || !DeleteGoodsLedgerRows(billnum)
            || (!previousReceipt.isEmpty() && !DeleteMoneyLedgerRows(previousReceipt))
            || !DeleteMoneyLedgerRows(billnum))
            return false;
    }
    MoneyLedgerRow back = billMoneyRow(bill.billdate, billnum, bill.khnum, QString(), indate, bill.zy, bill.pjnum,
                                       bill.ygnum, bill.bmnum);
    fillTradeMoney(back, TradeMoneyRow::SalesReturn, total);
    if (!WriteMoneyLedgerRow(back))
        return false;
    if (refunded) {
        MoneyLedgerRow r = billMoneyRow(bill.billdate, receipt, bill.khnum, QString(), indate,
                                        QStringLiteral("销售退回单直接退款.销售单号：") + billnum, bill.pjnum,
                                        bill.ygnum, bill.bmnum);
        r.banknum = bill.banknum;
        fillTradeMoney(r, TradeMoneyRow::SalesReturnRefund, bill.refund);
        if (!WriteMoneyLedgerRow(r))
            return false;
    }
    for (int i = 0; i < bill.lines.size(); ++i) {
        if (!writeSalesReturnLine(bill, billnum, i + 1, bill.lines[i], receipt, indate))
            return false;
    }
    if (!RecalcBillBalances(QStringLiteral("kh"), 0, stored.party, bill.khnum, stored.banknum, bill.banknum)
        || !WriteLog(caption, logAction, QStringLiteral("单号：") + billnum + QStringLiteral(",客户：") + bill.khname)
        || !tx.commit())
        return false;
    bill.billnum = billnum;
    receiptNumber = receipt;
    return true;
}

bool CheckSalesReturnChange(const QString &billnum)
{
    const QString b = billnum.trimmed();
    SqlQuery q;
    if (q.open(QStringLiteral("select Billnum from B_Getlist where oldBillnum=? and oldtrue=0"), {b}) && !q.isEmpty()) {
        ShowMsg(3, 1, QStringLiteral("该单据已执行收款操作，无法删除！"));
        return false;
    }
    if (q.open(QStringLiteral("select billnum from B_othhxlist where oldbillnum=?"), {b}) && !q.isEmpty()) {
        ShowMsg(3, 1, QStringLiteral("该单据已执行核销操作，无法删除！"));
        return false;
    }
    return CheckBillStock(QStringLiteral("Q_Goutbacklist"), b);
}

bool CheckSalesReturnDelete(const QString &billnum)
{
    const StoredBillHeader stored = storedReturn(billnum.trimmed());
    return amountLeavesAccount(-stored.amount, stored.banknum, nullptr);
}

bool DeleteSalesReturnBill(const QString &billnum, const QString &caption)
{
    Transaction tx;
    const StoredBillHeader stored = storedReturn(billnum);
    if (!stored.found) {
        tx.fail();
        return false;
    }
    QString receipt;
    if (!undoSalesReturnLines(billnum)
        || !WriteLog(caption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum)
        || !ExecuteSQL(QStringLiteral("delete from B_Goutback where Billnum=?"), {billnum})
        || !DeleteGeneratedSettlement(receiptTables(), billnum, receipt)
        || (!receipt.isEmpty() && !DeleteMoneyLedgerRows(receipt)) || !DeleteMoneyLedgerRows(billnum)
        || !DeleteGoodsLedgerRows(billnum)
        || !RecalcBillBalances(QStringLiteral("kh"), 0, QString(), stored.party, QString(), stored.banknum))
        return false;
    return tx.commit();
}
