// 保存 is a tool button that takes no focus: a click reaches the save with
// the cell editor or a header figure field still open. A figure the line
// rules or the field refuse then stops the save where leaving the cell
// would have stopped the clerk: one box, the line or field set back,
// nothing written, the bill still in its editing state with the caret in
// the refused cell. Trade, stock and fund bills alike, through their frames.
// In the main window's document area the press on a tool button hands the
// focus to the document window first, and the field's own check refuses
// before the save begins: that refusal stops the save too, whichever
// button or question leads to it.
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/stockbills.h"
#include "stockfundbills/windows/adjustbillwindow.h"
#include "stockfundbills/windows/bill_goodsothinfrm.h"
#include "stockfundbills/windows/bill_goodsothpdfrm.h"
#include "stockfundbills/windows/bill_othbankdbfrm.h"
#include "stockfundbills/windows/bill_othzjtzfrm.h"
#include "stockfundbills/windows/otherbillwindow.h"
#include "stockfundbills/windows/receiptbillwindow.h"
#include "stockfundbills/windows/stockfundbillcommands.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/modalprompter.h"
#include "support/scriptedprompter.h"
#include "tradebills/rowprices.h"
#include "tradebills/stockengine.h"
#include "tradebills/windows/bill_goodsinbackfrm.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsinorderfrm.h"
#include "tradebills/windows/bill_goodsoutbackfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"
#include "tradebills/windows/tradebillcommands.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

const QString Owner = QStringLiteral("mainfrm");

// The bill's header table, whose rows a refused save must not add to.
QString headerTableOf(const QString &caption)
{
    static const QHash<QString, QString> tables = {
        {"销售出库单", "B_Goodsout"},  {"采购入库单", "B_Goodsin"}, {"销售退货单", "B_Goutback"},
        {"其他入库单", "B_othGoodsin"}, {"库存盘点单", "B_OthGoodsPD"}, {"其他收款单", "B_Othget"},
    };
    return tables.value(caption);
}

