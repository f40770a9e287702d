// 库存状况分布 over a small stock worked out by hand (three warehouses given
// out of code order, a goods item without stock rows, a stock row of a
// deleted warehouse), its conditions, the statement with 80 warehouses, and
// the window offscreen: the pairs rebuilt at each show, the footers and the
// count, the drill-down into the goods in/out detail and its refusal.
#include "analysis/goodsreports.h"
#include "analysis/stockdistribution.h"
#include "analysis/windows/analysiscommands.h"
#include "analysis/windows/goodsreportwindows.h"
#include "analysis/windows/stockdistributionfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/reportchecks.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class tst_StockDistribution : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void statementPrepares();
    void rowsByHand_data();
    void rowsByHand();
    void eightyWarehouses();
    void streamsInGoodsOrder();
    void windowShowsPairsAndRebuildsThem();
    void failedWarehouseReadShowsNothing();
    void drillOpensDetail();
    void drillRefusedWithoutRunRight();
    void menuOpensDialog();

private:
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
    QMdiArea *m_area = nullptr;
};

namespace {

// The quantity, price and amount decimals given to each statement here, matching the 3, 2 and 2
// the login context gets in initTestCase; this rounding turns G002's 5.9996 into 6 and 18.004 into
// 18 in the expected rows.
const ReportDecimals Decimals{3, 2, 2};

// The report's rows for the conditions, each "goodsnum allquan allsums q1 s1 q2 s2 ...".
QStringList reportRows(const ReportConditions &c, QString *sql = nullptr)
{
    // The pair columns come from the warehouse table as it stands at this call; if that read
    // fails, the caller gets the single row "failed", so a QCOMPARE against the expected rows
    // shows it.
    const RuntimeColumns runtime = stockDistributionColumns(c);
    if (runtime.failed)
        return {"failed"};
    const ReportStatement st = reportStatement(stockDistributionReport(), c, Decimals, {}, runtime);
    if (sql)
        *sql = st.sql;
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells{q.value(r, "goodsnum").toString()};
        // Printing with 'g' and 12 digits makes a rounded 6.000 read "6" and 13.5 read "13.5", the
        // way the expected strings are written.
        cells << QString::number(q.value(r, "Allquan").toDouble(), 'g', 12)
              << QString::number(q.value(r, "Allsums").toDouble(), 'g', 12);
        // The runtime columns hold one quantity and one amount per warehouse, so n runs over the
        // pairs: three warehouses give six columns, read as ckquan1..3 and cksums1..3.
        for (int n = 1; n <= runtime.columns.size() / 2; ++n)
            cells << QString::number(q.value(r, "ckquan" + QString::number(n)).toDouble(), 'g', 12)
                  << QString::number(q.value(r, "cksums" + QString::number(n)).toDouble(), 'g', 12);
        lines << cells.join(' ');
    }
    return lines;
}

QStringList gridFieldsOf(DataGrid *grid)
{
    QStringList fields;
    // Fields come in display order, so comparisons against these lists also check where each pair
    // sits.
    for (const GridColumn &c : grid->gridModel()->columns())
        fields << c.field;
    return fields;
}

