// Books whose movements and totals pass what 64 bits of units hold (2^63
// units, 9.22e12) while every figure they store is in range: the
// recomputation, the month close with its snapshots, the next close that
// opens from them, the carry-over, the rebuild and the balance reports all
// go through, with the figures exact.
#include "fileoperations.h"
#include "period/carryover.h"
#include "period/monthend.h"
#include "period/rebuild.h"
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/adjustbills.h"
#include "stockfundbills/fundbillrules.h"
#include "stockfundbills/otherbills.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/balances.h"
#include "tradebills/recostdb.h"
#include "tradequeries/accountreports.h"
#include "tradequeries/openingbalances.h"

#include <QtTest>

namespace {

// The largest figure a user types, and ten of them.
const QString largest = QStringLiteral("999999999999.99");
const QString tenLargest = QStringLiteral("9999999999999.90");

void setToday(const QDate &d)
{
    setClockOverride([d] { return QDateTime(d, QTime(10, 0)); });
}

// A set started in March 2024: account 0001 现金 holding 1000, customer K1
// owing 100 with 30 paid ahead; whatever a case adds.
struct LargeBooks
{
    Fixture f;
    LargeBooks()
    {
        setToday(QDate(2024, 3, 20));
        if (!f.open())
            qFatal("cannot open the account set");
        f.exec("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('0001','现金',1000,1000)");
        f.exec("insert into T_kh(khnum,khname,Qcys,Qcyus,YsSum,YusSum,BalSum) values('K1','客户一',100,30,100,30,70)");
        f.exec("update SysSetup set SysStat=1, Sysover=0, StartDate='2024-03-01', NowDate='2024-03-01', "
               "MustSelyg=0, Mustzh=0, SaveFalsh=0, Colum5=1, IsFstockover=0 where Autoid=1");
        OpenSettingsRow();
    }
    ~LargeBooks() { setClockOverride({}); }

    BillWriteResult otherBill(const OtherBillKind &kind, const QString &date, const QString &amount)
    {
        OtherBill b;
        b.billdate = date;
        b.account = QStringLiteral("0001");
        b.accountName = QStringLiteral("现金");
        b.lines = {{QStringLiteral("其他"), amount.toDouble(), QString()}};
        return WriteOtherBill(kind, b, QStringLiteral("新增"));
    }
    bool recalcAll()
    {
        ScriptedPrompter p({1});
        return RecalcAllBalances() && p.last().text == QStringLiteral("往来余额重算完成！");
    }
    // Nine accounts at the largest figure, and 0001 with ten receipts and
    // ten payments of it: its sums pass 2^63 units.
    bool largeAccounts()
    {
        for (int i = 1; i <= 9; ++i)
            if (!f.exec(QStringLiteral("insert into T_bankkey(num,Bankkey,orgbalance) values('A%1','账户%1',%2)")
                            .arg(i)
                            .arg(largest)))
                return false;
        ScriptedPrompter p;
        for (int i = 0; i < 10; ++i)
            if (!otherBill(otherReceiptKind(), "2024-03-05", largest)
                || !otherBill(otherPaymentKind(), "2024-03-06", largest))
                return false;
        return true;
    }
    // Six rounds of eight receipts of 999,999,999,999.93 and eight payments
    // of 999,999,999,999.19 on 0001, and 54 pairs of receivable adjustments
    // of the same figures on K1: 48 x 0.74 and 54 x 0.74 more, where
    // figures made of x * 10^6 in doubles drift by a cent.
    bool manyLargeMovements()
    {
        ScriptedPrompter p;
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < 8; ++i)
                if (!otherBill(otherReceiptKind(), "2024-03-05", "999999999999.93"))
                    return false;
            for (int i = 0; i < 8; ++i)
                if (!otherBill(otherPaymentKind(), "2024-03-06", "999999999999.19"))
                    return false;
        }
        for (int i = 0; i < 54; ++i) {
            for (const auto &[type, amount] : {std::pair{0, 999999999999.93}, std::pair{1, 999999999999.19}}) {
                AdjustBill a;
                a.billdate = QStringLiteral("2024-03-07");
                a.party = QStringLiteral("K1");
                a.partyName = QStringLiteral("客户一");
                a.type = receivableAdjustSide().types.at(type);
                a.amount = amount;
                if (!WriteAdjustBill(receivableAdjustSide(), a, QStringLiteral("新增")))
                    return false;
            }
        }
        return p.calls().isEmpty();
    }
    bool close()
    {
        ScriptedPrompter p(QList<int>(10, 1));
        return RunMonthClose() == MonthEndResult::Done;
    }
    // One row of figures, each with two decimals.
    QString figures(const QString &columns, const QString &from, const QVariantList &params = {})
    {
        QStringList shown;
        for (const QString &c : columns.split(u','))
            shown << QStringLiteral("printf('%.2f',%1)").arg(c.trimmed());
        return f.rows(QStringLiteral("select %1 from %2").arg(shown.join(u','), from), params);
    }
};

