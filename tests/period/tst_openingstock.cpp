/*
 * Exercises opening stock at two levels: the figure functions deriveOpeningFigures,
 * openingFigureFault and SaveOpeningStock, called directly, and the TQc_goodsfrm window, opened
 * through command N18 inside one QMdiArea that initTestCase builds once and registers with
 * setMainMdiArea. init gives each test a fresh Fixture seeded with warehouses W1 and W2 and goods
 * G1 to G3. cleanup closes every subwindow under a quiet prompter and flushes deferred deletes
 * before it drops the fixture, so no window is left on a closed database. A modal goods selector
 * is answered by a whenModal callback that is registered before the click that opens it. stored()
 * reads a FirstStockpile row back as one comparable string.
 */
#include "masterdata/windows/sel_goodsfrm.h"
#include "period/openingstock.h"
#include "period/windows/periodcommands.h"
#include "period/windows/qc_goodsfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/logincontext.h"
#include "shell/sharedfunctions.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Opening stock: the figures a typed cell gives, the all-or-nothing save,
// and the window as a clerk uses it before and after the start of use.
class tst_OpeningStock : public MasterDataTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void derivedFigures_data();
    void derivedFigures();
    void figuresInRange_data();
    void figuresInRange();
    void saveIsAllOrNothing();
    void exampleSetHasOpeningStock();

    void typedFiguresAreDerivedAndStoredWhole();
    void hiddenAndUnsavedDuplicatesAreRefused();
    void warehousesOfOneNameStayApart();
    void multiPickReportsEachDuplicate();
    void declinedQuestionDropsUnsavedRows();
    void nothingChangesAfterStartOfUse();
    void closingOffersTheSave();

private:
    void addGoods(const QString &code, const QString &name, const QString &py);
    TQc_goodsfrm *openWindow();
    QTreeWidgetItem *node(TQc_goodsfrm *w, const QString &code);
    QString stored(const QString &goods, const QString &warehouse);

    // Owns the window that hosts the MDI area for the whole test case; the area is its child and
    // goes with it.
    std::unique_ptr<QMainWindow> main;
    QMdiArea *area = nullptr;
};

namespace {
// Saves a PNG of the widget only when OLMET_SCREENSHOTS names a directory; with the variable unset
// it does nothing.
void saveShot(QWidget *w, const QString &name)
{
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w->grab().save(QDir(shots).filePath(name));
}

// Picks one goods item in the selector the next 添加 opens.
void pickGoods(const QString &code)
{
    // The selector runs modally, so its answer is registered before the click that opens it:
    // select the row whose Goodsnum matches, then confirm with BtselClick.
    whenModal<TSel_goodsfrm>([code](TSel_goodsfrm *s) {
        s->DBGridEh1->setCurrentRowIndex(s->DBGridEh1->gridModel()->locate(QStringLiteral("Goodsnum"), code));
        s->BtselClick();
    });
}

// Ticks several and takes them with 多选加入.
void pickSeveral(const QStringList &codes)
{
    // Sets the selected column to 1 on each matching row, then takes them all with Btsome.
    whenModal<TSel_goodsfrm>([codes](TSel_goodsfrm *s) {
        for (const QString &code : codes)
            s->DBGridEh1->setValue(s->DBGridEh1->gridModel()->locate(QStringLiteral("Goodsnum"), code),
                                   QStringLiteral("selected"), 1);
        s->Btsome->click();
    });
}

} // namespace

void tst_OpeningStock::initTestCase()
{
    registerPeriodCommands();
    main = std::make_unique<QMainWindow>();
    area = new QMdiArea(main.get());
    main->setCentralWidget(area);
    main->resize(1100, 700);
    // Windows opened by commands land in this area, which openWindow then reads through
    // activeSubWindow.
    setMainMdiArea(area);
    main->show();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
}

