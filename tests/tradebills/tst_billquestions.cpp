// The goods-bill windows ask "save?" exactly when the user changed
// something, typed or not yet left, and the line grid refuses what a cell
// cannot hold or keep.
#include "platform/windows/datagrid.h"
#include "salesshop.h"
#include "support/scriptedprompter.h"
#include "tradebills/billlookup.h"
#include "tradebills/windows/bill_goodsinbackfrm.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsinorderfrm.h"
#include "tradebills/windows/bill_goodsoutbackfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"
#include "tradebills/windows/tradebillparts.h"
#include "tradewindowtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

class tst_BillQuestions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unchangedBillAsksNothing_data();
    void unchangedBillAsksNothing();
    void typedValueAsks_data();
    void typedValueAsks();
    void savingFromTheQuestionKeepsTheTypedValue();
    void userWithoutAddRightIsNotAsked();
    void goodsTypedOverAnOrderLineDropTheLink();
    void figureACellCannotHoldIsRefused_data();
    void figureACellCannotHoldIsRefused();
    void typedWarehouseDropsSourceLines_data();
    void typedWarehouseDropsSourceLines();

private:
    std::unique_ptr<SalesShop> s;
};

namespace {

const QString SaveQuestion = QStringLiteral("单据已修改，是否保存数据？");
const QString CancelQuestion = QStringLiteral("数据已修改，是否保存数据？");
const QString CloseQuestion = QStringLiteral("     单据未保存，是否退出?");

TBasemdibillywfrm *openBill(const QString &caption, const QString &number = {}, int mode = OpenNew)
{
    const QString owner = QStringLiteral("mainfrm");
    if (caption == u"销售订单")
        return ShowSalesOrderBill(owner, number, mode);
    if (caption == u"销售出库单")
        return ShowSalesOutBill(owner, number, mode);
    if (caption == u"销售退货单")
        return ShowSalesReturnBill(owner, number, mode);
    if (caption == u"采购订单")
        return ShowPurchaseOrderBill(owner, number, mode);
    if (caption == u"采购入库单")
        return ShowPurchaseInBill(owner, number, mode);
    return ShowPurchaseReturnBill(owner, number, mode);
}

void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
}

// A saved sales-out of G1 2 x 10 to K1 from C1, with the second 票据类型.
QString savedSalesOut()
{
    SalesOutBill b = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 2, 10)});
    b.invoiceType = invoiceTypeItems().value(1);
    QString receipt;
    if (CheckSalesOutSave(b) != SaveCheck::Ok || !WriteSalesOutBill(b, QStringLiteral("销售出库单"), "新增", receipt))
        return {};
    return b.billnum;
}

// The cell's editor open, as a click or a key into the cell leaves it.
QLineEdit *openCell(DataGrid *grid, int row, const QString &field)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, grid->columnOf(field)));
    grid->edit(grid->currentIndex());
    QLineEdit *editor = grid->inPlaceEditor();
    if (editor)
        editor->selectAll();
    return editor;
}

// Keys with any text, Chinese too (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void act(TBasemdibillfrm *w, const QString &action)
{
    QToolButton *b = action == u"前单" ? w->Btup : action == u"取消" ? w->Bqx : w->Bclose;
    QVERIFY(b->isEnabled());
    b->click();
}

} // namespace

void tst_BillQuestions::init()
{
    s = std::make_unique<SalesShop>();
    QVERIFY(s->f.exec("insert into T_gys(gysnum,gysname) values('S1','供应商一')"));
    QVERIFY(s->f.exec("insert into T_Storage(cknum,ckname) values('C2','二号库')"));
    QVERIFY(s->f.exec("update SysSetup set cknum='C1', SaveFalsh=0 where Autoid=1"));
    QVERIFY(OpenSettingsRow());
}

void tst_BillQuestions::cleanup()
{
    closeTradeBillWindows();
    s.reset();
}

void tst_BillQuestions::unchangedBillAsksNothing_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("step"); // the show step before the action
    QTest::addColumn<QString>("action");
    for (const char *caption : {"销售订单", "销售出库单", "销售退货单", "采购订单", "采购入库单", "采购退货单"}) {
        for (const char *action : {"前单", "取消", "关闭"})
            QTest::addRow("%s, opened, %s", caption, action) << caption << "opened" << action;
    }
    // The stored bill's 票据类型 is not the first: emptying the window resets it.
    for (const char *action : {"取消", "关闭"}) {
        QTest::addRow("销售出库单, 新增 after a stored bill, %s", action) << "销售出库单" << "新增" << action;
        QTest::addRow("销售出库单, 修改, %s", action) << "销售出库单" << "修改" << action;
    }
}

