/*
 * Checks goods recosting at two levels. The first level is replayPair, which replays one
 * goods/warehouse pair's ledger rows without a database and returns row writes, end stock, waiting
 * rows and month-pending rows; alongside it, the bill-code classification of ledger rows is
 * checked. Scenario carries each replay case's inputs and expected outcome through QTest's data
 * tables, and the two lookups for month cost prices and stored sale costs are lambdas over that
 * scenario. The second level is the database entry points, run on a RecostShop data file:
 * RecostAllGoods, RecostGoods, CloseGoodsMonth, WriteBackRowCost and the menu command. Those tests
 * build bills, run a recost, and read ledger, bill line, stock and queue tables back. Failure
 * tests arm setFailAtStatement to make the nth statement fail and compare whole-file dumps before
 * and after. One test swaps in its own Prompter to count statements at each progress prompt.
 */
#include "recostshop.h"

#include "platform/clock.h"
#include "shell/sharedfunctions.h"
#include "tradebills/recost.h"
#include "tradebills/recostdb.h"

#include <QSqlQuery>
#include <QtTest>
#include <cmath>

// The replay of one pair, without a database: rows of one goods item in one
// warehouse as the ledger hands them over, in costing order.
namespace {

// Shared by every row helper and never reset, so autoids keep rising across data rows. The replay
// checks go by row index, not by autoid.
qint64 g_autoid = 0;

RecostLedgerRow ledgerRow(const QString &bill, const char *date)
{
    RecostLedgerRow r;
    r.autoid = ++g_autoid;
    r.billnum = bill;
    r.rownum = 1;
    r.goodsnum = QStringLiteral("GS1");
    r.cknum = QStringLiteral("CK1");
    r.billdate = QDate::fromString(QString::fromLatin1(date), Qt::ISODate);
    return r;
}

// NaN marks "no price given", and then the unit cost is cost / qty. For example, buy(..., 10, 300)
// gets 30. Passing a price splits the two figures: buy(..., 3, 30, 11) holds 30 in the sum but 11
// as the price.
RecostLedgerRow buy(const QString &bill, const char *date, double qty, double cost, double price = NAN)
{
    RecostLedgerRow r = ledgerRow(bill, date);
    r.inQuantity = qty;
    r.incbsum = cost;
    r.incbPrice = std::isnan(price) ? cost / qty : price;
    return r;
}

// The stored figures stand for what the ledger held before the replay. For example, sell(..., 5,
// 10) stores price 10 and sum 50, and the default stores 0 and 0.
RecostLedgerRow sell(const QString &bill, const char *date, double qty, double storedCost = 0)
{
    RecostLedgerRow r = ledgerRow(bill, date);
    r.outQuantity = qty;
    r.outcbPrice = storedCost;
    r.outcbsum = qty * storedCost;
    return r;
}

// A sales return of qty pieces: a negative out movement.
RecostLedgerRow giveBack(const QString &bill, const char *date, double qty, const QString &soldBill = {})
{
    // Built as an out row of -qty, so a return of 2 at a stored 0 has sum 0. Without a sold bill,
    // oldRownum stays 0 and the row is a return without source.
    RecostLedgerRow r = sell(bill, date, -qty);
    r.oldBillnum = soldBill;
    r.oldRownum = soldBill.isEmpty() ? 0 : 1;
    return r;
}

// Carries no quantity at all, only a change to the incoming cost sum. The SPTJ code makes classify
// read it as a price adjustment.
RecostLedgerRow adjust(const QString &bill, const char *date, double costChange)
{
    RecostLedgerRow r = ledgerRow(bill, date);
    r.incbsum = costChange;
    return r;
}

// The cost a row ends with: in its ledger row, and in its bill line.
struct RowCost
{
    // Index into Scenario::rows. It is the same index the replay reports in RecostRowWrite::row.
    int row;
    // price and sum are the ledger figures expected; line is the unit cost expected on the bill
    // line.
    double price, sum, line;
};

// One replay case. The opening is given as pieces, amount and price, so {10, 100, 10} means 10
// pieces worth 100 at 10.
struct Scenario
{
    RecostOpening opening;
    QVector<RecostLedgerRow> rows;
    bool monthEnd = false;
    QHash<QString, double> monthPrices; // "yyyy-mm"
    QHash<QString, double> storedSaleCosts; // "bill/line": the sold line's ledger row
    QVector<RowCost> costs;            // every row the replay writes
    // Left empty where the replay must give no stock, as in the month-end cases.
    std::optional<RecostStock> stock;
    // Expected sizes of result.waiting and result.monthPending.
    int waiting = 0, monthPending = 0;
};

} // namespace

// Lets Scenario travel through QTest::addColumn and QFETCH; this needs it to be
// default-constructible and copyable.
Q_DECLARE_METATYPE(Scenario)

class tst_Recost : public QObject
{
    Q_OBJECT
private slots:
    void classify_data();
    void classify();
    void replay_data();
    void replay();
    void nonFiniteFigureWritesNothing();

    // on the data file
    void shopsWeek();
    void writeBackRowCost_data();
    void writeBackRowCost();
    void samePriceTransferFollowsItsIssuingCost();
    void chainOfSamePriceTransfers();
    void transfersBackAndForthSettle();
    void monthEndModeKeepsOutRowsAndListsWaitingRows();
    void closeGoodsMonthWrittenTwice();
    void pairWithoutOpenRowsIsLeftAlone();
    void pairReadInCostingOrderWithoutSort();
    void nothingBeforeTheStartOfUse();
    void failedStatementLeavesTheFileUnchanged();
    void failureStopsTheRunAndKeepsTheQueue();
    void nonFiniteFigureShowsTheErrorAndWritesNothing();
    void menuCommand();
};

