#pragma once
#include "tradequeries/reportdescription.h"

#include <QList>
#include <QString>

// The ledger rows behind one item of the operating status analysis, over
// the analysis' date range, each with the amount it adds to the item. One
// line-list description per item with a detail list; all of them share the
// window's five columns (date, bill number, type, "增加金额", "减少金额"), so
// one column layout serves every item.

namespace OperatingDetail {
inline const QString Caption = QStringLiteral("明细账簿");
inline const QString Header = QStringLiteral("明细帐簿");
inline const QString WindowClass = QStringLiteral("TFind_MXBillfrm");
inline const QString Failure = QStringLiteral("数据库连接错误，请关闭程序重新进入！");
// The key of ReportConditions::values that names the item.
inline const QString ItemValue = QStringLiteral("item");
} // namespace OperatingDetail

struct OperatingDetailItem
{
    QString code;           // "02", "04", ...
    QString typeText;       // Label4: "类型：销售收入"
    bool decreaseShown = false; // "减少金额" shown (otherwise 0 and hidden)
    ReportDescription report;
};

// The window's own description: caption, class, header text and columns.
const ReportDescription &operatingDetailReport();
// The eleven items with a detail list, in code order.
const QList<OperatingDetailItem> &operatingDetailItems();
// The item of a code (trimmed); nullptr for an item without a detail list.
const OperatingDetailItem *operatingDetailItem(const QString &code);
