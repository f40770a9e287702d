// The write-off's rules without a window: 自动分配, the advance grid's line
// rule, the save's refusals in order, its money row, and what a stored
// write-off does to the open items, the views and the party's balances.
#include "shell/dataaccess.h"
#include "stockfundbills/writeoffrules.h"
#include "support/fixture.h"
#include "tradebills/balances.h"
#include "tradebills/billlookup.h"
#include "tradebills/ledgers.h"

#include <QtTest>

namespace {

QString figure(double x) { return QString::number(x + 0.0, 'g', 12); }

const WriteOffKind &kindOf(bool supplier) { return supplier ? supplierWriteOff() : customerWriteOff(); }

// "XSSK001:100:0;XSSK002:50:0": source number, open amount, amount written off.
QVector<FundBillLine> linesOf(const QString &text)
{
    QVector<FundBillLine> lines;
    if (text.isEmpty())
        return lines;
    for (const QString &item : text.split(u';')) {
        const QStringList p = item.split(u':');
        FundBillLine l;
        l.oldbillnum = p[0];
        l.no = p.value(1).toDouble();
        l.thisAmount = p.value(2).toDouble();
        lines << l;
    }
    return lines;
}

QString amountsOf(const QVector<FundBillLine> &lines)
{
    QStringList t;
    for (const FundBillLine &l : lines)
        t << figure(l.thisAmount);
    return t.join(u',');
}

// "XSSK001=100;XSCK001=80": open amounts by source number.
QHash<QString, double> openOf(const QString &text)
{
    QHash<QString, double> open;
    if (!text.isEmpty())
        for (const QString &item : text.split(u';'))
            open.insert(item.section(u'=', 0, 0).toUpper(), item.section(u'=', 1).toDouble());
    return open;
}

} // namespace

class tst_WriteOffRules : public QObject
{
    Q_OBJECT

private slots:
    void autoAllocate_data();
    void autoAllocate();
    void advanceLineRule_data();
    void advanceLineRule();
    void saveRefusals_data();
    void saveRefusals();
    void saveDropsLinesWithoutSource();
    void kinds();
    void moneyRow_data();
    void moneyRow();
    void storedWriteOffLowersOpenItemsAndBalances();
};

void tst_WriteOffRules::autoAllocate_data()
{
    QTest::addColumn<bool>("supplier");
    QTest::addColumn<QString>("advances");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("advanceAmounts");
    QTest::addColumn<QString>("itemAmounts");

    for (const bool supplier : {false, true}) {
        const QString side = supplier ? QStringLiteral("supplier: ") : QStringLiteral("customer: ");
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(side + QString::fromUtf8(name))) << supplier; };
        // Advances are the smaller side: each applied in full, the bills settled in order.
        row("advances 100 and 50 against bills 80 and 200") << "A1:100:0;A2:50:0" << "B1:80:0;B2:200:0" << ""
                                                          << "100,50" << "80,70";
        // The bills are the smaller side: settled in full, the advance applied in part.
        row("one advance 300 against bills 80 and 120") << "A1:300:0" << "B1:80:0;B2:120:0" << "" << "200"
                                                       << "80,120";
        row("equal sums settle everything") << "A1:60:0;A2:40:0" << "B1:100:0" << "" << "60,40" << "100";
        row("later bills get 0 and earlier amounts are replaced") << "A1:30:5" << "B1:20:9;B2:50:9;B3:10:9" << ""
                                                                 << "30" << "20,10,0";
        row("noise in the sums settles nothing by noise") << "A1:0.1:0;A2:0.2:0" << "B1:0.3:0;B2:5:0" << ""
                                                         << "0.1,0.2" << "0.3,0";
        row("no advances") << "" << "B1:80:0" << (supplier ? "预付款单据为空，请先选择预付款单据！"
                                                          : "预收款单据为空，请先选择预收款单据！")
                           << "" << "0";
        row("no bills") << "A1:80:7" << "" << (supplier ? "应付款单据为空，请先选择应付款单据！"
                                                       : "应收款单据为空，请先选择应收款单据！")
                        << "7" << "";
    }
}

void tst_WriteOffRules::autoAllocate()
{
    QFETCH(bool, supplier);
    QFETCH(QString, advances);
    QFETCH(QString, items);
    QFETCH(QString, refusal);
    QFETCH(QString, advanceAmounts);
    QFETCH(QString, itemAmounts);

    QVector<FundBillLine> a = linesOf(advances), b = linesOf(items);
    const auto r = autoAllocateWriteOff(kindOf(supplier), a, b);
    QCOMPARE(r ? r->text : QString(), refusal);
    QCOMPARE(amountsOf(a), advanceAmounts);
    QCOMPARE(amountsOf(b), itemAmounts);
    if (!r) // what 自动分配 leaves always saves as far as the sums go
        QVERIFY(amountsEqual(writeOffSum(a), writeOffSum(b)));
}

