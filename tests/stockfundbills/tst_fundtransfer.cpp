// The fund transfer over three accounts: its save checks and balance checks
// with their texts, an edit moved to another in-account with every balance
// worked out by hand, every statement failed in turn, and one transfer
// typed and saved in its window.
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/fundtransfer.h"
#include "stockfundbills/windows/bill_othbankdbfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/balances.h"
#include "writesweep.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QtTest>

#include <functional>

namespace {

// Texts the fault sweep expects to be shown once when a statement fails: the second for the delete
// (write index 2), the first for the new and edit writes.
const QString transferSaveFailure = QStringLiteral("保存失败,请关闭程序后再试");
const QString transferDeleteFailure = QStringLiteral("删除失败，数据库连接错误！");

// The moment the overridden clock reports. Each tick adds one minute, so a write made after a
// single tick stamps 10:01:00, one minute after the set-up time.
QDateTime transferClock;
void transferTick() { transferClock = transferClock.addSecs(60); }

// A started set with 现金 (A) holding 1000, 工商银行 (B) 80 and 农业银行 (C) nothing.
struct Accounts
{
    Fixture f;
    // A fixture that fails to open aborts the whole run with qFatal, since every test here reads
    // and writes through it.
    Accounts()
    {
        if (!f.open())
            qFatal("cannot open the account set");
        transferClock = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        // The override reads transferClock each time it is called, so later ticks change what the
        // code under test sees. The destructor clears it so no later test inherits it.
        setClockOverride([] { return transferClock; });
        // Colum5=0 lets balances go below zero by default; accountChecks sets it per row through
        // its forbid column.
        f.exec("update SysSetup set SysStat=1, Sysover=0, NowDate='2024-03-01', StartDate='2024-03-01', "
               "MustSelyg=0, Mustzh=0, SaveFalsh=0, Colum5=0 where Autoid=1");
        f.exec("insert into T_bankkey(num, bankkey, orgbalance, balance) values"
               "('A','现金',1000,1000),('B','工商银行',80,80),('C','农业银行',0,0)");
        // Called after the SysSetup and account rows are written, and again in accountChecks after
        // Colum5 changes, so the settings come from the updated row.
        OpenSettingsRow();
    }
    ~Accounts() { setClockOverride({}); }
    // Columns are joined by | and rows by a semicolon, as in A|700; B|380; C|0. Ordering by code
    // keeps the text stable.
    QString balances() { return f.rows("select num, balance from T_bankkey order by num"); }
    // coalesce turns an absent customer or supplier number into an empty column. Ordering by rowid
    // keeps the rows as written, with the out-row before the in-row in every expectation.
    QString ledger(const QString &billnum)
    {
        return f.rows("select Billdate, banknum, billtype, PayGettype, Getsum, Paysum, coalesce(khnum,''), "
                      "coalesce(gysnum,''), NoAccount, Indate, zy, pjnum, ygnum, bmnum, czy "
                      "from V_BankAllList where Billnum=? order by rowid",
                      {billnum});
    }
};

// Every transfer built here shares the date, staff, department, document number and summary, so
// tests differ only in accounts and amount. A code missing from the map gets an empty name.
FundTransfer transferOf(const QString &out, const QString &in, double amount)
{
    static const QMap<QString, QString> names = {{"A", "现金"}, {"B", "工商银行"}, {"C", "农业银行"}};
    FundTransfer t;
    t.billdate = QStringLiteral("2024-03-05");
    t.outAccount = out;
    t.inAccount = in;
    t.outName = names.value(out);
    t.inName = names.value(in);
    t.amount = amount;
    t.ygnum = QStringLiteral("Y1");
    t.bmnum = QStringLiteral("D1");
    t.pjnum = QStringLiteral("PJ-9");
    t.zy = QStringLiteral("存现");
    return t;
}

// The FocusOut is sent by hand so whatever the field does on being left runs even though the
// window never really loses focus during the test.
void typeAndLeave(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

// Each check becomes kind, account, new and old amount, e.g. 1 B 150 100. Checks are joined by a
// semicolon and space, and an empty list gives an empty string.
QString checksText(const QVector<AccountCheck> &checks)
{
    QStringList out;
    for (const AccountCheck &c : checks)
        out << QStringLiteral("%1 %2 %3 %4").arg(c.kind).arg(c.account).arg(c.newAmount).arg(c.oldAmount);
    return out.join(QStringLiteral("; "));
}

} // namespace

class tst_FundTransfer : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void saveChecks_data();
    void saveChecks();
    void accountChecks_data();
    void accountChecks();
    void editMovedToAnotherInAccount();
    void faultSweep();
    void savedThroughTheWindow();
};

