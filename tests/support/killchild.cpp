/*
 * Runs a write in a child copy of the test program and parses the line it prints. It also gives
 * the child its setup and shutdown steps, and offers ways to put a data file in place and read one
 * back as text.
 */
#include "support/killchild.h"

#include "platform/clock.h"
#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <cstdio>

ChildOutcome runKillChild(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    ChildOutcome out;
    if (!child.waitForStarted())
        return out;
    child.waitForFinished(120000);
    // A child killed before finishChild prints nothing to parse, so statements stays 0 and result
    // stays -1.
    out.killed = child.exitStatus() == QProcess::CrashExit;
    const QByteArray text = child.readAllStandardOutput();
    if (const int at = text.indexOf("statements="); at >= 0)
        out.statements = text.mid(at + 11, text.indexOf(' ', at) - at - 11).toInt();
    if (const int at = text.indexOf("result="); at >= 0)
        out.result = text.mid(at + 7).trimmed().toInt();
    return out;
}

void startChildSession(const QString &folder, const QString &accountSetPath, const QDateTime &now)
{
    setProgramFolder(folder);
    createTfdmlog();
    LoginContext &ctx = loginContext();
    ctx.AccountSetNum = QStringLiteral("T1");
    ctx.AccountSetName = QStringLiteral("测试账套");
    ctx.AccountSetPath = accountSetPath;
    ctx.CurrentUser = QStringLiteral("Admin");
    ctx.CurrentUserGroup = QStringLiteral("管理员");
    setClockOverride([now] { return now; });
    createTfdm();
    OpenSettingsRow();
}

int finishChild(int result)
{
    std::printf("statements=%d result=%d\n", statementCount(), result);
    // Flushed before the connections close, so the line is already written to the pipe.
    std::fflush(stdout);
    closeAllConnections();
    return 0;
}

void replaceDataFile(const QString &from, const QString &to)
{
    // Stale journal or WAL files beside the target would be read with the new copy; QFile::copy
    // also refuses to overwrite.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(to + suffix);
    QFile::copy(from, to);
}

QString rowsOfDataFile(Fixture &f, const QString &file)
{
    if (!openDataFile(QStringLiteral("copy"), file))
        return QStringLiteral("<cannot open>");
    QSqlQuery check(connection(QStringLiteral("copy")));
    const bool whole = check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next()
                       && check.value(0).toString() == QLatin1String("ok");
    // The query is released before its connection is closed.
    check = QSqlQuery();
    const QString rows = whole ? f.dump(QStringLiteral("copy")) : QStringLiteral("<damaged>");
    closeConnection(QStringLiteral("copy"));
    return rows;
}