// Ledger rows of K1 dated in the month: ten sales of the largest figure and
// ten receipts of it without an account.
QStringList customerRows(const QString &month)
{
    QStringList rows;
    for (int i = 1; i <= 9; ++i) {
        const QString day = QStringLiteral("%1-0%2").arg(month).arg(i);
        rows << QStringLiteral("insert into V_BankAllList(Billnum,Billdate,billtype,PayGettype,Paysum,Getsum,khnum,"
                               "banknum,NoAccount) values('XSCK%1','%2','销售出库单','商品销售',%3,0,'K1','',0),"
                               "('XSSK%1','%2','收款单','销售收款',0,%3,'K1','',0)")
                    .arg(month + QString::number(i), day, largest);
    }
    rows << QStringLiteral("insert into V_BankAllList(Billnum,Billdate,billtype,PayGettype,Paysum,Getsum,khnum,"
                           "banknum,NoAccount) values('XSCK%1','%2-10','销售出库单','商品销售',%3,0,'K1','',0),"
                           "('XSSK%1','%2-10','收款单','销售收款',0,%3,'K1','',0)")
                .arg(month + QStringLiteral("10"), month, largest);
    return rows;
}

} // namespace

class tst_LargeTotals : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void receiptsAndPaymentsOnOneAccount();
    void closesExactly_data();
    void closesExactly();
    void carryOverOfLargeTotals();
    void rebuildKeepsTheBalances();
    void balanceReports();
    void centsExactAfterManyLargeMovements();
    void centsExactIntoNewBooks_data();
    void centsExactIntoNewBooks();
    void balanceAtTheLimit_data();
    void balanceAtTheLimit();
    void openItemsSummedExactly();
};

void tst_LargeTotals::cleanup()
{
    setProgramExitHandler({});
    setClockOverride({});
}

// Ten other receipts and ten other payments of the largest figure on one
// account: each saved, then the recomputation and the close of March and of
// April, the account's balance exact all along.
void tst_LargeTotals::receiptsAndPaymentsOnOneAccount()
{
    LargeBooks b;
    for (int i = 0; i < 10; ++i) {
        ScriptedPrompter p;
        QVERIFY(b.otherBill(otherReceiptKind(), "2024-03-05", largest));
        QCOMPARE(b.figures("balance", "T_bankkey where num='0001'"), QStringLiteral("1000000000999.99"));
        QVERIFY(b.otherBill(otherPaymentKind(), "2024-03-06", largest));
        QCOMPARE(b.f.scalar("select balance from T_bankkey where num='0001'").toDouble(), 1000.0);
        QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join(u'/')));
    }
    QVERIFY(b.recalcAll());
    QCOMPARE(b.f.scalar("select balance from T_bankkey where num='0001'").toDouble(), 1000.0);

    QVERIFY(b.close());
    QCOMPARE(b.f.scalar("select balance from T_bankkey where num='0001'").toDouble(), 1000.0);
    QCOMPARE(b.figures("FirSums, NowGet, NowPay, LastSums", "V_MonZj where YearMon='2024-03' and banknum='0001'"),
             "1000.00|" + tenLargest + "|" + tenLargest + "|1000.00");
    QCOMPARE(b.figures("FirBanksum, Banksum", "V_MonAllSums where YearMon='2024-03'"), QStringLiteral("1000.00|1000.00"));
    QCOMPARE(b.figures("OthGetsums, OthPaysums", "V_MonYwSums where YearMon='2024-03'"), tenLargest + "|" + tenLargest);
    QCOMPARE(b.figures("Getsums, Othpay, PaySums", "V_MonJyzk where YearMon='2024-03'"),
             tenLargest + "|" + tenLargest + "|" + tenLargest);

    // April opens from March's figures.
    QVERIFY(b.close());
    QCOMPARE(b.figures("FirSums, NowGet, NowPay, LastSums", "V_MonZj where YearMon='2024-04' and banknum='0001'"),
             QStringLiteral("1000.00|0.00|0.00|1000.00"));
    QCOMPARE(b.f.scalar("select balance from T_bankkey where num='0001'").toDouble(), 1000.0);
}

