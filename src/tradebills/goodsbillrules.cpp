/*
 * Implements the goods-bill frame's rules without the window: caption to side, the grid key
 * filter, line-cell and save checks, the line recompute, and the guard on settled bills. For the
 * grid, filterGoodsGridKey reports which typed flag a key's column sets, and markTypedValue
 * records it in a LineTyping. recomputeTypedLine uses the flags and clears them; checkLineColumn
 * and checkLineAmounts then judge the result, and lineAfterAmountRefusal rebuilds a line whose
 * computed amount is refused. Goods lookups treat a failed read as "not found", while
 * CheckSettlementGuard refuses when a read fails.
 */
#include "tradebills/goodsbillrules.h"

#include "shell/dataaccess.h"
#include "shell/figuretext.h"
#include "shell/moneyunits.h"
#include "shell/prompter.h"
#include "shell/sharedfunctions.h"
#include "tradebills/billreads.h"

#include <QHash>
#include <QStringList>

#include <cmath>
#include <tuple>

namespace {

// Only its first character is used, compared with the key in filterGoodsGridKey.
const QString Enter = QStringLiteral("\r");

// The five cells whose typed value calls for recomputing the line; rebatesum, taxsum, pdquan,
// inprice and newprice are numeric cells but mark nothing.
bool isAmountColumn(const QString &c)
{
    return c == u"quantity" || c == u"price" || c == u"unitsum" || c == u"rebate" || c == u"tax";
}

// The goods row found by code or by exact name; nullopt when none.
std::optional<QString> goodsCodeBy(const QString &column, const QString &value)
{
    // A failed open is treated like no row, so the caller empties the goods. When several goods
    // share a name, ordering by Autoid picks the earliest.
    SqlQuery q;
    // column is "Goodsnum" or "Goodsname"; the value is bound.
    if (!q.open(QStringLiteral("select Goodsnum from T_Goods where %1=? order by Autoid").arg(column), {value})
        || q.isEmpty())
        return std::nullopt;
    // The code as stored, which may differ in case from what was typed; recomputeTypedLine
    // compares codes case-insensitively.
    return q.text(QStringLiteral("Goodsnum"));
}

// A goods item typed anew: copied in, priced by default and computed.
bool takeGoods(TradeLine &line, const QString &code, int kind, const QString &partner, bool returnBill)
{
    // When the copy fails the caller clears the line, so a half-copied item never stays. The price
    // and rebate come from GetDefaultPrice for the kind and partner, and the amounts are computed
    // at tax 0 on return bills.
    if (!CopyGoodsToTradeRow(code, line))
        return false;
    const DefaultPrice d = GetDefaultPrice(kind, partner, line.goodsnum);
    line.Price = d.price;
    line.Rebate = d.rebate;
    CalcTradeRowAmount(line, line.Quantity, line.Price, line.Rebate, returnBill ? 0 : line.Tax);
    return true;
}

} // namespace

// The sales captions (order, out, return) map to the customer side and the purchase captions to
// the supplier side. Any other caption, such as a stock bill's, gives nullopt.
std::optional<BillSide> billSideOfCaption(const QString &caption)
{
    static const QStringList customer = {QStringLiteral("销售订单"), QStringLiteral("销售出库单"),
                                         QStringLiteral("销售退货单")};
    static const QStringList supplier = {QStringLiteral("采购订单"), QStringLiteral("采购入库单"),
                                         QStringLiteral("采购退货单")};
    if (customer.contains(caption))
        return BillSide::Customer;
    if (supplier.contains(caption))
        return BillSide::Supplier;
    return std::nullopt;
}

// Passed to GetDefaultPrice as its kind.
int priceKindOf(BillSide side) { return side == BillSide::Supplier ? 1 : 0; }

bool isReturnCaption(const QString &caption)
{
    return caption == QStringLiteral("销售退货单") || caption == QStringLiteral("采购退货单");
}

bool isNumericGridColumn(const QString &column)
{
    static const QStringList numeric = {QStringLiteral("quantity"), QStringLiteral("price"),  QStringLiteral("unitsum"),
                                        QStringLiteral("rebate"),   QStringLiteral("rebatesum"), QStringLiteral("tax"),
                                        QStringLiteral("taxsum"),   QStringLiteral("pdquan"), QStringLiteral("inprice"),
                                        QStringLiteral("newprice")};
    return numeric.contains(column);
}

