// The month-end close (balances, re-costing of the queue, stock check,
// carry, the seven snapshots, the marks and the new month) of a started set
// with 5,000 goods x warehouses pairs, 1,000 customers, 200 suppliers and 10
// accounts, holding 1,000,000 ledger rows of the month in date order:
// 700,000 goods rows of purchase-in and sales-out bills (ten lines a bill,
// with their headers) and 300,000 money rows. Stock, carry and balances
// agree, nothing waits for re-costing and no stock is negative.
//
// Baseline, in the same run and journal mode: one Billdate-ordered read of
// the month's rows of both ledgers, inserting as many snapshot and carry
// rows, and the SetAcc update of those rows, in one transaction. Each timed
// run works on its own copy of the file.
//
// The same month after 0, 6 and 24 earlier closed months of as many rows
// each: their rows marked closed and the snapshot rows a close opens from
// (parties, goods, accounts, totals) written directly with the figures a
// close of each month would store, from the opening data and the rows up to
// each month's end, a party's two kept sides among them (its rows count on
// the receivable or payable side: no advances, discounts or write-offs);
// the carry into the month from the ledger.
// "--history N" runs the month after N earlier closed months alone.

#include "benchsupport.h"

#include "period/monthend.h"
#include "tradebills/balances.h"

#include <QCoreApplication>

