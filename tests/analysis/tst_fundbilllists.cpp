// The fund bill lists over a small month of bills written directly: every
// description and variant prepares and walks a Billdate index; the signs of
// each kind; two equal lines of one bill both listed; the conditions that
// matter (document number, class prefix, type against the other bills, fund
// adjustments without parties); offscreen, the adjustments' three grids, the
// partner title and a double-click refused without the bill's run right.
#include "analysis/fundbilllists.h"
#include "analysis/windows/analysiscommands.h"
#include "analysis/windows/fundbilllistwindows.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "stockfundbills/windows/stockfundbillcommands.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradebills/openbill.h"
#include "tradequeries/reportchecks.h"
#include "tradequeries/salesreports.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

// Checks the fund bill lists over the month initTestCase writes: receipts, payments, transfers,
// adjustments, and other income and expense. It checks them first as statements, plans and listed
// rows, then through their windows, condition dialogs and double-click rights.
class tst_FundBillLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void descriptionsPrepare_data();
    void descriptionsPrepare();
    void signsOfKinds_data();
    void signsOfKinds();
    void equalLinesOfOneBillBothListed();
    void conditions_data();
    void conditions();
    void adjustmentsSwitchGrids();
    void partnerTitleFollowsOthers();
    void otherIncomeExpenseWindow();
    void doubleClickRefusedWithoutBillRight();
    void adjustmentDialogChoosesKind();
    void incomeExpenseDialogClearsItem();

private:
    // The database holding the month's fund bills. initTestCase writes it once, and every test
    // shares it.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
    // The MDI area of m_main, kept so that sub-windows can be counted before and after a refused
    // double-click.
    QMdiArea *m_area = nullptr;
};

namespace {

// Two places for quantity, price and amount, so XSSK-004's 7.126 lists as 7.13.
const ReportDecimals Decimals{2, 2, 2};

// The variant picks one form of a description. For the adjustments, 0, 1 and 2 give the
// receivable, payable and fund kinds. For other income and expense, 0 gives both sides, 1 income
// and 2 expense.
ReportConditions march(int variant = 0)
{
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    c.variant = variant;
    return c;
}

// "billnum field" of each row the list gives, in its order.
QStringList listed(const QString &caption, const ReportConditions &c, const QString &field)
{
    const ReportStatement st = reportStatement(*findReport(caption), c, Decimals);
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    for (int r = 0; r < q.recordCount(); ++r)
        lines << q.value(r, "billnum").toString() + ' ' + QString::number(q.value(r, field).toDouble(), 'g', 12);
    return lines;
}

// Passes billnum as the amount field too, then keeps only the first word of each line, the bill
// number.
QStringList billsListed(const QString &caption, const ReportConditions &c)
{
    QStringList bills;
    for (const QString &line : listed(caption, c, "billnum"))
        bills << line.section(' ', 0, 0);
    return bills;
}

} // namespace

