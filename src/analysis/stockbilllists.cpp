/*
 * Builds the report descriptions for five stock-bill line lists: other stock-out, other stock-in,
 * warehouse transfer, stock-take and price adjustment. Every description starts from lineList,
 * which sets the caption, window and dialog classes, source view, bill-date order, action button
 * and the three rounded line figures. otherStock and transfer then set their own field conditions,
 * columns and dialog panels. stockTake and priceAdjust go through warehouseBillList, which
 * supplies their shared conditions and panels. stockBillLists builds the five once, in a
 * function-local static, and registerStockBillLists hands that accessor to the report registry.
 */
#include "analysis/stockbilllists.h"

#include "tradequeries/reportparts.h"
#include "tradequeries/salesreports.h"

// Named inside: these short helper names are also used by other report
// families, which a unity build may compile in one unit with these.
namespace {
namespace stocklists {

using R = Rounding;
using reportparts::amount;
using reportparts::col;
using reportparts::hidden;
using reportparts::qty;
using reportparts::rounded;

// Common base of every list here. Callers append to figures with <<, so quantity, price and amount
// always stay the first three figures, ahead of any bill-specific ones.
ReportDescription lineList(const QString &caption, const char *windowClass, const char *dialogClass,
                           const char *source)
{
    ReportDescription r;
    r.caption = caption;
    r.windowClass = QString::fromLatin1(windowClass);
    r.dialogClass = QString::fromLatin1(dialogClass);
    r.source = QString::fromLatin1(source);
    // Every list is sorted by bill date, whatever else its description changes.
    r.order = QStringLiteral("Billdate");
    r.actionButton = QStringLiteral("查看单据");
    // Every line's quantity, price and amount, then the member's own.
    r.figures = {rounded("Quantity", R::Quantity), rounded("price", R::Price), rounded("Unitsum", R::Amount)};
    return r;
}

// Makes a condition that compares the dialog value under name with the view's field by "=". For
// example, equalTo(StockBillList::OutType, "outtype") compares the dialog's "outtype" value with
// the view's outtype column.
FieldCondition equalTo(const QString &name, const char *field) { return {name, QString::fromLatin1(field), QStringLiteral("=")}; }

// The other stock-out and stock-in lists differ in their type column and view.
ReportDescription otherStock(bool out)
{
    // Both lists use the same builder and differ only in caption, window class, dialog class and
    // source view.
    ReportDescription r = out ? lineList(StockBillList::OtherOut, "TFindCk_othoutlistfrm", "TFindCk_othoutcontfrm",
                                         "Q_othGoodsoutlist")
                              : lineList(StockBillList::OtherIn, "TFindCk_othinlistfrm", "TFindCk_othoutcontfrm",
                                         "Q_othGoodsinlist");
    // One field name serves the type condition, the plain column and the grid column, so the three
    // stay consistent.
    const char *type = out ? "outtype" : "intype";
    // Only the stock-in list sets a title of its own; the stock-out list keeps whatever lineList's
    // description holds.
    if (!out)
        r.title = QStringLiteral("其它入库查询");
    // The condition is named after the dialog's value (StockBillList::OutType or InType) and
    // compared with the view's type column.
    r.fieldConditions = {equalTo(out ? StockBillList::OutType : StockBillList::InType, type)};
    // The condition kinds the dialog may fill for this list; any kind not listed here is not
    // applied to it.
    r.conditions = {ConditionKind::BillNumber,   ConditionKind::GoodsCode,     ConditionKind::GoodsName,
                    ConditionKind::GoodsClass,   ConditionKind::Spec,          ConditionKind::SupplierName,
                    ConditionKind::SupplierClass, ConditionKind::CustomerName, ConditionKind::CustomerClass,
                    ConditionKind::Warehouse,    ConditionKind::Handler,       ConditionKind::Department,
                    ConditionKind::Operator};
    // Fields taken unchanged from the view. quantity, price and Unitsum are absent because
    // lineList's figures already supply them rounded.
    r.plainColumns = QStringList{"billdate", QString::fromLatin1(type), "goodsnum", "goodsname", "spec", "sortname",
                                 "ckname",   "units",  "khnum",  "khname", "gysnum", "gysname", "rem", "bar",
                                 "candi",    "billnum", "pjnum", "ygname", "bmname", "czy"};
    // The grid in display order. The customer and supplier codes are read but hidden, while their
    // names are shown.
    r.columns = {col("billdate", "单据日期"),
                 col(type, out ? "出库类别" : "入库类型"),
                 col("goodsnum", "商品编码"),
                 col("goodsname", "商品名称", 120),
                 col("spec", "规格型号"),
                 col("sortname", "类别"),
                 col("ckname", "仓库"),
                 col("units", "单位", 50),
                 qty("quantity", "数量"),
                 col("price", "单价", 80, R::Price),
                 amount("Unitsum", "金额"),
                 hidden("khnum", "客户编码"),
                 col("khname", "客户名称", 120),
                 hidden("gysnum", "供应商编码"),
                 col("gysname", "供应商名称", 120),
                 col("rem", "备注", 120),
                 col("bar", "条码"),
                 col("candi", "产地"),
                 col("billnum", "单据编号", 110),
                 col("pjnum", "票据编号", 110),
                 col("ygname", "经办人"),
                 col("bmname", "部门"),
                 col("czy", "操作员")};
    // Dialog panels shown for these lists; each matches a condition kind set above.
    r.panels.billNumber = r.panels.goods = r.panels.spec = r.panels.customer = r.panels.supplier = true;
    r.panels.warehouse = r.panels.handler = r.panels.operatorList = true;
    return r;
}

// A line is listed once, with both warehouses, whichever of them the
// conditions name.
ReportDescription transfer()
{
    ReportDescription r =
        lineList(StockBillList::Transfer, "TFindck_DBListfrm", "TFindck_DBcontfrm", "Q_othGoodsdblist");
    // Appended after lineList's figures, so the out-side price and amount come first, then the
    // in-side ones.
    r.figures << rounded("inprice", R::Price) << rounded("inUnitsum", R::Amount);
    // Three dialog values, each compared by "=": the transfer type, the out warehouse and the in
    // warehouse.
    r.fieldConditions = {equalTo(StockBillList::TransferType, "dbtype"),
                         equalTo(StockBillList::OutWarehouse, "outckname"),
                         equalTo(StockBillList::InWarehouse, "inckname")};
    r.conditions = {ConditionKind::BillNumber, ConditionKind::GoodsCode, ConditionKind::GoodsName,
                    ConditionKind::GoodsClass, ConditionKind::Spec,      ConditionKind::Handler,
                    ConditionKind::Department, ConditionKind::Operator};
    r.plainColumns = QStringList{"billdate", "goodsnum", "goodsname", "spec", "sortname", "Units", "dbtype",
                                 "outckname", "inckname", "rem", "billnum", "bar", "candi", "pjnum", "ygname",
                                 "bmname", "czy"};
    r.columns = {col("billdate", "日期"),
                 col("goodsnum", "商品编码"),
                 col("goodsname", "商品名称", 120),
                 col("spec", "规格型号"),
                 col("sortname", "类别"),
                 col("Units", "单位", 50),
                 col("dbtype", "调拨类型"),
                 col("outckname", "调出仓"),
                 col("inckname", "调入仓"),
                 qty("Quantity", "调拨数量"),
                 col("price", "调出单价", 80, R::Price),
                 amount("unitsum", "调出金额"),
                 col("inprice", "调入单价", 80, R::Price),
                 amount("inUnitsum", "调入金额"),
                 col("rem", "备注", 120),
                 col("billnum", "单据编号", 110),
                 col("bar", "条码"),
                 col("candi", "产地"),
                 col("pjnum", "票据编号", 110),
                 col("ygname", "经办人"),
                 col("bmname", "部门"),
                 col("czy", "操作员")};
    // The warehouses come from the transfer dialog's own two edits.
    r.panels.billNumber = r.panels.goods = r.panels.spec = r.panels.handler = r.panels.operatorList = true;
    // The warehouse panel is turned on as well, separately from the other panels.
    r.panels.warehouse = true;
    return r;
}

// The stock-take and the price adjustment share their conditions and dialog panels.
ReportDescription warehouseBillList(const QString &caption, const char *windowClass, const char *dialogClass,
                                    const char *source)
{
    // The stock-take and price adjustment take every condition kind listed here; none of them is a
    // customer or supplier condition.
    ReportDescription r = lineList(caption, windowClass, dialogClass, source);
    r.conditions = {ConditionKind::BillNumber, ConditionKind::GoodsCode, ConditionKind::GoodsName,
                    ConditionKind::GoodsClass, ConditionKind::Spec,      ConditionKind::Warehouse,
                    ConditionKind::Handler,    ConditionKind::Department, ConditionKind::Operator};
    r.panels.billNumber = r.panels.goods = r.panels.spec = r.panels.warehouse = true;
    r.panels.handler = r.panels.operatorList = true;
    return r;
}

// Every counted line is listed, a line without a gain or loss too: the
// list reads the bill's lines, not the ledger rows they wrote.
ReportDescription stockTake()
{
    ReportDescription r = warehouseBillList(StockBillList::StockTake, "Tfindck_pdlistfrm", "TFindCk_pdcontfrm",
                                            "Q_CkPdlist");
    // Appended after the book quantity, price and amount: the counted quantity, then the gain or
    // loss quantity and its amount.
    r.figures << rounded("Pdquan", R::Quantity) << rounded("MoreQuan", R::Quantity)
              << rounded("MoreUnitsum", R::Amount);
    // Only text fields appear here; every numeric column comes from a rounded figure.
    r.plainColumns = QStringList{"billdate", "ckname", "goodsnum", "goodsname", "spec", "sortname", "units",
                                 "rem",      "billnum", "bar",     "candi",     "ygname", "bmname", "czy"};
    r.columns = {col("billdate", "日期"),
                 col("ckname", "盘点仓"),
                 col("goodsnum", "商品编码"),
                 col("goodsname", "商品名称", 120),
                 col("spec", "规格型号"),
                 col("sortname", "类别"),
                 col("units", "单位", 50),
                 qty("quantity", "库存数量"),
                 col("price", "单价", 80, R::Price),
                 amount("unitsum", "库存金额"),
                 qty("pdquan", "盘点数量"),
                 qty("morequan", "盈亏数量"),
                 amount("moreunitsum", "盈亏金额"),
                 col("rem", "备注", 120),
                 col("billnum", "单据编号", 110),
                 col("bar", "条码"),
                 col("candi", "产地"),
                 col("ygname", "经办人"),
                 col("bmname", "部门"),
                 col("czy", "操作员")};
    return r;
}

ReportDescription priceAdjust()
{
    ReportDescription r = warehouseBillList(StockBillList::PriceAdjust, "TFindck_Tjlistfrm", "TFindck_Tjcontfrm",
                                            "Q_othGoodstjlist");
    // The new price and new amount follow the stock price and amount that lineList supplies.
    r.figures << rounded("NewPrice", R::Price) << rounded("NewUnitsum", R::Amount);
    r.plainColumns = QStringList{"billdate", "ckname", "goodsnum", "goodsname", "spec", "sortname", "units",
                                 "billnum",  "rem",    "bar",      "candi",     "ygname", "bmname", "czy"};
    r.columns = {col("billdate", "日期"),
                 col("ckname", "仓库"),
                 col("goodsnum", "商品编码"),
                 col("goodsname", "商品名称", 120),
                 col("spec", "规格型号"),
                 col("sortname", "类别"),
                 col("units", "单位", 50),
                 qty("quantity", "库存数量"),
                 col("price", "库存单价", 80, R::Price),
                 amount("unitsum", "库存金额"),
                 col("Newprice", "新单价", 80, R::Price),
                 amount("Newunitsum", "新金额"),
                 col("billnum", "单据编号", 110),
                 col("rem", "备注", 120),
                 col("bar", "条码"),
                 col("candi", "产地"),
                 col("ygname", "经办人"),
                 col("bmname", "部门"),
                 col("czy", "操作员")};
    return r;
}

} // namespace stocklists
} // namespace

