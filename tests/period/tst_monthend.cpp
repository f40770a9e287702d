// Month-end close and reopen on a started shop: the months, the refusals,
// the carry, the snapshots and marks worked out by hand, and every
// statement of both failing in turn.
#include "faultprompts.h"
#include "monthshop.h"
#include "period/monthcost.h"
#include "period/monthend.h"
#include "tradebills/recostdb.h"

#include <QtTest>

class tst_MonthEnd : public QObject
{
    Q_OBJECT
private slots:
    void periodValues_data();
    void periodValues();
    void nowDateMovesAndRefusals_data();
    void nowDateMovesAndRefusals();
    void closeReopenCloseAgain();
    void closeRefusals_data();
    void closeRefusals();
    void quietMonth_data();
    void quietMonth();
    void faultSweep_data();
    void faultSweep();
    void largeFigures_data();
    void largeFigures();
    void storedFigureOutOfRange_data();
    void storedFigureOutOfRange();
};

namespace {

// The dump without the named tables (and the autonumber counters, which a
// rolled-back or repeated write may move).
QString dumpWithout(Fixture &f, QStringList skip = {})
{
    skip << QStringLiteral("sqlite_sequence");
    QString out;
    for (const QString &section : f.dump().split(QStringLiteral("## "))) {
        const QString table = section.section(QLatin1Char('\n'), 0, 0);
        if (!skip.contains(table, Qt::CaseInsensitive))
            out += QStringLiteral("## ") + section;
    }
    return out;
}

} // namespace

void tst_MonthEnd::periodValues_data()
{
    QTest::addColumn<QDate>("now");
    QTest::addColumn<QString>("F");
    QTest::addColumn<QString>("N");
    QTest::addColumn<QString>("P");
    QTest::addColumn<QString>("ym");
    QTest::newRow("ordinary month") << QDate(2024, 3, 1) << "2024-03-01" << "2024-04-01" << "2024-02-01" << "2024-03";
    QTest::newRow("December to January") << QDate(2024, 12, 1) << "2024-12-01" << "2025-01-01" << "2024-11-01"
                                         << "2024-12";
    QTest::newRow("January back to December") << QDate(2025, 1, 1) << "2025-01-01" << "2025-02-01" << "2024-12-01"
                                               << "2025-01";
    QTest::newRow("not on the 1st, end of a long month") << QDate(2024, 1, 31) << "2024-01-01" << "2024-02-01"
                                                         << "2023-12-01" << "2024-01";
    QTest::newRow("not on the 1st, leap February") << QDate(2024, 2, 29) << "2024-02-01" << "2024-03-01"
                                                   << "2024-01-01" << "2024-02";
}

void tst_MonthEnd::periodValues()
{
    QFETCH(QDate, now);
    QFETCH(QString, F);
    QFETCH(QString, N);
    QFETCH(QString, P);
    QFETCH(QString, ym);
    const auto p = monthPeriodOf(now);
    QVERIFY(p);
    QCOMPARE(QStringList({p->first.toString(Qt::ISODate), p->next.toString(Qt::ISODate),
                          p->previous.toString(Qt::ISODate), p->yearMonth()}),
             QStringList({F, N, P, ym}));
    QVERIFY(!monthPeriodOf(QDate()));
}

void tst_MonthEnd::nowDateMovesAndRefusals_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("expectedNow");
    QTest::addColumn<QString>("message"); // the last prompt
    const QString atStart = QStringLiteral("当前月度期间已是启用月度，无法反结账！");
    QTest::newRow("close December") << "2024-03-01" << "2024-12-01" << true << "2025-01-01"
                                    << "结账完成！ 当前业务月度期间：2025-01";
    QTest::newRow("reopen January") << "2024-03-01" << "2025-01-01" << false << "2024-12-01"
                                    << "反结账完成！ 当前业务月度期间：2024-12";
    QTest::newRow("reopen at the start month") << "2024-03-01" << "2024-03-01" << false << "2024-03-01" << atStart;
    QTest::newRow("reopen, started mid-month") << "2024-03-15" << "2024-03-01" << false << "2024-03-01" << atStart;
    QTest::newRow("reopen before the start") << "2024-05-01" << "2024-04-01" << false << "2024-04-01" << atStart;
    QTest::newRow("reopen without a start") << "" << "2024-04-01" << false << "2024-04-01" << atStart;
    QTest::newRow("close without a month") << "2024-03-01" << "" << true << ""
                                           << "账套未启用，无法进行月度结账！";
}

