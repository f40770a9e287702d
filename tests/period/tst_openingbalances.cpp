/*
 * Tests the opening-figure windows of the period module through Qt Test: the receivable, payable
 * and account-balance lists with their edit dialog, the opening stock grid and the new-account
 * dialog. Each test gets a fresh Fixture database from init, seeded with customer categories,
 * three customers, one supplier and two accounts. Windows are opened with RunCommand inside one
 * MDI area that initTestCase builds and registers. Modal dialogs are driven by whenModal callbacks
 * registered before the action that opens them, while a ScriptedPrompter collects the prompts
 * shown so they can be compared. Results are read back from the database with scalar, rows and
 * dump; setFailAtStatement and setClockOverride steer failed writes and the date.
 */
#include "fileoperations.h"
#include "masterdata/accounts.h"
#include "masterdata/windows/fz_bank_add.h"
#include "period/monthend.h"
#include "period/openingbalances.h"
#include "period/openingstock.h"
#include "period/startofuse.h"
#include "period/windows/periodcommands.h"
#include "period/windows/qc_balanceeditfrm.h"
#include "period/windows/qc_balancefrm.h"
#include "period/windows/qc_goodsfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/settings.h"
#include "shell/windows/help.h"
#include "shell/windows/sharedwidgets.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// The opening receivables, payables and account balances: one table of the
// three families, each run through its list and dialog as a clerk does.
class tst_OpeningBalances : public MasterDataTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void families_data();
    void families();
    void savedBalance_data();
    void savedBalance();
    void gridKeepsTheFocus_data();
    void gridKeepsTheFocus();
    void categoriesAndSearch();
    void helpTopicsShipped();
    void openingsInRange_data();
    void openingsInRange();
    void openingsAtTheEdgeStartAndClose();

private:
    // Runs the command and hands back the list it opened, taken from the active sub-window; null
    // when the command fails or the active window holds another kind of widget.
    TQc_balancefrm *open(const QString &command);
    // Drives one of the edit dialogs with a typed figure and checks the refusal or acceptance
    // given by message.
    void typedInDialog(const QString &window, const QString &field, const QString &typed, const QString &message);
    // Drives the opening stock grid with the cells listed in typed and checks the refusal or
    // acceptance given by message.
    void typedInStockGrid(const QString &typed, const QString &message);
    // Owns the main window for the whole run; the MDI area below is its child and dies with it.
    std::unique_ptr<QMainWindow> main;
    // Registered with setMainMdiArea, so the windows opened by commands land here and tests find
    // them as its active sub-window.
    QMdiArea *area = nullptr;
};

namespace {
// Screenshots are optional: with OLMET_SCREENSHOTS unset or empty nothing is grabbed, otherwise
// the widget is saved under name in that folder.
void saveShot(QWidget *w, const QString &name)
{
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w->grab().save(QDir(shots).filePath(name));
}

// Leaves the edit for a read-only one, as a click elsewhere does, and lets
// the check after leaving run.
void leave(QLineEdit *from, QLineEdit *to)
{
    QWidget *dialog = from->window();
    // Focus only moves visibly in the active window, so the dialog is activated first; otherwise
    // QApplication::focusWidget would not follow the calls below.
    if (!dialog->isActiveWindow()) {
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
    }
    // Putting the focus on the edit first makes the move to the other widget a real focus-out even
    // when the edit did not hold the focus before.
    from->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), from);
    to->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), to);
    QTest::qWait(20);
}
} // namespace

void tst_OpeningBalances::initTestCase()
{
    // Registers the period commands before any test runs N31, N167, N168 or N18.
    registerPeriodCommands();
    main = std::make_unique<QMainWindow>();
    area = new QMdiArea(main.get());
    main->setCentralWidget(area);
    main->resize(1000, 700);
    setMainMdiArea(area);
    main->show();
    // Later checks compare the application's focus widget, which needs the main window active.
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
}

void tst_OpeningBalances::cleanupTestCase()
{
    // The area is unregistered before the main window and its area are destroyed.
    setMainMdiArea(nullptr);
    main.reset();
}

void tst_OpeningBalances::init()
{
    // Each test gets a new database, so saves in one test never show in another.
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // Two categories under '00'; categoriesAndSearch selects 0002, which holds K2 and K3.
    QVERIFY(f->exec(QStringLiteral("insert into T_khsort (Snum, Pnum, Sortname) values ('0001','00','批发'), ('0002','00','零售')")));
    // K3 has a % in its name and py, so the search can be checked to treat % as a plain character.
    QVERIFY(f->exec(QStringLiteral("insert into T_kh (khnum, khname, snum, py, lxman, Tel) values "
                                   "('K1','城东批发部','0001','CDPFB','王','0571-1'), ('K2','华联超市','0002','HLCS','刘','0571-2'), "
                                   "('K3','惠民%店','0002','HM%D','张','0571-3')")));
    QVERIFY(f->exec(QStringLiteral("insert into T_gys (gysnum, gysname, snum, py) values ('S1','杭州饮品','00','HZYP')")));
    // Two accounts give the account list its status of 共有2个账户.
    QVERIFY(f->exec(QStringLiteral("insert into T_bankkey (num, Bankkey, keynum) values ('0001','现金',''), ('0002','工商银行','6222')")));
    // A dialog of the previous test may have taken the activation, and the focus checks need the
    // main window active.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
}

