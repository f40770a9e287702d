/*
 * Tests the copy, compaction and settle operations of the data file layer by driving each one
 * through a step hook. The hook sees every step name and fails that step when it returns false.
 * Each test builds a Fixture data file and a backup folder with makeFiles and records SHA-256
 * digests and permissions. It then runs one operation, clears the hook with an empty function, and
 * checks that the digests, permissions and "~ACP" temporaries are as expected. Two tests rerun
 * this binary with --crash-in-write so that a killed child leaves a hot journal beside the data
 * file.
 */
#include "period/backupfiles.h"
#include "platform/fileservices.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <unistd.h>

// The safe file layer under the backup, the restore and the compaction: a
// failure at any step leaves both files as they were and nothing beside them.

namespace {

// Hex SHA-256 of the whole file; a file that cannot be opened yields the literal "missing", so
// equal digests before and after also prove that an absent file stayed absent.
QByteArray digest(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                       : QByteArray("missing");
}

// Hidden files are included; an empty list means no temporary copy was left in that folder.
QStringList temporaries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("~ACP*")}, QDir::Files | QDir::Hidden);
}

// Stops executing at the first failure because ok short-circuits, and returns false if the open or
// any statement failed.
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
    // The inner block destroys db and q first, so the named connection is no longer in use when it
    // is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return ok;
}

// Child: a write of many rows in one transaction, pages reaching the file
// before the commit, then death: the file is left with a hot journal.
int crashInsideWrite(const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crash"));
    db.setDatabaseName(file);
    if (!db.open())
        return 2;
    QSqlQuery q(db);
    // A two-page cache forces pages of the uncommitted transaction out to the file.
    // randomblob(500) hex-encodes to 1000 characters, so 2000 rows make about 2 MB, far beyond two
    // pages.
    const bool ok = q.exec(QStringLiteral("PRAGMA cache_size = 2")) && q.exec(QStringLiteral("begin"))
                    && q.exec(QStringLiteral("delete from Syslogs"))
                    && q.exec(QStringLiteral("create table Junk(x text)"))
                    && q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                                             "where i < 2000) insert into Junk select hex(randomblob(500)) from n"));
    // A failed open (2) or statement (3) is a normal exit, so crashInChild reports false.
    if (!ok)
        return 3;
    ::kill(::getpid(), SIGKILL);
    // Not reached when SIGKILL ends the process; the transaction is never committed or rolled
    // back, which leaves the journal hot.
    return 4;
}

// True only if the child died by a signal within 120 seconds; exit codes 2 to 4 count as failure.
bool crashInChild(const QString &file)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash-in-write"), file});
    return child.waitForFinished(120000) && child.exitStatus() == QProcess::CrashExit;
}

bool hasTable(const QString &file, const QString &table)
{
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(file);
        // The probe opens the file read-only so that it does not write to it; if the open fails,
        // found stays false.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select count(*) from sqlite_master where name = ?"));
            q.addBindValue(table);
            // Matches any schema object with that name, not only tables.
            found = q.exec() && q.next() && q.value(0).toInt() > 0;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return found;
}

// Overwrites one page in the middle of a file with garbage.
void damagePage(const QString &file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 pageSize = 4096;
    // Takes half the count of whole 4096-byte pages; for example, a 40960-byte file gives page 5
    // at offset 20480. Requiring page > 1 keeps page 0, which holds the SQLite header, intact.
    const qint64 page = f.size() / pageSize / 2;
    QVERIFY(page > 1);
    f.seek(page * pageSize);
    f.write(QByteArray(int(pageSize), '\x5a'));
}

// The data file, the backup target inside folder, and the backup folder itself.
struct Files
{
    QString source, target, folder;
};

