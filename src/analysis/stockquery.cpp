/*
 * Describes the current-stock query in two views over Q_Stockpile. The split view is a line list
 * with one row per goods item and warehouse. The merged view is a summary that groups by goods and
 * sums quantity and amount. describeCommon gives both views the same caption, classes, panels,
 * quick searches and two field conditions: a quantity comparison whose operator comes from the
 * dialog, and a non-zero filter. stockQueryConditions builds the dialog's conditions, and
 * stockTreeConditions narrows them for a category node or quick search. stockQueryStatement picks
 * the view from the conditions' basis.
 */
#include "analysis/stockquery.h"

#include "tradequeries/salesreports.h"

namespace {

// Names under which the dialog's quantity comparison and zero-stock filter are stored in
// ReportConditions values and operators.
const QString StockQuantityCondition = QStringLiteral("quantity");
const QString StockNonZeroCondition = QStringLiteral("nonzero");

ReportColumn stockGridColumn(const char *field, const char *title, int width, Rounding rounding = Rounding::None,
                    bool sum = false, bool hidden = false)
{
    ReportColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.rounding = rounding;
    c.sum = sum;
    c.hidden = hidden;
    return c;
}

// With split set, the hidden warehouse code and the warehouse name go between the unit and the
// quantity. The merged view leaves them out.
QList<ReportColumn> stockColumns(bool split)
{
    QList<ReportColumn> columns{stockGridColumn("goodsnum", "商品编码", 90), stockGridColumn("goodsname", "商品名称", 140),
                                stockGridColumn("spec", "规格", 80), stockGridColumn("Units", "单位", 50)};
    if (split)
        columns << stockGridColumn("cknum", "仓库编码", 70, Rounding::None, false, true) << stockGridColumn("ckname", "仓库名称", 90);
    columns << stockGridColumn("Quantity", "库存数量", 80, Rounding::Quantity, true)
            << stockGridColumn("Price", "单价", 80, Rounding::Price) << stockGridColumn("Unitsum", "金额", 90, Rounding::Amount, true)
            << stockGridColumn("snum", "类别编码", 70, Rounding::None, false, true) << stockGridColumn("sortname", "类别", 80)
            << stockGridColumn("bar", "条形码", 100) << stockGridColumn("candi", "产地", 80);
    return columns;
}

void describeCommon(ReportDescription &r)
{
    r.caption = StockQuery::Caption;
    r.windowClass = QStringLiteral("TFindCk_jsStockfrm");
    r.dialogClass = QStringLiteral("TFindCk_jsStockcontfrm");
    r.source = QStringLiteral("Q_Stockpile");
    r.dated = false;
    r.panels.goods = true;
    r.panels.spec = true;
    r.panels.warehouse = true;
    r.actionButton = QStringLiteral("收发明细");
    r.countText = QStringLiteral("共查询到商品数据：%1条");
    // Compared before a merged view sums: each warehouse's own quantity.
    r.fieldConditions = {{StockQuantityCondition, QStringLiteral("Quantity"), QStringLiteral("?")},
                         {StockNonZeroCondition, QStringLiteral("Quantity"), QStringLiteral("<>")}};
    r.quickSearches = {{QStringLiteral("按编码/名称"), {QStringLiteral("goodsnum"), QStringLiteral("py"), QStringLiteral("goodsname")}},
                       {QStringLiteral("按规格型号"), {QStringLiteral("spec")}},
                       {QStringLiteral("按类别"), {QStringLiteral("snum"), QStringLiteral("sortname")}},
                       {QStringLiteral("按产地"), {QStringLiteral("candi")}}};
}

ReportDescription splitView()
{
    ReportDescription r;
    describeCommon(r);
    r.shape = ReportShape::LineList;
    r.conditions = {ConditionKind::GoodsName, ConditionKind::GoodsClass, ConditionKind::Spec,
                    ConditionKind::Warehouse};
    r.plainColumns = {QStringLiteral("goodsnum"), QStringLiteral("goodsname"), QStringLiteral("spec"),
                      QStringLiteral("units"),    QStringLiteral("cknum"),     QStringLiteral("ckname"),
                      QStringLiteral("snum"),     QStringLiteral("sortname"),  QStringLiteral("bar"),
                      QStringLiteral("candi"),    QStringLiteral("hw")};
    // Rows are already one per goods item and warehouse, so each figure is only rounded, not
    // summed.
    r.figures = {{QStringLiteral("Quantity"), QStringLiteral("Round(Quantity,{n})"), Rounding::Quantity},
                 {QStringLiteral("price"), QStringLiteral("Round(price,{n})"), Rounding::Price},
                 {QStringLiteral("Unitsum"), QStringLiteral("Round(Unitsum,{n})"), Rounding::Amount}};
    // One stock row per goods item and warehouse: this order is unique.
    r.order = QStringLiteral("goodsnum, cknum");
    r.rowKey.clear();
    r.columns = stockColumns(true);
    return r;
}

ReportDescription mergedView()
{
    ReportDescription r;
    describeCommon(r);
    r.shape = ReportShape::Summary;
    r.conditions = {ConditionKind::GoodsName, ConditionKind::GoodsClass, ConditionKind::Spec};
    ReportBasis b;
    b.item = QStringLiteral("合仓查询");
    b.dimension = Dimension::Goods;
    b.keys = {QStringLiteral("Goodsnum"), QStringLiteral("Goodsname"), QStringLiteral("spec"),
              QStringLiteral("units"),    QStringLiteral("snum"),      QStringLiteral("sortname"),
              QStringLiteral("bar"),      QStringLiteral("candi"),     QStringLiteral("hw")};
    b.order = QStringLiteral("goodsnum");
    b.gridName = QStringLiteral("DBGridEh1");
    // A total quantity of 0 gives the price 0, whatever amount is left.
    b.figures = {{QStringLiteral("Quantity"), QStringLiteral("Round(coalesce(sum(Quantity),0),{n})"), Rounding::Quantity},
                 {QStringLiteral("Unitsum"), QStringLiteral("Round(coalesce(sum(Unitsum),0),{n})"), Rounding::Amount},
                 {QStringLiteral("Price"),
                  QStringLiteral("Round(case when coalesce(sum(Quantity),0) = 0 then 0 "
                                 "else sum(Unitsum)/sum(Quantity) end,{n})"),
                  Rounding::Price}};
    b.columns = stockColumns(false);
    r.bases = {b};
    return r;
}

} // namespace

