// Saving four new 20-line stock bills through the rules, in one shop: the
// other stock-out (其他出库单), the different-price transfer (异价调拨), the
// price adjustment with the check an edit of it runs first (no later
// goods-ledger row of its goods), and the stock-take with 10 of its 20 lines
// counted different (5 surplus, 5 shortage). The shop has 5,000 stocked
// goods-and-warehouse pairs and 100,000 goods-ledger rows with the stock-out
// bills they belong to (5,000 headers of 20 lines each); the transfer, the
// adjustment and the stock-take each have as many bills and lines of their
// own (without ledger rows), so their numbering and line tables carry a
// history too.
//
// Baseline of each: one transaction writing the header, the lines and the
// goods-ledger rows the writer writes and updating the stock rows they move,
// with prepared statements, commit included. Growth: the same saves with 10x
// that history against the 1x saves, and both once more with the commit's
// flush off on this connection (a disk whose flush is nearly free), where
// only what the history adds is left.

#include "benchsupport.h"

#include "platform/clock.h"
#include "stockfundbills/priceadjust.h"
#include "stockfundbills/stockbills.h"
#include "stockfundbills/stocktake.h"
#include "stockfundbills/transfer.h"

#include <QHash>
#include <QRandomGenerator>

#include <memory>

namespace {

const int Lines = 20;
const int DaysOfHistory = 420; // 2023-01-01 .. 2024-02-24, before the bills measured
const QString Day = QStringLiteral("2024-03-15");
const QString Now = QStringLiteral("2024-03-15 10:00:00");

// --- History ---------------------------------------------------------------

// One bill table pair's history: `bills` bills of 20 lines from bill index
// `first` on, spread over every pair and over the days before the bills
// measured. The column values are SQL over b (bill index), row, g (goods),
// ck (warehouse) and q (quantity); billnum and billdate are there too.
struct HistoryTables
{
    QString code, header, headerColumns, headerValues, lines, lineColumns, lineValues;
    QString ledgerValues; // empty: the bills write no goods-ledger rows here
};

void addBills(bench::Shop &shop, const HistoryTables &t, int bills, int first, int goodsCount)
{
    // Built by joining, not QString::arg: printf's own %05d would be taken
    // for an argument.
    const QString days = QString::number(DaysOfHistory);
    const QString billdate = "date('2023-01-01','+'||(b%" + days + ")||' days')";
    const QString billnum = "'" + t.code + "'||replace(" + billdate + ",'-','')||printf('%04d',1+b/" + days + ")";
    const QString range = "with recursive r(n) as (select " + QString::number(first) + " union all select n+1 from r "
                          "where n<" + QString::number(first + bills) + "-1)";
    const QString lines = "with recursive r(n) as (select " + QString::number(first * Lines)
                          + " union all select n+1 from r where n<" + QString::number((first + bills) * Lines)
                          + "-1), y as (select n/20 as b, 1+n%20 as row, printf('G%05d',1+n%"
                          + QString::number(goodsCount) + ") as g, case when (n/" + QString::number(goodsCount)
                          + ")%2=0 then 'C01' else 'C02' end as ck, 1+n%5 as q from r), x as (select *, " + billnum
                          + " as billnum, " + billdate + " as billdate from y) ";
    shop.run(range + ", y as (select n as b from r), x as (select b, " + billnum + " as billnum, " + billdate
             + " as billdate from y) insert into " + t.header + "(billnum,billdate,Indate," + t.headerColumns
             + ") select billnum, billdate, billdate||' 10:00:00', " + t.headerValues + " from x");
    shop.run(lines + "insert into " + t.lines + "(Billnum,Rownum,goodsnum," + t.lineColumns
             + ") select billnum, row, g, " + t.lineValues + " from x");
    if (!t.ledgerValues.isEmpty())
        shop.run(lines
                 + "insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,OutQuantity,Outsum,OutPrice,"
                   "Outcbsum,OutcbPrice,Iotype,OthIotype,khnum,gysnum,Indate,czy,SetAcc) select billdate, billnum, "
                   "row, g, ck, "
                 + t.ledgerValues + " from x");
}

const HistoryTables &otherOutHistory()
{
    static const HistoryTables t{
        "QTCK",
        "B_othGoodsout",
        "cknum,outtype,Quansum,Totsum,czy",
        "'C01', '其他出库', 60, 480, 'Admin'",
        "B_othGoodsoutlist",
        "cknum,Quantity,Price,Unitsum",
        "ck, q, 8, 8*q",
        "q, 8*q, 8, 8*q, 8, '其他出库', '其他出库', '', '', billdate||' 10:00:00', 'Admin', 0"};
    return t;
}

// The other three bills' own tables, without ledger rows.
const std::vector<HistoryTables> &ownHistories()
{
    static const std::vector<HistoryTables> t{
        {"CKDB", "B_othGoodsDB", "Outcknum,Incknum,DBtype,Quansum,Outsum,Insum,Difsum,czy",
         "'C01', 'C02', '异价调拨', 60, 480, 540, 60, 'Admin'", "B_othGoodsdbList",
         "outcknum,Incknum,DBtype,Quantity,Price,Unitsum,InPrice,InUnitsum,DifUnitsum",
         "'C01', 'C02', '异价调拨', q, 8, 8*q, 9, 9*q, q", QString()},
        {"SPTJ", "B_othGoodstj", "cknum,Quansum,Totsum,NewTotsum,czy", "'C02', 60, 480, 510, 'Admin'",
         "B_othGoodstjlist", "cknum,Quantity,Price,Unitsum,NewPrice,NewUnitsum,Difsum",
         "ck, 1000, 8, 8000, 8.5, 8500, 500", QString()},
        {"CKPD", "B_OthGoodsPD", "cknum,Quansum,Totsum,Pdquansum,MoreQuansum,Moresum,czy",
         "'C01', 20000, 160000, 20000, 0, 0, 'Admin'", "B_OthGoodsPDList",
         "cknum,Quantity,Price,Unitsum,PdQuan,PdPrice,MoreQuan,MoreUnitsum",
         "ck, 1000, 8, 8000, 1000+(q-3), 8, q-3, 8*(q-3)", QString()},
    };
    return t;
}

void addHistory(bench::Shop &shop, int bills, int first, int goodsCount)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    addBills(shop, otherOutHistory(), bills, first, goodsCount);
    for (const HistoryTables &t : ownHistories())
        addBills(shop, t, bills, first, goodsCount);
    db.commit();
    shop.run("analyze");
}

