/*
 * Drives the purchase-order and purchase-in windows through their button methods on a Fixture
 * database, with ScriptedPrompter recording messages and giving answers. init pins the clock to
 * 2026-12-13, so bill numbers come out as the constants below, and sets up supplier SP0001,
 * warehouse CK0001, cash account 0001 at 1000, goods GS0001 and GS0002, and GS0001 stock.
 * saveOrder and saveIn fill a new window and save it. The tests then compare window state, grid
 * columns, prompts and table rows. cleanup settles pending events, deletes the windows held in the
 * global pointers and restores the real clock.
 */
#include "masterdata/windows/fz_bank.h"
#include "masterdata/windows/fz_gys.h"
#include "masterdata/windows/sel_goodsfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/rowprices.h"
#include "tradebills/stockengine.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsinorderfrm.h"
#include "tradewindowtest.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

class tst_PurchaseWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void orderToPurchaseInAndBack();
    void makePurchaseInFromOrder_data();
    void makePurchaseInFromOrder();
    void saveRefusals_data();
    void saveRefusals();
    void changeRefusals_data();
    void changeRefusals();
    void callOrderNeedsSupplier();
    void readOnlyNumberOfAnotherKind();

private:
    std::unique_ptr<Fixture> f;
};

namespace {

// First numbers of the day for an order and a purchase-in under the fixed clock.
const QString Order1 = QStringLiteral("CGDD202612130001");
const QString In1 = QStringLiteral("CGRK202612130001");

// Sets the supplier number and the shown name straight onto the window, with no supplier picker.
void chooseSupplier(TBasemdibillfrm *w)
{
    w->GysNum = QStringLiteral("SP0001");
    w->gys->setText(QStringLiteral("宏达批发"));
}

// A saved order from the supplier: 可乐 10 x 3, 雪碧 5 x 2, with an advance of 20 out of cash.
TBill_goodsinorderfrm *saveOrder(ScriptedPrompter &p)
{
    // Returns null if the window does not open or the save is refused, logging the prompt texts so
    // the failing test shows why.
    TBill_goodsinorderfrm *w = ShowPurchaseOrderBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    if (!w)
        return nullptr;
    chooseSupplier(w);
    addLine(w, QStringLiteral("GS0001"), 10, 3);
    addLine(w, QStringLiteral("GS0002"), 5, 2);
    // The 20 is paid in advance, which creates a payment bill and the supplier's advance balance.
    w->sfkje->setText(QStringLiteral("20"));
    if (!w->BsaveClick()) {
        qWarning() << p.texts();
        return nullptr;
    }
    return w;
}

// A saved purchase-in of 可乐 10 x 3 into 总仓, paying that much at once.
TBill_Goodsinfrm *saveIn(ScriptedPrompter &p, const QString &paid)
{
    TBill_Goodsinfrm *w = ShowPurchaseInBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    if (!w)
        return nullptr;
    chooseSupplier(w);
    addLine(w, QStringLiteral("GS0001"), 10, 3);
    // An empty paid text leaves the whole 30 payable.
    w->sfkje->setText(paid);
    if (!w->BsaveClick()) {
        qWarning() << p.texts();
        return nullptr;
    }
    return w;
}

} // namespace

