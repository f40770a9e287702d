#include "period/monthend.h"

#include "masterdata/masterrecords.h"
#include "period/monthcost.h"
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "tradebills/balances.h"
#include "tradebills/recostdb.h"
#include "tradebills/stockengine.h"

#include <QSqlQuery>

namespace {

const QString moduleName = QStringLiteral("月度结账");

QString iso(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// "coalesce(sum(case when k in ('A','B') then col end),0)": the sum of one
// column over the rows of the given bill kinds (k is substr(Billnum,1,4)).
QString kindSum(const QStringList &kinds, const QString &column)
{
    QStringList quoted;
    for (const QString &k : kinds)
        quoted << QLatin1Char('\'') + k + QLatin1Char('\'');
    return QStringLiteral("coalesce(sum(case when k in (%1) then %2 end),0)").arg(quoted.join(QLatin1Char(',')), column);
}

// The month's rows of a ledger with their bill kind.
QString monthRows(const QString &table, const QString &columns)
{
    return QStringLiteral("(select substr(Billnum,1,4) as k, %1 from %2 where Billdate>=? and Billdate<?)")
        .arg(columns, table);
}

const QStringList sales = {QStringLiteral("XSCK"), QStringLiteral("XSTH")};
QStringList one(const char *kind) { return {QLatin1String(kind)}; }

// The seven snapshots of the month, each replacing the month's rows.
bool writeSnapshots(const MonthPeriod &p, const MonthEndStep &step)
{
    const QString ym = p.yearMonth();
    const QString F = iso(p.first);
    const QString N = iso(p.next);
    const QString today = iso(CurrentDate());
    const auto stepped = [&step](bool ok) {
        if (ok && step)
            step();
        return ok;
    };
    for (const char *table : {"V_MonAllSums", "V_MonWl", "V_MonGoods", "V_MonJyzk", "V_MonYwSums", "V_MonXsSums",
                              "V_MonZj"})
        if (!ExecuteSQL(QStringLiteral("delete from %1 where YearMon=?").arg(QLatin1String(table)), {ym}))
            return false;

    // Receivables and payables by party, from the openings and the money
    // ledger without the rows kept out of the balances; no discount counts.
    const QString partySums = QStringLiteral(
        "select %1 as party, sum(case when Billdate<? then Getsum end) as g0, "
        "sum(case when Billdate<? then Paysum end) as p0, sum(case when Billdate>=? then Getsum end) as g1, "
        "sum(case when Billdate>=? then Paysum end) as p1 "
        "from V_BankAllList where %1<>'' and NoAccount=0 and Billdate<? group by %1");
    const QVariantList partyParams = {ym, today, F, F, F, F, N};
    if (!stepped(ExecuteSQL(
            QStringLiteral("insert into V_MonWl (YearMon, khnum, gysnum, FirGet, NowGet, YesGet, LastGet, OverDate) "
                           "select ?, khnum, '', fir, nowv, yes, fir+nowv-yes, ? from ("
                           "select k.khnum as khnum, coalesce(k.Qcys,0)-coalesce(k.Qcyus,0)-coalesce(b.g0,0)"
                           "+coalesce(b.p0,0) as fir, coalesce(b.p1,0) as nowv, coalesce(b.g1,0) as yes "
                           "from T_kh k left join (%1) b on b.party=k.khnum order by k.khnum)")
                .arg(partySums.arg(QStringLiteral("khnum"))),
            partyParams)))
        return false;
    if (!stepped(ExecuteSQL(
            QStringLiteral("insert into V_MonWl (YearMon, khnum, gysnum, FirPay, Nowpay, Yespay, lastpay, OverDate) "
                           "select ?, '', gysnum, fir, nowv, yes, fir+nowv-yes, ? from ("
                           "select s.gysnum as gysnum, coalesce(s.Qcyf,0)-coalesce(s.Qcyuf,0)+coalesce(b.g0,0)"
                           "-coalesce(b.p0,0) as fir, coalesce(b.g1,0) as nowv, coalesce(b.p1,0) as yes "
                           "from T_gys s left join (%1) b on b.party=s.gysnum order by s.gysnum)")
                .arg(partySums.arg(QStringLiteral("gysnum"))),
            partyParams)))
        return false;

    // The totals: stock and money before the month and at its end, and the
    // parties' figures just written.
    if (!stepped(ExecuteSQL(
            QStringLiteral(
                "insert into V_MonAllSums (YearMon, FirStoragesum, Storagesum, FirBanksum, Banksum, FirNotGetsum, "
                "NotGetsum, FirNotPaysum, NotPaysum, OverDate) "
                "select ?, st.f+st.i0-st.o0, st.f+st.i1-st.o1, bk.o+bk.g0-bk.p0, bk.o+bk.g1-bk.p1, "
                "wl.fg, wl.lg, wl.fp, wl.lp, ? from "
                "(select (select coalesce(sum(FirSum),0) from FirstStockpile) as f, "
                "coalesce(sum(case when Billdate<? then Incbsum end),0) as i0, "
                "coalesce(sum(case when Billdate<? then Outcbsum end),0) as o0, "
                "coalesce(sum(Incbsum),0) as i1, coalesce(sum(Outcbsum),0) as o1 "
                "from V_GoodsAllList where Billdate<?) st, "
                "(select (select coalesce(sum(Orgbalance),0) from T_bankkey) as o, "
                "coalesce(sum(case when Billdate<? then Getsum end),0) as g0, "
                "coalesce(sum(case when Billdate<? then Paysum end),0) as p0, "
                "coalesce(sum(Getsum),0) as g1, coalesce(sum(Paysum),0) as p1 "
                "from V_BankAllList where banknum<>'' and Billdate<?) bk, "
                "(select coalesce(sum(FirGet),0) as fg, coalesce(sum(LastGet),0) as lg, "
                "coalesce(sum(FirPay),0) as fp, coalesce(sum(lastpay),0) as lp from V_MonWl where YearMon=?) wl"),
            {ym, today, F, F, N, F, F, N, ym})))
        return false;

    // Goods items over all warehouses: opening, month and closing.
    if (!stepped(ExecuteSQL(
            QStringLiteral(
                "insert into V_MonGoods (YearMon, Goodsnum, FirQuan, Firsums, InQuan, InSums, OutQuan, OutSums, "
                "LastQuan, LastSums, OverDate) "
                "select ?, Goodsnum, fq, fs, iq, isum, oq, os, fq+iq-oq, fs+isum-os, ? from ("
                "select g.Goodsnum as Goodsnum, coalesce(o.q,0)+coalesce(l.iq0,0)-coalesce(l.oq0,0) as fq, "
                "coalesce(o.s,0)+coalesce(l.is0,0)-coalesce(l.os0,0) as fs, coalesce(l.iq1,0) as iq, "
                "coalesce(l.is1,0) as isum, coalesce(l.oq1,0) as oq, coalesce(l.os1,0) as os "
                "from T_Goods g "
                "left join (select Goodsnum, sum(FirQuantity) as q, sum(FirSum) as s from FirstStockpile "
                "group by Goodsnum) o on o.Goodsnum=g.Goodsnum "
                "left join (select Goodsnum, sum(case when Billdate<? then InQuantity end) as iq0, "
                "sum(case when Billdate<? then OutQuantity end) as oq0, "
                "sum(case when Billdate<? then Incbsum end) as is0, "
                "sum(case when Billdate<? then Outcbsum end) as os0, "
                "sum(case when Billdate>=? then InQuantity end) as iq1, "
                "sum(case when Billdate>=? then OutQuantity end) as oq1, "
                "sum(case when Billdate>=? then Incbsum end) as is1, "
                "sum(case when Billdate>=? then Outcbsum end) as os1 "
                "from V_GoodsAllList where Billdate<? group by Goodsnum) l on l.Goodsnum=g.Goodsnum "
                "order by g.Goodsnum)"),
            {ym, today, F, F, F, F, F, F, F, F, N})))
        return false;

    // Operating status: one pass over the month's rows of each ledger.
    const QString goodsMonth = monthRows(QStringLiteral("V_GoodsAllList"),
                                         QStringLiteral("InQuantity, Insum, Incbsum, OutQuantity, Outsum, Outcbsum"));
    const QString bankMonth = monthRows(QStringLiteral("V_BankAllList"), QStringLiteral("Getsum, Paysum"));
    const QStringList transfers = {QStringLiteral("YSTZ"), QStringLiteral("YFTZ")};
    const QString jyzkGoods =
        QStringList{kindSum(sales, "Outsum") + " - " + kindSum(sales, "Insum") + " as xssr",
                    kindSum(sales, "Outcbsum") + " - " + kindSum(sales, "Incbsum") + " as xscb",
                    kindSum(one("QTRK"), "Incbsum") + " as qtrk", kindSum(one("SPTJ"), "Incbsum") + " as sptj",
                    kindSum(one("CKDB"), "Incbsum") + " - " + kindSum(one("CKDB"), "Outcbsum") + " as ckdb",
                    kindSum(one("CKPD"), "Incbsum") + " as ckpd", kindSum(one("CKPD"), "Outcbsum") + " as pdout",
                    kindSum(one("QTCK"), "Outcbsum") + " as qtck"}
            .join(QStringLiteral(", "));
    const QString jyzkBank =
        QStringList{kindSum(one("QTSK"), "Getsum") + " as othget", kindSum(transfers, "Paysum") + " as sfin",
                    kindSum(transfers, "Getsum") + " as sfout", kindSum(one("ZJTZ"), "Getsum") + " as zjin",
                    kindSum(one("ZJTZ"), "Paysum") + " as zjout", kindSum(one("QTFK"), "Paysum") + " as othpay",
                    kindSum(one("FYZC"), "Paysum") + " as fareout"}
            .join(QStringLiteral(", "));
    if (!stepped(ExecuteSQL(
            QStringLiteral("insert into V_MonJyzk (YearMon, Getsums, Xssr, Xscb, Ckin, Ckout, Othpay, FareOut, Cwout, "
                           "PaySums, Lr, OverDate) "
                           "select ?, xssr+qtrk+sptj+ckdb+ckpd+othget+sfin+zjin, xssr, xscb, qtrk+sptj+ckdb+ckpd, "
                           "qtck+pdout, othpay, fareout, sfout+zjout, xscb+qtck+pdout+othpay+fareout, xssr-xscb, ? "
                           "from (select %1 from %2) g, (select %3 from %4) b")
                .arg(jyzkGoods, goodsMonth, jyzkBank, bankMonth),
            {ym, today, F, N, F, N})))
        return false;

    // Business amounts by bill kind.
    const QString ywGoods =
        QStringList{
            kindSum(one("CGRK"), "Insum") + " as a1",
            kindSum(one("CGTH"), "Outsum") + " as a2",
            kindSum(one("XSCK"), "Outsum") + " as a3",
            kindSum(one("XSCK"), "Outcbsum") + " as a4",
            kindSum(one("XSTH"), "Insum") + " as a5",
            kindSum(one("XSTH"), "Incbsum") + " as a6",
            kindSum(sales, "Outsum") + " - " + kindSum(sales, "Outcbsum") + " - (" + kindSum(sales, "Insum") + " - "
                + kindSum(sales, "Incbsum") + ") as a7",
            kindSum(one("QTRK"), "Incbsum") + " as a8",
            kindSum(one("QTCK"), "Outcbsum") + " as a9",
            kindSum(one("CKPD"), "Incbsum") + " as a14",
            kindSum(one("CKPD"), "Outcbsum") + " as a15",
            kindSum(one("CKDB"), "Incbsum") + " - " + kindSum(one("CKDB"), "Outcbsum") + " as a16",
            kindSum(one("SPTJ"), "Incbsum") + " as a17",
        }
            .join(QStringLiteral(", "));
    const QString ywBank =
        QStringList{
            kindSum(one("XSSK"), "Getsum") + " - " + kindSum(one("XSSK"), "Paysum") + " as a10",
            kindSum(one("JHFK"), "Paysum") + " - " + kindSum(one("JHFK"), "Getsum") + " as a11",
            kindSum(one("QTSK"), "Getsum") + " as a12",
            kindSum(one("QTFK"), "Paysum") + " as a13",
            kindSum(one("FYZC"), "Paysum") + " as a18",
            kindSum(one("YSTZ"), "Paysum") + " - " + kindSum(one("YSTZ"), "Getsum") + " as a19",
            kindSum(one("YFTZ"), "Getsum") + " - " + kindSum(one("YFTZ"), "Paysum") + " as a20",
            kindSum(one("ZJTZ"), "Getsum") + " - " + kindSum(one("ZJTZ"), "Paysum") + " as a21",
        }
            .join(QStringLiteral(", "));
    if (!stepped(ExecuteSQL(
            QStringLiteral("insert into V_MonYwSums (YearMon, Insums, Inbacksums, Outsums, OutCbsums, Outbacksums, "
                           "Outbackcb, lrsums, othinsums, othoutsums, Getsums, Paysums, OthGetsums, OthPaysums, Pdin, "
                           "Pdout, Dbsums, Tjsums, Faresums, tzgetsums, tzpaysums, tzzjsums, OverDate) "
                           "select ?, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, "
                           "a19, a20, a21, ? from (select %1 from %2) g, (select %3 from %4) b")
                .arg(ywGoods, goodsMonth, ywBank, bankMonth),
            {ym, today, F, N, F, N})))
        return false;

    // Sales and their returns.
    const QString xs = QStringLiteral(
        "select coalesce(sum(OutQuantity),0) as xq, coalesce(sum(Outsum),0) as xs, coalesce(sum(Outcbsum),0) as xc, "
        "coalesce(sum(InQuantity),0) as tq, coalesce(sum(Insum),0) as ts, coalesce(sum(Incbsum),0) as tc "
        "from %1 where k in ('XSCK','XSTH')")
                           .arg(goodsMonth);
    if (!stepped(ExecuteSQL(
            QStringLiteral("insert into V_MonXsSums (YearMon, Xsquan, Xssums, Xscbsums, thQuan, thsums, thCbsums, "
                           "sjsums, sjcbsums, lrsums, OverDate) "
                           "select ?, xq, xs, xc, tq, ts, tc, case when xs=0 and xc=0 then 0 else xs-ts end, xc-tc, "
                           "case when xs=0 and xc=0 then 0 else xs-xc+((0-ts)-(0-tc)) end, ? from (%1)")
                .arg(xs),
            {ym, today, F, N})))
        return false;

    // Settlement accounts.
    return stepped(ExecuteSQL(
        QStringLiteral(
            "insert into V_MonZj (YearMon, banknum, FirSums, NowGet, NowPay, LastSums, OverDate) "
            "select ?, num, fir, ng, np, fir+ng-np, ? from ("
            "select a.num as num, coalesce(a.Orgbalance,0)+coalesce(b.g0,0)-coalesce(b.p0,0) as fir, "
            "coalesce(b.g1,0) as ng, coalesce(b.p1,0) as np from T_bankkey a left join ("
            "select banknum, sum(case when Billdate<? then Getsum end) as g0, "
            "sum(case when Billdate<? then Paysum end) as p0, sum(case when Billdate>=? then Getsum end) as g1, "
            "sum(case when Billdate>=? then Paysum end) as p1 "
            "from V_BankAllList where banknum<>'' and Billdate<? group by banknum) b on b.banknum=a.num "
            "order by a.num)"),
        {ym, today, F, F, F, F, N}));
}

// Sets or clears the closed mark on the month's rows of every closed-month table.
bool markMonth(const QDate &from, const QDate &to, bool closed)
{
    const std::optional<QStringList> tables = ClosedMonthTables();
    if (!tables)
        return false;
    for (const QString &t : *tables)
        if (!ExecuteSQL(QStringLiteral("update %1 set SetAcc=? where Billdate>=? and Billdate<? and SetAcc<>?").arg(t),
                        {closed ? 1 : 0, iso(from), iso(to), closed ? 1 : 0}))
            return false;
    return true;
}

// Rows read whole before the loops that write.
struct StockPair
{
    QString goods, warehouse;
};
std::optional<QVector<StockPair>> stockPairs(bool negativeOnly)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select Goodsnum, Cknum from Stockpile %1 order by Goodsnum, Autoid")
                    .arg(negativeOnly ? QStringLiteral("where Quantity<0 or Unitsum<0 or Price<0") : QString())))
        return std::nullopt;
    QVector<StockPair> pairs;
    for (int i = 0; i < q.recordCount(); ++i)
        pairs.append({q.valueAt(i, 0).toString().trimmed(), q.valueAt(i, 1).toString().trimmed()});
    return pairs;
}

