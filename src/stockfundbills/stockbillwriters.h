#pragma once
#include "stockfundbills/stockbills.h"
#include "stockfundbills/stocklinerules.h"
#include "tradebills/stockchecks.h"

#include <QStringList>

// The writers of the stock-take, transfer and price adjustment: each bill
// moves stock and writes ledger rows in its own way, so each has its own
// file behind WriteStockBill and the checks of stockbills.h. A member left
// null falls back to the shared form (no check, or the failure texts).
struct StockBillWriter
{
    bool (*checkSave)(const StockBillKind &kind, const StockBill &bill) = nullptr;
    bool (*checkChange)(const StockBillKind &kind, const QString &billnum, bool deleting) = nullptr;
    BillWriteResult (*write)(const StockBillKind &kind, StockBill &bill, const QString &logAction) = nullptr;
    BillWriteResult (*remove)(const StockBillKind &kind, const QString &billnum) = nullptr;
};

// Null while the bill has no writer of its own.
const StockBillWriter *stockTakeWriter();
const StockBillWriter *transferWriter();
const StockBillWriter *priceAdjustWriter();

// The stock check of a save whose lines take goods out (outflows, in line
// order). An edit is checked against the stock as it will be once its stored
// bill is taken back, pair by pair: storedSql selects that bill's movements
// as Rownum, goodsnum, cknum and Quantity for one bound Billnum, Quantity > 0
// where it took goods out (they come back), < 0 where it brought goods in
// (they leave again). Shown as an edit of the same warehouse when the stored
// bill moved goods in a warehouse the lines take from. Shows its refusal; a
// failed read refuses.
bool CheckStockBillOutflows(const QString &billnum, const QStringList &storedSql,
                            const QVector<StockCheckLine> &outflows, StockCheckMode mode);

// A text as stored: an empty edit is "", never NULL.
QString storedText(const QString &text);
// Shows "保存失败,请关闭程序后再试"; false.
BillWriteResult saveFailed();

// The stock a save leaves, worked out inside its transaction before it
// writes: each pair the moves touch is read as the engine reads it, then
// the moves are applied in order (StockProjection). Refused, shown with
// ShowMsg(3, 1, the line's text, the range words), when a pair's stock
// leaves the books' range; false when a read fails.
BillWriteResult CheckStockMoves(const QVector<StockMove> &moves, const QVector<StockBillLine> &lines);
