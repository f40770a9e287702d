/*
 * Tests the purchase-return functions against a fresh SalesShop database, calling the check, write
 * and delete functions directly and reading the results back with SQL. init builds the shop for
 * each test, adds supplier S1 and saves a purchase-in of 2 G2 at 11 into C1, so that G2 stands at
 * 7 and returns have a source row to link to. ret builds a bill from S1 into C1 with account A1,
 * and save chains CheckReturnSave and WriteReturnBill the way a window would. Every call gets the
 * same kind k. cleanup drops the shop, so no test sees another's rows.
 */
#include "salesshop.h"
#include "support/masterdatatest.h"
#include "tradebills/purchasebills.h"
#include "tradebills/returnbills.h"

#include <QtTest>

#include <memory>

// The purchase return on the shop of the sales tests: G1 10 at 5 and G2 5
// at 8 in C1, and a purchase-in of supplier S1 (2 G2 at 11) to return from.
class tst_PurchaseReturns : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void returnWritesEveryTableAndDeleteUndoes();
    void refundMovesPayableAndAccount_data();
    void refundMovesPayableAndAccount();
    void stockChecks_data();
    void stockChecks();
    void accountChecks();
    void faultLeavesNothing_data();
    void faultLeavesNothing();

private:
    // Recreated in init and reset in cleanup; every SQL helper below reads through it.
    std::unique_ptr<SalesShop> s;
    QString purchase;
    // The purchase-return kind handed to every check, write and delete call, so the shared return
    // code takes the purchase side.
    const ReturnKind &k = purchaseReturnKind();
    double num(const QString &sql, const QVariantList &p = {}) { return s->number(sql, p); }
    QString text(const QString &sql, const QVariantList &p = {}) { return s->value(sql, p).toString(); }

    // refundText is kept equal to refund. Tests that change b.refund afterwards change only the
    // number.
    ReturnBill ret(QVector<TradeBillLine> lines, double refund = 0)
    {
        ReturnBill b;
        b.billdate = QStringLiteral("2024-03-15");
        b.party = QStringLiteral("S1");
        b.partyName = QStringLiteral("供应商一");
        b.cknum = QStringLiteral("C1");
        b.banknum = QStringLiteral("A1");
        b.refund = refund;
        b.refundText = QString::number(refund);
        b.lines = std::move(lines);
        return b;
    }
    // Returns an empty string if the check refuses or the write fails. Otherwise it returns the
    // number that WriteReturnBill fills into b.billnum. The mode is "新增" for an unnumbered bill
    // and "修改" once it has a number.
    QString save(ReturnBill &b)
    {
        QString payment;
        if (CheckReturnSave(k, b) != SaveCheck::Ok
            || !WriteReturnBill(k, b, QStringLiteral("采购退货单"), b.billnum.isEmpty() ? "新增" : "修改", payment))
            return {};
        return b.billnum;
    }
};

void tst_PurchaseReturns::init()
{
    s = std::make_unique<SalesShop>();
    s->f.exec("insert into T_gys(gysnum,gysname) values('S1','供应商一')");
    ScriptedPrompter p;
    PurchaseInBill in;
    in.billdate = "2024-03-15";
    in.gysnum = "S1";
    in.gysname = "供应商一";
    in.cknum = "C1";
    // Only the paid and discount texts are zeroed, so the whole 22 stays payable to S1; later
    // tests start from YfSum 22.
    in.billRebate = "100";
    in.paidText = in.discountText = "0";
    in.lines = {SalesShop::line("G2", 2, 11)};
    QString payment;
    // The purchase-in must pass its check before it is written, as the window does. The number it
    // receives becomes the source that linked return lines point at.
    QVERIFY(CheckPurchaseInSave(in) == PurchaseSaveCheck::Ok && WritePurchaseInBill(in, "采购入库单", "新增", payment));
    purchase = in.billnum;
    // 5 G2 from the shop plus the 2 just bought.
    QCOMPARE(s->stock("G2", "C1").quantity, 7.0);
}

