/*
 * Exercises the file helpers a data folder relies on: removing a folder tree, marking a data file
 * in use through a ".lock" file beside it, compacting an SQLite file through a "~ACP" temporary
 * that exists at the rename step, clearing temporaries and locks left by processes that are gone,
 * and comparing two spellings of a path. initTestCase starts one process that stays alive and one
 * that has already exited, so a lock or temporary written by the test can name a live or a dead
 * owner. setDataFileStepHook lets a test watch a named compaction step or make it fail. Each test
 * that sets the hook clears it with an empty one. Each test works in its own QTemporaryDir.
 */
#include "platform/fileservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void writeFile(const QString &path, const QByteArray &content = "x")
{
    // Parent folders are made first, so deep paths such as "sub/deep/b.txt" can be written in one
    // call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so for a missing file the before and after
    // reads compare equal.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs statements on a file through a connection of the test's own.
QStringList sql(const QString &file, const QStringList &statements)
{
    // Collects the first column of every result row, and one "error: <statement>" entry for each
    // statement that fails; later statements still run.
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
        db.setDatabaseName(file);
        // If the file cannot be opened, nothing runs and the list is empty.
        if (db.open()) {
            QSqlQuery q(db);
            for (const QString &s : statements) {
                if (!q.exec(s))
                    rows << QStringLiteral("error: ") + s;
                while (q.next())
                    rows << q.value(0).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test"));
    return rows;
}

// A data file with free pages: half of its rows deleted.
QString makeDataFile(const QString &folder)
{
    const QString file = folder + QStringLiteral("/QXTStandData.qdb");
    QStringList build{QStringLiteral("create table T(id integer primary key, name text)"), QStringLiteral("begin")};
    // Each row holds 200 'x' characters, a space and its number, and all 2000 rows go in one
    // transaction; deleting the even ids then leaves 1000 rows with odd ids and frees pages for
    // compaction.
    for (int i = 0; i < 2000; ++i)
        build << QStringLiteral("insert into T(name) values('%1 %2')").arg(QString(200, QChar('x'))).arg(i);
    build << QStringLiteral("commit") << QStringLiteral("delete from T where id % 2 = 0");
    sql(file, build);
    return file;
}

QStringList compactTemporaries(const QString &folder)
{
    // Any file beginning "~ACP" counts as a compaction temporary; hidden files are listed too, so
    // none is missed.
    return QDir(folder).entryList({QStringLiteral("~ACP*")}, QDir::Files | QDir::Hidden);
}

// A lock file as QLockFile writes it: pid, application, host.
void writeLockFile(const QString &dataFile, qint64 pid, const QString &app, const QString &host)
{
    writeFile(dataFile + QStringLiteral(".lock"), QStringLiteral("%1\n%2\n%3\n").arg(pid).arg(app, host).toUtf8());
}

} // namespace

class tst_FileServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void deleteFolderTree_data();
    void deleteFolderTree();
    void deleteFolderTreeIgnoresEmptyPath();

    void inUseThroughOwnLock();
    void inUseByLockFile_data();
    void inUseByLockFile();
    void staleLockIsTakenOver();

    void compactKeepsEveryRow();
    void failedCompactionLeavesFileAsItWas_data();
    void failedCompactionLeavesFileAsItWas();

    void compactionTempFileNamesItsProcess();
    void leftoverTempFiles_data();
    void leftoverTempFiles();
    void leftoverLockFiles_data();
    void leftoverLockFiles();

    void samePath_data();
    void samePath();

private:
    QProcess m_live; // a process that is alive for the whole test
    qint64 m_deadPid = 0;
};

void tst_FileServices::initTestCase()
{
    // Runs "sleep" for the whole test, so its pid belongs to a live process whose program name is
    // "sleep".
    m_live.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(m_live.waitForStarted());
    QProcess finished;
    finished.start(QStringLiteral("true"));
    QVERIFY(finished.waitForStarted());
    // The pid is read before waitForFinished, because QProcess reports 0 once the process has
    // ended.
    m_deadPid = finished.processId();
    QVERIFY(finished.waitForFinished());
}

void tst_FileServices::cleanupTestCase()
{
    // Stops the sleeper so that it does not outlive the test run.
    m_live.kill();
    m_live.waitForFinished();
}

void tst_FileServices::deleteFolderTree_data()
{
    // The folder is passed with no trailing separator, with a "/", or with a "\\".
    QTest::addColumn<QString>("suffix");
    QTest::newRow("without separator") << QString();
    QTest::newRow("with slash") << QStringLiteral("/");
    QTest::newRow("with backslash") << QStringLiteral("\\");
}

void tst_FileServices::deleteFolderTree()
{
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString tree = dir.path() + QStringLiteral("/Backup");
    const QString outside = dir.path() + QStringLiteral("/keep");
    writeFile(tree + QStringLiteral("/a.qdb"));
    writeFile(tree + QStringLiteral("/.hidden"));
    writeFile(tree + QStringLiteral("/sub/deep/b.txt"));
    writeFile(tree + QStringLiteral("/readonly.txt"));
    // Owner-read-only, so a file without write permission must still be removed with the tree.
    QFile::setPermissions(tree + QStringLiteral("/readonly.txt"), QFile::ReadOwner);
    writeFile(outside + QStringLiteral("/c.txt"));
    // A link inside the tree goes; what it points to stays.
    QVERIFY(QFile::link(outside, tree + QStringLiteral("/sub/link")));

    DeleteFolderTree(tree + suffix);

    QVERIFY(!QFileInfo::exists(tree));
    QVERIFY(QFileInfo::exists(outside + QStringLiteral("/c.txt")));
    // The temporary folder above the tree must survive; only the named folder goes.
    QVERIFY(QFileInfo::exists(dir.path()));
}

void tst_FileServices::deleteFolderTreeIgnoresEmptyPath()
{
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/a.txt"));
    const QString previous = QDir::currentPath();
    // With the working folder inside dir, an empty path or a bare "\\" taken as the current folder
    // would delete a.txt; it must stay.
    QDir::setCurrent(dir.path());
    DeleteFolderTree(QString());
    DeleteFolderTree(QStringLiteral("\\"));
    QDir::setCurrent(previous);
    QVERIFY(QFileInfo::exists(dir.path() + QStringLiteral("/a.txt")));
}

void tst_FileServices::inUseThroughOwnLock()
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/QXTStandData.qdb");
    QVERIFY(!IsFileInUse(file));
    // With no file on disk there is nothing to lock, and the call fails.
    QVERIFY(!lockDataFile(file)); // nothing to lock

    writeFile(file);
    QVERIFY(!IsFileInUse(file));
    QVERIFY(lockDataFile(file));
    QVERIFY(IsFileInUse(file));
    // Another spelling of the same file.
    QVERIFY(QFile::link(file, dir.path() + QStringLiteral("/link.qdb")));
    // A symbolic link to the locked file also reports in use, so the check works on the resolved
    // file.
    QVERIFY(IsFileInUse(dir.path() + QStringLiteral("/link.qdb")));

    // Two connections on one file: the lock goes with the last.
    QVERIFY(lockDataFile(file));
    // Locks are counted: one unlock of two leaves the file in use, and the last unlock also
    // deletes the .lock file.
    unlockDataFile(file);
    QVERIFY(IsFileInUse(file));
    unlockDataFile(file);
    QVERIFY(!IsFileInUse(file));
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".lock")));
}

