/*
 * Checks the goods rules AddGoods, UpdateGoods, DeleteGoods and GoodsCodeLocked against the
 * fixture database, then drives the add/edit dialog and the goods list window through their
 * widgets. The rule cases compare the returned result (saved, focus field, code, autoid), the
 * prompter's messages with their icons and buttons, and a full database dump taken before a
 * refusal or failure with one taken after it. Each dialog case registers its actions with
 * whenModal before calling EditGoods, which opens TFz_goods_add modally. The checks after
 * EditGoods then see what the dialog left in the database and in the caller's query. cleanup
 * deletes the list window held in Fz_goods, so each case opens a fresh one.
 */
#include "masterdata/goods.h"
#include "masterdata/windows/fz_goods.h"
#include "masterdata/windows/fz_goods_add.h"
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

// Adds addRow to the MasterDataTest helpers, so rows are seeded through AddGoods itself and carry
// their log rows.
class tst_Goods : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addRefusals_data();
    void addRefusals();
    void duplicateNameAsks_data();
    void duplicateNameAsks();
    void addStoresRowAndLog();
    void editChecksOnlyWhatChanged();
    void failedSaveWritesNothing();
    void codeLock_data();
    void codeLock();
    void referencedItemIsNeverOrphaned_data();
    void referencedItemIsNeverOrphaned();
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteWritesLogWithRowOrNothing();
    void dialogAutoCodeFollowsNewestRecord();
    void dialogCopyContinuousAdd();
    void dialogRefusesTextThatIsNoFigure_data();
    void dialogRefusesTextThatIsNoFigure();
    void dialogBrowseAsksBeforeLeavingChanges();
    void dialogShortcutKeysChangeNothing_data();
    void dialogShortcutKeysChangeNothing();
    void dialogTabTakesTheUnitAfterTheCategory();
    void listFindsDeletesAndKeepsCategoriesInUse();

private:
    // Returns the Autoid of the new row, which later cases pass to UpdateGoods and DeleteGoods.
    qint64 addRow(const QString &code, const QString &name, const QString &bar = {}, const QString &snum = {});
};

namespace {
// Sets only the code, name and barcode; every other GoodsInput field keeps its default.
GoodsInput input(const QString &code, const QString &name, const QString &bar = {})
{
    GoodsInput in;
    in.code = code;
    in.name = name;
    in.bar = bar;
    return in;
}

// Keeps the grid order unsorted, so the list cases also check the order of the rows.
QStringList codesOf(const DataGrid *grid) { return columnOf(grid, "goodsnum"); }

// Every column a save writes, as one text, for comparing two items.
const char *savedColumns = "Goodsname||'|'||spec||'|'||units||'|'||snum||'|'||sortname||'|'||Minstock||'|'||"
                           "Maxstock||'|'||Bar||'|'||Defcknum||'|'||DefCkname||'|'||candi||'|'||hw||'|'||rem||'|'||"
                           "jhprice||'|'||lsprice||'|'||pfprice||'|'||Vipprice||'|'||oneprice||'|'||twoprice||'|'||"
                           "treprice||'|'||stop||'|'||py";
} // namespace

void tst_Goods::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
}

void tst_Goods::cleanup()
{
    // The list window that ShowGoodsList keeps in Fz_goods is deleted before the fixture goes.
    // Deleting null, when no list was opened, does nothing.
    delete Fz_goods.data();
    f.reset();
}

qint64 tst_Goods::addRow(const QString &code, const QString &name, const QString &bar, const QString &snum)
{
    GoodsInput in = input(code, name, bar);
    if (!snum.isEmpty()) {
        in.categoryCode = snum;
        // The category name is read from T_GoodsSort, so the saved sortname agrees with the
        // category row.
        in.categoryText = f->scalar("select Sortname from T_GoodsSort where Snum=?", {snum}).toString();
    }
    // addedId runs the add and yields the id of the row saved under code.
    return addedId(code, [&] { return AddGoods(in, false); }, {1});
}

void tst_Goods::addRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<bool>("autoCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    // The expected focus is held as the int of a GoodsField and compared the same way.
    const int code = int(GoodsField::Code), name = int(GoodsField::Name), bar = int(GoodsField::Bar);
    QTest::newRow("empty code") << "" << "雪碧" << "" << false << "必须商品编码！" << code;
    QTest::newRow("code of blanks") << "   " << "雪碧" << "" << false << "必须商品编码！" << code;
    QTest::newRow("empty name") << "A02" << "" << "" << false << "必须商品名称！" << name;
    // " a01 " is refused against A01, so the code is trimmed and compared without case.
    QTest::newRow("code taken, other case") << " a01 " << "雪碧" << "" << false << "商品编号重复，请重新输入！" << code;
    // With automatic coding, a taken GS0001 gets its own message and sets r.autoCodeTaken instead
    // of giving the plain duplicate message.
    QTest::newRow("automatic code taken") << "GS0001" << "雪碧" << "" << true
                                          << "自动编码取值错误，请手动录入商品编码！" << code;
    // " 690123 " is refused against 690123, so the barcode is trimmed before the check.
    QTest::newRow("barcode taken") << "A02" << "雪碧" << " 690123 " << false << "输入的条形码存在重复数据，请重新录入！" << bar;
}

