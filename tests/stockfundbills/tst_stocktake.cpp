// The stock-take: its line rule and counted-price keys as tables, the save
// walk answered by script, the ledger rows and stock of a count worked out
// by hand, the strict check of surplus lines, every statement failed in
// turn, and the window with its lookup driven offscreen.
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/stocklinerules.h"
#include "stockfundbills/stocktake.h"
#include "stockfundbills/windows/bill_goodsothpdfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/billlookup.h"
#include "tradebills/stockengine.h"
#include "writesweep.h"

#include <QLineEdit>
#include <QtTest>

namespace {

// Failure texts the fault sweep expects: the first for either save, the second only for the
// delete, which words its failure differently.
const QString saveFailure = QStringLiteral("保存失败,请关闭程序后再试");
const QString deleteFailure = QStringLiteral("删除失败，数据库连接错误！");

QDateTime clockNow;
// Moves the overriding clock on by one minute. save() and the fault sweep call it before every
// write, so successive writes never see the same time.
void tick() { clockNow = clockNow.addSecs(60); }

// The stock-take descriptor that every check, write and delete below is handed.
const StockBillKind &takeKind() { return stockBillKind(StockBillType::StockTake); }

QString nameOf(const QString &goods)
{
    // Matches the three goods the Shop inserts. Any code other than GS0001 or GS0002 reads as 芬达.
    return goods == u"GS0001" ? QStringLiteral("可乐") : goods == u"GS0002" ? QStringLiteral("雪碧")
                                                                             : QStringLiteral("芬达");
}

// A counted line: "goods book-quantity book-price counted [counted-price]",
// figured as the line rule leaves it.
StockBillLine countedLine(const QString &spec)
{
    // Fields are split on single spaces, so a spec must not carry double spaces. Only the fifth
    // field is optional.
    const QStringList p = spec.split(u' ');
    StockBillLine l;
    l.goodsnum = p[0];
    l.goodsname = nameOf(p[0]);
    // Book quantity and price set the line's amounts, so "GS0002 4 3 1" starts at 4 × 3 = 12.
    CalcRowAmount(l, p[1].toDouble(), p[2].toDouble());
    l.PdQuan = p[3].toDouble();
    // Leaving the count cell fills the difference. For 4 booked at 3 and 1 counted that gives
    // counted price 3, MoreQuan -3 and MoreUnitsum -9, the stored row checked later.
    stockTakeQuantityLeft(l);
    // The counted price is applied only when a fifth field is given. "GS0001 10 5 12 8" then gives
    // MoreQuan 2 and MoreUnitsum 2 × 8 = 16.
    if (p.size() > 4) {
        l.PdPrice = p[4].toDouble();
        stockTakePriceLeft(l);
    }
    return l;
}

StockBill takeOf(const QStringList &lines)
{
    // The bill is dated on the day the Shop clock is set to and has no number, so save() treats it
    // as new.
    StockBill b;
    b.billdate = QStringLiteral("2024-03-05");
    b.cknum = QStringLiteral("01");
    for (const QString &spec : lines)
        b.lines << countedLine(spec);
    return b;
}

// 主仓库 holds 10 可乐 at 5 and 4 雪碧 at 3; 芬达 was never there.
struct Shop
{
    Fixture f;
    Shop()
    {
        // qFatal ends the whole run, since no slot that builds a Shop can go on without its
        // account set.
        if (!f.open())
            qFatal("cannot open the account set");
        // 10:00 on the bill date, which the bill number CKPD202403050001 checked below carries.
        clockNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        setClockOverride([] { return clockNow; });
        f.exec("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01', fkc=0, cknum='', "
               "SaveFalsh=0, MustSelyg=0 where Autoid=1");
        f.exec("insert into T_Storage(cknum,ckname) values('01','主仓库'),('02','二号库')");
        f.exec("insert into T_Goods(Goodsnum,Goodsname) values('GS0001','可乐'),('GS0002','雪碧'),('GS0003','芬达')");
        f.exec("insert into T_gys(gysnum,gysname) values('SP0001','甲供应商')");
        OpenSettingsRow();
        // Opening stock goes in one transaction that must commit: 10 × 5 = 50 for 可乐 and 4 × 3 =
        // 12 for 雪碧. 芬达 gets no Stockpile row.
        Transaction tx;
        if (!UpdateStock("GS0001", "01", 1, 10, 5, 50) || !UpdateStock("GS0002", "01", 1, 4, 3, 12) || !tx.commit())
            qFatal("cannot stock the shop");
    }
    // Clears the clock override so no later test runs on the fixed clock.
    ~Shop() { setClockOverride({}); }
    QString rows(const QString &sql, const QVariantList &params = {}) { return f.rows(sql, params); }
    // Gives "Quantity|Price|Unitsum", or an empty string when the goods has no Stockpile row in
    // that warehouse.
    QString stock(const QString &goods, const QString &cknum = QStringLiteral("01"))
    {
        return rows("select Quantity, Price, Unitsum from Stockpile where Goodsnum=? and Cknum=?", {goods, cknum});
    }
};

// Walks a save the way the window does. An edit first passes the change check, then the save
// check, and only then is the bill written. The operation word is what Syslogs records as cztype.
bool save(StockBill &b)
{
    tick();
    const bool isNew = b.billnum.isEmpty();
    // When this check refuses, the save check is never reached, so any prompts come from the
    // change check alone.
    if (!isNew && !CheckStockBillChange(takeKind(), b.billnum))
        return false;
    return CheckStockBillSave(takeKind(), b)
           && WriteStockBill(takeKind(), b, isNew ? QStringLiteral("新增") : QStringLiteral("修改"));
}

// Ledger rows of one bill in row order, compared as "|"-joined fields with rows joined by "; ".
const QString ledgerColumns = QStringLiteral(
    "select Rownum, Cknum, Iotype, OthIotype, Colum1, InQuantity, Insum, InPrice, Incbsum, IncbPrice, OutQuantity, "
    "Outsum, OutPrice, Outcbsum, OutcbPrice from V_GoodsAllList where Billnum=? order by Rownum");

} // namespace

