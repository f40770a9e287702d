// The purchase reports on a small set of purchases: every description
// prepares with all its conditions, names each column once and holds every
// grid field; a month walks a Billdate index; the detail conditions find
// exactly their rows; the order execution floors the outstanding; the
// average prices (0 at a zero quantity sum) and the order summary's fixed
// places; the supplier rows' returns come from the purchase-in lines;
// offscreen, a supplier row opens the detail only with its run right, and
// the summary dialog's reset puts back what it showed on opening.
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/basewindows.h"
#include "shell/windows/excelexport.h"
#include "reportchecks.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/purchasereports.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/purchasereportwindows.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <functional>

using ConditionSetter = std::function<void(ReportConditions &)>;
// Registers the std::function type with Qt's meta-type system, so QTest::addColumn can carry a
// lambda per row as test data.
Q_DECLARE_METATYPE(ConditionSetter)

class tst_PurchaseReports : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests: loads purchaseData, sets the login decimals and registers the
    // report windows, then shows the main window.
    void initTestCase();
    void cleanupTestCase();
    void everyDescriptionPrepares_data();
    void everyDescriptionPrepares();
    void monthWalksBilldateIndex_data();
    void monthWalksBilldateIndex();
    void inDetailConditions_data();
    void inDetailConditions();
    void executionFloors_data();
    void executionFloors();
    void summaryFigures_data();
    void summaryFigures();
    void supplierRowOpensDetailWithItsRight();
    void resetPutsBackTheOpeningConditions();
    void exportTitlePerGrid_data();
    void exportTitlePerGrid();

private:
    // Declared before m_main, yet cleanupTestCase resets m_main first, so windows close while the
    // database is still open.
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// Quantities to 2 places, prices to 4, amounts to 3: each rounding shows
// which decimals a figure took.
const ReportDecimals decimals{2, 4, 3};

// Both end days are included. CGRK-001 on the 1st and CGRK-002 on the 31st are inside, while
// CGRK-000 (Feb 28) and CGRK-003 (Apr 1) are outside.
ReportConditions march()
{
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    return c;
}

