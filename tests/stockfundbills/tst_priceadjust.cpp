// The price adjustment: its line amounts, the walk over unchanged prices,
// its ledger row, the stock prices a save, an edit and a delete leave, the
// refusal after a later movement, every statement failed in turn, and the
// window saving a bill offscreen.
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "stockfundbills/priceadjust.h"
#include "stockfundbills/windows/bill_goodsothtjfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/stockengine.h"
#include "writesweep.h"

#include <QLineEdit>
#include <QtTest>

namespace {

// Expected once for each failing save or edit in the fault sweep; the delete step, index 2 there,
// expects deleteFailure instead.
const QString saveFailure = QStringLiteral("保存失败,请关闭程序后再试");
const QString deleteFailure = QStringLiteral("删除失败，数据库连接错误！");
// Both refusals come through ShowInfo when the adjusted goods have a ledger row later than the
// bill's own: editRefusal from CheckStockBillChange, deleteRefusal from CheckPriceAdjustChange
// with its flag true.
const QString editRefusal = QStringLiteral("该调价单商品存在后续变更，不能修改单据！");
const QString deleteRefusal = QStringLiteral("该调价单商品存在后续变更，不能删除单据！");

// Read by the clock override that Shop installs. tick moves it one minute before each save, so
// Shop's 10:00 stamps the first save 10:01:00, as saveEditDelete expects.
QDateTime clockNow;
void tick() { clockNow = clockNow.addSecs(60); }

const StockBillKind &adjustKind() { return stockBillKind(StockBillType::PriceAdjust); }

// Builds a line and runs priceAdjustLineAmounts on it so Unitsum and NewUnitsum agree with
// quantity and prices. Any goods other than GS0001 is named 雪碧, the name the prompts quote.
StockBillLine lineOf(const QString &goods, double quantity, double price, double newPrice)
{
    StockBillLine l;
    l.goodsnum = goods;
    l.goodsname = goods == u"GS0001" ? QStringLiteral("可乐") : QStringLiteral("雪碧");
    l.Quantity = quantity;
    l.Price = price;
    l.NewPrice = newPrice;
    priceAdjustLineAmounts(l);
    return l;
}

// 主仓库 holds 10 可乐 at 5; 雪碧 has no stock row anywhere.
struct Shop
{
    Fixture f;
    // Opens the account set, pins the clock and settings, adds two warehouses and two goods, and
    // stocks 10 可乐 at 5 in 01. It then empties Oth_GoodsEdit so later checks of that table see
    // only rows written by the bill under test.
    Shop()
    {
        if (!f.open())
            qFatal("cannot open the account set");
        clockNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        setClockOverride([] { return clockNow; });
        f.exec("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01', fkc=0, cknum='', "
               "SaveFalsh=0, MustSelyg=0 where Autoid=1");
        f.exec("insert into T_Storage(cknum,ckname) values('01','主仓库'),('02','二号库')");
        f.exec("insert into T_Goods(Goodsnum,Goodsname) values('GS0001','可乐'),('GS0002','雪碧')");
        OpenSettingsRow();
        Transaction tx;
        // The stocking runs in its own committed Transaction; a failed update or commit stops the
        // whole run through qFatal.
        if (!UpdateStock("GS0001", "01", 1, 10, 5, 50) || !tx.commit())
            qFatal("cannot stock the shop");
        f.exec("delete from Oth_GoodsEdit");
    }
    // Drops the override so no later test reads this clock.
    ~Shop() { setClockOverride({}); }
    QString rows(const QString &sql, const QVariantList &params = {}) { return f.rows(sql, params); }
    // Returns "Quantity|Price|Unitsum" for one goods and warehouse, e.g. "10|6|60" after 可乐 is
    // revalued to 6.
    QString stock(const QString &goods, const QString &cknum = QStringLiteral("01"))
    {
        return rows("select Quantity, Price, Unitsum from Stockpile where Goodsnum=? and Cknum=?", {goods, cknum});
    }
};

// 可乐 from 5 to 6, and 雪碧 without stock priced at 3.
StockBill adjustment()
{
    StockBill b;
    b.billdate = QStringLiteral("2024-03-05");
    b.cknum = QStringLiteral("01");
    b.pjnum = QStringLiteral("P-1");
    // 可乐: 10 × 5 = 50 old, 10 × 6 = 60 new. 雪碧 has quantity 0 and price 0, so both its amounts are
    // 0 whatever its new price of 3.
    b.lines << lineOf("GS0001", 10, 5, 6) << lineOf("GS0002", 0, 0, 3);
    b.lines[0].rem = QStringLiteral("涨价");
    return b;
}

// Checks and then writes as the window would. An empty billnum means 新增; WriteStockBill fills
// billnum, so calling again with the same bill writes 修改.
bool save(StockBill &b)
{
    tick();
    const bool isNew = b.billnum.isEmpty();
    return CheckStockBillSave(adjustKind(), b)
           && WriteStockBill(adjustKind(), b, isNew ? QStringLiteral("新增") : QStringLiteral("修改"));
}

} // namespace

