/*
 * Drives a seeded, two-month run of shop activity through RecostShop and checks that re-costing
 * leaves the books consistent. RandomShop turns one QRandomGenerator into purchases, sales,
 * returns, chained transfers and purchase edits. It keeps its own lists of sales and purchases so
 * that later returns and edits can point back at them. The test plays February, re-costs and
 * closes it pair by pair, and marks its ledger rows settled. It then plays March and re-costs
 * everything. Finally it rebuilds each pair's stock from the stored rows, replays each pair to
 * confirm its costs are already written, and requires a second full re-cost to change nothing.
 */
#include "recostshop.h"

#include "shell/sharedfunctions.h"
#include "tradebills/recost.h"
#include "tradebills/recostdb.h"

#include <QRandomGenerator>
#include <QtTest>

// A seeded run of a shop's two months: purchases, sales and returns against
// them with dates out of order, edited purchases, same-price transfers that
// chain through the warehouses, and a month close in between. Whatever the
// sequence, re-costing every stock row must leave the stock agreeing with
// the ledger, every cost the replay can give written where it belongs, and
// nothing left to change for a second run.
class tst_RecostInvariants : public QObject
{
    Q_OBJECT
private slots:
    // Each row is one independent run; the same seed always produces the same sequence of moves.
    void randomMonths_data();
    void randomMonths();
};

namespace {

// Two goods and three warehouses give at most six pairs. That keeps many movements landing on the
// same pairs, and the test later requires at least four of them to have unsettled rows.
const QStringList goodsCodes = {QStringLiteral("GS1"), QStringLiteral("GS2")};
// The order matters: transfer picks warehouses by index and only ever moves from a lower index to
// a higher one.
const QStringList warehouses = {QStringLiteral("CK1"), QStringLiteral("CK2"), QStringLiteral("CK3")};

// A recorded sale, kept so giveBack can return against its bill, goods, warehouse and date and can
// cap the quantity returned.
struct Sold
{
    QString bill, goods, warehouse, date;
    double qty;
};
// amount is the line total; editPurchase derives the unit price as amount / qty when it reverses
// the purchase.
struct Bought
{
    QString bill, goods, warehouse, date;
    double qty, amount;
};

class RandomShop
{
public:
    // Seeding the generator here makes every choice below reproducible for a given seed.
    RandomShop(RecostShop &shop, quint32 seed) : m_shop(shop), m_random(seed) {}

    void month(const QDate &first, int moves)
    {
        for (int i = 0; i < moves; ++i) {
            // Kind is 0..99. 0-29 is a purchase (30%), 30-64 a sale (35%), 65-76 a return (12%),
            // 77-89 a transfer (13%) and 90-99 an edit (10%).
            const int kind = m_random.bounded(100);
            if (kind < 30)
                purchase(first);
            else if (kind < 65)
                sale(first);
            else if (kind < 77)
                giveBack(first);
            else if (kind < 90)
                transfer(first);
            else
                editPurchase();
        }
    }

private:
    RecostShop &m_shop;
    QRandomGenerator m_random;
    QVector<Sold> m_sold;
    QVector<Bought> m_bought;
    // One counter shared by every bill kind, so no two bills in a run get the same number.
    int m_bills = 0;

    QString bill(const char *code)
    {
        // Prefix plus the running counter padded to four digits; the third bill of a run made as a
        // sale is "XSCK0003".
        return QString::fromLatin1(code) + QString::number(++m_bills).rightJustified(4, '0');
    }
    QString anyDate(const QDate &first, int fromDay = 1)
    {
        // Picks a day from fromDay through the month's last day. For March (31 days) with fromDay
        // 15, bounded(17) gives 0..16, and adding 14 to that lands on the 15th..31st.
        return first.addDays(fromDay - 1 + m_random.bounded(first.daysInMonth() - fromDay + 1)).toString(Qt::ISODate);
    }
    QString any(const QStringList &list) { return list[m_random.bounded(list.size())]; }
    // bounded(most) yields 0..most-1, so the result runs from 1 to most.
    double quantity(int most) { return 1 + m_random.bounded(most); }

    void purchase(const QDate &first)
    {
        // Built with amount 0 and then copied, so the total can be set from the drawn quantity.
        const Bought b{bill("CGRK"), any(goodsCodes), any(warehouses), anyDate(first), quantity(20), 0};
        Bought p = b;
        // Unit price is 3 + (0..129)/10, that is 3.0 to 15.9 in steps of 0.1; with qty 4 and a
        // draw of 20 the amount is 4 * 5.0 = 20.
        p.amount = p.qty * (3 + m_random.bounded(130) / 10.0);
        m_shop.purchase(p.bill, p.date, p.goods, p.warehouse, p.qty, p.amount);
        // Recorded so editPurchase can later revise this very bill.
        m_bought.append(p);
    }

