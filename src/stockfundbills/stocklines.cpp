#include "stockfundbills/stocklinerules.h"
#include "stockfundbills/stocktake.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/sharedfunctions.h"
#include "tradebills/rowprices.h"

#include <tuple>

namespace {

void takeGoodsTexts(TradeLine &line, const TradeLine &goods)
{
    line.goodsnum = goods.goodsnum;
    line.goodsname = goods.goodsname;
    line.spec = goods.spec;
    line.units = goods.units;
    line.snum = goods.snum;
    line.sortname = goods.sortname;
    line.candi = goods.candi;
    line.bar = goods.bar;
    line.Quantity = 1;
}

bool differentPriceTransfer(const StockLineContext &ctx)
{
    return ctx.type == StockBillType::Transfer && ctx.differentPrice;
}

// A goods item typed into a line: copied in, then priced (and for the
// stock-take and price adjustment counted) from the warehouse's stock.
ReadResult takeTypedGoods(const StockLineContext &ctx, StockBillLine &line, const TradeLine &goods,
                          const StockLineReads &reads)
{
    takeGoodsTexts(line, goods);
    if (!ctx.cknum.trimmed().isEmpty()) {
        StockRow stock;
        const ReadResult r = reads.stock(line.goodsnum, stock);
        if (r == ReadResult::Failed)
            return r;
        const bool found = r == ReadResult::Found;
        line.Price = found ? stock.price : 0;
        if (ctx.type == StockBillType::StockTake || ctx.type == StockBillType::PriceAdjust)
            line.Quantity = found ? stock.quantity : 0;
    }
    CalcRowAmount(line, line.Quantity, line.Price);
    if (ctx.type == StockBillType::PriceAdjust) {
        line.NewPrice = line.Price;
        line.NewUnitsum = RoundDecimals(4, line.Quantity * line.Price);
    } else if (ctx.type == StockBillType::StockTake) {
        line.PdQuan = line.Quantity;
        line.MoreQuan = 0;
        line.MoreUnitsum = 0;
    } else if (differentPriceTransfer(ctx)) {
        line.Inprice = line.Price;
        line.InUnitsum = line.Unitsum;
    }
    return ReadResult::Found;
}

auto figures(const StockBillLine &l)
{
    return std::tie(l.goodsnum, l.goodsname, l.spec, l.units, l.snum, l.sortname, l.Quantity, l.Price, l.Unitsum,
                    l.PdQuan, l.PdPrice, l.MoreQuan, l.MoreUnitsum, l.Inprice, l.InUnitsum, l.NewPrice, l.NewUnitsum);
}

// The goods steps of the column exit; Failed leaves the caller to restore the line.
ReadResult typedGoods(const StockLineContext &ctx, StockBillLine &line, LineTyping &typing, const StockLineReads &reads)
{
    if (typing.goodsNumTyped) {
        typing.goodsNumTyped = false;
        const QString code = line.goodsnum.trimmed();
        TradeLine goods;
        const ReadResult r = code.isEmpty() ? ReadResult::NotFound : reads.goodsByCode(code, goods);
        if (r == ReadResult::Failed)
            return r;
        if (r == ReadResult::NotFound)
            clearLineGoods(line);
        else if (code.compare(typing.enteredGoodsNum.trimmed(), Qt::CaseInsensitive) != 0
                 && takeTypedGoods(ctx, line, goods, reads) == ReadResult::Failed)
            return ReadResult::Failed;
    }
    if (typing.goodsNameTyped) {
        typing.goodsNameTyped = false;
        const QString name = line.goodsname.trimmed();
        if (!name.isEmpty()) {
            TradeLine goods;
            const ReadResult r = reads.goodsByName(name, goods);
            if (r == ReadResult::Failed)
                return r;
            if (r == ReadResult::NotFound)
                line.goodsname.clear();
            else if (name != typing.enteredGoodsName.trimmed()
                     && takeTypedGoods(ctx, line, goods, reads) == ReadResult::Failed)
                return ReadResult::Failed;
        }
        if (!line.goodsnum.trimmed().isEmpty() && line.goodsname.trimmed().isEmpty()) {
            TradeLine goods;
            const ReadResult r = reads.goodsByCode(line.goodsnum.trimmed(), goods);
            if (r == ReadResult::Failed)
                return r;
            if (r == ReadResult::Found)
                line.goodsname = goods.goodsname;
        } else if (line.goodsnum.trimmed().isEmpty() && line.goodsname.trimmed().isEmpty()) {
            clearLineGoods(line);
        }
    }
    return ReadResult::Found;
}

} // namespace

