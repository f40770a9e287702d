// The stock-bill windows driven as a storekeeper drives them: goods picked
// several at once, the rights and the close question, what each stock bill
// shows in its grid, a stock-in then a stock-out saved on the example set, a
// figure past what the books hold refused at its cell and at save, and every
// bill window keeping a column the user moved.
#include "masterdata/windows/sel_goodsfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "shell/windows/tablesepfrm.h"
#include "stockfundbills/windows/bill_goodsothinfrm.h"
#include "stockfundbills/windows/bill_goodsothoutfrm.h"
#include "stockfundbills/windows/bill_goodsothpdfrm.h"
#include "stockfundbills/windows/bill_goodsothtjfrm.h"
#include "stockfundbills/windows/stockfundbillcommands.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradebills/stockengine.h"
#include "tradebills/windows/tradebillcommands.h"
#include "tradebills/windows/tradebillparts.h"

#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// The example set, started in March 2024 with the clock on the 15th; the
// shop warehouse 门店仓库 (02) holds 40 抽纸 (GS0015) at 9.
struct Shop
{
    Fixture f;
    Shop()
    {
        f.addAccountSet(QStringLiteral("T1"), QStringLiteral("示例账套"), true);
        if (!f.open(QStringLiteral("T1")))
            qFatal("cannot open the example set");
        setClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        f.exec(QStringLiteral("update SysSetup set NowDate='2024-03-01', SysStat=1, Sysover=0, fkc=0, cknum='', "
                              "SaveFalsh=0, MustSelyg=0 where Autoid=1"));
        OpenSettingsRow();
        Transaction tx;
        if (!UpdateStock(QStringLiteral("GS0015"), QStringLiteral("02"), 1, 40, 9, 360) || !tx.commit())
            qFatal("cannot stock the shop");
    }
    ~Shop() { setClockOverride({}); }
    double number(const QString &sql, const QVariantList &params = {}) { return f.scalar(sql, params).toDouble(); }
};

void shoot(QWidget *w, const QString &name)
{
    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        w->grab().save(QDir(shots).filePath(name));
}

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QStringList column(DataGrid *grid, const QString &field)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->value(r, field).toString();
    return out;
}

TBaseMdiBillothywfrm *openNew(StockBillType type)
{
    if (type == StockBillType::OtherIn)
        return ShowOtherStockInBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    return ShowOtherStockOutBill(QStringLiteral("mainfrm"), QString(), OpenNew);
}

// The warehouse as the picker leaves it.
void setWarehouse(TBaseMdiBillothywfrm *w, const QString &code, const QString &name)
{
    w->CkNum = code;
    w->ck->setText(name);
}

// A line as the picker and the grid leave it: the price typed, or (none)
// the one the picker took from the warehouse's stock.
void addLine(TBaseMdiBillothywfrm *w, const QString &goods, double quantity, std::optional<double> price = {})
{
    const int row = w->DBGridEh1->gridModel()->appendRow();
    StockBillLine line = w->lineAt(row);
    QVERIFY(fillPickedStockLine(w->lineContext(), line, goods, false));
    CalcRowAmount(line, quantity, price.value_or(line.Price));
    w->storeLine(row, line);
    w->Modified = true;
}

// The warehouse typed and left, as the keyboard does it.
void typeWarehouse(TBaseMdiBillothywfrm *w, const QString &text)
{
    w->ck->clear();
    QTest::keyClicks(w->ck, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w->ck, &out);
}

} // namespace

class tst_StockBillWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void severalGoodsFillTheEmptyLineAndAppend();
    void withoutAddRightTheWindowStaysEmpty();
    void closingAsksOnlyForAChangedBill_data();
    void closingAsksOnlyForAChangedBill();
    void eachStockBillThroughTheFrame_data();
    void eachStockBillThroughTheFrame();
    void opensWithItsFiguresInView_data();
    void opensWithItsFiguresInView();
    void stockInThenStockOutSavedThroughTheWindows();
    void everyBillKeepsAMovedColumn_data();
    void everyBillKeepsAMovedColumn();
    void figurePastTheBooksIsRefused();
    void computedAmountThenSave_data();
    void computedAmountThenSave();
    void textThatIsNoFigureIsRefusedAtTheCell_data();
    void textThatIsNoFigureIsRefusedAtTheCell();
    void pastedNegativePriceIsRefusedAtTheCell_data();
    void pastedNegativePriceIsRefusedAtTheCell();
};

