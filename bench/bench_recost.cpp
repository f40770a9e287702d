// Re-costing every stock row over a full month's ledger: 1,000,000 goods-
// ledger rows in 5,000 pairs (1,000 goods in 5 warehouses), a little over
// half of them out rows with their bill lines, with returns against their
// sales, sales dated before the purchases that cover them, and same-price
// transfers down the warehouses (for one goods item in ten the stock rows
// of the receiving warehouses come first, so the second pass has work).
// Every out cost is stale before each timed run.
//
// Baseline: one ordered read of the whole ledger plus one update by key of
// every out row and its bill line, in one transaction. A second ratio is
// against the goal's own baseline: the ordered read plus one update of
// every out row. The run shows its progress window (offscreen), as the
// program does.

#include "benchsupport.h"

#include "shell/windows/dialogprompter.h"
#include "tradebills/recostdb.h"

#include <QApplication>
#include <QStringList>

namespace {

constexpr int rowsPerPair = 192; // with the receiving rows, 1,000 per goods item

void build(bench::Shop &shop, int goods)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run("update SysSetup set NowDate='2024-03-01', StartDate='2024-03-01', SysStat=1 where Autoid=1");
    shop.run("insert into T_Storage(cknum,ckname) values('CK1','总仓'),('CK2','一店'),('CK3','二店'),('CK4','三店'),"
             "('CK5','四店')");
    const QString series = QStringLiteral(
        "with recursive g(n) as (select 1 union all select n+1 from g where n<%1), "
        "w(n) as (select 1 union all select n+1 from w where n<5), "
        "i(n) as (select 0 union all select n+1 from i where n<%2-1) ")
                               .arg(goods)
                               .arg(rowsPerPair);
    shop.run(series + "insert into T_Goods(Goodsnum,Goodsname) select printf('GS%05d',g.n), 'goods '||g.n from g");
    // Stock rows in the order the pairs first moved.
    shop.run(series + "insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) "
                      "select printf('GS%05d',g.n), 'CK'||w.n, 0, 0, 0 from g, w "
                      "order by g.n, case when g.n%10=0 then -w.n else w.n end");
    shop.run(series + "insert into V_MonOverGoods(Mons,Goodsnum,Cknum,Lastquan,Lastsums,Lastprice,overdate) "
                      "select '2024-03-01', printf('GS%05d',g.n), 'CK'||w.n, 20, 20*(6+g.n%5), 6+g.n%5, '2024-02-29' "
                      "from g, w where g.n%3=0");

