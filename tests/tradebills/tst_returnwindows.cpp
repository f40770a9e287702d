// The sales-return and purchase-return windows driven as a clerk drives
// them: lines taken from a sale through "调销售单", goods picked at their
// starting price, and the refusals the windows show.
#include "masterdata/windows/sel_goodsfrm.h"
#include "platform/windows/datagrid.h"
#include "salesshop.h"
#include "support/guitest.h"
#include "tradebills/windows/bill_goodsinbackfrm.h"
#include "tradebills/windows/bill_goodsoutbackfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/pickerdialogs.h"
#include "tradebills/windows/tradebillparts.h"

#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

// Every test gets a fresh SalesShop and sale from init; cleanup deletes any windows left open.
class tst_ReturnWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void partOfASaleReturnedThroughTheSalesBill();
    void pickedGoodsStartAtTheirPrice_data();
    void pickedGoodsStartAtTheirPrice();
    void refusalsLeaveTheBooksAlone_data();
    void refusalsLeaveTheBooksAlone();

private:
    std::unique_ptr<SalesShop> s;
    QString sale; // G1 4 x 10, G2 2 x 12 to K1 from C1, nothing received
};

namespace {

// Saves a picture only when OLMET_SCREENSHOTS names a directory; otherwise it does nothing.
void shoot(QWidget *w, const QString &name)
{
    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        w->grab().save(QDir(shots).filePath(name));
}

// Runs pending deleteLater calls so that windows closed during a test are really gone before the
// next step.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QStringList column(DataGrid *grid, const QString &field)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->value(r, field).toString();
    return out;
}

void setQuantity(TBasemdibillywfrm *w, int row, double quantity)
{
    TradeLine line = w->lineAt(row);
    // Recomputes the line's amounts for the new quantity with its current price and rebate before
    // writing the line back.
    CalcTradeRowAmount(line, quantity, line.Price, line.Rebate, 0);
    w->storeLine(row, line);
}

// The header as the pickers leave it.
void setHeader(ReturnBillWindow *w, const QString &party, const QString &warehouse, const QString &account = {})
{
    // customerSide decides whether the customer fields (KhNum, kh) or the supplier fields (GysNum,
    // gys) are set. The shown name is the code plus a suffix, and an empty code clears it.
    const bool customer = w->billKind().customerSide;
    (customer ? w->KhNum : w->GysNum) = party;
    QLineEdit *edit = customer ? w->kh : w->gys;
    edit->setText(party.isEmpty() ? QString() : party + QStringLiteral("名"));
    w->CkNum = warehouse;
    w->ck->setText(warehouse.isEmpty() ? QString() : warehouse + QStringLiteral("库"));
    w->BankNum = account;
    w->sfkzh->setText(account);
}

// A line of the sale (or a free one) in the window.
void addLine(ReturnBillWindow *w, const QString &goods, double quantity, double price, const QString &source = {},
             int sourceRow = 0)
{
    // With source and sourceRow the line is linked to that bill's row; with the defaults it is a
    // free line.
    TradeBillLine l = SalesShop::line(goods, quantity, price, source, sourceRow);
    appendTradeBillLines(w, {l}, sourceLinkFields());
    w->Modified = true;
}

ReturnBillWindow *openReturn(const QString &kind)
{
    // "sales" opens the sales-return window; any other kind opens the purchase-return window.
    if (kind == u"sales")
        return ShowSalesReturnBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    return ShowPurchaseReturnBill(QStringLiteral("mainfrm"), QString(), OpenNew);
}

} // namespace

void tst_ReturnWindows::init()
{
    s = std::make_unique<SalesShop>();
    // All goods are put into one category.
    QVERIFY(s->f.exec("update T_Goods set snum='00', sortname='未分类'"));
    // S1 and K3 have no history, so they can stand for a supplier and a customer who never traded.
    QVERIFY(s->f.exec("insert into T_gys(gysnum,gysname) values('S1','S1名')"));
    QVERIFY(s->f.exec("insert into T_kh(khnum,khname) values('K3','K3名')"));
    // Captures prompts so that a failed save can report what was shown.
    ScriptedPrompter p;
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 4, 10), SalesShop::line("G2", 2, 12)});
    // The sale that the return tests point back at; an empty number means saving failed.
    sale = s->save(b);
    QVERIFY2(!sale.isEmpty(), qPrintable(p.texts().join('|')));
}

void tst_ReturnWindows::cleanup()
{
    // Pending deletions run first, so only windows still alive are deleted; a QPointer whose
    // window is gone yields null, and deleting null does nothing.
    settle();
    delete Bill_goodsoutbackfrm.data();
    delete Bill_goodsinbackfrm.data();
    delete Bill_goodsoutfrm.data();
    // The shop goes last, after every window that used it.
    s.reset();
}