void tst_OpeningBalances::cleanup()
{
    area->closeAllSubWindows();
    // Deferred deletes are flushed so the closed windows are gone before their database is
    // dropped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.reset();
}

TQc_balancefrm *tst_OpeningBalances::open(const QString &command)
{
    if (!RunCommand(command))
        return nullptr;
    QMdiSubWindow *sub = area->activeSubWindow();
    return sub ? qobject_cast<TQc_balancefrm *>(sub->widget()) : nullptr;
}

void tst_OpeningBalances::families_data()
{
    // One row per family; the columns hold what differs between the three lists and their shared
    // edit dialog.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("status");     // bar3 when opened
    QTest::addColumn<bool>("refresh");       // 刷新 shown
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("code");       // the record edited
    QTest::addColumn<QString>("debitField");
    QTest::addColumn<QString>("creditField"); // empty for accounts
    QTest::addColumn<QString>("typed");      // typed digits after "1."
    QTest::addColumn<QString>("kept");       // what the key filter keeps of them
    QTest::addColumn<QStringList>("texts");  // leaving debit, leaving credit, saving credit
    QTest::addColumn<QString>("dialog");     // caption, group, close button
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("failure");
    // Customers: "-1.234" typed keeps "1.23", two places and no minus; the three texts are the
    // refusals of a negative debit, a negative credit on leaving, and a negative credit at save.
    QTest::newRow("期初应收") << "N31" << "期初应收" << "全部客户：共3位" << true << "T_kh" << "K1" << "qcys" << "qcyus"
                          << "1.234" << "1.23"
                          << QStringList{"期初应收款不能小零", "期初预收款不能小零", "期初应预款不能小零"}
                          << "期初应收修改/期初应收/取消(&X)" << "修改：城东批发部期初应收数据"
                          << "数据库连接错误，请关闭系统重新登陆！";
    QTest::newRow("期初应付") << "N167" << "期初应付" << "全部供应商：共1位" << false << "T_gys" << "S1" << "qcyf" << "qcyuf"
                          << "1.234" << "1.23"
                          << QStringList{"期初应付款不能小零", "期初预付款不能小零", "期初预付款不能小零"}
                          << "期初应付修改/期初应付/退出(&X)" << "修改：杭州饮品期初应付数据"
                          << "数据库连接错误，请关闭程序重新进入！";
    // Accounts have no credit field, so party is false below: no category tree, no search, a
    // single refusal text, and four places kept ("1.234567" keeps "1.2345").
    QTest::newRow("期初账户余额") << "N168" << "期初账户余额" << "共有2个账户" << false << "T_bankkey" << "0001" << "orgbalance" << ""
                            << "1.234567" << "1.2345" << QStringList{"期初余额不能小零"}
                            << "期初账户余额修改/期初结算账户/退出(&X)" << "修改：现金期初账户余额"
                            << "数据库连接错误，请关闭程序重新进入！";
}

