// The fund-bill windows driven as a bookkeeper drives them: an adjustment
// typed and saved with its balance label, its refusals and its lock by a
// receipt or payment; the frame's grid keys, close question and layouts
// through a small source-line bill; where every bill starts from the
// keyboard, and the fixed sizes of the windows without lines.
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/adjustbills.h"
#include "stockfundbills/windows/adjustbillwindow.h"
#include "stockfundbills/windows/bill_goodsothdbfrm.h"
#include "stockfundbills/windows/bill_goodsothinfrm.h"
#include "stockfundbills/windows/bill_goodsothoutfrm.h"
#include "stockfundbills/windows/bill_goodsothpdfrm.h"
#include "stockfundbills/windows/bill_goodsothtjfrm.h"
#include "stockfundbills/windows/bill_othbankdbfrm.h"
#include "stockfundbills/windows/bill_othhxfrm.h"
#include "stockfundbills/windows/bill_othzjtzfrm.h"
#include "stockfundbills/windows/otherbillwindow.h"
#include "stockfundbills/windows/receiptbillwindow.h"
#include "support/fixture.h"
#include "support/mdimain.h"
#include "support/modalprompter.h"
#include "support/scriptedprompter.h"
#include "tradebills/windows/bill_goodsinbackfrm.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsinorderfrm.h"
#include "tradebills/windows/bill_goodsoutbackfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// A set started in March 2024, the clock on the 5th; customer and supplier
// P1 open with 500 owed, P2 with nothing.
struct Books
{
    Fixture f;
    Books()
    {
        if (!f.open())
            qFatal("cannot open the account set");
        setClockOverride([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        f.exec("update SysSetup set SysStat=1, Sysover=0, NowDate='2024-03-01', StartDate='2024-03-01', "
               "MustSelyg=0, SaveFalsh=0 where Autoid=1");
        f.exec("insert into T_kh(khnum,khname,Qcys) values('P1','甲客户',500),('P2','乙客户',0)");
        f.exec("insert into T_gys(gysnum,gysname,Qcyf) values('P1','甲供应商',500),('P2','乙供应商',0)");
        OpenSettingsRow();
    }
    ~Books() { setClockOverride({}); }
};

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

AdjustBillWindow *openAdjust(bool customer, const QString &number = QString(), int mode = OpenNew)
{
    if (customer)
        return ShowReceivableAdjustBill(QStringLiteral("mainfrm"), number, mode);
    return ShowPayableAdjustBill(QStringLiteral("mainfrm"), number, mode);
}

// Typed and left, as the keyboard does it.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

// An adjustment written by the rules, for the windows to open.
QString savedAdjustment(bool customer)
{
    const AdjustSide &side = customer ? receivableAdjustSide() : payableAdjustSide();
    AdjustBill b;
    b.billdate = QStringLiteral("2024-03-05");
    b.party = QStringLiteral("P1");
    b.partyName = QStringLiteral("甲");
    b.type = side.types.value(0);
    b.amount = 80;
    if (!WriteAdjustBill(side, b, QStringLiteral("新增")))
        return QString();
    return b.billnum;
}

// A source-line bill on the frame: what the receipt's grid looks like.
class SourceLineBill : public TBasemdibillcwfrm
{
public:
    explicit SourceLineBill(const BillKind &kind) : TBasemdibillcwfrm(kind) {}
    int sourcePicks = 0;
    void pickSourceBills() override { ++sourcePicks; }
};

BillKind sourceLineKind(bool ownLayouts)
{
    BillKind k;
    // Captions with rights rows in the template; the write-off keeps its own layouts.
    k.caption = ownLayouts ? QStringLiteral("核销单") : QStringLiteral("收款单");
    k.code = ownLayouts ? QStringLiteral("ZJHX") : QStringLiteral("XSSK");
    k.headerTable = QStringLiteral("B_Get");
    k.navigationSql = QStringLiteral("select billnum from B_Get order by billnum");
    k.customerSide = true;
    k.warehouseCaption.clear();
    k.ownLayouts = ownLayouts;
    k.lineColumns = {lineColumn("oldbillnum", QStringLiteral("源单编号*"), 120),
                     lineColumn("thisget", QStringLiteral("本次收款*"), 90, false, LineDecimals::Amount, true),
                     lineColumn("rem", QStringLiteral("备注"), 100)};
    return k;
}

// Every bill window by its caption, opened for a new bill as the menu opens it.
TBasemdibillfrm *openNewBill(const QString &caption)
{
    static const QHash<QString, std::function<TBasemdibillfrm *()>> openers = {
        {QStringLiteral("收款单"), [] { return ShowReceiptBill({}, {}, OpenNew); }},
        {QStringLiteral("付款单"), [] { return ShowPaymentBill({}, {}, OpenNew); }},
        {QStringLiteral("核销单"), [] { return ShowWriteOffBill({}, {}, OpenNew); }},
        {QStringLiteral("其他收款单"), [] { return ShowOtherReceiptBill({}, {}, OpenNew); }},
        {QStringLiteral("其他付款单"), [] { return ShowOtherPaymentBill({}, {}, OpenNew); }},
        {QStringLiteral("费用支出单"), [] { return ShowFeeBill({}, {}, OpenNew); }},
        {QStringLiteral("资金调拨单"), [] { return ShowFundTransferBill({}, {}, OpenNew); }},
        {QStringLiteral("账户资金调整"), [] { return ShowFundAdjustBill({}, {}, OpenNew); }},
        {QStringLiteral("应收款调整"), [] { return ShowReceivableAdjustBill({}, {}, OpenNew); }},
        {QStringLiteral("应付款调整"), [] { return ShowPayableAdjustBill({}, {}, OpenNew); }},
        {QStringLiteral("其他入库单"), [] { return ShowOtherStockInBill({}, {}, OpenNew); }},
        {QStringLiteral("其他出库单"), [] { return ShowOtherStockOutBill({}, {}, OpenNew); }},
        {QStringLiteral("仓库调拨单"), [] { return ShowStockTransferBill({}, {}, OpenNew); }},
        {QStringLiteral("库存盘点单"), [] { return ShowStockTakeBill({}, {}, OpenNew); }},
        {QStringLiteral("商品调价单"), [] { return ShowPriceAdjustBill({}, {}, OpenNew); }},
        {QStringLiteral("销售出库单"), [] { return ShowSalesOutBill({}, {}, OpenNew); }},
        {QStringLiteral("销售退货单"), [] { return ShowSalesReturnBill({}, {}, OpenNew); }},
        {QStringLiteral("销售订单"), [] { return ShowSalesOrderBill({}, {}, OpenNew); }},
        {QStringLiteral("采购入库单"), [] { return ShowPurchaseInBill({}, {}, OpenNew); }},
        {QStringLiteral("采购退货单"), [] { return ShowPurchaseReturnBill({}, {}, OpenNew); }},
        {QStringLiteral("采购订单"), [] { return ShowPurchaseOrderBill({}, {}, OpenNew); }},
    };
    const auto opener = openers.value(caption);
    return opener ? opener() : nullptr;
}

void makeCurrent(DataGrid *grid, int row, const QString &field)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, grid->columnOf(field)));
}

} // namespace

