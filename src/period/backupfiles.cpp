/*
 * Backs up, restores, compacts and repairs the current account set's data file, and makes the
 * backup offered on exit. Each flow releases the shared connection before it touches the live
 * file, refuses when another program still holds the file, and reconnects on the paths that go on.
 * Failures after the file work begins end the program through failBackup, failCompaction or
 * ExitProgram. A copy counts only when isDataFileOfThisProgram reads the format tag through a
 * throwaway read-only connection. The last backup folder is kept in LogStp.ini under [Backuppath]
 * Path, which RunBackup writes and the start folders read.
 */
#include "period/backupfiles.h"

#include "period/sharedconnection.h"

#include "platform/fileservices.h"
#include "platform/inifile.h"
#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "shell/accountsets.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/systemservices.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Two carriage returns that split a warning text into two parts.
const QString CR2 = QStringLiteral("\r\r");

QString loginIni() { return resolveProgramPath(QStringLiteral("LogStp.ini")); }

QString iniBackupPath()
{
    IniFile ini(loginIni());
    ini.load();
    // An empty result means no folder was remembered, and callers fall back to the program's
    // Backup folder.
    return ini.value(QStringLiteral("Backuppath"), QStringLiteral("Path")).trimmed();
}

// Copies and locks that killed operations left in the folders a backup or
// restore writes or reads: the given one, the last backup folder and the
// program's own Backup folder.
void removeBackupLeftovers(const QString &folder)
{
    // A blank folder is skipped; the remembered folder and the Backup folder are cleared anyway.
    if (!folder.trimmed().isEmpty())
        RemoveLeftoverTempFiles(normalizeStoredPath(folder.trimmed()));
    const QString last = iniBackupPath();
    if (!last.isEmpty())
        RemoveLeftoverTempFiles(resolveProgramPath(last));
    RemoveLeftoverTempFiles(resolveProgramPath(QStringLiteral("Backup")));
}

// A plain read-only connection: no lock file or journal is ever written
// beside the file it reads.
class ReadOnlyFile
{
public:
    // The UUID makes each instance's connection name unique, since Qt registers connections by
    // name for the whole program.
    explicit ReadOnlyFile(const QString &file)
        : m_name(QStringLiteral("backupcheck-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
    }
    // The inner scope drops the local handle before removeDatabase, which Qt expects; queries on
    // the connection must already be gone, which readTag gets by declaring them after the object.
    ~ReadOnlyFile()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would remove the same named connection a second time.
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

// True when the tag matches; with info, the SysSetup row with Autoid 1 must also exist, and any
// nonzero Sysover or SysStat reads as true.
bool readTag(const QString &file, BackupFileInfo *info)
{
    ReadOnlyFile f(file);
    if (!f.isOpen())
        return false;
    QSqlQuery q(f.db());
    if (!q.exec(QStringLiteral("select * from SysVersion where id = 1")) || !q.next()
        || q.value(QStringLiteral("SysName")).toString().trimmed() != DataFormatTag)
        return false;
    // Without info the tag alone decides, and a file lacking SysSetup still passes.
    if (!info)
        return true;
    QSqlQuery s(f.db());
    if (!s.exec(QStringLiteral("select * from SysSetup where Autoid = 1")) || !s.next())
        return false;
    info->sysover = s.value(QStringLiteral("Sysover")).toInt() != 0;
    info->sysstat = s.value(QStringLiteral("SysStat")).toInt() != 0;
    return true;
}

// Never returns, so each caller's failure branch ends here.
[[noreturn]] void failBackup()
{
    ShowMsg(1, 1, QStringLiteral("数据库备份失败！"), QStringLiteral("系统自动关闭请重新登陆！"));
    ExitProgram(0);
}

[[noreturn]] void failCompaction()
{
    ShowMsg(1, 1, QStringLiteral("数据库压缩与修复失败！"), QStringLiteral("系统自动关闭请重新登陆！"));
    ExitProgram(0);
}

} // namespace

QString currentDataFile() { return resolveProgramPath(loginContext().AccountSetPath); }

bool isDataFileOfThisProgram(const QString &file, BackupFileInfo *info)
{
    const QString path = normalizeStoredPath(file);
    // SQLite would read a missing or empty file as an empty database.
    const QFileInfo fi(path);
    // Checked in this order: empty path, not a regular file, zero bytes, then a journal beside it.
    if (path.isEmpty() || !fi.isFile() || fi.size() == 0 || hasJournalBeside(path))
        return false;
    return readTag(path, info);
}

// ---------------------------------------------------------------- backup

QString initialBackupFolder()
{
    const QString path = iniBackupPath();
    // The remembered folder is used only while it still exists as a folder.
    if (!path.isEmpty() && QFileInfo(normalizeStoredPath(path)).isDir())
        return normalizeStoredPath(path);
    return resolveProgramPath(QStringLiteral("Backup"));
}

QString proposedBackupName(const QString &setName, const QString &callerCaption, const QDate &today)
{
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    // For example, set name "S1/2" with any caller but 启用账套 gives "S1_2-" followed by the eight
    // digits of the day.
    QString name = callerCaption == QStringLiteral("启用账套") ? setName + QStringLiteral("启用前") + day
                                                               : setName + '-' + day;
    return name.replace('/', '_');
}

QString backupTarget(const QString &folder, const QString &name)
{
    QString dir = normalizeStoredPath(folder.trimmed());
    // Trailing slashes go, but a one-character path such as "/" stays; folder "D:/b/" and name "
    // x/y " give "D:/b/x_y.bak".
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    return dir + '/' + QString(name.trimmed()).replace('/', '_') + QStringLiteral(".bak");
}

BackupResult RunBackup(const QString &folder, const QString &name, const CloseChildWindows &closeWindows)
{
    if (name.trimmed().isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("备份名称不能为空！"));
        return BackupResult::Stopped;
    }
    if (!AskOkCancel(QStringLiteral("警告"),
                     QStringLiteral("请确认已关闭所有其他窗体，") + CR2 + QStringLiteral("否则有可能出现不可预料的错误！")))
        return BackupResult::Stopped;
    // An empty closeWindows skips this step.
    if (closeWindows && !closeWindows())
        return BackupResult::Stopped;
    const QString target = backupTarget(folder, name);
    // Any answer but 1 keeps the old backup.
    if (QFileInfo::exists(target)
        && ShowMsg(1, 2, QStringLiteral("备份的数据库文件已存在，是否替换？")) != 1)
        return BackupResult::Stopped;