void tst_Goods::addRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, bar);
    QFETCH(bool, autoCode);
    QFETCH(QString, message);
    QFETCH(int, focus);
    addRow("A01", "可乐", "690123");
    addRow("GS0001", "橙汁");
    // Any write at all, even a single log row, would make the later dump differ.
    const QString before = f->dump();
    ScriptedPrompter p;
    const SaveGoodsResult r = AddGoods(input(code, name, bar), autoCode);
    QVERIFY(!r.saved);
    QCOMPARE(int(r.focus), focus);
    QCOMPARE(r.autoCodeTaken, autoCode);
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(f->dump(), before);
}

void tst_Goods::duplicateNameAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("取消 stops") << 0;
    QTest::newRow("确定 saves") << 1;
}

void tst_Goods::duplicateNameAsks()
{
    QFETCH(int, answer);
    addRow("A01", "Cola");
    // The answer list feeds the question: 0 is 取消 and 1 is 确定, as the row names say.
    ScriptedPrompter p({answer});
    // " cola " clashes with "Cola", so names are compared trimmed and without case.
    const SaveGoodsResult r = AddGoods(input("A02", " cola "), false);
    QCOMPARE(p.texts(), QStringList{"已包含重复的商品名称，是否继续保存！"});
    QCOMPARE(p.last().icon, 1);
    QCOMPARE(p.last().buttons, 2);
    QCOMPARE(r.saved, answer == 1);
    QCOMPARE(r.focus, answer == 1 ? GoodsField::None : GoodsField::Name);
    QCOMPARE(count("select * from T_Goods"), answer == 1 ? 2 : 1);
}

