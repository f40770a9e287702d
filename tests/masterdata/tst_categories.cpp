/*
 * Checks how category codes are chosen and how categories are added, listed and picked.
 * nextCategoryCode is compared against data rows, while AddCategoryRow, BuildCategoryTree and
 * EnsureCategoryRoot run against the tables. Their results, the rows they write and the prompter's
 * recorded texts are then compared. The add dialog TFz_fladd and the selection window TSel_lbfrm
 * are driven from callbacks given to whenModal before the call that opens them, so each callback
 * clicks through the window while that call waits. init makes and opens a new Fixture before every
 * test and cleanup drops it afterwards.
 */
#include "masterdata/categories.h"
#include "masterdata/windows/categorytree.h"
#include "masterdata/windows/fz_fladd.h"
#include "masterdata/windows/sel_lbfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/windows/sharedwidgets.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

// QtTest runs the private slots in declaration order, calling init before and cleanup after each
// one, and feeds each row of a _data slot to the slot of the same name.
class tst_Categories : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nextCode_data();
    void nextCode();
    void addRowCodesLogAndDuplicates();
    void addRowRefusedWhenAllUsed();
    void failedAddWritesNothing();
    void treeFollowsCreationOrder();
    void ensureRootAppendsOnce();
    void dialogContinuousAddStopsAt99();
    void dialogNameChecks();
    void selectCategoryReturnsGridRow();
    void selectCategoryAddsUnderRootBeforeSelection();

private:
    // Inserts one row per code from serials(parent, from, to) into table, named 类 followed by the
    // code. A failed insert makes QVERIFY return from this helper only, marking the test failed
    // while the caller goes on.
    void addChildren(const QString &table, const QString &parent, int from, int to);
};

namespace {
// Builds child codes by appending each serial, zero-padded to two digits, to parent and leaving
// out those in skip; serials("0012", 1, 3) gives 001201, 001202, 001203, and from greater than to
// gives an empty list.
QStringList serials(const QString &parent, int from, int to, const QList<int> &skip = {})
{
    QStringList out;
    for (int s = from; s <= to; ++s)
        if (!skip.contains(s))
            out << parent + QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    return out;
}
} // namespace

void tst_Categories::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
}

// Resetting the pointer destroys the Fixture made by init.
void tst_Categories::cleanup() { f.reset(); }

void tst_Categories::addChildren(const QString &table, const QString &parent, int from, int to)
{
    for (const QString &code : serials(parent, from, to))
        QVERIFY(f->exec(QStringLiteral("insert into %1 (Snum,Pnum,Sortname) values (?,?,?)").arg(table),
                        {code, parent, QStringLiteral("类") + code}));
}

// Each row gives the parent code, its newest child code (empty when it has none), every child code
// under it, and what nextCategoryCode must return, empty when no serial from 01 to 99 can be used.
void tst_Categories::nextCode_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("lastChild");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first under the root") << "00" << "" << QStringList() << "0001";
    QTest::newRow("first child of 0003") << "0003" << "" << QStringList() << "000301";
    // 0002 was deleted, yet the next code follows the newest, 0003, instead of reusing 0002.
    QTest::newRow("after a delete, follows the newest") << "00" << "0003" << QStringList{"0001", "0003"} << "0004";
    QTest::newRow("11th child of 0012") << "0012" << "001210" << serials("0012", 1, 10) << "001211";
    QTest::newRow("next child of 000101") << "000101" << "00010105" << serials("000101", 1, 5) << "00010106";
    // The newest is 99, so the lowest free serial is used: 05 comes before 40.
    QTest::newRow("after 99, the lowest free serial")
        << "0001" << "000199" << serials("0001", 1, 99, {5, 40}) << "000105";
    // The code after the newest 0005 would be 0006, which is taken, so the only free serial, 0007,
    // comes back.
    QTest::newRow("after a reused serial, never a taken one")
        << "00" << "0005" << serials("00", 1, 99, {7}) << "0007";
    QTest::newRow("all 99 used") << "0001" << "000150" << serials("0001", 1, 99) << "";
    // A newest code not of the parent-plus-two-digits form does not stop the search; 0001 is
    // taken, so 0002 is returned.
    QTest::newRow("odd newest code") << "00" << "XY" << QStringList{"XY", "0001"} << "0002";
    // 98 regular codes plus XY make 99 children, which is refused although serial 99 is unused.
    QTest::newRow("99 children, one of them odd") << "00" << "XY" << (serials("00", 1, 98) << "XY") << "";
}