void tst_PurchaseReturns::cleanup() { s.reset(); }

void tst_PurchaseReturns::returnWritesEveryTableAndDeleteUndoes()
{
    ScriptedPrompter p;
    // Linked to row 1 of the purchase-in, so the save must update that row's returned quantity and
    // sum.
    TradeBillLine linked = SalesShop::line("G2", 1, 11, purchase, 1);
    linked.custum1 = "自一";
    ReturnBill b = ret({linked, SalesShop::line("G1", 2, 7)});
    // The number is built from the bill date 2024-03-15 and the first sequence number of that day.
    QCOMPARE(save(b), QStringLiteral("CGTH202403150001"));
    // The unlinked G1 line has no source bill and no Custum1, hence the trailing "::". Its Unitsum
    // is 2 × 7 = 14.
    QCOMPARE(text("select group_concat(Rownum||':'||Quantity||':'||Unitsum||':'||Tax||':'||oldBillnum||':'||Custum1, ' ') "
                  "from B_GinbackList where Billnum=?", {b.billnum}),
             "1:1.0:11.0:0.0:" + purchase + ":自一 2:2.0:14.0:0.0::");
    // Negative purchase-in rows at the line's own amount.
    QCOMPARE(text("select group_concat(InQuantity||':'||Insum||':'||InPrice||':'||Incbsum||':'||Iotype, ' ') "
                  "from V_GoodsAllList where Billnum=?", {b.billnum}),
             QStringLiteral("-1.0:-11.0:11.0:-11.0:采购退货 -2.0:-14.0:7.0:-14.0:采购退货"));
    // The goods leave at 7 each: 10 at 5 less 2 at 7 leaves 8 worth 36.
    QCOMPARE(s->stock("G1", "C1").quantity, 8.0);
    // The average value falls by the return amount, not the stock cost: 50 − 14 = 36.
    QCOMPARE(s->stock("G1", "C1").amount, 36.0);
    // The source row now records 1 returned worth 11.
    QCOMPARE(text("select Untread||'/'||Unsums from B_Goodsinlist where Billnum=? and Rownum=1", {purchase}),
             QStringLiteral("1.0/11.0"));
    // The bank view carries the goods total 11 + 14 = 25 even with no refund.
    QCOMPARE(text("select billtype||'|'||PayGettype||'|'||Paysum||'|'||gysnum from V_BankAllList where Billnum=?",
                  {b.billnum}),
             QStringLiteral("采购退货单|采购退货|25.0|S1"));
    // The purchase-in left 22 payable, and the 25 returned takes it to −3.
    QCOMPARE(num("select YfSum from T_gys where gysnum='S1'"), 22.0 - 25.0);
    QCOMPARE(text("select Somelist from Syslogs where Modname='采购退货单'"),
             QStringLiteral("单号：CGTH202403150001,供应商：供应商一"));

    // With nothing else referring to the return, both the edit guard and the delete guard pass.
    QVERIFY(CheckReturnChange(k, b.billnum) && CheckReturnDelete(k, b.billnum));
    QVERIFY(DeleteReturnBill(k, b.billnum, "采购退货单"));
    QCOMPARE(s->stock("G1", "C1").quantity, 10.0);
    QCOMPARE(s->stock("G1", "C1").amount, 50.0);
    QCOMPARE(text("select Untread||'/'||Unsums from B_Goodsinlist where Billnum=? and Rownum=1", {purchase}),
             QStringLiteral("0.0/0.0"));
    QCOMPARE(num("select YfSum from T_gys where gysnum='S1'"), 22.0);
    // The bill header, its lines, the stock rows and the bank rows must all be gone.
    for (const char *t : {"B_Ginback", "B_GinbackList", "V_GoodsAllList", "V_BankAllList"})
        QCOMPARE(s->count(QStringLiteral("select * from %1 where Billnum=?").arg(t), {b.billnum}), 0);
    QCOMPARE(text("select Somelist from Syslogs where cztype='删除' and Modname='采购退货单'"),
             "单号：" + b.billnum + ",供应商：供应商一");
}

