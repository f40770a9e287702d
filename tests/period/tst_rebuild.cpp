// The system rebuild: what each option clears and keeps on the month-end
// shop, the openings rb3 makes, a file whose table list asks for more than
// it may, and every failure and kill leaving the file as it was.
#include "monthshop.h"
#include "fileoperations.h"
#include "period/rebuild.h"
#include "period/systable.h"
#include "period/windows/sysrebuildfrm.h"
#include "shell/accountsets.h"
#include "shell/logincontext.h"
#include "platform/fileservices.h"
#include "support/killchild.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <csignal>

namespace {

// Path of set T1's data file, relative to the fixture folder. It is also handed to the child
// session and to the admin password check.
const QString livePath = QStringLiteral("data/T1/QXTStandData.qdb");

int count(Fixture &f, const QString &table)
{
    // The table name is pasted into the SQL, so this is only for fixed names from the tests or the
    // system table list.
    return f.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

// The tables a login, the settings and the layouts live in.
QString protectedRows(Fixture &f)
{
    // Rows of each table in Autoid order, one line per table. Any added, removed, changed or
    // reordered row changes the result.
    QString out;
    for (const char *t : {"Users", "UserMod", "SysVersion", "TableSetup", "SysPrint", "Findbillcol", "Oth_indata",
                          "Z_wordsort", "SysTable"})
        out += f.rows(QStringLiteral("select * from %1 order by Autoid").arg(QLatin1String(t))) + '\n';
    return out;
}

// One party's open items and advances, converted from the text figures GetOpenItemSum returns.
struct PartyFigures
{
    double open = 0, advance = 0;
};

// The party kind is picked by which code is given. With a customer code it asks for kinds 1 (open
// items) and 3 (advances), otherwise for kinds 2 and 4 of the supplier. So openItems("K1", "")
// reads kinds 1 and 3, and openItems("", "S1") reads kinds 2 and 4. A text that is no number
// converts to 0.
PartyFigures openItems(const QString &customer, const QString &supplier)
{
    QString open, advance;
    const bool c = !customer.isEmpty();
    GetOpenItemSum(customer, supplier, c ? 1 : 2, open);
    GetOpenItemSum(customer, supplier, c ? 3 : 4, advance);
    return {open.toDouble(), advance.toDouble()};
}

// ---------------------------------------------------------------- kill child

// killAt a number: before that statement; a name: at that step of the
// compaction that follows the commit.
int runRebuildChild(const QString &folder, const QString &killAt)
{
    // Runs in the child process that main starts with "--rebuild". It works on the fixture folder
    // the parent passes and uses a fixed clock.
    startChildSession(folder, livePath, QDateTime(QDate(2024, 4, 20), QTime(10, 0)));
    // Ten answers of 1, more than the rebuild asks, so no prompt waits for input.
    ScriptedPrompter prompter(QList<int>(10, 1));
    // Throwing from the exit handler unwinds out of RunSystemRebuild to the catch below, so the
    // child can report how the run ended instead of exiting inside it.
    setProgramExitHandler([](int code) { throw ExitCalled{code}; });
    bool number = false;
    // "0" parses as a number too. The parent uses it for the run that is not killed and expects
    // result 1 with a full statement count.
    const int statement = killAt.toInt(&number);
    if (number)
        setKillAtStatement(statement);
    else
        setDataFileStepHook([killAt](const char *step) {
            // SIGKILL at the named compaction step ends the child at once, with no handler or
            // cleanup running. Other steps go on because the hook returns true.
            if (killAt == QLatin1String(step))
                ::raise(SIGKILL);
            return true;
        });
    // Stays -1 if the rebuild returns without ending the program. It becomes 1 if the program
    // ended after the completion message and 2 if it ended without it.
    int result = -1;
    try {
        RunSystemRebuild(RebuildOption::KeepBalances, {});
    } catch (const ExitCalled &e) {
        result = prompter.texts().contains(QStringLiteral("数据清除完成！系统将自动关闭！")) ? 1 : 2;
    }
    return finishChild(result);
}

} // namespace

class tst_Rebuild : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void option_data();
    void option();
    void rb3OpeningsAreTheOpenItems();
    void rb3OpeningsAreTheStoredBalances();
    void fileListAsksForMoreThanAllowed();
    void failureLeavesTheFile_data();
    void failureLeavesTheFile();
    void clickRunsToTheEnd_data();
    void clickRunsToTheEnd();
    void killLeavesTheFileWholeOrRebuilt();
    void compactionFailureStillCompletes();
    void openingsPastTheRangeLeaveTheFile_data();
    void openingsPastTheRangeLeaveTheFile();
    void window();
};

