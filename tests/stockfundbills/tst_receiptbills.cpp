// Receipts and payments written, edited and deleted over a small shop: the
// parties' and accounts' balances worked out by hand, the refusals of
// generated, written-off and refunded bills, the sum compared at 4 places,
// every statement failed in turn and an edit killed in a child process.
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "stockfundbills/receiptbills.h"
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

// The texts the fault sweep expects: saveFailure for a save or an edit, deleteFailure for the
// delete.
const QString saveFailure = QStringLiteral("保存失败,请关闭程序后再试");
const QString deleteFailure = QStringLiteral("删除失败，数据库连接错误！");
// Relative to the fixture folder; the child sessions in the kill test open the same file.
const QString livePath = QStringLiteral("data/T1/QXTStandData.qdb");

// Shared with the clock override that Shop installs; each tick moves it one minute, so the first
// save made after Shop's 10:00 is stamped 10:01:00.
QDateTime clockNow;
void tick() { clockNow = clockNow.addSecs(60); }

// The customer side works on receipts and the supplier side on payments.
const FundSide &sideOf(bool customer) { return customer ? receiptSide() : paymentSide(); }

// BalSum is side 0 less side 1, for example 1000 − 200 = 800 for P1.
void setUpBooks(Fixture &f)
{
    f.exec("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01' where Autoid=1");
    // P1 owes (is owed) 1000 and paid 200 ahead; P2 owes 300.
    f.exec("insert into T_kh(khnum,khname,Qcys,Qcyus,YsSum,YusSum,BalSum) values"
           "('P1','甲客户',1000,200,1000,200,800),('P2','乙客户',300,0,300,0,300)");
    f.exec("insert into T_gys(gysnum,gysname,Qcyf,Qcyuf,YfSum,YufSum,BalSum) values"
           "('P1','甲供应商',1000,200,1000,200,800),('P2','乙供应商',300,0,300,0,300)");
    // A1 holds 500 and A2 holds 100; every account expectation starts from these.
    f.exec("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('A1','现金',500,500),('A2','银行',100,100)");
}

// One account set per test, on one side, with the helpers that read its balances back as joined
// strings.
struct Shop
{
    Fixture f;
    bool customer;
    // Resets the shared clock to 10:00 so that every Shop starts from the same moment.
    explicit Shop(bool customer = true) : customer(customer)
    {
        if (!f.open())
            qFatal("cannot open the account set");
        clockNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        setClockOverride([] { return clockNow; });
        setUpBooks(f);
        // Loads the settings after setUpBooks has changed SysSetup.
        OpenSettingsRow();
    }
    const FundSide &side() const { return sideOf(customer); }
    QString rows(const QString &sql, const QVariantList &params = {}) { return f.rows(sql, params); }
    // side 0 | side 1 | BalSum of a party, as stored.
    QString party(const QString &code)
    {
        // Customers keep YsSum/YusSum and suppliers keep YfSum/YufSum; both compare as "side
        // 0|side 1|BalSum".
        return customer ? rows("select YsSum, YusSum, BalSum from T_kh where khnum=?", {code})
                        : rows("select YfSum, YufSum, BalSum from T_gys where gysnum=?", {code});
    }
    QString account(const QString &code) { return rows("select balance from T_bankkey where num=?", {code}); }
    // Returns the bill's row in the bank ledger view, so that the tests can check type, amounts,
    // party, account, time, note number and operator.
    QString ledger(const QString &billnum)
    {
        return rows("select billtype, PayGettype, Getsum, Paysum, yhsum, khnum, gysnum, banknum, Indate, pjnum, czy "
                    "from V_BankAllList where Billnum=?",
                    {billnum});
    }
    // A line naming a party's opening item (期初数据), as the picker fills it.
    FundBillLine opening(bool advance, const QString &code, double open, double settle)
    {
        FundBillLine l;
        // For example QCYS-P1 is a customer's opening receivable and QCYUF-P2 a supplier's opening
        // advance.
        const QString prefix = advance ? (customer ? "QCYUS-" : "QCYUF-") : (customer ? "QCYS-" : "QCYF-");
        l.oldbillnum = prefix + code;
        l.oldbilltype = QStringLiteral("期初数据");
        l.oldbilldate = QStringLiteral("2024-03-01");
        l.oldTotsum = open;
        // The whole opening amount is still outstanding, and thisAmount is what this bill settles
        // from it.
        l.no = open;
        l.thisAmount = settle;
        return l;
    }
    // The kind is an index into side().kinds: 0 settles the opening balance, 1 is an advance with
    // no lines, 2 is a refund against the opening advance.
    ReceiptBill bill(int kind, const QString &party, const QString &account, double amount, double discount = 0)
    {
        ReceiptBill b;
        b.billdate = QStringLiteral("2024-03-05");
        b.party = party;
        b.partyName = party == u"P1" ? QStringLiteral("甲") : QStringLiteral("乙");
        b.kind = side().kinds[kind].text;
        b.account = account;
        b.amount = amount;
        b.discount = discount;
        b.ygnum = QStringLiteral("Y1");
        b.bmnum = QStringLiteral("D1");
        // The spaces stay in the ledger row but not in the header, which stores PJ-7.
        b.pjnum = QStringLiteral(" PJ-7 ");
        b.zy = QStringLiteral("收付");
        // The line settles amount + discount, for example 95 + 5 = 100 of P1's 1000.
        if (kind == 0)
            b.lines = {opening(false, party, party == u"P1" ? 1000 : 300, amount + discount)};
        else if (kind == 2)
            b.lines = {opening(true, party, 200, amount)};
        return b;
    }
    // The window's path: an edit passes the refusals when 修改 is pressed.
    BillWriteResult save(ReceiptBill &b)
    {
        // Each save moves the clock one minute, so every write has its own time.
        tick();
        const bool isNew = b.billnum.isEmpty();
        // An edit must pass the same CheckReceiptChange the window calls; a refusal returns
        // without calling the writer.
        if (!isNew && !CheckReceiptChange(side(), b.billnum, FundWrite::Edit))
            return BillWriteResult::refused();
        return WriteReceiptBill(side(), b, isNew ? QStringLiteral("新增") : QStringLiteral("修改"));
    }
    // Stored balances are what a recomputation from the whole history stores.
    bool balancesExact()
    {
        // A full recalculation must leave the dump exactly as it was.
        const QString before = f.dump();
        return recalcEverything() && f.dump() == before;
    }
};

} // namespace

