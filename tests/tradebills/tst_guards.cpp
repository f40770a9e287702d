/*
 * Checks that the trade-bill guards for edit, delete and save refuse when due, pass when not, and
 * refuse with a visible message when any of their statements fails. GuardShop extends SalesShop
 * with a supplier and adds helpers that save sales, order, purchase and return bills or plant
 * settlement, write-off and balance rows. arrange builds one named case and returns its check as a
 * closure. Each test takes a dump() of the fixture and compares it after every run to show nothing
 * was written, then replays the check with setFailAtStatement(n) for each n up to
 * statementCount(). ChangingPrompter lets the books change while a window waits on a question.
 */
#include "salesshop.h"
#include "support/scriptedprompter.h"
#include "tradebills/billframe.h"
#include "tradebills/goodsbillrules.h"
#include "tradebills/purchasebills.h"
#include "tradebills/returnbills.h"
#include "tradebills/salesbills.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "platform/windows/datagrid.h"

#include <QtTest>

#include <functional>

// The checks that stand before an edit or delete, and the questions before a
// save, refuse when one of their reads fails; the write and delete rules
// repeat the closed month and the change checks inside their transaction.

namespace {

// The sales shop with a supplier, and the bills the cases start from.
struct GuardShop : SalesShop
{
    // Supplier S1 is seeded once per shop. Every purchase bill and purchase return built here
    // names it.
    GuardShop() { f.exec(QStringLiteral("insert into T_gys(gysnum,gysname) values('S1','供应一')")); }