// A new bill of that caption, shown, with its party and warehouse chosen
// and one line of G1: 2 at 10 (a stock take counts the 5 held as 4).
TBasemdibillfrm *billWithLine(const QString &caption)
{
    using Opener = std::function<TBasemdibillfrm *()>;
    static const QHash<QString, Opener> openers = {
        {"销售出库单", [] { return ShowSalesOutBill(Owner, {}, OpenNew); }},
        {"采购入库单", [] { return ShowPurchaseInBill(Owner, {}, OpenNew); }},
        {"销售退货单", [] { return ShowSalesReturnBill(Owner, {}, OpenNew); }},
        {"采购退货单", [] { return ShowPurchaseReturnBill(Owner, {}, OpenNew); }},
        {"采购订单", [] { return ShowPurchaseOrderBill(Owner, {}, OpenNew); }},
        {"销售订单", [] { return ShowSalesOrderBill(Owner, {}, OpenNew); }},
        {"其他入库单", [] { return ShowOtherStockInBill(Owner, {}, OpenNew); }},
        {"库存盘点单", [] { return ShowStockTakeBill(Owner, {}, OpenNew); }},
        {"其他收款单", [] { return ShowOtherReceiptBill(Owner, {}, OpenNew); }},
        {"收款单", [] { return ShowReceiptBill(Owner, {}, OpenNew); }},
        {"付款单", [] { return ShowPaymentBill(Owner, {}, OpenNew); }},
        {"应收款调整", [] { return ShowReceivableAdjustBill(Owner, {}, OpenNew); }},
        {"应付款调整", [] { return ShowPayableAdjustBill(Owner, {}, OpenNew); }},
        {"账户资金调整", [] { return ShowFundAdjustBill(Owner, {}, OpenNew); }},
        {"资金调拨单", [] { return ShowFundTransferBill(Owner, {}, OpenNew); }},
    };
    TBasemdibillfrm *w = openers.contains(caption) ? openers.value(caption)() : nullptr;
    if (!w)
        return nullptr;
    // In the main window's document area the window comes up as the program opens it.
    if (!mainMdiArea()) {
        w->show();
        QApplication::setActiveWindow(w);
    }
    if (!w->ck->isHidden()) {
        w->CkNum = QStringLiteral("C1");
        w->ck->setText(QStringLiteral("一号库"));
    }
    if (!w->kh->isHidden() && w->billKind().customerSide) {
        w->KhNum = QStringLiteral("K1");
        w->kh->setText(QStringLiteral("客户一"));
    } else if (!w->gys->isHidden() && !w->billKind().customerSide) {
        w->GysNum = QStringLiteral("S1");
        w->gys->setText(QStringLiteral("供应商一"));
    }
    if (!w->sfkzh->isHidden()) {
        w->BankNum = QStringLiteral("A");
        w->sfkzh->setText(QStringLiteral("现金"));
    }
    if (auto *transfer = qobject_cast<TBill_Othbankdbfrm *>(w)) {
        transfer->InBankNum = QStringLiteral("B");
        transfer->Inzh->setText(QStringLiteral("银行"));
    }
    w->Modified = true;
    if (w->DBGridEh1->isHidden() || qobject_cast<ReceiptBillWindow *>(w))
        return w; // no lines of goods or items
    const int row = w->DBGridEh1->gridModel()->appendRow();
    if (auto *trade = qobject_cast<TBasemdibillywfrm *>(w)) {
        TradeLine l = trade->lineAt(row);
        if (!CopyGoodsToTradeRow(QStringLiteral("G1"), l))
            return nullptr;
        CalcTradeRowAmount(l, 2, 10, 100, 0);
        trade->storeLine(row, l);
    } else if (auto *stock = qobject_cast<TBaseMdiBillothywfrm *>(w)) {
        StockBillLine l = stock->lineAt(row);
        if (!fillPickedStockLine(stock->lineContext(), l, QStringLiteral("G1"), false))
            return nullptr;
        CalcRowAmount(l, caption == u"库存盘点单" ? l.Quantity : 2, 10);
        l.PdQuan = 4;
        l.MoreQuan = -1;
        l.MoreUnitsum = -10;
        stock->storeLine(row, l);
    } else if (auto *other = qobject_cast<OtherBillWindow *>(w)) {
        w->DBGridEh1->setValue(row, other->otherKind().itemColumn, QStringLiteral("房租"));
        w->DBGridEh1->setValue(row, other->otherKind().lineAmountColumn, 20.0);
    }
    return w;
}

// The line's figures as the grid holds them, in the given fields.
QString lineFigures(DataGrid *g, const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << QString::number(g->value(0, f).toDouble(), 'g', 15);
    return out.join(u' ');
}

// The text pasted over the cell, the editor left open: a paste passes the
// key filters, as a typed figure the rules refuse would.
void pasteIntoCell(DataGrid *g, const QString &field, const QString &text)
{
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->columnOf(field)));
    g->edit(g->currentIndex());
    QLineEdit *editor = g->inPlaceEditor();
    QVERIFY(editor);
    editor->selectAll();
    pasteInto(editor, text);
    QCOMPARE(editor->text(), text);
}

} // namespace

class tst_RefusalAtSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedCellStopsTheSave_data();
    void refusedCellStopsTheSave();
    void refusedHeaderFieldStopsTheSave_data();
    void refusedHeaderFieldStopsTheSave();
    void fieldLeftByThePressStopsEveryWayOut_data();
    void fieldLeftByThePressStopsEveryWayOut();
    void cellLeftByThePressStopsEveryWayOut_data();
    void cellLeftByThePressStopsEveryWayOut();
    void figuresTheKeysAllowAreSaved_data();
    void figuresTheKeysAllowAreSaved();
    void refusalInOneBillLeavesAnotherToSave();
    void staleRefusalLetsALaterSaveGoOn_data();
    void staleRefusalLetsALaterSaveGoOn();