void tst_Rebuild::cleanup()
{
    // Statement failure and the exit handler are reset after every test, so a test that stops
    // early cannot leave them set for the next one.
    setFailAtStatement(0);
    setProgramExitHandler({});
}

void tst_Rebuild::option_data()
{
    // For each option, whether master data (goods, employees) and the stock survive.
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("keepsMasterData");
    QTest::addColumn<bool>("keepsStock");
    QTest::newRow("rb1 everything") << int(RebuildOption::Everything) << false << false;
    QTest::newRow("rb2 business and openings") << int(RebuildOption::Business) << true << false;
    QTest::newRow("rb3 business, balances kept") << int(RebuildOption::KeepBalances) << true << true;
}

void tst_Rebuild::option()
{
    QFETCH(int, option);
    QFETCH(bool, keepsMasterData);
    QFETCH(bool, keepsStock);
    MonthShop s;
    Fixture &f = s.f;
    // Extra rows so the checks below have something to find: the word book's count must stay, and
    // the log and work tables must end up empty.
    QVERIFY(f.exec(QStringLiteral("insert into Z_wordbook (Sortid,Words) values ('1','箱')")));
    QVERIFY(f.exec(QStringLiteral("insert into Syslogs (Username,Dates) values ('Admin','2024-03-20')")));
    QVERIFY(f.exec(QStringLiteral("insert into TempZcfz (itemsname) values ('x')")));
    const QString kept = protectedRows(f);
    const QString stock = f.rows(QStringLiteral("select Goodsnum,Cknum,Quantity,Price,Unitsum from Stockpile order by Autoid"));
    const int wordbook = count(f, QStringLiteral("Z_wordbook"));
    // Without bills and ledger rows the emptiness check after the rebuild would pass without the
    // rebuild doing anything.
    QVERIFY(count(f, QStringLiteral("B_Goodsout")) > 0 && count(f, QStringLiteral("V_GoodsAllList")) > 0);

    QVERIFY(rebuildData(RebuildOption(option)));

    // Every bill, ledger, log, month and work table is empty.
    for (const systable::Entry &e : systable::knownTables())
        if (e.role == 'B' || e.role == 'M')
            QVERIFY2(count(f, e.name) == 0, qPrintable(e.name));
    // Logins, settings, layouts and the system table list survive every option unchanged.
    QCOMPARE(protectedRows(f), kept);
    QCOMPARE(count(f, QStringLiteral("Z_wordbook")), wordbook);
    // Each option resets the dates and the state flag of SysSetup's first row.
    QCOMPARE(f.rows(QStringLiteral("select StartDate,NowDate,SysStat from SysSetup where Autoid=1")),
             QStringLiteral("NULL|NULL|0"));
    // Each option leaves the admin login matching an empty password.
    QVERIFY(adminPasswordMatches(livePath, QString()));

    // The month-end shop has two goods and one employee. Both survive rb2 and rb3 and are gone
    // after rb1.
    QCOMPARE(count(f, QStringLiteral("T_Goods")), keepsMasterData ? 2 : 0);
    QCOMPARE(count(f, QStringLiteral("T_Employee")), keepsMasterData ? 1 : 0);
    // Under rb3 the stock rows stay as they were, and the opening stock gets the same five
    // figures, so the current stock becomes the opening. Under the other options both tables are
    // empty.
    QCOMPARE(f.rows(QStringLiteral("select Goodsnum,Cknum,Quantity,Price,Unitsum from Stockpile order by Autoid")),
             keepsStock ? stock : QString());
    QCOMPARE(f.rows(QStringLiteral("select Goodsnum,cknum,FirQuantity,FirPrice,FirSum from FirstStockpile order by Autoid")),
             keepsStock ? stock : QString());

    // rb1 reseeds the three sort trees with their root rows and leaves only the built-in cash
    // account. rb2 keeps the parties and account A1 but zeroes their openings and balances. rb3 is
    // checked by the two tests that follow.
    switch (RebuildOption(option)) {
    case RebuildOption::Everything:
        QCOMPARE(f.rows(QStringLiteral("select Snum,Sortname,Pnum from T_gysSort")), QStringLiteral("00|全部供应商|0"));
        QCOMPARE(f.rows(QStringLiteral("select Snum,Sortname,Pnum from T_GoodsSort")), QStringLiteral("00|全部商品|0"));
        QCOMPARE(f.rows(QStringLiteral("select Snum,Sortname,Pnum from T_khsort")), QStringLiteral("00|全部客户|0"));
        QCOMPARE(f.rows(QStringLiteral("select num,Bankkey,rem,py,orgbalance,balance from T_bankkey")),
                 QStringLiteral("0001|现金|系统内置账户|XJ|0|0"));
        break;
    case RebuildOption::Business:
        QCOMPARE(f.rows(QStringLiteral("select khnum,Qcys,Qcyus,Balances from T_kh")), QStringLiteral("K1|0|0|0"));
        QCOMPARE(f.rows(QStringLiteral("select gysnum,Qcyf,Qcyuf,balances from T_gys")), QStringLiteral("S1|0|0|0"));
        QCOMPARE(f.rows(QStringLiteral("select num,orgbalance from T_bankkey")), QStringLiteral("A1|0"));
        break;
    default:
        break;
    }
}

