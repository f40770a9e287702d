// 费用支出明细表 and 费用支出汇总表 over fee bills written directly: both
// descriptions prepare, a month walks the bill-date index, the conditions
// select the lines worked out by hand, each item's total equals its detail
// lines' (rounded once per item); offscreen, a summary row opens the detail
// of its item and a detail line its fee bill, each refused without the
// target's run right.
#include "analysis/expensereports.h"
#include "analysis/windows/analysiscommands.h"
#include "analysis/windows/expensewindows.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "stockfundbills/windows/otherbillwindow.h"
#include "stockfundbills/windows/stockfundbillcommands.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradebills/openbill.h"
#include "tradequeries/reportchecks.h"
#include "tradequeries/salesreports.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Runs the fee detail and fee summary reports against the bills addFees writes. It checks them
// first as statements and query plans, then through the report windows and their drills inside
// m_main.
class tst_ExpenseReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void descriptionsPrepare_data();
    void descriptionsPrepare();
    void monthSearchesBilldateIndex_data();
    void monthSearchesBilldateIndex();
    void detailConditionsSelect_data();
    void detailConditionsSelect();
    void summaryTotalsEachItemOnce();
    void summaryRowOpensItsItemsDetail();
    void drillsRefusedWithoutTheTargetsRunRight();

private:
    // The database that initTestCase opens and fills with addFees' rows; it is reset after m_main.
    std::unique_ptr<Fixture> f;
    // The main window the report and bill windows open in. showActive must succeed before any
    // window test runs.
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// Two places for quantity, price and amount, the same as initTestCase gives the login context;
// 10.006 then prints as 10.01.
const ReportDecimals Decimals{2, 2, 2};

// Both end days count. FYZC-001 of 1 March and FYZC-003 of 31 March are listed, and FYZC-004 of 1
// April never is.
ReportConditions march()
{
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    return c;
}

// One line per record, with the named fields joined by single spaces and doubles given 12
// significant digits. A statement that fails to open returns one "failed: " line, so the
// comparison shows the error.
QStringList rowsOf(const QString &caption, const ReportConditions &c, const QStringList &fields)
{
    const ReportStatement st = reportStatement(*findReport(caption), c, Decimals);
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields) {
            const QVariant v = q.value(r, field);
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString());
        }
        lines << cells.join(' ');
    }
    return lines;
}

// Closes every MDI sub-window, then delivers the pending deferred deletes at once. This way the
// windows are gone before the next test looks for report windows.
void closeWindows()
{
    mainMdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Three March fee bills and one in April. 房租's lines carry a third decimal:
// rounded one by one they sum to 0.01 more than their total rounded once.
bool addFees(Fixture &f)
{
    // FYZC-001's lines add up to its Paysum exactly (10.006 + 20.024 = 30.03), while FYZC-002's
    // give 20.506 against 20.51. Only FYZC-001 carries the document number PJ9, and FYZC-002 has
    // no department.
    const QStringList sql = {
        "insert into T_Employee (ygnum, ygname) values ('Y1','张三'), ('Y2','李四')",
        "insert into T_Dept (bmnum, bmname) values ('B1','行政部')",
        "insert into T_fare (fynum, fyname) values ('F1','房租'), ('F2','水电费')",
        "insert into B_Othfare (Billnum, Billdate, ygnum, bmnum, Paysum, pjnum, czy) values "
        "('FYZC-001','2026-03-01','Y1','B1',30.03,'PJ9','Admin'), "
        "('FYZC-002','2026-03-20','Y2','',20.51,'','Admin'), "
        "('FYZC-003','2026-03-31','Y1','B1',100,'','Admin'), "
        "('FYZC-004','2026-04-01','Y1','B1',7,'','Admin')",
        "insert into B_othfarelist (Billnum, faretype, unitsum, rem, Rownum) values "
        "('FYZC-001','房租',10.006,'',1), ('FYZC-001','水电费',20.024,'',2), "
        "('FYZC-002','房租',10.006,'',1), ('FYZC-002','水电费',10.5,'',2), "
        "('FYZC-003','房租',100,'',1), ('FYZC-004','房租',7,'',1)",
    };
    // The first statement that fails ends the loop with false, and initTestCase's QVERIFY turns
    // that into a failure.
    for (const QString &s : sql)
        if (!f.exec(s))
            return false;
    return true;
}

} // namespace

