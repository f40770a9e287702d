// The stock bills' rules without a window: the column-exit step over
// injected reads, the stock fill of a picked goods item, the save
// pre-checks with their texts, the five descriptions, and the range of every
// typed figure of the stock lines.
#include "platform/clock.h"
#include "shell/settings.h"
#include "stockfundbills/stockbills.h"
#include "stockfundbills/stocklinerules.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/billframe.h"

#include <QHash>
#include <QtTest>

namespace {

// "code|name|spec|quantity|price|amount"
StockBillLine lineOf(const QString &spec)
{
    // Splits the "code|name|spec|quantity|price|amount" text and indexes six parts, so every spec
    // passed in must hold at least five bars.
    const QStringList p = spec.split(u'|');
    StockBillLine l;
    l.goodsnum = p[0];
    l.goodsname = p[1];
    l.spec = p[2];
    // Unit, unit number and sort are set only when a spec is given: "GS0002|||5|9|45" reads back
    // with an empty unit, and any 瓶 in the expected text must then come from the catalogue fill.
    l.units = l.spec.isEmpty() ? QString() : QStringLiteral("瓶");
    l.snum = l.spec.isEmpty() ? QString() : QStringLiteral("01");
    l.sortname = l.spec.isEmpty() ? QString() : QStringLiteral("饮料");
    l.Quantity = p[3].toDouble();
    l.Price = p[4].toDouble();
    l.Unitsum = p[5].toDouble();
    return l;
}

// Fifteen significant digits print 2.5 as "2.5", 1 as "1" and 999999999999.99 in full, with no
// trailing zeros to match against.
QString figure(double x) { return QString::number(x, 'g', 15); }

// The line as the tests read it back; the stock-bill figures follow when set.
QString textOf(const StockBillLine &l)
{
    // Seven fields are read back: code, name, spec, unit and the three base figures. Unit number
    // and sort name are set on lines but not compared.
    QStringList t = {l.goodsnum, l.goodsname, l.spec, l.units, figure(l.Quantity), figure(l.Price), figure(l.Unitsum)};
    // The five extra figures are printed only when one of these is nonzero, in the order PdQuan,
    // NewPrice, NewUnitsum, Inprice, InUnitsum. A stock-take fill with 10 counted reads
    // "…|10|0|0|0|0".
    if (l.PdQuan || l.MoreQuan || l.NewPrice || l.NewUnitsum || l.Inprice || l.InUnitsum)
        t << figure(l.PdQuan) << figure(l.NewPrice) << figure(l.NewUnitsum) << figure(l.Inprice) << figure(l.InUnitsum);
    return t.join(u'|');
}

// Two goods items; only 可乐 has stock in the warehouse; 芬达's stock cannot be read.
StockLineReads fakeReads(int *stockReads = nullptr)
{
    // Every catalogue item has quantity 1 and the same unit, unit number and sort. That is why a
    // found goods line comes back with quantity 1 unless the exit keeps the old figures.
    auto goods = [](const QString &code, const QString &name, const QString &spec) {
        TradeLine g;
        g.goodsnum = code;
        g.goodsname = name;
        g.spec = spec;
        g.units = QStringLiteral("瓶");
        g.snum = QStringLiteral("01");
        g.sortname = QStringLiteral("饮料");
        g.Quantity = 1;
        return g;
    };
    // The catalogue is static, so the capture-less lambdas below can reach it, and it is built
    // once for all rows.
    static const QList<TradeLine> catalogue = {goods("GS0001", "可乐", "500ml"), goods("GS0002", "雪碧", "330ml"),
                                               goods("GS0003", "芬达", "1L")};
    StockLineReads r;
    // Codes match without regard to case: "gs0001" finds GS0001, and the line then holds the
    // catalogue's upper-case code.
    r.goodsByCode = [](const QString &code, TradeLine &g) {
        for (const TradeLine &c : catalogue)
            if (c.goodsnum.compare(code, Qt::CaseInsensitive) == 0) {
                g = c;
                return ReadResult::Found;
            }
        return ReadResult::NotFound;
    };
    // Names must match exactly; "芬达X" finds nothing.
    r.goodsByName = [](const QString &name, TradeLine &g) {
        for (const TradeLine &c : catalogue)
            if (c.goodsname == name) {
                g = c;
                return ReadResult::Found;
            }
        return ReadResult::NotFound;
    };
    // The reader gets only the goods code, so its answer never depends on the warehouse. GS0003
    // fails, GS0001 has 10 at 2.5 worth 25, and any other code has no stock row. The optional
    // counter is raised once for each read.
    r.stock = [stockReads](const QString &goods, StockRow &s) {
        if (stockReads)
            ++*stockReads;
        if (goods == u"GS0003")
            return ReadResult::Failed;
        if (goods != u"GS0001")
            return ReadResult::NotFound;
        s = StockRow{10, 2.5, 25};
        return ReadResult::Found;
    };
    return r;
}

} // namespace

