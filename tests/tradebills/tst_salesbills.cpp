/*
 * Runs sales-out bills and sales orders against the seeded SalesShop, then reads back the header
 * and line tables, the stock, the goods and money ledgers, customer balances, bank balances and
 * the log. Each bill is saved through SalesShop, which assigns its number. Edits are saved bills
 * saved again, and deletes go through DeleteSalesOutBill or the order delete. Refusal and fault
 * cases compare a full database dump before and after to prove nothing was written. A final seeded
 * random run checks that the stock, order counters, balances and receipts still agree with their
 * sources.
 */
#include "masterdata/goods.h"
#include "masterdata/parties.h"
#include "masterdata/staff.h"
#include "salesshop.h"
#include "shell/sharedfunctions.h"
#include "support/masterdatatest.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

class tst_SalesBills : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void creditSaleWritesAndDeleteUndoes();
    void settledByReceiptAndDiscount();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void stockQuestionWhenNegativeStockAllowed();
    void editFreesTheReceiptNumberOfItsOwn();
    void editToAnotherCustomerAndAccount();
    void twoLinesFromOneOrderLine();
    void orderAdvanceAddedThenRemoved();
    void orderChangeAndDeleteRefusals();
    void billFromOrder();
    void masterDataNamedOnlyByAnOrder();
    void faultLeavesNothing_data();
    void faultLeavesNothing();
    void invariantsAfterASeededSequence();

private:
    // Recreated in init and dropped in cleanup, so every case starts from the same seeded database
    // and numbering.
    std::unique_ptr<SalesShop> s;
    // Shortcuts that run a query on the shop's database and return one number or the first value
    // as text.
    double num(const QString &sql, const QVariantList &p = {}) { return s->number(sql, p); }
    QString text(const QString &sql, const QVariantList &p = {}) { return s->value(sql, p).toString(); }
};

void tst_SalesBills::init() { s = std::make_unique<SalesShop>(); }
void tst_SalesBills::cleanup() { s.reset(); }

void tst_SalesBills::creditSaleWritesAndDeleteUndoes()
{
    ScriptedPrompter p;
    // Totals 4 × 9 + 1 × 12 = 48 over 5 units, with nothing received, so the whole 48 stays owed.
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 4, 9), SalesShop::line("G2", 1, 12)});
    b.lines[0].rem = QStringLiteral("先发");
    QCOMPARE(s->save(b), QStringLiteral("XSCK202403150001"));
    const QString B = b.billnum;
    // With no receipt, BillGetnum and Banknum are empty and Getsum is 0.
    QCOMPARE(text("select Banknum||'|'||BillGetnum||'|'||Getsum||'|'||Quansum||'|'||Totsum from B_Goodsout "
                  "where Billnum=?", {B}),
             QStringLiteral("||0.0|5.0|48.0"));
    // Lines carry the cost at which the goods left; the stock and ledger follow.
    QCOMPARE(text("select group_concat(Rownum||':'||CPrice||':'||CUnitsum||':'||Untread, ' ') from B_GoodsOutList "
                  "where Billnum=?", {B}),
             QStringLiteral("1:5.0:20.0:0.0 2:8.0:8.0:0.0"));
    // G1 drops from 10 to 6 and G2 from 5 to 4, at costs 5 and 8 (20 and 8 in CUnitsum).
    QCOMPARE(s->stock("G1", "C1").quantity, 6.0);
    QCOMPARE(s->stock("G2", "C1").quantity, 4.0);
    QCOMPARE(text("select group_concat(Rownum||':'||OutQuantity||':'||Outsum||':'||Outcbsum||':'||Iotype||':'||zy, ' ') "
                  "from V_GoodsAllList where Billnum=?", {B}),
             QStringLiteral("1:4.0:36.0:20.0:销售出库:先发 2:1.0:12.0:8.0:销售出库:"));
    // One money row: the receivable, with an empty (not NULL) PayGettype.
    QCOMPARE(text("select billtype||'|'||PayGettype||'|'||Paysum||'|'||banknum from V_BankAllList where Billnum=?", {B}),
             QStringLiteral("销售出库单||48.0|"));
    // A credit sale writes no receipt row.
    QCOMPARE(s->count("select * from B_Get"), 0);
    QCOMPARE(num("select YsSum from T_kh where khnum='K1'"), 48.0);
    // The sale records the customer's last price and rate for this goods.
    QCOMPARE(text("select LastPrice||'/'||LastRebate from v_Outprice where khnum='K1' and goodsnum='G1'"),
             QStringLiteral("9.0/100.0"));
    QCOMPARE(num("select LastoutPrice from T_Goods where Goodsnum='G2'"), 12.0);
    QCOMPARE(text("select Somelist from Syslogs where cztype='新增' and Modname='销售出库单'"),
             QStringLiteral("单号：XSCK202403150001,客户：客户一"));

    // Both checks must pass before a delete. The delete then removes the header, lines, money row
    // and ledger rows and restores stock and receivable.
    QVERIFY(CheckSalesOutChange(B) && CheckStoredAmountReturnable("B_Goodsout", B));
    QVERIFY(DeleteSalesOutBill(B, QStringLiteral("销售出库单")));
    for (const char *table : {"B_Goodsout", "B_GoodsOutList", "V_BankAllList"})
        QCOMPARE(s->count(QStringLiteral("select * from %1 where Billnum=?").arg(table), {B}), 0);
    QCOMPARE(s->count("select * from V_GoodsAllList where Billnum=?", {B}), 0);
    // Stock returns to 10 units worth 50, so the cost that left (4 × 5 = 20) comes back in full.
    QCOMPARE(s->stock("G1", "C1").quantity, 10.0);
    QCOMPARE(s->stock("G1", "C1").amount, 50.0);
    QCOMPARE(num("select YsSum from T_kh where khnum='K1'"), 0.0);
    // Deletes keep the last prices.
    QCOMPARE(num("select LastoutPrice from T_Goods where Goodsnum='G2'"), 12.0);
    QCOMPARE(s->count("select * from Syslogs where cztype='删除' and Somelist=?", {"单号：" + B}), 1);
}

