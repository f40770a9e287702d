// 月度业务金额表 and 月度经营状况表: one ledger row of each kind in March worked
// out by hand (a sales row without in-amounts among them), a month of a
// purchase return only, months given backwards, the year boundary, the plan
// of a year on both ledgers, and both windows querying from their header.
#include "analysis/monthlyreports.h"
#include "analysis/windows/monthlyreportwindows.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/basewindows.h"
#include "support/fixture.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/reportchecks.h"

#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

// Shares one fixture database and one main window across all slots; initTestCase fills the ledgers
// once, so every expected row below depends on those inserts and on the clock fixed at 15 June
// 2026.
class tst_MonthlyReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void months_data();
    void months();
    void periodTextsChecked_data();
    void periodTextsChecked();
    void yearSearchesBilldateIndexes_data();
    void yearSearchesBilldateIndexes();
    void windowsQueryFromTheirHeader_data();
    void windowsQueryFromTheirHeader();

private:
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
};

namespace {

const ReportDecimals decimals{2, 2, 2};

// Runs one monthly report over the given year and months and returns its rows as text, fields
// joined by '|' and rows by "; "; a period refused by setMonthlyPeriod gives "<refused>", which no
// expected string equals, so a refusal never passes for an empty result.
QString monthRows(Fixture &f, const QString &caption, const QString &year, const QString &first, const QString &last)
{
    ReportConditions c;
    if (!setMonthlyPeriod(c, year, first, last))
        return QStringLiteral("<refused>");
    const ReportStatement st = reportStatement(monthlyReport(caption), c, decimals);
    return f.rows(st.sql, st.params);
}

// The amounts go in the order Insum, Incbsum, Outsum, Outcbsum, which is not the value order of
// addLedgerRows in the operating-analysis tests.
bool goods(Fixture &f, const char *date, const char *number, QVariant insum, double incb, double outsum, double outcb)
{
    return f.exec("insert into V_GoodsAllList (Billdate, Billnum, Insum, Incbsum, Outsum, Outcbsum) values (?, ?, ?, ?, ?, ?)",
                  {date, number, insum, incb, outsum, outcb});
}

// These bank rows differ only in bill number and amounts, and the expected figures sort them by
// that number's prefix.
bool money(Fixture &f, const char *date, const char *number, double get, double pay)
{
    return f.exec("insert into V_BankAllList (Billdate, Billnum, Getsum, Paysum) values (?, ?, ?, ?)",
                  {date, number, get, pay});
}

} // namespace

void tst_MonthlyReports::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    loginContext().AmountDecimals = 2;
    // March: one row of each kind; the sales row carries no in-amounts.
    QVERIFY(f->exec("insert into V_GoodsAllList (Billdate, Billnum, Insum, Incbsum, Outsum, Outcbsum) "
                    "values ('2026-03-02', 'XSCK2026030001', NULL, NULL, 300, 180)"));
    // A sales return enters as negative out-amounts; March lists them apart as outbacksums -100
    // and outbackcb -60, and Lrsums 80 is (300 - 180) + (-100 + 60).
    QVERIFY(goods(*f, "2026-03-03", "XSTH2026030001", 0, 0, -100, -60));
    QVERIFY(goods(*f, "2026-03-04", "CGRK2026030001", 500, 500, 0, 0));
    // The purchase return is negative too, inbacksums -50 beside InSums 500, which the NULL
    // in-amounts of the sales row leave at 500.
    QVERIFY(goods(*f, "2026-03-05", "CGTH2026030001", -50, -50, 0, 0));
    QVERIFY(goods(*f, "2026-03-06", "QTRK2026030001", 0, 40, 0, 0));
    QVERIFY(goods(*f, "2026-03-07", "QTCK2026030001", 0, 0, 0, 30));
    // One stock-take bill on two rows, an in-cost of 7 and an out-cost of 3, reported apart as
    // Pdin 7 and pdout 3.
    QVERIFY(goods(*f, "2026-03-08", "CKPD2026030001", 0, 7, 0, 0));
    QVERIFY(goods(*f, "2026-03-08", "CKPD2026030001", 0, 0, 0, 3));
    // Both sides of a transfer on one row; Dbsums 5 is its in-cost 25 less its out-cost 20.
    QVERIFY(goods(*f, "2026-03-09", "CKDB2026030001", 0, 25, 0, 20));
    QVERIFY(goods(*f, "2026-03-10", "SPTJ2026030001", 0, 11, 0, 0));
    QVERIFY(money(*f, "2026-03-11", "XSSK2026030001", 200, 0));
    QVERIFY(money(*f, "2026-03-12", "XSSK2026030002", 0, 20)); // a refund lowers the receipts
    // Getsums 180 is the receipt 200 less the refund 20 above; this payment alone makes Paysums
    // 400.
    QVERIFY(money(*f, "2026-03-13", "JHFK2026030001", 0, 400));
    QVERIFY(money(*f, "2026-03-14", "QTSK2026030001", 15, 0));
    QVERIFY(money(*f, "2026-03-15", "QTFK2026030001", 0, 12));
    QVERIFY(money(*f, "2026-03-16", "FYZC2026030001", 0, 9));
    // The receivables adjustment paid 8 shows as tzgetsums 8, and the payables adjustment received
    // 6 as tzpaysums 6.
    QVERIFY(money(*f, "2026-03-17", "YSTZ2026030001", 0, 8));
    QVERIFY(money(*f, "2026-03-18", "YFTZ2026030001", 6, 0));
    // Both sides at once; tzzjsums 3 is 4 received less 1 paid.
    QVERIFY(money(*f, "2026-03-19", "ZJTZ2026030001", 4, 1));
    // May: a purchase return only; December 2025 beside the year.
    QVERIFY(goods(*f, "2026-05-20", "CGTH2026050001", -70, -70, 0, 0));
    // The last day of 2025 must stay out of every 2026 query and be the only row of the 2025 ones.
    QVERIFY(goods(*f, "2025-12-31", "XSCK2025120001", 0, 0, 1000, 600));
    // Set before the main window exists, so the report windows open on year 2026.
    setClockOverride([] { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); });
    m_main = std::make_unique<MdiMain>(QSize(1200, 700));
    m_main->show();
}

