/*
 * Tests the recomputation of customer, supplier and account balances, and the money-unit
 * arithmetic beneath it. Each test opens its own Fixture database, adds parties, writes ledger
 * rows into V_BankAllList and runs one of the recompute paths. It then reads the stored figures
 * back as text or as exact 17-digit numbers. ScriptedPrompter records every prompt and answers
 * confirmations from its list: 0 declines, 1 confirms. setFailAtStatement makes the nth statement
 * fail, so a test can check that a failed full recompute leaves the dump unchanged. The later
 * slots test moneyUnits, ledgerUnits, UnitsTotal and the SQL total functions directly.
 */
#include "shell/dataaccess.h"
#include "shell/moneyunits.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/balances.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

class tst_Balances : public QObject
{
    Q_OBJECT
private slots:
    void recalc_data();
    void recalc();
    // Reuses recalc's table, so the one-pass path must reach exactly the figures the side-by-side
    // recompute reaches.
    void bothSidesInOnePass_data() { recalc_data(); }
    void bothSidesInOnePass();
    void recalcOfUnknownCodeOrKindChangesNothing();
    void balanceDropsTheNoiseOfASum();
    void everyPathStoresTheSameRoundedFigures_data();
    void everyPathStoresTheSameRoundedFigures();
    void openItemSumsAreZeroWithoutItems();
    void accountCheck_data();
    void accountCheck();
    void recalcAllAsksAndWritesEveryBalance();
    void recalcAllFailingAtEachStatementChangesNothing();
    void unitConversions_data();
    void unitConversions();
    void unitSums_data();
    void unitSums();
    void figuresOutOfRangeFailWhole_data();
    void figuresOutOfRangeFailWhole();
    void sqlTotals_data();
    void sqlTotals();
};

namespace {

// Customer KH0001 (opening receivable 100, advance 30), supplier SP0001
// (opening payable 40, prepayment 10), account 0002 (opening 1000).
void addParties(Fixture &f)
{
    QVERIFY(f.exec("insert into T_kh(khnum,khname,Qcys,Qcyus) values('KH0001','甲',100,30)"));
    QVERIFY(f.exec("insert into T_gys(gysnum,gysname,Qcyf,Qcyuf) values('SP0001','乙',40,10)"));
    QVERIFY(f.exec("insert into T_bankkey(num,Bankkey,orgbalance) values('0002','工商银行',1000)"));
}

// "billtype|PayGettype|Getsum|Paysum|yhsum|khnum|gysnum|banknum|NoAccount"
bool addLedgerRows(Fixture &f, const QStringList &rows)
{
    for (const QString &row : rows) {
        const QStringList c = row.split('|');
        // A malformed row fails the whole call, but rows inserted before it stay in the table.
        if (c.size() != 9)
            return false;
        if (!f.exec("insert into V_BankAllList(billtype,PayGettype,Getsum,Paysum,yhsum,khnum,gysnum,banknum,NoAccount) "
                    "values(?,?,?,?,?,?,?,?,?)",
                    {c[0], c[1], c[2].toDouble(), c[3].toDouble(), c[4].toDouble(), c[5], c[6], c[7], c[8].toInt()}))
            return false;
    }
    return true;
}

QString balances(Fixture &f)
{
    // Gives "receivable advance balance | payable prepayment balance | account". If either party
    // row is missing, the || chain yields NULL and the result is an empty string.
    return f.scalar("select (select YsSum||' '||YusSum||' '||BalSum from T_kh where khnum='KH0001')||' | '||"
                    "(select YfSum||' '||YufSum||' '||BalSum from T_gys where gysnum='SP0001')||' | '||"
                    "(select balance from T_bankkey where num='0002')")
        .toString();
}

bool recalcAll()
{
    // Kinds 0 and 1 are the two sides of a party; the bank has only kind 0. The && chain stops at
    // the first recompute that fails.
    return RecalcBalance("kh", "KH0001", 0) && RecalcBalance("kh", "KH0001", 1) && RecalcBalance("gys", "SP0001", 0)
           && RecalcBalance("gys", "SP0001", 1) && RecalcBalance("bank", "0002", 0);
}

} // namespace

