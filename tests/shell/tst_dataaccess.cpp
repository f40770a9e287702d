/*
 * Qt Test cases for the shell's data-access calls, each run against a fresh Fixture database with
 * a ScriptedPrompter that records every prompt shown. They check how OpenSQL and ExecuteSQL report
 * failures, how Transaction guards undo every write when any statement or nested guard fails, what
 * opening a missing data or config database says and leaves on disk, the SQL helper functions, the
 * connection text, and file-in-use detection. Where a write must leave nothing behind, a dump
 * taken before is compared with one taken after.
 */
#include "platform/fileservices.h"
#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/rights.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QFile>
#include <QtTest>

class tst_DataAccess : public QObject
{
    Q_OBJECT
private slots:
    void openSqlFailureShowsStatement();
    void executeSqlFailsSilently();
    void openSqlReattachesAndReopens();
    void writeFailingAtEachStatementLeavesFileUnchanged_data();
    void writeFailingAtEachStatementLeavesFileUnchanged();
    void nestedGuardFailureRollsBackOutermost();
    void missingDataFileShowsMessageAndCreatesNothing();
    void missingConfigDatabase();
    void sqlFunctions_data();
    void sqlFunctions();
    void connectionText();
    void openDataFileCountsAsInUse();
};

void tst_DataAccess::openSqlFailureShowsStatement()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    SqlQuery q;
    // A failed OpenSQL shows the statement with its parameter filled in and the quote doubled, so
    // Levi's becomes 'Levi''s', and leaves the query inactive.
    QVERIFY(!OpenSQL(q, QStringLiteral("select * from NoSuchTable where code=?"), {QStringLiteral("Levi's")}));
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QCOMPARE(p.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(p.last().text, QStringLiteral("select * from NoSuchTable where code='Levi''s'"));
    QVERIFY(!q.isActive());
}

void tst_DataAccess::executeSqlFailsSilently()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    // Autoid 1 of the settings row exists: a second one violates the key.
    QVERIFY(!ExecuteSQL(QStringLiteral("insert into SysSetup(Autoid) values(1)")));
    // Unlike OpenSQL, a failed ExecuteSQL shows nothing.
    QVERIFY(p.calls().isEmpty());
}

void tst_DataAccess::openSqlReattachesAndReopens()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    // The query starts on the config connection; OpenSQL must move it to the main connection
    // before running the new statement.
    SqlQuery q(ConfigConnectionName);
    QVERIFY(q.open(QStringLiteral("select * from Dbset")));
    QVERIFY(OpenSQL(q, QStringLiteral("select SysVernum from SysVersion")));
    QCOMPARE(q.connectionName(), MainConnectionName);
    QCOMPARE(q.text(QStringLiteral("sysvernum")), QStringLiteral("1305")); // field names ignore case
    QVERIFY(p.calls().isEmpty());
}

void tst_DataAccess::writeFailingAtEachStatementLeavesFileUnchanged_data()
{
    QTest::addColumn<int>("failAt");
    QTest::newRow("first statement") << 1;
    QTest::newRow("second statement") << 2;
    QTest::newRow("third statement") << 3;
}

void tst_DataAccess::writeFailingAtEachStatementLeavesFileUnchanged()
{
    QFETCH(int, failAt);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    const QString before = f.dump();

    // Each data row makes a different one of the three writes below fail: the insert, the update
    // or the log line.
    setFailAtStatement(failAt);
    bool committed;
    {
        Transaction tx;
        // Results of the single statements are ignored here; the failure must surface only through
        // commit.
        ExecuteSQL(QStringLiteral("insert into Users(Username,Psd,Usermod) values(?,?,?)"),
                   {QStringLiteral("ZHANG"), QString(), QStringLiteral("操作员")});
        ExecuteSQL(QStringLiteral("update SysSetup set Groupname=? where Autoid=1"), {QStringLiteral("新公司")});
        WriteLog(QStringLiteral("用户管理"), QStringLiteral("新增"), QStringLiteral("创建用户:ZHANG/操作员"));
        committed = tx.commit();
    }
    // Set back to 0 before the dump and the clean write, which should run without an injected
    // failure.
    setFailAtStatement(0);
    QVERIFY(!committed);
    // Even when only the third statement fails, the two writes before it are gone.
    QCOMPARE(f.dump(), before);

    // The same write without a failure lands whole.
    {
        Transaction tx;
        QVERIFY(ExecuteSQL(QStringLiteral("update SysSetup set Groupname=? where Autoid=1"), {QStringLiteral("新公司")}));
        QVERIFY(WriteLog(QStringLiteral("帐套设置"), QStringLiteral("修改"), QString()));
        QVERIFY(tx.commit());
    }
    QCOMPARE(f.scalar(QStringLiteral("select Groupname from SysSetup where Autoid=1")).toString(), QStringLiteral("新公司"));
}

