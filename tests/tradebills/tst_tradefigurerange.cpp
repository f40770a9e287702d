// Every figure a trade bill stores or changes is one the books can carry:
// a line's amounts, the bill's totals and the stock rows it moves. One past
// the range is refused at the line that makes it, with that figure's
// caption + "超出范围！", and nothing is written; one just inside is saved
// to the cent.
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/mdimain.h"
#include "support/modalprompter.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/goodsbillrules.h"
#include "tradebills/purchasebills.h"
#include "tradebills/returnbills.h"
#include "tradebills/salesbills.h"
#include "tradebills/stockengine.h"
#include "tradebills/windows/bill_goodsinbackfrm.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsinorderfrm.h"
#include "tradebills/windows/bill_goodsoutbackfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"
#include "tradewindowtest.h"

#include <QApplication>
#include <QtTest>

#include <limits>

class tst_TradeFigureRange : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wordsBesideZeroAndNegative_data();
    void wordsBesideZeroAndNegative();
    void save_data();
    void save();
    void editTakesItsStoredLinesBackFirst();
    void orderCountPastTheRangeFailsTheSave();
    void cellRefusesTheAmountItMakes_data();
    void cellRefusesTheAmountItMakes();
    void refusedCellThenSave_data();
    void refusedCellThenSave();
    void oneBoxPerRefusal_data();
    void oneBoxPerRefusal();
    void textThatIsNoFigure_data();
    void textThatIsNoFigure();
    void saveClickedInADocumentWindow_data();
    void saveClickedInADocumentWindow();
    void keysOfNoFigureAreDropped_data();
    void keysOfNoFigureAreDropped();
    void tinyRatesLeftAnyWay_data();
    void tinyRatesLeftAnyWay();

private:
    std::unique_ptr<Fixture> f;
};

namespace {

const QStringList Bills = {"采购订单", "采购入库单", "采购退货单", "销售订单", "销售出库单", "销售退货单"};

// "goods quantity price [rate [tax]] [=amount]", computed as the grid
// computes it (a tax "!13": the rate carried, computed without it, as the
// returns compute); "=amount" then sets the amount as a line written by
// other means might carry it.
TradeBillLine lineOf(const QString &spec)
{
    QStringList p = spec.split(' ');
    const QString amount = p.last().startsWith(u'=') ? p.takeLast().mid(1) : QString();
    const bool untaxed = p.size() > 4 && p[4].startsWith(u'!');
    TradeBillLine l;
    l.line.goodsnum = p[0];
    l.line.goodsname = p[0] + QStringLiteral("名");
    l.line.Rebate = p.size() > 3 ? p[3].toDouble() : 100;
    l.line.Tax = p.size() > 4 ? p[4].mid(untaxed ? 1 : 0).toDouble() : 0;
    CalcTradeRowAmount(l.line, p[1].toDouble(), p[2].toDouble(), l.line.Rebate, untaxed ? 0 : l.line.Tax);
    if (!amount.isEmpty())
        l.line.Unitsum = amount.toDouble();
    return l;
}

QVector<TradeBillLine> linesOf(const QStringList &specs)
{
    QVector<TradeBillLine> lines;
    for (const QString &s : specs)
        lines << lineOf(s);
    return lines;
}

// Checks and writes as the bill's window does; number: the bill to edit
// (empty for a new one), then the saved one.
bool saveBill(const QString &caption, const QVector<TradeBillLine> &lines, QString &number)
{
    const QString action = number.isEmpty() ? QStringLiteral("新增") : QStringLiteral("修改");
    QString settlement;
    auto header = [&](auto &b) {
        b.billnum = number;
        b.billdate = QStringLiteral("2024-03-15");
        b.ygnum = QStringLiteral("Y1");
        b.lines = lines;
    };
    if (caption == u"采购订单") {
        PurchaseOrderBill b;
        header(b);
        b.gysnum = QStringLiteral("S1");
        b.gysname = QStringLiteral("供应商一");
        b.dhdate = QStringLiteral("2024-03-20");
        if (!CheckPurchaseOrderSave(b) || !WritePurchaseOrderBill(b, caption, action, settlement))
            return false;
        number = b.billnum;
    } else if (caption == u"采购入库单") {
        PurchaseInBill b;
        header(b);
        b.gysnum = QStringLiteral("S1");
        b.gysname = QStringLiteral("供应商一");
        b.cknum = QStringLiteral("C1");
        b.billRebate = QStringLiteral("100");
        if (CheckPurchaseInSave(b) != PurchaseSaveCheck::Ok || !WritePurchaseInBill(b, caption, action, settlement))
            return false;
        number = b.billnum;
    } else if (caption == u"销售订单") {
        SalesOrderBill b;
        header(b);
        b.khnum = QStringLiteral("K1");
        b.khname = QStringLiteral("客户一");
        b.fhdate = QStringLiteral("2024-03-20");
        if (!CheckSalesOrderSave(b) || !WriteSalesOrderBill(b, caption, action, settlement))
            return false;
        number = b.billnum;
    } else if (caption == u"销售出库单") {
        SalesOutBill b;
        header(b);
        b.khnum = QStringLiteral("K1");
        b.khname = QStringLiteral("客户一");
        b.cknum = QStringLiteral("C1");
        b.ckname = QStringLiteral("一号库");
        b.billRebate = QStringLiteral("100");
        if (CheckSalesOutSave(b) != SaveCheck::Ok || !WriteSalesOutBill(b, caption, action, settlement))
            return false;
        number = b.billnum;
    } else {
        const ReturnKind &k = caption == u"销售退货单" ? salesReturnKind() : purchaseReturnKind();
        ReturnBill b;
        header(b);
        b.party = caption == u"销售退货单" ? QStringLiteral("K1") : QStringLiteral("S1");
        b.partyName = QStringLiteral("对方");
        b.cknum = QStringLiteral("C1");
        b.ckname = QStringLiteral("一号库");
        if (CheckReturnSave(k, b) != SaveCheck::Ok || !WriteReturnBill(k, b, caption, action, settlement))
            return false;
        number = b.billnum;
    }
    return true;
}

// The header and line tables of each bill.
QPair<QString, QString> tablesOf(const QString &caption)
{
    static const QHash<QString, QPair<QString, QString>> tables = {
        {"采购订单", {"B_Ginorder", "B_Ginorderlist"}}, {"采购入库单", {"B_Goodsin", "B_Goodsinlist"}},
        {"采购退货单", {"B_Ginback", "B_GinbackList"}}, {"销售订单", {"B_Goutorder", "B_Goutorderlist"}},
        {"销售出库单", {"B_Goodsout", "B_GoodsOutList"}}, {"销售退货单", {"B_Goutback", "B_Goutbacklist"}},
    };
    return tables.value(caption);
}

QString figure(double x) { return QString::number(x, 'f', 4); }

// The G1 row in C1 as "quantity|price|amount", empty when there is none.
QString stockRow()
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select Quantity, Price, Unitsum from Stockpile where Goodsnum='G1' and Cknum='C1'"))
        || !q.first())
        return {};
    return figure(q.number("Quantity")) + '|' + figure(q.number("Price")) + '|' + figure(q.number("Unitsum"));
}