// Enter returns at once with every typed flag false, so Enter never marks a value. On the goods
// code or name cell of a line without goods, Enter opens the picker and is swallowed. Enter is
// accepted on every other cell.
GridKeyResult filterGoodsGridKey(const QString &column, QChar key, const QString &lineGoodsnum,
                                 const QString &editorText)
{
    GridKeyResult r;
    const bool goodsCell = column == u"goodsnum" || column == u"goodsname";
    if (key == Enter.at(0)) {
        if (goodsCell && lineGoodsnum.isEmpty()) {
            r.openPicker = true;
            r.accept = false;
        }
        return r;
    }
    // The typed flags follow the column alone and are set even when the key is refused below.
    r.amountTyped = isAmountColumn(column);
    r.goodsNumTyped = column == u"goodsnum";
    r.goodsNameTyped = column == u"goodsname";
    if (!isNumericGridColumn(column))
        return r;
    // Only what a figure of these cells is written with: digits and one point.
    // Editing keys (Backspace, Ctrl shortcuts) are commands of the editor.
    const bool typed = key.unicode() >= 0x20 && key.unicode() != 0x7f;
    const bool figureKey = (key >= u'0' && key <= u'9') || key == u'.';
    // Examples: '7' is accepted and 'a' is refused. A second '.' is refused when the editor
    // already holds "12.5", even if that text is selected and would be replaced.
    if ((typed && !figureKey) || lineGoodsnum.trimmed().isEmpty())
        r.accept = false;
    else if (key == u'.' && editorText.contains(u'.'))
        r.accept = false;
    return r;
}

bool isLineFigure(double x) { return isTypedFigure(x); }

bool isFigureText(const QString &text) { return ReadFigureText(text).isFigure(); }

// A NotFigure text gets the "must be a number" words. An OutOfRange text, or any kind not listed,
// falls out of the switch to the range words.
std::optional<QString> figureTextRefusal(const QString &text, const QString &caption)
{
    switch (ReadFigureText(text).kind) {
    case FigureText::Figure:
        return std::nullopt;
    case FigureText::NotFigure:
        return FigureTextMessage(caption);
    case FigureText::OutOfRange:
        break;
    }
    return figureRangeMessage(caption);
}

QString figureRangeMessage(const QString &caption) { return figureRangeWords(caption); }

bool isStoredFigure(double x) { return isBookFigure(x); }

// The range test comes first in every branch, so a NaN never reaches the comparisons. In each
// LineRefusal, value is the figure the cell is reset to: 100 for the rebate, 1 for the quantity
// and 0 otherwise. A column not listed gives nullopt.
std::optional<LineRefusal> checkLineColumn(const QString &column, const TradeLine &line, bool strict, bool amountTyped)
{
    // "nan", "inf" or a figure past what a stored column can carry gets the
    // range words, so that no line reaches the save that cannot be written;
    // zero and negative figures keep the column's own message.
    auto outOfRange = [](const char *field, const char *caption, double value) {
        return LineRefusal{QLatin1String(field), figureRangeMessage(QString::fromUtf8(caption)), value};
    };
    // The rebate is checked only on a line that has goods.
    if (column == u"rebate" && !line.goodsnum.isEmpty()) {
        if (!isLineFigure(line.Rebate))
            return outOfRange("Rebate", "折扣率", 100);
        // On leaving the cell, a rebate of 0 or 150 gets this message, while 0.005 passes here and
        // is caught by the next test. Before posting, only the next test applies, so 0 gets the
        // 0.01% message.
        if (!strict && (line.Rebate > 100 || line.Rebate <= 0))
            return LineRefusal{QStringLiteral("Rebate"), QStringLiteral("折扣率必需在 100% 至  0%之间"), 100};
        // A rate below 0.01% is refused however its cell is left: leaving a
        // cell by a click posts nothing, and no such rate may reach the books.
        if (line.Rebate > 100 || line.Rebate < 0.01)
            return LineRefusal{QStringLiteral("Rebate"), QStringLiteral("折扣率必需在100%至0.01%之间"), 100};
    } else if (column == u"tax") {
        if (!isLineFigure(line.Tax))
            return outOfRange("Tax", "税率", 0);
        // The tax rate has a floor of 0 but no upper limit beyond the figure range.
        if (line.Tax < 0)
            return LineRefusal{QStringLiteral("Tax"), QStringLiteral("税率不能小于0%"), 0};
    } else if (column == u"quantity") {
        if (!isLineFigure(line.Quantity))
            return outOfRange("Quantity", "数量", 1);
        // A quantity of 0 may be left in a cell but not posted; a negative quantity is refused
        // both ways.
        if (strict && line.Quantity <= 0)
            return LineRefusal{QStringLiteral("Quantity"), QStringLiteral("数量不能小于等于0"), 1};
        if (!strict && line.Quantity < 0)
            return LineRefusal{QStringLiteral("Quantity"), QStringLiteral("数量不能小于0"), 1};
    } else if (column == u"price") {
        if (!isLineFigure(line.Price))
            return outOfRange("Price", "单价", 0);
        if (line.Price < 0)
            return LineRefusal{QStringLiteral("Price"), QStringLiteral("单价不能小于0"), 0};
    } else if (column == u"unitsum") {
        // A typed amount must be a line figure. An amount the line computed only has to fit the
        // books' range, which is wider.
        if (amountTyped ? !isLineFigure(line.Unitsum) : !isStoredFigure(line.Unitsum))
            return outOfRange("Unitsum", "金额", 0);
        if (line.Unitsum < 0)
            return LineRefusal{QStringLiteral("Unitsum"), QStringLiteral("金额不能小于0"), 0};
    }
    return std::nullopt;
}

