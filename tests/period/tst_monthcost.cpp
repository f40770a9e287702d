// The month cost entry: its price check, the missing costs of a sale made
// without stock, the pairs carried at a negative price, each answered by a
// scripted entry inside the close.
#include "faultprompts.h"
#include "monthshop.h"
#include "period/monthcost.h"
#include "period/monthend.h"
#include "tradebills/recostdb.h"

#include <QtTest>

class tst_MonthCost : public QObject
{
    Q_OBJECT
private slots:
    // Clearing the entry after each case matters because a ScriptedEntry's hook captures its own
    // this pointer, and that object is gone once its case ends; a later close would otherwise call
    // into it.
    void cleanup() { setMonthCostEntry({}); }
    void firstBadRow_data();
    void firstBadRow();
    void automaticRowFigures_data();
    void automaticRowFigures();
    void missingCosts();
    void missingCostsCancelled();
    void abnormalCosts_data();
    void abnormalCosts();
    void faultSweepWithEntry_data();
    void faultSweepWithEntry();
};

namespace {

// Answers the entry with one price for every row (cancels when price < 0)
// and records what it was shown.
struct ScriptedEntry
{
    // The one price put on every row. A negative price still records the rows in shown, then
    // reports a cancel.
    double price = 0;
    // Grows across every call of the hook within a case; the fault sweep clears it before each
    // round.
    QStringList shown; // "mode: goods/warehouse" per row
    ScriptedEntry()
    {
        // Stands in for the dialog the close calls with the mode, year and month. It returns true
        // only when the confirm reports Done.
        setMonthCostEntry([this](const QString &mode, const QString &year, const QString &month) {
            const auto lines = LoadMonthCostLines(mode);
            // In the fault sweep, a failed load gives exactly one failure message here, the same
            // count the sweep asserts.
            if (!lines) { // as the dialog does
                ShowMsg(3, 1, dbFailure);
                return false;
            }
            QVector<MonthCostLine> priced = *lines;
            for (MonthCostLine &l : priced) {
                shown << mode + ": " + l.goodsnum + "/" + l.cknum + " " + l.goodsname + " " + l.spec;
                // The price goes in as text, as a typed entry would: 7 becomes "7" and -1 becomes
                // "-1".
                l.cbprice = QString::number(price);
            }
            // The && stops before the confirm when the price is negative, so a cancel writes
            // nothing.
            return price >= 0 && ConfirmMonthCostPrices(mode, year, month, priced) == MonthCostResult::Done;
        });
    }
};

// G2 sold from the empty warehouse C2: the sale waits for a cost.
void sellWithoutStock(MonthShop &s)
{
    s.f.exec("update SysSetup set fkc=1, IsFstockover=1 where Autoid=1");
    // Rereads the settings row so the sale below sees the flags just updated.
    OpenSettingsRow();
    ScriptedPrompter yes(QList<int>(10, 1));
    // Two of G2 at 12 from C2; a non-empty result is the saved bill's number.
    QVERIFY(!s.salesOut("2024-03-12", "G2", 2, 12, 0, "C2").isEmpty());
}

} // namespace

void tst_MonthCost::firstBadRow_data()
{
    // Prices mix strings, doubles and a null, so the check must read a QVariant of any kind.
    QTest::addColumn<QVariantList>("prices");
    // The 1-based row that is refused first, or 0 when every row passes.
    QTest::addColumn<int>("bad");
    QTest::addColumn<bool>("pastRange"); // refused with the range words
    // 999999999999.99 passes while 1e12 is past the range, so the upper bound lies between the
    // two.
    QTest::newRow("all above zero") << QVariantList{"5", 0.5, "12.25", 999999999999.99} << 0 << false;
    QTest::newRow("zero") << QVariantList{"5", "0"} << 2 << false;
    QTest::newRow("negative") << QVariantList{-1.0, "3"} << 1 << false;
    QTest::newRow("empty") << QVariantList{"5", "", "3"} << 2 << false;
    QTest::newRow("null") << QVariantList{"5", QVariant()} << 2 << false;
    QTest::newRow("pasted text reads 0") << QVariantList{"abc"} << 1 << false;
    QTest::newRow("the first of two") << QVariantList{"2", "0", "-2"} << 2 << false;
    QTest::newRow("1e12") << QVariantList{"5", 1e12} << 2 << true;
    QTest::newRow("1e13 as text") << QVariantList{"1e13", "0"} << 1 << true;
    QTest::newRow("past the range below zero") << QVariantList{-1e12} << 1 << true;
    QTest::newRow("inf") << QVariantList{"5", qInf()} << 2 << true;
    QTest::newRow("nan") << QVariantList{"nan"} << 1 << true;
}