namespace {

const QString dataFile = QStringLiteral("data/QXTStandData.qdb");

struct Size
{
    int goods = 1000, warehouses = 5, customers = 1000, suppliers = 200, accounts = 10;
    int goodsRows = 700000, moneyRows = 300000; // of each month
    int history = 0; // earlier closed months before March 2024
};

// A recursive series 0..count-1 named n(i).
QString series(qint64 count)
{
    return QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<")
           + QString::number(count - 1) + QStringLiteral(") ");
}

QString firstMonth(const Size &s) { return QDate(2024, 3, 1).addMonths(-s.history).toString(Qt::ISODate); }

// Row i of perMonth rows a month as m (its month from the first) and j (its
// place in the month), with its day: every month holds the same rows in
// date order.
QString monthRows(const Size &s, int perMonth)
{
    const QString c = QString::number(perMonth);
    return "m as (select i, i/" + c + " as m, i%" + c + " as j from n), d as (select *, date('" + firstMonth(s)
           + "', '+'||m||' months', '+'||(j*28/" + c + ")||' days') as day from m) ";
}

// The earlier months as mon(ym), for the snapshot rows.
QString earlierMonths(const Size &s)
{
    return "with recursive mon(k, ym) as (select 1, '" + firstMonth(s).left(7)
           + "' union all select k+1, substr(date(ym||'-01','+1 month'),1,7) from mon where k<"
           + QString::number(s.history) + ") ";
}

// What a close of every earlier month stores in the snapshot tables the next
// close opens from: the running sums, month by month, of the opening data
// and the rows.
void writeEarlierSnapshots(bench::Shop &shop, const Size &s)
{
    const QString before = QStringLiteral("Billdate<'2024-03-01'");
    const QString running = QStringLiteral(" window w as (partition by c order by ym rows unbounded preceding)");
    // A party's month: g and p of its rows kept in the balances.
    for (const bool supplier : {false, true}) {
        const QString code = supplier ? "gysnum" : "khnum";
        const QString opening = supplier ? "coalesce(t.Qcyf,0)-coalesce(t.Qcyuf,0)" : "coalesce(t.Qcys,0)-coalesce(t.Qcyus,0)";
        const QString second = supplier ? "coalesce(t.Qcyuf,0)" : "coalesce(t.Qcyus,0)";
        shop.run(earlierMonths(s) + ", fl as (select " + code + " as c, substr(Billdate,1,7) as ym, sum(Getsum) as g, "
                 "sum(Paysum) as p from V_BankAllList where " + code + "<>'' and NoAccount=0 and " + before
                 + " group by 1, 2), grid as (select mon.ym as ym, t." + code + " as c, " + opening
                 + " as o, " + second + " as u, coalesce(fl.g,0) as g, coalesce(fl.p,0) as p from mon cross join "
                 + (supplier ? "T_gys" : "T_kh") + " t left join fl on fl.c=t." + code
                 + " and fl.ym=mon.ym), run as (select ym, c, g, p, u, o"
                 + (supplier ? "+sum(g) over w-sum(p) over w" : "-sum(g) over w+sum(p) over w")
                 + " as last from grid" + running + ") "
                 + (supplier ? "insert into V_MonWl(YearMon,khnum,gysnum,FirPay,Nowpay,Yespay,lastpay,OverDate,"
                               "LastOweSum,LastPreSum) "
                               "select ym, '', c, last-g+p, g, p, last, ym||'-28', last+u, u from run order by ym, c"
                             : "insert into V_MonWl(YearMon,khnum,gysnum,FirGet,NowGet,YesGet,LastGet,OverDate,"
                               "LastOweSum,LastPreSum) "
                               "select ym, c, '', last-p+g, p, g, last, ym||'-28', last+u, u from run order by ym, c"));
    }
    shop.run(earlierMonths(s) + ", fl as (select Goodsnum as c, substr(Billdate,1,7) as ym, sum(InQuantity) as iq, "
             "sum(OutQuantity) as oq, sum(Incbsum) as isum, sum(Outcbsum) as os from V_GoodsAllList where " + before
             + " group by 1, 2), op as (select Goodsnum, sum(FirQuantity) as q, sum(FirSum) as s from FirstStockpile "
               "group by Goodsnum), grid as (select mon.ym as ym, t.Goodsnum as c, coalesce(op.q,0) as q0, "
               "coalesce(op.s,0) as s0, coalesce(fl.iq,0) as iq, coalesce(fl.oq,0) as oq, coalesce(fl.isum,0) as isum, "
               "coalesce(fl.os,0) as os from mon cross join T_Goods t left join op on op.Goodsnum=t.Goodsnum "
               "left join fl on fl.c=t.Goodsnum and fl.ym=mon.ym), run as (select *, q0+sum(iq-oq) over w as lq, "
               "s0+sum(isum-os) over w as ls from grid" + running + ") "
               "insert into V_MonGoods(YearMon,Goodsnum,FirQuan,Firsums,InQuan,InSums,OutQuan,OutSums,LastQuan,"
               "LastSums,OverDate) select ym, c, lq-iq+oq, ls-isum+os, iq, isum, oq, os, lq, ls, ym||'-28' from run "
               "order by ym, c");
    shop.run(earlierMonths(s) + ", fl as (select banknum as c, substr(Billdate,1,7) as ym, sum(Getsum) as g, "
             "sum(Paysum) as p from V_BankAllList where banknum<>'' and " + before
             + " group by 1, 2), grid as (select mon.ym as ym, t.num as c, coalesce(t.Orgbalance,0) as o, "
               "coalesce(fl.g,0) as g, coalesce(fl.p,0) as p from mon cross join T_bankkey t left join fl "
               "on fl.c=t.num and fl.ym=mon.ym), run as (select ym, c, g, p, o+sum(g-p) over w as last from grid"
             + running + ") insert into V_MonZj(YearMon,banknum,FirSums,NowGet,NowPay,LastSums,OverDate) "
               "select ym, c, last-g+p, g, p, last, ym||'-28' from run order by ym, c");
    shop.run(earlierMonths(s) + ", st as (select substr(Billdate,1,7) as ym, sum(Incbsum)-sum(Outcbsum) as d "
             "from V_GoodsAllList where " + before + " group by 1), bk as (select substr(Billdate,1,7) as ym, "
             "sum(Getsum)-sum(Paysum) as d from V_BankAllList where banknum<>'' and " + before
             + " group by 1), grid as (select mon.ym as ym, 0 as c, coalesce(st.d,0) as sd, coalesce(bk.d,0) as bd "
               "from mon left join st on st.ym=mon.ym left join bk on bk.ym=mon.ym), run as (select ym, sd, bd, "
               "(select coalesce(sum(FirSum),0) from FirstStockpile)+sum(sd) over w as ls, "
               "(select coalesce(sum(Orgbalance),0) from T_bankkey)+sum(bd) over w as lb from grid" + running
             + ") insert into V_MonAllSums(YearMon,FirStoragesum,Storagesum,FirBanksum,Banksum,FirNotGetsum,NotGetsum,"
               "FirNotPaysum,NotPaysum,OverDate) select r.ym, ls-sd, ls, lb-bd, lb, "
               "(select coalesce(sum(FirGet),0) from V_MonWl w where w.YearMon=r.ym), "
               "(select coalesce(sum(LastGet),0) from V_MonWl w where w.YearMon=r.ym), "
               "(select coalesce(sum(FirPay),0) from V_MonWl w where w.YearMon=r.ym), "
               "(select coalesce(sum(lastpay),0) from V_MonWl w where w.YearMon=r.ym), r.ym||'-28' from run r "
               "order by r.ym");
}

void build(bench::Shop &shop, const Size &s)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    const QString W = QString::number(s.warehouses);
    const qint64 months = s.history + 1;
    shop.run("update SysSetup set NowDate='2024-03-01', StartDate='" + firstMonth(s)
             + "', SysStat=1, IsFstockover=0 where Autoid=1");
    shop.run(series(s.goods) + "insert into T_Goods(Goodsnum,Goodsname) select printf('G%05d',i), 'goods '||i from n");
    shop.run(series(s.warehouses) + "insert into T_Storage(cknum,ckname) select 'C'||i, 'store '||i from n");
    shop.run(series(s.customers) + "insert into T_kh(khnum,khname,Qcys,Qcyus,Balances) "
                                   "select printf('K%05d',i), 'customer '||i, 100, 0, 100 from n");
    shop.run(series(s.suppliers) + "insert into T_gys(gysnum,gysname,Qcyf,Qcyuf,Balances) "
                                   "select printf('S%04d',i), 'supplier '||i, 200, 0, 200 from n");
    shop.run(series(s.accounts) + "insert into T_bankkey(num,Bankkey,orgbalance,balance) "
                                  "select printf('A%02d',i), 'account '||i, 1000000, 1000000 from n");
    // Every pair opens at 1,000 at 5.
    const QString pairs = series(s.goods * s.warehouses) + ", p as (select printf('G%05d',i/" + W
                          + ") as g, 'C'||(i%" + W + ") as w from n) ";
    shop.run(pairs + "insert into FirstStockpile(Goodsnum,cknum,FirQuantity,FirPrice,FirSum) "
                     "select g, w, 1000, 5, 5000 from p");