class tst_FundBillWindows : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void adjustmentSavedThroughTheWindow_data();
    void adjustmentSavedThroughTheWindow();
    void adjustmentRefusals_data();
    void adjustmentRefusals();
    void settledAdjustmentIsLocked_data();
    void settledAdjustmentIsLocked();
    void sourceGridKeysAndCloseQuestion();
    void layoutsOfAKindThatKeepsItsOwn_data();
    void layoutsOfAKindThatKeepsItsOwn();
    void newBillStartsInItsFirstEdit_data();
    void newBillStartsInItsFirstEdit();
    void windowsWithoutLinesKeepTheirSize_data();
    void windowsWithoutLinesKeepTheirSize();
    void billNumberShownWhole_data();
    void billNumberShownWhole();
    void oneBoxPerRefusal_data();
    void oneBoxPerRefusal();
};

void tst_FundBillWindows::cleanup()
{
    settle();
    delete Bill_othysktzfrm.data();
    delete Bill_othyfktzfrm.data();
}

void tst_FundBillWindows::adjustmentSavedThroughTheWindow_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("ledger");  // Getsum|Paysum|PayGettype|khnum|gysnum|banknum
    QTest::addColumn<QString>("before");  // the labels on choosing P1
    QTest::addColumn<QString>("after");   // the open-item label after the save
    QTest::addColumn<double>("balance");  // YsSum / YfSum
    QTest::newRow("receivable raised") << true << 0 << "0|100|应收增加|P1||"
                                       << "应收余额 ：500 预收余额 ：0" << "应收余额 ：600" << 600.0;
    QTest::newRow("receivable lowered") << true << 1 << "100|0|应收减少|P1||"
                                        << "应收余额 ：500 预收余额 ：0" << "应收余额 ：400" << 400.0;
    QTest::newRow("payable raised") << false << 0 << "100|0|应付增加||P1|"
                                    << "应付余额 ：500 预付余额 ：0" << "应付余额 ：600" << 600.0;
    QTest::newRow("payable lowered") << false << 1 << "0|100|应付减少||P1|"
                                     << "应付余额 ：500 预付余额 ：0" << "应付余额 ：400" << 400.0;
}

