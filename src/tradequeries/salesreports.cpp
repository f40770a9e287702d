/*
 * Builds the fixed descriptions of the sales reports and keeps a registry of report families
 * through which any report is found by its caption. Each builder fills one ReportDescription:
 * window and dialog class names, the source query, plain columns fetched as they are, rounded
 * figures, filter conditions, row order and grid columns. Summary builders also attach bases, each
 * of which groups the same source by its own key list into its own grid with its own title and
 * figure set. salesReports builds the seven descriptions on its first call and hands out a
 * reference to that one list. findReport walks the registered families in registration order, and
 * the "sales" family is there before any registerReportFamily call.
 */
#include "tradequeries/salesreports.h"

#include "tradequeries/reportparts.h"

namespace {

using R = Rounding;

using reportparts::amount;
using reportparts::col;
using reportparts::qty;
using reportparts::rate;
using reportparts::rounded;
using reportparts::summed;
using reportparts::TradeParty;

// Average price: divides only by a quantity that is not 0 once rounded.
ReportFigure averagePrice(const char *name)
{
    // The coalesce turns the null that sum gives over no rows into 0, so an empty group takes the
    // 0 branch. Otherwise the quotient is rounded twice, first to 4 places and then to the
    // figure's own {n}. For example, Unitsum 100 over Quantity 3 gives 33.3333 before the final
    // rounding.
    return {QString::fromLatin1(name),
            QStringLiteral("case when Round(coalesce(sum(Quantity), 0), {Q}) = 0 then 0 "
                           "else Round(Round(sum(Unitsum) / sum(Quantity), 4), {n}) end"),
            R::Price};
}

// These three helpers fix the trade party to Customer, so each builder only chooses whether the
// warehouse filter and the bill-number panel appear.
QList<ConditionKind> lineConditions(bool warehouse) { return reportparts::lineConditions(TradeParty::Customer, warehouse); }
QList<ConditionKind> summaryConditions(bool warehouse)
{
    return reportparts::summaryConditions(TradeParty::Customer, warehouse);
}
DialogPanels panels(bool billNumber, bool warehouse) { return reportparts::tradePanels(TradeParty::Customer, billNumber, warehouse); }

// Key columns shared by every goods basis in the summaries. A width is given only where the
// default does not fit: 120 for the name and 50 for the unit.
QList<ReportColumn> goodsKeyColumns()
{
    return {col("Goodsnum", "商品编码"), col("Goodsname", "商品名称", 120), col("spec", "规格型号"),
            col("snum", "类别编码"),     col("sortname", "商品类别"),       col("units", "单位", 50)};
}

// Grid columns are the key columns followed by the figure columns. A goods basis then gets bar and
// candi appended after the figures; these two fields are also in the goods key strings, so they
// hold one value per group.
ReportBasis basis(const char *item, Dimension dimension, const char *keys, const char *order, const char *title,
                  const char *suffix, const char *grid, QList<ReportColumn> keyColumns, const QList<ReportFigure> &figures,
                  const QList<ReportColumn> &figureColumns)
{
    ReportBasis b = reportparts::basisHead(item, dimension, keys, order, title, suffix, grid);
    b.figures = figures;
    b.columns = keyColumns + figureColumns;
    if (dimension == Dimension::Goods)
        b.columns << col("bar", "条码") << col("candi", "产地");
    return b;
}

// Date, then bill by entry, then row: the order a day's bills were typed in,
// and one the date index yields with no sort of the day's lines.
QString lineOrder() { return QStringLiteral("Billdate, BillAutoid, Rownum"); }

// Line-level report over order rows. Both the conditions and the dialog leave out the warehouse,
// and the bill-number panel is shown.
ReportDescription orderDetail()
{
    ReportDescription r;
    r.caption = SalesReport::OrderDetail;
    r.windowClass = QStringLiteral("Findxs_outorderMxlistfrm");
    r.dialogClass = QStringLiteral("Findxs_outorderMxcontfrm");
    r.source = QStringLiteral("Q_Goutorderlist");
    r.plainColumns = QStringList{"billdate", "khnum",  "khname", "goodsnum", "goodsname", "spec",    "sortname",
                                 "Units",    "Rebate", "Tax",    "Billnum",  "Rem",       "Bar",     "candi",
                                 "Custum1",  "Custum2", "ygname", "bmname",  "czy"};
    // OutQuantity and OutSums carry what has shipped against each order line. The third argument
    // to rounded is "Outsums", the spelling the shipped-amount column below reads.
    r.figures = {rounded("Quantity", R::Quantity), rounded("price", R::Price),       rounded("Unitsum", R::Amount),
                 rounded("Rebatesum", R::Amount),  rounded("Taxsum", R::Amount),     rounded("OutQuantity", R::Quantity),
                 rounded("OutSums", R::Amount, "Outsums")};
    r.conditions = lineConditions(false);
    r.order = lineOrder();
    r.columns = {col("billdate", "单据日期"), col("khnum", "客户编码"),     col("khname", "客户", 120),
                 col("goodsnum", "商品编码"), col("goodsname", "商品名称", 120), col("spec", "规格型号"),
                 col("sortname", "商品类别"), qty("Quantity", "订货数量"),  col("Units", "单位", 50),
                 col("Price", "单价", 80, R::Price), amount("Unitsum", "订货金额"), rate("Rebate", "折扣率", 2, 60),
                 amount("Rebatesum", "折扣额"), rate("Tax", "税率", 2, 60),     amount("Taxsum", "税额"),
                 col("Billnum", "单据编号", 110), qty("OutQuantity", "出库数量"), amount("Outsums", "出库金额"),
                 col("Rem", "备注", 120),     col("Bar", "条码"),           col("candi", "产地"),
                 col("Custum1", "自定义1"),   col("Custum2", "自定义2"),    col("ygname", "经办人"),
                 col("bmname", "部门"),       col("czy", "操作员")};
    r.panels = panels(true, false);
    r.actionButton = QStringLiteral("查看单据");
    return r;
}

// Outbound line report. Unlike the order detail, it filters by warehouse and shows the warehouse
// fields. It also carries the returned quantity and amount, Untread and Unsums, on each line.
ReportDescription outDetail()
{
    ReportDescription r;
    r.caption = SalesReport::OutDetail;
    r.windowClass = QStringLiteral("Findxs_outMxlistfrm");
    r.dialogClass = QStringLiteral("Findxs_outMxcontfrm");
    r.source = QStringLiteral("Q_Goodsoutlist");
    r.plainColumns = QStringList{"Billdate", "khnum", "khname",  "khsort",  "Goodsnum", "Goodsname", "Spec", "Sortname",
                                 "cknum",    "ckname", "Units",  "Rebate",  "Tax",      "Billnum",   "bar",  "Candi",
                                 "Rem",      "Custum1", "Custum2", "ygnum", "ygname",   "bmname",    "czy"};
    r.figures = {rounded("Quantity", R::Quantity), rounded("price", R::Price),   rounded("Unitsum", R::Amount),
                 rounded("Rebatesum", R::Amount),  rounded("Taxsum", R::Amount), rounded("Untread", R::Quantity),
                 rounded("Unsums", R::Amount)};
    r.conditions = lineConditions(true);
    r.order = lineOrder();
    r.columns = {col("Billdate", "单据日期"), col("khnum", "客户编码"),   col("khname", "客户名称", 120),
                 col("khsort", "客户类别"),   col("Goodsnum", "商品编码"), col("Goodsname", "商品名称", 120),
                 col("Spec", "规格型号"),     col("Sortname", "商品类别"), col("cknum", "仓库编码"),
                 col("ckname", "仓库"),       qty("Quantity", "数量"),     col("Units", "单位", 50),
                 col("Price", "单价", 80, R::Price), amount("Unitsum", "金额"), rate("Rebate", "折扣率", 2, 60),
                 amount("Rebatesum", "折扣额"), rate("Tax", "税率", 2, 60),    amount("Taxsum", "税额"),
                 col("Billnum", "单据编号", 110), col("bar", "条码"),      col("Candi", "产地"),
                 qty("Untread", "退货数量"),  amount("Unsums", "退货金额"), col("Rem", "备注", 120),
                 col("Custum1", "自定义1"),   col("Custum2", "自定义2"),   col("ygnum", "员工编码"),
                 col("ygname", "经办人"),     col("bmname", "部门"),       col("czy", "操作员")};
    r.panels = panels(true, true);
    r.actionButton = QStringLiteral("查看单据");
    return r;
}

// Return line report. BillGetnum is shown in the column captioned as the sales bill number. Unlike
// the other two detail reports, it has no tax or operator columns.
ReportDescription returnDetail()
{
    ReportDescription r;
    r.caption = SalesReport::ReturnDetail;
    r.windowClass = QStringLiteral("Findxs_outbackMxlistfrm");
    r.dialogClass = QStringLiteral("Findxs_outbackMxcontfrm");
    r.source = QStringLiteral("Q_Goutbacklist");
    r.plainColumns = QStringList{"Billdate", "billnum", "khnum",  "khname", "goodsnum", "goodsname", "spec",
                                 "snum",     "sortname", "Units", "cknum",  "ckname",   "BillGetnum", "bar",
                                 "candi",    "rem",     "ygname", "bmname"};
    r.figures = {rounded("Quantity", R::Quantity), rounded("price", R::Price), rounded("Unitsum", R::Amount),
                 rounded("Rebatesum", R::Amount)};
    r.conditions = lineConditions(true);
    r.order = lineOrder();
    r.columns = {col("Billdate", "单据日期"), col("billnum", "单据编号", 110), col("khnum", "客户编码"),
                 col("khname", "客户名称", 120), col("goodsnum", "商品编码"), col("goodsname", "商品名称", 120),
                 col("spec", "规格型号"),     col("snum", "类别编码"),        col("sortname", "商品类别"),
                 col("Units", "单位", 50),    col("cknum", "仓库编码"),       col("ckname", "仓库"),
                 qty("Quantity", "退货数量"), col("Price", "单价", 80, R::Price), amount("Unitsum", "退货金额"),
                 amount("Rebatesum", "折扣额"), col("BillGetnum", "销售单号", 110), col("bar", "条码"),
                 col("candi", "产地"),        col("rem", "备注", 120),        col("ygname", "经办人"),
                 col("bmname", "部门")};
    r.panels = panels(true, true);
    r.actionButton = QStringLiteral("查看单据");
    return r;
}

ReportDescription orderExecution()
{
    ReportDescription r;
    r.caption = SalesReport::OrderExecution;
    r.windowClass = QStringLiteral("Findxs_outorderZXlistfrm");
    r.dialogClass = QStringLiteral("Findxs_outorderZXcontfrm");
    r.source = QStringLiteral("Q_Goutorderlist");
    r.plainColumns = QStringList{"Billdate", "Billnum", "khnum", "khname", "goodsnum", "goodsname", "spec",
                                 "sortname", "units",   "bar",   "candi",  "ygname",   "bmname",    "czy"};
    // The first three figures are the signed order values. orderExecutionFigures then adds the
    // done and outstanding pairs: it reads OutQuantity and OutSums and names its results Outquan
    // and outsums.
    r.figures = QList<ReportFigure>{rounded("Quantity", R::Quantity), rounded("price", R::Price),
                                    rounded("Unitsum", R::Amount)}
                + orderExecutionFigures(QStringLiteral("OutQuantity"), QStringLiteral("OutSums"),
                                        QStringLiteral("Outquan"), QStringLiteral("outsums"));
    r.conditions = lineConditions(false);
    r.order = lineOrder();
    r.columns = {col("Billdate", "日期"),      col("Billnum", "单据编号", 110), col("khnum", "客户编码"),
                 col("khname", "客户名称", 120), col("goodsnum", "商品编码"), col("goodsname", "商品名称", 120),
                 col("spec", "规格型号"),      col("sortname", "商品类别"),    col("units", "单位", 50),
                 qty("Quantity", "签订|数量"), col("Price", "签订|单价", 80, R::Price), amount("Unitsum", "签订|金额"),
                 qty("outquan", "执行|数量"),  amount("Outsums", "执行|金额"), qty("NotQuan", "未执行|数量"),
                 amount("Notsums", "未执行|金额"), col("bar", "条码"),         col("candi", "产地"),
                 col("ygname", "经办人"),      col("bmname", "部门"),          col("czy", "操作员")};
    r.panels = panels(true, false);
    r.actionButton = QStringLiteral("查看单据");
    return r;
}

ReportDescription orderSummary()
{
    ReportDescription r;
    r.caption = SalesReport::OrderSummary;
    r.windowClass = QStringLiteral("Findxs_OutOrderhzlistfrm");
    r.dialogClass = QStringLiteral("Findxs_OutOrderhzcontfrm");
    // As a Summary, this report gets its rows from the bases rather than from plainColumns.
    // OpenDetail together with detailCaption ties a summary row to the OrderDetail report.
    r.shape = ReportShape::Summary;
    r.source = QStringLiteral("Q_Goutorderlist");
    r.conditions = summaryConditions(false);
    r.panels = panels(false, false);
    r.rowAction = RowAction::OpenDetail;
    r.detailCaption = SalesReport::OrderDetail;
    // All four bases share this one figure list and the column list below it. Each basis differs
    // only in its grouping keys, order, title, suffix, grid name and key columns.
    const QList<ReportFigure> figures = {summed("dhQuan", "Quantity", R::Quantity),
                                         summed("dhsums", "Unitsum", R::Amount),
                                         averagePrice("pj"),
                                         summed("dhRebatesum", "Rebatesum", R::Amount),
                                         summed("dhTaxsum", "Taxsum", R::Amount),
                                         summed("outQuantity", "OutQuantity", R::Quantity),
                                         summed("outSums", "OutSums", R::Amount)};
    const QList<ReportColumn> columns = {qty("dhQuan", "订货数量"),      amount("dhSums", "订货金额"),
                                         amount("dhRebatesum", "折扣额"), amount("dhTaxsum", "税额"),
                                         qty("OutQuantity", "出货数量"), amount("Outsums", "出货金额")};
    r.bases = {
        basis("商品汇总", Dimension::Goods, "Goodsnum,Goodsname,spec,snum,sortname,units,bar,candi", "Goodsnum",
              "商品销售订单汇总表", "", "DBGridEh1", goodsKeyColumns(), figures, columns),
        basis("客户汇总", Dimension::Customer, "khnum,khname,khsort", "khnum", "客户销售订单汇总表", "kh", "DBGridkh",
              {col("khnum", "客户编码"), col("khname", "客户", 120)}, figures, columns),
        basis("经办人汇总", Dimension::Handler, "ygnum,ygname,bmname", "ygnum", "经办人销售订单汇总表", "yg", "DBGridyg",
              {col("ygnum", "员工编码"), col("ygname", "经办人"), col("bmname", "所属部门")}, figures, columns),
        basis("部门汇总", Dimension::Department, "bmnum,bmname", "bmnum", "部门销售订单汇总表", "bm", "DBGridbm",
              {col("bmnum", "部门编码"), col("bmname", "部门")}, figures, columns),
    };
    return r;
}

ReportDescription outSummary()
{
    ReportDescription r;
    r.caption = SalesReport::OutSummary;
    r.windowClass = QStringLiteral("Findxs_outhzlistfrm");
    r.dialogClass = QStringLiteral("Findxs_outhzcontfrm");
    r.shape = ReportShape::Summary;
    r.source = QStringLiteral("Q_Goodsoutlist");
    r.conditions = summaryConditions(true);
    // The dialog shows a bill-number field the summary does not use.
    r.panels = panels(true, true);
    // A row opens the OutDetail report, matching the source query, Q_Goodsoutlist, that both
    // reports read.
    r.rowAction = RowAction::OpenDetail;
    r.detailCaption = SalesReport::OutDetail;
    // Among the seven reports built here, only this one sets exportUnderBasisTitle.
    r.exportUnderBasisTitle = true;
    // The handler and department bases round their quantities to the amount decimals.
    auto figures = [](bool goods, Rounding quantity) {
        QList<ReportFigure> f = {summed("xsquan", "Quantity", quantity), summed("xssums", "Unitsum", R::Amount)};
        if (goods)
            f << averagePrice("pjsums");
        f << summed("Taxsums", "Taxsum", R::Amount) << summed("Backquan", "Untread", quantity)
          << summed("backsums", "Unsums", R::Amount);
        return f;
    };
    // The column list follows the figure list item for item, including the average-price column
    // that appears only when goods is true. This keeps a basis's grid columns in step with what
    // its figures yield.
    auto columns = [](bool goods) {
        QList<ReportColumn> c = {qty("Xsquan", "销售数量"), amount("Xssums", "销售金额")};
        if (goods)
            c << col("pjsums", "平均售价", 80, R::Price);
        c << amount("Taxsums", "销售税额") << qty("BackQuan", "退货数量") << amount("Backsums", "退货金额");
        return c;
    };
    r.bases = {
        // Goods rows split by storage location.
        basis("商品汇总", Dimension::Goods, "Goodsnum,Goodsname,spec,snum,sortname,units,bar,candi,hw", "Goodsnum",
              "销售出库汇总表", "", "DBGridEh1", goodsKeyColumns(), figures(true, R::Quantity), columns(true)),
        basis("客户汇总", Dimension::Customer, "khnum,khname,khsort", "khnum", "客户销售汇总表", "kh", "DBGridkh",
              {col("khnum", "客户编码"), col("khname", "客户", 120)}, figures(false, R::Quantity), columns(false)),
        basis("仓库汇总", Dimension::Warehouse, "cknum,ckname", "cknum", "仓库销售汇总表", "ck", "dbgridck",
              {col("cknum", "仓库编码"), col("ckname", "仓库")}, figures(false, R::Quantity), columns(false)),
        basis("经办人汇总", Dimension::Handler, "ygnum,ygname,bmname", "ygnum", "业务员销售汇总表", "yg", "dbgridyg",
              {col("ygnum", "员工编码"), col("ygname", "经办人")}, figures(false, R::Amount), columns(false)),
        basis("部门汇总", Dimension::Department, "bmnum,bmname", "bmnum", "部门销售汇总表", "bm", "Dbgridbm",
              {col("bmnum", "部门编码"), col("bmname", "部门")}, figures(false, R::Amount), columns(false)),
    };
    return r;
}

ReportDescription returnSummary()
{
    ReportDescription r;
    r.caption = SalesReport::ReturnSummary;
    r.windowClass = QStringLiteral("findxs_outbackhzlistfrm");
    r.dialogClass = QStringLiteral("Findxs_outbackhzcontfrm");
    r.shape = ReportShape::Summary;
    r.source = QStringLiteral("Q_Goutbacklist");
    // Returns use the warehouse-aware conditions and panels, but no bill-number panel, since
    // panels is called with false as its first argument.
    r.conditions = summaryConditions(true);
    r.panels = panels(false, true);
    r.rowAction = RowAction::OpenDetail;
    r.detailCaption = SalesReport::ReturnDetail;
    const QList<ReportFigure> figures = {summed("ThQuan", "Quantity", R::Quantity),
                                         summed("Thsums", "Unitsum", R::Amount),
                                         summed("ThRebatesums", "Rebatesum", R::Amount)};
    const QList<ReportColumn> columns = {qty("thQuan", "退货数量"), amount("thsums", "退货金额"),
                                         amount("thRebatesums", "折扣额")};
    // The customer basis here also shows khsort as a column, which the order and outbound customer
    // bases group on but do not display.
    r.bases = {
        basis("商品退货汇总", Dimension::Goods, "Goodsnum,Goodsname,spec,snum,sortname,units,bar,candi", "Goodsnum",
              "商品销售退货汇总表", "", "DBGridEh1", goodsKeyColumns(), figures, columns),
        basis("客户退货汇总", Dimension::Customer, "khnum,khname,khsort", "khnum", "客户销售退货汇总表", "kh", "DBGridkh",
              {col("khnum", "客户编码"), col("khname", "客户名称", 120), col("khsort", "客户类别")}, figures, columns),
        basis("仓库退货汇总", Dimension::Warehouse, "cknum,ckname", "cknum", "仓库销售退货汇总表", "ck", "dbgridck",
              {col("cknum", "仓库编码"), col("ckname", "仓库名称")}, figures, columns),
        basis("经办人退货汇总", Dimension::Handler, "ygnum,ygname,bmname", "ygnum", "经办人销售退货汇总表", "yg",
              "Dbgridyg", {col("ygnum", "员工编码"), col("ygname", "经办人"), col("bmname", "所属部门")}, figures,
              columns),
        basis("部门退货汇总", Dimension::Department, "bmnum,bmname", "bmnum", "部门销售退货汇总表", "bm", "Dbgridbm",
              {col("bmnum", "部门编码"), col("bmname", "部门名称")}, figures, columns),
    };
    return r;
}

} // namespace

