#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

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
    // The report's own combos: `kind` on the description's kindField and
    // `subKind` on its subKindField, each compared with "=" when both the
    // field and the text are set (a field left empty only keeps its text
    // for the window's titles and columns); then the description's
    // kindFilters term at `kindIndex`, when there is one.
    Kind,
    BillNumberOnly, // bill number alone, exactly (no document number)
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
    // The report's own combos (ConditionKind::Kind): texts, empty = all;
    // an index into the description's kindFilters, -1 = no term.
    QString kind, subKind;
    int kindIndex = -1;
    // Values of the description's field conditions, by their name; an
    // absent or empty value sets no term. `operators` gives the comparison
    // of a field condition that takes it from the window (op "?").
    QHash<QString, QVariant> values;
    QHash<QString, QString> operators;
    // The form of a line list with variants (ReportDescription::variants),
    // an index into them; out of range: the first.
    int variant = 0;
    // The quick search beside the grid: an index into the description's
    // quickSearches (-1 = none) and the typed text, matched anywhere.
    int quickSearch = -1;
    QString quickText;
};

// A quick-search mode: its combo item and the columns whose joined text
// must contain the typed one (its % and _ matched literally).
struct QuickSearch
{
    QString item;
    QStringList fields;
};

// A condition on a column the description names, valued from the report's
// own controls (a type text, a warehouse, an account, a fee item, a
// quantity compared): `field op ?`, the value always bound.
struct FieldCondition
{
    QString name;  // the key of ReportConditions::values
    QString field; // the source's column
    // "=", "<>", ">", ">=", "<", "<="; "?" takes the window's choice from
    // ReportConditions::operators, which must pass reportComparison.
    QString op = QStringLiteral("=");
};

// Bill kinds as ranges of bill numbers, so the bill-number index serves:
// "(Billnum>='XSCK' and Billnum<'XSCK~')" or'ed per code. Billnum compares
// without case, so the bound is not the next letter ("YSTZ" would end at
// "YST[", which sorts below the folded 'z'): '~' sorts above every letter
// and digit of a bill number in both cases.
QString billKindRanges(const QStringList &codes);

// The comparison a window offers ("=", ">", "=>", ">=", "<", "<=") as SQL;
// empty for any other text, which then selects no row.
QString reportComparison(const QString &text);

struct ReportColumn
{
    QString field;
    QString title;          // "group|column" for a two-row title
    int width = 80;
    Rounding rounding = Rounding::None; // display decimals of a number
    bool sum = false;       // sum footer
    // Shown only while this holds for the conditions queried (checked at
    // each query); unset: always shown, as the layout has it.
    std::function<bool(const ReportConditions &)> visibleWhen = nullptr;
    // Left out of the default layout; the column editor can show it.
    bool hidden = false;
    // The text colour of its cells and footer, a colour name ("red");
    // empty: the grid's.
    QString textColor = QString();
    // Decimals of a figure its statement rounds to a fixed number of places
    // (a rate in percent): every cell and the footer show that many; -1:
    // those of its rounding.
    int places = -1;
};

// A computed column: an expression over the source, with {n} for the
// decimals of its rounding and {Q}, {P}, {A} for the quantity, price and
// amount decimals. A figure may name a report total as ":name" (see
// ReportDescription::totals): the total's value is bound there, never
// written into the text.
struct ReportFigure
{
    QString name;
    QString expression;
    Rounding rounding = Rounding::None;
};

// A summary's dimension: what a row of its grid stands for.
// CustomerCode and SupplierCode: a party by code, its name beside it;
// Supplier: a supplier by name (gysname), as Customer is by khname.
// A summary whose rows are periods of Billdate (ReportBasis::period).
enum class ReportPeriod { None, Month, Day };

enum class Dimension {
    Goods, Customer, Warehouse, Handler, Department, CustomerCode, SupplierCode, Supplier,
    // A fee item by name (faretype): the detail takes it as the field
    // condition of that name.
    FeeType,
};

struct ReportBasis
{
    QString item;        // "汇总依据：" entry
    Dimension dimension = Dimension::Goods;
    QStringList keys;    // selected and grouped by
    QString order;       // ordered by
    QString title;       // Label2 and the print title; empty: the report's title
    QString layoutSuffix; // appended to the caption for the layout key
    QString gridName;
    QList<ReportFigure> figures;
    QList<ReportColumn> columns;
    // The field holding a row's bill number, for a summary whose rows open
    // their bill (RowAction::OpenBill); empty: rows open detailCaption.
    QString billField;
    // Rows per month or per day of Billdate, grouped and ordered by a
    // substr of its ISO text (the range stays on the index, no Year() or
    // Month()); the keys are then terms over the period. None: per key.
    ReportPeriod period = ReportPeriod::None;
    // A term on each group, e.g. only the periods with sales; empty: none.
    QString having = QString();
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

// One form of a line list, chosen at each query by the conditions' variant:
// its own source, columns read, conditions and grid, shown under its own
// layout key. Variants naming one grid share it (and its layout); their
// columns then list the same fields, titles may differ.
struct ReportVariant
{
    QString source;
    QStringList plainColumns;
    QList<ReportFigure> figures;
    QList<ConditionKind> conditions;
    QList<FieldCondition> fieldConditions;
    QString rowKey;
    QList<ReportColumn> columns;
    QString gridName = QStringLiteral("DBGridEh1");
    QString layoutSuffix; // appended to the caption for the layout key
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

// What ReportDescription::runtimeColumns gives for one query: the grid
// columns and their select terms ("?" bound with `params` in order), read
// over the source with `join` (no values) added once and grouped by
// `groupBy` (empty: no grouping). `failed`: the read behind them failed and
// has been shown.
struct RuntimeColumns
{
    QList<ReportColumn> columns;
    QList<ReportFigure> figures;
    QVariantList params;
    QString join;
    QString groupBy;
    bool failed = false;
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
    // A line list's rows open their bill (Billnum). A summary's rows open
    // the report of detailCaption, or, with OpenBill and a basis naming its
    // billField, the bill of that field, as a line list does.
    RowAction rowAction = RowAction::OpenBill;
    QString detailCaption;         // a summary row opens this report
    QString actionButton = QStringLiteral("明细数据");
    bool exportUnderBasisTitle = false;
    // A summary whose extra grids (every basis after the first) export under
    // the basis title, the first grid under the window caption.
    bool exportExtraGridsUnderBasisTitle = false;
    QString queryFailure = QStringLiteral("数据库连接错误，请关闭程序重新进入！");

