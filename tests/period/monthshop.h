/*
 * Builds one shared month-end scenario on a fresh Fixture and offers helpers to post further bills
 * and read results back. The constructor fixes the clock, writes master data and opening stock
 * straight into the tables, sets the system settings row, reloads settings and recalculates, and
 * then, unless told not to, posts the four bills through each bill type's save check followed by
 * its write function. The posting helpers return the new bill number, or an empty string when the
 * check or the write refuses. number, text and row run a query against the fixture and return its
 * first value or first row in a form easy to compare.
 */
#pragma once
// A shop started in March 2024 for the month-end tests: two goods items in
// two warehouses with opening stock (G1/C1 10 at 5, G1/C2 4 at 5, G2/C1 6 at
// 8), customer K1 with an opening receivable of 100 and advance of 30,
// supplier S1 owed 50, account A1 holding 1000. Bills go through the bill
// rules: in March a purchase-in of 10 G1 at 6 into C1 (unpaid), a sales-out
// of 5 G1 at 9 from C1 with 20 received, a return of 1 G1 of that sale; in
// April a sales-out of 2 G2 at 12 from C1.

#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/balances.h"
#include "tradebills/purchasebills.h"
#include "tradebills/returnbills.h"
#include "tradebills/salesbills.h"

#include <QtTest>

class MonthShop
{
public:
    // The account set the scenario lives in. It is opened in the constructor and stays open for
    // the object's lifetime.
    Fixture f;