// Deferred deletes are delivered first, so windows already scheduled for deletion are gone before
// the form's global pointer is deleted, leaving no window to the next test.
void tst_FundTransfer::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete Bill_Othbankdbfrm.data();
}

// The rows fix the order of the checks. The amount is judged first, so even empty accounts give
// the amount text; then come the out-account, the in-account and the same-name test. A blank
// out-text counts as none, and a padded name equals the plain one.
void tst_FundTransfer::saveChecks_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("focus");
    // Focus targets are stored as ints so they fit a test column; the passing row's 0 is never
    // compared.
    const int amount = int(TransferFocus::Amount), out = int(TransferFocus::OutAccount),
              in = int(TransferFocus::InAccount);
    QTest::newRow("0") << "0" << "现金" << "工商银行" << "调拨金额必需大于零！" << amount;
    QTest::newRow("0.00") << "0.00" << "现金" << "工商银行" << "调拨金额必需大于零！" << amount;
    QTest::newRow("-5") << "-5" << "现金" << "工商银行" << "调拨金额必需大于零！" << amount;
    QTest::newRow("amount before accounts") << "" << "" << "" << "调拨金额必需大于零！" << amount;
    QTest::newRow("no out-account") << "10" << " " << "工商银行" << "请选择转出账户！" << out;
    QTest::newRow("no in-account") << "10" << "现金" << "" << "请选择转入账户！" << in;
    QTest::newRow("same name") << "10" << "现金" << " 现金 " << "转出账户与转入账户不能为同一个账户！" << out;
    QTest::newRow("passes") << "0.01" << "现金" << "工商银行" << "" << 0;
}

void tst_FundTransfer::saveChecks()
{
    QFETCH(QString, amount);
    QFETCH(QString, out);
    QFETCH(QString, in);
    QFETCH(QString, text);
    QFETCH(int, focus);
    // A null result means the transfer passes and is compared as an empty text. Focus is checked
    // only when a refusal came back.
    const auto r = checkFundTransfer(fundAmountOf(amount), out, in);
    QCOMPARE(r ? r->text : QString(), text);
    if (r)
        QCOMPARE(int(r->focus), focus);
}