void tst_SalesBills::settledByReceiptAndDiscount()
{
    ScriptedPrompter p;
    // 0.1 + 0.2 against 0.3: settled in full once the sums are rounded.
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 1, 0.3)}, 0.1, 0.2);
    QVERIFY(!s->save(b).isEmpty());
    // Any received amount creates a receipt with its own number, which the sales bill stores in
    // BillGetnum.
    const QString receipt = text("select BillGetnum from B_Goodsout where Billnum=?", {b.billnum});
    QCOMPARE(receipt, QStringLiteral("XSSK202403150001"));
    QCOMPARE(text("select GetType||'|'||Getsum||'|'||Banknum||'|'||oldbillnum||'|'||oldtrue||'|'||oldover||'|'||zy "
                  "from B_Get where Billnum=?", {receipt}),
             "销售收款|0.1|A1|" + b.billnum + "|1|1|销售出库单直接收款，单号：" + b.billnum);
    // noGet is rounded because 0.3 - 0.2 in doubles is not exactly 0.1. The discount lands in
    // yhGet and the received 0.1 in ThisGet.
    QCOMPARE(text("select Rownum||'|'||oldBillnum||'|'||oldBilltype||'|'||oldTotsum||'|'||yesGet||'|'||round(noGet,6)||'|'||"
                  "yhGet||'|'||ThisGet||'|'||oldtrue from B_Getlist where Billnum=?", {receipt}),
             "1|" + b.billnum + "|销售收款|0.3|0.0|0.1|0.2|0.1|1");
    // The sales row owes 0.1 (0.3 less the 0.2 discount) and the receipt row brings in 0.1 to A1,
    // so the two cancel in YsSum.
    QCOMPARE(text("select group_concat(Billnum||':'||billtype||':'||PayGettype||':'||round(Paysum,6)||':'||Getsum||':'||banknum||':'||zy, ' ') "
                  "from (select * from V_BankAllList order by Billnum)"),
             "XSCK202403150001:销售出库单::0.1:0.0:: XSSK202403150001:收款单:销售收款:0.0:0.1:A1:销售单直接收款.销售单号："
                 + b.billnum);
    QCOMPARE(text("select zjBillnum from V_GoodsAllList where Billnum=?", {b.billnum}), receipt);
    QCOMPARE(RoundDecimals(6, num("select YsSum from T_kh where khnum='K1'")), 0.0);
    // A1 starts at 1000 and gains the received 0.1.
    QCOMPARE(num("select balance from T_bankkey where num='A1'"), 1000.1);
}

void tst_SalesBills::refusalsWriteNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("total") << 0 << "收款金额与优惠金额的合计数，不能大于商品总值！！";
    QTest::newRow("quantity") << 1 << "无法保存单据第1行商品\"G1名\"";
    QTest::newRow("stock") << 2 << "";
    QTest::newRow("negative receipt the account cannot give") << 3 << "";
    QTest::newRow("credit question cancelled") << 4 << "该客户应收款余额：20 已超过客户的信誉额度:10 ，是否继续保存？";
    QTest::newRow("price question declined") << 5 << "";
}