void tst_ExpenseReports::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addFees(*f));
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    // The expense windows are registered once here, before any test opens one.
    registerExpenseWindows();

    m_main = std::make_unique<MdiMain>();
    QVERIFY(m_main->showActive());
}

void tst_ExpenseReports::cleanupTestCase()
{
    m_main.reset();
    f.reset();
}

// addDescriptionRows supplies the caption and basis columns that descriptionsPrepare fetches.
void tst_ExpenseReports::descriptionsPrepare_data() { addDescriptionRows(expenseReports()); }

void tst_ExpenseReports::descriptionsPrepare()
{
    QFETCH(QString, caption);
    QFETCH(int, basis);
    // An empty problem means the description prepared. Otherwise its text becomes the failure
    // message.
    const QString problem = descriptionProblem(*findReport(caption), basis, Decimals);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_ExpenseReports::monthSearchesBilldateIndex_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("detail") << ExpenseReport::Detail;
    QTest::newRow("summary") << ExpenseReport::Summary;
}

// The plan must search B_Othfare_Billdate with both bounds of the month, matched in any letter
// case. No step may start with SCAN, so a full read of any table fails the test.
void tst_ExpenseReports::monthSearchesBilldateIndex()
{
    QFETCH(QString, caption);
    const ReportStatement st = reportStatement(*findReport(caption), march(), Decimals);
    SqlQuery q;
    QVERIFY(q.open("explain query plan " + st.sql, st.params));
    QStringList plan;
    for (int r = 0; r < q.recordCount(); ++r)
        plan << q.value(r, "detail").toString();
    QVERIFY2(!plan.filter(QRegularExpression("SEARCH \\S+ USING INDEX B_Othfare_Billdate \\(Billdate>\\? AND "
                                             "Billdate<\\?\\)",
                                             QRegularExpression::CaseInsensitiveOption))
                  .isEmpty(),
             qPrintable(plan.join('\n')));
    QVERIFY2(plan.filter(QRegularExpression("^SCAN")).isEmpty(), qPrintable(plan.join('\n')));
}

// Unitsum is rounded per line, so 10.006 shows as 10.01. The item has to match exactly, so a
// trailing blank finds nothing. PJ9 finds FYZC-001 through its document number, and FYZC-002 is
// found by its bill number. 张三 is Y1, who handled FYZC-001 and FYZC-003. 行政部 is B1, which FYZC-002
// lacks.
void tst_ExpenseReports::detailConditionsSelect_data()
{
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("lines"); // billnum faretype Unitsum, by date
    QTest::newRow("the month, both end days")
        << "" << "" << "" << ""
        << QStringList{"FYZC-001 房租 10.01", "FYZC-001 水电费 20.02", "FYZC-002 房租 10.01", "FYZC-002 水电费 10.5",
                       "FYZC-003 房租 100"};
    QTest::newRow("one item") << "" << "水电费" << "" << ""
                              << QStringList{"FYZC-001 水电费 20.02", "FYZC-002 水电费 10.5"};
    QTest::newRow("an item with a trailing blank matches nothing") << "" << "水电费 " << "" << "" << QStringList{};
    QTest::newRow("the document number") << "PJ9" << "" << "" << ""
                                         << QStringList{"FYZC-001 房租 10.01", "FYZC-001 水电费 20.02"};
    QTest::newRow("the bill number and an item") << "FYZC-002" << "房租" << "" << ""
                                                 << QStringList{"FYZC-002 房租 10.01"};
    QTest::newRow("handler") << "" << "房租" << "张三" << "" << QStringList{"FYZC-001 房租 10.01", "FYZC-003 房租 100"};
    QTest::newRow("department") << "" << "" << "" << "行政部"
                                << QStringList{"FYZC-001 房租 10.01", "FYZC-001 水电费 20.02", "FYZC-003 房租 100"};
}

void tst_ExpenseReports::detailConditionsSelect()
{
    QFETCH(QString, bill);
    QFETCH(QString, item);
    QFETCH(QString, handler);
    QFETCH(QString, department);
    QFETCH(QStringList, lines);
    // An empty condition removes nothing, as the first data row shows: all four are empty and
    // every March line is listed.
    ReportConditions c = march();
    c.billNumber = bill;
    c.handler = handler;
    c.department = department;
    c.values.insert(ExpenseReport::FeeItem, item);
    QCOMPARE(rowsOf(ExpenseReport::Detail, c, {"billnum", "faretype", "Unitsum"}), lines);
}