    // This is a sales-out of G1 at price 10. A non-empty order links the line to it with flag 1,
    // and received sets the amount taken in.
    QString sale(double qty = 2, double received = 0, const QString &order = QString())
    {
        SalesOutBill b = salesOut({line(QStringLiteral("G1"), qty, 10, order, order.isEmpty() ? 0 : 1)}, received);
        // save returns the bill number. Cases only test it for emptiness or pass it on.
        return save(b);
    }
    QString salesOrder(double advance = 0)
    {
        SalesOrderBill o = order({line(QStringLiteral("G1"), 3, 10)}, advance);
        return save(o);
    }
    // The bill is static and unsaved, so a case can check or write it directly. paidText mirrors
    // paid as text because the header figures are checked from their text.
    static PurchaseInBill purchaseInBill(double paid = 0, const QString &order = QString())
    {
        PurchaseInBill b;
        b.billdate = QStringLiteral("2024-03-15");
        b.gysnum = QStringLiteral("S1");
        b.gysname = QStringLiteral("供应一");
        b.cknum = QStringLiteral("C1");
        b.banknum = QStringLiteral("A1");
        b.billRebate = QStringLiteral("100");
        b.paid = paid;
        b.paidText = QString::number(paid);
        b.discountText = QStringLiteral("0");
        b.lines = {line(QStringLiteral("G1"), 3, 4, order, order.isEmpty() ? 0 : 1)};
        return b;
    }
    // The bill is written only after its save check returns Ok. Any other outcome returns an empty
    // number, which callers test with isEmpty.
    QString purchaseIn(double paid = 0, const QString &order = QString())
    {
        PurchaseInBill b = purchaseInBill(paid, order);
        QString payment;
        if (CheckPurchaseInSave(b) != PurchaseSaveCheck::Ok
            || !WritePurchaseInBill(b, QStringLiteral("采购入库单"), QStringLiteral("新增"), payment))
            return {};
        return b.billnum;
    }
    // The advance may be negative. The account-balance cases use -5 and -100.
    static PurchaseOrderBill purchaseOrderBill(double advance)
    {
        PurchaseOrderBill o;
        o.billdate = QStringLiteral("2024-03-15");
        o.gysnum = QStringLiteral("S1");
        o.gysname = QStringLiteral("供应一");
        o.banknum = QStringLiteral("A1");
        o.advance = advance;
        o.advanceText = QString::number(advance);
        o.lines = {line(QStringLiteral("G1"), 3, 4)};
        return o;
    }
    // A failed check or write gives an empty number, just as purchaseIn does.
    QString purchaseOrder(double advance = 0)
    {
        PurchaseOrderBill o = purchaseOrderBill(advance);
        QString payment;
        if (!CheckPurchaseOrderSave(o)
            || !WritePurchaseOrderBill(o, QStringLiteral("采购订单"), QStringLiteral("新增"), payment))
            return {};
        return o.billnum;
    }
    // The kind is matched by address against salesReturnKind(). Only that object counts as sales,
    // and any other kind takes supplier S1.
    static ReturnBill returnBill(const ReturnKind &k, const QString &from, double refund = 0)
    {
        ReturnBill r;
        r.billdate = QStringLiteral("2024-03-15");
        const bool sales = &k == &salesReturnKind();
        r.party = sales ? QStringLiteral("K1") : QStringLiteral("S1");
        r.partyName = sales ? QStringLiteral("客户一") : QStringLiteral("供应一");
        r.cknum = QStringLiteral("C1");
        r.banknum = QStringLiteral("A1");
        r.refund = refund;
        r.refundText = QString::number(refund);
        // A non-empty from links the single returned line to that source bill.
        r.lines = {line(QStringLiteral("G1"), 1, 10, from, from.isEmpty() ? 0 : 1)};
        return r;
    }
    QString returned(const ReturnKind &k, const QString &from, double refund = 0)
    {
        ReturnBill r = returnBill(k, from, refund);
        QString settlement;
        if (CheckReturnSave(k, r) != SaveCheck::Ok
            || !WriteReturnBill(k, r, QStringLiteral("退货单"), QStringLiteral("新增"), settlement))
            return {};
        return r.billnum;
    }
    // A receipt or payment line of the user's that settles the bill.
    void settledByUser(const QString &lines, const QString &bill)
    {
        // oldtrue is 0 here, the same value the settlement guard test uses for a user's line.
        f.exec(QStringLiteral("insert into %1(Billnum, oldBillnum, oldtrue) values('XX0001', ?, 0)").arg(lines), {bill});
    }
    void writtenOff(const QString &bill)
    {
        f.exec(QStringLiteral("insert into B_othhxlist(billnum, oldbillnum) values('HX0001', ?)"), {bill});
    }
    void balance(const QString &account, double value)
    {
        // The money guards set balance 3 against an outlay of 5, and refusalTexts sets 50 against
        // 100.
        f.exec(QStringLiteral("update T_bankkey set balance=? where num=?"), {value, account});
    }
    void settings(const QString &assignments)
    {
        // OpenSettingsRow is called after the update, so later rules run with the changed settings
        // row.
        f.exec(QStringLiteral("update SysSetup set %1 where Autoid=1").arg(assignments));
        OpenSettingsRow();
    }
};

// The frame's delete check over the shown bill's SetAcc; the rights are not this test's.
bool frameRefusesClosedMonth(const QString &table, const QString &bill)
{
    // A failed read is kept apart from a closed month, and both send the case on to
    // CheckBillDelete.
    const BillMonthRead month = BillMonthClosed(table, bill);
    BillCheckInput in;
    in.caption = QStringLiteral("销售出库单");
    in.numberText = bill;
    in.shownBillClosed = month.closed;
    in.shownBillUnread = month.read == ReadResult::Failed;
    // The check passes outright when the month is read and open. Otherwise it takes
    // CheckBillDelete's answer.
    return (!in.shownBillClosed && !in.shownBillUnread) || CheckBillDelete(in);
}

using Check = std::function<bool()>;

// Builds the case in the shop and returns its check; refusal due or not.
Check arrange(GuardShop &s, const QString &guard, bool due)
{
    // Each branch saves its base bill first, so due only adds the row that should block. The
    // closure captures the number by value, so it still holds after arrange returns.
    if (guard == u"sales-out change: receipt") {
        const QString b = s.sale();
        if (due)
            s.settledByUser(QStringLiteral("B_Getlist"), b);
        return [b] { return CheckSalesOutChange(b); };
    }
    if (guard == u"sales-out change: write-off") {
        const QString b = s.sale();
        if (due)
            s.writtenOff(b);
        return [b] { return CheckSalesOutChange(b); };
    }
    if (guard == u"sales-out change: returned from") {
        const QString b = s.sale();
        if (due)
            s.returned(salesReturnKind(), b);
        return [b] { return CheckSalesOutChange(b); };
    }
    // This chains the steps the window runs. && stops at the first refusal, so the delete runs
    // only when both checks pass.
    if (guard == u"sales-out delete as the window runs it") {
        const QString b = s.sale(2, 5);
        if (due)
            s.returned(salesReturnKind(), b);
        return [b] {
            return CheckSalesOutChange(b) && CheckStoredAmountReturnable(QStringLiteral("B_Goodsout"), b)
                   && DeleteSalesOutBill(b, QStringLiteral("销售出库单"));
        };
    }
    if (guard == u"sales order change: delivered") {
        const QString o = s.salesOrder();
        // Delivering one of the order's three units against it is expected to be enough to block a
        // change.
        if (due)
            s.sale(1, 0, o);
        return [o] { return CheckSalesOrderChange(o, true); };
    }
    if (guard == u"sales order change: advance written off") {
        const QString o = s.salesOrder(5);
        // The advance of 5 leaves a linked receipt. Its number is looked up in the receipt tables
        // and that receipt is written off.
        if (due)
            s.writtenOff(linkedSettlementNumber(receiptTables(), o));
        return [o] { return CheckSalesOrderChange(o, false); };
    }
    if (guard == u"purchase order change: received") {
        const QString o = s.purchaseOrder();
        if (due)
            s.purchaseIn(0, o);
        return [o] { return CheckPurchaseOrderChange(o, false); };
    }
    if (guard == u"sales return change: receipt") {
        const QString r = s.returned(salesReturnKind(), QString());
        if (due)
            s.settledByUser(QStringLiteral("B_Getlist"), r);
        return [r] { return CheckReturnChange(salesReturnKind(), r); };
    }
    if (guard == u"purchase return change: write-off") {
        const QString r = s.returned(purchaseReturnKind(), QString());
        if (due)
            s.writtenOff(r);
        return [r] { return CheckReturnChange(purchaseReturnKind(), r); };
    }
    if (guard == u"purchase-in change: payment") {
        const QString b = s.purchaseIn();
        if (due)
            s.settledByUser(QStringLiteral("B_Paylist"), b);
        return [b] { return CheckPurchaseInChange(b); };
    }
    if (guard == u"purchase-in change: returned from") {
        const QString b = s.purchaseIn();
        if (due)
            s.returned(purchaseReturnKind(), b);
        return [b] { return CheckPurchaseInChange(b); };
    }
    if (guard == u"settlement guard") {
        const QString b = s.sale(2, 5); // its own receipt left open
        if (due)
            s.settledByUser(QStringLiteral("B_Getlist"), b);
        return [b] { return CheckSettlementGuard(QStringLiteral("XSCK"), b); };
    }
    if (guard == u"received amount returnable") {
        const QString b = s.sale(2, 5);
        // A balance of 3 is below the 5 received, so returning that money would take A1 below
        // zero.
        if (due)
            s.balance(QStringLiteral("A1"), 3);
        return [b] { return CheckStoredAmountReturnable(QStringLiteral("B_Goodsout"), b); };
    }
    if (guard == u"negative payment reversible") {
        // A negative advance of −5 is money in. Reversing it is an outlay of 5 against a balance
        // of 3.
        const QString o = s.purchaseOrder(-5);
        if (due)
            s.balance(QStringLiteral("A1"), 3);
        return [o] { return CheckStoredPaymentReversible(QStringLiteral("B_Ginorder"), o); };
    }
    if (guard == u"closed month") {
        const QString b = s.sale();
        // SetAcc 1 closes the sale's month directly in the header table.
        if (due)
            s.f.exec(QStringLiteral("update B_Goodsout set SetAcc=1 where Billnum=?"), {b});
        return [b] { return frameRefusesClosedMonth(QStringLiteral("B_Goodsout"), b); };
    }
    if (guard == u"sales-out save: price question") {
        // With the price warning on, price 5 is expected to ask the question, since the text names
        // a cost of 5. Price 6 does not ask.
        s.settings(QStringLiteral("outpricets=1"));
        SalesOutBill b = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 2, due ? 5 : 6)});
        return [b] { return CheckSalesOutSave(b) == SaveCheck::Ok; };
    }
    if (guard == u"sales-out save: credit question") {
        s.settings(QStringLiteral("khce=1"));
        // The credit limit is 10. A receivable of 20 goes past it and asks, while 5 stays below
        // it.
        s.f.exec(QStringLiteral("update T_kh set xyed=10, YsSum=? where khnum='K1'"), {due ? 20 : 5});
        SalesOutBill b = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 2, 10)});
        return [b] { return CheckSalesOutSave(b) == SaveCheck::Ok; };
    }
    if (guard == u"sales-out edit: receipt account") {
        SalesOutBill b = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 2, 10)}, 5);
        s.save(b);
        b.banknum = QStringLiteral("A2"); // the receipt leaves A1 again
        if (due)
            s.balance(QStringLiteral("A1"), 3);
        return [b] { return CheckSalesOutSave(b) == SaveCheck::Ok; };
    }
    if (guard == u"purchase-in save: credit question") {
        s.settings(QStringLiteral("khce=1"));
        // The same limit test on the supplier side, using yfsum instead of the customer's YsSum.
        s.f.exec(QStringLiteral("update T_gys set xyed=10, yfsum=? where gysnum='S1'"), {due ? 20 : 5});
        PurchaseInBill b = GuardShop::purchaseInBill();
        return [b] { return CheckPurchaseInSave(b) == PurchaseSaveCheck::Ok; };
    }
    if (guard == u"purchase order edit: payment account") {
        PurchaseOrderBill o = GuardShop::purchaseOrderBill(-5);
        QString payment;
        WritePurchaseOrderBill(o, QStringLiteral("采购订单"), QStringLiteral("新增"), payment);
        // The order was saved with -5 as its advance and is now checked with 0. This is the outlay
        // that meets balance 3.
        o.advance = 0; // clearing the negative advance takes its money out again
        if (due)
            s.balance(QStringLiteral("A1"), 3);
        return [o] { return CheckPurchaseOrderSave(o); };
    }
    // An unknown guard name gives an empty function, which the test rejects with QVERIFY(check).
    return {};
}

