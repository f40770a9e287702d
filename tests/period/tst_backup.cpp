/*
 * Tests the backup from the menu and at the start of use, the compaction and repair, and the
 * backup offered when the program exits. Each test makes its own Fixture, and openSet creates and
 * opens account set T1 with one old log row and the clock on 2026-12-13, so every proposed name
 * ends in that date. ScriptedPrompter supplies prompt answers in order. endsProgram catches the
 * program exit that compaction and a failed backup call for, and digest shows that a file was left
 * unchanged. The step hook and setFailAtStatement make chosen file steps or statements fail, so
 * the failure paths can be checked.
 */
#include "period/backupfiles.h"
#include "period/windows/backupdialogs.h"
#include "platform/clock.h"
#include "platform/fileservices.h"
#include "platform/inifile.h"
#include "platform/programexit.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "shell/commands.h"
#include "shell/windows/mainfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "fileoperations.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The backup of the menu and of the start of use, the compaction and repair,
// and the backup offered on exit.

namespace {

// Opens the file on a separate connection named "copy", dumps it in the same format as the live
// set and closes that connection again, so a backup can be compared row for row.
QString dumpOf(Fixture &f, const QString &file)
{
    if (!openDataFile(QStringLiteral("copy"), file, true))
        return QStringLiteral("cannot open");
    const QString rows = f.dump(QStringLiteral("copy"));
    closeConnection(QStringLiteral("copy"));
    return rows;
}

// Reads the backup folder saved in LogStp.ini, the value a successful backup writes.
QString iniPath(const Fixture &f)
{
    IniFile ini(f.folder() + "LogStp.ini");
    ini.load();
    return ini.value(QStringLiteral("Backuppath"), QStringLiteral("Path"));
}

// Passed to RunBackup as the check that all other windows are closed. This one always says they
// are.
const auto noWindowsOpen = [] { return true; };

// A dump without the rows of the operation log.
QString withoutLog(const QString &dump)
{
    // The dump is read as sections, each starting with a "## " header line. Lines after "##
    // Syslogs" are dropped until the next header, while the header itself is kept. For example "##
    // A, r1, ## Syslogs, l1, ## B" keeps everything but l1.
    QStringList kept;
    bool inLog = false;
    for (const QString &line : dump.split('\n')) {
        if (line.startsWith(QStringLiteral("## ")))
            inLog = line == QStringLiteral("## Syslogs");
        else if (inLog)
            continue;
        kept << line;
    }
    return kept.join('\n');
}

// A set with a few rows of its own and the clock on a fixed day.
void openSet(Fixture &f, const QString &name = QStringLiteral("一号店"))
{
    f.addAccountSet("T1", name);
    QVERIFY(f.open("T1"));
    // An existing log row, so tests can tell whether the log was emptied or kept.
    QVERIFY(f.exec("insert into Syslogs(Username, Modname, cztype) values('Admin', '旧日志', '')"));
    // The fixed date gives 20261213 in every proposed file name.
    setClockOverride([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
}

int logRows(Fixture &f, const QString &module)
{
    return f.scalar("select count(*) from Syslogs where Modname = ?", {module}).toInt();
}

} // namespace

class tst_Backup : public QObject
{
    Q_OBJECT
private slots:
    void proposedName_data();
    void proposedName();
    void startFolder();
    void backupIsTheLiveFile();
    void existingBackup_data();
    void existingBackup();
    void refusals_data();
    void refusals();
    void inUseReconnects();
    void failedCopyEndsAndKeepsOldBackup();
    void dialogShowsProposal();

    void compactionKeepsRowsEmptiesLog();
    void compactionRefusesDamagedFile();
    void compactionInUseStillEnds();
    void compactionFailedStatementEndsUnchanged();

    void exitPromptAsksOnlyOurQuestion();
    void exitPromptFailedCopyGoesOn();
    void exitBackupThroughMainWindowLogsExit();
    void backupGoesOnOnceUnsavedBillCloses_data();
    void backupGoesOnOnceUnsavedBillCloses();
};

void tst_Backup::proposedName_data()
{
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("expected");
    // From the main menu the name is set name, a dash and the date.
    QTest::newRow("main menu") << "一号店" << "TamselDorvik标准版" << "一号店-20261213";
    // At the start of use the name has no dash and a fixed infix before the date.
    QTest::newRow("start of use") << "一号店" << "启用账套" << "一号店启用前20261213";
    // A slash cannot appear in a file name, so it becomes an underscore.
    QTest::newRow("slash in the name") << "A/B店" << "TamselDorvik标准版" << "A_B店-20261213";
}

void tst_Backup::proposedName()
{
    QFETCH(QString, setName);
    QFETCH(QString, caller);
    QFETCH(QString, expected);
    QCOMPARE(proposedBackupName(setName, caller, QDate(2026, 12, 13)), expected);
}

void tst_Backup::startFolder()
{
    Fixture f;
    // The login's first ini names the program's Backup folder.
    IniFile ini(f.folder() + "LogStp.ini");
    ini.setValue(QStringLiteral("Backuppath"), QStringLiteral("Path"), f.folder() + "elsewhere");
    ini.save();
    QCOMPARE(initialBackupFolder(), f.folder() + "Backup");
    QDir().mkpath(f.folder() + "elsewhere");
    QCOMPARE(initialBackupFolder(), f.folder() + "elsewhere");
    // The exit backup file always lies in the Backup folder, and its name has no dash between the
    // set name and the date.
    QCOMPARE(proposedExitBackupFile(QStringLiteral("一号店"), QDate(2026, 12, 13)),
             f.folder() + "Backup/一号店20261213.bak");
}

void tst_Backup::backupIsTheLiveFile()
{
    Fixture f;
    openSet(f);
    const QString live = f.folder() + "data/T1/QXTStandData.qdb";
    const QString rows = f.dump();
    ScriptedPrompter p({1});
    // Answer 1 confirms the warning about other windows, which is the only prompt that takes an
    // answer.
    QCOMPARE(RunBackup(f.folder() + "Backup", QStringLiteral("一号店-20261213"), noWindowsOpen), BackupResult::Done);

    const QString target = f.folder() + "Backup/一号店-20261213.bak";
    // The prompts come in order: the warning, the progress note and the success message.
    QCOMPARE(p.texts(), QStringList({"请确认已关闭所有其他窗体，\r\r否则有可能出现不可预料的错误！", "备份中，请稍后...",
                                     "账套备份成功！"}));
    QCOMPARE(p.calls().first().caption, QStringLiteral("警告"));
    // The backup holds exactly the rows the live set had before.
    QCOMPARE(dumpOf(f, target), rows);
    // A successful backup stores its folder in the ini for next time.
    QCOMPARE(iniPath(f), f.folder() + "Backup");
    // Reconnected, settings reread, the log row written after the copy.
    QVERIFY(connection().isOpen());
    QVERIFY(fdm()->ADOsys.isActive());
    QCOMPARE(fdm()->ADOsys.sql(), QStringLiteral("select * from syssetup"));
    // The log row is written after the copy, so the backup itself does not contain it.
    QCOMPARE(logRows(f, "数据备份"), 1);
    QCOMPARE(f.scalar("select Somelist from Syslogs where Modname = '数据备份'").toString(),
             QStringLiteral("备份数据库"));
    // The backup is a data file of this program, usable on its own.
    QVERIFY(isDataFileOfThisProgram(target));
    // Only the backup file is left in the folder.
    QCOMPARE(QDir(f.folder() + "Backup").entryList(QDir::Files), QStringList({"一号店-20261213.bak"}));
    Q_UNUSED(live);
}

void tst_Backup::existingBackup_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("取消 keeps the old backup") << 0;
    QTest::newRow("确定 replaces it") << 1;
}

void tst_Backup::existingBackup()
{
    QFETCH(int, answer);
    Fixture f;
    openSet(f);
    const QString target = f.folder() + "Backup/old.bak";
    // The blank template data file stands as an old backup, so its digest can show whether it was
    // replaced.
    QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", target));
    const QByteArray old = digest(target);
    const QString rows = f.dump();
    // 1 confirms the warning, and the second answer decides the replace question.
    ScriptedPrompter p({1, answer});
    // The name is trimmed, so " old " aims at old.bak.
    const BackupResult result = RunBackup(f.folder() + "Backup", QStringLiteral(" old "), noWindowsOpen);
    QCOMPARE(p.calls().at(1).text, QStringLiteral("备份的数据库文件已存在，是否替换？"));
    // The replace question offers two buttons.
    QCOMPARE(p.calls().at(1).buttons, 2);
    QVERIFY(connection().isOpen());
    if (answer == 0) {
        // Declining stops the backup with no further prompt, the old file unchanged and no log
        // row.
        QCOMPARE(result, BackupResult::Stopped);
        QCOMPARE(p.calls().size(), 2);
        QCOMPARE(digest(target), old);
        QCOMPARE(logRows(f, "数据备份"), 0);
    } else {
        QCOMPARE(result, BackupResult::Done);
        QCOMPARE(dumpOf(f, target), rows);
        QCOMPARE(logRows(f, "数据备份"), 1);
    }
}

void tst_Backup::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("windowsClose");
    QTest::addColumn<QStringList>("texts");
    const QString warning = QStringLiteral("请确认已关闭所有其他窗体，\r\r否则有可能出现不可预料的错误！");
    // A blank name is refused before the warning is even shown.
    QTest::newRow("empty name") << "  " << QList<int>{1} << true << QStringList{"备份名称不能为空！"};
    QTest::newRow("warning cancelled") << "x" << QList<int>{0} << true << QStringList{warning};
    // The warning is confirmed, but the window check fails, so the backup stops after the warning.
    QTest::newRow("a window stays open") << "x" << QList<int>{1} << false << QStringList{warning};
}

