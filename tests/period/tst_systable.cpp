/*
 * Checks that an account set's SysTable agrees with the program's table list. The first test reads
 * every SysTable row into a map keyed by lower-cased name. It then walks each table in the file
 * and sorts it into one of two cases: never listed, or known with its role. A table counts as
 * bill-dated when it has both a billdate and a setacc column. The other tests show that
 * listedTables keeps only rows the program itself knows, gives nothing when its read fails, and
 * that reopening a set with no SysTable builds the table again.
 */
#include "period/systable.h"
#include "shell/dataaccess.h"
#include "support/fixture.h"

#include <QSqlQuery>
#include <QtTest>

// The table list: every table of the template is either listed with the role
// the program knows or never listed, and a file's list is only believed
// where the program agrees with it.
class tst_SysTable : public QObject
{
    Q_OBJECT
private slots:
    void everyTableIsListedOrNeverListed_data();
    void everyTableIsListedOrNeverListed();
    void fileListIsCheckedAgainstTheProgram();
    void failedReadRefuses();
    void olderSetGetsTheListAtOpen();
};

namespace {

// One SysTable row as read: role holds TabType and type2 holds Tabtype2, both as text.
struct FileRow
{
    QString role;
    QString type2;
};

} // namespace

// Runs the walk over an account set made from the empty template and from the example template,
// since they may hold different tables.
void tst_SysTable::everyTableIsListedOrNeverListed_data()
{
    QTest::addColumn<bool>("example");
    QTest::newRow("empty template") << false;
    QTest::newRow("example template") << true;
}

void tst_SysTable::everyTableIsListedOrNeverListed()
{
    QFETCH(bool, example);
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("测试"), example);
    QVERIFY(f.open());
    QSqlDatabase db = connection();

    // Keys are lower-cased so that a file spelling such as "t_goods" still matches the name
    // sqlite_master gives.
    QHash<QString, FileRow> file;
    QSqlQuery rows(db);
    QVERIFY(rows.exec(QStringLiteral("select Tabname,TabType,Tabtype2 from SysTable")));
    while (rows.next())
        file.insert(rows.value(0).toString().toLower(), {rows.value(1).toString(), rows.value(2).toString()});
    // The map has as many rows as the known list only if the file lists each known table once and
    // nothing more, with names told apart regardless of case.
    QCOMPARE(file.size(), systable::knownTables().size());

    QSqlQuery tables(db);
    QVERIFY(tables.exec(QStringLiteral("select name from sqlite_master where type='table' "
                                       "and name not like 'sqlite_%' order by name")));
    int walked = 0;
    while (tables.next()) {
        const QString name = tables.value(0).toString();
        ++walked;
        QSet<QString> columns;
        QSqlQuery info(db);
        QVERIFY(info.exec(QStringLiteral("pragma table_info(\"%1\")").arg(name)));
        while (info.next())
            columns.insert(info.value(1).toString().toLower());
        // Both columns are needed; a table with billdate but no setacc is not bill-dated.
        const bool billDated = columns.contains(QStringLiteral("billdate")) && columns.contains(QStringLiteral("setacc"));

        // Never-listed tables must be absent from the program's list and from the file, and must
        // not be bill-dated.
        if (systable::isNeverListed(name)) {
            QVERIFY2(!systable::findKnown(name), qPrintable(name));
            QVERIFY2(!file.contains(name.toLower()), qPrintable(name + " is listed in the file"));
            QVERIFY2(!billDated, qPrintable(name + " has bill dates but is never listed"));
            continue;
        }
        const systable::Entry *known = systable::findKnown(name);
        QVERIFY2(known, qPrintable(name + " is neither listed nor never listed"));
        QVERIFY2(file.contains(name.toLower()), qPrintable(name + " is missing from the file's SysTable"));
        QCOMPARE(file.value(name.toLower()).role, QString(QLatin1Char(known->role)));
        QCOMPARE(known->billDated, billDated);
        // A NULL Tabtype2 reads as an empty string, which equals QString(), so bill-dated tables
        // must carry "B" and all others must carry nothing.
        QCOMPARE(file.value(name.toLower()).type2, billDated ? QStringLiteral("B") : QString());
    }
    // More tables than known ones proves the never-listed branch was taken at least once.
    QVERIFY(walked > systable::knownTables().size());
    // Every listed name exists as a table.
    for (const systable::Entry &e : systable::knownTables())
        QVERIFY2(f.scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"), {e.name})
                         .toInt() == 1,
                 qPrintable(e.name));
}

