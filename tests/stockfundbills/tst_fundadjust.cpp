// The account fund adjustment: its checks and account-check choice as
// tables, save, edit and delete over two accounts with balances worked out
// by hand, the balance refusals with their exact texts, every statement
// failed in turn, and the window driven offscreen.
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/fundadjust.h"
#include "stockfundbills/windows/bill_othzjtzfrm.h"
#include "stockfundbills/windows/stockfundbillcommands.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/openbill.h"
#include "writesweep.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <functional>

namespace {

// Checks the fund adjustment's rules as data tables, then its writes against a fixture database.
// Books opens an account set with accounts A1 and A2 and pins the clock, which save() moves a
// minute forward, so bill numbers and stored moments can be compared as exact text. Balances are
// read both from T_bankkey and from the ledger, so a write that updates one but not the other
// shows up. A ScriptedPrompter in each test records the messages shown. A dump of the file taken
// before a refused or failed write must equal the dump after it.
const QString saveFailure = QStringLiteral("保存失败,请关闭程序后再试");
const QString deleteFailure = QStringLiteral("删除失败，数据库连接错误！");
const QString increase = QStringLiteral("资金增加");
const QString decrease = QStringLiteral("资金减少");

// The moment the clock override returns. Books sets it to 2024-03-05 10:00, so the first save() in
// a test stamps 10:01:00 and the second 10:02:00.
QDateTime clockNow;
// save() calls this before each write, so no two writes in a test share a moment.
void tick() { clockNow = clockNow.addSecs(60); }

// A set started in March 2024; accounts A1 现金 and A2 银行 with their
// opening balances (stored as their balances too).
struct Books
{
    Fixture f;
    // Each Books opens its own account set, pins the clock and stores each opening balance as the
    // current balance too. A test therefore starts from balances it can work out by hand: A1 100
    // and A2 50 by default.
    explicit Books(double a1 = 100, double a2 = 50)
    {
        if (!f.open())
            qFatal("cannot open the account set");
        clockNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        setClockOverride([] { return clockNow; });
        // Colum5=0 leaves negative balances allowed until forbidNegative sets it to 1.
        // OpenSettingsRow runs after the write so the settings read from SysSetup follow it.
        f.exec("update SysSetup set SysStat=1, Sysover=0, NowDate='2024-03-01', StartDate='2024-03-01', "
               "MustSelyg=0, Mustzh=0, SaveFalsh=0, Colum5=0, banknum='' where Autoid=1");
        f.exec("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('A1','现金',?,?),('A2','银行',?,?)",
               {a1, a1, a2, a2});
        OpenSettingsRow();
    }
    // Clears the clock override so nothing after this Books reads the pinned moment.
    ~Books() { setClockOverride({}); }
    // balanceRefusals calls this only after its setup bill is saved, so the setup itself is never
    // refused.
    void forbidNegative()
    {
        f.exec("update SysSetup set Colum5=1 where Autoid=1");
        OpenSettingsRow();
    }
    // The stored balance and the one the window's label reads from the ledger.
    QString balance(const QString &account)
    {
        double fromLedger = 0;
        const ReadResult r = ReadAccountLedgerBalance(account, fromLedger);
        // Both figures go into one string, e.g. "130 ledger 130", with "?" where the ledger read
        // finds nothing. A disagreement between the stored balance and the ledger therefore fails
        // the comparison.
        return f.rows("select balance from T_bankkey where num=?", {account}) + " ledger "
               + (r == ReadResult::Found ? QString::number(fromLedger) : QStringLiteral("?"));
    }
};

// The name follows the code: A1 gets 现金 and any other code gets 银行. The fixed ygnum, bmnum, pjnum
// and zy come back in the ledger rows that saveEditDelete compares.
FundAdjustBill billOf(const QString &account, const QString &type, double amount)
{
    FundAdjustBill b;
    b.billdate = QStringLiteral("2024-03-05");
    b.account = account;
    b.accountName = account == u"A1" ? QStringLiteral("现金") : QStringLiteral("银行");
    b.type = type;
    b.amount = amount;
    b.ygnum = QStringLiteral("Y1");
    b.bmnum = QStringLiteral("D1");
    b.pjnum = QStringLiteral("PJ-9");
    b.zy = QStringLiteral("现金长款");
    return b;
}

BillWriteResult save(FundAdjustBill &b)
{
    tick();
    // A bill without a number is written as new (新增) and gets its number back in billnum. A bill
    // with a number is written as an edit (修改).
    return WriteFundAdjustBill(b, b.billnum.isEmpty() ? QStringLiteral("新增") : QStringLiteral("修改"));
}

QString checksText(const QVector<AccountCheck> &checks)
{
    QStringList out;
    for (const AccountCheck &c : checks)
        out << QStringLiteral("%1 %2 %3 %4").arg(c.kind).arg(c.account).arg(c.newAmount).arg(c.oldAmount);
    return out.join(QStringLiteral("; "));
}

// Typed and left, as the keyboard does it.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    // The FocusOut is sent by hand so whatever the edit does on leaving runs right after the keys.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

} // namespace

