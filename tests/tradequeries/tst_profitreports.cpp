// The gross profit and staff performance reports on a small set of sales:
// every description prepares with all its conditions and holds its grid
// fields; a month walks a Billdate index; the margins and averages never
// divide by zero and show 0 at or below cost; the department basis rounds
// its quantity and prices to the amount decimals; the staff figures per
// handler and bill (received and open from the open-item view, bills without
// a handler left out); offscreen, a staff row opens its bill and a
// department row its detail, each refused without the target's run right.
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "reportchecks.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradebills/openbill.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/tradebillcommands.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/profitreportwindows.h"

#include <QLabel>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Qt Test object: QtTest runs each private slot in declaration order as a test. A slot named with
// _data fills the rows that its twin reads with QFETCH. initTestCase runs before all of them and
// cleanupTestCase after all of them.
class tst_ProfitReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // The rows come from addDescriptionRows over the profit descriptions; each row carries the
    // caption and basis columns that the test fetches.
    void everyDescriptionPrepares_data();
    void everyDescriptionPrepares();
    // Uses the same caption and basis rows, so the plan check covers every description that the
    // prepare check covers.
    void monthWalksBilldateIndex_data();
    void monthWalksBilldateIndex();
    void detailMargins_data();
    void detailMargins();
    void summaryMarginsAndAverages_data();
    void summaryMarginsAndAverages();
    void departmentRoundsToAmountDecimals();
    void staffFigures_data();
    void staffFigures();
    void staffRowOpensItsBill();
    void departmentRowOpensItsDetail();

private:
    // Created first in initTestCase and reset first in cleanupTestCase, so the main window goes
    // away while the fixture database is still open.
    std::unique_ptr<MdiMain> m_main;
    std::unique_ptr<Fixture> f;
};

namespace {

// XSCK-001 (张三, 销售部): one line per margin case, total 45 less 5
// discount, a return of 3 on G002, received 20 plus a write-off of 5.
// XSCK-002 (李四, 市场部): one line with uneven figures, nothing received.
// XSCK-003: no handler. XSCK-000 (张三): a lower number on a later day.
const QStringList salesRows = {
    "insert into T_kh (khnum, khname) values ('K1','客户甲')",
    "insert into T_Goods (Goodsnum, Goodsname, units) values ('G001','零价','个'), ('G002','平价','个'), "
    "('G003','亏本','个'), ('G004','无成本','个'), ('G005','三分之一','个'), ('G006','数量抵消','个'), "
    "('G007','其他','个')",
    "insert into T_Storage (cknum, ckname) values ('CK01','主仓库')",
    "insert into T_Dept (bmnum, bmname) values ('BM01','销售部'), ('BM02','市场部')",
    "insert into T_Employee (ygnum, ygname) values ('YG01','张三'), ('YG02','李四')",
    "insert into B_Goodsout (Billnum, Billdate, khnum, cknum, ygnum, bmnum, czy, Totsum, yhje) values "
    "('XSCK-001','2026-03-02','K1','CK01','YG01','BM01','Admin',45,5), "
    "('XSCK-002','2026-03-03','K1','CK01','YG02','BM02','Admin',10.05,0), "
    "('XSCK-003','2026-03-04','K1','CK01','','','Admin',7,0), "
    "('XSCK-000','2026-03-20','K1','CK01','YG01','BM01','Admin',7,0)",
    "insert into B_GoodsOutList (Billnum, Rownum, goodsnum, cknum, Quantity, Unitsum, CUnitsum, Unsums) values "
    "('XSCK-001',1,'G001','CK01',2,0,5,0), "
    "('XSCK-001',2,'G002','CK01',1,10,10,3), "
    "('XSCK-001',3,'G003','CK01',1,8,10,0), "
    "('XSCK-001',4,'G004','CK01',4,20,0,0), "
    "('XSCK-001',5,'G005','CK01',3,3,2,0), "
    "('XSCK-001',6,'G006','CK01',2,6,2,0), "
    "('XSCK-001',7,'G006','CK01',-2,-4,-2,0), "
    "('XSCK-002',1,'G007','CK01',1.25,10.05,3.333,0), "
    "('XSCK-003',1,'G007','CK01',1,7,4,0), "
    "('XSCK-000',1,'G007','CK01',1,7,4,0)",
    "insert into B_Getlist (Billnum, oldBillnum, ThisGet) values ('SK-1','XSCK-001',20)",
    "insert into B_othhxlist (billnum, oldbillnum, Thissum) values ('HX-1','XSCK-001',5)",
};

// The whole of March 2026. Every sales bill in salesRows falls in it (2nd to 20th), so a test that
// changes nothing else sees all four bills.
ReportConditions march()
{
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    return c;
}

// Registers the profit descriptions before each lookup, so a test can ask for a description by
// caption whether or not anything else has registered them yet.
const ReportDescription &report(const QString &caption)
{
    registerProfitReports();
    return *findReport(caption);
}

// The statement's rows as "field=value" texts of the named fields.
QStringList rowsOf(const ReportStatement &st, const QStringList &fields)
{
    // Runs the statement's SQL with its bound parameters. On failure it returns a single "failed:
    // …" line, so QCOMPARE prints the SQL error instead of an empty list.
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields) {
            const QVariant v = q.value(r, field);
            // A NULL is written as "null" so it cannot compare equal to an empty text. Other
            // values go through QVariant::toString, which prints doubles without trailing zeros,
            // as in "33.33" or "2.5".
            cells << (v.isNull() ? QStringLiteral("null") : v.toString());
        }
        // One space-joined line per record, in the field order asked for, matching the expected
        // strings in the _data rows.
        lines << cells.join(' ');
    }
    return lines;
}

