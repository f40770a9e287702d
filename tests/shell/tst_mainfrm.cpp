#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "platform/rowsource.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "platform/windows/helpwindow.h"
#include "platform/windows/longwork.h"
#include "shell/windows/dhfrm.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/mainfrm.h"
#include "shell/windows/oth_showmsgfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstdio>

class tst_MainFrm : public QObject
{
    Q_OBJECT
private slots:
    void statusPanels_data();
    void statusPanels();
    void oldFileAsksBeforeUpgrade();
    void exitAsksAndLogs();
    void closeStopsLongWorkFirst();
    void windowManagerCloseUnderProgress_data();
    void windowManagerCloseUnderProgress();
    void closeUnderModalWindowsEndsTheProgram_data();
    void closeUnderModalWindowsEndsTheProgram();
    void openRepairsStartedStateText_data();
    void openRepairsStartedStateText();
    void f10OpensTheMenu_data();
    void f10OpensTheMenu();
    void windowPaintsBeforeTheStartLoads();
    void closeChildWindowsAndThePage_data();
    void closeChildWindowsAndThePage();
    void childWindowsCascade();
    void helpOpensCentredOverItsOwner_data();
    void helpOpensCentredOverItsOwner();
    void messageBoxIconsAtTheStyleSize_data();
    void messageBoxIconsAtTheStyleSize();
};

namespace {

// The first paint of any widget of one window, and what was there by then.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }
    bool painted = false;
    bool pageOpenAtPaint = false;
    int logRowsAtPaint = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!painted && event->type() == QEvent::Paint && w && w->window() == m_window) {
            painted = true;
            pageOpenAtPaint = !Dhfrm.isNull();
            SqlQuery q;
            if (q.open(QStringLiteral("select count(*) from Syslogs where Modname='进入系统'")))
                logRowsAtPaint = q.valueAt(0, 0).toInt();
        }
        return false;
    }

private:
    QWidget *m_window;
};

QPoint childPos(QWidget *child) { return child->parentWidget()->pos(); }

// A child window whose close is refused, like a bill the user keeps open.
class StubbornChild : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

void tst_MainFrm::statusPanels_data()
{
    QTest::addColumn<int>("sysStat");
    QTest::addColumn<int>("sysOver");
    QTest::addColumn<QString>("nowDate");
    QTest::addColumn<QString>("panel1");
    QTest::addColumn<QString>("panel3");
    QTest::newRow("not started") << 0 << 0 << "" << "账套名称:测试账套  状态：未启用" << "业务期间：未启用";
    QTest::newRow("started") << 1 << 0 << "2024-03-01" << "账套名称:测试账套  状态：启用" << "业务期间：2024-03";
    QTest::newRow("carried over") << 1 << 1 << "2024-05-01" << "账套名称:测试账套  状态：已结转"
                                  << "业务期间：2024-05";
}

void tst_MainFrm::statusPanels()
{
    QFETCH(int, sysStat);
    QFETCH(int, sysOver);
    QFETCH(QString, nowDate);
    QFETCH(QString, panel1);
    QFETCH(QString, panel3);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysSetup set SysStat=?, Sysover=?, NowDate=?, updowncall=0 where Autoid=1",
                   {sysStat, sysOver, nowDate.isEmpty() ? QVariant() : QVariant(nowDate)}));
    ScriptedPrompter p;
    Tmainfrm w;
    QVERIFY(w.FormShow());
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
    QCOMPARE(w.statusPanel(1)->text(), panel1);
    QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("当前用户：Admin/管理员"));
    QCOMPARE(w.statusPanel(3)->text(), panel3);
    QCOMPARE(w.statusPanel(1)->width(), 300);
    QCOMPARE(w.menuItem("N48")->isVisible(), sysStat == 0);
    QCOMPARE(w.menuItem("N12")->isVisible(), sysOver == 0);
    QVERIFY(!w.menuItem("N170")->isVisible());
    QVERIFY(w.menuItem("N4")->isEnabled());      // its window exists
    QVERIFY(!w.menuItem("N43")->isEnabled());    // its window does not exist yet
    QCOMPARE(f.scalar("select count(*) from Syslogs where Modname='进入系统'").toInt(), 1);
}