    // The ledgers' indexes are made again after the rows are in: one sort
    // each instead of a million random inserts.
    QStringList indexes, names;
    {
        QSqlQuery q(db);
        q.exec("select name, sql from sqlite_master where type='index' and sql is not null and "
               "tbl_name in ('V_GoodsAllList','V_BankAllList')");
        while (q.next()) {
            names << q.value(0).toString();
            indexes << q.value(1).toString();
        }
    }
    for (const QString &name : names)
        shop.run("drop index " + name);

    // Goods rows: bill j/10 of the month (line j%10+1), one of quantity 1 at
    // cost 5 per line; a bill buys or sells by turns, and a pair that buys in
    // one month sells in the next, so that no stock runs below zero.
    const QString P = QString::number(s.goods * s.warehouses);
    shop.run(series(months * s.goodsRows) + ", " + monthRows(s, s.goodsRows) + ", r as (select i, i/10 as b, "
             "j%10+1 as line, day, (j*7919)%" + P + " as p, (j/10+m)%2=0 as buy, j/10 as lb from d) "
               "insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,InQuantity,Insum,InPrice,Incbsum,"
               "IncbPrice,OutQuantity,Outsum,OutPrice,Outcbsum,OutcbPrice,Iotype,khnum,gysnum,Indate,czy,SetAcc) "
               "select day, case when buy then 'CGRK' else 'XSCK' end || printf('%08d',b), line, "
               "printf('G%05d',p/" + W + "), 'C'||(p%" + W + "), "
               "buy, 5*buy, 5*buy, 5*buy, 5*buy, not buy, 8*(not buy), 8*(not buy), 5*(not buy), "
               "5*(not buy), case when buy then '采购入库' else '销售出库' end, "
               "case when not buy then printf('K%05d',lb%" + QString::number(s.customers) + ") else '' end, "
               "case when buy then printf('S%04d',lb%" + QString::number(s.suppliers) + ") else '' end, "
               "day||' 10:00:00', 'Admin', day<'2024-03-01' from r order by i");
    shop.run("insert into B_Goodsin(Billnum,Billdate,gysnum,cknum,SetAcc) select Billnum, min(Billdate), "
             "min(gysnum), min(Cknum), min(SetAcc) from V_GoodsAllList where Billnum like 'CGRK%' group by Billnum "
             "order by min(Autoid)");
    shop.run("insert into B_Goodsout(Billnum,Billdate,khnum,cknum,SetAcc) select Billnum, min(Billdate), "
             "min(khnum), min(Cknum), min(SetAcc) from V_GoodsAllList where Billnum like 'XSCK%' group by Billnum "
             "order by min(Autoid)");

