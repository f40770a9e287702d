// 资产负债分析表: its rows worked out by hand over the balance fixture, their
// agreement with the three balance calculators, a failure that keeps the
// previous rows, and the window with its colours and drill-downs.
#include "analysis/assetsanalysis.h"
#include "analysis/businesssummary.h"
#include "analysis/windows/assetsanalysisfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/basewindows.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/balancefixture.h"
#include "tradequeries/openingbalances.h"
#include "tradequeries/windows/reportwindows.h"
#include "tradequeries/windows/statementwindow.h"

#include <QMdiSubWindow>
#include <QtTest>

// Each private slot is one test; the fixture, clock and main window are set up once in
// initTestCase and shared by all of them.
class tst_AssetsAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void rowsByHand_data();
    void rowsByHand();
    void emptySetListsTotalsOnly();
    void windowAgreesWithCalculatorsForToday();
    void failureKeepsPreviousRows();
    void rowsOpenTheirReports_data();
    void rowsOpenTheirReports();
    void drillDownRefusedWithoutRight();
    void monthlyWindowStaysEmpty();
    void datesAreOneTabEach();

private:
    // Both are dropped in cleanupTestCase, main window first, so windows go before the database.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// The overridden clock's date; the window's default range runs from 2026-03-01 to it.
const QDate today(2026, 3, 20);

// "kind code opening change closing" per row, in the order listed.
QStringList linesOf(const QList<AssetsRow> &rows)
{
    QStringList lines;
    for (const AssetsRow &r : rows)
        lines << QStringList{r.say, r.sayMx, QString::number(r.opening), QString::number(r.change),
                             QString::number(r.closing)}
                     .join(' ');
    return lines;
}

QString tableRows(Fixture &f)
{
    // Ordered by Autoid, so equal strings mean the same rows in the same written order.
    return f.rows("select itemsname, Qcsums, Addsums, Qmsums, Say, SayMx from TempZcfz order by Autoid");
}

// Opens or reuses the window and reports the last row whose Say and SayMx both match, or -1 when
// none does.
TFindTj_zcfzfrm *rowWindow(int &row, const QString &say, const QString &sayMx = {})
{
    TFindTj_zcfzfrm *w = ShowAssetsLiabilitiesReport("mainfrm");
    row = -1;
    for (int r = 0; r < w->DBGridEh1->rowCount(); ++r) {
        if (w->DBGridEh1->value(r, "Say").toString() == say && w->DBGridEh1->value(r, "SayMx").toString() == sayMx)
            row = r;
    }
    return w;
}

} // namespace

void tst_AssetsAnalysis::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addBalanceData(*f));
    // Two amount places, matching the 2 passed to buildAssetsRows and the rounding in the checks.
    loginContext().AmountDecimals = 2;
    // Every read of the current date returns 2026-03-20 at 10:00 until the override is cleared.
    setClockOverride([] { return QDateTime(today, QTime(10, 0)); });
    m_main = std::make_unique<MdiMain>(QSize(1000, 700));
    m_main->show();
    // Registration comes after the main window exists, which is where the report windows open.
    registerAssetsAnalysis();
}

void tst_AssetsAnalysis::cleanupTestCase()
{
    m_main.reset();
    // An empty override restores the real clock before the database is released.
    setClockOverride({});
    f.reset();
}

void tst_AssetsAnalysis::rowsByHand_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("rows");
    // Stock at cost 88 opens; the accounts 1000 and 500, and account 0009's
    // 7 among all accounts only; K001 70 + K002 10 receivable, the discount
    // of 5 counted as received, the row off the books left out; S001 150
    // payable, the discount of 2 counted as paid.
    QTest::newRow("the month")
        << QDate(2026, 3, 1) << QDate(2026, 3, 31)
        << QStringList{"CKZZ  88 68 156",     "CKMX CK01 68 38 106", "CKMX CK02 20 30 50",  "ZJZZ  1500 137 1637",
                       "ZJMX 0001 1000 150 1150", "ZJMX 0002 500 -20 480", "YSZZ  80 -95 -15", "YFZZ  150 38 188"};
    // Moving the start only shifts figures between opening and change: CKZZ 155 + 1 still closes
    // at 156, as the end is unchanged.
    QTest::newRow("start on the transfer")
        << QDate(2026, 3, 10) << QDate(2026, 3, 31)
        << QStringList{"CKZZ  155 1 156",     "CKMX CK01 135 -29 106", "CKMX CK02 20 30 50", "ZJZZ  1500 137 1637",
                       "ZJMX 0001 1000 150 1150", "ZJMX 0002 500 -20 480", "YSZZ  140 -155 -15", "YFZZ  250 -62 188"};
    // After all movements each opening equals March's closing and each change is 0.
    QTest::newRow("after the movements")
        << QDate(2026, 4, 1) << QDate(2026, 4, 30)
        << QStringList{"CKZZ  156 0 156",    "CKMX CK01 106 0 106", "CKMX CK02 50 0 50",  "ZJZZ  1637 0 1637",
                       "ZJMX 0001 1150 0 1150", "ZJMX 0002 480 0 480", "YSZZ  -15 0 -15", "YFZZ  188 0 188"};
}

