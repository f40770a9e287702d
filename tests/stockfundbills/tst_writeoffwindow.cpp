// The write-off window driven as a bookkeeper drives it: 选源单 filling the
// grid that has the focus, the kind relabelling both grids, 自动分配 and a
// save, the locks that save puts on the receipt and sales-out windows, and the
// delete lifting them.
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "stockfundbills/windows/stockfundbillcommands.h"
#include "tradebills/openbill.h"
#include "stockfundbills/receiptbills.h"
#include "stockfundbills/windows/bill_othhxfrm.h"
#include "stockfundbills/windows/receiptbillwindow.h"
#include "stockfundbills/windows/sel_headbillfrm.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/salesshop.h"
#include "tradebills/windows/bill_goodsoutfrm.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

// 选源单 with every listed row ticked and confirmed.
bool pickAll(TBill_othhxfrm *w)
{
    whenModal<TSel_headbillfrm>([](TSel_headbillfrm *dlg) {
        dlg->FlatSpeedButton2Click();
        dlg->BtselClick();
    });
    return w->btreClick();
}

QString sourcesOf(const QVector<FundBillLine> &lines)
{
    QStringList out;
    for (const FundBillLine &l : lines)
        out << l.oldbillnum + "=" + QString::number(l.no) + "/" + QString::number(l.thisAmount);
    return out.join(u',');
}

QString columnTitles(DataGrid *g, const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << g->column(g->columnOf(f)).title;
    return out.join(u',');
}

TBill_othhxfrm *openActive()
{
    TBill_othhxfrm *w = ShowWriteOffBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    if (!w)
        return nullptr;
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
}

} // namespace

class tst_WriteOffWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void kindRelabelsBothGrids();
    void onlyTheMenuOpensIt();
    void pickerFillsFocusedGridThenSaveLocksAndDeleteFrees();
    void leavingGridOrAmountGoesBackToSourceLine();
    void refusedCellStopsTheSave_data();
    void refusedCellStopsTheSave();
};

void tst_WriteOffWindow::cleanup()
{
    settle();
    delete Bill_othhxfrm.data();
    delete Bill_getfrm.data();
    delete Bill_goodsoutfrm.data();
    settle();
}

// A new write-off is a customer's; switching the kind swaps the party edit,
// both grid labels and grid 2's captions, and empties both grids.
void tst_WriteOffWindow::kindRelabelsBothGrids()
{
    SalesShop s;
    ScriptedPrompter p;
    QPointer<TBill_othhxfrm> w = openActive();
    QVERIFY(w);
    QCOMPARE(w->cb1->currentText(), QStringLiteral("预收冲应收"));
    QCOMPARE(w->Label3->text() + "|" + w->Label4->text(), QStringLiteral("1、预收单据|2、应收单据"));
    const QStringList itemFields = {"oldtotsum", "yessum", "yhsum", "nosum", "thissum"};
    QCOMPARE(columnTitles(w->DBGridEh1, itemFields), QStringLiteral("总金额,已收金额,优惠金额,未收金额,本次核销*"));
    QCOMPARE(columnTitles(w->DBGridEh2, {"oldtotsum", "yessum", "nosum", "thissum"}),
             QStringLiteral("单据金额,已核销金额,未核销金额,本次核销*"));
    QVERIFY(w->kh->isVisible() && !w->gys->isVisible() && !w->sfkje->isVisible() && !w->sfkzh->isVisible());
    w->setAdvanceLines({FundBillLine{QStringLiteral("X1"), {}, {}, 10, 0, 0, 10, 0, {}}});
    w->setItemLines({FundBillLine{QStringLiteral("X2"), {}, {}, 10, 0, 0, 10, 0, {}}});

    w->cb1->setCurrentIndex(1);
    emit w->cb1->activated(1);
    QCOMPARE(w->Label3->text() + "|" + w->Label4->text(), QStringLiteral("1、预付单据|2、应付单据"));
    QCOMPARE(columnTitles(w->DBGridEh1, itemFields), QStringLiteral("总金额,已付金额,优惠金额,未付金额,本次核销*"));
    QVERIFY(!w->kh->isVisible() && w->gys->isVisible());
    QCOMPARE(w->DBGridEh1->rowCount() + w->DBGridEh2->rowCount(), 0);

    w->cb1->setCurrentIndex(0);
    emit w->cb1->activated(0);
    QCOMPARE(w->Label3->text() + "|" + w->Label4->text(), QStringLiteral("1、预收单据|2、应收单据"));
    QCOMPARE(columnTitles(w->DBGridEh1, {"yessum", "nosum"}), QStringLiteral("已收金额,未收金额"));
    // The menu again only brings the open window forward.
    QCOMPARE(ShowWriteOffBill(QStringLiteral("mainfrm"), QString(), OpenNew), w.data());
    QVERIFY(p.calls().isEmpty());
}