// Registers the enum so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(StockBillType)

class tst_StockBillRules : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs each *_data slot first and then the slot once for each row it added.
    void columnExit_data();
    void columnExit();
    void pickedFill_data();
    void pickedFill();
    void precheck_data();
    void precheck();
    void descriptions();
    void typedFigures_data();
    void typedFigures();
};

void tst_StockBillRules::columnExit_data()
{
    QTest::addColumn<StockBillType>("type");
    QTest::addColumn<QString>("column");
    // Exactly one of the three typed flags is set from this text; any other value sets none.
    QTest::addColumn<QString>("typed"); // "code", "name", "amount" as set by the key filter
    QTest::addColumn<QString>("entered"); // the code (or name) when its cell was entered
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("messages");

    const auto in = StockBillType::OtherIn, out = StockBillType::OtherOut;
    // No goods texts and zero figures; with a code in front it becomes "GS0001|||0|0|0".
    const QString empty = QStringLiteral("|||0|0|0");
    // Goods typed by code.
    QTest::newRow("code found: stock price of the warehouse") << out << "goodsnum" << "code" << "" << "01"
        << "gs0001" + empty << "GS0001|可乐|500ml|瓶|1|2.5|2.5" << "";
    // GS0002 has no stock row, so in warehouse 01 the price and amount become 0 and the quantity
    // becomes the catalogue's 1.
    QTest::newRow("code found without stock row: price 0") << in << "goodsnum" << "code" << "" << "01"
        << "GS0002|||5|9|45" << "GS0002|雪碧|330ml|瓶|1|0|0" << "";
    // With an empty warehouse the typed price 9 stays and the amount follows as 1 × 9 = 9.
    QTest::newRow("code found without warehouse: price kept") << in << "goodsnum" << "code" << "" << ""
        << "GS0002|||5|9|45" << "GS0002|雪碧|330ml|瓶|1|9|9" << "";
    // The entered code equals the typed one, so the figures 3|4|12 stay. The expected text equals
    // the input's own text, so changed must be false.
    QTest::newRow("code retyped unchanged: figures kept") << out << "goodsnum" << "code" << "GS0001" << "01"
        << "GS0001|可乐|500ml|3|4|12" << "GS0001|可乐|500ml|瓶|3|4|12" << "";
    // The goods fields are cleared (code, name, spec, unit, unit number, sort) while 3|4|12 stay.
    QTest::newRow("code not found: six goods fields cleared") << out << "goodsnum" << "code" << "GS0001" << "01"
        << "XX01|可乐|500ml|3|4|12" << "||||3|4|12" << "";
    // Goods typed by name.
    QTest::newRow("name found") << in << "goodsname" << "name" << "" << "01"
        << "|可乐||0|0|0" << "GS0001|可乐|500ml|瓶|1|2.5|2.5" << "";
    // The name is not found but the line still has code GS0001, so the name becomes that code's 可乐
    // and the figures stay.
    QTest::newRow("name not found: only the name, then the code's name") << in << "goodsname" << "name" << "可乐"
        << "01" << "GS0001|芬达X|500ml|3|4|12" << "GS0001|可乐|500ml|瓶|3|4|12" << "";
    QTest::newRow("name not found without code: goods fields cleared") << in << "goodsname" << "name" << ""
        << "01" << "|芬达X|500ml|3|4|12" << "||||3|4|12" << "";
    // Figures typed.
    QTest::newRow("stock-in amount typed: price r6 of amount / quantity") << in << "unitsum" << "amount" << ""
        << "01" << "GS0001|可乐|500ml|3|0|10" << "GS0001|可乐|500ml|瓶|3|3.333333|10" << "";
    QTest::newRow("stock-out amount is read-only: amount recomputed") << out << "unitsum" << "amount" << ""
        << "01" << "GS0001|可乐|500ml|3|2.5|10" << "GS0001|可乐|500ml|瓶|3|2.5|7.5" << "";
    QTest::newRow("price typed: amount r4") << in << "price" << "amount" << "" << "01"
        << "GS0001|可乐|500ml|3|1.23456789|0" << "GS0001|可乐|500ml|瓶|3|1.234568|3.7037" << "";
    QTest::newRow("quantity typed: amount r4") << out << "quantity" << "amount" << "" << "01"
        << "GS0001|可乐|500ml|2.5|2.34|0" << "GS0001|可乐|500ml|瓶|2.5|2.34|5.85" << "";
    QTest::newRow("quantity 0 becomes 1") << out << "quantity" << "amount" << "" << "01"
        << "GS0001|可乐|500ml|0|2.5|0" << "GS0001|可乐|500ml|瓶|1|2.5|2.5" << "数量不能小于等于0！";
    // The stock bills still to come fill their own figures from the stock.
    QTest::newRow("stock-take counts the stock") << StockBillType::StockTake << "goodsnum" << "code" << "" << "01"
        << "GS0001" + empty << "GS0001|可乐|500ml|瓶|10|2.5|25|10|0|0|0|0" << "";
    QTest::newRow("price adjustment starts at the cost") << StockBillType::PriceAdjust << "goodsnum" << "code" << ""
        << "01" << "GS0001" + empty << "GS0001|可乐|500ml|瓶|10|2.5|25|0|2.5|25|0|0" << "";
    QTest::newRow("failed stock read: line as it was") << out << "goodsnum" << "code" << "" << "01"
        << "GS0003|x||2|3|6" << "GS0003|x|||2|3|6" << "";
}

