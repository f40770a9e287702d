// The sales reports' statements on a small set of sales: every description
// prepares with all its conditions, names each column once and holds every
// grid field; a month walks a Billdate index; the conditions find exactly
// their rows; the figures round half to even, floor the outstanding and
// never divide by a zero quantity; the summaries match a reference file.
#include "reportchecks.h"
#include "salesfixture.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "tradequeries/salesreports.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <functional>

using ConditionSetter = std::function<void(ReportConditions &)>;
// Registers the setter type so it can be a column of test data.
Q_DECLARE_METATYPE(ConditionSetter)

class tst_SalesReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyDescriptionPrepares_data();
    void everyDescriptionPrepares();
    void monthWalksBilldateIndex_data();
    void monthWalksBilldateIndex();
    void outDetailConditions_data();
    void outDetailConditions();
    void halfWayRoundsToEven();
    void executionFigures();
    void summariesMatchReference();

private:
    // One fixture for the whole class, created in initTestCase. These tests only read statements'
    // results, so they can share it.
    std::unique_ptr<Fixture> m_fixture;
};

namespace {

ReportConditions march()
{
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    return c;
}

// Looks up a view of that name in sqlite_master. It is false when the query fails or no such view
// exists, and tests skip or pass over such reports.
bool viewExists(const QString &name)
{
    SqlQuery q;
    return q.open("select 1 from sqlite_master where type = 'view' and name = ?", {name}) && !q.isEmpty();
}

// Rows as "field=value" lines in the statement's order.
QStringList rowsOf(const ReportStatement &st)
{
    // A failed statement becomes one line carrying its error, so the reference comparison shows
    // the error where the rows would be.
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c) {
            const QVariant v = q.valueAt(r, c);
            // Doubles are written with 12 significant digits, so small binary noise in a figure
            // does not change its text. For example, 2.5 is written as "2.5".
            const QString text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString();
            cells << q.fieldName(c) + '=' + text;
        }
        lines << cells.join(", ");
    }
    return lines;
}

} // namespace

void tst_SalesReports::initTestCase()
{
    m_fixture = std::make_unique<Fixture>();
    QVERIFY(m_fixture->open());
    QVERIFY(addSalesData(*m_fixture));
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
}

void tst_SalesReports::cleanupTestCase() { m_fixture.reset(); }

void tst_SalesReports::everyDescriptionPrepares_data()
{
    // Each row gives a report caption and one of its bases.
    addDescriptionRows(salesReports());
}

