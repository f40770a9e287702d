/*
 * Exercises the navigation page that the main window opens after login, using Qt Test. Most tests
 * open a fixture database and set whether the account set is started. They then show Tmainfrm,
 * wait until the global Dhfrm page is visible, and inspect or click its areas, captions, strip
 * buttons and links. A ScriptedPrompter records any message the code would show, and tests assert
 * that it stayed silent or saw exactly the expected text. Handlers registered with registerCommand
 * stand in for menu items, so each click can be checked against the component it should fire.
 */
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/navigation.h"
#include "shell/windows/dhfrm.h"
#include "shell/windows/loginfrm.h"
#include "shell/windows/mainfrm.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Each private slot is a Qt Test function; a slot ending in _data fills the rows that its namesake
// then runs once per row via QFETCH.
class tst_Navigation : public QObject
{
    Q_OBJECT
private slots:
    void pageSize_data();
    void pageSize();
    void elementTableNamesMenuItems();
    void startState_data();
    void startState();
    void areasShowTheirColumns_data();
    void areasShowTheirColumns();
    void layoutRoundsHalvesToEven();
    void everyElementFiresItsItem();
    void disabledItemIgnoresClickHiddenItemRuns_data();
    void disabledItemIgnoresClickHiddenItemRuns();
    void refusedRightAsFromTheMenu();
    void userCloseKeepsPageReloginReplacesIt();
};

namespace {

// The main window after login; FormShow (queued by the first show) opens the page.
std::unique_ptr<Tmainfrm> openMain(Fixture &f, bool started)
{
    // Written before Tmainfrm is created, so the chosen start state is already in the database
    // when the window and its page are built.
    f.exec("update SysSetup set SysStat=?, updowncall=0 where Autoid=1", {started ? 1 : 0});
    auto w = std::make_unique<Tmainfrm>();
    w->show();
    // On either timeout an empty pointer is returned, and the caller's QVERIFY(w) then fails
    // instead of dereferencing a missing page.
    if (!QTest::qWaitForWindowExposed(w.get()))
        return {};
    // Dhfrm is polled for up to 5000 ms because the page appears only after the queued FormShow
    // runs, not within show() itself.
    if (!QTest::qWaitFor([] { return Dhfrm && Dhfrm->isVisible(); }, 5000))
        return {};
    return w;
}

// The page is hosted in an MDI sub-window; the cast yields null if its parent is anything else.
QMdiSubWindow *frameOf(QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

// Gives the area that must be selected before an element can be visible; on the shared PanZl strip
// the area depends on the button, and any strip button not listed, such as khzl, falls back to
// Sales.
NavigationArea areaOfPlace(const QString &place, const QString &element)
{
    static const QHash<QString, NavigationArea> areas{
        {"PanXs", NavigationArea::Sales},       {"FindXsPan", NavigationArea::Sales},
        {"PanCg", NavigationArea::Purchase},    {"FindCgPan", NavigationArea::Purchase},
        {"PanCk", NavigationArea::Warehouse},   {"FindCkPan", NavigationArea::Warehouse},
        {"PanZj", NavigationArea::Funds},       {"FindZjPan", NavigationArea::Funds},
        {"Panfx", NavigationArea::Analysis},    {"PanSys", NavigationArea::System},
        {"PanQc", NavigationArea::Opening},     {"PopupMenu1", NavigationArea::Opening}};
    static const QHash<QString, NavigationArea> strip{{"gyszl", NavigationArea::Purchase},
                                                      {"ckzl", NavigationArea::Warehouse},
                                                      {"zhzl", NavigationArea::Funds}};
    if (place == QLatin1String("PanZl"))
        return strip.value(element, NavigationArea::Sales);
    // A place in neither table gets a default-constructed NavigationArea from QHash::value.
    return areas.value(place);
}

void saveShot(QWidget *w, const QString &name)
{
    // Does nothing unless OLMET_SCREENSHOTS names a directory to save into.
    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        w->grab().save(QDir(shots).filePath(name));
}

} // namespace

void tst_Navigation::pageSize_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("page");
    // The expected sizes are 90% of the screen width, and for height 80% on exact 4:3 and 85%
    // otherwise: 1024×0.9 = 921.6 → 922 and 768×0.8 = 614.4 → 614, while 1024×0.85 = 870.4 → 870.
    QTest::newRow("4:3") << QSize(1024, 768) << QSize(922, 614);
    QTest::newRow("5:4") << QSize(1280, 1024) << QSize(1152, 870);
    QTest::newRow("16:9") << QSize(1920, 1080) << QSize(1728, 918);
    // 1025 wide is no longer 4:3, so the height is 768×0.85 = 652.8 → 653, and the width 1025×0.9
    // = 922.5 must round to the even 922, not 923.
    QTest::newRow("a half to even, not 4:3") << QSize(1025, 768) << QSize(922, 653);
}

