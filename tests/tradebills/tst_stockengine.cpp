/*
 * Tests the stock engine at three levels: the pure rules that turn a stock row (quantity, price,
 * amount) plus an in, out or price movement into a new row; the database layer that writes
 * Stockpile rows and queues each changed goods/warehouse pair in Oth_GoodsEdit; and the shortfall
 * checks that prompt the user. Each database test opens a fresh Fixture, seeds rows through the
 * helpers below and compares dumps of the file to prove that a failed write leaves nothing behind.
 * ScriptedPrompter records every prompt and feeds scripted answers, so a test checks both the
 * result and the exact prompt. Tests that depend on settings write SysSetup and reload it before
 * calling the checks.
 */
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"

#include <QtTest>

#include <limits>

// Registering the vector type lets QTest data columns carry whole line lists for billLines.
Q_DECLARE_METATYPE(QVector<StockCheckLine>)

class tst_StockEngine : public QObject
{
    Q_OBJECT
private slots:
    // rules over the stock row
    void movement_data();
    void movement();

    // the database layer
    void updateStockWritesRowAndQueuesPairOnce();
    void zeroFirstInMovementWritesNothing();
    void setStockPrice_data();
    void setStockPrice();
    void rowPastTheRangeFailsTheWrite_data();
    void rowPastTheRangeFailsTheWrite();
    void projectionFollowsTheEngine();
    void lineEffectsFailingAtEachStatementLeaveFileUnchanged();

    // checks
    void rowShortfall_data();
    void rowShortfall();
    void rowCheckTexts_data();
    void rowCheckTexts();
    void billLines_data();
    void billLines();
    void billStockTexts_data();
    void billStockTexts();
};

namespace {

// NaN and infinity feed the rows where a movement must fault rather than produce a row.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// One goods item in two warehouses, with names for the check texts.
void addGoodsAndWarehouses(Fixture &f)
{
    // The prompt texts expected below quote these goods and warehouse names.
    QVERIFY(f.exec("insert into T_Goods(Goodsnum,Goodsname) values('GS0001','可乐'),('GS0002','雪碧')"));
    QVERIFY(f.exec("insert into T_Storage(cknum,ckname) values('01','主仓库'),('02','分仓库')"));
}

// The price is fixed at 1, so the amount equals the quantity: quantity 5 gives the row 5|1|5.
void setStock(Fixture &f, const QString &goods, const QString &warehouse, double quantity)
{
    QVERIFY(f.exec("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) values(?,?,?,1,?)",
                   {goods, warehouse, quantity, quantity}));
}

void setNegativeStockAllowed(Fixture &f, bool allowed)
{
    // With fkc at 1 a shortfall asks the user; at 0 it is refused, as the check tables show.
    // OpenSettingsRow reloads the row so that the following checks see the new flag.
    QVERIFY(f.exec("update SysSetup set fkc=? where Autoid=1", {allowed ? 1 : 0}));
    QVERIFY(OpenSettingsRow());
}

QString stockRowText(Fixture &f, const QString &goods, const QString &warehouse)
{
    // SQLite's || turns the reals into text such as "10.0|5.0|50.0", which is the form the
    // expected strings use; a pair with no row compares as the empty string.
    return f.scalar("select Quantity||'|'||Price||'|'||Unitsum from Stockpile where Goodsnum=? and Cknum=?",
                    {goods, warehouse})
        .toString();
}

// Two carriage returns separate the parts of each prompt text.
const QString CR2 = QStringLiteral("\r\r");

} // namespace

// ------------------------------------------------------------------ rules

