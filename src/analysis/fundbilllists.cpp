/*
 * Describes five fund bill lists: receipts, payments, transfers, other income and expense, and
 * adjustments. They are built once into a static list and registered as the family
 * "fundbilllists". Receipts and payments share tradeFundList, driven by a TradeFundSide of
 * strings. Each gets a variant of its own bills and a variant that adds the other receipt or
 * payment bills through UNION ALL. Other income and expense has three variants: both kinds, income
 * only, expense only. Adjustments have one variant per kind, in the order adjustmentKinds and
 * adjustmentTypes use. Where a type takes money back, signedAmount negates the amount in SQL
 * before rounding.
 */
#include "analysis/fundbilllists.h"

#include "tradequeries/reportparts.h"
#include "tradequeries/salesreports.h"

using reportparts::amount;
using reportparts::col;
using reportparts::hidden;

namespace {

using F = FieldCondition;

// A signed amount: the kind that takes money back is listed negative.
QString signedAmount(const QString &typeColumn, const QString &negativeType, const QString &sumColumn)
{
    // For typeColumn gettype, negativeType 预收退款 and sumColumn getsum, a refund row of 100 yields
    // Round(0 - 100, {n}) = -100; other types keep their sign.
    return QStringLiteral("Round(case when %1 = '%2' then 0 - %3 else %3 end, {n})")
        .arg(typeColumn, negativeType, sumColumn);
}

// What differs between the receipt and the payment list.
struct TradeFundSide
{
    // Every member is filled positionally by receipts() and payments(), so their order here must
    // match those initializers.
    const char *caption, *windowClass, *dialogClass;
    const char *view, *otherView;           // the bills and the other bills
    const char *type, *sum;                 // type and amount columns
    const char *party, *partyCode, *partyClass, *otherParty;
    const char *refund, *otherType;         // the negative type, the other bills' type
    const char *dateTitle, *partyCodeTitle, *partyTitle, *typeTitle, *sumTitle, *accountTitle;
    // Chooses the customer or the supplier panel and the matching name and class conditions.
    bool customer;
};

ReportDescription tradeFundList(const TradeFundSide &s)
{
    ReportDescription r;
    r.caption = QString::fromUtf8(s.caption);
    r.windowClass = QString::fromLatin1(s.windowClass);
    r.dialogClass = QString::fromLatin1(s.dialogClass);
    r.actionButton = QStringLiteral("查看单据");
    r.order = QStringLiteral("billdate");
    r.panels.billNumber = r.panels.handler = r.panels.operatorList = true;
    r.panels.customer = s.customer;
    r.panels.supplier = !s.customer;

    const QString type = QString::fromLatin1(s.type), sum = QString::fromLatin1(s.sum);
    const QString party = QString::fromLatin1(s.party);
    // The positions matter: withOthers replaces index 2 (the type) and index 4 (the party) by
    // position.
    const QStringList plain{QStringLiteral("billdate"), QStringLiteral("billnum"), type, QStringLiteral("bankkey"),
                            party, QString::fromLatin1(s.partyCode), QString::fromLatin1(s.partyClass),
                            QStringLiteral("zy"), QStringLiteral("pjnum"), QStringLiteral("ygname"),
                            QStringLiteral("bmname"), QStringLiteral("czy")};
    const QList<ConditionKind> conditions{
        ConditionKind::BillNumber,
        s.customer ? ConditionKind::CustomerName : ConditionKind::SupplierName,
        s.customer ? ConditionKind::CustomerClass : ConditionKind::SupplierClass,
        ConditionKind::Handler,
        ConditionKind::Department,
        ConditionKind::Operator};
    // The account and type conditions compare the bankkey and type columns, which both variants
    // provide.
    const QList<FieldCondition> fields{F{FundBillField::Account, QStringLiteral("bankkey")},
                                       F{FundBillField::Type, type}};
    // Only the party column's title differs between the two variants.
    auto columns = [&s](const char *partyTitle) {
        return QList<ReportColumn>{col("billdate", s.dateTitle),
                                   col("billnum", "单据编号", 110),
                                   hidden(s.partyCode, s.partyCodeTitle),
                                   col(s.party, partyTitle, 120),
                                   col(s.type, s.typeTitle),
                                   amount(s.sum, s.sumTitle),
                                   col("bankkey", s.accountTitle, 100),
                                   col("zy", "摘要", 120),
                                   col("pjnum", "票据编号"),
                                   col("ygname", "经办人"),
                                   col("bmname", "部门"),
                                   col("czy", "操作员")};
    };
    const QString refund = QString::fromUtf8(s.refund);

    ReportVariant own;
    own.source = QString::fromLatin1(s.view);
    own.plainColumns = plain;
    // The figure keeps the sum column's name, so the amount column and footer read the signed and
    // rounded value.
    own.figures = {{sum, signedAmount(type, refund, sum), Rounding::Amount}};
    own.conditions = conditions;
    own.fieldConditions = fields;
    own.rowKey = QStringLiteral("billnum"); // one row per bill
    own.columns = columns(s.partyTitle);

    // The other bills join as one row each, their type fixed, the two parties
    // joined as the partner, their amount as saved. UNION ALL: two equal rows
    // are two bills, and the footer counts both.
    ReportVariant withOthers = own;
    // An other bill carries its party in either of the two columns. Concatenating the two after
    // coalesce turns a null khname with a gysname of 'X' into 'X', aliased under the list's own
    // party name.
    const QString partner = QStringLiteral("coalesce(%1, '') || coalesce(%2, '') as %1")
                                .arg(party, QString::fromLatin1(s.otherParty));
    QStringList otherColumns = plain;
    // The other bills have no type column of their own, so each is labelled with a fixed type,
    // e.g. '其它收款单' as gettype.
    otherColumns[2] = QStringLiteral("'%1' as %2").arg(QString::fromUtf8(s.otherType), type);
    otherColumns[4] = partner;
    // Both halves select the plain columns, the sum and an othbill flag, so their column lists
    // line up. The flag tells the figure which half a row came from.
    withOthers.source = QStringLiteral("(select %1, %2, 0 as othbill from %3 union all select %4, %2, 1 as othbill from %5)")
                            .arg(plain.join(QStringLiteral(", ")), sum, own.source,
                                 otherColumns.join(QStringLiteral(", ")), QString::fromLatin1(s.otherView));
    // Own bills get the same signed, rounded expression as the own variant; rows flagged othbill =
    // 1 take the sum unchanged.
    withOthers.figures = {{sum,
                           QStringLiteral("case when othbill = 1 then %1 else %2 end").arg(sum, signedAmount(type, refund, sum)),
                           Rounding::Amount}};
    // Titled 往来单位, since the partner may come from either party column.
    withOthers.columns = columns("往来单位");
    // Variant 0 lists the own bills only; variant 1 adds the other bills.
    r.variants = {own, withOthers};
    return r;
}

ReportDescription receipts()
{
    // Positional, in TradeFundSide's order: 预收退款 is the type listed negative, 其它收款单 the type given
    // to the other bills.
    return tradeFundList({"收款一览表", "Findzj_skmxListfrm", "Findzj_skmxcontfrm", "Q_Get", "Q_othget", "gettype",
                          "getsum", "khname", "khnum", "khsortnum", "gysname", "预收退款", "其它收款单", "收款日期",
                          "客户编码", "客户", "收款类型", "收款金额", "收款账户", true});
}

ReportDescription payments()
{
    return tradeFundList({"付款一览表", "Findzj_fkmxListfrm", "Findzj_fkmxcontfrm", "Q_Pay", "Q_othPay", "paytype",
                          "paysum", "gysname", "gysnum", "gyssortnum", "khname", "预付退款", "其它付款单", "付款日期",
                          "供应商编码", "供应商", "付款类型", "付款金额", "付款账户", false});
}

// A single source with no variants. Each transfer has two accounts, so there is one field
// condition per side and no party panel.
ReportDescription transfers()
{
    ReportDescription r;
    r.caption = FundBillList::Transfers;
    r.windowClass = QStringLiteral("Findzj_DBListfrm");
    r.dialogClass = QStringLiteral("Findzj_DBcontfrm");
    r.actionButton = QStringLiteral("查看单据");
    r.source = QStringLiteral("Q_Cwbankdb");
    r.plainColumns = {QStringLiteral("billdate"), QStringLiteral("billnum"), QStringLiteral("outbankname"),
                      QStringLiteral("inbankname"), QStringLiteral("zy"), QStringLiteral("pjnum"),
                      QStringLiteral("ygname"), QStringLiteral("bmname"), QStringLiteral("czy")};
    // Transfer amounts are only rounded; no type is negated.
    r.figures = {reportparts::rounded("dbsum", Rounding::Amount)};
    r.conditions = {ConditionKind::BillNumber, ConditionKind::Handler, ConditionKind::Department,
                    ConditionKind::Operator};
    r.fieldConditions = {F{FundBillField::OutAccount, QStringLiteral("outbankname")},
                         F{FundBillField::InAccount, QStringLiteral("inbankname")}};
    r.order = QStringLiteral("billdate");
    r.rowKey = QStringLiteral("billnum");
    r.columns = {col("billdate", "单据日期"),       col("billnum", "单据编号", 110), col("outbankname", "调出账户", 100),
                 col("inbankname", "调入账户", 100), amount("dbsum", "调拨金额"),     col("zy", "摘要", 120),
                 col("pjnum", "票据编号"),          col("ygname", "经办人"),         col("bmname", "部门"),
                 col("czy", "操作员")};
    r.panels.billNumber = r.panels.handler = r.panels.operatorList = true;
    return r;
}

ReportDescription otherIncomeExpense()
{
    ReportDescription r;
    r.caption = FundBillList::OtherIncomeExpense;
    r.windowClass = QStringLiteral("Findzj_OthioListfrm");
    r.dialogClass = QStringLiteral("Findzj_Othiocontfrm");
    r.actionButton = QStringLiteral("查看单据");
    r.order = QStringLiteral("billdate, billnum");
    r.panels.billNumber = r.panels.customer = r.panels.supplier = r.panels.handler = r.panels.operatorList = true;

    const QStringList plain{QStringLiteral("billdate"), QStringLiteral("billnum"),   QStringLiteral("khnum"),
                            QStringLiteral("khname"),   QStringLiteral("gysnum"),    QStringLiteral("gysname"),
                            QStringLiteral("khsortnum"), QStringLiteral("gyssortnum"), QStringLiteral("ygname"),
                            QStringLiteral("bmname"),   QStringLiteral("czy"),       QStringLiteral("rem"),
                            QStringLiteral("pjnum"),    QStringLiteral("bankkey")};
    // A line has a customer or a supplier, so the two names are concatenated into one partner
    // column, cgcorp.
    const ReportFigure partner{QStringLiteral("cgcorp"), QStringLiteral("coalesce(khname, '') || coalesce(gysname, '')")};
    const QList<ConditionKind> conditions{ConditionKind::BillNumber,    ConditionKind::CustomerName,
                                          ConditionKind::CustomerClass, ConditionKind::SupplierName,
                                          ConditionKind::SupplierClass, ConditionKind::Handler,
                                          ConditionKind::Department,    ConditionKind::Operator};
    ReportColumn income = amount("getsum", "收入金额");
    // Variant indexes follow r.variants: 0 both, 1 income, 2 expense. Income hides in the
    // expense-only variant, and expense hides in the income-only variant.
    income.visibleWhen = [](const ReportConditions &c) { return c.variant != 2; };
    ReportColumn expense = amount("paysum", "支出金额");
    expense.visibleWhen = [](const ReportConditions &c) { return c.variant != 1; };
    const QList<ReportColumn> columns{col("billdate", "日期"),   col("billnum", "单据编号", 110),
                                      col("cgcorp", "往来单位", 120), col("iotype", "收支类型", 100),
                                      income,                     expense,
                                      col("bankkey", "结算账户", 100), col("rem", "备注", 120),
                                      col("pjnum", "票据编号"),     col("ygname", "经办人"),
                                      col("bmname", "部门"),        col("czy", "操作员")};
    // The lines as they are saved: neither kind's amount is rounded.
    auto lines = [&](const char *view, const char *item, const char *incomeTerm, const char *expenseTerm) {
        // Each kind fills the other kind's amount with the constant 0. The income list's paysum is
        // "0", so the column shows zero rather than missing.
        ReportVariant v;
        v.source = QString::fromLatin1(view);
        v.plainColumns = plain;
        v.figures = {{QStringLiteral("iotype"), QString::fromLatin1(item)},
                     {QStringLiteral("getsum"), QString::fromLatin1(incomeTerm)},
                     {QStringLiteral("paysum"), QString::fromLatin1(expenseTerm)},
                     partner};
        v.conditions = conditions;
        v.fieldConditions = {F{FundBillField::Item, QString::fromLatin1(item)}};
        // Rows are lines, not bills, so a line's Autoid keys the row.
        v.rowKey = QStringLiteral("Autoid");
        v.columns = columns;
        return v;
    };
    const ReportVariant in = lines("Q_othgetlist", "intype", "unitsum", "0");
    const ReportVariant out = lines("Q_othPaylist", "outtype", "0", "Outunitsum");
    // Both kinds: UNION ALL keeps two equal lines of one bill; a line is
    // told by its bill number and its Autoid.
    ReportVariant both = in;
    // The union renames each view's type and amounts to iotype, getsum and paysum. These are
    // therefore read as plain columns, and only the partner stays a figure.
    const QString columnsRead = plain.join(QStringLiteral(", "));
    both.source = QStringLiteral("(select %1, intype as iotype, unitsum as getsum, 0 as paysum, Autoid from Q_othgetlist"
                                 " union all select %1, outtype as iotype, 0 as getsum, Outunitsum as paysum, Autoid"
                                 " from Q_othPaylist)")
                      .arg(columnsRead);
    both.plainColumns = plain + QStringList{QStringLiteral("iotype"), QStringLiteral("getsum"), QStringLiteral("paysum")};
    both.figures = {partner};
    // The item condition moves to iotype, the name both halves share.
    both.fieldConditions = {F{FundBillField::Item, QStringLiteral("iotype")}};
    // The variant order is the index used by visibleWhen. It lines up with incomeExpenseKinds:
    // empty for both, then 其它收入, then 其它支出.
    r.variants = {both, in, out};
    return r;
}

ReportDescription adjustments()
{
    ReportDescription r;
    r.caption = FundBillList::Adjustments;
    r.title = QStringLiteral("财务调账查询表");
    r.windowClass = QStringLiteral("Findzj_zjtzlistfrm");
    r.dialogClass = QStringLiteral("Findzj_zjtzcontfrm");
    r.actionButton = QStringLiteral("查看单据");
    r.order = QStringLiteral("billdate");
    r.panels.billNumber = r.panels.customer = r.panels.supplier = r.panels.handler = r.panels.operatorList = true;

    const QStringList common{QStringLiteral("billdate"), QStringLiteral("billnum"), QStringLiteral("tztype"),
                             QStringLiteral("zy"),       QStringLiteral("pjnum"),   QStringLiteral("ygname"),
                             QStringLiteral("bmname"),   QStringLiteral("czy")};
    const QList<ConditionKind> staff{ConditionKind::Handler, ConditionKind::Department, ConditionKind::Operator};
    // Builds one adjustment kind: its view, the type listed negative, its party columns and
    // conditions, and its grid and layout suffix.
    auto kind = [&](const char *view, const char *decrease, QStringList party, QList<ConditionKind> partyConditions,
                    QList<ReportColumn> partyColumns, const char *grid, const char *suffix) {
        ReportVariant v;
        v.source = QString::fromLatin1(view);
        v.plainColumns = common + party;
        // A decrease is listed negative: tztype '应收款减少' with tzsum 50 shows -50.
        v.figures = {{QStringLiteral("tzsum"), signedAmount(QStringLiteral("tztype"), QString::fromUtf8(decrease),
                                                            QStringLiteral("tzsum")),
                      Rounding::Amount}};
        // Bill number first, then the kind's own party conditions, then handler, department and
        // operator.
        v.conditions = QList<ConditionKind>{ConditionKind::BillNumber} + partyConditions + staff;
        v.fieldConditions = {F{FundBillField::Type, QStringLiteral("tztype")}};
        v.rowKey = QStringLiteral("billnum");
        v.columns = QList<ReportColumn>{col("billdate", "日期"), col("billnum", "单据编号", 110)} + partyColumns
                    + QList<ReportColumn>{col("tztype", "调账类型"), amount("tzsum", "调账金额"), col("zy", "摘要", 120),
                                          col("pjnum", "票据编号"), col("ygname", "经办人"), col("bmname", "部门"),
                                          col("czy", "操作员")};
        // Each kind keeps its own grid name and layout suffix; the receivable kind uses DBGridEh1
        // with an empty suffix.
        v.gridName = QString::fromLatin1(grid);
        v.layoutSuffix = QString::fromLatin1(suffix);
        return v;
    };
    ReportVariant fund = kind("Q_Cwzjchange", "资金减少", {QStringLiteral("banknum"), QStringLiteral("bankkey")}, {},
                              {hidden("banknum", "账户编码"), col("bankkey", "结束账户", 100)}, "DbgridZj", "zj");
    // A fund adjustment has no party: the party conditions do not apply.
    fund.fieldConditions.prepend(F{FundBillField::Account, QStringLiteral("bankkey")});
    // Variant order is receivable, payable, fund, the same order as adjustmentKinds and the cases
    // of adjustmentTypes.
    r.variants = {kind("Q_CwYskchange", "应收款减少",
                       {QStringLiteral("khnum"), QStringLiteral("khname"), QStringLiteral("khsort")},
                       {ConditionKind::CustomerName, ConditionKind::CustomerClass},
                       {hidden("khnum", "客户编码"), col("khname", "客户", 120), col("khsort", "客户类别")},
                       "DBGridEh1", ""),
                  kind("Q_CwYfkchange", "应付款减少",
                       {QStringLiteral("gysnum"), QStringLiteral("gysname"), QStringLiteral("gyssort")},
                       {ConditionKind::SupplierName, ConditionKind::SupplierClass},
                       {hidden("gysnum", "供应商编码"), col("gysname", "供应商", 120), col("gyssort", "供应商类别")},
                       "Dbgridyfk", "yfk"),
                  fund};
    return r;
}

} // namespace

