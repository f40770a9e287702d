// The report mould's own conditions and hooks over a tiny bill table: the
// supplier, kind, bill-number-only and fixed-filter conditions with their
// values bound, a source with its own column names, report totals bound into
// figures, the supplier drill-down; offscreen, a summary row opening its bill
// (refused without the bill's run right), titles and counts, columns shown
// by the conditions, and the re-costing that runs before a query.
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradebills/recostdb.h"
#include "tradebills/recostshop.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/tradebillcommands.h"
#include "tradebills/openbill.h"
#include "tradequeries/windows/reportwindows.h"

#include <QLabel>
#include <QMdiArea>
#include <QtTest>

// init gives each test its own fixture with the Tm table and Vm view. The main window stays open
// across all tests.
class tst_ReportMould : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void conditionsSelect_data();
    void conditionsSelect();
    void totalsBoundIntoFigures_data();
    void totalsBoundIntoFigures();
    void supplierDrillDown();
    void summaryRowOpensItsBill();
    void titlesCountAndColumnsByConditions();
    void billKindRangesFoldCase();
    void recostRunsBeforeTheQuery_data();
    void recostRunsBeforeTheQuery();

private:
    std::unique_ptr<MdiMain> m_main;
    // Recreated by init for every test, so rights changes and inserted customers or bills do not
    // carry over. recostRunsBeforeTheQuery drops it early because its shop opens its own account
    // set.
    std::unique_ptr<Fixture> f;
};

namespace {

// Four bills: three in March 2026, one in April.
const QStringList billRows = {
    "create table Tm (Autoid integer primary key, Billnum text, pjnum text, Billdate text, gysname text, "
    "gyssortnum text, Fbilltype text, ygnum text, amount real)",
    "insert into Tm (Billnum, pjnum, Billdate, gysname, gyssortnum, Fbilltype, ygnum, amount) values "
    "('B1','P1','2026-03-01','V1','01','销售出库单','Y1',10), "
    "('B2','B1','2026-03-05','V2','0101','销售退货单','',20), "
    "('B3','','2026-03-31','','','采购入库单','Y2',30), "
    "('B4','','2026-04-01','V1','01','销售出库单','Y1',40)",
    // The same rows under a centre's own column names.
    "create view Vm as select Autoid, Billnum as Fbillnum, pjnum as Fpjnum, Billdate as FBilldate, "
    "gysname as Fgys, gyssortnum as fgyssortnum, Fbilltype from Tm",
};

// Both ends are inclusive: B1 on 1 March and B3 on 31 March are in, and B4 on 1 April is out. With
// no other condition this selects B1, B2 and B3.
ReportConditions march()
{
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    return c;
}

// The conditions list starts with BillNumber; the "billonly" setup in conditionsSelect swaps
// exactly that first entry. The column list has no Fbilltype entry, although plainColumns selects
// it.
ReportDescription lineList()
{
    ReportDescription r;
    r.caption = "模具明细";
    r.windowClass = "TMouldListfrm";
    r.dialogClass = "TMouldCondfrm";
    r.source = "Tm";
    r.plainColumns = {"Billnum", "gysname", "Fbilltype", "amount"};
    r.order = "Billnum";
    r.conditions = {ConditionKind::BillNumber, ConditionKind::SupplierName, ConditionKind::SupplierClass,
                    ConditionKind::Kind};
    r.columns = {{"Billnum", "单据编号"}, {"gysname", "供应商"}, {"amount", "金额", 80, Rounding::Amount, true}};
    return r;
}

// On failure this returns a single "failed: …" entry instead of an empty list. A broken statement
// then shows its error in the QCOMPARE and cannot pass as "matches nothing".
QStringList column(const QString &sql, const QVariantList &params, const QString &field = "Billnum")
{
    SqlQuery q;
    if (!q.open(sql, params))
        return {"failed: " + q.lastError()};
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
        q.seek(r);
        out << q.text(field);
    }
    return out;
}

} // namespace

void tst_ReportMould::initTestCase()
{
    m_main = std::make_unique<MdiMain>(QSize(1000, 700));
    m_main->show();
}

