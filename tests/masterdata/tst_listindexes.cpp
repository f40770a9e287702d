/*
 * Checks with SQLite's explain query plan that the statements behind the category lists, the goods
 * selector and a party's balance sums use their named indexes. It also checks that
 * EnsureTemplateLayout recreates those indexes after they are dropped. planOf returns the plan's
 * detail lines, joined by newlines, or the error text. planUsesIndex only checks that the expected
 * index name appears in that text.
 */
#include "masterdata/goodsselect.h"
#include "masterdata/parties.h"
#include "shell/dataaccess.h"
#include "shell/upgrade.h"
#include "support/fixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The statements the lists and the selector run on every open walk an
// index: a category node, the selector's stock, a party's balance rows.
class tst_ListIndexes : public QObject
{
    Q_OBJECT
private slots:
    void planUsesIndex_data();
    void planUsesIndex();
    void olderSetGetsTheIndexes();
};

namespace {

// Column 3 of each plan row is its detail text. On a prepare or exec failure the error text is
// returned instead, so the QVERIFY2 message shows it.
QString planOf(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(connection());
    if (!q.prepare(QStringLiteral("explain query plan ") + sql))
        return q.lastError().text();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        return q.lastError().text();
    QStringList lines;
    while (q.next())
        lines << q.value(3).toString();
    return lines.join(u'\n');
}

} // namespace

void tst_ListIndexes::planUsesIndex_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("expected");

    // Uses the exact SQL and parameters that the customer list builds for category node 0001.
    const PartyQuery node = partyRowsQuery(PartyKind::Customer, QStringLiteral("0001"), false);
    QTest::newRow("customer category node") << node.sql << node.params << QStringLiteral("INDEX T_kh_snum");
    // The fixed prefix 0001% lets the LIKE on snum use the T_Goods_snum index.
    QTest::newRow("goods category node")
        << QStringLiteral("select * from T_Goods where snum like ? escape '\\' order by goodsnum asc")
        << QVariantList{QStringLiteral("0001%")} << QStringLiteral("INDEX T_Goods_snum");

    GoodsSelectFilter one;
    one.warehouse = QStringLiteral("001");
    const GoodsSelectSql inOne = goodsSelectQuery(one);
    QTest::newRow("selector stock in one warehouse")
        << inOne.sql << inOne.params << QStringLiteral("INDEX Stockpile_Goodsnum_Cknum");
    // Adds category 0001 to the one-warehouse filter, so the category index is used alongside the
    // warehouse filter.
    GoodsSelectFilter node2 = one;
    node2.category = QStringLiteral("0001");
    const GoodsSelectSql inNode = goodsSelectQuery(node2);
    QTest::newRow("selector category node") << inNode.sql << inNode.params << QStringLiteral("INDEX T_Goods_snum");

    QTest::newRow("customer sorted by name")
        << QStringLiteral("select * from (select * from T_kh order by khnum asc) order by \"khname\" collate nocase desc limit 100")
        << QVariantList{} << QStringLiteral("INDEX T_kh_khname");
    // The sums read only columns in V_BankAllList_khnum_sums, so the plan must report a covering
    // index and never reach the table.
    QTest::newRow("both sides of a customer")
        << QStringLiteral("select sum(case when PayGettype<>'预收款' then Paysum end), sum(case when billtype='核销单' then "
                          "Paysum end), sum(yhsum), sum(Getsum) from V_BankAllList where khnum=? and NoAccount=0")
        << QVariantList{QStringLiteral("KH001")} << QStringLiteral("COVERING INDEX V_BankAllList_khnum_sums");
}

void tst_ListIndexes::planUsesIndex()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY(f.open());
    // A category node and the stock join must not read the whole table.
    const QString plan = planOf(sql, params);
    // A substring check is used because the detail line contains more text than the index name
    // alone.
    QVERIFY2(plan.contains(expected), qPrintable(plan));
}

void tst_ListIndexes::olderSetGetsTheIndexes()
{
    Fixture f;
    QVERIFY(f.open());
    // These six indexes are dropped to simulate an older set that lacks them; EnsureTemplateLayout
    // must create each one again.
    const QStringList names = {QStringLiteral("T_kh_khname"), QStringLiteral("T_gys_gysname"),
                               QStringLiteral("T_Goods_Goodsname"), QStringLiteral("V_BankAllList_khnum_sums"),
                               QStringLiteral("V_BankAllList_gysnum_sums"), QStringLiteral("Syslogs_Dates")};
    for (const QString &n : names)
        QVERIFY(f.exec(QStringLiteral("drop index %1").arg(n)));
    EnsureTemplateLayout(MainConnectionName);
    for (const QString &n : names)
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and name=?"), {n}).toInt(), 1);
    EnsureTemplateLayout(MainConnectionName); // a second time changes nothing
}

QTEST_MAIN(tst_ListIndexes)
#include "tst_listindexes.moc"
