// 即时库存查询 over a small stock: both views' statements prepare; every
// comparison, the zero-stock mode and the merged sums (a total quantity of
// 0 included) on rows worked out by hand; the quick search taking % and _
// literally; and, offscreen, the tree narrowing the grid, the count text
// and the drill-down into 商品收发明细表 with and without its run right.
#include "analysis/goodsreports.h"
#include "analysis/stockquery.h"
#include "analysis/windows/goodsreportwindows.h"
#include "analysis/windows/stockqueryfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridpreview.h"
#include "platform/windows/gridprinter.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/printers.h"
#include "shell/windows/sharedwidgets.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/reportchecks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

class tst_StockQuery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void descriptionsPrepare_data();
    void descriptionsPrepare();
    void rows_data();
    void rows();
    void quickSearch_data();
    void quickSearch();
    void dialogConditions();
    void treeNarrowsGridAndCounts();
    void drillDownOpensDetail();
    void drillDownRefusedWithoutRunRight();
    void print_data();
    void print();
    void menuQueriesThroughDialog();

private:
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// Each row of the statement as "goods/warehouse quantity amount price", the
// warehouse left out in the merged view.
QStringList rowsOf(const ReportConditions &c)
{
    // Two decimals each, matching the login context set in initTestCase.
    const ReportStatement st = stockQueryStatement(c, {2, 2, 2});
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QString key = q.text("goodsnum");
        // A goods item has one row per warehouse in the split view, so the key adds the warehouse
        // code.
        if (c.basis == StockQuery::Split)
            key += '/' + q.text("cknum");
        // QString::number's default 'g' form prints 2.5 as "2.5" and a zero as "0", as the
        // expected strings are written.
        out << key + ' ' + QString::number(q.number("Quantity")) + ' ' + QString::number(q.number("Unitsum")) + ' '
                   + QString::number(q.number("Price"));
    }
    return out;
}

QStringList gridGoods(DataGrid *grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->value(r, "goodsnum").toString();
    return out;
}

QTreeWidgetItem *nodeNamed(QTreeWidget *tree, const QString &name)
{
    // An exact, recursive match; null when nothing matches, so QVERIFY(!nodeNamed(...)) checks
    // that a node is absent.
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void closeWindows()
{
    // The report and the detail it drills into are closed if open, then deleted, so the next case
    // starts with no window.
    if (TFindCk_jsStockfrm *w = openCurrentStockReport())
        w->close();
    if (TFindck_ckiomxlistfrm *w = openGoodsInOutDetail())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void tst_StockQuery::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    // 孤儿's parent 0002 is added after it: the tree leaves it out.
    for (const char *sql : {"insert into T_GoodsSort (Snum, Pnum, Sortname) values ('0001','00','饮料')",
                            "insert into T_GoodsSort (Snum, Pnum, Sortname) values ('000101','0001','果汁')",
                            "insert into T_GoodsSort (Snum, Pnum, Sortname) values ('000201','0002','孤儿')",
                            "insert into T_GoodsSort (Snum, Pnum, Sortname) values ('0002','00','食品')",
                            "insert into T_Storage (cknum, ckname) values ('C1','主仓'), ('C2','分仓')",
                            "insert into T_Goods (Goodsnum, Goodsname, spec, units, snum, sortname, Bar, candi, py) values "
                            "('G1','可乐','500ml','瓶','0001','饮料','690001','广州','KL'),"
                            "('G2','橙汁','1L','盒','000101','果汁','','上海','CZ'),"
                            "('G3','50%折扣装','','件','0002','食品','','','ZKZ'),"
                            "('G4','A_B礼盒','','盒','0002','食品','','','ABLH')",
                            "insert into Stockpile (Goodsnum, Cknum, Quantity, Price, Unitsum) values "
                            "('G1','C1',12,2,24), ('G1','C2',8,2.5,20), ('G2','C1',5,3,15), ('G2','C2',-5,3,-15),"
                            "('G3','C1',0,0,0), ('G4','C1',2,5,10), ('G4','C2',-2,4,-8)"})
        QVERIFY2(f->exec(sql), sql);
    registerCurrentStockQuery();

    m_main = std::make_unique<MdiMain>();
    QVERIFY(m_main->showActive());
}

void tst_StockQuery::cleanupTestCase()
{
    // Open windows are closed before the main window and the fixture go away.
    closeWindows();
    m_main.reset();
    f.reset();
}

void tst_StockQuery::descriptionsPrepare_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("split") << int(StockQuery::Split);
    QTest::newRow("merged") << int(StockQuery::Merged);
}

