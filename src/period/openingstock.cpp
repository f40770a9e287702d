/*
 * Backs the opening-stock grid, whose rows live in FirstStockpile and are keyed by goods code and
 * warehouse code. It derives price or amount when a cell is left, range-checks the three figures,
 * and builds the grid, warehouse and goods reads. The save first validates every row, without
 * touching the database. Then, inside one transaction, it asks per row whether the pair is stored
 * and updates or inserts accordingly, each write paired with a log row. Any failure marks the
 * transaction failed and stops the loop, and the commit reports it.
 */
#include "period/openingstock.h"

#include "masterdata/quickfind.h"
#include "shell/dataaccess.h"
#include "shell/figurerange.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"

// Only a typed, non-zero amount with a non-zero quantity sets the price. For example, quantity 3
// and amount 10 give price 3.3333 and keep amount 10. In every other case the amount is
// recomputed, so quantity 0 with a typed amount of 10 gives amount 0.
OpeningFigures deriveOpeningFigures(double quantity, double price, double amount, bool amountTyped)
{
    if (amountTyped && amount != 0 && quantity != 0)
        return {RoundDecimals(4, amount / quantity), amount};
    return {price, quantity * price};
}

// The comparison ignores case. Any other name, "firsum" or an unknown one alike, gets the amount
// caption.
QString openingFigureCaption(const QString &field)
{
    if (field.compare(u"FirQuantity", Qt::CaseInsensitive) == 0)
        return QStringLiteral("期初数量");
    if (field.compare(u"FirPrice", Qt::CaseInsensitive) == 0)
        return QStringLiteral("成本价");
    return QStringLiteral("期初金额");
}

// Checks quantity, then price, then amount, and reports only the first that fails. The row index
// stays -1 here, and the save fills it in.
std::optional<OpeningFigureFault> openingFigureFault(double quantity, double price, double amount)
{
    auto fault = [](const char *field) {
        const QString f = QLatin1String(field);
        return OpeningFigureFault{-1, f, figureRangeWords(openingFigureCaption(f))};
    };
    if (!isTypedFigure(quantity))
        return fault("FirQuantity");
    if (!isTypedFigure(price))
        return fault("FirPrice");
    // Exact equality means "the amount was derived as quantity × price". Such an amount is held to
    // the wider book range, while any other amount counts as typed. For example, quantity 3 and
    // typed amount 10 derive price 3.3333, and 3 × 3.3333 = 9.9999 is not 10, so the typed range
    // applies.
    const bool computed = amount == quantity * price;
    if (computed ? !isBookFigure(amount) : !isTypedFigure(amount))
        return fault("firsum");
    return std::nullopt;
}

OpeningStockQuery openingStockQuery(const QString &warehouse, const QString &searchText)
{
    FindConditions where;
    if (!warehouse.isEmpty())
        where.add(QStringLiteral("a.cknum=?"), {warehouse});
    where.contains({QStringLiteral("a.Goodsnum"), QStringLiteral("b.Goodsname"), QStringLiteral("b.py")}, searchText);
    // Left joins keep opening rows whose goods, category or warehouse record is absent; those
    // columns come back null.
    return {QStringLiteral("select a.Autoid, a.Goodsnum, a.cknum, a.FirQuantity, a.FirPrice, a.FirSum, a.Rem, "
                           "b.Goodsname, b.Spec, b.Units, b.Snum, s.sortname, c.Ckname "
                           "from ((FirstStockpile a left join T_Goods b on a.Goodsnum=b.Goodsnum) "
                           "left join T_Goodssort s on b.Snum=s.Snum) "
                           "left join T_Storage c on a.cknum=c.cknum")
                + where.where() + QStringLiteral(" order by a.Autoid"),
            where.params()};
}

// A failed read returns an empty list, just like having no warehouses. Codes and names are
// trimmed.
QList<OpeningWarehouse> openingWarehouses()
{
    SqlQuery q;
    QList<OpeningWarehouse> out;
    if (!OpenSQL(q, QStringLiteral("select cknum, ckname from T_Storage order by cknum")))
        return out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.text(QStringLiteral("cknum")).trimmed(), q.text(QStringLiteral("ckname")).trimmed()});
    return out;
}

