#pragma once
#include <QHash>
#include <QString>

#include <functional>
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

// A stock row the books can store: quantity and amount within the money
// range (moneyUnits); the price follows from them and is not bounded.
bool stockRowInRange(const StockRow &row);
// The caption of the figure that leaves the range, quantity first:
// "库存数量" or "库存金额"; empty when the row is in range.
QString stockRangeCaption(const StockRow &row);

// Applies one movement (kind 1 in, 0 out) to the pair's Stockpile row and
// queues the pair for re-costing; the price argument is not read. An
// arithmetic fault shows "核算时遇到被0整除错误！", writes nothing, queues
// nothing and returns true: the calling save goes on. False on a database
// error, and on a row whose quantity or amount would leave the range (the
// saves refuse such a bill before they write; this is the last stop):
// nothing is written then, and the caller's transaction fails.
bool UpdateStock(const QString &goods, const QString &warehouse, int kind, double quantity, double price,
                 double amount);

// Sets the pair's cost price for a price adjustment; appends a row of
// quantity 0 for a pair that has none. Queues nothing (the price-adjustment
// bill calls FlagGoodsEdited itself). False on a database error, a price
// that is not a finite number or a row out of range; nothing is written then.
bool SetStockPrice(const QString &goods, const QString &warehouse, double newPrice);

// The key of a pair as the Stockpile index tells pairs apart: codes compare
// as SQLite's NOCASE does, folding ASCII letters only.
QString stockPairKey(const QString &goods, const QString &warehouse);

// The Stockpile rows a run of movements leads to, worked out without
// writing, for the checks a save makes before its first write: each pair's
// row is read once, at its first movement, and carried on from there as
// UpdateStock and SetStockPrice would leave it. Pairs by stockPairKey.
class StockProjection
{
public:
    // The pair's row as the movements so far leave it (nullopt: it has
    // none). False when its read failed.
    bool row(const QString &goods, const QString &warehouse, std::optional<StockRow> &out);
    // One movement, kind 1 in or 0 out; result (when given) receives the
    // row after it. A movement whose arithmetic faults leaves the row as it
    // was, as UpdateStock does. False when the read failed.
    bool move(const QString &goods, const QString &warehouse, int kind, double quantity, double amount,
              std::optional<StockRow> *result = nullptr);
    // A new cost price, as SetStockPrice sets it; the same answers.
    bool setPrice(const QString &goods, const QString &warehouse, double newPrice,
                  std::optional<StockRow> *result = nullptr);

private:
    bool step(const QString &goods, const QString &warehouse,
              const std::function<std::optional<StockRow>(const std::optional<StockRow> &)> &apply,
              std::optional<StockRow> *result);
    QHash<QString, std::optional<StockRow>> m_rows;
};

// Queues the pair in Oth_GoodsEdit unless it is queued already.
bool FlagGoodsEdited(const QString &goods, const QString &warehouse);

class SqlStatement;
// The engine's fixed statements run for every bill line: each is prepared
// once per open account-set connection, then only bound and run. A select
// must be read to its end (nextRow() false) so that it holds no read lock.
SqlStatement &engineStatement(const QString &sql);
