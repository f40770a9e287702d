#pragma once
#include "tradequeries/reportdescription.h"

// The sales ranking: net sales, cost and profit of goods, customers,
// handlers or departments, with each key's share of the whole.
const QList<ReportDescription> &rankingReports();

namespace RankingReport {
inline const QString SalesRanking = QStringLiteral("销售排行榜");
} // namespace RankingReport