void tst_StockQuery::descriptionsPrepare()
{
    QFETCH(int, view);
    const ReportDescription &r = stockQueryDescription(view);
    // Neither view is dated.
    QVERIFY(!r.dated);
    // The summary shape is checked through descriptionProblem alone.
    if (r.shape == ReportShape::Summary) {
        QCOMPARE(descriptionProblem(r, 0, {2, 2, 2}), QString());
        return;
    }
    // A stock row has no bill: its key is the goods code.
    const ReportStatement st = reportStatement(r, everyConditionSet(r), {2, 2, 2});
    QVERIFY(!st.sql.contains("Billdate", Qt::CaseInsensitive));
    // goodsnum must be among the columns, besides the grid's own fields.
    QCOMPARE(columnsProblem(st, gridFields(r) << "goodsnum"), QString());
}

void tst_StockQuery::rows_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("expected");
    const int split = StockQuery::Split, merged = StockQuery::Merged;
    // One entry per stock row, with the price as stored.
    const QStringList all{"G1/C1 12 24 2",  "G1/C2 8 20 2.5", "G2/C1 5 15 3", "G2/C2 -5 -15 3",
                          "G3/C1 0 0 0",    "G4/C1 2 10 5",   "G4/C2 -2 -8 4"};
    QTest::newRow("split, all") << split << "" << "" << "" << "all" << all;
    // Each warehouse row's quantity is compared on its own: only G1's 8 in C2 equals 8.
    QTest::newRow("=") << split << "" << "=" << "8" << "all" << QStringList{"G1/C2 8 20 2.5"};
    QTest::newRow(">") << split << "" << ">" << "8" << "all" << QStringList{"G1/C1 12 24 2"};
    // "=>" is read as >=, so both 12 and 8 pass.
    QTest::newRow("=> is >=") << split << "" << "=>" << "8" << "all" << QStringList{"G1/C1 12 24 2", "G1/C2 8 20 2.5"};
    QTest::newRow("<") << split << "" << "<" << "0" << "all" << QStringList{"G2/C2 -5 -15 3", "G4/C2 -2 -8 4"};
    // <= 0 keeps G3's 0 along with the two negative rows.
    QTest::newRow("<=") << split << "" << "<=" << "0" << "all"
                        << QStringList{"G2/C2 -5 -15 3", "G3/C1 0 0 0", "G4/C2 -2 -8 4"};
    // Half a comparison is ignored, and every row comes back.
    QTest::newRow("comparison without quantity") << split << "" << ">" << "" << "all" << all;
    QTest::newRow("quantity without comparison") << split << "" << "" << "8" << "all" << all;
    // "sel" drops zero rows, so G3/C1 goes; 主仓 keeps only the C1 rows.
    QTest::newRow("one warehouse, no zero rows")
        << split << "主仓" << "" << "" << "sel" << QStringList{"G1/C1 12 24 2", "G2/C1 5 15 3", "G4/C1 2 10 5"};
    // Totals over the warehouses; a total quantity of 0 prices at 0 even
    // with an amount left (G4).
    QTest::newRow("merged") << merged << "主仓" << "" << "" << "all"
                            << QStringList{"G1 20 44 2.2", "G2 0 0 0", "G3 0 0 0", "G4 0 2 0"};
    // Zero rows go before summing: G2's 5 and -5 still give a row of 0.
    QTest::newRow("merged, no zero rows")
        << merged << "" << "" << "" << "sel" << QStringList{"G1 20 44 2.2", "G2 0 0 0", "G4 0 2 0"};
    // Each warehouse's own quantity is compared.
    QTest::newRow("merged, > 10") << merged << "" << ">" << "10" << "all" << QStringList{"G1 12 24 2"};
}

void tst_StockQuery::rows()
{
    QFETCH(int, view);
    QFETCH(QString, warehouse);
    QFETCH(QString, comparison);
    QFETCH(QString, quantity);
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);
    QCOMPARE(rowsOf(stockQueryConditions({}, {}, {}, warehouse, quantity, comparison, mode, view)), expected);
}

