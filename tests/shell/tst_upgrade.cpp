/*
 * Tests the upgrade of older account-set files. makeOldFile takes the fixture's current template
 * back to an older layout: it drops columns and their layout rows, stores category codes more than
 * once and writes the old version number. upgradeExitCode then runs UpgradeDataFile. Because
 * initTestCase installs an exit handler that throws ProgramExited, a program exit comes back as a
 * code and the test keeps running. Results are read back through layout, categories, schema and
 * whole-file dumps, and ScriptedPrompter records every message shown. TableHasColumn,
 * WriteVersionRegistry and EnsureTemplateLayout are also tested directly.
 */
#include "platform/programexit.h"
#include "platform/programsettings.h"
#include "shell/dataaccess.h"
#include "shell/systemservices.h"
#include "shell/upgrade.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Thrown by the exit handler that initTestCase installs, carrying the exit code the program asked
// for.
struct ProgramExited
{
    int code;
};

// Compared exactly with the texts ScriptedPrompter records, for success and for failure.
const QString doneText = QStringLiteral("数据升级完成！");
const QString failedText = QStringLiteral("数据文件非本软件数据库！请重新安装程序！");

// Talname keys of the three layouts that the upgrade changes.
const QString receivables = QStringLiteral("应收账款明细表");
const QString payables = QStringLiteral("应付账款明细表");
const QString stockTake = QStringLiteral("库存盘点单");

// Removes a layout row and closes the gap it leaves, as the older layouts were.
void dropLayoutRow(Fixture &f, const QString &key, const QString &field)
{
    // The position is read before the delete, so later rows can move down by one: after removing
    // position 4 from 0..6, rows 5 and 6 become 4 and 5 in both Colnum and RepColnum.
    const int position = f.scalar(QStringLiteral("select Colnum from TableSetup where Talname=? and Colkey=?"),
                                  {key, field})
                             .toInt();
    QVERIFY(f.exec(QStringLiteral("delete from TableSetup where Talname=? and Colkey=?"), {key, field}));
    QVERIFY(f.exec(QStringLiteral("update TableSetup set Colnum=Colnum-1,RepColnum=RepColnum-1 "
                                  "where Talname=? and Colnum>?"),
                   {key, position}));
}

// The current template taken back to an older layout version, with category
// codes stored more than once (as only 1304 files could hold them).
void makeOldFile(Fixture &f, int version)
{
    QVERIFY(f.open());
    // Below 1304 the advance columns and their layout rows go too; every version loses PdPrice.
    if (version < 1304) {
        QVERIFY(f.exec(QStringLiteral("ALTER TABLE TempYsklist DROP COLUMN YusSum")));
        QVERIFY(f.exec(QStringLiteral("ALTER TABLE TempYfklist DROP COLUMN YufSum")));
        dropLayoutRow(f, receivables, QStringLiteral("YusSum"));
        dropLayoutRow(f, payables, QStringLiteral("YufSum"));
    }
    QVERIFY(f.exec(QStringLiteral("ALTER TABLE B_OthGoodsPDList DROP COLUMN PdPrice")));
    dropLayoutRow(f, stockTake, QStringLiteral("PdPrice"));

    // Goods code 0001 is stored three times, once under parent 0002, and the first customer name
    // ends in a space, so the deduplicated result shows both which row is kept and that names are
    // trimmed; suppliers have no duplicate and must stay as they are.
    const QString goods = QStringLiteral("insert into T_GoodsSort(Snum,Sortname,Pnum) values(?,?,?)");
    QVERIFY(f.exec(goods, {"0001", "Levi's", "00"}));
    QVERIFY(f.exec(goods, {"0002", "文具", "00"}));
    QVERIFY(f.exec(goods, {"0001", "饮料", "00"}));
    QVERIFY(f.exec(goods, {"000201", "笔", "0002"}));
    QVERIFY(f.exec(goods, {"0001", "零食", "0002"}));
    const QString customers = QStringLiteral("insert into T_khsort(Snum,Sortname,Pnum) values(?,?,?)");
    QVERIFY(f.exec(customers, {"0001", "批发 ", "00"}));
    QVERIFY(f.exec(customers, {"0001", "零售", "00"}));
    QVERIFY(f.exec(QStringLiteral("insert into T_gysSort(Snum,Sortname,Pnum) values('0001','厂家','00')")));

    // The version is written last, as text, since the upgrade reads SysVernum to pick its steps.
    QVERIFY(f.exec(QStringLiteral("update SysVersion set SysVernum=? where id=1"), {QString::number(version)}));
}

