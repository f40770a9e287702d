// The other stock-in and stock-out written and deleted over a small shop:
// a moving-average walk worked out by hand, the stock checks, the edits of
// every bill that takes goods out judged by the stock after the stored bill
// is taken back, the party the log names, every statement failed in turn,
// and an edit killed for real in a child process.
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "stockfundbills/stockbills.h"
#include "stockfundbills/stocktake.h"
#include "support/fixture.h"
#include "support/killchild.h"
#include "support/scriptedprompter.h"
#include "writesweep.h"
#include "tradebills/recostdb.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <cstdio>
#include <functional>

namespace {

// Path of the account set's data file, relative to the fixture folder: killedEdit joins it onto
// s.f.folder(), and each child session opens it.
const QString livePath = QStringLiteral("data/T1/QXTStandData.qdb");
// The text faultSweep expects as the single failure message when the add or the edit fails.
const QString saveFailure = QStringLiteral("保存失败,请关闭程序后再试");
// The text faultSweep expects when the delete, the third write in its list, fails.
const QString deleteFailure = QStringLiteral("删除失败，数据库连接错误！");

// The moment the clock override hands to the code under test; setUpShop sets its start and tick
// moves it on.
QDateTime clockNow;

// Each bill is saved a minute after the one before: the ledger's order of
// costing (date, first save, row) is then the order of the steps.
void tick() { clockNow = clockNow.addSecs(60); }

// Shorthand for the descriptor of each kind; outgoingKind and the tests compare against these same
// references.
const StockBillKind &inKind() { return stockBillKind(StockBillType::OtherIn); }
const StockBillKind &outKind() { return stockBillKind(StockBillType::OtherOut); }

// lines: "goods quantity price"
StockBill billOf(const StockBillKind &k, const QString &cknum, const QStringList &lines)
{
    // Builds an unsaved bill with an empty billnum, so save treats it as new; the date is fixed,
    // so all bill numbers share one date part.
    StockBill b;
    b.billdate = QStringLiteral("2024-03-05");
    b.cknum = cknum;
    // The kind's first choice item is the default type; movingAverageWalk overrides it with 受赠 for
    // one stock-in.
    b.type = k.frame.choiceItems.first();
    for (const QString &spec : lines) {
        const QStringList p = spec.split(u' ');
        StockBillLine l;
        l.goodsnum = p[0];
        // Only GS0001 is named 可乐; any other goods number gets 雪碧, which matches the two goods
        // setUpShop inserts.
        l.goodsname = p[0] == u"GS0001" ? QStringLiteral("可乐") : QStringLiteral("雪碧");
        // CalcRowAmount receives the spec's quantity and price; the row's amount is left to it.
        CalcRowAmount(l, p[1].toDouble(), p[2].toDouble());
        b.lines << l;
    }
    return b;
}

// The window's path: a saved bill passes its change check when 修改 is
// pressed, then the save checks, then the write.
bool save(const StockBillKind &k, StockBill &b)
{
    // The clock moves even when a check refuses, so every attempt gets its own minute.
    tick();
    // WriteStockBill fills billnum on a first save: the tests read in1.billnum right after it, and
    // a second save of the same object then counts as an edit.
    const bool isNew = b.billnum.isEmpty();
    // Only a stored bill passes the change check, and a refusal there stops before the save checks
    // see the new lines.
    if (!isNew && !CheckStockBillChange(k, b.billnum))
        return false;
    // Short-circuit order: nothing is written unless both checks pass, and the action text becomes
    // the cztype of the Syslogs row.
    return CheckStockBillSave(k, b) && WriteStockBill(k, b, isNew ? QStringLiteral("新增") : QStringLiteral("修改"));
}

bool remove(const StockBillKind &k, const QString &billnum)
{
    tick();
    // A delete passes only the change check; the save checks never run for it.
    return CheckStockBillChange(k, billnum) && DeleteStockBill(k, billnum);
}

void setUpShop(Fixture &f)
{
    // qFatal ends the whole run, since no test can work without the account set.
    if (!f.open())
        qFatal("cannot open the account set");
    clockNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    setClockOverride([] { return clockNow; });
    // fkc=0 forbids negative stock; the tests that allow it set fkc=1 and call OpenSettingsRow
    // again, as the settings are read only then.
    f.exec("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01', fkc=0 where Autoid=1");
    // Three warehouses, two goods, one supplier and one customer are the only master data the
    // tests use; 三号库 is only ever a transfer target.
    f.exec("insert into T_Storage(cknum,ckname) values('01','主仓库'),('02','二号库'),('03','三号库')");
    f.exec("insert into T_Goods(Goodsnum,Goodsname) values('GS0001','可乐'),('GS0002','雪碧')");
    f.exec("insert into T_gys(gysnum,gysname) values('SP0001','甲供应商')");
    f.exec("insert into T_kh(khnum,khname) values('KH0001','丙客户')");
    OpenSettingsRow();
}

// One freshly seeded fixture per test, opened in the constructor.
struct Shop
{
    Fixture f;
    Shop() { setUpShop(f); }

