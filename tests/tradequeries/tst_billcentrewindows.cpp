// The bill query centre's windows: its description over the report mould
// prepares with every condition; the dialog's category decides the kinds and
// which party may be entered, and 条件重置 restores the opening state without
// a query; the result window finds a bill by its document number, shows the
// query type, the count and the party columns of the kind, and opens a
// bill only for a user with the bill window's run right.
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "reportchecks.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradebills/openbill.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/tradebillcommands.h"
#include "tradequeries/windows/billcentrewindows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QtTest>

// Drives the bill query centre's windows inside one MDI main window that lives for the whole run,
// while init gives each test a fresh database fixture.
class tst_BillCentreWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void descriptionPrepares_data();
    void descriptionPrepares();
    void dialogKindsAndParties_data();
    void dialogKindsAndParties();
    void resetRestoresOpeningConditions();
    void documentNumberFindsItsBill();
    void partyColumnsFollowTheKind_data();
    void partyColumnsFollowTheKind();
    void rowOpensItsBillWithTheRunRight();

private:
    // Created once in initTestCase; report windows open as its subwindows and are closed after
    // each test.
    std::unique_ptr<MdiMain> m_main;
    // Replaced in init and reset in cleanup, so every test sees only the rows seeded there.
    std::unique_ptr<Fixture> f;
};

namespace {

// Every query in this file uses this range, and all seeded bills fall inside it.
const QDate marchStart(2026, 3, 1), marchEnd(2026, 3, 31);

// Only the date range, category, kind and document number are passed; every other condition is
// left empty. Tests compare the returned pointer to show that a later query reuses an open window.
TReportfrm *show(const QString &category, const QString &kind, const QString &number = {})
{
    return ShowBillCentreReport("mainfrm", marchStart, marchEnd, category, kind, number, {}, {}, {}, {}, {}, {}, {});
}

// True only when the grid has a column for the field and that column is visible.
bool shown(DataGrid *grid, const QString &field) { return grid->isColumnVisible(grid->columnOf(field)); }

} // namespace

void tst_BillCentreWindows::initTestCase()
{
    m_main = std::make_unique<MdiMain>(QSize(1000, 700));
    m_main->show();
    // Registered once for the run, before any test opens a bill centre window.
    registerBillCentreWindows();
}

void tst_BillCentreWindows::cleanupTestCase()
{
    // Clears the opener so that no routing set by a test outlives the run.
    setBillOpener({});
    m_main.reset();
}

void tst_BillCentreWindows::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // With two amount decimals, the sale's total of 120.456 is shown as 120.46 in
    // documentNumberFindsItsBill.
    loginContext().AmountDecimals = 2;
    // One sale, one purchase and one write-off, each entered an hour-day apart. Newest-first order
    // is therefore ZJHX-001, CGRK-001, XSCK-001. The sale alone carries pjnum PJ-9.
    const QStringList rows = {
        "insert into T_kh (khnum, khname, snum) values ('K001','客户甲','01')",
        "insert into T_gys (gysnum, gysname, snum) values ('V001','一号厂','01')",
        "insert into B_Goodsout (Billnum, Billdate, Indate, khnum, pjnum, Totsum, czy) values "
        "('XSCK-001','2026-03-02','2026-03-02 09:00:00','K001','PJ-9',120.456,'Admin')",
        "insert into B_Goodsin (Billnum, Billdate, Indate, gysnum, Totsum, czy) values "
        "('CGRK-001','2026-03-03','2026-03-03 09:00:00','V001',80,'Admin')",
        "insert into B_othhx (Billnum, Billdate, Indate, khnum, hxsum, czy) values "
        "('ZJHX-001','2026-03-04','2026-03-04 09:00:00','K001',5,'Admin')",
    };
    for (const QString &s : rows)
        QVERIFY2(f->exec(s), qPrintable(s));
}

void tst_BillCentreWindows::cleanup()
{
    // Closing the subwindows and then delivering the deferred deletes removes the windows before
    // the fixture's database is reset.
    static_cast<QMdiArea *>(m_main->centralWidget())->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.reset();
}

void tst_BillCentreWindows::descriptionPrepares_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("kind");
    QTest::newRow("a kind") << "资金管理" << "核销单";
    QTest::newRow("a category without a kind") << "仓库管理" << "";
}