void closeAll(QMdiArea *area)
{
    // Closed subwindows are only deleted later; flushing DeferredDelete removes them before the
    // next case looks for open windows.
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void tst_StockDistribution::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    loginContext().QtyDecimals = 3;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    // G001 has stock in each of the three listed warehouses, including -1 in CK10, so a negative
    // quantity must be summed as it stands.
    for (const char *sql : {
             "insert into T_GoodsSort (Snum, Pnum, Sortname) values ('01','0','饮料'), ('0101','01','碳酸'), "
             "('02','0','食品')",
             "insert into T_Goods (Goodsnum, Goodsname, spec, units, snum, Bar, candi) values "
             "('G001','可乐','500ml','瓶','0101','690001','广州'), ('G002','雪碧','330ml','罐','01','',''), "
             "('G003','面包','','个','02','',''), ('G004','饼干','','包','02','','')",
             // Out of code order on purpose: the pairs follow the codes.
             "insert into T_Storage (cknum, ckname) values ('CK02','分仓库'), ('CK10','后仓库'), ('CK01','主仓库')",
             // G003 has no stock row; G004's stock lies in a warehouse since deleted
             // (in the totals, in no pair) and at 0 in the main one.
             "insert into Stockpile (Goodsnum, Cknum, Quantity, Price, Unitsum) values "
             "('G001','CK01',10,5,50), ('G001','CK02',4.5,5,22.5), ('G001','CK10',-1,5,-5), "
             "('G002','CK02',5.9996,3,18.004), ('G004','CK99',2,4,8), ('G004','CK01',0,0,0)",
         })
        QVERIFY2(f->exec(sql), sql);
    registerAnalysisCommands();

    m_main = std::make_unique<MdiMain>();
    m_area = m_main->area();
    QVERIFY(m_main->showActive());
}

void tst_StockDistribution::cleanupTestCase()
{
    m_main.reset();
    // Teardown runs in the reverse order of creation: the main window goes first, while the
    // fixture is still open.
    f.reset();
}

void tst_StockDistribution::statementPrepares()
{
    // Every condition set, with the pairs and without a warehouse at all.
    const ReportDescription &r = stockDistributionReport();
    const ReportConditions c = everyConditionSet(r);
    // The statement is checked twice: once with no warehouse at all, and once with two pairs.
    for (const QList<WarehouseHead> &warehouses :
         {QList<WarehouseHead>{}, QList<WarehouseHead>{{"CK01", "主仓库"}, {"CK02", "分仓库"}}}) {
        const RuntimeColumns runtime = warehousePairColumns(warehouses);
        // The fixed grid fields plus each pair's field must all be columns that the statement
        // yields.
        QStringList fields = gridFields(r);
        for (const ReportColumn &col : runtime.columns)
            fields << col.field;
        const ReportStatement st = reportStatement(r, c, Decimals, {}, runtime);
        QCOMPARE(columnsProblem(st, fields), QString());
        // Undated: stock on hand has no Billdate.
        QVERIFY(!st.sql.contains("Billdate", Qt::CaseInsensitive));
        // With no warehouse, the statement never reads Stockpile; with pairs, it does.
        QCOMPARE(st.sql.contains("Stockpile"), !warehouses.isEmpty());
    }
}

void tst_StockDistribution::rowsByHand_data()
{
    QTest::addColumn<QString>("goodsCode");
    QTest::addColumn<QString>("goodsName");
    QTest::addColumn<QString>("goodsClass");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("rows"); // goodsnum allquan allsums, then 主仓库, 分仓库, 后仓库
    // G001: 10 + 4.5 - 1 = 13.5 and 50 + 22.5 - 5 = 67.5, with pairs in code order CK01, CK02,
    // CK10, not in insert order.
    const QString g1 = "G001 13.5 67.5 10 50 4.5 22.5 -1 -5";
    // G002's 5.9996 in CK02 rounds to 6 at three decimals and 18.004 to 18 at two; CK01 and CK10
    // have no row for it and show 0 0.
    const QString g2 = "G002 6 18 0 0 6 18 0 0";
    // G004's 2 and 8 come from the deleted CK99 and reach only the totals; its CK01 row of 0 gives
    // 0 0 in the first pair.
    const QString g4 = "G004 2 8 0 0 0 0 0 0";
    QTest::newRow("all: no row for goods without stock, a deleted warehouse in the totals only")
        << "" << "" << "" << "" << QStringList{g1, g2, g4};
    QTest::newRow("goods code") << "G002" << "" << "" << "" << QStringList{g2};
    QTest::newRow("goods name") << "" << "可乐" << "" << "" << QStringList{g1};
    // Class 01 takes G002 directly and G001 through its sub-class 0101; G003 and G004, in class
    // 02, drop out.
    QTest::newRow("class and its sub-classes") << "" << "" << "01" << "" << QStringList{g1, g2};
    QTest::newRow("spec") << "" << "" << "" << "330ml" << QStringList{g2};
    // Conditions combine: G001 is named 可乐, not 雪碧, so no goods item meets both.
    QTest::newRow("code and name both apply") << "G001" << "雪碧" << "" << "" << QStringList{};
}

