// The receipt and payment windows driven as a bookkeeper drives them: the
// source picker filling the lines, the refund's look, a receipt settled by
// allocation with a discount, a receipt a credit sale generated, and a
// figure past what the books hold refused at its field and at save.
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "stockfundbills/windows/receiptbillwindow.h"
#include "stockfundbills/windows/sel_headbillfrm.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/salesshop.h"
#include "tradebills/windows/tradebillparts.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Typed and left, as the keyboard does it.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

// 选源单 with every listed row ticked and confirmed.
void pickAll(ReceiptBillWindow *w)
{
    whenModal<TSel_headbillfrm>([](TSel_headbillfrm *dlg) {
        dlg->FlatSpeedButton2Click();
        dlg->BtselClick();
    });
    w->btreClick();
}

// Credit sales to K1 of 500 (G1 5 x 100) and 300 (G2 3 x 100), nothing received.
QStringList creditSales(SalesShop &s)
{
    SalesOutBill a = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 5, 100)});
    SalesOutBill b = SalesShop::salesOut({SalesShop::line(QStringLiteral("G2"), 3, 100)});
    return {s.save(a), s.save(b)};
}

QString sourcesOf(ReceiptBillWindow *w)
{
    QStringList out;
    for (const FundBillLine &l : w->gridLines())
        out << l.oldbillnum + "=" + QString::number(l.no) + "/" + QString::number(l.thisAmount);
    return out.join(u',');
}

} // namespace

class tst_ReceiptWindows : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void pickerFillsTheEmptyLineAndSkipsPresentSources();
    void kindsLook_data();
    void kindsLook();
    void allocatedReceiptSettlesExactly();
    void advancePaymentHasNoLines();
    void generatedReceiptIsBrowsedOnly();
    void receiptPastTheBooksIsRefused();
    void textThatIsNoFigureIsRefused_data();
    void textThatIsNoFigureIsRefused();
};

void tst_ReceiptWindows::cleanup()
{
    settle();
    delete Bill_getfrm.data();
    delete Bill_payfrm.data();
}

// A source already among the lines is not added twice; the first new one goes
// into the empty current line. A typed change of customer then drops them all.
void tst_ReceiptWindows::pickerFillsTheEmptyLineAndSkipsPresentSources()
{
    SalesShop s;
    const QStringList sales = creditSales(s);
    QVERIFY(!sales.contains(QString()));
    ScriptedPrompter p;
    QPointer<TBill_getfrm> w = ShowReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QVERIFY(!w->btreClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("请先选择客户！")});
    p.clear();
    typeInto(w->kh, QStringLiteral("K1"));
    QCOMPARE(w->KhNum, QStringLiteral("K1"));
    FundBillLine present;
    present.oldbillnum = sales.at(0);
    present.no = 500;
    w->setGridLines({present, FundBillLine{}});
    w->DBGridEh1->setCurrentRowIndex(1);
    pickAll(w);
    QCOMPARE(sourcesOf(w), sales.at(0) + "=500/0," + sales.at(1) + "=300/0");
    QCOMPARE(w->DBGridEh1->rowCount(), 2);
    QVERIFY(p.calls().isEmpty());

    typeInto(w->kh, QStringLiteral("K2"));
    QCOMPARE(w->KhNum, QStringLiteral("K2"));
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
}

void tst_ReceiptWindows::kindsLook_data()
{
    QTest::addColumn<bool>("customer");
    QTest::newRow("收款单") << true;
    QTest::newRow("付款单") << false;
}

