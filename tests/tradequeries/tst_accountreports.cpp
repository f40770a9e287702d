// The settlement-account reports over balancefixture.h: the balance list and
// the account detail against figures worked out by hand, their agreement,
// the detail's refusals and failures, and both windows driven offscreen
// (the drill-down and its right, the frame rows' colour, the list raised
// unchanged when opened again).
#include "balancefixture.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/accountreports.h"
#include "tradequeries/windows/accountreportwindows.h"
#include "tradequeries/windows/querycommands.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QtTest>

// Each test runs on a fresh fixture with the clock fixed at 2026-04-20 10:00, so "today" and the
// current month (April 1 to 20) are the same in every case. The main window and its MDI area last
// across all the tests.
class tst_AccountReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void balanceList();
    void detail_data();
    void detail();
    void listAgreesWithDetail();
    void detailRefusesAndKeepsRowsOnFailure();
    void drillDownOpensQueriedDetail();
    void drillDownNeedsDetailRight();
    void listRaisedNotRequeried();

private:
    std::unique_ptr<MdiMain> m_main;
    QMdiArea *m_area = nullptr;
    // init rebuilds this and cleanup drops it, so inserts and updates made by one test never reach
    // the next.
    std::unique_ptr<Fixture> f;
};

namespace {

// These are the columns compared in the detail tests. Each row comes out as its fields joined by |
// and rows joined by "; ", with NULL for a null value, as the expected strings show.
const char *DetailColumns = "billnum, billdate, billtype, paygettype, Getsum, Paysum, Balancesum, pjnum";

QString detailRows(Fixture &fx)
{
    // Autoid keeps the order the detail wrote its rows: header, opening balance, movements,
    // closing balance.
    return fx.rows(QStringLiteral("select %1 from Tempbanklist order by Autoid").arg(QLatin1String(DetailColumns)));
}

// Gives the index of the first grid row whose field equals value as text, or -1 when no row does.
int rowOf(DataGrid *grid, const QString &field, const QString &value)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->value(r, field).toString() == value)
            return r;
    return -1;
}

// Opens the detail for one account over ISO dates. With the last argument true, detail() reads the
// rows at once, without pressing the query button.
TFind_banklistfrm *openDetail(const QString &code, const char *start, const char *end)
{
    return ShowAccountDetailReport("mainfrm", QDate::fromString(start, Qt::ISODate),
                                   QDate::fromString(end, Qt::ISODate), code, {}, true);
}

} // namespace

void tst_AccountReports::initTestCase()
{
    // The commands must be registered before RunCommand can open the list (N129) or the detail
    // (N128).
    registerQueryCommands();
    m_main = std::make_unique<MdiMain>(QSize(1100, 720));
    m_area = m_main->area();
    QVERIFY(m_main->showActive());
}

void tst_AccountReports::cleanupTestCase()
{
    m_main.reset();
}

void tst_AccountReports::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addBalanceData(*f));
    loginContext().AmountDecimals = 2;
    // Fixing today at 2026-04-20 sets the detail's default period to 04-01..04-20. It is also the
    // cut-off that listAgreesWithDetail's May movement falls beyond.
    setClockOverride([] { return QDateTime(QDate(2026, 4, 20), QTime(10, 0)); });
}

void tst_AccountReports::cleanup()
{
    // Windows are closed and their deferred deletes delivered while the fixture is still open, so
    // their teardown runs against the database. Closing a detail empties Tempbanklist.
    m_area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Dropping the override restores the real clock for whatever runs next.
    setClockOverride({});
    f.reset();
}

void tst_AccountReports::balanceList()
{
    // 0001: 1000 + 100 + 50; 0002: 500 + 40 (an other receipt moves the
    // account too) - 60; 0009 has no master row and is not listed.
    QVERIFY(f->exec("insert into T_bankkey (num, Bankkey, keynum, orgbalance, rem) values ('0003','备用','6222',0.125,'空户')"));
    const ReportStatement st = accountBalanceListStatement(2);
    // With two decimals, 0.125 shows as 0.12. An empty keynum or rem comes out as an empty field.
    QCOMPARE(f->rows(st.sql, st.params), QString("0001|现金|||1150; 0002|银行|||480; 0003|备用|6222|空户|0.12"));
}