// The three table-driven pairs touch no database. The other slots each build a fresh Shop, so none
// depends on another's bills.
class tst_StockTake : public QObject
{
    Q_OBJECT
private slots:
    void lineRule_data();
    void lineRule();
    void countedPriceKeys_data();
    void countedPriceKeys();
    void saveWalk_data();
    void saveWalk();
    void surplusAndShortageBooked();
    void surplusLinesCheckedStrictly();
    void faultSweep();
    void windowSavesAndLooksUp();
    void countedPriceAtTheWriter();
};

void tst_StockTake::lineRule_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("steps"); // cells typed and left in turn: "column=value"
    QTest::addColumn<QString>("expected"); // PdQuan PdPrice MoreQuan MoreUnitsum
    // Counted 7 of 10 at 5: the counted price falls back to the book price 5, so the difference is
    // -3 × 5 = -15.
    QTest::newRow("counted below the book") << 10.0 << 5.0 << "pdquan=7" << "7 5 -3 -15";
    QTest::newRow("counted 0: the whole stock short") << 10.0 << 5.0 << "pdquan=0" << "0 5 -10 -50";
    // No difference leaves the counted price at 0 rather than the book price.
    QTest::newRow("counted equal to the book") << 10.0 << 5.0 << "pdquan=10" << "10 0 0 0";
    QTest::newRow("counted above, price typed") << 10.0 << 5.0 << "pdquan=12 pdprice=6" << "12 6 2 12";
    // Raising the count after a surplus price was typed clears that price to 0, so 3 extra carry
    // no sum until it is typed again.
    QTest::newRow("surplus price typed, then more counted") << 10.0 << 5.0 << "pdquan=12 pdprice=6 pdquan=13"
                                                            << "13 0 3 0";
    // Turning the surplus into a shortage puts the book price back: -2 × 5 = -10.
    QTest::newRow("surplus price typed, then a shortage counted") << 10.0 << 5.0 << "pdquan=12 pdprice=6 pdquan=8"
                                                                  << "8 5 -2 -10";
    // Leaving the count unchanged at 12 keeps the typed 6: 2 × 6 = 12.
    QTest::newRow("passing through the count keeps the price") << 10.0 << 5.0 << "pdquan=12 pdprice=6 pdquan=12"
                                                               << "12 6 2 12";
    // With nothing booked the whole count is surplus: 4 × 2.5 = 10.
    QTest::newRow("no stock row: any count is a surplus") << 0.0 << 0.0 << "pdquan=4 pdprice=2.5" << "4 2.5 4 10";
    // The negative count is put back to the book quantity 10 and raises the one message checked at
    // the end.
    QTest::newRow("a negative count goes back to the book") << 10.0 << 5.0 << "pdquan=7 pdquan=-1" << "10 0 0 0";
}