private:
    // 保存后自动新增 is reached with its setting on.
    bool setUpWay(const QString &way)
    {
        return way != u"保存后自动新增"
            || (f->exec("update SysSetup set SaveFalsh=1 where Autoid=1") && OpenSettingsRow());
    }
    std::unique_ptr<Fixture> f;
};

void tst_RefusalAtSave::initTestCase()
{
    registerTradeBillCommands();
    registerStockFundBillCommands();
}

void tst_RefusalAtSave::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    setClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    QVERIFY(f->exec("update SysSetup set SysStat=1, Sysover=0, NowDate='2024-03-01', StartDate='2024-03-01', "
                    "cknum='', banknum='', fkc=0, khce=0, MustSelyg=0, Mustzh=0, SaveFalsh=0 where Autoid=1"));
    QVERIFY(f->exec("insert into T_Goods(Goodsnum,Goodsname) values('G1','G1名')"));
    QVERIFY(f->exec("insert into T_Storage(cknum,ckname) values('C1','一号库')"));
    QVERIFY(f->exec("insert into T_kh(khnum,khname) values('K1','客户一')"));
    QVERIFY(f->exec("insert into T_gys(gysnum,gysname) values('S1','供应商一')"));
    QVERIFY(f->exec("insert into T_bankkey(num, bankkey, orgbalance, balance) values('A','现金',1000,1000)"));
    QVERIFY(f->exec("insert into T_bankkey(num, bankkey, orgbalance, balance) values('B','银行',1000,1000)"));
    QVERIFY(OpenSettingsRow());
    Transaction tx;
    QVERIFY(UpdateStock(QStringLiteral("G1"), QStringLiteral("C1"), 1, 5, 10, 50));
    QVERIFY(tx.commit());
}

void tst_RefusalAtSave::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> bills;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TBasemdibillfrm *>(w))
            bills << w;
    for (const QPointer<QWidget> &w : bills)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setClockOverride({});
    f.reset();
}

void tst_RefusalAtSave::refusedCellStopsTheSave_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("figures"); // the fields compared before and after
    QTest::addColumn<QString>("after");       // the line after the refusal; empty: as before the edit

    const QStringList trade = {"Quantity", "Price", "Unitsum", "Rebate", "Tax"};
    const QString big = QStringLiteral("1000000000000");
    for (const char *bill : {"销售出库单", "采购入库单", "销售退货单"}) {
        QTest::addRow("%s 数量 -5", bill) << bill << "Quantity" << "-5" << "数量不能小于等于0" << trade << "";
        QTest::addRow("%s 数量 1e12", bill) << bill << "Quantity" << big << "数量超出范围！" << trade << "";
        QTest::addRow("%s 单价 -1", bill) << bill << "Price" << "-1" << "单价不能小于0" << trade << "";
        QTest::addRow("%s 单价 1e12", bill) << bill << "Price" << big << "单价超出范围！" << trade << "";
        QTest::addRow("%s 金额 -3", bill) << bill << "Unitsum" << "-3" << "金额不能小于0" << trade << "";
        QTest::addRow("%s 金额 1e13", bill) << bill << "Unitsum" << "10000000000000" << "金额超出范围！" << trade << "";
        QTest::addRow("%s 折扣率 0", bill) << bill << "Rebate" << "0" << "折扣率必需在100%至0.01%之间" << trade << "";
        QTest::addRow("%s 折扣率 101", bill) << bill << "Rebate" << "101" << "折扣率必需在100%至0.01%之间" << trade << "";
        if (QString::fromUtf8(bill) != u"销售退货单") { // a return takes no tax rate
            QTest::addRow("%s 税率 -1", bill) << bill << "Tax" << "-1" << "税率不能小于0%" << trade << "";
            QTest::addRow("%s 税率 1e12", bill) << bill << "Tax" << big << "税率超出范围！" << trade << "";
        }
        QTest::addRow("%s 单价 text", bill) << bill << "Price" << "9,999" << "单价必须是数字！" << trade << "";
    }
    const QStringList stock = {"Quantity", "Price", "Unitsum"};
    // The stock rules put their own figures back (a quantity of 1, a price of
    // 0, the count at the stock held), as on leaving the cell.
    QTest::newRow("其他入库单 数量 -5") << "其他入库单" << "Quantity" << "-5" << "数量不能小于等于0！" << stock
                                          << "1 10 10";
    QTest::newRow("其他入库单 数量 1e12") << "其他入库单" << "Quantity" << big << "数量超出范围！" << stock << "1 10 10";
    QTest::newRow("其他入库单 单价 1e12") << "其他入库单" << "Price" << big << "单价超出范围！" << stock << "2 0 0";
    QTest::newRow("其他入库单 数量 text") << "其他入库单" << "Quantity" << "0x10" << "数量必须是数字！" << stock << "";
    const QStringList take = {"Quantity", "PdQuan", "MoreQuan", "MoreUnitsum"};
    QTest::newRow("库存盘点单 盘点数量 -5") << "库存盘点单" << "PdQuan" << "-5" << "盘点数量不能小于 0！" << take
                                            << "5 5 0 0";
    QTest::newRow("库存盘点单 盘点数量 1e12") << "库存盘点单" << "PdQuan" << big << "盘点数量超出范围！" << take << "5 5 0 0";
    // A fund line's amount past the range goes to 0, as on leaving the cell.
    QTest::newRow("其他收款单 收款金额 1e12") << "其他收款单" << "unitsum" << big << "收款金额超出范围！"
                                              << QStringList{"unitsum"} << "0";
    QTest::newRow("其他收款单 收款金额 text") << "其他收款单" << "unitsum" << "1e12" << "收款金额必须是数字！"
                                              << QStringList{"unitsum"} << "";
}