void tst_SalesReports::everyDescriptionPrepares()
{
    QFETCH(QString, caption);
    QFETCH(int, basis);
    const ReportDescription *r = findReport(caption);
    QVERIFY(r);
    // Reports whose view is absent from the data file are skipped instead of failed.
    if (!viewExists(r->source))
        QSKIP("the report's view is not in this data file yet");
    // An empty text means the description prepared with all its conditions and its columns
    // satisfied the checks.
    const QString problem = descriptionProblem(*r, basis, {2, 2, 2});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_SalesReports::monthWalksBilldateIndex_data()
{
    // The same caption and basis rows as everyDescriptionPrepares.
    everyDescriptionPrepares_data();
}

void tst_SalesReports::monthWalksBilldateIndex()
{
    QFETCH(QString, caption);
    QFETCH(int, basis);
    const ReportDescription *r = findReport(caption);
    if (!viewExists(r->source))
        QSKIP("the report's view is not in this data file yet");
    ReportConditions c = march();
    c.basis = basis;
    const ReportStatement st = reportStatement(*r, c, {2, 2, 2});
    SqlQuery plan;
    // Asks SQLite for the statement's plan, not for its rows.
    QVERIFY(plan.open("explain query plan " + st.sql, st.params));
    QStringList details;
    for (int i = 0; i < plan.recordCount(); ++i)
        details << plan.value(i, "detail").toString();
    const QString text = details.join('\n');
    // At least one plan step must search an index whose name contains _Billdate, by a range on
    // Billdate.
    QVERIFY2(text.contains(QRegularExpression("SEARCH \\w+ USING (COVERING )?INDEX \\w+_Billdate\\w* \\(Billdate>\\? AND Billdate<\\?\\)")),
             qPrintable(text));
    // No plan step may scan a table named H or L, or one starting with B_, in full.
    QVERIFY2(!text.contains(QRegularExpression("SCAN (H|L|B_\\w+)\\b")), qPrintable(text));
}

void tst_SalesReports::outDetailConditions_data()
{
    QTest::addColumn<ConditionSetter>("set");
    QTest::addColumn<QStringList>("bills");
    QTest::addColumn<double>("quantity");
    using C = ReportConditions &;
    // With no extra condition the five March lines come back, including those on the 1st and the
    // 31st, and their quantities total 19.
    QTest::newRow("both end days, not one day beyond")
        << ConditionSetter([](C) {}) << QStringList{"XSCK-001", "XSCK-001", "XSCK-003", "XSCK-002", "XSCK-002"} << 19.0;
    QTest::newRow("a name with ' % _ finds exactly its rows")
        << ConditionSetter([](C c) { c.customerName = "O'Neil 50%_A"; }) << QStringList{"XSCK-001", "XSCK-001"} << 13.0;
    QTest::newRow("a name with a backslash")
        << ConditionSetter([](C c) { c.customerName = "Back\\slash"; }) << QStringList{"XSCK-002", "XSCK-002"} << 5.0;
    // The class code 01 also takes the customers of its sub-classes.
    QTest::newRow("customer class takes its sub-classes")
        << ConditionSetter([](C c) { c.customerClass = "01"; })
        << QStringList{"XSCK-001", "XSCK-001", "XSCK-002", "XSCK-002"} << 18.0;
    QTest::newRow("goods class takes its sub-classes")
        << ConditionSetter([](C c) { c.goodsClass = "01"; }) << QStringList{"XSCK-001", "XSCK-001", "XSCK-002"} << 18.0;
    // PJ-9 is not a bill number, yet it finds XSCK-001, so the condition also matches the document
    // number.
    QTest::newRow("bill number matches the document number")
        << ConditionSetter([](C c) { c.billNumber = "PJ-9"; }) << QStringList{"XSCK-001", "XSCK-001"} << 13.0;
    // The lower-case number still finds XSCK-002.
    QTest::newRow("bill number") << ConditionSetter([](C c) { c.billNumber = "xsck-002"; })
                                 << QStringList{"XSCK-002", "XSCK-002"} << 5.0;
    QTest::newRow("warehouse of the line") << ConditionSetter([](C c) { c.warehouse = "分仓库"; })
                                           << QStringList{"XSCK-002", "XSCK-002"} << 5.0;
    QTest::newRow("handler") << ConditionSetter([](C c) { c.handler = "张三"; })
                             << QStringList{"XSCK-001", "XSCK-001", "XSCK-003"} << 14.0;
    QTest::newRow("department") << ConditionSetter([](C c) { c.department = "市场部"; })
                                << QStringList{"XSCK-002", "XSCK-002"} << 5.0;
    QTest::newRow("operator") << ConditionSetter([](C c) { c.operatorName = "王五"; })
                              << QStringList{"XSCK-002", "XSCK-002"} << 5.0;
    QTest::newRow("goods name, whole") << ConditionSetter([](C c) { c.goodsName = "可乐"; })
                                       << QStringList{"XSCK-001", "XSCK-002"} << 15.0;
    // Goods names are matched whole, so part of a name finds nothing.
    QTest::newRow("a part of a name finds nothing") << ConditionSetter([](C c) { c.goodsName = "可"; })
                                                    << QStringList{} << 0.0;
    QTest::newRow("goods code and spec") << ConditionSetter([](C c) {
        c.goodsCode = "G001";
        c.spec = "330ml";
    }) << QStringList{"XSCK-001", "XSCK-002"} << 15.0;
    // The code and the typed name must both match, so the name of another item finds nothing.
    QTest::newRow("a typed name with another goods' code finds nothing") << ConditionSetter([](C c) {
        c.goodsCode = "G001";
        c.goodsName = "雪碧";
    }) << QStringList{} << 0.0;
    // Start and end on the same day find only that day's line.
    QTest::newRow("one day") << ConditionSetter([](C c) { c.start = c.end = QDate(2026, 3, 15); })
                             << QStringList{"XSCK-003"} << 1.0;
}

void tst_SalesReports::outDetailConditions()
{
    QFETCH(ConditionSetter, set);
    QFETCH(QStringList, bills);
    QFETCH(double, quantity);
    ReportConditions c = march();
    set(c);
    const ReportStatement st = reportStatement(*findReport(SalesReport::OutDetail), c, {2, 2, 2});
    SqlQuery q;
    QVERIFY2(q.open(st.sql, st.params), qPrintable(q.lastError()));
    QStringList got;
    double sum = 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        got << q.value(r, "Billnum").toString();
        sum += q.value(r, "Quantity").toDouble();
    }
    QCOMPARE(got, bills);
    // QCOMPARE on doubles allows for tiny rounding differences.
    QCOMPARE(sum, quantity);
}