    // Judging by the expectations, columns come back joined by '|' and rows by "; ".
    QString rows(const QString &sql, const QVariantList &params = {}) { return f.rows(sql, params); }
    QString stock(const QString &goods, const QString &cknum)
    {
        // Quantity, moving-average price and value of one goods item in one warehouse, e.g.
        // "10|5|50".
        return rows("select Quantity, Price, Unitsum from Stockpile where Goodsnum=? and Cknum=?", {goods, cknum});
    }
};

// One 可乐 bill of a kind that takes goods out, at the price 5:
// transfer "from to quantity", stock-out "warehouse quantity",
// stock-take "warehouse book-quantity counted" (a surplus counted at 5).
StockBill outgoingBill(const QString &kind, const QString &spec)
{
    // The spec is split on spaces; its meaning depends on kind, as the comment above describes.
    const QStringList p = spec.split(u' ');
    StockBill b;
    b.billdate = QStringLiteral("2024-03-05");
    b.cknum = p[0];
    StockBillLine l;
    l.goodsnum = QStringLiteral("GS0001");
    l.goodsname = QStringLiteral("可乐");
    // A stock-take's book quantity goes in as the row quantity at 5, and the counted quantity as
    // PdQuan.
    if (kind == u"take") {
        CalcRowAmount(l, p[1].toDouble(), 5);
        l.PdQuan = p[2].toDouble();
        // stockTakeQuantityLeft derives the difference; e.g. book 10, counted 15 gives MoreQuan 5,
        // which is then priced at 5. A shortage gets no PdPrice.
        stockTakeQuantityLeft(l);
        if (l.MoreQuan > 0) {
            l.PdPrice = 5;
            stockTakePriceLeft(l);
        }
    } else if (kind == u"transfer") {
        // The transfer leaves p[0] (cknum) and enters p[1] (incknum).
        b.incknum = p[1];
        b.type = QStringLiteral("同价调拨");
        CalcRowAmount(l, p[2].toDouble(), 5);
    } else {
        b.type = outKind().frame.choiceItems.first();
        CalcRowAmount(l, p[1].toDouble(), 5);
    }
    b.lines << l;
    return b;
}

const StockBillKind &outgoingKind(const QString &kind)
{
    // Any string other than "take" or "transfer" means the other stock-out.
    return kind == u"take"       ? stockBillKind(StockBillType::StockTake)
           : kind == u"transfer" ? stockBillKind(StockBillType::Transfer)
                                 : outKind();
}

} // namespace

// Every slot builds its own Shop, so no stock or numbering carries over between tests or data
// rows.
class tst_StockBillWrites : public QObject
{
    Q_OBJECT
private slots:
    void movingAverageWalk();
    void stockChecks();
    void editsJudgedByStockAfterTheUndo_data();
    void editsJudgedByStockAfterTheUndo();
    void logNamesThePartyChosen_data();
    void logNamesThePartyChosen();
    void faultSweep_data();
    void faultSweep();
    void killedEdit();
};