void tst_Rebuild::rb3OpeningsAreTheOpenItems()
{
    MonthShop s;
    Fixture &f = s.f;
    // An account row without an account counts too.
    QVERIFY(f.exec(QStringLiteral("insert into V_BankAllList (Banknum,Billnum,Getsum,Paysum,NoAccount) "
                                  "values ('A1','X1',7,2,1)")));
    // Read before the rebuild, because rb3's openings must equal what these return while the bills
    // still exist.
    const PartyFigures k1 = openItems(QStringLiteral("K1"), QString());
    const PartyFigures s1 = openItems(QString(), QStringLiteral("S1"));
    // The account's expected opening is the stored opening of 1000 plus gets minus pays over all
    // its rows. The row added above, with 7 in and 2 out, adds 5.
    const double a1 = f.scalar(QStringLiteral("select 1000+sum(Getsum)-sum(Paysum) from V_BankAllList where Banknum='A1'"))
                          .toDouble();
    // The shop's open items differ from the stored openings, so a wrong reader shows.
    QVERIFY(k1.open != 100 && s1.open != 50);
    QVERIFY(a1 != 1000);

    QVERIFY(rebuildData(RebuildOption::KeepBalances));
    // For a customer: opening receivable = open items, opening advance = advances, balance = their
    // difference. Open items of 300 and advances of 40 would read "K1|300|40|260".
    QCOMPARE(f.rows(QStringLiteral("select khnum,Qcys,Qcyus,Balances from T_kh")),
             QStringLiteral("K1|%1|%2|%3").arg(k1.open).arg(k1.advance).arg(k1.open - k1.advance));
    QCOMPARE(f.rows(QStringLiteral("select gysnum,Qcyf,Qcyuf,balances from T_gys")),
             QStringLiteral("S1|%1|%2|%3").arg(s1.open).arg(s1.advance).arg(s1.open - s1.advance));
    QCOMPARE(f.scalar(QStringLiteral("select orgbalance from T_bankkey where num='A1'")).toDouble(), a1);
    // With the bills gone the openings alone give the same open items.
    const PartyFigures after = openItems(QStringLiteral("K1"), QString());
    QCOMPARE(after.open, k1.open);
    QCOMPARE(after.advance, k1.advance);
}