void setUpShop(bench::Shop &shop, int goodsCount, int historyBills)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run("update SysSetup set NowDate='2024-03-01', StartDate='2024-03-01', SysStat=1 where Autoid=1");
    shop.run("insert into T_Storage(cknum,ckname) values('C01','一号库'),('C02','二号库')");
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_Goods(Goodsnum,Goodsname) select printf('G%05d',n), '商品'||n from c")
                 .arg(goodsCount));
    shop.run("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) "
             "select Goodsnum, cknum, 1000000, 8, 8000000 from T_Goods, T_Storage where cknum in ('C01','C02')");
    db.commit();
    addHistory(shop, historyBills, 0, goodsCount);
    OpenSettingsRow();
}

// --- The bills ---------------------------------------------------------------

// What the four measurements share: the goods drawn, and the serials of the
// bare bills (numbers outside any day's serials, so the rules' numbering
// never meets them).
struct Context
{
    int goodsCount = 0;
    QRandomGenerator rng{42};
    int serial = 0;

    QString goods(int n) const { return QStringLiteral("G%1").arg(n, 5, 10, QLatin1Char('0')); }
    // 20 different goods: an item twice on one bill would be its own later row.
    QStringList distinctGoods()
    {
        QStringList g;
        while (g.size() < Lines) {
            const QString code = goods(1 + rng.bounded(goodsCount));
            if (!g.contains(code))
                g << code;
        }
        return g;
    }
    QString bareNumber(const char *code)
    {
        return QStringLiteral("%1" "2024031B%2").arg(QLatin1String(code)).arg(++serial, 4, 10, QLatin1Char('0'));
    }
};

using Statement = std::shared_ptr<SqlStatement>;
Statement prepare(const char *sql) { return std::make_shared<SqlStatement>(QString::fromUtf8(sql)); }

