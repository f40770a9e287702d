/*
 * Exercises the income/expense and fee item master data: the add, update and delete functions with
 * their refusals and log rows, the item selectors and the two list windows. Each test gets a fresh
 * Fixture from init. Cleanup deletes any list windows, clears statement failure injection and
 * drops the fixture. A ScriptedPrompter made inside a test records every message shown and answers
 * questions from its script. whenModal queues a callback that drives the next modal dialog of its
 * type, so it is always set up before the call that opens the dialog. Refused operations are
 * checked by comparing f->dump() before and after.
 */
#include "masterdata/items.h"
#include "masterdata/windows/fz_fy.h"
#include "masterdata/windows/fz_fy_add.h"
#include "masterdata/windows/fz_qtsz.h"
#include "masterdata/windows/fz_qtsz_add.h"
#include "masterdata/windows/sel_farefrm.h"
#include "masterdata/windows/sel_qtszfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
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
#include <QtTest>

#include <functional>
#include <memory>

// Test class for item saving, deleting and selection; addIO and addFee create the rows each test
// builds on.
class tst_Items : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ioItemRefusals_data();
    void ioItemRefusals();
    void ioItemSaves();
    void feeItemRefusals_data();
    void feeItemRefusals();
    void feeItemSaves();
    void ownKeyInAnotherCase_data();
    void ownKeyInAnotherCase();
    void deletes_data();
    void deletes();
    void failedDeleteLeavesItemAndLog();
    void listReadFailure();
    void ioSelectorKindsAndSearch_data();
    void ioSelectorKindsAndSearch();
    void ioSelectorAddsOfItsKind();
    void feeSelectorSearchesAndReturns();
    void ioListWindow();
    void feeListWindow();
    void feeNameCheckedOnLeaving();

private:
    // Adds an item through AddIOItem and returns its Autoid, found by addedId from the code. The
    // type defaults to ExpenseType, so only the income items pass a type.
    qint64 addIO(const QString &code, const QString &name, const QString &type = ExpenseType);
    // Adds a fee item through AddFeeItem and returns its Autoid, found by addedId from the name.
    qint64 addFee(const QString &name);
};

namespace {
// Types a code and name into the add dialog and presses its add button, so the dialog's own checks
// and save run. Whether the dialog stays open depends on its continuous-add box and on whether the
// save was refused.
void fillIO(Tfz_qtsz_add *d, const QString &code, const QString &name)
{
    d->Ionum->setText(code);
    d->ioname->setText(name);
    d->Btadd->click();
}
} // namespace

void tst_Items::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
}

void tst_Items::cleanup()
{
    // The list tests show these windows non-modally and leave them open. Deleting them here stops
    // the next test from finding a window built on the fixture that is about to be dropped.
    // Deleting a null pointer does nothing when no window was opened.
    delete Fz_qtsz.data();
    delete Fz_fy.data();
    // Clears any statement failure point so one set by failedDeleteLeavesItemAndLog cannot reach
    // later tests.
    setFailAtStatement(0);
    f.reset();
}

qint64 tst_Items::addIO(const QString &code, const QString &name, const QString &type)
{
    return addedId(code, [&] { return AddIOItem({code, name, type, {}}); });
}

qint64 tst_Items::addFee(const QString &name)
{
    return addedId(name, [&] { return AddFeeItem({name, {}}); });
}