void tst_OpeningBalances::families()
{
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(QString, status);
    QFETCH(bool, refresh);
    QFETCH(QString, table);
    QFETCH(QString, code);
    QFETCH(QString, debitField);
    QFETCH(QString, creditField);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QStringList, texts);
    QFETCH(QString, dialog);
    QFETCH(QString, log);
    QFETCH(QString, failure);
    // Customer and supplier rows carry a second amount and a balance; account rows carry one
    // amount.
    const bool party = !creditField.isEmpty();
    // The key column differs per table and is used both to find the grid row and to query the
    // stored record.
    const QString codeField = table == u"T_kh" ? "khnum" : table == u"T_gys" ? "gysnum" : "num";

    // Created before the list opens so any prompt from opening is collected too.
    ScriptedPrompter p;
    TQc_balancefrm *list = open(command);
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), caption);
    QCOMPARE(list->bar3->text(), status);
    QCOMPARE(list->Bflash->isVisibleTo(list), refresh);
    QCOMPARE(list->TreeView1->isVisibleTo(list), party);
    QCOMPARE(list->Qfind->isVisibleTo(list), party);
    QCOMPARE(list->DBGridEh1->footerDisplayText(0), QStringLiteral("总计："));
    // locate gives the grid row of the record, or a negative number when none matches.
    const int row = list->DBGridEh1->gridModel()->locate(codeField, code);
    QVERIFY(row >= 0);

    // The dialog, opened by a double-click: keys, leaving, saving.
    bool shown = false;
    // Registered before the double-click because the dialog is modal and the double-click returns
    // only once it has closed.
    whenModal<TQc_balanceeditfrm>([&](TQc_balanceeditfrm *d) {
        shown = true;
        QCOMPARE(d->windowTitle() + '/' + d->group->title() + '/' + d->Btclose->text(), dialog);
        QCOMPARE(d->BtSave->text(), QStringLiteral("保存(&A)"));
        QCOMPARE(d->codeEdit->text(), code);
        d->debit->clear();
        // The minus and the digits beyond the allowed places are dropped as typed, so "-1.234"
        // ends as "1.23" for a customer.
        QTest::keyClicks(d->debit, QStringLiteral("-") + typed);
        QCOMPARE(d->debit->text(), kept); // no minus, no place too many

        // A pasted negative amount is refused on leaving the edit.
        d->debit->setText(QStringLiteral("-5"));
        leave(d->debit, d->nameEdit);
        QTRY_COMPARE(p.messages(), QStringList{texts.at(0)});
        // The refused figure is reset to "0" and the focus stays in the edit.
        QCOMPARE(d->debit->text(), QStringLiteral("0"));
        QCOMPARE(QApplication::focusWidget(), d->debit);
        p.clear();
        if (party) {
            d->credit->setText(QStringLiteral("abc")); // pasted text that is no number
            leave(d->credit, d->nameEdit);
            // Refused as no figure, in the words of its caption (期初预收, 期初预付).
            QTRY_COMPARE(p.messages(), QStringList{texts.at(1).left(4) + QStringLiteral("必须是数字！")});
            QCOMPARE(d->credit->text(), QStringLiteral("0"));
            p.clear();
            d->debit->setText(QStringLiteral("100"));
            d->credit->setText(QStringLiteral("30"));
            // The balance label follows the edits live as debit minus credit: 100 - 30 = 70.
            QCOMPARE(d->balances->text(), QStringLiteral("70"));
            d->credit->setText(QString());
            leave(d->credit, d->nameEdit);
            QCOMPARE(d->credit->text(), QStringLiteral("0")); // empty stores 0
            QCOMPARE(d->balances->text(), QStringLiteral("100"));
            d->credit->setText(QStringLiteral("30"));
        } else {
            // An account keeps four places, so 100.1234 is stored whole.
            d->debit->setText(QStringLiteral("100.1234"));
        }
        saveShot(d, QStringLiteral("opening-%1-dialog.png").arg(list->objectName()));
        d->BtSave->click();
    });
    doubleClickRow(list->DBGridEh1, row);
    QTRY_VERIFY(shown);
    // A valid save shows no prompt, and the list is still shown afterwards.
    QCOMPARE(p.messages(), QStringList());
    QVERIFY(list->DBGridEh1->isVisible());
    // The party rows save 100 as debit; the account row saves 100.1234.
    QCOMPARE(f->scalar(QStringLiteral("select %1 from %2 where %3=?").arg(debitField, table, codeField), {code}).toDouble(),
             party ? 100.0 : 100.1234);
    if (party) {
        QCOMPARE(f->scalar(QStringLiteral("select %1 from %2 where %3=?").arg(creditField, table, codeField), {code}).toDouble(), 30.0);
        QCOMPARE(f->scalar(QStringLiteral("select Balances from %1 where %2=?").arg(table, codeField), {code}).toDouble(), 70.0);
        // The grid row shows the new balance without reopening the list.
        QCOMPARE(list->DBGridEh1->value(list->DBGridEh1->gridModel()->locate(codeField, code), QStringLiteral("Balances")).toDouble(), 70.0);
    }
    // Exactly one log row, keyed by the dialog caption (the first part of dialog) and the family's
    // log text.
    QCOMPARE(count(QStringLiteral("select * from Syslogs where Modname=? and cztype='修改' and Somelist=?"),
                   {dialog.section('/', 0, 0), log}), 1);
    saveShot(area->activeSubWindow(), QStringLiteral("opening-%1.png").arg(list->objectName()));

    // Saving refuses a negative second amount with its own text, and a
    // failed write shows the family's text and writes nothing.
    const qint64 id = f->scalar(QStringLiteral("select Autoid from %1 where %2=?").arg(table, codeField), {code}).toLongLong();
    const OpeningBalanceKind kind = list->kind();
    // The dump taken here lets the failure cases prove that no table changed.
    const QString before = f->dump();
    p.clear();
    if (party) {
        // The debit "1" is valid, so the refusal comes from the credit "-1" and shows the third
        // text.
        QCOMPARE(SaveOpeningBalance(kind, id, QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("-1")),
                 OpeningSaveResult::NegativeCredit);
        QCOMPARE(p.messages(), QStringList{texts.at(2)});
        p.clear();
    }
    // Called with only a debit, as the account family saves it; the negative debit is refused with
    // the first text.
    QCOMPARE(SaveOpeningBalance(kind, id, QStringLiteral("x"), QStringLiteral("-1")), OpeningSaveResult::NegativeDebit);
    QCOMPARE(p.messages(), QStringList{texts.at(0)});
    // Fails the first and then the second statement of the save; either way the whole save must
    // leave the database unchanged.
    for (int n : {1, 2}) {
        p.clear();
        setFailAtStatement(n);
        const OpeningSaveResult r = SaveOpeningBalance(kind, id, QStringLiteral("x"), QStringLiteral("5"), QStringLiteral("1"));
        // Injection is switched off before the comparisons, so a failing check cannot leave later
        // statements failing.
        setFailAtStatement(0);
        QCOMPARE(r, OpeningSaveResult::Failed);
        QCOMPARE(p.messages(), QStringList{failure});
        QCOMPARE(p.last().icon, 3);
        QCOMPARE(f->dump(), before);
    }

    // After the start of use no way opens the dialog.
    p.clear();
    // The list is reopened so it reads the started state from scratch.
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setStarted(true);
    list = open(command);
    QVERIFY(list);
    QVERIFY(!list->Bedit->isEnabled());
    shown = false;
    QTimer watch; // ends with the test, unlike a watch for a dialog that never comes
    connect(&watch, &QTimer::timeout, [&shown] {
        if (auto *d = qobject_cast<TQc_balanceeditfrm *>(QApplication::activeModalWidget())) {
            shown = true;
            d->reject();
        }
    });
    // Polls every 10 ms for an edit dialog and rejects it, so a dialog that opened anyway is
    // recorded without blocking the test.
    watch.start(10);
    // Each way into the dialog is tried: double-click, F2, the edit button's handler called
    // directly, and the grid menu's first action.
    doubleClickRow(list->DBGridEh1, 0);
    QTest::keyClick(list->DBGridEh1, Qt::Key_F2);
    QVERIFY(!list->BeditClick());
    emit list->gridMenu->aboutToShow();
    QVERIFY(!list->gridMenu->actions().first()->isEnabled());
    // Gives the timer several ticks to catch a dialog before shown is checked.
    QTest::qWait(50);
    QVERIFY(!shown);
    QCOMPARE(p.messages(), QStringList());
}