void tst_StockEngine::movement_data()
{
    // kind: 1 in, 0 out, 2 price adjustment (qty is the new price)
    QTest::addColumn<int>("kind");
    // hasRow says whether a current row exists; q0/p0/a0 are its figures; qty and amount are the
    // movement; fault expects no row back; q/p/a are the expected row.
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<double>("q0");
    QTest::addColumn<double>("p0");
    QTest::addColumn<double>("a0");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("a");

    // in
    QTest::newRow("in, no row") << 1 << false << 0.0 << 0.0 << 0.0 << 10.0 << 50.0 << false << 10.0 << 5.0 << 50.0;
    // The price is the amount over the quantity, kept to six places: 10/3 gives 3.333333.
    QTest::newRow("in, no row, price r6") << 1 << false << 0.0 << 0.0 << 0.0 << 3.0 << 10.0 << false << 3.0
                                          << 3.333333 << 10.0;
    // With no row, a zero quantity gives no price to divide by, so the movement faults.
    QTest::newRow("in, no row, quantity 0") << 1 << false << 0.0 << 0.0 << 0.0 << 0.0 << 10.0 << true << 0.0 << 0.0
                                            << 0.0;
    QTest::newRow("in, no row, 0 of 0") << 1 << false << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << true << 0.0 << 0.0 << 0.0;
    // 10 at 5 worth 50, plus 10 worth 70, gives 20 worth 120 at a price of 120/20 = 6.
    QTest::newRow("in, both positive") << 1 << true << 10.0 << 5.0 << 50.0 << 10.0 << 70.0 << false << 20.0 << 6.0
                                       << 120.0;
    // The amount 1.12345678 is kept to six places as 1.123457. The price is the unrounded amount
    // over 2, 0.56172839, which becomes 0.561728.
    QTest::newRow("in, amount r6, price r6") << 1 << true << 1.0 << 1.0 << 1.0 << 1.0 << 0.12345678 << false << 2.0
                                             << 0.561728 << 1.123457;
    // The quantity is not rounded on an in, so 1.0000001 stays as it is.
    QTest::newRow("in, quantity not rounded") << 1 << true << 1.0 << 1.0 << 1.0 << 0.0000001 << 0.0 << false
                                              << 1.0000001 << 1.0 << 1.0;
    // -2 + 2 brings the quantity to 0. The amount -8 + 30 = 22 stays, and the price becomes 0.
    QTest::newRow("in, reaches 0, amount stays, price 0") << 1 << true << -2.0 << 4.0 << -8.0 << 2.0 << 30.0 << false
                                                          << 0.0 << 0.0 << 22.0;
    // The amount reaches 0 along with the quantity, so the old price 4 is kept.
    QTest::newRow("in, reaches 0 with amount 0, price stays") << 1 << true << -2.0 << 4.0 << -8.0 << 2.0 << 8.0
                                                              << false << 0.0 << 4.0 << 0.0;
    // Both figures stay negative: -30 over -5 gives a price of 6.
    QTest::newRow("in, both negative") << 1 << true << -10.0 << 5.0 << -50.0 << 5.0 << 20.0 << false << -5.0 << 6.0
                                       << -30.0;
    // The quantity is -2 and the amount 20. With signs that differ, the price is 0.
    QTest::newRow("in, quantity negative, amount positive") << 1 << true << -5.0 << 2.0 << -10.0 << 3.0 << 30.0
                                                            << false << -2.0 << 0.0 << 20.0;
    QTest::newRow("in, quantity positive, amount negative") << 1 << true << 1.0 << 0.0 << -10.0 << 1.0 << 5.0 << false
                                                            << 2.0 << 0.0 << -5.0;
    // The amount -10 + 10 = 0 gives a price of 0 even though the quantity is 10.
    QTest::newRow("in, amount 0") << 1 << true << 5.0 << 0.0 << -10.0 << 5.0 << 10.0 << false << 10.0 << 0.0 << 0.0;
    QTest::newRow("in, amount not finite") << 1 << true << 5.0 << 1.0 << 5.0 << 1.0 << infinity << true << 0.0 << 0.0
                                           << 0.0;

    // out
    QTest::newRow("out, no row") << 0 << false << 0.0 << 0.0 << 0.0 << 4.0 << 20.0 << false << -4.0 << 0.0 << 0.0;
    // An out subtracts the passed amount: 50 - 20 = 30, leaving 6 units. The price 5 stays.
    QTest::newRow("out, sale at cost") << 0 << true << 10.0 << 5.0 << 50.0 << 4.0 << 20.0 << false << 6.0 << 5.0
                                       << 30.0;
    // When the quantity reaches 0, the amount is set to 0 whatever was passed, and the price
    // stays.
    QTest::newRow("out, empties: price stays, amount 0") << 0 << true << 6.0 << 5.0 << 30.0 << 6.0 << 31.0 << false
                                                         << 0.0 << 5.0 << 0.0;
    // 2 - 5 = -3, and 10 - 25 = -15; the price of 5 stays.
    QTest::newRow("out, below 0") << 0 << true << 2.0 << 5.0 << 10.0 << 5.0 << 25.0 << false << -3.0 << 5.0 << -15.0;
    // Nothing is taken from the amount, so 1 over 3 units gives a price of 0.333333.
    QTest::newRow("out, price r6") << 0 << true << 4.0 << 0.25 << 1.0 << 1.0 << 0.0 << false << 3.0 << 0.333333
                                   << 1.0;
    // On an out the amount keeps four places: 0.123456 is stored as 0.1235. The price is computed
    // from the unrounded amount.
    QTest::newRow("out, amount r4 (in keeps r6)") << 0 << true << 2.0 << 0.0 << 0.123456 << 1.0 << 0.0 << false << 1.0
                                                  << 0.123456 << 0.1235;
    // On an out the quantity keeps six places: 0.9999999 becomes 1.0.
    QTest::newRow("out, quantity r6") << 0 << true << 1.0 << 1.0 << 1.0 << 0.0000001 << 0.0 << false << 1.0 << 1.0
                                      << 1.0;
    QTest::newRow("out, quantity not a number") << 0 << true << 1.0 << 1.0 << 1.0 << notANumber << 0.0 << true << 0.0 << 0.0
                                                << 0.0;

    // price adjustment
    QTest::newRow("price, amount from the unrounded price") << 2 << true << 1000.0 << 1.0 << 1000.0 << 1.2345674 << 0.0
                                                            << false << 1000.0 << 1.234567 << 1234.5674;
    // A price set on a pair with no row gives a row with quantity 0 and amount 0.
    QTest::newRow("price, no row") << 2 << false << 0.0 << 0.0 << 0.0 << 6.1234567 << 0.0 << false << 0.0 << 6.123457
                                   << 0.0;
    QTest::newRow("price, not finite") << 2 << true << 1.0 << 1.0 << 1.0 << infinity << 0.0 << true << 0.0 << 0.0 << 0.0;
}

