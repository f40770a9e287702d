// The balance at a date: every master row listed, its opening and range
// sums from one grouped pass per ledger up to the end date, over start
// dates before, on and after the movements; the conditions on the master
// and on the warehouse; the plan with the covering indexes; and the summary
// window that shows such a result from its first block and drills down by
// the row's code.
#include "platform/rowsource.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/reportdescription.h"
#include "tradequeries/windows/reportwindows.h"

#include <QLabel>
#include <QtTest>

#include <functional>

using ConditionSetter = std::function<void(ReportConditions &)>;
// Registering the std::function type lets a QTest data column hold a lambda, so each data row can
// carry its own change to the conditions.
Q_DECLARE_METATYPE(ConditionSetter)

class tst_BalanceStatement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void receivablesAtStartDates_data();
    void receivablesAtStartDates();
    void goodsAtStartDates_data();
    void goodsAtStartDates();
    void conditionsSelectMasterRows_data();
    void conditionsSelectMasterRows();
    void passReadsCoveringIndex_data();
    void passReadsCoveringIndex();
    void windowPaintsFirstBlockThenCounts();
    void rowDrillsDownByCode();
    void failedReadShowsMessageAndNoRows();

private:
    // The fixture holds the test database and m_main the main window. Both live for the whole run:
    // initTestCase creates them and cleanupTestCase destroys them, the window first.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// Each caption both names a report and is the key its window is registered under. brokenCaption
// names a copy of the goods report whose ledger table does not exist.
const QString receivableCaption = QStringLiteral("应收账款汇总表");
const QString receivableDetailCaption = QStringLiteral("应收账款明细表");
const QString goodsCaption = QStringLiteral("商品收发汇总表");
const QString brokenCaption = QStringLiteral("收发业务汇总表");

// Every figure in both reports gets Rounding::Amount. The expected rows therefore show G003's
// 0.125 at two places.
ReportFigure figure(const QString &name, const QString &expression)
{
    return {name, expression, Rounding::Amount};
}

// Receivables by customer: the opening values, the money ledger with the
// discount counted as received, write-offs and rows off the books left out.
const ReportDescription &receivables()
{
    // The lambda runs once, on the first call. Every later caller gets a reference to the same
    // description, including the copy initTestCase makes for the broken report.
    static const ReportDescription r = [] {
        ReportDescription r;
        r.caption = receivableCaption;
        r.windowClass = QStringLiteral("TFind_yskhzfrm");
        r.shape = ReportShape::Balance;
        r.conditions = {ConditionKind::CustomerName, ConditionKind::CustomerClass};
        r.rowAction = RowAction::OpenDetail;
        r.detailCaption = receivableDetailCaption;
        // The master is given as its table, key, name, class column, class table and select list.
        // Opening is Qcys minus Qcyus: for K001 that is 100 - 30 = 70, for K003 it is 20 - 0 = 20.
        r.balance.master = {QStringLiteral("T_kh"), QStringLiteral("khnum"), QStringLiteral("khname"),
                            QStringLiteral("snum"), QStringLiteral("T_khsort"),
                            {QStringLiteral("M.khnum as khnum"), QStringLiteral("M.khname as khname"),
                             QStringLiteral("C.Sortname as khsort"), QStringLiteral("M.Qcys - M.Qcyus as Opening")}};
        // coalesce turns a null discount into 0. Without it, SKD-0002's null yhsum would make its
        // received value null instead of 10.
        const QString received = QStringLiteral("Getsum + coalesce(yhsum,0)");
        // The filter drops NoAccount = 1 rows and every Billnum from 'ZJHX' up to but not
        // including 'ZJHY', which covers the ZJHX-0001 write-off. Each value is summed twice, once
        // before the start date and once within the range.
        r.balance.sources = {{QStringLiteral("V_BankAllList"),
                              QStringLiteral("khnum"),
                              QStringLiteral("NoAccount = 0 and not (Billnum >= 'ZJHX' and Billnum < 'ZJHY')"),
                              true,
                              {},
                              {{QStringLiteral("FirGet"), received, BalanceSpan::BeforeStart, {}},
                               {QStringLiteral("FirPay"), QStringLiteral("Paysum"), BalanceSpan::BeforeStart, {}},
                               {QStringLiteral("NowGet"), received, BalanceSpan::InRange, {}},
                               {QStringLiteral("NowPay"), QStringLiteral("Paysum"), BalanceSpan::InRange, {}}}}};
        // Grouped by customer code and ordered by khnum, so the rows come out as K001, K002, K003.
        // The keys become plain columns beside the figures.
        ReportBasis b;
        b.dimension = Dimension::CustomerCode;
        b.keys = {QStringLiteral("khnum"), QStringLiteral("khname"), QStringLiteral("khsort")};
        b.order = QStringLiteral("khnum");
        b.title = receivableCaption;
        b.gridName = QStringLiteral("DBGridEh1");
        // The closing figure does not depend on the start date, because whatever leaves the range
        // enters the opening. Start 2026-03-10: opening 70 - 0 + 200 = 270, closing 270 + 0 - 115
        // = 155. Start 2026-03-01: 70 + 200 - 115 = 155.
        b.figures = {figure("FirstSum", "Round(Opening - FirGet + FirPay, {n})"), figure("NowSum", "Round(NowPay, {n})"),
                     figure("NowoverSum", "Round(NowGet, {n})"),
                     figure("BalSum", "Round(Opening - FirGet + FirPay + NowPay - NowGet, {n})")};
        // The numeric columns take width 80, amount rounding and a flag. khsort is a key but is
        // shown last.
        b.columns = {{"khnum", "客户编号"},
                     {"khname", "客户名称"},
                     {"FirstSum", "期初应收", 80, Rounding::Amount, true},
                     {"NowSum", "本期应收", 80, Rounding::Amount, true},
                     {"NowoverSum", "本期已收", 80, Rounding::Amount, true},
                     {"BalSum", "应收余额", 80, Rounding::Amount, true},
                     {"khsort", "客户类别"}};
        r.bases = {b};
        return r;
    }();
    return r;
}

