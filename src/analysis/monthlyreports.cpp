/*
 * Builds two month-by-month summaries of one year from the goods and money ledgers read as a
 * single source. monthKindSum turns bill kinds and an amount expression into a conditional SQL
 * sum. monthFigure rounds one or more of those sums, added together, into a named figure.
 * monthlyDescription gives both reports the shared source, the year and month keys and the monthly
 * period. businessAmounts and operatingStatus then add a fixed kind filter, their figures and
 * their columns; setMonthlyPeriod fills the conditions both read.
 */
#include "analysis/monthlyreports.h"

#include "tradequeries/reportparts.h"

using namespace reportparts;

namespace {

// Both ledgers as one source: the goods amounts beside 0 for the money
// amounts and the reverse. The date range and the kinds reach each arm.
const QString BothLedgers = QStringLiteral(
    "(select Billdate, Billnum, Insum, Incbsum, Outsum, Outcbsum, 0 as Getsum, 0 as Paysum from Q_GoodsAlllist"
    " union all select Billdate, Billnum, 0, 0, 0, 0, Getsum, Paysum from Q_BankAlllist)");

// Σ of `expression` over the rows of the kinds ("XSCK XSTH"), each amount
// missing counting 0 (write the amounts as coalesce(x, 0) in `expression`).
QString monthKindSum(const char *kinds, const char *expression)
{
    // The kinds are split on single spaces and tested with billKindRanges. Rows of other kinds add
    // 0, so "XSCK" with "coalesce(Outsum, 0)" gives sum(case when <XSCK test> then
    // coalesce(Outsum, 0) else 0 end).
    return QStringLiteral("sum(case when ") + billKindRanges(QString::fromLatin1(kinds).split(QLatin1Char(' ')))
           + QStringLiteral(" then ") + QLatin1String(expression) + QStringLiteral(" else 0 end)");
}

// The sums are joined inside one Round, so {a, b} becomes Round(a + b, {A}) and a total is rounded
// once, not term by term.
ReportFigure monthFigure(const char *name, const QStringList &sums)
{
    return {QString::fromLatin1(name), QStringLiteral("Round(") + sums.join(QStringLiteral(" + ")) + QStringLiteral(", {A})"),
            Rounding::Amount};
}

// The single-sum form: one kind list and one expression per figure.
ReportFigure monthFigure(const char *name, const char *kinds, const char *expression)
{
    return monthFigure(name, QStringList{monthKindSum(kinds, expression)});
}

ReportDescription monthlyDescription(const QString &caption, const char *windowClass)
{
    ReportDescription r;
    r.caption = caption;
    r.windowClass = QString::fromLatin1(windowClass);
    r.shape = ReportShape::Summary;
    // union all keeps rows that happen to be identical; a plain union would merge them and drop
    // amounts from the sums.
    r.source = BothLedgers;
    r.recostFirst = true;
    r.queryFailure = MonthlyReport::Failure;
    ReportBasis b;
    b.item = caption;
    b.gridName = QStringLiteral("DBGridEh1");
    b.period = ReportPeriod::Month;
    // Years and Months come from characters 1–4 and 6–7 of the Billdate text, so the grouping
    // relies on the yyyy-MM-dd form.
    b.keys = {QStringLiteral("cast(substr(Billdate, 1, 4) as integer) as Years"),
              QStringLiteral("cast(substr(Billdate, 6, 2) as integer) as Months")};
    b.columns = {col("Years", "年", 50), col("Months", "月", 40)};
    r.bases = {b};
    return r;
}

ReportDescription businessAmounts()
{
    ReportDescription r = monthlyDescription(MonthlyReport::BusinessAmounts, "TFindTj_MonthYWJEfrm");
    // Only rows of these 17 kinds reach the figures; they are exactly the kinds the figures below
    // name, so a month with none of them is not listed.
    r.fixedFilter = billKindRanges({"CGRK", "CGTH", "XSCK", "XSTH", "QTRK", "QTCK", "XSSK", "JHFK", "QTSK", "QTFK",
                             "CKPD", "CKDB", "SPTJ", "FYZC", "YSTZ", "YFTZ", "ZJTZ"});
    ReportBasis &b = r.bases[0];
    // Receipts and payments are netted against the opposite column: an XSSK row with Getsum 500
    // and Paysum 100 adds 400 to Getsums.
    const char *in = "coalesce(Insum, 0)", *incb = "coalesce(Incbsum, 0)", *out = "coalesce(Outsum, 0)",
               *outcb = "coalesce(Outcbsum, 0)", *get = "coalesce(Getsum, 0)", *pay = "coalesce(Paysum, 0)",
               *getLessPay = "coalesce(Getsum, 0) - coalesce(Paysum, 0)",
               *payLessGet = "coalesce(Paysum, 0) - coalesce(Getsum, 0)";
    // The adjustments net in opposite directions: a row with Paysum 300 and Getsum 100 adds 200 as
    // YSTZ but −200 as YFTZ or ZJTZ.
    b.figures = {
        monthFigure("InSums", "CGRK", in),
        monthFigure("inbacksums", "CGTH", in),
        monthFigure("Outsums", "XSCK", out),
        monthFigure("OutCbsums", "XSCK", outcb),
        monthFigure("outbacksums", "XSTH", out),
        monthFigure("outbackcb", "XSTH", outcb),
        // The in-amounts of sales rows are 0 as stored; subtracted as the gross profit defines it.
        monthFigure("Lrsums", "XSCK XSTH",
               "coalesce(Outsum, 0) - coalesce(Outcbsum, 0) - (coalesce(Insum, 0) - coalesce(Incbsum, 0))"),
        monthFigure("OthInsums", "QTRK", incb),
        monthFigure("OthOutsums", "QTCK", outcb),
        monthFigure("Getsums", "XSSK", getLessPay),
        monthFigure("Paysums", "JHFK", payLessGet),
        monthFigure("OthGetsums", "QTSK", get),
        monthFigure("OthPaysums", "QTFK", pay),
        monthFigure("Pdin", "CKPD", incb),
        monthFigure("pdout", "CKPD", outcb),
        monthFigure("Dbsums", "CKDB", "coalesce(Incbsum, 0) - coalesce(Outcbsum, 0)"),
        monthFigure("Tjsums", "SPTJ", incb),
        monthFigure("Faresums", "FYZC", pay),
        monthFigure("tzgetsums", "YSTZ", payLessGet),
        monthFigure("tzpaysums", "YFTZ", getLessPay),
        monthFigure("tzzjsums", "ZJTZ", getLessPay),
    };
    // Money columns are 90 wide and rounded to amount decimals; the footer sum is on unless sum is
    // false.
    auto money = [](const char *field, const char *title, bool sum = true) {
        return col(field, title, 90, Rounding::Amount, sum);
    };
    b.columns << money("InSums", "采购金额") << money("inbacksums", "采购退货金额") << money("Outsums", "销售金额")
              << money("OutCbsums", "销售成本") << money("outbacksums", "销售退货金额")
              << money("outbackcb", "销售退货成本") << money("Lrsums", "毛利金额")
              << money("OthInsums", "其它入库金额") << money("OthOutsums", "其它出库金额")
              << money("Getsums", "收款金额") << money("Paysums", "付款金额") << money("OthGetsums", "其它收款金额")
              << money("OthPaysums", "其它付款金额") << money("Pdin", "库存盘盈金额") << money("pdout", "库存盘亏金额")
              << money("Dbsums", "商品调拨差价") << money("Tjsums", "商品调价差额") << money("Faresums", "费用支出")
              // The adjustments carry no footer.
              << money("tzgetsums", "应收款调整", false) << money("tzpaysums", "应付款调整", false)
              << money("tzzjsums", "资金调整", false);
    return r;
}

ReportDescription operatingStatus()
{
    ReportDescription r = monthlyDescription(MonthlyReport::OperatingStatus, "TFindTj_MonthJYXKfrm");
    r.fixedFilter = billKindRanges({"XSCK", "XSTH", "QTRK", "SPTJ", "CKDB", "CKPD", "QTSK", "YSTZ", "YFTZ", "ZJTZ", "QTCK",
                             "QTFK", "FYZC"});
    ReportBasis &b = r.bases[0];
    // The sales figures subtract the in-amounts of the sales rows (0 as stored).
    const QString xssr = monthKindSum("XSCK XSTH", "coalesce(Outsum, 0) - coalesce(Insum, 0)");
    const QString xscb = monthKindSum("XSCK XSTH", "coalesce(Outcbsum, 0) - coalesce(Incbsum, 0)");
    // Stock income adds the cost taken in by QTRK, SPTJ and CKPD to the net of CKDB transfers.
    // CKPD also counts under stockOut with its Outcbsum.
    const QString stockIn = monthKindSum("QTRK SPTJ CKPD", "coalesce(Incbsum, 0)") + QStringLiteral(" + ")
                            + monthKindSum("CKDB", "coalesce(Incbsum, 0) - coalesce(Outcbsum, 0)");
    const QString othGet = monthKindSum("QTSK", "coalesce(Getsum, 0)");
    // Adjustment income takes Paysum of YSTZ and YFTZ and Getsum of ZJTZ; adjustOut takes the
    // opposite column of the same kinds.
    const QString adjustIn =
        monthKindSum("YSTZ YFTZ", "coalesce(Paysum, 0)") + QStringLiteral(" + ") + monthKindSum("ZJTZ", "coalesce(Getsum, 0)");
    const QString stockOut = monthKindSum("QTCK CKPD", "coalesce(Outcbsum, 0)");
    const QString othPay = monthKindSum("QTFK", "coalesce(Paysum, 0)");
    const QString fare = monthKindSum("FYZC", "coalesce(Paysum, 0)");
    const QString adjustOut =
        monthKindSum("YSTZ YFTZ", "coalesce(Getsum, 0)") + QStringLiteral(" + ") + monthKindSum("ZJTZ", "coalesce(Paysum, 0)");
    // Totals repeat their part sums inside one Round, so Allin can differ by rounding from the sum
    // of its rounded parts. lr negates xscb in parentheses: with xssr 1000 and xscb 700 it reads
    // Round(1000 + -(700), {A}) = 300.
    b.figures = {
        monthFigure("xssr", {xssr}),
        monthFigure("Ckin", {stockIn}),
        monthFigure("othGet", {othGet}),
        monthFigure("cwin", {adjustIn}),
        monthFigure("Allin", {xssr, stockIn, othGet, adjustIn}),
        monthFigure("xscb", {xscb}),
        monthFigure("ckout", {stockOut}),
        monthFigure("othpay", {othPay}),
        monthFigure("fareout", {fare}),
        monthFigure("cwout", {adjustOut}),
        // The expense total leaves the adjustments out, as the window always has.
        monthFigure("Allout", {xscb, stockOut, othPay, fare}),
        monthFigure("lr", {xssr, QStringLiteral("-(") + xscb + QLatin1Char(')')}),
    };
    // Every column of this report is summed in the footer.
    auto money = [](const char *field, const char *title) { return col(field, title, 90, Rounding::Amount, true); };
    b.columns << money("xssr", "收入类|销售收入") << money("Ckin", "收入类|库存其它收入")
              << money("othGet", "收入类|资金其它收入") << money("cwin", "收入类|财务调账收入")
              << money("Allin", "收入类|总计") << money("xscb", "支出类|销售成本")
              << money("ckout", "支出类|库存其它支出") << money("othpay", "支出类|资金其它支出")
              << money("fareout", "支出类|费用支出") << money("cwout", "支出类|财务调账支出")
              << money("Allout", "支出类|总计") << money("lr", "利润");
    return r;
}

} // namespace

const QList<ReportDescription> &monthlyReports()
{
    // Built once on first use; 月度业务金额表 comes first, which is what monthlyReport falls back to.
    static const QList<ReportDescription> reports{businessAmounts(), operatingStatus()};
    return reports;
}

const ReportDescription &monthlyReport(const QString &caption)
{
    const QList<ReportDescription> &all = monthlyReports();
    // An unknown caption gets the first description instead of an error, so a caller always
    // receives a report.
    for (const ReportDescription &r : all)
        if (r.caption == caption)
            return r;
    return all.first();
}

bool setMonthlyPeriod(ReportConditions &conditions, const QString &year, const QString &first, const QString &last)
{
    // periodNumber gives a negative value for text outside the bounds. Year "0" or month "13"
    // returns false before setMonthRange, leaving conditions untouched.
    const int y = periodNumber(year, 1, 9999), m1 = periodNumber(first, 1, 12), m2 = periodNumber(last, 1, 12);
    if (y < 0 || m1 < 0 || m2 < 0)
        return false;
    setMonthRange(conditions, y, m1, m2);
    return true;
}