void tst_FundBillWindows::adjustmentSavedThroughTheWindow()
{
    QFETCH(bool, customer);
    QFETCH(int, type);
    QFETCH(QString, ledger);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(double, balance);
    Books b;
    ScriptedPrompter p;
    QPointer<AdjustBillWindow> w = openAdjust(customer);
    QVERIFY(w);
    w->show();
    QCOMPARE(w->EditState, int(BillNew));
    QVERIFY(w->Label3->isHidden());
    QVERIFY(w->DBGridEh1->isHidden());
    QVERIFY(w->sfkzh->isHidden());
    typeInto(w->partyEdit(), QStringLiteral("P1"));
    QCOMPARE(w->partyCode(), QStringLiteral("P1"));
    QCOMPARE(w->Label3->text() + " " + w->Label4->text(), before);
    QVERIFY(!w->Label3->isHidden());
    w->cb1->setCurrentIndex(type);
    QCOMPARE(qobject_cast<QLabel *>(w->headerGrid->itemAtPosition(1, 2)->widget())->text(),
             type == 0 ? QStringLiteral("增加金额*：") : QStringLiteral("减少金额*："));
    typeInto(w->sfkje, QStringLiteral("100"));
    QVERIFY(w->BsaveClick());
    QVERIFY(p.calls().isEmpty());
    QCOMPARE(w->EditState, int(BillBrowse));
    const QString number = w->Billnum->text();
    QVERIFY(number.startsWith(customer ? "YSTZ20240305" : "YFTZ20240305"));
    const AdjustSide &side = w->side();
    QCOMPARE(b.f.rows(QStringLiteral("select %1, Tztype, Tzsum, czy from %2 where Billnum=?")
                          .arg(side.partyColumn, side.header),
                      {number}),
             QStringLiteral("P1|%1|100|Admin").arg(side.types.value(type)));
    QCOMPARE(b.f.rows("select Getsum, Paysum, PayGettype, coalesce(khnum,''), coalesce(gysnum,''), coalesce(banknum,'') "
                      "from V_BankAllList where Billnum=?",
                      {number}),
             ledger);
    QCOMPARE(w->Label3->text(), after);
    QCOMPARE(b.f.scalar(customer ? "select YsSum from T_kh where khnum='P1'" : "select YfSum from T_gys where gysnum='P1'")
                 .toDouble(),
             balance);
    QCOMPARE(b.f.scalar("select count(*) from Syslogs where cztype='新增' and Somelist like ?", {QStringLiteral("单号：") + number + "%"})
                 .toInt(),
             1);
}

void tst_FundBillWindows::adjustmentRefusals_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // object name of the edit that takes the focus
    // The frame compares the amount as a number: "0.00" moves no money either.
    QTest::newRow("zero") << true << "P1" << "0" << "收款金额不能为零！" << "sfkje";
    QTest::newRow("zero with decimals") << true << "P1" << "0.00" << "收款金额不能为零！" << "sfkje";
    QTest::newRow("empty, supplier") << false << "P1" << "" << "付款金额不能为零！" << "sfkje";
    QTest::newRow("neither party nor amount") << true << "" << "" << "收款金额不能为零！" << "sfkje";
    QTest::newRow("negative") << true << "P1" << "-5" << "调整金额必需大于零！" << "sfkje";
    QTest::newRow("negative, supplier") << false << "P1" << "-0.01" << "调整金额必需大于零！" << "sfkje";
    QTest::newRow("no customer") << true << "" << "5" << "请选择客户！" << "kh";
    QTest::newRow("no supplier") << false << "" << "5" << "请选择供应商！" << "gys";
}