void tst_OpeningBalances::savedBalance_data()
{
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<double>("balance");
    QTest::newRow("100 and 30") << "100" << "30" << 70.0;
    // An advance above the receivable gives a negative balance: 100 - 130 = -30.
    QTest::newRow("advance above the receivable") << "100" << "130" << -30.0;
    // An empty debit counts as zero: 0 - 12.5 = -12.5.
    QTest::newRow("empty counts 0") << "" << "12.5" << -12.5;
}

// The balance is the difference, live in the dialog and stored with the amounts.
void tst_OpeningBalances::savedBalance()
{
    QFETCH(QString, debit);
    QFETCH(QString, credit);
    QFETCH(double, balance);
    // The computed balance must equal the one the save stores below.
    QCOMPARE(openingBalanceOf(debit, credit), balance);
    ScriptedPrompter p;
    const qint64 id = f->scalar(QStringLiteral("select Autoid from T_kh where khnum='K2'")).toLongLong();
    // The name is passed with spaces around it; the log text checked below holds it trimmed.
    QCOMPARE(SaveOpeningBalance(OpeningBalanceKind::Receivable, id, QStringLiteral(" 华联超市 "), debit, credit),
             OpeningSaveResult::Saved);
    QCOMPARE(f->scalar(QStringLiteral("select Balances from T_kh where khnum='K2'")).toDouble(), balance);
    QCOMPARE(f->scalar(QStringLiteral("select Somelist from Syslogs order by Autoid desc limit 1")).toString(),
             QStringLiteral("修改：华联超市期初应收数据"));
}

void tst_OpeningBalances::gridKeepsTheFocus_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("codeField");
    QTest::addColumn<bool>("save");
    QTest::newRow("期初应收, saved") << "N31" << "khnum" << true;
    QTest::newRow("期初应收, cancelled") << "N31" << "khnum" << false;
    QTest::newRow("期初应付, saved") << "N167" << "gysnum" << true;
    QTest::newRow("期初账户余额, saved") << "N168" << "num" << true;
    QTest::newRow("期初账户余额, cancelled") << "N168" << "num" << false;
}

// After the dialog the grid has the focus on the row edited, wherever F2 was
// pressed: Down moves on and the next F2 edits the next record, as a clerk
// goes down a list.
void tst_OpeningBalances::gridKeepsTheFocus()
{
    QFETCH(QString, command);
    QFETCH(QString, codeField);
    QFETCH(bool, save);
    // A second supplier so the payable list also has the two rows this test walks.
    QVERIFY(f->exec(QStringLiteral("insert into T_gys (gysnum, gysname, snum, py) values ('S2','萧山水厂','00','XSSC')")));
    ScriptedPrompter p;
    TQc_balancefrm *list = open(command);
    QVERIFY(list);
    DataGrid *grid = list->DBGridEh1;
    QVERIFY(grid->rowCount() >= 2);
    grid->setCurrentRowIndex(0);
    // F2 where the list opens: in 快速查询 when it has one.
    QTRY_COMPARE(QApplication::focusWidget(), list->openingFocus());

    QStringList edited;
    auto editWithF2 = [&] {
        // Saving and cancelling must both give the focus back to the grid on the same row.
        whenModal<TQc_balanceeditfrm>([&edited, save](TQc_balanceeditfrm *d) {
            edited << d->codeEdit->text();
            if (save) {
                d->debit->setText(QStringLiteral("12"));
                d->BtSave->click();
            } else {
                d->Btclose->click();
            }
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); // returns once the dialog closed
        // The window system gives the main window back its activation.
        if (!main->isActiveWindow()) {
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main.get()));
        }
    };

    const QString first = grid->value(0, codeField).toString();
    const QString second = grid->value(1, codeField).toString();
    editWithF2();
    QCOMPARE(edited, QStringList{first});
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->value(grid->currentRowIndex(), codeField).toString(), first);

    // Sent to the focus widget, which was just checked to be the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(grid->value(grid->currentRowIndex(), codeField).toString(), second);
    editWithF2();
    QCOMPARE(edited, (QStringList{first, second}));
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->value(grid->currentRowIndex(), codeField).toString(), second);
    QCOMPARE(p.messages(), QStringList());
}