void tst_StockBillWindows::initTestCase()
{
    registerTradeBillCommands();
    registerStockFundBillCommands();
}

void tst_StockBillWindows::cleanup()
{
    settle();
    delete Bill_goodsothinfrm.data();
    delete Bill_Goodsothoutfrm.data();
}

void tst_StockBillWindows::severalGoodsFillTheEmptyLineAndAppend()
{
    Shop s;
    ScriptedPrompter p;
    QPointer<TBaseMdiBillothywfrm> w = openNew(StockBillType::OtherOut);
    QVERIFY(w);
    QCOMPARE(w->EditState, int(BillNew));
    setWarehouse(w, "02", QStringLiteral("门店仓库"));
    // One empty line, current, as the grid gives it.
    w->DBGridEh1->setCurrentRowIndex(w->DBGridEh1->gridModel()->appendRow());
    whenModal<TSel_goodsfrm>([](TSel_goodsfrm *d) {
        for (const char *goods : {"GS0015", "GS0016", "GS0001"}) {
            const int row = d->DBGridEh1->gridModel()->locate(QStringLiteral("goodsnum"), QLatin1String(goods));
            QVERIFY(row >= 0);
            d->DBGridEh1->setValue(row, QStringLiteral("selected"), 1);
        }
        d->BtsomeClick();
    });
    w->pickGoods();
    QCOMPARE(w->DBGridEh1->rowCount(), 3);
    QStringList picked = column(w->DBGridEh1, "goodsnum");
    picked.sort();
    QCOMPARE(picked, (QStringList{"GS0001", "GS0015", "GS0016"}));
    QCOMPARE(column(w->DBGridEh1, "Quantity"), (QStringList{"1", "1", "1"}));
    // Each at the warehouse's cost; goods the warehouse never held at 0.
    const int stocked = int(column(w->DBGridEh1, "goodsnum").indexOf("GS0015"));
    for (int r = 0; r < 3; ++r)
        QCOMPARE(w->DBGridEh1->value(r, "Price").toDouble(), r == stocked ? 9.0 : 0.0);
    QCOMPARE(w->DBGridEh1->currentRowIndex(), 2);
    QVERIFY(w->Modified);
    QVERIFY(p.calls().isEmpty());
}

void tst_StockBillWindows::withoutAddRightTheWindowStaysEmpty()
{
    Shop s;
    s.f.addUser(QStringLiteral("op"), QString(), QStringLiteral("操作员"));
    QVERIFY(s.f.exec("update UserMod set Isadd='ㄨ' where Username='op' and Modname='其他出库单'"));
    QVERIFY(s.f.open(QStringLiteral("T1"), QStringLiteral("op"), QStringLiteral("操作员")));
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;
    QPointer<TBaseMdiBillothywfrm> w = openNew(StockBillType::OtherOut);
    QVERIFY(w);
    QCOMPARE(w->EditState, int(BillBrowse));
    QCOMPARE(w->zt->text(), QStringLiteral("[浏览]"));
    QCOMPARE(w->Billnum->text(), QStringLiteral("自动编号"));
    QVERIFY(!w->linesOpen);
    QVERIFY(!w->Bsave->isEnabled());
    QVERIFY(!w->Bedit->isEnabled());
    QVERIFY(p.calls().isEmpty());
    // 新增 asks for the right it lacks.
    p.clear();
    QVERIFY(!w->BaddClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("您无权操作该功能！")});
}

void tst_StockBillWindows::closingAsksOnlyForAChangedBill_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    const int in = int(StockBillType::OtherIn), out = int(StockBillType::OtherOut);
    QTest::newRow("stock-in, new and untouched") << in << "untouched" << 0 << false << true;
    QTest::newRow("stock-in, a line added, stay") << in << "line" << 0 << true << false;
    QTest::newRow("stock-in, a line added, leave") << in << "line" << 1 << true << true;
    QTest::newRow("stock-out, document number typed, stay") << out << "pjnum" << 0 << true << false;
    QTest::newRow("stock-out, a saved bill shown") << out << "saved" << 0 << false << true;
}