void tst_ReturnWindows::partOfASaleReturnedThroughTheSalesBill()
{
    ScriptedPrompter p;
    // Held in a QPointer, so the checks notice if the window has been deleted.
    QPointer<TBill_goodsoutbackfrm> w = ShowSalesReturnBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->resize(818, 530);
    w->show();
    setHeader(w, "K1", "C1", "A1");
    // The visible texts are overwritten after setHeader; the codes K1 and A1 stay.
    w->kh->setText(QStringLiteral("客户一"));
    w->sfkzh->setText(QStringLiteral("现金一"));
    // The clerk ticks the sale's first line only.
    whenModal<TDyRkdfrm>([](TDyRkdfrm *d) {
        d->lineGrid()->setValue(0, QStringLiteral("Selects"), 1);
        d->Btent->click();
    });
    QVERIFY(w->btskClick());
    // Only G1 came over, linked to row 1 of the sale.
    QCOMPARE(column(w->DBGridEh1, "goodsnum"), QStringList{"G1"});
    QCOMPARE(column(w->DBGridEh1, "oldBillnum"), QStringList{sale});
    QCOMPARE(column(w->DBGridEh1, "oldbillrow"), QStringList{"1"});
    QVERIFY(w->Modified);

    // Three of the four come back; 20 of their 30 is refunded from cash.
    setQuantity(w, 0, 3);
    w->sfkje->setText(QStringLiteral("20"));
    QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(w->EditState, int(BillBrowse));
    QCOMPARE(w->Billnum->text(), QStringLiteral("XSTH202403150001"));
    QCOMPARE(w->ReceiptBillNum, QStringLiteral("XSSK202403150001"));
    // Back into stock at the sale's cost (5), whatever the average.
    QCOMPARE(s->f.scalar("select Quantity||'@'||CPrice||'='||CUnitsum||' '||oldBillnum||'/'||oldbillrow "
                         "from B_Goutbacklist").toString(),
             QStringLiteral("3.0@5.0=15.0 %1/1").arg(sale));
    // 6 left in C1 after the sale, plus the 3 returned, gives 9.
    QCOMPARE(s->stock("G1", "C1").quantity, 9.0);
    // Receivable 64 less the 30 returned plus the 20 paid back; the cash pays the refund.
    QCOMPARE(s->number("select YsSum from T_kh where khnum='K1'"), 54.0);
    // The 20 refund comes out of A1's balance.
    QCOMPARE(s->number("select balance from T_bankkey where num='A1'"), 980.0);
    // The refund receipt is stored as a negative receipt of 20.
    QCOMPARE(s->number("select Getsum from B_Get where oldbillnum='XSTH202403150001'"), -20.0);
    // The sale's first line now records 3 returned, worth 30.
    QCOMPARE(s->f.scalar("select Untread||'/'||Unsums from B_GoodsOutList where Billnum=? and Rownum=1", {sale})
                 .toString(),
             QStringLiteral("3.0/30.0"));
    // Wide enough to show the goods beside their sale.
    w->resize(1240, 530);
    w->DBGridEh1->setFocus();
    shoot(w, QStringLiteral("sales_return_from_sale.png"));

    // The sale shows what came back.
    QPointer<TBill_goodsoutfrm> out = ShowSalesOutBill(QStringLiteral("mainfrm"), sale, OpenBrowse);
    QVERIFY(out);
    out->resize(1400, 530);
    out->show();
    out->DBGridEh1->setFocus();
    // Only the first line of the sale shows a return; the second stays at 0.
    QCOMPARE(column(out->DBGridEh1, "Untread"), (QStringList{"3", "0"}));
    shoot(out, QStringLiteral("sales_out_returned_quantity.png"));
}

void tst_ReturnWindows::pickedGoodsStartAtTheirPrice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<double>("price");
    // K1 last paid 10 for G1. C1 holds G1 6 at 5, C2 holds G1 6 at 8: 6.5 over both.
    QTest::newRow("sales: the customer's last price") << "sales" << "K1" << "C1" << "G1" << false << 10.0;
    QTest::newRow("sales: ticked goods alike") << "sales" << "K1" << "C1" << "G1" << true << 10.0;
    QTest::newRow("sales: a customer who never bought it") << "sales" << "K3" << "C1" << "G1" << false << 0.0;
    QTest::newRow("sales: no customer") << "sales" << "" << "C1" << "G1" << false << 0.0;
    QTest::newRow("purchase: the warehouse's price") << "purchase" << "S1" << "C2" << "G1" << false << 8.0;
    QTest::newRow("purchase: no warehouse, the average") << "purchase" << "S1" << "" << "G1" << false << 6.5;
    QTest::newRow("purchase: ticked goods alike") << "purchase" << "S1" << "" << "G1" << true << 6.5;
    QTest::newRow("purchase: none in the warehouse") << "purchase" << "S1" << "C2" << "G2" << false << 0.0;
    QTest::newRow("purchase: no stock anywhere") << "purchase" << "S1" << "" << "G3" << false << 0.0;
}

