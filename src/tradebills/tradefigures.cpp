/*
 * Checks a trade bill's figures before it is written. These are each line's typed and computed
 * values, the line amounts against their figures, the running totals and the paid and discount
 * sums. When the bill moves stock, the check also covers the Stockpile rows the save would leave.
 * tradeFigureFault finds the first fault without showing it, and CheckTradeLineFigures shows it.
 * CheckTradeBillFigures then runs a StockProjection that first takes back a stored bill's lines
 * and then applies each new line. Failed reads return false, while shown refusals return
 * refused().
 */
#include "tradebills/tradefigures.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "tradebills/goodsbillrules.h"

TradeFigureFault lineFigureFault(int row, const QString &goodsname, const QString &caption)
{
    // The row text names the 1-based row and the goods name, and the detail comes from
    // figureRangeMessage for the caption.
    return TradeFigureFault{row, QStringLiteral("第%1行商品：\"%2\"").arg(row).arg(goodsname), figureRangeMessage(caption)};
}

std::optional<TradeFigureFault> tradeFigureFault(const QVector<TradeBillLine> &lines, const TradeBillMoney &money,
                                                 LineTax tax)
{
    // The account set's amount decimals decide how TradeLineDisagreement recomputes the line's
    // amounts.
    const int decimals = loginContext().AmountDecimals;
    // Summed as the save sums them (totalQuantity, totalAmount), so that the
    // line at which a total leaves the range is the one named.
    double quantities = 0, amounts = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TradeLine &l = lines[i].line;
        const int row = int(i + 1);
        // What the line types, then what it computes.
        const std::pair<const char *, double> typed[] = {
            {"数量", l.Quantity}, {"单价", l.Price}, {"折扣率", l.Rebate}, {"税率", l.Tax}};
        // Typed figures are tested with isLineFigure and computed ones with isStoredFigure. The
        // first failing figure, in the listed order, is the one named.
        for (const auto &[caption, value] : typed) {
            if (!isLineFigure(value))
                return lineFigureFault(row, l.goodsname, QString::fromUtf8(caption));
        }
        const std::pair<const char *, double> computed[] = {
            {"金额", l.Unitsum}, {"折扣额", l.Rebatesum}, {"税额", l.Taxsum}};
        for (const auto &[caption, value] : computed) {
            if (!isStoredFigure(value))
                return lineFigureFault(row, l.goodsname, QString::fromUtf8(caption));
        }
        // An amount its figures do not give (a refused cell that left it
        // behind, a line written by other means) is never stored.
        if (const LineAmountField off = TradeLineDisagreement(l, tax == LineTax::Charged ? l.Tax : 0, decimals);
            off != LineAmountField::None) {
            // The tax rate enters the comparison only for LineTax::Charged; otherwise it is taken
            // as 0. The mismatched field picks the caption.
            const QString caption = off == LineAmountField::Amount     ? QStringLiteral("金额")
                                    : off == LineAmountField::Discount ? QStringLiteral("折扣额")
                                                                       : QStringLiteral("税额");
            TradeFigureFault fault = lineFigureFault(row, l.goodsname, caption);
            // The detail replaces the range text, so the message names the mismatch instead.
            fault.detail = caption + QStringLiteral("与数量、单价、折扣率、税率不符！");
            return fault;
        }
        // Totals grow before they are tested, so the line that pushes a total out of range is the
        // one named.
        quantities += l.Quantity;
        amounts += l.Unitsum;
        const std::pair<const char *, double> totals[] = {{"数量合计", quantities}, {"商品总值", amounts}};
        for (const auto &[caption, value] : totals) {
            if (!isStoredFigure(value))
                return lineFigureFault(row, l.goodsname, QString::fromUtf8(caption));
        }
    }
    // Bill-level faults carry row 0 and no row text.
    if (!isLineFigure(money.paid))
        return TradeFigureFault{0, {}, figureRangeMessage(money.paidCaption)};
    // The bill's money row carries the total less the discount.
    if (money.hasDiscount && (!isLineFigure(money.discount) || !isStoredFigure(amounts - money.discount)))
        return TradeFigureFault{0, {}, figureRangeMessage(QStringLiteral("优惠金额"))};
    return std::nullopt;
}

