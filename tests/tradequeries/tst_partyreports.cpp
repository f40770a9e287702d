// Receivables and payables over balancefixture.h: the summaries' figures
// and the statements' rows worked out by hand, the two agreeing for one
// party; a refund of an advance raising the receivable; a party typed as
// its code or name; and the summary's double-click into the statement,
// refused without its right, the frame rows painted.
#include "balancefixture.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/commands.h"
#include "shell/logincontext.h"
#include "shell/windows/basewindows.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/partyreports.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/partyreportwindows.h"
#include "tradequeries/windows/querycommands.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

// The tests share the balance data seeded in initTestCase. Tests that add rows or change rights
// restore them before they return, because later tests expect the March figures unchanged.
class tst_PartyReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void summaryAndStatementAgree_data();
    void summaryAndStatementAgree();
    void advanceRefundRaisesReceivable();
    void ledgerReadThroughIndex_data();
    void ledgerReadThroughIndex();
    void failedBuildKeepsPreviousRows();
    void typedTextNamesTheParty_data();
    void typedTextNamesTheParty();
    void doubleClickOpensQueriedStatement();
    void menuOpensTheWindows();

private:
    // The fixture holding the database that addBalanceData seeds and that every report reads.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
    // The main window's MDI area, used to find the active report window and to close all windows
    // after each test.
    QMdiArea *m_area = nullptr;
};

namespace {

// March 2026, the range of most cases below.
const QDate marchFirst(2026, 3, 1), marchLast(2026, 3, 31);

// Conditions carrying only the two dates, so no party, class or bill filter narrows the rows.
ReportConditions range(const QDate &start, const QDate &end)
{
    ReportConditions c;
    c.start = start;
    c.end = end;
    return c;
}

// "code FirstSum NowSum NowoverSum BalSum" of one party's summary row.
QString summaryRow(bool supplier, const QString &code, const QDate &start, const QDate &end)
{
    // Failures come back as marker texts ("no report", "failed: ...", "no row") instead of
    // aborting, so QCOMPARE prints what went wrong next to the expected row.
    const ReportDescription *r = findReport(supplier ? PartyReport::PayableSummary : PartyReport::ReceivableSummary);
    if (!r)
        return "no report";
    const ReportStatement st = reportStatement(*r, range(start, end), {2, 2, 2});
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return "failed: " + q.lastError();
    const QString key = supplier ? "gysnum" : "khnum";
    for (int row = 0; row < q.recordCount(); ++row) {
        if (q.value(row, key).toString() != code)
            continue;
        QStringList cells{code};
        // The opening plus the increase less the decrease gives the closing: for K001 in March, 70
        // + 60 - 155 = -25.
        for (const char *field : {"FirstSum", "NowSum", "NowoverSum", "BalSum"})
            cells << QString::number(q.value(row, field).toDouble(), 'g', 12);
        return cells.join(' ');
    }
    return "no row";
}

// The statement's rows as "number date advance increase decrease balance",
// an empty cell as "-".
QStringList statementRows(bool supplier, const QString &code, const QString &header, const QDate &start,
                          const QDate &end)
{
    // Three steps in order: the opening balance read as of the start date, the movements read
    // through the party's movement statement, and buildStatement joining them into the header,
    // opening, movement and closing rows. Each failing step returns a one-line marker.
    const StatementDescription d = partyStatement(supplier);
    StatementOpening opening;
    if (!readPartyOpening(supplier, code, start, end, 2, opening))
        return {"opening failed"};
    const ReportStatement st = partyMovementStatement(supplier, code, start, end, 2);
    QList<StatementMovement> moves;
    if (!readMovements(d, st.sql, st.params, moves))
        return {"movements failed"};
    const QList<StatementRow> rows = buildStatement(d, opening, moves, header, start.toString(Qt::ISODate),
                                                    end.toString(Qt::ISODate), {2, 2, 2});
    // The advance column is named differently for suppliers and customers.
    const QString advance = supplier ? "yufsum" : "yussum";
    QStringList out;
    for (const StatementRow &row : rows) {
        QStringList cells;
        for (const QString &c : {QString("billnum"), QString("billdate"), advance, QString("addsum"),
                                 QString("decsum"), QString("balancesum")}) {
            const QVariant v = row.cells.value(c);
            // Doubles print with 12 significant digits (80.0 gives "80"); dates and texts print as
            // they stand; a null prints as "-".
            cells << (v.isNull() ? "-" : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12)
                                                                          : v.toString());
        }
        out << cells.join(' ');
    }
    return out;
}