void tst_Categories::nextCode()
{
    QFETCH(QString, parent);
    QFETCH(QString, lastChild);
    QFETCH(QStringList, children);
    QFETCH(QString, expected);
    QCOMPARE(nextCategoryCode(parent, lastChild, children), expected);
}

void tst_Categories::addRowCodesLogAndDuplicates()
{
    ScriptedPrompter p;
    // Codes are counted per parent: two adds under the root give 0001 and 0002, and the first add
    // under 0001 gives 000101.
    QCOMPARE(AddCategoryRow("T_goodssort", "00", "饮料", "新增商品类别").code, QStringLiteral("0001"));
    QCOMPARE(AddCategoryRow("T_goodssort", "00", "Levi's", "新增商品类别").code, QStringLiteral("0002"));
    QCOMPARE(AddCategoryRow("T_goodssort", "0001", "果汁", "新增商品类别").code, QStringLiteral("000101"));
    // A successful add shows no message at all.
    QVERIFY(p.calls().isEmpty());
    QCOMPARE(f->scalar("select Pnum from T_GoodsSort where Snum='000101'").toString(), QStringLiteral("0001"));
    // Each add logs one Syslogs row with the fourth argument as Modname and 类别名称： plus the name;
    // one match shows a name with an apostrophe is logged as typed.
    QCOMPARE(count("select * from Syslogs where Modname=? and cztype='' and Somelist=?",
                   {QStringLiteral("新增商品类别"), QStringLiteral("类别名称：Levi's")}),
             1);

    // A sibling's name is refused; the same name under another parent is not.
    const AddedCategory dup = AddCategoryRow("T_goodssort", "00", "Levi's", "x");
    QCOMPARE(dup.result, AddCategoryResult::DuplicateName);
    QVERIFY(dup.code.isEmpty());
    QCOMPARE(p.last().text, QStringLiteral("上级类别已包含同名类别，请重新录入！"));
    QCOMPARE(p.last().icon, 1);
    QCOMPARE(AddCategoryRow("T_goodssort", "0001", "Levi's", "x").result, AddCategoryResult::Added);
    // Each table has its own codes; other table names are refused.
    QCOMPARE(AddCategoryRow("T_KHSORT", "00", "批发", "x").code, QStringLiteral("0001"));
    QCOMPARE(AddCategoryRow("T_Goods", "00", "x", "x").result, AddCategoryResult::Failed);
}

void tst_Categories::addRowRefusedWhenAllUsed()
{
    // Rows go into T_gysSort and the add names T_gyssort; Full coming back shows both names reach
    // the same table.
    addChildren("T_gysSort", "0001", 1, 99);
    ScriptedPrompter p;
    const QString before = f->dump();
    const AddedCategory full = AddCategoryRow("T_gyssort", "0001", "多一个", "x");
    QCOMPARE(full.result, AddCategoryResult::Full);
    QCOMPARE(p.texts(), QStringList{"每个分类最多建立99个下级类别！"});
    // The refusal leaves the database exactly as it was, log included.
    QCOMPARE(f->dump(), before);

    // With one serial free again the next add takes it, though the newest child is 99.
    QVERIFY(f->exec("delete from T_gysSort where Snum='000142'"));
    QCOMPARE(AddCategoryRow("T_gyssort", "0001", "补上", "x").code, QStringLiteral("000142"));
}

void tst_Categories::failedAddWritesNothing()
{
    ScriptedPrompter p;
    const QString before = f->dump();
    setFailAtStatement(4); // duplicate check, children, insert, then the log row fails
    const AddedCategory failed = AddCategoryRow("T_goodssort", "00", "饮料", "x");
    // 0 turns the forced failure off before the checks below query the database.
    setFailAtStatement(0);
    QCOMPARE(failed.result, AddCategoryResult::Failed);
    QVERIFY(failed.code.isEmpty());
    QCOMPARE(p.last().text, QStringLiteral("数据库连接错误！请重新登录！"));
    // The category inserted before the failing log row is undone as well.
    QCOMPARE(f->dump(), before);
}