// The function-local static is built on the first call, and C++ makes that initialisation happen
// once even under concurrent first calls. Later calls return the same list, so pointers into it
// stay valid for the life of the program.
const QList<ReportDescription> &salesReports()
{
    // findReport scans this list in this order and returns the first caption that matches.
    static const QList<ReportDescription> reports = {orderDetail(),    orderSummary(),  outDetail(),    outSummary(),
                                                     orderExecution(), returnDetail(), returnSummary()};
    return reports;
}

// The done columns are passed in by name, so any query with matching fields can reuse these
// figures. Only the names of the first two results vary; the outstanding pair is always named
// NotQuan and Notsums.
QList<ReportFigure> orderExecutionFigures(const QString &doneQuantity, const QString &doneAmount,
                                          const QString &doneQuantityName, const QString &doneAmountName)
{
    // Outstanding never goes below 0; a line with nothing done counts 0 done.
    const QString q = QStringLiteral("coalesce(%1, 0)").arg(doneQuantity);
    // QString::arg replaces every %1, so in the figures below both the comparison and the
    // subtraction use the coalesced expression. For example, Quantity 10 with done 12 gives 10 -
    // 12 < 0, so NotQuan is 0. With done null it gives 10 - 0, so NotQuan is 10.
    const QString a = QStringLiteral("coalesce(%1, 0)").arg(doneAmount);
    return {{doneQuantityName, QStringLiteral("Round(%1, {n})").arg(q), R::Quantity},
            {doneAmountName, QStringLiteral("Round(%1, {n})").arg(a), R::Amount},
            {QStringLiteral("NotQuan"),
             QStringLiteral("Round(case when Quantity - %1 < 0 then 0 else Quantity - %1 end, {n})").arg(q),
             R::Quantity},
            {QStringLiteral("Notsums"),
             QStringLiteral("Round(case when Unitsum - %1 < 0 then 0 else Unitsum - %1 end, {n})").arg(a), R::Amount}};
}

