// The receivable and payable adjustments written, edited and deleted over a
// small shop: the parties' balances and open items worked out by hand, the
// lock by a hand-entered settling line, and every statement failed in turn.
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "stockfundbills/adjustbills.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "writesweep.h"
#include "tradebills/balances.h"

#include <QtTest>

#include <functional>

namespace {

const QString saveFailure = QStringLiteral("保存失败,请关闭程序后再试");
const QString deleteFailure = QStringLiteral("删除失败，数据库连接错误！");

QDateTime clockNow;
void tick() { clockNow = clockNow.addSecs(60); }

const AdjustSide &sideOf(bool customer) { return customer ? receivableAdjustSide() : payableAdjustSide(); }

// The table and columns the test reads a party's balance from.
struct PartyTable
{
    QString table, code, balance;
};
PartyTable partyTable(bool customer)
{
    return customer ? PartyTable{"T_kh", "khnum", "YsSum"} : PartyTable{"T_gys", "gysnum", "YfSum"};
}

struct Shop
{
    Fixture f;
    bool customer;
    explicit Shop(bool customer) : customer(customer)
    {
        if (!f.open())
            qFatal("cannot open the account set");
        clockNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        setClockOverride([] { return clockNow; });
        f.exec("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01' where Autoid=1");
        // P1 opens with 500 owed, P2 with nothing.
        f.exec("insert into T_kh(khnum,khname,Qcys) values('P1','甲客户',500),('P2','乙客户',0)");
        f.exec("insert into T_gys(gysnum,gysname,Qcyf) values('P1','甲供应商',500),('P2','乙供应商',0)");
        OpenSettingsRow();
    }
    const AdjustSide &side() const { return sideOf(customer); }

    QString rows(const QString &sql, const QVariantList &params = {}) { return f.rows(sql, params); }
    // The stored balance and BalSum, then the open items as the window's label reads them.
    QString balance(const QString &party)
    {
        const PartyTable t = partyTable(customer);
        QString open;
        if (!GetOpenItemSum(customer ? party : QString(), customer ? QString() : party, side().openItemKind, open))
            open = QStringLiteral("<failed>");
        return rows(QStringLiteral("select %1, BalSum from %2 where %3=?").arg(t.balance, t.table, t.code), {party})
               + QStringLiteral(" open ") + open;
    }
    QString ledger(const QString &billnum)
    {
        return rows("select Billdate, billtype, PayGettype, Getsum, Paysum, khnum, gysnum, coalesce(banknum,''), "
                    "NoAccount, Iogoods, Indate, zy, pjnum, ygnum, bmnum, czy from V_BankAllList where Billnum=?",
                    {billnum});
    }
};

AdjustBill billOf(const Shop &s, const QString &party, int type, double amount)
{
    AdjustBill b;
    b.billdate = QStringLiteral("2024-03-05");
    b.party = party;
    b.partyName = party == u"P1" ? QStringLiteral("甲") : QStringLiteral("乙");
    b.type = s.side().types.value(type);
    b.amount = amount;
    b.ygnum = QStringLiteral("Y1");
    b.bmnum = QStringLiteral("D1");
    b.pjnum = QStringLiteral("PJ-7");
    b.zy = QStringLiteral("对账差额");
    return b;
}

// The window's path: an edit passes the lock when 修改 is pressed, then writes.
BillWriteResult save(const Shop &s, AdjustBill &b)
{
    tick();
    const bool isNew = b.billnum.isEmpty();
    if (!isNew && !CheckAdjustChange(s.side(), b.billnum))
        return BillWriteResult::refused();
    return WriteAdjustBill(s.side(), b, isNew ? QStringLiteral("新增") : QStringLiteral("修改"));
}

// A receipt (payment) line naming the bill, as the window of receipts writes it.
bool settle(Shop &s, const QString &billnum, bool generated)
{
    const QString lines = s.customer ? QStringLiteral("B_Getlist") : QStringLiteral("B_Paylist");
    const QString code = s.customer ? QStringLiteral("XSSK202403050001") : QStringLiteral("JHFK202403050001");
    return s.f.exec(QStringLiteral("insert into %1(Billnum, oldBillnum, oldtrue) values(?,?,?)").arg(lines),
                    {code, billnum, generated ? 1 : 0});
}

} // namespace

