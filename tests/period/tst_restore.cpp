/*
 * Tests restoring a backup over the data file of set T1, started from the main menu (mode "m") or
 * from the account-set manager (mode "z"). Each test builds a fixture in which the backup and the
 * live file differ by one log row. It then drives RunRestore or the restore dialogs with a
 * ScriptedPrompter answering the message boxes, and with hooks that pick the backup path or fail a
 * copy step. Checks compare file digests, permissions, the set's Fettle word in Dbset and the
 * temporary files left in the set folder. They cover refused files, failed copies, a file held
 * open by another connection, and a full backup-then-restore round trip through both entry points.
 */
#include "period/backupfiles.h"
#include "period/windows/backupdialogs.h"
#include "platform/fileservices.h"
#include "platform/programexit.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/mainfrm.h"
#include "shell/windows/sysdbselfrm.h"
#include "fileoperations.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// The restore from the main menu ("m") and from the account-set manager ("z").

namespace {

// Writes to a data file through its own QSQLITE connection named "direct", so it never touches the
// program's connections. Statements run in order, and the && stops at the first failure, so the
// result is false if the open or any statement fails. The inner block destroys the query and the
// database handle before removeDatabase, which Qt requires of a connection that is to be removed.
bool runSql(const QString &file, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &s : statements)
            ok = ok && q.exec(s);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return ok;
}

// Window check passed to RunRestore that always answers that the other windows are closed, so the
// restore goes ahead.
const auto noWindowsOpen = [] { return true; };
const QString livePath = QStringLiteral("data/T1/QXTStandData.qdb");

// A set T1 with a row of its own, and a backup of another state of it.
QString prepare(Fixture &f, bool sysover = false, bool sysstat = false)
{
    // The backup is copied from the live file, and then the two are made to differ. The backup
    // gets its own log row and the given Sysover/SysStat flags, while the live file gets a
    // different row. After a restore, the backup's row must be present and the live one gone.
    f.addAccountSet("T1", QStringLiteral("一号店"));
    const QString backup = f.folder() + "Backup/T1.bak";
    QFile::copy(f.folder() + livePath, backup);
    runSql(backup, {QStringLiteral("insert into Syslogs(Username, Modname) values('Admin', '备份中的行')"),
                    QStringLiteral("update SysSetup set Sysover = %1, SysStat = %2 where Autoid = 1")
                        .arg(int(sysover))
                        .arg(int(sysstat))});
    runSql(f.folder() + livePath, {QStringLiteral("insert into Syslogs(Username, Modname) values('Admin', '现在的行')")});
    return backup;
}

// Reads the state word that Dbset keeps for a set code. It first opens the config connection
// through createTfdmlog if that connection is closed, so it works both logged in and at the
// manager.
QString fettle(const QString &code)
{
    if (!connection(ConfigConnectionName).isOpen())
        createTfdmlog();
    SqlQuery q(ConfigConnectionName);
    q.open(QStringLiteral("select Fettle from Dbset where dbnum = ?"), {code});
    return q.text(QStringLiteral("Fettle"));
}

// Hidden and system files are included so that a leftover temporary or journal file beside a
// backup shows up in the comparison.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class tst_Restore : public QObject
{
    Q_OBJECT
private slots:
    void refusedFiles_data();
    void refusedFiles();
    void restores_data();
    void restores();
    void failedCopyKeepsLiveFile();
    void inUseFromMenuReconnects();
    void managerAfterFailedLogin();
    void dialogAsksWarningBeforeRestoring();
    void backupAndRestoreFromMenuAndManager();
};

// Five files the restore must refuse. A valid copy whose SysVersion names another program, a text
// file, an empty file, no file at all, and a valid copy with a journal file next to it.
void tst_Restore::refusedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("another program's tag") << "tag";
    QTest::newRow("a text file") << "text";
    QTest::newRow("an empty file") << "empty";
    QTest::newRow("a missing file") << "missing";
    QTest::newRow("a journal beside it") << "journal";
}