void tst_StockBillWindows::closingAsksOnlyForAChangedBill()
{
    QFETCH(int, type);
    QFETCH(QString, situation);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    Shop s;
    ScriptedPrompter p;
    QPointer<TBaseMdiBillothywfrm> w = openNew(StockBillType(type));
    QVERIFY(w);
    w->show();
    setWarehouse(w, "02", QStringLiteral("门店仓库"));
    if (situation == u"line")
        addLine(w, "GS0015", 2, 9);
    if (situation == u"pjnum")
        QTest::keyClicks(w->pjnum, "P-7");
    if (situation == u"saved") {
        addLine(w, "GS0015", 2, 9);
        QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
        QCOMPARE(w->EditState, int(BillBrowse));
    }
    p.clear();
    p.answer(answer);
    w->close();
    settle();
    QCOMPARE(p.texts(), asked ? QStringList{QStringLiteral("   单据未保存，是否退出?")} : QStringList{});
    QCOMPARE(w.isNull() || !w->isVisible(), closed);
}

void tst_StockBillWindows::eachStockBillThroughTheFrame_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("figures");  // the figure columns shown, "*" editable
    QTest::addColumn<bool>("linesKept");   // after the warehouse changed
    QTest::addColumn<QString>("warehouseCaption");
    QTest::newRow("商品调价单") << int(StockBillType::PriceAdjust)
                                << "帐存数量 成本单价 成本金额 新成本单价** 新成本金额" << false << "仓  库*：";
    QTest::newRow("库存盘点单") << int(StockBillType::StockTake)
                                << "帐存数量 单价 金额 盘点数量** 盘点单价* 盈亏数量 盈亏金额" << false << "盘点仓库*：";
    QTest::newRow("仓库调拨单") << int(StockBillType::Transfer) << "调拨数量** 调出单价 调出金额" << false
                                << "调出仓库*：";
    QTest::newRow("其他入库单") << int(StockBillType::OtherIn) << "数量** 单价** 金额**" << true << "仓  库*：";
    QTest::newRow("其他出库单") << int(StockBillType::OtherOut) << "数量** 单价 金额" << true << "仓   库 *：";
}

void tst_StockBillWindows::eachStockBillThroughTheFrame()
{
    QFETCH(int, type);
    QFETCH(QString, figures);
    QFETCH(bool, linesKept);
    QFETCH(QString, warehouseCaption);
    Shop s;
    ScriptedPrompter p;
    const StockBillKind &kind = stockBillKind(StockBillType(type));
    auto w = std::make_unique<TBaseMdiBillothywfrm>(kind, 1);
    w->openBill(QString(), OpenNew);
    QCOMPARE(w->EditState, int(BillNew));
    if (w->DBGridEh1->gridModel()->fieldIndex(QStringLiteral("goodsnum")) < 0) {
        // The bills of the next issue bring their line views: the grid takes the columns' fields.
        QStringList fields;
        for (const BillLineColumn &c : kind.frame.lineColumns)
            fields << c.field;
        w->DBGridEh1->setRows(fields, {});
    }
    // The figures between the goods texts and the remark, editable ones marked.
    QStringList shown;
    bool between = false;
    for (int c = 0; c < w->DBGridEh1->columnCount(); ++c) {
        const GridColumn &col = w->DBGridEh1->column(c);
        if (col.field.compare(u"rem", Qt::CaseInsensitive) == 0)
            break;
        if (between && col.visible)
            shown << col.title + (col.readOnly ? QString() : QStringLiteral("*"));
        between = between || col.field.compare(u"Sortname", Qt::CaseInsensitive) == 0;
    }
    QCOMPARE(shown.join(' '), figures);
    QCOMPARE(column(w->DBGridEh1, "goodsnum"), QStringList{}); // empty lines open
    QCOMPARE(labelOf(w->ck)->text(), warehouseCaption);
    // No money moves on a stock bill.
    for (QWidget *hidden : {static_cast<QWidget *>(w->sfkzh), static_cast<QWidget *>(w->sfkje),
                            static_cast<QWidget *>(w->yhje), static_cast<QWidget *>(w->btre)})
        QVERIFY(hidden->isHidden());

    // A line taken from the shop, then another warehouse typed.
    setWarehouse(w.get(), "02", QStringLiteral("门店仓库"));
    addLine(w.get(), "GS0015", 2, 9);
    typeWarehouse(w.get(), QStringLiteral("01"));
    QCOMPARE(w->CkNum, QStringLiteral("01"));
    QCOMPARE(w->DBGridEh1->rowCount(), linesKept ? 1 : 0);
    if (linesKept) // with the former warehouse's price
        QCOMPARE(w->DBGridEh1->value(0, "Price").toDouble(), 9.0);

    // Closing the changed bill asks the stock bills' question.
    w->show();
    p.clear();
    w->close();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("   单据未保存，是否退出?")});
    w->Modified = false;
    w->EditState = BillBrowse;
}

