// The three windows typed as a bookkeeper types them: their headers and
// grids, the zero-line question, the ellipsis in browse state and on 备注,
// the other payment's free amount text, a fee bill opened by its number.
#include "masterdata/windows/sel_zyfrm.h"
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/figuretext.h"
#include "shell/settings.h"
#include "stockfundbills/windows/otherbillwindow.h"
#include "stockfundbills/windows/stockfundbillcommands.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/modalprompter.h"
#include "support/scriptedprompter.h"
#include "tradebills/openbill.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QToolButton>
#include <QLineEdit>
#include <QtTest>

namespace {

QDateTime windowClock;

struct Shop
{
    Fixture f;
    Shop()
    {
        if (!f.open())
            qFatal("cannot open the account set");
        windowClock = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        setClockOverride([] { return windowClock; });
        f.exec("update SysSetup set SysStat=1, Sysover=0, NowDate='2024-03-01', StartDate='2024-03-01', "
               "MustSelyg=0, Mustzh=0, SaveFalsh=0, Colum5=0, banknum='' where Autoid=1");
        f.exec("insert into T_bankkey(num, bankkey, orgbalance, balance) values('A','现金',1000,1000)");
        OpenSettingsRow();
        registerStockFundBillCommands();
    }
    ~Shop() { setClockOverride({}); }
};

void typeAndLeave(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

// A line typed into the grid: a new row, then its cells.
void typeLine(OtherBillWindow *w, const QString &item, const QVariant &amount)
{
    w->AddListClick();
    const int row = w->DBGridEh1->rowCount() - 1;
    const OtherBillKind &k = w->otherKind();
    w->DBGridEh1->setValue(row, k.itemColumn, item);
    w->DBGridEh1->setValue(row, k.lineAmountColumn, amount);
}

QString titles(DataGrid *g)
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c)
        if (g->isColumnVisible(c))
            out << g->column(c).title;
    return out.join(u'|');
}

int columnOf(OtherBillWindow *w, const QString &field) { return w->DBGridEh1->columnOf(field); }

} // namespace

class tst_OtherBillWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void feeBillSavedAndOpenedByNumber();
    void paymentAmountIsFreeText();
    void remarkTakesASummaryPhrase();
    void leavingGridGoesToFirstLineOfItem();
    void headerHoldsItsEditsOnly_data();
    void headerHoldsItsEditsOnly();
    void pastedIntoTheAmountCell_data();
    void pastedIntoTheAmountCell();
};

void tst_OtherBillWindow::cleanup()
{
    for (QWidget *w : {static_cast<QWidget *>(Bill_othgetfrm.data()), static_cast<QWidget *>(Bill_othpayfrm.data()),
                       static_cast<QWidget *>(Bill_othfarefrm.data())})
        delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A line without item goes silently, the zero line is asked about as line
// 2; the number starts FYZC and opens the bill again.
void tst_OtherBillWindow::feeBillSavedAndOpenedByNumber()
{
    Shop s;
    ScriptedPrompter p;
    QPointer<TBill_othfarefrm> w = ShowFeeBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("费用支出单"));
    QVERIFY(w->kh->isHidden() && w->gys->isHidden() && w->sfkje->isHidden() && w->yhje->isHidden());
    QVERIFY(w->cb1->isHidden() && w->btre->isHidden());
    QCOMPARE(titles(w->DBGridEh1).section(u'|', 1), QStringLiteral("费用项目*|费用金额*|备注"));
    QCOMPARE(w->focusWidget(), w->sfkzh);

    typeAndLeave(w->sfkzh, QStringLiteral("A"));
    QCOMPARE(w->BankNum, QStringLiteral("A"));
    typeLine(w, QStringLiteral("运费"), 60.0);
    typeLine(w, QStringLiteral("差旅费"), 40.0);
    typeLine(w, QStringLiteral("办公费"), QVariant());
    // The item taken away again: the line goes silently, and no new line
    // comes while the current one has no item.
    w->DBGridEh1->setValue(1, w->otherKind().itemColumn, QString());
    w->DBGridEh1->setCurrentRowIndex(1);
    w->AddListClick();
    QCOMPARE(w->DBGridEh1->rowCount(), 3);

    p.answer(1);
    QVERIFY(w->BsaveClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("第2条单据的费用金额为 0 ，是否删除？")});
    QCOMPARE(p.last().icon, 1);
    p.clear();
    const QString number = w->Billnum->text();
    QCOMPARE(number, QStringLiteral("FYZC202403050001"));
    QCOMPARE(w->EditState, int(BillBrowse));
    QCOMPARE(s.f.rows("select billtype, PayGettype, Paysum, NoAccount from V_BankAllList where Billnum=?", {number}),
             QStringLiteral("费用单|运费|60|0"));
    QCOMPARE(s.f.rows("select balance from T_bankkey"), QStringLiteral("940"));

    // In browse state the item's ellipsis says why it does nothing.
    emit w->DBGridEh1->ellipsisClicked(0, columnOf(w, QStringLiteral("faretype")));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("[浏览] 状态，无法修改数据!")});
    p.clear();

    QVERIFY(w->BaddClick());
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    QVERIFY(OpenBillByNumber(QStringLiteral("mainfrm"), number));
    QCOMPARE(Bill_othfarefrm.data(), w.data());
    QCOMPARE(w->Billnum->text(), number);
    QCOMPARE(w->sfkzh->text(), QStringLiteral("现金"));
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    QCOMPARE(w->DBGridEh1->value(0, QStringLiteral("faretype")).toString(), QStringLiteral("运费"));

    QVERIFY(w->BeditClick());
    typeLine(w, QStringLiteral("快递费"), 15.0);
    QVERIFY(w->BsaveClick());
    QCOMPARE(s.f.rows("select Paysum from B_Othfare"), QStringLiteral("75"));
    p.answer(1);
    QVERIFY(w->BdelClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("确认删除此单据吗？")});
    QCOMPARE(s.f.rows("select balance from T_bankkey"), QStringLiteral("1000"));
    QCOMPARE(s.f.rows("select Modname, cztype from Syslogs order by Autoid"),
             QStringLiteral("费用支出单|新增; 费用支出单|修改; 费用支出单|删除"));
}

