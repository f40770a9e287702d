/*
 * Checks the stock, party and account opening-balance calculators against figures worked out by
 * hand from the rows that addBalanceData puts in a fresh Fixture. Each data-driven test fetches a
 * query, calls the matching *At function, and compares the read result with a list of figures in a
 * fixed order. failedReadIsNoBalance checks that a failing statement gives a Failed read with zero
 * figures. readsCoveringIndex runs SQLite's query plan over each prepared statement and requires
 * every ledger scan to use a covering index. olderSetGetsTheLayout rebuilds the database into an
 * older layout and checks that EnsureTemplateLayout brings back the views, the scratch tables and
 * the wider indexes without losing rows.
 */
#include "tradequeries/openingbalances.h"

#include "balancefixture.h"
#include "shell/dataaccess.h"
#include "shell/upgrade.h"
#include "support/fixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Registered so that QTest data columns can hold these types and QFETCH can read them.
Q_DECLARE_METATYPE(BalanceStatement)
Q_DECLARE_METATYPE(ReadResult)

// The three opening calculators against figures worked out by hand from
// balancefixture.h, over start dates before, on and after the movements.
class tst_OpeningBalances : public QObject
{
    Q_OBJECT
private slots:
    void stockBalance_data();
    void stockBalance();
    void partyBalance_data();
    void partyBalance();
    void accountBalance_data();
    void accountBalance();
    void failedReadIsNoBalance();
    void readsCoveringIndex_data();
    void readsCoveringIndex();
    void olderSetGetsTheLayout();
};

namespace {

// Parses an ISO date; a malformed string gives an invalid QDate.
QDate day(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Returns SQLite's query plan detail lines for the statement, one per line, with the parameters
// bound by position; column 3 is the plan's detail text. A prepare or exec failure returns the
// error text instead, and the caller's index check then fails and prints it.
QString planOf(const BalanceStatement &st)
{
    QSqlQuery q(QSqlDatabase::database(MainConnectionName));
    if (!q.prepare(QStringLiteral("explain query plan ") + st.sql))
        return q.lastError().text();
    for (int i = 0; i < st.params.size(); ++i)
        q.bindValue(i, st.params[i]);
    if (!q.exec())
        return q.lastError().text();
    QStringList lines;
    while (q.next())
        lines << q.value(3).toString();
    return lines.join(u'\n');
}

} // namespace

void tst_OpeningBalances::stockBalance_data()
{
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    // opening quantity, opening amount, in quantity, in amount, out quantity, out amount
    QTest::addColumn<QList<double>>("expected");

    // Worked example for the first row: closing is 10 + 20 - 13 = 17, which is the opening of the
    // row that starts after every movement.
    const QDate s = day("2026-03-01"), e = day("2026-03-31");
    QTest::newRow("pair, before every movement")
        << "G001" << "CK01" << s << e << QList<double>{10, 50, 20, 106, 13, 65};
    QTest::newRow("pair, start on the transfer day")
        << "G001" << "CK01" << day("2026-03-10") << e << QList<double>{24, 120, 0, 6, 7, 35};
    // Ending before the transfer leaves only the movements up to that day: 10 + 20 - 6 = 24. That
    // is the opening when the query starts on the transfer day.
    QTest::newRow("pair, end before the transfer")
        << "G001" << "CK01" << s << day("2026-03-09") << QList<double>{10, 50, 20, 100, 6, 30};
    QTest::newRow("pair, after every movement")
        << "G001" << "CK01" << day("2026-04-01") << day("2026-04-30") << QList<double>{17, 91, 0, 0, 0, 0};
    QTest::newRow("receiving warehouse, after the transfer")
        << "G001" << "CK02" << day("2026-03-11") << e << QList<double>{9, 45, 1, 5, 0, 0};
    QTest::newRow("goods in every warehouse: the transfer both ways")
        << "G001" << "" << s << e << QList<double>{14, 70, 26, 136, 13, 65};
    QTest::newRow("every goods item in one warehouse")
        << "" << "CK01" << s << e << QList<double>{16, 68, 20, 106, 14, 68};
    QTest::newRow("all stock") << "" << "" << s << e << QList<double>{20, 88, 26, 136, 14, 68};
    QTest::newRow("all stock, after every movement")
        << "" << "" << day("2026-04-01") << day("2026-04-01") << QList<double>{32, 156, 0, 0, 0, 0};
    // Goods with no rows still give a Found read with all six figures at zero.
    QTest::newRow("goods without rows") << "G404" << "" << s << e << QList<double>{0, 0, 0, 0, 0, 0};
}

void tst_OpeningBalances::stockBalance()
{
    QFETCH(QString, goods);
    QFETCH(QString, warehouse);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QList<double>, expected);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(addBalanceData(f));