void tst_AssetsAnalysis::rowsByHand()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, rows);
    QList<AssetsRow> built;
    // 2 is the amount decimal count, the same one the login context holds.
    QVERIFY(buildAssetsRows(start, end, 2, built));
    QCOMPARE(linesOf(built), rows);
    // Rows 0, 2, 4 and 6 carry the fixed labels; a detail row is indented under its total.
    QCOMPARE(built.at(0).itemsname, QString("【库存商品总值】"));
    QCOMPARE(built.at(2).itemsname, QString("    其中：分仓库"));
    QCOMPARE(built.at(4).itemsname, QString("    其中：现金"));
    QCOMPARE(built.at(6).itemsname, QString("【应收账款总额】"));
}

void tst_AssetsAnalysis::emptySetListsTotalsOnly()
{
    // Without warehouses and accounts the totals stand alone: the stock still
    // counts its rows, the money total only the ledger rows naming an account.
    const QString storage = f->rows("select cknum, ckname from T_Storage");
    // Both tables are copied to temp tables so their rows can be restored.
    QVERIFY(f->exec("create temp table KeptStorage as select * from T_Storage")
            && f->exec("create temp table KeptBank as select * from T_bankkey"));
    QVERIFY(f->exec("delete from T_Storage") && f->exec("delete from T_bankkey"));
    QList<AssetsRow> built;
    // The result is only kept here; restoring comes first, so a failed build still leaves the
    // tables whole.
    const bool read = buildAssetsRows(QDate(2026, 3, 1), QDate(2026, 3, 31), 2, built);
    QVERIFY(f->exec("insert into T_Storage select * from KeptStorage")
            && f->exec("insert into T_bankkey select * from KeptBank"));
    QVERIFY(f->exec("drop table KeptStorage") && f->exec("drop table KeptBank"));
    // The restored rows must equal those read before the delete.
    QCOMPARE(f->rows("select cknum, ckname from T_Storage"), storage);
    QVERIFY(read);
    QCOMPARE(linesOf(built),
             (QStringList{"CKZZ  88 68 156", "ZJZZ  0 137 137", "YSZZ  80 -95 -15", "YFZZ  150 38 188"}));
}