void tst_MainFrm::oldFileAsksBeforeUpgrade()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysVersion set SysVernum='1303' where id=1"));
    ScriptedPrompter p({0}); // declined
    struct Exited {};
    setProgramExitHandler([](int) { throw Exited{}; });
    Tmainfrm w;
    bool exited = false;
    try {
        w.FormShow();
    } catch (const Exited &) {
        exited = true;
    }
    setProgramExitHandler({});
    QVERIFY(exited);
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().caption, QStringLiteral("升级提示"));
    QCOMPARE(p.last().text, QStringLiteral("升级提示：当前账套数据库版本：'1303'需要升级到'1305'，\r\r"
                                           "必须升级 或取消后重新安装程序，是否升级？？"));
}

void tst_MainFrm::exitAsksAndLogs()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p({0, 1}); // first cancelled, then confirmed
    Tmainfrm w;
    QVERIFY(w.FormShow());
    w.show();
    QVERIFY(!w.close());
    QCOMPARE(p.last().text, QStringLiteral("      确认退出系统吗？"));
    QCOMPARE(p.last().buttons, 2);
    QVERIFY(w.isVisible());
    QVERIFY(w.close());
    QVERIFY(!connection().isOpen());
    QVERIFY(f.open());
    QCOMPARE(f.scalar("select count(*) from Syslogs where Modname='退出系统'").toInt(), 1);
}

void tst_MainFrm::closeStopsLongWorkFirst()
{
    // The main window closed while long work runs (an export, a print, its
    // progress window not shown yet): the work stops first, as 取消 would,
    // then the program closes as it always does.
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p({1});
    Tmainfrm w;
    QVERIFY(w.FormShow());
    w.show();
    setLongWorkShowAfterMs(60000);
    int last = -1;
    bool refused = false;
    const std::unique_ptr<RowReading> rows = numberedRowsHere(1000000);
    const LongWorkEnd end = readRowsWithProgress(&w, QStringLiteral("正在导出…"), *rows, [&](int row, const QVector<QVariant> &) {
        last = row;
        if (row == 10)
            refused = !w.close(); // as the window manager asks
        QThread::usleep(50);
        return true;
    });
    setLongWorkShowAfterMs(50);
    QCOMPARE(end, LongWorkEnd::Cancelled);
    QVERIFY(refused);
    QVERIFY(last < 999999);
    QVERIFY(p.calls().isEmpty()); // nothing asked under the work
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(p.last().text, QStringLiteral("      确认退出系统吗？"));
    QVERIFY(!connection().isOpen());
}