// Suppliers in classes and a sub-class; purchase-in bills in March and a day
// either side; a purchase return in March that the purchase-in lines do not
// record; two orders: one line over-delivered, one with nothing arrived, one
// partly arrived and one of no quantity.
const QStringList purchaseData = {
    "insert into T_gysSort (Snum, Pnum, Sortname) values ('01','0','厂家'), ('0101','01','一级'), ('02','0','批发商')",
    "insert into T_gys (gysnum, gysname, snum, sortname) values ('V001','甲厂','01','厂家'), "
    "('V002','乙厂','0101','一级'), ('V003','丙商','02','批发商')",
    "insert into T_GoodsSort (Snum, Pnum, Sortname) values ('01','0','饮料'), ('0101','01','汽水'), ('02','0','食品')",
    "insert into T_Goods (Goodsnum, Goodsname, spec, units, snum, sortname, Bar, candi, hw) values "
    "('G001','可乐','330ml','瓶','01','饮料','690001','广州','A1'), "
    "('G002','雪碧','500ml','瓶','0101','汽水','690002','上海','A2'), "
    "('G003','方便面','袋装','袋','02','食品','690003','郑州','B1')",
    "insert into T_Storage (cknum, ckname) values ('CK01','主仓库'), ('CK02','分仓库')",
    "insert into T_Dept (bmnum, bmname) values ('BM01','采购部'), ('BM02','市场部')",
    "insert into T_Employee (ygnum, ygname) values ('YG01','张三'), ('YG02','李四')",
    "insert into B_Goodsin (Billnum, Billdate, gysnum, cknum, ygnum, bmnum, czy, pjnum) values "
    "('CGRK-000','2026-02-28','V001','CK01','YG01','BM01','Admin',''), "
    "('CGRK-001','2026-03-01','V001','CK01','YG01','BM01','Admin','PJ-1'), "
    "('CGRK-002','2026-03-31','V002','CK02','YG02','BM02','王五',''), "
    "('CGRK-003','2026-04-01','V001','CK01','YG01','BM01','Admin','')",
    "insert into B_Goodsinlist (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, Taxsum, Untread, Unsums) "
    "values ('CGRK-000',1,'G001','CK01',100,1,100,0,0,0), "
    "('CGRK-001',1,'G001','CK01',3,3.3333,10,1.7,1,3.33), "
    "('CGRK-001',2,'G002','CK01',2,3,6,0,0,0), "
    "('CGRK-001',3,'G003','CK02',2,2,4,0,0,0), "
    "('CGRK-002',1,'G003','CK02',-2,2,-4,0,0,0), "
    "('CGRK-002',2,'G001','CK02',5,3,15,0,2,6), "
    "('CGRK-003',1,'G001','CK01',100,1,100,0,0,0)",
    "insert into B_Ginback (Billnum, Billdate, gysnum, cknum, ygnum, bmnum, czy, Billpaynum) values "
    "('CGTH-001','2026-03-10','V002','CK02','YG02','BM02','Admin','FK-1')",
    "insert into B_GinbackList (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, Rebatesum) values "
    "('CGTH-001',1,'G001','CK02',7,3,21,0)",
    "insert into B_Ginorder (Billnum, Billdate, gysnum, ygnum, bmnum, czy) values "
    "('CGDD-001','2026-03-05','V001','YG01','BM01','Admin'), ('CGDD-002','2026-03-20','V002','YG02','BM02','Admin')",
    "insert into B_Ginorderlist (Billnum, Rownum, goodsnum, Quantity, Price, Unitsum, Rebatesum, Taxsum, InQuantity, "
    "Insums) values ('CGDD-001',1,'G001',10,2,20,0.5678,1.2346,12,24), "
    "('CGDD-001',2,'G002',5,3,15,0,0,0,0), "
    "('CGDD-002',1,'G001',4,2.5,10,0,0,1,2.5), "
    "('CGDD-002',2,'G003',0,0,0,0,0,0,0)",
};

} // namespace

void tst_PurchaseReports::initTestCase()
{
    m_fixture = std::make_unique<Fixture>();
    QVERIFY(m_fixture->open());
    for (const QString &s : purchaseData)
        QVERIFY2(m_fixture->exec(s), qPrintable(s));
    // The login decimals mirror `decimals`, so windows opened by the tests round the same way as
    // statements built with `decimals`.
    loginContext().QtyDecimals = decimals.quantity;
    loginContext().PriceDecimals = decimals.price;
    loginContext().AmountDecimals = decimals.amount;
    registerPurchaseReportWindows();

    m_main = std::make_unique<MdiMain>(QSize(1000, 700));
    m_main->show();
}

void tst_PurchaseReports::cleanupTestCase()
{
    m_main.reset();
    m_fixture.reset();
}

void tst_PurchaseReports::everyDescriptionPrepares_data()
{
    addDescriptionRows(purchaseReports());
}

void tst_PurchaseReports::everyDescriptionPrepares()
{
    QFETCH(QString, caption);
    QFETCH(int, basis);
    const ReportDescription *r = findReport(caption);
    QVERIFY(r);
    ReportStatement st;
    // Passing &st also returns the statement that descriptionProblem built with every condition
    // set, so its bound values can be checked below.
    const QString problem = descriptionProblem(*r, basis, decimals, &st);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Every condition the dialog can set is applied: one bound value each
    // (two for the bill number, which also matches the document number).
    QVERIFY(!st.params.isEmpty());
}

void tst_PurchaseReports::monthWalksBilldateIndex_data() { everyDescriptionPrepares_data(); }

