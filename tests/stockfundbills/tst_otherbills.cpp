// The other receipt, the other payment and the fee bill: the line cleaning
// with its questions, the account checks with CheckAccountBalance's texts,
// what a save, an edit and a delete leave in the books, and every statement
// of them failed in turn.
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/otherbills.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/balances.h"
#include "writesweep.h"

#include <QtTest>

#include <functional>

namespace {

// Expected failure texts: the second for the delete (write index 2), the first for the new and
// edit writes.
const QString saveFailure = QStringLiteral("保存失败,请关闭程序后再试");
const QString deleteFailure = QStringLiteral("删除失败，数据库连接错误！");

// The clock read by the override set in Books. Each tick moves it a minute, so a write after one
// tick stamps 10:01:00 and one without a tick stamps 10:00:00.
QDateTime otherClock;
void otherTick() { otherClock = otherClock.addSecs(60); }

// 0 gives the receipt kind, 1 the payment kind, and any other index the fee kind, matching the
// kind columns below.
const OtherBillKind &kindAt(int i)
{
    return i == 0 ? otherReceiptKind() : i == 1 ? otherPaymentKind() : feeBillKind();
}

// A started set: 现金 (A) holds 1000, 工商银行 (B) 80, 农业银行 (C) nothing;
// 城东批发部 owes 300 and paid 50 ahead; 宏达 is owed 200.
struct Books
{
    Fixture f;
    // A failed open aborts the run, since each test works on this set.
    Books()
    {
        if (!f.open())
            qFatal("cannot open the account set");
        otherClock = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        // The override reads otherClock on every call, and the destructor removes it so it does
        // not outlive the test.
        setClockOverride([] { return otherClock; });
        f.exec("update SysSetup set SysStat=1, Sysover=0, NowDate='2024-03-01', StartDate='2024-03-01', "
               "MustSelyg=0, Mustzh=0, SaveFalsh=0, Colum5=0 where Autoid=1");
        f.exec("insert into T_bankkey(num, bankkey, orgbalance, balance) values"
               "('A','现金',1000,1000),('B','工商银行',80,80),('C','农业银行',0,0)");
        // K1 starts owing 300 with 50 paid ahead, a balance of 250, and G1 is owed 200. parties()
        // shows these sums so tests can prove that bills leave them alone.
        f.exec("insert into T_kh(khnum,khname,Qcys,Qcyus,YsSum,YusSum,BalSum) values('K1','城东批发部',300,50,300,50,250)");
        f.exec("insert into T_gys(gysnum,gysname,Qcyf,Qcyuf,YfSum,YufSum,BalSum) values('G1','宏达',200,0,200,0,200)");
        OpenSettingsRow();
    }
    ~Books() { setClockOverride({}); }
    QString balances() { return f.rows("select num, balance from T_bankkey order by num"); }
    QString parties()
    {
        // Customer sums, then supplier sums, split by a slash into one comparable string.
        return f.rows("select YsSum, YusSum, BalSum from T_kh") + " / " + f.rows("select YfSum, YufSum, BalSum from T_gys");
    }
    QString ledger(const QString &billnum)
    {
        // Absent party numbers compare as empty columns, and rowid keeps the lines in written
        // order.
        return f.rows("select banknum, billtype, PayGettype, Getsum, Paysum, coalesce(khnum,''), coalesce(gysnum,''), "
                      "NoAccount, Indate, zy, pjnum, czy from V_BankAllList where Billnum=? order by rowid",
                      {billnum});
    }
};

// "item:amount:rem;..." as lines.
QVector<OtherBillLine> linesOf(const QString &text)
{
    QVector<OtherBillLine> lines;
    // Empty parts are skipped, and value() gives empty text or 0 for missing fields. So :100 is a
    // line with no item and amount 100, and a non-number amount becomes 0.
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = part.split(u':');
        lines.append({f.value(0), f.value(1).toDouble(), f.value(2)});
    }
    return lines;
}

// Remarks are left out; QString::number prints 50 for 50.0, as the kept column expects.
QString textOf(const QVector<OtherBillLine> &lines)
{
    QStringList out;
    for (const OtherBillLine &l : lines)
        out << l.item + u':' + QString::number(l.amount);
    return out.join(u';');
}