// Answers as the scripted prompter; before it answers one text, the books
// change under the window, as another user's save would.
class ChangingPrompter final : public Prompter
{
public:
    // The prompter installs itself when built and hands back to the inner prompter when destroyed,
    // so its lifetime bounds the interception.
    ChangingPrompter(ScriptedPrompter &inner, QString at, std::function<void()> change)
        : m_inner(inner), m_at(std::move(at)), m_change(std::move(change))
    {
        installPrompter(this);
    }
    ~ChangingPrompter() override { installPrompter(&m_inner); }
    int showMsg(int icon, int buttons, const QString &text, const QString &text2) override
    {
        // std::exchange empties m_change before calling it, so the change runs at most once even
        // if the text is shown again.
        if (text == m_at && m_change)
            std::exchange(m_change, {})();
        // Every call is passed on, so the inner prompter still records and answers it.
        return m_inner.showMsg(icon, buttons, text, text2);
    }
    void showInfo(const QString &text) override { m_inner.showInfo(text); }
    int askUser(int kind, const QString &text, const QString &caption) override
    {
        return m_inner.askUser(kind, text, caption);
    }
    bool askOkCancel(const QString &caption, const QString &text) override { return m_inner.askOkCancel(caption, text); }
    void showWait(const QString &text, const QString &animationPath) override { m_inner.showWait(text, animationPath); }
    void showCostProgress(const QString &line1, const QString &line2, const QString &animationPath) override
    {
        m_inner.showCostProgress(line1, line2, animationPath);
    }

private:
    ScriptedPrompter &m_inner;
    QString m_at;
    std::function<void()> m_change;
};