class tst_FundAdjust : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void saveChecks_data();
    void saveChecks();
    void accountCheckChoice_data();
    void accountCheckChoice();
    void balanceRefusals_data();
    void balanceRefusals();
    void saveEditDelete();
    void faultSweep();
    void savedThroughTheWindow();
};

void tst_FundAdjust::cleanup()
{
    // Deferred deletes are flushed first. Then the window still held by the shared Bill_othzjtzfrm
    // pointer is deleted, so each test starts without an open fund adjustment window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete Bill_othzjtzfrm.data();
}

void tst_FundAdjust::saveChecks_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("type"); // index into fundAdjustTypes()
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("focus"); // -1: passes
    const int A = int(FundAdjustFocus::Amount), Z = int(FundAdjustFocus::Account);
    QTest::newRow("zero as a figure") << 0.0 << "现金" << 0 << "调整金额必需大于零！" << A;
    QTest::newRow("negative") << -5.0 << "现金" << 1 << "调整金额必需大于零！" << A;
    // The amount is checked before the account: -0.01 with no account chosen still reports the
    // amount.
    QTest::newRow("amount before account") << -0.01 << "" << 0 << "调整金额必需大于零！" << A;
    // Past what the books hold: the amount edit's own caption, by the type.
    QTest::newRow("1e12, increase") << 1e12 << "现金" << 0 << "增加金额超出范围！" << A;
    // NaN and infinities count as past the range. The caption follows the type: index 0 reads 增加
    // and index 1 reads 减少. -inf gets the range text rather than the not-above-zero one.
    QTest::newRow("nan, decrease") << qQNaN() << "现金" << 1 << "减少金额超出范围！" << A;
    QTest::newRow("-inf before account") << -qInf() << "" << 1 << "减少金额超出范围！" << A;
    // An account name of one blank counts as none chosen.
    QTest::newRow("no account") << 0.01 << " " << 0 << "请选择账户！" << Z;
    QTest::newRow("passes") << 0.01 << "现金" << 0 << "" << -1;
    // The bound is 1e12 itself, so 999999999999.99 still passes.
    QTest::newRow("just below 1e12 passes") << 999999999999.99 << "现金" << 1 << "" << -1;
}

void tst_FundAdjust::saveChecks()
{
    QFETCH(double, amount);
    QFETCH(QString, account);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, focus);
    // value() gives an empty type for an index past the list.
    const auto r = checkFundAdjustSave(amount, account, fundAdjustTypes().value(type));
    // An empty optional means the save passes. It is compared as an empty text and focus -1.
    QCOMPARE(r ? r->text : QString(), text);
    QCOMPARE(r ? int(r->focus) : -1, focus);
}