void tst_Backup::refusals()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, answers);
    QFETCH(bool, windowsClose);
    QFETCH(QStringList, texts);
    Fixture f;
    openSet(f);
    const QString iniBefore = iniPath(f);
    ScriptedPrompter p(answers);
    QCOMPARE(RunBackup(f.folder() + "Backup", name, [&] { return windowsClose; }), BackupResult::Stopped);
    QCOMPARE(p.texts(), texts);
    // After any refusal there is no file, the ini is unchanged and the connection is still open.
    QCOMPARE(QDir(f.folder() + "Backup").entryList(QDir::Files), QStringList());
    QCOMPARE(iniPath(f), iniBefore);
    QVERIFY(connection().isOpen());
}

void tst_Backup::inUseReconnects()
{
    Fixture f;
    openSet(f);
    // A second connection on the live file makes the set count as in use.
    QVERIFY(openDataFile(QStringLiteral("other"), f.folder() + "data/T1/QXTStandData.qdb"));
    ScriptedPrompter p({1});
    QCOMPARE(RunBackup(f.folder() + "Backup", QStringLiteral("x"), noWindowsOpen), BackupResult::Stopped);
    closeConnection(QStringLiteral("other"));
    QCOMPARE(p.last().text, QStringLiteral("无法备份！账套仍被其它外部程序使用！"));
    QCOMPARE(p.last().text2, QStringLiteral("请关闭其它软件后再试！"));
    QVERIFY(connection().isOpen());
    // Even on refusal the main connection and the settings query are restored.
    QCOMPARE(fdm()->ADOsys.sql(), QStringLiteral("select * from syssetup"));
    QCOMPARE(QDir(f.folder() + "Backup").entryList(QDir::Files), QStringList());
    QCOMPARE(logRows(f, "数据备份"), 0);
}