void tst_AssetsAnalysis::windowAgreesWithCalculatorsForToday()
{
    // Captures every prompt; at the end only ShowWait calls are allowed.
    ScriptedPrompter p;
    TFindTj_zcfzfrm *w = ShowAssetsLiabilitiesReport("mainfrm");
    QVERIFY(w);
    QCOMPARE(w->sDate->date(), QDate(2026, 3, 1));
    QCOMPARE(w->eDate->date(), today);
    const QDate start = w->sDate->date();
    DataGrid *grid = w->DBGridEh1;
    QCOMPARE(grid->rowCount(), 8);
    // Each row's figures are compared with the calculator's rounded to 2 places, and the change
    // with closing minus opening.
    auto check = [&](int row, const QString &say, double opening, double closing) {
        QCOMPARE(grid->value(row, "Say").toString(), say);
        QCOMPARE(grid->value(row, "Qcsums").toDouble(), RoundDecimals(2, opening));
        QCOMPARE(grid->value(row, "Qmsums").toDouble(), RoundDecimals(2, closing));
        QCOMPARE(grid->value(row, "Addsums").toDouble(), RoundDecimals(2, closing - opening));
    };
    // Empty filters cover all warehouses; the CK02 filter below gives row 2.
    const StockBalance stock = StockBalanceAt({start, today, {}, {}});
    check(0, "CKZZ", stock.openingAmount, stock.closingAmount());
    const StockBalance ck02 = StockBalanceAt({start, today, {}, "CK02"});
    check(2, "CKMX", ck02.openingAmount, ck02.closingAmount());
    const AccountBalance money = AccountBalanceAt({start, today, {}});
    check(3, "ZJZZ", money.opening(), money.closing());
    const AccountBalance cash = AccountBalanceAt({start, today, "0001"});
    check(4, "ZJMX", cash.opening(), cash.closing());
    const PartyBalance receivable = PartyBalanceAt({PartySide::Customer, start, today, {}, false});
    check(6, "YSZZ", receivable.opening(), receivable.closing());
    const PartyBalance payable = PartyBalanceAt({PartySide::Supplier, start, today, {}, false});
    check(7, "YFZZ", payable.opening(), payable.closing());
    // 188 agrees with the payable closing worked out by hand for March.
    QCOMPARE(grid->value(7, "Qmsums").toDouble(), 188.0);

    // The totals carry the colour, their detail rows none.
    const QColor total = delphiColor(0x00C2F8FE);
    // Rows 0, 3, 6 and 7 are totals; rows 1, 2, 4 and 5 are details with no background set.
    for (int row : {0, 3, 6, 7})
        QCOMPARE(grid->gridModel()->rowBackground(row), total);
    for (int row : {1, 2, 4, 5})
        QVERIFY(!grid->gridModel()->rowBackground(row).isValid());
    for (const auto &call : p.calls())
        QVERIFY2(call.function == "ShowWait", qPrintable(call.text));

    // The rows outlive the window.
    const QString rows = tableRows(*f);
    // Closing the sub-window only schedules deletion; posting DeferredDelete runs it before the
    // table is read again.
    w->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(tableRows(*f), rows);
    // Eight rows remain after the window is gone: closing never empties TempZcfz.
    QCOMPARE(f->scalar("select count(*) from TempZcfz").toInt(), 8);
}

void tst_AssetsAnalysis::failureKeepsPreviousRows()
{
    // The March rows are the baseline every failing April query must leave in place.
    QVERIFY(QueryAssetsLiabilities(QDate(2026, 3, 1), QDate(2026, 3, 31)));
    const QString before = tableRows(*f);
    // Every statement of a query on another range fails in turn.
    for (int n = 1;; ++n) {
        ScriptedPrompter p;
        setFailAtStatement(n);
        const bool done = QueryAssetsLiabilities(QDate(2026, 4, 1), QDate(2026, 4, 30));
        // The failure hook is reset before any comparison, since a failing QCOMPARE returns and
        // would leave it set.
        setFailAtStatement(0);
        if (done) {
            // A success means every earlier statement was failed in turn, so more than ten must
            // have been tried.
            QVERIFY(n > 10);
            QVERIFY(tableRows(*f) != before);
            break;
        }
        // The last prompt of each failed query is the read-error message.
        QCOMPARE(p.texts().value(p.texts().size() - 1), QString("数据读取错误，请重新登陆！"));
        QCOMPARE(tableRows(*f), before);
        // Stops the loop if the query never succeeds.
        QVERIFY(n < 100);
    }
}

void tst_AssetsAnalysis::rowsOpenTheirReports_data()
{
    QTest::addColumn<QString>("say");
    QTest::addColumn<QString>("sayMx");
    // "caption start end code", or the command name when the row runs a command.
    QTest::addColumn<QString>("opened"); // what the stand-in of the target was given
    QTest::newRow("stock total") << "CKZZ" << "" << "商品收发汇总表 2026-03-01 2026-03-20 ";
    QTest::newRow("warehouse, by its name") << "CKMX" << "CK02" << "商品收发汇总表 2026-03-01 2026-03-20 分仓库";
    // The money total runs command N129 rather than opening a window.
    QTest::newRow("money total: the balance list as the menu opens it") << "ZJZZ" << "" << "N129";
    QTest::newRow("account") << "ZJMX" << "0002" << "账户收支明细表 2026-03-01 2026-03-20 0002";
    QTest::newRow("receivables") << "YSZZ" << "" << "应收账款汇总表 2026-03-01 2026-03-20 ";
    QTest::newRow("payables") << "YFZZ" << "" << "应付账款汇总表 2026-03-01 2026-03-20 ";
}