// A category lists its records and those of its sub-categories; the search
// takes % as a character and stays inside the selected category.
void tst_OpeningBalances::categoriesAndSearch()
{
    ScriptedPrompter p;
    TQc_balancefrm *list = open(QStringLiteral("N31"));
    QVERIFY(list);
    // Category 0002 holds K2 and K3 from the seed.
    QTreeWidgetItem *retail = FindCategoryNode(list->TreeView1, QStringLiteral("0002"));
    QVERIFY(retail);
    list->TreeView1->setCurrentItem(retail);
    QCOMPARE(columnOf(list->DBGridEh1, QStringLiteral("khnum")), (QStringList{"K2", "K3"}));
    QCOMPARE(list->bar3->text(), QStringLiteral("零售：共2位客户"));
    // Only K3 has a % in its name or py, so a single row proves % is matched as a character.
    QTest::keyClicks(list->Qfind, QStringLiteral("%"));
    QCOMPARE(columnOf(list->DBGridEh1, QStringLiteral("khnum")), QStringList{"K3"});
    QCOMPARE(list->bar3->text(), QStringLiteral("零售：共查询到1位客户"));
    list->Qfind->clear();
    // CDPFB is K1's py, but K1 is in category 0001, so nothing is found inside 0002.
    QTest::keyClicks(list->Qfind, QStringLiteral("CDPFB"));
    QCOMPARE(list->DBGridEh1->rowCount(), 0); // K1 is wholesale
    // Selecting the top node clears the search and lists all three customers again.
    list->TreeView1->setCurrentItem(list->TreeView1->topLevelItem(0));
    QCOMPARE(list->Qfind->text(), QString());
    QCOMPARE(list->bar3->text(), QStringLiteral("全部客户：共3位客户"));
    QTest::keyClicks(list->Qfind, QStringLiteral("CDPFB"));
    QCOMPARE(columnOf(list->DBGridEh1, QStringLiteral("khnum")), QStringList{"K1"});
    QCOMPARE(list->bar3->text(), QStringLiteral("全部客户：共查询到1位"));
    QCOMPARE(p.messages(), QStringList());
}

// 帮助 of each opening window finds its topic in the program folder.
void tst_OpeningBalances::helpTopicsShipped()
{
    // The caption is the failure message, so a missing topic names its window.
    for (const char *caption : {"期初库存", "期初应收", "期初应付", "期初账户余额"})
        QVERIFY2(QFile::exists(QStringLiteral(OLMET_TEMPLATE_FOLDER "/help/") + HelpTopic::forCaption(QString::fromUtf8(caption))),
                 caption);
}

QTEST_MAIN(tst_OpeningBalances)
#include "tst_openingbalances.moc"

