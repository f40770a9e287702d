#pragma once
#include "tradebills/billreads.h"
#include "tradebills/stockengine.h"
#include "tradebills/tradesave.h"

#include <QString>
#include <QVector>

#include <optional>

// The figures a trade bill's save stores or changes, checked before it
// writes anything: what each line types (quantity, price, rates: line
// figures) and computes (amount, discount and tax amounts), the bill's
// totals and money, and the stock rows its movements lead to (figures the
// books can carry, isStoredFigure). A figure out of range is refused at the
// line that makes it, with its caption + "超出范围！".

// The money of the header as the bill stores it.
struct TradeBillMoney
{
    double paid = 0;         // paid, received, advance or refund
    QString paidCaption;     // "付款金额", "收款金额", "预付订金", ...
    double discount = 0;     // 优惠金额; 0 on bills without one
    bool hasDiscount = false;
};

// A figure that cannot be stored: ShowMsg(3, 1, text, detail) with text
// "第" + n + "行商品：" + the goods name in ASCII double quotes, or for a
// header figure (row 0) ShowMsg(2, 1, detail).
struct TradeFigureFault
{
    int row = 0;
    QString text, detail;
};
TradeFigureFault lineFigureFault(int row, const QString &goodsname, const QString &caption);

// Whether the lines carry their tax: the two returns compute theirs without.
enum class LineTax { Charged, None };

// The first fault of the lines and totals, walked from the first line, then
// the header money; no database. A line's amounts must also be those its
// figures give (TradeLineDisagreement, to the set's amount decimals): one
// that is not is refused with the figure's caption + "与数量、单价、折扣率、
// 税率不符！".
std::optional<TradeFigureFault> tradeFigureFault(const QVector<TradeBillLine> &lines, const TradeBillMoney &money,
                                                 LineTax tax = LineTax::Charged);
void showTradeFigureFault(const TradeFigureFault &fault);
// Shows the fault; false when there is one.
bool CheckTradeLineFigures(const QVector<TradeBillLine> &lines, const TradeBillMoney &money,
                           LineTax tax = LineTax::Charged);

// One line's stock movement as its writer makes it, worked out from the
// pair's row as the movements before it leave it.
struct TradeLineMove
{
    int kind = 1; // 1 in, 0 out
    double quantity = 0, amount = 0;
    double cost = 0; // the cost amount the line stores with it (CUnitsum); 0 when it stores none
};
// nullopt when a read it needs failed or found nothing the writer needs:
// the save fails as its writer would.
using TradeLineMoveOf = std::optional<TradeLineMove> (*)(const TradeBillLine &line, const std::optional<StockRow> &pair);

// How a stocked trade bill moves stock: an edited bill's stored lines are
// undone first (their table, the amount each takes back and its kind),
// then each line moves by lineMove.
struct TradeStockSide
{
    QString lineTable;
    QString undoAmountColumn;
    int undoKind = 0;
    TradeLineMoveOf lineMove = nullptr;
};

// The check inside the save's transaction, before its first write: the
// lines, totals and money (tradeFigureFault), then, for a stocked bill, the
// stock row each movement leads to in the order the writer runs them, and
// the cost amount each line stores. A fault is shown; a failed read fails
// (shown where the read shows it): refused or failed as a write is.
// storedBillnum: the edited bill, empty for a new one.
BillWriteResult CheckTradeBillFigures(const QVector<TradeBillLine> &lines, const TradeBillMoney &money,
                                  const TradeStockSide *stock, const QString &warehouse, const QString &storedBillnum,
                                  LineTax tax = LineTax::Charged);
