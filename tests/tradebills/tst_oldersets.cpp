// An account set made by an earlier build opens in this one with every table,
// column, view, index and seed row of the template, and takes bills; a set
// that cannot be brought there is refused and left as it was.

#include "platform/clock.h"
#include "platform/programexit.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "shell/upgrade.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/purchasebills.h"
#include "tradebills/rowprices.h"
#include "tradebills/salesbills.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Thrown by the exit handler set in initTestCase, so a program exit becomes a catchable value that
// carries its exit code.
struct ProgramExited
{
    int code;
};

// The single message expected when a set is refused; it is compared against the whole list of
// prompted texts.
const QString refusal = QStringLiteral("数据文件非本软件数据库！请重新安装程序！");

// Path of the data file of the account set with the given code, under the fixture's folder.
QString setFile(const Fixture &f, const QString &code) { return f.folder() + "data/" + code + "/QXTStandData.qdb"; }

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the set's file by one made from an SQL text.
void buildFromDump(const QString &path, const QString &dumpFile)
{
    QFile dump(dumpFile);
    QVERIFY2(dump.open(QIODevice::ReadOnly), qPrintable(dumpFile));
    const QByteArray sql = dump.readAll();
    // The file is removed first so the dump runs into a new, empty database rather than on top of
    // existing tables.
    QFile::remove(path);
    const QString name = QStringLiteral("olderbuild");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        // The raw sqlite3 handle is taken from the Qt driver because sqlite3_exec runs every
        // statement of the text, while a QSqlQuery runs only one.
        auto *handle = *static_cast<sqlite3 **>(db.driver()->handle().data());
        char *error = nullptr;
        const int rc = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &error);
        // On failure the message SQLite returned is shown with the check.
        QVERIFY2(rc == SQLITE_OK, error);
        db.close();
    }
    // The connection is removed only after the block, once the QSqlDatabase copy is destroyed; Qt
    // warns and keeps the connection while a copy is still alive.
    QSqlDatabase::removeDatabase(name);
}

QStringList column(const QString &connectionName, const QString &sql)
{
    QSqlQuery q(connection(connectionName));
    QStringList out;
    if (!q.exec(sql))
        return {QStringLiteral("<unreadable> ") + sql};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Tables with their columns (name, type, default, not null), views with
// their text, indexes with their columns: one sorted line each, column
// order aside.
QStringList layoutOf(const QString &connectionName)
{
    QStringList lines;
    lines << column(connectionName,
                    "select 'table '||m.name||' '||p.name||' '||p.type||' '||coalesce(p.dflt_value,'-')||' '||p.\"notnull\""
                    "||' '||p.pk from sqlite_master m, pragma_table_info(m.name) p where m.type='table' "
                    "and m.name not like 'sqlite%'");
    lines << column(connectionName, "select 'view '||name||' '||sql from sqlite_master where type='view'");
    // Index columns are joined in seqno order, so an index on (khnum) and one on (khnum, Billdate)
    // give different lines.
    lines << column(connectionName,
                    "select 'index '||m.name||' on '||m.tbl_name||' unique '||l.\"unique\"||' ('||"
                    "(select group_concat(name) from (select name from pragma_index_info(m.name) order by seqno))||')' "
                    "from sqlite_master m join pragma_index_list(m.tbl_name) l on l.name=m.name where m.type='index'");
    // Sorting makes the list independent of sqlite_master order, so only differences in content
    // fail a comparison.
    lines.sort();
    return lines;
}

QString seedRowsOf(const QString &connectionName)
{
    // Seed rows are counted per group rather than compared row by row, except TableSetup, whose
    // Colkeys are listed in Colnum order; the result is one newline-joined value.
    return column(connectionName,
                  "select group_concat(line, char(10)) from (select 'Findbillcol '||Billtype||' '||count(*) as line "
                  "from Findbillcol group by Billtype union all select 'TableSetup '||Talname||' '||group_concat(Colkey) "
                  "from (select * from TableSetup order by Talname,Colnum) group by Talname union all "
                  "select 'Oth_indata '||Modname||' '||count(*) from Oth_indata group by Modname "
                  "union all select 'UserMod '||Username||' '||count(*) from UserMod group by Username "
                  "union all select 'SysSetup '||count(*) from SysSetup union all select 'Users '||count(*) from Users "
                  "union all select 'Z_wordsort '||count(*) from Z_wordsort order by 1)")
        .join(QString());
}

// The layout and seed rows of a set fresh from the template, read once.
struct FreshSet
{
    QStringList layout;
    QString seeds;
};

FreshSet freshSet()
{
    Fixture f;
    const QString name = QStringLiteral("fresh");
    // The template file itself is opened read-only and then closed, so the reference is taken
    // without touching any account set.
    openDataFile(name, f.folder() + "data/QXTStandData.qdb", true);
    FreshSet fresh{layoutOf(name), seedRowsOf(name)};
    closeConnection(name);
    return fresh;
}

// Opens the set as the login does; the exit code when the open ended the program.
int openExitCode(Fixture &f)
{
    // -1 means the open returned without ending the program; the value open returns is not checked
    // here.
    try {
        f.open();
    } catch (const ProgramExited &e) {
        return e.code;
    }
    return -1;
}

// Connects the set as a start does, counting only the connect's statements.
int connectExitCode()
{
    // Points the login context at the T1 set's file before connecting.
    loginContext().AccountSetPath = QStringLiteral("data/T1/QXTStandData.qdb");
    try {
        ConnectAccountSet();
    } catch (const ProgramExited &e) {
        return e.code;
    }
    return -1;
}

TradeBillLine lineOf(const QString &goods, double qty, double price)
{
    TradeBillLine l;
    l.line.goodsnum = goods;
    l.line.goodsname = goods + QStringLiteral("名");
    // CalcTradeRowAmount works out the line's amounts from quantity and price, with 100 and 0
    // passed for its last two arguments.
    CalcTradeRowAmount(l.line, qty, price, 100, 0);
    return l;
}

} // namespace