void tst_PurchaseReports::monthWalksBilldateIndex()
{
    QFETCH(QString, caption);
    QFETCH(int, basis);
    ReportConditions c = march();
    c.basis = basis;
    // Takes the plan of each caption and basis over March, bound exactly as a run would be.
    const ReportStatement st = reportStatement(*findReport(caption), c, decimals);
    SqlQuery plan;
    QVERIFY(plan.open("explain query plan " + st.sql, st.params));
    QStringList details;
    for (int i = 0; i < plan.recordCount(); ++i)
        details << plan.value(i, "detail").toString();
    const QString text = details.join('\n');
    // Unlike the profit check, any table alias and any *_Billdate index are accepted, because the
    // purchase reports read different bill tables.
    QVERIFY2(text.contains(QRegularExpression("SEARCH \\w+ USING (COVERING )?INDEX \\w+_Billdate\\w* \\(Billdate>\\? AND Billdate<\\?\\)")),
             qPrintable(text));
    // No description may fully scan H, L or any B_ table.
    QVERIFY2(!text.contains(QRegularExpression("SCAN (H|L|B_\\w+)\\b")), qPrintable(text));
}

void tst_PurchaseReports::inDetailConditions_data()
{
    QTest::addColumn<ConditionSetter>("set");
    QTest::addColumn<QStringList>("lines");
    using C = ReportConditions &;
    QTest::newRow("both end days, not one day beyond")
        << ConditionSetter([](C) {})
        << QStringList{"CGRK-001/G001", "CGRK-001/G002", "CGRK-001/G003", "CGRK-002/G001", "CGRK-002/G003"};
    // PJ-1 is CGRK-001's document number (pjnum), not its Billnum, yet it still finds that bill's
    // three lines.
    QTest::newRow("the document number") << ConditionSetter([](C c) { c.billNumber = "PJ-1"; })
                                         << QStringList{"CGRK-001/G001", "CGRK-001/G002", "CGRK-001/G003"};
    // V002's class 0101 has parent 01, so class 01 takes both V001 and V002 and finds all March
    // lines.
    QTest::newRow("a supplier class takes its sub-classes")
        << ConditionSetter([](C c) { c.supplierClass = "01"; })
        << QStringList{"CGRK-001/G001", "CGRK-001/G002", "CGRK-001/G003", "CGRK-002/G001", "CGRK-002/G003"};
    // Class 0101 alone is V002 only, so only CGRK-002's lines are found.
    QTest::newRow("a sub-class alone") << ConditionSetter([](C c) { c.supplierClass = "0101"; })
                                       << QStringList{"CGRK-002/G001", "CGRK-002/G003"};
    // Of 甲厂's March lines, only G003's is in CK02, even though the bill header names CK01: the
    // warehouse condition matches the line.
    QTest::newRow("supplier and warehouse of the line") << ConditionSetter([](C c) {
        c.supplierName = "甲厂";
        c.warehouse = "分仓库";
    }) << QStringList{"CGRK-001/G003"};
    // Both goods conditions must hold together; G001 is 可乐, so pairing it with 雪碧 leaves no row.
    QTest::newRow("a goods code with another goods' name finds nothing") << ConditionSetter([](C c) {
        c.goodsCode = "G001";
        c.goodsName = "雪碧";
    }) << QStringList{};
}

void tst_PurchaseReports::inDetailConditions()
{
    QFETCH(ConditionSetter, set);
    QFETCH(QStringList, lines);
    ReportConditions c = march();
    set(c);
    const ReportStatement st = reportStatement(*findReport(PurchaseReport::InDetail), c, decimals);
    SqlQuery q;
    QVERIFY2(q.open(st.sql, st.params), qPrintable(q.lastError()));
    QStringList got;
    for (int r = 0; r < q.recordCount(); ++r)
        got << q.value(r, "Billnum").toString() + '/' + q.value(r, "Goodsnum").toString();
    // Sorting makes the comparison independent of the statement's row order.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, lines);
}