void tst_StockDistribution::rowsByHand()
{
    QFETCH(QString, goodsCode);
    QFETCH(QString, goodsName);
    QFETCH(QString, goodsClass);
    QFETCH(QString, spec);
    QFETCH(QStringList, rows);
    ReportConditions c;
    c.goodsCode = goodsCode;
    c.goodsName = goodsName;
    c.goodsClass = goodsClass;
    c.spec = spec;
    QCOMPARE(reportRows(c), rows);
}

void tst_StockDistribution::eightyWarehouses()
{
    // More warehouses than SQLite joins tables: one grouped pass sums each.
    QVERIFY(f->exec("delete from T_Storage"));
    QVERIFY(f->exec("delete from Stockpile"));
    // Warehouses are inserted from W80 down, so the pairs must follow the zero-padded codes, W01
    // first, and not the insert order.
    for (int k = 80; k >= 1; --k) {
        const QString code = QString("W%1").arg(k, 2, 10, QChar('0'));
        QVERIFY(f->exec("insert into T_Storage (cknum, ckname) values (?, ?)", {code, "仓" + QString::number(k)}));
        QVERIFY(f->exec("insert into Stockpile (Goodsnum, Cknum, Quantity, Unitsum) values ('G001', ?, ?, ?)",
                        {code, k, 2 * k}));
        // G002 is stocked only in the 40 even warehouses, at 1 and 3 each, giving totals of 40 and
        // 120.
        if (k % 2 == 0)
            QVERIFY(f->exec("insert into Stockpile (Goodsnum, Cknum, Quantity, Unitsum) values ('G002', ?, 1, 3)",
                            {code}));
    }
    const RuntimeColumns runtime = stockDistributionColumns({});
    // 80 warehouses give 80 pairs of two columns each.
    QCOMPARE(runtime.columns.size(), 160);
    // Runtime titles join the warehouse name and the part with '|'; the window's grid shows the
    // same pair as two lines.
    QCOMPARE(runtime.columns.first().title, QString("仓1|数量"));
    QCOMPARE(runtime.columns[1].title, QString("仓1|金额"));
    QCOMPARE(runtime.columns.last().title, QString("仓80|金额"));
    QString sql;
    const QStringList rows = reportRows({}, &sql);
    // However many warehouses there are, the statement has a single join.
    QCOMPARE(sql.count(QStringLiteral(" join "), Qt::CaseInsensitive), 1);
    QCOMPARE(rows.size(), 2);
    // G001 holds k in warehouse k with amount 2k: 1 + 2 + ... + 80 = 3240, and amounts total 6480.
    QStringList g1{"G001", "3240", "6480"}, g2{"G002", "40", "120"};
    for (int k = 1; k <= 80; ++k) {
        g1 << QString::number(k) << QString::number(2 * k);
        g2 << (k % 2 == 0 ? "1" : "0") << (k % 2 == 0 ? "3" : "0");
    }
    QCOMPARE(rows, (QStringList{g1.join(' '), g2.join(' ')}));
    // Back to the three warehouses of the other cases.
    QVERIFY(f->exec("delete from T_Storage"));
    QVERIFY(f->exec("delete from Stockpile"));
    QVERIFY(f->exec("insert into T_Storage (cknum, ckname) values ('CK02','分仓库'), ('CK10','后仓库'), "
                    "('CK01','主仓库')"));
    QVERIFY(f->exec("insert into Stockpile (Goodsnum, Cknum, Quantity, Price, Unitsum) values "
                    "('G001','CK01',10,5,50), ('G001','CK02',4.5,5,22.5), ('G001','CK10',-1,5,-5), "
                    "('G002','CK02',5.9996,3,18.004), ('G004','CK99',2,4,8), ('G004','CK01',0,0,0)"));
}

