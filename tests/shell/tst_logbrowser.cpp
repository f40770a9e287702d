/*
 * Exercises the system log and the about box. It covers the query loadLogRows runs for a set of
 * LogConditions, deleteLogRows removing exactly those rows, the condition dialog TSyslogfindfrm,
 * and the log window TSyslogfrm reached through the Syslogfrm pointer. Each test starts from a
 * fresh Fixture database seeded with eleven Syslogs rows, each tagged in Somelist, with the clock
 * fixed at 2024-05-17 10:00 so that dialog defaults are predictable. Results are compared as lists
 * of tags in time order. Window tests call openMainWindow first, because the log window opens in
 * the MDI area registered with setMainMdiArea.
 */
#include "platform/clock.h"
#include "platform/programsettings.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logquery.h"
#include "shell/windows/oth_aboutfrm.h"
#include "shell/windows/syslogfindfrm.h"
#include "shell/windows/syslogfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// Lets LogConditions serve as a QTest data column for addColumn and QFETCH.
Q_DECLARE_METATYPE(LogConditions)

class tst_LogBrowser : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filter_data();
    void filter();
    void deleteMatchesLoad_data();
    void deleteMatchesLoad();
    void failedDeleteIsReported();
    void conditionDialogDefaults();
    void confirmOpensThenReopenKeepsRows();
    void queryButtonReloadsOnlyWhenConfirmed();
    void deleteButton();
    void aboutBox();

private:
    // Tags (Somelist) of the rows the conditions list, in listed order.
    static QStringList listed(const LogConditions &c);
    // Tags of every row still in the table, listed with all periods on.
    static QStringList remainingTags();
    void seedLog();
    void openMainWindow();

    // Created in init and destroyed in cleanup, so no test sees another's rows.
    std::unique_ptr<Fixture> f;
    // Set only by openMainWindow; tests that never call it leave it empty.
    std::unique_ptr<QMainWindow> main;
};

namespace {
// Every log row, in time order; tagged through Somelist.
const QStringList allTags = {"apr", "s1", "p1", "um", "set", "goods", "in", "f1", "w1", "quote", "next"};

// Sets only the two dates; the other fields keep the defaults of LogConditions, which restrict
// nothing, as everything() listing allTags shows.
LogConditions range(const QString &start, const QString &end)
{
    LogConditions c;
    c.startDate = start;
    c.endDate = end;
    return c;
}

LogConditions everything()
{
    LogConditions c = range(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-04"));
    // allPeriods drops the date limits: apr (2024-04-30) and next (2024-05-05) lie outside these
    // dates yet are still listed.
    c.allPeriods = true;
    return c;
}

QString text(QLabel *label) { return label->text(); }

// Runs `answer` on the condition dialog as soon as it is up (modal).
void whenDialogShows(std::function<void(TSyslogfindfrm *)> answer)
{
    // Polls every 10 ms because the dialog runs modally and blocks the caller until it closes; on
    // the first poll that finds the dialog, the timer stops and deletes itself before answering.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto *dlg = qobject_cast<TSyslogfindfrm *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(dlg);
        }
    });
    timer->start();
}

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed over, in the order it was opened.
    QList<QUrl> urls;
public slots:
    // QDesktopServices invokes the slot named "open" with the clicked URL, so it must stay a slot
    // with this name.
    void open(const QUrl &url) { urls << url; }
};
} // namespace

void tst_LogBrowser::init()
{
    // Each test gets its own database, a clock fixed at 2024-05-17 10:00 and the same eleven
    // seeded rows.
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    setClockOverride([] { return QDateTime(QDate(2024, 5, 17), QTime(10, 0)); });
    seedLog();
}

void tst_LogBrowser::cleanup()
{
    // Deletes the log window if one is open, so the next test starts without it, then drops the
    // main window, unregisters its MDI area and destroys the fixture last.
    delete Syslogfrm.data();
    main.reset();
    setMainMdiArea(nullptr);
    f.reset();
}

