// The goods in/out detail and summary over the balance fixture: the detail's
// rows and the summary's figures worked out by hand, the two agreeing with
// each other and the summary over all warehouses with the sum of its
// warehouses; the detail's checks and its failure sweep; and the summary's
// drill-down into the detail, offscreen.
#include "analysis/goodsreports.h"
#include "analysis/windows/analysiscommands.h"
#include "analysis/windows/goodsreportwindows.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/balancefixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

// Qt Test runs the private slots in declaration order, each _data slot filling the table its
// namesake reads with QFETCH, once per newRow. The fixture and the main window are shared by every
// slot, so tests that add rows, change rights or leave a detail window open put them back before
// returning.
class tst_GoodsReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void detailRows_data();
    void detailRows();
    void summaryRows_data();
    void summaryRows();
    void summaryAgreesWithWarehousesAndDetail_data();
    void summaryAgreesWithWarehousesAndDetail();
    void movementsSearchOneGoodsItem_data();
    void movementsSearchOneGoodsItem();
    void detailChecksConditions_data();
    void detailChecksConditions();
    void detailTakesTypedGoodsAndWarehouse_data();
    void detailTakesTypedGoodsAndWarehouse();
    void detailOpenedToQueryWaitsOnce();
    void detailFailureKeepsPreviousRows();
    void summaryDrillsDownToQueriedDetail();
    void drillDownRefusedWithoutRunRight();
    void menuOpensDetailWithoutQuery();
    void detailOpensWithDatesAndFiguresWhole();

private:
    // The database with the balance data; cleanupTestCase destroys it after m_main.
    std::unique_ptr<Fixture> f;
    // MDI main window the report windows open in; the last test bounds the detail window's width
    // by its area's viewport.
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// Tempckiomx columns in the order of the '|'-joined rows in detailRows_data. Because billnum comes
// last, the opening and closing rows, which have no bill, end in a bare '|'.
const QString DetailColumns =
    "billdate, billtype, inquan, inprice, insums, outquan, outprice, outsums, Lastquan, lastprice, lastsums, billnum";

// The yyyy-MM-dd text the statement builder takes for the start and end dates.
QString day(const QDate &d) { return d.toString("yyyy-MM-dd"); }

// The detail as its window builds it, written to Tempckiomx.
bool buildDetail(const QString &goods, const QString &warehouse, const QDate &start, const QDate &end,
                 const ReportDecimals &decimals = {2, 2, 2})
{
    // Reads the opening balance at the start, then the movements of the range, then writes the
    // opening, the movements and the totals into Tempckiomx. Tests compare that table with what a
    // window writes.
    const StatementDescription d = stockStatement();
    const StockBalance b = StockBalanceAt({start, end, goods, warehouse});
    // A balance read other than Found returns false before anything is read or written, so
    // Tempckiomx keeps its previous rows.
    if (b.read != ReadResult::Found)
        return false;
    // An empty warehouse makes the movements those of all warehouses as one stock, as the second
    // detailRows row shows.
    const ReportStatement st = stockMovementStatement(goods, warehouse, start, end, decimals);
    QList<StatementMovement> moves;
    // The && stops at a failed read, so no statement is written from partial movements. The
    // opening is rounded to the amount decimals.
    return readMovements(d, st.sql, st.params, moves)
           && writeStatement(d, buildStatement(d, stockStatementOpening(b, decimals.amount), moves, {}, day(start),
                                               day(end), decimals));
}

// Each row of a select, numbers as they compare, "" for NULL.
QStringList rowsOf(const QString &sql, const QVariantList &params = {})
{
    // A failed open gives one "failed: …" line, so a QCOMPARE prints the error instead of a bare
    // empty list.
    SqlQuery q;
    if (!q.open(sql, params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    // Doubles print with 12 significant digits: 50.0 gives "50" and 91/17 stored as 5.35 gives
    // "5.35". That strips binary noise while the expected strings stay short. NULL gives an empty
    // cell, which is why the opening rows read "|||||||".
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c) {
            const QVariant v = q.valueAt(r, c);
            cells << (v.isNull() ? QString()
                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12)
                                                         : v.toString());
        }
        lines << cells.join('|');
    }
    return lines;
}

