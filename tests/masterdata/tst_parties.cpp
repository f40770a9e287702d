/*
 * Tests the customer and supplier master data: the save, update, delete and query rules of the
 * parties module, and the list, add dialog and selector windows built on them. Most tests are
 * table-driven over both PartyKind values, and partyKindInfo supplies each kind's table, field
 * names, prefix and message texts. A ScriptedPrompter records every message shown and hands out
 * scripted answers in order. Tests compare its texts and compare database dumps taken before and
 * after to prove that a refused save writes nothing. init opens a fresh fixture for each test, and
 * cleanup deletes any list window left open before the fixture goes.
 */
#include "masterdata/parties.h"
#include "masterdata/windows/fz_gys.h"
#include "masterdata/windows/fz_gys_add.h"
#include "masterdata/windows/fz_kh.h"
#include "masterdata/windows/fz_kh_add.h"
#include "masterdata/windows/partyaddfrm.h"
#include "masterdata/windows/sel_gysfrm.h"
#include "masterdata/windows/sel_khfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Declaring both enums as metatypes lets QTest::addColumn<PartyKind> and QFETCH carry them in data
// rows.
Q_DECLARE_METATYPE(PartyKind)
Q_DECLARE_METATYPE(PartyField)

class tst_Parties : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addRefusals_data();
    void addRefusals();
    void duplicateNameAsks_data();
    void duplicateNameAsks();
    void addWritesRowAndLog_data();
    void addWritesRowAndLog();
    void openingsInRange_data();
    void openingsInRange();
    void autoCodeFollowsNewest_data();
    void autoCodeFollowsNewest();
    void codeLock_data();
    void codeLock();
    void editChecksCodeNotName_data();
    void editChecksCodeNotName();
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteWritesLogWithRowOrNothing_data();
    void deleteWritesLogWithRowOrNothing();
    void noDeleteOrRenameOrphansRows_data();
    void noDeleteOrRenameOrphansRows();
    void rowsQueryEscapesAndFilters();

    void customerListFootersAndDelete();
    void listColumnsAfterStart_data();
    void listColumnsAfterStart();
    void dialogAutoCodeAndContinuousAdd();
    void dialogEnterFollowsTheScreen_data();
    void dialogEnterFollowsTheScreen();
    void dialogRefusesTextThatIsNoFigure_data();
    void dialogRefusesTextThatIsNoFigure();
    void selectorSearchesAndAdds_data();
    void selectorSearchesAndAdds();

private:
    // Adds a party with only code, name and optional category set, and returns the id that addedId
    // yields for the row saved under that code.
    qint64 addParty(PartyKind kind, const QString &code, const QString &name, const QString &category = {});
};

namespace {
// Short names so the data rows read as Customer or Supplier.
const PartyKind Customer = PartyKind::Customer;
const PartyKind Supplier = PartyKind::Supplier;

// Every data function calls this first, so each test can QFETCH(PartyKind, kind).
void addKindColumn() { QTest::addColumn<PartyKind>("kind"); }

QString kindName(PartyKind kind) { return kind == Customer ? QStringLiteral("customer") : QStringLiteral("supplier"); }

// Builds a tag such as "customer: free" as UTF-8 bytes for QTest::newRow, so one loop can make the
// row for both kinds.
QByteArray row(PartyKind kind, const char *name) { return (kindName(kind) + QStringLiteral(": ") + name).toUtf8(); }
} // namespace

void tst_Parties::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
}

void tst_Parties::cleanup()
{
    // List windows left open by a test are deleted before the fixture they read from is reset.
    delete Fz_kh.data();
    delete Fz_gys.data();
    f.reset();
}

qint64 tst_Parties::addParty(PartyKind kind, const QString &code, const QString &name, const QString &category)
{
    PartyInput in;
    in.code = code;
    in.name = name;
    in.categoryCode = category;
    // The call runs AddParty with automatic code off, so the code given is the code saved.
    return addedId(code, [&] { return AddParty(kind, in, false); }, {1});
}

void tst_Parties::addRefusals_data()
{
    addKindColumn();
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("autoCode");
    // An empty message marks a row that must save, with focus None and no prompt at all.
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<PartyField>("focus");
    const auto code = PartyField::Code, name = PartyField::Name;
    QTest::newRow("customer: empty code") << Customer << "" << "甲" << false << "请输入客户编码！" << code;
    // Code and name are tested after trimming, so two blanks count as empty and get the same
    // message as "".
    QTest::newRow("customer: code of blanks") << Customer << "  " << "甲" << false << "请输入客户编码！" << code;
    QTest::newRow("customer: empty name") << Customer << "A9" << "" << false << "请输入客户名称！" << name;
    QTest::newRow("customer: name of blanks") << Customer << "A9" << "  " << false << "请输入客户名称！" << name;
    QTest::newRow("customer: code taken, other case")
        << Customer << " a01 " << "甲" << false << "客户编号已存在，请重新输入！" << code;
    // With autoCode on, a taken code gets its own message and sets autoCodeTaken, so the caller
    // can switch automatic coding off.
    QTest::newRow("customer: automatic code taken")
        << Customer << "A01" << "甲" << true << "自动编码取值错误，请手动录入客户编码！" << code;
    QTest::newRow("supplier: empty code") << Supplier << "" << "甲" << false << "请输入供应商编号！" << code;
    QTest::newRow("supplier: code of blanks") << Supplier << "  " << "甲" << false << "请输入供应商编号！" << code;
    QTest::newRow("supplier: empty name") << Supplier << "A9" << "" << false << "请输入供应商名称！" << name;
    // Suppliers test the name as typed.
    QTest::newRow("supplier: name of blanks passes") << Supplier << "A9" << "  " << false << "" << PartyField::None;
    // Same collision as the customer row, with the supplier wording.
    QTest::newRow("supplier: code taken, other case")
        << Supplier << " a01 " << "甲" << false << "供应商编号已存在，请重新输入！" << code;
    QTest::newRow("supplier: automatic code taken")
        << Supplier << "A01" << "甲" << true << "自动编码取值错误，请手动录入供应商编码！" << code;
}

