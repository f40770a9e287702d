// Write-offs saved, edited and deleted over a small shop: the parties'
// balances worked out by hand, the save's refusals against what is open now,
// the locks a write-off puts on the advances and goods bills it names, every
// statement failed in turn and an edit killed in a child process.
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/receiptbills.h"
#include "stockfundbills/writeoffbills.h"
#include "support/fixture.h"
#include "support/killchild.h"
#include "support/scriptedprompter.h"
#include "tradebills/balances.h"
#include "tradebills/purchasebills.h"
#include "tradebills/salesbills.h"
#include "writesweep.h"

#include <QtTest>

#include <functional>

namespace {

const QString saveFailure = QStringLiteral("保存失败,请关闭程序后再试");
const QString deleteFailure = QStringLiteral("删除失败，数据库连接错误！");
const QString livePath = QStringLiteral("data/T1/QXTStandData.qdb");

QDateTime clockNow;
void tick() { clockNow = clockNow.addSecs(60); }

void setUpBooks(Fixture &f)
{
    f.exec("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01', MustSelyg=0 where Autoid=1");
    // P1 owes 1000 and paid 200 ahead; P2 owes 300 and paid 100 ahead. The
    // suppliers mirror them.
    f.exec("insert into T_kh(khnum,khname,Qcys,Qcyus,YsSum,YusSum,BalSum) values"
           "('P1','甲客户',1000,200,1000,200,800),('P2','乙客户',300,100,300,100,200)");
    f.exec("insert into T_gys(gysnum,gysname,Qcyf,Qcyuf,YfSum,YufSum,BalSum) values"
           "('P1','甲供应商',1000,200,1000,200,800),('P2','乙供应商',300,100,300,100,200)");
    f.exec("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('A1','现金',500,500)");
}

FundBillLine line(const QString &number, double open, double settle)
{
    FundBillLine l;
    l.oldbillnum = number;
    l.oldbilltype = QStringLiteral("期初数据");
    l.oldbilldate = QStringLiteral("2024-03-01");
    l.oldTotsum = l.no = open;
    l.thisAmount = settle;
    return l;
}

struct Shop
{
    Fixture f;
    bool customer;
    explicit Shop(bool customer = true) : customer(customer)
    {
        if (!f.open())
            qFatal("cannot open the account set");
        clockNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        setClockOverride([] { return clockNow; });
        setUpBooks(f);
        OpenSettingsRow();
    }
    ~Shop() { setClockOverride({}); }
    const WriteOffKind &kind() const { return customer ? customerWriteOff() : supplierWriteOff(); }
    QString rows(const QString &sql, const QVariantList &params = {}) { return f.rows(sql, params); }
    // side 0 | side 1 | BalSum of a party, as stored.
    QString party(const QString &code)
    {
        return customer ? rows("select YsSum, YusSum, BalSum from T_kh where khnum=?", {code})
                        : rows("select YfSum, YufSum, BalSum from T_gys where gysnum=?", {code});
    }
    // The party's opening advance against its opening item.
    WriteOffBill bill(const QString &party, double advanceOpen, double itemOpen, double amount)
    {
        WriteOffBill b;
        b.billdate = QStringLiteral("2024-03-05");
        b.kind = kind().text;
        b.party = party;
        b.partyName = party == u"P1" ? QStringLiteral("甲") : QStringLiteral("乙");
        b.ygnum = QStringLiteral("Y1");
        b.pjnum = QStringLiteral(" PJ-9 ");
        b.zy = QStringLiteral("冲账");
        const QString advance = (customer ? "QCYUS-" : "QCYUF-") + party;
        const QString item = (customer ? "QCYS-" : "QCYF-") + party;
        b.advances = {line(advance, advanceOpen, amount)};
        b.items = {line(item, itemOpen, amount)};
        return b;
    }
    BillWriteResult save(WriteOffBill &b)
    {
        tick();
        const bool isNew = b.billnum.isEmpty();
        if (!isNew && !CheckWriteOffChange(b.billnum, FundWrite::Edit))
            return BillWriteResult::refused();
        return WriteWriteOffBill(b, isNew ? QStringLiteral("新增") : QStringLiteral("修改"));
    }
    bool balancesExact()
    {
        const QString before = f.dump();
        return recalcEverything() && f.dump() == before;
    }
};

} // namespace