void tst_StockBillRules::columnExit()
{
    QFETCH(StockBillType, type);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, entered);
    QFETCH(QString, warehouse);
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QFETCH(QString, messages);

    StockLineContext ctx;
    ctx.type = type;
    ctx.cknum = warehouse;
    // Only the stock-in kind takes a typed amount, as the descriptions slot checks.
    ctx.amountEditable = stockBillKind(type).lineAmountTyped;
    LineTyping typing;
    typing.column = column;
    typing.enteredGoodsNum = entered;
    // One entered text serves as both the code and the name that the cell held on entry.
    typing.enteredGoodsName = entered;
    typing.goodsNumTyped = typed == u"code";
    typing.goodsNameTyped = typed == u"name";
    typing.amountTyped = typed == u"amount";
    StockBillLine l = lineOf(line);
    const StockLineExit exit = stockColumnExit(ctx, l, typing, fakeReads());
    QCOMPARE(textOf(l), expected);
    QCOMPARE(exit.messages.join(u'/'), messages);
    // Only the GS0003 row, whose stock read fails, expects failed; every other row keeps a
    // different code.
    QCOMPARE(exit.failed, l.goodsnum == u"GS0003");
    // A row expects changed exactly when the line read back after the exit differs from the line
    // as it came in.
    QCOMPARE(exit.changed, textOf(lineOf(line)) != expected);
    // The exit clears all three typed flags through the reference it was given.
    QVERIFY(!typing.goodsNumTyped && !typing.goodsNameTyped && !typing.amountTyped);
}

