#include "platform/fileservices.h"
#include "shell/accountsets.h"
#include "shell/dataaccess.h"
#include "shell/password.h"
#include "support/fixture.h"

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

// What a crash leaves beside a data file: the temporary copy of a compaction
// killed half-way, and a hot journal of a write killed half-way. The crashes
// are real: a child process is killed inside the operation.

namespace {

QStringList temporaries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("~ACP*")}, QDir::Files | QDir::Hidden);
}

QByteArray digest(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                       : QByteArray("missing");
}

// Child: compacts the file; with a step named, it kills itself inside that step.
int compactInChild(const QString &file, const QString &step)
{
    if (!step.isEmpty())
        setCompactProgressHook([step](const char *now) {
            if (step == QLatin1String(now))
                ::kill(::getpid(), SIGKILL);
        });
    return CompactDataFile(file) ? 0 : 1;
}

// Child: changes the administrator's password and adds many rows in one
// transaction, with a cache so small that changed pages reach the file
// before the commit, then dies: the file is left with a hot journal.
int crashInsideWrite(const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crash"));
    db.setDatabaseName(file);
    if (!db.open())
        return 2;
    QSqlQuery q(db);
    const bool ok = q.exec(QStringLiteral("PRAGMA cache_size = 2")) && q.exec(QStringLiteral("begin"))
                    && q.exec(QStringLiteral("update Users set Psd = 'crashed' where Username = 'Admin'"))
                    && q.exec(QStringLiteral("create table Junk(x text)"))
                    && q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                                             "where i < 2000) insert into Junk select hex(randomblob(500)) from n"));
    if (!ok)
        return 3;
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL);
    return 4;
}

QProcess *startChild(const QStringList &args)
{
    auto *child = new QProcess;
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->start(QCoreApplication::applicationFilePath(), args);
    return child;
}

// Runs a child to its end (or its death); true when it was killed.
bool runChild(const QStringList &args)
{
    std::unique_ptr<QProcess> child(startChild(args));
    if (!child->waitForFinished(120000))
        return false;
    return child->exitStatus() == QProcess::CrashExit;
}

// Free pages for the compaction to remove, and enough data that it takes a while.
void fillWithJunk(const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("junk"));
    db.setDatabaseName(file);
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table Junk(x text)")));
        QVERIFY(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 40000) "
                                      "insert into Junk select hex(randomblob(200)) from n")));
        QVERIFY(q.exec(QStringLiteral("delete from Junk where rowid % 3 = 0")));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("junk"));
}

} // namespace

class tst_CrashLeftovers : public QObject
{
    Q_OBJECT
private slots:
    void compactionKilledInStep_data();
    void compactionKilledInStep();
    void compactionKilledAtRandom();
    void hotJournal_data();
    void hotJournal();
};

void tst_CrashLeftovers::compactionKilledInStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("in the copy") << "copy";
    QTest::newRow("in the check") << "check";
}