// The cells as the window leaves them, through the column-exit step.
void tst_StockTake::lineRule()
{
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    // A stock-take context in warehouse 01 with the book quantity not editable. Each step runs the
    // same column-exit rule the grid uses.
    StockLineContext ctx;
    ctx.type = StockBillType::StockTake;
    ctx.cknum = QStringLiteral("01");
    ctx.quantityEditable = false;
    StockBillLine l;
    l.goodsnum = QStringLiteral("GS0001");
    l.goodsname = QStringLiteral("可乐");
    l.Quantity = quantity;
    l.Price = price;
    l.Unitsum = quantity * price;
    // The line starts counted as booked, the state the picker leaves it in.
    l.PdQuan = quantity;
    StockLineReads reads; // no goods typed: nothing is read
    QStringList messages;
    for (const QString &step : steps.split(u' ')) {
        const QStringList cv = step.split(u'=');
        (cv[0] == u"pdquan" ? l.PdQuan : l.PdPrice) = cv[1].toDouble();
        LineTyping typing;
        typing.column = cv[0];
        messages << stockColumnExit(ctx, l, typing, reads).messages;
    }
    // QString::arg formats doubles in the shortest form, so 2.5 and -15 print as written in the
    // table.
    QCOMPARE(QStringLiteral("%1 %2 %3 %4").arg(l.PdQuan).arg(l.PdPrice).arg(l.MoreQuan).arg(l.MoreUnitsum), expected);
    // Only the row with a minus sign should raise a message, and it raises exactly one.
    QCOMPARE(messages, steps.contains(u'-') ? QStringList{QStringLiteral("盘点数量不能小于 0！")} : QStringList{});
}

void tst_StockTake::countedPriceKeys_data()
{
    QTest::addColumn<double>("difference");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");
    // Kept as int because QFETCH needs a registered type and the enum is not one.
    const int accept = int(StockTakePriceKey::Accept), refuse = int(StockTakePriceKey::Refuse),
              shortage = int(StockTakePriceKey::RefuseShortage);
    // In the counted price a surplus takes digits but refuses e and E. With no difference only
    // Enter passes. A shortage refuses even backspace with its own outcome, whose reason the
    // window test shows.
    QTest::newRow("surplus, a digit") << 2.0 << "5" << accept;
    QTest::newRow("surplus, e") << 2.0 << "e" << refuse;
    QTest::newRow("surplus, E") << 2.0 << "E" << refuse;
    QTest::newRow("no difference, a digit") << 0.0 << "5" << refuse;
    QTest::newRow("no difference, Enter moves on") << 0.0 << "\r" << accept;
    QTest::newRow("shortage, a digit") << -1.0 << "5" << shortage;
    QTest::newRow("shortage, backspace") << -1.0 << "\b" << shortage;
}

void tst_StockTake::countedPriceKeys()
{
    QFETCH(double, difference);
    QFETCH(QString, key);
    QFETCH(int, expected);
    StockBillLine l;
    l.MoreQuan = difference;
    // Only MoreQuan decides the outcome here, and only the key's first character is passed.
    QCOMPARE(int(stockTakePriceKey(l, key.at(0))), expected);
}