// A message beginning with select is taken for the text of a failed statement.
bool looksLikeStatement(const QString &text) { return text.startsWith(QStringLiteral("select"), Qt::CaseInsensitive); }

} // namespace

class tst_Guards : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function, so a test that stops early on a failed QVERIFY cannot leave
    // the failure point armed for the next test.
    void cleanup() { setFailAtStatement(0); }
    void refuseOnAFailedRead_data();
    void refuseOnAFailedRead();
    void rulesRefuseAClosedMonth_data();
    void rulesRefuseAClosedMonth();
    void rulesRepeatTheChangeGuard();
    void windowShowsAnInnerRefusalOnce();
    void billFromOrderRefusesOnAFailedRead_data();
    void billFromOrderRefusesOnAFailedRead();
    void refusalTexts_data();
    void refusalTexts();
};

// Each case: with the refusal due, the check refuses with its text; with
// nothing to refuse it passes. Either way a failure of any one of its reads
// refuses, shows something (the failed statement or the refusal) and
// changes nothing.
void tst_Guards::refuseOnAFailedRead_data()
{
    QTest::addColumn<QString>("guard");
    QTest::addColumn<bool>("due");
    QTest::addColumn<QString>("refusal");
    // Adds a due row that expects the refusal and a not-due row that expects silence.
    const auto both = [](const char *guard, const QString &refusal) {
        QTest::newRow(qPrintable(QString::fromUtf8(guard) + QStringLiteral(", due"))) << QString::fromUtf8(guard) << true
                                                                                    << refusal;
        QTest::newRow(qPrintable(QString::fromUtf8(guard) + QStringLiteral(", not due")))
            << QString::fromUtf8(guard) << false << QString();
    };
    both("sales-out change: receipt", QStringLiteral("该单据已执行收款操作，无法删除！"));
    both("sales-out change: write-off", QStringLiteral("该单据已执行核销操作，无法删除！"));
    both("sales-out change: returned from", QStringLiteral("该单据被其他单据调用，无法删除！"));
    // The delete itself runs when nothing refuses, so only the refusal is a case here.
    QTest::newRow("a clerk deletes a returned-from sales-out")
        << QStringLiteral("sales-out delete as the window runs it") << true
        << QStringLiteral("该单据被其他单据调用，无法删除！");
    both("sales order change: delivered", QStringLiteral("该订单已被销售出库执行，无法删除！"));
    both("sales order change: advance written off", QStringLiteral("该单据预收款已执行核销操作，无法修改！"));
    both("purchase order change: received", QStringLiteral("该订单已被采购入库执行，无法修改！"));
    both("sales return change: receipt", QStringLiteral("该单据已执行收款操作，无法删除！"));
    both("purchase return change: write-off", QStringLiteral("该单据已执行核销操作，无法删除！"));
    both("purchase-in change: payment", QStringLiteral("该单据已执行付款操作，无法删除！"));
    both("purchase-in change: returned from", QStringLiteral("该单据被其他单据调用，无法删除！"));
    both("settlement guard", QStringLiteral("该单据已执行收款操作，无法修改！"));
    // Balance 3 against outlay 5, shared by all four money guards.
    const QString low = QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0\r\r账户：A1 / 现金一\r\r账户余额:3，本次支出：5");
    both("received amount returnable", low);
    both("negative payment reversible", low);
    both("closed month", QStringLiteral("该单据所在期间已结账，无法删除!"));
    both("sales-out save: price question",
         QStringLiteral("提示：第1行商品：G1名销售价格小于等于库存成本价格，无利润！\r\r仓库：C1库, 库存成本价：5是否继续？"));
    both("sales-out save: credit question",
         QStringLiteral("该客户应收款余额：20 已超过客户的信誉额度:10 ，是否继续保存？"));
    both("sales-out edit: receipt account", low);
    both("purchase-in save: credit question",
         QStringLiteral("供应商应付款余额：20 已超过客户的信誉额度:10 ，是否继续保存？"));
    both("purchase order edit: payment account", low);
}