void tst_FundAdjust::accountCheckChoice_data()
{
    QTest::addColumn<int>("write"); // FundWrite
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("account");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QString>("storedAccount");
    QTest::addColumn<double>("storedAmount");
    QTest::addColumn<QString>("checks"); // kind account new old; ...
    const int N = int(FundWrite::New), E = int(FundWrite::Edit), D = int(FundWrite::Delete);
    QTest::newRow("new increase") << N << increase << "A1" << 100.0 << "" << "" << 0.0 << "";
    QTest::newRow("new decrease") << N << decrease << "A1" << 100.0 << "" << "" << 0.0 << "0 A1 100 0";
    // The stored account "a1" is taken as the same account as "A1". The edit is therefore checked
    // in place as kind 2, with the new 40 against the stored 100.
    QTest::newRow("increase over increase") << E << increase << "A1" << 40.0 << increase << "a1" << 100.0
                                            << "2 A1 40 100";
    QTest::newRow("decrease over decrease") << E << decrease << "A1" << 150.0 << decrease << "A1" << 100.0
                                            << "1 A1 150 100";
    QTest::newRow("decrease over increase") << E << decrease << "A1" << 30.0 << increase << "A1" << 100.0
                                            << "3 A1 30 100";
    QTest::newRow("increase over decrease") << E << increase << "A1" << 30.0 << decrease << "A1" << 100.0 << "";
    // An increase moved off A1 must be given back by A1 (its stored 100). A2 only gains, so it
    // needs no check. When the type also turns to a decrease, A2 must pay the new 80 as well.
    QTest::newRow("increase moved") << E << increase << "A2" << 80.0 << increase << "A1" << 100.0 << "0 A1 100 0";
    QTest::newRow("decrease moved") << E << decrease << "A2" << 80.0 << decrease << "A1" << 100.0 << "0 A2 80 0";
    QTest::newRow("increase moved, turned") << E << decrease << "A2" << 80.0 << increase << "A1" << 100.0
                                            << "0 A1 100 0; 0 A2 80 0";
    // Deleting an increase takes its 100 back out of A1. Deleting a decrease returns money, so no
    // check is made.
    QTest::newRow("delete increase") << D << "" << "" << 0.0 << increase << "A1" << 100.0 << "0 A1 100 0";
    QTest::newRow("delete decrease") << D << "" << "" << 0.0 << decrease << "A1" << 100.0 << "";
}

void tst_FundAdjust::accountCheckChoice()
{
    QFETCH(int, write);
    QFETCH(QString, type);
    QFETCH(QString, account);
    QFETCH(double, amount);
    QFETCH(QString, storedType);
    QFETCH(QString, storedAccount);
    QFETCH(double, storedAmount);
    QFETCH(QString, checks);
    QCOMPARE(checksText(fundAdjustAccountChecks(FundWrite(write), type, account, amount, storedType, storedAccount,
                                                storedAmount)),
             checks);
}