void tst_Balances::recalc_data()
{
    QTest::addColumn<QStringList>("ledger");
    // receivable advance balance | payable prepayment balance | account
    QTest::addColumn<QString>("expected");

    // With no ledger rows, each balance is the opening receivable (or payable) less the opening
    // advance (or prepayment): 100 - 30 = 70 and 40 - 10 = 30.
    QTest::newRow("no rows: the openings") << QStringList{} << "100.0 30.0 70.0 | 40.0 10.0 30.0 | 1000.0";
    // Receivable 100 + 500 - 300 = 300, balance 300 - 30 = 270, account 1000 + 300 = 1300.
    QTest::newRow("sale on credit, receipt into the account")
        << QStringList{"销售出库单||0|500|0|KH0001|||0", "收款单|销售收款|300|0|0|KH0001||0002|0"}
        << "300.0 30.0 270.0 | 40.0 10.0 30.0 | 1300.0";
    // The discount (yhsum 20) and the return (50) lower the receivable further: 100 + 500 - 300 -
    // 20 - 50 = 230.
    QTest::newRow("discount and return lower the receivable")
        << QStringList{"销售出库单||0|500|0|KH0001|||0", "收款单|销售收款|300|0|20|KH0001||0002|0",
                       "销售退货单|销售退货|50|0|0|KH0001|||0"}
        << "230.0 30.0 200.0 | 40.0 10.0 30.0 | 1300.0";
    // The write-off moves 120 from both sides: receivable 100 + 500 - 120 = 480, advance 30 + 200
    // - 120 = 110, account 1000 + 200 = 1200.
    QTest::newRow("advance and write-off")
        << QStringList{"销售出库单||0|500|0|KH0001|||0", "收款单|预收款|200|0|0|KH0001||0002|0",
                       "核销单|预收款|120|120|0|KH0001|||0"}
        << "480.0 110.0 370.0 | 40.0 10.0 30.0 | 1200.0";
    // The refund is a Paysum on an advance: advance 30 + 200 - 50 = 180, balance 100 - 180 = -80,
    // account 1150.
    QTest::newRow("advance refunded") << QStringList{"收款单|预收款|200|0|0|KH0001||0002|0",
                                                     "收款单|预收款|0|50|0|KH0001||0002|0"}
                                      << "100.0 180.0 -80.0 | 40.0 10.0 30.0 | 1150.0";
    QTest::newRow("rows marked NoAccount count for the account only")
        << QStringList{"其他收款单|房租|50|0|0|KH0001|SP0001|0002|1"}
        << "100.0 30.0 70.0 | 40.0 10.0 30.0 | 1050.0";
    // Payable 40 + 800 - 300 - 20 - 50 - 30 = 440 and prepayment 10 + 100 - 50 = 60. The account
    // pays 300 and 100, leaving 600.
    QTest::newRow("purchase, payment, discount, prepayment and write-off")
        << QStringList{"采购入库单|商品购入|800|0|0||SP0001||0", "付款单|采购付款|0|300|20||SP0001|0002|0",
                       "付款单|预付款|0|100|0||SP0001|0002|0", "核销单|预付款|50|50|0||SP0001||0",
                       "采购退货单|采购退货|0|30|0||SP0001||0"}
        << "100.0 30.0 70.0 | 440.0 60.0 380.0 | 600.0";
    // The first payment has no account code, so only the later two rows move account 0002: 1000 +
    // 100 - 300 = 800.
    QTest::newRow("account: payment and receipt")
        << QStringList{"付款单|采购付款|0|300|0||||0", "收款单|销售收款|100|0|0|||0002|0",
                       "付款单|采购付款|0|300|0|||0002|0"}
        << "100.0 30.0 70.0 | 40.0 10.0 30.0 | 800.0";
}

void tst_Balances::recalc()
{
    QFETCH(QStringList, ledger);
    Fixture f;
    QVERIFY(f.open());
    addParties(f);
    QVERIFY(addLedgerRows(f, ledger));

    QVERIFY(recalcAll());
    QTEST(balances(f), "expected");
}

// The one-pass recompute of both sides stores what the two side recomputes do.
void tst_Balances::bothSidesInOnePass()
{
    QFETCH(QStringList, ledger);
    Fixture f;
    QVERIFY(f.open());
    addParties(f);
    QVERIFY(addLedgerRows(f, ledger));

    QVERIFY(RecalcPartyBalances("kh", "KH0001"));
    QVERIFY(RecalcPartyBalances("gys", "SP0001"));
    QVERIFY(RecalcBalance("bank", "0002", 0));
    QTEST(balances(f), "expected");
}

void tst_Balances::recalcOfUnknownCodeOrKindChangesNothing()
{
    Fixture f;
    QVERIFY(f.open());
    addParties(f);
    QVERIFY(addLedgerRows(f, {"销售出库单||0|500|0|KH0001|||0"}));
    const QString before = f.dump();
    // An unknown code still reports success and writes nothing.
    QVERIFY(RecalcBalance("kh", "KH0009", 0));
    QVERIFY(RecalcBalance("bank", "", 0));
    QVERIFY(RecalcBalance("KH", "KH0001", 0)); // the kind text is exact
    // Side 2 is no side of a customer, so this call writes nothing.
    QVERIFY(RecalcBalance("kh", "KH0001", 2));
    QCOMPARE(f.dump(), before);
}

