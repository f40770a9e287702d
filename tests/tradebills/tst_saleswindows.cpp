/*
 * GUI tests for the sales order and sales-out windows on a Fixture database. init pins the clock
 * so that generated bill numbers are predictable. It also sets the settings row and seeds customer
 * KH0001, warehouse CK0001, cash account 0001 at 1000 and two goods with stock. The tests drive
 * the windows through their button handlers while a ScriptedPrompter answers and records each
 * prompt. They then check widgets, grid columns and tables by SQL. cleanup deletes the shared
 * window pointers, so each test opens its windows anew.
 */
#include "masterdata/windows/fz_bank.h"
#include "masterdata/windows/fz_kh.h"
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
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"
#include "tradewindowtest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

class tst_SalesWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void orderToSalesOutAndBack();
    void salesOutWithoutRunRightKeepsTheOrder();
    void makeSalesOutMessages_data();
    void makeSalesOutMessages();
    void wholeBillDiscount_data();
    void wholeBillDiscount();
    void typedFigureIsRecomputed_data();
    void typedFigureIsRecomputed();

private:
    std::unique_ptr<Fixture> f;
};

namespace {

// These are the first order number and the first sales-out number under the pinned clock.
const QString Order1 = QStringLiteral("XSDD202612130001");
const QString Out1 = QStringLiteral("XSCK202612130001");

// A saved order for the customer: 可乐 10 x 3.5, 雪碧 5 x 4, with an advance of 50 into cash.
TBill_goodsoutorderfrm *saveOrder(ScriptedPrompter &p)
{
    // Returns nullptr if the window does not open or the save fails, so the caller's QVERIFY
    // reports it. A failed save also logs the prompt texts.
    TBill_goodsoutorderfrm *w = ShowSalesOrderBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    if (!w)
        return nullptr;
    w->KhNum = QStringLiteral("KH0001");
    w->kh->setText(QStringLiteral("王记商行"));
    addLine(w, QStringLiteral("GS0001"), 10, 3.5);
    addLine(w, QStringLiteral("GS0002"), 5, 4);
    w->sfkje->setText(QStringLiteral("50"));
    if (!w->BsaveClick()) {
        qWarning() << p.texts();
        return nullptr;
    }
    return w;
}

} // namespace