    // bills: false leaves the ledgers empty (a month without business).
    explicit MonthShop(bool bills = true)
    {
        // The clock is fixed before anything opens, so every date the code reads is 2024-03-20
        // 10:00. The destructor removes the override.
        setClockOverride([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
        // Without a database no test can run, so the process stops.
        if (!f.open())
            qFatal("cannot open the account set");
        f.exec(QStringLiteral("insert into T_Goods(Goodsnum,Goodsname,spec) values('G1','可乐','瓶'),('G2','雪碧','罐')"));
        f.exec(QStringLiteral("insert into T_Storage(cknum,ckname) values('C1','一号库'),('C2','二号库')"));
        // The stored balance 70 is the opening receivable 100 less the advance 30.
        f.exec(QStringLiteral("insert into T_kh(khnum,khname,Qcys,Qcyus,Balances) values('K1','客户一',100,30,70)"));
        f.exec(QStringLiteral("insert into T_gys(gysnum,gysname,Qcyf,Qcyuf,Balances) values('S1','供应商一',50,0,50)"));
        f.exec(QStringLiteral("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('A1','现金',1000,1000)"));
        f.exec(QStringLiteral("insert into T_Employee(ygnum,ygname) values('Y1','张三')"));
        // Each tuple gives goods, warehouse, quantity and total value. The unit price is derived
        // as value/quantity: 50/10=5, 20/4=5 and 48/6=8.
        for (const auto &[g, c, q, s] : {std::tuple{"G1", "C1", 10.0, 50.0}, std::tuple{"G1", "C2", 4.0, 20.0},
                                         std::tuple{"G2", "C1", 6.0, 48.0}}) {
            // The same figures go into the opening stock, the current stock and the month-over row
            // of 2024-03-01, so the three agree before any bill.
            f.exec(QStringLiteral("insert into FirstStockpile(Goodsnum,cknum,FirQuantity,FirPrice,FirSum) "
                                  "values(?,?,?,?,?)"),
                   {g, c, q, s / q, s});
            f.exec(QStringLiteral("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) values(?,?,?,?,?)"),
                   {g, c, q, s / q, s});
            f.exec(QStringLiteral("insert into V_MonOverGoods(Mons,Goodsnum,Cknum,Lastquan,Lastsums,Lastprice,"
                                  "overdate) values('2024-03-01',?,?,?,?,?,'2024-03-01')"),
                   {g, c, q, s, s / q});
        }
        f.exec(QStringLiteral("update SysSetup set SysStat=1, StartDate='2024-03-01', NowDate='2024-03-01', "
                              "outpricets=0, khce=0, fkc=0, Colum5=1, IsFstockover=0 where Autoid=1"));
        // The settings row is reloaded after the update so that the code under test sees the new
        // values, and then all balances are recalculated from the tables.
        OpenSettingsRow();
        recalcEverything();
        if (!bills)
            return;
        // Twenty answers of 1 cover any prompt the bill writes raise.
        ScriptedPrompter p(QList<int>(20, 1));
        purchaseIn("2024-03-05", "G1", 10, 6);
        // The March sale's number is kept so the return can point at row 1 of that bill.
        sale = salesOut("2024-03-10", "G1", 5, 9, 20);
        salesReturn("2024-03-15", "G1", 1, 9, sale, 1);
        // April's sale is dated after the fixed clock day. Its number is kept for the tests of the
        // next month.
        april = salesOut("2024-04-05", "G2", 2, 12, 0);
    }
    ~MonthShop() { setClockOverride({}); }

    QString sale, april; // the March and the April sales-out

    // A single bill line with the price rate at 100 and 0 for the last amount argument. from and
    // row link the line to the bill it comes from, which only returns use.
    static TradeBillLine line(const QString &goods, double qty, double price, const QString &from = {}, int row = 0)
    {
        TradeBillLine l;
        l.line.goodsnum = goods;
        // Any goods code other than G1 gets the second name.
        l.line.goodsname = goods == u"G1" ? QStringLiteral("可乐") : QStringLiteral("雪碧");
        l.ordernum = from;
        l.orderRow = row;
        CalcTradeRowAmount(l.line, qty, price, 100, 0);
        return l;
    }

    QString purchaseIn(const QString &date, const QString &goods, double qty, double price,
                       const QString &warehouse = QStringLiteral("C1"))
    {
        PurchaseInBill b;
        b.billdate = date;
        b.gysnum = QStringLiteral("S1");
        b.gysname = QStringLiteral("供应商一");
        b.cknum = warehouse;
        b.ygnum = QStringLiteral("Y1");
        b.banknum = QStringLiteral("A1");
        // Nothing is paid and there is no discount, so the purchase stays wholly owed to S1.
        b.paidText = b.discountText = QStringLiteral("0");
        b.billRebate = QStringLiteral("100");
        b.lines = {line(goods, qty, price)};
        QString payment;
        if (CheckPurchaseInSave(b) != PurchaseSaveCheck::Ok
            || !WritePurchaseInBill(b, QStringLiteral("采购入库单"), QStringLiteral("新增"), payment))
            return {};
        // The write fills in the bill number.
        return b.billnum;
    }

    QString salesOut(const QString &date, const QString &goods, double qty, double price, double received,
                     const QString &warehouse = QStringLiteral("C1"))
    {
        SalesOutBill b;
        b.billdate = date;
        b.khnum = QStringLiteral("K1");
        b.khname = QStringLiteral("客户一");
        b.cknum = warehouse;
        b.ygnum = QStringLiteral("Y1");
        b.banknum = QStringLiteral("A1");
        b.received = received;
        // Both the numeric amount and its text form are set, since the check and the write are
        // each given the bill with both fields.
        b.receivedText = QString::number(received);
        b.discountText = QStringLiteral("0");
        b.billRebate = QStringLiteral("100");
        b.lines = {line(goods, qty, price)};
        QString receipt;
        if (CheckSalesOutSave(b) != SaveCheck::Ok
            || !WriteSalesOutBill(b, QStringLiteral("销售出库单"), QStringLiteral("新增"), receipt))
            return {};
        return b.billnum;
    }

    QString salesReturn(const QString &date, const QString &goods, double qty, double price, const QString &from,
                        int row)
    {
        ReturnBill b;
        b.billdate = date;
        b.party = QStringLiteral("K1");
        b.partyName = QStringLiteral("客户一");
        b.cknum = QStringLiteral("C1");
        b.banknum = QStringLiteral("A1");
        // Nothing is refunded, so the return only changes stock and the customer's balance.
        b.refundText = QStringLiteral("0");
        b.lines = {line(goods, qty, price, from, row)};
        QString receipt;
        if (CheckReturnSave(salesReturnKind(), b) != SaveCheck::Ok
            || !WriteReturnBill(salesReturnKind(), b, QStringLiteral("销售退货单"), QStringLiteral("新增"), receipt))
            return {};
        return b.billnum;
    }

    // Returns the first value of the query as a double. It reads as 0 when there is no row.
    double number(const QString &sql, const QVariantList &params = {}) { return f.scalar(sql, params).toDouble(); }
    QString text(const QString &sql, const QVariantList &params = {}) { return f.scalar(sql, params).toString(); }
    // The columns of one row as text, "a|b|c", numbers in their shortest form.
    QString row(const QString &sql, const QVariantList &params = {})
    {
        SqlQuery q;
        if (!q.open(sql, params) || q.isEmpty())
            return QStringLiteral("<none>");
        QStringList out;
        for (int c = 0; c < q.fieldCount(); ++c) {
            const QVariant v = q.valueAt(0, c);
            // Doubles are written with up to 12 significant digits, so 5.0 becomes "5" and 0.1+0.2
            // becomes "0.3", which keeps the expected strings free of float noise.
            out << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString());
        }
        return out.join(QLatin1Char('|'));
    }
};