void tst_Parties::addRefusals()
{
    QFETCH(PartyKind, kind);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, autoCode);
    QFETCH(QString, message);
    QFETCH(PartyField, focus);
    // The existing A01 is what the code-taken rows collide with.
    addParty(kind, "A01", "乙");
    const QString before = f->dump();
    ScriptedPrompter p;
    PartyInput in;
    in.code = code;
    in.name = name;
    const SavePartyResult r = AddParty(kind, in, autoCode);
    // Saved exactly when the row expects no message.
    QCOMPARE(r.saved, message.isEmpty());
    QCOMPARE(r.focus, focus);
    // A passing save must not prompt, and autoCodeTaken is not checked on this path.
    if (message.isEmpty()) {
        QCOMPARE(p.texts(), QStringList());
        return;
    }
    QCOMPARE(r.autoCodeTaken, autoCode);
    // Exactly one message, the expected refusal and nothing else.
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(f->dump(), before);
}

void tst_Parties::duplicateNameAsks_data()
{
    addKindColumn();
    QTest::addColumn<QString>("question");
    QTest::newRow("customer") << Customer << "客户名称重复是否继续保存？";
    QTest::newRow("supplier") << Supplier << "供应商名称重复是否继续保存？";
}

void tst_Parties::duplicateNameAsks()
{
    QFETCH(PartyKind, kind);
    QFETCH(QString, question);
    const PartyKindInfo &k = partyKindInfo(kind);
    // The stored name "Levi's" and the new " levi's " match only after trimming and ignoring case,
    // and the apostrophe also goes through the name check.
    addParty(kind, "A01", "Levi's");
    PartyInput in;
    in.code = "A02";
    in.name = " levi's ";
    // Answers are used in order: the first question gets 0 and refuses, the second gets 1 and
    // saves.
    ScriptedPrompter p({0, 1}); // 否, then 是
    const SavePartyResult no = AddParty(kind, in, false);
    QVERIFY(!no.saved);
    QCOMPARE(no.focus, PartyField::Name);
    // Only the one question is asked, so duplicate codes are not in play with A02.
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, QStringLiteral("AskUser"));
    QCOMPARE(p.last().icon, 3);
    QCOMPARE(p.last().text, question);
    QCOMPARE(p.last().caption, QStringLiteral("数据重复提示"));
    // Answering 否 writes nothing: the table still holds only A01.
    QCOMPARE(count("select * from " + k.table), 1);
    // The same input again takes the next scripted answer, 是, and saves, so the second row is a
    // true duplicate name.
    QVERIFY(AddParty(kind, in, false).saved);
    QCOMPARE(count("select * from " + k.table), 2);
}

void tst_Parties::addWritesRowAndLog_data()
{
    addKindColumn();
    QTest::addColumn<bool>("started");
    QTest::newRow("customer before the start") << Customer << false;
    QTest::newRow("customer after the start") << Customer << true;
    QTest::newRow("supplier before the start") << Supplier << false;
    QTest::newRow("supplier after the start") << Supplier << true;
}