void tst_StockEngine::movement()
{
    QFETCH(int, kind);
    QFETCH(bool, hasRow);
    QFETCH(double, q0);
    QFETCH(double, p0);
    QFETCH(double, a0);
    QFETCH(double, qty);
    QFETCH(double, amount);
    QFETCH(bool, fault);

    // When hasRow is false, current stays empty, which is the no-row case each rule must handle.
    std::optional<StockRow> current;
    if (hasRow)
        current = StockRow{q0, p0, a0};
    std::optional<StockRow> row;
    // Kind 2 falls to the last branch, where qty is the new price.
    if (kind == 1)
        row = applyInMovement(current, qty, amount);
    else if (kind == 0)
        row = applyOutMovement(current, qty, amount);
    else
        row = applyStockPrice(current, qty);

    // A fault is an empty optional; the row's figures are only read when one came back.
    QCOMPARE(!row.has_value(), fault);
    if (fault)
        return;
    QTEST(row->quantity, "q");
    QTEST(row->price, "p");
    QTEST(row->amount, "a");
}

// ------------------------------------------------------------------ database layer

void tst_StockEngine::updateStockWritesRowAndQueuesPairOnce()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;

    // The first in creates the row 10|5|50 (50/10 = 5). The fifth argument is 0 in every call.
    QVERIFY(UpdateStock("GS0001", "01", 1, 10, 0, 50));
    QCOMPARE(stockRowText(f, "GS0001", "01"), QStringLiteral("10.0|5.0|50.0"));
    QVERIFY(UpdateStock("gs0001", "01", 0, 4, 5, 20)); // codes compare without case
    QCOMPARE(stockRowText(f, "GS0001", "01"), QStringLiteral("6.0|5.0|30.0"));
    // An out with no row leaves -1 at price 0 and amount 0.
    QVERIFY(UpdateStock("GS0001", "02", 0, 1, 0, 0));
    QCOMPARE(stockRowText(f, "GS0001", "02"), QStringLiteral("-1.0|0.0|0.0"));

    // Only two rows exist, so the lower-case call updated the existing row and did not add a
    // third.
    QCOMPARE(f.scalar("select count(*) from Stockpile").toInt(), 2);
    // GS0001/01 was written twice but is queued once.
    QCOMPARE(f.scalar("select group_concat(goodsnum||'/'||cknum) from Oth_GoodsEdit").toString(),
             QStringLiteral("GS0001/01,GS0001/02"));
    QVERIFY(p.calls().isEmpty());
}

void tst_StockEngine::zeroFirstInMovementWritesNothing()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    // The dump before the write is compared afterwards to show that no row was written.
    const QString before = f.dump();

    {
        Transaction tx; // the save goes on and commits its other rows
        // The call still returns true and the transaction still commits: the zero first in is
        // reported, not treated as a failure.
        QVERIFY(UpdateStock("GS0001", "01", 1, 0, 0, 30));
        QVERIFY(tx.commit());
    }

    QCOMPARE(f.dump(), before);
    // The one prompt is a message box with icon 3 and one button, carrying the division-by-zero
    // text.
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, QStringLiteral("ShowMsg"));
    QCOMPARE(p.last().icon, 3);
    QCOMPARE(p.last().buttons, 1);
    QCOMPARE(p.last().text, QStringLiteral("核算时遇到被0整除错误！"));
}