void tst_LargeTotals::closesExactly_data()
{
    QTest::addColumn<QStringList>("setup");
    // A snapshot's figures after closing March, and after closing April.
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("march");
    QTest::addColumn<QString>("april");

    QStringList accounts;
    for (int i = 1; i <= 9; ++i)
        accounts << QStringLiteral("insert into T_bankkey(num,Bankkey,orgbalance) values('A%1','账户%1',%2)")
                        .arg(i)
                        .arg(QString::number(999999999999.99 - (i - 1) * 0.01, 'f', 2));
    // 1000 and 9 x 999,999,999,999.99 less 0.36: past 9e12 together.
    const QString nine = QStringLiteral("9000000000999.55");
    QTest::newRow("nine accounts near the largest figure")
        << accounts << "FirBanksum, Banksum" << "V_MonAllSums" << nine + "|" + nine << nine + "|" + nine;

    QTest::newRow("a customer's sales and receipts")
        << customerRows("2024-03") << "FirGet, NowGet, YesGet, LastGet, LastOweSum, LastPreSum"
        << "V_MonWl where khnum='K1'" << "70.00|" + tenLargest + "|" + tenLargest + "|70.00|100.00|30.00"
        << "70.00|0.00|0.00|70.00|100.00|30.00";
    QTest::newRow("a customer's sales and receipts after the month")
        << customerRows("2024-04") << "FirGet, NowGet, YesGet, LastGet, LastOweSum, LastPreSum"
        << "V_MonWl where khnum='K1'" << "70.00|0.00|0.00|70.00|100.00|30.00"
        << "70.00|" + tenLargest + "|" + tenLargest + "|70.00|100.00|30.00";
    QTest::newRow("receipts of the month among all customers")
        << customerRows("2024-03") << "FirNotGetsum, NotGetsum" << "V_MonAllSums" << "70.00|70.00" << "70.00|70.00";
    QTest::newRow("receipts by kind") << customerRows("2024-03") << "Getsums" << "V_MonYwSums" << tenLargest << "0.00";

    QStringList stock = {"insert into T_Goods(Goodsnum,Goodsname) values('G1','可乐')"};
    for (int i = 0; i < 10; ++i) {
        stock << QStringLiteral("insert into T_Storage(cknum,ckname) values('C%1','%1号库')").arg(i);
        stock << QStringLiteral("insert into FirstStockpile(Goodsnum,cknum,FirQuantity,FirPrice,FirSum) "
                                "values('G1','C%1',1,%2,%2)")
                     .arg(i)
                     .arg(largest);
        stock << QStringLiteral("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) values('G1','C%1',1,%2,%2)")
                     .arg(i)
                     .arg(largest);
        stock << QStringLiteral("insert into V_MonOverGoods(Mons,Goodsnum,Cknum,Lastquan,Lastsums,Lastprice,overdate) "
                                "values('2024-03-01','G1','C%1',1,%2,%2,'2024-03-01')")
                     .arg(i)
                     .arg(largest);
    }
    QTest::newRow("a goods item in ten warehouses")
        << stock << "FirQuan, Firsums, LastQuan, LastSums" << "V_MonGoods where Goodsnum='G1'"
        << "10.00|" + tenLargest + "|10.00|" + tenLargest << "10.00|" + tenLargest + "|10.00|" + tenLargest;
    QTest::newRow("the stock of all goods") << stock << "FirStoragesum, Storagesum" << "V_MonAllSums"
                                            << tenLargest + "|" + tenLargest << tenLargest + "|" + tenLargest;
}