namespace {

// What a window manager sends when the clerk clicks a window's close
// button: WM_DELETE_WINDOW in a WM_PROTOCOLS message, on the program's own
// X11 connection (libxcb looked up where the platform loaded it).
bool sendWindowManagerClose(QWidget *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    void *library = x11 ? dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    if (!library)
        return false;
    using Ask = xcb_intern_atom_cookie_t (*)(xcb_connection_t *, uint8_t, uint16_t, const char *);
    using Answer = xcb_intern_atom_reply_t *(*)(xcb_connection_t *, xcb_intern_atom_cookie_t, xcb_generic_error_t **);
    using Send = xcb_void_cookie_t (*)(xcb_connection_t *, uint8_t, xcb_window_t, uint32_t, const char *);
    using Flush = int (*)(xcb_connection_t *);
    const auto ask = reinterpret_cast<Ask>(dlsym(library, "xcb_intern_atom"));
    const auto answer = reinterpret_cast<Answer>(dlsym(library, "xcb_intern_atom_reply"));
    const auto send = reinterpret_cast<Send>(dlsym(library, "xcb_send_event"));
    const auto flush = reinterpret_cast<Flush>(dlsym(library, "xcb_flush"));
    xcb_connection_t *connection = x11->connection();
    const auto atom = [&](const char *name) {
        xcb_intern_atom_reply_t *reply = answer(connection, ask(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : 0;
        std::free(reply);
        return found;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    send(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    flush(connection);
    dlclose(library);
    return event.type != 0 && event.data.data32[0] != 0;
}

// The child's side of windowManagerCloseUnderProgress, on a real X server:
// the main window closed by the window manager while an export's progress
// window is up over it, or over a modal window of its own that the export
// runs in (as the import's); `answer` to the question whether to stop.
int closeUnderProgress(int answer, bool underDialog)
{
    Fixture f;
    if (!f.open())
        return 2;
    ScriptedPrompter p({answer});
    Tmainfrm w;
    if (!w.FormShow())
        return 3;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 4;
    setLongWorkShowAfterMs(0);
    bool sent = false;
    int last = -1;
    LongWorkEnd end = LongWorkEnd::Done;
    const std::unique_ptr<RowReading> rows = numberedRowsHere(answer == 1 ? 100000000 : 20000);
    const auto work = [&](QWidget *over) {
        end = readRowsWithProgress(over, QStringLiteral("正在导出…"), *rows, [&](int row, const QVector<QVariant> &) {
            last = row;
            QWidget *progress = QApplication::activeModalWidget();
            if (!sent && qobject_cast<QProgressDialog *>(progress) && progress->isVisible() && row > 100)
                sent = sendWindowManagerClose(&w);
            QThread::usleep(50);
            return true;
        });
    };
    QPointer<QDialog> dialog;
    int ended = -1;
    if (underDialog) {
        QTimer::singleShot(0, &w, [&] {
            dialog = new QDialog; // a window of its own
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, dialog, [&] { work(dialog); });
            dialog->exec();
        });
        QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(99); }); // still running
        ended = QCoreApplication::exec();
    } else {
        work(&w);
        QTest::qWait(200);
    }
    std::printf("sent=%d end=%d all=%d asked=%s open=%d", int(sent), int(end), int(last == rows->total() - 1),
                p.texts().join(QLatin1Char('|')).toUtf8().constData(), int(w.isVisible()));
    if (underDialog)
        std::printf(" dialog=%d ended=%d", int(dialog && dialog->isVisible()), ended);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

void tst_MainFrm::windowManagerCloseUnderProgress_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("underDialog");
    QTest::addColumn<QString>("seen");
    const QString asked = QStringLiteral("正在进行的工作没有完成，要停止它并退出吗？");
    // Stopped, as 取消 would, and the program closes without asking again.
    QTest::newRow("stop it and quit") << 1 << false << QStringLiteral("sent=1 end=%1 all=0 asked=%2 open=0").arg(int(LongWorkEnd::Cancelled)).arg(asked);
    // The work goes on to its end, and so does the program.
    QTest::newRow("go on working") << 0 << false << QStringLiteral("sent=1 end=%1 all=1 asked=%2 open=1").arg(int(LongWorkEnd::Done)).arg(asked);
    // The window the work ran in closes too, and the program's event loop ends.
    QTest::newRow("stop it and quit, under a window of its own")
        << 1 << true << QStringLiteral("sent=1 end=%1 all=0 asked=%2 open=0 dialog=0 ended=0").arg(int(LongWorkEnd::Cancelled)).arg(asked);
}

void tst_MainFrm::windowManagerCloseUnderProgress()
{
    // Qt drops a window manager's close of a window that a modal one
    // blocks; the close of the main window under long work's progress window
    // is answered all the same. Run against a real X server (Xvfb).
    QFETCH(int, answer);
    QFETCH(bool, underDialog);
    QFETCH(QString, seen);
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty())
        QSKIP("no Xvfb here to run a window manager's close against");
    int display = 90 + int(QCoreApplication::applicationPid() % 400);
    QProcess x;
    x.start(server, {QStringLiteral(":%1").arg(display), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                     QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    if (!x.waitForStarted())
        QSKIP("Xvfb does not start here");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))
                                 || x.state() == QProcess::NotRunning,
                             10000);
    if (x.state() == QProcess::NotRunning)
        QSKIP("Xvfb ended at once (a display in use?)");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    env.insert(QStringLiteral("CLOSE_UNDER_PROGRESS"), QString::number(answer));
    env.insert(QStringLiteral("CLOSE_UNDER_DIALOG"), QString::number(int(underDialog)));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    const bool ended = child.waitForFinished(120000);
    x.terminate();
    x.waitForFinished(10000);
    QVERIFY(ended);
    QCOMPARE(child.exitCode(), 0);
    const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    QCOMPARE(out.section(QLatin1Char('\n'), -1), seen);
}

