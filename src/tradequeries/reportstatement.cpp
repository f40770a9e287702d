/*
 * Turns a ReportDescription and the window's ReportConditions into one SQL text, with its values
 * in bind order. A line list or a summary takes its WHERE from reportWhere, built in a
 * FindConditions. Its select list comes from the figures, with report totals bound as values, and
 * its tail from the order, the grouping or the period. A balance is built by balanceStatement from
 * one grouped subquery per source, left-joined to the master table. Variants are resolved first,
 * so every builder sees a description without them, and each builder appends values in the order
 * their placeholders appear in the text. Smaller helpers serve the window: the count text, period
 * numbers, month ranges, drill-down conditions and grid fields.
 */
#include "masterdata/quickfind.h"
#include "tradequeries/reportdescription.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

bool isMultiGridCaption(const QString &caption)
{
    // An exact, case-sensitive match on the window caption; the set is built once, on the first
    // call.
    static const QSet<QString> captions = {
        QStringLiteral("采购入库汇总表"), QStringLiteral("采购退货汇总表"), QStringLiteral("采购订单汇总表"),
        QStringLiteral("销售毛利汇总表"), QStringLiteral("销售退货汇总表"), QStringLiteral("销售订单汇总表"),
        QStringLiteral("销售出库汇总表"), QStringLiteral("销售排行榜"),     QStringLiteral("往来对账单"),
        QStringLiteral("财务调账查询"),
    };
    return captions.contains(caption);
}

int ReportDecimals::of(Rounding r) const
{
    switch (r) {
    case Rounding::Quantity:
        return quantity;
    case Rounding::Price:
        return price;
    case Rounding::Amount:
        return amount;
    case Rounding::None:
        break;
    }
    // Rounding::None gives 0 here, so a figure without rounding that still uses {n} rounds to
    // whole numbers.
    return 0;
}

int ReportDecimals::of(const ReportColumn &c) const
{
    // Fixed places win over rounding: a rate with places 2 and no rounding shows 2 decimals, where
    // without places it would give -1 and show the value as read.
    if (c.places >= 0)
        return c.places;
    return c.rounding == Rounding::None ? -1 : of(c.rounding);
}