// Goods in and out: the opening stock and the goods ledger, a warehouse by
// name, and one kind column (sales returns) as a conditional sum.
const ReportDescription &goods()
{
    // Built once in the same way as receivables(). initTestCase copies it for the broken report.
    static const ReportDescription r = [] {
        ReportDescription r;
        r.caption = goodsCaption;
        r.windowClass = QStringLiteral("TFindCk_iohzlistfrm");
        r.shape = ReportShape::Balance;
        r.conditions = {ConditionKind::GoodsCode, ConditionKind::GoodsName, ConditionKind::GoodsClass,
                        ConditionKind::Spec, ConditionKind::Warehouse};
        r.rowAction = RowAction::OpenDetail;
        r.detailCaption = QStringLiteral("商品收发明细表");
        // The goods master adds spec and the class name. The class comes from T_GoodsSort through
        // snum.
        r.balance.master = {QStringLiteral("T_Goods"), QStringLiteral("Goodsnum"), QStringLiteral("Goodsname"),
                            QStringLiteral("snum"), QStringLiteral("T_GoodsSort"),
                            {QStringLiteral("M.Goodsnum as goodsnum"), QStringLiteral("M.Goodsname as goodsname"),
                             QStringLiteral("M.spec as spec"), QStringLiteral("C.Sortname as goodssort")}};
        // The opening stock has no filter and only Whole spans, so the start date never moves it.
        // The ledger splits its sums by span. Each source names its own warehouse column, cknum or
        // Cknum, and the warehouse condition narrows both, as the per-warehouse rows show.
        r.balance.sources = {
            {QStringLiteral("FirstStockpile"),
             QStringLiteral("Goodsnum"),
             {},
             false,
             QStringLiteral("cknum"),
             {{QStringLiteral("FirQ"), QStringLiteral("FirQuantity"), BalanceSpan::Whole, {}},
              {QStringLiteral("FirS"), QStringLiteral("FirSum"), BalanceSpan::Whole, {}}}},
            {QStringLiteral("V_GoodsAllList"),
             QStringLiteral("Goodsnum"),
             {},
             true,
             QStringLiteral("Cknum"),
             {{QStringLiteral("FirInQ"), QStringLiteral("InQuantity"), BalanceSpan::BeforeStart, {}},
              {QStringLiteral("FirInS"), QStringLiteral("Incbsum"), BalanceSpan::BeforeStart, {}},
              {QStringLiteral("FirOutQ"), QStringLiteral("OutQuantity"), BalanceSpan::BeforeStart, {}},
              {QStringLiteral("FirOutS"), QStringLiteral("Outcbsum"), BalanceSpan::BeforeStart, {}},
              {QStringLiteral("InQ"), QStringLiteral("InQuantity"), BalanceSpan::InRange, {}},
              {QStringLiteral("InS"), QStringLiteral("Incbsum"), BalanceSpan::InRange, {}},
              {QStringLiteral("OutQ"), QStringLiteral("OutQuantity"), BalanceSpan::InRange, {}},
              {QStringLiteral("OutS"), QStringLiteral("Outcbsum"), BalanceSpan::InRange, {}},
              {QStringLiteral("XsBackQ"), QStringLiteral("OutQuantity"), BalanceSpan::InRange,
               QStringLiteral("Iotype = '销售退货'")}}}};
        // The basis groups by goods and orders by goodsnum. xsbackquan is computed as a figure but
        // has no column in the grid.
        ReportBasis b;
        b.dimension = Dimension::Goods;
        b.keys = {QStringLiteral("goodsnum"), QStringLiteral("goodsname"), QStringLiteral("spec"),
                  QStringLiteral("goodssort")};
        b.order = QStringLiteral("goodsnum");
        b.title = goodsCaption;
        b.gridName = QStringLiteral("DBGridEh1");
        // Worked example, start 2026-03-11. firquan = 15 + 20 - 8 = 27. lastquan = 27 + 3
        // (transfer in) - 1 (return -2 plus transfer out 3) = 29. lastsums = 150 + 230 - 90 = 290.
        b.figures = {figure("firquan", "Round(FirQ + FirInQ - FirOutQ, {n})"),
                     figure("firsums", "Round(FirS + FirInS - FirOutS, {n})"), figure("inquan", "Round(InQ, {n})"),
                     figure("outquan", "Round(OutQ, {n})"),
                     figure("lastquan", "Round(FirQ + FirInQ - FirOutQ + InQ - OutQ, {n})"),
                     figure("lastsums", "Round(FirS + FirInS - FirOutS + InS - OutS, {n})"),
                     figure("xsbackquan", "Round(XsBackQ, {n})")};
        b.columns = {{"goodsnum", "商品编码"},
                     {"goodsname", "商品名称"},
                     {"firquan", "期初结存|数量", 80, Rounding::Amount, true},
                     {"firsums", "期初结存|金额", 80, Rounding::Amount, true},
                     {"inquan", "本期收入|数量", 80, Rounding::Amount, true},
                     {"outquan", "本期发出|数量", 80, Rounding::Amount, true},
                     {"lastquan", "期末结存|数量", 80, Rounding::Amount, true},
                     {"lastsums", "期末结存|金额", 80, Rounding::Amount, true}};
        r.bases = {b};
        return r;
    }();
    return r;
}