    // Temp files in the target folder are cleared before anything is written there.
    removeBackupLeftovers(QFileInfo(target).absolutePath());
    const QString data = currentDataFile();
    // Released so that IsFileInUse sees only other programs and the copy has the file to itself.
    releaseSharedConnection();
    if (IsFileInUse(data)) {
        ShowMsg(3, 1, QStringLiteral("无法备份！账套仍被其它外部程序使用！"), QStringLiteral("请关闭其它软件后再试！"));
        // The program keeps running, so the shared connection comes back before returning.
        reconnectShared();
        return BackupResult::Stopped;
    }
    ShowWait(QStringLiteral("备份中，请稍后..."), 1);
    // The result is not checked; a folder that cannot be made fails the copy instead.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The copy goes over the old backup only by its rename, once it proved good.
    // One check proves both: the compacted file passes quick_check before it
    // replaces the books, and the backup must read back the same bytes.
    if (!CompactDataFile(data, CompactCheck::Quick)
        || !CopyDataFileVerified(
            data, target, [](const QString &copy) { return isDataFileOfThisProgram(copy); },
            CopyCheck::SameBytes))
        failBackup();

    IniFile ini(loginIni());
    ini.load();
    // The folder is remembered as typed, trimmed, and only after a good copy.
    ini.setValue(QStringLiteral("Backuppath"), QStringLiteral("Path"), folder.trimmed());
    ini.save();
    ShowMsg(2, 1, QStringLiteral("账套备份成功！"));
    reconnectShared();
    WriteLog(QStringLiteral("数据备份"), QString(), QStringLiteral("备份数据库"));
    return BackupResult::Done;
}

// ---------------------------------------------------------------- restore

QString initialRestoreFolder()
{
    const QString path = iniBackupPath();
    return path.isEmpty() ? resolveProgramPath(QStringLiteral("backup")) : normalizeStoredPath(path);
}

bool checkChosenBackup(const QString &file)
{
    // Only the tag is checked here; the settings row is not read.
    if (isDataFileOfThisProgram(file))
        return true;
    ShowMsg(3, 1, QStringLiteral("该文件不是本软件的账套备份文件！"), QStringLiteral("请重新选择备份文件！"));
    return false;
}