// 核销单 (N51) opens the window; a write-off's number opens nothing, and a
// second menu click only brings the open window forward.
void tst_WriteOffWindow::onlyTheMenuOpensIt()
{
    SalesShop s;
    ScriptedPrompter p;
    registerStockFundBillCommands();
    QVERIFY(!OpenBillByNumber(QStringLiteral("mainfrm"), QStringLiteral("ZJHX202403150001")));
    QVERIFY(!Bill_othhxfrm);
    QVERIFY(RunCommand(QStringLiteral("N51")));
    QPointer<TBill_othhxfrm> w = Bill_othhxfrm.data();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("核销单"));
    QCOMPARE(w->EditState, int(BillNew));
    QVERIFY(RunCommand(QStringLiteral("N51")));
    QCOMPARE(Bill_othhxfrm.data(), w.data());
}

// K1 paid 300 ahead and owes 500 and 300 on two sales. 选源单 in grid 1 lists
// the advance, in grid 2 the sales; 自动分配 applies the 300 to the first sale.
// Saved, the advance and that sale refuse 修改 in their windows; deleting the
// write-off frees them and K1's balances are as before.
void tst_WriteOffWindow::pickerFillsFocusedGridThenSaveLocksAndDeleteFrees()
{
    SalesShop s;
    SalesOutBill a = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 5, 100)});
    SalesOutBill b = SalesShop::salesOut({SalesShop::line(QStringLiteral("G2"), 3, 100)});
    const QString sale1 = s.save(a), sale2 = s.save(b);
    QVERIFY(!sale1.isEmpty() && !sale2.isEmpty());
    ScriptedPrompter p;
    ReceiptBill advance;
    advance.billdate = QStringLiteral("2024-03-15");
    advance.party = QStringLiteral("K1");
    advance.partyName = QStringLiteral("客户一");
    advance.kind = receiptSide().kinds[1].text;
    advance.account = QStringLiteral("A1");
    advance.amount = 300;
    QVERIFY(WriteReceiptBill(receiptSide(), advance, QStringLiteral("新增")));
    const QString balanceBefore = s.f.rows("select YsSum, YusSum, BalSum from T_kh where khnum='K1'");

    QPointer<TBill_othhxfrm> w = openActive();
    QVERIFY(w);
    w->DBGridEh2->setFocus();
    QVERIFY(w->btre->isEnabled());
    QVERIFY(!pickAll(w)); // no customer yet
    QCOMPARE(p.texts(), QStringList{QStringLiteral("请先选择客户！")});
    p.clear();
    typeInto(w->kh, QStringLiteral("K1"));
    QCOMPARE(w->KhNum, QStringLiteral("K1"));
    QVERIFY(!w->btre->isEnabled()); // the focus is on the customer edit

    w->DBGridEh2->setFocus();
    QVERIFY(pickAll(w));
    QCOMPARE(sourcesOf(w->advanceLines()), advance.billnum + "=300/0");
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    // The picker has closed: the window is active again before the click into grid 2.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->DBGridEh1->setFocus();
    QVERIFY(w->btre->isEnabled());
    QVERIFY(pickAll(w));
    QCOMPARE(sourcesOf(w->itemLines()), sale1 + "=500/0," + sale2 + "=300/0");
    QCOMPARE(w->DBGridEh2->rowCount(), 1);

    w->btskClick();
    QCOMPARE(sourcesOf(w->advanceLines()), advance.billnum + "=300/300");
    QCOMPARE(sourcesOf(w->itemLines()), sale1 + "=500/300," + sale2 + "=300/0");
    // The second sale settles nothing: the save names it.
    QVERIFY(!w->BsaveClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("第2条单据的核销金额为 0 ，无法保存！！")});
    p.clear();
    w->setItemLines({w->itemLines().first()});
    QVERIFY(w->BsaveClick());
    const QString number = w->Billnum->text();
    QVERIFY(number.startsWith(QStringLiteral("ZJHX")));
    QCOMPARE(w->EditState, int(BillBrowse));
    QVERIFY(w->DBGridEh2->isGridReadOnly());
    QCOMPARE(s.f.rows("select YsSum, YusSum from T_kh where khnum='K1'"), QStringLiteral("500|0"));

    // The locks, in the windows that would change the named bills.
    QPointer<TBill_getfrm> receipt = ShowReceiptBill(QStringLiteral("mainfrm"), advance.billnum, OpenBrowse);
    QVERIFY(receipt);
    QVERIFY(!receipt->BeditClick());
    QVERIFY(!receipt->BdelClick());
    QPointer<TBill_goodsoutfrm> sale = ShowSalesOutBill(QStringLiteral("mainfrm"), sale1, OpenBrowse);
    QVERIFY(sale);
    QVERIFY(!sale->BeditClick());
    QCOMPARE(p.texts(), QStringList({receiptSide().writtenOffEdit, receiptSide().writtenOffDelete,
                                     QStringLiteral("该单据已执行核销操作，无法删除！")}));
    p.clear();

    // Browsing: 选源单 refuses.
    QVERIFY(!w->pickSourcesFor(w->DBGridEh1));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("当前状态为：浏览模式")});
    p.clear();

    p.answer(1);
    QVERIFY(w->BdelClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("确认删除此单据吗？")});
    QCOMPARE(s.f.rows("select count(*) from B_othhx where Billnum=?", {number}), QStringLiteral("0"));
    QCOMPARE(s.f.rows("select YsSum, YusSum, BalSum from T_kh where khnum='K1'"), balanceBefore);
    p.clear();
    QVERIFY(CheckReceiptChange(receiptSide(), advance.billnum, FundWrite::Edit));
    QVERIFY(CheckSalesOutChange(sale1));
    QVERIFY(p.calls().isEmpty());
}