void tst_FundBillWindows::adjustmentRefusals()
{
    QFETCH(bool, customer);
    QFETCH(QString, party);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Books b;
    ScriptedPrompter p;
    QPointer<AdjustBillWindow> w = openAdjust(customer);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (!party.isEmpty())
        typeInto(w->partyEdit(), party);
    typeInto(w->sfkje, amount);
    QVERIFY(!w->BsaveClick());
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(w->focusWidget() ? w->focusWidget()->objectName() : QString(), focus);
    QCOMPARE(w->EditState, int(BillNew));
    QCOMPARE(w->Billnum->text(), QStringLiteral("自动编号"));
    QCOMPARE(b.f.scalar("select count(*) from V_BankAllList").toInt(), 0);
    QCOMPARE(b.f.scalar(QStringLiteral("select count(*) from %1").arg(w->side().header)).toInt(), 0);
}

void tst_FundBillWindows::settledAdjustmentIsLocked_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<int>("oldtrue");
    QTest::addColumn<QString>("lock"); // empty: not locked
    QTest::newRow("receipt line typed by hand") << true << 0 << "该单据已执行收款操作，无法删除！";
    QTest::newRow("payment line typed by hand") << false << 0 << "该单据已执行付款操作，无法删除！";
    QTest::newRow("receipt line of a goods bill") << true << 1 << "";
}

void tst_FundBillWindows::settledAdjustmentIsLocked()
{
    QFETCH(bool, customer);
    QFETCH(int, oldtrue);
    QFETCH(QString, lock);
    Books b;
    ScriptedPrompter p;
    const QString number = savedAdjustment(customer);
    QVERIFY(!number.isEmpty());
    QVERIFY(b.f.exec(QStringLiteral("insert into %1(Billnum, oldBillnum, oldtrue) values(?,?,?)")
                         .arg(customer ? "B_Getlist" : "B_Paylist"),
                     {customer ? "XSSK202403050001" : "JHFK202403050001", number, oldtrue}));
    QPointer<AdjustBillWindow> w = openAdjust(customer, number, OpenBrowse);
    QVERIFY(w);
    QCOMPARE(w->EditState, int(BillBrowse));
    QCOMPARE(w->Billnum->text(), number);
    QCOMPARE(w->partyEdit()->text(), customer ? QStringLiteral("甲客户") : QStringLiteral("甲供应商"));
    QCOMPARE(w->sfkje->text(), QStringLiteral("80"));
    QVERIFY(w->Label3->isHidden());
    const QString before = b.f.dump();

    // 删除 is answered 取消 when it gets as far as asking.
    p.answer(2);
    QCOMPARE(w->BdelClick(), false);
    QCOMPARE(w->BeditClick(), lock.isEmpty());
    if (lock.isEmpty()) {
        QCOMPARE(p.texts(), QStringList{QStringLiteral("确认删除此单据吗？")});
        QCOMPARE(w->EditState, int(BillEdit));
    } else {
        QCOMPARE(p.texts(), (QStringList{lock, lock}));
        QCOMPARE(p.last().icon, 3);
        QCOMPARE(w->EditState, int(BillBrowse));
    }
    QCOMPARE(b.f.dump(), before);
}

