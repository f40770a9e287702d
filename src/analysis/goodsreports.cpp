/*
 * Describes the goods in/out detail statement and the goods stock summary as data for the report
 * and statement engines, plus the SQL that feeds the detail. goodsStockBalance supplies each goods
 * item's undated opening stock and its ledger sums, and goodsBalanceReport wraps that balance with
 * the goods and warehouse conditions. goodsSummary then adds its figures and columns on top. The
 * summary's row action opens the detail by its caption. stockStatement, stockStatementOpening and
 * stockMovementStatement build that detail: ledger movements framed by rounded opening and closing
 * rows. registerGoodsReports puts both under the "goodsreports" family name.
 */
#include "analysis/goodsreports.h"

#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"
#include "tradequeries/salesreports.h"

namespace {

// Columns default to 80 wide, unrounded and without a footer sum; the summary's figure columns
// pass true so the footer totals them.
ReportColumn column(const char *field, const char *title, int width = 80, Rounding r = Rounding::None,
                    bool sum = false)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, r, sum};
}

// Ties a statement column to the ledger figure of the same meaning; stockStatement uses one such
// take for each of the six in/out figures as the classifier's fallback.
StatementTake whenNotZero(const char *column, const char *figure)
{
    return {QString::fromLatin1(column), QString::fromLatin1(figure), 1, true, {}, 0};
}

// Every figure made here carries Rounding::Amount; the summary writes its Round(..., {n})
// expressions through this helper.
ReportFigure amountFigure(const char *name, const char *expression)
{
    return {QString::fromLatin1(name), QString::fromLatin1(expression), Rounding::Amount};
}

// Bound dates use the yyyy-MM-dd text form that the ledger's Billdate range tests compare against.
QString day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Builds on the shared goods balance report and makes each row, or the "收发明细" button, open the
// statement captioned GoodsReport::Detail.
ReportDescription goodsSummary()
{
    ReportDescription r = goodsBalanceReport(GoodsReport::Summary, "TFindCk_iohzlistfrm", "TFindCk_iohzcontfrm");
    r.rowAction = RowAction::OpenDetail;
    r.detailCaption = GoodsReport::Detail;
    r.actionButton = QStringLiteral("收发明细");
    ReportBasis b;
    b.dimension = Dimension::Goods;
    // The keys are the aliases of goodsStockBalance's master select, so a row stands for one goods
    // item with its descriptive columns.
    b.keys = goodsStockKeys();
    b.order = QStringLiteral("goodsnum");
    b.title = GoodsReport::Summary;
    b.gridName = QStringLiteral("DBGridEh1");
    // Quantities are rounded to the amount decimals as the amounts are.
    b.figures = {amountFigure("firquan", "Round(FirQ + FirInQ - FirOutQ, {n})"),
                 amountFigure("firsums", "Round(FirS + FirInS - FirOutS, {n})"),
                 amountFigure("inquan", "Round(InQ, {n})"),
                 amountFigure("insums", "Round(InS, {n})"),
                 amountFigure("outquan", "Round(OutQ, {n})"),
                 amountFigure("outsums", "Round(OutS, {n})"),
                 amountFigure("lastquan", "Round(FirQ + FirInQ - FirOutQ + InQ - OutQ, {n})"),
                 amountFigure("lastsums", "Round(FirS + FirInS - FirOutS + InS - OutS, {n})")};
    // The opening figures add the ledger movements before the start to the undated opening stock.
    // With FirQ 10, FirInQ 5, FirOutQ 3, InQ 4 and OutQ 6, firquan is 12 and lastquan is 12 + 4 −
    // 6 = 10. Every figure column is summed in the footer; the descriptive goods columns are not.
    b.columns = {column("goodsnum", "商品编码"),
                 column("goodsname", "商品名称", 120),
                 column("spec", "规格型号"),
                 column("units", "单位", 50),
                 column("goodssort", "类别"),
                 column("firquan", "期初结存|数量", 80, Rounding::Amount, true),
                 column("firsums", "期初结存|金额", 80, Rounding::Amount, true),
                 column("inquan", "本期收入|数量", 80, Rounding::Amount, true),
                 column("insums", "本期收入|金额", 80, Rounding::Amount, true),
                 column("outquan", "本期发出|数量", 80, Rounding::Amount, true),
                 column("outsums", "本期发出|金额", 80, Rounding::Amount, true),
                 column("lastquan", "期末结存|数量", 80, Rounding::Amount, true),
                 column("lastsums", "期末结存|金额", 80, Rounding::Amount, true),
                 column("bar", "条码"),
                 column("candi", "产地")};
    r.bases = {b};
    return r;
}

} // namespace

