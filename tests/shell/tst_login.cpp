/*
 * Drives the login dialog TLoginfrm through QtTest against a fresh Fixture, with a
 * ScriptedPrompter whose calls() and texts() the tests read back instead of showing messages. A
 * test may first write LogStp.ini through remember(), then shows the dialog, types, clicks or sets
 * text, and checks loginContext(), the ini file and the prompts. Where a test installs an account
 * set manager opener or a program exit handler, it puts the default back with an empty function
 * before it ends. A few tests call AuthenticateUser and SingleInstanceLock directly, without the
 * dialog.
 */
#include "platform/inifile.h"
#include "platform/programexit.h"
#include "platform/programsettings.h"
#include "platform/singleinstance.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/loginrules.h"
#include "shell/password.h"
#include "shell/windows/loginfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QtTest>

// Each slot is one test case; a slot ending in _data fills the rows for the slot of the same name,
// which then runs once per row.
class tst_Login : public QObject
{
    Q_OBJECT
private slots:
    void firstShowCreatesIni();
    void rememberedSetLogsIn();
    void refusals_data();
    void refusals();
    void clearTextPasswordIsReplacedByHash();
    void rememberedSetMissing();
    void noAccountSet();
    void keysComeBackAfterTheManager();
    void dateFormatQuestion_data();
    void dateFormatQuestion();
    void secondInstanceRefused();
    void reloginSwitchesSet();
    void reloginCancelAfterSwitchEndsProgram();
};

namespace {
// Writes LogStp.ini the way a previous login leaves it, with user Admin, the set's number and
// name, the path data/<code>/QXTStandData.qdb (data/T1/QXTStandData.qdb for T1) and a Backup
// folder. It writes only the ini, so a test that needs the set to exist also calls addAccountSet.
void remember(Fixture &f, const QString &code, const QString &name)
{
    IniFile ini(f.folder() + "LogStp.ini");
    ini.setValue("User", "Username", "Admin");
    ini.setValue("DB", "DBnum", code);
    ini.setValue("DB", "DBname", name);
    ini.setValue("DB", "DBPath", "data/" + code + "/QXTStandData.qdb");
    ini.setValue("Backuppath", "Path", f.folder() + "Backup");
    QVERIFY(ini.save());
}
} // namespace

// With no LogStp.ini, showing the dialog writes one holding Admin, an empty DBnum and DBPath and
// the fixture's Backup folder. It fills czy with Admin, puts the focus on pass and asks nothing.
void tst_Login::firstShowCreatesIni()
{
    Fixture f;
    ScriptedPrompter p;
    TLoginfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("OlmetBrevan-用户登陆"));
    IniFile ini(f.folder() + "LogStp.ini");
    QVERIFY(ini.exists());
    QVERIFY(ini.load());
    QCOMPARE(ini.value("User", "Username"), QStringLiteral("Admin"));
    QVERIFY(ini.contains("DB", "DBnum") && ini.contains("DB", "DBname") && ini.contains("DB", "DBPath"));
    QCOMPARE(ini.value("DB", "DBnum"), QString());
    QCOMPARE(ini.value("DB", "DBpath"), QString()); // key case is ignored
    QCOMPARE(ini.value("Backuppath", "Path"), f.folder() + "Backup");
    QCOMPARE(dlg.czy->text(), QStringLiteral("Admin"));
    QCOMPARE(dlg.zt->text(), QString());
    QCOMPARE(dlg.Label1->text(), QStringLiteral("版本：2.3.1310"));
    QCOMPARE(dlg.focusWidget(), dlg.pass);
    QTest::keyClicks(dlg.pass, "ab1");
    QCOMPARE(dlg.pass->displayText(), QStringLiteral("***")); // one "*" per character
    QVERIFY(dlg.Label2->isHidden());
    // Label2 stays hidden while czy holds text and appears once czy is empty.
    dlg.czy->clear();
    QVERIFY(!dlg.Label2->isHidden());
    QVERIFY(p.calls().isEmpty());
}