void tst_StockBillRules::pickedFill_data()
{
    QTest::addColumn<StockBillType>("type");
    QTest::addColumn<bool>("differentPrice");
    QTest::addColumn<bool>("multiSelect");
    QTest::addColumn<double>("stockQuantity"); // NaN: no stock row
    QTest::addColumn<QString>("expected");

    // NaN marks "no stock row" and becomes an empty optional below; every other value makes a row
    // of that quantity at 2.5.
    const double none = qQNaN();
    QTest::newRow("stock-out at the moving-average cost") << StockBillType::OtherOut << false << false << 10.0
                                                          << "GS0001|可乐|500ml|瓶|1|2.5|2.5";
    QTest::newRow("stock-in without stock row: price 0") << StockBillType::OtherIn << false << false << none
                                                         << "GS0001|可乐|500ml|瓶|1|0|0";
    QTest::newRow("price adjustment") << StockBillType::PriceAdjust << false << false << 10.0
                                      << "GS0001|可乐|500ml|瓶|10|2.5|25|0|2.5|25|0|0";
    // Negative stock is kept as it is: -4 at 2.5 is -10, and a single pick counts -4.
    QTest::newRow("stock-take, negative stock, one goods") << StockBillType::StockTake << false << false << -4.0
                                                           << "GS0001|可乐|500ml|瓶|-4|2.5|-10|-4|0|0|0|0";
    // Several goods picked at once leave the counted quantity at 0, so the extra figures drop out
    // of the text.
    QTest::newRow("stock-take, negative stock, several goods counts 0") << StockBillType::StockTake << false << true
                                                                        << -4.0 << "GS0001|可乐|500ml|瓶|-4|2.5|-10";
    QTest::newRow("transfer at one price") << StockBillType::Transfer << false << false << 10.0
                                           << "GS0001|可乐|500ml|瓶|1|2.5|2.5";
    // A different price copies the out price into the in price and in amount, 2.5 each, replacing
    // the 9 set below.
    QTest::newRow("transfer at another price") << StockBillType::Transfer << true << false << 10.0
                                               << "GS0001|可乐|500ml|瓶|1|2.5|2.5|0|0|0|2.5|2.5";
}

void tst_StockBillRules::pickedFill()
{
    QFETCH(StockBillType, type);
    QFETCH(bool, differentPrice);
    QFETCH(bool, multiSelect);
    QFETCH(double, stockQuantity);
    QFETCH(QString, expected);

    StockLineContext ctx;
    ctx.type = type;
    ctx.cknum = QStringLiteral("01");
    ctx.differentPrice = differentPrice;
    // A line that held another goods item: the transfer's in figures start again.
    StockBillLine l = lineOf(QStringLiteral("GS0001|可乐|500ml|1|7|7"));
    l.Inprice = 9;
    l.InUnitsum = 9;
    // For other kinds the in figures must be zero, or the read-back would print the extra figures
    // and no seven-field text would match.
    if (type != StockBillType::Transfer)
        l.Inprice = l.InUnitsum = 0;
    std::optional<StockRow> stock;
    if (!qIsNaN(stockQuantity))
        stock = StockRow{stockQuantity, 2.5, stockQuantity * 2.5};
    fillPickedFromStock(ctx, l, stock, multiSelect);
    QCOMPARE(textOf(l), expected);
}

// The frame's save checks, then the stock bill's, in the order the window runs them.
void tst_StockBillRules::precheck_data()
{
    QTest::addColumn<bool>("carriedOver");
    QTest::addColumn<QString>("billdate");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<int>("lines"); // lines left with goods code and name
    QTest::addColumn<bool>("mustHandler");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("focus");

    // Matches the initial refusedAt, so a row expecting no refusal checks that no focus was named.
    const int none = -1;
    QTest::newRow("carried-over set") << true << "2024-03-05" << "主仓库" << 1 << false << ""
                                      << "该账套已结转，不能添加数据!" << none;
    // 2024-02-29 falls before the period that starts on 2024-03-01 and is refused by the frame's
    // check.
    QTest::newRow("date before the business month")
        << false << "2024-02-29" << "主仓库" << 1 << false << ""
        << "当前业务月度期间：2024-03/单据日期：2024-02-29\r\r单据日期早于当前业务期间，无法保存！" << none;
    // A warehouse of two spaces counts as none.
    QTest::newRow("no warehouse") << false << "2024-03-05" << "  " << 1 << false << "" << "请选择仓库！"
                                  << int(StockPrecheckRefusal::Warehouse);
    QTest::newRow("every line without a name") << false << "2024-03-05" << "主仓库" << 0 << false << ""
                                               << "请选择商品明细！" << int(StockPrecheckRefusal::Lines);
    // A handler of one space counts as none when a handler is required.
    QTest::newRow("handler required") << false << "2024-03-05" << "主仓库" << 2 << true << " "
                                      << "经办人已设置必选，请选择经办人！" << int(StockPrecheckRefusal::Handler);
    QTest::newRow("handler given") << false << "2024-03-05" << "主仓库" << 2 << true << "张三" << "" << none;
}

