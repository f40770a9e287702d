/*
 * Tests the reminders window and the lists behind it against a fixture database with a fixed
 * clock. init gives each test a fresh fixture, sets the clock to 2024-06-10 09:00 and fills a
 * small shop: goods with stock limits, stock rows, and seven orders on each side, of which only
 * two are overdue. The tests check the list loaders' rows and query plans first. They then drive
 * the window's tabs, buttons, printing, export, order stopping, reopening and opening at login. A
 * scripted prompter's recorded calls show which messages appeared. cleanup removes the reminder
 * window before the main window and clears every hook, so no state carries over to the next test.
 */
#include "platform/clock.h"
#include "platform/xlsxread.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/reminders.h"
#include "shell/settings.h"
#include "shell/windows/basewindows.h"
#include "shell/windows/dhfrm.h"
#include "shell/windows/mainfrm.h"
#include "shell/windows/excelexport.h"
#include "shell/windows/oth_remindfrm.h"
#include "shell/windows/printers.h"
#include "shell/windows/selectorhooks.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

// Each slot gets its own fixture from init and loses it in cleanup, so slots may run in any order.
class tst_Reminders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lists_data();
    void lists();
    void listsReadOnlyWhatTheyShow();
    void windowShowsTabsAndButtons();
    void seeOpensTheOrder();
    void printAndExportNameTheTab_data();
    void printAndExportNameTheTab();
    void stopOrder_data();
    void stopOrder();
    void emptyOrderTabAsksNothing();
    void failingListShowsStatementAndStaysEmpty();
    void reopenBringsToFrontUnchanged();
    void tickedCloseStopsLoginReminders();
    void loginOpensRemindersOnStartedSet_data();
    void loginOpensRemindersOnStartedSet();

private:
    void openArea();
    TOth_Remindfrm *openReminders();
    // Owned by the test and replaced in each init; the loaders and the window read this fixture's
    // database.
    std::unique_ptr<Fixture> f;
    // Created on first use by openArea; a test that never opens the window leaves it null.
    std::unique_ptr<QMainWindow> main;
};