void tst_MainFrm::closeUnderModalWindowsEndsTheProgram_data()
{
    QTest::addColumn<QStringList>("windows"); // the modal windows opened in turn, the work in the last
    QTest::newRow("a dialog over the main window") << QStringList{"dialog"};
    QTest::newRow("a window of its own") << QStringList{"alone"};
    QTest::newRow("a print preview") << QStringList{"preview"};
    QTest::newRow("a print dialog over a preview") << QStringList{"preview", "print dialog"};
    QTest::newRow("a dialog over a window of its own") << QStringList{"alone", "dialog"};
}

// The main window closed while long work runs in a modal window (a print
// preview's 打印, a print dialog's print): once the work has stopped as 取消
// stops it, every modal window over the main window closes in turn and the
// program ends, however the windows were opened.
void tst_MainFrm::closeUnderModalWindowsEndsTheProgram()
{
    QFETCH(QStringList, windows);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p({1});
    Tmainfrm w;
    QVERIFY(w.FormShow());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    setLongWorkShowAfterMs(0);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QList<QPointer<QDialog>> opened;
    LongWorkEnd end = LongWorkEnd::Done;
    int last = -1;
    const std::unique_ptr<RowReading> rows = numberedRowsHere(100000000);
    std::function<void()> openNext = [&] {
        QWidget *over = opened.isEmpty() ? static_cast<QWidget *>(&w) : opened.last().data();
        const QString kind = windows.at(opened.size());
        QDialog *dialog = kind == "alone"          ? new QDialog
                          : kind == "preview"      ? new QPrintPreviewDialog(&printer, over)
                          : kind == "print dialog" ? new QPrintDialog(&printer, over)
                                                   : new QDialog(over);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        opened << dialog;
        QTimer::singleShot(0, dialog, [&] {
            if (opened.size() < windows.size()) {
                openNext();
                return;
            }
            bool sent = false;
            end = readRowsWithProgress(opened.last(), QStringLiteral("正在打印..."), *rows,
                                       [&](int row, const QVector<QVariant> &) {
                                           last = row;
                                           QWidget *progress = QApplication::activeModalWidget();
                                           if (!sent && qobject_cast<QProgressDialog *>(progress)
                                               && progress->isVisible() && row > 100) {
                                               // As the window manager's close reaches it under a modal window.
                                               sent = true;
                                               QMetaObject::invokeMethod(&w, [&w] { w.answerCloseDuringLongWork(); },
                                                                         Qt::QueuedConnection);
                                           }
                                           QThread::usleep(50);
                                           return true;
                                       });
        });
        dialog->exec();
    };
    QTimer::singleShot(0, &w, openNext);
    // A program that goes on running is ended here, and the test fails.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); });
    const int code = QCoreApplication::exec();
    setLongWorkShowAfterMs(50);
    const auto stillOpen = [&] {
        QStringList out;
        for (const QPointer<QDialog> &d : std::as_const(opened))
            if (d && d->isVisible())
                out << d->metaObject()->className();
        return out;
    };
    const QStringList left = stillOpen();
    for (const QPointer<QDialog> &d : std::as_const(opened))
        delete d.data();
    QCOMPARE(code, 0);
    QCOMPARE(opened.size(), windows.size());
    QCOMPARE(end, LongWorkEnd::Cancelled);
    QVERIFY(last < rows->total() - 1);
    QCOMPARE(left, QStringList{});
    QVERIFY(!w.isVisible());
    QCOMPARE(p.texts(), QStringList{"正在进行的工作没有完成，要停止它并退出吗？"});
    QCOMPARE(p.last().function, QStringLiteral("AskUser"));
    QCOMPARE(p.last().icon, AskStopOrGoOn);
    QVERIFY(!connection().isOpen());
    QVERIFY(f.open());
    QCOMPARE(f.scalar("select count(*) from Syslogs where Modname='退出系统'").toInt(), 1);
}