// Leaves out the wait and cost-progress calls, so only the messages shown to the user are
// compared, for example the single refusal text.
QStringList messages(const ScriptedPrompter &p)
{
    QStringList out;
    for (const auto &c : p.calls())
        if (c.function != "ShowWait" && c.function != "ShowCostProgress")
            out << c.text;
    return out;
}

} // namespace

void tst_ProfitReports::initTestCase()
{
    // The main window is shown before any report window is opened, because the tests open their
    // windows as children of "mainfrm".
    m_main = std::make_unique<MdiMain>(QSize(1000, 700));
    m_main->show();
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // Each insert is checked on its own, with its SQL as the failure text, so a schema mismatch
    // names the statement that broke.
    for (const QString &s : salesRows)
        QVERIFY2(f->exec(s), qPrintable(s));
    // All three decimals are 2, matching the {2, 2, 2} passed to reportStatement, so the windows
    // and the statements round alike.
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    registerProfitReportWindows();
}

void tst_ProfitReports::cleanupTestCase()
{
    // Clears the bill opener that staffRowOpensItsBill installs, in case a failed QVERIFY returned
    // before that test cleared it.
    setBillOpener({});
    m_main.reset();
    f.reset();
}

void tst_ProfitReports::everyDescriptionPrepares_data()
{
    addDescriptionRows(profitReports());
}