// Only the fee bill (kind 2) gets no customer. The document number is padded with spaces so tests
// can see where it is trimmed.
OtherBill billOf(int kind, const QString &account, const QString &accountName, const QString &lines)
{
    OtherBill b;
    b.billdate = QStringLiteral("2024-03-05");
    b.account = account;
    b.accountName = accountName;
    if (kind != 2)
        b.khnum = QStringLiteral("K1");
    b.ygnum = QStringLiteral("Y1");
    b.bmnum = QStringLiteral("D1");
    b.pjnum = QStringLiteral(" PJ-1 ");
    b.zy = QStringLiteral("三月");
    b.lines = linesOf(lines);
    return b;
}

// Each check is written as kind, account, new and old amount, joined by a semicolon and space. No
// checks give an empty string.
QString checksText(const QVector<AccountCheck> &checks)
{
    QStringList out;
    for (const AccountCheck &c : checks)
        out << QStringLiteral("%1 %2 %3 %4").arg(c.kind).arg(c.account).arg(c.newAmount).arg(c.oldAmount);
    return out.join(QStringLiteral("; "));
}

} // namespace

class tst_OtherBills : public QObject
{
    Q_OBJECT
private slots:
    void lineCleaning_data();
    void lineCleaning();
    void accountChecks_data();
    void accountChecks();
    void receiptNamingACustomer();
    void feeBillRows();
    void refusedByTheAccount();
    void faultSweep_data();
    void faultSweep();
};

void tst_OtherBills::lineCleaning_data()
{
    // answers queues the replies to the prompts in order, walked is the cleaning result, kept is
    // the lines left as item:amount, and questions are the prompt texts in order.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("walked");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("questions");
    // An amount with no item is dropped without asking.
    QTest::newRow("amount without item: dropped, no question") << 0 << ":100;房租:50" << QList<int>{} << true
                                                               << "房租:50" << QStringList{};
    // The silent drop shifts the count: 租金 is the third line typed but the second kept, so it is
    // asked about as the 2nd.
    QTest::newRow("counter names the zero line by the lines kept")
        << 0 << "利息:100;:5;租金:0" << QList<int>{1} << true << "利息:100"
        << QStringList{"第2条单据的收款金额为 0 ，是否删除？"};
    QTest::newRow("two zero lines, both asked as the same position")
        << 1 << "A:0;B:0;C:3" << QList<int>{1, 1} << true << "C:3"
        << QStringList{"第1条单据的付款金额为 0 ，是否删除？", "第1条单据的付款金额为 0 ，是否删除？"};
    // The answer 2 reads as no. Cleaning returns false and keeps every line from the refused one
    // on, while the item-less line before it stays dropped.
    QTest::newRow("cancel stops; the silent drop before it stays") << 2 << ":1;运费:0;车费:5" << QList<int>{2} << false
                                                                   << "运费:0;车费:5"
                                                                   << QStringList{"第1条单据的费用金额为 0 ，是否删除？"};
    // Only zero amounts are asked about; a negative payment line is kept.
    QTest::newRow("a negative payment line is kept") << 1 << "退押金:-5" << QList<int>{} << true << "退押金:-5"
                                                     << QStringList{};
    // An item of only spaces counts as none, so the line goes silently and nothing is kept.
    QTest::newRow("blank item text counts as none") << 2 << "  :9" << QList<int>{} << true << "" << QStringList{};
}

void tst_OtherBills::lineCleaning()
{
    QFETCH(int, kind);
    QFETCH(QString, lines);
    QFETCH(QList<int>, answers);
    QFETCH(bool, walked);
    QFETCH(QString, kept);
    QFETCH(QStringList, questions);
    QVector<OtherBillLine> l = linesOf(lines);
    QStringList asked;
    // The callback records each question and answers yes only when the next queued answer is 1. An
    // empty queue answers no.
    const bool r = cleanOtherBillLines(kindAt(kind), l, [&](const QString &q) {
        asked << q;
        return !answers.isEmpty() && answers.takeFirst() == 1;
    });
    QCOMPARE(r, walked);
    QCOMPARE(textOf(l), kept);
    QCOMPARE(asked, questions);
}