// stored holds the saved transfer's out, in and amount, with empty codes and 0 for a new one.
// calls is the list transferAccountChecks must build, and text is the one prompt expected, empty
// when the checks pass.
void tst_FundTransfer::accountChecks_data()
{
    QTest::addColumn<int>("write");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("in");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("stored"); // out,in,amount
    QTest::addColumn<bool>("forbid");    // Colum5
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("text");   // the refusal, empty when it passes
    const int n = int(FundWrite::New), e = int(FundWrite::Edit), d = int(FundWrite::Delete);
    // Kind-0 refusals use the text without the final full stop; kinds 1 and 2 use the one with it.
    const QString kind0 = QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0\r\r账户：");
    const QString kind12 = QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0。\r\r账户：");
    // A holds 1000, B 80, C 0.
    QTest::newRow("new, covered") << n << "A" << "B" << 1000.0 << ",,0" << true << "0 A 1000 0" << "";
    QTest::newRow("new, short") << n << "B" << "A" << 100.0 << ",,0" << true << "0 B 100 0"
                                << kind0 + "B / 工商银行\r\r账户余额:80，本次支出：100";
    QTest::newRow("new, short, negatives allowed") << n << "B" << "A" << 100.0 << ",,0" << false << "0 B 100 0" << "";
    QTest::newRow("edit, same accounts, more") << e << "B" << "A" << 150.0 << "B,A,100" << true
                                               << "1 B 150 100; 2 A 150 100" << "";
    // Kind 1 counts the old amount back onto the balance: B's 80 plus the 100 already sent is 180,
    // short of 200.
    QTest::newRow("edit, same out, too much") << e << "B" << "A" << 200.0 << "B,A,100" << true
                                              << "1 B 200 100; 2 A 200 100"
                                              << kind12 + "B / 工商银行\r\r账户余额:180，本次支出：200";
    // Kind 2 on the in-account adds the new amount and must still cover the old one: 80 plus 10 is
    // 90, short of the 100 received before.
    QTest::newRow("edit, same in, less than it passed on") << e << "A" << "B" << 10.0 << "A,B,100" << true
                                                           << "1 A 10 100; 2 B 10 100"
                                                           << kind12 + "B / 工商银行\r\r账户余额:90，本次支出：100";
    // Moving the in-account makes B give back the whole 100 as a kind-0 check against its 80. The
    // row is refused even though A is unchanged.
    QTest::newRow("edit, another in-account") << e << "A" << "C" << 100.0 << "A,B,100" << true
                                              << "1 A 100 100; 0 B 100 0"
                                              << kind0 + "B / 工商银行\r\r账户余额:80，本次支出：100";
    QTest::newRow("edit, another in-account it can give back") << e << "A" << "C" << 100.0 << "A,B,50" << true
                                                               << "1 A 100 50; 0 B 50 0" << "";
    // A new out-account gets a kind-0 check for the full amount: C holds 0 and cannot pay 5. The
    // kept in-account B only needs 80 plus 5 to cover 5.
    QTest::newRow("edit, another out-account") << e << "C" << "B" << 5.0 << "A,B,5" << true
                                               << "0 C 5 0; 2 B 5 5"
                                               << kind0 + "C / 农业银行\r\r账户余额:0，本次支出：5";
    // A delete checks only the in-account for the stored amount: 80 cannot give back 100, but it
    // covers 80 exactly in the next row.
    QTest::newRow("delete, in-account short") << d << "" << "" << 0.0 << "A,B,100" << true << "0 B 100 0"
                                              << kind0 + "B / 工商银行\r\r账户余额:80，本次支出：100";
    QTest::newRow("delete, covered") << d << "" << "" << 0.0 << "A,B,80" << true << "0 B 80 0" << "";
}

void tst_FundTransfer::accountChecks()
{
    QFETCH(int, write);
    QFETCH(QString, out);
    QFETCH(QString, in);
    QFETCH(double, amount);
    QFETCH(QString, stored);
    QFETCH(bool, forbid);
    QFETCH(QString, calls);
    QFETCH(QString, text);
    Accounts a;
    // forbid maps to Colum5, and the settings are reopened so the checks see the change.
    QVERIFY(a.f.exec("update SysSetup set Colum5=?", {forbid ? 1 : 0}));
    OpenSettingsRow();
    // Empty stored fields split into empty codes, which is how a new transfer's missing accounts
    // are given.
    const QStringList s = stored.split(',');
    const StoredTransfer st{s[0], s[1], s[2].toDouble()};
    const QVector<AccountCheck> checks = transferAccountChecks(FundWrite(write), out, in, amount, st);
    QCOMPARE(checksText(checks), calls);
    ScriptedPrompter p;
    // runAccountChecks passes exactly when no refusal is expected. At most one text is shown, even
    // where two checks are listed.
    QCOMPARE(runAccountChecks(checks), text.isEmpty());
    QCOMPARE(p.texts(), text.isEmpty() ? QStringList() : QStringList{text});
}