// Each refused save shows one message, names the edit to focus and writes nothing.
void tst_Items::ioItemRefusals_data()
{
    QTest::addColumn<bool>("edit"); // edits 利息 (IO02) instead of adding
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    // The focus column holds the ItemField as an int, so the result's field is compared as an int
    // too.
    const int code = int(ItemField::Code), name = int(ItemField::Name);
    QTest::newRow("add, empty code") << false << "" << "杂费" << "请输入项目编码！" << code;
    QTest::newRow("add, code of blanks") << false << "   " << "杂费" << "请输入项目编码！" << code;
    QTest::newRow("add, empty name") << false << "IO09" << "" << "请输入收支项目名称！" << name;
    QTest::newRow("add, name of blanks") << false << "IO09" << "  " << "请输入收支项目名称！" << name;
    // The blanks around " IO01 " are trimmed before the duplicate check, so this code collides
    // with the stored IO01.
    QTest::newRow("add, code taken") << false << " IO01 " << "杂费" << "项目编码已存在，请重新输入！" << code;
    QTest::newRow("add, code taken in another case") << false << "io01" << "杂费" << "项目编码已存在，请重新输入！" << code;
    // Edit rows update IO02, whose own code is not a duplicate. Only blanks, or another item's
    // code in any case, refuse the edit.
    QTest::newRow("edit, code of blanks") << true << " " << "利息" << "请输入项目编码！" << code;
    QTest::newRow("edit, another item's code") << true << "Io01" << "利息" << "项目编码已存在，请重新输入！" << code;
}

void tst_Items::ioItemRefusals()
{
    QFETCH(bool, edit);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(int, focus);
    // IO01 is the item that add rows collide with, and IO02 is the item that edit rows update.
    addIO("IO01", "房租");
    const qint64 id = addIO("IO02", "利息", IncomeType);
    const QString before = f->dump();
    ScriptedPrompter p;
    const IOItemInput input{code, name, ExpenseType, {}};
    const SaveItemResult r = edit ? UpdateIOItem(id, input) : AddIOItem(input);
    QVERIFY(!r.saved);
    QCOMPARE(int(r.focus), focus);
    QCOMPARE(p.texts(), QStringList{message});
    // Each refusal in this table is shown with icon value 2. listReadFailure expects 3 for its
    // connection error.
    QCOMPARE(p.last().icon, 2);
    // An unchanged dump proves the refusal wrote neither an item row nor a Syslogs row.
    QCOMPARE(f->dump(), before);
}

void tst_Items::ioItemSaves()
{
    ScriptedPrompter p;
    // Code, name and remark are all trimmed, and py holds the pinyin initials of the trimmed name,
    // so 房租 gives FZ.
    const SaveItemResult a = AddIOItem({" IO01 ", " 房租 ", ExpenseType, " 门面 "});
    QVERIFY(a.saved);
    QCOMPARE(f->scalar("select ionum||'|'||ioname||'|'||iotype||'|'||rem||'|'||py from T_IOitem where Autoid=?", {a.autoid})
                 .toString(),
             QStringLiteral("IO01|房租|支出|门面|FZ"));
    QCOMPARE(count("select * from Syslogs where Modname='其它收支项目' and cztype='新增' and Somelist like '新增项目：%房租%'"), 1);
    // Two items may share a name.
    const SaveItemResult b = AddIOItem({"IO02", "房租", IncomeType, ""});
    QVERIFY(b.saved);
    // Its own code, unchanged, is not a duplicate; the edit writes everything.
    QVERIFY(UpdateIOItem(b.autoid, {"IO02", "租金收入", IncomeType, "x"}).saved);
    // This update changes the code and the type as well. py is recomputed from the new name, so
    // 租金收入 gives ZJSR.
    QVERIFY(UpdateIOItem(b.autoid, {"IO03", "租金收入", ExpenseType, "x"}).saved);
    QCOMPARE(f->scalar("select ionum||'|'||ioname||'|'||iotype||'|'||py from T_IOitem where Autoid=?", {b.autoid}).toString(),
             QStringLiteral("IO03|租金收入|支出|ZJSR"));
    // Both updates log under 修改 with an empty Somelist, while the add logged its name under 新增.
    QCOMPARE(count("select * from Syslogs where Modname='其它收支项目' and cztype='修改' and Somelist=''"), 2);
    QCOMPARE(p.texts(), QStringList());
    // Kind 1 maps to income; the other kinds tested, 0 and 2, map to expense.
    QCOMPARE(IOItemTypeOfKind(1), IncomeType);
    QCOMPARE(IOItemTypeOfKind(0), ExpenseType);
    QCOMPARE(IOItemTypeOfKind(2), ExpenseType);
}

