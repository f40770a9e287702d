#pragma once
#include "tradequeries/reportdescription.h"

// The month-by-month figures of one year over both ledgers: 月度业务金额表
// (the amount of every kind of business) and 月度经营状况表 (income,
// expense and profit). A month without a row of the kinds read is not listed.
namespace MonthlyReport {
inline const QString BusinessAmounts = QStringLiteral("月度业务金额表");
inline const QString OperatingStatus = QStringLiteral("月度经营状况表");
inline const QString Failure = QStringLiteral("数据读取错误，请重新登陆！");
} // namespace MonthlyReport

// Both descriptions: summaries by month over the goods and the money
// ledger read as one, each amount summed with a missing amount as 0 and
// rounded to the amount decimals.
const QList<ReportDescription> &monthlyReports();
const ReportDescription &monthlyReport(const QString &caption);

// The conditions of the year and the months given as texts: the Billdate
// range from the first day of `first` to the last day of `last` (months
// given backwards select nothing). False when one is not a whole number
// (a year of 1-9999, months of 1-12).
bool setMonthlyPeriod(ReportConditions &conditions, const QString &year, const QString &first, const QString &last);