void tst_Parties::addWritesRowAndLog()
{
    QFETCH(PartyKind, kind);
    QFETCH(bool, started);
    const PartyKindInfo &k = partyKindInfo(kind);
    // Whether the account set has started decides whether the opening amounts are stored or
    // zeroed.
    setStarted(started);
    // A fixed clock makes lrdate predictable in the expected string.
    setClockOverride([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    PartyInput in;
    // Padded code and name must be stored trimmed, as the expected "A01|主力公司" shows.
    in.code = " A01 ";
    in.name = " 主力公司 ";
    in.grade = "批发客户";
    in.area = "华东";
    in.categoryCode = "01";
    in.categoryName = "批发";
    in.address = "长街1号";
    in.creditLimit = 5000;
    in.openingDebit = 100.5;
    in.openingCredit = 30;
    in.stop = true;
    ScriptedPrompter p;
    const SavePartyResult r = AddParty(kind, in, false);
    QVERIFY(r.saved);
    QCOMPARE(p.texts(), QStringList());
    // All checked fields are joined with '|' into one string so one compare covers the row; "add"
    // is quoted because it is an SQL keyword.
    const QString fields = QStringLiteral("%1||'|'||%2||'|'||snum||'|'||sortname||'|'||\"add\"||'|'||py||'|'||lrdate||'|'||"
                                          "xyed||'|'||stop||'|'||%3||'|'||%4||'|'||Balances")
                               .arg(k.codeField, k.nameField, k.openingDebit, k.openingCredit);
    // Before the start the openings are kept and Balances is debit minus credit, 100.5 - 30 =
    // 70.5; after the start all three are zero.
    const QString opening = started ? "0.0|0.0|0.0" : "100.5|30.0|70.5";
    QCOMPARE(f->scalar("select " + fields + " from " + k.table + " where Autoid=?", {r.autoid}).toString(),
             "A01|主力公司|01|批发|长街1号|ZLGS|2024-03-05|5000.0|1|" + opening);
    // Grade and area are checked only for customers, in T_kh's dj and Area columns.
    if (kind == Customer)
        QCOMPARE(f->scalar("select dj||'|'||Area from T_kh").toString(), QStringLiteral("批发客户|华东"));
    // Exactly one 新增 log row for the module, naming the noun and the trimmed name.
    QCOMPARE(count("select * from Syslogs where Modname=? and cztype='新增' and Somelist=?",
                   {k.module, "新增" + k.noun + "：主力公司"}),
             1);
}

void tst_Parties::openingsInRange_data()
{
    addKindColumn();
    QTest::addColumn<double>("debit");
    QTest::addColumn<double>("credit");
    QTest::addColumn<QString>("message"); // empty: saved
    // Just under 1e12 with two decimals, the largest accepted amount.
    const double largest = 999999999999.99;
    QTest::newRow("customer, largest both") << Customer << largest << largest << "";
    QTest::newRow("customer, 99,999,999,999,999 receivable") << Customer << 99999999999999.0 << 0.0 << "期初应收超出范围！";
    QTest::newRow("customer, advance at 1e12") << Customer << 0.0 << 1e12 << "期初预收超出范围！";
    QTest::newRow("supplier, largest payable") << Supplier << largest << 0.0 << "";
    // An infinite amount is refused like a large one.
    QTest::newRow("supplier, payable infinite") << Supplier << qInf() << 0.0 << "期初应付款超出范围！";
    // A negative amount of the same size is refused too, so the range is checked on both sides.
    QTest::newRow("supplier, prepayment at -1e12") << Supplier << 0.0 << -1e12 << "期初预付款超出范围！";
}

// The opening amounts of the dialog are typed figures: below 1e12, or the
// save refuses them with the range words and writes nothing.
void tst_Parties::openingsInRange()
{
    QFETCH(PartyKind, kind);
    QFETCH(double, debit);
    QFETCH(double, credit);
    QFETCH(QString, message);
    const PartyKindInfo &k = partyKindInfo(kind);
    PartyInput in;
    in.code = "A01";
    in.name = "主力公司";
    in.openingDebit = debit;
    in.openingCredit = credit;
    const QString before = f->dump();
    ScriptedPrompter p;
    const SavePartyResult r = AddParty(kind, in, false);
    if (!message.isEmpty()) {
        QVERIFY(!r.saved);
        QCOMPARE(p.texts(), QStringList{message});
        // Each refused row has exactly one nonzero amount, so that amount's field is the one
        // expected to get the focus.
        QCOMPARE(r.focus, debit != 0 ? PartyField::OpeningDebit : PartyField::OpeningCredit);
        QCOMPARE(f->dump(), before);
        return;
    }
    QVERIFY(r.saved);
    // SQLite printf renders the three stored amounts with two decimals, and Qt formats debit,
    // credit and their difference the same way; for the largest-both row the balance is 0.00.
    QCOMPARE(f->scalar(QStringLiteral("select printf('%.2f|%.2f|%.2f', %1, %2, Balances) from %3")
                           .arg(k.openingDebit, k.openingCredit, k.table))
                 .toString(),
             QStringLiteral("%1|%2|%3").arg(debit, 0, 'f', 2).arg(credit, 0, 'f', 2).arg(debit - credit, 0, 'f', 2));
}

void tst_Parties::autoCodeFollowsNewest_data()
{
    addKindColumn();
    QTest::addColumn<QString>("expected");
    QTest::newRow("customer") << Customer << "KH0003";
    QTest::newRow("supplier") << Supplier << "SP0003";
}

void tst_Parties::autoCodeFollowsNewest()
{
    QFETCH(PartyKind, kind);
    QFETCH(QString, expected);
    const QString prefix = partyKindInfo(kind).prefix;
    // An empty table gives the prefix followed by 0001.
    QCOMPARE(nextPartyCode(kind), prefix + "0001");
    addParty(kind, prefix + "0005", "甲");
    // The next code comes from the newest prefixed code, 0002 → 0003, not from the highest, 0005;
    // X9 has no prefix and does not count.
    addParty(kind, prefix + "0002", "乙"); // the newest, though not the highest
    addParty(kind, "X9", "丙");
    QCOMPARE(nextPartyCode(kind), expected);
}

void tst_Parties::codeLock_data()
{
    addKindColumn();
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("table"); // a row naming the code
    QTest::addColumn<bool>("started");
    QTest::addColumn<double>("balance");
    QTest::addColumn<bool>("locked");
    for (const PartyKind kind : {Customer, Supplier}) {
        // The prefix in lower case plus 07, for example kh07, checks that automatic codes are
        // recognised whatever their case.
        const QString auto_ = partyKindInfo(kind).prefix.toLower() + "07";
        QTest::newRow(row(kind, "free")) << kind << "A01" << "" << false << 0.0 << false;
        QTest::newRow(row(kind, "automatic code, any case")) << kind << auto_ << "" << false << 0.0 << true;
        // Any row naming the code in a ledger view or a bill table locks the code.
        QTest::newRow(row(kind, "goods ledger")) << kind << "A01" << "V_GoodsAllList" << false << 0.0 << true;
        QTest::newRow(row(kind, "money ledger")) << kind << "A01" << "V_BankAllList" << false << 0.0 << true;
        QTest::newRow(row(kind, "bill without ledger rows")) << kind << "A01" << "B_Order" << false << 0.0 << true;
        // A nonzero balance locks the code only once the account set has started.
        QTest::newRow(row(kind, "balance after the start")) << kind << "A01" << "" << true << 5.0 << true;
        QTest::newRow(row(kind, "balance before the start")) << kind << "A01" << "" << false << 5.0 << false;
    }
}

void tst_Parties::codeLock()
{
    QFETCH(PartyKind, kind);
    QFETCH(QString, code);
    QFETCH(QString, table);
    QFETCH(bool, started);
    QFETCH(double, balance);
    QFETCH(bool, locked);
    const QString field = partyKindInfo(kind).codeField;
    // A bill table of a later version: found by its prefix and column.
    QVERIFY(f->exec("create table B_Order (Autoid integer primary key, Billnum text, khnum text, gysnum text)"));
    if (!table.isEmpty())
        QVERIFY(f->exec(QStringLiteral("insert into %1 (%2) values (?)").arg(table, field), {code}));
    setStarted(started);
    // The leading blank shows the code is trimmed before the lock checks.
    QCOMPARE(PartyCodeLocked(kind, " " + code, balance), locked);
    // B02 is named nowhere and is not automatic, so it stays free whatever the row set up.
    QVERIFY(!PartyCodeLocked(kind, "B02", 0));
}

void tst_Parties::editChecksCodeNotName_data()
{
    addKindColumn();
    QTest::newRow("customer") << Customer;
    QTest::newRow("supplier") << Supplier;
}

void tst_Parties::editChecksCodeNotName()
{
    QFETCH(PartyKind, kind);
    const PartyKindInfo &k = partyKindInfo(kind);
    addParty(kind, "A01", "甲");
    const qint64 id = addParty(kind, "A02", "乙");
    ScriptedPrompter p;
    PartyInput in;
    in.code = "A02";
    in.name = "甲"; // another's name: not asked about
    // The last argument is the record's current code, so A02 is not taken by itself.
    QVERIFY(UpdateParty(kind, id, in, "A02").saved);
    QCOMPARE(p.texts(), QStringList());
    // The update writes one 修改 log row with an empty Somelist.
    QCOMPARE(count("select * from Syslogs where Modname=? and cztype='修改' and Somelist=''", {k.module}), 1);
    // a01 matches A01 without regard to case, so the rename is refused with the focus on the code.
    in.code = "a01";
    const SavePartyResult taken = UpdateParty(kind, id, in, "A02");
    QVERIFY(!taken.saved);
    QCOMPARE(taken.focus, PartyField::Code);
    QCOMPARE(p.texts(), QStringList{k.codeTaken});
    // Nothing references A02, so renaming to A03 is allowed and stored.
    in.code = "A03";
    QVERIFY(UpdateParty(kind, id, in, "A02").saved);
    QCOMPARE(f->scalar(QStringLiteral("select %1 from %2 where Autoid=?").arg(k.codeField, k.table), {id}).toString(),
             QStringLiteral("A03"));
    // The same code with a blank after it is the record's own code.
    in.code = "A03 ";
    QVERIFY(UpdateParty(kind, id, in, "A03").saved);
}

void tst_Parties::deleteRefusals_data()
{
    addKindColumn();
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("started");
    QTest::addColumn<double>("balance");
    // An empty message means no refusal: the delete question is asked and answered 取消.
    QTest::addColumn<QString>("message"); // empty: the question is asked
    const QString inKh = "该客户存在业务记录，无法删除！", inGys = "该供应商存在业务记录，无法删除!";
    QTest::newRow("customer: goods ledger") << Customer << "V_GoodsAllList" << false << 0.0 << inKh;
    // With both a ledger row and a balance after the start, the business-record message wins, so
    // that check comes before the balance check.
    QTest::newRow("customer: money ledger before the balance") << Customer << "V_BankAllList" << true << 5.0 << inKh;
    QTest::newRow("customer: sales bill") << Customer << "B_Goodsout" << false << 0.0 << inKh;
    // The expected text keeps the blank before the full-width comma exactly.
    QTest::newRow("customer: balance after the start")
        << Customer << "" << true << 5.0 << "该客户往来余额不为0 ，不能删除！";
    // A balance before the start does not block the delete.
    QTest::newRow("customer: balance before the start") << Customer << "" << false << 5.0 << "";
    QTest::newRow("supplier: goods ledger") << Supplier << "V_GoodsAllList" << false << 0.0 << inGys;
    QTest::newRow("supplier: money ledger before the balance") << Supplier << "V_BankAllList" << true << 5.0 << inGys;
    QTest::newRow("supplier: other stock-out bill") << Supplier << "B_othGoodsout" << false << 0.0 << inGys;
    QTest::newRow("supplier: balance after the start")
        << Supplier << "" << true << 5.0 << "该供应商往来余额不为0 ，不能删除！";
    QTest::newRow("supplier: balance before the start") << Supplier << "" << false << 5.0 << "";
}

void tst_Parties::deleteRefusals()
{
    QFETCH(PartyKind, kind);
    QFETCH(QString, table);
    QFETCH(bool, started);
    QFETCH(double, balance);
    QFETCH(QString, message);
    const PartyKindInfo &k = partyKindInfo(kind);
    const qint64 id = addParty(kind, "A01", "甲");
    // The update has no where clause; the table holds only the one party.
    QVERIFY(f->exec(QStringLiteral("update %1 set BalSum=?").arg(k.table), {balance}));
    if (!table.isEmpty())
        QVERIFY(f->exec(QStringLiteral("insert into %1 (%2) values ('A01')").arg(table, k.codeField)));
    setStarted(started);
    ScriptedPrompter p({0}); // 取消 when asked
    // The code passed with a trailing blank must still find A01's references.
    const DeletePartyResult r = DeleteParty(kind, id, "A01 ", "甲");
    if (message.isEmpty()) {
        QCOMPARE(r, DeletePartyResult::Cancelled);
        // The question names the noun, then two blanks, then the name quoted with a blank on each
        // side.
        QCOMPARE(p.texts(), QStringList{"确认删除" + k.noun + "  \" 甲 \" 吗？"});
    } else {
        QCOMPARE(r, DeletePartyResult::Refused);
        QCOMPARE(p.texts(), QStringList{message});
    }
    // Neither a refusal nor a cancel removes the row.
    QCOMPARE(count("select * from " + k.table), 1);
}

void tst_Parties::deleteWritesLogWithRowOrNothing_data()
{
    addKindColumn();
    QTest::newRow("customer") << Customer;
    QTest::newRow("supplier") << Supplier;
}

void tst_Parties::deleteWritesLogWithRowOrNothing()
{
    QFETCH(PartyKind, kind);
    const PartyKindInfo &k = partyKindInfo(kind);
    const qint64 id = addParty(kind, "A01", "甲");
    // A bill for another code must not block this delete.
    QVERIFY(f->exec("insert into B_Goodsout (Billnum,khnum) values ('XSCK202403050001','OTHER')"));
    const QString before = f->dump();
    // Whichever statement fails, the row and its log row stay together.
    const auto runs = failEachStatementInTurn(
        *f, before, 60, {1}, [&] { return DeleteParty(kind, id, "A01", " 甲 "); },
        [](DeletePartyResult r) { return r != DeletePartyResult::Failed; },
        [](const ScriptedPrompter &p) { QCOMPARE(p.last().icon, 3); });
    // More than three failing runs means the delete goes through several statements, each of which
    // may fail.
    QVERIFY(runs.failures > 3);
    // The last run, with no statement failing, deletes.
    QCOMPARE(runs.last, DeletePartyResult::Deleted);
    QCOMPARE(count("select * from " + k.table), 0);
    // One 删除 log row for the trimmed name, written together with the row's removal.
    QCOMPARE(count("select * from Syslogs where Modname=? and cztype='删除' and Somelist=?",
                   {k.module, "删除" + k.noun + "：甲"}),
             1);
}

void tst_Parties::noDeleteOrRenameOrphansRows_data()
{
    addKindColumn();
    QTest::addColumn<QString>("table");
    for (const PartyKind kind : {Customer, Supplier}) {
        // Four tables per kind: the two ledger views, a bill table and the B_Order table made in
        // the test.
        for (const char *table : {"V_GoodsAllList", "V_BankAllList", "B_othGoodsout", "B_Order"})
            QTest::newRow(row(kind, table)) << kind << table;
    }
}

void tst_Parties::noDeleteOrRenameOrphansRows()
{
    QFETCH(PartyKind, kind);
    QFETCH(QString, table);
    const PartyKindInfo &k = partyKindInfo(kind);
    // Without the schema's case rule: the checks still take "a01" for "A01".
    QVERIFY(f->exec("create table B_Order (Autoid integer primary key, Billnum text, khnum text, gysnum text)"));
    const qint64 id = addParty(kind, "A01", "甲");
    // The reference is in lower case, so the rename and delete checks must match the code without
    // regard to case.
    QVERIFY(f->exec(QStringLiteral("insert into %1 (%2) values ('a01')").arg(table, k.codeField)));
    // Counts rows in the table whose code, upper-cased, no longer matches any party code.
    const QString orphans =
        QStringLiteral("select * from %1 where upper(%2) not in (select upper(%2) from %3)").arg(table, k.codeField, k.table);

    // Two answers of 1, so any question asked is accepted and only the checks can stop the change.
    ScriptedPrompter p({1, 1});
    PartyInput in;
    in.code = "A02"; // a rename the dialog would not have allowed
    in.name = "甲";
    // The rename is refused because A01 is in use, leaving no orphan behind.
    QVERIFY(!UpdateParty(kind, id, in, "A01").saved);
    QCOMPARE(count(orphans), 0);
    QCOMPARE(DeleteParty(kind, id, "A01", "甲"), DeletePartyResult::Refused);
    QCOMPARE(count(orphans), 0);
    // The last message is the kind's in-use text.
    QCOMPARE(p.texts().last(), k.inUse);
}

void tst_Parties::rowsQueryEscapesAndFilters()
{
    // Names with % and _ test that LIKE wildcards in the search text are escaped; categories 01,
    // 0101 and 02 test the category filter.
    addParty(Customer, "A01", "百分%之百", "01");
    addParty(Customer, "A02", "百分之百", "0101");
    addParty(Customer, "A03", "A_B", "02");
    addParty(Customer, "A04", "AXB", "02");
    // A02 is stopped, to test the flag that leaves out stopped rows.
    QVERIFY(f->exec("update T_kh set stop=1 where khnum='A02'"));
    // Runs the query with its parameters and lists khnum in row order.
    auto codes = [](const PartyQuery &q) {
        SqlQuery rows;
        OpenSQL(rows, q.sql, q.params);
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.text("khnum");
        return out;
    };
    const QStringList quick = {"khnum", "khname", "py"};
    // No category and stopped rows included: all four.
    QCOMPARE(codes(partyRowsQuery(Customer, {}, false)), (QStringList{"A01", "A02", "A03", "A04"}));
    // Category 01 takes in its subcategory 0101 as well.
    QCOMPARE(codes(partyRowsQuery(Customer, "01", false)), (QStringList{"A01", "A02"}));
    // With the flag set, stopped A02 drops out.
    QCOMPARE(codes(partyRowsQuery(Customer, "01", true)), QStringList{"A01"});
    // The % is matched as a character, so only 百分%之百 is found.
    QCOMPARE(codes(partyRowsQuery(Customer, {}, false, quick, "%")), QStringList{"A01"});
    // _ is taken literally and case is ignored, so a_b finds A_B but not AXB.
    QCOMPARE(codes(partyRowsQuery(Customer, {}, false, quick, "a_b")), QStringList{"A03"});
    // A lone quote must not break the SQL; it simply matches nothing.
    QCOMPARE(codes(partyRowsQuery(Customer, "02", false, quick, "'")), QStringList());
}

void tst_Parties::customerListFootersAndDelete()
{
    // Automatic coding on: the add dialog opens with KH0001 filled and the code edit disabled.
    QVERIFY(f->exec("update SysSetup set Autonum=1"));
    setStarted(false);
    ScriptedPrompter p;
    ShowCustomerList("mainfrm");
    QVERIFY(Fz_kh);
    TFz_kh *list = Fz_kh;
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(list->windowTitle(), QStringLiteral("客户资料"));
    QVERIFY(list->zdnum->isChecked());
    QVERIFY(list->btin->isVisible());
    QCOMPARE(list->bar3->text(), QStringLiteral("全部：共 0 位客户 "));

    whenModal<TFz_kh_add>([](TFz_kh_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("客户-新增"));
        QCOMPARE(d->zt->text(), QStringLiteral("状态：新增"));
        QVERIFY(d->Autonum->isChecked());
        QCOMPARE(d->khnum->text(), QStringLiteral("KH0001"));
        QVERIFY(!d->khnum->isEnabled());
        QCOMPARE(d->sort->text(), QStringLiteral("全部客户"));
        d->khname->setText("主力公司");
        // The openings can be typed and stored because the set has not started.
        d->Qcys->setText("100.5");
        d->Qcyus->setText("30");
        d->Btadd->click();
    });
    list->Badd->click();
    QCOMPARE(p.texts(), QStringList());
    QCOMPARE(columnOf(list->DBGridEh1, "khnum"), QStringList{"KH0001"});
    DataGrid *grid = list->DBGridEh1;
    QCOMPARE(grid->footerDisplayText(0), QStringLiteral("合计"));
    QCOMPARE(grid->footerSum("Qcys"), 100.5);
    QCOMPARE(grid->footerSum("Qcyus"), 30.0);
    // Balances sums to 100.5 - 30 = 70.5.
    QCOMPARE(grid->footerSum("Balances"), 70.5);
    // Opening amounts show the amount decimals, whole or not.
    QCOMPARE(grid->footerDisplayText(grid->columnOf("Qcys")), QStringLiteral("100.50"));
    QCOMPARE(grid->footerDisplayText(grid->columnOf("Qcyus")), QStringLiteral("30.00"));
    // Before the start the opening column shows, while YsSum stays hidden.
    QVERIFY(grid->isColumnVisible(grid->columnOf("Qcys")) && !grid->isColumnVisible(grid->columnOf("YsSum")));

    // A sales bill names it: refused with the exact text, nothing asked.
    QVERIFY(f->exec("insert into B_Goodsout (Billnum,khnum) values ('XSCK202403050001','KH0001')"));
    // The window must be active and the grid must hold the focus for 删除 to act on a grid row
    // rather than the tree.
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    grid->setFocus();
    grid->setCurrentRowIndex(0);
    list->Bdel->click();
    // A sales bill naming KH0001 refuses the delete before any question is asked.
    QCOMPARE(p.texts(), QStringList{"该客户存在业务记录，无法删除！"});
    QVERIFY(f->exec("delete from B_Goodsout"));
    p.clear();
    // The confirmation question is answered 1, so the delete goes ahead.
    p.answer(1);
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"确认删除客户  \" 主力公司 \" 吗？"});
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(list->bar3->text(), QStringLiteral("全部客户：共 0 位客户"));
    p.clear();
    list->Bdel->click();
    // 删除 on an empty grid reports that there is no data.
    QCOMPARE(p.texts(), QStringList{"无客户数据！"});

    // The root cannot go; the list comes back to the front when opened again.
    list->TreeView1->setFocus();
    p.clear();
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"固定字段不能删除！"});
    ShowCustomerList("mainfrm");
    // Opening the list again brings back the same window rather than a new one.
    QCOMPARE(Fz_kh.data(), list);
}