TBasemdibillywfrm *openWindow(const QString &caption)
{
    const QString owner = QStringLiteral("mainfrm");
    if (caption == u"采购订单")
        return ShowPurchaseOrderBill(owner, {}, OpenNew);
    if (caption == u"采购入库单")
        return ShowPurchaseInBill(owner, {}, OpenNew);
    if (caption == u"采购退货单")
        return ShowPurchaseReturnBill(owner, {}, OpenNew);
    if (caption == u"销售订单")
        return ShowSalesOrderBill(owner, {}, OpenNew);
    if (caption == u"销售出库单")
        return ShowSalesOutBill(owner, {}, OpenNew);
    return ShowSalesReturnBill(owner, {}, OpenNew);
}

// A new bill of that caption, shown, with one G1 line computed as lineOf
// computes it (without tax).
TBasemdibillywfrm *windowWithLine(const QString &caption, const QString &spec)
{
    TBasemdibillywfrm *w = openWindow(caption);
    if (!w)
        return nullptr;
    w->show();
    QApplication::setActiveWindow(w);
    const int row = w->DBGridEh1->gridModel()->appendRow();
    TradeLine l = w->lineAt(row);
    if (!CopyGoodsToTradeRow(QStringLiteral("G1"), l))
        return nullptr;
    const TradeLine figures = lineOf(spec).line;
    l.Rebate = figures.Rebate;
    CalcTradeRowAmount(l, figures.Quantity, figures.Price, figures.Rebate, 0);
    w->storeLine(row, l);
    return w;
}

QString lineFigures(const TradeLine &l)
{
    return QStringLiteral("%1 %2 %3").arg(l.Quantity, 0, 'g', 15).arg(l.Price, 0, 'g', 15).arg(l.Unitsum, 0, 'g', 15);
}

} // namespace

void tst_TradeFigureRange::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    setClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    QVERIFY(f->exec("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01', cknum='C1', "
                    "fkc=0, khce=0, outpricets=0, TaxPrice=0, SaveFalsh=0 where Autoid=1"));
    QVERIFY(f->exec("insert into T_Goods(Goodsnum,Goodsname) values('G1','G1名'),('G2','G2名')"));
    QVERIFY(f->exec("insert into T_Storage(cknum,ckname) values('C1','一号库')"));
    QVERIFY(f->exec("insert into T_kh(khnum,khname) values('K1','客户一')"));
    QVERIFY(f->exec("insert into T_gys(gysnum,gysname) values('S1','供应商一')"));
    QVERIFY(f->exec("insert into T_Employee(ygnum,ygname) values('Y1','张三')"));
    QVERIFY(OpenSettingsRow());
}

void tst_TradeFigureRange::cleanup()
{
    closeTradeBillWindows();
    setClockOverride({});
    f.reset();
}

