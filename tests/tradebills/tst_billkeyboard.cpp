// The six goods bills from the keyboard: where a new bill starts, the order
// Tab and Enter walk, new lines from the grid, and a typed figure that is
// multiplied out however its cell is left.
#include "platform/windows/datagrid.h"
#include "salesshop.h"
#include "support/guitest.h"
#include "tradebills/windows/bill_goodsinbackfrm.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsinorderfrm.h"
#include "tradebills/windows/bill_goodsoutbackfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"
#include "tradewindowtest.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

class tst_BillKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newBillStartsInTheParty_data();
    void newBillStartsInTheParty();
    void walks_data();
    void walks();
    void newLineFromTheKeyboard_data();
    void newLineFromTheKeyboard();
    void enterOnTheLastCell();
    void tabLeavesTheLinesAtTheirEnds();
    void enterThatOpensAPickerStaysWithTheWindow_data();
    void enterThatOpensAPickerStaysWithTheWindow();
    void typedFigureIsRecomputed_data();
    void typedFigureIsRecomputed();

private:
    std::unique_ptr<SalesShop> s;
};

namespace {

struct BillUnderTest
{
    const char *name;
    const char *header; // header and line tables
    const char *lines;
};

const QList<BillUnderTest> &bills()
{
    static const QList<BillUnderTest> all = {
        {"销售出库单", "B_Goodsout", "B_GoodsOutList"},   {"销售订单", "B_Goutorder", "B_Goutorderlist"},
        {"销售退货单", "B_Goutback", "B_Goutbacklist"},   {"采购入库单", "B_Goodsin", "B_Goodsinlist"},
        {"采购订单", "B_Ginorder", "B_Ginorderlist"},     {"采购退货单", "B_Ginback", "B_GinbackList"},
    };
    return all;
}

TBasemdibillywfrm *openNew(const QString &name)
{
    const QString owner = QStringLiteral("mainfrm");
    TBasemdibillywfrm *w = nullptr;
    if (name == u"销售出库单")
        w = ShowSalesOutBill(owner, QString(), OpenNew);
    else if (name == u"销售订单")
        w = ShowSalesOrderBill(owner, QString(), OpenNew);
    else if (name == u"销售退货单")
        w = ShowSalesReturnBill(owner, QString(), OpenNew);
    else if (name == u"采购入库单")
        w = ShowPurchaseInBill(owner, QString(), OpenNew);
    else if (name == u"采购订单")
        w = ShowPurchaseOrderBill(owner, QString(), OpenNew);
    else if (name == u"采购退货单")
        w = ShowPurchaseReturnBill(owner, QString(), OpenNew);
    if (w) {
        w->resize(900, 560);
        w->show();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w);
    }
    return w;
}

// The header as the pickers leave it, so that Enter finds no empty code.
void fillHeader(TBasemdibillywfrm *w)
{
    if (w->billKind().customerSide) {
        w->KhNum = QStringLiteral("K1");
        w->kh->setText(QStringLiteral("客户一"));
    } else {
        w->GysNum = QStringLiteral("S1");
        w->gys->setText(QStringLiteral("S1名"));
    }
    w->CkNum = QStringLiteral("C1");
    w->ck->setText(QStringLiteral("C1库"));
    w->BankNum = QStringLiteral("A1");
    w->sfkzh->setText(QStringLiteral("现金一"));
    w->YgNum = QStringLiteral("Y1");
    w->yg->setText(QStringLiteral("张三"));
}

// The named control that holds the focus (a date edit's inner edit counts as the date edit).
QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// The controls a key walks through from the focus until `last` (a date
// edit's sections count as one stop), at most 30 presses.
QStringList walk(Qt::Key key, const QString &last, Qt::KeyboardModifiers modifiers = {})
{
    QStringList out{focusName()};
    for (int i = 0; i < 30 && out.last() != last; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        if (focusName() != out.last())
            out << focusName();
    }
    return out;
}

} // namespace

void tst_BillKeyboard::init()
{
    s = std::make_unique<SalesShop>();
    QVERIFY(s->f.exec("update T_Goods set snum='00', sortname='未分类'"));
    QVERIFY(s->f.exec("insert into T_gys(gysnum,gysname) values('S1','S1名')"));
}

void tst_BillKeyboard::cleanup()
{
    settle();
    delete Bill_goodsoutfrm.data();
    delete Bill_goodsoutorderfrm.data();
    delete Bill_goodsoutbackfrm.data();
    delete Bill_Goodsinfrm.data();
    delete Bill_goodsinorderfrm.data();
    delete Bill_goodsinbackfrm.data();
    s.reset();
}