void tst_FileServices::inUseByLockFile_data()
{
    QTest::addColumn<bool>("livePid");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("inUse");
    const QString here = QSysInfo::machineHostName();
    QTest::newRow("live process") << true << "sleep" << here << true;
    QTest::newRow("process gone") << false << "sleep" << here << false;
    QTest::newRow("pid now taken by another program") << true << "olmetqxt" << here << false;
    // A live pid with the expected program name on this host means in use; a dead pid, or a live
    // pid running another program, means free; a lock from another host cannot be checked and
    // counts as in use.
    QTest::newRow("other host, cannot be checked") << false << "sleep" << "elsewhere.example" << true;
}

void tst_FileServices::inUseByLockFile()
{
    QFETCH(bool, livePid);
    QFETCH(QString, app);
    QFETCH(QString, host);
    QFETCH(bool, inUse);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/QXTStandData.qdb");
    writeFile(file);
    writeLockFile(file, livePid ? m_live.processId() : m_deadPid, app, host);

    QCOMPARE(IsFileInUse(file), inUse);
    // Locking succeeds exactly when the file is free, and unlockDataFile is called in both cases.
    QCOMPARE(lockDataFile(file), !inUse);
    unlockDataFile(file);
}

void tst_FileServices::staleLockIsTakenOver()
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/QXTStandData.qdb");
    writeFile(file);
    // The lock names a dead process on this host, so lockDataFile may take it over.
    writeLockFile(file, m_deadPid, QStringLiteral("sleep"), QSysInfo::machineHostName());
    QVERIFY(lockDataFile(file));
    QVERIFY(IsFileInUse(file));
    // The lock file now names this process.
    QVERIFY(readAll(file + QStringLiteral(".lock")).startsWith(QByteArray::number(QCoreApplication::applicationPid())));
    unlockDataFile(file);
    QVERIFY(!IsFileInUse(file));
}

