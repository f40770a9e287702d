#include "shell/windows/mainfrm.h"

#include "platform/programexit.h"
#include "platform/programsettings.h"
#include "platform/windows/helpwindow.h"
#include "platform/windows/longwork.h"
#include "shell/accountsets.h"
#include "shell/windows/help.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/systemservices.h"
#include "shell/upgrade.h"
#include "shell/windows/basewindows.h"
#include "shell/windows/dhfrm.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/loginfrm.h"
#include "shell/windows/oth_aboutfrm.h"
#include "shell/windows/oth_remindfrm.h"
#include "shell/windows/programlook.h"
#include "shell/windows/syslogfindfrm.h"
#include "shell/windows/syssetupfrm.h"
#include "shell/windows/sysuserfrm.h"
#include "shell/windows/syswaitfrm.h"
#include "shell/windows/userpassfrm.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#include <xcb/xcb.h> // the event's shape; the library's functions are looked up where X11 runs
#include <cstdlib>
#endif

namespace {
QPointer<Tmainfrm> g_main;
ExitBackupPrompt g_exitBackup;

const QString mainCaption = QStringLiteral("TamselDorvik标准版");
const QString serviceNotice = QStringLiteral("服务热线：400-000-0000");

// A desktop program found on the PATH, or empty.
QString findDesktopProgram(const QStringList &names)
{
    for (const QString &n : names) {
        const QString path = QStandardPaths::findExecutable(n);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void startDesktopProgram(const QStringList &names)
{
    const QString program = findDesktopProgram(names);
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        ShowMsg(3, 1, QStringLiteral("文件损坏，请重新安装程序！"));
}

// The background picture stretched over exactly the document area: one
// picture, never tiled, with the program's name drawn on it unstretched.
QPixmap stretchedBackground(const QSize &size, qreal ratio)
{
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    QPixmap pm = backgroundPicture().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pm.setDevicePixelRatio(ratio);
    QPainter p(&pm);
    p.setPen(QColor(255, 255, 255, 60));
    QFont f = p.font();
    f.setPointSize(qBound(18, size.height() / 14, 64));
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(QPoint(0, 0), size).adjusted(0, 0, -40, -30), Qt::AlignRight | Qt::AlignBottom, mainCaption);
    return pm;
}

// A program that ends under long work closes the modal windows the work ran
// in one by one; past this many (a window that opens another as it goes),
// it ends with the rest still up.
constexpr int mostModalWindowsClosed = 20;

// A modal window over the main one closes as the clerk's own close closes it
// (a dialog's 取消, which ends its event loop); one that refuses is put away
// all the same.
void closeModalWindow(QWidget *window)
{
    const QPointer<QWidget> guard(window);
    window->close();
    if (guard && guard->isVisible())
        guard->hide();
}

#ifdef Q_OS_LINUX
// The atom a window manager's close comes with, from the X11 connection the
// program already has; 0 where there is none.
xcb_atom_t deleteWindowAtom()
{
    static const xcb_atom_t atom = [] {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        void *library = x11 ? dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD) : nullptr;
        if (!library)
            return xcb_atom_t(0);
        using Ask = xcb_intern_atom_cookie_t (*)(xcb_connection_t *, uint8_t, uint16_t, const char *);
        using Answer = xcb_intern_atom_reply_t *(*)(xcb_connection_t *, xcb_intern_atom_cookie_t, xcb_generic_error_t **);
        const auto ask = reinterpret_cast<Ask>(dlsym(library, "xcb_intern_atom"));
        const auto answer = reinterpret_cast<Answer>(dlsym(library, "xcb_intern_atom_reply"));
        xcb_atom_t found = 0;
        if (ask && answer) {
            static const char name[] = "WM_DELETE_WINDOW";
            xcb_connection_t *connection = x11->connection();
            if (xcb_intern_atom_reply_t *reply = answer(connection, ask(connection, 1, sizeof name - 1, name), nullptr)) {
                found = reply->atom;
                std::free(reply);
            }
        }
        dlclose(library);
        return found;
    }();
    return atom;
}
#endif

// A window manager's close of the main window while long work's progress
// window is up: Qt drops a close to a window that a modal one blocks, so
// the clerk's click would do nothing. Caught here before Qt sees it, and
// answered from the event loop.
class CloseUnderLongWork : public QAbstractNativeEventFilter
{
public:
    explicit CloseUnderLongWork(Tmainfrm *main) : m_main(main) {}
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
#ifdef Q_OS_LINUX
        if (type != "xcb_generic_event_t" || !m_main || !isLongWorkRunning() || !QGuiApplication::modalWindow())
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        if (client->format != 32 || client->window != xcb_window_t(m_main->internalWinId())
            || client->data.data32[0] != deleteWindowAtom() || client->data.data32[0] == 0)
            return false;
        QMetaObject::invokeMethod(m_main, [main = m_main] {
            if (main)
                main->answerCloseDuringLongWork();
        }, Qt::QueuedConnection);
        return true;
#else
        Q_UNUSED(type);
        Q_UNUSED(message);
        return false;
#endif
    }

private:
    QPointer<Tmainfrm> m_main;
};

} // namespace