void tst_ReportMould::cleanupTestCase()
{
    // Clears any bill-opening hook a test left, so nothing set by a test is called after the run.
    setBillOpener({});
    m_main.reset();
}

void tst_ReportMould::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    for (const QString &s : billRows)
        QVERIFY2(f->exec(s), qPrintable(s));
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
}

// Windows are closed and deleted before the fixture goes, since an open report could still refer
// to its data.
void tst_ReportMould::cleanup()
{
    static_cast<QMdiArea *>(m_main->centralWidget())->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.reset();
}

// setup names one change to lineList made in conditionsSelect; each set entry is "key=value",
// split at the first '='.
void tst_ReportMould::conditionsSelect_data()
{
    QTest::addColumn<QString>("setup"); // what the row changes in the description
    QTest::addColumn<QStringList>("set"); // condition=value
    QTest::addColumn<QStringList>("expected");
    const QStringList all = {"B1", "B2", "B3"};
    QTest::newRow("nothing set: the range") << "" << QStringList{} << all;
    // B2's document number is B1, so a bill number that also searches document numbers finds both.
    // The bill-number-only condition finds just B1.
    QTest::newRow("bill or document number") << "" << QStringList{"bill=B1"} << QStringList{"B1", "B2"};
    QTest::newRow("bill number alone") << "billonly" << QStringList{"bill=B1"} << QStringList{"B1"};
    QTest::newRow("partial number matches nothing") << "billonly" << QStringList{"bill=B"} << QStringList{};
    QTest::newRow("supplier name") << "" << QStringList{"gys=V2"} << QStringList{"B2"};
    // 01 matches B1 (01) and B2 (0101) as a prefix. B3's empty class must not match.
    QTest::newRow("supplier class and sub-classes; none never matches")
        << "" << QStringList{"gyssort=01"} << QStringList{"B1", "B2"};
    QTest::newRow("kind on its field") << "kindfield" << QStringList{"kind=销售出库单"} << QStringList{"B1"};
    QTest::newRow("category kept, kind on the sub-field")
        << "subkind" << QStringList{"kind=销售管理", "sub=销售退货单"} << QStringList{"B2"};
    QTest::newRow("category alone selects nothing more") << "subkind" << QStringList{"kind=销售管理"} << all;
    // Index 0 picks the first filter (both kinds), index 2 the third (returns only, B2). -1 and an
    // index past the three filters add no term.
    QTest::newRow("kind filter by index") << "filters" << QStringList{"index=2"} << QStringList{"B2"};
    QTest::newRow("kind filter index 0: both") << "filters" << QStringList{"index=0"} << QStringList{"B1", "B2"};
    QTest::newRow("no kind index: all") << "filters" << QStringList{"index=-1"} << all;
    QTest::newRow("kind index beyond the list: all") << "filters" << QStringList{"index=7"} << all;
    // ygnum <> '' drops B2, whose ygnum is empty. With class 01 added, B3 drops out too, since its
    // class is empty.
    QTest::newRow("fixed filter") << "fixed" << QStringList{} << QStringList{"B1", "B3"};
    QTest::newRow("fixed filter with a condition") << "fixed" << QStringList{"gyssort=01"} << QStringList{"B1"};
    QTest::newRow("own column names") << "renamed" << QStringList{"bill=B1"} << QStringList{"B1", "B2"};
    QTest::newRow("own column names, supplier class")
        << "renamed" << QStringList{"gyssort=0101"} << QStringList{"B2"};
    QTest::newRow("field condition") << "fields" << QStringList{"type=销售退货单"} << QStringList{"B2"};
    QTest::newRow("field condition empty: no term") << "fields" << QStringList{"type="} << all;
    // Amounts in March are 10, 20 and 30, so >= 20 gives B2 and B3. An operator outside the
    // allowed list turns the term into one that selects no rows.
    QTest::newRow("chosen comparison, => read as >=")
        << "fields" << QStringList{"amount=20", "op==>"} << QStringList{"B2", "B3"};
    QTest::newRow("comparison outside the list selects nothing")
        << "fields" << QStringList{"amount=20", "op=<>"} << QStringList{};
    QTest::newRow("comparison text never reaches SQL")
        << "fields" << QStringList{"amount=20", "op=>0 or 1"} << QStringList{};
    QTest::newRow("undated: every row") << "undated" << QStringList{} << QStringList{"B1", "B2", "B3", "B4"};
}