void tst_FundBillLists::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    loginContext().AmountDecimals = 2;
    // Classes nest through Pnum: 0101 sits under 01, so K1 belongs to class 01 while K2 is only in
    // 02. XSSK-005 falls in April and is never listed. QTSK-001's two lines add up to its 7.126.
    const QStringList rows{
        "insert into T_khsort (Snum, Pnum, Sortname) values ('01', '', '批发'), ('0101', '01', '华东'), ('02', '', '零售')",
        "insert into T_gysSort (Snum, Pnum, Sortname) values ('01', '', '厂家')",
        "insert into T_kh (khnum, khname, snum) values ('K1', '甲客户', '0101'), ('K2', '乙客户', '02')",
        "insert into T_gys (gysnum, gysname, snum) values ('V1', '丙供应', '01')",
        "insert into T_bankkey (num, Bankkey) values ('9001', '现金柜'), ('9002', '工行')",
        // The document number of XSSK-004 is the number of XSSK-001.
        "insert into B_Get (Billnum, Billdate, khnum, GetType, Getsum, Banknum, pjnum) values"
        " ('XSSK-001', '2026-03-02', 'K1', '销售收款', 100, '9001', 'P-9'),"
        " ('XSSK-002', '2026-03-03', 'K2', '预收款', 50, '9002', ''),"
        " ('XSSK-003', '2026-03-04', 'K1', '预收退款', 100, '9001', ''),"
        " ('XSSK-004', '2026-03-05', 'K2', '销售收款', 7.126, '9001', 'XSSK-001'),"
        " ('XSSK-005', '2026-04-01', 'K1', '销售收款', 999, '9001', '')",
        "insert into B_Pay (Billnum, Billdate, gysnum, PayType, Paysum, Banknum) values"
        " ('JHFK-001', '2026-03-02', 'V1', '采购付款', 80, '9001'),"
        " ('JHFK-002', '2026-03-03', 'V1', '预付退款', 30, '9002')",
        // An other receipt from a supplier, two equal lines; an other payment to a customer.
        "insert into B_Othget (Billnum, Billdate, khnum, gysnum, Getsum, Banknum) values"
        " ('QTSK-001', '2026-03-06', '', 'V1', 7.126, '9002')",
        "insert into B_othgetlist (Billnum, intype, unitsum, rem, Rownum) values"
        " ('QTSK-001', '利息', 3.563, '', 1), ('QTSK-001', '利息', 3.563, '', 2)",
        "insert into B_Othpay (Billnum, Billdate, khnum, gysnum, Paysum, Banknum) values"
        " ('QTFK-001', '2026-03-07', 'K1', '', 20, '9001')",
        "insert into B_othPaylist (Billnum, outtype, Outunitsum, rem, Rownum) values ('QTFK-001', '房租', 20, '三月', 1)",
        "insert into B_Cwbankdb (Billnum, Billdate, Outbanknum, Inbanknum, dbsum) values"
        " ('ZJDB-001', '2026-03-08', '9001', '9002', 40)",
        "insert into B_Cwyskchange (Billnum, Billdate, khnum, Tztype, Tzsum) values"
        " ('YSTZ-001', '2026-03-09', 'K1', '应收款增加', 10), ('YSTZ-002', '2026-03-10', 'K2', '应收款减少', 4)",
        "insert into B_Cwyfkchange (Billnum, Billdate, gysnum, Tztype, Tzsum) values"
        " ('YFTZ-001', '2026-03-09', 'V1', '应付款减少', 6)",
        "insert into B_Cwzjchange (Billnum, Billdate, banknum, Tztype, Tzsum) values"
        " ('ZJTZ-001', '2026-03-11', '9002', '资金减少', 5), ('ZJTZ-002', '2026-03-12', '9001', '资金增加', 2)",
    };
    // Each statement is checked on its own, with its text as the failure message.
    for (const QString &sql : rows)
        QVERIFY2(f->exec(sql), qPrintable(sql));
    // Registers the commands that RunCommand starts later, N14 and N144.
    registerAnalysisCommands();

    m_main = std::make_unique<MdiMain>();
    m_area = m_main->area();
    QVERIFY(m_main->showActive());
}

void tst_FundBillLists::cleanupTestCase()
{
    m_main.reset();
    f.reset();
}

void tst_FundBillLists::descriptionsPrepare_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("variant");
    // A report without variants still gets one row, variant 0, through qMax. Each row is named by
    // its caption followed by the variant index.
    for (const ReportDescription &r : fundBillLists())
        for (int v = 0; v < qMax(1, int(r.variants.size())); ++v)
            QTest::newRow(qPrintable(r.caption + QString::number(v))) << r.caption << v;
}

