#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A report is data over one of the report shapes: a filtered line list, a
// grouped summary with a basis switch, or every master row with its
// balance at a date. The windows, the statements, the
// drill-down and the layouts all read it; a new report adds a description.

enum class Rounding { None, Quantity, Price, Amount };

// Conditions a report may take, in the order its statement applies them.
enum class ConditionKind {
    BillNumber,    // bill number or document number
    GoodsCode,
    GoodsName,
    GoodsClass,    // class code: the class and its sub-classes
    Spec,
    CustomerName,
    CustomerClass,
    Warehouse,     // warehouse name
    Handler,
    Department,
    Operator,
    SupplierName,
    SupplierClass, // class code: the class and its sub-classes
};

// The values a report window keeps (they outlive the window); empty = all.
struct ReportConditions
{
    QDate start, end;
    QString billNumber;
    QString goodsCode, goodsName, goodsClass, spec;
    QString customerName, customerClass;
    QString warehouse;
    QString handler, department;
    QString operatorName;
    int basis = 0;
    // A party by code: what a balance row hands to its party's statement.
    QString customerCode;
    QString supplierName, supplierClass, supplierCode;
};

struct ReportColumn
{
    QString field;
    QString title;          // "group|column" for a two-row title
    int width = 80;
    Rounding rounding = Rounding::None; // display decimals of a number
    bool sum = false;       // sum footer
};

// A computed column: expression with %1 for the decimals of its rounding.
struct ReportFigure
{
    QString name;
    QString expression;
    Rounding rounding = Rounding::None;
};

// A summary's dimension: what a row of its grid stands for.
// CustomerCode and SupplierCode: a party by code, its name beside it.
enum class Dimension { Goods, Customer, Warehouse, Handler, Department, CustomerCode, SupplierCode };

struct ReportBasis
{
    QString item;        // "汇总依据：" entry
    Dimension dimension = Dimension::Goods;
    QStringList keys;    // selected and grouped by
    QString order;       // ordered by
    QString title;       // Label2 and the print title
    QString layoutSuffix; // appended to the caption for the layout key
    QString gridName;
    QList<ReportFigure> figures;
    QList<ReportColumn> columns;
};

// ---- Balance at a date: every master row (customers, suppliers, goods)
// left-joined with one grouped pass per ledger over its rows up to the end
// date, summed conditionally before the start and in the range.

enum class BalanceSpan {
    Whole,       // every row of an undated source (the opening stock)
    BeforeStart, // dated before the start: part of the opening
    InRange,     // from the start to the end date, both days
};

// One conditional sum of a grouped pass, read under its name (0 without rows).
struct BalanceSum
{
    QString name;
    QString term; // summed per row, e.g. "Getsum + coalesce(yhsum,0)"
    BalanceSpan span = BalanceSpan::InRange;
    QString only; // a fixed condition on the row (a kind column); empty: every row
};

// One grouped pass over a ledger or an opening table, joined on its key.
struct BalanceSource
{
    QString table;
    QString key;             // the column matching the master's key
    QString filter;          // a fixed condition on every row read; empty: none
    bool dated = true;       // rows up to the end date by Billdate
    QString warehouseColumn; // the warehouse code a warehouse name selects; empty: none
    QList<BalanceSum> sums;
    // Dated rows of the range alone (start to end day): for sums that all
    // fall in the range, so the history before the start is never read.
    bool rangeOnly = false;
};

// The master rows, every one listed. Its table reads as M, its class table
// (joined on Snum) as C; `columns` are select terms over both, and name the
// key and the name as the basis dimension's key and name fields.
struct BalanceMaster
{
    QString table;       // T_kh
    QString key;         // khnum: one row per key
    QString name;        // khname
    QString classColumn; // snum: the class condition
    QString classTable;  // T_khsort; empty: none joined
    QStringList columns;
};

struct BalanceDescription
{
    BalanceMaster master;
    QList<BalanceSource> sources;
};

// Balance: one basis, whose keys are the master columns and sums shown as
// read and whose figures are computed over them (each sum already 0 when
// its rows are missing).
enum class ReportShape { LineList, Summary, Balance };
enum class RowAction { OpenBill, OpenDetail };

// Which panels the report's condition dialog shows.
struct DialogPanels
{
    bool billNumber = false;
    bool goods = false;
    bool spec = false;
    bool customer = false;
    bool supplier = false;
    bool warehouse = false;
    bool handler = false;
    bool operatorList = false;
};

struct ReportDescription
{
    QString caption;       // window caption: rights, layout and export key
    QString windowClass;   // object names of the documented classes
    QString dialogClass;
    ReportShape shape = ReportShape::LineList;
    QString source;        // the view read
    QStringList plainColumns;      // line list: columns read as they are
    QList<ReportFigure> figures;   // line list: rounded and computed columns
    QList<ConditionKind> conditions;
    QString order;                 // line list: ORDER BY
    // Line list: the line's unique key, read as a last column no grid shows
    // and ending the order, so equal dates keep one order and a far block
    // is reached from a kept key instead of by stepping over the rows
    // before it. Empty for a view without one.
    QString rowKey = QStringLiteral("Autoid");
    QList<ReportColumn> columns;   // line list grid
    QList<ReportBasis> bases;      // summary; a balance has one
    BalanceDescription balance;    // balance at a date
    DialogPanels panels;
    RowAction rowAction = RowAction::OpenBill;
    QString detailCaption;         // a summary row opens this report
    QString actionButton = QStringLiteral("明细数据");
    bool exportUnderBasisTitle = false;
    QString queryFailure = QStringLiteral("数据库连接错误，请关闭程序重新进入！");
};

// The ten report windows that keep more than one grid manage their layouts
// themselves; the frame loads, saves and edits none for them.
bool isMultiGridCaption(const QString &caption);

struct ReportDecimals
{
    int quantity = 2, price = 2, amount = 2;
    int of(Rounding r) const;
};

struct ReportStatement
{
    QString sql;
    QVariantList params;
};

// The report's statement for its conditions: listed columns, every value
// bound, the dates as a range of ISO text on Billdate with both end days.
// A line list ends its columns and its order with its row key; a summary
// groups by the keys of the basis in `conditions.basis`; a balance lists
// every master row the conditions select, its sums from one grouped pass per
// source over the rows up to the end date.
ReportStatement reportStatement(const ReportDescription &report, const ReportConditions &conditions,
                                const ReportDecimals &decimals);
// The same with every condition set, for checking that a description prepares.
ReportConditions everyConditionSet();

// The conditions of the detail report a summary row opens: the summary's,
// without a bill number, the row's key (and name, when given) in place of
// its dimension's.
ReportConditions detailConditions(const ReportConditions &summary, Dimension dimension, const QString &key,
                                  const QString &name = {});
// The field of a summary row that carries its dimension's key.
QString dimensionKeyField(Dimension dimension);
// The field of a row that carries the name beside its key; empty when none.
QString dimensionNameField(Dimension dimension);

// The grid fields of a report (a summary: of one basis).
QStringList gridFields(const ReportDescription &report, int basis = 0);