void tst_Restore::refusedFiles()
{
    QFETCH(QString, kind);
    Fixture f;
    f.addAccountSet("T1", QStringLiteral("一号店"));
    QVERIFY(f.open("T1"));
    const QString chosen = f.folder() + "Backup/chosen.bak";
    // Both "tag" and "journal" start from a real copy of the live file. "journal" adds a 512-byte
    // file with the "-journal" suffix beside it.
    if (kind == QLatin1String("tag") || kind == QLatin1String("journal")) {
        QVERIFY(QFile::copy(f.folder() + livePath, chosen));
        if (kind == QLatin1String("tag"))
            QVERIFY(runSql(chosen, {QStringLiteral("update SysVersion set SysName = 'OtherShop' where id = 1")}));
        else {
            QFile j(chosen + "-journal");
            QVERIFY(j.open(QIODevice::WriteOnly));
            j.write(QByteArray(512, 'j'));
        }
    } else if (kind != QLatin1String("missing")) {
        QFile t(chosen);
        QVERIFY(t.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            t.write("账套数据\n这不是数据库\n");
    }
    const QStringList before = folderEntries(f.folder() + "Backup");
    const QByteArray chosenBytes = digest(chosen), live = digest(f.folder() + livePath);

    ScriptedPrompter p;
    // Every kind gets the same single error box with icon 3. The backup folder, the chosen file
    // and the live file must all be left byte for byte as they were.
    QVERIFY(!checkChosenBackup(chosen));
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().icon, 3);
    QCOMPARE(p.last().text, QStringLiteral("该文件不是本软件的账套备份文件！"));
    QCOMPARE(p.last().text2, QStringLiteral("请重新选择备份文件！"));
    QCOMPARE(folderEntries(f.folder() + "Backup"), before);
    QCOMPARE(digest(chosen), chosenBytes);
    QCOMPARE(digest(f.folder() + livePath), live);
    QVERIFY(connection().isOpen()); // the program goes on
}

// The SysSetup flags written into the backup decide the state word after the restore. Both flags
// set gives the carried-over word, only SysStat gives the started word, and neither gives the
// opening word.
void tst_Restore::restores_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("sysover");
    QTest::addColumn<bool>("sysstat");
    QTest::addColumn<QString>("expected");
    for (const char *mode : {"m", "z"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, carried over").arg(mode)))
            << QString::fromLatin1(mode) << true << true << "已结转";
        QTest::newRow(qPrintable(QStringLiteral("%1, started").arg(mode)))
            << QString::fromLatin1(mode) << false << true << "正常-启用";
        QTest::newRow(qPrintable(QStringLiteral("%1, opening").arg(mode)))
            << QString::fromLatin1(mode) << false << false << "正常-期初";
    }
}

