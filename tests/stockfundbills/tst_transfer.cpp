// The warehouse transfer over a small shop: its line figures and save walk
// from tables, both ledger rows of each type, the strict checks of both
// warehouses, re-costing of a same-price transfer worked out by hand, every
// statement failed in turn, an edit killed in a child process, the
// window switching its in columns with the type, and a keyboard user typing
// a line's quantity and in-price.
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "stockfundbills/stockbills.h"
#include "stockfundbills/stocklinerules.h"
#include "stockfundbills/transfer.h"
#include "stockfundbills/windows/bill_goodsothdbfrm.h"
#include "support/fixture.h"
#include "support/killchild.h"
#include "support/scriptedprompter.h"
#include "tradebills/recostdb.h"
#include "writesweep.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QtTest>

#include <cstdio>
#include <functional>

namespace {

const QString livePath = QStringLiteral("data/T1/QXTStandData.qdb");
const QString saveFailure = QStringLiteral("保存失败,请关闭程序后再试");
const QString deleteFailure = QStringLiteral("删除失败，数据库连接错误！");

QDateTime clockNow;
void tick() { clockNow = clockNow.addSecs(60); }

const StockBillKind &inKind() { return stockBillKind(StockBillType::OtherIn); }
const StockBillKind &transferKind() { return stockBillKind(StockBillType::Transfer); }

StockBillLine lineOf(const QString &goods, double quantity, double price, double inprice = 0)
{
    StockBillLine l;
    l.goodsnum = goods;
    l.goodsname = goods == u"GS0001" ? QStringLiteral("可乐") : QStringLiteral("雪碧");
    CalcRowAmount(l, quantity, price);
    l.Inprice = inprice;
    l.InUnitsum = quantity * inprice;
    return l;
}

// lines: "goods quantity price [inprice]"
StockBill billOf(const StockBillKind &k, const QString &cknum, const QStringList &lines, const QString &incknum = {},
                 const QString &type = {})
{
    StockBill b;
    b.billdate = QStringLiteral("2024-03-05");
    b.cknum = cknum;
    b.incknum = incknum;
    b.type = type.isEmpty() ? k.frame.choiceItems.first() : type;
    for (const QString &spec : lines) {
        const QStringList p = spec.split(u' ');
        b.lines << lineOf(p[0], p[1].toDouble(), p[2].toDouble(), p.size() > 3 ? p[3].toDouble() : 0);
    }
    return b;
}

StockBill transferOf(const QStringList &lines, const QString &type = TransferTypes::SamePrice,
                     const QString &from = QStringLiteral("01"), const QString &to = QStringLiteral("02"))
{
    StockBill b = billOf(transferKind(), from, lines, to, type);
    b.pjnum = QStringLiteral("P-1");
    b.ygnum = QStringLiteral("YG01");
    b.bmnum = QStringLiteral("BM01");
    b.zy = QStringLiteral("补货");
    for (StockBillLine &l : b.lines)
        l.rem = QStringLiteral("整箱");
    return b;
}

// The window's path: a saved bill passes its change check when 修改 is
// pressed, then the save checks, then the write.
bool save(const StockBillKind &k, StockBill &b)
{
    tick();
    const bool isNew = b.billnum.isEmpty();
    if (!isNew && !CheckStockBillChange(k, b.billnum))
        return false;
    return CheckStockBillSave(k, b) && WriteStockBill(k, b, isNew ? QStringLiteral("新增") : QStringLiteral("修改"));
}

bool remove(const StockBillKind &k, const QString &billnum)
{
    tick();
    return CheckStockBillChange(k, billnum) && DeleteStockBill(k, billnum);
}

struct Shop
{
    Fixture f;
    Shop()
    {
        if (!f.open())
            qFatal("cannot open the account set");
        clockNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        setClockOverride([] { return clockNow; });
        f.exec("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01', fkc=0 where Autoid=1");
        // 03 carries the name of 01: the two cannot be told apart on a bill.
        f.exec("insert into T_Storage(cknum,ckname) values('01','主仓库'),('02','二号库'),('03','主仓库')");
        f.exec("insert into T_Goods(Goodsnum,Goodsname) values('GS0001','可乐'),('GS0002','雪碧')");
        f.exec("insert into T_Employee(ygnum,ygname) values('YG01','张三')");
        f.exec("insert into T_Dept(bmnum,bmname) values('BM01','仓储部')");
        OpenSettingsRow();
    }
    ~Shop() { setClockOverride({}); }
    // Stock-in bills, one per text "warehouse goods quantity price".
    void stockIn(const QStringList &specs)
    {
        ScriptedPrompter p;
        for (const QString &spec : specs) {
            const QStringList s = spec.split(u' ');
            StockBill in = billOf(inKind(), s[0], {s.mid(1).join(u' ')});
            QVERIFY(save(inKind(), in));
        }
    }
    QString rows(const QString &sql, const QVariantList &params = {}) { return f.rows(sql, params); }
    QString stock(const QString &goods, const QString &cknum)
    {
        return rows("select Quantity, Price, Unitsum from Stockpile where Goodsnum=? and Cknum=?", {goods, cknum});
    }
};

} // namespace