void tst_OtherBills::accountChecks_data()
{
    // stored holds the saved bill's account and amount, an empty account meaning none. calls is
    // the list otherBillAccountChecks must build, and text is the one refusal, empty when the
    // checks pass.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("write");
    QTest::addColumn<QString>("account");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("stored"); // account,amount
    QTest::addColumn<bool>("forbid");    // Colum5
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("text");
    const int n = int(FundWrite::New), e = int(FundWrite::Edit), d = int(FundWrite::Delete);
    const QString kind0 = QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0\r\r账户：");
    const QString kind12 = QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0。\r\r账户：");
    // A holds 1000, B 80, C 0. Kinds: 0 receipt, 1 payment, 2 fee.
    QTest::newRow("receipt, new: money comes in") << 0 << n << "B" << 500.0 << ",0" << true << "" << "";
    // Lowering a receipt on the same account is a kind-2 check: 80 plus the new 200 is 280, short
    // of the 500 received.
    QTest::newRow("receipt, edit 500 to 200, same account short")
        << 0 << e << "B" << 200.0 << "B,500" << true << "2 B 200 500"
        << kind12 + "B / 工商银行\r\r账户余额:280，本次支出：500";
    QTest::newRow("receipt, edit 500 to 200, negatives allowed") << 0 << e << "B" << 200.0 << "B,500" << false
                                                                 << "2 B 200 500" << "";
    // The lower-case b still counts as the stored B, and 80 plus 200 covers 250. The check keeps
    // the account as typed.
    QTest::newRow("receipt, edit on the same account, covered") << 0 << e << "b" << 200.0 << "B,250" << true
                                                                << "2 b 200 250" << "";
    // Moving the receipt makes B give back all 500 as a kind-0 check against its 80.
    QTest::newRow("receipt, moved: the former account gives it back")
        << 0 << e << "A" << 500.0 << "B,500" << true << "0 B 500 0"
        << kind0 + "B / 工商银行\r\r账户余额:80，本次支出：500";
    // With no stored account there is nothing to give back, and money coming in needs no check.
    QTest::newRow("receipt, account added on edit") << 0 << e << "B" << 500.0 << ",500" << true << "" << "";
    // Deleting a receipt checks its account for the whole stored amount: B's 80 falls short, while
    // A's 1000 covers it.
    QTest::newRow("receipt, delete short") << 0 << d << "" << 0.0 << "B,500" << true << "0 B 500 0"
                                           << kind0 + "B / 工商银行\r\r账户余额:80，本次支出：500";
    QTest::newRow("receipt, delete covered") << 0 << d << "" << 0.0 << "A,500" << true << "0 A 500 0" << "";
    // A new payment is a kind-0 check for the total on the chosen account; with no account,
    // nothing is checked.
    QTest::newRow("payment, new, short") << 1 << n << "B" << 300.0 << ",0" << true << "0 B 300 0"
                                         << kind0 + "B / 工商银行\r\r账户余额:80，本次支出：300";
    QTest::newRow("payment, new, short, negatives allowed") << 1 << n << "B" << 300.0 << ",0" << false << "0 B 300 0"
                                                            << "";
    QTest::newRow("payment, new, no account") << 1 << n << "" << 300.0 << ",0" << true << "" << "";
    // Raising a payment on the same account adds the old amount back: C's 0 plus 300 is 300, short
    // of 350. B's 80 plus 300 covers it.
    QTest::newRow("payment, edit 300 to 350 on the same account")
        << 1 << e << "C" << 350.0 << "C,300" << true << "1 C 350 300"
        << kind12 + "C / 农业银行\r\r账户余额:300，本次支出：350";
    QTest::newRow("payment, edit 300 to 350, 80 on hand") << 1 << e << "B" << 350.0 << "B,300" << true
                                                          << "1 B 350 300" << "";
    // Deleting a payment or a fee builds no check, whatever the stored amount.
    QTest::newRow("payment, delete never checks") << 1 << d << "" << 0.0 << "C,300" << true << "" << "";
    QTest::newRow("fee, new, short") << 2 << n << "C" << 10.0 << ",0" << true << "0 C 10 0"
                                     << kind0 + "C / 农业银行\r\r账户余额:0，本次支出：10";
    // A fee moved to another account gets a kind-0 check on the new account only; clearing the
    // account builds none.
    QTest::newRow("fee, edit moved to another account") << 2 << e << "B" << 100.0 << "A,100" << true << "0 B 100 0"
                                                        << kind0 + "B / 工商银行\r\r账户余额:80，本次支出：100";
    QTest::newRow("fee, edit, account cleared") << 2 << e << "" << 100.0 << "A,100" << true << "" << "";
    QTest::newRow("fee, delete never checks") << 2 << d << "" << 0.0 << "C,999" << true << "" << "";
}