// Each typed figure: its own words for zero and below, the range words for
// one no stored column can carry.
void tst_TradeFigureRange::wordsBesideZeroAndNegative_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("set");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Column
    {
        const char *column, *caption, *below, *belowStrict;
        double floor, set;
    };
    const Column columns[] = {
        {"quantity", "数量", "数量不能小于0", "数量不能小于等于0", -1, 1},
        {"price", "单价", "单价不能小于0", "单价不能小于0", -0.5, 0},
        {"unitsum", "金额", "金额不能小于0", "金额不能小于0", -3, 0},
        {"tax", "税率", "税率不能小于0%", "税率不能小于0%", -1, 0},
        {"rebate", "折扣率", "折扣率必需在 100% 至  0%之间", "折扣率必需在100%至0.01%之间", 0, 100},
    };
    for (const Column &c : columns) {
        const QString range = QString::fromUtf8(c.caption) + QStringLiteral("超出范围！");
        QTest::addRow("%s below its floor", c.column) << c.column << c.floor << false << c.below << c.set;
        QTest::addRow("%s below its floor, posted", c.column) << c.column << c.floor << true << c.belowStrict << c.set;
        QTest::addRow("%s 999999999999.99", c.column) << c.column << 999999999999.99 << false
                                                      << (QLatin1String(c.column) == "rebate" ? c.below : "") << c.set;
        for (const auto &[name, v] : {std::pair{"1e12", 1e12}, {"9.3e12", 9.3e12}, {"nan", nan}, {"inf", inf},
                                      {"-inf", -inf}, {"-1e13", -1e13}})
            QTest::addRow("%s %s", c.column, name) << c.column << v << true << range << c.set;
    }
    QTest::newRow("quantity 0 on leaving the cell") << "quantity" << 0.0 << false << "" << 0.0;
    QTest::newRow("rate 100") << "rebate" << 100.0 << true << "" << 0.0;
    // The rate's lower bound holds on leaving the cell too, not only when the line is posted.
    QTest::newRow("rate 1e-7 on leaving the cell") << "rebate" << 1e-7 << false << "折扣率必需在100%至0.01%之间" << 100.0;
    QTest::newRow("rate 0.0099 on leaving the cell") << "rebate" << 0.0099 << false << "折扣率必需在100%至0.01%之间"
                                                     << 100.0;
    QTest::newRow("rate 0.01 on leaving the cell") << "rebate" << 0.01 << false << "" << 0.0;
    QTest::newRow("tax 1e-7 on leaving the cell") << "tax" << 1e-7 << false << "" << 0.0;
    // The whole-bill rate, as typed.
    QTest::newRow("whole-bill rate 0") << "zdzk" << 0.0 << false << "整单折扣必需在小于等于100%，大于0%之间" << 0.0;
    QTest::newRow("whole-bill rate 101") << "zdzk" << 101.0 << false << "整单折扣必需在小于等于100%，大于0%之间" << 0.0;
    QTest::newRow("whole-bill rate 1e12") << "zdzk" << 1e12 << false << "整单折扣超出范围！" << 0.0;
    QTest::newRow("whole-bill rate nan") << "zdzk" << nan << false << "整单折扣必须是数字！" << 0.0;
}

void tst_TradeFigureRange::wordsBesideZeroAndNegative()
{
    QFETCH(QString, column);
    QFETCH(double, value);
    QFETCH(bool, strict);
    QFETCH(QString, message);
    QFETCH(double, set);
    if (column == u"zdzk") {
        QCOMPARE(wholeBillDiscountRefusal(QString::number(value, 'g', 17)).value_or(QString()), message);
        return;
    }
    TradeLine line;
    line.goodsnum = QStringLiteral("G1");
    line.Quantity = line.Price = line.Unitsum = 1;
    line.Tax = 0;
    line.Rebate = 100;
    const QHash<QString, double TradeLine::*> fields = {{"quantity", &TradeLine::Quantity},
                                                         {"price", &TradeLine::Price},
                                                         {"unitsum", &TradeLine::Unitsum},
                                                         {"tax", &TradeLine::Tax},
                                                         {"rebate", &TradeLine::Rebate}};
    line.*fields.value(column) = value;
    const auto r = checkLineColumn(column, line, strict);
    QCOMPARE(r ? r->message : QString(), message);
    if (r)
        QCOMPARE(r->value, set);
}