// Whatever the window fills in itself is no change: no question.
void tst_BillQuestions::unchangedBillAsksNothing()
{
    QFETCH(QString, caption);
    QFETCH(QString, step);
    QFETCH(QString, action);
    ScriptedPrompter p;
    QString stored;
    if (step != u"opened") {
        stored = savedSalesOut();
        QVERIFY(!stored.isEmpty());
    }
    QPointer<TBasemdibillywfrm> w = openBill(caption, stored, OpenBrowse);
    QVERIFY(w);
    showActive(w);
    if (step == u"新增")
        QVERIFY(w->BaddClick());
    else if (step == u"修改")
        QVERIFY(w->BeditClick());
    QCOMPARE(w->EditState, step == u"修改" ? int(BillEdit) : int(BillNew));
    QVERIFY(!w->Modified);
    p.clear();
    act(w, action);
    settle();
    const QStringList expected = action == u"前单" && stored.isEmpty() ? QStringList{QStringLiteral("当前单据体无单据！")}
                                                                       : QStringList{};
    QCOMPARE(p.texts(), expected);
    if (action == u"关闭") {
        QVERIFY(!w || !w->isVisible());
    } else {
        QCOMPARE(w->EditState, int(BillBrowse));
        QCOMPARE(w->zt->text(), QStringLiteral("[浏览]"));
    }
}

void tst_BillQuestions::typedValueAsks_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("question");
    for (const char *where : {"customer", "grid cell"}) {
        QTest::addRow("%s, 取消", where) << where << "取消" << CancelQuestion;
        QTest::addRow("%s, 前单", where) << where << "前单" << SaveQuestion;
        QTest::addRow("%s, 关闭", where) << where << "关闭" << CloseQuestion;
    }
}

// A value typed with the focus still in its edit (the tool buttons take
// none) is a change: the question comes, and 取消 of it keeps the text.
void tst_BillQuestions::typedValueAsks()
{
    QFETCH(QString, where);
    QFETCH(QString, action);
    QFETCH(QString, question);
    ScriptedPrompter p;
    const QString stored = savedSalesOut();
    QVERIFY(!stored.isEmpty());
    QPointer<TBasemdibillywfrm> w = openBill(QStringLiteral("销售出库单"), stored, OpenBrowse);
    QVERIFY(w);
    showActive(w);
    QLineEdit *typed = nullptr;
    QString text;
    if (where == u"customer") {
        QVERIFY(w->BaddClick());
        typed = w->kh;
        typed->setFocus();
        text = QStringLiteral("K1");
    } else {
        QVERIFY(w->BeditClick());
        typed = openCell(w->DBGridEh1, 0, QStringLiteral("Quantity"));
        QVERIFY(typed);
        text = QStringLiteral("3");
    }
    QTest::keyClicks(typed, text);
    QVERIFY(!w->Modified);
    p.clear();
    p.answer(3); // 取消 / 否 of the question: the window stays as it is
    act(w, action);
    settle();
    QCOMPARE(p.texts(), QStringList{question});
    QVERIFY(w && w->isVisible());
    QVERIFY(w->EditState != BillBrowse);
    QCOMPARE(typed->text(), text);
}

// 保存 answered to 取消's question saves the figure still in its cell editor.
void tst_BillQuestions::savingFromTheQuestionKeepsTheTypedValue()
{
    ScriptedPrompter p;
    const QString stored = savedSalesOut();
    QVERIFY(!stored.isEmpty());
    QPointer<TBasemdibillywfrm> w = openBill(QStringLiteral("销售出库单"), stored, OpenBrowse);
    QVERIFY(w);
    showActive(w);
    QVERIFY(w->BeditClick());
    QLineEdit *editor = openCell(w->DBGridEh1, 0, QStringLiteral("Quantity"));
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("3"));
    p.clear();
    p.answer(1);
    act(w, QStringLiteral("取消"));
    QCOMPARE(p.texts(), QStringList{CancelQuestion});
    QCOMPARE(w->EditState, int(BillBrowse));
    QCOMPARE(s->f.scalar("select Quantity||'/'||Unitsum from B_GoodsOutList where Billnum=?", {stored}).toString(),
             QStringLiteral("3.0/30.0"));
}