void tst_Goods::addStoresRowAndLog()
{
    QVERIFY(f->exec("insert into T_GoodsSort (Snum,Pnum,Sortname) values ('0001','00','饮料')"));
    ScriptedPrompter p;
    GoodsInput in = input(" A01 ", "可口可乐 ", " 690 ");
    in.spec = " 500ml ";
    in.units = "瓶";
    in.categoryText = "全部商品"; // the root stands for no category
    in.categoryCode = "00";
    in.minStock = 2;
    in.maxStock = 50;
    in.defCknum = "01";
    in.defCkname = "主仓库";
    in.jhprice = 1.5;
    in.treprice = 2.25;
    in.xsprice = 9;
    const SaveGoodsResult r = AddGoods(in, false);
    QVERIFY(r.saved);
    QCOMPARE(r.code, QStringLiteral("A01"));
    QCOMPARE(p.texts(), QStringList());
    // The worked row shows the code, name, spec and barcode trimmed. Root code 00 is stored with
    // sortname 未分类, unset prices read 0.0, py comes out as KKKL for the name, then xsprice 9.0 and
    // selected 0 follow.
    QCOMPARE(f->scalar(QStringLiteral("select Goodsnum||'|'||%1||'|'||xsprice||'|'||selected from T_Goods where Autoid=?")
                           .arg(savedColumns),
                       {r.autoid})
                 .toString(),
             QStringLiteral("A01|可口可乐|500ml|瓶|00|未分类|2.0|50.0|690|01|主仓库||||1.5|0.0|0.0|0.0|0.0|0.0|2.25|0|KKKL|9.0|0"));
    // lrdate is set to today's date by the save itself.
    QCOMPARE(f->scalar("select lrdate from T_Goods").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    QCOMPARE(count("select * from Syslogs where Modname='商品资料' and cztype='新增' and Somelist='新增商品：可口可乐'"), 1);

    // An empty category is "未分类" too; a chosen one keeps its code and the edit's name.
    QCOMPARE(goodsCategoryOf("", "0001").code, QStringLiteral("00"));
    QCOMPARE(goodsCategoryOf("", "0001").name, QStringLiteral("未分类"));
    QCOMPARE(goodsCategoryOf("  ", "").code, QStringLiteral("00"));
    QCOMPARE(goodsCategoryOf(" 饮料 ", "0001").name, QStringLiteral("饮料"));
    // Any number of items may have no barcode.
    QVERIFY(AddGoods(input("A02", "雪碧"), false).saved);
    QVERIFY(AddGoods(input("A03", "芬达"), false).saved);
}

void tst_Goods::editChecksOnlyWhatChanged()
{
    addRow("A01", "可乐", "111");
    const qint64 id = addRow("A02", "雪碧", "222");
    ScriptedPrompter p;
    // Unchanged code, name and barcode are not checked; a case-only change of its own code is no duplicate.
    QVERIFY(UpdateGoods(id, input("a02", "雪碧", "222"), "A02").saved);
    QCOMPARE(p.texts(), QStringList());
    // The edit wrote a log row with an empty Somelist.
    QCOMPARE(count("select * from Syslogs where Modname='商品资料' and cztype='修改' and Somelist=''"), 1);
    // Another item's code, barcode or name.
    SaveGoodsResult r = UpdateGoods(id, input("A01", "雪碧", "222"), "a02");
    QCOMPARE(r.focus, GoodsField::Code);
    r = UpdateGoods(id, input("a02", "雪碧", "111"), "a02");
    QCOMPARE(r.focus, GoodsField::Bar);
    QCOMPARE(p.texts(), (QStringList{"商品编号重复，请重新输入！", "输入的条形码存在重复数据，请重新录入！"}));
    p.clear();
    // This prompter holds no answers. The name question ends with focus on Name, and the next
    // check shows the row unchanged.
    r = UpdateGoods(id, input("a02", "可乐", "222"), "a02");
    QCOMPARE(r.focus, GoodsField::Name);
    QCOMPARE(p.texts(), QStringList{"已包含重复的商品名称，是否继续保存！"});
    QCOMPARE(f->scalar("select Goodsnum||Goodsname||Bar from T_Goods where Autoid=?", {id}).toString(),
             QStringLiteral("a02雪碧222"));
    // A blank code is refused like an empty one.
    QCOMPARE(UpdateGoods(id, input("  ", "雪碧"), "a02").focus, GoodsField::Code);
}

void tst_Goods::failedSaveWritesNothing()
{
    const qint64 id = addRow("A01", "可乐");
    // Whichever statement of a save fails, the row and its log row land together or not at all.
    for (const bool add : {true, false}) {
        bool saved = false;
        for (int n = 1; n < 40 && !saved; ++n) {
            const QString before = f->dump();
            ScriptedPrompter p;
            setFailAtStatement(n);
            const SaveGoodsResult r = add ? AddGoods(input("A02", "雪碧", "690"), false)
                                          : UpdateGoods(id, input("A03", "芬达", "691"), "A01");
            // The failure point is cleared right after the call, so the dump and the next round
            // run normally.
            setFailAtStatement(0);
            saved = r.saved;
            if (!saved) {
                QCOMPARE(p.last().text, QStringLiteral("保存失败,请关闭程序后再试")); // after a failed query's own report
                QCOMPARE(p.last().icon, 3);
                QCOMPARE(f->dump(), before);
            }
        }
        QVERIFY(saved);
    }
    // Three log rows: addRow's add, then the one add and the one update that went through.
    QCOMPARE(count("select * from Syslogs where Modname='商品资料'"), 3);
    QCOMPARE(count("select * from T_Goods where Goodsnum in ('A02','A03')"), 2);
}

void tst_Goods::codeLock_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("locked");
    QTest::newRow("typed code, no rows") << "A01" << "" << false;
    // A code with the automatic prefix is locked even with no rows, and the prefix matches in
    // lower case too.
    QTest::newRow("automatic code") << "gs0001" << "" << true;
    QTest::newRow("stock row") << "A01" << "Stockpile" << true;
    QTest::newRow("ledger row") << "A01" << "V_GoodsAllList" << true;
    QTest::newRow("opening stock row") << "A01" << "FirstStockpile" << true;
    // A bill line alone locks the code, even without a ledger row.
    QTest::newRow("bill line without ledger row") << "A01" << "B_GoodsOutList" << true;
}

void tst_Goods::codeLock()
{
    QFETCH(QString, code);
    QFETCH(QString, table);
    QFETCH(bool, locked);
    if (!table.isEmpty())
        QVERIFY(f->exec(QStringLiteral("insert into %1 (goodsnum) values (?)").arg(table), {code}));
    // The leading blank and lower case still match rows stored as A01, so the lookup trims and
    // ignores case.
    QCOMPARE(GoodsCodeLocked(" " + code.toLower()), locked);
    // B01 has no rows anywhere and is not an automatic code, so it stays free.
    QVERIFY(!GoodsCodeLocked("B01"));
}