void tst_Backup::failedCopyEndsAndKeepsOldBackup()
{
    Fixture f;
    openSet(f);
    const QString live = f.folder() + "data/T1/QXTStandData.qdb";
    const QString target = f.folder() + "Backup/x.bak";
    QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", target));
    const QByteArray old = digest(target);
    const QString iniBefore = iniPath(f);
    const QString rows = f.dump();
    ScriptedPrompter p({1, 1});
    // The hook returns false only at the step named "accept", making the copy's final check fail.
    // Every other step goes on.
    setDataFileStepHook([](const char *step) { return qstrcmp(step, "accept") != 0; }); // the copy's check fails
    // The failure ends the program with code 0, which endsProgram turns into true.
    const bool ended = endsProgram([&] { RunBackup(f.folder() + "Backup", QStringLiteral("x"), noWindowsOpen); });
    setDataFileStepHook({});
    QVERIFY(ended);
    QCOMPARE(p.last().text, QStringLiteral("数据库备份失败！"));
    QCOMPARE(p.last().text2, QStringLiteral("系统自动关闭请重新登陆！"));
    QCOMPARE(digest(target), old);
    QCOMPARE(iniPath(f), iniBefore);
    // Hidden files are listed too: x.bak is the only file left, so no partial copy remains.
    QCOMPARE(QDir(f.folder() + "Backup").entryList(QDir::Files | QDir::Hidden), QStringList({"x.bak"}));
    // The set is reopened to check that no log row was written.
    QVERIFY(f.open("T1"));
    QCOMPARE(f.dump(), rows); // no log row either
}