void tst_FundBillLists::descriptionsPrepare()
{
    QFETCH(QString, caption);
    QFETCH(int, variant);
    // reportVariant gives the description as the chosen variant builds it. Both the problem check
    // and the plan use that result.
    const ReportDescription r = reportVariant(*findReport(caption), variant);
    QCOMPARE(descriptionProblem(r, 0, Decimals), QString());
    // A month without other conditions reads its bills off a Billdate
    // index, in each branch of a union.
    const ReportStatement month = reportStatement(r, march(variant), Decimals);
    SqlQuery plan;
    QVERIFY(plan.open("explain query plan " + month.sql, month.params));
    QStringList steps;
    for (int i = 0; i < plan.recordCount(); ++i)
        steps << plan.value(i, "detail").toString();
    // There is one more branch than the source has union all joins. With one union all, for
    // example, at least two plan steps must name a _Billdate index.
    const int branches = r.source.count("union all", Qt::CaseInsensitive) + 1;
    QVERIFY2(steps.filter("_Billdate").size() >= branches, qPrintable(steps.join('\n')));
}

// Kinds that undo money list as negative though they are stored positive: 预收退款 100 lists as -100,
// 预付退款 30 as -30, and each 减少 adjustment as a minus. Receipts round to two places (7.126 to 7.13),
// but the other receipt bill keeps 7.126 and an income line keeps 3.563.
void tst_FundBillLists::signsOfKinds_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("line"); // "billnum amount"
    const QString in = FundBillList::Receipts, out = FundBillList::Payments, adj = FundBillList::Adjustments;
    const QString io = FundBillList::OtherIncomeExpense;
    QTest::newRow("销售收款") << in << 0 << "getsum" << "XSSK-001 100";
    QTest::newRow("预收款") << in << 0 << "getsum" << "XSSK-002 50";
    QTest::newRow("预收退款 negative") << in << 0 << "getsum" << "XSSK-003 -100";
    QTest::newRow("receipt rounded") << in << 0 << "getsum" << "XSSK-004 7.13";
    QTest::newRow("预收退款 with others") << in << 1 << "getsum" << "XSSK-003 -100";
    QTest::newRow("其它收款单 not rounded") << in << 1 << "getsum" << "QTSK-001 7.126";
    QTest::newRow("采购付款") << out << 0 << "paysum" << "JHFK-001 80";
    QTest::newRow("预付退款 negative") << out << 0 << "paysum" << "JHFK-002 -30";
    QTest::newRow("其它付款单") << out << 1 << "paysum" << "QTFK-001 20";
    QTest::newRow("资金调拨") << QString(FundBillList::Transfers) << 0 << "dbsum" << "ZJDB-001 40";
    QTest::newRow("应收款增加") << adj << 0 << "tzsum" << "YSTZ-001 10";
    QTest::newRow("应收款减少 negative") << adj << 0 << "tzsum" << "YSTZ-002 -4";
    QTest::newRow("应付款减少 negative") << adj << 1 << "tzsum" << "YFTZ-001 -6";
    QTest::newRow("资金减少 negative") << adj << 2 << "tzsum" << "ZJTZ-001 -5";
    QTest::newRow("资金增加") << adj << 2 << "tzsum" << "ZJTZ-002 2";
    QTest::newRow("其它支出") << io << 2 << "paysum" << "QTFK-001 20";
    QTest::newRow("其它收入 not rounded") << io << 1 << "getsum" << "QTSK-001 3.563";
}

void tst_FundBillLists::signsOfKinds()
{
    QFETCH(QString, caption);
    QFETCH(int, variant);
    QFETCH(QString, field);
    QFETCH(QString, line);
    const QStringList lines = listed(caption, march(variant), field);
    // Only presence is checked here. Order and the other rows are left to the tests that compare
    // whole lists.
    QVERIFY2(lines.contains(line), qPrintable(lines.join(", ")));
}