void tst_Items::feeItemRefusals_data()
{
    QTest::addColumn<bool>("edit"); // edits 运费 instead of adding
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Fee items have only a name key, so every refusal here focuses the name (checked in
    // feeItemRefusals).
    QTest::newRow("add, empty name") << false << "" << "请输入费用项目名称！";
    QTest::newRow("add, name of blanks") << false << "   " << "请输入费用项目名称！";
    QTest::newRow("add, name taken") << false << " 运费 " << "费用项目已存在，请重新输入！";
    // The stored name is Postage, so postage and POSTAGE show that the duplicate check ignores
    // case.
    QTest::newRow("add, name taken in another case") << false << "postage" << "费用项目已存在，请重新输入！";
    QTest::newRow("edit, name of blanks") << true << " " << "请输入费用项目名称！";
    QTest::newRow("edit, another item's name") << true << "POSTAGE" << "费用项目已存在，请重新输入！";
}

void tst_Items::feeItemRefusals()
{
    QFETCH(bool, edit);
    QFETCH(QString, name);
    QFETCH(QString, message);
    addFee("Postage");
    const qint64 id = addFee("运费");
    const QString before = f->dump();
    ScriptedPrompter p;
    // Edit rows update 运费, so only blanks, or Postage in another case, can refuse them.
    const SaveItemResult r = edit ? UpdateFeeItem(id, {name, {}}) : AddFeeItem({name, {}});
    QVERIFY(!r.saved);
    QCOMPARE(r.focus, ItemField::Name);
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(f->dump(), before);
}

void tst_Items::feeItemSaves()
{
    ScriptedPrompter p;
    // The fee name is trimmed but the remark is not: " 送货 " is stored with its blanks. py gives YF
    // for 运费.
    const SaveItemResult a = AddFeeItem({" 运费 ", " 送货 "});
    QVERIFY(a.saved);
    QCOMPARE(f->scalar("select fyname||'|'||rem||'|'||py from T_fare where Autoid=?", {a.autoid}).toString(),
             QStringLiteral("运费| 送货 |YF"));
    QCOMPARE(count("select * from Syslogs where Modname='费用项目' and cztype='新增' and Somelist like '新增项目：%运费%'"), 1);
    QVERIFY(UpdateFeeItem(a.autoid, {"运费", "x"}).saved); // its own name is no duplicate
    // The trailing blank is dropped before saving, and py follows the new name: 装卸费 gives ZXF.
    QVERIFY(UpdateFeeItem(a.autoid, {"装卸费 ", "x"}).saved);
    QCOMPARE(f->scalar("select fyname||'|'||py from T_fare where Autoid=?", {a.autoid}).toString(),
             QStringLiteral("装卸费|ZXF"));
    QCOMPARE(count("select * from Syslogs where Modname='费用项目' and cztype='修改' and Somelist=''"), 2);
    QCOMPARE(p.texts(), QStringList());
}

// Keys compare without regard to case, so an item's own code or name in
// another case is no duplicate: the save writes it, and leaving the fee
// name edit tells nothing.
void tst_Items::ownKeyInAnotherCase_data()
{
    QTest::addColumn<bool>("fee");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("income/expense item code") << false << "Io05" << "IO05";
    QTest::newRow("fee item name") << true << "Postage" << "POSTAGE";
}

void tst_Items::ownKeyInAnotherCase()
{
    QFETCH(bool, fee);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    // IO items use the fixed name 房租 because only their code is under test.
    const qint64 id = fee ? addFee(stored) : addIO(stored, "房租");
    ScriptedPrompter p;
    const SaveItemResult r = fee ? UpdateFeeItem(id, {typed, {}}) : UpdateIOItem(id, {typed, "房租", ExpenseType, {}});
    QVERIFY(r.saved);
    QCOMPARE(p.texts(), QStringList());
    const char *sql = fee ? "select fyname from T_fare where Autoid=?" : "select ionum from T_IOitem where Autoid=?";
    // The stored key takes the case that was typed, so Io05 becomes IO05 and Postage becomes
    // POSTAGE.
    QCOMPARE(f->scalar(sql, {id}).toString(), typed);
    if (fee) {
        // With the item's own Autoid excluded, its lowercase name is not taken and nothing is
        // shown. Without the id, the same lookup finds the item and shows the duplicate message
        // itself.
        QVERIFY(!FeeItemNameTaken(stored.toLower(), id));
        QCOMPARE(p.texts(), QStringList());
        QVERIFY(FeeItemNameTaken(stored.toLower()));
        QCOMPARE(p.texts(), QStringList{"费用项目已存在，请重新输入！"});
    }
}

// The ledger refuses an income/expense item by the name it stored; fee
// items are deleted whatever names them.
void tst_Items::deletes_data()
{
    QTest::addColumn<bool>("fee");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ledgerName"); // PayGettype of a money-ledger row
    QTest::addColumn<QString>("refusal");    // empty: asked and deleted
    QTest::newRow("io item in the ledger") << false << "房租" << "房租" << "该项目已在业务中使用，无法删除!";
    QTest::newRow("io item in the ledger, other case") << false << "Rent" << "RENT" << "该项目已在业务中使用，无法删除!";
    // The ledger names 旧房租, which matches no item, so 房租 is asked about and deleted.
    QTest::newRow("io item, ledger keeps an old name") << false << "房租" << "旧房租" << "";
    // A fee item is deleted even though a ledger row names it exactly.
    QTest::newRow("fee item in the ledger") << true << "运费" << "运费" << "";
}

void tst_Items::deletes()
{
    QFETCH(bool, fee);
    QFETCH(QString, name);
    QFETCH(QString, ledgerName);
    QFETCH(QString, refusal);
    const qint64 id = fee ? addFee(name) : addIO("IO01", name);
    // One money-ledger row naming ledgerName; the deletes below only read it.
    QVERIFY(f->exec("insert into V_BankAllList (Billnum,PayGettype,Paysum) values ('QTFK202401010001',?,10)", {ledgerName}));
    // Answers the confirmation with 1, which the Deleted rows show is taken as yes.
    ScriptedPrompter p({1});
    const QString table = fee ? QStringLiteral("T_fare") : QStringLiteral("T_IOitem");
    // The name is passed with a trailing blank. The ledger match still holds, including RENT
    // against Rent. The confirmation shows the name as passed, which is why the expected text has
    // two blanks before the closing quote.
    const DeleteItemResult r = fee ? DeleteFeeItem(id, name + ' ') : DeleteIOItem(id, name + ' ');
    if (!refusal.isEmpty()) {
        QCOMPARE(r, DeleteItemResult::Refused);
        QCOMPARE(p.texts(), QStringList{refusal}); // nothing asked
        QCOMPARE(count("select * from " + table + " where Autoid=?", {id}), 1);
        // The same ledger match that refuses the delete also locks the item's code against
        // editing.
        QVERIFY(IOItemCodeLocked(name + ' '));
        return;
    }
    QCOMPARE(r, DeleteItemResult::Deleted);
    const QString what = fee ? QStringLiteral("费用项目") : QStringLiteral("收支项目");
    QCOMPARE(p.texts(), QStringList{"确认删除" + what + "  \" " + name + "  \" 吗？"});
    QCOMPARE(count("select * from " + table + " where Autoid=?", {id}), 0);
    const QString module = fee ? QStringLiteral("费用项目") : QStringLiteral("其它收支项目");
    QCOMPARE(count("select * from Syslogs where Modname=? and cztype='删除' and Somelist=?", {module, "删除项目：" + name}), 1);
    // The ledger row stays and keeps the deleted item's name.
    QCOMPARE(count("select * from V_BankAllList"), 1); // the ledger keeps its name
}

void tst_Items::failedDeleteLeavesItemAndLog()
{
    // Runs the IO case, then the fee case, in one fixture; each case touches only its own table.
    for (const bool fee : {false, true}) {
        const qint64 id = fee ? addFee("运费") : addIO("IO01", "房租");
        const QString before = f->dump();
        auto remove = [&] { return fee ? DeleteFeeItem(id, "运费") : DeleteIOItem(id, "房租"); };
        // asked is the number of statements the delete runs before it shows its question. The
        // failure point then skips the repeated checks and the log insert, so the delete itself
        // fails: for example, asked = 3 puts the failure at statement 8.
        const int asked = statementsBeforeQuestion(remove, 1);
        // The checks again, the log row, then the delete itself fails.
        failedDeleteChangesNothing(*f, before, 2 * asked + 2, remove);
    }
}

void tst_Items::listReadFailure()
{
    // With both tables dropped, both list queries fail. Each opener shows the connection error,
    // with icon value 3, and returns false.
    QVERIFY(f->exec("drop table T_IOitem"));
    QVERIFY(f->exec("drop table T_fare"));
    ScriptedPrompter p;
    SqlQuery q;
    QVERIFY(!OpenIOItemList(q));
    QVERIFY(!OpenFeeItemList(q));
    QCOMPARE(p.texts(), (QStringList{"数据库连接错误！请重新登录！", "数据库连接错误！请重新登录！"}));
    QCOMPARE(p.last().icon, 3);
}

void tst_Items::ioSelectorKindsAndSearch_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QStringList>("names");
    // Kind 1 lists only income items, kind 0 only expense items, and kind 2 lists all of them in
    // creation order.
    QTest::newRow("other-receipt bill: income") << 1 << "" << QStringList{"利息", "50%返利"};
    QTest::newRow("other-payment bill: expense") << 0 << "" << QStringList{"房租", "水_电"};
    QTest::newRow("all, in creation order") << 2 << "" << QStringList{"房租", "利息", "水_电", "50%返利"};
    QTest::newRow("pinyin initials") << 2 << "fz" << QStringList{"房租"};
    // IO09 also starts with IO0 but is an expense item, so kind 1 filters it out.
    QTest::newRow("code, within the kind") << 1 << "IO0" << QStringList{"利息", "50%返利"};
    QTest::newRow("name") << 0 << "电" << QStringList{"水_电"};
    // Typed % and _ match only themselves, not any text, so each finds just the one name that
    // contains it.
    QTest::newRow("typed % is a character") << 2 << "%" << QStringList{"50%返利"};
    QTest::newRow("typed _ is a character") << 2 << "_" << QStringList{"水_电"};
    // A quote neither raises an error, since ioSelectorKindsAndSearch expects no message, nor
    // matches any item.
    QTest::newRow("quote") << 2 << "'" << QStringList{};
}