    // The query fields are, in order, start, end, goods and warehouse. An empty goods or warehouse
    // code stands for every one.
    const StockBalance b = StockBalanceAt({start, end, goods, warehouse});
    QCOMPARE(b.read, ReadResult::Found);
    const QList<double> got = {b.openingQuantity, b.openingAmount, b.inQuantity, b.inAmount, b.outQuantity, b.outAmount};
    QCOMPARE(got, expected);
    // closingQuantity must equal opening plus in minus out, as computed from the expected row.
    QCOMPARE(b.closingQuantity(), expected[0] + expected[2] - expected[4]);
}

void tst_OpeningBalances::partyBalance_data()
{
    QTest::addColumn<bool>("supplier");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<bool>("leaveOutWriteOffs");
    QTest::addColumn<ReadResult>("read");
    // opening, raised, lowered, closing
    QTest::addColumn<QList<double>>("expected");

    const QDate s = day("2026-03-01");
    // Raised 80 - 20 + 30, lowered 105 (discount 5) + 50 + 30; the other
    // receipt (NoAccount) never counts.
    QTest::newRow("customer, before every movement")
        << false << "K001" << s << false << ReadResult::Found << QList<double>{70, 90, 185, -25};
    // Movements before the start move into the opening: 70 + 60 = 130, and 130 + 30 - 185 still
    // closes at -25.
    QTest::newRow("customer, start on the receipt day")
        << false << "K001" << day("2026-03-10") << false << ReadResult::Found << QList<double>{130, 30, 185, -25};
    QTest::newRow("customer, start on the write-off day")
        << false << "K001" << day("2026-03-15") << false << ReadResult::Found << QList<double>{-25, 30, 30, -25};
    QTest::newRow("customer, write-offs left out")
        << false << "K001" << s << true << ReadResult::Found << QList<double>{70, 60, 155, -25};
    QTest::newRow("customer, after every movement")
        << false << "K001" << day("2026-04-01") << false << ReadResult::Found << QList<double>{-25, 0, 0, -25};
    QTest::newRow("customer without movements")
        << false << "K002" << s << false << ReadResult::Found << QList<double>{10, 0, 0, 10};
    // Ledger rows whose party has no master row give NotFound and all-zero figures.
    QTest::newRow("ledger rows without a master row")
        << false << "K999" << s << false << ReadResult::NotFound << QList<double>{0, 0, 0, 0};
    // This differs from K001 alone by K002's opening of 10: 70 + 10 = 80, and -25 + 10 = -15.
    QTest::newRow("every customer")
        << false << "" << s << false << ReadResult::Found << QList<double>{80, 90, 185, -15};
    QTest::newRow("every customer, start on the receipt day")
        << false << "" << day("2026-03-10") << false << ReadResult::Found << QList<double>{140, 30, 185, -15};
    QTest::newRow("supplier, before every movement")
        << true << "S001" << s << false << ReadResult::Found << QList<double>{150, 100, 62, 188};
    QTest::newRow("supplier, start on the payment day")
        << true << "S001" << day("2026-03-20") << false << ReadResult::Found << QList<double>{250, 0, 62, 188};
    QTest::newRow("every supplier, after every movement")
        << true << "" << day("2026-04-01") << false << ReadResult::Found << QList<double>{188, 0, 0, 188};
}

void tst_OpeningBalances::partyBalance()
{
    QFETCH(bool, supplier);
    QFETCH(QString, party);
    QFETCH(QDate, start);
    QFETCH(bool, leaveOutWriteOffs);
    QFETCH(ReadResult, read);
    QFETCH(QList<double>, expected);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(addBalanceData(f));

    PartyBalanceQuery query;
    query.side = supplier ? PartySide::Supplier : PartySide::Customer;
    query.party = party;
    query.start = start;
    // qMax keeps the end from falling before the start. For a start in the following month, the
    // end is the start itself.
    query.end = qMax(start, day("2026-03-31"));
    query.leaveOutWriteOffs = leaveOutWriteOffs;
    const PartyBalance b = PartyBalanceAt(query);
    QCOMPARE(b.read, read);
    const QList<double> got = {b.opening(), b.raised, b.lowered, b.closing()};
    QCOMPARE(got, expected);
}