// Rows come out as "Snum:Sortname:Pnum" in Autoid order joined by commas, including the template's
// root row, for example "00:全部客户:0,0001:批发:00".
QString categories(const QString &table)
{
    SqlQuery q;
    q.open(QStringLiteral("select Snum,Sortname,Pnum from %1 order by Autoid").arg(table));
    QStringList rows;
    for (int i = 0; i < q.recordCount(); ++i)
        rows << q.valueAt(i, 0).toString() + ':' + q.valueAt(i, 1).toString() + ':' + q.valueAt(i, 2).toString();
    return rows.join(',');
}

// Column keys in layout order; a position or default position out of step
// with the order shows as "key@colnum/repcolnum".
QStringList layout(const QString &key)
{
    SqlQuery q;
    q.open(QStringLiteral("select Colkey,Colnum,RepColnum from TableSetup where Talname=? order by Colnum,Autoid"),
           {key});
    QStringList keys;
    for (int i = 0; i < q.recordCount(); ++i) {
        QString k = q.valueAt(i, 0).toString();
        // Positions must run 0, 1, 2 … in both columns; a key at index 3 stored with Colnum 4 and
        // RepColnum 4 shows as "key@4/4", so the comparison fails naming it.
        if (q.valueAt(i, 1).toInt() != i || q.valueAt(i, 2).toInt() != i)
            k += QStringLiteral("@%1/%2").arg(q.valueAt(i, 1).toInt()).arg(q.valueAt(i, 2).toInt());
        keys << k;
    }
    return keys;
}

// Takes the list by value, so the shared expected lists stay untouched; every copy of the item is
// removed.
QStringList without(QStringList list, const QString &item)
{
    list.removeAll(item);
    return list;
}

QString schema(Fixture &f)
{
    // Statements are sorted by object name so the text does not depend on creation order; objects
    // with NULL sql, such as automatic indexes, are left out.
    return f.scalar(QStringLiteral("select group_concat(sql, char(10)) from "
                                   "(select sql from sqlite_master where sql is not null order by name)"))
        .toString();
}

// Runs the upgrade; the exit code when it ended the program, -1 otherwise.
int upgradeExitCode(const QString &version, bool *result = nullptr)
{
    // result is written only when UpgradeDataFile returns; when the exit handler throws, the
    // caller gets the exit code and result stays as it was.
    try {
        const bool r = UpgradeDataFile(version);
        if (result)
            *result = r;
    } catch (const ProgramExited &e) {
        return e.code;
    }
    return -1;
}

// Expected layouts after the upgrade; the tests remove the advance column for files that did not
// get it.
const QStringList receivableColumns{"Billdate", "Billnum", "Billtype", "Paygettype", "YusSum", "Addsum",
                                    "Decsum", "Balancesum", "zy", "pjnum", "ygname", "bmname"};
const QStringList payableColumns{"Billdate", "Billnum", "Billtype", "Paygettype", "YufSum", "Addsum",
                                 "Decsum", "Balancesum", "zy", "pjnum", "ygname", "bmname"};
// The upgrade's row for PdPrice lands after the row that held position 10.
const QStringList upgradedStockTakeColumns{"goodsnum", "goodsname", "spec", "units", "snum", "Sortname",
                                           "Quantity", "Price", "Unitsum", "PdQuan", "MoreQuan", "PdPrice",
                                           "MoreUnitsum", "rem", "bar", "candi"};
// A layout row the template adds takes the template's place.
const QStringList templateStockTakeColumns{"goodsnum", "goodsname", "spec", "units", "snum", "Sortname",
                                           "Quantity", "Price", "Unitsum", "PdQuan", "PdPrice", "MoreQuan",
                                           "MoreUnitsum", "rem", "bar", "candi"};

// The old category rows in Autoid order, the template's root row first, which the upgrade must
// leave alone unless it deduplicates.
const QString oldGoodsCategories = QStringLiteral(
    "00:全部商品:0,0001:Levi's:00,0002:文具:00,0001:饮料:00,000201:笔:0002,0001:零食:0002");
const QString oldCustomerCategories = QStringLiteral("00:全部客户:0,0001:批发 :00,0001:零售:00");
const QString supplierCategories = QStringLiteral("00:全部供应商:0,0001:厂家:00");

} // namespace