void tst_OpeningBalances::openingsInRange_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");  // the edit; "grid" for the stock window
    QTest::addColumn<QString>("typed");  // the stock window: cells typed in turn, "field=text;..."
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("stored");  // what an accepted figure stores
    // The largest figure accepted; 1e12 just above it is refused in every window.
    const QString largest = QStringLiteral("999999999999.99");
    const QString at1e12 = QStringLiteral("1000000000000");
    // A figure far beyond any double's exact range must still be refused, not stored rounded.
    const QString digits400(400, u'9');
    // A new account stores the figure as both orgbalance and balance, hence largest twice.
    QTest::newRow("结算账户, largest") << "结算账户" << "balance" << largest << "" << largest + '|' + largest;
    QTest::newRow("结算账户, 99,999,999,999,999") << "结算账户" << "balance" << "99999999999999" << "期初余额超出范围！" << "";
    QTest::newRow("结算账户, 1e12") << "结算账户" << "balance" << at1e12 << "期初余额超出范围！" << "";
    QTest::newRow("期初账户余额, largest") << "期初账户余额" << "debit" << largest << "" << largest;
    QTest::newRow("期初账户余额, 88,888,888,888,888") << "期初账户余额" << "debit" << "88888888888888" << "期初余额超出范围！" << "";
    // Stored as debit|credit|balance: largest, 0.00, and balance = largest - 0.
    QTest::newRow("期初应收, largest") << "期初应收" << "debit" << largest << "" << largest + "|0.00|" + largest;
    QTest::newRow("期初应收, 99,999,999,999,999") << "期初应收" << "debit" << "99999999999999" << "期初应收超出范围！" << "";
    QTest::newRow("期初预收, 1e12") << "期初应收" << "credit" << at1e12 << "期初预收超出范围！" << "";
    // A payable with only the advance stores a negative balance: 0 - largest.
    QTest::newRow("期初预付, largest") << "期初应付" << "credit" << largest << "" << "0.00|" + largest + "|-" + largest;
    QTest::newRow("期初应付, 1e12") << "期初应付" << "debit" << at1e12 << "期初应付超出范围！" << "";
    QTest::newRow("期初预付, 400 digits") << "期初应付" << "credit" << digits400 << "期初预付超出范围！" << "";
    QTest::newRow("期初数量, largest") << "期初库存" << "grid" << "FirQuantity=" + largest << "" << largest + "|0.00|0.00";
    // The quantity 1,234,567,890,123 alone is at or above 1e12, so the quantity refusal comes
    // before any amount check.
    QTest::newRow("期初数量 1,234,567,890,123 at 999,999") << "期初库存" << "grid" << "FirPrice=999999;FirQuantity=1234567890123"
                                                      << "期初数量超出范围！" << "";
    QTest::newRow("期初数量, 400 digits") << "期初库存" << "grid" << "FirQuantity=" + digits400 << "期初数量超出范围！" << "";
    QTest::newRow("成本价 at 1e12") << "期初库存" << "grid" << "FirPrice=" + at1e12 << "成本价超出范围！" << "";
    // 9,000,000 × 1,000,000 = 9,000,000,000,000, stored as the amount.
    QTest::newRow("9,000,000 × 1,000,000") << "期初库存" << "grid" << "FirQuantity=9000000;FirPrice=1000000" << ""
                                           << "9000000.00|1000000.00|9000000000000.00";
    // 9,000,000 × 1,000,000.01 = 9,000,000,090,000, refused as an amount.
    QTest::newRow("9,000,000 × 1,000,000.01") << "期初库存" << "grid" << "FirQuantity=9000000;FirPrice=1000000.01"
                                              << "期初金额超出范围！" << "";
    QTest::newRow("期初金额 largest for 1") << "期初库存" << "grid" << "FirQuantity=1;firsum=" + largest << ""
                                            << "1.00|" + largest + '|' + largest;
    QTest::newRow("期初金额 1e12 for 1") << "期初库存" << "grid" << "FirQuantity=1;firsum=" + at1e12 << "期初金额超出范围！" << "";
    // With quantity 0.5 the price derived from the amount is 999999999999.99 / 0.5 =
    // 1999999999999.98, above the price range, so the price refusal shows.
    QTest::newRow("期初金额 largest for 0.5") << "期初库存" << "grid" << "FirQuantity=0.5;firsum=" + largest
                                              << "成本价超出范围！" << "";
}

// Every window that stores an opening figure, typed as a clerk types it:
// refused with the range words when the field or cell is left and again at
// save, with nothing written; a figure just inside is stored whole.
void tst_OpeningBalances::openingsInRange()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    // The stock window needs one warehouse, one goods and its opening row, all at zero, so the
    // grid has a single row to type into.
    if (window == u"期初库存") {
        QVERIFY(f->exec(QStringLiteral("insert into T_Storage (cknum, ckname) values ('W1','主仓库')")));
        QVERIFY(f->exec(QStringLiteral("insert into T_Goods (Goodsnum, Goodsname, snum) values ('G1','可乐','00')")));
        QVERIFY(f->exec(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirPrice, FirSum) "
                                       "values ('G1','W1',0,0,0)")));
    }
    const QString before = f->dump();
    if (window == u"期初库存")
        typedInStockGrid(typed, message);
    else
        typedInDialog(window, field, typed, message);
    // The helpers' checks only return from the helper, so a failure there must stop the test here.
    if (QTest::currentTestFailed())
        return;
    // A refused figure must leave every table as it was.
    if (!message.isEmpty()) {
        QCOMPARE(f->dump(), before);
        return;
    }
    // Each query formats the stored figures at two places joined by |, matching stored; 0009 is
    // the account the new-account dialog creates.
    const QHash<QString, QString> storedSql = {
        {"结算账户", "select printf('%.2f|%.2f', orgbalance, balance) from T_bankkey where num='0009'"},
        {"期初账户余额", "select printf('%.2f', orgbalance) from T_bankkey where num='0002'"},
        {"期初应收", "select printf('%.2f|%.2f|%.2f', Qcys, Qcyus, Balances) from T_kh where khnum='K1'"},
        {"期初应付", "select printf('%.2f|%.2f|%.2f', Qcyf, Qcyuf, Balances) from T_gys where gysnum='S1'"},
        {"期初库存", "select printf('%.2f|%.2f|%.2f', FirQuantity, FirPrice, FirSum) from FirstStockpile"}};
    QCOMPARE(f->scalar(storedSql.value(window)).toString(), stored);
}

