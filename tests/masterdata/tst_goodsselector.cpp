/*
 * Tests the goods selector, both its query builder and its dialog. goodsSelectQuery turns a
 * warehouse, a category, a search mode, a search text and a decimal count into SQL plus
 * parameters. rows runs that SQL directly, without a window. SelectGoods opens TSel_goodsfrm, and
 * the choice comes back in one of two ways: the code argument, or the globals SelectedGoods and
 * SelectedGoodsCount. init gives every test a fresh Fixture with seeded data and clears those
 * globals, and cleanup clears them again. Each dialog test registers its actions with whenUp
 * before making the SelectGoods call that opens the dialog.
 */
#include "masterdata/goodsselect.h"
#include "masterdata/windows/fz_fladd.h"
#include "masterdata/windows/fz_goods_add.h"
#include "masterdata/windows/sel_goodsfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/sharedwidgets.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

class tst_GoodsSelector : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void multiSelectHandsOverTickedCodes();
    void selectAllForOpeningStock();
    void selectAllOffered_data();
    void selectAllOffered();
    void queryConditionPicksOneRow();
    void addGoodsShowsTheNewRow();
};

namespace {
// Returns the goodsnum column of the grid in its display order, so comparisons also check the row
// order.
QStringList codesOf(const DataGrid *grid) { return columnOf(grid, "goodsnum"); }

// A click on the tick box of a row (the box sits in the middle of its cell).
void clickTick(DataGrid *grid, int row)
{
    // Builds the index of the row's cell in the "selected" column, looked up by name rather than
    // by position.
    const QModelIndex cell = grid->model()->index(row, grid->columnOf("selected"));
    // Clicks the centre of the cell's visual rectangle, where the tick box is drawn, so the click
    // goes through the grid's own mouse handling.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// Acts on the dialog when it is up; a failed check inside still closes it.
template<typename T>
void whenUp(std::function<void(T *)> act)
{
    // A failing QCOMPARE or QVERIFY inside act returns from act early, and the reject below then
    // closes the dialog so the blocked SelectGoods call can return. When act already closed the
    // dialog with one of its buttons, isVisible is false and nothing more happens.
    whenModal<T>([act](T *d) {
        act(d);
        if (d->isVisible())
            d->reject();
    });
}

// Dumps T_Goods as text, one line per row ordered by Autoid with fields joined by '|', so that a
// before/after comparison shows whether any row or field changed.
QString goodsTable()
{
    SqlQuery q;
    OpenSQL(q, "select * from T_Goods order by Autoid");
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList values;
        for (int c = 0; c < q.fieldCount(); ++c)
            values << q.valueAt(q.at(), c).toString();
        rows << values.join('|');
    }
    return rows.join('\n');
}
} // namespace

// Two warehouses, a small category tree and goods that each search mode
// tells apart; GS0005 is disabled but has stock and matches "ZS".
void tst_GoodsSelector::init()
{
    // A new fixture per test, so data written by one test, such as added goods or categories,
    // never reaches the next.
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(f->exec("insert into T_Storage (cknum,ckname,py) values ('W1','主仓库','ZCK'),('W2','门店','MD')"));
    // Category codes nest by prefix: 000101 sits under 0001, and 0001 and 0002 sit under the root
    // 00.
    QVERIFY(f->exec("insert into T_GoodsSort (Snum,Pnum,Sortname) values "
                    "('0001','00','饮料'),('000101','0001','碳酸'),('0002','00','日用')"));
    // Columns follow the insert below: code, name, py, snum, sortname, spec, candi, stop. GS0004
    // has a null py, GS0002 a null spec and candi, and GS0005 is the only stopped item.
    const QList<QVariantList> goods = {
        {"GS0001", "可乐", "KL", "000101", "碳酸", "100ml装", "广州", 0},
        {"GS0002", "雪碧", "XB", "0001", "饮料", QVariant(), QVariant(), 0},
        {"GS0003", "钻石牌牙膏", "ZSPYG", "0002", "日用", "100%装", "上海", 0},
        {"GS0004", "ZS纸巾", QVariant(), "0002", "日用", "AxB", "北京", 0},
        {"GS0005", "钻石停用", "ZSTY", "0002", "日用", "", "", 1},
        {"ZS01", "牙刷", "YS", "0002", "日用", "A_B", "上海", 0},
    };
    for (const QVariantList &g : goods)
        QVERIFY(f->exec("insert into T_Goods (Goodsnum,Goodsname,py,snum,sortname,spec,candi,stop) values (?,?,?,?,?,?,?,?)", g));
    // GS0001 has 3.456 in W1 plus 2.5 in W2, which sums to 5.956 and shows as 5.96 with two
    // decimals. GS0005 has stock but is stopped, so a stopped item is left out even when it has a
    // quantity.
    QVERIFY(f->exec("insert into Stockpile (Goodsnum,Cknum,Quantity) values "
                    "('GS0001','W1',3.456),('GS0001','W2',2.5),('GS0002','W2',1.25),('GS0005','W1',9)"));
    // The selector writes these globals, so each test starts from an empty result.
    SelectedGoods.clear();
    SelectedGoodsCount = 0;
}