// 0.1 + 0.2 sums to 0.30000000000000004; the stored balance is 0.3.
void tst_Balances::balanceDropsTheNoiseOfASum()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_bankkey(num,Bankkey) values('0003','零钱')"));
    QVERIFY(addLedgerRows(f, {"收款单|销售收款|0.1|0|0|||0003|0", "收款单|销售收款|0.2|0|0|||0003|0"}));
    QVERIFY(RecalcBalance("bank", "0003", 0));
    // The SQL comparison yields 1 only when the stored double equals the literal 0.3 bit for bit.
    QCOMPARE(f.scalar("select balance=0.3 from T_bankkey where num='0003'").toInt(), 1); // exactly
}

void tst_Balances::everyPathStoresTheSameRoundedFigures_data()
{
    QTest::addColumn<QString>("kind"); // party P1 as "kh" or "gys"
    QTest::addColumn<double>("opening0");
    QTest::addColumn<double>("opening1");
    QTest::addColumn<QStringList>("ledger"); // accounts: 0003, opening 0
    QTest::addColumn<double>("side0");
    QTest::addColumn<double>("side1");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("account");

    // The receivable sums to 0.30000000000000004, the account's payments too.
    QTest::newRow("customer: 0.1 + 0.2 less 0.3 is 0")
        << "kh" << 0.0 << 0.0
        << QStringList{"销售出库单||0|0.1|0|P1|||0", "销售出库单||0|0.2|0|P1|||0",
                       "收款单|预收款|0.3|0|0|P1||0003|0", "付款单|采购付款|0|0.1|0|||0003|0",
                       "付款单|采购付款|0|0.2|0|||0003|0"}
        << 0.3 << 0.3 << 0.0 << 0.0;
    // A side's own recompute stored -1.71899999999998, the one over both
    // sides -1.71900000000001.
    QTest::newRow("customer: a balance in the 15th digit")
        << "kh" << -16.29 << 5.2
        << QStringList{"销售出库单||0|576.541|0|P1|||0", "收款单|销售收款|469.93|0|0|P1||0003|0",
                       "收款单|预收款|86.84|0|0|P1||0003|0"}
        << 90.321 << 92.04 << -1.719 << 556.77;
    QTest::newRow("supplier: 0.1 + 0.2 less 0.3 is 0")
        << "gys" << 0.0 << 0.0
        << QStringList{"采购入库单|商品购入|0.1|0|0||P1||0", "采购入库单|商品购入|0.2|0|0||P1||0",
                       "付款单|预付款|0|0.3|0||P1|0003|0"}
        << 0.3 << 0.3 << 0.0 << -0.3;
    // Payable and prepayment are both 463.87; the two paths stored
    // +5.7e-14 and -5.7e-14.
    QTest::newRow("supplier: discount, write-off and refund leave 0")
        << "gys" << 479.31 << 95.48
        << QStringList{"采购入库单|商品购入|76.02|0|0||P1||0", "付款单|采购付款|0|83.13|2.19||P1|0003|0",
                       "核销单|预付款|6.14|6.14|0||P1||0", "付款单|预付款|0|375.41|0||P1|0003|0",
                       "付款单|预付款|0.88|0|0||P1|0003|0"}
        << 463.87 << 463.87 << 0.0 << -457.66;
}

// A save recomputes one side, the full recompute both: whichever ran last,
// the stored figures are the same bits, and a balance of 0 is exactly 0.
void tst_Balances::everyPathStoresTheSameRoundedFigures()
{
    QFETCH(QString, kind);
    QFETCH(double, opening0);
    QFETCH(double, opening1);
    QFETCH(QStringList, ledger);
    QFETCH(double, side0);
    QFETCH(double, side1);
    QFETCH(double, balance);
    QFETCH(double, account);
    Fixture f;
    QVERIFY(f.open());
    const bool customer = kind == "kh";
    const QString party = customer ? "T_kh(khnum,Qcys,Qcyus)" : "T_gys(gysnum,Qcyf,Qcyuf)";
    QVERIFY(f.exec("insert into " + party + " values('P1',?,?)", {opening0, opening1}));
    QVERIFY(f.exec("insert into T_bankkey(num,Bankkey,orgbalance) values('0003','零钱',0)"));
    QVERIFY(addLedgerRows(f, ledger));
    const QString table = customer ? "T_kh" : "T_gys";
    const QString columns = customer ? "YsSum,YusSum" : "YfSum,YufSum";
    // Seventeen significant digits print every double distinctly, so equal strings mean equal
    // bits.
    auto exact = [](double x) { return QString::number(x, 'g', 17); };
    auto stored = [&] {
        SqlQuery q;
        // Reads the first party row's two sides and balance, plus account 0003's balance. An empty
        // string stands for a failed or empty read.
        if (!q.open("select " + columns + ",BalSum,(select balance from T_bankkey where num='0003') from " + table)
            || q.isEmpty())
            return QString();
        QStringList figures;
        for (int c = 0; c < 4; ++c)
            figures << exact(q.valueAt(0, c).toDouble());
        return figures.join(' ');
    };
    const QString expected = QStringList{exact(side0), exact(side1), exact(balance), exact(account)}.join(' ');

    // The four paths run in turn over one database: each side alone in both orders, the one-pass
    // recompute, and recalcEverything.
    const QList<std::function<bool()>> paths = {
        [&] { return RecalcBalance(kind, "P1", 1) && RecalcBalance(kind, "P1", 0); },
        [&] { return RecalcBalance(kind, "P1", 0) && RecalcBalance(kind, "P1", 1); },
        [&] { return RecalcPartyBalances(kind, "P1"); },
        [&] { return recalcEverything(); },
    };
    for (int i = 0; i < paths.size(); ++i) {
        // Zeroes every figure before each path, so a path can't pass on figures left by the one
        // before it.
        QVERIFY(f.exec("update " + table + " set " + columns.section(',', 0, 0) + "=0," + columns.section(',', 1, 1)
                       + "=0,BalSum=0"));
        QVERIFY(f.exec("update T_bankkey set balance=0"));
        QVERIFY(paths[i]() && RecalcBalance("bank", "0003", 0));
        QVERIFY2(stored() == expected, qPrintable(QString("path %1: %2, not %3").arg(i).arg(stored(), expected)));
    }
}