// Types the figure into the dialog's edit (the key filter keeps it whole),
// leaves the edit, then types it again and saves.
void tst_OpeningBalances::typedInDialog(const QString &window, const QString &field, const QString &typed,
                                        const QString &message)
{
    ScriptedPrompter p;
    bool done = false;
    // Shared by both dialogs: edit is the figure's field, other a read-only field to leave to,
    // save and close the dialog's buttons.
    auto enter = [&](QDialog *d, QLineEdit *edit, QLineEdit *other, QPushButton *save, QPushButton *close) {
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);
        leave(edit, other);
        if (message.isEmpty()) {
            // Waits briefly so a prompt arriving late would still be caught.
            QTest::qWait(20);
            QCOMPARE(p.messages(), QStringList());
        } else {
            QTRY_COMPARE(p.messages(), QStringList{message});
            QCOMPARE(edit->text(), QStringLiteral("0"));
            QCOMPARE(QApplication::focusWidget(), edit);
            p.clear();
            // Saved with the figure still in the edit, the save refuses it.
            edit->setText(typed);
            save->click();
            QCOMPARE(p.messages(), QStringList{message});
            // The refused save leaves the dialog open with the focus back on the edit.
            QVERIFY(d->isVisible());
            QCOMPARE(QApplication::focusWidget(), edit);
            close->click();
            done = true;
            return;
        }
        save->click();
        QCOMPARE(p.messages(), QStringList());
        // done becomes true only when the save closed the dialog, so a refusal that should not
        // happen leaves the test waiting and failing.
        done = !d->isVisible();
    };
    if (window == u"结算账户") {
        whenModal<TFz_bank_add>([&](TFz_bank_add *d) {
            // Number 0009 is the account the stored query reads back.
            d->num->setText(QStringLiteral("0009"));
            d->meybank->setText(QStringLiteral("农行"));
            enter(d, d->balance, d->rem, d->Btadd, d->Btclose);
        });
        SqlQuery q;
        // Opens the new-account dialog and returns once it has closed.
        EditAccount(&q, QStringLiteral("add"));
    } else {
        const QHash<QString, QPair<QString, QString>> lists = {
            {"期初账户余额", {"N168", "0002"}}, {"期初应收", {"N31", "K1"}}, {"期初应付", {"N167", "S1"}}};
        TQc_balancefrm *list = open(lists.value(window).first);
        QVERIFY(list);
        const QString code = lists.value(window).second;
        const int row = list->DBGridEh1->gridModel()->locate(window == u"期初账户余额" ? "num" : window == u"期初应收" ? "khnum" : "gysnum", code);
        QVERIFY(row >= 0);
        whenModal<TQc_balanceeditfrm>([&](TQc_balanceeditfrm *d) {
            enter(d, field == u"credit" ? d->credit : d->debit, d->nameEdit, d->BtSave, d->Btclose);
        });
        // Opens the edit dialog modally; the callback above runs inside it.
        doubleClickRow(list->DBGridEh1, row);
    }
    // Both paths set done only at their end, so this waits for the dialog work to finish.
    QTRY_VERIFY(done);
}

// Types the cells in turn, each left with Enter; a refusal puts the row back
// at its figures before the edit. Then types the last again and saves with
// the caret still in the cell.
void tst_OpeningBalances::typedInStockGrid(const QString &typed, const QString &message)
{
    // The stock window is opened with N18 and is expected to hold the single seeded row.
    ScriptedPrompter p({1});
    QVERIFY(RunCommand(QStringLiteral("N18")));
    auto *w = qobject_cast<TQc_goodsfrm *>(area->activeSubWindow()->widget());
    QVERIFY(w);
    DataGrid *grid = w->DBGridEh1;
    QCOMPARE(grid->rowCount(), 1);
    const QStringList cells = typed.split(u';');
    // Formats row 0 the same way as the stored query, so the two can be compared.
    auto figures = [grid] {
        return QStringLiteral("%1|%2|%3")
            .arg(grid->value(0, "FirQuantity").toDouble(), 0, 'f', 2)
            .arg(grid->value(0, "FirPrice").toDouble(), 0, 'f', 2)
            .arg(grid->value(0, "firsum").toDouble(), 0, 'f', 2);
    };
    QString kept;
    for (const QString &cell : cells) {
        // Taken before each cell, kept holds the row as it stood before the last typed cell, the
        // figures a refusal must restore.
        kept = figures();
        // Each entry has the form "field=text", for example "FirPrice=999999".
        typeIntoCell(grid, 0, cell.section(u'=', 0, 0), cell.section(u'=', 1));
    }
    if (message.isEmpty()) {
        QCOMPARE(p.messages(), QStringList());
        // An accepted figure is saved with the edit button, which is disabled after the save.
        w->Bedit->click();
        QCOMPARE(p.messages(), QStringList());
        QVERIFY(!w->Bedit->isEnabled());
        return;
    }
    QCOMPARE(p.messages(), QStringList{message});
    QCOMPARE(figures(), kept);
    const QString last = cells.last();
    QTRY_COMPARE(w->CurrentColumn, last.section(u'=', 0, 0).toLower()); // the caret is back in the typed cell
    p.clear();
    // Typed again without leaving the cell, as the open editor checked next shows, so the save
    // itself must refuse it.
    typeIntoCell(grid, 0, last.section(u'=', 0, 0), last.section(u'=', 1), false);
    QVERIFY(grid->inPlaceEditor());
    w->Bedit->click();
    QCOMPARE(p.messages(), QStringList{message});
    QCOMPARE(figures(), kept);
}