// A large amount nearly cancelled by another leaves float noise in a plain
// sum; the openings are the figures the books store, to 15 significant digits.
void tst_Rebuild::rb3OpeningsAreTheStoredBalances()
{
    MonthShop s;
    Fixture &f = s.f;
    {
        // The prompter is scoped to the two bills and is gone before the rebuild.
        ScriptedPrompter p(QList<int>(20, 1));
        // A sale of 999999999.99 and a return of 999999999.98 against it leave 0.01. A plain
        // double sum of such figures carries noise in its last digits.
        const QString big = s.salesOut("2024-03-20", "G1", 1, 999999999.99, 0);
        QVERIFY(!big.isEmpty());
        QVERIFY(!s.salesReturn("2024-03-20", "G1", 1, 999999999.98, big, 1).isEmpty());
    }
    // The same near-cancelling pair on account A1, so its balance has the same problem.
    QVERIFY(f.exec(QStringLiteral("insert into V_BankAllList (Banknum,Billnum,Getsum,Paysum,NoAccount) "
                                  "values ('A1','X1',999999999.99,0,1), ('A1','X2',0,999999999.98,1)")));
    // Stores the receivable, advance and balance figures that rb3's openings are expected to copy.
    QVERIFY(recalcEverything());
    // Prints each value at 15 significant digits, so noise past the 15th digit is dropped. A
    // failed query gives a marker that no real figure can equal.
    const auto at15 = [](const QString &sql) {
        QStringList out;
        SqlQuery q;
        if (!q.open(sql))
            return QStringLiteral("<failed>");
        for (int r = 0; r < q.recordCount(); ++r)
            for (int c = 0; c < q.fieldCount(); ++c)
                out << QString::number(q.valueAt(r, c).toDouble(), 'g', 15);
        return out.join(u'|');
    };
    // Customer, supplier and account figures as stored, joined with ';' so one comparison covers
    // all three.
    const QString stored = at15(QStringLiteral("select YsSum, YusSum, BalSum from T_kh")) + ';'
                           + at15(QStringLiteral("select YfSum, YufSum, BalSum from T_gys")) + ';'
                           + at15(QStringLiteral("select balance from T_bankkey where num='A1'"));
    // Summed exactly, the open items are the stored receivable.
    QCOMPARE(openItems(QStringLiteral("K1"), QString()).open, f.scalar("select YsSum from T_kh").toDouble());

    // The openings read at 15 digits must be the stored figures, not a fresh sum with its noise.
    QVERIFY(rebuildData(RebuildOption::KeepBalances));
    QCOMPARE(at15(QStringLiteral("select Qcys, Qcyus, Balances from T_kh")) + ';'
                 + at15(QStringLiteral("select Qcyf, Qcyuf, balances from T_gys")) + ';'
                 + at15(QStringLiteral("select orgbalance from T_bankkey where num='A1'")),
             stored);
}

void tst_Rebuild::fileListAsksForMoreThanAllowed()
{
    MonthShop s;
    Fixture &f = s.f;
    QVERIFY(f.exec(QStringLiteral("create table T_Fake (Autoid INTEGER PRIMARY KEY, x TEXT)")));
    QVERIFY(f.exec(QStringLiteral("insert into T_Fake (x) values ('keep')")));
    // The system table list asks to clear tables that must never be cleared: login tables,
    // SysSetup, a table the program doesn't know, and a master table retagged as business data.
    QVERIFY(f.exec(QStringLiteral("insert into SysTable (Tabname,TabType) values ('Users','B'),('UserMod','M'),"
                                  "('T_Fake','B'),('SysSetup','B')")));
    // A master table listed as business data stays too.
    QVERIFY(f.exec(QStringLiteral("update SysTable set TabType='B' where Tabname='T_kh'")));
    const QString users = f.rows(QStringLiteral("select * from Users")) + f.rows(QStringLiteral("select * from UserMod"));

    // The list is filtered, not refused: ok stays true, and each of these names, plus the word
    // book, is left out whatever its case.
    const RebuildTables tables = rebuildTables(RebuildOption::Everything);
    QVERIFY(tables.ok);
    for (const QString &t : {QStringLiteral("Users"), QStringLiteral("UserMod"), QStringLiteral("T_Fake"),
                             QStringLiteral("SysSetup"), QStringLiteral("T_kh"), QStringLiteral("Z_wordbook")})
        QVERIFY2(!tables.names.contains(t, Qt::CaseInsensitive), qPrintable(t));

    QVERIFY(rebuildData(RebuildOption::Everything));
    QCOMPARE(f.rows(QStringLiteral("select * from Users")) + f.rows(QStringLiteral("select * from UserMod")), users);
    QCOMPARE(count(f, QStringLiteral("T_Fake")), 1);
    // The customer row stays even under the option that clears the most, because its table was
    // only listed, never allowed.
    QCOMPARE(count(f, QStringLiteral("T_kh")), 1);
    QCOMPARE(count(f, QStringLiteral("SysSetup")), 1);
    QVERIFY(adminPasswordMatches(livePath, QString()));
}

void tst_Rebuild::failureLeavesTheFile_data()
{
    // The same three options as the option test.
    option_data();
}