void tst_StockEngine::setStockPrice_data()
{
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("expected"); // the pair's row afterwards, empty for none

    // 8 units worth 8 take the price 2.5, and the amount becomes 8 × 2.5 = 20.
    QTest::newRow("row edited") << true << "GS0001" << "8.0|2.5|20.0";
    QTest::newRow("no row: appended with quantity 0") << false << "GS0001" << "0.0|2.5|0.0";
    QTest::newRow("no goods code: nothing written") << false << "" << "";
}

void tst_StockEngine::setStockPrice()
{
    QFETCH(bool, hasRow);
    QFETCH(QString, goods);
    Fixture f;
    QVERIFY(f.open());
    if (hasRow)
        setStock(f, goods, "01", 8);

    // SetStockPrice returns true in every row, including the row with an empty goods code, which
    // writes nothing.
    QVERIFY(SetStockPrice(goods, "01", 2.5));

    QTEST(stockRowText(f, goods, "01"), "expected");
    // Unlike UpdateStock, a price change queues no pair.
    QCOMPARE(f.scalar("select count(*) from Oth_GoodsEdit").toInt(), 0);
}

void tst_StockEngine::rowPastTheRangeFailsTheWrite_data()
{
    QTest::addColumn<QString>("row");     // the pair's row before: "quantity price amount", empty for none
    QTest::addColumn<QString>("step");    // "in q a", "out q a" or "price p"
    QTest::addColumn<QString>("expected"); // the row afterwards; empty: the write fails and the file stays

    // 5e12 + 4.000000000001e12 goes just past 9e12 and is refused; the next row lands exactly at
    // 9e12 and is written.
    QTest::newRow("in: amount past the range") << "5 1000000000000 5000000000000" << "in 5 4000000000001" << "";
    QTest::newRow("in: amount at the range") << "5 1000000000000 5000000000000" << "in 4 4000000000000"
                                             << "9.0|1000000000000.0|9000000000000.0";
    QTest::newRow("in: quantity past the range") << "" << "in 9000000000001 0" << "";
    // Even a first row is held to the bound: 9e12 + 0.01 is refused.
    QTest::newRow("in: a first row past the range") << "" << "in 1 9000000000000.01" << "";
    // The bound holds below zero as well: -5e12 - 4.000000000001e12 is refused, and -9e12 itself
    // is written.
    QTest::newRow("out: amount below the range") << "10 -500000000000 -5000000000000" << "out 1 4000000000001" << "";
    QTest::newRow("out: amount at the range") << "10 -500000000000 -5000000000000" << "out 1 4000000000000"
                                              << "9.0|-1000000000000.0|-9000000000000.0";
    // 1e7 units at 900000.1 make 9.000001e12, which is refused; at 900000 they make exactly 9e12.
    QTest::newRow("price: amount past the range") << "10000000 1 10000000" << "price 900000.1" << "";
    QTest::newRow("price: amount at the range") << "10000000 1 10000000" << "price 900000"
                                                << "10000000.0|900000.0|9000000000000.0";
}

// The last stop under every save: a stock row the books cannot carry is
// never written; the save's transaction fails whole instead.
void tst_StockEngine::rowPastTheRangeFailsTheWrite()
{
    QFETCH(QString, row);
    QFETCH(QString, step);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    if (!row.isEmpty()) {
        const QStringList r = row.split(' ');
        // The row string gives quantity, price and amount in that order.
        QVERIFY(f.exec("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) values('GS0001','01',?,?,?)",
                       {r[0].toDouble(), r[1].toDouble(), r[2].toDouble()}));
    }
    const QString before = f.dump();
    const QStringList s = step.split(' ');
    bool written = false;
    {
        Transaction tx;
        // A "price" step carries one figure; "in" and "out" steps carry a quantity and an amount.
        const bool stepped = s[0] == u"price" ? SetStockPrice("GS0001", "01", s[1].toDouble())
                                              : UpdateStock("GS0001", "01", s[0] == u"in" ? 1 : 0, s[1].toDouble(),
                                                            0, s[2].toDouble());
        QCOMPARE(stepped, !expected.isEmpty());
        // A refused step leaves the transaction failed, so the commit that follows returns false
        // and rolls everything back.
        QCOMPARE(tx.ok(), stepped);
        written = tx.commit();
    }
    // A refusal is silent: no prompt is raised at this level.
    QVERIFY(p.calls().isEmpty());
    if (expected.isEmpty()) {
        QVERIFY(!written);
        QCOMPARE(f.dump(), before);
        return;
    }
    QVERIFY(written);
    QCOMPARE(stockRowText(f, "GS0001", "01"), expected);
}