namespace {

// Must match the clock override set in init. With it, order 1 (due 2024-06-09) is 1 day overdue
// and order 5 (due 2024-05-31) is 10 days overdue.
const QDate today(2024, 6, 10);

// Stand-ins for the purchase-order tables while their own schema is not in
// this build: every statement is a no-op once the real tables exist.
void ensurePurchaseOrderTables(Fixture &f)
{
    f.exec("CREATE TABLE IF NOT EXISTS B_Ginorder (Autoid INTEGER PRIMARY KEY AUTOINCREMENT, "
           "Billnum TEXT COLLATE NOCASE DEFAULT '', Billdate TEXT, gysnum TEXT COLLATE NOCASE DEFAULT '', "
           "lxmode TEXT COLLATE NOCASE DEFAULT '', ygnum TEXT COLLATE NOCASE DEFAULT '', "
           "zy TEXT COLLATE NOCASE DEFAULT '', dhdate TEXT, isstop INTEGER NOT NULL DEFAULT 0)");
    f.exec("CREATE TABLE IF NOT EXISTS B_Ginorderlist (Autoid INTEGER PRIMARY KEY AUTOINCREMENT, "
           "Billnum TEXT COLLATE NOCASE DEFAULT '', Rownum INTEGER DEFAULT 0, goodsnum TEXT COLLATE NOCASE DEFAULT '', "
           "Quantity REAL DEFAULT 0, Unitsum REAL DEFAULT 0, InQuantity REAL NOT NULL DEFAULT 0)");
    // The LEFT JOINs keep a line even when its header, supplier or employee lookup misses; the
    // names then come out null.
    f.exec("CREATE VIEW IF NOT EXISTS Q_Ginorderlist AS SELECT L.*, H.Billdate, H.gysnum, G.gysname, H.lxmode, "
           "H.ygnum, Y.ygname, H.zy, H.dhdate, H.isstop FROM B_Ginorderlist L "
           "LEFT JOIN B_Ginorder H ON H.Billnum = L.Billnum LEFT JOIN T_gys G ON G.gysnum = H.gysnum "
           "LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum");
}

struct Line
{
    // done is what has already been received or shipped; it is written to InQuantity or
    // outQuantity.
    double quantity, amount, done;
};

// An order of either side with its lines; date null for none.
void order(Fixture &f, OrderSide side, const QString &number, const QVariant &date, bool stopped,
           const QList<Line> &lines)
{
    const bool purchase = side == OrderSide::Purchase;
    // Purchase and sales use parallel tables, with the due date in dhdate or fhdate. The date is
    // bound as given, so a null QVariant stores NULL and "" stores an empty string.
    QVERIFY(f.exec(purchase ? "insert into B_Ginorder(Billnum,Billdate,gysnum,lxmode,ygnum,zy,dhdate,isstop) "
                              "values(?,'2024-05-20','SP0001','王经理','YG0001','备货',?,?)"
                            : "insert into B_Goutorder(Billnum,Billdate,khnum,lxmode,ygnum,zy,fhdate,isstop) "
                              "values(?,'2024-05-20','KH0001','李小姐','YG0001','门店',?,?)",
                   {number, date, stopped ? 1 : 0}));
    // Rownum counts from 1 within each order, because it is incremented before binding.
    int row = 0;
    for (const Line &l : lines)
        QVERIFY(f.exec(purchase ? "insert into B_Ginorderlist(Billnum,Rownum,goodsnum,Quantity,Unitsum,InQuantity) "
                                  "values(?,?,'GS0001',?,?,?)"
                                : "insert into B_Goutorderlist(Billnum,Rownum,goodsnum,Quantity,Unitsum,outQuantity) "
                                  "values(?,?,'GS0001',?,?,?)",
                       {number, ++row, l.quantity, l.amount, l.done}));
}

// Gives every list at least one row that shows and one that must not.
void buildShop(Fixture &f)
{
    ensurePurchaseOrderTables(f);
    QVERIFY(f.exec("insert into T_Storage(cknum,ckname) values('CK01','一号仓'),('CK02','二号仓')"));
    QVERIFY(f.exec("insert into T_gys(gysnum,gysname) values('SP0001','华南供货')"));
    QVERIFY(f.exec("insert into T_kh(khnum,khname) values('KH0001','城东超市')"));
    QVERIFY(f.exec("insert into T_Employee(ygnum,ygname) values('YG0001','张三')"));
    QVERIFY(f.exec("insert into T_Goods(Goodsnum,Goodsname,spec,units,Maxstock,Minstock) values "
                   "('GS0001','可乐','330ml','罐',100,0),"   // upper limit, over in one warehouse
                   "('GS0002','雪碧','500ml','瓶',0,0),"     // no limits: never listed
                   "('GS0003','果汁','1L','盒',0,10),"       // lower limit, no stock row at all
                   "('GS0004','矿泉水','550ml','瓶',0,20),"   // lower limit, short in one warehouse
                   "('GS0005','奶茶','','杯',0,0)"));
    // GS0001 has 150 in CK01, 50 over its limit of 100; 80 in CK02 is not over. GS0004 has 5 in
    // CK01, 15 short of 20; 30 in CK02 is not short. GS0005 is negative but has no lower limit.
    QVERIFY(f.exec("insert into Stockpile(Goodsnum,Cknum,Quantity) values ('GS0001','CK01',150),('GS0001','CK02',80),"
                   "('GS0002','CK01',500),('GS0004','CK01',5),('GS0004','CK02',30),('GS0005','CK01',-3)"));
    for (OrderSide side : {OrderSide::Purchase, OrderSide::Sales}) {
        const QString code = side == OrderSide::Purchase ? QStringLiteral("CGDD") : QStringLiteral("XSDD");
        // The number is padded to two digits, so num(1) gives CGDD202405200001 or
        // XSDD202405200001.
        auto num = [&code](int n) { return code + QStringLiteral("2024052000%1").arg(n, 2, 10, QLatin1Char('0')); };
        // Quantities sum to 15, amounts to 160 and done to 3, which leaves 12 open. These are the
        // figures lists_data expects.
        order(f, side, num(1), "2024-06-09", false, {{10, 100, 3}, {5, 60, 0}}); // due yesterday
        order(f, side, num(2), "2024-06-10", false, {{10, 100, 0}});             // due today
        order(f, side, num(3), "2024-06-01", false, {{10, 100, 10}});            // fully done
        order(f, side, num(4), "2024-06-01", true, {{10, 100, 0}});              // stopped
        order(f, side, num(5), "2024-05-31", false, {{8, 80, 0}});               // nothing done yet
        order(f, side, num(6), "", false, {{8, 80, 0}});                          // no date
        order(f, side, num(7), QVariant(), false, {{8, 80, 0}});                  // no date
    }
}

// Null becomes "-" so that a missing stock row can be written in the expected strings. For
// example, GS0003 has no warehouse, so it reads "GS0003|-|-|10|-10".
QStringList rowsOf(const SqlQuery &q, const QStringList &fields)
{
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields) {
            const QVariant v = q.value(r, field);
            cells << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        out << cells.join('|');
    }
    return out;
}