void tst_OpeningStock::cleanupTestCase()
{
    // Unregisters the area before main, its owner, is destroyed, so no pointer to a deleted area
    // is left registered.
    setMainMdiArea(nullptr);
    main.reset();
}

void tst_OpeningStock::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // Warehouse names 主仓库 and 门店 appear later in the expected messages and in the bar3 text.
    QVERIFY(f->exec(QStringLiteral("insert into T_Storage (cknum, ckname, py) values ('W1','主仓库','ZCK'), ('W2','门店','MD')")));
    addGoods(QStringLiteral("G1"), QStringLiteral("可乐"), QStringLiteral("KL"));
    addGoods(QStringLiteral("G2"), QStringLiteral("雪碧"), QStringLiteral("XB"));
    addGoods(QStringLiteral("G3"), QStringLiteral("橙汁"), QStringLiteral("CZ"));
    // A selector of the test before took the activation away.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
}

void tst_OpeningStock::cleanup()
{
    ScriptedPrompter quiet; // a window with unsaved rows asks on close
    area->closeAllSubWindows();
    // Runs the deferred deletes now, so the closed windows are destroyed before the fixture's
    // database goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.reset();
}

void tst_OpeningStock::addGoods(const QString &code, const QString &name, const QString &py)
{
    QVERIFY(f->exec(QStringLiteral("insert into T_Goods (Goodsnum, Goodsname, spec, units, snum, py) values (?,?,'500ml','瓶','00',?)"),
                    {code, name, py}));
}

// Returns null when the command fails, when there is no active subwindow, or when that subwindow
// is not a TQc_goodsfrm.
TQc_goodsfrm *tst_OpeningStock::openWindow()
{
    if (!RunCommand(QStringLiteral("N18")))
        return nullptr;
    QMdiSubWindow *sub = area->activeSubWindow();
    return sub ? qobject_cast<TQc_goodsfrm *>(sub->widget()) : nullptr;
}

// Looks only at the root's direct children and matches the warehouse code held in column 0 under
// Qt::UserRole; returns null when none matches.
QTreeWidgetItem *tst_OpeningStock::node(TQc_goodsfrm *w, const QString &code)
{
    for (int i = 0; i < w->rootNode()->childCount(); ++i)
        if (w->rootNode()->child(i)->data(0, Qt::UserRole).toString() == code)
            return w->rootNode()->child(i);
    return nullptr;
}

QString tst_OpeningStock::stored(const QString &goods, const QString &warehouse)
{
    SqlQuery q;
    OpenSQL(q, QStringLiteral("select FirQuantity, FirPrice, FirSum, Rem from FirstStockpile where Goodsnum=? and cknum=?"),
            {goods, warehouse});
    // Anything but exactly one row comes back as text such as "0 rows", so a missing or doubled
    // row fails the comparison with a readable value.
    if (q.recordCount() != 1)
        return QStringLiteral("%1 rows").arg(q.recordCount());
    q.first();
    // An empty Rem leaves a trailing space, as in "3 3.3333 10 ".
    return QStringLiteral("%1 %2 %3 %4")
        .arg(q.number(QStringLiteral("FirQuantity")))
        .arg(q.number(QStringLiteral("FirPrice")))
        .arg(q.number(QStringLiteral("FirSum")))
        .arg(q.text(QStringLiteral("Rem")));
}

void tst_OpeningStock::derivedFigures_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("amountTyped");
    QTest::addColumn<double>("newPrice");
    QTest::addColumn<double>("newAmount");
    QTest::newRow("10 × 2.5") << 10.0 << 2.5 << 0.0 << false << 2.5 << 25.0;
    // A typed amount of 10 over quantity 3 gives a price of 3.3333, cut to four places.
    QTest::newRow("amount 10 for 3") << 3.0 << 0.0 << 10.0 << true << 3.3333 << 10.0;
    // With quantity 0 a typed amount of 50 is not kept: the price stays 2 and the amount becomes 0
    // × 2 = 0.
    QTest::newRow("amount at quantity 0 goes back") << 0.0 << 2.0 << 50.0 << true << 2.0 << 0.0;
    // An amount typed as 0 counts as no amount, so 4 × 1.5 = 6 is used.
    QTest::newRow("amount 0 typed takes quantity × price") << 4.0 << 1.5 << 0.0 << true << 1.5 << 6.0;
    // The product 3 × 0.3333 = 0.9999 is kept as it is, without rounding.
    QTest::newRow("unrounded amount") << 3.0 << 0.3333 << 0.0 << false << 0.3333 << 3 * 0.3333;
}