void tst_PurchaseReturns::refundMovesPayableAndAccount_data()
{
    QTest::addColumn<double>("refund");
    QTest::addColumn<double>("payable");
    // oldover −1 marks the case where no payment bill is written. Otherwise it is the oldover
    // value expected on B_Pay.
    QTest::addColumn<int>("oldover");
    // Goods total 2 × 15 = 30: payable becomes 22 − 30 + refund, and the account gains the refund.
    QTest::newRow("none") << 0.0 << 22.0 - 30 << -1;
    QTest::newRow("part") << 10.0 << 22.0 - 20 << 0;
    QTest::newRow("full") << 30.0 << 22.0 << 1;
}

void tst_PurchaseReturns::refundMovesPayableAndAccount()
{
    QFETCH(double, refund);
    QFETCH(double, payable);
    QFETCH(int, oldover);
    ScriptedPrompter p;
    ReturnBill b = ret({SalesShop::line("G1", 2, 15)}, refund);
    QVERIFY(!save(b).isEmpty());
    QCOMPARE(num("select YfSum from T_gys where gysnum='S1'"), payable);
    QCOMPARE(num("select balance from T_bankkey where num='A1'"), 1000 + refund);
    // With refund 0 no B_Pay row may exist, so the payment checks are skipped.
    if (oldover < 0) {
        QCOMPARE(s->count("select * from B_Pay"), 0);
        return;
    }
    // The return header holds the number of the payment bill it created.
    const QString payment = text("select Billpaynum from B_Ginback");
    // The refund is stored as a negative supplier payment, with the return's number appended to
    // the summary.
    QCOMPARE(text("select PayType||'|'||Paysum||'|'||oldover||'|'||zy from B_Pay where Billnum=?", {payment}),
             QStringLiteral("采购付款|%1|%2|采购退货单直接退款，单号：").arg(-refund, 0, 'f', 1).arg(oldover) + b.billnum);
    QCOMPARE(text("select oldBilltype||'|'||oldTotsum||'|'||nopay||'|'||Thispay||'|'||Rownum from B_Paylist "
                  "where Billnum=?", {payment}),
             QStringLiteral("采购退货|-30.0|-30.0|%1|1").arg(-refund, 0, 'f', 1));
    QCOMPARE(text("select billtype||'|'||PayGettype||'|'||Getsum||'|'||banknum||'|'||zy from V_BankAllList "
                  "where Billnum=?", {payment}),
             QStringLiteral("付款单|采购退货退款|%1|A1|采购退货单直接退款.采购单号：").arg(refund, 0, 'f', 1) + b.billnum);
}

void tst_PurchaseReturns::stockChecks_data()
{
    QTest::addColumn<QString>("lines"); // goods:quantity ...
    QTest::addColumn<bool>("passes");
    // 7 is exactly the stock; 8 exceeds it; two lines of 4 fail because the check adds lines of
    // one goods together.
    QTest::newRow("within") << "G2:7" << true;
    QTest::newRow("beyond") << "G2:8" << false;
    QTest::newRow("two lines of one goods") << "G2:4 G2:4" << false;
}