void tst_Goods::referencedItemIsNeverOrphaned_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("started");
    // Eight tables, each with and without the started flag, make sixteen rows.
    for (const bool started : {false, true}) {
        const char *when = started ? ", started" : ", not started";
        for (const char *table : {"Stockpile", "FirstStockpile", "V_GoodsAllList", "B_GoodsOutList", "B_Goutbacklist",
                                  "B_othGoodsoutlist", "B_othGoodsdbList", "B_OthGoodsPDList"})
            QTest::newRow(qPrintable(QString::fromLatin1(table) + QLatin1String(when))) << QString(table) << started;
    }
}

void tst_Goods::referencedItemIsNeverOrphaned()
{
    QFETCH(QString, table);
    QFETCH(bool, started);
    // Every B_ table listed here must also be in GoodsLineTables, which keeps this data table in
    // step with the rule's own list.
    QVERIFY(GoodsLineTables().contains(table) || !table.startsWith("B_"));
    const qint64 id = addRow("A01", "可乐");
    QVERIFY(f->exec(QStringLiteral("insert into %1 (goodsnum) values ('A01')").arg(table)));
    setStarted(started);
    const QString orphans = QStringLiteral("select * from %1 where goodsnum not in (select Goodsnum from T_Goods)").arg(table);
    // Two 确定 answers, so any question is answered yes and only the checks on the rows can stop the
    // rename or the delete.
    ScriptedPrompter p({1, 1});
    // A rename through the rule itself, as if the edit had been left enabled.
    const SaveGoodsResult renamed = UpdateGoods(id, input("A09", "可乐"), "A09");
    QVERIFY(!renamed.saved);
    QCOMPARE(p.last().text, QStringLiteral("该商品存在业务记录，商品编号不能修改！"));
    QCOMPARE(DeleteGoods(id, "A01", "可乐"), DeleteGoodsResult::Refused);
    // Counts the rows in the table whose goodsnum no longer has an item; there must be none.
    QCOMPARE(count(orphans), 0);
    QCOMPARE(count("select * from T_Goods where Goodsnum='A01'"), 1);
}

void tst_Goods::deleteRefusals_data()
{
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("message");
    // The rows show the order of the refusals. Opening stock before the start wins even with stock
    // and ledger rows. After the start, stock gives the "used" message. A ledger row or bill line
    // alone gives the business message.
    const QString opening = QStringLiteral("该商品已存在期初库存数据，无法删除!");
    const QString used = QStringLiteral("该商品数据已被使用，无法删除!");
    const QString business = QStringLiteral("该商品存在业务记录，无法删除!");
    QTest::newRow("opening stock before the start") << QStringList{"FirstStockpile"} << false << opening;
    QTest::newRow("opening stock and stock before the start")
        << QStringList{"V_GoodsAllList", "Stockpile", "FirstStockpile"} << false << opening;
    QTest::newRow("opening stock and stock after the start") << QStringList{"FirstStockpile", "Stockpile"} << true << used;
    QTest::newRow("stock and ledger") << QStringList{"V_GoodsAllList", "Stockpile"} << true << used;
    QTest::newRow("ledger") << QStringList{"V_GoodsAllList"} << false << business;
    QTest::newRow("order-like bill line only") << QStringList{"B_GoodsOutList"} << false << business;
    // Two spaces, then the name padded with a space inside each quote, exactly as the prompt
    // builds it.
    QTest::newRow("nothing: the question") << QStringList{} << false << "确认删除商品  \" 可乐 \" 吗？";
}

void tst_Goods::deleteRefusals()
{
    QFETCH(QStringList, tables);
    QFETCH(bool, started);
    QFETCH(QString, message);
    const qint64 id = addRow("A01", "可乐");
    for (const QString &table : tables)
        QVERIFY(f->exec(QStringLiteral("insert into %1 (goodsnum) values ('A01')").arg(table)));
    setStarted(started);
    ScriptedPrompter p({0}); // 取消 when asked
    // "A01 " carries a trailing blank, and the checks still find the rows stored as A01.
    const DeleteGoodsResult r = DeleteGoods(id, "A01 ", "可乐");
    QCOMPARE(r, tables.isEmpty() ? DeleteGoodsResult::Cancelled : DeleteGoodsResult::Refused);
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(p.last().icon, tables.isEmpty() ? 1 : 2);
    QCOMPARE(count("select * from T_Goods"), 1);
}

void tst_Goods::deleteWritesLogWithRowOrNothing()
{
    const qint64 id = addRow("A01", "可乐");
    const QString before = f->dump();
    auto remove = [&] { return DeleteGoods(id, "A01", "可乐"); };
    const int checks = statementsBeforeQuestion(remove);
    // The checks again inside the write, the log row, then the delete itself fails.
    failedDeleteChangesNothing(*f, before, 2 * checks + 2, remove);
    ScriptedPrompter p({1});
    // The padded name is trimmed before it goes into the log text checked below.
    QCOMPARE(DeleteGoods(id, "A01", " 可乐 "), DeleteGoodsResult::Deleted);
    QCOMPARE(count("select * from T_Goods"), 0);
    QCOMPARE(count("select * from Syslogs where Modname='商品资料' and cztype='删除' and Somelist='删除商品：可乐'"), 1);
}