void tst_LogBrowser::seedLog()
{
    struct Row
    {
        const char *user, *type, *module, *tag, *when;
    };
    // Written out of time order, so the listing has to sort by Dates.
    const Row rows[] = {
        {"Admin", "删除", "仓库调拨单", "w1", "2024-05-03 16:00:00"},
        {"Admin", "新增", "销售出库单", "s1", "2024-05-01 09:00:00"},
        {"Admin", "新增", "收款单", "f1", "2024-05-03 08:00:00"},
        {"ZHANG", "修改", "采购入库单", "p1", "2024-05-02 10:00:00"},
        {"Admin", "", "进入系统", "in", "2024-05-03 07:30:00"},
        {"Admin", "授权", "用户管理", "um", "2024-05-02 11:00:00"},
        {"Admin", "修改", "帐套设置", "set", "2024-05-02 12:00:00"},
        {"Admin", "新增", "商品资料", "goods", "2024-05-02 13:00:00"},
        {"O'Brien", "删除", "销售退货单", "quote", "2024-05-04 09:00:00"},
        {"ZHANG", "新增", "销售订单", "apr", "2024-04-30 23:59:59"},
        {"Admin", "新增", "采购订单", "next", "2024-05-05 00:00:01"},
    };
    for (const Row &r : rows) {
        // Indates takes the first ten characters of Dates, the date alone, e.g. 2024-05-03 for
        // 2024-05-03 16:00:00.
        const QString when = QString::fromUtf8(r.when);
        QVERIFY(f->exec(QStringLiteral("insert into Syslogs(Username,cztype,Modname,Somelist,Dates,Indates) "
                                       "values(?,?,?,?,?,?)"),
                        {QString::fromUtf8(r.user), QString::fromUtf8(r.type), QString::fromUtf8(r.module),
                         QString::fromUtf8(r.tag), when, when.left(10)}));
    }
}

void tst_LogBrowser::openMainWindow()
{
    main = std::make_unique<QMainWindow>();
    auto *area = new QMdiArea(main.get());
    main->setCentralWidget(area);
    main->resize(1000, 700);
    setMainMdiArea(area);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
}

QStringList tst_LogBrowser::listed(const LogConditions &c)
{
    SqlQuery q;
    if (!loadLogRows(q, c))
        return {"<failed>"};
    QStringList tags;
    for (int r = 0; r < q.recordCount(); ++r)
        tags << q.value(r, QStringLiteral("Somelist")).toString();
    return tags;
}

QStringList tst_LogBrowser::remainingTags() { return listed(everything()); }