// Writes one row per movement into Tempckiomx under the listed columns.
StatementDescription stockStatement()
{
    StatementDescription d;
    d.caption = GoodsReport::Detail;
    d.windowClass = QStringLiteral("TFindck_ckiomxlistfrm");
    d.table = QStringLiteral("Tempckiomx");
    d.columns = {"billdate", "billtype", "zy",       "inquan",   "inprice",   "insums",  "outquan",
                 "outprice", "outsums",  "Lastquan", "lastprice", "lastsums", "billnum"};
    // Date, bill number and zy go across unchanged, from the ledger field on the right to the
    // statement column on the left.
    d.copies = {{QStringLiteral("billdate"), QStringLiteral("Billdate")},
                {QStringLiteral("billnum"), QStringLiteral("Billnum")},
                {QStringLiteral("zy"), QStringLiteral("zy")}};
    // These are exactly the rounded aliases stockMovementStatement selects, so the two lists must
    // stay in step.
    d.figureFields = {"InQuantity", "Incbprice", "Incbsum", "OutQuantity", "Outcbprice", "Outcbsum"};
    d.classifier.otherwise = {whenNotZero("inquan", "InQuantity"),   whenNotZero("inprice", "Incbprice"),
                              whenNotZero("insums", "Incbsum"),      whenNotZero("outquan", "OutQuantity"),
                              whenNotZero("outprice", "Outcbprice"), whenNotZero("outsums", "Outcbsum")};
    // The running balance carries lastsums forward by Incbsum less OutCbsum and Lastquan by
    // InQuantity less OutQuantity, both at amount decimals, with lastprice at price decimals. For
    // example, a stock of 10 worth 50 that takes in 4 for 20 becomes 14 worth 70.
    d.balance = {"lastsums", "Incbsum", "OutCbsum", Rounding::Amount, "Lastquan", "InQuantity", "OutQuantity",
                 Rounding::Amount, "lastprice", Rounding::Price};
    // Only the in and out quantities and amounts are totalled; the running balance columns are
    // left out of the totals.
    d.totals = {{"inquan", Rounding::None}, {"insums", Rounding::None}, {"outquan", Rounding::None},
                {"outsums", Rounding::None}};
    // The in and out price columns of the closing row are tied to the amount and quantity columns
    // named beside each, rounded to price decimals.
    d.closingPrices = {{"inprice", "insums", "inquan", Rounding::Price},
                       {"outprice", "outsums", "outquan", Rounding::Price}};
    // The frame puts the opening and closing labels in billtype and dates those rows in billdate.
    d.frame = {"billtype", "billdate", false, "期初结存", "期末结存"};
    // The query returns the raw Iotype and OthIotype, not a bill type text, so each movement's
    // billtype cell is filled from the two here.
    d.finishMovement = [](const SqlQuery &row, StatementMovement &m) {
        m.cells.insert(QStringLiteral("billtype"),
                       stockBillType(row.text(QStringLiteral("Iotype")), row.text(QStringLiteral("OthIotype"))));
    };
    d.gridColumns = {column("billdate", "日期"),
                     column("billtype", "业务类型", 100),
                     column("zy", "摘要", 120),
                     column("inquan", "入库|数量", 70, Rounding::Amount),
                     column("inprice", "入库|单价", 70, Rounding::Amount),
                     column("insums", "入库|金额", 80, Rounding::Amount),
                     column("outquan", "出库|数量", 70, Rounding::Amount),
                     column("outprice", "出库|单价", 70, Rounding::Amount),
                     column("outsums", "出库|金额", 80, Rounding::Amount),
                     column("Lastquan", "结存|数量", 70, Rounding::Amount),
                     column("lastprice", "结存|单价", 70, Rounding::Amount),
                     column("lastsums", "结存|金额", 80, Rounding::Amount),
                     column("billnum", "单据编号", 110)};
    return d;
}

// Quantities use amountDecimals as the running Lastquan does, so the opening row and the running
// figures share one scale.
StatementOpening stockStatementOpening(const StockBalance &b, int amountDecimals)
{
    StatementOpening o;
    o.openingQuantity = RoundDecimals(amountDecimals, b.openingQuantity);
    o.opening = RoundDecimals(amountDecimals, b.openingAmount);
    o.closingQuantity = RoundDecimals(amountDecimals, b.closingQuantity());
    o.closing = RoundDecimals(amountDecimals, b.closingAmount());
    return o;
}

