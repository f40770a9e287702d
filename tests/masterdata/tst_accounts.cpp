/*
 * Tests the settlement-account master data: the add, update, delete and code-lock rules called
 * directly, then the list window, the edit dialog and the selector driven through their widgets.
 * Each test gets a fresh Fixture database from init, and cleanup deletes it together with any list
 * window left open. ScriptedPrompter records every message shown and answers questions from its
 * queue, so tests compare the exact texts and how many were shown. A whenModal handler is
 * registered before the click or call that opens a modal dialog, and then runs inside that
 * dialog's event loop.
 */
#include "masterdata/accounts.h"
#include "masterdata/windows/fz_bank.h"
#include "masterdata/windows/fz_bank_add.h"
#include "masterdata/windows/sel_bankfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Inherits the fixture pointer f and helpers such as count, setStarted, addedId and whenModal from
// MasterDataTest.
class tst_Accounts : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addChecks_data();
    void addChecks();
    void editChecksCodeAgainstOtherAccounts();
    void openingBalance_data();
    void openingBalance();
    void codeLock_data();
    void codeLock();
    void noDeleteOrCodeChangeOrphansARow_data();
    void noDeleteOrCodeChangeOrphansARow();
    void deleteChecks_data();
    void deleteChecks();
    void deleteWritesLogWithRowOrNothing();
    void listAddsCashAccountAndShowsTheRightBalance();
    void listAddEditDelete();
    void dialogRefusesTakenCodeOnLeaving();
    void selectorListsEveryAccountAndFindsTypedText();

private:
    // Adds an account with only code, name and balance filled in and returns its row id.
    qint64 addRow(const QString &code, const QString &name, const QString &balance = QStringLiteral("0"));
};

namespace {
// Values of the grid's "num" column, which the tests compare in the order shown.
QStringList codesOf(const DataGrid *grid) { return columnOf(grid, "num"); }

// Puts a row naming account `code` into the table: the money ledger, a
// sales-out or sales-return header, or a bill table of a kind this file did
// not have yet.
void nameAccountIn(Fixture &f, const QString &table, const QString &code)
{
    // Only B_Pay is created here; the other named tables already exist in the fixture, so the
    // insert goes straight to them.
    if (table == QLatin1String("B_Pay"))
        QVERIFY(f.exec("create table if not exists B_Pay (Autoid INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Billnum TEXT COLLATE NOCASE DEFAULT '', Banknum TEXT COLLATE NOCASE DEFAULT '')"));
    // Banknum is the column the account code lives in, and it is the column the orphan query in
    // noDeleteOrCodeChangeOrphansARow checks against T_bankkey.num.
    QVERIFY(f.exec(QStringLiteral("insert into %1 (Billnum,Banknum) values ('B0001',?)").arg(table), {code}));
}
} // namespace

void tst_Accounts::init()
{
    // A new Fixture per test, so rows, settings and logs never leak from one test into the next.
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
}

void tst_Accounts::cleanup()
{
    // Deletes the list window if a test opened one, so ShowAccountList builds a new one next time;
    // deleting a null pointer does nothing.
    delete Fz_bank.data();
    f.reset();
}

qint64 tst_Accounts::addRow(const QString &code, const QString &name, const QString &balance)
{
    // Bank number and remark stay empty. The code is passed to addedId together with the
    // AddAccount call, which runs inside the lambda.
    return addedId(code, [&] { return AddAccount({code, name, {}, balance, {}}); });
}

