/*
 * Tests the warehouse master-data rules and their windows against a fresh database fixture per
 * test. The data-level calls AddWarehouse, UpdateWarehouse, DeleteWarehouse and
 * WarehouseCodeLocked are checked directly. The list window, the add/edit dialog, the selector,
 * the N166 command and the selector hook are then driven through clicks and keys. A
 * ScriptedPrompter records every message shown and supplies scripted answers. Modal dialogs are
 * handled by callbacks registered with whenModal before the click that opens them, because the
 * click does not return until the dialog closes.
 */
#include "masterdata/warehouses.h"
#include "masterdata/windows/fz_ck.h"
#include "masterdata/windows/fz_ck_add.h"
#include "masterdata/windows/masterdatacommands.h"
#include "masterdata/windows/sel_ckfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "shell/windows/selectorhooks.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

class tst_Warehouses : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addRefusals_data();
    void addRefusals();
    void editChecksCodeNotName();
    void codeLock_data();
    void codeLock();
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteWritesLogWithRowOrNothing();
    void leviCanBeAddedFoundAndDeleted();
    void listAddEditDelete();
    void listEditKeepsUsedCodeLocked();
    void listRefusedRightStopsDelete();
    void selectorFindsPinyinAndAdds();
    void commandAndHook();

private:
    qint64 addRow(const QString &code, const QString &name);
};

namespace {
// Enters a code, name and remark, then presses the dialog's add/save button. Whether the dialog
// stays open afterwards depends on its 连续新增 box and on whether the save was refused.
void fillDialog(TFz_ck_add *d, const QString &code, const QString &name, const QString &rem = {})
{
    d->cknum->setText(code);
    d->ckname->setText(name);
    d->rem->setText(rem);
    d->Btadd->click();
}

QStringList codesOf(const DataGrid *grid) { return columnOf(grid, "cknum"); }
} // namespace

// Each test gets a freshly opened fixture, so rows added by one test never reach another.
void tst_Warehouses::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
}

void tst_Warehouses::cleanup()
{
    // The list window is deleted before the fixture is reset, so it is gone before its database
    // goes away. Fz_ck is read through data(), so deleting it is harmless when no test opened the
    // window.
    delete Fz_ck.data();
    f.reset();
}

qint64 tst_Warehouses::addRow(const QString &code, const QString &name)
{
    // Adds a row through the real AddWarehouse path and returns the id that addedId reports for
    // that code, so tests can later edit or delete the row.
    return addedId(code, [&] { return AddWarehouse({code, name, {}}); });
}

void tst_Warehouses::addRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    // The focus field is stored as an int because QTest columns are typed; addRefusals casts the
    // result's focus field the same way before comparing.
    const int code = int(WarehouseField::Code), name = int(WarehouseField::Name);
    QTest::newRow("empty code") << "" << "新仓" << "请输入仓库编号！" << code;
    QTest::newRow("code of blanks") << "   " << "新仓" << "请输入仓库编号！" << code;
    QTest::newRow("empty name") << "09" << "" << "请输入仓库名称！" << name;
    // The code " 01 " collides with "01", so codes are trimmed before the duplicate check. The
    // next row shows the check also ignores case, since "ck01" collides with "CK01".
    QTest::newRow("code taken") << " 01 " << "新仓" << "仓库编号已存在，请重新输入！" << code;
    QTest::newRow("code taken, other case") << "ck01" << "新仓" << "仓库编号已存在，请重新输入！" << code;
    // A leading blank on the name still matches "主仓库", so names are trimmed before their duplicate
    // check as well.
    QTest::newRow("name taken") << "09" << " 主仓库" << "仓库名称已存在，请重新输入！" << name;
}

void tst_Warehouses::addRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(int, focus);
    addRow("01", "主仓库");
    addRow("CK01", "门店");
    // The full dump taken here must equal the dump taken after the refusal, which proves a refused
    // add writes neither a row nor a log entry.
    const QString before = f->dump();
    ScriptedPrompter p;
    const SaveWarehouseResult r = AddWarehouse({code, name, {}});
    QVERIFY(!r.saved);
    QCOMPARE(int(r.focus), focus);
    QCOMPARE(p.texts(), QStringList{message});
    // Each refusal shows exactly one message, and that message uses icon 2.
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(f->dump(), before);
}

