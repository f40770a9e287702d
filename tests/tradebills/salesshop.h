/*
 * Gives the sales tests a shop in a known state, built on RecostShop's database, and builders for
 * the bills they save. The constructor buys G1 and G2 into warehouse C1. It adds customers K1 and
 * K2, accounts A1 (1000) and A2 (500) and handler Y1, writes the SysSetup options and then reloads
 * the settings. The static builders fill a SalesOutBill or SalesOrderBill with fixed dates,
 * customer K1, handler Y1 and lines made by line(). save() runs a bill through the same check and
 * write the window uses and returns its number, or an empty string when either step fails.
 */
#pragma once
// A started shop for the sales tests: one customer (and a second one), one
// warehouse holding two goods items bought in, two accounts, a handler; the
// clock fixed on a day of the open month. Bills are built line by line.

#include "platform/clock.h"
#include "recostshop.h"
#include "shell/dataaccess.h"
#include "tradebills/balances.h"
#include "tradebills/salesbills.h"

class SalesShop : public RecostShop
{
public:
    SalesShop() : RecostShop(QDate(2024, 3, 1))
    {
        // Every clock read in a test gives 15 March 10:00, two weeks after the shop's 1 March
        // start. The destructor passes an empty function, so the fixed time lasts only as long as
        // this object.
        setClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        names(QStringLiteral("G1"), QStringLiteral("C1"));
        names(QStringLiteral("G2"), QStringLiteral("C1"));
        purchase(QStringLiteral("CGRK202403010001"), QStringLiteral("2024-03-01"), QStringLiteral("G1"),
                 QStringLiteral("C1"), 10, 50);
        purchase(QStringLiteral("CGRK202403010001"), QStringLiteral("2024-03-01"), QStringLiteral("G2"),
                 QStringLiteral("C1"), 5, 40, 2);
        f.exec(QStringLiteral("insert into T_kh(khnum,khname,\"add\") values('K1','客户一','一号路'),('K2','客户二','')"));
        f.exec(QStringLiteral("insert into T_bankkey(num,Bankkey,orgbalance,balance) values"
                              "('A1','现金一',1000,1000),('A2','银行二',500,500)"));
        f.exec(QStringLiteral("insert into T_Employee(ygnum,ygname) values('Y1','张三')"));
        // The questions each test turns on itself.
        f.exec(QStringLiteral("update SysSetup set outpricets=0, khce=0, fkc=0, Colum5=1 where Autoid=1"));
        // Runs after the SysSetup update, so the settings it loads carry the options just written.
        OpenSettingsRow();
    }
    ~SalesShop() { setClockOverride({}); }

    static TradeBillLine line(const QString &goods, double qty, double price, const QString &order = QString(),
                              int orderRow = 0)
    {
        TradeBillLine l;
        l.line.goodsnum = goods;
        l.line.goodsname = goods + QStringLiteral("名");
        l.ordernum = order;
        l.orderRow = orderRow;
        // Rebate 100 and tax 0, the same rebate the sales-out bill gets as billRebate.
        CalcTradeRowAmount(l.line, qty, price, 100, 0);
        return l;
    }

    static SalesOutBill salesOut(QVector<TradeBillLine> lines, double received = 0, double discount = 0,
                                 const QString &customer = QStringLiteral("K1"), const QString &account = QStringLiteral("A1"))
    {
        SalesOutBill b;
        b.billdate = QStringLiteral("2024-03-15");
        b.khnum = customer;
        // Any customer code other than K1 gets the second customer's name.
        b.khname = customer == u"K1" ? QStringLiteral("客户一") : QStringLiteral("客户二");
        b.cknum = QStringLiteral("C1");
        b.ckname = QStringLiteral("C1库");
        b.ygnum = QStringLiteral("Y1");
        b.banknum = account;
        b.received = received;
        b.discount = discount;
        // The text fields mirror the numbers as typed; a received amount of 0 gives "0".
        b.receivedText = QString::number(received);
        b.discountText = QString::number(discount);
        b.billRebate = QStringLiteral("100");
        b.lines = std::move(lines);
        return b;
    }

    static SalesOrderBill order(QVector<TradeBillLine> lines, double advance = 0,
                                const QString &account = QStringLiteral("A1"))
    {
        SalesOrderBill b;
        b.billdate = QStringLiteral("2024-03-15");
        b.fhdate = QStringLiteral("2024-03-20");
        b.khnum = QStringLiteral("K1");
        b.khname = QStringLiteral("客户一");
        b.ygnum = QStringLiteral("Y1");
        b.banknum = account;
        b.advance = advance;
        b.advanceText = QString::number(advance);
        b.lines = std::move(lines);
        return b;
    }

    // Checks and writes as the window does; the bill's number on success.
    QString save(SalesOutBill &b)
    {
        // The receipt text from the write is not checked. An empty billnum is passed as 新增 (a new
        // bill), any other as 修改.
        QString receipt;
        if (CheckSalesOutSave(b) != SaveCheck::Ok
            || !WriteSalesOutBill(b, QStringLiteral("销售出库单"), b.billnum.isEmpty() ? "新增" : "修改", receipt))
            return {};
        return b.billnum;
    }
    QString save(SalesOrderBill &b)
    {
        QString receipt;
        // The order check returns a plain bool, where the sales-out check returns a SaveCheck that
        // must be Ok.
        if (!CheckSalesOrderSave(b)
            || !WriteSalesOrderBill(b, QStringLiteral("销售订单"), b.billnum.isEmpty() ? "新增" : "修改", receipt))
            return {};
        return b.billnum;
    }

    int count(const QString &sql, const QVariantList &params = {})
    {
        // Number of rows the query returns, so a test can check what a save wrote.
        SqlQuery q;
        q.open(sql, params);
        return q.recordCount();
    }
};