class tst_WriteOff : public QObject
{
    Q_OBJECT
private slots:
    void saveEditDelete_data();
    void saveEditDelete();
    void saveRefusals_data();
    void saveRefusals();
    void locksAdvancesAndGoodsBills_data();
    void locksAdvancesAndGoodsBills();
    void faultSweep_data();
    void faultSweep();
    void killedEdit();
};

void tst_WriteOff::saveEditDelete_data()
{
    QTest::addColumn<bool>("customer");
    QTest::newRow("预收冲应收") << true;
    QTest::newRow("预付冲应付") << false;
}

// 150 of P1's 200 ahead written off against its 1000 owed: both sides drop by
// 150 (850 owed, 50 ahead), the net stays 800. Edited to 80 of P2: P1 is back
// at 1000|200|800, P2 at 220|20|200. Deleted: P2 back at 300|100|200.
void tst_WriteOff::saveEditDelete()
{
    QFETCH(bool, customer);
    Shop s(customer);
    ScriptedPrompter p;
    WriteOffBill b = s.bill("P1", 200, 1000, 150);
    QVERIFY(s.save(b));
    QCOMPARE(b.billnum, QStringLiteral("ZJHX202403050001"));
    const QString parties = customer ? QStringLiteral("P1|") : QStringLiteral("|P1");
    QCOMPARE(s.rows("select Billdate, khnum, gysnum, Hxtype, hxsum, pjnum, czy, Indate from B_othhx"),
             "2024-03-05|" + parties + "|" + s.kind().text + "|150|PJ-9|Admin|2024-03-05 10:01:00");
    QCOMPARE(s.rows("select Gridnum, Rownum, oldbillnum, nosum, Thissum from B_othhxlist order by Gridnum"),
             QStringLiteral("1|1|%1|200|150; 2|1|%2|1000|150")
                 .arg(b.advances[0].oldbillnum, b.items[0].oldbillnum));
    QCOMPARE(s.rows("select billtype, PayGettype, Getsum, Paysum, khnum, gysnum, banknum, pjnum from V_BankAllList"),
             "核销单|" + s.kind().text + "|150|150|" + parties + "|| PJ-9 ");
    QCOMPARE(s.party("P1"), QStringLiteral("850|50|800"));
    QCOMPARE(s.rows("select Somelist from Syslogs order by rowid desc limit 1"),
             QStringLiteral("单号：ZJHX202403050001,") + (customer ? "客户：甲" : "供应商：甲"));
    StoredWriteOff stored;
    QCOMPARE(ReadWriteOffBill(b.billnum, stored), ReadResult::Found);
    QCOMPARE(stored.bill.kind, s.kind().text);
    QCOMPARE(stored.bill.party, QStringLiteral("P1"));
    QCOMPARE(stored.bill.advances.size(), 1);
    QCOMPARE(stored.bill.items.size(), 1);

    // The kind is fixed once saved: an edit naming the other kind keeps it.
    WriteOffBill edited = s.bill("P2", 100, 300, 80);
    edited.billnum = b.billnum;
    edited.kind = (customer ? supplierWriteOff() : customerWriteOff()).text;
    QVERIFY(s.save(edited));
    QCOMPARE(edited.kind, s.kind().text);
    QCOMPARE(s.party("P1"), QStringLiteral("1000|200|800"));
    QCOMPARE(s.party("P2"), QStringLiteral("220|20|200"));
    QCOMPARE(s.rows("select count(*), max(Indate) from V_BankAllList where Billnum=?", {b.billnum}),
             QStringLiteral("1|2024-03-05 10:01:00"));
    QVERIFY(s.balancesExact());

    QVERIFY(DeleteWriteOffBill(b.billnum));
    QCOMPARE(s.party("P2"), QStringLiteral("300|100|200"));
    QCOMPARE(s.rows("select count(*) from B_othhx") + s.rows("select count(*) from B_othhxlist")
                 + s.rows("select count(*) from V_BankAllList"),
             QStringLiteral("000"));
    QCOMPARE(s.rows("select Modname, cztype, Somelist from Syslogs order by rowid desc limit 1"),
             QStringLiteral("核销单|删除|单号：ZJHX202403050001"));
    QVERIFY(p.calls().isEmpty());
    QVERIFY(s.balancesExact());
}

