// Figures at the edge of what the books hold, over the stock and fund bills:
// a line whose amount, the bill's total or the stock it leaves would pass
// ±9,000,000,000,000 is refused where its cell is left and again at save,
// naming the line, and nothing is written; one just inside is saved to the
// cent. A refused count leaves the month close running. Beside them, each
// field's range words against its zero and negative words.
#include "period/monthend.h"
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/fundadjust.h"
#include "stockfundbills/fundbillrules.h"
#include "stockfundbills/fundtransfer.h"
#include "stockfundbills/otherbills.h"
#include "stockfundbills/priceadjust.h"
#include "stockfundbills/receiptbills.h"
#include "stockfundbills/stocklinerules.h"
#include "stockfundbills/stocktake.h"
#include "stockfundbills/transfer.h"
#include "stockfundbills/writeoffrules.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/stockengine.h"

#include <QtTest>

namespace {

// The moment the clock override hands out. Each write calls tick first, so every save in a case is
// stamped one minute later than the one before.
QDateTime clockNow;
void tick() { clockNow = clockNow.addSecs(60); }

// Every code but GS0001 reads as 雪碧, the name of the only other goods row the shop inserts. The
// refusal text quotes this name, so it must match T_Goods.
QString nameOf(const QString &goods) { return goods == u"GS0001" ? QStringLiteral("可乐") : QStringLiteral("雪碧"); }

// A line as its cells leave it, by bill: "goods a b [c [d]]" reads
//   其他入库单, 其他出库单: quantity price
//   仓库调拨单: quantity out-price in-price
//   库存盘点单: book-quantity book-price counted counted-price
//   商品调价单: book-quantity book-price new-price
// and a last "=amount" sets the line's amount as a line written by other
// means might carry it.
StockBillLine lineOf(StockBillType type, const QString &spec)
{
    // The spec is split on single spaces. A last token starting with '=' is taken off before any
    // figure is read, so "GS0001 5000000 1000000 =4500" reads its figures from three tokens and
    // keeps "4500" as the amount.
    QStringList p = spec.split(u' ');
    const QString amount = p.last().startsWith(u'=') ? p.takeLast().mid(1) : QString();
    // value(i) yields an empty string past the end, and that reads as 0. A two-figure spec such as
    // "GS0001 10 5" therefore leaves the in-price, counted and new-price figures at zero.
    auto n = [&p](int i) { return p.value(i).toDouble(); };
    StockBillLine l;
    l.goodsnum = p[0];
    l.goodsname = nameOf(p[0]);
    // The quantity and price go through CalcRowAmount, so l.Quantity holds the first figure when
    // the bill-specific figures below are worked from it.
    CalcRowAmount(l, n(1), n(2));
    switch (type) {
    case StockBillType::Transfer:
        l.Inprice = n(3);
        // The in-amount is quantity times in-price. For "GS0001 9000000 1 999999.99" that is
        // 8,999,999,910,000, the figure the just-inside transfer stores in warehouse 02.
        l.InUnitsum = l.Quantity * l.Inprice;
        break;
    case StockBillType::StockTake:
        l.PdQuan = n(3);
        // The counted quantity is set and its leave handler run before the counted price is set
        // and handled. This keeps the order a user keeps when typing the two cells.
        stockTakeQuantityLeft(l);
        l.PdPrice = n(4);
        stockTakePriceLeft(l);
        break;
    case StockBillType::PriceAdjust:
        l.NewPrice = n(3);
        // The new price is applied through the handler for the "newprice" column rather than set
        // alone, so the line's new-cost figures follow from it.
        priceAdjustColumnLeft(QStringLiteral("newprice"), l);
        break;
    case StockBillType::OtherIn:
    case StockBillType::OtherOut:
        break;
    }
    // The '=' amount goes on last, after every handler, so it replaces whatever amount they worked
    // out. The line then carries an amount its quantity and price do not give.
    if (!amount.isEmpty())
        l.Unitsum = amount.toDouble();
    return l;
}

// Gives count copies of one line spec; times(10, ...) makes ten identical lines.
QStringList times(int count, const QString &spec) { return QStringList(count, spec); }

// A shop in March 2024 with two warehouses and two goods items; the stock
// rows a case needs are put in as they stand.
struct Shop
{
    // The account set each case writes into; it is dumped before and after refusals to show
    // nothing changed.
    Fixture f;
    // Opens the account set, freezes the clock at 2024-03-05 10:00 and writes the setup row before
    // OpenSettingsRow is called. qFatal stops the run because no case can work without the books.
    Shop()
    {
        if (!f.open())
            qFatal("cannot open the account set");
        clockNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        setClockOverride([] { return clockNow; });
        // The setup row is given known values for the period and its switches. The open month is
        // March 2024, which lets the refused-count case close to April.
        f.exec("update SysSetup set SysStat=1, Sysover=0, NowDate='2024-03-01', StartDate='2024-03-01', fkc=1, "
               "cknum='', SaveFalsh=0, MustSelyg=0, IsFstockover=0 where Autoid=1");
        // Two warehouses are inserted: 01 is every bill's warehouse and 02 is a transfer's
        // receiving one.
        f.exec("insert into T_Storage(cknum,ckname) values('01','主仓库'),('02','二号库')");
        f.exec("insert into T_Goods(Goodsnum,Goodsname) values('GS0001','可乐'),('GS0002','雪碧')");
        OpenSettingsRow();
    }
    // An empty function is passed, so the frozen clock set in the constructor does not outlive the
    // shop.
    ~Shop() { setClockOverride({}); }