class tst_PriceAdjust : public QObject
{
    Q_OBJECT
private slots:
    void lineAmounts_data();
    void lineAmounts();
    void walk_data();
    void walk();
    void ledgerRow();
    void saveEditDelete();
    void laterChangeRefuses();
    void walkThroughThePrompter();
    void faultSweep();
    void savedThroughTheWindow();
    void negativeNewPriceRefused();
};

// Worked row two: 3 × 1.23456 = 3.70368 is rounded to 3.7037, but 3 × 1.11111 = 3.33333 stays
// unrounded, so difsum = new − old = −0.37037. With negative stock, −10 becomes −8, giving a
// difsum of +2.
void tst_PriceAdjust::lineAmounts_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("newPrice");
    QTest::addColumn<double>("unitsum");
    QTest::addColumn<double>("newUnitsum");
    QTest::addColumn<double>("difsum");
    QTest::newRow("new price equal to the old") << 10.0 << 2.5 << 2.5 << 25.0 << 25.0 << 0.0;
    QTest::newRow("old amount rounded to 4, new not") << 3.0 << 1.23456 << 1.11111 << 3.7037 << 3.33333
                                                      << 3.33333 - 3.7037;
    QTest::newRow("no stock") << 0.0 << 4.0 << 7.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("negative stock") << -2.0 << 5.0 << 4.0 << -10.0 << -8.0 << 2.0;
}

void tst_PriceAdjust::lineAmounts()
{
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(double, newPrice);
    QFETCH(double, unitsum);
    QFETCH(double, newUnitsum);
    QFETCH(double, difsum);
    StockBillLine l;
    l.Quantity = quantity;
    l.Price = price;
    l.NewPrice = newPrice;
    priceAdjustLineAmounts(l);
    QCOMPARE(l.Unitsum, unitsum);
    QCOMPARE(l.NewUnitsum, newUnitsum);
    QCOMPARE(priceAdjustDifsum(l), difsum);

    // Leaving newprice recomputes the new amount unrounded; another column leaves it.
    StockBillLine typed = l;
    typed.NewUnitsum = -1;
    QVERIFY(!priceAdjustColumnLeft(QStringLiteral("rem"), typed));
    QCOMPARE(typed.NewUnitsum, -1.0);
    QVERIFY(priceAdjustColumnLeft(QStringLiteral("newprice"), typed));
    QCOMPARE(typed.NewUnitsum, newUnitsum);
}

void tst_PriceAdjust::walk_data()
{
    QTest::addColumn<QString>("newPrices"); // of lines priced 5, one per line
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("kept"); // new prices left
    // q(n) is the exact question text for line n, so each expected prompt is built the same way
    // the walk builds it.
    const auto q = [](int n) { return unchangedPriceQuestion(n, QStringLiteral("可乐")); };
    QTest::newRow("every price changed: nothing asked") << "6 7" << QList<int>{} << int(PriceAdjustWalk::Go)
                                                        << QStringList{} << "6 7";
    QTest::newRow("n counts deleted lines too") << "5 6 5 7" << QList<int>{1, 1} << int(PriceAdjustWalk::Go)
                                                << QStringList{q(1), q(3)} << "6 7";
    QTest::newRow("cancel keeps every line") << "6 5 5" << QList<int>{0} << int(PriceAdjustWalk::Cancelled)
                                             << QStringList{q(2)} << "6 5 5";
    QTest::newRow("accepted then cancelled keeps every line")
        << "5 5" << QList<int>{1, 0} << int(PriceAdjustWalk::Cancelled) << QStringList{q(1), q(2)} << "5 5";
    QTest::newRow("every line deleted") << "5 5" << QList<int>{1, 1} << int(PriceAdjustWalk::Empty)
                                        << QStringList{q(1), q(2)} << "";
}