void tst_BillKeyboard::newBillStartsInTheParty_data()
{
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QString>("focus");
    for (const BillUnderTest &b : bills())
        QTest::newRow(b.name) << QString::fromUtf8(b.name)
                              << (QString::fromUtf8(b.name).startsWith(u"销售") ? "kh" : "gys");
}

void tst_BillKeyboard::newBillStartsInTheParty()
{
    QFETCH(QString, bill);
    QFETCH(QString, focus);
    ScriptedPrompter p;
    TBasemdibillywfrm *w = openNew(bill);
    QVERIFY(w);
    QCOMPARE(focusName(), focus);
    // 新增 after a cancelled bill starts there again.
    w->zy->setFocus();
    QVERIFY(w->BqxClick());
    QVERIFY(w->BaddClick());
    QCOMPARE(focusName(), focus);
}

void tst_BillKeyboard::walks_data()
{
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QStringList>("header"); // from the party on, as the header reads
    const QStringList orderRest{"sfkzh", "sfkje", "dhdate", "zy", "dhadd", "lxmode", "pjnum"};
    const QStringList returnRest{"sfkzh", "sfkje", "zy", "ck", "lxmode", "pjnum"};
    QTest::newRow("销售出库单") << "销售出库单"
                           << QStringList{"kh", "sfkzh", "sfkje", "yhje", "zy", "cb1", "ck", "lxmode", "pjnum", "zdzk", "Toadd"};
    QTest::newRow("销售订单") << "销售订单" << QStringList{"kh"} + orderRest;
    QTest::newRow("销售退货单") << "销售退货单" << QStringList{"kh"} + returnRest;
    QTest::newRow("采购入库单") << "采购入库单"
                           << QStringList{"gys", "sfkzh", "sfkje", "yhje", "zy", "cb1", "ck", "lxmode", "pjnum", "zdzk"};
    QTest::newRow("采购订单") << "采购订单" << QStringList{"gys"} + orderRest;
    QTest::newRow("采购退货单") << "采购退货单" << QStringList{"gys"} + returnRest;
}

// Enter walks as Tab does: the header as it reads, the lines, the footer;
// Shift+Tab walks back the same way.
void tst_BillKeyboard::walks()
{
    QFETCH(QString, bill);
    QFETCH(QStringList, header);
    ScriptedPrompter p;
    TBasemdibillywfrm *w = openNew(bill);
    QVERIFY(w);
    fillHeader(w);
    const QStringList footer{"yg", "bm"};
    QWidget *party = w->billKind().customerSide ? w->kh : w->gys;
    QCOMPARE(walk(Qt::Key_Tab, QStringLiteral("bm")), header + QStringList{"DBGridEh1"} + footer);
    party->setFocus();
    // Enter in the empty lines would open the goods picker: the walk ends there.
    QCOMPARE(walk(Qt::Key_Return, QStringLiteral("DBGridEh1")), header + QStringList{"DBGridEh1"});
    w->yg->setFocus();
    QCOMPARE(walk(Qt::Key_Return, QStringLiteral("bm")), footer);
    QStringList back = header + QStringList{"DBGridEh1"} + footer;
    std::reverse(back.begin(), back.end());
    QCOMPARE(walk(Qt::Key_Backtab, party->objectName(), Qt::ShiftModifier), back);
    // Past the footer the walk comes round to the bill's date, then the party.
    w->bm->setFocus();
    QCOMPARE(walk(Qt::Key_Tab, party->objectName()), (QStringList{"bm", "Billdate", party->objectName()}));
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
}

void tst_BillKeyboard::newLineFromTheKeyboard_data()
{
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QString>("line"); // the last line before the key: none, goods, empty
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("rows");     // after the key
    for (const char *bill : {"销售出库单", "采购入库单"}) {
        QTest::addRow("%s: Down on the last line", bill) << bill << "goods" << "Down" << 2;
        QTest::addRow("%s: Insert", bill) << bill << "goods" << "Insert" << 2;
        QTest::addRow("%s: Down in an empty grid", bill) << bill << "none" << "Down" << 1;
        QTest::addRow("%s: typing into an empty grid", bill) << bill << "none" << "typing" << 1;
        QTest::addRow("%s: Down on a line without goods", bill) << bill << "empty" << "Down" << 1;
        QTest::addRow("%s: Insert on a line without goods", bill) << bill << "empty" << "Insert" << 1;
    }
}