// Built on first call and returned by reference. Later calls reuse the same list, in the order the
// dialogs show it.
const QStringList &otherStockOutTypes()
{
    static const QStringList types{QStringLiteral("其他出库"), QStringLiteral("借出"), QStringLiteral("借入还出"),
                                   QStringLiteral("赠出"), QStringLiteral("委托销售")};
    return types;
}

const QStringList &otherStockInTypes()
{
    static const QStringList types{QStringLiteral("其他入库"), QStringLiteral("受赠"), QStringLiteral("借入"),
                                   QStringLiteral("借出还入"), QStringLiteral("委销入库")};
    return types;
}

const QStringList &stockTransferTypes()
{
    static const QStringList types{QStringLiteral("同价调拨"), QStringLiteral("异价调拨")};
    return types;
}

const QList<ReportDescription> &stockBillLists()
{
    using namespace stocklists;
    // Built once, on first use, in the order out, in, transfer, stock-take, price adjustment. Each
    // later call returns this same list.
    static const QList<ReportDescription> reports{otherStock(true), otherStock(false), transfer(), stockTake(),
                                                  priceAdjust()};
    return reports;
}

// Passes the accessor rather than the list, so the descriptions are built only when the registry
// first asks for them.
void registerStockBillLists() { registerReportFamily(QStringLiteral("stockbilllists"), &stockBillLists); }
