// The reference prices of a goods item: the nine rows read for a customer or
// a supplier, and the dialog behind a trade bill's 参考价 button putting the
// chosen price into the line, or leaving the line when nothing is chosen.
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/pricereference.h"
#include "stockfundbills/windows/oth_goodspricefrm.h"
#include "stockfundbills/windows/stockfundbillcommands.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/stockengine.h"
#include "tradebills/tradewindowtest.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Each test gets a fresh Fixture from init and loses it in cleanup; every _data function feeds its
// rows to the test of the same name.
class tst_PriceReference : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nineRowsForThePartner_data();
    void nineRowsForThePartner();
    void unknownGoodsAndFailedReads();
    void chosenPriceGoesIntoTheLine_data();
    void chosenPriceGoesIntoTheLine();
    void cancelOrCloseLeavesTheLine_data();
    void cancelOrCloseLeavesTheLine();

private:
    // Owns the account set for one test; cleanup resets it only after the bill windows, the price
    // hook and the clock override are released.
    std::unique_ptr<Fixture> f;
};

namespace {

// The eight goods-master rows come first for every partner, in the order the dialog lists them;
// only the ninth row depends on the bill's side.
const QStringList GoodsTypes = {"进货参考价", "零售参考价", "批发参考价", "一级客户价",
                                "二级客户价", "三级客户价", "最后一次进货价", "最后一次销售价"};
// GS0001's master prices in that order; 三级客户价 stored as 0.
const QStringList GoodsPrices = {"2", "3.5", "3.2", "3.1", "3.05", "0", "2.15", "3.45"};

// Collects the type column so that a whole list compares in one QCOMPARE.
QStringList types(const QVector<PriceReferenceRow> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.type;
    return out;
}

// Collects the price strings in row order, for example 2, 3.5, …, 3.45 and then the partner's
// price for GS0001.
QStringList prices(const QVector<PriceReferenceRow> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.price;
    return out;
}

// A new bill of the side with one line of 4 可乐 at 3.5 for the partner.
TBasemdibillywfrm *openBillWithLine(bool customer)
{
    // Stays null when the bill window cannot be opened, so the caller's QVERIFY(w) stops the test.
    TBasemdibillywfrm *w = nullptr;
    if (customer) {
        TBill_goodsoutfrm *out = ShowSalesOutBill(QStringLiteral("mainfrm"), QString(), OpenNew);
        if (!out)
            return nullptr;
        // This partner code is the one whose last price shows as the ninth row in
        // chosenPriceGoesIntoTheLine, for example 3.3 for KH0001.
        out->KhNum = QStringLiteral("KH0001");
        out->kh->setText(QStringLiteral("王记商行"));
        w = out;
    } else {
        TBill_Goodsinfrm *in = ShowPurchaseInBill(QStringLiteral("mainfrm"), QString(), OpenNew);
        if (!in)
            return nullptr;
        in->GysNum = QStringLiteral("SP0001");
        in->gys->setText(QStringLiteral("宏达批发"));
        w = in;
    }
    // 4 × 3.5 gives the Unitsum of 14.0 that cancelOrCloseLeavesTheLine expects to find unchanged.
    addLine(w, QStringLiteral("GS0001"), 4, 3.5);
    // Row 0 is made current so that the 参考价 button has the new line to fill.
    w->DBGridEh1->setCurrentRowIndex(0);
    return w;
}

} // namespace

