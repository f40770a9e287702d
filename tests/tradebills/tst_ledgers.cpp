/*
 * Tests the ledger helpers for trade bills. fillTradeMovement turns a bill code into signed In and
 * Out figures, and fillTradeMoney turns a TradeMoneyRow kind into a money row's type and sides.
 * WriteGoodsLedgerRow and WriteMoneyLedgerRow store those rows, and the two Delete functions
 * remove them by bill number. SaveLastOutPrice and SaveLastInPrice keep one last price per partner
 * and goods. The fill tests work on bare structs; the rest open a Fixture database and read
 * results back through the ledger and price views and T_Goods. Saved dates come from the clock
 * override, so it is set before each save.
 */
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/ledgers.h"

#include <QtTest>

#include <limits>

class tst_Ledgers : public QObject
{
    Q_OBJECT
private slots:
    void tradeMovementSigns_data();
    void tradeMovementSigns();
    void tradeMoneyRows_data();
    void tradeMoneyRows();
    void rowsWrittenAndDeletedByBillNumber();
    void rowWithFigureNotFiniteFailsTheWrite();
    void lastPriceEditedOrAppended();
};

void tst_Ledgers::tradeMovementSigns_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("iotype");
    // In group, then Out group: quantity, amount, price, cost amount, cost price
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");

    // Fill arguments are quantity 2, price 15, amount 30 (2 × 15), cost price 5 and cost amount 10
    // (2 × 5); the group prints quantity, amount, price, cost amount, cost price, so a sale gives
    // 2 30 15 10 5 on the Out side and zeros on In.
    QTest::newRow("sale") << "XSCK" << "销售出库" << "0 0 0 0 0" << "2 30 15 10 5";
    // A return stays in the group of the movement it reverses but negates the quantity and both
    // amounts, while both prices stay positive.
    QTest::newRow("sales return, negative out") << "XSTH" << "销售退货" << "0 0 0 0 0" << "-2 -30 15 -10 5";
    QTest::newRow("purchase") << "CGRK" << "采购入库" << "2 30 15 10 5" << "0 0 0 0 0";
    // The lower-case code shows that bill codes are matched without regard to case.
    QTest::newRow("purchase return, negative in") << "cgth" << "采购退货" << "-2 -30 15 -10 5" << "0 0 0 0 0";
}

void tst_Ledgers::tradeMovementSigns()
{
    QFETCH(QString, code);
    GoodsLedgerRow r;
    r.OutQuantity = 99; // a filled row is refilled, not added to
    r.InQuantity = 99;
    // Both quantities start at 99, so the all-zero group expected on the unused side shows the
    // fill clears it rather than leaving old values.
    QVERIFY(fillTradeMovement(r, code, 2, 15, 30, 5, 10));
    auto group = [](double q, double s, double p, double cs, double cp) {
        return QStringLiteral("%1 %2 %3 %4 %5").arg(q).arg(s).arg(p).arg(cs).arg(cp);
    };
    QTEST(r.Iotype, "iotype");
    QTEST(group(r.InQuantity, r.Insum, r.InPrice, r.Incbsum, r.IncbPrice), "in");
    QTEST(group(r.OutQuantity, r.Outsum, r.OutPrice, r.Outcbsum, r.OutcbPrice), "out");

    GoodsLedgerRow other;
    // A code outside these four trade movements makes the fill return false.
    QVERIFY(!fillTradeMovement(other, "QTCK", 1, 1, 1, 1, 1));
}