// A table over the six bills: the save either refuses at the line that
// makes the figure, naming it, and writes nothing, or stores the figures
// exactly.
void tst_TradeFigureRange::save_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stock");      // G1 in C1 before: "quantity price amount", empty for none
    QTest::addColumn<QStringList>("lines");  // lineOf
    QTest::addColumn<QString>("message");    // text/detail of the refusal; empty: saved
    QTest::addColumn<QString>("stockAfter"); // G1 in C1 after a save

    for (const QString &bill : Bills) {
        const QByteArray name = bill.toUtf8();
        const char *b = name.constData();
        const bool out = bill == u"销售出库单" || bill == u"采购退货单";
        const bool stocked = !bill.endsWith(u"订单");
        // Goods to sell or send back, at cost 1.
        const QString held = out ? QStringLiteral("9000000 1 9000000") : QString();
        QTest::addRow("%s: amount past the range", b)
            << bill << held << QStringList{"G1 9000000 1000001"} << "第1行商品：\"G1名\"/金额超出范围！" << "";
        QTest::addRow("%s: a 9.99e17 amount", b)
            << bill << held << QStringList{"G2 1 2", "G1 999999999 999999999"} << "第2行商品：\"G1名\"/金额超出范围！"
            << "";
        QTest::addRow("%s: a quantity past what a figure holds", b)
            << bill << held << QStringList{"G1 1000000000000 1"} << "第1行商品：\"G1名\"/数量超出范围！" << "";
        QTest::addRow("%s: the total past the range", b)
            << bill << held << QStringList{"G2 5000000 1000000", "G1 4000000 1000000.5"}
            << "第2行商品：\"G1名\"/商品总值超出范围！" << "";
        QTest::addRow("%s: the discount amount past the range", b)
            << bill << held << QStringList{"G2 10000000 1000000 5"} << "第1行商品：\"G2名\"/折扣额超出范围！" << "";
        // Sold or sent back in full; bought in at its amount; taken back at the cost the pair had (none).
        const QString after = !stocked                  ? ""
                              : out                     ? "0.0000|1.0000|0.0000"
                              : bill == u"销售退货单" ? "9000000.0000|0.0000|0.0000"
                                                        : "9000000.0000|1000000.0000|9000000000000.0000";
        QTest::addRow("%s: just inside, saved exactly", b)
            << bill << held << QStringList{"G1 9000000 1000000"} << "" << after;
    }
    // A line whose amount its figures do not give is refused at that line in
    // every bill, nothing written; an amount typed to the price's last place
    // is one its figures give.
    for (const QString &bill : Bills) {
        const QByteArray name = bill.toUtf8();
        const char *b = name.constData();
        const bool out = bill == u"销售出库单" || bill == u"采购退货单";
        const QString held = out ? QStringLiteral("9000000 1 9000000") : QString();
        QTest::addRow("%s: 5,000,000 at 1,000,000 worth 4,500", b)
            << bill << held << QStringList{"G2 1 2", "G1 5000000 1000000 =4500"}
            << "第2行商品：\"G1名\"/金额与数量、单价、折扣率、税率不符！" << "";
        QTest::addRow("%s: an amount without its discount", b)
            << bill << held << QStringList{"G1 10 3 90 =30"} << "第1行商品：\"G1名\"/金额与数量、单价、折扣率、税率不符！"
            << "";
        const bool stocked = !bill.endsWith(u"订单");
        // Sold at the cost; sent back at the line's own amount.
        const QString after = !stocked                  ? ""
                              : bill == u"采购退货单" ? "8000000.0000|1.0000|7999999.6700"
                              : out                     ? "8000000.0000|1.0000|8000000.0000"
                              : bill == u"销售退货单" ? "1000000.0000|0.0000|0.0000"
                                                        : "1000000.0000|1.0000|1000000.3300";
        QTest::addRow("%s: 1,000,000.33 typed for 1,000,000, priced 1", b)
            << bill << held << QStringList{"G1 1000000 1 =1000000.33"} << "" << after;
    }
    // The returns compute without tax: a rate on the line adds none there,
    // and must elsewhere.
    QTest::newRow("销售退货单: a tax rate that adds nothing")
        << "销售退货单" << "" << QStringList{"G1 10 3 100 !13"} << "" << "10.0000|0.0000|0.0000";
    QTest::newRow("销售出库单: a tax rate left out of the amount")
        << "销售出库单" << "9000000 1 9000000" << QStringList{"G1 10 3 100 !13"}
        << "第1行商品：\"G1名\"/金额与数量、单价、折扣率、税率不符！" << "";
    // The stock value each stocked bill leaves.
    QTest::newRow("采购入库单: stock value past the range")
        << "采购入库单" << "5000000 1000000 5000000000000" << QStringList{"G2 1 1", "G1 4000001 1000000"}
        << "第2行商品：\"G1名\"/库存金额超出范围！" << "";
    QTest::newRow("采购入库单: stock value at the range")
        << "采购入库单" << "5000000 1000000 5000000000000" << QStringList{"G1 4000000 1000000"} << ""
        << "9000000.0000|1000000.0000|9000000000000.0000";
    QTest::newRow("采购入库单: stock quantity past the range")
        << "采购入库单" << "8500000000000 0 0" << QStringList{"G1 500000000001 0"}
        << "第1行商品：\"G1名\"/库存数量超出范围！" << "";
    QTest::newRow("采购入库单: two lines of one goods item")
        << "采购入库单" << "1000000 1000000 1000000000000" << QStringList{"G1 5000000 1000000", "G1 3500000 1000000"}
        << "第2行商品：\"G1名\"/库存金额超出范围！" << "";
    QTest::newRow("销售退货单: back at a cost past the range")
        << "销售退货单" << "1 5000000000000 5000000000000" << QStringList{"G1 1 1"}
        << "第1行商品：\"G1名\"/库存金额超出范围！" << "";
    QTest::newRow("销售退货单: back at a cost to the range")
        << "销售退货单" << "1 4500000000000 4500000000000" << QStringList{"G1 1 1"} << ""
        << "2.0000|4500000000000.0000|9000000000000.0000";
    QTest::newRow("采购退货单: a stock value below the range")
        << "采购退货单" << "10 -500000000000 -5000000000000" << QStringList{"G1 5 999999999999"}
        << "第1行商品：\"G1名\"/库存金额超出范围！" << "";
    // Sold at a price the stock holds but its amount does not: the cost taken out leaves the range.
    QTest::newRow("销售出库单: cost past the range")
        << "销售出库单" << "10 1000000000000 1" << QStringList{"G1 9.5 1"}
        << "第1行商品：\"G1名\"/库存金额超出范围！" << "";
    QTest::newRow("销售出库单: cost to the range")
        << "销售出库单" << "10 1000000000000 1" << QStringList{"G1 9 1"} << ""
        << "1.0000|-8999999999999.0000|-8999999999999.0000";
}

void tst_TradeFigureRange::save()
{
    QFETCH(QString, caption);
    QFETCH(QString, stock);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    QFETCH(QString, stockAfter);
    if (!stock.isEmpty()) {
        const QStringList s = stock.split(' ');
        QVERIFY(f->exec("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) values('G1','C1',?,?,?)",
                        {s[0].toDouble(), s[1].toDouble(), s[2].toDouble()}));
    }
    ScriptedPrompter p;
    const QString before = f->dump();
    const QVector<TradeBillLine> bill = linesOf(lines);
    QString number;
    const bool saved = saveBill(caption, bill, number);
    if (!message.isEmpty()) {
        QVERIFY(!saved);
        QCOMPARE(shownTexts(p), QStringList{message});
        QCOMPARE(f->dump(), before);
        return;
    }
    QVERIFY2(saved, qPrintable(shownTexts(p).join('|')));
    QVERIFY2(p.calls().isEmpty(), qPrintable(shownTexts(p).join('|')));
    const auto [header, lineTable] = tablesOf(caption);
    double total = 0;
    for (int i = 0; i < bill.size(); ++i) {
        QCOMPARE(f->scalar(QStringLiteral("select Unitsum from %1 where Billnum=? and Rownum=?").arg(lineTable),
                           {number, i + 1})
                     .toDouble(),
                 bill[i].line.Unitsum);
        total += bill[i].line.Unitsum;
    }
    QCOMPARE(f->scalar(QStringLiteral("select Totsum from %1 where Billnum=?").arg(header), {number}).toDouble(), total);
    QCOMPARE(stockRow(), stockAfter);
}