void tst_Categories::treeFollowsCreationOrder()
{
    // A child created before its parent is left out, as is an orphan.
    QVERIFY(f->exec("insert into T_khsort (Snum,Pnum,Sortname) values ('000201','0002','早到的子类')"));
    QVERIFY(f->exec("insert into T_khsort (Snum,Pnum,Sortname) values ('0002','00','批发')"));
    QVERIFY(f->exec("insert into T_khsort (Snum,Pnum,Sortname) values ('0001','00','零售')"));
    QVERIFY(f->exec("insert into T_khsort (Snum,Pnum,Sortname) values ('000101','0001','会员')"));
    QVERIFY(f->exec("insert into T_khsort (Snum,Pnum,Sortname) values ('009901','0099','孤儿')"));
    QTreeWidget tree;
    QVERIFY(BuildCategoryTree(&tree, "T_khsort"));
    // There is one top-level item, the root with code 00; the orphan under 0099 is neither a
    // top-level item nor a direct child of the root.
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("全部客户"));
    QCOMPARE(categoryCodeOf(root), QStringLiteral("00"));
    QCOMPARE(root->data(0, CategoryImageRole).toInt(), 2);
    QCOMPARE(root->childCount(), 2);
    // Children keep insertion order, not code order: 批发 (0002) was inserted before 零售 (0001), and
    // its early child 000201 is missing.
    QCOMPARE(root->child(0)->text(0), QStringLiteral("批发"));
    QCOMPARE(root->child(0)->childCount(), 0);
    QCOMPARE(root->child(1)->child(0)->text(0), QStringLiteral("会员"));
    // Built twice, the tree is not doubled.
    QVERIFY(BuildCategoryTree(&tree, "T_khsort"));
    // A second build leaves the root with two children, not four.
    QCOMPARE(tree.topLevelItem(0)->childCount(), 2);
}

void tst_Categories::ensureRootAppendsOnce()
{
    QVERIFY(EnsureCategoryRoot("T_goodssort"));
    QCOMPARE(count("select * from T_GoodsSort where Snum='00'"), 1); // the template's root stays
    // With the table emptied, the first call writes the root row 00 under parent 0 named 全部类别 and
    // the second writes nothing more, as the concatenation holds a single row.
    QVERIFY(f->exec("delete from T_GoodsSort"));
    QVERIFY(EnsureCategoryRoot("T_goodssort"));
    QVERIFY(EnsureCategoryRoot("T_goodssort"));
    QCOMPARE(f->scalar("select group_concat(Snum||'|'||Pnum||'|'||Sortname) from T_GoodsSort").toString(),
             QStringLiteral("00|0|全部类别"));
}

void tst_Categories::dialogContinuousAddStopsAt99()
{
    // 97 children under the root leave room for exactly two more adds.
    addChildren("T_GoodsSort", "00", 1, 97);
    QTreeWidget tree;
    BuildCategoryTree(&tree, "T_goodssort");
    tree.setCurrentItem(tree.topLevelItem(0));
    ScriptedPrompter p;
    bool closed = false;
    whenModal<TFz_fladd>([&](TFz_fladd *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("新增商品类别"));
        QCOMPARE(d->Label1->text(), QStringLiteral("上 级 组：全部商品"));
        // chk1 keeps the dialog open after an add: the 98th is added, the name box is cleared and
        // the dialog stays visible. The 99th fills the parent, so the dialog shows the limit
        // message and closes.
        d->chk1->setChecked(true);
        d->flname->setText("第98个");
        d->Btadd->click();
        QVERIFY(d->isVisible());
        QVERIFY(d->flname->text().isEmpty());
        d->flname->setText("第99个");
        d->Btadd->click();
        closed = !d->isVisible();
    });
    // AddCategory returns the code of the last category added, 0099.
    QCOMPARE(AddCategory("Add", "T_goodssort", "0", "00", CategoryTreeNode, &tree, "Fz_goods"),
             QStringLiteral("0099"));
    QVERIFY(closed);
    QCOMPARE(p.texts(), QStringList{"每个分类最多建立99个下级类别,该类别已建立99个，无法继续添加！"});
    QCOMPARE(tree.topLevelItem(0)->childCount(), 99);
    // New items are appended to the tree: child(98), the 99th, holds 0099.
    QCOMPARE(categoryCodeOf(tree.topLevelItem(0)->child(98)), QStringLiteral("0099"));
    QCOMPARE(tree.topLevelItem(0)->child(98)->data(0, CategorySelectedImageRole).toInt(), 1);

    // Opened again on the full parent, the dialog refuses whoever opened it.
    p.clear();
    whenModal<TFz_fladd>([](TFz_fladd *d) {
        d->flname->setText("第100个");
        d->Btadd->click();
    });
    // Another caller name, Sel_goodsfrm, gets the same refusal and an empty code, and no row is
    // added.
    QVERIFY(AddCategory("Add", "T_goodssort", "0", "00", CategoryTreeNode, &tree, "Sel_goodsfrm").isEmpty());
    QCOMPARE(p.texts(), QStringList{"每个分类最多建立99个下级类别！"});
    QCOMPARE(count("select * from T_GoodsSort where Pnum='00'"), 99);
}

