#include "masterdata/quickfind.h"
#include "tradequeries/reportdescription.h"

#include <QSet>

bool isMultiGridCaption(const QString &caption)
{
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
    return 0;
}

namespace {

QString figureTerm(const ReportFigure &f, const ReportDecimals &d)
{
    QString e = f.expression;
    e.replace(QStringLiteral("{n}"), QString::number(d.of(f.rounding)));
    e.replace(QStringLiteral("{Q}"), QString::number(d.quantity));
    e.replace(QStringLiteral("{P}"), QString::number(d.price));
    e.replace(QStringLiteral("{A}"), QString::number(d.amount));
    return e + QStringLiteral(" as ") + f.name;
}

void addCondition(FindConditions &w, ConditionKind kind, const ReportConditions &c)
{
    auto equal = [&w](const char *field, const QString &value) {
        if (!value.isEmpty())
            w.add(QLatin1String(field) + QStringLiteral(" = ?"), {value});
    };
    switch (kind) {
    case ConditionKind::BillNumber:
        if (!c.billNumber.isEmpty())
            w.add(QStringLiteral("(Billnum = ? or pjnum = ?)"), {c.billNumber, c.billNumber});
        break;
    case ConditionKind::GoodsCode:
        equal("goodsnum", c.goodsCode);
        break;
    case ConditionKind::GoodsName:
        equal("goodsname", c.goodsName);
        break;
    case ConditionKind::GoodsClass:
        if (!c.goodsClass.isEmpty())
            w.startsWith(QStringLiteral("Snum"), c.goodsClass);
        break;
    case ConditionKind::Spec:
        equal("spec", c.spec);
        break;
    case ConditionKind::CustomerName:
        equal("khname", c.customerName);
        break;
    case ConditionKind::CustomerClass:
        if (!c.customerClass.isEmpty())
            w.startsWith(QStringLiteral("khsortnum"), c.customerClass);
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
    }
}

QString isoDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

ReportStatement reportStatement(const ReportDescription &r, const ReportConditions &c, const ReportDecimals &d)
{
    FindConditions where;
    for (ConditionKind kind : r.conditions)
        addCondition(where, kind, c);
    // A range of ISO text walks the Billdate index; both end days count.
    where.add(QStringLiteral("Billdate >= ? and Billdate <= ?"), {isoDate(c.start), isoDate(c.end)});

    QStringList terms;
    QString tail;
    if (r.shape == ReportShape::LineList) {
        terms = r.plainColumns;
        for (const ReportFigure &f : r.figures)
            terms << figureTerm(f, d);
        // Order columns the grid does not list are read as hidden last
        // columns: the row source keeps far blocks by the order's values.
        QStringList order;
        for (const QString &term : r.order.split(QLatin1Char(','), Qt::SkipEmptyParts))
            order << term.trimmed();
        if (!r.rowKey.isEmpty())
            order << r.rowKey;
        for (const QString &term : std::as_const(order)) {
            if (!r.plainColumns.contains(term, Qt::CaseInsensitive) && !terms.contains(term, Qt::CaseInsensitive))
                terms << term;
        }
        if (!order.isEmpty())
            tail = QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    } else {
        const ReportBasis &b = r.bases.value(qBound(0, c.basis, int(r.bases.size()) - 1));
        terms = b.keys;
        for (const ReportFigure &f : b.figures)
            terms << figureTerm(f, d);
        // "+" keeps the planner on the Billdate range: an index that yields the
        // group order would walk every bill of the party or goods instead.
        QStringList groups;
        for (const QString &k : b.keys)
            groups << QLatin1Char('+') + k;
        tail = QStringLiteral(" group by ") + groups.join(QLatin1Char(',')) + QStringLiteral(" order by +") + b.order;
    }
    return {QStringLiteral("select ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" from ") + r.source + where.where()
                + tail,
            where.params()};
}

ReportConditions everyConditionSet()
{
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
    return c;
}

QString dimensionKeyField(Dimension dimension)
{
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
    }
    return {};
}

ReportConditions detailConditions(const ReportConditions &summary, Dimension dimension, const QString &key)
{
    ReportConditions c = summary;
    c.billNumber.clear();
    c.basis = 0;
    switch (dimension) {
    case Dimension::Goods:
        c.goodsCode = key;
        c.goodsName.clear();
        c.goodsClass.clear();
        c.spec.clear();
        break;
    case Dimension::Customer:
        c.customerName = key;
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
    }
    return c;
}

QStringList gridFields(const ReportDescription &r, int basis)
{
    QStringList fields;
    const QList<ReportColumn> &columns =
        r.shape == ReportShape::LineList ? r.columns : r.bases.value(qBound(0, basis, int(r.bases.size()) - 1)).columns;
    for (const ReportColumn &c : columns)
        fields << c.field;
    return fields;
}