void tst_Balances::openItemSumsAreZeroWithoutItems()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    // On an empty database, each of kinds 0 to 5 overwrites "stale" with "0" and shows no prompt.
    for (int kind = 0; kind <= 5; ++kind) {
        QString result = "stale";
        QVERIFY(GetOpenItemSum("KH0001", "SP0001", kind, result));
        QCOMPARE(result, QStringLiteral("0"));
    }
    QVERIFY(p.calls().isEmpty());
}

void tst_Balances::accountCheck_data()
{
    QTest::addColumn<bool>("forbidden"); // SysSetup.Colum5
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("account");
    QTest::addColumn<double>("newAmount");
    QTest::addColumn<double>("oldAmount");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("text"); // empty: no prompt

    // Account 0002 holds 800.004.
    const QString head = QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0");
    // The account shows with its name trimmed, and its balance of 800.004 prints as 800.
    const QString account = QStringLiteral("\r\r账户：0002 / 工商银行\r\r账户余额:");
    // Spending 800 against 800.004 is allowed; 900 is refused, and the kind-0 message has no 。
    // after its head.
    QTest::newRow("0 enough") << true << 0 << "0002" << 800.0 << 0.0 << true << "";
    QTest::newRow("0 refused") << true << 0 << "0002" << 900.0 << 0.0 << false << head + account + "800，本次支出：900";
    QTest::newRow("0 allowed below zero") << false << 0 << "0002" << 900.0 << 0.0 << true << "";
    // Kind 1 adds the old amount back before comparing: 800.004 + 500 covers 900, but 800.004 +
    // 50.5, shown as 850.5, does not.
    QTest::newRow("1 old payment comes back") << true << 1 << "0002" << 900.0 << 500.0 << true << "";
    QTest::newRow("1 refused") << true << 1 << "0002" << 900.0 << 50.5 << false
                               << head + "。" + account + "850.5，本次支出：900";
    // Kind 2 swaps the roles: the new 100 is added to the balance (900) and the old 1000 is the
    // spending.
    QTest::newRow("2 refused") << true << 2 << "0002" << 100.0 << 1000.0 << false
                               << head + "。" + account + "900，本次支出：1000";
    // Kind 3 counts both amounts as spending: 500 + 400 = 900 against 800.
    QTest::newRow("3 refused") << true << 3 << "0002" << 500.0 << 400.0 << false
                               << head + "。" + account + "800，本次支出：900";
    // A kind outside 0 to 3, or an account code with no row, passes without any prompt.
    QTest::newRow("other kind passes") << true << 4 << "0002" << 9000.0 << 0.0 << true << "";
    QTest::newRow("no such account passes") << true << 0 << "0009" << 9000.0 << 0.0 << true << "";
}

void tst_Balances::accountCheck()
{
    QFETCH(bool, forbidden);
    QFETCH(int, kind);
    QFETCH(QString, account);
    QFETCH(double, newAmount);
    QFETCH(double, oldAmount);
    QFETCH(QString, text);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_bankkey(num,Bankkey,balance) values('0002',' 工商银行 ',800.004)"));
    // The settings row is reread after this update, so CheckAccountBalance sees the Colum5 value
    // set here.
    QVERIFY(f.exec("update SysSetup set Colum5=? where Autoid=1", {forbidden ? 1 : 0}));
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;

    QTEST(CheckAccountBalance(kind, account, newAmount, oldAmount), "result");

    if (text.isEmpty()) {
        QVERIFY(p.calls().isEmpty());
        return;
    }
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QCOMPARE(p.last().text, text);
}