void tst_PurchaseWindows::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // Fixing the clock makes the date part of every bill number 20261213.
    setClockOverride([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    QVERIFY(f->exec("update SysSetup set NowDate='2026-12-01', StartDate='2026-12-01', SysStat=1, cknum='CK0001', "
                    "banknum='0001', TaxPrice=0, Autolxman=1, SaveFalsh=0, khce=0, fkc=0 where Autoid=1"));
    QVERIFY(f->exec("insert into T_gys(gysnum,gysname,lxman,phone) values('SP0001','宏达批发','李四','139')"));
    QVERIFY(f->exec("insert into T_Storage(cknum,ckname) values('CK0001','总仓')"));
    QVERIFY(f->exec("delete from T_bankkey where num='0001'"));
    // The cash account is recreated, so every balance check below starts from 1000.
    QVERIFY(f->exec("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('0001','现金',1000,1000)"));
    QVERIFY(f->exec("insert into T_Goods(Goodsnum,Goodsname,units,snum,sortname,LastinPrice) values"
                    "('GS0001','可乐','瓶','00','未分类',3),('GS0002','雪碧','瓶','00','未分类',2)"));
    QVERIFY(OpenSettingsRow());
    // The stock write runs inside a transaction, and the commit must succeed. Later checks expect
    // GS0001 at 100 worth 200.
    Transaction tx;
    QVERIFY(UpdateStock("GS0001", "CK0001", 1, 100, 2, 200));
    QVERIFY(tx.commit());
}

void tst_PurchaseWindows::cleanup()
{
    // Pending deferred deletes and events run before the windows are freed.
    settle();
    delete Bill_Goodsinfrm.data();
    delete Bill_goodsinorderfrm.data();
    delete Fz_gys.data();
    delete Fz_bank.data();
    setClockOverride({});
    f.reset();
}

void tst_PurchaseWindows::orderToPurchaseInAndBack()
{
    ScriptedPrompter p;
    QPointer<TBill_goodsinorderfrm> order = saveOrder(p);
    QVERIFY(order);
    QCOMPARE(order->Billnum->text(), Order1);
    // The advance of 20 got the first payment number of the day.
    QCOMPARE(order->PaymentBillNum, QStringLiteral("JHFK202612130001"));
    QCOMPARE(order->EditState, int(BillBrowse));
    QVERIFY(order->btsk->isEnabled());
    // Nothing is payable yet, and 20 stands as advance; cash is 1000 − 20 = 980.
    QCOMPARE(f->scalar("select YfSum||'/'||YufSum from T_gys where gysnum='SP0001'").toString(),
             QStringLiteral("0.0/20.0"));
    QCOMPARE(f->scalar("select balance from T_bankkey where num='0001'").toDouble(), 980.0);
    shoot(order, QStringLiteral("purchase_order_saved.png"));

    // 生成入库单: a new purchase-in with the open lines; the order window goes.
    QVERIFY(order->btskClick());
    settle();
    QVERIFY(order.isNull());
    QPointer<TBill_Goodsinfrm> in = Bill_Goodsinfrm;
    QVERIFY(in);
    QCOMPARE(in->EditState, int(BillNew));
    QVERIFY(in->Modified);
    QCOMPARE(in->GysNum, QStringLiteral("SP0001"));
    QCOMPARE(in->CkNum, QStringLiteral("CK0001"));
    QCOMPARE(in->zdzk->text(), QStringLiteral("100"));
    QCOMPARE(column(in->DBGridEh1, "goodsnum"), (QStringList{"GS0001", "GS0002"}));
    QCOMPARE(column(in->DBGridEh1, "Quantity"), (QStringList{"10", "5"}));
    // Amounts, not prices: 10 × 3 = 30 and 5 × 2 = 10.
    QCOMPARE(column(in->DBGridEh1, "Unitsum"), (QStringList{"30", "10"}));
    QCOMPARE(column(in->DBGridEh1, "Ordernum"), (QStringList{Order1, Order1}));
    QCOMPARE(column(in->DBGridEh1, "OrderRow"), (QStringList{"1", "2"}));

    // Six of ten received, part of it paid out of cash.
    setQuantity(in, 0, 6);
    in->sfkje->setText(QStringLiteral("10"));
    QVERIFY2(in->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(in->EditState, int(BillBrowse));
    QCOMPARE(in->zt->text(), QStringLiteral("[浏览]"));
    QCOMPARE(in->Billnum->text(), In1);
    // The payment of 10 gets the second payment number.
    QCOMPARE(in->PaymentBillNum, QStringLiteral("JHFK202612130002"));
    QVERIFY(in->Bedit->isEnabled() && in->Bdel->isEnabled() && !in->Bsave->isEnabled());
    // The order lines record 6 worth 18 and 5 worth 10 received.
    QCOMPARE(f->scalar("select group_concat(InQuantity||'/'||Insums, ' ') from "
                       "(select * from B_Ginorderlist order by Rownum)").toString(),
             QStringLiteral("6.0/18.0 5.0/10.0"));
    // 100 at 2 and 6 at 3: the moving average the next sale is costed at.
    QCOMPARE(f->scalar("select Quantity||'/'||Unitsum from Stockpile where Goodsnum='GS0001' and Cknum='CK0001'")
                 .toString(),
             QStringLiteral("106.0/218.0"));
    // Payable 28 less 10 paid; the advance stays.
    QCOMPARE(f->scalar("select YfSum||'/'||YufSum from T_gys where gysnum='SP0001'").toString(),
             QStringLiteral("18.0/20.0"));
    // 980 − 10.
    QCOMPARE(f->scalar("select balance from T_bankkey where num='0001'").toDouble(), 970.0);
    shoot(in, QStringLiteral("purchase_in_saved.png"));

    // The order shows what was received and refuses changes.
    order = ShowPurchaseOrderBill(QStringLiteral("mainfrm"), Order1, OpenBrowse);
    QVERIFY(order);
    QCOMPARE(column(order->DBGridEh1, "InQuantity"), (QStringList{"6", "5"}));
    // Once any of it has been received, the order refuses both edit and delete.
    QVERIFY(!order->BeditClick());
    QCOMPARE(p.last().text, QStringLiteral("该订单已被采购入库执行，无法修改！"));
    QVERIFY(!order->BdelClick());
    QCOMPARE(p.last().text, QStringLiteral("该订单已被采购入库执行，无法删除！"));

    // Again: the open purchase-in window takes the rest, at the amount of the rest.
    QVERIFY(order->btskClick());
    settle();
    QVERIFY(order.isNull());
    QCOMPARE(in->EditState, int(BillNew));
    // Only GS0001 has an open quantity, 10 − 6 = 4, priced at 4 × 3 = 12.
    QCOMPARE(column(in->DBGridEh1, "Quantity"), QStringList{"4"});
    QCOMPARE(column(in->DBGridEh1, "Unitsum"), QStringList{"12"});
    in->DBGridEh1->scrollTo(in->DBGridEh1->model()->index(0, in->DBGridEh1->columnOf("Untread")));
    shoot(in, QStringLiteral("purchase_in_from_order.png"));

    // The goods selector shows what came into the warehouse and adds the ticked goods.
    whenModal<TSel_goodsfrm>([](TSel_goodsfrm *dlg) {
        shoot(dlg, QStringLiteral("goods_selector_received.png"));
        dlg->cb1Click(true);
        dlg->BtsomeClick();
    });
    in->pickGoods();
    // Goods added from the selector carry no order number, unlike the line taken from the order.
    QCOMPARE(column(in->DBGridEh1, "goodsnum"), (QStringList{"GS0001", "GS0001", "GS0002"}));
    QCOMPARE(column(in->DBGridEh1, "Ordernum"), (QStringList{Order1, "", ""}));

    // Screenshots of the supplier and account lists are taken only when this variable is set.
    if (!qEnvironmentVariable("OLMET_SCREENSHOTS").isEmpty()) {
        ShowSupplierList(QStringLiteral("mainfrm"));
        QVERIFY(Fz_gys);
        Fz_gys->resize(900, 400);
        shoot(Fz_gys, QStringLiteral("supplier_list_balances.png"));
        ShowAccountList(QStringLiteral("mainfrm"));
        QVERIFY(Fz_bank);
        shoot(Fz_bank, QStringLiteral("account_list_balance.png"));
    }

    // The new bill dropped, the saved one deleted: stock, order and balances as before.
    p.answer(2);
    QVERIFY(in->BqxClick());
    QCOMPARE(in->Billnum->text(), QStringLiteral("自动编号"));
    // BtupClick brings the saved purchase-in back, along with its payment number.
    QVERIFY(in->BtupClick());
    QCOMPARE(in->Billnum->text(), In1);
    QCOMPARE(in->PaymentBillNum, QStringLiteral("JHFK202612130002"));
    // Answer 0 to the delete confirmation refuses it, and the bill stays.
    p.answer(0);
    QVERIFY(!in->BdelClick());
    QCOMPARE(p.last().text, QStringLiteral("确认删除此单据吗？"));
    QCOMPARE(f->scalar("select count(*) from B_Goodsin").toInt(), 1);
    p.answer(1);
    QVERIFY(in->BdelClick());
    QCOMPARE(in->Billnum->text(), QStringLiteral("自动编号"));
    QCOMPARE(in->PaymentBillNum, QString());
    QCOMPARE(f->scalar("select count(*) from B_Goodsin").toInt(), 0);
    // The order's advance payment remains; only the purchase-in's payment went with it.
    QCOMPARE(f->scalar("select count(*) from B_Pay").toInt(), 1);
    // Deleting the purchase-in returns the order's received quantities to zero.
    QCOMPARE(f->scalar("select sum(InQuantity) from B_Ginorderlist").toDouble(), 0.0);
    QCOMPARE(f->scalar("select Quantity||'/'||Unitsum from Stockpile where Goodsnum='GS0001' and Cknum='CK0001'")
                 .toString(),
             QStringLiteral("100.0/200.0"));
    // Payable, advance and cash are back to their values right after the order was saved.
    QCOMPARE(f->scalar("select YfSum||'/'||YufSum from T_gys where gysnum='SP0001'").toString(),
             QStringLiteral("0.0/20.0"));
    QCOMPARE(f->scalar("select balance from T_bankkey where num='0001'").toDouble(), 980.0);
}

void tst_PurchaseWindows::makePurchaseInFromOrder_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message"); // empty: the purchase-in opens
    QTest::newRow("new order") << "new" << "请先保存订单，在浏览状态下生成入库单！";
    QTest::newRow("edited order") << "edit" << "请先保存订单，在浏览状态下生成入库单！";
    // The order is cleared by starting a new bill and cancelling it, so no order is shown.
    QTest::newRow("no order shown") << "cleared" << "请选择一个订单后再生成采购入库单！";
    QTest::newRow("received in full") << "received" << "该订单已经执行完毕！";
    // A stopped order that still has open lines still yields a purchase-in, so no message is
    // expected.
    QTest::newRow("stopped with open lines") << "stopped" << "";
}

void tst_PurchaseWindows::makePurchaseInFromOrder()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    ScriptedPrompter p;
    QPointer<TBill_goodsinorderfrm> order = saveOrder(p);
    QVERIFY(order);
    if (situation == u"new")
        QVERIFY(order->BaddClick());
    else if (situation == u"edit")
        QVERIFY(order->BeditClick());
    else if (situation == u"cleared")
        QVERIFY(order->BaddClick() && order->BqxClick());
    else if (situation == u"received")
        QVERIFY(f->exec("update B_Ginorderlist set InQuantity=Quantity"));
    else
        QVERIFY(f->exec("update B_Ginorder set isstop=1"));
    p.clear();
    // Success means the click returns true, shows no prompt, closes the order window and opens a
    // purchase-in window.
    QCOMPARE(order->btskClick(), message.isEmpty());
    settle();
    QCOMPARE(p.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(order.isNull(), message.isEmpty());
    QCOMPARE(Bill_Goodsinfrm.isNull(), !message.isEmpty());
}

void tst_PurchaseWindows::saveRefusals_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");
    QTest::newRow("paid and discount above the total")
        << 10.0 << "25" << "10.5"
        << "付款金额与优惠金额的合计数，不能大于商品总值！！/付款金额：25,优惠金额：10.5,商品总值：30";
    // Equal to the total is allowed.
    QTest::newRow("paid and discount equal to the total") << 10.0 << "25" << "5" << "";
    QTest::newRow("a zero quantity in the purchase-in's words")
        << 0.0 << "" << "" << "无法保存单据/第1行商品\"可乐\"数量等于0 ！！";
    // The total is checked first: a negative line is refused by it.
    QTest::newRow("a negative quantity")
        << -2.0 << "" << "" << "付款金额与优惠金额的合计数，不能大于商品总值！！/付款金额：0.00,优惠金额：0.00,商品总值：-6";
}