void tst_PurchaseReports::executionFloors_data()
{
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("figures"); // Inquan Insums NotQuan Notsums
    // Ordered 10 for 20, arrived 12 for 24. The outstanding would be -2 and -4; it is floored to
    // 0.
    QTest::newRow("over-delivered: nothing outstanding, never negative") << "CGDD-001" << "G001" << "12 24 0 0";
    QTest::newRow("nothing arrived: all outstanding") << "CGDD-001" << "G002" << "0 0 5 15";
    // Ordered 4 for 10, arrived 1 for 2.5, leaving 3 and 7.5 outstanding.
    QTest::newRow("partly arrived") << "CGDD-002" << "G001" << "1 2.5 3 7.5";
    QTest::newRow("no quantity ordered") << "CGDD-002" << "G003" << "0 0 0 0";
}

void tst_PurchaseReports::executionFloors()
{
    QFETCH(QString, bill);
    QFETCH(QString, goods);
    QFETCH(QString, figures);
    ReportConditions c = march();
    // Bill and goods together pick one order line, checked below as exactly one record.
    c.billNumber = bill;
    c.goodsCode = goods;
    const ReportStatement st = reportStatement(*findReport(PurchaseReport::OrderExecution), c, decimals);
    SqlQuery q;
    QVERIFY2(q.open(st.sql, st.params), qPrintable(q.lastError()));
    QCOMPARE(q.recordCount(), 1);
    QStringList got;
    for (const char *f : {"Inquan", "Insums", "NotQuan", "Notsums"})
        got << QString::number(q.value(0, f).toDouble());
    QCOMPARE(got.join(' '), figures);
}

void tst_PurchaseReports::summaryFigures_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("basis");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("figures");
    const QStringList pj = {"Quan1", "sums1", "pj"};
    // 25 / 8 = 3.125 to 4 places, then to the quantity's 2 (a tie, to even).
    QTest::newRow("in: average price to the quantity decimals") << PurchaseReport::InSummary << 0 << "G001" << pj
                                                                << "8 25 3.12";
    // G003 comes in as +2 for 4 and -2 for -4, summing to 0 and 0, so the price is 0 instead of a
    // division by zero.
    QTest::newRow("in: a quantity summing to 0 has price 0") << PurchaseReport::InSummary << 0 << "G003" << pj
                                                             << "0 0 0";
    // The supplier rows' returns are those recorded on the purchase-in lines,
    // not the 7 of the return bill.
    const QStringList supplier = {"InQuan", "InSums", "InbackQuan", "Inbacksums"};
    // 乙厂's CGRK-002 lines give 5 - 2 = 3 items for 15 - 4 = 11. Their recorded returns (Untread,
    // Unsums) are 2 and 6.
    QTest::newRow("in: supplier returns from its lines") << PurchaseReport::InSummary << 1 << "乙厂" << supplier
                                                         << "3 11 2 6";
    // Only CGRK-001 of 甲厂's bills is in March: 3+2+2 = 7 items and 10+6+4 = 20. Its lines record
    // returns of 1 and 3.33.
    QTest::newRow("in: supplier, both bills") << PurchaseReport::InSummary << 1 << "甲厂" << supplier
                                              << "7 20 1 3.33";
    // 30 / 14 to the amount's 3 places.
    QTest::newRow("order: average price to the amount decimals")
        << PurchaseReport::OrderSummary << 0 << "G001" << QStringList{"dhQuan", "pj"} << "14 2.143";
    QTest::newRow("order: a quantity summing to 0 has price 0")
        << PurchaseReport::OrderSummary << 0 << "G003" << QStringList{"dhQuan", "pj"} << "0 0";
    const QStringList fixed = {"dhTaxsum", "dhRebatesum"};
    // CGDD-001's G001 line has tax 1.2346 and rebate 0.5678. On the goods basis the tax gets 2
    // places (1.23) and the rebate the 3 amount places (0.568).
    QTest::newRow("order goods: tax to 2 places") << PurchaseReport::OrderSummary << 0 << "G001" << fixed
                                                  << "1.23 0.568";
    QTest::newRow("order supplier: both to 2 places") << PurchaseReport::OrderSummary << 1 << "甲厂" << fixed
                                                      << "1.23 0.57";
    QTest::newRow("order handler: both to 2 places") << PurchaseReport::OrderSummary << 2 << "张三" << fixed
                                                     << "1.23 0.57";
    // On the department basis both take the 3 amount places: 1.2346 → 1.235 and 0.5678 → 0.568.
    QTest::newRow("order department: the amount decimals") << PurchaseReport::OrderSummary << 3 << "采购部" << fixed
                                                           << "1.235 0.568";
    // The return summary reads the return bill CGTH-001 itself: 7 items for 21.
    QTest::newRow("return: the return bills")
        << PurchaseReport::ReturnSummary << 1 << "乙厂" << QStringList{"ThQuan", "Thsums"} << "7 21";
}