void tst_FundAdjust::balanceRefusals_data()
{
    QTest::addColumn<double>("a1");         // opening balances
    QTest::addColumn<double>("a2");
    QTest::addColumn<QString>("storedType"); // the bill on A1 before, empty: none
    QTest::addColumn<double>("storedAmount");
    QTest::addColumn<QString>("action"); // new / edit / delete
    QTest::addColumn<QString>("account");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("forbid"); // SysSetup.Colum5
    QTest::addColumn<QString>("message"); // empty: written
    // k1 differs from k0 only by its full stop. It appears only where an edit stays on the same
    // account; new bills, deletes and moves use k0.
    const QString k0 = QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0\r\r账户：");
    const QString k1 = QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0。\r\r账户：");
    QTest::newRow("new decrease over the balance") << 60.0 << 0.0 << "" << 0.0 << "new" << "A1" << 100.0 << true
                                                  << k0 + "A1 / 现金\r\r账户余额:60，本次支出：100";
    QTest::newRow("negative balances allowed") << 60.0 << 0.0 << "" << 0.0 << "new" << "A1" << 100.0 << false << "";
    // A1 opens at -20 and the stored increase brings it to 80. Deleting takes the 100 back out, so
    // the message reads balance 80 against 100.
    QTest::newRow("delete an increase the account spent") << -20.0 << 0.0 << increase << 100.0 << "delete" << ""
                                                          << 0.0 << true
                                                          << k0 + "A1 / 现金\r\r账户余额:80，本次支出：100";
    QTest::newRow("delete a decrease") << 0.0 << 0.0 << decrease << 100.0 << "delete" << "" << 0.0 << true << "";
    // The same-account check is balance + new ≥ old. With -30, the increase gives 70, and 70 + 40
    // = 110 ≥ 100 passes. With -70 the balance is 30, and 30 + 40 = 70 < 100 is refused, shown as
    // 70 against 100.
    QTest::newRow("increase lowered, enough") << -30.0 << 0.0 << increase << 100.0 << "edit" << "A1" << 40.0 << true
                                              << "";
    QTest::newRow("increase lowered, short") << -70.0 << 0.0 << increase << 100.0 << "edit" << "A1" << 40.0 << true
                                             << k1 + "A1 / 现金\r\r账户余额:70，本次支出：100";
    // The stored decrease leaves 120 - 100 = 20. Raising it to 150 needs 20 + 100 = 120 ≥ 150,
    // which fails and is shown as 120 against 150.
    QTest::newRow("decrease raised, short") << 120.0 << 0.0 << decrease << 100.0 << "edit" << "A1" << 150.0 << true
                                            << k1 + "A1 / 现金\r\r账户余额:120，本次支出：150";
    // A1 holds -50 + 100 = 50 and must give the moved increase's 100 back. A2 only gains.
    QTest::newRow("increase moved off a short account") << -50.0 << 500.0 << increase << 100.0 << "edit" << "A2"
                                                        << 100.0 << true
                                                        << k0 + "A1 / 现金\r\r账户余额:50，本次支出：100";
    QTest::newRow("decrease moved onto a short account") << 500.0 << 60.0 << decrease << 100.0 << "edit" << "A2"
                                                         << 100.0 << true
                                                         << k0 + "A2 / 银行\r\r账户余额:60，本次支出：100";
    // A2's 100 equals the 100 it must pay, which passes.
    QTest::newRow("decrease moved, enough") << 500.0 << 100.0 << decrease << 100.0 << "edit" << "A2" << 100.0 << true
                                            << "";
}

// The Part's edge cases against a shop: a refusal says CheckAccountBalance's
// text once and writes nothing; a pass writes.
void tst_FundAdjust::balanceRefusals()
{
    QFETCH(double, a1);
    QFETCH(double, a2);
    QFETCH(QString, storedType);
    QFETCH(double, storedAmount);
    QFETCH(QString, action);
    QFETCH(QString, account);
    QFETCH(double, amount);
    QFETCH(bool, forbid);
    QFETCH(QString, message);
    Books b(a1, a2);
    // Without a stored type the bill is never saved. Its empty number makes the later save() a new
    // bill, and its amount of 0 is replaced before writing.
    FundAdjustBill bill = billOf(QStringLiteral("A1"), storedType.isEmpty() ? decrease : storedType, storedAmount);
    if (!storedType.isEmpty()) {
        // The setup save has its own prompter and runs before forbidNegative. Its messages are not
        // counted, and it cannot be refused.
        ScriptedPrompter setup;
        QVERIFY(save(bill));
    }
    if (forbid)
        b.forbidNegative();
    // A refusal must leave this dump unchanged; a pass must change it.
    const QString before = b.f.dump();
    ScriptedPrompter p;
    BillWriteResult r;
    if (action == u"delete") {
        r = DeleteFundAdjustBill(bill.billnum);
    } else {
        bill.account = account;
        bill.amount = amount;
        r = save(bill);
    }
    if (message.isEmpty()) {
        QVERIFY(r);
        QVERIFY(p.calls().isEmpty());
        QVERIFY(b.f.dump() != before);
    } else {
        QVERIFY(r.wasRefused());
        QCOMPARE(p.texts(), QStringList{message});
        QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
        QCOMPARE(b.f.dump(), before);
    }
}