// A data file of this program with some rows, and a backup folder.
Files makeFiles(Fixture &f, bool targetExists)
{
    Files files;
    files.source = f.folder() + f.addAccountSet("T1", QStringLiteral("一号店"));
    // This single row is the Syslogs count of 1 that hotJournalOfReplacedFileRolledBack expects
    // after its restore.
    runSql(files.source, {QStringLiteral("insert into Syslogs(Modname, cztype, Somelist) values('x', 'y', 'z')")});
    files.folder = f.folder() + "Backup";
    files.target = files.folder + "/T1.bak";
    if (targetExists) {
        // An older backup: another file of this program with other rows.
        QFile::copy(f.folder() + "data/QXTStandData.qdb", files.target);
        // Distinct permissions let the tests verify that a failed copy leaves them unchanged and
        // that a replacing copy keeps them.
        QFile::setPermissions(files.target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    return files;
}

// The accept callback the copy is given; it passes only if isDataFileOfThisProgram recognizes the
// new copy.
bool acceptTag(const QString &copy) { return isDataFileOfThisProgram(copy); }

} // namespace

class tst_FileLayer : public QObject
{
    Q_OBJECT
private slots:
    void copyFailsAtStep_data();
    void copyFailsAtStep();
    void copyReplacesTarget_data();
    void copyReplacesTarget();
    void compactionFailsAtStep_data();
    void compactionFailsAtStep();
    void damagedCopyRefused_data();
    void damagedCopyRefused();
    void sideFilesFailTheOperation_data();
    void sideFilesFailTheOperation();
    void hotJournalRolledBackBeforeCopy();
    void hotJournalOfReplacedFileRolledBack();
};

void tst_FileLayer::copyFailsAtStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("targetExists");
    // Seven cases, each run with and without an old target, make 14 rows. "refused" makes the
    // accept callback fail; "damaged" corrupts the source first. Neither of these two is a hook
    // step, so the hook lets every step pass for them.
    for (const char *step : {"copy", "sync", "check", "accept", "rename", "refused", "damaged"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, new target").arg(step))) << QString::fromLatin1(step) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, old target").arg(step))) << QString::fromLatin1(step) << true;
    }
}

void tst_FileLayer::copyFailsAtStep()
{
    QFETCH(QString, step);
    QFETCH(bool, targetExists);
    Fixture f;
    const Files files = makeFiles(f, targetExists);
    if (step == QLatin1String("damaged"))
        damagePage(files.source);
    const QByteArray source = digest(files.source), target = digest(files.target);
    const QFileDevice::Permissions permissions = QFile::permissions(files.target);

    QStringList seen;
    setDataFileStepHook([&](const char *now) {
        seen << QString::fromLatin1(now);
        // Returns false only at the step named in the row, which makes exactly that step fail.
        return step != QLatin1String(now);
    });
    const bool copied = CopyDataFileVerified(files.source, files.target, [&](const QString &copy) {
        return step != QLatin1String("refused") && acceptTag(copy);
    });
    setDataFileStepHook({});

    QVERIFY(!copied);
    // For refused and damaged the failure comes from the callback or the check, so the last step
    // seen need not match the row.
    if (step != QLatin1String("refused") && step != QLatin1String("damaged"))
        QCOMPARE(seen.last(), step);
    QCOMPARE(digest(files.source), source);
    QCOMPARE(digest(files.target), target);
    QCOMPARE(QFile::permissions(files.target), permissions);
    QCOMPARE(temporaries(files.folder), QStringList());
    // With no old target the folder must end up empty; with one, T1.bak must be the only file.
    QCOMPARE(QDir(files.folder).entryList(QDir::Files), targetExists ? QStringList{"T1.bak"} : QStringList());
    // The copy must not keep the source open after failing.
    QVERIFY(!IsFileInUse(files.source));
}

void tst_FileLayer::copyReplacesTarget_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("new file") << false;
    QTest::newRow("over an old backup") << true;
}

void tst_FileLayer::copyReplacesTarget()
{
    QFETCH(bool, targetExists);
    Fixture f;
    const Files files = makeFiles(f, targetExists);
    const QByteArray source = digest(files.source);
    const QFileDevice::Permissions oldPermissions = QFile::permissions(files.target);
    QStringList seen;
    setDataFileStepHook([&](const char *now) {
        seen << QString::fromLatin1(now);
        return true;
    });
    QVERIFY(CopyDataFileVerified(files.source, files.target, acceptTag));
    setDataFileStepHook({});
    // The full step order of a successful copy; "sync folder" comes after rename and is never
    // failed by copyFailsAtStep.
    QCOMPARE(seen, QStringList({"copy", "sync", "check", "accept", "rename", "sync folder"}));
    QCOMPARE(digest(files.target), source);
    QCOMPARE(digest(files.source), source);
    // A replaced file keeps its permissions; a new one can be written by its owner.
    if (targetExists)
        QCOMPARE(QFile::permissions(files.target), oldPermissions);
    else
        QVERIFY(QFile::permissions(files.target) & QFile::WriteOwner);
    QCOMPARE(temporaries(files.folder), QStringList());
    QVERIFY(!IsFileInUse(files.source));
    QVERIFY(!IsFileInUse(files.target));
}

