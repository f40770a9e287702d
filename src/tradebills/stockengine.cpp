/*
 * Keeps each goods item's Stockpile row per warehouse, with its moving-average cost, in step with
 * the bills' movements. applyInMovement, applyOutMovement and applyStockPrice compute the next row
 * from the current one without touching the database. UpdateStock and SetStockPrice read the row,
 * apply one of these, check the range and write the result in a transaction. StockProjection
 * applies the same functions to a cache, so checks can see the rows a save would leave without
 * writing. All SQL here runs through engineStatement, which keeps one prepared statement per SQL
 * text for the current connection driver.
 */
#include "tradebills/stockengine.h"

#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/moneyunits.h"
#include "shell/prompter.h"
#include "shell/sharedfunctions.h"

#include <QHash>
#include <QPointer>
#include <QSqlDriver>

#include <cmath>
#include <memory>

namespace {

// Out-movement amounts are rounded to 4 decimals; prices and in-movement amounts are rounded to 6.
double r4(double x) { return RoundDecimals(4, x); }
double r6(double x) { return RoundDecimals(6, x); }

// The old program caught a floating-point fault here; C++ raises none, so
// every result is checked instead.
std::optional<StockRow> finiteOrFault(const StockRow &row)
{
    // An infinite or NaN figure, such as one from a division by zero, becomes nullopt, and callers
    // then write nothing.
    if (!std::isfinite(row.quantity) || !std::isfinite(row.price) || !std::isfinite(row.amount))
        return std::nullopt;
    return row;
}

} // namespace

std::optional<StockRow> applyInMovement(const std::optional<StockRow> &current, double quantity, double amount)
{
    // A first in-movement sets price = amount / quantity; for example, quantity 4 at amount 10
    // gives (4, 2.5, 10). Quantity 0 would divide by zero, so it faults instead.
    if (!current) {
        if (quantity == 0)
            return std::nullopt;
        return finiteOrFault({quantity, r6(amount / quantity), r6(amount)});
    }
    const double q = current->quantity + quantity;
    const double sum = current->amount + amount;
    StockRow row;
    row.quantity = q;
    row.amount = r6(sum);
    // Example: the row (2, 3, 6) plus (-2, -6) gives (0, 3, 0), keeping the old price, while plus
    // (-2, -5) gives (0, 0, 1). A zero sum, or a sum with the other sign than the quantity, sets
    // the price to 0.
    if (q == 0)
        row.price = row.amount == 0 ? current->price : 0;
    else if (sum == 0 || (q < 0 && sum > 0) || (q > 0 && sum < 0))
        row.price = 0;
    else
        row.price = r6(sum / q);
    return finiteOrFault(row);
}

std::optional<StockRow> applyOutMovement(const std::optional<StockRow> &current, double quantity, double amount)
{
    // With no row, goods leave as negative stock with price and amount 0, whatever amount was
    // passed.
    if (!current)
        return finiteOrFault({-quantity, 0, 0});
    const double q = current->quantity - quantity;
    double sum = current->amount - amount;
    double price = current->price;
    // Example: the row (10, 2, 20) less 4 at amount 8 gives (6, 2, 12). When the quantity reaches
    // exactly 0, the amount is zeroed and the old price is kept.
    if (q != 0)
        price = sum / q;
    else
        sum = 0;
    return finiteOrFault({r6(q), r6(price), r4(sum)});
}

std::optional<StockRow> applyStockPrice(const std::optional<StockRow> &current, double newPrice)
{
    if (!current)
        return finiteOrFault({0, r6(newPrice), 0});
    // The amount is computed from the quantity and the unrounded price. Example: quantity 3 at
    // 1.2345678 gives amount 3.7037 and price 1.234568.
    return finiteOrFault({current->quantity, r6(newPrice), r4(current->quantity * newPrice)});
}

bool stockRowInRange(const StockRow &row)
{
    // The price is not tested, because it follows from the other two figures.
    return moneyUnits(row.quantity).has_value() && moneyUnits(row.amount).has_value();
}