void tst_Backup::dialogShowsProposal()
{
    Fixture f;
    // The set name contains a slash, which the proposal has to replace.
    openSet(f, QStringLiteral("二号/店"));
    TSysBackupfrm dlg(QStringLiteral("启用账套"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("数据备份"));
    // The proposed name reflects the start-of-use caller and the replaced slash.
    QCOMPARE(dlg.backname->text(), QStringLiteral("二号_店启用前20261213"));
    QCOMPARE(dlg.backlj->text(), f.folder() + "Backup");
    QVERIFY(dlg.backlj->isReadOnly());
    QCOMPARE(dlg.Label2->text(), QStringLiteral("当前账套：T1/二号/店"));
    // The asker stands in for the folder dialog: it returns the data folder when asked for a
    // folder, and an empty string otherwise.
    setBackupPathAsker([&](const QString &kind, const QString &) {
        return kind == QStringLiteral("folder") ? f.folder() + "data" : QString();
    });
    dlg.selpathClick();
    setBackupPathAsker({});
    QCOMPARE(dlg.backlj->text(), f.folder() + "data");
    // The screenshots are only taken when the environment variable names a folder to save them in.
    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty()) {
        TSysBackupfrm shown(QStringLiteral("TamselDorvik标准版"));
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        shown.grab().save(shots + "/period_backup.png");
        TSysDBRepairfrm repair;
        repair.show();
        QVERIFY(QTest::qWaitForWindowExposed(&repair));
        repair.grab().save(shots + "/period_compactrepair.png");
        TOth_dbbackFrm prompt;
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        prompt.grab().save(shots + "/period_exitbackup.png");
    }
}

// ---------------------------------------------------------------- compaction

void tst_Backup::compactionKeepsRowsEmptiesLog()
{
    Fixture f;
    openSet(f);
    // 3000 rows of 200 hex characters with every second row deleted leave free pages, so
    // compaction has something to reclaim.
    QVERIFY(f.exec("create table Filler(x text)"));
    QVERIFY(f.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                   "insert into Filler select hex(randomblob(100)) from n"));
    QVERIFY(f.exec("delete from Filler where rowid % 2 = 0"));
    // A second log row, so the emptying of the log is seen for more than one row.
    QVERIFY(f.exec("insert into Syslogs(Username, Modname) values('Admin', '再一行')"));
    const QString rows = f.dump();
    const qint64 before = QFileInfo(f.folder() + "data/T1/QXTStandData.qdb").size();
    ScriptedPrompter p({1});
    // Compaction always ends the program, after the warning, the progress note and the final
    // message.
    QVERIFY(endsProgram([] { RunCompactRepair(noWindowsOpen); }));
    QCOMPARE(p.texts(), QStringList({"数据压缩修复前请确认已关闭其他窗体，\r\r否则有可能出现不可预料的错误！",
                                     "压缩修复中，请稍后...", "数据库压缩与修复完成！"}));
    QCOMPARE(p.last().text2, QStringLiteral("系统自动关闭请重新登陆！"));
    // Both the set's connection and the config connection are closed at the end.
    QVERIFY(!connection().isOpen());
    QVERIFY(!connection(ConfigConnectionName).isOpen());
    QVERIFY(QFileInfo(f.folder() + "data/T1/QXTStandData.qdb").size() < before);
    QVERIFY(f.open("T1"));
    // Apart from the log, every row survives compaction, and the log itself is emptied.
    QCOMPARE(withoutLog(f.dump()), withoutLog(rows));
    QCOMPARE(f.scalar("select count(*) from Syslogs").toInt(), 0);
}

