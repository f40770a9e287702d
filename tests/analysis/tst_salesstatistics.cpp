// 年度销售统计表 and 月度销售统计表: the periods and figures over a small goods
// ledger worked out by hand, the refusal of a year or month that is no whole
// number, the plan of a year, and both windows with their red return columns.
#include "analysis/salesstatistics.h"
#include "analysis/windows/salesstatisticswindows.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/basewindows.h"
#include "support/fixture.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/reportchecks.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/reportwindows.h"

#include <QLabel>
#include <QtTest>

// Every test shares one ledger, written once in initTestCase.
class tst_SalesStatistics : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void descriptionsPrepare_data();
    void descriptionsPrepare();
    void periods_data();
    void periods();
    void periodTextsChecked_data();
    void periodTextsChecked();
    void yearSearchesBilldateIndex();
    void notWholeYearRefusedBeforeQuery();
    void windowsQueryAndShowReturnsInRed_data();
    void windowsQueryAndShowReturnsInRed();

private:
    // Created once for the run, so every test reads the same rows.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// Decimals for quantity, price and amount, all 2.
const ReportDecimals decimals{2, 2, 2};

// Callers pass only the captions that registerSalesStatistics registers in initTestCase.
const ReportDescription &report(const QString &caption) { return *findReport(caption); }

// The statement's rows, "|" between columns.
QString statisticRows(Fixture &f, const QString &caption, const QString &year, const QString &month)
{
    // Returns "<refused>" when the period is rejected, so a refusal never compares equal to an
    // empty result.
    ReportConditions c;
    if (!setSalesStatisticsPeriod(c, year, month))
        return QStringLiteral("<refused>");
    const ReportStatement st = reportStatement(report(caption), c, decimals);
    return f.rows(st.sql, st.params);
}

} // namespace

void tst_SalesStatistics::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    loginContext().AmountDecimals = 2;
    // With quantity decimals at 0, the 3.23 in the yearly row shows that quantities follow the
    // amount's two places.
    loginContext().QtyDecimals = 0;
    registerSalesStatistics();
    // Quantity 1.234 shows with the amount's two places; a return in April
    // beside April's sales; May has a return only; December and January
    // stand either side of the year.
    const char *rows[][5] = {
        {"2025-12-31", "XSCK2025120001", "1", "100", "60"},  {"2026-03-05", "XSCK2026030001", "2", "200", "120"},
        {"2026-03-20", "XSCK2026030002", "1.234", "50", "30"}, {"2026-04-02", "XSCK2026040001", "3", "300", "180"},
        {"2026-04-10", "XSTH2026040001", "-1", "-100", "-60"}, {"2026-05-08", "XSTH2026050001", "-1", "-90", "-50"},
        {"2027-01-01", "XSCK2027010001", "1", "70", "40"},
    };
    // Each text figure is converted to a double before binding. Every row names customer K01.
    for (const auto &r : rows)
        QVERIFY(f->exec("insert into V_GoodsAllList (Billdate, Billnum, OutQuantity, Outsum, Outcbsum, khnum) "
                        "values (?, ?, ?, ?, ?, 'K01')",
                        {r[0], r[1], QString(r[2]).toDouble(), QString(r[3]).toDouble(), QString(r[4]).toDouble()}));
    // A purchase is no sale.
    QVERIFY(f->exec("insert into V_GoodsAllList (Billdate, Billnum, InQuantity, Insum) "
                    "values ('2026-03-06', 'CGRK2026030001', 5, 500)"));
    // Pins "now" to 2026-04-15 for the windows opened below.
    setClockOverride([] { return QDateTime(QDate(2026, 4, 15), QTime(10, 0)); });
    m_main = std::make_unique<MdiMain>(QSize(1000, 700));
    m_main->show();
}

void tst_SalesStatistics::cleanupTestCase()
{
    m_main.reset();
    setClockOverride({});
    f.reset();
}

// Adds one data row per sales statistics report, keyed by caption.
void tst_SalesStatistics::descriptionsPrepare_data() { addDescriptionRows(salesStatisticsReports()); }

void tst_SalesStatistics::descriptionsPrepare()
{
    QFETCH(QString, caption);
    // Every condition set: the view carries every column the conditions read.
    const ReportStatement st = reportStatement(report(caption), everyConditionSet(report(caption)), decimals);
    // An empty string means every grid field is present in the prepared statement.
    QCOMPARE(columnsProblem(st, gridFields(report(caption))), QString());
}

void tst_SalesStatistics::periods_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("rows");
    // Years, dates, xsquan, xssums, xscbsums, thquan, thsums, thcbsums, sjsums, sjcbsums, lrsums
    QTest::newRow("a year: May's return alone is not listed")
        << SalesStatistics::Yearly << "2026" << ""
        << "2026|3|3.23|250|150|0|0|0|250|150|100; 2026|4|3|300|180|-1|-100|-60|200|120|80";
    QTest::newRow("the year before the boundary") << SalesStatistics::Yearly << "2025" << ""
                                                  << "2025|12|1|100|60|0|0|0|100|60|40";
    // Spaces around the year are accepted.
    QTest::newRow("the year after it") << SalesStatistics::Yearly << " 2027 " << ""
                                       << "2027|1|1|70|40|0|0|0|70|40|30";
    // dates, then the nine figures: the day of the return has no sales.
    QTest::newRow("a month: days with sales") << SalesStatistics::Monthly << "2026" << "04"
                                              << "2026-04-02|3|300|180|0|0|0|300|180|120";
    // A month without a leading zero is accepted. The return-only month lists nothing.
    QTest::newRow("a month of returns only") << SalesStatistics::Monthly << "2026" << "5" << "";
    QTest::newRow("a month across the year boundary") << SalesStatistics::Monthly << "2025" << "12"
                                                      << "2025-12-31|1|100|60|0|0|0|100|60|40";
}