// 1 when the statement finds a row, 0 when none, -1 when it failed.
int anyRow(const QString &sql, const QVariantList &params = {})
{
    SqlQuery q;
    if (!q.open(sql, params))
        return -1;
    return q.isEmpty() ? 0 : 1;
}

enum class Stage { Ok, Refused, Failed, FailedShown };

// Steps 5 and 6 of the close: the month's automatic cost rows of an
// earlier run, the costs the re-costing could not find, the carry into
// the next month and the pairs carried at a negative price.
Stage costAndCarry(const MonthPeriod &p, const Transaction &tx)
{
    const QString F = iso(p.first);
    const QString N = iso(p.next);
    if (!ExecuteSQL(QStringLiteral("delete from TempMonHsBill")))
        return Stage::Failed;
    // A deleted automatic row leaves its amount in the stock row until the
    // pair is re-costed.
    SqlQuery autoRows;
    if (!autoRows.open(QStringLiteral("select distinct Goodsnum, Cknum from V_GoodsAllList where Billnum=? and "
                                      "Billdate>=? and Billdate<? and colum1=?"),
                       {monthAutoAdjustBill, F, N, monthAutoAdjustMark}))
        return Stage::Failed;
    for (int i = 0; i < autoRows.recordCount(); ++i)
        if (!FlagGoodsEdited(autoRows.valueAt(i, 0).toString(), autoRows.valueAt(i, 1).toString()))
            return Stage::Failed;
    if (!ExecuteSQL(QStringLiteral("delete from V_GoodsAllList where Billnum=? and Billdate>=? and Billdate<? "
                                   "and colum1=?"),
                    {monthAutoAdjustBill, F, N, monthAutoAdjustMark}))
        return Stage::Failed;

    const int stock = anyRow(QStringLiteral("select 1 from Stockpile limit 1"));
    if (stock < 0)
        return Stage::Failed;
    if (stock == 0)
        return Stage::Ok;

    const std::optional<QVector<StockPair>> negative = stockPairs(true);
    if (!negative)
        return Stage::Failed;
    for (const StockPair &s : *negative)
        if (RecostGoods(s.goods, s.warehouse, p.year(), p.month(), true) != RecostOutcome::Done)
            return Stage::FailedShown;
    const int missing = anyRow(QStringLiteral("select 1 from TempMonHsbill limit 1"));
    if (missing < 0)
        return Stage::Failed;
    if (missing == 1) {
        if (!EditMonthCostPrices(QStringLiteral("cb"), p.year(), p.month())) {
            if (!tx.ok())
                return Stage::FailedShown;
            ShowInfo(QStringLiteral("有商品缺少成本价格，无法完成本期结算！ 终止结账！"));
            return Stage::Refused;
        }
    }

    const std::optional<QVector<StockPair>> all = stockPairs(false);
    if (!all)
        return Stage::Failed;
    for (const StockPair &s : *all)
        if (CloseGoodsMonth(s.goods, s.warehouse, p.year(), p.month()) != RecostOutcome::Done)
            return Stage::Failed;
    if (!ExecuteSQL(QStringLiteral("delete from TempMonHsBill")))
        return Stage::Failed;
    if (!ExecuteSQL(QStringLiteral("insert into TempMonHsBill (Goodsnum, Cknum, Outquan, oldoutprice, oldoutsum) "
                                   "select trim(Goodsnum), trim(Cknum), Lastquan, Lastprice, Lastsums "
                                   "from V_MonOverGoods where Mons=? and Lastprice<0 order by Autoid"),
                    {N}))
        return Stage::Failed;
    const int abnormal = anyRow(QStringLiteral("select 1 from TempMonHsbill limit 1"));
    if (abnormal < 0)
        return Stage::Failed;
    // A cancelled entry leaves the negative price carried.
    if (abnormal == 1 && !EditMonthCostPrices(QString(), p.year(), p.month()) && !tx.ok())
        return Stage::FailedShown;
    return Stage::Ok;
}