// Hand-worked: 可乐 into 主仓库 10 @ 5 and 10 @ 8, 4 out at the cost 6.5;
// the first stock-in edited to 10 @ 2, the second moved to 二号库 and
// deleted. Re-costing then replays 10 @ 2 in, 4 out: the stock-out costs 2.
void tst_StockBillWrites::movingAverageWalk()
{
    Shop s;
    // Records every prompt of the whole test; the loop at the end allows only progress displays.
    ScriptedPrompter p;
    StockBill in1 = billOf(inKind(), "01", {"GS0001 10 5"});
    in1.gysnum = QStringLiteral("SP0001");
    // partyName is the text the log shows after 供应商：.
    in1.partyName = QStringLiteral("甲供应商");
    in1.type = QStringLiteral("受赠");
    QVERIFY(save(inKind(), in1));
    // Numbers run per kind: the later stock-out is QTCK…0001 after two stock-ins numbered 0001 and
    // 0002.
    QCOMPARE(in1.billnum, QStringLiteral("QTRK202403050001"));
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("10|5|50"));

    StockBill in2 = billOf(inKind(), "01", {"GS0001 10 8"});
    QVERIFY(save(inKind(), in2));
    // Moving average: (50 + 80) / 20 = 6.5.
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("20|6.5|130"));

    StockBill out = billOf(outKind(), "01", {"GS0001 4 6.5"});
    QVERIFY(save(outKind(), out));
    // 4 out at 6.5 takes 26: 130 - 26 = 104 over 16.
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("16|6.5|104"));
    QCOMPARE(s.rows("select Iotype, OthIotype, khnum, gysnum, OutQuantity, Outsum, OutPrice, Outcbsum, OutcbPrice "
                    "from V_GoodsAllList where Billnum=?",
                    {out.billnum}),
             QStringLiteral("其他出库|其他出库|||4|26|6.5|26|6.5"));

    // The edit takes the stored 10 @ 5 back out (6 left at 54) and brings 10 @ 2 in.
    in1.lines = billOf(inKind(), "01", {"GS0001 10 2"}).lines;
    QVERIFY(save(inKind(), in1));
    // Undo 10 @ 5: 6 at 104 - 50 = 54; then 10 @ 2 in: 16 at 74, and 74 / 16 = 4.625.
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("16|4.625|74"));
    // Indate is the first save's minute, not the edit's, while quantity and total follow the new
    // line.
    QCOMPARE(s.rows("select Indate, Quansum, Totsum, intype, gysnum, khnum from B_othGoodsin where billnum=?",
                    {in1.billnum}),
             QStringLiteral("2024-03-05 10:01:00|10|20|受赠|SP0001|"));
    // The first save's moment stays on the rows; the customer is left at its default.
    QCOMPARE(s.rows("select Indate, Iotype, OthIotype, khnum, gysnum, InQuantity, Insum, InPrice, Incbsum, IncbPrice "
                    "from V_GoodsAllList where Billnum=?",
                    {in1.billnum}),
             QStringLiteral("2024-03-05 10:01:00|其他入库|受赠||SP0001|10|20|2|20|2"));

    // Moved to 二号库: its 10 @ 8 leave 主仓库 (16 - 10 at 74 - 80) and enter 二号库.
    in2.cknum = QStringLiteral("02");
    QVERIFY(save(inKind(), in2));
    // The price is still value over quantity when the value goes negative: -6 / 6 = -1.
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("6|-1|-6"));
    QCOMPARE(s.stock("GS0001", "02"), QStringLiteral("10|8|80"));
    QCOMPARE(s.rows("select cknum from B_othGoodsinlist where Billnum=?", {in2.billnum}), QStringLiteral("02"));

    QVERIFY(remove(inKind(), in2.billnum));
    // The Stockpile row stays after the delete with quantity and value 0, keeping the last price
    // 8.
    QCOMPARE(s.stock("GS0001", "02"), QStringLiteral("0|8|0"));
    QCOMPARE(s.rows("select count(*) from V_GoodsAllList where Billnum=?", {in2.billnum}), QStringLiteral("0"));

    // The ledger now holds only 10 @ 2 in and the 4 out, so the stock-out is re-costed to 2, and
    // its lines, view rows and header totals all follow.
    QCOMPARE(RecostAllGoods(QStringLiteral("edit")), RecostOutcome::Done);
    QCOMPARE(s.rows("select Quantity, Price, Unitsum from B_othGoodsoutlist where Billnum=?", {out.billnum}),
             QStringLiteral("4|2|8"));
    QCOMPARE(s.rows("select OutPrice, Outsum, OutcbPrice, Outcbsum from V_GoodsAllList where Billnum=?", {out.billnum}),
             QStringLiteral("2|8|2|8"));
    QCOMPARE(s.rows("select Quansum, Totsum from B_othGoodsout where billnum=?", {out.billnum}),
             QStringLiteral("4|8"));
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("6|2|12"));
    // A second, full re-cost must change nothing: replaying an already costed ledger is expected
    // to be stable.
    const QString recosted = s.f.dump();
    QCOMPARE(RecostAllGoods(QStringLiteral("all")), RecostOutcome::Done);
    QCOMPARE(s.f.dump(), recosted);

    // A delete logs only the number. A stock-in with no party shows an empty 供应商：, and a stock-out
    // an empty 客户：.
    QCOMPARE(s.rows("select cztype, Modname, Somelist from Syslogs order by Autoid"),
             QStringLiteral("新增|其他入库单|单号：QTRK202403050001,供应商：甲供应商; "
                            "新增|其他入库单|单号：QTRK202403050002,供应商：; "
                            "新增|其他出库单|单号：QTCK202403050001,客户：; "
                            "修改|其他入库单|单号：QTRK202403050001,供应商：甲供应商; "
                            "修改|其他入库单|单号：QTRK202403050002,供应商：; "
                            "删除|其他入库单|单号：QTRK202403050002"));
    // Nothing was refused or asked on the way; re-costing only shows its progress.
    for (const ScriptedPrompter::Call &c : p.calls())
        QVERIFY2(c.function == u"ShowCostProgress" || c.function == u"ShowWait", qPrintable(c.function + c.text));
}

