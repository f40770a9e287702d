// The sales ranking on a few sales and returns: the description prepares for
// every basis with all its conditions and walks the Billdate indexes; the
// net figures and shares per key for the cases that matter (two identical
// lines of one bill, a returns-only key, a loss, a selection netting to 0);
// offscreen, the window shows the basis's grid and title, no drill-down, and
// hands its rows to the chart; the dialog's basis caption.
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "reportchecks.h"
#include "support/fixture.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/rankingreportwindows.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QtTest>

class tst_RankingReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyBasisPrepares_data();
    void everyBasisPrepares();
    void figures_data();
    void figures();
    void windowAndDialog();

private:
    std::unique_ptr<MdiMain> m_main;
    std::unique_ptr<Fixture> m_fixture;
};

namespace {

const ReportDescription &ranking() { return *findReport(RankingReport::SalesRanking); }

ReportConditions range(const QDate &start, const QDate &end, int basis = 0)
{
    ReportConditions c;
    c.start = start;
    c.end = end;
    c.basis = basis;
    return c;
}

// The totals read first, then the ranking with them bound.
ReportTotals readTotals(const ReportConditions &c)
{
    const ReportStatement t = totalsStatement(ranking(), c, {2, 2, 2});
    SqlQuery q;
    ReportTotals totals;
    if (q.open(t.sql, t.params) && q.recordCount() == 1) {
        totals["zje"] = q.value(0, "zje").toDouble();
        totals["zlr"] = q.value(0, "zlr").toDouble();
    }
    return totals;
}

QString number(const QVariant &v) { return QString::number(v.toDouble(), 'g', 12); }

} // namespace

void tst_RankingReports::initTestCase()
{
    registerRankingReportWindows();
    m_main = std::make_unique<MdiMain>(QSize(1000, 700));
    m_main->show();

    m_fixture = std::make_unique<Fixture>();
    QVERIFY(m_fixture->open());
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    const QStringList rows = {
        "insert into T_kh (khnum, khname) values ('K1','甲'), ('K2','乙')",
        "insert into T_Goods (Goodsnum, Goodsname, units) values ('G1','可乐','瓶'), ('G2','雪碧','瓶'), ('G3','面','袋')",
        "insert into T_Employee (ygnum, ygname) values ('Y1','张三')",
        "insert into T_Dept (bmnum, bmname) values ('D1','销售部')",
        // 03-01: one bill with two identical lines; 03-02 a sale with a loss
        // line; 03-03 a return of goods not sold in the range; 03-04/05 a
        // sale and its full return.
        "insert into B_Goodsout (Billnum, Billdate, khnum, ygnum, bmnum, czy) values "
        "('XS1','2026-03-01','K1','Y1','D1','Admin'), ('XS2','2026-03-02','K1','Y1','D1','Admin'), "
        "('XS3','2026-03-04','K1','Y1','D1','Admin')",
        "insert into B_GoodsOutList (Billnum, Rownum, goodsnum, Quantity, Unitsum, CUnitsum) values "
        "('XS1',1,'G1',2,20,12), ('XS1',2,'G1',2,20,12), "
        "('XS2',1,'G1',10,100,60), ('XS2',2,'G2',1,10,15), ('XS3',1,'G1',1,50,30)",
        "insert into B_Goutback (Billnum, Billdate, khnum, ygnum, bmnum, czy) values "
        "('TH1','2026-03-03','K2','Y1','D1','Admin'), ('TH2','2026-03-05','K1','Y1','D1','Admin')",
        "insert into B_Goutbacklist (Billnum, Rownum, goodsnum, Quantity, Unitsum, CUnitsum) values "
        "('TH1',1,'G3',2,30,20), ('TH2',1,'G1',1,50,30)",
    };
    for (const QString &s : rows)
        QVERIFY2(m_fixture->exec(s), qPrintable(s));
}

void tst_RankingReports::cleanupTestCase()
{
    m_main.reset();
    m_fixture.reset();
}