    // Label2 and the condition dialog's caption when they differ from the
    // window caption; empty: the caption. A summary's basis title comes first.
    QString title;
    // The count label, "%1" for the rows; empty: "共计：%1 条数据".
    QString countText;
    // The print title; empty: the Label2 text.
    QString printTitle;
    // A term without values ANDed into every statement, e.g. "ygnum <> ''".
    QString fixedFilter;
    // ConditionKind::Kind: the columns compared with the conditions' kind and
    // subKind, and the terms (without values) chosen by its kindIndex.
    QString kindField, subKindField;
    QStringList kindFilters;
    // The source's own name of a column the conditions and the date range
    // read, keyed by the name used here in lower case ("billdate",
    // "billnum", "pjnum", "khname", "khsortnum", "gysname", "gyssortnum",
    // "goodsnum", "goodsname", "snum", "spec", "ckname", "ygname", "bmname",
    // "czy"); a name not listed is read as it is.
    QHash<QString, QString> conditionColumns;
    // Goods costs re-computed (RecostAllGoods "edit") before each query; a
    // failed re-cost shows its failure and the report does not query.
    bool recostFirst = false;
    // Report totals: one row read before the report, over the same source,
    // conditions and fixed filter, each "expression as name" (sums in SQL; {A}
    // etc. as in a figure). A figure names a total as ":name"; its value is
    // bound there (0 when the read gives no row or NULL).
    QList<ReportFigure> totals;
    // Conditions on named columns, after `conditions` and before the fixed
    // filter.
    QList<FieldCondition> fieldConditions;
    // A report over the current state (stock on hand) reads no date range.
    bool dated = true;
    // Columns built at each query from the database (a pair per warehouse),
    // for a line list; unset: none. The window puts their grid columns
    // before the column `runtimeColumnsBefore` (empty: last).
    std::function<RuntimeColumns(const ReportConditions &)> runtimeColumns;
    QString runtimeColumnsBefore;
    // A line list shown in one of several forms (ReportConditions::variant
    // chooses); empty: the description's own. Each variant replaces the
    // source, columns read, conditions, row key and grid columns.
    QList<ReportVariant> variants;
    // The quick-search modes beside the grid, after the field conditions.
    QList<QuickSearch> quickSearches;
};

// The description in the form of one of its variants (bounded to the list),
// without variants; the description itself when it has none.
ReportDescription reportVariant(const ReportDescription &r, int variant);

// The title shown in Label2 and on the condition dialog: title, else caption.
inline QString reportTitle(const ReportDescription &r) { return r.title.isEmpty() ? r.caption : r.title; }
// The count label for a number of rows.
QString reportCountText(const ReportDescription &r, int rows);

// The ten report windows that keep more than one grid manage their layouts
// themselves; the frame loads, saves and edits none for them.
bool isMultiGridCaption(const QString &caption);

struct ReportDecimals
{
    int quantity = 2, price = 2, amount = 2;
    int of(Rounding r) const;
    // The decimals a column shows: its fixed places, else those of its
    // rounding; -1 for a column shown as read (a text).
    int of(const ReportColumn &c) const;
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
// `totals` holds the values read by the totals statement, by name; a
// total a figure names and the map lacks is bound as 0.
using ReportTotals = QHash<QString, double>;
ReportStatement reportStatement(const ReportDescription &report, const ReportConditions &conditions,
                                const ReportDecimals &decimals, const ReportTotals &totals = {});
// A line list's statement with the columns built for this query.
ReportStatement reportStatement(const ReportDescription &report, const ReportConditions &conditions,
                                const ReportDecimals &decimals, const ReportTotals &totals,
                                const RuntimeColumns &runtime);
// The report totals' statement: one row of the description's totals over
// its source, conditions and fixed filter (no grouping, no order); an
// empty statement when the description has no totals.
ReportStatement totalsStatement(const ReportDescription &report, const ReportConditions &conditions,
                                const ReportDecimals &decimals);
// The same with every condition set, for checking that a description prepares.
ReportConditions everyConditionSet();
// The same with a value and "=" for each of the report's field conditions.
ReportConditions everyConditionSet(const ReportDescription &report);

// A year or a month typed as text: the whole number it holds within
// [min, max], or -1 for anything else, so the query is refused before it runs.
int periodNumber(const QString &text, int min, int max);
// The Billdate range of the months `first` to `last` of `year`: the first
// day of the first, the last day of the last. Months given backwards give
// a start after the end, a range with no rows.
void setMonthRange(ReportConditions &conditions, int year, int first, int last);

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
