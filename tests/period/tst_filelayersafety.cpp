#include "period/backupfiles.h"
#include "platform/fileservices.h"
#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

// Backup, restore and compaction killed for real: a child process runs the
// operation on a set of a few MB and dies at each step of the file layer,
// then at seeded random moments. Whatever the moment, the live file opens
// whole with its rows from before or the finished result, the backup target
// is the old or the complete new file, and nothing but temporary copies
// and stale lock files stays behind, until the next open removes them.

namespace {

const QString livePath = QStringLiteral("data/T1/QXTStandData.qdb");

// ---------------------------------------------------------------- child

// Runs one operation as the program would, answering 确定 to every question.
// killAt > 0: dies at that step of the file layer (counted from 1);
// killAt < 0: prints how many steps there were.
int runOperation(const QString &folder, const QString &operation, int killAt)
{
    setProgramFolder(folder);
    createTfdmlog();
    LoginContext &ctx = loginContext();
    ctx.AccountSetNum = QStringLiteral("T1");
    ctx.AccountSetName = QStringLiteral("一号店");
    ctx.AccountSetPath = livePath;
    ctx.CurrentUser = QStringLiteral("Admin");
    ctx.CurrentUserGroup = QStringLiteral("管理员");
    ScriptedPrompter prompter(QList<int>(10, 1));
    int steps = 0;
    setDataFileStepHook([&steps, killAt](const char *) {
        if (++steps == killAt)
            ::kill(::getpid(), SIGKILL);
        return true;
    });
    if (killAt < 0)
        setProgramExitHandler([&steps](int) {
            std::printf("steps=%d\n", steps);
            std::fflush(stdout);
            std::_Exit(0);
        });
    const auto allClosed = [] { return true; };
    if (operation == QLatin1String("backup")) {
        createTfdm();
        RunBackup(folder + "Backup", QStringLiteral("T1"), allClosed);
    } else if (operation == QLatin1String("restore")) {
        createTfdm();
        RunRestore(QStringLiteral("m"), QStringLiteral("T1"), livePath, folder + "Backup/restore.bak", allClosed);
    } else {
        createTfdm();
        RunCompactRepair(allClosed);
    }
    std::printf("steps=%d\n", steps);
    std::fflush(stdout);
    closeAllConnections();
    return 0;
}

// ---------------------------------------------------------------- parent

QByteArray digest(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                       : QByteArray("missing");
}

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

// The dump without the operation log, and the log's row count.
struct Rows
{
    QString data;
    int logRows = -1;
    bool operator==(const Rows &o) const { return data == o.data && logRows == o.logRows; }
};

Rows rowsOf(Fixture &f, const QString &connectionName = QString())
{
    Rows r;
    const QStringList sections = f.dump(connectionName).split(QStringLiteral("## "));
    for (const QString &s : sections) {
        if (s.startsWith(QStringLiteral("Syslogs\n")))
            r.logRows = int(s.count('\n')) - 1;
        else if (!s.startsWith(QStringLiteral("sqlite_sequence\n"))) // a log row moves the log's counter
            r.data += s;
    }
    return r;
}

Rows rowsOfFile(Fixture &f, const QString &file)
{
    if (!isDataFileOfThisProgram(file) || !openDataFile(QStringLiteral("copy"), file, true))
        return {};
    const Rows r = rowsOf(f, QStringLiteral("copy"));
    closeConnection(QStringLiteral("copy"));
    return r;
}

struct Outcome
{
    bool killed = false;
    int steps = 0;
    qint64 ms = 0;
};

// killAt as in runOperation; killAfterMs >= 0: SIGKILL from outside after that long.
Outcome runChild(const QString &folder, const QString &operation, int killAt, int killAfterMs = -1)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--operation"), folder, operation, QString::number(killAt)});
    Outcome out;
    if (!child.waitForStarted())
        return out;
    if (killAfterMs >= 0) {
        QTest::qSleep(killAfterMs);
        if (child.state() == QProcess::Running)
            ::kill(pid_t(child.processId()), SIGKILL);
    }
    child.waitForFinished(120000);
    out.ms = timer.elapsed();
    out.killed = child.exitStatus() == QProcess::CrashExit;
    const QByteArray text = child.readAllStandardOutput();
    const int at = text.indexOf("steps=");
    if (at >= 0)
        out.steps = text.mid(at + 6).trimmed().toInt();
    return out;
}