void tst_Navigation::pageSize()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, page);
    QCOMPARE(navigationPageSize(screen), page);
}

void tst_Navigation::elementTableNamesMenuItems()
{
    // Report links fire the item of their own caption, but for these.
    const QHash<QString, QString> differing{{"业务员业绩分析表", "N78"}, {"库存分布状况表", "N112"},
                                            {"其它收付款查询表", "N144"}, {"资金调拨查询表", "N145"},
                                            {"财务调账查询表", "N14"}};
    QSet<QString> names;
    // Every element's component must resolve to a command, and element names must be unique across
    // the table.
    for (const NavigationElement &el : navigationElements()) {
        const MenuEntry *item = findCommand(el.component);
        QVERIFY2(item, qPrintable(el.element));
        QVERIFY2(!names.contains(el.element), qPrintable(el.element));
        names.insert(el.element);
        // Only report links (places starting with Find) must match the trimmed caption of the item
        // they fire; the listed captions are checked against their fixed item instead.
        if (el.place.startsWith(QLatin1String("Find"))) {
            if (differing.contains(el.caption))
                QCOMPARE(el.component, differing.value(el.caption));
            else
                QCOMPARE(item->caption.trimmed(), el.caption);
        }
    }
    // Pins the table size, so adding or removing an element means updating this count.
    QCOMPARE(navigationElements().size(), 116);
}

void tst_Navigation::startState_data()
{
    QTest::addColumn<bool>("started");
    QTest::newRow("not started") << false;
    QTest::newRow("started") << true;
}