// The refund is red with its own captions and no discount; the advance has no lines.
void tst_ReceiptWindows::kindsLook()
{
    QFETCH(bool, customer);
    SalesShop s;
    ScriptedPrompter p;
    QPointer<ReceiptBillWindow> w;
    if (customer)
        w = ShowReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    else
        w = ShowPaymentBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    const SettlementTables &t = w->side().tables;
    DataGrid *g = w->DBGridEh1;
    QLabel *amountLabel = labelOf(w->sfkje);
    QVERIFY(amountLabel);
    QCOMPARE(g->palette().color(QPalette::Text), QColor(Qt::black));

    w->cb1->setCurrentIndex(2);
    emit w->cb1->activated(2);
    QCOMPARE(amountLabel->text(), QStringLiteral("退款金额*："));
    QVERIFY(amountLabel->styleSheet().contains(QColor(Qt::red).name()));
    QCOMPARE(g->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(g->horizontalHeader()->palette().color(QPalette::ButtonText), QColor(Qt::red));
    QCOMPARE(g->column(g->columnOf(t.thisColumn)).title, QStringLiteral("本次退款"));
    QCOMPARE(g->column(g->columnOf(t.noColumn)).title, QStringLiteral("可退金额"));
    QVERIFY(!g->isColumnVisible(g->columnOf(t.discountColumn)));
    QVERIFY(!w->yhje->isEnabled());
    QVERIFY(w->btre->isEnabled());
    QVERIFY(!w->btsee->isEnabled());

    w->cb1->setCurrentIndex(1);
    emit w->cb1->activated(1);
    QCOMPARE(amountLabel->text(), customer ? QStringLiteral("收款金额*：") : QStringLiteral("付款金额*："));
    QVERIFY(amountLabel->styleSheet().contains(QColor(Qt::black).name()));
    QVERIFY(!w->linesOpen);
    QVERIFY(!w->btre->isEnabled() && !w->btft->isEnabled() && !w->yhje->isEnabled());
    QCOMPARE(w->yhje->text(), QStringLiteral("0"));

    w->cb1->setCurrentIndex(0);
    emit w->cb1->activated(0);
    QVERIFY(w->linesOpen && w->yhje->isEnabled() && w->btft->isEnabled());
    QCOMPARE(g->column(g->columnOf(t.thisColumn)).title, customer ? QStringLiteral("本次收款") : QStringLiteral("本次付款"));
    QVERIFY(p.calls().isEmpty());

    // 取消 on a new refund, the question answered 取消 (the bill stays): the
    // payment comes back in the look of 采购付款, the receipt keeps its kind's.
    w->cb1->setCurrentIndex(2);
    emit w->cb1->activated(2);
    w->BqxClick();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据已修改，是否保存数据？")});
    QCOMPARE(w->EditState, int(BillNew));
    const QColor colour = customer ? QColor(Qt::red) : QColor(Qt::black);
    QCOMPARE(amountLabel->text(), customer ? QStringLiteral("退款金额*：") : QStringLiteral("付款金额*："));
    QVERIFY(amountLabel->styleSheet().contains(colour.name()));
    QCOMPARE(g->palette().color(QPalette::Text), colour);
    QCOMPARE(g->column(g->columnOf(t.yesColumn)).title, customer ? QStringLiteral("已核销金额") : QStringLiteral("已付金额"));
    QCOMPARE(g->column(g->columnOf(t.noColumn)).title, customer ? QStringLiteral("可退金额") : QStringLiteral("未付金额"));
    QCOMPARE(g->column(g->columnOf(t.thisColumn)).title, customer ? QStringLiteral("本次退款") : QStringLiteral("本次付款"));
    QCOMPARE(g->isColumnVisible(g->columnOf(t.discountColumn)), !customer);
    QCOMPARE(w->btsee->isEnabled(), !customer);
}

// 选源单, a discount and 分摊: the first sale is settled in full, the second by
// what remains; the open items, the receivable and the account move by
// exactly the amount and discount.
void tst_ReceiptWindows::allocatedReceiptSettlesExactly()
{
    SalesShop s;
    const QStringList sales = creditSales(s);
    QCOMPARE(s.f.rows("select YsSum from T_kh where khnum='K1'"), QStringLiteral("800"));
    ScriptedPrompter p;
    QPointer<TBill_getfrm> w = ShowReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    typeInto(w->kh, QStringLiteral("K1"));
    pickAll(w);
    QCOMPARE(w->DBGridEh1->rowCount(), 2);
    // More than is open is refused on leaving the line, set to 0, and the cursor goes back.
    DataGrid *g = w->DBGridEh1;
    const QString settled = w->side().tables.thisColumn;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->columnOf(settled)));
    g->setValue(0, settled, 600.0);
    g->setCurrentIndex(g->model()->index(1, g->columnOf(settled)));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("本次收款额不能大于未收款金额！")});
    QCOMPARE(g->value(0, settled).toDouble(), 0.0);
    QCOMPARE(g->currentRowIndex(), 0);
    p.clear();
    w->BankNum = QStringLiteral("A1");
    w->sfkzh->setText(QStringLiteral("现金一"));
    w->yhje->setText(QStringLiteral("20"));
    w->sfkje->setText(QStringLiteral("600"));
    w->btft->click();
    QCOMPARE(sourcesOf(w), sales.at(0) + "=500/500," + sales.at(1) + "=300/120");
    QVERIFY(w->BsaveClick());
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join(u'|')));
    QCOMPARE(w->EditState, int(BillBrowse));
    const QString number = w->Billnum->text();
    QVERIFY(number.startsWith(QStringLiteral("XSSK20240315")));
    QCOMPARE(s.f.rows("select GetType, Getsum, yhsum, Banknum, oldtrue from B_Get where Billnum=?", {number}),
             QStringLiteral("销售收款|600|20|A1|0"));
    QCOMPARE(s.f.rows("select oldbillnum, noget from Q_notget where khnum='K1' order by oldbillnum"),
             sales.at(0) + "|0; " + sales.at(1) + "|180");
    QCOMPARE(s.f.rows("select YsSum from T_kh where khnum='K1'"), QStringLiteral("180"));
    QCOMPARE(s.f.rows("select balance from T_bankkey where num='A1'"), QStringLiteral("1600"));
    // After a save the list steps through the bills written here only.
    QCOMPARE(w->Adofindbill, QStringList{number});
}