const QStringList &adjustmentKinds()
{
    static const QStringList kinds{QStringLiteral("应收款调整"), QStringLiteral("应付款调整"),
                                   QStringLiteral("资金调整")};
    return kinds;
}

// Index 1 gives the payable types, index 2 the fund types, and any other value, 0 included, the
// receivable types. Each list starts with an empty entry.
QStringList adjustmentTypes(int kind)
{
    switch (kind) {
    case 1:
        return {QString(), QStringLiteral("应付款增加"), QStringLiteral("应付款减少")};
    case 2:
        return {QString(), QStringLiteral("资金增加"), QStringLiteral("资金减少")};
    default:
        return {QString(), QStringLiteral("应收款增加"), QStringLiteral("应收款减少")};
    }
}

const QStringList &incomeExpenseKinds()
{
    static const QStringList kinds{QString(), QStringLiteral("其它收入"), QStringLiteral("其它支出")};
    return kinds;
}

const QList<ReportDescription> &fundBillLists()
{
    // Built once on first use, in the order receipts, payments, transfers, other income and
    // expense, adjustments.
    static const QList<ReportDescription> reports = {receipts(), payments(), transfers(), otherIncomeExpense(),
                                                     adjustments()};
    return reports;
}

void registerFundBillLists() { registerReportFamily(QStringLiteral("fundbilllists"), &fundBillLists); }