void tst_CrashLeftovers::compactionKilledInStep()
{
    QFETCH(QString, step);
    Fixture f;
    const QString file = f.folder() + f.addAccountSet("T1", QStringLiteral("一号店"));
    const QString folder = QFileInfo(file).absolutePath();
    fillWithJunk(file);
    const QByteArray before = digest(file);

    QVERIFY(runChild({QStringLiteral("--compact"), file, step}));
    // The killed child left its copy, named after it.
    const QStringList left = temporaries(folder);
    QVERIFY2(!left.isEmpty(), "the kill left no temporary file");
    QCOMPARE(digest(file), before);

    QVERIFY(f.open("T1"));
    QCOMPARE(temporaries(folder), QStringList());
    QCOMPARE(f.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(digest(file), before);
}

void tst_CrashLeftovers::compactionKilledAtRandom()
{
    Fixture f;
    const QString file = f.folder() + f.addAccountSet("T1", QStringLiteral("一号店"));
    const QString folder = QFileInfo(file).absolutePath();
    fillWithJunk(file);
    QVERIFY(f.open("T1"));
    const QString rows = f.dump();
    closeConnection(MainConnectionName);

    // How long a whole compaction takes in a child, start included.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!runChild({QStringLiteral("--compact"), file, QString()}));
    const qint64 whole = qMax<qint64>(timer.elapsed(), 20);
    QCOMPARE(temporaries(folder), QStringList());

    const int kills = 20;
    int leftBehind = 0, killedInside = 0;
    for (int i = 0; i < kills; ++i) {
        std::unique_ptr<QProcess> child(startChild({QStringLiteral("--compact"), file, QString()}));
        QVERIFY(child->waitForStarted());
        QTest::qSleep(int(QRandomGenerator::global()->bounded(whole)));
        if (child->state() == QProcess::Running) {
            ::kill(pid_t(child->processId()), SIGKILL);
            ++killedInside;
        }
        QVERIFY(child->waitForFinished(120000));
        if (!temporaries(folder).isEmpty())
            ++leftBehind;
    }
    // Opening the set again (the login's connect).
    QVERIFY(ConnectAccountSet());
    const QStringList after = temporaries(folder);
    std::printf("compaction of a %.1f MB file (%lld ms in a child): %d random kills, %d landed inside, "
                "%d left a temporary file; after opening the set: %lld temporary files\n",
                QFileInfo(file).size() / 1048576.0, whole, kills, killedInside, leftBehind, qlonglong(after.size()));
    std::fflush(stdout);
    QVERIFY(leftBehind > 0); // the kills did hit the copy
    QCOMPARE(after, QStringList());
    QCOMPARE(f.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(f.dump(), rows);
}

void tst_CrashLeftovers::hotJournal_data()
{
    QTest::addColumn<QString>("where"); // of the crashed file
    QTest::newRow("attach from the backup folder") << "backup";
    QTest::newRow("attach of the set's own file") << "in place";
    QTest::newRow("delete check") << "set";
}

void tst_CrashLeftovers::hotJournal()
{
    QFETCH(QString, where);
    Fixture f;
    QString file;
    if (where == QLatin1String("set")) {
        file = f.folder() + f.addAccountSet("T1", QStringLiteral("一号店"));
    } else {
        file = f.folder() + (where == QLatin1String("backup") ? "Backup/T1.qdb" : "data/NEW/QXTStandData.qdb");
        QDir().mkpath(QFileInfo(file).absolutePath());
        QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", file));
    }
    QVERIFY(runChild({QStringLiteral("--crash-in-write"), file}));
    const QString journal = file + QStringLiteral("-journal");
    QVERIFY(QFileInfo(journal).size() > 0);
    // Hot: a read-only connection cannot read the file.
    QVERIFY(!openDataFile(QStringLiteral("probe"), file, true));
    const QByteArray fileBefore = digest(file), journalBefore = digest(journal);

    if (where == QLatin1String("set")) {
        QVERIFY(adminPasswordMatches("data/T1/QXTStandData.qdb", QString())); // the crashed change is gone
        QVERIFY(!QFileInfo::exists(journal));
        return;
    }
    QCOMPARE(AttachAccountSet({file, "NEW", QStringLiteral("新店")}), AccountSetStatus::Ok);
    const QString target = f.folder() + "data/NEW/QXTStandData.qdb";
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-journal")));
    QVERIFY(openDataFile(QStringLiteral("probe"), target, true));
    SqlQuery q(QStringLiteral("probe"));
    QVERIFY(q.open(QStringLiteral("select Psd from Users where Username = 'Admin'")));
    const QString psd = q.text("Psd");
    const bool junk = q.open(QStringLiteral("select count(*) from Junk"));
    closeConnection(QStringLiteral("probe"));
    // The crashed transaction is gone: the template's empty password, no Junk table.
    QVERIFY(PasswordMatches(psd, QString()));
    QVERIFY(!junk);
    if (where == QLatin1String("backup")) {
        // The chosen file and its journal are as the crash left them.
        QCOMPARE(digest(file), fileBefore);
        QCOMPARE(digest(journal), journalBefore);
    }
}

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--compact") == 0) {
        QCoreApplication app(argc, argv);
        return compactInChild(QString::fromLocal8Bit(argv[2]), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    }
    if (argc == 3 && qstrcmp(argv[1], "--crash-in-write") == 0) {
        QCoreApplication app(argc, argv);
        return crashInsideWrite(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    tst_CrashLeftovers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashleftovers.moc"