const QList<ReportDescription> &stockQueryReports()
{
    static const QList<ReportDescription> reports{splitView(), mergedView()};
    return reports;
}

const ReportDescription &stockQueryDescription(int view)
{
    // Any view other than Merged, such as -1 or 5, gives the split description at index 0.
    return stockQueryReports()[view == StockQuery::Merged ? 1 : 0];
}

ReportConditions stockQueryConditions(const QString &goodsName, const QString &goodsClass, const QString &spec,
                                      const QString &warehouse, const QString &quantity, const QString &comparison,
                                      const QString &mode, int view)
{
    ReportConditions c;
    c.goodsName = goodsName;
    c.goodsClass = goodsClass;
    c.spec = spec;
    c.warehouse = warehouse;
    // The basis is set the same way, so it is always Split or Merged.
    c.basis = view == StockQuery::Merged ? StockQuery::Merged : StockQuery::Split;
    bool number = false;
    // An empty or non-numeric quantity leaves number false, so no comparison is added even when an
    // operator is chosen.
    const double value = quantity.toDouble(&number);
    if (!comparison.isEmpty() && number) {
        c.values.insert(StockQuantityCondition, value);
        c.operators.insert(StockQuantityCondition, comparison);
    }
    // Any mode other than "sel" adds no zero filter. "sel" adds Quantity <> 0, applied per stock
    // row.
    if (mode == QLatin1String("sel"))
        c.values.insert(StockNonZeroCondition, 0.0);
    return c;
}

ReportConditions stockTreeConditions(const ReportConditions &dialog, const QString &categoryCode, int quickSearch,
                                     const QString &quickText)
{
    // The view, the warehouse and the zero-stock filter are carried over from the dialog.
    ReportConditions c = dialog;
    c.goodsName.clear();
    c.spec.clear();
    c.values.remove(StockQuantityCondition);
    c.operators.remove(StockQuantityCondition);
    // The root holds every category.
    c.goodsClass = categoryCode == QLatin1String("00") ? QString() : categoryCode;
    // A search mode without text becomes -1, so an empty box searches nothing.
    c.quickSearch = quickText.isEmpty() ? -1 : quickSearch;
    c.quickText = quickText;
    return c;
}

ReportStatement stockQueryStatement(const ReportConditions &conditions, const ReportDecimals &decimals)
{
    // The view comes from basis, which stockQueryConditions limits to Split or Merged.
    return reportStatement(stockQueryDescription(conditions.basis), conditions, decimals);
}

void registerStockQueryReports()
{
    registerReportFamily(QStringLiteral("stockquery"), &stockQueryReports);
}
