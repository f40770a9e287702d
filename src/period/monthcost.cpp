/*
 * Backs the month-end cost entry. EditMonthCostPrices calls whatever was installed through
 * setMonthCostEntry. LoadMonthCostLines reads TempMonHsbill into grid lines, and
 * ConfirmMonthCostPrices checks the entered prices before writing them. In mode "cb" the prices go
 * onto every TempMonHsbill row of the item and the month's T_GoodsMoncb row, and each listed pair
 * is re-costed. In any other mode each pair gets an automatic adjustment ledger row, then is
 * re-costed and closed for the month. The writes commit together or not at all.
 */
#include "period/monthcost.h"

#include "shell/dataaccess.h"
#include "shell/figurerange.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "tradebills/ledgers.h"
#include "tradebills/recostdb.h"

#include <QDate>

namespace {

// The installed entry; empty until setMonthCostEntry runs, and EditMonthCostPrices answers false
// while it is.
MonthCostEntry g_entry;

// Six places for the TempMonHsbill and T_GoodsMoncb figures, eight for the adjustment row's
// Incbsum.
double r6(double x) { return RoundDecimals(6, x); }
double r8(double x) { return RoundDecimals(8, x); }

// A grid cell's value as a number: empty or text that is not a number reads 0.
double priceOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    // Read through text, so " 12.5 " reads 12.5 and "abc" reads 0.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// How a write ended: a failed re-costing has shown its own message.
enum class Written { Ok, Failed, RecostFailed };

Written writeMissingCosts(const QDate &month, const QVector<MonthCostLine> &lines)
{
    const QString from = month.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = month.addMonths(1).toString(QStringLiteral("yyyy-MM-dd"));
    SqlStatement rowsOf(QStringLiteral("select Autoid, outquan from TempMonHsbill where goodsnum=? order by Autoid"));
    SqlStatement setRow(QStringLiteral("update TempMonHsbill set cbprice=?, cbsum=? where Autoid=?"));
    SqlStatement monthRow(
        QStringLiteral("select Autoid from T_GoodsMoncb where goodsnum=? and cbdate>=? and cbdate<? order by Autoid"));
    SqlStatement setMonth(QStringLiteral("update T_GoodsMoncb set cbprice=? where Autoid=?"));
    SqlStatement addMonth(QStringLiteral("insert into T_GoodsMoncb (Goodsnum, cbprice, cbdate) values (?,?,?)"));
    for (const MonthCostLine &l : lines) {
        const double price = priceOf(l.cbprice);
        if (!rowsOf.exec({l.goodsnum}))
            return Written::Failed;
        // The item's rows are collected before any update. Each then gets the price and price ×
        // quantity, e.g. 12.5 × 3 gives a cbsum of 37.5.
        QVector<QPair<qint64, double>> rows;
        while (rowsOf.nextRow())
            rows.append({rowsOf.value(0).toLongLong(), rowsOf.value(1).toDouble()});
        for (const auto &[id, qty] : rows)
            if (!setRow.exec({r6(price), r6(price * qty), id}))
                return Written::Failed;
        if (!monthRow.exec({l.goodsnum, from, to}))
            return Written::Failed;
        // Only the month's first T_GoodsMoncb row is repriced, and the empty loop drains the rest.
        // Without such a row, one is inserted dated the month's first day.
        const QVariant existing = monthRow.nextRow() ? monthRow.value(0) : QVariant();
        while (monthRow.nextRow()) {
        }
        if (existing.isValid() ? !setMonth.exec({r6(price), existing})
                               : !addMonth.exec({l.goodsnum, r6(price), from}))
            return Written::Failed;
    }
    // Each goods/warehouse pair is re-costed once, in the order it first appears in TempMonHsbill.
    // The first pair that is not Done stops the write.
    SqlQuery pairs;
    if (!pairs.open(QStringLiteral("select goodsnum, cknum from TempMonHsbill group by goodsnum, cknum "
                                   "order by min(Autoid)")))
        return Written::Failed;
    for (int i = 0; i < pairs.recordCount(); ++i)
        if (RecostGoods(pairs.valueAt(i, 0).toString().trimmed(), pairs.valueAt(i, 1).toString().trimmed(), {}, {},
                        false)
            != RecostOutcome::Done)
            return Written::RecostFailed;
    return Written::Ok;
}

Written writeAbnormalCosts(const QDate &month, const QString &year, const QString &monthText,
                        const QVector<MonthCostLine> &lines)
{
    const QDate last = month.addMonths(1).addDays(-1);
    const QString day = last.toString(QStringLiteral("yyyy-MM-dd"));
    // Numbers the automatic rows 1, 2, … in line order.
    int rownum = 0;
    for (const MonthCostLine &l : lines) {
        const double price = priceOf(l.cbprice);
        GoodsLedgerRow r = goodsLedgerRow(day, monthAutoAdjustBill, ++rownum, l.goodsnum, l.cknum);
                r.Insum = l.oldoutprice;
        r.Outsum = price;
        // The new cost of the carried quantity less its old amount: price 10, outquan 4 and
        // oldoutsum −20 give 40 − (−20) = 60.
        r.Incbsum = r8(price * l.outquan - l.oldoutsum);
        r.Iotype = QStringLiteral("商品调价");
        r.zy = QStringLiteral("月结成本差异，自动生成调价单");
        // Timed at the last second of the month's last day.
        r.Indate = day + QStringLiteral(" 23:59:59");
        r.Colum1 = monthAutoAdjustMark;
        r.czy = loginContext().CurrentUser;
        if (!WriteGoodsLedgerRow(r))
            return Written::Failed;
    }
    // Runs only after every adjustment row is written; CloseGoodsMonth then carries the pair again
    // for year and monthText.
    for (const MonthCostLine &l : lines) {
        if (RecostGoods(l.goodsnum.trimmed(), l.cknum.trimmed(), {}, {}, false) != RecostOutcome::Done)
            return Written::RecostFailed;
        if (CloseGoodsMonth(l.goodsnum.trimmed(), l.cknum.trimmed(), year, monthText) != RecostOutcome::Done)
            return Written::Failed;
    }
    return Written::Ok;
}

} // namespace