void tst_WriteOffRules::advanceLineRule_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<double>("open");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("within the open amount") << "XSSK202603010001" << 100.0 << 60.0 << "";
    QTest::newRow("the whole open amount") << "JHFK202603010001" << 100.0 << 100.0 << "";
    QTest::newRow("above it") << "XSSK202603010001" << 100.0 << 100.01 << "本次核销金额不能大于未核销金额！";
    QTest::newRow("above it, lower-case number") << "jhfk202603010001" << 100.0 << 101.0 << "本次核销金额不能大于未核销金额！";
    QTest::newRow("below 0") << "JHFK202603010001" << 100.0 << -1.0 << "核销金额与未核销金额的正负值必需相同！";
    QTest::newRow("noise above the open amount") << "XSSK202603010001" << 0.3 << 0.1 + 0.2 << "";
    // Only the advances entered as receipts or payments have the rule.
    QTest::newRow("opening advance") << "QCYUS-KH01" << 100.0 << 500.0 << "";
}

void tst_WriteOffRules::advanceLineRule()
{
    QFETCH(QString, number);
    QFETCH(double, open);
    QFETCH(double, amount);
    QFETCH(QString, refusal);
    FundBillLine l;
    l.oldbillnum = number;
    l.no = open;
    l.thisAmount = amount;
    QCOMPARE(checkWriteOffAdvanceLine(l).value_or(QString()), refusal);
}

void tst_WriteOffRules::saveRefusals_data()
{
    QTest::addColumn<bool>("supplier");
    QTest::addColumn<QString>("party");
    QTest::addColumn<bool>("mustHandler");
    QTest::addColumn<QString>("advances");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("focus");

    const int party = int(WriteOffFocus::Party), handler = int(WriteOffFocus::Handler),
              grid1 = int(WriteOffFocus::Advances), grid2 = int(WriteOffFocus::Items), none = int(WriteOffFocus::None);
    const QString open = "A1=100;A2=50;B1=80;B2=200";
    // In the order the save checks them: each row breaks the first check it names only.
    QTest::newRow("passes") << false << "KH01" << false << "A1:100:100;A2:50:50" << "B1:80:80;B2:200:70" << open
                            << "" << none;
    QTest::newRow("no open bills: the frame's refusal first")
        << false << "" << true << "" << "" << open << "无明细数据，无法保存！" << grid2;
    QTest::newRow("handler required") << false << "" << true << "" << "B1:80:80" << open
                                      << "经办人已设置必选，请选择经办人！" << handler;
    QTest::newRow("no customer") << false << " " << false << "" << "B1:80:80" << open << "请先选择客户！" << party;
    QTest::newRow("no supplier") << true << "" << false << "" << "B1:80:80" << open << "请先选择供应商！" << party;
    QTest::newRow("no advances, customer") << false << "KH01" << false << "" << "B1:80:80" << open
                                           << "预收款单据为空，无法保存！" << grid1;
    QTest::newRow("no advances, supplier") << true << "GY01" << false << "" << "B1:80:80" << open
                                           << "预付款单据为空，无法保存！" << grid1;
    QTest::newRow("sums 150 against 140, customer") << false << "KH01" << false << "A1:100:100;A2:50:50"
                                                    << "B1:80:80;B2:200:60" << open
                                                    << "预收核销金额与应收核销金额不一致！" << grid1;
    QTest::newRow("sums differ, supplier") << true << "GY01" << false << "A1:100:100" << "B1:80:80" << open
                                           << "预付核销金额与应付核销金额不一致！" << grid1;
    QTest::newRow("sums differing in binary noise pass") << false << "KH01" << false << "A1:100:0.1;A2:50:0.2"
                                                         << "B1:80:0.3" << open << "" << none;
    QTest::newRow("a bill settling 0, named by its place") << false << "KH01" << false << "A1:100:80"
                                                           << "B1:80:80;B2:200:0" << open
                                                           << "第2条单据的核销金额为 0 ，无法保存！！" << grid2;
    QTest::newRow("bills before the advances") << false << "KH01" << false << "A1:100:0;A2:50:80"
                                               << "B1:80:0;B2:200:80" << open
                                               << "第1条单据的核销金额为 0 ，无法保存！！" << grid2;
    QTest::newRow("an advance settling 0") << false << "KH01" << false << "A1:100:80;A2:50:0" << "B1:80:80" << open
                                           << "第2条单据的核销金额为 0 ，无法保存！！" << grid1;
    QTest::newRow("a line without source counts in the place") << false << "KH01" << false << "A1:100:80"
                                                              << ":0:5;B1:80:75;B2:200:0" << open
                                                              << "第3条单据的核销金额为 0 ，无法保存！！" << grid2;
    QTest::newRow("advances all without source") << false << "KH01" << false << ":0:80" << "B1:80:80" << open
                                                 << "无明细数据，无法保存！" << grid1;
    QTest::newRow("an advance applied above its open amount") << false << "KH01" << false << "A2:50:60"
                                                              << "B2:200:60" << open
                                                              << "本次核销金额不能大于未核销金额！" << grid1;
    QTest::newRow("a bill settled above its open amount") << true << "GY01" << false << "A1:100:90" << "B1:80:90"
                                                          << open << "本次核销金额不能大于未核销金额！" << grid2;
    QTest::newRow("two lines of one bill above it together") << false << "KH01" << false << "A1:100:100"
                                                              << "B1:80:50;b1:80:50" << open
                                                              << "本次核销金额不能大于未核销金额！" << grid2;
    QTest::newRow("a source nothing is open on") << false << "KH01" << false << "A1:100:10" << "B9:80:10" << open
                                                 << "本次核销金额不能大于未核销金额！" << grid2;
    QTest::newRow("open amount reached up to noise") << false << "KH01" << false << "A1:100:80.00001"
                                                     << "B1:80:80.00001" << open << "" << none;
}