void tst_GoodsSelector::cleanup()
{
    f.reset();
    SelectedGoods.clear();
    SelectedGoodsCount = 0;
}

void tst_GoodsSelector::rows_data()
{
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    // For example "GS0001=3.46@W1" means code GS0001, rounded quantity 3.46 and cknum W1.
    QTest::addColumn<QStringList>("expected"); // code=quantity, @warehouse when one is given

    QTest::newRow("all warehouses: the sum; disabled goods left out")
        << "" << "00" << 0 << "" << 2 << QStringList{"GS0001=5.96", "GS0002=1.25", "GS0003=0", "GS0004=0", "ZS01=0"};
    QTest::newRow("one warehouse: no stock row shows 0 and that warehouse")
        << "W1" << "" << 0 << "" << 2
        << QStringList{"GS0001=3.46@W1", "GS0002=0@W1", "GS0003=0@W1", "GS0004=0@W1", "ZS01=0@W1"};
    // In W2 with one decimal, 2.5 stays 2.5 and 1.25 rounds to 1.2. With no decimals, 2.5 rounds
    // to 2 and 1.25 to 1.
    QTest::newRow("quantity decimals, ties to even") << "W2" << "0001" << 0 << "" << 1 << QStringList{"GS0001=2.5@W2", "GS0002=1.2@W2"};
    QTest::newRow("no decimals, ties to even") << "W2" << "0001" << 0 << "" << 0 << QStringList{"GS0001=2@W2", "GS0002=1@W2"};
    QTest::newRow("category with its sub-categories") << "" << "0001" << 0 << "" << 2 << QStringList{"GS0001=5.96", "GS0002=1.25"};
    QTest::newRow("sub-category") << "" << "000101" << 0 << "" << 2 << QStringList{"GS0001=5.96"};
    // The lowercase "zs" matches the pinyin ZSPYG of GS0003, the name ZS纸巾 of GS0004 and the code
    // ZS01, so the match ignores case. GS0005 matches too through ZSTY, but it is stopped.
    QTest::newRow("ZS in code, pinyin or name; never the disabled item")
        << "" << "00" << 0 << "zs" << 2 << QStringList{"GS0003=0", "GS0004=0", "ZS01=0"};
    QTest::newRow("search inside a category") << "" << "0001" << 0 << "k" << 2 << QStringList{"GS0001=5.96"};
    // If % were a wildcard, "0%装" would also match "100ml装" of GS0001. Likewise, a wildcard _ in
    // "A_B" would also match GS0004's "AxB".
    QTest::newRow("规格型号: % is a plain character") << "" << "" << 1 << "0%装" << 2 << QStringList{"GS0003=0"};
    QTest::newRow("规格型号: _ is a plain character") << "" << "" << 1 << "A_B" << 2 << QStringList{"ZS01=0"};
    QTest::newRow("category name") << "" << "" << 2 << "碳酸" << 2 << QStringList{"GS0001=5.96"};
    // Both category codes, 000101 and 0001, contain "0001"; the goods of 0002 do not.
    QTest::newRow("category code") << "" << "" << 2 << "0001" << 2 << QStringList{"GS0001=5.96", "GS0002=1.25"};
    QTest::newRow("origin") << "W1" << "" << 3 << "上海" << 2 << QStringList{"GS0003=0@W1", "ZS01=0@W1"};
    // Mode 9 falls back to the code, pinyin and name search, so "XB" finds GS0002 through its
    // pinyin.
    QTest::newRow("a mode out of range searches code, pinyin and name") << "" << "" << 9 << "XB" << 2 << QStringList{"GS0002=1.25"};
    // A lone quote must yield an empty result, not an SQL error, since the text is passed as a
    // parameter.
    QTest::newRow("quote finds nothing and breaks nothing") << "" << "" << 0 << "'" << 2 << QStringList{};
}