void tst_MonthEnd::nowDateMovesAndRefusals()
{
    QFETCH(QString, start);
    QFETCH(QString, now);
    QFETCH(bool, close);
    QFETCH(QString, expectedNow);
    QFETCH(QString, message);
    MonthShop s(false);
    s.f.exec("update SysSetup set StartDate=?, NowDate=? where Autoid=1",
             {start.isEmpty() ? QVariant() : start, now.isEmpty() ? QVariant() : now});
    OpenSettingsRow();
    ScriptedPrompter p({1, 1, 1});
    const MonthEndResult r = close ? RunMonthClose() : RunMonthReopen();
    QCOMPARE(r == MonthEndResult::Done, expectedNow != now);
    QCOMPARE(s.text("select NowDate from SysSetup where Autoid=1"), expectedNow);
    QCOMPARE(SettingDate("NowDate").toString(Qt::ISODate), expectedNow); // the cached row follows
    QCOMPARE(p.last().text, message);
}

void tst_MonthEnd::closeReopenCloseAgain()
{
    MonthShop s;
    QVERIFY(!s.sale.isEmpty() && !s.april.isEmpty());
    // A table the schema gives both columns is closed month by month; one
    // with only a date is not.
    s.f.exec("create table B_TestDated (Autoid integer primary key, Billdate text, SetAcc integer not null default 0)");
    s.f.exec("create table B_TestPlain (Autoid integer primary key, Billdate text, Flag integer default 0)");
    for (const char *t : {"B_TestDated", "B_TestPlain"})
        s.f.exec(QStringLiteral("insert into %1 (Billdate) values ('2024-02-29'),('2024-03-01'),('2024-03-31'),"
                                "('2024-04-01')")
                     .arg(QLatin1String(t)));
    // The costs as the close finds them, so that the reopen can give back
    // the file as it was.
    {
        ScriptedPrompter quiet;
        QCOMPARE(RecostAllGoods("edit"), RecostOutcome::Done);
    }
    const QString before = dumpWithout(s.f, {"Syslogs", "TempMonHsbill", "Oth_GoodsEdit", "T_GoodsMoncb"});

    ScriptedPrompter p({1, 1});
    QCOMPARE(RunMonthClose(), MonthEndResult::Done);
    QCOMPARE(p.calls().first().text, QStringLiteral("确认要对2024-03月的数据进行结账处理吗？月结后无法再录入该月数据！"));
    QCOMPARE(p.last().text, QStringLiteral("结账完成！ 当前业务月度期间：2024-04"));
    QCOMPARE(s.text("select NowDate from SysSetup"), QStringLiteral("2024-04-01"));
    QCOMPARE(s.row("select Modname, cztype, Somelist from Syslogs order by Autoid desc limit 1"),
             QStringLiteral("月度结账||2024-04-01月度结账"));

    // The marks: every March row of every table found, no other row.
    const auto tables = ClosedMonthTables();
    QVERIFY(tables);
    for (const char *t : {"V_GoodsAllList", "V_BankAllList", "B_Goodsout", "B_Goodsin", "B_Goutback", "B_TestDated"})
        QVERIFY2(tables->contains(QLatin1String(t), Qt::CaseInsensitive), t);
    QVERIFY(!tables->contains("B_TestPlain", Qt::CaseInsensitive));
    for (const QString &t : *tables) {
        const QString marks = QStringLiteral("select count(*) from %1 where SetAcc<>(Billdate>='2024-03-01' and "
                                             "Billdate<'2024-04-01')")
                                  .arg(t);
        QVERIFY2(s.number(marks) == 0, qPrintable(t));
    }
    QCOMPARE(s.number("select count(*) from B_Goodsout where SetAcc=1"), 1.0);
    QCOMPARE(s.number("select count(*) from B_TestDated where SetAcc=1"), 2.0);

    // The carry into April: G1/C1 10 + 10 in - 5 out + 1 back at 5.5 each way.
    const QString carry = QStringLiteral("select group_concat(Goodsnum||'/'||Cknum||' '||Lastquan||' '||Lastsums||' '||"
                                         "Lastprice, ', ') from (select * from V_MonOverGoods where Mons=? "
                                         "order by Goodsnum, Cknum)");
    QCOMPARE(s.text(carry, {"2024-04-01"}), QStringLiteral("G1/C1 16.0 88.0 5.5, G1/C2 4.0 20.0 5.0, G2/C1 6.0 48.0 8.0"));

    // The snapshots of March.
    QCOMPARE(s.row("select FirStoragesum, Storagesum, FirBanksum, Banksum, FirNotGetsum, NotGetsum, FirNotPaysum, "
                   "NotPaysum, OverDate from V_MonAllSums where YearMon='2024-03'"),
             QStringLiteral("118|156|1000|1020|70|86|50|110|2024-03-20"));
    QCOMPARE(s.row("select khnum, gysnum, FirGet, NowGet, YesGet, LastGet from V_MonWl where YearMon='2024-03' "
                   "and khnum='K1'"),
             QStringLiteral("K1||70|45|29|86"));
    QCOMPARE(s.row("select FirPay, Nowpay, Yespay, lastpay from V_MonWl where YearMon='2024-03' and gysnum='S1'"),
             QStringLiteral("50|60|0|110"));
    QCOMPARE(s.row("select FirQuan, Firsums, InQuan, InSums, OutQuan, OutSums, LastQuan, LastSums from V_MonGoods "
                   "where YearMon='2024-03' and Goodsnum='G1'"),
             QStringLiteral("14|70|10|60|4|22|20|108"));
    QCOMPARE(s.row("select FirQuan, Firsums, InQuan, OutQuan, LastQuan, LastSums from V_MonGoods "
                   "where YearMon='2024-03' and Goodsnum='G2'"),
             QStringLiteral("6|48|0|0|6|48"));
    QCOMPARE(s.row("select Getsums, Xssr, Xscb, Ckin, Ckout, Othpay, FareOut, Cwout, PaySums, Lr from V_MonJyzk "
                   "where YearMon='2024-03'"),
             QStringLiteral("36|36|22|0|0|0|0|0|22|14"));
    QCOMPARE(s.row("select Insums, Inbacksums, Outsums, OutCbsums, Outbacksums, Outbackcb, lrsums, Getsums, Paysums "
                   "from V_MonYwSums where YearMon='2024-03'"),
             QStringLiteral("60|0|45|27.5|0|0|14|20|0"));
    QCOMPARE(s.row("select Xsquan, Xssums, Xscbsums, thQuan, thsums, thCbsums, sjsums, sjcbsums, lrsums "
                   "from V_MonXsSums where YearMon='2024-03'"),
             QStringLiteral("4|36|22|0|0|0|36|22|14"));
    QCOMPARE(s.row("select banknum, FirSums, NowGet, NowPay, LastSums from V_MonZj where YearMon='2024-03'"),
             QStringLiteral("A1|1000|20|0|1020"));

    // The reopen gives back the file as it was.
    p.clear();
    p.answer(1);
    QCOMPARE(RunMonthReopen(), MonthEndResult::Done);
    QCOMPARE(p.calls().first().text,
             QStringLiteral("确认要反结账到 2024-03 期间吗？反结账后可继续添加修改该月数据！"));
    QCOMPARE(p.last().text, QStringLiteral("反结账完成！ 当前业务月度期间：2024-03"));
    QCOMPARE(s.row("select Modname, cztype, Somelist from Syslogs order by Autoid desc limit 1"),
             QStringLiteral("月度结账||2024-03-01月度反结账"));
    QCOMPARE(dumpWithout(s.f, {"Syslogs", "TempMonHsbill", "Oth_GoodsEdit", "T_GoodsMoncb"}), before);

    // Closed again: one snapshot row per key, the same figures.
    p.answer(1);
    p.answer(1);
    QCOMPARE(RunMonthClose(), MonthEndResult::Done);
    for (const char *t : {"V_MonAllSums", "V_MonJyzk", "V_MonYwSums", "V_MonXsSums"})
        QCOMPARE(s.number(QStringLiteral("select count(*) from %1 where YearMon='2024-03'").arg(QLatin1String(t))), 1.0);
    QCOMPARE(s.number("select count(*) from V_MonWl where YearMon='2024-03'"), 2.0);
    QCOMPARE(s.number("select count(*) from V_MonGoods where YearMon='2024-03'"), 2.0);
    QCOMPARE(s.number("select count(*) from V_MonZj where YearMon='2024-03'"), 1.0);
    QCOMPARE(s.number("select count(*) from V_MonOverGoods where Mons='2024-04-01'"), 3.0);
    QCOMPARE(s.row("select NotGetsum, Storagesum from V_MonAllSums where YearMon='2024-03'"), QStringLiteral("86|156"));

    // April carries on from the March carry: G2/C1 sold 2 at 8.
    p.answer(1);
    p.answer(1);
    QCOMPARE(RunMonthClose(), MonthEndResult::Done);
    QCOMPARE(s.text(carry, {"2024-05-01"}), QStringLiteral("G1/C1 16.0 88.0 5.5, G1/C2 4.0 20.0 5.0, G2/C1 4.0 32.0 8.0"));
    QCOMPARE(s.row("select FirQuan, Firsums, OutQuan, OutSums, LastQuan, LastSums from V_MonGoods "
                   "where YearMon='2024-04' and Goodsnum='G2'"),
             QStringLiteral("6|48|2|16|4|32"));
}

