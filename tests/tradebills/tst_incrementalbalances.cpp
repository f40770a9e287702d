/*
 * Checks that saving, editing or deleting bills moves the stored customer, supplier and bank
 * balances exactly as a full recomputation by recalcEverything would. The helpers read every
 * balance as one text line per row, take what a recomputation would store inside a transaction
 * that is then failed, and bulk-insert ledger rows. Shop adds a seeded generator that builds
 * random sales, orders and purchases. The tests compare sums in whole millionths, replay random
 * histories, inject a failure at each statement of an edit, and push balances to the 9e12 limit.
 */
#include "salesshop.h"
#include "tradebills/purchasebills.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// A save, edit or delete moves the stored balances by the bill's own money
// rows; the full recomputation stays the reference. Both sum in whole units
// of the stored step, so they agree digit for digit over any history.
class tst_IncrementalBalances : public QObject
{
    Q_OBJECT
private slots:
    void fullRecomputationIsExact_data();
    void fullRecomputationIsExact();
    void rowSharesEqualTheFullSum_data();
    void rowSharesEqualTheFullSum();
    void savesOverALongHistoryEqualAFullRecomputation();
    void aSaveDoesNotReadTheHistory();
    void aFaultInASaveLeavesEverything();
    void aBalanceNearTheLimitRefusesTheBillWhole_data();
    void aBalanceNearTheLimitRefusesTheBillWhole();
};

namespace {

// Seventeen significant digits print any two distinct doubles differently, so a drift in the last
// bit shows up as a mismatch.
QString figure(const QVariant &v) { return QString::number(v.toDouble(), 'g', 17); }

// Bank rows are padded with two zero columns so that every line has a key and three figures. Rows
// come in key order, which lets two snapshots be compared line by line.
QStringList balanceLines()
{
    QStringList out;
    for (const char *sql : {"select 'kh '||khnum, YsSum, YusSum, BalSum from T_kh order by khnum",
                            "select 'gys '||gysnum, YfSum, YufSum, BalSum from T_gys order by gysnum",
                            "select 'bank '||num, balance, 0, 0 from T_bankkey order by num"}) {
        SqlQuery q;
        // On a failed query the result is a single marker line, so a comparison fails instead of
        // passing on two empty lists.
        if (!q.open(QString::fromUtf8(sql)))
            return {QStringLiteral("<unreadable>")};
        // Each row is read at the query's current position, stepping from first() until next()
        // returns false.
        for (bool more = q.first(); more; more = q.next())
            out << q.valueAt(q.at(), 0).toString() + ' ' + figure(q.valueAt(q.at(), 1)) + ' '
                       + figure(q.valueAt(q.at(), 2)) + ' ' + figure(q.valueAt(q.at(), 3));
    }
    return out;
}

// What a full recomputation would store, rolled back afterwards.
QStringList recomputed()
{
    Transaction tx;
    // A failed recomputation yields a marker line, so any comparison against it fails.
    QStringList out = recalcEverything() ? balanceLines() : QStringList{QStringLiteral("<recompute failed>")};
    // The balances are read before the transaction is marked failed, so the stored balances stay
    // as they were for the incremental path to be checked against.
    tx.fail();
    tx.commit();
    return out;
}

// n ledger rows of one amount: a customer's sale (Paysum) and an account's receipt (Getsum).
void addHistory(Fixture &f, const QString &customer, const QString &account, double amount, int n)
{
    // The recursive CTE counts i from 1 to n, giving sale rows H1..Hn. The later ReadLedgerShare
    // call names these bills, and a second call in the same shop reuses the same numbers.
    f.exec(QStringLiteral("insert into V_BankAllList(Billnum,billtype,PayGettype,Paysum,khnum) "
                          "with recursive k(i) as (select 1 union all select i+1 from k where i<?) "
                          "select 'H'||i, '销售出库单', '商品销售', ?, ? from k"),
           {n, amount, customer});
    f.exec(QStringLiteral("insert into V_BankAllList(Billnum,billtype,PayGettype,Getsum,banknum) "
                          "with recursive k(i) as (select 1 union all select i+1 from k where i<?) "
                          "select 'HB'||i, '收款单', '销售收款', ?, ? from k"),
           {n, amount, account});
}

// The fixed seed makes every run build the same sequence of random bills.
struct Shop : SalesShop
{
    QRandomGenerator rng{20261214};