void tst_StockDistribution::streamsInGoodsOrder()
{
    // Goods and their stock rows are walked in code order: the first block
    // comes without reading the whole stock or sorting it.
    const RuntimeColumns runtime = stockDistributionColumns({});
    const ReportStatement st = reportStatement(stockDistributionReport(), {}, Decimals, {}, runtime);
    SqlQuery q;
    // SQLite's EXPLAIN QUERY PLAN gives one row per plan step, described in its detail column.
    QVERIFY(q.open("explain query plan " + st.sql, st.params));
    QStringList plan;
    for (int r = 0; r < q.recordCount(); ++r)
        plan << q.value(r, "detail").toString();
    // A "TEMP B-TREE" step means SQLite sorts or groups in a temporary structure; none may appear,
    // so rows come out in index order.
    QVERIFY2(plan.filter("TEMP B-TREE").isEmpty(), qPrintable(plan.join('\n')));
    // At least one step must look up Stockpile through Stockpile_Goodsnum_Cknum, instead of
    // scanning it.
    QVERIFY2(plan.filter(QRegularExpression("SEARCH Stockpile USING .*INDEX Stockpile_Goodsnum_Cknum")).size() >= 1,
             qPrintable(plan.join('\n')));
}

void tst_StockDistribution::windowShowsPairsAndRebuildsThem()
{
    // Messages shown during the case are collected in p and checked at its end.
    ScriptedPrompter p;
    // Empty conditions: every goods item with stock rows.
    auto *w = static_cast<TFindck_StockFBlistfrm *>(ShowStockDistributionReport("mainfrm", {}, {}, {}, {}));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QString("TFindck_StockFBlistfrm"));
    QCOMPARE(w->windowTitle(), QString("库存状况分布"));
    QCOMPARE(w->Label2->text(), QString("实时库存状况分布"));
    QCOMPARE(w->Label1->text(), QString());
    DataGrid *grid = w->DBGridEh1;
    const QStringList fixedHead{"goodsnum", "goodsname", "spec", "units", "sortname", "Allquan", "Allsums"};
    QCOMPARE(gridFieldsOf(grid), (fixedHead + QStringList{"ckquan1", "cksums1", "ckquan2", "cksums2", "ckquan3",
                                                          "cksums3", "bar", "candi"}));
    // The grid titles put the warehouse name and the part on two lines.
    QCOMPARE(grid->column(grid->columnOf("ckquan1")).title, QString("主仓库\n数量"));
    QCOMPARE(grid->column(grid->columnOf("cksums3")).title, QString("后仓库\n金额"));
    // QTRY polls, so the count may arrive after the show returns; three goods, since G003 has no
    // stock row.
    QTRY_COMPARE(w->Label3->text(), QString("共有：3 种商品"));
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->value(0, "goodsname").toString(), QString("可乐"));
    QCOMPARE(grid->value(0, "sortname").toString(), QString("碳酸"));
    // Row 1 is G002, whose 5.9996 shows as 6.
    QCOMPARE(grid->value(1, "Allquan").toDouble(), 6.0);
    GridModel *m = grid->gridModel();
    // Footers sum the rounded values: Allquan 13.5 + 6 + 2 = 21.5, Allsums 67.5 + 18 + 8 = 93.5,
    // ckquan2 4.5 + 6 = 10.5 and not 10.4996.
    const QList<std::pair<const char *, double>> footers{{"Allquan", 21.5}, {"Allsums", 93.5}, {"ckquan1", 10},
                                                        {"cksums1", 50},    {"ckquan2", 10.5},  {"cksums2", 40.5},
                                                        {"ckquan3", -1},    {"cksums3", -5}};
    for (const auto &[field, sum] : footers) {
        QCOMPARE(m->column(m->columnOf(field)).footer, FooterKind::Sum);
        QCOMPARE(m->sum(field), sum);
    }

    // A warehouse added shows one more pair at the next show, in code
    // order, never twice; a deleted one takes its pair with it.
    QVERIFY(f->exec("insert into T_Storage (cknum, ckname) values ('CK05','门店')"));
    // The second refresh must rebuild the pairs, not append to them, so four pairs show and not
    // five.
    w->BrefClick();
    w->BrefClick();
    QCOMPARE(gridFieldsOf(grid), (fixedHead + QStringList{"ckquan1", "cksums1", "ckquan2", "cksums2", "ckquan3",
                                                          "cksums3", "ckquan4", "cksums4", "bar", "candi"}));
    // CK05 sorts between CK02 and CK10, so it takes pair 3 and pushes 后仓库 to pair 4.
    QCOMPARE(grid->column(grid->columnOf("ckquan3")).title, QString("门店\n数量"));
    QCOMPARE(grid->column(grid->columnOf("ckquan4")).title, QString("后仓库\n数量"));
    QVERIFY(f->exec("delete from T_Storage where cknum in ('CK05','CK10','CK02','CK01')"));
    w->BrefClick();
    QCOMPARE(gridFieldsOf(grid), (fixedHead + QStringList{"bar", "candi"}));
    // With no warehouse left, only the fixed head and bar, candi remain, yet the same three goods
    // are still listed.
    QTRY_COMPARE(grid->rowCount(), 3);
    QVERIFY(f->exec("insert into T_Storage (cknum, ckname) values ('CK02','分仓库'), ('CK10','后仓库'), "
                    "('CK01','主仓库')"));
    w->BrefClick();
    // 7 fixed fields + 3 pairs × 2 + bar and candi = 15.
    QCOMPARE(gridFieldsOf(grid).size(), 15);
    QCOMPARE(p.shownMessages(), QStringList{});
    closeAll(m_area);

    // Printing an empty result: nothing to print.
    auto *empty = ShowStockDistributionReport("mainfrm", "G003", {}, {}, {});
    QTRY_COMPARE(empty->Label3->text(), QString("共有：0 种商品"));
    p.clear();
    // BprintClick still returns true when it refuses; the refusal shows only as the message.
    QVERIFY(empty->BprintClick());
    QCOMPARE(p.shownMessages(), QStringList{"没有数据可以打印，请查询后再试！"});
    closeAll(m_area);
}

