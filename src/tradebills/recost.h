#pragma once
#include <QDate>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// Re-costing of one goods item in one warehouse as a pure replay: the
// pair's open ledger rows in costing order go in, the costs to write come
// out. recostdb.h applies them to the data file.

// What the replay reads of one goods-ledger row.
struct RecostLedgerRow
{
    qint64 autoid = 0;
    QString billnum; // trimmed
    int rownum = 0;
    QString goodsnum, cknum;
    QDate billdate;
    double inQuantity = 0, incbsum = 0, incbPrice = 0;
    double outQuantity = 0, outcbPrice = 0, outcbsum = 0;
    QString colum1, othIotype; // trimmed
    QString oldBillnum;        // trimmed; empty without a source line
    int oldRownum = 0;
};

enum class RecostRowKind { In, Out, SalesReturn, PriceAdjust, Other };

// First four letters of the bill number, upper case.
QString billCodeOf(const QString &billnum);
RecostRowKind classifyLedgerRow(const QString &billnum, const QString &colum1);
// Stock bills whose out rows carry their cost as the bill price as well.
bool costIsBillPrice(const QString &billCode, const QString &colum1);

// Stock carried into the month (V_MonOverGoods); zeros without a row.
struct RecostOpening
{
    double quantity = 0; // Lastquan
    double amount = 0;   // Lastsums
    double price = 0;    // LastPrice
};

// An out row put aside until enough goods have come in (a TempHsBill row).
struct WaitingRow
{
    int row = -1; // index into the replayed rows
    QString billnum, goodsnum, cknum;
    int rownum = 0;
    double outquan = 0, oldoutprice = 0, oldoutsum = 0;
    double cbprice = 0, cbsum = 0;
    bool costed = false; // Ishs
    QString colum1;      // OthIotype of a transfer row, else empty
    QDate colum2;        // bill date
};

// The TempHsBill row of an out row put aside.
WaitingRow DeferCostRow(const RecostLedgerRow &row, int index);

// One cost the replay gives a ledger row, and what follows in its bill.
struct RecostRowWrite
{
    int row = -1; // index into the replayed rows
    bool ledger = false;
    double outcbPrice = 0, outcbsum = 0;
    bool billPrice = false; // stock-out bills: OutPrice and Outsum as well
    double outPrice = 0, outsum = 0;
    enum class Line {
        None,
        WriteBack,  // WriteBackRowCost with lineCost
        ReturnLine, // the sales-return line gets linePrice and lineSum
    } line = Line::None;
    double lineCost = 0;
    double linePrice = 0, lineSum = 0;
};

struct RecostStock
{
    double quantity = 0, price = 0, amount = 0;
};

struct RecostInput
{
    QString goodsnum; // the pair's goods, for the month cost price
    RecostOpening opening;
    QVector<RecostLedgerRow> rows; // open rows in costing order
    bool monthEnd = false;
    int year = 0, month = 0; // read only in month-end mode
};

// Month cost price of a goods item in a month (T_GoodsMoncb), if entered.
using MonthCostLookup = std::function<std::optional<double>(const QString &goods, int year, int month)>;
// Cost price stored on a sold line's ledger row, if that row exists. The
// replay consults it only for lines it has not costed itself.
using SoldLineCostLookup = std::function<std::optional<double>(const QString &billnum, int rownum)>;

struct RecostResult
{
    // A figure came out infinite or not a number: nothing may be written.
    bool failed = false;
    QVector<RecostRowWrite> writes;   // in the order the replay gives them
    QVector<WaitingRow> waiting;      // TempHsBill at the end, in the order put aside
    QVector<WaitingRow> monthPending; // month-end: rows for TempMonHsbill
    std::optional<RecostStock> stock; // the pair's new Stockpile figures
};

RecostResult replayPair(const RecostInput &input, const MonthCostLookup &monthCost,
                        const SoldLineCostLookup &soldLineCost);
