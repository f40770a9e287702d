#include "period/backupfiles.h"
#include "platform/fileservices.h"
#include "platform/inifile.h"
#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "fileoperations.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// What the file operations leave beside the books: a backup or restore killed
// at any step leaves no copy and no lock once the set is opened again, in the
// set's folder or in the backup folder the settings remember; and a "-wal"
// beside the live file (which any connection would replay into the books)
// stops every operation before its first statement.

namespace {

const QString livePath = QStringLiteral("data/T1/QXTStandData.qdb");
// The folder the last backup went to, as LogStp.ini remembers it: not the
// program's own Backup folder, so that only the remembered path finds it.
const QString archive = QStringLiteral("Archive");

void rememberBackupFolder(const QString &folder)
{
    IniFile ini(resolveProgramPath(QStringLiteral("LogStp.ini")));
    ini.load();
    ini.setValue(QStringLiteral("Backuppath"), QStringLiteral("Path"), folder);
    QVERIFY(ini.save());
}

void enterSet()
{
    LoginContext &ctx = loginContext();
    ctx.AccountSetNum = QStringLiteral("T1");
    ctx.AccountSetName = QStringLiteral("一号店");
    ctx.AccountSetPath = livePath;
    ctx.CurrentUser = QStringLiteral("Admin");
    ctx.CurrentUserGroup = QStringLiteral("管理员");
}

// Temporary copies, and lock files that no live process holds (a lock of
// this process is the open set's own).
QStringList leftovers(const QString &folder)
{
    QStringList found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(QStringLiteral("~ACP"))) {
            found << name;
        } else if (name.endsWith(QStringLiteral(".lock"))) {
            QFile lock(dir.filePath(name));
            const qint64 pid = lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
            if (pid != QCoreApplication::applicationPid())
                found << name;
        }
    }
    return found;
}

// ---------------------------------------------------------------- child

// Runs the backup or the restore of the menu, answering 确定 to every
// question, and dies at the step killAt of the file layer (counted from 1);
// killAt 0 prints the number of steps of a whole run.
int runOperation(const QString &folder, const QString &operation, int killAt)
{
    setProgramFolder(folder);
    createTfdmlog();
    enterSet();
    ScriptedPrompter prompter(QList<int>(10, 1));
    int steps = 0;
    setDataFileStepHook([&steps, killAt](const char *) {
        if (++steps == killAt)
            ::kill(::getpid(), SIGKILL);
        return true;
    });
    setProgramExitHandler([&steps](int) {
        std::printf("steps=%d\n", steps);
        std::fflush(stdout);
        std::_Exit(0);
    });
    createTfdm();
    const auto allClosed = [] { return true; };
    if (operation == QLatin1String("backup"))
        RunBackup(folder + archive, QStringLiteral("T1"), allClosed);
    else
        RunRestore(QStringLiteral("m"), QStringLiteral("T1"), livePath, folder + archive + "/chosen.bak", allClosed);
    std::printf("steps=%d\n", steps);
    std::fflush(stdout);
    return 0;
}

struct Outcome
{
    bool killed = false;
    int steps = 0;
};

Outcome runChild(const QString &folder, const QString &operation, int killAt)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--operation"), folder, operation, QString::number(killAt)});
    Outcome out;
    if (!child.waitForStarted() || !child.waitForFinished(120000))
        return out;
    out.killed = child.exitStatus() == QProcess::CrashExit;
    const QByteArray text = child.readAllStandardOutput();
    const int at = text.indexOf("steps=");
    if (at >= 0)
        out.steps = text.mid(at + 6).trimmed().toInt();
    return out;
}

// A "-wal" that holds a real change of the file: a copy of the file taken
// into WAL mode, changed, and its log copied out before it is checkpointed.
QByteArray walOf(const QString &file, const QString &scratchFolder)
{
    const QString scratch = scratchFolder + QStringLiteral("/walsource.qdb");
    QFile::remove(scratch);
    if (!QFile::copy(file, scratch))
        return {};
    QByteArray wal;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("walsource"));
        db.setDatabaseName(scratch);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"))
                && q.exec(QStringLiteral("update Users set Psd = 'replayed' where Username = 'Admin'"))) {
                QFile log(scratch + QStringLiteral("-wal"));
                if (log.open(QIODevice::ReadOnly))
                    wal = log.readAll();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("walsource"));
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(scratch + QLatin1String(suffix));
    return wal;
}

} // namespace