// The template's Admin logs in to a remembered set with an empty password. Return in czy moves to
// pass, and Return in pass accepts. The context keeps the stored name Admin, while the ini
// remembers the typed ADMIN.
void tst_Login::rememberedSetLogsIn()
{
    Fixture f;
    f.addAccountSet("T1", "一号店");
    remember(f, "T1", "一号店");
    ScriptedPrompter p;
    TLoginfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.zt->text(), QStringLiteral("T1/一号店"));
    dlg.czy->clear();
    QTest::keyClicks(dlg.czy, "admin");
    QCOMPARE(dlg.czy->text(), QStringLiteral("ADMIN")); // upper case only
    QTest::keyClick(dlg.czy, Qt::Key_Return);
    QCOMPARE(dlg.focusWidget(), dlg.pass);
    QTest::keyClick(dlg.pass, Qt::Key_Return); // empty password of the template's Admin
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('\n')));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(loginContext().CurrentUser, QStringLiteral("Admin"));
    QCOMPARE(loginContext().CurrentUserGroup, QStringLiteral("管理员"));
    QCOMPARE(loginContext().AccountSetPath, QStringLiteral("data/T1/QXTStandData.qdb"));
    IniFile ini(f.folder() + "LogStp.ini");
    ini.load();
    QCOMPARE(ini.value("User", "Username"), QStringLiteral("ADMIN"));
    QCOMPARE(ini.value("DB", "DBnum"), QStringLiteral("T1"));
}

// Every row expects the same refusal. The focus column names the widget that takes the focus
// afterwards: czy for an unknown user, pass for a wrong password. The stored password is Secret,
// so SECRET and "Secret " show that case and trailing blanks count.
void tst_Login::refusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("focus");
    QTest::newRow("unknown user") << "NOBODY" << "" << "czy";
    QTest::newRow("wrong password") << "ZHANG" << "abc" << "pass";
    QTest::newRow("password differs in case") << "ZHANG" << "SECRET" << "pass";
    QTest::newRow("password with a trailing blank") << "ZHANG" << "Secret " << "pass";
}

void tst_Login::refusals()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, focus);
    Fixture f;
    f.addAccountSet("T1", "一号店");
    remember(f, "T1", "一号店");
    QVERIFY(f.open());
    f.addUser("ZHANG", HashPassword("Secret"), "操作员");
    // Drops the connections and context left by the fixture's open, so the dialog opens its own
    // and the empty CurrentUser checked at the end comes from the refused login.
    closeAllConnections();
    loginContext() = LoginContext();

    ScriptedPrompter p;
    TLoginfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.czy->setText(user);
    dlg.pass->setText(password);
    dlg.btent->click();
    QCOMPARE(p.texts().join('|'), QStringLiteral("用户名或密码错误,请重新输入！"));
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QCOMPARE(dlg.focusWidget()->objectName(), focus);
    QVERIFY(dlg.isVisible());
    QVERIFY(loginContext().CurrentUser.isEmpty());
}

// A row holding a clear-text password still logs in. That first success writes a hash in its
// place, after which the same password keeps working and pw1 is refused. The lower-case li matches
// too, and CurrentUser takes the stored LI.
void tst_Login::clearTextPasswordIsReplacedByHash()
{
    Fixture f;
    QVERIFY(f.open());
    f.addUser("LI", "pw 1", "操作员");
    QCOMPARE(AuthenticateUser("li", "pw 1"), LoginResult::Ok);
    QCOMPARE(loginContext().CurrentUser, QStringLiteral("LI"));
    const QString stored = f.scalar("select Psd from Users where Username='LI'").toString();
    QVERIFY(isPasswordHash(stored));
    QCOMPARE(AuthenticateUser("LI", "pw 1"), LoginResult::Ok);
    QCOMPARE(AuthenticateUser("LI", "pw1"), LoginResult::WrongPassword);
}