// An edit takes its stored lines out of stock before its new lines go in:
// the stock the edit leaves is what counts, not the sum of both.
void tst_TradeFigureRange::editTakesItsStoredLinesBackFirst()
{
    ScriptedPrompter p;
    QString other, bill;
    QVERIFY(saveBill("采购入库单", linesOf({"G1 2000000 1000000"}), other));
    QVERIFY(saveBill("采购入库单", linesOf({"G1 6000000 1000000"}), bill));
    QCOMPARE(stockRow(), QStringLiteral("8000000.0000|1000000.0000|8000000000000.0000"));

    // 2e12 + 7e12: at the range.
    QVERIFY2(saveBill("采购入库单", linesOf({"G1 7000000 1000000"}), bill), qPrintable(shownTexts(p).join('|')));
    QCOMPARE(stockRow(), QStringLiteral("9000000.0000|1000000.0000|9000000000000.0000"));
    QVERIFY(p.calls().isEmpty());

    // 2e12 + 7.5e12: past it; the bill keeps its stored lines.
    const QString before = f->dump();
    QVERIFY(!saveBill("采购入库单", linesOf({"G2 1 1", "G1 7500000 1000000"}), bill));
    QCOMPARE(shownTexts(p), QStringList{"第2行商品：\"G1名\"/库存金额超出范围！"});
    QCOMPARE(f->dump(), before);
}

// What an order line has received is counted on it: a count the books
// cannot carry fails the save whole, nothing written.
void tst_TradeFigureRange::orderCountPastTheRangeFailsTheSave()
{
    ScriptedPrompter p;
    QString order;
    QVERIFY(saveBill("采购订单", linesOf({"G1 9000000 1000000"}), order));
    QVERIFY(f->exec("update B_Ginorderlist set InQuantity=1, Insums=8000000000000 where Billnum=?", {order}));
    QVector<TradeBillLine> lines = linesOf({"G1 1000000 1000000"});
    lines[0].ordernum = order;
    lines[0].orderRow = 1;
    QString bill;
    QVERIFY(saveBill("采购入库单", lines, bill));
    QCOMPARE(f->scalar("select Insums from B_Ginorderlist where Billnum=?", {order}).toDouble(), 9e12);

    const QString before = f->dump();
    lines[0].line.Price = 2000000;
    CalcTradeRowAmount(lines[0].line, 1000000, 2000000, 100, 0);
    QVERIFY(!saveBill("采购入库单", lines, bill = QString()));
    QCOMPARE(f->dump(), before);
    QVERIFY(p.calls().isEmpty());
}

// In every bill's grid, the cell that makes a line amount past the range is
// refused with that amount's words and the line goes back to the figures it
// had before the cell was typed; an amount at the range is taken.
void tst_TradeFigureRange::cellRefusesTheAmountItMakes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("line");    // lineOf, before the cell is typed
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("after");   // Quantity Price Unitsum Rebatesum Taxsum of the line afterwards

    for (const QString &bill : Bills) {
        const QByteArray name = bill.toUtf8();
        const char *b = name.constData();
        QTest::addRow("%s: quantity past the range", b)
            << bill << "G1 1 1000000" << "Quantity" << "9000001" << "金额超出范围！" << "1 1000000 1000000 0 0";
        QTest::addRow("%s: quantity to the range", b)
            << bill << "G1 1 1000000" << "Quantity" << "9000000" << "" << "9000000 1000000 9000000000000 0 0";
        QTest::addRow("%s: price past the range", b)
            << bill << "G1 10 1" << "Price" << "900000000001" << "金额超出范围！" << "10 1 10 0 0";
    }
    QTest::newRow("tax amount past the range")
        << "采购入库单" << "G1 1000 1000000" << "Tax" << "1000000" << "金额超出范围！" << "1000 1000000 1000000000 0 0";
    QTest::newRow("rate 0.01 of a typed amount makes the discount past the range")
        << "销售出库单" << "G1 1 1 0.01" << "Unitsum" << "1000000000" << "折扣额超出范围！" << "1 1 0.0001 0.9999 0";
    QTest::newRow("a quantity past what a figure holds")
        << "销售退货单" << "G1 1 5" << "Quantity" << "1000000000000" << "数量超出范围！" << "1 5 5 0 0";
}

void tst_TradeFigureRange::cellRefusesTheAmountItMakes()
{
    QFETCH(QString, caption);
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, after);
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = openWindow(caption);
    QVERIFY(w);
    w->show();
    QApplication::setActiveWindow(w);
    const int row = w->DBGridEh1->gridModel()->appendRow();
    TradeLine l = w->lineAt(row);
    QVERIFY(CopyGoodsToTradeRow(QStringLiteral("G1"), l));
    const TradeLine spec = lineOf(line).line;
    l.Rebate = spec.Rebate;
    CalcTradeRowAmount(l, spec.Quantity, spec.Price, spec.Rebate, 0);
    w->storeLine(row, l);

    typeAndLeave(w->DBGridEh1, row, field, typed, QStringLiteral("Tab"), nullptr);
    QCOMPARE(p.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    const TradeLine now = w->lineAt(row);
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(now.Quantity, 0, 'g', 15)
                 .arg(now.Price, 0, 'g', 15)
                 .arg(now.Unitsum, 0, 'g', 15)
                 .arg(now.Rebatesum, 0, 'g', 15)
                 .arg(now.Taxsum, 0, 'g', 15),
             after);
}