void tst_MonthEnd::closeRefusals_data()
{
    QTest::addColumn<bool>("negativeAllowed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("negative stock refused") << false << 1 << int(MonthEndResult::Refused)
                                            << "当前库存存在负库存数据，系统禁止负库存结账！\r\r请检查即时库存表。";
    QTest::newRow("negative stock allowed") << true << 1 << int(MonthEndResult::Done)
                                            << "结账完成！ 当前业务月度期间：2024-04";
    QTest::newRow("question cancelled")
        << false << 0 << int(MonthEndResult::Cancelled)
        << "确认要对2024-03月的数据进行结账处理吗？月结后无法再录入该月数据！";
}

void tst_MonthEnd::closeRefusals()
{
    QFETCH(bool, negativeAllowed);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(QString, message);
    MonthShop s;
    // A pair below zero that no re-costing touches.
    s.f.exec("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) values('G2','C2',-1,8,-8)");
    s.f.exec("update SysSetup set IsFstockover=? where Autoid=1", {negativeAllowed ? 1 : 0});
    OpenSettingsRow();
    const QString before = s.f.dump();
    ScriptedPrompter p({answer, 1});
    QCOMPARE(int(RunMonthClose()), result);
    QCOMPARE(p.last().text, message);
    if (result != int(MonthEndResult::Done)) {
        QCOMPARE(s.f.dump(), before);
        QCOMPARE(SettingDate("NowDate"), QDate(2024, 3, 1));
    } else {
        QCOMPARE(s.row("select Lastquan, Lastsums from V_MonOverGoods where Mons='2024-04-01' and Goodsnum='G2' "
                       "and Cknum='C2'"),
                 QStringLiteral("0|0"));
    }
}

void tst_MonthEnd::quietMonth_data()
{
    QTest::addColumn<bool>("stockRows");
    QTest::newRow("a month without business") << true;
    QTest::newRow("a set without stock rows") << false;
}

void tst_MonthEnd::quietMonth()
{
    QFETCH(bool, stockRows);
    MonthShop s(false);
    if (!stockRows)
        s.f.exec("delete from Stockpile");
    ScriptedPrompter p({1, 1});
    QCOMPARE(RunMonthClose(), MonthEndResult::Done);
    QCOMPARE(s.number("select count(*) from V_MonOverGoods where Mons='2024-04-01'"), stockRows ? 3.0 : 0.0);
    QCOMPARE(s.row("select Getsums+Xssr+Xscb+Ckin+Ckout+Othpay+FareOut+Cwout+PaySums+Lr from V_MonJyzk "
                   "where YearMon='2024-03'"),
             QStringLiteral("0"));
    QCOMPARE(s.row("select Insums+Inbacksums+Outsums+OutCbsums+Outbacksums+Outbackcb+lrsums+othinsums+othoutsums+"
                   "Getsums+Paysums+OthGetsums+OthPaysums+Pdin+Pdout+Dbsums+Tjsums+Faresums+tzgetsums+tzpaysums+"
                   "tzzjsums from V_MonYwSums where YearMon='2024-03'"),
             QStringLiteral("0"));
    QCOMPARE(s.row("select Xsquan+Xssums+Xscbsums+thQuan+thsums+thCbsums+sjsums+sjcbsums+lrsums from V_MonXsSums "
                   "where YearMon='2024-03'"),
             QStringLiteral("0"));
    QCOMPARE(s.row("select FirGet, LastGet from V_MonWl where YearMon='2024-03' and khnum='K1'"),
             QStringLiteral("70|70"));
    QCOMPARE(s.row("select FirPay, lastpay from V_MonWl where YearMon='2024-03' and gysnum='S1'"),
             QStringLiteral("50|50"));
    QCOMPARE(s.row("select FirQuan, Firsums, LastQuan, LastSums from V_MonGoods where YearMon='2024-03' and "
                   "Goodsnum='G1'"),
             QStringLiteral("14|70|14|70"));
    QCOMPARE(s.row("select FirSums, LastSums from V_MonZj where YearMon='2024-03'"), QStringLiteral("1000|1000"));
    QCOMPARE(s.row("select FirStoragesum, Storagesum, FirNotGetsum, NotGetsum from V_MonAllSums"),
             QStringLiteral("118|118|70|70"));
}

void tst_MonthEnd::faultSweep_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("close") << true;
    QTest::newRow("reopen") << false;
}