// A1 opens at 100, A2 at 50: +30 on A1 gives 130, -20 gives 110; the
// decrease edited to 45 on A2 gives A1 130 and A2 5 (its type stays, whatever
// the edit says); deleting the increase brings A1 back to 100.
void tst_FundAdjust::saveEditDelete()
{
    Books b;
    ScriptedPrompter p;
    FundAdjustBill up = billOf(QStringLiteral("A1"), increase, 30);
    QVERIFY(save(up));
    // The number is ZJTZ, then the bill date, then a four-digit serial starting at 0001. The
    // second bill of the day gets 0002.
    QCOMPARE(up.billnum, QStringLiteral("ZJTZ202403050001"));
    const QString ledger = QStringLiteral(
        "select Billdate, billtype, PayGettype, Getsum, Paysum, coalesce(khnum,''), coalesce(gysnum,''), banknum, "
        "NoAccount, Iogoods, Indate, zy, pjnum, ygnum, bmnum, czy from V_BankAllList where Billnum=?");
    QCOMPARE(b.f.rows(ledger, {up.billnum}),
             QStringLiteral("2024-03-05|账户资金调整|资金增加|30|0|||A1|0|0|2024-03-05 10:01:00|现金长款|PJ-9|Y1|D1|Admin"));
    QCOMPARE(b.balance("A1"), QStringLiteral("130 ledger 130"));

    FundAdjustBill down = billOf(QStringLiteral("A1"), decrease, 20);
    QVERIFY(save(down));
    QCOMPARE(down.billnum, QStringLiteral("ZJTZ202403050002"));
    QCOMPARE(b.balance("A1"), QStringLiteral("110 ledger 110"));

    down.account = QStringLiteral("A2");
    down.accountName = QStringLiteral("银行");
    down.amount = 45;
    down.type = increase;
    // The cleared zy comes back empty in both the ledger row and the Q_Cwzjchange row.
    down.zy = QString();
    QVERIFY(save(down));
    QCOMPARE(down.type, decrease);
    QCOMPARE(b.balance("A1"), QStringLiteral("130 ledger 130"));
    QCOMPARE(b.balance("A2"), QStringLiteral("5 ledger 5"));
    // One row, with the first save's moment kept.
    QCOMPARE(b.f.rows(ledger, {down.billnum}),
             QStringLiteral("2024-03-05|账户资金调整|资金减少|0|45|||A2|0|0|2024-03-05 10:02:00||PJ-9|Y1|D1|Admin"));
    QCOMPARE(b.f.rows("select Indate, Tztype, banknum, Tzsum, zy, czy, SetAcc, Totsum, bankkey, SetAcc "
                      "from Q_Cwzjchange where Billnum=?",
                      {down.billnum}),
             QStringLiteral("2024-03-05 10:02:00|资金减少|A2|45||Admin|0|45|银行|0"));

    // A failed delete removes nothing and says so with icon 1.
    const QString before = b.f.dump();
    // The third statement of the delete fails. Setting 0 again lets the later writes run.
    setFailAtStatement(3);
    QVERIFY(!DeleteFundAdjustBill(up.billnum));
    setFailAtStatement(0);
    QCOMPARE(b.f.dump(), before);
    QCOMPARE(p.last().icon, 1);
    QCOMPARE(p.last().text, deleteFailure);
    QCOMPARE(p.last().text2, QStringLiteral("请重新登录软件或联系软件供应商！"));
    p.clear();

    tick();
    QVERIFY(DeleteFundAdjustBill(up.billnum));
    QCOMPARE(b.balance("A1"), QStringLiteral("100 ledger 100"));
    QCOMPARE(b.f.rows("select count(*) from V_BankAllList where Billnum=?", {up.billnum}), QStringLiteral("0"));
    QCOMPARE(b.f.rows("select count(*) from B_Cwzjchange where Billnum=?", {up.billnum}), QStringLiteral("0"));
    // Each write logs one row. The edit logs the account name it moved to (银行), and the delete
    // logs only the number.
    QCOMPARE(b.f.rows("select cztype, Modname, Somelist from Syslogs order by Autoid"),
             QStringLiteral("新增|账户资金调整|单号：%1,账户：现金; 新增|账户资金调整|单号：%2,账户：现金; "
                            "修改|账户资金调整|单号：%2,账户：银行; 删除|账户资金调整|单号：%1")
                 .arg(up.billnum, down.billnum));
    // The only prompts were the failed delete's, cleared above, so the successful writes said
    // nothing.
    QVERIFY(p.calls().isEmpty());
}