// The end defaults to 2026-03-31. G001's purchase on 2026-04-02 and K003's sale on 2026-04-05
// therefore fall after the range and count nowhere.
ReportConditions range(const QDate &start, const QDate &end = QDate(2026, 3, 31))
{
    ReportConditions c;
    c.start = start;
    c.end = end;
    return c;
}

// "key: field=value ..." per row, numbers as they compare.
QStringList rowsOf(const ReportStatement &st, const QStringList &fields)
{
    // The statement opens with its own parameters. A failure comes back as a single "failed:"
    // line, so QCOMPARE prints the database error instead of an unexplained empty list.
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields) {
            const QVariant v = q.value(r, field);
            // Doubles are printed with 12 significant digits. 70.0 prints as "70" and 0.12 as
            // "0.12", without binary noise; every other type goes through toString.
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString());
        }
        lines << cells.join(' ');
    }
    return lines;
}

// Runs SQLite's query plan for the same SQL and parameters and keeps the detail text of each step.
QStringList planOf(const ReportStatement &st)
{
    SqlQuery q;
    if (!q.open("explain query plan " + st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    for (int r = 0; r < q.recordCount(); ++r)
        lines << q.value(r, "detail").toString();
    return lines;
}

// The statements run in order, and the first failure returns false so that initTestCase's QVERIFY
// stops the run. Class 0101 has parent 01, which lets the class condition show that it takes
// sub-classes. The warehouses are named in T_Storage because the conditions give a warehouse by
// name.
bool addBalanceData(Fixture &f)
{
    const QStringList statements = {
        "insert into T_khsort (Snum, Pnum, Sortname) values ('01','0','批发'), ('0101','01','二批'), ('02','0','零售')",
        // K001 opens at 100 - 30; K002 has nothing; K003 moves only after the end date.
        "insert into T_kh (khnum, khname, snum, Qcys, Qcyus) values ('K001','客户一','01',100,30), "
        "('K002','客户二','0101',0,0), ('K003','客户三','02',20,0)",
        "insert into V_BankAllList (Billdate, Billnum, khnum, Getsum, Paysum, yhsum, NoAccount) values "
        "('2026-03-05','XSCK-0001','K001',0,200,0,0), "
        "('2026-03-10','SKD-0001','K001',100,0,5,0), "
        "('2026-03-12','XSCK-0002','K001',0,50,0,1), "      // off the books
        "('2026-03-15','SKD-0002','K001',10,0,null,0), "    // no discount value
        "('2026-03-20','ZJHX-0001','K001',30,0,0,0), "      // a write-off
        "('2026-04-05','XSCK-0003','K003',0,40,0,0)",
        "insert into T_GoodsSort (Snum, Pnum, Sortname) values ('01','0','饮料'), ('02','0','食品')",
        "insert into T_Goods (Goodsnum, Goodsname, spec, snum) values ('G001','可乐','330ml','01'), "
        "('G002','雪碧','500ml','01'), ('G003','方便面','袋装','02')",
        "insert into T_Storage (cknum, ckname) values ('CK01','主仓库'), ('CK02','分仓库')",
        "insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirSum) values ('G001','CK01',10,100), "
        "('G001','CK02',5,50)",
        "insert into V_GoodsAllList (Billdate, Billnum, Goodsnum, Cknum, InQuantity, Incbsum, OutQuantity, Outcbsum, "
        "Iotype) values "
        "('2026-03-05','CGRK-0001','G001','CK01',20,200,0,0,'采购入库'), "
        "('2026-03-10','XSCK-0001','G001','CK01',0,0,8,80,'销售出库'), "
        "('2026-03-15','XSTH-0001','G001','CK01',0,0,-2,-20,'销售退货'), "
        "('2026-03-20','DBCK-0001','G001','CK01',0,0,3,30,'调拨出库-调拨'), "
        "('2026-03-20','DBCK-0001','G001','CK02',3,30,0,0,'调拨入库-调拨'), "
        "('2026-04-02','CGRK-0002','G001','CK01',100,1000,0,0,'采购入库'), "
        "('2026-03-25','CGRK-0003','G003','CK01',0.125,1,0,0,'采购入库')",
    };
    for (const QString &s : statements) {
        if (!f.exec(s))
            return false;
    }
    return true;
}

} // namespace

void tst_BalanceStatement::initTestCase()
{
    // The database is filled before any report reads it.
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addBalanceData(*f));
    // The decimal places are set once for the whole run, before any window opens.
    loginContext().QtyDecimals = 3;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;

    // The main window must be shown and active before ShowReport opens report windows inside it.
    m_main = std::make_unique<MdiMain>(QSize(1100, 720));
    QVERIFY(m_main->showActive());
    // Each factory builds a TSummaryfrm from the shared description. ShowReport later finds the
    // factory by caption.
    for (const ReportDescription *r : {&receivables(), &goods()})
        registerReportWindow(r->caption, {}, [r] { return new TSummaryfrm(*r); });
    // Static, so the captureless factory below can refer to it and it outlives initTestCase.
    // sources[1] is the goods ledger, so only the movement read fails.
    static ReportDescription broken = goods();
    broken.caption = brokenCaption;
    broken.balance.sources[1].table = QStringLiteral("NoSuchLedger");
    registerReportWindow(brokenCaption, {}, [] { return new TSummaryfrm(broken); });
    // The detail stands in as a window that only keeps what it was given.
    registerReportWindow(receivableDetailCaption, {}, [] { return new TSummaryfrm(receivables()); });
}

