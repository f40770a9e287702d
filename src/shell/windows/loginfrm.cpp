/*
 * Builds and runs the login dialog: a user box, a password box and a read-only account-set box,
 * filled from the saved login settings or, when logging in again, from the current login context.
 * On the first show FormShow offers to fix the locale date formats and fills the boxes; btentClick
 * checks them, connects to the account set, authenticates and writes the settings back before
 * accepting. The account-set manager is reached only through an opener registered with
 * setAccountSetManagerOpener. A guarded pointer to the live dialog lets clearLoginAccountSetBox
 * empty its account-set box from outside.
 */
#include "shell/windows/loginfrm.h"

#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "platform/programsettings.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/loginrules.h"
#include "shell/prompter.h"
#include "shell/windows/help.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {
// Empty until setAccountSetManagerOpener is called; while empty, 帐套管理 stays disabled and
// btSetupClick does nothing.
AccountSetManagerOpener g_managerOpener;
// QPointer turns null once the dialog is destroyed, so clearLoginAccountSetBox does nothing when
// no login is open.
QPointer<TLoginfrm> g_liveLogin;

const QString loginTitle = QStringLiteral("OlmetBrevan-用户登陆");
const QString versionText = QStringLiteral("版本：2.3.1310");

QPushButton *flatButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral(
        "QPushButton{border:1px solid #7a8aa6;border-radius:3px;background:#f4f6fa;padding:2px 6px;}"
        "QPushButton:hover{background:#e1e8f5;}QPushButton:disabled{color:#9a9a9a;}"));
    return b;
}

// The form places every widget at fixed coordinates inside its fixed 520 by 350 size, so labels
// are only moved, never laid out.
QLabel *caption(const QString &text, QWidget *parent, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->move(x, y);
    return l;
}
} // namespace

void setAccountSetManagerOpener(AccountSetManagerOpener opener) { g_managerOpener = std::move(opener); }

TLoginfrm::TLoginfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Loginfrm"));
    // The most recently constructed login is the one clearLoginAccountSetBox acts on.
    g_liveLogin = this;
    setWindowTitle(loginTitle);
    // Without a frame the window has no border of its own; paintEvent draws one.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(520, 350);

    caption(QStringLiteral("用户名称："), this, 150, 150);
    czy = new QLineEdit(this);
    czy->setObjectName(QStringLiteral("czy"));
    czy->setGeometry(230, 146, 170, 24);
    caption(QStringLiteral("用户密码："), this, 150, 185);
    pass = new QLineEdit(this);
    pass->setObjectName(QStringLiteral("pass"));
    pass->setEchoMode(QLineEdit::Password);
    pass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    pass->setGeometry(230, 181, 170, 24);
    caption(QStringLiteral("选择帐套："), this, 150, 220);
    zt = new QLineEdit(this);
    zt->setObjectName(QStringLiteral("zt"));
    // The box is filled only from the settings, the context or the manager; the event filter turns
    // a double-click on it into btSetupClick.
    zt->setReadOnly(true);
    zt->setGeometry(230, 216, 170, 24);
    zt->installEventFilter(this);

    btSetup = flatButton(QStringLiteral("帐套管理"), this);
    btSetup->setObjectName(QStringLiteral("btSetup"));
    btSetup->setGeometry(405, 216, 70, 24);
    btent = flatButton(QStringLiteral("登陆(A)"), this);
    btent->setObjectName(QStringLiteral("btent"));
    btent->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    btent->setGeometry(230, 262, 80, 28);
    btclose = flatButton(QStringLiteral("取消(Q)"), this);
    btclose->setObjectName(QStringLiteral("btclose"));
    btclose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Q));
    btclose->setGeometry(320, 262, 80, 28);

    bthelp = new QPushButton(QStringLiteral("帮助"), this);
    bthelp->setObjectName(QStringLiteral("bthelp"));
    bthelp->setFlat(true);
    bthelp->setCursor(Qt::PointingHandCursor);
    bthelp->setGeometry(460, 318, 50, 22);
    bthelp->setStyleSheet(QStringLiteral("QPushButton{border:none;color:rgb(94,94,94);}"
                                         "QPushButton:hover{color:black;}"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 322, 200, 18);
    Label2 = new QLabel(QStringLiteral("默认管理员：admin  密码为空"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(230, 124, 240, 18);
    Label2->setStyleSheet(QStringLiteral("color:#8a3b00;"));
    Label2->hide();

    // With auto-default off, no focused button takes Enter; formKeyDown decides what Enter does.
    for (QPushButton *b : {btent, btclose, btSetup, bthelp})
        b->setAutoDefault(false);

    // The user box takes upper-case characters only.
    connect(czy, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the caret to the end, so its position is kept and restored: typing "a"
            // at the end of "AD" gives "ADa" with the caret at 3, then "ADA" with the caret still
            // at 3. setText does not emit textEdited, so this does not recurse.
            const int pos = czy->cursorPosition();
            czy->setText(upper);
            czy->setCursorPosition(pos);
        }
    });
    // textChanged also fires for text set by code, so the admin hint follows both typing and
    // FormShow.
    connect(czy, &QLineEdit::textChanged, this, [this](const QString &text) { Label2->setVisible(text.isEmpty()); });
    connect(btent, &QPushButton::clicked, this, &TLoginfrm::btentClick);
    connect(btclose, &QPushButton::clicked, this, &TLoginfrm::btcloseClick);
    connect(btSetup, &QPushButton::clicked, this, &TLoginfrm::btSetupClick);
    connect(bthelp, &QPushButton::clicked, this, &TLoginfrm::bthelpClick);
}