void tst_StockBillWindows::opensWithItsFiguresInView_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("lastFigure");
    QTest::newRow("库存盘点单") << int(StockBillType::StockTake) << "MoreUnitsum";
    QTest::newRow("商品调价单") << int(StockBillType::PriceAdjust) << "NewUnitsum";
    QTest::newRow("其他入库单") << int(StockBillType::OtherIn) << "Unitsum";
}

void tst_StockBillWindows::opensWithItsFiguresInView()
{
    QFETCH(int, type);
    QFETCH(QString, lastFigure);
    Shop s;
    ScriptedPrompter p;
    MdiMain main(QSize(1100, 720));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *w = new TBaseMdiBillothywfrm(stockBillKind(StockBillType(type)), 1);
    QMdiSubWindow *sub = addMdiChild(w);
    QVERIFY(sub);
    w->openBill(QString(), OpenNew);
    QCoreApplication::processEvents();
    // Every figure in view, the 盈亏 columns of a stock-take last, inside the area.
    DataGrid *grid = w->DBGridEh1;
    const int c = grid->columnOf(lastFigure);
    QVERIFY(c >= 0);
    const int figuresEnd = grid->columnViewportPosition(c) + grid->columnWidth(c);
    QVERIFY2(figuresEnd <= grid->viewport()->width(),
             qPrintable(QStringLiteral("figures end at %1, grid shows %2").arg(figuresEnd).arg(grid->viewport()->width())));
    QVERIFY(sub->geometry().right() <= main.area()->viewport()->width());
    w->Modified = false;
    w->EditState = BillBrowse;
}

