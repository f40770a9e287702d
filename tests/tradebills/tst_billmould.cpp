// The bill frame as a mould: what a bill's description switches on (line
// columns, parties, type list, warehouse caption and rule, picker
// precondition, close question) reaches the window, and the trade bills
// keep the frame they had.

#include "masterdata/windows/sel_goodsfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/tradesave.h"
#include "tradebills/windows/basemdibillfrm.h"
#include "tradebills/windows/bill_goodsinbackfrm.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsinorderfrm.h"
#include "tradebills/windows/bill_goodsoutbackfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"
#include "tradebills/windows/tradebillparts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

// Registering these three types lets QTest::addColumn and QFETCH carry them through the data
// tables as QVariant values.
Q_DECLARE_METATYPE(BillKind)
Q_DECLARE_METATYPE(WarehouseChange)
Q_DECLARE_METATYPE(PartyMode)

class tst_BillMould : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tradeKinds_data();
    void tradeKinds();
    void tradeWindowKeepsItsColumns();
    void lineFiguresShowOneFormat();
    void describedBill_data();
    void describedBill();
    void partiesExcludeEachOther();
    void pickerFillsTheEmptyLineThenAppends();
    void storedHeaderReadsOnlyNamedColumns();

private:
    // A new fixture is built in init and reset in cleanup, so each test function starts on a fresh
    // database with the same seed rows.
    std::unique_ptr<Fixture> f;
};

namespace {

// The two close questions differ only in their leading spaces: trade kinds carry TradeClose
// (checked in tradeKinds) and every kind built by stockKind carries StockClose, so QCOMPARE on
// exact text tells the two frames apart.
const QString TradeClose = QStringLiteral("     单据未保存，是否退出?");
const QString StockClose = QStringLiteral("   单据未保存，是否退出?");

// The caption is decoded as UTF-8 because the literals hold Chinese text. By default a column is
// editable, not summed and has no decimals; columnsOf later shows readOnly as "ro", summed as "+"
// and the decimals as a display format.
BillLineColumn line(const char *field, const char *caption, bool readOnly = false, bool summed = false,
                    LineDecimals decimals = LineDecimals::None)
{
    BillLineColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.readOnly = readOnly;
    c.summed = summed;
    c.decimals = decimals;
    return c;
}

// These are the four leading columns of every stockKind, with spec and units read-only; they match
// the head string that describedBill_data puts in front of each expected column list.
QList<BillLineColumn> goodsHead()
{
    return {line("goodsnum", "商品编码*"), line("goodsname", "商品名称*"), line("spec", "规格型号", true),
            line("units", "单位", true)};
}

// A stock bill as the stock-bill frame will describe it, on the bill frame.
BillKind stockKind(const QString &caption, const QString &warehouse, const QList<BillLineColumn> &values,
                   PartyMode parties, const QStringList &types, WarehouseChange rule, const QString &precondition)
{
    // Code, tables, views, navigation query, type caption and close question are fixed for every
    // stock kind. Only the caption, warehouse caption, value columns, parties, types, warehouse
    // rule and precondition vary, and the value columns always sit between goodsHead and the
    // trailing rem column.
    BillKind k;
    k.caption = caption;
    k.code = QStringLiteral("CSKC");
    k.headerTable = QStringLiteral("B_othGoodsin");
    k.headerView = QStringLiteral("Q_othGoodsin");
    k.lineView = QStringLiteral("Q_othGoodsinlist");
    k.navigationSql = QStringLiteral("select billnum from B_othGoodsin order by billnum");
    k.goodsLines = true;
    k.lineColumns = goodsHead() + values + QList<BillLineColumn>{line("rem", "备注")};
    k.closeQuestion = StockClose;
    k.partyMode = parties;
    k.choiceCaption = QStringLiteral("类型：");
    k.choiceItems = types;
    k.warehouseCaption = warehouse;
    k.warehouseChange = rule;
    k.pickerPrecondition = precondition;
    return k;
}

// The loop starts at column 1, so column 0, which holds only the footer caption, is left out.
// Example: a summed Quantity column with quantity decimals renders as "Quantity:数量* + #0.00".
QString columnsOf(const DataGrid *grid)
{
    // field:title, "ro" when read-only, "+" when summed, the display format.
    QStringList out;
    for (int c = 1; c < grid->columnCount(); ++c) {
        const GridColumn &col = grid->column(c);
        out << col.field + ':' + col.title + (col.readOnly ? " ro" : "") + (col.footer == FooterKind::Sum ? " +" : "")
                   + (col.displayFormat.isEmpty() ? QString() : ' ' + col.displayFormat);
    }
    return out.join(QStringLiteral(", "));
}

// The bill frame itself, its typed edits left on request.
class TMouldBill : public TBasemdibillfrm
{
public:
    using TBasemdibillfrm::TBasemdibillfrm;
    // Tests call this in place of a real focus change, after setting the matching *Typed flag, so
    // the frame runs its handling of a typed warehouse or party at once.
    void leave(QLineEdit *edit) { partyEditLeft(edit); }
};

} // namespace