void tst_Balances::recalcAllAsksAndWritesEveryBalance()
{
    Fixture f;
    QVERIFY(f.open());
    addParties(f);
    QVERIFY(f.exec("insert into T_kh(khnum,Qcys) values('KH0002',5)"));
    QVERIFY(addLedgerRows(f, {"销售出库单||0|500|0|KH0001|||0", "收款单|预收款|200|0|0|KH0001||0002|0",
                              "采购入库单|商品购入|800|0|0||SP0001||0"}));
    const QString before = f.dump();

    {
        // Answering 0 declines the confirmation; the call returns false and the database is
        // unchanged.
        ScriptedPrompter p({0});
        QVERIFY(!RecalcAllBalances());
        QCOMPARE(p.texts(), QStringList{"确定要重算往来余额?"});
        QCOMPARE(p.last().caption, QStringLiteral("确认提示"));
        QCOMPARE(f.dump(), before);
    }

    ScriptedPrompter p({1});
    QVERIFY(RecalcAllBalances());
    QCOMPARE(p.texts(), (QStringList{"确定要重算往来余额?", "正在重算往来余额......", "往来余额重算完成！"}));
    QCOMPARE(p.calls().at(1).function, QStringLiteral("ShowWait"));
    QCOMPARE(p.calls().at(2).function, QStringLiteral("ShowInfo"));
    // KH0001 receivable 100 + 500 = 600 and advance 30 + 200 = 230. SP0001 payable 40 + 800 = 840.
    // The account holds 1000 + 200.
    QCOMPARE(balances(f), QStringLiteral("600.0 230.0 370.0 | 840.0 10.0 830.0 | 1200.0"));
    // A customer with no ledger rows is written too: its opening 5 becomes both its receivable and
    // its balance.
    QCOMPARE(f.scalar("select YsSum||' '||BalSum from T_kh where khnum='KH0002'").toString(),
             QStringLiteral("5.0 5.0"));

    // No read of the recomputation is left open: another connection takes
    // the file's write lock at once.
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otherWriter"));
        writer.setDatabaseName(QSqlDatabase::database(MainConnectionName).databaseName());
        // With no busy timeout, begin exclusive fails at once if any connection still holds a lock
        // on the file.
        writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(writer.open());
        QSqlQuery w(writer);
        QVERIFY2(w.exec(QStringLiteral("begin exclusive")), qPrintable(w.lastError().text()));
        QVERIFY(w.exec(QStringLiteral("commit")));
        writer.close();
    }
    // Called after the block, once the QSqlDatabase and QSqlQuery objects that use the connection
    // are gone.
    QSqlDatabase::removeDatabase(QStringLiteral("otherWriter"));
}

void tst_Balances::recalcAllFailingAtEachStatementChangesNothing()
{
    Fixture f;
    QVERIFY(f.open());
    addParties(f);
    QVERIFY(addLedgerRows(f, {"销售出库单||0|500|0|KH0001|||0", "付款单|采购付款|0|300|0||SP0001|0002|0"}));
    const QString before = f.dump();

    // Fails the first, second, and so on statement in turn, until n passes the number of
    // statements the recompute sends and it succeeds. The bound of 100 ends a loop that would
    // otherwise never stop.
    for (int n = 1;; ++n) {
        QVERIFY2(n < 100, "the write never lands");
        ScriptedPrompter p({1});
        setFailAtStatement(n);
        const bool ok = RecalcAllBalances();
        // Read before injection is turned off with 0, so it counts the statements of this attempt.
        const int sent = statementCount();
        setFailAtStatement(0);
        if (ok) {
            QVERIFY(n > sent);
            break;
        }
        QVERIFY(n <= sent);
        QCOMPARE(f.dump(), before);
        QCOMPARE(p.last().function, QStringLiteral("ShowMsg"));
        QCOMPARE(p.last().text, QStringLiteral("往来余额重算失败！"));
    }
    // Receivable 100 + 500 = 600 and balance 570. Payable 40 - 300 = -260 and balance -270. The
    // account holds 1000 - 300 = 700.
    QCOMPARE(balances(f), QStringLiteral("600.0 30.0 570.0 | -260.0 10.0 -270.0 | 700.0"));
}

namespace {

QString shown(std::optional<qint64> u) { return u ? QString::number(*u) : QStringLiteral("none"); }

} // namespace