void tst_Warehouses::editChecksCodeNotName()
{
    addRow("01", "主仓库");
    const qint64 id = addRow("02", "门店");
    ScriptedPrompter p;
    // Renamed to another warehouse's name: accepted; the name is stored trimmed, py from the name.
    QVERIFY(UpdateWarehouse(id, {"02", " 主仓库 ", "备注 "}, "02", true).saved);
    // The py column holds "ZCK", the pinyin initials of the stored name 主仓库, while the remark
    // keeps its trailing blank.
    QCOMPARE(f->scalar("select ckname||'|'||rem||'|'||py from T_Storage where Autoid=?", {id}).toString(),
             QStringLiteral("主仓库|备注 |ZCK"));
    QCOMPARE(count("select * from Syslogs where Modname='仓库资料' and cztype='修改' and Somelist=''"), 1);
    // Another warehouse's code is refused; its own code unchanged is not checked.
    const SaveWarehouseResult taken = UpdateWarehouse(id, {"01", "门店", ""}, "02", true);
    QVERIFY(!taken.saved);
    QCOMPARE(taken.focus, WarehouseField::Code);
    QCOMPARE(p.last().text, QStringLiteral("仓库编号已存在，请重新输入！"));
    QVERIFY(UpdateWarehouse(id, {"03", "门店", ""}, "02", true).saved);
    QCOMPARE(f->scalar("select cknum from T_Storage where Autoid=?", {id}).toString(), QStringLiteral("03"));
    // The old code passed is now "03", so a blank code is refused and the focus goes back to the
    // code field.
    const SaveWarehouseResult blank = UpdateWarehouse(id, {"  ", "门店", ""}, "03", true);
    QCOMPARE(blank.focus, WarehouseField::Code);
}

void tst_Warehouses::codeLock_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("locked");
    QTest::newRow("no rows") << "" << false;
    QTest::newRow("stock row") << "Stockpile" << true;
    QTest::newRow("ledger row") << "V_GoodsAllList" << true;
    QTest::newRow("opening stock only") << "FirstStockpile" << true;
}

void tst_Warehouses::codeLock()
{
    QFETCH(QString, table);
    QFETCH(bool, locked);
    addRow("01", "主仓库");
    if (!table.isEmpty())
        QVERIFY(f->exec(QStringLiteral("insert into %1 (Goodsnum,cknum) values ('GS0001','01')").arg(table)));
    // The code is trimmed before the lookup. A single row in Stockpile, V_GoodsAllList or
    // FirstStockpile locks the code, and a code with no rows is never locked.
    QCOMPARE(WarehouseCodeLocked(" 01"), locked);
    QVERIFY(!WarehouseCodeLocked("02"));
}

void tst_Warehouses::deleteRefusals_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("message");
    // Opening stock blocks a delete only until the books are started. Stockpile and ledger rows
    // block it in both states.
    QTest::newRow("opening stock before the start") << "FirstStockpile" << false << "该仓库存在期初数据，无法删除!";
    QTest::newRow("opening stock after the start") << "FirstStockpile" << true << "";
    QTest::newRow("stock row") << "Stockpile" << true << "该仓库已在业务中使用，无法删除!";
    QTest::newRow("ledger row") << "V_GoodsAllList" << false << "该仓库已在业务中使用，无法删除!";
}

void tst_Warehouses::deleteRefusals()
{
    QFETCH(QString, table);
    QFETCH(bool, started);
    QFETCH(QString, message);
    const qint64 id = addRow("01", "主仓库");
    QVERIFY(f->exec(QStringLiteral("insert into %1 (Goodsnum,cknum) values ('GS0001','01')").arg(table)));
    setStarted(started);
    // Answer 0 cancels the confirmation, so a delete that passes every check still leaves the row
    // in place.
    ScriptedPrompter p({0}); // 取消 when asked
    const DeleteWarehouseResult r = DeleteWarehouse(id, "01 ", "主仓库");
    if (message.isEmpty()) {
        QCOMPARE(r, DeleteWarehouseResult::Cancelled);
        // The code "01 " is trimmed and matches the row. The question wraps the name in blanks
        // inside the quotes.
        QCOMPARE(p.last().text, QStringLiteral("确认删除仓库  \" 主仓库 \" 吗？"));
    } else {
        QCOMPARE(r, DeleteWarehouseResult::Refused);
        QCOMPARE(p.texts(), QStringList{message});
    }
    QCOMPARE(count("select * from T_Storage"), 1);
}

void tst_Warehouses::deleteWritesLogWithRowOrNothing()
{
    const qint64 id = addRow("01", "主仓库");
    const QString before = f->dump();
    auto remove = [&] { return DeleteWarehouse(id, "01", "主仓库"); };
    // Counts the statements the delete runs before it asks for confirmation.
    const int checks = statementsBeforeQuestion(remove);
    // The checks again inside the write, the log row, then the delete itself fails.
    failedDeleteChangesNothing(*f, before, 2 * checks + 2, remove);
    ScriptedPrompter p({1});
    QCOMPARE(DeleteWarehouse(id, "01", " 主仓库 "), DeleteWarehouseResult::Deleted);
    QCOMPARE(count("select * from T_Storage"), 0);
    // The name passed as " 主仓库 " is logged trimmed.
    QCOMPARE(count("select * from Syslogs where Modname='仓库资料' and cztype='删除' and Somelist='删除仓库：主仓库'"), 1);
}