// The line a refused cell leaves is the one it had before the cell was
// typed, and that is what a save then writes. 保存 clicked with the refused
// figure still in its cell stops at the refusal, writing nothing, with the
// caret back in that cell; the next 保存 writes the line as it was set back.
// An amount the line computed stands to the books' range when its cell is
// only passed through.
void tst_TradeFigureRange::refusedCellThenSave_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("line"); // lineOf, before the cell is typed
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("way");     // "Tab", or "保存" with the cell still open
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("after");   // Quantity Price Unitsum of the line afterwards
    QTest::addColumn<QString>("stored");  // the line as the save writes it

    const QString big = QStringLiteral("5000000 1000000 5000000000000");
    const QString bigStored = QStringLiteral("5000000.0000|1000000.0000|5000000000000.0000");
    for (const QString &way : {QStringLiteral("Tab"), QStringLiteral("保存")}) {
        const QByteArray name = way.toUtf8();
        const char *w = name.constData();
        QTest::addRow("采购入库单: 金额 1e13 typed over 5e12, %s", w)
            << "采购入库单" << "G1 5000000 1000000" << "Unitsum" << "10000000000000" << way << "金额超出范围！" << big
            << bigStored;
        QTest::addRow("采购入库单: 单价 making 1e13, %s", w)
            << "采购入库单" << "G1 5000000 1" << "Price" << "2000000" << way << "金额超出范围！" << "5000000 1 5000000"
            << "5000000.0000|1.0000|5000000.0000";
        QTest::addRow("销售退货单: 金额 1e13 typed over 1e12, %s", w)
            << "销售退货单" << "G1 1000000 1000000" << "Unitsum" << "10000000000000" << way << "金额超出范围！"
            << "1000000 1000000 1000000000000" << "1000000.0000|1000000.0000|1000000000000.0000";
        QTest::addRow("销售退货单: 数量 making 9.000001e12, %s", w)
            << "销售退货单" << "G1 1 1000000" << "Quantity" << "9000001" << way << "金额超出范围！" << "1 1000000 1000000"
            << "1.0000|1000000.0000|1000000.0000";
    }
    QTest::newRow("采购入库单: 5e12 passed through its cell")
        << "采购入库单" << "G1 5000000 1000000" << "Unitsum" << "" << "Tab" << "" << big << bigStored;
    QTest::newRow("采购入库单: 5e12 typed as it stands")
        << "采购入库单" << "G1 5000000 1000000" << "Unitsum" << "5000000000000" << "Tab" << "" << big << bigStored;
}

void tst_TradeFigureRange::refusedCellThenSave()
{
    QFETCH(QString, caption);
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, way);
    QFETCH(QString, message);
    QFETCH(QString, after);
    QFETCH(QString, stored);
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = windowWithLine(caption, line);
    QVERIFY(w);
    if (w->billKind().customerSide) {
        w->KhNum = QStringLiteral("K1");
        w->kh->setText(QStringLiteral("客户一"));
    } else {
        w->GysNum = QStringLiteral("S1");
        w->gys->setText(QStringLiteral("供应商一"));
    }

    typeAndLeave(w->DBGridEh1, 0, field, typed, way, nullptr);
    if (way == u"Tab") {
        QCOMPARE(p.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(lineFigures(w->lineAt(0)), after);
    } else if (!message.isEmpty()) {
        QVERIFY(!w->BsaveClick());
        QCOMPARE(p.texts(), QStringList{message});
        QCOMPARE(lineFigures(w->lineAt(0)), after);
        QCOMPARE(f->scalar("select count(*) from " + tablesOf(caption).first).toInt(), 0);
        QCOMPARE(w->EditState, int(BillNew));
        QCOMPARE(w->DBGridEh1->currentIndex().column(), w->DBGridEh1->columnOf(field));
        QVERIFY(w->DBGridEh1->inPlaceEditor());
        QCoreApplication::processEvents();
        QCOMPARE(p.texts(), QStringList{message});
    }
    QVERIFY2(w->BsaveClick(), qPrintable(shownTexts(p).join('|')));
    QCOMPARE(p.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(lineFigures(w->lineAt(0)), after);
    QCOMPARE(f->rows(QStringLiteral("select printf('%.4f|%.4f|%.4f', Quantity, Price, Unitsum) from %1")
                         .arg(tablesOf(caption).second)),
             stored);
}

// A cell left with a figure out of range shows its box once, however it is
// left, with the box a real modal window under which the event loop runs.
void tst_TradeFigureRange::oneBoxPerRefusal_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("message");

    for (const QString &way : {QStringLiteral("Tab"), QStringLiteral("Enter"), QStringLiteral("click elsewhere")}) {
        const QByteArray name = way.toUtf8();
        QTest::addRow("采购入库单 单价, %s", name.constData()) << "采购入库单" << "Price" << way << "单价超出范围！";
        QTest::addRow("销售出库单 数量, %s", name.constData()) << "销售出库单" << "Quantity" << way << "数量超出范围！";
    }
}

void tst_TradeFigureRange::oneBoxPerRefusal()
{
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QString, way);
    QFETCH(QString, message);
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = windowWithLine(caption, QStringLiteral("G1 2 3"));
    QVERIFY(w);
    ModalBoxPrompter boxes(p);
    typeAndLeave(w->DBGridEh1, 0, field, QStringLiteral("1000000000000"), way, w->zy);
    QTest::qWait(50);
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(lineFigures(w->lineAt(0)), QStringLiteral("2 3 6"));
}