// Every opening at the edge of the range, as the windows accept them: the
// start of use carries them and the month close runs over them.
void tst_OpeningBalances::openingsAtTheEdgeStartAndClose()
{
    // A fixed clock makes the start of use and the month close give the same periods each run.
    setClockOverride([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
    QVERIFY(f->exec(QStringLiteral("update SysSetup set SetDate='2024-03-01', IsFstockover=0 where Autoid=1")));
    QVERIFY(OpenSettingsRow());
    QVERIFY(f->exec(QStringLiteral("insert into T_Storage (cknum, ckname) values ('W1','主仓库')")));
    QVERIFY(f->exec(QStringLiteral("insert into T_Goods (Goodsnum, Goodsname, snum) values ('G1','可乐','00'), ('G2','雪碧','00')")));
    const QString largest = QStringLiteral("999999999999.99");
    // Looks up the Autoid used by the direct save calls.
    auto id = [this](const QString &sql) { return f->scalar(sql).toLongLong(); };
    {
        ScriptedPrompter p;
        // A new account with the largest opening balance, alongside the existing account 0002
        // saved next.
        QVERIFY(AddAccount({QStringLiteral("0009"), QStringLiteral("农行"), {}, largest, {}}).saved);
        QCOMPARE(SaveOpeningBalance(OpeningBalanceKind::Account, id("select Autoid from T_bankkey where num='0002'"),
                                    QStringLiteral("工商银行"), largest),
                 OpeningSaveResult::Saved);
        QCOMPARE(SaveOpeningBalance(OpeningBalanceKind::Receivable, id("select Autoid from T_kh where khnum='K1'"),
                                    QStringLiteral("城东批发部"), largest, QStringLiteral("0")),
                 OpeningSaveResult::Saved);
        QCOMPARE(SaveOpeningBalance(OpeningBalanceKind::Payable, id("select Autoid from T_gys where gysnum='S1'"),
                                    QStringLiteral("杭州饮品"), QStringLiteral("0"), largest),
                 OpeningSaveResult::Saved);
        // Price and amount are derived for quantity 3 from the largest amount, so G2 carries
        // exactly what the grid would accept.
        const OpeningFigures typedAmount = deriveOpeningFigures(3, 0, largest.toDouble(), true);
        // G1 holds 9,000,000 × 1,000,000 = 9e12; G2 holds quantity 3 with the largest amount and
        // the price derived from it.
        QVERIFY(SaveOpeningStock({{QStringLiteral("G1"), QStringLiteral("可乐"), QStringLiteral("W1"), 9e6, 1e6, 9e12, {}},
                                  {QStringLiteral("G2"), QStringLiteral("雪碧"), QStringLiteral("W1"), 3, typedAmount.price,
                                   typedAmount.amount, {}}}));
        QCOMPARE(p.messages(), QStringList());
    }
    {
        ScriptedPrompter p({1});
        // The start of use ends the program, so it runs inside endsProgram and its last prompt is
        // checked.
        QVERIFY(endsProgram([] { RunStartOfUse(QDate(2024, 3, 1), {}); }));
        QCOMPARE(p.last().text, QStringLiteral("账套启用成功！系统将自动关闭！"));
    }
    // The database is opened again before reading what the start of use wrote.
    QVERIFY(f->open());
    // rows joins the rows with "; ": G1's 9e12 and G2's largest amount carried into stock.
    QCOMPARE(f->rows("select printf('%.2f', Unitsum) from Stockpile order by Goodsnum"),
             QStringLiteral("9000000000000.00; ") + largest);
    QCOMPARE(f->rows("select printf('%.2f', BalSum) from T_kh where khnum='K1'"), largest);
    QCOMPARE(f->rows("select printf('%.2f', balance) from T_bankkey where num in ('0002','0009') order by num"),
             largest + "; " + largest);
    {
        // Three prompts are scripted for the month close.
        ScriptedPrompter p({1, 1, 1});
        QCOMPARE(RunMonthClose(), MonthEndResult::Done);
        QCOMPARE(p.last().text, QStringLiteral("结账完成！ 当前业务月度期间：2024-04"));
    }
    // The closed month carries both stock amounts unchanged into the new month's goods summary.
    QCOMPARE(f->rows("select printf('%.2f', Lastsums) from V_MonOverGoods where Mons='2024-04-01' order by Goodsnum"),
             QStringLiteral("9000000000000.00; ") + largest);
    // The real clock is restored so later tests are not affected.
    setClockOverride({});
}