// Each test builds its own Shop, so no state is carried from one test to the next.
class tst_ReceiptBills : public QObject
{
    Q_OBJECT
private slots:
    void saveOfEachKind_data();
    void saveOfEachKind();
    void editMovesPartyAndAccount_data();
    void editMovesPartyAndAccount();
    void generatedBillsRefused_data();
    void generatedBillsRefused();
    void advanceLockedByWriteOffAndRefund_data();
    void advanceLockedByWriteOffAndRefund();
    void orderAdvanceLockedByRefund_data();
    void orderAdvanceLockedByRefund();
    void saveRefusals_data();
    void saveRefusals();
    void accountChecks();
    void faultSweep_data();
    void faultSweep();
    void killedEdit();
};

// P1 opens at 1000 owed and 200 ahead, A1 at 500. 销售收款 95 + 5 off settles
// 100: 900 owed, A1 595. 预收款 200: 400 ahead, A1 700. 预收退款 50 counts on
// the receivable side: 1050 owed, A1 450. The payment mirrors it with the
// account moving the other way.
void tst_ReceiptBills::saveOfEachKind_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("ledger"); // billtype|PayGettype|Getsum|Paysum|yhsum
    QTest::addColumn<QString>("party");  // side 0|side 1|BalSum
    QTest::addColumn<QString>("account");
    QTest::newRow("销售收款") << true << 0 << 95.0 << 5.0 << "收款单|销售收款|95|0|5" << "900|200|700" << "595";
    // The advance raises side 1 from 200 to 400, so BalSum becomes 1000 − 400 = 600 and A1 goes to
    // 500 + 200.
    QTest::newRow("预收款") << true << 1 << 200.0 << 0.0 << "收款单|预收款|200|0|0" << "1000|400|600" << "700";
    // The refund is written as money out, so Paysum is 50 and BalSum becomes 1050 − 200 = 850.
    QTest::newRow("预收退款") << true << 2 << 50.0 << 0.0 << "收款单|预收退款|0|50|0" << "1050|200|850" << "450";
    // The supplier pays 95 out of A1, so A1 holds 500 − 95 = 405.
    QTest::newRow("采购付款") << false << 0 << 95.0 << 5.0 << "付款单|采购付款|0|95|5" << "900|200|700" << "405";
    QTest::newRow("预付款") << false << 1 << 200.0 << 0.0 << "付款单|预付款|0|200|0" << "1000|400|600" << "300";
    QTest::newRow("预付退款") << false << 2 << 50.0 << 0.0 << "付款单|预付退款|50|0|0" << "1050|200|850" << "550";
}

