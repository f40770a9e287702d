#include "tradequeries/profitreports.h"
#include "tradequeries/reportparts.h"
#include "tradequeries/salesreports.h"

// Own names: a unity build may put this file beside the sales reports.
namespace profitdescriptions {
namespace {

using R = Rounding;

using reportparts::amount;
using reportparts::col;
using reportparts::qty;
using reportparts::rate;

ReportColumn price(const char *field, const char *title) { return col(field, title, 80, R::Price); }

ReportFigure figure(const char *name, const char *expression, Rounding r = R::None)
{
    return {QString::fromLatin1(name), QString::fromLatin1(expression), r};
}

// Bill number (detail and staff only), goods, spec, customer, warehouse,
// handler, department, operator: the order the sales reports apply them in.
QList<ConditionKind> lineConditions(bool billNumber)
{
    QList<ConditionKind> c;
    if (billNumber)
        c << ConditionKind::BillNumber;
    c << ConditionKind::GoodsCode << ConditionKind::GoodsName << ConditionKind::GoodsClass << ConditionKind::Spec
      << ConditionKind::CustomerName << ConditionKind::CustomerClass << ConditionKind::Warehouse
      << ConditionKind::Handler << ConditionKind::Department << ConditionKind::Operator;
    return c;
}

// Every dialog of these reports offers the same panels; the summary's
// bill-number field stays, though the summary does not use it.
DialogPanels allPanels()
{
    DialogPanels p;
    p.billNumber = p.goods = p.spec = p.customer = p.warehouse = p.handler = p.operatorList = true;
    return p;
}

ReportDescription grossProfitDetail()
{
    ReportDescription r;
    r.caption = ProfitReport::GrossProfitDetail;
    r.windowClass = QStringLiteral("findxs_Mlmxlistfrm");
    r.dialogClass = QStringLiteral("findxs_Mlmxcontfrm");
    r.source = QStringLiteral("Q_Goodsoutlist");
    r.recostFirst = true;
    r.plainColumns = QStringList{"billdate", "billnum", "khnum", "khname", "goodsnum", "goodsname", "spec", "Units",
                                 "snum",     "sortname", "bar",  "candi",  "ygname",   "bmname",    "czy"};
    // The margin is 0 without an amount and for a line sold at or below
    // cost; the profit keeps its own value, negative for a loss.
    r.figures = {
        figure("Quantity", "Round(Quantity, {n})", R::Quantity),
        figure("price", "Round(price, {n})", R::Price),
        figure("Unitsum", "Round(Unitsum, {n})", R::Amount),
        figure("cprice", "Round(Cprice, {n})", R::Price),
        figure("cunitsum", "Round(CUnitsum, {n})", R::Amount),
        figure("maoli", "Round(coalesce(Unitsum, 0) - coalesce(CUnitsum, 0), {n})", R::Amount),
        figure("maolilv", "case when coalesce(Unitsum, 0) = 0 then 0 "
                          "when Unitsum - coalesce(CUnitsum, 0) <= 0 then 0 "
                          "else Round((Unitsum - coalesce(CUnitsum, 0)) / Unitsum * 100, 2) end"),
    };
    r.conditions = lineConditions(true);
    // Date, then bill by entry, then row: what the date index yields unsorted.
    r.order = QStringLiteral("Billdate, BillAutoid, Rownum");
    r.columns = {col("billdate", "单据日期"),     col("billnum", "单据编号", 110), col("khnum", "客户编码"),
                 col("khname", "客户", 120),      col("goodsnum", "商品编码"),     col("goodsname", "商品名称", 120),
                 col("spec", "规格型号"),         col("Units", "单位", 50),        col("snum", "类别编码"),
                 col("sortname", "商品类别"),     qty("Quantity", "销售数量"),     price("price", "销售单价"),
                 amount("Unitsum", "销售金额"),   price("cprice", "成本单价"),     amount("cunitsum", "成本金额"),
                 amount("maoli", "销售毛利"),     rate("maolilv", "毛利率%", 2),   col("bar", "条码"),
                 col("candi", "产地"),            col("ygname", "经办人"),         col("bmname", "部门"),
                 col("czy", "操作员")};
    r.panels = allPanels();
    r.actionButton = QStringLiteral("查看单据");
    return r;
}

// The summary's figures; the department basis rounds the quantity and the
// two average prices to the amount decimals. An average is 0 where the
// key's quantities sum to 0 (rounded), instead of a division by zero.
QList<ReportFigure> summaryFigures(bool department)
{
    const Rounding marked = department ? R::Amount : R::Quantity;
    const Rounding markedPrice = department ? R::Amount : R::Price;
    return {
        figure("xsquan", "Round(coalesce(sum(Quantity), 0), {n})", marked),
        figure("xssums", "Round(coalesce(sum(Unitsum), 0), {n})", R::Amount),
        figure("xsprice", "case when Round(coalesce(sum(Quantity), 0), {Q}) = 0 then 0 "
                          "else Round(sum(Unitsum) / sum(Quantity), {n}) end",
               markedPrice),
        figure("cbsums", "Round(coalesce(sum(CUnitsum), 0), {n})", R::Amount),
        figure("cbprice", "case when Round(coalesce(sum(Quantity), 0), {Q}) = 0 then 0 "
                          "else Round(coalesce(sum(CUnitsum), 0) / sum(Quantity), {n}) end",
               markedPrice),
        figure("maoli", "Round(coalesce(sum(Unitsum), 0) - coalesce(sum(CUnitsum), 0), {n})", R::Amount),
        figure("maolilv", "case when coalesce(sum(Unitsum), 0) = 0 then 0 "
                          "when sum(Unitsum) - coalesce(sum(CUnitsum), 0) <= 0 then 0 "
                          "else Round((sum(Unitsum) - coalesce(sum(CUnitsum), 0)) / sum(Unitsum) * 100, 2) end"),
    };
}

QList<ReportColumn> summaryColumns(bool department)
{
    const Rounding marked = department ? R::Amount : R::Quantity;
    const Rounding markedPrice = department ? R::Amount : R::Price;
    return {col("xsquan", "销售数量", 80, marked, true), amount("xssums", "销售金额"),
            col("xsprice", "平均售价", 80, markedPrice),  amount("cbsums", "成本金额"),
            col("cbprice", "平均成本价", 80, markedPrice), amount("maoli", "销售毛利"),
            rate("maolilv", "毛利率", 2)};
}

ReportBasis basis(const char *item, Dimension dimension, const char *keys, const char *order, const char *title,
                  const char *suffix, const char *grid, const QList<ReportColumn> &keyColumns)
{
    const bool department = dimension == Dimension::Department;
    ReportBasis b = reportparts::basisHead(item, dimension, keys, order, title, suffix, grid);
    b.figures = summaryFigures(department);
    b.columns = keyColumns + summaryColumns(department);
    if (dimension == Dimension::Goods)
        b.columns << col("bar", "条码") << col("candi", "产地");
    return b;
}

ReportDescription grossProfitSummary()
{
    ReportDescription r;
    r.caption = ProfitReport::GrossProfitSummary;
    r.windowClass = QStringLiteral("findxs_MlhzListfrm");
    r.dialogClass = QStringLiteral("findxs_MlhzContfrm");
    r.shape = ReportShape::Summary;
    r.source = QStringLiteral("Q_Goodsoutlist");
    r.recostFirst = true;
    r.conditions = lineConditions(false);
    r.panels = allPanels();
    r.rowAction = RowAction::OpenDetail;
    r.detailCaption = ProfitReport::GrossProfitDetail;
    r.bases = {
        // Goods rows split by storage location.
        basis("商品汇总", Dimension::Goods, "Goodsnum,Goodsname,spec,snum,sortname,units,bar,candi,hw", "Goodsnum",
              "商品销售毛利汇总表", "", "DBGridEh1",
              {col("Goodsnum", "商品编码"), col("Goodsname", "商品名称", 120), col("spec", "规格型号"),
               col("sortname", "类别"), col("units", "单位", 50)}),
        basis("客户汇总", Dimension::Customer, "khnum,khname,khsort", "khnum", "客户销售毛利汇总表", "kh", "DBGridkh",
              {col("khnum", "客户编码"), col("khname", "客户", 120), col("khsort", "客户类别")}),
        basis("经办人汇总", Dimension::Handler, "ygnum,ygname,bmname", "ygnum", "业务员销售毛利汇总表", "yg", "DBGridyg",
              {col("ygnum", "员工编码"), col("ygname", "业务员"), col("bmname", "所属部门")}),
        basis("部门汇总", Dimension::Department, "bmnum,bmname", "bmnum", "部门销售毛利汇总表", "bm", "DBGridbm",
              {col("bmnum", "部门编码"), col("bmname", "部门名称")}),
    };
    return r;
}

ReportDescription staffPerformance()
{
    ReportDescription r;
    r.caption = ProfitReport::StaffPerformance;
    r.title = ProfitReport::StaffPerformanceTitle;
    r.windowClass = QStringLiteral("Findxs_ygyjlistfrm");
    r.dialogClass = QStringLiteral("Findxs_ygyjcontfrm");
    r.shape = ReportShape::Summary;
    // Received and open amounts from the open-item view by bill number. The
    // view cannot take a bill number into its parts from a per-bill lookup
    // (it would be read whole once per bill): joined, it is read once, its
    // sales-out part only, and found by an automatic index.
    r.source = QStringLiteral("Q_Goodsoutlist left join (select oldbillnum, yesget, Noget from Q_notget "
                              "where oldbilltype = '销售出库') N on N.oldbillnum = Q_Goodsoutlist.Billnum");
    r.conditions = lineConditions(true);
    // Bills without a handler are left out.
    r.fixedFilter = QStringLiteral("ygnum <> ''");
    r.panels = allPanels();
    r.rowAction = RowAction::OpenBill;
    r.actionButton = QStringLiteral("查看单据");

    ReportBasis b;
    b.item = QStringLiteral("业务员汇总");
    b.dimension = Dimension::Handler;
    // The bill's total and discount are the header's: one value per bill.
    b.keys = QStringList{"ygnum", "ygname", "bmname", "Billnum", "Billdate", "Totsum", "yhje"};
    b.order = QStringLiteral("ygnum, Billnum");
    b.title = ProfitReport::StaffPerformanceTitle;
    b.gridName = QStringLiteral("DBGridEh1");
    b.billField = QStringLiteral("Billnum");
    b.figures = {
        figure("xssums", "Round(Totsum, {n})", R::Amount),
        figure("yhsums", "Round(yhje, {n})", R::Amount),
        // The goods, warehouse and customer conditions pick the lines counted here.
        figure("backsums", "Round(coalesce(sum(Unsums), 0), {n})", R::Amount),
        figure("cbsums", "Round(coalesce(sum(CUnitsum), 0), {n})", R::Amount),
        // One open-item row per bill: max() reads it, empty where there is none.
        figure("yessums", "Round(max(N.yesget), {n})", R::Amount),
        figure("nosums", "Round(max(N.Noget), {n})", R::Amount),
        // The returns do not reduce the profit: the bill total less its lines' cost.
        figure("maoli", "Round(Totsum - coalesce(sum(CUnitsum), 0), {n})", R::Amount),
    };
    b.columns = {col("ygnum", "员工编号"),      col("ygname", "业务员"),       col("bmname", "所属部门"),
                 col("Billnum", "单据编码", 110), col("Billdate", "单据日期"),  amount("xssums", "销售金额"),
                 amount("yhsums", "优惠金额"),  amount("backsums", "退货金额"), amount("yessums", "已收金额"),
                 amount("nosums", "未收金额"),  amount("cbsums", "成本金额"),  amount("maoli", "销售毛利")};
    r.bases = {b};
    return r;
}

} // namespace
} // namespace profitdescriptions

const QList<ReportDescription> &profitReports()
{
    using namespace profitdescriptions;
    static const QList<ReportDescription> reports = {grossProfitDetail(), grossProfitSummary(), staffPerformance()};
    return reports;
}

void registerProfitReports() { registerReportFamily(QStringLiteral("profitreports"), &profitReports); }
