#include "stockfundbills/stockbillwriters.h"
#include "stockfundbills/stocklinerules.h"
#include "stockfundbills/stocktake.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"
#include "tradebills/tradesave.h"

// The stock-take books each counted difference: a surplus comes in valued
// at the counted price, a shortage goes out at the book price. Lines without
// a difference are stored but move nothing.

// Named, not anonymous: the subsystem builds as one unity source, where the
// writers' helpers of the same name would meet.
namespace stocktakewrite {

// Taking a surplus back removes goods: they must still be in the warehouse.
// Lines of one goods item count together, and the check never asks.
bool checkSurplusLines(const StockBillKind &, const QString &billnum, bool)
{
    SqlQuery q;
    if (!OpenSQL(q, QStringLiteral("select Rownum, goodsnum, cknum, MoreQuan from B_OthGoodsPDList "
                                   "where Billnum=? and MoreQuan>0 order by Rownum"),
                 {billnum.trimmed()}))
        return false;
    QVector<StockCheckLine> lines;
    for (bool more = q.first(); more; more = q.next())
        lines.append({q.integer(QStringLiteral("Rownum")), q.text(QStringLiteral("goodsnum")).trimmed(),
                      q.text(QStringLiteral("cknum")).trimmed(), q.number(QStringLiteral("MoreQuan"))});
    return CheckBillLinesStock(0, lines, {}, StockCheckMode::Strict);
}

// An edit's shortages leave the warehouse after the stored differences are
// taken back: a stored surplus leaves with them, a stored shortage returns.
// A new count books against the stock its lines were filled from.
bool checkSave(const StockBillKind &, const StockBill &bill)
{
    const QString billnum = bill.billnum.trimmed();
    if (billnum.isEmpty())
        return true;
    QVector<StockCheckLine> shortages;
    for (int i = 0; i < bill.lines.size(); ++i)
        if (bill.lines[i].MoreQuan < 0)
            shortages.append({i + 1, bill.lines[i].goodsnum.trimmed(), bill.cknum.trimmed(), -bill.lines[i].MoreQuan});
    return CheckStockBillOutflows(billnum,
                                  {QStringLiteral("select Rownum, goodsnum, cknum, -MoreQuan as Quantity "
                                                  "from B_OthGoodsPDList where Billnum=? order by Rownum")},
                                  shortages, StockCheckMode::Strict);
}

// Every stored difference is taken back from its warehouse at its stored
// figures, then the lines and the ledger rows go.
bool undoStoredLines(const QString &billnum)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select goodsnum, cknum, Price, MoreQuan, MoreUnitsum from B_OthGoodsPDList "
                               "where Billnum=? order by Rownum"),
                {billnum}))
        return false;
    for (bool more = q.first(); more; more = q.next()) {
        const QString goods = q.text(QStringLiteral("goodsnum")).trimmed();
        const QString warehouse = q.text(QStringLiteral("cknum")).trimmed();
        const double more_ = q.number(QStringLiteral("MoreQuan"));
        const double price = q.number(QStringLiteral("Price"));
        const double amount = q.number(QStringLiteral("MoreUnitsum"));
        if (more_ > 0 && !UpdateStock(goods, warehouse, 0, more_, price, amount))
            return false;
        if (more_ < 0 && !UpdateStock(goods, warehouse, 1, -more_, price, -amount))
            return false;
    }
    return ExecuteSQL(QStringLiteral("delete from B_OthGoodsPDList where Billnum=?"), {billnum})
           && DeleteGoodsLedgerRows(billnum);
}