// A new line from the keyboard starts in its goods code, never in the row
// number; a line without goods gets no successor.
void tst_BillKeyboard::newLineFromTheKeyboard()
{
    QFETCH(QString, bill);
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(int, rows);
    ScriptedPrompter p;
    TBasemdibillywfrm *w = openNew(bill);
    QVERIFY(w);
    fillHeader(w);
    DataGrid *grid = w->DBGridEh1;
    if (line == u"goods")
        addLine(w, QStringLiteral("G1"), 2, 10);
    else if (line == u"empty")
        w->AddListClick();
    grid->setFocus();
    if (grid->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(grid->rowCount() - 1, grid->columnOf(QStringLiteral("Quantity"))));
    const int quantityColumn = grid->columnOf(QStringLiteral("Quantity"));
    if (key == u"typing") {
        QTest::keyClick(grid, 'G');
        QVERIFY(grid->inPlaceEditor());
        QTest::keyClicks(grid->inPlaceEditor(), QStringLiteral("1"));
        QCOMPARE(grid->inPlaceEditor()->text(), QStringLiteral("G1"));
        QTest::keyClick(grid->inPlaceEditor(), Qt::Key_Tab);
        // The typed code brought its goods.
        QCOMPARE(column(grid, QStringLiteral("goodsname")), QStringList{QStringLiteral("G1名")});
    } else {
        QTest::keyClick(grid, key == u"Down" ? Qt::Key_Down : Qt::Key_Insert);
    }
    QCOMPARE(grid->rowCount(), rows);
    QCOMPARE(grid->currentIndex().row(), rows - 1);
    if (key == u"typing")
        QCOMPARE(grid->currentIndex().column(), grid->columnOf(QStringLiteral("goodsname")));
    else if (line == u"empty")
        QCOMPARE(grid->currentIndex().column(), quantityColumn); // refused: the cell stays
    else
        QCOMPARE(grid->currentIndex().column(), grid->columnOf(QStringLiteral("goodsnum")));
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
}

// Enter on the last editable cell goes on to the next line's goods code,
// appending the line; past a line without goods it goes on to the footer.
void tst_BillKeyboard::enterOnTheLastCell()
{
    ScriptedPrompter p;
    TBasemdibillywfrm *w = openNew(QStringLiteral("销售出库单"));
    QVERIFY(w);
    fillHeader(w);
    DataGrid *grid = w->DBGridEh1;
    addLine(w, QStringLiteral("G1"), 2, 10);
    addLine(w, QStringLiteral("G2"), 1, 12);
    int last = -1; // the last editable column on screen
    for (int v = 0; v < grid->horizontalHeader()->count(); ++v) {
        const int logical = grid->horizontalHeader()->logicalIndex(v);
        if (!grid->isColumnHidden(logical) && grid->gridModel()->isColumnEditable(logical))
            last = logical;
    }
    QVERIFY(last >= 0);
    const int goods = grid->columnOf(QStringLiteral("goodsnum"));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, last));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, goods));
    grid->setCurrentIndex(grid->model()->index(1, last));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->currentIndex(), grid->model()->index(2, goods));
    // The same from an open editor.
    grid->setCurrentIndex(grid->model()->index(1, last));
    grid->edit(grid->currentIndex());
    QVERIFY(grid->inPlaceEditor());
    QTest::keyClick(grid->inPlaceEditor(), Qt::Key_Return);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->currentIndex(), grid->model()->index(2, goods));
    grid->setCurrentIndex(grid->model()->index(2, last));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(focusName(), QStringLiteral("yg"));
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
}

// Tab goes round the cells of the lines and on to the footer after the last
// one, from the grid or from an open editor; Shift+Tab goes back to the header.
void tst_BillKeyboard::tabLeavesTheLinesAtTheirEnds()
{
    ScriptedPrompter p;
    TBasemdibillywfrm *w = openNew(QStringLiteral("销售出库单"));
    QVERIFY(w);
    fillHeader(w);
    DataGrid *grid = w->DBGridEh1;
    addLine(w, QStringLiteral("G1"), 2, 10);
    addLine(w, QStringLiteral("G2"), 1, 12);
    const QHeaderView *header = grid->horizontalHeader();
    int first = -1, last = -1;
    for (int v = 0; v < header->count(); ++v) {
        if (!header->isSectionHidden(header->logicalIndex(v))) {
            last = header->logicalIndex(v);
            if (first < 0)
                first = last;
        }
    }
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, last));
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("DBGridEh1"));
    QCOMPARE(grid->currentIndex().row(), 1);
    grid->setCurrentIndex(grid->model()->index(1, last));
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("yg"));
    grid->setFocus();
    grid->edit(grid->currentIndex());
    QVERIFY(grid->inPlaceEditor());
    QTest::keyClick(grid->inPlaceEditor(), Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("yg"));
    QCOMPARE(grid->rowCount(), 2);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, first));
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusName(), QStringLiteral("Toadd"));
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
}