// A to B of 300, then moved to A to C of 250: A 750, B 80, C 250; two rows
// with the transfer's number; the delete brings every account back.
void tst_FundTransfer::editMovedToAnotherInAccount()
{
    Accounts a;
    ScriptedPrompter p;
    FundTransfer t = transferOf("A", "B", 300);
    // Ticking before the save stamps the rows one minute after set-up.
    transferTick();
    QVERIFY(WriteFundTransfer(t, QStringLiteral("新增")));
    // This is the day's first transfer, so its number ends in the counter 0001.
    QCOMPARE(t.billnum, QStringLiteral("ZJDB202403050001"));
    // A pays 300 out of its 1000, and B gets it on top of its 80.
    QCOMPARE(a.balances(), QStringLiteral("A|700; B|380; C|0"));
    QCOMPARE(a.ledger(t.billnum),
             QStringLiteral("2024-03-05|A|资金调拨单|资金调出|0|300|||0|2024-03-05 10:01:00|存现|PJ-9|Y1|D1|Admin; "
                            "2024-03-05|B|资金调拨单|资金调入|300|0|||0|2024-03-05 10:01:00|存现|PJ-9|Y1|D1|Admin"));

    FundTransfer moved = transferOf("A", "C", 250);
    // Reusing the number makes the 修改 write replace the stored transfer. The cleared summary shows
    // up as an empty zy column.
    moved.billnum = t.billnum;
    moved.zy = QString();
    transferTick();
    QVERIFY(WriteFundTransfer(moved, QStringLiteral("修改")));
    // The balances match undoing the 300 (A back to 1000, B back to 80) and then booking 250 from
    // A to C.
    QCOMPARE(a.balances(), QStringLiteral("A|750; B|80; C|250"));
    // The first save's moment stays on the rows.
    QCOMPARE(a.ledger(t.billnum),
             QStringLiteral("2024-03-05|A|资金调拨单|资金调出|0|250|||0|2024-03-05 10:01:00||PJ-9|Y1|D1|Admin; "
                            "2024-03-05|C|资金调拨单|资金调入|250|0|||0|2024-03-05 10:01:00||PJ-9|Y1|D1|Admin"));
    // The header row carries the first save's stamp, the new accounts and amount, and SetAcc 0.
    QCOMPARE(a.f.rows("select Indate, Outbanknum, Inbanknum, dbsum, zy, czy, SetAcc from B_Cwbankdb"),
             QStringLiteral("2024-03-05 10:01:00|A|C|250||Admin|0"));
    QCOMPARE(a.f.rows("select Outbankname, inbankname, Totsum from Q_Cwbankdb"), QStringLiteral("现金|农业银行|250"));
    // The stored balances are what a full recompute gives.
    for (const char *code : {"A", "B", "C"})
        QVERIFY(RecalcBalance(QStringLiteral("bank"), QString::fromLatin1(code), 0));
    QCOMPARE(a.balances(), QStringLiteral("A|750; B|80; C|250"));

    // Deleting the edited transfer returns each account to its opening figure and leaves no ledger
    // rows.
    QVERIFY(DeleteFundTransfer(t.billnum));
    QCOMPARE(a.balances(), QStringLiteral("A|1000; B|80; C|0"));
    QCOMPARE(a.f.rows("select count(*) from V_BankAllList"), QStringLiteral("0"));
    // Each write adds one log row, and the edit's row names the new in-account.
    QCOMPARE(a.f.rows("select cztype, Modname, Somelist from Syslogs order by Autoid"),
             QStringLiteral("新增|资金调拨单|单号：%1,调出账户：现金,调入账户：工商银行; "
                            "修改|资金调拨单|单号：%1,调出账户：现金,调入账户：农业银行; 删除|资金调拨单|单号：%1")
                 .arg(t.billnum));
    // No prompt of any kind was raised during the three writes.
    QVERIFY(p.calls().isEmpty());
}

// Each statement of a save, an edit moving both accounts and a delete fails
// in turn: the file is as before and the failure is said once.
void tst_FundTransfer::faultSweep()
{
    Accounts a;
    {
        // A second transfer saved first, under its own prompter, gives the sweep other data it
        // must leave untouched.
        ScriptedPrompter p;
        FundTransfer other = transferOf("A", "C", 40);
        QVERIFY(WriteFundTransfer(other, QStringLiteral("新增")));
    }
    FundTransfer bill = transferOf("A", "B", 100);
    const QList<std::function<BillWriteResult()>> writes = {
        [&] {
            FundTransfer copy = bill;
            const BillWriteResult r = WriteFundTransfer(copy, QStringLiteral("新增"));
            if (r)
                bill = copy;
            return r;
        },
        [&] {
            // The edit moves both accounts, from A to B into B to C, for 60.
            FundTransfer copy = transferOf("B", "C", 60);
            copy.billnum = bill.billnum;
            return WriteFundTransfer(copy, QStringLiteral("修改"));
        },
        [&] { return DeleteFundTransfer(bill.billnum); },
    };
    // Writes are indexed 0 new, 1 edit, 2 delete. The dump shows the file is unchanged after each
    // failure, the text lambda picks the expected message by index, and the clock ticks between
    // attempts.
    sweepWriteFailures(
        writes, [&] { return a.f.dump(); },
        [&](int w) { return w == 2 ? transferDeleteFailure : transferSaveFailure; }, transferTick, 100);
    // Once the sweep has failed, the balance comparison would add nothing, so the test stops
    // there.
    if (QTest::currentTestFailed())
        return;
    // Only the other transfer remains: A is 1000 less 40, C holds 40, and B is untouched.
    QCOMPARE(a.balances(), QStringLiteral("A|960; B|80; C|40"));
}