// The stock the save moves: each stored difference taken back, then the
// bill's differences, as undoStoredLines and writeLine move them.
bool stockMovesOf(const StockBill &bill, const BillWrite &w, QVector<StockMove> &moves)
{
    if (!w.isNew) {
        SqlQuery q;
        if (!q.open(QStringLiteral("select goodsnum, cknum, MoreQuan, MoreUnitsum from B_OthGoodsPDList "
                                   "where Billnum=? order by Rownum"),
                    {w.billnum}))
            return false;
        for (bool more = q.first(); more; more = q.next()) {
            const double difference = q.number(QStringLiteral("MoreQuan"));
            const double amount = q.number(QStringLiteral("MoreUnitsum"));
            // A surplus taken back leaves the warehouse, a shortage comes back.
            if (difference != 0)
                moves.append({difference > 0 ? StockMove::Out : StockMove::In,
                              q.text(QStringLiteral("goodsnum")).trimmed(), q.text(QStringLiteral("cknum")).trimmed(),
                              difference > 0 ? difference : -difference, difference > 0 ? amount : -amount});
        }
    }
    for (int i = 0; i < bill.lines.size(); ++i) {
        const StockBillLine &l = bill.lines[i];
        if (l.MoreQuan == 0)
            continue;
        const bool surplus = l.MoreQuan > 0;
        moves.append({surplus ? StockMove::In : StockMove::Out, l.goodsnum.trimmed(), bill.cknum.trimmed(),
                      surplus ? l.MoreQuan : -l.MoreQuan, surplus ? l.MoreUnitsum : -l.MoreUnitsum, 0, i + 1});
    }
    return true;
}

// A shortage is counted at the book price: that is its stored counted price.
bool writeLine(const StockBill &bill, const QString &billnum, int rownum, const StockBillLine &l,
               const QString &indate)
{
    const QString goods = l.goodsnum.trimmed();
    const QString warehouse = bill.cknum.trimmed();
    if (!engineStatement(QStringLiteral("insert into B_OthGoodsPDList (Billnum, Rownum, goodsnum, cknum, Quantity, "
                                        "Price, Unitsum, PdQuan, PdPrice, MoreQuan, MoreUnitsum, Rem) "
                                        "values (?,?,?,?,?,?,?,?,?,?,?,?)"))
             .exec({billnum, rownum, goods, warehouse, l.Quantity, l.Price, l.Unitsum, l.PdQuan,
                    l.MoreQuan < 0 ? l.Price : l.PdPrice, l.MoreQuan, l.MoreUnitsum, storedText(l.rem)}))
        return false;
    if (l.MoreQuan == 0)
        return true;
    const bool surplus = l.MoreQuan > 0;
    if (!UpdateStock(goods, warehouse, surplus ? 1 : 0, surplus ? l.MoreQuan : -l.MoreQuan, l.Price,
                     surplus ? l.MoreUnitsum : -l.MoreUnitsum))
        return false;
    GoodsLedgerRow r = goodsLedgerRow(bill.billdate, billnum, rownum, goods, warehouse);
    if (surplus) {
        r.InQuantity = l.MoreQuan;
        r.Insum = r.Incbsum = l.MoreUnitsum;
        // The book price stays beside the counted one the surplus is valued at.
        r.InPrice = l.Price;
        r.IncbPrice = l.PdPrice;
        r.OthIotype = QStringLiteral("盘盈");
        r.Colum1 = QStringLiteral("Y");
    } else {
        r.OutQuantity = -l.MoreQuan;
        r.Outsum = r.Outcbsum = -l.MoreUnitsum;
        r.OutPrice = r.OutcbPrice = l.Price;
        r.OthIotype = QStringLiteral("盘亏");
        r.Colum1 = QStringLiteral("K");
    }
    r.Iotype = QStringLiteral("库存盘点");
    r.khnum = r.gysnum = r.OldBillnum = r.zjBillnum = QStringLiteral("");
    r.zy = storedText(l.rem);
    r.Indate = indate;
    r.pjnum = storedText(bill.pjnum);
    r.ygnum = storedText(bill.ygnum);
    r.bmnum = storedText(bill.bmnum);
    r.czy = loginContext().CurrentUser;
    return WriteGoodsLedgerRow(r);
}

// The warehouse's name for the log; a warehouse without a row logs "".
bool warehouseName(const QString &cknum, QString &name)
{
    SqlQuery q;
    const ReadResult r = readFirstRow(q, QStringLiteral("select ckname from T_Storage where cknum=?"), {cknum.trimmed()});
    if (r == ReadResult::Failed)
        return false;
    name = r == ReadResult::Found ? q.text(QStringLiteral("ckname")) : QString();
    return true;
}

