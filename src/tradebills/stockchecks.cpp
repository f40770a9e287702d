/*
 * Checks, before a bill writes anything, whether each goods item in each warehouse has enough
 * stock. It reads the Stockpile quantity through the engine's prepared statements. On a shortfall
 * it either refuses with a message or asks the user, depending on the mode and the fkc setting.
 * rowStockShortfall holds the comparison for one line, and reportRowShortfall builds its message;
 * CheckBillStock builds its own texts. The whole-bill checks keep a running total per pair, read
 * each pair's stock once and report a pair at most once. Nothing here writes.
 */
#include "tradebills/stockchecks.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "tradebills/stockengine.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

// Adding 0.0 turns a negative zero into a positive zero, so no text shows "-0". With 'g' and 15
// digits, 12.5 prints as "12.5" and 3.0 as "3".
QString stockFigureText(double x) { return QString::number(x + 0.0, 'g', 15); }

// Kind 1 example: stock 2, stored 3, new 6 gives 2 + 3 = 5 < 6, so the shortfall shows 5 and 6,
// while new 5 passes because the test is >=. Kind 3 example: stock 1, new 2, stored 5 gives 3 < 5,
// so it shows 3 and 5.
std::optional<StockShortfall> rowStockShortfall(int kind, double stock, double newQuantity, double oldQuantity)
{
    switch (kind) {
    case 0:
        if (stock >= newQuantity)
            return std::nullopt;
        return StockShortfall{stock, newQuantity};
    case 1:
        if (stock + oldQuantity >= newQuantity)
            return std::nullopt;
        return StockShortfall{stock + oldQuantity, newQuantity};
    case 3:
        if (stock + newQuantity >= oldQuantity)
            return std::nullopt;
        return StockShortfall{stock + newQuantity, oldQuantity};
    default:
        return std::nullopt;
    }
}