void tst_AccountReports::detail_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");

    // The opening is 500; +40 gives 540 and -60 gives 480. The closing row sums the period's
    // Getsum (40) and Paysum (60).
    QTest::newRow("month: an other receipt and a payment")
        << "0002" << "2026-03-01" << "2026-03-31"
        << "结算账户：银行|NULL|NULL|NULL|NULL|NULL|NULL|NULL; 期初余额|2026-03-01|NULL|NULL|NULL|NULL|500|NULL; "
           "QTSK-001|2026-03-15|其他收入||40|0|540|; JHFK-001|2026-03-20|付款单|采购付款|0|60|480|; "
           "期末余额|2026-03-31|NULL|NULL|40|60|480|NULL";
    QTest::newRow("a movement on the start day is in the period")
        << "0002" << "2026-03-15" << "2026-03-15"
        << "结算账户：银行|NULL|NULL|NULL|NULL|NULL|NULL|NULL; 期初余额|2026-03-15|NULL|NULL|NULL|NULL|500|NULL; "
           "QTSK-001|2026-03-15|其他收入||40|0|540|; 期末余额|2026-03-15|NULL|NULL|40|0|540|NULL";
    // The opening of 1100 is 1000 plus the 03-10 receipt of 100, with its discount of 5 not taken
    // off. Then 1100 + 50 = 1150.
    QTest::newRow("the receipt's discount moves no money")
        << "0001" << "2026-03-11" << "2026-04-30"
        << "结算账户：现金|NULL|NULL|NULL|NULL|NULL|NULL|NULL; 期初余额|2026-03-11|NULL|NULL|NULL|NULL|1100|NULL; "
           "XSSK-002|2026-03-12|收款单|预收款|50|0|1150|; 期末余额|2026-04-30|NULL|NULL|50|0|1150|NULL";
    QTest::newRow("no movements: opening equals closing")
        << "0001" << "2026-04-01" << "2026-04-30"
        << "结算账户：现金|NULL|NULL|NULL|NULL|NULL|NULL|NULL; 期初余额|2026-04-01|NULL|NULL|NULL|NULL|1150|NULL; "
           "期末余额|2026-04-30|NULL|NULL|0|0|1150|NULL";
    // 0009 has movements but no T_bankkey row, so no name fills the edit and nothing is written.
    QTest::newRow("a code without an account row leaves the edit empty")
        << "0009" << "2026-03-01" << "2026-03-31" << "";
}

void tst_AccountReports::detail()
{
    QFETCH(QString, account);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    ScriptedPrompter p;
    TFind_banklistfrm *w = openDetail(account, start.toLatin1(), end.toLatin1());
    // No name to show: the query refuses as for an empty edit.
    QCOMPARE(w->firstEdit->text().isEmpty(), expected.isEmpty());
    // An empty expected string means the refusal message and an empty Tempbanklist.
    QCOMPARE(p.messages(), expected.isEmpty() ? QStringList{"必须选择一个结算账户！"} : QStringList());
    QCOMPARE(detailRows(*f), expected);
}

