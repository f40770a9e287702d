#pragma once
#include "tradequeries/reportdescription.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The bill query centre: every bill header of every kind in one list, read
// from the view Q_FindAllbill (one UNION ALL arm per header view, each on the
// common F-columns). What the condition dialog offers and what the result
// window shows are plain data here; the report itself is described over the
// report mould (billcentrereport.h).

inline const QString BillCentreView = QStringLiteral("Q_FindAllbill");
inline const QString BillCentreAllCategories = QStringLiteral("所有类别");
inline const QString BillCentrePrintTitle = QStringLiteral("单 据 查 询 ");

// The business categories of "业务类别：", 所有类别 first.
QStringList billCentreCategories();
// The kinds of "单据类型：" for a category, in list order; none for 所有类别
// (the list is then disabled) or a category it does not know.
QStringList billCentreKinds(const QString &category);

// Which party a category and kind concern: the dialog enables (and keeps the
// text of) these parties only, and the result window shows these columns
// only (customer: Fkh with fkhsort; supplier: fgys with fgyssort).
struct BillCentreParties
{
    bool customer = true;
    bool supplier = true;
    bool operator==(const BillCentreParties &o) const { return customer == o.customer && supplier == o.supplier; }
};
BillCentreParties billCentreParties(const QString &category, const QString &kind);

// Label4: "查询类型：" + category, then " -> " + kind when a kind is set.
QString billCentreQueryTypeText(const QString &category, const QString &kind);
// The printed line above the grid: the date-range label, ten blanks, Label4.
QString billCentreBeforeGridLine(const QString &dateRangeText, const QString &queryTypeText);

// The grid's columns in display order; the class columns are hidden in the
// form (billCentreHiddenFields) but kept for the layout and the export.
QList<ReportColumn> billCentreColumns();
QStringList billCentreHiddenFields();