// Autoid order is the order the statement wrote its rows, so the opening comes first and the
// closing last.
QStringList detailTable() { return rowsOf("select " + DetailColumns + " from Tempckiomx order by Autoid"); }

// Runs the summary statement for the start up to 31 March, taking the warehouse by name and
// optionally one goods code. The outer select fixes the column order. Each row becomes "goodsnum"
// and then eight space-separated figures, e.g. "G001 14 70 26 136 13 65 27 141".
QStringList summaryRowsOf(const QDate &start, const QString &warehouse, const ReportDecimals &decimals,
                          const QString &goods = {})
{
    ReportConditions c;
    c.start = start;
    c.end = QDate(2026, 3, 31);
    c.warehouse = warehouse;
    c.goodsCode = goods;
    // The first of goodsReports() is the report these tests call the summary.
    const ReportStatement st = reportStatement(goodsReports().first(), c, decimals);
    SqlQuery q;
    if (!q.open("select goodsnum, firquan, firsums, inquan, insums, outquan, outsums, lastquan, lastsums from ("
                + st.sql + ")",
                st.params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells{q.value(r, "goodsnum").toString()};
        for (const char *fld : {"firquan", "firsums", "inquan", "insums", "outquan", "outsums", "lastquan", "lastsums"})
            cells << QString::number(q.value(r, fld).toDouble(), 'g', 12);
        lines << cells.join(' ');
    }
    return lines;
}

// Closes the open detail window, if there is one. Flushing deferred deletes destroys it now rather
// than at some later event loop turn. detailChecksConditions expects Tempckiomx to be empty right
// after this returns.
void closeDetail()
{
    if (TFindck_ckiomxlistfrm *w = openGoodsInOutDetail()) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// A failing QVERIFY here skips every test of the run. The quantity, price and amount decimals set
// here are 3, 2 and 2. buildDetail is given the same {3, 2, 2} where its rows must match a
// window's.
void tst_GoodsReports::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addBalanceData(*f));
    loginContext().QtyDecimals = 3;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    registerGoodsReportWindows();

    // The report windows open as sub-windows of this main window's MDI area.
    m_main = std::make_unique<MdiMain>();
    QVERIFY(m_main->showActive());
}

void tst_GoodsReports::cleanupTestCase()
{
    m_main.reset();
    f.reset();
}