void showFailure() { ShowMsg(3, 1, QStringLiteral("数据库连接错误！请重新登录！")); }

// The cached settings row read again without a message of its own: the
// close and the reopen report a failure once, in their own words. Read
// before the question, nothing inside the transaction has to reopen it.
bool rereadSettingsRow()
{
    Tfdm *dm = fdm();
    return dm && dm->ADOsys.open(QStringLiteral("select * from SysSetup where Autoid=1"));
}

// The carry reads the month's rows pair by pair and the snapshots and
// marks read them again: a page cache that keeps them saves reading the
// file over and over. Set beside the counted statements.
template<typename Work>
auto withLargePageCache(Work work)
{
    QSqlQuery q(connection());
    std::optional<int> previous;
    if (q.exec(QStringLiteral("pragma cache_size")) && q.next())
        previous = q.value(0).toInt();
    q.exec(QStringLiteral("pragma cache_size=-262144")); // 256 MiB
    auto result = work();
    if (previous)
        QSqlQuery(connection()).exec(QStringLiteral("pragma cache_size=%1").arg(*previous));
    return result;
}

// Steps 2 to 11 of the close inside one transaction. Stage::Failed has
// shown nothing yet.
Stage closeInTransaction(const MonthPeriod &p, const MonthEndStep &step)
{
    Transaction tx;
    const auto refuse = [&tx](Stage s) {
        tx.fail();
        return s;
    };
    ShowWait(QStringLiteral("正在核算往来余额，请稍后...."), 1);
    if (!recalcEverything())
        return refuse(Stage::Failed);
    ShowWait(QStringLiteral("正在核算商品成本，请稍后...."), 1);
    if (RecostAllGoods(QStringLiteral("edit")) != RecostOutcome::Done)
        return refuse(Stage::FailedShown);
    const int negative = anyRow(QStringLiteral("select 1 from Stockpile where Quantity<0 limit 1"));
    if (negative < 0)
        return refuse(Stage::Failed);
    if (negative == 1 && !SettingFlag(QStringLiteral("IsFstockover"))) {
        ShowInfo(QStringLiteral("当前库存存在负库存数据，系统禁止负库存结账！\r\r请检查即时库存表。"));
        return refuse(Stage::Refused);
    }
    if (const Stage s = costAndCarry(p, tx); s != Stage::Ok)
        return refuse(s);

    ShowWait(QStringLiteral("正在结账，请稍后...."), 1);
    if (step)
        step();
    if (!writeSnapshots(p, step) || !markMonth(p.first, p.next, true))
        return refuse(Stage::Failed);
    if (step)
        step();
    if (!ExecuteSQL(QStringLiteral("update SysSetup set NowDate=? where Autoid=1"), {iso(p.next)})
        || !WriteLog(moduleName, QString(), iso(p.next) + QStringLiteral("月度结账")) || !tx.commit())
        return refuse(Stage::Failed);
    return Stage::Ok;
}