void tst_ExpenseReports::summaryTotalsEachItemOnce()
{
    // 房租: 10.006 + 10.006 + 100 = 120.012, rounded once 120.01; its detail
    // lines rounded one by one give 120.02. 水电费: 20.024 + 10.5 = 30.524
    // → 30.52, as its lines 20.02 + 10.5.
    const QStringList summary = rowsOf(ExpenseReport::Summary, march(), {"faretype", "Unitsums"});
    QCOMPARE(summary, (QStringList{"房租 120.01", "水电费 30.52"}));
    QStringList detailSums;
    for (const QString &row : summary) {
        const QString item = row.section(' ', 0, 0);
        double sum = 0;
        // detailConditions builds the conditions a drill from this item uses, so the loop adds
        // exactly the lines that item's detail gives.
        for (const QString &line : rowsOf(ExpenseReport::Detail, detailConditions(march(), Dimension::FeeType, item),
                                          {"Unitsum"}))
            sum += line.toDouble();
        detailSums << item + ' ' + QString::number(sum, 'f', 2);
    }
    // 房租's lines give 10.01 + 10.01 + 100 = 120.02, one cent above the summary's 120.01; 水电费
    // agrees.
    QCOMPARE(detailSums, (QStringList{"房租 120.02", "水电费 30.52"}));
    // Narrowed like the detail: the summary's item condition and its handler.
    ReportConditions c = march();
    // 李四 is Y2, who handled only FYZC-002: 10.006 rounds to 10.01, and 10.5 stays as it is.
    c.handler = "李四";
    QCOMPARE(rowsOf(ExpenseReport::Summary, c, {"faretype", "Unitsums"}), (QStringList{"房租 10.01", "水电费 10.5"}));
    c.values.insert(ExpenseReport::FeeItem, "房租");
    QCOMPARE(rowsOf(ExpenseReport::Summary, c, {"faretype", "Unitsums"}), QStringList{"房租 10.01"});
}

void tst_ExpenseReports::summaryRowOpensItsItemsDetail()
{
    ScriptedPrompter p;
    // whenModal answers the condition dialog as it opens. It checks the dialog's title and hidden
    // panels, sets March and a lone blank as the item, and confirms with Btent.
    whenModal<TFindzj_Farehzcontfrm>([](TFindzj_Farehzcontfrm *d) {
        QCOMPARE(d->windowTitle(), ExpenseReport::Summary);
        QVERIFY(!d->Phzyj || d->Phzyj->isHidden());
        QVERIFY(d->PBillnum->isHidden());
        QCOMPARE(d->findChild<QFrame *>("Pfaretype")->findChild<QLabel *>()->text(), QString("费用类型："));
        d->sDate->setDate(QDate(2026, 3, 1));
        d->eDate->setDate(QDate(2026, 3, 31));
        // A lone blank here still lists both items, as the two summary rows expected below
        // require. This differs from the trailing blank in detailConditionsSelect, which lists
        // nothing.
        d->faretype->setText(" ");
        d->Btent->click();
    });
    QVERIFY(ShowFeeSummaryQuery("mainfrm"));
    // openReportWindow finds the window open under this caption. A null result fails the next
    // check.
    auto *summary = qobject_cast<TSummaryfrm *>(openReportWindow(ExpenseReport::Summary));
    QVERIFY(summary);
    QCOMPARE(summary->objectName(), QString("TFindzj_Farehzlistfrm"));
    QVERIFY(summary->Btal->isHidden());
    QCOMPARE(summary->Selzl->text(), QString("明细数据"));
    QCOMPARE(summary->Label2->text(), ExpenseReport::Summary);
    QTRY_COMPARE(summary->shownGrid()->rowCount(), 2);
    QCOMPARE(summary->Label3->text(), QString("共计：2 条数据"));

    // Two rows opened in turn: one detail window, showing each item.
    for (int row : {1, 0}) {
        const QString item = summary->shownGrid()->value(row, "faretype").toString();
        const double total = summary->shownGrid()->value(row, "Unitsums").toDouble();
        doubleClickRow(summary->shownGrid(), row);
        TReportfrm *detail = openReportWindow(ExpenseReport::Detail);
        QVERIFY(detail);
        QCOMPARE(detail->objectName(), QString("TFindzj_FareMxlistfrm"));
        QCOMPARE(detail->Label1->text(), QString("日期范围：2026-03-01 至 2026-03-31"));
        // Each item has at least two March lines: three for 房租 and two for 水电费.
        QVERIFY(detail->DBGridEh1->rowCount() >= 2);
        double sum = 0;
        for (int r = 0; r < detail->DBGridEh1->rowCount(); ++r) {
            QCOMPARE(detail->DBGridEh1->value(r, "faretype").toString(), item);
            sum += detail->DBGridEh1->value(r, "Unitsum").toDouble();
        }
        // The lines, rounded one by one, may exceed the total rounded once by one cent, as 120.02
        // does against 120.01. The extra 0.0000001 absorbs binary error in the sum.
        QVERIFY(qAbs(sum - total) <= 0.0100001);
    }
    // Neither the dialog nor either drill may raise a message.
    QCOMPARE(p.shownMessages(), QStringList{});
    closeWindows();
}