QString stockRangeCaption(const StockRow &row)
{
    if (!moneyUnits(row.quantity))
        return QStringLiteral("库存数量");
    // Quantity is reported first; the amount is tested only when the quantity is in range.
    return moneyUnits(row.amount) ? QString() : QStringLiteral("库存金额");
}

SqlStatement &engineStatement(const QString &sql)
{
    // Statements belong to the driver of the connection that prepared them;
    // a reconnect makes a new driver, and the QPointer notices the old one
    // is gone (its statements are finalized by then and safe to drop).
    static QPointer<QSqlDriver> driver;
    // Statements are keyed by the exact SQL text, so a call must repeat the same text to reuse a
    // prepared statement.
    static QHash<QString, std::shared_ptr<SqlStatement>> statements;
    QSqlDriver *current = connection().driver();
    if (driver != current) {
        statements.clear();
        driver = current;
    }
    // operator[] adds an empty slot on first use, and that slot is filled by preparing the
    // statement once.
    std::shared_ptr<SqlStatement> &slot = statements[sql];
    if (!slot)
        slot = std::make_shared<SqlStatement>(sql);
    return *slot;
}

namespace {

struct StoredStock
{
    bool ok = false;           // the read worked
    qint64 autoid = 0;         // row to edit when row is set
    std::optional<StockRow> row;
};

// The pair's row; the last one should there ever be more.
StoredStock readStock(const QString &goods, const QString &warehouse)
{
    StoredStock s;
    SqlStatement &q = engineStatement(QStringLiteral(
        "select Autoid,Quantity,Price,Unitsum from Stockpile where Goodsnum=? and Cknum=? order by Autoid"));
    // A failed exec leaves ok false and shows nothing, so UpdateStock, SetStockPrice and the
    // projection return false.
    if (!q.exec({goods, warehouse}))
        return s;
    s.ok = true;
    // Reading to the end releases the select. With several rows the last Autoid wins, and
    // writeStock updates only that row.
    while (q.nextRow()) {
        s.autoid = q.value(0).toLongLong();
        s.row = StockRow{q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
    }
    return s;
}

bool writeStock(const StoredStock &stored, const QString &goods, const QString &warehouse, const StockRow &row)
{
    // An existing row is updated by its Autoid. Otherwise a row is inserted, which is how
    // SetStockPrice adds a quantity-0 row for a new pair.
    if (stored.row)
        return engineStatement(QStringLiteral("update Stockpile set Quantity=?,Price=?,Unitsum=? where Autoid=?"))
            .exec({row.quantity, row.price, row.amount, stored.autoid});
    return engineStatement(
               QStringLiteral("insert into Stockpile (Goodsnum,Cknum,Quantity,Price,Unitsum) values (?,?,?,?,?)"))
        .exec({goods, warehouse, row.quantity, row.price, row.amount});
}

} // namespace

bool UpdateStock(const QString &goods, const QString &warehouse, int kind, double quantity, double price,
                 double amount)
{
    Q_UNUSED(price); // callers pass it; the cost comes from the amount
    // The read and the write share this transaction, and every false return leaves before commit.
    Transaction tx;
    const StoredStock stored = readStock(goods, warehouse);
    if (!stored.ok)
        return false;
    // Kind 1 is an in-movement and kind 0 an out-movement.
    if (kind == 0 || kind == 1) {
        const std::optional<StockRow> row = kind == 1 ? applyInMovement(stored.row, quantity, amount)
                                                      : applyOutMovement(stored.row, quantity, amount);
        if (!row) {
            ShowMsg(3, 1, QStringLiteral("核算时遇到被0整除错误！"));
            // A fault commits the transaction with nothing written and returns true. The calling
            // save goes on without this movement, and the pair is not queued.
            return tx.commit();
        }
        // A row the books cannot carry would stop every later close: the
        // save fails whole instead.
        if (!stockRowInRange(*row) || !writeStock(stored, goods, warehouse, *row))
            return false;
    }
    // Any other kind moves nothing but still queues the pair, as it always has.
    return FlagGoodsEdited(goods, warehouse) && tx.commit();
}

bool SetStockPrice(const QString &goods, const QString &warehouse, double newPrice)
{
    // A stock row always names its goods item and warehouse.
    if (goods.trimmed().isEmpty() || warehouse.trimmed().isEmpty())
        return true;
    Transaction tx;
    const StoredStock stored = readStock(goods, warehouse);
    if (!stored.ok)
        return false;
    const std::optional<StockRow> row = applyStockPrice(stored.row, newPrice);
    // The chain stops at the first failure. A price that faults or a row out of range returns
    // false before any write.
    return row && stockRowInRange(*row) && writeStock(stored, goods, warehouse, *row) && tx.commit();
}

QString stockPairKey(const QString &goods, const QString &warehouse)
{
    // Only ASCII A–Z are lowered and nothing is trimmed, unlike pairKey in the stock checks, which
    // case-folds all letters and trims.
    auto folded = [](const QString &code) {
        QString k = code;
        for (QChar &ch : k)
            if (ch >= u'A' && ch <= u'Z')
                ch = QChar(ch.unicode() + 32);
        return k;
    };
    return folded(goods) + QChar(0x1f) + folded(warehouse);
}

bool StockProjection::row(const QString &goods, const QString &warehouse, std::optional<StockRow> &out)
{
    // A cached entry answers without a read, including a nullopt entry for a pair with no row.
    const QString key = stockPairKey(goods, warehouse);
    const auto found = m_rows.constFind(key);
    if (found != m_rows.cend()) {
        out = *found;
        return true;
    }
    const StoredStock stored = readStock(goods, warehouse);
    if (!stored.ok)
        return false;
    // The first read is cached, so later steps build on the projected row rather than the stored
    // one.
    m_rows.insert(key, stored.row);
    out = stored.row;
    return true;
}

bool StockProjection::step(const QString &goods, const QString &warehouse,
                           const std::function<std::optional<StockRow>(const std::optional<StockRow> &)> &apply,
                           std::optional<StockRow> *result)
{
    std::optional<StockRow> current;
    if (!row(goods, warehouse, current))
        return false;
    // With no apply function the step only reads; move uses this for kinds other than 0 and 1.
    if (apply) {
        // A faulting step leaves the row as it was, as the engine writes nothing for it.
        if (const std::optional<StockRow> next = apply(current))
            current = next;
        // The row is stored back even after a faulting step, which only re-stores the unchanged
        // value.
        m_rows.insert(stockPairKey(goods, warehouse), current);
    }
    if (result)
        *result = current;
    return true;
}

bool StockProjection::move(const QString &goods, const QString &warehouse, int kind, double quantity, double amount,
                           std::optional<StockRow> *result)
{
    if (kind != 0 && kind != 1)
        return step(goods, warehouse, {}, result);
    return step(
        goods, warehouse,
        [&](const std::optional<StockRow> &current) {
            // The lambda captures kind, quantity and amount by reference. step calls it before
            // move returns, so these are still alive.
            return kind == 1 ? applyInMovement(current, quantity, amount) : applyOutMovement(current, quantity, amount);
        },
        result);
}

bool StockProjection::setPrice(const QString &goods, const QString &warehouse, double newPrice,
                               std::optional<StockRow> *result)
{
    return step(
        goods, warehouse, [&](const std::optional<StockRow> &current) { return applyStockPrice(current, newPrice); },
        result);
}

bool FlagGoodsEdited(const QString &goods, const QString &warehouse)
{
    // The conflict clause keeps one queue row per pair, so the time of the first queuing stays.
    return engineStatement(QStringLiteral("insert into Oth_GoodsEdit (goodsnum,cknum,indate) values (?,?,?) "
                                          "on conflict (goodsnum,cknum) do nothing"))
        .exec({goods, warehouse, CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}