void tst_ReturnWindows::pickedGoodsStartAtTheirPrice()
{
    QFETCH(QString, kind);
    QFETCH(QString, party);
    QFETCH(QString, warehouse);
    QFETCH(QString, goods);
    QFETCH(bool, multi);
    QFETCH(double, price);
    s->names("G1", "C2");
    s->names("G3", "C1");
    QVERIFY(s->f.exec("update T_Goods set snum='00', sortname='未分类'"));
    {
        Transaction tx;
        // Adds 6 G1 at 8 into C2, giving (6 x 5 + 6 x 8) / 12 = 78 / 12 = 6.5 over both
        // warehouses.
        QVERIFY(UpdateStock("G1", "C2", 1, 6, 8, 48));
        QVERIFY(tx.commit());
    }
    ScriptedPrompter p;
    QPointer<ReturnBillWindow> w = openReturn(kind);
    QVERIFY(w);
    setHeader(w, party, warehouse);
    // The current line came from an earlier bill: a pick into it leaves that bill.
    addLine(w, "G2", 1, 12, sale, 2);
    w->DBGridEh1->setCurrentRowIndex(0);
    // Finds the goods in the picker. With multi it ticks that row and confirms the ticked set;
    // otherwise it makes that row current and picks the single row.
    whenModal<TSel_goodsfrm>([goods, multi](TSel_goodsfrm *d) {
        const int row = d->DBGridEh1->gridModel()->locate(QStringLiteral("goodsnum"), goods);
        QVERIFY(row >= 0);
        if (multi) {
            d->DBGridEh1->setValue(row, QStringLiteral("selected"), 1);
            d->BtsomeClick();
        } else {
            d->DBGridEh1->setCurrentRowIndex(row);
            d->BtselClick();
        }
    });
    w->pickGoods();
    const int last = w->DBGridEh1->rowCount() - 1;
    QCOMPARE(last, multi ? 1 : 0); // ticked goods go below a filled line
    QCOMPARE(w->DBGridEh1->value(last, "goodsnum").toString(), goods);
    // A picked line starts at the expected price, with rebate 100 and tax 0, and carries no link
    // to the earlier bill.
    QCOMPARE(w->DBGridEh1->value(last, "Price").toDouble(), price);
    QCOMPARE(w->DBGridEh1->value(last, "Rebate").toDouble(), 100.0);
    QCOMPARE(w->DBGridEh1->value(last, "Tax").toDouble(), 0.0);
    QCOMPARE(w->DBGridEh1->value(last, "oldBillnum").toString(), QString());
    QVERIFY(w->Modified);
    // Picking must not prompt at all.
    QVERIFY(p.calls().isEmpty());
}

void tst_ReturnWindows::refusalsLeaveTheBooksAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("shown"); // the first prompt, its start
    // shown is the start of the first prompt; an empty value means no prompt may appear.
    QTest::newRow("sales: 调销售单 without a customer") << "sales" << "pick, no party" << "请先选择客户！";
    QTest::newRow("purchase: 调采购单 without a supplier") << "purchase" << "pick, no party" << "请先选择供应商";
    QTest::newRow("sales: 调销售单 in browse state") << "sales" << "pick, browsing" << "";
    QTest::newRow("sales: refund above the total") << "sales" << "refund 31 of 30" << "退款金额不能大于商品总值！！";
    QTest::newRow("purchase: refund above the total") << "purchase" << "refund 31 of 30"
                                                      << "退款金额不能大于退货商品总值！！";
    QTest::newRow("sales: refund the account cannot pay") << "sales" << "refund from a poor account"
                                                          << "无法执行：账户余额不足";
    QTest::newRow("sales: a line sold after the return") << "sales" << "dated before the sale" << "第1行商品\"G1名\" 单据日期早于该商品调用单据日期！";
    QTest::newRow("sales: a line sold from another warehouse") << "sales" << "other warehouse"
                                                               << "第1行商品\"G1名\" 仓库与该商品调用单据仓库不同！";
    QTest::newRow("purchase: more than the warehouse holds") << "purchase" << "6 of 5 in stock" << "第1行商品：\"G2名\"库存数量不足";
    QTest::newRow("sales: edit after the goods were sold again") << "sales" << "edit, sold again" << "商品:G1/G1名";
    QTest::newRow("sales: delete after the goods were sold again") << "sales" << "delete, sold again" << "商品:G1/G1名";
    QTest::newRow("sales: delete of a return a receipt settled") << "sales" << "delete, settled"
                                                                 << "该单据已执行收款操作，无法删除！";
    QTest::newRow("purchase: delete when the account cannot give the refund back")
        << "purchase" << "delete, refund spent" << "无法执行：账户余额不足";
}

