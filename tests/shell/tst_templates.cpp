// The data files the build ships: configuration database and the empty and
// example account-set templates that every new account set is copied from.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Each path is relative to the folder named by OLMET_TEMPLATE_FOLDER and also serves as the
// connection name, which is why cleanupTestCase can close the connections by the same three
// strings.
const QString emptyTemplate = QStringLiteral("data/QXTStandData.qdb");
const QString exampleTemplate = QStringLiteral("data/QXTStandData_Lz.qdb");
const QString configFile = QStringLiteral("template/Configs.qdb");

// One read-only connection per shipped file, named after the file.
QSqlDatabase shippedFile(const QString &relativePath)
{
    // Tests call this many times per file, so the connection made on the first call is handed back
    // and every query on a file shares one handle instead of calling addDatabase again under a
    // name already in use.
    if (QSqlDatabase::contains(relativePath))
        return QSqlDatabase::database(relativePath);
    const QString path = QDir(QStringLiteral(OLMET_TEMPLATE_FOLDER)).filePath(relativePath);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), relativePath);
    db.setDatabaseName(path);
    // Opened read-only so no test can change the shipped files it checks.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // A missing file leaves the connection unopened; filesOpen reports that directly, and queries
    // in other tests then fail through run's warning and their own checks on next() or isActive().
    if (QFile::exists(path))
        db.open();
    return db;
}

// Runs a query that must succeed and returns it positioned before the first row.
QSqlQuery run(const QString &relativePath, const QString &sql)
{
    QSqlQuery query(shippedFile(relativePath));
    // A failing statement only logs the SQL and the driver error; the returned query is then
    // inactive, so the caller's next() or isActive() check is what fails the test.
    if (!query.exec(sql))
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

// Shared data table for the tests that run once for each account-set template; the configuration
// file has other tables, so only filesOpen adds it as an extra row.
void addTemplateRows()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("empty") << emptyTemplate;
    QTest::newRow("example") << exampleTemplate;
}

} // namespace

class tst_Templates : public QObject {
    Q_OBJECT

private slots:
    void filesOpen_data();
    void filesOpen();
    void version_data() { addTemplateRows(); }
    void version();
    void settingsDefaults_data();
    void settingsDefaults();
    void companyName_data();
    void companyName();
    void adminUser_data() { addTemplateRows(); }
    void adminUser();
    void rightCells_data() { addTemplateRows(); }
    void rightCells();
    void systemCommandsGroup_data() { addTemplateRows(); }
    void systemCommandsGroup();
    void configHasNoAccountSets();
    void billNumbersReadOneIndexStep();
    void cleanupTestCase();
};

void tst_Templates::filesOpen_data()
{
    addTemplateRows();
    QTest::newRow("config") << configFile;
}

void tst_Templates::filesOpen()
{
    QFETCH(QString, file);
    // False both when the file was missing, so open was never tried, and when open itself failed.
    QVERIFY2(shippedFile(file).isOpen(), qPrintable(file + QStringLiteral(" is missing or unreadable")));
}

void tst_Templates::version()
{
    QFETCH(QString, file);
    QSqlQuery q = run(file, QStringLiteral("SELECT id, SysVernum, SysName FROM SysVersion WHERE Autoid=1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QStringLiteral("1305"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("OlmetQXTVusk"));
    // Autoid=1 must pick out a single version row.
    QVERIFY(!q.next());
}

void tst_Templates::settingsDefaults_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sale price rule") << "OutPriceSet" << "0";
    QTest::newRow("purchase price rule") << "InPriceSet" << "0";
    QTest::newRow("not started") << "SysStat" << "0";
    QTest::newRow("not carried over") << "Sysover" << "0";
    QTest::newRow("no negative stock") << "fkc" << "0";
    QTest::newRow("reminders at login") << "updowncall" << "1";
    QTest::newRow("quantity decimals") << "Qutdian" << "2";
    QTest::newRow("price decimals") << "Pricedian" << "2";
    QTest::newRow("amount decimals") << "Sumdian" << "2";
    QTest::newRow("tax rate") << "Taxrate" << "13";
    QTest::newRow("prices without tax") << "TaxPrice" << "0";
    QTest::newRow("account may not go negative") << "Colum5" << "1";
    QTest::newRow("automatic codes") << "Autonum" << "1";
    QTest::newRow("operators see own bills") << "czyonly" << "1";
    QTest::newRow("backup prompt at exit") << "OutBackts" << "1";
    // Expected empty text, not NULL: the not-null check in settingsDefaults keeps a NULL column
    // from passing as "" through toString.
    QTest::newRow("no default warehouse") << "cknum" << "";
    QTest::newRow("report caption") << "RepCap" << "";
    QTest::newRow("bill lines") << "BillList" << "40";
}

void tst_Templates::settingsDefaults()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // The column name is inserted as a quoted identifier, so a misspelt field makes the statement
    // fail instead of selecting a string constant; only the empty template is checked.
    QSqlQuery q = run(emptyTemplate, QStringLiteral("SELECT \"%1\" FROM SysSetup WHERE Autoid=1").arg(field));
    QVERIFY(q.next());
    QVERIFY(!q.value(0).isNull());
    QCOMPARE(q.value(0).toString(), expected);
}

void tst_Templates::companyName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << emptyTemplate << "";
    QTest::newRow("example") << exampleTemplate << "Fenwo商贸有限公司";
}