void tst_WriteOffRules::saveRefusals()
{
    QFETCH(bool, supplier);
    QFETCH(QString, party);
    QFETCH(bool, mustHandler);
    QFETCH(QString, advances);
    QFETCH(QString, items);
    QFETCH(QString, open);
    QFETCH(QString, refusal);
    QFETCH(int, focus);

    WriteOffSaveInput in;
    in.kind = &kindOf(supplier);
    in.partyCode = party;
    in.mustHandler = mustHandler;
    in.advances = linesOf(advances);
    in.items = linesOf(items);
    // Either grid's numbers may be looked up in either map: the rows keep them apart.
    in.advanceOpen = in.itemOpen = openOf(open);
    const auto r = checkWriteOffSave(in);
    QCOMPARE(r ? r->text : QString(), refusal);
    QCOMPARE(r ? int(r->focus) : int(WriteOffFocus::None), focus);
}

void tst_WriteOffRules::saveDropsLinesWithoutSource()
{
    // A line without source but with an amount (its number cleared after
    // the amount was typed) is dropped by the walk, the others kept in order.
    WriteOffSaveInput in;
    in.kind = &customerWriteOff();
    in.partyCode = QStringLiteral("KH01");
    in.advances = linesOf(QStringLiteral("A1:100:70; :0:10"));
    in.items = linesOf(QStringLiteral("B1:80:30; :0:20;B2:200:30"));
    in.advanceOpen = openOf(QStringLiteral("A1=100"));
    in.itemOpen = openOf(QStringLiteral("B1=80;B2=200"));
    QVERIFY(!checkWriteOffSave(in));
    QCOMPARE(amountsOf(in.advances), QStringLiteral("70"));
    QCOMPARE(amountsOf(in.items), QStringLiteral("30,30"));
    QCOMPARE(in.items.at(1).oldbillnum, QStringLiteral("B2"));
}

void tst_WriteOffRules::kinds()
{
    QCOMPARE(writeOffKindOf(QStringLiteral("预收冲应收")), &customerWriteOff());
    QCOMPARE(writeOffKindOf(QStringLiteral("预付冲应付")), &supplierWriteOff());
    QVERIFY(!writeOffKindOf(QStringLiteral("预收款")));
    QCOMPARE(customerWriteOff().logText(QStringLiteral("ZJHX202603170001"), QStringLiteral("城东批发部")),
             QStringLiteral("单号：ZJHX202603170001,客户：城东批发部"));
    QCOMPARE(supplierWriteOff().logText(QStringLiteral("ZJHX202603170002"), QStringLiteral("华北食品")),
             QStringLiteral("单号：ZJHX202603170002,供应商：华北食品"));
}

void tst_WriteOffRules::moneyRow_data()
{
    QTest::addColumn<bool>("supplier");
    QTest::addColumn<QString>("payGettype");
    QTest::newRow("customer") << false << "预收冲应收";
    QTest::newRow("supplier") << true << "预付冲应付";
}