void setExitBackupPrompt(ExitBackupPrompt prompt) { g_exitBackup = std::move(prompt); }

Tmainfrm *mainWindow() { return g_main; }

Tmainfrm::Tmainfrm(QWidget *parent) : QMainWindow(parent)
{
    g_main = this;
    setObjectName(QStringLiteral("mainfrm"));
    setWindowTitle(mainCaption);
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("Image1"));
    // Until the picture is loaded after the first paint: its main colour.
    m_area->setBackground(QColor(0x4e, 0x7c, 0xb4));
    setCentralWidget(m_area);
    // The program sets its icon for every window at start; building it again
    // here costs as much as the rest of the window.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(programIcon());
    setMainMdiArea(m_area);

    qApp->installEventFilter(this);
    m_closeCatcher = std::make_unique<CloseUnderLongWork>(this);
    qApp->installNativeEventFilter(m_closeCatcher.get());
    registerOwnCommands();
    resize(1024, 720);
}

QAction *Tmainfrm::menuItem(const QString &component) const
{
    const_cast<Tmainfrm *>(this)->ensureBars();
    return m_actions.value(component);
}

QLabel *Tmainfrm::statusPanel(int index) const
{
    const_cast<Tmainfrm *>(this)->ensureBars();
    return m_panels.value(index);
}

void Tmainfrm::ensureBars()
{
    if (m_barsBuilt)
        return;
    m_barsBuilt = true;
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    buildMenu(nullptr, mainMenu());

    statusBar()->setObjectName(QStringLiteral("sbr1"));
    statusBar()->setSizeGripEnabled(false);
    const int widths[4] = {220, 300, 250, 150};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(this);
        panel->setFixedWidth(widths[i]);
        panel->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panel);
        m_panels << panel;
    }
    // Shown now, not at the next pass of the event loop, so that the layout
    // below counts them.
    menuBar()->show();
    statusBar()->show();
    refreshCommandStates();
}

Tmainfrm::~Tmainfrm()
{
    qApp->removeNativeEventFilter(m_closeCatcher.get());
    setMainMdiArea(nullptr);
}

void Tmainfrm::buildMenu(QMenu *parent, const QList<MenuEntry> &entries)
{
    for (const MenuEntry &e : entries) {
        switch (e.kind) {
        case MenuEntry::Separator:
            if (parent)
                parent->addSeparator();
            break;
        case MenuEntry::Submenu: {
            QMenu *m = parent ? parent->addMenu(e.caption) : menuBar()->addMenu(e.caption);
            m->setObjectName(e.component);
            m->menuAction()->setObjectName(e.component);
            buildMenu(m, e.children);
            break;
        }
        case MenuEntry::Item: {
            QAction *a = parent ? parent->addAction(e.caption) : menuBar()->addAction(e.caption);
            a->setObjectName(e.component);
            a->setVisible(!e.hiddenByDesign);
            const QString component = e.component;
            connect(a, &QAction::triggered, this, [component] { RunCommand(component); });
            m_actions.insert(component, a);
            break;
        }
        }
    }
}