// A prepayment: no lines, no discount; the supplier's advance and the
// account move by the amount, and an edit keeps the kind.
void tst_ReceiptWindows::advancePaymentHasNoLines()
{
    SalesShop s;
    s.f.exec("insert into T_gys(gysnum,gysname) values('S1','供应商一')");
    ScriptedPrompter p;
    QPointer<TBill_payfrm> w = ShowPaymentBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QVERIFY(w->kh->isHidden());
    typeInto(w->gys, QStringLiteral("S1"));
    QCOMPARE(w->GysNum, QStringLiteral("S1"));
    w->cb1->setCurrentIndex(1);
    emit w->cb1->activated(1);
    w->BankNum = QStringLiteral("A1");
    w->sfkzh->setText(QStringLiteral("现金一"));
    w->sfkje->setText(QStringLiteral("100"));
    QVERIFY(w->BsaveClick());
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join(u'|')));
    const QString number = w->Billnum->text();
    QCOMPARE(s.f.rows("select PayType, Paysum, yhsum, gysnum from B_Pay where Billnum=?", {number}),
             QStringLiteral("预付款|100|0|S1"));
    QCOMPARE(s.f.rows("select count(*) from B_Paylist"), QStringLiteral("0"));
    QCOMPARE(s.f.rows("select YufSum from T_gys where gysnum='S1'"), QStringLiteral("100"));
    QCOMPARE(s.f.rows("select balance from T_bankkey where num='A1'"), QStringLiteral("900"));

    QVERIFY(w->BeditClick());
    QVERIFY(!w->cb1->isEnabled());
    w->cb1->setCurrentIndex(0);
    emit w->cb1->activated(0);
    QCOMPARE(w->cb1->currentIndex(), 1);
    QVERIFY(!w->linesOpen);
}

// A receipt a credit sale took at its save: listed, shown, but 修改 and 删除 refuse.
void tst_ReceiptWindows::generatedReceiptIsBrowsedOnly()
{
    SalesShop s;
    SalesOutBill sale = SalesShop::salesOut({SalesShop::line(QStringLiteral("G1"), 5, 100)}, 200);
    QString receipt;
    QVERIFY(CheckSalesOutSave(sale) == SaveCheck::Ok);
    QVERIFY(WriteSalesOutBill(sale, QStringLiteral("销售出库单"), QStringLiteral("新增"), receipt));
    QVERIFY(receipt.startsWith(QStringLiteral("XSSK")));
    ScriptedPrompter p;
    QPointer<TBill_getfrm> w = ShowReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    QVERIFY(w->Adofindbill.contains(receipt));
    QCOMPARE(ShowReceiptBill(QStringLiteral("mainfrm"), receipt, OpenBrowse), w.data());
    QCOMPARE(w->EditState, int(BillBrowse));
    QCOMPARE(w->Billnum->text(), receipt);
    QCOMPARE(w->sfkje->text(), QStringLiteral("200.00"));
    const QString before = s.f.dump();
    QVERIFY(!w->BeditClick());
    QVERIFY(!w->BdelClick());
    QVERIFY(!w->btreClick());
    QCOMPARE(p.texts(), QStringList({receiptSide().generatedEdit, receiptSide().generatedDelete,
                                     QStringLiteral("当前状态为：浏览模式")}));
    QCOMPARE(w->EditState, int(BillBrowse));
    QCOMPARE(s.f.dump(), before);
}

