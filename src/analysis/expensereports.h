#pragma once
#include "tradequeries/reportdescription.h"

// The expense reports over the fee bills' lines: the detail lists every
// line with its bill's data; the summary totals the amounts per fee item,
// and its row opens the detail of that item with the same conditions.
namespace ExpenseReport {
inline const QString Detail = QStringLiteral("费用支出明细表");
inline const QString Summary = QStringLiteral("费用支出汇总表");
// The field condition of the fee item (ReportConditions::values): what the
// dialogs fill and what a summary row hands to the detail.
inline const QString FeeItem = QStringLiteral("faretype");
} // namespace ExpenseReport

// The detail, then the summary.
const QList<ReportDescription> &expenseReports();

// Puts both in the report registry (once).
void registerExpenseReports();