void tst_ReceiptBills::saveOfEachKind()
{
    QFETCH(bool, customer);
    QFETCH(int, kind);
    QFETCH(double, amount);
    QFETCH(double, discount);
    QFETCH(QString, ledger);
    QFETCH(QString, party);
    QFETCH(QString, account);
    Shop s(customer);
    ScriptedPrompter p;
    ReceiptBill b = s.bill(kind, "P1", "A1", amount, discount);
    QVERIFY(s.save(b));
    const FundSide &side = s.side();
    // The number is the table code followed by the date and a four-digit serial that starts at
    // 0001.
    QCOMPARE(b.billnum, side.tables.code + "202403050001");
    // Only one of the ledger's khnum and gysnum columns is filled, depending on the side.
    const QString kh = customer ? QStringLiteral("P1|") : QStringLiteral("|P1");
    QCOMPARE(s.ledger(b.billnum), ledger + "|" + kh + "|A1|2024-03-05 10:01:00| PJ-7 |Admin");
    QCOMPARE(s.party("P1"), party);
    QCOMPARE(s.account("A1"), account);
    const QString header = QStringLiteral("select %1, %2, %3, yhsum, %4, Prebacksum, Banknum, pjnum, oldtrue from %5")
                               .arg(side.tables.partyColumn, side.tables.typeColumn, side.tables.sumColumn,
                                    side.advanceUsedColumn, side.tables.header);
    // Prebacksum and the advance-used column start at 0, and oldtrue 0 marks a bill typed by hand.
    QCOMPARE(s.rows(header), QStringLiteral("P1|%1|%2|%3|0|0|A1|PJ-7|0")
                                 .arg(side.kinds[kind].text, QString::number(amount), QString::number(discount)));
    // The advance has no lines; the others keep theirs in order, typed ones.
    QCOMPARE(s.rows("select Rownum, oldBillnum, oldtrue from " + side.tables.lines),
             kind == 1 ? QString() : QStringLiteral("1|%1|0").arg(b.lines[0].oldbillnum));
    StoredReceipt stored;
    QCOMPARE(ReadReceiptBill(side, b.billnum, stored), ReadResult::Found);
    QCOMPARE(stored.bill.kind, side.kinds[kind].text);
    QCOMPARE(stored.bill.lines.size(), kind == 1 ? 0 : 1);
    QCOMPARE(stored.accountName, QStringLiteral("现金"));
    QVERIFY(!stored.generated);
    QVERIFY(s.balancesExact());

    // Deleting restores P1 and A1 to their openings and removes the ledger and line rows.
    QVERIFY(DeleteReceiptBill(side, b.billnum));
    QCOMPARE(s.party("P1"), QStringLiteral("1000|200|800"));
    QCOMPARE(s.account("A1"), QStringLiteral("500"));
    QCOMPARE(s.rows("select count(*) from V_BankAllList"), QStringLiteral("0"));
    QCOMPARE(s.rows("select count(*) from " + side.tables.lines), QStringLiteral("0"));
    const QString label = customer ? QStringLiteral(",客户：") : QStringLiteral(",供应商：");
    // Two log rows in order: the insert names the party after the number, and the delete gives the
    // number only.
    QCOMPARE(s.rows("select cztype, Modname, Somelist from Syslogs order by Autoid"),
             QStringLiteral("新增|%1|单号：%2%3甲; 删除|%1|单号：%2").arg(side.caption, b.billnum, label));
    QVERIFY(p.calls().isEmpty());
}

void tst_ReceiptBills::editMovesPartyAndAccount_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("a2");
    // A2 starts at 100: a receipt gives 100 + 60 = 160 and a payment gives 100 − 60 = 40.
    QTest::newRow("收款单") << true << "160";
    QTest::newRow("付款单") << false << "40";
}

