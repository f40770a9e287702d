/*
 * Finds figures the books hold that are out of range or not finite, and words a refusal naming the
 * first one. checkStoredFigures walks a fixed list of stored-figure columns with one query per
 * table. SQLite drops the rows plainly in range, and only the rest are judged with isStoredFigure.
 * checkComputedBalances instead recomputes each party's and account's balance in money units from
 * its openings and ledger rows. Both fill a StoredFigureCheck whose read flag separates a failed
 * read from a refusal. balanceRecomputationRefusal runs the first for the openings before it runs
 * the second.
 */
#include "period/storedfigures.h"

#include "shell/dataaccess.h"
#include "shell/moneyunits.h"
#include "shell/sqlfunctions.h"
#include "tradebills/balances.h"
#include "tradebills/goodsbillrules.h"

#include <cmath>
#include <vector>

namespace {

struct StoredFigureColumn
{
    // A StoredFigureRows bit; the column is read only when the caller's mask includes it.
    unsigned rows; // the set it belongs to
    const char *column;
    const char *caption;
    bool ranged; // false: a price, which only has to be a finite number
};

// A table of stored figures and how its rows are named.
struct StoredFigureTable
{
    const char *table;
    const char *who;         // 客户, 供应商, 结算账户, 商品
    const char *code, *name; // columns naming the row (t. is the table)
    const char *warehouse;   // stock rows: their warehouse's code column, else nullptr
    unsigned month;          // carried stock: the set whose rows are those of one month (Mons), else 0
    std::vector<StoredFigureColumn> figures;
};

// Tables in the order they are checked: parties and accounts, then opening, live and carried
// stock. V_MonOverGoods appears twice, once for each month set, so the same columns get captions
// for the carry into the month and the carry out of it.
const std::vector<StoredFigureTable> &storedFigureTables()
{
    static const std::vector<StoredFigureTable> tables = {
        {"T_kh", "客户", "t.khnum", "t.khname", nullptr, 0,
         {{PartyOpenings, "Qcys", "期初应收", true}, {PartyOpenings, "Qcyus", "期初预收", true},
          {PartyOpenings, "Balances", "期初余额", true}, {PartyBalances, "YsSum", "应收余额", true},
          {PartyBalances, "YusSum", "预收余额", true}, {PartyBalances, "BalSum", "往来余额", true}}},
        {"T_gys", "供应商", "t.gysnum", "t.gysname", nullptr, 0,
         {{PartyOpenings, "Qcyf", "期初应付", true}, {PartyOpenings, "Qcyuf", "期初预付", true},
          {PartyOpenings, "Balances", "期初余额", true}, {PartyBalances, "YfSum", "应付余额", true},
          {PartyBalances, "YufSum", "预付余额", true}, {PartyBalances, "BalSum", "往来余额", true}}},
        {"T_bankkey", "结算账户", "t.num", "t.Bankkey", nullptr, 0,
         {{PartyOpenings, "orgbalance", "期初余额", true}, {PartyBalances, "balance", "余额", true}}},
        {"FirstStockpile", "商品", "t.Goodsnum", "g.Goodsname", "t.cknum", 0,
         {{OpeningStock, "FirQuantity", "期初数量", true}, {OpeningStock, "FirPrice", "成本价", false},
          {OpeningStock, "FirSum", "期初金额", true}}},
        {"Stockpile", "商品", "t.Goodsnum", "g.Goodsname", "t.Cknum", 0,
         {{LiveStock, "Quantity", "库存数量", true}, {LiveStock, "Price", "单价", false},
          {LiveStock, "Unitsum", "库存金额", true}}},
        {"V_MonOverGoods", "商品", "t.Goodsnum", "g.Goodsname", "t.Cknum", MonthCarry,
         {{MonthCarry, "Lastquan", "上月结转数量", true}, {MonthCarry, "Lastprice", "上月结转单价", false},
          {MonthCarry, "Lastsums", "上月结转金额", true}}},
        {"V_MonOverGoods", "商品", "t.Goodsnum", "g.Goodsname", "t.Cknum", NextMonthCarry,
         {{NextMonthCarry, "Lastquan", "本月结转数量", true}, {NextMonthCarry, "Lastprice", "本月结转单价", false},
          {NextMonthCarry, "Lastsums", "本月结转金额", true}}},
    };
    return tables;
}

// "客户 “K1 客户一”": the code, and the name when there is one.
QString storedSubject(const QString &who, const QString &code, const QString &name)
{
    // Both parts are trimmed. When the name is empty only the code is quoted, for example 商品 “G1”.
    const QString c = code.trimmed(), n = name.trimmed();
    return who + QStringLiteral(" “") + (n.isEmpty() ? c : c + QLatin1Char(' ') + n) + QStringLiteral("”");
}

QString storedRefusal(const QString &subject, const QString &caption)
{
    // The caption is worded by figureRangeMessage and prefixed with the subject and 的.
    return subject + QStringLiteral(" 的") + figureRangeMessage(caption);
}

// A value as read: NULL counts 0; text or a blob is no figure.
bool storedValueHeld(const QVariant &v, bool ranged)
{
    // NULL passes, as a stored 0 would. Any type other than the numeric ones listed fails,
    // whatever text it holds.
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        break;
    default:
        return false;
    }
    const double x = v.toDouble();
    return ranged ? isStoredFigure(x) : std::isfinite(x);
}