void tst_Items::ioSelectorKindsAndSearch()
{
    QFETCH(int, kind);
    QFETCH(QString, find);
    QFETCH(QStringList, names);
    // The codes are added out of order, so creation order (IO09 first) differs from code order.
    // The names contain % and _.
    addIO("IO09", "房租");
    addIO("IO02", "利息", IncomeType);
    addIO("X1", "水_电");
    addIO("IO01", "50%返利", IncomeType);
    ScriptedPrompter p;
    TSel_qtszfrm selector(kind);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    // The grid is read straight after setText, so the search runs on the text change and needs no
    // button.
    selector.Edit1->setText(find);
    QCOMPARE(columnOf(selector.DBGridEh1, "ioname"), names);
    QCOMPARE(p.texts(), QStringList());
}

void tst_Items::ioSelectorAddsOfItsKind()
{
    for (const int kind : {1, 0, 2}) {
        ScriptedPrompter p;
        QString chosen = QStringLiteral("x");
        QStringList seen; // caption, search label, tree shown
        const QString code = QStringLiteral("K%1").arg(kind);
        // Records what the selector shows, then queues the add dialog before pressing 新增, since
        // whenModal must be ready before the dialog opens.
        whenModal<TSel_qtszfrm>([code, &seen](TSel_qtszfrm *s) {
            seen << s->windowTitle() << s->findLabel->text() << QString::number(s->TreeView1->isVisible());
            whenModal<Tfz_qtsz_add>([code](Tfz_qtsz_add *d) { fillIO(d, code, "项目" + code); });
            s->Btadd->click();
            // The new item is the current row; a double-click chooses it.
            doubleClickRow(s->DBGridEh1, s->DBGridEh1->currentRowIndex());
            // If the double-click did not close the selector, this closes it so SelectIOItem
            // returns and the checks below fail instead of blocking.
            if (s->isVisible())
                s->Btclose->click();
        });
        SelectIOItem(kind, "Bill_othGetfrm", chosen);
        // The caption, search label and hidden tree are the same for kinds 1, 0 and 2.
        QCOMPARE(seen, (QStringList{"其他收支类别", "查询条件(按编码/项目/拼音)：", "0"}));
        QCOMPARE(chosen, "项目" + code);
        // An item added from the selector takes the type that matches the selector's kind.
        QCOMPARE(f->scalar("select iotype from T_IOitem where ionum=?", {code}).toString(), IOItemTypeOfKind(kind));
        QCOMPARE(p.texts(), QStringList());
    }
    // 取消 returns nothing.
    QString chosen = QStringLiteral("x");
    whenModal<TSel_qtszfrm>([](TSel_qtszfrm *s) { s->Btclose->click(); });
    // Closing without a choice clears chosen, which starts as x.
    SelectIOItem(2, "Bill_othGetfrm", chosen);
    QVERIFY(chosen.isEmpty());
}