void tst_OpeningBalances::accountBalance_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<ReadResult>("read");
    // opening, in, out, closing
    QTest::addColumn<QList<double>>("expected");

    const QDate s = day("2026-03-01");
    QTest::newRow("account, before every movement") << "0001" << s << ReadResult::Found << QList<double>{1000, 150, 0, 1150};
    QTest::newRow("account, start on the advance day")
        << "0001" << day("2026-03-12") << ReadResult::Found << QList<double>{1100, 50, 0, 1150};
    QTest::newRow("account, after every movement")
        << "0001" << day("2026-04-01") << ReadResult::Found << QList<double>{1150, 0, 0, 1150};
    QTest::newRow("other receipt counts for its account")
        << "0002" << s << ReadResult::Found << QList<double>{500, 40, 60, 480};
    QTest::newRow("account, start the day after the other receipt")
        << "0002" << day("2026-03-16") << ReadResult::Found << QList<double>{540, 0, 60, 480};
    QTest::newRow("rows of an account without a master row")
        << "0009" << s << ReadResult::NotFound << QList<double>{0, 0, 0, 0};
    // Closing follows the same rule: 1500 + 197 - 60 = 1637.
    QTest::newRow("every account: every row that names one")
        << "" << s << ReadResult::Found << QList<double>{1500, 197, 60, 1637};
    QTest::newRow("every account, after every movement")
        << "" << day("2026-04-01") << ReadResult::Found << QList<double>{1637, 0, 0, 1637};
}

void tst_OpeningBalances::accountBalance()
{
    QFETCH(QString, account);
    QFETCH(QDate, start);
    QFETCH(ReadResult, read);
    QFETCH(QList<double>, expected);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(addBalanceData(f));

    // The query fields are start, end and account; the end is clamped to the start as in
    // partyBalance.
    const AccountBalance b = AccountBalanceAt({start, qMax(start, day("2026-03-31")), account});
    QCOMPARE(b.read, read);
    const QList<double> got = {b.opening(), b.in, b.out, b.closing()};
    QCOMPARE(got, expected);
}

void tst_OpeningBalances::failedReadIsNoBalance()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(addBalanceData(f));
    const QDate s = day("2026-03-01"), e = day("2026-03-31");

    // The failure is armed again before each calculator, so each one meets it on its own; the call
    // with 0 comes after all three.
    setFailAtStatement(1);
    const StockBalance stock = StockBalanceAt({s, e, QStringLiteral("G001"), QString()});
    setFailAtStatement(1);
    const PartyBalance party = PartyBalanceAt({PartySide::Customer, s, e, QStringLiteral("K001"), false});
    setFailAtStatement(1);
    const AccountBalance account = AccountBalanceAt({s, e, QStringLiteral("0001")});
    setFailAtStatement(0);

    QCOMPARE(stock.read, ReadResult::Failed);
    QCOMPARE(party.read, ReadResult::Failed);
    QCOMPARE(account.read, ReadResult::Failed);
    QVERIFY(!stock.error.isEmpty());
    // A failed read reports zero rather than a partly computed figure.
    QCOMPARE(party.opening(), 0.0);
    QCOMPARE(account.closing(), 0.0);
}

void tst_OpeningBalances::readsCoveringIndex_data()
{
    QTest::addColumn<BalanceStatement>("statement");
    QTest::addColumn<QString>("index");

    const QDate s = day("2026-03-01"), e = day("2026-03-31");
    const QString pair = QStringLiteral("V_GoodsAllList_pair_date");
    // All four stock variants, from one goods-and-warehouse pair to all stock, must be served by
    // the same pair-and-date index.
    QTest::newRow("stock of a pair") << stockBalanceStatement({s, e, "G001", "CK01"}) << pair;
    QTest::newRow("stock of a goods item") << stockBalanceStatement({s, e, "G001", ""}) << pair;
    QTest::newRow("stock of a warehouse") << stockBalanceStatement({s, e, "", "CK01"}) << pair;
    QTest::newRow("all stock") << stockBalanceStatement({s, e, "", ""}) << pair;
    QTest::newRow("customer") << partyBalanceStatement({PartySide::Customer, s, e, "K001", false})
                              << QStringLiteral("V_BankAllList_khnum");
    QTest::newRow("customers, write-offs left out")
        << partyBalanceStatement({PartySide::Customer, s, e, "", true}) << QStringLiteral("V_BankAllList_khnum");
    QTest::newRow("supplier") << partyBalanceStatement({PartySide::Supplier, s, e, "S001", true})
                              << QStringLiteral("V_BankAllList_gysnum");
    QTest::newRow("suppliers") << partyBalanceStatement({PartySide::Supplier, s, e, "", false})
                               << QStringLiteral("V_BankAllList_gysnum");
    // Both account statements, for one account and for every account, must use the banknum sums
    // index.
    QTest::newRow("account") << accountBalanceStatement({s, e, "0001"}) << QStringLiteral("V_BankAllList_banknum_sums");
    QTest::newRow("accounts") << accountBalanceStatement({s, e, ""}) << QStringLiteral("V_BankAllList_banknum_sums");
}