void tst_WriteOff::saveRefusals_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<double>("advance");
    QTest::addColumn<double>("item");
    QTest::addColumn<QString>("text");
    const QString over = QStringLiteral("本次核销金额不能大于未核销金额！");
    QTest::newRow("advance settled above its open 200") << true << 250.0 << 250.0 << over;
    QTest::newRow("prepayment settled above its open 200") << false << 250.0 << 250.0 << over;
    QTest::newRow("sums 150 against 140") << true << 150.0 << 140.0 << QStringLiteral("预收核销金额与应收核销金额不一致！");
    QTest::newRow("supplier sums differ") << false << 150.0 << 140.0 << QStringLiteral("预付核销金额与应付核销金额不一致！");
    QTest::newRow("sums equal at 4 places pass") << true << 100.00001 << 100.0 << QString();
}

// The writer repeats the window's checks over what is open now; a refusal
// writes nothing.
void tst_WriteOff::saveRefusals()
{
    QFETCH(bool, customer);
    QFETCH(double, advance);
    QFETCH(double, item);
    QFETCH(QString, text);
    Shop s(customer);
    ScriptedPrompter p;
    WriteOffBill b = s.bill("P1", 200, 1000, advance);
    b.items[0].thisAmount = item;
    const QString before = s.f.dump();
    const BillWriteResult r = s.save(b);
    if (text.isEmpty()) {
        QVERIFY(r);
        return;
    }
    QVERIFY(r.wasRefused());
    QCOMPARE(p.texts(), QStringList{text});
    QCOMPARE(s.f.dump(), before);
}

void tst_WriteOff::locksAdvancesAndGoodsBills_data()
{
    QTest::addColumn<bool>("customer");
    QTest::newRow("customer") << true;
    QTest::newRow("supplier") << false;
}

// An advance of 300 written off against a goods bill of 500: the advance and
// the bill refuse edit and delete with the write-off's number; an edit of the
// write-off may keep what it settled (its own lines count as open); deleting it
// lifts both locks and gives the party its balances back.
void tst_WriteOff::locksAdvancesAndGoodsBills()
{
    QFETCH(bool, customer);
    Shop s(customer);
    ScriptedPrompter p;
    const FundSide &side = customer ? receiptSide() : paymentSide();
    ReceiptBill advance;
    advance.billdate = QStringLiteral("2024-03-05");
    advance.party = QStringLiteral("P1");
    advance.partyName = QStringLiteral("甲");
    advance.kind = side.kinds[1].text;
    advance.account = QStringLiteral("A1");
    advance.amount = 300;
    QVERIFY(WriteReceiptBill(side, advance, QStringLiteral("新增")));
    const QString goods = customer ? QStringLiteral("XSCK202403050001") : QStringLiteral("CGRK202403050001");
    QVERIFY(s.f.exec(QStringLiteral("insert into %1(Billnum, Billdate, %2, Totsum) values(?, '2024-03-05', 'P1', 500)")
                         .arg(customer ? "B_Goodsout" : "B_Goodsin", customer ? "khnum" : "gysnum"),
                     {goods}));
    const QString beforeWriteOff = s.party("P1");

    WriteOffBill b = s.bill("P1", 300, 500, 300);
    b.advances[0].oldbillnum = advance.billnum;
    b.items[0].oldbillnum = goods;
    QVERIFY(s.save(b));
    QCOMPARE(s.party("P1"), customer ? QStringLiteral("700|200|500") : QStringLiteral("700|200|500"));
    // Nothing more is open on either: a second write-off of 1 refuses.
    {
        WriteOffBill more = s.bill("P1", 300, 500, 1);
        more.advances[0].oldbillnum = advance.billnum;
        more.items[0].oldbillnum = goods;
        QVERIFY(s.save(more).wasRefused());
    }
    // Its own stored lines count as open to an edit of it.
    QVERIFY(s.save(b));
    p.clear();

    auto goodsChange = [&] { return customer ? CheckSalesOutChange(goods) : CheckPurchaseInChange(goods); };
    QVERIFY(!CheckReceiptChange(side, advance.billnum, FundWrite::Edit));
    QVERIFY(!CheckReceiptChange(side, advance.billnum, FundWrite::Delete));
    QVERIFY(!goodsChange());
    QVERIFY(!DeleteReceiptBill(side, advance.billnum));
    const QString detail = QStringLiteral("核销单号：") + b.billnum;
    QCOMPARE(p.texts(), QStringList({side.writtenOffEdit, side.writtenOffDelete,
                                     QStringLiteral("该单据已执行核销操作，无法删除！"), side.writtenOffDelete}));
    QCOMPARE(p.calls().at(0).text2, detail);

    p.clear();
    QVERIFY(CheckWriteOffChange(b.billnum, FundWrite::Delete));
    QVERIFY(DeleteWriteOffBill(b.billnum));
    QCOMPARE(s.party("P1"), beforeWriteOff);
    QVERIFY(CheckReceiptChange(side, advance.billnum, FundWrite::Edit));
    QVERIFY(goodsChange());
    QVERIFY(p.calls().isEmpty());
    QVERIFY(s.balancesExact());
}