void tst_Guards::refuseOnAFailedRead()
{
    QFETCH(QString, guard);
    QFETCH(bool, due);
    QFETCH(QString, refusal);
    GuardShop s;
    Check check;
    {
        ScriptedPrompter setup;
        check = arrange(s, guard, due);
        QVERIFY2(setup.calls().isEmpty(), qPrintable(setup.texts().join('\n')));
    }
    QVERIFY(check);
    // Every later run is compared with this snapshot.
    const QString before = s.f.dump();

    int statements = 0;
    {
        ScriptedPrompter p; // a question is answered 否 / 取消
        setFailAtStatement(0);
        const bool passed = check();
        // The statement count of the clean run sets how many failure points are tried next.
        statements = statementCount();
        QCOMPARE(passed, !due);
        if (due) {
            QCOMPARE(p.calls().size(), 1);
            QCOMPARE(p.last().text, refusal);
        } else {
            QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('\n')));
        }
    }
    QCOMPARE(s.f.dump(), before);
    QVERIFY(statements > 0);

    // Each statement is failed in turn. The check must refuse, say something and leave the data
    // unchanged, whether or not the refusal was due.
    for (int n = 1; n <= statements; ++n) {
        ScriptedPrompter p({1, 1}); // a question asked after a failure would be answered 是
        setFailAtStatement(n);
        const bool passed = check();
        setFailAtStatement(0);
        QVERIFY2(!passed, qPrintable(QStringLiteral("statement %1 failed, yet the check let the change through").arg(n)));
        QVERIFY2(!p.calls().isEmpty(), qPrintable(QStringLiteral("statement %1 failed without a word").arg(n)));
        // The failure speaks as the failed statement, or the refusal still due stands.
        const bool shown = std::any_of(p.calls().cbegin(), p.calls().cend(), [&](const ScriptedPrompter::Call &c) {
            // A not-due case passes only through a shown statement, while a due case may also show
            // its refusal.
            return looksLikeStatement(c.text) || (due && c.text == refusal);
        });
        QVERIFY2(shown, qPrintable(QStringLiteral("statement %1: ").arg(n) + p.texts().join('|')));
        QCOMPARE(s.f.dump(), before);
    }
}

// A caller that skips the window's checks still cannot edit or delete a bill
// of a closed month: each rule refuses with the frame's text, alone.
void tst_Guards::rulesRefuseAClosedMonth_data()
{
    QTest::addColumn<QString>("bill");
    QTest::addColumn<bool>("forDelete");
    for (const char *bill : {"sales-out", "sales order", "purchase-in", "purchase order", "sales return",
                             "purchase return"}) {
        QTest::newRow(qPrintable(QString::fromUtf8(bill) + QStringLiteral(" edit"))) << QString::fromUtf8(bill) << false;
        QTest::newRow(qPrintable(QString::fromUtf8(bill) + QStringLiteral(" delete"))) << QString::fromUtf8(bill) << true;
    }
}