void tst_StockBillRules::precheck()
{
    QFETCH(bool, carriedOver);
    QFETCH(QString, billdate);
    QFETCH(QString, warehouse);
    QFETCH(int, lines);
    QFETCH(bool, mustHandler);
    QFETCH(QString, handler);
    QFETCH(QString, text);
    QFETCH(int, focus);

    Fixture f;
    QVERIFY(f.open());
    // Every message box goes to the prompter, whose recorded calls are compared below instead of
    // being shown.
    ScriptedPrompter p;
    BillCheckInput in;
    in.caption = QStringLiteral("其他出库单");
    in.state = BillNew;
    in.carriedOver = carriedOver;
    in.billDate = QDate::fromString(billdate, Qt::ISODate);
    in.periodStart = QDate(2024, 3, 1);
    int refusedAt = -1;
    // The stock pre-check runs only when the frame's checks pass. A frame refusal leaves refusedAt
    // at -1 and its own message among the calls.
    if (CheckBillSave(in)) {
        if (const auto r = stockBillPrecheck(warehouse, lines, mustHandler, handler)) {
            ShowMsg(2, 1, r->text); // as the window shows it
            refusedAt = int(r->focus);
        }
    }
    QStringList shown;
    for (const ScriptedPrompter::Call &c : p.calls()) {
        QCOMPARE(c.function, QStringLiteral("ShowMsg"));
        QCOMPARE(c.icon, 2);
        // A call with a second text is read back as both texts joined by '/'.
        shown << (c.text2.isEmpty() ? c.text : c.text + u'/' + c.text2);
    }
    // Each row expects one text or none, so the join shows any extra message as a mismatch.
    QCOMPARE(shown.join(u'\n'), text);
    QCOMPARE(refusedAt, focus);
}