// Steps 3 to 8 of the reopen inside one transaction.
bool reopenInTransaction(const MonthPeriod &p, const MonthEndStep &step)
{
    Transaction tx;
    const QString previous = p.previous.toString(QStringLiteral("yyyy-MM"));
    if (step)
        step();
    if (!markMonth(p.previous, p.first, false))
        return false;
    if (step)
        step();
    // The automatic cost rows go, and their pairs wait for re-costing so
    // that the stock loses their amounts.
    SqlQuery autoRows;
    if (!autoRows.open(QStringLiteral("select distinct Goodsnum, Cknum from V_GoodsAllList where Billnum=? and "
                                      "Billdate>=? and Billdate<? and colum1=?"),
                       {monthAutoAdjustBill, iso(p.previous), iso(p.first), monthAutoAdjustMark}))
        return false;
    for (int i = 0; i < autoRows.recordCount(); ++i)
        if (!FlagGoodsEdited(autoRows.valueAt(i, 0).toString(), autoRows.valueAt(i, 1).toString()))
            return false;
    if (!ExecuteSQL(QStringLiteral("delete from V_GoodsAllList where Billnum=? and Billdate>=? and Billdate<? "
                                   "and colum1=?"),
                    {monthAutoAdjustBill, iso(p.previous), iso(p.first), monthAutoAdjustMark})
        || !ExecuteSQL(QStringLiteral("delete from V_MonOverGoods where Mons>=? and Mons<?"),
                       {iso(p.first), iso(p.next)}))
        return false;
    for (const char *table :
         {"V_MonAllSums", "V_MonGoods", "V_MonJyzk", "V_MonWl", "V_MonXsSums", "V_MonYwSums", "V_MonZj"}) {
        if (!ExecuteSQL(QStringLiteral("delete from %1 where YearMon=?").arg(QLatin1String(table)), {previous}))
            return false;
        if (step)
            step();
    }
    return ExecuteSQL(QStringLiteral("update SysSetup set NowDate=? where Autoid=1"), {iso(p.previous)})
           && WriteLog(moduleName, QString(), iso(p.previous) + QStringLiteral("月度反结账")) && tx.commit();
}

} // namespace