void tst_Ledgers::tradeMoneyRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("billtype");
    QTest::addColumn<QString>("payGettype");
    QTest::addColumn<double>("getsum");
    QTest::addColumn<double>("paysum");
    QTest::addColumn<bool>("iogoods");

    // A sale's money row carries the amount in Paysum and leaves PayGettype empty; in every row
    // below the 80 lands on exactly one of Getsum or Paysum.
    QTest::newRow("sale") << int(TradeMoneyRow::Sale) << "销售出库单" << "" << 0.0 << 80.0 << true;
    QTest::newRow("receipt with sale") << int(TradeMoneyRow::SaleReceipt) << "收款单" << "销售收款" << 80.0 << 0.0
                                       << false;
    QTest::newRow("sales return") << int(TradeMoneyRow::SalesReturn) << "销售退货单" << "销售退货" << 80.0 << 0.0
                                  << true;
    QTest::newRow("refund of return") << int(TradeMoneyRow::SalesReturnRefund) << "收款单" << "销售退货退款" << 0.0
                                      << 80.0 << false;
    QTest::newRow("purchase") << int(TradeMoneyRow::Purchase) << "采购入库单" << "商品购入" << 80.0 << 0.0 << true;
    QTest::newRow("payment with purchase") << int(TradeMoneyRow::PurchasePayment) << "付款单" << "采购付款" << 0.0
                                           << 80.0 << false;
    QTest::newRow("purchase return") << int(TradeMoneyRow::PurchaseReturn) << "采购退货单" << "采购退货" << 0.0
                                     << 80.0 << true;
    QTest::newRow("refund of purchase return") << int(TradeMoneyRow::PurchaseReturnRefund) << "付款单"
                                               << "采购退货退款" << 80.0 << 0.0 << false;
    QTest::newRow("sales order advance") << int(TradeMoneyRow::SalesOrderAdvance) << "收款单" << "预收款" << 80.0
                                         << 0.0 << false;
    QTest::newRow("purchase order advance") << int(TradeMoneyRow::PurchaseOrderAdvance) << "付款单" << "预付款"
                                            << 0.0 << 80.0 << false;
}

void tst_Ledgers::tradeMoneyRows()
{
    QFETCH(int, kind);
    QFETCH(bool, iogoods);
    MoneyLedgerRow r;
    r.banknum = "0001";
    // Both sums start at 5, so the 0 expected on the unused side shows it is overwritten rather
    // than kept.
    r.Getsum = r.Paysum = 5;
    fillTradeMoney(r, TradeMoneyRow(kind), 80);
    QTEST(r.billtype, "billtype");
    QTEST(r.PayGettype, "payGettype");
    QTEST(r.Getsum, "getsum");
    QTEST(r.Paysum, "paysum");
    QCOMPARE(r.Iogoods, iogoods);
    // Goods rows move no money.
    QCOMPARE(r.banknum, iogoods ? QString() : QStringLiteral("0001"));
}

void tst_Ledgers::rowsWrittenAndDeletedByBillNumber()
{
    Fixture f;
    QVERIFY(f.open());

    GoodsLedgerRow g;
    g.Billdate = "2024-03-05";
    g.Goodsnum = "GS0001";
    g.Cknum = "01";
    g.Indate = "2024-03-05 09:30:00";
    g.OldBillnum = "XSDD202403010001";
    g.OldRownum = 2;
    QVERIFY(fillTradeMovement(g, "XSTH", 2, 15, 30, 5, 10));
    // Four goods rows, two lines on each of two bills, so the delete by one bill number can be
    // seen to take both of its lines and spare the other bill.
    for (const char *bill : {"XSTH202403050001", "XSTH202403050002"})
        for (int line : {1, 2}) {
            g.Billnum = bill;
            g.Rownum = line;
            QVERIFY(WriteGoodsLedgerRow(g));
        }
    MoneyLedgerRow m;
    m.Billdate = "2024-03-05";
    m.khnum = "KH0001";
    // An empty Indate is stored as NULL, which the coalesce in the check below prints as null.
    m.Indate = "";
    fillTradeMoney(m, TradeMoneyRow::SalesReturn, 30);
    // The middle bill number differs, so the delete below has to match the whole number, and
    // XSSK202403050001 stays.
    for (const char *bill : {"XSTH202403050001", "XSSK202403050001", "XSTH202403050002"}) {
        m.Billnum = bill;
        QVERIFY(WriteMoneyLedgerRow(m));
    }

    QCOMPARE(f.scalar("select Billdate||'|'||Rownum||'|'||OutQuantity||'|'||Outsum||'|'||OutPrice||'|'||Iotype||'|'"
                      "||Indate||'|'||SetAcc||'|'||OldBillnum||'|'||OldRownum from V_GoodsAllList order by Autoid")
                 .toString(),
             QStringLiteral("2024-03-05|1|-2.0|-30.0|15.0|销售退货|2024-03-05 09:30:00|0|XSDD202403010001|2"));
    QCOMPARE(f.scalar("select billtype||'|'||PayGettype||'|'||Getsum||'|'||Iogoods||'|'||coalesce(Indate,'null') "
                      "from V_BankAllList limit 1")
                 .toString(),
             QStringLiteral("销售退货单|销售退货|30.0|1|null"));

    // Deleting one bill number removes both of its goods lines and its money row, while the rows
    // of the other bills remain.
    QVERIFY(DeleteGoodsLedgerRows("XSTH202403050001"));
    QVERIFY(DeleteMoneyLedgerRows("XSTH202403050001"));
    QCOMPARE(f.scalar("select group_concat(distinct Billnum) from V_GoodsAllList").toString(),
             QStringLiteral("XSTH202403050002"));
    QCOMPARE(f.scalar("select group_concat(Billnum) from V_BankAllList").toString(),
             QStringLiteral("XSSK202403050001,XSTH202403050002"));
}