void tst_SysTable::fileListIsCheckedAgainstTheProgram()
{
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("测试"));
    QVERIFY(f.open());
    // Starts from an empty SysTable so that only the rows below are seen.
    QVERIFY(f.exec(QStringLiteral("delete from SysTable")));
    const QList<QStringList> rows = {
        {QStringLiteral("users"), QStringLiteral("B")},          // never listed
        {QStringLiteral("UserMod"), QStringLiteral("M")},        // never listed
        {QStringLiteral("T_Unknown"), QStringLiteral("B")},      // not the program's
        {QStringLiteral("x; drop table Users"), QStringLiteral("B")},
        {QStringLiteral("T_kh"), QStringLiteral("B")},           // the program says 'Z'
        {QStringLiteral("b_goodsin"), QStringLiteral("b")},      // spelt otherwise: kept, in the program's spelling
        {QStringLiteral(" Syslogs "), QStringLiteral("B")},
        {QStringLiteral("TempZcfz"), QStringLiteral("M")},
        {QStringLiteral("T_Goods"), QStringLiteral("Z")},
        {QStringLiteral("Stockpile"), QStringLiteral("Q")},
    };
    for (const QStringList &r : rows)
        QVERIFY(f.exec(QStringLiteral("insert into SysTable (Tabname,TabType) values (?,?)"), {r[0], r[1]}));

    // "BM" admits roles B and M. T_kh is left out although the file says B, the lower-case "b" row
    // is kept, " Syslogs " comes back trimmed, and names the program doesn't know are dropped.
    const systable::Listed bm = systable::listedTables(MainConnectionName, QStringLiteral("BM"));
    QVERIFY(bm.ok);
    QCOMPARE(bm.names, (QStringList{QStringLiteral("B_Goodsin"), QStringLiteral("Syslogs"), QStringLiteral("TempZcfz")}));
    // With "ZQBM", the Z and Q rows (T_Goods, Stockpile) join the three above.
    const systable::Listed all = systable::listedTables(connection(), QStringLiteral("ZQBM"));
    QVERIFY(all.ok);
    QCOMPARE(all.names, (QStringList{QStringLiteral("B_Goodsin"), QStringLiteral("Syslogs"), QStringLiteral("TempZcfz"),
                                     QStringLiteral("T_Goods"), QStringLiteral("Stockpile")}));
}

void tst_SysTable::failedReadRefuses()
{
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("测试"));
    QVERIFY(f.open());
    setFailAtStatement(1);
    const systable::Listed listed = systable::listedTables(MainConnectionName, QStringLiteral("BM"));
    // The failure setting is cleared before any check, because a failing QVERIFY returns at once
    // and would otherwise leave later statements failing.
    setFailAtStatement(0);
    QVERIFY(!listed.ok);
    QVERIFY(listed.names.isEmpty());
}

void tst_SysTable::olderSetGetsTheListAtOpen()
{
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("测试"));
    QVERIFY(f.open());
    // Dropping SysTable and closing every connection makes the next open meet a set without it.
    QVERIFY(f.exec(QStringLiteral("drop table SysTable")));
    closeAllConnections();
    QVERIFY(f.open());
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from SysTable")).toInt(), systable::knownTables().size());
    // B_Goodsout must come back with TabType B and Tabtype2 B, so the concatenation reads "BB".
    QCOMPARE(f.scalar(QStringLiteral("select TabType||Tabtype2 from SysTable where Tabname='B_Goodsout'")).toString(),
             QStringLiteral("BB"));
}

// GUI-less main is enough because no widget is shown here.
QTEST_GUILESS_MAIN(tst_SysTable)
#include "tst_systable.moc"
