// 收发业务汇总表: every goods item with its balances and the receipts and
// issues split by kind, worked out by hand over the balance fixture; the
// window that shows it.
#include "analysis/businesssummary.h"
#include "analysis/windows/businesssummaryfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/basewindows.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/balancefixture.h"

#include <QToolButton>
#include <QtTest>

// Registered so that ReportConditions can travel through QTest's data columns: kindColumns_data
// adds it as a column and kindColumns reads it back with QFETCH.
Q_DECLARE_METATYPE(ReportConditions)

class tst_BusinessSummary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void kindColumns_data();
    void kindColumns();
    void unknownKindCountsInTotalsOnly();
    void kindColumnsReadTheRangeAlone();
    void windowShowsBalanceColumnsWithoutDrillDown();

private:
    // The database every query here reads. initTestCase opens it and adds the balance data, and
    // cleanupTestCase resets it after m_main.
    std::unique_ptr<Fixture> f;
    // The main window the report window opens inside. cleanupTestCase resets it first, before the
    // fixture.
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// Each row: code, opening, the receiving kinds, receipts, the issuing kinds,
// issues, price adjustment, closing.
const QStringList fields = {"goodsnum",   "firquan",   "firsums",    "cginquan",   "cginsums",  "xsbackquan",
                            "xsbacksums", "qtinquan",  "pdinquan",   "pdinsums",   "dbinquan",  "dbinsums",
                            "inquan",     "insums",    "xsoutquan",  "xsoutsums",  "cgbackquan", "pdoutquan",
                            "pdoutsums",  "dboutquan", "dboutsums",  "qtoutquan",  "outquan",   "outsums",
                            "tjsums",     "lastquan",  "lastsums"};

// Every range ends on 31 March 2026. An empty warehouse leaves the report over all warehouses, as
// the first two rows of kindColumns_data show against the two that name one.
ReportConditions range(const QDate &start, const QString &warehouse = {})
{
    ReportConditions c;
    c.start = start;
    c.end = QDate(2026, 3, 31);
    c.warehouse = warehouse;
    return c;
}

// Runs the business summary and returns one line per record, its cells in the order of shown and
// joined by single spaces. A statement that fails to open comes back as the single line "failed: "
// plus the error, so the comparison prints the error.
QStringList rowsOf(const ReportConditions &c, const ReportDecimals &decimals, const QStringList &shown = fields)
{
    const ReportStatement st = reportStatement(businessSummaryReport(), c, decimals);
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (const QString &field : shown) {
            const QVariant v = q.value(r, field);
            // Doubles print with 12 significant digits, so 141.0 reads "141" and tiny binary
            // remainders stay out of the text; other values print as their strings.
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString());
        }
        lines << cells.join(' ');
    }
    return lines;
}

} // namespace

void tst_BusinessSummary::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addBalanceData(*f));
    loginContext().QtyDecimals = 3;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    m_main = std::make_unique<MdiMain>(QSize(1100, 720));
    m_main->show();
    registerBusinessSummary();
}

void tst_BusinessSummary::cleanupTestCase()
{
    m_main.reset();
    f.reset();
}

// Every G001 row keeps one rule. Receipts take the purchase, gain and transfer in (20 + 1 + 5 =
// 26), and the -2 return lowers the issues (8 + 2 + 5 - 2 = 13). insums adds the 6 adjustment (100
// + 5 + 25 + 6 = 136). Closing is opening + in - out: 14 + 26 - 13 = 27, and 70 + 136 - 65 = 141.
void tst_BusinessSummary::kindColumns_data()
{
    QTest::addColumn<ReportConditions>("conditions");
    QTest::addColumn<QStringList>("rows");
    // The sales return shows -2 among the receipts and lowers the issues by 2;
    // gain and loss fill their own columns; the transfer fills both sides;
    // the price adjustment moves an amount only.
    QTest::newRow("every warehouse, start before the movements")
        << range(QDate(2026, 3, 1))
        << QStringList{"G001 14 70 20 100 -2 -10 0 1 5 5 25 26 136 8 40 0 2 10 5 25 0 13 65 6 27 141",
                       "G002 6 18 0 0 0 0 0 0 0 0 0 0 0 1 3 0 0 0 0 0 0 1 3 0 5 15"};
    // From 10 March the purchase, return and sale fall into the opening: 14 + 20 - (8 - 2) = 28
    // and 70 + 100 - 30 = 140. G002's sale does too, leaving it at 5 and 15 with no movement.
    QTest::newRow("every warehouse, start on the transfer")
        << range(QDate(2026, 3, 10))
        << QStringList{"G001 28 140 0 0 0 0 0 1 5 5 25 6 36 0 0 0 2 10 5 25 0 7 35 6 27 141",
                       "G002 5 15 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 5 15"};
    // The two warehouse openings add up to the all-warehouse one: 10 + 4 = 14 and 50 + 20 = 70.
    // Closing here is 10 + 20 - 13 = 17, and 50 + 106 - 65 = 91.
    QTest::newRow("main warehouse: the transfer issues")
        << range(QDate(2026, 3, 1), "主仓库")
        << QStringList{"G001 10 50 20 100 -2 -10 0 0 0 0 0 20 106 8 40 0 2 10 5 25 0 13 65 6 17 91",
                       "G002 6 18 0 0 0 0 0 0 0 0 0 0 0 1 3 0 0 0 0 0 0 1 3 0 5 15"};
    // Closing is 4 + 6 = 10 and 20 + 30 = 50. No adjustment and no sale reach this warehouse, and
    // G002 holds nothing here.
    QTest::newRow("other warehouse: the transfer and the gain receive")
        << range(QDate(2026, 3, 1), "分仓库")
        << QStringList{"G001 4 20 0 0 0 0 0 1 5 5 25 6 30 0 0 0 0 0 0 0 0 0 0 0 10 50",
                       "G002 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"};
}