// The goods-ledger insert of the bare bills: every column the writer fills.
Statement ledgerInsert()
{
    return prepare("insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,InQuantity,Insum,InPrice,Incbsum,"
                   "IncbPrice,OutQuantity,Outsum,OutPrice,Outcbsum,OutcbPrice,Iotype,OthIotype,Colum1,khnum,gysnum,zy,"
                   "Indate,pjnum,ygnum,bmnum,czy,SetAcc,OldBillnum,OldRownum,zjBillnum) "
                   "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'','','',?,'','','','Admin',0,'',0,'')");
}
bool ledger(SqlStatement &st, const QString &bill, int row, const QString &goods, const QString &ck, double inQ,
            double inSum, double inPrice, double inCb, double inCbPrice, double outQ, double outSum, double outPrice,
            const QString &iotype, const QString &oth, const QString &colum1)
{
    return st.exec({Day, bill, row, goods, ck, inQ, inSum, inPrice, inCb, inCbPrice, outQ, outSum, outPrice, outSum,
                    outPrice, iotype, oth, colum1, Now});
}

void save(const StockBillKind &kind, StockBill &b)
{
    if (!CheckStockBillSave(kind, b) || !WriteStockBill(kind, b, QStringLiteral("新增")))
        qFatal("stock bill save failed");
}

void commitBare(Transaction &tx, bool ok)
{
    if (!ok || !tx.commit())
        qFatal("baseline failed");
}

struct Measured
{
    const char *title; // the bill as the figures name it
    std::function<void()> rules, bare;
};

Measured otherOut(Context &c)
{
    auto lines = [&c] {
        QVector<StockBillLine> lines;
        for (int i = 0; i < Lines; ++i) {
            StockBillLine l;
            l.goodsnum = c.goods(1 + c.rng.bounded(c.goodsCount));
            l.goodsname = l.goodsnum;
            // The stock-out is valued at the warehouse's cost, 8 for every pair.
            CalcRowAmount(l, 1 + c.rng.bounded(5), 8);
            lines.append(l);
        }
        return lines;
    };
    auto rules = [&c, lines] {
        StockBill b;
        b.billdate = Day;
        b.cknum = QStringLiteral("C01");
        b.type = QStringLiteral("其他出库");
        b.lines = lines();
        save(stockBillKind(StockBillType::OtherOut), b);
    };
    const Statement header = prepare(
        "insert into B_othGoodsout(billnum,billdate,Indate,khnum,gysnum,cknum,ygnum,bmnum,pjnum,outtype,zy,Quansum,"
        "Totsum,czy) values(?,?,?,'','','C01','','','','其他出库','',?,?,'Admin')");
    const Statement line = prepare(
        "insert into B_othGoodsoutlist(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,Rem,Custum1,Custum2) "
        "values(?,?,?,'C01',?,?,?,'','','')");
    const Statement stock =
        prepare("update Stockpile set Quantity=Quantity-?, Unitsum=Unitsum-? where Goodsnum=? and Cknum='C01'");
    const Statement goodsRow = ledgerInsert();
    auto bare = [&c, lines, header, line, stock, goodsRow] {
        const QVector<StockBillLine> ls = lines();
        const QString bill = c.bareNumber("QTCK");
        double quantity = 0, total = 0;
        for (const StockBillLine &l : ls) {
            quantity += l.Quantity;
            total += l.Unitsum;
        }
        Transaction tx;
        bool ok = header->exec({bill, Day, Now, quantity, total});
        for (int i = 0; ok && i < ls.size(); ++i) {
            const StockBillLine &l = ls[i];
            ok = line->exec({bill, i + 1, l.goodsnum, l.Quantity, l.Price, l.Unitsum})
                 && stock->exec({l.Quantity, l.Unitsum, l.goodsnum})
                 && ledger(*goodsRow, bill, i + 1, l.goodsnum, QStringLiteral("C01"), 0, 0, 0, 0, 0, l.Quantity,
                           l.Unitsum, l.Price, QStringLiteral("其他出库"), QStringLiteral("其他出库"), QString());
        }
        commitBare(tx, ok);
    };
    return {"other stock-out", rules, bare};
}