    void sale(const QDate &first)
    {
        const Sold s{bill("XSCK"), any(goodsCodes), any(warehouses), anyDate(first), quantity(10)};
        m_shop.sale(s.bill, s.date, s.goods, s.warehouse, s.qty);
        m_sold.append(s);
    }

    // A return of part of an earlier sale, dated on or after it.
    void giveBack(const QDate &first)
    {
        // A return needs an earlier sale to point at.
        if (m_sold.isEmpty())
            return;
        const Sold &s = m_sold[m_random.bounded(int(m_sold.size()))];
        const QDate soldOn = QDate::fromString(s.date, Qt::ISODate);
        // A sale from an earlier month allows any day of this month. Otherwise the return starts
        // on the sale's day: a sale on the 20th gives a return dated 20th..31st.
        const QString date = soldOn < first ? anyDate(first) : anyDate(first, soldOn.day());
        // Returns 1..s.qty against row 1 of the sale's bill.
        m_shop.salesReturn(bill("XSTH"), date, s.goods, s.warehouse, 1 + m_random.bounded(int(s.qty)), s.bill, 1);
    }

    // Down the chain CK1 -> CK2 -> CK3, one or two links at a time.
    void transfer(const QDate &first)
    {
        const int from = m_random.bounded(2);
        // from 0 gives to 1 or 2; from 1 gives only 2. So the possible moves are CK1->CK2,
        // CK1->CK3 and CK2->CK3.
        const int to = from + 1 + m_random.bounded(2 - from);
        m_shop.transfer(bill("CKDB"), anyDate(first), any(goodsCodes), warehouses[from], warehouses[to], quantity(5));
    }

    // The purchase edit: the old movement out, the new one in, same number
    // and date.
    void editPurchase()
    {
        if (m_bought.isEmpty())
            return;
        // Taken by reference so the new quantity and amount are stored back for any later edit.
        Bought &b = m_bought[m_random.bounded(int(m_bought.size()))];
        // Compared against the NowDate setting, which setMonth moves on. After the March switch,
        // February purchases are therefore left alone.
        if (QDate::fromString(b.date, Qt::ISODate) < SettingDate(QStringLiteral("NowDate")))
            return; // its month is closed
        {
            Transaction tx;
            // The reversal and the ledger deletion share one Transaction; a failing QVERIFY
            // returns before commit, so the commit only follows two successes.
            QVERIFY(UpdateStock(b.goods, b.warehouse, 0, b.qty, b.amount / b.qty, b.amount));
            QVERIFY(DeleteGoodsLedgerRows(b.bill));
            QVERIFY(tx.commit());
        }
        // Same bill number and date as before, with quantity and price drawn the same way as in
        // purchase.
        b.qty = quantity(20);
        b.amount = b.qty * (3 + m_random.bounded(130) / 10.0);
        m_shop.purchase(b.bill, b.date, b.goods, b.warehouse, b.qty, b.amount);
    }
};

// The pair as the data file holds it, read the way re-costing reads it.
RecostInput storedPair(const QString &goods, const QString &warehouse)
{
    RecostInput input;
    input.goodsnum = goods;
    SqlQuery q;
    // The opening balance of the month that NowDate falls in; if several rows match, the one with
    // the highest Autoid wins.
    q.open(QStringLiteral("select Lastquan, Lastsums, Lastprice from V_MonOverGoods where Mons=? and Goodsnum=? "
                          "and Cknum=? order by Autoid desc limit 1"),
           {SettingDate(QStringLiteral("NowDate")).toString(QStringLiteral("yyyy-MM-01")), goods, warehouse});
    // With no row for the month, the opening stays at RecostInput's default.
    if (!q.isEmpty())
        input.opening = {q.number("Lastquan"), q.number("Lastsums"), q.number("Lastprice")};
    // Only unsettled rows (SetAcc=0), in date, Indate, Rownum, Autoid order, which is the order
    // the replay consumes them in.
    q.open(QStringLiteral("select * from V_GoodsAllList where Goodsnum=? and Cknum=? and SetAcc=0 "
                          "order by Billdate, Indate, Rownum, Autoid"),
           {goods, warehouse});
    for (bool more = q.first(); more; more = q.next()) {
        RecostLedgerRow r;
        r.autoid = q.value("Autoid").toLongLong();
        // Text keys are trimmed so the prefix checks and bill comparisons further down see bare
        // codes.
        r.billnum = q.text("Billnum").trimmed();
        r.rownum = q.integer("Rownum");
        r.goodsnum = q.text("Goodsnum");
        r.cknum = q.text("Cknum");
        r.billdate = QDate::fromString(q.text("Billdate"), Qt::ISODate);
        r.inQuantity = q.number("InQuantity");
        r.incbsum = q.number("Incbsum");
        r.incbPrice = q.number("IncbPrice");
        r.outQuantity = q.number("OutQuantity");
        r.outcbPrice = q.number("OutcbPrice");
        r.outcbsum = q.number("Outcbsum");
        r.colum1 = q.text("Colum1").trimmed();
        r.othIotype = q.text("OthIotype").trimmed();
        r.oldBillnum = q.text("OldBillnum").trimmed();
        r.oldRownum = q.integer("OldRownum");
        input.rows.append(r);
    }
    return input;
}

// The cost lookup given to replayPair: the OutcbPrice of a bill's row, taken from the lowest
// Autoid, or nullopt when no such row exists.
std::optional<double> storedSaleCost(const QString &bill, int line)
{
    SqlQuery q;
    q.open(QStringLiteral("select OutcbPrice from V_GoodsAllList where Billnum=? and Rownum=? order by Autoid limit 1"),
           {bill, line});
    return q.isEmpty() ? std::nullopt : std::optional<double>(q.number("OutcbPrice"));
}

double lineValue(const QString &sql, const QVariantList &params)
{
    SqlQuery q;
    q.open(sql, params);
    // First column of the first row, as a double.
    return q.valueAt(0, 0).toDouble();
}

} // namespace