// A figure SQLite can tell is safe without the exact rule: a number well
// inside the range. Only the rows left over are read and judged in full.
QString storedPlainlyHeld(const QString &column)
{
    // Rows matching this expression are dropped by the query. For column Qcys it gives (t.Qcys is
    // null or (typeof(t.Qcys) in ('integer','real') and abs(t.Qcys) < 8.9e12)).
    return QStringLiteral("(t.%1 is null or (typeof(t.%1) in ('integer','real') and abs(t.%1) < 8.9e12))").arg(column);
}

// One pass over the table for the figures of the sets asked for.
bool checkStoredTable(const StoredFigureTable &t, unsigned rows, const QDate &month, StoredFigureCheck &out)
{
    // figures, columns and held stay parallel, so figure i is read back from result column 4 + i.
    std::vector<const StoredFigureColumn *> figures;
    QStringList columns, held;
    for (const StoredFigureColumn &f : t.figures) {
        if (!(rows & f.rows))
            continue;
        figures.push_back(&f);
        const QString column = QLatin1String(f.column);
        columns << QStringLiteral("t.") + column;
        // A price only has to be a number.
        held << (f.ranged ? storedPlainlyHeld(column)
                          : QStringLiteral("(t.%1 is null or typeof(t.%1) in ('integer','real') and abs(t.%1) < 1e300)")
                                .arg(column));
    }
    // A table with no column in the mask is never queried.
    if (figures.empty())
        return true;
    const bool stock = t.warehouse != nullptr;
    // The first four result columns are code, name, warehouse code and warehouse name. Tables
    // without stock select '' for the last two, so the figures always start at index 4.
    QString sql = QStringLiteral("select %1, %2, %3, %4, %5 from %6 t ")
                      .arg(QLatin1String(t.code), QLatin1String(t.name),
                           stock ? QLatin1String(t.warehouse) : QStringLiteral("''"),
                           stock ? QStringLiteral("w.ckname") : QStringLiteral("''"), columns.join(QStringLiteral(", ")),
                           QLatin1String(t.table));
    // The warehouse column's t. prefix is cut off for the join, so t.Cknum becomes Cknum.
    if (stock)
        sql += QStringLiteral("left join T_Goods g on g.Goodsnum=t.Goodsnum "
                              "left join T_Storage w on w.cknum=t.%1 ")
                   .arg(QLatin1String(t.warehouse).mid(2));
    QVariantList params;
    // Only rows where at least one requested column fails its SQL test are returned.
    QString where = QStringLiteral("not (%1)").arg(held.join(QStringLiteral(" and ")));
    // Carried-stock rows are limited to one Mons value: the month's first day for MonthCarry and
    // the next month's first day for NextMonthCarry.
    if (t.month) {
        const QDate first(month.year(), month.month(), 1);
        where = QStringLiteral("t.Mons=? and ") + where;
        params << (t.month == MonthCarry ? first : first.addMonths(1)).toString(QStringLiteral("yyyy-MM-dd"));
    }
    sql += QStringLiteral("where ") + where + QStringLiteral(" order by t.Autoid");
    SqlQuery q;
    if (!q.open(sql, params))
        return false;
    // Rows arrive in Autoid order and columns in list order. The first failing figure names its
    // row, and for stock also its warehouse; then the pass ends. The function returns false only
    // when the query fails.
    for (int row = 0; row < q.recordCount(); ++row) {
        for (int i = 0; i < int(figures.size()); ++i) {
            const StoredFigureColumn &f = *figures[i];
            if (storedValueHeld(q.valueAt(row, 4 + i), f.ranged))
                continue;
            QString subject =
                storedSubject(QString::fromUtf8(t.who), q.valueAt(row, 0).toString(), q.valueAt(row, 1).toString());
            if (stock)
                subject += QStringLiteral(" 在 ")
                           + storedSubject(QString(), q.valueAt(row, 2).toString(), q.valueAt(row, 3).toString()).trimmed();
            out.refusal = storedRefusal(subject, QString::fromUtf8(f.caption));
            return true;
        }
    }
    return true;
}

} // namespace