void tst_Accounts::addChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("balance");
    // focus is the AccountField value the failed save hands back for the cursor. The value is None
    // when the save succeeds.
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<int>("focus");
    const int code = int(AccountField::Code), name = int(AccountField::Name), none = int(AccountField::None);
    QTest::newRow("empty code") << "" << "农行" << "0" << "请输入账户编码！" << code;
    QTest::newRow("code of blanks") << "   " << "农行" << "0" << "请输入账户编码！" << code;
    QTest::newRow("empty name") << "0003" << "" << "0" << "请输入账户名称！" << name;
    // The blanks are trimmed before the duplicate check, so " 0002 " clashes with the stored 0002.
    QTest::newRow("code taken, blanks around") << " 0002 " << "农行" << "0" << "账户编号已存在，请重新输入！" << code;
    // The code comparison ignores case: "zh01" clashes with the stored "ZH01".
    QTest::newRow("code taken, other case") << "zh01" << "农行" << "0" << "账户编号已存在，请重新输入！" << code;
    QTest::newRow("pasted text that is no number") << "0003" << "农行" << "1,000" << "期初余额必须是数字！"
                                                   << int(AccountField::Balance);
    // A typed figure stays below 1e12: the save refuses what the edit let through.
    const QString pastRange = QStringLiteral("期初余额超出范围！");
    // 1000000000000 is exactly 1e12, the first figure refused. openingBalance shows that
    // 999999999999.99 still saves.
    QTest::newRow("balance at 1e12") << "0003" << "农行" << "1000000000000" << pastRange << int(AccountField::Balance);
    QTest::newRow("balance of 99,999,999,999,999") << "0003" << "农行" << "99999999999999" << pastRange
                                                   << int(AccountField::Balance);
    // A 400-digit figure must get the range message, not an overflow or the not-a-number message.
    QTest::newRow("balance of 400 digits") << "0003" << "农行" << QString(400, u'9') << pastRange
                                           << int(AccountField::Balance);
    // "inf" is no figure: refused as text, never read as a number.
    QTest::newRow("balance pasted as inf") << "0003" << "农行" << "inf" << QStringLiteral("期初余额必须是数字！") << int(AccountField::Balance);
    // Only codes are unique: a second account may carry a name already used.
    QTest::newRow("name taken, other case") << "0003" << "icbc" << "0" << "" << none;
    // An empty balance saves as 0.0. The code's "%" and "_" must reach the duplicate check as
    // plain characters.
    QTest::newRow("percent and underscore in the code") << "%_1" << "农行" << "" << "" << none;
}

void tst_Accounts::addChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, balance);
    QFETCH(QString, message);
    QFETCH(int, focus);
    // Two stored codes, 0002 and ZH01, for the duplicate rows to clash with.
    addRow("0002", "ICBC");
    addRow("ZH01", "招行");
    // Snapshot of the whole database, so a refused save can be shown to have written nothing.
    const QString before = f->dump();
    ScriptedPrompter p;
    // The bank number has a trailing blank and the remark a leading one. The success check below
    // shows the first trimmed and the second kept.
    const SaveAccountResult r = AddAccount({code, name, "6222 0001 ", balance, " 备注"});
    QCOMPARE(int(r.focus), focus);
    if (!message.isEmpty()) {
        QVERIFY(!r.saved);
        QCOMPARE(p.texts(), QStringList{message});
        // Every refusal is shown with the same icon value, 2.
        QCOMPARE(p.last().icon, 2);
        QCOMPARE(f->dump(), before);
        return;
    }
    QVERIFY(r.saved);
    QCOMPARE(p.texts(), QStringList());
    // For the row "name taken, other case" the expected string is "0003|icbc|6222 0001|
    // 备注|0.0|0.0". The code is trimmed, the name is stored as typed, and opening balance and
    // balance are both 0.
    QCOMPARE(f->scalar("select num||'|'||Bankkey||'|'||keynum||'|'||rem||'|'||orgbalance||'|'||balance "
                       "from T_bankkey where Autoid=?",
                       {r.autoid})
                 .toString(),
             code.trimmed() + '|' + name + "|6222 0001| 备注|0.0|0.0");
    // The newest log row names the module, the operation and the added account's name.
    QCOMPARE(f->scalar("select Modname||'|'||cztype||'|'||Somelist from Syslogs order by Autoid desc").toString(),
             QStringLiteral("结算账户资料|新增|新增结算账户：") + name);
}