void tst_StockBillWrites::stockChecks()
{
    Shop s;
    StockBill in = billOf(inKind(), "01", {"GS0001 10 5"});
    // 主仓库 holds 10 of 可乐 for the checks below.
    QVERIFY(save(inKind(), in));

    // Two lines of one goods item that fit alone but not together.
    const StockBill twoLines = billOf(outKind(), "01", {"GS0001 6 5", "GS0001 6 5"});
    // The quantity shown is the running total for the goods across rows: row 2 of twoLines shows
    // 12, i.e. 6 + 6.
    auto shortText = [](int row, const QString &reason, int stock, int quantity) {
        return QStringLiteral("第%1行商品：\"可乐\"库存数量不足,\r\r%2\r\r仓库：01 / 主仓库\r\r库存数量：%3, 出库数量:%4")
            .arg(row)
            .arg(reason)
            .arg(stock)
            .arg(quantity);
    };
    {
        ScriptedPrompter p;
        // A single line of 6 fits and asks nothing, so the one recorded call belongs to twoLines.
        QVERIFY(CheckStockBillSave(outKind(), billOf(outKind(), "01", {"GS0001 6 5"})));
        QVERIFY(!CheckStockBillSave(outKind(), twoLines));
        QCOMPARE(p.calls().size(), 1);
        QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
        QCOMPARE(p.last().text, shortText(2, QStringLiteral("系统禁止负库存出库！"), 10, 12));
    }
    // A quantity of 0 is refused before any stock is looked at.
    {
        ScriptedPrompter p;
        // The zero check applies to stock-ins too and names the first offending row, row 2 here.
        QVERIFY(!CheckStockBillSave(inKind(), billOf(inKind(), "01", {"GS0001 2 5", "GS0002 0 5"})));
        QCOMPARE(p.last().text, QStringLiteral("第2行商品：\"雪碧\""));
        QCOMPARE(p.last().text2, QStringLiteral("数量必须大于 0 ，否则无法保存单据！！"));
        QCOMPARE(p.last().icon, 3);
    }

    // An edit in the same warehouse may take what the bill took already; another warehouse may not.
    StockBill out = billOf(outKind(), "01", {"GS0001 8 5"});
    {
        ScriptedPrompter p;
        // Saving 8 out leaves 2 in 主仓库.
        QVERIFY(save(outKind(), out));
        out.lines = billOf(outKind(), "01", {"GS0001 10 5"}).lines;
        // 2 left plus the 8 the stored bill took gives 10, so 10 fits.
        QVERIFY(CheckStockBillSave(outKind(), out));
        out.lines = billOf(outKind(), "01", {"GS0001 11 5"}).lines;
        // 11 exceeds that 10 and is refused.
        QVERIFY(!CheckStockBillSave(outKind(), out));
        out.cknum = QStringLiteral("02");
        out.lines = billOf(outKind(), "02", {"GS0001 1 5"}).lines;
        // 二号库 holds nothing of 可乐, and the bill took nothing there, so even 1 is refused: two
        // prompts in all.
        QVERIFY(!CheckStockBillSave(outKind(), out));
        QCOMPARE(p.calls().size(), 2);
    }

    // A stock-in whose goods have left cannot be taken back by an edit or a delete.
    StockBill in2 = billOf(inKind(), "02", {"GS0001 10 5"});
    StockBill out2 = billOf(outKind(), "02", {"GS0001 5 5"});
    {
        ScriptedPrompter p;
        // 二号库 now holds 10 - 5 = 5.
        QVERIFY(save(inKind(), in2) && save(outKind(), out2));
        const QString dump = s.f.dump();
        in2.lines = billOf(inKind(), "02", {"GS0001 20 5"}).lines;
        // Even an edit that raises the quantity is refused, because the change check first takes
        // back the stored 10 while only 5 remain.
        QVERIFY(!save(inKind(), in2));
        QVERIFY(!remove(inKind(), in2.billnum));
        // Neither refusal wrote anything.
        QCOMPARE(s.f.dump(), dump);
        QCOMPARE(p.calls().size(), 2);
        QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
        QCOMPARE(p.last().text, QStringLiteral("商品:GS0001/可乐，仓库：二号库\r\r库存数量：5，出库数量：10\r\r"
                                               "库存数量不足！系统禁止负库存！"));
    }

    // Negative stock allowed: the same shortages are asked, and OK goes on.
    QVERIFY(s.f.exec("update SysSetup set fkc=1 where Autoid=1") && OpenSettingsRow());
    {
        // Scripted answers in order: the first question is declined and the next two are accepted.
        ScriptedPrompter p({0, 1, 1});
        QVERIFY(!CheckStockBillSave(outKind(), twoLines));
        QCOMPARE(p.last().function, QStringLiteral("AskUser"));
        // 8 of the 10 have left with the stock-out above.
        QCOMPARE(p.last().text,
                 shortText(1, QStringLiteral("继续执行会造成负库存！"), 2, 6) + QStringLiteral(",  是否继续? "));
        // Passing here and in the change check below adds two more prompts, three in all, the last
        // with the 库存检查 caption.
        QVERIFY(CheckStockBillSave(outKind(), twoLines));
        QVERIFY(CheckStockBillChange(inKind(), in2.billnum));
        QCOMPARE(p.calls().size(), 3);
        QCOMPARE(p.last().caption, QStringLiteral("库存检查"));
    }
    // The stock-out has no check of its own before an edit or a delete.
    ScriptedPrompter quiet;
    QVERIFY(CheckStockBillChange(outKind(), out2.billnum));
    QVERIFY(DeleteStockBill(outKind(), out2.billnum));
    QVERIFY(quiet.calls().isEmpty());
}