void tst_GoodsSelector::rows()
{
    QFETCH(QString, warehouse);
    QFETCH(QString, category);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QStringList, expected);
    // The braces fill the query's options in the order warehouse, category, mode, text, decimals.
    const GoodsSelectSql sql = goodsSelectQuery({warehouse, category, mode, text, decimals});
    SqlQuery q;
    // On failure the database's error text is printed.
    QVERIFY2(q.open(sql.sql, sql.params), qPrintable(q.lastError()));
    QStringList got;
    for (q.first(); !q.eof(); q.next()) {
        // QString::number prints the quantity as the SQL rounded it, for example 5.96, not 5.956.
        QString row = q.text("Goodsnum") + '=' + QString::number(q.number("Quantity"));
        // The cknum column appears only when a warehouse is given, which is what decides the "@"
        // suffix in the expected rows.
        if (q.hasField("cknum"))
            row += '@' + q.text("cknum");
        // Every row starts unticked.
        QCOMPARE(q.integer("selected"), 0);
        got << row;
    }
    QCOMPARE(got, expected);
}

// Ticks in any order, one of them taken back: the codes come out in grid
// order; 取消 hands over nothing; T_Goods is never written.
void tst_GoodsSelector::multiSelectHandsOverTickedCodes()
{
    // Snapshot used at the end to show that selecting never writes to T_Goods.
    const QString before = goodsTable();
    // A sentinel value: if cancelling touched SelectedGoods, "KEEP" would be gone.
    SelectedGoods = QStringList{"KEEP"};

    whenUp<TSel_goodsfrm>([](TSel_goodsfrm *s) {
        clickTick(s->DBGridEh1, 0);
        QCOMPARE(s->DBGridEh1->value(0, "selected").toInt(), 1);
        // Btclose is 取消, clicked after a tick has been made.
        s->Btclose->click();
    });
    QString code = "x";
    SelectGoods("销售出库单", "W1", true, code);
    // The code argument is emptied even though it was "x" on entry.
    QVERIFY(code.isEmpty());
    QCOMPARE(SelectedGoods, QStringList{"KEEP"});
    QCOMPARE(SelectedGoodsCount, 0);

    whenUp<TSel_goodsfrm>([](TSel_goodsfrm *s) {
        QCOMPARE(s->windowTitle(), QStringLiteral("商品选择"));
        QVERIFY(s->Btsome->isVisible());
        QVERIFY(!s->cb1->isVisible()); // only the opening stock and the stock-take offer 全选
        QVERIFY(!s->DBGridEh1->isColumnHidden(s->DBGridEh1->columnOf("selected")));
        // With warehouse W1 given, the combo box lists only that warehouse, by its name.
        QCOMPARE(s->FindCk->count(), 1);
        QCOMPARE(s->FindCk->currentText(), QStringLiteral("主仓库"));
        QCOMPARE(codesOf(s->DBGridEh1), (QStringList{"GS0001", "GS0002", "GS0003", "GS0004", "ZS01"}));
        // 3.456 is shown as 3.46, using the default of two decimals.
        QCOMPARE(s->DBGridEh1->value(0, "Quantity").toDouble(), 3.46);
        // Rows 4, 0, 2, 3, 2: row 2 is ticked and then unticked, leaving rows 0, 3 and 4. Those
        // rows are GS0001, GS0004 and ZS01, which come out in grid order even though they were
        // clicked out of order.
        for (int row : {4, 0, 2, 3, 2})
            clickTick(s->DBGridEh1, row);
        s->Btsome->click();
    });
    code = "x";
    SelectGoods("销售出库单", "W1", true, code);
    QVERIFY(code.isEmpty());
    QCOMPARE(SelectedGoodsCount, 3);
    QCOMPARE(SelectedGoods, (QStringList{"GS0001", "GS0004", "ZS01"}));
    QCOMPARE(goodsTable(), before);
}