// A 销售收款 of 95 + 5 from P1 into A1, edited to 60 from P2 into A2: P1 and
// A1 are back at their openings, P2 owes 240, A2 moved by 60. The kind
// passed with the edit is ignored: it is fixed once saved.
void tst_ReceiptBills::editMovesPartyAndAccount()
{
    QFETCH(bool, customer);
    QFETCH(QString, a2);
    Shop s(customer);
    ScriptedPrompter p;
    ReceiptBill b = s.bill(0, "P1", "A1", 95, 5);
    QVERIFY(s.save(b));
    // No discount, so the line settles 60 of P2's 300 and leaves 240.
    ReceiptBill edited = s.bill(0, "P2", "A2", 60);
    edited.billnum = b.billnum;
    // A different kind is set on purpose; the check after the save shows the stored kind is
    // written back.
    edited.kind = s.side().kinds[1].text;
    QVERIFY(s.save(edited));
    QCOMPARE(edited.kind, s.side().kinds[0].text);
    QCOMPARE(s.party("P1"), QStringLiteral("1000|200|800"));
    QCOMPARE(s.party("P2"), QStringLiteral("240|0|240"));
    QCOMPARE(s.account("A1"), QStringLiteral("500"));
    QCOMPARE(s.account("A2"), a2);
    // One ledger row, the first save's moment kept; the line replaced.
    QCOMPARE(s.rows("select count(*), min(Indate), min(banknum) from V_BankAllList"),
             QStringLiteral("1|2024-03-05 10:01:00|A2"));
    QCOMPARE(s.rows("select Rownum, oldBillnum from " + s.side().tables.lines),
             QStringLiteral("1|") + (customer ? "QCYS-P2" : "QCYF-P2"));
    QVERIFY(s.balancesExact());
    QVERIFY(p.calls().isEmpty());
}

void tst_ReceiptBills::generatedBillsRefused_data()
{
    QTest::addColumn<bool>("customer");
    QTest::newRow("收款单") << true;
    QTest::newRow("付款单") << false;
}

// A receipt a sales-out generated is browsed only: 修改 and 删除 refuse, and
// the writers repeat the refusal with nothing written.
void tst_ReceiptBills::generatedBillsRefused()
{
    QFETCH(bool, customer);
    Shop s(customer);
    const FundSide &side = s.side();
    // Serial 0009 keeps it apart from any number a save in the test would take.
    const QString number = side.tables.code + "202403050009";
    // oldtrue 1 and a sales-out number in oldbillnum make this header a generated bill.
    QVERIFY(s.f.exec(QStringLiteral("insert into %1(Billnum, Billdate, %2, %3, %4, Banknum, oldbillnum, oldtrue) "
                                    "values(?, '2024-03-05', 'P1', ?, 80, 'A1', 'XSCK202403050001', 1)")
                         .arg(side.tables.header, side.tables.partyColumn, side.tables.typeColumn,
                              side.tables.sumColumn),
                     {number, side.kinds[0].text}));
    // Taken before the attempts so the test can show that none of the four refusals writes
    // anything.
    const QString before = s.f.dump();
    ScriptedPrompter p;
    QVERIFY(!CheckReceiptChange(side, number, FundWrite::Edit));
    QVERIFY(!CheckReceiptChange(side, number, FundWrite::Delete));
    ReceiptBill b = s.bill(0, "P1", "A1", 80);
    b.billnum = number;
    QVERIFY(WriteReceiptBill(side, b, QStringLiteral("修改")).wasRefused());
    QVERIFY(DeleteReceiptBill(side, number).wasRefused());
    QCOMPARE(s.f.dump(), before);
    // The two checks and the two writers each prompt once, in this order, and all of them through
    // ShowInfo.
    QCOMPARE(p.texts(), QStringList({side.generatedEdit, side.generatedDelete, side.generatedEdit,
                                     side.generatedDelete}));
    for (const ScriptedPrompter::Call &c : p.calls())
        QCOMPARE(c.function, QStringLiteral("ShowInfo"));
    StoredReceipt stored;
    QCOMPARE(ReadReceiptBill(side, number, stored), ReadResult::Found);
    QVERIFY(stored.generated);
}

void tst_ReceiptBills::advanceLockedByWriteOffAndRefund_data()
{
    QTest::addColumn<bool>("customer");
    QTest::newRow("预收款") << true;
    QTest::newRow("预付款") << false;
}