void tst_Parties::listColumnsAfterStart_data()
{
    addKindColumn();
    QTest::addColumn<bool>("currentShown"); // a current-balance column hidden by the layout
    QTest::newRow("customer") << Customer << true;
    QTest::newRow("supplier") << Supplier << false;
}

void tst_Parties::listColumnsAfterStart()
{
    QFETCH(PartyKind, kind);
    QFETCH(bool, currentShown);
    const PartyKindInfo &k = partyKindInfo(kind);
    addParty(kind, "A01", "甲");
    // 12.346 is shown rounded to two decimals, 12.35, in the footer.
    QVERIFY(f->exec(QStringLiteral("update %1 set BalSum=12.346").arg(k.table)));
    setStarted(true);
    // The layout row hides BalSum with vis 0; after the start the customer list shows it anyway,
    // while the supplier list keeps it hidden.
    QVERIFY(f->exec("insert into TableSetup (Talname,Colkey,Colname,Colnum,width,vis,RepColname,RepColnum,RepWidth,"
                    "Repvis,MustVis) values (?,'BalSum','往来余额',9,80,0,'往来余额',9,80,1,0)",
                    {k.module}));
    ScriptedPrompter p;
    TPartyListfrm *list = nullptr;
    if (kind == Customer) {
        ShowCustomerList("mainfrm");
        list = Fz_kh;
    } else {
        ShowSupplierList("mainfrm");
        list = Fz_gys;
    }
    QVERIFY(list && QTest::qWaitForWindowExposed(list));
    DataGrid *grid = list->DBGridEh1;
    // After the start the opening and Balances columns are hidden.
    QVERIFY(!grid->isColumnVisible(grid->columnOf(k.openingDebit)));
    QVERIFY(!grid->isColumnVisible(grid->columnOf("Balances")));
    QCOMPARE(grid->isColumnVisible(grid->columnOf("BalSum")), currentShown);
    QCOMPARE(grid->footerDisplayText(grid->columnOf("BalSum")), QStringLiteral("12.35"));
    QCOMPARE(list->bar3->text(), kind == Customer ? QStringLiteral("全部：共 1 位客户 ") : QStringLiteral("全部：共 1 位供应商"));
}

