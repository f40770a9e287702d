/*
 * Builds the five stock-bill descriptions once and hands them out by type. describe fills what
 * every kind shares: tables, views, navigation query, grid columns, default party mode and
 * warehouse rules. makeKinds then overrides what differs for each bill. The vector is built in the
 * order of StockBillType's enumerators because stockBillKind indexes it by the enum's integer
 * value, so adding or reordering on either side breaks the lookup.
 */
#include "stockfundbills/stockbills.h"

namespace {

// Every stock bill's grid: the goods columns, the bill's figures, then the
// remark and the goods' bar code and origin (and two free texts).
QList<BillLineColumn> stockColumns(const QList<BillLineColumn> &figures, bool freeTexts)
{
    // Six goods columns lead every grid. snum has an empty caption and passes false for the two
    // trailing arguments the other goods columns leave out.
    QList<BillLineColumn> c = {
        lineColumn("goodsnum", QStringLiteral("商品编码*"), 90),
        lineColumn("goodsname", QStringLiteral("商品名称*"), 140),
        lineColumn("spec", QStringLiteral("规格型号"), 80, true),
        lineColumn("units", QStringLiteral("单位"), 45, true),
        lineColumn("snum", QString(), 70, true, LineDecimals::None, false, false),
        lineColumn("Sortname", QStringLiteral("类别"), 80, true),
    };
    // The bill's own figure columns go, in the order given, between the goods columns and the
    // closing remark, bar code and origin columns.
    c << figures;
    c << lineColumn("rem", QStringLiteral("备注"), 100) << lineColumn("bar", QStringLiteral("条形码"), 110, true)
      << lineColumn("candi", QStringLiteral("产地"), 70, true);
    // Only OtherIn and OtherOut pass true here, matching the custum1 and custum2 values the line
    // writer stores.
    if (freeTexts)
        c << lineColumn("Custum1", QStringLiteral("自定义1"), 70) << lineColumn("Custum2", QStringLiteral("自定义2"), 70);
    return c;
}

// Short aliases so the figure column lists below stay readable.
constexpr auto Qty = LineDecimals::Quantity;
constexpr auto Prc = LineDecimals::Price;
constexpr auto Amt = LineDecimals::Amount;

// Every kind starts from these defaults: no party, all lines dropped on a warehouse change, three
// party lookup panels and a warehouse lookup. makeKinds overrides some of them after the call. The
// navigation query lists the header table's bill numbers in order.
StockBillKind describe(StockBillType type, const QString &caption, const QString &code, const QString &header,
                       const QString &lines, const QString &view, const QString &lineView, const QStringList &items,
                       const QString &warehouseCaption, const QString &printKey, const QList<BillLineColumn> &figures,
                       bool freeTexts)
{
    StockBillKind k;
    k.type = type;
    k.lineTable = lines;
    k.printKey = printKey;
    BillKind &f = k.frame;
    f.caption = caption;
    f.code = code;
    f.headerTable = header;
    f.headerView = view;
    f.lineView = lineView;
    f.navigationSql = QStringLiteral("select billnum from %1 order by billnum").arg(header);
    f.goodsLines = true;
    f.lineColumns = stockColumns(figures, freeTexts);
    f.closeQuestion = QStringLiteral("   单据未保存，是否退出?");
    f.partyMode = PartyMode::None;
    f.choiceItems = items;
    f.warehouseCaption = warehouseCaption;
    f.warehouseChange = WarehouseChange::DropAllLines;
    f.lookupPartyPanels = 3;
    f.lookupWarehouse = true;
    return k;
}

QVector<StockBillKind> makeKinds()
{
    QVector<StockBillKind> kinds;

    StockBillKind adjust = describe(
        StockBillType::PriceAdjust, QStringLiteral("商品调价单"), QStringLiteral("SPTJ"), QStringLiteral("B_othGoodstj"),
        QStringLiteral("B_othGoodstjlist"), QStringLiteral("Q_othGoodstj"), QStringLiteral("Q_othGoodstjlist"), {},
        QStringLiteral("仓  库*："), QStringLiteral("Goodsothtj"),
        {lineColumn("Quantity", QStringLiteral("帐存数量"), 70, true, Qty, true),
         lineColumn("Price", QStringLiteral("成本单价"), 70, true, Prc),
         lineColumn("Unitsum", QStringLiteral("成本金额"), 85, true, Amt, true),
         lineColumn("NewPrice", QStringLiteral("新成本单价*"), 80, false, Prc),
         lineColumn("NewUnitsum", QStringLiteral("新成本金额"), 85, true, Amt, true)},
        false);
    // The picker refuses until a warehouse is chosen.
    adjust.frame.pickerPrecondition = QStringLiteral("请先选择仓库！");
    kinds << adjust;

    // The stock-take reads its bills through derived tables of its own.
    StockBillKind take = describe(
        StockBillType::StockTake, QStringLiteral("库存盘点单"), QStringLiteral("CKPD"), QStringLiteral("B_OthGoodsPD"),
        QStringLiteral("B_OthGoodsPDList"), QStringLiteral("Q_ckpd"), QStringLiteral("Q_CkPdlist"), {},
        QStringLiteral("盘点仓库*："), QStringLiteral("Goodsothpd"),
        {lineColumn("Quantity", QStringLiteral("帐存数量"), 70, true, Qty, true),
         lineColumn("Price", QStringLiteral("单价"), 70, true, Prc),
         lineColumn("Unitsum", QStringLiteral("金额"), 85, true, Amt, true),
         lineColumn("PdQuan", QStringLiteral("盘点数量*"), 70, false, Qty, true),
         lineColumn("PdPrice", QStringLiteral("盘点单价"), 70, false, Prc),
         lineColumn("MoreQuan", QStringLiteral("盈亏数量"), 70, true, Qty, true),
         lineColumn("MoreUnitsum", QStringLiteral("盈亏金额"), 85, true, Amt, true)},
        false);
    take.frame.pickerPrecondition = QStringLiteral("请先选择盘点仓库！");
    // The stock-take is the only kind that sets the party lookup panels to 0.
    take.frame.lookupPartyPanels = 0;
    kinds << take;

    // The transfer keeps describe's PartyMode::None and DropAllLines but turns off the warehouse
    // lookup. It adds a second warehouse edit for the in warehouse, and its cb1 text is stored in
    // DBtype.
    StockBillKind transfer = describe(
        StockBillType::Transfer, QStringLiteral("仓库调拨单"), QStringLiteral("CKDB"), QStringLiteral("B_othGoodsDB"),
        QStringLiteral("B_othGoodsdbList"), QStringLiteral("Q_othGoodsdb"), QStringLiteral("Q_othGoodsdblist"),
        {QStringLiteral("同价调拨"), QStringLiteral("异价调拨")}, QStringLiteral("调出仓库*："),
        QStringLiteral("Goodsothdb"),
        {lineColumn("Quantity", QStringLiteral("调拨数量*"), 70, false, Qty, true),
         lineColumn("Price", QStringLiteral("调出单价"), 70, true, Prc),
         lineColumn("Unitsum", QStringLiteral("调出金额"), 85, true, Amt, true),
         // Shown only for 异价调拨; a new bill starts 同价调拨.
         lineColumn("Inprice", QStringLiteral("调入单价"), 70, false, Prc, false, false),
         lineColumn("InUnitsum", QStringLiteral("调入金额"), 85, true, Amt, true, false)},
        false);
    // Only the transfer, stock-in and stock-out set a choice caption, matching the three kinds
    // given cb1 items.
    transfer.frame.choiceCaption = QStringLiteral("调拨类型*：");
    transfer.frame.pickerPrecondition = QStringLiteral("请先选择调出仓库！");
    transfer.frame.lookupWarehouse = false;
    transfer.typeColumn = QStringLiteral("DBtype");
    transfer.secondWarehouseCaption = QStringLiteral("调入仓库*：");
    kinds << transfer;

    // The stock-in's Price and Unitsum columns pass false where the stock-out passes true, and
    // only this kind sets lineAmountTyped. Lines survive a warehouse change, the party mode is
    // BothExclusive, and no picker precondition is set.
    StockBillKind in = describe(
        StockBillType::OtherIn, QStringLiteral("其他入库单"), QStringLiteral("QTRK"), QStringLiteral("B_othGoodsin"),
        QStringLiteral("B_othGoodsinlist"), QStringLiteral("Q_othGoodsin"), QStringLiteral("Q_othGoodsinlist"),
        {QStringLiteral("其他入库"), QStringLiteral("受赠"), QStringLiteral("借入"), QStringLiteral("借出还入"),
         QStringLiteral("委销入库")},
        QStringLiteral("仓  库*："), QStringLiteral("Goodsothin"),
        {lineColumn("Quantity", QStringLiteral("数量*"), 70, false, Qty, true),
         lineColumn("Price", QStringLiteral("单价*"), 70, false, Prc),
         lineColumn("Unitsum", QStringLiteral("金额*"), 85, false, Amt, true)},
        true);
    in.frame.choiceCaption = QStringLiteral("入库类型*：");
    in.frame.partyMode = PartyMode::BothExclusive;
    in.frame.warehouseChange = WarehouseChange::KeepLines;
    in.frame.lookupPartyPanels = 2;
    in.typeColumn = QStringLiteral("intype");
    in.lineAmountTyped = true;
    kinds << in;

    // The stock-out takes the stock-in's party, warehouse-change and panel settings, but it sets a
    // picker precondition and leaves lineAmountTyped false.
    StockBillKind out = describe(
        StockBillType::OtherOut, QStringLiteral("其他出库单"), QStringLiteral("QTCK"), QStringLiteral("B_othGoodsout"),
        QStringLiteral("B_othGoodsoutlist"), QStringLiteral("Q_othGoodsout"), QStringLiteral("Q_othGoodsoutlist"),
        {QStringLiteral("其他出库"), QStringLiteral("借出"), QStringLiteral("借入还出"), QStringLiteral("赠出"),
         QStringLiteral("委托销售")},
        QStringLiteral("仓   库 *："), QStringLiteral("Goodsothout"),
        {lineColumn("Quantity", QStringLiteral("数量*"), 70, false, Qty, true),
         lineColumn("Price", QStringLiteral("单价"), 70, true, Prc),
         lineColumn("Unitsum", QStringLiteral("金额"), 85, true, Amt, true)},
        true);
    out.frame.choiceCaption = QStringLiteral("出库类型*：");
    out.frame.partyMode = PartyMode::BothExclusive;
    out.frame.warehouseChange = WarehouseChange::KeepLines;
    out.frame.lookupPartyPanels = 2;
    out.frame.pickerPrecondition = QStringLiteral("请先选择出货仓库！");
    out.typeColumn = QStringLiteral("outtype");
    kinds << out;
    return kinds;
}

} // namespace

// The static vector is built on the first call. type must be one of the five enumerators, because
// the index is not range-checked.
const StockBillKind &stockBillKind(StockBillType type)
{
    static const QVector<StockBillKind> kinds = makeKinds();
    return kinds[int(type)];
}
