#include "stockfundbills/stocklinerules.h"
#include "stockfundbills/stocktake.h"

#include "stockfundbills/priceadjust.h"
#include "stockfundbills/transfer.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/moneyunits.h"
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

// The caption a line figure shows under in the bill's grid: a refusal names
// the figure by it.
QString figureCaption(StockBillType type, const QString &field)
{
    for (const BillLineColumn &c : stockBillKind(type).frame.lineColumns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.caption;
    return field;
}

QString rangeWords(StockBillType type, const QString &field) { return figureRangeMessage(figureCaption(type, field)); }

// The typed figures of the stock lines: refused on leaving their cell with
// the column's own word below the floor and the range words past the
// line-figure limit, then set back.
struct StockFigureColumn
{
    QString column; // lower-case field
    std::optional<StockBillType> type; // the bill that types it; nullopt: any
    double StockBillLine::*field;
    QString floorMessage; // the word for a figure below its floor; empty: none at the cell
    bool zeroRefused = false; // the floor is above 0, else at 0
    double StockBillLine::*reset = nullptr; // the figure it goes back to; null: resetValue
    double resetValue = 0;
};

const QVector<StockFigureColumn> &stockFigureColumns()
{
    static const QVector<StockFigureColumn> columns = {
        {QStringLiteral("quantity"), std::nullopt, &StockBillLine::Quantity, QStringLiteral("数量不能小于等于0！"), true,
         nullptr, 1},
        {QStringLiteral("pdquan"), StockBillType::StockTake, &StockBillLine::PdQuan, QStringLiteral("盘点数量不能小于 0！"),
         false, &StockBillLine::Quantity},
        {QStringLiteral("inprice"), StockBillType::Transfer, &StockBillLine::Inprice,
         QStringLiteral("异价调拨时调入单价不能小于 0！"), false, &StockBillLine::Price},
        {QStringLiteral("price"), std::nullopt, &StockBillLine::Price, QString(), false, nullptr},
        {QStringLiteral("unitsum"), std::nullopt, &StockBillLine::Unitsum, QString(), false, nullptr},
        {QStringLiteral("newprice"), StockBillType::PriceAdjust, &StockBillLine::NewPrice, QString(), false,
         &StockBillLine::Price},
        {QStringLiteral("pdprice"), StockBillType::StockTake, &StockBillLine::PdPrice, QString(), false, nullptr},
    };
    return columns;
}

const StockFigureColumn *typedColumn(StockBillType type, const QString &column)
{
    for (const StockFigureColumn &c : stockFigureColumns())
        if (c.column == column && (!c.type || *c.type == type))
            return &c;
    return nullptr;
}

// Whether the window lets the cell be typed at all, as the frame's steps ask.
bool columnTyped(const StockLineContext &ctx, const QString &column)
{
    if (column == u"quantity")
        return ctx.quantityEditable && ctx.hasLines;
    if (column == u"inprice")
        return ctx.inpriceVisible;
    if (column == u"unitsum")
        return ctx.amountEditable;
    return true;
}

void resetTyped(const StockFigureColumn &c, StockBillLine &line)
{
    line.*c.field = c.reset ? line.*c.reset : c.resetValue;
}

// One figure of a line as the save stores it. A typed figure (or one worked
// out beside the typed ones, as the price from a typed amount) is held below
// the line-figure limit; what is worked out from them (the line's amount
// among them: a typed amount was held at its cell) or read from the stock
// to the books' range.
struct StoredFigure
{
    const char *field; // whose caption names it
    double value;
    bool typed;
    bool madeOnExit; // worked out when a cell is left, so refused there too
};

bool figureHeld(const StoredFigure &f) { return f.typed ? isLineFigure(f.value) : moneyUnits(f.value).has_value(); }

// The line as its writer stores it.
StockBillLine storedLine(StockBillType type, const StockBillLine &l)
{
    StockBillLine s = l;
    if (type == StockBillType::PriceAdjust)
        priceAdjustLineAmounts(s);
    return s;
}

QVector<StoredFigure> storedFigures(StockBillType type, bool differentPrice, const StockBillLine &l)
{
    // The stock-take and the price adjustment count and price what the stock holds.
    const bool fromStock = type == StockBillType::StockTake || type == StockBillType::PriceAdjust;
    QVector<StoredFigure> f = {{"Quantity", l.Quantity, !fromStock, false},
                               {"Price", l.Price, !fromStock, true},
                               {"Unitsum", l.Unitsum, false, true}};
    switch (type) {
    case StockBillType::StockTake:
        f.append({{"PdQuan", l.PdQuan, true, false},
                  {"PdPrice", l.PdPrice, true, false},
                  {"MoreQuan", l.MoreQuan, false, true},
                  {"MoreUnitsum", l.MoreUnitsum, false, true}});
        break;
    case StockBillType::Transfer: {
        f.append({"Inprice", l.Inprice, true, false});
        if (differentPrice) {
            const TransferInFigures in = transferInFigures(l, true);
            // The difference is the in amount's: the out amount is held already.
            f.append({{"InUnitsum", in.InUnitsum, false, true}, {"InUnitsum", in.DifUnitsum, false, true}});
        }
        break;
    }
    case StockBillType::PriceAdjust:
        f.append({{"NewPrice", l.NewPrice, true, false},
                  {"NewUnitsum", l.NewUnitsum, false, true},
                  {"NewUnitsum", priceAdjustDifsum(l), false, true}});
        break;
    case StockBillType::OtherIn:
    case StockBillType::OtherOut:
        break;
    }
    return f;
}

// The first figure of a stored line out of its range: its range words.
std::optional<QString> storedLineFault(StockBillType type, bool differentPrice, const StockBillLine &line,
                                       bool madeOnExitOnly)
{
    for (const StoredFigure &f : storedFigures(type, differentPrice, storedLine(type, line)))
        if ((!madeOnExitOnly || f.madeOnExit) && !figureHeld(f))
            return rangeWords(type, QLatin1String(f.field));
    return std::nullopt;
}

// The header's running totals, summed as the writers sum them.
struct StockBillTotals
{
    struct Total
    {
        const char *field;
        double sum = 0;
    };
    QVector<Total> totals;

    explicit StockBillTotals(StockBillType type)
    {
        totals = {{"Quantity"}, {"Unitsum"}};
        if (type == StockBillType::StockTake)
            totals.append({{"PdQuan"}, {"MoreQuan"}, {"MoreUnitsum"}});
        else if (type == StockBillType::Transfer)
            totals.append({{"InUnitsum"}, {"InUnitsum"}}); // Insum, then Difsum
        else if (type == StockBillType::PriceAdjust)
            totals.append({"NewUnitsum"});
    }

    // Adds a stored line; the caption of the first total out of range.
    std::optional<QString> add(StockBillType type, bool differentPrice, const StockBillLine &l)
    {
        QVector<double> terms = {l.Quantity, l.Unitsum};
        if (type == StockBillType::StockTake)
            terms << l.PdQuan << l.MoreQuan << l.MoreUnitsum;
        else if (type == StockBillType::Transfer)
            terms << transferInFigures(l, differentPrice).InUnitsum << 0.0;
        else if (type == StockBillType::PriceAdjust)
            terms << l.NewUnitsum;
        for (qsizetype i = 0; i < totals.size(); ++i)
            totals[i].sum += terms[i];
        if (type == StockBillType::Transfer)
            totals[3].sum = differentPrice ? totals[2].sum - totals[1].sum : 0;
        for (const Total &t : totals)
            if (!moneyUnits(t.sum))
                return figureRangeMessage(QStringLiteral("合计") + figureCaption(type, QLatin1String(t.field)));
        return std::nullopt;
    }
};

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

// One pass of the column-exit step; the caller may run it again with the
// typed figure set back.
StockLineExit columnExitPass(const StockLineContext &ctx, StockBillLine &line, LineTyping &typing,
                             const StockLineReads &reads)
{
    StockLineExit out;
    const StockBillLine before = line;
    const QString &column = typing.column;
    // A figure below its floor gets the column's own word; one the books
    // cannot hold ("nan", "inf", 1e12 or more) the range words.
    if (const StockFigureColumn *c = typedColumn(ctx.type, column); c && columnTyped(ctx, column)) {
        const double v = line.*c->field;
        // An amount its quantity and price give is the one the line worked
        // out, whatever keys reached its cell: held to the books' range; only
        // another one is typed.
        const bool computed = column == u"unitsum"
                              && (!typing.amountTyped || StockLineAgrees(line, loginContext().AmountDecimals));
        const bool held = computed ? moneyUnits(v).has_value() : isLineFigure(v);
        if (!held) {
            out.messages << rangeWords(ctx.type, column);
            resetTyped(*c, line);
        } else if (!c->floorMessage.isEmpty() && (c->zeroRefused ? v <= 0 : v < 0)) {
            out.messages << c->floorMessage;
            resetTyped(*c, line);
        }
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
    if (ctx.type == StockBillType::PriceAdjust)
        priceAdjustColumnLeft(column, line);
    out.changed = figures(before) != figures(line);
    return out;
}

} // namespace

StockLineExit stockColumnExit(const StockLineContext &ctx, StockBillLine &line, LineTyping &typing,
                              const StockLineReads &reads)
{
    const StockBillLine before = line;
    const LineTyping typed = typing;
    StockLineExit out = columnExitPass(ctx, line, typing, reads);
    // A figure typed into the cell that makes an amount the books cannot
    // hold goes back, as a figure past its own limit does, and the line is
    // worked out again from it.
    const StockFigureColumn *c = typedColumn(ctx.type, typed.column);
    if (!out.failed && c && columnTyped(ctx, typed.column)) {
        if (const auto fault = storedLineFault(ctx.type, differentPriceTransfer(ctx), line, true)) {
            StockBillLine retry = before;
            resetTyped(*c, retry);
            LineTyping again = typed;
            const StockLineExit second = columnExitPass(ctx, retry, again, reads);
            line = retry;
            typing = again;
            out.messages = QStringList{*fault};
            out.failed = second.failed;
        }
    }
    out.changed = figures(before) != figures(line);
    return out;
}

QString stockLineText(int row, const QString &goodsName)
{
    return QStringLiteral("第%1行商品：\"%2\"").arg(row).arg(goodsName);
}

std::optional<StockFigureFault> stockLineFigureFault(StockBillType type, const QVector<StockBillLine> &lines,
                                                     bool differentPrice)
{
    const bool different = type == StockBillType::Transfer && differentPrice;
    const int decimals = loginContext().AmountDecimals;
    StockBillTotals totals(type);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const StockBillLine stored = storedLine(type, lines[i]);
        std::optional<QString> detail = storedLineFault(type, different, lines[i], false);
        // An amount its quantity and price do not give is never stored.
        if (!detail && !StockLineAgrees(stored, decimals))
            detail = figureCaption(type, QStringLiteral("Unitsum")).remove(u'*') + QStringLiteral("与数量、单价不符！");
        if (!detail)
            detail = totals.add(type, different, stored);
        if (detail)
            return StockFigureFault{int(i + 1), stockLineText(int(i + 1), lines[i].goodsname), *detail};
    }
    return std::nullopt;
}

bool CheckStockLineFigures(StockBillType type, const QVector<StockBillLine> &lines, bool differentPrice)
{
    const auto fault = stockLineFigureFault(type, lines, differentPrice);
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

bool recomputeStockLine(const StockLineContext &ctx, StockBillLine &line, LineTyping &typing, bool *refused)
{
    StockLineReads reads;
    reads.goodsByCode = [](const QString &code, TradeLine &g) { return readGoodsBy(QStringLiteral("Goodsnum"), code, g); };
    reads.goodsByName = [](const QString &name, TradeLine &g) { return readGoodsBy(QStringLiteral("Goodsname"), name, g); };
    reads.stock = [&ctx](const QString &goods, StockRow &s) { return readStock(goods, ctx.cknum, s); };
    const StockLineExit exit = stockColumnExit(ctx, line, typing, reads);
    for (const QString &m : exit.messages)
        ShowMsg(2, 1, m);
    if (refused)
        *refused = !exit.messages.isEmpty();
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