void tst_PurchaseWindows::saveRefusals()
{
    QFETCH(double, quantity);
    QFETCH(QString, paid);
    QFETCH(QString, discount);
    QFETCH(QString, message);
    ScriptedPrompter p;
    TBill_Goodsinfrm *w = ShowPurchaseInBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    chooseSupplier(w);
    addLine(w, QStringLiteral("GS0001"), quantity, 3);
    w->sfkje->setText(paid);
    w->yhje->setText(discount);
    QCOMPARE(w->BsaveClick(), message.isEmpty());
    QCOMPARE(shownTexts(p), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(f->scalar("select count(*) from B_Goodsin").toInt(), message.isEmpty() ? 1 : 0);
    // A refused save leaves the window in BillNew and writes no B_Goodsin row.
    QCOMPARE(w->EditState, message.isEmpty() ? int(BillBrowse) : int(BillNew));
}

void tst_PurchaseWindows::changeRefusals_data()
{
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("later"); // what another bill did with the saved one
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("message");
    // Each statement stands for a later bill that refers to the saved purchase-in, with ? bound to
    // In1: a payment line, a write-off line, or a stock row that points back to row 1.
    const QString payment = "insert into B_Paylist(Billnum,oldBillnum,oldtrue) values('JHFK202612130009',?,0)";
    const QString writeOff = "insert into B_othhxlist(billnum,oldbillnum) values('ZJHX202612130001',?)";
    const QString returned = "insert into V_GoodsAllList(Billnum,Rownum,Goodsnum,Cknum,OldBillnum,OldRownum) "
                             "values('CGTH202612130001',1,'GS0001','CK0001',?,1)";
    // Which text the edit shows depends on the paid amount. With 10 of 30 paid it shows the edit
    // text; paid in full, it shows the delete text.
    QTest::newRow("settled by a payment, own payment open: the guard's edit text")
        << "10" << payment << true << "该单据已执行付款操作，无法修改！";
    QTest::newRow("settled by a payment, paid in full: the delete text also on edit")
        << "30" << payment << true << "该单据已执行付款操作，无法删除！";
    QTest::newRow("settled by a payment, delete") << "10" << payment << false << "该单据已执行付款操作，无法删除！";
    QTest::newRow("written off, nothing paid, edit")
        << "" << writeOff << true << "该单据已执行核销操作，无法删除！/核销单号：ZJHX202612130001";
    QTest::newRow("written off, delete")
        << "" << writeOff << false << "该单据已执行核销操作，无法删除！/核销单号：ZJHX202612130001";
    // The return row is refused with one text for both edit and delete.
    QTest::newRow("returned from, edit") << "" << returned << true << "该单据被其他单据调用，无法删除！";
    QTest::newRow("returned from, delete") << "10" << returned << false << "该单据被其他单据调用，无法删除！";
}

void tst_PurchaseWindows::changeRefusals()
{
    QFETCH(QString, paid);
    QFETCH(QString, later);
    QFETCH(bool, edit);
    QFETCH(QString, message);
    ScriptedPrompter p;
    TBill_Goodsinfrm *w = saveIn(p, paid);
    QVERIFY(w);
    QCOMPARE(w->Billnum->text(), In1);
    QVERIFY(f->exec(later, {In1}));
    // The dump taken after the later bill is inserted must be unchanged by the refused click.
    const QString before = f->dump();
    p.clear();
    QVERIFY(!(edit ? w->BeditClick() : w->BdelClick()));
    QCOMPARE(shownTexts(p), QStringList{message});
    // The window stays in browse mode after the refusal.
    QCOMPARE(w->EditState, int(BillBrowse));
    QCOMPARE(f->dump(), before);
}

void tst_PurchaseWindows::callOrderNeedsSupplier()
{
    ScriptedPrompter p;
    TBill_Goodsinfrm *w = ShowPurchaseInBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    // The button is enabled on a new bill; it is the click that refuses when no supplier is
    // chosen.
    QVERIFY(w->btsk->isEnabled());
    QVERIFY(!w->btskClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("请先选择供应商！")});
}

void tst_PurchaseWindows::readOnlyNumberOfAnotherKind()
{
    ScriptedPrompter p;
    // Opening a number with another prefix than the purchase-in's loads nothing: no lines, no
    // supplier, and a grid and buttons that cannot edit.
    TBill_Goodsinfrm *w = ShowPurchaseInBill(QStringLiteral("mainfrm"), QStringLiteral("XSCK202612130001"),
                                             OpenReadOnly);
    QVERIFY(w);
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    QVERIFY(w->gys->text().isEmpty());
    QVERIFY(!w->Bsave->isEnabled() && !w->Bedit->isEnabled());
    QVERIFY(w->DBGridEh1->isGridReadOnly());
}

QTEST_MAIN(tst_PurchaseWindows)
#include "tst_purchasewindows.moc"