// Projected movements give the rows the engine writes, pair by pair and
// without regard to the codes' case; nothing is written on the way.
void tst_StockEngine::projectionFollowsTheEngine()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    setStock(f, "GS0001", "01", 10);
    const QString before = f.dump();
    // Each move is a goods code, a warehouse, a kind (1 in, 0 out), a quantity and an amount.
    // GS0001/01 goes from 10|1|10 to 6|1|6, then to 8|4.5|36, and ends at 0|4.5|0.
    const struct
    {
        const char *goods, *warehouse;
        int kind;
        double quantity, amount;
    } moves[] = {{"GS0001", "01", 0, 4, 4}, {"gs0001", "01", 1, 2, 30}, {"GS0001", "02", 0, 1, 0},
                 {"GS0002", "01", 1, 0, 5}, {"GS0002", "01", 1, 3, 9},  {"GS0001", "01", 0, 8, 36},
                 // SQLite's NOCASE folds ASCII only: these are two pairs.
                 {"GSÉ", "01", 1, 2, 30},   {"GSé", "01", 1, 3, 9}};
    // The projection starts from the rows already in the file, since GS0001/01 must include its
    // seeded 10 units.
    StockProjection projection;
    for (const auto &m : moves)
        QVERIFY(projection.move(m.goods, m.warehouse, m.kind, m.quantity, m.amount));
    // Projecting moves leaves the file untouched.
    QCOMPARE(f.dump(), before);
    QVERIFY(p.calls().isEmpty());
    {
        Transaction tx;
        for (const auto &m : moves)
            QVERIFY(UpdateStock(m.goods, m.warehouse, m.kind, m.quantity, 0, m.amount));
        QVERIFY(tx.commit());
    }
    // Each pair's projected row is formatted with one decimal to match the text SQLite returns for
    // the written row.
    for (const auto &[goods, warehouse] : {std::pair{"GS0001", "01"}, {"GS0001", "02"}, {"GS0002", "01"}, {"GSÉ", "01"}, {"GSé", "01"}}) {
        std::optional<StockRow> projected;
        QVERIFY(projection.row(goods, warehouse, projected));
        QVERIFY(projected);
        QCOMPARE(QStringLiteral("%1|%2|%3")
                     .arg(projected->quantity, 0, 'f', 1)
                     .arg(projected->price, 0, 'f', 1)
                     .arg(projected->amount, 0, 'f', 1),
                 stockRowText(f, goods, warehouse));
    }
    std::optional<StockRow> none;
    // A pair with no row and no moves still returns true, with an empty optional.
    QVERIFY(projection.row("GS0009", "01", none));
    QVERIFY(!none);
}

