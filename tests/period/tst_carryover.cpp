/*
 * Exercises the carry-over of the closed T1 set into a new set NEW1 through RunAccountSetCarryOver
 * and its dialog, with scripted prompt answers and a fixed clock. Each test snapshots the books
 * dump, the Dbset rows and the folder contents, runs the carry-over, then checks that either
 * nothing changed or the whole result is in place. Faults come from three global hooks: a
 * statement made to fail, a file step made to fail, and a child process that kills itself at a
 * chosen statement or file step. cleanup clears every hook after each test function, and main runs
 * the binary as that child when given --carryover.
 */
#include "monthshop.h"
#include "period/carryover.h"
#include "period/monthend.h"
#include "period/openitems.h"
#include "period/startofuse.h"
#include "period/systable.h"
#include "period/windows/sysoverfrm.h"
#include "platform/fileservices.h"
#include "platform/programfolder.h"
#include "shell/connectcleanups.h"
#include "shell/logincontext.h"
#include "tradebills/balances.h"
#include "tradebills/recostdb.h"
#include "fileoperations.h"
#include "support/killchild.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

// The carry-over of the month shop into a new set NEW1: its checks, the
// whole run, and every way it can stop half-way (a failing statement, a
// failing file step, a killed process) leaving either nothing or all of it.

namespace {

// Paths are relative to the fixture folder: the live file of T1, the file the carry-over must
// create for NEW1, and a marker beside data/NEW1 that must never survive a finished, failed or
// killed run.
const QString livePath = QStringLiteral("data/T1/QXTStandData.qdb");
const QString newCode = QStringLiteral("NEW1");
const QString newPath = QStringLiteral("data/NEW1/QXTStandData.qdb");
const QString newMarker = QStringLiteral("data/NEW1.carryover");
// Prompt texts matched against what ScriptedPrompter recorded; a recorded doneText is how the
// tests tell a whole carry-over from a stopped one.
const QString questionText = QStringLiteral("警告:确定要进行账套结转吗？结转后当前");
const QString doneText = QStringLiteral("账套结转完成，该账套已无法录入业务数");
const QString failText = QStringLiteral("创建账套错误，请重新安装程序！");
const QString copyFailText = QStringLiteral("账套创建失败，请重新安装程序，或检查");
// Always returns true; it is the check callback for every in-process run, while the child passes
// an empty callback instead.
const auto noWindowsOpen = [] { return true; };

// Fixes the clock at 10:00 of the given day; cleanup removes the override by setting an empty
// function.
void setToday(const QDate &d)
{
    setClockOverride([d] { return QDateTime(d, QTime(10, 0)); });
}

// Rows of a select on a named connection, as Fixture::rows gives them.
QString rowsOn(const QString &connectionName, const QString &sql, const QVariantList &params = {}, int digits = 12)
{
    // Fields are joined by "|" and rows by "; ", with NULL written out, so a one-row, two-field
    // result reads like "K1|12.5". A query that does not open yields "<failed>", which makes a
    // comparison fail instead of aborting the test.
    SqlQuery q(connectionName);
    if (!q.open(sql, params))
        return QStringLiteral("<failed>");
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList fields;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QVariant v = q.valueAt(r, i);
            // Doubles are printed to the given number of significant digits, so the same value
            // read from two files compares equal as text; openingsAreTheStoredBalances uses 15.
            fields << (v.isNull() ? QStringLiteral("NULL")
                                  : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', digits)
                                                                    : v.toString());
        }
        out << fields.join(u'|');
    }
    return out.join(QStringLiteral("; "));
}

// Ordered by id so that two snapshots of the whole Dbset table taken before and after a run
// compare line for line.
QString dbsetRows() { return rowsOn(ConfigConnectionName, QStringLiteral("select * from Dbset order by id")); }

// Collects everything a run toward NEW1 can leave behind: report templates whose names begin with
// NEW1, the data/NEW1 folder and the marker file. An empty list means no trace is left.
QStringList newLeftovers(const QString &folder)
{
    QStringList out = QDir(folder + "Report").entryList({"NEW1*"}, QDir::Files);
    for (const QString &left : {QStringLiteral("data/NEW1"), newMarker})
        if (QFileInfo::exists(folder + left))
            out << left;
    return out;
}

// The shop with March closed, carried over on 2024-04-01 (NowDate), with two
// print formats of its own: one with its template, one whose file is gone.
struct ClosedShop
{
    // The constructor answers up to ten prompts with 1 and stops the whole test binary if March
    // cannot be closed. It then adds two print formats but writes only the Goodsout1 template, so
    // a run must rename just that one format and leave T1Goodsin1 as it is.
    MonthShop s;
    ClosedShop()
    {
        ScriptedPrompter p(QList<int>(10, 1));
        if (RunMonthClose() != MonthEndResult::Done)
            qFatal("cannot close March");
        setToday(QDate(2024, 4, 1));
        // Recosting after the clock moves keeps the stock figures current for 2024-04-01, the
        // figures that the carry-over copies.
        RecostAllGoods(QStringLiteral("edit"));
        s.f.exec(QStringLiteral("insert into SysPrint(Billname, Prtnum, Prtname, Prtset) values"
                                "('销售出库单', 1, '标准销售出库单', 'T1Goodsout1'),"
                                "('采购入库单', 1, '标准采购入库单', 'T1Goodsin1')"));
        QDir().mkpath(s.f.folder() + "Report");
        QFile t(s.f.folder() + "Report/T1Goodsout1.rmf");
        t.open(QIODevice::WriteOnly);
        t.write("template of T1");
    }
    QString folder() { return s.f.folder(); }
};

} // namespace