void tst_MonthEnd::faultSweep()
{
    QFETCH(bool, close);
    MonthShop s;
    if (!close) {
        ScriptedPrompter p({1, 1});
        QCOMPARE(RunMonthClose(), MonthEndResult::Done);
    }
    const QString before = dumpWithout(s.f);
    const QDate nowBefore = SettingDate("NowDate");
    const QString done = close ? QStringLiteral("结账完成！ 当前业务月度期间：2024-04")
                               : QStringLiteral("反结账完成！ 当前业务月度期间：2024-03");
    int n = 1;
    for (;; ++n) {
        ScriptedPrompter p({1, 1});
        setFailAtStatement(n);
        const MonthEndResult r = close ? RunMonthClose() : RunMonthReopen();
        const bool triggered = statementCount() >= n;
        setFailAtStatement(0);
        const QString at = QStringLiteral("statement %1: %2").arg(n).arg(p.texts().join(QLatin1Char('|')));
        QVERIFY2(!showsStatement(p), qPrintable(at));
        QVERIFY2(triggered, qPrintable(at)); // the last statement is the settings row read after the commit
        QVERIFY2(failureMessages(p) == 1, qPrintable(at));
        if (r == MonthEndResult::Done) {
            // Only that read fails this late: the month stands, then the failure is shown.
            QCOMPARE(p.texts().mid(p.texts().size() - 2), QStringList({done, dbFailure}));
            break;
        }
        QCOMPARE(r, MonthEndResult::Failed);
        QVERIFY2(dumpWithout(s.f) == before, qPrintable(at));
        QCOMPARE(SettingDate("NowDate"), nowBefore);
        QVERIFY(n < 1000);
    }
    QVERIFY(n > 20); // the sweep went through the whole run
    QCOMPARE(SettingDate("NowDate"), close ? QDate(2024, 4, 1) : QDate(2024, 3, 1));
}