void Tmainfrm::registerOwnCommands()
{
    registerCommand(QStringLiteral("Cxdl"), [this] { CxdlClick(); });
    registerCommand(QStringLiteral("N16"), [this] { close(); });
    registerCommand(QStringLiteral("N1"), [this] { ShowPasswordChange(this); });
    registerCommand(QStringLiteral("N2"), [this] { ShowUserList(this); });
    registerCommand(QStringLiteral("N4"), [this] { ShowSettingsWindow(this); });
    registerCommand(QStringLiteral("N160"), [this] { ShowLockScreen(this); });
    registerCommand(QStringLiteral("N5"), [this] { ShowLogQuery(objectName()); });
    registerCommand(QStringLiteral("N162"), [this] { ShowAbout(objectName()); });
    registerCommand(QStringLiteral("N13"), [] { ShowNavigationPage(); });
    registerCommand(QStringLiteral("N94"), [this] { ShowReminders(objectName()); });
    registerCommand(QStringLiteral("N156"), [] {
        startDesktopProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
                             QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")});
    });
    registerCommand(QStringLiteral("N165"), [] {
        startDesktopProgram({QStringLiteral("gedit"), QStringLiteral("gnome-text-editor"), QStringLiteral("kate"),
                             QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("pluma"),
                             QStringLiteral("xed"), QStringLiteral("leafpad")});
    });
    registerCommand(QStringLiteral("N158"), [] {
        if (!showHelpTopic(HelpTopic::Contents))
            ShowMsg(3, 1, QStringLiteral("帮助文件损坏，请重新安装程序！"));
    });
    registerCommand(QStringLiteral("N95"), [] {
        QDesktopServices::openUrl(
            QUrl(programSetting(QStringLiteral("Links/HomePage"), QStringLiteral("https://www.example.com/")).toString()));
    });
    registerCommand(QStringLiteral("N96"), [] {
        QDesktopServices::openUrl(QUrl(
            programSetting(QStringLiteral("Links/Feedback"), QStringLiteral("https://www.example.com/feedback")).toString()));
    });
}

void Tmainfrm::refreshCommandStates()
{
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        it.value()->setEnabled(hasCommand(it.key()));
}

void Tmainfrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started) {
        m_started = true;
        // The window is painted first, so the screen is never left empty
        // while the start reads and builds; a window that is never painted
        // (hidden behind another desktop) starts anyway.
        m_startPending = true;
        QTimer::singleShot(1000, this, [this] { loadAfterFirstPaint(); });
    }
}

void Tmainfrm::loadAfterFirstPaint()
{
    if (!m_startPending || m_closing)
        return;
    m_startPending = false;
    ensureBars();
    // The bars take their height now, so the document area has its final
    // size before the navigation page is laid out in it.
    if (layout())
        layout()->activate();
    fitBackground();
    FormShow();
}