void tst_Categories::dialogNameChecks()
{
    ScriptedPrompter p;
    QTreeWidget tree;
    BuildCategoryTree(&tree, "T_gyssort");
    whenModal<TFz_fladd>([](TFz_fladd *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("添加类别"));
        d->Btadd->click(); // empty: refused, stays open
        QVERIFY(d->isVisible());
        d->flname->setText("   "); // blanks pass, stored empty
        d->Btadd->click();
    });
    QCOMPARE(AddCategory("Add", "T_gyssort", "0", "00", CategoryTreeNode, &tree, "Sel_gysfrm"), QStringLiteral("0001"));
    // Only the empty name drew a message; the blank one was accepted without one.
    QCOMPARE(p.texts(), QStringList{"必须输入分类名称！"});
    QCOMPARE(f->scalar("select Sortname from T_gysSort where Snum='0001'").toString(), QString());
    // The add is logged with the dialog's title as Modname.
    QCOMPARE(count("select * from Syslogs where Modname='添加类别'"), 1);
}

void tst_Categories::selectCategoryReturnsGridRow()
{
    QVERIFY(f->exec("insert into T_khsort (Snum,Pnum,Sortname) values ('0001','00','零售')"));
    QVERIFY(f->exec("insert into T_khsort (Snum,Pnum,Sortname) values ('0002','00','批发')"));
    QVERIFY(f->exec("insert into T_GoodsSort (Snum,Pnum,Sortname) values ('0001','00','饮料')"));
    whenModal<TSel_lbfrm>([](TSel_lbfrm *s) {
        QCOMPARE(s->windowTitle(), QStringLiteral("客户类别选择"));
        // With the root selected, the grid lists its two child categories.
        s->TreeView1->setCurrentItem(s->TreeView1->topLevelItem(0));
        QCOMPARE(s->DBGridEh1->rowCount(), 2);
        s->DBGridEh1->setCurrentRowIndex(1);
        doubleClickRow(s->DBGridEh1, 1);
    });
    // The stale value must be overwritten by the chosen row's code.
    QString code = "stale";
    SelectCategory(1, "Fz_kh_add", code);
    QCOMPARE(code, QStringLiteral("0002"));

    // 选择 acts on whichever of tree and grid has the focus; 取消 returns nothing.
    whenModal<TSel_lbfrm>([](TSel_lbfrm *s) {
        s->TreeView1->setCurrentItem(s->TreeView1->topLevelItem(0));
        // The grid has the focus, so 选择 returns the grid's row, the only goods category, 0001.
        s->DBGridEh1->setFocus();
        s->btsel->click();
    });
    SelectCategory(1, "Fz_goods_add", code);
    QCOMPARE(code, QStringLiteral("0001"));
    whenModal<TSel_lbfrm>([](TSel_lbfrm *s) {
        s->TreeView1->setCurrentItem(s->TreeView1->topLevelItem(0));
        // The tree has the focus, so 选择 returns the root's code, 00.
        s->TreeView1->setFocus();
        s->btsel->click();
    });
    SelectCategory(1, "Fz_goods_add", code);
    QCOMPARE(code, QStringLiteral("00"));
    // 取消 clears the code instead of leaving the previous 00 in place.
    whenModal<TSel_lbfrm>([](TSel_lbfrm *s) { s->btclose->click(); });
    SelectCategory(1, "Fz_gys_add", code);
    QVERIFY(code.isEmpty());
}

void tst_Categories::selectCategoryAddsUnderRootBeforeSelection()
{
    ScriptedPrompter p;
    whenModal<TSel_lbfrm>([](TSel_lbfrm *s) {
        // Registered inside the selection window's callback, this one catches the add dialog that
        // btadd opens from there.
        whenModal<TFz_fladd>([](TFz_fladd *d) {
            QCOMPARE(d->Label1->text(), QStringLiteral("上 级 组：全部供应商"));
            d->flname->setText("厂家");
            d->Btadd->click();
        });
        s->btadd->click();
        // The new category appears under the root at once, with code 0001, before the window
        // closes.
        QTreeWidgetItem *root = s->TreeView1->topLevelItem(0);
        QCOMPARE(root->childCount(), 1);
        QCOMPARE(categoryCodeOf(root->child(0)), QStringLiteral("0001"));
        s->btclose->click();
    });
    QString code;
    SelectCategory(1, "Fz_gys_add", code);
    QCOMPARE(f->scalar("select Pnum from T_gysSort where Sortname='厂家'").toString(), QStringLiteral("00"));
    // No message was shown anywhere along the way.
    QVERIFY(p.calls().isEmpty());
}

QTEST_MAIN(tst_Categories)
#include "tst_categories.moc"