void tst_Recost::classify_data()
{
    QTest::addColumn<QString>("billnum");
    QTest::addColumn<QString>("colum1");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("billPrice");
    // Kinds go into the table as plain ints so that QCOMPARE can print them.
    const int in = int(RecostRowKind::In), out = int(RecostRowKind::Out);
    QTest::newRow("purchase in") << "CGRK202403010001" << "" << in << false;
    QTest::newRow("purchase return") << "CGTH202403010001" << "" << in << false;
    QTest::newRow("other in") << "QTRK202403010001" << "" << in << false;
    QTest::newRow("stock-take gain") << "CKPD202403010001" << "Y" << in << false;
    // The side marker is padded with spaces and still reads as receiving.
    QTest::newRow("transfer receiving") << "CKDB202403010001" << " R " << in << false;
    QTest::newRow("sales out") << "XSCK202403010001" << "" << out << false;
    // Among these rows, billPrice is true only for other out, stock-take loss and transfer
    // issuing; sales out is false.
    QTest::newRow("other out") << "QTCK202403010001" << "" << out << true;
    QTest::newRow("stock-take loss") << "CKPD202403010001" << "K" << out << true;
    QTest::newRow("transfer issuing") << "CKDB202403010001" << "C" << out << true;
    QTest::newRow("sales return") << "XSTH202403010001" << "" << int(RecostRowKind::SalesReturn) << false;
    QTest::newRow("price adjustment") << "SPTJ202403010001" << "" << int(RecostRowKind::PriceAdjust) << false;
    // A stock-take row's kind comes from its side marker. With no marker it is neither in nor out.
    QTest::newRow("stock-take without side") << "CKPD202403010001" << "" << int(RecostRowKind::Other) << false;
    QTest::newRow("sales order") << "XSDD202403010001" << "" << int(RecostRowKind::Other) << false;
}

void tst_Recost::classify()
{
    QFETCH(QString, billnum);
    QFETCH(QString, colum1);
    QFETCH(int, kind);
    QFETCH(bool, billPrice);
    // The kind is found from the whole bill number, while costIsBillPrice takes only the code cut
    // out by billCodeOf.
    QCOMPARE(int(classifyLedgerRow(billnum, colum1)), kind);
    QCOMPARE(costIsBillPrice(billCodeOf(billnum), colum1), billPrice);
}

void tst_Recost::replay_data()
{
    QTest::addColumn<Scenario>("s");
    const QString sale1 = QStringLiteral("XSCK1");
    {
        // P after the purchase = (100 + 300) / 20 = 20; the sale costs 5 x 20.
        Scenario s;
        s.opening = {10, 100, 10};
        s.rows = {buy("CGRK1", "2024-03-02", 10, 300), sell(sale1, "2024-03-03", 5)};
        // Only rows the replay writes appear here. The purchase at index 0 is not listed, while
        // the sale at index 1 is.
        s.costs = {{1, 20, 100, 20}};
        s.stock = RecostStock{15, 20, 300};
        QTest::newRow("moving average") << s;
    }
    {
        // The sale waits; the purchase costs it at (80 - 0) / (10 - 0) = 8.
        Scenario s;
        s.rows = {sell(sale1, "2024-03-01", 5), buy("CGRK1", "2024-03-02", 10, 80)};
        s.costs = {{0, 8, 40, 8}};
        s.stock = RecostStock{5, 8, 40};
        s.waiting = 1;
        QTest::newRow("sale before its purchase") << s;
    }
    {
        // Still waiting at the end: the month cost price 7 gives 35.
        Scenario s;
        s.rows = {sell(sale1, "2024-03-05", 5)};
        s.monthPrices = {{"2024-03", 7}};
        s.costs = {{0, 7, 35, 7}};
        // Selling from nothing drives the stock negative: 0 - 5 pieces and 0 - 35 in value.
        s.stock = RecostStock{-5, 7, -35};
        s.waiting = 1;
        QTest::newRow("month cost price") << s;
    }
    {
        // Only February has a month price, so the March lookup finds none. In month-end mode the
        // sale stays waiting and goes to the month list; no row is written and no stock is
        // expected.
        Scenario s;
        s.rows = {sell(sale1, "2024-03-05", 5)};
        s.monthPrices = {{"2024-02", 7}};
        s.monthEnd = true;
        s.waiting = 1;
        s.monthPending = 1;
        QTest::newRow("month-end: still waiting goes to the month list") << s;
    }
    {
        // The sale is costed at 10 but not written; its return reads the
        // sold line as stored (3) and is written.
        Scenario s;
        s.opening = {10, 100, 10};
        s.rows = {sell(sale1, "2024-03-02", 2, 3), giveBack("XSTH1", "2024-03-03", 1, sale1)};
        s.monthEnd = true;
        s.storedSaleCosts = {{"XSCK1/1", 3}};
        // The return of 1 piece at 3 gives sum -3 at index 1, and the sale at index 0 is absent.
        s.costs = {{1, 3, -3, 3}};
        QTest::newRow("month-end: out rows stay, returns are written") << s;
    }
    {
        // Whatever the average (10), the return takes the sale's 12:
        // stock 12, 100 + 24 = 124, 124 / 12.
        Scenario s;
        s.opening = {10, 100, 10};
        s.rows = {giveBack("XSTH1", "2024-03-02", 2, QStringLiteral("XSCK9"))};
        s.storedSaleCosts = {{"XSCK9/1", 12}};
        s.costs = {{0, 12, -24, 12}};
        s.stock = RecostStock{12, 10.33333333, 124};
        QTest::newRow("return at its sale's cost") << s;
    }
    {
        // The sale is re-costed at 20 in this replay; the stored 10 is stale.
        Scenario s;
        s.opening = {10, 100, 10};
        s.rows = {buy("CGRK1", "2024-03-02", 10, 300), sell(sale1, "2024-03-03", 5, 10),
                  giveBack("XSTH1", "2024-03-04", 2, sale1)};
        s.storedSaleCosts = {{"XSCK1/1", 10}};
        // The return of 2 pieces at the replayed 20 gives -40; stock 15 + 2 = 17 pieces, 300 + 40
        // = 340.
        s.costs = {{1, 20, 100, 20}, {2, 20, -40, 20}};
        s.stock = RecostStock{17, 20, 340};
        QTest::newRow("return at the cost its sale got in this replay") << s;
    }
    {
        // Both wait; the purchase costs the sale at 80 / 10 = 8 and the
        // return at (80 - 40) / (10 - 5) = 8. Stock 80 - (40 - 16) = 56.
        Scenario s;
        s.rows = {sell(sale1, "2024-03-01", 5), giveBack("XSTH1", "2024-03-02", 2, sale1),
                  buy("CGRK1", "2024-03-03", 10, 80)};
        s.costs = {{0, 8, 40, 8}, {1, 8, -16, 8}};
        s.stock = RecostStock{7, 8, 56};
        s.waiting = 2;
        QTest::newRow("return waits while its sale waits") << s;
    }
    {
        // The waiting pass costs the sale at 9; the return takes 9 at once.
        Scenario s;
        s.rows = {sell(sale1, "2024-03-01", 5), buy("CGRK1", "2024-03-02", 10, 90),
                  giveBack("XSTH1", "2024-03-03", 2, sale1)};
        // The stored cost is 0, yet the return takes the 9 that the waiting pass gave its sale.
        s.storedSaleCosts = {{"XSCK1/1", 0}};
        s.costs = {{0, 9, 45, 9}, {2, 9, -18, 9}};
        s.stock = RecostStock{7, 9, 63};
        s.waiting = 1;
        QTest::newRow("return of a sale the waiting pass costed") << s;
    }
    {
        // No sold line is named, so the average 100 / 10 = 10 costs the 2 pieces. The sum is -20
        // and the stock is 12 pieces worth 120.
        Scenario s;
        s.opening = {10, 100, 10};
        s.rows = {giveBack("XSTH1", "2024-03-02", 2)};
        s.costs = {{0, 10, -20, 10}};
        s.stock = RecostStock{12, 10, 120};
        QTest::newRow("return without source at the average") << s;
    }
    {
        // Nothing in stock: it waits and the purchase costs it at 50 / 10.
        Scenario s;
        s.rows = {giveBack("XSTH1", "2024-03-01", 2), buy("CGRK1", "2024-03-02", 10, 50)};
        s.costs = {{0, 5, -10, 5}};
        // 10 pieces at 5 come in with the 2 returned at 5: 12 pieces worth 50 + 10 = 60.
        s.stock = RecostStock{12, 5, 60};
        s.waiting = 1;
        QTest::newRow("return without source on empty stock waits") << s;
    }
    {
        // 100 + 20 = 120 over 10 pieces: the sale costs 12.
        Scenario s;
        s.opening = {10, 100, 10};
        s.rows = {adjust("SPTJ1", "2024-03-02", 20), sell(sale1, "2024-03-03", 5)};
        s.costs = {{1, 12, 60, 12}};
        s.stock = RecostStock{5, 12, 60};
        QTest::newRow("price adjustment") << s;
    }
    {
        // 5 does not fit into the 3 bought first, so the 1 behind it waits
        // too. After 10 more for 110: 140 / 13 = 10.76923077 (x 5 = 53.846154),
        // then (140 - 53.846154) / 8 = 10.76923075 (x 1 = 10.769231);
        // stock 140 - 64.615385 = 75.384615 over 7.
        Scenario s;
        s.rows = {sell(sale1, "2024-03-01", 5), sell("XSCK2", "2024-03-02", 1), buy("CGRK1", "2024-03-03", 3, 30),
                  buy("CGRK2", "2024-03-04", 10, 110)};
        s.costs = {{0, 10.76923077, 53.846154, 10.769231}, {1, 10.76923075, 10.769231, 10.769231}};
        s.stock = RecostStock{7, 10.76923071, 75.384615};
        s.waiting = 2;
        QTest::newRow("a waiting row that does not fit holds back the rest") << s;
    }
    {
        // The sale takes all 3 (30 / 3 = 10); for the return nothing is left
        // to divide by (IQ - OQ = 0), so the incoming row's price 11 costs it.
        Scenario s;
        s.rows = {sell(sale1, "2024-03-01", 3), giveBack("XSTH1", "2024-03-02", 1),
                  buy("CGRK1", "2024-03-03", 3, 30, 11)};
        s.costs = {{0, 10, 30, 10}, {1, 11, -11, 11}};
        // 3 in, 3 sold and 1 back leaves 1 piece; 30 - 30 + 11 = 11.
        s.stock = RecostStock{1, 11, 11};
        s.waiting = 2;
        QTest::newRow("waiting pass with nothing to divide by") << s;
    }
}