void tst_ReportMould::conditionsSelect()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, set);
    QFETCH(QStringList, expected);
    ReportDescription r = lineList();
    if (setup == "billonly")
        r.conditions.replace(0, ConditionKind::BillNumberOnly);
    else if (setup == "kindfield")
        r.kindField = "Fbilltype";
    else if (setup == "subkind")
        r.subKindField = "Fbilltype";
    else if (setup == "filters")
        r.kindFilters = {"Fbilltype = '销售出库单' or Fbilltype = '销售退货单'", "Fbilltype = '销售出库单'",
                         "Fbilltype = '销售退货单'"};
    else if (setup == "fixed")
        r.fixedFilter = "ygnum <> ''";
    else if (setup == "fields")
        r.fieldConditions = {{"type", "Fbilltype"}, {"amount", "amount", "?"}};
    else if (setup == "undated")
        r.dated = false;
    // Kept outside the chain above; the view also needs its condition fields mapped to its own
    // names, for example gyssortnum to fgyssortnum.
    if (setup == "renamed") {
        r.source = "Vm";
        r.plainColumns = {"Fbillnum"};
        r.order = "Fbillnum";
        r.conditionColumns = {{"billdate", "FBilldate"}, {"billnum", "Fbillnum"}, {"pjnum", "Fpjnum"},
                              {"gysname", "Fgys"}, {"gyssortnum", "fgyssortnum"}};
    }
    ReportConditions c = march();
    for (const QString &s : set) {
        // section splits at the first '=' only, so "op==>" gives key op and value "=>", and
        // "type=" gives an empty value.
        const QString key = s.section('=', 0, 0), value = s.section('=', 1);
        if (key == "bill")
            c.billNumber = value;
        else if (key == "gys")
            c.supplierName = value;
        else if (key == "gyssort")
            c.supplierClass = value;
        else if (key == "kind")
            c.kind = value;
        else if (key == "sub")
            c.subKind = value;
        else if (key == "index")
            c.kindIndex = value.toInt();
        else if (key == "type")
            c.values.insert("type", value);
        else if (key == "amount")
            c.values.insert("amount", value.toDouble());
        else if (key == "op")
            c.operators.insert("amount", value);
    }
    const ReportStatement st = reportStatement(r, c, {2, 2, 2});
    // Values are bound, never written into the text.
    for (const QString &s : set) {
        const QString value = s.section('=', 1);
        if (!s.startsWith("index=") && !s.startsWith("op=") && !s.startsWith("amount=") && !s.endsWith('=')
            && !(s.startsWith("kind=") && setup == "subkind")) {
            if (!s.startsWith("gyssort=")) // a class is bound as its prefix range
                QVERIFY(st.params.contains(value));
            QVERIFY2(!st.sql.contains("'" + value + "'"), qPrintable(st.sql));
        }
    }
    // The renamed view exposes the bill number as Fbillnum, so that column is read instead.
    QCOMPARE(column(st.sql, st.params, setup == "renamed" ? "Fbillnum" : "Billnum"), expected);
}

void tst_ReportMould::totalsBoundIntoFigures_data()
{
    QTest::addColumn<QString>("supplierClass");
    QTest::addColumn<QStringList>("expected"); // Billnum:share per row
    // The March amounts 10, 20 and 30 total 60, giving shares 10*100/60 = 16.67, 33.33 and 50.
    // With class 0101 only B2 is left, so its 20 of 20 is 100.
    QTest::newRow("whole range: 60") << "" << QStringList{"B1:16.67", "B2:33.33", "B3:50"};
    QTest::newRow("totals under the same conditions") << "0101" << QStringList{"B2:100"};
}