// Lets a test assert that an action adds no Syslogs rows.
int logRows(Fixture &f) { return f.scalar("select count(*) from Syslogs").toInt(); }

} // namespace

void tst_Reminders::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // Set before buildShop and before any window exists, so every date the code derives uses
    // 2024-06-10.
    setClockOverride([] { return QDateTime(today, QTime(9, 0)); });
    buildShop(*f);
}

void tst_Reminders::cleanup()
{
    // The global pointer reads as null once its window is gone (tests wait on that), so this
    // deletes only a window that is still open. It goes first, while its MDI area still exists.
    if (Oth_Remindfrm)
        delete Oth_Remindfrm.data();
    main.reset();
    // Clears the registered area before the next test, whose main window is deleted above, and so
    // are the bill-number hook and the clock.
    setMainMdiArea(nullptr);
    billNumberOpener() = {};
    setClockOverride({});
    f.reset();
}

void tst_Reminders::openArea()
{
    main = std::make_unique<QMainWindow>();
    auto *area = new QMdiArea(main.get());
    main->setCentralWidget(area);
    main->resize(1000, 700);
    setMainMdiArea(area);
    main->show();
    // Waiting for exposure gives the sub-window real geometry, which the placement check depends
    // on.
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
}

// Calls ShowReminders with caller "mainfrm" and returns null if no window was created, so
// QVERIFY(w) fails rather than crashing. The exposure wait's result is ignored.
TOth_Remindfrm *tst_Reminders::openReminders()
{
    if (!main)
        openArea();
    ShowReminders(QStringLiteral("mainfrm"));
    if (!Oth_Remindfrm)
        return nullptr;
    (void)QTest::qWaitForWindowExposed(Oth_Remindfrm);
    return Oth_Remindfrm;
}

// Rows are listed in the order the loader returns them; each string is the fields given to rowsOf,
// joined by '|'.
void tst_Reminders::lists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("above the upper limit: one warehouse of two") << "upper" << QStringList{"GS0001|一号仓|150|100|50"};
    QTest::newRow("below the lower limit: no stock row, short warehouse")
        << "lower" << QStringList{"GS0003|-|-|10|-10", "GS0004|一号仓|5|20|-15"};
    // The columns are: number, type, supplier, due date, quantity 15, amount 160, done 3, open 12,
    // days overdue 1, contact, employee. Order 5 is 10 days overdue (2024-05-31 to 2024-06-10).
    // Orders due today, fully done, stopped or undated are absent.
    QTest::newRow("overdue purchase orders")
        << "purchase"
        << QStringList{"CGDD202405200001|采购订单|华南供货|2024-06-09|15|160|3|12|1|王经理|张三",
                       "CGDD202405200005|采购订单|华南供货|2024-05-31|8|80|0|8|10|王经理|张三"};
    QTest::newRow("overdue sales orders")
        << "sales"
        << QStringList{"XSDD202405200001|销售订单|城东超市|2024-06-09|15|160|3|12|1|李小姐|张三",
                       "XSDD202405200005|销售订单|城东超市|2024-05-31|8|80|0|8|10|李小姐|张三"};
}

// Every loader must succeed, match the rows exactly and raise no prompt.
void tst_Reminders::lists()
{
    QFETCH(QString, list);
    QFETCH(QStringList, rows);
    SqlQuery q;
    ScriptedPrompter p;
    if (list == QLatin1String("upper")) {
        QVERIFY(loadUpperLimitRows(q));
        QCOMPARE(rowsOf(q, {"goodsnum", "ckname", "Nowsum", "MaxStock", "Upsum"}), rows);
    } else if (list == QLatin1String("lower")) {
        QVERIFY(loadLowerLimitRows(q));
        QCOMPARE(rowsOf(q, {"goodsnum", "ckname", "Nowsum", "MinStock", "downsum"}), rows);
    } else if (list == QLatin1String("purchase")) {
        QVERIFY(loadOverdueOrders(q, OrderSide::Purchase, today));
        QCOMPARE(rowsOf(q, {"Billnum", "Billtype", "gysname", "dhdate", "Quantity", "Totsum", "Inquantity", "NoQuan",
                            "cq", "lxmode", "ygname"}),
                 rows);
    } else {
        QVERIFY(loadOverdueOrders(q, OrderSide::Sales, today));
        QCOMPARE(rowsOf(q, {"Billnum", "Billtype", "khname", "fhdate", "Quantity", "Totsum", "Outquantity", "NoQuan",
                            "cq", "lxmode", "ygname"}),
                 rows);
    }
    QVERIFY(p.calls().isEmpty());
}