// The stock and ledger effects of one sales line, as a bill writes them.
void tst_StockEngine::lineEffectsFailingAtEachStatementLeaveFileUnchanged()
{
    Fixture f;
    QVERIFY(f.open());
    addGoodsAndWarehouses(f);
    setStock(f, "GS0001", "01", 10);
    ScriptedPrompter p;
    const QString before = f.dump();

    // Writes one sales line the way a bill does: stock out, ledger row, last out price, commit.
    // Any false result stops the chain.
    auto write = [] {
        Transaction tx;
        GoodsLedgerRow row;
        row.Billdate = "2024-03-05";
        row.Billnum = "XSCK202403050001";
        row.Rownum = 1;
        row.Goodsnum = "GS0001";
        row.Cknum = "01";
        row.khnum = "KH0001";
        row.Indate = "2024-03-05 10:00:00";
        fillTradeMovement(row, "XSCK", 4, 3.5, 14, 1, 4);
        return UpdateStock("GS0001", "01", 0, 4, 1, 4) && WriteGoodsLedgerRow(row)
               && SaveLastOutPrice("KH0001", "GS0001", 3.5, 100) && tx.commit();
    };

    // Each pass makes statement n fail. Once n goes past the statements the write sends, the write
    // lands and the loop ends.
    for (int n = 1;; ++n) {
        QVERIFY2(n < 50, "the write never lands");
        setFailAtStatement(n);
        const bool ok = write();
        // The count is read before the injection is cleared, so it reflects the pass that just
        // ran.
        const int sent = statementCount();
        // Clearing the failure point keeps the dump and later calls from failing.
        setFailAtStatement(0);
        if (ok) {
            // A successful write is only valid if the injected failure fell beyond the last
            // statement sent.
            QVERIFY2(n > sent, qPrintable(QString("statement %1 failed, yet the write succeeded").arg(n)));
            break;
        }
        QVERIFY2(n <= sent, "the write failed without a failing statement");
        // A failure at any statement must roll back all earlier steps.
        QCOMPARE(f.dump(), before);
    }
    // 10 - 4 = 6 units, and the amount 10 - 4 = 6, so the price stays 1.
    QCOMPARE(stockRowText(f, "GS0001", "01"), QStringLiteral("6.0|1.0|6.0"));
    QCOMPARE(f.scalar("select count(*) from V_GoodsAllList where Billnum='XSCK202403050001'").toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from Oth_GoodsEdit").toInt(), 1);
    QCOMPARE(f.scalar("select LastoutPrice from T_Goods where Goodsnum='GS0001'").toDouble(), 3.5);
}

// ------------------------------------------------------------------ checks

void tst_StockEngine::rowShortfall_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("stock");
    QTest::addColumn<double>("newQty");
    QTest::addColumn<double>("oldQty");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<double>("stockShown");
    QTest::addColumn<double>("qtyShown");

    // Kind 0 is short when the new quantity exceeds the stock. The shown figures are then the
    // stock and the new quantity.
    QTest::newRow("0 enough") << 0 << 5.0 << 5.0 << 0.0 << true << 0.0 << 0.0;
    QTest::newRow("0 short") << 0 << 5.0 << 7.0 << 0.0 << false << 5.0 << 7.0;
    // Kind 1 adds the old quantity back: 3 + 5 = 8 covers 7. The short row shows 1 + 5 = 6 against
    // 7.
    QTest::newRow("1 old quantity comes back") << 1 << 3.0 << 7.0 << 5.0 << true << 0.0 << 0.0;
    QTest::newRow("1 short") << 1 << 1.0 << 7.0 << 5.0 << false << 6.0 << 7.0;
    // Kind 3 shows the stock plus the new quantity against the old: 5 + 4 = 9 is under 10 and is
    // short, while 6 + 4 = 10 passes.
    QTest::newRow("3 purchase line 10 -> 4, 5 left") << 3 << 5.0 << 4.0 << 10.0 << false << 9.0 << 10.0;
    QTest::newRow("3 enough") << 3 << 6.0 << 4.0 << 10.0 << true << 0.0 << 0.0;
    // Any other kind always passes.
    QTest::newRow("other kind passes") << 2 << 0.0 << 9.0 << 0.0 << true << 0.0 << 0.0;
}

void tst_StockEngine::rowShortfall()
{
    QFETCH(int, kind);
    QFETCH(double, stock);
    QFETCH(double, newQty);
    QFETCH(double, oldQty);
    QFETCH(bool, passes);
    const auto s = rowStockShortfall(kind, stock, newQty, oldQty);
    QCOMPARE(!s.has_value(), passes);
    if (s) {
        QTEST(s->stockShown, "stockShown");
        QTEST(s->quantityShown, "qtyShown");
    }
}

void tst_StockEngine::rowCheckTexts_data()
{
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("fkc");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("newQty");
    QTest::addColumn<double>("oldQty");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("function"); // empty: no prompt
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");

    const QString head = QStringLiteral("第3行商品：\"可乐\"库存数量不足,") + CR2;
    const QString place = CR2 + QStringLiteral("仓库：01 / 主仓库") + CR2;
    QTest::newRow("enough: no prompt") << false << false << 0 << 5.0 << 0.0 << 0 << true << "" << "" << "";
    QTest::newRow("refused") << false << false << 0 << 7.0 << 0.0 << 0 << false << "ShowInfo" << "提示信息"
                             << head + "系统禁止负库存出库！" + place + "库存数量：5, 出库数量:7";
    QTest::newRow("kind 0 asked, OK") << false << true << 0 << 7.0 << 0.0 << 1 << true << "AskUser" << "提示信息"
                                      << head + "继续执行会造成负库存！" + place
                                             + "库存数量：5, 出库数量:7,  是否继续? ";
    // Kind 1 shows 5 + 2 = 7 against 7.5. Its caption and spacing differ from kind 0's, and the
    // text must match exactly.
    QTest::newRow("kind 1 asked, cancel") << false << true << 1 << 7.5 << 2.0 << 0 << false << "AskUser"
                                          << "负库存提示"
                                          << head + "继续执行会造成负库存！" + place
                                                 + "库存数量：7, 出库数量:7.5,是否继续? ";
    // Kind 3 shows 5 + 1 = 6 against the old quantity 8.
    QTest::newRow("kind 3 asked") << false << true << 3 << 1.0 << 8.0 << 1 << true << "AskUser" << "负库存提示"
                                  << head + "继续执行会造成负库存！" + place + "库存数量：6, 出库数量:8,是否继续? ";
    // The strict check refuses even when negative stock is allowed, and asks nothing.
    QTest::newRow("strict, refused even with negative stock allowed")
        << true << true << 0 << 7.0 << 0.0 << 1 << false << "ShowInfo" << "提示信息"
        << head + "本单据禁止负库存变动！" + place + "库存数量：5, 出库数量:7";
}