void tst_Balances::unitConversions_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("stored"); // moneyUnits
    QTest::addColumn<QString>("ledger"); // ledgerUnits
    QTest::newRow("zero") << 0.0 << "0" << "0";
    // Figures convert to millionths: 0.1 is 100000 units.
    QTest::newRow("a tenth") << 0.1 << "100000" << "100000";
    // 2.5 units: moneyUnits rounds away from zero to 3, ledgerUnits to the even 2.
    QTest::newRow("a half step: stored away from zero, ledger to even") << 0.0000025 << "3" << "2";
    QTest::newRow("a negative half step") << -0.0000025 << "-3" << "-2";
    // Past 2^53 units a double steps by more than one unit: the units are
    // those of the decimal the double stands for, not of x * 10^6.
    QTest::newRow("the largest typed figure") << 999999999999.9999 << "999999999999999900" << "999999999999999900";
    QTest::newRow("a large figure with cents") << 999999999999.93 << "999999999999930000" << "999999999999930000";
    QTest::newRow("a large negative figure with cents") << -999999999999.19 << "-999999999999190000"
                                                        << "-999999999999190000";
    // The limit is 9e12, or 9000000000000000000 units. A figure of 8900000000000.002 is still
    // inside it.
    QTest::newRow("thousandths near the limit") << 8900000000000.002 << "8900000000000002000" << "8900000000000002000";
    QTest::newRow("a cent under the limit") << 8999999999999.99 << "8999999999999990000" << "8999999999999990000";
    // Anything past 9e12 gives no units, even where 64 bits could still hold the product
    // (9.22e12).
    QTest::newRow("a cent past the limit") << 9000000000000.01 << "none" << "none";
    QTest::newRow("a seventh place past a half") << 0.00000051 << "1" << "1";
    // 123456789.0000005 gives half a unit: away from zero that is ...001, to even it is ...000.
    QTest::newRow("a large half step") << 123456789.0000005 << "123456789000001" << "123456789000000";
    QTest::newRow("the limit") << 9e12 << "9000000000000000000" << "9000000000000000000";
    QTest::newRow("the negative limit") << -9e12 << "-9000000000000000000" << "-9000000000000000000";
    QTest::newRow("the next double past the limit") << std::nextafter(9e12, 1e13) << "none" << "none";
    QTest::newRow("what 64 bits still hold") << 9.22e12 << "none" << "none";
    QTest::newRow("past 64 bits") << 9.3e12 << "none" << "none";
    QTest::newRow("far below") << -1e300 << "none" << "none";
    QTest::newRow("infinity") << qInf() << "none" << "none";
    QTest::newRow("not a number") << qQNaN() << "none" << "none";
}

void tst_Balances::unitConversions()
{
    QFETCH(double, x);
    QTEST(shown(moneyUnits(x)), "stored");
    QTEST(shown(ledgerUnits(x)), "ledger");
    // A figure in range comes back as stored and converts again to itself.
    if (const std::optional<qint64> u = moneyUnits(x))
        QCOMPARE(shown(moneyUnits(unitsMoney(*u))), shown(u));
}

void tst_Balances::unitSums_data()
{
    // Terms added in turn, "-" subtracts, "none" is a missing figure.
    QTest::addColumn<QStringList>("terms");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("partial");
    const QString max = QString::number(MaxMoneyUnits);
    QTest::newRow("small") << QStringList{"1", "2", "-3"} << "0" << "0";
    // MaxMoneyUnits itself is in range; the sum leaves it and comes back.
    QTest::newRow("up to the limit") << QStringList{max, "-1", "1"} << max << max;
    QTest::newRow("down to the negative limit") << QStringList{"-" + max} << "-" + max << "-" + max;
    // value() refuses a sum past the limit, while partial() still returns it as long as it fits in
    // 64 bits.
    QTest::newRow("past the limit, within 64 bits") << QStringList{max, "1"} << "none" << "9000000000000000001";
    QTest::newRow("past 64 bits") << QStringList{max, max} << "none" << "none";
    QTest::newRow("below 64 bits") << QStringList{"-" + max, "-" + max} << "none" << "none";
    // UnitsTotal stays exact past 64 bits: 3 max - 2 max - 7 = max - 7.
    QTest::newRow("out of 64 bits and back: exact") << QStringList{max, max, max, "-" + max, "-" + max, "-7"}
                                                    << "8999999999999999993" << "8999999999999999993";
    // A missing term makes both the value and the partial sum missing.
    QTest::newRow("a missing term") << QStringList{"5", "none"} << "none" << "none";
}

void tst_Balances::unitSums()
{
    QFETCH(QStringList, terms);
    UnitsTotal t;
    std::optional<qint64> folded = 0; // the same terms through addUnits and subtractUnits
    for (const QString &term : terms) {
        const bool minus = term.startsWith('-');
        // mid(minus) skips the leading '-' when there is one, so the term is subtracted as a
        // positive number of units.
        const std::optional<qint64> u = term == "none" ? std::nullopt : std::optional<qint64>(term.mid(minus).toLongLong());
        if (minus) {
            t -= u;
            folded = subtractUnits(folded, u);
        } else {
            t += u;
            folded = addUnits(folded, u);
        }
    }
    QTEST(shown(t.value()), "value");
    QTEST(shown(t.partial()), "partial");
    // Step by step, a sum that leaves the range on the way is lost.
    if (folded)
        QCOMPARE(shown(folded), shown(t.value()));
}