void tst_PriceAdjust::walk()
{
    QFETCH(QString, newPrices);
    QFETCH(QList<int>, answers);
    QFETCH(int, outcome);
    QFETCH(QStringList, asked);
    QFETCH(QString, kept);
    QVector<StockBillLine> lines;
    for (const QString &p : newPrices.split(u' '))
        lines << lineOf("GS0001", 1, 5, p.toDouble());
    QStringList texts;
    const PriceAdjustWalk r = walkPriceAdjustLines(lines, [&](const QString &text) {
        texts << text;
        // Answers are consumed in order; once the script runs out, every further question gets 0,
        // the same answer the cancel rows script.
        return answers.isEmpty() ? 0 : answers.takeFirst();
    });
    QCOMPARE(int(r), outcome);
    QCOMPARE(texts, asked);
    QStringList left;
    for (const StockBillLine &l : std::as_const(lines))
        left << QString::number(l.NewPrice);
    QCOMPARE(left.join(u' '), kept);
    // Pins the text format: line number, quoted goods name, then 单价无变化!.
    QCOMPARE(unchangedPriceQuestion(3, QStringLiteral("可乐")), QStringLiteral("第3行商品：\"可乐\",单价无变化!"));
}

void tst_PriceAdjust::ledgerRow()
{
    StockBill b = adjustment();
    b.ygnum = QStringLiteral("Y1");
    b.bmnum = QStringLiteral("D1");
    const StockBillLine l = lineOf("GS0001", 3, 1.23456, 1.11111);
    const GoodsLedgerRow r = priceAdjustLedgerRow(b, "SPTJ202403050001", 2, l, "2024-03-05 10:00:00", "Admin");
    QCOMPARE(r.Billdate, QStringLiteral("2024-03-05"));
    QCOMPARE(r.Billnum, QStringLiteral("SPTJ202403050001"));
    QCOMPARE(r.Rownum, 2);
    QCOMPARE(r.Goodsnum, QStringLiteral("GS0001"));
    QCOMPARE(r.Cknum, QStringLiteral("01"));
    QCOMPARE(r.Iotype, QStringLiteral("商品调价"));
    QCOMPARE(r.Insum, 3.7037);
    QCOMPARE(r.Outsum, 3.33333);
    QCOMPARE(r.Incbsum, -0.37037);
    for (double none : {r.InQuantity, r.InPrice, r.IncbPrice, r.OutQuantity, r.OutPrice, r.Outcbsum, r.OutcbPrice})
        QCOMPARE(none, 0.0);
    QCOMPARE(r.OthIotype, QStringLiteral(""));
    // OthIotype and Colum1 must be empty but not null; zy is null because this line has no rem.
    QVERIFY(!r.OthIotype.isNull() && !r.Colum1.isNull());
    QCOMPARE(r.Colum1, QStringLiteral(""));
    QCOMPARE(r.zy, QString());
    QCOMPARE(r.Indate, QStringLiteral("2024-03-05 10:00:00"));
    QCOMPARE(r.pjnum + r.ygnum + r.bmnum + r.czy, QStringLiteral("P-1Y1D1Admin"));
    QVERIFY(!r.SetAcc);
    QVERIFY(priceAdjustWritesLedger(l));
    // No ledger row is written for a line with zero quantity or with an unchanged price.
    QVERIFY(!priceAdjustWritesLedger(lineOf("GS0001", 0, 5, 6)));
    QVERIFY(!priceAdjustWritesLedger(lineOf("GS0001", 4, 5, 5)));
}