void showTradeFigureFault(const TradeFigureFault &fault)
{
    // Row 0 means a bill-level figure, so only the detail is shown, with different ShowMsg
    // arguments.
    if (fault.row > 0)
        ShowMsg(3, 1, fault.text, fault.detail);
    else
        ShowMsg(2, 1, fault.detail);
}

bool CheckTradeLineFigures(const QVector<TradeBillLine> &lines, const TradeBillMoney &money, LineTax tax)
{
    const auto fault = tradeFigureFault(lines, money, tax);
    if (fault)
        showTradeFigureFault(*fault);
    return !fault;
}

BillWriteResult CheckTradeBillFigures(const QVector<TradeBillLine> &lines, const TradeBillMoney &money,
                                  const TradeStockSide *stock, const QString &warehouse, const QString &storedBillnum,
                                  LineTax tax)
{
    // A refusal from the line checks has already been shown.
    if (!CheckTradeLineFigures(lines, money, tax))
        return BillWriteResult::refused();
    // A bill with no stock side is done after the line checks.
    if (!stock)
        return true;
    // The projection reads each pair once. It carries that row through the undo of the stored
    // lines and then through the new lines, in the order the writer applies them.
    StockProjection projection;
    auto refuse = [](const TradeFigureFault &fault) {
        showTradeFigureFault(fault);
        return BillWriteResult::refused();
    };
    if (!storedBillnum.isEmpty()) {
        // The writer takes the stored lines back first, in their order.
        SqlQuery q;
        // Table and column come from the bills' code.
        if (!q.open(QStringLiteral("select l.Rownum, l.goodsnum, l.cknum, l.Quantity, l.%1 as moved, "
                                   "(select g.Goodsname from T_Goods g where g.Goodsnum=l.goodsnum order by g.Autoid "
                                   "limit 1) as goodsname from %2 l where l.Billnum=? order by l.Rownum")
                        .arg(stock->undoAmountColumn, stock->lineTable),
                    {storedBillnum}))
            return false;
        // Each stored line is moved with undoKind and its stored moved amount. The new lines
        // therefore see the stock with the stored bill already taken back.
        for (bool more = q.first(); more; more = q.next()) {
            std::optional<StockRow> after;
            if (!projection.move(q.text(QStringLiteral("goodsnum")), q.text(QStringLiteral("cknum")), stock->undoKind,
                                 q.number(QStringLiteral("Quantity")), q.number(QStringLiteral("moved")), &after))
                return false;
            // after is nullopt only when the pair has no row and the step faulted. A row out of
            // range is refused with the stored line's row number and goods name.
            if (after && !stockRowInRange(*after))
                return refuse(lineFigureFault(q.integer(QStringLiteral("Rownum")), q.text(QStringLiteral("goodsname")),
                                              stockRangeCaption(*after)));
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TradeBillLine &l = lines[i];
        const QString goods = l.line.goodsnum.trimmed();
        std::optional<StockRow> pair;
        // The projected row is read first, so lineMove can work out the movement from the current
        // stock. Every new line uses the single warehouse passed in.
        if (!projection.row(goods, warehouse, pair))
            return false;
        const std::optional<TradeLineMove> move = stock->lineMove(l, pair);
        // A nullopt move returns false with no message here.
        if (!move)
            return false;
        std::optional<StockRow> after;
        if (!projection.move(goods, warehouse, move->kind, move->quantity, move->amount, &after))
            return false;
        if (after && !stockRowInRange(*after))
            return refuse(lineFigureFault(int(i + 1), l.line.goodsname, stockRangeCaption(*after)));
        // The cost is tested after the stock row, so a row out of range is named before a cost out
        // of range.
        if (!isStoredFigure(move->cost))
            return refuse(lineFigureFault(int(i + 1), l.line.goodsname, QStringLiteral("成本金额")));
    }
    return true;
}