// Leaving either grid, or its 本次核销 column, puts the cursor back on the
// line of CurrentSourceNumber when that grid holds it. Grid 1's refused
// line keeps that number on the line the cursor went back to, and leaving
// grid 1 for grid 2 runs its line rule.
void tst_WriteOffWindow::leavingGridOrAmountGoesBackToSourceLine()
{
    SalesShop s;
    ScriptedPrompter p;
    QPointer<TBill_othhxfrm> w = openActive();
    QVERIFY(w);
    typeInto(w->kh, QStringLiteral("K1"));
    QCOMPARE(w->KhNum, QStringLiteral("K1"));
    const auto line = [](const char *number, double open) {
        return FundBillLine{QString::fromLatin1(number), {}, {}, open, 0, 0, open, 0, {}};
    };
    w->setAdvanceLines({line("XSSK1", 100), line("XSSK2", 50)});
    w->setItemLines({line("XSCK1", 80), line("XSCK2", 200)});
    const auto cell = [](DataGrid *g, int row, const char *field) {
        return g->model()->index(row, g->columnOf(QString::fromLatin1(field)));
    };

    for (DataGrid *g : {w->DBGridEh1, w->DBGridEh2}) {
        QCOMPARE(g->rowCount(), 2);
        const QString first = g->value(0, QStringLiteral("oldbillnum")).toString();
        g->setFocus();
        g->setCurrentIndex(cell(g, 1, "thissum"));
        QCOMPARE(w->CurrentSourceNumber, g->value(1, QStringLiteral("oldbillnum")).toString());
        // The cursor last moved to line 1, as after a refused entry.
        w->CurrentSourceNumber = first;
        g->setCurrentIndex(cell(g, 1, "rem"));
        QCOMPARE(g->currentIndex(), cell(g, 0, "rem"));
        // Another column than 本次核销 left: the cursor stays.
        g->setCurrentIndex(cell(g, 1, "rem"));
        w->CurrentSourceNumber = first;
        g->setCurrentIndex(cell(g, 1, "thissum"));
        QCOMPARE(g->currentRowIndex(), 1);
        w->zy->setFocus();
        QCOMPARE(g->currentRowIndex(), 0);
        // A number of the other grid moves nothing.
        g->setFocus();
        g->setCurrentRowIndex(1);
        w->CurrentSourceNumber = QStringLiteral("XSSK9");
        w->zy->setFocus();
        QCOMPARE(g->currentRowIndex(), 1);
    }
    QVERIFY(p.calls().isEmpty());

    // Grid 1: 150 on an advance with 100 open is refused on leaving the line;
    // the cursor is back on it and so is the number, so leaving the grid keeps it there.
    DataGrid *g1 = w->DBGridEh2;
    QVERIFY(!g1->isGridReadOnly()); // a new write-off from the menu takes typed amounts in grid 1
    g1->setFocus();
    g1->setCurrentRowIndex(0);
    g1->setValue(0, QStringLiteral("thissum"), 150.0);
    g1->setCurrentRowIndex(1);
    QCOMPARE(p.texts(), QStringList{QStringLiteral("本次核销金额不能大于未核销金额！")});
    QCOMPARE(g1->currentRowIndex(), 0);
    QCOMPARE(w->CurrentSourceNumber, QStringLiteral("XSSK1"));
    QCOMPARE(g1->value(0, QStringLiteral("thissum")).toDouble(), 0.0);
    w->zy->setFocus();
    QCOMPARE(g1->currentRowIndex(), 0);
    p.clear();

    // Straight from grid 1 into grid 2, the line rule runs too.
    g1->setFocus();
    g1->setValue(0, QStringLiteral("thissum"), -5.0);
    w->DBGridEh1->setFocus();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("核销金额与未核销金额的正负值必需相同！")});
    QCOMPARE(g1->value(0, QStringLiteral("thissum")).toDouble(), 0.0);
    QVERIFY(w->btre->isEnabled());
}