    // "GS0001@01=quantity,amount;..."
    void stock(const QString &rows)
    {
        // SkipEmptyParts lets an empty spec insert no rows, which is what the cases without stock
        // pass.
        for (const QString &row : rows.split(u';', Qt::SkipEmptyParts)) {
            const QStringList pair = row.section(u'=', 0, 0).split(u'@');
            const QStringList figures = row.section(u'=', 1).split(u',');
            // The price is derived as amount over quantity, and is 0 for a zero quantity so
            // nothing is divided by zero. "GS0001@01=1000000,8500000000000" inserts price
            // 8,500,000.
            const double quantity = figures[0].toDouble(), amount = figures[1].toDouble();
            f.exec("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) values(?,?,?,?,?)",
                   {pair[0], pair[1], quantity, quantity == 0 ? 0 : amount / quantity, amount});
        }
    }

    // Every bill is dated 2024-03-05 and issued from warehouse 01; only a transfer also names 02
    // as the receiving warehouse.
    StockBill bill(StockBillType type, const QString &kindText, const QStringList &lines)
    {
        StockBill b;
        b.billdate = QStringLiteral("2024-03-05");
        b.cknum = QStringLiteral("01");
        if (type == StockBillType::Transfer)
            b.incknum = QStringLiteral("02");
        b.type = kindText;
        for (const QString &spec : lines)
            b.lines << lineOf(type, spec);
        return b;
    }
};

// A bill with no number yet is written as 新增 and one already saved as 修改. The clock is advanced
// first.
BillWriteResult write(StockBillType type, StockBill &b)
{
    tick();
    return WriteStockBill(stockBillKind(type), b, b.billnum.isEmpty() ? QStringLiteral("新增") : QStringLiteral("修改"));
}

// Every lookup reports NotFound, so a cell exit can only work from the figures already on the
// line.
StockLineReads noReads()
{
    StockLineReads r;
    r.goodsByCode = r.goodsByName = [](const QString &, TradeLine &) { return ReadResult::NotFound; };
    r.stock = [](const QString &, StockRow &) { return ReadResult::NotFound; };
    return r;
}

// Whether quantity and amount are editable is taken from the bill kind's own line columns, by
// their readOnly flags. The same bill-price choice sets both differentPrice and inpriceVisible.
StockLineContext contextOf(StockBillType type, bool differentPrice)
{
    StockLineContext ctx;
    ctx.type = type;
    ctx.cknum = QStringLiteral("01");
    ctx.differentPrice = ctx.inpriceVisible = differentPrice;
    for (const BillLineColumn &c : stockBillKind(type).frame.lineColumns) {
        if (c.field == u"Quantity")
            ctx.quantityEditable = !c.readOnly;
        if (c.field == u"Unitsum")
            ctx.amountEditable = !c.readOnly;
    }
    return ctx;
}

} // namespace

// Each slot builds its own Shop, so no case sees another's rows.
class tst_FigureRange : public QObject
{
    Q_OBJECT
private slots:
    void stockBillSaves_data();
    void stockBillSaves();
    void editTakesItsStoredLinesBackFirst();
    void refusedCountLeavesTheCloseRunning();
    void rangeBesideFloorWords_data();
    void rangeBesideFloorWords();
};