void tst_Parties::dialogAutoCodeAndContinuousAdd()
{
    QVERIFY(f->exec("insert into T_gysSort (Snum,Pnum,Sortname) values ('01','00','原料')"));
    // SP0004 already exists, so the first automatic code is SP0005.
    addParty(Supplier, "SP0004", "甲");
    SqlQuery rows;
    QVERIFY(OpenSQL(rows, "select * from T_gys order by gysnum"));
    ScriptedPrompter p;
    TFz_gys_add d;
    d.TargetDataSet = &rows;
    d.setMode("add", "01", "原料", false);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), QStringLiteral("供应商-新增"));
    // Automatic coding starts off here, so the code is typed.
    QVERIFY(!d.Autonum->isChecked());
    // Typing the prefix fills the next code at once.
    d.gysnum->setFocus();
    // Typing the prefix in lower case switches automatic coding on and fills the next code.
    QTest::keyClicks(d.gysnum, "sp");
    QCOMPARE(d.gysnum->text(), QStringLiteral("SP0005"));
    QVERIFY(d.Autonum->isChecked() && !d.gysnum->isEnabled());
    d.cb1->setChecked(true);
    d.gysname->setText("乙");
    d.xyed->setText("300");
    d.Btadd->click();
    QVERIFY(d.isVisible());
    // After the save the code moves on to SP0006, the name and credit limit are reset, and the
    // category is kept.
    QCOMPARE(d.gysnum->text(), QStringLiteral("SP0006"));
    QVERIFY(d.gysname->text().isEmpty());
    QCOMPARE(d.sort->text(), QStringLiteral("原料"));
    QCOMPARE(d.xyed->text(), QStringLiteral("0"));
    // The caller's query is moved to the new row.
    QCOMPARE(rows.text("gysnum"), QStringLiteral("SP0005")); // the caller's query stands on the new row
    QCOMPARE(f->scalar("select snum||'|'||sortname||'|'||xyed from T_gys where gysnum='SP0005'").toString(),
             QStringLiteral("01|原料|300.0"));
    // A taken automatic code: 自动编码 goes off and the code is typed.
    QVERIFY(f->exec("insert into T_gys (gysnum,gysname) values ('SP0006','外来')"));
    d.gysname->setText("丙");
    d.Btadd->click();
    QCOMPARE(p.texts(), QStringList{"自动编码取值错误，请手动录入供应商编码！"});
    // After the collision automatic coding goes off, and the code edit is enabled and emptied for
    // typing.
    QVERIFY(!d.Autonum->isChecked() && d.gysnum->isEnabled() && d.gysnum->text().isEmpty());
    // A negative opening amount is refused as it is left.
    p.clear();
    d.Qcyuf->setFocus();
    d.Qcyuf->setText("-");
    d.Qcyf->setFocus();
    // A lone minus sign is set to 0 on leaving, with no message, while -5 is refused with one.
    QCOMPARE(d.Qcyuf->text(), QStringLiteral("0"));
    QCOMPARE(p.texts(), QStringList());
    d.Qcyf->setText("-5");
    d.gysname->setFocus();
    QCOMPARE(p.texts(), QStringList{"期初应付款不能小零！"});
    QCOMPARE(d.Qcyf->text(), QStringLiteral("0"));
    // So is one past what a typed figure holds.
    p.clear();
    d.Qcyf->setFocus();
    // 1e12 is one past the largest amount a typed figure may hold.
    QTest::keyClicks(d.Qcyf, "1000000000000");
    d.gysname->setFocus();
    QCOMPARE(p.texts(), QStringList{"期初应付款超出范围！"});
    QCOMPARE(d.Qcyf->text(), QStringLiteral("0"));
    d.close();
}