void tst_Goods::dialogAutoCodeFollowsNewestRecord()
{
    addRow("GS0007", "可乐");
    addRow("GS0004", "橙汁");
    addRow("GS0003", "雪碧"); // the newest: its successor GS0004 is taken
    SqlQuery target;
    QVERIFY(OpenSQL(target, "select * from T_Goods order by goodsnum"));
    ScriptedPrompter p;
    bool checked = false;
    whenModal<TFz_goods_add>([&](TFz_goods_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("商品-新增"));
        QCOMPARE(d->status->text(), QStringLiteral("状态：新增"));
        QVERIFY(d->Autonum->isChecked());
        QVERIFY(!d->Goodsnum->isEnabled());
        // The proposed code follows the newest record, GS0003, not the highest code, GS0007.
        QCOMPARE(d->Goodsnum->text(), QStringLiteral("GS0004"));
        d->Goodsname->setText("芬达");
        // This save is refused with the automatic-code message, and the dialog switches to typed
        // codes.
        d->Btadd->click();
        // Taken: typed by hand from here on.
        QVERIFY(d->isVisible());
        QVERIFY(!d->Autonum->isChecked());
        QVERIFY(d->Goodsnum->isEnabled());
        QVERIFY(d->Goodsnum->text().isEmpty());
        // Typing the prefix ticks the box again.
        d->Goodsnum->setFocus();
        // Typing the prefix refills the code, GS0004, along with the tick.
        QTest::keyClicks(d->Goodsnum, "gs");
        QVERIFY(d->Autonum->isChecked());
        QCOMPARE(d->Goodsnum->text(), QStringLiteral("GS0004"));
        d->Autonum->click(); // unticked: typed
        QTest::keyClicks(d->Goodsnum, "F01");
        d->Btadd->click();
        checked = true;
    });
    EditGoods(&target, "add", "Fz_goods", "00", "全部商品", true);
    QVERIFY(checked);
    QCOMPARE(p.texts(), QStringList{"自动编码取值错误，请手动录入商品编码！"});
    QCOMPARE(LastAddedGoodsCode(), QStringLiteral("F01"));
    QCOMPARE(target.text("Goodsnum"), QStringLiteral("F01")); // the caller's query stands on the new row
    // Root code 00 with the text 全部商品 is stored as category 00 named 未分类.
    QCOMPARE(f->scalar("select snum||sortname from T_Goods where Goodsnum='F01'").toString(), QStringLiteral("00未分类"));
}

void tst_Goods::dialogRefusesTextThatIsNoFigure_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each of the two fields gets seven rows: five number-like texts, full-width digits, and 400
    // nines. The nines get the range message instead of the figure message.
    for (const auto &[field, caption] : {std::pair{"jhpric", "进货参考价"}, {"Minstock", "最低库存"}}) {
        for (const char *text : {"9,999", "1 000", "0x10", "1e3", "nan"})
            QTest::addRow("%s %s", field, text) << field << text << QString::fromUtf8(caption) + "必须是数字！";
        QTest::addRow("%s full-width", field) << field << QString::fromUtf8("１２３") << QString::fromUtf8(caption) + "必须是数字！";
        QTest::addRow("%s 400 digits", field) << field << QString(400, u'9') << QString::fromUtf8(caption) + "超出范围！";
    }
}

// A price or stock limit pasted with text that is no figure: 保存 refuses
// it with words that say so and sets the field back; the goods item is
// saved only with the figure the field shows.
void tst_Goods::dialogRefusesTextThatIsNoFigure()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    SqlQuery target;
    QVERIFY(OpenSQL(target, "select * from T_Goods order by goodsnum"));
    ScriptedPrompter p;
    bool checked = false;
    whenModal<TFz_goods_add>([&](TFz_goods_add *d) {
        d->Goodsname->setText("可乐");
        auto *edit = d->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        // Pasted rather than typed, and the next check shows the edit keeps the whole text.
        pasteInto(edit, text);
        QCOMPARE(edit->text(), text);
        d->Btadd->click();
        QVERIFY(d->isVisible());
        QCOMPARE(p.texts(), QStringList{message});
        // The field is set back to 0 and nothing is saved, so the second 保存 stores the item with
        // 0.
        QCOMPARE(edit->text(), QStringLiteral("0"));
        QCOMPARE(count("select * from T_Goods"), 0);
        d->Btadd->click();
        checked = true;
    });
    EditGoods(&target, "add", "Fz_goods", "00", "全部商品", true);
    QVERIFY(checked);
    QCOMPARE(count("select * from T_Goods where jhprice=0 and Minstock=0"), 1);
}