// An advance that a write-off line names, then one that a typed refund line
// names, refuses 修改 and 删除 naming that bill; a refund generated by a goods
// bill (oldtrue 1) does not lock it.
void tst_ReceiptBills::advanceLockedByWriteOffAndRefund()
{
    QFETCH(bool, customer);
    Shop s(customer);
    const FundSide &side = s.side();
    ReceiptBill advance = s.bill(1, "P1", "A1", 200);
    {
        // Each step gets its own prompter so that the prompts of one step are not counted in the
        // next.
        ScriptedPrompter p;
        QVERIFY(s.save(advance));
    }
    // A write-off line that names the advance is enough to lock it.
    QVERIFY(s.f.exec("insert into B_othhxlist(billnum, oldbillnum) values('ZJHX202403050001', ?)", {advance.billnum}));
    {
        ScriptedPrompter p;
        QVERIFY(!CheckReceiptChange(side, advance.billnum, FundWrite::Edit));
        QVERIFY(DeleteReceiptBill(side, advance.billnum).wasRefused());
        QCOMPARE(p.texts(), QStringList({side.writtenOffEdit, side.writtenOffDelete}));
        QCOMPARE(p.last().text2, QStringLiteral("核销单号：ZJHX202403050001"));
        // The last prompt, the one for the delete, uses icon 3 and names the write-off bill.
        QCOMPARE(p.last().icon, 3);
    }
    QVERIFY(s.f.exec("delete from B_othhxlist"));
    // With the write-off gone, a line with oldtrue 1 naming the advance leaves it free, as the
    // next check shows.
    QVERIFY(s.f.exec(QStringLiteral("insert into %1(Billnum, oldBillnum, oldtrue) values('GEN1', ?, 1)")
                         .arg(side.tables.lines),
                     {advance.billnum}));
    {
        ScriptedPrompter p;
        QVERIFY(CheckReceiptChange(side, advance.billnum, FundWrite::Edit));
        QVERIFY(p.calls().isEmpty());
    }
    ReceiptBill refund = s.bill(2, "P1", "A1", 50);
    // The typed refund now names the advance itself, typed as an advance.
    refund.lines[0].oldbillnum = advance.billnum;
    refund.lines[0].oldbilltype = side.kinds[1].text;
    {
        ScriptedPrompter p;
        QVERIFY(s.save(refund));
    }
    const QString before = s.f.dump();
    ScriptedPrompter p;
    // The check refuses, and so do the edit writer and the delete: three prompts, the edit text
    // twice.
    QVERIFY(!CheckReceiptChange(side, advance.billnum, FundWrite::Edit));
    advance.amount = 300;
    QVERIFY(WriteReceiptBill(side, advance, QStringLiteral("修改")).wasRefused());
    QVERIFY(DeleteReceiptBill(side, advance.billnum).wasRefused());
    QCOMPARE(s.f.dump(), before);
    QCOMPARE(p.texts(), QStringList({side.refundedEdit, side.refundedEdit, side.refundedDelete}));
    QCOMPARE(p.last().text2, "退款单号：" + refund.billnum);
    // The refund itself stays free to change.
    QVERIFY(CheckReceiptChange(side, refund.billnum, FundWrite::Delete));
}

void tst_ReceiptBills::orderAdvanceLockedByRefund_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("forDelete");
    QTest::newRow("销售订单 修改") << true << false;
    QTest::newRow("采购订单 删除") << false << true;
}

// An order's generated advance named by a typed refund line locks the order.
void tst_ReceiptBills::orderAdvanceLockedByRefund()
{
    QFETCH(bool, customer);
    QFETCH(bool, forDelete);
    Shop s(customer);
    const FundSide &side = s.side();
    const QString order = customer ? QStringLiteral("XSDD202403050001") : QStringLiteral("CGDD202403050001");
    // The advance takes serial 0001 under the side's own table code.
    const QString advance = side.tables.code + "202403050001";
    // A generated advance (oldtrue 1) whose oldbillnum is the order.
    QVERIFY(s.f.exec(QStringLiteral("insert into %1(Billnum, %2, %3, %4, oldbillnum, oldtrue) values(?, 'P1', ?, 70, ?, 1)")
                         .arg(side.tables.header, side.tables.partyColumn, side.tables.typeColumn,
                              side.tables.sumColumn),
                     {advance, side.kinds[1].text, order}));
    auto check = [&] {
        return customer ? CheckSalesOrderChange(order, forDelete) : CheckPurchaseOrderChange(order, forDelete);
    };
    {
        ScriptedPrompter p;
        // With no refund yet, the order may change.
        QVERIFY(check());
    }
    // The refund line is typed (oldtrue 0); this is what locks the order.
    QVERIFY(s.f.exec(QStringLiteral("insert into %1(Billnum, oldBillnum, oldtrue) values('REFUND1', ?, 0)")
                         .arg(side.tables.lines),
                     {advance}));
    ScriptedPrompter p;
    QVERIFY(!check());
    QCOMPARE(p.texts(), QStringList(forDelete ? QStringLiteral("该单据已执行退款操作，无法删除！")
                                              : QStringLiteral("该单据已执行退款操作，无法修改！")));
    QCOMPARE(p.last().text2, QStringLiteral("退款单号：REFUND1"));
}