void tst_Parties::dialogEnterFollowsTheScreen_data()
{
    QTest::addColumn<PartyKind>("kind");
    QTest::addColumn<QString>("first"); // the focus on opening, empty for the dialog itself
    QTest::addColumn<QStringList>("order");
    // The contact fields follow the same order in both dialogs.
    const QStringList contacts{"fr", "lxman", "tel", "fax", "phone", "add", "post", "email", "http", "khyh", "yhzh",
                               "dwsh", "xyed", "rem"};
    const QStringList below{"stop", "Autonum", "cb1", "Btadd", "Btclose"};
    QTest::newRow("客户-新增") << Customer << "khnum"
                             << QStringList{"khnum", "khname", "sort", "dj", "qy"} + contacts + QStringList{"Qcys", "Qcyus"}
                                    + below;
    // Without an automatic code no edit has the focus; Enter goes to the code.
    QTest::newRow("供应商-新增") << Supplier << ""
                              << QStringList{"gysnum", "gysname", "sort"} + contacts + QStringList{"Qcyf", "Qcyuf"} + below;
}

// Enter walks every field in screen order: down the first column, down the
// second, then the boxes and buttons.
void tst_Parties::dialogEnterFollowsTheScreen()
{
    QFETCH(PartyKind, kind);
    QFETCH(QString, first);
    QFETCH(QStringList, order);
    SqlQuery rows;
    QVERIFY(OpenSQL(rows, kind == Customer ? "select * from T_kh" : "select * from T_gys"));
    std::unique_ptr<TPartyAddfrm> d;
    if (kind == Customer)
        d = std::make_unique<TFz_kh_add>();
    else
        d = std::make_unique<TFz_gys_add>();
    d->TargetDataSet = &rows;
    d->setMode("add", "", "", false);
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // When the dialog itself has the focus, an empty string stands for it.
    QCOMPARE(focus == d.get() ? QString() : focus->objectName(), first);
    // The supplier dialog opens with no edit focused; one Return moves the focus to the code
    // before the walk.
    if (first.isEmpty())
        QTest::keyClick(focus, Qt::Key_Return);
    QStringList walked;
    // Records each focused widget, then presses Return on it, once for every expected name.
    for (int i = 0; i < order.size(); ++i) {
        walked << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(walked, order);
}

void tst_Parties::dialogRefusesTextThatIsNoFigure_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    for (const auto &[field, caption] : {std::pair{"xyed", "信誉额度"}, {"Qcys", "期初应收"}}) {
        // Grouped, spaced, hex, exponent and inf forms are all refused as not a figure.
        for (const char *text : {"9,999", "1 000", "0x10", "1e3", "inf"})
            QTest::addRow("%s %s", field, text) << field << text << QString::fromUtf8(caption) + "必须是数字！";
        // Full-width digits are refused like any other text.
        QTest::addRow("%s full-width", field) << field << QString::fromUtf8("１２３") << QString::fromUtf8(caption) + "必须是数字！";
        // 400 nines are all digits but too large, so the message is the range one.
        QTest::addRow("%s 400 digits", field) << field << QString(400, u'9') << QString::fromUtf8(caption) + "超出范围！";
    }
}