void tst_WriteOffRules::moneyRow()
{
    QFETCH(bool, supplier);
    QFETCH(QString, payGettype);
    MoneyLedgerRow r;
    r.banknum = QStringLiteral("A");
    r.Getsum = r.Paysum = r.yhsum = 7; // whatever was there before
    r.NoAccount = r.Iogoods = true;
    r.khnum = QStringLiteral("K1");
    r.zy = QStringLiteral("冲账");
    fillWriteOffMoney(r, kindOf(supplier), 150, 150.00001);
    QCOMPARE(r.billtype, QStringLiteral("核销单"));
    QCOMPARE(r.billtype, MoneyTypes::WriteOff);
    QCOMPARE(r.PayGettype, payGettype);
    QCOMPARE(r.Paysum, 150.0);    // grid 1
    QCOMPARE(r.Getsum, 150.00001); // grid 2
    QCOMPARE(r.yhsum, 0.0);
    QVERIFY(r.banknum.isEmpty()); // no money moves
    QVERIFY(!r.NoAccount && !r.Iogoods);
    QCOMPARE(r.khnum, QStringLiteral("K1")); // the header's columns stay the caller's
    QCOMPARE(r.zy, QStringLiteral("冲账"));

    // The kind's own value through the fund rows' function: both sums the amount.
    MoneyLedgerRow m;
    fillFundMoney(m, kindOf(supplier).money, 40);
    QCOMPARE(m.Paysum, 40.0);
    QCOMPARE(m.Getsum, 40.0);
}

