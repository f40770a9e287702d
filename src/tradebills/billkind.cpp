#include "tradebills/billkind.h"

#include "shell/dataaccess.h"

QStringList loadBillNumbers(const BillKind &kind)
{
    QStringList numbers;
    // Only the numbers are read: stepping needs nothing else, whatever the size of the books.
    SqlStatement st(kind.navigationSql);
    if (!st.exec({}))
        return numbers;
    while (st.nextRow())
        numbers << st.value(0).toString();
    return numbers;
}

QList<BillLineColumn> tradeLineColumns()
{
    auto col = [](const char *field, const QString &caption, int width, bool readOnly = false,
                  LineDecimals decimals = LineDecimals::None, bool summed = false) {
        BillLineColumn c;
        c.field = QLatin1String(field);
        c.caption = caption;
        c.width = width;
        c.readOnly = readOnly;
        c.decimals = decimals;
        c.summed = summed;
        return c;
    };
    return {
        col("goodsnum", QStringLiteral("商品编码*"), 90),
        col("goodsname", QStringLiteral("商品名称*"), 140),
        col("spec", QStringLiteral("规格型号"), 80, true),
        col("units", QStringLiteral("单位"), 45, true),
        col("snum", QStringLiteral("类别编码"), 70, true),
        col("sortname", QStringLiteral("类别名称"), 80, true),
        col("Quantity", QStringLiteral("数量*"), 70, false, LineDecimals::Quantity, true),
        col("Price", QStringLiteral("单价*"), 70, false, LineDecimals::Price),
        col("Unitsum", QStringLiteral("金额*"), 85, false, LineDecimals::Amount, true),
        col("Rebate", QStringLiteral("折扣率%"), 60),
        col("Rebatesum", QStringLiteral("折扣额"), 70, true, LineDecimals::Amount, true),
        col("Tax", QStringLiteral("税率%"), 55),
        col("Taxsum", QStringLiteral("税额"), 70, true, LineDecimals::Amount, true),
        col("Rem", QStringLiteral("备注"), 100),
        col("bar", QStringLiteral("条形码"), 110),
        col("candi", QStringLiteral("产地"), 70),
        col("hw", QStringLiteral("货位"), 60),
        col("Custum1", QStringLiteral("自定义1"), 70),
        col("Custum2", QStringLiteral("自定义2"), 70),
    };
}

QList<BillLineColumn> lineColumnsOf(const BillKind &kind)
{
    return kind.lineColumns.isEmpty() ? tradeLineColumns() : kind.lineColumns;
}
