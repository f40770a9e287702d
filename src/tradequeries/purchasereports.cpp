/*
 * Describes seven purchase reports: the in, return and order line lists, the order execution list,
 * and the in, return and order summaries. The line lists share lineList, which sets the window,
 * source, conditions, date order and panels; each report then adds its own plain columns, figures
 * and columns. The summaries share summary and carry one basis per dimension (goods, supplier,
 * warehouse, handler, department). Each basis pairs key columns with summed figures, and a summary
 * row opens the detail report named by its caption. purchaseReports builds the list once, and
 * registerPurchaseReports hands its accessor to registerReportFamily under "purchase".
 */
#include "tradequeries/purchasereports.h"

#include "tradequeries/reportparts.h"
#include "tradequeries/salesreports.h"

// Named inside: these short helper names are also used by other report
// families, which a unity build may compile in one unit with these.
namespace {
namespace purchase {

using R = Rounding;

using reportparts::amount;
using reportparts::col;
using reportparts::hidden;
using reportparts::qty;
using reportparts::rate;
using reportparts::rounded;
using reportparts::summed;
using reportparts::TradeParty;

// Average price, 0 where the key's quantity sums to 0 (as shown), instead of
// a division that would fail the whole statement. The purchase-in price is
// rounded to 4 places first, then to the quantity decimals; the order's
// straight to the amount decimals.
ReportFigure averagePrice(bool purchaseIn)
{
    // Purchase-in example: sum(Unitsum) 10 over sum(Quantity) 3 gives 3.33333…, then 3.3333 at 4
    // places, then 3.33 at 2 decimals. The order price goes from 3.33333… to 3.33 in one step.
    const QString price = purchaseIn ? QStringLiteral("Round(Round(sum(Unitsum) / sum(Quantity), 4), {n})")
                                     : QStringLiteral("Round(sum(Unitsum) / sum(Quantity), {n})");
    // The guard rounds the summed quantity with {Q} before comparing it to 0. A key whose
    // quantities sum to 0.0001 that shows as 0 therefore gets price 0 and not a huge quotient, and
    // a true zero never reaches the division.
    return {QStringLiteral("pj"),
            QStringLiteral("case when Round(coalesce(sum(Quantity), 0), {Q}) = 0 then 0 else %1 end").arg(price),
            purchaseIn ? R::Quantity : R::Amount};
}

// A rate in percent, left out of the default layout.
ReportColumn hiddenRate(const char *field, const char *title)
{
    // The column is a rate with 2 decimals and width 60, marked hidden after rate() builds it.
    ReportColumn c = rate(field, title, 2, 60);
    c.hidden = true;
    return c;
}

// These wrappers only fix the party to TradeParty::Supplier, so the shared reportparts helpers
// give the supplier form of each condition list.
QList<ConditionKind> lineConditions(bool warehouse) { return reportparts::lineConditions(TradeParty::Supplier, warehouse); }
QList<ConditionKind> summaryConditions(bool warehouse)
{
    return reportparts::summaryConditions(TradeParty::Supplier, warehouse);
}
// Line lists pass billNumber true and summaries pass false; the order reports pass warehouse false
// everywhere.
DialogPanels panels(bool billNumber, bool warehouse) { return reportparts::tradePanels(TradeParty::Supplier, billNumber, warehouse); }

// The purchase views carry no entry order of their bills: date, then line.
QString lineOrder() { return QStringLiteral("Billdate"); }

// The order reports pass warehouse false, and none of their column lists has a warehouse column.
ReportDescription lineList(const QString &caption, const char *windowClass, const char *dialogClass, const char *source,
                           bool warehouse)
{
    ReportDescription r;
    r.caption = caption;
    r.windowClass = QString::fromLatin1(windowClass);
    r.dialogClass = QString::fromLatin1(dialogClass);
    r.source = QString::fromLatin1(source);
    r.conditions = lineConditions(warehouse);
    // Because the order is by Billdate alone, lines of one date come in whatever order the source
    // yields.
    r.order = lineOrder();
    r.panels = panels(true, warehouse);
    r.actionButton = QStringLiteral("查看单据");
    return r;
}

ReportDescription inDetail()
{
    ReportDescription r = lineList(PurchaseReport::InDetail, "FindCg_GoodsInmxListfrm", "FindCg_GoodsInmxContfrm",
                                   "Q_goodsinlist", true);
    // Of the four line lists, only the in detail sets r.title.
    r.title = QStringLiteral("采购入库明细表");
    // The plain columns and the figure names do not overlap. Rebate and Tax are read unrounded,
    // while quantities, prices and amounts come through rounded().
    r.plainColumns = QStringList{"Billdate", "gysnum", "Gysname", "gyssort", "Goodsnum", "Goodsname", "Spec", "Sortname",
                                 "cknum",    "ckname", "Units",   "Rebate",  "Tax",      "Billnum",   "Bar",  "Candi",
                                 "Rem",      "Custum1", "Custum2", "ygnum",  "ygname",   "bmname",    "czy"};
    // Untread and Unsums are the returns recorded on the purchase-in lines themselves.
    r.figures = {rounded("Quantity", R::Quantity), rounded("Price", R::Price),   rounded("Unitsum", R::Amount),
                 rounded("Untread", R::Quantity),  rounded("Unsums", R::Amount), rounded("Taxsum", R::Amount),
                 rounded("Rebatesum", R::Amount)};
    // hidden() columns, such as the codes and Custum fields, are still read through plainColumns
    // and only start out of view.
    r.columns = {col("Billdate", "单据日期"),      hidden("gysnum", "供应商编码"),  col("Gysname", "供应商", 120),
                 col("gyssort", "供应商类别"),     col("Goodsnum", "商品编码"),     col("Goodsname", "商品名称", 120),
                 col("Spec", "规格型号"),          col("Sortname", "商品类别"),     hidden("cknum", "仓库编码"),
                 col("ckname", "仓库"),            qty("Quantity", "数量"),         col("Units", "单位", 50),
                 col("Price", "单价", 80, R::Price), amount("Unitsum", "金额"),     hiddenRate("Rebate", "折扣率"),
                 amount("Rebatesum", "折扣额"),    hiddenRate("Tax", "税率"),       amount("Taxsum", "税额"),
                 col("Billnum", "单据编号", 110),  col("Bar", "条码"),              col("Candi", "产地"),
                 qty("Untread", "退货数量"),       amount("Unsums", "退货金额"),    col("Rem", "备注", 120),
                 hidden("Custum1", "自定义1"),     hidden("Custum2", "自定义2"),    hidden("ygnum", "员工编码"),
                 col("ygname", "经办人"),          col("bmname", "部门"),           col("czy", "操作员")};
    return r;
}

ReportDescription returnDetail()
{
    ReportDescription r = lineList(PurchaseReport::ReturnDetail, "FindCg_InbackMxListfrm", "FindCg_InbackMxContfrm",
                                   "Q_Ginbacklist", true);
    r.plainColumns = QStringList{"Billdate", "billnum", "gysnum", "gysname", "goodsnum", "goodsname", "spec",
                                 "snum",     "sortname", "Units", "cknum",   "ckname",   "Billpaynum", "bar",
                                 "candi",    "rem",     "ygnum",  "ygname",  "bmname"};
    // The return lines have no tax or returned-quantity figures, only the quantity, price, amount
    // and discount.
    r.figures = {rounded("Quantity", R::Quantity), rounded("Price", R::Price), rounded("Unitsum", R::Amount),
                 rounded("Rebatesum", R::Amount)};
    // The return price keeps its footer sum, as the grid always had it.
    r.columns = {col("Billdate", "日期"),          col("billnum", "单据编号", 110), hidden("gysnum", "供应商编码"),
                 col("gysname", "供应商", 120),    col("goodsnum", "商品编码"),     col("goodsname", "商品名称", 120),
                 col("spec", "规格型号"),          col("snum", "类别编码"),         col("sortname", "商品类别"),
                 col("Units", "单位", 50),         hidden("cknum", "仓库编码"),     col("ckname", "退货仓库"),
                 qty("Quantity", "退货数量"),      col("Price", "退货单价", 80, R::Price, true),
                 amount("Unitsum", "退货金额"),    amount("Rebatesum", "折扣额"),   col("Billpaynum", "采购单号", 110),
                 col("bar", "条码"),               col("candi", "产地"),            col("rem", "备注", 120),
                 hidden("ygnum", "员工编码"),      col("ygname", "经办人"),         col("bmname", "部门")};
    return r;
}

ReportDescription orderDetail()
{
    // The order detail shares its source, Q_Ginorderlist, with the order execution report and the
    // order summary.
    ReportDescription r = lineList(PurchaseReport::OrderDetail, "FindCg_InOrderMxlistfrm", "FindCg_InOrderMxContfrm",
                                   "Q_Ginorderlist", false);
    r.plainColumns = QStringList{"billdate", "gysnum", "gysname", "goodsnum", "goodsname", "spec",    "sortname",
                                 "Units",    "Rebate", "Tax",     "billnum",  "Rem",       "bar",     "candi",
                                 "Custum1",  "Custum2", "ygnum",  "ygname",   "bmname",    "czy"};
    // InQuantity and Insums are summed per order line, next to the ordered Quantity and Unitsum.
    r.figures = {rounded("Quantity", R::Quantity),   rounded("Price", R::Price),   rounded("Unitsum", R::Amount),
                 rounded("InQuantity", R::Quantity), rounded("Insums", R::Amount), rounded("Taxsum", R::Amount),
                 rounded("Rebatesum", R::Amount)};
    r.columns = {col("billdate", "单据日期"),      hidden("gysnum", "供应商编码"),  col("gysname", "供应商", 120),
                 col("goodsnum", "商品编码"),      col("goodsname", "商品名称", 120), col("spec", "规格型号"),
                 col("sortname", "商品类别"),      qty("Quantity", "订购数量"),     col("Units", "单位", 50),
                 col("Price", "订购单价", 80, R::Price), amount("Unitsum", "订购金额"), hiddenRate("Rebate", "折扣率"),
                 amount("Rebatesum", "折扣额"),    hiddenRate("Tax", "税率"),       amount("Taxsum", "税额"),
                 col("billnum", "单据编号", 110),  qty("Inquantity", "到货数量"),   amount("Insums", "到货金额"),
                 col("Rem", "备注", 120),          col("bar", "条码"),              col("candi", "产地"),
                 hidden("Custum1", "自定义1"),     hidden("Custum2", "自定义2"),    hidden("ygnum", "员工编码"),
                 col("ygname", "经办人"),          col("bmname", "部门"),           col("czy", "操作员")};
    return r;
}

ReportDescription orderExecution()
{
    ReportDescription r = lineList(PurchaseReport::OrderExecution, "FindCg_inorderZXlistfrm", "FindCg_inorderZXcontfrm",
                                   "Q_Ginorderlist", false);
    r.plainColumns = QStringList{"Billdate", "billnum", "gysnum", "gysname", "goodsnum", "goodsname", "spec",
                                 "sortname", "Units",   "bar",    "candi",   "ygname",   "bmname",    "czy"};
    // The three rounded line figures are followed by the ones orderExecutionFigures (from
    // salesreports.h) builds. Its arguments give the source columns InQuantity and Insums and the
    // result names Inquan and Insums that the columns below show.
    r.figures = QList<ReportFigure>{rounded("Quantity", R::Quantity), rounded("Price", R::Price),
                                    rounded("Unitsum", R::Amount)}
                + orderExecutionFigures(QStringLiteral("InQuantity"), QStringLiteral("Insums"),
                                        QStringLiteral("Inquan"), QStringLiteral("Insums"));
    r.columns = {col("Billdate", "日期"),          col("billnum", "单据编号", 110), hidden("gysnum", "供应商编码"),
                 col("gysname", "供应商", 120),    col("goodsnum", "商品编码"),     col("goodsname", "商品名称", 120),
                 col("spec", "规格型号"),          col("sortname", "商品类别"),     col("Units", "单位", 50),
                 qty("Quantity", "签订|数量"),     col("Price", "签订|单价", 80, R::Price), amount("Unitsum", "签订|金额"),
                 qty("Inquan", "已到|数量"),       amount("Insums", "已到|金额"),   qty("NotQuan", "未到|数量"),
                 amount("Notsums", "未到|金额"),   col("bar", "条码"),              col("candi", "产地"),
                 col("ygname", "经办人"),          col("bmname", "部门"),           col("czy", "操作员")};
    return r;
}

// basisHead fills the key part of the basis. Columns and figures are then set whole, so each
// caller passes the full column list, key columns included.
ReportBasis basis(const char *item, Dimension dimension, const char *keys, const char *order, const char *title,
                  const char *suffix, const char *grid, const QList<ReportColumn> &columns,
                  const QList<ReportFigure> &figures)
{
    ReportBasis b = reportparts::basisHead(item, dimension, keys, order, title, suffix, grid);
    b.figures = figures;
    b.columns = columns;
    return b;
}

// Summaries use the summary condition list and panels without a bill number. A row opens the
// report whose caption is detail.
ReportDescription summary(const QString &caption, const char *windowClass, const char *dialogClass, const char *source,
                          bool warehouse, const QString &detail)
{
    ReportDescription r;
    r.caption = caption;
    r.windowClass = QString::fromLatin1(windowClass);
    r.dialogClass = QString::fromLatin1(dialogClass);
    r.shape = ReportShape::Summary;
    r.source = QString::fromLatin1(source);
    r.conditions = summaryConditions(warehouse);
    r.panels = panels(false, warehouse);
    r.rowAction = RowAction::OpenDetail;
    r.detailCaption = detail;
    r.exportExtraGridsUnderBasisTitle = true;
    return r;
}

// These keys are shared by the goods bases of the in and order summaries. Because hw is among
// them, one goods item yields a row per hw value.
const char *const goodsKeys = "Goodsnum,Goodsname,spec,snum,sortname,units,bar,candi,hw";

ReportDescription inSummary()
{
    ReportDescription r = summary(PurchaseReport::InSummary, "Findcg_goodsinhzlistfrm", "Findcg_goodsinhzcontfrm",
                                  "Q_goodsinlist", true, PurchaseReport::InDetail);
    // Every basis counts the returns recorded on the purchase-in lines.
    const QList<ReportFigure> sums = {summed("InQuan", "Quantity", R::Quantity), summed("InSums", "Unitsum", R::Amount),
                                      summed("InTaxsums", "Taxsum", R::Amount), summed("InbackQuan", "Untread", R::Quantity),
                                      summed("Inbacksums", "Unsums", R::Amount)};
    const QList<ReportColumn> sumColumns = {qty("InQuan", "进货数量"), amount("Insums", "进货金额"),
                                            amount("InTaxsums", "进货税额"), qty("InbackQuan", "退货数量"),
                                            amount("Inbacksums", "退货金额")};
    // Only the goods basis has its own figures: Quan1, sums1, the average price pj and the return
    // sums. Its pj column uses R::Quantity, the same rounding averagePrice(true) marks. The other
    // four bases share sums and sumColumns.
    r.bases = {
        basis("商品汇总", Dimension::Goods, goodsKeys, "Goodsnum", "商品采购汇总表", "", "DBGridEh1",
              {col("Goodsnum", "商品编码"), col("Goodsname", "商品名称", 120), col("spec", "规格型号"),
               col("snum", "类别编码"), col("sortname", "类别名称"), col("Units", "单位", 50), qty("Quan1", "进货数量"),
               amount("Sums1", "进货金额"), col("pj", "平均单价", 80, R::Quantity), amount("Taxsum1", "进货税额"),
               col("bar", "条形码"), col("candi", "产地"), col("hw", "货位"), qty("Untread1", "退货数量"),
               amount("Unsums1", "退货金额")},
              {summed("Quan1", "Quantity", R::Quantity), summed("sums1", "Unitsum", R::Amount), averagePrice(true),
               summed("Taxsum1", "Taxsum", R::Amount), summed("Untread1", "Untread", R::Quantity),
               summed("Unsums1", "Unsums", R::Amount)}),
        basis("供应商汇总", Dimension::Supplier, "gysnum,gysname,gyssort", "gysnum", "供应商采购汇总表", "gys",
              "DBGridgys",
              QList<ReportColumn>{col("gysnum", "供应商编码"), col("gysname", "供应商名称", 120), col("gyssort", "类别")}
                  + sumColumns,
              sums),
        basis("仓库汇总", Dimension::Warehouse, "cknum,ckname", "cknum", "仓库采购汇总表", "ck", "DBGridck",
              QList<ReportColumn>{col("cknum", "仓库编码"), col("ckname", "仓库名称")} + sumColumns, sums),
        basis("经办人汇总", Dimension::Handler, "ygnum,ygname,bmname", "ygnum", "经办人采购汇总表", "yg", "DBGridyg",
              QList<ReportColumn>{col("ygnum", "经办人编码"), col("ygname", "经办人名称"), col("bmname", "所属部门")}
                  + sumColumns,
              sums),
        basis("部门汇总", Dimension::Department, "bmnum,bmname", "bmnum", "部门采购汇总表", "bm", "DBGridbm",
              QList<ReportColumn>{col("bmnum", "部门编码"), col("bmname", "部门名称")} + sumColumns, sums),
    };
    return r;
}

ReportDescription returnSummary()
{
    ReportDescription r = summary(PurchaseReport::ReturnSummary, "FindCg_Inbackhzlistfrm", "FindCg_Inbackhzcontfrm",
                                  "Q_Ginbacklist", true, PurchaseReport::ReturnDetail);
    const QList<ReportFigure> sums = {summed("ThQuan", "Quantity", R::Quantity), summed("Thsums", "Unitsum", R::Amount),
                                      summed("ThRebatesums", "Rebatesum", R::Amount)};
    const QList<ReportColumn> sumColumns = {qty("thquan", "退货数量"), amount("thsums", "退货金额"),
                                            amount("thRebatesums", "折扣额")};
    // These goods keys leave hw out, so all returns of one goods item sum into a single row,
    // unlike the goods rows of the in summary.
    r.bases = {
        basis("商品退货汇总", Dimension::Goods, "Goodsnum,Goodsname,spec,snum,sortname,units,bar,candi", "Goodsnum",
              "商品采购退货汇总表", "", "DBGridEh1",
              QList<ReportColumn>{col("goodsnum", "商品编码"), col("goodsname", "商品名称", 120), col("spec", "规格型号"),
                                  col("snum", "类别编码"), col("sortname", "类别"), col("Units", "单位", 50)}
                  + sumColumns + QList<ReportColumn>{col("bar", "条码"), col("candi", "产地")},
              sums),
        basis("供应商退货汇总", Dimension::Supplier, "gysnum,gysname,gyssort", "gysnum", "供应商采购退货汇总表", "gys",
              "DBGridgys",
              QList<ReportColumn>{col("gysnum", "供应商编码"), col("gysname", "供应商名称", 120),
                                  col("gyssort", "供应商类别")}
                  + sumColumns,
              sums),
        basis("仓库退货汇总", Dimension::Warehouse, "cknum,ckname", "cknum", "仓库采购退货汇总表", "ck", "DBGridck",
              QList<ReportColumn>{col("cknum", "仓库编码"), col("ckname", "仓库名称")} + sumColumns, sums),
        basis("经办人退货汇总", Dimension::Handler, "ygnum,ygname,bmname", "ygnum", "经办人采购退货汇总表", "yg",
              "DBGridyg",
              QList<ReportColumn>{col("ygnum", "经办人编码"), col("ygname", "经办人"), col("bmname", "所属部门")}
                  + sumColumns,
              sums),
        basis("部门退货汇总", Dimension::Department, "bmnum,bmname", "bmnum", "部门采购退货汇总表", "bm", "DBGridbm",
              QList<ReportColumn>{col("bmnum", "部门编码"), col("bmname", "部门名称")} + sumColumns, sums),
    };
    return r;
}

ReportDescription orderSummary()
{
    ReportDescription r = summary(PurchaseReport::OrderSummary, "FindCg_InOrderhzListfrm", "Findcg_Inorderhzcontfrm",
                                  "Q_Ginorderlist", false, PurchaseReport::OrderDetail);
    // The tax and discount sums of some bases keep 2 places whatever the
    // amount decimals are: the goods, supplier and handler taxes, the
    // supplier and handler discounts.
    auto sums = [](bool goods, int taxPlaces, int rebatePlaces) {
        // The ordered quantity and amount come first in every basis.
        QList<ReportFigure> f = {summed("dhQuan", "Quantity", R::Quantity), summed("dhsums", "Unitsum", R::Amount)};
        // Only the goods basis gets the average price, and averagePrice(false) rounds it straight
        // to the amount decimals.
        if (goods)
            f << averagePrice(false);
        // A places value of 2 fixes the figure at 2 places, while -1 is what the bases pass where
        // no fixed places are listed. For example, sums(true, 2, -1) fixes the goods tax at 2
        // places and leaves its discount free, and the department's sums(false, -1, -1) fixes
        // neither.
        f << summed("dhRebatesum", "Rebatesum", R::Amount, rebatePlaces)
          << summed("dhTaxsum", "Taxsum", R::Amount, taxPlaces) << summed("InQuantity", "InQuantity", R::Quantity)
          << summed("InSums", "Insums", R::Amount);
        return f;
    };
    const QList<ReportColumn> sumColumns = {qty("dhQuan", "订购数量"),      amount("dhsums", "订购金额"),
                                            amount("dhRebatesum", "折扣额"), amount("dhTaxsum", "税额"),
                                            qty("Inquantity", "到货数量"),  amount("Insums", "到货金额")};
    // The warehouse argument is false, and the order summary has no warehouse basis.
    r.bases = {
        // The average price is read but not shown.
        basis("商品汇总", Dimension::Goods, goodsKeys, "Goodsnum", "商品采购订单汇总表", "", "DBGridEh1",
              QList<ReportColumn>{col("goodsnum", "商品编码"), col("goodsname", "商品名称", 120), col("spec", "规格型号"),
                                  col("Units", "单位", 50), hidden("snum", "类别编码"), col("sortname", "类别")}
                  + sumColumns + QList<ReportColumn>{col("bar", "条码"), col("candi", "产地")},
              sums(true, 2, -1)),
        basis("供应商汇总", Dimension::Supplier, "gysnum,gysname,gyssort", "gysnum", "供应商采购订单汇总表", "gys",
              "DBGridgys",
              QList<ReportColumn>{col("gysnum", "供应商编码"), col("gysname", "供应商名称", 120), col("gyssort", "类别")}
                  + sumColumns,
              sums(false, 2, 2)),
        basis("经办人汇总", Dimension::Handler, "ygnum,ygname,bmname", "ygnum", "经办人采购订单汇总表", "yg", "dbgridyg",
              QList<ReportColumn>{col("ygnum", "经办人编码"), col("ygname", "经办人名称"), col("bmname", "所属部门")}
                  + sumColumns,
              sums(false, 2, 2)),
        basis("部门汇总", Dimension::Department, "bmnum,bmname", "bmnum", "部门采购订单汇总表", "bm", "dbgridbm",
              QList<ReportColumn>{col("bmnum", "部门编码"), col("bmname", "部门名称")} + sumColumns,
              sums(false, -1, -1)),
    };
    return r;
}

} // namespace purchase
} // namespace

const QList<ReportDescription> &purchaseReports()
{
    using namespace purchase;
    // The static is built on the first call. Its order (in detail, in summary, order detail, order
    // summary, order execution, return detail, return summary) is the order callers receive.
    static const QList<ReportDescription> reports = {inDetail(),    inSummary(),      orderDetail(),  orderSummary(),
                                                     orderExecution(), returnDetail(), returnSummary()};
    return reports;
}

// The family is registered by passing the accessor, not a copy of the list.
void registerPurchaseReports() { registerReportFamily(QStringLiteral("purchase"), &purchaseReports); }