// The stock lists read the watched goods' stock rows by index, and the
// order lists only the lines of overdue orders.
void tst_Reminders::listsReadOnlyWhatTheyShow()
{
    // Runs EXPLAIN QUERY PLAN on each statement's own SQL and parameters and joins the detail
    // column. "<failed>" matches neither index text, so the checks below then fail and print it.
    auto plan = [](const ReminderStatement &s) {
        SqlQuery q;
        if (!q.open("EXPLAIN QUERY PLAN " + s.sql, s.params))
            return QStringLiteral("<failed>");
        QStringList steps;
        for (int r = 0; r < q.recordCount(); ++r)
            steps << q.value(r, "detail").toString();
        return steps.join('\n');
    };
    for (const ReminderStatement &s : {upperLimitStatement(), lowerLimitStatement()}) {
        const QString p = plan(s);
        // s is the statement's alias for Stockpile; the stock must be found through the
        // Goodsnum/Cknum index and never scanned.
        QVERIFY2(p.contains("SEARCH s USING INDEX Stockpile_Goodsnum_Cknum"), qPrintable(p));
        QVERIFY2(!p.contains("SCAN s") && !p.contains("SCAN Stockpile"), qPrintable(p));
    }
    // Only the sales statement is checked; L is its order-line alias.
    const QString p = plan(overdueOrdersStatement(OrderSide::Sales, today));
    QVERIFY2(p.contains("SEARCH L USING INDEX B_Goutorderlist_Billnum_Rownum"), qPrintable(p));
    QVERIFY2(!p.contains("SCAN L"), qPrintable(p));
}

void tst_Reminders::windowShowsTabsAndButtons()
{
    ScriptedPrompter p;
    TOth_Remindfrm *w = openReminders();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("超限期提醒"));
    QCOMPARE(w->titleLabel->text(), QStringLiteral("超限/超期提醒"));
    QStringList tabs;
    for (int i = 0; i < w->tab1->count(); ++i)
        tabs << w->tab1->tabText(i);
    QCOMPARE(tabs, (QStringList{"库存超上限", "库存超下限", "超期采购订单", "超期销售订单"}));
    QCOMPARE(w->tab1->currentIndex(), 0);
    QCOMPARE(w->pages->currentWidget(), w->cksx);
    // The row counts are those of lists_data: 1 upper, 2 lower, 2 purchase, 2 sales.
    QCOMPARE(w->cksx->rowCount(), 1);
    QCOMPARE(w->ckxx->rowCount(), 2);
    QCOMPARE(w->cgdd->rowCount(), 2);
    QCOMPARE(w->xsdd->rowCount(), 2);
    QCOMPARE(w->cgdd->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("超期天数"));
    QCOMPARE(w->cgdd->gridModel()->displayText(0, w->cgdd->columnOf("DhDate")), QStringLiteral("2024-06-09"));
    // Done quantities are shown with two decimals; row 0 is order 1, which has 3 done.
    QCOMPARE(w->xsdd->gridModel()->displayText(0, w->xsdd->columnOf("outquantity")), QStringLiteral("3.00"));
    QVERIFY(w->cksx->isGridReadOnly());
    QCOMPARE(w->cksx->selectionBehavior(), QAbstractItemView::SelectRows);

    // Disabled until an order tab with rows is shown; then they stay enabled.
    QVERIFY(!w->btsee->isEnabled() && !w->btover->isEnabled());
    w->tab1->setCurrentIndex(1);
    QVERIFY(!w->btsee->isEnabled());
    w->tab1->setCurrentIndex(TOth_Remindfrm::PurchaseTab);
    QCOMPARE(w->pages->currentWidget(), w->cgdd);
    QVERIFY(w->btsee->isEnabled() && w->btover->isEnabled());
    w->tab1->setCurrentIndex(0);
    QVERIFY(w->btsee->isEnabled() && w->btover->isEnabled());
    // On a stock tab they do nothing.
    int opened = 0;
    // Counts every open request and reports success, so any open the buttons make on a stock tab
    // would show up here.
    billNumberOpener() = [&opened](const QString &, const QString &) { return ++opened, true; };
    w->btover->click();
    w->btsee->click();
    QCOMPARE(opened, 0);
    QVERIFY(p.calls().isEmpty());

    // Placed at round((screen height − height) / 2) − 60.
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    // For example, a screen 1080 high and a sub-window 400 high give round(680 / 2) - 60 = 280. A
    // negative result is clamped to 0 below.
    const int top = int(std::nearbyint((sub->screen()->geometry().height() - sub->height()) / 2.0)) - 60;
    QCOMPARE(sub->y(), std::max(0, top));

    // Screenshots are taken only when the variable names a folder; otherwise the test ends here.
    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty()) {
        for (int t = 0; t < 4; ++t) {
            w->tab1->setCurrentIndex(t);
            QTest::qWait(20);
            sub->grab().save(QDir(shots).filePath(QStringLiteral("oth_remindfrm_tab%1.png").arg(t + 1)));
        }
    }
}