void tst_ProfitReports::everyDescriptionPrepares()
{
    QFETCH(QString, caption);
    QFETCH(int, basis);
    const ReportDescription &r = report(caption);
    // descriptionProblem returns an empty text when the description prepares and holds its fields;
    // otherwise its text becomes the failure message.
    const QString problem = descriptionProblem(r, basis, {2, 2, 2});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_ProfitReports::monthWalksBilldateIndex_data() { everyDescriptionPrepares_data(); }

void tst_ProfitReports::monthWalksBilldateIndex()
{
    QFETCH(QString, caption);
    QFETCH(int, basis);
    ReportConditions c = march();
    c.basis = basis;
    // The plan is taken for the real statement of each caption and basis over March, with the same
    // bound parameters as a real run.
    const ReportStatement st = reportStatement(report(caption), c, {2, 2, 2});
    SqlQuery plan;
    // SQLite's "explain query plan" returns one record per step; its detail column holds texts
    // such as "SEARCH H USING INDEX …".
    QVERIFY(plan.open("explain query plan " + st.sql, st.params));
    QStringList details;
    for (int i = 0; i < plan.recordCount(); ++i)
        details << plan.value(i, "detail").toString();
    const QString text = details.join('\n');
    // The table aliased H must be read through a B_Goodsout_Billdate index with both bounds. A
    // plan with only one bound, or with no index, fails here.
    QVERIFY2(text.contains(QRegularExpression(
                 "SEARCH H USING (COVERING )?INDEX B_Goodsout_Billdate\\w* \\(Billdate>\\? AND Billdate<\\?\\)")),
             qPrintable(text));
    if (caption != ProfitReport::StaffPerformance) {
        // Every report other than staff performance must reach all of its tables by search; a full
        // scan of H, L or any B_ table fails the test.
        QVERIFY2(!text.contains(QRegularExpression("SCAN (H|L|B_\\w+)\\b")), qPrintable(text));
        return;
    }
    // The open items are read once, looked up by an automatic index, not re-read per bill.
    QVERIFY2(text.contains(QRegularExpression("USING AUTOMATIC [A-Z ]*INDEX \\([^)]*oldbillnum=\\?\\)",
                                                      QRegularExpression::CaseInsensitiveOption)),
             qPrintable(text.right(600)));
    // No co-routine and no scan of the lines table L are allowed, so neither the lines nor a
    // subquery result are walked per bill.
    QVERIFY2(!text.contains("CO-ROUTINE") && !text.contains(QRegularExpression("SCAN L\\b")), qPrintable(text));
}

void tst_ProfitReports::detailMargins_data()
{
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QStringList>("rows"); // Unitsum cunitsum maoli maolilv
    // G001 has amount 0 at cost 5, so its margin would divide by zero. It shows 0, while maoli
    // keeps the loss of -5.
    QTest::newRow("amount 0: no division, margin 0") << "G001" << QStringList{"0 5 -5 0"};
    QTest::newRow("sold at cost") << "G002" << QStringList{"10 10 0 0"};
    QTest::newRow("below cost: the loss kept, margin 0") << "G003" << QStringList{"8 10 -2 0"};
    // G004 has cost 0 on an amount of 20: maoli 20, margin 20/20 = 100.
    QTest::newRow("no cost amount: margin 100") << "G004" << QStringList{"20 0 20 100"};
    // G005: 3 - 2 = 1, and 1/3 × 100 = 33.333…, shown as 33.33 with two places.
    QTest::newRow("margin rounded to 2 places") << "G005" << QStringList{"3 2 1 33.33"};
    // G006 has two lines. The first gives 6 - 2 = 4 and 4/6 → 66.67. The second, negative line
    // gives -4 - (-2) = -2, a loss, so its margin shows 0.
    QTest::newRow("a negative line sold above its cost") << "G006" << QStringList{"6 2 4 66.67", "-4 -2 -2 0"};
}

void tst_ProfitReports::detailMargins()
{
    QFETCH(QString, goods);
    QFETCH(QStringList, rows);
    ReportConditions c = march();
    c.goodsCode = goods;
    // Each test goods sits only on XSCK-001's lines, so filtering by goods code leaves exactly
    // that goods' detail lines.
    QCOMPARE(rowsOf(reportStatement(report(ProfitReport::GrossProfitDetail), c, {2, 2, 2}),
                    {"Unitsum", "cunitsum", "maoli", "maolilv"}),
             rows);
}

void tst_ProfitReports::summaryMarginsAndAverages_data()
{
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("row"); // xsquan xssums xsprice cbsums cbprice maoli maolilv
    // G001: 2 items for 0, cost 5. The sale price is 0/2 = 0 and the cost price is 5/2 = 2.5.
    QTest::newRow("amount 0") << "G001" << "2 0 0 5 2.5 -5 0";
    QTest::newRow("at cost") << "G002" << "1 10 10 10 10 0 0";
    QTest::newRow("below cost") << "G003" << "1 8 8 10 10 -2 0";
    QTest::newRow("no cost amount") << "G004" << "4 20 5 0 0 20 100";
    // G005: sale price 3/3 = 1 and cost price 2/3 → 0.67; margin 1/3 → 33.33.
    QTest::newRow("averages and margin rounded") << "G005" << "3 3 1 2 0.67 1 33.33";
    // G006's quantities 2 and -2 sum to 0, so both averages show 0 instead of dividing by zero.
    // The amounts are 6 - 4 = 2 and the costs 2 - 2 = 0, giving maoli 2 and margin 100.
    QTest::newRow("quantities summing to 0: averages 0") << "G006" << "0 2 0 0 0 2 100";
}

void tst_ProfitReports::summaryMarginsAndAverages()
{
    QFETCH(QString, goods);
    QFETCH(QString, row);
    ReportConditions c = march();
    c.goodsCode = goods;
    // Basis 0 with a single goods code yields exactly one summary row, compared as a one-element
    // list.
    c.basis = 0;
    QCOMPARE(rowsOf(reportStatement(report(ProfitReport::GrossProfitSummary), c, {2, 2, 2}),
                    {"xsquan", "xssums", "xsprice", "cbsums", "cbprice", "maoli", "maolilv"}),
             QStringList{row});
}

void tst_ProfitReports::departmentRoundsToAmountDecimals()
{
    // 1.25 items for 10.05 at a cost of 3.333: quantity 3 places, prices 3, amounts 1.
    const ReportDecimals d{3, 3, 1};
    const QStringList fields = {"xsquan", "xssums", "xsprice", "cbsums", "cbprice", "maoli", "maolilv"};
    ReportConditions c = march();
    // 李四 handles only XSCK-002 (1.25 items, 10.05, cost 3.333), so each basis yields one row.
    c.handler = "李四";
    c.basis = 2;
    // Basis 2 keeps 3 places for quantity and prices: 10.05/1.25 = 8.04 and 3.333/1.25 = 2.6664 →
    // 2.666. The amounts take 1 place: 10.1, 3.3, and 10.05 - 3.333 = 6.717 → 6.7. The margin is
    // 6.717/10.05 → 66.84.
    QCOMPARE(rowsOf(reportStatement(report(ProfitReport::GrossProfitSummary), c, d), fields),
             QStringList{"1.25 10.1 8.04 3.3 2.666 6.7 66.84"});
    c.basis = 3;
    // The department basis rounds quantity and prices to the 1 amount place instead: 1.25 → 1.2,
    // 8.04 → 8, 2.666 → 2.7. The amounts and the two-place margin are unchanged.
    QCOMPARE(rowsOf(reportStatement(report(ProfitReport::GrossProfitSummary), c, d), fields),
             QStringList{"1.2 10.1 8 3.3 2.7 6.7 66.84"});
}

void tst_ProfitReports::staffFigures_data()
{
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QStringList>("rows");
    // ygnum Billnum Billdate xssums yhsums backsums cbsums yessums nosums maoli
    QTest::newRow("per handler and bill, by handler code and bill number; no handler left out")
        << QString() << QStringList{"YG01 XSCK-000 2026-03-20 7 0 0 4 0 7 3",
                                    "YG01 XSCK-001 2026-03-02 45 5 3 27 25 15 18",
                                    "YG02 XSCK-002 2026-03-03 10.05 0 0 3.33 0 10.05 6.72"};
    // With G005 only, the bill-level figures (45, 5, 25, 15) stay whole. The cost is that line's
    // 2, so maoli is 43. The return of 3 was on G002, so backsums is 0.
    QTest::newRow("one goods: the bill's total, that line's cost")
        << "G005" << QStringList{"YG01 XSCK-001 2026-03-02 45 5 0 2 25 15 43"};
}

void tst_ProfitReports::staffFigures()
{
    QFETCH(QString, goods);
    QFETCH(QStringList, rows);
    ReportConditions c = march();
    c.goodsCode = goods;
    QCOMPARE(rowsOf(reportStatement(report(ProfitReport::StaffPerformance), c, {2, 2, 2}),
                    {"ygnum", "Billnum", "Billdate", "xssums", "yhsums", "backsums", "cbsums", "yessums", "nosums",
                     "maoli"}),
             rows);
}

void tst_ProfitReports::staffRowOpensItsBill()
{
    ScriptedPrompter p;
    // Bill commands must be registered and an opener installed, because a staff row opens its bill
    // through setBillOpener; here the opener goes to OpenBillByNumber.
    registerTradeBillCommands();
    setBillOpener([](const QString &window, const QString &number) { OpenBillByNumber(window, number); });
    // Checks the condition dialog on its own first: its title, and that its Phzyj control starts
    // hidden.
    std::unique_ptr<TFindxs_ygyjcontfrm> dlg(new TFindxs_ygyjcontfrm);
    QCOMPARE(dlg->windowTitle(), QString("业务员业绩分析表"));
    QVERIFY(dlg->Phzyj && dlg->Phzyj->isHidden());
    dlg.reset();

    // The row's right is the sales goods-out bill module's run right, not the report's own, so
    // that module is denied here.
    QVERIFY(f->exec("update UserMod set IsRun = 'ㄨ' where Modname = '销售出库单'"));
    auto *w = qobject_cast<TSummaryfrm *>(ShowStaffPerformanceReport("mainfrm", march()));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("业务员业绩分析"));
    QCOMPARE(w->Label2->text(), QString("业务员业绩分析表"));
    // Three rows, not four, because XSCK-003 has no handler.
    QCOMPARE(w->shownGrid()->rowCount(), 3);
    QCOMPARE(w->Label3->text(), QString("共计：3 条数据"));
    // Row 1 is XSCK-001 in the handler-then-bill order.
    w->shownGrid()->setCurrentRowIndex(1);
    w->SelzlClick();
    QCOMPARE(messages(p), QStringList{"您无权操作该功能！"});
    // The refusal leaves Bill_goodsoutfrm unset, so no bill window was opened.
    QVERIFY(!Bill_goodsoutfrm);

    QVERIFY(f->exec("update UserMod set IsRun = '√' where Modname = '销售出库单'"));
    // Once the module may run again, the same row opens XSCK-001 by double-click.
    doubleClickRow(w->shownGrid(), 1);
    QVERIFY(Bill_goodsoutfrm);
    QCOMPARE(Bill_goodsoutfrm->Billnum->text(), QString("XSCK-001"));
    // The bill and report windows are deleted and the opener cleared, so no window or opener stays
    // behind for the next test.
    delete Bill_goodsoutfrm.data();
    delete w;
    setBillOpener({});
}