class tst_Upgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void tableHasColumn_data();
    void tableHasColumn();
    void writeVersionRegistry_data();
    void writeVersionRegistry();

    void upgradeBringsFileTo1305_data();
    void upgradeBringsFileTo1305();
    void secondRunChangesNothing_data();
    void secondRunChangesNothing();
    void failureLeavesFileAtOldVersion_data();
    void failureLeavesFileAtOldVersion();
    void newerFileIsLeftAlone();
    void olderSetGetsReportIndexes();
};

void tst_Upgrade::initTestCase()
{
    // Throwing unwinds out of UpgradeDataFile into upgradeExitCode instead of ending the test
    // process; cleanupTestCase puts back an empty handler.
    setProgramExitHandler([](int code) { throw ProgramExited{code}; });
}

void tst_Upgrade::cleanupTestCase() { setProgramExitHandler({}); }

void tst_Upgrade::tableHasColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("has");
    QTest::addColumn<bool>("readable");
    QTest::newRow("column") << "TempYsklist" << "YusSum" << true << true;
    // These rows require table names to match in any case while column names must match exactly.
    QTest::newRow("table name in other case") << "tempysklist" << "YusSum" << true << true;
    QTest::newRow("column name in other case") << "TempYsklist" << "yussum" << false << true;
    QTest::newRow("no such column") << "TempYsklist" << "YufSum" << false << true;
    QTest::newRow("no such table") << "NoSuchTable" << "YusSum" << false << false;
}

void tst_Upgrade::tableHasColumn()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(bool, has);
    QFETCH(bool, readable);
    Fixture f;
    QVERIFY(f.open());
    f.exec(QStringLiteral("delete from TempYsklist")); // the answer must not depend on rows
    // ok starts as the opposite of the expected value, so the test proves TableHasColumn writes
    // it.
    bool ok = !readable;
    QCOMPARE(TableHasColumn(table, column, &ok), has);
    QCOMPARE(ok, readable);
}

void tst_Upgrade::writeVersionRegistry_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing stored") << QVariant() << true;
    // A stored version that equals the current one after trimming blanks means nothing is written:
    // ProVerNum keeps the stored text and every other key stays absent.
    QTest::newRow("this version with blanks") << QVariant(QStringLiteral(" 2.3.1310 ")) << false;
    QTest::newRow("older version") << QVariant(QStringLiteral("2.3.1300")) << true;
    QTest::newRow("blank") << QVariant(QStringLiteral("  ")) << true;
}

void tst_Upgrade::writeVersionRegistry()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, written);
    Fixture f;
    // The "nothing stored" row leaves the setting absent, which must count as a version to
    // replace.
    if (stored.isValid())
        setProgramSetting(QStringLiteral("Version/ProVerNum"), stored);

    WriteVersionRegistry();

    // ProPath must be the fixture's folder.
    const QVariantMap expected{{"Provername", QStringLiteral("TamselDorvik标准版")},
                               {"Sysname", QStringLiteral("OlmetQXTVusk")},
                               {"ProVerNum", QStringLiteral("2.3.1310")},
                               {"DBVerNum", QStringLiteral("1305")},
                               {"ProUpDate", QStringLiteral("2013.09")},
                               {"ProPath", f.folder()}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant value = programSetting(QStringLiteral("Version/") + it.key());
        if (written)
            QCOMPARE(value.toString(), it.value().toString());
        else if (it.key() == QLatin1String("ProVerNum"))
            QCOMPARE(value, stored);
        else
            QVERIFY2(!value.isValid(), qPrintable(it.key()));
    }
}

void tst_Upgrade::upgradeBringsFileTo1305_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("columnsAdded");
    QTest::addColumn<bool>("deduplicated");
    // No step of its own: the template's layout brings the columns.
    QTest::newRow("1200: the template's columns") << 1200 << true << false;
    QTest::newRow("1301") << 1301 << true << false;
    QTest::newRow("1303") << 1303 << true << false;
    // Only 1304 files can hold duplicate codes, so only they are deduplicated.
    QTest::newRow("1304") << 1304 << true << true;
}