void tst_Backup::compactionRefusesDamagedFile()
{
    Fixture f;
    openSet(f);
    QVERIFY(f.exec("create table Filler(x text)"));
    QVERIFY(f.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                   "insert into Filler select hex(randomblob(100)) from n"));
    const QString file = f.folder() + "data/T1/QXTStandData.qdb";
    // All connections are closed so the raw write reaches the file with no database holding it.
    closeAllConnections();
    {
        QFile data(file);
        QVERIFY(data.open(QIODevice::ReadWrite));
        // The offset is the start of the third page from the end, counted in whole 4096-byte
        // pages: 300 pages give 297*4096.
        data.seek((data.size() / 4096 - 3) * 4096); // a page of Filler near the end
        data.write(QByteArray(4096, '\x5a'));
    }
    // The digest is taken after the damage, so the later comparison shows that compaction left the
    // damaged file as it was.
    const QByteArray before = digest(file);
    QVERIFY(f.open("T1"));
    ScriptedPrompter p({1});
    QVERIFY(endsProgram([] { RunCompactRepair(noWindowsOpen); }));
    QCOMPARE(p.last().text, QStringLiteral("数据库压缩与修复失败！"));
    QCOMPARE(p.last().text2, QStringLiteral("系统自动关闭请重新登陆！"));
    // The damage is found before the progress note, so nothing is compacted.
    QVERIFY(!p.texts().contains(QStringLiteral("压缩修复中，请稍后...")));
    closeAllConnections();
    QCOMPARE(digest(file), before);
}

void tst_Backup::compactionInUseStillEnds()
{
    Fixture f;
    openSet(f);
    QVERIFY(openDataFile(QStringLiteral("other"), f.folder() + "data/T1/QXTStandData.qdb"));
    ScriptedPrompter p({1});
    QVERIFY(endsProgram([] { RunCompactRepair(noWindowsOpen); }));
    // The second prompt reports that the set is in use. The run still ends with the failure
    // message.
    QCOMPARE(p.calls().at(1).text, QStringLiteral("账套仍被其它外部程序打开使用！"));
    QCOMPARE(p.calls().at(1).text2, QStringLiteral("请关闭后再试！"));
    QCOMPARE(p.last().text, QStringLiteral("数据库压缩与修复失败！"));
    SqlQuery q(QStringLiteral("other"));
    QVERIFY(q.open(QStringLiteral("select count(*) from Syslogs")));
    QCOMPARE(q.valueAt(0, 0).toInt(), 0); // the log went all the same
    closeConnection(QStringLiteral("other"));
}

// Each statement of the compaction on the shared connection fails in turn:
// the failure ends it with the file as it was, never with the success text.
void tst_Backup::compactionFailedStatementEndsUnchanged()
{
    // The loop makes statement n fail for n = 1, 2 and so on, and stops at the first run that
    // passes the last statement.
    for (int n = 1;; ++n) {
        QVERIFY2(n < 20, "the compaction never got through");
        Fixture f;
        openSet(f);
        const QString file = f.folder() + "data/T1/QXTStandData.qdb";
        const QString rows = f.dump();
        ScriptedPrompter p({1});
        // The statement counter restarts with each set-up. A count that reaches n means the
        // injected failure happened.
        setFailAtStatement(n);
        QVERIFY(endsProgram([] { RunCompactRepair(noWindowsOpen); }));
        const bool failed = statementCount() >= n;
        // The failure is switched off before closing, so the cleanup statements run normally.
        setFailAtStatement(0);
        closeAllConnections();
        if (!failed) {
            // Past the last statement: the compaction went through.
            QCOMPARE(p.last().text, QStringLiteral("数据库压缩与修复完成！"));
            QVERIFY(n > 2); // the check and the emptying of the log were swept
            break;
        }
        QCOMPARE(p.last().text, QStringLiteral("数据库压缩与修复失败！"));
        QVERIFY(!p.texts().contains(QStringLiteral("数据库压缩与修复完成！")));
        QVERIFY(f.open("T1"));
        // Each failure leaves every row as it was, including the old log row.
        QCOMPARE(f.dump(), rows);
        QCOMPARE(logRows(f, QStringLiteral("旧日志")), 1);
    }
}