std::optional<MonthPeriod> monthPeriodOf(const QDate &nowDate)
{
    if (!nowDate.isValid())
        return std::nullopt;
    MonthPeriod p;
    p.first = QDate(nowDate.year(), nowDate.month(), 1);
    p.next = p.first.addMonths(1);
    p.previous = p.first.addMonths(-1);
    return p;
}

bool reopenAllowed(const QDate &nowDate, const QDate &startDate)
{
    if (!nowDate.isValid() || !startDate.isValid())
        return false;
    return QDate(nowDate.year(), nowDate.month(), 1) > QDate(startDate.year(), startDate.month(), 1);
}

std::optional<QStringList> ClosedMonthTables()
{
    // Read without a message of its own: the close or reopen that asks
    // reports its failure once.
    SqlQuery q;
    if (!q.open(QStringLiteral("select m.name from sqlite_master m where m.type='table' "
                               "and exists (select 1 from pragma_table_info(m.name) p where lower(p.name)='billdate') "
                               "and exists (select 1 from pragma_table_info(m.name) p where lower(p.name)='setacc') "
                               "order by m.name")))
        return std::nullopt;
    QStringList tables;
    for (int i = 0; i < q.recordCount(); ++i) {
        const QString table = q.valueAt(i, 0).toString();
        if (PlainIdentifier(table))
            tables << table;
    }
    return tables;
}