void tst_ProfitReports::departmentRowOpensItsDetail()
{
    ScriptedPrompter p;
    ReportConditions c = march();
    // Basis 3 is the department summary; G007 appears on XSCK-000, XSCK-002 and XSCK-003, and not
    // on XSCK-001.
    c.basis = 3;
    c.goodsCode = "G007";
    auto *w = qobject_cast<TSummaryfrm *>(ShowGrossProfitSummaryReport("mainfrm", c));
    QVERIFY(w);
    QCOMPARE(w->shownBasis(), 3);
    QCOMPARE(w->Label2->text(), QString("部门销售毛利汇总表"));
    // BM01's XSCK-000, BM02's XSCK-002, and the bill without a department.
    QCOMPARE(w->shownGrid()->rowCount(), 3);
    // Assumes 市场部 is at row 1 or 2 and checks row 1; this keeps the test independent of where the
    // bill without a department sorts.
    const int bm02 = w->shownGrid()->value(1, "bmname").toString() == "市场部" ? 1 : 2;

    // Here the right checked is the detail report's own module, named by its caption.
    QVERIFY(f->exec("update UserMod set IsRun = 'ㄨ' where Modname = ?", {ProfitReport::GrossProfitDetail}));
    w->shownGrid()->setCurrentRowIndex(bm02);
    w->SelzlClick();
    // With the run right denied, the selection opens no detail window.
    QVERIFY(!openReportWindow(ProfitReport::GrossProfitDetail));

    QVERIFY(f->exec("update UserMod set IsRun = '√' where Modname = ?", {ProfitReport::GrossProfitDetail}));
    doubleClickRow(w->shownGrid(), bm02);
    TReportfrm *detail = openReportWindow(ProfitReport::GrossProfitDetail);
    QVERIFY(detail);
    // The detail takes the clicked row's department and keeps the summary's goods code, so only
    // XSCK-002's G007 line remains.
    QCOMPARE(detail->conditions().department, QString("市场部"));
    QCOMPARE(detail->conditions().goodsCode, QString("G007")); // the summary's other conditions stay
    QCOMPARE(detail->DBGridEh1->rowCount(), 1);
    QCOMPARE(detail->DBGridEh1->value(0, "Billnum").toString(), QString("XSCK-002"));
    delete detail;
    delete w;
}

// QTEST_MAIN provides main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_ProfitReports)
#include "tst_profitreports.moc"
