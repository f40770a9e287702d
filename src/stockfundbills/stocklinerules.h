#pragma once
#include "shell/dataaccess.h"
#include "stockfundbills/stockbills.h"
#include "tradebills/stockengine.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

// The line arithmetic of the stock bills without a database: the reads a
// step needs come in as callbacks, so every case runs from a table.

// What the column-exit step reads. Each answers found, not found or failed
// (a failed read has been shown by the caller's callback).
struct StockLineReads
{
    // The goods texts (and Quantity 1) of the goods item with that code.
    std::function<ReadResult(const QString &code, TradeLine &goods)> goodsByCode;
    // The same for the first goods item with that exact name.
    std::function<ReadResult(const QString &name, TradeLine &goods)> goodsByName;
    // The stock row of the goods item in the context's warehouse.
    std::function<ReadResult(const QString &goods, StockRow &stock)> stock;
};

struct StockLineExit
{
    bool changed = false;
    bool failed = false;  // a read failed: the goods steps left the line as it was
    QStringList messages; // shown with ShowMsg(2, 1, ...), in order
};

// The column-exit step: the column's checks, typed goods looked up and
// filled from the stock, typed figures recomputed (a price adjustment's new
// amount as well). A figure typed into the cell that makes a line figure the
// save would refuse (stockLineFigureFault's, the totals aside) is refused
// with that figure's range words and set back as one past its own limit is.
// The typed flags are cleared.
StockLineExit stockColumnExit(const StockLineContext &ctx, StockBillLine &line, LineTyping &typing,
                              const StockLineReads &reads);

// The first figure of the lines that the books cannot hold, walked from the
// first line: a typed figure (quantity, prices, the amount) not finite or at
// the line-figure limit or past it; a figure the save works out from them (the
// transfer's in amount, the stock-take's difference, the adjustment's new
// amount) or a running total of the bill's header outside the books' range.
// ShowMsg(3, 1, text, detail) with text "第" + n + "行商品：" + the goods name
// in ASCII double quotes and detail the figure's caption + "超出范围！" (a
// total's caption is "合计" + its column's). differentPrice: a transfer's
// "异价调拨".
struct StockFigureFault
{
    int row = 0; // from 1
    QString text, detail;
};
std::optional<StockFigureFault> stockLineFigureFault(StockBillType type, const QVector<StockBillLine> &lines,
                                                     bool differentPrice = false);
// Shows the fault; false when there is one.
bool CheckStockLineFigures(StockBillType type, const QVector<StockBillLine> &lines, bool differentPrice = false);

// The refusal text of a line (from 1): "第n行商品：\"name\"".
QString stockLineText(int row, const QString &goodsName);

// --- Stock a save moves ----------------------------------------------------

// One change a save makes to a pair's Stockpile row, in the order the save
// makes them: a movement in or out (quantity, amount), or a new cost price.
struct StockMove
{
    enum Kind { In, Out, Price } kind = In;
    QString goods, warehouse;
    double quantity = 0, amount = 0, price = 0;
    int line = 0; // the bill's line (from 1) that makes it; 0: a stored line taken back
};

// The stock fill of a goods item just picked into a line, from its stock
// row in the context's warehouse (nullopt: no row, or no warehouse), then
// the amount. multiSelect: a stock-take counts a negative stock as 0.
void fillPickedFromStock(const StockLineContext &ctx, StockBillLine &line, const std::optional<StockRow> &stock,
                         bool multiSelect);