void setMonthCostEntry(MonthCostEntry entry) { g_entry = std::move(entry); }
bool hasMonthCostEntry() { return bool(g_entry); }

bool EditMonthCostPrices(const QString &mode, const QString &year, const QString &month)
{
    return g_entry && g_entry(mode, year, month);
}

bool isMissingCostMode(const QString &mode) { return mode == QLatin1String("cb"); }

QString monthCostSql(const QString &mode)
{
    const QString named = QStringLiteral(
        "select M.*, G.Goodsname as goodsname, S.Ckname as ckname, G.Spec as spec from TempMonHsbill M "
        "left join T_Goods G on G.Goodsnum=M.Goodsnum left join T_Storage S on S.Cknum=M.Cknum");
    // In "cb" mode there is one row per item and distinct price, in first-appearance order.
    // Otherwise there is one row per TempMonHsbill row, by goods item and then Autoid.
    if (isMissingCostMode(mode))
        return QStringLiteral("select goodsnum, goodsname, spec, cbprice from (%1) as A1 "
                              "group by goodsnum, goodsname, spec, cbprice order by min(Autoid)")
            .arg(named);
    return QStringLiteral("select goodsnum, goodsname, spec, cknum, ckname, outquan, oldoutprice, cbprice, oldoutsum "
                          "from (%1) as A1 order by goodsnum, Autoid")
        .arg(named);
}

std::optional<QVector<MonthCostLine>> LoadMonthCostLines(const QString &mode)
{
    SqlQuery q;
    if (!q.open(monthCostSql(mode)))
        return std::nullopt;
    QVector<MonthCostLine> lines;
    for (q.first(); !q.eof(); q.next()) {
        MonthCostLine l;
        l.goodsnum = q.text(QStringLiteral("goodsnum"));
        l.goodsname = q.text(QStringLiteral("goodsname"));
        l.spec = q.text(QStringLiteral("spec"));
        l.cknum = q.text(QStringLiteral("cknum"));
        l.ckname = q.text(QStringLiteral("ckname"));
        l.outquan = q.number(QStringLiteral("outquan"));
        l.oldoutprice = q.number(QStringLiteral("oldoutprice"));
        l.oldoutsum = q.number(QStringLiteral("oldoutsum"));
        l.cbprice = q.value(QStringLiteral("cbprice"));
        lines.append(l);
    }
    return lines;
}

bool acceptablePrice(const QVariant &price)
{
    const double p = priceOf(price);
    // isTypedFigure keeps out what the books cannot hold, so "nan" or 1e12 fail even though they
    // are above 0.
    return isTypedFigure(p) && p > 0;
}

int firstBadPriceRow(const QVector<MonthCostLine> &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (!acceptablePrice(lines[i].cbprice))
            return i + 1;
    return 0;
}

QString badPriceRowText(const QVector<MonthCostLine> &lines)
{
    // Prices 5, empty and 3 give row 2; the empty cell reads 0, so its words are the "小于等于0" ones.
    const int bad = firstBadPriceRow(lines);
    if (bad == 0)
        return {};
    const QString row = QStringLiteral("第") + QString::number(bad) + QStringLiteral("行商品");
    // A price no stored column holds ("nan", "inf", 1e12 or more) has the
    // range words, whatever its sign.
    if (!isTypedFigure(priceOf(lines[bad - 1].cbprice)))
        return row + MonthCostRangeText;
    return row + QStringLiteral("成本价格不能小于等于0！");
}

MonthCostResult ConfirmMonthCostPrices(const QString &mode, const QString &year, const QString &month,
                                       const QVector<MonthCostLine> &lines)
{
    if (const QString bad = badPriceRowText(lines); !bad.isEmpty()) {
        ShowInfo(bad);
        return MonthCostResult::Refused;
    }
    // Writes go to the month NowDate lies in, from its first day. An unreadable NowDate returns
    // Failed before anything is written.
    const QDate now = SettingDate(QStringLiteral("NowDate"));
    if (!now.isValid())
        return MonthCostResult::Failed;
    const QDate first(now.year(), now.month(), 1);
    Written written = Written::Failed;
    {
        Transaction tx;
        written = isMissingCostMode(mode) ? writeMissingCosts(first, lines)
                                          : writeAbnormalCosts(first, year, month, lines);
        // Only a complete Ok write is committed; any other outcome leaves the block with tx
        // uncommitted.
        if (written == Written::Ok && !tx.commit())
            written = Written::Failed;
    }
    // RecostFailed gets no second message here.
    if (written == Written::Failed)
        ShowMsg(3, 1, QStringLiteral("数据库连接错误！请重新登录！"));
    return written == Written::Ok ? MonthCostResult::Done : MonthCostResult::Failed;
}