// Despite its name, this only writes the given mark: 'ㄨ' withdraws the module's run right and '√'
// restores it.
void refuse(Fixture &fx, const QString &module, const QString &mark)
{
    QVERIFY(fx.exec("update UserMod set IsRun = ? where Modname = ?", {mark, module}));
}

// Only ShowMsg calls count, so wait notices and other prompter calls do not disturb the
// comparisons.
QStringList messages(const ScriptedPrompter &p)
{
    QStringList out;
    for (const auto &c : p.calls())
        if (c.function == "ShowMsg")
            out << c.text;
    return out;
}

} // namespace

void tst_PartyReports::initTestCase()
{
    // The data and the amount decimals are in place before the windows are registered and the main
    // window is shown.
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addBalanceData(*f));
    loginContext().AmountDecimals = 2;
    registerPartyReportWindows();

    m_main = std::make_unique<MdiMain>(QSize(1100, 720));
    m_area = m_main->area();
    QVERIFY(m_main->showActive());
}

void tst_PartyReports::cleanupTestCase()
{
    m_main.reset();
    f.reset();
}

void tst_PartyReports::summaryAndStatementAgree_data()
{
    QTest::addColumn<bool>("supplier");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("statement");
    // K001 opens at 100 - 30. The summary leaves the write-off out of both
    // sums; the statement lists it, its two equal sides leaving the balance.
    // The discount goes with the receipt; the row off the books counts nowhere.
    QTest::newRow("customer, March") << false << "K001" << marchFirst << marchLast << "K001 70 60 155 -25"
                                     << QStringList{"客户：一号客户 - - - - -",
                                                    "期初余额 2026-03-01 - - - 70",
                                                    "XSCK-001 2026-03-05 - 80 - 150",
                                                    "XSTH-001 2026-03-08 - -20 - 130",
                                                    "XSSK-001 2026-03-10 - - 105 25",
                                                    "XSSK-002 2026-03-12 50 - - -25",
                                                    "ZJHX-001 2026-03-15 -30 - 30 -25",
                                                    "期末余额 2026-03-31 20 60 135 -25"};
    // The opening of -25 already holds every earlier movement. The write-off's sides, advance -30
    // and decrease 30, cancel, so the summary shows 0 and 0 for the day.
    QTest::newRow("customer, the write-off's day only")
        << false << "K001" << QDate(2026, 3, 15) << QDate(2026, 3, 15) << "K001 -25 0 0 -25"
        << QStringList{"客户：一号客户 - - - - -", "期初余额 2026-03-15 - - - -25", "ZJHX-001 2026-03-15 -30 - 30 -25",
                       "期末余额 2026-03-15 -30 0 30 -25"};
    // With no movements, the statement has only its header, opening and closing rows, and the
    // closing equals the opening of 10.
    QTest::newRow("customer without movements")
        << false << "K002" << marchFirst << marchLast << "K002 10 0 0 10"
        << QStringList{"客户：二号客户 - - - - -", "期初余额 2026-03-01 - - - 10", "期末余额 2026-03-31 0 0 0 10"};
    // Nothing is dated after 21 March, so the opening already equals the March closing of -25.
    QTest::newRow("customer, movements before the start")
        << false << "K001" << QDate(2026, 3, 21) << marchLast << "K001 -25 0 0 -25"
        << QStringList{"客户：一号客户 - - - - -", "期初余额 2026-03-21 - - - -25", "期末余额 2026-03-31 0 0 0 -25"};
    // S001 opens at 200 - 50; the payment of 60 with discount 2 lowers it by 62.
    QTest::newRow("supplier, March") << true << "S001" << marchFirst << marchLast << "S001 150 100 62 188"
                                     << QStringList{"供应商：一号供应商 - - - - -",
                                                    "期初余额 2026-03-01 - - - 150",
                                                    "CGRK-001 2026-03-02 - 100 - 250",
                                                    "JHFK-001 2026-03-20 - - 62 188",
                                                    "期末余额 2026-03-31 0 100 62 188"};
}

