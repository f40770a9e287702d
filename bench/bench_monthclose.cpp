// The month-end close (balances, re-costing of the queue, stock check,
// carry, the seven snapshots, the marks and the new month) of a started set
// with 5,000 goods x warehouse pairs, 1,000 customers, 200 suppliers and 10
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
// Then the same rows spread over 25 months, the last one open: the
// balances and the openings read the whole history (ratio shown, no goal).

#include "benchsupport.h"

#include "period/monthend.h"
#include "tradebills/balances.h"

#include <QCoreApplication>

namespace {

const QString dataFile = QStringLiteral("data/QXTStandData.qdb");

struct Size
{
    int goods = 1000, warehouses = 5, customers = 1000, suppliers = 200, accounts = 10;
    int goodsRows = 700000, moneyRows = 300000;
    int months = 1; // the rows spread over this many months, ending in March 2024
};

// A recursive series 0..count-1 named n(i).
QString series(int count)
{
    return QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<")
           + QString::number(count - 1) + QStringLiteral(") ");
}

// The day of row i of count, in date order over the months ending in March 2024.
QString dayOf(const Size &s, int count)
{
    const QString first = QDate(2024, 3, 1).addMonths(1 - s.months).toString(Qt::ISODate);
    const QString m = QString::number(s.months);
    const QString c = QString::number(count);
    return "date('" + first + "', '+'||(i*" + m + "/" + c + ")||' months', '+'||((i*" + m + "*28/" + c
           + ")%28)||' days')";
}

void build(bench::Shop &shop, const Size &s)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    const QString first = QDate(2024, 3, 1).addMonths(1 - s.months).toString(Qt::ISODate);
    const QString W = QString::number(s.warehouses);
    shop.run("update SysSetup set NowDate='2024-03-01', StartDate='" + first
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

    // Goods rows: bill b = i/10 (line i%10+1), even bills purchase-in, odd
    // ones sales-out, one of quantity 1 at cost 5 per line.
    const QString P = QString::number(s.goods * s.warehouses);
    shop.run(series(s.goodsRows) + ", r as (select i, i/10 as b, i%10+1 as line, " + dayOf(s, s.goodsRows)
             + " as day, (i*7919)%" + P + " as p from n) "
               "insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,InQuantity,Insum,InPrice,Incbsum,"
               "IncbPrice,OutQuantity,Outsum,OutPrice,Outcbsum,OutcbPrice,Iotype,khnum,gysnum,Indate,czy,SetAcc) "
               "select day, case when b%2=0 then 'CGRK' else 'XSCK' end || printf('%08d',b), line, "
               "printf('G%05d',p/" + W + "), 'C'||(p%" + W + "), "
               "b%2=0, 5*(b%2=0), 5*(b%2=0), 5*(b%2=0), 5*(b%2=0), b%2=1, 8*(b%2=1), 8*(b%2=1), 5*(b%2=1), "
               "5*(b%2=1), case when b%2=0 then '采购入库' else '销售出库' end, "
               "case when b%2=1 then printf('K%05d',b%" + QString::number(s.customers) + ") else '' end, "
               "case when b%2=0 then printf('S%04d',b%" + QString::number(s.suppliers) + ") else '' end, "
               "day||' 10:00:00', 'Admin', day<'2024-03-01' from r order by i");
    shop.run("insert into B_Goodsin(Billnum,Billdate,gysnum,cknum,SetAcc) select Billnum, min(Billdate), "
             "min(gysnum), min(Cknum), min(SetAcc) from V_GoodsAllList where Billnum like 'CGRK%' group by Billnum "
             "order by min(Autoid)");
    shop.run("insert into B_Goodsout(Billnum,Billdate,khnum,cknum,SetAcc) select Billnum, min(Billdate), "
             "min(khnum), min(Cknum), min(SetAcc) from V_GoodsAllList where Billnum like 'XSCK%' group by Billnum "
             "order by min(Autoid)");

    // Money rows: a quarter each of sales owed, receipts, purchases owed and
    // payments, spread over the parties and accounts.
    shop.run(series(s.moneyRows) + ", r as (select i, i%4 as k, " + dayOf(s, s.moneyRows)
             + " as day from n) "
               "insert into V_BankAllList(Billdate,Billnum,banknum,billtype,Getsum,Paysum,khnum,gysnum,Indate,czy,"
               "SetAcc) select day, case k when 0 then 'XSCK' when 1 then 'XSSK' when 2 then 'CGRK' else 'JHFK' "
               "end || printf('%08d',i), case when k in (1,3) then printf('A%02d',i%" + QString::number(s.accounts)
             + ") else '' end, case k when 0 then '销售出库单' when 1 then '收款单' when 2 then '采购入库单' "
               "else '付款单' end, 3*(k in (1,2)), 3*(k in (0,3)), "
               "case when k<2 then printf('K%05d',i%" + QString::number(s.customers) + ") else '' end, "
               "case when k>=2 then printf('S%04d',i%" + QString::number(s.suppliers) + ") else '' end, "
               "day||' 10:00:00', 'Admin', day<'2024-03-01' from r order by i");

    for (const QString &index : indexes)
        shop.run(index);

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

// target 0: the ratio is shown without a goal.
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
    std::printf("month close, %s: %d pairs, %d customers, %d suppliers, %d accounts, %d goods and %d money rows over "
                "%d month(s), built in %.1f s, %d runs, file %.0f MB\n",
                name, s.goods * s.warehouses, s.customers, s.suppliers, s.accounts, s.goodsRows, s.moneyRows,
                s.months, buildMs / 1000, runs, QFileInfo(folder + "built.qdb").size() / 1048576.0);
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
    if (target > 0) {
        bench::report(name, bench::medianOf(close), bench::medianOf(base), target);
        return;
    }
    std::printf("%-44s engine %10.3f ms  baseline %10.3f ms  ratio %6.2f  (no goal)\n", name, bench::medianOf(close),
                bench::medianOf(base), bench::medianOf(close) / bench::medianOf(base));
    std::fflush(stdout);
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
    // --months 25 alone: only the spread rows.
    const int at = app.arguments().indexOf(QStringLiteral("--months"));
    const bool spreadOnly = at > 0 && at + 1 < app.arguments().size() && app.arguments()[at + 1].toInt() > 1;
    if (!spreadOnly)
        measure(shop, s, o.runs, "one month of rows", 3);
    s.months = 25;
    measure(shop, s, qMax(1, o.runs / 2), "rows over 25 months, the last closed", 0);
    return 0;
}