// Text that is no figure, pasted into a header amount or a line cell (the
// key filter never sees a paste), is refused at its field with words that
// say so: the field gets back what it held, and a save stops there with
// nothing written. A figure pasted the same way is taken and saved.
void tst_TradeFigureRange::textThatIsNoFigure_data()
{
    QTest::addColumn<QString>("field"); // a header edit, or a line column
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("leave"); // "Tab", or "保存" with the caret still in the field
    QTest::addColumn<QString>("message");

    const QList<std::pair<QString, QString>> fields = {
        {"sfkje", "收款金额"}, {"yhje", "优惠金额"}, {"Quantity", "数量"}, {"Price", "单价"}};
    const QStringList texts = {"9,999", "1 000", "0x10", QString::fromUtf8("１２３"), "1e12", "inf", "1.2.3"};
    for (const auto &[field, caption] : fields) {
        for (const char *leave : {"Tab", "保存"}) {
            for (const QString &text : texts)
                QTest::addRow("%s, %s, %s", qPrintable(field), qPrintable(text), leave)
                    << field << text << leave << caption + QStringLiteral("必须是数字！");
            QTest::addRow("%s, 400 digits, %s", qPrintable(field), leave)
                << field << QString(400, u'9') << leave << caption + QStringLiteral("超出范围！");
            QTest::addRow("%s, a figure, %s", qPrintable(field), leave) << field << "3" << leave << "";
        }
    }
}

void tst_TradeFigureRange::textThatIsNoFigure()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, leave);
    QFETCH(QString, message);
    {
        Transaction tx;
        QVERIFY(UpdateStock("G1", "C1", 1, 100, 2, 200));
        QVERIFY(tx.commit());
    }
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = openWindow(QStringLiteral("销售出库单"));
    QVERIFY(w);
    w->show();
    QApplication::setActiveWindow(w);
    w->KhNum = QStringLiteral("K1");
    w->kh->setText(QStringLiteral("客户一"));
    addLine(w, QStringLiteral("G1"), 2, 10);
    const bool header = field == u"sfkje" || field == u"yhje";
    QLineEdit *edit = header ? w->findChild<QLineEdit *>(field) : nullptr;
    const QVariant before = header ? QVariant(edit->text()) : w->DBGridEh1->value(0, field);

    if (header) {
        edit->setFocus();
        edit->selectAll();
        pasteInto(edit, text);
    } else {
        DataGrid *grid = w->DBGridEh1;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, grid->columnOf(field)));
        grid->edit(grid->currentIndex());
        QVERIFY(grid->inPlaceEditor());
        edit = grid->inPlaceEditor();
        edit->selectAll();
        pasteInto(edit, text);
    }
    QCOMPARE(edit->text(), text);
    bool saved = false;
    if (leave == u"Tab") {
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
    } else {
        saved = w->BsaveClick();
    }
    const int bills = f->scalar("select count(*) from B_Goodsout").toInt();
    if (message.isEmpty()) {
        QVERIFY2(p.texts().isEmpty() || leave != u"Tab", qPrintable(p.texts().join('|')));
        if (leave == u"保存") {
            QVERIFY2(saved, qPrintable(p.texts().join('|')));
            const QString column = field == u"sfkje" ? "Getsum" : field == u"yhje" ? "yhje" : "l." + field;
            QCOMPARE(f->scalar("select " + column + " from B_Goodsout h join B_Goodsoutlist l on l.Billnum=h.Billnum")
                         .toDouble(),
                     3.0);
        }
        return;
    }
    QCOMPARE(p.texts().value(0), message);
    QCOMPARE(p.texts().size(), 1);
    QVERIFY(!saved);
    QCOMPARE(bills, 0);
    // The field holds what it held before the paste: never 0 in its place
    // (a header figure past the range keeps its own words and rule).
    const bool range = message.endsWith(QStringLiteral("超出范围！"));
    if (header && range) {
        edit->setText(QString()); // the window is deleted, not closed, by the cleanup
        return;
    } else if (header) {
        QCOMPARE(edit->text(), before.toString());
    } else {
        QCoreApplication::processEvents();
        QCOMPARE(w->DBGridEh1->value(0, field), before);
        // A save leaves the editor open, showing that value.
        if (leave == u"保存") {
            QVERIFY(w->DBGridEh1->inPlaceEditor());
            QCOMPARE(w->DBGridEh1->inPlaceEditor()->text(), before.toString());
        }
    }
    // A save now takes the bill with the figures the window shows.
    if (leave == u"保存") {
        p.clear();
        QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
        QCOMPARE(f->scalar("select count(*) from B_Goodsout").toInt(), 1);
        QCOMPARE(f->scalar("select Quantity*1000+Price from B_Goodsoutlist").toDouble(), 2010.0);
    }
}

// As the clerk works: the bill is a document window of the main window, 保存
// is clicked with the mouse while the cell is still being typed, and the box
// is a real modal window. One box, nothing written, and the caret back in
// the refused cell showing the figure from before, ready to be typed again.
void tst_TradeFigureRange::saveClickedInADocumentWindow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("单价, a pasted text that is no figure") << "Price" << "9,999" << "单价必须是数字！";
    QTest::newRow("数量, past the range") << "Quantity" << "1000000000000" << "数量超出范围！";
    QTest::newRow("金额, past the range") << "Unitsum" << "10000000000000" << "金额超出范围！";
}

