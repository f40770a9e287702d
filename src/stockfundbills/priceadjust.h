#pragma once
#include "stockfundbills/stockbills.h"
#include "tradebills/ledgers.h"

#include <QVector>
#include <functional>

// The price adjustment (商品调价单) without a database: its line amounts,
// the walk of its lines before a save and its goods-ledger row.

// The stored amounts of a line: Unitsum at the old cost rounded to 4
// places, NewUnitsum at the new cost unrounded.
void priceAdjustLineAmounts(StockBillLine &line);
// NewUnitsum - Unitsum, the plain difference.
double priceAdjustDifsum(const StockBillLine &line);

// Leaving the newprice column (and posting a line while it is current):
// NewUnitsum := Quantity x NewPrice. True when the line changed.
bool priceAdjustColumnLeft(const QString &column, StockBillLine &line);

// A line whose new price equals its cost revalues nothing.
bool priceUnchanged(const StockBillLine &line);

// A new price below 0 is no price the keys type: the trade lines' words for
// it ("单价不能小于0"), empty when it stands. A line left at a cost below 0
// (unchanged) revalues nothing and is not refused.
QString priceAdjustNewPriceRefusal(const StockBillLine &line);
// The first line (from 1) the refusal above refuses: ShowMsg(3, 1, "第n行商品：
// \"name\"", words). False when there is one.
bool CheckPriceAdjustNewPrices(const QVector<StockBillLine> &lines);

enum class PriceAdjustWalk { Go, Cancelled, Empty };

// The question asked for a line of line number n with an unchanged price.
QString unchangedPriceQuestion(int n, const QString &goodsName);

// Walks the lines with a line number n from 1 that grows for every line
// looked at: a line with an unchanged price is offered for deletion through
// ask(text) (1 deletes it, anything else cancels the save and leaves the
// lines as they were). Empty when no line is left.
PriceAdjustWalk walkPriceAdjustLines(QVector<StockBillLine> &lines, const std::function<int(const QString &)> &ask);

// True when the line writes a goods-ledger row: it has stock and its price changes.
bool priceAdjustWritesLedger(const StockBillLine &line);

// The goods-ledger row of a line (amounts as priceAdjustLineAmounts gives them).
GoodsLedgerRow priceAdjustLedgerRow(const StockBill &bill, const QString &billnum, int rownum,
                                    const StockBillLine &line, const QString &indate, const QString &czy);

// Before an edit (deleting false) or a delete of a saved adjustment: refuses
// with ShowInfo when any later goods-ledger row of one of its goods exists,
// in any warehouse. A line without a ledger row of its own is not looked
// at. A failed read refuses.
bool CheckPriceAdjustChange(const QString &billnum, bool deleting);