class tst_Transfer : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void lineFigures_data();
    void lineFigures();
    void inAmountFollowsInPrice_data();
    void inAmountFollowsInPrice();
    void saveWalk_data();
    void saveWalk();
    void ledgerRowsOfEachType_data();
    void ledgerRowsOfEachType();
    void strictChecksOfBothWarehouses();
    void samePriceTransferRecosted();
    void faultSweep_data();
    void faultSweep();
    void killedEdit();
    void windowSwitchesInColumnsAndSaves();
    void inPriceTypedAfterEnterFromQuantity_data();
    void inPriceTypedAfterEnterFromQuantity();
};

void tst_Transfer::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete Bill_goodsothdbfrm.data();
}

void tst_Transfer::lineFigures_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("inprice");
    QTest::addColumn<double>("expectedInPrice");
    QTest::addColumn<double>("expectedInUnitsum");
    QTest::addColumn<double>("expectedDif");
    // Same price: a typed in-price left from a switch of the type does not count.
    QTest::newRow("同价调拨") << TransferTypes::SamePrice << 4.0 << 6.5 << 9.0 << 6.5 << 26.0 << 0.0;
    QTest::newRow("异价调拨, in above out") << TransferTypes::DifferentPrice << 3.0 << 2.0 << 2.5 << 2.5 << 7.5 << 1.5;
    QTest::newRow("异价调拨, in below out") << TransferTypes::DifferentPrice << 3.0 << 2.0 << 1.0 << 1.0 << 3.0 << -3.0;
    // The in amount is kept unrounded, the out amount rounded to 4 places.
    QTest::newRow("异价调拨, unrounded in amount")
        << TransferTypes::DifferentPrice << 3.0 << 0.33337 << 0.123456 << 0.123456 << 0.370368 << 0.370368 - 1.0001;
}

void tst_Transfer::lineFigures()
{
    QFETCH(QString, type);
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(double, inprice);
    QFETCH(double, expectedInPrice);
    QFETCH(double, expectedInUnitsum);
    QFETCH(double, expectedDif);
    const bool different = isDifferentPriceTransfer(type);
    const StockBillLine l = lineOf("GS0001", quantity, price, inprice);
    const TransferInFigures in = transferInFigures(l, different);
    QCOMPARE(in.InPrice, expectedInPrice);
    QCOMPARE(in.InUnitsum, expectedInUnitsum);
    QCOMPARE(in.DifUnitsum, expectedDif);
    // Two such lines: the header sums of the footers.
    const TransferSums s = transferSums({l, l}, different);
    QCOMPARE(s.Quansum, 2 * quantity);
    QCOMPARE(s.Outsum, 2 * l.Unitsum);
    QCOMPARE(s.Insum, 2 * expectedInUnitsum);
    QCOMPARE(s.Difsum, different ? 2 * expectedInUnitsum - 2 * l.Unitsum : 0.0);
}