// Each statement of a save, an edit that moves the bill to another account
// and a delete fails in turn: the file is as before and the failure is said once.
void tst_FundAdjust::faultSweep()
{
    Books b;
    {
        // The setup save has its own scope, so its prompts are not counted by the sweep.
        ScriptedPrompter p;
        // A2 first gets an increase of 70. An edit moving the decrease onto A2 can then pay for it
        // (50 + 70 = 120 ≥ 35).
        FundAdjustBill other = billOf(QStringLiteral("A2"), increase, 70);
        QVERIFY(save(other));
    }
    FundAdjustBill bill = billOf(QStringLiteral("A1"), decrease, 40);
    const QList<std::function<BillWriteResult()>> writes = {
        [&] {
            FundAdjustBill copy = bill;
            const BillWriteResult r = WriteFundAdjustBill(copy, QStringLiteral("新增"));
            if (r)
                bill = copy;
            return r;
        },
        [&] {
            FundAdjustBill copy = bill;
            // The edit changes a copy, so bill itself keeps A1 and 40.
            copy.account = QStringLiteral("A2");
            copy.amount = 35;
            return WriteFundAdjustBill(copy, QStringLiteral("修改"));
        },
        [&] { return DeleteFundAdjustBill(bill.billnum); },
    };
    sweepWriteFailures(
        writes, [&] { return b.f.dump(); }, [&](int w) { return w == 2 ? deleteFailure : saveFailure; }, tick, 100);
    // Balances are read only when the sweep passed, so a failed sweep reports its own failure
    // alone.
    if (QTest::currentTestFailed())
        return;
    // The decrease moved to A2 and went with the delete.
    QCOMPARE(b.balance("A1"), QStringLiteral("100 ledger 100"));
    // A2 holds 50 + 70 from the setup bill, and A1 is back at its opening 100.
    QCOMPARE(b.balance("A2"), QStringLiteral("120 ledger 120"));
}