void tst_StockBillWindows::stockInThenStockOutSavedThroughTheWindows()
{
    Shop s;
    ScriptedPrompter p;
    QPointer<TBaseMdiBillothywfrm> in = openNew(StockBillType::OtherIn);
    QVERIFY(in);
    in->resize(818, 530);
    in->show();
    // The party is optional: a new bill starts in its warehouse.
    QCOMPARE(in->openingFocus(), static_cast<QWidget *>(in->ck));
    setWarehouse(in, "02", QStringLiteral("门店仓库"));
    in->cb1->setCurrentIndex(in->cb1->findText(QStringLiteral("受赠")));
    addLine(in, "GS0016", 10, 6.5);
    QVERIFY2(in->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(in->EditState, int(BillBrowse));
    const QString inNumber = in->Billnum->text();
    QCOMPARE(inNumber, QStringLiteral("QTRK202403150001"));
    QCOMPARE(s.f.scalar("select intype||'/'||cknum||'/'||Quansum||'/'||Totsum from B_othGoodsin where billnum=?",
                        {inNumber}).toString(),
             QStringLiteral("受赠/02/10.0/65.0"));
    shoot(in, QStringLiteral("stock_in_saved.png"));

    QPointer<TBaseMdiBillothywfrm> out = openNew(StockBillType::OtherOut);
    QVERIFY(out);
    out->resize(818, 530);
    out->show();
    setWarehouse(out, "02", QStringLiteral("门店仓库"));
    addLine(out, "GS0016", 4);
    // The stock-out takes the warehouse's cost.
    QCOMPARE(out->DBGridEh1->value(0, "Price").toDouble(), 6.5);
    QVERIFY2(out->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(out->Billnum->text(), QStringLiteral("QTCK202403150001"));
    QCOMPARE(s.f.scalar("select Quantity||'@'||Price||'='||Unitsum from Stockpile where Goodsnum='GS0016' "
                        "and Cknum='02'").toString(),
             QStringLiteral("6.0@6.5=39.0"));
    QVERIFY(p.calls().isEmpty());

    // Opened by its number the stock-in shows as stored.
    delete in.data();
    settle();
    QPointer<TBaseMdiBillothywfrm> again = ShowOtherStockInBill(QStringLiteral("test"), inNumber, OpenBrowse);
    QVERIFY(again);
    QCOMPARE(again->EditState, int(BillBrowse));
    QCOMPARE(again->cb1->currentText(), QStringLiteral("受赠"));
    QCOMPARE(again->ck->text(), QStringLiteral("门店仓库"));
    QCOMPARE(column(again->DBGridEh1, "goodsnum"), QStringList{"GS0016"});
}

void tst_StockBillWindows::everyBillKeepsAMovedColumn_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("layoutKey"); // of the line grid, as a rule the caption; empty: no lines
    const QList<std::pair<const char *, const char *>> bills = {
        {"N38", "采购订单"},   {"N39", "采购入库单"}, {"N40", "采购退货单"}, {"N42", "销售订单"},
        {"N43", "销售出库单"}, {"N44", "销售退货单"}, {"N49", "其他入库单"}, {"N50", "其他出库单"},
        {"N46", "仓库调拨单"}, {"N47", "库存盘点单"}, {"N53", "商品调价单"}, {"N56", "付款单"},
        {"N55", "收款单"},     {"N60", "其他付款单"}, {"N59", "其他收款单"}, {"N51", "核销单"},
        {"N58", "费用支出单"}};
    for (const auto &[command, caption] : bills) {
        const QString key = QString::fromUtf8(caption);
        // The write-off's second grid holds the settled lines.
        QTest::newRow(caption) << QString::fromLatin1(command)
                               << (key == QStringLiteral("核销单") ? key + QStringLiteral("2") : key);
    }
    // The header is the whole bill: no grid, no column layout.
    for (const auto &[command, caption] : QList<std::pair<const char *, const char *>>{
             {"N61", "资金调拨单"}, {"N171", "应付款调整"}, {"N173", "应收款调整"}, {"N174", "账户资金调整"}})
        QTest::newRow(caption) << QString::fromLatin1(command) << QString();
}

// The set has no layout rows for most bills: the first show stores the grid
// as designed, 表格列 lists it, and a column moved and widened stays where
// the user left it, for a new bill and when the bill is opened again.
void tst_StockBillWindows::everyBillKeepsAMovedColumn()
{
    QFETCH(QString, command);
    QFETCH(QString, layoutKey);
    Shop s;
    ScriptedPrompter p;
    MdiMain main;
    QVERIFY(main.showActive());
    const auto open = [&]() -> TBasemdibillfrm * {
        if (!RunCommand(command))
            return nullptr;
        QMdiSubWindow *sub = main.area()->activeSubWindow();
        return sub ? qobject_cast<TBasemdibillfrm *>(sub->widget()) : nullptr;
    };
    QPointer<TBasemdibillfrm> w = open();
    QVERIFY(w);
    const QString caption = QString::fromUtf8(QTest::currentDataTag());
    QCOMPARE(w->caption(), caption);
    const int stored =
        s.f.scalar(QStringLiteral("select count(*) from TableSetup where Talname like ?"), {caption + '%'}).toInt();
    if (layoutKey.isEmpty()) {
        QVERIFY(w->DBGridEh1->isHidden() && w->Btal->isHidden());
        QCOMPARE(stored, 0);
        return;
    }
    QVERIFY(stored > 0);
    // 表格列, where the bill offers it, lists the rows; a title renamed there shows at once.
    if (!w->Btal->isHidden()) {
        int listed = -1;
        whenModal<TTableSepFrm>([&](TTableSepFrm *d) {
            listed = d->grid->rowCount();
            d->grid->gridModel()->setData(d->grid->gridModel()->index(0, 2), QStringLiteral("改名"), Qt::EditRole);
            d->btOk->click();
        });
        QVERIFY(w->BtalClick());
        QCOMPARE(listed,
                 s.f.scalar(QStringLiteral("select count(*) from TableSetup where Talname=?"), {layoutKey}).toInt());
        const QString renamed =
            s.f.scalar(QStringLiteral("select Colkey from TableSetup where Talname=? and Colname='改名'"), {layoutKey})
                .toString();
        int c = 0;
        while (c < w->DBGridEh1->columnCount() && w->DBGridEh1->column(c).field.compare(renamed, Qt::CaseInsensitive) != 0)
            ++c;
        QVERIFY2(c < w->DBGridEh1->columnCount(), qPrintable(renamed));
        QCOMPARE(w->DBGridEh1->column(c).title, QStringLiteral("改名"));
    }

    // The last column on screen goes to the front of the figures, wider.
    DataGrid *g = w->DBGridEh1;
    QHeaderView *h = g->horizontalHeader();
    int moved = -1;
    for (int v = h->count() - 1; v > 1 && moved < 0; --v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c) && !g->column(c).field.isEmpty())
            moved = c;
    }
    QVERIFY(moved > 0);
    const QString field = g->column(moved).field;
    h->moveSection(h->visualIndex(moved), 1);
    const int width = h->sectionSize(moved) + 23;
    h->resizeSection(moved, width);
    // A new bill keeps it; the close stores it.
    QVERIFY(w->BaddClick());
    QCOMPARE(h->visualIndex(moved), 1);
    main.area()->closeAllSubWindows();
    settle();
    QVERIFY(!w);

    w = open();
    QVERIFY(w);
    g = w->DBGridEh1;
    QCOMPARE(g->visualPosition(g->columnOf(field)), 1);
    QCOMPARE(g->columnWidthPx(g->columnOf(field)), width);
    QCOMPARE(p.texts(), QStringList{});
}