// A line of 10 x 1.80 whose in-price was typed as 2.2 (InUnitsum still the
// 18 of the pick), and the cell or post that recomputes it.
void tst_Transfer::inAmountFollowsInPrice_data()
{
    QTest::addColumn<bool>("different");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("posting");
    QTest::addColumn<double>("expected");
    QTest::newRow("in-price left") << true << "inprice" << false << 10 * 2.2;
    QTest::newRow("line posted from another cell") << true << "rem" << true << 10 * 2.2;
    QTest::newRow("another cell left, not posted") << true << "rem" << false << 18.0;
    QTest::newRow("同价调拨 keeps its in figures") << false << "inprice" << true << 18.0;
}

void tst_Transfer::inAmountFollowsInPrice()
{
    QFETCH(bool, different);
    QFETCH(QString, column);
    QFETCH(bool, posting);
    QFETCH(double, expected);
    StockLineContext ctx;
    ctx.type = StockBillType::Transfer;
    ctx.cknum = QStringLiteral("01");
    ctx.differentPrice = different;
    ctx.inpriceVisible = different;
    ctx.posting = posting;
    StockBillLine l = lineOf("GS0001", 10, 1.8, 2.2);
    l.InUnitsum = 18;
    LineTyping typing;
    typing.column = column;
    const StockLineExit exit = stockColumnExit(ctx, l, typing, StockLineReads{});
    QCOMPARE(l.InUnitsum, expected);
    QCOMPARE(l.Inprice, 2.2);
    QCOMPARE(l.Unitsum, 18.0);
    QCOMPARE(exit.changed, expected != 18.0);
    QVERIFY(exit.messages.isEmpty());
}

void tst_Transfer::saveWalk_data()
{
    QTest::addColumn<QString>("outName");
    QTest::addColumn<QString>("inName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected"); // icon|text|text2|focus in, or empty
    const QString same = TransferTypes::SamePrice, different = TransferTypes::DifferentPrice;
    QTest::newRow("passes") << "主仓库" << "二号库" << different << QStringList{"GS0001 1 5 6"} << "";
    QTest::newRow("no in warehouse") << "主仓库" << " " << same << QStringList{"GS0001 1 5"}
                                     << "2|必需选择调入仓库！||1";
    QTest::newRow("same name") << "主仓库 " << "主仓库" << same << QStringList{"GS0001 1 5"}
                               << "2|调出仓与调入仓不能为同一仓库！||0";
    QTest::newRow("quantity 0 on line 2") << "主仓库" << "二号库" << same << QStringList{"GS0001 1 5", "GS0002 0 3"}
                                          << "3|第2行商品：\"雪碧\"|数量必须大于 0 ，否则无法保存单据！！|0";
    QTest::newRow("in-price 0 on line 2")
        << "主仓库" << "二号库" << different << QStringList{"GS0001 1 5 6", "GS0002 1 3 0"}
        << "2|调拨方式为:异价调拨,必需输入调入单价！|第2行商品\"雪碧\"调入单价为 0 |0";
    QTest::newRow("same price needs no in-price") << "主仓库" << "二号库" << same << QStringList{"GS0002 1 3 0"} << "";
}

void tst_Transfer::saveWalk()
{
    QFETCH(QString, outName);
    QFETCH(QString, inName);
    QFETCH(QString, type);
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    const StockBill b = transferOf(lines, type);
    std::optional<TransferRefusal> r = transferWarehouseRefusal(outName, inName);
    if (!r)
        r = transferLineRefusal(b.lines, isDifferentPriceTransfer(type));
    const QString got = r ? QStringLiteral("%1|%2|%3|%4").arg(r->icon).arg(r->text, r->text2).arg(int(r->focusInWarehouse))
                          : QString();
    QCOMPARE(got, expected);
}