// Totals are read by a separate statement under the same conditions and then passed to
// reportStatement. There the :zje and :none placeholders in the figures take the read values.
void tst_ReportMould::totalsBoundIntoFigures()
{
    QFETCH(QString, supplierClass);
    QFETCH(QStringList, expected);
    ReportDescription r = lineList();
    r.shape = ReportShape::Summary;
    // No bill has the kind 其他, so the second total sums no rows and comes back NULL.
    r.totals = {{"zje", "sum(amount)"}, {"none", "sum(case when Fbilltype = '其他' then amount end)"}};
    ReportBasis b;
    b.keys = {"Billnum"};
    b.order = "Billnum";
    b.figures = {{"share", "case when :zje = 0 then 0 else Round(sum(amount) * 100.0 / :zje, 2) end"},
                 {"missing", "coalesce(:none, -1)"}};
    r.bases = {b};
    ReportConditions c = march();
    c.supplierClass = supplierClass;

    const ReportStatement totals = totalsStatement(r, c, {2, 2, 2});
    SqlQuery q;
    QCOMPARE(readFirstRow(q, totals.sql, totals.params), ReadResult::Found);
    QVERIFY(q.value("none").isNull());
    // q.number reads the NULL none total into the map, and the figure check below expects it to
    // reach the statement as 0, not -1.
    const ReportTotals read = {{"zje", q.number("zje")}, {"none", q.number("none")}};

    const ReportStatement st = reportStatement(r, c, {2, 2, 2}, read);
    // The total must go in as a parameter, leaving no named placeholder in the text.
    QVERIFY2(!st.sql.contains(":zje"), qPrintable(st.sql));
    QVERIFY(q.open(st.sql, st.params));
    QStringList shares;
    for (int i = 0; i < q.recordCount(); ++i) {
        q.seek(i);
        shares << q.text("Billnum") + ":" + QString::number(q.number("share"));
        QCOMPARE(q.number("missing"), 0.0); // a NULL total is bound as 0
    }
    QCOMPARE(shares, expected);

    // Totals never read: every total bound as 0, the guard gives 0.
    const ReportStatement zero = reportStatement(r, c, {2, 2, 2});
    QVERIFY(q.open(zero.sql, zero.params));
    for (int i = 0; i < q.recordCount(); ++i) {
        q.seek(i);
        QCOMPARE(q.number("share"), 0.0);
    }
}

// A drill-down from a supplier summary row: the row's supplier name replaces the supplier class
// and bill number, the basis drops to 0, and the remaining conditions and dates carry over.
void tst_ReportMould::supplierDrillDown()
{
    ReportConditions s = march();
    s.billNumber = "B1";
    s.supplierClass = "01";
    s.goodsCode = "G1";
    s.basis = 2;
    const ReportConditions d = detailConditions(s, Dimension::Supplier, "V2");
    QCOMPARE(dimensionKeyField(Dimension::Supplier), QString("gysname"));
    QCOMPARE(d.supplierName, QString("V2"));
    QVERIFY(d.supplierClass.isEmpty());
    QVERIFY(d.billNumber.isEmpty());
    QCOMPARE(d.basis, 0);
    QCOMPARE(d.goodsCode, QString("G1")); // the summary's other conditions stay
    QCOMPARE(d.start, s.start);
    // lineList has no goods condition, so of the March bills only the supplier name V2 narrows the
    // result, leaving B2.
    const ReportStatement st = reportStatement(lineList(), d, {2, 2, 2});
    QCOMPARE(column(st.sql, st.params), QStringList{"B2"});
}