namespace {

// Two carriage returns separate the parts of every message text built here.
const QString CR2 = QStringLiteral("\r\r");

// Goods codes and warehouse codes compare without regard to case, as the
// database does.
QString pairKey(const QString &goods, const QString &warehouse)
{
    // The 0x1f separator keeps ("AB","C") and ("A","BC") apart, and trimming makes codes with
    // stray spaces share one key.
    return goods.trimmed().toCaseFolded() + QChar(0x1f) + warehouse.trimmed().toCaseFolded();
}

// ok false means the read failed and has already been shown. found false means the pair has no
// Stockpile row, and then quantity stays 0.
struct PairStock
{
    bool ok = false;
    bool found = false;
    double quantity = 0;
};

PairStock readPairStock(const QString &goods, const QString &warehouse)
{
    PairStock s;
    const QString sql = QStringLiteral("select Quantity from Stockpile where Goodsnum=? and Cknum=? order by Autoid");
    SqlStatement &q = engineStatement(sql);
    if (!q.exec({goods, warehouse})) {
        // The failure is shown here, so every caller only returns false without a message of its
        // own.
        ShowInfo(sqlForDisplay(sql, {goods, warehouse})); // as OpenSQL reports a failed read
        return s;
    }
    s.ok = true;
    // The select is read to its end so that the statement holds no read lock. With several rows,
    // the last one in Autoid order gives the quantity.
    while (q.nextRow()) {
        s.found = true;
        s.quantity = q.value(0).toDouble();
    }
    return s;
}

// The name column of a master row, trimmed; empty when there is none.
bool readName(const QString &sql, const QString &code, QString *name)
{
    SqlQuery q;
    // A failed read returns false, and OpenSQL reports it. A missing master row gives an empty
    // name rather than a failure, so the shortfall message still appears.
    if (!OpenSQL(q, sql, {code}))
        return false;
    *name = q.isEmpty() ? QString() : q.text(q.fieldName(0)).trimmed();
    return true;
}

// Shows the shortfall of a line and returns whether the save may go on.
bool reportRowShortfall(int kind, int rownum, const QString &goods, const QString &warehouse,
                        const StockShortfall &s, StockCheckMode mode)
{
    // Both names are read before any text is built. If either read fails, the save stops with no
    // shortfall message.
    QString goodsName, warehouseName;
    if (!readName(QStringLiteral("select Goodsname from T_Goods where Goodsnum=?"), goods, &goodsName)
        || !readName(QStringLiteral("select ckname from T_Storage where cknum=?"), warehouse.trimmed(),
                     &warehouseName))
        return false;
    // Asking needs both the Ask mode and the fkc flag. Strict never asks, and Ask without the flag
    // refuses with the third reason text.
    const bool ask = mode == StockCheckMode::Ask && SettingFlag(QStringLiteral("fkc"));
    QString reason;
    if (mode == StockCheckMode::Strict)
        reason = QStringLiteral("本单据禁止负库存变动！");
    else if (ask)
        reason = QStringLiteral("继续执行会造成负库存！");
    else
        reason = QStringLiteral("系统禁止负库存出库！");
    // The figures come from rowStockShortfall. For kind 1 the stock shown includes the stored
    // quantity coming back, and for kind 3 the quantity shown is the stored one.
    QString text = QStringLiteral("第") + QString::number(rownum) + QStringLiteral("行商品：") + '"' + goodsName + '"'
                   + QStringLiteral("库存数量不足,") + CR2 + reason + CR2 + QStringLiteral("仓库：") + warehouse
                   + QStringLiteral(" / ") + warehouseName + CR2 + QStringLiteral("库存数量：")
                   + stockFigureText(s.stockShown) + QStringLiteral(", ") + QStringLiteral("出库数量:")
                   + stockFigureText(s.quantityShown);
    if (!ask) {
        ShowInfo(text);
        return false;
    }
    // Only answer 1 lets the save go on. Kind 0 uses its own title and spacing; kinds 1 and 3
    // share the other wording.
    if (kind == 0)
        return AskUser(2, text + QStringLiteral(",  是否继续? "), QStringLiteral("提示信息")) == 1;
    return AskUser(2, text + QStringLiteral(",是否继续? "), QStringLiteral("负库存提示")) == 1;
}

bool checkRow(int kind, int rownum, const QString &goods, const QString &warehouse, double newQuantity,
              double oldQuantity, StockCheckMode mode)
{
    // Kinds other than 0, 1 and 3 pass without reading stock, matching the default branch of
    // rowStockShortfall.
    if (kind != 0 && kind != 1 && kind != 3)
        return true;
    const PairStock stock = readPairStock(goods, warehouse);
    // readPairStock has already shown the failed read.
    if (!stock.ok)
        return false;
    const auto shortfall = rowStockShortfall(kind, stock.quantity, newQuantity, oldQuantity);
    return !shortfall || reportRowShortfall(kind, rownum, goods, warehouse, *shortfall, mode);
}

} // namespace

bool CheckRowStock(int kind, int rownum, const QString &goods, const QString &warehouse, double newQuantity,
                   double oldQuantity)
{
    return checkRow(kind, rownum, goods, warehouse, newQuantity, oldQuantity, StockCheckMode::Ask);
}

bool CheckRowStockStrict(int kind, int rownum, const QString &goods, const QString &warehouse, double newQuantity,
                         double oldQuantity)
{
    return checkRow(kind, rownum, goods, warehouse, newQuantity, oldQuantity, StockCheckMode::Strict);
}

bool CheckBillLinesStock(int kind, const QVector<StockCheckLine> &lines, const QVector<StockCheckLine> &stored,
                         StockCheckMode mode)
{
    // Whole-bill checks cover only the out kinds 0 and 1; kind 3 and any other kind pass here.
    if (kind != 0 && kind != 1)
        return true;
    QHash<QString, double> storedTotal;
    // Stored quantities are summed per pair once. Example: stored lines of pair P are 4 and 1,
    // stock is 0, new lines are 3 and 3. Line one passes (3 <= 5); line two brings the running
    // total to 6 > 5, so row 2 is named with 5 and 6.
    if (kind == 1)
        for (const StockCheckLine &l : stored)
            storedTotal[pairKey(l.goods, l.warehouse)] += l.quantity;

    QHash<QString, double> running;
    QHash<QString, PairStock> stock;
    QSet<QString> reported;
    for (const StockCheckLine &line : lines) {
        const QString key = pairKey(line.goods, line.warehouse);
        // The running total keeps growing for a pair already reported, but that pair is not
        // checked again.
        const double total = running[key] += line.quantity;
        if (reported.contains(key))
            continue;
        auto it = stock.find(key);
        // Each pair's stock is read once, at its first line. The cached figure is never reduced,
        // because the running total carries the earlier lines instead.
        if (it == stock.end()) {
            it = stock.insert(key, readPairStock(line.goods, line.warehouse));
            if (!it->ok)
                return false;
        }
        const auto shortfall = rowStockShortfall(kind, it->quantity, total, storedTotal.value(key));
        if (!shortfall)
            continue;
        // Once asked (and answered OK) the later lines of the pair are not asked again.
        reported.insert(key);
        // A refusal or any answer but OK stops at once, and the later lines are not checked.
        if (!reportRowShortfall(kind, line.rownum, line.goods, line.warehouse, *shortfall, mode))
            return false;
    }
    return true;
}