void tst_AssetsAnalysis::rowsOpenTheirReports()
{
    QFETCH(QString, say);
    QFETCH(QString, sayMx);
    QFETCH(QString, opened);
    // Stand-ins for the targets: each records what it was opened with.
    QString got;
    const QString iso = "yyyy-MM-dd";
    // The three summary captions get windows with no condition dialog, built from the business
    // summary description.
    for (const QString caption : {"商品收发汇总表", "应收账款汇总表", "应付账款汇总表"})
        registerReportWindow(caption, {}, [] { return new TSummaryfrm(businessSummaryReport()); });
    // The account statement opener records its caption, dates and code instead of opening a
    // window.
    registerStatementOpener("账户收支明细表", [&](const QString &, const QDate &s, const QDate &e,
                                                  const QString &code, const QString &) {
        got = QStringList{"账户收支明细表", s.toString(iso), e.toString(iso), code}.join(' ');
    });
    registerCommand("N129", [&] { got = "N129"; });

    ScriptedPrompter p;
    int row = -1;
    TFindTj_zcfzfrm *w = rowWindow(row, say, sayMx);
    QVERIFY(row >= 0);
    doubleClickRow(w->DBGridEh1, row);
    // When neither the opener nor the command ran, the row opened a report window, whose stored
    // conditions are read back.
    if (got.isEmpty()) {
        const QString caption = opened.section(' ', 0, 0);
        QVERIFY(openReportWindow(caption));
        const ReportConditions c = storedConditions(caption);
        got = QStringList{caption, c.start.toString(iso), c.end.toString(iso), c.warehouse}.join(' ');
        // Only the warehouse is carried; customer and supplier conditions stay empty.
        QVERIFY(c.customerName.isEmpty() && c.customerClass.isEmpty() && c.supplierName.isEmpty());
        openReportWindow(caption)->parentWidget()->close();
    }
    QCOMPARE(got, opened);
    for (const auto &call : p.calls())
        QVERIFY2(call.function == "ShowWait", qPrintable(call.text));
    // An empty opener and removing the command leave nothing registered for the tests that follow.
    registerStatementOpener("账户收支明细表", {});
    unregisterCommand("N129");
}

void tst_AssetsAnalysis::drillDownRefusedWithoutRight()
{
    // A user op whose 应收账款汇总表 module is set to the IsRun value given below.
    f->addUser("op", "", "操作员");
    QVERIFY(f->open("T1", "op", "操作员"));
    QVERIFY(f->exec("update UserMod set IsRun='ㄨ' where Username='op' and Modname='应收账款汇总表'"));
    registerReportWindow("应收账款汇总表", {}, [] { return new TSummaryfrm(businessSummaryReport()); });
    ScriptedPrompter p;
    int row = -1;
    TFindTj_zcfzfrm *w = rowWindow(row, "YSZZ");
    QVERIFY(row >= 0);
    // Prompts from opening the window are cleared, so only the double-click's remain.
    p.clear();
    doubleClickRow(w->DBGridEh1, row);
    QCOMPARE(p.texts(), QStringList{"您无权操作该功能！"});
    QVERIFY(!openReportWindow("应收账款汇总表"));
    // Reopens as the default user for the tests that follow.
    QVERIFY(f->open());
}

void tst_AssetsAnalysis::monthlyWindowStaysEmpty()
{
    ScriptedPrompter p;
    TFindTj_MonthZCFZfrm *w = ShowMonthlyAssetsLiabilitiesReport("mainfrm");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("月度资产负债表"));
    // The monthly window opens with no rows, and querying it only reports that there is nothing to
    // print.
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    p.clear();
    w->BfindClick();
    QCOMPARE(p.texts(), QStringList{"没有数据可以打印，请查询后再试！"});
    // Command N152 exists but is hidden by design; N149 is also registered.
    QVERIFY(findCommand("N152") && findCommand("N152")->hiddenByDesign);
    QVERIFY(hasCommand("N152") && hasCommand("N149"));
}

// The dates in the window's header are one Tab each, both ways.
void tst_AssetsAnalysis::datesAreOneTabEach()
{
    ScriptedPrompter p;
    TFindTj_zcfzfrm *w = ShowAssetsLiabilitiesReport("mainfrm");
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
    w->sDate->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), w->sDate);
    // Tab goes sDate, eDate, btfind; Backtab then returns to eDate and sDate.
    const QList<QWidget *> forward{w->eDate, w->btfind};
    for (QWidget *next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    for (QWidget *previous : {static_cast<QWidget *>(w->eDate), static_cast<QWidget *>(w->sDate)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), previous);
    }
    w->parentWidget()->close();
    // Runs the deferred delete so the window is gone before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_AssetsAnalysis)
#include "tst_assetsanalysis.moc"