// A recomputation whose figure would leave the range writes nothing and
// reports its failure; figures up to the limit land exactly.
void tst_Balances::figuresOutOfRangeFailWhole_data()
{
    QTest::addColumn<QString>("setup");
    // Units of the receivable, its balance and the account; none: refused.
    QTest::addColumn<QList<qint64>>("expected");
    // The %1 placeholder takes the sale amount; a row's statements are joined with ';' and split
    // again in the test.
    const QString sale = "insert into V_BankAllList(billtype,PayGettype,Paysum,khnum) values('销售出库单','',%1,'KH0001')";
    // Figures whose units a double holds exactly.
    QTest::newRow("figures just under the typed limit")
        << "update T_kh set Qcys=999999999936, Qcyus=999999999936 where khnum='KH0001';"
           "update T_bankkey set orgbalance=999999999936 where num='0002';"
               + sale.arg("999999999936") + ";" + sale.arg("999999999936")
        << QList<qint64>{2999999999808000000, 1999999999872000000, 999999999936000000};
    // 8999999999936 + 64 is exactly the limit. The balance is that less the advance of 30, and the
    // account is the 1000 from addParties.
    QTest::newRow("a receivable of the limit")
        << "update T_kh set Qcys=8999999999936 where khnum='KH0001';" + sale.arg("64")
        << QList<qint64>{MaxMoneyUnits, MaxMoneyUnits - 30000000, 1000000000};
    // 100 + 5e12 + 5e12 - 5e12: the sum passes the limit halfway and ends exactly at 5e12 + 100.
    QTest::newRow("a ledger sum out of range and back, exact")
        << sale.arg("5e12") + ";" + sale.arg("5e12") + ";" + sale.arg("-5e12")
        << QList<qint64>{5000000000100000000, 5000000000070000000, 1000000000};
    // 8999999999936 + 64.01 passes the limit by 0.01, so the recompute is refused.
    QTest::newRow("a receivable past the limit")
        << "update T_kh set Qcys=8999999999936 where khnum='KH0001';" + sale.arg("64.01") << QList<qint64>{};
    // Each side is 5e12, but the balance 5e12 - (-5e12) = 1e13 is past the limit.
    QTest::newRow("a balance past the limit, each side within")
        << "update T_kh set Qcys=5e12, Qcyus=-5e12 where khnum='KH0001'" << QList<qint64>{};
    QTest::newRow("an opening past 64 bits") << "update T_bankkey set orgbalance=9.3e12 where num='0002'"
                                             << QList<qint64>{};
    QTest::newRow("a ledger row past 64 bits") << sale.arg("9.3e12") << QList<qint64>{};
    QTest::newRow("a ledger sum past 64 bits") << sale.arg("5e12") + ";" + sale.arg("5e12") << QList<qint64>{};
    // The failing row read after rows of another kind still fails the read.
    QTest::newRow("a ledger row past 64 bits after a receipt")
        << "insert into V_BankAllList(billtype,PayGettype,Getsum,khnum) values('收款单','销售收款',10,'KH0001');"
               + sale.arg("9.3e12")
        << QList<qint64>{};
    // Sums of rows pass 2^63 units while every balance stays in range.
    const auto tenTimes = [](const QString &sql) { return QStringList(10, sql).join(';'); };
    const QString receipt = "insert into V_BankAllList(billtype,PayGettype,Getsum,khnum,banknum) "
                            "values('收款单','销售收款',999999999936,'%1','%2')";
    const QString payment = "insert into V_BankAllList(billtype,PayGettype,Paysum,banknum) "
                            "values('付款单','采购付款',999999999936,'0002')";
    // Ten rows of 999999999936 come to about 9.99999999936e18 units, more than 2^63. The receipts
    // and payments cancel, so the account stays at 1000 and the customer at receivable 100,
    // balance 70.
    QTest::newRow("an account's receipts and payments each past 64 bits")
        << tenTimes(receipt.arg("", "0002")) + ";" + tenTimes(payment)
        << QList<qint64>{100000000, 70000000, 1000000000};
    // These receipts carry no account code, so the account keeps its 1000, and the customer's
    // sales and receipts cancel.
    QTest::newRow("a customer's sales and receipts each past 64 bits")
        << tenTimes(sale.arg("999999999936")) + ";" + tenTimes(receipt.arg("KH0001", ""))
        << QList<qint64>{100000000, 70000000, 1000000000};
    // With no payments to cancel them, the account ends past the limit and the recompute is
    // refused.
    QTest::newRow("receipts past 64 bits leave the balance past the range")
        << tenTimes(receipt.arg("", "0002")) << QList<qint64>{};
}