void tst_SalesBills::refusalsWriteNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 2, 10)});
    switch (kind) {
    case 0:
        b.received = 15, b.discount = 6; // 21 > 20
        break;
    case 1:
        // Zeroes the line's quantity. The check refuses and names row 1 and its goods.
        CalcTradeRowAmount(b.lines[0].line, 0, 10, 100, 0);
        break;
    case 2:
        b.lines.append(SalesShop::line("G1", 9, 10)); // 2 + 9 of a stock of 10
        break;
    case 3:
        // Paying back 2000 would take more than A1 holds, so the save is refused.
        b.received = -2000;
        break;
    case 4:
        // Turns the credit check on with a limit of 10 against 20 already owed. The scripted
        // answer 0 cancels the question.
        s->f.exec("update SysSetup set khce=1");
        s->f.exec("update T_kh set xyed=10, YsSum=20 where khnum='K1'");
        OpenSettingsRow();
        break;
    case 5:
        // With the price check on, a price equal to the cost 5 triggers a question, and the answer
        // 0 declines it.
        s->f.exec("update SysSetup set outpricets=1");
        OpenSettingsRow();
        CalcTradeRowAmount(b.lines[0].line, 2, 5, 100, 0); // at the cost price
        break;
    }
    QString next;
    // Taken before the dump so that the later call shows the check consumed no bill number.
    QVERIFY(NewBillNumber("XSCK", "B_Goodsout", next));
    const QString before = s->f.dump();
    ScriptedPrompter p({0});
    // Called twice: the refusal must repeat the same way. Only the over-total case reports
    // RefusedAtReceived.
    QCOMPARE(CheckSalesOutSave(b) == SaveCheck::Ok, false);
    QCOMPARE(CheckSalesOutSave(b) == SaveCheck::RefusedAtReceived, kind == 0);
    QVERIFY(!p.calls().isEmpty());
    if (!message.isEmpty())
        QVERIFY2(p.texts().join('\n').contains(message), qPrintable(p.texts().join('\n')));
    // The dump must be identical: a refused check writes nothing anywhere.
    QCOMPARE(s->f.dump(), before);
    QString again;
    QVERIFY(NewBillNumber("XSCK", "B_Goodsout", again));
    QCOMPARE(again, next);
}

void tst_SalesBills::stockQuestionWhenNegativeStockAllowed()
{
    // fkc=1 allows negative stock but asks first. Selling 12 of 10 then needs a yes.
    s->f.exec("update SysSetup set fkc=1");
    OpenSettingsRow();
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 12, 10)});
    {
        ScriptedPrompter p({0});
        QVERIFY(CheckSalesOutSave(b) == SaveCheck::Refused);
        // One prompt: the negative-stock question, answered 0, refuses.
        QCOMPARE(p.calls().size(), 1);
    }
    ScriptedPrompter p({1});
    QVERIFY(!s->save(b).isEmpty());
    // After answering 1, stock goes 10 → -2 and the line still carries cost 5 from before the
    // sale.
    QCOMPARE(s->stock("G1", "C1").quantity, -2.0);
    QCOMPARE(num("select CPrice from B_GoodsOutList where Billnum=?", {b.billnum}), 5.0);
    // An edit in the same warehouse counts the stored 12 back first.
    b.lines[0] = SalesShop::line("G1", 10, 10);
    {
        ScriptedPrompter q;
        // The stored 12 is added back first, so 10 of the -2 + 12 = 10 available fits and nothing
        // is asked.
        QVERIFY(CheckSalesOutSave(b) == SaveCheck::Ok);
        QVERIFY(q.calls().isEmpty());
    }
    // Sold from a pair at or below zero: the line and ledger carry no cost,
    // while the stock still gives up q x its price.
    SalesOutBill more = SalesShop::salesOut({SalesShop::line("G1", 1, 10)});
    ScriptedPrompter q({1});
    // Stock is already -2, so another sale asks again and, once answered, goes to -3.
    QVERIFY(!s->save(more).isEmpty());
    QCOMPARE(text("select CPrice||'/'||CUnitsum from B_GoodsOutList where Billnum=?", {more.billnum}),
             QStringLiteral("0.0/0.0"));
    QCOMPARE(num("select Outcbsum from V_GoodsAllList where Billnum=?", {more.billnum}), 0.0);
    QCOMPARE(s->stock("G1", "C1").quantity, -3.0);
}