// A user without the add right opens a bill window: it shows no bill and asks nothing.
void tst_BillQuestions::userWithoutAddRightIsNotAsked()
{
    s->f.addUser("op", "", "操作员");
    QVERIFY(s->f.exec("delete from UserMod where Username='op' and Modname='销售出库单'"));
    QVERIFY(s->f.exec("insert into UserMod(Username,Modname,IsRun,Isadd,IsEdit,Isdel,Isfind,IsPrint) "
                      "values('op','销售出库单','√','ㄨ','√','√','√','√')"));
    QVERIFY(s->f.open("T1", "op", "操作员"));
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = openBill(QStringLiteral("销售出库单"));
    QVERIFY(w);
    QCOMPARE(p.texts(), QStringList{});
    QCOMPARE(w->EditState, int(BillBrowse));
    QVERIFY(!w->Bsave->isEnabled());
    w->Bclose->click();
    settle();
    QCOMPARE(p.texts(), QStringList{});
}

// Other goods typed over a line taken from an order are no longer the
// order's: the line loses its link and the bill saves.
void tst_BillQuestions::goodsTypedOverAnOrderLineDropTheLink()
{
    ScriptedPrompter p;
    SalesOrderBill order = SalesShop::order({SalesShop::line(QStringLiteral("G1"), 2, 10)});
    const QString number = s->save(order);
    QVERIFY2(!number.isEmpty(), qPrintable(p.texts().join('|')));
    QPointer<TBasemdibillywfrm> w = openBill(QStringLiteral("销售出库单"), number);
    QVERIFY(w);
    showActive(w);
    QCOMPARE(column(w->DBGridEh1, QStringLiteral("Ordernum")), QStringList{number});
    QLineEdit *editor = openCell(w->DBGridEh1, 0, QStringLiteral("goodsnum"));
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("g2"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(column(w->DBGridEh1, QStringLiteral("goodsnum")), QStringList{"G2"});
    QCOMPARE(column(w->DBGridEh1, QStringLiteral("Ordernum")), QStringList{""});
    QCOMPARE(column(w->DBGridEh1, QStringLiteral("OrderRow")), QStringList{""});
    QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(s->f.scalar("select goodsnum||'/'||coalesce(ordernum,'') from B_GoodsOutList").toString(),
             QStringLiteral("G2/"));
    // The order delivered nothing.
    QCOMPARE(s->f.scalar("select sum(outQuantity) from B_Goutorderlist").toDouble(), 0.0);
}

void tst_BillQuestions::figureACellCannotHoldIsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saveOpen");    // left by 保存 with the editor open, else by Tab
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<double>("value");   // the cell's value afterwards
    QTest::addColumn<double>("amount");  // of the line 2 x 10 afterwards
    // Past what a stored figure carries: the range words, not those of a
    // negative figure; the line goes back to the 2 x 10 it was.
    const QString quantity = QStringLiteral("数量超出范围！");
    QTest::newRow("quantity 1e12") << "Quantity" << "1000000000000" << false << quantity << 2.0 << 20.0;
    // Digits past what any number holds: refused before the cell takes them.
    QTest::newRow("quantity of 400 digits") << "Quantity" << QString(400, u'9') << false << quantity << 2.0 << 20.0;
    // Just below the limit, the quantity makes an amount past the books' range.
    QTest::newRow("quantity just below the limit") << "Quantity" << "999999999999" << false << "金额超出范围！" << 2.0
                                                   << 20.0;
    QTest::newRow("quantity whose amount is just inside the range") << "Quantity" << "899999999999" << false << ""
                                                                    << 899999999999.0 << 8999999999990.0;
    // Text that is no figure ("nan", "inf", an exponent) is never read as a
    // figure: refused with its own words, the cell keeps what it had.
    const QString noQuantity = QStringLiteral("数量必须是数字！");
    QTest::newRow("quantity nan") << "Quantity" << "nan" << false << noQuantity << 2.0 << 20.0;
    QTest::newRow("quantity inf") << "Quantity" << "inf" << false << noQuantity << 2.0 << 20.0;
    QTest::newRow("quantity 1e308") << "Quantity" << "1e308" << false << noQuantity << 2.0 << 20.0;
    QTest::newRow("price nan") << "Price" << "nan" << false << "单价必须是数字！" << 10.0 << 20.0;
    QTest::newRow("price 1e308") << "Price" << "1e308" << false << "单价必须是数字！" << 10.0 << 20.0;
    QTest::newRow("amount inf") << "Unitsum" << "inf" << false << "金额必须是数字！" << 20.0 << 20.0;
    QTest::newRow("rate nan") << "Rebate" << "nan" << false << "折扣率必须是数字！" << 100.0 << 20.0;
    QTest::newRow("tax 1e308") << "Tax" << "1e308" << false << "税率必须是数字！" << 0.0 << 20.0;
    // Saved with the cell open: the check before the line is posted; a
    // refusal there stops the save at its cell, and the next save takes the
    // line as it was set back.
    QTest::newRow("quantity 1e12, 保存") << "Quantity" << "1000000000000" << true << quantity << 2.0 << 20.0;
    QTest::newRow("quantity nan, 保存") << "Quantity" << "nan" << true << noQuantity << 2.0 << 20.0;
    QTest::newRow("price inf, 保存") << "Price" << "inf" << true << "单价必须是数字！" << 10.0 << 20.0;
}

