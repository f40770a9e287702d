/*
 * Describes the yearly and monthly sales statistics as summary reports over the goods ledger,
 * limited to sales and sales-return bills, and registers them. salesStatistic builds either
 * description from the same parts: period keys, sums split by bill kind, net sums and gross
 * profit. The yearly form adds a year key and drops the net cost column. setSalesStatisticsPeriod
 * turns the year and month texts into a Billdate month range in the conditions, and keeps the
 * texts for the titles.
 */
#include "analysis/salesstatistics.h"

#include "tradequeries/reportparts.h"
#include "tradequeries/salesreports.h"

using namespace reportparts;

namespace {

// Bill kinds as Billnum ranges, so no function runs on the column.
const QString SalesKind = billKindRanges({QStringLiteral("XSCK")});
const QString ReturnsKind = billKindRanges({QStringLiteral("XSTH")});

// The rounded sum of `column` over the rows of one kind; a missing amount counts 0.
ReportFigure salesKindSum(const char *name, const QString &kind, const char *column)
{
    // A sales row with an Outsum of 50 adds 50 to xssums and 0 to thsums. A null Outsum adds 0.
    return {QString::fromLatin1(name),
            QStringLiteral("Round(sum(case when ") + kind + QStringLiteral(" then coalesce(") + QLatin1String(column)
                + QStringLiteral(", 0) else 0 end), {A})"),
            Rounding::Amount};
}

ReportColumn statisticColumn(const char *field, const char *title, bool red = false)
{
    // Every statistic column is rounded as an amount, the quantity columns included.
    ReportColumn c = col(field, title, 90, Rounding::Amount, true);
    if (red)
        c.textColor = QStringLiteral("red");
    return c;
}

ReportDescription salesStatistic(bool yearly)
{
    ReportDescription r;
    r.caption = yearly ? SalesStatistics::Yearly : SalesStatistics::Monthly;
    r.windowClass = QString::fromLatin1(yearly ? "TFindTj_YeasXSfrm" : "TFindTj_MonthXSTjfrm");
    r.dialogClass = QString::fromLatin1(yearly ? "TFindTj_YeasXSContfrm" : "TFindTj_MonthXSTjContfrm");
    r.shape = ReportShape::Summary;
    r.source = QStringLiteral("Q_GoodsAlllist");
    r.conditions = {ConditionKind::GoodsCode,    ConditionKind::GoodsName,     ConditionKind::GoodsClass,
                    ConditionKind::Spec,         ConditionKind::CustomerName,  ConditionKind::CustomerClass,
                    ConditionKind::Warehouse,    ConditionKind::Handler,       ConditionKind::Department};
    r.panels.goods = r.panels.spec = r.panels.customer = r.panels.warehouse = r.panels.handler = true;
    // Only sales and return rows are read, so the unsplit sums below cover just these two kinds.
    r.fixedFilter = SalesKind + QStringLiteral(" or ") + ReturnsKind;
    r.recostFirst = true;

    ReportBasis b;
    b.item = r.caption;
    b.gridName = QStringLiteral("DBGridEh1");
    b.period = yearly ? ReportPeriod::Month : ReportPeriod::Day;
    // A period with returns but no sales is not listed.
    b.having = QStringLiteral("sum(case when ") + SalesKind + QStringLiteral(" then 1 else 0 end) > 0");
    // Yearly keys are the year (characters 1 to 4) and the month (characters 6 and 7) of the date
    // text, cast to integers. Monthly keys are the first ten characters, which is the whole day.
    if (yearly)
        b.keys = {QStringLiteral("cast(substr(Billdate, 1, 4) as integer) as Years"),
                  QStringLiteral("cast(substr(Billdate, 6, 2) as integer) as dates")};
    else
        b.keys = {QStringLiteral("substr(Billdate, 1, 10) as dates")};
    // sjsums, sjcbsums and lrsums sum both kinds together, so each return counts with whatever
    // sign its row carries. lrsums is the net amount minus the net cost: amounts of 1000 and -100
    // with costs of 600 and -60 give 900 - 540 = 360.
    b.figures = {salesKindSum("xsquan", SalesKind, "OutQuantity"), salesKindSum("xssums", SalesKind, "Outsum"),
                 salesKindSum("xscbsums", SalesKind, "Outcbsum"),  salesKindSum("thquan", ReturnsKind, "OutQuantity"),
                 salesKindSum("thsums", ReturnsKind, "Outsum"),    salesKindSum("thcbsums", ReturnsKind, "Outcbsum"),
                 {QStringLiteral("sjsums"), QStringLiteral("Round(sum(coalesce(Outsum, 0)), {A})"), Rounding::Amount},
                 {QStringLiteral("sjcbsums"), QStringLiteral("Round(sum(coalesce(Outcbsum, 0)), {A})"), Rounding::Amount},
                 {QStringLiteral("lrsums"),
                  QStringLiteral("Round(sum(coalesce(Outsum, 0)) - sum(coalesce(Outcbsum, 0)), {A})"),
                  Rounding::Amount}};
    if (yearly)
        b.columns = {col("Years", "年度", 60), col("dates", "月度", 60)};
    else
        b.columns = {col("dates", "日期", 90)};
    b.columns << statisticColumn("xsquan", "销售数量") << statisticColumn("xssums", "销售金额")
              << statisticColumn("xscbsums", "销售成本") << statisticColumn("thquan", "退货数量", true)
              << statisticColumn("thsums", "退货金额", true) << statisticColumn("thcbsums", "退货成本", true)
              << statisticColumn("sjsums", "实际销售金额");
    // Only the monthly form shows the net cost column.
    if (!yearly)
        b.columns << statisticColumn("sjcbsums", "实际销售成本");
    b.columns << statisticColumn("lrsums", "毛利金额");
    r.bases = {b};
    return r;
}

} // namespace

const QList<ReportDescription> &salesStatisticsReports()
{
    // Both descriptions are built once, yearly first; callers keep references into this list.
    static const QList<ReportDescription> reports{salesStatistic(true), salesStatistic(false)};
    return reports;
}

bool setSalesStatisticsPeriod(ReportConditions &conditions, const QString &year, const QString &month)
{
    // A negative result from periodNumber marks an invalid text. An empty month gives 0, which
    // stands for the whole year.
    const int y = periodNumber(year, 1, 9999);
    const int m = month.trimmed().isEmpty() ? 0 : periodNumber(month, 1, 12);
    // Both texts are checked before anything changes, so a failed check leaves the conditions
    // untouched.
    if (y < 0 || m < 0)
        return false;
    // Month "3" gives the range from month 3 to month 3, and an empty month gives months 1 to 12.
    setMonthRange(conditions, y, m == 0 ? 1 : m, m == 0 ? 12 : m);
    conditions.values.insert(SalesStatistics::YearValue, year.trimmed());
    conditions.values.insert(SalesStatistics::MonthValue, month.trimmed());
    return true;
}

void registerSalesStatisticsReports()
{
    registerReportFamily(QStringLiteral("salesstatistics"), &salesStatisticsReports);
}