void tst_Items::feeSelectorSearchesAndReturns()
{
    addFee("运费");
    addFee("装卸费");
    addFee("100%保险");
    ScriptedPrompter p;
    QString chosen;
    whenModal<TSel_farefrm>([](TSel_farefrm *s) {
        QCOMPARE(s->windowTitle(), QStringLiteral("选择费用项目"));
        // With no search text the selector lists every fee item in creation order.
        QCOMPARE(columnOf(s->DBGridEh1, "fyname"), (QStringList{"运费", "装卸费", "100%保险"}));
        // keyClicks types one key at a time, so the search runs as the text changes; % matches
        // only itself.
        QTest::keyClicks(s->Edit1, "%");
        QCOMPARE(columnOf(s->DBGridEh1, "fyname"), QStringList{"100%保险"});
        s->Edit1->clear();
        // zx is matched against the pinyin initials, which finds only 装卸费.
        QTest::keyClicks(s->Edit1, "zx");
        QCOMPARE(columnOf(s->DBGridEh1, "fyname"), QStringList{"装卸费"});
        // 新增 from here; the new item becomes the current row.
        s->Edit1->clear();
        whenModal<TFz_fy_add>([](TFz_fy_add *d) {
            d->fyname->setText("包装费");
            d->Btadd->click();
        });
        s->Btadd->click();
        // After the search is cleared and 包装费 is added, the grid holds all four items with the new
        // one as the current row.
        QCOMPARE(s->DBGridEh1->rowCount(), 4);
        doubleClickRow(s->DBGridEh1, s->DBGridEh1->currentRowIndex());
    });
    SelectFeeItem("Bill_farefrm", chosen);
    QCOMPARE(chosen, QStringLiteral("包装费"));
    QCOMPARE(p.texts(), QStringList());
}