void tst_MonthEnd::largeFigures_data()
{
    QTest::addColumn<QStringList>("setup");
    // A1's closing, K1's closing receivable, the closing money of all
    // accounts; empty: the close fails whole.
    QTest::addColumn<QString>("closing");
    QTest::addColumn<double>("balance"); // A1's balance after the close
    const QString receipt = "insert into V_BankAllList(Billnum,Billdate,billtype,PayGettype,Getsum,khnum,banknum,"
                            "NoAccount) values('XSSK2024030%1','2024-03-0%1','收款单','销售收款',%2,'K1','%3',0)";
    const QString sale = "insert into V_BankAllList(Billnum,Billdate,billtype,PayGettype,Paysum,khnum,NoAccount) "
                         "values('XSCK20240302','2024-03-02','销售出库单','商品销售',%1,'K1',0)";
    // Figures just under the typed limit, whose units a double holds exactly.
    QTest::newRow("the largest figures close")
        << QStringList{"update T_kh set Qcys=999999999936, Balances=999999999906 where khnum='K1'",
                       "update T_bankkey set orgbalance=999999999936 where num='A1'", sale.arg("999999999936"),
                       receipt.arg(3).arg("999999999936").arg("A1")}
        << "1999999999872.000000|999999999906.000000|1999999999872.000000" << 1999999999872.0;
    // Refused with the words: the rows make a balance the books cannot hold.
    QTest::newRow("a balance past the range")
        << QStringList{"update T_bankkey set orgbalance=8999999999936 where num='A1'",
                       receipt.arg(3).arg("999999999936").arg("A1")}
        << "" << 0.0;
    // Each account in range: their total is stored at its size.
    QTest::newRow("accounts whose total is past the range")
        << QStringList{"insert into T_bankkey(num,Bankkey,orgbalance) values('A2','银行',5e12)",
                       "update T_bankkey set orgbalance=5e12 where num='A1'"}
        << "5000000000000.000000|70.000000|10000000000000.000000" << 5e12;
}