// C01 to C02 at an in-price of 9 against the cost of 8.
Measured transfer(Context &c)
{
    auto lines = [&c] {
        QVector<StockBillLine> lines;
        for (const QString &g : c.distinctGoods()) {
            StockBillLine l;
            l.goodsnum = l.goodsname = g;
            CalcRowAmount(l, 1 + c.rng.bounded(5), 8);
            l.Inprice = 9;
            l.InUnitsum = transferInFigures(l, true).InUnitsum;
            lines.append(l);
        }
        return lines;
    };
    auto rules = [lines] {
        StockBill b;
        b.billdate = Day;
        b.cknum = QStringLiteral("C01");
        b.incknum = QStringLiteral("C02");
        b.type = TransferTypes::DifferentPrice;
        b.lines = lines();
        save(stockBillKind(StockBillType::Transfer), b);
    };
    const Statement header = prepare(
        "insert into B_othGoodsDB(billnum,billdate,Indate,Outcknum,Incknum,ygnum,bmnum,zy,pjnum,DBtype,Quansum,"
        "Outsum,Insum,Difsum,czy) values(?,?,?,'C01','C02','','','','','异价调拨',?,?,?,?,'Admin')");
    const Statement line = prepare(
        "insert into B_othGoodsdbList(Billnum,Rownum,goodsnum,outcknum,Incknum,DBtype,Quantity,Price,Unitsum,"
        "InPrice,InUnitsum,DifUnitsum,Rem) values(?,?,?,'C01','C02','异价调拨',?,?,?,?,?,?,'')");
    const Statement out =
        prepare("update Stockpile set Quantity=Quantity-?, Unitsum=Unitsum-? where Goodsnum=? and Cknum='C01'");
    const Statement in =
        prepare("update Stockpile set Quantity=Quantity+?, Unitsum=Unitsum+? where Goodsnum=? and Cknum='C02'");
    const Statement goodsRow = ledgerInsert();
    auto bare = [&c, lines, header, line, out, in, goodsRow] {
        const QVector<StockBillLine> ls = lines();
        const QString bill = c.bareNumber("CKDB");
        const TransferSums sums = transferSums(ls, true);
        const QString outType = QStringLiteral("调拨出库-异价调拨"), inType = QStringLiteral("调拨入库-异价调拨");
        Transaction tx;
        bool ok = header->exec({bill, Day, Now, sums.Quansum, sums.Outsum, sums.Insum, sums.Difsum});
        for (int i = 0; ok && i < ls.size(); ++i) {
            const StockBillLine &l = ls[i];
            const TransferInFigures f = transferInFigures(l, true);
            ok = line->exec({bill, i + 1, l.goodsnum, l.Quantity, l.Price, l.Unitsum, f.InPrice, f.InUnitsum,
                             f.DifUnitsum})
                 && out->exec({l.Quantity, l.Unitsum, l.goodsnum}) && in->exec({l.Quantity, f.InUnitsum, l.goodsnum})
                 && ledger(*goodsRow, bill, i + 1, l.goodsnum, QStringLiteral("C01"), 0, 0, 0, 0, 0, l.Quantity,
                           l.Unitsum, l.Price, outType, QStringLiteral("Y"), QStringLiteral("C"))
                 && ledger(*goodsRow, bill, i + 1, l.goodsnum, QStringLiteral("C02"), l.Quantity, f.InUnitsum,
                           f.InPrice, f.InUnitsum, f.InPrice, 0, 0, 0, inType, QStringLiteral("Y"), QString());
        }
        commitBare(tx, ok);
    };
    return {"transfer (different price)", rules, bare};
}