void tst_StockTake::saveWalk_data()
{
    QTest::addColumn<QStringList>("lines"); // counted lines, as countedLine reads them
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QStringList>("prompts"); // function icon buttons text / text2

    // %1 is the line's number among the lines still left and %2 its goods name. Answer 1 removes
    // the line and goes on; answer 0 stops the save.
    const QString ask = QStringLiteral("ShowMsg 2 2 第%1行商品：\"%2\" ,数量无变化!/系统将自动删除该明细！ 是否继续？");
    QTest::newRow("every line with a difference") << QStringList{"GS0001 10 5 12 6", "GS0002 4 3 1"} << QList<int>{}
                                                  << true << QList<int>{0, 1} << QStringList{};
    QTest::newRow("every line removed") << QStringList{"GS0001 10 5 10", "GS0002 4 3 4"} << QList<int>{1, 1} << true
                                        << QList<int>{} << QStringList{ask.arg(1).arg("可乐"), ask.arg(1).arg("雪碧")};
    QTest::newRow("a removed line keeps its number for the next")
        << QStringList{"GS0001 10 5 12 6", "GS0002 4 3 4", "GS0003 0 0 2"} << QList<int>{1} << false
        << QList<int>{0, 2}
        << QStringList{ask.arg(2).arg("雪碧"),
                       QStringLiteral("ShowInfo 2 1 第2行商品\"芬达当前为：“盘盈入库”，必须录入盘点单价！！/")};
    // Cancelling at the first prompt stops the walk and removes nothing.
    QTest::newRow("cancelled keeps every line") << QStringList{"GS0002 4 3 1", "GS0001 10 5 10"} << QList<int>{0}
                                                << false << QList<int>{0, 1} << QStringList{ask.arg(2).arg("可乐")};
    QTest::newRow("a negative count") << QStringList{"GS0001 -2 5 -2"} << QList<int>{} << false << QList<int>{0}
                                      << QStringList{"ShowMsg 3 1 第1行商品：\"可乐\"/数量必须大于 0 ，否则无法保存单据！！"};
    QTest::newRow("a surplus at a counted price below 0")
        << QStringList{"GS0002 4 3 1", "GS0001 10 5 12 -6"} << QList<int>{} << false << QList<int>{0, 1}
        << QStringList{"ShowMsg 3 1 第2行商品：\"可乐\"/单价不能小于0"};
    // A book price below 0 on a shortage raises no prompt; the price check shown here only stops a
    // surplus.
    QTest::newRow("a shortage at a book price below 0") << QStringList{"GS0001 10 -5 8"} << QList<int>{} << true
                                                        << QList<int>{0} << QStringList{};
    // A counted price typed on a shortage does not stop the walk.
    QTest::newRow("a shortage is counted at its book price") << QStringList{"GS0001 10 5 8 7"} << QList<int>{}
                                                             << true << QList<int>{0} << QStringList{};
}

void tst_StockTake::saveWalk()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, answers);
    QFETCH(bool, goesOn);
    QFETCH(QList<int>, kept);
    QFETCH(QStringList, prompts);
    QVector<StockBillLine> counted;
    for (const QString &spec : lines)
        counted << countedLine(spec);
    // Hands out the answers in order and records every prompt shown.
    ScriptedPrompter p(answers);
    QVector<int> left;
    // left receives the indexes, into counted, of the lines that survive.
    QCOMPARE(RunStockTakeWalk(counted, left), goesOn);
    QCOMPARE(QList<int>(left.cbegin(), left.cend()), kept);
    QStringList shown;
    for (const ScriptedPrompter::Call &c : p.calls())
        shown << QStringLiteral("%1 %2 %3 %4/%5").arg(c.function).arg(c.icon).arg(c.buttons).arg(c.text, c.text2);
    QCOMPARE(shown, prompts);
}