void tst_Items::ioListWindow()
{
    ScriptedPrompter p;
    ShowIOItemList("mainfrm");
    QVERIFY(Fz_qtsz);
    TFz_qtsz *list = Fz_qtsz;
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(list->windowTitle(), QStringLiteral("其他收支项目"));
    QVERIFY(!list->TreeView1->isVisible() && !list->Qfind->isVisible());
    QVERIFY(!list->Baddlb->isVisible() && !list->Bprint->isVisible() && !list->Bout->isVisible() && !list->Btal->isVisible());
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 0个项目"));

    // An empty list has nothing to delete.
    QVERIFY(f->exec("insert into V_BankAllList (Billnum,PayGettype) values ('XSCK202401010001','')"));
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"无项目数据"});

    // 连续新增: the type keeps its choice; a refusal keeps the dialog open.
    whenModal<Tfz_qtsz_add>([](Tfz_qtsz_add *d) {
        QCOMPARE(d->iotype->currentText(), IncomeType); // the list adds income items first
        // With continuous add checked, each save clears code and name but keeps the chosen type,
        // and the dialog stays open.
        d->chk1->setChecked(true);
        d->iotype->setCurrentText(ExpenseType);
        fillIO(d, "IO02", "房租");
        QVERIFY(d->isVisible());
        QVERIFY(d->Ionum->text().isEmpty() && d->ioname->text().isEmpty());
        QCOMPARE(d->iotype->currentText(), ExpenseType);
        // io02 repeats IO02 in another case, so the save is refused and the dialog stays open; the
        // IO01 save after it succeeds.
        fillIO(d, "io02", "水费");
        QVERIFY(d->isVisible());
        fillIO(d, "IO01", "水费");
        d->Btclose->click();
    });
    list->Badd->click();
    // The grid shows IO01 before IO02 even though IO02 was added first.
    QCOMPARE(columnOf(list->DBGridEh1, "ionum"), (QStringList{"IO01", "IO02"}));
    QCOMPARE(columnOf(list->DBGridEh1, "iotype"), (QStringList{ExpenseType, ExpenseType}));
    QCOMPARE(p.texts(), (QStringList{"无项目数据", "项目编码已存在，请重新输入！"}));
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 2个项目"));

    // The ledger names 房租: its code is locked, but it may be renamed, and
    // once renamed it can go while the ledger keeps the old name.
    QVERIFY(f->exec("insert into V_BankAllList (Billnum,PayGettype,Paysum) values ('QTFK202401010001','房租',10)"));
    // Row 1 is IO02, 房租, which the new ledger row now names.
    list->DBGridEh1->setCurrentRowIndex(1);
    p.clear();
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"该项目已在业务中使用，无法删除!"});
    bool locked = false;
    whenModal<Tfz_qtsz_add>([&locked](Tfz_qtsz_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("其他收支项目-编辑"));
        QCOMPARE(d->Btadd->text(), QStringLiteral("保存(&A)"));
        QVERIFY(d->chk1->isHidden());
        QCOMPARE(d->ioname->text(), QStringLiteral("房租"));
        // The code edit is disabled because the ledger names this item, but the name can still be
        // changed.
        locked = !d->Ionum->isEnabled();
        d->ioname->setText("门面租金");
        d->Btadd->click();
    });
    doubleClickRow(list->DBGridEh1, 1);
    QVERIFY(locked);
    QCOMPARE(columnOf(list->DBGridEh1, "ioname"), (QStringList{"水费", "门面租金"}));
    // After the edit, the current row stays on the edited item.
    QCOMPARE(list->DBGridEh1->currentRowIndex(), 1);
    p.clear();
    // Answers yes to the confirmation, since 门面租金 no longer matches the ledger's 房租.
    p.answer(1);
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"确认删除收支项目  \" 门面租金 \" 吗？"});
    QCOMPARE(columnOf(list->DBGridEh1, "ionum"), QStringList{"IO01"});
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 1个项目"));
    QCOMPARE(count("select * from V_BankAllList where PayGettype='房租'"), 1);

    // A second call reuses the open window instead of creating another.
    ShowIOItemList("mainfrm");
    QCOMPARE(Fz_qtsz.data(), list);
}