StoredFigureCheck checkStoredFigures(unsigned rows, const QDate &month)
{
    StoredFigureCheck out;
    for (const StoredFigureTable &t : storedFigureTables()) {
        // Carried-stock tables need a month; without a valid one they are skipped.
        if (t.month && !month.isValid())
            continue;
        // A failed read returns at once with read still false. A refusal stops the walk with read
        // set to true.
        if (!checkStoredTable(t, rows, month, out))
            return out;
        if (!out.refusal.isEmpty())
            break;
    }
    out.read = true;
    return out;
}

StoredFigureCheck checkComputedBalances()
{
    StoredFigureCheck out;
    // Customers are checked first, then suppliers. Each pass reads the ledger shares from the
    // earliest date and then the parties in Autoid order.
    for (const bool supplier : {false, true}) {
        PartySides shares;
        // From the earliest date on: every dated row and the undated ones.
        if (!ReadPartySharesFrom(supplier, QStringLiteral(""), QString(), shares))
            return out;
        SqlQuery q;
        if (!q.open(supplier ? QStringLiteral("select gysnum, gysname, Qcyf, Qcyuf from T_gys order by Autoid")
                             : QStringLiteral("select khnum, khname, Qcys, Qcyus from T_kh order by Autoid")))
            return out;
        const QString who = supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
        const QString captions[] = {supplier ? QStringLiteral("应付余额") : QStringLiteral("应收余额"),
                                    supplier ? QStringLiteral("预付余额") : QStringLiteral("预收余额"),
                                    QStringLiteral("往来余额")};
        for (int row = 0; row < q.recordCount(); ++row) {
            const QString code = q.valueAt(row, 0).toString();
            const PartyTotals rows = shares.value(partyKey(code));
            // Each side is the opening in money units plus that party's ledger rows, and the
            // balance is side 0 less side 1. The first total whose value() tests false is named
            // with the caption at the same index.
            UnitsTotal side[2];
            for (int s = 0; s < 2; ++s) {
                side[s] = UnitsTotal(moneyUnits(q.valueAt(row, 2 + s).toDouble()));
                side[s] += rows.side[s];
            }
            UnitsTotal balance = side[0];
            balance -= side[1];
            const UnitsTotal figures[] = {side[0], side[1], balance};
            for (int i = 0; i < 3; ++i)
                if (!figures[i].value()) {
                    out.refusal = storedRefusal(storedSubject(who, code, q.valueAt(row, 1).toString()), captions[i]);
                    out.read = true;
                    return out;
                }
        }
    }
    // Each account's balance is its opening plus the summed Getsum less the summed Paysum of its
    // ledger rows, grouped by banknum. Rows with an empty banknum are left out, and the left join
    // keeps accounts that have no rows.
    SqlQuery q;
    if (!q.open(QStringLiteral("select k.num, k.Bankkey, coalesce(k.orgbalance,0), a.g, a.p from T_bankkey k "
                               "left join (select banknum, UnitsSum(Getsum) as g, UnitsSum(Paysum) as p "
                               "from V_BankAllList where banknum<>'' group by banknum) a on a.banknum=k.num "
                               "order by k.Autoid")))
        return out;
    for (int row = 0; row < q.recordCount(); ++row) {
        UnitsTotal balance(moneyUnits(q.valueAt(row, 2).toDouble()));
        balance += unitsOfSql(q.valueAt(row, 3));
        balance -= unitsOfSql(q.valueAt(row, 4));
        if (!balance.value()) {
            out.refusal = storedRefusal(storedSubject(QStringLiteral("结算账户"), q.valueAt(row, 0).toString(),
                                          q.valueAt(row, 1).toString()),
                                    QStringLiteral("余额"));
            // Only the first account out of range is named; read is still set below.
            break;
        }
    }
    out.read = true;
    return out;
}

QString storedFigureRefusal(const QString &who, const QString &code, const QString &name, const QString &caption)
{
    return storedRefusal(storedSubject(who, code, name), caption);
}

QString balanceRecomputationRefusal()
{
    // The openings first: past the range, the balances made from them fail
    // too, and would be named in place of the figure at fault.
    const StoredFigureCheck stored = checkStoredFigures(PartyOpenings);
    if (!stored.read || !stored.refusal.isEmpty())
        return stored.refusal;
    // Otherwise the recomputed balances decide, and a failed read there also gives an empty
    // string.
    return checkComputedBalances().refusal;
}