void tst_StockQuery::quickSearch_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("search");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const int split = StockQuery::Split, merged = StockQuery::Merged;
    // % matches only G3's 50%折扣装; as a wildcard it would match every goods item.
    QTest::newRow("% literally") << merged << int(StockQuery::ByCodeOrName) << "%" << QStringList{"G3 0 0 0"};
    // _ matches only G4's A_B礼盒, not any single character.
    QTest::newRow("_ literally") << merged << int(StockQuery::ByCodeOrName) << "_" << QStringList{"G4 0 2 0"};
    // Lower-case kl finds G1 through its py KL.
    QTest::newRow("pinyin initials") << split << int(StockQuery::ByCodeOrName) << "kl"
                                     << QStringList{"G1/C1 12 24 2", "G1/C2 8 20 2.5"};
    QTest::newRow("spec") << merged << int(StockQuery::BySpec) << "1L" << QStringList{"G2 0 0 0"};
    QTest::newRow("category name") << merged << int(StockQuery::ByCategory) << "果汁" << QStringList{"G2 0 0 0"};
    // 广州 is G1's candi.
    QTest::newRow("origin") << merged << int(StockQuery::ByOrigin) << "广州" << QStringList{"G1 20 44 2.2"};
}

void tst_StockQuery::quickSearch()
{
    QFETCH(int, view);
    QFETCH(int, search);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // The dialog asked for another goods item, a spec and a quantity: the
    // search drops them and keeps the view.
    const ReportConditions dialog = stockQueryConditions("橙汁", {}, "500ml", {}, "100", ">", "all", view);
    // "00" is the parent code of the top classes, so the search starts from the whole tree; > 100
    // alone would leave no row, so any result shows the dialog's conditions were dropped.
    QCOMPARE(rowsOf(stockTreeConditions(dialog, "00", search, text)), expected);
}

void tst_StockQuery::dialogConditions()
{
    TFindCk_jsStockcontfrm dlg;
    // Defaults: split view, every row, no date panel.
    QCOMPARE(dlg.findtype->currentText(), QString("分仓查询"));
    QVERIFY(dlg.rbAll->isChecked());
    QVERIFY(!dlg.Pdate->isVisibleTo(&dlg));
    dlg.findtype->setCurrentIndex(StockQuery::Merged);
    // The merged view disables both the warehouse entry and its button.
    QVERIFY(!dlg.ck->isEnabled());
    QVERIFY(!dlg.btck->isEnabled());
    dlg.findtype->setCurrentIndex(StockQuery::Split);
    QVERIFY(dlg.ck->isEnabled());
    // The surrounding spaces are trimmed, so this still matches C1.
    dlg.ck->setText(" 主仓 ");
    dlg.ckcon->setCurrentText("=>");
    dlg.cksum->setText("5");
    dlg.rbsel->setChecked(true);
    // >= 5 with zero rows dropped keeps G1/C1's 12 and G2/C1's 5; G4/C1's 2 fails.
    QCOMPARE(rowsOf(dlg.conditions()), (QStringList{"G1/C1 12 24 2", "G2/C1 5 15 3"}));
}

