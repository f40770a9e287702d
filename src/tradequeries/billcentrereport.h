#pragma once
#include "tradequeries/billcentre.h"
#include "tradequeries/reportdescription.h"

// The bill query centre as a line list of the report mould over
// Q_FindAllbill: its conditions read the union's F-columns, the category and
// kind sit in the conditions' kind and subKind, and the window's texts come
// from the description.

inline const QString BillCentreCaption = QStringLiteral("单据查询中心");

// The description (one for the program's life); also in the report registry.
const ReportDescription &billCentreReport();
const QList<ReportDescription> &billCentreReports();

// The conditions of the centre's window for its thirteen values (empty text:
// not set). A category without a kind stands for every kind of the category.
ReportConditions billCentreConditions(const QDate &start, const QDate &end, const QString &category,
                                      const QString &kind, const QString &billNumber, const QString &customerName,
                                      const QString &supplierName, const QString &customerClass,
                                      const QString &supplierClass, const QString &handler,
                                      const QString &department, const QString &operatorName);