void tst_Warehouses::leviCanBeAddedFoundAndDeleted()
{
    ScriptedPrompter p;
    // Apostrophes in the code, name and remark must survive saving, logging, the duplicate lookup,
    // the selector search and the delete.
    const SaveWarehouseResult added = AddWarehouse({"L'1", "Levi's", "it's"});
    QVERIFY(added.saved);
    QCOMPARE(count("select * from Syslogs where Somelist=?", {QStringLiteral("新增仓库：Levi's")}), 1);
    QVERIFY(!AddWarehouse({"L'2", "Levi's", ""}).saved); // found as a duplicate name

    TSel_ckfrm selector;
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    // The lower-case "levi's" finds "Levi's", so the selector's search ignores case.
    selector.Edit1->setText("levi's");
    QCOMPARE(codesOf(selector.DBGridEh1), QStringList{"L'1"});
    selector.close();

    p.answer(1);
    QCOMPARE(DeleteWarehouse(added.autoid, "L'1", "Levi's"), DeleteWarehouseResult::Deleted);
    QCOMPARE(count("select * from T_Storage"), 0);
    QCOMPARE(count("select * from Syslogs where Somelist=?", {QStringLiteral("删除仓库：Levi's")}), 1);
}

void tst_Warehouses::listAddEditDelete()
{
    ScriptedPrompter p;
    ShowWarehouseList("mainfrm");
    QVERIFY(Fz_ck);
    TFz_ck *list = Fz_ck;
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(list->windowTitle(), QStringLiteral("仓库资料"));
    // The list window hides the tree, the find box and the print, export and Btal buttons.
    QVERIFY(!list->TreeView1->isVisible());
    QVERIFY(!list->Qfind->isVisible());
    QVERIFY(!list->Bprint->isVisible() && !list->Bout->isVisible() && !list->Btal->isVisible());
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 0个仓库"));

    // 新增 with 连续新增: two warehouses, a refusal between them keeps the dialog open.
    whenModal<TFz_ck_add>([](TFz_ck_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("仓库-新增"));
        d->chk1->setChecked(true);
        fillDialog(d, "02", "门店");
        QVERIFY(d->isVisible());
        // With 连续新增 checked, a successful save keeps the dialog open and clears the code field for
        // the next entry.
        QVERIFY(d->cknum->text().isEmpty());
        fillDialog(d, "02", "门店二");
        QVERIFY(d->isVisible());
        fillDialog(d, "01", "主仓库");
        d->Btclose->click();
    });
    list->Badd->click();
    // "01" was added after "02" but is listed first, so the grid is ordered by code.
    QCOMPARE(codesOf(list->DBGridEh1), (QStringList{"01", "02"}));
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 2个仓库"));
    QCOMPARE(p.texts(), QStringList{"仓库编号已存在，请重新输入！"});

    // F2 edits the current row.
    list->DBGridEh1->setCurrentRowIndex(1);
    whenModal<TFz_ck_add>([](TFz_ck_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("仓库-编辑"));
        QCOMPARE(d->Btadd->text(), QStringLiteral("保存(&A)"));
        QVERIFY(d->chk1->isHidden());
        QCOMPARE(d->ckname->text(), QStringLiteral("门店"));
        // The code field stays editable because "02" has no stock or ledger rows.
        QVERIFY(d->cknum->isEnabled());
        fillDialog(d, "03", "门店", "新址");
    });
    QTest::keyClick(list->DBGridEh1, Qt::Key_F2);
    QCOMPARE(codesOf(list->DBGridEh1), (QStringList{"01", "03"}));
    // After the edit, the grid reloads and keeps the edited row current at index 1.
    QCOMPARE(list->DBGridEh1->currentRowIndex(), 1);

    // F4 means nothing here; the delete asks and removes the current row.
    QTest::keyClick(list->DBGridEh1, Qt::Key_F4);
    p.clear();
    p.answer(1);
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"确认删除仓库  \" 门店 \" 吗？"});
    QCOMPARE(codesOf(list->DBGridEh1), QStringList{"01"});
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 1个仓库"));

    // A warehouse in business use stays.
    QVERIFY(f->exec("insert into Stockpile (Goodsnum,Cknum) values ('GS0001','01')"));
    p.clear();
    list->Bdel->click();
    // The business-use refusal is the only prompt shown, with no confirmation question, and the
    // row remains.
    QCOMPARE(p.texts(), QStringList{"该仓库已在业务中使用，无法删除!"});
    QVERIFY(f->exec("delete from Stockpile"));
    p.clear();
    p.answer(1);
    list->Bdel->click();
    p.clear();
    list->Bdel->click();
    // Deleting from an empty list shows a single notice and asks nothing.
    QCOMPARE(p.texts(), QStringList{"无仓库数据！"});

    // Opened again, the same window comes back.
    ShowWarehouseList("mainfrm");
    // A second ShowWarehouseList reuses the open window instead of creating a new one.
    QCOMPARE(Fz_ck.data(), list);
}