void tst_SalesBills::editFreesTheReceiptNumberOfItsOwn()
{
    ScriptedPrompter p;
    // Sells 3 × 100 = 300, all received, so a receipt numbered 0001 is written.
    SalesOutBill first = SalesShop::salesOut({SalesShop::line("G1", 3, 100)}, 300);
    QVERIFY(!s->save(first).isEmpty());
    QCOMPARE(text("select BillGetnum from B_Goodsout where Billnum=?", {first.billnum}),
             QStringLiteral("XSSK202403150001"));
    // To 0: the receipt, its line and its money row go.
    first.received = 0;
    QVERIFY(!s->save(first).isEmpty());
    // Setting the received amount to 0 on an edit removes the receipt, its line and its money row,
    // and clears both links.
    QCOMPARE(s->count("select * from B_Get"), 0);
    QCOMPARE(s->count("select * from B_Getlist"), 0);
    QCOMPARE(s->count("select * from V_BankAllList where Billnum like 'XSSK%'"), 0);
    QCOMPARE(text("select BillGetnum from B_Goodsout where Billnum=?", {first.billnum}), QString());
    QCOMPARE(text("select zjBillnum from V_GoodsAllList where Billnum=?", {first.billnum}), QString());
    // The freed number goes to the next bill's receipt ...
    SalesOutBill second = SalesShop::salesOut({SalesShop::line("G2", 1, 50)}, 50);
    // The freed receipt number 0001 is reused by the next bill that receives money.
    QVERIFY(!s->save(second).isEmpty());
    QCOMPARE(text("select BillGetnum from B_Goodsout where Billnum=?", {second.billnum}),
             QStringLiteral("XSSK202403150001"));
    // ... and a later edit of the first takes a number of its own, leaving
    // the second's receipt and money row alone.
    first.received = 20;
    // Re-adding a receipt to the first bill takes the next free number, 0002, instead of
    // reclaiming 0001.
    QVERIFY(!s->save(first).isEmpty());
    QCOMPARE(text("select BillGetnum from B_Goodsout where Billnum=?", {first.billnum}),
             QStringLiteral("XSSK202403150002"));
    QCOMPARE(text("select oldbillnum from B_Get where Billnum='XSSK202403150001'"), second.billnum);
    QCOMPARE(num("select Getsum from V_BankAllList where Billnum='XSSK202403150001'"), 50.0);
    QCOMPARE(num("select Getsum from V_BankAllList where Billnum='XSSK202403150002'"), 20.0);
    // A1 holds 1000 + 50 from the second bill + 20 from the first.
    QCOMPARE(num("select balance from T_bankkey where num='A1'"), 1070.0);
}

void tst_SalesBills::editToAnotherCustomerAndAccount()
{
    ScriptedPrompter p;
    // Owes 2 × 50 = 100, pays 40: K1 is owed 60 and A1 gains 40.
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 2, 50)}, 40);
    QVERIFY(!s->save(b).isEmpty());
    QCOMPARE(num("select YsSum from T_kh where khnum='K1'"), 60.0);
    QCOMPARE(num("select balance from T_bankkey where num='A1'"), 1040.0);
    b.khnum = "K2", b.khname = "客户二", b.banknum = "A2";
    // Moving the bill moves both effects: K1 back to 0, K2 to 60, A1 back to 1000, A2 from 500 to
    // 540. One receipt remains, now under K2 and A2.
    QVERIFY(!s->save(b).isEmpty());
    QCOMPARE(num("select YsSum from T_kh where khnum='K1'"), 0.0);
    QCOMPARE(num("select YsSum from T_kh where khnum='K2'"), 60.0);
    QCOMPARE(num("select balance from T_bankkey where num='A1'"), 1000.0);
    QCOMPARE(num("select balance from T_bankkey where num='A2'"), 540.0);
    QCOMPARE(s->count("select * from B_Get"), 1);
    QCOMPARE(text("select khnum||Banknum from B_Get"), QStringLiteral("K2A2"));
    // Edited rows keep the first save's moment.
    QCOMPARE(s->count("select distinct Indate from V_BankAllList"), 1);
}