// Hand-worked: 可乐 10 @ 5 revalued to 6 (60), then edited to 7 (70), then
// deleted (back to 5); 雪碧 gets a stock row of 0 at its new price and no ledger row.
void tst_PriceAdjust::saveEditDelete()
{
    Shop s;
    ScriptedPrompter p;
    StockBill b = adjustment();
    // The first save writes the header with Indate 10:01:00, both lines, stock for both goods, and
    // one ledger row for 可乐 only, its Incbsum 60 − 50 = 10.
    QVERIFY(save(b));
    QCOMPARE(b.billnum, QStringLiteral("SPTJ202403050001"));
    QCOMPARE(s.stock("GS0001"), QStringLiteral("10|6|60"));
    QCOMPARE(s.stock("GS0002"), QStringLiteral("0|3|0"));
    QCOMPARE(s.rows("select goodsnum, cknum from Oth_GoodsEdit order by goodsnum"), QStringLiteral("GS0001|01; GS0002|01"));
    QCOMPARE(s.rows("select cknum, pjnum, Quansum, Totsum, NewTotsum, czy, Indate from B_othGoodstj"),
             QStringLiteral("01|P-1|10|50|60|Admin|2024-03-05 10:01:00"));
    QCOMPARE(s.rows("select Rownum, goodsnum, cknum, Quantity, Price, Unitsum, NewPrice, NewUnitsum, Difsum, Rem "
                    "from B_othGoodstjlist order by Rownum"),
             QStringLiteral("1|GS0001|01|10|5|50|6|60|10|涨价; 2|GS0002|01|0|0|0|3|0|0|"));
    QCOMPARE(s.rows("select Rownum, Goodsnum, Cknum, Iotype, Insum, Outsum, Incbsum, InQuantity, OthIotype, Colum1, zy "
                    "from V_GoodsAllList"),
             QStringLiteral("1|GS0001|01|商品调价|50|60|10|0|||涨价"));

    // 修改 looks first: nothing has moved since.
    QVERIFY(CheckStockBillChange(adjustKind(), b.billnum));
    // Emptied so the next assertion shows exactly which goods the edit touched: 可乐 repriced and 雪碧
    // restored.
    s.f.exec("delete from Oth_GoodsEdit");
    b.lines = {lineOf("GS0001", 10, 5, 7)};
    QVERIFY(save(b));
    QCOMPARE(s.stock("GS0001"), QStringLiteral("10|7|70"));
    // The line left out of the edit gets its old price back.
    QCOMPARE(s.stock("GS0002"), QStringLiteral("0|0|0"));
    QCOMPARE(s.rows("select goodsnum from Oth_GoodsEdit order by goodsnum"), QStringLiteral("GS0001; GS0002"));
    // After the edit the ledger row still carries the first save's Indate, and Incbsum is now 70 −
    // 50 = 20.
    QCOMPARE(s.rows("select Indate, Incbsum from V_GoodsAllList"), QStringLiteral("2024-03-05 10:01:00|20"));

    QVERIFY(CheckPriceAdjustChange(b.billnum, true));
    QVERIFY(DeleteStockBill(adjustKind(), b.billnum));
    QCOMPARE(s.stock("GS0001"), QStringLiteral("10|5|50"));
    // Three counts joined as text, so "000" means header, lines and this bill's ledger rows are
    // all gone.
    QCOMPARE(s.rows("select count(*) from B_othGoodstj") + s.rows("select count(*) from B_othGoodstjlist")
                 + s.rows("select count(*) from V_GoodsAllList where Billnum=?", {b.billnum}),
             QStringLiteral("000"));
    QCOMPARE(s.rows("select cztype, Modname, Somelist from Syslogs order by Autoid"),
             QStringLiteral("新增|商品调价单|单号：SPTJ202403050001,仓库：主仓库; "
                            "修改|商品调价单|单号：SPTJ202403050001,仓库：主仓库; "
                            "删除|商品调价单|单号：SPTJ202403050001"));
    QVERIFY(p.calls().isEmpty());
}