    // Money rows: a quarter each of sales owed, receipts, purchases owed and
    // payments, spread over the parties and accounts.
    shop.run(series(months * s.moneyRows) + ", " + monthRows(s, s.moneyRows) + ", r as (select i, j, j%4 as k, day "
             "from d) "
               "insert into V_BankAllList(Billdate,Billnum,banknum,billtype,Getsum,Paysum,khnum,gysnum,Indate,czy,"
               "SetAcc) select day, case k when 0 then 'XSCK' when 1 then 'XSSK' when 2 then 'CGRK' else 'JHFK' "
               "end || printf('%08d',i), case when k in (1,3) then printf('A%02d',j%" + QString::number(s.accounts)
             + ") else '' end, case k when 0 then '销售出库单' when 1 then '收款单' when 2 then '采购入库单' "
               "else '付款单' end, 3*(k in (1,2)), 3*(k in (0,3)), "
               "case when k<2 then printf('K%05d',j%" + QString::number(s.customers) + ") else '' end, "
               "case when k>=2 then printf('S%04d',j%" + QString::number(s.suppliers) + ") else '' end, "
               "day||' 10:00:00', 'Admin', day<'2024-03-01' from r order by i");

    for (const QString &index : indexes)
        shop.run(index);
    if (s.history > 0)
        writeEarlierSnapshots(shop, s);

    // The stock and the carry into March agree with the ledger.
    const QString flows = "select Goodsnum, Cknum, sum(InQuantity-OutQuantity) as q from V_GoodsAllList ";
    shop.run("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) select f.Goodsnum, f.cknum, "
             "1000+coalesce(v.q,0), 5, 5*(1000+coalesce(v.q,0)) from FirstStockpile f left join (" + flows
             + "group by Goodsnum, Cknum) v on v.Goodsnum=f.Goodsnum and v.Cknum=f.cknum order by f.Autoid");
    shop.run("insert into V_MonOverGoods(Mons,Goodsnum,Cknum,Lastquan,Lastsums,Lastprice,overdate) "
             "select '2024-03-01', f.Goodsnum, f.cknum, 1000+coalesce(v.q,0), 5*(1000+coalesce(v.q,0)), 5, "
             "'2024-02-29' from FirstStockpile f left join (" + flows
             + "where Billdate<'2024-03-01' group by Goodsnum, Cknum) v on v.Goodsnum=f.Goodsnum "
               "and v.Cknum=f.cknum order by f.Autoid");
    if (!db.commit())
        qFatal("build failed");
    OpenSettingsRow();
    if (!recalcEverything())
        qFatal("balances failed");
    shop.run("delete from Oth_GoodsEdit");
    shop.run("analyze");
}

// The baseline: read, insert as many rows as the close writes, mark.
void baseline(int snapshotRows, int carryRows)
{
    Transaction tx;
    for (const char *table : {"V_GoodsAllList", "V_BankAllList"}) {
        SqlStatement read(QStringLiteral("select * from %1 where Billdate>='2024-03-01' and Billdate<'2024-04-01' "
                                         "order by Billdate")
                              .arg(QLatin1String(table)));
        if (!read.exec({}))
            qFatal("baseline read failed");
        QVariant sink;
        while (read.nextRow())
            sink = read.value(0);
    }
    SqlStatement snapshot(QStringLiteral("insert into V_MonWl(YearMon,khnum,FirGet,NowGet,YesGet,LastGet,OverDate) "
                                         "values('1999-01',?,1,2,3,4,'2024-03-31')"));
    for (int i = 0; i < snapshotRows; ++i)
        if (!snapshot.exec({QString::number(i)}))
            qFatal("baseline insert failed");
    SqlStatement carry(QStringLiteral("insert into V_MonOverGoods(Mons,Goodsnum,Cknum,Lastquan,Lastsums,Lastprice,"
                                      "overdate) values('1999-01-01',?,'C',1,2,3,'2024-03-31')"));
    for (int i = 0; i < carryRows; ++i)
        if (!carry.exec({QString::number(i)}))
            qFatal("baseline insert failed");
    for (const char *table : {"V_GoodsAllList", "V_BankAllList"})
        if (!ExecuteSQL(QStringLiteral("update %1 set SetAcc=1 where Billdate>='2024-03-01' and Billdate<'2024-04-01'")
                            .arg(QLatin1String(table))))
            qFatal("baseline update failed");
    if (!tx.commit())
        qFatal("baseline commit failed");
}

