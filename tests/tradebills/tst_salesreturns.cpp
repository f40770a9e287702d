/*
 * Qt Test suite for sales-return bills run against a SalesShop database. init builds a fresh shop
 * with one saved sale, and every test returns goods against it. ret builds a ReturnBill with a
 * fixed header. save passes it through CheckReturnSave and then WriteReturnBill. num and text read
 * the effects back with SQL. The cases cover how returned lines are costed, refund receipts,
 * refusals that must leave the database unchanged, deletion after the goods were sold again,
 * receipt numbering after a refund is dropped, and rollback when any statement of a save, edit or
 * delete fails.
 */
#include "salesshop.h"
#include "support/masterdatatest.h"
#include "tradebills/returnbills.h"

#include <QtTest>

#include <memory>

class tst_SalesReturns : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void costsOfFreeLinkedAndUnstockedLines();
    void refundNonePartFull_data();
    void refundNonePartFull();
    void refusals_data();
    void refusals();
    void deleteAfterTheGoodsWereSoldAgain();
    void staleReceiptNumberIsNotReused();
    void faultLeavesNothing_data();
    void faultLeavesNothing();

private:
    std::unique_ptr<SalesShop> s;
    QString sale; // XSCK of 4 G1 at 9 and 2 G2 at 12, cost 5 and 8
    // num and text run one query with p bound in order to its ? placeholders and read the single
    // result as a number or as text.
    double num(const QString &sql, const QVariantList &p = {}) { return s->number(sql, p); }
    QString text(const QString &sql, const QVariantList &p = {}) { return s->value(sql, p).toString(); }

    // Every return uses the same header: customer K1, warehouse C1 and account A1. refundText is
    // set from refund, so the number and its text agree.
    ReturnBill ret(QVector<TradeBillLine> lines, double refund = 0)
    {
        ReturnBill b;
        b.billdate = QStringLiteral("2024-03-15");
        b.party = QStringLiteral("K1");
        b.partyName = QStringLiteral("客户一");
        b.cknum = QStringLiteral("C1");
        b.banknum = QStringLiteral("A1");
        b.refund = refund;
        b.refundText = QString::number(refund);
        b.lines = std::move(lines);
        return b;
    }
    // The write runs only after the check returns Ok, and a refusal or a failed write gives an
    // empty string. WriteReturnBill fills b.billnum on a new bill, so saving the same object a
    // second time is sent as 修改 rather than 新增.
    QString save(ReturnBill &b)
    {
        QString receipt;
        if (CheckReturnSave(salesReturnKind(), b) != SaveCheck::Ok
            || !WriteReturnBill(salesReturnKind(), b, QStringLiteral("销售退货单"), b.billnum.isEmpty() ? "新增" : "修改", receipt))
            return {};
        return b.billnum;
    }
};

void tst_SalesReturns::init()
{
    // Each test gets its own shop, and cleanup drops it.
    s = std::make_unique<SalesShop>();
    // The prompter stays in scope so that any prompt raised by the setup sale gets a scripted
    // answer.
    ScriptedPrompter p;
    // Row 1 is G1 and row 2 is G2. Tests link return lines to these row numbers, and the sale's
    // value is 4*9 + 2*12 = 60.
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 4, 9), SalesShop::line("G2", 2, 12)});
    sale = s->save(b);
    QVERIFY(!sale.isEmpty());
}

void tst_SalesReturns::cleanup() { s.reset(); }