// row counts lines from 1. A refused row names that line; a saved row compares the query in check
// with stored.
void tst_FigureRange::stockBillSaves_data()
{
    QTest::addColumn<StockBillType>("type");
    QTest::addColumn<QString>("kindText"); // cb1
    QTest::addColumn<QString>("stock");    // the rows as they stand
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("row");          // the line refused; 0: saved
    QTest::addColumn<QString>("detail");   // its range words
    QTest::addColumn<QString>("cell");     // the cell whose leaving refuses it too; "": none
    QTest::addColumn<QString>("check");    // a saved bill: what it stored, to the cent
    QTest::addColumn<QString>("stored");

    // Short names that keep each data row on the bill type it exercises.
    const auto In = StockBillType::OtherIn, Out = StockBillType::OtherOut, Move = StockBillType::Transfer,
               Take = StockBillType::StockTake, Adjust = StockBillType::PriceAdjust;
    const QString different = TransferTypes::DifferentPrice, same = TransferTypes::SamePrice;
    // Formats one warehouse's stock amount to the cent as a subquery, so one query can return it
    // beside a header sum.
    auto stockOf = [](const char *goods, const char *warehouse) {
        return QStringLiteral("(select printf('%.2f', Unitsum) from Stockpile where Goodsnum='%1' and Cknum='%2')")
            .arg(QLatin1String(goods), QLatin1String(warehouse));
    };
    // Returns the header sum and the stock amount joined by a space. Nine lines of
    // 999,999,999,999.99 give "8999999999999.91 8999999999999.91".
    auto header = [&](const char *sum, const char *table, const char *goods, const char *warehouse) {
        return QStringLiteral("select printf('%.2f', %1) || ' ' || %2 from %3")
            .arg(QLatin1String(sum), stockOf(goods, warehouse), QLatin1String(table));
    };

    QTest::newRow("其他入库单: ten lines of 999,999 at 999,999.99")
        << In << "" << "" << times(10, "GS0001 999999 999999.99") << 10 << "合计金额超出范围！" << "" << "" << "";
    QTest::newRow("其他入库单: nine lines of 999,999,999,999.99, just inside")
        << In << "" << "" << times(9, "GS0001 1 999999999999.99") << 0 << "" << ""
        << header("Totsum", "B_othGoodsin", "GS0001", "01") << "8999999999999.91 8999999999999.91";
    QTest::newRow("其他入库单: a 12-digit code scanned as the quantity")
        << In << "" << "" << QStringList{"GS0002 1 2", "GS0001 123456789012 100"} << 2 << "金额超出范围！"
        << "quantity" << "" << "";
    // 8.5e12 plus 999,998,990,000.01 comes to about 9.5e12, past the range of the stock row.
    QTest::newRow("其他入库单: onto a stock of 8.5e12")
        << In << "" << "GS0001@01=1000000,8500000000000" << QStringList{"GS0001 999999 999999.99"} << 1
        << "库存金额超出范围！" << "" << "" << "";
    // 8e12 plus 999,998,990,000.01 gives the stored 8,999,998,990,000.01.
    QTest::newRow("其他入库单: onto a stock of 8e12, just inside")
        << In << "" << "GS0001@01=1000000,8000000000000" << QStringList{"GS0001 999999 999999.99"} << 0 << ""
        << "" << QStringLiteral("select ") + stockOf("GS0001", "01") << "8999998990000.01";
    QTest::newRow("其他出库单: past a stock quantity of -8.5e12")
        << Out << "" << "GS0002@01=-8500000000000,0" << QStringList{"GS0001 1 0", "GS0002 999999999999 0"} << 2
        << "库存数量超出范围！" << "" << "" << "";
    // 10,000,000 × 1,000,000 makes an in-amount of 1e13. Leaving the in-price cell refuses it too.
    QTest::newRow("仓库调拨单 异价调拨: 1e13 in")
        << Move << different << "GS0001@01=10000000,10000000" << QStringList{"GS0001 10000000 1 1000000"} << 1
        << "调入金额超出范围！" << "inprice" << "" << "";
    QTest::newRow("仓库调拨单 异价调拨: just inside")
        << Move << different << "GS0001@01=9000000,9000000" << QStringList{"GS0001 9000000 1 999999.99"} << 0 << ""
        << "" << header("Insum", "B_othGoodsDB", "GS0001", "02") << "8999999910000.00 8999999910000.00";
    // 1,000,000 × 999,999 = 999,999,000,000 lands on 8.5e12 in warehouse 02 and passes the range
    // there.
    QTest::newRow("仓库调拨单 同价调拨: into a stock of 8.5e12")
        << Move << same << "GS0001@01=1000000,999999000000;GS0001@02=1,8500000000000"
        << QStringList{"GS0001 1000000 999999"} << 1 << "库存金额超出范围！" << "" << "" << "";
    // The surplus is counted minus book quantity times the counted price, here about 1e18.
    QTest::newRow("库存盘点单: 999,999,999,999 counted at 999,999")
        << Take << "" << "GS0001@01=10,50" << QStringList{"GS0001 10 5 999999999999 999999"} << 1
        << "盈亏金额超出范围！" << "pdprice" << "" << "";
    // The surplus is 90 × 99,999,999,999 = 8,999,999,999,910, inside the range. But the stock it
    // leaves, 999,999,999,990 + 8,999,999,999,910 = 9,999,999,999,900, is not.
    QTest::newRow("库存盘点单: a surplus past the stock's range")
        << Take << "" << "GS0001@01=10,999999999990" << QStringList{"GS0001 10 99999999999 100 99999999999"} << 1
        << "库存金额超出范围！" << "" << "" << "";
    // 9,000,000 × 999,999.99 = 8,999,999,910,000 surplus, and 50 more gives the stock of
    // 8,999,999,910,050.
    QTest::newRow("库存盘点单: just inside")
        << Take << "" << "GS0001@01=10,50" << QStringList{"GS0001 10 5 9000010 999999.99"} << 0 << "" << ""
        << header("Moresum", "B_OthGoodsPD", "GS0001", "01") << "8999999910000.00 8999999910050.00";
    // 240,000,000 × 1,000,000 gives a new cost of 2.4e14.
    QTest::newRow("商品调价单: to 2.4e14")
        << Adjust << "" << "GS0001@01=240000000,1200000000" << QStringList{"GS0001 240000000 5 1000000"} << 1
        << "新成本金额超出范围！" << "newprice" << "" << "";
    QTest::newRow("商品调价单: two lines past the total")
        << Adjust << "" << "GS0001@01=9000000,45000000;GS0002@01=9000000,45000000"
        << QStringList{"GS0001 9000000 5 999999.99", "GS0002 9000000 5 999999.99"} << 2 << "合计新成本金额超出范围！"
        << "" << "" << "";
    // A computed amount may reach the books' range as it does in the trade
    // bills: only what is typed stays below 1e12.
    QTest::newRow("其他入库单: two at 999,999,999,999.99")
        << In << "" << "" << QStringList{"GS0001 2 999999999999.99"} << 0 << "" << ""
        << header("Totsum", "B_othGoodsin", "GS0001", "01") << "1999999999999.98 1999999999999.98";
    // One more counted at 1,000,000 gives a surplus of 1,000,000 and stock of 5,000,001,000,000.
    QTest::newRow("库存盘点单: a stock row worth 5e12 counted")
        << Take << "" << "GS0001@01=5000000,5000000000000" << QStringList{"GS0001 5000000 1000000 5000001 1000000"}
        << 0 << "" << "" << header("Moresum", "B_OthGoodsPD", "GS0001", "01") << "1000000.00 5000001000000.00";
    // Lowering the price to 1 brings 9e12 of stock to a new total of 9,000,000.
    QTest::newRow("商品调价单: a slip of 9e12 corrected")
        << Adjust << "" << "GS0001@01=9000000,9000000000000" << QStringList{"GS0001 9000000 1000000 1"} << 0 << ""
        << "" << header("NewTotsum", "B_othGoodstj", "GS0001", "01") << "9000000.00 9000000.00";
    // A line whose amount its quantity and price do not give is refused at
    // that line, nothing written.
    QTest::newRow("其他入库单: 5,000,000 at 1,000,000 worth 4,500")
        << In << "" << "" << QStringList{"GS0002 1 2", "GS0001 5000000 1000000 =4500"} << 2 << "金额与数量、单价不符！"
        << "" << "" << "";
    // 10 × 10 is 100, not the 50 the line carries.
    QTest::newRow("仓库调拨单: an out amount at half")
        << Move << same << "GS0001@01=10,100" << QStringList{"GS0001 10 10 =50"} << 1 << "调出金额与数量、单价不符！"
        << "" << "" << "";
    // 9,000,000 × 999,999.99 = 8,999,999,910,000, just under the range.
    QTest::newRow("商品调价单: just inside")
        << Adjust << "" << "GS0001@01=9000000,45000000" << QStringList{"GS0001 9000000 5 999999.99"} << 0 << ""
        << "" << header("NewTotsum", "B_othGoodstj", "GS0001", "01") << "8999999910000.00 8999999910000.00";
}

