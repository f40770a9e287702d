/*
 * Checks the row-price helpers that fill a TradeLine from quantity, price, discount rate and tax
 * rate, including the reverse calculation from a typed amount. It also checks the default-price
 * lookup driven by the SysSetup rules and the copying of goods fields into trade and stock rows.
 * Cases that touch the database open a Fixture, insert rows, and then call OpenSettingsRow so the
 * helpers see the changed settings. ScriptedPrompter records every prompt, so a case can assert
 * that nothing was asked or that exactly one message was shown.
 */
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/rowprices.h"

#include <QtTest>

class tst_RowPrices : public QObject
{
    Q_OBJECT
private slots:
    void tradeRowAmount_data();
    void tradeRowAmount();
    void tradeRowPrice_data();
    void tradeRowPrice();
    void stockRow();
    void defaultPrice_data();
    void defaultPrice();
    void copyGoods();
};

void tst_RowPrices::tradeRowAmount_data()
{
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("rebate");
    QTest::addColumn<double>("tax");
    QTest::addColumn<QString>("expected"); // Quantity Price Unitsum Rebatesum Taxsum

    // 3 × 10 = 30 gross. The 90 rate leaves 27, so Rebatesum is 3. Tax of 13% on the discounted 27
    // gives 3.51, and the amount is 27 + 3.51 = 30.51.
    QTest::newRow("discount from gross, tax on discounted") << 3.0 << 10.0 << 90.0 << 13.0 << "3 10 30.51 3 3.51";
    // 1/3 is stored as 0.333333, and 0.333333 × 2.5 = 0.8333325, which rounds to 0.8333 at four
    // places.
    QTest::newRow("third of a unit stored to six places") << 1.0 / 3 << 2.5 << 100.0 << 0.0 << "0.333333 2.5 0.8333 0 0";
    QTest::newRow("rate 100 and tax 0 leave the amount") << 2.0 << 1.23456789 << 100.0 << 0.0
                                                         << "2 1.234568 2.4691 0 0";
    // The price is cut to 0.333333 but the amount comes out as 1, which suggests the amount is
    // taken from the unrounded price: 3 × 0.33333333 ≈ 0.99999999, which rounds to 1.
    QTest::newRow("price to six places, amount to four") << 3.0 << 0.33333333 << 100.0 << 0.0 << "3 0.333333 1 0 0";
    // -2 × 5 = -10 gross, and 80% of that is -8. The discount keeps the sign of the quantity,
    // giving -2.
    QTest::newRow("negative quantity of a return") << -2.0 << 5.0 << 80.0 << 0.0 << "-2 5 -8 -2 0";
}

// Precision 15 with 'g' drops trailing zeros, so 30.51 prints as "30.51" and the expected strings
// stay short. The five fields follow the order of the expected column.
static QString figures(const TradeLine &l)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(l.Quantity, 0, 'g', 15)
        .arg(l.Price, 0, 'g', 15)
        .arg(l.Unitsum, 0, 'g', 15)
        .arg(l.Rebatesum, 0, 'g', 15)
        .arg(l.Taxsum, 0, 'g', 15);
}

void tst_RowPrices::tradeRowAmount()
{
    QFETCH(double, q);
    QFETCH(double, p);
    QFETCH(double, rebate);
    QFETCH(double, tax);
    QFETCH(QString, expected);
    TradeLine line;
    CalcTradeRowAmount(line, q, p, rebate, tax);
    QCOMPARE(figures(line), expected);
}

void tst_RowPrices::tradeRowPrice_data()
{
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("rebate");
    QTest::addColumn<double>("tax");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rebateSum");
    QTest::addColumn<double>("taxSum");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("expected"); // Quantity Price Unitsum Rebatesum Taxsum of a line that held 9 9 9 9 9

    // 4 × 2.5 already equals the amount 10, so the call reports false and leaves the line
    // untouched.
    QTest::newRow("amount still matching") << 4.0 << 2.5 << 100.0 << 0.0 << 10.0 << 0.0 << 0.0 << false
                                           << "9 9 9 9 9";
    QTest::newRow("typed amount, plain") << 4.0 << 2.5 << 100.0 << 0.0 << 12.0 << 0.0 << 0.0 << true << "9 3 12 0 0";
    // Solves for price: 3 × 20 = 60, discounted to 54 (rebate 6), taxed 13% to 7.02, total 61.02.
    // Quantity stays at the sentinel 9 because only the price and sums are written.
    QTest::newRow("typed amount with discount and tax")
        << 3.0 << 10.0 << 90.0 << 13.0 << 61.02 << 3.0 << 3.51 << true << "9 20 61.02 6 7.02";
    // Quantity 0, rate 0 and tax -100 each make the forward product q × p × rate/100 × (1 +
    // tax/100) zero for every price, so no price gives the amount. The call returns false and
    // writes nothing.
    QTest::newRow("quantity 0 writes nothing") << 0.0 << 2.0 << 100.0 << 0.0 << 5.0 << 0.0 << 0.0 << false
                                               << "9 9 9 9 9";
    QTest::newRow("rate 0 writes nothing") << 2.0 << 2.0 << 0.0 << 0.0 << 5.0 << 0.0 << 0.0 << false << "9 9 9 9 9";
    QTest::newRow("tax -100 writes nothing") << 2.0 << 2.0 << 100.0 << -100.0 << 5.0 << 0.0 << 0.0 << false
                                             << "9 9 9 9 9";
}

