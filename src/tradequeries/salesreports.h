#pragma once
#include "tradequeries/reportdescription.h"

// The sales order, sales-out and sales-return reports.
const QList<ReportDescription> &salesReports();

// The report descriptions of every family, by caption; nullptr when there
// is none. The sales reports are always there; another family registers its
// list once (its registrar, at start), a name registered again adds nothing.
// A family's list lives as long as the program (a function-local static).
const ReportDescription *findReport(const QString &caption);
using ReportFamily = const QList<ReportDescription> &(*)();
void registerReportFamily(const QString &name, ReportFamily family);

// An order line's execution, shared by the sales and purchase orders: the
// done quantity and amount under the given names (0 for a line with nothing
// done yet) and the outstanding NotQuan and Notsums, ordered minus done,
// never below 0.
QList<ReportFigure> orderExecutionFigures(const QString &doneQuantity, const QString &doneAmount,
                                          const QString &doneQuantityName, const QString &doneAmountName);

// Captions of the sales reports.
namespace SalesReport {
inline const QString OrderDetail = QStringLiteral("销售订单明细表");
inline const QString OrderSummary = QStringLiteral("销售订单汇总表");
inline const QString OutDetail = QStringLiteral("销售出库明细表");
inline const QString OutSummary = QStringLiteral("销售出库汇总表");
inline const QString OrderExecution = QStringLiteral("销售订单执行情况表");
inline const QString ReturnDetail = QStringLiteral("销售退货明细表");
inline const QString ReturnSummary = QStringLiteral("销售退货汇总表");
} // namespace SalesReport