void tst_PriceAdjust::laterChangeRefuses()
{
    Shop s;
    ScriptedPrompter p;
    StockBill b = adjustment();
    // 雪碧 moves into warehouse 02 right after the save, yet the check still passes because the bill
    // wrote no ledger row for 雪碧.
    QVERIFY(save(b));
    // 雪碧 has no ledger row of this bill: its movements never block it.
    StockBill in;
    in.billdate = QStringLiteral("2024-03-05");
    in.cknum = QStringLiteral("02");
    in.type = QStringLiteral("其他入库");
    in.lines << lineOf("GS0002", 2, 3, 3);
    QVERIFY(WriteStockBill(stockBillKind(StockBillType::OtherIn), in, QStringLiteral("新增")));
    QVERIFY(CheckPriceAdjustChange(b.billnum, false));
    QVERIFY(p.calls().isEmpty());

    // 可乐 comes into another warehouse: edit and delete are refused.
    in.billnum.clear();
    in.lines = {lineOf("GS0001", 1, 4, 4)};
    // 可乐 coming into a different warehouse is enough to block the bill; the dump taken next proves
    // that both refusals write nothing.
    QVERIFY(WriteStockBill(stockBillKind(StockBillType::OtherIn), in, QStringLiteral("新增")));
    const QString before = s.f.dump();
    QVERIFY(!CheckStockBillChange(adjustKind(), b.billnum));
    QVERIFY(!CheckPriceAdjustChange(b.billnum, true));
    QCOMPARE(p.texts(), (QStringList{editRefusal, deleteRefusal}));
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QCOMPARE(s.f.dump(), before);

    // The look for a later row seeks the goods' rows after one row, however long its history.
    QVERIFY(s.rows("EXPLAIN QUERY PLAN select Autoid from V_GoodsAllList where Goodsnum=? and Autoid>? limit 1",
                   {"GS0001", 1})
                .contains(QStringLiteral("(Goodsnum=? AND rowid>?)")));
}

// The save's own walk through the prompter: a cancel and an empty bill write nothing.
void tst_PriceAdjust::walkThroughThePrompter()
{
    Shop s;
    const QString before = s.f.dump();
    StockBill b = adjustment();
    b.lines = {lineOf("GS0001", 10, 5, 5), lineOf("GS0002", 0, 0, 3)};
    {
        // Answer 0 to the unchanged-price question cancels: the check fails after a single
        // question with icon 2.
        ScriptedPrompter p({0});
        QVERIFY(!CheckStockBillSave(adjustKind(), b));
        QCOMPARE(p.calls().size(), 1);
        QCOMPARE(p.last().icon, 2);
        QCOMPARE(p.last().text, QStringLiteral("第1行商品：\"可乐\",单价无变化!"));
        QCOMPARE(p.last().text2, QStringLiteral("系统将自动删除该明细！ 是否继续？"));
    }
    {
        // Answer 1 deletes the unchanged 可乐 line; 雪碧 is saved as Rownum 1, and 可乐's stock stays 10
        // at 5.
        ScriptedPrompter p({1});
        QVERIFY(save(b));
        QCOMPARE(s.rows("select Rownum, goodsnum from B_othGoodstjlist"), QStringLiteral("1|GS0002"));
        QCOMPARE(s.stock("GS0001"), QStringLiteral("10|5|50"));
    }
    {
        // With its only line deleted the bill is empty, and the check refuses with that message
        // even though the question was answered 1.
        ScriptedPrompter p({1});
        StockBill unchanged = adjustment();
        unchanged.lines = {lineOf("GS0001", 10, 5, 5)};
        QVERIFY(!CheckStockBillSave(adjustKind(), unchanged));
        QCOMPARE(p.last().text, QStringLiteral("商品明细为空，无法保存单据！"));
    }
    // The middle block did save, so the file must differ from the start.
    QVERIFY(before != s.f.dump());
}

// Each statement of a save, an edit and a delete fails in turn: the file is
// as before and the failure is said once.
void tst_PriceAdjust::faultSweep()
{
    Shop s;
    StockBill bill = adjustment();
    // The save runs on a copy and replaces bill only on success, so the edit and the delete target
    // the number a real save gave; the edit also reorders and reprices the lines.
    const QList<std::function<BillWriteResult()>> writes = {
        [&] {
            StockBill copy = bill;
            const BillWriteResult r = WriteStockBill(adjustKind(), copy, QStringLiteral("新增"));
            if (r)
                bill = copy;
            return r;
        },
        [&] {
            StockBill copy = bill;
            copy.lines = {lineOf("GS0002", 0, 0, 4), lineOf("GS0001", 10, 5, 8)};
            return WriteStockBill(adjustKind(), copy, QStringLiteral("修改"));
        },
        [&] { return DeleteStockBill(adjustKind(), bill.billnum); },
    };
    // The lambdas give the file's state for comparison, the message expected for each write index,
    // and the clock step between attempts.
    sweepWriteFailures(
        writes, [&] { return s.f.dump(); }, [&](int w) { return w == 2 ? deleteFailure : saveFailure; }, tick, 300);
    // Stops here if the sweep has already failed, so the final checks do not repeat its failure.
    if (QTest::currentTestFailed())
        return;
    // After the sweep's last write, the delete, no header remains and 可乐 is back at 10 at 5.
    QCOMPARE(s.rows("select count(*) from B_othGoodstj"), QStringLiteral("0"));
    QCOMPARE(s.stock("GS0001"), QStringLiteral("10|5|50"));
}