void tst_Guards::rulesRefuseAClosedMonth()
{
    QFETCH(QString, bill);
    QFETCH(bool, forDelete);
    GuardShop s;
    ScriptedPrompter setup;
    // edit and erase are built for each bill kind. The saved number is closed before either is
    // called.
    std::function<BillWriteResult()> edit, erase;
    QString header, number;
    QString settlement;
    if (bill == u"sales-out") {
        SalesOutBill b = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 2, 10)}, 5);
        number = s.save(b);
        header = QStringLiteral("B_Goodsout");
        // The lambda is mutable so the captured copy can be passed to the write as a non-const
        // bill.
        edit = [b, &settlement]() mutable { return WriteSalesOutBill(b, QStringLiteral("销售出库单"), QStringLiteral("修改"), settlement); };
        erase = [number] { return DeleteSalesOutBill(number, QStringLiteral("销售出库单")); };
    } else if (bill == u"sales order") {
        SalesOrderBill o = SalesShop::order({SalesShop::line(QStringLiteral("G1"), 2, 10)}, 5);
        number = s.save(o);
        header = QStringLiteral("B_Goutorder");
        edit = [o, &settlement]() mutable { return WriteSalesOrderBill(o, QStringLiteral("销售订单"), QStringLiteral("修改"), settlement); };
        erase = [number] { return DeleteSalesOrderBill(number, QStringLiteral("销售订单")); };
    } else if (bill == u"purchase-in") {
        // The bill is saved through purchaseIn, then the local copy takes the saved number so the
        // edit targets that bill.
        PurchaseInBill b = GuardShop::purchaseInBill(5);
        number = s.purchaseIn(5);
        b.billnum = number;
        header = QStringLiteral("B_Goodsin");
        edit = [b, &settlement]() mutable { return WritePurchaseInBill(b, QStringLiteral("采购入库单"), QStringLiteral("修改"), settlement); };
        erase = [number] { return DeletePurchaseInBill(number, QStringLiteral("采购入库单")); };
    } else if (bill == u"purchase order") {
        PurchaseOrderBill o = GuardShop::purchaseOrderBill(5);
        number = s.purchaseOrder(5);
        o.billnum = number;
        header = QStringLiteral("B_Ginorder");
        edit = [o, &settlement]() mutable { return WritePurchaseOrderBill(o, QStringLiteral("采购订单"), QStringLiteral("修改"), settlement); };
        erase = [number] { return DeletePurchaseOrderBill(number, QStringLiteral("采购订单")); };
    } else {
        const ReturnKind &k = bill == u"sales return" ? salesReturnKind() : purchaseReturnKind();
        ReturnBill r = GuardShop::returnBill(k, QString(), 2);
        number = s.returned(k, QString(), 2);
        r.billnum = number;
        header = &k == &salesReturnKind() ? QStringLiteral("B_Goutback") : QStringLiteral("B_Ginback");
        edit = [&k, r, &settlement]() mutable { return WriteReturnBill(k, r, QStringLiteral("退货单"), QStringLiteral("修改"), settlement); };
        erase = [&k, number] { return DeleteReturnBill(k, number, QStringLiteral("退货单")); };
    }
    QVERIFY(!number.isEmpty());
    QVERIFY(setup.calls().isEmpty());
    // The month is closed only after the bill has been saved.
    QVERIFY(s.f.exec(QStringLiteral("update %1 set SetAcc=1 where Billnum=?").arg(header), {number}));
    const QString before = s.f.dump();

    ScriptedPrompter p;
    // A closed month must be a refusal, not a failed write.
    const BillWriteResult r = forDelete ? erase() : edit();
    QVERIFY(!r);
    QVERIFY(r.wasRefused());
    // Exactly one text is shown: the closed-month refusal in its delete or edit wording.
    QCOMPARE(p.texts(), QStringList{forDelete ? QStringLiteral("该单据所在期间已结账，无法删除!")
                                              : QStringLiteral("该单据所在期间已结账，无法修改!")});
    QCOMPARE(s.f.dump(), before);
}