void tst_GoodsReports::detailRows_data()
{
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("rows"); // as DetailColumns
    // The main warehouse, worked through. The opening is 10 at 5 = 50. A purchase of 20 gives
    // 30/150, a sale of 8 gives 22/110, and a return of -2 gives 24/120. A transfer of 5 out gives
    // 19/95, and a stocktake loss of 2 gives 17/85. A price adjustment adds 6 to the amount only,
    // giving 17/91 at 91/17 ≈ 5.35. The closing sums it all up: in 20 for 106 (5.3 each) and out
    // 8-2+5+2 = 13 for 65.
    QTest::newRow("main warehouse, the month")
        << "G001" << "CK01" << QDate(2026, 3, 1) << QDate(2026, 3, 31)
        << QStringList{"2026-03-01|期初结存|||||||10|5|50|",
                       "2026-03-02|采购入库|20|5|100||||30|5|150|CGRK-001",
                       "2026-03-05|销售出库||||8|5|40|22|5|110|XSCK-001",
                       // a return lowers the issues: a negative issue
                       "2026-03-08|销售退货||||-2|5|-10|24|5|120|XSTH-001",
                       // the sub-type follows whenever there is one
                       "2026-03-10|调拨出库-同价调拨-T||||5|5|25|19|5|95|CKDB-001",
                       "2026-03-12|库存盘点-盘亏||||2|5|10|17|5|85|CKPD-001",
                       // a price adjustment moves the amount only
                       "2026-03-15|商品调价|||6||||17|5.35|91|SPTJ-001",
                       "2026-03-31|期末结存|20|5.3|106|13|5|65|17|5.35|91|"};
    // Over all warehouses the transfer's out and in cancel, leaving 28/140. A surplus of 1 and a
    // loss of 2 then give 27/135. The closing shows in 6/30 and out 7/35.
    QTest::newRow("all warehouses as one stock: the transfer out and in")
        << "G001" << "" << QDate(2026, 3, 10) << QDate(2026, 3, 12)
        << QStringList{"2026-03-10|期初结存|||||||28|5|140|",
                       "2026-03-10|调拨出库-同价调拨-T||||5|5|25|23|5|115|CKDB-001",
                       "2026-03-10|调拨入库-同价调拨-T|5|5|25||||28|5|140|CKDB-001",
                       "2026-03-12|库存盘点-盘盈|1|5|5||||29|5|145|CKPD-001",
                       "2026-03-12|库存盘点-盘亏||||2|5|10|27|5|135|CKPD-001",
                       "2026-03-12|期末结存|6|5|30|7|5|35|27|5|135|"};
    // With a quantity of 0, the closing prices stay NULL and print empty, while the quantities and
    // amounts print 0.
    QTest::newRow("nothing in the warehouse: two rows, closing prices empty")
        << "G002" << "CK02" << QDate(2026, 3, 1) << QDate(2026, 3, 31)
        << QStringList{"2026-03-01|期初结存|||||||0|0|0|", "2026-03-31|期末结存|0||0|0||0|0||0|"};
    // G002's sale of 1 falls before the 6th, so the opening is already 5 at 3 = 15 and nothing
    // moves after it.
    QTest::newRow("a sale before the start counts in the opening only")
        << "G002" << "CK01" << QDate(2026, 3, 6) << QDate(2026, 3, 31)
        << QStringList{"2026-03-06|期初结存|||||||5|3|15|", "2026-03-31|期末结存|0||0|0||0|5|3|15|"};
}

void tst_GoodsReports::detailRows()
{
    QFETCH(QString, goods);
    QFETCH(QString, warehouse);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, rows);
    // Built with the default {2, 2, 2} decimals.
    QVERIFY(buildDetail(goods, warehouse, start, end));
    QCOMPARE(detailTable(), rows);
}

void tst_GoodsReports::summaryRows_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QStringList>("rows"); // goodsnum firquan firsums inquan insums outquan outsums lastquan lastsums
    // The whole-store opening 14/70 is main 10/50 plus other 4/20, and the closing 27/141 is 17/91
    // plus 10/50. Intake 26/136 is main's 20/106 plus the other warehouse's 6/30, which is the
    // transfer of 5 plus a surplus of 1. So the transfer counts both out and in here.
    QTest::newRow("all warehouses, the month")
        << QDate(2026, 3, 1) << ""
        << QStringList{"G001 14 70 26 136 13 65 27 141", "G002 6 18 0 0 1 3 5 15"};
    // From the 11th, the opening already holds the transfer: 28/140. The intake of 1 for 11 is the
    // surplus's 5 plus the price adjustment's 6.
    QTest::newRow("all warehouses, start after the transfer")
        << QDate(2026, 3, 11) << ""
        << QStringList{"G001 28 140 1 11 2 10 27 141", "G002 5 15 0 0 0 0 5 15"};
    // The summary takes the warehouse by name, whereas the detail takes its code.
    QTest::newRow("main warehouse: the transfer issues")
        << QDate(2026, 3, 1) << "主仓库"
        << QStringList{"G001 10 50 20 106 13 65 17 91", "G002 6 18 0 0 1 3 5 15"};
    // G002 never touches this warehouse yet still has a row of zeros.
    QTest::newRow("other warehouse: the transfer receives, every goods item listed")
        << QDate(2026, 3, 1) << "分仓库" << QStringList{"G001 4 20 6 30 0 0 10 50", "G002 0 0 0 0 0 0 0 0"};
}

void tst_GoodsReports::summaryRows()
{
    QFETCH(QDate, start);
    QFETCH(QString, warehouse);
    QFETCH(QStringList, rows);
    QCOMPARE(summaryRowsOf(start, warehouse, {2, 2, 2}), rows);
}