void tst_FileLayer::compactionFailsAtStep_data()
{
    QTest::addColumn<QString>("step");
    for (const char *step : {"copy", "check", "sync", "rename"})
        QTest::newRow(step) << QString::fromLatin1(step);
}

void tst_FileLayer::compactionFailsAtStep()
{
    QFETCH(QString, step);
    Fixture f;
    const Files files = makeFiles(f, false);
    runSql(files.source, {QStringLiteral("delete from Syslogs")}); // free pages for the compaction
    // The compaction's temporaries are looked for beside the source, not in the backup folder.
    const QString folder = QFileInfo(files.source).absolutePath();
    const QByteArray before = digest(files.source);
    setDataFileStepHook([&](const char *now) { return step != QLatin1String(now); });
    const bool compacted = CompactDataFile(files.source);
    setDataFileStepHook({});
    QVERIFY(!compacted);
    QCOMPARE(digest(files.source), before);
    QCOMPARE(temporaries(folder), QStringList());
}

// The new copy damaged on its way, before its check: whichever check the
// caller chose refuses it and the files stay as they were.
void tst_FileLayer::damagedCopyRefused_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("check");
    // The check kind travels as an int through the data table and is cast back to CompactCheck or
    // CopyCheck at the call.
    QTest::newRow("compaction, integrity_check") << "compact" << int(CompactCheck::Integrity);
    QTest::newRow("compaction, quick_check") << "compact" << int(CompactCheck::Quick);
    QTest::newRow("copy, quick_check") << "copy" << int(CopyCheck::Quick);
    QTest::newRow("copy, same bytes as the source") << "copy" << int(CopyCheck::SameBytes);
}

void tst_FileLayer::damagedCopyRefused()
{
    QFETCH(QString, operation);
    QFETCH(int, check);
    Fixture f;
    const Files files = makeFiles(f, true);
    const bool compact = operation == QLatin1String("compact");
    if (compact)
        runSql(files.source, {QStringLiteral("delete from Syslogs")});
    // The compaction's temporary copy sits beside the source, while the copy's temporary sits
    // beside the target.
    const QString folder = compact ? QFileInfo(files.source).absolutePath() : files.folder;
    const QByteArray source = digest(files.source), target = digest(files.target);
    int damaged = 0;
    setDataFileStepHook([&](const char *now) {
        // At the "check" step, every temporary in the folder gets a page overwritten; damaged must
        // end at 1, so exactly one copy existed at that moment.
        if (qstrcmp(now, "check") == 0)
            for (const QString &temp : temporaries(folder)) {
                damagePage(QDir(folder).filePath(temp));
                ++damaged;
            }
        return true;
    });
    const bool ok = compact ? CompactDataFile(files.source, CompactCheck(check))
                            : CopyDataFileVerified(files.source, files.target, acceptTag, CopyCheck(check));
    setDataFileStepHook({});
    QCOMPARE(damaged, 1);
    QVERIFY(!ok);
    QCOMPARE(digest(files.source), source);
    QCOMPARE(digest(files.target), target);
    QCOMPARE(temporaries(folder), QStringList());
}

void tst_FileLayer::sideFilesFailTheOperation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("beside"); // "source" or "target"
    QTest::addColumn<QString>("suffix");
    QTest::newRow("copy, -wal beside the source") << "copy" << "source" << "-wal";
    QTest::newRow("copy, -shm beside the source") << "copy" << "source" << "-shm";
    QTest::newRow("copy, -journal beside the source") << "copy" << "source" << "-journal";
    QTest::newRow("copy, -wal beside the target") << "copy" << "target" << "-wal";
    QTest::newRow("copy, -shm beside the target") << "copy" << "target" << "-shm";
    QTest::newRow("compaction, -wal") << "compact" << "source" << "-wal";
    QTest::newRow("settle, -wal") << "settle" << "source" << "-wal";
}