RestoreResult RunRestore(const QString &mode, const QString &code, const QString &relativePath,
                         const QString &chosenFile, const CloseChildWindows &closeWindows)
{
    // Any mode other than "m" takes the account-set manager path.
    const bool fromMenu = mode == QStringLiteral("m");
    if (fromMenu && closeWindows && !closeWindows())
        return RestoreResult::Stopped;
    const QString live = resolveProgramPath(relativePath);
    removeBackupLeftovers(QFileInfo(normalizeStoredPath(chosenFile)).absolutePath());
    if (fromMenu) {
        releaseSharedConnection();
    } else {
        // A failed login attempt may have left the shared connection on this file.
        const QString shared = connection(MainConnectionName).databaseName();
        if (!shared.isEmpty() && samePath(shared, live))
            releaseSharedConnection();
    }
    // Only the menu mode had the shared connection on this file before, so only it reconnects.
    if (IsFileInUse(live)) {
        ShowMsg(3, 1, QStringLiteral("账套仍被其它外部程序使用，无法恢复！"), QStringLiteral("请关闭其它软件后再试！"));
        if (fromMenu)
            reconnectShared();
        return RestoreResult::Stopped;
    }

    BackupFileInfo restored;
    // The settings row is read from the verified copy before it replaces the live file.
    if (!CopyDataFileVerified(chosenFile, live, [&restored](const QString &copy) {
            return isDataFileOfThisProgram(copy, &restored);
        })) {
        ShowInfo(QStringLiteral("数据恢复失败，请重新选择文件！"));
        ExitProgram(0);
    }

    // The restored set's Dbset row gets the state fettleOf derives from the two flags.
    SqlStatement st(QStringLiteral("update Dbset set Fettle = ? where Dbnum = ?"), ConfigConnectionName);
    if (!st.exec({fettleOf(restored.sysover, restored.sysstat), code})) {
        ShowMsg(3, 1, QStringLiteral("账套恢复失败，请关闭程序后再试！"));
        ExitProgram(0);
    }
    ShowMsg(2, 1, QStringLiteral("账套恢复成功,程序将自动关闭！"), QStringLiteral("请重新登陆！"));
    // Mode "m" ends here; the manager gets Done and carries on.
    if (fromMenu)
        ExitProgram(0);
    return RestoreResult::Done;
}

// ---------------------------------------------------------------- compaction

bool RunCompactRepair(const CloseChildWindows &closeWindows)
{
    if (!AskOkCancel(QStringLiteral("警告"), QStringLiteral("数据压缩修复前请确认已关闭其他窗体，") + CR2
                                                 + QStringLiteral("否则有可能出现不可预料的错误！")))
        return false;
    if (closeWindows && !closeWindows())
        return false;
    // The first statement on the shared connection would replay a "-wal"
    // beside the file into the books; the compaction only refuses it later.
    const QString data = currentDataFile();
    if (hasWalBeside(data))
        failCompaction();
    // SQLite cannot repair a damaged file; emptying its log first would only
    // write into it. A backup is the repair.
    SqlQuery check;
    // integrity_check returns the single row "ok" only for a sound file; any other count or text
    // takes the failure path.
    if (!check.open(QStringLiteral("PRAGMA integrity_check")) || check.recordCount() != 1
        || check.valueAt(0, 0).toString() != QStringLiteral("ok"))
        failCompaction();
    // When fdm() gives an object, its ADOsys is closed before the log table is emptied.
    if (Tfdm *dm = fdm())
        dm->ADOsys.close();
    if (!ExecuteSQL(QStringLiteral("delete from Syslogs")))
        failCompaction();
    // With every connection closed, IsFileInUse then reports only outside programs.
    closeAllConnections();
    if (IsFileInUse(data)) {
        ShowMsg(3, 1, QStringLiteral("账套仍被其它外部程序打开使用！"), QStringLiteral("请关闭后再试！"));
        failCompaction();
    }
    ShowWait(QStringLiteral("压缩修复中，请稍后..."), 1);
    if (!CompactDataFile(data))
        failCompaction();
    ShowMsg(2, 1, QStringLiteral("数据库压缩与修复完成！"), QStringLiteral("系统自动关闭请重新登陆！"));
    // Success also ends the program, so the function never returns true.
    ExitProgram(0);
}

// ---------------------------------------------------------------- exit backup

QString proposedExitBackupFile(const QString &setName, const QDate &today)
{
    // Unlike proposedBackupName there is no "-" between name and day: set "A/B" gives Backup/A_B
    // followed by the day's digits and ".bak".
    return resolveProgramPath(QStringLiteral("Backup")) + '/'
           + QString(setName).replace('/', '_') + today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".bak");
}

ExitBackupResult RunExitBackup(const QString &target)
{
    const QString file = normalizeStoredPath(target);
    // KeepPromptOpen leaves the exit prompt up for another file.
    if (QFileInfo::exists(file) && ShowMsg(1, 2, QStringLiteral("备份文件已存在，是否覆盖！")) != 1)
        return ExitBackupResult::KeepPromptOpen;
    removeBackupLeftovers(QFileInfo(file).absolutePath());
    const QString data = currentDataFile();
    releaseSharedConnection();
    ShowWait(QStringLiteral("正在备份数据..."), 1);
    // The copy runs only after SettleLiveDataFile succeeds.
    const bool ok = SettleLiveDataFile(data) && CopyDataFileVerified(data, file, [](const QString &copy) {
                        return isDataFileOfThisProgram(copy);
                    });
    // A failure is only shown; the result is still Closed.
    if (!ok)
        ShowMsg(1, 1, QStringLiteral("数据库备份失败！"));
    // The exit still writes its log row through the shared connection.
    if (ConnectAccountSet())
        OpenSettingsRow();
    return ExitBackupResult::Closed;
}