// C02's cost moves between 8 and 8.5 goods item by goods item; the check an
// edit runs first follows each save and must let it through.
Measured priceAdjust(Context &c)
{
    auto prices = std::make_shared<QHash<QString, double>>();
    auto lines = [&c, prices] {
        QVector<StockBillLine> lines;
        for (const QString &g : c.distinctGoods()) {
            StockBillLine l;
            l.goodsnum = l.goodsname = g;
            l.Quantity = 1000;
            l.Price = prices->value(g, 8);
            l.NewPrice = l.Price == 8 ? 8.5 : 8;
            priceAdjustLineAmounts(l);
            prices->insert(g, l.NewPrice);
            lines.append(l);
        }
        return lines;
    };
    auto rules = [lines] {
        const StockBillKind &kind = stockBillKind(StockBillType::PriceAdjust);
        StockBill b;
        b.billdate = Day;
        b.cknum = QStringLiteral("C02");
        b.lines = lines();
        save(kind, b);
        if (!CheckStockBillChange(kind, b.billnum))
            qFatal("the adjustment just saved has a later change");
    };
    const Statement header = prepare(
        "insert into B_othGoodstj(billnum,billdate,Indate,cknum,ygnum,bmnum,pjnum,zy,Quansum,Totsum,NewTotsum,czy) "
        "values(?,?,?,'C02','','','','',?,?,?,'Admin')");
    const Statement line = prepare(
        "insert into B_othGoodstjlist(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,NewPrice,NewUnitsum,"
        "Difsum,Rem) values(?,?,?,'C02',?,?,?,?,?,?,'')");
    const Statement stock =
        prepare("update Stockpile set Price=?, Unitsum=Quantity*? where Goodsnum=? and Cknum='C02'");
    const Statement goodsRow = ledgerInsert();
    auto bare = [&c, lines, header, line, stock, goodsRow] {
        const QVector<StockBillLine> ls = lines();
        const QString bill = c.bareNumber("SPTJ");
        double quantity = 0, total = 0, newTotal = 0;
        for (const StockBillLine &l : ls) {
            quantity += l.Quantity;
            total += l.Unitsum;
            newTotal += l.NewUnitsum;
        }
        Transaction tx;
        bool ok = header->exec({bill, Day, Now, quantity, total, newTotal});
        for (int i = 0; ok && i < ls.size(); ++i) {
            const StockBillLine &l = ls[i];
            const double difference = priceAdjustDifsum(l);
            ok = line->exec({bill, i + 1, l.goodsnum, l.Quantity, l.Price, l.Unitsum, l.NewPrice, l.NewUnitsum,
                             difference})
                 && stock->exec({l.NewPrice, l.NewPrice, l.goodsnum})
                 && ledger(*goodsRow, bill, i + 1, l.goodsnum, QStringLiteral("C02"), 0, l.Unitsum, 0, difference, 0,
                           0, l.NewUnitsum, 0, QStringLiteral("商品调价"), QString(), QString());
        }
        commitBare(tx, ok);
    };
    return {"price adjustment, change check", rules, bare};
}

// C01 counted: lines 1-5 a surplus valued at 8.5, lines 6-10 a shortage at
// the book cost, the rest as booked. The lines without a difference go to the
// writer as they are (stored, moving nothing): the window's question that
// would drop them is not part of the save.
Measured stockTake(Context &c)
{
    auto lines = [&c] {
        QVector<StockBillLine> lines;
        const QStringList goods = c.distinctGoods();
        for (int i = 0; i < Lines; ++i) {
            StockBillLine l;
            l.goodsnum = l.goodsname = goods[i];
            CalcRowAmount(l, 1000, 8);
            const double difference = 1 + c.rng.bounded(3);
            l.PdQuan = l.Quantity + (i < 5 ? difference : i < 10 ? -difference : 0);
            l.PdPrice = l.Price;
            stockTakeQuantityLeft(l);
            if (l.MoreQuan > 0) {
                l.PdPrice = 8.5;
                stockTakePriceLeft(l);
            }
            lines.append(l);
        }
        return lines;
    };
    auto rules = [lines] {
        StockBill b;
        b.billdate = Day;
        b.cknum = QStringLiteral("C01");
        b.lines = lines();
        save(stockBillKind(StockBillType::StockTake), b);
    };
    const Statement header = prepare(
        "insert into B_OthGoodsPD(billnum,billdate,Indate,cknum,ygnum,bmnum,zy,pjnum,Quansum,Totsum,Pdquansum,"
        "MoreQuansum,Moresum,czy) values(?,?,?,'C01','','','','',?,?,?,?,?,'Admin')");
    const Statement line = prepare(
        "insert into B_OthGoodsPDList(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,PdQuan,PdPrice,MoreQuan,"
        "MoreUnitsum,Rem) values(?,?,?,'C01',?,?,?,?,?,?,?,'')");
    const Statement stock =
        prepare("update Stockpile set Quantity=Quantity+?, Unitsum=Unitsum+? where Goodsnum=? and Cknum='C01'");
    const Statement goodsRow = ledgerInsert();
    auto bare = [&c, lines, header, line, stock, goodsRow] {
        const QVector<StockBillLine> ls = lines();
        const QString bill = c.bareNumber("CKPD");
        double quantity = 0, total = 0, counted = 0, more = 0, moreSum = 0;
        for (const StockBillLine &l : ls) {
            quantity += l.Quantity;
            total += l.Unitsum;
            counted += l.PdQuan;
            more += l.MoreQuan;
            moreSum += l.MoreUnitsum;
        }
        const QString ck = QStringLiteral("C01"), type = QStringLiteral("库存盘点");
        Transaction tx;
        bool ok = header->exec({bill, Day, Now, quantity, total, counted, more, moreSum});
        for (int i = 0; ok && i < ls.size(); ++i) {
            const StockBillLine &l = ls[i];
            ok = line->exec({bill, i + 1, l.goodsnum, l.Quantity, l.Price, l.Unitsum, l.PdQuan, l.PdPrice, l.MoreQuan,
                             l.MoreUnitsum});
            if (!ok || l.MoreQuan == 0)
                continue;
            ok = stock->exec({l.MoreQuan, l.MoreUnitsum, l.goodsnum})
                 && (l.MoreQuan > 0 ? ledger(*goodsRow, bill, i + 1, l.goodsnum, ck, l.MoreQuan, l.MoreUnitsum, l.Price,
                                             l.MoreUnitsum, l.PdPrice, 0, 0, 0, type, QStringLiteral("盘盈"),
                                             QStringLiteral("Y"))
                                    : ledger(*goodsRow, bill, i + 1, l.goodsnum, ck, 0, 0, 0, 0, 0, -l.MoreQuan,
                                             -l.MoreUnitsum, l.Price, type, QStringLiteral("盘亏"),
                                             QStringLiteral("K")));
        }
        commitBare(tx, ok);
    };
    return {"stock-take, 10 differences", rules, bare};
}