void tst_StockBillRules::descriptions()
{
    struct Expected
    {
        StockBillType type;
        const char *code, *header, *figures, *items, *warehouse;
        PartyMode party;
        WarehouseChange change;
        const char *picker;
    };
    // Figure entries read "field caption" with " RO", " sum" and " hidden" added in that order,
    // the same way the loop below builds them; a '*' in the caption is part of the caption.
    const QList<Expected> all = {
        {StockBillType::PriceAdjust, "SPTJ", "B_othGoodstj",
         "Quantity 帐存数量 RO sum/Price 成本单价 RO/Unitsum 成本金额 RO sum/NewPrice 新成本单价*/NewUnitsum 新成本金额 RO sum", "",
         "仓  库*：", PartyMode::None, WarehouseChange::DropAllLines, "请先选择仓库！"},
        {StockBillType::StockTake, "CKPD", "B_OthGoodsPD",
         "Quantity 帐存数量 RO sum/Price 单价 RO/Unitsum 金额 RO sum/PdQuan 盘点数量* sum/PdPrice 盘点单价/"
         "MoreQuan 盈亏数量 RO sum/MoreUnitsum 盈亏金额 RO sum",
         "", "盘点仓库*：", PartyMode::None, WarehouseChange::DropAllLines, "请先选择盘点仓库！"},
        {StockBillType::Transfer, "CKDB", "B_othGoodsDB",
         "Quantity 调拨数量* sum/Price 调出单价 RO/Unitsum 调出金额 RO sum/Inprice 调入单价 hidden/"
         "InUnitsum 调入金额 RO sum hidden",
         "同价调拨,异价调拨", "调出仓库*：", PartyMode::None, WarehouseChange::DropAllLines, "请先选择调出仓库！"},
        {StockBillType::OtherIn, "QTRK", "B_othGoodsin", "Quantity 数量* sum/Price 单价*/Unitsum 金额* sum",
         "其他入库,受赠,借入,借出还入,委销入库", "仓  库*：", PartyMode::BothExclusive, WarehouseChange::KeepLines, ""},
        {StockBillType::OtherOut, "QTCK", "B_othGoodsout", "Quantity 数量* sum/Price 单价 RO/Unitsum 金额 RO sum",
         "其他出库,借出,借入还出,赠出,委托销售", "仓   库 *：", PartyMode::BothExclusive, WarehouseChange::KeepLines,
         "请先选择出货仓库！"},
    };
    for (const Expected &e : all) {
        const StockBillKind &k = stockBillKind(e.type);
        QCOMPARE(k.type, e.type);
        QCOMPARE(k.frame.code, QLatin1String(e.code));
        QCOMPARE(k.frame.headerTable, QLatin1String(e.header));
        // The navigation query is derived from the header table, so both must agree.
        QCOMPARE(k.frame.navigationSql, QStringLiteral("select billnum from %1 order by billnum").arg(e.header));
        QCOMPARE(k.frame.closeQuestion, QStringLiteral("   单据未保存，是否退出?"));
        QCOMPARE(k.frame.choiceItems.join(u','), QString::fromUtf8(e.items));
        QCOMPARE(k.frame.warehouseCaption, QString::fromUtf8(e.warehouse));
        QCOMPARE(k.frame.partyMode, e.party);
        QCOMPARE(k.frame.warehouseChange, e.change);
        QCOMPARE(k.frame.pickerPrecondition, QString::fromUtf8(e.picker));
        QCOMPARE(k.lineAmountTyped, e.type == StockBillType::OtherIn);
        // Goods columns first, the bill's figures, then remark, bar code, origin (and two free texts).
        const QList<BillLineColumn> &c = k.frame.lineColumns;
        QStringList fields, figures;
        for (const BillLineColumn &col : c)
            fields << col.field;
        // Only the other stock-in and stock-out have the two free texts Custum1 and Custum2 after
        // the origin.
        const int free = e.type == StockBillType::OtherIn || e.type == StockBillType::OtherOut ? 2 : 0;
        QCOMPARE(fields.mid(0, 6).join(u','), QStringLiteral("goodsnum,goodsname,spec,units,snum,Sortname"));
        QCOMPARE(fields.mid(fields.size() - 3 - free).join(u','),
                 QStringLiteral("rem,bar,candi") + (free ? QStringLiteral(",Custum1,Custum2") : QString()));
        // Unit number is hidden, and spec, unit and sort are read-only; code and name are not
        // checked here.
        QVERIFY(!c[4].visible && c[2].readOnly && c[3].readOnly && c[5].readOnly);
        // The columns between the six goods fields and the closing remark, bar code, origin and
        // free texts are the bill's figures, and each must carry a decimals setting.
        for (int i = 6; i < c.size() - 3 - free; ++i) {
            QString t = c[i].field + u' ' + c[i].caption;
            if (c[i].readOnly)
                t += QStringLiteral(" RO");
            if (c[i].summed)
                t += QStringLiteral(" sum");
            if (!c[i].visible)
                t += QStringLiteral(" hidden");
            figures << t;
            QVERIFY(c[i].decimals != LineDecimals::None);
        }
        QCOMPARE(figures.join(u'/'), QString::fromUtf8(e.figures));
    }
    QCOMPARE(stockBillKind(StockBillType::OtherIn).typeColumn, QStringLiteral("intype"));
    QCOMPARE(stockBillKind(StockBillType::OtherOut).typeColumn, QStringLiteral("outtype"));
    QCOMPARE(stockBillKind(StockBillType::Transfer).typeColumn, QStringLiteral("DBtype"));
    QCOMPARE(stockBillKind(StockBillType::OtherOut).frame.lookupPartyPanels, 2);
    QVERIFY(stockBillKind(StockBillType::OtherIn).frame.lookupWarehouse);
    QVERIFY(!stockBillKind(StockBillType::Transfer).frame.lookupWarehouse);
}