class tst_AdjustBills : public QObject
{
    Q_OBJECT
private slots:
    void saveEditDelete_data();
    void saveEditDelete();
    void lockAndClosedMonth_data();
    void lockAndClosedMonth();
    void faultSweep_data();
    void faultSweep();
};

void tst_AdjustBills::saveEditDelete_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("increaseRow"); // billtype|PayGettype|Getsum|Paysum of an increase of 100
    QTest::addColumn<QString>("decreaseRow"); // the same for a decrease of 45
    QTest::newRow("应收款调整") << true << "YSTZ" << "应收款调整|应收增加|0|100" << "应收款调整|应收减少|45|0";
    QTest::newRow("应付款调整") << false << "YFTZ" << "应付款调整|应付增加|100|0" << "应付款调整|应付减少|0|45";
}

// P1 opens at 500: +100 gives 600, -30 gives 570; the decrease edited to 45
// and moved to P2 leaves P1 at 600 and P2 at -45; deleting the increase
// brings P1 back to 500.
void tst_AdjustBills::saveEditDelete()
{
    QFETCH(bool, customer);
    QFETCH(QString, code);
    QFETCH(QString, increaseRow);
    QFETCH(QString, decreaseRow);
    Shop s(customer);
    ScriptedPrompter p;
    const QString kh = customer ? QStringLiteral("P1|") : QStringLiteral("|P1");

    AdjustBill up = billOf(s, "P1", 0, 100);
    QVERIFY(save(s, up));
    QCOMPARE(up.billnum, code + "202403050001");
    QCOMPARE(s.ledger(up.billnum), "2024-03-05|" + increaseRow + "|" + kh
                                       + "||0|0|2024-03-05 10:01:00|对账差额|PJ-7|Y1|D1|Admin");
    QCOMPARE(s.balance("P1"), QStringLiteral("600|600 open 600"));

    AdjustBill down = billOf(s, "P1", 1, 30);
    QVERIFY(save(s, down));
    QCOMPARE(s.balance("P1"), QStringLiteral("570|570 open 570"));

    down.party = QStringLiteral("P2");
    down.partyName = QStringLiteral("乙");
    down.amount = 45;
    down.zy = QString(); // an emptied edit is stored as ""
    QVERIFY(save(s, down));
    QCOMPARE(s.balance("P1"), QStringLiteral("600|600 open 600"));
    QCOMPARE(s.balance("P2"), QStringLiteral("-45|-45 open -45"));
    const QString kh2 = customer ? QStringLiteral("P2|") : QStringLiteral("|P2");
    // One row, with the first save's moment kept.
    QCOMPARE(s.ledger(down.billnum), "2024-03-05|" + decreaseRow + "|" + kh2
                                         + "||0|0|2024-03-05 10:02:00||PJ-7|Y1|D1|Admin");
    QCOMPARE(s.rows(QStringLiteral("select Indate, %1, Tztype, Tzsum, zy, SetAcc from %2 where Billnum=?")
                        .arg(s.side().partyColumn, s.side().header),
                    {down.billnum}),
             "2024-03-05 10:02:00|P2|" + s.side().types[1] + "|45||0");

    QVERIFY(DeleteAdjustBill(s.side(), up.billnum));
    QCOMPARE(s.balance("P1"), QStringLiteral("500|500 open 500"));
    QCOMPARE(s.ledger(up.billnum), QString());
    QCOMPARE(s.rows("select count(*) from " + s.side().header + " where Billnum=?", {up.billnum}), QStringLiteral("0"));

    const QString label = customer ? QStringLiteral(",客户：") : QStringLiteral(",供应商：");
    QCOMPARE(s.rows("select cztype, Modname, Somelist from Syslogs order by Autoid"),
             QStringLiteral("新增|%1|单号：%2%3甲; 新增|%1|单号：%4%3甲; 修改|%1|单号：%4%3乙; 删除|%1|单号：%2")
                 .arg(s.side().caption, up.billnum, label, down.billnum));
    QVERIFY(p.calls().isEmpty());
}

void tst_AdjustBills::lockAndClosedMonth_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("lockText");
    QTest::newRow("应收款调整") << true << "该单据已执行收款操作，无法删除！";
    QTest::newRow("应付款调整") << false << "该单据已执行付款操作，无法删除！";
}

