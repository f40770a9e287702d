#pragma once
#include "tradequeries/reportdescription.h"

// The receipt and payment overviews: per sales or purchase bill, its value,
// discount, what was settled on it and what is still open.
const QList<ReportDescription> &overviewReports();

namespace OverviewReport {
inline const QString SalesReceipts = QStringLiteral("销售收款一览表");
inline const QString PurchasePayments = QStringLiteral("采购付款一览表");
} // namespace OverviewReport