void tst_PriceReference::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // A fixed clock keeps the bills' dates and times the same on every run.
    setClockOverride([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    // Puts the account set into use with CK0001 as the default store, and zeroes the switches so
    // that each test starts from the same settings.
    QVERIFY(f->exec("update SysSetup set NowDate='2026-12-01', StartDate='2026-12-01', SysStat=1, cknum='CK0001', "
                    "banknum='0001', TaxPrice=0, Autolxman=0, SaveFalsh=0, khce=0, fkc=0, outpricets=0 where Autoid=1"));
    QVERIFY(f->exec("insert into T_kh(khnum,khname) values('KH0001','王记商行')"));
    QVERIFY(f->exec("insert into T_gys(gysnum,gysname) values('SP0001','宏达批发')"));
    QVERIFY(f->exec("insert into T_Storage(cknum,ckname) values('CK0001','总仓')"));
    // The eight price columns are given in the same order as GoodsTypes and GoodsPrices, with
    // treprice at 0.
    QVERIFY(f->exec("insert into T_Goods(Goodsnum,Goodsname,units,snum,sortname,jhprice,lsprice,pfprice,oneprice,"
                    "twoprice,treprice,LastinPrice,LastoutPrice) values"
                    "('GS0001','可乐','瓶','00','未分类',2,3.5,3.2,3.1,3.05,0,2.15,3.45)"));
    // The partners' last prices, with the other side's code on each table to show the side is kept apart.
    QVERIFY(f->exec("insert into v_Outprice(khnum,goodsnum,LastPrice,LastRebate) values('KH0001','GS0001',3.3,100),"
                    "('SP0001','GS0001',9,100)"));
    // KH0001's purchase price of 8 and SP0001's sale price of 9 never appear in any expected row.
    QVERIFY(f->exec("insert into v_inprice(gysnum,goodsnum,LastPrice,LastRebate) values('SP0001','GS0001',2.05,100),"
                    "('KH0001','GS0001',8,100)"));
    // Reloads the settings row after the update above so the code under test sees the new values.
    QVERIFY(OpenSettingsRow());
    Transaction tx;
    // Gives GS0001 a stock of 100 at 2 in CK0001 inside a transaction that must commit.
    QVERIFY(UpdateStock("GS0001", "CK0001", 1, 100, 2, 200));
    QVERIFY(tx.commit());
}

void tst_PriceReference::cleanup()
{
    // Pending events run before the windows are deleted; the hook and clock are then cleared so no
    // later test inherits them.
    settle();
    delete Bill_goodsoutfrm.data();
    delete Bill_Goodsinfrm.data();
    setPriceReferenceHook({});
    setClockOverride({});
    f.reset();
}

void tst_PriceReference::nineRowsForThePartner_data()
{
    QTest::addColumn<QString>("partner");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("price");
    QTest::newRow("customer") << "KH0001" << 1 << "客户上次销售价" << "3.3";
    // The lower-case kh0001 still reads 3.3, so the partner code is matched without regard to
    // case.
    QTest::newRow("customer code in another case") << "kh0001" << 1 << "客户上次销售价" << "3.3";
    // Mode 2 still gives the customer row: only mode 0 picks the supplier side.
    QTest::newRow("any mode but 0 is a customer") << "KH0001" << 2 << "客户上次销售价" << "3.3";
    QTest::newRow("supplier") << "SP0001" << 0 << "供应商上次进货价" << "2.05";
    QTest::newRow("customer without a sale") << "KH0002" << 1 << "客户上次销售价" << "0";
    QTest::newRow("supplier without a purchase") << "SP0002" << 0 << "供应商上次进货价" << "0";
    // An empty partner still yields a ninth row, priced 0.
    QTest::newRow("bill without a customer") << "" << 1 << "客户上次销售价" << "0";
    QTest::newRow("bill without a supplier") << "" << 0 << "供应商上次进货价" << "0";
}

void tst_PriceReference::nineRowsForThePartner()
{
    QFETCH(QString, partner);
    QFETCH(int, mode);
    QFETCH(QString, type);
    QFETCH(QString, price);
    PriceReference ref;
    SqlQuery q;
    // The same query object is passed in for the read to use.
    QCOMPARE(readPriceReference("GS0001", partner, mode, ref, q), ReadResult::Found);
    QCOMPARE(ref.goodsName, QStringLiteral("可乐"));
    // Nine rows: the eight goods rows followed by the partner row named by the data row.
    QCOMPARE(types(ref.rows), GoodsTypes + QStringList{type});
    QCOMPARE(prices(ref.rows), GoodsPrices + QStringList{price});
}

void tst_PriceReference::unknownGoodsAndFailedReads()
{
    // A goods code without a record lists empty goods prices; the partner row still reads.
    PriceReference ref;
    SqlQuery q;
    // An unknown goods code still gives nine rows, eight with empty prices and the partner row at
    // 0.
    QCOMPARE(readPriceReference("GS9999", "KH0001", 1, ref, q), ReadResult::NotFound);
    QVERIFY(ref.goodsName.isEmpty());
    QCOMPARE(prices(ref.rows), QStringList(8, QString()) + QStringList{"0"});

    // Either read failing refuses: no list, the failure shown, nothing chosen.
    for (int n = 1; n <= 2; ++n) {
        // n = 1 fails the first statement of the read and n = 2 the second; either gives Failed.
        setFailAtStatement(n);
        const ReadResult r = readPriceReference("GS0001", "KH0001", 1, ref, q);
        // The fault is switched off before the compare so that a failing QCOMPARE cannot leave it
        // set for later code.
        setFailAtStatement(0);
        QCOMPARE(r, ReadResult::Failed);
    }
    ScriptedPrompter p;
    // Starts as "1" so the test can show that a failed read clears the caller's price.
    QString price = QStringLiteral("1");
    setFailAtStatement(1);
    ShowPriceReference(QStringLiteral("Bill_goodsoutfrm"), "GS0001", "KH0001", 1, price);
    setFailAtStatement(0);
    QVERIFY(price.isEmpty());
    // The single prompt is the reported failure; no dialog is shown.
    QCOMPARE(p.calls().size(), 1);
}

void tst_PriceReference::chosenPriceGoesIntoTheLine_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("partnerType");
    QTest::addColumn<QString>("partnerPrice");
    QTest::newRow("sales-out, 选择") << true << false << "客户上次销售价" << "3.3";
    QTest::newRow("sales-out, double click") << true << true << "客户上次销售价" << "3.3";
    QTest::newRow("purchase-in, 选择") << false << false << "供应商上次进货价" << "2.05";
}