// "nan" typed as a quantity is refused where the cell is left, with the
// column's range words, and the quantity goes back to 1. A price of 9.3e12 that
// reached the line without its cell being checked is refused by the save,
// which names the line and writes nothing.
void tst_StockBillWindows::figurePastTheBooksIsRefused()
{
    Shop s;
    ScriptedPrompter p;
    QPointer<TBaseMdiBillothywfrm> in = openNew(StockBillType::OtherIn);
    QVERIFY(in);
    in->resize(818, 530);
    in->show();
    setWarehouse(in, "02", QStringLiteral("门店仓库"));
    addLine(in, "GS0016", 10, 6.5);
    DataGrid *g = in->DBGridEh1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->columnOf("Quantity")));
    g->setValue(0, "Quantity", qQNaN());
    g->setCurrentIndex(g->model()->index(0, g->columnOf("Price")));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数量超出范围！")});
    QCOMPARE(g->value(0, "Quantity").toDouble(), 1.0);
    p.clear();

    const QString books = QStringLiteral("select (select count(*) from B_othGoodsin), (select count(*) from V_GoodsAllList), "
                                         "(select group_concat(Quantity||'@'||Unitsum) from Stockpile)");
    const QString before = s.f.rows(books);
    g->setCurrentIndex(g->model()->index(0, g->columnOf("rem")));
    g->setValue(0, "Price", 9.3e12);
    QVERIFY(!in->BsaveClick());
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().text, QStringLiteral("第1行商品：\"%1\"").arg(g->value(0, "goodsname").toString()));
    QCOMPARE(p.last().text2, QStringLiteral("单价超出范围！"));
    QCOMPARE(in->EditState, int(BillNew));
    QCOMPARE(s.f.rows(books), before);
}

