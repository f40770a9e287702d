#include "period/backupfiles.h"
#include "platform/fileservices.h"
#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

// Backup, restore and compaction killed for real: a child process runs the
// operation on a set of a couple of MB and dies at each step of the file layer,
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

// The whole file, to compare with what it held before (a couple of MB: a compare
// in memory costs far less than a hash of it). A missing file reads as null.
QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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

// Every row of every table in rowid order, read forward only: a check runs
// it well over a hundred times. The log's rows are only counted, and its
// counter in sqlite_sequence is left out (a log row moves it).
Rows rowsOf(const QString &connectionName = QString())
{
    const QSqlDatabase db = connection(connectionName.isEmpty() ? MainConnectionName : connectionName);
    Rows r;
    QStringList tables = db.tables();
    tables.sort();
    for (const QString &table : tables) {
        if (table == QLatin1String("sqlite_sequence"))
            continue;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select * from \"%1\" order by rowid").arg(table))) {
            r.data += QStringLiteral("## %1 unreadable\n").arg(table);
            continue;
        }
        const bool log = table == QLatin1String("Syslogs");
        if (!log)
            r.data += QStringLiteral("## ") + table + '\n';
        const int columns = q.record().count();
        int count = 0;
        QStringList cells;
        while (q.next()) {
            ++count;
            if (log)
                continue;
            cells.clear();
            for (int i = 0; i < columns; ++i)
                cells << q.value(i).toString();
            r.data += cells.join('|') + '\n';
        }
        if (log)
            r.logRows = count;
    }
    return r;
}

Rows rowsOfFile(const QString &file)
{
    if (!isDataFileOfThisProgram(file) || !openDataFile(QStringLiteral("copy"), file, true))
        return {};
    const Rows r = rowsOf(QStringLiteral("copy"));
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

// The files of one scene in a program folder of its own. Built afresh, or
// copied from the folder of a scene built before (a lane runs its kills on
// such a copy, beside the other lanes).
class Scene
{
public:
    explicit Scene(Fixture &f, const QString &builtIn = QString()) : m_f(f)
    {
        m_f.addAccountSet("T1", QStringLiteral("一号店"));
        live = m_f.folder() + livePath;
        oldBackup = m_f.folder() + "Backup/T1.bak";
        restoreSource = m_f.folder() + "Backup/restore.bak";
        if (builtIn.isEmpty()) {
            // A couple of MB with free pages for the compaction to remove:
            // enough for a kill to land inside each copy, while each of the
            // hundred-odd kills copies, runs and checks it.
            runSql(live, {QStringLiteral("create table Filler(x text)"),
                          QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 6000) "
                                         "insert into Filler select hex(randomblob(150)) from n"),
                          QStringLiteral("delete from Filler where rowid % 3 = 0"),
                          QStringLiteral("insert into Syslogs(Username, Modname) values('Admin', '一'), ('Admin', '二')")});
            QFile::copy(m_f.folder() + "data/QXTStandData.qdb", oldBackup);
            QFile::copy(oldBackup, m_f.folder() + "pristine-old.bak");
            QFile::copy(live, restoreSource);
            runSql(restoreSource, {QStringLiteral("delete from Filler where rowid % 5 = 0"),
                                   QStringLiteral("insert into Syslogs(Username, Modname) values('Admin', '备份里')")});
        } else {
            for (const char *name : {"pristine-live.qdb", "pristine-old.bak", "Backup/restore.bak"})
                QFile::copy(builtIn + QLatin1String(name), m_f.folder() + QLatin1String(name));
            QFile::remove(live);
            QFile::copy(builtIn + "pristine-live.qdb", live);
            QFile::copy(builtIn + "pristine-old.bak", oldBackup);
        }
        if (!m_f.open("T1")) {
            error = QStringLiteral("the set does not open");
            return;
        }
        before = rowsOf();
        closeAllConnections();
        // Taken after the first open, which adds the list indexes once.
        if (builtIn.isEmpty())
            QFile::copy(live, m_f.folder() + "pristine-live.qdb");
        liveBytes = contents(live);
        oldBytes = contents(oldBackup);
        restoreBytes = contents(restoreSource);
        afterRestore = rowsOfFile(restoreSource);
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
            const QByteArray now = contents(live);
            if (now != liveBytes && now != restoreBytes)
                return QStringLiteral("the live file is neither the old nor the backup");
        }
        const QStringList strayBackup = strayFiles(m_f.folder() + "Backup", {"T1.bak", "restore.bak"});
        if (!strayBackup.isEmpty())
            return QStringLiteral("left behind: ") + strayBackup.join(' ');
        if (contents(oldBackup) != oldBytes && !(rowsOfFile(oldBackup) == before))
            return QStringLiteral("the backup target is neither old nor complete");
        if (contents(restoreSource) != restoreBytes)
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
        const Rows now = rowsOf();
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

    QString error; // why the scene could not be made
    QString live, oldBackup, restoreSource;
    QByteArray liveBytes, oldBytes, restoreBytes;
    Rows before, afterRestore;

private:
    Fixture &m_f;
};

// ---------------------------------------------------------------- lanes

// One kill, named "<i>:s<n>" (dies at step n of the file layer) or
// "<i>:t<ms>" (killed from outside after that many milliseconds); i keeps
// two random kills at the same moment apart.
bool atStep(const QString &kill) { return kill.section(':', 1).startsWith('s'); }
int killNumber(const QString &kill) { return kill.section(':', 1).mid(1).toInt(); }