void tst_MainFrm::openRepairsStartedStateText_data()
{
    QTest::addColumn<int>("sysStat");
    QTest::addColumn<int>("sysOver");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("started, its Dbset write lost") << 1 << 0 << "正常-未启用" << "正常-启用";
    QTest::newRow("started from an attached set") << 1 << 0 << "正常-期初" << "正常-启用";
    QTest::newRow("carried over, its Dbset write lost") << 1 << 1 << "正常-启用" << "已结转";
    QTest::newRow("started, agrees") << 1 << 0 << "正常-启用" << "正常-启用";
    QTest::newRow("new set") << 0 << 0 << "正常-未启用" << "正常-未启用";
    QTest::newRow("attached or restored, not started") << 0 << 0 << "正常-期初" << "正常-期初";
    QTest::newRow("rebuilt, not started again yet") << 0 << 0 << "正常-启用" << "正常-启用";
}

// The manager's state text follows the set when it is next opened; the
// other sets' rows stay as they are.
void tst_MainFrm::openRepairsStartedStateText()
{
    QFETCH(int, sysStat);
    QFETCH(int, sysOver);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    Fixture f;
    f.addAccountSet("T2", "另一账套");
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysSetup set SysStat=?, Sysover=?, NowDate='2024-03-01', updowncall=0 where Autoid=1",
                   {sysStat, sysOver}));
    QVERIFY(execStatement(ConfigConnectionName, "update Dbset set Fettle=?", {stored}));
    ScriptedPrompter p;
    Tmainfrm w;
    QVERIFY(w.FormShow());
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
    SqlQuery q(ConfigConnectionName);
    QVERIFY(q.open("select dbnum, Fettle from Dbset where dbnum in ('T1','T2') order by dbnum"));
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.valueAt(0, 1).toString(), expected);
    QCOMPARE(q.valueAt(1, 1).toString(), stored);
}

void tst_MainFrm::f10OpensTheMenu_data()
{
    QTest::addColumn<bool>("inChildWindow");
    QTest::newRow("main window") << false;
    QTest::newRow("editor in a child window") << true;
}

// Without a mouse, F10 is the way into the menu; Escape leaves it again.
void tst_MainFrm::f10OpensTheMenu()
{
    QFETCH(bool, inChildWindow);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    Tmainfrm w;
    QVERIFY(w.FormShow());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget *target = &w;
    if (inChildWindow) {
        auto *edit = new QLineEdit;
        QMdiSubWindow *sub = w.documentArea()->addSubWindow(edit);
        sub->show();
        w.documentArea()->setActiveSubWindow(sub);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        target = edit;
    }
    QMenuBar *bar = w.menuBar();
    QVERIFY(!bar->activeAction());
    const QStringList captions = [bar] {
        QStringList out;
        for (QAction *a : bar->actions())
            out << a->text();
        return out;
    }();

    QTest::keyClick(target, Qt::Key_F10);
    QCOMPARE(bar->activeAction(), bar->actions().constFirst());
    QMenu *first = bar->actions().constFirst()->menu();
    QVERIFY(first);
    QTRY_VERIFY(first->isVisible());
    QCOMPARE(first->title(), QStringLiteral("【系统管理】"));
    // The keys then walk the menu as usual: Down and Enter would run an item.
    QTest::keyClick(first, Qt::Key_Down);
    QVERIFY(first->activeAction());
    QStringList after;
    for (QAction *a : bar->actions())
        after << a->text();
    QCOMPARE(after, captions);

    QTest::keyClick(first, Qt::Key_Escape);
    QTRY_VERIFY(!first->isVisible());
    if (bar->activeAction())
        QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!bar->activeAction());
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(p.calls().isEmpty());
}