void tst_ReceiptBills::saveRefusals_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("party");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QList<double>>("settled");
    QTest::addColumn<QString>("text"); // empty: saved
    QTest::addColumn<QString>("detail");
    // 0.1 + 0.2 is not exactly 0.3 in binary, but the two agree at 4 places, so the save goes
    // through.
    const QList<double> noise = {0.1, 0.2};
    QTest::newRow("sum differs by binary noise") << true << 0 << "P1" << 0.3 << 0.0 << noise << "" << "";
    // 95 + 5 = 100, which equals 60 + 40.
    QTest::newRow("95 with 5 off over 60 and 40") << true << 0 << "P1" << 95.0 << 5.0 << QList<double>{60, 40} << ""
                                                   << "";
    // 100 + 5 = 105 against lines that sum to 100, so the save is refused; the detail shows the
    // amount and the line total.
    QTest::newRow("100 with 5 off over 60 and 40")
        << true << 0 << "P1" << 100.0 << 5.0 << QList<double>{60, 40} << "收款金额与本次收款合计值不一致！"
        << "收款金额:100，本次收款合计：100";
    // The refund of 30 against a line total of 40 is refused, and the detail text carries its own
    // line breaks.
    QTest::newRow("payment refund differs")
        << false << 2 << "P1" << 30.0 << 0.0 << QList<double>{40} << "退款金额与本次退款合计值不一致，"
        << "无法保存！\r\r退款金额:30，本次退款合计：40";
    // An advance has no lines, so only the missing party refuses it.
    QTest::newRow("no party") << true << 1 << "" << 10.0 << 0.0 << QList<double>{} << "请先选择客户！" << "";
    QTest::newRow("amount 0.00") << false << 1 << "P1" << 0.0 << 0.0 << QList<double>{} << "付款金额不能为零！" << "";
    // A settling kind with no lines is refused.
    QTest::newRow("no line") << true << 0 << "P1" << 10.0 << 0.0 << QList<double>{} << "无明细数据，无法保存！" << "";
}

// Amount + discount against the settled sum at 4 places, the party and the
// amount as a number, before anything is written.
void tst_ReceiptBills::saveRefusals()
{
    QFETCH(bool, customer);
    QFETCH(int, kind);
    QFETCH(QString, party);
    QFETCH(double, amount);
    QFETCH(double, discount);
    QFETCH(QList<double>, settled);
    QFETCH(QString, text);
    QFETCH(QString, detail);
    Shop s(customer);
    ReceiptBill b = s.bill(kind, "P1", "A1", amount, discount);
    b.party = party;
    b.lines.clear();
    // Gives one line per settled value, coded P1, P2 and so on, each open at 1000; kind 2 uses the
    // advance prefix.
    for (double x : settled)
        b.lines.append(s.opening(kind == 2, QStringLiteral("P%1").arg(b.lines.size() + 1), 1000, x));
    const QString before = s.f.dump();
    ScriptedPrompter p;
    const BillWriteResult r = s.save(b);
    // An empty text means the save is expected to succeed without any prompt.
    if (text.isEmpty()) {
        QVERIFY(r);
        QVERIFY(p.calls().isEmpty());
        return;
    }
    QVERIFY(r.wasRefused());
    QCOMPARE(s.f.dump(), before);
    QCOMPARE(p.texts(), QStringList(text));
    QCOMPARE(p.last().text2, detail);
}