void tst_Accounts::editChecksCodeAgainstOtherAccounts()
{
    addRow("0002", "工行");
    const qint64 id = addRow("ab01", "农行");
    ScriptedPrompter p;
    // Its own code in another case is no duplicate; name and pinyin follow the typed name.
    QVERIFY(UpdateAccount(id, {"AB01", " 农业银行 ", "", "0", ""}, "ab01").saved);
    // The name is trimmed to 农业银行, and py is recomputed from it as NYYH.
    QCOMPARE(f->scalar("select num||'|'||Bankkey||'|'||py from T_bankkey where Autoid=?", {id}).toString(),
             QStringLiteral("AB01|农业银行|NYYH"));
    // The update log row carries an empty Somelist.
    QCOMPARE(count("select * from Syslogs where Modname='结算账户资料' and cztype='修改' and Somelist=''"), 1);
    // Another account's code is refused, a blank code too.
    const SaveAccountResult taken = UpdateAccount(id, {"0002", "农行", "", "0", ""}, "AB01");
    QVERIFY(!taken.saved);
    QCOMPARE(taken.focus, AccountField::Code);
    QCOMPARE(p.last().text, QStringLiteral("账户编号已存在，请重新输入！"));
    // A code of blanks fails like an empty one, with focus on the code.
    QCOMPARE(UpdateAccount(id, {"  ", "农行", "", "0", ""}, "AB01").focus, AccountField::Code);
    QCOMPARE(p.last().text, QStringLiteral("请输入账户编码！"));
    // Neither refused update touched the stored code.
    QCOMPARE(f->scalar("select num from T_bankkey where Autoid=?", {id}).toString(), QStringLiteral("AB01"));
}

void tst_Accounts::openingBalance_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("orgbalance");
    QTest::addColumn<double>("balance");
    // The stored account has an opening balance of 100 and a balance of 80.
    QTest::newRow("add before the start") << false << true << "1200.5" << 1200.5 << 1200.5;
    // A lone "." is a half-typed number and saves as 0.
    QTest::newRow("add, half-typed") << false << true << "." << 0.0 << 0.0;
    QTest::newRow("edit before the start") << false << false << "250" << 250.0 << 250.0;
    QTest::newRow("add after the start") << true << true << "300" << 300.0 << 300.0;
    // After the start, an edit writes neither amount: the stored 100 and 80 stay, whatever is
    // typed.
    QTest::newRow("edit after the start keeps both") << true << false << "999" << 100.0 << 80.0;
    // 999999999999.99 is the largest figure below the 1e12 limit, and it is accepted on add and on
    // edit.
    QTest::newRow("add, the largest typed figure") << false << true << "999999999999.99" << 999999999999.99
                                                   << 999999999999.99;
    QTest::newRow("edit, the largest typed figure") << false << false << "999999999999.99" << 999999999999.99
                                                    << 999999999999.99;
    // After the start the balance is not written, so it is not read either.
    QTest::newRow("edit after the start, past the range") << true << false << "1000000000000" << 100.0 << 80.0;
}

void tst_Accounts::openingBalance()
{
    QFETCH(bool, started);
    QFETCH(bool, add);
    QFETCH(QString, typed);
    QFETCH(double, orgbalance);
    QFETCH(double, balance);
    const qint64 stored = addRow("0002", "工行", "100");
    // Balance is set apart from the opening balance so the test can tell which of the two an edit
    // writes.
    QVERIFY(f->exec("update T_bankkey set balance=80 where Autoid=?", {stored}));
    setStarted(started);
    ScriptedPrompter p;
    // The update passes the stored code "0002" as the old code, so only the balance field differs.
    const SaveAccountResult r = add ? AddAccount({"0003", "农行", {}, typed, {}})
                                    : UpdateAccount(stored, {"0002", "工行", {}, typed, {}}, "0002");
    QVERIFY(r.saved);
    QCOMPARE(p.texts(), QStringList());
    QCOMPARE(f->scalar("select orgbalance from T_bankkey where Autoid=?", {r.autoid}).toDouble(), orgbalance);
    QCOMPARE(f->scalar("select balance from T_bankkey where Autoid=?", {r.autoid}).toDouble(), balance);
}

void tst_Accounts::codeLock_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("namedIn"); // table with a row naming the account
    QTest::addColumn<bool>("started");
    QTest::addColumn<double>("balance");
    QTest::addColumn<bool>("locked");
    QTest::newRow("unused") << "0002" << "" << false << 0.0 << false;
    // The leading blank is trimmed before the cash-account check, so " 0001" still counts as the
    // cash account and is locked.
    QTest::newRow("cash account") << " 0001" << "" << false << 0.0 << true;
    QTest::newRow("ledger row") << "0002" << "V_BankAllList" << false << 0.0 << true;
    QTest::newRow("sales-out header") << "0002" << "B_Goodsout" << false << 0.0 << true;
    QTest::newRow("bill of a later kind") << "0002" << "B_Pay" << false << 0.0 << true;
    // A nonzero balance locks the code only after the start of use. Compare the next two rows:
    // zero after the start, or 5 before it, leave it free.
    QTest::newRow("balance after the start") << "0002" << "" << true << 5.0 << true;
    QTest::newRow("no balance after the start") << "0002" << "" << true << 0.0 << false;
    QTest::newRow("balance before the start") << "0002" << "" << false << 5.0 << false;
}