    Shop()
    {
        f.exec(QStringLiteral("insert into T_gys(gysnum,gysname,Qcyf,Qcyuf) values('S1','供应商一',12.345,0.7),"
                              "('S2','供应商二',-0.1,0.2)"));
        f.exec(QStringLiteral("update T_kh set Qcys=0.1, Qcyus=0.2 where khnum='K1'"));
        // Short stock is answered 是; accounts may go below zero.
        f.exec(QStringLiteral("update SysSetup set fkc=1, Colum5=0 where Autoid=1"));
        OpenSettingsRow();
    }
    // Returns a value in [0, hi) in steps of 1/10000, lowered by hi/3 in about one draw in five,
    // so it can be negative. With hi=3, a draw of 12345 gives 1.2345, or 0.2345 after the shift.
    double money(double hi) { return double(rng.bounded(int(hi * 10000))) / 10000 - (rng.bounded(5) == 0 ? hi / 3 : 0); }
    QString of(const QStringList &l) { return l[int(rng.bounded(quint32(l.size())))]; }
    // Quantity and price can come out negative, so some random bills are refused by the save
    // checks.
    QVector<TradeBillLine> lines() { return {line(of({"G1", "G2"}), 0.01 + money(3), 0.01 + money(90))}; }

    // An empty billnum saves a new bill; an existing one edits that bill. A third of the bills
    // carry no receipt, and a third carry a discount.
    QString salesOut(const QString &billnum)
    {
        SalesOutBill b = SalesShop::salesOut(lines(), 0, 0, of({"K1", "K2"}), of({"A1", "A2"}));
        b.billnum = billnum;
        b.received = rng.bounded(3) == 0 ? 0 : money(totalAmount(b.lines));
        b.discount = rng.bounded(3) == 0 ? money(1) : 0;
        // The text fields are filled from the numbers because the save reads both.
        b.receivedText = QString::number(b.received);
        b.discountText = QString::number(b.discount);
        return save(b);
    }
    QString salesOrder(const QString &billnum)
    {
        SalesOrderBill b = order(lines(), 0, of({"A1", "A2"}));
        b.billnum = billnum;
        b.khnum = b.khname = of({"K1", "K2"});
        b.advance = rng.bounded(3) == 0 ? 0 : money(totalAmount(b.lines));
        b.advanceText = QString::number(b.advance);
        return save(b);
    }
    // The check and the write are called directly. An empty billnum selects 新增, otherwise 修改. A
    // refused or failed write returns an empty string, the same signal save gives for the other
    // two kinds.
    QString purchaseIn(const QString &billnum)
    {
        PurchaseInBill b;
        b.billnum = billnum;
        b.billdate = QStringLiteral("2024-03-15");
        b.gysnum = b.gysname = of({"S1", "S2"});
        b.cknum = QStringLiteral("C1");
        b.ygnum = QStringLiteral("Y1");
        b.banknum = of({"A1", "A2"});
        b.billRebate = QStringLiteral("100");
        b.lines = lines();
        b.paid = rng.bounded(3) == 0 ? 0 : money(totalAmount(b.lines));
        b.discount = rng.bounded(3) == 0 ? money(1) : 0;
        b.paidText = QString::number(b.paid);
        b.discountText = QString::number(b.discount);
        QString payment;
        if (CheckPurchaseInSave(b) != PurchaseSaveCheck::Ok
            || !WritePurchaseInBill(b, QStringLiteral("采购入库单"), billnum.isEmpty() ? "新增" : "修改", payment))
            return {};
        return b.billnum;
    }
};

} // namespace

void tst_IncrementalBalances::fullRecomputationIsExact_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("rows");
    QTest::newRow("a tenth, 100000 times") << 0.1 << 100000;
    // Float sums drift by far more than the stored step here.
    QTest::newRow("12345.6789, 200000 times") << 12345.6789 << 200000;
    // Nine rows of a negative amount smaller than a cent check that the sign survives the unit
    // sums.
    QTest::newRow("a negative fraction") << -0.0007 << 9;
}

void tst_IncrementalBalances::fullRecomputationIsExact()
{
    QFETCH(double, amount);
    QFETCH(int, rows);
    SalesShop shop;
    addHistory(shop.f, QStringLiteral("K2"), QStringLiteral("A2"), amount, rows);
    QVERIFY(recalcEverything());
    // The expected total is formed in integer millionths. For 12345.6789 over 200000 rows that is
    // 12345678900 × 200000 = 2469135780000000, which fits in qint64.
    const qint64 units = qint64(rows) * std::llround(amount * 1e6);
    QCOMPARE(figure(shop.f.scalar("select YsSum from T_kh where khnum='K2'")), figure(double(units) / 1e6));
    // A2 stands at 500 before the history, so the expected balance adds 500,000,000 units to the
    // receipts.
    QCOMPARE(figure(shop.f.scalar("select balance from T_bankkey where num='A2'")),
             figure(double(qint64(500) * 1000000 + units) / 1e6));
}

void tst_IncrementalBalances::rowSharesEqualTheFullSum_data()
{
    QTest::addColumn<double>("amount");
    // x * 10^6 lands on a half: each row rounds on its own, ties to even.
    QTest::newRow("ties of the stored step") << 0.0000025;
    QTest::newRow("negative ties") << -0.0000025;
    QTest::newRow("half a step") << 0.0000005;
    QTest::newRow("a tenth") << 0.1;
    QTest::newRow("four decimals") << 12345.6789;
}