namespace {

// The list is a function-local static, so it is constructed on first use. A registerReportFamily
// call made during another file's static initialisation therefore finds the list, already seeded
// with "sales", instead of touching a list that has not been constructed yet.
QList<QPair<QString, ReportFamily>> &reportFamilies()
{
    static QList<QPair<QString, ReportFamily>> families = {{QStringLiteral("sales"), &salesReports}};
    return families;
}

} // namespace

// The first family registered under a name keeps that name, and later calls with the same name
// change nothing. Because "sales" is seeded, it cannot be replaced this way.
void registerReportFamily(const QString &name, ReportFamily family)
{
    // The linear scan compares names exactly, so names that differ only in case are kept as
    // separate families.
    for (const auto &f : reportFamilies()) {
        if (f.first == name)
            return;
    }
    reportFamilies().append({name, family});
}

// The search is linear across families in registration order and across each family's list in its
// own order. When two families hold the same caption, the earlier family wins.
const ReportDescription *findReport(const QString &caption)
{
    for (const auto &f : reportFamilies()) {
        // The returned pointer is the address of an element of the list that the family function
        // returns. For salesReports that list is static, so the pointer outlives the call.
        for (const ReportDescription &r : f.second()) {
            if (r.caption == caption)
                return &r;
        }
    }
    // An unknown caption, including one from a family that has not been registered yet, yields
    // nullptr, which callers must check before use.
    return nullptr;
}