// The windows go first, then the whole-read limit returns to 0 in case a window test stopped
// before restoring it, and the database closes last.
void tst_BalanceStatement::cleanupTestCase()
{
    m_main.reset();
    setWholeReadLimit(0);
    f.reset();
}

void tst_BalanceStatement::receivablesAtStartDates_data()
{
    // One row per start date against the same data: before, on, the day after, and after every
    // movement.
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QStringList>("rows"); // khnum FirstSum NowSum NowoverSum BalSum
    // K001 counts the sale of 200, the receipt of 100 with 5 discount and the
    // receipt of 10 without a discount value; never the write-off or the row
    // off the books. K003's sale after the end date counts nowhere.
    QTest::newRow("start before the movements")
        << QDate(2026, 3, 1) << QStringList{"K001 70 200 115 155", "K002 0 0 0 0", "K003 20 0 0 20"};
    // The 2026-03-05 sale is now before the start, so FirPay is 200 and the opening is 270. The
    // 2026-03-10 receipt falls inside the range because the start day is included, so 115 is still
    // received in range.
    QTest::newRow("start on the receipt")
        << QDate(2026, 3, 10) << QStringList{"K001 270 0 115 155", "K002 0 0 0 0", "K003 20 0 0 20"};
    // The receipt of 105 (100 plus the discount of 5) is now before the start: 70 + 200 - 105 =
    // 165. Only the 10 remains in range.
    QTest::newRow("start the day after the receipt")
        << QDate(2026, 3, 11) << QStringList{"K001 165 0 10 155", "K002 0 0 0 0", "K003 20 0 0 20"};
    // Every movement is before the start, so the opening already equals the closing of 155. K002
    // has no movements and still gets a row of zeros.
    QTest::newRow("start after the movements")
        << QDate(2026, 3, 21) << QStringList{"K001 155 0 0 155", "K002 0 0 0 0", "K003 20 0 0 20"};
}