// Worked by hand: 可乐 counted 12 of 10 at 8 comes in 2 for 16 (12 at 5.5);
// 雪碧 counted 1 of 4 goes out 3 at its book price 3; 芬达 counted as
// booked moves nothing. The edit takes both back and books 可乐 11 at 8;
// the delete takes that back too.
void tst_StockTake::surplusAndShortageBooked()
{
    Shop s;
    ScriptedPrompter p;
    // Book sums 50 + 12 + 0 give the header's Totsum 62, and book quantities give 14. Counted 12 +
    // 1 + 0 give 13, and the differences 2 - 3 + 0 give -1 for 16 - 9 = 7.
    StockBill take = takeOf({"GS0001 10 5 12 8", "GS0002 4 3 1", "GS0003 0 0 0"});
    QVERIFY(save(take));
    QCOMPARE(take.billnum, QStringLiteral("CKPD202403050001"));
    // 10 × 5 = 50 plus 2 × 8 = 16 gives 12 for 66, priced 66 / 12 = 5.5.
    QCOMPARE(s.stock("GS0001"), QStringLiteral("12|5.5|66"));
    QCOMPARE(s.stock("GS0002"), QStringLiteral("1|3|3"));
    // 芬达 had no difference, so its stored line creates no Stockpile row and no ledger row.
    QCOMPARE(s.stock("GS0003"), QString());
    QCOMPARE(s.rows(ledgerColumns, {take.billnum}),
             QStringLiteral("1|01|库存盘点|盘盈|Y|2|16|5|16|8|0|0|0|0|0; "
                            "2|01|库存盘点|盘亏|K|0|0|0|0|0|3|9|3|9|3"));
    QCOMPARE(s.rows("select Quansum, Totsum, Pdquansum, MoreQuansum, Moresum, cknum from B_OthGoodsPD where billnum=?",
                    {take.billnum}),
             QStringLiteral("14|62|13|-1|7|01"));
    QCOMPARE(s.rows("select Rownum, goodsnum, cknum, Quantity, Price, Unitsum, PdQuan, PdPrice, MoreQuan, MoreUnitsum "
                    "from B_OthGoodsPDList where Billnum=? order by Rownum",
                    {take.billnum}),
             QStringLiteral("1|GS0001|01|10|5|50|12|8|2|16; 2|GS0002|01|4|3|12|1|3|-3|-9; 3|GS0003|01|0|0|0|0|0|0|0"));

    // The edit keeps only 可乐 counted 11: 50 + 1 × 8 = 58 over 11 = 5.272727. 雪碧 goes back to 4 for
    // 12 because its line is gone.
    take.lines = takeOf({"GS0001 10 5 11 8"}).lines;
    QVERIFY(save(take));
    QCOMPARE(s.stock("GS0001"), QStringLiteral("11|5.272727|58"));
    QCOMPARE(s.stock("GS0002"), QStringLiteral("4|3|12"));
    QCOMPARE(s.rows(ledgerColumns, {take.billnum}), QStringLiteral("1|01|库存盘点|盘盈|Y|1|8|5|8|8|0|0|0|0|0"));

    // The delete is preceded by the change check, as save() does for an edit.
    QVERIFY(CheckStockBillChange(takeKind(), take.billnum));
    QVERIFY(DeleteStockBill(takeKind(), take.billnum));
    QCOMPARE(s.stock("GS0001"), QStringLiteral("10|5|50"));
    QCOMPARE(s.rows("select count(*) from V_GoodsAllList where Billnum=?", {take.billnum}), QStringLiteral("0"));
    QCOMPARE(s.rows("select count(*) from B_OthGoodsPDList where Billnum=?", {take.billnum}), QStringLiteral("0"));
    // Save and edit log the warehouse name; the delete logs only the number.
    QCOMPARE(s.rows("select cztype, Modname, Somelist from Syslogs order by Autoid"),
             QStringLiteral("新增|库存盘点单|单号：CKPD202403050001,仓库：主仓库; "
                            "修改|库存盘点单|单号：CKPD202403050001,仓库：主仓库; "
                            "删除|库存盘点单|单号：CKPD202403050001"));
    // A bill with prices filled in and differences on its lines saves, edits and deletes without
    // one prompt.
    QVERIFY(p.calls().isEmpty());
}