void tst_Goods::dialogCopyContinuousAdd()
{
    QVERIFY(f->exec("insert into T_GoodsSort (Snum,Pnum,Sortname) values ('0001','00','饮料')"));
    QVERIFY(f->exec("insert into T_Storage (cknum,ckname) values ('01','主仓库')"));
    SqlQuery target;
    QVERIFY(OpenSQL(target, "select * from T_Goods order by goodsnum"));
    ScriptedPrompter p;
    whenModal<TFz_goods_add>([&](TFz_goods_add *d) {
        // The category code and name passed to EditGoods preset the field.
        QCOMPARE(d->sort->text(), QStringLiteral("饮料"));
        QVERIFY(d->Btfirst->isHidden() && d->stop->isHidden());
        QCOMPARE(d->Goodsnum->text(), QStringLiteral("GS0001"));
        // cb2 keeps the fields after a save, so the next save copies them under the next code.
        d->cb2->setChecked(true);
        d->Goodsname->setText("可乐");
        d->spec->setText("330ml");
        d->Units->setEditText("听");
        d->Minstock->setText("5");
        d->Maxstock->setText("80");
        d->hw->setText("A-1");
        d->candi->setText("上海");
        d->Ck->setText("主仓库"); // typed by name
        d->rem->setText("整箱");
        const QList<QLineEdit *> prices = {d->jhpric, d->lspric, d->pfpric, d->vippric, d->onepric, d->twopric, d->trepric};
        for (int i = 0; i < prices.size(); ++i)
            prices[i]->setText(QString::number(i + 1) + ".5");
        d->Btadd->click();
        // Kept, with the next code.
        QVERIFY(d->isVisible());
        QCOMPARE(d->Goodsnum->text(), QStringLiteral("GS0002"));
        QCOMPARE(d->Goodsname->text(), QStringLiteral("可乐"));
        // The warehouse typed by name resolved to code 01.
        QCOMPARE(d->warehouseCode(), QStringLiteral("01"));
        d->Btadd->click();
        QCOMPARE(p.texts(), QStringList{"已包含重复的商品名称，是否继续保存！"}); // answered 取消
        p.answer(1);
        // Trace: GS0001 was saved first, the second save was cancelled, this one saves the copy as
        // GS0002, and the 雪碧 save below takes GS0003, leaving GS0004 shown.
        d->Btadd->click();
        // 连续新增 alone empties the fields but keeps the category.
        d->cb2->setChecked(false);
        d->cb1->setChecked(true);
        d->Goodsname->setText("雪碧");
        d->Btadd->click();
        QCOMPARE(d->Goodsnum->text(), QStringLiteral("GS0004"));
        QVERIFY(d->Goodsname->text().isEmpty() && d->Ck->text().isEmpty() && d->spec->text().isEmpty());
        QCOMPARE(d->jhpric->text(), QStringLiteral("0"));
        QCOMPARE(d->sort->text(), QStringLiteral("饮料"));
        QCOMPARE(d->categoryCode(), QStringLiteral("0001"));
        d->Btclose->click();
    });
    EditGoods(&target, "add", "Fz_goods", "0001", "饮料", true);
    // Leaving by 退出 leaves LastAddedGoodsCode empty, even though three items were saved.
    QVERIFY(LastAddedGoodsCode().isEmpty());
    const QString copied = QStringLiteral("select %1 from T_Goods where Goodsnum=?").arg(savedColumns);
    QCOMPARE(f->scalar(copied, {"GS0002"}).toString(), f->scalar(copied, {"GS0001"}).toString());
    // The barcode is empty, so two bars sit together. The prices 1.5 to 7.5 come from the loop
    // above, and py is KL.
    QCOMPARE(f->scalar(copied, {"GS0001"}).toString(),
             QStringLiteral("可乐|330ml|听|0001|饮料|5.0|80.0||01|主仓库|上海|A-1|整箱|1.5|2.5|3.5|4.5|5.5|6.5|7.5|0|KL"));
    QCOMPARE(f->scalar("select Goodsname||snum||sortname||Defcknum from T_Goods where Goodsnum='GS0003'").toString(),
             QStringLiteral("雪碧0001饮料01"));
    QCOMPARE(count("select * from T_Goods"), 3);
}