void tst_RefusalAtSave::refusedCellStopsTheSave()
{
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QStringList, figures);
    QFETCH(QString, after);
    ScriptedPrompter p;
    QPointer<TBasemdibillfrm> w = billWithLine(caption);
    QVERIFY(w);
    DataGrid *g = w->DBGridEh1;
    const QString before = lineFigures(g, figures);
    const QString books = f->dump();

    pasteIntoCell(g, field, text);
    QVERIFY(!w->BsaveClick());
    QCoreApplication::processEvents(); // whatever the leave queued
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(f->dump(), books);
    QCOMPARE(f->scalar("select count(*) from " + headerTableOf(caption)).toInt(), 0);
    QCOMPARE(w->EditState, int(BillNew));
    QCOMPARE(lineFigures(g, figures), after.isEmpty() ? before : after);
    // The caret is back in the refused cell, its editor showing the line's figure.
    QCOMPARE(g->currentIndex().row(), 0);
    QCOMPARE(g->currentIndex().column(), g->columnOf(field));
    QVERIFY(g->inPlaceEditor());
    QCOMPARE(QApplication::focusWidget(), g->inPlaceEditor());
}

// A header figure field with the caret still in it is left at 保存 as a
// click elsewhere leaves it: one box, the field set back, nothing written.
void tst_RefusalAtSave::refusedHeaderFieldStopsTheSave_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after");

    QTest::newRow("销售出库单 收款金额 1e13") << "销售出库单" << "sfkje" << "10000000000000" << "收款金额超出范围！"
                                              << "0";
    QTest::newRow("销售出库单 收款金额 text") << "销售出库单" << "sfkje" << "9,999" << "收款金额必须是数字！" << "";
    QTest::newRow("销售出库单 优惠金额 1e13") << "销售出库单" << "yhje" << "10000000000000" << "优惠金额超出范围！"
                                              << "0";
    QTest::newRow("采购入库单 整单折扣 0") << "采购入库单" << "zdzk" << "0" << "整单折扣必需在小于等于100%，大于0%之间"
                                           << "100";
    QTest::newRow("采购入库单 整单折扣 text") << "采购入库单" << "zdzk" << "0x10" << "整单折扣必须是数字！" << "";
}