// The hook receives the owner name and the bill number of the current row on the current order
// tab.
void tst_Reminders::seeOpensTheOrder()
{
    ScriptedPrompter p;
    TOth_Remindfrm *w = openReminders();
    QVERIFY(w);
    QStringList opened;
    billNumberOpener() = [&opened](const QString &owner, const QString &number) {
        opened << owner + ':' + number;
        return true;
    };
    w->tab1->setCurrentIndex(TOth_Remindfrm::SalesTab);
    w->xsdd->setCurrentRowIndex(1);
    w->btsee->click();
    w->tab1->setCurrentIndex(TOth_Remindfrm::PurchaseTab);
    w->cgdd->setCurrentRowIndex(0);
    w->btsee->click();
    // Sales row 1 is order 5 and purchase row 0 is order 1, in the lists' own order. Calls are
    // recorded in click order.
    QCOMPARE(opened, (QStringList{"Oth_Remindfrm:XSDD202405200005", "Oth_Remindfrm:CGDD202405200001"}));
    // Without the hook nothing happens.
    billNumberOpener() = {};
    w->btsee->click();
    QVERIFY(p.calls().isEmpty());
}

// Page titles take today's date from the clock override; the sheet title is the tab's text.
void tst_Reminders::printAndExportNameTheTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<QString>("sheetTitle");
    QTest::addColumn<QString>("firstColumn");
    QTest::newRow("库存超上限") << 0 << "2024-06-10 库存超上限报警" << "库存超上限" << "商品编码";
    QTest::newRow("库存超下限") << 1 << "2024-06-10 库存超下限报警" << "库存超下限" << "商品编码";
    QTest::newRow("超期采购订单") << 2 << "2024-06-10 超期采购订单" << "超期采购订单" << "单据日期";
    QTest::newRow("超期销售订单") << 3 << "2024-06-10 超期销售订单" << "超期销售订单" << "单据日期";
}

void tst_Reminders::printAndExportNameTheTab()
{
    QFETCH(int, tab);
    QFETCH(QString, pageTitle);
    QFETCH(QString, sheetTitle);
    QFETCH(QString, firstColumn);
    ScriptedPrompter p;
    TOth_Remindfrm *w = openReminders();
    QVERIFY(w);
    w->tab1->setCurrentIndex(tab);
    // Rejecting the preview lets the click return; pdbgrideh still records which grid and which
    // title were printed.
    whenModal<QDialog>([](QDialog *preview) { preview->reject(); });
    w->btprint->click();
    QCOMPARE(pdbgrideh().grid(), w->gridOf(tab));
    QCOMPARE(pdbgrideh().title(), pageTitle);

    QTemporaryDir dir;
    const QString path = dir.filePath("reminders.xlsx");
    // The path is fixed and the opener does nothing, so no dialog shows and no file is opened.
    // Both hooks are cleared straight after.
    setExcelExportPathAsker([path](const QString &) { return path; });
    setExcelExportOpener([](const QString &) {});
    w->btout->click();
    setExcelExportPathAsker({});
    setExcelExportOpener({});
    XlsxReader book;
    QVERIFY(book.open(path));
    // Row 1 holds the title in column 4 and the export date in column 6; row 3 column 1 is the
    // first column header.
    QCOMPARE(book.cell(1, 4), sheetTitle);
    QCOMPARE(book.cell(1, 6), QStringLiteral("导出日期:2024-06-10"));
    QCOMPARE(book.cell(3, 1), firstColumn);
}