void tst_Recost::replay()
{
    QFETCH(Scenario, s);
    RecostInput input;
    input.goodsnum = QStringLiteral("GS1");
    input.opening = s.opening;
    input.rows = s.rows;
    input.monthEnd = s.monthEnd;
    // Fixes the run to March 2024, so the month lookup is asked for "2024-03".
    input.year = 2024;
    input.month = 3;
    // Answers only for GS1. The month is zero-padded, so (2024, 3) becomes the key "2024-03"; any
    // other goods or month gives nullopt.
    const auto monthCost = [&](const QString &goods, int y, int m) -> std::optional<double> {
        const QString key = QStringLiteral("%1-%2").arg(y).arg(m, 2, 10, QLatin1Char('0'));
        if (goods != QLatin1String("GS1") || !s.monthPrices.contains(key))
            return std::nullopt;
        return s.monthPrices.value(key);
    };
    // Keys as "bill/line", so ("XSCK1", 1) reads "XSCK1/1". A line not in the table gives nullopt,
    // as for a sold line that was never stored.
    const auto storedSale = [&](const QString &bill, int line) -> std::optional<double> {
        const QString key = bill + '/' + QString::number(line);
        if (!s.storedSaleCosts.contains(key))
            return std::nullopt;
        return s.storedSaleCosts.value(key);
    };
    const RecostResult result = replayPair(input, monthCost, storedSale);
    QVERIFY(!result.failed);

    // Keyed by row index. A second write for the same row fails the test before it can overwrite
    // the first.
    QMap<int, RecostRowWrite> written;
    for (const RecostRowWrite &w : result.writes) {
        QVERIFY2(!written.contains(w.row), "a row is written once");
        written.insert(w.row, w);
    }
    // The equal count, together with the per-row presence check below, makes the written rows
    // exactly the expected set.
    QCOMPARE(written.keys().size(), s.costs.size());
    for (const RowCost &c : s.costs) {
        QVERIFY2(written.contains(c.row), qPrintable(QStringLiteral("row %1 is written").arg(c.row)));
        const RecostRowWrite w = written.value(c.row);
        const RecostLedgerRow &r = s.rows[c.row];
        // A write that leaves the ledger row alone must find the row's stored figures already
        // right.
        QCOMPARE(w.ledger ? w.outcbPrice : r.outcbPrice, c.price);
        QCOMPARE(w.ledger ? w.outcbsum : r.outcbsum, c.sum);
        // Every costed row must reach its bill line. Write-back lines are compared after rounding
        // to 6 decimals. Return lines hold the cost positive, so a return of -2 at 12 has a line
        // sum of -12 x -2 = 24.
        switch (w.line) {
        case RecostRowWrite::Line::None:
            QFAIL("a cost given to a row reaches its bill line");
            break;
        case RecostRowWrite::Line::WriteBack:
            QCOMPARE(RoundDecimals(6, w.lineCost), c.line);
            break;
        case RecostRowWrite::Line::ReturnLine:
            QCOMPARE(w.linePrice, c.line);
            QCOMPARE(w.lineSum, RoundDecimals(6, -c.line * r.outQuantity));
            break;
        }
    }
    // Presence must match as well as values; the month-end cases expect no stock at all.
    QCOMPARE(result.stock.has_value(), s.stock.has_value());
    if (s.stock) {
        QCOMPARE(result.stock->quantity, s.stock->quantity);
        QCOMPARE(result.stock->price, s.stock->price);
        QCOMPARE(result.stock->amount, s.stock->amount);
    }
    QCOMPARE(result.waiting.size(), s.waiting);
    QCOMPARE(result.monthPending.size(), s.monthPending);
}