void tst_StockBillWrites::editsJudgedByStockAfterTheUndo_data()
{
    QTest::addColumn<QString>("kind");
    // Each entry is saved as a stock-in at price 5 before the stored bill.
    QTest::addColumn<QStringList>("stockIns"); // "warehouse quantity" of 可乐 at 5, before the stored bill
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("between"); // stock-outs "warehouse quantity" after it
    QTest::addColumn<QString>("edited");
    QTest::addColumn<bool>("negativeAllowed");
    QTest::addColumn<QString>("refusal"); // "prompt warehouse stock-shown quantity-shown"; empty: saved
    QTest::addColumn<QString>("after");   // "warehouse quantity" of 可乐 once the edit is done or refused
    const QStringList none;
    // 二号库 holds 4 and gets 3 more from 主仓库; the edit sends 6 on to 三号库,
    // while taking the 3 back leaves it 4.
    QTest::newRow("transfer out of the warehouse it filled")
        << "transfer" << QStringList{"01 10", "02 4"} << "01 02 3" << none << "02 03 6" << false << "ShowInfo 02 4 6"
        << "02 7";
    // 二号库 holds 4 + 3; undoing the transfer leaves 4, and sending 4 on empties it.
    QTest::newRow("transfer out of the warehouse it filled, within the rest")
        << "transfer" << QStringList{"01 10", "02 4"} << "01 02 3" << none << "02 03 4" << false << "" << "02 0";
    // 二号库 holds only the 3 the bill brought; undone, it has 0 to send back. Kinds other than the
    // stock-out refuse with a ShowInfo even when negative stock is allowed.
    QTest::newRow("transfer swapped, negative stock allowed")
        << "transfer" << QStringList{"01 10"} << "01 02 3" << none << "02 01 3" << true << "ShowInfo 02 0 3" << "02 3";
    QTest::newRow("transfer swapped, the in warehouse held enough")
        << "transfer" << QStringList{"01 10", "02 3"} << "01 02 3" << none << "02 01 3" << false << "" << "02 0";
    // 10 in, 8 moved out leaves 2; undone, 主仓库 has 10 again, and moving all 10 fits.
    QTest::newRow("transfer from its out warehouse, what it moved and the rest")
        << "transfer" << QStringList{"01 10"} << "01 02 8" << none << "01 02 10" << false << "" << "01 0";
    QTest::newRow("transfer from its out warehouse, one more")
        << "transfer" << QStringList{"01 10"} << "01 02 8" << none << "01 03 11" << false << "ShowInfo 01 10 11"
        << "01 2";
    QTest::newRow("stock-out, what it took and the rest")
        << "out" << QStringList{"01 10"} << "01 8" << none << "01 10" << false << "" << "01 0";
    QTest::newRow("stock-out, one more") << "out" << QStringList{"01 10"} << "01 8" << none << "01 11" << false
                                         << "ShowInfo 01 10 11" << "01 2";
    // The prompter is given no answers here, and the row expects the question to end in a refusal.
    QTest::newRow("stock-out, one more, asked and declined")
        << "out" << QStringList{"01 10"} << "01 8" << none << "01 11" << true << "AskUser 01 10 11" << "01 2";
    QTest::newRow("stock-out moved to an empty warehouse")
        << "out" << QStringList{"01 10"} << "01 8" << none << "02 1" << false << "ShowInfo 02 0 1" << "02 0";
    // 10 counted 15: 5 more, then 8 sold. Taking the count back leaves 2.
    QTest::newRow("stock-take surplus counted short after a sale")
        << "take" << QStringList{"01 10"} << "01 10 15" << QStringList{"01 8"} << "01 10 0" << true
        << "ShowInfo 01 2 10" << "01 7";
    // Undone, 主仓库 has 2, and a count of 8 against a book of 10 is a shortage of 2, which fits.
    QTest::newRow("stock-take surplus counted short within the rest")
        << "take" << QStringList{"01 10"} << "01 10 15" << QStringList{"01 8"} << "01 10 8" << false << "" << "01 0";
    // 10 counted 6: 4 less, then the 6 left sold. Taking the count back gives 4.
    QTest::newRow("stock-take shortage counted shorter")
        << "take" << QStringList{"01 10"} << "01 10 6" << QStringList{"01 6"} << "01 10 5" << false
        << "ShowInfo 01 4 5" << "01 0";
    // The shortage of 4 fits the 4 left after the undo, so saving it again passes.
    QTest::newRow("stock-take shortage saved again")
        << "take" << QStringList{"01 10"} << "01 10 6" << QStringList{"01 6"} << "01 10 6" << false << "" << "01 0";
}