MonthEndResult RunMonthClose(const MonthEndStep &step)
{
    if (!rereadSettingsRow()) {
        showFailure();
        return MonthEndResult::Failed;
    }
    const std::optional<MonthPeriod> period = monthPeriodOf(SettingDate(QStringLiteral("NowDate")));
    if (!period) {
        ShowMsg(2, 1, QStringLiteral("账套未启用，无法进行月度结账！"));
        return MonthEndResult::Refused;
    }
    const MonthPeriod &p = *period;
    if (!AskOkCancel(moduleName, QStringLiteral("确认要对") + p.yearMonth()
                                     + QStringLiteral("月的数据进行结账处理吗？月结后无法再录入该月数据！")))
        return MonthEndResult::Cancelled;

    const Stage stage = withLargePageCache([&] { return closeInTransaction(p, step); });
    // The settings row is a cached read: it follows the commit or the rollback.
    const bool reread = rereadSettingsRow();
    switch (stage) {
    case Stage::Ok:
        ShowMsg(2, 1, QStringLiteral("结账完成！ 当前业务月度期间：") + p.next.toString(QStringLiteral("yyyy-MM")));
        if (!reread)
            showFailure();
        return MonthEndResult::Done;
    case Stage::Refused:
        if (!reread)
            showFailure();
        return MonthEndResult::Refused;
    case Stage::Failed:
        showFailure();
        return MonthEndResult::Failed;
    case Stage::FailedShown:
        break;
    }
    return MonthEndResult::Failed;
}