void tst_SalesWindows::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    setClockOverride([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    QVERIFY(f->exec("update SysSetup set NowDate='2026-12-01', StartDate='2026-12-01', SysStat=1, cknum='CK0001', "
                    "banknum='0001', OutPriceSet='1', TaxPrice=0, Autolxman=1, SaveFalsh=0, outpricets=0, khce=0 "
                    "where Autoid=1"));
    QVERIFY(f->exec("insert into T_kh(khnum,khname,lxman,phone,\"add\") values('KH0001','王记商行','王五','138','人民路1号')"));
    QVERIFY(f->exec("insert into T_Storage(cknum,ckname) values('CK0001','总仓')"));
    // The account is deleted and inserted again so that it starts with a known balance of 1000.
    QVERIFY(f->exec("delete from T_bankkey where num='0001'"));
    QVERIFY(f->exec("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('0001','现金',1000,1000)"));
    QVERIFY(f->exec("insert into T_Goods(Goodsnum,Goodsname,units,snum,sortname,LastoutPrice) values"
                    "('GS0001','可乐','瓶','00','未分类',3.5),('GS0002','雪碧','瓶','00','未分类',4)"));
    // The settings row is reopened after the update, so the windows read the new values.
    QVERIFY(OpenSettingsRow());
    // The two stock rows are written in one transaction. GS0001 starts with 100 units in CK0001.
    Transaction tx;
    QVERIFY(UpdateStock("GS0001", "CK0001", 1, 100, 2, 200));
    QVERIFY(UpdateStock("GS0002", "CK0001", 1, 50, 2.5, 125));
    QVERIFY(tx.commit());
}

void tst_SalesWindows::cleanup()
{
    // settle runs pending events first, so windows that are already closing finish closing before
    // the rest are deleted.
    settle();
    // The shared pointers are deleted, not just cleared, so no window survives into the next test.
    delete Bill_goodsoutfrm.data();
    delete Bill_goodsoutorderfrm.data();
    delete Fz_kh.data();
    delete Fz_bank.data();
    setClockOverride({});
    f.reset();
}

// The order is worth 10*3.5 + 5*4 = 55. Its advance of 50 gets receipt 0001 and is kept as YusSum.
void tst_SalesWindows::orderToSalesOutAndBack()
{
    ScriptedPrompter p;
    QPointer<TBill_goodsoutorderfrm> order = saveOrder(p);
    QVERIFY(order);
    QCOMPARE(order->Billnum->text(), Order1);
    QCOMPARE(order->ReceiptBillNum, QStringLiteral("XSSK202612130001"));
    QCOMPARE(order->EditState, int(BillBrowse));
    QCOMPARE(f->scalar("select YusSum from T_kh where khnum='KH0001'").toDouble(), 50.0);
    shoot(order, QStringLiteral("sales_order_saved.png"));

    // 生成出库单: a new sales-out bill with the open lines; the order window goes.
    QVERIFY(order->btskClick());
    // settle lets the order window close before the test checks that it is gone.
    settle();
    QVERIFY(order.isNull());
    QPointer<TBill_goodsoutfrm> out = Bill_goodsoutfrm;
    QVERIFY(out);
    QCOMPARE(out->EditState, int(BillNew));
    QVERIFY(out->Modified);
    QCOMPARE(out->KhNum, QStringLiteral("KH0001"));
    QCOMPARE(out->zdzk->text(), QStringLiteral("100"));
    QCOMPARE(column(out->DBGridEh1, "goodsnum"), (QStringList{"GS0001", "GS0002"}));
    QCOMPARE(column(out->DBGridEh1, "Quantity"), (QStringList{"10", "5"}));
    QCOMPARE(column(out->DBGridEh1, "Ordernum"), (QStringList{Order1, Order1}));
    QCOMPARE(column(out->DBGridEh1, "OrderRow"), (QStringList{"1", "2"}));

    // Four of ten delivered, money received into cash.
    setQuantity(out, 0, 4);
    out->sfkje->setText(QStringLiteral("20"));
    QVERIFY2(out->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(out->EditState, int(BillBrowse));
    QCOMPARE(out->zt->text(), QStringLiteral("[浏览]"));
    QCOMPARE(out->Billnum->text(), Out1);
    QCOMPARE(out->ReceiptBillNum, QStringLiteral("XSSK202612130002"));
    // In browse state only edit and delete are enabled.
    QVERIFY(out->Bedit->isEnabled() && out->Bdel->isEnabled() && !out->Bsave->isEnabled());
    QCOMPARE(f->scalar("select group_concat(outQuantity||'/'||outsums, ' ') from "
                       "(select * from B_Goutorderlist order by Rownum)").toString(),
             QStringLiteral("4.0/14.0 5.0/20.0"));
    // 100 - 4 delivered = 96.
    QCOMPARE(f->scalar("select Quantity from Stockpile where Goodsnum='GS0001' and Cknum='CK0001'").toDouble(), 96.0);
    // Receivable 34 less 20 received; the advance stays.
    QCOMPARE(f->scalar("select YsSum||'/'||YusSum from T_kh where khnum='KH0001'").toString(), QStringLiteral("14.0/50.0"));
    // 1000 + 50 advance + 20 received = 1070.
    QCOMPARE(f->scalar("select balance from T_bankkey where num='0001'").toDouble(), 1070.0);
    shoot(out, QStringLiteral("sales_out_saved.png"));

    // The order shows the delivery and refuses changes.
    order = ShowSalesOrderBill(QStringLiteral("mainfrm"), Order1, OpenBrowse);
    QVERIFY(order);
    QCOMPARE(column(order->DBGridEh1, "outQuantity"), (QStringList{"4", "5"}));
    QVERIFY(!order->BeditClick());
    QCOMPARE(p.last().text, QStringLiteral("该订单已被销售出库执行，无法修改！"));
    QVERIFY(!order->BdelClick());
    QCOMPARE(p.last().text, QStringLiteral("该订单已被销售出库执行，无法删除！"));

    // Again: the open sales-out window takes the rest of the order.
    QVERIFY(order->btskClick());
    settle();
    QVERIFY(order.isNull());
    QCOMPARE(out->EditState, int(BillNew));
    QCOMPARE(column(out->DBGridEh1, "Quantity"), QStringList{"6"});
    // Only the 6 undelivered units of GS0001 remain, at 3.5, which is 21.
    QCOMPARE(column(out->DBGridEh1, "Unitsum"), QStringList{"21"});
    out->DBGridEh1->scrollTo(out->DBGridEh1->model()->index(0, out->DBGridEh1->columnOf("Untread")));
    shoot(out, QStringLiteral("sales_out_from_order.png"));

    // The goods selector adds the ticked goods after the order's line.
    whenModal<TSel_goodsfrm>([](TSel_goodsfrm *dlg) {
        shoot(dlg, QStringLiteral("goods_selector.png"));
        dlg->cb1Click(true);
        dlg->BtsomeClick();
    });
    out->pickGoods();
    QCOMPARE(column(out->DBGridEh1, "goodsnum"), (QStringList{"GS0001", "GS0001", "GS0002"}));
    // Goods added by the selector are not linked to the order, and they are priced at
    // LastoutPrice.
    QCOMPARE(column(out->DBGridEh1, "Ordernum"), (QStringList{Order1, "", ""}));
    QCOMPARE(column(out->DBGridEh1, "Price"), (QStringList{"3.5", "3.5", "4"}));

    // The list windows are captured only when OLMET_SCREENSHOTS is set.
    if (!qEnvironmentVariable("OLMET_SCREENSHOTS").isEmpty()) {
        ShowCustomerList(QStringLiteral("mainfrm"));
        QVERIFY(Fz_kh);
        Fz_kh->resize(900, 400);
        shoot(Fz_kh, QStringLiteral("customer_list_balances.png"));
        ShowAccountList(QStringLiteral("mainfrm"));
        QVERIFY(Fz_bank);
        shoot(Fz_bank, QStringLiteral("account_list_balance.png"));
    }

    // The new bill dropped, the saved one deleted: stock, order and balances as before.
    p.answer(2);
    QVERIFY(out->BqxClick());
    QCOMPARE(out->Billnum->text(), QStringLiteral("自动编号"));
    QVERIFY(out->BtupClick());
    QCOMPARE(out->Billnum->text(), Out1);
    QCOMPARE(out->ReceiptBillNum, QStringLiteral("XSSK202612130002"));
    p.answer(0);
    // Answering 0 to the delete confirmation keeps the bill.
    QVERIFY(!out->BdelClick());
    QCOMPARE(p.last().text, QStringLiteral("确认删除此单据吗？"));
    QCOMPARE(f->scalar("select count(*) from B_Goodsout").toInt(), 1);
    p.answer(1);
    QVERIFY(out->BdelClick());
    QCOMPARE(out->Billnum->text(), QStringLiteral("自动编号"));
    QCOMPARE(out->ReceiptBillNum, QString());
    QCOMPARE(f->scalar("select count(*) from B_Goodsout").toInt(), 0);
    // Deleting the sales-out undoes the delivery on the order, the stock and the receivable. The
    // advance of 50 stays.
    QCOMPARE(f->scalar("select sum(outQuantity) from B_Goutorderlist").toDouble(), 0.0);
    QCOMPARE(f->scalar("select Quantity from Stockpile where Goodsnum='GS0001' and Cknum='CK0001'").toDouble(), 100.0);
    QCOMPARE(f->scalar("select YsSum||'/'||YusSum from T_kh where khnum='KH0001'").toString(), QStringLiteral("0.0/50.0"));
}

void tst_SalesWindows::salesOutWithoutRunRightKeepsTheOrder()
{
    // The user op gets a mark other than √ for IsRun on 销售出库单 only, so generating a sales-out from
    // an order is refused.
    f->addUser("op", "", "操作员");
    QVERIFY(f->exec("delete from UserMod where Username='op' and Modname='销售出库单'"));
    QVERIFY(f->exec("insert into UserMod(Username,Modname,IsRun,Isadd,IsEdit,Isdel,Isfind,IsPrint) "
                    "values('op','销售出库单','ㄨ','√','√','√','√','√')"));
    QVERIFY(f->open("T1", "op", "操作员"));
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;
    QPointer<TBill_goodsoutorderfrm> order = saveOrder(p);
    QVERIFY(order);
    p.clear();
    QVERIFY(!order->btskClick());
    settle();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("您无权操作该功能！")});
    // The refusal leaves the order window open, and no sales-out window is created.
    QVERIFY(order && order->isVisible());
    QVERIFY(!Bill_goodsoutfrm);
    QCOMPARE(order->Billnum->text(), Order1);
}