void tst_PriceAdjust::savedThroughTheWindow()
{
    Shop s;
    // The scripted answer 1 deletes 雪碧's line when its unchanged price is asked about during the
    // save.
    ScriptedPrompter p({1});
    QPointer<TBill_goodsothtjfrm> w = ShowPriceAdjustBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("商品调价单"));
    w->resize(818, 530);
    w->show();
    w->CkNum = QStringLiteral("01");
    w->ck->setText(QStringLiteral("主仓库"));
    for (const char *goods : {"GS0001", "GS0002"}) {
        const int row = w->DBGridEh1->gridModel()->appendRow();
        StockBillLine line = w->lineAt(row);
        // Each picked goods starts with its new price equal to its cost, so 可乐's NewUnitsum is 10
        // × 5 = 50 before any typing.
        QVERIFY(fillPickedStockLine(w->lineContext(), line, goods, false));
        w->storeLine(row, line);
    }
    QCOMPARE(w->DBGridEh1->value(0, "NewUnitsum").toDouble(), 50.0);
    // A new price typed into the first line; the second keeps its price and is deleted by the walk.
    w->DBGridEh1->gridModel()->setValue(0, QStringLiteral("NewPrice"), 5.5);
    w->DBGridEh1->setCurrentRowIndex(0);
    w->typing.column = QStringLiteral("newprice");
    w->Modified = true;
    QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("第2行商品：\"雪碧\",单价无变化!")});
    QCOMPARE(w->Billnum->text(), QStringLiteral("SPTJ202403050001"));
    QCOMPARE(w->DBGridEh1->rowCount(), 1);
    QCOMPARE(s.rows("select NewPrice, NewUnitsum from B_othGoodstjlist"), QStringLiteral("5.5|55"));
    QCOMPARE(s.stock("GS0001"), QStringLiteral("10|5.5|55"));
    w->Modified = false;
    delete w.data();
}

// A new price below 0 (pasted: the keys type no "-") is refused with the
// trade lines' words by the save's checks and by the writer on its own, and
// nothing is written; a line left at a cost below 0 sets no new price.
void tst_PriceAdjust::negativeNewPriceRefused()
{
    Shop s;
    StockBill b = adjustment();
    b.lines[1] = lineOf("GS0002", 0, 0, -5);
    const QString before = s.f.dump();
    // Runs once through the save's checks and once through the writer alone; each path gives the
    // same two-part message and leaves the file unchanged.
    for (const bool writerAlone : {false, true}) {
        ScriptedPrompter p;
        StockBill bill = b;
        QVERIFY(writerAlone ? !WriteStockBill(adjustKind(), bill, QStringLiteral("新增"))
                            : !CheckStockBillSave(adjustKind(), bill));
        QCOMPARE(p.texts(), QStringList{QStringLiteral("第2行商品：\"雪碧\"")});
        QCOMPARE(p.last().text2, QStringLiteral("单价不能小于0"));
        QCOMPARE(s.f.dump(), before);
    }
    // Cost −2 with new price −2 draws no refusal; only a new price moved below 0, here −1, is
    // refused.
    StockBillLine below = lineOf("GS0001", 10, -2, -2);
    QCOMPARE(priceAdjustNewPriceRefusal(below), QString());
    below.NewPrice = -1;
    QCOMPARE(priceAdjustNewPriceRefusal(below), QStringLiteral("单价不能小于0"));
}

QTEST_MAIN(tst_PriceAdjust)
#include "tst_priceadjust.moc"