void tst_StockEngine::rowCheckTexts()
{
    QFETCH(bool, strict);
    QFETCH(bool, fkc);
    QFETCH(int, kind);
    QFETCH(double, newQty);
    QFETCH(double, oldQty);
    QFETCH(int, answer);
    QFETCH(QString, function);
    Fixture f;
    QVERIFY(f.open());
    addGoodsAndWarehouses(f);
    setStock(f, "GS0001", "01", 5);
    setNegativeStockAllowed(f, fkc);
    // The scripted answer 1 accepts the prompt and 0 cancels it.
    ScriptedPrompter p({answer});

    const bool result = strict ? CheckRowStockStrict(kind, 3, "GS0001", "01", newQty, oldQty)
                               : CheckRowStock(kind, 3, "GS0001", "01", newQty, oldQty);

    QTEST(result, "result");
    if (function.isEmpty()) {
        QVERIFY(p.calls().isEmpty());
        return;
    }
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, function);
    if (function == QLatin1String("AskUser"))
        QCOMPARE(p.last().icon, 2);
    QTEST(p.last().caption, "caption");
    QTEST(p.last().text, "text");
}

void tst_StockEngine::billLines_data()
{
    QTest::addColumn<bool>("fkc");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVector<StockCheckLine>>("lines");
    QTest::addColumn<QVector<StockCheckLine>>("stored");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("figures"); // per prompt: line number, stock shown, quantity shown

    // Stock: GS0001 5 in 01, GS0002 2 in 01, nothing in 02.
    const QVector<StockCheckLine> none;
    QTest::newRow("one line per goods item, enough")
        << false << 0 << QVector<StockCheckLine>{{1, "GS0001", "01", 5}, {2, "GS0002", "01", 2}} << none
        << QList<int>{} << true << QStringList{};
    QTest::newRow("two lines of 4 against 5 refused")
        << false << 0 << QVector<StockCheckLine>{{1, "GS0001", "01", 4}, {2, "GS0001", "01", 4}} << none
        << QList<int>{} << false << QStringList{"2|5|8"};
    QTest::newRow("same goods in another warehouse counts apart")
        << false << 0 << QVector<StockCheckLine>{{1, "GS0001", "01", 4}, {2, "GS0001", "02", 1}} << none
        << QList<int>{} << false << QStringList{"2|0|1"};
    QTest::newRow("asked once per goods item, at the line first over")
        << true << 0
        << QVector<StockCheckLine>{{1, "GS0001", "01", 3}, {2, "GS0002", "01", 3}, {3, "gs0001", "01", 3},
                                   {4, "GS0001", "01", 1}}
        << none << QList<int>{1, 1} << true << QStringList{"2|2|3", "3|5|6"};
    QTest::newRow("asked, cancel stops") << true << 0
                                         << QVector<StockCheckLine>{{1, "GS0001", "01", 6}, {2, "GS0002", "01", 9}}
                                         << none << QList<int>{0} << false << QStringList{"1|5|6"};
    // On an edit the stored total is added back: 5 + 4 = 9 covers 4 + 5.
    QTest::newRow("edit: the stored total comes back")
        << false << 1 << QVector<StockCheckLine>{{1, "GS0001", "01", 4}, {2, "GS0001", "01", 5}}
        << QVector<StockCheckLine>{{1, "GS0001", "01", 4}} << QList<int>{} << true << QStringList{};
    QTest::newRow("edit: over stock plus stored total")
        << false << 1 << QVector<StockCheckLine>{{1, "GS0001", "01", 4}, {2, "GS0001", "01", 6}}
        << QVector<StockCheckLine>{{1, "GS0001", "01", 2}, {2, "GS0001", "01", 2}} << QList<int>{} << false
        << QStringList{"2|9|10"};
    QTest::newRow("edit: stored lines of another warehouse do not count")
        << false << 1 << QVector<StockCheckLine>{{1, "GS0001", "01", 6}}
        << QVector<StockCheckLine>{{1, "GS0001", "02", 6}} << QList<int>{} << false << QStringList{"1|5|6"};
}