// The other payment's amount column keeps a minus sign and reads text that
// is no number as 0, which meets the zero question; its ellipsis in browse
// state says nothing.
void tst_OtherBillWindow::paymentAmountIsFreeText()
{
    Shop s;
    ScriptedPrompter p;
    QPointer<TBill_othpayfrm> w = ShowOtherPaymentBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->focusWidget(), w->gys);
    QVERIFY(!w->kh->isHidden());
    QCOMPARE(titles(w->DBGridEh1).section(u'|', 1), QStringLiteral("支出项目*|付款金额*|备注"));
    // Only the receipt's and the fee bill's unitsum refuse a minus key.
    QVERIFY(filterFundGridKey(QStringLiteral("outunitsum"), u'-', {}, QString()).accept);
    QVERIFY(!filterFundGridKey(QStringLiteral("unitsum"), u'-', {}, QString()).accept);

    typeAndLeave(w->sfkzh, QStringLiteral("a"));
    typeLine(w, QStringLiteral("房租"), QStringLiteral("500"));
    typeLine(w, QStringLiteral("押金退回"), QStringLiteral("-50"));
    typeLine(w, QStringLiteral("水费"), QStringLiteral("abc"));
    p.answer(2); // 取消: nothing is written
    QVERIFY(!w->BsaveClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("第3条单据的付款金额为 0 ，是否删除？")});
    QCOMPARE(s.f.rows("select count(*) from B_Othpay"), QStringLiteral("0"));
    p.clear();
    p.answer(1);
    QVERIFY(w->BsaveClick());
    QCOMPARE(s.f.rows("select outtype, Outunitsum from B_othPaylist order by Rownum"),
             QStringLiteral("房租|500; 押金退回|-50"));
    QCOMPARE(s.f.rows("select Paysum from B_Othpay"), QStringLiteral("450"));
    QCOMPARE(s.f.rows("select Somelist from Syslogs"),
             QStringLiteral("单号：%1,付款账户：现金").arg(w->Billnum->text()));
    p.clear();
    emit w->DBGridEh1->ellipsisClicked(0, columnOf(w, QStringLiteral("outtype")));
    QVERIFY(p.calls().isEmpty());
}