// A return that lands between the window's check and the delete: the rule's
// own check refuses, once, and a failure of any of its statements leaves the
// file as it was.
void tst_Guards::rulesRepeatTheChangeGuard()
{
    GuardShop s;
    ScriptedPrompter setup;
    const QString sale = s.sale(2, 5);
    // The window's check passes first, and only then does the return land, before the delete.
    QVERIFY(CheckSalesOutChange(sale));
    QVERIFY(!s.returned(salesReturnKind(), sale).isEmpty());
    const QString before = s.f.dump();
    {
        ScriptedPrompter p;
        setFailAtStatement(0);
        // With no failure armed, the delete's own check is expected to catch the return.
        const BillWriteResult r = DeleteSalesOutBill(sale, QStringLiteral("销售出库单"));
        QVERIFY(!r);
        QVERIFY(r.wasRefused());
        QCOMPARE(p.texts(), QStringList{QStringLiteral("该单据被其他单据调用，无法删除！")});
    }
    // The count is taken after the refused delete, so every failure point falls within that
    // delete's statements.
    const int statements = statementCount();
    QCOMPARE(s.f.dump(), before);
    for (int n = 1; n <= statements; ++n) {
        ScriptedPrompter p;
        setFailAtStatement(n);
        const BillWriteResult r = DeleteSalesOutBill(sale, QStringLiteral("销售出库单"));
        setFailAtStatement(0);
        QVERIFY2(!r, qPrintable(QStringLiteral("statement %1").arg(n)));
        QCOMPARE(s.f.dump(), before);
    }
    // An edit of the sales-out is refused alike.
    SalesOutBill b = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 3, 10)}, 5);
    // The edit targets the sale that has now been returned from.
    b.billnum = sale;
    QString receipt;
    ScriptedPrompter p;
    const BillWriteResult r = WriteSalesOutBill(b, QStringLiteral("销售出库单"), QStringLiteral("修改"), receipt);
    QVERIFY(r.wasRefused());
    // The edit is refused with the same text that the delete showed.
    QCOMPARE(p.texts(), QStringList{QStringLiteral("该单据被其他单据调用，无法删除！")});
    QCOMPARE(s.f.dump(), before);
}