// Every stored party side and account balance, after a full recomputation
// when asked.
QString balancesText(bool recomputed = false)
{
    if (recomputed && !recalcEverything())
        qFatal("balances failed");
    QString out;
    QSqlQuery q(connection());
    q.exec("select khnum, YsSum, YusSum, BalSum from T_kh union all select gysnum, YfSum, YufSum, BalSum from T_gys "
           "union all select num, balance, 0, 0 from T_bankkey");
    while (q.next())
        for (int c = 0; c < 4; ++c)
            out += q.value(c).toString() + (c == 3 ? '\n' : '|');
    return out;
}

// Puts the built file back and opens it again.
void restore(bench::Shop &shop, const QString &folder)
{
    Q_UNUSED(shop);
    closeAllConnections();
    QFile::remove(folder + dataFile);
    QFile::copy(folder + "built.qdb", folder + dataFile);
    if (!ConnectAccountSet())
        qFatal("cannot reopen the account set");
    OpenSettingsRow();
}

void measure(bench::Shop &shop, const Size &s, int runs, const char *name, double target)
{
    const QString folder = QDir(QFileInfo(connection().databaseName()).absolutePath() + "/..").absolutePath() + '/';
    QElapsedTimer t;
    t.start();
    build(shop, s);
    const double buildMs = t.elapsed();
    closeAllConnections();
    QFile::remove(folder + "built.qdb");
    QFile::copy(folder + dataFile, folder + "built.qdb");
    std::printf("month close, %s: %d pairs, %d customers, %d suppliers, %d accounts, %d goods and %d money rows a "
                "month, %d earlier month(s), built in %.1f s, %d runs, file %.0f MB\n",
                name, s.goods * s.warehouses, s.customers, s.suppliers, s.accounts, s.goodsRows, s.moneyRows,
                s.history, buildMs / 1000, runs, QFileInfo(folder + "built.qdb").size() / 1048576.0);
    std::fflush(stdout);
    const int snapshotRows = s.customers + s.suppliers + s.goods + s.accounts + 4;
    const int carryRows = s.goods * s.warehouses;
    std::vector<double> close, base;
    for (int run = 0; run < runs; ++run) {
        restore(shop, folder);
        close.push_back(bench::timed([] {
            if (RunMonthClose() != MonthEndResult::Done)
                qFatal("the close failed");
        }));
        if (run == 0 && balancesText() != balancesText(true))
            qFatal("the close's balances differ from a full recomputation");
        restore(shop, folder);
        base.push_back(bench::timed([&] { baseline(snapshotRows, carryRows); }));
    }
    closeAllConnections();
    QFile::remove(folder + "built.qdb");
    QFile::remove(folder + dataFile);
    QFile::copy(QDir(bench::templateFolder()).filePath(dataFile), folder + dataFile);
    QFile(folder + dataFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (!ConnectAccountSet())
        qFatal("cannot reopen the template");
    bench::report(name, bench::medianOf(close), bench::medianOf(base), target);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 3);
    bench::Shop shop;
    Size s;
    s.goods = bench::scaled(o, s.goods, 2);
    s.customers = bench::scaled(o, s.customers, 2);
    s.suppliers = bench::scaled(o, s.suppliers, 2);
    s.goodsRows = bench::scaled(o, s.goodsRows, 100);
    s.moneyRows = bench::scaled(o, s.moneyRows, 40);
    // --history N alone: only that many earlier months, any N.
    const int at = app.arguments().indexOf(QStringLiteral("--history"));
    std::vector<std::pair<int, QByteArray>> sizes = {
        {0, "no earlier month"}, {6, "6 earlier closed months"}, {24, "24 earlier closed months"}};
    if (at > 0) {
        bool ok = false;
        const int only = at + 1 < app.arguments().size() ? app.arguments()[at + 1].toInt(&ok) : -1;
        if (!ok || only < 0) {
            std::fprintf(stderr, "--history takes a count of earlier closed months: 0 or more\n");
            return 2;
        }
        sizes = {{only, only == 1 ? QByteArray("1 earlier closed month")
                                  : QByteArray::number(only) + " earlier closed months"}};
        if (only == 0)
            sizes.front().second = "no earlier month";
    }
    for (const auto &[history, name] : sizes) {
        s.history = history;
        measure(shop, s, history > 6 ? qMax(1, o.runs / 2) : o.runs, name.constData(), 3);
    }
    return 0;
}