// --- Measuring -------------------------------------------------------------

struct Row
{
    const char *label;
    double ledgerRows;
    bench::Timing t;
};

// One bill's figures: 1x, 1x with the flush off, 10x, 10x with the flush off.
struct Figures
{
    Measured bill;
    std::vector<Row> rows;
};

void measureAt(bench::Shop &shop, const bench::Options &o, std::vector<Figures> &all, const char *history)
{
    const double ledgerRows = shop.number("select count(*) from V_GoodsAllList");
    for (Figures &f : all) {
        const QByteArray name = QByteArray("20-line ") + f.bill.title + ", " + history + " history";
        auto measure = [&](const QByteArray &label) {
            const bench::Timing t = bench::timePair(o.runs, f.bill.rules, f.bill.bare);
            bench::report(label.constData(), t.engineMs, t.baselineMs, 3.0);
            return t;
        };
        f.rows.push_back({history, ledgerRows, measure(name)});
        bench::FlushOff off(shop.db());
        f.rows.push_back({history, ledgerRows, measure(name + ", flush off")});
    }
}

void reportGrowth(const std::vector<Figures> &all)
{
    for (const Figures &f : all) {
        const QByteArray name = QByteArray(f.bill.title) + ": 10x against 1x";
        bench::report(name.constData(), f.rows[2].t.engineMs, f.rows[0].t.engineMs, 1.3);
        // Without the flush the disk's own spread is gone: what the history adds.
        bench::report((name + ", flush off").constData(), f.rows[3].t.engineMs, f.rows[1].t.engineMs, 1.3);
    }
    std::printf("20-line stock bills by history:\n  %-32s %-16s %12s %12s %12s %8s\n", "bill", "history",
                "ledger rows", "engine ms", "bare ms", "ratio");
    for (const Figures &f : all)
        for (size_t i = 0; i < f.rows.size(); ++i) {
            const Row &r = f.rows[i];
            const QByteArray label = QByteArray(r.label) + (i % 2 ? ", flush off" : "");
            std::printf("  %-32s %-16s %12.0f %12.3f %12.3f %8.2f\n", f.bill.title, label.constData(), r.ledgerRows,
                        r.t.engineMs, r.t.baselineMs, r.t.ratio());
        }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 15);
    bench::Shop shop;
    setClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    const int pairs = bench::scaled(o, 5000, 100);
    Context c;
    c.goodsCount = pairs / 2;
    const int historyBills = bench::scaled(o, 100000, 1000) / Lines;
    setUpShop(shop, c.goodsCount, historyBills);
    std::printf("stock bill saves: %d stocked pairs, %.0f goods-ledger rows, %.0f stock-out bills and as many of "
                "each other bill, %d lines, %d runs\n",
                pairs, shop.number("select count(*) from V_GoodsAllList"),
                shop.number("select count(*) from B_othGoodsout"), Lines, o.runs);

    std::vector<Figures> all;
    for (Measured m : {otherOut(c), transfer(c), priceAdjust(c), stockTake(c)})
        all.push_back({m, {}});
    measureAt(shop, o, all, "1x");
    // 10x: nine more times the history, on other days' serials.
    addHistory(shop, 9 * historyBills, historyBills, c.goodsCount);
    measureAt(shop, o, all, "10x");
    reportGrowth(all);
    return 0;
}