void tst_StockEngine::billLines()
{
    QFETCH(bool, fkc);
    QFETCH(int, kind);
    QFETCH(QVector<StockCheckLine>, lines);
    QFETCH(QVector<StockCheckLine>, stored);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, figures);
    Fixture f;
    QVERIFY(f.open());
    addGoodsAndWarehouses(f);
    setStock(f, "GS0001", "01", 5);
    setStock(f, "GS0002", "01", 2);
    setNegativeStockAllowed(f, fkc);
    ScriptedPrompter p(answers);

    QTEST(CheckBillLinesStock(kind, lines, stored), "result");

    QStringList shown;
    // The pattern pulls the line number, the stock shown and the quantity shown from each prompt.
    // DotMatchesEverything lets .* cross the CR pairs.
    static const QRegularExpression re(QStringLiteral("^第(\\d+)行.*库存数量：([-\\d.]+), 出库数量:([-\\d.]+)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    for (const auto &call : p.calls()) {
        const auto m = re.match(call.text);
        QVERIFY2(m.hasMatch(), qPrintable(call.text));
        shown << m.captured(1) + '|' + m.captured(2) + '|' + m.captured(3);
    }
    QCOMPARE(shown, figures);
}

void tst_StockEngine::billStockTexts_data()
{
    QTest::addColumn<bool>("fkc");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("goods2"); // goods of line 2 (line 1: GS0001, 3)
    QTest::addColumn<double>("qty2");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("text"); // empty: no prompt

    // Stock: GS0001 5 in 01; GS0002 has none.
    QTest::newRow("enough") << false << 0 << "GS0001" << 2.0 << true << "";
    // 3 + 3 = 6 against 5. The exact punctuation and spacing differ between the texts and are
    // compared as they stand.
    QTest::newRow("lines of one goods item together, refused")
        << false << 0 << "GS0001" << 3.0 << false
        << "商品:GS0001/可乐，仓库：主仓库" + CR2 + "库存数量：5，出库数量：6" + CR2 + "库存数量不足！系统禁止负库存！";
    QTest::newRow("short, asked") << true << 1 << "GS0001" << 3.0 << true
                                  << "商品:GS0001/可乐，仓库：主仓库" + CR2 + "库存数量：5， 出库数量：6" + CR2
                                         + "库存数量不足！是否继续，继续执行可能造成负库存？！";
    // A goods item with no stock row gets its own wording and shows 0 as the stock.
    QTest::newRow("no stock row, refused") << false << 0 << "GS0002" << 1.5 << false
                                           << "商品：GS0002/雪碧，仓库：主仓库" + CR2 + "库存数量：0， 出库数量：1.5"
                                                  + CR2 + "库存无该商品！系统禁止负库存！";
    QTest::newRow("no stock row, asked, cancel")
        << true << 0 << "GS0002" << 1.5 << false
        << "商品:GS0002/雪碧，仓库：主仓库" + CR2 + "库存数量：0，出库数量：1.5" + CR2
               + "库存无该商品！是否继续，继续执行可能造成负库存？！";
}

void tst_StockEngine::billStockTexts()
{
    QFETCH(bool, fkc);
    QFETCH(int, answer);
    QFETCH(QString, goods2);
    QFETCH(double, qty2);
    QFETCH(QString, text);
    Fixture f;
    QVERIFY(f.open());
    addGoodsAndWarehouses(f);
    setStock(f, "GS0001", "01", 5);
    setNegativeStockAllowed(f, fkc);
    // A line view as the bills have one: lines with goods and warehouse names.
    QVERIFY(f.exec("create view TestBackLines as select l.Billnum,l.Rownum,l.goodsnum as Goodsnum,g.Goodsname,"
                   "l.cknum,s.ckname as Ckname,l.Quantity from B_Goutbacklist l "
                   "left join T_Goods g on g.Goodsnum=l.goodsnum left join T_Storage s on s.cknum=l.cknum"));
    QVERIFY(f.exec("insert into B_Goutbacklist(Billnum,Rownum,goodsnum,cknum,Quantity) "
                   "values('XSTH202403050001',2,?,'01',?),('XSTH202403050001',1,'GS0001','01',3)",
                   {goods2, qty2}));
    ScriptedPrompter p({answer});

    // The bill number carries surrounding spaces, yet the check still finds the lines, as the
    // refused rows show.
    QTEST(CheckBillStock("TestBackLines", " XSTH202403050001 "), "result");

    if (text.isEmpty()) {
        QVERIFY(p.calls().isEmpty());
        return;
    }
    QCOMPARE(p.calls().size(), 1);
    // The fkc flag picks between asking and refusing; only the question checks its caption.
    QCOMPARE(p.last().function, fkc ? QStringLiteral("AskUser") : QStringLiteral("ShowInfo"));
    if (fkc)
        QCOMPARE(p.last().caption, QStringLiteral("库存检查"));
    QCOMPARE(p.last().text, text);
}

// No windows are opened, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_StockEngine)
#include "tst_stockengine.moc"