void tst_ReturnWindows::refusalsLeaveTheBooksAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, situation);
    QFETCH(QString, shown);
    ScriptedPrompter p;
    QPointer<ReturnBillWindow> w = openReturn(kind);
    QVERIFY(w);
    const bool sales = kind == u"sales";
    // A2 is the account used for the refunds in these cases.
    setHeader(w, sales ? "K1" : "S1", "C1", "A2");
    // A saved return of three G1 at 10 (a refund of 30 on the purchase side) for the edit and delete cases.
    if (situation.startsWith(u"edit") || situation.startsWith(u"delete")) {
        addLine(w, "G1", 3, 10);
        w->sfkje->setText(sales ? QStringLiteral("0") : QStringLiteral("30"));
        QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
        if (situation.endsWith(u"sold again")) {
            // The nine G1 in the warehouse are sold.
            SalesOutBill again = SalesShop::salesOut({SalesShop::line("G1", 9, 10)});
            QVERIFY(!s->save(again).isEmpty());
        } else if (situation.endsWith(u"settled")) {
            // A receipt line pointing at the saved return makes it count as settled.
            QVERIFY(s->f.exec("insert into B_Getlist(Billnum,oldBillnum,oldtrue) values('XSSK202403150009',?,0)",
                              {w->Billnum->text()}));
        } else {
            // Balance 10 is below the 30 refund that the delete would have to give back.
            QVERIFY(s->f.exec("update T_bankkey set balance=10 where num='A2'"));
        }
    } else if (situation == u"pick, no party") {
        setHeader(w, QString(), "C1");
    } else if (situation == u"pick, browsing") {
        // BqxClick must succeed and leaves the window browsing.
        QVERIFY(w->BqxClick());
    } else if (situation.startsWith(u"refund")) {
        addLine(w, "G1", 3, 10);
        // 31 is above the 3 x 10 total; the other refund cases use 20.
        w->sfkje->setText(situation == u"refund 31 of 30" ? QStringLiteral("31") : QStringLiteral("20"));
        if (situation.endsWith(u"poor account"))
            QVERIFY(s->f.exec("update T_bankkey set balance=10 where num='A2'"));
    } else if (situation == u"dated before the sale") {
        addLine(w, "G1", 1, 10, sale, 1);
        // The line is linked to the sale but dated earlier than it.
        w->Billdate->setDate(QDate(2024, 3, 14));
    } else if (situation == u"other warehouse") {
        s->names("G1", "C2");
        addLine(w, "G1", 1, 10, sale, 1);
        // The line still points at the sale made from C1 while the header now names C2.
        setHeader(w, "K1", "C2", "A2");
    } else if (situation == u"6 of 5 in stock") {
        // Six G2 against the five the warehouse holds.
        addLine(w, "G2", 6, 8);
    }
    // The database and the edit state are captured after setup, so any change the refused action
    // makes shows up below.
    const QString before = s->f.dump();
    const int state = w->EditState;
    // Drops the setup's prompts so that the first recorded call is the refusal.
    p.clear();
    bool done = true;
    if (situation.startsWith(u"pick"))
        done = w->btskClick();
    else if (situation.startsWith(u"edit"))
        done = w->BeditClick();
    else if (situation.startsWith(u"delete"))
        done = w->BdelClick();
    else
        done = w->BsaveClick();
    // Every case must be refused.
    QVERIFY(!done);
    if (shown.isEmpty())
        QVERIFY(p.calls().isEmpty());
    else
        QVERIFY2(!p.calls().isEmpty() && p.calls().first().text.startsWith(shown), qPrintable(p.texts().join('|')));
    QCOMPARE(w->EditState, state);
    // A refusal must leave the window's state and every table unchanged.
    QCOMPARE(s->f.dump(), before);
}

QTEST_MAIN(tst_ReturnWindows)
#include "tst_returnwindows.moc"