void tst_PartyReports::summaryAndStatementAgree()
{
    QFETCH(bool, supplier);
    QFETCH(QString, code);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, summary);
    QFETCH(QStringList, statement);
    const QString name = f->scalar(supplier ? "select gysname from T_gys where gysnum = ?"
                                            : "select khname from T_kh where khnum = ?",
                                   {code})
                             .toString();
    // The header is built the way the statement's first row reads: the party kind, a full-width
    // colon and the name.
    const QString header = (supplier ? "供应商：" : "客户：") + name;
    QCOMPARE(summaryRow(supplier, code, start, end), summary);
    const QStringList rows = statementRows(supplier, code, header, start, end);
    QCOMPARE(rows, statement);
    // The statement's opening and closing are the summary's.
    const QStringList figures = summary.split(' ');
    // The last cell of the opening row must equal FirstSum, and the last cell of the closing row
    // must equal BalSum.
    QCOMPARE(rows[1].section(' ', -1), figures[1]);
    QCOMPARE(rows.last().section(' ', -1), figures[4]);
}

void tst_PartyReports::advanceRefundRaisesReceivable()
{
    // Paying an advance back to the customer: no rule of its own, so the
    // statement counts it as a receivable increase, as the summary does.
    QVERIFY(f->exec("insert into V_BankAllList (Billdate, Billnum, Rownum, banknum, billtype, PayGettype, Getsum, "
                    "Paysum, yhsum, khnum, gysnum, NoAccount, Iogoods, Indate) values ('2026-04-02','XSSK-003',1,"
                    "'0001','付款单','预收退款',0,40,0,'K001','',0,0,'2026-04-02 09:00:00')"));
    const QDate start(2026, 4, 1), end(2026, 4, 30);
    QCOMPARE(statementRows(false, "K001", "客户：一号客户", start, end),
             (QStringList{"客户：一号客户 - - - - -", "期初余额 2026-04-01 - - - -25", "XSSK-003 2026-04-02 - 40 - 15",
                          "期末余额 2026-04-30 0 40 0 15"}));
    QCOMPARE(summaryRow(false, "K001", start, end), QString("K001 -25 40 0 15"));
    // Removed so later tests see the April ledger as seeded.
    QVERIFY(f->exec("delete from V_BankAllList where Billnum = 'XSSK-003'"));
}

void tst_PartyReports::ledgerReadThroughIndex_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("index");
    const ReportConditions march = range(marchFirst, marchLast);
    ReportConditions byName = march;
    byName.customerName = "一号客户";
    const ReportStatement all = reportStatement(*findReport(PartyReport::ReceivableSummary), march, {2, 2, 2});
    const ReportStatement one = reportStatement(*findReport(PartyReport::ReceivableSummary), byName, {2, 2, 2});
    const ReportStatement suppliers = reportStatement(*findReport(PartyReport::PayableSummary), march, {2, 2, 2});
    const ReportStatement customerRows = partyMovementStatement(false, "K001", marchFirst, marchLast, 2);
    const ReportStatement supplierRows = partyMovementStatement(true, "S001", marchFirst, marchLast, 2);
    // The summaries read only what the index covers; the statement rows also need the table, so
    // for them a plain index search is expected.
    QTest::newRow("every customer's balance") << all.sql << all.params << "COVERING INDEX V_BankAllList_khnum";
    QTest::newRow("one customer's balance") << one.sql << one.params << "COVERING INDEX V_BankAllList_khnum";
    QTest::newRow("every supplier's balance")
        << suppliers.sql << suppliers.params << "COVERING INDEX V_BankAllList_gysnum";
    QTest::newRow("a customer's rows") << customerRows.sql << customerRows.params << "INDEX V_BankAllList_khnum";
    QTest::newRow("a supplier's rows") << supplierRows.sql << supplierRows.params << "INDEX V_BankAllList_gysnum";
}