void tst_Items::feeListWindow()
{
    ScriptedPrompter p;
    ShowFeeItemList("mainfrm");
    QVERIFY(Fz_fy);
    TFz_fy *list = Fz_fy;
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(list->windowTitle(), QStringLiteral("费用项目"));
    QVERIFY(!list->TreeView1->isVisible() && !list->Qfind->isVisible());
    // The list is still empty, so delete shows the fee list's own no-data message.
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"无费用项目数据！"});

    whenModal<TFz_fy_add>([](TFz_fy_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("费用项目-新增"));
        QCOMPARE(d->Btadd->text(), QStringLiteral("新增(&A)"));
        // Continuous add keeps the dialog open and clears the name after each save.
        d->chk1->setChecked(true);
        d->fyname->setText("运费");
        d->Btadd->click();
        QVERIFY(d->isVisible() && d->fyname->text().isEmpty());
        d->fyname->setText("装卸费");
        d->Btadd->click();
        d->Btclose->click();
    });
    list->Badd->click();
    QCOMPARE(columnOf(list->DBGridEh1, "fyname"), (QStringList{"运费", "装卸费"}));
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 2个项目"));

    // F2 edits the current row.
    list->DBGridEh1->setCurrentRowIndex(0);
    whenModal<TFz_fy_add>([](TFz_fy_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("费用项目-编辑"));
        QVERIFY(d->chk1->isHidden());
        QCOMPARE(d->fyname->text(), QStringLiteral("运费"));
        d->rem->setText("送货");
        d->Btadd->click();
    });
    // F2 on the grid opens the edit dialog for the current row, which is 运费.
    QTest::keyClick(list->DBGridEh1, Qt::Key_F2);
    QCOMPARE(columnOf(list->DBGridEh1, "rem"), (QStringList{"送货", ""}));

    // Named by a fee bill's ledger row, it still goes.
    QVERIFY(f->exec("insert into V_BankAllList (Billnum,PayGettype,Paysum) values ('FYZC202401010001','运费',10)"));
    list->DBGridEh1->setCurrentRowIndex(0);
    p.clear();
    p.answer(1);
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"确认删除费用项目  \" 运费 \" 吗？"});
    QCOMPARE(columnOf(list->DBGridEh1, "fyname"), QStringList{"装卸费"});
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 1个项目"));
}