void tst_Recost::nonFiniteFigureWritesNothing()
{
    // 1e301 over 0.00000001 pieces does not fit in a double.
    RecostInput input;
    input.opening = {0, 1e301, 0};
    input.rows = {buy("CGRK1", "2024-03-01", 1e-8, 0), sell("XSCK1", "2024-03-02", 1e-8)};
    // No lookups are given. The amount 1e301 over 1e-8 pieces overflows, and the replay must
    // report failure.
    const RecostResult result = replayPair(input, {}, {});
    QVERIFY(result.failed);
}

// ---------------------------------------------------------------- data file

void tst_Recost::shopsWeek()
{
    // Sets up a data file of its own, on which the free entry points below act.
    RecostShop shop;
    // The names set here appear in the progress prompt checked at the end.
    shop.names("GS1", "CK1");
    shop.purchase("CGRK1", "2024-03-04", "GS1", "CK1", 10, 50);
    shop.purchase("CGRK2", "2024-03-05", "GS1", "CK1", 10, 70);
    shop.sale("XSCK1", "2024-03-06", "GS1", "CK1", 5);
    // Sold at the average of the moment: 120 / 20 = 6, so 30 leaves stock.
    QCOMPARE(shop.ledgerCost("XSCK1", "CK1"), 6.0);

    // The first purchase becomes 10 at 6: its old movement is taken back
    // out (15 - 10 = 5 pieces, 90 - 50 = 40) and the new one put in
    // (15 pieces, 100), the way the purchase edit does it.
    {
        // Both statements commit together or not at all, like a purchase edit.
        Transaction tx;
        QVERIFY(UpdateStock("GS1", "CK1", 0, 10, 5, 50));
        // Removes the purchase's old ledger rows before it is entered again at 10 pieces for 60.
        QVERIFY(DeleteGoodsLedgerRows("CGRK1"));
        QVERIFY(tx.commit());
    }
    shop.purchase("CGRK1", "2024-03-04", "GS1", "CK1", 10, 60);
    // 40 left after taking the old movement out, plus the new 60.
    QCOMPARE(shop.stock("GS1", "CK1").amount, 100.0);

    // Re-costed in date order: after both purchases (60 + 70) / 20 = 6.5;
    // the sale costs 5 x 6.5 = 32.5; the stock is 15 pieces worth
    // 130 - 32.5 = 97.5 at 6.5.
    QCOMPARE(RecostAllGoods("edit"), RecostOutcome::Done);
    QCOMPARE(shop.ledgerCost("XSCK1", "CK1"), 6.5);
    QCOMPARE(shop.number("select Outcbsum from V_GoodsAllList where Billnum='XSCK1'"), 32.5);
    QCOMPARE(shop.number("select CPrice from B_GoodsOutList where Billnum='XSCK1'"), 6.5);
    QCOMPARE(shop.number("select CUnitsum from B_GoodsOutList where Billnum='XSCK1'"), 32.5);
    const StockRow stock = shop.stock("GS1", "CK1");
    QCOMPARE(stock.quantity, 15.0);
    QCOMPARE(stock.price, 6.5);
    QCOMPARE(stock.amount, 97.5);
    // The stock value is what the ledger says came in minus what went out.
    QCOMPARE(shop.number("select sum(Incbsum) - sum(Outcbsum) from V_GoodsAllList where Goodsnum='GS1'"), 97.5);
    QCOMPARE(shop.value("select count(*) from Oth_GoodsEdit").toInt(), 0);
    // The last prompt is the pair's progress, and its row count 3 covers the two purchases and the
    // sale.
    QCOMPARE(shop.prompts.calls().last().function, QStringLiteral("ShowCostProgress"));
    QCOMPARE(shop.prompts.calls().last().text, QStringLiteral("正在核算商品：GS1/GS1名"));
    QCOMPARE(shop.prompts.calls().last().text2, QStringLiteral("仓库：CK1/CK1库,数据量：3"));
}

void tst_Recost::writeBackRowCost_data()
{
    QTest::addColumn<QString>("billnum");
    QTest::addColumn<QString>("colum1");
    QTest::addColumn<QString>("kind");
    // The figures are joined with "/" in SQL, so one string compares them all at once.
    QTest::addColumn<QString>("check");   // a select of the figures written, as text
    QTest::addColumn<QString>("expected");
    // Cost 2.5 for 4 pieces; every bill has a second line worth 7.
    QTest::newRow("sales out") << "XSCK1" << "" << ""
                               << "select CPrice||'/'||CUnitsum from B_GoodsOutList where Rownum=1" << "2.5/10.0";
    QTest::newRow("sales return") << "XSTH1" << "" << ""
                                  << "select CPrice||'/'||CUnitsum from B_Goutbacklist where Rownum=1" << "2.5/10.0";
    QTest::newRow("other out")
        << "QTCK1" << "" << ""
        << "select Price||'/'||Unitsum||'/'||(select Totsum from B_othGoodsout) from B_othGoodsoutlist where Rownum=1"
        << "2.5/10.0/17.0";
    // The loss line keeps its book value (3 x 5, read before the update).
    QTest::newRow("stock-take loss")
        << "CKPD1" << "K" << ""
        << "select Price||'/'||PdPrice||'/'||Unitsum||'/'||MoreUnitsum||'/'||(select Totsum||'/'||Moresum from "
           "B_OthGoodsPD) from B_OthGoodsPDList where Rownum=1"
        << "2.5/2.5/15.0/-10.0/22.0/-13.0";
    // OthIotype Y: the in side keeps 3 and 12. Outsum = 10 + 7 = 17 and Insum = 12 + 9 = 21, and
    // nothing is queued.
    QTest::newRow("transfer at another price")
        << "CKDB1" << "C" << "Y"
        << "select Price||'/'||Unitsum||'/'||InPrice||'/'||InUnitsum||'/'||(select Outsum||'/'||Insum from "
           "B_othGoodsDB)||'/'||(select count(*) from Oth_GoodsEdit2) from B_othGoodsdbList where Rownum=1"
        << "2.5/10.0/3.0/12.0/17.0/21.0/0";
    // OthIotype T: the in side and the receiving ledger row (Colum1 R) take 2.5 and 10. Insum
    // becomes 10 + 9 = 19, and the receiving pair GS1/CK2 is queued in Oth_GoodsEdit2.
    QTest::newRow("same-price transfer")
        << "CKDB1" << "C" << "T"
        << "select Price||'/'||Unitsum||'/'||InPrice||'/'||InUnitsum||'/'||(select Outsum||'/'||Insum from "
           "B_othGoodsDB)||'/'||(select IncbPrice||'/'||Incbsum||'/'||InPrice||'/'||Insum from V_GoodsAllList "
           "where Colum1='R')||'/'||(select Goodsnum||Cknum from Oth_GoodsEdit2) from B_othGoodsdbList where Rownum=1"
        << "2.5/10.0/2.5/10.0/17.0/19.0/2.5/10.0/2.5/10.0/GS1CK2";
    // Other in is not an out row, so nothing is queued.
    QTest::newRow("other in: nothing") << "QTRK1" << "" << ""
                                       << "select count(*) from Oth_GoodsEdit2" << "0";
}