void tst_StockBillWrites::editsJudgedByStockAfterTheUndo()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, stockIns);
    QFETCH(QString, stored);
    QFETCH(QStringList, between);
    QFETCH(QString, edited);
    QFETCH(bool, negativeAllowed);
    QFETCH(QString, refusal);
    QFETCH(QString, after);
    Shop s;
    // k and the stored bill come from the same kind string, so the kind descriptor and the bill
    // layout match.
    const StockBillKind &k = outgoingKind(kind);
    StockBill bill = outgoingBill(kind, stored);
    {
        // Setup must run without any prompt.
        ScriptedPrompter quiet;
        for (const QString &in : stockIns) {
            StockBill b = billOf(inKind(), in.section(u' ', 0, 0), {"GS0001 " + in.section(u' ', 1) + " 5"});
            QVERIFY(save(inKind(), b));
        }
        QVERIFY(save(k, bill));
        for (const QString &out : between) {
            StockBill b = billOf(outKind(), out.section(u' ', 0, 0), {"GS0001 " + out.section(u' ', 1) + " 5"});
            QVERIFY(save(outKind(), b));
        }
        QVERIFY(quiet.calls().isEmpty());
    }
    // The negative-stock setting changes only after the setup, so the setup runs under fkc=0 in
    // every row.
    QVERIFY(s.f.exec("update SysSetup set fkc=? where Autoid=1", {int(negativeAllowed)}) && OpenSettingsRow());
    // Kept to show that a refused edit writes nothing.
    const QString dump = s.f.dump();
    StockBill edit = outgoingBill(kind, edited);
    // The stored number makes the checks judge this as an edit of that bill.
    edit.billnum = bill.billnum;
    // A read of the check that fails refuses, with its message.
    for (int n = 1; refusal.isEmpty(); ++n) {
        ScriptedPrompter failed;
        setFailAtStatement(n);
        const bool passed = CheckStockBillSave(k, edit);
        const int sent = statementCount();
        // Failures are switched off before any assertion, so a failed QVERIFY cannot leave them
        // on.
        setFailAtStatement(0);
        if (n > sent) {
            QVERIFY(passed && failed.calls().isEmpty());
            break;
        }
        QVERIFY2(!passed && failed.calls().size() == 1, qPrintable(QString("statement %1").arg(n)));
    }
    ScriptedPrompter p;
    // save's result must match whether a refusal is expected.
    QCOMPARE(save(k, edit), refusal.isEmpty());
    // coalesce makes a warehouse with no Stockpile row read 0.
    const QString quantity = QStringLiteral("select coalesce(sum(Quantity),0) from Stockpile where Goodsnum='GS0001' "
                                            "and Cknum=?");
    QCOMPARE(s.rows(quantity, {after.section(u' ', 0, 0)}), after.section(u' ', 1));
    if (refusal.isEmpty()) {
        QVERIFY(p.calls().isEmpty());
        return;
    }
    QCOMPARE(s.f.dump(), dump);
    const QStringList r = refusal.split(u' ');
    // Only 主仓库 and 二号库 appear in the refusal rows.
    const QString warehouse = r[1] == u"01" ? QStringLiteral("主仓库") : QStringLiteral("二号库");
    // Transfers and stock-takes have one reason whatever the setting; only the stock-out's depends
    // on fkc.
    const QString reason = kind != u"out"     ? QStringLiteral("本单据禁止负库存变动！")
                           : negativeAllowed ? QStringLiteral("继续执行会造成负库存！")
                                             : QStringLiteral("系统禁止负库存出库！");
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().function, r[0]);
    const QString text = QStringLiteral("第1行商品：\"可乐\"库存数量不足,\r\r") + reason + QStringLiteral("\r\r仓库：") + r[1]
                         + QStringLiteral(" / ") + warehouse + QStringLiteral("\r\r库存数量：") + r[2]
                         + QStringLiteral(", 出库数量:") + r[3];
    // A prefix match, since a question adds text after the quantity, as stockChecks shows.
    QVERIFY2(p.last().text.startsWith(text), qPrintable(p.last().text));
}