void TLoginfrm::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // The stops at 0.32 and 0.33 make a sharp edge between the dark header and the light body; at
    // a height of 350 it falls near 112 to 115 pixels, above the hint label at 124.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(44, 92, 160));
    g.setColorAt(0.32, QColor(86, 140, 204));
    g.setColorAt(0.33, QColor(236, 241, 248));
    g.setColorAt(1, QColor(214, 224, 238));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 20, width(), 50), Qt::AlignCenter, QStringLiteral("TamselDorvik标准版"));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 66, width(), 30), Qt::AlignCenter, QStringLiteral("用户登陆"));
    p.setPen(QColor(122, 138, 166));
    // The rectangle is shrunk by one so its right and bottom edges fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    Tbasemodfrm::paintEvent(event);
}

void TLoginfrm::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    // FormShow runs on the first show only, so later shows neither reload the boxes nor repeat the
    // date question.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TLoginfrm::FormShow()
{
    LoginContext &ctx = loginContext();
    LoginDialogState &state = loginDialogState();
    IniAccountSetNum.clear();
    IniAccountSetName.clear();
    IniAccountSetPath.clear();

    const LocaleDateFormats formats = GetLocaleDateFormats();
    // Only an answer of 1 changes the locale date formats; any other answer leaves them and the
    // login goes on.
    if (dateFormatsNeedFixing(formats.shortDate, formats.time)) {
        if (AskUser(2,
                    QStringLiteral("您的系统日期格式不是标准系统日期格式：yyyy-MM-dd,操作时会产生错误！\r\r是否将格式设置为标准格式日期？"),
                    QStringLiteral("日期格式错误"))
            == 1) {
            if (SetLocaleDateFormats())
                ShowInfo(QStringLiteral("系统日期格式设置完成！"));
            else
                ShowInfo(QStringLiteral("设置系统日期格式失败，请重新启动电脑后再试！"));
        }
    }

    qApp->setProperty("applicationTitle", QStringLiteral("TamselDorvik标准版登陆身份验证"));
    Label1->setText(versionText);

    const LoginIniValues ini = readLoginIni();
    IniUserName = ini.userName;
    IniAccountSetNum = ini.dbNum;
    IniAccountSetName = ini.dbName;
    IniAccountSetPath = ini.dbPath;

    // Without a registered opener the manager cannot be reached, by button or by double-click.
    btSetup->setEnabled(bool(g_managerOpener));

    // Logging in again takes every box from the current context and overwrites the saved set with
    // it, so btentClick checks and uses the set in use; the return skips the log connection and
    // the saved user name.
    if (state.ReloginMode) {
        zt->setText(ctx.AccountSetNum + '/' + ctx.AccountSetName);
        czy->setText(ctx.CurrentUser);
        IniAccountSetNum = ctx.AccountSetNum;
        IniAccountSetName = ctx.AccountSetName;
        IniAccountSetPath = ctx.AccountSetPath;
        pass->setFocus();
        return;
    }

    if (!fdmlog() || !fdmlog()->connected)
        createTfdmlog();
    czy->setText(IniUserName);
    // A blank or whitespace-only saved number counts as no set, which leaves the box empty and
    // makes btentClick open the manager.
    if (!IniAccountSetNum.trimmed().isEmpty())
        zt->setText(IniAccountSetNum + '/' + IniAccountSetName);
    else
        zt->clear();

    if (!czy->text().isEmpty()) {
        pass->setFocus();
    } else {
        czy->setFocus();
        Label2->show();
    }
}

bool TLoginfrm::formKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with no modifier walks from the user box to the password and logs in from the password
    // or account-set box; any other case falls through to the base handling, while Escape cancels
    // whatever the modifiers.
    if (enter && event->modifiers() == Qt::NoModifier) {
        QWidget *focus = focusWidget();
        if (focus == czy) {
            pass->setFocus();
            return true;
        }
        if (focus == pass || focus == zt) {
            btentClick();
            return true;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        btcloseClick();
        return true;
    }
    return Tbasemodfrm::formKeyDown(event);
}

bool TLoginfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == zt && event->type() == QEvent::MouseButtonDblClick) {
        btSetupClick();
        return true;
    }
    return Tbasemodfrm::eventFilter(watched, event);
}