// Every typed figure of the stock lines, where its cell is left and where
// the bill is saved: the books hold figures below 1e12 only, and one past
// that is refused with its column's caption + "超出范围！".
void tst_StockBillRules::typedFigures_data()
{
    QTest::addColumn<StockBillType>("type");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // at the cell; "" when the figure stands
    QTest::addColumn<double>("reset");    // the figure the cell goes back to
    QTest::addColumn<QString>("atSave");

    struct Column
    {
        StockBillType type;
        const char *column;
        QString message;
        double reset;
    };
    const QList<Column> columns = {
        {StockBillType::OtherIn, "quantity", "数量超出范围！", 1},
        {StockBillType::OtherIn, "price", "单价超出范围！", 0},
        // A refused amount is the one the line's figures give again.
        {StockBillType::OtherIn, "unitsum", "金额超出范围！", 7.5},
        {StockBillType::OtherOut, "quantity", "数量超出范围！", 1},
        {StockBillType::Transfer, "quantity", "调拨数量超出范围！", 1},
        {StockBillType::Transfer, "inprice", "调入单价超出范围！", 2.5},
        {StockBillType::StockTake, "pdquan", "盘点数量超出范围！", 3},
        {StockBillType::StockTake, "pdprice", "盘点单价超出范围！", 0},
        {StockBillType::PriceAdjust, "newprice", "新成本单价超出范围！", 2.5},
    };
    for (const Column &c : columns) {
        // The row tag is the enum's number and the column name.
        const QByteArray name = QByteArray::number(int(c.type)) + ' ' + c.column;
        // Just below 1e12 the figure is taken: no message, it stays as typed, and the save finds
        // no fault.
        QTest::addRow("%s, 1e12 - 0.01", name.data()) << c.type << c.column << "999999999999.99" << "" << 999999999999.99 << "";
        for (const char *typed : {"1000000000000", "9300000000000", "nan", "inf"}) {
            // At save an amount is held to the books' range, and to the one its figures give.
            const bool amountInRange = QLatin1String(c.column) == "unitsum" && QLatin1String(typed) == "1000000000000";
            QTest::addRow("%s, %s", name.data(), typed)
                << c.type << c.column << typed << c.message << c.reset
                << (amountInRange ? QStringLiteral("金额与数量、单价不符！") : c.message);
        }
    }
}

void tst_StockBillRules::typedFigures()
{
    QFETCH(StockBillType, type);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(double, reset);
    QFETCH(QString, atSave);

    // The lambda returns a reference through a member pointer, so the same call writes the typed
    // figure and reads back the reset one. The column must be one of the seven keys.
    auto figureOf = [&column](StockBillLine &l) -> double & {
        static const QHash<QString, double StockBillLine::*> fields = {
            {"quantity", &StockBillLine::Quantity}, {"price", &StockBillLine::Price},
            {"unitsum", &StockBillLine::Unitsum},   {"inprice", &StockBillLine::Inprice},
            {"pdquan", &StockBillLine::PdQuan},     {"pdprice", &StockBillLine::PdPrice},
            {"newprice", &StockBillLine::NewPrice}};
        return l.*fields.value(column);
    };
    StockLineContext ctx;
    ctx.type = type;
    ctx.cknum = QStringLiteral("01");
    ctx.amountEditable = stockBillKind(type).lineAmountTyped;
    // Only a transfer shows the in price, so only there is the inprice cell live.
    ctx.differentPrice = ctx.inpriceVisible = type == StockBillType::Transfer;
    LineTyping typing;
    typing.column = column;
    StockBillLine l = lineOf(QStringLiteral("GS0001|可乐|500ml|3|2.5|7.5"));
    // The typed text goes straight into the field as a double, skipping the grid's own parsing.
    figureOf(l) = typed.toDouble();
    markTypedValue(typing, column); // as the grid marks a value stored in the cell
    // The copy is taken before the exit, so the save check can be given the line as typed.
    const StockBillLine typedLine = l;
    const StockLineExit exit = stockColumnExit(ctx, l, typing, fakeReads());
    QCOMPARE(exit.messages.join(u'/'), message);
    QCOMPARE(figureOf(l), reset);

    // At save the line as typed is refused whole, naming it, before any walk
    // of the bill; one the cell took is saved as the cell left it.
    const StockBillLine saved = message.isEmpty() ? l : typedLine;
    // The first line, 1 × 2 = 2, is in range, so any fault must land on the second line.
    const auto fault = stockLineFigureFault(type, {lineOf(QStringLiteral("GS0002|雪碧|330ml|1|2|2")), saved});
    QCOMPARE(fault ? fault->detail : QString(), atSave);
    if (fault)
        QCOMPARE(fault->text, QStringLiteral("第2行商品：\"可乐\""));
}

// GUI-less main: the rules run with no widgets.
QTEST_GUILESS_MAIN(tst_StockBillRules)
#include "tst_stockbillrules.moc"