// A stock line's amount is worked out to the books' range, as a trade
// line's is: only a typed amount stays below 1e12. A cell whose figure
// makes an amount past the range is refused, its figure set back and the
// line worked out again; the save writes the line as it then stands.
void tst_StockBillWindows::computedAmountThenSave_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("stored");  // Quantity|Price|Unitsum as saved, to the cent

    const QString two = QStringLiteral("2.00|999999999999.99|1999999999999.98");
    QTest::newRow("金额 of 2 x 999,999,999,999.99 passed through") << "Unitsum" << "" << "" << two;
    QTest::newRow("数量 3 makes 2,999,999,999,999.97")
        << "Quantity" << "3" << "" << "3.00|999999999999.99|2999999999999.97";
    QTest::newRow("数量 10 makes 9,999,999,999,999.9")
        << "Quantity" << "10" << "金额超出范围！" << "1.00|999999999999.99|999999999999.99";
    QTest::newRow("金额 1e13 typed") << "Unitsum" << "10000000000000" << "金额超出范围！" << two;
    QTest::newRow("金额 3e12 typed") << "Unitsum" << "3000000000000" << "金额超出范围！" << two;
}

void tst_StockBillWindows::computedAmountThenSave()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Shop s;
    ScriptedPrompter p;
    QPointer<TBaseMdiBillothywfrm> in = openNew(StockBillType::OtherIn);
    QVERIFY(in);
    in->resize(818, 530);
    in->show();
    QApplication::setActiveWindow(in);
    setWarehouse(in, "02", QStringLiteral("门店仓库"));
    addLine(in, "GS0016", 2, 999999999999.99);
    typeAndLeave(in->DBGridEh1, 0, field, typed, QStringLiteral("Tab"), nullptr);
    QCOMPARE(p.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    const StockBillLine l = in->lineAt(0);
    QCOMPARE(QStringLiteral("%1|%2|%3").arg(l.Quantity, 0, 'f', 2).arg(l.Price, 0, 'f', 2).arg(l.Unitsum, 0, 'f', 2),
             stored);
    QVERIFY2(in->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(s.f.rows("select printf('%.2f|%.2f|%.2f', Quantity, Price, Unitsum) from B_othGoodsinlist"), stored);
}

// Text that is no figure, pasted into a line cell, is refused at the cell
// with words that say so: the cell keeps the figure it had, and a save with
// the text still in the editor stops there with nothing written.
void tst_StockBillWindows::textThatIsNoFigureIsRefusedAtTheCell_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("leave"); // "Tab", or "保存" with the editor open
    QTest::addColumn<QString>("message");
    for (const char *leave : {"Tab", "保存"}) {
        for (const auto &[field, caption] : {std::pair{"Quantity", "数量"}, {"Price", "单价"}}) {
            for (const char *text : {"9,999", "1 000", "0x10", "1e3", "nan"})
                QTest::addRow("%s %s, %s", field, text, leave)
                    << field << text << leave << QString::fromUtf8(caption) + QStringLiteral("必须是数字！");
            QTest::addRow("%s full-width, %s", field, leave)
                << field << QString::fromUtf8("１２３") << leave << QString::fromUtf8(caption) + QStringLiteral("必须是数字！");
            QTest::addRow("%s 400 digits, %s", field, leave)
                << field << QString(400, u'9') << leave << QString::fromUtf8(caption) + QStringLiteral("超出范围！");
        }
    }
}

void tst_StockBillWindows::textThatIsNoFigureIsRefusedAtTheCell()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, leave);
    QFETCH(QString, message);
    Shop s;
    ScriptedPrompter p;
    QPointer<TBaseMdiBillothywfrm> in = openNew(StockBillType::OtherIn);
    QVERIFY(in);
    in->show();
    QApplication::setActiveWindow(in);
    setWarehouse(in, "02", QStringLiteral("门店仓库"));
    addLine(in, "GS0016", 10, 6.5);
    const QString books = QStringLiteral("select (select count(*) from B_othGoodsin), (select count(*) from V_GoodsAllList), "
                                         "(select group_concat(Quantity||'@'||Unitsum) from Stockpile)");
    const QString stored = s.f.rows(books);
    DataGrid *g = in->DBGridEh1;
    const QVariant before = g->value(0, field);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->columnOf(field)));
    g->edit(g->currentIndex());
    QLineEdit *editor = g->inPlaceEditor();
    QVERIFY(editor);
    editor->selectAll();
    pasteInto(editor, text);
    QCOMPARE(editor->text(), text);
    if (leave == u"Tab") {
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::processEvents();
    } else {
        QVERIFY(!in->BsaveClick());
    }
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(g->value(0, field), before);
    QCOMPARE(g->value(0, "Unitsum").toDouble(), 65.0);
    QCOMPARE(s.f.rows(books), stored);
    delete in.data();
    settle();
}

