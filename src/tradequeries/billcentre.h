#pragma once
#include "masterdata/quickfind.h"
#include "tradequeries/reportdescription.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The bill query centre: every bill header of every kind in one list, read
// from the view Q_FindAllbill (one UNION ALL arm per header view, each on the
// common F-columns). What the condition dialog offers, what the result
// window shows and the statement it runs are plain data here.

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
// Label3: "共计：" + rows + "张单据".
QString billCentreCountText(qint64 rows);
// The printed line above the grid: the date-range label, ten blanks, Label4.
QString billCentreBeforeGridLine(const QString &dateRangeText, const QString &queryTypeText);

// The grid's columns in the Part's order; the class columns are hidden in the
// form (billCentreHiddenFields) but kept for the layout and the export.
QList<ReportColumn> billCentreColumns();
QStringList billCentreHiddenFields();

// The thirteen conditions the result window keeps (strings; empty = not set).
struct BillCentreConditions
{
    QDate start, end;
    QString category, kind;
    QString billNumber;
    QString customerName, supplierName;
    QString customerClass, supplierClass; // class codes: the class and its sub-classes
    QString handler, department, operatorName;
};

// The filter over Q_FindAllbill: the kind (or, with a category but no kind,
// every kind of the category), the number equal to the bill number or the
// document number, the names equal, the class codes as prefixes (a bill
// without that party never matches a class), the dates as an ISO range with
// both end days. Every value bound.
FindConditions billCentreWhere(const BillCentreConditions &c);
// The whole statement: the listed columns with Fsum rounded to the amount
// decimals, newest entered bill first (the bill number breaks ties, so a
// re-run keeps one order).
ReportStatement billCentreStatement(const BillCentreConditions &c, int amountDecimals);