// Leaving the name edit tells a duplicate at once: always when adding, when
// editing only if the name was changed.
void tst_Items::feeNameCheckedOnLeaving()
{
    addFee("运费");
    const qint64 id = addFee("装卸费");
    ScriptedPrompter p;
    {
        // The add dialog is destroyed at the end of this block, before the edit dialog is built.
        TFz_fy_add d;
        d.setMode("add");
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.fyname->setFocus();
        // The trailing blank is trimmed before the check, so this matches 运费.
        d.fyname->setText("运费 ");
        QTest::keyClick(d.fyname, Qt::Key_Tab);
        QCOMPARE(p.texts(), QStringList{"费用项目已存在，请重新输入！"});
        // After the message, focus goes back to the name edit.
        QVERIFY(d.fyname->hasFocus());
    }
    p.clear();
    SqlQuery rows;
    // The edit dialog is bound to a query holding the 装卸费 row and reads the item's current name
    // from it.
    QVERIFY(OpenSQL(rows, "select * from T_fare where Autoid=?", {id}));
    TFz_fy_add d;
    d.TargetDataSet = &rows;
    d.setMode("edit");
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.fyname->setFocus();
    QTest::keyClick(d.fyname, Qt::Key_Tab); // unchanged: not checked
    QCOMPARE(p.texts(), QStringList());
    d.fyname->setFocus();
    // The name now differs from 装卸费 and matches 运费, so leaving the edit shows the duplicate
    // message.
    d.fyname->setText("运费");
    QTest::keyClick(d.fyname, Qt::Key_Tab);
    QCOMPARE(p.texts(), QStringList{"费用项目已存在，请重新输入！"});
}

QTEST_MAIN(tst_Items)
#include "tst_items.moc"
