#pragma once
#include <QString>

#include <optional>

// The stock of one goods item in one warehouse (a Stockpile row): quantity on
// hand, moving-average cost price, cost amount.
struct StockRow
{
    double quantity = 0;
    double price = 0;
    double amount = 0;
};

// The rules, without a database. current is the pair's row, or nullopt when
// the pair has none yet. nullopt as result: the arithmetic faults (a first
// in-movement of quantity 0, or a figure that is not finite); then nothing
// may be written.
//
// In: quantity unrounded, amount r6, price r6 of amount / quantity, or 0 when
// the amount is 0 or has the other sign than the quantity; a movement that
// leaves quantity 0 keeps the old price only when the amount is 0.
std::optional<StockRow> applyInMovement(const std::optional<StockRow> &current, double quantity, double amount);
// Out: quantity and price r6, amount r4; a movement that empties the pair
// keeps the old price and leaves amount 0. No row: (-quantity, 0, 0).
std::optional<StockRow> applyOutMovement(const std::optional<StockRow> &current, double quantity, double amount);
// Price adjustment: price r6, amount r4 of quantity x the unrounded price;
// no row: (0, r6(price), 0).
std::optional<StockRow> applyStockPrice(const std::optional<StockRow> &current, double newPrice);

// Applies one movement (kind 1 in, 0 out) to the pair's Stockpile row and
// queues the pair for re-costing; the price argument is not read. An
// arithmetic fault shows "核算时遇到被0整除错误！", writes nothing, queues
// nothing and returns true: the calling save goes on. False only on a
// database error (inside the caller's transaction, which then fails).
bool UpdateStock(const QString &goods, const QString &warehouse, int kind, double quantity, double price,
                 double amount);

// Sets the pair's cost price for a price adjustment; appends a row of
// quantity 0 for a pair that has none. Queues nothing (the price-adjustment
// bill calls FlagGoodsEdited itself). False on a database error or a price
// that is not a finite number; nothing is written then.
bool SetStockPrice(const QString &goods, const QString &warehouse, double newPrice);

// Queues the pair in Oth_GoodsEdit unless it is queued already.
bool FlagGoodsEdited(const QString &goods, const QString &warehouse);

class SqlStatement;
// The engine's fixed statements run for every bill line: each is prepared
// once per open account-set connection, then only bound and run. A select
// must be read to its end (nextRow() false) so that it holds no read lock.
SqlStatement &engineStatement(const QString &sql);