// Each row is checked at the cell where one is named, then saved against a dump of the books.
void tst_FigureRange::stockBillSaves()
{
    QFETCH(StockBillType, type);
    QFETCH(QString, kindText);
    QFETCH(QString, stock);
    QFETCH(QStringList, lines);
    QFETCH(int, row);
    QFETCH(QString, detail);
    QFETCH(QString, cell);
    QFETCH(QString, check);
    QFETCH(QString, stored);

    Shop s;
    s.stock(stock);
    StockBill b = s.bill(type, kindText, lines);
    // The transfer price choice is read from the bill's type text, so other bills, which pass "",
    // count as not different-price.
    const bool different = isDifferentPriceTransfer(kindText);

    if (!cell.isEmpty()) {
        // The cell that makes the figure refuses it with the same words,
        // and what it leaves is a line the save takes.
        StockBillLine l = b.lines[row - 1];
        LineTyping typing;
        typing.column = cell;
        typing.amountTyped = cell == u"quantity";
        // The exit runs on a copy of the refused line with no lookups, so its words come from the
        // line's own figures alone.
        const StockLineExit exit = stockColumnExit(contextOf(type, different), l, typing, noReads());
        QCOMPARE(exit.messages, QStringList{detail});
        QVERIFY(exit.changed);
        QVERIFY(!stockLineFigureFault(type, {l}, different));
    }

    // Taken before the write; a refusal must leave the books identical to it.
    const QString before = s.f.dump();
    ScriptedPrompter p;
    const BillWriteResult r = write(type, b);
    // A saved bill raises no prompt at all and must store exactly the expected cents.
    if (row == 0) {
        QVERIFY(r);
        QCOMPARE(p.calls().size(), 0);
        QCOMPARE(s.f.rows(check), stored);
        return;
    }
    QVERIFY(r.wasRefused());
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().icon, 3);
    // The first prompt line names the 1-based line and its goods name, for example 第2行商品："可乐" for
    // the 12-digit quantity.
    QCOMPARE(p.last().text, QStringLiteral("第%1行商品：\"%2\"").arg(row).arg(b.lines[row - 1].goodsname));
    QCOMPARE(p.last().text2, detail);
    QCOMPARE(s.f.dump(), before);
}