void tst_Accounts::codeLock()
{
    QFETCH(QString, code);
    QFETCH(QString, namedIn);
    QFETCH(bool, started);
    QFETCH(double, balance);
    QFETCH(bool, locked);
    // Every row names code 0002; the cash-account row locks through its code alone.
    if (!namedIn.isEmpty())
        nameAccountIn(*f, namedIn, "0002");
    setStarted(started);
    QCOMPARE(AccountCodeLocked(code, balance), locked);
    // A code no table names, with no balance, is never locked, whatever the row sets up.
    QVERIFY(!AccountCodeLocked("0003", 0));
}

void tst_Accounts::noDeleteOrCodeChangeOrphansARow_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("money ledger") << "V_BankAllList";
    QTest::newRow("sales-out header") << "B_Goodsout";
    QTest::newRow("sales-return header") << "B_Goutback";
    QTest::newRow("bill of a later kind") << "B_Pay";
}

void tst_Accounts::noDeleteOrCodeChangeOrphansARow()
{
    QFETCH(QString, table);
    const qint64 id = addRow("0002", "工行");
    nameAccountIn(*f, table, "0002");
    // Counts rows in the table whose Banknum no longer matches any account code.
    const QString orphans = QStringLiteral("select * from %1 where Banknum not in (select num from T_bankkey)").arg(table);

    // Answers two questions with 1, in case the refused delete or the update asks one.
    ScriptedPrompter p({1, 1});
    QCOMPARE(DeleteAccount(id), DeleteAccountResult::Refused);
    QCOMPARE(p.texts(), QStringList{"该结算账户已在业务中使用，无法删除!"});
    // A code change that slipped past the locked edit keeps the stored code.
    QVERIFY(UpdateAccount(id, {"0009", "工商银行", "", "0", ""}, "0002").saved);
    QCOMPARE(f->scalar("select num||Bankkey from T_bankkey where Autoid=?", {id}).toString(), QStringLiteral("0002工商银行"));
    QCOMPARE(count(orphans), 0);
}

void tst_Accounts::deleteChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inLedger");
    QTest::addColumn<bool>("started");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("message");
    const QString question = QStringLiteral("确认删除 \" %1 \" 账户吗？");
    QTest::newRow("cash account") << "0001" << "现金" << false << false << 0.0 << "现金账户是系统内置账户，不能删除！";
    // With ledger use, a later start and a balance all present, the built-in message still comes
    // first. The cash check runs before the others.
    QTest::newRow("cash account in the ledger: built-in first")
        << "0001" << "现金" << true << true << 5.0 << "现金账户是系统内置账户，不能删除！";
    // A cash account renamed away from 现金 is not protected, and the user is asked instead.
    QTest::newRow("cash account renamed") << "0001" << "备用金" << false << false << 0.0 << question.arg("备用金");
    // The use check comes before the balance check.
    QTest::newRow("in the ledger, with a balance: use first")
        << "0002" << "工行" << true << true << 5.0 << "该结算账户已在业务中使用，无法删除!";
    // A negative balance counts as nonzero too.
    QTest::newRow("balance after the start") << "0002" << "工行" << false << true << -3.0 << "该账户中余额不为0 ，不能删除！";
    QTest::newRow("balance before the start") << "0002" << "工行" << false << false << 5.0 << question.arg("工行");
}