// Only the five typed cells compute amounts, so any other column passes. Unitsum, Rebatesum and
// Taxsum are tested in that order, and the first out of range names the message. The field and
// reset value are those of the typed cell. Example: typing quantity 1e12 at price 1e5 gives a
// Unitsum of 1e17, past ±9e12, so the refusal is "Quantity", value 1, with the 金额 range words.
std::optional<LineRefusal> checkLineAmounts(const QString &column, const TradeLine &line)
{
    static const QHash<QString, std::pair<QString, double>> typedCells = {
        {QStringLiteral("quantity"), {QStringLiteral("Quantity"), 1}}, {QStringLiteral("price"), {QStringLiteral("Price"), 0}},
        {QStringLiteral("unitsum"), {QStringLiteral("Unitsum"), 0}},   {QStringLiteral("rebate"), {QStringLiteral("Rebate"), 100}},
        {QStringLiteral("tax"), {QStringLiteral("Tax"), 0}},
    };
    const auto cell = typedCells.constFind(column);
    if (cell == typedCells.cend())
        return std::nullopt;
    const std::pair<const char *, double> amounts[] = {{"金额", line.Unitsum}, {"折扣额", line.Rebatesum}, {"税额", line.Taxsum}};
    for (const auto &[caption, value] : amounts) {
        if (!isStoredFigure(value))
            return LineRefusal{cell->first, figureRangeMessage(QString::fromUtf8(caption)), cell->second};
    }
    return std::nullopt;
}

// The price is restored first, so that a refused price then lands at its reset value of 0. A
// refused quantity, for example, becomes 1 at the old price.
TradeLine lineAfterAmountRefusal(const TradeLine &recomputed, double priceBefore, const LineRefusal &refusal,
                                 bool returnBill)
{
    TradeLine line = recomputed;
    line.Price = priceBefore;
    if (refusal.field == u"Quantity")
        line.Quantity = refusal.value;
    else if (refusal.field == u"Price")
        line.Price = refusal.value;
    else if (refusal.field == u"Rebate")
        line.Rebate = refusal.value;
    else if (refusal.field == u"Tax")
        line.Tax = refusal.value;
    // A refused amount (Unitsum 0) is the amount the price gives again.
    auto compute = [&] { CalcTradeRowAmount(line, line.Quantity, line.Price, line.Rebate, returnBill ? 0 : line.Tax); };
    compute();
    // If even the old price computes an amount past the books' range, the line falls back to price
    // 0 so that it can be stored.
    if (!isStoredFigure(line.Unitsum) || !isStoredFigure(line.Rebatesum) || !isStoredFigure(line.Taxsum)) {
        line.Price = 0;
        compute();
    }
    return line;
}

// Passes amountTyped false because a line being returned to holds a computed amount, which is
// judged against the books' range.
bool lineStandsAt(const QString &column, const TradeLine &line, bool strict)
{
    return !checkLineColumn(column, line, strict, false) && !checkLineAmounts(column, line);
}

// Sets only the flag; typing.column is left to the caller. Any other column leaves typing
// unchanged.
bool markTypedValue(LineTyping &typing, const QString &column)
{
    if (isAmountColumn(column))
        typing.amountTyped = true;
    else if (column == u"goodsnum")
        typing.goodsNumTyped = true;
    else if (column == u"goodsname")
        typing.goodsNameTyped = true;
    else
        return false;
    return true;
}