// An edit takes its stored lines back before it moves the new ones: a pair
// near the end of the range takes a bill edited to a little more, and
// refuses one that passes the range even so, writing nothing.
void tst_FigureRange::editTakesItsStoredLinesBackFirst()
{
    // The stock starts at 8,000,000 worth 8e12.
    Shop s;
    s.stock("GS0001@01=8000000,8000000000000");
    ScriptedPrompter p;
    StockBill b = s.bill(StockBillType::OtherIn, QString(), {"GS0001 900000 999999.99"});
    // 900,000 × 999,999.99 = 899,999,991,000, added to 8e12.
    QVERIFY(write(StockBillType::OtherIn, b));
    const QString stock = QStringLiteral("select printf('%.2f', Unitsum) from Stockpile where Goodsnum='GS0001'");
    QCOMPARE(s.f.rows(stock), QStringLiteral("8899999991000.00"));

    // 8e12 + 949,999,990,500: in range once the stored 899,999,991,000 is taken back.
    b.lines = {lineOf(StockBillType::OtherIn, "GS0001 950000 999999.99")};
    QVERIFY(write(StockBillType::OtherIn, b));
    QCOMPARE(s.f.rows(stock), QStringLiteral("8949999990500.00"));

    // Both edits above are saved, so the refusal below is judged against the books as they stand
    // after them.
    const QString before = s.f.dump();
    b.lines = {lineOf(StockBillType::OtherIn, "GS0002 1 1"), lineOf(StockBillType::OtherIn, "GS0001 999999 999999.99"),
               lineOf(StockBillType::OtherIn, "GS0001 999999 999999.99")};
    const BillWriteResult r = write(StockBillType::OtherIn, b);
    QVERIFY(r.wasRefused());
    // A single prompt is raised, naming the third line, so nothing is reported for the lines
    // before it.
    QCOMPARE(p.texts(), QStringList{QStringLiteral("第3行商品：\"可乐\"")});
    QCOMPARE(p.last().text2, QStringLiteral("库存金额超出范围！"));
    QCOMPARE(s.f.dump(), before);
}