void tst_Rebuild::failureLeavesTheFile()
{
    QFETCH(int, option);
    MonthShop s;
    Fixture &f = s.f;
    const QString live = f.folder() + livePath;
    const QString start = f.folder() + "before-rebuild.qdb";
    // The starting file is copied with every connection closed and reopened before the dump.
    closeAllConnections();
    QVERIFY(QFile::copy(live, start));
    QVERIFY(f.open());
    const QString before = f.dump();
    // A full run with no failure set counts the statements the rebuild executes. More than 10
    // makes sure the loop below covers a real run.
    setFailAtStatement(0);
    QVERIFY(rebuildData(RebuildOption(option)));
    const int statements = statementCount();
    const QString after = f.dump();
    QVERIFY(after != before);
    QVERIFY(statements > 10);

    // The starting file is put back before each run. Statement n is then made to fail, and the run
    // must report failure with the dump equal to the one taken before.
    for (int n = 1; n <= statements; ++n) {
        closeAllConnections();
        replaceDataFile(start, live);
        QVERIFY(f.open());
        setFailAtStatement(n);
        const bool ok = rebuildData(RebuildOption(option));
        // Reset right away, so the dump that follows runs without an injected failure.
        setFailAtStatement(0);
        QVERIFY2(!ok, qPrintable(QStringLiteral("statement %1 of %2").arg(n).arg(statements)));
        QVERIFY2(f.dump() == before, qPrintable(QStringLiteral("statement %1 of %2").arg(n).arg(statements)));
    }
}

void tst_Rebuild::clickRunsToTheEnd_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QList<int>>("answers");
    // Statement to fail (0 for none). The answer given when asked whether the other windows close.
    // The messages expected in order. Whether the file changes.
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("windowsClose");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("changed");
    const QString question = QStringLiteral("警告：您将清除系统中的全部数据，确认？");
    const QString wait = QStringLiteral("稍后，正在清理数据...");
    const QString done = QStringLiteral("数据清除完成！系统将自动关闭！");
    // With no option nothing is shown. Answering 2 to rb1's question cancels, and rb2 goes ahead
    // without asking. A window that will not close stops rb3 silently. Failing statement 16 shows
    // the connection error and leaves the file as it was.
    QTest::newRow("no option") << int(RebuildOption::None) << QList<int>{} << 0 << true << QStringList{} << false;
    QTest::newRow("rb1 cancelled") << int(RebuildOption::Everything) << QList<int>{2} << 0 << true
                                   << QStringList{question} << false;
    QTest::newRow("rb1 confirmed") << int(RebuildOption::Everything) << QList<int>{1} << 0 << true
                                   << QStringList{question, wait, done} << true;
    QTest::newRow("rb2 asks nothing") << int(RebuildOption::Business) << QList<int>{} << 0 << true
                                      << QStringList{wait, done} << true;
    QTest::newRow("a window stays open") << int(RebuildOption::KeepBalances) << QList<int>{} << 0 << false
                                         << QStringList{} << false;
    QTest::newRow("rb3 fails half-way") << int(RebuildOption::KeepBalances) << QList<int>{} << 16 << true
                                        << QStringList{wait, QStringLiteral("数据库连接错误，请重新登录！")} << false;
}

void tst_Rebuild::clickRunsToTheEnd()
{
    QFETCH(int, option);
    QFETCH(QList<int>, answers);
    QFETCH(int, failAt);
    QFETCH(bool, windowsClose);
    QFETCH(QStringList, messages);
    QFETCH(bool, changed);
    MonthShop s;
    const QString file = s.f.folder() + livePath;
    const QString before = s.f.dump();
    ScriptedPrompter p(answers);
    setFailAtStatement(failAt);
    const bool ended = endsProgram([&] { RunSystemRebuild(RebuildOption(option), [&] { return windowsClose; }); });
    setFailAtStatement(0);
    QCOMPARE(p.texts(), messages);
    // The program ends exactly when something was shown and the last box is not the question. A
    // cancelled rb1 ends on the question and goes on, while the failed rb3 ends on the error and
    // exits.
    QCOMPARE(ended, !messages.isEmpty() && messages.last() != QStringLiteral("警告：您将清除系统中的全部数据，确认？"));
    if (ended && changed)
        QCOMPARE(p.last().text2, QStringLiteral("请重新登录！"));
    closeAllConnections();
    // After every outcome, including the failure, no journal is left beside the data file.
    QVERIFY(!QFile::exists(file + "-journal"));
    QVERIFY(s.f.open());
    QCOMPARE(s.f.dump() != before, changed);
}