// Steps run in a fixed order: the code, then the name, then the amounts. The amount step therefore
// works on whatever goods the first two leave. Each flag is cleared once its step has run.
bool recomputeTypedLine(TradeLine &line, LineTyping &typing, int kind, const QString &partner, bool returnBill)
{
    const TradeLine before = line;
    if (typing.goodsNumTyped) {
        const QString g = line.goodsnum.trimmed();
        const auto found = g.isEmpty() ? std::nullopt : goodsCodeBy(QStringLiteral("Goodsnum"), g);
        // An empty code, an unknown code or a failed read all empty the goods.
        if (!found)
            clearLineGoods(line);
        else if (g.compare(typing.enteredGoodsNum.trimmed(), Qt::CaseInsensitive) == 0)
            line.goodsnum = *found; // the same goods keep their figures; the code as stored
        else if (!takeGoods(line, *found, kind, partner, returnBill))
            clearLineGoods(line); // unread, the code would stand over the figures of the item before
        typing.goodsNumTyped = false;
    }
    if (typing.goodsNameTyped) {
        const QString n = line.goodsname.trimmed();
        if (!n.isEmpty()) {
            const auto found = goodsCodeBy(QStringLiteral("Goodsname"), n);
            if (!found)
                line.goodsname.clear();
            else if (n != typing.enteredGoodsName.trimmed() && !takeGoods(line, *found, kind, partner, returnBill))
                clearLineGoods(line);
        }
        // A name left empty while a code stands (an unknown name, for example) gets the stored
        // name back from the code. If that read fails the name stays empty.
        if (!line.goodsnum.trimmed().isEmpty() && line.goodsname.trimmed().isEmpty()) {
            SqlQuery q;
            if (q.open(QStringLiteral("select Goodsname from T_Goods where Goodsnum=?"), {line.goodsnum.trimmed()})
                && !q.isEmpty())
                line.goodsname = q.text(QStringLiteral("Goodsname"));
        } else if (line.goodsnum.trimmed().isEmpty() && line.goodsname.trimmed().isEmpty()) {
            clearLineGoods(line);
        }
        typing.goodsNameTyped = false;
    }
    if (typing.amountTyped) {
        const double tax = returnBill ? 0 : line.Tax;
        // When an amount is typed and neither it nor the quantity is 0, the price is derived from
        // the amount. Otherwise, and only on a line with both a code and a name, the amounts are
        // computed from the price. For example, typing 0 into unitsum recomputes the amount from
        // the price.
        if (typing.column == u"unitsum" && line.Unitsum != 0 && line.Quantity != 0)
            CalcTradeRowPrice(line, line.Quantity, line.Price, line.Rebate, tax, line.Unitsum, line.Rebatesum,
                              line.Taxsum);
        else if (!line.goodsnum.isEmpty() && !line.goodsname.isEmpty())
            CalcTradeRowAmount(line, line.Quantity, line.Price, line.Rebate, tax);
        typing.amountTyped = false;
    }
    // Only these nine fields decide "changed"; any other field CopyGoodsToTradeRow sets is not
    // compared.
    return std::tie(before.goodsnum, before.goodsname, before.Quantity, before.Price, before.Unitsum, before.Rebate,
                    before.Rebatesum, before.Tax, before.Taxsum)
        != std::tie(line.goodsnum, line.goodsname, line.Quantity, line.Price, line.Unitsum, line.Rebate,
                    line.Rebatesum, line.Tax, line.Taxsum);
}

// The first failing check wins and decides where focus goes, in this order: parties, warehouse,
// lines, paid amount, discount, account, handler. A hidden field is never checked.
std::optional<SaveRefusal> checkGoodsBillSave(const GoodsBillSaveInput &in)
{
    if (in.supplierShown && in.supplierCode.trimmed().isEmpty())
        return SaveRefusal{QStringLiteral("     请先选择供应商！"), SaveFocus::Supplier};
    if (in.customerShown && in.customerCode.trimmed().isEmpty())
        return SaveRefusal{QStringLiteral("     请先选择客户！"), SaveFocus::Customer};
    if (in.warehouseShown && in.warehouseCode.trimmed().isEmpty())
        return SaveRefusal{QStringLiteral("     请先选择仓库！"), SaveFocus::Warehouse};
    if (in.lineCount == 0)
        return SaveRefusal{QStringLiteral("     请选择商品明细！"), SaveFocus::Grid};
    // A figure the books cannot hold is refused before the account is asked for.
    if (const auto refusal = in.paidShown ? figureTextRefusal(in.paidText, in.paidCaption) : std::nullopt)
        return SaveRefusal{*refusal, SaveFocus::Paid};
    if (const auto refusal = in.discountShown ? figureTextRefusal(in.discountText, in.discountCaption) : std::nullopt)
        return SaveRefusal{*refusal, SaveFocus::Discount};
    // The account is required only when something is paid: a paid text of "0" passes with no
    // account.
    if (in.mustAccount && in.accountShown && in.accountText.trimmed().isEmpty()
        && ReadFigureText(in.paidText).value != 0)
        return SaveRefusal{QStringLiteral("收付款账户已设置必选，请选择账户！"), SaveFocus::Account};
    if (in.mustHandler && in.handlerText.trimmed().isEmpty())
        return SaveRefusal{QStringLiteral("经办人已设置必选，请选择经办人！"), SaveFocus::Handler};
    return std::nullopt;
}