void tst_Accounts::deleteChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, inLedger);
    QFETCH(bool, started);
    QFETCH(double, balance);
    QFETCH(QString, message);
    // Inserted by SQL, bypassing AddAccount, so the cash code and a balance can be set directly.
    QVERIFY(f->exec("insert into T_bankkey (num,Bankkey,balance) values (?,?,?)", {code, name, balance}));
    const qint64 id = f->scalar("select Autoid from T_bankkey where num=?", {code}).toLongLong();
    if (inLedger)
        nameAccountIn(*f, "V_BankAllList", code);
    setStarted(started);
    ScriptedPrompter p({0}); // 取消 when asked
    const DeleteAccountResult r = DeleteAccount(id);
    QCOMPARE(p.texts(), QStringList{message});
    // A question answered with 0 yields Cancelled; every other row is refused before any question.
    // Either way the single row stays.
    QCOMPARE(r, message.startsWith("确认") ? DeleteAccountResult::Cancelled : DeleteAccountResult::Refused);
    QCOMPARE(count("select * from T_bankkey"), 1);
}

void tst_Accounts::deleteWritesLogWithRowOrNothing()
{
    // The name carries blanks, and the question and the log row below show it trimmed.
    const qint64 id = addRow("0002", " 工行 ");
    const QString before = f->dump();
    auto remove = [&] { return DeleteAccount(id); };
    // Counts the SQL statements DeleteAccount runs before it asks its question.
    const int checks = statementsBeforeQuestion(remove);
    // The row read and the table scan run once; the checks again inside
    // the write, then the log row (2 * checks - 1) or the delete (2 * checks) fails.
    for (const int failing : {2 * checks - 1, 2 * checks})
        failedDeleteChangesNothing(*f, before, failing, remove);
    ScriptedPrompter p({1});
    QCOMPARE(DeleteAccount(id), DeleteAccountResult::Deleted);
    QCOMPARE(p.texts(), QStringList{"确认删除 \" 工行 \" 账户吗？"});
    QCOMPARE(count("select * from T_bankkey"), 0);
    // The delete log row uses module name 账户资料, not the 结算账户资料 written on add.
    QCOMPARE(count("select * from Syslogs where Modname='账户资料' and cztype='删除' and Somelist='删除结算账户：工行'"), 1);
}

void tst_Accounts::listAddsCashAccountAndShowsTheRightBalance()
{
    addRow("0002", "工行", "12.5");
    QVERIFY(f->exec("update T_bankkey set balance=7.5 where num='0002'"));
    ScriptedPrompter p;
    // Opening the list inserts the cash account 0001 (name 现金, py XJ), which the list then shows
    // beside 0002.
    ShowAccountList("mainfrm");
    QVERIFY(Fz_bank);
    TFz_bank *list = Fz_bank;
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(list->windowTitle(), QStringLiteral("结算账户"));
    QCOMPARE(list->Label1->text(), QStringLiteral("结算账户资料"));
    QVERIFY(!list->TreeView1->isVisible() && !list->Qfind->isVisible());
    QVERIFY(!list->Baddlb->isVisible() && !list->Bout->isVisible());
    QVERIFY(list->Bprint->isVisible() && list->Btal->isVisible());
    QCOMPARE(f->scalar("select Bankkey||'|'||py from T_bankkey where num='0001'").toString(), QStringLiteral("现金|XJ"));
    QCOMPARE(codesOf(list->DBGridEh1), (QStringList{"0001", "0002"}));
    // The status bar counts the rows the grid shows.
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 2个账户"));

    // Before the start of use the opening balance shows; after it the balance, in amount decimals.
    DataGrid *grid = list->DBGridEh1;
    const int org = grid->columnOf("orgbalance"), bal = grid->columnOf("balance");
    QVERIFY(grid->isColumnVisible(org) && !grid->isColumnVisible(bal));
    QCOMPARE(grid->footerDisplayText(0), QStringLiteral("合计"));
    setStarted(true);
    // Amounts are shown with AmountDecimals places, so 7.5 reads "7.50".
    loginContext().AmountDecimals = 2;
    // Bflash reloads the grid, which picks up the new start flag and decimal count.
    list->Bflash->click();
    QVERIFY(!grid->isColumnVisible(org) && grid->isColumnVisible(bal));
    QCOMPARE(grid->gridModel()->displayText(1, bal), QStringLiteral("7.50"));
    // The balance footer sums the column: 0 for the cash account plus 7.5 reads "7.50".
    QCOMPARE(grid->footerDisplayText(bal), QStringLiteral("7.50"));
    // Reopening and reloading do not add a second cash account.
    QCOMPARE(count("select * from T_bankkey where num='0001'"), 1);
    QCOMPARE(p.texts(), QStringList());
}