void tst_FileServices::compactKeepsEveryRow()
{
    QTemporaryDir dir;
    const QString file = makeDataFile(dir.path());
    // An unusual permission set, so the later compare shows the compacted file keeps the
    // permissions of the original.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QFile::Permissions permissions = QFile::permissions(file);
    // Joining id and name compares both the order and the content of all 1000 rows before and
    // after.
    const QStringList rows = sql(file, {QStringLiteral("select id || name from T order by id")});
    QCOMPARE(rows.size(), 1000);
    const qint64 sizeBefore = QFileInfo(file).size();

    QVERIFY(CompactDataFile(file));

    QVERIFY(QFileInfo(file).size() < sizeBefore);
    QCOMPARE(sql(file, {QStringLiteral("select id || name from T order by id")}), rows);
    QCOMPARE(sql(file, {QStringLiteral("PRAGMA integrity_check")}), QStringList{QStringLiteral("ok")});
    QCOMPARE(QFile::permissions(file), permissions);
    QVERIFY(compactTemporaries(dir.path()).isEmpty());
    QVERIFY(!IsFileInUse(file));
}

void tst_FileServices::failedCompactionLeavesFileAsItWas_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("at the rename") << "rename";
    QTest::newRow("file in use") << "in use";
    QTest::newRow("not a database") << "not a database";
    QTest::newRow("missing file") << "missing";
}

void tst_FileServices::failedCompactionLeavesFileAsItWas()
{
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QString file = makeDataFile(dir.path());
    if (failure == QLatin1String("not a database")) {
        file = dir.path() + QStringLiteral("/notes.qdb");
        // 8192 bytes of 'n' are not an SQLite file, so compaction must give up and leave the bytes
        // untouched.
        writeFile(file, QByteArray(8192, 'n'));
    } else if (failure == QLatin1String("missing")) {
        file = dir.path() + QStringLiteral("/none.qdb");
    }
    const QByteArray before = readAll(file);
    bool hookRan = false;
    if (failure == QLatin1String("rename"))
        setDataFileStepHook([&](const char *step) {
            if (qstrcmp(step, "rename") != 0)
                return true;
            hookRan = true;
            return false;
        });
    if (failure == QLatin1String("in use"))
        QVERIFY(lockDataFile(file));

    const bool compacted = CompactDataFile(file);

    // The hook is cleared before any check, because a failing check returns at once and would
    // leave the hook installed for later tests.
    setDataFileStepHook({});
    if (failure == QLatin1String("in use"))
        unlockDataFile(file);
    QVERIFY(!compacted);
    QCOMPARE(hookRan, failure == QLatin1String("rename"));
    QVERIFY(readAll(file) == before);
    QCOMPARE(QFileInfo::exists(file), failure != QLatin1String("missing"));
    QVERIFY(compactTemporaries(dir.path()).isEmpty());
    // A failed compaction must leave neither a temporary nor a lock behind.
    QVERIFY(!IsFileInUse(file));
}