// A figure field of the customer dialog, pasted with text that is no figure:
// refused with words that say so when left and at 保存, and set back; the
// customer is saved only with the figure it shows.
void tst_Parties::dialogRefusesTextThatIsNoFigure()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    SqlQuery rows;
    QVERIFY(OpenSQL(rows, "select * from T_kh"));
    ScriptedPrompter p;
    TFz_kh_add d;
    d.TargetDataSet = &rows;
    d.setMode("add", "", "", false);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.codeEdit->setText("K01");
    d.nameEdit->setText(QStringLiteral("百货商行"));
    auto *edit = d.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    const QString before = edit->text();
    edit->setFocus();
    edit->selectAll();
    // The paste puts the text into the edit unchanged, so the refusal has to come from the save
    // and from leaving the field.
    pasteInto(edit, text);
    QCOMPARE(edit->text(), text);
    d.BtaddClick();
    QCOMPARE(p.texts(), QStringList{message});
    // The refusal puts back the text the field had before the paste.
    QCOMPARE(edit->text(), before);
    // The refused save writes no row.
    QCOMPARE(f->scalar("select count(*) from T_kh").toInt(), 0);
    // Left by Tab the same.
    p.clear();
    edit->selectAll();
    pasteInto(edit, text);
    // Leaving by Tab runs the same check and gives the same message.
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(edit->text(), before);
    p.clear();
    d.BtaddClick();
    // With the field set back, the save succeeds and stores zero for both figures.
    QCOMPARE(f->scalar("select count(*) from T_kh where xyed=0 and Qcys=0").toInt(), 1);
}

