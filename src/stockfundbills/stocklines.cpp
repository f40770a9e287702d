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

// The typed figures of the stock lines with the column's message on leaving
// the cell and at save. Prices and amounts the frame has no word for take
// the goods lines' column messages.
struct StockFigureColumn
{
    QString column; // lower-case field
    std::optional<StockBillType> type; // the bill that types it; nullopt: any
    double StockBillLine::*field;
    QString message, saveMessage;
    double StockBillLine::*reset = nullptr; // the figure it goes back to; null: 0
    bool frameChecked = false; // refused by the frame's own step with its floor
};

const QVector<StockFigureColumn> &stockFigureColumns()
{
    static const QVector<StockFigureColumn> columns = {
        {QStringLiteral("quantity"), std::nullopt, &StockBillLine::Quantity, QStringLiteral("数量不能小于等于0！"),
         QStringLiteral("数量必须大于 0 ，否则无法保存单据！！"), nullptr, true},
        {QStringLiteral("pdquan"), StockBillType::StockTake, &StockBillLine::PdQuan, QStringLiteral("盘点数量不能小于 0！"),
         QStringLiteral("数量必须大于 0 ，否则无法保存单据！！"), &StockBillLine::Quantity, true},
        {QStringLiteral("inprice"), StockBillType::Transfer, &StockBillLine::Inprice,
         QStringLiteral("异价调拨时调入单价不能小于 0！"), QStringLiteral("异价调拨时调入单价不能小于 0！"), &StockBillLine::Price,
         true},
        {QStringLiteral("price"), std::nullopt, &StockBillLine::Price, QStringLiteral("单价不能小于0"),
         QStringLiteral("单价不能小于0"), nullptr},
        {QStringLiteral("unitsum"), std::nullopt, &StockBillLine::Unitsum, QStringLiteral("金额不能小于0"),
         QStringLiteral("金额不能小于0"), nullptr},
        {QStringLiteral("newprice"), StockBillType::PriceAdjust, &StockBillLine::NewPrice, QStringLiteral("单价不能小于0"),
         QStringLiteral("单价不能小于0"), &StockBillLine::Price},
        {QStringLiteral("pdprice"), StockBillType::StockTake, &StockBillLine::PdPrice, QStringLiteral("单价不能小于0"),
         QStringLiteral("单价不能小于0"), nullptr},
    };
    return columns;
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
    // A figure the books cannot hold ("nan", "inf", 1e12 or more) is refused
    // with the column's message, like a figure below its floor.
    if (column == u"quantity" && ctx.quantityEditable && (line.Quantity <= 0 || !isLineFigure(line.Quantity))
        && ctx.hasLines) {
        out.messages << QStringLiteral("数量不能小于等于0！");
        line.Quantity = 1;
    }
    if (ctx.type == StockBillType::StockTake && column == u"pdquan" && (line.PdQuan < 0 || !isLineFigure(line.PdQuan))) {
        out.messages << QStringLiteral("盘点数量不能小于 0！");
        line.PdQuan = line.Quantity;
    }
    if (ctx.type == StockBillType::Transfer && column == u"inprice" && ctx.inpriceVisible
        && (line.Inprice < 0 || !isLineFigure(line.Inprice))) {
        out.messages << QStringLiteral("异价调拨时调入单价不能小于 0！");
        line.Inprice = line.Price;
    }
    for (const StockFigureColumn &c : stockFigureColumns()) {
        if (c.frameChecked || column != c.column || (c.type && *c.type != ctx.type) || isLineFigure(line.*c.field))
            continue;
        if (c.column == u"unitsum" && !ctx.amountEditable)
            continue;
        out.messages << c.message;
        line.*c.field = c.reset ? line.*c.reset : 0;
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

std::optional<StockFigureFault> stockLineFigureFault(StockBillType type, const QVector<StockBillLine> &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (const StockFigureColumn &c : stockFigureColumns())
            if ((!c.type || *c.type == type) && !isLineFigure(lines[i].*c.field))
                return StockFigureFault{int(i + 1), QStringLiteral("第%1行商品：\"%2\"").arg(i + 1).arg(lines[i].goodsname),
                                        c.saveMessage};
    return std::nullopt;
}

bool CheckStockLineFigures(StockBillType type, const QVector<StockBillLine> &lines)
{
    const auto fault = stockLineFigureFault(type, lines);
    if (fault)
        ShowMsg(3, 1, fault->text, fault->detail);
    return !fault;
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