void tst_RefusalAtSave::refusedHeaderFieldStopsTheSave()
{
    QFETCH(QString, caption);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, after);
    ScriptedPrompter p;
    QPointer<TBasemdibillfrm> w = billWithLine(caption);
    QVERIFY(w);
    QLineEdit *field = w->findChild<QLineEdit *>(edit);
    QVERIFY(field);
    const QString before = field->text();
    const QString books = f->dump();
    field->setFocus();
    field->selectAll();
    pasteInto(field, text);
    QVERIFY(!w->BsaveClick());
    QCoreApplication::processEvents();
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(f->dump(), books);
    QCOMPARE(w->EditState, int(BillNew));
    QCOMPARE(field->text(), after.isEmpty() ? before : after);
    QCOMPARE(w->focusWidget(), field);
    // The rate the field went back to is the lines' rate.
    QCOMPARE(w->DBGridEh1->value(0, QStringLiteral("Unitsum")).toDouble(), 20.0);
}

// The field the caret is in, left by the press on a tool button of a bill
// in the main window's document area: the document window takes the focus,
// the field's check refuses and sets it back, and the save the button or
// the question leads to stops at that refusal. One box for it, nothing
// written, the bill still new, the caret in the field. Clicked again, 保存
// goes on with what the field was set back to.
void tst_RefusalAtSave::fieldLeftByThePressStopsEveryWayOut_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after"); // the field after the refusal
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("saves"); // clicked again, 保存 writes the bill
    QTest::addColumn<bool>("modal"); // the boxes are real modal windows

    struct Field
    {
        const char *caption;
        const char *edit;
        const char *name;     // in the words
        const char *negative; // the words for a pasted "-5" where the keys drop "-"; none: they allow it
        bool zeroRefused;     // an amount set back to 0 is refused at the save
    };
    const Field fields[] = {
        {"采购订单", "sfkje", "预付订金", nullptr, false},
        {"销售订单", "sfkje", "预收订金", nullptr, false},
        {"采购退货单", "sfkje", "退款金额", nullptr, false},
        {"收款单", "sfkje", "收款金额", nullptr, false},
        {"收款单", "yhje", "优惠金额", "优惠金额不能小于0", false},
        {"付款单", "sfkje", "付款金额", nullptr, false},
        {"付款单", "yhje", "优惠金额", "优惠金额不能小于0", false},
        {"应收款调整", "sfkje", "增加金额", nullptr, true},
        {"应付款调整", "sfkje", "增加金额", nullptr, true},
        {"账户资金调整", "sfkje", "增加金额", nullptr, true},
        {"资金调拨单", "sfkje", "调拨金额", nullptr, true},
        {"销售出库单", "sfkje", "收款金额", nullptr, false},
        {"销售出库单", "yhje", "优惠金额", "优惠金额不能小于0", false},
        {"销售出库单", "zdzk", "整单折扣", "整单折扣必需在小于等于100%，大于0%之间", false},
        {"采购入库单", "sfkje", "付款金额", nullptr, false},
        {"采购入库单", "yhje", "优惠金额", "优惠金额不能小于0", false},
        {"采购入库单", "zdzk", "整单折扣", "整单折扣必需在小于等于100%，大于0%之间", false},
    };
    for (const char *way : {"保存", "保存后自动新增", "取消→是", "上一张→是"}) {
        for (const Field &f : fields) {
            const bool rate = QByteArray(f.edit) == "zdzk";
            const QString name = QString::fromUtf8(f.name);
            // A receipt or payment without source lines is refused whatever its amounts.
            const bool complete = QByteArray(f.caption) != "收款单" && QByteArray(f.caption) != "付款单";
            QTest::addRow("%s %s 9,999 %s", f.caption, f.name, way)
                << f.caption << f.edit << "9,999" << name + "必须是数字！" << "" << way << complete << false;
            QTest::addRow("%s %s 1e12 %s", f.caption, f.name, way)
                << f.caption << f.edit << "1000000000000" << name + "超出范围！" << (rate ? "100" : "0") << way
                << (complete && !f.zeroRefused) << false;
            if (f.negative)
                QTest::addRow("%s %s -5 %s", f.caption, f.name, way)
                    << f.caption << f.edit << "-5" << QString::fromUtf8(f.negative) << (rate ? "100" : "") << way
                    << complete << false;
        }
    }
    // The box a real modal window: its own event loop runs under the press.
    QTest::newRow("销售订单 预收订金 9,999 保存 modal")
        << "销售订单" << "sfkje" << "9,999" << "预收订金必须是数字！" << "" << "保存" << true << true;
    QTest::newRow("采购入库单 整单折扣 -5 取消→是 modal") << "采购入库单" << "zdzk" << "-5"
                                                          << "整单折扣必需在小于等于100%，大于0%之间" << "100"
                                                          << "取消→是" << true << true;
    QTest::newRow("资金调拨单 调拨金额 1e12 上一张→是 modal") << "资金调拨单" << "sfkje" << "1000000000000"
                                                              << "调拨金额超出范围！" << "0" << "上一张→是" << false
                                                              << true;
}