void tst_Transfer::ledgerRowsOfEachType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("ledger");
    QTest::addColumn<QString>("inStock");
    // 可乐 in 主仓库: 10 at 5; 4 leave at 5 (20).
    QTest::newRow("同价调拨") << TransferTypes::SamePrice << "01|02|同价调拨|4|5|20|5|20|0|整箱"
                          << "01|02|同价调拨|4|20|20|0|P-1|YG01|BM01|补货"
                          << "01|4|0|0|0|0|0|4|20|5|20|5|调拨出库-同价调拨|T|C||||||整箱; "
                             "02|0|4|20|5|20|5|0|0|0|0|0|调拨入库-同价调拨|T|R|P-1|YG01|BM01|||整箱"
                          << "4|5|20";
    QTest::newRow("异价调拨") << TransferTypes::DifferentPrice << "01|02|异价调拨|4|5|20|6.5|26|6|整箱"
                          << "01|02|异价调拨|4|20|26|6|P-1|YG01|BM01|补货"
                          << "01|4|0|0|0|0|0|4|20|5|20|5|调拨出库-异价调拨|Y|C||||||整箱; "
                             "02|0|4|26|6.5|26|6.5|0|0|0|0|0|调拨入库-异价调拨|Y|R|P-1|YG01|BM01|||整箱"
                          << "4|6.5|26";
}

// Both rows field by field: the out row first and without document number,
// handler or department; the in row at the in figures of the type.
void tst_Transfer::ledgerRowsOfEachType()
{
    QFETCH(QString, type);
    QFETCH(QString, line);
    QFETCH(QString, header);
    QFETCH(QString, ledger);
    QFETCH(QString, inStock);
    Shop s;
    s.stockIn({"01 GS0001 10 5"});
    ScriptedPrompter p;
    StockBill t = transferOf({"GS0001 4 5 6.5"}, type);
    QVERIFY(save(transferKind(), t));
    QCOMPARE(t.billnum, QStringLiteral("CKDB202403050001"));
    QCOMPARE(s.rows("select outcknum, Incknum, DBtype, Quantity, Price, Unitsum, InPrice, InUnitsum, DifUnitsum, Rem "
                    "from B_othGoodsdbList where Billnum=? order by Rownum",
                    {t.billnum}),
             line);
    QCOMPARE(s.rows("select Outcknum, Incknum, DBtype, Quansum, Outsum, Insum, Difsum, pjnum, ygnum, bmnum, zy "
                    "from B_othGoodsDB where billnum=?",
                    {t.billnum}),
             header);
    QCOMPARE(s.rows("select Cknum, OutQuantity, InQuantity, Insum, InPrice, Incbsum, IncbPrice, OutQuantity, Outsum, "
                    "OutPrice, Outcbsum, OutcbPrice, Iotype, OthIotype, Colum1, pjnum, ygnum, bmnum, khnum, gysnum, zy "
                    "from V_GoodsAllList where Billnum=? order by Autoid",
                    {t.billnum}),
             ledger);
    QCOMPARE(s.rows("select count(*) from V_GoodsAllList where Billnum=? and Rownum=1 and Billdate='2024-03-05' "
                    "and Indate='2024-03-05 10:02:00' and czy='Admin' and SetAcc=0",
                    {t.billnum}),
             QStringLiteral("2"));
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("6|5|30"));
    QCOMPARE(s.stock("GS0001", "02"), inStock);
    QCOMPARE(s.rows("select Somelist from Syslogs where Modname='仓库调拨单'"),
             QStringLiteral("单号：CKDB202403050001,调出仓：主仓库,调入仓：二号库"));
    // The view the window and the lookup read names both warehouses.
    QCOMPARE(s.rows("select Outckname, Inckname, ygname, bmname from Q_othGoodsdb"),
             QStringLiteral("主仓库|二号库|张三|仓储部"));

    // The delete takes it back by its stored type: both pairs as before.
    QVERIFY(remove(transferKind(), t.billnum));
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("10|5|50"));
    QCOMPARE(s.rows("select Quantity, Unitsum from Stockpile where Goodsnum='GS0001' and Cknum='02'"),
             QStringLiteral("0|0"));
    QCOMPARE(s.rows("select count(*) from V_GoodsAllList where Billnum=?", {t.billnum}), QStringLiteral("0"));
    QCOMPARE(s.rows("select (select count(*) from B_othGoodsDB)||'/'||(select count(*) from B_othGoodsdbList)"),
             QStringLiteral("0/0"));
    QCOMPARE(s.rows("select cztype, Somelist from Syslogs where Modname='仓库调拨单' order by Autoid desc limit 1"),
             QStringLiteral("删除|单号：CKDB202403050001"));
    QVERIFY(p.calls().isEmpty());
}