void tst_Navigation::startState()
{
    QFETCH(bool, started);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    auto w = openMain(f, started);
    QVERIFY(w);
    TDhfrm *page = Dhfrm;
    // No prompt may appear while logging in and opening the page; on failure the recorded texts
    // are joined with '|'.
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));

    const QList<NavigationArea> all{NavigationArea::Sales,    NavigationArea::Purchase, NavigationArea::Warehouse,
                                    NavigationArea::Funds,    NavigationArea::Analysis, NavigationArea::System,
                                    NavigationArea::Opening};
    QList<NavigationArea> shown;
    for (NavigationArea a : all)
        if (page->entry(a).panel->isVisibleTo(page))
            shown << a;
    const auto &qc = page->entry(NavigationArea::Opening);
    const auto &sys = page->entry(NavigationArea::System);
    if (started) {
        // A started set shows every area except Opening, stacked 43 px apart in order, with Sales
        // selected and its caption bold.
        QCOMPARE(shown, all.mid(0, 6));
        QCOMPARE(page->selectedArea(), NavigationArea::Sales);
        QVERIFY(page->entry(NavigationArea::Sales).caption->font().bold());
        for (int i = 1; i < 6; ++i)
            QCOMPARE(page->entry(all[i]).panel->y() - page->entry(all[i - 1]).panel->y(), 43);
    } else {
        // An unstarted set shows only System and Opening, Opening at or above Sales' slot;
        // geometry().bottom() + 1 is the first row past Opening, so System sits 3 px below it.
        QCOMPARE(shown, (QList<NavigationArea>{NavigationArea::System, NavigationArea::Opening}));
        QCOMPARE(page->selectedArea(), NavigationArea::Opening);
        QCOMPARE(sys.panel->y(), qc.panel->geometry().bottom() + 1 + 3);
        QVERIFY(qc.panel->y() < page->entry(NavigationArea::Sales).panel->y() + 1);
    }
    QCOMPARE(page->vartxt2->text(), QStringLiteral("版本：2.3.1310"));
    QCOMPARE(page->webLink->text(), QStringLiteral("Tamsel网站"));
    QMdiSubWindow *sub = frameOf(page);
    QVERIFY(sub);
    // The frame has neither close nor minimise/maximise buttons and is sized by navigationPageSize
    // for the page's screen.
    QVERIFY(!(sub->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(sub->size(), navigationPageSize(page->screen()->geometry().size()));
    QVERIFY(w->menuItem("N13")->isEnabled());
    QVERIFY(w->menuItem("N94")->isEnabled());

    // With screenshots enabled, the page is resized as for a 1280×1024 screen, and a started set
    // also saves one image per selected area after a short repaint wait.
    if (!qEnvironmentVariable("OLMET_SCREENSHOTS").isEmpty()) {
        // As on a 1280×1024 screen.
        w->resize(1300, 1000);
        sub->resize(navigationPageSize(QSize(1280, 1024)));
        QTest::qWait(50);
        saveShot(sub, started ? QStringLiteral("dhfrm_started.png") : QStringLiteral("dhfrm_notstarted.png"));
        if (started)
            for (auto [area, name] : {std::pair{NavigationArea::Purchase, "dhfrm_purchase.png"},
                                      std::pair{NavigationArea::Warehouse, "dhfrm_warehouse.png"},
                                      std::pair{NavigationArea::Funds, "dhfrm_funds.png"},
                                      std::pair{NavigationArea::System, "dhfrm_system.png"}}) {
                page->selectArea(area);
                QTest::qWait(20);
                saveShot(sub, QString::fromLatin1(name));
            }
    }
}

void tst_Navigation::areasShowTheirColumns_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<QString>("stripButton"); // empty: no strip, the thin bar instead
    QTest::newRow("销售管理") << int(NavigationArea::Sales) << "khzl";
    QTest::newRow("采购管理") << int(NavigationArea::Purchase) << "gyszl";
    QTest::newRow("仓库管理") << int(NavigationArea::Warehouse) << "ckzl";
    QTest::newRow("资金管理") << int(NavigationArea::Funds) << "zhzl";
    QTest::newRow("经营分析") << int(NavigationArea::Analysis) << "";
    QTest::newRow("系统维护") << int(NavigationArea::System) << "";
    QTest::newRow("期初数据") << int(NavigationArea::Opening) << "";
}

void tst_Navigation::areasShowTheirColumns()
{
    QFETCH(int, area);
    QFETCH(QString, stripButton);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    auto w = openMain(f, true);
    QVERIFY(w);
    TDhfrm *page = Dhfrm;
    // Leave a highlighted report behind: a new area clears it.
    auto *link = page->findChild<QLabel *>("xsFind3");
    QTest::mouseMove(link);
    // QTRY_VERIFY retries until the hover highlight is applied; the Sales bar must be visible
    // while Sales is current.
    QTRY_VERIFY(link->font().bold());
    QVERIFY(page->entry(NavigationArea::Sales).bar->isVisible());

    const auto a = NavigationArea(area);
    QTest::mouseMove(page->entry(a).caption);
    QTest::mouseClick(page->entry(a).caption, Qt::LeftButton);
    QCOMPARE(page->selectedArea(), a);
    // Rows with a strip button are business areas, which show PanRight and the PanZl strip; the
    // others show the thin Panel7 bar instead.
    const bool business = !stripButton.isEmpty();
    QCOMPARE(page->PanRight->isVisible(), business);
    QCOMPARE(page->PanZl->isVisible(), business);
    QCOMPARE(page->Panel7->isVisible(), !business);
    QVERIFY(!link->font().bold());
    QVERIFY(!page->entry(NavigationArea::Sales).bar->isVisible());
    QVERIFY(page->entry(a).page->isVisible());
    for (const char *name : {"khzl", "gyszl", "ckzl", "zhzl"}) {
        auto *b = page->findChild<QToolButton *>(name);
        // Only the row's own strip button is visible in a business area, and none otherwise.
        QCOMPARE(b->isVisible(), business && stripButton == QLatin1String(name));
    }
    int pagesShown = 0;
    for (NavigationArea other : {NavigationArea::Sales, NavigationArea::Purchase, NavigationArea::Warehouse,
                                 NavigationArea::Funds, NavigationArea::Analysis, NavigationArea::System,
                                 NavigationArea::Opening}) {
        // A bool adds as 0 or 1, so pagesShown counts visible pages and must end at exactly one;
        // only the selected caption is bold, and a reports panel, where an area has one, shows
        // only for that area.
        pagesShown += page->entry(other).page->isVisible();
        QCOMPARE(page->entry(other).caption->font().bold(), other == a);
        if (page->entry(other).reports)
            QCOMPARE(page->entry(other).reports->isVisible(), other == a);
    }
    QCOMPARE(pagesShown, 1);
}