// Each slot builds its own Fixture or ClosedShop. The kill test also relies on main, because the
// same binary is started again in child mode.
class tst_CarryOver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void checks_data();
    void checks();
    void dialogProposesAndFocuses();
    void carriesOverAndTheNewSetStarts();
    void openingsAreTheStoredBalances();
    void strayTemplateOfTheNewName_data();
    void strayTemplateOfTheNewName();
    void faultSweepLeavesNothing();
    void failingFileStepLeavesNothing();
    void killedCarryOverIsAllOrNothing();
    void openingsPastTheRangeLeaveNothing_data();
    void openingsPastTheRangeLeaveNothing();
};

// As the program does at start: every open of a set removes what a killed
// carry-over left.
void tst_CarryOver::initTestCase() { addConnectCleanup(RemoveCarryOverLeftovers); }

// Zero switches off statement failure, as the clean counting run in faultSweepLeavesNothing shows.
// Clearing the hooks here keeps an aborted test from injecting faults into the next one.
void tst_CarryOver::cleanup()
{
    setFailAtStatement(0);
    setDataFileStepHook({});
    setProgramExitHandler({});
    setClockOverride({});
}

void tst_CarryOver::checks_data()
{
    // Each row gives the day the clock reads, the code and name typed in, the two texts of the
    // single expected prompt, and the field that must end up with focus.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<int>("focus");
    const QDate now(2024, 4, 1);
    const QString codeText = QStringLiteral("必须输入新的账套编码，并且请不要使用");
    const QString codeText2 = QStringLiteral("汉字或特殊字符！！");
    const int num = int(CarryOverField::NewNum), name = int(CarryOverField::Newname), none = 0;
    // A day after NowDate means the period is not yet closed, so the run is refused with no field
    // to focus.
    QTest::newRow("today after NowDate") << now.addDays(1) << "NEW1" << "新店" << QStringLiteral(
        "帐套结转日期所在期间未结账，无法结转！ \r\r请先月度结账至结转日期期间再进行帐套结转") << "" << none;
    // The only row that gets the confirmation question; checks answers it with 0, so the run ends
    // as Stopped instead of Refused.
    QTest::newRow("today equal to NowDate asks") << now << "NEW1" << "新店" << questionText
                                                 << QStringLiteral("   账套只允许查询，无法再录入数据！\r\r"
                                                                   "建议：结转前备份账套,结转过程不可逆！")
                                                 << none;
    // The code is only blanks, so it counts as empty and focus goes back to the code field.
    QTest::newRow("empty code") << now << "  " << "新店" << codeText << codeText2 << num;
    QTest::newRow("empty name") << now << "NEW1" << " " << QStringLiteral("必须输入新的账套名称！") << "" << name;
    QTest::newRow("current code") << now << "T1" << "新店" << QStringLiteral("无法结转账套！")
                                  << QStringLiteral("新的账套编码不能和当前账套编码相同\r\r当前账套编码：T1") << num;
    QTest::newRow("current name") << now << "NEW1" << "测试账套" << QStringLiteral("无法结转账套！")
                                  << QStringLiteral("新的账套名称不能和当前账套名称相同\r\r当前账套名称：测试账套")
                                  << name;
    const QString taken = QStringLiteral("账套编码与其它账套编码相同，请输入一");
    // B2 is listed under upper case, so "b2" must be rejected as taken, which means codes are
    // compared without regard to case.
    QTest::newRow("listed code in another case") << now << "b2" << "新店" << taken << QStringLiteral("个新的编码！") << num;
    // LEFT no longer appears as a dbnum after the rename to MOVED, but its dbpath still points
    // into data/LEFT. The code must therefore still be refused as taken.
    QTest::newRow("leftover folder a dbpath points into")
        << now << "LEFT" << "新店" << taken << QStringLiteral("个新的编码！") << num;
    // A parent reference, a slash, a blank, twenty-one characters and non-ASCII text each get the
    // code prompt with focus on the code field.
    for (const char *bad : {"..", "a/b", "A B", "ABCDEFGHIJKLMNOPQRSTU", "新账套"})
        QTest::newRow(qPrintable(QStringLiteral("code %1").arg(QString::fromUtf8(bad))))
            << now << QString::fromUtf8(bad) << "新店" << codeText << codeText2 << num;
}

