/*
 * Describes the bill query centre to the report mould. describe() fills one ReportDescription with
 * the view, its plain and rounded columns, the conditions and panels, the per-category kind
 * filters and the map from condition names to the union's F-columns. billCentreReports keeps that
 * description in a function-local static built on the first call, and billCentreReport returns its
 * single entry. billCentreConditions turns the window's values into ReportConditions, with the
 * category in kind and the kind in subKind. It sets kindIndex only when no kind is chosen.
 */
#include "tradequeries/billcentrereport.h"

namespace {

// One term per category, in the list's order: a category chosen without a
// kind takes all of its kinds (所有类别 none). The kinds are fixed texts.
QStringList categoryFilters()
{
    QStringList filters;
    for (const QString &category : billCentreCategories()) {
        const QStringList kinds = billCentreKinds(category);
        // 所有类别 adds an empty term instead of being skipped, which keeps each filter at its
        // category's index in billCentreCategories.
        if (kinds.isEmpty()) {
            filters << QString();
            continue;
        }
        QStringList quoted;
        for (const QString &k : kinds)
            quoted << QLatin1Char('\'') + k + QLatin1Char('\'');
        // For 采购管理 this gives Fbilltype in ('采购订单','采购入库单','采购退货单').
        filters << QStringLiteral("Fbilltype in (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return filters;
}

ReportDescription describe()
{
    ReportDescription r;
    r.caption = BillCentreCaption;
    r.windowClass = QStringLiteral("TFind_billalllistfrm");
    r.dialogClass = QStringLiteral("TFind_billAllCondfrm");
    r.shape = ReportShape::LineList;
    r.source = BillCentreView;
    // Columns taken as they stand from the view; Fsum is absent here because it is read only as a
    // rounded figure.
    r.plainColumns = QStringList{"FBilldate", "Fbillnum", "Fkhnum",    "Fkh", "Fkhsortnum", "fkhsort", "Fgysnum",
                                 "Fgys",      "fgyssortnum", "Fgyssort", "Fbilltype", "Flisttype", "Fzy", "Fyg",
                                 "Fbm",       "Fczy",     "Fpjnum",    "indate"};
    r.figures = {{QStringLiteral("Fsum"), QStringLiteral("Round(Fsum, {n})"), Rounding::Amount}};
    r.conditions = {ConditionKind::Kind,          ConditionKind::BillNumber,   ConditionKind::CustomerName,
                    ConditionKind::CustomerClass, ConditionKind::SupplierName, ConditionKind::SupplierClass,
                    ConditionKind::Handler,       ConditionKind::Department,   ConditionKind::Operator};
    // Newest entered bill first; the number keeps one order for equal times.
    // The union has no line key of its own.
    r.order = QStringLiteral("indate desc, Fbillnum desc");
    r.rowKey.clear();
    r.columns = billCentreColumns();
    const QStringList hidden = billCentreHiddenFields();
    // Visibility is decided from each run's conditions. The class columns never show, while Fkh
    // and Fgys follow billCentreParties for the current category and kind; for example, 采购管理 hides
    // Fkh and shows Fgys. Every other column keeps its default. Names are lowered because the
    // field names mix Fgys and fgys.
    for (ReportColumn &c : r.columns) {
        const QString field = c.field.toLower();
        if (hidden.contains(c.field, Qt::CaseInsensitive))
            c.visibleWhen = [](const ReportConditions &) { return false; };
        else if (field == QLatin1String("fkh"))
            c.visibleWhen = [](const ReportConditions &k) { return billCentreParties(k.kind, k.subKind).customer; };
        else if (field == QLatin1String("fgys"))
            c.visibleWhen = [](const ReportConditions &k) { return billCentreParties(k.kind, k.subKind).supplier; };
    }
    r.panels.billNumber = true;
    r.panels.customer = true;
    r.panels.supplier = true;
    r.panels.handler = true;
    r.panels.operatorList = true;
    r.actionButton = QStringLiteral("查看单据");
    r.countText = QStringLiteral("共计：%1张单据");
    r.printTitle = BillCentrePrintTitle;
    // The category is text for the window only; the kind is the union's own.
    r.subKindField = QStringLiteral("Fbilltype");
    // One filter per category in list order; billCentreConditions' kindIndex selects among them.
    r.kindFilters = categoryFilters();
    // Maps each condition name to the union's column; for example, khname filters on Fkh,
    // khsortnum on Fkhsortnum and czy on Fczy.
    r.conditionColumns = {
        {QStringLiteral("billdate"), QStringLiteral("FBilldate")}, {QStringLiteral("billnum"), QStringLiteral("Fbillnum")},
        {QStringLiteral("pjnum"), QStringLiteral("Fpjnum")},       {QStringLiteral("khname"), QStringLiteral("Fkh")},
        {QStringLiteral("khsortnum"), QStringLiteral("Fkhsortnum")}, {QStringLiteral("gysname"), QStringLiteral("Fgys")},
        {QStringLiteral("gyssortnum"), QStringLiteral("fgyssortnum")}, {QStringLiteral("ygname"), QStringLiteral("Fyg")},
        {QStringLiteral("bmname"), QStringLiteral("Fbm")},           {QStringLiteral("czy"), QStringLiteral("Fczy")},
    };
    return r;
}

} // namespace

const QList<ReportDescription> &billCentreReports()
{
    // Built on the first call and never rebuilt, so every caller shares the same description.
    static const QList<ReportDescription> list = {describe()};
    return list;
}

// The list holds one entry, so this is always the same reference.
const ReportDescription &billCentreReport() { return billCentreReports().first(); }

ReportConditions billCentreConditions(const QDate &start, const QDate &end, const QString &category,
                                      const QString &kind, const QString &billNumber, const QString &customerName,
                                      const QString &supplierName, const QString &customerClass,
                                      const QString &supplierClass, const QString &handler,
                                      const QString &department, const QString &operatorName)
{
    ReportConditions c;
    c.start = start;
    c.end = end;
    c.kind = category;
    c.subKind = kind;
    // Only a category without a kind gets an index: 仓库管理 gives 3, 所有类别 gives 0 (the empty filter),
    // and an unknown text gives -1. With a kind, subKind alone filters Fbilltype.
    if (kind.isEmpty())
        c.kindIndex = int(billCentreCategories().indexOf(category));
    c.billNumber = billNumber;
    c.customerName = customerName;
    c.supplierName = supplierName;
    c.customerClass = customerClass;
    c.supplierClass = supplierClass;
    c.handler = handler;
    c.department = department;
    c.operatorName = operatorName;
    return c;
}