void tst_MonthlyReports::cleanupTestCase()
{
    // The windows go before the clock override and the fixture their queries read.
    m_main.reset();
    setClockOverride({});
    f.reset();
}

void tst_MonthlyReports::months_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("rows");
    // Years, Months, InSums, inbacksums, Outsums, OutCbsums, outbacksums, outbackcb, Lrsums, OthInsums,
    // OthOutsums, Getsums, Paysums, OthGetsums, OthPaysums, Pdin, pdout, Dbsums, Tjsums, Faresums,
    // tzgetsums, tzpaysums, tzzjsums
    const QString march = "2026|3|500|-50|300|180|-100|-60|80|40|30|180|400|15|12|7|3|5|11|9|8|6|3";
    // May holds only the purchase return of -70, so each other amount of that row is 0.
    const QString may = "2026|5|0|-70|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0";
    // Months without ledger rows give no row at all, so the whole year lists March, then May.
    QTest::newRow("amounts: the year, February and April not listed")
        << MonthlyReport::BusinessAmounts << "2026" << "1" << "12" << march + "; " + may;
    QTest::newRow("amounts: one month") << MonthlyReport::BusinessAmounts << "2026" << "5" << "5" << may;
    // Backwards months pass setMonthlyPeriod and yield an empty result, not "<refused>".
    QTest::newRow("amounts: months backwards") << MonthlyReport::BusinessAmounts << "2026" << "5" << "3" << "";
    // Only the December 2025 sale: Outsums 1000, cost 600, Lrsums 400.
    QTest::newRow("amounts: the year before")
        << MonthlyReport::BusinessAmounts << "2025" << "1" << "12"
        << "2025|12|0|0|1000|600|0|0|400|0|0|0|0|0|0|0|0|0|0|0|0|0|0";
    // Years, Months, xssr, Ckin, othGet, cwin, Allin, xscb, ckout, othpay, fareout, cwout, Allout, lr;
    // May's purchase return is no operating figure: not listed.
    QTest::newRow("status: the year") << MonthlyReport::OperatingStatus << "2026" << "1" << "12"
                                      << "2026|3|200|63|15|12|290|120|33|12|9|7|174|80";
    // From the row above: xssr 200 is 300 - 100, Ckin 63 is 40 + 7 + 5 + 11, cwin 12 is the
    // adjustments 8 + 4, Allin 290 adds othGet 15; xscb 120 is 180 - 60, ckout 33 is 30 + 3, cwout
    // 7 is 6 + 1. Here months 12 down to 1 give nothing.
    QTest::newRow("status: months backwards") << MonthlyReport::OperatingStatus << "2026" << "12" << "1" << "";
    QTest::newRow("status: the year before") << MonthlyReport::OperatingStatus << "2025" << "12" << "12"
                                             << "2025|12|1000|0|0|0|1000|600|0|0|0|0|600|400";
}

void tst_MonthlyReports::months()
{
    QFETCH(QString, caption);
    QFETCH(QString, year);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, rows);
    QCOMPARE(monthRows(*f, caption, year, first, last), rows);
}

void tst_MonthlyReports::periodTextsChecked_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("whole numbers") << "2026" << "1" << "12" << true;
    // Each text must read as a whole number and months must lie in 1 to 12; letters, 13, an empty
    // text and 1.5 are all refused.
    QTest::newRow("a year of letters") << "year" << "1" << "12" << false;
    QTest::newRow("a month of 13") << "2026" << "1" << "13" << false;
    QTest::newRow("an empty first month") << "2026" << "" << "12" << false;
    QTest::newRow("a fraction") << "2026" << "1.5" << "12" << false;
}