void tst_RowPrices::tradeRowPrice()
{
    QFETCH(double, q);
    QFETCH(double, p);
    QFETCH(double, rebate);
    QFETCH(double, tax);
    QFETCH(double, amount);
    QFETCH(double, rebateSum);
    QFETCH(double, taxSum);
    QFETCH(bool, written);
    QFETCH(QString, expected);
    TradeLine line;
    // Every figure starts at 9, so the expected string shows which fields the call wrote and which
    // it left alone.
    line.Quantity = line.Price = line.Unitsum = line.Rebatesum = line.Taxsum = 9;
    QCOMPARE(CalcTradeRowPrice(line, q, p, rebate, tax, amount, rebateSum, taxSum), written);
    QCOMPARE(figures(line), expected);
}

void tst_RowPrices::stockRow()
{
    TradeLine line;
    // The stock variant takes no rate or tax, so Rebatesum and Taxsum stay 0 while quantity and
    // amount round as in the trade case.
    CalcRowAmount(line, 1.0 / 3, 2.5);
    QCOMPARE(figures(line), QStringLiteral("0.333333 2.5 0.8333 0 0"));
    // Amount 10 over quantity 3 gives price 3.333333, kept to six places.
    QVERIFY(CalcRowPrice(line, 3, 0, 10));
    QCOMPARE(line.Price, 3.333333);
    // A zero quantity returns false and keeps the price from the previous call.
    QVERIFY(!CalcRowPrice(line, 0, 0, 10));
    QCOMPARE(line.Price, 3.333333);
}

void tst_RowPrices::defaultPrice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("rebate");

    // Goods GS0001: last in 7, jhprice 6, last out 12, retail 15, wholesale 11, vip 10, levels 9/8/7.5.
    // Supplier SP0001 and customer KH0001 have history (4 at 95, 13 at 90); KH0002 is 一级客户 without history.
    QTest::newRow("purchase 0, supplier history") << 1 << "0" << "SP0001" << 4.0 << 95.0;
    // Purchase rule 0 falls back to the goods' LastinPrice 7 with rate 100 when the supplier has
    // no history.
    QTest::newRow("purchase 0, no history: goods last in") << 1 << "0" << "SP0009" << 7.0 << 100.0;
    // A partner of a single space finds no supplier history and takes the same fallback.
    QTest::newRow("purchase 0, no supplier: goods last in") << 1 << "0" << " " << 7.0 << 100.0;
    QTest::newRow("purchase 1") << 1 << "1" << "SP0001" << 7.0 << 100.0;
    QTest::newRow("purchase 2") << 1 << "2" << "SP0001" << 6.0 << 100.0;
    // Purchase rules above 2, and rules that do not parse as a number, give price 0 at rate 100.
    QTest::newRow("purchase 3") << 1 << "3" << "SP0001" << 0.0 << 100.0;
    QTest::newRow("purchase rule out of range") << 1 << "4" << "SP0001" << 0.0 << 100.0;
    QTest::newRow("purchase rule not a number") << 1 << "x" << "SP0001" << 0.0 << 100.0;
    QTest::newRow("sale 0, customer history") << 0 << "0" << "KH0001" << 13.0 << 90.0;
    // Unlike purchases, sale rule 0 has no goods fallback: a customer without history gets 0.
    QTest::newRow("sale 0, no history: 0, no fall-back") << 0 << "0" << "KH0002" << 0.0 << 100.0;
    // Kind 2 uses the sale rules just as kind 0 does. Here rule 1 takes LastoutPrice 12.
    QTest::newRow("sale 1") << 2 << "1" << "KH0001" << 12.0 << 100.0;
    QTest::newRow("sale 2") << 0 << "2" << "KH0001" << 15.0 << 100.0;
    QTest::newRow("sale 3") << 0 << "3" << "KH0001" << 11.0 << 100.0;
    QTest::newRow("sale 4, 会员客户") << 0 << "4" << "KH0001" << 10.0 << 100.0;
    // Rule 4 picks the level price by the customer's dj: 会员客户 maps to Vipprice 10 and 一级客户 to
    // oneprice 9. An empty level or no customer gives 0.
    QTest::newRow("sale 4, 一级客户") << 0 << "4" << "KH0002" << 9.0 << 100.0;
    QTest::newRow("sale 4, empty level") << 0 << "4" << "KH0003" << 0.0 << 100.0;
    QTest::newRow("sale 4, no customer") << 0 << "4" << "" << 0.0 << 100.0;
    QTest::newRow("sale 5") << 0 << "5" << "KH0001" << 0.0 << 100.0;
    QTest::newRow("sale rule negative") << 0 << "-1" << "KH0001" << 0.0 << 100.0;
    // The quoted text matches no customer history, so the result is the plain no-history 0 rather
    // than some other row's price.
    QTest::newRow("quote in the partner widens nothing") << 0 << "0" << "' or '1'='1" << 0.0 << 100.0;
}