void tst_BalanceStatement::receivablesAtStartDates()
{
    QFETCH(QDate, start);
    QFETCH(QStringList, rows);
    // Two decimal places for each of the three roundings.
    const ReportStatement st = reportStatement(receivables(), range(start), {2, 2, 2});
    QCOMPARE(rowsOf(st, {"khnum", "FirstSum", "NowSum", "NowoverSum", "BalSum"}), rows);
}

void tst_BalanceStatement::goodsAtStartDates_data()
{
    // The goods rows add a warehouse condition; an empty name means all warehouses.
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QStringList>("rows"); // goodsnum firquan firsums inquan outquan lastquan lastsums xsbackquan
    // G001 opens 10 + 5; in March: purchase 20, sale 8, return -2, transfer
    // 3 from the main to the other warehouse; a purchase after the end date.
    // G003's 0.125 rounds half to even at two places.
    QTest::newRow("all, start before")
        << QDate(2026, 3, 1) << QString()
        << QStringList{"G001 15 150 23 9 29 290 -2", "G002 0 0 0 0 0 0 0", "G003 0 0 0.12 0 0.12 1 0"};
    // The purchase of 20 on 2026-03-05 moves into the opening: 15 + 20 = 35 and 150 + 200 = 350.
    // In range, only the transfer-in of 3 is received, and 8 - 2 + 3 = 9 goes out.
    QTest::newRow("all, start on the sale")
        << QDate(2026, 3, 10) << QString()
        << QStringList{"G001 35 350 3 9 29 290 -2", "G002 0 0 0 0 0 0 0", "G003 0 0 0.12 0 0.12 1 0"};
    // The sale of 8 joins the opening: 35 - 8 = 27 and 350 - 80 = 270. Goods out in range are -2 +
    // 3 = 1.
    QTest::newRow("all, start after the sale")
        << QDate(2026, 3, 11) << QString()
        << QStringList{"G001 27 270 3 1 29 290 -2", "G002 0 0 0 0 0 0 0", "G003 0 0 0.12 0 0.12 1 0"};
    // G003's purchase on 2026-03-25 now falls before the start and opens at 0.12 and 1. xsbackquan
    // is 0 because the return on 2026-03-15 is no longer in range.
    QTest::newRow("all, start after the movements")
        << QDate(2026, 3, 26) << QString()
        << QStringList{"G001 29 290 0 0 29 290 0", "G002 0 0 0 0 0 0 0", "G003 0.12 1 0 0 0.12 1 0"};
    // Main warehouse (CK01): opening 10/100, in 20, out 8 - 2 + 3 = 9, closing 21. Sums: 100 + 200
    // - 90 = 210.
    QTest::newRow("main warehouse: the transfer issues")
        << QDate(2026, 3, 1) << QString("主仓库")
        << QStringList{"G001 10 100 20 9 21 210 -2", "G002 0 0 0 0 0 0 0", "G003 0 0 0.12 0 0.12 1 0"};
    // Other warehouse (CK02): opening 5/50 and the transfer-in 3/30 give 8/80. G003 was bought
    // into CK01, so it stays at zero here.
    QTest::newRow("other warehouse: the transfer receives")
        << QDate(2026, 3, 1) << QString("分仓库")
        << QStringList{"G001 5 50 3 0 8 80 0", "G002 0 0 0 0 0 0 0", "G003 0 0 0 0 0 0 0"};
    // A warehouse name that matches nothing zeroes every sum, but every master row is still
    // listed.
    QTest::newRow("unknown warehouse: every goods item, nothing moved")
        << QDate(2026, 3, 1) << QString("无此仓库")
        << QStringList{"G001 0 0 0 0 0 0 0", "G002 0 0 0 0 0 0 0", "G003 0 0 0 0 0 0 0"};
}