void tst_RefusalAtSave::fieldLeftByThePressStopsEveryWayOut()
{
    QFETCH(QString, caption);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, after);
    QFETCH(QString, way);
    QFETCH(bool, saves);
    QFETCH(bool, modal);
    QVERIFY(setUpWay(way));
    // Every box answered 是 (the refusal's own has one button).
    ScriptedPrompter p({1, 1, 1});
    MdiMain main;
    QVERIFY(main.showActive());
    QPointer<TBasemdibillfrm> w = billWithLine(caption);
    QVERIFY(w);
    QVERIFY(w->parentWidget() && main.area()->isAncestorOf(w));
    QLineEdit *field = w->findChild<QLineEdit *>(edit);
    QVERIFY(field);
    QVERIFY(field->isVisible() && field->isEnabled());
    field->setFocus(Qt::OtherFocusReason);
    if (edit != u"zdzk")
        field->setText(QStringLiteral("5"));
    const QString before = field->text();
    const QString books = f->dump();
    field->selectAll();
    pasteInto(field, text);
    QCOMPARE(field->text(), text);

    QToolButton *button = way == u"取消→是" ? w->Bqx : way == u"上一张→是" ? w->Btup : w->Bsave;
    QVERIFY(button->isEnabled());
    {
        std::optional<ModalBoxPrompter> boxes;
        if (modal)
            boxes.emplace(p);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents(); // whatever the press queued
    }
    QVERIFY2(p.shownMessages().count(message) == 1, qPrintable(p.shownMessages().join(u'|')));
    if (way == u"取消→是")
        QCOMPARE(p.shownMessages(), (QStringList{message, QStringLiteral("数据已修改，是否保存数据？")}));
    else if (way == u"上一张→是")
        QCOMPARE(p.shownMessages(), (QStringList{message, QStringLiteral("单据已修改，是否保存数据？")}));
    else
        QCOMPARE(p.shownMessages(), QStringList{message});
    QCOMPARE(f->dump(), books);
    QVERIFY(w);
    QCOMPARE(w->EditState, int(BillNew));
    QCOMPARE(field->text(), after.isEmpty() ? before : after);
    // The caret: the main window's, which a closed modal box gives back once active again.
    QCOMPARE(w->window()->focusWidget(), field);
    if (!modal)
        QCOMPARE(QApplication::focusWidget(), field);

    // The refusal was seen and the field set back: 保存 clicked again takes
    // that figure, and the bill goes no further than its own checks allow.
    p.clear();
    QTest::mouseClick(w->Bsave, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY2(!p.shownMessages().contains(message), qPrintable(p.shownMessages().join('|')));
    QCOMPARE(f->dump() != books, saves);
}