void tst_SalesBills::twoLinesFromOneOrderLine()
{
    ScriptedPrompter p;
    SalesOrderBill o = SalesShop::order({SalesShop::line("G1", 5, 10)});
    QCOMPARE(s->save(o), QStringLiteral("XSDD202403150001"));
    SalesOutBill b = SalesShop::salesOut(
        {SalesShop::line("G1", 2, 10, o.billnum, 1), SalesShop::line("G1", 1, 10, o.billnum, 1)});
    QVERIFY(!s->save(b).isEmpty());
    QCOMPARE(text("select outQuantity||'/'||outsums from B_Goutorderlist where Billnum=?", {o.billnum}),
             QStringLiteral("3.0/30.0"));
    QCOMPARE(text("select group_concat(OldBillnum||':'||OldRownum) from V_GoodsAllList where Billnum=?", {b.billnum}),
             o.billnum + ":1," + o.billnum + ":1");
    // 3 of 5 delivered, so the order still has open lines.
    QVERIFY(orderHasOpenLines(o.billnum));
    // Deleting the sales-out takes both lines' quantities back off the order counters.
    QVERIFY(DeleteSalesOutBill(b.billnum, "销售出库单"));
    QCOMPARE(text("select outQuantity||'/'||outsums from B_Goutorderlist where Billnum=?", {o.billnum}),
             QStringLiteral("0.0/0.0"));
    // A line naming an order line that is gone fails the whole save.
    SalesOutBill lost = SalesShop::salesOut({SalesShop::line("G1", 1, 10, o.billnum, 7)});
    const QString before = s->f.dump();
    QString receipt;
    // WriteSalesOutBill returns false. The dump is unchanged and the bill keeps an empty number.
    QVERIFY(!WriteSalesOutBill(lost, "销售出库单", "新增", receipt));
    QCOMPARE(s->f.dump(), before);
    QVERIFY(lost.billnum.isEmpty());
}

void tst_SalesBills::orderAdvanceAddedThenRemoved()
{
    ScriptedPrompter p;
    SalesOrderBill o = SalesShop::order({SalesShop::line("G1", 5, 10)});
    QVERIFY(!s->save(o).isEmpty());
    QCOMPARE(s->count("select * from V_BankAllList"), 0);
    // An order moves no stock and owes nothing.
    QCOMPARE(s->stock("G1", "C1").quantity, 10.0);
    QCOMPARE(num("select YsSum from T_kh where khnum='K1'"), 0.0);
    // Adding an advance on edit writes a receipt of the 预收款 type with no receipt line. It raises
    // YusSum and A1 by 100.
    o.advance = 100;
    QVERIFY(!s->save(o).isEmpty());
    const QString receipt = text("select BillGetnum from B_Goutorder where Billnum=?", {o.billnum});
    QCOMPARE(text("select GetType||'|'||Getsum||'|'||oldtrue||'|'||zy from B_Get where Billnum=?", {receipt}),
             "预收款|100.0|1|销售订单直接预收款，单号：" + o.billnum);
    QCOMPARE(s->count("select * from B_Getlist"), 0);
    QCOMPARE(text("select billtype||'|'||PayGettype||'|'||Getsum||'|'||banknum||'|'||zy from V_BankAllList "
                  "where Billnum=?", {receipt}),
             "收款单|预收款|100.0|A1|销售订单直接预收款.订单号：" + o.billnum);
    QCOMPARE(num("select YusSum from T_kh where khnum='K1'"), 100.0);
    QCOMPARE(num("select balance from T_bankkey where num='A1'"), 1100.0);
    // The edit rewrites the order lines rather than adding to them: still one line.
    QCOMPARE(s->count("select * from B_Goutorderlist where Billnum=?", {o.billnum}), 1);
    // "0.00" is no advance: no receipt and no money row under any number.
    o.advance = 0, o.advanceText = "0.00";
    QVERIFY(!s->save(o).isEmpty());
    QCOMPARE(s->count("select * from B_Get"), 0);
    QCOMPARE(s->count("select * from V_BankAllList"), 0);
    QCOMPARE(text("select BillGetnum||'|'||Banknum||'|'||Getsum from B_Goutorder"), QStringLiteral("||0.0"));
    QCOMPARE(num("select YusSum from T_kh where khnum='K1'"), 0.0);
    QCOMPARE(num("select balance from T_bankkey where num='A1'"), 1000.0);
}