// QTSK-001's two lines, 3.563 + 3.563 = 7.126, list one by one here. The receipts list shows the
// bill once, for its whole amount.
void tst_FundBillLists::equalLinesOfOneBillBothListed()
{
    // Both kinds together: two equal income lines stay two, and the expense follows.
    QCOMPARE(listed(FundBillList::OtherIncomeExpense, march(0), "getsum"),
             (QStringList{"QTSK-001 3.563", "QTSK-001 3.563", "QTFK-001 0"}));
    // Receipts with the other receipt bills: every bill of the month once.
    QCOMPARE(billsListed(FundBillList::Receipts, march(WithOthers)),
             (QStringList{"XSSK-001", "XSSK-002", "XSSK-003", "XSSK-004", "QTSK-001"}));
}

// XSSK-001 matches its own bill number and also the document number of XSSK-004. Class 01 reaches
// K1 through 0101, so K2's bills drop. 工行 is 9002, which XSSK-002 alone uses among the plain
// receipts. Fund adjustments carry no customer, so 甲客户 and 01 remove neither of them, and 资金减少 on
// 工行 leaves only ZJTZ-001.
void tst_FundBillLists::conditions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("billNumber");
    QTest::addColumn<QString>("customerName");
    QTest::addColumn<QString>("customerClass");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QStringList>("bills");
    const QString in = FundBillList::Receipts, adj = FundBillList::Adjustments;
    QTest::newRow("number or document number") << in << 0 << "XSSK-001" << "" << "" << "" << ""
                                               << QStringList{"XSSK-001", "XSSK-004"};
    QTest::newRow("class and its sub-classes") << in << 0 << "" << "" << "01" << "" << ""
                                               << QStringList{"XSSK-001", "XSSK-003"};
    QTest::newRow("a type drops the other bills") << in << 1 << "" << "" << "" << "销售收款" << ""
                                                  << QStringList{"XSSK-001", "XSSK-004"};
    QTest::newRow("the partner of an other bill") << in << 1 << "" << "丙供应" << "" << "" << ""
                                                  << QStringList{"QTSK-001"};
    QTest::newRow("account") << in << 0 << "" << "" << "" << "" << "工行" << QStringList{"XSSK-002"};
    QTest::newRow("fund adjustments ignore parties") << adj << 2 << "" << "甲客户" << "01" << "" << ""
                                                     << QStringList{"ZJTZ-001", "ZJTZ-002"};
    QTest::newRow("fund adjustment type and account") << adj << 2 << "" << "" << "" << "资金减少" << "工行"
                                                      << QStringList{"ZJTZ-001"};
    QTest::newRow("receivable adjustments by customer") << adj << 0 << "" << "乙客户" << "" << "" << ""
                                                        << QStringList{"YSTZ-002"};
}

void tst_FundBillLists::conditions()
{
    QFETCH(QString, caption);
    QFETCH(int, variant);
    QFETCH(QString, billNumber);
    QFETCH(QString, customerName);
    QFETCH(QString, customerClass);
    QFETCH(QString, type);
    QFETCH(QString, account);
    QFETCH(QStringList, bills);
    ReportConditions c = march(variant);
    c.billNumber = billNumber;
    c.customerName = customerName;
    c.customerClass = customerClass;
    // Empty type and account strings leave those conditions off, as the rows that give neither
    // show.
    c.values.insert(FundBillField::Type, type);
    c.values.insert(FundBillField::Account, account);
    QCOMPARE(billsListed(caption, c), bills);
}