void tst_Navigation::layoutRoundsHalvesToEven()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    auto w = openMain(f, true);
    QVERIFY(w);
    TDhfrm *page = Dhfrm;
    QMdiSubWindow *sub = frameOf(page);
    QFrame *sales = page->entry(NavigationArea::Sales).page;
    // Widen the page until its width over 8 ends on a half.
    const int over = (sales->width() % 8 + 4) % 8;
    sub->resize(sub->width() + (8 - over) % 8, sub->height());
    QTRY_COMPARE(sales->width() % 8, 4);
    const int W = sales->width();
    // 804 / 8 = 100.5 truncates to 100, which is even, so column is 100; 812 / 8 = 101.5 truncates
    // to 101, which is odd, so column is 102.
    const int column = (W / 8) % 2 == 0 ? W / 8 : W / 8 + 1; // W/8 = k + 0.5 → the even neighbour
    auto *order = page->findChild<QWidget *>("BtXSDD");
    auto *bill = page->findChild<QWidget *>("BTXSCK");
    // BtXSDD is centred on the column mark and BTXSCK on three times it, both on the same row.
    QCOMPARE(order->x(), column - order->width() / 2);
    QCOMPARE(bill->x(), column * 3 - bill->width() / 2);
    QCOMPARE(bill->y(), order->y());
}

void tst_Navigation::everyElementFiresItsItem()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    auto w = openMain(f, true);
    QVERIFY(w);
    TDhfrm *page = Dhfrm;
    QStringList fired;
    // Each recorder appends its own component name, so a wrong or extra item fired by a click
    // shows up in fired.
    for (const NavigationElement &el : navigationElements())
        registerCommand(el.component, [&fired, c = el.component] { fired << c; });

    for (const NavigationElement &el : navigationElements()) {
        fired.clear();
        // The area is selected first so that the element's button or label can be visible and
        // clickable.
        page->selectArea(areaOfPlace(el.place, el.element));
        QObject *o = page->element(el.element);
        QVERIFY2(o, qPrintable(el.element));
        // Actions are triggered directly, while buttons and labels must also be visible and are
        // clicked with the mouse; every kind must show the element's caption.
        if (auto *a = qobject_cast<QAction *>(o)) {
            QCOMPARE(a->text(), el.caption);
            a->trigger();
        } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
            QCOMPARE(b->text(), el.caption);
            QVERIFY2(b->isVisible(), qPrintable(el.element));
            QTest::mouseClick(b, Qt::LeftButton);
        } else {
            auto *l = qobject_cast<QLabel *>(o);
            QVERIFY(l);
            QCOMPARE(l->text(), el.caption);
            QVERIFY2(l->isVisible(), qPrintable(el.element));
            QTest::mouseClick(l, Qt::LeftButton);
        }
        // fired must hold the element's component exactly once; the message lists what fired
        // instead.
        QVERIFY2(fired == QStringList{el.component}, qPrintable(el.element + ": " + fired.join(',')));
    }
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));

    // 基础资料 opens the pop-up menu instead of an item.
    page->selectArea(NavigationArea::Opening);
    fired.clear();
    QTest::mouseClick(page->findChild<QToolButton *>("btqczl"), Qt::LeftButton);
    // The pop-up is awaited, hidden again, and no recorder may have fired.
    QTRY_VERIFY(page->PopupMenu1->isVisible());
    page->PopupMenu1->hide();
    QVERIFY(fired.isEmpty());
    // The recorders capture the local fired list by reference, so they are removed before that
    // list goes away.
    for (const NavigationElement &el : navigationElements())
        unregisterCommand(el.component);
}