void tst_MonthCost::firstBadRow()
{
    QFETCH(QVariantList, prices);
    QFETCH(int, bad);
    QFETCH(bool, pastRange);
    // One line per price, all for goods G1.
    QVector<MonthCostLine> lines;
    for (const QVariant &p : prices) {
        MonthCostLine l;
        l.goodsnum = "G1";
        l.cbprice = p;
        lines << l;
    }
    QCOMPARE(firstBadPriceRow(lines), bad);
    if (bad == 0)
        return;
    // The confirm refuses with the row's number before anything is written.
    MonthShop s(false);
    const QString before = s.f.dump();
    ScriptedPrompter p;
    // Any bad row makes the confirm refuse. For "zero" the expected text is "第2行商品成本价格不能小于等于0！".
    QCOMPARE(ConfirmMonthCostPrices("cb", "2024", "03", lines), MonthCostResult::Refused);
    QCOMPARE(p.texts(), QStringList{QStringLiteral("第%1行商品成本价格%2")
                                        .arg(bad)
                                        .arg(pastRange ? QStringLiteral("超出范围！") : QStringLiteral("不能小于等于0！"))});
    QCOMPARE(s.f.dump(), before);
}

// incbsum is the new value less the old carried sum. For 5 at 6, that is 30 less -14, giving 44.
// With quantity 0 it is 0 less -20, giving 20. For the third row, 3 × 2.123456789 is 6.370370367,
// plus 3 is 9.370370367, which is shown to eight places as 9.37037037.
void tst_MonthCost::automaticRowFigures_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("oldPrice");
    QTest::addColumn<double>("oldSum");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("incbsum");
    QTest::newRow("negative price") << 5.0 << -2.8 << -14.0 << 6.0 << 44.0;
    QTest::newRow("carried quantity 0") << 0.0 << 0.0 << -20.0 << 6.0 << 20.0;
    QTest::newRow("eight places") << 3.0 << -1.0 << -3.0 << 2.123456789 << 9.37037037;
}

void tst_MonthCost::automaticRowFigures()
{
    QFETCH(double, quantity);
    QFETCH(double, oldPrice);
    QFETCH(double, oldSum);
    QFETCH(double, price);
    QFETCH(double, incbsum);
    MonthShop s(false);
    MonthCostLine l;
    l.goodsnum = "G1";
    l.cknum = "C2";
    l.outquan = quantity;
    l.oldoutprice = oldPrice;
    l.oldoutsum = oldSum;
    l.cbprice = price;
    ScriptedPrompter p;
    // With an empty mode, the confirm writes one price-adjustment row dated the month's last day
    // instead of a month cost.
    QCOMPARE(ConfirmMonthCostPrices("", "2024", "03", {l}), MonthCostResult::Done);
    // Insum holds the old price and Outsum the new one, both formatted with 'g' to 12 digits, for
    // example -2.8 and 6.
    QCOMPARE(s.row("select Billdate, Billnum, Rownum, Goodsnum, Cknum, Insum, Outsum, Iotype, zy, Indate, Colum1, czy, "
                   "SetAcc from V_GoodsAllList"),
             QStringLiteral("2024-03-31|SPTJ-月结自动生成|1|G1|C2|%1|%2|商品调价|月结成本差异，自动生成调价单|"
                            "2024-03-31 23:59:59|monsautotj|Admin|0")
                 .arg(QString::number(oldPrice, 'g', 12), QString::number(price, 'g', 12)));
    QCOMPARE(s.number("select Incbsum from V_GoodsAllList"), incbsum);
}