void tst_TradeFigureRange::saveClickedInADocumentWindow()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    MdiMain main;
    QVERIFY(main.showActive());
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = openWindow(QStringLiteral("销售出库单"));
    QVERIFY(w);
    w->KhNum = QStringLiteral("K1");
    w->kh->setText(QStringLiteral("客户一"));
    addLine(w, QStringLiteral("G1"), 2, 10);
    const QVariant before = w->DBGridEh1->value(0, field);
    DataGrid *grid = w->DBGridEh1;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, grid->columnOf(field)));
    grid->edit(grid->currentIndex());
    QVERIFY(grid->inPlaceEditor());
    grid->inPlaceEditor()->selectAll();
    pasteInto(grid->inPlaceEditor(), text);

    {
        ModalBoxPrompter boxes(p);
        QTest::mouseClick(w->Bsave, Qt::LeftButton);
        QTest::qWait(50);
    }
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(f->scalar("select count(*) from B_Goodsout").toInt(), 0);
    QCOMPARE(w->EditState, int(BillNew));
    QCOMPARE(w->DBGridEh1->value(0, field), before);
    QCOMPARE(grid->currentIndex().column(), grid->columnOf(field));
    QVERIFY(grid->inPlaceEditor());
    QCOMPARE(grid->inPlaceEditor()->text(), before.toString());
    QCOMPARE(w->window()->focusWidget(), grid->inPlaceEditor());
}

// Keys that write no figure are dropped as they are typed, in the header
// amounts and the line cells alike: what the field shows is the figure.
void tst_TradeFigureRange::keysOfNoFigureAreDropped_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    for (const char *field : {"sfkje", "Quantity"}) {
        QTest::addRow("%s: exponent", field) << field << "1e3" << "13";
        QTest::addRow("%s: group separator", field) << field << "9,999" << "9999";
        QTest::addRow("%s: blank inside", field) << field << "1 000" << "1000";
        QTest::addRow("%s: hex", field) << field << "0x10" << "010";
        QTest::addRow("%s: letters", field) << field << "12abc" << "12";
        QTest::addRow("%s: second point", field) << field << "1.2.3" << "1.23";
    }
}

void tst_TradeFigureRange::keysOfNoFigureAreDropped()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = openWindow(QStringLiteral("销售出库单"));
    QVERIFY(w);
    w->show();
    QApplication::setActiveWindow(w);
    addLine(w, QStringLiteral("G1"), 2, 10);
    QLineEdit *edit = nullptr;
    if (field == u"sfkje") {
        edit = w->sfkje;
        edit->setFocus();
    } else {
        DataGrid *grid = w->DBGridEh1;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, grid->columnOf(field)));
        grid->edit(grid->currentIndex());
        edit = grid->inPlaceEditor();
        QVERIFY(edit);
    }
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    QTest::keyClick(edit, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(p.texts(), QStringList{});
}

// A rate of 0.0000001 typed or pasted into a line's 折扣率, however the
// cell is left, is held to the 0.01%-100% bound: one box and the line as it
// was. 税率's only bound is 0: such a rate stays, its tax amount none. A
// cell shows its figure in the column's format, never a double's raw text.
void tst_TradeFigureRange::tinyRatesLeftAnyWay_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown"); // the cell's text afterwards
    QTest::addColumn<QString>("stored"); // Rebate|Tax|Unitsum as the save writes them

    for (const char *way : {"Tab", "Enter", "click elsewhere", "保存"}) {
        for (const bool paste : {false, true}) {
            const char *how = paste ? "pasted" : "typed";
            QTest::addRow("折扣率 0.0000001 %s, %s", how, way)
                << "Rebate" << "0.0000001" << paste << way << "折扣率必需在100%至0.01%之间" << "100.00"
                << "100.0000|0.0000|20.0000";
            QTest::addRow("税率 0.0000001 %s, %s", how, way)
                << "Tax" << "0.0000001" << paste << way << "" << "0.00" << "100.0000|0.0000|20.0000";
        }
        QTest::addRow("折扣率 0.01, %s", way) << "Rebate" << "0.01" << false << way << "" << "0.01"
                                              << "0.0100|0.0000|0.0020";
    }
}

void tst_TradeFigureRange::tinyRatesLeftAnyWay()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, paste);
    QFETCH(QString, way);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    {
        Transaction tx;
        QVERIFY(UpdateStock("G1", "C1", 1, 100, 2, 200));
        QVERIFY(tx.commit());
    }
    ScriptedPrompter p;
    QPointer<TBasemdibillywfrm> w = windowWithLine(QStringLiteral("销售出库单"), QStringLiteral("G1 2 10"));
    QVERIFY(w);
    w->KhNum = QStringLiteral("K1");
    w->kh->setText(QStringLiteral("客户一"));
    DataGrid *g = w->DBGridEh1;
    if (paste) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, g->columnOf(field)));
        g->edit(g->currentIndex());
        QLineEdit *editor = g->inPlaceEditor();
        QVERIFY(editor);
        editor->selectAll();
        pasteInto(editor, text);
        if (way == u"Tab")
            QTest::keyClick(editor, Qt::Key_Tab);
        else if (way == u"Enter")
            QTest::keyClick(editor, Qt::Key_Return);
        else if (way == u"click elsewhere")
            QTest::mouseClick(w->zy, Qt::LeftButton);
        QCoreApplication::processEvents();
    } else {
        typeAndLeave(g, 0, field, text, way, w->zy);
    }
    bool saved = false;
    if (way == u"保存") {
        saved = w->BsaveClick();
        QCOMPARE(saved, message.isEmpty());
    }
    QCOMPARE(p.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(g->gridModel()->displayText(0, g->columnOf(field)), shown);
    if (!saved) {
        p.clear();
        QVERIFY2(w->BsaveClick(), qPrintable(shownTexts(p).join('|')));
    }
    QCOMPARE(f->rows("select printf('%.4f|%.4f|%.4f', Rebate, Tax, Unitsum) from B_GoodsOutList"), stored);
    QVERIFY(f->scalar("select Rebate from B_GoodsOutList").toDouble() >= 0.01);
}

QTEST_MAIN(tst_TradeFigureRange)
#include "tst_tradefigurerange.moc"