void tst_PriceReference::chosenPriceGoesIntoTheLine()
{
    QFETCH(bool, customer);
    QFETCH(bool, doubleClick);
    QFETCH(QString, partnerType);
    QFETCH(QString, partnerPrice);
    // Without this the bill's 参考价 button has no hook to call.
    registerStockFundBillCommands(); // fills the frame's 参考价 hook
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = openBillWithLine(customer);
    QVERIFY(w);

    QString title, label;
    QStringList shownTypes, shownPrices;
    QSize size;
    // The handler runs while the dialog is modal: it records what is shown, then chooses before
    // the dialog returns.
    whenModal<TOth_goodspricefrm>([&](TOth_goodspricefrm *dlg) {
        title = dlg->windowTitle();
        label = dlg->Label1->text();
        size = dlg->size();
        shownTypes = column(dlg->DBGridEh1, QStringLiteral("Type"));
        shownPrices = column(dlg->DBGridEh1, QStringLiteral("Price"));
        shoot(dlg, QStringLiteral("price_reference.png"));
        if (doubleClick) {
            // Row 8 is the ninth row, the partner's price.
            doubleClickRow(dlg->DBGridEh1, 8);
        } else {
            dlg->DBGridEh1->setCurrentRowIndex(8);
            QTest::mouseClick(dlg->Btsel, Qt::LeftButton);
        }
    });
    // Opens the dialog through the hook; the handler above makes the choice, then control returns
    // here.
    QTest::mouseClick(w->btre, Qt::LeftButton);

    QCOMPARE(title, QStringLiteral("参考价格查询"));
    QCOMPARE(label, QStringLiteral("编码:GS0001  名称:可乐"));
    QCOMPARE(size, QSize(280, 287));
    QCOMPARE(shownTypes, GoodsTypes + QStringList{partnerType});
    QCOMPARE(shownPrices, GoodsPrices + QStringList{partnerPrice});
    const double price = partnerPrice.toDouble();
    QCOMPARE(w->DBGridEh1->value(0, "Price").toDouble(), price);
    // Unitsum follows the new price, for example 4 × 3.3 = 13.2 on the sales-out bill.
    QCOMPARE(w->DBGridEh1->value(0, "Unitsum").toDouble(), 4 * price);
    QVERIFY(w->Modified);
    // No prompt was raised anywhere along the path.
    QVERIFY(p.calls().isEmpty());
}

void tst_PriceReference::cancelOrCloseLeavesTheLine_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("取消") << "取消";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Escape") << "Escape";
}

void tst_PriceReference::cancelOrCloseLeavesTheLine()
{
    QFETCH(QString, way);
    int shown = 0;
    // Shared by both halves; shown counts the dialogs that actually opened.
    auto leave = [way, &shown](TOth_goodspricefrm *dlg) {
        ++shown;
        dlg->DBGridEh1->setCurrentRowIndex(8); // a row stood on is not a row chosen
        if (way == u"取消")
            QTest::mouseClick(dlg->btclose, Qt::LeftButton);
        else if (way == u"close box")
            dlg->close();
        else
            QTest::keyClick(dlg, Qt::Key_Escape);
    };

    // Preset to 7 to show that leaving the dialog empties the caller's price rather than keeping
    // the old value.
    QString price = QStringLiteral("7");
    whenModal<TOth_goodspricefrm>(leave);
    ShowPriceReference(QStringLiteral("Bill_goodsoutfrm"), "GS0001", "KH0001", 1, price);
    QCOMPARE(price, QString());

    registerStockFundBillCommands();
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = openBillWithLine(true);
    QVERIFY(w);
    // Cleared so that the later check proves the cancelled dialog did not mark the bill changed.
    w->Modified = false;
    whenModal<TOth_goodspricefrm>(leave);
    QTest::mouseClick(w->btre, Qt::LeftButton);
    QCOMPARE(w->DBGridEh1->value(0, "Price").toDouble(), 3.5);
    QCOMPARE(w->DBGridEh1->value(0, "Unitsum").toDouble(), 14.0);
    QVERIFY(!w->Modified);
    // Two dialogs were shown: the one called directly and the one opened by the button.
    QCOMPARE(shown, 2);
}

QTEST_MAIN(tst_PriceReference)
#include "tst_pricereference.moc"