// The 备注 ellipsis picks from the summary phrases and writes into 备注.
void tst_OtherBillWindow::remarkTakesASummaryPhrase()
{
    Shop s;
    ScriptedPrompter p;
    QVERIFY(s.f.exec("insert into Z_wordbook (Sortid,Words,py,gd) values ('07','三月房租','',0)"));
    QPointer<TBill_othgetfrm> w = ShowOtherReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->focusWidget(), w->kh);
    QCOMPARE(titles(w->DBGridEh1).section(u'|', 1), QStringLiteral("收款项目*|收款金额*|备注"));
    typeLine(w, QStringLiteral("租金收入"), 800.0);
    whenModal<TSel_zyfrm>([](TSel_zyfrm *z) {
        QCOMPARE(z->windowTitle(), QStringLiteral("摘要选择"));
        z->DBGridEh1->setCurrentRowIndex(0);
        z->Btsel->click();
    });
    emit w->DBGridEh1->ellipsisClicked(0, columnOf(w, QStringLiteral("rem")));
    QCOMPARE(w->DBGridEh1->value(0, QStringLiteral("rem")).toString(), QStringLiteral("三月房租"));
    QCOMPARE(w->DBGridEh1->value(0, QStringLiteral("intype")).toString(), QStringLiteral("租金收入"));
    QVERIFY(w->BsaveClick());
    QCOMPARE(s.f.rows("select PayGettype, Getsum, zy, NoAccount from V_BankAllList"),
             QStringLiteral("租金收入|800|三月房租|1"));
    QVERIFY(p.calls().isEmpty());
}

