/*
 * Builds the pieces that report descriptions are put together from: grid columns with their width,
 * rounding and sum footer, figures whose expressions the statement builder expands later, the head
 * of a summary basis, and the condition lists and dialog panels of a trade report. Each helper
 * returns a fresh value and keeps no state between calls.
 */
#include "tradequeries/reportparts.h"

namespace reportparts {

ReportColumn col(const char *field, const char *title, int width, Rounding rounding, bool sum)
{
    // Fills the first five members in declaration order; visibleWhen, hidden, textColor and places
    // keep their defaults.
    return {QString::fromUtf8(field), QString::fromUtf8(title), width, rounding, sum};
}

ReportColumn qty(const char *field, const char *title) { return col(field, title, 80, Rounding::Quantity, true); }

ReportColumn amount(const char *field, const char *title) { return col(field, title, 90, Rounding::Amount, true); }

ReportColumn rate(const char *field, const char *title, int places, int width)
{
    // A rate has no rounding, so ReportDecimals::of(column) returns these places instead of -1.
    ReportColumn c = col(field, title, width);
    c.places = places;
    return c;
}

ReportColumn hidden(const char *field, const char *title, int width)
{
    ReportColumn c = col(field, title, width);
    c.hidden = true;
    return c;
}

ReportFigure rounded(const char *column, Rounding r, const char *name)
{
    const QString c = QString::fromLatin1(column);
    // Without a name the figure is read under the column's own name: rounded("price",
    // Rounding::Price) gives "Round(price, {n})" named price, and {n} later becomes the price
    // decimals.
    return {name ? QString::fromLatin1(name) : c, QStringLiteral("Round(") + c + QStringLiteral(", {n})"), r};
}

ReportFigure summed(const char *name, const char *column, Rounding r, int places)
{
    // Example: summed("je", "je", Rounding::Amount, 4) gives "Round(coalesce(sum(je), 0), 4)";
    // with the default -1 it keeps {n} for the amount decimals.
    const QString digits = places < 0 ? QStringLiteral("{n}") : QString::number(places);
    return {QString::fromLatin1(name),
            QStringLiteral("Round(coalesce(sum(%1), 0), %2)").arg(QLatin1String(column), digits), r};
}

ReportBasis basisHead(const char *item, Dimension dimension, const char *keys, const char *order, const char *title,
                      const char *suffix, const char *grid)
{
    ReportBasis b;
    b.item = QString::fromUtf8(item);
    b.dimension = dimension;
    // Split on commas without trimming, so the keys must be written with no spaces after the
    // commas.
    b.keys = QString::fromLatin1(keys).split(QLatin1Char(','));
    b.order = QString::fromLatin1(order);
    b.title = QString::fromUtf8(title);
    b.layoutSuffix = QString::fromLatin1(suffix);
    b.gridName = QString::fromLatin1(grid);
    return b;
}

QList<ConditionKind> lineConditions(TradeParty party, bool warehouse)
{
    const bool supplier = party == TradeParty::Supplier;
    QList<ConditionKind> c = {ConditionKind::BillNumber,
                              ConditionKind::GoodsCode,
                              ConditionKind::GoodsName,
                              ConditionKind::GoodsClass,
                              ConditionKind::Spec,
                              supplier ? ConditionKind::SupplierName : ConditionKind::CustomerName,
                              supplier ? ConditionKind::SupplierClass : ConditionKind::CustomerClass};
    if (warehouse)
        c << ConditionKind::Warehouse;
    c << ConditionKind::Handler << ConditionKind::Department << ConditionKind::Operator;
    return c;
}

QList<ConditionKind> summaryConditions(TradeParty party, bool warehouse)
{
    QList<ConditionKind> c = lineConditions(party, warehouse);
    // The remaining conditions keep the line list's order.
    c.removeAll(ConditionKind::BillNumber);
    return c;
}

DialogPanels tradePanels(TradeParty party, bool billNumber, bool warehouse)
{
    DialogPanels p;
    p.billNumber = billNumber;
    // The customer and supplier panels follow the party and never both show; goods, spec, handler
    // and operator show for every trade report.
    p.goods = p.spec = p.handler = p.operatorList = true;
    p.customer = party == TradeParty::Customer;
    p.supplier = party == TradeParty::Supplier;
    p.warehouse = warehouse;
    return p;
}

} // namespace reportparts