void tst_Parties::selectorSearchesAndAdds_data()
{
    addKindColumn();
    QTest::addColumn<int>("modes");
    QTest::newRow("customer") << Customer << 5;
    QTest::newRow("supplier") << Supplier << 4;
}

void tst_Parties::selectorSearchesAndAdds()
{
    QFETCH(PartyKind, kind);
    QFETCH(int, modes);
    const PartyKindInfo &k = partyKindInfo(kind);
    addParty(kind, "A01", "百货商行");
    addParty(kind, "A02", "停用商行");
    addParty(kind, "A03", "五金店");
    // A02 is stopped and A03 gets a contact, to test the list and the contact search.
    QVERIFY(f->exec(QStringLiteral("update %1 set stop=1 where %2='A02'").arg(k.table, k.codeField)));
    QVERIFY(f->exec(QStringLiteral("update %1 set lxman='张三' where %2='A03'").arg(k.table, k.codeField)));
    // Automatic coding is on and the settings row is read again, so the add dialog opened from the
    // selector fills the next code.
    QVERIFY(f->exec("update SysSetup set Autonum=1"));
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;
    std::unique_ptr<TPartySelfrm> selector;
    if (kind == Customer)
        selector = std::make_unique<TSel_khfrm>();
    else
        selector = std::make_unique<TSel_gysfrm>();
    selector->show();
    QVERIFY(QTest::qWaitForWindowExposed(selector.get()));
    QCOMPARE(selector->windowTitle(), k.selectorCaption);
    QCOMPARE(selector->Btadd->text(), k.selectorAddButton);
    QCOMPARE(selector->findfs->count(), modes);
    DataGrid *grid = selector->DBGridEh1;
    // The stopped A02 is not listed.
    QCOMPARE(columnOf(grid, k.codeField), (QStringList{"A01", "A03"}));
    // BH is in neither the code nor the name of A01, so the search also reads the py initials.
    QTest::keyClicks(selector->Edit1, "BH");
    QCOMPARE(columnOf(grid, k.codeField), QStringList{"A01"});
    selector->findfs->setCurrentIndex(modes == 5 ? 2 : 1); // 按联系人
    // Changing the search mode clears the search text.
    QVERIFY(selector->Edit1->text().isEmpty());
    selector->Edit1->setText("张");
    QCOMPARE(columnOf(grid, k.codeField), QStringList{"A03"});

    // The add button adds with the next automatic code; the new row is current.
    selector->Edit1->clear();
    // No existing code carries the prefix, so the next automatic code ends in 0001.
    const QString next = k.prefix + "0001";
    if (kind == Customer)
        whenModal<TFz_kh_add>([](TFz_kh_add *d) {
            d->khname->setText("新客户");
            d->Btadd->click();
        });
    else
        whenModal<TFz_gys_add>([](TFz_gys_add *d) {
            d->gysname->setText("新客户");
            d->Btadd->click();
        });
    selector->Btadd->click();
    // The newly added row becomes the current row of the grid.
    QCOMPARE(grid->value(grid->currentRowIndex(), k.codeField).toString(), next);
    selector->Btsel->click();
    // 选择 hands back the current row's code.
    QCOMPARE(selector->ResultCode, next);
}

QTEST_MAIN(tst_Parties)
#include "tst_parties.moc"