// The bill is written off while the window asks to confirm its delete: the
// rule refuses, and the window adds no failure message to the refusal.
void tst_Guards::windowShowsAnInnerRefusalOnce()
{
    GuardShop s;
    // {1} answers the delete confirmation, allowing the delete to go ahead to the rule.
    ScriptedPrompter p({1});
    const QString sale = s.sale(2, 5);
    // The write-off lands while the confirmation is shown, after the window's own checks have
    // passed.
    ChangingPrompter change(p, QStringLiteral("确认删除此单据吗？"), [&] { s.writtenOff(sale); });
    QPointer<TBill_goodsoutfrm> w = ShowSalesOutBill(QStringLiteral("mainfrm"), sale, OpenBrowse);
    QVERIFY(w);
    QCOMPARE(w->Billnum->text(), sale);
    // BdelClick returns false. The only texts shown are the confirmation and the rule's refusal,
    // with no extra failure message.
    QVERIFY(!w->BdelClick());
    QCOMPARE(p.texts(), (QStringList{QStringLiteral("确认删除此单据吗？"), QStringLiteral("该单据已执行核销操作，无法删除！")}));
    QCOMPARE(w->Billnum->text(), sale);
    // The sale's header row must still be there.
    QCOMPARE(s.f.scalar(QStringLiteral("select count(*) from B_Goodsout where Billnum=?"), {sale}).toInt(), 1);
    // The window is deleted and DeferredDelete events are flushed before the shop goes out of
    // scope.
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A sales-out or purchase-in started from an order: a failure of any read
// of the order shows the failed statement and starts nothing, never a bill
// without the order's lines.
void tst_Guards::billFromOrderRefusesOnAFailedRead_data()
{
    QTest::addColumn<bool>("sales");
    QTest::newRow("sales-out from a sales order") << true;
    QTest::newRow("purchase-in from a purchase order") << false;
}

void tst_Guards::billFromOrderRefusesOnAFailedRead()
{
    QFETCH(bool, sales);
    GuardShop s;
    ScriptedPrompter setup;
    const QString order = sales ? s.salesOrder() : s.purchaseOrder();
    QVERIFY(!order.isEmpty());
    struct Start
    {
        bool found = false, failed = false;
        QString party;
        int lines = 0;
    };
    // Both starts are reduced to the same four facts, so one loop checks sales and purchase alike.
    auto start = [&] {
        if (sales) {
            const SalesOutFromOrder o = salesOutFromOrder(order);
            return Start{o.found, o.failed, o.khnum, int(o.lines.size())};
        }
        const PurchaseInFromOrder o = purchaseInFromOrder(order);
        return Start{o.found, o.failed, o.gysnum, int(o.lines.size())};
    };
    // Statements 1, 2 and so on are failed until the start sends fewer than n. That means the
    // failure point lay past its last statement and the run was clean. 20 bounds the loop.
    for (int n = 1;; ++n) {
        QVERIFY2(n < 20, "the order is never read");
        ScriptedPrompter p;
        setFailAtStatement(n);
        const Start r = start();
        const int sent = statementCount();
        setFailAtStatement(0);
        // The clean run must find the order with its single line and show nothing.
        if (sent < n) {
            QVERIFY(r.found && !r.failed);
            QCOMPARE(r.lines, 1);
            QVERIFY(p.calls().isEmpty());
            break;
        }
        // Each failed run must flag the failure, keep no lines and show exactly one message, the
        // statement itself.
        QVERIFY2(r.failed, qPrintable(QStringLiteral("statement %1 failed unnoticed").arg(n)));
        QCOMPARE(r.lines, 0);
        QCOMPARE(p.calls().size(), 1);
        QVERIFY(looksLikeStatement(p.last().text));
    }

    // The window: the order's lines cannot be read, the new bill stays empty.
    QVERIFY(s.f.exec(sales ? QStringLiteral("drop view Q_Goutorderlist") : QStringLiteral("drop view Q_Ginorderlist")));
    ScriptedPrompter p;
    QPointer<TBasemdibillfrm> w;
    if (sales)
        w = ShowSalesOutBill(QStringLiteral("mainfrm"), order, OpenNew);
    else
        w = ShowPurchaseInBill(QStringLiteral("mainfrm"), order, OpenNew);
    QVERIFY(w);
    // The single message must name the dropped view.
    QCOMPARE(p.shownMessages().size(), 1);
    QVERIFY(p.shownMessages().first().contains(sales ? QStringLiteral("Q_Goutorderlist") : QStringLiteral("Q_Ginorderlist")));
    // kh or gys is the party edit. Like the grid, it must stay blank and unchanged.
    QCOMPARE((sales ? w->kh : w->gys)->text(), QString());
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    QVERIFY(!w->hasUnsavedChanges());
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The texts with their figures and line breaks, as the user reads them.
void tst_Guards::refusalTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("text2");
    // An advance of −100 is reversed against a balance of 50, so the outlay is 100.
    QTest::newRow("clearing a negative advance on its account")
        << "clear negative advance"
        << "无法执行：账户余额不足，系统禁止账户余额小于0\r\r账户：A1 / 现金一\r\r账户余额:50，本次支出：100" << "";
    // Received 15 plus discount 6 is 21, which is above the goods total of 20 (2 × 10).
    QTest::newRow("sales-out total") << "total" << "收款金额与优惠金额的合计数，不能大于商品总值！！"
                                     << "收款金额：15,优惠金额：6,\r\r商品总值：20";
    QTest::newRow("sales-out price question")
        << "price" << "提示：第1行商品：G1名销售价格小于等于库存成本价格，无利润！\r\r仓库：C1库, 库存成本价：5是否继续？"
        << "";
}

void tst_Guards::refusalTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, text2);
    GuardShop s;
    ScriptedPrompter p;
    if (kind == u"clear negative advance") {
        // The order is saved with a −100 advance, so clearing it later needs an outlay of 100.
        PurchaseOrderBill o = GuardShop::purchaseOrderBill(-100);
        QString payment;
        QVERIFY(WritePurchaseOrderBill(o, QStringLiteral("采购订单"), QStringLiteral("新增"), payment));
        s.balance(QStringLiteral("A1"), 50);
        o.advance = 0;
        QVERIFY(!CheckPurchaseOrderSave(o));
    } else {
        SalesOutBill b = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 2, 10)});
        if (kind == u"total") {
            b.received = 15, b.discount = 6;
            b.receivedText = QStringLiteral("15"), b.discountText = QStringLiteral("6");
        } else {
            s.settings(QStringLiteral("outpricets=1"));
            // The line is repriced to 5, equal to the cost of 5 that the question text shows.
            CalcTradeRowAmount(b.lines[0].line, 2, 5, 100, 0);
        }
        QVERIFY(CheckSalesOutSave(b) != SaveCheck::Ok);
    }
    // Each kind must show one message. text2 is compared only where a second line is expected.
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().text, text);
    if (!text2.isEmpty())
        QCOMPARE(p.last().text2, text2);
}

QTEST_MAIN(tst_Guards)
#include "tst_guards.moc"