// A figure that is no finite number within the column's range is refused
// when its cell is left, with the cell's message; the bill then saves.
void tst_BillQuestions::figureACellCannotHoldIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, saveOpen);
    QFETCH(QString, message);
    QFETCH(double, value);
    QFETCH(double, amount);
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = openBill(QStringLiteral("销售出库单"));
    QVERIFY(w);
    showActive(w);
    w->KhNum = QStringLiteral("K1");
    w->kh->setText(QStringLiteral("客户一"));
    addLine(w, QStringLiteral("G1"), 2, 10);
    QLineEdit *editor = openCell(w->DBGridEh1, 0, field);
    QVERIFY(editor);
    editor->insert(typed); // pasted: no key filter on the way
    bool saved = false;
    if (!saveOpen) {
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::processEvents();
    } else {
        saved = w->BsaveClick();
        QVERIFY2(saved == message.isEmpty(), qPrintable(p.texts().join('|')));
        QCOMPARE(s->f.scalar("select count(*) from B_Goodsout").toInt(), saved ? 1 : 0);
        QCoreApplication::processEvents();
    }
    QCOMPARE(p.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(w->DBGridEh1->value(0, field).toDouble(), value);
    QCOMPARE(w->DBGridEh1->value(0, QStringLiteral("Unitsum")).toDouble(), amount);
    if (message.isEmpty())
        return;
    if (!saved)
        QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(s->f.scalar("select Quantity||'/'||Price||'/'||Unitsum from B_GoodsOutList").toString(),
             QStringLiteral("%1/%2/%3")
                 .arg(w->DBGridEh1->value(0, QStringLiteral("Quantity")).toDouble(), 0, 'f', 1)
                 .arg(w->DBGridEh1->value(0, QStringLiteral("Price")).toDouble(), 0, 'f', 1)
                 .arg(amount, 0, 'f', 1));
}

void tst_BillQuestions::typedWarehouseDropsSourceLines_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QStringList>("goods");
    QTest::newRow("another warehouse by code") << "C2" << "C2" << QStringList{"G2"};
    QTest::newRow("another warehouse by name") << "二号库" << "C2" << QStringList{"G2"};
    QTest::newRow("the same warehouse") << "C1库" << "C1" << QStringList{"G1", "G2"};
}

// A warehouse typed into a sales return drops the lines taken from earlier
// bills, as the warehouse picker does; lines of free goods stay.
void tst_BillQuestions::typedWarehouseDropsSourceLines()
{
    QFETCH(QString, typed);
    QFETCH(QString, warehouse);
    QFETCH(QStringList, goods);
    ScriptedPrompter p;
    SalesOutBill sale = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 4, 10)});
    const QString sold = s->save(sale);
    QVERIFY(!sold.isEmpty());
    QPointer<TBasemdibillywfrm> w = openBill(QStringLiteral("销售退货单"));
    QVERIFY(w);
    showActive(w);
    w->KhNum = QStringLiteral("K1");
    w->kh->setText(QStringLiteral("客户一"));
    QCOMPARE(w->CkNum, QStringLiteral("C1"));
    appendTradeBillLines(w, {SalesShop::line(QStringLiteral("G1"), 1, 10, sold, 1), SalesShop::line(QStringLiteral("G2"), 1, 12)},
                         sourceLinkFields());
    w->ck->setFocus();
    w->ck->selectAll();
    typeText(w->ck, typed);
    w->zy->setFocus();
    QCOMPARE(w->CkNum, warehouse);
    QCOMPARE(column(w->DBGridEh1, QStringLiteral("goodsnum")), goods);
    if (goods.size() == 1)
        QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
}

QTEST_MAIN(tst_BillQuestions)
#include "tst_billquestions.moc"