void tst_CarryOver::checks()
{
    QFETCH(QDate, today);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, text2);
    QFETCH(int, focus);
    Fixture f;
    f.addAccountSet("B2", QStringLiteral("二号店"));
    // A set listed under another code whose file lies in data/LEFT.
    f.addAccountSet("LEFT", QStringLiteral("左店"));
    // Renames the listed code while keeping the path, which sets up the "leftover folder" row.
    QVERIFY(execStatement(ConfigConnectionName, "update Dbset set dbnum = 'MOVED' where dbnum = 'LEFT'"));
    QVERIFY(f.open("T1"));
    QVERIFY(f.exec("update SysSetup set SysStat = 1, StartDate = '2024-03-01', NowDate = '2024-04-01'"));
    setToday(today);
    // Folder listings, Dbset and the books dump are taken before the run to prove afterwards that
    // a refusal or a stop wrote nothing anywhere.
    const QStringList data = QDir(f.folder() + "data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList parent = QDir(f.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString sets = dbsetRows();
    const QString books = f.dump();

    // A single scripted answer of 0; exactly one prompt must appear for every row.
    ScriptedPrompter p({0});
    CarryOverField field = CarryOverField::NewNum;
    const CarryOverResult r = RunAccountSetCarryOver(code, name, noWindowsOpen, &field);
    // The question text is the one case that reaches confirmation, so only it returns Stopped;
    // every other row returns Refused.
    QCOMPARE(r, text == questionText ? CarryOverResult::Stopped : CarryOverResult::Refused);
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().text, text);
    QCOMPARE(p.last().text2, text2);
    QCOMPARE(int(field), focus);
    QCOMPARE(QDir(f.folder() + "data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), data);
    QCOMPARE(QDir(f.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), parent);
    QCOMPARE(dbsetRows(), sets);
    QCOMPARE(f.dump(), books);
}

// With the clock at 2024-04-01, the dialog proposes the current code and name with "New" and the
// year and month appended, e.g. T1 becomes T1New202404.
void tst_CarryOver::dialogProposesAndFocuses()
{
    Fixture f;
    QVERIFY(f.open("T1"));
    QVERIFY(f.exec("update SysSetup set SysStat = 1, StartDate = '2024-03-01', NowDate = '2024-04-01'"));
    setToday(QDate(2024, 4, 1));
    TSysoverfrm dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("账套结转"));
    QCOMPARE(dlg.Label3->text(), QStringLiteral("结转日期：2024-04-01"));
    QCOMPARE(dlg.NewNum->text(), QStringLiteral("T1New202404"));
    QCOMPARE(dlg.Newname->text(), QStringLiteral("测试账套New202404"));
    QCOMPARE(dlg.Btent->text(), QStringLiteral("帐套结转(&A)"));
    QCOMPARE(dlg.Btclose->text(), QStringLiteral("取消(&D)"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Focus is put on the code field first, so the later hasFocus check proves that the click
    // moved focus to the emptied name field.
    dlg.Newname->clear();
    dlg.NewNum->setFocus();
    ScriptedPrompter p;
    dlg.BtentClick();
    QCOMPARE(p.texts(), QStringList({"必须输入新的账套名称！"}));
    QVERIFY(dlg.Newname->hasFocus());
    // After a refusal the button stays enabled and the dialog stays open, so the user can correct
    // the entry.
    QVERIFY(dlg.Btent->isEnabled());
    QVERIFY(dlg.isVisible());
}

void tst_CarryOver::carriesOverAndTheNewSetStarts()
{
    ClosedShop shop;
    Fixture &f = shop.s.f;
    // Open-item balances are read from T1 before the run; the new set's customer, supplier and
    // account openings must equal them exactly.
    const OpenItemOpenings openings = readOpenItemOpenings();
    QVERIFY(openings.ok);
    QVERIFY(!openings.customers.isEmpty() && !openings.suppliers.isEmpty());
    const QString stock = f.rows("select Goodsnum, cknum, Quantity, Price, Unitsum from Stockpile order by Autoid");
    // The padding around the company name and address checks that the values written to the Dbset
    // row for NEW1 come out trimmed.
    QVERIFY(f.exec("update SysSetup set Groupname = ' 一号商贸 ', tel = '123', \"add\" = '北京 ' where Autoid = 1"));
    OpenSettingsRow();
    const QString users = f.rows("select * from Users order by Username");
    QVERIFY(f.scalar("select count(*) from V_GoodsAllList").toInt() > 0);

    ScriptedPrompter p(QList<int>(5, 1));
    // Five answers of 1 confirm every prompt. endsProgram is true because a finished carry-over
    // closes the program.
    QVERIFY(endsProgram([&] { RunAccountSetCarryOver(newCode, QStringLiteral("新店"), noWindowsOpen); }));
    QCOMPARE(p.calls().first().text, questionText);
    QCOMPARE(p.last().text, doneText);
    QCOMPARE(p.last().text2, QStringLiteral("据，只能查询以前的数据！\r\r程序将自动关闭，请重新登录！"));
    QCOMPARE(p.texts().count(failText), 0);
    QVERIFY(!QFileInfo::exists(f.folder() + newMarker));

    createTfdmlog();
    QCOMPARE(rowsOn(ConfigConnectionName, "select dbname, Compname, CompTel, CompAdd, CreatDate, Stat, Fettle, dbpath "
                                          "from Dbset where dbnum = 'NEW1'"),
             QStringLiteral("新店|一号商贸|123|北京|2024-04-01|0|正常-未启用|") + newPath);
    QCOMPARE(rowsOn(ConfigConnectionName, "select Fettle from Dbset where dbnum = 'T1'"), QStringLiteral("已结转"));
    QVERIFY(f.open("T1"));
    QCOMPARE(f.scalar("select Sysover from SysSetup").toInt(), 1);

    // The new file, as the next login sees it.
    closeAllConnections();
    QVERIFY(f.open(newCode));
    // The new file starts unused: SetDate is the carry-over day, with no start or current date,
    // and both flags are 0.
    QCOMPARE(f.rows("select SetDate, StartDate, NowDate, SysStat, Sysover from SysSetup"),
             QStringLiteral("2024-04-01|NULL|NULL|0|0"));
    // The old closing stock becomes the new opening stock and the current stock, row for row in
    // Autoid order.
    QCOMPARE(f.rows("select Goodsnum, cknum, FirQuantity, FirPrice, Firsum from FirstStockpile order by Autoid"), stock);
    QCOMPARE(f.rows("select distinct Rem from FirstStockpile"), QStringLiteral("帐套结转库存"));
    QCOMPARE(f.rows("select Goodsnum, cknum, Quantity, Price, Unitsum from Stockpile order by Autoid"), stock);
    for (const OpenItemParty &c : openings.customers)
        QCOMPARE(f.rows("select Qcys, Qcyus, Balances from T_kh where Autoid = ?", {c.autoid}),
                 f.rows("select ?, ?, ?", {c.open, c.advance, c.balance()}));
    for (const OpenItemParty &s : openings.suppliers)
        QCOMPARE(f.rows("select Qcyf, Qcyuf, Balances from T_gys where Autoid = ?", {s.autoid}),
                 f.rows("select ?, ?, ?", {s.open, s.advance, s.balance()}));
    for (const OpenItemAccount &a : openings.accounts)
        QCOMPARE(f.scalar("select orgbalance from T_bankkey where Autoid = ?", {a.autoid}).toDouble(), a.orgBalance);
    const systable::Listed listed = systable::listedTables(MainConnectionName, QStringLiteral("BM"));
    QVERIFY(listed.ok);
    QVERIFY(listed.names.contains(QStringLiteral("B_Goodsout"), Qt::CaseInsensitive));
    // Every bill table listed under BM, plus the four history tables, must be empty in the new
    // file.
    for (const QString &t : listed.names + QStringList{"V_BankAllList", "V_GoodsAllList", "Syslogs", "V_MonOverGoods"})
        QVERIFY2(f.scalar(QStringLiteral("select count(*) from %1").arg(t)).toInt() == 0, qPrintable(t));
    QCOMPARE(f.rows("select * from Users order by Username"), users);
    // Only the format whose template existed takes the new code: T1Goodsout1 becomes
    // NEW1Goodsout1, and T1Goodsin1, which had no file, keeps its name.
    QCOMPARE(f.rows("select Prtset from SysPrint order by Autoid"), QStringLiteral("NEW1Goodsout1; T1Goodsin1"));
    // The renamed template must be a byte copy of the T1 template, compared by digest.
    QCOMPARE(digest(f.folder() + "Report/NEW1Goodsout1.rmf"), digest(f.folder() + "Report/T1Goodsout1.rmf"));

    // The new set starts like any new one.
    ScriptedPrompter start({1});
    // The start-of-use run on the carry-over day must end the program and leave SysStat at 1 with
    // the carried stock unchanged.
    QVERIFY(endsProgram([] { RunStartOfUse(QDate(2024, 4, 1), {}); }));
    QVERIFY(f.open(newCode));
    QCOMPARE(f.scalar("select SysStat from SysSetup").toInt(), 1);
    QCOMPARE(f.rows("select Goodsnum, cknum, Quantity, Price, Unitsum from Stockpile order by Autoid"), stock);
}

// A large amount nearly cancelled by another leaves float noise in a plain
// sum (1000 + 999999999.99 - 999999999.98); the new set opens with the
// figures the books store, to 15 significant digits, and the open items
// summed exactly agree with them.
void tst_CarryOver::openingsAreTheStoredBalances()
{
    ClosedShop shop;
    Fixture &f = shop.s.f;
    {
        ScriptedPrompter p(QList<int>(20, 1));
        // A sale of 999999999.99 followed by a return of 999999999.98 against it, both dated the
        // carry-over day, sets up the near-cancelling amounts.
        const QString big = shop.s.salesOut("2024-04-01", "G1", 1, 999999999.99, 0);
        QVERIFY(!big.isEmpty());
        QVERIFY(!shop.s.salesReturn("2024-04-01", "G1", 1, 999999999.98, big, 1).isEmpty());
    }
    QVERIFY(f.exec("insert into V_BankAllList (Banknum,Billnum,Getsum,Paysum,NoAccount) "
                   "values ('A1','X1',999999999.99,0,1), ('A1','X2',0,999999999.98,1)"));
    QVERIFY(recalcEverything());
    const auto at15 = [](double x) { return QString::number(x, 'g', 15); };
    // The open items are summed exactly: no noise, the stored figure.
    QString open;
    QVERIFY(GetOpenItemSum(QStringLiteral("K1"), QString(), 1, open));
    QCOMPARE(open, at15(f.scalar("select YsSum from T_kh where khnum = 'K1'").toDouble()));
    // Proves that the plain sum really does differ from the stored balance at 15 digits; without
    // this, the comparison after the carry-over would not show which figures were used.
    QVERIFY(at15(f.scalar("select orgbalance + (select sum(Getsum) - sum(Paysum) from V_BankAllList "
                          "where Banknum = 'A1') from T_bankkey where num = 'A1'").toDouble())
            != at15(f.scalar("select balance from T_bankkey where num = 'A1'").toDouble()));
    // Stored balance columns and new opening columns are paired by position: YsSum goes to Qcys,
    // YufSum to Qcyuf, balance to orgbalance, and so on.
    const QStringList stored = {"select YsSum, YusSum, BalSum from T_kh order by Autoid",
                                "select YfSum, YufSum, BalSum from T_gys order by Autoid",
                                "select balance from T_bankkey order by Autoid"};
    const QStringList opening = {"select Qcys, Qcyus, Balances from T_kh order by Autoid",
                                 "select Qcyf, Qcyuf, Balances from T_gys order by Autoid",
                                 "select orgbalance from T_bankkey order by Autoid"};
    QStringList source;
    // Snapshot taken before the run, at 15 significant digits, and compared with the new file's
    // openings afterwards.
    for (const QString &sql : stored)
        source << rowsOn(MainConnectionName, sql, {}, 15);

    ScriptedPrompter p(QList<int>(5, 1));
    QVERIFY(endsProgram([&] { RunAccountSetCarryOver(newCode, QStringLiteral("新店"), noWindowsOpen); }));
    QCOMPARE(p.last().text, doneText);
    QVERIFY(f.open(newCode));
    for (int i = 0; i < opening.size(); ++i)
        QCOMPARE(rowsOn(MainConnectionName, opening[i], {}, 15), source[i]);
}

void tst_CarryOver::strayTemplateOfTheNewName_data()
{
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("formats");
    // A stray NEW1Goodsout1.rmf that no set's print format refers to is overwritten by the copied
    // template.
    QTest::newRow("left by nobody's format: replaced") << false << "NEW1Goodsout1; T1Goodsin1";
    // When another set's SysPrint refers to NEW1Goodsout1, that file is kept and the copy takes
    // the next number, NEW1Goodsout2.
    QTest::newRow("another set's format: kept, the next name taken") << true << "NEW1Goodsout2; T1Goodsin1";
}

void tst_CarryOver::strayTemplateOfTheNewName()
{
    QFETCH(bool, used);
    QFETCH(QString, formats);
    ClosedShop shop;
    Fixture &f = shop.s.f;
    const QString report = f.folder() + "Report/";
    if (used) {
        // The other set is opened under the connection name "b2", given a format that refers to
        // the stray name, and closed before the run.
        const QString other = f.folder() + f.addAccountSet("B2", QStringLiteral("二号店"));
        QVERIFY(openDataFile("b2", other));
        QVERIFY(execStatement("b2", "insert into SysPrint(Billname, Prtnum, Prtname, Prtset) "
                                    "values('销售出库单', 9, '旧格式', 'NEW1Goodsout1')"));
        closeConnection("b2");
    }
    {
        QFile stray(report + "NEW1Goodsout1.rmf");
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("stray");
    }

    ScriptedPrompter p(QList<int>(5, 1));
    QVERIFY(endsProgram([&] { RunAccountSetCarryOver(newCode, QStringLiteral("新店"), noWindowsOpen); }));
    QCOMPARE(p.last().text, doneText);
    QVERIFY(f.open(newCode));
    QCOMPARE(f.rows("select Prtset from SysPrint order by Autoid"), formats);
    // The first listed format is the one that received the copy, so its file must match the T1
    // template.
    const QString copy = report + formats.section(';', 0, 0) + ".rmf";
    QCOMPARE(digest(copy), digest(report + "T1Goodsout1.rmf"));
    // The stray file becomes identical to the T1 template only when it was free to be replaced.
    QCOMPARE(digest(report + "NEW1Goodsout1.rmf") == digest(report + "T1Goodsout1.rmf"), !used);
}

// Every statement of the run fails once in turn: afterwards the books, Dbset
// and the program folder are exactly as before, or the carry-over is whole
// (a failure of the attachment itself takes the way without it).
void tst_CarryOver::faultSweepLeavesNothing()
{
    ClosedShop shop;
    Fixture &f = shop.s.f;
    const QString folder = shop.folder();
    closeAllConnections();
    // Copies of the live file and the config file taken once; every reset restores both, removes
    // the NEW1 folder and the report copy, and reopens T1.
    QVERIFY(QFile::copy(folder + livePath, folder + "start.qdb"));
    QVERIFY(QFile::copy(folder + "Configs.qdb", folder + "start-configs.qdb"));
    const auto reset = [&] {
        closeAllConnections();
        replaceDataFile(folder + "start.qdb", folder + livePath);
        replaceDataFile(folder + "start-configs.qdb", folder + "Configs.qdb");
        DeleteFolderTree(folder + "data/NEW1");
        QFile::remove(folder + "Report/NEW1Goodsout1.rmf");
        createTfdmlog();
        return f.open("T1");
    };
    QVERIFY(reset());
    const QString books = f.dump(), sets = dbsetRows();

    setFailAtStatement(0);
    {
        ScriptedPrompter p(QList<int>(5, 1));
        QVERIFY(endsProgram([&] { RunAccountSetCarryOver(newCode, QStringLiteral("新店"), noWindowsOpen); }));
        QCOMPARE(p.last().text, doneText);
    }
    // The clean run shows how many statements a whole carry-over executes; the sweep then fails
    // each one from 1 to that count.
    const int statements = statementCount();
    QVERIFY(statements > 20);
    int unchanged = 0;
    for (int n = 1; n <= statements; ++n) {
        QVERIFY(reset());
        ScriptedPrompter p(QList<int>(5, 1));
        setFailAtStatement(n);
        // The result of endsProgram is not checked because a failure before the commit keeps the
        // program running, while a failure the run absorbs still ends it.
        endsProgram([&] { RunAccountSetCarryOver(newCode, QStringLiteral("新店"), noWindowsOpen); });
        setFailAtStatement(0);
        createTfdmlog();
        QVERIFY(f.open("T1"));
        const bool whole = p.texts().contains(doneText);
        const QString at = QStringLiteral("statement %1 of %2").arg(n).arg(statements);
        if (whole) {
            // A run that reported done must have marked T1 as carried over and registered NEW1 as
            // unused.
            QVERIFY2(f.scalar("select Sysover from SysSetup").toInt() == 1, qPrintable(at));
            QVERIFY2(rowsOn(ConfigConnectionName, "select Fettle from Dbset where dbnum = 'NEW1'") == "正常-未启用",
                     qPrintable(at));
            continue;
        }
        ++unchanged;
        QVERIFY2(f.dump() == books, qPrintable(at));
        QVERIFY2(dbsetRows() == sets, qPrintable(at));
        QVERIFY2(newLeftovers(folder).isEmpty(), qPrintable(at + ": " + newLeftovers(folder).join(',')));
    }
    // More than half of all failure points have to leave everything untouched instead of being
    // absorbed into a whole run.
    QVERIFY(unchanged > statements / 2);
}

// Each step of the file copy and of the compaction fails once in turn.
void tst_CarryOver::failingFileStepLeavesNothing()
{
    ClosedShop shop;
    Fixture &f = shop.s.f;
    const QString folder = shop.folder();
    QVERIFY(f.open("T1"));
    const QString books = f.dump(), sets = dbsetRows();
    closeAllConnections();
    QVERIFY(QFile::copy(folder + livePath, folder + "start.qdb"));
    QVERIFY(QFile::copy(folder + "Configs.qdb", folder + "start-configs.qdb"));

    QStringList steps;
    // Pass 0 only records the names of the file steps, because ++calls never equals 0. Pass k then
    // fails the k-th step, and the loop ends once k goes past the recorded count.
    for (int k = 0;; ++k) {
        replaceDataFile(folder + "start.qdb", folder + livePath);
        replaceDataFile(folder + "start-configs.qdb", folder + "Configs.qdb");
        createTfdmlog();
        QVERIFY(f.open("T1"));
        int calls = 0;
        QString failed;
        setDataFileStepHook([&](const char *step) {
            if (k == 0)
                steps << QString::fromLatin1(step);
            if (++calls == k) {
                failed = QString::fromLatin1(step);
                return false;
            }
            return true;
        });
        ScriptedPrompter p(QList<int>(5, 1));
        const bool ended = endsProgram([&] { RunAccountSetCarryOver(newCode, QStringLiteral("新店"), noWindowsOpen); });
        setDataFileStepHook({});
        if (k == 0) {
            QVERIFY(ended);
            QCOMPARE(p.last().text, doneText);
            QVERIFY(steps.size() >= 10); // the verified copy and the compaction
            closeAllConnections();
            DeleteFolderTree(folder + "data/NEW1");
            QFile::remove(folder + "Report/NEW1Goodsout1.rmf");
            continue;
        }
        if (k > steps.size())
            break;
        const QString at = QStringLiteral("step %1 (%2)").arg(k).arg(failed);
        if (p.texts().contains(doneText)) {
            // A step the layer cannot take back once the file is in place
            // (flushing the folder after the rename) does not stop it.
            QVERIFY2(ended && failed == QLatin1String("sync folder"), qPrintable(at));
            closeAllConnections();
            DeleteFolderTree(folder + "data/NEW1");
            QFile::remove(folder + "Report/NEW1Goodsout1.rmf");
            continue;
        }
        // A refused copy keeps the program running on the current set; a
        // failed compaction of the prepared file ends it.
        const bool copying = k <= steps.indexOf(QStringLiteral("sync folder")) + 1;
        QVERIFY2(ended == !copying, qPrintable(at));
        // A failed copy shows copyFailText and leaves the program running; a failed compaction
        // shows failText and ends it, so T1 is reopened before the checks.
        QVERIFY2(p.texts().contains(copying ? copyFailText : failText), qPrintable(at));
        if (!copying) {
            createTfdmlog();
            QVERIFY(f.open("T1"));
        }
        QVERIFY2(connection().isOpen(), qPrintable(at));
        // In both cases the books, Dbset and the folder must equal their state before the run.
        QVERIFY2(f.dump() == books, qPrintable(at));
        QVERIFY2(dbsetRows() == sets, qPrintable(at));
        QVERIFY2(newLeftovers(folder).isEmpty(), qPrintable(at));
        closeAllConnections();
    }
}

void tst_CarryOver::openingsPastTheRangeLeaveNothing_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("words");
    // An account whose history sums past what the new books can hold.
    QTest::newRow("an account's history") << "insert into V_BankAllList (Banknum,Billnum,Getsum,Paysum,NoAccount) "
                                             "values ('A1','X1',5e12,0,1),('A1','X2',5e12,0,1)"
                                          << "结算账户 “A1 现金” 的余额超出范围！";
    // Figures an earlier build or another tool left in the books.
    QTest::newRow("a stock value") << "update Stockpile set Unitsum=1.23e18 where Goodsnum='G2'"
                                   << "商品 “G2 雪碧” 在 “C1 一号库” 的库存金额超出范围！";
    QTest::newRow("a stored receivable") << "update T_kh set YsSum=-1e13 where khnum='K1'"
                                         << "客户 “K1 客户一” 的应收余额超出范围！";
    QTest::newRow("an account's opening") << "update T_bankkey set orgbalance=1e999 where num='A1'"
                                          << "结算账户 “A1 现金” 的期初余额超出范围！";
    QTest::newRow("the stock carried into the month")
        << "update V_MonOverGoods set Lastquan=1e13 where Mons='2024-04-01' and Goodsnum='G2'"
        << "商品 “G2 雪碧” 在 “C1 一号库” 的上月结转数量超出范围！";
}

// Refused by name before anything is written: the set stays open, as it was.
void tst_CarryOver::openingsPastTheRangeLeaveNothing()
{
    // r starts as Failed, so Refused can only come from the call itself. endsProgram must be false
    // because a refusal keeps the program on the open set.
    QFETCH(QString, setup);
    QFETCH(QString, words);
    ClosedShop shop;
    Fixture &f = shop.s.f;
    QVERIFY2(f.exec(setup), qPrintable(setup));
    const QString books = f.dump(), sets = dbsetRows();
    ScriptedPrompter p(QList<int>(5, 1));
    CarryOverResult r = CarryOverResult::Failed;
    QVERIFY(!endsProgram([&] { r = RunAccountSetCarryOver(newCode, QStringLiteral("新店"), noWindowsOpen); }));
    QCOMPARE(r, CarryOverResult::Refused);
    // The refusal prompt must name the party or goods whose figure is out of range.
    QCOMPARE(p.last().text, words);
    QVERIFY(connection().isOpen());
    QCOMPARE(f.dump(), books);
    QCOMPARE(dbsetRows(), sets);
    QVERIFY(newLeftovers(shop.folder()).isEmpty());
}

// ---------------------------------------------------------------- kill tests

namespace {

// Runs the carry-over in a child; dies before statement killAt, or at file
// step -killAt.
int runCarryOverChild(const QString &folder, int killAt)
{
    // The session runs on a copy of the live file with the clock at 2024-04-01 10:00, and every
    // prompt is answered 1.
    startChildSession(folder, livePath, QDateTime(QDate(2024, 4, 1), QTime(10, 0)));
    ScriptedPrompter prompter(QList<int>(5, 1));
    int steps = 0;
    // Counts file steps and kills the process with SIGKILL at step -killAt. When killAt is 0 or
    // positive, no count matches and this hook never kills.
    setDataFileStepHook([&steps, killAt](const char *) {
        if (++steps == -killAt)
            ::kill(::getpid(), SIGKILL);
        return true;
    });
    // A whole run ends through this handler, which prints the statement count and the file-step
    // count and exits without cleanup; the parent reads them as statements and result.
    setProgramExitHandler([&steps](int) {
        std::printf("statements=%d result=%d\n", statementCount(), steps);
        std::fflush(stdout);
        std::_Exit(0);
    });
    // Negative killAt means a file-step kill, so the statement kill is switched off with 0.
    setKillAtStatement(qMax(0, killAt));
    RunAccountSetCarryOver(newCode, QStringLiteral("新店"), {});
    // Reached only when the carry-over returns instead of ending the program.
    return finishChild(-1);
}

} // namespace

void tst_CarryOver::killedCarryOverIsAllOrNothing()
{
    ClosedShop shop;
    Fixture &f = shop.s.f;
    const QString folder = shop.folder();
    closeAllConnections();
    QVERIFY(QFile::copy(folder + livePath, folder + "start.qdb"));
    QVERIFY(QFile::copy(folder + "Configs.qdb", folder + "start-configs.qdb"));
    const QString before = rowsOfDataFile(f, folder + livePath);
    const QString setsBefore = rowsOfDataFile(f, folder + "Configs.qdb");
    const auto reset = [&] {
        replaceDataFile(folder + "start.qdb", folder + livePath);
        replaceDataFile(folder + "start-configs.qdb", folder + "Configs.qdb");
        DeleteFolderTree(folder + "data/NEW1");
        QFile::remove(folder + "Report/NEW1Goodsout1.rmf");
    };

    // Argument 0 disables both kills, so this run is whole and reports how many statements and
    // file steps it took.
    const ChildOutcome whole = runKillChild({QStringLiteral("--carryover"), folder, QStringLiteral("0")});
    QVERIFY(!whole.killed);
    const int fileSteps = whole.result;
    QVERIFY(fileSteps >= 10);
    QVERIFY(whole.statements > 20);
    const QString after = rowsOfDataFile(f, folder + livePath);
    const QString setsAfter = rowsOfDataFile(f, folder + "Configs.qdb");
    const QString newAfter = rowsOfDataFile(f, folder + newPath);
    // A whole run has to change both the T1 file and the config file, or the before/after split
    // below would prove nothing.
    QVERIFY(after != before && setsAfter != setsBefore);

    // The last statements prepare the new file and register it.
    QList<int> points;
    // Six positions spread over the run; with 60 statements they are 10, 20, 30, 40, 50 and 60.
    for (int i = 1; i <= 6; ++i)
        points << qMax(1, whole.statements * i / 6);
    // The twelve statements just before the last, where the new file is prepared and registered.
    for (int i = 1; i <= 12; ++i)
        points << whole.statements - i;
    // Every file step as a negative point, which the child reads as a file-step kill.
    for (int k = 1; k <= fileSteps; ++k)
        points << -k;
    // The next start, or the next open of a set, removes an unregistered copy.
    int sawBefore = 0, sawAfter = 0, copiesLeft = 0;
    bool byStart = true;
    for (int n : points) {
        reset();
        const ChildOutcome o = runKillChild({QStringLiteral("--carryover"), folder, QString::number(n)});
        const QString at = QStringLiteral("kill at %1 of %2").arg(n).arg(whole.statements);
        QVERIFY2(o.killed, qPrintable(at));
        const QString books = rowsOfDataFile(f, folder + livePath);
        const QString sets = rowsOfDataFile(f, folder + "Configs.qdb");
        // Checked before the cleanup runs, so that copiesLeft counts the copies that the cleanup
        // then had to remove.
        const bool copyLeft = QFileInfo::exists(folder + newPath);
        closeAllConnections();
        // Cleanup alternates between a direct call, as at program start, and opening T1, which
        // triggers the connect cleanup registered in initTestCase.
        if (byStart)
            RemoveCarryOverLeftovers();
        else
            QVERIFY2(f.open("T1"), qPrintable(at));
        byStart = !byStart;
        QVERIFY2(!QFileInfo::exists(folder + newMarker), qPrintable(at));
        // A killed run must show either exactly the old T1 and Dbset with no NEW1 folder, or
        // exactly the whole result, including the new file.
        if (books == before) {
            ++sawBefore;
            copiesLeft += copyLeft;
            QVERIFY2(sets == setsBefore, qPrintable(at));
            QVERIFY2(!QFileInfo::exists(folder + "data/NEW1"), qPrintable(at));
        } else {
            ++sawAfter;
            QVERIFY2(books == after && sets == setsAfter, qPrintable(at));
            QVERIFY2(rowsOfDataFile(f, folder + newPath) == newAfter, qPrintable(at));
        }
        closeAllConnections();
    }
    QVERIFY(sawBefore > 0);
    QVERIFY(copiesLeft > 0); // the kills did leave copies to remove
    QVERIFY(sawAfter > 0); // killed after the commit
    QVERIFY(f.open("T1"));
}

int main(int argc, char **argv)
{
    // Child mode, started by runKillChild, runs without widgets; argv[2] is the fixture folder and
    // argv[3] is the kill point.
    if (argc == 4 && qstrcmp(argv[1], "--carryover") == 0) {
        QCoreApplication app(argc, argv);
        return runCarryOverChild(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    }
    // The normal test run needs a QApplication because dialogProposesAndFocuses shows a real
    // dialog.
    QApplication app(argc, argv);
    tst_CarryOver test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_carryover.moc"