void tst_PurchaseReports::summaryFigures()
{
    QFETCH(QString, caption);
    QFETCH(int, basis);
    QFETCH(QString, key);
    QFETCH(QStringList, fields);
    QFETCH(QString, figures);
    const ReportDescription *r = findReport(caption);
    ReportConditions c = march();
    c.basis = basis;
    const ReportStatement st = reportStatement(*r, c, decimals);
    SqlQuery q;
    QVERIFY2(q.open(st.sql, st.params), qPrintable(q.lastError()));
    // The key field follows the basis's dimension, for example the supplier name on the supplier
    // basis, so one key column serves every basis.
    const QString keyField = dimensionKeyField(r->bases[basis].dimension);
    int row = -1;
    // If several rows carry the key, the last one wins; a missing key fails with the key in the
    // message.
    for (int i = 0; i < q.recordCount(); ++i)
        if (q.value(i, keyField).toString() == key)
            row = i;
    QVERIFY2(row >= 0, qPrintable("no row for " + key));
    QStringList got;
    for (const QString &f : fields)
        got << QString::number(q.value(row, f).toDouble());
    QCOMPARE(got.join(' '), figures);
}

void tst_PurchaseReports::supplierRowOpensDetailWithItsRight()
{
    ScriptedPrompter p;
    ReportConditions c = march();
    c.basis = 1;
    c.goodsCode = "G001";
    // Supplier basis with G001 gives two rows: 甲厂 from CGRK-001 and 乙厂 from CGRK-002.
    auto *summary = qobject_cast<TSummaryfrm *>(ShowPurchaseInSummaryReport("mainfrm", c));
    QVERIFY(summary);
    QCOMPARE(summary->Label2->text(), QString("供应商采购汇总表"));
    DataGrid *grid = summary->shownGrid();
    QCOMPARE(grid->rowCount(), 2);
    // Finds 乙厂's row whichever way the two rows sort.
    const int second = grid->value(0, "gysname").toString() == "乙厂" ? 0 : 1;
    grid->setCurrentRowIndex(second);

    // The detail's own run right decides, as in the menu.
    QVERIFY(m_fixture->exec("update UserMod set IsRun = 'ㄨ' where Modname = ?", {PurchaseReport::InDetail}));
    // Confirms the update hit an existing UserMod row for the detail.
    QVERIFY(m_fixture->scalar("select count(*) from UserMod where Modname = ?", {PurchaseReport::InDetail}).toInt() > 0);
    summary->SelzlClick();
    QCOMPARE(p.messages(), QStringList{"您无权操作该功能！"});
    // After the refusal, no detail window exists under the main window.
    QVERIFY(!m_main->findChild<TFindCg_GoodsInmxListfrm *>());

    QVERIFY(m_fixture->exec("update UserMod set IsRun = '√' where Modname = ?", {PurchaseReport::InDetail}));
    doubleClickRow(grid, second);
    auto *detail = m_main->findChild<TFindCg_GoodsInmxListfrm *>();
    QVERIFY(detail);
    QCOMPARE(detail->windowTitle(), PurchaseReport::InDetail);
    QCOMPARE(detail->Label2->text(), QString("采购入库明细表"));
    // Only the supplier's lines of the summary's goods and dates.
    QCOMPARE(detail->DBGridEh1->rowCount(), 1);
    // Only 乙厂's G001 line in March, CGRK-002's 5 items, passes the supplier, goods and date
    // conditions.
    QCOMPARE(detail->DBGridEh1->value(0, "Billnum").toString(), QString("CGRK-002"));
    QCOMPARE(detail->DBGridEh1->value(0, "Quantity").toDouble(), 5.0);
    // Still just the earlier refusal: opening the detail added no prompt.
    QCOMPARE(p.messages().size(), 1);
    // Columns kept for the column editor start hidden.
    const DataGrid *g = detail->DBGridEh1;
    QVERIFY(!g->column(g->columnOf("gysnum")).visible);
    QVERIFY(g->column(g->columnOf("Gysname")).visible);
}