void tst_Accounts::listAddEditDelete()
{
    ScriptedPrompter p;
    ShowAccountList("mainfrm");
    TFz_bank *list = Fz_bank;
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(codesOf(list->DBGridEh1), QStringList{"0001"});

    // The cash account: code locked, name free; renamed it is no longer protected.
    whenModal<TFz_bank_add>([](TFz_bank_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("现金银行-编辑"));
        QCOMPARE(d->Btadd->text(), QStringLiteral("保存(&A)"));
        QVERIFY(d->chk1->isHidden());
        QVERIFY(!d->num->isEnabled());
        QCOMPARE(d->meybank->text(), QStringLiteral("现金"));
        d->meybank->setText("备用金");
        d->Btadd->click();
    });
    // F2 on the grid edits the current row, the only row, the cash account. The dialog above
    // handles it.
    QTest::keyClick(list->DBGridEh1, Qt::Key_F2);
    // Queues the answer for the delete question the next click asks.
    p.answer(1);
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"确认删除 \" 备用金 \" 账户吗？"});
    QCOMPARE(count("select * from Syslogs where Modname='账户资料' and Somelist='删除结算账户：备用金'"), 1);
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 0个账户"));
    p.clear();
    // With no rows left, delete shows a message instead of asking.
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"无账户数据！"});

    // 新增 with 连续新增: a save empties the edits, a refusal keeps the dialog open.
    whenModal<TFz_bank_add>([](TFz_bank_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("现金银行-新增"));
        QCOMPARE(d->balance->text(), QStringLiteral("0"));
        d->chk1->setChecked(true);
        d->num->setText("0002");
        d->meybank->setText("工行");
        d->balance->setText("50");
        // With 连续新增 checked, the dialog stays open after a save and empties the code and balance.
        d->Btadd->click();
        QVERIFY(d->isVisible());
        QVERIFY(d->num->text().isEmpty() && d->balance->text().isEmpty());
        d->num->setText("0002");
        d->meybank->setText("农行");
        // A duplicate 0002 is refused and the dialog stays open. The close button ends the loop.
        d->Btadd->click();
        QVERIFY(d->isVisible());
        d->Btclose->click();
    });
    p.clear();
    list->Badd->click();
    QCOMPARE(p.texts(), QStringList{"账户编号已存在，请重新输入！"});
    // Only 0002 shows: the earlier delete removed the cash account and adding does not bring it
    // back.
    QCOMPARE(codesOf(list->DBGridEh1), QStringList{"0002"});
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 1个账户"));

    // After the start of use an account with a balance keeps its code and its amounts.
    setStarted(true);
    QVERIFY(f->exec("update T_bankkey set balance=20 where num='0002'"));
    list->Bflash->click();
    // After Bflash with the start set, the list holds 0001 and 0002, and row 1 is 0002.
    QCOMPARE(codesOf(list->DBGridEh1), (QStringList{"0001", "0002"})); // the cash account is back
    whenModal<TFz_bank_add>([](TFz_bank_add *d) {
        QCOMPARE(d->meybank->text(), QStringLiteral("工行"));
        QVERIFY(!d->num->isEnabled());
        // After the start, with balance 20, the balance edit is hidden and disabled and the code
        // is locked.
        QVERIFY(d->balance->isHidden() && !d->balance->isEnabled());
        d->Btadd->click();
    });
    // Double-clicking row 1 opens 0002 for edit. The amounts stay 50 and 20 because an edit after
    // the start writes neither.
    doubleClickRow(list->DBGridEh1, 1);
    QCOMPARE(f->scalar("select orgbalance||'|'||balance from T_bankkey where num='0002'").toString(),
             QStringLiteral("50.0|20.0"));

    ShowAccountList("mainfrm");
    // A second ShowAccountList reuses the open window instead of making a new one.
    QCOMPARE(Fz_bank.data(), list);
}