void tst_Rebuild::killLeavesTheFileWholeOrRebuilt()
{
    MonthShop s;
    const QString folder = s.f.folder();
    const QString live = folder + livePath;
    closeAllConnections();
    const QString start = folder + "before-rebuild.qdb";
    QVERIFY(QFile::copy(live, start));

    // Killing at "0" never fires, so this child runs the rebuild to the end and reports how many
    // statements it took.
    const ChildOutcome whole = runKillChild({QStringLiteral("--rebuild"), folder, QStringLiteral("0")});
    QCOMPARE(whole.result, 1);
    QVERIFY(whole.statements > 10);
    const QString before = rowsOfDataFile(s.f, start);
    const QString after = rowsOfDataFile(s.f, live);
    QVERIFY(before != after);

    // Kill points at each tenth of the statement count, at least 1, plus the first and the
    // last-but-one. For 40 statements: 4, 8 … 40, then 1 and 39.
    QList<int> points;
    for (int i = 1; i <= 10; ++i)
        points << qMax(1, whole.statements * i / 10);
    points << 1 << whole.statements - 1;
    int sawBefore = 0;
    for (int n : points) {
        replaceDataFile(start, live);
        const ChildOutcome o = runKillChild({QStringLiteral("--rebuild"), folder, QString::number(n)});
        QVERIFY2(o.killed, qPrintable(QStringLiteral("statement %1 of %2").arg(n).arg(whole.statements)));
        const QString now = rowsOfDataFile(s.f, live);
        // A kill at any statement leaves either the starting rows or the rebuilt rows, never a
        // mix.
        QVERIFY2(now == before || now == after, qPrintable(QStringLiteral("killed before statement %1").arg(n)));
        sawBefore += now == before;
    }
    // At least one kill must land before the commit, or the check above would only ever see
    // rebuilt files.
    QVERIFY(sawBefore > 0);
    // Killed in the compaction after the commit: the rebuilt rows stay.
    for (const char *step : {"copy", "check", "sync", "rename", "sync folder"}) {
        replaceDataFile(start, live);
        const ChildOutcome o = runKillChild({QStringLiteral("--rebuild"), folder, QLatin1String(step)});
        QVERIFY2(o.killed, step);
        QVERIFY2(rowsOfDataFile(s.f, live) == after, step);
    }
}

void tst_Rebuild::openingsPastTheRangeLeaveTheFile_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("setup");
    // Each row sets up one figure that rb3 would have to carry as an opening and cannot.
    QTest::addColumn<QString>("words"); // empty: the option carries no figure and runs
    const int rb3 = int(RebuildOption::KeepBalances);
    // An account whose history sums past what the books can hold as an opening.
    QTest::newRow("an account's history") << rb3
                                          << "insert into V_BankAllList (Banknum,Billnum,Getsum,Paysum,NoAccount) "
                                             "values ('A1','X1',5e12,0,1),('A1','X2',5e12,0,1)"
                                          << "结算账户 “A1 现金” 的余额超出范围！";
    // Figures an earlier build or another tool left in the books.
    QTest::newRow("a stock value") << rb3 << "update Stockpile set Unitsum=1.23e18 where Goodsnum='G2'"
                                   << "商品 “G2 雪碧” 在 “C1 一号库” 的库存金额超出范围！";
    // A quantity that is no number is refused like one past the range.
    QTest::newRow("a stock quantity that is no number")
        << rb3 << "update Stockpile set Quantity='many' where Goodsnum='G2'"
        << "商品 “G2 雪碧” 在 “C1 一号库” 的库存数量超出范围！";
    QTest::newRow("a supplier's stored payable") << rb3 << "update T_gys set YfSum=1e13 where gysnum='S1'"
                                                 << "供应商 “S1 供应商一” 的应付余额超出范围！";
    QTest::newRow("an account's opening") << rb3 << "update T_bankkey set orgbalance=-1e13 where num='A1'"
                                          << "结算账户 “A1 现金” 的期初余额超出范围！";
    // rb2 clears the stock and the openings: nothing is carried.
    QTest::newRow("rb2 clears a stock value") << int(RebuildOption::Business)
                                              << "update Stockpile set Unitsum=1.23e18 where Goodsnum='G2'" << "";
}