// A save moves balances by its rows' shares read one by one; the full
// recomputation sums the same shares in one aggregate. Both must round
// each row alike, or they part at the first odd amount.
void tst_IncrementalBalances::rowSharesEqualTheFullSum()
{
    QFETCH(double, amount);
    SalesShop shop;
    const int rows = 7;
    addHistory(shop.f, QStringLiteral("K2"), QStringLiteral("A2"), amount, rows);
    // A missing amount counts as nothing on either path.
    shop.f.exec(QStringLiteral("insert into V_BankAllList(Billnum,billtype,PayGettype,Paysum,Getsum,khnum,banknum) "
                               "values('H0','销售出库单','商品销售',null,null,'K2','A2')"));
    QVERIFY(recalcEverything());
    // The null row H0 and every sale and receipt row of the history are passed, so the shares
    // cover exactly the rows the recomputation summed.
    QStringList bills{QStringLiteral("H0")};
    for (int i = 1; i <= rows; ++i)
        bills << QStringLiteral("H%1").arg(i) << QStringLiteral("HB%1").arg(i);
    LedgerShare share;
    QVERIFY(ReadLedgerShare(bills, share));
    // The stored receivable, rounded back to millionths, must equal side[0] of K2's share.
    QCOMPARE(std::llround(shop.f.scalar("select YsSum from T_kh where khnum='K2'").toDouble() * 1e6),
             share.customers.value(QStringLiteral("K2")).side[0]);
    // The 500 opening balance is taken off so that only the receipts are compared with the
    // account's share.
    QCOMPARE(std::llround((shop.f.scalar("select balance from T_bankkey where num='A2'").toDouble() - 500) * 1e6),
             share.accounts.value(QStringLiteral("A2")));
}

void tst_IncrementalBalances::savesOverALongHistoryEqualAFullRecomputation()
{
    Shop s;
    // 200000 rows of 12345.6789 drift in floating point, so any path that re-summed the history
    // that way would part from the reference.
    addHistory(s.f, QStringLiteral("K1"), QStringLiteral("A1"), 12345.6789, 200000);
    addHistory(s.f, QStringLiteral("K2"), QStringLiteral("A2"), 0.1, 1000);
    QVERIFY(recalcEverything());
    QStringList bills[3];
    int written = 0;
    for (int step = 0; step < 60; ++step) {
        // Supplies up to twenty answers of 1 to any prompts raised in this step.
        ScriptedPrompter p(QList<int>(20, 1));
        const int kind = int(s.rng.bounded(3));
        QStringList &list = bills[kind];
        // Edit and delete are only drawn once the list holds a bill of this kind.
        const int what = list.isEmpty() ? 0 : int(s.rng.bounded(3)); // new, edit, delete
        const int at = list.isEmpty() ? -1 : int(s.rng.bounded(quint32(list.size())));
        const QString n = what == 0 ? QString() : list[at];
        if (what == 2) {
            const bool deleted = kind == 0   ? DeleteSalesOutBill(n, QStringLiteral("销售出库单"))
                                 : kind == 1 ? DeleteSalesOrderBill(n, QStringLiteral("销售订单"))
                                             : DeletePurchaseInBill(n, QStringLiteral("采购入库单"));
            QVERIFY2(deleted, qPrintable(QString("step %1: delete of %2").arg(step).arg(n)));
            list.removeAt(at);
        } else {
            // Empty when the checks refused the random bill.
            const QString saved = kind == 0 ? s.salesOut(n) : kind == 1 ? s.salesOrder(n) : s.purchaseIn(n);
            if (saved.isEmpty())
                continue;
            // Edits keep the bill number, so only new saves add to the list.
            if (what == 0)
                list << saved;
        }
        ++written;
        // After each write the stored balances must equal a fresh recomputation, so an error is
        // caught at the step that caused it.
        QCOMPARE(balanceLines(), recomputed());
    }
    // At least 31 of the 60 steps must write, so refused random bills cannot leave the loop nearly
    // empty.
    QVERIFY2(written > 30, qPrintable(QString("only %1 writes went through").arg(written)));
}