void tst_Recost::writeBackRowCost()
{
    QFETCH(QString, billnum);
    QFETCH(QString, colum1);
    QFETCH(QString, kind);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    RecostShop shop;
    Fixture &f = shop.f;
    for (int line : {1, 2}) {
        const QVariantList key = {billnum, line};
        QVERIFY(f.exec("insert into B_GoodsOutList(Billnum,Rownum,goodsnum,cknum,CPrice,CUnitsum) "
                       "values(?,?,'GS1','CK1',3,12)", key));
        QVERIFY(f.exec("insert into B_Goutbacklist(Billnum,Rownum,goodsnum,cknum,CPrice,CUnitsum) "
                       "values(?,?,'GS1','CK1',3,12)", key));
        QVERIFY(f.exec("insert into B_othGoodsoutlist(Billnum,Rownum,goodsnum,cknum,Price,Unitsum) "
                       "values(?,?,'GS1','CK1',3,7)", key));
        QVERIFY(f.exec("insert into B_OthGoodsPDList(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,"
                       "PdQuan,MoreQuan,MoreUnitsum) values(?,?,'GS1','CK1',5,3,7,1,-4,-3)", key));
        QVERIFY(f.exec("insert into B_othGoodsdbList(Billnum,Rownum,goodsnum,outcknum,Incknum,Quantity,Price,"
                       "Unitsum,InPrice,InUnitsum) values(?,?,'GS1','CK1','CK2',4,3,7,3,12)", key));
    }
    // The second transfer line went from 7 to 9 on the in side.
    QVERIFY(f.exec("update B_othGoodsdbList set InUnitsum=9 where Rownum=2"));
    // Header rows for the three bills whose totals the write-back refreshes.
    QVERIFY(f.exec("insert into B_othGoodsout(billnum) values(?)", {billnum}));
    QVERIFY(f.exec("insert into B_OthGoodsPD(billnum) values(?)", {billnum}));
    QVERIFY(f.exec("insert into B_othGoodsDB(billnum) values(?)", {billnum}));
    // Transfer receiving row in CK2, carrying the case's OthIotype so the write-back can tell a
    // same-price transfer.
    QVERIFY(f.exec("insert into V_GoodsAllList(Billnum,Rownum,Goodsnum,Cknum,InQuantity,IncbPrice,Incbsum,InPrice,"
                   "Insum,Colum1,OthIotype) values(?,1,'GS1','CK2',4,3,12,3,12,'R',?)", {billnum, kind}));

    RecostLedgerRow row;
    row.billnum = billnum;
    row.rownum = 1;
    row.goodsnum = QStringLiteral("GS1");
    row.cknum = QStringLiteral("CK1");
    row.outQuantity = billnum.startsWith(QLatin1String("XSTH")) ? -4 : 4;
    row.colum1 = colum1;
    row.othIotype = kind;
    QVERIFY(WriteBackRowCost(row, billCodeOf(billnum), 2.5));
    // A return's line holds its cost positive (2.5 x 4) while its row is -4.
    QCOMPARE(shop.value(check).toString(), expected);
}

void tst_Recost::samePriceTransferFollowsItsIssuingCost()
{
    RecostShop shop;
    // CK2's stock row comes first, so the first pass re-costs it before the
    // issuing side is known; the second pass puts it right.
    shop.purchase("CGRK0", "2024-03-01", "GS1", "CK2", 1, 4);
    shop.purchase("CGRK1", "2024-03-01", "GS1", "CK1", 10, 50);
    shop.transfer("CKDB1", "2024-03-03", "GS1", "CK1", "CK2", 4); // at 5
    shop.sale("XSCK1", "2024-03-04", "GS1", "CK2", 5);
    // A purchase dated before the transfer raises CK1's cost: (50 + 130) / 20 = 9.
    shop.purchase("CGRK2", "2024-03-02", "GS1", "CK1", 10, 130);

    // "all" re-costs every pair, queued or not.
    QCOMPARE(RecostAllGoods("all"), RecostOutcome::Done);
    QCOMPARE(shop.ledgerCost("CKDB1", "CK1"), 9.0);
    QCOMPARE(shop.number("select IncbPrice from V_GoodsAllList where Billnum='CKDB1' and Colum1='R'"), 9.0);
    // 4 pieces at 9 = 36. The bill line and the header hold only this line, so they show 36 as
    // well.
    QCOMPARE(shop.number("select Incbsum from V_GoodsAllList where Billnum='CKDB1' and Colum1='R'"), 36.0);
    QCOMPARE(shop.number("select InUnitsum from B_othGoodsdbList where Billnum='CKDB1'"), 36.0);
    QCOMPARE(shop.number("select Insum from B_othGoodsDB where Billnum='CKDB1'"), 36.0);
    // CK2: 1 at 4 and 4 at 9: (4 + 36) / 5 = 8 for the sale, nothing left.
    QCOMPARE(shop.ledgerCost("XSCK1", "CK2"), 8.0);
    QCOMPARE(shop.stock("GS1", "CK2").amount, 0.0);
    // CK1 had 180 in and issued 36.
    QCOMPARE(shop.stock("GS1", "CK1").amount, 180.0 - 36.0);
    // The queue of receiving pairs is empty once the passes have settled.
    QCOMPARE(shop.value("select count(*) from Oth_GoodsEdit2").toInt(), 0);
}