void tst_WriteOffRules::storedWriteOffLowersOpenItemsAndBalances()
{
    // Customer KH01: a sales-out bill of 500 less 20 discount and an advance of
    // 300; a write-off applies 200 of the advance to the bill.
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("测试"));
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_khsort(snum,sortname) values('01','批发')"));
    QVERIFY(f.exec("insert into T_kh(khnum,khname,snum) values('KH01','城东批发部','01')"));
    QVERIFY(f.exec("insert into T_Employee(ygnum,ygname) values('Y1','张三')"));
    QVERIFY(f.exec("insert into B_Goodsout(Billnum,Billdate,khnum,Totsum,yhje) "
                   "values('XSCK202603100001','2026-03-10','KH01',500,20)"));
    QVERIFY(f.exec("insert into B_Get(Billnum,Billdate,khnum,GetType,Getsum) "
                   "values('XSSK202603090001','2026-03-09','KH01','预收款',300)"));
    MoneyLedgerRow sale = billMoneyRow("2026-03-10", "XSCK202603100001", "KH01", {}, "2026-03-10 09:00:00", {}, {},
                                       {}, {});
    fillTradeMoney(sale, TradeMoneyRow::Sale, 500);
    MoneyLedgerRow advance = billMoneyRow("2026-03-09", "XSSK202603090001", "KH01", {}, "2026-03-09 09:00:00", {},
                                          {}, {}, {});
    fillFundMoney(advance, FundMoneyKind::AdvanceReceipt, 300);
    QVERIFY(WriteMoneyLedgerRow(sale) && WriteMoneyLedgerRow(advance));
    QVERIFY(RecalcPartyBalances("kh", "KH01"));
    const double receivable = f.scalar("select YsSum from T_kh where khnum='KH01'").toDouble();
    const double advanced = f.scalar("select YusSum from T_kh where khnum='KH01'").toDouble();
    QCOMPARE(f.scalar("select Noget from Q_notget where oldbillnum='XSCK202603100001'").toDouble(), 480.0);
    QCOMPARE(f.scalar("select entsum from Q_PreGet where billnum='XSSK202603090001'").toDouble(), 300.0);

    const QString hx = "ZJHX202603170001";
    QVERIFY(f.exec("insert into B_othhx(Billnum,Billdate,Indate,khnum,Hxtype,hxsum,ygnum,czy) "
                   "values(?,'2026-03-17','2026-03-17 10:00:00','KH01','预收冲应收',200,'Y1','Admin')",
                   {hx}));
    const QString line = "insert into B_othhxlist(billnum,Gridnum,Rownum,oldbillnum,oldbilltype,oldbilldate,oldtotsum,"
                         "yessum,yhsum,nosum,Thissum,rem) values(?,?,1,?,?,?,?,0,?,?,200,'')";
    QVERIFY(f.exec(line, {hx, 1, "XSSK202603090001", "预收款", "2026-03-09", 300, 0, 300}));
    QVERIFY(f.exec(line, {hx, 2, "XSCK202603100001", "销售出库", "2026-03-10", 500, 20, 480}));
    MoneyLedgerRow row = billMoneyRow("2026-03-17", hx, "KH01", {}, "2026-03-17 10:00:00", {}, {}, {}, {});
    fillWriteOffMoney(row, customerWriteOff(), 200, 200);
    QVERIFY(WriteMoneyLedgerRow(row));

    // Both open amounts fall by what the write-off settled.
    QCOMPARE(f.scalar("select Noget from Q_notget where oldbillnum='XSCK202603100001'").toDouble(), 280.0);
    QCOMPARE(f.scalar("select yesget from Q_notget where oldbillnum='XSCK202603100001'").toDouble(), 200.0);
    QCOMPARE(f.scalar("select entsum from Q_PreGet where billnum='XSSK202603090001'").toDouble(), 100.0);
    QCOMPARE(f.scalar("select pregetsum from Q_PreGet where billnum='XSSK202603090001'").toDouble(), 200.0);
    // And both sides of the customer's balance.
    QVERIFY(RecalcPartyBalances("kh", "KH01"));
    QCOMPARE(f.scalar("select YsSum from T_kh where khnum='KH01'").toDouble(), receivable - 200);
    QCOMPARE(f.scalar("select YusSum from T_kh where khnum='KH01'").toDouble(), advanced - 200);

    // The views the window, the lookup and the print formats read.
    QCOMPARE(f.rows("select Billnum, Totsum, hxsum, khname, khsort, khsortnum, gysname, ygname, Hxtype, SetAcc "
                    "from Q_othhx"),
             QStringLiteral("ZJHX202603170001|200|200|城东批发部|批发|01|NULL|张三|预收冲应收|0"));
    QCOMPARE(f.rows("select Gridnum, Rownum, oldbillnum, nosum, Thissum, Billdate, khname, Hxtype from Q_othhxlist "
                    "where Billnum=? order by Gridnum, Rownum",
                    {hx}),
             QStringLiteral("1|1|XSSK202603090001|300|200|2026-03-17|城东批发部|预收冲应收; "
                            "2|1|XSCK202603100001|480|200|2026-03-17|城东批发部|预收冲应收"));

    // What the save compares with: the views now, or with the edited bill's
    // own lines added back; a number no view lists has nothing open.
    WriteOffSaveInput in;
    in.kind = &customerWriteOff();
    in.partyCode = QStringLiteral("KH01");
    in.advances = linesOf(QStringLiteral("xssk202603090001:100:100"));
    in.items = linesOf(QStringLiteral("XSCK202603100001:280:100;XSCK209912310001:0:1"));
    QVERIFY(readWriteOffOpen(in, {}));
    QCOMPARE(in.advanceOpen, openOf(QStringLiteral("XSSK202603090001=100")));
    QCOMPARE(in.itemOpen, openOf(QStringLiteral("XSCK202603100001=280")));
    in.advanceOpen.clear();
    in.itemOpen.clear();
    QVERIFY(readWriteOffOpen(in, hx));
    QCOMPARE(in.advanceOpen, openOf(QStringLiteral("XSSK202603090001=300")));
    // Another customer's write-off finds nothing open on these bills.
    {
        WriteOffSaveInput other = in;
        other.partyCode = QStringLiteral("KH02");
        other.advanceOpen.clear();
        other.itemOpen.clear();
        QVERIFY(readWriteOffOpen(other, {}));
        QVERIFY(other.advanceOpen.isEmpty());
        QVERIFY(other.itemOpen.isEmpty());
    }
    QCOMPARE(in.itemOpen, openOf(QStringLiteral("XSCK202603100001=480")));

    // The lookup's every condition for the title runs on its view.
    BillLookupConditions c;
    c.from = QDate(2026, 3, 1);
    c.to = QDate(2026, 3, 31);
    c.number = QStringLiteral("HX2026");
    c.customer = QStringLiteral("城东批发部");
    c.handler = QStringLiteral("Y1");
    c.operatorName = QStringLiteral("admin");
    const BillLookupSql lookup = billLookupQuery({QStringLiteral("核销单"), QStringLiteral("Q_othhx"), {}, 2, false, false},
                                                 c, {QStringLiteral("Admin"), true});
    QVERIFY(f.rows(lookup.sql, lookup.params).contains(hx));
    c.supplier = QStringLiteral("城东批发部");
    const BillLookupSql none = billLookupQuery({QStringLiteral("核销单"), QStringLiteral("Q_othhx"), {}, 2, false, false},
                                               c, {QStringLiteral("Admin"), true});
    QCOMPARE(f.rows(none.sql, none.params), QString());
}

QTEST_GUILESS_MAIN(tst_WriteOffRules)
#include "tst_writeoffrules.moc"