void tst_Goods::dialogBrowseAsksBeforeLeavingChanges()
{
    addRow("A01", "可乐");
    addRow("A02", "雪碧");
    addRow("GS0001", "芬达");
    // This opening stock row locks A02's code when the browse reaches it.
    QVERIFY(f->exec("insert into FirstStockpile (Goodsnum,cknum) values ('A02','01')"));
    SqlQuery target;
    QVERIFY(OpenSQL(target, "select * from T_Goods order by goodsnum"));
    QVERIFY(target.first());
    ScriptedPrompter p;
    whenModal<TFz_goods_add>([&](TFz_goods_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("商品-编辑"));
        QCOMPARE(d->Btadd->text(), QStringLiteral("保存(&A)"));
        QVERIFY(d->cb1->isHidden() && d->cb2->isHidden() && d->Autonum->isHidden());
        QCOMPARE(d->Goodsname->text(), QStringLiteral("可乐"));
        QVERIFY(d->Goodsnum->isEnabled());
        // A typed change, then 下一条 answered 否: dropped.
        d->jhpric->setFocus();
        QTest::keyClicks(d->jhpric, "3");
        // 否 drops the typed change to A01, as the price check after EditGoods shows.
        p.answer(0);
        d->Btnext->click();
        QCOMPARE(d->Goodsname->text(), QStringLiteral("雪碧"));
        QVERIFY(!d->Goodsnum->isEnabled()); // named by opening stock
        // Answered 是: saved, then the next row.
        QTest::keyClicks(d->jhpric, "4");
        p.answer(1);
        d->Btnext->click();
        QCOMPARE(d->Goodsnum->text(), QStringLiteral("GS0001"));
        QVERIFY(!d->Goodsnum->isEnabled()); // automatic code
        d->Btprior->click(); // nothing changed: no question
        QCOMPARE(d->Goodsname->text(), QStringLiteral("雪碧"));
        d->Btclose->click();
    });
    EditGoods(&target, "edit", "Fz_goods", "", "", false);
    // Exactly two questions: one for each changed record left by 下一条.
    QCOMPARE(p.texts(), (QStringList{"资料已被修改是否保存！", "资料已被修改是否保存！"}));
    QCOMPARE(f->scalar("select jhprice from T_Goods where Goodsnum='A01'").toDouble(), 0.0);
    QCOMPARE(f->scalar("select jhprice from T_Goods where Goodsnum='A02'").toDouble(), 4.0);
    QVERIFY(LastAddedGoodsCode().isEmpty());
}

void tst_Goods::dialogShortcutKeysChangeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("asks");
    // Key 0 sends nothing before Alt+C.
    QTest::newRow("Alt+C alone") << 0 << int(Qt::NoModifier) << false;
    QTest::newRow("Shift on its own") << int(Qt::Key_Shift) << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl on its own") << int(Qt::Key_Control) << int(Qt::NoModifier) << false;
    QTest::newRow("Alt+X (no such shortcut)") << int(Qt::Key_X) << int(Qt::AltModifier) << false;
    QTest::newRow("a typed digit") << int(Qt::Key_5) << int(Qt::NoModifier) << true;
}

// 退出 by Alt+C on an unchanged record closes without asking; a typed key
// still counts as a change.
void tst_Goods::dialogShortcutKeysChangeNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, asks);
    addRow("A01", "可乐");
    SqlQuery target;
    QVERIFY(OpenSQL(target, "select * from T_Goods order by goodsnum"));
    QVERIFY(target.first());
    ScriptedPrompter p({2}); // 否: close without saving
    bool closedByAltC = false;
    whenModal<TFz_goods_add>([&](TFz_goods_add *d) {
        QCOMPARE(d->Btclose->text(), QStringLiteral("退出(&C)"));
        d->jhpric->setFocus();
        if (key)
            QTest::keyClick(d->jhpric, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(d->jhpric, Qt::Key_C, Qt::AltModifier);
        // A shortcut clicks its button a moment later, as a mouse click would.
        QPointer<TFz_goods_add> guard(d);
        // Waits up to 2000 ms. The guard covers the dialog being deleted rather than just hidden.
        closedByAltC = QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, 2000);
    });
    EditGoods(&target, "edit", "Fz_goods", "", "", false);
    QVERIFY(closedByAltC);
    QCOMPARE(p.texts(), asks ? QStringList{"资料已被修改是否保存！"} : QStringList{});
}