void tst_SalesBills::orderChangeAndDeleteRefusals()
{
    ScriptedPrompter p;
    // Order with an advance of 100, which the change check accepts at first.
    SalesOrderBill o = SalesShop::order({SalesShop::line("G1", 5, 10)}, 100);
    QVERIFY(!s->save(o).isEmpty());
    QVERIFY(CheckSalesOrderChange(o.billnum, false));
    // The account cannot give the advance back.
    s->f.exec("update T_bankkey set orgbalance=-1050 where num='A1'");
    // Recalculating from the lowered opening balance puts A1 well below zero, so giving the 100
    // back is refused with one prompt.
    QVERIFY(RecalcBalance("bank", "A1", 0));
    // Clears the recorded prompts so the count below covers only the next check.
    p.clear();
    QVERIFY(!CheckStoredAmountReturnable("B_Goutorder", o.billnum));
    QCOMPARE(p.calls().size(), 1);
    // Written off.
    const QString receipt = text("select BillGetnum from B_Goutorder");
    s->f.exec("insert into B_othhxlist(billnum,oldbillnum) values('ZJHX202403150001',?)", {receipt});
    // A write-off row naming the advance receipt blocks the delete, and the second line of the
    // message names the write-off bill.
    QVERIFY(!CheckSalesOrderChange(o.billnum, true));
    QCOMPARE(p.last().text, QStringLiteral("该单据预收款已执行核销操作，无法删除！"));
    QCOMPARE(p.last().text2, QStringLiteral("核销单号：ZJHX202403150001"));
    s->f.exec("delete from B_othhxlist");
    // Delivered in part.
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 1, 10, o.billnum, 1)});
    QVERIFY(!s->save(b).isEmpty());
    // Once any order quantity is delivered, both modify and delete are refused, each with its own
    // message.
    QVERIFY(!CheckSalesOrderChange(o.billnum, false));
    QCOMPARE(p.last().text, QStringLiteral("该订单已被销售出库执行，无法修改！"));
    QVERIFY(!CheckSalesOrderChange(o.billnum, true));
    QCOMPARE(p.last().text, QStringLiteral("该订单已被销售出库执行，无法删除！"));
    // A sales-out returned from is no longer changed either.
    s->f.exec("insert into V_GoodsAllList(Billnum,OldBillnum) values('XSTH202403150001',?)", {b.billnum});
    QVERIFY(!CheckSalesOutChange(b.billnum));
    QCOMPARE(p.last().text, QStringLiteral("该单据被其他单据调用，无法删除！"));
    // With both rows present, the message shown is the receipt one: a B_Getlist row with oldtrue 0
    // naming the bill is what this check reports.
    s->f.exec("insert into B_Getlist(Billnum,oldBillnum,oldtrue) values('XSSK202403150009',?,0)", {b.billnum});
    QVERIFY(!CheckSalesOutChange(b.billnum));
    QCOMPARE(p.last().text, QStringLiteral("该单据已执行收款操作，无法删除！"));
}

void tst_SalesBills::billFromOrder()
{
    ScriptedPrompter p;
    TradeBillLine partly = SalesShop::line("G1", 10, 3);
    partly.line.Rebate = 90;
    // Order line: 10 × 3 at rate 90 gives 27.
    CalcTradeRowAmount(partly.line, 10, 3, 90, 0);
    SalesOrderBill o = SalesShop::order({partly, SalesShop::line("G2", 2, 7)});
    QVERIFY(!s->save(o).isEmpty());
    // Marks 4 of row 1's 10 units as delivered.
    s->f.exec("update B_Goutorderlist set outQuantity=4 where Billnum=? and Rownum=1", {o.billnum});
    const SalesOutFromOrder r = salesOutFromOrder(o.billnum);
    QVERIFY(r.found);
    QCOMPARE(r.khnum, QStringLiteral("K1"));
    QCOMPARE(r.ygname, QStringLiteral("张三"));
    QCOMPARE(r.lines.size(), 2);
    // Delivered in part: the rest, with its amounts recomputed.
    QCOMPARE(r.lines[0].line.Quantity, 6.0);
    // The remaining 6 units are recomputed: 6 × 3 × 0.9 = 16.2, the same rate applied to the rest.
    QCOMPARE(r.lines[0].line.Unitsum, 16.2);
    QCOMPARE(r.lines[0].orderRow, 1);
    QCOMPARE(r.lines[0].ordernum, o.billnum);
    // Untouched: the order's own amounts.
    QCOMPARE(r.lines[1].line.Unitsum, 14.0);
    // Delivered in full: the header still comes, without lines.
    s->f.exec("update B_Goutorderlist set outQuantity=Quantity where Billnum=?", {o.billnum});
    const SalesOutFromOrder done = salesOutFromOrder(o.billnum);
    // A fully delivered order still returns its header with found set, but with no lines.
    // orderHasOpenLines turns false.
    QVERIFY(done.found && done.lines.isEmpty());
    QCOMPARE(done.khname, QStringLiteral("客户一"));
    QVERIFY(!orderHasOpenLines(o.billnum));
}