void tst_Recost::chainOfSamePriceTransfers()
{
    RecostShop shop;
    // Stock rows in the order CK3, CK2, CK1: each link is re-costed before
    // the one feeding it, so the right cost reaches CK3 only a pass later.
    shop.purchase("CGRK0", "2024-03-01", "GS1", "CK3", 1, 1);
    shop.purchase("CGRK1", "2024-03-01", "GS1", "CK2", 1, 1);
    shop.purchase("CGRK2", "2024-03-01", "GS1", "CK1", 10, 50);
    shop.transfer("CKDB1", "2024-03-03", "GS1", "CK1", "CK2", 9);
    shop.transfer("CKDB2", "2024-03-04", "GS1", "CK2", "CK3", 10);
    shop.sale("XSCK1", "2024-03-05", "GS1", "CK3", 11);
    shop.purchase("CGRK3", "2024-03-02", "GS1", "CK1", 10, 150); // CK1 now (50 + 150) / 20 = 10

    QCOMPARE(RecostAllGoods("all"), RecostOutcome::Done);
    // CK2: (1 + 9 x 10) / 10 = 9.1; CK3: (1 + 10 x 9.1) / 11 = 92 / 11.
    QCOMPARE(shop.ledgerCost("CKDB1", "CK1"), 10.0);
    QCOMPARE(shop.ledgerCost("CKDB2", "CK2"), 9.1);
    QCOMPARE(shop.number("select Incbsum from V_GoodsAllList where Billnum='CKDB2' and Colum1='R'"), 91.0);
    // Rounded to 6 decimals, as the stored cost is.
    QCOMPARE(shop.ledgerCost("XSCK1", "CK3"), RoundDecimals(6, 92.0 / 11));
    QCOMPARE(shop.value("select count(*) from Oth_GoodsEdit2").toInt(), 0);
}

void tst_Recost::transfersBackAndForthSettle()
{
    RecostShop shop;
    shop.purchase("CGRK1", "2024-03-01", "GS1", "CK1", 10, 50);
    shop.purchase("CGRK2", "2024-03-01", "GS1", "CK2", 10, 100);
    shop.transfer("CKDB1", "2024-03-02", "GS1", "CK1", "CK2", 5);
    shop.transfer("CKDB2", "2024-03-03", "GS1", "CK2", "CK1", 5);
    shop.transfer("CKDB3", "2024-03-04", "GS1", "CK1", "CK2", 2);
    // Dated before the transfers, so every transfer's issuing cost moves and each warehouse feeds
    // the other.
    shop.purchase("CGRK3", "2024-03-01", "GS1", "CK1", 10, 70); // changes every cost downstream

    QCOMPARE(RecostAllGoods("all"), RecostOutcome::Done);
    QCOMPARE(shop.value("select count(*) from Oth_GoodsEdit2").toInt(), 0);
    // Settled: each receiving row carries its issuing row's cost.
    QCOMPARE(shop.value("select count(*) from V_GoodsAllList c join V_GoodsAllList r on r.Billnum=c.Billnum "
                        "and r.Rownum=c.Rownum and r.Colum1='R' where c.Colum1='C' "
                        "and (r.IncbPrice<>c.OutcbPrice or r.Incbsum<>c.Outcbsum)").toInt(), 0);
    // A second run on the settled file must change nothing, which shows the passes have come to
    // rest.
    const QString settled = shop.dumpWithoutScratch();
    QCOMPARE(RecostAllGoods("all"), RecostOutcome::Done);
    QCOMPARE(shop.dumpWithoutScratch(), settled);
}

void tst_Recost::monthEndModeKeepsOutRowsAndListsWaitingRows()
{
    RecostShop shop;
    shop.purchase("CGRK1", "2024-03-01", "GS1", "CK1", 10, 100);
    shop.sale("XSCK1", "2024-03-02", "GS1", "CK1", 4);    // at 10
    shop.sale("XSCK2", "2024-03-03", "GS1", "CK1", 8);    // waits: 6 in stock
    shop.salesReturn("XSTH1", "2024-03-04", "GS1", "CK1", 1, "XSCK1", 1);
    // Stale stored costs: the sale at 3 (4 x 3 = 12) and its return at 0.
    QVERIFY(shop.f.exec("update V_GoodsAllList set OutcbPrice=3, Outcbsum=12 where Billnum='XSCK1'"));
    QVERIFY(shop.f.exec("update V_GoodsAllList set OutcbPrice=0, Outcbsum=0 where Billnum='XSTH1'"));
    const StockRow before = shop.stock("GS1", "CK1");

    // Year and month are passed as text; true asks for month-end mode.
    QCOMPARE(RecostGoods("GS1", "CK1", "2024", "03", true), RecostOutcome::Done);
    QCOMPARE(shop.ledgerCost("XSCK1", "CK1"), 3.0); // ordinary out rows are not written
    QCOMPARE(shop.ledgerCost("XSTH1", "CK1"), 3.0); // the return is, at its sale's stored cost
    QCOMPARE(shop.number("select CPrice from B_Goutbacklist where Billnum='XSTH1'"), 3.0);
    // XSCK2 asks for 8 while only 6 are in stock (the returned 1 comes after it). It is listed
    // with its quantity and date.
    QCOMPARE(shop.value("select Billnum||'/'||outquan||'/'||colum2 from TempMonHsbill").toString(),
             QStringLiteral("XSCK2/8.0/2024-03-03"));
    const StockRow after = shop.stock("GS1", "CK1");
    // Month-end mode leaves the stock row as it was.
    QCOMPARE(after.quantity, before.quantity);
    QCOMPARE(after.amount, before.amount);

    // Another month's rows do not go to the list.
    QVERIFY(shop.f.exec("delete from TempMonHsbill"));
    QCOMPARE(RecostGoods("GS1", "CK1", "2024", "04", true), RecostOutcome::Done);
    QCOMPARE(shop.value("select count(*) from TempMonHsbill").toInt(), 0);
}

