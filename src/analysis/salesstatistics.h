#pragma once
#include "tradequeries/reportdescription.h"

// The yearly and monthly sales statistics: per month of a year, or per day
// of a month, the sales set against the returns of the same period, with
// the net sales and the gross profit. Only periods with sales are listed.
namespace SalesStatistics {
inline const QString Yearly = QStringLiteral("年度销售统计表");
inline const QString Monthly = QStringLiteral("月度销售统计表");
// The kept year and month texts in ReportConditions::values.
inline const QString YearValue = QStringLiteral("year");
inline const QString MonthValue = QStringLiteral("month");
} // namespace SalesStatistics

// Both descriptions: summaries over Q_GoodsAlllist by period, every column
// rounded to the amount decimals (the quantities too), the returns in red.
const QList<ReportDescription> &salesStatisticsReports();

// The conditions of a statistic for its year and month texts (an empty
// month: the whole year): the Billdate range and the texts kept for the
// titles. False, and `conditions` untouched, when either is not a whole
// year (1-9999) or month (1-12).
bool setSalesStatisticsPeriod(ReportConditions &conditions, const QString &year, const QString &month = {});

// Puts both descriptions in the report registry (once).
void registerSalesStatisticsReports();