void tst_SalesBills::masterDataNamedOnlyByAnOrder()
{
    ScriptedPrompter p;
    s->f.exec("insert into T_Goods(Goodsnum,Goodsname) values('G9','九号')");
    s->f.exec("insert into T_kh(khnum,khname) values('K9','九号客户')");
    s->f.exec("insert into T_Employee(ygnum,ygname) values('Y9','九号员工')");
    SalesOrderBill o = SalesShop::order({SalesShop::line("G9", 1, 10)});
    o.khnum = "K9", o.ygnum = "Y9";
    QVERIFY(!s->save(o).isEmpty());
    QCOMPARE(s->count("select * from V_BankAllList"), 0);
    QCOMPARE(s->count("select * from V_GoodsAllList where Goodsnum='G9'"), 0);
    // Nothing in the ledgers names them, yet the order does.
    QVERIFY(GoodsCodeLocked("G9"));
    QVERIFY(PartyCodeLocked(PartyKind::Customer, "K9", 0));
    QVERIFY(EmployeeCodeLocked("Y9"));
    const auto id = [&](const QString &sql) { return s->value(sql).toLongLong(); };
    QCOMPARE(DeleteGoods(id("select Autoid from T_Goods where Goodsnum='G9'"), "G9", "九号"), DeleteGoodsResult::Refused);
    QCOMPARE(DeleteParty(PartyKind::Customer, id("select Autoid from T_kh where khnum='K9'"), "K9", "九号客户"),
             DeletePartyResult::Refused);
    QCOMPARE(DeleteEmployee(id("select Autoid from T_Employee where ygnum='Y9'"), "Y9", "九号员工"),
             DeleteStaffResult::Refused);
    // Three prompts, one per refused delete.
    QCOMPARE(p.calls().size(), 3);
    for (const auto &c : p.calls())
        QVERIFY2(!c.text.isEmpty() && c.icon != 1, qPrintable(c.text)); // refusals, never the question
}

void tst_SalesBills::faultLeavesNothing_data()
{
    QTest::addColumn<int>("op");
    QTest::newRow("order save with advance") << 0;
    QTest::newRow("sales-out save with receipt and order lines") << 1;
    QTest::newRow("sales-out edit") << 2;
    QTest::newRow("sales-out delete") << 3;
    QTest::newRow("order delete") << 4;
}

void tst_SalesBills::faultLeavesNothing()
{
    QFETCH(int, op);
    // Only the order-delete case gives the order an advance of 30, so that delete must also remove
    // a receipt.
    SalesOrderBill o = SalesShop::order({SalesShop::line("G1", 5, 10), SalesShop::line("G2", 2, 20)}, op == 4 ? 30 : 0);
    SalesOutBill b = SalesShop::salesOut(
        {SalesShop::line("G1", 2, 10, "XSDD202403150001", 1), SalesShop::line("G2", 1, 20, "XSDD202403150001", 2)}, 25, 5);
    {
        ScriptedPrompter p;
        // Every case except the order save saves the order first, and the edit and delete cases
        // also save the bill. Prompts are answered here, outside the fault runs.
        if (op != 0)
            QVERIFY(!s->save(o).isEmpty());
        if (op == 2 || op == 3)
            QVERIFY(!s->save(b).isEmpty());
    }
    if (op == 0)
        o.advance = 80;
    if (op == 2) {
        // The edit moves customer and account, cuts the receipt to 10 and drops the G2 line, so
        // most tables are touched.
        b.khnum = "K2", b.banknum = "A2", b.received = 10;
        b.lines.removeLast();
    }
    const QString before = s->f.dump();
    // Each run works on a fresh copy, so a number written into the bill by one run cannot leak
    // into the next.
    const auto act = [&]() -> bool {
        QString receipt;
        switch (op) {
        case 0: {
            SalesOrderBill copy = o;
            return WriteSalesOrderBill(copy, "销售订单", "新增", receipt);
        }
        case 1:
        case 2: {
            SalesOutBill copy = b;
            const bool ok = WriteSalesOutBill(copy, "销售出库单", "新增", receipt);
            // A failed save leaves the window's number as it was.
            if (!ok && copy.billnum != b.billnum)
                QTest::qFail("the number changed on a failed save", __FILE__, __LINE__);
            return ok;
        }
        case 3:
            return DeleteSalesOutBill(b.billnum, "销售出库单");
        default:
            return DeleteSalesOrderBill(o.billnum, "销售订单");
        }
    };
    // Called with the dump taken above, a limit of 200, the operation, a success test and an empty
    // prompt check.
    const auto runs = failEachStatementInTurn(
        s->f, before, 200, {}, act, [](bool ok) { return ok; }, [](const ScriptedPrompter &) {});
    // The run that completes must succeed, there must be more than ten failed runs, and the final
    // state must differ from the starting dump.
    QVERIFY(runs.last);
    QVERIFY2(runs.failures > 10, qPrintable(QString::number(runs.failures)));
    QVERIFY(s->f.dump() != before);
}