// Money that leaves an account is checked with CheckAccountBalance's own
// text while negative balances are forbidden: a new refund, a negative
// receipt, a payment, the same account's edit and the delete of money
// received. A1 holds 500; nothing is written on a refusal.
void tst_ReceiptBills::accountChecks()
{
    // %1 is the punctuation that the edit path adds, %2 the balance before the money goes out and
    // %3 the amount leaving.
    const QString shortOf = QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0%1\r\r账户：A1 / 现金\r\r"
                                           "账户余额:%2，本次支出：%3");
    // True only when the write is refused, the file is unchanged and exactly this one text was
    // prompted.
    auto refused = [](Shop &s, const std::function<BillWriteResult()> &write, const QString &text) {
        const QString before = s.f.dump();
        ScriptedPrompter p;
        const BillWriteResult r = write();
        return r.wasRefused() && s.f.dump() == before && p.texts() == QStringList(text);
    };
    {
        Shop s(true);
        ReceiptBill refund = s.bill(2, "P1", "A1", 600);
        QVERIFY(refused(s, [&] { return s.save(refund); }, shortOf.arg("", "500", "600")));
        // A receipt of −600 takes 600 out of A1, so it is checked like a refund.
        ReceiptBill negative = s.bill(0, "P1", "A1", -600);
        QVERIFY(refused(s, [&] { return s.save(negative); }, shortOf.arg("", "500", "600")));

        ScriptedPrompter p;
        // This refund brings A1 to 400 and gives the edit below a bill to change.
        ReceiptBill small = s.bill(2, "P1", "A1", 100);
        QVERIFY(s.save(small));
        ReceiptBill bigger = s.bill(2, "P1", "A1", 700);
        bigger.billnum = small.billnum;
        // The 100 comes back first: 400 + 100 against 700.
        QVERIFY(refused(s, [&] { return s.save(bigger); }, shortOf.arg("。", "500", "700")));

        ReceiptBill advance = s.bill(1, "P1", "A1", 300);
        QVERIFY(s.save(advance));
        // A1 is set to 100 so that deleting the 300 advance would take out more than the account
        // holds.
        QVERIFY(s.f.exec("update T_bankkey set balance=100 where num='A1'"));
        QVERIFY(refused(s, [&] { return DeleteReceiptBill(s.side(), advance.billnum); },
                        shortOf.arg("", "100", "300")));
    }
    {
        Shop s(false);
        // A payment of 600 from A1's 500 is refused on the supplier side too.
        ReceiptBill payment = s.bill(0, "P1", "A1", 600);
        QVERIFY(refused(s, [&] { return s.save(payment); }, shortOf.arg("", "500", "600")));
    }
}

void tst_ReceiptBills::faultSweep_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<int>("kind");
    // Six rows, named by the kind's text: three kinds on each side.
    for (int k = 0; k < 3; ++k) {
        QTest::newRow(qPrintable(receiptSide().kinds[k].text)) << true << k;
        QTest::newRow(qPrintable(paymentSide().kinds[k].text)) << false << k;
    }
}

// Each statement of a save, an edit to another party, account and amount,
// and a delete fails in turn: the file is as before and the failure is said
// once.
void tst_ReceiptBills::faultSweep()
{
    QFETCH(bool, customer);
    QFETCH(int, kind);
    Shop s(customer);
    {
        ScriptedPrompter p;
        // A bill on P2 and A2 that is already saved, so the sweep also shows that other rows stay
        // put.
        ReceiptBill other = s.bill(kind, "P2", "A2", 30);
        QVERIFY(s.save(other));
    }
    ReceiptBill bill = s.bill(kind, "P1", "A1", 40);
    const QList<std::function<BillWriteResult()>> writes = {
        [&] {
            // Works on a copy so that a failed insert leaves bill without a number; the number is
            // kept only when the write succeeds.
            ReceiptBill copy = bill;
            const BillWriteResult r = WriteReceiptBill(s.side(), copy, QStringLiteral("新增"));
            if (r)
                bill = copy;
            return r;
        },
        [&] {
            // The edit moves the bill to P2 and A2 with an amount of 25.
            ReceiptBill copy = s.bill(kind, "P2", "A2", 25);
            copy.billnum = bill.billnum;
            return WriteReceiptBill(s.side(), copy, QStringLiteral("修改"));
        },
        [&] { return DeleteReceiptBill(s.side(), bill.billnum); },
    };
    // The third write is the delete, so it expects deleteFailure; tick runs between attempts.
    sweepWriteFailures(
        writes, [&] { return s.f.dump(); }, [&](int w) { return w == 2 ? deleteFailure : saveFailure; }, tick, 200);
    // A failure inside the sweep would make the checks below misleading.
    if (QTest::currentTestFailed())
        return;
    // After the delete, P1 is back at its opening balances.
    QCOMPARE(s.party("P1"), QStringLiteral("1000|200|800"));
    QVERIFY(s.balancesExact());
}