void tst_AccountReports::listAgreesWithDetail()
{
    // A movement dated after today counts in the list, not in a detail up to today.
    QVERIFY(f->exec("insert into V_BankAllList (Billdate, Billnum, Rownum, banknum, billtype, PayGettype, Getsum, Paysum, "
                    "NoAccount, Indate) values ('2026-05-02','QTFK-001',1,'0001','其他支出','',0,0.5,1,'2026-05-02 09:00:00')"));
    TFind_bankhzfrm *list = ShowAccountBalanceReport("mainfrm");
    DataGrid *grid = list->DBGridEh1;
    // Only 0001 and 0002 have master rows; 0009's movement adds no third row.
    QCOMPARE(grid->rowCount(), 2);
    for (const char *code : {"0001", "0002"}) {
        const int row = rowOf(grid, "num", code);
        const double balance = grid->value(row, "Balancesum").toDouble();
        TFind_banklistfrm *w = openDetail(code, "2026-01-01", "2026-12-31");
        QCOMPARE(w->DBGridEh1->value(w->DBGridEh1->rowCount() - 1, "Balancesum").toDouble(), balance);
    }
    // This is 1150 - 0.5 from the May payment: the list counts the movement even though it is
    // dated after today.
    QCOMPARE(grid->value(rowOf(grid, "num", "0001"), "Balancesum").toDouble(), 1149.5);
    // A detail ending today stops before 05-02 and still shows 1150.
    TFind_banklistfrm *upToToday = openDetail("0001", "2026-04-01", "2026-04-20");
    QCOMPARE(upToToday->DBGridEh1->value(upToToday->DBGridEh1->rowCount() - 1, "Balancesum").toDouble(), 1150.0);
}

void tst_AccountReports::detailRefusesAndKeepsRowsOnFailure()
{
    ScriptedPrompter p;
    TFind_banklistfrm *w = ShowAccountDetailReport("mainfrm", {}, {}, {}, {}, false);
    // With no dates given, the period runs from the first of the clock's month through today.
    QCOMPARE(w->sDate->date(), QDate(2026, 4, 1));
    QCOMPARE(w->eDate->date(), QDate(2026, 4, 20));
    QVERIFY(!w->btfindClick());
    QCOMPARE(p.messages(), QStringList{"必须选择一个结算账户！"});

    w->firstCode = "0002";
    w->firstEdit->setText("银行");
    w->sDate->setDate(QDate(2026, 3, 1));
    w->eDate->setDate(QDate(2026, 3, 31));
    QVERIFY(w->btfindClick());
    const QString previous = detailRows(*f);
    // The five rows are the header, the opening of 500, QTSK-001, JHFK-001 and the closing of 480.
    QCOMPARE(w->DBGridEh1->rowCount(), 5);

    // Every statement of the next query fails once: the message, the rows before.
    w->sDate->setDate(QDate(2026, 3, 16));
    int failures = 0;
    // Fails statement n of the query for n = 1, 2, ... until n passes the number of statements the
    // query issues and it succeeds. Each failed try must show the connection message and leave the
    // previous rows untouched.
    for (int n = 1;; ++n) {
        QVERIFY2(n < 60, "the query never succeeded");
        p.clear();
        setFailAtStatement(n);
        const bool ok = w->btfindClick();
        // Cleared before the checks, so detailRows' own select is not the statement made to fail.
        setFailAtStatement(0);
        if (ok)
            break;
        ++failures;
        QCOMPARE(p.messages().last(), QString("数据库连接错误！请重新登录！"));
        QCOMPARE(detailRows(*f), previous);
    }
    QVERIFY(failures >= 4); // balance, movements, the delete and each insert
    // From 03-16 the opening is 500 + 40 (QTSK-001 on 03-15) = 540.
    QVERIFY(detailRows(*f).contains("期初余额|2026-03-16|NULL|NULL|NULL|NULL|540|NULL"));

    w->close();
    // Closing the window empties Tempbanklist.
    QCOMPARE(f->scalar("select count(*) from Tempbanklist").toInt(), 0);
}

