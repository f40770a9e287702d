/*
 * Describes the two overview reports, sales receipts and purchase payments, through one builder,
 * overviewOf. Each report differs only in the table of names and titles passed to it. Each
 * description lists one row per bill from its source view, with plain bill columns and four money
 * figures rounded to the amount decimals. It offers filters for bill number, party, party class,
 * handler, department, operator and bill kind. overviewReports builds both descriptions once and
 * returns the same list on every later call.
 */
#include "tradequeries/overviewreports.h"

#include "tradequeries/reportparts.h"

namespace {

// Puts the term inside Round(term, {n}), leaves {n} in the text as it is, and marks the figure
// Rounding::Amount. For example, ("yhsums", "yhget") gives "Round(yhget, {n})".
ReportFigure overviewRounded(const QString &name, const QString &term)
{
    return {name, QStringLiteral("Round(%1, {n})").arg(term), Rounding::Amount};
}

// The party's side of an overview: what differs between the twins.
struct OverviewSide
{
    // overviewOf reads caption, firstKind and secondKind as UTF-8, and the window, dialog, source
    // and column names as Latin-1. Only Latin-1 text therefore comes through in the fields it
    // reads that way.
    const char *caption, *windowClass, *dialogClass, *source;
    const char *party, *partyName, *partyClass, *partyClassName; // columns
    const char *value, *discount, *settled, *open;               // the source's columns
    const char *valueAlias, *settledAlias;                       // result columns
    const char *firstKind, *secondKind;                          // type texts
    const char *dateTitle, *partyTitle, *partyNameTitle, *valueTitle, *settledTitle, *openTitle;
};

ReportDescription overviewOf(const OverviewSide &s, bool customer)
{
    ReportDescription r;
    r.caption = QString::fromUtf8(s.caption);
    r.windowClass = QString::fromLatin1(s.windowClass);
    r.dialogClass = QString::fromLatin1(s.dialogClass);
    r.source = QString::fromLatin1(s.source);
    r.plainColumns = QStringList{QStringLiteral("billdate"), QStringLiteral("billnum"), QStringLiteral("billtype"),
                                 QString::fromLatin1(s.party), QString::fromLatin1(s.partyName),
                                 QString::fromLatin1(s.partyClass), QString::fromLatin1(s.partyClassName),
                                 QStringLiteral("ygnum"), QStringLiteral("ygname"), QStringLiteral("bmnum"),
                                 QStringLiteral("bmname"), QStringLiteral("Rem"), QStringLiteral("czy")};
    // The second kind is used in two places: the open-amount case and the third kind filter. For a
    // sales return bill with oldTotsum 100 and yesget 30, yesums is Round(100 - 30, {n}) = 70. Any
    // other bill shows Round(Noget, {n}).
    const QString second = QString::fromUtf8(s.secondKind);
    // The open amount is the open items' own; a return's is shown as its
    // value less what was settled, without their rounding to 4 places.
    r.figures = {overviewRounded(QString::fromLatin1(s.valueAlias), QString::fromLatin1(s.value)),
                 overviewRounded(QStringLiteral("yhsums"), QString::fromLatin1(s.discount)),
                 overviewRounded(QString::fromLatin1(s.settledAlias), QString::fromLatin1(s.settled)),
                 overviewRounded(QStringLiteral("yesums"), QStringLiteral("case when billtype = '%1' then %2 - %3 else %4 end")
                                                       .arg(second, QLatin1String(s.value), QLatin1String(s.settled),
                                                            QLatin1String(s.open)))};
    r.conditions = {ConditionKind::BillNumberOnly,
                    customer ? ConditionKind::CustomerName : ConditionKind::SupplierName,
                    customer ? ConditionKind::CustomerClass : ConditionKind::SupplierClass,
                    ConditionKind::Handler,
                    ConditionKind::Department,
                    ConditionKind::Operator,
                    ConditionKind::Kind};
    // The type combo: both kinds, the first, the second.
    r.kindFilters = {QString(), QStringLiteral("billtype = '%1'").arg(QString::fromUtf8(s.firstKind)),
                     QStringLiteral("billtype = '%1'").arg(second)};
    // The rows are sorted by date only, so nothing here sets the order of bills within one date.
    r.order = QStringLiteral("billdate");
    r.rowKey = QStringLiteral("billnum"); // one row per bill
    r.columns = {reportparts::col("billdate", s.dateTitle),
                 reportparts::col("billnum", "单据编号", 110),
                 reportparts::col("billtype", "单据类型"),
                 reportparts::col(s.party, s.partyTitle),
                 reportparts::col(s.partyName, s.partyNameTitle, 120),
                 reportparts::amount(s.valueAlias, s.valueTitle),
                 reportparts::amount("yhsums", "优惠金额"),
                 reportparts::amount(s.settledAlias, s.settledTitle),
                 reportparts::amount("yesums", s.openTitle),
                 reportparts::col("ygname", "经办人"),
                 reportparts::col("bmname", "部门"),
                 reportparts::col("rem", "摘要", 120),
                 reportparts::col("czy", "操作员")};
    r.panels.billNumber = r.panels.handler = r.panels.operatorList = true;
    // Exactly one of the customer and supplier panels is shown, following the same flag that chose
    // the condition kinds.
    r.panels.customer = customer;
    r.panels.supplier = !customer;
    r.actionButton = QStringLiteral("查看单据");
    return r;
}

ReportDescription salesReceipts()
{
    // The initializer is positional, so the strings must follow the field order of OverviewSide.
    // If one is shifted, a title lands on a column name without any error.
    const OverviewSide s{"销售收款一览表", "Findxs_GetListfrm", "Findxs_GetListcontfrm", "Q_xsGetview",
                 "khnum",         "khname",            "khsortnum",             "khsort",
                 "oldTotsum",     "yhget",             "yesget",                "Noget",
                 "outsums",       "getsums",           "销售出库",              "销售退货",
                 "日期",          "客户编码",          "客户",                  "销售金额",
                 "收款金额",      "应收余额"};
    return overviewOf(s, true);
}

ReportDescription purchasePayments()
{
    const OverviewSide s{"采购付款一览表", "FindCg_PayListfrm", "FindCg_PayListcontfrm", "Q_cgPayview",
                 "gysnum",         "gysname",           "gyssortnum",            "gyssort",
                 "oldtotsum",      "yhpay",             "yespay",                "NoPay",
                 "Insums",         "paysums",           "采购入库",              "采购退货",
                 "单据日期",       "供应商编码",        "供应商名称",            "采购金额",
                 "付款金额",       "应付余额"};
    // Only the purchase overview sets printTitle, and its title ends in a blank.
    ReportDescription r = overviewOf(s, false);
    r.printTitle = QStringLiteral("采购付款一览表 ");
    return r;
}

} // namespace

const QList<ReportDescription> &overviewReports()
{
    // The function-local static is built on the first call. The same list, sales first, is
    // returned to every caller for the rest of the run.
    static const QList<ReportDescription> reports = {salesReceipts(), purchasePayments()};
    return reports;
}
