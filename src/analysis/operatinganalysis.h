#pragma once
#include "tradequeries/reportdescription.h"

#include <QDate>
#include <QList>
#include <QString>

// The operating status analysis: eighteen fixed income and expense items of
// a date range and of the whole life of the set, from the goods and the
// money ledger. The item rows are those of the scratch table Tempworklist,
// which comes with the set; a query writes their two amounts, and they go
// back to 0 before each query and when the window closes.

namespace OperatingAnalysis {
inline const QString Caption = QStringLiteral("经营状况分析表");
inline const QString Failure = QStringLiteral("数据读取错误，请重新登陆！");
inline const QString Note = QStringLiteral("说明：除\"【】\"内的项目外，其它项目均可查看明细数据");
inline constexpr int ItemCount = 18;
} // namespace OperatingAnalysis

// The raw sums of one span (a date range or every row), each 0 without rows.
struct OperatingSums
{
    // Goods ledger.
    double salesOut = 0;      // Outsum of sales and sales returns
    double salesCost = 0;     // Outcbsum of sales and sales returns
    double otherIn = 0;       // Incbsum of other stock-in
    double takeIn = 0;        // Incbsum of stock-takes (surplus)
    double takeOut = 0;       // Outcbsum of stock-takes (shortage)
    double transferIn = 0;    // Incbsum of transfers
    double transferOut = 0;   // Outcbsum of transfers
    double priceAdjust = 0;   // Incbsum of price adjustments
    double otherOut = 0;      // Outcbsum of other stock-out
    // Money ledger.
    double otherGet = 0;      // Getsum of other receipts
    double otherPay = 0;      // Paysum of other payments
    double fees = 0;          // Paysum of fee bills
    double partyAdjPay = 0;   // Paysum of receivable and payable adjustments
    double partyAdjGet = 0;   // Getsum of receivable and payable adjustments
    double fundAdjGet = 0;    // Getsum of fund adjustments
    double fundAdjPay = 0;    // Paysum of fund adjustments
};

// The eighteen items "01" to "18" of one span, in code order (index 0 is
// "01"), formed from the unrounded sums.
QList<double> operatingItems(const OperatingSums &sums);

// The item code of an index and whether its item has a detail list.
QString operatingItemCode(int index);
bool operatingItemHasDetail(const QString &code);

// One statement per ledger reads the raw sums of the range and of every row
// at once: conditional sums by bill kind (Billnum ranges) and by the range
// (Billdate, both end days).
ReportStatement operatingGoodsStatement(const QDate &start, const QDate &end);
ReportStatement operatingMoneyStatement(const QDate &start, const QDate &end);
// Runs both; false when a read failed (the statement shown).
bool readOperatingSums(const QDate &start, const QDate &end, OperatingSums &period, OperatingSums &whole);

// Puts every item's two amounts back to 0.
bool resetOperatingItems();
// Writes the items of both spans into Tempworklist in one transaction.
bool writeOperatingItems(const QList<double> &period, const QList<double> &whole);

// The query: re-costs the goods ("edit"), sets the rows to 0, reads the
// sums and writes the items. A failed statement shows "数据读取错误，请重新登陆！"
// and leaves the zeros (or, when the reset itself failed, the rows as they
// were); a failed re-cost shows its own failure.
bool QueryOperatingStatus(const QDate &start, const QDate &end);

// The rows as shown: amounts rounded to `decimals` for display only.
ReportStatement operatingRowsStatement(int decimals);