void tst_Recost::closeGoodsMonthWrittenTwice()
{
    RecostShop shop;
    // March's opening row: 2 pieces worth 20 at 10.
    QVERIFY(shop.f.exec("insert into V_MonOverGoods(Mons,Goodsnum,Cknum,Lastquan,Lastsums,Lastprice) "
                        "values('2024-03-01','GS1','CK1',2,20,10)"));
    shop.purchase("CGRK1", "2024-03-05", "GS1", "CK1", 1.234567, 12.345671);
    shop.purchase("CGRK2", "2024-04-02", "GS1", "CK1", 5, 50); // another month
    // Closing March writes April's opening row from March's rows only, so the April purchase is
    // left out.
    QCOMPARE(CloseGoodsMonth("GS1", "CK1", "2024", "03"), RecostOutcome::Done);
    // 2 + 1.234567 pieces worth 20 + 12.345671: the quantity keeps six decimals.
    const QString april = QStringLiteral(" from V_MonOverGoods where Mons='2024-04-01' and Goodsnum='GS1'");
    QCOMPARE(shop.number("select Lastquan" + april), 3.234567);
    QCOMPARE(shop.number("select Lastsums" + april), 32.345671);
    QCOMPARE(shop.number("select Lastprice" + april), RoundDecimals(6, 32.345671 / 3.234567));
    // The close date is today as the program's clock gives it.
    QCOMPARE(shop.value("select overdate" + april).toString(), CurrentDate().toString(Qt::ISODate));

    shop.sale("XSCK1", "2024-03-06", "GS1", "CK1", 1.234567);
    // Closing again replaces the April row rather than adding one: 3.234567 - 1.234567 = 2 pieces.
    QCOMPARE(CloseGoodsMonth("GS1", "CK1", "2024", "03"), RecostOutcome::Done);
    QCOMPARE(shop.value("select count(*)" + april).toInt(), 1);
    QCOMPARE(shop.number("select Lastquan" + april), 2.0);
}

void tst_Recost::pairWithoutOpenRowsIsLeftAlone()
{
    RecostShop shop;
    shop.purchase("CGRK1", "2024-03-01", "GS1", "CK1", 10, 100);
    // Marks every ledger row as closed and gives the stock row figures that no ledger row would
    // produce.
    QVERIFY(shop.f.exec("update V_GoodsAllList set SetAcc=1"));
    QVERIFY(shop.f.exec("update Stockpile set Quantity=3, Price=7, Unitsum=21"));
    QCOMPARE(RecostGoods("GS1", "CK1", "", "", false), RecostOutcome::Done);
    // A goods item with no rows at all also counts as done.
    QCOMPARE(RecostGoods("GS9", "CK1", "", "", false), RecostOutcome::Done);
    const StockRow s = shop.stock("GS1", "CK1");
    QCOMPARE(s.quantity, 3.0);
    QCOMPARE(s.price, 7.0);
    // With no open rows, the stock row keeps the figures set above.
    QCOMPARE(s.amount, 21.0);
}

void tst_Recost::pairReadInCostingOrderWithoutSort()
{
    // A pair's rows come in costing order straight off its index: a sort of
    // equal stamps by Autoid would hold every row of the pair once more.
    RecostShop shop;
    QSqlQuery q(connection());
    // The query plan of the pair read must use the pair/date index and need no temporary B-tree to
    // sort.
    QVERIFY(q.exec("explain query plan select Autoid, Billnum, OutcbPrice from V_GoodsAllList "
                   "where Goodsnum='GS1' and Cknum='CK1' and SetAcc=0 order by Billdate, Indate, Rownum, Autoid"));
    QStringList plan;
    while (q.next())
        plan << q.value(3).toString();
    const QString text = plan.join(u'\n');
    QVERIFY2(text.contains("V_GoodsAllList_pair_date"), qPrintable(text));
    QVERIFY2(!text.contains("TEMP B-TREE"), qPrintable(text));
}

void tst_Recost::nothingBeforeTheStartOfUse()
{
    RecostShop shop;
    shop.purchase("CGRK1", "2024-03-01", "GS1", "CK1", 10, 100);
    shop.sale("XSCK1", "2024-03-02", "GS1", "CK1", 4);
    QVERIFY(shop.f.exec("update V_GoodsAllList set OutcbPrice=1 where Billnum='XSCK1'"));
    // Clearing the start date and state means the books have not been started.
    QVERIFY(shop.f.exec("update SysSetup set NowDate=null, SysStat=0"));
    // Reloads the settings row so that the entry points see the change.
    QVERIFY(OpenSettingsRow());
    shop.prompts.clear();
    const QString before = shop.f.dump();
    QCOMPARE(RecostGoods("GS1", "CK1", "", "", false), RecostOutcome::NotStarted);
    QCOMPARE(RecostAllGoods("all"), RecostOutcome::NotStarted);
    QCOMPARE(CloseGoodsMonth("GS1", "CK1", "2024", "03"), RecostOutcome::NotStarted);
    // No entry point writes or prompts before the start of use.
    QCOMPARE(shop.f.dump(), before);
    QVERIFY(shop.prompts.calls().isEmpty());
}

void tst_Recost::failedStatementLeavesTheFileUnchanged()
{
    RecostShop shop;
    shop.names("GS1", "CK1");
    // One pair that needs every kind of write: stale out costs, a waiting
    // sale, a return, a same-price transfer out and a month cost price.
    shop.purchase("CGRK0", "2024-03-01", "GS1", "CK2", 1, 1);
    shop.sale("XSCK1", "2024-03-02", "GS1", "CK1", 2);
    shop.salesReturn("XSTH1", "2024-03-03", "GS1", "CK1", 1, "XSCK1", 1);
    shop.purchase("CGRK1", "2024-03-04", "GS1", "CK1", 10, 80);
    shop.transfer("CKDB1", "2024-03-05", "GS1", "CK1", "CK2", 3);
    shop.sale("XSCK2", "2024-03-06", "GS1", "CK1", 9);
    // A March month cost price of 6 for GS1.
    QVERIFY(shop.f.exec("insert into T_GoodsMoncb(goodsnum,cbprice,cbdate) values('GS1',6,'2024-03-31')"));
    // Each out row's stored cost is made stale by 1, so the run must rewrite every one.
    QVERIFY(shop.f.exec("update V_GoodsAllList set OutcbPrice=OutcbPrice+1, Outcbsum=Outcbsum+1"));
    QVERIFY(OpenSettingsRow());
    const QString before = shop.f.dump();

    int n = 1;
    // Fails the nth statement on each pass until a run gets past the last one and finishes. Every
    // failing run must leave the file as it was and show the error text.
    for (;; ++n) {
        shop.prompts.clear();
        setFailAtStatement(n);
        const RecostOutcome outcome = RecostGoods("GS1", "CK1", "", "", false);
        // Disarmed before the checks, whose own statements must not fail.
        setFailAtStatement(0);
        if (outcome == RecostOutcome::Done)
            break;
        QCOMPARE(outcome, RecostOutcome::Failed);
        QCOMPARE(shop.f.dump(), before);
        QCOMPARE(shop.prompts.texts().last(), QStringLiteral("核算过程遇到错误，请联系开发商"));
        // Bounds the loop in case the run never finishes.
        QVERIFY(n < 200);
    }
    QVERIFY2(n > 15, "the pair takes many statements");
    QVERIFY(shop.f.dump() != before);
    // The sale of 2 waited for the purchase of 10 for 80 and got 8.
    QCOMPARE(shop.ledgerCost("XSCK1", "CK1"), 8.0);
}