// answer 1 confirms and 0 cancels; failUpdate makes the stop's update fail after a confirmation.
void tst_Reminders::stopOrder_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("failUpdate");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("purchase, OK") << int(TOth_Remindfrm::PurchaseTab) << 1 << false
                                  << "确定要终止采购订单：CGDD202405200001的执行吗？" << true;
    QTest::newRow("sales, OK") << int(TOth_Remindfrm::SalesTab) << 1 << false
                               << "确定要终止销售订单：XSDD202405200001的执行吗？" << true;
    QTest::newRow("sales, cancelled") << int(TOth_Remindfrm::SalesTab) << 0 << false
                                      << "确定要终止销售订单：XSDD202405200001的执行吗？" << false;
    QTest::newRow("update fails") << int(TOth_Remindfrm::SalesTab) << 1 << true
                                  << "确定要终止销售订单：XSDD202405200001的执行吗？" << false;
}

void tst_Reminders::stopOrder()
{
    QFETCH(int, tab);
    QFETCH(int, answer);
    QFETCH(bool, failUpdate);
    QFETCH(QString, question);
    QFETCH(bool, stopped);
    // The prompter answers the first question with the row's answer.
    ScriptedPrompter p({answer});
    TOth_Remindfrm *w = openReminders();
    QVERIFY(w);
    const int logs = logRows(*f);
    w->tab1->setCurrentIndex(tab);
    DataGrid *grid = w->gridOf(tab);
    grid->setCurrentRowIndex(0);
    // The failure is armed only around the click and reset to 0 at once, so the checks below read
    // the table normally.
    if (failUpdate)
        setFailAtStatement(1);
    w->btover->click();
    setFailAtStatement(0);

    QCOMPARE(p.calls().first().function, QStringLiteral("AskOkCancel"));
    QCOMPARE(p.calls().first().caption, QStringLiteral("终止订单"));
    QCOMPARE(p.calls().first().text, question);
    const QString table = tab == TOth_Remindfrm::PurchaseTab ? "B_Ginorder" : "B_Goutorder";
    const QString number = grid->value(0, "Billnum").toString();
    // isstop is read back from the table itself and must be 1 only after a confirmed, successful
    // stop.
    QCOMPARE(f->scalar("select isstop from " + table + " where Billnum=?", {number}).toInt(), stopped ? 1 : 0);
    if (stopped) {
        QCOMPARE(p.texts().last(), QStringLiteral("订单已终止执行！"));
        QCOMPARE(p.calls().last().icon, 2);
    } else if (failUpdate) {
        QCOMPARE(p.calls().size(), 2);
        QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
        QVERIFY(p.last().text.contains(number));
    } else {
        QCOMPARE(p.calls().size(), 1);
    }
    // Stopping an order writes no Syslogs row in any case.
    QCOMPARE(logRows(*f), logs);
    // Not reloaded: the order stays listed until the window opens again.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->value(0, "Billnum").toString(), number);
}

// With every order line deleted, both order lists are empty and the buttons stay disabled.
void tst_Reminders::emptyOrderTabAsksNothing()
{
    QVERIFY(f->exec("delete from B_Goutorderlist"));
    QVERIFY(f->exec("delete from B_Ginorderlist"));
    ScriptedPrompter p({1});
    TOth_Remindfrm *w = openReminders();
    QVERIFY(w);
    w->tab1->setCurrentIndex(TOth_Remindfrm::SalesTab);
    QVERIFY(!w->btover->isEnabled());
    // Calling the slots directly bypasses the disabled buttons; with no rows they must still ask
    // nothing.
    w->btoverClick();
    w->btseeClick();
    QVERIFY(p.calls().isEmpty());
}

// Dropping the sales view makes only the sales list fail. That gives one ShowInfo naming the view
// and an empty sales tab, while the purchase tab still loads its 2 rows.
void tst_Reminders::failingListShowsStatementAndStaysEmpty()
{
    QVERIFY(f->exec("drop view Q_Goutorderlist"));
    ScriptedPrompter p;
    TOth_Remindfrm *w = openReminders();
    QVERIFY(w);
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QVERIFY(p.last().text.contains("Q_Goutorderlist"));
    QCOMPARE(w->xsdd->rowCount(), 0);
    QCOMPARE(w->cgdd->rowCount(), 2);
    w->tab1->setCurrentIndex(TOth_Remindfrm::SalesTab);
    QVERIFY(!w->btover->isEnabled());
}

