#pragma once
#include "tradequeries/reportdescription.h"

// The purchase-in, purchase-return and purchase-order reports: four line
// lists and three summaries whose rows open the matching line list.
const QList<ReportDescription> &purchaseReports();

// Adds the purchase reports to the report registry (findReport); once.
void registerPurchaseReports();

// Captions of the purchase reports: the window caption, which keys the
// rights, the layouts and the exports. The purchase-in detail's window is
// captioned apart from its title "采购入库明细表".
namespace PurchaseReport {
inline const QString InDetail = QStringLiteral("商品采购明细表");
inline const QString InSummary = QStringLiteral("采购入库汇总表");
inline const QString OrderDetail = QStringLiteral("采购订单明细表");
inline const QString OrderSummary = QStringLiteral("采购订单汇总表");
inline const QString OrderExecution = QStringLiteral("采购订单执行情况表");
inline const QString ReturnDetail = QStringLiteral("采购退货明细表");
inline const QString ReturnSummary = QStringLiteral("采购退货汇总表");
} // namespace PurchaseReport