// Two surplus lines of 可乐 (3 each) fit the stock alone once 12 of the 16
// have left, but not together: edit and delete are refused even where
// negative stock is allowed.
void tst_StockTake::surplusLinesCheckedStrictly()
{
    Shop s;
    ScriptedPrompter p;
    // Each line counts 3 over the 10 booked at 5, so stock becomes 10 + 6 = 16 for 16 × 5 = 80.
    StockBill take = takeOf({"GS0001 10 5 13 5", "GS0001 10 5 13 5"});
    QVERIFY(save(take));
    QCOMPARE(s.stock("GS0001"), QStringLiteral("16|5|80"));
    QVERIFY(CheckStockBillChange(takeKind(), take.billnum));
    StockBill out;
    out.billdate = QStringLiteral("2024-03-05");
    out.cknum = QStringLiteral("01");
    out.type = QStringLiteral("其他出库");
    StockBillLine l;
    l.goodsnum = QStringLiteral("GS0001");
    l.goodsname = QStringLiteral("可乐");
    CalcRowAmount(l, 12, 5);
    out.lines << l;
    // Sending 12 out leaves 4, which covers either surplus of 3 alone but not both taken back
    // together.
    QVERIFY(WriteStockBill(stockBillKind(StockBillType::OtherOut), out, QStringLiteral("新增")));
    QVERIFY(p.calls().isEmpty());

    // With fkc set to 1 and the settings reread, the refusal must still hold.
    QVERIFY(s.f.exec("update SysSetup set fkc=1 where Autoid=1") && OpenSettingsRow());
    const QString dump = s.f.dump();
    take.lines = takeOf({"GS0001 10 5 10"}).lines;
    // The edit to no difference would take back 6 against 4 in stock. save() stops at the change
    // check, then the direct check refuses too, giving two prompts and an unchanged dump.
    QVERIFY(!save(take));
    QVERIFY(!CheckStockBillChange(takeKind(), take.billnum));
    QCOMPARE(s.f.dump(), dump);
    QCOMPARE(p.calls().size(), 2);
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QCOMPARE(p.last().text, QStringLiteral("第2行商品：\"可乐\"库存数量不足,\r\r本单据禁止负库存变动！\r\r"
                                           "仓库：01 / 主仓库\r\r库存数量：4, 出库数量:6"));
}

void tst_StockTake::faultSweep()
{
    Shop s;
    // The same three lines as the hand-worked save. The edit below swaps them for 雪碧 counted 0 and
    // 芬达 counted 2 at 2.
    StockBill bill = takeOf({"GS0001 10 5 12 8", "GS0002 4 3 1", "GS0003 0 0 0"});
    bill.ygnum = QStringLiteral("YG01");
    const QList<std::function<BillWriteResult()>> writes = {
        [&] {
            // Works on a copy and keeps it only when the write succeeds, so the edit and delete
            // use the number the new bill was given.
            StockBill copy = bill;
            const BillWriteResult r = WriteStockBill(takeKind(), copy, QStringLiteral("新增"));
            if (r)
                bill = copy;
            return r;
        },
        [&] {
            StockBill copy = bill;
            copy.lines = takeOf({"GS0002 4 3 0", "GS0003 0 0 1 2"}).lines;
            return WriteStockBill(takeKind(), copy, QStringLiteral("修改"));
        },
        [&] { return DeleteStockBill(takeKind(), bill.billnum); },
    };
    // Given the three writes, a database dump, the failure text expected for each write by its
    // index, and tick to move the clock between writes.
    sweepWriteFailures(
        writes, [&] { return s.f.dump(); }, [&](int w) { return w == 2 ? deleteFailure : saveFailure; }, tick, 300);
    // After a failure the stock checks below would only repeat it.
    if (QTest::currentTestFailed())
        return;
    // The run ends with the delete, so the opening stock is back and no header is left.
    QCOMPARE(s.stock("GS0001"), QStringLiteral("10|5|50"));
    QCOMPARE(s.stock("GS0002"), QStringLiteral("4|3|12"));
    QCOMPARE(s.rows("select count(*) from B_OthGoodsPD"), QStringLiteral("0"));
    // The delete's failure names its second line as this bill words it.
    ScriptedPrompter p;
    // Deleting a number that was never saved fails, and its second line is checked.
    QVERIFY(!DeleteStockBill(takeKind(), QStringLiteral("CKPD209901010001")));
    QCOMPARE(p.last().text2, QStringLiteral("请重新登录软件再试！"));
}