// The count a scanner can make: 999,999,999,999 counted at 999,999 is
// refused with the range words, nothing is written, and the month is then
// closed as if it had never been typed.
void tst_FigureRange::refusedCountLeavesTheCloseRunning()
{
    // The shop holds ten of GS0001 worth 50 before the count is tried.
    Shop s;
    {
        // A separate prompter takes the prompts of the setup save, so p below sees only the
        // count's.
        ScriptedPrompter quiet;
        StockBill in = s.bill(StockBillType::OtherIn, QStringLiteral("其他入库"), {"GS0001 10 5"});
        QVERIFY(write(StockBillType::OtherIn, in));
    }
    const QString before = s.f.dump();
    ScriptedPrompter p;
    StockBill count = s.bill(StockBillType::StockTake, QString(), {"GS0001 10 5 999999999999 999999"});
    // The figure check is called alone before the save. Each raises its own prompt, which is why
    // two identical first lines are expected.
    QVERIFY(!CheckStockLineFigures(StockBillType::StockTake, count.lines));
    QVERIFY(write(StockBillType::StockTake, count).wasRefused());
    QCOMPARE(p.texts(), QStringList(2, QStringLiteral("第1行商品：\"可乐\"")));
    QCOMPARE(p.last().text2, QStringLiteral("盈亏金额超出范围！"));
    QCOMPARE(s.f.dump(), before);

    // The close runs against ten scripted answers, each 1.
    ScriptedPrompter close(QList<int>(10, 1));
    QCOMPARE(RunMonthClose(), MonthEndResult::Done);
    QCOMPARE(close.last().text, QStringLiteral("结账完成！ 当前业务月度期间：2024-04"));
    QCOMPARE(s.f.rows("select NowDate from SysSetup"), QStringLiteral("2024-04-01"));
    // The stock is still the ten worth 50 from the other-in bill, so the refused count left no
    // trace the close could carry.
    QCOMPARE(s.f.rows("select printf('%.2f|%.2f', Quantity, Unitsum) from Stockpile"), QStringLiteral("10.00|50.00"));
}

// Every field's word for a figure at or below its floor beside its caption's
// range words for one the books cannot hold, where its cell is left and
// where the bill is saved ("-": not looked at there; the header amount
// edits refuse at the field through their window, as their window tests show).
void tst_FigureRange::rangeBesideFloorWords_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("atCell");
    QTest::addColumn<QString>("atSave");

    // The save-time words for a quantity at or below zero, shared by the stock bills.
    const QString walk = QStringLiteral("数量必须大于 0 ，否则无法保存单据！！");
    // Above the ±9,000,000,000,000 range.
    const double past = 1e13;
    // Names each data row "field, what", so a failure shows which field and which figure.
    auto row = [](const char *field, const char *what, double value, const QString &atCell, const QString &atSave) {
        QTest::addRow("%s, %s", field, what) << QString::fromUtf8(field) << value << atCell << atSave;
    };
    row("其他入库单 数量", "0", 0, "数量不能小于等于0！", walk);
    row("其他入库单 数量", "1e13", past, "数量超出范围！", "数量超出范围！");
    row("仓库调拨单 调拨数量", "-1", -1, "数量不能小于等于0！", walk);
    row("仓库调拨单 调拨数量", "nan", qQNaN(), "调拨数量超出范围！", "调拨数量超出范围！");
    row("库存盘点单 盘点数量", "-1", -1, "盘点数量不能小于 0！", walk);
    // A counted quantity of 1e12 already gets the range words, though it is below 9e12.
    row("库存盘点单 盘点数量", "1e12", 1e12, "盘点数量超出范围！", "盘点数量超出范围！");
    row("仓库调拨单 调入单价", "-1", -1, "异价调拨时调入单价不能小于 0！", "-");
    row("仓库调拨单 调入单价", "inf", qInf(), "调入单价超出范围！", "调入单价超出范围！");
    row("收款单 收款金额", "0", 0, "-", "收款金额不能为零！");
    row("收款单 收款金额", "1e13", past, "-", "收款金额超出范围！");
    row("付款单 付款金额", "0", 0, "-", "付款金额不能为零！");
    row("付款单 付款金额", "-1e13", -past, "-", "付款金额超出范围！");
    row("收款单 预收退款 退款金额", "1e13", past, "-", "退款金额超出范围！");
    // 600 is inside the range but over the open 500, so only the cell refuses it.
    row("收款单 本次收款", "over the open 500", 600, "本次收款额不能大于未收款金额！", "-");
    row("收款单 本次收款", "1e13", past, "本次收款超出范围！", "本次收款超出范围！");
    row("资金调拨单 调拨金额", "0", 0, "-", "调拨金额必需大于零！");
    row("资金调拨单 调拨金额", "1e13", past, "-", "调拨金额超出范围！");
    row("账户资金调整 减少金额", "-1", -1, "-", "调整金额必需大于零！");
    row("账户资金调整 减少金额", "1e13", past, "-", "减少金额超出范围！");
    row("应收款调整 增加金额", "0", 0, "-", "调整金额必需大于零！");
    row("应收款调整 增加金额", "1e13", past, "-", "增加金额超出范围！");
    row("应付款调整 减少金额", "-5", -5, "-", "调整金额必需大于零！");
    row("应付款调整 减少金额", "inf", qInf(), "-", "减少金额超出范围！");
    row("核销单 本次核销", "-1", -1, "核销金额与未核销金额的正负值必需相同！", "-");
    row("核销单 本次核销", "1e13", past, "本次核销超出范围！", "本次核销超出范围！");
    row("其他收款单 收款金额", "1e13", past, "收款金额超出范围！", "第1条单据的收款金额超出范围！");
    // A total of figures each in range: refused at the line that passes it.
    row("其他收款单 合计", "ten of 999,999,999,999.99", 999999999999.99, "-", "第10条单据的合计收款金额超出范围！");
    row("核销单 合计", "ten of 999,999,999,999.99", 999999999999.99, "-", "合计本次核销超出范围！");
}