void tst_FundBillLists::adjustmentsSwitchGrids()
{
    ScriptedPrompter p;
    // For each adjustment kind: the grid that must show, the key its layout is stored under, the
    // line Label4 shows and the March row count (YSTZ 2, YFTZ 1, ZJTZ 2).
    const struct
    {
        const char *grid, *key, *kind;
        int rows;
    } kinds[] = {{"DBGridEh1", "财务调账查询", "业务类型:应收款调整", 2},
                 {"Dbgridyfk", "财务调账查询yfk", "业务类型:应付款调整", 1},
                 {"DbgridZj", "财务调账查询zj", "业务类型:资金调整", 2}};
    TFindzj_zjtzlistfrm *w = nullptr;
    for (int kind = 0; kind < 3; ++kind) {
        // Each pass reopens the report with the next kind as its variant.
        w = qobject_cast<TFindzj_zjtzlistfrm *>(ShowFinanceAdjustReport("mainfrm", march(kind)));
        QVERIFY(w);
        DataGrid *grid = w->linesGrid();
        QCOMPARE(grid->objectName(), QString(kinds[kind].grid));
        QCOMPARE(w->variantLayoutKey(), QString(kinds[kind].key));
        QCOMPARE(w->Label4->text(), QString(kinds[kind].kind));
        // The print line is Label1's text, eight spaces, then the kind.
        QCOMPARE(w->printTextLine(), w->Label1->text() + "        " + kinds[kind].kind);
        QTRY_COMPARE(grid->rowCount(), kinds[kind].rows);
        // One grid shows at a time, and its layout is stored under its key.
        int shown = 0;
        for (DataGrid *g : w->findChildren<DataGrid *>())
            shown += g->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
        // Once the window has shown a grid, its layout key has saved rows in TableSetup.
        QVERIFY(f->scalar("select count(*) from TableSetup where Talname = ?", {kinds[kind].key}).toInt() > 0);
    }
    // w now holds the window from the last pass, the fund kind, whose bankkey column carries the
    // title checked here.
    QCOMPARE(w->linesGrid()->column(w->linesGrid()->columnOf("bankkey")).title, QString("结束账户"));
    QCOMPARE(w->Label2->text(), QString("财务调账查询表"));
    QCOMPARE(p.shownMessages(), QStringList());
    w->close();
}

void tst_FundBillLists::partnerTitleFollowsOthers()
{
    ScriptedPrompter p;
    // With the other bills, XSSK-001 to XSSK-004 and QTSK-001 make five rows under the wider
    // partner title.
    TLineListfrm *w = qobject_cast<TLineListfrm *>(ShowReceiptOverviewReport("mainfrm", march(WithOthers)));
    QVERIFY(w);
    QCOMPARE(w->linesGrid(), w->DBGridEh1);
    const int partner = w->DBGridEh1->columnOf("khname");
    QCOMPARE(w->DBGridEh1->column(partner).title, QString("往来单位"));
    QTRY_COMPARE(w->Label3->text(), QString("共计：5 条数据"));
    // This call changes the window already open, as the checks on w show: the title goes back to
    // the customer one, and the plain receipts give four rows.
    ShowReceiptOverviewReport("mainfrm", march(WithoutOthers));
    QCOMPARE(w->DBGridEh1->column(partner).title, QString("客户"));
    QTRY_COMPARE(w->Label3->text(), QString("共计：4 条数据"));
    QCOMPARE(p.shownMessages(), QStringList());
    w->close();
}

void tst_FundBillLists::otherIncomeExpenseWindow()
{
    ScriptedPrompter p;
    // Variant 1 is income only: getsum shows, paysum is hidden, and the two QTSK-001 lines make
    // two rows. Variant 0 adds QTFK-001 as a third row and shows paysum.
    TLineListfrm *w = qobject_cast<TLineListfrm *>(ShowOtherIncomeExpenseReport("mainfrm", march(1)));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("其它收付款查询表"));
    QVERIFY(w->Btal->isHidden());
    DataGrid *grid = w->linesGrid();
    QVERIFY(grid->isColumnVisible(grid->columnOf("getsum")));
    QVERIFY(!grid->isColumnVisible(grid->columnOf("paysum")));
    QTRY_COMPARE(grid->rowCount(), 2);
    ShowOtherIncomeExpenseReport("mainfrm", march(0));
    QVERIFY(grid->isColumnVisible(grid->columnOf("paysum")));
    QTRY_COMPARE(grid->rowCount(), 3);
    QCOMPARE(p.shownMessages(), QStringList());
    w->close();
}