void tst_Transfer::strictChecksOfBothWarehouses()
{
    Shop s;
    s.stockIn({"01 GS0001 10 5"});
    // Negative stock allowed changes nothing: the transfer never asks.
    QVERIFY(s.f.exec("update SysSetup set fkc=1 where Autoid=1") && OpenSettingsRow());
    {
        ScriptedPrompter p;
        QVERIFY(CheckStockBillSave(transferKind(), transferOf({"GS0001 6 5", "GS0001 4 5"})));
        // Two lines of one goods item that fit alone but not together.
        QVERIFY(!CheckStockBillSave(transferKind(), transferOf({"GS0001 6 5", "GS0001 6 5"})));
        QCOMPARE(p.calls().size(), 1);
        QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
        QVERIFY2(p.last().text.startsWith(QStringLiteral("第2行商品：\"可乐\"库存数量不足")), qPrintable(p.last().text));
        // Two warehouses of one name are refused by name.
        QVERIFY(!CheckStockBillSave(transferKind(), transferOf({"GS0001 1 5"}, TransferTypes::SamePrice, "01", "03")));
        QCOMPARE(p.last().text, QStringLiteral("调出仓与调入仓不能为同一仓库！"));
    }

    StockBill t = transferOf({"GS0001 8 5"});
    {
        ScriptedPrompter p;
        QVERIFY(save(transferKind(), t));
        // From the same out warehouse the edit may move what the bill moved already.
        t.lines = transferOf({"GS0001 10 5"}).lines;
        QVERIFY(CheckStockBillSave(transferKind(), t));
        t.lines = transferOf({"GS0001 11 5"}).lines;
        QVERIFY(!CheckStockBillSave(transferKind(), t));
        // From another out warehouse it may not.
        StockBill moved = transferOf({"GS0001 1 5"}, TransferTypes::SamePrice, "03", "02");
        moved.billnum = t.billnum;
        QVERIFY(!CheckStockBillSave(transferKind(), moved));
        QCOMPARE(p.calls().size(), 2);
        QVERIFY(p.calls().at(0).function == u"ShowInfo" && p.calls().at(1).function == u"ShowInfo");
    }

    // 3 of the 8 leave the in warehouse: the transfer can no longer be taken back.
    StockBill away = transferOf({"GS0001 3 5"}, TransferTypes::SamePrice, "02", "01");
    {
        ScriptedPrompter p;
        QVERIFY(save(transferKind(), away));
        const QString dump = s.f.dump();
        t.lines = transferOf({"GS0001 2 5"}).lines;
        QVERIFY(!save(transferKind(), t));
        QVERIFY(!remove(transferKind(), t.billnum));
        QCOMPARE(s.f.dump(), dump);
        QCOMPARE(p.calls().size(), 2);
        QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
        QVERIFY2(p.last().text.contains(QStringLiteral("二号库")), qPrintable(p.last().text));
        // Once the goods are back, it can.
        QVERIFY(remove(transferKind(), away.billnum));
        QVERIFY(remove(transferKind(), t.billnum));
        QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("10|5|50"));
    }
}