void tst_RecostInvariants::randomMonths_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 20240301") << 20240301u;
    QTest::newRow("seed 77") << 77u;
}

void tst_RecostInvariants::randomMonths()
{
    QFETCH(quint32, seed);
    // The shop starts in February, the month the first batch of moves falls in.
    RecostShop shop(QDate(2024, 2, 1));
    RandomShop random(shop, seed);

    random.month(QDate(2024, 2, 1), 70);
    // Month close of February, the way period processing runs it.
    QCOMPARE(RecostAllGoods("edit"), RecostOutcome::Done);
    SqlQuery pairs;
    QVERIFY(pairs.open("select Goodsnum, Cknum from Stockpile order by Autoid"));
    for (bool more = pairs.first(); more; more = pairs.next()) {
        // Each pair held in Stockpile is re-costed for February and then closed, in that order.
        QCOMPARE(RecostGoods(pairs.text("Goodsnum"), pairs.text("Cknum"), "2024", "02", true), RecostOutcome::Done);
        QCOMPARE(CloseGoodsMonth(pairs.text("Goodsnum"), pairs.text("Cknum"), "2024", "02"), RecostOutcome::Done);
    }
    // Settling February's rows keeps them out of storedPair and out of the March checks below.
    QVERIFY(shop.f.exec("update V_GoodsAllList set SetAcc=1 where Billdate<'2024-03-01'"));
    shop.setMonth(QDate(2024, 3, 1));

    random.month(QDate(2024, 3, 1), 100);
    // After a full re-cost, both edit tables must be empty.
    QCOMPARE(RecostAllGoods("all"), RecostOutcome::Done);
    QCOMPARE(shop.value("select count(*) from Oth_GoodsEdit").toInt(), 0);
    QCOMPARE(shop.value("select count(*) from Oth_GoodsEdit2").toInt(), 0);

    QVERIFY(pairs.open("select distinct Goodsnum, Cknum from V_GoodsAllList where SetAcc=0"));
    // Fewer than four pairs would make the checks below too thin for the seed.
    QVERIFY(pairs.recordCount() >= 4);
    int costsChecked = 0;
    for (bool more = pairs.first(); more; more = pairs.next()) {
        const QString g = pairs.text("Goodsnum"), w = pairs.text("Cknum");
        const QString pair = g + '/' + w;

        // The stock is the month's opening plus the month's ledger.
        const RecostInput stored = storedPair(g, w);
        double quantity = stored.opening.quantity, amount = stored.opening.amount;
        for (const RecostLedgerRow &r : stored.rows) {
            quantity += r.inQuantity - r.outQuantity;
            amount += r.incbsum - r.outcbsum;
        }
        const StockRow stock = shop.stock(g, w);
        // Quantity is compared unrounded, while the amount is rounded to 6 decimals first,
        // matching the precision the stock row is compared at.
        QVERIFY2(qAbs(stock.quantity - quantity) < 1e-6, qPrintable(pair));
        QVERIFY2(qAbs(stock.amount - RoundDecimals(6, amount)) < 1e-6, qPrintable(pair));

        // Every cost the replay gives is already there.
        const RecostResult again = replayPair(stored, {}, storedSaleCost);
        QVERIFY(!again.failed);
        for (const RecostRowWrite &w2 : again.writes) {
            const RecostLedgerRow &r = stored.rows[w2.row];
            const QString where = pair + ' ' + r.billnum;
            // Ledger writes must match exactly, with no tolerance.
            if (w2.ledger) {
                QVERIFY2(r.outcbPrice == w2.outcbPrice, qPrintable(where));
                QVERIFY2(r.outcbsum == w2.outcbsum, qPrintable(where));
            }
            const QVariantList key = {r.billnum, r.goodsnum, r.cknum, r.rownum};
            const double x = RoundDecimals(6, w2.lineCost);
            // Return lines are checked against linePrice. Write-backs are checked against lineCost
            // rounded to 6 decimals, and the bill prefix chooses which line table to read.
            if (w2.line == RecostRowWrite::Line::ReturnLine) {
                QVERIFY2(lineValue("select CPrice from B_Goutbacklist where Billnum=? and goodsnum=? and cknum=? "
                                   "and Rownum=?", key) == w2.linePrice, qPrintable(where));
            } else if (w2.line == RecostRowWrite::Line::WriteBack && r.billnum.startsWith(QLatin1String("XSCK"))) {
                QVERIFY2(lineValue("select CPrice from B_GoodsOutList where Billnum=? and goodsnum=? and cknum=? "
                                   "and Rownum=?", key) == x, qPrintable(where));
            } else if (w2.line == RecostRowWrite::Line::WriteBack && r.billnum.startsWith(QLatin1String("XSTH"))) {
                QVERIFY2(lineValue("select CPrice from B_Goutbacklist where Billnum=? and goodsnum=? and cknum=? "
                                   "and Rownum=?", key) == x, qPrintable(where));
            } else if (w2.line == RecostRowWrite::Line::WriteBack && r.billnum.startsWith(QLatin1String("CKDB"))) {
                // A transfer is checked on both its line's InPrice and its receiving ledger row
                // (Colum1='R').
                QVERIFY2(lineValue("select InPrice from B_othGoodsdbList where Billnum=? and goodsnum=? "
                                   "and Rownum=?", {r.billnum, r.goodsnum, r.rownum}) == x, qPrintable(where));
                QVERIFY2(lineValue("select IncbPrice from V_GoodsAllList where Billnum=? and Goodsnum=? "
                                   "and Colum1='R' and Rownum=?", {r.billnum, r.goodsnum, r.rownum}) == x,
                         qPrintable(where));
            }
            ++costsChecked;
        }
    }
    // Across all pairs, at least 40 replayed writes must have been checked for each seed.
    QVERIFY(costsChecked >= 40);

    // A sale's line and a same-price transfer's receiving side agree with
    // the ledger, whatever the replay (the ledger keeps a waiting row's cost
    // to 8 decimals, the lines to 6).
    QCOMPARE(shop.value("select count(*) from V_GoodsAllList v join B_GoodsOutList l on l.Billnum=v.Billnum "
                        "and l.Rownum=v.Rownum where v.SetAcc=0 and l.CPrice<>Round(v.OutcbPrice,6)").toInt(), 0);
    // Transfer rows pair up by bill and row number: the 'C' row's outgoing cost must reach the 'R'
    // row's incoming price and total.
    QCOMPARE(shop.value("select count(*) from V_GoodsAllList c join V_GoodsAllList r on r.Billnum=c.Billnum "
                        "and r.Rownum=c.Rownum and r.Colum1='R' where c.Colum1='C' and c.SetAcc=0 "
                        "and (r.IncbPrice<>Round(c.OutcbPrice,6) or r.Incbsum<>c.Outcbsum)").toInt(), 0);

    // Second full re-cost must leave the dump, without scratch tables, unchanged, so that
    // re-costing is idempotent.
    const QString settled = shop.dumpWithoutScratch();
    QCOMPARE(RecostAllGoods("all"), RecostOutcome::Done);
    QCOMPARE(shop.dumpWithoutScratch(), settled);
}

QTEST_MAIN(tst_RecostInvariants)
#include "tst_recost_invariants.moc"