void tst_StockDistribution::failedWarehouseReadShowsNothing()
{
    // The warehouse read is the refresh's first statement: failed, the window
    // says so and shows no rows, no stale pairs; the next refresh recovers.
    ScriptedPrompter p;
    auto *w = static_cast<TFindck_StockFBlistfrm *>(ShowStockDistributionReport("mainfrm", {}, {}, {}, {}));
    QVERIFY(w);
    QTRY_COMPARE(w->DBGridEh1->rowCount(), 3);
    p.clear();
    // The failing statement is armed only for this refresh and is reset to 0 right after, so the
    // later refresh runs normally.
    setFailAtStatement(1);
    w->BrefClick();
    setFailAtStatement(0);
    QVERIFY(p.shownMessages().contains("数据库连接错误，请关闭程序重新进入！"));
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    // ckquan1 is gone: the pairs from before the failure are removed along with the rows.
    QCOMPARE(w->DBGridEh1->columnOf("ckquan1"), -1);
    p.clear();
    QVERIFY(w->BprintClick());
    QCOMPARE(p.shownMessages(), QStringList{"没有数据可以打印，请查询后再试！"});
    w->BrefClick();
    QTRY_COMPARE(w->DBGridEh1->rowCount(), 3);
    // After recovery, all three pairs are back.
    QVERIFY(w->DBGridEh1->columnOf("ckquan3") >= 0);
    closeAll(m_area);
}