bool CheckBillStock(const QString &lineView, const QString &billnum)
{
    // The view name is a constant of the calling bill; it goes into the SQL text.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A view name that is not a plain identifier fails the check without a message, because it is
    // spliced into the SQL text.
    if (!identifier.match(lineView).hasMatch())
        return false;
    SqlQuery lines;
    if (!OpenSQL(lines, QStringLiteral("select * from %1 where Billnum=? order by Rownum").arg(lineView),
                 {billnum.trimmed()}))
        return false;

    QHash<QString, double> running;
    QHash<QString, PairStock> stock;
    QSet<QString> reported;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString goods = lines.text(QStringLiteral("Goodsnum")).trimmed();
        const QString warehouse = lines.text(QStringLiteral("cknum")).trimmed();
        const QString key = pairKey(goods, warehouse);
        // Quantities of one pair accumulate in Rownum order, so the first row at which the total
        // exceeds the stock is the one reported.
        const double total = running[key] += lines.number(QStringLiteral("Quantity"));
        if (reported.contains(key))
            continue;
        auto it = stock.find(key);
        if (it == stock.end()) {
            it = stock.insert(key, readPairStock(goods, warehouse));
            if (!it->ok)
                return false;
        }
        // A pair with no Stockpile row always counts as short, whatever the total. Otherwise the
        // running total is compared with the stored quantity.
        if (it->found && it->quantity >= total)
            continue;

        reported.insert(key);
        // There is no Strict mode here: the fkc flag alone decides between a refusal and a
        // question, and it is read again for each reported pair.
        const bool ask = SettingFlag(QStringLiteral("fkc"));
        // The colon after the first word depends on the case: the first form is used when the pair
        // has a row or asking is allowed, the second only for a missing pair with no asking.
        const QString head = QStringLiteral("商品") + ((it->found || ask) ? QStringLiteral(":") : QStringLiteral("："))
                             + goods + '/' + lines.text(QStringLiteral("Goodsname")).trimmed()
                             + QStringLiteral("，仓库：") + lines.text(QStringLiteral("Ckname")).trimmed() + CR2;
        const QString quantity = stockFigureText(total);
        QString text;
        // There are four texts: a missing pair or a short stock, each as a refusal or as a
        // question. A missing pair shows stock 0.
        if (!it->found && !ask)
            text = head + QStringLiteral("库存数量：0， 出库数量：") + quantity + CR2
                   + QStringLiteral("库存无该商品！系统禁止负库存！");
        else if (!it->found)
            text = head + QStringLiteral("库存数量：0，出库数量：") + quantity + CR2
                   + QStringLiteral("库存无该商品！是否继续，继续执行可能造成负库存？！");
        else if (!ask)
            text = head + QStringLiteral("库存数量：") + stockFigureText(it->quantity) + QStringLiteral("，出库数量：")
                   + quantity + CR2 + QStringLiteral("库存数量不足！系统禁止负库存！");
        else
            text = head + QStringLiteral("库存数量：") + stockFigureText(it->quantity) + QStringLiteral("， 出库数量：")
                   + quantity + CR2 + QStringLiteral("库存数量不足！是否继续，继续执行可能造成负库存？！");
        if (!ask) {
            ShowInfo(text);
            return false;
        }
        // Any answer but 1 stops the caller. Answer 1 moves on, and this pair is not asked about
        // again.
        if (AskUser(2, text, QStringLiteral("库存检查")) != 1)
            return false;
    }
    return true;
}