// The cell editor open as a tool button is pressed in the document area:
// the press closes it and the cell's check or the line rule refuses; the
// save the button or the question leads to stops there. Each family of
// bill frames, each way out.
void tst_RefusalAtSave::cellLeftByThePressStopsEveryWayOut_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("way");
    struct Cell
    {
        const char *caption, *field, *text, *message;
    };
    const Cell cells[] = {
        {"销售出库单", "Price", "9,999", "单价必须是数字！"},
        {"采购入库单", "Quantity", "-5", "数量不能小于等于0"},
        {"其他入库单", "Quantity", "1000000000000", "数量超出范围！"},
        {"库存盘点单", "PdQuan", "-5", "盘点数量不能小于 0！"},
        {"其他收款单", "unitsum", "1e12", "收款金额必须是数字！"},
    };
    for (const char *way : {"保存", "保存后自动新增", "取消→是", "上一张→是"}) {
        for (const Cell &c : cells)
            QTest::addRow("%s %s %s %s", c.caption, c.field, c.text, way)
                << c.caption << c.field << c.text << c.message << way;
    }
}

void tst_RefusalAtSave::cellLeftByThePressStopsEveryWayOut()
{
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, way);
    QVERIFY(setUpWay(way));
    ScriptedPrompter p({1, 1, 1});
    MdiMain main;
    QVERIFY(main.showActive());
    QPointer<TBasemdibillfrm> w = billWithLine(caption);
    QVERIFY(w);
    DataGrid *g = w->DBGridEh1;
    const QString books = f->dump();
    pasteIntoCell(g, field, text);

    QToolButton *button = way == u"取消→是" ? w->Bqx : way == u"上一张→是" ? w->Btup : w->Bsave;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents(); // whatever the press queued
    // The refusal once, beside the question of the way out (the editor
    // may stay open until the save takes it over).
    QVERIFY2(p.shownMessages().count(message) == 1, qPrintable(p.shownMessages().join(u'|')));
    QCOMPARE(p.shownMessages().size(), way.contains(u'→') ? 2 : 1);
    QCOMPARE(f->dump(), books);
    QVERIFY(w);
    QCOMPARE(w->EditState, int(BillNew));
    QCOMPARE(g->currentIndex().column(), g->columnOf(field));
    QVERIFY(g->inPlaceEditor());
    QCOMPARE(QApplication::focusWidget(), g->inPlaceEditor());
}

// What the keys allow stands at the same click: a lone "-" reads as 0, an
// emptied 整单折扣 as 100, and an advance or refund may be negative.
void tst_RefusalAtSave::figuresTheKeysAllowAreSaved_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // the field once the bill is saved
    QTest::newRow("销售出库单 优惠金额 -") << "销售出库单" << "yhje" << "-" << "0";
    QTest::newRow("采购入库单 整单折扣 empty") << "采购入库单" << "zdzk" << "" << "100";
    QTest::newRow("销售订单 预收订金 -5") << "销售订单" << "sfkje" << "-5" << "-5";
    QTest::newRow("采购退货单 退款金额 -5") << "采购退货单" << "sfkje" << "-5" << "-5";
}