// A price no key types, pasted into the new price of 商品调价单 or the
// counted price of a 库存盘点单 line, is refused where the cell is left, by
// Tab or by 保存 with the editor open: one box, the cell back where it was,
// nothing written. "-5" has the trade lines' words; on a shortage, where no
// key types at all (Ctrl+V has the keys' box), a paste from the menu has
// the keys' words and the book price comes back.
void tst_StockBillWindows::pastedNegativePriceIsRefusedAtTheCell_data()
{
    QTest::addColumn<bool>("stockTake"); // else 商品调价单
    QTest::addColumn<double>("counted"); // of the 40 in the books
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromMenu"); // pasted without a key
    QTest::addColumn<QString>("leave"); // "Tab", or "保存" with the editor open
    QTest::addColumn<QString>("message");
    const QString floor = QStringLiteral("单价不能小于0");
    for (const char *leave : {"Tab", "保存"}) {
        QTest::addRow("商品调价单 新成本单价, %s", leave) << false << 40.0 << "-5" << false << leave << floor;
        QTest::addRow("库存盘点单 盘点单价 on a gain, %s", leave) << true << 42.0 << "-5" << false << leave << floor;
        QTest::addRow("库存盘点单 盘点单价 on a loss, %s", leave)
            << true << 38.0 << "5" << true << leave << QStringLiteral("盘亏时商品盘点单价取库存价格，不能修改！");
    }
}

void tst_StockBillWindows::pastedNegativePriceIsRefusedAtTheCell()
{
    QFETCH(bool, stockTake);
    QFETCH(double, counted);
    QFETCH(QString, text);
    QFETCH(bool, fromMenu);
    QFETCH(QString, leave);
    QFETCH(QString, message);
    Shop s;
    ScriptedPrompter p;
    QPointer<TBaseMdiBillothywfrm> w;
    if (stockTake)
        w = ShowStockTakeBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    else
        w = ShowPriceAdjustBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QApplication::setActiveWindow(w);
    setWarehouse(w, "02", QStringLiteral("门店仓库"));
    // 40 抽纸 at 9 in the books.
    const int row = w->DBGridEh1->gridModel()->appendRow();
    StockBillLine line = w->lineAt(row);
    QVERIFY(fillPickedStockLine(w->lineContext(), line, "GS0015", false));
    if (stockTake) {
        line.PdQuan = counted;
        LineTyping typing;
        typing.column = QStringLiteral("pdquan");
        recomputeStockLine(w->lineContext(), line, typing);
    }
    w->storeLine(row, line);
    const QString field = stockTake ? QStringLiteral("PdPrice") : QStringLiteral("NewPrice");
    const QString books = QStringLiteral("select (select count(*) from B_othGoodstj), (select count(*) from B_OthGoodsPD), "
                                         "(select count(*) from V_GoodsAllList), "
                                         "(select group_concat(Quantity||'@'||Price||'@'||Unitsum) from Stockpile)");
    const QString stored = s.f.rows(books);
    const QVariant before = w->DBGridEh1->value(0, field);
    DataGrid *g = w->DBGridEh1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->columnOf(field)));
    g->edit(g->currentIndex());
    QLineEdit *editor = g->inPlaceEditor();
    QVERIFY(editor);
    editor->selectAll();
    if (fromMenu)
        editor->insert(text);
    else
        pasteInto(editor, text);
    QCOMPARE(editor->text(), text);
    if (leave == u"Tab") {
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::processEvents();
    } else {
        QVERIFY(!w->BsaveClick());
    }
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(g->value(0, field).toDouble(), before.toDouble());
    QCOMPARE(s.f.rows(books), stored);
    w->Modified = false;
    delete w.data();
    settle();
}

QTEST_MAIN(tst_StockBillWindows)
#include "tst_stockbillwindows.moc"