void tst_GoodsReports::summaryAgreesWithWarehousesAndDetail_data()
{
    QTest::addColumn<QDate>("start");
    QTest::newRow("before the movements") << QDate(2026, 3, 1);
    QTest::newRow("on the transfer") << QDate(2026, 3, 10);
    QTest::newRow("after the movements") << QDate(2026, 3, 20);
}

void tst_GoodsReports::summaryAgreesWithWarehousesAndDetail()
{
    QFETCH(QDate, start);
    // Fractions that rounding would blur, in both warehouses.
    QVERIFY(f->exec("insert into V_GoodsAllList (Billdate, Billnum, Goodsnum, Cknum, InQuantity, Incbsum, OutQuantity, "
                    "Outcbsum, Iotype, Indate) values "
                    "('2026-03-09','CGRK-009','G002','CK02',0.3333,1.00001,0,0,'采购入库','2026-03-09 09:00:00'), "
                    "('2026-03-18','XSCK-009','G002','CK01',0,0,0.1111,0.3333,'销售出库','2026-03-18 09:00:00')"));
    const ReportDecimals unrounded{10, 10, 10};
    // The three lists must list the same goods in the same order, since rows are paired by index
    // and their codes compared first.
    const QStringList all = summaryRowsOf(start, {}, unrounded);
    const QStringList main = summaryRowsOf(start, "主仓库", unrounded);
    const QStringList other = summaryRowsOf(start, "分仓库", unrounded);
    QCOMPARE(all.size(), 2);
    for (int r = 0; r < all.size(); ++r) {
        const QStringList a = all[r].split(' '), m = main[r].split(' '), o = other[r].split(' ');
        QCOMPARE(m[0], a[0]);
        for (int c = 1; c < a.size(); ++c)
            QVERIFY2(qAbs(a[c].toDouble() - m[c].toDouble() - o[c].toDouble()) < 1e-9, qPrintable(all[r]));
    }
    // The detail's closing is the summary's, over all warehouses and in one.
    for (const auto &[name, code] : {std::pair<QString, QString>{"", ""}, {"主仓库", "CK01"}, {"分仓库", "CK02"}}) {
        for (const QString goods : {"G001", "G002"}) {
            QVERIFY(buildDetail(goods, code, start, QDate(2026, 3, 31)));
            const QStringList closing =
                rowsOf("select Lastquan, lastsums from Tempckiomx where billtype='期末结存'");
            const QStringList summary = summaryRowsOf(start, name, {3, 2, 2}, goods);
            QCOMPARE(summary.size(), 1);
            const QStringList s = summary.first().split(' ');
            // The closing row's "Lastquan|lastsums" is rebuilt from the summary's eighth and ninth
            // fields.
            QCOMPARE(closing, QStringList{s[7] + '|' + s[8]});
        }
    }
    // Removes the two fractional rows so the slots that run after this one see the fixture's
    // figures.
    QVERIFY(f->exec("delete from V_GoodsAllList where Billnum in ('CGRK-009','XSCK-009')"));
}

void tst_GoodsReports::movementsSearchOneGoodsItem_data()
{
    QTest::addColumn<QString>("warehouse");
    QTest::newRow("one warehouse") << "CK01";
    QTest::newRow("every warehouse") << "";
}

void tst_GoodsReports::movementsSearchOneGoodsItem()
{
    // The movements read the goods item's index entries of the range alone,
    // never the whole month nor the item's whole history, and need no sort.
    QFETCH(QString, warehouse);
    const ReportStatement st =
        stockMovementStatement("G001", warehouse, QDate(2026, 3, 1), QDate(2026, 3, 31), {2, 2, 2});
    // SQLite's plan, one line per step, joined with '|' by rowsOf.
    const QStringList plan = rowsOf("explain query plan " + st.sql, st.params);
    // Exactly one step must search an index keyed on Goodsnum and then a Billdate range.
    QVERIFY2(plan.filter(QRegularExpression("SEARCH V_GoodsAllList USING (COVERING )?INDEX \\S+ "
                                            "\\(Goodsnum=\\?.*Billdate>\\?"))
                     .size() == 1,
             qPrintable(plan.join('\n')));
    // A temporary B-tree would mean the index order does not give the rows' order.
    QVERIFY2(plan.filter("TEMP B-TREE FOR ORDER BY").isEmpty(), qPrintable(plan.join('\n')));
}