// A clerk types 9,300,000,000,000 as the receipt: leaving the field refuses
// it with its caption's range words and puts 0 back; typed again and saved
// at once (the field not left), the save refuses it and writes nothing. A line
// amount the books cannot hold is refused where its cell is left.
void tst_ReceiptWindows::receiptPastTheBooksIsRefused()
{
    SalesShop s;
    creditSales(s);
    const QString books = QStringLiteral("select (select count(*) from B_Get), (select count(*) from V_BankAllList), "
                                         "(select YsSum from T_kh where khnum='K1'), "
                                         "(select balance from T_bankkey where num='A1')");
    const QString before = s.f.rows(books);
    ScriptedPrompter p;
    QPointer<TBill_getfrm> w = ShowReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    typeInto(w->kh, QStringLiteral("K1"));
    pickAll(w);
    w->BankNum = QStringLiteral("A1");
    w->sfkzh->setText(QStringLiteral("现金一"));

    typeInto(w->sfkje, QStringLiteral("9300000000000"));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("收款金额超出范围！")});
    QCOMPARE(w->sfkje->text(), QStringLiteral("0"));
    p.clear();
    typeInto(w->yhje, QStringLiteral("1000000000000"));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("优惠金额超出范围！")});
    QCOMPARE(w->yhje->text(), QStringLiteral("0"));
    p.clear();

    DataGrid *g = w->DBGridEh1;
    const QString settled = w->side().tables.thisColumn;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->columnOf(settled)));
    g->setValue(0, settled, qInf());
    g->setCurrentIndex(g->model()->index(0, g->columnOf(QStringLiteral("oldbilldate"))));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("本次收款超出范围！")});
    QCOMPARE(g->value(0, settled).toDouble(), 0.0);
    p.clear();

    g->setValue(0, settled, 500.0);
    g->setValue(1, settled, 300.0);
    w->sfkje->setText(QStringLiteral("9300000000000"));
    QVERIFY(!w->BsaveClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("收款金额超出范围！")});
    QCOMPARE(w->sfkje->text(), QStringLiteral("9300000000000"));
    QCOMPARE(w->EditState, int(BillNew));
    QCOMPARE(s.f.rows(books), before);
}

// Text that is no figure, pasted into the receipt's amounts or a line's
// 本次收款, is refused at the field with words that say so; the field gets
// back what it held, and a save with the text still there writes nothing.
void tst_ReceiptWindows::textThatIsNoFigureIsRefused_data()
{
    QTest::addColumn<QString>("field"); // sfkje, yhje, or the line's settled amount
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("save");     // 保存 with the text still in the field
    QTest::addColumn<QString>("message");
    const QList<std::pair<QString, QString>> fields = {
        {"sfkje", "收款金额"}, {"yhje", "优惠金额"}, {"line", "本次收款"}};
    for (const auto &[field, caption] : fields) {
        for (const bool save : {false, true}) {
            for (const QString &text : {QStringLiteral("9,999"), QStringLiteral("1 000"), QStringLiteral("0x10"),
                                        QString::fromUtf8("１２３"), QStringLiteral("1e3"), QStringLiteral("-inf")})
                QTest::addRow("%s, %s%s", qPrintable(field), qPrintable(text), save ? ", 保存" : "")
                    << field << text << save << caption + QStringLiteral("必须是数字！");
        }
    }
}

void tst_ReceiptWindows::textThatIsNoFigureIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, save);
    QFETCH(QString, message);
    SalesShop s;
    creditSales(s);
    const QString books = QStringLiteral("select (select count(*) from B_Get), (select count(*) from V_BankAllList), "
                                         "(select YsSum from T_kh where khnum='K1')");
    const QString stored = s.f.rows(books);
    ScriptedPrompter p;
    QPointer<TBill_getfrm> w = ShowReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QApplication::setActiveWindow(w);
    typeInto(w->kh, QStringLiteral("K1"));
    pickAll(w);
    w->BankNum = QStringLiteral("A1");
    w->sfkzh->setText(QStringLiteral("现金一"));
    p.clear();

    DataGrid *g = w->DBGridEh1;
    const QString settled = w->side().tables.thisColumn;
    QLineEdit *edit = nullptr;
    QVariant before;
    if (field == u"line") {
        before = g->value(0, settled);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, g->columnOf(settled)));
        g->edit(g->currentIndex());
        edit = g->inPlaceEditor();
        QVERIFY(edit);
    } else {
        edit = field == u"sfkje" ? w->sfkje : w->yhje;
        before = edit->text();
        edit->setFocus();
    }
    edit->selectAll();
    pasteInto(edit, text);
    QCOMPARE(edit->text(), text);
    if (save) {
        QVERIFY(!w->BsaveClick());
    } else if (field == u"line") {
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
    } else {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }
    QCOMPARE(p.texts(), QStringList{message});
    if (field == u"line")
        QCOMPARE(g->value(0, settled), before);
    else
        QCOMPARE(edit->text(), before.toString());
    QCOMPARE(w->EditState, int(BillNew));
    QCOMPARE(s.f.rows(books), stored);
}

QTEST_MAIN(tst_ReceiptWindows)
#include "tst_receiptwindows.moc"
