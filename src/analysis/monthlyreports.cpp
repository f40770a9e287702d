#include "analysis/monthlyreports.h"

#include "tradequeries/reportparts.h"

using namespace reportparts;

namespace {

// Both ledgers as one source: the goods amounts beside 0 for the money
// amounts and the reverse. The date range and the kinds reach each arm.
const QString BothLedgers = QStringLiteral(
    "(select Billdate, Billnum, Insum, Incbsum, Outsum, Outcbsum, 0 as Getsum, 0 as Paysum from Q_GoodsAlllist"
    " union all select Billdate, Billnum, 0, 0, 0, 0, Getsum, Paysum from Q_BankAlllist)");

// A bill kind as a Billnum range: "XSCK" reads Billnum >= 'XSCK' and < 'XSCL'.
QString kindTerm(const QString &kind)
{
    QString next = kind;
    next[next.size() - 1] = QChar(next.back().unicode() + 1);
    return QStringLiteral("(Billnum >= '") + kind + QStringLiteral("' and Billnum < '") + next + QStringLiteral("')");
}

QString anyKind(const QStringList &kinds)
{
    QStringList terms;
    for (const QString &k : kinds)
        terms << kindTerm(k);
    return terms.size() == 1 ? terms.first() : QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Σ of `expression` over the rows of the kinds ("XSCK XSTH"), each amount
// missing counting 0 (write the amounts as coalesce(x, 0) in `expression`).
QString kindSum(const char *kinds, const char *expression)
{
    return QStringLiteral("sum(case when ") + anyKind(QString::fromLatin1(kinds).split(QLatin1Char(' ')))
           + QStringLiteral(" then ") + QLatin1String(expression) + QStringLiteral(" else 0 end)");
}

ReportFigure figure(const char *name, const QStringList &sums)
{
    return {QString::fromLatin1(name), QStringLiteral("Round(") + sums.join(QStringLiteral(" + ")) + QStringLiteral(", {A})"),
            Rounding::Amount};
}

ReportFigure figure(const char *name, const char *kinds, const char *expression)
{
    return figure(name, QStringList{kindSum(kinds, expression)});
}

ReportDescription monthly(const QString &caption, const char *windowClass)
{
    ReportDescription r;
    r.caption = caption;
    r.windowClass = QString::fromLatin1(windowClass);
    r.shape = ReportShape::Summary;
    r.source = BothLedgers;
    r.recostFirst = true;
    r.queryFailure = MonthlyReport::Failure;
    ReportBasis b;
    b.item = caption;
    b.gridName = QStringLiteral("DBGridEh1");
    b.period = ReportPeriod::Month;
    b.keys = {QStringLiteral("cast(substr(Billdate, 1, 4) as integer) as Years"),
              QStringLiteral("cast(substr(Billdate, 6, 2) as integer) as Months")};
    b.columns = {col("Years", "年", 50), col("Months", "月", 40)};
    r.bases = {b};
    return r;
}

ReportDescription businessAmounts()
{
    ReportDescription r = monthly(MonthlyReport::BusinessAmounts, "TFindTj_MonthYWJEfrm");
    r.fixedFilter = anyKind({"CGRK", "CGTH", "XSCK", "XSTH", "QTRK", "QTCK", "XSSK", "JHFK", "QTSK", "QTFK",
                             "CKPD", "CKDB", "SPTJ", "FYZC", "YSTZ", "YFTZ", "ZJTZ"});
    ReportBasis &b = r.bases[0];
    const char *in = "coalesce(Insum, 0)", *incb = "coalesce(Incbsum, 0)", *out = "coalesce(Outsum, 0)",
               *outcb = "coalesce(Outcbsum, 0)", *get = "coalesce(Getsum, 0)", *pay = "coalesce(Paysum, 0)",
               *getLessPay = "coalesce(Getsum, 0) - coalesce(Paysum, 0)",
               *payLessGet = "coalesce(Paysum, 0) - coalesce(Getsum, 0)";
    b.figures = {
        figure("InSums", "CGRK", in),
        figure("inbacksums", "CGTH", in),
        figure("Outsums", "XSCK", out),
        figure("OutCbsums", "XSCK", outcb),
        figure("outbacksums", "XSTH", out),
        figure("outbackcb", "XSTH", outcb),
        // The in-amounts of sales rows are 0 as stored; subtracted as the gross profit defines it.
        figure("Lrsums", "XSCK XSTH",
               "coalesce(Outsum, 0) - coalesce(Outcbsum, 0) - (coalesce(Insum, 0) - coalesce(Incbsum, 0))"),
        figure("OthInsums", "QTRK", incb),
        figure("OthOutsums", "QTCK", outcb),
        figure("Getsums", "XSSK", getLessPay),
        figure("Paysums", "JHFK", payLessGet),
        figure("OthGetsums", "QTSK", get),
        figure("OthPaysums", "QTFK", pay),
        figure("Pdin", "CKPD", incb),
        figure("pdout", "CKPD", outcb),
        figure("Dbsums", "CKDB", "coalesce(Incbsum, 0) - coalesce(Outcbsum, 0)"),
        figure("Tjsums", "SPTJ", incb),
        figure("Faresums", "FYZC", pay),
        figure("tzgetsums", "YSTZ", payLessGet),
        figure("tzpaysums", "YFTZ", getLessPay),
        figure("tzzjsums", "ZJTZ", getLessPay),
    };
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
    ReportDescription r = monthly(MonthlyReport::OperatingStatus, "TFindTj_MonthJYXKfrm");
    r.fixedFilter = anyKind({"XSCK", "XSTH", "QTRK", "SPTJ", "CKDB", "CKPD", "QTSK", "YSTZ", "YFTZ", "ZJTZ", "QTCK",
                             "QTFK", "FYZC"});
    ReportBasis &b = r.bases[0];
    // The sales figures subtract the in-amounts of the sales rows (0 as stored).
    const QString xssr = kindSum("XSCK XSTH", "coalesce(Outsum, 0) - coalesce(Insum, 0)");
    const QString xscb = kindSum("XSCK XSTH", "coalesce(Outcbsum, 0) - coalesce(Incbsum, 0)");
    const QString stockIn = kindSum("QTRK SPTJ CKPD", "coalesce(Incbsum, 0)") + QStringLiteral(" + ")
                            + kindSum("CKDB", "coalesce(Incbsum, 0) - coalesce(Outcbsum, 0)");
    const QString othGet = kindSum("QTSK", "coalesce(Getsum, 0)");
    const QString adjustIn =
        kindSum("YSTZ YFTZ", "coalesce(Paysum, 0)") + QStringLiteral(" + ") + kindSum("ZJTZ", "coalesce(Getsum, 0)");
    const QString stockOut = kindSum("QTCK CKPD", "coalesce(Outcbsum, 0)");
    const QString othPay = kindSum("QTFK", "coalesce(Paysum, 0)");
    const QString fare = kindSum("FYZC", "coalesce(Paysum, 0)");
    const QString adjustOut =
        kindSum("YSTZ YFTZ", "coalesce(Getsum, 0)") + QStringLiteral(" + ") + kindSum("ZJTZ", "coalesce(Paysum, 0)");
    b.figures = {
        figure("xssr", {xssr}),
        figure("Ckin", {stockIn}),
        figure("othGet", {othGet}),
        figure("cwin", {adjustIn}),
        figure("Allin", {xssr, stockIn, othGet, adjustIn}),
        figure("xscb", {xscb}),
        figure("ckout", {stockOut}),
        figure("othpay", {othPay}),
        figure("fareout", {fare}),
        figure("cwout", {adjustOut}),
        // The expense total leaves the adjustments out, as the window always has.
        figure("Allout", {xscb, stockOut, othPay, fare}),
        figure("lr", {xssr, QStringLiteral("-(") + xscb + QLatin1Char(')')}),
    };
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
    static const QList<ReportDescription> reports{businessAmounts(), operatingStatus()};
    return reports;
}

const ReportDescription &monthlyReport(const QString &caption)
{
    const QList<ReportDescription> &all = monthlyReports();
    for (const ReportDescription &r : all)
        if (r.caption == caption)
            return r;
    return all.first();
}

bool setMonthlyPeriod(ReportConditions &conditions, const QString &year, const QString &first, const QString &last)
{
    const int y = periodNumber(year, 1, 9999), m1 = periodNumber(first, 1, 12), m2 = periodNumber(last, 1, 12);
    if (y < 0 || m1 < 0 || m2 < 0)
        return false;
    setMonthRange(conditions, y, m1, m2);
    return true;
}