void tst_MonthCost::missingCosts()
{
    MonthShop s;
    sellWithoutStock(s);
    ScriptedEntry entry;
    entry.price = 7;
    // Two yes answers for the close's prompts.
    ScriptedPrompter p({1, 1});
    QCOMPARE(RunMonthClose(), MonthEndResult::Done);
    // In cb mode the row has an empty warehouse. The price is kept per goods item for the month,
    // dated its first day. The sale's cost becomes 2 × 7 = 14, and the shortage of -2 worth -14
    // carries into April's snapshot.
    QCOMPARE(entry.shown, QStringList({"cb: G2/ 雪碧 罐"}));
    QCOMPARE(s.row("select goodsnum, cbprice, cbdate from T_GoodsMoncb"), QStringLiteral("G2|7|2024-03-01"));
    QCOMPARE(s.row("select CPrice, CUnitsum from B_GoodsOutList where Goodsnum='G2' and Cknum='C2'"),
             QStringLiteral("7|14"));
    QCOMPARE(s.row("select Quantity, Unitsum, Price from Stockpile where Goodsnum='G2' and Cknum='C2'"),
             QStringLiteral("-2|-14|7"));
    QCOMPARE(s.row("select Lastquan, Lastsums, Lastprice from V_MonOverGoods where Mons='2024-04-01' and "
                   "Goodsnum='G2' and Cknum='C2'"),
             QStringLiteral("-2|-14|7"));

    // After a reopen a second price for the month updates the same row.
    const QString id = s.text("select Autoid from T_GoodsMoncb");
    // One yes answer for the reopen's prompt.
    p.answer(1);
    QCOMPARE(RunMonthReopen(), MonthEndResult::Done);
    MonthCostLine l;
    l.goodsnum = "G2";
    l.cbprice = "8.5";
    QCOMPARE(ConfirmMonthCostPrices("cb", "2024", "03", {l}), MonthCostResult::Done);
    QCOMPARE(s.row("select Autoid, goodsnum, cbprice, cbdate from T_GoodsMoncb"),
             id + QStringLiteral("|G2|8.5|2024-03-01"));
}

void tst_MonthCost::missingCostsCancelled()
{
    MonthShop s;
    sellWithoutStock(s);
    const QString before = s.f.dump();
    ScriptedEntry entry;
    entry.price = -1;
    ScriptedPrompter p({1, 1});
    // Cancelling the entry refuses the whole close. The file stays byte for byte the same and the
    // period date does not move.
    QCOMPARE(RunMonthClose(), MonthEndResult::Refused);
    QCOMPARE(entry.shown.size(), 1);
    QCOMPARE(p.last().text, QStringLiteral("有商品缺少成本价格，无法完成本期结算！ 终止结账！"));
    QCOMPARE(s.f.dump(), before);
    QCOMPARE(SettingDate("NowDate"), QDate(2024, 3, 1));
}

void tst_MonthCost::abnormalCosts_data()
{
    QTest::addColumn<double>("price"); // < 0: the entry is cancelled
    // The carried figures read as quantity|sum|price. With price 6 they are 5 × 6 = 30. When
    // cancelled, the price is -14 / 5 = -2.8.
    QTest::addColumn<QString>("carried");
    QTest::newRow("new price entered") << 6.0 << "5|30|6";
    QTest::newRow("cancelled, the close goes on") << -1.0 << "5|-14|-2.8";
}