void tst_Warehouses::listEditKeepsUsedCodeLocked()
{
    addRow("01", "主仓库");
    QVERIFY(f->exec("insert into V_GoodsAllList (Goodsnum,Cknum) values ('GS0001','01')"));
    ScriptedPrompter p;
    ShowWarehouseList("mainfrm");
    QVERIFY(QTest::qWaitForWindowExposed(Fz_ck));
    bool locked = false;
    whenModal<TFz_ck_add>([&](TFz_ck_add *d) {
        // The state is captured here and checked after the double-click, so a failed check ends
        // the test rather than only this callback.
        locked = !d->cknum->isEnabled();
        d->Btclose->click();
    });
    // A double-click on a row edits it.
    doubleClickRow(Fz_ck->DBGridEh1, 0);
    QVERIFY(locked);
}

void tst_Warehouses::listRefusedRightStopsDelete()
{
    addRow("01", "主仓库");
    // Setting Isdel to 'ㄨ' removes the admin's delete right for 仓库资料. The scripted answer 1 is
    // never used, because the rights check refuses the delete before any question is asked.
    QVERIFY(f->exec("update UserMod set Isdel='ㄨ' where Username='Admin' and Modname='仓库资料'"));
    ScriptedPrompter p({1});
    ShowWarehouseList("mainfrm");
    QVERIFY(QTest::qWaitForWindowExposed(Fz_ck));
    Fz_ck->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"您无权操作该功能！"});
    QCOMPARE(count("select * from T_Storage"), 1);
}

void tst_Warehouses::selectorFindsPinyinAndAdds()
{
    addRow("02", "门店");
    addRow("01", "主仓库");
    ScriptedPrompter p;
    TSel_ckfrm selector;
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QCOMPARE(selector.windowTitle(), QStringLiteral("仓库选择"));
    QVERIFY(!selector.TreeView1->isVisible() && !selector.Btaddlb->isVisible());
    QCOMPARE(codesOf(selector.DBGridEh1), (QStringList{"01", "02"}));
    // Typing the pinyin initials "ZCK" filters the grid down to 主仓库.
    QTest::keyClicks(selector.Edit1, "ZCK");
    QCOMPARE(codesOf(selector.DBGridEh1), QStringList{"01"});
    QCOMPARE(selector.DBGridEh1->value(0, "ckname").toString(), QStringLiteral("主仓库"));

    // 新增 shows the new warehouse as the current row.
    selector.Edit1->clear();
    whenModal<TFz_ck_add>([](TFz_ck_add *d) { fillDialog(d, "03", "退货仓"); });
    selector.Btadd->click();
    // An accepted add from the selector shows no message at all.
    QCOMPARE(p.texts(), QStringList());
    QCOMPARE(selector.DBGridEh1->rowCount(), 3);
    QCOMPARE(selector.DBGridEh1->value(selector.DBGridEh1->currentRowIndex(), "cknum").toString(), QStringLiteral("03"));
    selector.Btsel->click();
    // Btsel copies the current row's code into ResultCode, so the newly added "03" is the one
    // chosen.
    QCOMPARE(selector.ResultCode, QStringLiteral("03"));
}

void tst_Warehouses::commandAndHook()
{
    addRow("01", "主仓库");
    // Registering the commands also installs the warehouse selector hook that is checked next.
    registerMasterDataCommands();
    QVERIFY(hasCommand("N166"));
    QVERIFY(warehouseSelector());
    whenModal<TSel_ckfrm>([](TSel_ckfrm *s) {
        QCOMPARE(s->Caller, QStringLiteral("Syssetupfrm"));
        s->Btsel->click();
    });
    // The hook opens the selector as a modal window, passes on the caller name, and returns the
    // code the user picks. Here that is "01", the only row.
    QCOMPARE(warehouseSelector()("Syssetupfrm"), QStringLiteral("01"));
    ScriptedPrompter p;
    QVERIFY(RunCommand("N166"));
    QVERIFY(Fz_ck);
    // The command and the hook are process-wide, so both are removed here to keep later tests from
    // seeing them. cleanup() then deletes the list window that N166 opened.
    unregisterCommand("N166");
    warehouseSelector() = nullptr;
}

QTEST_MAIN(tst_Warehouses)
#include "tst_warehouses.moc"