void tst_Upgrade::upgradeBringsFileTo1305()
{
    QFETCH(int, version);
    QFETCH(bool, columnsAdded);
    QFETCH(bool, deduplicated);
    Fixture f;
    makeOldFile(f, version);
    ScriptedPrompter p;

    bool result = false;
    // -1 means the upgrade returned normally instead of ending the program.
    QCOMPARE(upgradeExitCode(QString::number(version), &result), -1);

    QVERIFY(result);
    QCOMPARE(p.texts(), QStringList{doneText});
    QCOMPARE(f.scalar(QStringLiteral("select SysVernum from SysVersion where id=1")).toString(), QStringLiteral("1305"));

    // 1304 files already had the advance columns.
    const bool advances = columnsAdded || version == 1304;
    QCOMPARE(TableHasColumn(QStringLiteral("TempYsklist"), QStringLiteral("YusSum")), advances);
    QCOMPARE(TableHasColumn(QStringLiteral("TempYfklist"), QStringLiteral("YufSum")), advances);
    QCOMPARE(TableHasColumn(QStringLiteral("B_OthGoodsPDList"), QStringLiteral("PdPrice")), columnsAdded);
    QCOMPARE(layout(receivables), advances ? receivableColumns : without(receivableColumns, "YusSum"));
    QCOMPARE(layout(payables), advances ? payableColumns : without(payableColumns, "YufSum"));
    // Below 1301 the file takes the template's layout order, with PdPrice before MoreQuan; from
    // 1301 the upgrade inserts PdPrice after MoreQuan.
    QCOMPARE(layout(stockTake), version < 1301 ? templateStockTakeColumns : upgradedStockTakeColumns);

    if (columnsAdded) {
        QCOMPARE(f.scalar(QStringLiteral("select group_concat(type||' '||dflt_value) from "
                                         "pragma_table_info('B_OthGoodsPDList') where name='PdPrice'"))
                     .toString(),
                 QStringLiteral("REAL 0"));
        QCOMPARE(f.scalar(QStringLiteral("select Colname||'|'||width||'|'||vis||'|'||RepColname||'|'||RepWidth"
                                         "||'|'||Repvis||'|'||MustVis from TableSetup where Colkey='PdPrice'"))
                     .toString(),
                 QStringLiteral("盘点单价|65|1|盘点单价|65|1|0"));
    }
    // Only files below 1304 had the receivable advance row added by the upgrade, so only they are
    // checked for its caption and widths.
    if (columnsAdded && version < 1304)
        QCOMPARE(f.scalar(QStringLiteral("select Colname||'|'||width||'|'||vis||'|'||MustVis from TableSetup "
                                         "where Talname=? and Colkey='YusSum'"),
                          {receivables})
                     .toString(),
                 QStringLiteral("预收金额|76|1|0"));

    // One row per code with the values of the oldest row, which keeps its
    // place in the order of creation.
    QCOMPARE(categories(QStringLiteral("T_GoodsSort")),
             deduplicated ? QStringLiteral("00:全部商品:0,0001:Levi's:00,0002:文具:00,000201:笔:0002")
                          : oldGoodsCategories);
    QCOMPARE(categories(QStringLiteral("T_khsort")),
             deduplicated ? QStringLiteral("00:全部客户:0,0001:批发:00") : oldCustomerCategories);
    // Suppliers had no duplicates and must not change in any case.
    QCOMPARE(categories(QStringLiteral("T_gysSort")), supplierCategories);
}

void tst_Upgrade::secondRunChangesNothing_data()
{
    QTest::addColumn<QString>("again");
    QTest::newRow("as 1301") << "1301";
    QTest::newRow("as 1304") << "1304";
    QTest::newRow("as 1305") << "1305";
}

void tst_Upgrade::secondRunChangesNothing()
{
    QFETCH(QString, again);
    Fixture f;
    // The file is upgraded once from 1304; running again as any listed version must leave the dump
    // and the schema unchanged and show the completion message a second time.
    makeOldFile(f, 1304);
    ScriptedPrompter p;
    QCOMPARE(upgradeExitCode(QStringLiteral("1304")), -1);
    const QString upgraded = f.dump();
    const QString upgradedSchema = schema(f);

    QCOMPARE(upgradeExitCode(again), -1);

    QCOMPARE(f.dump(), upgraded);
    QCOMPARE(schema(f), upgradedSchema);
    QCOMPARE(p.texts(), (QStringList{doneText, doneText}));
}

void tst_Upgrade::failureLeavesFileAtOldVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("1301") << 1301;
    QTest::newRow("1304") << 1304;
}