void tst_RankingReports::everyBasisPrepares_data()
{
    QTest::addColumn<int>("basis");
    for (int b = 0; b < ranking().bases.size(); ++b)
        QTest::newRow(qPrintable(ranking().bases[b].item)) << b;
}

void tst_RankingReports::everyBasisPrepares()
{
    QFETCH(int, basis);
    ReportConditions c = everyConditionSet();
    c.basis = basis;
    for (const ReportStatement &st : {totalsStatement(ranking(), c, {2, 2, 2}),
                                      reportStatement(ranking(), c, {2, 2, 2}, {{"zje", 1}, {"zlr", 1}})}) {
        QSqlQuery q(connection());
        QVERIFY2(q.prepare(st.sql), qPrintable(st.sql + "\n" + q.lastError().text()));
        for (const QVariant &v : st.params)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    const ReportStatement st = reportStatement(ranking(), c, {2, 2, 2}, {});
    const QString problem = columnsProblem(st, gridFields(ranking(), basis));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // A month with no other condition: both arms walk their header's date index.
    const ReportConditions month = range(QDate(2026, 3, 1), QDate(2026, 3, 31), basis);
    for (const ReportStatement &s : {totalsStatement(ranking(), month, {2, 2, 2}),
                                     reportStatement(ranking(), month, {2, 2, 2}, {})}) {
        SqlQuery plan;
        QVERIFY(plan.open("explain query plan " + s.sql, s.params));
        QStringList details;
        for (int i = 0; i < plan.recordCount(); ++i)
            details << plan.value(i, "detail").toString();
        const QString text = details.join('\n');
        QCOMPARE(text.count(QRegularExpression("SEARCH H USING (COVERING )?INDEX \\w+_Billdate\\w* \\(Billdate>\\? AND Billdate<\\?\\)")), 2);
        QVERIFY2(!text.contains(QRegularExpression("SCAN (H|L|B_\\w+)\\b")), qPrintable(text));
    }
}

void tst_RankingReports::figures_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("basis");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QStringList>("rows"); // key quantity amount cost profit xsb lrl lrb
    const QDate d1(2026, 3, 1), d2(2026, 3, 2), d3(2026, 3, 3), d4(2026, 3, 4), d5(2026, 3, 5);
    QTest::newRow("two identical lines of one bill both count")
        << d1 << d1 << 0 << "40 16" << QStringList{"G1 4 40 24 16 100 40 100"};
    // zje 80, zlr 25: a loss and a returns-only key take no share of the
    // profit; the returns-only margin is against its negative amount.
    QTest::newRow("a loss and a returns-only key")
        << d2 << d3 << 0 << "80 25"
        << QStringList{"G1 10 100 60 40 125 40 160", "G2 1 10 15 -5 12.5 -50 0", "G3 -2 -30 -20 -10 -37.5 33.3333 0"};
    QTest::newRow("customers, returns-only customer")
        << d1 << d3 << 1 << "120 41"
        << QStringList{"K1 15 150 99 51 125 34 124.39", "K2 -2 -30 -20 -10 -25 33.3333 0"};
    QTest::newRow("sales cancelled by returns: no shares")
        << d4 << d5 << 0 << "0 0" << QStringList{"G1 0 0 0 0 0 0 0"};
    QTest::newRow("nothing in the range") << QDate(2026, 4, 1) << QDate(2026, 4, 30) << 0 << "0 0" << QStringList{};
    QTest::newRow("handlers over everything")
        << d1 << d5 << 2 << "120 41" << QStringList{"Y1 13 120 79 41 100 34.1667 100"};
}

void tst_RankingReports::figures()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, basis);
    QFETCH(QString, totals);
    QFETCH(QStringList, rows);
    const ReportConditions c = range(start, end, basis);
    const ReportTotals t = readTotals(c);
    QCOMPARE(number(t.value("zje")) + ' ' + number(t.value("zlr")), totals);
    const ReportStatement st = reportStatement(ranking(), c, {2, 2, 2}, t);
    SqlQuery q;
    QVERIFY2(q.open(st.sql, st.params), qPrintable(q.lastError()));
    const QString key = ranking().bases[basis].keys.first();
    QStringList got;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells{q.value(r, key).toString()};
        for (const char *f : {"xsQuan", "xssums", "cbsums", "xslr", "xsb", "lrl", "lrb"})
            cells << number(q.value(r, f));
        got << cells.join(' ');
    }
    QCOMPARE(got, rows);
}