// ---------------------------------------------------------------- exit prompt

void tst_Backup::exitPromptAsksOnlyOurQuestion()
{
    Fixture f;
    openSet(f);
    // The path matches the name proposed for the exit backup, so the first press runs into an
    // existing file.
    const QString target = f.folder() + "Backup/一号店20261213.bak";
    QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", target));
    const QByteArray old = digest(target);
    QString proposed;
    // The asker records what it was asked for and accepts the proposed path unchanged.
    setBackupPathAsker([&](const QString &kind, const QString &start) {
        proposed = kind + ':' + start;
        return start;
    });
    // 0 declines the first overwrite question and 1 accepts the second.
    ScriptedPrompter p({0, 1});
    TOth_dbbackFrm prompt;
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    prompt.Btent->click();
    // The asker is called in save mode with the full proposed path.
    QCOMPARE(proposed, QStringLiteral("save:") + target);
    QCOMPARE(p.texts(), QStringList({"备份文件已存在，是否覆盖！"}));
    QCOMPARE(p.last().buttons, 2);
    QVERIFY(prompt.isVisible()); // declined: the prompt stays
    QCOMPARE(digest(target), old);

    // The rows are taken after the declined attempt, which changed nothing.
    const QString rows = f.dump();
    prompt.Btent->click();
    setBackupPathAsker({});
    // The second press asks again, then shows the progress note and closes the prompt as accepted.
    QCOMPARE(p.texts(), QStringList({"备份文件已存在，是否覆盖！", "备份文件已存在，是否覆盖！", "正在备份数据..."}));
    QVERIFY(!prompt.isVisible());
    QCOMPARE(prompt.result(), int(QDialog::Accepted));
    QCOMPARE(dumpOf(f, target), rows);
    // No log row, ini untouched; the connection is back for the exit's own log row.
    QCOMPARE(logRows(f, "数据备份"), 0);
    QVERIFY(connection().isOpen());
    // The OutBackts setting still reads as set after the exit backup.
    QVERIFY(SettingFlag(QStringLiteral("OutBackts")));
}

void tst_Backup::exitPromptFailedCopyGoesOn()
{
    Fixture f;
    openSet(f);
    ScriptedPrompter p;
    // The hook fails only the step named "rename".
    setDataFileStepHook([](const char *step) { return qstrcmp(step, "rename") != 0; });
    // A failed exit backup still closes the prompt as Closed, so the exit goes on. The error is
    // shown with icon 1.
    QCOMPARE(RunExitBackup(f.folder() + "Backup/exit.bak"), ExitBackupResult::Closed);
    setDataFileStepHook({});
    QCOMPARE(p.last().text, QStringLiteral("数据库备份失败！"));
    QCOMPARE(p.last().icon, 1);
    // No partial file is left under the target name.
    QVERIFY(!QFileInfo::exists(f.folder() + "Backup/exit.bak"));
    QVERIFY(connection().isOpen());
}