ReportStatement stockMovementStatement(const QString &goods, const QString &warehouse, const QDate &start,
                                       const QDate &end, const ReportDecimals &decimals)
{
    // The quantity decimals fill %1 twice, for the in and the out quantity; the price decimals
    // fill %2 and the amount decimals %3.
    const QString q = QString::number(decimals.quantity), p = QString::number(decimals.price),
                  a = QString::number(decimals.amount);
    ReportStatement st;
    st.sql = QStringLiteral("select Billdate, Billnum, Iotype, OthIotype, zy, Round(InQuantity,%1) as InQuantity, "
                            "Round(InCbprice,%2) as Incbprice, Round(Incbsum,%3) as Incbsum, "
                            "Round(OutQuantity,%1) as OutQuantity, Round(OutCbprice,%2) as Outcbprice, "
                            "Round(Outcbsum,%3) as Outcbsum from V_GoodsAllList where Goodsnum=?")
                 .arg(q, p, a);
    st.params << goods;
    // Parameters are appended in placeholder order, so the warehouse test must come before the
    // date range; with no warehouse, rows of every warehouse are read together.
    if (!warehouse.isEmpty()) {
        st.sql += QStringLiteral(" and Cknum=?");
        st.params << warehouse;
    }
    // Rows of one bill share their entry time; the row key keeps their order.
    st.sql += QStringLiteral(" and Billdate>=? and Billdate<=? order by Billdate, Indate, Autoid");
    // Both ends are inclusive, so a one-day range binds the same day twice.
    st.params << day(start) << day(end);
    return st;
}

const QList<ReportDescription> &goodsReports()
{
    // Built once on first use and kept for the program's life, so the returned reference stays
    // valid.
    static const QList<ReportDescription> reports{goodsSummary()};
    return reports;
}

void registerGoodsReports()
{
    registerReportFamily(QStringLiteral("goodsreports"), &goodsReports);
    // Unlike the report family, the statement family hands back a freshly built list on each call.
    registerStatementFamily(QStringLiteral("goodsreports"), [] { return QList<StatementDescription>{stockStatement()}; });
}

BalanceDescription goodsStockBalance()
{
    BalanceDescription d;
    // M is the goods table and C the category table supplying Sortname. FirstStockpile is read
    // whole and filtered by cknum. V_GoodsAllList is flagged true and filtered by Cknum, with each
    // of its figure columns summed once before the start and once in the range.
    d.master = {QStringLiteral("T_Goods"),
                QStringLiteral("Goodsnum"),
                QStringLiteral("Goodsname"),
                QStringLiteral("snum"),
                QStringLiteral("T_GoodsSort"),
                {QStringLiteral("M.Goodsnum as goodsnum"), QStringLiteral("M.Goodsname as goodsname"),
                 QStringLiteral("M.spec as spec"), QStringLiteral("M.units as units"),
                 QStringLiteral("C.Sortname as goodssort"), QStringLiteral("M.Bar as bar"),
                 QStringLiteral("M.candi as candi")}};
    // The opening stock has no date; the ledger up to the end day is read
    // once, split into before the start and the range.
    d.sources = {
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
          {QStringLiteral("OutS"), QStringLiteral("Outcbsum"), BalanceSpan::InRange, {}}}}};
    return d;
}

ReportDescription goodsBalanceReport(const QString &caption, const char *windowClass, const char *dialogClass)
{
    ReportDescription r;
    r.caption = caption;
    r.windowClass = QString::fromLatin1(windowClass);
    r.dialogClass = QString::fromLatin1(dialogClass);
    r.shape = ReportShape::Balance;
    r.conditions = {ConditionKind::GoodsCode, ConditionKind::GoodsName, ConditionKind::GoodsClass, ConditionKind::Spec,
                    ConditionKind::Warehouse};
    r.panels.goods = true;
    r.panels.spec = true;
    r.panels.warehouse = true;
    r.balance = goodsStockBalance();
    return r;
}

// Must equal the aliases in goodsStockBalance's master select, or a key would name a column the
// query never returns.
QStringList goodsStockKeys()
{
    return {QStringLiteral("goodsnum"), QStringLiteral("goodsname"), QStringLiteral("spec"), QStringLiteral("units"),
            QStringLiteral("goodssort"), QStringLiteral("bar"), QStringLiteral("candi")};
}