namespace {

QString expand(const ReportFigure &f, const ReportDecimals &d)
{
    // Each placeholder is replaced by plain text: with 2 amount decimals, "Round(je, {n})" under
    // Rounding::Amount becomes "Round(je, 2)".
    QString e = f.expression;
    e.replace(QStringLiteral("{n}"), QString::number(d.of(f.rounding)));
    e.replace(QStringLiteral("{Q}"), QString::number(d.quantity));
    e.replace(QStringLiteral("{P}"), QString::number(d.price));
    e.replace(QStringLiteral("{A}"), QString::number(d.amount));
    return e;
}

QString figureTerm(const ReportFigure &f, const ReportDecimals &d) { return expand(f, d) + QStringLiteral(" as ") + f.name; }

// A figure's term with each ":name" of a report total turned into a bound
// value, appended to `params` in the order the placeholders appear.
QString boundFigureTerm(const ReportDescription &r, const ReportFigure &f, const ReportDecimals &d,
                        const ReportTotals &totals, QVariantList &params)
{
    QString e = figureTerm(f, d);
    // Without report totals no ":name" can refer to one, so the term is returned as it is and no
    // value is added.
    if (r.totals.isEmpty())
        return e;
    static const QRegularExpression placeholder(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QString out;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(e); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const auto total = std::find_if(r.totals.cbegin(), r.totals.cend(), [&name](const ReportFigure &t) {
            return t.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        // A ":name" that names no total is left as written: `from` does not move, so the next copy
        // still includes its text.
        if (total == r.totals.cend())
            continue;
        out += e.mid(from, m.capturedStart() - from) + QLatin1Char('?');
        // A total missing from `totals` is bound as 0. The lookup ignores case, and when several
        // keys match, the last one read wins.
        double value = 0;
        for (auto v = totals.cbegin(); v != totals.cend(); ++v)
            if (v.key().compare(name, Qt::CaseInsensitive) == 0)
                value = v.value();
        params << value;
        from = m.capturedEnd();
    }
    // Example: with a total named zje, "Round(je / :zje * 100, 2) as rate" becomes "Round(je / ? *
    // 100, 2) as rate", and the value of zje is appended to params.
    return out + e.mid(from);
}

// The source's name of a column the conditions read.
QString columnOf(const ReportDescription &r, const QString &name)
{
    // The lookup key is lower case, but the fallback is the name as given: "Billdate" reads
    // conditionColumns["billdate"], or else stays "Billdate".
    return r.conditionColumns.value(name.toLower(), name);
}

void addCondition(FindConditions &w, const ReportDescription &r, ConditionKind kind, const ReportConditions &c)
{
    auto column = [&r](const char *name) { return columnOf(r, QLatin1String(name)); };
    // An empty value adds no term, so a condition left unset selects every row.
    auto equal = [&](const char *field, const QString &value) {
        if (!value.isEmpty())
            w.add(column(field) + QStringLiteral(" = ?"), {value});
    };
    switch (kind) {
    case ConditionKind::BillNumber:
        // The one value is bound twice, so the row matches on either the bill number column or the
        // document number column.
        if (!c.billNumber.isEmpty())
            w.add(QStringLiteral("(") + column("Billnum") + QStringLiteral(" = ? or ") + column("pjnum")
                      + QStringLiteral(" = ?)"),
                  {c.billNumber, c.billNumber});
        break;
    case ConditionKind::BillNumberOnly:
        equal("Billnum", c.billNumber);
        break;
    case ConditionKind::GoodsCode:
        equal("goodsnum", c.goodsCode);
        break;
    case ConditionKind::GoodsName:
        equal("goodsname", c.goodsName);
        break;
    case ConditionKind::GoodsClass:
        // The class code goes through startsWith on the class column, so the class and its
        // sub-classes are both selected.
        if (!c.goodsClass.isEmpty())
            w.startsWith(column("Snum"), c.goodsClass);
        break;
    case ConditionKind::Spec:
        equal("spec", c.spec);
        break;
    case ConditionKind::CustomerName:
        equal("khname", c.customerName);
        break;
    case ConditionKind::CustomerClass:
        if (!c.customerClass.isEmpty())
            w.startsWith(column("khsortnum"), c.customerClass);
        break;
    case ConditionKind::Warehouse:
        equal("ckname", c.warehouse);
        break;
    case ConditionKind::Handler:
        equal("ygname", c.handler);
        break;
    case ConditionKind::Department:
        equal("bmname", c.department);
        break;
    case ConditionKind::Operator:
        equal("czy", c.operatorName);
        break;
    case ConditionKind::SupplierName:
        equal("gysname", c.supplierName);
        break;
    case ConditionKind::SupplierClass:
        if (!c.supplierClass.isEmpty())
            w.startsWith(column("gyssortnum"), c.supplierClass);
        break;
    case ConditionKind::Kind:
        // kindField and subKindField are used as written; they do not go through conditionColumns.
        if (!r.kindField.isEmpty() && !c.kind.isEmpty())
            w.add(r.kindField + QStringLiteral(" = ?"), {c.kind});
        if (!r.subKindField.isEmpty() && !c.subKind.isEmpty())
            w.add(r.subKindField + QStringLiteral(" = ?"), {c.subKind});
        // An index outside kindFilters, or an empty term, adds nothing. The term carries no values
        // and is wrapped in parentheses, so an "or" inside it stays inside it.
        if (c.kindIndex >= 0 && c.kindIndex < r.kindFilters.size() && !r.kindFilters[c.kindIndex].isEmpty())
            w.add(QLatin1Char('(') + r.kindFilters[c.kindIndex] + QLatin1Char(')'));
        break;
    }
}

QString isoDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The conditions a balance puts on its master rows; `prefix` qualifies
// the master's columns ("M." in the report, "" inside a source's subquery).
FindConditions masterConditions(const ReportDescription &r, const ReportConditions &c, const QString &prefix)
{
    const BalanceMaster &m = r.balance.master;
    FindConditions w;
    auto equal = [&](const QString &column, const QString &value) {
        // A master column left empty in the description skips its condition, even when the value
        // is set.
        if (!value.isEmpty() && !column.isEmpty())
            w.add(prefix + column + QStringLiteral(" = ?"), {value});
    };
    auto within = [&](const QString &classCode) {
        if (!classCode.isEmpty() && !m.classColumn.isEmpty())
            w.startsWith(prefix + m.classColumn, classCode);
    };
    // Only goods, party, class and spec conditions reach the master. The three class kinds all
    // compare the one classColumn, so whichever the description lists is the one applied.
    for (ConditionKind kind : r.conditions) {
        switch (kind) {
        case ConditionKind::GoodsCode:
            equal(m.key, c.goodsCode);
            break;
        case ConditionKind::GoodsName:
            equal(m.name, c.goodsName);
            break;
        case ConditionKind::CustomerName:
            equal(m.name, c.customerName);
            break;
        case ConditionKind::SupplierName:
            equal(m.name, c.supplierName);
            break;
        case ConditionKind::GoodsClass:
            within(c.goodsClass);
            break;
        case ConditionKind::CustomerClass:
            within(c.customerClass);
            break;
        case ConditionKind::SupplierClass:
            within(c.supplierClass);
            break;
        case ConditionKind::Spec:
            equal(QStringLiteral("spec"), c.spec);
            break;
        default: // warehouses select ledger rows; the rest do not apply
            break;
        }
    }
    return w;
}

// One grouped pass of a balance: every sum of the source over its rows up
// to the end date, as `L<n>`, keyed by `k`.
QString balanceSource(const ReportDescription &r, const BalanceSource &s, const ReportConditions &c,
                      QVariantList &params)
{
    // The start date is bound once for each sum that compares with it, in select-list order,
    // before the subquery's WHERE values.
    const QString start = isoDate(c.start);
    QStringList sums;
    for (const BalanceSum &sum : s.sums) {
        QStringList when;
        // BeforeStart sums rows dated before the start. InRange sums rows from the start, with the
        // upper bound set in the WHERE; a rangeOnly source already reads only the range, so
        // InRange needs no term there. Whole sums every row read, and so does any sum of an
        // undated source.
        if (s.dated && sum.span == BalanceSpan::BeforeStart)
            when << QStringLiteral("Billdate < ?");
        else if (s.dated && !s.rangeOnly && sum.span == BalanceSpan::InRange)
            when << QStringLiteral("Billdate >= ?");
        if (!sum.only.isEmpty())
            when << QLatin1Char('(') + sum.only + QLatin1Char(')');
        // With no condition the sum is plain and binds no value.
        if (when.isEmpty()) {
            sums << QStringLiteral("sum(") + sum.term + QStringLiteral(") as ") + sum.name;
            continue;
        }
        // The date term, when there is one, is always first. This check therefore binds the start
        // only for sums that compare Billdate, not for a sum with only an `only` term.
        if (when.first().startsWith(QLatin1String("Billdate")))
            params << start;
        // Example: a BeforeStart sum with only-text T gives "sum(case when Billdate < ? and (T)
        // then term else 0 end) as name".
        sums << QStringLiteral("sum(case when ") + when.join(QStringLiteral(" and ")) + QStringLiteral(" then ") + sum.term
                    + QStringLiteral(" else 0 end) as ") + sum.name;
    }
    FindConditions where;
    // One range up to the end day: the opening and the range in one pass.
    if (s.dated && s.rangeOnly)
        where.add(QStringLiteral("Billdate >= ? and Billdate <= ?"), {start, isoDate(c.end)});
    else if (s.dated)
        where.add(QStringLiteral("Billdate <= ?"), {isoDate(c.end)});
    if (!s.filter.isEmpty())
        where.add(QLatin1Char('(') + s.filter + QLatin1Char(')'));
    // Ledger rows are narrowed by warehouse only when the source names its warehouse column and
    // the description lists the Warehouse condition; the name is looked up in T_Storage.
    if (!s.warehouseColumn.isEmpty() && !c.warehouse.isEmpty() && r.conditions.contains(ConditionKind::Warehouse))
        where.add(s.warehouseColumn + QStringLiteral(" in (select cknum from T_Storage where ckname = ?)"), {c.warehouse});
    // The master's conditions once more, so a pass for one party or one
    // goods item reads that key's rows only.
    const FindConditions master = masterConditions(r, c, QString());
    if (!master.isEmpty())
        where.add(s.key + QStringLiteral(" in (select ") + r.balance.master.key + QStringLiteral(" from ")
                      + r.balance.master.table + master.where() + QLatin1Char(')'),
                  master.params());
    // Sum values are appended before WHERE values, which is the order of their placeholders in the
    // text.
    params << where.params();
    return QStringLiteral("(select ") + s.key + QStringLiteral(" as k, ") + sums.join(QStringLiteral(", "))
           + QStringLiteral(" from ") + s.table + where.where() + QStringLiteral(" group by ") + s.key
           + QLatin1Char(')');
}

ReportStatement balanceStatement(const ReportDescription &r, const ReportConditions &c, const ReportDecimals &d)
{
    const BalanceMaster &m = r.balance.master;
    // A balance reads only its first basis; value(0) gives an empty basis when there is none.
    const ReportBasis &b = r.bases.value(0);
    QVariantList params;
    QStringList inner = m.columns;
    QString joins;
    for (int i = 0; i < r.balance.sources.size(); ++i) {
        const BalanceSource &s = r.balance.sources[i];
        // The sources become L0, L1, … in list order, the same order in which their values were
        // appended to params.
        const QString alias = QStringLiteral("L") + QString::number(i);
        joins += QStringLiteral(" left join ") + balanceSource(r, s, c, params) + QLatin1Char(' ') + alias
                 + QStringLiteral(" on ") + alias + QStringLiteral(".k = M.") + m.key;
        // A key with no ledger rows gets NULL from the left join, and coalesce turns that into 0
        // for every sum.
        for (const BalanceSum &sum : s.sums)
            inner << QStringLiteral("coalesce(") + alias + QLatin1Char('.') + sum.name + QStringLiteral(", 0) as ")
                         + sum.name;
    }
    QString from = m.table + QStringLiteral(" M");
    // The class table is left-joined, so a master row without a class is still listed.
    if (!m.classTable.isEmpty())
        from += QStringLiteral(" left join ") + m.classTable + QStringLiteral(" C on C.Snum = M.") + m.classColumn;
    const FindConditions where = masterConditions(r, c, QStringLiteral("M."));
    // The master's values come after every source's, because its WHERE follows the joins in the
    // text.
    params << where.params();

    // The outer select lists the basis keys and figures over the inner row's column names. Figures
    // are expanded without binding, so a balance takes no report totals.
    QStringList terms = b.keys;
    for (const ReportFigure &f : b.figures)
        terms << figureTerm(f, d);
    QString sql = QStringLiteral("select ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" from (select ")
                  + inner.join(QStringLiteral(", ")) + QStringLiteral(" from ") + from + joins + where.where()
                  + QStringLiteral(")");
    // Without a basis order, the rows come in whatever order the database returns them.
    if (!b.order.isEmpty())
        sql += QStringLiteral(" order by ") + b.order;
    return {sql, params};
}

} // namespace

namespace {

// Every condition of a line list or a summary: the report's conditions, its
// fixed filter, then the date range.
FindConditions reportWhere(const ReportDescription &r, const ReportConditions &c)
{
    FindConditions where;
    // Terms, and their values, go in this order: listed conditions, field conditions, quick
    // search, fixed filter, then the dates.
    for (ConditionKind kind : r.conditions)
        addCondition(where, r, kind, c);
    for (const FieldCondition &f : r.fieldConditions) {
        const QVariant value = c.values.value(f.name);
        // An absent, null or empty value sets no term for that field condition.
        if (!value.isValid() || value.isNull() || value.toString().isEmpty())
            continue;
        // A "?" op takes the window's choice through reportComparison, so "=>" becomes ">=". A
        // fixed op must be "<>" or one that reportComparison knows; for example "!=" gives "0 =
        // 1".
        const QString op = f.op == QLatin1String("?") ? reportComparison(c.operators.value(f.name)) : f.op;
        // An operator outside the list never becomes SQL text: nothing matches.
        if (op.isEmpty() || (op != QLatin1String("<>") && reportComparison(op).isEmpty()))
            where.add(QStringLiteral("0 = 1"));
        else
            where.add(f.field + QLatin1Char(' ') + op + QStringLiteral(" ?"), {value});
    }
    // A quick-search index outside the list adds nothing.
    if (c.quickSearch >= 0 && c.quickSearch < r.quickSearches.size())
        where.contains(r.quickSearches[c.quickSearch].fields, c.quickText);
    if (!r.fixedFilter.isEmpty())
        where.add(QLatin1Char('(') + r.fixedFilter + QLatin1Char(')'));
    // A report with `dated` false stops here and reads no date range.
    if (!r.dated)
        return where;
    // A range of ISO text walks the Billdate index; both end days count.
    const QString date = columnOf(r, QStringLiteral("Billdate"));
    where.add(date + QStringLiteral(" >= ? and ") + date + QStringLiteral(" <= ?"), {isoDate(c.start), isoDate(c.end)});
    return where;
}

} // namespace

namespace {

// A period summary's grouping: the month ("yyyy-MM") or the day of the ISO
// date text, its having term, in period order.
QString periodTail(const ReportDescription &r, const ReportBasis &b)
{
    const QString date = columnOf(r, QStringLiteral("Billdate"));
    // Month keeps the first 7 characters of the ISO date (yyyy-MM); Day keeps the first 10.
    const QString period = QStringLiteral("substr(") + date
                           + (b.period == ReportPeriod::Month ? QStringLiteral(", 1, 7)") : QStringLiteral(", 1, 10)"));
    // This tail replaces the keyed grouping entirely, so the basis keys must be terms over the
    // period itself.
    QString tail = QStringLiteral(" group by ") + period;
    if (!b.having.isEmpty())
        tail += QStringLiteral(" having ") + b.having;
    return tail + QStringLiteral(" order by ") + period;
}

} // namespace

int periodNumber(const QString &text, int min, int max)
{
    bool ok = false;
    // Example: " 12" with the range 1 to 12 gives 12. "13" gives -1, and so does "1.5", because
    // toInt fails on it.
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= min && n <= max ? n : -1;
}

void setMonthRange(ReportConditions &conditions, int year, int first, int last)
{
    conditions.start = QDate(year, first, 1);
    const QDate lastMonth(year, last, 1);
    // The end is day 1 plus daysInMonth - 1, so a 30-day month ends on day 30. A month outside 1
    // to 12 gives an invalid QDate.
    conditions.end = lastMonth.addDays(lastMonth.daysInMonth() - 1);
}

ReportDescription reportVariant(const ReportDescription &r, int variant)
{
    if (r.variants.isEmpty())
        return r;
    // The index is clamped: with two variants, 5 chooses the second and -1 chooses the first.
    const ReportVariant &v = r.variants[qBound(0, variant, int(r.variants.size()) - 1)];
    ReportDescription out = r;
    // Clearing the variants ends the recursion in reportStatement and totalsStatement. Only the
    // seven variant fields are replaced; caption, order, totals and the rest stay as the
    // description has them.
    out.variants.clear();
    out.source = v.source;
    out.plainColumns = v.plainColumns;
    out.figures = v.figures;
    out.conditions = v.conditions;
    out.fieldConditions = v.fieldConditions;
    out.rowKey = v.rowKey;
    out.columns = v.columns;
    return out;
}

ReportStatement reportStatement(const ReportDescription &r, const ReportConditions &c, const ReportDecimals &d,
                                const ReportTotals &totals)
{
    // With no runtime columns, nothing extra is read, bound or joined.
    return reportStatement(r, c, d, totals, RuntimeColumns{});
}

ReportStatement reportStatement(const ReportDescription &r, const ReportConditions &c, const ReportDecimals &d,
                                const ReportTotals &totals, const RuntimeColumns &runtime)
{
    // Resolving the variant recurses only once, since the variant's description has no variants.
    if (!r.variants.isEmpty())
        return reportStatement(reportVariant(r, c.variant), c, d, totals, runtime);
    if (r.shape == ReportShape::Balance)
        return balanceStatement(r, c, d);
    const FindConditions where = reportWhere(r, c);

    QStringList terms;
    QVariantList params; // the totals bound in the select list come first
    QString tail;
    if (r.shape == ReportShape::LineList) {
        terms = r.plainColumns;
        for (const ReportFigure &f : r.figures)
            terms << boundFigureTerm(r, f, d, totals, params);
        // Order columns the grid does not list are read as hidden last
        // columns: the row source keeps far blocks by the order's values.
        QStringList order;
        // Order terms are split on commas and trimmed; when a row key is set, it always ends the
        // order.
        for (const QString &term : r.order.split(QLatin1Char(','), Qt::SkipEmptyParts))
            order << term.trimmed();
        if (!r.rowKey.isEmpty())
            order << r.rowKey;
        for (const QString &term : std::as_const(order)) {
            // A term's direction ("indate desc") is not part of the column read.
            const QString column = term.section(QLatin1Char(' '), 0, 0);
            // Example: order "Billdate desc" with rowKey "Autoid", neither column listed, reads
            // Billdate and Autoid as extra columns and ends with " order by Billdate desc,
            // Autoid".
            if (!r.plainColumns.contains(column, Qt::CaseInsensitive) && !terms.contains(column, Qt::CaseInsensitive))
                terms << column;
        }
        if (!order.isEmpty())
            tail = QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
        // Columns built for this query: after the description's, so their
        // values follow the totals bound before them.
        for (const ReportFigure &f : runtime.figures)
            terms << figureTerm(f, d);
        params << runtime.params;
        if (!runtime.groupBy.isEmpty())
            tail.prepend(QStringLiteral(" group by ") + runtime.groupBy);
    } else {
        // The basis index is clamped, as a variant index is.
        const ReportBasis &b = r.bases.value(qBound(0, c.basis, int(r.bases.size()) - 1));
        terms = b.keys;
        for (const ReportFigure &f : b.figures)
            terms << boundFigureTerm(r, f, d, totals, params);
        // "+" keeps the planner on the Billdate range: an index that yields the
        // group order would walk every bill of the party or goods instead.
        QStringList groups;
        for (const QString &k : b.keys)
            groups << QLatin1Char('+') + k;
        // Example: keys goodsnum and goodsname give " group by +goodsnum,+goodsname order by +"
        // followed by the basis order.
        tail = QStringLiteral(" group by ") + groups.join(QLatin1Char(',')) + QStringLiteral(" order by +") + b.order;
        if (b.period != ReportPeriod::None)
            tail = periodTail(r, b);
    }
    // The WHERE values come last, after totals and runtime values, because the WHERE follows the
    // select list.
    params << where.params();
    // The runtime join carries no values, so it adds nothing to params.
    const QString join = runtime.join.isEmpty() ? QString() : QLatin1Char(' ') + runtime.join;
    return {QStringLiteral("select ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" from ") + r.source + join
                + where.where() + tail,
            params};
}

ReportStatement totalsStatement(const ReportDescription &r, const ReportConditions &c, const ReportDecimals &d)
{
    if (!r.variants.isEmpty())
        return totalsStatement(reportVariant(r, c.variant), c, d);
    // An empty statement tells the caller there is nothing to read before the report.
    if (r.totals.isEmpty() || r.shape == ReportShape::Balance)
        return {};
    QStringList terms;
    for (const ReportFigure &t : r.totals)
        terms << figureTerm(t, d);
    // This is the same WHERE as the report's, so the totals cover the rows listed; the runtime
    // join and grouping are not added.
    const FindConditions where = reportWhere(r, c);
    return {QStringLiteral("select ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" from ") + r.source
                + where.where(),
            where.params()};
}

QString reportCountText(const ReportDescription &r, int rows)
{
    const QString format = r.countText.isEmpty() ? QStringLiteral("共计：%1 条数据") : r.countText;
    // Only %1 is filled, with the row count.
    return format.arg(rows);
}

QString billKindRanges(const QStringList &codes)
{
    QStringList ranges;
    // Each code is written into the text, not bound; the '~' bound is explained where this
    // function is declared.
    for (const QString &c : codes)
        ranges << QStringLiteral("(Billnum>='%1' and Billnum<'%1~')").arg(c);
    // A single code is returned without outer parentheses; several codes are or'ed inside one
    // pair.
    return ranges.size() == 1 ? ranges.first() : QLatin1Char('(') + ranges.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString reportComparison(const QString &text)
{
    static const QHash<QString, QString> known{{QStringLiteral("="), QStringLiteral("=")},
                                               {QStringLiteral(">"), QStringLiteral(">")},
                                               {QStringLiteral("=>"), QStringLiteral(">=")},
                                               {QStringLiteral(">="), QStringLiteral(">=")},
                                               {QStringLiteral("<"), QStringLiteral("<")},
                                               {QStringLiteral("<="), QStringLiteral("<=")}};
    // Surrounding spaces are ignored; "<>" and any other text give an empty string.
    return known.value(text.trimmed());
}

ReportConditions everyConditionSet(const ReportDescription &report)
{
    ReportConditions c = everyConditionSet();
    // Each field condition gets a value and "=" so that its term is built; the first quick search
    // is switched on when there is one.
    for (const FieldCondition &f : report.fieldConditions) {
        c.values.insert(f.name, QStringLiteral("X"));
        c.operators.insert(f.name, QStringLiteral("="));
    }
    if (!report.quickSearches.isEmpty()) {
        c.quickSearch = 0;
        c.quickText = QStringLiteral("X");
    }
    return c;
}

ReportConditions everyConditionSet()
{
    // Every text field is non-empty, so each listed condition adds its term. Variant, basis and
    // quickSearch keep their defaults, and kindIndex 0 selects the first kindFilters term.
    ReportConditions c;
    c.start = QDate(2026, 1, 1);
    c.end = QDate(2026, 1, 31);
    c.billNumber = QStringLiteral("XS1");
    c.goodsCode = QStringLiteral("G1");
    c.goodsName = QStringLiteral("N");
    c.goodsClass = QStringLiteral("01");
    c.spec = QStringLiteral("S");
    c.customerName = QStringLiteral("K");
    c.customerClass = QStringLiteral("01");
    c.warehouse = QStringLiteral("W");
    c.handler = QStringLiteral("Y");
    c.department = QStringLiteral("B");
    c.operatorName = QStringLiteral("Admin");
    c.customerCode = QStringLiteral("K1");
    c.supplierName = QStringLiteral("V");
    c.supplierClass = QStringLiteral("01");
    c.supplierCode = QStringLiteral("V1");
    c.kind = QStringLiteral("K");
    c.subKind = QStringLiteral("S");
    c.kindIndex = 0;
    return c;
}

QString dimensionKeyField(Dimension dimension)
{
    // Customer, Warehouse, Handler, Department and Supplier are keyed by the name itself; the
    // other dimensions are keyed by a code.
    switch (dimension) {
    case Dimension::Goods:
        return QStringLiteral("goodsnum");
    case Dimension::Customer:
        return QStringLiteral("khname");
    case Dimension::Warehouse:
        return QStringLiteral("ckname");
    case Dimension::Handler:
        return QStringLiteral("ygname");
    case Dimension::Department:
        return QStringLiteral("bmname");
    case Dimension::CustomerCode:
        return QStringLiteral("khnum");
    case Dimension::SupplierCode:
        return QStringLiteral("gysnum");
    case Dimension::Supplier:
        return QStringLiteral("gysname");
    case Dimension::FeeType:
        return QStringLiteral("faretype");
    }
    return {};
}

QString dimensionNameField(Dimension dimension)
{
    // Only Goods and the code-keyed party dimensions carry a separate name; the rest return empty.
    switch (dimension) {
    case Dimension::Goods:
        return QStringLiteral("goodsname");
    case Dimension::CustomerCode:
        return QStringLiteral("khname");
    case Dimension::SupplierCode:
        return QStringLiteral("gysname");
    default:
        return {};
    }
}

ReportConditions detailConditions(const ReportConditions &summary, Dimension dimension, const QString &key,
                                  const QString &name)
{
    ReportConditions c = summary;
    // The bill number is cleared and the basis reset to 0, so the detail lists every bill of the
    // row's key.
    c.billNumber.clear();
    c.basis = 0;
    switch (dimension) {
    case Dimension::Goods:
        c.goodsCode = key;
        // The name is set even when it is empty, which clears the summary's goods name; the class
        // and spec are cleared so they add no term.
        c.goodsName = name;
        c.goodsClass.clear();
        c.spec.clear();
        break;
    case Dimension::Customer:
        c.customerName = key;
        // The class is cleared so that it adds no term beside the chosen name.
        c.customerClass.clear();
        break;
    case Dimension::Warehouse:
        c.warehouse = key;
        break;
    case Dimension::Handler:
        c.handler = key;
        break;
    case Dimension::Department:
        c.department = key;
        break;
    case Dimension::CustomerCode:
        c.customerCode = key;
        c.customerName = name;
        c.customerClass.clear();
        break;
    case Dimension::SupplierCode:
        c.supplierCode = key;
        c.supplierName = name;
        c.supplierClass.clear();
        break;
    case Dimension::Supplier:
        c.supplierName = key;
        c.supplierClass.clear();
        break;
    case Dimension::FeeType:
        // The fee item becomes the value named faretype, which only a detail listing a field
        // condition of that name reads.
        c.values.insert(QStringLiteral("faretype"), key);
        break;
    }
    return c;
}

QStringList gridFields(const ReportDescription &r, int basis)
{
    QStringList fields;
    // A line list uses its own columns and ignores `basis`; any other shape uses the clamped
    // basis, and gives no fields when it has no bases. Variants are not resolved here.
    const QList<ReportColumn> &columns =
        r.shape == ReportShape::LineList ? r.columns : r.bases.value(qBound(0, basis, int(r.bases.size()) - 1)).columns;
    for (const ReportColumn &c : columns)
        fields << c.field;
    return fields;
}