// The ini remembers GONE, which the fixture never adds. Entering gives exactly one message,
// empties zt's text and keeps the dialog open.
void tst_Login::rememberedSetMissing()
{
    Fixture f;
    remember(f, "GONE", "旧账套");
    ScriptedPrompter p;
    TLoginfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.zt->text(), QStringLiteral("GONE/旧账套"));
    dlg.btent->click();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("所选帐套被修改或删除，请重新选择帐套！")});
    QCOMPARE(dlg.zt->text(), QString());
    QVERIFY(dlg.isVisible());
}

void tst_Login::noAccountSet()
{
    Fixture f;
    ScriptedPrompter p;
    QString askedWith;
    // The opener records its preselect argument and returns an empty string, without opening any
    // window.
    setAccountSetManagerOpener([&](const QString &, const QString &preselect, bool) {
        askedWith = preselect;
        return QString();
    });
    TLoginfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.btent->click();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("账套未设置，请到“账套选择”中进行选择！")});
    QCOMPARE(askedWith, QString()); // the manager opened, with nothing to preselect
    // With the default opener back and zt set to X/Y, the set check passes and the empty czy
    // brings the user name message. The set is therefore checked before the user.
    setAccountSetManagerOpener({});
    dlg.czy->clear();
    dlg.zt->setText("X/Y");
    p.clear();
    dlg.btent->click();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("请输入用户名称！")});
}

// 帐套管理 clicked with the mouse and its window closed again: the keys go
// to the password box, where the dialog's show put them, without a click.
void tst_Login::keysComeBackAfterTheManager()
{
    Fixture f;
    ScriptedPrompter p;
    // The stub shows a real dialog and waits until it is active, so the login dialog loses
    // activation as it would under the manager.
    setAccountSetManagerOpener([](const QString &, const QString &, bool) {
        QDialog manager;
        manager.show();
        manager.activateWindow();
        (void)QTest::qWaitForWindowActive(&manager);
        return QStringLiteral("T1/测试账套");
    });
    TLoginfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(dlg.czy->text(), QStringLiteral("Admin"));
    QTest::mouseClick(dlg.btSetup, Qt::LeftButton);
    setAccountSetManagerOpener({});
    QCOMPARE(dlg.zt->text(), QStringLiteral("T1/测试账套"));
    // Activation comes back only after the stub's dialog is gone, so the test polls before
    // checking the focus.
    QTRY_VERIFY(dlg.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), dlg.pass);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QCOMPARE(dlg.pass->text(), QStringLiteral("abc"));
    QVERIFY(p.calls().isEmpty());
}

// Only yyyy-MM-dd with HH:mm:ss passes without a question. Another date order or a one-digit hour
// H is asked about.
void tst_Login::dateFormatQuestion_data()
{
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("asked");
    QTest::newRow("standard") << "yyyy-MM-dd" << "HH:mm:ss" << false;
    QTest::newRow("other date") << "dd/MM/yyyy" << "HH:mm:ss" << true;
    QTest::newRow("one-digit hour") << "yyyy-MM-dd" << "H:mm:ss" << true;
}