void tst_ReportMould::summaryRowOpensItsBill()
{
    ScriptedPrompter p;
    registerTradeBillCommands();
    // Routes the summary's bill opening to the real OpenBillByNumber, so the trade bill window and
    // its rights check are exercised.
    setBillOpener([](const QString &window, const QString &number) { OpenBillByNumber(window, number); });
    QVERIFY(f->exec("insert into T_kh (khnum, khname) values ('K1','客户甲')"));
    QVERIFY(f->exec("insert into B_Goodsout (Billnum, Billdate, khnum, czy) values ('XSCK-001','2026-03-02','K1','Admin')"));
    // Static so the capture-free factory lambda can reach it, and so it stays alive for as long as
    // the registration does.
    static ReportDescription r;
    r.caption = "模具汇总";
    r.windowClass = "TMouldSumfrm";
    r.shape = ReportShape::Summary;
    r.source = "B_Goodsout";
    ReportBasis b;
    b.keys = {"Billnum"};
    b.order = "Billnum";
    b.figures = {{"n", "count(*)"}};
    b.columns = {{"Billnum", "单据编号"}, {"n", "行"}};
    b.billField = "Billnum";
    r.bases = {b};
    r.rowAction = RowAction::OpenBill;
    registerReportWindow(r.caption, nullptr, [] { return new TSummaryfrm(r); });

    // Refused: the bill's own run right decides, as for a line.
    QVERIFY(f->exec("update UserMod set IsRun = 'ㄨ' where Modname = '销售出库单'"));
    TReportfrm *w = ShowReport(r.caption, "mainfrm", march());
    auto *summary = qobject_cast<TSummaryfrm *>(w);
    QVERIFY(summary);
    QCOMPARE(summary->shownGrid()->rowCount(), 1);
    summary->SelzlClick();
    QCOMPARE(p.messages(), QStringList{"您无权操作该功能！"});
    QVERIFY(!Bill_goodsoutfrm);

    QVERIFY(f->exec("update UserMod set IsRun = '√' where Modname = '销售出库单'"));
    doubleClickRow(summary->shownGrid(), 0);
    QVERIFY(Bill_goodsoutfrm);
    QCOMPARE(Bill_goodsoutfrm->Billnum->text(), QString("XSCK-001"));
    // The opened bill window is deleted here and the hook cleared, so neither reaches the next
    // test.
    delete Bill_goodsoutfrm.data();
    setBillOpener({});
}

// The description is static for the capture-free factories. columns[1] is the supplier column,
// hidden while the kind is the 销售管理 category. With subKindField set, the category alone adds no
// term, so all three March bills show.
void tst_ReportMould::titlesCountAndColumnsByConditions()
{
    ScriptedPrompter p;
    static ReportDescription r = lineList();
    r.caption = "模具窗口";
    r.title = "模具标题表";
    r.countText = "共计：%1张单据";
    r.subKindField = "Fbilltype";
    r.columns[1].visibleWhen = [](const ReportConditions &c) { return c.kind != "销售管理"; };
    QList<QString> opened;
    // The hook only records the number; it is cleared before the test returns, since it captures a
    // local list.
    setBillOpener([&opened](const QString &, const QString &number) { opened << number; });
    registerReportWindow(r.caption, [] { return new TReportCondfrm(r); }, [] { return new TLineListfrm(r); });

    // The condition dialog takes its title from r.title, not from the caption.
    std::unique_ptr<TReportCondfrm> dlg(new TReportCondfrm(r));
    QCOMPARE(dlg->windowTitle(), QString("模具标题表"));
    dlg.reset();

    ReportConditions c = march();
    c.kind = "销售管理";
    TReportfrm *w = ShowReport(r.caption, "mainfrm", c);
    QCOMPARE(w->windowTitle(), QString("模具窗口"));
    QCOMPARE(w->Label2->text(), QString("模具标题表"));
    QCOMPARE(w->DBGridEh1->rowCount(), 3);
    QCOMPARE(w->Label3->text(), QString("共计：3张单据"));
    const int gys = w->DBGridEh1->columnOf("gysname");
    QVERIFY(!w->DBGridEh1->isColumnVisible(gys));

    // Checked again at each query.
    c.kind = "所有类别";
    // The category changes to 所有类别, so the supplier column shows again. The sub-kind 销售出库单 narrows
    // March to B1, which the double-click then opens through the hook.
    c.subKind = "销售出库单";
    w = ShowReport(r.caption, "mainfrm", c);
    QVERIFY(w->DBGridEh1->isColumnVisible(gys));
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    QCOMPARE(w->Label3->text(), QString("共计：1张单据"));
    doubleClickRow(w->DBGridEh1, 0);
    QCOMPARE(opened, QList<QString>{"B1"});
    QCOMPARE(p.messages(), QStringList());
    setBillOpener({});
}

