#pragma once
#include "shell/dataaccess.h"
#include "stockfundbills/stockbills.h"
#include "tradebills/stockengine.h"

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
// filled from the stock, typed figures recomputed. The typed flags are cleared.
StockLineExit stockColumnExit(const StockLineContext &ctx, StockBillLine &line, LineTyping &typing,
                              const StockLineReads &reads);

// The first line figure the books cannot hold (not finite, or at the
// line-figure limit or past it) among the figures a bill of that type
// types or computes, walked from the first line: ShowMsg(3, 1, text,
// detail) with text "第" + n + "行商品：" + the goods name in ASCII double
// quotes and detail the column's save message.
struct StockFigureFault
{
    int row = 0; // from 1
    QString text, detail;
};
std::optional<StockFigureFault> stockLineFigureFault(StockBillType type, const QVector<StockBillLine> &lines);
// Shows the fault; false when there is one.
bool CheckStockLineFigures(StockBillType type, const QVector<StockBillLine> &lines);

// The stock fill of a goods item just picked into a line, from its stock
// row in the context's warehouse (nullopt: no row, or no warehouse), then
// the amount. multiSelect: a stock-take counts a negative stock as 0.
void fillPickedFromStock(const StockLineContext &ctx, StockBillLine &line, const std::optional<StockRow> &stock,
                         bool multiSelect);