void tst_Templates::companyName()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QSqlQuery q = run(file, QStringLiteral("SELECT Groupname FROM SysSetup WHERE Autoid=1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), expected);
}

void tst_Templates::adminUser()
{
    QFETCH(QString, file);
    QSqlQuery q = run(file, QStringLiteral("SELECT Usermod, Psd FROM Users WHERE Username='Admin'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("管理员"));
    // The empty password ships as a salted hash, never as clear text.
    QVERIFY(q.value(1).toString().startsWith(QStringLiteral("$argon2")));
    // Exactly one Admin user may exist.
    QVERIFY(!q.next());
}

void tst_Templates::rightCells()
{
    QFETCH(QString, file);
    // Every rights cell must hold one of these three marks; an empty or NULL cell reads as "" and
    // fails, with the module and the value in the message.
    const QSet<QString> allowed{QStringLiteral("√"), QStringLiteral("ㄨ"), QStringLiteral("○")};
    QSqlQuery q = run(file, QStringLiteral(
        "SELECT Modname, IsRun, Isadd, IsEdit, Isdel, Isfind, IsPrint, IsOut, IsTabrow "
        "FROM UserMod WHERE Username='Admin' ORDER BY Autoid"));
    QSet<QString> modules;
    while (q.next()) {
        const QString module = q.value(0).toString();
        // A module listed twice for Admin fails the test.
        QVERIFY2(!modules.contains(module), qPrintable(QStringLiteral("duplicate module ") + module));
        modules.insert(module);
        // Columns 1 to 8 are the eight rights columns that follow Modname in the SELECT.
        for (int i = 1; i <= 8; ++i)
            QVERIFY2(allowed.contains(q.value(i).toString()),
                     qPrintable(module + QStringLiteral(": '") + q.value(i).toString() + QLatin1Char('\'')));
    }
    // These two lookups also stop an empty UserMod table from passing, since the loop above would
    // then check nothing.
    QVERIFY(modules.contains(QStringLiteral("销售出库单")));
    QVERIFY(modules.contains(QStringLiteral("帐套设置")));
}

// Operator groups are derived from this group, so it must hold exactly the
// system-management commands.
void tst_Templates::systemCommandsGroup()
{
    QFETCH(QString, file);
    QStringList expected{
        QStringLiteral("用户及权限"), QStringLiteral("帐套设置"), QStringLiteral("系统日志"),
        QStringLiteral("系统重建"), QStringLiteral("数据备份"), QStringLiteral("数据恢复"),
        QStringLiteral("数据压缩与修复"), QStringLiteral("月度结账"), QStringLiteral("账套结转")};
    QSqlQuery q = run(file, QStringLiteral(
        "SELECT Modname FROM UserMod WHERE Username='Admin' AND Sortname='系统管理'"));
    QStringList actual;
    while (q.next())
        actual << q.value(0).toString();
    // Both lists are sorted so row order does not matter, while a duplicate or missing command
    // still makes them differ.
    actual.sort();
    expected.sort();
    QCOMPARE(actual, expected);
}

// Every table numbered by bill number finds the day's last number in an
// index, whatever its history: a scan of every header would grow each save.
void tst_Templates::billNumbersReadOneIndexStep()
{
    QStringList tables;
    // Only unique indexes are listed; the pattern below keeps those whose definition ends in a
    // single billnum column, in any letter case.
    QSqlQuery q = run(emptyTemplate, QStringLiteral("SELECT tbl_name, sql FROM sqlite_master WHERE type='index' "
                                                    "AND sql LIKE 'CREATE UNIQUE INDEX%'"));
    // "CREATE UNIQUE INDEX i ON T (Billnum)" matches, while "(Billnum, Billdate)" does not,
    // because only whitespace may stand between billnum and the closing parenthesis at the end.
    static const QRegularExpression onBillnum(QStringLiteral("\\(\\s*billnum\\s*\\)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    while (q.next()) {
        if (onBillnum.match(q.value(1).toString()).hasMatch())
            tables << q.value(0).toString();
    }
    // At least ten tables must qualify, so a pattern that matches nothing cannot pass the loop
    // vacuously.
    QVERIFY(tables.size() >= 10);
    for (const QString &table : std::as_const(tables)) {
        // The query has the shape of the day's last-number lookup with a fixed key; column 3 of
        // SQLite's EXPLAIN QUERY PLAN output is the step's text.
        QSqlQuery plan = run(emptyTemplate,
                             QStringLiteral("EXPLAIN QUERY PLAN select Billnum from %1 where substr(Billnum,5,8)='20240115' "
                                            "order by substr(Billnum,-4) desc, Billnum desc limit 1")
                                 .arg(table));
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        // A SCAN step, or an extra step such as a temporary B-tree for the ORDER BY, makes this
        // fail, and the message lists every step joined by " / ".
        QVERIFY2(steps.size() == 1 && steps.first().startsWith(QStringLiteral("SEARCH")),
                 qPrintable(table + QStringLiteral(": ") + steps.join(QStringLiteral(" / "))));
    }
}

void tst_Templates::configHasNoAccountSets()
{
    // Naming every column makes the statement fail, leaving the query inactive, if Dbset lacks any
    // of them; the table must also be empty.
    QSqlQuery q = run(configFile, QStringLiteral(
        "SELECT id, dbnum, dbname, Compname, CompTel, CompAdd, CreatDate, Stat, Fettle, dbpath FROM Dbset"));
    QVERIFY(q.isActive());
    QVERIFY(!q.next());
}

void tst_Templates::cleanupTestCase()
{
    // The handle returned by database(name, false) does not open the connection and is a temporary
    // that is gone before removeDatabase, so no copy still holds the connection when it is
    // removed.
    for (const QString &name : {emptyTemplate, exampleTemplate, configFile}) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

QTEST_GUILESS_MAIN(tst_Templates)
#include "tst_templates.moc"