void tst_GoodsReports::detailChecksConditions_data()
{
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("message");
    // Each row breaks one condition and names the single message expected. The blank goods " "
    // counts as no goods, and an end of 1 February falls before the start.
    QTest::newRow("end before start") << "可乐" << "" << QDate(2026, 2, 1) << "查询起始日期不能大于结束日期！";
    QTest::newRow("no goods") << " " << "主仓库" << QDate(2026, 3, 31) << "必须选择一种商品！";
    QTest::newRow("unknown goods") << "芬达" << "" << QDate(2026, 3, 31) << "数据库中无此种商品！";
    QTest::newRow("unknown warehouse") << "可乐" << "后仓" << QDate(2026, 3, 31) << "数据库中无此仓库!";
}

void tst_GoodsReports::detailChecksConditions()
{
    QFETCH(QString, goods);
    QFETCH(QString, warehouse);
    QFETCH(QDate, end);
    QFETCH(QString, message);
    ScriptedPrompter p;
    // Opened already queried, which gives the eight rows of the main warehouse's month to check
    // against.
    TFindck_ckiomxlistfrm *w = ShowGoodsInOutDetailReport("mainfrm", "2026-03-01", "2026-03-31", "G001", "可乐",
                                                          "CK01", "主仓库", 1);
    QVERIFY(w);
    const QStringList before = detailTable();
    QCOMPARE(before.size(), 8);
    // Typed names without the picker: no code is known.
    w->firstCode.clear();
    w->secondCode.clear();
    w->firstEdit->setText(goods);
    w->secondEdit->setText(warehouse);
    w->eDate->setDate(end);
    p.clear();
    // A refusal returns false, shows exactly one message and leaves the previous rows in
    // Tempckiomx.
    QVERIFY(!w->btfindClick());
    QCOMPARE(p.shownMessages(), QStringList{message});
    QCOMPARE(detailTable(), before);

    // Re-costing needs a warehouse.
    p.clear();
    w->secondEdit->clear();
    w->secondCode.clear();
    // With both the warehouse text and its code cleared, the re-costing button refuses.
    w->SpeedButton1->click();
    QCOMPARE(p.shownMessages(), QStringList{"必须选择仓库！！"});
    closeDetail();
    // Closing the detail leaves Tempckiomx empty.
    QCOMPARE(f->scalar("select count(*) from Tempckiomx").toInt(), 0);
}

void tst_GoodsReports::detailTakesTypedGoodsAndWarehouse_data()
{
    // Codes picked before the texts were typed; the item and the warehouse
    // the rows must be of, or the refusal.
    QTest::addColumn<QString>("pickedGoods");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("pickedWarehouse");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("goodsCode");
    QTest::addColumn<QString>("warehouseCode");
    QTest::addColumn<QString>("message");
    // A typed name replaces an earlier pick: G002 was picked, but the typed name's item G001 is
    // queried.
    QTest::newRow("another name over a pick") << "G002" << "可乐" << "" << "" << "G001" << "" << "";
    QTest::newRow("picked item's name") << "G002" << "雪碧" << "" << "" << "G002" << "" << "";
    // A typed code is trimmed and matched without regard to case.
    QTest::newRow("goods code typed") << "" << " g001 " << "" << "" << "G001" << "" << "";
    // A name two items share resolves only when the pick is one of them; without a pick it is
    // refused.
    QTest::newRow("picked one of two alike") << "G003" << "同名商品" << "" << "" << "G003" << "" << "";
    QTest::newRow("name of two items") << "" << "同名商品" << "" << "" << "" << "" << "必须选择一种商品！";
    QTest::newRow("unknown over a pick") << "G001" << "芬达" << "" << "" << "" << "" << "数据库中无此种商品！";
    QTest::newRow("warehouse over a pick") << "G001" << "可乐" << "CK01" << "分仓库" << "G001" << "CK02" << "";
    QTest::newRow("warehouse code typed") << "" << "可乐" << "" << "ck01" << "G001" << "CK01" << "";
    // Emptying the warehouse after a pick queries all warehouses.
    QTest::newRow("warehouse emptied after a pick") << "G001" << "可乐" << "CK01" << "" << "G001" << "" << "";
    QTest::newRow("name of two warehouses") << "G001" << "可乐" << "" << "同名仓库" << "" << "" << "必须选择仓库！！";
}

