#pragma once
#include "tradequeries/openingbalances.h"
#include "tradequeries/reportdescription.h"
#include "tradequeries/statementreport.h"

// The goods in/out reports: the detail of one goods item (its movements
// with a running stock between the opening and the closing row) and the
// summary of every goods item at a date, whose row opens the detail.
namespace GoodsReport {
inline const QString Detail = QStringLiteral("商品收发明细表");
inline const QString Summary = QStringLiteral("商品收发汇总表");
} // namespace GoodsReport

// The detail's statement into Tempckiomx: every figure of a movement
// written only when not 0, the running quantity and amount rounded to the
// amount decimals (quantities too), the average price to the price decimals.
StatementDescription stockStatement();

// The detail's frame figures from the stock at the start and end dates, each
// rounded once to the amount decimals, quantities included.
StatementOpening stockStatementOpening(const StockBalance &balance, int amountDecimals);

// The detail's movements of one goods item in one warehouse (empty: every
// warehouse as one stock) from the start to the end day, by bill date and
// then entry time, figures rounded to their decimals.
ReportStatement stockMovementStatement(const QString &goods, const QString &warehouse, const QDate &start,
                                       const QDate &end, const ReportDecimals &decimals);

// The summary: every goods item with its opening, receipts, issues and
// closing at cost, a warehouse chosen by name; rounded to the amount
// decimals, quantities too.
const QList<ReportDescription> &goodsReports();

// Every goods item with its category, its opening stock and one pass over
// the goods ledger up to the end day, split into before the start (FirQ,
// FirS, FirInQ, FirInS, FirOutQ, FirOutS) and the range (InQ, InS, OutQ,
// OutS); the ledger is the second source, for a report's own sums.
BalanceDescription goodsStockBalance();
// A report of every goods item's stock at a date over that balance, with
// the goods, spec and warehouse conditions and panels.
ReportDescription goodsBalanceReport(const QString &caption, const char *windowClass, const char *dialogClass);
// The goods columns a row of such a report shows and is grouped by.
QStringList goodsStockKeys();

// Puts both descriptions in the report and statement registries (once).
void registerGoodsReports();