void tst_RowPrices::defaultPrice()
{
    QFETCH(int, kind);
    QFETCH(QString, rule);
    QFETCH(QString, partner);
    QFETCH(double, price);
    QFETCH(double, rebate);

    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_Goods(Goodsnum,Goodsname,LastinPrice,jhprice,LastoutPrice,lsprice,pfprice,Vipprice,"
                   "oneprice,twoprice,treprice) values('GS0001','可乐',7,6,12,15,11,10,9,8,7.5)"));
    QVERIFY(f.exec("insert into T_kh(khnum,khname,dj) values('KH0001','甲','会员客户'),('KH0002','乙','一级客户'),"
                   "('KH0003','丙','')"));
    QVERIFY(f.exec("insert into v_Inprice(gysnum,goodsnum,LastPrice,LastRebate) values('SP0001','GS0001',4,95)"));
    QVERIFY(f.exec("insert into v_Outprice(khnum,goodsnum,LastPrice,LastRebate) values('KH0001','GS0001',13,90)"));
    // One value feeds both the purchase and sale rule columns, so each data row sets the rule for
    // whichever kind it uses. OpenSettingsRow must follow for GetDefaultPrice to read the new
    // rule.
    QVERIFY(f.exec("update SysSetup set InPriceSet=?, OutPriceSet=?", {rule, rule}));
    QVERIFY(OpenSettingsRow());

    // The goods code is passed in lower case yet the GS0001 prices are found, so the lookup
    // matches codes regardless of case.
    const DefaultPrice d = GetDefaultPrice(kind, partner, QStringLiteral("gs0001"));
    QCOMPARE(d.price, price);
    QCOMPARE(d.rebate, rebate);
}

void tst_RowPrices::copyGoods()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_Goods(Goodsnum,Goodsname,spec,units,snum,sortname,candi,Bar) "
                   "values('GS0001','可乐','500ml','瓶','0001','饮料','广州','6901234567890')"));
    ScriptedPrompter p;

    // Runs once without and once with TaxPrice. Line.Tax must follow that flag: 17 when it is set,
    // 0 otherwise.
    for (const bool taxPrice : {false, true}) {
        QVERIFY(f.exec("update SysSetup set TaxPrice=?, Taxrate=17", {taxPrice ? 1 : 0}));
        QVERIFY(OpenSettingsRow());
        TradeLine line;
        line.Rebate = 80;
        line.Rebatesum = 5;
        // A trade-row copy resets the line's discount: Rebate 80 becomes 100 and Rebatesum 5
        // becomes 0, and Quantity is set to 1.
        QVERIFY(CopyGoodsToTradeRow(QStringLiteral("GS0001"), line));
        QCOMPARE(QStringList({line.goodsnum, line.goodsname, line.spec, line.units, line.snum, line.sortname,
                              line.candi, line.bar})
                     .join('|'),
                 QStringLiteral("GS0001|可乐|500ml|瓶|0001|饮料|广州|6901234567890"));
        QCOMPARE(line.Quantity, 1.0);
        QCOMPARE(line.Tax, taxPrice ? 17.0 : 0.0);
        QCOMPARE(line.Rebate, 100.0);
        QCOMPARE(line.Rebatesum, 0.0);
    }

    TradeLine stock;
    stock.Rebate = 80;
    QVERIFY(CopyGoodsToStockRow(QStringLiteral("GS0001"), stock));
    QCOMPARE(stock.goodsname, QStringLiteral("可乐"));
    // The stock-row copy fills the goods fields but leaves Rebate at 80.
    QCOMPARE(stock.Rebate, 80.0);
    // Successful copies show no prompt at all.
    QVERIFY(p.calls().isEmpty());

    TradeLine missing;
    missing.goodsnum = QStringLiteral("keep");
    // An unknown code returns false and leaves goodsnum as it was. It shows exactly one message,
    // whose text is the one compared below.
    QVERIFY(!CopyGoodsToTradeRow(QStringLiteral("GS9999"), missing));
    QCOMPARE(missing.goodsnum, QStringLiteral("keep"));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据库版本错误")});
}

QTEST_MAIN(tst_RowPrices)
#include "tst_rowprices.moc"