void tst_FundBillWindows::sourceGridKeysAndCloseQuestion()
{
    Books b;
    ScriptedPrompter p;
    auto *w = new SourceLineBill(sourceLineKind(false));
    QPointer<SourceLineBill> guard(w);
    w->openBill(QString(), OpenNew);
    w->show();
    QCOMPARE(w->EditState, int(BillNew));
    QCOMPARE(w->Btzdfk->toolTip(), QStringLiteral("自动收款"));
    QVERIFY(w->linesOpen);
    QVERIFY(!w->DBGridEh1->isGridReadOnly());
    QCOMPARE(w->DBGridEh1->footerDisplayText(0), QStringLiteral("合计"));

    // A save without lines is refused by the frame.
    typeInto(w->kh, QStringLiteral("P1"));
    typeInto(w->sfkje, QStringLiteral("10"));
    QVERIFY(!w->BsaveClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("无明细数据，无法保存！")});
    p.clear();

    // The lines as a line view gives them.
    w->DBGridEh1->setRows({QStringLiteral("oldbillnum"), QStringLiteral("thisget"), QStringLiteral("rem")}, {});
    GridModel *m = w->DBGridEh1->gridModel();
    const int source = m->appendRow();
    m->setValue(source, QStringLiteral("oldbillnum"), QStringLiteral("XSCK202403010001"));
    m->setValue(source, QStringLiteral("thisget"), 25);
    const int empty = m->appendRow();

    // Enter on a line without source runs the source-bill command.
    makeCurrent(w->DBGridEh1, empty, QStringLiteral("oldbillnum"));
    QTest::keyClick(w->DBGridEh1, Qt::Key_Return);
    QCOMPARE(w->sourcePicks, 1);
    // No amount without a source bill.
    makeCurrent(w->DBGridEh1, empty, QStringLiteral("thisget"));
    QTest::keyClick(w->DBGridEh1, '5');
    QVERIFY(!w->DBGridEh1->inPlaceEditor());
    QVERIFY(m->value(empty, QStringLiteral("thisget")).toString().isEmpty());

    // "-" turns the sign of the figure, both ways.
    makeCurrent(w->DBGridEh1, source, QStringLiteral("thisget"));
    QCOMPARE(w->CurrentSourceNumber, QStringLiteral("XSCK202403010001"));
    QTest::keyClick(w->DBGridEh1, '-');
    QCOMPARE(m->value(source, QStringLiteral("thisget")).toDouble(), -25.0);
    QTest::keyClick(w->DBGridEh1, '-');
    QCOMPARE(m->value(source, QStringLiteral("thisget")).toDouble(), 25.0);
    QVERIFY(w->Modified);
    QVERIFY(p.calls().isEmpty());

    // The changed bill asks before it closes: 取消 keeps it, 确定 lets it go.
    p.answer(2);
    QVERIFY(!w->close());
    QVERIFY(guard);
    QCOMPARE(p.texts(), QStringList{QStringLiteral("    单据未保存，是否退出?")});
    QCOMPARE(p.last().icon, 1);
    QCOMPARE(p.last().buttons, 2);
    p.answer(1);
    QVERIFY(w->close());
    QCOMPARE(p.calls().size(), 2);
    delete guard.data();
}

void tst_FundBillWindows::layoutsOfAKindThatKeepsItsOwn_data()
{
    QTest::addColumn<bool>("ownLayouts");
    QTest::newRow("kind keeps its own layouts") << true;
    QTest::newRow("layout under the caption") << false;
}

void tst_FundBillWindows::layoutsOfAKindThatKeepsItsOwn()
{
    QFETCH(bool, ownLayouts);
    Books b;
    ScriptedPrompter p;
    const BillKind kind = sourceLineKind(ownLayouts);
    QVERIFY(b.f.exec("delete from TableSetup where Talname=?", {kind.caption}));
    QVERIFY(b.f.exec("insert into TableSetup (Talname, Colnum, Colkey, Colname, width, vis, RepColnum, RepColname, "
                     "RepWidth, Repvis) values (?,3,'rem','备注',33,1,3,'备注',33,1)",
                     {kind.caption}));
    auto *w = new SourceLineBill(kind);
    QPointer<SourceLineBill> guard(w);
    w->openBill(QString(), OpenNew);
    const int rem = w->DBGridEh1->columnOf(QStringLiteral("rem"));
    // Loaded only under the caption of a kind that uses the stored layouts.
    QCOMPARE(w->DBGridEh1->columnWidthPx(rem) == 33, !ownLayouts);
    w->DBGridEh1->setColumnWidthPx(rem, 150);
    w->LayoutChanged = true;
    QVERIFY(w->close());
    QCOMPARE(b.f.scalar("select width from TableSetup where Talname=? and Colkey='rem'", {kind.caption}).toInt(),
             ownLayouts ? 33 : 150);
    QVERIFY(p.calls().isEmpty());
    delete guard.data();
}

