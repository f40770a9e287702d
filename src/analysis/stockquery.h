#pragma once
#include "tradequeries/reportdescription.h"

// The current stock as the stock engine keeps it (Q_Stockpile, no date):
// per goods item and warehouse (split) or per goods item over every
// warehouse (merged). Both views take the goods name, the category, the
// spec, a quantity compared, the zero-stock mode and a quick
// search; the split view also a warehouse name.
namespace StockQuery {
inline const QString Caption = QStringLiteral("即时库存查询");
enum View { Split = 0, Merged = 1 };
// The quick-search modes, in the combo's order.
enum Search { ByCodeOrName = 0, BySpec = 1, ByCategory = 2, ByOrigin = 3 };
} // namespace StockQuery

// The two views' descriptions: [0] split, [1] merged.
const QList<ReportDescription> &stockQueryReports();
const ReportDescription &stockQueryDescription(int view);

// The dialog's conditions. The quantity compares only with both the
// comparison and the quantity given; mode "sel" leaves out zero rows, per
// warehouse, before a merged view sums them.
ReportConditions stockQueryConditions(const QString &goodsName, const QString &goodsClass, const QString &spec,
                                      const QString &warehouse, const QString &quantity, const QString &comparison,
                                      const QString &mode, int view);

// What a tree node or the quick search queries: the dialog's view, mode and
// warehouse, the node's category (none for the root "00"), and the search;
// the dialog's goods name, spec, category and quantity are dropped.
ReportConditions stockTreeConditions(const ReportConditions &dialog, const QString &categoryCode,
                                     int quickSearch = -1, const QString &quickText = {});

// The statement of the conditions' view (ReportConditions::basis).
ReportStatement stockQueryStatement(const ReportConditions &conditions, const ReportDecimals &decimals);

// Puts both descriptions in the report registry (once).
void registerStockQueryReports();
