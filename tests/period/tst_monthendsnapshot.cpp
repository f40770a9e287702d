// The month's snapshots and the stored balances open from the previous
// month's closing rows: three months closed that way store what the sums
// over the whole history store, digit for digit; the opening really is the
// previous row; and a failure at any statement of such a close leaves the
// file as it was.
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
    void partySidesOpenFromPreviousMonth_data();
    void partySidesOpenFromPreviousMonth();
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
    // Rows that count on a party's sides by their own rules: advances and
    // prepayments, discounts, write-offs on both sides, a kind of no side,
    // rows kept out, a row after the three months and an undated one.
    const bool ok = s.f.exec("insert into V_BankAllList(Billdate,Billnum,banknum,billtype,PayGettype,Getsum,Paysum,yhsum,khnum,gysnum,"
             "NoAccount,SetAcc) values"
             "('2024-03-12','XSSK00000011','A1','收款单','预收款',4.4,0,0,'K1','',0,0),"
             "('2024-04-13','XSSK00000012','A1','收款单','销售收款',2.2,0,0.35,'K1','',0,0),"
             "('2024-04-14','HXD000000001','','核销单','',0,1.15,0,'K1','',0,0),"
             "('2024-05-15','XSSK00000013','A2','收款单',null,0.45,0,0,'K2','',0,0),"
             "('2024-05-16','XSSK00000014','A2','收款单','预收款',0.55,0,0.05,'k2','',0,0),"
             "('2024-03-17','JHFK00000011','A1','付款单','预付款',0,6.6,0,'','S1',0,0),"
             "('2024-04-18','JHFK00000012','A1','付款单','采购付款',0,3.3,0.45,'','S1',0,0),"
             "('2024-05-19','HXD000000002','','核销单','',2.25,0,0,'','S1',0,0),"
             "('2024-05-20','JHFK00000013','A1','付款单','预付款',0,7.7,0,'','S1',1,0),"
             "('2024-05-22','HXD000000003','','核销单','',0.3,0.25,0,'K2','',0,0),"
             "('2024-06-21','XSSK00000015','A1','收款单','预收款',0.65,0,0,'K2','',0,0),"
             "(null,'JHFK00000014','A1','付款单','预付款',0,0.85,0,'','S1',0,0)");
    if (!ok) qFatal("rows not inserted");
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

// The rows of a statement, numbers exact to the last bit.
QString rowsOf(const QString &sql, const QVariantList &params = {})
{
    SqlQuery q;
    if (!q.open(sql, params))
        return QStringLiteral("<failed>");
    QString out;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c) {
            const QVariant v = q.valueAt(r, c);
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString());
        }
        out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
    return out;
}

// The stored balances of every party and account.
QString balances()
{
    return rowsOf(QStringLiteral("select khnum, YsSum, YusSum, BalSum from T_kh order by khnum"))
           + rowsOf(QStringLiteral("select gysnum, YfSum, YufSum, BalSum from T_gys order by gysnum"))
           + rowsOf(QStringLiteral("select num, balance from T_bankkey order by num"));
}

// Each closed month's kept party sides are the full recomputation over the
// rows up to the month's end: checked from the last month back, the later
// and undated rows deleted before each. Empty when they agree.
QString closingSidesDiffer()
{
    for (const auto &[ym, next] : {std::pair{"2024-05", "2024-06-01"}, std::pair{"2024-04", "2024-05-01"},
                                   std::pair{"2024-03", "2024-04-01"}}) {
        if (!ExecuteSQL(QStringLiteral("delete from V_BankAllList where Billdate>=? or Billdate is null"), {next})
            || !recalcEverything())
            return QStringLiteral("<failed>");
        const QString of = QStringLiteral("select v.khnum||v.gysnum, %1, %2 from V_MonWl v left join T_kh k on "
                                          "v.gysnum='' and k.khnum=v.khnum left join T_gys g on v.khnum='' and "
                                          "g.gysnum=v.gysnum where v.YearMon=? and v.LastOweSum is not null order by 1");
        const QString kept = rowsOf(of.arg(QStringLiteral("v.LastOweSum"), QStringLiteral("v.LastPreSum")), {ym});
        const QString full = rowsOf(of.arg(QStringLiteral("coalesce(k.YsSum,g.YfSum)"),
                                           QStringLiteral("coalesce(k.YusSum,g.YufSum)")),
                                    {ym});
        if (kept != full || kept.isEmpty())
            return QStringLiteral("<%1 kept>\n%2<full>\n%3").arg(QLatin1String(ym), kept, full);
    }
    return {};
}