void tst_FundBillWindows::newBillStartsInItsFirstEdit_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("focus");   // object name of the control with the caret
    QTest::addColumn<QString>("account"); // the account edit's text: the default account where it is shown
    QTest::newRow("收款单") << "收款单" << "kh" << "现金";
    QTest::newRow("付款单") << "付款单" << "gys" << "现金";
    QTest::newRow("核销单") << "核销单" << "kh" << "";
    QTest::newRow("其他收款单") << "其他收款单" << "kh" << "现金";
    QTest::newRow("其他付款单") << "其他付款单" << "gys" << "现金";
    QTest::newRow("费用支出单") << "费用支出单" << "sfkzh" << "现金";
    QTest::newRow("资金调拨单") << "资金调拨单" << "sfkzh" << "现金";
    QTest::newRow("账户资金调整") << "账户资金调整" << "sfkzh" << "现金";
    QTest::newRow("应收款调整") << "应收款调整" << "kh" << "";
    QTest::newRow("应付款调整") << "应付款调整" << "gys" << "";
    QTest::newRow("其他入库单") << "其他入库单" << "ck" << "";
    QTest::newRow("其他出库单") << "其他出库单" << "ck" << "";
    QTest::newRow("仓库调拨单") << "仓库调拨单" << "ck" << "";
    QTest::newRow("库存盘点单") << "库存盘点单" << "ck" << "";
    QTest::newRow("商品调价单") << "商品调价单" << "ck" << "";
    QTest::newRow("销售出库单") << "销售出库单" << "kh" << "现金";
    QTest::newRow("销售退货单") << "销售退货单" << "kh" << "现金";
    QTest::newRow("销售订单") << "销售订单" << "kh" << "现金";
    QTest::newRow("采购入库单") << "采购入库单" << "gys" << "现金";
    QTest::newRow("采购退货单") << "采购退货单" << "gys" << "现金";
    QTest::newRow("采购订单") << "采购订单" << "gys" << "现金";
}

// Opened from the menu, a new bill has one focus: the caret in its party or,
// without one, its warehouse or account, and no date section marked beside
// it. 新增 after another edit starts there again. Only a shown account edit
// takes the default account.
void tst_FundBillWindows::newBillStartsInItsFirstEdit()
{
    QFETCH(QString, caption);
    QFETCH(QString, focus);
    QFETCH(QString, account);
    Books b;
    QVERIFY(b.f.exec("update SysSetup set banknum='0001'"));
    QVERIFY(b.f.exec("insert into T_bankkey(num, bankkey) select '0001', '现金' "
                     "where not exists (select 1 from T_bankkey where num='0001')"));
    OpenSettingsRow();
    ScriptedPrompter p;
    MdiMain main;
    QVERIFY(main.showActive());
    QPointer<TBasemdibillfrm> w = openNewBill(caption);
    QVERIFY(w);
    QCOMPARE(w->caption(), caption);
    QCOMPARE(w->EditState, int(BillNew));
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    auto *dateText = w->Billdate->findChild<QLineEdit *>();
    QVERIFY(dateText);
    QVERIFY2(!dateText->hasSelectedText(), qPrintable(dateText->selectedText()));
    QCOMPARE(w->sfkzh->text(), account);
    QCOMPARE(w->BankNum, account.isEmpty() ? QString() : QStringLiteral("0001"));

    w->zy->setFocus();
    QVERIFY(w->BaddClick());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(p.messages(), QStringList());
}

void tst_FundBillWindows::windowsWithoutLinesKeepTheirSize_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::newRow("资金调拨单") << "资金调拨单" << QSize(582, 316);
    QTest::newRow("账户资金调整") << "账户资金调整" << QSize(581, 318);
    QTest::newRow("应收款调整") << "应收款调整" << QSize(577, 319);
    QTest::newRow("应付款调整") << "应付款调整" << QSize(583, 328);
}