void tst_PurchaseReturns::stockChecks()
{
    QFETCH(QString, lines);
    QFETCH(bool, passes);
    QVector<TradeBillLine> l;
    for (const QString &part : lines.split(' ')) {
        const QStringList gq = part.split(':');
        // Price 3 is arbitrary. Only the quantities against G2's 7 in C1 decide.
        l.append(SalesShop::line(gq[0], gq[1].toDouble(), 3));
    }
    ScriptedPrompter p;
    ReturnBill b = ret(l);
    // Only the check is run, so a refused row writes nothing.
    QCOMPARE(CheckReturnSave(k, b) == SaveCheck::Ok, passes);
    if (!passes)
        return;
    QVERIFY(!save(b).isEmpty());
    // The edit in the same warehouse counts its stored lines as available ...
    QVERIFY(CheckReturnSave(k, b) == SaveCheck::Ok);
    // ... another warehouse is checked for the full quantity.
    s->f.exec("insert into T_Storage(cknum,ckname) values('C2','二库')");
    b.cknum = "C2";
    QVERIFY(CheckReturnSave(k, b) == SaveCheck::Refused);
    // No stock check stands in the way of the edit itself.
    QVERIFY(CheckReturnChange(k, b.billnum));
}

void tst_PurchaseReturns::accountChecks()
{
    ScriptedPrompter p;
    // A negative refund pays out: the account must hold it.
    s->f.exec("update T_bankkey set orgbalance=5 where num='A1'");
    QVERIFY(RecalcBalance("bank", "A1", 0));
    // −8 would have to be paid out of 5.
    ReturnBill b = ret({SalesShop::line("G1", 1, 10)}, -8);
    QVERIFY(CheckReturnSave(k, b) == SaveCheck::Refused);
    // A refund received needs no check on a new return ...
    b.refund = 10;
    // 5 + 10 = 15, as checked next.
    QVERIFY(!save(b).isEmpty());
    QCOMPARE(num("select balance from T_bankkey where num='A1'"), 15.0);
    // ... but the account must be able to give it back to delete the return.
    s->f.exec("update T_bankkey set orgbalance=-10 where num='A1'");
    QVERIFY(RecalcBalance("bank", "A1", 0));
    p.clear();
    // The refusal shows exactly one prompt.
    QVERIFY(!CheckReturnDelete(k, b.billnum));
    QCOMPARE(p.calls().size(), 1);
    // The refund text of the purchase side, with the information icon.
    b.refund = 11;
    p.clear();
    QVERIFY(CheckReturnSave(k, b) == SaveCheck::RefusedAtReceived);
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(p.last().text, QStringLiteral("退款金额不能大于退货商品总值！！"));
}

void tst_PurchaseReturns::faultLeavesNothing_data()
{
    QTest::addColumn<int>("op");
    QTest::newRow("save with refund and a source line") << 0;
    QTest::newRow("edit") << 1;
    QTest::newRow("delete") << 2;
}

void tst_PurchaseReturns::faultLeavesNothing()
{
    QFETCH(int, op);
    // Refund 15 with a linked line exercises the payment bill and the source-row update as well as
    // stock.
    ReturnBill b = ret({SalesShop::line("G2", 1, 11, purchase, 1), SalesShop::line("G1", 2, 7)}, 15);
    if (op > 0) {
        ScriptedPrompter p;
        QVERIFY(!save(b).isEmpty());
        // The edit drops the linked line and moves a smaller refund to another account, so the
        // write must undo the old effects and write new ones.
        b.lines.removeFirst();
        b.refund = 5, b.banknum = "A2";
    }
    // Database dump taken before the operation and passed to the fault runner for comparison.
    const QString before = s->f.dump();
    const auto runs = failEachStatementInTurn(
        s->f, before, 200, {},
        [&] {
            QString payment;
            // Each run writes into its own copy, so a number or payment filled in by one run
            // cannot reach the next.
            ReturnBill copy = b;
            return op == 2 ? DeleteReturnBill(k, b.billnum, "采购退货单")
                           : WriteReturnBill(k, copy, "采购退货单", "新增", payment);
        },
        [](bool ok) { return ok; }, [](const ScriptedPrompter &) {});
    // The final run must succeed, and more than ten runs must have hit an injected failure.
    QVERIFY(runs.last);
    QVERIFY(runs.failures > 10);
}

QTEST_MAIN(tst_PurchaseReturns)
#include "tst_purchasereturns.moc"