StockLineExit stockColumnExit(const StockLineContext &ctx, StockBillLine &line, LineTyping &typing,
                              const StockLineReads &reads)
{
    StockLineExit out;
    const StockBillLine before = line;
    const QString &column = typing.column;
    if (column == u"quantity" && ctx.quantityEditable && line.Quantity <= 0 && ctx.hasLines) {
        out.messages << QStringLiteral("数量不能小于等于0！");
        line.Quantity = 1;
    }
    if (ctx.type == StockBillType::StockTake && column == u"pdquan" && line.PdQuan < 0) {
        out.messages << QStringLiteral("盘点数量不能小于 0！");
        line.PdQuan = line.Quantity;
    }
    if (ctx.type == StockBillType::Transfer && column == u"inprice" && ctx.inpriceVisible && line.Inprice < 0) {
        out.messages << QStringLiteral("异价调拨时调入单价不能小于 0！");
        line.Inprice = line.Price;
    }

    const StockBillLine checked = line;
    if (typedGoods(ctx, line, typing, reads) == ReadResult::Failed) {
        line = checked;
        typing.goodsNumTyped = typing.goodsNameTyped = typing.amountTyped = false;
        out.failed = true;
        out.changed = figures(before) != figures(line);
        return out;
    }

    if (typing.amountTyped) {
        typing.amountTyped = false;
        if (column == u"unitsum" && ctx.amountEditable && line.Unitsum != 0 && line.Quantity != 0) {
            CalcRowPrice(line, line.Quantity, line.Price, line.Unitsum);
        } else if (!line.goodsnum.isEmpty() && !line.goodsname.isEmpty()) {
            CalcRowAmount(line, line.Quantity, line.Price);
            if (differentPriceTransfer(ctx) && ctx.hasLines)
                line.InUnitsum = line.Quantity * line.Inprice;
        }
    }
    // The in amount follows the in price whenever that cell is left or the
    // line is posted; typing into the in price alone marks nothing.
    if (differentPriceTransfer(ctx) && ctx.hasLines && (column == u"inprice" || ctx.posting)
        && !line.goodsnum.isEmpty() && !line.goodsname.isEmpty())
        line.InUnitsum = line.Quantity * line.Inprice;
    if (ctx.type == StockBillType::StockTake) {
        if (column == u"pdquan")
            stockTakeQuantityLeft(line);
        else if (column == u"pdprice")
            stockTakePriceLeft(line);
    }
    out.changed = figures(before) != figures(line);
    return out;
}

void fillPickedFromStock(const StockLineContext &ctx, StockBillLine &line, const std::optional<StockRow> &stock,
                         bool multiSelect)
{
    const double price = stock ? stock->price : 0;
    const double quantity = stock ? stock->quantity : 0;
    switch (ctx.type) {
    case StockBillType::PriceAdjust:
        line.Price = price;
        line.Quantity = quantity;
        line.NewPrice = price;
        line.NewUnitsum = price * quantity; // unrounded, as the new price gives it
        break;
    case StockBillType::StockTake:
        line.Price = price;
        line.Quantity = quantity;
        line.PdQuan = multiSelect && quantity < 0 ? 0 : quantity;
        line.MoreQuan = 0;
        line.MoreUnitsum = 0;
        break;
    case StockBillType::Transfer:
        line.Inprice = 0;
        line.InUnitsum = 0;
        line.Price = price;
        break;
    case StockBillType::OtherIn:
    case StockBillType::OtherOut:
        line.Price = price;
        break;
    }
    CalcRowAmount(line, line.Quantity, line.Price);
    if (differentPriceTransfer(ctx)) {
        line.Inprice = line.Price;
        line.InUnitsum = line.Unitsum;
    }
}