// A fixed single border: the client area of the form, its controls inside
// it, no maximise and no growing.
void tst_FundBillWindows::windowsWithoutLinesKeepTheirSize()
{
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    Books b;
    ScriptedPrompter p;
    MdiMain main;
    QVERIFY(main.showActive());
    QPointer<TBasemdibillfrm> w = openNewBill(caption);
    QVERIFY(w);
    QCOMPARE(w->size(), client);
    QVERIFY2(w->layout()->minimumSize().width() <= client.width()
                 && w->layout()->minimumSize().height() <= client.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(w->layout()->minimumSize().width())
                            .arg(w->layout()->minimumSize().height())));
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub);
    QCOMPARE(sub->contentsRect().size(), client);
    QCOMPARE(sub->minimumSize(), sub->maximumSize());
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(p.messages(), QStringList());
}

void tst_FundBillWindows::billNumberShownWhole_data()
{
    QTest::addColumn<QString>("caption");
    for (const char *caption : {"收款单", "付款单", "核销单", "其他收款单", "其他付款单", "费用支出单", "资金调拨单",
                                "账户资金调整", "应收款调整", "应付款调整"})
        QTest::newRow(caption) << QString::fromUtf8(caption);
}

// A saved bill's number, code and all (the widest digits too), shows whole
// in every fund window, the fixed-size ones as well: the text fits the
// edit's content width. (That the fixed-size windows still hold their
// controls is windowsWithoutLinesKeepTheirSize's.)
void tst_FundBillWindows::billNumberShownWhole()
{
    QFETCH(QString, caption);
    Books b;
    ScriptedPrompter p;
    MdiMain main;
    QVERIFY(main.showActive());
    QPointer<TBasemdibillfrm> w = openNewBill(caption);
    QVERIFY(w);
    QLineEdit *edit = w->Billnum;
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit);
    const QMargins text = edit->textMargins();
    const int room = contents.width() - text.left() - text.right() - 4; // the line edit's own 2 px either side
    const QFontMetrics fm(edit->font());
    for (const QString &digits : {QStringLiteral("202612150001"), QStringLiteral("888888888888")}) {
        const QString number = w->billKind().code + digits;
        QCOMPARE(number.size(), 16);
        edit->setText(number);
        QVERIFY2(fm.horizontalAdvance(number) <= room,
                 qPrintable(QStringLiteral("%1: %2 px in %3").arg(number).arg(fm.horizontalAdvance(number)).arg(room)));
    }
    QCOMPARE(p.messages(), QStringList());
}

// A line amount left out of range shows its box once, however the cell is
// left, with the box a real modal window under which the event loop runs;
// the amount goes back to 0.
void tst_FundBillWindows::oneBoxPerRefusal_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("message");

    for (const char *way : {"Tab", "Enter", "click elsewhere"}) {
        QTest::addRow("其他收款单 收款金额, %s", way) << "其他收款单" << way << "收款金额超出范围！";
        QTest::addRow("费用支出单 费用金额, %s", way) << "费用支出单" << way << "费用金额超出范围！";
    }
}

void tst_FundBillWindows::oneBoxPerRefusal()
{
    QFETCH(QString, caption);
    QFETCH(QString, way);
    QFETCH(QString, message);
    Books b;
    ScriptedPrompter p;
    MdiMain main;
    QVERIFY(main.showActive());
    QPointer<OtherBillWindow> w = qobject_cast<OtherBillWindow *>(openNewBill(caption));
    QVERIFY(w);
    w->AddListClick();
    DataGrid *grid = w->DBGridEh1;
    grid->setValue(0, w->otherKind().itemColumn, QStringLiteral("利息"));
    makeCurrent(grid, 0, w->otherKind().lineAmountColumn);
    grid->edit(grid->currentIndex());
    QLineEdit *editor = grid->inPlaceEditor();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1000000000000"));

    ModalBoxPrompter boxes(p);
    if (way == u"Tab")
        QTest::keyClick(editor, Qt::Key_Tab);
    else if (way == u"Enter")
        QTest::keyClick(editor, Qt::Key_Return);
    else
        QTest::mouseClick(w->zy, Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(grid->value(0, w->otherKind().lineAmountColumn).toDouble(), 0.0);
}

QTEST_MAIN(tst_FundBillWindows)
#include "tst_fundbillwindows.moc"