void tst_SalesWindows::makeSalesOutMessages_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    QTest::newRow("new order") << "new" << "请先保存订单,在浏览状态下生成出库单！";
    QTest::newRow("edited order") << "edit" << "请先保存订单,在浏览状态下生成出库单！";
    QTest::newRow("no order shown") << "cleared" << "请选择一个订单后再生成销售出单！";
    QTest::newRow("delivered in full") << "delivered" << "该订单已经执行完毕！";
}

void tst_SalesWindows::makeSalesOutMessages()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    ScriptedPrompter p;
    QPointer<TBill_goodsoutorderfrm> order = saveOrder(p);
    QVERIFY(order);
    // Each branch leaves the order in a state that btskClick refuses. In the last one, outQuantity
    // is set above Quantity so no line remains open.
    if (situation == u"new")
        QVERIFY(order->BaddClick());
    else if (situation == u"edit")
        QVERIFY(order->BeditClick());
    else if (situation == u"cleared")
        QVERIFY(order->BaddClick() && order->BqxClick());
    else
        QVERIFY(f->exec("update B_Goutorderlist set outQuantity=Quantity+1"));
    p.clear();
    QVERIFY(!order->btskClick());
    settle();
    QCOMPARE(p.texts(), QStringList{message});
    QVERIFY(order);
    QVERIFY(!Bill_goodsoutfrm);
}