void tst_RankingReports::windowAndDialog()
{
    ReportConditions c = range(QDate(2026, 3, 2), QDate(2026, 3, 3), 0);
    auto *w = qobject_cast<TFindxs_outphlistfrm *>(ShowSalesRankingReport("mainfrm", c));
    QVERIFY(w);
    QCOMPARE(w->Label2->text(), QString("商品销售排行榜"));
    QCOMPARE(w->Label3->text(), QString("共计：3 条数据"));
    QCOMPARE(w->shownGrid()->objectName(), QString("DBGridEh1"));
    QVERIFY(w->Selzl->isHidden());
    QVERIFY(!w->Badd->isHidden());
    const QList<RankingChartRow> rows = w->chartRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2].label(0), QString("面"));
    QCOMPARE(rows[2].xssums, -30.0);
    // A rate shows its places in every row, whole or not.
    DataGrid *g = w->shownGrid();
    const auto shown = [g](const char *field) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->gridModel()->displayText(r, g->columnOf(QLatin1String(field)));
        return out;
    };
    QCOMPARE(shown("lrl"), (QStringList{"40.0000", "-50.0000", "33.3333"}));
    QCOMPARE(shown("xsb"), (QStringList{"125.00", "12.50", "-37.50"}));
    QCOMPARE(shown("lrb"), (QStringList{"160.00", "0.00", "0.00"}));

    // The opener re-queries the open window with the new conditions.
    c.basis = 3;
    QCOMPARE(ShowSalesRankingReport("mainfrm", c), w);
    QCOMPARE(w->Label2->text(), QString("部门销售排行榜"));
    QCOMPARE(w->shownGrid()->objectName(), QString("DBGridbm"));
    QCOMPARE(w->chartRows().value(0).label(3), QString("销售部"));
    w->SelzlClick(); // no drill-down: nothing opens
    QCOMPARE(static_cast<QMdiArea *>(m_main->centralWidget())->subWindowList().size(), 1);

    // Each statement of a refresh fails once: the re-cost shows its own
    // failure; the totals and the ranking show the ranking's and no rows.
    ScriptedPrompter p;
    int ours = 0;
    for (int n = 1;; ++n) {
        QVERIFY2(n < 60, "the query never succeeded");
        p.clear();
        setFailAtStatement(n);
        w->BrefClick();
        setFailAtStatement(0);
        bool failed = false, rankingMessage = false;
        for (const ScriptedPrompter::Call &call : p.calls()) {
            failed = failed || call.function == "ShowMsg";
            rankingMessage = rankingMessage || call.text == "数据库连接出现问题，请重新登陆再试！";
        }
        if (!failed)
            break;
        QCOMPARE(w->shownGrid()->rowCount(), 0);
        ours += rankingMessage;
        // Until the ranking itself ran (the re-cost, then the totals
        // failing) there is no count to show.
        QCOMPARE(w->Label3->text(), ours < 2 ? QString() : QString("共计：0 条数据"));
    }
    QCOMPARE(ours, 2);
    QCOMPARE(w->shownGrid()->rowCount(), 1);

    TFindxs_outphcontfrm dialog;
    QCOMPARE(dialog.windowTitle(), QString("销售排行榜"));
    QCOMPARE(dialog.phyj->objectName(), QString("phyj"));
    QCOMPARE(dialog.phyj->count(), 4);
    QCOMPARE(dialog.phyj->itemText(2), QString("经办人销售排行"));
    QCOMPARE(dialog.phyj->currentIndex(), 0);
    QCOMPARE(dialog.Phzyj->findChild<QLabel *>()->text(), QString("排行榜依据："));
}

QTEST_MAIN(tst_RankingReports)
#include "tst_rankingreports.moc"