// 全选 ticks every row of the category shown; Space ticks too.
void tst_GoodsSelector::selectAllForOpeningStock()
{
    whenUp<TSel_goodsfrm>([](TSel_goodsfrm *s) {
        QVERIFY(s->cb1->isVisible());
        // Picking a category node updates SelSnum and reloads the grid with that category's goods.
        s->TreeView1->setCurrentItem(FindCategoryNode(s->TreeView1, "0002"));
        QCOMPARE(s->SelSnum, QStringLiteral("0002"));
        QCOMPARE(codesOf(s->DBGridEh1), (QStringList{"GS0003", "GS0004", "ZS01"}));
        s->cb1->click();
        QVERIFY(s->cb1->isChecked());
        s->cb1->click(); // off again, then on
        // Unticking 全选 also clears every row tick.
        QCOMPARE(s->DBGridEh1->value(0, "selected").toInt(), 0);
        // 全选 is turned on again, so the category switch below has to clear it.
        s->cb1->click();
        // Another category brings fresh rows and unticks 全选.
        s->TreeView1->setCurrentItem(FindCategoryNode(s->TreeView1, "0001"));
        QVERIFY(!s->cb1->isChecked());
        QCOMPARE(codesOf(s->DBGridEh1), (QStringList{"GS0001", "GS0002"}));
        s->DBGridEh1->setFocus();
        // Row 1 of category 0001 is GS0002, which the Space key ticks.
        s->DBGridEh1->setCurrentIndex(s->DBGridEh1->model()->index(1, 0));
        QTest::keyClick(s->DBGridEh1, Qt::Key_Space);
        s->Btsome->click();
    });
    QString code;
    // Only GS0002 comes back: the 0002 rows ticked by 全选 were dropped when the category changed.
    SelectGoods("Qc_goodsfrm", "W1", true, code);
    QVERIFY(code.isEmpty());
    QCOMPARE(SelectedGoodsCount, 1);
    QCOMPARE(SelectedGoods, QStringList{"GS0002"});

    whenUp<TSel_goodsfrm>([](TSel_goodsfrm *s) {
        s->TreeView1->setCurrentItem(FindCategoryNode(s->TreeView1, "0002"));
        s->cb1->click();
        s->Btsome->click();
    });
    // code is still empty from the previous call; only the stock-take caller name differs.
    SelectGoods("库存盘点单", "W1", true, code);
    QCOMPARE(SelectedGoods, (QStringList{"GS0003", "GS0004", "ZS01"}));
    QCOMPARE(SelectedGoodsCount, 3);
}

void tst_GoodsSelector::selectAllOffered_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<bool>("multiSelect");
    QTest::addColumn<bool>("offered");
    QTest::newRow("opening stock") << "Qc_goodsfrm" << true << true;
    QTest::newRow("stock-take bill") << "库存盘点单" << true << true;
    QTest::newRow("sales-out bill") << "销售出库单" << true << false;
    // 库存盘点 differs from 库存盘点单 only by its last character, so the caller name must match exactly.
    QTest::newRow("a near name") << "库存盘点" << true << false;
    QTest::newRow("stock-take without multi-select") << "库存盘点单" << false << false;
}

// 全选 is offered to the opening stock and the stock-take bill only.
void tst_GoodsSelector::selectAllOffered()
{
    QFETCH(QString, caller);
    QFETCH(bool, multiSelect);
    QFETCH(bool, offered);
    // Starts as the opposite of the expectation, so the test also fails if the dialog never opens.
    bool shown = !offered;
    whenUp<TSel_goodsfrm>([&shown](TSel_goodsfrm *s) { shown = s->cb1->isVisible(); });
    QString code;
    SelectGoods(caller, "W1", multiSelect, code);
    QCOMPARE(shown, offered);
}

