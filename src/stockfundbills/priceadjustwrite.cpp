/*
 * Saves and deletes price adjustment bills, whose lines each set a goods-warehouse pair's stock
 * cost price and, when priceAdjustWritesLedger says so, add a goods ledger row. A save checks the
 * new prices, keeps only changed lines, opens the bill with beginBillWrite and lets
 * CheckStockMoves refuse the listed price moves before any row is written. It then writes the
 * header, undoes an edit's stored lines and writes the new ones, committing only after the log
 * row. A delete restores the stored prices before removing lines, header, log and ledger rows.
 * write and remove add the failure message to any failure that was not a refusal, and
 * priceAdjustWriter bundles the four entry points.
 */
#include "stockfundbills/priceadjust.h"
#include "stockfundbills/stockbillwriters.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockengine.h"
#include "tradebills/tradesave.h"

// The price adjustment revalues stock: each line sets its pair's cost price
// and queues the pair for re-costing; quantities never move.

// Named, not anonymous: the subsystem builds as one unity source, where the
// writers' helpers of the same name would meet.
namespace priceadjustwrite {

// Shows the delete failure and yields a plain false, so remove can swap any failure that was not a
// refusal for this message.
BillWriteResult deleteFailed()
{
    ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件后再试！"));
    return false;
}

// Every stored line's pair gets its cost before the adjustment back.
bool restoreStoredPrices(const QString &billnum)
{
    // Rows come in Rownum order, and the first pair whose price or edit flag fails stops the walk
    // with false, so the caller gives up before committing.
    SqlQuery q;
    if (!q.open(QStringLiteral("select goodsnum, cknum, Price from B_othGoodstjlist where Billnum=? order by Rownum"),
                {billnum}))
        return false;
    for (bool more = q.first(); more; more = q.next()) {
        const QString goods = q.text(QStringLiteral("goodsnum")).trimmed();
        const QString warehouse = q.text(QStringLiteral("cknum")).trimmed();
        if (!SetStockPrice(goods, warehouse, q.number(QStringLiteral("Price"))) || !FlagGoodsEdited(goods, warehouse))
            return false;
    }
    return true;
}

// The stock the save moves: each stored line's pair back at its former
// cost, then each line's pair at its new one, as SetStockPrice sets them.
bool stockMovesOf(const StockBill &bill, const QVector<StockBillLine> &lines, const BillWrite &w,
                  QVector<StockMove> &moves)
{
    auto priced = [&moves](const QString &goods, const QString &warehouse, double price, int line) {
        // SetStockPrice leaves a pair without a goods item or a warehouse alone.
        if (!goods.isEmpty() && !warehouse.isEmpty())
            moves.append({StockMove::Price, goods, warehouse, 0, 0, price, line});
    };
    // A new bill has no stored lines, so only the entered prices move.
    if (!w.isNew) {
        SqlQuery q;
        if (!q.open(
                QStringLiteral("select goodsnum, cknum, Price from B_othGoodstjlist where Billnum=? order by Rownum"),
                {w.billnum}))
            return false;
        for (bool more = q.first(); more; more = q.next())
            priced(q.text(QStringLiteral("goodsnum")).trimmed(), q.text(QStringLiteral("cknum")).trimmed(),
                   q.number(QStringLiteral("Price")), 0);
    }
    // Every entered line takes the bill's warehouse; lines carry no warehouse of their own.
    for (int i = 0; i < lines.size(); ++i)
        priced(lines[i].goodsnum.trimmed(), bill.cknum.trimmed(), lines[i].NewPrice, i + 1);
    return true;
}

bool writeLine(const StockBill &bill, const QString &billnum, int rownum, const StockBillLine &line,
               const QString &indate)
{
    // Works on a copy because priceAdjustLineAmounts fills the amounts in place, and the caller's
    // line stays as entered.
    StockBillLine l = line;
    priceAdjustLineAmounts(l);
    const QString goods = l.goodsnum.trimmed();
    const QString warehouse = bill.cknum.trimmed();
    if (!engineStatement(QStringLiteral("insert into B_othGoodstjlist (Billnum, Rownum, goodsnum, cknum, Quantity, "
                                        "Price, Unitsum, NewPrice, NewUnitsum, Difsum, Rem) values (?,?,?,?,?,?,?,?,?,?,?)"))
             .exec({billnum, rownum, goods, warehouse, l.Quantity, l.Price, l.Unitsum, l.NewPrice, l.NewUnitsum,
                    priceAdjustDifsum(l), storedText(l.rem)}))
        return false;
    // A pair without a stock row gets one of quantity 0 at the new price.
    if (!SetStockPrice(goods, warehouse, l.NewPrice) || !FlagGoodsEdited(goods, warehouse))
        return false;
    // The ledger row is optional: when priceAdjustWritesLedger is false, the line is done once its
    // price and edit flag are set.
    return !priceAdjustWritesLedger(l)
           || WriteGoodsLedgerRow(priceAdjustLedgerRow(bill, billnum, rownum, l, indate, loginContext().CurrentUser));
}

// Kept lines: the walk before the save has had every unchanged one deleted.
QVector<StockBillLine> changedLines(const StockBill &bill)
{
    QVector<StockBillLine> lines;
    for (const StockBillLine &l : bill.lines)
        if (!priceUnchanged(l))
            lines << l;
    return lines;
}

BillWriteResult writePriceAdjust(const StockBillKind &kind, StockBill &bill, const QString &logAction)
{
    // The new prices are checked before the transaction exists, so this refusal touches nothing.
    if (!CheckPriceAdjustNewPrices(bill.lines))
        return BillWriteResult::refused();
    Transaction tx;
    const BillKind &f = kind.frame;
    const QVector<StockBillLine> lines = changedLines(bill);
    // With no changed line there is nothing to save: the transaction is failed, and write turns
    // the plain false into the save failure message.
    if (lines.isEmpty()) {
        tx.fail();
        return false;
    }
    // w is filled by beginBillWrite with the bill number, whether the bill is new, and the in-date
    // that every later step uses.
    BillWrite w;
    const BillWriteResult begun = beginBillWrite(f.code, f.headerTable, f.headerTable, QString(), QString(), QString(),
                                                 QStringLiteral("cknum"), bill.billnum.trimmed(), w);
    if (!begun)
        return begun;
    QVector<StockMove> moves;
    // The moves are listed and checked before any row is written, so a held move refuses the save
    // with nothing changed.
    if (!stockMovesOf(bill, lines, w, moves))
        return false;
    if (const BillWriteResult held = CheckStockMoves(moves, lines); !held)
        return held;
    // Header totals sum the recomputed line amounts, so two lines of quantity 3 and 2 give Quansum
    // 5.
    double quantity = 0, amount = 0, newAmount = 0;
    for (StockBillLine l : lines) {
        priceAdjustLineAmounts(l);
        quantity += l.Quantity;
        amount += l.Unitsum;
        newAmount += l.NewUnitsum;
    }
    SqlQuery ck;
    const ReadResult named =
        readFirstRow(ck, QStringLiteral("select ckname from T_Storage where cknum=?"), {bill.cknum.trimmed()});
    // A missing warehouse row is not an error; the log then names an empty warehouse.
    if (named == ReadResult::Failed)
        return false;
    const QString ckname = named == ReadResult::Found ? ck.text(QStringLiteral("ckname")) : QString();
    const QString columns =
        QStringLiteral("billdate, cknum, ygnum, bmnum, pjnum, zy, Quansum, Totsum, NewTotsum, czy");
    const QVariantList values = {bill.billdate,           storedText(bill.cknum.trimmed()), storedText(bill.ygnum),
                                 storedText(bill.bmnum),  storedText(bill.pjnum),           storedText(bill.zy),
                                 quantity,                amount,                           newAmount,
                                 loginContext().CurrentUser};
    if (!writeBillHeader(f.headerTable, w, columns, values))
        return false;
    // An edit first puts back the cost each stored line replaced.
    if (!w.isNew
        && (!restoreStoredPrices(w.billnum)
            || !ExecuteSQL(QStringLiteral("delete from B_othGoodstjlist where Billnum=?"), {w.billnum})
            || !DeleteGoodsLedgerRows(w.billnum)))
        return false;
    // Kept lines are renumbered 1..n, so dropped unchanged lines leave no gaps in Rownum.
    for (int i = 0; i < lines.size(); ++i)
        if (!writeLine(bill, w.billnum, i + 1, lines[i], w.indate))
            return false;
    // The log row is written before the commit, so a failed log also stops the save from
    // committing.
    if (!WriteLog(f.caption, logAction, QStringLiteral("单号：") + w.billnum + QStringLiteral(",仓库：") + ckname)
        || !tx.commit())
        return false;
    // Only after the commit does the caller's bill take the number and the kept lines, so a failed
    // save leaves it as entered.
    bill.billnum = w.billnum;
    bill.lines = lines;
    return true;
}

BillWriteResult deletePriceAdjust(const StockBillKind &kind, const QString &billnum)
{
    Transaction tx;
    const BillKind &f = kind.frame;
    const StoredBillHeader stored = readStoredBillHeader(f.headerTable, billnum, QString(), QString(), QString(), QString());
    if (!stored.found) {
        tx.fail();
        return false;
    }
    // A closed month refuses before any price or row is touched.
    if (stored.closed) {
        showClosedMonthRefusal(true);
        return BillWriteResult::refused();
    }
    // Prices are restored from the stored lines before those lines are deleted, since those lines
    // are what names the costs to put back.
    if (!restoreStoredPrices(billnum)
        || !ExecuteSQL(QStringLiteral("delete from B_othGoodstjlist where Billnum=?"), {billnum})
        || !ExecuteSQL(QStringLiteral("delete from B_othGoodstj where Billnum=?"), {billnum})
        || !WriteLog(f.caption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum)
        || !DeleteGoodsLedgerRows(billnum))
        return false;
    return tx.commit();
}

bool checkSave(const StockBillKind &, const StockBill &bill)
{
    if (!CheckPriceAdjustNewPrices(bill.lines))
        return false;
    QVector<StockBillLine> lines = bill.lines;
    // Works on a copy: the walk may drop lines after asking, while this check leaves the caller's
    // bill unchanged.
    const PriceAdjustWalk walk = walkPriceAdjustLines(lines, [](const QString &text) {
        return ShowMsg(2, 2, text, QStringLiteral("系统将自动删除该明细！ 是否继续？"));
    });
    if (walk == PriceAdjustWalk::Empty)
        ShowMsg(2, 1, QStringLiteral("商品明细为空，无法保存单据！"));
    // Only Go lets the save proceed; Empty is refused with its message, and any other result is
    // refused without one.
    return walk == PriceAdjustWalk::Go;
}

// The window's 修改; its 删除 asks CheckPriceAdjustChange with the delete text.
bool checkChange(const StockBillKind &, const QString &billnum, bool deleting)
{
    return CheckPriceAdjustChange(billnum, deleting);
}

BillWriteResult write(const StockBillKind &kind, StockBill &bill, const QString &logAction)
{
    const BillWriteResult r = writePriceAdjust(kind, bill, logAction);
    // A refusal has already shown its own message, so only a failure that was not a refusal gets
    // the save failure text.
    return r || r.wasRefused() ? r : saveFailed();
}

BillWriteResult remove(const StockBillKind &kind, const QString &billnum)
{
    // The number is trimmed here, so every delete query uses the same key.
    const BillWriteResult r = deletePriceAdjust(kind, billnum.trimmed());
    return r || r.wasRefused() ? r : deleteFailed();
}

} // namespace priceadjustwrite

// One function-local static table serves every caller and is built on first use.
const StockBillWriter *priceAdjustWriter()
{
    static const StockBillWriter w{priceadjustwrite::checkSave, priceadjustwrite::checkChange,
                                   priceadjustwrite::write, priceadjustwrite::remove};
    return &w;
}