// The screen is never left empty after the login: the window is painted
// before the start reads the books and builds the navigation page.
void tst_MainFrm::windowPaintsBeforeTheStartLoads()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysSetup set updowncall=0 where Autoid=1"));
    ScriptedPrompter p;
    Tmainfrm w;
    FirstPaintWatch watch(&w);
    w.show();
    QTRY_VERIFY(Dhfrm && Dhfrm->isVisible());
    QVERIFY(watch.painted);
    QVERIFY(!watch.pageOpenAtPaint);
    QCOMPARE(watch.logRowsAtPaint, 0);
    QCOMPARE(f.scalar("select count(*) from Syslogs where Modname='进入系统'").toInt(), 1);
    QVERIFY(w.menuItem("N13")->isEnabled());
    QVERIFY(p.calls().isEmpty());
}

void tst_MainFrm::closeChildWindowsAndThePage_data()
{
    QTest::addColumn<bool>("closePage");
    QTest::addColumn<bool>("stubborn");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("samePage");
    QTest::newRow("backup: the page stays") << false << false << true << true;
    QTest::newRow("restore: the page goes") << true << false << true << false;
    QTest::newRow("restore, a window stays open: the page too") << true << true << false << true;
    QTest::newRow("backup, a window stays open") << false << true << false << true;
}

// The page lives as long as the main window: only an operation that asks
// closes it, after every other window, and it comes back when the program
// goes on.
void tst_MainFrm::closeChildWindowsAndThePage()
{
    QFETCH(bool, closePage);
    QFETCH(bool, stubborn);
    QFETCH(bool, closed);
    QFETCH(bool, samePage);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysSetup set updowncall=0 where Autoid=1"));
    ScriptedPrompter p;
    Tmainfrm w;
    w.show();
    QTRY_VERIFY(Dhfrm && Dhfrm->isVisible());
    const QPointer<TDhfrm> page = Dhfrm;
    QPointer<QWidget> plain = new QWidget;
    addMdiChild(plain);
    QPointer<QWidget> kept = stubborn ? new StubbornChild : nullptr;
    if (kept)
        addMdiChild(kept);

    QCOMPARE(w.closeChildWindows(closePage ? Tmainfrm::NavigationPage::Close : Tmainfrm::NavigationPage::Keep),
             closed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!plain);
    QCOMPARE(bool(kept), stubborn);
    QCOMPARE(bool(page), samePage);
    w.reopenNavigationPage();
    QVERIFY(Dhfrm && Dhfrm->isVisible());
    QCOMPARE(Dhfrm == page, samePage);
}

// Each new child window opens a title bar below and right of the one
// before it, and starts at the corner again when it would leave the area.
void tst_MainFrm::childWindowsCascade()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysSetup set updowncall=0 where Autoid=1"));
    ScriptedPrompter p;
    Tmainfrm w;
    w.resize(1100, 760);
    w.show();
    QTRY_VERIFY(Dhfrm && Dhfrm->isVisible());
    QCOMPARE(childPos(Dhfrm), QPoint(0, 0));
    auto *first = new QWidget;
    addMdiChild(first);
    const int step = first->parentWidget()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr,
                                                                  first->parentWidget());
    QVERIFY(step > 0);
    QCOMPARE(childPos(first), QPoint(step, step));
    auto *second = new QWidget;
    addMdiChild(second);
    QCOMPARE(childPos(second), QPoint(2 * step, 2 * step));
    QCOMPARE(childPos(first), QPoint(step, step)); // the earlier one stays

    // Moved towards the bottom right, the next one would run out: it goes to the corner.
    const QSize room = w.documentArea()->viewport()->size();
    QMdiSubWindow *frame = second->parentWidget() ? qobject_cast<QMdiSubWindow *>(second->parentWidget()) : nullptr;
    QVERIFY(frame);
    frame->move(room.width() - frame->width() - step / 2, room.height() - frame->height() - step / 2);
    auto *third = new QWidget;
    addMdiChild(third);
    QCOMPARE(childPos(third), QPoint(0, 0));
    QVERIFY(p.calls().isEmpty());
}