// 保存 clicked with a refused figure still in a grid's editor stops there:
// one box, the amount set back (to 0, as on leaving the line), nothing
// written, the bill still new and the caret in the refused cell.
void tst_WriteOffWindow::refusedCellStopsTheSave_data()
{
    QTest::addColumn<bool>("advances"); // grid 1 (the advances), else grid 2 (the items)
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("after");
    QTest::newRow("advance over its open amount") << true << "400" << "本次核销金额不能大于未核销金额！" << 0.0;
    QTest::newRow("advance past the range") << true << "1000000000000" << "本次核销超出范围！" << 0.0;
    QTest::newRow("advance, text") << true << "9,999" << "本次核销必须是数字！" << 300.0;
    QTest::newRow("item past the range") << false << "1000000000000" << "本次核销超出范围！" << 0.0;
    QTest::newRow("item, text") << false << "0x10" << "本次核销必须是数字！" << 300.0;
}

void tst_WriteOffWindow::refusedCellStopsTheSave()
{
    QFETCH(bool, advances);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(double, after);
    SalesShop s;
    SalesOutBill bill = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 5, 100)});
    const QString sale = s.save(bill);
    QVERIFY(!sale.isEmpty());
    ScriptedPrompter p;
    ReceiptBill advance;
    advance.billdate = QStringLiteral("2024-03-15");
    advance.party = QStringLiteral("K1");
    advance.partyName = QStringLiteral("客户一");
    advance.kind = receiptSide().kinds[1].text;
    advance.account = QStringLiteral("A1");
    advance.amount = 300;
    QVERIFY(WriteReceiptBill(receiptSide(), advance, QStringLiteral("新增")));
    QPointer<TBill_othhxfrm> w = openActive();
    QVERIFY(w);
    typeInto(w->kh, QStringLiteral("K1"));
    w->DBGridEh2->setFocus();
    QVERIFY(pickAll(w));
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->DBGridEh1->setFocus();
    QVERIFY(pickAll(w));
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->btskClick();
    p.clear();
    const QString books = s.f.dump();

    DataGrid *g = advances ? w->DBGridEh2 : w->DBGridEh1;
    const QString thisSum = QStringLiteral("thissum");
    QCOMPARE(g->value(0, thisSum).toDouble(), 300.0);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->columnOf(thisSum)));
    g->edit(g->currentIndex());
    QLineEdit *editor = g->inPlaceEditor();
    QVERIFY(editor);
    editor->selectAll();
    pasteInto(editor, text);
    QVERIFY(!w->BsaveClick());
    QCoreApplication::processEvents();
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(s.f.dump(), books);
    QCOMPARE(w->EditState, int(BillNew));
    QCOMPARE(g->value(0, thisSum).toDouble(), after);
    QCOMPARE(g->currentIndex().column(), g->columnOf(thisSum));
    QVERIFY(g->inPlaceEditor());
    QCOMPARE(QApplication::focusWidget(), g->inPlaceEditor());
}

QTEST_MAIN(tst_WriteOffWindow)
#include "tst_writeoffwindow.moc"