void tst_OpeningStock::derivedFigures()
{
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(double, amount);
    QFETCH(bool, amountTyped);
    QFETCH(double, newPrice);
    QFETCH(double, newAmount);
    const OpeningFigures r = deriveOpeningFigures(quantity, price, amount, amountTyped);
    QCOMPARE(r.price, newPrice);
    QCOMPARE(r.amount, newAmount);
}

void tst_OpeningStock::figuresInRange_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("field"); // empty: the books hold the row
    // The largest value with two places that stays below 1e12.
    const double largest = 999999999999.99;
    QTest::newRow("largest typed quantity") << largest << 0.0 << 0.0 << "";
    // 1e12 itself is refused, so the bound excludes it.
    QTest::newRow("quantity at 1e12") << 1e12 << 0.0 << 0.0 << "FirQuantity";
    // Both the quantity and the product are too large, and the fault names FirQuantity.
    QTest::newRow("1,234,567,890,123 × 999,999") << 1234567890123.0 << 999999.0 << 1234567890123.0 * 999999.0
                                                 << "FirQuantity";
    QTest::newRow("largest typed price") << 1.0 << largest << largest << "";
    QTest::newRow("price at 1e12") << 1.0 << 1e12 << 1e12 << "FirPrice";
    QTest::newRow("price infinite") << 1.0 << qInf() << qInf() << "FirPrice";
    // 9e6 × 1e6 = 9e12 is accepted; the next two rows pass 9e12 and -9e12 by a cent of price and
    // are refused on firsum.
    QTest::newRow("computed amount of 9e12") << 9e6 << 1e6 << 9e12 << "";
    QTest::newRow("computed amount just past 9e12") << 9e6 << 1000000.01 << 9e6 * 1000000.01 << "firsum";
    QTest::newRow("computed amount just past -9e12") << 9e6 << -1000000.01 << 9e6 * -1000000.01 << "firsum";
    // 3 × 333333333333.33 = 999999999999.99, the largest amount that is accepted.
    QTest::newRow("largest typed amount") << 3.0 << 333333333333.33 << largest << "";
    QTest::newRow("typed amount of 2e12") << 3.0 << 666666666666.6667 << 2e12 << "firsum";
}