void tst_MonthCost::abnormalCosts()
{
    QFETCH(double, price);
    QFETCH(QString, carried);
    MonthShop s;
    // G1/C2 opens at 4 worth -20; one more at 6 leaves 5 worth -14.
    s.f.exec("update FirstStockpile set FirSum=-20, FirPrice=-5 where Goodsnum='G1' and cknum='C2'");
    s.f.exec("update Stockpile set Unitsum=-20, Price=-5 where Goodsnum='G1' and Cknum='C2'");
    s.f.exec("update V_MonOverGoods set Lastsums=-20, Lastprice=-5 where Goodsnum='G1' and Cknum='C2'");
    {
        ScriptedPrompter yes(QList<int>(10, 1));
        // One unit in at 6 turns the 4 worth -20 into 5 worth -14.
        QVERIFY(!s.purchaseIn("2024-03-06", "G1", 1, 6, "C2").isEmpty());
    }
    ScriptedEntry entry;
    entry.price = price;
    ScriptedPrompter p({1, 1});
    QCOMPARE(RunMonthClose(), MonthEndResult::Done);
    // The empty mode keeps the warehouse on the row.
    QCOMPARE(entry.shown, QStringList({": G1/C2 可乐 瓶"}));
    const QString pair = QStringLiteral(" where Goodsnum='G1' and Cknum='C2'");
    QCOMPARE(s.row("select Lastquan, Lastsums, Lastprice from V_MonOverGoods" + pair + " and Mons='2024-04-01'"),
             carried);
    QCOMPARE(s.row("select Quantity, Unitsum, Price from Stockpile" + pair), carried);
    // With a cancel, no adjustment row is expected. With 6, Incbsum is 30 - (-14) = 44.
    QCOMPARE(s.row("select Incbsum, SetAcc from V_GoodsAllList where colum1='monsautotj'"),
             price < 0 ? QStringLiteral("<none>") : QStringLiteral("44|1"));
    if (price < 0)
        return;

    // The reopen deletes the row and queues its pair; the re-costing then
    // takes its amount out of the stock again.
    p.answer(1);
    QCOMPARE(RunMonthReopen(), MonthEndResult::Done);
    QCOMPARE(s.number("select count(*) from V_GoodsAllList where colum1='monsautotj'"), 0.0);
    QCOMPARE(s.number("select count(*) from Oth_GoodsEdit" + pair), 1.0);
    // Re-costing takes the queued pair's adjustment out again and restores the figures from before
    // the close.
    QCOMPARE(RecostAllGoods("edit"), RecostOutcome::Done);
    QCOMPARE(s.row("select Quantity, Unitsum, Price from Stockpile" + pair), QStringLiteral("5|-14|-2.8"));
}

void tst_MonthCost::faultSweepWithEntry_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("missing costs") << true;
    QTest::newRow("abnormal costs") << false;
}

// Every statement of a close that asks for costs fails in turn: the file
// stays as it was and the failure is said once, never as a statement.
void tst_MonthCost::faultSweepWithEntry()
{
    QFETCH(bool, missing);
    MonthShop s;
    if (missing) {
        sellWithoutStock(s);
    } else {
        s.f.exec("update FirstStockpile set FirSum=-20, FirPrice=-5 where Goodsnum='G1' and cknum='C2'");
        s.f.exec("update Stockpile set Unitsum=-20, Price=-5 where Goodsnum='G1' and Cknum='C2'");
        s.f.exec("update V_MonOverGoods set Lastsums=-20, Lastprice=-5 where Goodsnum='G1' and Cknum='C2'");
        ScriptedPrompter yes(QList<int>(10, 1));
        QVERIFY(!s.purchaseIn("2024-03-06", "G1", 1, 6, "C2").isEmpty());
    }
    ScriptedEntry entry;
    entry.price = 7;
    // The snapshot is taken after the setup and the hook, so each failed round must leave exactly
    // this state.
    const QString before = s.f.dump();
    int n = 1;
    // Round n makes the nth statement fail. The loop ends at the first round whose close still
    // finishes; n < 2000 bounds it.
    for (;; ++n) {
        ScriptedPrompter p({1, 1});
        entry.shown.clear();
        setFailAtStatement(n);
        const MonthEndResult r = RunMonthClose();
        // Proves the nth statement was actually reached, so a round cannot pass without its fault
        // firing.
        const bool triggered = statementCount() >= n;
        // Reset before the checks so that the dump and the reads below are not failed themselves.
        setFailAtStatement(0);
        const QString at = QStringLiteral("statement %1: %2").arg(n).arg(p.texts().join(QLatin1Char('|')));
        QVERIFY2(!showsStatement(p), qPrintable(at));
        QVERIFY2(triggered && failureMessages(p) == 1, qPrintable(at));
        if (r == MonthEndResult::Done) // only the settings row read after the commit fails this late
            break;
        QCOMPARE(r, MonthEndResult::Failed);
        QVERIFY2(s.f.dump() == before, qPrintable(at));
        // Each refused round must leave the file untouched, including everything written before
        // the failing statement.
        QVERIFY(n < 2000);
    }
    // Shows that at least one round reached the cost entry, so failures inside the confirm were
    // covered as well.
    QVERIFY(!entry.shown.isEmpty()); // the sweep went through the entry
    // The last round committed, so the period now opens in April.
    QCOMPARE(SettingDate("NowDate"), QDate(2024, 4, 1));
}

QTEST_MAIN(tst_MonthCost)
#include "tst_monthcost.moc"