void tst_WriteOff::faultSweep_data()
{
    QTest::addColumn<bool>("customer");
    QTest::newRow("预收冲应收") << true;
    QTest::newRow("预付冲应付") << false;
}

// Each statement of a save, an edit to another party and a delete fails in
// turn: the file is as before and the failure is said once.
void tst_WriteOff::faultSweep()
{
    QFETCH(bool, customer);
    Shop s(customer);
    {
        ScriptedPrompter p;
        WriteOffBill other = s.bill("P2", 100, 300, 30);
        QVERIFY(s.save(other));
    }
    WriteOffBill bill = s.bill("P1", 200, 1000, 40);
    const QList<std::function<BillWriteResult()>> writes = {
        [&] {
            WriteOffBill copy = bill;
            const BillWriteResult r = WriteWriteOffBill(copy, QStringLiteral("新增"));
            if (r)
                bill = copy;
            return r;
        },
        [&] {
            WriteOffBill copy = s.bill("P2", 100, 300, 25);
            copy.billnum = bill.billnum;
            return WriteWriteOffBill(copy, QStringLiteral("修改"));
        },
        [&] { return DeleteWriteOffBill(bill.billnum); },
    };
    sweepWriteFailures(
        writes, [&] { return s.f.dump(); }, [&](int w) { return w == 2 ? deleteFailure : saveFailure; }, tick, 200);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(s.party("P1"), QStringLiteral("1000|200|800"));
    QCOMPARE(s.party("P2"), QStringLiteral("270|70|200"));
    QVERIFY(s.balancesExact());
}

// ---------------------------------------------------------------- kill test

namespace {

int runEdit(const QString &folder, const QString &billnum, int killAt)
{
    startChildSession(folder, livePath, QDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    ScriptedPrompter prompter;
    WriteOffBill b;
    b.billnum = billnum;
    b.billdate = QStringLiteral("2024-03-06");
    b.kind = customerWriteOff().text;
    b.party = QStringLiteral("P2");
    b.partyName = QStringLiteral("乙");
    b.advances = {line(QStringLiteral("QCYUS-P2"), 100, 60)};
    b.items = {line(QStringLiteral("QCYS-P2"), 300, 60)};
    setKillAtStatement(killAt);
    const bool ok = WriteWriteOffBill(b, QStringLiteral("修改"));
    return finishChild(ok ? 1 : 0);
}

ChildOutcome runChild(const QString &folder, const QString &billnum, int killAt)
{
    return runKillChild({QStringLiteral("--edit"), folder, billnum, QString::number(killAt)});
}

} // namespace

// A write-off's edit to another customer, killed before statements spread
// over its run: the file holds the bill as it was or as edited, balances
// included.
void tst_WriteOff::killedEdit()
{
    Shop s;
    QString billnum;
    {
        ScriptedPrompter p;
        WriteOffBill b = s.bill("P1", 200, 1000, 150);
        QVERIFY(s.save(b));
        billnum = b.billnum;
    }
    const QString folder = s.f.folder();
    const QString live = folder + livePath;
    closeAllConnections();
    const QString start = folder + "writeoff-before.qdb";
    QVERIFY(QFile::copy(live, start));

    const ChildOutcome whole = runChild(folder, billnum, 0);
    QCOMPARE(whole.result, 1);
    QVERIFY(whole.statements > 8);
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
        const ChildOutcome o = runChild(folder, billnum, n);
        QVERIFY2(o.killed, qPrintable(QStringLiteral("statement %1 of %2").arg(n).arg(whole.statements)));
        const QString now = rowsOfDataFile(s.f, live);
        QVERIFY2(now == before || now == after, qPrintable(QStringLiteral("killed before statement %1").arg(n)));
        sawBefore += now == before;
    }
    QVERIFY(sawBefore > 0);
    QVERIFY(s.f.open());
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--edit") == 0) {
        QCoreApplication app(argc, argv);
        return runEdit(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    QCoreApplication app(argc, argv);
    tst_WriteOff test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_writeoff.moc"