// Every condition is filled through billCentreConditions. The statement must carry one parameter
// per '?' placeholder, and columnsProblem must find its result columns consistent with the
// report's grid fields.
void tst_BillCentreWindows::descriptionPrepares()
{
    QFETCH(QString, category);
    QFETCH(QString, kind);
    const ReportDescription &r = billCentreReport();
    const ReportConditions e = everyConditionSet();
    const ReportConditions c =
        billCentreConditions(e.start, e.end, category, kind, e.billNumber, e.customerName, e.supplierName,
                             e.customerClass, e.supplierClass, e.handler, e.department, e.operatorName);
    const ReportStatement st = reportStatement(r, c, {2, 2, 2});
    QCOMPARE(st.sql.count('?'), st.params.size());
    QSet<QString> names;
    const QString problem = columnsProblem(st, gridFields(r), &names);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_BillCentreWindows::dialogKindsAndParties_data()
{
    QTest::addColumn<QString>("category");
    // When the kind is empty, the test expects the first kind in the list to be the one taken.
    QTest::addColumn<QString>("kind"); // chosen after the category; empty: the first
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("supplier");
    // billCentreKinds supplies the expected list for categories whose kinds are not spelled out
    // here.
    QTest::newRow("all categories: no kind list, both parties")
        << "所有类别" << "" << QStringList{} << true << true;
    QTest::newRow("sales: its kinds, the supplier cleared")
        << "销售管理" << "" << QStringList{"销售订单", "销售出库单", "销售退货单"} << true << false;
    QTest::newRow("purchase: the customer cleared")
        << "采购管理" << "采购退货单" << QStringList{"采购订单", "采购入库单", "采购退货单"} << false << true;
    QTest::newRow("stock: the first kind takes both")
        << "仓库管理" << "" << billCentreKinds("仓库管理") << true << true;
    QTest::newRow("stock-take: neither") << "仓库管理" << "库存盘点单" << billCentreKinds("仓库管理") << false << false;
    QTest::newRow("payment: the supplier") << "资金管理" << "" << billCentreKinds("资金管理") << false << true;
    QTest::newRow("receivable adjustment: the customer")
        << "资金管理" << "应收款调整" << billCentreKinds("资金管理") << true << false;
}

// A category change, and then a kind change, must leave the kind list enabled only when it has
// entries. It must also enable the customer and supplier fields and buttons as the row says, and
// empty any party field it disables.
void tst_BillCentreWindows::dialogKindsAndParties()
{
    QFETCH(QString, category);
    QFETCH(QString, kind);
    QFETCH(QStringList, kinds);
    QFETCH(bool, customer);
    QFETCH(bool, supplier);
    TFind_billAllCondfrm d;
    QCOMPARE(d.windowTitle(), QString("单据查询中心"));
    QCOMPARE(d.Ywlb->currentText(), QString("所有类别"));
    // Both texts typed before each change: the change clears what it disables.
    auto type = [&d] {
        d.kh->setText("客户甲");
        d.gys->setText("一号厂");
    };
    // Typing both parties before every change lets the checks at the end tell a cleared field from
    // one that was never filled.
    type();
    d.Ywlb->setCurrentText(category);
    if (!kind.isEmpty()) {
        type();
        d.djlb->setCurrentText(kind);
    }
    QStringList listed;
    for (int i = 0; i < d.djlb->count(); ++i)
        listed << d.djlb->itemText(i);
    QCOMPARE(listed, kinds);
    QCOMPARE(d.djlb->isEnabled(), !kinds.isEmpty());
    QCOMPARE(d.kh->isEnabled(), customer);
    QCOMPARE(d.btkh->isEnabled(), customer);
    QCOMPARE(d.gys->isEnabled(), supplier);
    QCOMPARE(d.btgys->isEnabled(), supplier);
    // A disabled party field must also have lost the text typed before the change.
    QCOMPARE(d.kh->text().isEmpty(), !customer);
    QCOMPARE(d.gys->text().isEmpty(), !supplier);
    const ReportConditions c = d.conditions();
    QCOMPARE(c.kind, category);
    // The sub-kind is empty when the category has no kind list; otherwise it is the chosen kind,
    // or the first kind when none was chosen.
    QCOMPARE(c.subKind, kinds.isEmpty() ? QString() : (kind.isEmpty() ? kinds.first() : kind));
}

void tst_BillCentreWindows::resetRestoresOpeningConditions()
{
    // The scripted prompter collects the messages the windows would show, so the test can require
    // that none appear.
    ScriptedPrompter p;
    TFind_billAllCondfrm d;
    const QDate start = d.sDate->date(), end = d.eDate->date();
    d.sDate->setDate(QDate(2020, 1, 1));
    d.Billnum->setText("XSCK-001");
    d.yg->setText("张三");
    d.Ywlb->setCurrentText("资金管理");
    d.djlb->setCurrentText("收款单");
    d.kh->setText("客户甲");
    // KhName is set as well as the visible text, so that the reset must clear both for
    // conditions() to return an empty customer.
    d.KhName = "客户甲";
    d.Btreset->click();
    QCOMPARE(d.sDate->date(), start);
    QCOMPARE(d.eDate->date(), end);
    QVERIFY(d.Billnum->text().isEmpty());
    QVERIFY(d.yg->text().isEmpty());
    QVERIFY(d.kh->text().isEmpty());
    QCOMPARE(d.Ywlb->currentText(), QString("所有类别"));
    QVERIFY(!d.djlb->isEnabled());
    QVERIFY(d.gys->isEnabled());
    const ReportConditions c = d.conditions();
    QVERIFY(c.customerName.isEmpty() && c.billNumber.isEmpty() && c.subKind.isEmpty());
    // Nothing queried, nothing said.
    QVERIFY(!openReportWindow(BillCentreCaption));
    QVERIFY(p.messages().isEmpty());
}

void tst_BillCentreWindows::documentNumberFindsItsBill()
{
    ScriptedPrompter p;
    // PJ-9 is the sale's pjnum, not its Billnum, so the search by document number must also match
    // that column.
    auto *w = qobject_cast<TFind_billalllistfrm *>(show("所有类别", "", "PJ-9"));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QString("TFind_billalllistfrm"));
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    QCOMPARE(w->DBGridEh1->value(0, "Fbillnum").toString(), QString("XSCK-001"));
    // This is the stored 120.456 shown with the two amount decimals set in init.
    QCOMPARE(w->DBGridEh1->value(0, "Fsum").toDouble(), 120.46);
    QCOMPARE(w->Label4->text(), QString("查询类型：所有类别"));
    // QTRY_COMPARE waits, because the count label may be filled after the grid.
    QTRY_COMPARE(w->Label3->text(), QString("共计：1张单据"));
    QVERIFY(!w->DBGridEh1->isFooterVisible());

    // The same window again, for a kind: newest entered first.
    QCOMPARE(show("资金管理", "核销单"), w);
    QCOMPARE(w->Label4->text(), QString("查询类型：资金管理 -> 核销单"));
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    QCOMPARE(show("所有类别", ""), w);
    QStringList numbers;
    for (int r = 0; r < w->DBGridEh1->rowCount(); ++r)
        numbers << w->DBGridEh1->value(r, "Fbillnum").toString();
    // Newest first by entry time: the write-off, then the purchase, then the sale, as seeded in
    // init.
    QCOMPARE(numbers, (QStringList{"ZJHX-001", "CGRK-001", "XSCK-001"}));
    QTRY_COMPARE(w->Label3->text(), QString("共计：3张单据"));
    QVERIFY(p.messages().isEmpty());
}