Outcome runKill(const QString &folder, const QString &operation, const QString &kill)
{
    return atStep(kill) ? runChild(folder, operation, killNumber(kill))
                        : runChild(folder, operation, 0, killNumber(kill));
}

// A lane: its own copy of the scene built in `builtIn`, each kill run on it
// in turn and checked. Prints "kill <kill> <killed 0/1> <problem>" a line.
int runLane(const QString &builtIn, const QString &operation, const QStringList &kills)
{
    Fixture f;
    Scene scene(f, builtIn);
    for (const QString &kill : kills) {
        QString problem = scene.error;
        bool killed = false;
        if (problem.isEmpty()) {
            scene.reset();
            killed = runKill(f.folder(), operation, kill).killed;
            problem = scene.check(operation);
        }
        std::printf("kill %s %d %s\n", qPrintable(kill), int(killed), qPrintable(problem));
        std::fflush(stdout);
    }
    return 0;
}

struct KillResult
{
    bool reported = false, killed = false;
    QString problem;
};

// The kills shared out over lanes that run side by side, each in a child
// process with a copy of the scene; the result of each kill by its name.
QMap<QString, KillResult> runInLanes(const QString &builtIn, const QString &operation, const QStringList &kills)
{
    const int laneCount = qBound(1, QThread::idealThreadCount() / 2, 4);
    QList<QStringList> shares(laneCount);
    for (int i = 0; i < kills.size(); ++i)
        shares[i % laneCount] << kills[i]; // each lane gets early and late kills alike
    std::vector<std::unique_ptr<QProcess>> lanes;
    for (const QStringList &share : shares) {
        auto lane = std::make_unique<QProcess>();
        // A lane's warnings go straight through: a full pipe would stall it.
        lane->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        lane->start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--lane"), builtIn, operation} + share);
        lanes.push_back(std::move(lane));
    }
    QMap<QString, KillResult> results;
    for (auto &lane : lanes) {
        lane->waitForFinished(240000);
        const QList<QByteArray> lines = lane->readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.startsWith("kill "))
                continue;
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() < 3)
                continue;
            KillResult &r = results[QString::fromUtf8(parts[1])];
            r.reported = true;
            r.killed = parts[2] == "1";
            r.problem = QString::fromUtf8(line.mid(5 + parts[1].size() + 1 + parts[2].size())).trimmed();
        }
        if (lane->exitStatus() != QProcess::NormalExit || lane->exitCode() != 0)
            std::fprintf(stderr, "a lane ended with status %d, code %d\n", int(lane->exitStatus()), lane->exitCode());
    }
    return results;
}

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
    QVERIFY2(scene.error.isEmpty(), qPrintable(scene.error));
    const QString folder = f.folder();

    // A whole run: its steps and its time.
    scene.reset();
    const Outcome whole = runChild(folder, operation, -1);
    QVERIFY(!whole.killed);
    QVERIFY2(whole.steps >= 5, qPrintable(QString::number(whole.steps)));
    QCOMPARE(scene.check(operation), QString());

    // Killed at each step, then at seeded random moments.
    QStringList kills;
    for (int step = 1; step <= whole.steps; ++step)
        kills << QStringLiteral("%1:s%2").arg(kills.size()).arg(step);
    QRandomGenerator random(20261213u + quint32(operation.size()));
    const int randomKills = 30;
    for (int i = 0; i < randomKills; ++i)
        kills << QStringLiteral("%1:t%2").arg(kills.size()).arg(int(random.bounded(qMax<qint64>(whole.ms, 20))));
    closeAllConnections();
    const QMap<QString, KillResult> results = runInLanes(folder, operation, kills);

    int runs = 0;
    int landedInside = 0;
    for (const QString &kill : kills) {
        const KillResult r = results.value(kill);
        QVERIFY2(r.reported, qPrintable(QStringLiteral("no result for %1").arg(kill)));
        const QString at = atStep(kill) ? QStringLiteral("at step %1").arg(killNumber(kill))
                                        : QStringLiteral("after %1 ms").arg(killNumber(kill));
        if (atStep(kill))
            QVERIFY2(r.killed, qPrintable(QStringLiteral("not killed %1").arg(at)));
        else
            landedInside += r.killed ? 1 : 0;
        QVERIFY2(r.problem.isEmpty(), qPrintable(QStringLiteral("killed %1: %2").arg(at, r.problem)));
        ++runs;
    }
    std::printf("%s of a %.1f MB set (%lld ms in a child): %d runs killed at each of %d steps, %d random kills "
                "(%d landed before the end)\n",
                qPrintable(operation), QFileInfo(scene.live).size() / 1048576.0, whole.ms, whole.steps, whole.steps,
                randomKills, landedInside);
    std::fflush(stdout);
    QCOMPARE(runs, whole.steps + randomKills);
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--operation") == 0) {
        QCoreApplication app(argc, argv);
        return runOperation(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    if (argc >= 4 && qstrcmp(argv[1], "--lane") == 0) {
        QCoreApplication app(argc, argv);
        QStringList kills;
        for (int i = 4; i < argc; ++i)
            kills << QString::fromLocal8Bit(argv[i]);
        return runLane(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), kills);
    }
    QApplication app(argc, argv);
    tst_FileLayerSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filelayersafety.moc"