// 现金 typed by its code and left; 工商银行's code typed and not left before 保存.
void tst_FundTransfer::savedThroughTheWindow()
{
    Accounts a;
    ScriptedPrompter p;
    QPointer<TBill_Othbankdbfrm> w = ShowFundTransferBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    QVERIFY(w);
    w->show();
    // The tool bar's buttons set the least width; the height is the form's.
    QCOMPARE(w->height(), 316);
    // For this bill the grid and the kh, gys and yhje fields stay hidden.
    QVERIFY(w->DBGridEh1->isHidden());
    QVERIFY(w->kh->isHidden() && w->gys->isHidden() && w->yhje->isHidden());
    typeAndLeave(w->sfkzh, QStringLiteral("A"));
    // Leaving the out-field after typing the code A sets BankNum.
    QCOMPARE(w->BankNum, QStringLiteral("A"));
    // The lower-case code finds A. The field shows its name, while InBankNum keeps the code.
    typeAndLeave(w->Inzh, QStringLiteral("a"));
    QCOMPARE(w->Inzh->text(), QStringLiteral("现金"));
    QCOMPARE(w->InBankNum, QStringLiteral("A"));
    typeAndLeave(w->sfkje, QStringLiteral("100"));
    // With both accounts A, the save is refused with the same-account text. The prompt is then
    // cleared before the next try.
    QVERIFY(!w->BsaveClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("转出账户与转入账户不能为同一个账户！")});
    p.clear();

    // The in-code b is typed with no FocusOut, yet the save succeeds and books B, so the typed
    // text is taken at save time.
    w->Inzh->setFocus();
    w->Inzh->clear();
    QTest::keyClicks(w->Inzh, QStringLiteral("b"));
    QVERIFY(w->BsaveClick());
    QVERIFY(p.calls().isEmpty());
    // A successful save leaves the window browsing the saved bill.
    QCOMPARE(w->EditState, int(BillBrowse));
    const QString number = w->Billnum->text();
    QVERIFY(number.startsWith(QStringLiteral("ZJDB20240305")));
    QCOMPARE(a.f.rows("select banknum, PayGettype, Getsum, Paysum from V_BankAllList where Billnum=? order by rowid",
                      {number}),
             QStringLiteral("A|资金调出|0|100; B|资金调入|100|0"));
    // A pays 100 and B receives it, giving 900 and 180.
    QCOMPARE(a.balances(), QStringLiteral("A|900; B|180; C|0"));
    QCOMPARE(a.f.rows("select cztype, Somelist from Syslogs"),
             QStringLiteral("新增|单号：%1,调出账户：现金,调入账户：工商银行").arg(number));

    // Opened by number it shows both accounts.
    delete w.data();
    // Reopening by number in the browse state loads both names, the in-code and the amount.
    w = ShowFundTransferBill(QStringLiteral("mainfrm"), number, OpenBrowse);
    QVERIFY(w);
    QCOMPARE(w->EditState, int(BillBrowse));
    QCOMPARE(w->sfkzh->text() + "|" + w->Inzh->text() + "|" + w->InBankNum + "|" + w->sfkje->text(),
             QStringLiteral("现金|工商银行|B|100"));
}

QTEST_MAIN(tst_FundTransfer)
#include "tst_fundtransfer.moc"