void tst_OtherBills::accountChecks()
{
    QFETCH(int, kind);
    QFETCH(int, write);
    QFETCH(QString, account);
    QFETCH(double, total);
    QFETCH(QString, stored);
    QFETCH(bool, forbid);
    QFETCH(QString, calls);
    QFETCH(QString, text);
    Books b;
    // forbid maps to Colum5, and the settings are reopened before checking.
    QVERIFY(b.f.exec("update SysSetup set Colum5=?", {forbid ? 1 : 0}));
    OpenSettingsRow();
    // The stored text splits into account and amount, so ,0 gives an empty account.
    const QStringList s = stored.split(u',');
    const QVector<AccountCheck> checks =
        otherBillAccountChecks(kindAt(kind), FundWrite(write), account, total, s[0], s[1].toDouble());
    QCOMPARE(checksText(checks), calls);
    ScriptedPrompter p;
    // Checks pass exactly when no refusal is expected, and then no prompt is shown.
    QCOMPARE(runAccountChecks(checks), text.isEmpty());
    QCOMPARE(p.texts(), text.isEmpty() ? QStringList() : QStringList{text});
}

// An other receipt naming 城东批发部: the account moves by the total, the
// customer's balances stay; an edit leaves one set of rows with the first
// save's moment; the delete brings the account back.
void tst_OtherBills::receiptNamingACustomer()
{
    Books b;
    ScriptedPrompter p;
    const QString before = b.parties();
    OtherBill bill = billOf(0, "B", "工商银行", "利息收入:120:季度利息;废品收入:30.5:");
    // One tick before the save, so the rows carry 10:01:00.
    otherTick();
    QVERIFY(WriteOtherBill(otherReceiptKind(), bill, QStringLiteral("新增")));
    // This is the day's first receipt, so its number ends in 0001.
    QCOMPARE(bill.billnum, QStringLiteral("QTSK202403050001"));
    // B gains both lines, 120 and 30.5, on top of its 80.
    QCOMPARE(b.balances(), QStringLiteral("A|1000; B|230.5; C|0"));
    QCOMPARE(b.parties(), before);
    // Rows carry the line's remark as zy and the document number as typed; the header keeps it trimmed.
    QCOMPARE(b.ledger(bill.billnum),
             QStringLiteral("B|其他收款单|利息收入|120|0|K1||1|2024-03-05 10:01:00|季度利息| PJ-1 |Admin; "
                            "B|其他收款单|废品收入|30.5|0|K1||1|2024-03-05 10:01:00|| PJ-1 |Admin"));
    // The header holds the total 150.5 with the trimmed document number, and the query view adds
    // the customer and account names.
    QCOMPARE(b.f.rows("select Getsum, pjnum, Banknum, khnum, gysnum, zy, Totsum, khname, bankkey from Q_othget"),
             QStringLiteral("150.5|PJ-1|B|K1||三月|150.5|城东批发部|工商银行"));
    QCOMPARE(b.f.rows("select intype, unitsum, rem, Rownum, Billdate, pjnum, khname, bankkey, czy from Q_othgetlist "
                      "order by Rownum"),
             QStringLiteral("利息收入|120|季度利息|1|2024-03-05|PJ-1|城东批发部|工商银行|Admin; "
                            "废品收入|30.5||2|2024-03-05|PJ-1|城东批发部|工商银行|Admin"));

    // The edit moves the receipt to A, replaces both lines with one of 40, and swaps the customer
    // for supplier G1.
    OtherBill edited = billOf(0, "A", "现金", "租金收入:40:");
    edited.billnum = bill.billnum;
    edited.khnum.clear();
    edited.gysnum = QStringLiteral("G1");
    otherTick();
    QVERIFY(WriteOtherBill(otherReceiptKind(), edited, QStringLiteral("修改")));
    // The 150.5 leaves B and 40 enters A, while the party sums stay as they were.
    QCOMPARE(b.balances(), QStringLiteral("A|1040; B|80; C|0"));
    QCOMPARE(b.parties(), before);
    QCOMPARE(b.ledger(bill.billnum),
             QStringLiteral("A|其他收款单|租金收入|40|0||G1|1|2024-03-05 10:01:00|| PJ-1 |Admin"));
    // The old lines are replaced, not added to, so one list row remains.
    QCOMPARE(b.f.rows("select count(*) from B_othgetlist"), QStringLiteral("1"));
    // A full recompute agrees with the stored figures.
    for (const char *code : {"A", "B"})
        QVERIFY(RecalcBalance(QStringLiteral("bank"), QString::fromLatin1(code), 0));
    // Recomputing the parties as well must leave their sums as set up.
    QVERIFY(RecalcBalance(QStringLiteral("kh"), QStringLiteral("K1"), 0));
    QVERIFY(RecalcBalance(QStringLiteral("gys"), QStringLiteral("G1"), 0));
    QCOMPARE(b.balances(), QStringLiteral("A|1040; B|80; C|0"));
    QCOMPARE(b.parties(), before);

    // Deleting the edited receipt takes the 40 back out of A and leaves no header, line or ledger
    // rows.
    QVERIFY(DeleteOtherBill(otherReceiptKind(), bill.billnum));
    QCOMPARE(b.balances(), QStringLiteral("A|1000; B|80; C|0"));
    QCOMPARE(b.f.rows("select count(*) from V_BankAllList"), QStringLiteral("0"));
    QCOMPARE(b.f.rows("select (select count(*) from B_Othget) + (select count(*) from B_othgetlist)"),
             QStringLiteral("0"));
    // There is one log row per write, each naming the account it was saved on.
    QCOMPARE(b.f.rows("select cztype, Modname, Somelist from Syslogs order by Autoid"),
             QStringLiteral("新增|其他收款单|单号：%1,付款账户：工商银行; 修改|其他收款单|单号：%1,付款账户：现金; "
                            "删除|其他收款单|单号：%1")
                 .arg(bill.billnum));
    QVERIFY(p.calls().isEmpty());
}