// Files other than the expected ones must be temporary copies or lock files.
QStringList strayFiles(const QString &folder, const QStringList &expected)
{
    QStringList stray;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!expected.contains(name) && !name.startsWith(QStringLiteral("~ACP"))
            && !name.contains(".lock") // the platform lock and Qt's helper files, taken over when stale
            && !(name.endsWith("-journal") && QFileInfo(QDir(folder).filePath(name)).size() == 0))
            stray << name; // an empty journal (killed as it was made) is not hot: SQLite ignores it
    return stray;
}

// Temporary copies and lock files that no live process holds (a lock of
// this process is the open set's own).
QStringList deadLeftovers(const QString &folder)
{
    QStringList found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(QStringLiteral("~ACP"))) {
            found << name;
        } else if (name.endsWith(QStringLiteral(".lock"))) {
            QFile lock(dir.filePath(name));
            if (!lock.open(QIODevice::ReadOnly) || lock.readLine().trimmed().toLongLong() != QCoreApplication::applicationPid())
                found << name;
        }
    }
    return found;
}

class Scene
{
public:
    explicit Scene(Fixture &f) : m_f(f)
    {
        m_f.addAccountSet("T1", QStringLiteral("一号店"));
        live = m_f.folder() + livePath;
        // A few MB with free pages for the compaction to remove.
        runSql(live, {QStringLiteral("create table Filler(x text)"),
                      QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 24000) "
                                     "insert into Filler select hex(randomblob(150)) from n"),
                      QStringLiteral("delete from Filler where rowid % 3 = 0"),
                      QStringLiteral("insert into Syslogs(Username, Modname) values('Admin', '一'), ('Admin', '二')")});
        oldBackup = m_f.folder() + "Backup/T1.bak";
        QFile::copy(m_f.folder() + "data/QXTStandData.qdb", oldBackup);
        QFile::copy(oldBackup, m_f.folder() + "pristine-old.bak");
        restoreSource = m_f.folder() + "Backup/restore.bak";
        QFile::copy(live, restoreSource);
        runSql(restoreSource, {QStringLiteral("delete from Filler where rowid % 5 = 0"),
                               QStringLiteral("insert into Syslogs(Username, Modname) values('Admin', '备份里')")});
        QVERIFY(m_f.open("T1"));
        before = rowsOf(m_f);
        closeAllConnections();
        // Taken after the first open, which adds the list indexes once.
        QFile::copy(live, m_f.folder() + "pristine-live.qdb");
        liveBytes = digest(live);
        oldBytes = digest(oldBackup);
        restoreBytes = digest(restoreSource);
        afterRestore = rowsOfFile(m_f, restoreSource);
    }

    void reset()
    {
        closeAllConnections();
        for (const QString &file : {live, oldBackup}) {
            for (const char *suffix : {"", "-journal", "-wal", "-shm"})
                QFile::remove(file + suffix);
        }
        QFile::copy(m_f.folder() + "pristine-live.qdb", live);
        QFile::copy(m_f.folder() + "pristine-old.bak", oldBackup);
    }

    // The checks after one run; empty when all is well.
    QString check(const QString &operation)
    {
        if (operation == QLatin1String("restore")) {
            const QByteArray now = digest(live);
            if (now != liveBytes && now != restoreBytes)
                return QStringLiteral("the live file is neither the old nor the backup");
        }
        const QStringList strayBackup = strayFiles(m_f.folder() + "Backup", {"T1.bak", "restore.bak"});
        if (!strayBackup.isEmpty())
            return QStringLiteral("left behind: ") + strayBackup.join(' ');
        if (digest(oldBackup) != oldBytes && !(rowsOfFile(m_f, oldBackup) == before))
            return QStringLiteral("the backup target is neither old nor complete");
        if (digest(restoreSource) != restoreBytes)
            return QStringLiteral("the chosen backup changed");
        if (!m_f.open("T1"))
            return QStringLiteral("the live file does not open");
        if (m_f.scalar("PRAGMA integrity_check").toString() != QStringLiteral("ok"))
            return QStringLiteral("the live file is damaged");
        // Opening the set cleared what the dead process left in both folders.
        for (const char *sub : {"Backup", "data/T1"}) {
            const QStringList left = deadLeftovers(m_f.folder() + QLatin1String(sub));
            if (!left.isEmpty())
                return QStringLiteral("left behind after opening: ") + left.join(' ');
        }
        const Rows now = rowsOf(m_f);
        closeAllConnections();
        // The next operation starts by settling the file.
        if (!SettleLiveDataFile(live))
            return QStringLiteral("the live file cannot be settled for the next operation");
        // Opening rolled back a journal of an interrupted write and removed
        // the copies of operations that died.
        const QStringList strayData = strayFiles(m_f.folder() + "data/T1", {"QXTStandData.qdb"});
        if (!strayData.isEmpty())
            return QStringLiteral("left behind after opening: ") + strayData.join(' ');
        if (!QDir(m_f.folder() + "data/T1").entryList({QStringLiteral("~ACP*")}, QDir::Files | QDir::Hidden).isEmpty())
            return QStringLiteral("opening the set left a temporary file");
        if (now == before)
            return {};
        if (operation == QLatin1String("backup") && now.data == before.data && now.logRows == before.logRows + 1)
            return {};
        if (operation == QLatin1String("restore") && now == afterRestore)
            return {};
        if (operation == QLatin1String("compact") && now.data == before.data && now.logRows == 0)
            return {};
        return QStringLiteral("the live file holds neither the old rows nor the result");
    }

    QString live, oldBackup, restoreSource;
    QByteArray liveBytes, oldBytes, restoreBytes;
    Rows before, afterRestore;

