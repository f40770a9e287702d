/*
 * Holds the stock-take's rules for a single line and for the pass over all lines before a save.
 * When the user leaves the counted quantity, the difference (PdQuan − Quantity) is recomputed and
 * a shortage is valued at the book price; when the user leaves the counted price, a surplus is
 * valued at that price. The key and refusal checks decide what the counted price may hold.
 * walkStockTakeLines is a pure step that takes the answers given so far and returns Done, a
 * refusal or the next question. RunStockTakeWalk repeats it, starting again from the first line
 * with each new answer added.
 */
#include "stockfundbills/stocktake.h"

#include "shell/prompter.h"
#include "tradebills/goodsbillrules.h"

void stockTakeQuantityLeft(StockBillLine &line)
{
    const double difference = line.PdQuan - line.Quantity;
    // When the new difference equals the stored one, the line is left alone so that a typed
    // PdPrice and its MoreUnitsum survive; for example, Quantity 10 and PdQuan 12 with MoreQuan
    // already 2 change nothing.
    if (difference == line.MoreQuan)
        return;
    line.MoreQuan = difference;
    // A surplus or zero difference waits for a typed price. A shortage is valued at book price:
    // Quantity 10, PdQuan 7 and Price 5 give MoreQuan −3, PdPrice 5 and MoreUnitsum −15.
    if (difference >= 0) {
        line.PdPrice = 0;
        line.MoreUnitsum = 0;
    } else {
        line.PdPrice = line.Price;
        line.MoreUnitsum = difference * line.Price;
    }
}

void stockTakePriceLeft(StockBillLine &line)
{
    const double difference = line.PdQuan - line.Quantity;
    // A shortage keeps the amount stockTakeQuantityLeft set from the book price. For a surplus of
    // 2 at PdPrice 4, MoreUnitsum becomes 8.
    if (difference >= 0)
        line.MoreUnitsum = difference * line.PdPrice;
}

StockTakePriceKey stockTakePriceKey(const StockBillLine &line, QChar key)
{
    // Enter and Tab move on; they type nothing.
    if (key == u'\r' || key == u'\t')
        return StockTakePriceKey::Accept;
    // Enter and Tab are checked first, so the cell can always be left. A shortage is refused with
    // its own reason, before the plain refusal for no difference or an "e".
    if (line.MoreQuan < 0)
        return StockTakePriceKey::RefuseShortage;
    if (line.MoreQuan == 0 || key == u'e' || key == u'E')
        return StockTakePriceKey::Refuse;
    return StockTakePriceKey::Accept;
}

QString stockTakePriceRefusal(const StockBillLine &line)
{
    // A shortage only objects when its price differs from the book price. A price of 0 or more
    // stands. A negative price is handed to the trade lines' price-column check through a
    // TradeLine that carries only the price.
    if (line.MoreQuan < 0)
        return line.PdPrice == line.Price ? QString() : StockTakeShortagePriceText;
    if (line.PdPrice >= 0)
        return {};
    TradeLine price;
    price.Price = line.PdPrice;
    const auto refusal = checkLineColumn(QStringLiteral("price"), price, false);
    return refusal ? refusal->message : QString();
}

StockTakeWalk walkStockTakeLines(const QVector<StockBillLine> &lines, const QVector<int> &answers)
{
    StockTakeWalk w;
    // n is the line number shown in prompts and advances only for kept lines. asked is how many
    // recorded answers the walk has used up.
    int n = 1;
    int asked = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const StockBillLine &l = lines[i];
        const QString number = QStringLiteral("第") + QString::number(n);
        // A negative counted quantity ends the walk with a refusal shown as icon 3 with one
        // button.
        if (l.PdQuan < 0) {
            // The text says "greater than 0" although a count of 0 is saved.
            w.outcome = StockTakeWalk::Refused;
            w.line = i;
            w.icon = 3;
            w.buttons = 1;
            w.text = number + QStringLiteral("行商品：\"") + l.goodsname + u'"';
            w.text2 = QStringLiteral("数量必须大于 0 ，否则无法保存单据！！");
            return w;
        }
        // A shortage's counted price is the book price, whatever the line holds.
        if (const QString words = l.MoreQuan < 0 ? QString() : stockTakePriceRefusal(l); !words.isEmpty()) {
            w.outcome = StockTakeWalk::Refused;
            w.line = i;
            w.icon = 3;
            w.buttons = 1;
            w.text = number + QStringLiteral("行商品：\"") + l.goodsname + u'"';
            w.text2 = words;
            return w;
        }
        // A surplus whose counted price is still 0 is refused through ShowInfo, not ShowMsg.
        if (l.MoreQuan > 0 && l.PdPrice == 0) {
            w.outcome = StockTakeWalk::Refused;
            w.line = i;
            w.info = true;
            w.text = number + QStringLiteral("行商品\"") + l.goodsname.trimmed()
                     + QStringLiteral("当前为：“盘盈入库”，必须录入盘点单价！！");
            return w;
        }
        if (l.MoreQuan != 0) {
            w.kept << i;
            ++n;
            continue;
        }
        // Each line without a difference uses up the next recorded answer in order. Answer 1
        // removes the line; any other answer cancels the save at that line.
        if (asked < answers.size()) {
            if (answers[asked++] != 1) {
                w.outcome = StockTakeWalk::Cancelled;
                w.line = i;
                return w;
            }
            w.removed << i;
            continue; // the next line keeps this number
        }
        w.outcome = StockTakeWalk::Ask;
        w.line = i;
        w.icon = 2;
        w.buttons = 2;
        w.text = number + QStringLiteral("行商品：\"") + l.goodsname + QStringLiteral("\" ,数量无变化!");
        w.text2 = QStringLiteral("系统将自动删除该明细！ 是否继续？");
        return w;
    }
    return w;
}

bool RunStockTakeWalk(const QVector<StockBillLine> &lines, QVector<int> &kept)
{
    QVector<int> answers;
    // The loop ends because each Ask adds one answer and each later walk uses one more answer than
    // the walk before.
    for (;;) {
        const StockTakeWalk w = walkStockTakeLines(lines, answers);
        // A line the user agreed to remove is gone even when the save stops later.
        kept.clear();
        for (int i = 0; i < lines.size(); ++i)
            if (!w.removed.contains(i))
                kept << i;
        switch (w.outcome) {
        case StockTakeWalk::Done:
            return true;
        case StockTakeWalk::Refused:
            if (w.info)
                ShowInfo(w.text);
            else
                ShowMsg(w.icon, w.buttons, w.text, w.text2);
            return false;
        case StockTakeWalk::Cancelled:
            return false;
        case StockTakeWalk::Ask:
            answers << ShowMsg(w.icon, w.buttons, w.text, w.text2);
            break;
        }
    }
}
