/*
 * Builds the column lists of a bill's line grid and reads the numbers a bill window steps through.
 * loadBillNumbers runs the kind's navigationSql and keeps the first column of each row. lineColumn
 * packs its arguments into one BillLineColumn. tradeLineColumns lists the goods-bill columns in
 * grid order, and lineColumnsOf falls back to that list when a kind names no columns.
 */
#include "tradebills/billkind.h"

#include "shell/dataaccess.h"

QStringList loadBillNumbers(const BillKind &kind)
{
    QStringList numbers;
    // Only the numbers are read: stepping needs nothing else, whatever the size of the books.
    SqlStatement st(kind.navigationSql);
    // A failed statement returns the same empty list as a kind with no saved bills, so a caller
    // cannot tell the two apart.
    if (!st.exec({}))
        return numbers;
    while (st.nextRow())
        numbers << st.value(0).toString();
    return numbers;
}

BillLineColumn lineColumn(const char *field, const QString &caption, int width, bool readOnly, LineDecimals decimals,
                          bool summed, bool visible)
{
    BillLineColumn c;
    c.field = QLatin1String(field);
    c.caption = caption;
    c.width = width;
    c.readOnly = readOnly;
    c.decimals = decimals;
    c.summed = summed;
    c.visible = visible;
    return c;
}

QList<BillLineColumn> tradeLineColumns()
{
    // The list order is the grid's column order after the line number. Only Quantity, Unitsum,
    // Rebatesum and Taxsum are summed in the footer. Rebatesum and Taxsum are read-only, and the
    // rates are typed as percentages.
    return {
        lineColumn("goodsnum", QStringLiteral("商品编码*"), 90),
        lineColumn("goodsname", QStringLiteral("商品名称*"), 140),
        lineColumn("spec", QStringLiteral("规格型号"), 80, true),
        lineColumn("units", QStringLiteral("单位"), 45, true),
        lineColumn("snum", QStringLiteral("类别编码"), 70, true),
        lineColumn("sortname", QStringLiteral("类别名称"), 80, true),
        lineColumn("Quantity", QStringLiteral("数量*"), 70, false, LineDecimals::Quantity, true),
        lineColumn("Price", QStringLiteral("单价*"), 70, false, LineDecimals::Price),
        lineColumn("Unitsum", QStringLiteral("金额*"), 85, false, LineDecimals::Amount, true),
        lineColumn("Rebate", QStringLiteral("折扣率%"), 60, false, LineDecimals::Rate),
        lineColumn("Rebatesum", QStringLiteral("折扣额"), 70, true, LineDecimals::Amount, true),
        lineColumn("Tax", QStringLiteral("税率%"), 55, false, LineDecimals::Rate),
        lineColumn("Taxsum", QStringLiteral("税额"), 70, true, LineDecimals::Amount, true),
        lineColumn("Rem", QStringLiteral("备注"), 100),
        lineColumn("bar", QStringLiteral("条形码"), 110),
        lineColumn("candi", QStringLiteral("产地"), 70),
        lineColumn("hw", QStringLiteral("货位"), 60),
        lineColumn("Custum1", QStringLiteral("自定义1"), 70),
        lineColumn("Custum2", QStringLiteral("自定义2"), 70),
    };
}

QList<BillLineColumn> lineColumnsOf(const BillKind &kind)
{
    // A kind's own columns are used unchanged and are not merged with the trade columns.
    return kind.lineColumns.isEmpty() ? tradeLineColumns() : kind.lineColumns;
}