void tst_StockBillWrites::logNamesThePartyChosen_data()
{
    QTest::addColumn<bool>("in");
    QTest::addColumn<QString>("khnum");
    QTest::addColumn<QString>("gysnum");
    QTest::addColumn<QString>("log");
    QTest::newRow("stock-in, supplier") << true << "" << "SP0001" << "单号：QTRK202403050002,供应商：甲供应商";
    QTest::newRow("stock-in, customer") << true << "KH0001" << "" << "单号：QTRK202403050002,客户：丙客户";
    QTest::newRow("stock-in, none") << true << "" << "" << "单号：QTRK202403050002,供应商：";
    QTest::newRow("stock-out, customer") << false << "KH0001" << "" << "单号：QTCK202403050001,客户：丙客户";
    QTest::newRow("stock-out, supplier") << false << "" << "SP0001" << "单号：QTCK202403050001,供应商：甲供应商";
    QTest::newRow("stock-out, none") << false << "" << "" << "单号：QTCK202403050001,客户：";
}

void tst_StockBillWrites::logNamesThePartyChosen()
{
    QFETCH(bool, in);
    QFETCH(QString, khnum);
    QFETCH(QString, gysnum);
    QFETCH(QString, log);
    Shop s;
    ScriptedPrompter p;
    // This saved stock-in takes QTRK…0001, so a tested stock-in becomes 0002, and the stock-out of
    // 2 has stock to take.
    StockBill stock = billOf(inKind(), "01", {"GS0001 10 5"});
    QVERIFY(save(inKind(), stock));
    const StockBillKind &k = in ? inKind() : outKind();
    StockBill b = billOf(k, "01", {"GS0001 2 5"});
    b.khnum = khnum;
    b.gysnum = gysnum;
    // As the window names the party chosen.
    b.partyName = !gysnum.isEmpty() ? QStringLiteral("甲供应商") : !khnum.isEmpty() ? QStringLiteral("丙客户") : QString();
    QVERIFY(save(k, b));
    // The label follows the party chosen; with none, a stock-in defaults to 供应商 and a stock-out to
    // 客户.
    QCOMPARE(s.rows("select Somelist from Syslogs order by Autoid desc limit 1"), log);
    QVERIFY(p.calls().isEmpty());
}

void tst_StockBillWrites::faultSweep_data()
{
    QTest::addColumn<bool>("stockIn");
    QTest::newRow("其他入库单") << true;
    QTest::newRow("其他出库单") << false;
}

// Each statement of a save, an edit and a delete fails in turn: the file is
// as before and the failure is said once.
void tst_StockBillWrites::faultSweep()
{
    QFETCH(bool, stockIn);
    Shop s;
    const StockBillKind &k = stockIn ? inKind() : outKind();
    {
        ScriptedPrompter p;
        // Stock in both warehouses, so the write and the edit to 二号库 pass their stock needs.
        StockBill stock = billOf(inKind(), "01", {"GS0001 20 5", "GS0002 20 3"});
        QVERIFY(save(inKind(), stock));
        StockBill other = billOf(inKind(), "02", {"GS0001 20 4"});
        QVERIFY(save(inKind(), other));
    }
    StockBill bill = billOf(k, "01", {"GS0001 3 5", "GS0002 2 3"});
    bill.khnum = QStringLiteral("KH0001");
    bill.partyName = QStringLiteral("丙客户");

    // Add, edit and delete, in that order, as sweepWriteFailures runs them.
    const QList<std::function<BillWriteResult()>> writes = {
        [&] {
            // The add writes a copy and keeps it only on success, so the edit and the delete use
            // the number of the add that went through.
            StockBill copy = bill;
            const BillWriteResult r = WriteStockBill(k, copy, QStringLiteral("新增"));
            if (r)
                bill = copy;
            return r;
        },
        [&] {
            // The edit moves the bill to 二号库, swaps the customer for a supplier and replaces the
            // lines; bill itself is left unchanged.
            StockBill copy = bill;
            copy.cknum = QStringLiteral("02");
            copy.khnum.clear();
            copy.gysnum = QStringLiteral("SP0001");
            copy.lines = billOf(k, "02", {"GS0001 4 4"}).lines;
            return WriteStockBill(k, copy, QStringLiteral("修改"));
        },
        [&] { return DeleteStockBill(k, bill.billnum); },
    };
    sweepWriteFailures(
        writes, [&] { return s.f.dump(); }, [&](int w) { return w == 2 ? deleteFailure : saveFailure; }, tick, 300);
    // Later checks say nothing once the sweep has failed.
    if (QTest::currentTestFailed())
        return;
    // After the delete, the header is gone and both warehouses are back to their opening stock.
    QCOMPARE(s.rows("select count(*) from " + k.frame.headerTable + " where billnum=?", {bill.billnum}),
             QStringLiteral("0"));
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("20|5|100"));
    QCOMPARE(s.stock("GS0001", "02"), QStringLiteral("20|4|80"));
}