// Both words start as "-", so a side a field is not looked at on stays "-".
void tst_FigureRange::rangeBesideFloorWords()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, atCell);
    QFETCH(QString, atSave);

    // The save word becomes "" when a check passes, which tells it apart from a side not looked
    // at.
    QString cellWord = QStringLiteral("-"), saveWord = QStringLiteral("-");
    // A stock line with the figure typed into its cell, left, and saved.
    auto stockLine = [&](StockBillType type, const char *column, double StockBillLine::*f, bool different = false) {
        // Quantity 3 at 2.5 with a third figure of 2.5. Only the field under test is then replaced
        // through the member pointer.
        StockBillLine l = lineOf(type, QStringLiteral("GS0001 3 2.5 2.5"));
        l.*f = value;
        // A quantity comes to the save with the amount it makes.
        StockBillLine typed = l;
        // Only a quantity is recomputed into an amount; 1e13 at 2.5 makes 2.5e13.
        if (f == &StockBillLine::Quantity)
            CalcRowAmount(typed, typed.Quantity, typed.Price);
        LineTyping typing;
        typing.column = QLatin1String(column);
        // All the messages of one exit are joined with '/', so a second message would show in the
        // comparison.
        cellWord = stockColumnExit(contextOf(type, different), l, typing, noReads()).messages.join(u'/');
        // The figure range is checked first; the per-bill walkers give the floor words only when
        // it passes.
        if (const auto fault = stockLineFigureFault(type, {typed}, different)) {
            saveWord = fault->detail;
        } else if (type == StockBillType::StockTake) {
            saveWord = walkStockTakeLines({typed}, {}).text2;
        } else if (type == StockBillType::Transfer) {
            const auto r = transferLineRefusal({typed}, different);
            saveWord = r ? r->text2 : QStringLiteral("-");
        } else {
            ScriptedPrompter p;
            StockBill b;
            b.lines = {typed};
            // The save check reports through the prompter, so its words are read from the last
            // prompt.
            saveWord = CheckStockBillSave(stockBillKind(type), b) ? QString() : p.last().text2;
        }
    };
    auto source = [](const QString &number, double open, double settled) {
        FundBillLine l;
        l.oldbillnum = number;
        l.no = open;
        l.thisAmount = settled;
        return l;
    };
    if (field == u"其他入库单 数量") {
        stockLine(StockBillType::OtherIn, "quantity", &StockBillLine::Quantity);
    } else if (field == u"仓库调拨单 调拨数量") {
        stockLine(StockBillType::Transfer, "quantity", &StockBillLine::Quantity);
    } else if (field == u"库存盘点单 盘点数量") {
        stockLine(StockBillType::StockTake, "pdquan", &StockBillLine::PdQuan);
    } else if (field == u"仓库调拨单 调入单价") {
        stockLine(StockBillType::Transfer, "inprice", &StockBillLine::Inprice, true);
    } else if (field.startsWith(u"收款单") || field.startsWith(u"付款单")) {
        const FundSide &side = field.startsWith(u"付款单") ? paymentSide() : receiptSide();
        const bool refund = field.contains(u"退款");
        ReceiptBill bill;
        bill.party = QStringLiteral("K1");
        bill.kind = side.kinds[refund ? 2 : 0].text;
        if (field.endsWith(u"本次收款")) {
            // The cell check sees the line against an open amount of 500, the figure the
            // over-the-open row passes 600 against.
            cellWord = lineFaultMessage(side, checkFundLine(SourceClass::Positive, value, 500), true).text;
            if (value != 600) { // a line within range is the sum check's
                bill.amount = 500;
                bill.lines = {source(QStringLiteral("XSCK001"), 500, value)};
                // The bill's amount is given as the text "500", matching the line's open 500.
                const auto r = receiptSaveRefusal(side, bill, QStringLiteral("500"));
                saveWord = r ? r->message.text : QString();
            }
        } else {
            bill.amount = value;
            bill.lines = {source(QStringLiteral("XSCK001"), 500, value)};
            const auto r = receiptSaveRefusal(side, bill, QString::number(value));
            saveWord = r ? r->message.text : QString();
        }
    } else if (field.startsWith(u"资金调拨单")) {
        // Cash to bank, so only the amount can be at fault.
        const auto r = checkFundTransfer(value, QStringLiteral("现金"), QStringLiteral("银行"));
        saveWord = r ? r->text : QString();
    } else if (field.startsWith(u"账户资金调整")) {
        // Type index 1 is used for the adjustment.
        const auto r = checkFundAdjustSave(value, QStringLiteral("现金"), fundAdjustTypes().value(1));
        saveWord = r ? r->text : QString();
    } else if (field.startsWith(u"应收款调整") || field.startsWith(u"应付款调整")) {
        const AdjustSide &side = field.startsWith(u"应付") ? payableAdjustSide() : receivableAdjustSide();
        // A 减少金额 field uses the side's type 1, and any other field uses type 0.
        const QString type = side.types.value(field.endsWith(u"减少金额") ? 1 : 0);
        const auto r = checkAdjustSave(side, QStringLiteral("K1"), value, type);
        saveWord = r ? r->text : QString();
    } else if (field.startsWith(u"其他收款单")) {
        const bool total = field.endsWith(u"合计");
        // Only a single line is checked at its cell; the total row checks at save alone.
        if (!total)
            cellWord = otherLineFigureRefusal(otherReceiptKind(), value).value_or(QString());
        // Ten lines for the total row, one otherwise, each carrying the tested value.
        const QVector<OtherBillLine> lines(total ? 10 : 1, OtherBillLine{QStringLiteral("利息"), value, {}});
        saveWord = otherBillFigureRefusal(otherReceiptKind(), lines).value_or(QString());
    } else if (field.startsWith(u"核销单")) {
        const bool total = field.endsWith(u"合计");
        WriteOffSaveInput in;
        in.kind = &customerWriteOff();
        in.partyCode = QStringLiteral("K1");
        // Each advance is paired with an item of the same amount, and each has an open amount
        // equal to what it settles.
        for (int i = 0; i < (total ? 10 : 1); ++i) {
            const QString n = QString::number(i + 1);
            in.advances << source(QStringLiteral("XSSK00") + n, value, value);
            in.items << source(QStringLiteral("XSCK00") + n, value, value);
            in.advanceOpen.insert(QStringLiteral("XSSK00") + n, value);
            in.itemOpen.insert(QStringLiteral("XSCK00") + n, value);
        }
        if (!total)
            cellWord = checkWriteOffAdvanceLine(in.advances[0]).value_or(QString());
        if (value >= 0) { // a sign is the line rule's
            const auto r = checkWriteOffSave(in);
            saveWord = r ? r->text : QString();
        }
    }
    // Both words are compared, so a field must match on the cell side and the save side alike.
    QCOMPARE(cellWord, atCell);
    QCOMPARE(saveWord, atSave);
}

QTEST_MAIN(tst_FigureRange)
#include "tst_figurerange.moc"