// The cursor last moved to the second 房租 line, whose amount is being
// typed: leaving the grid takes the figure over and moves to the first 房租
// line. A locked grid keeps its cursor.
void tst_OtherBillWindow::leavingGridGoesToFirstLineOfItem()
{
    Shop s;
    ScriptedPrompter p;
    QPointer<TBill_othpayfrm> w = ShowOtherPaymentBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    typeAndLeave(w->sfkzh, QStringLiteral("A"));
    typeLine(w, QStringLiteral("房租"), 500.0);
    typeLine(w, QStringLiteral("水费"), 80.0);
    typeLine(w, QStringLiteral("房租"), 20.0);
    DataGrid *g = w->DBGridEh1;
    g->setFocus();
    g->setCurrentRowIndex(0);
    g->setCurrentIndex(g->model()->index(2, columnOf(w, QStringLiteral("outunitsum"))));
    g->edit(g->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(g->inPlaceEditor());
    QVERIFY(editor);
    editor->setText(QStringLiteral("25"));
    w->zy->setFocus();
    QCOMPARE(g->currentRowIndex(), 0);
    QCOMPARE(g->value(2, QStringLiteral("outunitsum")).toDouble(), 25.0);

    // A line whose item was changed after the cursor came: no line holds the
    // item it came to, so the cursor stays.
    g->setFocus();
    g->setCurrentRowIndex(1);
    g->setValue(1, QStringLiteral("outtype"), QStringLiteral("电费"));
    w->zy->setFocus();
    QCOMPARE(g->currentRowIndex(), 1);

    QVERIFY(w->BsaveClick());
    QCOMPARE(s.f.rows("select outtype, Outunitsum from B_othPaylist order by Rownum"),
             QStringLiteral("房租|500; 电费|80; 房租|25"));
    g->setFocus();
    g->setCurrentRowIndex(1);
    g->setCurrentRowIndex(2);
    w->Billnum->setFocus();
    QCOMPARE(g->currentRowIndex(), 2);
    QVERIFY(p.calls().isEmpty());
}

void tst_OtherBillWindow::headerHoldsItsEditsOnly_data()
{
    QTest::addColumn<int>("bill");
    QTest::newRow("其他收款单, both parties") << 0;
    QTest::newRow("其他付款单, both parties") << 1;
    QTest::newRow("费用支出单, no party") << 2;
}

// The header is as tall as its rows of edits (a bill without parties has no
// empty party row) at any window size; the grid takes what the window gains.
void tst_OtherBillWindow::headerHoldsItsEditsOnly()
{
    QFETCH(int, bill);
    Shop s;
    ScriptedPrompter p;
    OtherBillWindow *w = nullptr;
    if (bill == 0)
        w = ShowOtherReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    else if (bill == 1)
        w = ShowOtherPaymentBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    else
        w = ShowFeeBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const auto editsSpan = [w] {
        int top = INT_MAX, bottom = 0;
        for (QWidget *e : w->Panel2->findChildren<QWidget *>()) {
            if (!e->isVisibleTo(w->Panel2) || !(qobject_cast<QLineEdit *>(e) || qobject_cast<QToolButton *>(e)))
                continue;
            const QRect r(e->mapTo(w->Panel2, QPoint(0, 0)), e->size());
            top = std::min(top, r.top());
            bottom = std::max(bottom, r.bottom() + 1);
        }
        return std::make_pair(top, bottom);
    };
    int gridBefore = -1;
    for (const QSize size : {QSize(818, 530), QSize(818, 380), QSize(1000, 700)}) {
        w->resize(size);
        QCoreApplication::processEvents();
        QTRY_COMPARE(w->height(), size.height());
        const auto [top, bottom] = editsSpan();
        QVERIFY2(top <= 3, qPrintable(QString::number(top)));
        QVERIFY2(w->Panel2->height() - bottom <= 3, qPrintable(QString::number(w->Panel2->height() - bottom)));
        if (gridBefore >= 0 && size.height() == 700)
            QCOMPARE(w->DBGridEh1->height() - gridBefore, 700 - 380);
        gridBefore = w->DBGridEh1->height();
    }
    QCOMPARE(w->Panel5->isVisible(), bill != 2);
}

// A text pasted over the amount cell is read as a typed figure is: blanks,
// tabs and line breaks around a figure are no part of it, and a text that
// is no figure gets one box and the cell keeps its figure, never 0. Left by
// Tab or by 保存 with the editor still open.
void tst_OtherBillWindow::pastedIntoTheAmountCell_data()
{
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("leave"); // "Tab", "click elsewhere", or "保存" with the editor open
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("after");

    const QString ideographic = QString(QChar(0x3000));
    for (const char *bill : {"其他收款单", "其他付款单", "费用支出单"}) {
        const QString caption = QString::fromUtf8(bill) == u"费用支出单" ? QStringLiteral("费用金额")
                                : QString::fromUtf8(bill) == u"其他付款单" ? QStringLiteral("付款金额")
                                                                        : QStringLiteral("收款金额");
        for (const char *leave : {"Tab", "click elsewhere", "保存"}) {
            const QStringList refused = {"1e12", "9,999", QString::fromUtf8("１２３"), "0x10", "abc", "1 000"};
            for (const QString &text : refused)
                QTest::addRow("%s %s, %s", bill, qPrintable(text), leave)
                    << bill << text << leave << caption + QStringLiteral("必须是数字！") << 5.0;
            QTest::addRow("%s tab around, %s", bill, leave) << bill << "\t12.5\t" << leave << "" << 12.5;
            QTest::addRow("%s ideographic blanks around, %s", bill, leave)
                << bill << ideographic + "12.5" + ideographic << leave << "" << 12.5;
            QTest::addRow("%s blanks around, %s", bill, leave) << bill << "  12.5 " << leave << "" << 12.5;
        }
    }
    // A spreadsheet cell copied ends in a line break: read as a blank once
    // the shared figure reader counts it so.
    QTest::newRow("其他收款单 line break after, Tab") << "其他收款单" << "12.5\r\n" << "Tab" << "" << 12.5;
    QTest::newRow("其他收款单 line break after, 保存") << "其他收款单" << "12.5\n" << "保存" << "" << 12.5;
}

void tst_OtherBillWindow::pastedIntoTheAmountCell()
{
    QFETCH(QString, bill);
    QFETCH(QString, text);
    QFETCH(QString, leave);
    QFETCH(QString, message);
    QFETCH(double, after);
    Shop s;
    ScriptedPrompter p;
    OtherBillWindow *w = nullptr;
    if (bill == u"其他收款单")
        w = ShowOtherReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    else if (bill == u"其他付款单")
        w = ShowOtherPaymentBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    else
        w = ShowFeeBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QApplication::setActiveWindow(w);
    typeAndLeave(w->sfkzh, QStringLiteral("A"));
    typeLine(w, QStringLiteral("房租"), 5.0);
    const QString amount = w->otherKind().lineAmountColumn;
    const QString header = w->otherKind().header;
    DataGrid *g = w->DBGridEh1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->columnOf(amount)));
    g->edit(g->currentIndex());
    QLineEdit *editor = g->inPlaceEditor();
    QVERIFY(editor);
    editor->selectAll();
    pasteInto(editor, text);
    QCOMPARE(editor->text(), text);
    // The boxes are real modal windows, the event loop running under them.
    ModalBoxPrompter boxes(p);
    bool saved = false;
    if (leave == u"Tab") {
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::processEvents();
    } else if (leave == u"click elsewhere") {
        QTest::mouseClick(w->zy, Qt::LeftButton);
        QCoreApplication::processEvents();
    } else {
        saved = w->BsaveClick();
        QCoreApplication::processEvents();
    }
    QTest::qWait(20);
    QCOMPARE(p.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(g->value(0, amount).toDouble(), after);
    QCOMPARE(saved, message.isEmpty() && leave == u"保存");
    if (leave == u"保存") {
        QCOMPARE(s.f.scalar("select count(*) from " + header).toInt(), saved ? 1 : 0);
        if (!saved)
            QCOMPARE(w->EditState, int(BillNew));
    }
}

QTEST_MAIN(tst_OtherBillWindow)
#include "tst_otherbillwindow.moc"