void tst_SalesStatistics::periods()
{
    QFETCH(QString, caption);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, rows);
    QCOMPARE(statisticRows(*f, caption, year, month), rows);
}

void tst_SalesStatistics::periodTextsChecked_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("a year") << "2026" << "" << true << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    // A leap year's February ends on the 29th.
    QTest::newRow("February of a leap year") << "2024" << "02" << true << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("letters") << "20x6" << "" << false << QDate() << QDate();
    QTest::newRow("a fraction") << "2026.5" << "" << false << QDate() << QDate();
    // Every refused row also expects start and end to stay invalid.
    QTest::newRow("no year") << "" << "3" << false << QDate() << QDate();
    QTest::newRow("month 13") << "2026" << "13" << false << QDate() << QDate();
    QTest::newRow("month 0") << "2026" << "0" << false << QDate() << QDate();
    QTest::newRow("a quote") << "2026'" << "" << false << QDate() << QDate();
}

void tst_SalesStatistics::periodTextsChecked()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(bool, accepted);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    ReportConditions c;
    // On refusal, the conditions keep their default invalid dates.
    QCOMPARE(setSalesStatisticsPeriod(c, year, month), accepted);
    QCOMPARE(c.start, start);
    QCOMPARE(c.end, end);
}

void tst_SalesStatistics::yearSearchesBilldateIndex()
{
    ReportConditions c;
    QVERIFY(setSalesStatisticsPeriod(c, "2026"));
    const ReportStatement st = reportStatement(report(SalesStatistics::Yearly), c, decimals);
    // SQLite's query plan must show a range search on the Billdate index. That means the year
    // becomes a range on the stored date column.
    const QString plan = f->rows("explain query plan " + st.sql, st.params);
    QVERIFY2(plan.contains("USING INDEX V_GoodsAllList_Billdate (Billdate>? AND Billdate<?)"),
             qPrintable(plan));
}

void tst_SalesStatistics::notWholeYearRefusedBeforeQuery()
{
    ScriptedPrompter p;
    // A year with letters and an empty month are refused before any query, and neither opens a
    // window.
    QVERIFY(!ShowYearlySalesReport("mainfrm", "2026a", {}, {}, {}, {}, {}, {}, {}, {}, {}));
    QVERIFY(!ShowMonthlySalesReport("mainfrm", "2026", "", {}, {}, {}, {}, {}, {}, {}, {}, {}));
    // Each refusal shows exactly one message, and both carry the text checked below.
    QCOMPARE(p.calls().size(), 2);
    for (const auto &call : p.calls())
        QCOMPARE(call.text, QString("数据库连接错误，请关闭程序重新进入！"));
    // No report window exists for either caption after the refusals.
    QVERIFY(!openReportWindow(SalesStatistics::Yearly));
    QVERIFY(!openReportWindow(SalesStatistics::Monthly));
}

void tst_SalesStatistics::windowsQueryAndShowReturnsInRed_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("rows");
    // The year has two listed months (March and April). April 2026 has one listed day.
    QTest::newRow("yearly") << SalesStatistics::Yearly << "年度：2026" << 2;
    QTest::newRow("monthly") << SalesStatistics::Monthly << "月度：2026-04" << 1;
}

void tst_SalesStatistics::windowsQueryAndShowReturnsInRed()
{
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QFETCH(int, rows);
    ScriptedPrompter p;
    TReportfrm *w = caption == SalesStatistics::Yearly
                        ? ShowYearlySalesReport("mainfrm", "2026", {}, {}, {}, {}, "", {}, {}, {}, {})
                        : ShowMonthlySalesReport("mainfrm", "2026", "04", {}, {}, {}, {}, {}, {}, {}, {}, {});
    QVERIFY(w);
    auto *summary = qobject_cast<TSummaryfrm *>(w);
    QVERIFY(summary);
    QCOMPARE(w->Label1->text(), label);
    DataGrid *grid = summary->shownGrid();
    QCOMPARE(grid->rowCount(), rows);
    const GridModel *model = grid->gridModel();
    // The three return columns are red both in the column descriptor and in the model's foreground
    // for row 0. xssums keeps the default invalid colour.
    for (const char *field : {"thquan", "thsums", "thcbsums", "xssums"}) {
        const int column = grid->columnOf(field);
        QVERIFY(column >= 0);
        const bool red = QByteArray(field).startsWith("th");
        QCOMPARE(model->columns()[column].textColor, red ? QColor(Qt::red) : QColor());
        QCOMPARE(model->data(model->index(0, column), Qt::ForegroundRole).value<QColor>(),
                 red ? QColor(Qt::red) : QColor());
    }
    // Both statistics windows hide Selzl and Bclose.
    QVERIFY(w->Selzl->isHidden());
    QVERIFY(w->Bclose->isHidden());
    // Only wait and progress calls may occur, so no message was shown.
    for (const auto &call : p.calls())
        QVERIFY2(call.function == "ShowWait" || call.function == "ShowCostProgress", qPrintable(call.text));
}

QTEST_MAIN(tst_SalesStatistics)
#include "tst_salesstatistics.moc"