// March to May closed; fromHistory hides each month's rows from the next
// close, which then sums the whole history. After each close the stored
// balances are those of a full recomputation, also where they were made
// wrong before the last close; and the kept party sides are right. Gives
// the snapshots and balances.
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
            // A month closed before the sides were kept: S1 from its whole history.
            s.f.exec("update V_MonWl set LastOweSum=null, LastPreSum=null where YearMon like '%2024-04' "
                     "and gysnum='S1'");
            s.f.exec("update T_kh set YsSum=YsSum+5, YusSum=YusSum-1");
            s.f.exec("update T_gys set YfSum=YfSum+5, YufSum=YufSum+2");
            s.f.exec("update T_bankkey set balance=balance+5");
        }
        if (!closeMonth())
            return QStringLiteral("<close %1 failed>").arg(month);
        const QString stored = balances();
        if (!recalcEverything() || balances() != stored)
            return QStringLiteral("<close %1: the balances differ from a full recomputation>\n").arg(month) + stored
                   + balances();
    }
    if (fromHistory)
        hideSnapshots(s, false);
    const int missing = int(s.number("select count(*) from V_MonWl where LastOweSum is null or LastPreSum is null"));
    const QString result = snapshotRows() + balances() + QStringLiteral("sides missing: %1\n").arg(missing);
    return result + closingSidesDiffer();
}

} // namespace

void tst_MonthEndSnapshot::threeMonthsBothWays()
{
    const QString fromPrevious = closeThreeMonths(false);
    const QString fromHistory = closeThreeMonths(true);
    // May: the totals, K1, K2 and S1, G1 to G3, A1 and A2, the three month figures.
    QCOMPARE(fromPrevious.count(QStringLiteral("|2024-05|")), 12);
    QCOMPARE(fromPrevious.count(QStringLiteral("|2024-04|")), 9);
    // S1's April row made so; nothing after it: the kept sides are right.
    QVERIFY2(fromPrevious.endsWith(QStringLiteral("sides missing: 1\n")), qPrintable(fromPrevious.right(800)));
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

void tst_MonthEndSnapshot::partySidesOpenFromPreviousMonth_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("closing"); // the side kept in the snapshot row, or "" for none kept
    QTest::addColumn<QString>("stored");  // the balance it opens
    QTest::addColumn<double>("shift");    // of the stored side and BalSum
    QTest::newRow("receivable") << "khnum='K1'" << "LastOweSum" << "select YsSum from T_kh where khnum='K1'" << 1.0;
    QTest::newRow("advance") << "khnum='K1'" << "LastPreSum" << "select YusSum from T_kh where khnum='K1'" << -1.0;
    QTest::newRow("payable") << "gysnum='S1'" << "LastOweSum" << "select YfSum from T_gys where gysnum='S1'" << 1.0;
    QTest::newRow("prepayment") << "gysnum='S1'" << "LastPreSum" << "select YufSum from T_gys where gysnum='S1'"
                                << -1.0;
    QTest::newRow("month closed before the sides were kept")
        << "khnum='K1'" << "" << "select YsSum from T_kh where khnum='K1'" << 0.0;
}

void tst_MonthEndSnapshot::partySidesOpenFromPreviousMonth()
{
    QFETCH(QString, key);
    QFETCH(QString, closing);
    QFETCH(QString, stored);
    QFETCH(double, shift);
    MonthShop s;
    QVERIFY(closeMonth());
    // Figures no row gives: only an opening from them moves the balance.
    QVERIFY(s.f.exec(closing.isEmpty()
                         ? QStringLiteral("update V_MonWl set LastOweSum=null, LastPreSum=null where %1").arg(key)
                         : QStringLiteral("update V_MonWl set %1=%1+1000.25 where YearMon='2024-03' and %2")
                               .arg(closing, key)));
    QVERIFY(closeMonth());
    const QString balSum =
        QString(stored).replace(QRegularExpression(QStringLiteral("^select \\w+")), QStringLiteral("select BalSum"));
    const double side = s.number(stored), balance = s.number(balSum);
    QCOMPARE(s.number(QStringLiteral("select count(*) from V_MonWl where YearMon='2024-04' and (LastOweSum is null "
                                     "or LastPreSum is null)")),
             0.0);
    const QString april = QStringLiteral("select %1 from V_MonWl where YearMon='2024-04' and %2")
                              .arg(closing.isEmpty() ? QStringLiteral("LastOweSum") : closing, key);
    const double aprilClosing = s.number(april);
    QVERIFY(recalcEverything());
    QCOMPARE(side - s.number(stored), qAbs(shift) * 1000.25);
    QCOMPARE(balance - s.number(balSum), shift * 1000.25);
    // The month's closing side carries the shift on (no row is dated after April).
    QCOMPARE(aprilClosing - s.number(stored), qAbs(shift) * 1000.25);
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