    // One row per (goods, warehouse, i); i%10 picks the kind: 0,2,4,6
    // purchase, 1,3,5,7 sale, 8 return of the sale before it, 9 a
    // same-price transfer to the next warehouse (or one more purchase).
    // Days are spread over the month out of row order; a return is dated on
    // its sale's day or up to two days later.
    shop.run(series + R"(
        , m as (select g.n as g, w.n as w, i.n as i, i.n%10 as k,
                       printf('GS%05d',g.n) as goods, 'CK'||w.n as wh,
                       '2024-03-'||printf('%02d', min(28, 1 + ((i.n - (i.n%10=8))*13 + g.n*7 + w.n) % 28 + (i.n%10=8)*(i.n%3))) as day,
                       g.n||'-'||w.n||'-'||i.n as tag
                from g, w, i)
        insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,InQuantity,Insum,InPrice,Incbsum,IncbPrice,
                                   OutQuantity,Outsum,OutPrice,Outcbsum,OutcbPrice,Iotype,OthIotype,Colum1,Indate,
                                   OldBillnum,OldRownum)
        select day,
               case when k in (1,3,5,7) then 'XSCK'||tag when k=8 then 'XSTH'||tag
                    when k=9 and w<5 and (i/10)%2=0 then 'CKDB'||tag else 'CGRK'||tag end,
               1, goods, wh,
               case when k in (0,2,4,6) or (k=9 and not (w<5 and (i/10)%2=0)) then 5+i%7 else 0 end,
               case when k in (0,2,4,6) or (k=9 and not (w<5 and (i/10)%2=0)) then (5+i%7)*(5+g%10+(i%5)*0.5) else 0 end,
               case when k in (0,2,4,6) or (k=9 and not (w<5 and (i/10)%2=0)) then 5+g%10+(i%5)*0.5 else 0 end,
               case when k in (0,2,4,6) or (k=9 and not (w<5 and (i/10)%2=0)) then (5+i%7)*(5+g%10+(i%5)*0.5) else 0 end,
               case when k in (0,2,4,6) or (k=9 and not (w<5 and (i/10)%2=0)) then 5+g%10+(i%5)*0.5 else 0 end,
               case when k in (1,3,5,7) then 1+i%6 when k=8 then -1 when k=9 and w<5 and (i/10)%2=0 then 2 else 0 end,
               0, 0,
               case when k in (1,3,5,7) then 1+i%6 when k=8 then -1 when k=9 and w<5 and (i/10)%2=0 then 2 else 0 end,
               case when k in (1,3,5,7,8) or (k=9 and w<5 and (i/10)%2=0) then 1 else 0 end,
               '', case when k=9 and w<5 and (i/10)%2=0 then 'T' else '' end,
               case when k=9 and w<5 and (i/10)%2=0 then 'C' else '' end,
               day||printf(' %02d:%02d:%02d', i/3600, (i/60)%60, i%60),
               case when k=8 then 'XSCK'||g||'-'||w||'-'||(i-1) else '' end,
               case when k=8 then 1 else 0 end
        from m order by day, i, g, w)");
    // The receiving rows of the transfers.
    shop.run(R"(insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,InQuantity,Insum,InPrice,Incbsum,
                                           IncbPrice,OthIotype,Colum1,Indate)
                select Billdate, Billnum, 1, Goodsnum, 'CK'||(substr(Cknum,3)+1), OutQuantity, OutQuantity, 1,
                       OutQuantity, 1, 'T', 'R', Indate
                from V_GoodsAllList where Colum1='C' order by Autoid)");
    shop.run("insert into B_GoodsOutList(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,CPrice,CUnitsum) "
             "select Billnum,1,Goodsnum,Cknum,OutQuantity,10,OutQuantity*10,1,OutQuantity "
             "from V_GoodsAllList where Billnum like 'XSCK%' order by Autoid");
    shop.run("insert into B_Goutbacklist(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,oldBillnum,oldbillrow,"
             "CPrice,CUnitsum) select Billnum,1,Goodsnum,Cknum,-OutQuantity,10,-OutQuantity*10,OldBillnum,1,1,"
             "-OutQuantity from V_GoodsAllList where Billnum like 'XSTH%' order by Autoid");
    shop.run("insert into B_othGoodsdbList(Billnum,Rownum,goodsnum,outcknum,Incknum,DBtype,Quantity,Price,Unitsum,"
             "InPrice,InUnitsum) select Billnum,1,Goodsnum,Cknum,'CK'||(substr(Cknum,3)+1),'同价调拨',OutQuantity,1,"
             "OutQuantity,1,OutQuantity from V_GoodsAllList where Colum1='C' order by Autoid");
    shop.run("insert into B_othGoodsDB(billnum,billdate,DBtype,Outsum,Insum) select Billnum,Billdate,'同价调拨',"
             "OutQuantity,OutQuantity from V_GoodsAllList where Colum1='C' order by Autoid");
    if (!db.commit())
        qFatal("build failed");
    shop.run("analyze");
}

// Every out cost, and what follows it, back to a stale 1.
void makeStale(bench::Shop &shop)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run("update V_GoodsAllList set OutcbPrice=1, Outcbsum=OutQuantity where OutQuantity<>0");
    shop.run("update V_GoodsAllList set OutPrice=0, Outsum=0 where Colum1='C'");
    shop.run("update V_GoodsAllList set IncbPrice=1, Incbsum=InQuantity, InPrice=1, Insum=InQuantity "
             "where Colum1='R'");
    shop.run("update B_GoodsOutList set CPrice=1, CUnitsum=Quantity");
    shop.run("update B_Goutbacklist set CPrice=1, CUnitsum=Quantity");
    shop.run("update B_othGoodsdbList set Price=1, Unitsum=Quantity, InPrice=1, InUnitsum=Quantity");
    db.commit();
}

