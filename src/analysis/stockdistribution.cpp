/*
 * Describes the 库存状况分布 report: one row per goods item with its stock over all warehouses, plus a
 * quantity and amount pair per warehouse. The fixed part is built once in stockDistribution. Its
 * runtimeColumns hook, stockDistributionColumns, reads the current warehouse list at each query
 * and passes it to warehousePairColumns, which turns it into numbered figures, bound codes, grid
 * columns and a grouped join. registerStockDistributionReport adds the family to the registry at
 * most once.
 */
#include "analysis/stockdistribution.h"

#include "shell/dataaccess.h"
#include "tradequeries/reportparts.h"
#include "tradequeries/salesreports.h"

using namespace reportparts;

namespace {

ReportDescription stockDistribution()
{
    ReportDescription r;
    r.caption = StockDistribution::Caption;
    r.windowClass = QStringLiteral("TFindck_StockFBlistfrm");
    r.dialogClass = QStringLiteral("TFindck_StockFBcontfrm");
    r.shape = ReportShape::LineList;
    r.source = QStringLiteral("Q_Stockfb");
    r.plainColumns = {QStringLiteral("Goodsnum"), QStringLiteral("Goodsname"), QStringLiteral("Spec"),
                      QStringLiteral("Units"),    QStringLiteral("snum"),      QStringLiteral("sortname"),
                      QStringLiteral("candi"),    QStringLiteral("bar")};
    // All-warehouse totals, with a null treated as 0 before rounding to the account's decimals.
    r.figures = {{QStringLiteral("Allquan"), QStringLiteral("Round(coalesce(AllQuan,0),{n})"), Rounding::Quantity},
                 {QStringLiteral("Allsums"), QStringLiteral("Round(coalesce(Allsums,0),{n})"), Rounding::Amount}};
    r.conditions = {ConditionKind::GoodsCode, ConditionKind::GoodsName, ConditionKind::GoodsClass, ConditionKind::Spec};
    r.order = QStringLiteral("Goodsnum");
    r.rowKey.clear(); // a goods code is listed once
    r.columns = {col("goodsnum", "商品编码"),
                 col("goodsname", "商品名称", 120),
                 col("spec", "规格型号"),
                 col("units", "单位", 50),
                 col("sortname", "类别"),
                 col("Allquan", "全部仓库|数量", 80, Rounding::Quantity, true),
                 col("Allsums", "全部仓库|金额", 80, Rounding::Amount, true),
                 col("bar", "条行码", 70),
                 col("candi", "产地", 70)};
    r.panels.goods = true;
    r.panels.spec = true;
    r.countText = QStringLiteral("共有：%1 种商品");
    // Undated: the report shows current stock, so no date range is applied.
    r.dated = false;
    r.runtimeColumns = stockDistributionColumns;
    // The per-warehouse pairs are tied to the bar column, so they sit between the all-warehouse
    // totals and the barcode.
    r.runtimeColumnsBefore = QStringLiteral("bar");
    return r;
}

} // namespace

RuntimeColumns warehousePairColumns(const QList<WarehouseHead> &warehouses)
{
    RuntimeColumns runtime;
    // Numbers start at 1. With warehouses A and B this yields ckquan1, cksums1, ckquan2, cksums2,
    // and the params A, A, B, B.
    for (int n = 1; n <= warehouses.size(); ++n) {
        const WarehouseHead &w = warehouses[n - 1];
        const QString quantity = QStringLiteral("ckquan") + QString::number(n);
        const QString amount = QStringLiteral("cksums") + QString::number(n);
        // A filter, not a case inside the sum: the other warehouses' rows
        // skip the sum's step, which counts with a pair per warehouse.
        runtime.figures << ReportFigure{quantity,
                                        QStringLiteral("Round(coalesce(sum(Quantity) filter (where Cknum = ?),0),{n})"),
                                        Rounding::Quantity}
                        << ReportFigure{amount,
                                        QStringLiteral("Round(coalesce(sum(Unitsum) filter (where Cknum = ?),0),{n})"),
                                        Rounding::Amount};
        // One code per "?" in the two figures just added, in the same order. The params must stay
        // in step with the figures for the binding to line up.
        runtime.params << w.code << w.code;
        runtime.columns << ReportColumn{quantity, w.name + QStringLiteral("|数量"), 80, Rounding::Quantity, true}
                        << ReportColumn{amount, w.name + QStringLiteral("|金额"), 80, Rounding::Amount, true};
    }
    // With no warehouse there is no join and no grouping, so the goods rows are read alone.
    if (!warehouses.isEmpty()) {
        // One join, grouped by the goods code both sides are walked in.
        runtime.join = QStringLiteral("left join Stockpile using (Goodsnum)");
        runtime.groupBy = QStringLiteral("Goodsnum");
    }
    return runtime;
}

// The conditions are ignored: the columns depend only on the warehouses as they are when the query
// runs.
RuntimeColumns stockDistributionColumns(const ReportConditions &)
{
    SqlQuery q(MainConnectionName);
    if (!q.open(QStringLiteral("select cknum, ckname from T_Storage order by cknum"))) {
        ShowReadFailure(q);
        RuntimeColumns failed;
        failed.failed = true;
        // A failed read yields no columns, only the failed flag; the failure has already been
        // shown.
        return failed;
    }
    QList<WarehouseHead> warehouses;
    for (int row = 0; row < q.recordCount(); ++row)
        warehouses.append({q.value(row, QStringLiteral("cknum")).toString(), q.value(row, QStringLiteral("ckname")).toString()});
    return warehousePairColumns(warehouses);
}

const QList<ReportDescription> &stockDistributionReports()
{
    static const QList<ReportDescription> reports{stockDistribution()};
    return reports;
}

const ReportDescription &stockDistributionReport() { return stockDistributionReports().first(); }

void registerStockDistributionReport()
{
    // The guard makes repeated calls register the family only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerReportFamily(QStringLiteral("stockdistribution"), &stockDistributionReports);
}