class tst_FileLeftovers : public QObject
{
    Q_OBJECT
private slots:
    void killedOperationLeavesNothingAfterOpen_data();
    void killedOperationLeavesNothingAfterOpen();
    void operationClearsDeadLeftoversFirst_data();
    void operationClearsDeadLeftoversFirst();
    void walBesideLiveFileStopsEverything_data();
    void walBesideLiveFileStopsEverything();
};

void tst_FileLeftovers::killedOperationLeavesNothingAfterOpen_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("backup over an older backup") << "backup";
    QTest::newRow("restore") << "restore";
}

// Killed at each step of the file layer; the next open of the set clears both
// folders. A small set keeps the run short: the steps, not the size, matter.
void tst_FileLeftovers::killedOperationLeavesNothingAfterOpen()
{
    QFETCH(QString, operation);
    Fixture f;
    const QString live = f.folder() + f.addAccountSet("T1", QStringLiteral("一号店"));
    const QString dataFolder = QFileInfo(live).absolutePath();
    const QString backupFolder = f.folder() + archive;
    QVERIFY(QDir().mkpath(backupFolder));
    rememberBackupFolder(backupFolder);
    QVERIFY(QFile::copy(live, backupFolder + "/chosen.bak"));
    const QString pristine = f.folder() + "pristine.qdb";
    QVERIFY(QFile::copy(live, pristine));
    const auto reset = [&] {
        closeAllConnections();
        for (const char *suffix : {"", "-journal"})
            QFile::remove(live + QLatin1String(suffix));
        QFile::copy(pristine, live);
        // The backup replaces an older one, so that its lock is taken too.
        QFile::remove(backupFolder + "/T1.bak");
        QFile::copy(pristine, backupFolder + "/T1.bak");
    };

    reset();
    const Outcome whole = runChild(f.folder(), operation, 0);
    QVERIFY(!whole.killed);
    QVERIFY2(whole.steps >= 5, qPrintable(QString::number(whole.steps)));

    int leftBehind = 0;
    for (int step = 1; step <= whole.steps; ++step) {
        reset();
        const Outcome o = runChild(f.folder(), operation, step);
        QVERIFY2(o.killed, qPrintable(QStringLiteral("step %1").arg(step)));
        if (!leftovers(backupFolder).isEmpty() || !leftovers(dataFolder).isEmpty())
            ++leftBehind;
        QVERIFY2(f.open("T1"), qPrintable(QStringLiteral("step %1").arg(step)));
        const QStringList left = leftovers(backupFolder) + leftovers(dataFolder);
        QVERIFY2(left.isEmpty(),
                 qPrintable(QStringLiteral("killed at step %1, after opening: %2").arg(step).arg(left.join(' '))));
    }
    // The kills did leave copies and locks behind for the open to find.
    QVERIFY(leftBehind > 0);
}

void tst_FileLeftovers::operationClearsDeadLeftoversFirst_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("backup") << "backup";
    QTest::newRow("restore") << "restore";
    QTest::newRow("backup on exit") << "exit";
}

