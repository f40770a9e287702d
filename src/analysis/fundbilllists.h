#pragma once
#include "tradequeries/reportdescription.h"

// The fund bill lists: receipts, payments, fund transfers, other income and
// expense lines, and the receivable, payable and fund adjustments. Each row
// opens its bill. Refunds of advances and decreasing adjustments are listed
// negative, so the footers give net figures.
namespace FundBillList {
inline const QString Receipts = QStringLiteral("收款一览表");
inline const QString Payments = QStringLiteral("付款一览表");
inline const QString Transfers = QStringLiteral("资金调拨查询");
inline const QString OtherIncomeExpense = QStringLiteral("其它收付款查询表");
inline const QString Adjustments = QStringLiteral("财务调账查询");
} // namespace FundBillList

// The values of the lists' own controls, under these names in
// ReportConditions::values: the receipt or payment type, the settlement
// account, the out- and in-account of a transfer, the income or expense
// item, the adjustment type.
namespace FundBillField {
inline const QString Type = QStringLiteral("type");
inline const QString Account = QStringLiteral("account");
inline const QString OutAccount = QStringLiteral("outaccount");
inline const QString InAccount = QStringLiteral("inaccount");
inline const QString Item = QStringLiteral("item");
} // namespace FundBillField

// The variants (ReportConditions::variant) of the lists that have them:
// receipts and payments without (0) or with (1) the other receipt or
// payment bills; other income and expense: both (0), income (1), expense
// (2); adjustments: receivable (0), payable (1), fund (2).
enum FundListVariant { WithoutOthers = 0, WithOthers = 1 };

// The adjustment kinds in variant order, as "业务类型" lists them.
const QStringList &adjustmentKinds();
// The adjustment types "调账类型" offers for a kind (an empty entry first).
QStringList adjustmentTypes(int kind);
// The other income and expense kinds in variant order (an empty entry first).
const QStringList &incomeExpenseKinds();

const QList<ReportDescription> &fundBillLists();

// Puts the descriptions in the report registry (once).
void registerFundBillLists();