// The goal's baseline: the ordered read and one update of every out row.
void readAndUpdateOutRows(double cost)
{
    Transaction tx;
    SqlStatement read(QStringLiteral(
        "select Autoid, OutQuantity from V_GoodsAllList order by Goodsnum, Cknum, Billdate, Indate, Rownum, Autoid"));
    SqlStatement row(QStringLiteral("update V_GoodsAllList set OutcbPrice=?, Outcbsum=? where Autoid=?"));
    if (!read.exec({}))
        qFatal("baseline read failed");
    while (read.nextRow()) {
        const double qty = read.value(1).toDouble();
        if (qty != 0 && !row.exec({cost, cost * qty, read.value(0)}))
            qFatal("baseline update failed");
    }
    if (!tx.commit())
        qFatal("baseline commit failed");
}

void baseline(double cost)
{
    Transaction tx;
    SqlStatement read(QStringLiteral(
        "select Autoid, Billnum, Rownum, Goodsnum, Cknum, OutQuantity from V_GoodsAllList "
        "order by Goodsnum, Cknum, Billdate, Indate, Rownum, Autoid"));
    SqlStatement row(QStringLiteral("update V_GoodsAllList set OutcbPrice=?, Outcbsum=? where Autoid=?"));
    SqlStatement sale(QStringLiteral(
        "update B_GoodsOutList set CPrice=?, CUnitsum=? where Billnum=? and Goodsnum=? and Cknum=? and Rownum=?"));
    SqlStatement giveBack(QStringLiteral(
        "update B_Goutbacklist set CPrice=?, CUnitsum=? where Billnum=? and Goodsnum=? and Cknum=? and Rownum=?"));
    SqlStatement transfer(QStringLiteral(
        "update B_othGoodsdbList set Price=?, Unitsum=? where Billnum=? and Goodsnum=? and Rownum=?"));
    if (!read.exec({}))
        qFatal("baseline read failed");
    while (read.nextRow()) {
        const double qty = read.value(5).toDouble();
        if (qty == 0)
            continue;
        const QString bill = read.value(1).toString();
        const QVariant line = read.value(2), goods = read.value(3), warehouse = read.value(4);
        bool ok = row.exec({cost, cost * qty, read.value(0)});
        if (bill.startsWith(QLatin1String("XSCK")))
            ok = ok && sale.exec({cost, cost * qty, bill, goods, warehouse, line});
        else if (bill.startsWith(QLatin1String("XSTH")))
            ok = ok && giveBack.exec({cost, -cost * qty, bill, goods, warehouse, line});
        else
            ok = ok && transfer.exec({cost, cost * qty, bill, goods, line});
        if (!ok)
            qFatal("baseline update failed");
    }
    if (!tx.commit())
        qFatal("baseline commit failed");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 3);
    bench::Shop shop;
    DialogPrompter dialogs; // the progress window on screen, as in the program
    const int goods = bench::scaled(o, 1000);
    build(shop, goods);
    OpenSettingsRow();
    std::printf("recost: %d pairs, %.0f ledger rows, %.0f out rows, %d runs\n", goods * 5,
                shop.number("select count(*) from V_GoodsAllList"),
                shop.number("select count(*) from V_GoodsAllList where OutQuantity<>0"), o.runs);

    installPrompter(&dialogs);
    const auto recost = [] {
        if (RecostAllGoods(QStringLiteral("all")) != RecostOutcome::Done)
            qFatal("re-costing failed");
    };
    std::vector<double> stale, settled, base, goalBase;
    for (int run = 0; run < o.runs; ++run) {
        makeStale(shop);
        stale.push_back(bench::timed(recost));
        QCoreApplication::processEvents(); // the progress window closes
        settled.push_back(bench::timed(recost));
        QCoreApplication::processEvents();
        base.push_back(bench::timed([run] { baseline(2 + run); }));
        goalBase.push_back(bench::timed([run] { readAndUpdateOutRows(3 + run); }));
    }
    const double b = bench::medianOf(base);
    const double g = bench::medianOf(goalBase);
    bench::report("(b) RecostAllGoods, every out cost stale", bench::medianOf(stale), b, 2);
    bench::report("    against read + out-row updates", bench::medianOf(stale), g, 2);
    bench::report("(b) RecostAllGoods, nothing stale", bench::medianOf(settled), b, 2);
    bench::report("    against read + out-row updates", bench::medianOf(settled), g, 2);
    installPrompter(nullptr);
    return 0;
}