void tst_RefusalAtSave::figuresTheKeysAllowAreSaved()
{
    QFETCH(QString, caption);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ScriptedPrompter p({1, 1, 1});
    MdiMain main;
    QVERIFY(main.showActive());
    QPointer<TBasemdibillfrm> w = billWithLine(caption);
    QVERIFY(w);
    QLineEdit *field = w->findChild<QLineEdit *>(edit);
    QVERIFY(field);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        pasteInto(field, text);
    QCOMPARE(field->text(), text);
    QTest::mouseClick(w->Bsave, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(p.shownMessages(), QStringList());
    QCOMPARE(w->EditState, int(BillBrowse));
    QCOMPARE(f->scalar("select count(*) from " + w->billKind().headerTable).toInt(), 1);
    QCOMPARE(field->text(), shown);
}

// A refusal belongs to its bill: the press on another bill's 保存 leaves
// the field of the first one, which refuses and is set back, and the other
// bill saves; the first is not saved.
void tst_RefusalAtSave::refusalInOneBillLeavesAnotherToSave()
{
    ScriptedPrompter p({1, 1, 1});
    MdiMain main;
    QVERIFY(main.showActive());
    QPointer<TBasemdibillfrm> first = billWithLine(QStringLiteral("销售出库单"));
    QPointer<TBasemdibillfrm> other = billWithLine(QStringLiteral("采购入库单"));
    QVERIFY(first && other);
    main.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    QLineEdit *field = first->sfkje;
    field->setFocus(Qt::OtherFocusReason);
    field->setText(QStringLiteral("5"));
    field->selectAll();
    pasteInto(field, QStringLiteral("9,999"));
    QCOMPARE(QApplication::focusWidget(), field);

    QTest::mouseClick(other->Bsave, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(p.shownMessages(), QStringList{QStringLiteral("收款金额必须是数字！")});
    QVERIFY(other && first);
    QCOMPARE(other->EditState, int(BillBrowse));
    QCOMPARE(f->scalar("select count(*) from B_Goodsin").toInt(), 1);
    QCOMPARE(first->EditState, int(BillNew));
    QCOMPARE(f->scalar("select count(*) from B_Goodsout").toInt(), 0);
    QCOMPARE(field->text(), QStringLiteral("5"));
}

// A refusal noted by a press that led to no save (a click on another field
// of the bill) was seen and its field set back. A save reached later
// without a new press in the bill, by the button's action as a shortcut or
// another window reaches it, goes on with the field as it is now.
void tst_RefusalAtSave::staleRefusalLetsALaterSaveGoOn_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("state"); // the bill's state once saved
    for (const char *way : {"保存", "保存后自动新增", "取消→是"}) {
        const int state = QByteArray(way) == "保存后自动新增" ? BillNew : BillBrowse;
        QTest::addRow("销售出库单 收款金额 9,999 %s", way)
            << "销售出库单" << "sfkje" << "9,999" << "收款金额必须是数字！" << way << state;
        QTest::addRow("采购入库单 整单折扣 -5 %s", way) << "采购入库单" << "zdzk" << "-5"
                                                      << "整单折扣必需在小于等于100%，大于0%之间" << way << state;
    }
}

void tst_RefusalAtSave::staleRefusalLetsALaterSaveGoOn()
{
    QFETCH(QString, caption);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, way);
    QFETCH(int, state);
    QVERIFY(setUpWay(way));
    ScriptedPrompter p({1, 1, 1});
    MdiMain main;
    QVERIFY(main.showActive());
    QPointer<TBasemdibillfrm> w = billWithLine(caption);
    QVERIFY(w);
    QLineEdit *field = w->findChild<QLineEdit *>(edit);
    QVERIFY(field);
    field->setFocus(Qt::OtherFocusReason);
    if (edit != u"zdzk")
        field->setText(QStringLiteral("5"));
    const QString before = field->text();
    field->selectAll();
    pasteInto(field, text);

    // The press on another field of the bill: refused there, set back.
    QVERIFY(w->zy->isVisible() && w->zy->isEnabled());
    QTest::mouseClick(w->zy, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(p.shownMessages(), QStringList{message});
    QCOMPARE(field->text(), edit == u"zdzk" ? QStringLiteral("100") : before);
    QTest::qWait(400); // the clerk reads the box and goes on

    p.clear();
    QToolButton *button = way == u"取消→是" ? w->Bqx : w->Bsave;
    button->click();
    QCoreApplication::processEvents();
    QVERIFY2(!p.shownMessages().contains(message), qPrintable(p.shownMessages().join(u'|')));
    QVERIFY(w);
    QCOMPARE(f->scalar("select count(*) from " + w->billKind().headerTable).toInt(), 1);
    QCOMPARE(w->EditState, state);
}

QTEST_MAIN(tst_RefusalAtSave)
#include "tst_refusalatsave.moc"