// Hand-worked: 可乐 into 主仓库 10 @ 5 and 10 @ 8 (20 @ 6.5); 4 moved to
// 二号库 at 6.5 (26). The first stock-in is then edited to 10 @ 2: re-costing
// replays 主仓库 as 10 @ 2 + 10 @ 8 = 20 @ 5, so the 4 leave at 5 (20), 二号库
// takes them in at 20, and 主仓库 keeps 16 @ 5 (80).
void tst_Transfer::samePriceTransferRecosted()
{
    Shop s;
    ScriptedPrompter p;
    StockBill in1 = billOf(inKind(), "01", {"GS0001 10 5"});
    QVERIFY(save(inKind(), in1));
    s.stockIn({"01 GS0001 10 8"});
    StockBill t = transferOf({"GS0001 4 6.5"});
    QVERIFY(save(transferKind(), t));
    QCOMPARE(s.stock("GS0001", "02"), QStringLiteral("4|6.5|26"));
    in1.lines = billOf(inKind(), "01", {"GS0001 10 2"}).lines;
    QVERIFY(save(inKind(), in1));
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("16|4.625|74"));

    QCOMPARE(RecostAllGoods(QStringLiteral("edit")), RecostOutcome::Done);
    QCOMPARE(s.rows("select Price, Unitsum, InPrice, InUnitsum from B_othGoodsdbList where Billnum=?", {t.billnum}),
             QStringLiteral("5|20|5|20"));
    QCOMPARE(s.rows("select Outsum, Insum from B_othGoodsDB where billnum=?", {t.billnum}), QStringLiteral("20|20"));
    QCOMPARE(s.rows("select Colum1, OutPrice, Outsum, OutcbPrice, Outcbsum, InPrice, Insum, IncbPrice, Incbsum "
                    "from V_GoodsAllList where Billnum=? order by Autoid",
                    {t.billnum}),
             QStringLiteral("C|5|20|5|20|0|0|0|0; R|0|0|0|0|5|20|5|20"));
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("16|5|80"));
    QCOMPARE(s.stock("GS0001", "02"), QStringLiteral("4|5|20"));
}

void tst_Transfer::faultSweep_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("同价调拨") << TransferTypes::SamePrice;
    QTest::newRow("异价调拨") << TransferTypes::DifferentPrice;
}

// Each statement of a save, an edit that moves both warehouses and a delete
// fails in turn: the file is as before and the failure is said once.
void tst_Transfer::faultSweep()
{
    QFETCH(QString, type);
    Shop s;
    s.stockIn({"01 GS0001 20 5", "01 GS0002 20 3", "03 GS0001 20 4"});
    StockBill bill = transferOf({"GS0001 3 5 6", "GS0002 2 3 2"}, type);
    const QList<std::function<BillWriteResult()>> writes = {
        [&] {
            StockBill copy = bill;
            const BillWriteResult r = WriteStockBill(transferKind(), copy, QStringLiteral("新增"));
            if (r)
                bill = copy;
            return r;
        },
        [&] {
            StockBill copy = transferOf({"GS0001 4 4 5"}, type, "03", "01");
            copy.billnum = bill.billnum;
            return WriteStockBill(transferKind(), copy, QStringLiteral("修改"));
        },
        [&] { return DeleteStockBill(transferKind(), bill.billnum); },
    };
    sweepWriteFailures(
        writes, [&] { return s.f.dump(); }, [&](int w) { return w == 2 ? deleteFailure : saveFailure; }, tick, 300);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(s.rows("select count(*) from B_othGoodsDB"), QStringLiteral("0"));
    QCOMPARE(s.stock("GS0001", "01"), QStringLiteral("20|5|100"));
    QCOMPARE(s.stock("GS0001", "03"), QStringLiteral("20|4|80"));
    QCOMPARE(s.stock("GS0002", "01"), QStringLiteral("20|3|60"));
}

// ---------------------------------------------------------------- kill test