class tst_OlderSets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void newSetOpensUnchanged_data();
    void newSetOpensUnchanged();
    void olderSetOpensAndTakesBills();
    void differingViewIndexAndMissingSeedRows();
    void tableOfAnotherShapeIsMadeAgain();
    void setThatCannotBeBroughtUpIsRefused_data();
    void setThatCannotBeBroughtUpIsRefused();
    void failedStatementLeavesOlderSet();
    void versionUpgradeEndsAtTheTemplate();

private:
    // Path of the SQL dump of an older set, found in initTestCase.
    QString m_dump;
};

void tst_OlderSets::initTestCase()
{
    // Without this handler an exit during an open would end the test run; with it, each exit code
    // reaches a catch in the helpers.
    setProgramExitHandler([](int code) { throw ProgramExited{code}; });
    // QFINDTESTDATA gives an empty string when the file is not found, and the next check turns
    // that into a failure of the whole test case.
    m_dump = QFINDTESTDATA("tradebills/data/oldset_f3b4393.sql");
    QVERIFY(!m_dump.isEmpty());
}

// The empty handler restores the default exit behaviour after the last test.
void tst_OlderSets::cleanupTestCase() { setProgramExitHandler({}); }

void tst_OlderSets::newSetOpensUnchanged_data()
{
    QTest::addColumn<bool>("example");
    QTest::newRow("empty template") << false;
    QTest::newRow("example template") << true;
}

// The usual open: a set as the template made it writes nothing.
void tst_OlderSets::newSetOpensUnchanged()
{
    QFETCH(bool, example);
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("新账套"), example);
    const QByteArray made = bytesOf(setFile(f, "T1"));
    ScriptedPrompter p;
    // 0 injects no failure, and statementCount then gives the connect's statements, which must be
    // none for a set fresh from the template.
    setFailAtStatement(0);
    QCOMPARE(connectExitCode(), -1);
    QCOMPARE(statementCount(), 0);
    QVERIFY(p.calls().isEmpty());
    closeAllConnections();
    // Byte equality shows the connect wrote nothing at all to the file.
    QVERIFY(bytesOf(setFile(f, "T1")) == made);
}