void tst_SalesBills::invariantsAfterASeededSequence()
{
    // 400 answers of 1, so every negative-stock question under fkc=1 is answered yes.
    ScriptedPrompter p(QList<int>(400, 1)); // every stock question answered 是
    s->f.exec("update SysSetup set fkc=1");
    OpenSettingsRow();
    // A fixed seed makes the 40 steps the same on every run.
    QRandomGenerator rng(20240315);
    QStringList orders, outs;
    const QStringList goods = {"G1", "G2"};
    for (int step = 0; step < 40; ++step) {
        const int what = rng.bounded(5);
        const QString g = goods[rng.bounded(2)];
        const double q = 1 + rng.bounded(3);
        // New order for q + 2 units at 10–14, with an advance of 0 or 20. Always taken while no
        // order exists.
        if (what == 0 || orders.isEmpty()) {
            SalesOrderBill o = SalesShop::order({SalesShop::line(g, q + 2, 10 + rng.bounded(5))}, rng.bounded(2) * 20);
            QVERIFY(!s->save(o).isEmpty());
            orders << o.billnum;
        } else if (what <= 2) {
            const QString order = orders[rng.bounded(int(orders.size()))];
            // Takes the order's still-open lines, adds a free line, and varies received, customer
            // and account.
            SalesOutFromOrder from = salesOutFromOrder(order);
            QVector<TradeBillLine> lines = from.lines;
            lines.append(SalesShop::line(g, q, 12));
            SalesOutBill b = SalesShop::salesOut(lines, rng.bounded(3) * 5, 0, rng.bounded(2) ? "K1" : "K2",
                                                 rng.bounded(2) ? "A1" : "A2");
            QVERIFY(!s->save(b).isEmpty());
            outs << b.billnum;
        } else if (what == 3 && !outs.isEmpty()) {
            const QString number = outs[rng.bounded(int(outs.size()))];
            // Overwrites an existing bill by number with a single new line: an edit that frees the
            // old lines and any order links.
            SalesOutBill b = SalesShop::salesOut({SalesShop::line(g, q, 11)}, rng.bounded(2) * 3);
            b.billnum = number;
            QVERIFY(!s->save(b).isEmpty());
        } else if (!outs.isEmpty()) {
            QVERIFY(DeleteSalesOutBill(outs.takeAt(rng.bounded(int(outs.size()))), "销售出库单"));
        }
    }
    // More than three bills must survive, so the checks below cover real rows.
    QVERIFY(outs.size() > 3);
    // Stock equals the ledger per pair.
    QCOMPARE(s->count("select * from Stockpile S where abs(S.Quantity - (select coalesce(sum(InQuantity - OutQuantity),0) "
                      "from V_GoodsAllList L where L.Goodsnum=S.Goodsnum and L.Cknum=S.Cknum)) > 1e-9"),
             0);
    // Order counters equal their linked lines.
    QCOMPARE(s->count("select * from B_Goutorderlist O where abs(O.outQuantity - (select coalesce(sum(Quantity),0) "
                      "from B_GoodsOutList L where L.Ordernum=O.Billnum and L.OrderRow=O.Rownum)) > 1e-9 "
                      "or abs(O.outsums - (select coalesce(sum(Unitsum),0) from B_GoodsOutList L "
                      "where L.Ordernum=O.Billnum and L.OrderRow=O.Rownum)) > 1e-9"),
             0);
    // Stored balances equal a fresh recomputation.
    const QString balances = "select group_concat(x, ' ') from (select khnum||':'||round(YsSum,6)||':'||round(YusSum,6) x "
                             "from T_kh union all select num||':'||round(balance,6) from T_bankkey)";
    const QString stored = text(balances);
    // Recomputes every customer and account balance from scratch. The stored figures must match to
    // six places.
    for (const char *k : {"K1", "K2"})
        QVERIFY(RecalcPartyBalances("kh", k));
    for (const char *a : {"A1", "A2"})
        QVERIFY(RecalcBalance("bank", a, 0));
    QCOMPARE(text(balances), stored);
    // Every receipt belongs to a bill that names it.
    QCOMPARE(s->count("select * from B_Get G where not exists (select 1 from B_Goodsout where BillGetnum=G.Billnum) "
                      "and not exists (select 1 from B_Goutorder where BillGetnum=G.Billnum)"),
             0);
}

QTEST_MAIN(tst_SalesBills)
#include "tst_salesbills.moc"