private:
    Fixture &m_f;
};

} // namespace

class tst_FileLayerSafety : public QObject
{
    Q_OBJECT
private slots:
    void killed_data();
    void killed();
};

void tst_FileLayerSafety::killed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("backup") << "backup";
    QTest::newRow("restore") << "restore";
    QTest::newRow("compaction") << "compact";
}

void tst_FileLayerSafety::killed()
{
    QFETCH(QString, operation);
    Fixture f;
    Scene scene(f);
    const QString folder = f.folder();

    // A whole run: its steps and its time.
    scene.reset();
    const Outcome whole = runChild(folder, operation, -1);
    QVERIFY(!whole.killed);
    QVERIFY2(whole.steps >= 5, qPrintable(QString::number(whole.steps)));
    QCOMPARE(scene.check(operation), QString());

    int runs = 0;
    for (int step = 1; step <= whole.steps; ++step) {
        scene.reset();
        const Outcome o = runChild(folder, operation, step);
        QVERIFY2(o.killed, qPrintable(QStringLiteral("step %1").arg(step)));
        const QString problem = scene.check(operation);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("killed at step %1: %2").arg(step).arg(problem)));
        ++runs;
    }

    QRandomGenerator random(20261213u + quint32(operation.size()));
    const int kills = 30;
    int landedInside = 0;
    for (int i = 0; i < kills; ++i) {
        scene.reset();
        const int after = int(random.bounded(qMax<qint64>(whole.ms, 20)));
        const Outcome o = runChild(folder, operation, 0, after);
        landedInside += o.killed ? 1 : 0;
        const QString problem = scene.check(operation);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("killed after %1 ms: %2").arg(after).arg(problem)));
        ++runs;
    }
    std::printf("%s of a %.1f MB set (%lld ms in a child): %d runs killed at each of %d steps, %d random kills "
                "(%d landed before the end)\n",
                qPrintable(operation), QFileInfo(scene.live).size() / 1048576.0, whole.ms, whole.steps, whole.steps,
                kills, landedInside);
    std::fflush(stdout);
    QCOMPARE(runs, whole.steps + kills);
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--operation") == 0) {
        QCoreApplication app(argc, argv);
        return runOperation(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    QApplication app(argc, argv);
    tst_FileLayerSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filelayersafety.moc"