// Bill numbers compare without case: a kind ending in Z must still find its
// bills, in either case, and no other kind's.
void tst_ReportMould::billKindRangesFoldCase()
{
    // The nocase collation lets the ranges built by billKindRanges match lower-case numbers. The
    // neighbouring prefixes YSTA, YSU and XSCL must stay out of the ranges for YSTZ, ZJTZ and
    // XSCK.
    QVERIFY(f->exec("create table K (Billnum text collate nocase)"));
    QVERIFY(f->exec("insert into K values ('YSTZ2026-0001'), ('ystz2026-0002'), ('YSTA0001'), ('YSU0001'), "
                    "('XSCK0001'), ('XSCL0001'), ('ZJTZ0001')"));
    QCOMPARE(column("select Billnum from K where " + billKindRanges({"YSTZ", "ZJTZ"}) + " order by Billnum", {}),
             (QStringList{"YSTZ2026-0001", "ystz2026-0002", "ZJTZ0001"}));
    QCOMPARE(column("select Billnum from K where " + billKindRanges({"XSCK"}), {}), QStringList{"XSCK0001"});
}

// 6.0 and 6.5 are the out cost prices expected for the sale when the report leaves the stored cost
// as it is or re-costs first.
void tst_ReportMould::recostRunsBeforeTheQuery_data()
{
    QTest::addColumn<bool>("recostFirst");
    QTest::addColumn<double>("cost");
    QTest::newRow("re-costed first") << true << 6.5;
    QTest::newRow("as stored") << false << 6.0;
}

void tst_ReportMould::recostRunsBeforeTheQuery()
{
    QFETCH(bool, recostFirst);
    QFETCH(double, cost);
    f.reset(); // the shop brings its own account set
    RecostShop shop;
    shop.names("GS1", "CK1");
    shop.purchase("CGRK1", "2024-03-04", "GS1", "CK1", 10, 50);
    shop.purchase("CGRK2", "2024-03-05", "GS1", "CK1", 10, 70);
    shop.sale("XSCK1", "2024-03-06", "GS1", "CK1", 5);
    {
        // The first purchase edited to 60: its pair is queued for re-costing.
        Transaction tx;
        QVERIFY(UpdateStock("GS1", "CK1", 0, 10, 5, 50));
        QVERIFY(DeleteGoodsLedgerRows("CGRK1"));
        QVERIFY(tx.commit());
    }
    shop.purchase("CGRK1", "2024-03-04", "GS1", "CK1", 10, 60);
    QVERIFY(shop.number("select count(*) from Oth_GoodsEdit") > 0);

    // Static for the capture-free factory. It is reset because the static keeps the previous data
    // row's description, and recostFirst differs per row.
    static ReportDescription r;
    r = ReportDescription();
    r.caption = "模具成本";
    r.source = "V_GoodsAllList";
    r.plainColumns = {"Billnum", "OutcbPrice"};
    r.order = "Billnum";
    r.rowKey.clear();
    // Only the sale line has an outgoing quantity, so the grid holds exactly one row whose cost
    // can be checked.
    r.fixedFilter = "OutQuantity > 0";
    r.columns = {{"Billnum", "单据编号"}, {"OutcbPrice", "成本价"}};
    r.recostFirst = recostFirst;
    registerReportWindow(r.caption, nullptr, [] { return new TLineListfrm(r); });
    ReportConditions c;
    c.start = QDate(2024, 3, 1);
    c.end = QDate(2024, 3, 31);
    TReportfrm *w = ShowReport(r.caption, "mainfrm", c);
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    QCOMPARE(w->DBGridEh1->value(0, "OutcbPrice").toDouble(), cost);
    // A re-costing run empties the queue; a report that does not re-cost leaves the queued pair in
    // place.
    QCOMPARE(shop.number("select count(*) from Oth_GoodsEdit") == 0, recostFirst);
    // The window is closed while the shop, and the account set it opened, still exist; the shop is
    // destroyed when this function returns.
    static_cast<QMdiArea *>(m_main->centralWidget())->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_ReportMould)
#include "tst_reportmould.moc"