void tst_FileServices::compactionTempFileNamesItsProcess()
{
    QTemporaryDir dir;
    const QString file = makeDataFile(dir.path());
    QStringList during;
    setDataFileStepHook([&](const char *step) {
        if (qstrcmp(step, "rename") == 0)
            during = compactTemporaries(dir.path());
        return true;
    });
    QVERIFY(CompactDataFile(file));
    setDataFileStepHook({});
    QCOMPARE(during.size(), 1);
    QVERIFY2(during.first().startsWith(QStringLiteral("~ACP%1-").arg(QCoreApplication::applicationPid())),
             qPrintable(during.first()));
    QVERIFY(during.first().endsWith(QStringLiteral(".tmp")));
}

void tst_FileServices::leftoverTempFiles_data()
{
    QTest::addColumn<QString>("owner"); // "live", "gone", "self", or a name of its own
    QTest::addColumn<bool>("removed");
    QTest::newRow("process gone") << "gone" << true;
    QTest::newRow("process alive") << "live" << false;
    QTest::newRow("this process, between its operations") << "self" << true;
    QTest::newRow("no process id in the name") << "~ACPa1b2c3.tmp" << false;
    QTest::newRow("another program's file") << "~ACP.txt" << false;
    QTest::newRow("not ours at all") << "notes-123-x.tmp" << false;
}

void tst_FileServices::leftoverTempFiles()
{
    QFETCH(QString, owner);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString data = makeDataFile(dir.path());
    const QByteArray before = readAll(data);
    qint64 pid = 0;
    if (owner == QLatin1String("live"))
        pid = m_live.processId();
    else if (owner == QLatin1String("gone"))
        pid = m_deadPid;
    else if (owner == QLatin1String("self"))
        pid = QCoreApplication::applicationPid();
    // An owner with a pid gets a name such as "~ACP4321-Ab12Cd.tmp" for pid 4321; other owners
    // give the file name itself.
    const QString name = pid ? QStringLiteral("~ACP%1-Ab12Cd.tmp").arg(pid) : owner;
    writeFile(dir.path() + '/' + name, QByteArray(4096, 'c'));
    // A journal beside each temporary must be removed or kept together with it.
    writeFile(dir.path() + '/' + name + QStringLiteral("-journal"), QByteArray(512, 'j'));

    // Here the folder ends in '/', while leftoverLockFiles passes it without one.
    RemoveLeftoverTempFiles(dir.path() + '/');

    QCOMPARE(!QFileInfo::exists(dir.path() + '/' + name), removed);
    QCOMPARE(!QFileInfo::exists(dir.path() + '/' + name + QStringLiteral("-journal")), removed);
    QVERIFY(readAll(data) == before);
    // A compaction clears the folder the same way before it starts.
    if (!removed) {
        // The kept file must not stop a compaction, and must still be there after it.
        QVERIFY(CompactDataFile(data));
        QVERIFY(QFileInfo::exists(dir.path() + '/' + name));
    }
}

void tst_FileServices::leftoverLockFiles_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("removed");
    const QString here = QSysInfo::machineHostName();
    QTest::newRow("process gone") << "gone" << "sleep" << here << true;
    QTest::newRow("pid now taken by another program") << "live" << "olmetqxt" << here << true;
    QTest::newRow("process alive") << "live" << "sleep" << here << false;
    QTest::newRow("held by this process") << "self" << QString() << here << false;
    QTest::newRow("other host, cannot be checked") << "gone" << "sleep" << "elsewhere.example" << false;
    QTest::newRow("no lock file of ours") << "notes" << QString() << QString() << false;
    // A lock is removed when its process is gone, when its pid now runs another program, or when
    // it is empty; it is kept when its process is alive, when this process holds it, when it comes
    // from another host, or when its content is not a lock.
    QTest::newRow("killed before its owner was written") << "empty" << QString() << QString() << true;
}