namespace {
// Notes how many statements had run whenever a pair's progress is shown.
class ProgressCounter final : public Prompter
{
public:
    QList<int> atProgress;
    // Installs itself for its lifetime and puts the previous prompter back when destroyed. It must
    // therefore live inside a scope that ends before other prompts are expected.
    ProgressCounter() : m_previous(&currentPrompter()) { installPrompter(this); }
    ~ProgressCounter() override { installPrompter(m_previous); }
    // Every other prompt is answered at once with a no, so nothing waits on a user.
    int showMsg(int, int, const QString &, const QString &) override { return 0; }
    void showInfo(const QString &) override {}
    int askUser(int, const QString &, const QString &) override { return 0; }
    bool askOkCancel(const QString &, const QString &) override { return false; }
    void showWait(const QString &, const QString &) override {}
    void showCostProgress(const QString &, const QString &, const QString &) override
    {
        atProgress << statementCount();
    }

private:
    Prompter *m_previous;
};
} // namespace

void tst_Recost::failureStopsTheRunAndKeepsTheQueue()
{
    RecostShop shop;
    shop.purchase("CGRK1", "2024-03-01", "GS1", "CK1", 10, 100);
    shop.sale("XSCK1", "2024-03-02", "GS1", "CK1", 1);
    shop.purchase("CGRK2", "2024-03-01", "GS2", "CK1", 10, 100);
    shop.sale("XSCK2", "2024-03-02", "GS2", "CK1", 1);
    // Gives both sales a stale stored cost of 1.
    QVERIFY(shop.f.exec("update V_GoodsAllList set OutcbPrice=1, Outcbsum=1 where Iotype='销售出库'"));
    QVERIFY(OpenSettingsRow());

    // A rehearsal, rolled back, finds where the second pair starts writing.
    const QString before = shop.f.dump();
    int secondPairWrites = 0;
    {
        ProgressCounter counter;
        // The rehearsal's writes are thrown away by fail() before commit(); the dump check below
        // confirms it.
        Transaction rehearsal;
        setFailAtStatement(0);
        QCOMPARE(RecostAllGoods("edit"), RecostOutcome::Done);
        rehearsal.fail();
        rehearsal.commit();
        // One progress prompt per pair, shown before the pair's writes.
        QCOMPARE(counter.atProgress.size(), 2);
        // The statement after the second pair's progress is the first one that pair runs.
        secondPairWrites = counter.atProgress[1] + 1;
    }
    QCOMPARE(shop.f.dump(), before);

    shop.prompts.clear();
    setFailAtStatement(secondPairWrites);
    QCOMPARE(RecostAllGoods("edit"), RecostOutcome::Failed);
    setFailAtStatement(0);
    // The first pair is done and left the queue; the second is untouched.
    QCOMPARE(shop.ledgerCost("XSCK1", "CK1"), 10.0);
    QCOMPARE(shop.ledgerCost("XSCK2", "CK1"), 1.0);
    // Only the failed pair stays in the queue.
    QCOMPARE(shop.value("select group_concat(goodsnum) from Oth_GoodsEdit").toString(), QStringLiteral("GS2"));
    QCOMPARE(shop.prompts.texts().last(), QStringLiteral("核算过程遇到错误，请联系开发商"));
}

void tst_Recost::nonFiniteFigureShowsTheErrorAndWritesNothing()
{
    RecostShop shop;
    // March opens with 0 pieces worth 1e301, so the average overflows on the small purchase.
    QVERIFY(shop.f.exec("insert into V_MonOverGoods(Mons,Goodsnum,Cknum,Lastquan,Lastsums,Lastprice) "
                        "values('2024-03-01','GS1','CK1',0,1e301,0)"));
    shop.purchase("CGRK1", "2024-03-01", "GS1", "CK1", 1e-8, 0.01);
    shop.sale("XSCK1", "2024-03-02", "GS1", "CK1", 1e-8);
    const QString before = shop.f.dump();
    QCOMPARE(RecostGoods("GS1", "CK1", "", "", false), RecostOutcome::Failed);
    QCOMPARE(shop.prompts.texts().last(), QStringLiteral("核算过程遇到错误，请联系开发商"));
    // The failure is reported and the file is left exactly as it was.
    QCOMPARE(shop.f.dump(), before);
}

void tst_Recost::menuCommand()
{
    RecostShop shop;
    shop.purchase("CGRK1", "2024-03-01", "GS1", "CK1", 10, 100);
    shop.sale("XSCK1", "2024-03-02", "GS1", "CK1", 1);
    QVERIFY(shop.f.exec("update V_GoodsAllList set OutcbPrice=1 where Billnum='XSCK1'"));
    // Empties the queue, so the run below can only reach the pair through every stock row.
    QVERIFY(shop.f.exec("delete from Oth_GoodsEdit"));

    shop.prompts.clear();
    // Answer 0 declines the confirmation; nothing is re-costed and the stale 1 stays.
    shop.prompts.answer(0);
    RecostAllGoodsCommand();
    QCOMPARE(shop.prompts.calls().size(), 1);
    QCOMPARE(shop.prompts.calls()[0].function, QStringLiteral("AskUser"));
    QCOMPARE(shop.prompts.calls()[0].icon, 2);
    QCOMPARE(shop.prompts.calls()[0].text, QStringLiteral("是否重新核算商品成本？"));
    QCOMPARE(shop.prompts.calls()[0].caption, QStringLiteral("确认提示"));
    QCOMPARE(shop.ledgerCost("XSCK1", "CK1"), 1.0);

    shop.prompts.answer(1);
    // Answer 1 accepts, and the sale gets 100 / 10 = 10.
    RecostAllGoodsCommand();
    QCOMPARE(shop.ledgerCost("XSCK1", "CK1"), 10.0); // every stock row, queued or not
    QCOMPARE(shop.prompts.texts().last(), QStringLiteral("商品成本核算完成！"));
}

// Generates main, which runs every private slot of tst_Recost in order.
QTEST_MAIN(tst_Recost)
#include "tst_recost.moc"