void tst_GoodsReports::detailTakesTypedGoodsAndWarehouse()
{
    QFETCH(QString, pickedGoods);
    QFETCH(QString, goods);
    QFETCH(QString, pickedWarehouse);
    QFETCH(QString, warehouse);
    QFETCH(QString, goodsCode);
    QFETCH(QString, warehouseCode);
    QFETCH(QString, message);
    QVERIFY(f->exec("insert into T_Goods (Goodsnum, Goodsname) values ('G003','同名商品'), ('G004','同名商品')"));
    QVERIFY(f->exec("insert into T_Storage (cknum, ckname) values ('CK03','同名仓库'), ('CK04','同名仓库')"));
    // The guard deletes the duplicate names even when a QVERIFY returns early, so later rows and
    // slots see one item per name.
    const auto dropAlike = qScopeGuard([this] {
        f->exec("delete from T_Goods where Goodsname = '同名商品'");
        f->exec("delete from T_Storage where ckname = '同名仓库'");
    });
    const QDate start(2026, 3, 1), end(2026, 3, 31);
    QStringList expected;
    if (!goodsCode.isEmpty()) {
        // The expected rows are built first. The window's query then overwrites the same table.
        QVERIFY(buildDetail(goodsCode, warehouseCode, start, end, {3, 2, 2}));
        expected = detailTable();
    }
    ScriptedPrompter p;
    // Opened with no dates and no query, so a refusal must leave the table as the previous
    // closeDetail left it: empty.
    TFindck_ckiomxlistfrm *w = ShowGoodsInOutDetailReport("mainfrm", "", "", pickedGoods, "", pickedWarehouse, "", 0);
    QVERIFY(w);
    w->sDate->setDate(start);
    w->eDate->setDate(end);
    w->firstEdit->setText(goods);
    w->secondEdit->setText(warehouse);
    if (goodsCode.isEmpty()) {
        QVERIFY(!w->btfindClick());
        QCOMPARE(p.shownMessages(), QStringList{message});
        QCOMPARE(detailTable(), QStringList());
    } else {
        QVERIFY(w->btfindClick());
        QCOMPARE(p.shownMessages(), QStringList());
        QCOMPARE(w->firstCode, goodsCode);
        QCOMPARE(w->secondCode, warehouseCode);
        QCOMPARE(detailTable(), expected);
        // The bar names what the rows are of.
        QCOMPARE(w->firstEdit->text(), f->scalar("select Goodsname from T_Goods where Goodsnum = ?", {goodsCode}).toString());
        if (!warehouseCode.isEmpty())
            QCOMPARE(w->secondEdit->text(), f->scalar("select ckname from T_Storage where cknum = ?", {warehouseCode}).toString());
    }
    closeDetail();
}

void tst_GoodsReports::detailOpenedToQueryWaitsOnce()
{
    ScriptedPrompter p;
    TFindck_ckiomxlistfrm *w = ShowGoodsInOutDetailReport("mainfrm", "2026-03-01", "2026-03-31", "G002", "雪碧", "",
                                                          "", 1);
    QVERIFY(w);
    // Opened to query at once: the query's wait, once.
    QCOMPARE(p.texts(), QStringList{"正在查询，请稍后...."});
    QCOMPARE(p.calls().first().function, QString("ShowWait"));
    // G002 over all warehouses has the opening, the sale of 1 and the closing.
    QCOMPARE(detailTable().size(), 3);
    closeDetail();
}

