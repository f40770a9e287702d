/*
 * Implements the price adjustment's line rules and its change check. It gives line amounts at the
 * old and new price, refuses negative new prices, and walks the lines to offer unchanged ones for
 * deletion. It also builds a line's goods-ledger row and runs a database check that refuses an
 * edit or delete once later goods movements exist. The walk and price check run before a save.
 * priceAdjustLedgerRow recomputes the amounts on a copy, so a row does not depend on the amounts
 * last stored in the line.
 */
#include "stockfundbills/priceadjust.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/sharedfunctions.h"
#include "stockfundbills/stocklinerules.h"
#include "tradebills/goodsbillrules.h"

void priceAdjustLineAmounts(StockBillLine &l)
{
    // Example: Quantity 3 and Price 1.23456 give 3.70368, stored as 3.7037; NewUnitsum stays
    // unrounded.
    l.Unitsum = RoundDecimals(4, l.Quantity * l.Price);
    l.NewUnitsum = l.Quantity * l.NewPrice;
}

double priceAdjustDifsum(const StockBillLine &l) { return l.NewUnitsum - l.Unitsum; }

bool priceAdjustColumnLeft(const QString &column, StockBillLine &line)
{
    // Only the newprice column, in any case, recomputes; any other column reports no change.
    if (column.compare(QStringLiteral("newprice"), Qt::CaseInsensitive) != 0)
        return false;
    const double before = line.NewUnitsum;
    line.NewUnitsum = line.Quantity * line.NewPrice;
    // Example: Quantity 2, NewPrice 5 and a former NewUnitsum of 8 give 10 and true.
    return line.NewUnitsum != before;
}

// Exact comparison of the two doubles.
bool priceUnchanged(const StockBillLine &l) { return l.NewPrice == l.Price; }

QString priceAdjustNewPriceRefusal(const StockBillLine &l)
{
    // Unchanged lines and non-negative prices pass at once; only a changed negative price goes
    // through the trade lines' price check, on a TradeLine carrying just that price.
    if (priceUnchanged(l) || l.NewPrice >= 0)
        return {};
    TradeLine price;
    price.Price = l.NewPrice;
    const auto refusal = checkLineColumn(QStringLiteral("price"), price, false);
    return refusal ? refusal->message : QString();
}

bool CheckPriceAdjustNewPrices(const QVector<StockBillLine> &lines)
{
    // Stops at the first refused line; i + 1 gives the shown line number.
    for (int i = 0; i < lines.size(); ++i) {
        if (const QString words = priceAdjustNewPriceRefusal(lines[i]); !words.isEmpty()) {
            ShowMsg(3, 1, stockLineText(i + 1, lines[i].goodsname), words);
            return false;
        }
    }
    return true;
}

QString unchangedPriceQuestion(int n, const QString &goodsName)
{
    return QStringLiteral("第%1行商品：\"%2\",单价无变化!").arg(n).arg(goodsName);
}

PriceAdjustWalk walkPriceAdjustLines(QVector<StockBillLine> &lines, const std::function<int(const QString &)> &ask)
{
    // Lines are collected into a copy and assigned back only at the end, so a cancel leaves the
    // caller's lines untouched.
    QVector<StockBillLine> kept;
    int n = 0;
    for (const StockBillLine &l : std::as_const(lines)) {
        // n counts every line looked at, so it is the line's place in the original list.
        ++n;
        if (!priceUnchanged(l)) {
            kept << l;
            continue;
        }
        // An answer of 1 just leaves the line out of kept; anything else cancels.
        if (ask(unchangedPriceQuestion(n, l.goodsname)) != 1)
            return PriceAdjustWalk::Cancelled;
    }
    lines = kept;
    // Example: two unchanged lines, both agreed, leave kept empty and the walk reports Empty.
    return lines.isEmpty() ? PriceAdjustWalk::Empty : PriceAdjustWalk::Go;
}

bool priceAdjustWritesLedger(const StockBillLine &l) { return l.Quantity != 0 && !priceUnchanged(l); }

GoodsLedgerRow priceAdjustLedgerRow(const StockBill &bill, const QString &billnum, int rownum,
                                    const StockBillLine &line, const QString &indate, const QString &czy)
{
    // Works on a copy, so the caller's line keeps its amounts.
    StockBillLine l = line;
    priceAdjustLineAmounts(l);
    GoodsLedgerRow r = goodsLedgerRow(bill.billdate, billnum, rownum, l.goodsnum.trimmed(), bill.cknum.trimmed());
    r.Iotype = QStringLiteral("商品调价");
    // Old value in Insum, new in Outsum; Incbsum is their difference rounded to 8 places, e.g.
    // 3.7037 and 4.5 give 0.7963.
    r.Insum = l.Unitsum;
    r.Outsum = l.NewUnitsum;
    r.Incbsum = RoundDecimals(8, l.NewUnitsum - l.Unitsum);
    // No quantity, price, type or transfer mark: the row carries only the change of value.
    r.OthIotype = r.Colum1 = r.khnum = r.gysnum = r.OldBillnum = r.zjBillnum = QStringLiteral("");
    auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    r.zy = text(l.rem);
    r.Indate = indate;
    r.pjnum = text(bill.pjnum);
    r.ygnum = text(bill.ygnum);
    r.bmnum = text(bill.bmnum);
    r.czy = czy;
    return r;
}

bool CheckPriceAdjustChange(const QString &billnum, bool deleting)
{
    const QString number = billnum.trimmed();
    SqlQuery lines;
    // A failed read of the lines refuses.
    if (!OpenSQL(lines, QStringLiteral("select goodsnum from B_othGoodstjlist where Billnum=? order by Rownum"), {number}))
        return false;
    for (bool more = lines.first(); more; more = lines.next()) {
        // Each line's goods is looked up on its own; a goods on several lines is checked once per
        // line.
        const QString goods = lines.text(QStringLiteral("goodsnum")).trimmed();
        SqlQuery own;
        // Read through the bill's own rows (+ keeps the goods index out): the
        // goods index in Autoid order would walk the item's whole history
        // before reaching this bill, its newest rows.
        const ReadResult first = readFirstRow(
            own, QStringLiteral("select Autoid from V_GoodsAllList where Billnum=? and +Goodsnum=? order by Autoid limit 1"),
            {number, goods});
        if (first == ReadResult::Failed) {
            ShowReadFailure(own);
            return false;
        }
        // A line of no stock wrote no row: there is nothing to come after.
        if (first == ReadResult::NotFound)
            continue;
        SqlQuery later;
        const ReadResult after = readFirstRow(
            later, QStringLiteral("select Autoid from V_GoodsAllList where Goodsnum=? and Autoid>? limit 1"),
            {goods, own.value(QStringLiteral("Autoid"))});
        if (after == ReadResult::Failed) {
            ShowReadFailure(later);
            return false;
        }
        // The first later row found refuses, with the message chosen by deleting.
        if (after == ReadResult::Found) {
            ShowInfo(deleting ? QStringLiteral("该调价单商品存在后续变更，不能删除单据！")
                              : QStringLiteral("该调价单商品存在后续变更，不能修改单据！"));
            return false;
        }
    }
    // Every line either wrote no row or has nothing after it.
    return true;
}