namespace {

int runEdit(const QString &folder, const QString &billnum, int killAt)
{
    startChildSession(folder, livePath, QDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    ScriptedPrompter prompter;
    StockBill b = transferOf({"GS0001 3 4 7", "GS0002 1 0 1"}, TransferTypes::DifferentPrice, "03", "02");
    b.billnum = billnum;
    setKillAtStatement(killAt);
    const bool ok = WriteStockBill(transferKind(), b, QStringLiteral("修改"));
    return finishChild(ok ? 1 : 0);
}

ChildOutcome runChild(const QString &folder, const QString &billnum, int killAt)
{
    return runKillChild({QStringLiteral("--edit"), folder, billnum, QString::number(killAt)});
}

} // namespace

// An edit of a transfer that moves both of its warehouses, killed before
// statements spread over its run: the file holds the bill as it was or as edited.
void tst_Transfer::killedEdit()
{
    Shop s;
    s.stockIn({"01 GS0001 10 5", "03 GS0001 10 4"});
    StockBill t = transferOf({"GS0001 4 5"});
    {
        ScriptedPrompter p;
        QVERIFY(save(transferKind(), t));
    }
    const QString folder = s.f.folder();
    const QString live = folder + livePath;
    closeAllConnections();
    const QString start = folder + "transfer-before.qdb";
    QVERIFY(QFile::copy(live, start));

    const ChildOutcome whole = runChild(folder, t.billnum, 0);
    QCOMPARE(whole.result, 1);
    QVERIFY(whole.statements > 10);
    const QString before = rowsOfDataFile(s.f, start);
    const QString after = rowsOfDataFile(s.f, live);
    QVERIFY(before != after);

    QList<int> points;
    for (int i = 1; i <= 8; ++i)
        points << qMax(1, whole.statements * i / 8);
    points << 1;
    int sawBefore = 0;
    for (int n : points) {
        replaceDataFile(start, live);
        const ChildOutcome o = runChild(folder, t.billnum, n);
        QVERIFY2(o.killed, qPrintable(QStringLiteral("statement %1 of %2").arg(n).arg(whole.statements)));
        const QString now = rowsOfDataFile(s.f, live);
        QVERIFY2(now == before || now == after, qPrintable(QStringLiteral("killed before statement %1").arg(n)));
        sawBefore += now == before;
    }
    QVERIFY(sawBefore > 0);
    QVERIFY(s.f.open());
}

// ---------------------------------------------------------------- window

void tst_Transfer::windowSwitchesInColumnsAndSaves()
{
    Shop s;
    s.stockIn({"01 GS0001 10 5"});
    ScriptedPrompter p;
    QPointer<TBill_goodsothdbfrm> w = ShowStockTransferBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w && w->inck && w->SpeedButton1);
    auto shown = [&](const char *field) {
        return w->DBGridEh1->isColumnVisible(w->DBGridEh1->columnOf(QLatin1String(field)));
    };
    QCOMPARE(w->cb1->currentText(), TransferTypes::SamePrice);
    QVERIFY(!shown("Inprice") && !shown("InUnitsum") && shown("Price"));
    w->cb1->setCurrentIndex(1);
    QVERIFY(shown("Inprice") && shown("InUnitsum"));
    w->cb1->setCurrentIndex(0);
    QVERIFY(!shown("Inprice") && !shown("InUnitsum"));
    w->cb1->setCurrentIndex(1);

    w->CkNum = QStringLiteral("01");
    w->ck->setText(QStringLiteral("主仓库"));
    const int row = w->DBGridEh1->gridModel()->appendRow();
    StockBillLine line = w->lineAt(row);
    QVERIFY(fillPickedStockLine(w->lineContext(), line, QStringLiteral("GS0001"), false));
    QCOMPARE(line.Inprice, 5.0);
    CalcRowAmount(line, 2, line.Price);
    line.Inprice = 7;
    line.InUnitsum = 14;
    w->storeLine(row, line);
    w->Modified = true;