void tst_MonthlyReports::periodTextsChecked()
{
    QFETCH(QString, year);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, accepted);
    ReportConditions c;
    QCOMPARE(setMonthlyPeriod(c, year, first, last), accepted);
}

void tst_MonthlyReports::yearSearchesBilldateIndexes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("amounts") << MonthlyReport::BusinessAmounts;
    QTest::newRow("status") << MonthlyReport::OperatingStatus;
}

void tst_MonthlyReports::yearSearchesBilldateIndexes()
{
    QFETCH(QString, caption);
    ReportConditions c;
    QVERIFY(setMonthlyPeriod(c, "2026", "1", "12"));
    const ReportStatement st = reportStatement(monthlyReport(caption), c, decimals);
    // An empty text means the statement's columns fit the report's grid fields.
    QCOMPARE(columnsProblem(st, gridFields(monthlyReport(caption))), QString());
    const QString plan = f->rows("explain query plan " + st.sql, st.params);
    // Each ledger must be searched as a strict Billdate range through its Billdate index; a
    // failing plan prints itself.
    for (const char *index : {"V_GoodsAllList_Billdate", "V_BankAllList_Billdate"})
        QVERIFY2(plan.contains(QString("USING INDEX %1 (Billdate>? AND Billdate<?)").arg(index)), qPrintable(plan));
}

void tst_MonthlyReports::windowsQueryFromTheirHeader_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("rows");
    // Two rows for the amounts, March and May; one for the status, where May's purchase return is
    // no figure.
    QTest::newRow("amounts") << MonthlyReport::BusinessAmounts << 2;
    QTest::newRow("status") << MonthlyReport::OperatingStatus << 1;
}

void tst_MonthlyReports::windowsQueryFromTheirHeader()
{
    QFETCH(QString, caption);
    QFETCH(int, rows);
    ScriptedPrompter p;
    // Both menu functions give the shared window class; the caption picks which one is called.
    TMonthlyReportfrm *w = caption == MonthlyReport::BusinessAmounts
                               ? static_cast<TMonthlyReportfrm *>(ShowMonthlyBusinessAmountReport("mainfrm"))
                               : static_cast<TMonthlyReportfrm *>(ShowMonthlyOperatingStatusReport("mainfrm"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    // Opened on this year, months 1 to 12.
    QCOMPARE(w->Year->value(), 2026);
    QCOMPARE(w->Months->currentText(), QString("1"));
    QCOMPARE(w->Month2->currentText(), QString("12"));
    // The window has queried on opening, with March as its first row.
    QCOMPARE(w->DBGridEh1->rowCount(), rows);
    QCOMPARE(w->DBGridEh1->value(0, "Months").toInt(), 3);
    // Months given backwards: an empty grid; the year before from the header.
    w->Months->setCurrentIndex(4);
    w->Month2->setCurrentIndex(2);
    QVERIFY(w->btfindClick());
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    // The header controls are read at each search, so the new year applies to the next
    // btfindClick.
    w->Year->setValue(2025);
    w->Months->setCurrentIndex(0);
    w->Month2->setCurrentIndex(11);
    QVERIFY(w->btfindClick());
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    QCOMPARE(w->DBGridEh1->value(0, "Years").toInt(), 2025);
    // The menu command again: the default months, queried again.
    QCOMPARE(caption == MonthlyReport::BusinessAmounts
                 ? static_cast<TMonthlyReportfrm *>(ShowMonthlyBusinessAmountReport("mainfrm"))
                 : static_cast<TMonthlyReportfrm *>(ShowMonthlyOperatingStatusReport("mainfrm")),
             w);
    // The menu command returns the same window rather than a second one, and puts it back on 2026
    // before querying again.
    QCOMPARE(w->Year->value(), 2026);
    QCOMPARE(w->DBGridEh1->rowCount(), rows);
    // The adjustments of 月度业务金额表 have no footer; every other amount has.
    for (const GridColumn &c : w->DBGridEh1->gridModel()->columns()) {
        if (c.field == "Years" || c.field == "Months")
            continue;
        const bool footer = !c.field.startsWith("tz");
        QCOMPARE(c.footer == FooterKind::Sum, footer);
    }
    // These four buttons stay hidden on both monthly windows.
    QVERIFY(w->Bout->isHidden() && w->Selzl->isHidden() && w->Bref->isHidden() && w->Bfind->isHidden());
    // Only wait and cost-progress prompts may appear: no message box came up during any query
    // above.
    for (const auto &call : p.calls())
        QVERIFY2(call.function == "ShowWait" || call.function == "ShowCostProgress", qPrintable(call.text));
}

QTEST_MAIN(tst_MonthlyReports)
#include "tst_monthlyreports.moc"