void tst_Login::dateFormatQuestion()
{
    QFETCH(QString, shortDate);
    QFETCH(QString, time);
    QFETCH(bool, asked);
    Fixture f;
    setProgramSetting("Locale/sShortDate", shortDate);
    setProgramSetting("Locale/sTimeFormat", time);
    ScriptedPrompter p({1});
    TLoginfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // When asked, two prompts come: the AskUser question with icon 2, then the done notice. Answer
    // 1 leads the dialog to write the standard formats, which read back afterwards.
    QCOMPARE(p.calls().size(), asked ? 2 : 0);
    if (asked) {
        QCOMPARE(p.last().text, QStringLiteral("系统日期格式设置完成！"));
        const auto &question = p.calls().first();
        QCOMPARE(question.function, QStringLiteral("AskUser"));
        QCOMPARE(question.icon, 2);
        QCOMPARE(question.caption, QStringLiteral("日期格式错误"));
        QCOMPARE(question.text, QStringLiteral("您的系统日期格式不是标准系统日期格式：yyyy-MM-dd,操作时会产生错误！\r\r"
                                               "是否将格式设置为标准格式日期？"));
        QCOMPARE(GetLocaleDateFormats().shortDate, QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(GetLocaleDateFormats().time, QStringLiteral("HH:mm:ss"));
    }
}

void tst_Login::secondInstanceRefused()
{
    const QString name = QStringLiteral("ORLQ-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstanceLock first(name);
    QVERIFY(first.tryAcquire());
    SingleInstanceLock second(name);
    QVERIFY(!second.tryAcquire());

    // A lock left by a process that is gone is taken over.
    const QString staleName = name + "-stale";
    SingleInstanceLock probe(staleName);
    QFile stale(probe.lockPath());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // Writes the file in QLockFile's layout of process id, application name and host name, naming
    // process 999999999 on this host. The lock then counts as left by a process that is gone, so
    // third takes it over.
    stale.write("999999999\nolmetqxt\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    SingleInstanceLock third(staleName);
    QVERIFY(third.tryAcquire());
}

namespace {
// Stands in for the manager: chooses set T2 and says so as the manager does.
void chooseSecondSet()
{
    // Sets the context to T2 and raises AccountSetSwitched only in relogin mode when the number
    // really changes, as T1 to T2 does here.
    setAccountSetManagerOpener([](const QString &, const QString &, bool relogin) {
        LoginContext &ctx = loginContext();
        const QString old = ctx.AccountSetNum;
        ctx.AccountSetNum = "T2";
        ctx.AccountSetName = "二号店";
        ctx.AccountSetPath = "data/T2/QXTStandData.qdb";
        if (relogin && old != ctx.AccountSetNum)
            loginDialogState().AccountSetSwitched = true;
        return QStringLiteral("T2/二号店");
    });
}
} // namespace

void tst_Login::reloginSwitchesSet()
{
    Fixture f;
    f.addAccountSet("T2", "二号店");
    QVERIFY(f.open("T1"));
    // Gives T1's SysSetup row a Groupname so the last query can tell the files apart: T2's row has
    // none.
    QVERIFY(f.exec("update SysSetup set Groupname='一号店公司' where Autoid=1"));
    chooseSecondSet();
    ScriptedPrompter p;
    loginDialogState().ReloginMode = true;
    TLoginfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.zt->text(), QStringLiteral("T1/测试账套"));
    dlg.btSetup->click();
    QVERIFY(loginDialogState().AccountSetSwitched);
    QCOMPARE(dlg.zt->text(), QStringLiteral("T2/二号店"));
    dlg.btent->click();
    setAccountSetManagerOpener({});
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
    QVERIFY(dlg.Confirmed);
    QVERIFY(!loginDialogState().AccountSetSwitched);
    // The shared connection now reaches the second set's file.
    QCOMPARE(f.scalar("select Groupname from SysSetup where Autoid=1").toString(), QString());
}

void tst_Login::reloginCancelAfterSwitchEndsProgram()
{
    Fixture f;
    f.addAccountSet("T2", "二号店");
    QVERIFY(f.open("T1"));
    chooseSecondSet();
    ScriptedPrompter p;
    loginDialogState().ReloginMode = true;
    TLoginfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.btSetup->click();
    setAccountSetManagerOpener({});
    struct Exited {};
    int code = -1;
    // Records the code and throws, so the exit unwinds out of click() instead of ending the test
    // process.
    setProgramExitHandler([&](int c) {
        code = c;
        throw Exited{};
    });
    bool exited = false;
    try {
        dlg.btclose->click();
    } catch (const Exited &) {
        exited = true;
    }
    // Reset before the checks, because a failing QVERIFY returns at once and would leave the
    // handler installed.
    setProgramExitHandler({});
    QVERIFY(exited);
    QCOMPARE(code, 0);
    QVERIFY(!connection().isOpen());
    QVERIFY(!connection(ConfigConnectionName).isOpen());
}

QTEST_MAIN(tst_Login)
#include "tst_login.moc"