void tst_SalesReturns::costsOfFreeLinkedAndUnstockedLines()
{
    ScriptedPrompter p;
    // G1 is bought again dearer: the average moves to (6*5 + 6*10) / 12 = 7.5.
    s->purchase("CGRK202403150001", "2024-03-15", "G1", "C1", 6, 60, 1);
    s->names("G3", "C1");
    ReturnBill b = ret({SalesShop::line("G1", 2, 9), SalesShop::line("G1", 1, 9, sale, 1),
                             SalesShop::line("G3", 1, 4)});
    // This is the first sales return numbered for the day, so it gets serial 0001.
    QCOMPARE(save(b), QStringLiteral("XSTH202403150001"));
    QCOMPARE(text("select group_concat(Rownum||':'||CPrice||':'||CUnitsum||':'||Tax, ' ') from B_Goutbacklist "
                  "where Billnum=?", {b.billnum}),
             QStringLiteral("1:7.5:15.0:0.0 2:5.0:5.0:0.0 3:0.0:0.0:0.0"));
    // In the goods ledger view a return shows negative quantity, sale value and cost. Only the
    // linked row carries the sale's number in OldBillnum.
    QCOMPARE(text("select group_concat(Rownum||':'||OutQuantity||':'||Outsum||':'||Outcbsum||':'||Iotype||':'||OldBillnum, ' ') "
                  "from V_GoodsAllList where Billnum=?", {b.billnum}),
             "1:-2.0:-18.0:-15.0:销售退货: 2:-1.0:-9.0:-5.0:销售退货:" + sale + " 3:-1.0:-4.0:0.0:销售退货:");
    // The source line counts its return.
    QCOMPARE(text("select Untread||'/'||Unsums from B_GoodsOutList where Billnum=? and Rownum=1", {sale}),
             QStringLiteral("1.0/9.0"));
    // In at the source cost, at the average, and G3 at 0 (no stock row before).
    QCOMPARE(s->stock("G1", "C1").quantity, 15.0);
    // 12 units worth 90 after the purchase, plus 2 at 7.5 and 1 at 5, give 15 units worth 110.
    QCOMPARE(s->stock("G1", "C1").amount, 110.0);
    QCOMPARE(s->stock("G3", "C1").quantity, 1.0);
    // The receivable falls by the returned value.
    QCOMPARE(num("select YsSum from T_kh where khnum='K1'"), 60.0 - 31.0);
    // With no refund, the bank ledger view still lists the return, with its value of 31 as Getsum.
    QCOMPARE(text("select billtype||'|'||PayGettype||'|'||Getsum from V_BankAllList where Billnum=?", {b.billnum}),
             QStringLiteral("销售退货单|销售退货|31.0"));
}

// Returning 3 of G1 at 10 is worth 30. The receivable becomes 60 - 30 + refund, and oldover is the
// flag expected on the receipt. A value of -1 means no receipt is expected at all.
void tst_SalesReturns::refundNonePartFull_data()
{
    QTest::addColumn<double>("refund");
    QTest::addColumn<double>("receivable");
    QTest::addColumn<int>("oldover");
    QTest::newRow("none") << 0.0 << 30.0 << -1;
    QTest::newRow("part") << 10.0 << 40.0 << 0;
    QTest::newRow("full") << 30.0 << 60.0 << 1;
}

void tst_SalesReturns::refundNonePartFull()
{
    QFETCH(double, refund);
    QFETCH(double, receivable);
    QFETCH(int, oldover);
    ScriptedPrompter p;
    ReturnBill b = ret({SalesShop::line("G1", 3, 10, sale, 1)}, refund);
    QVERIFY(!save(b).isEmpty());
    QCOMPARE(num("select YsSum from T_kh where khnum='K1'"), receivable);
    // A1 starts at 1000 in the shop fixture, so the refund is paid straight out of it.
    QCOMPARE(num("select balance from T_bankkey where num='A1'"), 1000 - refund);
    if (oldover < 0) {
        // A return with no refund writes no B_Get row.
        QCOMPARE(s->count("select * from B_Get"), 0);
        return;
    }
    // The header keeps the number of the receipt it generated, and the queries below follow it.
    const QString receipt = text("select BillGetnum from B_Goutback where Billnum=?", {b.billnum});
    // The receipt books the refund as a negative Getsum. Its zy text ends with the return's
    // number.
    QCOMPARE(text("select GetType||'|'||Getsum||'|'||oldover||'|'||zy from B_Get where Billnum=?", {receipt}),
             QStringLiteral("销售收款|%1|%2|销售退货单直接退款，单号：").arg(-refund, 0, 'f', 1).arg(oldover) + b.billnum);
    QCOMPARE(text("select oldBilltype||'|'||oldTotsum||'|'||noGet||'|'||ThisGet||'|'||Rownum from B_Getlist "
                  "where Billnum=?", {receipt}),
             QStringLiteral("销售退款|-30.0|-30.0|%1|1").arg(-refund, 0, 'f', 1));
    // The bank view shows the same refund as a positive Paysum under the receipt.
    QCOMPARE(text("select billtype||'|'||PayGettype||'|'||Paysum||'|'||zy from V_BankAllList where Billnum=?", {receipt}),
             QStringLiteral("收款单|销售退货退款|%1|销售退回单直接退款.销售单号：").arg(refund, 0, 'f', 1) + b.billnum);
    // Every goods ledger row of the return points back to the receipt through zjBillnum.
    QCOMPARE(text("select zjBillnum from V_GoodsAllList where Billnum=?", {b.billnum}), receipt);
    // From full to part the receipt says so again.
    if (oldover == 1) {
        // Lowering the refund from 30 to 20 is saved as an edit. The balance ends at 1000 - 20 =
        // 980.
        b.refund = 20;
        QVERIFY(!save(b).isEmpty());
        QCOMPARE(num("select oldover from B_Get where Billnum=?", {receipt}), 0.0);
        QCOMPARE(num("select balance from T_bankkey where num='A1'"), 980.0);
    }
}