// --- Over the shared connection --------------------------------------------

namespace {

ReadResult readGoodsBy(const QString &column, const QString &value, TradeLine &goods)
{
    SqlQuery q;
    // column is Goodsnum or Goodsname; the value is bound.
    const ReadResult r =
        readFirstRow(q, QStringLiteral("select Goodsnum from T_Goods where %1=? order by Autoid").arg(column), {value});
    if (r == ReadResult::Failed) {
        ShowReadFailure(q);
        return r;
    }
    if (r == ReadResult::NotFound)
        return r;
    TradeLine copy;
    if (!CopyGoodsToStockRow(q.text(QStringLiteral("Goodsnum")), copy))
        return ReadResult::Failed;
    goods = copy;
    return ReadResult::Found;
}

ReadResult readStock(const QString &goods, const QString &warehouse, StockRow &stock)
{
    SqlQuery q;
    const ReadResult r =
        readFirstRow(q, QStringLiteral("select Quantity, Price, Unitsum from Stockpile where Goodsnum=? and Cknum=?"),
                     {goods.trimmed(), warehouse.trimmed()});
    if (r == ReadResult::Failed)
        ShowReadFailure(q);
    else if (r == ReadResult::Found)
        stock = StockRow{q.number(QStringLiteral("Quantity")), q.number(QStringLiteral("Price")),
                         q.number(QStringLiteral("Unitsum"))};
    return r;
}

} // namespace

bool recomputeStockLine(const StockLineContext &ctx, StockBillLine &line, LineTyping &typing)
{
    StockLineReads reads;
    reads.goodsByCode = [](const QString &code, TradeLine &g) { return readGoodsBy(QStringLiteral("Goodsnum"), code, g); };
    reads.goodsByName = [](const QString &name, TradeLine &g) { return readGoodsBy(QStringLiteral("Goodsname"), name, g); };
    reads.stock = [&ctx](const QString &goods, StockRow &s) { return readStock(goods, ctx.cknum, s); };
    const StockLineExit exit = stockColumnExit(ctx, line, typing, reads);
    for (const QString &m : exit.messages)
        ShowMsg(2, 1, m);
    return exit.changed;
}

bool fillPickedStockLine(const StockLineContext &ctx, StockBillLine &line, const QString &goods, bool multiSelect)
{
    StockBillLine filled = line;
    if (!CopyGoodsToStockRow(goods, filled))
        return false;
    std::optional<StockRow> stock;
    if (!ctx.cknum.trimmed().isEmpty()) {
        StockRow row;
        const ReadResult r = readStock(filled.goodsnum, ctx.cknum, row);
        if (r == ReadResult::Failed)
            return false;
        if (r == ReadResult::Found)
            stock = row;
    }
    fillPickedFromStock(ctx, filled, stock, multiSelect);
    line = filled;
    return true;
}

std::optional<StockPrecheckRefusal> stockBillPrecheck(const QString &warehouseText, int lineCount,
                                                      bool mustSelectHandler, const QString &handlerText)
{
    if (warehouseText.trimmed().isEmpty())
        return StockPrecheckRefusal{StockPrecheckRefusal::Warehouse, QStringLiteral("请选择仓库！")};
    if (lineCount <= 0)
        return StockPrecheckRefusal{StockPrecheckRefusal::Lines, QStringLiteral("请选择商品明细！")};
    if (mustSelectHandler && handlerText.trimmed().isEmpty())
        return StockPrecheckRefusal{StockPrecheckRefusal::Handler, QStringLiteral("经办人已设置必选，请选择经办人！")};
    return std::nullopt;
}
