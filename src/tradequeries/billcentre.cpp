/*
 * Holds the bill centre's categories and kinds as fixed data, and derives from them what the
 * condition dialog and result window need: the category list, each category's kinds, which party
 * columns apply, the query-type label, the printed line and the grid columns. categories() is
 * built on first use and returned by reference. Its first entry, 所有类别, has no kinds, so
 * billCentreKinds gives an empty list both for it and for an unknown name. billCentreParties
 * compares the same kind texts, so a kind renamed in the table must be renamed there too.
 */
#include "tradequeries/billcentre.h"

namespace {

// A category name and its kinds in list order; only 所有类别 has an empty kinds list.
struct Category
{
    QString name;
    QStringList kinds;
};

const QList<Category> &categories()
{
    // A function-local static, built once and shared by every call; its order is the dialog's list
    // order and the order of categoryFilters' terms.
    static const QList<Category> list = {
        {BillCentreAllCategories, {}},
        {QStringLiteral("销售管理"),
         {QStringLiteral("销售订单"), QStringLiteral("销售出库单"), QStringLiteral("销售退货单")}},
        {QStringLiteral("采购管理"),
         {QStringLiteral("采购订单"), QStringLiteral("采购入库单"), QStringLiteral("采购退货单")}},
        {QStringLiteral("仓库管理"),
         {QStringLiteral("其他出库单"), QStringLiteral("其他入库单"), QStringLiteral("库存盘点单"),
          QStringLiteral("仓库调拨单"), QStringLiteral("商品调价单")}},
        // The fee bill and the account adjustment keep the kind texts the
        // union writes, not their window captions.
        {QStringLiteral("资金管理"),
         {QStringLiteral("付款单"), QStringLiteral("收款单"), QStringLiteral("其他付款单"), QStringLiteral("其他收款单"),
          QStringLiteral("费用单"), QStringLiteral("资金调拨单"), QStringLiteral("核销单"), QStringLiteral("应付款调整"),
          QStringLiteral("应收款调整"), QStringLiteral("资金调整")}},
    };
    return list;
}

} // namespace

QStringList billCentreCategories()
{
    QStringList names;
    for (const Category &c : categories())
        names << c.name;
    return names;
}

QStringList billCentreKinds(const QString &category)
{
    // Exact text match, first hit wins, so category names must stay distinct.
    for (const Category &c : categories())
        if (c.name == category)
            return c.kinds;
    return {};
}

// Returns {customer, supplier}. For example, 资金管理 with 付款单 gives {false, true}, 资金管理 with no kind
// falls to the end and gives {true, true}, and 销售管理 with any kind gives {true, false}.
BillCentreParties billCentreParties(const QString &category, const QString &kind)
{
    // Sales and purchase decide by category, whatever the kind.
    if (category == QStringLiteral("销售管理"))
        return {true, false};
    if (category == QStringLiteral("采购管理"))
        return {false, true};
    static const QStringList neither = {QStringLiteral("库存盘点单"), QStringLiteral("仓库调拨单"),
                                        QStringLiteral("商品调价单"), QStringLiteral("费用单"),
                                        QStringLiteral("资金调拨单"), QStringLiteral("资金调整")};
    static const QStringList supplierOnly = {QStringLiteral("付款单"), QStringLiteral("应付款调整")};
    static const QStringList customerOnly = {QStringLiteral("收款单"), QStringLiteral("应收款调整")};
    // The three lists share no kind, so the order of these checks changes no result.
    if (neither.contains(kind))
        return {false, false};
    if (supplierOnly.contains(kind))
        return {false, true};
    if (customerOnly.contains(kind))
        return {true, false};
    // 所有类别, the other stock and fund bills and the write-off take both,
    // as does a category without a kind.
    return {true, true};
}

QString billCentreQueryTypeText(const QString &category, const QString &kind)
{
    // For 销售管理 and 销售订单 the result is 查询类型：销售管理 -> 销售订单; an empty kind leaves only the category.
    QString text = QStringLiteral("查询类型：") + category;
    if (!kind.isEmpty())
        text += QStringLiteral(" -> ") + kind;
    return text;
}

QString billCentreBeforeGridLine(const QString &dateRangeText, const QString &queryTypeText)
{
    return dateRangeText + QString(10, QLatin1Char(' ')) + queryTypeText;
}

QList<ReportColumn> billCentreColumns()
{
    // Each entry gives a field, its caption and a width; Fsum also takes amount rounding. The
    // party class columns follow their party column.
    return {
        {QStringLiteral("Fbilldate"), QStringLiteral("单据日期"), 80},
        {QStringLiteral("Fbillnum"), QStringLiteral("单据编号"), 130},
        {QStringLiteral("Fbilltype"), QStringLiteral("单据类型"), 80},
        {QStringLiteral("Flisttype"), QStringLiteral("明细类型"), 80},
        {QStringLiteral("Fkh"), QStringLiteral("客户"), 150},
        {QStringLiteral("fkhsort"), QStringLiteral("客户类别"), 80},
        {QStringLiteral("fgys"), QStringLiteral("供应商"), 150},
        {QStringLiteral("fgyssort"), QStringLiteral("供应商类别"), 80},
        {QStringLiteral("Fsum"), QStringLiteral("金额"), 90, Rounding::Amount},
        {QStringLiteral("Fzy"), QStringLiteral("摘要"), 150},
        {QStringLiteral("fyg"), QStringLiteral("经办人"), 70},
        {QStringLiteral("fbm"), QStringLiteral("部门"), 80},
        {QStringLiteral("fczy"), QStringLiteral("制单人"), 70},
        {QStringLiteral("fpjnum"), QStringLiteral("票据编号"), 90},
    };
}

// Spelled as in billCentreColumns; describe() matches them without regard to case.
QStringList billCentreHiddenFields() { return {QStringLiteral("fkhsort"), QStringLiteral("fgyssort")}; }