void tst_BalanceStatement::goodsAtStartDates()
{
    QFETCH(QDate, start);
    QFETCH(QString, warehouse);
    QFETCH(QStringList, rows);
    ReportConditions c = range(start);
    c.warehouse = warehouse;
    // The goods report is built with 3, 2 and 2 decimal places. The expected rows still show
    // amounts at two places.
    const ReportStatement st = reportStatement(goods(), c, {3, 2, 2});
    QCOMPARE(rowsOf(st, {"goodsnum", "firquan", "firsums", "inquan", "outquan", "lastquan", "lastsums", "xsbackquan"}),
             rows);
}

void tst_BalanceStatement::conditionsSelectMasterRows_data()
{
    QTest::addColumn<bool>("ofGoods");
    QTest::addColumn<ConditionSetter>("set");
    QTest::addColumn<QStringList>("rows"); // key and closing figure
    // Class 01 takes K002 through its sub-class 0101. K003, in class 02, drops out. The closing
    // figures match those of the unconditioned report.
    QTest::newRow("customer class and its sub-classes")
        << false << ConditionSetter([](ReportConditions &c) { c.customerClass = "01"; })
        << QStringList{"K001 155", "K002 0"};
    QTest::newRow("customer by name")
        << false << ConditionSetter([](ReportConditions &c) { c.customerName = "客户三"; }) << QStringList{"K003 20"};
    // The receivables report does not take a goods code, so the condition is ignored and all three
    // customers stay.
    QTest::newRow("a condition the report does not take")
        << false << ConditionSetter([](ReportConditions &c) { c.goodsCode = "G001"; })
        << QStringList{"K001 155", "K002 0", "K003 20"};
    QTest::newRow("goods by code")
        << true << ConditionSetter([](ReportConditions &c) { c.goodsCode = "G001"; }) << QStringList{"G001 29"};
    // G001 in the other warehouse only: 5 + 3 = 8.
    QTest::newRow("goods by name and warehouse")
        << true << ConditionSetter([](ReportConditions &c) {
               c.goodsName = "可乐";
               c.warehouse = "分仓库";
           }) << QStringList{"G001 8"};
    // Class 01 holds both G001 and G002. The spec narrows it to G002, which never moved, so it
    // closes at 0.
    QTest::newRow("goods by category and spec")
        << true << ConditionSetter([](ReportConditions &c) {
               c.goodsClass = "01";
               c.spec = "500ml";
           }) << QStringList{"G002 0"};
}