void tst_OpeningBalances::readsCoveringIndex()
{
    QFETCH(BalanceStatement, statement);
    QFETCH(QString, index);
    Fixture f;
    QVERIFY(f.open());
    // Without a covering index a balance at a date reads every ledger row
    // of its range from the table: at a million rows that is many times
    // slower.
    const QString plan = planOf(statement);
    QVERIFY2(plan.contains(QStringLiteral("COVERING INDEX ") + index), qPrintable(plan));
    // Only lines that SCAN or SEARCH one of the two ledger tables must say COVERING INDEX. Lines
    // for other tables are not checked.
    for (const QString &line : plan.split(u'\n')) {
        // The opening stock holds one row per pair and is read by its own index.
        const bool ledger = line.contains(QStringLiteral("V_GoodsAllList")) || line.contains(QStringLiteral("V_BankAllList"));
        if (ledger && (line.startsWith(QStringLiteral("SCAN")) || line.startsWith(QStringLiteral("SEARCH"))))
            QVERIFY2(line.contains(QStringLiteral("COVERING INDEX")), qPrintable(plan));
    }
}

// An older set is simulated by dropping the views and scratch tables and by rebuilding the four
// ledger indexes without the columns that the balance reads need.
void tst_OpeningBalances::olderSetGetsTheLayout()
{
    Fixture f;
    QVERIFY(f.open());
    // A set made before balances at a date: narrow indexes, no views, no
    // scratch tables.
    const QStringList drops = {
        "drop view Q_GoodsAlllist", "drop view Q_BankAlllist", "drop view Q_FirstStockpile",
        "drop table Tempckiomx", "drop table Tempbanklist", "drop table Tempwldz", "drop table TempwldzMx",
        "drop table TempZcfz", "drop index V_GoodsAllList_pair_date",
        "drop index V_BankAllList_khnum", "drop index V_BankAllList_gysnum", "drop index V_BankAllList_banknum_sums",
        "create index V_GoodsAllList_pair_date on V_GoodsAllList (Goodsnum, Cknum, Billdate, Indate, Rownum)",
        "create index V_BankAllList_khnum on V_BankAllList (khnum, NoAccount)",
        "create index V_BankAllList_gysnum on V_BankAllList (gysnum, NoAccount)",
        "create index V_BankAllList_banknum_sums on V_BankAllList (banknum, Getsum, Paysum)",
    };
    for (const QString &s : drops)
        QVERIFY2(f.exec(s), qPrintable(s));
    QVERIFY(addBalanceData(f));

    // Runs on the main connection of the fixture just altered, after the balance rows have been
    // added.
    EnsureTemplateLayout(MainConnectionName);

    // Each dropped view and scratch table must exist again, exactly once, in sqlite_master.
    for (const char *name : {"Q_GoodsAlllist", "Q_BankAlllist", "Q_FirstStockpile", "Tempckiomx", "Tempbanklist",
                             "Tempwldz", "TempwldzMx", "TempZcfz"})
        QCOMPARE(f.scalar("select count(*) from sqlite_master where name=?", {QString::fromLatin1(name)}).toInt(), 1);
    // Each recreated index must hold a column its narrow form lacked: Outcbsum, yhsum or Billdate.
    QVERIFY(f.scalar("select sql from sqlite_master where name='V_GoodsAllList_pair_date'").toString().contains("Outcbsum"));
    QVERIFY(f.scalar("select sql from sqlite_master where name='V_BankAllList_khnum'").toString().contains("yhsum"));
    QVERIFY(f.scalar("select sql from sqlite_master where name='V_BankAllList_gysnum'").toString().contains("yhsum"));
    QVERIFY(f.scalar("select sql from sqlite_master where name='V_BankAllList_banknum_sums'").toString().contains("Billdate"));
    // The rows stay, and the views show them with their names.
    QCOMPARE(f.rows("select ckname, goodsname, gysname from Q_GoodsAlllist where Billnum='CGRK-001'"),
             QStringLiteral("主仓库|可乐|一号供应商"));
    QCOMPARE(f.rows("select khname, bankkey from Q_BankAlllist where Billnum in ('XSSK-001','ZJHX-001') order by Billnum"),
             QStringLiteral("一号客户|现金; 一号客户|NULL"));
    QCOMPARE(f.rows("select ckname, FirSum from Q_FirstStockpile where Goodsnum='G001' order by cknum"),
             QStringLiteral("主仓库|50; 分仓库|20"));
    // Once the layout is restored, the customer's balance closes at -25 again, as in the customer
    // row of partyBalance_data.
    QCOMPARE(PartyBalanceAt({PartySide::Customer, day("2026-03-01"), day("2026-03-31"), "K001", false}).closing(), -25.0);
}


QTEST_MAIN(tst_OpeningBalances)
#include "tst_openingbalances.moc"