void tst_Restore::restores()
{
    QFETCH(QString, mode);
    QFETCH(bool, sysover);
    QFETCH(bool, sysstat);
    QFETCH(QString, expected);
    Fixture f;
    const QString backup = prepare(f, sysover, sysstat);
    const QString live = f.folder() + livePath;
    // The live file is owner-only and the backup is readable by all. After the restore the live
    // file must still have its own permissions, not the backup's.
    QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray backupBytes = digest(backup);
    const QFileDevice::Permissions livePermissions = QFile::permissions(live);
    // A restore from the menu runs while logged in to T1, while one from the manager runs with no
    // set open.
    if (mode == QLatin1String("m"))
        QVERIFY(f.open("T1"));

    ScriptedPrompter p;
    bool ended = false;
    RestoreResult result = RestoreResult::Stopped;
    ended = endsProgram([&] { result = RunRestore(mode, "T1", livePath, backup, noWindowsOpen); });
    // From the menu the restore ends the program. From the manager it returns Done and the program
    // goes on.
    QCOMPARE(ended, mode == QLatin1String("m"));
    if (!ended)
        QCOMPARE(result, RestoreResult::Done);
    QCOMPARE(p.texts(), QStringList({"账套恢复成功,程序将自动关闭！"}));
    QCOMPARE(p.last().text2, QStringLiteral("请重新登陆！"));
    QCOMPARE(digest(live), backupBytes);
    QCOMPARE(digest(backup), backupBytes);
    QCOMPARE(QFile::permissions(live), livePermissions);
    QCOMPARE(fettle("T1"), expected);
    // No "~ACP" temporary may be left in the set folder after the copy.
    QCOMPARE(QDir(f.folder() + "data/T1").entryList({"~ACP*"}, QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(f.open("T1"));
    QCOMPARE(f.scalar("select count(*) from Syslogs where Modname = '备份中的行'").toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from Syslogs where Modname = '现在的行'").toInt(), 0);
}

void tst_Restore::failedCopyKeepsLiveFile()
{
    Fixture f;
    const QString backup = prepare(f);
    const QString live = f.folder() + livePath;
    QVERIFY(f.open("T1"));
    const QString fettleBefore = fettle("T1");
    // The digest is taken with the main connection closed, then the set is reopened for the
    // restore.
    closeConnection(MainConnectionName);
    const QByteArray liveBytes = digest(live);
    QVERIFY(f.open("T1"));
    ScriptedPrompter p;
    // The hook answers false for the "rename" step, so the copy cannot replace the live file. The
    // restore must still end the program, with one ShowInfo box, while the live bytes and the
    // state word stay as they were.
    setDataFileStepHook([](const char *step) { return qstrcmp(step, "rename") != 0; });
    const bool ended = endsProgram([&] { RunRestore("m", "T1", livePath, backup, noWindowsOpen); });
    setDataFileStepHook({});
    QVERIFY(ended);
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QCOMPARE(p.last().text, QStringLiteral("数据恢复失败，请重新选择文件！"));
    QCOMPARE(digest(live), liveBytes);
    QCOMPARE(fettle("T1"), fettleBefore);
    QCOMPARE(QDir(f.folder() + "data/T1").entryList({"~ACP*"}, QDir::Files | QDir::Hidden), QStringList());
}

void tst_Restore::inUseFromMenuReconnects()
{
    Fixture f;
    const QString backup = prepare(f);
    const QString live = f.folder() + livePath;
    QVERIFY(f.open("T1"));
    // A second connection named "other" holds the live file open, so the menu restore must stop
    // with the in-use message. It must leave the main connection open with ADOsys back on its
    // syssetup query and the live row still present.
    QVERIFY(openDataFile(QStringLiteral("other"), live));
    ScriptedPrompter p;
    QCOMPARE(RunRestore("m", "T1", livePath, backup, noWindowsOpen), RestoreResult::Stopped);
    closeConnection(QStringLiteral("other"));
    QCOMPARE(p.last().text, QStringLiteral("账套仍被其它外部程序使用，无法恢复！"));
    QCOMPARE(p.last().text2, QStringLiteral("请关闭其它软件后再试！"));
    QVERIFY(connection().isOpen());
    QCOMPARE(fdm()->ADOsys.sql(), QStringLiteral("select * from syssetup"));
    QCOMPARE(f.scalar("select count(*) from Syslogs where Modname = '现在的行'").toInt(), 1);
}

void tst_Restore::managerAfterFailedLogin()
{
    // A login that failed on T1 left the shared connection on its file; the
    // manager's restore of T1 must not find its own program in the way.
    Fixture f;
    const QString backup = prepare(f);
    QVERIFY(f.open("T1"));
    // Opening T1 and then resetting the login context leaves the shared connection on T1's file,
    // as a failed login does. The manager's restore must still succeed and keep the config
    // connection open.
    loginContext() = LoginContext();
    ScriptedPrompter p;
    QCOMPARE(RunRestore("z", "T1", livePath, backup, noWindowsOpen), RestoreResult::Done);
    QCOMPARE(p.texts(), QStringList({"账套恢复成功,程序将自动关闭！"}));
    QCOMPARE(digest(f.folder() + livePath), digest(backup));
    QVERIFY(connection(ConfigConnectionName).isOpen());
}

void tst_Restore::dialogAsksWarningBeforeRestoring()
{
    Fixture f;
    const QString backup = prepare(f);
    QVERIFY(f.open("T1"));
    const QByteArray live = digest(f.folder() + livePath);
    TSysDbRestorefrm dlg("m", "T1", QStringLiteral("一号店"), livePath);
    QCOMPARE(dlg.Label2->text(), QStringLiteral("当前账套：T1/一号店"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    // Confirming with no file chosen shows only the request to choose a backup file.
    ScriptedPrompter p({0});
    dlg.BtentClick();
    QCOMPARE(p.texts(), QStringList({"必须选择一个备份文件！"}));

    QString start;
    // The asker records the dialog kind and start folder it is called with. The test expects an
    // "open" dialog starting in the Backup folder.
    setBackupPathAsker([&](const QString &kind, const QString &from) {
        start = kind + ':' + from;
        return backup;
    });
    dlg.selbackdbClick();
    setBackupPathAsker({});
    QCOMPARE(start, QStringLiteral("open:") + f.folder() + "Backup");
    QCOMPARE(dlg.backlj->text(), backup);
    p.clear();
    // This second click is answered "no" to the warning box. The dialog stays open with its button
    // enabled, and the live file and the connection are untouched.
    dlg.BtentClick(); // 否
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().icon, AskWarningYesNo);
    QCOMPARE(p.last().caption, QStringLiteral("警告"));
    QCOMPARE(p.last().text, QStringLiteral("账套即将恢复，请确认已关闭所有其他窗体，恢复数据时不能任何业务操作！！！\r\r"
                                           "否则有可能出现不可预料的错误！"));
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.Btent->isEnabled());
    QCOMPARE(digest(f.folder() + livePath), live);
    QVERIFY(connection().isOpen());

    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        dlg.grab().save(shots + "/period_restore.png");

    p.answer(1);
    // While the copy runs the dialog keeps its buttons disabled and stays open.
    bool buttonsDisabled = false, closed = true;
    // Inside the "copy" step the hook checks that all three buttons are disabled. It then tries
    // both reject and close. The dialog must still be open when the copy is under way, whichever
    // way the close was refused.
    setDataFileStepHook([&](const char *step) {
        if (qstrcmp(step, "copy") == 0) {
            buttonsDisabled = !dlg.Btent->isEnabled() && !dlg.Btclose->isEnabled() && !dlg.selbackdb->isEnabled();
            dlg.reject();
            const bool refused = !dlg.close();
            closed = !refused || !dlg.isVisible();
        }
        return true;
    });
    QVERIFY(endsProgram([&] { dlg.BtentClick(); }));
    setDataFileStepHook({});
    QVERIFY(buttonsDisabled);
    QVERIFY(!closed);
    QCOMPARE(p.last().text, QStringLiteral("账套恢复成功,程序将自动关闭！"));
    QCOMPARE(digest(f.folder() + livePath), digest(backup));
    // Once the restore has ended the program, the buttons are enabled again.
    QVERIFY(dlg.Btent->isEnabled()); // the buttons come back after the operation
}

void tst_Restore::backupAndRestoreFromMenuAndManager()
{
    // Opening data of a new set, backed up from the menu's dialog; later
    // mistakes are undone by a restore from the menu and, once more, from the
    // account-set manager.
    Fixture f;
    f.addAccountSet("T1", QStringLiteral("新店"));
    QVERIFY(f.open("T1"));
    QVERIFY(f.exec("insert into FirstStockpile(Goodsnum, cknum, FirQuantity, FirPrice, FirSum) "
                   "values('GS0001', 'CK01', 10, 2.5, 25), ('GS0001', 'CK02', 4, 2.5, 10)"));
    QVERIFY(f.exec("insert into T_kh(khnum, khname, Qcys) values('KH001', '老客户', 500)"));
    const auto opening = [&f] {
        return f.scalar("select count(*) from FirstStockpile").toString() + '/'
               + f.scalar("select coalesce(sum(Qcys), 0) from T_kh").toString();
    };
    QCOMPARE(opening(), QStringLiteral("2/500"));

    ScriptedPrompter p({1});
    QString backup;
    {
        // The backup path is built from the dialog's folder and name fields before the click, so
        // it names the file the backup writes.
        TSysBackupfrm dlg(QStringLiteral("TamselDorvik标准版"));
        backup = dlg.backlj->text() + '/' + dlg.backname->text() + ".bak";
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.BtentClick();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    QCOMPARE(p.last().text, QStringLiteral("账套备份成功！"));
    QVERIFY(isDataFileOfThisProgram(backup));

    QVERIFY(f.exec("delete from FirstStockpile"));
    QVERIFY(f.exec("update T_kh set Qcys = 0"));
    // A file that is not a data file of this program, offered first. The menu restore must refuse
    // it and leave the erased opening data ("0/0") as it is.
    const QString foreign = f.folder() + "Backup/其他软件.bak";
    {
        QFile other(foreign);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("another program's file");
    }
    QString chosen = foreign;
    setBackupPathAsker([&chosen](const QString &, const QString &) { return chosen; });
    {
        TSysDbRestorefrm dlg("m", "T1", QStringLiteral("新店"), livePath);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.selbackdbClick();
        p.clear();
        dlg.BtentClick();
        QCOMPARE(p.texts(), QStringList({"该文件不是本软件的账套备份文件！"}));
        QCOMPARE(opening(), QStringLiteral("0/0"));
        chosen = backup;
        dlg.selbackdbClick();
        if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
            dlg.grab().save(shots + "/period_restore_chosen.png");
        p.answer(1);
        QVERIFY(endsProgram([&] { dlg.BtentClick(); }));
    }
    QCOMPARE(p.last().text, QStringLiteral("账套恢复成功,程序将自动关闭！"));
    QVERIFY(f.open("T1")); // logged in again
    QCOMPARE(opening(), QStringLiteral("2/500"));

    QVERIFY(f.exec("delete from FirstStockpile"));
    // With every connection closed, recreating the config connection and registering the backup
    // commands puts the program back in the state of the login screen's manager.
    closeAllConnections(); // back at the login, in the manager
    createTfdmlog();
    registerBackupCommands();
    {
        TSysDbselfrm manager;
        manager.PreselectCode = "T1";
        manager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&manager));
        QVERIFY(manager.btRestore->isEnabled());
        p.clear();
        p.answer(1);
        bool shown = false;
        // The restore dialog is opened from inside the manager's button click. Because shown must
        // already be true when the click returns, this queued call runs while that dialog is up.
        // It finds the dialog among the top-level widgets, checks its label, picks the backup and
        // confirms.
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *dlg = qobject_cast<TSysDbRestorefrm *>(top)) {
                    shown = dlg->Label2->text() == QStringLiteral("当前账套：T1/新店");
                    dlg->selbackdbClick();
                    dlg->BtentClick();
                }
        });
        manager.btRestore->click();
        QVERIFY(shown);
    }
    // The hooks are reset here so the next test starts without them.
    setBackupPathAsker({});
    setExitBackupPrompt({});
    setAccountSetRestoreHook({});
    // The first box is whatever the manager asks before restoring. The only other one must be the
    // success message.
    QCOMPARE(p.texts(), QStringList({p.calls().first().text, "账套恢复成功,程序将自动关闭！"}));
    QCOMPARE(digest(f.folder() + livePath), digest(backup));
    QVERIFY(f.open("T1"));
    QCOMPARE(opening(), QStringLiteral("2/500"));
}

QTEST_MAIN(tst_Restore)
#include "tst_restore.moc"