void tst_Ledgers::rowWithFigureNotFiniteFailsTheWrite()
{
    Fixture f;
    QVERIFY(f.open());
    const QString before = f.dump();
    GoodsLedgerRow g;
    g.Billnum = "XSCK202403050001";
    // Here the cost price is infinite, and below the money amount is NaN; each must make its own
    // write return false.
    fillTradeMovement(g, "XSCK", 1, 1, 1, std::numeric_limits<double>::infinity(), 1);
    MoneyLedgerRow m;
    m.Billnum = "XSCK202403050001";
    fillTradeMoney(m, TradeMoneyRow::Sale, std::numeric_limits<double>::quiet_NaN());
    {
        // Inside the transaction an insert succeeds first, then the failed write makes commit
        // return false; the unchanged dump at the end shows that insert was undone as well, in
        // both blocks.
        Transaction tx;
        QVERIFY(ExecuteSQL("insert into T_Goods(Goodsnum) values('GS0001')"));
        QVERIFY(!WriteGoodsLedgerRow(g));
        QVERIFY(!tx.commit());
    }
    {
        Transaction tx;
        QVERIFY(ExecuteSQL("insert into T_Goods(Goodsnum) values('GS0001')"));
        QVERIFY(!WriteMoneyLedgerRow(m));
        QVERIFY(!tx.commit());
    }
    QCOMPARE(f.dump(), before);
}

void tst_Ledgers::lastPriceEditedOrAppended()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_Goods(Goodsnum) values('GS0001'),('GS0002')"));
    // Saved dates come from this override and are stored as the date only, as 2024-03-05 in the
    // views below.
    setClockOverride([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
    QVERIFY(SaveLastOutPrice("KH0001", "GS0001", 3.5, 100));
    QVERIFY(SaveLastInPrice("SP0001", "GS0001", 2.25, 90));
    setClockOverride([] { return QDateTime(QDate(2024, 3, 6), QTime(10, 0)); });
    QVERIFY(SaveLastOutPrice("kh0001", "gs0001", 3.8, 95)); // the same pair, typed in other case
    // A second customer for the same goods adds its own row; T_Goods.LastoutPrice for GS0001 then
    // reads 4, the latest out price saved for it from any customer.
    QVERIFY(SaveLastOutPrice("KH0002", "GS0001", 4, 100));

    QCOMPARE(f.scalar("select group_concat(khnum||'/'||goodsnum||'/'||LastPrice||'/'||LastRebate||'/'||Indate, ' ') "
                      "from v_Outprice")
                 .toString(),
             QStringLiteral("KH0001/GS0001/3.8/95.0/2024-03-06 KH0002/GS0001/4.0/100.0/2024-03-06"));
    QCOMPARE(f.scalar("select gysnum||'/'||LastPrice||'/'||LastRebate||'/'||Indate from v_inprice").toString(),
             QStringLiteral("SP0001/2.25/90.0/2024-03-05"));
    QCOMPARE(f.scalar("select LastinPrice||'/'||LastoutPrice from T_Goods where Goodsnum='GS0001'").toString(),
             QStringLiteral("2.25/4.0"));
    // GS0002 had no price saved, so both of its last prices stay 0.
    QCOMPARE(f.scalar("select LastinPrice||'/'||LastoutPrice from T_Goods where Goodsnum='GS0002'").toString(),
             QStringLiteral("0.0/0.0"));
}

QTEST_GUILESS_MAIN(tst_Ledgers)
#include "tst_ledgers.moc"
