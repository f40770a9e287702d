/*
 * Sets and recomputes the figures of one bill line. A settings rule (InPriceSet or OutPriceSet)
 * picks the default price: a partner's last price, a goods-row column, or the column for the
 * customer's level. CalcTradeRowAmount works forward from quantity, price, discount rate and tax
 * to the amounts. CalcTradeRowPrice works backward from a typed amount to the price. The agreement
 * checks rerun the forward step on a copy of the line and compare within a rounding slack. The
 * goods copiers read into a copy of the line, so a failed read leaves the caller's line as it was.
 */
#include "tradebills/rowprices.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Every quantity and price written in this file passes through r6, and every amount through r4.
double r6(double x) { return RoundDecimals(6, x); }
double r4(double x) { return RoundDecimals(4, x); }

// A rule stored as text; nullopt when it is not a whole number.
std::optional<int> priceRule(const QString &field)
{
    bool ok = false;
    // toInt with an ok flag turns an empty or non-numeric setting into nullopt. GetDefaultPrice
    // then returns the zero default price.
    const int rule = SettingText(field).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return rule;
}

// One numeric column of the goods row; 0 when the goods item is missing.
double goodsPrice(const QString &goods, const QString &column)
{
    SqlQuery q;
    // column is one of this file's constants; the code is bound.
    if (!q.open(QStringLiteral("select %1 from T_Goods where Goodsnum=?").arg(column), {goods}) || q.isEmpty())
        return 0;
    return q.number(column);
}

// The partner's last price of the goods item from a last-price table.
std::optional<DefaultPrice> lastPartnerPrice(const QString &table, const QString &partnerColumn,
                                             const QString &partner, const QString &goods)
{
    if (partner.trimmed().isEmpty())
        return std::nullopt;
    SqlQuery q;
    // Table and column names go in through arg because they cannot be bound. The callers here pass
    // only literal names; partner and goods are bound.
    if (!q.open(QStringLiteral("select LastPrice, LastRebate from %1 where %2=? and Goodsnum=?").arg(table, partnerColumn),
                {partner, goods})
        || q.isEmpty())
        return std::nullopt;
    // The stored discount rate comes back with the price, so the line starts at the rate the
    // partner last had.
    return DefaultPrice{q.number(QStringLiteral("LastPrice")), q.number(QStringLiteral("LastRebate"))};
}

bool readGoods(const QString &goodsCode, TradeLine &line)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select Goodsnum, Goodsname, spec, units, snum, sortname, candi, Bar from T_Goods "
                               "where Goodsnum=?"),
                {goodsCode})
        || q.isEmpty()) {
        // A failed query and a missing goods row both land here: the message is shown and the
        // fields are left unset.
        ShowMsg(2, 1, QStringLiteral("数据库版本错误"));
        return false;
    }
    line.goodsnum = q.text(QStringLiteral("Goodsnum"));
    line.goodsname = q.text(QStringLiteral("Goodsname"));
    line.spec = q.text(QStringLiteral("spec"));
    line.units = q.text(QStringLiteral("units"));
    line.snum = q.text(QStringLiteral("snum"));
    line.sortname = q.text(QStringLiteral("sortname"));
    line.candi = q.text(QStringLiteral("candi"));
    line.bar = q.text(QStringLiteral("Bar"));
    // A freshly picked goods item always starts at quantity 1.
    line.Quantity = 1;
    return true;
}

} // namespace

QString levelPriceColumn(const QString &level)
{
    static const QHash<QString, QString> columns = {
        {QStringLiteral("零售客户"), QStringLiteral("lsprice")},  {QStringLiteral("批发客户"), QStringLiteral("pfprice")},
        {QStringLiteral("会员客户"), QStringLiteral("Vipprice")}, {QStringLiteral("一级客户"), QStringLiteral("oneprice")},
        {QStringLiteral("二级客户"), QStringLiteral("twoprice")}, {QStringLiteral("三级客户"), QStringLiteral("treprice")},
    };
    // An unknown or empty level makes value() return an empty QString. GetDefaultPrice treats that
    // as no price.
    return columns.value(level.trimmed());
}