void tst_GoodsReports::detailFailureKeepsPreviousRows()
{
    ScriptedPrompter p;
    TFindck_ckiomxlistfrm *w = ShowGoodsInOutDetailReport("mainfrm", "2026-03-01", "2026-03-31", "G001", "可乐",
                                                          "CK01", "主仓库", 1);
    QVERIFY(w);
    const QStringList before = detailTable();
    QCOMPARE(before.size(), 8);
    w->secondEdit->setText("分仓库");
    w->secondCode = "CK02";
    int failures = 0;
    // Fails the n-th statement of one query for n = 1, 2, …. The sweep ends when a query sends
    // fewer than n statements, so that run had no failure and must succeed.
    for (int n = 1;; ++n) {
        p.clear();
        setFailAtStatement(n);
        const bool ok = w->btfindClick();
        const int sent = statementCount();
        // Reset before any check, so the restoring query below runs without a failure.
        setFailAtStatement(0);
        if (sent < n) {
            QVERIFY(ok);
            break;
        }
        ++failures;
        QVERIFY2(p.shownMessages().contains("数据库连接错误！请重新登录！"), qPrintable(QString::number(n)));
        // Even when the click reports success despite a failed statement, the message must still
        // show.
        if (!ok)
            QCOMPARE(detailTable(), before);
        // Back to the first rows for the next statement to fail.
        w->secondEdit->setText("主仓库");
        w->secondCode = "CK01";
        QVERIFY(w->btfindClick());
        QCOMPARE(detailTable(), before);
        w->secondEdit->setText("分仓库");
        w->secondCode = "CK02";
    }
    // At least four statements were failed in turn.
    QVERIFY(failures >= 4);
    // The last, successful run is of the other warehouse: an opening of 4 at 5 = 20, as in its
    // summary row "G001 4 20 …".
    QCOMPARE(detailTable().first(), QString("2026-03-01|期初结存|||||||4|5|20|"));
    closeDetail();
}

void tst_GoodsReports::summaryDrillsDownToQueriedDetail()
{
    ScriptedPrompter p;
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    c.warehouse = "主仓库";
    auto *w = static_cast<TFindCk_iohzlistfrm *>(ShowGoodsInOutSummaryReport("mainfrm", c));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QString("TFindCk_iohzlistfrm"));
    // The labels name the chosen warehouse, and all goods, since no goods code was given.
    QCOMPARE(w->Label4->text(), QString("仓库：主仓库"));
    QCOMPARE(w->Label5->text(), QString("商品：全部"));
    QCOMPARE(w->Selzl->text(), QString("收发明细"));
    QTRY_COMPARE(w->shownGrid()->rowCount(), 2);
    // Row 0 is G001, so its detail opens for the main warehouse over the summary's dates.
    doubleClickRow(w->shownGrid(), 0);
    TFindck_ckiomxlistfrm *d = openGoodsInOutDetail();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QString("商品收发明细表"));
    QCOMPARE(d->firstEdit->text(), QString("可乐"));
    QCOMPARE(d->secondEdit->text(), QString("主仓库"));
    // The summary passes only the warehouse name, so the code comes from a lookup.
    QCOMPARE(d->secondCode, QString("CK01")); // found by its name
    QCOMPARE(d->startText(), QString("2026-03-01"));
    DataGrid *grid = d->DBGridEh1;
    QTRY_COMPARE(grid->rowCount(), 8);
    GridModel *m = grid->gridModel();
    QCOMPARE(grid->value(7, "lastsums").toDouble(), 91.0);
    // The detail's closing amount, 91, equals the summary row's lastsums "G001 … 17 91".
    QCOMPARE(grid->value(7, "lastsums").toDouble(), w->shownGrid()->value(0, "lastsums").toDouble());
    // Row 6 is the price adjustment, 91/17 shown with two decimals.
    QCOMPARE(m->data(m->index(6, grid->columnOf("lastprice")), Qt::DisplayRole).toString(), QString("5.35"));
    // The frame rows carry their colour, the movements none.
    const QColor frame = delphiColor(12777726);
    for (int col : {0, grid->columnOf("lastsums")}) {
        // Rows 0 and 7 are the opening and the closing; row 3 is a sale.
        QCOMPARE(m->data(m->index(0, col), Qt::BackgroundRole).value<QColor>(), frame);
        QCOMPARE(m->data(m->index(7, col), Qt::BackgroundRole).value<QColor>(), frame);
        QVERIFY(m->data(m->index(3, col), Qt::BackgroundRole).value<QColor>() != frame);
    }
    QCOMPARE(p.shownMessages(), QStringList{});
    closeDetail();
    w->close();
}

