#include "tradequeries/rankingreports.h"

#include "tradequeries/reportparts.h"

namespace {

// The net figures of a key: sales less returns. The view carries a sales
// line's figures in xs*/xscb and a return line's in back*, the other side 0.
const char *const netSales = "(sum(xssums) - sum(backsums))";
const char *const netProfit = "(sum(xssums) - sum(xscb) - (sum(backsums) - sum(backcb)))";

QList<ReportFigure> rankingFigures(bool goods)
{
    QList<ReportFigure> f;
    if (goods) // gross quantities, read by no grid
        f << ReportFigure{QStringLiteral("xs1"), QStringLiteral("sum(xsquan)")}
          << ReportFigure{QStringLiteral("xs2"), QStringLiteral("sum(backquan)")};
    const QString sales = QLatin1String(netSales);
    const QString profit = QLatin1String(netProfit);
    f << ReportFigure{QStringLiteral("xsQuan"), QStringLiteral("Round(sum(xsquan) - sum(backquan), {n})"), Rounding::Quantity}
      << ReportFigure{QStringLiteral("xssums"), QStringLiteral("Round(%1, {n})").arg(sales), Rounding::Amount}
      << ReportFigure{QStringLiteral("cbsums"), QStringLiteral("Round(sum(xscb) - sum(backcb), {n})"), Rounding::Amount}
      << ReportFigure{QStringLiteral("xslr"), QStringLiteral("Round(%1, {n})").arg(profit), Rounding::Amount}
      // Share of all sales; a selection netting to nothing has no shares.
      << ReportFigure{QStringLiteral("xsb"),
                      QStringLiteral("case when :zje = 0 then 0 else Round(Round(%1 / :zje, 4) * 100, 2) end").arg(sales)}
      // Margin against the key's own net amount, negative for a returns-only
      // key; an amount that rounds to nothing has none (float noise would
      // otherwise divide by almost 0).
      << ReportFigure{QStringLiteral("lrl"),
                      QStringLiteral("case when Round(%1, {A}) = 0 or sum(xssums) is null then 0 "
                                     "else Round(%2 / %1 * 100, 4) end")
                          .arg(sales, profit)}
      // Share of all profit; a key sold at a loss has none.
      << ReportFigure{QStringLiteral("lrb"),
                      QStringLiteral("case when :zlr = 0 or %1 < 0 then 0 else Round(Round(%1 / :zlr, 4) * 100, 2) end")
                          .arg(profit)};
    return f;
}

QList<ReportColumn> figureColumns()
{
    return {reportparts::col("xsQuan", "销售数量", 80, Rounding::Quantity, true), reportparts::col("xssums", "销售金额", 90, Rounding::Amount, true),
            reportparts::col("cbsums", "成本金额", 90, Rounding::Amount, true),   reportparts::col("xslr", "销售利润", 90, Rounding::Amount, true),
            reportparts::rate("xsb", "销售比率%", 2),                        reportparts::rate("lrl", "利润率%", 4),
            reportparts::rate("lrb", "利润比率%", 2)};
}

ReportBasis rankBasis(const char *item, Dimension dimension, const char *keys, const char *order, const char *title,
                  const char *suffix, const char *grid, const QList<ReportColumn> &columns)
{
    ReportBasis b = reportparts::basisHead(item, dimension, keys, order, title, suffix, grid);
    b.figures = rankingFigures(dimension == Dimension::Goods);
    b.columns = columns;
    return b;
}

ReportDescription salesRanking()
{
    ReportDescription r;
    r.caption = RankingReport::SalesRanking;
    r.windowClass = QStringLiteral("Findxs_outphlistfrm");
    r.dialogClass = QStringLiteral("Findxs_outphcontfrm");
    r.shape = ReportShape::Summary;
    r.source = QStringLiteral("Q_xsphlist");
    r.conditions = {ConditionKind::BillNumber, ConditionKind::GoodsCode,    ConditionKind::GoodsName,
                    ConditionKind::GoodsClass, ConditionKind::Spec,         ConditionKind::CustomerName,
                    ConditionKind::CustomerClass, ConditionKind::Warehouse, ConditionKind::Handler,
                    ConditionKind::Department, ConditionKind::Operator};
    r.panels.billNumber = r.panels.goods = r.panels.spec = r.panels.customer = true;
    r.panels.warehouse = r.panels.handler = r.panels.operatorList = true;
    r.rowAction = RowAction::OpenDetail; // rows have no drill-down: the window hides it
    r.queryFailure = QStringLiteral("数据库连接出现问题，请重新登陆再试！");
    // Line costs are current before they are summed.
    r.recostFirst = true;
    // Net sales and net profit of the whole selection: each side rounded,
    // then the returns taken off.
    r.totals = {{QStringLiteral("zje"),
                 QStringLiteral("Round(coalesce(sum(xssums), 0), {A}) - Round(coalesce(sum(backsums), 0), {A})")},
                {QStringLiteral("zlr"),
                 QStringLiteral("Round(coalesce(sum(xssums), 0) - coalesce(sum(xscb), 0), {A}) "
                                "- Round(coalesce(sum(backsums), 0) - coalesce(sum(backcb), 0), {A})")}};
    const QList<ReportColumn> figures = figureColumns();
    r.bases = {
        rankBasis("商品销售排行", Dimension::Goods, "Goodsnum,goodsname,spec,Units,bar,candi", "goodsnum", "商品销售排行榜",
              "", "DBGridEh1",
              QList<ReportColumn>{reportparts::col("goodsnum", "商品编码"), reportparts::col("goodsname", "商品名称", 120),
                                  reportparts::col("spec", "规格型号"), reportparts::col("Units", "单位", 50)}
                  + figures + QList<ReportColumn>{reportparts::col("candi", "产地"), reportparts::col("bar", "条码")}),
        rankBasis("客户销售排行", Dimension::Customer, "khnum,khname,khsort", "khnum", "客户销售排行榜", "kh", "DBGridkh",
              QList<ReportColumn>{reportparts::col("khnum", "客户编码"), reportparts::col("khname", "客户名称", 120), reportparts::col("khsort", "客户类别")}
                  + figures),
        rankBasis("经办人销售排行", Dimension::Handler, "ygnum,ygname,bmname", "ygnum", "经办人销售排行榜", "yg",
              "DBGridyg",
              QList<ReportColumn>{reportparts::col("ygnum", "员工编码"), reportparts::col("ygname", "经办人"), reportparts::col("bmname", "所属部门")}
                  + figures),
        rankBasis("部门销售排行", Dimension::Department, "bmnum,bmname", "bmnum", "部门销售排行榜", "bm", "DBGridbm",
              QList<ReportColumn>{reportparts::col("bmnum", "部门编码"), reportparts::col("bmname", "部门名称")} + figures),
    };
    return r;
}

} // namespace

const QList<ReportDescription> &rankingReports()
{
    static const QList<ReportDescription> reports = {salesRanking()};
    return reports;
}