void tst_StockQuery::treeNarrowsGridAndCounts()
{
    ScriptedPrompter p;
    // The dialog's goods name holds until a node is chosen.
    auto *w = qobject_cast<TFindCk_jsStockfrm *>(
        ShowCurrentStockReport("mainfrm", stockQueryConditions("可乐", {}, {}, {}, {}, {}, "all", StockQuery::Split)));
    QVERIFY(w);
    QCOMPARE(w->Label2->text(), QString("即时库存-分仓查询"));
    QCOMPARE(w->Label4->text(), QString("仓库：全部仓库"));
    // The dialog's goods name 可乐 keeps G1's two warehouse rows.
    QTRY_COMPARE(w->bar1->text(), QString("共查询到商品数据：2条"));
    QCOMPARE(gridGoods(w->DBGridEh1), (QStringList{"G1", "G1"}));
    QCOMPARE(w->TreeView1->currentItem()->text(0), QString("全部商品"));
    QVERIFY(nodeNamed(w->TreeView1, "果汁"));
    QVERIFY(!nodeNamed(w->TreeView1, "孤儿"));

    w->TreeView1->setCurrentItem(nodeNamed(w->TreeView1, "饮料"));
    // 饮料 covers its sub-class 果汁, giving G1 in 0001 and G2 in 000101; the dialog's 可乐 no longer
    // applies.
    QCOMPARE(gridGoods(w->DBGridEh1), (QStringList{"G1", "G1", "G2", "G2"}));
    QTRY_COMPARE(w->bar1->text(), QString("共查询到商品数据：4条"));
    w->TreeView1->setCurrentItem(nodeNamed(w->TreeView1, "果汁"));
    QCOMPARE(gridGoods(w->DBGridEh1), (QStringList{"G2", "G2"}));
    // The search stays inside the chosen category.
    w->Findfs->setCurrentIndex(StockQuery::ByCodeOrName);
    w->Qfind->setText("KL");
    // KL matches only G1, which lies outside 果汁.
    QCOMPARE(gridGoods(w->DBGridEh1), QStringList{});
    w->Qfind->clear();
    QCOMPARE(gridGoods(w->DBGridEh1), (QStringList{"G2", "G2"}));
    // Typing goes on in the search box while each key narrows the grid.
    w->Qfind->setFocus();
    QTest::keyClicks(w->Qfind, "G2");
    QCOMPARE(w->Qfind->text(), QString("G2"));
    QVERIFY(w->Qfind->hasFocus());
    w->Qfind->clear();

    // Merged: no warehouse column or label; a refresh returns to the root.
    ShowCurrentStockReport("mainfrm", stockQueryConditions({}, {}, {}, {}, {}, {}, "all", StockQuery::Merged));
    QCOMPARE(w->Label2->text(), QString("即时库存-合仓查询"));
    QVERIFY(w->Label4->isHidden());
    QVERIFY(w->DBGridEh1->isColumnHidden(w->DBGridEh1->columnOf("ckname")));
    QCOMPARE(w->TreeView1->currentItem()->text(0), QString("全部商品"));
    QCOMPARE(gridGoods(w->DBGridEh1), (QStringList{"G1", "G2", "G3", "G4"}));
    w->Qfind->setText("%");
    // % is taken literally here too and matches only G3.
    QCOMPARE(gridGoods(w->DBGridEh1), QStringList{"G3"});
    QTRY_COMPARE(w->bar1->text(), QString("共查询到商品数据：1条"));
    QCOMPARE(p.shownMessages(), QStringList{});
    closeWindows();
}

void tst_StockQuery::drillDownOpensDetail()
{
    ScriptedPrompter p;
    auto *w = qobject_cast<TFindCk_jsStockfrm *>(
        ShowCurrentStockReport("mainfrm", stockQueryConditions({}, {}, {}, "分仓", {}, {}, "all", StockQuery::Split)));
    QVERIFY(w);
    QCOMPARE(w->Selzl->text(), QString("收发明细"));
    QCOMPARE(w->Label4->text(), QString("仓库：分仓"));
    // 分仓 is C2: G1, G2 and G4 have rows there, and G3 does not.
    QCOMPARE(gridGoods(w->DBGridEh1), (QStringList{"G1", "G2", "G4"}));
    doubleClickRow(w->DBGridEh1, 0);
    TFindck_ckiomxlistfrm *detail = openGoodsInOutDetail();
    QVERIFY(detail);
    QCOMPARE(detail->firstEdit->text(), QString("可乐"));
    // The row's warehouse is passed on to the detail.
    QCOMPARE(detail->secondEdit->text(), QString("分仓"));
    QCOMPARE(detail->sDate->date().day(), 1);
    QCOMPARE(p.shownMessages(), QStringList{});
    closeWindows();

    // From a merged row: every warehouse.
    w = qobject_cast<TFindCk_jsStockfrm *>(
        ShowCurrentStockReport("mainfrm", stockQueryConditions({}, {}, {}, {}, {}, {}, "all", StockQuery::Merged)));
    // In the merged view, row 1 is G2; SelzlClick drills from the current row just as the double
    // click does.
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(1, 0));
    w->SelzlClick();
    QVERIFY(openGoodsInOutDetail());
    QCOMPARE(openGoodsInOutDetail()->firstEdit->text(), QString("橙汁"));
    QCOMPARE(openGoodsInOutDetail()->secondEdit->text(), QString());
    closeWindows();
}