// Typed figures (quantity, price, an amount that is not quantity × price)
// stay below 1e12; the amount quantity × price within the books' range.
void tst_OpeningStock::figuresInRange()
{
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(double, amount);
    QFETCH(QString, field);
    const auto fault = openingFigureFault(quantity, price, amount);
    // An empty field expects no fault; a fault must name exactly that field.
    QCOMPARE(fault ? fault->field : QString(), field);
    if (!fault)
        return;
    // The box text is the field's caption followed by 超出范围！.
    QCOMPARE(fault->message, openingFigureCaption(field) + QStringLiteral("超出范围！"));

    // The save refuses such a row by itself, before anything is written,
    // and says where it is.
    QVERIFY(f->exec(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirPrice, FirSum) values ('G1','W1',1,1,1)")));
    const QString before = f->dump();
    ScriptedPrompter p;
    OpeningFigureFault refused;
    // The bad row comes second, so refused.row = 1 shows every row is checked before anything is
    // written, and the dump stays as before.
    QVERIFY(!SaveOpeningStock({{QStringLiteral("G2"), QStringLiteral("雪碧"), QStringLiteral("W1"), 2, 3, 6, {}},
                               {QStringLiteral("G1"), QStringLiteral("可乐"), QStringLiteral("W1"), quantity, price, amount, {}}},
                              &refused));
    QCOMPARE(p.messages(), QStringList{fault->message});
    // The box's second text names the goods of the refused row.
    QCOMPARE(p.last().text2, QStringLiteral("商品：可乐"));
    QCOMPARE(refused.row, 1);
    QCOMPARE(refused.field, field);
    QCOMPARE(f->dump(), before);
}

// Three rows, one of them stored already: a failure at any statement
// stores nothing and says so; the full run stores all three with a log row each.
void tst_OpeningStock::saveIsAllOrNothing()
{
    // Because G1/W1 is stored, the first row takes the path logged as 修改 and the other two the
    // path logged as 新增.
    QVERIFY(f->exec(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirPrice, FirSum) values ('G1','W1',1,1,1)")));
    const QString before = f->dump();
    // The remark " 旧 " is read back as "旧", so its spaces are stripped on save.
    const QList<OpeningStockRow> rows = {{QStringLiteral("G1"), QStringLiteral("可乐"), QStringLiteral("W1"), 10, 2.5, 25, QStringLiteral(" 旧 ")},
                                         {QStringLiteral("G2"), QStringLiteral("雪碧"), QStringLiteral("W1"), 3, 3.3333, 10, {}},
                                         {QStringLiteral("G3"), QStringLiteral("橙汁"), QStringLiteral("W2"), 5, 1, 5, {}}};
    // Runs the save again and again, failing a different statement each time; every failed run
    // must leave the books as before and show one error box with icon 3.
    const auto runs = failEachStatementInTurn(
        *f, before, 40, {}, [&] { return SaveOpeningStock(rows); }, [](bool saved) { return saved; },
        [](const ScriptedPrompter &p) {
            QCOMPARE(p.messages(), QStringList{QStringLiteral("保存失败,请关闭程序后再试")});
            QCOMPARE(p.last().icon, 3);
        });
    // The last run, with nothing failed, must have saved.
    QVERIFY(runs.last);
    // At least nine statements of the save must have been failed in turn.
    QVERIFY2(runs.failures >= 9, qPrintable(QString::number(runs.failures)));
    QCOMPARE(stored("G1", "W1"), QStringLiteral("10 2.5 25 旧"));
    QCOMPARE(stored("G2", "W1"), QStringLiteral("3 3.3333 10 "));
    QCOMPARE(stored("G3", "W2"), QStringLiteral("5 1 5 "));
    QCOMPARE(count(QStringLiteral("select * from Syslogs where Modname='期初库存' and cztype='修改' and Somelist='商品：可乐'")), 1);
    QCOMPARE(count(QStringLiteral("select * from Syslogs where Modname='期初库存' and cztype='新增'")), 2);
}

// The example set starts with opening stock in both warehouses, every row
// naming goods and a warehouse that exist, its amount quantity × price.
void tst_OpeningStock::exampleSetHasOpeningStock()
{
    // Replaces the default fixture with one opened on the EX account set.
    f.reset();
    f = std::make_unique<Fixture>();
    f->addAccountSet(QStringLiteral("EX"), QStringLiteral("示例"), true);
    QVERIFY(f->open(QStringLiteral("EX")));
    QVERIFY(count(QStringLiteral("select * from FirstStockpile")) >= 20);
    QCOMPARE(count(QStringLiteral("select distinct cknum from FirstStockpile")), 2);
    QCOMPARE(count(QStringLiteral("select * from FirstStockpile a where not exists (select 1 from T_Goods g where g.Goodsnum=a.Goodsnum)")), 0);
    QCOMPARE(count(QStringLiteral("select * from FirstStockpile a where not exists (select 1 from T_Storage s where s.cknum=a.cknum)")), 0);
    // Allows half a cent of difference between FirSum and quantity × price.
    QCOMPARE(count(QStringLiteral("select * from FirstStockpile where FirQuantity<=0 or FirPrice<=0 or abs(FirSum-FirQuantity*FirPrice)>0.005")), 0);
    QVERIFY(!SettingFlag(QStringLiteral("SysStat")));
}

// Quantity and price give the amount, an amount gives the price; a price
// typed with four places under PriceDecimals 2 is stored whole.
void tst_OpeningStock::typedFiguresAreDerivedAndStoredWhole()
{
    // Prices are shown with two places once the settings row and the decimal places are loaded
    // again.
    QVERIFY(f->exec(QStringLiteral("update SysSetup set Pricedian=2")));
    QVERIFY(OpenSettingsRow());
    LoadDecimalPlaces();
    ScriptedPrompter p;
    TQc_goodsfrm *w = openWindow();
    QVERIFY(w);
    // Bedit stays disabled until there are unsaved rows.
    QVERIFY(!w->Bedit->isEnabled());
    w->TreeView1->setCurrentItem(node(w, "W1"));
    pickGoods(QStringLiteral("G1"));
    w->Badd->click();
    pickGoods(QStringLiteral("G2"));
    // F1 opens the selector as 添加 does; the G2 pick armed just before answers it.
    QTest::keyClick(w->DBGridEh1, Qt::Key_F1);
    QCOMPARE(columnOf(w->DBGridEh1, QStringLiteral("goodsnum")), (QStringList{"G1", "G2"}));
    QVERIFY(w->Bedit->isEnabled());

    // The key filter drops "e" and "-", so "1e-0" enters 10.
    typeIntoCell(w->DBGridEh1, 0, QStringLiteral("FirQuantity"), QStringLiteral("1e-0"));
    QCOMPARE(w->CurrentColumn, QStringLiteral("firprice")); // Enter moved on as Tab does
    QCOMPARE(w->DBGridEh1->value(0, QStringLiteral("FirQuantity")).toDouble(), 10.0); // "e" and "-" ignored
    typeIntoCell(w->DBGridEh1, 0, QStringLiteral("FirPrice"), QStringLiteral("3.33.33"));
    QCOMPARE(w->DBGridEh1->value(0, QStringLiteral("FirPrice")).toDouble(), 3.3333); // the second "." ignored
    // 10 × 3.3333 = 33.333.
    QCOMPARE(w->DBGridEh1->value(0, QStringLiteral("firsum")).toDouble(), 33.333);
    typeIntoCell(w->DBGridEh1, 1, QStringLiteral("FirQuantity"), QStringLiteral("3"));
    // Amount 10 over quantity 3 gives price 3.3333, stored whole although it is shown as 3.33.
    typeIntoCell(w->DBGridEh1, 1, QStringLiteral("firsum"), QStringLiteral("10"));
    QCOMPARE(w->DBGridEh1->value(1, QStringLiteral("FirPrice")).toDouble(), 3.3333);
    QCOMPARE(w->DBGridEh1->gridModel()->displayText(1, w->DBGridEh1->columnOf(QStringLiteral("FirPrice"))), QStringLiteral("3.33"));
    saveShot(area->activeSubWindow(), QStringLiteral("opening-stock-typed.png"));

    // F2 saves, and afterwards Bedit is disabled again.
    QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
    QCOMPARE(p.messages(), QStringList());
    QVERIFY(!w->Bedit->isEnabled());
    QCOMPARE(stored("G1", "W1"), QStringLiteral("10 3.3333 33.333 "));
    QCOMPARE(stored("G2", "W1"), QStringLiteral("3 3.3333 10 "));
    QCOMPARE(w->bar3->text(), QStringLiteral("主仓库：共有期初数据2条"));

    // Closed and opened again, the figures are there.
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = openWindow();
    QVERIFY(w);
    // Reopened, the window has no warehouse chosen, so bar3 counts over all warehouses.
    QCOMPARE(w->bar3->text(), QStringLiteral("全部仓库：共有期初数据2条"));
    QCOMPARE(w->DBGridEh1->value(1, QStringLiteral("FirPrice")).toDouble(), 3.3333);
    QCOMPARE(p.messages(), QStringList());
    saveShot(area->activeSubWindow(), QStringLiteral("opening-stock-reopened.png"));
}

// A goods item stored already but hidden by the quick search, and one among
// the unsaved rows, are both refused; nothing is saved over the stored row.
void tst_OpeningStock::hiddenAndUnsavedDuplicatesAreRefused()
{
    // G1 and G2 are stored in W1; the quick search XB below leaves only G2 in view, hiding G1.
    QVERIFY(f->exec(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirPrice, FirSum) values ('G1','W1',7,2,14), ('G2','W1',1,1,1)")));
    ScriptedPrompter p;
    TQc_goodsfrm *w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->bar3->text(), QStringLiteral("全部仓库：共有期初数据2条"));
    w->TreeView1->setCurrentItem(node(w, "W1"));
    QTest::keyClicks(w->Qfind, QStringLiteral("XB"));
    QCOMPARE(columnOf(w->DBGridEh1, QStringLiteral("goodsnum")), QStringList{"G2"});
    QCOMPARE(w->bar3->text(), QStringLiteral("主仓库：共查询到期初数据1条"));

    pickGoods(QStringLiteral("G1"));
    w->Badd->click();
    // The stored G1 row is found although the search hides it.
    QCOMPARE(p.messages(), QStringList{QStringLiteral("商品 “可乐” 在 “主仓库” 的期初库存数据已存在！")});
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    QVERIFY(!w->Bedit->isEnabled());
    saveShot(area->activeSubWindow(), QStringLiteral("opening-stock-duplicate.png"));

    p.clear();
    // The first G3 goes in as an unsaved row, and the second pick of G3 is refused against it.
    pickGoods(QStringLiteral("G3"));
    w->Badd->click();
    pickGoods(QStringLiteral("G3"));
    w->Badd->click();
    QCOMPARE(p.messages(), QStringList{QStringLiteral("商品 “橙汁” 在 “主仓库” 的期初库存数据已存在！")});
    QCOMPARE(columnOf(w->DBGridEh1, QStringLiteral("goodsnum")), (QStringList{"G2", "G3"}));
    w->Bedit->click();
    QCOMPARE(stored("G1", "W1"), QStringLiteral("7 2 14 "));
    // G3 is saved with zeros because no figure was typed for it.
    QCOMPARE(stored("G3", "W1"), QStringLiteral("0 0 0 "));
}

// Two warehouses of one name: each node lists, adds to and searches its own.
void tst_OpeningStock::warehousesOfOneNameStayApart()
{
    // Both warehouses now share a name, so rows are told apart only by cknum.
    QVERIFY(f->exec(QStringLiteral("update T_Storage set ckname='主仓库' where cknum='W2'")));
    QVERIFY(f->exec(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum, FirQuantity) values ('G1','W1',5)")));
    ScriptedPrompter p;
    TQc_goodsfrm *w = openWindow();
    QVERIFY(w);
    w->TreeView1->setCurrentItem(node(w, "W2"));
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    pickGoods(QStringLiteral("G1"));
    w->Badd->click();
    // G1 stored in W1 does not count as a duplicate in W2.
    QCOMPARE(p.messages(), QStringList());
    typeIntoCell(w->DBGridEh1, 0, QStringLiteral("FirQuantity"), QStringLiteral("8"));
    w->Bedit->click();
    QCOMPARE(stored("G1", "W1"), QStringLiteral("5 0 0 "));
    QCOMPARE(stored("G1", "W2"), QStringLiteral("8 0 0 "));
    QTest::keyClicks(w->Qfind, QStringLiteral("KL"));
    QCOMPARE(columnOf(w->DBGridEh1, QStringLiteral("cknum")), QStringList{"W2"});
    w->TreeView1->setCurrentItem(node(w, "W1"));
    // Choosing another warehouse clears the quick search and lists that warehouse's rows.
    QCOMPARE(w->Qfind->text(), QString());
    QCOMPARE(columnOf(w->DBGridEh1, QStringLiteral("cknum")), QStringList{"W1"});
}

// A multi-select pick reports each duplicate and adds the rest; at the root
// 添加 is refused.
void tst_OpeningStock::multiPickReportsEachDuplicate()
{
    QVERIFY(f->exec(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum) values ('G1','W2'), ('G3','W2')")));
    ScriptedPrompter p;
    TQc_goodsfrm *w = openWindow();
    QVERIFY(w);
    // With no warehouse chosen, 添加 is refused and focus goes to the tree.
    w->Badd->click();
    QCOMPARE(p.messages(), QStringList{QStringLiteral("请在左侧选择一个仓库后再添加！")});
    QCOMPARE(QApplication::focusWidget(), w->TreeView1);
    p.clear();
    w->TreeView1->setCurrentItem(node(w, "W2"));
    pickSeveral({QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")});
    w->Badd->click();
    QCOMPARE(p.messages(), (QStringList{QStringLiteral("商品 “可乐” 在 “门店” 的期初库存数据已存在！"),
                                       QStringLiteral("商品 “橙汁” 在 “门店” 的期初库存数据已存在！")}));
    // The stored G1 and G3 rows come first, then the new G2.
    QCOMPARE(columnOf(w->DBGridEh1, QStringLiteral("goodsnum")), (QStringList{"G1", "G3", "G2"}));
    QCOMPARE(SelectedGoodsCount, 0);
    QVERIFY(SelectedGoods.isEmpty());
    QCOMPARE(w->bar3->text(), QStringLiteral("门店：共有期初数据3条"));
}

// Switching warehouses with unsaved rows asks once; declined, the rows are
// gone. 删除 asks, removes the stored row and logs nothing.
void tst_OpeningStock::declinedQuestionDropsUnsavedRows()
{
    QVERIFY(f->exec(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum) values ('G2','W1')")));
    // The first answer declines the save question and the second confirms the deletion.
    ScriptedPrompter p({0, 1});
    TQc_goodsfrm *w = openWindow();
    QVERIFY(w);
    w->TreeView1->setCurrentItem(node(w, "W1"));
    pickGoods(QStringLiteral("G1"));
    w->Badd->click();
    // Leaving W1 asks once; declined, W1 is listed again from the books, with G2 only.
    w->TreeView1->setCurrentItem(node(w, "W2"));
    w->TreeView1->setCurrentItem(node(w, "W1"));
    QCOMPARE(p.messages(), QStringList{QStringLiteral("  数据已修改，是否保存数据！")});
    QCOMPARE(columnOf(w->DBGridEh1, QStringLiteral("goodsnum")), QStringList{"G2"});
    QCOMPARE(count(QStringLiteral("select * from FirstStockpile")), 1);

    p.clear();
    const int logs = count(QStringLiteral("select * from Syslogs"));
    w->DBGridEh1->setFocus();
    w->DBGridEh1->setCurrentRowIndex(0);
    w->Bdel->click();
    QCOMPARE(p.messages(), QStringList{QStringLiteral("确认删除商品 \" G2 \" 的期初数据吗？")});
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    QCOMPARE(count(QStringLiteral("select * from FirstStockpile")), 0);
    // The deletion adds no Syslogs row.
    QCOMPARE(count(QStringLiteral("select * from Syslogs")), logs);
}

// After the start of use: no key, popup or typing changes a row.
void tst_OpeningStock::nothingChangesAfterStartOfUse()
{
    QVERIFY(f->exec(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirPrice, FirSum) values ('G1','W1',7,2,14)")));
    setStarted(true);
    const QString before = f->dump();
    // Answers are ready in case anything asks, but no box is expected.
    ScriptedPrompter p({1, 1, 1});
    TQc_goodsfrm *w = openWindow();
    QVERIFY(w);
    w->TreeView1->setCurrentItem(node(w, "W1"));
    for (QToolButton *b : {w->Badd, w->Bedit, w->Bdel})
        QVERIFY(!b->isEnabled());
    bool selectorShown = false;
    QTimer watch; // ends with the test, unlike a watch for a dialog that never comes
    // Records any goods selector that shows up and rejects it, so a wrongly opened selector cannot
    // block the test.
    connect(&watch, &QTimer::timeout, [&selectorShown] {
        if (auto *s = qobject_cast<TSel_goodsfrm *>(QApplication::activeModalWidget())) {
            selectorShown = true;
            s->reject();
        }
    });
    watch.start(10);
    w->DBGridEh1->setFocus();
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(0, w->DBGridEh1->columnOf(QStringLiteral("FirQuantity"))));
    // Sends 5, F1, F2, Delete and Return in turn to whatever has focus at that moment.
    for (int key : {int(Qt::Key_5), int(Qt::Key_F1), int(Qt::Key_F2), int(Qt::Key_Delete), int(Qt::Key_Return)})
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
    QVERIFY(!w->DBGridEh1->inPlaceEditor());
    QVERIFY(!w->BaddClick());
    QVERIFY(!w->BeditClick());
    QVERIFY(!w->BdelClick());
    // Emitting aboutToShow lets the menu set the state of its actions as it would on a real popup.
    emit w->gridMenu->aboutToShow();
    QVERIFY(!w->gridMenu->actions().first()->isEnabled());
    w->gridMenu->actions().first()->trigger();
    // Gives the 10 ms watch timer time to catch a selector opened by the trigger.
    QTest::qWait(50);
    QVERIFY(!selectorShown);
    QCOMPARE(w->DBGridEh1->value(0, QStringLiteral("FirQuantity")).toDouble(), 7.0);
    saveShot(area->activeSubWindow(), QStringLiteral("opening-stock-started.png"));
    // Closing asks nothing, since no row was changed.
    area->closeAllSubWindows();
    QCOMPARE(p.messages(), QStringList());
    QCOMPARE(f->dump(), before);
}

// Closing with unsaved rows asks; a save that fails keeps the window and
// its rows, the next close saves them.
void tst_OpeningStock::closingOffersTheSave()
{
    ScriptedPrompter p({1, 1, 1, 1});
    TQc_goodsfrm *w = openWindow();
    QVERIFY(w);
    w->TreeView1->setCurrentItem(node(w, "W2"));
    pickGoods(QStringLiteral("G3"));
    w->Badd->click();
    typeIntoCell(w->DBGridEh1, 0, QStringLiteral("FirQuantity"), QStringLiteral("4"));
    QMdiSubWindow *sub = area->activeSubWindow();
    // Makes statement 1 of the save fail during this close only; 0 switches the failure off again.
    setFailAtStatement(1);
    sub->close();
    setFailAtStatement(0);
    QCOMPARE(p.messages(), (QStringList{QStringLiteral("   期初数据已修改是否保存？"), QStringLiteral("保存失败,请关闭程序后再试")}));
    // After the failed save the window and its rows stay.
    QVERIFY(area->subWindowList().contains(sub));
    QCOMPARE(count(QStringLiteral("select * from FirstStockpile")), 0);
    // The second close saves without a failure and the window goes.
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(area->subWindowList().isEmpty());
    QCOMPARE(stored("G3", "W2"), QStringLiteral("4 0 0 "));
}

QTEST_MAIN(tst_OpeningStock)
#include "tst_openingstock.moc"
