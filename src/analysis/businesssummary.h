#pragma once
#include "tradequeries/reportdescription.h"

// The goods in/out summary split by the kind of business: every goods item
// with its opening, receipts, issues and closing at cost, and one column
// pair per kind (purchase, sales return, other, stock-take, transfer on
// each side, and the price adjustment's amount).
namespace BusinessSummary {
inline const QString Caption = QStringLiteral("收发业务汇总表");
}

const ReportDescription &businessSummaryReport();
// The family registered with the report registry (one report).
const QList<ReportDescription> &businessSummaryReports();
