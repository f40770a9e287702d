/*
 * Opens a started account set and writes stock movements the way bill saves do, so re-costing
 * tests can lay down purchases, sales, returns and transfers, then read stock, ledger costs or a
 * full dump. Each movement method first reads any cost it needs. Then, inside one Transaction, it
 * updates Stockpile, writes the ledger rows built by row(), inserts the bill line and commits.
 * row() stamps every ledger row with a later Indate, so rows keep the order the test wrote them
 * in.
 */
#pragma once
// A shop for the re-costing tests: a program folder with one started
// account set, and movements written the way the bill saves write them
// (stock engine, goods-ledger row, bill line), each in one transaction.

#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockengine.h"

#include <QDate>
#include <QtTest>

class RecostShop
{
public:
    Fixture f;
    // Declared after f, so it is installed once the set is open and destroyed before f; prompts
    // answer 0 unless answers are queued.
    ScriptedPrompter prompts;

    explicit RecostShop(const QDate &month = QDate(2024, 3, 1))
    {
        if (!f.open())
            qFatal("cannot open the account set");
        setMonth(month);
    }

    void setMonth(const QDate &month)
    {
        // NowDate follows each call, StartDate keeps its first value through coalesce, and
        // SysStat=1 marks the set started before OpenSettingsRow re-reads it. Example: built for
        // March, then setMonth(April), StartDate stays 2024-03-01.
        f.exec(QStringLiteral("update SysSetup set NowDate=?, StartDate=coalesce(StartDate,?), SysStat=1 "
                              "where Autoid=1"),
               {month.toString(Qt::ISODate), month.toString(Qt::ISODate)});
        OpenSettingsRow();
    }

    void names(const QString &goods, const QString &warehouse)
    {
        // insert or ignore lets tests name the same goods or warehouse twice; names are the code
        // plus a suffix, such as G1 giving G1名.
        f.exec(QStringLiteral("insert or ignore into T_Goods(Goodsnum,Goodsname) values(?,?)"), {goods, goods + "名"});
        f.exec(QStringLiteral("insert or ignore into T_Storage(cknum,ckname) values(?,?)"),
               {warehouse, warehouse + "库"});
    }

    double stockPrice(const QString &goods, const QString &warehouse)
    {
        // With no Stockpile row, scalar is invalid and reads as 0.0.
        return f.scalar(QStringLiteral("select Price from Stockpile where Goodsnum=? and Cknum=?"), {goods, warehouse})
            .toDouble();
    }

    // Purchase-in line: in at its purchase value.
    void purchase(const QString &bill, const QString &date, const QString &goods, const QString &warehouse,
                  double qty, double amount, int line = 1)
    {
        Transaction tx;
        GoodsLedgerRow r = row(bill, date, goods, warehouse, line);
        // The unit price is amount / qty: 4 units for 100 go in at 25.
        fillTradeMovement(r, QStringLiteral("CGRK"), qty, amount / qty, amount, amount / qty, amount);
        // In this file, direction 1 is used for in-movements (purchase, return, receiving) and 0
        // for out-movements.
        QVERIFY(UpdateStock(goods, warehouse, 1, qty, amount / qty, amount) && WriteGoodsLedgerRow(r));
        QVERIFY(tx.commit());
    }

    // Sales-out line at the stock's cost price of the moment.
    void sale(const QString &bill, const QString &date, const QString &goods, const QString &warehouse, double qty,
              int line = 1)
    {
        // Cost is read before the transaction opens, from the stock as it stands. The selling
        // price is always 10, so 3 units at cost 25 give Unitsum 30 and CUnitsum 75.
        const double cost = stockPrice(goods, warehouse);
        Transaction tx;
        GoodsLedgerRow r = row(bill, date, goods, warehouse, line);
        fillTradeMovement(r, QStringLiteral("XSCK"), qty, 10, qty * 10, cost, qty * cost);
        QVERIFY(UpdateStock(goods, warehouse, 0, qty, cost, qty * cost) && WriteGoodsLedgerRow(r));
        QVERIFY(f.exec(QStringLiteral("insert into B_GoodsOutList(Billnum,Rownum,goodsnum,cknum,Quantity,Price,"
                                      "Unitsum,CPrice,CUnitsum) values(?,?,?,?,?,10,?,?,?)"),
                       {bill, line, goods, warehouse, qty, qty * 10, cost, qty * cost}));
        QVERIFY(tx.commit());
    }

    // Sales-return line of a sold line, taken back at the stock's cost.
    void salesReturn(const QString &bill, const QString &date, const QString &goods, const QString &warehouse,
                     double qty, const QString &soldBill, int soldLine, int line = 1)
    {
        const double cost = stockPrice(goods, warehouse);
        Transaction tx;
        GoodsLedgerRow r = row(bill, date, goods, warehouse, line);
        // The return comes back at the stock's current cost rather than the sold line's cost;
        // OldBillnum and OldRownum tie it to the sold line.
        fillTradeMovement(r, QStringLiteral("XSTH"), qty, 10, qty * 10, cost, qty * cost);
        r.OldBillnum = soldBill;
        r.OldRownum = soldLine;
        QVERIFY(UpdateStock(goods, warehouse, 1, qty, cost, qty * cost) && WriteGoodsLedgerRow(r));
        QVERIFY(f.exec(QStringLiteral("insert into B_Goutbacklist(Billnum,Rownum,goodsnum,cknum,Quantity,Price,"
                                      "Unitsum,oldBillnum,oldbillrow,CPrice,CUnitsum) values(?,?,?,?,?,10,?,?,?,?,?)"),
                       {bill, line, goods, warehouse, qty, qty * 10, soldBill, soldLine, cost, qty * cost}));
        QVERIFY(tx.commit());
    }