void tst_BalanceStatement::conditionsSelectMasterRows()
{
    QFETCH(bool, ofGoods);
    QFETCH(ConditionSetter, set);
    QFETCH(QStringList, rows);
    ReportConditions c = range(QDate(2026, 3, 1));
    set(c);
    // Both reports use the same rounding here, so the closing keys can be compared as whole
    // numbers.
    const ReportStatement st = reportStatement(ofGoods ? goods() : receivables(), c, {2, 2, 2});
    QCOMPARE(rowsOf(st, ofGoods ? QStringList{"goodsnum", "lastquan"} : QStringList{"khnum", "BalSum"}), rows);
}

void tst_BalanceStatement::passReadsCoveringIndex_data()
{
    QTest::addColumn<bool>("ofGoods");
    QTest::addColumn<ConditionSetter>("set");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("access"); // how the index is read
    // The key column comes first, then the columns the filter and the date spans read, then every
    // summed column. This lets the pass read only the index and come out in key order.
    const QString bank =
        "create index test_bank_kh_date on V_BankAllList (khnum, NoAccount, Billdate, Billnum, Paysum, Getsum, yhsum)";
    // The ledger key is followed by the warehouse column and the date. Iotype is included because
    // XsBackQ's conditional sum reads it.
    const QString goodsIndex = "create index test_goods_pair_date on V_GoodsAllList (Goodsnum, Cknum, Billdate, "
                               "InQuantity, Incbsum, OutQuantity, Outcbsum, Iotype)";
    const ConditionSetter all = [](ReportConditions &) {};
    // Without a master condition the whole index is read (SCAN). A single customer by name narrows
    // the read to that key's entries (SEARCH).
    QTest::newRow("money ledger, every customer") << false << all << "V_BankAllList" << bank << "SCAN";
    QTest::newRow("money ledger, one customer by name")
        << false << ConditionSetter([](ReportConditions &c) { c.customerName = "客户一"; }) << "V_BankAllList" << bank
        << "SEARCH";
    QTest::newRow("goods ledger, every goods item") << true << all << "V_GoodsAllList" << goodsIndex << "SCAN";
    QTest::newRow("goods ledger, one goods item in one warehouse")
        << true << ConditionSetter([](ReportConditions &c) {
               c.goodsCode = "G001";
               c.warehouse = "主仓库";
           })
        << "V_GoodsAllList" << goodsIndex << "SEARCH";
}

void tst_BalanceStatement::passReadsCoveringIndex()
{
    QFETCH(bool, ofGoods);
    QFETCH(ConditionSetter, set);
    QFETCH(QString, table);
    QFETCH(QString, index);
    QFETCH(QString, access);
    const ReportDescription &r = ofGoods ? goods() : receivables();
    ReportConditions c = range(QDate(2026, 3, 1));
    set(c);
    const ReportStatement st = reportStatement(r, c, {2, 2, 2});
    // Without a covering index the pass still walks an index, never the table.
    for (const QString &line : planOf(st))
        QVERIFY2(!line.startsWith("SCAN " + table) || line.contains("INDEX"), qPrintable(line));

    // With one, it reads the index alone (a condition on the master: only
    // its keys' entries), in key order: no sort for the groups.
    QVERIFY(f->exec(index));
    // The third space-separated word of the statement, for example test_bank_kh_date.
    const QString name = index.section(' ', 2, 2);
    const QStringList plan = planOf(st);
    // The index is dropped before the checks. A failing QVERIFY returns at once, and the index
    // would otherwise stay in place for the later rows.
    f->exec("drop index " + name);
    // Exactly one plan line must read the ledger through this index alone, with the expected
    // access word.
    QVERIFY2(plan.filter(QRegularExpression("^" + access + " " + table + " USING COVERING INDEX " + name)).size() == 1,
             qPrintable(plan.join('\n')));
    // With no GROUP BY line, SQLite needs no temporary B-tree to group, because the index already
    // delivers the rows in key order.
    QVERIFY2(plan.filter("GROUP BY").isEmpty(), qPrintable(plan.join('\n')));
}