DefaultPrice GetDefaultPrice(int kind, const QString &partner, const QString &goods)
{
    if (kind == 1) {
        const auto rule = priceRule(QStringLiteral("InPriceSet"));
        if (!rule)
            return {};
        switch (*rule) {
        case SupplierLastPrice:
            if (auto last = lastPartnerPrice(QStringLiteral("v_Inprice"), QStringLiteral("Gysnum"), partner, goods))
                return *last;
            // A supplier without history falls back to the goods row's LastinPrice, at rate 100.
            return {goodsPrice(goods, QStringLiteral("LastinPrice")), 100};
        case GoodsLastInPrice:
            return {goodsPrice(goods, QStringLiteral("LastinPrice")), 100};
        case PurchaseReferencePrice:
            return {goodsPrice(goods, QStringLiteral("jhprice")), 100};
        // NoPurchasePrice and any other number give the zero default, {0, 100}.
        default:
            return {};
        }
    }
    const auto rule = priceRule(QStringLiteral("OutPriceSet"));
    if (!rule)
        return {};
    switch (*rule) {
    case CustomerLastPrice:
        // No fall-back to the goods row: a customer without history starts at 0.
        if (auto last = lastPartnerPrice(QStringLiteral("v_Outprice"), QStringLiteral("khnum"), partner, goods))
            return *last;
        return {};
    case GoodsLastOutPrice:
        return {goodsPrice(goods, QStringLiteral("LastoutPrice")), 100};
    case RetailReferencePrice:
        return {goodsPrice(goods, QStringLiteral("lsprice")), 100};
    case WholesaleReferencePrice:
        return {goodsPrice(goods, QStringLiteral("pfprice")), 100};
    case CustomerLevelPrice: {
        SqlQuery q;
        // The customer's level text (dj) picks the goods column to read. A missing customer or an
        // unmapped level gives the zero default.
        if (!q.open(QStringLiteral("select dj from T_kh where khnum=?"), {partner}) || q.isEmpty())
            return {};
        const QString column = levelPriceColumn(q.text(QStringLiteral("dj")));
        if (column.isEmpty())
            return {};
        return {goodsPrice(goods, column), 100};
    }
    default:
        return {};
    }
}

void CalcTradeRowAmount(TradeLine &line, double quantity, double price, double rebate, double tax)
{
    // Worked example: quantity 3, price 12.5, rate 90, tax 13. The gross amount is 37.5 and the
    // discount is r4(0.1 × 37.5) = 3.75, leaving 33.75. The tax is r4(0.13 × 33.75) = 4.3875, so
    // Unitsum = 38.1375.
    const double q = r6(quantity);
    const double p = r6(price);
    double amount = r4(q * p);
    double rebateSum = 0;
    // Only a rate of exactly 100 skips the discount step, and Rebatesum then stays 0.
    if (rebate != 100) {
        rebateSum = r4((1 - rebate * 0.01) * amount);
        amount = r4(amount - rebateSum);
    }
    double taxSum = 0;
    if (tax != 0) {
        taxSum = r4(tax * 0.01 * amount);
        amount = r4(amount + taxSum);
    }
    // The line's Rebate and Tax fields are not written here; they keep whatever the caller set.
    line.Quantity = q;
    line.Price = p;
    line.Unitsum = amount;
    line.Taxsum = taxSum;
    line.Rebatesum = rebateSum;
}

bool CalcTradeRowPrice(TradeLine &line, double quantity, double price, double rebate, double tax, double amount,
                       double rebateSum, double taxSum)
{
    const double u = r4(amount);
    // This reverses the forward step. With the example figures, divisor = 0.9 × 3 × 1.13 = 3.051
    // and 38.1375 / 3.051 = 12.5.
    const double divisor = rebate * 0.01 * quantity * (tax * 0.01 + 1);
    // A zero quantity, a rate of 0 or a tax of -100 make the divisor 0. An overflowing divisor is
    // also caught. Each case returns false before anything is written.
    if (quantity == 0 || divisor == 0 || !std::isfinite(divisor))
        return false;
    // The passed-in rebateSum and taxSum are removed from the amount. If the price that remains
    // equals the current one, nothing is written. Example: 38.1375 − 4.3875 + 3.75 = 37.5, and
    // 37.5 / 3 = 12.5, so this returns false.
    if (price == r6((u - taxSum + rebateSum) / quantity))
        return false;
    const double t = u / divisor;
    line.Unitsum = u;
    line.Price = r6(t);
    // The discount and tax are rebuilt from the unrounded price. For the example this gives 3.75
    // and 4.3875 again.
    line.Rebatesum = r4((1 - rebate * 0.01) * quantity * t);
    line.Taxsum = r4(quantity * t * rebate * 0.01 * tax * 0.01);
    return true;
}