bool Tmainfrm::FormShow()
{
    m_loaded = true;
    ensureBars();
    const QString caption = mainCaption + QStringLiteral(" V") + ProgramVersionNumber;
    qApp->setProperty("applicationTitle", caption);
    setWindowTitle(caption);
    refreshCommandStates();

    if (!OpenSettingsRow())
        return false;
    const LoginContext &ctx = loginContext();
    m_panels[2]->setText(QStringLiteral("当前用户：") + ctx.CurrentUser + '/' + ctx.CurrentUserGroup);
    m_panels[0]->setText(serviceNotice);
    WriteVersionRegistry();

    Tfdm &dm = *fdm();
    if (!OpenSQL(dm.adoTemp, QStringLiteral("select * from SysVersion where id=1")))
        return false;
    const QString v = dm.adoTemp.text(QStringLiteral("SysVernum")).trimmed();
    bool isInt = false;
    const int version = v.toInt(&isInt);
    if (!isInt)
        return false;
    if (version < DataFileVersion.toInt()) {
        const QString question = QStringLiteral("升级提示：当前账套数据库版本：'") + v + QStringLiteral("'需要升级到'")
                                 + DataFileVersion + QStringLiteral("'，") + QStringLiteral("\r\r")
                                 + QStringLiteral("必须升级 或取消后重新安装程序，是否升级？？");
        if (AskUser(2, question, QStringLiteral("升级提示")) != 1) {
            closeAllConnections();
            ExitProgram(0);
        }
        if (!UpgradeDataFile(v))
            return false;
        OpenSettingsRow();
    }

    QString state;
    const bool started = SettingFlag(QStringLiteral("SysStat"));
    state = started ? QStringLiteral("启用") : QStringLiteral("未启用");
    if (QAction *a = menuItem(QStringLiteral("N48")))
        a->setVisible(!started);
    const bool carriedOver = SettingFlag(QStringLiteral("Sysover"));
    if (carriedOver)
        state = QStringLiteral("已结转");
    for (const char *c : {"N12", "N32", "N25"})
        if (QAction *a = menuItem(QString::fromLatin1(c)))
            a->setVisible(!carriedOver);
    m_panels[1]->setText(QStringLiteral("账套名称:") + ctx.AccountSetName + QStringLiteral("  状态：") + state);
    repairStartedFettle(ctx.AccountSetNum, carriedOver, started);
    const QDate now = SettingDate(QStringLiteral("NowDate"));
    m_panels[3]->setText(now.isValid() ? QStringLiteral("业务期间：") + now.toString(QStringLiteral("yyyy-MM"))
                                       : QStringLiteral("业务期间：未启用"));
    LoadDecimalPlaces();

    if (hasCommand(QStringLiteral("N13")))
        RunCommand(QStringLiteral("N13"));
    WriteLog(QStringLiteral("进入系统"), QString(), QString());
    if (SettingFlag(QStringLiteral("updowncall")) && started && hasCommand(QStringLiteral("N94")))
        RunCommand(QStringLiteral("N94"));
    return true;
}

bool Tmainfrm::closeChildWindows(NavigationPage page)
{
    // The page goes last: a window that stays open leaves it in place.
    QMdiSubWindow *navigation = nullptr;
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        if (qobject_cast<TDhfrm *>(sub->widget()))
            navigation = sub;
        else if (!sub->close())
            return false;
    }
    if (navigation && page == NavigationPage::Close) {
        // The navigation page refuses only the user's close.
        static_cast<TDhfrm *>(navigation->widget())->allowClose();
        if (!navigation->close())
            return false;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QMdiSubWindow *sub : m_area->subWindowList())
        if (page == NavigationPage::Close || !qobject_cast<TDhfrm *>(sub->widget()))
            return false;
    return true;
}

void Tmainfrm::reopenNavigationPage()
{
    if (m_loaded && !Dhfrm && !m_closing && hasCommand(QStringLiteral("N13")))
        RunCommand(QStringLiteral("N13"));
}

void Tmainfrm::CxdlClick()
{
    // Each child closes as on any close, so unsaved input is asked about
    // before the connection can move to another account set.
    if (!closeChildWindows(NavigationPage::Close)) {
        reopenNavigationPage();
        return;
    }
    if (!ShowLoginDialog(objectName(), true)) {
        reopenNavigationPage();
        return;
    }
    FormShow();
}