// Tab walks the fields as they read: the unit, beside the category, comes
// right after it, then the minimum stock.
void tst_Goods::dialogTabTakesTheUnitAfterTheCategory()
{
    SqlQuery target;
    QVERIFY(OpenSQL(target, "select * from T_Goods order by goodsnum"));
    ScriptedPrompter p({2}); // 否: close without saving, should it ask
    QStringList walked;
    whenModal<TFz_goods_add>([&](TFz_goods_add *d) {
        d->Goodsname->setFocus();
        // Four Tabs from the name field, recording where the focus lands each time.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *at = QApplication::focusWidget();
            // Units is an editable combo whose inner edit can take the focus, so focus anywhere
            // inside it counts as Units.
            walked << (at && (at == d->Units || d->Units->isAncestorOf(at)) ? QStringLiteral("Units")
                                                                           : at ? at->objectName() : QString());
        }
        // Leaves by reject, so no save or question follows the walk.
        d->reject();
    });
    EditGoods(&target, "add", "Fz_goods", "", "", false);
    QCOMPARE(walked, (QStringList{"spec", "sort", "Units", "Minstock"}));
}

void tst_Goods::listFindsDeletesAndKeepsCategoriesInUse()
{
    QVERIFY(f->exec("insert into T_GoodsSort (Snum,Pnum,Sortname) values ('0001','00','饮料'),('0002','00','零食')"));
    addRow("A01", "可乐", {}, "0001");
    addRow("A02", "50%果汁", {}, "0001");
    addRow("B01", "薯片", {}, "0002");
    ScriptedPrompter p;
    ShowGoodsList("mainfrm");
    QVERIFY(Fz_goods);
    TFz_goods *list = Fz_goods;
    QVERIFY(QTest::qWaitForWindowExposed(list));
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list)); // 删除 acts on the control that has the focus
    QCOMPARE(list->windowTitle(), QStringLiteral("商品资料"));
    // Opening the list shows a loading message through the prompter.
    QCOMPARE(p.texts(), QStringList{"正在读取，请稍后...."});
    p.clear();
    QVERIFY(list->btin->isVisible() && list->zdnum->isVisible() && list->zdnum->isChecked());
    QCOMPARE(codesOf(list->DBGridEh1), (QStringList{"A01", "A02", "B01"}));
    QCOMPARE(list->bar3->text(), QStringLiteral("全部商品：共 3 种商品"));

    // A category lists its goods; the quick find takes % literally.
    QTreeWidgetItem *drinks = list->TreeView1->topLevelItem(0)->child(0);
    list->TreeView1->setCurrentItem(drinks);
    QCOMPARE(codesOf(list->DBGridEh1), (QStringList{"A01", "A02"}));
    QCOMPARE(list->bar3->text(), QStringLiteral("饮料：共 2 种商品"));
    // Only 50%果汁 matches "0%", and the status text switches to the find count format.
    list->Qfind->setText("0%");
    QCOMPARE(codesOf(list->DBGridEh1), QStringList{"A02"});
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 1 种商品"));
    // KL matches the py of 可乐, so the quick find searches py as well.
    list->Qfind->setText("KL");
    QCOMPARE(codesOf(list->DBGridEh1), QStringList{"A01"});

    // 删除 on the tree: the category still has goods.
    list->TreeView1->setFocus();
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"此商品类型尚有商品使用，不能删除！"});
    QCOMPARE(count("select * from T_GoodsSort where Snum='0001'"), 1);

    // 删除 on the grid asks with the name and removes the row.
    list->Qfind->clear();
    list->DBGridEh1->setFocus();
    list->DBGridEh1->setCurrentRowIndex(0);
    p.clear();
    p.answer(1);
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"确认删除商品  \" 可乐 \" 吗？"});
    QCOMPARE(codesOf(list->DBGridEh1), QStringList{"A02"});
    QCOMPARE(count("select * from Syslogs where Somelist='删除商品：可乐'"), 1);

    // 新增 presets the selected category; a double-click edits.
    whenModal<TFz_goods_add>([](TFz_goods_add *d) {
        QCOMPARE(d->sort->text(), QStringLiteral("饮料"));
        d->Goodsname->setText("雪碧");
        d->Btadd->click();
    });
    // The new item GS0001 joins 饮料, and the grid moves to it in row 1.
    list->Badd->click();
    QCOMPARE(codesOf(list->DBGridEh1), (QStringList{"A02", "GS0001"}));
    QCOMPARE(list->DBGridEh1->currentRowIndex(), 1);
    QCOMPARE(list->bar3->text(), QStringLiteral("饮料：共 2 种商品"));
    QString edited;
    whenModal<TFz_goods_add>([&](TFz_goods_add *d) {
        edited = d->Goodsname->text();
        d->Btclose->click();
    });
    // Row 0 is now A02, which the double-click opens for editing.
    doubleClickRow(list->DBGridEh1, 0);
    QCOMPARE(edited, QStringLiteral("50%果汁"));

    // Opened again, the same window comes back.
    ShowGoodsList("mainfrm");
    QCOMPARE(Fz_goods.data(), list);
}

QTEST_MAIN(tst_Goods)
#include "tst_goods.moc"