void tst_StockQuery::drillDownRefusedWithoutRunRight()
{
    QVERIFY(f->exec("update UserMod set isRun='ㄨ' where Username='Admin' and Modname='商品收发明细表'"));
    ScriptedPrompter p;
    auto *w = qobject_cast<TFindCk_jsStockfrm *>(
        ShowCurrentStockReport("mainfrm", stockQueryConditions({}, {}, {}, {}, {}, {}, "all", StockQuery::Split)));
    QVERIFY(w);
    doubleClickRow(w->DBGridEh1, 0);
    QVERIFY(!openGoodsInOutDetail());
    QCOMPARE(p.shownMessages(), QStringList{"您无权操作该功能！"});
    QVERIFY(f->exec("update UserMod set isRun='√' where Username='Admin' and Modname='商品收发明细表'"));
    closeWindows();
}

void tst_StockQuery::print_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("title"); // empty: nothing to print
    // A split print carries the warehouse in its title, and 全部仓库 when no warehouse is given.
    QTest::newRow("split, one warehouse") << int(StockQuery::Split) << "" << "分仓" << "即时库存-分仓查询 分仓";
    QTest::newRow("split, every warehouse") << int(StockQuery::Split) << "" << "" << "即时库存-分仓查询 全部仓库";
    // The merged title leaves out the warehouse even when one is given.
    QTest::newRow("merged") << int(StockQuery::Merged) << "" << "分仓" << "即时库存-合仓查询";
    // No goods item has this name, so there are no rows and printing is refused.
    QTest::newRow("no rows") << int(StockQuery::Split) << "无此商品" << "" << "";
}

void tst_StockQuery::print()
{
    QFETCH(int, view);
    QFETCH(QString, goods);
    QFETCH(QString, warehouse);
    QFETCH(QString, title);
    // A fixed clock makes the query-date line known in advance.
    setClockOverride([] { return QDateTime(QDate(2026, 4, 9), QTime(14, 5, 6)); });
    ScriptedPrompter p;
    auto *w = qobject_cast<TFindCk_jsStockfrm *>(
        ShowCurrentStockReport("mainfrm", stockQueryConditions(goods, {}, {}, warehouse, {}, {}, "all", view)));
    QVERIFY(w);
    // The title is cleared first, so a refused print cannot leave a title behind from an earlier
    // row.
    PrintFind().setTitle({});
    // The preview is rejected, so nothing is sent to a printer.
    whenModal<GridPreview>([](GridPreview *d) { d->reject(); });
    QVERIFY(w->BprintClick());
    // The override is cleared before the checks, since a failing QCOMPARE returns early.
    setClockOverride({});
    if (title.isEmpty()) {
        QCOMPARE(p.shownMessages(), QStringList{"没有数据可以打印，请查询后再试！"});
    } else {
        QCOMPARE(p.shownMessages(), QStringList{});
        QCOMPARE(PrintFind().title(), title);
        QCOMPARE(PrintFind().textLines(), QStringList{"查询日期：2026-04-09 14:05:06"});
    }
    closeWindows();
}

void tst_StockQuery::menuQueriesThroughDialog()
{
    ScriptedPrompter p;
    // Merged view with zero rows dropped.
    whenModal<TFindCk_jsStockcontfrm>([](TFindCk_jsStockcontfrm *d) {
        d->findtype->setCurrentIndex(StockQuery::Merged);
        d->rbsel->setChecked(true);
        QTest::mouseClick(d->Btent, Qt::LeftButton);
    });
    QVERIFY(RunCommand("N110"));
    TFindCk_jsStockfrm *w = openCurrentStockReport();
    QVERIFY(w);
    QCOMPARE(w->Label2->text(), QString("即时库存-合仓查询"));
    // G3, whose only stock is 0, is left out.
    QCOMPARE(gridGoods(w->DBGridEh1), (QStringList{"G1", "G2", "G4"}));
    QCOMPARE(p.shownMessages(), QStringList{});
    closeWindows();
}

QTEST_MAIN(tst_StockQuery)
#include "tst_stockquery.moc"
