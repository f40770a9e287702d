#pragma once
#include "stockfundbills/stockbills.h"
#include "tradebills/ledgers.h"

#include <QString>
#include <QVector>
#include <optional>

// The warehouse transfer "仓库调拨单" without a database: its line figures,
// header sums, save walk and the two ledger rows of a line. Each line leaves
// the out warehouse at its cost and enters the in warehouse at the same
// value (同价调拨) or at a typed in-price (异价调拨).

namespace TransferTypes {
inline const QString SamePrice = QStringLiteral("同价调拨");
inline const QString DifferentPrice = QStringLiteral("异价调拨");
} // namespace TransferTypes

// Only "异价调拨" values the in side on its own; any other text moves at the out figures.
bool isDifferentPriceTransfer(const QString &type);

// What a line brings into the in warehouse, and the difference to what left.
struct TransferInFigures
{
    double InPrice = 0, InUnitsum = 0, DifUnitsum = 0;
};
// Same price: the out figures. Different price: the typed in-price and
// Quantity x InPrice, unrounded as the grid keeps it.
TransferInFigures transferInFigures(const StockBillLine &line, bool differentPrice);

struct TransferSums
{
    double Quansum = 0, Outsum = 0, Insum = 0, Difsum = 0;
};
TransferSums transferSums(const QVector<StockBillLine> &lines, bool differentPrice);

// A refusal of the save with ShowMsg(icon, 1, text, text2).
struct TransferRefusal
{
    int icon = 2;
    QString text, text2;
    bool focusInWarehouse = false; // else the out warehouse (or, for a line, the grid)
};

// The two warehouses as the edits show them: the in warehouse must be
// chosen, and the two must not carry the same name.
std::optional<TransferRefusal> transferWarehouseRefusal(const QString &outName, const QString &inName);

// The walk of the lines before the stock is looked at: a quantity of 0 or
// less, and on a different-price transfer an in-price of 0.
std::optional<TransferRefusal> transferLineRefusal(const QVector<StockBillLine> &lines, bool differentPrice);

// The out row (first) and the in row of a line. The out row carries no
// document number, handler or department.
struct TransferLedgerRows
{
    GoodsLedgerRow out, in;
};
TransferLedgerRows transferLedgerRows(const StockBill &bill, const QString &billnum, int rownum,
                                      const StockBillLine &line, const QString &indate, const QString &czy);