    // Warehouse transfer line: the issuing row "C" and the receiving row
    // "R"; a same-price transfer ("T") moves the goods at the issuing cost.
    void transfer(const QString &bill, const QString &date, const QString &goods, const QString &from,
                  const QString &to, double qty, bool samePrice = true, double inPrice = 0, int line = 1)
    {
        const double cost = stockPrice(goods, from);
        // A same-price transfer receives at the issuing cost with kind T; any other receives at
        // inPrice with kind Y.
        const double receiving = samePrice ? cost : inPrice;
        const QString kind = samePrice ? QStringLiteral("T") : QStringLiteral("Y");
        Transaction tx;
        GoodsLedgerRow c = row(bill, date, goods, from, line);
        c.OutQuantity = qty, c.OutPrice = cost, c.Outsum = qty * cost, c.OutcbPrice = cost, c.Outcbsum = qty * cost;
        c.Iotype = QStringLiteral("调拨出库-") + kind, c.OthIotype = kind, c.Colum1 = QStringLiteral("C");
        GoodsLedgerRow r = row(bill, date, goods, to, line);
        r.InQuantity = qty, r.InPrice = receiving, r.Insum = qty * receiving;
        r.IncbPrice = receiving, r.Incbsum = qty * receiving;
        r.Iotype = QStringLiteral("调拨入库-") + kind, r.OthIotype = kind, r.Colum1 = QStringLiteral("R");
        // row() advanced m_seq again for r; copying the issuing Indate gives both rows one
        // timestamp, such as 00:00:05 for both instead of 05 and 06.
        r.Indate = c.Indate;
        QVERIFY(UpdateStock(goods, from, 0, qty, cost, qty * cost) && WriteGoodsLedgerRow(c));
        QVERIFY(UpdateStock(goods, to, 1, qty, receiving, qty * receiving) && WriteGoodsLedgerRow(r));
        QVERIFY(f.exec(QStringLiteral("insert into B_othGoodsdbList(Billnum,Rownum,goodsnum,outcknum,Incknum,DBtype,"
                                      "Quantity,Price,Unitsum,InPrice,InUnitsum) values(?,?,?,?,?,?,?,?,?,?,?)"),
                       {bill, line, goods, from, to, samePrice ? QStringLiteral("同价调拨") : QStringLiteral("异价调拨"),
                        qty, cost, qty * cost, receiving, qty * receiving}));
        // The bill header is inserted for the first line and ignored for later lines of the same
        // bill.
        QVERIFY(f.exec(QStringLiteral("insert or ignore into B_othGoodsDB(billnum,billdate) values(?,?)"), {bill, date}));
        QVERIFY(tx.commit());
    }

    QVariant value(const QString &sql, const QVariantList &params = {}) { return f.scalar(sql, params); }
    double number(const QString &sql, const QVariantList &params = {}) { return f.scalar(sql, params).toDouble(); }

    double ledgerCost(const QString &bill, const QString &warehouse, int line = 1)
    {
        // The issuing cost that the ledger view shows for that bill line in that warehouse.
        return number(QStringLiteral("select OutcbPrice from V_GoodsAllList where Billnum=? and Cknum=? and Rownum=?"),
                      {bill, warehouse, line});
    }

    StockRow stock(const QString &goods, const QString &warehouse)
    {
        SqlQuery q;
        q.open(QStringLiteral("select Quantity, Price, Unitsum from Stockpile where Goodsnum=? and Cknum=?"),
               {goods, warehouse});
        return {q.number(QStringLiteral("Quantity")), q.number(QStringLiteral("Price")),
                q.number(QStringLiteral("Unitsum"))};
    }

    // Every row of every table but the scratch list of one re-costing.
    QString dumpWithoutScratch()
    {
        QString out;
        // dump starts each table with "## name", so splitting there gives one part per table.
        // TempHsBill and SQLite's sqlite_sequence counters are left out of the comparison.
        const QStringList parts = f.dump().split(QStringLiteral("## "));
        for (const QString &part : parts)
            if (!part.startsWith(QLatin1String("TempHsBill\n")) && !part.startsWith(QLatin1String("sqlite_sequence\n")))
                out += QStringLiteral("## ") + part;
        return out;
    }

private:
    int m_seq = 0;

    GoodsLedgerRow row(const QString &bill, const QString &date, const QString &goods, const QString &warehouse,
                       int line)
    {
        GoodsLedgerRow r;
        r.Billdate = date;
        r.Billnum = bill;
        r.Rownum = line;
        r.Goodsnum = goods;
        r.Cknum = warehouse;
        // Saved in the order the test writes them.
        r.Indate = QDateTime(QDate(2024, 1, 1), QTime(0, 0))
                       .addSecs(++m_seq)
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return r;
    }
};