void tst_LargeTotals::closesExactly()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, columns);
    QFETCH(QString, table);
    QFETCH(QString, march);
    QFETCH(QString, april);
    LargeBooks b;
    for (const QString &sql : setup)
        QVERIFY2(b.f.exec(sql), qPrintable(sql));
    QVERIFY(b.recalcAll());
    const QString balances = b.f.rows("select YsSum, YusSum, BalSum from T_kh") + " / "
                             + b.f.rows("select num, balance from T_bankkey order by num");
    QCOMPARE(b.f.rows("select YsSum, YusSum, BalSum from T_kh"), QStringLiteral("100|30|70"));

    const QString where = table.contains(QStringLiteral(" where ")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    QVERIFY(b.close());
    QCOMPARE(b.figures(columns, table + where + "YearMon='2024-03'"), march);
    QVERIFY(b.close());
    QCOMPARE(b.figures(columns, table + where + "YearMon='2024-04'"), april);
    // The closes stored the balances the recomputation stored.
    QCOMPARE(b.f.rows("select YsSum, YusSum, BalSum from T_kh") + " / "
                 + b.f.rows("select num, balance from T_bankkey order by num"),
             balances);
}

// Nine accounts near the largest figure and one whose receipts and payments
// each pass 2^63 units, carried over into a new set: each opens with its
// balance to the cent.
void tst_LargeTotals::carryOverOfLargeTotals()
{
    LargeBooks b;
    QVERIFY(b.largeAccounts());
    for (const QString &sql : customerRows("2024-03"))
        QVERIFY(b.f.exec(sql));
    QVERIFY(b.recalcAll());
    QVERIFY(b.close());
    setToday(QDate(2024, 4, 1));
    QCOMPARE(RecostAllGoods(QStringLiteral("edit")), RecostOutcome::Done);
    const QString balances = b.f.rows("select num, printf('%.2f',balance) from T_bankkey order by num");
    QCOMPARE(balances.count(largest), 9);

    ScriptedPrompter p(QList<int>(5, 1));
    QVERIFY(endsProgram([] { RunAccountSetCarryOver(QStringLiteral("NEW1"), QStringLiteral("新店"), [] { return true; }); }));
    QCOMPARE(p.last().text, QStringLiteral("账套结转完成，该账套已无法录入业务数"));
    QVERIFY(b.f.open(QStringLiteral("NEW1")));
    QCOMPARE(b.f.rows("select num, printf('%.2f',orgbalance) from T_bankkey order by num"), balances);
    QCOMPARE(b.f.rows("select printf('%.2f',Qcys), printf('%.2f',Qcyus) from T_kh"), QStringLiteral("100.00|30.00"));
}

void tst_LargeTotals::rebuildKeepsTheBalances()
{
    LargeBooks b;
    QVERIFY(b.largeAccounts());
    QVERIFY(b.recalcAll());
    QVERIFY(b.close());
    const QString balances = b.f.rows("select num, printf('%.2f',balance) from T_bankkey order by num");
    QVERIFY(rebuildData(RebuildOption::KeepBalances));
    QCOMPARE(b.f.rows("select num, printf('%.2f',orgbalance) from T_bankkey order by num"), balances);
    QCOMPARE(b.f.scalar("select count(*) from V_BankAllList").toInt(), 0);
}