void tst_SalesReturns::refusals_data()
{
    // kind picks the rule to break, and message is a substring expected somewhere in the prompts.
    // An empty message matches any prompt, so case 1 only requires that the check prompts and
    // refuses.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("refund above the total") << 0 << "退款金额不能大于商品总值！！";
    QTest::newRow("account cannot pay") << 1 << "";
    QTest::newRow("source dated later") << 2 << "第1行商品\"G1名\" 单据日期早于该商品调用单据日期！";
    QTest::newRow("source in another warehouse") << 3 << "第1行商品\"G1名\" 仓库与该商品调用单据仓库不同！";
    QTest::newRow("no goods name") << 4 << "第1行商品明细无编码或名称！！";
}

void tst_SalesReturns::refusals()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    ReturnBill b = ret({SalesShop::line("G1", 3, 10, sale, 1)});
    switch (kind) {
    case 0:
        // This is one cent above the bill's value of 3 * 10 = 30.
        b.refund = 30.01;
        break;
    case 1:
        b.refund = 20;
        // Lowering the opening balance has effect only after RecalcBalance recomputes A1's
        // balance.
        s->f.exec("update T_bankkey set orgbalance=10 where num='A1'");
        QVERIFY(RecalcBalance("bank", "A1", 0));
        break;
    case 2:
        b.billdate = "2024-03-14";
        break;
    case 3:
        s->f.exec("insert into T_Storage(cknum,ckname) values('C2','二库')");
        b.cknum = "C2";
        break;
    case 4:
        b.lines[0].line.goodsname.clear();
        break;
    }
    // The dump is taken after the setup edits, so the comparison covers only what the check itself
    // did.
    const QString before = s->f.dump();
    ScriptedPrompter p;
    QVERIFY(CheckReturnSave(salesReturnKind(), b) != SaveCheck::Ok);
    QVERIFY(!p.calls().isEmpty());
    QString all;
    // Both prompt text fields are searched, because the message may be in either one.
    for (const auto &c : p.calls())
        all += c.text + '\n' + c.text2 + '\n';
    QVERIFY2(all.contains(message), qPrintable(all));
    QCOMPARE(s->f.dump(), before);
}

