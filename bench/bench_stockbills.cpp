// Saving a new 20-line other stock-out bill (其他出库单) through the rules
// (the stock checks, number, header, lines, stock, goods-ledger rows, log),
// on a set of 5,000 stocked goods-and-warehouse pairs and 100,000 goods-ledger
// rows, with the stock-out bills those rows belong to (5,000 headers of 20
// lines each).
//
// Baseline: one transaction writing the header, the 20 lines and the 20
// goods-ledger rows and updating the 20 stock rows with prepared statements,
// commit included. Growth: the same save with 10x that history (1,000,000
// ledger rows, 50,000 headers) against the 1x save, and both once more with
// the commit's flush off on this connection (a disk whose flush is nearly
// free), where only what the history adds is left.

#include "benchsupport.h"

#include "platform/clock.h"
#include "stockfundbills/stockbills.h"

#include <QRandomGenerator>

namespace {

const int Lines = 20;
const int DaysOfHistory = 420; // 2023-01-01 .. 2024-02-24, before the bills measured

QVector<StockBillLine> randomLines(QRandomGenerator &rng, int goodsCount)
{
    QVector<StockBillLine> lines;
    for (int i = 0; i < Lines; ++i) {
        StockBillLine l;
        l.goodsnum = QStringLiteral("G%1").arg(1 + rng.bounded(goodsCount), 5, 10, QLatin1Char('0'));
        l.goodsname = l.goodsnum;
        // The stock-out is valued at the warehouse's cost, 8 for every pair.
        CalcRowAmount(l, 1 + rng.bounded(5), 8);
        lines.append(l);
    }
    return lines;
}

// `bills` stock-out bills of 20 lines each from bill index `first` on, with
// their goods-ledger rows, spread over every pair and over the days before
// the bills measured.
void addHistory(bench::Shop &shop, int bills, int first, int goodsCount)
{
    // Built by joining, not QString::arg: printf's own %05d would be taken
    // for an argument.
    const QString days = QString::number(DaysOfHistory);
    const QString billdate = "date('2023-01-01','+'||(b%" + days + ")||' days')";
    const QString billnum = "'QTCK'||replace(" + billdate + ",'-','')||printf('%04d',1+b/" + days + ")";
    const QString range = "with recursive r(n) as (select " + QString::number(first) + " union all select n+1 from r "
                          "where n<" + QString::number(first + bills) + "-1)";
    const QString lines = "with recursive r(n) as (select " + QString::number(first * Lines)
                          + " union all select n+1 from r where n<" + QString::number((first + bills) * Lines)
                          + "-1), x as (select n/20 as b, 1+n%20 as row, printf('G%05d',1+n%"
                          + QString::number(goodsCount) + ") as g, case when (n/" + QString::number(goodsCount)
                          + ")%2=0 then 'C01' else 'C02' end as ck, 1+n%5 as q from r) ";
    shop.run(range + ", x as (select n as b from r) "
                     "insert into B_othGoodsout(billnum,billdate,Indate,cknum,outtype,Quansum,Totsum,czy) select "
             + billnum + ", " + billdate + ", " + billdate + "||' 10:00:00', 'C01', '其他出库', 60, 480, 'Admin' from x");
    shop.run(lines + "insert into B_othGoodsoutlist(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum) select "
             + billnum + ", row, g, ck, q, 8, 8*q from x");
    shop.run(lines
             + "insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,OutQuantity,Outsum,OutPrice,"
               "Outcbsum,OutcbPrice,Iotype,OthIotype,khnum,gysnum,Indate,czy,SetAcc) select "
             + billdate + ", " + billnum + ", row, g, ck, q, 8*q, 8, 8*q, 8, '其他出库', '其他出库', '', '', "
             + billdate + "||' 10:00:00', 'Admin', 0 from x");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 15);
    bench::Shop shop;
    setClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    const int pairs = bench::scaled(o, 5000, 100);
    const int goodsCount = pairs / 2;
    const int ledgerRows = bench::scaled(o, 100000, 1000);
    const int historyBills = ledgerRows / Lines;
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run("update SysSetup set NowDate='2024-03-01', StartDate='2024-03-01', SysStat=1 where Autoid=1");
    shop.run("insert into T_Storage(cknum,ckname) values('C01','一号库'),('C02','二号库')");
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_Goods(Goodsnum,Goodsname) select printf('G%05d',n), '商品'||n from c")
                 .arg(goodsCount));
    shop.run("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) "
             "select Goodsnum, cknum, 1000000, 8, 8000000 from T_Goods, T_Storage where cknum in ('C01','C02')");
    addHistory(shop, historyBills, 0, goodsCount);
    db.commit();
    shop.run("analyze");
    OpenSettingsRow();
    std::printf("other stock-out save: %d stocked pairs, %.0f goods-ledger rows, %.0f stock-out bills, %d lines, "
                "%d runs\n",
                pairs, shop.number("select count(*) from V_GoodsAllList"),
                shop.number("select count(*) from B_othGoodsout"), Lines, o.runs);

    const StockBillKind &kind = stockBillKind(StockBillType::OtherOut);
    QRandomGenerator rng(42);
    auto rulesSave = [&] {
        StockBill b;
        b.billdate = QStringLiteral("2024-03-15");
        b.cknum = QStringLiteral("C01");
        b.type = QStringLiteral("其他出库");
        b.lines = randomLines(rng, goodsCount);
        if (!CheckStockBillSave(kind, b) || !WriteStockBill(kind, b, QStringLiteral("新增")))
            qFatal("stock-out save failed");
    };

    SqlStatement header(QStringLiteral(
        "insert into B_othGoodsout(billnum,billdate,Indate,khnum,gysnum,cknum,ygnum,bmnum,pjnum,outtype,zy,Quansum,"
        "Totsum,czy) values(?,?,?,'','','C01','','','','其他出库','',?,?,'Admin')"));
    SqlStatement line(QStringLiteral(
        "insert into B_othGoodsoutlist(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,Rem,Custum1,Custum2) "
        "values(?,?,?,'C01',?,?,?,'','','')"));
    SqlStatement stock(QStringLiteral(
        "update Stockpile set Quantity=Quantity-?, Unitsum=Unitsum-? where Goodsnum=? and Cknum='C01'"));
    SqlStatement goodsRow(QStringLiteral(
        "insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,OutQuantity,Outsum,OutPrice,Outcbsum,"
        "OutcbPrice,Iotype,OthIotype,khnum,gysnum,Indate,czy,SetAcc) "
        "values(?,?,?,?,'C01',?,?,?,?,?,'其他出库','其他出库','','',?,'Admin',0)"));
    int serial = 0;
    auto baseline = [&] {
        const QVector<StockBillLine> lines = randomLines(rng, goodsCount);
        ++serial;
        // Numbers outside the day's serials, so the rules' numbering never meets them.
        const QString bill = QStringLiteral("QTCK2024031B%1").arg(serial, 4, 10, QLatin1Char('0'));
        const QString now = QStringLiteral("2024-03-15 10:00:00"), day = QStringLiteral("2024-03-15");
        double quantity = 0, total = 0;
        for (const StockBillLine &l : lines) {
            quantity += l.Quantity;
            total += l.Unitsum;
        }
        Transaction tx;
        bool ok = header.exec({bill, day, now, quantity, total});
        for (int i = 0; ok && i < lines.size(); ++i) {
            const StockBillLine &l = lines[i];
            ok = line.exec({bill, i + 1, l.goodsnum, l.Quantity, l.Price, l.Unitsum})
                 && stock.exec({l.Quantity, l.Unitsum, l.goodsnum})
                 && goodsRow.exec({day, bill, i + 1, l.goodsnum, l.Quantity, l.Unitsum, l.Price, l.Unitsum, l.Price,
                                   now});
        }
        if (!ok || !tx.commit())
            qFatal("baseline failed");
    };

    auto measure = [&](const char *name) {
        const bench::Timing t = bench::timePair(o.runs, rulesSave, baseline);
        bench::report(name, t.engineMs, t.baselineMs, 3.0);
        return t;
    };
    struct Row
    {
        const char *label;
        double ledgerRows, bills;
        bench::Timing t;
    };
    std::vector<Row> history;
    auto measureRow = [&](const char *label, const char *name) {
        history.push_back({label, shop.number("select count(*) from V_GoodsAllList"),
                           shop.number("select count(*) from B_othGoodsout"), measure(name)});
    };
    measureRow("1x", "20-line other stock-out, 1x history");
    {
        bench::FlushOff off(db);
        measureRow("1x, flush off", "same, 1x history, commit's flush off");
    }

    // 10x: nine more times the history, on other days' serials.
    db.transaction();
    addHistory(shop, 9 * historyBills, historyBills, goodsCount);
    db.commit();
    shop.run("analyze");
    measureRow("10x", "same, 10x history");
    {
        bench::FlushOff off(db);
        measureRow("10x, flush off", "same, 10x history, commit's flush off");
    }
    bench::report("10x history save against the 1x save", history[2].t.engineMs, history[0].t.engineMs, 1.3);
    // Without the flush the disk's own spread is gone: what the history adds.
    bench::report("10x against 1x, both with the flush off", history[3].t.engineMs, history[1].t.engineMs, 1.3);

    std::printf("20-line other stock-out by history:\n  %-16s %12s %10s %12s %12s %8s\n", "history", "ledger rows",
                "bills", "engine ms", "bare ms", "ratio");
    for (const Row &r : history)
        std::printf("  %-16s %12.0f %10.0f %12.3f %12.3f %8.2f\n", r.label, r.ledgerRows, r.bills, r.t.engineMs,
                    r.t.baselineMs, r.t.ratio());
    std::fflush(stdout);
    return 0;
}