void tst_ExpenseReports::drillsRefusedWithoutTheTargetsRunRight()
{
    ScriptedPrompter p;
    QVERIFY(OpenSettingsRow());
    registerStockFundBillCommands();
    registerAnalysisCommands();
    // The bill opener passes a detail line's window and bill number to OpenBillByNumber. It is
    // reset to empty at the end.
    setBillOpener([](const QString &window, const QString &number) { OpenBillByNumber(window, number); });
    // Both commands must be registered before the drills are tried.
    QVERIFY(hasCommand("N136") && hasCommand("N137"));

    auto *summary = qobject_cast<TSummaryfrm *>(ShowFeeSummaryReport("mainfrm", march()));
    QVERIFY(summary);
    QTRY_COMPARE(summary->shownGrid()->rowCount(), 2);
    // Writing this mark into isRun takes the detail report's run right from Admin. The
    // double-click then shows the refusal and opens no detail window.
    QVERIFY(f->exec("update UserMod set isRun='ㄨ' where Username='Admin' and Modname=?", {ExpenseReport::Detail}));
    doubleClickRow(summary->shownGrid(), 0);
    QCOMPARE(p.shownMessages(), QStringList{"您无权操作该功能！"});
    QVERIFY(!openReportWindow(ExpenseReport::Detail));
    // The right is given back before the detail report is opened directly below.
    QVERIFY(f->exec("update UserMod set isRun='√' where Username='Admin' and Modname=?", {ExpenseReport::Detail}));

    // The detail line opens its fee bill, once the bill window may run.
    TReportfrm *detail = ShowFeeDetailReport("mainfrm", march());
    QVERIFY(detail);
    // All five March lines are listed. Row 4, the last by date, is FYZC-003's 房租.
    QTRY_COMPARE(detail->DBGridEh1->rowCount(), 5);
    // Now the fee bill window loses its run right, so the same double-click is refused and
    // Bill_othfarefrm stays null.
    QVERIFY(f->exec("update UserMod set isRun='ㄨ' where Username='Admin' and Modname='费用支出单'"));
    p.clear();
    doubleClickRow(detail->DBGridEh1, 4);
    QCOMPARE(p.shownMessages(), QStringList{"您无权操作该功能！"});
    QVERIFY(!Bill_othfarefrm);
    QVERIFY(f->exec("update UserMod set isRun='√' where Username='Admin' and Modname='费用支出单'"));
    doubleClickRow(detail->DBGridEh1, 4);
    // With the right back, the line opens its bill, and that window shows FYZC-003.
    QVERIFY(Bill_othfarefrm);
    QCOMPARE(Bill_othfarefrm->Billnum->text(), QString("FYZC-003"));
    // The bill window is destroyed through the pointer Bill_othfarefrm holds. The opener is then
    // emptied so that no later test opens a bill through it.
    delete Bill_othfarefrm.data();
    setBillOpener({});
    closeWindows();
}

QTEST_MAIN(tst_ExpenseReports)
#include "tst_expensereports.moc"