    // No in warehouse: refused, nothing written.
    QVERIFY(!w->BsaveClick());
    QCOMPARE(p.last().text, QStringLiteral("必需选择调入仓库！"));
    QCOMPARE(s.rows("select count(*) from B_othGoodsDB"), QStringLiteral("0"));
    // Typed and never left: resolved at the save.
    QTest::keyClicks(w->inck, QStringLiteral("02"));
    QVERIFY2(w->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(w->inck->text(), QStringLiteral("二号库"));
    QCOMPARE(s.rows("select Incknum, DBtype, Insum, Difsum from B_othGoodsDB"), QStringLiteral("02|异价调拨|14|4"));
    QCOMPARE(s.stock("GS0001", "02"), QStringLiteral("2|7|14"));

    // Shown again by number: both warehouses and the type's columns; the
    // type stays locked while the bill is edited.
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = ShowStockTransferBill(QStringLiteral("mainfrm"), QStringLiteral("CKDB202403050001"), OpenBrowse);
    QVERIFY(w);
    QCOMPARE(w->ck->text(), QStringLiteral("主仓库"));
    QCOMPARE(w->inck->text(), QStringLiteral("二号库"));
    QCOMPARE(w->InCkNum, QStringLiteral("02"));
    QCOMPARE(w->cb1->currentText(), TransferTypes::DifferentPrice);
    QVERIFY(shown("Inprice"));
    QVERIFY2(w->BeditClick(), qPrintable(p.texts().join('|')));
    QVERIFY(!w->cb1->isEnabled());
    // Cancelled, the list is free again for the next bill (its panel is locked while browsing).
    QVERIFY(w->BqxClick());
    QVERIFY(w->cb1->isEnabledTo(w->Panel2));
}

// A keyboard user: Enter along the line to the quantity, type it, Enter to
// the in-price, type it, Enter. The keys go in through the window, which hands
// them to its focus widget, as the platform does; the event loop runs between
// keys. A picker dialog that has just closed may leave the window inactive
// (no window manager re-activated it): the keys must still reach the grid.
void tst_Transfer::inPriceTypedAfterEnterFromQuantity_data()
{
    QTest::addColumn<bool>("active");
    QTest::newRow("active window") << true;
    QTest::newRow("window left inactive by a closed dialog") << false;
}

void tst_Transfer::inPriceTypedAfterEnterFromQuantity()
{
    QFETCH(bool, active);
    Shop s;
    s.stockIn({"01 GS0001 10 1.8"});
    ScriptedPrompter p;
    QPointer<TBill_goodsothdbfrm> w = ShowStockTransferBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->resize(1000, 560);
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cb1->setCurrentIndex(1);
    w->CkNum = QStringLiteral("01");
    w->ck->setText(QStringLiteral("主仓库"));
    DataGrid *grid = w->DBGridEh1;
    const int row = grid->gridModel()->appendRow();
    StockBillLine line = w->lineAt(row);
    QVERIFY(fillPickedStockLine(w->lineContext(), line, QStringLiteral("GS0001"), false));
    w->storeLine(row, line);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, grid->columnOf(QStringLiteral("goodsnum"))));
    if (!active) {
        QApplication::setActiveWindow(nullptr);
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::focusWidget());
        QCOMPARE(w->focusWidget(), grid);
    }

    QWindow *window = w->windowHandle();
    QVERIFY(window);
    auto press = [window](Qt::Key key) {
        QTest::keyClick(window, key);
        QCoreApplication::processEvents();
    };
    auto type = [window](const char *text) {
        for (const char *c = text; *c; ++c) {
            QTest::keyClick(window, *c);
            QCoreApplication::processEvents();
        }
    };
    for (int i = 0; i < 10 && w->CurrentColumn != u"quantity"; ++i)
        press(Qt::Key_Return);
    QCOMPARE(w->CurrentColumn, QStringLiteral("quantity"));
    type("10");
    press(Qt::Key_Return);
    QCOMPARE(w->CurrentColumn, QStringLiteral("inprice"));
    QCOMPARE(w->focusWidget(), grid);
    QCOMPARE(grid->value(row, "Unitsum").toDouble(), 18.0);
    type("2.2");
    press(Qt::Key_Return);
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
    const StockBillLine typed = w->lineAt(row);
    QCOMPARE(typed.Quantity, 10.0);
    QCOMPARE(typed.Inprice, 2.2);
    QCOMPARE(typed.InUnitsum, 10 * 2.2);
    QCOMPARE(typed.Unitsum, 18.0);
    QCOMPARE(grid->footerSum(QStringLiteral("InUnitsum")), 10 * 2.2);
    w->Modified = false;
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--edit") == 0) {
        QCoreApplication app(argc, argv);
        return runEdit(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    QApplication app(argc, argv);
    tst_Transfer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transfer.moc"