// A killed backup leaves "<backup>.bak.lock" in a folder that may never see
// that file locked again: the folder's clean-up removes it once its process is gone.
void tst_FileServices::leftoverLockFiles()
{
    QFETCH(QString, owner);
    QFETCH(QString, app);
    QFETCH(QString, host);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString backup = dir.path() + QStringLiteral("/T1.bak");
    writeFile(backup);
    const QString lock = backup + QStringLiteral(".lock");
    if (owner == QLatin1String("self"))
        QVERIFY(lockDataFile(backup));
    else if (owner == QLatin1String("notes"))
        writeFile(lock, "things to do\n");
    else if (owner == QLatin1String("empty"))
        writeFile(lock, QByteArray());
    else
        writeLockFile(backup, owner == QLatin1String("live") ? m_live.processId() : m_deadPid, app, host);
    const QByteArray before = readAll(lock);

    RemoveLeftoverTempFiles(dir.path());

    QCOMPARE(!QFileInfo::exists(lock), removed);
    if (!removed)
        QCOMPARE(readAll(lock), before);
    QVERIFY(QFileInfo::exists(backup));
    if (owner == QLatin1String("self")) {
        // A lock this process holds still works after the clean-up, and unlocking removes it.
        QVERIFY(IsFileInUse(backup));
        unlockDataFile(backup);
        QVERIFY(!QFileInfo::exists(lock));
    }
}

void tst_FileServices::samePath_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("identical") << "Data/T1/QXTStandData.qdb" << "Data/T1/QXTStandData.qdb" << true;
    QTest::newRow("dot-dot") << "Data/T1/QXTStandData.qdb" << "Data/T2/../T1/QXTStandData.qdb" << true;
    QTest::newRow("backslashes") << "Data/T1/QXTStandData.qdb" << "Data\\T1\\QXTStandData.qdb" << true;
    QTest::newRow("folder case") << "Data/T1/QXTStandData.qdb" << "data/t1/QXTStandData.qdb" << true;
    QTest::newRow("symbolic link") << "Data/T1/QXTStandData.qdb" << "Link/QXTStandData.qdb" << true;
    QTest::newRow("other file") << "Data/T1/QXTStandData.qdb" << "Data/T2/QXTStandData.qdb" << false;
    QTest::newRow("missing, same spelling") << "Data/T3/QXTStandData.qdb" << "Data/T3/../T3/QXTStandData.qdb" << true;
    // T3 is never created, so the last two rows compare paths of files that do not exist; the same
    // spelling still counts as the same file.
    QTest::newRow("missing and existing") << "Data/T1/QXTStandData.qdb" << "Data/T3/QXTStandData.qdb" << false;
}

void tst_FileServices::samePath()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QTemporaryDir dir;
    // Every path is taken relative to this folder, which holds T1, T2 and a link to T1.
    const QString root = dir.path() + '/';
    writeFile(root + QStringLiteral("Data/T1/QXTStandData.qdb"));
    writeFile(root + QStringLiteral("Data/T2/QXTStandData.qdb"));
    QVERIFY(QFile::link(root + QStringLiteral("Data/T1"), root + QStringLiteral("Link")));
    QCOMPARE(::samePath(root + a, root + b), same);
    // Each pair is compared both ways, so the answer must not depend on the order of the two
    // paths.
    QCOMPARE(::samePath(root + b, root + a), same);
}

// QTEST_GUILESS_MAIN makes a QCoreApplication, which gives applicationPid without a GUI.
QTEST_GUILESS_MAIN(tst_FileServices)
#include "tst_fileservices.moc"