void tst_IncrementalBalances::aSaveDoesNotReadTheHistory()
{
    Shop s;
    QVERIFY(recalcEverything());
    // A balance already off (an older file): a save keeps the offset, a
    // full recomputation repairs it.
    s.f.exec(QStringLiteral("update T_kh set YsSum=YsSum+0.25, BalSum=BalSum+0.25 where khnum='K1'"));
    s.f.exec(QStringLiteral("update T_bankkey set balance=balance-0.5 where num='A1'"));
    const QStringList off = balanceLines();
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 2, 30)}, 20, 1, "K1", "A1");
    QVERIFY(!s.save(b).isEmpty());
    QVERIFY(DeleteSalesOutBill(b.billnum, QStringLiteral("销售出库单")));
    // Saving and deleting the bill returns exactly to the offset balances, which shows both moves
    // used only the bill's own rows.
    QCOMPARE(balanceLines(), off);
    QVERIFY(recalcEverything());
    // The recomputation restores K1 to its opening 0.1 from the constructor and A1 to 1000.
    QCOMPARE(s.f.scalar("select YsSum from T_kh where khnum='K1'").toDouble(), 0.1);
    QCOMPARE(s.f.scalar("select balance from T_bankkey where num='A1'").toDouble(), 1000.0);
}

void tst_IncrementalBalances::aFaultInASaveLeavesEverything()
{
    Shop s;
    ScriptedPrompter p(QList<int>(400, 1));
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 2, 30.25)}, 40.5, 2, "K1", "A1");
    QVERIFY(!s.save(b).isEmpty());
    QVERIFY(recalcEverything());
    // The edit moves the bill to another customer and account with new money.
    const auto edit = [&] {
        SalesOutBill e = SalesShop::salesOut({SalesShop::line("G2", 1, 44.4)}, 12.34, 0.5, "K2", "A2");
        e.billnum = b.billnum;
        QString receipt;
        return bool(WriteSalesOutBill(e, QStringLiteral("销售出库单"), "修改", receipt));
    };
    const QString before = s.f.dump();
    // Attempt n fails the nth statement. Each failed attempt must leave the dump unchanged, and
    // the first n beyond the edit's last statement lets it land.
    for (int n = 1;; ++n) {
        QVERIFY2(n < 400, "the edit never lands");
        setFailAtStatement(n);
        const bool ok = edit();
        const int sent = statementCount();
        // Injection is turned off before the dump and the checks run their own queries.
        setFailAtStatement(0);
        if (ok) {
            // Success is only acceptable if the failure point lay beyond every statement the edit
            // sent.
            QVERIFY2(n > sent, qPrintable(QString("statement %1 failed, yet the edit succeeded").arg(n)));
            break;
        }
        QCOMPARE(s.f.dump(), before);
    }
    QCOMPARE(balanceLines(), recomputed());
    // The successful edit must actually have changed the database.
    QVERIFY(s.f.dump() != before);
}

void tst_IncrementalBalances::aBalanceNearTheLimitRefusesTheBillWhole_data()
{
    // A sale of 64 on the stored balances, with that much received or none.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("received");
    QTest::addColumn<double>("balance"); // A1 afterwards; 0: the save is refused
    // 8999999999936 + 64 = 9e12 exactly, so the limit itself is accepted.
    QTest::newRow("the account reaches the limit") << "update T_bankkey set balance=8999999999936 where num='A1'"
                                                   << 64.0 << 9e12;
    QTest::newRow("the account past the limit") << "update T_bankkey set balance=8999999999936.01 where num='A1'"
                                                << 64.0 << 0.0;
    // Once wrapped to -9223372036854.775808 + the receipt.
    QTest::newRow("the account stored past 64 bits") << "update T_bankkey set balance=9.3e12 where num='A1'" << 64.0
                                                     << 0.0;
    // With nothing received the whole 64 is receivable: 8999999999937 + 64 passes 9e12.
    QTest::newRow("the receivable past the limit")
        << "update T_kh set YsSum=8999999999937, BalSum=8999999999937 where khnum='K1'" << 0.0 << 0.0;
    // BalSum 9e12 - 40 plus the sale of 64 ends 24 over the limit.
    QTest::newRow("the customer's balance past the limit")
        << "update T_kh set YsSum=5e12, YusSum=-4e12+40, BalSum=9e12-40 where khnum='K1'" << 0.0 << 0.0;
}

void tst_IncrementalBalances::aBalanceNearTheLimitRefusesTheBillWhole()
{
    QFETCH(QString, stored);
    QFETCH(double, received);
    QFETCH(double, balance);
    Shop s;
    QVERIFY(recalcEverything());
    QVERIFY(s.f.exec(stored));
    const QString before = s.f.dump();
    ScriptedPrompter p(QList<int>(20, 1));
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 2, 32)}, received, 0, "K1", "A1");
    const QString saved = s.save(b);
    // A zero balance in the data means a refusal; the unchanged dump shows no part of the bill was
    // written.
    if (balance == 0) {
        QVERIFY(saved.isEmpty());
        QCOMPARE(s.f.dump(), before);
        return;
    }
    QVERIFY(!saved.isEmpty());
    QCOMPARE(s.f.scalar("select balance from T_bankkey where num='A1'").toDouble(), balance);
}

QTEST_MAIN(tst_IncrementalBalances)
#include "tst_incrementalbalances.moc"