// A copy and a lock of a process that is gone, in a folder only this
// operation names (the backup's target folder, the chosen file's folder):
// gone as the operation starts, even when it is then refused.
void tst_FileLeftovers::operationClearsDeadLeftoversFirst()
{
    QFETCH(QString, operation);
    Fixture f;
    f.addAccountSet("T1", QStringLiteral("一号店"));
    QVERIFY(f.open("T1"));
    const QString folder = f.folder() + "Elsewhere";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", folder + "/T1.bak"));

    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    const QString copy = folder + QStringLiteral("/~ACP%1-Ab12Cd.tmp").arg(deadPid);
    const QString lock = folder + "/T1.bak.lock";
    for (const QString &file : {copy, lock}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file == lock ? QStringLiteral("%1\n%2\n%3\n")
                                     .arg(deadPid)
                                     .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                          QSysInfo::machineHostName())
                                     .toUtf8()
                               : QByteArray(4096, 'c'));
    }
    // Keeps the backup from its copy: the file is in use elsewhere.
    QVERIFY(openDataFile(QStringLiteral("other"), f.folder() + livePath));
    ScriptedPrompter p(QList<int>(5, 1));
    if (operation == QLatin1String("backup"))
        QCOMPARE(RunBackup(folder, QStringLiteral("T1"), [] { return true; }), BackupResult::Stopped);
    else if (operation == QLatin1String("restore"))
        QCOMPARE(RunRestore(QStringLiteral("m"), QStringLiteral("T1"), livePath, folder + "/T1.bak", [] { return true; }),
                 RestoreResult::Stopped);
    else
        QCOMPARE(RunExitBackup(folder + "/T1.bak"), ExitBackupResult::Closed);
    closeConnection(QStringLiteral("other"));
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(lock));
    QVERIFY(QFileInfo::exists(folder + "/T1.bak"));
}

void tst_FileLeftovers::walBesideLiveFileStopsEverything_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("backup") << "backup" << "数据库备份失败！";
    QTest::newRow("restore") << "restore" << "数据恢复失败，请重新选择文件！";
    QTest::newRow("compaction") << "compact" << "数据库压缩与修复失败！";
    QTest::newRow("opening the set") << "open" << "无法打开数据库,请检查程序安装目录中";
}

void tst_FileLeftovers::walBesideLiveFileStopsEverything()
{
    QFETCH(QString, operation);
    QFETCH(QString, message);
    Fixture f;
    const QString live = f.folder() + f.addAccountSet("T1", QStringLiteral("一号店"));
    const QString chosen = f.folder() + "Backup/chosen.bak";
    QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", chosen));
    if (operation == QLatin1String("open"))
        enterSet();
    else
        QVERIFY(f.open("T1")); // the operations start from the open set
    const QByteArray wal = walOf(live, f.folder());
    QVERIFY(!wal.isEmpty());
    {
        QFile out(live + QStringLiteral("-wal"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(wal), qint64(wal.size()));
    }
    const QByteArray before = digest(live);

    ScriptedPrompter p(QList<int>(5, 1));
    const auto allClosed = [] { return true; };
    bool ended = false;
    if (operation == QLatin1String("backup"))
        ended = endsProgram([&] { RunBackup(f.folder() + "Backup", QStringLiteral("T1"), allClosed); });
    else if (operation == QLatin1String("restore"))
        ended = endsProgram([&] { RunRestore(QStringLiteral("m"), QStringLiteral("T1"), livePath, chosen, allClosed); });
    else if (operation == QLatin1String("compact"))
        ended = endsProgram([&] { RunCompactRepair(allClosed); });
    else
        QVERIFY(!ConnectAccountSet());
    QCOMPARE(ended, operation != QLatin1String("open"));
    QCOMPARE(p.last().text, message);
    QVERIFY(!p.texts().contains(QStringLiteral("数据库压缩与修复完成！")));
    closeAllConnections();
    QCOMPARE(digest(live), before);
    QCOMPARE(digest(live + QStringLiteral("-wal")), QCryptographicHash::hash(wal, QCryptographicHash::Sha256).toHex());
    QVERIFY(!QFileInfo::exists(f.folder() + "Backup/T1.bak"));

    // Once the log is moved away, the set opens with its own rows.
    QVERIFY(QFile::rename(live + QStringLiteral("-wal"), f.folder() + "moved-wal"));
    QFile::remove(live + QStringLiteral("-shm"));
    QVERIFY(f.open("T1"));
    QVERIFY(f.scalar("select Psd from Users where Username = 'Admin'").toString() != QStringLiteral("replayed"));
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--operation") == 0) {
        QCoreApplication app(argc, argv);
        return runOperation(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    QApplication app(argc, argv);
    tst_FileLeftovers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fileleftovers.moc"