void tst_StockTake::windowSavesAndLooksUp()
{
    Shop s;
    ScriptedPrompter p;
    QPointer<TBill_goodsothpdfrm> w = ShowStockTakeBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    // Shown at a fixed size so that key clicks reach the grid offscreen.
    w->resize(900, 530);
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("库存盘点单"));
    // The warehouse is set as its picker would set it, both code and shown name.
    w->CkNum = QStringLiteral("01");
    w->ck->setText(QStringLiteral("主仓库"));
    // Lines as the picker leaves them, then the counts typed and left.
    auto addLine = [&](const QString &goods, double counted) {
        // Each line is filled as the goods picker fills it, then given a count and recomputed as
        // if the count cell were left, then stored back into the grid.
        const int row = w->DBGridEh1->gridModel()->appendRow();
        StockBillLine line = w->lineAt(row);
        QVERIFY(fillPickedStockLine(w->lineContext(), line, goods, false));
        line.PdQuan = counted;
        LineTyping typing;
        typing.column = QStringLiteral("pdquan");
        recomputeStockLine(w->lineContext(), line, typing);
        w->storeLine(row, line);
    };
    addLine("GS0001", 12);
    addLine("GS0002", 1);
    addLine("GS0003", 0);
    // 雪碧 counted 1 of 4 is a shortage, so its counted price is already the book price 3.
    QCOMPARE(w->DBGridEh1->value(1, "PdPrice").toDouble(), 3.0);

    // A key in the counted price of the shortage line is refused with its reason.
    w->DBGridEh1->setFocus();
    // Moving to the PdPrice cell sets CurrentColumn, which the key handling reads.
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(1, w->DBGridEh1->columnOf("PdPrice")));
    QCOMPARE(w->CurrentColumn, QStringLiteral("pdprice"));
    QTest::keyClick(w->DBGridEh1, Qt::Key_5);
    QCOMPARE(p.texts(), QStringList{QStringLiteral("盘亏时商品盘点单价取库存价格，不能修改！")});
    QCOMPARE(w->DBGridEh1->value(1, "PdPrice").toDouble(), 3.0);

    // The surplus has no counted price yet: nothing is written.
    p.clear();
    // 可乐 is a surplus with no counted price, so the save stops before any write.
    QVERIFY(!w->BsaveClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("第1行商品\"可乐当前为：“盘盈入库”，必须录入盘点单价！！")});
    QCOMPARE(s.rows("select count(*) from B_OthGoodsPD"), QStringLiteral("0"));

    StockBillLine first = w->lineAt(0);
    first.PdPrice = 8;
    // Applies the rule for leaving the price cell, as countedLine does.
    stockTakePriceLeft(first);
    w->storeLine(0, first);
    p.clear();
    // Only 芬达 has no difference, so a single answer is enough; the one prompt text shown confirms
    // nothing else asked.
    p.answer(1); // 芬达 has no difference: remove it
    QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("第3行商品：\"芬达\" ,数量无变化!")});
    QCOMPARE(w->DBGridEh1->rowCount(), 2);
    const QString number = w->Billnum->text();
    QCOMPARE(number, QStringLiteral("CKPD202403050001"));
    // The same 12 for 66 as the hand-worked bill, since the window wrote the same counts and
    // price.
    QCOMPARE(s.stock("GS0001"), QStringLiteral("12|5.5|66"));

    // A bill whose only line is removed stops with the empty-grid text.
    QVERIFY(w->BaddClick());
    w->CkNum = QStringLiteral("01");
    w->ck->setText(QStringLiteral("主仓库"));
    // 雪碧 now holds 1, so counting 1 gives no difference, and neither does 芬达. Both are removed,
    // and the empty grid then stops the save with a third prompt.
    addLine("GS0002", 1); // what is left after the count above
    addLine("GS0003", 0);
    p.clear();
    p.answer(1);
    p.answer(1);
    QVERIFY(!w->BsaveClick());
    QCOMPARE(p.last().text, QStringLiteral("请选择商品明细！"));
    QCOMPARE(p.calls().size(), 3);
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    QCOMPARE(s.rows("select count(*) from B_OthGoodsPD"), QStringLiteral("1"));
    // Cleared before closing so the close is not treated as leaving unsaved edits.
    w->Modified = false;
    w->BqxClick();

    // The lookup reads the header view; a typed supplier finds nothing, without an error.
    const BillLookupSpec spec{takeKind().frame.caption, takeKind().frame.headerView, QString(),
                              takeKind().frame.lookupPartyPanels, false, true};
    QVERIFY(billLookupPanels(spec).supplier);
    BillLookupConditions c;
    c.from = QDate(2024, 3, 1);
    c.to = QDate(2024, 3, 31);
    c.warehouse = QStringLiteral("主仓库");
    // An empty supplier finds the one saved bill. A typed supplier finds none, and the query must
    // still open without error.
    for (const QString &supplier : {QString(), QStringLiteral("甲供应商")}) {
        c.supplier = supplier;
        const BillLookupSql sql = billLookupQuery(spec, c, {});
        SqlQuery q;
        QVERIFY2(q.open(sql.sql, sql.params), qPrintable(q.lastError()));
        QCOMPARE(q.recordCount(), supplier.isEmpty() ? 1 : 0);
    }

    // Opened by its number the bill shows as stored.
    delete w.data();
    // Flushes deferred deletes so the first window is gone before the bill is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    p.clear();
    // Opened by number in browse mode: the two stored lines come back, with 雪碧's difference of -3.
    QPointer<TBill_goodsothpdfrm> again = ShowStockTakeBill(QStringLiteral("test"), number, OpenBrowse);
    QVERIFY(again);
    QCOMPARE(again->ck->text(), QStringLiteral("主仓库"));
    QCOMPARE(again->DBGridEh1->rowCount(), 2);
    QCOMPARE(again->DBGridEh1->value(0, "goodsname").toString(), QStringLiteral("可乐"));
    QCOMPARE(again->DBGridEh1->value(1, "MoreQuan").toDouble(), -3.0);
    again->Modified = false;
    delete again.data();
    // Neither opening nor closing the browsed bill may prompt.
    QVERIFY(p.calls().isEmpty());
}