MonthEndResult RunMonthReopen(const MonthEndStep &step)
{
    if (!rereadSettingsRow()) {
        showFailure();
        return MonthEndResult::Failed;
    }
    const QDate now = SettingDate(QStringLiteral("NowDate"));
    const std::optional<MonthPeriod> period = monthPeriodOf(now);
    if (!period) {
        ShowMsg(2, 1, QStringLiteral("账套未启用，无法进行月度结账！"));
        return MonthEndResult::Refused;
    }
    if (!reopenAllowed(now, SettingDate(QStringLiteral("StartDate")))) {
        ShowMsg(2, 1, QStringLiteral("当前月度期间已是启用月度，无法反结账！"));
        return MonthEndResult::Refused;
    }
    const MonthPeriod &p = *period;
    const QString previous = p.previous.toString(QStringLiteral("yyyy-MM"));
    if (!AskOkCancel(moduleName, QStringLiteral("确认要反结账到 ") + previous
                                     + QStringLiteral(" 期间吗？反结账后可继续添加修改该月数据！")))
        return MonthEndResult::Cancelled;

    const bool done = reopenInTransaction(p, step);
    const bool reread = rereadSettingsRow();
    if (!done) {
        showFailure();
        return MonthEndResult::Failed;
    }
    ShowInfo(QStringLiteral("反结账完成！ 当前业务月度期间：") + previous);
    if (!reread)
        showFailure();
    return MonthEndResult::Done;
}