void tst_FileLayer::sideFilesFailTheOperation()
{
    QFETCH(QString, operation);
    QFETCH(QString, beside);
    QFETCH(QString, suffix);
    Fixture f;
    const Files files = makeFiles(f, true);
    // The side file is the source or target path plus the suffix, filled with 4096 zero bytes.
    const QString side = (beside == QLatin1String("source") ? files.source : files.target) + suffix;
    QFile s(side);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write(QByteArray(4096, '\0'));
    s.close();
    // sideBytes proves the operation neither changed nor removed the side file.
    const QByteArray source = digest(files.source), target = digest(files.target), sideBytes = digest(side);

    bool ok = true;
    if (operation == QLatin1String("copy"))
        ok = CopyDataFileVerified(files.source, files.target, acceptTag);
    else if (operation == QLatin1String("compact"))
        ok = CompactDataFile(files.source);
    else
        ok = SettleLiveDataFile(files.source);
    // Copy, compaction and settle must all refuse while the side file exists.
    QVERIFY(!ok);
    QCOMPARE(digest(files.source), source);
    QCOMPARE(digest(files.target), target);
    QCOMPARE(digest(side), sideBytes);
    QCOMPARE(temporaries(files.folder), QStringList());
    // Both folders are checked because a copy and a compaction place their temporaries in
    // different folders.
    QCOMPARE(temporaries(QFileInfo(files.source).absolutePath()), QStringList());
}

void tst_FileLayer::hotJournalRolledBackBeforeCopy()
{
    Fixture f;
    const Files files = makeFiles(f, false);
    QVERIFY(crashInChild(files.source));
    // A non-empty journal after the crash shows the interrupted write left it behind.
    QVERIFY(QFileInfo(files.source + "-journal").size() > 0);
    // The copy refuses a file with its journal; settling rolls the write back.
    QVERIFY(!CopyDataFileVerified(files.source, files.target, acceptTag));
    QVERIFY(SettleLiveDataFile(files.source));
    QVERIFY(!QFileInfo::exists(files.source + "-journal"));
    QVERIFY(CopyDataFileVerified(files.source, files.target, acceptTag));
    // A missing Junk table shows that the rollback undid the crashed create table.
    QVERIFY(!hasTable(files.target, "Junk"));
    QCOMPARE(digest(files.target), digest(files.source));
}

void tst_FileLayer::hotJournalOfReplacedFileRolledBack()
{
    // A restore over a live file that a crash left mid-write: the old file's
    // journal must never be played into the new one.
    Fixture f;
    const Files files = makeFiles(f, false);
    const QString backup = files.folder + "/good.bak";
    // The backup is taken before the crash, so it holds the one Syslogs row from makeFiles.
    QVERIFY(QFile::copy(files.source, backup));
    QVERIFY(crashInChild(files.source));
    QVERIFY(QFileInfo(files.source + "-journal").size() > 0);

    // Restores over the live file while its hot journal is still beside it.
    QVERIFY(CopyDataFileVerified(backup, files.source, acceptTag));
    QVERIFY(!QFileInfo::exists(files.source + "-journal"));
    QCOMPARE(digest(files.source), digest(backup));
    QVERIFY(f.open("T1"));
    QCOMPARE(f.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    // A count of 1 shows the crashed write's delete from Syslogs was not replayed into the
    // restored file.
    QCOMPARE(f.scalar("select count(*) from Syslogs").toInt(), 1);
}

int main(int argc, char **argv)
{
    // Child mode runs with only a QCoreApplication and returns crashInsideWrite's exit code to
    // crashInChild.
    if (argc == 3 && qstrcmp(argv[1], "--crash-in-write") == 0) {
        QCoreApplication app(argc, argv);
        return crashInsideWrite(QString::fromLocal8Bit(argv[2]));
    }
    // Any other arguments go to the test runner.
    QApplication app(argc, argv);
    tst_FileLayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filelayer.moc"
