#pragma once
#include <QString>

// The goods and figures of one bill line, as the bill windows hold them.
// Quantities and prices carry 6 decimals, amounts 4.
struct TradeLine
{
    QString goodsnum, goodsname, spec, units, snum, sortname, candi, bar;
    double Quantity = 0;
    double Price = 0;
    double Unitsum = 0;
    double Rebate = 100; // discount rate in percent; 100 = no discount
    double Rebatesum = 0;
    double Tax = 0;      // tax rate in percent
    double Taxsum = 0;
};

// A default price and the discount rate that came with it (100 unless the
// price is a partner's last price).
struct DefaultPrice
{
    double price = 0;
    double rebate = 100;
};

// Price rules of the settings (InPriceSet, OutPriceSet), by number.
enum PurchasePriceRule { SupplierLastPrice = 0, GoodsLastInPrice = 1, PurchaseReferencePrice = 2, NoPurchasePrice = 3 };
enum SalePriceRule {
    CustomerLastPrice = 0,
    GoodsLastOutPrice = 1,
    RetailReferencePrice = 2,
    WholesaleReferencePrice = 3,
    CustomerLevelPrice = 4,
    NoSalePrice = 5
};

// Default price of a goods item for a partner over the shared connection.
// kind 1 purchase (partner = supplier code, rule InPriceSet), any other
// value a sale (partner = customer code, rule OutPriceSet). A rule that is
// not a number or lies outside its range gives 0; so does a goods item or
// partner that cannot be read.
DefaultPrice GetDefaultPrice(int kind, const QString &partner, const QString &goods);

// Price of the goods row's column for a customer level text ("零售客户" ...);
// the empty string for an empty or unknown level.
QString levelPriceColumn(const QString &level);

// Quantity, price, discount rate and tax rate to the line's figures:
// Unitsum = r4(q x p) - discount + tax, the discount taken from the gross
// amount and the tax from the discounted amount.
void CalcTradeRowAmount(TradeLine &line, double quantity, double price, double rebate, double tax);

// From a typed amount back to the price: writes Unitsum, Price, Rebatesum and
// Taxsum, unless the amount still matches the price. Writes nothing, and
// returns false, also when a divisor is 0 (quantity, rate, or tax of -100).
bool CalcTradeRowPrice(TradeLine &line, double quantity, double price, double rebate, double tax, double amount,
                       double rebateSum, double taxSum);

// Whether a line's amounts are those its figures give, to the amount
// decimals: as CalcTradeRowAmount computes them from quantity, price, rate
// and tax (the rate the bill computes with: 0 on the returns). A typed
// amount gives the price back (CalcTradeRowPrice) only to the price's six
// decimals, so such an amount may stand off the price's by up to a
// millionth for every unit the price is multiplied by. The figure that
// disagrees first (金额, then 折扣额, then 税额), or None.
enum class LineAmountField { None, Amount, Discount, Tax };
LineAmountField TradeLineDisagreement(const TradeLine &line, double tax, int amountDecimals);
// The same for a stock line (no discount, no tax): its amount against
// CalcRowAmount, within what the price CalcRowPrice gives can say.
bool StockLineAgrees(const TradeLine &line, int amountDecimals);

// An unknown goods item leaves the line without its six goods texts.
void clearLineGoods(TradeLine &line);

// Stock lines (no discount, no tax).
void CalcRowAmount(TradeLine &line, double quantity, double price);
// Price := r6(amount / quantity); nothing is written for quantity 0.
bool CalcRowPrice(TradeLine &line, double quantity, double price, double amount);

// Copies the goods item of that code into the line: the eight goods texts,
// Quantity 1, and for trade lines the tax rate of the settings (when prices
// include tax, else 0), rate 100 and no discount. When the goods row cannot
// be read, shows "数据库版本错误", leaves the line as it was and returns false.
bool CopyGoodsToTradeRow(const QString &goodsCode, TradeLine &line);
bool CopyGoodsToStockRow(const QString &goodsCode, TradeLine &line);