// The SQL functions that total figures: exact past 64 bits of units, only
// the conversion to a stored figure checked.
void tst_Balances::sqlTotals_data()
{
    QTest::addColumn<QString>("sql"); // over r: ten rows, n = 1 .. 10
    QTest::addColumn<QString>("expected");
    // Ten rows of 999999999999.99 total 9999999999999.9, past the limit; WideMoney still reads
    // that total.
    QTest::newRow("ten of the largest typed figure")
        << "select printf('%.2f',WideMoney(UnitsSum(999999999999.99))) from r" << "9999999999999.90";
    QTest::newRow("past 64 bits and back, to the unit")
        << "select UnitsSub(UnitsSum(999999999999.99),UnitsSum(999999999999.99)) from r" << "0";
    // Ten rows of 1e12 give 1e19 units; less 9e18 that leaves 1e18 units, which FromUnits turns
    // into 1e12.
    QTest::newRow("past 64 bits and back through the range")
        << "select printf('%.2f',FromUnits(UnitsSub(UnitsSum(1e12),9000000000000000000))) from r"
        << "1000000000000.00";
    // Ten rows of 9e12 give 9e19 units, stored as a blob; ten rows of 9e11 give 9e18, which still
    // fits an integer.
    QTest::newRow("a total past 64 bits is no integer")
        << "select typeof(UnitsSum(9e12)), typeof(UnitsSum(9e11)) from r" << "blob|integer";
    QTest::newRow("a total below the range")
        << "select printf('%.2f',WideMoney(UnitsSub(0,UnitsSum(9e12)))) from r" << "-90000000000000.00";
    // Each 0.0000025 becomes 2 units, so two rows give 4; 0.1 to 1.0 sum to 5.5, or 5500000 units.
    QTest::newRow("rows summed as ToUnits rounds them")
        << "select UnitsSum(case when n<=2 then 0.0000025 end), UnitsSum(n*0.1) from r" << "4|5500000";
    QTest::newRow("no rows and NULL rows sum to 0")
        << "select UnitsSum(null), (select UnitsSum(n) from r where n>10) from r" << "0|0";
    // UnitsAdd and UnitsSub take any number of arguments; the first operand minus the later ones
    // gives 5 - 2 = 3.
    QTest::newRow("added and subtracted, NULL counting 0")
        << "select UnitsSub(UnitsAdd(UnitsSum(9e12),null,1),UnitsSum(9e12)), UnitsAdd(null), UnitsSub(5,null,2) from r"
        << "1|0|3";
    QTest::newRow("a stored total read back at its size")
        << "select typeof(WideUnits(9.3e12)), printf('%.2f',WideMoney(WideUnits(9.3e12))), WideUnits(null) is null"
        << "blob|9300000000000.00|1";
    QTest::newRow("within the range as ToUnits and FromUnits")
        << "select WideUnits(0.1)=ToUnits(0.1), WideMoney(123456789)=FromUnits(123456789), WideUnits(-2.5e-6)"
        << "1|1|-2";
    // The rows helper reports a failed statement as <failed>.
    QTest::newRow("FromUnits refuses a total past the range") << "select FromUnits(UnitsSum(9e12)) from r"
                                                              << "<failed>";
    QTest::newRow("a real is no units") << "select UnitsAdd(1, 1.5)" << "<failed>";
    QTest::newRow("a text is no units") << "select UnitsSub('1')" << "<failed>";
    QTest::newRow("an infinite row") << "select UnitsSum(9e999) from r" << "<failed>";
}

void tst_Balances::sqlTotals()
{
    QFETCH(QString, sql);
    Fixture f;
    QVERIFY(f.open());
    // A recursive common table expression giving r with n from 1 to 10.
    const QString r = "with recursive r(n) as (select 1 union all select n+1 from r where n<10) ";
    QTEST(f.rows(r + sql), "expected");
}

void tst_Balances::figuresOutOfRangeFailWhole()
{
    QFETCH(QString, setup);
    QFETCH(QList<qint64>, expected);
    Fixture f;
    QVERIFY(f.open());
    addParties(f);
    // Runs each setup statement in turn and names the one that fails.
    for (const QString &sql : setup.split(';'))
        QVERIFY2(f.exec(sql), qPrintable(sql));
    const QString before = f.dump();
    ScriptedPrompter p({1});
    // The recompute must succeed exactly when the row expects figures.
    QCOMPARE(RecalcAllBalances(), !expected.isEmpty());
    if (expected.isEmpty()) {
        QCOMPARE(p.last().text, QStringLiteral("往来余额重算失败！"));
        QCOMPARE(f.dump(), before);
        return;
    }
    // Stored figures are compared after converting the expected units back through unitsMoney.
    QCOMPARE(f.scalar("select YsSum from T_kh where khnum='KH0001'").toDouble(), unitsMoney(expected[0]));
    QCOMPARE(f.scalar("select BalSum from T_kh where khnum='KH0001'").toDouble(), unitsMoney(expected[1]));
    QCOMPARE(f.scalar("select balance from T_bankkey where num='0002'").toDouble(), unitsMoney(expected[2]));
}

QTEST_GUILESS_MAIN(tst_Balances)
#include "tst_balances.moc"