// The balance list, the balances of all accounts at a date and the
// account's statement over books whose totals pass 2^63 units.
void tst_LargeTotals::balanceReports()
{
    LargeBooks b;
    QVERIFY(b.largeAccounts());
    for (const QString &sql : customerRows("2024-03"))
        QVERIFY(b.f.exec(sql));
    QVERIFY(b.recalcAll());

    const ReportStatement list = accountBalanceListStatement(2);
    SqlQuery q;
    QVERIFY(q.open(list.sql, list.params));
    QStringList shown;
    for (int r = 0; r < q.recordCount(); ++r)
        shown << q.valueAt(r, 0).toString() + ":" + QString::number(q.valueAt(r, 4).toDouble(), 'f', 2);
    QCOMPARE(shown.first(), QStringLiteral("0001:1000.00"));
    QCOMPARE(shown.size(), 10);
    for (const QString &s : shown.mid(1))
        QVERIFY2(s.endsWith(":" + largest), qPrintable(s));

    // Every account: 1000 and nine of the largest figure, through March.
    const AccountBalance all = AccountBalanceAt({QDate(2024, 3, 1), QDate(2024, 3, 31), QString()});
    QCOMPARE(all.read, ReadResult::Found);
    QCOMPARE(QString::number(all.opening(), 'f', 2), QStringLiteral("9000000000999.91"));
    QCOMPARE(QString::number(all.in, 'f', 2), tenLargest);
    QCOMPARE(QString::number(all.out, 'f', 2), tenLargest);
    QCOMPARE(QString::number(all.closing(), 'f', 2), QStringLiteral("9000000000999.91"));

    // Dated receipts first, payments the day after: on the way the account
    // held more than any balance may.
    StatementOpening opening;
    QVERIFY(readAccountOpening(QStringLiteral("0001"), QDate(2024, 3, 6), QDate(2024, 3, 31), 2, opening));
    QCOMPARE(QString::number(opening.opening, 'f', 2), QStringLiteral("10000000000999.90"));
    QCOMPARE(QString::number(opening.closing, 'f', 2), QStringLiteral("1000.00"));

    // K1 charged and paid ten times the largest figure in March.
    const PartyBalance k1 = PartyBalanceAt({PartySide::Customer, QDate(2024, 3, 1), QDate(2024, 3, 31),
                                            QStringLiteral("K1"), false});
    QCOMPARE(k1.read, ReadResult::Found);
    QCOMPARE(QString::number(k1.raised, 'f', 2), tenLargest);
    QCOMPARE(QString::number(k1.lowered, 'f', 2), tenLargest);
    QCOMPARE(QString::number(k1.closing(), 'f', 2), QStringLiteral("70.00"));
}

// 1000 + 48 x 0.74 on the account, 100 + 54 x 0.74 receivable on K1 (30
// paid ahead), to the unit wherever a balance is kept or shown.
void tst_LargeTotals::centsExactAfterManyLargeMovements()
{
    LargeBooks b;
    QVERIFY(b.manyLargeMovements());
    const QString stored = QStringLiteral("1035.52 / 139.96|30|109.96");
    const auto balances = [&b] {
        return b.f.rows("select balance from T_bankkey where num='0001'") + " / "
               + b.f.rows("select YsSum, YusSum, BalSum from T_kh where khnum='K1'");
    };
    QCOMPARE(balances(), stored);
    QVERIFY(b.recalcAll());
    QCOMPARE(balances(), stored);

    const ReportStatement list = accountBalanceListStatement(2);
    SqlQuery q;
    QVERIFY(q.open(list.sql, list.params));
    QCOMPARE(q.valueAt(0, 4).toDouble(), 1035.52);

    const AccountBalance account = AccountBalanceAt({QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("0001")});
    QCOMPARE(account.read, ReadResult::Found);
    QCOMPARE(account.closing(), 1035.52);
    const PartyBalance k1 =
        PartyBalanceAt({PartySide::Customer, QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("K1"), false});
    QCOMPARE(k1.read, ReadResult::Found);
    QCOMPARE(k1.closing(), 109.96);

    QVERIFY(b.close());
    QCOMPARE(b.f.rows("select FirSums, LastSums from V_MonZj where YearMon='2024-03' and banknum='0001'"),
             QStringLiteral("1000|1035.52"));
    QCOMPARE(b.f.rows("select LastGet from V_MonWl where YearMon='2024-03' and khnum='K1'"), QStringLiteral("109.96"));
    QCOMPARE(balances(), stored);
}