void tst_Reminders::reopenBringsToFrontUnchanged()
{
    ScriptedPrompter p;
    TOth_Remindfrm *w = openReminders();
    QVERIFY(w);
    w->tab1->setCurrentIndex(TOth_Remindfrm::SalesTab);
    auto *other = new QWidget;
    mainMdiArea()->addSubWindow(other)->show();
    // The change is made before the second ShowReminders; the unchanged count of 2 shows that the
    // window was brought to the front without being reloaded.
    QVERIFY(f->exec("update B_Goutorder set isstop=1"));
    ShowReminders(QStringLiteral("mainfrm"));
    QCOMPARE(Oth_Remindfrm.data(), w);
    QCOMPARE(mainMdiArea()->activeSubWindow(), w->parentWidget());
    QCOMPARE(w->tab1->currentIndex(), int(TOth_Remindfrm::SalesTab));
    QCOMPARE(w->xsdd->rowCount(), 2);
}

void tst_Reminders::tickedCloseStopsLoginReminders()
{
    // Both the start flag and the reminder flag are on; OpenSettingsRow reloads the settings row
    // so that SettingFlag sees them.
    QVERIFY(f->exec("update SysSetup set SysStat=1, updowncall=1 where Autoid=1"));
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;
    {
        TOth_Remindfrm *w = openReminders();
        QVERIFY(w);
        const int logs = logRows(*f);
        // An unticked close keeps the reminder flag.
        w->btclose->click(); // without the tick: nothing changes
        QTRY_VERIFY(!Oth_Remindfrm);
        QVERIFY(SettingFlag("updowncall"));
        w = openReminders();
        // Ticking the box before closing writes updowncall=0 to the table and to the loaded
        // settings, without a log row.
        w->IsnotSee->setChecked(true);
        w->btclose->click();
        QTRY_VERIFY(!Oth_Remindfrm);
        QCOMPARE(f->scalar("select updowncall from SysSetup where Autoid=1").toInt(), 0);
        QVERIFY(!SettingFlag("updowncall"));
        QCOMPARE(logRows(*f), logs);
    }
    // A real main window start follows; with the flag off it must not open the reminders or
    // prompt.
    main.reset();
    setMainMdiArea(nullptr);
    Tmainfrm mainWindow;
    mainWindow.show();
    // Dhfrm appearing marks the end of the start sequence, after which the reminders decision has
    // been made.
    QTRY_VERIFY(Dhfrm); // the start has run
    QVERIFY(!Oth_Remindfrm);
    QVERIFY(p.calls().isEmpty());
}

// The reminders open at start only when both SysStat and updowncall are 1.
void tst_Reminders::loginOpensRemindersOnStartedSet_data()
{
    QTest::addColumn<int>("started");
    QTest::addColumn<int>("remind");
    QTest::addColumn<bool>("opened");
    QTest::newRow("started, remind") << 1 << 1 << true;
    QTest::newRow("not started") << 0 << 1 << false;
    QTest::newRow("started, reminders off") << 1 << 0 << false;
}

void tst_Reminders::loginOpensRemindersOnStartedSet()
{
    QFETCH(int, started);
    QFETCH(int, remind);
    QFETCH(bool, opened);
    QVERIFY(f->exec("update SysSetup set SysStat=?, updowncall=? where Autoid=1", {started, remind}));
    ScriptedPrompter p;
    Tmainfrm mainWindow;
    mainWindow.show();
    QTRY_VERIFY(Dhfrm); // the start has run
    QCOMPARE(bool(Oth_Remindfrm), opened);
    // The menu entry stays enabled whether or not the window opened.
    QVERIFY(mainWindow.menuItem("N94")->isEnabled());
    if (opened) {
        // The lists may fill after the window appears, so the row count is polled.
        QTRY_COMPARE(Oth_Remindfrm->xsdd->rowCount(), 2);
        QCOMPARE(Oth_Remindfrm->Caller, mainWindow.objectName());
    }
}

QTEST_MAIN(tst_Reminders)
#include "tst_reminders.moc"