namespace {

// How far a stored amount may stand off the one its figures give: half a
// unit of the amount decimals, the arithmetic's own 4-decimal roundings, a
// millionth per unit the price is multiplied by (perPrice), and the last
// places a double holds of the amount.
bool amountsAgree(double stored, double computed, double perPrice, int amountDecimals)
{
    // Example: 2 amount decimals, perPrice 6.351, computed 38.1375. The slack is 0.005 + 0.0002 +
    // 0.000006351 plus a negligible term, about 0.0052. The clamp keeps the decimals term between
    // 1 and 0.000001.
    const double slack = 0.5 * std::pow(10.0, -std::clamp(amountDecimals, 0, 6)) + 2e-4 + std::abs(perPrice) * 1e-6
                         + std::abs(computed) * 1e-15;
    return std::abs(stored - computed) <= slack;
}

} // namespace

LineAmountField TradeLineDisagreement(const TradeLine &line, double tax, int amountDecimals)
{
    // The recomputation runs on a copy and uses the tax argument, not line.Tax, so the line itself
    // is never changed.
    TradeLine computed = line;
    CalcTradeRowAmount(computed, line.Quantity, line.Price, line.Rebate, tax);
    // A price step moves the gross amount by the quantity, the discount and
    // the taxed amount by their shares of it.
    const double rate = line.Rebate * 0.01;
    // Example: quantity 3, rate 90, tax 13 gives 3 × (1 + 0.1 + 0.9 × 1.13) = 6.351.
    const double perPrice =
        std::abs(computed.Quantity) * (1 + std::abs(1 - rate) + std::abs(rate) * (1 + std::abs(tax) * 0.01));
    // The amount is checked first, then the discount, then the tax. Only the first mismatch is
    // reported.
    if (!amountsAgree(line.Unitsum, computed.Unitsum, perPrice, amountDecimals))
        return LineAmountField::Amount;
    if (!amountsAgree(line.Rebatesum, computed.Rebatesum, perPrice, amountDecimals))
        return LineAmountField::Discount;
    if (!amountsAgree(line.Taxsum, computed.Taxsum, perPrice, amountDecimals))
        return LineAmountField::Tax;
    return LineAmountField::None;
}

bool StockLineAgrees(const TradeLine &line, int amountDecimals)
{
    TradeLine computed = line;
    CalcRowAmount(computed, line.Quantity, line.Price);
    // With no discount or tax, a price step moves the amount only by the quantity, so the quantity
    // alone is the per-price term.
    return amountsAgree(line.Unitsum, computed.Unitsum, computed.Quantity, amountDecimals);
}

void CalcRowAmount(TradeLine &line, double quantity, double price)
{
    line.Quantity = r6(quantity);
    line.Price = r6(price);
    line.Unitsum = r4(line.Quantity * line.Price);
}

// The price argument is ignored. Only Price is written, while Quantity and Unitsum stay as they
// are.
bool CalcRowPrice(TradeLine &line, double quantity, double /*price*/, double amount)
{
    if (quantity == 0)
        return false;
    line.Price = r6(amount / quantity);
    return true;
}

bool CopyGoodsToTradeRow(const QString &goodsCode, TradeLine &line)
{
    TradeLine copy = line;
    if (!readGoods(goodsCode, copy))
        return false;
    // The tax rate is taken from the settings only when the TaxPrice flag is on; otherwise it is
    // 0.
    copy.Tax = SettingFlag(QStringLiteral("TaxPrice")) ? SettingNumber(QStringLiteral("Taxrate")) : 0;
    copy.Rebate = 100;
    copy.Rebatesum = 0;
    line = copy;
    return true;
}

bool CopyGoodsToStockRow(const QString &goodsCode, TradeLine &line)
{
    // Stock rows keep the line's existing rate, discount and tax fields; only the goods texts and
    // the quantity change.
    TradeLine copy = line;
    if (!readGoods(goodsCode, copy))
        return false;
    line = copy;
    return true;
}

void clearLineGoods(TradeLine &line)
{
    // candi, bar and all the figures are left as they are.
    line.goodsnum.clear();
    line.goodsname.clear();
    line.spec.clear();
    line.units.clear();
    line.snum.clear();
    line.sortname.clear();
}
