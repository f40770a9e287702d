// One bill of 20 out-lines through the stock engine, among 5,000 goods-and-
// warehouse pairs that all hold enough stock: the stock check over the lines
// (no prompt), then in one transaction per line UpdateStock (which queues
// the pair) and its goods-ledger row.
//
// Baseline: one transaction inserting the same 20 ledger rows and updating
// the same 20 Stockpile rows with prepared statements, commit included.

#include "benchsupport.h"

#include "tradebills/ledgers.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"

#include <QRandomGenerator>

namespace {

constexpr int linesPerBill = 20;

// One out-line of a bill: a goods number, a warehouse number and a quantity, which someLines draws
// between 1 and 9.
struct Line
{
    QString goods, warehouse;
    double qty;
};

// Builds the ledger row that both paths write, so the engine and the baseline insert identical
// values; both callers pass a cost of 5.
GoodsLedgerRow ledgerRow(const QString &bill, int rownum, const Line &l, double cost)
{
    GoodsLedgerRow r;
    r.Billdate = QStringLiteral("2024-03-05");
    r.Billnum = bill;
    r.Rownum = rownum;
    r.Goodsnum = l.goods;
    r.Cknum = l.warehouse;
    // Sale price is 12 a unit and cost is the given cost: quantity 3 at cost 5 gives a sale amount
    // of 36 and a cost amount of 15.
    fillTradeMovement(r, QStringLiteral("XSCK"), l.qty, 12, l.qty * 12, cost, l.qty * cost);
    r.khnum = QStringLiteral("KH0001");
    r.Indate = QStringLiteral("2024-03-05 10:00:00");
    r.czy = QStringLiteral("Admin");
    return r;
}

// Engine path: the whole bill's stock check runs before any write, so a refusal ends the process
// before anything is written.
void throughEngine(const QString &bill, const QVector<Line> &lines)
{
    QVector<StockCheckLine> check;
    for (int i = 0; i < lines.size(); ++i)
        check.append({i + 1, lines[i].goods, lines[i].warehouse, lines[i].qty});
    if (!CheckBillLinesStock(0, check))
        qFatal("stock check refused");
    // All the bill's stock updates and ledger rows are committed together by the single commit at
    // the end.
    Transaction tx;
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        const double cost = 5;
        // Per line, the stock update comes before its ledger row, and any failure ends the process
        // through qFatal.
        if (!UpdateStock(l.goods, l.warehouse, 0, l.qty, cost, l.qty * cost)
            || !WriteGoodsLedgerRow(ledgerRow(bill, i + 1, l, cost)))
            qFatal("engine write failed");
    }
    if (!tx.commit())
        qFatal("engine commit failed");
}

// Baseline: the same ledger rows and Stockpile updates, written with two statements prepared once
// and executed per line, with no stock check.
void baseline(const QString &bill, const QVector<Line> &lines)
{
    Transaction tx;
    SqlStatement insert(QStringLiteral(
        "insert into V_GoodsAllList (Billdate,Billnum,Rownum,Goodsnum,Cknum,InQuantity,Insum,InPrice,Incbsum,"
        "IncbPrice,OutQuantity,Outsum,OutPrice,Outcbsum,OutcbPrice,Iotype,OthIotype,Colum1,khnum,gysnum,zy,Indate,"
        "pjnum,ygnum,bmnum,czy,SetAcc,OldBillnum,OldRownum,zjBillnum) "
        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    SqlStatement update(QStringLiteral(
        "update Stockpile set Quantity=Quantity-?, Price=?, Unitsum=Unitsum-? where Goodsnum=? and Cknum=?"));
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        const GoodsLedgerRow r = ledgerRow(bill, i + 1, l, 5);
        const bool ok =
            insert.exec({r.Billdate, r.Billnum, r.Rownum, r.Goodsnum, r.Cknum, r.InQuantity, r.Insum, r.InPrice,
                         r.Incbsum, r.IncbPrice, r.OutQuantity, r.Outsum, r.OutPrice, r.Outcbsum, r.OutcbPrice,
                         r.Iotype, r.OthIotype, r.Colum1, r.khnum, r.gysnum, r.zy, r.Indate, r.pjnum, r.ygnum,
                         r.bmnum, r.czy, 0, r.OldBillnum, r.OldRownum, r.zjBillnum})
            && update.exec({l.qty, 5, l.qty * 5, l.goods, l.warehouse});
        if (!ok)
            qFatal("baseline write failed");
    }
    if (!tx.commit())
        qFatal("baseline commit failed");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 31);
    bench::Shop shop;
    // Five warehouses are seeded below, so the printed pair count is goods times 5: for example,
    // 1000 goods give 5,000 pairs.
    const int goods = bench::scaled(o, 1000, 4);
    QSqlDatabase db = shop.db();
    // The seeding runs in one transaction and is committed before anything is timed.
    db.transaction();
    shop.run("update SysSetup set NowDate='2024-03-01', SysStat=1, fkc=0 where Autoid=1");
    shop.run("insert into T_Storage(cknum,ckname) values('CK1','总仓'),('CK2','一店'),('CK3','二店'),('CK4','三店'),"
             "('CK5','四店')");
    const QString series = QStringLiteral(
        "with recursive g(n) as (select 1 union all select n+1 from g where n<%1), "
        "w(n) as (select 1 union all select n+1 from w where n<5) ").arg(goods);
    shop.run(series + "insert into T_Goods(Goodsnum,Goodsname) select printf('GS%05d',g.n), 'goods '||g.n from g");
    // Every pair starts with 1,000,000 units at price 5 (sum 5,000,000), so lines of at most 9
    // units never run a pair short over any number of runs here.
    shop.run(series + "insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) "
                      "select printf('GS%05d',g.n), 'CK'||w.n, 1000000, 5, 5000000 from g, w order by g.n, w.n");
    db.commit();
    OpenSettingsRow();
    std::printf("stock engine: %d pairs, %d lines a bill, %d runs\n", goods * 5, linesPerBill, o.runs);

    // The fixed seed makes the drawn lines the same from one program run to the next.
    QRandomGenerator random(42);
    auto someLines = [&] {
        QVector<Line> lines;
        for (int i = 0; i < linesPerBill; ++i)
            lines.append({QStringLiteral("GS%1").arg(1 + random.bounded(goods), 5, 10, QLatin1Char('0')),
                          QStringLiteral("CK%1").arg(1 + random.bounded(5)), double(1 + random.bounded(9))});
        return lines;
    };
    std::vector<double> engine, base;
    for (int run = 0; run < o.runs; ++run) {
        // The run number is padded to four digits, so run 12 ends the bill number in 0012 and each
        // run's bill is distinct.
        const QString bill = QStringLiteral("XSCK20240305%1").arg(run, 4, 10, QLatin1Char('0'));
        const QVector<Line> lines = someLines();
        engine.push_back(bench::timed([&] { throughEngine(bill, lines); }));
        // The baseline gets freshly drawn lines, and the 'B' suffix keeps its ledger bill number
        // apart from the engine's.
        const QVector<Line> other = someLines();
        base.push_back(bench::timed([&] { baseline(bill + 'B', other); }));
    }
    bench::report("(a) 20 out-lines through the engine", bench::medianOf(engine), bench::medianOf(base), 3);
    return 0;
}