void tst_DataAccess::nestedGuardFailureRollsBackOutermost()
{
    Fixture f;
    QVERIFY(f.open());
    const QString before = f.dump();
    {
        Transaction outer;
        QVERIFY(ExecuteSQL(QStringLiteral("update SysSetup set tel='1' where Autoid=1")));
        {
            // An inner guard left without commit marks the outer one failed, although every
            // statement in it succeeded.
            Transaction inner;
            QVERIFY(ExecuteSQL(QStringLiteral("update SysSetup set fman='x' where Autoid=1")));
            // left without commit: counts as a failure
        }
        QVERIFY(ExecuteSQL(QStringLiteral("update SysSetup set lxman='y' where Autoid=1")));
        QVERIFY(!outer.ok());
        QVERIFY(!outer.commit());
    }
    QCOMPARE(f.dump(), before);
    // Once the outer guard is gone, no transaction remains open.
    QVERIFY(!Transaction::active());
}

void tst_DataAccess::missingDataFileShowsMessageAndCreatesNothing()
{
    Fixture f;
    ScriptedPrompter p;
    const QString rel = QStringLiteral("data/NONE/QXTStandData.qdb");
    // A data file that does not exist is not created: the call fails with a two-part ShowMsg, icon
    // 2 and one button.
    QVERIFY(!OpenJetConnection(MainConnectionName, rel, QString()));
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, QStringLiteral("ShowMsg"));
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(p.last().buttons, 1);
    QCOMPARE(p.last().text, QStringLiteral("无法打开数据库,请检查程序安装目录中"));
    QCOMPARE(p.last().text2, QStringLiteral("Data文件夹是否存在数据库！！！"));
    QVERIFY(!QFile::exists(f.folder() + rel));
    // The missing folder is not made either.
    QVERIFY(!QDir(f.folder() + "data/NONE").exists());
}

void tst_DataAccess::missingConfigDatabase()
{
    Fixture f;
    // All connections are closed before the config file is removed.
    closeAllConnections();
    QVERIFY(QFile::remove(f.folder() + "Configs.qdb"));
    ScriptedPrompter p;
    // The missing config database gives an icon-3 message and is not recreated.
    QVERIFY(!createTfdmlog().connected);
    QCOMPARE(p.last().icon, 3);
    QCOMPARE(p.last().text, QStringLiteral("无法打开配置数据库，请重新安装程序！"));
    QVERIFY(!QFile::exists(f.folder() + "Configs.qdb"));
}

void tst_DataAccess::sqlFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");
    // Round ties to even, so Round(2.5) gives 2 rather than 3.
    QTest::newRow("Round ties to even") << "Round(2.5)" << QVariant(2.0);
    QTest::newRow("Round two places") << "Round(-2.675,2)" << QVariant(-2.67);
    QTest::newRow("Round one place") << "Round(4.35,1)" << QVariant(4.3);
    // Mid is 1-based and counts characters: from the 5th character of XSCK202401150009, 8
    // characters give 20240115.
    QTest::newRow("Mid by characters") << "Mid('XSCK202401150009',5,8)" << QVariant(QStringLiteral("20240115"));
    // With no length, Mid runs to the end: from the 3rd of five Chinese characters it returns the
    // last three.
    QTest::newRow("Mid of Chinese") << "Mid('销售出库单',3)" << QVariant(QStringLiteral("出库单"));
    QTest::newRow("Year") << "Year('2024-03-05')" << QVariant(2024);
    QTest::newRow("Month") << "Month('2024-03-05 10:11:12')" << QVariant(3);
    QTest::newRow("Nz null") << "Nz(null,0)" << QVariant(0);
}

void tst_DataAccess::sqlFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    Fixture f;
    QVERIFY(f.open());
    const QVariant v = f.scalar(QStringLiteral("select ") + expression);
    // Doubles are compared as numbers; other results are compared as text, so an integer 2024
    // matches "2024" whatever type the query returns.
    if (expected.typeId() == QMetaType::Double)
        QCOMPARE(v.toDouble(), expected.toDouble());
    else
        QCOMPARE(v.toString(), expected.toString());
}

void tst_DataAccess::connectionText()
{
    Fixture f;
    // The expected text uses an empty password and a data source made from the fixture's folder
    // plus the relative path.
    QCOMPARE(JetConnectionText(QStringLiteral("data/T1/QXTStandData.qdb"), QString()),
             QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Jet OLEDB:Database Password=;Data Source=")
                 + f.folder() + QStringLiteral("data/T1/QXTStandData.qdb;Persist Security Info=True"));
}

void tst_DataAccess::openDataFileCountsAsInUse()
{
    Fixture f;
    QVERIFY(f.open());
    const QString file = f.folder() + "data/T1/QXTStandData.qdb";
    // The file counts as in use while the main connection holds it open, and no longer once that
    // connection is closed.
    QVERIFY(IsFileInUse(file));
    closeConnection(MainConnectionName);
    QVERIFY(!IsFileInUse(file));
}

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(tst_DataAccess)
#include "tst_dataaccess.moc"