void tst_Rebuild::openingsPastTheRangeLeaveTheFile()
{
    QFETCH(int, option);
    QFETCH(QString, setup);
    QFETCH(QString, words);
    MonthShop s;
    QVERIFY2(s.f.exec(setup), qPrintable(setup));
    const QString before = s.f.dump();
    ScriptedPrompter p;
    const bool ended = endsProgram([option] { RunSystemRebuild(RebuildOption(option), {}); });
    // An option that carries nothing runs to the end and ends the program with the completion
    // message.
    if (words.isEmpty()) {
        QVERIFY(ended);
        QCOMPARE(p.last().text, QStringLiteral("数据清除完成！系统将自动关闭！"));
        return;
    }
    // A refusal shows the wait message, then the words naming the item. The program goes on with
    // its connection open and the file unchanged.
    QVERIFY(!ended);
    QCOMPARE(p.texts(), (QStringList{"稍后，正在清理数据...", words}));
    QVERIFY(connection().isOpen());
    QCOMPARE(s.f.dump(), before);
}

void tst_Rebuild::compactionFailureStillCompletes()
{
    MonthShop s;
    ScriptedPrompter p;
    // The hook answers false for the "rename" step, so compaction fails after the rebuild has
    // committed.
    setDataFileStepHook([](const char *step) { return qstrcmp(step, "rename") != 0; });
    const bool ended = endsProgram([] { RunSystemRebuild(RebuildOption::Business, {}); });
    // The hook is reset before any check, so a failing check cannot leave it set.
    setDataFileStepHook({});
    QVERIFY(ended);
    // The compaction error (icon 1) comes between the wait and completion messages, and the
    // program still ends.
    QCOMPARE(p.texts(), (QStringList{QStringLiteral("稍后，正在清理数据..."), QStringLiteral("压缩数据库错误！"),
                                     QStringLiteral("数据清除完成！系统将自动关闭！")}));
    QCOMPARE(p.calls().at(1).icon, 1);
    closeAllConnections();
    QVERIFY(s.f.open());
    // The cleared business rows stay cleared after reopening, though compaction failed.
    QCOMPARE(count(s.f, QStringLiteral("V_GoodsAllList")), 0);
}

void tst_Rebuild::window()
{
    MonthShop s;
    TSysrebuildfrm w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("系统重建"));
    QCOMPARE(w.Label1->text(), QStringLiteral("警告：系统重建会删除当前账套内的数据，请谨慎操作！\n\n"
                                              "选择下面相应项进行清除，确认执行前请先备份数据！！！"));
    // The window opens with no option chosen and the progress bar hidden.
    QVERIFY(!w.rb1->isChecked() && !w.rb2->isChecked() && !w.rb3->isChecked());
    QVERIFY(w.fpb1->isHidden());
    QCOMPARE(w.Btent->text(), QStringLiteral("执行(&A)"));
    QCOMPARE(w.Btclose->text(), QStringLiteral("退出(&X)"));
    const QString before = s.f.dump();
    ScriptedPrompter p;
    // With no option chosen, clicking shows nothing and changes nothing.
    w.Btent->click(); // no option: nothing happens
    QVERIFY(p.calls().isEmpty());
    QCOMPARE(s.f.dump(), before);

    w.rb3->setChecked(true);
    QVERIFY(endsProgram([&] { w.Btent->click(); }));
    // After the rb3 run the progress bar is shown, full at 100 of 100.
    QVERIFY(w.fpb1->isVisible());
    QCOMPARE(w.fpb1->maximum(), 100);
    QCOMPARE(w.fpb1->value(), 100);
    QVERIFY(p.texts().contains(QStringLiteral("数据清除完成！系统将自动关闭！")));
}

int main(int argc, char **argv)
{
    // Given "--rebuild", a folder and a kill point, the binary acts as the kill child with a
    // QCoreApplication and runs no tests. Otherwise it runs the tests under a QApplication,
    // because the window test needs widgets.
    if (argc == 4 && qstrcmp(argv[1], "--rebuild") == 0) {
        QCoreApplication app(argc, argv);
        return runRebuildChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    tst_Rebuild test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rebuild.moc"