void tst_BillCentreWindows::partyColumnsFollowTheKind_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("supplier");
    QTest::newRow("all") << "所有类别" << "" << true << true;
    QTest::newRow("sales") << "销售管理" << "销售出库单" << true << false;
    QTest::newRow("purchase") << "采购管理" << "采购订单" << false << true;
    QTest::newRow("transfer") << "仓库管理" << "仓库调拨单" << false << false;
    QTest::newRow("write-off") << "资金管理" << "核销单" << true << true;
}

// Each kind decides whether the customer and supplier columns show. The class columns stay hidden
// and the bill number column stays visible in every case.
void tst_BillCentreWindows::partyColumnsFollowTheKind()
{
    QFETCH(QString, category);
    QFETCH(QString, kind);
    QFETCH(bool, customer);
    QFETCH(bool, supplier);
    ScriptedPrompter p;
    // The window is kept between rows: each query decides afresh.
    TReportfrm *w = show(category, kind);
    QVERIFY(w);
    QCOMPARE(shown(w->DBGridEh1, "Fkh"), customer);
    QCOMPARE(shown(w->DBGridEh1, "fgys"), supplier);
    QVERIFY(!shown(w->DBGridEh1, "fkhsort"));
    QVERIFY(!shown(w->DBGridEh1, "fgyssort"));
    QVERIFY(shown(w->DBGridEh1, "Fbillnum"));
}

// Opening a bill from a row needs the run right on the bill's window. A write-off row, which has
// no bill window, must open nothing and show no message.
void tst_BillCentreWindows::rowOpensItsBillWithTheRunRight()
{
    ScriptedPrompter p;
    registerTradeBillCommands();
    setBillOpener([](const QString &window, const QString &number) { OpenBillByNumber(window, number); });
    // With this IsRun mark on the sales-out module, the double-click must show only the no-right
    // message and create no bill window.
    QVERIFY(f->exec("update UserMod set IsRun = 'ㄨ' where Modname = '销售出库单'"));
    TReportfrm *w = show("销售管理", "销售出库单");
    QVERIFY(w);
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    doubleClickRow(w->DBGridEh1, 0);
    QCOMPARE(p.messages(), QStringList{"您无权操作该功能！"});
    QVERIFY(!Bill_goodsoutfrm);

    // With this mark the same double-click opens the sale, loaded by its number.
    QVERIFY(f->exec("update UserMod set IsRun = '√' where Modname = '销售出库单'"));
    doubleClickRow(w->DBGridEh1, 0);
    QVERIFY(Bill_goodsoutfrm);
    QCOMPARE(Bill_goodsoutfrm->Billnum->text(), QString("XSCK-001"));
    // The bill window is deleted here, so it cannot stay open into later tests.
    delete Bill_goodsoutfrm.data();

    // A write-off has no window: its row opens nothing and says nothing.
    QCOMPARE(show("资金管理", "核销单"), w);
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    const int said = p.messages().size();
    // SelzlClick is called directly on the write-off row. The message count must not change.
    w->SelzlClick();
    QCOMPARE(p.messages().size(), said);
    setBillOpener({});
}

QTEST_MAIN(tst_BillCentreWindows)
#include "tst_billcentrewindows.moc"
