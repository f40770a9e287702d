// Books from elsewhere that a fresh start cannot carry although each stored
// figure is in range: a party's open items adding up past the range, or (for
// 重算往来余额) an opening or rows the balances cannot be made from. The
// carry-over, the rebuild that keeps the balances and 重算往来余额 refuse with
// words naming the party or account, write nothing, and the program goes on.
#include "monthshop.h"
#include "fileoperations.h"
#include "period/carryover.h"
#include "period/rebuild.h"
#include "period/windows/periodcommands.h"
#include "shell/commands.h"

#include <QDir>
#include <QtTest>

namespace {

enum Operation { CarryOver, Rebuild, RecomputeBalances };

// Two sales-outs of one customer, each in range and neither paid: written by
// another tool, so no ledger row moves the customer's balance.
const char *const twoOpenSales = "insert into B_Goodsout (Billnum,Billdate,khnum,Totsum) values "
                                 "('XS-X1','2024-03-02','K1',5e12),('XS-X2','2024-03-03','K1',4.5e12)";
const char *const twoOpenPurchases = "insert into B_Goodsin (Billnum,Billdate,gysnum,Totsum) values "
                                     "('JH-X1','2024-03-02','S1',5e12),('JH-X2','2024-03-03','S1',4.5e12)";
const char *const twoAdvances =
    "insert into B_Get (Billnum,Billdate,khnum,GetType,Getsum) values "
    "('SK-X1','2024-03-02','K1','预收款',5e12),('SK-X2','2024-03-03','K1','预收款',4.5e12)";

QString dbsetRows()
{
    SqlQuery q(ConfigConnectionName);
    if (!q.open(QStringLiteral("select * from Dbset order by id")))
        return QStringLiteral("<failed>");
    QStringList rows;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < q.fieldCount(); ++c)
            fields << q.valueAt(r, c).toString();
        rows << fields.join(u'|');
    }
    return rows.join(QStringLiteral("; "));
}

} // namespace

class tst_OpenItemsPastRange : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void refusedByName_data();
    void refusedByName();
};

void tst_OpenItemsPastRange::cleanup()
{
    setProgramExitHandler({});
    setClockOverride({});
}

void tst_OpenItemsPastRange::refusedByName_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("words");
    const QString openReceivable = QStringLiteral("客户 “K1 客户一” 的期初应收超出范围！");
    QTest::newRow("carry-over, a customer's open items") << int(CarryOver) << twoOpenSales << openReceivable;
    QTest::newRow("rebuild, a customer's open items") << int(Rebuild) << twoOpenSales << openReceivable;
    QTest::newRow("carry-over, a supplier's open items")
        << int(CarryOver) << twoOpenPurchases << "供应商 “S1 供应商一” 的期初应付超出范围！";
    QTest::newRow("rebuild, a customer's advances")
        << int(Rebuild) << twoAdvances << "客户 “K1 客户一” 的期初预收超出范围！";
    // 重算往来余额 starts from the stored openings and sums the ledger rows.
    QTest::newRow("recomputation, a customer's stored opening")
        << int(RecomputeBalances) << "update T_kh set Qcys=1.5e13 where khnum='K1'" << openReceivable;
    QTest::newRow("recomputation, an account's stored opening")
        << int(RecomputeBalances) << "update T_bankkey set orgbalance=-1e13 where num='A1'"
        << "结算账户 “A1 现金” 的期初余额超出范围！";
    QTest::newRow("recomputation, rows past the range")
        << int(RecomputeBalances)
        << "insert into V_BankAllList (Billnum,billtype,PayGettype,Paysum,Getsum,yhsum,khnum,NoAccount) values "
           "('X1','销售出库单','',5e12,0,0,'K1',0),('X2','销售出库单','',4.5e12,0,0,'K1',0)"
        << "客户 “K1 客户一” 的应收余额超出范围！";
}

void tst_OpenItemsPastRange::refusedByName()
{
    QFETCH(int, operation);
    QFETCH(QString, setup);
    QFETCH(QString, words);
    MonthShop s(false);
    Fixture &f = s.f;
    QVERIFY2(f.exec(setup), qPrintable(setup));
    // March is the open month: the carry-over may run on its first day.
    setClockOverride([] { return QDateTime(QDate(2024, 3, 1), QTime(10, 0)); });
    registerPeriodCommands();
    const QString books = f.dump(), sets = dbsetRows();

    ScriptedPrompter p(QList<int>(5, 1));
    QStringList boxes{words};
    bool refused = false;
    const bool ended = endsProgram([&] {
        switch (operation) {
        case CarryOver:
            boxes.prepend(QStringLiteral("警告:确定要进行账套结转吗？结转后当前"));
            refused = RunAccountSetCarryOver(QStringLiteral("NEW1"), QStringLiteral("新店"), [] { return true; })
                      == CarryOverResult::Refused;
            break;
        case Rebuild:
            refused = RunSystemRebuild(RebuildOption::KeepBalances, {}) == RebuildResult::Stopped;
            break;
        case RecomputeBalances:
            refused = RunCommand(QStringLiteral("N29")); // the menu command ran; its box says how
            break;
        }
    });
    QVERIFY(!ended);
    QVERIFY(refused);
    QCOMPARE(p.shownMessages(), boxes);
    QCOMPARE(p.last().icon, 2);
    QVERIFY(connection().isOpen());
    QCOMPARE(f.dump(), books);
    QCOMPARE(dbsetRows(), sets);
    // No new set, half made or whole, is left behind.
    QVERIFY(!QFileInfo::exists(f.folder() + QStringLiteral("data/NEW1")));
    QVERIFY(QDir(f.folder() + QStringLiteral("data"))
                .entryList({QStringLiteral("*.carryover")}, QDir::Files | QDir::Hidden)
                .isEmpty());
}

QTEST_MAIN(tst_OpenItemsPastRange)
#include "tst_openitemspastrange.moc"