void tst_OlderSets::olderSetOpensAndTakesBills()
{
    const FreshSet fresh = freshSet();
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("旧账套"));
    buildFromDump(setFile(f, "T1"), m_dump);
    ScriptedPrompter p;

    // The first open brings the older set up silently: no prompt, then the same layout and seed
    // rows as a fresh set.
    QCOMPARE(openExitCode(f), -1);
    QVERIFY(p.calls().isEmpty());
    QCOMPARE(layoutOf(MainConnectionName), fresh.layout);
    QCOMPARE(seedRowsOf(MainConnectionName), fresh.seeds);

    // A second open finds nothing to do and writes nothing.
    closeAllConnections();
    const QByteArray upgraded = bytesOf(setFile(f, "T1"));
    QCOMPARE(openExitCode(f), -1);
    closeAllConnections();
    QCOMPARE(bytesOf(setFile(f, "T1")), upgraded);
    // A third open leaves the main connection in place for the bills written below.
    QCOMPARE(openExitCode(f), -1);

    // The bills of the tables the older set lacked.
    setClockOverride([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
    // Settings are filled so that bills can be saved on the overridden date, with NowDate and
    // StartDate before 2024-03-05.
    QVERIFY(f.exec("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01', Colum5=1, fkc=0, "
                   "khce=0, outpricets=0 where Autoid=1"));
    QVERIFY(f.exec("insert into T_gys(gysnum,gysname) values('SP1','甲供应商')"));
    QVERIFY(f.exec("insert into T_kh(khnum,khname) values('KH1','丙客户')"));
    QVERIFY(f.exec("insert into T_Storage(cknum,ckname) values('01','主仓库')"));
    QVERIFY(f.exec("insert into T_Goods(Goodsnum,Goodsname) values('G1','G1名')"));
    QVERIFY(f.exec("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('A1','现金',1000,1000)"));
    OpenSettingsRow();

    PurchaseInBill in;
    in.billdate = QStringLiteral("2024-03-05");
    in.gysnum = QStringLiteral("SP1");
    in.gysname = QStringLiteral("甲供应商");
    in.cknum = QStringLiteral("01");
    in.banknum = QStringLiteral("A1");
    in.billRebate = QStringLiteral("100");
    in.paid = 50;
    in.paidText = QStringLiteral("50");
    in.discountText = QStringLiteral("0");
    // 10 of G1 at 5 makes a purchase of 50, all of it paid from account A1.
    in.lines << lineOf("G1", 10, 5);
    QString payment;
    QCOMPARE(CheckPurchaseInSave(in), PurchaseSaveCheck::Ok);
    QVERIFY(WritePurchaseInBill(in, QStringLiteral("采购入库单"), QStringLiteral("新增"), payment));

    SalesOutBill out;
    out.billdate = QStringLiteral("2024-03-05");
    out.khnum = QStringLiteral("KH1");
    out.khname = QStringLiteral("丙客户");
    out.cknum = QStringLiteral("01");
    out.ckname = QStringLiteral("主仓库");
    out.banknum = QStringLiteral("A1");
    out.received = 36;
    out.receivedText = QStringLiteral("36");
    out.discountText = QStringLiteral("0");
    out.billRebate = QStringLiteral("100");
    // 4 of G1 at 9 makes a sale of 36, all of it received into account A1.
    out.lines << lineOf("G1", 4, 9);
    QString receipt;
    QCOMPARE(CheckSalesOutSave(out), SaveCheck::Ok);
    QVERIFY(WriteSalesOutBill(out, QStringLiteral("销售出库单"), QStringLiteral("新增"), receipt));
    setClockOverride({});

    // Stock is 10 in less 4 out, giving 6, valued at the purchase price of 5, giving 30.
    QCOMPARE(f.scalar("select Quantity||'|'||Unitsum from Stockpile where Goodsnum='G1' and Cknum='01'").toString(),
             QStringLiteral("6.0|30.0"));
    // 1000 less the 50 paid, plus the 36 received.
    QCOMPARE(f.scalar("select balance from T_bankkey where num='A1'").toDouble(), 986.0);
    QCOMPARE(f.scalar("select count(*) from B_Goodsinlist where Billnum=?", {in.billnum}).toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from B_Getlist where Billnum=?", {receipt}).toInt(), 1);
    // Neither bill showed any prompt text.
    QVERIFY(p.texts().isEmpty());
    QCOMPARE(layoutOf(MainConnectionName), fresh.layout);
}

// A view or index of another text is replaced by the template's; seed rows
// the set lacks come back by key, a row the user changed stays as it is.
void tst_OlderSets::differingViewIndexAndMissingSeedRows()
{
    const FreshSet fresh = freshSet();
    Fixture f;
    QVERIFY(f.open());
    const QString widths = QStringLiteral("select group_concat(colkey||':'||colwidth) from "
                                          "(select * from Findbillcol where Billtype='采购入库单' order by colnum)");
    const QString before = f.scalar(widths).toString();
    // Each change below moves the set away from the template in one way: a view and an index with
    // other text, an extra index, one widened and several deleted Findbillcol rows, a deleted
    // TableSetup row with later columns moved down, and renamed settings and administrator.
    QVERIFY(f.exec("drop view Q_Goodsout"));
    QVERIFY(f.exec("create view Q_Goodsout as select Billnum from B_Goodsout"));
    QVERIFY(f.exec("drop index B_Goodsout_khnum_Billdate"));
    QVERIFY(f.exec("create index B_Goodsout_khnum_Billdate on B_Goodsout (khnum)"));
    QVERIFY(f.exec("create index Old_Goodsname on T_Goods (Goodsname, Goodsnum)"));
    // The first column by colnum is kept and widened, making it the row the user changed; every
    // other row of that bill type is deleted.
    const QString firstKey = f.scalar("select colkey from Findbillcol where Billtype='采购入库单' order by colnum").toString();
    QVERIFY(f.exec("update Findbillcol set colwidth=colwidth+7 where Billtype='采购入库单' and colkey=?", {firstKey}));
    QVERIFY(f.exec("delete from Findbillcol where Billtype='采购入库单' and colkey<>?", {firstKey}));
    QVERIFY(f.exec("delete from TableSetup where Talname='应收账款明细表' and Colkey='YusSum'"));
    QVERIFY(f.exec("update TableSetup set Colnum=Colnum-1, RepColnum=RepColnum-1 where Talname='应收账款明细表' and Colnum>4"));
    QVERIFY(f.exec("update SysSetup set Groupname='某公司' where Autoid=1"));
    QVERIFY(f.exec("update Users set Username='Boss' where Username='Admin'"));
    QVERIFY(f.exec("update UserMod set Username='Boss' where Username='Admin'"));
    closeAllConnections();

    ScriptedPrompter p;
    QCOMPARE(openExitCode(f), -1);
    QVERIFY(p.calls().isEmpty());
    QCOMPARE(layoutOf(MainConnectionName), fresh.layout);
    // The extra index is dropped, since the template has no index of that name.
    QCOMPARE(f.scalar("select count(*) from sqlite_master where name='Old_Goodsname'").toInt(), 0);
    QStringList expected = before.split(',');
    // Expected widths are the template's, except the first, which keeps the 7 added to it; a
    // template width of 60 would read key:67.
    expected[0] = firstKey + ':' + QString::number(expected[0].section(':', 1).toInt() + 7);
    QCOMPARE(f.scalar(widths).toString(), expected.join(','));
    // YusSum comes back at Colnum 4, and the columns after it read 5 onward, whatever the shift
    // above left.
    QCOMPARE(f.scalar("select group_concat(Colkey||Colnum) from (select * from TableSetup "
                      "where Talname='应收账款明细表' order by Colnum)").toString(),
             QStringLiteral("Billdate0,Billnum1,Billtype2,Paygettype3,YusSum4,Addsum5,Decsum6,Balancesum7,zy8,pjnum9,"
                            "ygname10,bmname11"));
    // The single settings row and the renamed administrator stand as they are.
    QCOMPARE(f.scalar("select group_concat(Groupname) from SysSetup").toString(), QStringLiteral("某公司"));
    QCOMPARE(f.scalar("select group_concat(Username) from Users").toString(), QStringLiteral("Boss"));
    // No rights come back for the name the administrator no longer has.
    QCOMPARE(f.scalar("select count(*) from UserMod where Username='Admin'").toInt(), 0);
}

// A column of another type is not altered in place: the table is made again
// from the template, with the set's rows, its own further column and its counter.
void tst_OlderSets::tableOfAnotherShapeIsMadeAgain()
{
    const FreshSet fresh = freshSet();
    Fixture f;
    QVERIFY(f.open());
    // Row 9 is inserted and then deleted, so the AUTOINCREMENT counter stands at 9 while the
    // largest Autoid left is 5; the insert at the end getting 10 shows the counter was carried
    // over.
    for (const char *sql : {"drop view Q_Goodsinlist", "drop table B_Goodsinlist",
                            "create table B_Goodsinlist (Autoid INTEGER PRIMARY KEY AUTOINCREMENT, Billnum INTEGER, "
                            "Mine TEXT DEFAULT 'x', Quantity REAL DEFAULT 0)",
                            "insert into B_Goodsinlist(Autoid,Billnum,Mine,Quantity) values(5,123,'own',2),(9,1,'',0)",
                            "delete from B_Goodsinlist where Autoid=9"})
        QVERIFY2(f.exec(QString::fromUtf8(sql)), sql);
    closeAllConnections();

    ScriptedPrompter p;
    QCOMPARE(openExitCode(f), -1);
    QVERIFY(p.calls().isEmpty());
    QStringList layout = layoutOf(MainConnectionName);
    // The set's own column survives as exactly one extra layout line (TEXT, default 'x', nullable,
    // not a key), and all the rest must match the template.
    QCOMPARE(layout.removeAll(QStringLiteral("table B_Goodsinlist Mine TEXT 'x' 0 0")), 1);
    QCOMPARE(layout, fresh.layout);
    // Row 5 keeps its Autoid and values, and the Rownum column the set lacked reads 0.
    QCOMPARE(f.scalar("select Autoid||'|'||Billnum||'|'||Mine||'|'||Quantity||'|'||Rownum from B_Goodsinlist").toString(),
             QStringLiteral("5|123|own|2.0|0"));
    QVERIFY(f.exec("insert into B_Goodsinlist(Billnum) values('CGRK1')"));
    QCOMPARE(f.scalar("select max(Autoid) from B_Goodsinlist").toInt(), 10);
}

void tst_OlderSets::setThatCannotBeBroughtUpIsRefused_data()
{
    // Each row's statements are run on a good set, and readOnly opens the result without write
    // access.
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<bool>("readOnly");
    // This adds a row whose id is NULL, which the template's column may not hold.
    QTest::newRow("a value a column of the template may not hold")
        << QStringList{"create table SysVersion2 (Autoid INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER, "
                       "SysVernum TEXT COLLATE NOCASE DEFAULT '', SysName TEXT COLLATE NOCASE DEFAULT '')",
                       "insert into SysVersion2 select * from SysVersion", "insert into SysVersion2(id) values(NULL)",
                       "drop table SysVersion", "alter table SysVersion2 rename to SysVersion"}
        << false;
    // G1 and g1 differ only in case, yet they clash under the template's unique index, so these
    // rows cannot be copied into it.
    QTest::newRow("rows a unique index of the template refuses")
        << QStringList{"drop index T_Goods_Goodsnum", "insert into T_Goods(Goodsnum,Goodsname) values('G1','甲')",
                       "insert into T_Goods(Goodsnum,Goodsname) values('g1','乙')"}
        << false;
    // The name SysPrint then belongs to an index, so the template's table of that name cannot be
    // made.
    QTest::newRow("an index where the template has a table")
        << QStringList{"drop table SysPrint", "create table SysPrint2 (x)", "create index SysPrint on SysPrint2 (x)"}
        << false;
    // Restoring the missing view needs a write, which a read-only file cannot take.
    QTest::newRow("read-only file lacking a view") << QStringList{"drop view Q_Goodsout"} << true;
}

void tst_OlderSets::setThatCannotBeBroughtUpIsRefused()
{
    QFETCH(QStringList, change);
    QFETCH(bool, readOnly);
    Fixture f;
    QVERIFY(f.open());
    for (const QString &sql : change)
        QVERIFY2(f.exec(sql), qPrintable(sql));
    closeAllConnections();
    const QByteArray before = bytesOf(setFile(f, "T1"));
    ScriptedPrompter p;

    int exitCode = -1;
    if (readOnly) {
        // The program opens what it may only read read-only.
        QVERIFY(openDataFile(MainConnectionName, setFile(f, "T1"), true));
        try {
            // The layout is brought up directly on the read-only connection; a refusal ends the
            // program and is caught here as its exit code.
            EnsureTemplateLayout(MainConnectionName);
        } catch (const ProgramExited &e) {
            exitCode = e.code;
        }
    } else {
        exitCode = openExitCode(f);
    }

    // Every case ends with exit code 0 after the one refusal message, and the file's bytes stay as
    // they were before.
    QCOMPARE(exitCode, 0);
    QCOMPARE(p.texts(), QStringList{refusal});
    closeAllConnections();
    QVERIFY(bytesOf(setFile(f, "T1")) == before);
}

// A statement failing anywhere in the bringing up leaves the older set as it was.
void tst_OlderSets::failedStatementLeavesOlderSet()
{
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("旧账套"));
    buildFromDump(setFile(f, "T1"), m_dump);
    const QByteArray older = bytesOf(setFile(f, "T1"));
    // A first run with no injected failure counts the statements that bringing the set up needs.
    setFailAtStatement(0);
    {
        ScriptedPrompter p;
        QCOMPARE(connectExitCode(), -1);
    }
    closeAllConnections();
    const int statements = statementCount();
    // More than 50 statements, so the loop below tries a failure at many points.
    QVERIFY2(statements > 50, qPrintable(QString::number(statements)));

    for (int n = 1; n <= statements; ++n) {
        // The older bytes are written back before each try, so every failing point starts from the
        // same set.
        QFile file(setFile(f, "T1"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(older);
        file.close();
        ScriptedPrompter p;
        // Statement n is made to fail, and injection is turned off right after, so the checks and
        // closes that follow run normally.
        setFailAtStatement(n);
        const int exitCode = connectExitCode();
        setFailAtStatement(0);
        const QByteArray where = "failing statement " + QByteArray::number(n);
        // Each failure must end with the refusal and with the file byte-for-byte as it was,
        // showing that all the steps are undone together.
        QVERIFY2(exitCode == 0, where.constData());
        QVERIFY2(p.texts() == QStringList{refusal}, where.constData());
        closeAllConnections();
        QVERIFY2(bytesOf(setFile(f, "T1")) == older, where.constData());
    }
}

// An older version waits for the version upgrade, which the user agrees to
// first, and then ends at the template's layout too.
void tst_OlderSets::versionUpgradeEndsAtTheTemplate()
{
    const FreshSet fresh = freshSet();
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("旧账套"));
    buildFromDump(setFile(f, "T1"), m_dump);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(setFile(f, "T1"));
        QVERIFY(db.open());
        // The older set is marked with version 1304 through its own connection, which is closed
        // and removed before the fixture opens the file.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("update SysVersion set SysVernum='1304' where id=1")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
    const QByteArray older = bytesOf(setFile(f, "T1"));
    ScriptedPrompter p;

    // With an older version the open writes nothing, which the byte check after closing confirms.
    QCOMPARE(openExitCode(f), -1);
    closeAllConnections();
    QVERIFY(bytesOf(setFile(f, "T1")) == older); // nothing before the question
    QCOMPARE(openExitCode(f), -1);
    // The upgrade brings the set to the template's layout and seed rows, and its completion text
    // is the only text shown.
    QVERIFY(UpgradeDataFile(QStringLiteral("1304")));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据升级完成！")});
    QCOMPARE(layoutOf(MainConnectionName), fresh.layout);
    QCOMPARE(seedRowsOf(MainConnectionName), fresh.seeds);
}

QTEST_GUILESS_MAIN(tst_OlderSets)
#include "tst_oldersets.moc"