void tst_BusinessSummary::kindColumns()
{
    QFETCH(ReportConditions, conditions);
    QFETCH(QStringList, rows);
    // The decimals match those initTestCase puts in the login context; the third is the amount
    // places.
    QCOMPARE(rowsOf(conditions, {3, 2, 2}), rows);
}

void tst_BusinessSummary::kindColumnsReadTheRangeAlone()
{
    // The balance pass keeps to its covering index; the kind columns, which
    // read the kind texts from the rows, walk the range's days only.
    const ReportStatement st = reportStatement(businessSummaryReport(), range(QDate(2026, 3, 1)), {3, 2, 2});
    SqlQuery q;
    // SQLite's explain query plan returns one record per step, with its text in the detail column.
    QVERIFY(q.open("explain query plan " + st.sql, st.params));
    QStringList ledger;
    for (int r = 0; r < q.recordCount(); ++r) {
        const QString step = q.value(r, "detail").toString();
        if (step.contains("V_GoodsAllList"))
            ledger << step;
    }
    // Exactly two steps may touch the ledger, so any third read of it fails here.
    QCOMPARE(ledger.size(), 2);
    QVERIFY2(ledger.filter("USING COVERING INDEX").size() == 1, qPrintable(ledger.join('\n')));
    // Any index name passes, but the search must bound Billdate on both sides with parameters.
    QVERIFY2(ledger.filter(QRegularExpression("SEARCH V_GoodsAllList USING INDEX \\S+ \\(Billdate>\\? AND Billdate<\\?\\)"))
                     .size() == 1,
             qPrintable(ledger.join('\n')));
}

void tst_BusinessSummary::unknownKindCountsInTotalsOnly()
{
    // A purchase return and a row of a kind the report does not list, with
    // quantities finer than the amount decimals.
    QVERIFY(f->exec("insert into V_GoodsAllList (Billdate, Billnum, Rownum, Goodsnum, Cknum, InQuantity, Incbsum, "
                    "OutQuantity, Outcbsum, Iotype, OthIotype) values "
                    "('2026-03-20','CGTH-001',1,'G002','CK01',-1.25,-3.75,0,0,'采购退货',''), "
                    "('2026-03-21','ZZRK-001',1,'G002','CK01',0.25,0.75,0,0,'组装入库','')"));
    // Amount decimals 1: quantities too round half to even, -1.25 to -1.2.
    const QStringList shown = {"goodsnum", "cgbackquan", "cgbacksums", "cginquan", "qtinquan", "inquan", "insums",
                               "lastquan"};
    // With {3, 2, 1} amounts keep one place. The rows are read here, while the two inserted bills
    // still exist.
    const QStringList rows = rowsOf(range(QDate(2026, 3, 1)), {3, 2, 1}, shown);
    // The inserted bills are removed before the comparison. A failing QCOMPARE returns at once, so
    // this order still leaves the fixture as the other tests expect.
    QVERIFY(f->exec("delete from V_GoodsAllList where Billnum in ('CGTH-001','ZZRK-001')"));
    // Row 1 is G002. The assembly receipt counts only in the totals: in is -1.25 + 0.25 = -1, the
    // amount is -3.75 + 0.75 = -3, and qtinquan stays 0. Closing is 6 - 1 sold - 1 = 4. value()
    // gives an empty string for a missing row, so a short result fails the comparison instead of
    // crashing.
    QCOMPARE(rows.value(1), QString("G002 -1.2 -3.8 0 0 -1 -3 4"));
}

void tst_BusinessSummary::windowShowsBalanceColumnsWithoutDrillDown()
{
    // p records the prompts; its texts and calls are compared at the end.
    ScriptedPrompter p;
    TReportfrm *w = ShowInOutTypeSummaryReport("mainfrm", range(QDate(2026, 3, 1)));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QString("TFindck_ioywhzlistfrm"));
    QCOMPARE(w->windowTitle(), QString("收发业务汇总表"));
    // The cast holds only because this report opens as a TSummaryfrm.
    DataGrid *grid = static_cast<TSummaryfrm *>(w)->shownGrid();
    // QTRY_COMPARE keeps processing events until the grid holds both goods or its timeout passes.
    QTRY_COMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->value(0, "dbinquan").toDouble(), 5.0);
    QCOMPARE(grid->value(0, "xsbackquan").toDouble(), -2.0);
    // Balance columns such as lastsums carry this background; kind columns such as cginquan carry
    // none.
    const QColor balance = delphiColor(15202302);
    QCOMPARE(grid->gridModel()->columns().at(grid->columnOf("lastsums")).background, balance);
    QVERIFY(!grid->gridModel()->columns().at(grid->columnOf("cginquan")).background.isValid());
    // The drill button stays hidden, and the double-click below must open no second window.
    QVERIFY(w->Selzl->isHidden());
    doubleClickRow(grid, 0);
    // Only the report window itself is in the MDI area.
    QCOMPARE(mainMdiArea()->subWindowList().size(), 1);
    // Its own wait, once, and no message.
    QCOMPARE(p.texts(), QStringList{"正在查询，请稍后..."});
    QCOMPARE(p.calls().first().function, QString("ShowWait"));
}

QTEST_MAIN(tst_BusinessSummary)
#include "tst_businesssummary.moc"
