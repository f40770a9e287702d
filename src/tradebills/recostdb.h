#pragma once
#include "tradebills/recost.h"

#include <QString>

// Goods re-costing on the shared connection: reads a pair's ledger, replays
// it (recost.h) and writes the costs back into the ledger, the bill lines,
// the bill totals and the stock row.

enum class RecostOutcome {
    Done,
    NotStarted, // no current month (before the start of use): nothing was done
    Failed,     // stopped on an error; the message has been shown
};

// Re-costs one goods item in one warehouse from the opening of the current
// month, in one transaction. monthEnd leaves the ordinary out rows and the
// stock row alone and hands the rows still without cost for year and month
// (texts "yyyy", "mm") to TempMonHsbill. A failure rolls the pair back and
// shows "核算过程遇到错误，请联系开发商".
RecostOutcome RecostGoods(const QString &goods, const QString &warehouse, const QString &year,
                          const QString &month, bool monthEnd);

// Mode "edit": the pairs queued in Oth_GoodsEdit; any other mode: every
// Stockpile row. Then the pairs whose incoming cost changed meanwhile
// (Oth_GoodsEdit2), pass after pass. Each pair is its own transaction and
// leaves its queue entry with it, so after a failure the pairs done stay
// done and the queues still hold every pair not yet done.
RecostOutcome RecostAllGoods(const QString &mode);

// Writes the pair's opening of the month after the current one into
// V_MonOverGoods (updating the row when it exists). Failed when a statement
// failed; the caller reports it.
RecostOutcome CloseGoodsMonth(const QString &goods, const QString &warehouse, const QString &year,
                              const QString &month);

// Writes a ledger row's cost price into the line of its bill and the bill's
// totals; a same-price transfer's receiving side follows and its pair is
// queued in Oth_GoodsEdit2 when its cost changed. False when a statement
// failed.
bool WriteBackRowCost(const RecostLedgerRow &row, const QString &billCode, double cost);

// The main menu's 重算商品成本.
void RecostAllGoodsCommand();
