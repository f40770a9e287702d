// The example account set a newcomer creates: its master data holds
// together (categories, warehouses and pinyin initials match the records).
#include "support/fixture.h"
#include "masterdata/pinyin.h"
#include "shell/dataaccess.h"

#include <QtTest>

// Each test runs against an account set EX that init creates with addAccountSet and opens, and
// that cleanup destroys.
class tst_ExampleSet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pinyinMatchesNames_data();
    void pinyinMatchesNames();
    void referencesResolve_data();
    void referencesResolve();

private:
    // An owned raw pointer: made in init, deleted and set to null in cleanup.
    Fixture *m_fixture = nullptr;
};

void tst_ExampleSet::init()
{
    m_fixture = new Fixture;
    m_fixture->addAccountSet(QStringLiteral("EX"), QStringLiteral("例子"), true);
    QVERIFY(m_fixture->open(QStringLiteral("EX")));
}

void tst_ExampleSet::cleanup()
{
    delete m_fixture;
    m_fixture = nullptr;
}

// Each row names a table, its name column and the fewest rows it must hold, so an empty table
// cannot pass the loop.
void tst_ExampleSet::pinyinMatchesNames_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("atLeast");
    QTest::newRow("goods") << "T_Goods" << "Goodsname" << 20;
    QTest::newRow("customers") << "T_kh" << "khname" << 5;
    QTest::newRow("suppliers") << "T_gys" << "gysname" << 3;
    QTest::newRow("warehouses") << "T_Storage" << "ckname" << 2;
    QTest::newRow("accounts") << "T_bankkey" << "Bankkey" << 2;
    QTest::newRow("words") << "Z_wordbook" << "Words" << 1;
    QTest::newRow("departments") << "T_Dept" << "bmname" << 2;
    QTest::newRow("employees") << "T_Employee" << "ygname" << 3;
    QTest::newRow("income/expense items") << "T_IOitem" << "ioname" << 2;
    QTest::newRow("fee items") << "T_fare" << "fyname" << 2;
}

// The rows are typed into the seed by hand; the program finds them by the
// initials it would compute itself.
void tst_ExampleSet::pinyinMatchesNames()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(int, atLeast);
    SqlQuery q;
    // Aliasing the name column as name lets one loop read every table; py is the stored initials
    // column.
    QVERIFY(OpenSQL(q, QStringLiteral("select %1 as name, py from %2").arg(name, table)));
    // QVERIFY2 prints the table name when the row count falls short.
    QVERIFY2(q.recordCount() >= atLeast, qPrintable(table));
    for (q.first(); !q.eof(); q.next())
        QCOMPARE(q.text(QStringLiteral("py")), GetPinyin(q.text(QStringLiteral("name")), 2, 255));
}

// Each query selects the rows that break one rule, so the set holds together when every query
// returns nothing.
void tst_ExampleSet::referencesResolve_data()
{
    QTest::addColumn<QString>("orphans");
    QTest::newRow("goods category") << "select Goodsnum from T_Goods where snum not in (select Snum from T_GoodsSort)";
    // A good's sortname must equal the name of the category its snum points to.
    QTest::newRow("goods category name")
        << "select Goodsnum from T_Goods g where sortname <> (select Sortname from T_GoodsSort s where s.Snum=g.snum)";
    // Only goods with a default warehouse code are checked against that warehouse's name.
    QTest::newRow("goods warehouse")
        << "select Goodsnum from T_Goods g where Defcknum <> '' and DefCkname <> "
           "(select ckname from T_Storage s where s.cknum=g.Defcknum)";
    QTest::newRow("customer category") << "select khnum from T_kh where snum not in (select Snum from T_khsort)";
    QTest::newRow("supplier category") << "select gysnum from T_gys where snum not in (select Snum from T_gysSort)";
    // Balances must equal Qcys minus Qcyus; for suppliers, Qcyf minus Qcyuf.
    QTest::newRow("customer balance") << "select khnum from T_kh where Balances <> Qcys - Qcyus";
    QTest::newRow("supplier balance") << "select gysnum from T_gys where Balances <> Qcyf - Qcyuf";
    // Selects one row only when account 0001 named 现金 is missing.
    QTest::newRow("cash account") << "select 1 where not exists (select * from T_bankkey where num='0001' and Bankkey='现金')";
    QTest::newRow("employee department")
        << "select ygnum from T_Employee e where bmname <> (select bmname from T_Dept d where d.bmnum=e.bmnum)";
    // Any non-empty barcode used two or more times returns a row.
    QTest::newRow("barcodes unique")
        << "select Bar from T_Goods where Bar <> '' group by Bar having count(*) > 1";
}

void tst_ExampleSet::referencesResolve()
{
    QFETCH(QString, orphans);
    SqlQuery q;
    QVERIFY(OpenSQL(q, orphans));
    QCOMPARE(q.recordCount(), 0);
}

QTEST_MAIN(tst_ExampleSet)
#include "tst_exampleset.moc"