void tst_Upgrade::failureLeavesFileAtOldVersion()
{
    QFETCH(int, version);
    Fixture f;
    makeOldFile(f, version);
    // Connections are closed first, so the bytes copied are the file as written with nothing still
    // holding it open.
    closeAllConnections();
    const QString path = f.folder() + QStringLiteral("data/T1/QXTStandData.qdb");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray oldFile = file.readAll();
    file.close();
    // Every run starts from the same old file, reconnected as at a start.
    auto restart = [&] {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(oldFile);
        file.close();
        createTfdmlog();
        QVERIFY(f.open());
    };

    restart();
    const QString before = f.dump();
    const QString beforeSchema = schema(f);
    {
        ScriptedPrompter p;
        // A value of 0 asks for no failure, and this run lets statementCount report how many
        // statements the upgrade makes, which bounds the loop below.
        setFailAtStatement(0);
        QCOMPARE(upgradeExitCode(QString::number(version)), -1);
    }
    const int statements = statementCount();
    // At least ten statements, so a count that stays at zero cannot pass the loop vacuously.
    QVERIFY2(statements >= 10, qPrintable(QString::number(statements)));

    // Each run fails at statement n, from the first to the last. Every time the program must exit
    // with 0 after showing only the failure message, and the file must equal the old one in rows
    // and schema.
    for (int n = 1; n <= statements; ++n) {
        closeAllConnections();
        restart();
        ScriptedPrompter p;

        setFailAtStatement(n);
        const int exitCode = upgradeExitCode(QString::number(version));
        // Reset at once so the reopening and dumps below run without an injected failure.
        setFailAtStatement(0);

        const QByteArray where = QByteArray("failing statement ") + QByteArray::number(n);
        QVERIFY2(exitCode == 0, where.constData());
        QVERIFY2(p.texts() == QStringList{failedText}, where.constData());
        // The exit closed both connections.
        createTfdmlog();
        QVERIFY(f.open());
        QVERIFY2(f.dump() == before, where.constData());
        QVERIFY2(schema(f) == beforeSchema, where.constData());
    }
}

void tst_Upgrade::newerFileIsLeftAlone()
{
    Fixture f;
    QVERIFY(f.open());
    // A version above 1305 must make UpgradeDataFile return false without any prompt and without
    // touching the file.
    QVERIFY(f.exec(QStringLiteral("update SysVersion set SysVernum='1306' where id=1")));
    const QString before = f.dump();
    ScriptedPrompter p;
    bool result = true;
    QCOMPARE(upgradeExitCode(QStringLiteral("1306"), &result), -1);
    QVERIFY(!result);
    QVERIFY(p.calls().isEmpty());
    QCOMPARE(f.dump(), before);
}

// A set made before the report indexes gets them when it is opened, and a
// month of sales-out bills is then read through the date index.
void tst_Upgrade::olderSetGetsReportIndexes()
{
    Fixture f;
    QVERIFY(f.open());
    const QStringList names = {
        QStringLiteral("B_Goutorder_Billdate_Billnum"), QStringLiteral("B_Goutorder_khnum_Billdate"),
        QStringLiteral("B_Goodsout_Billdate_Billnum"),  QStringLiteral("B_Goodsout_khnum_Billdate"),
        QStringLiteral("B_Goutback_Billdate_Billnum"),  QStringLiteral("B_Goutback_khnum_Billdate"),
        QStringLiteral("T_kh_khname"),                  QStringLiteral("T_Goods_Goodsname")};
    // Dropping the indexes makes the fixture look like a set made before them.
    for (const QString &n : names)
        QVERIFY(f.exec(QStringLiteral("drop index %1").arg(n)));
    EnsureTemplateLayout(MainConnectionName);
    EnsureTemplateLayout(MainConnectionName); // a second open changes nothing
    for (const QString &n : names)
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and name=?"), {n}).toInt(), 1);
    // The first plan row for a month's range on Billdate must name the date index.
    QSqlQuery plan(connection());
    QVERIFY(plan.exec(QStringLiteral("explain query plan select Billnum from B_Goodsout "
                                     "where Billdate >= '2026-03-01' and Billdate <= '2026-03-31'")));
    QVERIFY(plan.next());
    QVERIFY2(plan.value(3).toString().contains(QStringLiteral("B_Goodsout_Billdate_Billnum")),
             qPrintable(plan.value(3).toString()));
}

QTEST_GUILESS_MAIN(tst_Upgrade)
#include "tst_upgrade.moc"