void tst_Accounts::dialogRefusesTakenCodeOnLeaving()
{
    addRow("0002", "工行");
    ScriptedPrompter p;
    bool refocused = false;
    whenModal<TFz_bank_add>([&](TFz_bank_add *d) {
        d->activateWindow();
        d->num->setFocus();
        // Leaving the code field with Tab checks it against stored codes. QTRY_COMPARE waits for
        // the message, which may come after the key event.
        QTest::keyClicks(d->num, "0002");
        QTest::keyClick(d->num, Qt::Key_Tab);
        QTRY_COMPARE(p.texts(), QStringList{"账户编号已存在，请重新输入！"});
        // Records whether the code field took the focus back after the refusal. The check runs
        // once the dialog has closed.
        refocused = d->num->hasFocus();
        // A free code passes on.
        d->num->setText("0003");
        QTest::keyClick(d->num, Qt::Key_Tab);
        QTest::qWait(20);
        // Still one message, so the free code passed without a prompt.
        QCOMPARE(p.texts().size(), 1);
        // The opening balance takes digits and a point with two decimals, and half-typed reads 0.
        d->balance->clear();
        d->balance->setFocus();
        QTest::keyClicks(d->balance, "-1.234");
        // The edit drops the minus and any third decimal, so "-1.234" becomes "1.23".
        QCOMPARE(d->balance->text(), QStringLiteral("1.23"));
        d->balance->setText(".");
        QTest::keyClick(d->balance, Qt::Key_Tab);
        // Leaving a lone "." turns it into "0".
        QCOMPARE(d->balance->text(), QStringLiteral("0"));
        d->Btclose->click();
    });
    SqlQuery q;
    // Opens the add dialog modally; the handler above runs inside it and closes it.
    EditAccount(&q, "add");
    QVERIFY(refocused);
}

void tst_Accounts::selectorListsEveryAccountAndFindsTypedText()
{
    addRow("0002", "工商银行", "0");
    addRow("0003", "农行_储蓄", "5");
    QVERIFY(f->exec("update T_bankkey set balance=-12.5 where num='0003'"));
    loginContext().AmountDecimals = 2;
    ScriptedPrompter p;
    TSel_bankfrm selector;
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QCOMPARE(selector.windowTitle(), QStringLiteral("现金银行账户选择"));
    // The selector lists only 0002 and 0003, without the cash account that the list window adds.
    QCOMPARE(codesOf(selector.DBGridEh1), (QStringList{"0002", "0003"}));
    QCOMPARE(selector.DBGridEh1->gridModel()->displayText(1, selector.DBGridEh1->columnOf("balance")),
             QStringLiteral("-12.50"));
    // "GSYH" matches the py initials of 工商银行, so only 0002 stays.
    QTest::keyClicks(selector.Edit1, "GSYH");
    QCOMPARE(codesOf(selector.DBGridEh1), QStringList{"0002"});
    // "_" and "%" are the typed characters, not wildcards.
    selector.Edit1->setText("_");
    // "_" matches only the name that contains an underscore, 农行_储蓄.
    QCOMPARE(codesOf(selector.DBGridEh1), QStringList{"0003"});
    selector.Edit1->setText("%");
    // No account contains "%", so nothing matches.
    QCOMPARE(codesOf(selector.DBGridEh1), QStringList());

    // 新增 leaves the new account current; 选择 returns its code.
    selector.Edit1->clear();
    whenModal<TFz_bank_add>([](TFz_bank_add *d) {
        d->num->setText("0004");
        d->meybank->setText("建行");
        d->Btadd->click();
    });
    selector.Btadd->click();
    // After the add, the current row is the new account 0004.
    QCOMPARE(selector.DBGridEh1->value(selector.DBGridEh1->currentRowIndex(), "num").toString(), QStringLiteral("0004"));
    selector.Btsel->click();
    // Btsel puts the current row's code in ResultCode.
    QCOMPARE(selector.ResultCode, QStringLiteral("0004"));

    whenModal<TSel_bankfrm>([](TSel_bankfrm *s) { s->Btclose->click(); });
    QString code = "x";
    // Closing the selector without choosing empties the passed code, here "x".
    SelectAccount("Syssetupfrm", code);
    QCOMPARE(code, QString());
    QCOMPARE(p.texts(), QStringList());
}

// The .moc include below is needed because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_Accounts)
#include "tst_accounts.moc"