void tst_AccountReports::drillDownOpensQueriedDetail()
{
    ScriptedPrompter p;
    QVERIFY(RunCommand("N129"));
    auto *list = qobject_cast<TFind_bankhzfrm *>(m_area->activeSubWindow()->widget());
    QVERIFY(list);
    DataGrid *grid = list->DBGridEh1;
    QCOMPARE(grid->columnOf("Balancesum") >= 0, true);
    doubleClickRow(grid, rowOf(grid, "num", "0002"));
    auto *w = qobject_cast<TFind_banklistfrm *>(m_area->activeSubWindow()->widget());
    QVERIFY(w);
    // The current month, already queried: April has no movement of 0002.
    QCOMPARE(w->firstCode, QString("0002"));
    QCOMPARE(w->firstEdit->text(), QString("银行"));
    QCOMPARE(w->sDate->date(), QDate(2026, 4, 1));
    // Only the header, opening and closing rows appear; the closing balance equals the 480 shown
    // in the list.
    QCOMPARE(w->DBGridEh1->rowCount(), 3);
    QCOMPARE(w->DBGridEh1->value(2, "Balancesum").toDouble(), 480.0);

    // The frame rows carry their colour, the header row does not.
    GridModel *m = w->DBGridEh1->gridModel();
    const int number = w->DBGridEh1->columnOf("billnum");
    // The opening and closing rows share this background colour.
    QCOMPARE(m->data(m->index(1, number), Qt::BackgroundRole).value<QColor>(), delphiColor(12777726));
    QCOMPARE(m->data(m->index(2, number), Qt::BackgroundRole).value<QColor>(), delphiColor(12777726));
    QVERIFY(!m->data(m->index(0, number), Qt::BackgroundRole).isValid());
    QCOMPARE(p.messages(), QStringList());

    // The menu's detail opens the same window with an empty box.
    QVERIFY(RunCommand("N128"));
    // The existing window is raised rather than a second one opened, and N128 leaves it with an
    // empty account and no rows.
    QCOMPARE(m_area->activeSubWindow()->widget(), static_cast<QWidget *>(w));
    QVERIFY(w->firstEdit->text().isEmpty());
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
}

void tst_AccountReports::drillDownNeedsDetailRight()
{
    ScriptedPrompter p;
    TFind_bankhzfrm *list = ShowAccountBalanceReport("mainfrm");
    // Setting IsRun to this value on the detail module withdraws the right, so the double-click
    // only shows the no-right message and opens no detail.
    QVERIFY(f->exec("update UserMod set IsRun = 'ㄨ' where Modname = ?", {AccountReport::Detail}));
    doubleClickRow(list->DBGridEh1, 0);
    QCOMPARE(p.messages(), QStringList{"您无权操作该功能！"});
    for (QMdiSubWindow *sub : m_area->subWindowList())
        QVERIFY(!qobject_cast<TFind_banklistfrm *>(sub->widget()));
}

void tst_AccountReports::listRaisedNotRequeried()
{
    ScriptedPrompter p;
    TFind_bankhzfrm *list = ShowAccountBalanceReport("mainfrm");
    // 1150 for 0001 plus 480 for 0002.
    QCOMPARE(list->DBGridEh1->footerSum("Balancesum"), 1630.0);
    QVERIFY(f->exec("update T_bankkey set orgbalance = 0 where num = '0001'"));
    // Opening again returns the existing window without querying again, so it keeps 1150 until
    // refreshed: 0 + 100 + 50 = 150.
    QCOMPARE(ShowAccountBalanceReport("mainfrm"), list);
    QCOMPARE(list->DBGridEh1->value(0, "Balancesum").toDouble(), 1150.0);
    list->BrefClick();
    QCOMPARE(list->DBGridEh1->value(0, "Balancesum").toDouble(), 150.0);

    QVERIFY(f->exec("delete from T_bankkey"));
    list->BrefClick();
    QCOMPARE(list->DBGridEh1->rowCount(), 0);
    // With no rows, printing still returns true; the message is what tells the user.
    QVERIFY(list->BprintClick());
    QCOMPARE(p.messages(), QStringList{"没有数据可以打印，请查询后再试！"});
}

QTEST_MAIN(tst_AccountReports)
#include "tst_accountreports.moc"
