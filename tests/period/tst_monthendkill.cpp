// The close and the reopen killed for real: a child process runs them on
// the shop's file and dies before a chosen statement, spread over the whole
// run and once after the commit. Opened again, the file holds row for row
// either the month as it was or the finished result.
#include "monthshop.h"
#include "period/monthend.h"
#include "platform/programfolder.h"
#include "shell/logincontext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include "support/killchild.h"

#include <QtTest>

#include <cstdio>

namespace {

const QString livePath = QStringLiteral("data/T1/QXTStandData.qdb");

// ---------------------------------------------------------------- child

int runMonthEnd(const QString &folder, const QString &operation, int killAt)
{
    startChildSession(folder, livePath, QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    ScriptedPrompter prompter(QList<int>(10, 1));
    setKillAtStatement(killAt);
    const MonthEndResult r = operation == QLatin1String("close") ? RunMonthClose() : RunMonthReopen();
    return finishChild(int(r));
}

// ---------------------------------------------------------------- parent

ChildOutcome runChild(const QString &folder, const QString &operation, int killAt)
{
    return runKillChild({QStringLiteral("--monthend"), folder, operation, QString::number(killAt)});
}

} // namespace

class tst_MonthEndKill : public QObject
{
    Q_OBJECT
private slots:
    void killed_data();
    void killed();
};

void tst_MonthEndKill::killed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("close") << "close";
    QTest::newRow("reopen") << "reopen";
}

void tst_MonthEndKill::killed()
{
    QFETCH(QString, operation);
    MonthShop s;
    const QString folder = s.f.folder();
    const QString live = folder + livePath;
    closeAllConnections();
    const QString open = folder + "month-open.qdb";
    const QString closed = folder + "month-closed.qdb";
    QVERIFY(QFile::copy(live, open));

    // The uninterrupted runs give the results and the number of statements.
    ChildOutcome whole = runChild(folder, "close", 0);
    QCOMPARE(whole.result, int(MonthEndResult::Done));
    QVERIFY(QFile::copy(live, closed));
    if (operation == QLatin1String("reopen")) {
        whole = runChild(folder, "reopen", 0);
        QCOMPARE(whole.result, int(MonthEndResult::Done));
    }
    const QString start = operation == QLatin1String("close") ? open : closed;
    const QString before = rowsOfDataFile(s.f, start);
    const QString after = rowsOfDataFile(s.f, live);
    QVERIFY(before != after);
    QVERIFY(whole.statements > 20);

    // Kill points over the whole run; the last statements come after the commit.
    QList<int> points;
    for (int i = 1; i <= 12; ++i)
        points << qMax(1, whole.statements * i / 12);
    points << 1 << whole.statements - 1;
    int sawBefore = 0, sawAfter = 0;
    for (int n : points) {
        replaceDataFile(start, live);
        const ChildOutcome o = runChild(folder, operation, n);
        QVERIFY2(o.killed, qPrintable(QStringLiteral("statement %1 of %2").arg(n).arg(whole.statements)));
        const QString now = rowsOfDataFile(s.f, live);
        QVERIFY2(now == before || now == after, qPrintable(QStringLiteral("killed before statement %1").arg(n)));
        (now == before ? sawBefore : sawAfter)++;
    }
    QVERIFY(sawBefore > 0);
    QVERIFY(sawAfter > 0); // killed after the commit
    QVERIFY(s.f.open());
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--monthend") == 0) {
        QCoreApplication app(argc, argv);
        return runMonthEnd(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    QApplication app(argc, argv);
    tst_MonthEndKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_monthendkill.moc"