void tst_GoodsReports::drillDownRefusedWithoutRunRight()
{
    // Withdraws Admin's right to run the detail module; the same right is set back before the test
    // returns.
    QVERIFY(f->exec("update UserMod set isRun='ㄨ' where Username='Admin' and Modname='商品收发明细表'"));
    ScriptedPrompter p;
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    auto *w = static_cast<TFindCk_iohzlistfrm *>(ShowGoodsInOutSummaryReport("mainfrm", c));
    QVERIFY(w);
    QTRY_COMPARE(w->shownGrid()->rowCount(), 2);
    doubleClickRow(w->shownGrid(), 1);
    // The double-click opens no detail and shows only the refusal.
    QVERIFY(!openGoodsInOutDetail());
    QCOMPARE(p.shownMessages(), QStringList{"您无权操作该功能！"});
    QVERIFY(f->exec("update UserMod set isRun='√' where Username='Admin' and Modname='商品收发明细表'"));
    w->close();
}

void tst_GoodsReports::menuOpensDetailWithoutQuery()
{
    ScriptedPrompter p;
    registerAnalysisCommands();
    // The command registered by registerAnalysisCommands opens an empty detail.
    QVERIFY(RunCommand("N114"));
    TFindck_ckiomxlistfrm *w = openGoodsInOutDetail();
    QVERIFY(w);
    // The start date is the first of its month.
    QCOMPARE(w->sDate->date().day(), 1);
    QCOMPARE(w->firstEdit->text(), QString());
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    QCOMPARE(w->SpeedButton1->text(), QString("重算成本"));
    // Nothing is queried, so nothing waits.
    QCOMPARE(p.texts(), QStringList{});
    closeDetail();
}

void tst_GoodsReports::detailOpensWithDatesAndFiguresWhole()
{
    ScriptedPrompter p;
    TFindck_ckiomxlistfrm *w = ShowGoodsInOutDetailReport("mainfrm", "2026-03-01", "2026-03-31", "G001", "可乐", "",
                                                          "", 1);
    QVERIFY(w);
    DataGrid *grid = w->DBGridEh1;
    QTRY_VERIFY(grid->rowCount() > 2);
    // Dates, business types and bill numbers read whole.
    const int room = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QList<QPair<QString, QString>> content{
        {"billdate", "2026-12-31"}, {"billtype", "调拨出库-异价调拨"}, {"billnum", "CKDB202612310001"}};
    for (const auto &[field, text] : content) {
        const int c = grid->columnOf(field);
        // The longest date, business type and bill number expected must each fit their column with
        // that room.
        QVERIFY2(grid->fontMetrics().horizontalAdvance(text) + room <= grid->columnWidth(c), qPrintable(field));
    }
    // Every column in view, or the window as wide as the area allows.
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub);
    const int last = grid->columnOf("billnum");
    const int end = grid->columnViewportPosition(last) + grid->columnWidth(last);
    const int areaWidth = m_main->area()->viewport()->width();
    // Either the last column ends inside the grid's viewport, or the sub-window has grown to the
    // full area width.
    QVERIFY2(end <= grid->viewport()->width() || sub->width() == areaWidth,
             qPrintable(QStringLiteral("columns end at %1, grid shows %2, window %3 of %4")
                            .arg(end).arg(grid->viewport()->width()).arg(sub->width()).arg(areaWidth)));
    // Never wider than the area, whatever the columns need.
    QVERIFY(sub->width() <= areaWidth);
    closeDetail();
}

QTEST_MAIN(tst_GoodsReports)
#include "tst_goodsreports.moc"