void tst_MonthEnd::largeFigures()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, closing);
    QFETCH(double, balance);
    MonthShop s(false);
    for (const QString &sql : setup)
        QVERIFY2(s.f.exec(sql), qPrintable(sql));
    const QString before = dumpWithout(s.f);
    ScriptedPrompter p({1, 1});
    const MonthEndResult r = RunMonthClose();
    if (closing.isEmpty()) {
        QCOMPARE(r, MonthEndResult::Refused);
        QCOMPARE(p.last().text, QStringLiteral("结算账户 “A1 现金” 的余额超出范围！"));
        QCOMPARE(dumpWithout(s.f), before);
        QCOMPARE(SettingDate("NowDate"), QDate(2024, 3, 1));
        return;
    }
    QCOMPARE(r, MonthEndResult::Done);
    QCOMPARE(s.row("select printf('%.6f',v.LastSums), printf('%.6f',w.LastGet), printf('%.6f',a.Banksum) "
                   "from V_MonZj v, V_MonWl w, V_MonAllSums a "
                   "where v.YearMon='2024-03' and v.banknum='A1' and w.YearMon='2024-03' and w.khnum='K1'"),
             closing);
    QCOMPARE(s.number("select balance from T_bankkey where num='A1'"), balance);
}

void tst_MonthEnd::storedFigureOutOfRange_data()
{
    // A figure an earlier build or another tool left in the books; empty
    // words: it is in range and the month closes.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("words");
    QTest::newRow("an opening receivable")
        << "update T_kh set Qcys=99999999999999 where khnum='K1'" << "客户 “K1 客户一” 的期初应收超出范围！";
    QTest::newRow("an opening prepayment")
        << "update T_gys set Qcyuf=-9000000000000.01 where gysnum='S1'" << "供应商 “S1 供应商一” 的期初预付超出范围！";
    QTest::newRow("an account's opening")
        << "update T_bankkey set orgbalance=99999999999999 where num='A1'" << "结算账户 “A1 现金” 的期初余额超出范围！";
    QTest::newRow("a stored receivable that is no number")
        << "update T_kh set YsSum='abc' where khnum='K1'" << "客户 “K1 客户一” 的应收余额超出范围！";
    QTest::newRow("an account's stored balance")
        << "update T_bankkey set balance=9e15 where num='A1'" << "结算账户 “A1 现金” 的余额超出范围！";
    QTest::newRow("an opening stock amount")
        << "update FirstStockpile set FirSum=1234567890123*999999 where Goodsnum='G1' and cknum='C2'"
        << "商品 “G1 可乐” 在 “C2 二号库” 的期初金额超出范围！";
    QTest::newRow("a stock value")
        << "update Stockpile set Unitsum=1.23e18 where Goodsnum='G2'" << "商品 “G2 雪碧” 在 “C1 一号库” 的库存金额超出范围！";
    QTest::newRow("an infinite stock quantity")
        << "update Stockpile set Quantity=-1e999 where Goodsnum='G1' and Cknum='C2'"
        << "商品 “G1 可乐” 在 “C2 二号库” 的库存数量超出范围！";
    QTest::newRow("an infinite stock price")
        << "update Stockpile set Price=1e999 where Goodsnum='G2'" << "商品 “G2 雪碧” 在 “C1 一号库” 的单价超出范围！";
    QTest::newRow("the stock carried into the month")
        << "update V_MonOverGoods set Lastsums=1.23e18 where Goodsnum='G2'"
        << "商品 “G2 雪碧” 在 “C1 一号库” 的上月结转金额超出范围！";
    // Ledger rows past the range: named by the balance or the carry they make.
    QTest::newRow("a money ledger row")
        << "insert into V_BankAllList(Billnum,Billdate,billtype,PayGettype,Paysum,khnum,NoAccount) "
           "values('XSCK20240302','2024-03-02','销售出库单','商品销售',1e20,'K1',0)"
        << "客户 “K1 客户一” 的应收余额超出范围！";
    QTest::newRow("a goods ledger row")
        << "insert into V_GoodsAllList(Billnum,Billdate,Rownum,Goodsnum,Cknum,InQuantity,Incbsum,SetAcc) "
           "values('QTRK202403020001','2024-03-02',1,'G2','C1',1,1.23e18,0)"
        << "商品 “G2 雪碧” 在 “C1 一号库” 的本月结转金额超出范围！";
    QTest::newRow("a goods item and warehouse no longer listed")
        << "insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) values('G9','C9',1,1e13,1e13)"
        << "商品 “G9” 在 “C9” 的库存金额超出范围！";
    // At the edge of the range: the balance is recomputed, the price large.
    QTest::newRow("a stored balance at the edge")
        << "update T_kh set YsSum=9000000000000, BalSum=-9000000000000 where khnum='K1'" << "";
    QTest::newRow("a large finite price") << "update Stockpile set Price=1e200 where Goodsnum='G2'" << "";
}

void tst_MonthEnd::storedFigureOutOfRange()
{
    QFETCH(QString, setup);
    QFETCH(QString, words);
    MonthShop s;
    QVERIFY2(s.f.exec(setup), qPrintable(setup));
    const QString before = s.f.dump();
    ScriptedPrompter p({1, 1, 1, 1});
    const MonthEndResult r = RunMonthClose();
    if (words.isEmpty()) {
        QCOMPARE(p.last().text, QStringLiteral("结账完成！ 当前业务月度期间：2024-04"));
        QCOMPARE(r, MonthEndResult::Done);
        return;
    }
    QCOMPARE(r, MonthEndResult::Refused);
    QCOMPARE(p.last().text, words);
    QVERIFY(!p.texts().contains(dbFailure));
    QCOMPARE(s.f.dump(), before);
    QCOMPARE(SettingDate("NowDate"), QDate(2024, 3, 1));
}

QTEST_MAIN(tst_MonthEnd)
#include "tst_monthend.moc"