// ---------------------------------------------------------------- kill test

namespace {

// Runs in the child process: it opens a session at 11:00, edits the bill to P2 and A2 for 60, and
// can be killed before statement killAt.
int runEdit(const QString &folder, const QString &billnum, int killAt)
{
    startChildSession(folder, livePath, QDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    ScriptedPrompter prompter;
    ReceiptBill b;
    b.billnum = billnum;
    b.billdate = QStringLiteral("2024-03-06");
    b.party = QStringLiteral("P2");
    b.partyName = QStringLiteral("乙");
    b.kind = receiptSide().kinds[0].text;
    b.account = QStringLiteral("A2");
    b.amount = 60;
    FundBillLine l;
    l.oldbillnum = QStringLiteral("QCYS-P2");
    l.oldbilltype = QStringLiteral("期初数据");
    l.oldTotsum = l.no = 300;
    l.thisAmount = 60;
    // Two lines of 30 each, together matching the amount of 60.
    b.lines = {l, l};
    b.lines[1].oldbillnum = QStringLiteral("QCYS-P9");
    b.lines[0].thisAmount = b.lines[1].thisAmount = 30;
    setKillAtStatement(killAt);
    const bool ok = WriteReceiptBill(receiptSide(), b, QStringLiteral("修改"));
    // The exit value reports 1 when the edit was written and 0 when it was not.
    return finishChild(ok ? 1 : 0);
}

ChildOutcome runChild(const QString &folder, const QString &billnum, int killAt)
{
    // The arguments match the four that main checks for in its --edit branch.
    return runKillChild({QStringLiteral("--edit"), folder, billnum, QString::number(killAt)});
}

} // namespace

// A receipt's edit to another customer and account, killed before
// statements spread over its run: the file holds the bill as it was or as
// edited, balances included.
void tst_ReceiptBills::killedEdit()
{
    Shop s;
    QString billnum;
    {
        ScriptedPrompter p;
        ReceiptBill b = s.bill(0, "P1", "A1", 95, 5);
        QVERIFY(s.save(b));
        billnum = b.billnum;
    }
    const QString folder = s.f.folder();
    const QString live = folder + livePath;
    // The parent's connections are closed before the file is copied and the children run; the
    // fixture reopens at the end.
    closeAllConnections();
    const QString start = folder + "receipt-before.qdb";
    QVERIFY(QFile::copy(live, start));

    // killAt 0 lets the whole edit run, which gives the statement count and the edited state.
    const ChildOutcome whole = runChild(folder, billnum, 0);
    QCOMPARE(whole.result, 1);
    // More than 8 statements, so the eight kill points below fall at different places.
    QVERIFY(whole.statements > 8);
    const QString before = rowsOfDataFile(s.f, start);
    const QString after = rowsOfDataFile(s.f, live);
    QVERIFY(before != after);

    QList<int> points;
    // With 16 statements, for example, the points are 2, 4, … 16, and then 1 is added.
    for (int i = 1; i <= 8; ++i)
        points << qMax(1, whole.statements * i / 8);
    points << 1;
    int sawBefore = 0;
    for (int n : points) {
        // Every run starts again from the saved copy of the file as it was before the edit.
        replaceDataFile(start, live);
        const ChildOutcome o = runChild(folder, billnum, n);
        QVERIFY2(o.killed, qPrintable(QStringLiteral("statement %1 of %2").arg(n).arg(whole.statements)));
        const QString now = rowsOfDataFile(s.f, live);
        QVERIFY2(now == before || now == after, qPrintable(QStringLiteral("killed before statement %1").arg(n)));
        sawBefore += now == before;
    }
    // At least one kill must have left the bill as it was before the edit.
    QVERIFY(sawBefore > 0);
    QVERIFY(s.f.open());
}

int main(int argc, char **argv)
{
    // Five arguments: the program, --edit, the folder, the bill number and the kill point.
    if (argc == 5 && qstrcmp(argv[1], "--edit") == 0) {
        QCoreApplication app(argc, argv);
        return runEdit(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    QCoreApplication app(argc, argv);
    tst_ReceiptBills test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_receiptbills.moc"