// Typed as a bookkeeper types it: the account's balance shows, the type
// relabels the amount, an amount not above zero (empty, "0", "0.00", "-5",
// a lone "-" pasted) is refused with the text and writes nothing; the saved
// bill moves the label, opens by number and is deleted.
void tst_FundAdjust::savedThroughTheWindow()
{
    Books b;
    ScriptedPrompter p;
    registerStockFundBillCommands();
    QPointer<TBill_othzjtzfrm> w = ShowFundAdjustBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("账户资金调整"));
    // A fund adjustment shows no grid, no customer or supplier fields and no yhje. The balance
    // label stays hidden until an account is given.
    QVERIFY(w->DBGridEh1->isHidden());
    QVERIFY(w->kh->isHidden() && w->gys->isHidden() && w->yhje->isHidden());
    QVERIFY(w->Label3->isHidden());
    QCOMPARE(w->cb1->currentText(), increase);

    // Typing the code A1 sets BankNum and shows A1's balance, here the opening 100. After opening
    // by number the edit reads 现金.
    typeInto(w->sfkzh, QStringLiteral("A1"));
    QCOMPARE(w->BankNum, QStringLiteral("A1"));
    QVERIFY(!w->Label3->isHidden());
    QCOMPARE(w->Label3->text(), QStringLiteral("账户余额 ：100"));
    auto amountCaption = [&] {
        // The amount caption is the label at row 1, column 2 of headerGrid, and it changes with
        // cb1.
        return qobject_cast<QLabel *>(w->headerGrid->itemAtPosition(1, 2)->widget())->text();
    };
    w->cb1->setCurrentIndex(1);
    QCOMPARE(amountCaption(), QStringLiteral("减少金额*："));

    for (const char *amount : {"", "0", "-", "0.00", "-5"}) {
        w->sfkje->setFocus();
        w->sfkje->selectAll();
        // An empty amount is made by deleting the selection, since there is nothing to paste.
        if (*amount)
            pasteInto(w->sfkje, QString::fromLatin1(amount));
        else
            w->sfkje->del();
        QCOMPARE(w->sfkje->text(), QString::fromLatin1(amount));
        QVERIFY(!w->BsaveClick());
        // Each refusal is a single message with icon 2, and it puts focus back on the amount.
        QCOMPARE(p.texts(), QStringList{QStringLiteral("调整金额必需大于零！")});
        QCOMPARE(p.last().icon, 2);
        QCOMPARE(w->focusWidget(), w->sfkje);
        p.clear();
    }
    QCOMPARE(b.f.scalar("select count(*) from B_Cwzjchange").toInt(), 0);

    // 30 as a decrease leaves A1 at 100 - 30 = 70. The label and the stored balance both show this
    // after the save.
    typeInto(w->sfkje, QStringLiteral("30"));
    QVERIFY(w->BsaveClick());
    QVERIFY(p.calls().isEmpty());
    QCOMPARE(w->EditState, int(BillBrowse));
    const QString number = w->Billnum->text();
    QCOMPARE(number, QStringLiteral("ZJTZ202403050001"));
    QCOMPARE(w->Label3->text(), QStringLiteral("账户余额 ：70"));
    QCOMPARE(b.balance("A1"), QStringLiteral("70 ledger 70"));

    // Opened by number it shows the stored decrease; editing keeps the type.
    w->BaddClick();
    QVERIFY(w->Label3->isHidden());
    QCOMPARE(amountCaption(), QStringLiteral("增加金额*："));
    QVERIFY(OpenBillByNumber(QStringLiteral("mainfrm"), number));
    // Opening by number reuses the window already open.
    QCOMPARE(Bill_othzjtzfrm.data(), w.data());
    QCOMPARE(w->Billnum->text(), number);
    QCOMPARE(w->cb1->currentIndex(), 1);
    QCOMPARE(amountCaption(), QStringLiteral("减少金额*："));
    QCOMPARE(w->sfkzh->text(), QStringLiteral("现金"));
    // Editing locks the type list while the header panel stays enabled.
    QVERIFY(w->BeditClick());
    QVERIFY(!w->cb1->isEnabled());
    QVERIFY(w->Panel2->isEnabled());
    QVERIFY(w->BqxClick());
    // Browsing locks the header panel, not the type list itself.
    QVERIFY(w->cb1->isEnabledTo(w->Panel2));

    // Answer 1 confirms the delete question.
    p.answer(1);
    QVERIFY(w->BdelClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("确认删除此单据吗？")});
    QCOMPARE(b.f.scalar("select count(*) from V_BankAllList").toInt(), 0);
    QCOMPARE(b.balance("A1"), QStringLiteral("100 ledger 100"));
}

QTEST_MAIN(tst_FundAdjust)
#include "tst_fundadjust.moc"