void TLoginfrm::btentClick()
{
    LoginContext &ctx = loginContext();
    LoginDialogState &state = loginDialogState();

    // With no set chosen the message is followed straight away by the manager, so the user can
    // pick one.
    if (zt->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("账套未设置，请到“账套选择”中进行选择！"));
        btSetupClick();
        return;
    }
    if (czy->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入用户名称！"));
        return;
    }
    // A set not picked through the manager must still be listed; when it is gone, the box and the
    // remembered set are emptied so the next attempt goes to the manager.
    if (!state.AccountSetPicked) {
        if (!accountSetListed(IniAccountSetNum)) {
            ShowInfo(QStringLiteral("所选帐套被修改或删除，请重新选择帐套！"));
            IniAccountSetNum.clear();
            IniAccountSetName.clear();
            IniAccountSetPath.clear();
            zt->clear();
            return;
        }
        ctx.AccountSetPath = IniAccountSetPath;
        ctx.AccountSetNum = IniAccountSetNum;
        ctx.AccountSetName = IniAccountSetName;
    }

    const QString cannotConnect = QStringLiteral("无法连接帐套，请检查帐套信息是否正确！");
    bool connected;
    // With no data module one is created and its connected flag read; otherwise a new login first
    // closes ADOsys before reconnecting.
    if (!fdm()) {
        connected = createTfdm().connected;
    } else {
        if (state.ReloginMode)
            fdm()->ADOsys.close();
        connected = ConnectAccountSet();
    }
    if (!connected) {
        ShowInfo(cannotConnect);
        return;
    }

    // An unknown user and a wrong password show the same words, but the focus goes back to the box
    // that failed.
    switch (AuthenticateUser(czy->text(), pass->text())) {
    case LoginResult::QueryFailed:
        ShowInfo(cannotConnect);
        return;
    case LoginResult::UnknownUser:
        ShowInfo(QStringLiteral("用户名或密码错误,请重新输入！"));
        czy->setFocus();
        return;
    case LoginResult::WrongPassword:
        ShowInfo(QStringLiteral("用户名或密码错误,请重新输入！"));
        pass->setFocus();
        return;
    case LoginResult::Ok:
        break;
    }

    // The saved user name is trimmed, while the set is taken from the context, which by now holds
    // the set in use.
    writeLoginIni({czy->text().trimmed(), ctx.AccountSetNum, ctx.AccountSetName, ctx.AccountSetPath});
    Confirmed = true;
    // A successful relogin clears the switch mark, so closing later does not end the program.
    if (state.ReloginMode)
        state.AccountSetSwitched = false;
    accept();
}

void TLoginfrm::btcloseClick()
{
    // When the set was switched and the login is left, every connection is closed before the
    // program is exited.
    if (loginDialogState().AccountSetSwitched) {
        // The context already names the new set while the connection may not.
        closeAllConnections();
        ExitProgram(0);
    }
    // Lets closeEvent tell this cancel from a close by any other means.
    m_closingByCancel = true;
    reject();
}

void TLoginfrm::closeEvent(QCloseEvent *event)
{
    // A close that is neither a cancel nor an accepted login after a switch is turned into a
    // cancel, so it takes the same exit path.
    if (!m_closingByCancel && result() != QDialog::Accepted && loginDialogState().AccountSetSwitched) {
        event->ignore();
        btcloseClick();
        return;
    }
    Tbasemodfrm::closeEvent(event);
}

void TLoginfrm::btSetupClick()
{
    if (!g_managerOpener)
        return;
    LoginContext &ctx = loginContext();
    QString preselect;
    // The set in use is preselected first, then the saved one; with neither the manager opens with
    // nothing preselected.
    if (!ctx.AccountSetNum.trimmed().isEmpty())
        preselect = ctx.AccountSetNum;
    else if (!IniAccountSetNum.trimmed().isEmpty())
        preselect = IniAccountSetNum;
    const QString picked = g_managerOpener(objectName(), preselect, loginDialogState().ReloginMode);
    PickedValue = picked;
    // An empty answer counts as no choice and leaves the box and the picked mark unchanged.
    if (!picked.isEmpty()) {
        zt->setText(picked);
        loginDialogState().AccountSetPicked = true;
    }
    // The manager is gone: the keys come back to the login, where its show puts them.
    activateWindow();
    (czy->text().isEmpty() ? czy : pass)->setFocus(Qt::OtherFocusReason);
}

// Empties the live login's account-set box and its remembered set, so btentClick then asks for a
// set; the picked mark is left as it is.
void clearLoginAccountSetBox()
{
    if (g_liveLogin) {
        g_liveLogin->zt->clear();
        g_liveLogin->IniAccountSetNum.clear();
        g_liveLogin->IniAccountSetName.clear();
        g_liveLogin->IniAccountSetPath.clear();
    }
}

void TLoginfrm::bthelpClick() { OpenHelpTopic(HelpTopic::Login); }

bool ShowLoginDialog(const QString &caller, bool relogin)
{
    TLoginfrm dlg(QApplication::activeWindow());
    dlg.Caller = caller;
    // ReloginMode is set before exec because FormShow reads it on the first show; it stays set
    // after the dialog returns.
    loginDialogState().ReloginMode = relogin;
    dlg.Confirmed = false;
    dlg.exec();
    // Confirmed becomes true only at the end of a successful btentClick.
    return dlg.Confirmed;
}