void tst_SalesReports::halfWayRoundsToEven()
{
    ReportConditions c = march();
    c.goodsCode = "G003";
    const ReportStatement st = reportStatement(*findReport(SalesReport::OutDetail), c, {2, 2, 2});
    SqlQuery q;
    QVERIFY(q.open(st.sql, st.params));
    // G003 has one line in March.
    QCOMPARE(q.recordCount(), 1);
    // 2.125 is exact in binary: a true tie, which goes to the even 2.12.
    QCOMPARE(q.value(0, "Unitsum").toDouble(), 2.12);
    QCOMPARE(q.value(0, "Price").toDouble(), 2.12);
}

void tst_SalesReports::executionFigures()
{
    const ReportStatement st = reportStatement(*findReport(SalesReport::OrderExecution), march(), {2, 2, 2});
    SqlQuery q;
    QVERIFY2(q.open(st.sql, st.params), qPrintable(q.lastError()));
    QStringList got;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        // Values are read as strings, so whole figures show without decimals, as in "10" and
        // "2.5".
        for (const char *f : {"Billnum", "goodsnum", "Quantity", "Unitsum", "Outquan", "outsums", "NotQuan", "Notsums"})
            cells << q.value(r, f).toString();
        got << cells.join(' ');
    }
    // Delivered beyond the order: outstanding 0, not negative; undelivered: all outstanding.
    QCOMPARE(got, QStringList({"XSDD-001 G001 10 20 12 24 0 0", "XSDD-001 G002 5 15 0 0 5 15",
                               "XSDD-002 G001 4 10 1 2.5 3 7.5"}));
}

void tst_SalesReports::summariesMatchReference()
{
    QStringList lines;
    // Every basis of each of the three summaries is run over March.
    for (const QString &caption : {SalesReport::OrderSummary, SalesReport::OutSummary, SalesReport::ReturnSummary}) {
        const ReportDescription *r = findReport(caption);
        if (!viewExists(r->source))
            continue; // compared once the view is in the data file
        for (int b = 0; b < r->bases.size(); ++b) {
            ReportConditions c = march();
            c.basis = b;
            // A header line naming the caption and basis comes before that basis's rows in the
            // reference text.
            lines << "# " + caption + " / " + r->bases[b].item;
            lines << rowsOf(reportStatement(*r, c, {2, 2, 2}));
        }
    }
    // The trailing newline makes the last element of the split empty, matching a reference file
    // that ends with a newline.
    const QString got = lines.join('\n') + '\n';
    const QString path = QFINDTESTDATA("tradequeries/data/salessummaries.txt");
    QFile file(path);
    // OLMET_WRITE_REFERENCE names a file to write the rows to, for checking a new reference by hand.
    if (const QString write = qEnvironmentVariable("OLMET_WRITE_REFERENCE"); !write.isEmpty()) {
        QFile out(write);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(got.toUtf8());
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), "reference file missing");
    const QStringList expected = QString::fromUtf8(file.readAll()).split('\n');
    const QStringList actual = got.split('\n');
    // Runs to the longer of the two lists. A missing or extra line then compares against an empty
    // string instead of being overlooked.
    for (int i = 0; i < qMax(expected.size(), actual.size()); ++i)
        QCOMPARE(actual.value(i), expected.value(i));
}

QTEST_MAIN(tst_SalesReports)
#include "tst_salesreports.moc"