// Gives nullopt both when the read fails and when no goods item has that code.
std::optional<OpeningGoods> openingGoods(const QString &code)
{
    SqlQuery q;
    if (!OpenSQL(q, QStringLiteral("select Goodsnum, Goodsname, Spec, Units from T_Goods where Goodsnum=?"), {code})
        || q.isEmpty())
        return std::nullopt;
    q.first();
    return OpeningGoods{q.text(QStringLiteral("Goodsnum")), q.text(QStringLiteral("Goodsname")),
                        q.text(QStringLiteral("Spec")), q.text(QStringLiteral("Units"))};
}

std::optional<bool> openingStockStored(const QString &goodsnum, const QString &cknum)
{
    // Silent: a save that cannot read reports its own failure.
    SqlQuery q;
    if (!q.open(QStringLiteral("select count(*) as n from FirstStockpile where Goodsnum=? and cknum=?"),
                {goodsnum, cknum}))
        return std::nullopt;
    q.first();
    // True for any count above zero.
    return q.integer(QStringLiteral("n")) > 0;
}

bool SaveOpeningStock(const QList<OpeningStockRow> &rows, OpeningFigureFault *refused)
{
    for (int i = 0; i < rows.size(); ++i) {
        const OpeningStockRow &row = rows.at(i);
        // Rows with a blank goods code are skipped, here and in the write loop.
        if (row.goodsnum.trimmed().isEmpty())
            continue;
        if (std::optional<OpeningFigureFault> fault = openingFigureFault(row.quantity, row.price, row.amount)) {
            // i counts skipped rows too, so it indexes the list the caller passed.
            fault->row = i;
            ShowMsg(2, 1, fault->message, QStringLiteral("商品：") + row.goodsname);
            if (refused)
                *refused = *fault;
            return false;
        }
    }
    Transaction tx;
    for (const OpeningStockRow &row : rows) {
        // After the first failure the remaining rows are left unwritten.
        if (!tx.ok())
            break;
        const QString goods = row.goodsnum.trimmed();
        const QString warehouse = row.cknum.trimmed();
        if (goods.isEmpty())
            continue;
        // Whether the pair is already stored decides between update and insert. Codes are compared
        // trimmed, as they are written.
        const std::optional<bool> stored = openingStockStored(goods, warehouse);
        if (!stored) {
            tx.fail();
            break;
        }
        const QVariantList figures = {row.quantity, row.price, row.amount, row.rem.trimmed()};
        if (*stored) {
            if (!ExecuteSQL(QStringLiteral("update FirstStockpile set FirQuantity=?, FirPrice=?, FirSum=?, Rem=? "
                                           "where Goodsnum=? and cknum=?"),
                            figures + QVariantList{goods, warehouse})
                || !WriteLog(OpeningStockModule, QStringLiteral("修改"), QStringLiteral("商品：") + row.goodsname))
                tx.fail();
        } else {
            if (!ExecuteSQL(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirPrice, FirSum, Rem) "
                                           "values (?, ?, ?, ?, ?, ?)"),
                            QVariantList{goods, warehouse} + figures)
                || !WriteLog(OpeningStockModule, QStringLiteral("新增"), QStringLiteral("商品：") + row.goodsname))
                tx.fail();
        }
    }
    // Commit fails when any step was marked failed. With only blank rows, nothing is written and
    // the result is true.
    if (!tx.commit()) {
        ShowMsg(3, 1, QStringLiteral("保存失败,请关闭程序后再试"));
        return false;
    }
    return true;
}

// Runs a single statement with no transaction and no log row.
bool DeleteOpeningStock(const QString &goodsnum, const QString &cknum)
{
    return ExecuteSQL(QStringLiteral("delete from FirstStockpile where Goodsnum=? and cknum=?"),
                      {goodsnum.trimmed(), cknum.trimmed()});
}