// Empty text passes. A text that is no figure gets figureTextRefusal's words, and a figure must
// lie in (0, 100]. For example, "0" and "100.5" are refused while "100" passes.
std::optional<QString> wholeBillDiscountRefusal(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const FigureText f = ReadFigureText(t);
    if (!f.isFigure())
        return figureTextRefusal(t, QStringLiteral("整单折扣"));
    const double rate = f.value;
    if (rate > 100 || rate <= 0)
        return QStringLiteral("整单折扣必需在小于等于100%，大于0%之间");
    return std::nullopt;
}

// A failed read or a missing row gives empty text. The trim removes the two-space gap when one of
// the two parts is empty.
QString contactTextOf(BillSide side, const QString &code)
{
    SqlQuery q;
    const QString sql = side == BillSide::Customer
                            ? QStringLiteral("select lxman, phone from T_kh where khnum=?")
                            : QStringLiteral("select lxman, phone from T_gys where gysnum=?");
    if (!q.open(sql, {code}) || q.isEmpty())
        return QString();
    return (q.text(QStringLiteral("lxman")) + QStringLiteral("  ") + q.text(QStringLiteral("phone"))).trimmed();
}

// Example: lines worth 1000 with discount text "50" give "950". The difference is rounded with
// RoundDecimals(4, …) and printed with up to 15 significant digits.
QString automaticPaymentText(double linesAmount, const QString &discountText)
{
    const double paid = linesAmount - ReadFigureText(discountText).value;
    return QString::number(RoundDecimals(4, paid), 'g', 15);
}

// Purchase-in and purchase-return bills are checked against the payment tables, and sales-out and
// sales-return bills against the receipt tables. Every other bill code passes. Returns false after
// a refusal or a failed read, both of which are shown to the user.
bool CheckSettlementGuard(const QString &billCode, const QString &billnum)
{
    const QString b = billnum.trimmed();
    QString header, lines, message;
    if (billCode == u"CGRK" || billCode == u"CGTH") {
        header = QStringLiteral("B_Pay");
        lines = QStringLiteral("B_Paylist");
        message = QStringLiteral("该单据已执行付款操作，无法修改！");
    } else if (billCode == u"XSCK" || billCode == u"XSTH") {
        header = QStringLiteral("B_Get");
        lines = QStringLiteral("B_Getlist");
        message = QStringLiteral("该单据已执行收款操作，无法修改！");
    } else {
        return true;
    }
    // Only while the bill's own receipt or payment is open: a bill settled in
    // full at its save is guarded by the bills' own checks.
    const ReadResult open = readBillRow(QStringLiteral("select Billnum from %1 where oldbillnum=? and oldover=0").arg(header), {b});
    // The later checks run only while such an open header exists. Not found lets the edit through,
    // and a failed read refuses it.
    if (open != ReadResult::Found)
        return open == ReadResult::NotFound;
    // An unfinished line in the receipt or payment lines forbids the edit.
    if (!noRowForbids(readBillRow(QStringLiteral("select Billnum from %1 where oldBillnum=? and oldtrue=0").arg(lines), {b}),
                      message))
        return false;
    QString writeOff;
    const ReadResult used =
        readBillRow(QStringLiteral("select billnum from B_othhxlist where oldbillnum=? order by Autoid"), {b}, &writeOff);
    // The write-off refusal carries, as its second text, the number of the first write-off that
    // used the bill.
    return noRowForbids(used, QStringLiteral("该单据已执行核销操作，无法修改！"), QStringLiteral("核销单号：") + writeOff);
}