void tst_BalanceStatement::windowPaintsFirstBlockThenCounts()
{
    // 300 goods items more: more than a block and more than a whole read.
    QVERIFY(f->exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                    "insert into T_Goods (Goodsnum, Goodsname, snum) select printf('H%04d', i), 'x', '02' from n"));
    // The 303 goods rows are far above 50, so the count cannot come from a whole read and stays
    // pending at first.
    setWholeReadLimit(50);
    TReportfrm *w = ShowReport(goodsCaption, "mainfrm", range(QDate(2026, 3, 1)));
    QVERIFY(w);
    DataGrid *grid = static_cast<TSummaryfrm *>(w)->shownGrid();
    GridModel *m = grid->gridModel();
    // Right after opening, only the first block is loaded and the count label is still empty.
    QVERIFY(m->isCountPending());
    QCOMPARE(m->rowCount(), GridModel::blockRows());
    QCOMPARE(w->Label3->text(), QString());
    // The first row is already complete: G001 closes at 29.
    QCOMPARE(grid->value(0, "lastquan").toDouble(), 29.0);
    // Events are processed until the background count finishes.
    QTRY_VERIFY(!m->isCountPending());
    QCOMPARE(m->rowCount(), 303);
    QCOMPARE(w->Label3->text(), QString("共计：303 条数据"));
    // 290 from G001 plus 1 from G003; G002 and the 300 added rows add nothing.
    QCOMPARE(grid->footerDisplayText(grid->columnOf("lastsums")), QString("291.00"));
    // Ordered by goodsnum, the H rows sort after G, so the last row, 303 - 1 = 302, is H0300.
    QCOMPARE(grid->value(302, "goodsnum").toString(), QString("H0300"));
    // Removing the rows and the limit leaves the later tests with the three goods and no limit.
    QVERIFY(f->exec("delete from T_Goods where Goodsnum like 'H%'"));
    setWholeReadLimit(0);
}

void tst_BalanceStatement::rowDrillsDownByCode()
{
    // The prompter records every prompt call made while it is in scope.
    ScriptedPrompter p;
    ReportConditions c = range(QDate(2026, 3, 1));
    c.customerClass = "01";
    auto *w = static_cast<TSummaryfrm *>(ShowReport(receivableCaption, "mainfrm", c));
    QVERIFY(w);
    // Class 01 gives K001 and K002; this waits until both rows have loaded.
    QTRY_COMPARE(w->shownGrid()->rowCount(), 2);
    // Row 0 is K001, because the rows are ordered by khnum.
    doubleClickRow(w->shownGrid(), 0);
    QVERIFY(openReportWindow(receivableDetailCaption));
    // Reads back the conditions the detail window was opened with.
    const ReportConditions detail = storedConditions(receivableDetailCaption);
    QCOMPARE(detail.customerCode, QString("K001"));
    QCOMPARE(detail.customerName, QString("客户一"));
    // The drill-down passes the row's code and name and the same dates, but not the class
    // condition of the summary.
    QCOMPARE(detail.customerClass, QString());
    QCOMPARE(detail.start, c.start);
    QCOMPARE(detail.end, c.end);
    // Only the wait indicator may appear; a message box would fail the test.
    for (const auto &call : p.calls())
        QVERIFY2(call.function == "ShowWait", qPrintable(call.text));
}

void tst_BalanceStatement::failedReadShowsMessageAndNoRows()
{
    ScriptedPrompter p;
    TReportfrm *w = ShowReport(brokenCaption, "mainfrm", range(QDate(2026, 3, 1)));
    QVERIFY(w);
    QStringList shown;
    for (const auto &call : p.calls())
        if (call.function == "ShowMsg")
            shown << call.text;
    // The failed read shows exactly one message.
    QCOMPARE(shown, QStringList{"数据库连接错误，请关闭程序重新进入！"});
    QCOMPARE(w->Label3->text(), QString("共计：0 条数据"));
    QCOMPARE(static_cast<TSummaryfrm *>(w)->shownGrid()->rowCount(), 0);
    // Nothing to print or to drill into.
    w->BprintClick();
    QCOMPARE(p.calls().last().text, QString("没有数据可以打印，请查询后再试！"));
    // SelzlClick gets the same no-data prompt.
    w->SelzlClick();
    QCOMPARE(p.calls().last().text, QString("没有数据可以打印，请查询后再试！"));
}

QTEST_MAIN(tst_BalanceStatement)
#include "tst_balancestatement.moc"