void tst_FundBillLists::doubleClickRefusedWithoutBillRight()
{
    registerStockFundBillCommands();
    setBillOpener([](const QString &window, const QString &number) { OpenBillByNumber(window, number); });
    // The receivable adjustment bill loses Admin's run right before the list opens. A double-click
    // on row 0 must then show the refusal and add no sub-window, and the right is restored
    // afterwards.
    QVERIFY(f->exec("update UserMod set isRun='ㄨ' where Username='Admin' and Modname='应收款调整'"));
    ScriptedPrompter p;
    auto *w = qobject_cast<TLineListfrm *>(ShowFinanceAdjustReport("mainfrm", march(0)));
    QVERIFY(w);
    QTRY_COMPARE(w->linesGrid()->rowCount(), 2);
    const int windows = int(m_area->subWindowList().size());
    doubleClickRow(w->linesGrid(), 0);
    QCOMPARE(p.shownMessages(), QStringList{"您无权操作该功能！"});
    QCOMPARE(int(m_area->subWindowList().size()), windows);
    QVERIFY(f->exec("update UserMod set isRun='√' where Username='Admin' and Modname='应收款调整'"));
    setBillOpener({});
    w->close();
}

void tst_FundBillLists::adjustmentDialogChoosesKind()
{
    ScriptedPrompter p;
    QStringList seen;
    // The dialog starts on the receivable kind, whose second type is the increase. Choosing kind 2
    // leaves only the account panel visible, giving the "001" for Pkh, Pgys and PZh. It also
    // refills the types with an empty first entry, so index 2 picks the decrease.
    whenModal<TFindzj_zjtzcontfrm>([&seen](TFindzj_zjtzcontfrm *d) {
        seen << d->windowTitle() << d->tztype->itemText(1);
        d->ywtype->setCurrentIndex(2);
        // The fund kind: the account panel alone, its types refilled.
        seen << QString::number(d->Pkh->isVisibleTo(d)) + QString::number(d->Pgys->isVisibleTo(d))
                    + QString::number(d->PZh->isVisibleTo(d))
             << QStringList{d->tztype->itemText(0), d->tztype->itemText(1), d->tztype->itemText(2)}.join(',');
        d->tztype->setCurrentIndex(2);
        d->sDate->setDate(QDate(2026, 3, 1));
        d->eDate->setDate(QDate(2026, 3, 31));
        d->Btent->click();
    });
    QVERIFY(RunCommand("N14"));
    QCOMPARE(seen, (QStringList{"财务调账查询", "应收款增加", "001", ",资金增加,资金减少"}));
    auto *w = qobject_cast<TFindzj_zjtzlistfrm *>(openReportWindow(FundBillList::Adjustments));
    QVERIFY(w);
    QCOMPARE(w->linesGrid()->objectName(), QString("DbgridZj"));
    // Only ZJTZ-001 is a fund decrease in March, and it shows in DbgridZj.
    QTRY_COMPARE(w->linesGrid()->rowCount(), 1);
    QCOMPARE(w->linesGrid()->value(0, "billnum").toString(), QString("ZJTZ-001"));
    QCOMPARE(p.shownMessages(), QStringList());
    w->close();
}

void tst_FundBillLists::incomeExpenseDialogClearsItem()
{
    ScriptedPrompter p;
    QStringList seen;
    // The type starts empty. Switching the type clears the 利息 typed just before, and the dialog
    // closes without Btent, so no report opens.
    whenModal<TFindzj_Othiocontfrm>([&seen](TFindzj_Othiocontfrm *d) {
        seen << d->windowTitle() << d->Othiotype->currentText();
        d->othioitems->setText("利息");
        d->Othiotype->setCurrentIndex(2);
        seen << d->othioitems->text();
        d->close();
    });
    QVERIFY(RunCommand("N144"));
    QCOMPARE(seen, (QStringList{"其它收付款查询", "", ""}));
}

QTEST_MAIN(tst_FundBillLists)
#include "tst_fundbilllists.moc"