void tst_SalesReturns::deleteAfterTheGoodsWereSoldAgain()
{
    // The prompter answers the first prompt with 0 and the second with 1.
    ScriptedPrompter p({0, 1});
    ReturnBill b = ret({SalesShop::line("G2", 2, 12, sale, 2)});
    QVERIFY(!save(b).isEmpty());
    // Before the sale of 4, G2's stock is 3 + 2 = 5.
    QCOMPARE(s->stock("G2", "C1").quantity, 5.0);
    SalesOutBill again = SalesShop::salesOut({SalesShop::line("G2", 4, 12)});
    // Selling 4 brings G2 down to 5 - 4 = 1.
    QVERIFY(!s->save(again).isEmpty());
    // 1 left: taking the 2 back out fails the stock check.
    QVERIFY(!CheckReturnChange(salesReturnKind(), b.billnum));
    // The new fkc value is followed by OpenSettingsRow, so the next checks read it and prompt,
    // using the scripted answers.
    s->f.exec("update SysSetup set fkc=1");
    OpenSettingsRow();
    QVERIFY(!CheckReturnChange(salesReturnKind(), b.billnum)); // asked: 0
    QVERIFY(CheckReturnChange(salesReturnKind(), b.billnum));  // asked: 1
    QVERIFY(CheckReturnDelete(salesReturnKind(), b.billnum));
    QVERIFY(DeleteReturnBill(salesReturnKind(), b.billnum, "销售退货单"));
    // Deleting the return clears what it had added to sale row 2.
    QCOMPARE(text("select Untread||'/'||Unsums from B_GoodsOutList where Billnum=? and Rownum=2", {sale}),
             QStringLiteral("0.0/0.0"));
    // Taking the 2 returned units back out of 1 leaves -1.
    QCOMPARE(s->stock("G2", "C1").quantity, -1.0);
    // Nothing of the deleted bill is left in the header, the lines or either ledger view.
    for (const char *t : {"B_Goutback", "B_Goutbacklist", "V_GoodsAllList", "V_BankAllList"})
        QCOMPARE(s->count(QStringLiteral("select * from %1 where Billnum=?").arg(t), {b.billnum}), 0);
}

void tst_SalesReturns::staleReceiptNumberIsNotReused()
{
    ScriptedPrompter p;
    ReturnBill b = ret({SalesShop::line("G1", 3, 10, sale, 1)}, 10);
    QVERIFY(!save(b).isEmpty());
    // Dropping the refund removes the receipt, which is why the next sale can reuse serial 0001.
    b.refund = 0;
    QVERIFY(!save(b).isEmpty());
    SalesOutBill later = SalesShop::salesOut({SalesShop::line("G2", 1, 12)}, 12);
    QVERIFY(!s->save(later).isEmpty());
    QCOMPARE(text("select BillGetnum from B_Goodsout where Billnum=?", {later.billnum}),
             QStringLiteral("XSSK202403150001"));
    // The refund comes back, and it must get a new receipt, 0002, instead of the stored stale
    // number that the later sale now owns.
    b.refund = 5;
    QVERIFY(!save(b).isEmpty());
    QCOMPARE(num("select Getsum from V_BankAllList where Billnum='XSSK202403150001'"), 12.0);
    QCOMPARE(text("select BillGetnum from B_Goutback"), QStringLiteral("XSSK202403150002"));
    // 1000 + 12 received by the later sale - 5 refunded = 1007.
    QCOMPARE(num("select balance from T_bankkey where num='A1'"), 1007.0);
}

void tst_SalesReturns::faultLeavesNothing_data()
{
    QTest::addColumn<int>("op");
    QTest::newRow("save with refund and source lines") << 0;
    QTest::newRow("edit") << 1;
    QTest::newRow("delete") << 2;
}

// For an edit or a delete, the bill is saved first and then changed in line count, refund,
// customer and account, so every kind of record it writes is touched.
void tst_SalesReturns::faultLeavesNothing()
{
    QFETCH(int, op);
    ReturnBill b = ret({SalesShop::line("G1", 2, 9, sale, 1), SalesShop::line("G2", 1, 12, sale, 2)}, 15);
    if (op > 0) {
        ScriptedPrompter p;
        QVERIFY(!save(b).isEmpty());
        b.lines.removeFirst();
        b.refund = 5, b.party = "K2", b.banknum = "A2";
    }
    // The dump and a cap of 200 runs go to the helper. The test then requires the last run to
    // succeed and more than ten runs to have failed.
    const QString before = s->f.dump();
    const auto runs = failEachStatementInTurn(
        s->f, before, 200, {}, [&] {
            QString receipt;
            // Each run writes a fresh copy, because WriteReturnBill may change the bill it is
            // given.
            ReturnBill copy = b;
            return op == 2 ? DeleteReturnBill(salesReturnKind(), b.billnum, "销售退货单")
                           : WriteReturnBill(salesReturnKind(), copy, "销售退货单", "新增", receipt);
        },
        [](bool ok) { return ok; }, [](const ScriptedPrompter &) {});
    QVERIFY(runs.last);
    QVERIFY(runs.failures > 10);
}

QTEST_MAIN(tst_SalesReturns)
#include "tst_salesreturns.moc"