// ---------------------------------------------------------------- kill test

namespace {

// Runs in the child process: opens the data file in a session at a fixed clock, then rewrites the
// stock-out into 二号库 with two lines.
int runEdit(const QString &folder, const QString &billnum, int killAt)
{
    startChildSession(folder, livePath, QDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    ScriptedPrompter prompter;
    StockBill b = billOf(outKind(), "02", {"GS0001 3 4", "GS0002 1 0"});
    b.billnum = billnum;
    // 0 lets the write run to the end; a positive count stops the process before that statement.
    setKillAtStatement(killAt);
    const bool ok = WriteStockBill(outKind(), b, QStringLiteral("修改"));
    // finishChild receives 1 for a completed write and 0 for a refused one.
    return finishChild(ok ? 1 : 0);
}

ChildOutcome runChild(const QString &folder, const QString &billnum, int killAt)
{
    // Starts this same program with --edit, which main routes to runEdit.
    return runKillChild({QStringLiteral("--edit"), folder, billnum, QString::number(killAt)});
}

} // namespace

// An edit of a stock-out that moves it to another warehouse, killed before
// statements spread over its run: the file holds the bill as it was or as edited.
void tst_StockBillWrites::killedEdit()
{
    Shop s;
    QString billnum;
    {
        ScriptedPrompter p;
        StockBill in = billOf(inKind(), "01", {"GS0001 10 5"});
        StockBill in2 = billOf(inKind(), "02", {"GS0001 10 4"});
        StockBill out = billOf(outKind(), "01", {"GS0001 4 5"});
        // 主仓库 keeps 6 after the stock-out of 4, and 二号库 holds 10.
        QVERIFY(save(inKind(), in) && save(inKind(), in2) && save(outKind(), out));
        billnum = out.billnum;
    }
    const QString folder = s.f.folder();
    const QString live = folder + livePath;
    // The parent's connections are closed before the data file is copied and handed to the
    // children.
    closeAllConnections();
    const QString start = folder + "stock-before.qdb";
    QVERIFY(QFile::copy(live, start));

    // An unkilled run must succeed, send more than ten statements and change the rows, so that
    // before and after can be told apart.
    const ChildOutcome whole = runChild(folder, billnum, 0);
    QCOMPARE(whole.result, 1);
    QVERIFY(whole.statements > 10);
    const QString before = rowsOfDataFile(s.f, start);
    const QString after = rowsOfDataFile(s.f, live);
    QVERIFY(before != after);

    QList<int> points;
    // Kill points at each eighth of the run, at least 1; e.g. 16 statements gives 2, 4 … 16, then
    // 1 again.
    for (int i = 1; i <= 8; ++i)
        points << qMax(1, whole.statements * i / 8);
    points << 1;
    int sawBefore = 0, sawAfter = 0;
    for (int n : points) {
        // Every run starts from the same saved file.
        replaceDataFile(start, live);
        const ChildOutcome o = runChild(folder, billnum, n);
        // The whole run sent more statements than any point, so each run must end killed.
        QVERIFY2(o.killed, qPrintable(QStringLiteral("statement %1 of %2").arg(n).arg(whole.statements)));
        const QString now = rowsOfDataFile(s.f, live);
        // A kill at any point leaves the bill wholly as it was or wholly as edited.
        QVERIFY2(now == before || now == after, qPrintable(QStringLiteral("killed before statement %1").arg(n)));
        (now == before ? sawBefore : sawAfter)++;
    }
    QVERIFY(sawBefore > 0);
    // The fixture is reopened after the children have used the file.
    QVERIFY(s.f.open());
}

int main(int argc, char **argv)
{
    // Child mode takes exactly the four arguments runChild passes.
    if (argc == 5 && qstrcmp(argv[1], "--edit") == 0) {
        QCoreApplication app(argc, argv);
        return runEdit(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    // Without them, the program runs the test class.
    QCoreApplication app(argc, argv);
    tst_StockBillWrites test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stockbillwrites.moc"