void tst_BillMould::init()
{
    // The clock is fixed at 2026-12-13 10:00, which makes bill numbers dated today predictable;
    // beginBillWrite later yields QTRK202612130001.
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    setClockOverride([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    QVERIFY(f->exec("insert into T_Storage(cknum,ckname) values('CK0001','总仓'),('CK0002','门店仓库')"));
    QVERIFY(f->exec("insert into T_kh(khnum,khname) values('KH0001','王记商行')"));
    QVERIFY(f->exec("insert into T_gys(gysnum,gysname) values('SP0001','东方批发')"));
    // CK0001 becomes the default warehouse that new bills take. Qutdian=2, Pricedian=3 and
    // Sumdian=2 set the display formats the tests expect: #0.00 for quantities, #0.000 for prices
    // and #0.00 for amounts.
    QVERIFY(f->exec("update SysSetup set cknum='CK0001', NowDate='2026-12-01', Qutdian=2, Pricedian=3, Sumdian=2"));
    // The settings row is opened and the decimal places are loaded only after the update above, so
    // both see the new values.
    QVERIFY(OpenSettingsRow());
    LoadDecimalPlaces();
}

void tst_BillMould::cleanup()
{
    // The clock override is cleared before the fixture goes, so the fixed time does not leak into
    // later tests.
    setClockOverride({});
    f.reset();
}

void tst_BillMould::tradeKinds_data()
{
    QTest::addColumn<BillKind>("kind");
    QTest::addColumn<WarehouseChange>("rule");
    QTest::newRow("销售出库单") << TBill_goodsoutfrm::kind() << WarehouseChange::KeepLines;
    QTest::newRow("采购入库单") << TBill_Goodsinfrm::kind() << WarehouseChange::KeepLines;
    QTest::newRow("销售订单") << TBill_goodsoutorderfrm::kind() << WarehouseChange::KeepLines;
    QTest::newRow("采购订单") << TBill_goodsinorderfrm::kind() << WarehouseChange::KeepLines;
    // Only the two return bills drop lines taken from source bills when the warehouse changes; the
    // other trade bills keep their lines.
    QTest::newRow("销售退货单") << TBill_goodsoutbackfrm::kind() << WarehouseChange::DropSourceLines;
    QTest::newRow("采购退货单") << TBill_goodsinbackfrm::kind() << WarehouseChange::DropSourceLines;
}

void tst_BillMould::tradeKinds()
{
    QFETCH(BillKind, kind);
    QFETCH(WarehouseChange, rule);
    QCOMPARE(kind.closeQuestion, TradeClose);
    QCOMPARE(kind.warehouseChange, rule);
    QCOMPARE(kind.partyMode, PartyMode::OneSide);
    QVERIFY(kind.choiceItems.isEmpty());
    QVERIFY(kind.pickerPrecondition.isEmpty());
    QCOMPARE(kind.warehouseCaption, QStringLiteral("仓  库："));
    // Comparing only the count checks that each trade kind keeps as many line columns as the
    // shared trade set.
    QCOMPARE(lineColumnsOf(kind).size(), tradeLineColumns().size());
}

void tst_BillMould::tradeWindowKeepsItsColumns()
{
    ScriptedPrompter p;
    // ScriptedPrompter answers and records the window's questions in place of dialogs, so nothing
    // here blocks on user input.
    TBill_goodsoutfrm w;
    w.openBill(QString(), OpenNew);
    // The sales-out bill's own columns after 备注, its category code hidden, no 货位.
    const QString columns = columnsOf(w.DBGridEh1);
    // startsWith is used because the sales-out bill may add further columns after 备注.
    QVERIFY2(columns.startsWith(QStringLiteral(
                 "goodsnum:商品编码*, goodsname:商品名称*, spec:规格型号 ro, units:单位 ro, snum:类别编码 ro, "
                 "sortname:类别 ro, Quantity:数量* + #0.00, Price:单价* #0.000, Unitsum:金额* + #0.00, "
                 "Rebate:折扣率% #0.00, Rebatesum:折扣额 ro + #0.00, Tax:税率% #0.00, Taxsum:税额 ro + #0.00, Rem:备注")),
             qPrintable(columns));
    QVERIFY(!columns.contains(QStringLiteral("hw:")));
    // The trade frame's footer caption ends in a colon, while a described bill shows plain "合计".
    QCOMPARE(w.DBGridEh1->column(0).footerText, QStringLiteral("合计："));
    QCOMPARE(w.ck->text(), QStringLiteral("总仓"));
    // The window is never shown, so isVisible would be false for both edits; isVisibleTo checks
    // only the visibility the bill set.
    QVERIFY(w.kh->isVisibleTo(&w) && !w.gys->isVisibleTo(&w));
}

// Whole and fractional values of a column show alike, its footer of 0 too.
void tst_BillMould::lineFiguresShowOneFormat()
{
    ScriptedPrompter p;
    TBill_goodsoutfrm w;
    w.openBill(QString(), OpenNew);
    DataGrid *g = w.DBGridEh1;
    const auto footers = [g] {
        QStringList out;
        for (const char *field : {"Quantity", "Unitsum", "Rebatesum", "Taxsum"})
            out << g->footerDisplayText(g->columnOf(QLatin1String(field)));
        return out;
    };
    // With no lines, each summed footer still shows 0 in its column's format.
    QCOMPARE(footers(), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    GridModel *m = g->gridModel();
    // The values follow the order of fields below.
    const QList<QVariantList> lines = {{"GS1", 2, 3.5, 100, 0, 7, 0, 0}, {"GS2", 1.5, 20, 95.5, 13, 19.1, 0.9, 2.48}};
    for (const QVariantList &values : lines) {
        const int row = m->appendRow();
        const QStringList fields = {"goodsnum", "Quantity", "Price", "Rebate", "Tax", "Unitsum", "Rebatesum", "Taxsum"};
        for (int i = 0; i < fields.size(); ++i)
            m->setValue(row, fields[i], values[i]);
    }
    const auto shown = [g, m](const char *field) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->displayText(r, g->columnOf(QLatin1String(field)));
        return out;
    };
    // With Qutdian=2, the whole value 2 shows as 2.00 and 1.5 as 1.50, so whole and fractional
    // values look alike.
    QCOMPARE(shown("Quantity"), (QStringList{"2.00", "1.50"}));
    QCOMPARE(shown("Price"), (QStringList{"3.500", "20.000"}));
    QCOMPARE(shown("Rebate"), (QStringList{"100.00", "95.50"}));
    QCOMPARE(shown("Tax"), (QStringList{"0.00", "13.00"}));
    // The footers sum the values that were set, not quantity times price: 2+1.5=3.50,
    // 7+19.1=26.10, 0+0.9=0.90 and 0+2.48=2.48.
    QCOMPARE(footers(), (QStringList{"3.50", "26.10", "0.90", "2.48"}));
}

void tst_BillMould::describedBill_data()
{
    QTest::addColumn<BillKind>("kind");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("partiesShown");
    QTest::addColumn<int>("linesAfterChange");
    QTest::addColumn<QString>("precondition");

    const QList<BillLineColumn> in = {line("Quantity", "数量*", false, true, LineDecimals::Quantity),
                                      line("Price", "单价*", false, false, LineDecimals::Price),
                                      line("Unitsum", "金额*", false, true, LineDecimals::Amount)};
    const QList<BillLineColumn> out = {line("Quantity", "数量*", false, true, LineDecimals::Quantity),
                                       line("Price", "单价", true, false, LineDecimals::Price),
                                       line("Unitsum", "金额", true, true, LineDecimals::Amount)};
    const QList<BillLineColumn> take = {line("Quantity", "帐存数量", true, true, LineDecimals::Quantity),
                                        line("PdQuan", "盘点数量*", false, true, LineDecimals::Quantity),
                                        line("MoreUnitsum", "盈亏金额", true, true, LineDecimals::Amount)};
    const QString head = QStringLiteral("goodsnum:商品编码*, goodsname:商品名称*, spec:规格型号 ro, units:单位 ro, ");
    // Stock-in: prices are typed, the parties exclude each other and there are five types; because
    // it keeps its lines, both lines survive a warehouse change and the picker needs nothing
    // first.
    QTest::newRow("stock-in: prices typed, lines kept")
        << stockKind("其他入库单", "仓  库*：", in, PartyMode::BothExclusive,
                     {"其他入库", "受赠", "借入", "借出还入", "委销入库"}, WarehouseChange::KeepLines, QString())
        << head + "Quantity:数量* + #0.00, Price:单价* #0.000, Unitsum:金额* + #0.00, rem:备注" << true << 2
        << QString();
    QTest::newRow("stock-out: prices read-only, picker needs the warehouse")
        << stockKind("其他出库单", "仓   库 *：", out, PartyMode::BothExclusive,
                     {"其他出库", "借出", "借入还出", "赠出", "委托销售"}, WarehouseChange::KeepLines,
                     "请先选择出货仓库！")
        << head + "Quantity:数量* + #0.00, Price:单价 ro #0.000, Unitsum:金额 ro + #0.00, rem:备注" << true << 2
        << QStringLiteral("请先选择出货仓库！");
    // Stock-take: PartyMode::None hides both party edits, and because DropAllLines empties the
    // grid, 0 lines remain.
    QTest::newRow("stock-take: no parties, no types, a new warehouse drops the lines")
        << stockKind("库存盘点单", "盘点仓库*：", take, PartyMode::None, {}, WarehouseChange::DropAllLines,
                     "请先选择盘点仓库！")
        << head + "Quantity:帐存数量 ro + #0.00, PdQuan:盘点数量* + #0.00, MoreUnitsum:盈亏金额 ro + #0.00, rem:备注"
        << false << 0 << QStringLiteral("请先选择盘点仓库！");
}

void tst_BillMould::describedBill()
{
    QFETCH(BillKind, kind);
    QFETCH(QString, columns);
    QFETCH(bool, partiesShown);
    QFETCH(int, linesAfterChange);
    QFETCH(QString, precondition);

    ScriptedPrompter p;
    // A QPointer is used because the window is on the heap and frees itself on close; the pointer
    // turning null is what the last check waits for.
    QPointer<TMouldBill> w = new TMouldBill(kind);
    // The window is shown here, unlike in tradeWindowKeepsItsColumns, so isVisible reports the
    // bill's own settings.
    w->show();
    w->openBill(QString(), OpenNew);
    QCOMPARE(columnsOf(w->DBGridEh1), columns);
    QCOMPARE(w->DBGridEh1->column(0).footerText, QStringLiteral("合计"));
    QCOMPARE(labelOf(w->ck)->text(), kind.warehouseCaption);
    QCOMPARE(w->CkNum, QStringLiteral("CK0001")); // the settings' default warehouse
    QCOMPARE(w->kh->isVisible(), partiesShown);
    QCOMPARE(w->gys->isVisible(), partiesShown);
    QCOMPARE(w->cb1->isVisible(), !kind.choiceItems.isEmpty());
    QStringList items;
    for (int i = 0; i < w->cb1->count(); ++i)
        items << w->cb1->itemText(i);
    QCOMPARE(items, kind.choiceItems);
    // When the kind has types, the first one is preselected; with none, the combo has no current
    // item.
    QCOMPARE(w->cb1->currentIndex(), kind.choiceItems.isEmpty() ? -1 : 0);

    // Lines in the grid; a new number is refused before the first has goods.
    w->AddListClick();
    w->AddListClick();
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    w->DBGridEh1->setValue(0, "goodsnum", "GS0001");
    w->DBGridEh1->setValue(0, "goodsname", "可乐");
    w->AddListClick();
    w->DBGridEh1->setValue(1, "goodsnum", "GS0002");
    w->DBGridEh1->setValue(1, "goodsname", "雪碧");
    QCOMPARE(w->goodsLineCount(), 2);

    // A warehouse typed by name: the kind's rule decides about the lines.
    w->CkTyped = true;
    w->ck->setText("门店仓库");
    w->leave(w->ck);
    QCOMPARE(w->CkNum, QStringLiteral("CK0002"));
    QCOMPARE(w->DBGridEh1->rowCount(), linesAfterChange);

    // Cleared, the picker's precondition speaks.
    w->ck->clear();
    // Both the text and the number are cleared so that no warehouse remains. Clearing the prompter
    // first means only the precondition's message is counted.
    w->CkNum.clear();
    p.clear();
    QCOMPARE(w->goodsPickerAllowed(), precondition.isEmpty());
    QCOMPARE(p.texts(), precondition.isEmpty() ? QStringList() : QStringList{precondition});

    // Closing a changed bill asks the kind's question; 取消 keeps the window.
    w->Modified = true;
    p.clear();
    // Answer 0 declines leaving, so close returns false and only the close question is recorded.
    // Answer 1 then lets the window close.
    p.answer(0);
    QVERIFY(!w->close());
    QCOMPARE(p.texts(), QStringList{StockClose});
    p.answer(1);
    QVERIFY(w->close());
    QTRY_VERIFY(w.isNull()); // the window frees itself
}

void tst_BillMould::partiesExcludeEachOther()
{
    ScriptedPrompter p;
    // No value columns are needed, because only the two party edits are tested.
    BillKind k = stockKind("其他入库单", "仓  库*：", {}, PartyMode::BothExclusive, {}, WarehouseChange::KeepLines, {});
    TMouldBill w(k);
    w.show();
    w.openBill(QString(), OpenNew);
    // Each call marks the edit as typed, sets its text and leaves it, as a user who typed and
    // tabbed away would.
    auto typeParty = [&w](QLineEdit *edit, bool &typed, const QString &text) {
        typed = true;
        edit->setText(text);
        w.leave(edit);
    };
    typeParty(w.kh, w.KhTyped, "王记商行");
    QCOMPARE(w.KhNum, QStringLiteral("KH0001"));
    typeParty(w.gys, w.GysTyped, "SP0001");
    QCOMPARE(w.GysNum, QStringLiteral("SP0001"));
    // A supplier typed by code is looked up and its name replaces the text. Because the parties
    // exclude each other, the customer chosen before is cleared.
    QCOMPARE(w.gys->text(), QStringLiteral("东方批发"));
    QVERIFY(w.KhNum.isEmpty() && w.kh->text().isEmpty());
    // A typed name that is no supplier leaves no supplier, and the customer chosen next stays alone.
    typeParty(w.kh, w.KhTyped, "KH0001");
    QVERIFY(w.GysNum.isEmpty() && w.gys->text().isEmpty());
    typeParty(w.gys, w.GysTyped, "无此供应商");
    QVERIFY(w.GysNum.isEmpty());
    QCOMPARE(w.KhNum, QStringLiteral("KH0001"));
}

void tst_BillMould::pickerFillsTheEmptyLineThenAppends()
{
    QVERIFY(f->exec("insert into T_Goods(Goodsnum,Goodsname,units) values('GS0001','可乐','瓶'),('GS0002','雪碧','瓶'),"
                    "('GS0003','芬达','瓶')"));
    ScriptedPrompter p;
    // A Price column is included so the fill can write a price into each row.
    BillKind k = stockKind("其他入库单", "仓  库*：", {line("Price", "单价*")}, PartyMode::BothExclusive, {},
                           WarehouseChange::KeepLines, {});
    TMouldBill w(k);
    w.show();
    w.openBill(QString(), OpenNew);
    // One empty line exists before picking; the picker fills it and then appends, giving 3 rows
    // instead of 4.
    w.AddListClick();
    // The bill's own fill: here the goods code and a price of the row it landed on.
    QStringList filled;
    // The fill writes row+1 as the price, so the third goods, landing on row 2, gets 3.0.
    // Returning true accepts the line.
    const PickedLineFill fill = [&w, &filled](int row, const QString &goods) {
        w.DBGridEh1->setValue(row, "goodsnum", goods);
        w.DBGridEh1->setValue(row, "Price", row + 1);
        filled << goods;
        return true;
    };
    // The handler is registered before pickGoodsIntoLines because the goods selector runs modally
    // inside that call.
    whenModal<TSel_goodsfrm>([](TSel_goodsfrm *dlg) {
        dlg->cb1Click(true);
        dlg->BtsomeClick();
    });
    pickGoodsIntoLines(&w, w.CkNum, fill);
    QCOMPARE(filled, (QStringList{"GS0001", "GS0002", "GS0003"}));
    QCOMPARE(w.DBGridEh1->rowCount(), 3);
    QCOMPARE(w.DBGridEh1->value(0, "goodsnum").toString(), QStringLiteral("GS0001"));
    QCOMPARE(w.DBGridEh1->value(2, "Price").toDouble(), 3.0);
    // After picking, the current row is the last line filled, the bill is marked modified and
    // SelectedGoods is emptied.
    QCOMPARE(w.DBGridEh1->currentRowIndex(), 2);
    QVERIFY(w.Modified);
    QVERIFY(SelectedGoods.isEmpty());
}

void tst_BillMould::storedHeaderReadsOnlyNamedColumns()
{
    // A stock bill's header has no account and no amount column.
    QVERIFY(f->exec("insert into B_othGoodsin(billnum,Indate,gysnum,cknum,SetAcc) "
                    "values('QTRK202612010001','2026-12-01 09:00:00','SP0001','CK0002',1)"));
    // The number is given in lower case yet is still found. The empty strings for the account and
    // amount columns leave banknum empty and amount 0.
    const StoredBillHeader h = readStoredBillHeader(QStringLiteral("B_othGoodsin"), QStringLiteral("qtrk202612010001"),
                                                    QStringLiteral("gysnum"), QString(), QString(), QStringLiteral("cknum"));
    QCOMPARE(h.read, ReadResult::Found);
    // The row was stored with SetAcc=1 and reads back as closed.
    QVERIFY(h.found && h.closed);
    QCOMPARE(h.party, QStringLiteral("SP0001"));
    QCOMPARE(h.cknum, QStringLiteral("CK0002"));
    QCOMPARE(h.indate, QStringLiteral("2026-12-01 09:00:00"));
    QVERIFY(h.banknum.isEmpty() && h.amount == 0);

    // An edit of a closed month is refused before anything is written.
    ScriptedPrompter p;
    BillWrite w;
    // Writing over the closed stored bill fails, with exactly one prompt and before anything is
    // written.
    QVERIFY(!beginBillWrite(QStringLiteral("QTRK"), QStringLiteral("B_othGoodsin"), QStringLiteral("B_othGoodsin"),
                            QStringLiteral("gysnum"), QString(), QString(), QStringLiteral("cknum"),
                            QStringLiteral("QTRK202612010001"), w));
    QCOMPARE(p.calls().size(), 1);
    // An empty number starts a new bill, numbered from the QTRK prefix, the fixed clock's date
    // 20261213 and serial 0001.
    QVERIFY(beginBillWrite(QStringLiteral("QTRK"), QStringLiteral("B_othGoodsin"), QStringLiteral("B_othGoodsin"),
                           QStringLiteral("gysnum"), QString(), QString(), QStringLiteral("cknum"), QString(), w));
    QCOMPARE(w.billnum, QStringLiteral("QTRK202612130001"));
}

QTEST_MAIN(tst_BillMould)
#include "tst_billmould.moc"
