#pragma once
#include "tradequeries/reportdescription.h"

// The gross profit detail and summary, and the staff performance: sales-out
// lines set against their cost.
const QList<ReportDescription> &profitReports();

// Makes the descriptions known to findReport (once; again adds nothing).
void registerProfitReports();

namespace ProfitReport {
inline const QString GrossProfitDetail = QStringLiteral("销售毛利明细表");
inline const QString GrossProfitSummary = QStringLiteral("销售毛利汇总表");
inline const QString StaffPerformance = QStringLiteral("业务员业绩分析");
inline const QString StaffPerformanceTitle = QStringLiteral("业务员业绩分析表");
} // namespace ProfitReport