void tst_PartyReports::ledgerReadThroughIndex()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(QString, index);
    SqlQuery q;
    QVERIFY2(q.open("explain query plan " + sql, params), qPrintable(q.lastError()));
    QStringList plan;
    for (int r = 0; r < q.recordCount(); ++r)
        plan << q.value(r, "detail").toString();
    // The ledger is read through the party's index, never row by row.
    QVERIFY2(plan.filter(index).size() == 1, qPrintable(plan.join('\n')));
    // A full scan of the ledger, or of its alias B, fails the check.
    QVERIFY2(plan.filter(QRegularExpression("^SCAN (V_BankAllList|B)$")).isEmpty(), qPrintable(plan.join('\n')));
}

void tst_PartyReports::failedBuildKeepsPreviousRows()
{
    // Each statement of a query failing in turn: the message, and the rows
    // of the query before, until the query goes through.
    ScriptedPrompter p;
    // K001 for March fills eight rows. The temp table is captured so that failed runs can be
    // compared against it.
    TPartyStatementfrm *w = ShowReceivableDetailReport("mainfrm", marchFirst, marchLast, "K001", "一号客户", true);
    const QString before = f->rows("select * from TempYsklist order by Autoid");
    QCOMPARE(w->DBGridEh1->rowCount(), 8);
    w->firstCode = "K002";
    w->firstEdit->setText("二号客户");
    // Statement n is made to fail, one n at a time, and the failure is switched off right after
    // each run. The loop ends at the first run with no message, and gives up at 50.
    for (int n = 1;; ++n) {
        QVERIFY2(n < 50, "the query never goes through");
        p.clear();
        setFailAtStatement(n);
        const bool ok = w->btfindClick();
        setFailAtStatement(0);
        if (ok && messages(p).isEmpty())
            break;
        // Each failing run shows the database connection message.
        QCOMPARE(messages(p).last(), QString("数据库连接错误！请重新登录！"));
        // Written, and only showing the rows failed: nothing to keep.
        if (!ok)
            QCOMPARE(f->rows("select * from TempYsklist order by Autoid"), before);
    }
    // K002 in March has no movements, so only the header, the opening of 10 and the closing of 10
    // remain.
    QCOMPARE(f->rows("select billnum, Balancesum from TempYsklist order by Autoid"),
             QString("客户：二号客户|NULL; 期初余额|10; 期末余额|10"));
    QCOMPARE(w->DBGridEh1->rowCount(), 3);
    // Posted deletions are flushed so the closed windows are destroyed before the next test
    // starts.
    m_area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_PartyReports::typedTextNamesTheParty_data()
{
    QTest::addColumn<bool>("supplier");
    QTest::addColumn<QString>("picked"); // the code picked or handed over before the text was typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("header"); // empty: refused with the message
    QTest::addColumn<double>("closing");
    QTest::addColumn<QString>("message");
    QTest::newRow("customer code") << false << "" << "K001" << "客户：一号客户" << -25.0 << "";
    // Surrounding blanks are dropped and the code matches in any case.
    QTest::newRow("customer code, other case and blanks") << false << "" << " k002 " << "客户：二号客户" << 10.0 << "";
    QTest::newRow("customer name") << false << "" << "一号客户" << "客户：一号客户" << -25.0 << "";
    // Text naming another party overrides an earlier pick.
    QTest::newRow("another name over a pick") << false << "K001" << "二号客户" << "客户：二号客户" << 10.0 << "";
    QTest::newRow("picked customer's name") << false << "K001" << "一号客户" << "客户：一号客户" << -25.0 << "";
    // Two customers share the name; the picked code K004 settles it, and K004's opening of 4 is
    // also its closing, since it has no movements.
    QTest::newRow("picked one of two alike") << false << "K004" << "同名客户" << "客户：同名客户" << 4.0 << "";
    // A name shared by two customers, with no pick, is refused.
    QTest::newRow("name of two customers") << false << "" << "同名客户" << "" << 0.0 << "必须选择一个客户！";
    QTest::newRow("unknown customer") << false << "K001" << "KH0001" << "" << 0.0 << "必须选择一个客户！";
    QTest::newRow("nothing typed") << false << "K001" << " " << "" << 0.0 << "必须选择一个客户！";
    QTest::newRow("supplier code") << true << "" << "S001" << "供应商：一号供应商" << 188.0 << "";
    QTest::newRow("customer as supplier") << true << "" << "一号客户" << "" << 0.0 << "必须选择一个供应商！";
}

void tst_PartyReports::typedTextNamesTheParty()
{
    QFETCH(bool, supplier);
    QFETCH(QString, picked);
    QFETCH(QString, typed);
    QFETCH(QString, header);
    QFETCH(double, closing);
    QFETCH(QString, message);
    // Added for each data row and removed by the scope guard, even when a check returns early.
    QVERIFY(f->exec("insert into T_kh (khnum, khname, Qcys) values ('K003','同名客户',3), ('K004','同名客户',4)"));
    const auto dropAlike = qScopeGuard([this] { f->exec("delete from T_kh where khname = '同名客户'"); });
    ScriptedPrompter p;
    // Opened with no party and no dates; March is set by hand below.
    TPartyStatementfrm *w = supplier ? ShowPayableDetailReport("mainfrm", {}, {}, {}, {}, false)
                                     : ShowReceivableDetailReport("mainfrm", {}, {}, {}, {}, false);
    QVERIFY(w);
    w->sDate->setDate(marchFirst);
    w->eDate->setDate(marchLast);
    w->firstCode = picked;
    w->firstEdit->setText(typed);
    const bool queried = w->btfindClick();
    // An empty header marks a case that must be refused, leaving the grid empty.
    if (header.isEmpty()) {
        QVERIFY(!queried);
        QCOMPARE(messages(p), QStringList{message});
        QCOMPARE(w->DBGridEh1->rowCount(), 0);
    } else {
        QVERIFY(queried);
        QCOMPARE(messages(p), QStringList());
        // The edit names the party of the rows, as a pick would have.
        QCOMPARE(w->DBGridEh1->value(0, "billnum").toString(), header);
        // The edit keeps the part after the full-width colon, so " k002 " becomes 二号客户.
        QCOMPARE(w->firstEdit->text(), header.section(QStringLiteral("："), 1));
        const int last = w->DBGridEh1->rowCount() - 1;
        QCOMPARE(w->DBGridEh1->value(last, "billnum").toString(), QString("期末余额"));
        QCOMPARE(w->DBGridEh1->value(last, "Balancesum").toDouble(), closing);
    }
    m_area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the window is destroyed, its temp table holds no rows.
    QCOMPARE(f->scalar(supplier ? "select count(*) from TempYfklist" : "select count(*) from TempYsklist").toInt(), 0);
}

void tst_PartyReports::doubleClickOpensQueriedStatement()
{
    ScriptedPrompter p;
    auto *summary = static_cast<TSummaryfrm *>(ShowReceivableSummaryReport("mainfrm", range(marchFirst, marchLast)));
    QVERIFY(summary);
    DataGrid *grid = summary->shownGrid();
    // QTRY_COMPARE polls until the grid shows both customers.
    QTRY_COMPARE(grid->rowCount(), 2);
    QVERIFY(summary->Panel3->isHidden());
    // The balance cell carries the colour the summary paints it with.
    QCOMPARE(grid->gridModel()->data(grid->gridModel()->index(0, grid->columnOf("Balsum")), Qt::BackgroundRole)
                 .value<QColor>(),
             delphiColor(13498618));
    // Counts the receivables statement windows among the MDI sub windows.
    auto statementWindows = [this] {
        int n = 0;
        for (QMdiSubWindow *sub : m_area->subWindowList())
            n += qobject_cast<TFind_ysklistfrm *>(sub->widget()) ? 1 : 0;
        return n;
    };

    // Refused to run the statement: the summary's double-click opens nothing.
    refuse(*f, "应收账款明细表", "ㄨ");
    doubleClickRow(grid, 0);
    QCOMPARE(messages(p), QStringList{"您无权操作该功能！"});
    QCOMPARE(statementWindows(), 0);
    refuse(*f, "应收账款明细表", "√");

    // Row 0 is K001. The statement opens with the summary's dates, and its closing balance equals
    // the summary's Balsum.
    doubleClickRow(grid, 0);
    QCOMPARE(statementWindows(), 1);
    auto *detail = qobject_cast<TFind_ysklistfrm *>(m_area->activeSubWindow()->widget());
    QVERIFY(detail);
    QCOMPARE(detail->firstEdit->text(), QString("一号客户"));
    QCOMPARE(detail->sDate->date(), marchFirst);
    QCOMPARE(detail->eDate->date(), marchLast);
    DataGrid *rows = detail->DBGridEh1;
    QCOMPARE(rows->rowCount(), 8);
    QCOMPARE(rows->value(7, "Balancesum").toDouble(), grid->value(0, "Balsum").toDouble());

    // The opening and closing rows carry the frame colour, the others not.
    GridModel *m = rows->gridModel();
    const int number = rows->columnOf("Billnum");
    // Rows 1 and 7 are the opening and the closing; a movement row such as row 2 has no
    // background.
    for (int row : {1, 7})
        QCOMPARE(m->data(m->index(row, number), Qt::BackgroundRole).value<QColor>(), QColor(254, 248, 194));
    QVERIFY(!m->data(m->index(2, number), Qt::BackgroundRole).isValid());
    // Grabbing the viewport forces a paint of the coloured rows.
    QVERIFY(rows->viewport()->grab().size().isValid());

    // The second party's row: the same window, queried again for it.
    doubleClickRow(grid, 1);
    QCOMPARE(statementWindows(), 1);
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(rows->value(0, "billnum").toString(), QString("客户：二号客户"));
    // Still only the earlier refusal: no message was added after the right was restored.
    QCOMPARE(messages(p), QStringList{"您无权操作该功能！"});
    m_area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_PartyReports::menuOpensTheWindows()
{
    ScriptedPrompter p;
    registerQueryCommands();
    // The statements open empty, for the month so far.
    for (const QString &command : {QString("N131"), QString("N133")}) {
        QVERIFY(RunCommand(command));
        auto *w = qobject_cast<TPartyStatementfrm *>(m_area->activeSubWindow()->widget());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), command == "N131" ? QString("应收账款明细表") : QString("应付账款明细表"));
        QCOMPARE(w->firstEdit->text(), QString());
        QCOMPARE(w->DBGridEh1->rowCount(), 0);
    }
    // The payables summary asks for the dates and a supplier only.
    bool panels = false;
    // Registered before the command runs, so that it handles the dialog the command shows modally:
    // it checks the panels, dates the range to March and confirms.
    whenModal<TFind_YfkHzContfrm>([&panels](TFind_YfkHzContfrm *dlg) {
        panels = dlg->Pgys->isVisible() && !dlg->Pkh->isVisible() && !dlg->PGoods->isVisible();
        dlg->sDate->setDate(marchFirst);
        dlg->eDate->setDate(marchLast);
        dlg->Btent->click();
    });
    QVERIFY(RunCommand("N132"));
    QVERIFY(panels);
    auto *summary = static_cast<TSummaryfrm *>(openReportWindow(PartyReport::PayableSummary));
    QVERIFY(summary);
    // The single supplier row, S001, closes March at 188.
    QTRY_COMPARE(summary->shownGrid()->rowCount(), 1);
    QCOMPARE(summary->shownGrid()->value(0, "balsum").toDouble(), 188.0);
    // No message was shown at any point in this test.
    QCOMPARE(messages(p), QStringList());
    m_area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_PartyReports)
#include "tst_partyreports.moc"