bool Tmainfrm::FormClose()
{
    // Asked already when the clerk said to stop long work and quit.
    const bool confirmed = std::exchange(m_exitConfirmed, false);
    if (SettingFlag(QStringLiteral("Outsysts")) && !confirmed) {
        if (ShowMsg(1, 2, QStringLiteral("      确认退出系统吗？")) != 1)
            return false;
    }
    if (SettingFlag(QStringLiteral("OutBackts")) && g_exitBackup)
        g_exitBackup(objectName());
    WriteLog(QStringLiteral("退出系统"), QString(), QString());
    closeAllConnections();
    return true;
}

void Tmainfrm::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // Long work under way (an export, a print, an import) stops first, as
    // 取消 would: it leaves nothing. Once it has ended, the modal windows it
    // ran in close in turn, and then this one.
    if (isLongWorkRunning()
        || (m_endingAfterWork && m_modalsClosed < mostModalWindowsClosed && QApplication::activeModalWidget())) {
        event->ignore();
        m_endingAfterWork = true;
        stopLongWork([self = QPointer<Tmainfrm>(this)] {
            if (self)
                self->endAfterLongWork();
        });
        return;
    }
    const bool endingAfterWork = std::exchange(m_endingAfterWork, false);
    m_modalsClosed = 0;
    if (!FormClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
    // The books are closed and nothing is left to work in: every event loop
    // ends, a modal window's still up included, and with it the program.
    if (endingAfterWork && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void Tmainfrm::endAfterLongWork()
{
    if (m_closing || !m_endingAfterWork)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (!isLongWorkRunning() && modal && m_modalsClosed < mostModalWindowsClosed) {
        ++m_modalsClosed;
        closeModalWindow(modal);
        // Its caller goes on as after the clerk's own close, then the next.
        QTimer::singleShot(0, this, [this] { endAfterLongWork(); });
        return;
    }
    close();
}

void Tmainfrm::answerCloseDuringLongWork()
{
    if (m_closing || m_askingToStop)
        return;
    if (isLongWorkRunning()) {
        m_askingToStop = true;
        const int answer = AskUser(AskStopOrGoOn, QStringLiteral("正在进行的工作没有完成，要停止它并退出吗？"),
                                   QStringLiteral("提示信息"));
        m_askingToStop = false;
        if (answer != 1)
            return; // the work goes on, and so does the program
        m_exitConfirmed = true;
    }
    // The work stops first, as 取消 would; then every modal window it ran in
    // closes, and the program ends.
    m_endingAfterWork = true;
    close();
}

void Tmainfrm::fitBackground()
{
    const QSize size = m_area->viewport()->size();
    const qreal ratio = m_area->devicePixelRatioF();
    if (size.isEmpty() || (size == m_backgroundSize && ratio == m_backgroundRatio))
        return;
    m_backgroundSize = size;
    m_backgroundRatio = ratio;
    m_area->setBackground(stretchedBackground(size, ratio));
}

void Tmainfrm::openMenuFromKeyboard()
{
    ensureBars();
    for (QAction *a : menuBar()->actions()) {
        if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
            menuBar()->setActiveAction(a); // also opens its menu
            return;
        }
    }
}

bool Tmainfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (m_startPending && event->type() == QEvent::Paint) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this)
            QMetaObject::invokeMethod(this, [this] { loadAfterFirstPaint(); }, Qt::QueuedConnection);
    }
    // Until the first paint the area keeps its plain colour: scaling the
    // picture is part of what waits.
    if (watched == m_area->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        && !m_startPending && m_started)
        fitBackground();
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        const bool ours = w && w->window() == this;
        // F10 opens the menu bar, so every command is reachable without the mouse.
        if (k->key() == Qt::Key_F10 && !(k->modifiers() & ~Qt::KeypadModifier) && ours) {
            openMenuFromKeyboard();
            return true;
        }
        // Alt+F4 reaching the program as a key does not close it.
        if (k->key() == Qt::Key_F4 && (k->modifiers() & Qt::AltModifier) && ours)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