void tst_StockDistribution::drillOpensDetail()
{
    ScriptedPrompter p;
    auto *w = static_cast<TFindck_StockFBlistfrm *>(ShowStockDistributionReport("mainfrm", {}, {}, {}, {}));
    QVERIFY(w);
    QCOMPARE(w->Selzl->text(), QString("明细数据"));
    QTRY_COMPARE(w->DBGridEh1->rowCount(), 3);
    // Row 1 is G002 雪碧, between G001 and G004.
    doubleClickRow(w->DBGridEh1, 1);
    TFindck_ckiomxlistfrm *d = openGoodsInOutDetail();
    QVERIFY(d);
    QCOMPARE(d->firstEdit->text(), QString("雪碧"));
    QCOMPARE(d->firstCode, QString("G002"));
    // No warehouse is handed over, so the detail covers every warehouse.
    QCOMPARE(d->secondEdit->text(), QString());
    const QDate today = CurrentDate();
    // The detail spans the first of the current month through today, both taken from CurrentDate.
    QCOMPARE(d->startText(), QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd"));
    QCOMPARE(d->endText(), today.toString("yyyy-MM-dd"));
    QCOMPARE(p.shownMessages(), QStringList{});
    closeAll(m_area);
}

void tst_StockDistribution::drillRefusedWithoutRunRight()
{
    // Takes the run right on 商品收发明细表 away from Admin; it is given back at the end so later cases
    // can drill.
    QVERIFY(f->exec("update UserMod set isRun='ㄨ' where Username='Admin' and Modname='商品收发明细表'"));
    ScriptedPrompter p;
    auto *w = static_cast<TFindck_StockFBlistfrm *>(ShowStockDistributionReport("mainfrm", {}, {}, {}, {}));
    QVERIFY(w);
    QTRY_COMPARE(w->DBGridEh1->rowCount(), 3);
    doubleClickRow(w->DBGridEh1, 0);
    // The double click opens nothing; the only trace is the refusal message.
    QVERIFY(!openGoodsInOutDetail());
    QCOMPARE(p.shownMessages(), QStringList{"您无权操作该功能！"});
    QVERIFY(f->exec("update UserMod set isRun='√' where Username='Admin' and Modname='商品收发明细表'"));
    closeAll(m_area);
}

void tst_StockDistribution::menuOpensDialog()
{
    ScriptedPrompter p;
    bool shown = false;
    // The handler runs once the dialog is up and modal; its checks run inside it, and shown proves
    // that it ran.
    whenModal<TFindck_StockFBcontfrm>([&shown](TFindck_StockFBcontfrm *dlg) {
        shown = true;
        QCOMPARE(dlg->windowTitle(), QString("库存状况分布"));
        // Pdate and Pstock are hidden, while PGoods and Pspec are shown: the panels of the goods
        // code, name, class and spec conditions.
        QVERIFY(dlg->Pdate->isHidden());
        QVERIFY(!dlg->PGoods->isHidden());
        QVERIFY(!dlg->Pspec->isHidden());
        QVERIFY(dlg->Pstock->isHidden());
        dlg->Btent->click();
    });
    QVERIFY(RunCommand("N112"));
    QVERIFY(shown);
    // The report window is found by its title.
    TReportfrm *w = openReportWindow("库存状况分布");
    QVERIFY(w);
    QTRY_COMPARE(w->DBGridEh1->rowCount(), 3);
    QCOMPARE(p.shownMessages(), QStringList{});
    closeAll(m_area);
}

QTEST_MAIN(tst_StockDistribution)
#include "tst_stockdistribution.moc"