void tst_BillKeyboard::enterThatOpensAPickerStaysWithTheWindow_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("客户") << "kh";
    QTest::newRow("仓库") << "ck";
    QTest::newRow("商品") << "DBGridEh1";
}

// Enter in an empty customer, warehouse or goods cell opens its picker; the
// same key, released while the picker is up, neither chooses nor closes it.
void tst_BillKeyboard::enterThatOpensAPickerStaysWithTheWindow()
{
    QFETCH(QString, target);
    ScriptedPrompter p;
    TBasemdibillywfrm *w = openNew(QStringLiteral("销售出库单"));
    QVERIFY(w);
    w->CkNum.clear();
    w->ck->clear();
    QWidget *edit = w->findChild<QWidget *>(target);
    QVERIFY(edit);
    edit->setFocus();
    bool stayedOpen = false;
    whenModal<QDialog>([&stayedOpen](QDialog *d) {
        QTest::qWait(50);
        stayedOpen = d->isVisible();
        d->reject();
    });
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    QTRY_VERIFY(stayedOpen);
    QVERIFY(w->KhNum.isEmpty() && w->CkNum.isEmpty());
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    QCOMPARE(w->focusWidget(), edit);
}

void tst_BillKeyboard::typedFigureIsRecomputed_data()
{
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    QTest::addColumn<double>("amount");   // of the line G1 2 x 10 with the figure typed as 4
    QTest::addColumn<double>("quantity"); // of the bill, with G2 1 x 12
    const QList<std::tuple<const char *, double, double>> typed = {
        {"Quantity", 40, 5}, {"Price", 8, 3}, {"Rebate", 0.8, 3}, {"Unitsum", 4, 3}};
    for (const BillUnderTest &b : bills()) {
        for (const char *way : {"Tab", "Shift+Tab", "Enter", "arrow key", "click elsewhere", "保存 with the editor open"}) {
            for (const auto &[field, amount, quantity] : typed)
                QTest::addRow("%s, %s, %s", b.name, field, way) << b.name << field << way << amount << quantity;
        }
    }
}

// However a typed cell is left, the line's amount follows it, on screen and
// in the saved bill, and so do the bill's totals.
void tst_BillKeyboard::typedFigureIsRecomputed()
{
    QFETCH(QString, bill);
    QFETCH(QString, field);
    QFETCH(QString, way);
    QFETCH(double, amount);
    QFETCH(double, quantity);
    ScriptedPrompter p;
    TBasemdibillywfrm *w = openNew(bill);
    QVERIFY(w);
    fillHeader(w);
    addLine(w, QStringLiteral("G1"), 2, 10);
    addLine(w, QStringLiteral("G2"), 1, 12);
    DataGrid *grid = w->DBGridEh1;
    typeAndLeave(grid, 0, field, QStringLiteral("4"), way, w->zy);
    if (QTest::currentTestFailed())
        return;
    if (!way.startsWith(u"保存"))
        QCOMPARE(grid->value(0, QStringLiteral("Unitsum")).toDouble(), amount);
    QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
    QVERIFY2(w->EditState == BillBrowse, qPrintable(p.texts().join('|')));
    const auto it = std::find_if(bills().begin(), bills().end(), [&](const BillUnderTest &b) { return bill == QString::fromUtf8(b.name); });
    const QString number = w->Billnum->text();
    const QString lines = QString::fromUtf8(it->lines), header = QString::fromUtf8(it->header);
    QCOMPARE(s->f.scalar(QStringLiteral("select Unitsum from %1 where Billnum=? and goodsnum='G1'").arg(lines), {number}).toDouble(),
             amount);
    QCOMPARE(s->f.scalar(QStringLiteral("select Totsum from %1 where Billnum=?").arg(header), {number}).toDouble(), amount + 12);
    QCOMPARE(s->f.scalar(QStringLiteral("select Quansum from %1 where Billnum=?").arg(header), {number}).toDouble(), quantity);
}

QTEST_MAIN(tst_BillKeyboard)
#include "tst_billkeyboard.moc"