void tst_Navigation::disabledItemIgnoresClickHiddenItemRuns_data()
{
    QTest::addColumn<bool>("started");
    QTest::newRow("started") << true;
    QTest::newRow("not started: no started-gate message either") << false;
}

void tst_Navigation::disabledItemIgnoresClickHiddenItemRuns()
{
    QFETCH(bool, started);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    auto w = openMain(f, started);
    QVERIFY(w);
    TDhfrm *page = Dhfrm;
    // With N43 unregistered and its menu item disabled, the BTXSCK click must raise no prompt in
    // either start state.
    QVERIFY(!hasCommand("N43"));
    QVERIFY(!w->menuItem("N43")->isEnabled());
    page->selectArea(NavigationArea::Sales);
    QTest::mouseClick(page->findChild<QToolButton *>("BTXSCK"), Qt::LeftButton);
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));

    // 启用账套 is hidden on a started set, yet the page still runs it.
    int ran = 0;
    registerCommand("N48", [&ran] { ++ran; });
    // The N48 menu item is visible only when the set is not started.
    QCOMPARE(w->menuItem("N48")->isVisible(), !started);
    page->selectArea(NavigationArea::Opening);
    QTest::mouseClick(page->findChild<QToolButton *>("btsysstat"), Qt::LeftButton);
    unregisterCommand("N48");
    // Clicking btsysstat must run N48 exactly once even when its menu item is hidden.
    QCOMPARE(ran, 1);
}

void tst_Navigation::refusedRightAsFromTheMenu()
{
    Fixture f;
    QVERIFY(f.open());
    // Adds a user with an empty password, marks that user's 用户及权限 row, then reopens the fixture
    // logged in as that user.
    f.addUser("ZHANG", "", "操作员");
    QVERIFY(f.exec("update UserMod set IsRun='ㄨ' where Username='ZHANG' and Modname='用户及权限'"));
    QVERIFY(f.open("T1", "ZHANG", "操作员"));
    ScriptedPrompter p;
    auto w = openMain(f, true);
    QVERIFY(w);
    Dhfrm->selectArea(NavigationArea::System);
    QTest::mouseClick(Dhfrm->findChild<QToolButton *>("BtUser"), Qt::LeftButton);
    // The user button must show exactly the refusal text and leave no modal dialog open.
    QCOMPARE(p.texts(), QStringList{QStringLiteral("您无权操作该功能！")});
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void tst_Navigation::userCloseKeepsPageReloginReplacesIt()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    auto w = openMain(f, true);
    QVERIFY(w);
    QPointer<TDhfrm> first = Dhfrm.data();
    QMdiSubWindow *sub = frameOf(first);
    // close() returning false shows that the frame refused the close; flushing deferred deletes
    // then shows the page was not scheduled for deletion, since first would otherwise be null.
    QVERIFY(!sub->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first);
    QVERIFY(first->isVisible());

    // Once the login dialog appears modally during the re-login below, it is filled with Admin and
    // an empty password and submitted.
    whenModal<TLoginfrm>([](TLoginfrm *dlg) {
        dlg->czy->setText(QStringLiteral("Admin"));
        dlg->pass->clear();
        dlg->btent->click();
    });
    w->CxdlClick();
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
    // Re-login destroys the first page, so the guarded pointer is null, and a new visible Dhfrm
    // replaces it as the only sub-window.
    QVERIFY(!first);
    QVERIFY(Dhfrm);
    QVERIFY(Dhfrm->isVisible());
    QCOMPARE(w->documentArea()->subWindowList().size(), 1);
}

QTEST_MAIN(tst_Navigation)
#include "tst_navigation.moc"