// The fee bill numbers FYZC, names no party, writes "费用单" rows without
// NoAccount; the other payment keeps a negative line.
void tst_OtherBills::feeBillRows()
{
    Books b;
    ScriptedPrompter p;
    // Written without a tick, so its rows stamp 10:00:00.
    OtherBill fee = billOf(2, "A", "现金", "运费:60:;差旅费:40:出差");
    fee.khnum = QStringLiteral("K1"); // a stray party is not written
    QVERIFY(WriteOtherBill(feeBillKind(), fee, QStringLiteral("新增")));
    QVERIFY(fee.billnum.startsWith(QStringLiteral("FYZC20240305")));
    // Fee rows go on the pay side with both party columns empty and NoAccount 0, where the receipt
    // rows had 1.
    QCOMPARE(b.ledger(fee.billnum),
             QStringLiteral("A|费用单|运费|0|60|||0|2024-03-05 10:00:00|| PJ-1 |Admin; "
                            "A|费用单|差旅费|0|40|||0|2024-03-05 10:00:00|出差| PJ-1 |Admin"));
    QCOMPARE(b.f.rows("select Paysum, Totsum, bankkey from Q_othfare"), QStringLiteral("100|100|现金"));
    QCOMPARE(b.f.rows("select faretype, unitsum, bankkey from Q_othfarelist order by Rownum"),
             QStringLiteral("运费|60|现金; 差旅费|40|现金"));

    // The payment's total is 500 less the 50 line. A ends at 1000 less the 100 fee and the 450
    // payment.
    OtherBill pay = billOf(1, "A", "现金", "房租:500:;退押金:-50:");
    QVERIFY(WriteOtherBill(otherPaymentKind(), pay, QStringLiteral("新增")));
    QCOMPARE(pay.billnum, QStringLiteral("QTFK202403050001"));
    QCOMPARE(b.f.rows("select Paysum from B_Othpay"), QStringLiteral("450"));
    QCOMPARE(b.f.rows("select outtype, Outunitsum from Q_othPaylist order by Rownum"),
             QStringLiteral("房租|500; 退押金|-50"));
    QCOMPARE(b.balances(), QStringLiteral("A|450; B|80; C|0"));
    QVERIFY(p.calls().isEmpty());
}