// A bill that reaches the writer without the walk: a surplus at a counted
// price below 0 is refused there, and nothing is written; a shortage is
// stored at its book price whatever counted price it came with.
void tst_StockTake::countedPriceAtTheWriter()
{
    Shop s;
    StockBill b = takeOf({"GS0002 4 3 1", "GS0001 10 5 12 -6"});
    const QString before = s.f.dump();
    ScriptedPrompter p;
    // The writer shows the line in text and the reason in text2, and writes nothing.
    QVERIFY(!WriteStockBill(takeKind(), b, QStringLiteral("新增")));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("第2行商品：\"可乐\"")});
    QCOMPARE(p.last().text2, QStringLiteral("单价不能小于0"));
    QCOMPARE(s.f.dump(), before);

    b = takeOf({"GS0002 4 3 1"});
    // A shortage is forced to a counted price of 5, yet it is stored at its book price 3, giving
    // -3 × 3 = -9 and stock of 1 for 3.
    b.lines[0].PdPrice = 5;
    QVERIFY(WriteStockBill(takeKind(), b, QStringLiteral("新增")));
    QCOMPARE(s.rows("select PdPrice, MoreUnitsum from B_OthGoodsPDList"), QStringLiteral("3|-9"));
    QCOMPARE(s.stock("GS0002"), QStringLiteral("1|3|3"));
}

QTEST_MAIN(tst_StockTake)
#include "tst_stocktake.moc"