void tst_Backup::exitBackupThroughMainWindowLogsExit()
{
    Fixture f;
    openSet(f);
    // With these SysSetup values, closing the main window shows the exit backup prompt, as the
    // checks below expect.
    QVERIFY(f.exec("update SysSetup set Outsysts = 0, OutBackts = 1 where Autoid = 1"));
    // Installs the real prompt as the one used on exit, and 1054 removes it again.
    setExitBackupPrompt(ShowExitBackupPrompt);
    setBackupPathAsker([](const QString &, const QString &start) { return start; });
    ScriptedPrompter p;
    {
        Tmainfrm w;
        QVERIFY(w.FormShow());
        w.show();
        // The prompt is modal: press its backup button once it shows.
        QTimer::singleShot(0, [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *prompt = qobject_cast<TOth_dbbackFrm *>(top))
                    prompt->Btent->click();
        });
        // The single-shot timer fires inside the prompt's modal loop, presses its backup button
        // and lets the close go through.
        QVERIFY(w.close());
    }
    setBackupPathAsker({});
    setExitBackupPrompt({});
    // The file does not exist yet, so there is no overwrite question: only the progress note
    // shows.
    QCOMPARE(p.texts(), QStringList({"正在备份数据..."}));
    const QString target = f.folder() + "Backup/一号店20261213.bak";
    QVERIFY(isDataFileOfThisProgram(target));
    QVERIFY(f.open("T1"));
    // The exit is logged in the set after the backup.
    QCOMPARE(logRows(f, "退出系统"), 1);
}

void tst_Backup::backupGoesOnOnceUnsavedBillCloses_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("确定: the bill closes, the backup follows") << 1;
    QTest::newRow("取消: the bill stays, nothing is backed up") << 0;
}

void tst_Backup::backupGoesOnOnceUnsavedBillCloses()
{
    QFETCH(int, answer);
    Fixture f;
    openSet(f);
    // The set is marked as started, and the settings are reloaded so the main window and the bill
    // see the new values.
    QVERIFY(f.exec("update SysSetup set SysStat = 1, NowDate = '2026-12-01', StartDate = '2026-12-01' "
                   "where Autoid = 1"));
    QVERIFY(OpenSettingsRow());
    // Registers the backup commands, among them N8, which opens the backup dialog.
    registerBackupCommands();
    // 确定 to the warning, then the answer to the bill's question.
    ScriptedPrompter p({1, answer});
    {
        Tmainfrm w;
        QVERIFY(w.FormShow());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TBill_goodsoutfrm *bill = ShowSalesOutBill(QStringLiteral("mainfrm"), QString(), OpenNew);
        QVERIFY(bill);
        QTest::keyClicks(bill->zy, QStringLiteral("abc"));
        // The bill is marked modified, so closing it asks whether to leave unsaved.
        bill->Modified = true;
        // The dialog is modal: press its backup button once it shows, and
        // close it should the backup stop.
        QTimer::singleShot(0, [] {
            TSysBackupfrm *dlg = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<TSysBackupfrm *>(top))
                    dlg = b;
            QVERIFY(dlg);
            // Pressing backup triggers the warning and then the bill's question. If the bill stays
            // open the backup stops and the dialog is still showing.
            dlg->Btent->click();
            // Rejecting the still-open dialog ends its modal loop, so RunCommand can return.
            if (dlg->isVisible())
                dlg->reject();
        });
        QVERIFY(RunCommand(QStringLiteral("N8")));
        // The bill's guarded pointer is null only when the answer closed it.
        QCOMPARE(Bill_goodsoutfrm.isNull(), answer == 1);
    }
    const QStringList asked{QStringLiteral("请确认已关闭所有其他窗体，\r\r否则有可能出现不可预料的错误！"),
                            QStringLiteral("     单据未保存，是否退出?")};
    const QString target = f.folder() + "Backup/一号店-20261213.bak";
    if (answer == 1) {
        QCOMPARE(p.texts(), asked + QStringList({"备份中，请稍后...", "账套备份成功！"}));
        QVERIFY(isDataFileOfThisProgram(target));
    } else {
        // Only the first two prompts are compared when the bill stays open. No backup file may
        // exist.
        QCOMPARE(p.texts().mid(0, 2), asked);
        QVERIFY(!QFileInfo::exists(target));
    }
}

// Creates the application the window tests need and runs the slots in declaration order.
QTEST_MAIN(tst_Backup)
#include "tst_backup.moc"