void tst_MainFrm::helpOpensCentredOverItsOwner_data()
{
    QTest::addColumn<bool>("ownerGiven");
    QTest::addColumn<bool>("modal");
    QTest::newRow("the caller's window") << true << false;
    QTest::newRow("the active window") << false << false;
    QTest::newRow("a modal dialog") << false << true;
}

// A help window opened from a modal dialog can still be used.
void tst_MainFrm::helpOpensCentredOverItsOwner()
{
    QFETCH(bool, ownerGiven);
    QFETCH(bool, modal);
    QTemporaryDir books;
    setProgramFolders(QStringLiteral(OLMET_TEMPLATE_FOLDER) + u'/', books.path());
    QDialog owner;
    owner.setWindowTitle(QStringLiteral("owner"));
    owner.setModal(modal);
    owner.setGeometry(40, 30, 720, 560); // inside the offscreen screen, with room for the help
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QVERIFY(showHelpTopic(QStringLiteral("index.htm"), ownerGiven ? &owner : nullptr));
    QPointer<QWidget> help = helpWindow();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowActive(help));
    // The frame is not known before the window first shows: half of it may be off.
    const int slack = 1 + (help->frameGeometry().width() - help->width()) / 2;
    const QPoint off = help->frameGeometry().center() - owner.frameGeometry().center();
    QVERIFY2(qAbs(off.x()) <= slack && qAbs(off.y()) <= slack,
             qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    // Clicked as the window system delivers it, which a modal dialog would block.
    auto *closeButton = help->findChild<QPushButton *>(QStringLiteral("btclose"));
    QVERIFY(closeButton);
    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, closeButton->mapTo(help, closeButton->rect().center()));
    QTRY_VERIFY(!help);
}

void tst_MainFrm::messageBoxIconsAtTheStyleSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("ShowMsg question") << "msg1";
    QTest::newRow("ShowMsg information") << "msg2";
    QTest::newRow("ShowMsg error") << "msg3";
    QTest::newRow("ShowInfo") << "info";
    QTest::newRow("AskUser warning") << "ask";
}

// Every box, the program's own and the system's, shows its icon at one size.
void tst_MainFrm::messageBoxIconsAtTheStyleSize()
{
    QFETCH(QString, kind);
    QWidget owner;
    owner.resize(500, 400);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    DialogPrompter dialogs;
    installPrompter(&dialogs);
    QSize shown;
    int expected = 0;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        poll.stop();
        expected = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
        QPixmap icon;
        if (auto *system = qobject_cast<QMessageBox *>(box))
            icon = system->iconPixmap();
        else if (auto *picture = box->findChild<QLabel *>(QStringLiteral("Picture")))
            icon = picture->pixmap();
        shown = icon.deviceIndependentSize().toSize();
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->done(0);
    });
    poll.start();
    if (kind.startsWith("msg"))
        ShowMsg(kind.mid(3).toInt(), 1, QStringLiteral("文字"));
    else if (kind == "info")
        ShowInfo(QStringLiteral("文字"));
    else
        AskUser(AskWarningYesNo, QStringLiteral("文字"), QStringLiteral("警告"));
    installPrompter(nullptr);
    QVERIFY(expected > 0);
    QCOMPARE(shown, QSize(expected, expected));
}

int main(int argc, char **argv)
{
    // A child copy of the test: a window manager's close under long work.
    if (qEnvironmentVariableIsSet("CLOSE_UNDER_PROGRESS")) {
        QApplication app(argc, argv);
        return closeUnderProgress(qEnvironmentVariableIntValue("CLOSE_UNDER_PROGRESS"),
                                  qEnvironmentVariableIntValue("CLOSE_UNDER_DIALOG") != 0);
    }
    QApplication app(argc, argv);
    tst_MainFrm test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainfrm.moc"