// A generated settling line leaves the bill free; a hand-entered one locks
// edit and delete, also when it appears after 修改 was pressed. A bill of a
// closed month is refused too. Nothing changes on a refusal.
void tst_AdjustBills::lockAndClosedMonth()
{
    QFETCH(bool, customer);
    QFETCH(QString, lockText);
    Shop s(customer);
    AdjustBill bill = billOf(s, "P1", 0, 100);
    QVERIFY(save(s, bill));
    QVERIFY(settle(s, bill.billnum, true));
    {
        ScriptedPrompter p;
        QVERIFY(CheckAdjustChange(s.side(), bill.billnum));
        bill.amount = 120;
        QVERIFY(save(s, bill));
        QVERIFY(p.calls().isEmpty());
    }

    QVERIFY(settle(s, bill.billnum, false));
    const QString before = s.f.dump();
    AdjustBill edited = bill;
    edited.party = QStringLiteral("P2");
    {
        ScriptedPrompter p;
        QVERIFY(!CheckAdjustChange(s.side(), " " + bill.billnum + " "));
        // The writers repeat the lock inside their transaction.
        QVERIFY(WriteAdjustBill(s.side(), edited, QStringLiteral("修改")).wasRefused());
        QVERIFY(DeleteAdjustBill(s.side(), bill.billnum).wasRefused());
        QCOMPARE(s.f.dump(), before);
        QCOMPARE(p.calls().size(), 3);
        for (const ScriptedPrompter::Call &c : p.calls()) {
            QCOMPARE(c.function, QStringLiteral("ShowMsg"));
            QCOMPARE(c.icon, 3);
            QCOMPARE(c.text, lockText);
        }
    }

    QVERIFY(s.f.exec("delete from " + s.side().lockLines + " where oldtrue=0"));
    QVERIFY(s.f.exec("update " + s.side().header + " set SetAcc=1"));
    const QString closed = s.f.dump();
    {
        ScriptedPrompter p;
        QVERIFY(WriteAdjustBill(s.side(), edited, QStringLiteral("修改")).wasRefused());
        QVERIFY(DeleteAdjustBill(s.side(), bill.billnum).wasRefused());
        QCOMPARE(s.f.dump(), closed);
        QCOMPARE(p.texts(), QStringList({QStringLiteral("该单据所在期间已结账，无法修改!"),
                                         QStringLiteral("该单据所在期间已结账，无法删除!")}));
    }
}

void tst_AdjustBills::faultSweep_data()
{
    QTest::addColumn<bool>("customer");
    QTest::newRow("应收款调整") << true;
    QTest::newRow("应付款调整") << false;
}

// Each statement of a save, an edit that moves the bill to another party
// and type, and a delete fails in turn: the file is as before and the
// failure is said once.
void tst_AdjustBills::faultSweep()
{
    QFETCH(bool, customer);
    Shop s(customer);
    {
        ScriptedPrompter p;
        AdjustBill other = billOf(s, "P2", 0, 70);
        QVERIFY(save(s, other));
    }
    AdjustBill bill = billOf(s, "P1", 0, 100);
    const QList<std::function<BillWriteResult()>> writes = {
        [&] {
            AdjustBill copy = bill;
            const BillWriteResult r = WriteAdjustBill(s.side(), copy, QStringLiteral("新增"));
            if (r)
                bill = copy;
            return r;
        },
        [&] {
            AdjustBill copy = bill;
            copy.party = QStringLiteral("P2");
            copy.type = s.side().types[1];
            copy.amount = 35;
            return WriteAdjustBill(s.side(), copy, QStringLiteral("修改"));
        },
        [&] { return DeleteAdjustBill(s.side(), bill.billnum); },
    };
    sweepWriteFailures(
        writes, [&] { return s.f.dump(); }, [&](int w) { return w == 2 ? deleteFailure : saveFailure; }, tick, 100);
    if (QTest::currentTestFailed())
        return;
    // The edit moved the bill to P2 as a decrease of 35, and the delete took it away.
    QCOMPARE(s.balance("P1"), QStringLiteral("500|500 open 500"));
    QCOMPARE(s.balance("P2"), QStringLiteral("70|70 open 70"));
}

QTEST_GUILESS_MAIN(tst_AdjustBills)
#include "tst_adjustbills.moc"