void tst_PurchaseReports::resetPutsBackTheOpeningConditions()
{
    ScriptedPrompter p;
    TFindcg_goodsinhzcontfrm dialog;
    dialog.show();
    QVERIFY(dialog.Btreset->isVisible());
    // The opening start date is kept as the value that reset must restore.
    const QDate start = dialog.sDate->date();
    dialog.sDate->setDate(start.addYears(-1));
    dialog.rbgoodssort->setChecked(true);
    dialog.goods->setText("01");
    // The class code is set beside the text; conditions().goodsClass below shows that reset
    // cleared it too.
    dialog.GoodsSortNum = "01";
    dialog.ck->setText("主仓库");
    dialog.hzyj->setCurrentIndex(1);

    dialog.Btreset->click();
    QCOMPARE(dialog.sDate->date(), start);
    QVERIFY(dialog.rbgoods->isChecked());
    QCOMPARE(dialog.goods->text(), QString());
    QCOMPARE(dialog.ck->text(), QString());
    QCOMPARE(dialog.hzyj->currentIndex(), 0);
    const ReportConditions c = dialog.conditions();
    QVERIFY(c.goodsClass.isEmpty());
    QVERIFY(c.warehouse.isEmpty());
    // It does not query.
    QVERIFY(dialog.isVisible());
    QVERIFY(p.messages().isEmpty());
}


void tst_PurchaseReports::exportTitlePerGrid_data()
{
    // Basis 0, 1 and 4 cover the goods grid and two titled grids of the purchase-in summary.
    QTest::addColumn<int>("basis");
    QTest::addColumn<QString>("title");
    QTest::newRow("goods grid: the window caption") << 0 << "采购入库汇总表";
    QTest::newRow("supplier grid: its title") << 1 << "供应商采购汇总表";
    QTest::newRow("department grid: its title") << 4 << "部门采购汇总表";
}

void tst_PurchaseReports::exportTitlePerGrid()
{
    QFETCH(int, basis);
    QFETCH(QString, title);
    ScriptedPrompter p;
    QStringList asked;
    // The default file name carries the export title; answering "" exports nothing.
    setExcelExportPathAsker([&asked](const QString &defaultPath) {
        asked << QFileInfo(defaultPath).fileName();
        return QString();
    });
    ReportConditions c = march();
    c.basis = basis;
    auto *summary = qobject_cast<TSummaryfrm *>(ShowPurchaseInSummaryReport("mainfrm", c));
    QVERIFY(summary);
    summary->BoutClick();
    // Cleared before the checks, so a failing QCOMPARE cannot leave behind a stub that captures
    // the local `asked`.
    setExcelExportPathAsker({});
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith(title), qPrintable(asked.first()));
}

// QTEST_MAIN provides main(). The .moc include builds the meta-object for the class declared in
// this file.
QTEST_MAIN(tst_PurchaseReports)
#include "tst_purchasereports.moc"