BillWriteResult writeStockTake(const StockBillKind &kind, StockBill &bill, const QString &logAction)
{
    // The walk before the save refuses it too; a bill that comes without the walk is held here.
    for (int i = 0; i < bill.lines.size(); ++i) {
        const StockBillLine &l = bill.lines[i];
        if (const QString words = l.MoreQuan < 0 ? QString() : stockTakePriceRefusal(l); !words.isEmpty()) {
            ShowMsg(3, 1, stockLineText(i + 1, bill.lines[i].goodsname), words);
            return BillWriteResult::refused();
        }
    }
    Transaction tx;
    BillWrite w;
    const BillKind &f = kind.frame;
    const BillWriteResult begun = beginBillWrite(f.code, f.headerTable, f.headerTable, QString(), QString(), QString(),
                                                 QStringLiteral("cknum"), bill.billnum.trimmed(), w);
    if (!begun)
        return begun;
    QVector<StockMove> moves;
    if (!stockMovesOf(bill, w, moves))
        return false;
    if (const BillWriteResult held = CheckStockMoves(moves, bill.lines); !held)
        return held;
    double quantity = 0, amount = 0, counted = 0, difference = 0, differenceAmount = 0;
    for (const StockBillLine &l : bill.lines) {
        quantity += l.Quantity;
        amount += l.Unitsum;
        counted += l.PdQuan;
        difference += l.MoreQuan;
        differenceAmount += l.MoreUnitsum;
    }
    QString ckname;
    if (!writeBillHeader(f.headerTable, w,
                         QStringLiteral("billdate, cknum, ygnum, bmnum, zy, pjnum, Quansum, Totsum, Pdquansum, "
                                        "MoreQuansum, Moresum, czy"),
                         {bill.billdate, storedText(bill.cknum.trimmed()), storedText(bill.ygnum),
                          storedText(bill.bmnum), storedText(bill.zy), storedText(bill.pjnum), quantity, amount,
                          counted, difference, differenceAmount, loginContext().CurrentUser})
        || (!w.isNew && !undoStoredLines(w.billnum)))
        return false;
    for (int i = 0; i < bill.lines.size(); ++i)
        if (!writeLine(bill, w.billnum, i + 1, bill.lines[i], w.indate))
            return false;
    if (!warehouseName(bill.cknum, ckname)
        || !WriteLog(f.caption, logAction, QStringLiteral("单号：") + w.billnum + QStringLiteral(",仓库：") + ckname)
        || !tx.commit())
        return false;
    bill.billnum = w.billnum;
    return true;
}

BillWriteResult deleteStockTake(const StockBillKind &kind, const QString &billnum)
{
    Transaction tx;
    const BillKind &f = kind.frame;
    const StoredBillHeader stored =
        readStoredBillHeader(f.headerTable, billnum, QString(), QString(), QString(), QString());
    if (!stored.found) {
        tx.fail();
        return false;
    }
    if (stored.closed) {
        showClosedMonthRefusal(true);
        return BillWriteResult::refused();
    }
    if (!undoStoredLines(billnum)
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(f.headerTable), {billnum})
        || !WriteLog(f.caption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum))
        return false;
    return tx.commit();
}

BillWriteResult write(const StockBillKind &kind, StockBill &bill, const QString &logAction)
{
    const BillWriteResult r = writeStockTake(kind, bill, logAction);
    return r || r.wasRefused() ? r : saveFailed();
}

BillWriteResult remove(const StockBillKind &kind, const QString &billnum)
{
    const BillWriteResult r = deleteStockTake(kind, billnum.trimmed());
    if (r || r.wasRefused())
        return r;
    ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件再试！"));
    return false;
}

} // namespace stocktakewrite

const StockBillWriter *stockTakeWriter()
{
    static const StockBillWriter writer{stocktakewrite::checkSave, stocktakewrite::checkSurplusLines,
                                        stocktakewrite::write, stocktakewrite::remove};
    return &writer;
}