// With negatives forbidden, a payment the account cannot cover writes
// nothing; deleting a receipt its account already spent is refused.
void tst_OtherBills::refusedByTheAccount()
{
    Books b;
    // Colum5=1 forbids negative balances from here on.
    QVERIFY(b.f.exec("update SysSetup set Colum5=1"));
    OpenSettingsRow();
    ScriptedPrompter p;
    OtherBill rec = billOf(0, "C", "农业银行", "利息:500:");
    // C receives 500 and then pays 300, leaving 200.
    QVERIFY(WriteOtherBill(otherReceiptKind(), rec, QStringLiteral("新增")));
    OtherBill pay = billOf(1, "C", "农业银行", "房租:300:");
    QVERIFY(WriteOtherBill(otherPaymentKind(), pay, QStringLiteral("新增")));
    const QString dump = b.f.dump();
    // Deleting the receipt would need C to give back 500 from 200. It is refused rather than
    // failed, with exactly the one prompt below.
    const BillWriteResult r = DeleteOtherBill(otherReceiptKind(), rec.billnum);
    QVERIFY(!r && r.wasRefused());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0\r\r账户：C / 农业银行"
                                                   "\r\r账户余额:200，本次支出：500")});
    // A fee of 201 on the 200 left is refused too.
    OtherBill more = billOf(2, "C", "农业银行", "运费:201:");
    QVERIFY(WriteOtherBill(feeBillKind(), more, QStringLiteral("新增")).wasRefused());
    // Neither refusal changed the file.
    QCOMPARE(b.f.dump(), dump);
}

void tst_OtherBills::faultSweep_data()
{
    QTest::addColumn<int>("kind");
    // One run of the sweep for each kind.
    QTest::newRow("其他收款单") << 0;
    QTest::newRow("其他付款单") << 1;
    QTest::newRow("费用支出单") << 2;
}

// Each statement of a save, an edit moving the account and a delete fails
// in turn: the file is as before and the failure is said once.
void tst_OtherBills::faultSweep()
{
    QFETCH(int, kind);
    const OtherBillKind &k = kindAt(kind);
    Books b;
    {
        ScriptedPrompter p;
        // A bill of 7 on A, saved first outside the sweep, must survive every failed attempt.
        OtherBill other = billOf(kind, "A", "现金", "杂项:7:");
        QVERIFY(WriteOtherBill(k, other, QStringLiteral("新增")));
    }
    OtherBill bill = billOf(kind, "A", "现金", "一:10:;二:20:备注");
    const QList<std::function<BillWriteResult()>> writes = {
        [&] {
            // The new write keeps the copy only when it succeeds, so the later writes use the
            // saved number.
            OtherBill copy = bill;
            const BillWriteResult r = WriteOtherBill(k, copy, QStringLiteral("新增"));
            if (r)
                bill = copy;
            return r;
        },
        [&] {
            // The edit moves the bill to B, with three lines in place of two.
            OtherBill copy = billOf(kind, "B", "工商银行", "三:5:;四:6:;五:7:");
            copy.billnum = bill.billnum;
            return WriteOtherBill(k, copy, QStringLiteral("修改"));
        },
        [&] { return DeleteOtherBill(k, bill.billnum); },
    };
    // Writes run in the order new, edit, delete. The expected text is chosen by write index, and
    // the clock ticks between attempts.
    sweepWriteFailures(
        writes, [&] { return b.f.dump(); }, [&](int w) { return w == 2 ? deleteFailure : saveFailure; }, otherTick,
        100);
    // When the sweep has already failed, the balance check is skipped.
    if (QTest::currentTestFailed())
        return;
    // Only the bill of 7 is left on A: a receipt adds it, while a payment or fee takes it away.
    QCOMPARE(b.balances(), kind == 0 ? QStringLiteral("A|1007; B|80; C|0") : QStringLiteral("A|993; B|80; C|0"));
}

QTEST_MAIN(tst_OtherBills)
#include "tst_otherbills.moc"
