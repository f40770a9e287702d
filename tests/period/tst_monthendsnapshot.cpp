// The month's snapshots open from the previous month's closing rows: three
// months closed that way store what the sums over the whole history store,
// digit for digit; the opening really is the previous row; and a failure at
// any statement of such a close leaves the file as it was.
#include "faultprompts.h"
#include "monthshop.h"
#include "period/monthend.h"

#include <QtTest>

class tst_MonthEndSnapshot : public QObject
{
    Q_OBJECT
private slots:
    void threeMonthsBothWays();
    void opensFromPreviousMonth_data();
    void opensFromPreviousMonth();
    void faultSweepFromPrevious();
};

namespace {

// The dump without the autonumber counters, which a rolled-back write may move.
QString dumpWithoutCounters(Fixture &f)
{
    QString out;
    for (const QString &section : f.dump().split(QStringLiteral("## ")))
        if (section.section(QLatin1Char('\n'), 0, 0).compare(QStringLiteral("sqlite_sequence"), Qt::CaseInsensitive))
            out += QStringLiteral("## ") + section;
    return out;
}

const QStringList snapshotTables = {"V_MonAllSums", "V_MonWl", "V_MonGoods", "V_MonZj",
                                    "V_MonJyzk", "V_MonYwSums", "V_MonXsSums"};

// Every snapshot row but its autonumber, numbers exact to the last bit.
QString snapshotRows()
{
    QString out;
    for (const QString &table : snapshotTables) {
        SqlQuery q;
        if (!q.open(QStringLiteral("select * from %1 order by YearMon, Autoid").arg(table)))
            return QStringLiteral("<failed>");
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList cells{table};
            for (int c = 1; c < q.fieldCount(); ++c) {
                const QVariant v = q.valueAt(r, c);
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString());
            }
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

// Business in March to June with amounts no binary fraction holds, a goods
// item, a customer and an account that first appear in April, rows kept out
// of the balances and rows of no party.
void addBusiness(MonthShop &s)
{
    ScriptedPrompter p(QList<int>(40, 1));
    s.purchaseIn("2024-03-07", "G2", 3, 3.33);
    s.salesOut("2024-03-21", "G2", 1.1, 7.77, 2.2);
    s.purchaseIn("2024-04-02", "G1", 7, 6.1, QStringLiteral("C2"));
    s.salesOut("2024-04-18", "G1", 2.3, 9.99, 0.7, QStringLiteral("C2"));
    s.purchaseIn("2024-05-03", "G2", 0.3, 0.1);
    s.salesOut("2024-05-30", "G1", 1.7, 11.11, 3.3);
    s.salesOut("2024-06-04", "G2", 0.2, 13.13, 0.1); // after the three months
    s.f.exec("insert into T_Goods(Goodsnum,Goodsname) values('G3','新品')");
    s.f.exec("insert into T_kh(khnum,khname,Qcys,Qcyus) values('K2','客户二',0.3,0.1)");
    s.f.exec("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('A2','银行',0.7,0.7)");
    s.f.exec("insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,InQuantity,Insum,Incbsum,SetAcc) "
             "values('2024-04-11','QTRK00000001',1,'G3','C1',0.1,0.2,0.2,0),"
             "('2024-05-12','QTRK00000002',1,'G3','C1',0.7,1.3,1.3,0)");
    s.f.exec("insert into V_BankAllList(Billdate,Billnum,banknum,billtype,Getsum,Paysum,khnum,gysnum,NoAccount,SetAcc) "
             "values('2024-04-09','QTSK00000001','A2','其他收款',0.1,0,'K2','',0,0),"
             "('2024-04-10','QTSK00000002','A2','其他收款',0.2,0,'K2','',1,0),"
             "('2024-05-09','QTFK00000001','A1','其他付款',0,0.3,'','',0,0),"
             "('2024-05-19','XSSK00000009','A2','收款单',0.6,0,'K2','',0,0),"
             "(null,'QTSK00000003','A1','其他收款',0.9,0,'','',0,0)"); // undated: in the balance only
}

bool closeMonth()
{
    ScriptedPrompter p({1, 1, 1, 1});
    return RunMonthClose() == MonthEndResult::Done;
}

// Hides or shows again the snapshot rows of the months before.
void hideSnapshots(MonthShop &s, bool hide)
{
    for (const QString &table : snapshotTables)
        s.f.exec(hide ? QStringLiteral("update %1 set YearMon='hidden '||YearMon where YearMon not like 'hidden %'")
                             .arg(table)
                      : QStringLiteral("update %1 set YearMon=substr(YearMon,8) where YearMon like 'hidden %'")
                            .arg(table));
}

// The stored balances of every party and account, exact to the last bit.
QString balances()
{
    QString out;
    for (const char *sql : {"select khnum, YsSum, YusSum, BalSum from T_kh order by khnum",
                            "select gysnum, YfSum, YufSum, BalSum from T_gys order by gysnum",
                            "select num, balance from T_bankkey order by num"}) {
        SqlQuery q;
        if (!q.open(QString::fromLatin1(sql)))
            return QStringLiteral("<failed>");
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < q.fieldCount(); ++c) {
                const QVariant v = q.valueAt(r, c);
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString());
            }
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

// March to May closed; fromHistory hides each month's rows from the next
// close, which then sums the whole history. Stored balances made wrong
// before the last close come out right. Gives the snapshots and balances.
QString closeThreeMonths(bool fromHistory)
{
    MonthShop s;
    addBusiness(s);
    for (int month = 0; month < 3; ++month) {
        if (fromHistory)
            hideSnapshots(s, true);
        if (month == 2) {
            // Keys April has no row of sum their whole history in May.
            s.f.exec("delete from V_MonWl where YearMon like '%2024-04' and khnum='K1'");
            s.f.exec("delete from V_MonGoods where YearMon like '%2024-04' and Goodsnum='G1'");
            s.f.exec("delete from V_MonZj where YearMon like '%2024-04' and banknum='A1'");
            s.f.exec("update T_kh set YsSum=YsSum+5, YusSum=YusSum-1");
            s.f.exec("update T_gys set YfSum=YfSum+5");
            s.f.exec("update T_bankkey set balance=balance+5");
        }
        if (!closeMonth())
            return QStringLiteral("<close %1 failed>").arg(month);
    }
    if (fromHistory)
        hideSnapshots(s, false);
    const QString stored = balances();
    if (!recalcEverything() || balances() != stored)
        return QStringLiteral("<the balances differ from a full recomputation>\n") + stored + balances();
    return snapshotRows() + stored;
}

} // namespace

void tst_MonthEndSnapshot::threeMonthsBothWays()
{
    const QString fromPrevious = closeThreeMonths(false);
    const QString fromHistory = closeThreeMonths(true);
    // May: the totals, K1, K2 and S1, G1 to G3, A1 and A2, the three month figures.
    QCOMPARE(fromPrevious.count(QStringLiteral("|2024-05|")), 12);
    QCOMPARE(fromPrevious.count(QStringLiteral("|2024-04|")), 9);
    QCOMPARE(fromPrevious, fromHistory);
}

void tst_MonthEndSnapshot::opensFromPreviousMonth_data()
{
    QTest::addColumn<bool>("previousClosed"); // else the rows are of a month before the start of use
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("closing");
    for (const bool closed : {true, false}) {
        const char *how = closed ? "closed month" : "before the start";
        QTest::addRow("customer, %s", how) << closed << "V_MonWl" << "khnum='K1'" << "FirGet" << "LastGet";
        QTest::addRow("supplier, %s", how) << closed << "V_MonWl" << "gysnum='S1'" << "FirPay" << "lastpay";
        QTest::addRow("goods quantity, %s", how) << closed << "V_MonGoods" << "Goodsnum='G1'" << "FirQuan"
                                                 << "LastQuan";
        QTest::addRow("goods amount, %s", how) << closed << "V_MonGoods" << "Goodsnum='G2'" << "Firsums" << "LastSums";
        QTest::addRow("account, %s", how) << closed << "V_MonZj" << "banknum='A1'" << "FirSums" << "LastSums";
        QTest::addRow("stock total, %s", how) << closed << "V_MonAllSums" << "1" << "FirStoragesum" << "Storagesum";
        QTest::addRow("money total, %s", how) << closed << "V_MonAllSums" << "1" << "FirBanksum" << "Banksum";
    }
}

void tst_MonthEndSnapshot::opensFromPreviousMonth()
{
    QFETCH(bool, previousClosed);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    MonthShop s;
    const QString of = QStringLiteral("select %1 from %2 where YearMon=? and %3");
    QVERIFY(closeMonth());
    const double marchOpening = s.number(of.arg(opening, table, key), {"2024-03"});
    QString previous = QStringLiteral("2024-03");
    if (!previousClosed) {
        // A set whose start moved to March may keep February's rows: they are no opening of it.
        previous = QStringLiteral("2024-02");
        s.f.exec(QStringLiteral("create temp table copied as select * from %1 where YearMon='2024-03'").arg(table));
        s.f.exec("update temp.copied set YearMon='2024-02', Autoid=null");
        s.f.exec(QStringLiteral("insert into %1 select * from temp.copied").arg(table));
        ScriptedPrompter p({1});
        QCOMPARE(RunMonthReopen(), MonthEndResult::Done);
    }
    const double closed = s.number(of.arg(closing, table, key), {previous});
    QVERIFY(s.f.exec(QStringLiteral("update %1 set %2=%2+1000.25 where YearMon=? and %3").arg(table, closing, key),
                     {previous}));
    QVERIFY(closeMonth());
    const QString current = previousClosed ? QStringLiteral("2024-04") : QStringLiteral("2024-03");
    QCOMPARE(s.number(of.arg(opening, table, key), {current}), previousClosed ? closed + 1000.25 : marchOpening);
    if (table == u"V_MonZj") {
        // The account's stored balance opens there too.
        const QString balance = QStringLiteral("select balance from T_bankkey where num='A1'");
        const double stored = s.number(balance);
        QVERIFY(recalcEverything());
        QCOMPARE(stored - s.number(balance), previousClosed ? 1000.25 : 0.0);
    }
}

void tst_MonthEndSnapshot::faultSweepFromPrevious()
{
    MonthShop s;
    addBusiness(s);
    QVERIFY(closeMonth());
    const QString before = dumpWithoutCounters(s.f);
    int n = 1;
    for (;; ++n) {
        ScriptedPrompter p({1, 1, 1, 1});
        setFailAtStatement(n);
        const MonthEndResult r = RunMonthClose();
        setFailAtStatement(0);
        const QString at = QStringLiteral("statement %1: %2").arg(n).arg(p.texts().join(QLatin1Char('|')));
        QVERIFY2(!showsStatement(p), qPrintable(at));
        QVERIFY2(failureMessages(p) == 1, qPrintable(at));
        if (r == MonthEndResult::Done)
            break; // only the settings row read after the commit fails this late
        QCOMPARE(r, MonthEndResult::Failed);
        QVERIFY2(dumpWithoutCounters(s.f) == before, qPrintable(at));
        QVERIFY(n < 1000);
    }
    QVERIFY(n > 20);
    QCOMPARE(s.number("select count(*) from V_MonWl where YearMon='2024-04'"), 3.0);
}

QTEST_MAIN(tst_MonthEndSnapshot)
#include "tst_monthendsnapshot.moc"