// A query condition: no ticks, any warehouse, four search modes, Enter
// chooses; a category can be added under the selected one.
void tst_GoodsSelector::queryConditionPicksOneRow()
{
    // Preset value that must survive a single-choice call.
    SelectedGoodsCount = 2;
    whenUp<TSel_goodsfrm>([](TSel_goodsfrm *s) {
        // In single-choice mode the "selected" column is hidden.
        QVERIFY(s->DBGridEh1->isColumnHidden(s->DBGridEh1->columnOf("selected")));
        QVERIFY(!s->Btsome->isVisible() && !s->cb1->isVisible());
        QCOMPARE(s->findfs->count(), 4);
        QCOMPARE(s->FindCk->currentText(), QStringLiteral("全部仓库"));
        // Three entries: 全部仓库 plus the two warehouses.
        QCOMPARE(s->FindCk->count(), 3);
        // The first row is GS0001 with both warehouses summed (5.96). After switching to 门店 it
        // shows only W2's 2.5 and CkNum becomes W2.
        QCOMPARE(s->DBGridEh1->value(0, "Quantity").toDouble(), 5.96);
        s->FindCk->setCurrentIndex(s->FindCk->findText("门店"));
        QCOMPARE(s->CkNum, QStringLiteral("W2"));
        QCOMPARE(s->DBGridEh1->value(0, "Quantity").toDouble(), 2.5);
        QCOMPARE(s->DBGridEh1->value(0, "cknum").toString(), QStringLiteral("W2"));

        // Typing filters the grid as the text changes, with no button press.
        QTest::keyClicks(s->Edit1, "zs");
        QCOMPARE(codesOf(s->DBGridEh1), (QStringList{"GS0003", "GS0004", "ZS01"}));
        // Changing the search mode clears the search text.
        s->findfs->setCurrentIndex(3); // 按产地
        QVERIFY(s->Edit1->text().isEmpty());
        s->Edit1->setText("上海");
        QCOMPARE(codesOf(s->DBGridEh1), (QStringList{"GS0003", "ZS01"}));

        // 新增类别 under the selected category; the grid stays as it is.
        s->TreeView1->setCurrentItem(FindCategoryNode(s->TreeView1, "0001"));
        // The category dialog is nested inside the selector, so its action is registered before
        // Btaddlb opens it.
        whenUp<TFz_fladd>([](TFz_fladd *d) {
            d->flname->setText("果汁");
            d->Btadd->click();
        });
        s->Btaddlb->click();
        // 0001 already has 000101, so the new child is given code 000102.
        QTreeWidgetItem *added = FindCategoryNode(s->TreeView1, "000102");
        QVERIFY(added);
        QCOMPARE(added->parent(), FindCategoryNode(s->TreeView1, "0001"));

        // The nested dialog took the focus, and the Return key needs the selector to be the active
        // window again.
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        s->DBGridEh1->setFocus();
        s->DBGridEh1->setCurrentRowIndex(1);
        // Return chooses the current row, hands its code back and closes the dialog.
        QTest::keyClick(s->DBGridEh1, Qt::Key_Return);
    });
    ScriptedPrompter quiet;
    QString code;
    // FindCondfrm, an empty warehouse and no multi-select make this the query-condition form of
    // the dialog.
    SelectGoods("FindCondfrm", "", false, code);
    QCOMPARE(code, QStringLiteral("GS0002"));
    QCOMPARE(SelectedGoodsCount, 2); // a single choice leaves the multi-select result alone
    // The new category is actually written with parent 0001, not only added to the tree.
    QCOMPARE(f->scalar("select Sortname from T_GoodsSort where Snum='000102' and Pnum='0001'").toString(),
             QStringLiteral("果汁"));
}

// 新增商品 presets the selected category and leaves the grid on the new row.
void tst_GoodsSelector::addGoodsShowsTheNewRow()
{
    QString added;
    whenUp<TSel_goodsfrm>([&added](TSel_goodsfrm *s) {
        s->TreeView1->setCurrentItem(FindCategoryNode(s->TreeView1, "0002"));
        // Nested like the category dialog: it must be registered before Btadd opens the goods
        // dialog.
        whenUp<TFz_goods_add>([&added](TFz_goods_add *d) {
            QCOMPARE(d->sort->text(), QStringLiteral("日用"));
            d->Autonum->setChecked(false);
            d->Goodsnum->setText("GS0100");
            d->Goodsname->setText("牙线");
            d->Btadd->click();
            // Set only after Btadd returns, which proves the goods dialog ran its action.
            added = "GS0100";
        });
        s->Btadd->click();
        // The new goods appear in code order among the 0002 goods, at row 2, and that row is made
        // current.
        QCOMPARE(codesOf(s->DBGridEh1), (QStringList{"GS0003", "GS0004", "GS0100", "ZS01"}));
        QCOMPARE(s->DBGridEh1->currentRowIndex(), 2);
        // Btsel chooses the current row, which is the new goods.
        s->Btsel->click();
    });
    ScriptedPrompter quiet;
    QString code;
    SelectGoods("销售出库单", "W1", true, code);
    QCOMPARE(added, QStringLiteral("GS0100"));
    QCOMPARE(code, QStringLiteral("GS0100"));
    QCOMPARE(f->scalar("select snum from T_Goods where Goodsnum='GS0100'").toString(), QStringLiteral("0002"));
}

QTEST_MAIN(tst_GoodsSelector)
#include "tst_goodsselector.moc"