void tst_LargeTotals::centsExactIntoNewBooks_data()
{
    QTest::addColumn<bool>("carryOver"); // else the rebuild that keeps the balances
    QTest::newRow("carry-over") << true;
    QTest::newRow("rebuild") << false;
}

// The openings of new books come from the open items and the account's
// history, summed exactly.
void tst_LargeTotals::centsExactIntoNewBooks()
{
    QFETCH(bool, carryOver);
    LargeBooks b;
    QVERIFY(b.manyLargeMovements());
    QVERIFY(b.close());
    setToday(QDate(2024, 4, 1));
    if (carryOver) {
        QCOMPARE(RecostAllGoods(QStringLiteral("edit")), RecostOutcome::Done);
        ScriptedPrompter p(QList<int>(5, 1));
        QVERIFY(endsProgram(
            [] { RunAccountSetCarryOver(QStringLiteral("NEW1"), QStringLiteral("新店"), [] { return true; }); }));
        QVERIFY(b.f.open(QStringLiteral("NEW1")));
    } else {
        QVERIFY(rebuildData(RebuildOption::KeepBalances));
    }
    QCOMPARE(b.f.rows("select orgbalance from T_bankkey where num='0001'"), QStringLiteral("1035.52"));
    QCOMPARE(b.f.rows("select Qcys, Qcyus, Balances from T_kh where khnum='K1'"), QStringLiteral("139.96|30|109.96"));
}

void tst_LargeTotals::balanceAtTheLimit_data()
{
    QTest::addColumn<QString>("opening"); // of 0001, before the receipts
    QTest::addColumn<QString>("balance"); // stored after the last one; empty: refused
    QTest::newRow("exactly the limit") << "-999.98" << "9000000000000.00";
    QTest::newRow("a cent past it") << "-999.97" << "";
}

// Eight receipts of 1,000,000,000,000 and one of 999.99 bring 0001 to a
// cent or two past 8,000,000,000,000, then one of 999,999,999,999.99 to the
// limit or a cent past it.
void tst_LargeTotals::balanceAtTheLimit()
{
    QFETCH(QString, opening);
    QFETCH(QString, balance);
    LargeBooks b;
    QVERIFY(b.f.exec("update T_bankkey set orgbalance=?, balance=? where num='0001'", {opening, opening}));
    {
        ScriptedPrompter p;
        for (int i = 0; i < 8; ++i)
            QVERIFY(b.otherBill(otherReceiptKind(), "2024-03-05", "999999999999.99"));
        QVERIFY(b.otherBill(otherReceiptKind(), "2024-03-05", "1000.07"));
    }
    const QString before = b.f.dump();
    ScriptedPrompter p;
    const bool saved = b.otherBill(otherReceiptKind(), "2024-03-06", largest);
    QCOMPARE(saved, !balance.isEmpty());
    if (saved) {
        QCOMPARE(b.figures("balance", "T_bankkey where num='0001'"), balance);
        QVERIFY(p.calls().isEmpty());
        QVERIFY(b.recalcAll());
        QCOMPARE(b.figures("balance", "T_bankkey where num='0001'"), balance);
        return;
    }
    QCOMPARE(p.texts(), QStringList{QStringLiteral("结算账户：\"现金\"")});
    QCOMPARE(p.last().text2, QStringLiteral("余额超出范围！"));
    QCOMPARE(b.f.dump(), before);
}

// Open items of 4,450,000,000,000.001 twice: their sum has seventeen digits,
// which neither a 15-digit text nor a double sum of many rows keeps.
void tst_LargeTotals::openItemsSummedExactly()
{
    LargeBooks b;
    for (const char *billnum : {"XSCK1", "XSCK2"})
        QVERIFY(b.f.exec("insert into B_Goodsout(Billnum,Billdate,khnum,Totsum,yhje) "
                         "values(?,'2024-03-05','K1',4450000000000.001,0)",
                         {QString::fromLatin1(billnum)}));
    QString open;
    QVERIFY(GetOpenItemSum(QStringLiteral("K1"), QString(), 1, open));
    QCOMPARE(open, QStringLiteral("8900000000100.002")); // with K1's opening of 100
}

QTEST_MAIN(tst_LargeTotals)
#include "tst_largetotals.moc"