void tst_SalesWindows::wholeBillDiscount_data()
{
    // A typed rate is shown as it is. A missing or refused rate shows 100, and then the line keeps
    // its full amount.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("amount"); // of 10 x 3.5
    QTest::newRow("90: every line") << "90" << "90" << 31.5;
    QTest::newRow("empty: none") << "" << "100" << 35.0;
    QTest::newRow("0: refused") << "0" << "100" << 35.0;
    QTest::newRow("120: refused") << "120" << "100" << 35.0;
}

void tst_SalesWindows::wholeBillDiscount()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, amount);
    ScriptedPrompter p;
    TBill_goodsoutfrm *w = ShowSalesOutBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    addLine(w, QStringLiteral("GS0001"), 10, 3.5);
    addLine(w, QStringLiteral("GS0002"), 1, 4);
    // A rate typed on one line gives way to the bill's.
    TradeLine first = w->lineAt(0);
    first.Rebate = 80;
    CalcTradeRowAmount(first, first.Quantity, first.Price, 80, 0);
    w->storeLine(0, first);
    w->zdzk->setText(typed);
    w->zdzkExit();
    // A typed value counts as refused when it is not empty and is not shown. An empty entry falls
    // back to 100 without a prompt.
    const bool refused = shown != typed && !typed.isEmpty();
    QCOMPARE(p.texts(), refused ? QStringList{QStringLiteral("整单折扣必需在小于等于100%，大于0%之间")} : QStringList{});
    QCOMPARE(w->zdzk->text(), shown);
    QCOMPARE(w->DBGridEh1->value(0, "Unitsum").toDouble(), amount);
    for (int row : {0, 1})
        QCOMPARE(w->DBGridEh1->value(row, "Rebate").toDouble(), shown.toDouble());
}

void tst_SalesWindows::typedFigureIsRecomputed_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    // Typing 4 as the quantity gives 4 * 3.5 = 14, and typing 4 as the price gives 2 * 4 = 8.
    QTest::addColumn<double>("amount"); // of the line 2 x 3.5 with the figure typed as 4
    for (const char *way : {"Tab", "Shift+Tab", "Enter", "click elsewhere", "保存 with the editor open"}) {
        QTest::addRow("quantity, %s", way) << "Quantity" << way << 14.0;
        QTest::addRow("price, %s", way) << "Price" << way << 8.0;
    }
}

// However a typed cell is left, the line's amount follows it, on screen and
// in the saved bill, and the customer's receivable rises by it.
void tst_SalesWindows::typedFigureIsRecomputed()
{
    // The second line adds 1 * 4 to the receivable.
    QFETCH(QString, field);
    QFETCH(QString, way);
    QFETCH(double, amount);
    ScriptedPrompter p;
    TBill_goodsoutfrm *w = ShowSalesOutBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    // The window is shown and made active, because leaving a cell by keys or by click needs real
    // focus.
    w->show();
    QApplication::setActiveWindow(w);
    w->KhNum = QStringLiteral("KH0001");
    w->kh->setText(QStringLiteral("王记商行"));
    addLine(w, QStringLiteral("GS0001"), 2, 3.5);
    addLine(w, QStringLiteral("GS0002"), 1, 4);
    DataGrid *grid = w->DBGridEh1;
    // w->zy is handed to the helper as the widget outside the grid.
    typeAndLeave(grid, 0, field, QStringLiteral("4"), way, w->zy);
    // The helper may already have failed a check, and that would make the checks below
    // meaningless.
    if (QTest::currentTestFailed())
        return;
    const bool saveOpen = way.startsWith(QStringLiteral("保存"));
    if (!saveOpen) // the next cell's editor may be open: the typed one is closed
        QCOMPARE(grid->value(0, QStringLiteral("Unitsum")).toDouble(), amount);
    QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(f->scalar("select Unitsum from B_GoodsOutList where goodsnum='GS0001'").toDouble(), amount);
    QCOMPARE(f->scalar("select YsSum from T_kh where khnum='KH0001'").toDouble(), amount + 4);
}

QTEST_MAIN(tst_SalesWindows)
#include "tst_saleswindows.moc"