void tst_LogBrowser::filter_data()
{
    QTest::addColumn<LogConditions>("conditions");
    QTest::addColumn<QStringList>("expected");

    const LogConditions may = range(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-04"));
    // Copies may and applies one change, so each row differs from the plain range only in the
    // fields it sets; rows outside may, like apr, need allPeriods to appear.
    auto with = [&](auto change) {
        LogConditions c = may;
        change(c);
        return c;
    };
    QTest::newRow("everything, all periods") << everything() << allTags;
    // The range 2024-05-01 to 2024-05-04 keeps quote at 2024-05-04 09:00, so the end date covers
    // its whole day, and it drops apr and next just outside.
    QTest::newRow("date range is inclusive at both ends")
        << may << QStringList{"s1", "p1", "um", "set", "goods", "in", "f1", "w1", "quote"};
    QTest::newRow("end date equal to start date")
        << range(QStringLiteral("2024-05-03"), QStringLiteral("2024-05-03")) << QStringList{"in", "f1", "w1"};
    QTest::newRow("one user") << with([](LogConditions &c) { c.user = "ZHANG"; c.allPeriods = true; })
                              << QStringList{"apr", "p1"};
    QTest::newRow("user name with a quote") << with([](LogConditions &c) { c.user = "O'Brien"; })
                                            << QStringList{"quote"};
    QTest::newRow("sales modules") << with([](LogConditions &c) { c.module = "销售管理模块"; c.allPeriods = true; })
                                   << QStringList{"apr", "s1", "quote"};
    QTest::newRow("purchase modules") << with([](LogConditions &c) { c.module = "采购管理模块"; })
                                      << QStringList{"p1"};
    QTest::newRow("warehouse modules are the stock ones") << with([](LogConditions &c) { c.module = "仓库管理模块"; })
                                                          << QStringList{"w1"};
    QTest::newRow("fund modules") << with([](LogConditions &c) { c.module = "资金管理模块"; })
                                  << QStringList{"f1"};
    QTest::newRow("system modules include modules without a rights row")
        << with([](LogConditions &c) { c.module = "系统管理模块"; }) << QStringList{"um", "set", "in"};
    // No seeded row has this type, so the expected list is empty and the sentinel in listed keeps
    // a failed load from matching it.
    QTest::newRow("type 查询 is never written") << with([](LogConditions &c) { c.type = "查询"; c.allPeriods = true; })
                                              << QStringList{};
    QTest::newRow("one type") << with([](LogConditions &c) { c.type = "新增"; })
                              << QStringList{"s1", "goods", "f1"};
    // Admin, a system module and the type 修改 together leave only set.
    QTest::newRow("all restrictions at once")
        << with([](LogConditions &c) { c.user = "Admin"; c.module = "系统管理模块"; c.type = "修改"; })
        << QStringList{"set"};
}

void tst_LogBrowser::filter()
{
    QFETCH(LogConditions, conditions);
    QFETCH(QStringList, expected);
    QCOMPARE(listed(conditions), expected);
}

// Runs the same conditions through the delete as through the listing.
void tst_LogBrowser::deleteMatchesLoad_data() { filter_data(); }

void tst_LogBrowser::deleteMatchesLoad()
{
    QFETCH(LogConditions, conditions);
    // The rows listed before the delete are the ones expected to go; the rest of allTags must
    // remain.
    const QStringList shown = listed(conditions);
    QVERIFY(deleteLogRows(conditions));
    QStringList expected = allTags;
    for (const QString &tag : shown)
        expected.removeOne(tag);
    // Exactly the listed rows are gone, and the delete logged nothing of its own.
    QCOMPARE(remainingTags(), expected);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from Syslogs")).toInt(), int(expected.size()));
}

void tst_LogBrowser::failedDeleteIsReported()
{
    ScriptedPrompter p;
    // Makes the first statement fail so the delete reports failure; the value is set back to 0
    // before the read-back query runs.
    setFailAtStatement(1);
    QVERIFY(!deleteLogRows(everything()));
    setFailAtStatement(0);
    QCOMPARE(remainingTags(), allTags);
    // Exactly one prompt appears, a ShowInfo whose text begins with the failed delete statement,
    // and every row is still there.
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QVERIFY(p.last().text.startsWith(QStringLiteral("delete from Syslogs")));
}

void tst_LogBrowser::conditionDialogDefaults()
{
    // A second user is added so the operator box lists it after Admin.
    f->addUser(QStringLiteral("ZHANG"), QString(), QStringLiteral("操作员"));
    TSyslogfindfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("系统日志"));
    // The end date is the fixed clock's day, 2024-05-17; the start date is 2024-05-01.
    QCOMPARE(dlg.dtp1->date(), QDate(2024, 5, 1));
    QCOMPARE(dlg.dtp2->date(), QDate(2024, 5, 17));

    auto items = [](QComboBox *box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    QCOMPARE(items(dlg.username), (QStringList{"全部操作员", "Admin", "ZHANG"}));
    QCOMPARE(items(dlg.Modename),
             (QStringList{"所有模块", "销售管理模块", "采购管理模块", "资金管理模块", "仓库管理模块", "系统管理模块"}));
    QCOMPARE(items(dlg.Stattype), (QStringList{"所有类型", "查询", "新增", "修改", "删除"}));
    for (QComboBox *box : {dlg.username, dlg.Modename, dlg.Stattype})
        QCOMPARE(box->currentIndex(), 0);

    QVERIFY(!dlg.cbAllPeriods->isChecked());
    QVERIFY(dlg.dtp1->isEnabled() && dlg.dtp2->isEnabled());
    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        dlg.grab().save(QDir(shots).filePath(QStringLiteral("syslogfindfrm.png")));
    // Checking all periods disables both date editors, and unchecking it enables them again.
    QTest::mouseClick(dlg.cbAllPeriods, Qt::LeftButton);
    QVERIFY(!dlg.dtp1->isEnabled() && !dlg.dtp2->isEnabled());
    QTest::mouseClick(dlg.cbAllPeriods, Qt::LeftButton);
    QVERIFY(dlg.dtp1->isEnabled() && dlg.dtp2->isEnabled());
}

void tst_LogBrowser::confirmOpensThenReopenKeepsRows()
{
    f->addUser(QStringLiteral("ZHANG"), QString(), QStringLiteral("操作员"));
    openMainWindow();
    auto *area = mainMdiArea();
    {
        TSyslogfindfrm dlg;
        dlg.show();
        // Confirming with the defaults 2024-05-01 to 2024-05-17 opens the log window and hides the
        // dialog; only apr (2024-04-30) falls outside, so 10 of the 11 rows are counted and s1 is
        // the earliest.
        QTest::mouseClick(dlg.btok, Qt::LeftButton);
        QVERIFY(dlg.Confirmed);
        QVERIFY(!dlg.isVisible());
    }
    QVERIFY(Syslogfrm);
    TSyslogfrm *w = Syslogfrm;
    QCOMPARE(w->windowTitle(), QStringLiteral("系统日志"));
    QCOMPARE(area->subWindowList().size(), 1);
    QCOMPARE(text(w->rangeLabel), QStringLiteral("日期范围：2024-05-01至2024-05-17"));
    QCOMPARE(text(w->countLabel), QStringLiteral("共计：10条记录"));
    QCOMPARE(w->DBGrid1->value(0, QStringLiteral("Somelist")).toString(), QStringLiteral("s1"));
    QCOMPARE(w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("操作时间"));
    // The labels keep their distance from the right edge of their bands.
    QCOMPARE(w->rangeLabel->x(), w->titleBand->width() - 260);
    QCOMPARE(w->countLabel->x(), w->statusBand->width() - 130);

    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        main->grab().save(QDir(shots).filePath(QStringLiteral("syslogfrm.png")));

    // Another window in front; new conditions bring the log forward unchanged.
    auto *other = new QWidget;
    // A second sub-window takes focus, so the next confirm has to bring the log window back to the
    // front.
    area->addSubWindow(other)->show();
    QVERIFY(area->activeSubWindow() != w->parentWidget());
    {
        TSyslogfindfrm dlg;
        dlg.show();
        dlg.username->setCurrentText(QStringLiteral("ZHANG"));
        QCOMPARE(dlg.username->currentText(), QStringLiteral("ZHANG"));
        QTest::mouseClick(dlg.cbAllPeriods, Qt::LeftButton);
        QTest::mouseClick(dlg.btok, Qt::LeftButton);
    }
    // Confirming again reuses the same window and activates it, but its rows stay those of the
    // first load, 10 of them.
    QCOMPARE(Syslogfrm.data(), w);
    QCOMPARE(area->activeSubWindow(), w->parentWidget());
    QCOMPARE(w->DBGrid1->rowCount(), 10);
    QCOMPARE(text(w->countLabel), QStringLiteral("共计：10条记录"));

    // Refresh loads the stored conditions, the chosen user across all periods: apr and p1, with p1
    // second in time order. No second log window appears, so the area still holds two sub-windows.
    QTest::mouseClick(w->btrefresh, Qt::LeftButton);
    QCOMPARE(text(w->rangeLabel), QStringLiteral("日期范围：全部时段"));
    QCOMPARE(text(w->countLabel), QStringLiteral("共计：2条记录"));
    QCOMPARE(w->DBGrid1->value(1, QStringLiteral("Somelist")).toString(), QStringLiteral("p1"));
    QCOMPARE(area->subWindowList().size(), 2);
}

void tst_LogBrowser::queryButtonReloadsOnlyWhenConfirmed()
{
    openMainWindow();
    // Opened directly for 2024-05-01 to 2024-05-04 with no restrictions: the 9 rows from s1 to
    // quote.
    ShowLogBrowser(QStringLiteral("test"), QStringLiteral("2024-05-01"), QStringLiteral("2024-05-04"), AllLogUsers,
                   AllLogModules, AllLogTypes, false);
    TSyslogfrm *w = Syslogfrm;
    QVERIFY(w);
    QCOMPARE(text(w->countLabel), QStringLiteral("共计：9条记录"));

    // Closing the dialog counts as not confirmed: ShowLogQuery returns false and the stored type
    // is unchanged.
    whenDialogShows([](TSyslogfindfrm *dlg) { QTest::mouseClick(dlg->btclose, Qt::LeftButton); });
    QVERIFY(!ShowLogQuery(QStringLiteral("test")));
    QCOMPARE(logBrowserConditions().type, AllLogTypes);

    whenDialogShows([](TSyslogfindfrm *dlg) {
        dlg->Stattype->setCurrentText(QStringLiteral("删除"));
        QTest::mouseClick(dlg->btok, Qt::LeftButton);
    });
    // The find button reloads as soon as the dialog is confirmed. The range label shows the
    // dialog's own default dates rather than the 2024-05-04 passed above, and the type 删除 leaves
    // w1 and quote.
    QTest::mouseClick(w->btfind, Qt::LeftButton);
    QCOMPARE(Syslogfrm.data(), w);
    QCOMPARE(text(w->rangeLabel), QStringLiteral("日期范围：2024-05-01至2024-05-17"));
    QCOMPARE(text(w->countLabel), QStringLiteral("共计：2条记录"));
    QCOMPARE(w->DBGrid1->value(0, QStringLiteral("Somelist")).toString(), QStringLiteral("w1"));
}

void tst_LogBrowser::deleteButton()
{
    openMainWindow();
    ShowLogBrowser(QStringLiteral("test"), QStringLiteral("2024-05-01"), QStringLiteral("2024-05-04"), AllLogUsers,
                   AllLogModules, QStringLiteral("新增"), false);
    TSyslogfrm *w = Syslogfrm;
    // The type 新增 within the range leaves s1, goods and f1.
    QCOMPARE(w->DBGrid1->rowCount(), 3);

    // The scripted answers 0 and then 1 go to the first two prompts, matching the cancel and
    // confirm clicks noted beside them.
    ScriptedPrompter p({0, 1});
    QTest::mouseClick(w->btdel, Qt::LeftButton); // 取消
    QCOMPARE(remainingTags(), allTags);
    // Once confirmed, the three listed rows are gone, the grid empties and the count reads 0.
    QTest::mouseClick(w->btdel, Qt::LeftButton); // 确定
    QCOMPARE(remainingTags(), (QStringList{"apr", "p1", "um", "set", "in", "w1", "quote", "next"}));
    QCOMPARE(w->DBGrid1->rowCount(), 0);
    QCOMPARE(text(w->countLabel), QStringLiteral("共计：0条记录"));
    // With no rows shown, a third click gives a different message instead of the confirmation; the
    // first and last prompts also differ in their icon and button values.
    QTest::mouseClick(w->btdel, Qt::LeftButton);

    QCOMPARE(p.texts(), (QStringList{"确认要删除这些系统操作记录吗？", "确认要删除这些系统操作记录吗？",
                                     "无日志数据，无需删除！"}));
    QCOMPARE(p.calls().first().icon, 1);
    QCOMPARE(p.calls().first().buttons, 2);
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(p.last().buttons, 1);
}

void tst_LogBrowser::aboutBox()
{
    // The links come from program settings; the handlers below catch the https and mailto URLs
    // instead of opening them.
    setProgramSetting(QStringLiteral("Links/HomePage"), QStringLiteral("https://shop.example.org/"));
    setProgramSetting(QStringLiteral("Links/Email"), QStringLiteral("help@shop.example.org"));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");

    TOth_aboutfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("关于本软件"));
    QCOMPARE(dlg.Label1->text(), QStringLiteral("TamselDorvik标准版"));
    QCOMPARE(dlg.Label2->text(), QStringLiteral("V2.3.1310"));
    // While the dialog is shown, the global Oth_aboutfrm points at it.
    QCOMPARE(Oth_aboutfrm.data(), &dlg);

    // "hot": underlined and blue; "plain": black without underline.
    auto look = [](QLabel *link) {
        const bool underlined = link->font().underline();
        const QColor colour = link->palette().color(QPalette::WindowText);
        if (underlined && colour == QColor(Qt::blue))
            return QStringLiteral("hot");
        if (!underlined && colour == QColor(Qt::black))
            return QStringLiteral("plain");
        return QStringLiteral("mixed");
    };
    QCOMPARE(look(dlg.Label6), QStringLiteral("plain"));
    QCOMPARE(look(dlg.Label7), QStringLiteral("plain"));
    // An enter event lights a link, and a leave event restores its plain look.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(dlg.Label6, &enter);
    QCOMPARE(look(dlg.Label6), QStringLiteral("hot"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dlg.Label6, &leave);
    QCOMPARE(look(dlg.Label6), QStringLiteral("plain"));
    // Both lit, then the mouse moves over the background.
    QApplication::sendEvent(dlg.Label6, &enter);
    QApplication::sendEvent(dlg.Label7, &enter);
    // Moving over the background panel resets every lit link, even though neither link received a
    // leave event.
    QTest::mouseMove(dlg.PAll, QPoint(5, dlg.PAll->height() - 5));
    QCOMPARE(look(dlg.Label6), QStringLiteral("plain"));
    QCOMPARE(look(dlg.Label7), QStringLiteral("plain"));

    // Clicking each link opens its URL: the home page first, then a mailto built from the email
    // setting.
    QTest::mouseClick(dlg.Label6, Qt::LeftButton);
    QTest::mouseClick(dlg.Label7, Qt::LeftButton);
    QCOMPARE(catcher.urls,
             (QList<QUrl>{QUrl("https://shop.example.org/"), QUrl("mailto:help@shop.example.org")}));
    // The handlers are removed so that later URL opening is no longer caught by this test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        dlg.grab().save(QDir(shots).filePath(QStringLiteral("oth_aboutfrm.png")));

    // The close button hides the dialog.
    QTest::mouseClick(dlg.Btclose, Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
}

QTEST_MAIN(tst_LogBrowser)
#include "tst_logbrowser.moc"
