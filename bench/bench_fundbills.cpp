// Saving new fund bills through the rules in one shop of 100,000 money rows
// (receipts of 100 customers on 10 accounts: 1,000 rows of the customer
// measured, 10,000 of each account; a tenth of them advances), 1,000 open
// sales-out bills of those customers with their money rows, and 1,000 bills
// of each fund bill's own tables:
// - a 20-line "销售收款" receipt (number, header, lines, money row, the
//   customer's and the account's balances, log);
// - a write-off of 10 of the customer's advances against 10 of its open
//   sales-out bills (one money row "核销单", no account);
// - a 10-line 其他付款单 (one money row per line);
// - a fund transfer (two money rows, both accounts' balances);
// - a fund adjustment (one money row, the account's balance);
// then each again with 10x that history (growth against the 1x save, and the
// same with the commit's flush off on this connection, where only what the
// history adds is left). Last, the source picker's first list for a customer
// with 1,000 open sales-out bills among 1,000,000.
//
// Baseline of each save, measured in the same run: one transaction inserting
// the same header, lines and money rows with prepared statements, commit
// included. For the picker: the customer's sales-out bills with their settled
// sums read straight from the table rather than through the open-item view.

#include "benchsupport.h"

#include "platform/clock.h"
#include "stockfundbills/fundadjust.h"
#include "stockfundbills/fundmoney.h"
#include "stockfundbills/fundtransfer.h"
#include "stockfundbills/otherbills.h"
#include "stockfundbills/receiptbills.h"
#include "stockfundbills/sourcebills.h"
#include "stockfundbills/writeoffbills.h"
#include "tradebills/ledgers.h"

#include <QRandomGenerator>

#include <memory>
#include <optional>

#include <unistd.h>

namespace {

const int ReceiptLines = 20;
const int WriteOffLines = 10;   // per grid
const int PaymentLines = 10;
const int Customers = 100;      // the history spread over them
const int Accounts = 10;
const int DaysOfHistory = 420;  // 2023-01-01 .. 2024-02-24, before the bills measured
const int PickerCustomers = 1000;
const QString Day = QStringLiteral("2024-03-15");
const QString Now = QStringLiteral("2024-03-15 10:00:00");
const QString Party = QStringLiteral("K0001");
const QString PartyName = QStringLiteral("客户1");

QString accountCode(int n) { return QStringLiteral("A%1").arg(n, 2, 10, QLatin1Char('0')); }
QString accountName(int n) { return QStringLiteral("账户%1").arg(n); }

// The day and the day's serial of history bill n when `perDay` bills share a
// day: numbers and dates rise with n, so the bulk load appends to the
// indexes on them instead of scattering over their pages.
QString dayAndSerial(int perDay)
{
    const QString p = QString::number(perDay);
    return "date('2023-01-01','+'||(n/" + p + ")||' days') as d, 1+n%" + p + " as s";
}

// Rows n = first .. first+count-1 with their day d and serial s; `more`
// adds columns over n. Built by joining, not QString::arg: printf's own %04d
// would be taken for an argument.
QString historyRange(int first, int count, int perDay, const QString &more = QString())
{
    return "with recursive r(n) as (select " + QString::number(first) + " union all select n+1 from r where n<"
           + QString::number(first + count) + "-1), x as (select n, " + dayAndSerial(perDay)
           + (more.isEmpty() ? QString() : ", " + more) + " from r) ";
}

// A bill number of history: code, day, serial (offset keeps two kinds of
// one code apart).
QString historyNumber(const char *code, int offset = 0)
{
    return "'" + QLatin1String(code) + "'||replace(d,'-','')||printf('%04d'," + QString::number(offset) + "+s)";
}

// Runs a history statement over tables another change brings: false when
// they are not there yet.
bool runIfTables(bench::Shop &shop, const QString &sql)
{
    QSqlQuery q(shop.db());
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "skipped: %s\n", qPrintable(q.lastError().text()));
    return false;
}

bool tableExists(bench::Shop &shop, const QString &table)
{
    QSqlQuery q(shop.db());
    q.prepare(QStringLiteral("select 1 from sqlite_master where type='table' and name=? collate nocase"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

// --- History ---------------------------------------------------------------

// How much history one unit (1x) is, and the room the 10x history needs on
// the days before the bills measured.
struct HistorySize
{
    int moneyRows = 0; // receipts, one money row each
    int bills = 0;     // sales-out bills, and the bills of each fund bill's own tables
    int perDay(int count) const { return (10 * count + DaysOfHistory - 1) / DaysOfHistory; }
};

// `count` receipts from index `first` on, one money row each, spread over the
// customers, the accounts and the days. Every customer's tenth receipt is an
// advance (预收款, no lines, large enough to stay open through every
// write-off measured), over all the accounts; the others are 销售收款 with
// one line.
void addReceipts(bench::Shop &shop, const HistorySize &h, int count, int first)
{
    const QString range = historyRange(first, count, h.perDay(h.moneyRows),
                                       "printf('K%04d',1+n%" + QString::number(Customers) + ") as k, printf('A%02d',1+(n/"
                                           + QString::number(Customers) + "+n/" + QString::number(10 * Customers)
                                           + ")%" + QString::number(Accounts) + ") as a, (n/"
                                           + QString::number(Customers) + ")%10=0 as advance");
    const QString billnum = historyNumber("XSSK");
    shop.run(range + "insert into B_Get(Billnum,Billdate,Indate,khnum,GetType,Getsum,Banknum,czy) select " + billnum
             + ", d, d||' 10:00:00', k, case when advance then '预收款' else '销售收款' end, "
               "case when advance then 5000 else 50 end, a, 'Admin' from x");
    shop.run(range + "insert into B_Getlist(Billnum,Rownum,oldBillnum,oldBilltype,oldBilldate,oldTotsum,noGet,ThisGet) "
                     "select " + billnum + ", 1, 'XSCK'||replace(d,'-','')||printf('%04d',s), '销售出库', d, 50, 50, 50 "
                     "from x where not advance");
    shop.run(range + "insert into V_BankAllList(Billdate,Billnum,banknum,billtype,PayGettype,Getsum,Paysum,yhsum,"
                     "khnum,gysnum,NoAccount,Iogoods,Indate,czy,SetAcc) select d, " + billnum
             + ", a, '收款单', case when advance then '预收款' else '销售收款' end, "
               "case when advance then 5000 else 50 end, 0, 0, k, '', 0, 0, d||' 10:00:00', 'Admin', 0 from x");
}

// The customers' sales-out bills the write-off settles: open by far more
// than every write-off measured takes, each with its money row. Serials from
// 9001 on, apart from the picker's bills of the same days.
void addOpenSalesOut(bench::Shop &shop, const HistorySize &h, int count, int first)
{
    const QString range = historyRange(first, count, h.perDay(h.bills),
                                       "printf('K%04d',1+n%" + QString::number(Customers) + ") as k");
    const QString billnum = historyNumber("XSCK", 9000);
    shop.run(range + "insert into B_Goodsout(Billnum,Billdate,Indate,khnum,cknum,Totsum,yhje,czy) select " + billnum
             + ", d, d||' 10:00:00', k, 'C01', 100000, 0, 'Admin' from x");
    shop.run(range + "insert into V_BankAllList(Billdate,Billnum,banknum,billtype,PayGettype,Getsum,Paysum,yhsum,"
                     "khnum,gysnum,NoAccount,Iogoods,Indate,czy,SetAcc) select d, " + billnum
             + ", '', '销售出库单', '', 0, 100000, 0, k, '', 0, 1, d||' 10:00:00', 'Admin', 0 from x");
}

// The fund bills' own tables, so their numbering, their number indexes and
// the write-off's lines carry a history too (headers and lines, without
// money rows: those are the receipts').
void addOwnBills(bench::Shop &shop, const HistorySize &h, int count, int first)
{
    const QString range = historyRange(first, count, h.perDay(h.bills),
                                       "printf('K%04d',1+n%" + QString::number(Customers) + ") as k, printf('A%02d',1+n%"
                                           + QString::number(Accounts) + ") as a, printf('A%02d',1+(n+1)%"
                                           + QString::number(Accounts) + ") as b");
    shop.run(range + "insert into B_Cwbankdb(Billnum,Billdate,Indate,Outbanknum,Inbanknum,dbsum,czy) select "
             + historyNumber("ZJDB") + ", d, d||' 10:00:00', a, b, 100, 'Admin' from x");
    shop.run(range + "insert into B_Cwzjchange(Billnum,Billdate,Indate,Tztype,banknum,Tzsum,czy) select "
             + historyNumber("ZJTZ") + ", d, d||' 10:00:00', case when n%2=0 then '资金增加' else '资金减少' end, a, "
               "100, 'Admin' from x");
    shop.run(range + "insert into B_othhx(Billnum,Billdate,Indate,khnum,Hxtype,hxsum,czy) select "
             + historyNumber("ZJHX") + ", d, d||' 10:00:00', k, '预收冲应收', 10, 'Admin' from x");
    // One advance line and one sales-out line each, settling 10 on the
    // history bill of the same index.
    shop.run(range + "insert into B_othhxlist(billnum,oldbillnum,Thissum,Gridnum,Rownum,oldbilltype,oldbilldate,"
                     "oldtotsum,nosum) select " + historyNumber("ZJHX") + ", " + historyNumber("XSSK")
             + ", 10, 1, 1, '预收款', d, 5000, 5000 from x");
    shop.run(range + "insert into B_othhxlist(billnum,oldbillnum,Thissum,Gridnum,Rownum,oldbilltype,oldbilldate,"
                     "oldtotsum,nosum) select " + historyNumber("ZJHX") + ", " + historyNumber("XSCK", 9000)
             + ", 10, 2, 1, '销售出库', d, 100000, 100000 from x");
    // The other payment's tables come with its writer.
    if (tableExists(shop, QStringLiteral("B_Othpay"))) {
        if (runIfTables(shop, range + "insert into B_Othpay(Billnum,Billdate,Indate,khnum,gysnum,Paysum,Banknum,czy) "
                                      "select " + historyNumber("QTFK") + ", d, d||' 10:00:00', k, '', 100, a, 'Admin' "
                                      "from x"))
            runIfTables(shop, range + "insert into B_othPaylist(Billnum,Rownum,outtype,Outunitsum,rem) select "
                                    + historyNumber("QTFK") + ", 1, '房租', 100, '' from x");
    }
}

// A large page cache on this connection while the history is built, the
// program's own size again before anything is timed.
class BulkCache
{
public:
    explicit BulkCache(bench::Shop &shop) : m_shop(shop)
    {
        m_old = int(shop.number("pragma cache_size"));
        shop.run("pragma cache_size=-262144");
    }
    ~BulkCache() { m_shop.run(QStringLiteral("pragma cache_size=%1").arg(m_old)); }
    BulkCache(const BulkCache &) = delete;
    BulkCache &operator=(const BulkCache &) = delete;

private:
    bench::Shop &m_shop;
    int m_old = -2000;
};

// `times` units of history from unit `firstUnit` on, in one transaction, the
// statistics refreshed and the pages on the disk before anything is timed.
void addHistory(bench::Shop &shop, const HistorySize &h, int firstUnit, int times)
{
    BulkCache bulk(shop);
    QSqlDatabase db = shop.db();
    db.transaction();
    addReceipts(shop, h, times * h.moneyRows, firstUnit * h.moneyRows);
    addOpenSalesOut(shop, h, times * h.bills, firstUnit * h.bills);
    addOwnBills(shop, h, times * h.bills, firstUnit * h.bills);
    db.commit();
    shop.run("pragma analysis_limit=1000");
    shop.run("analyze");
    ::sync();
}

void setUpShop(bench::Shop &shop, const HistorySize &h)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run("update SysSetup set NowDate='2024-03-01', StartDate='2024-03-01', SysStat=1 where Autoid=1");
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_kh(khnum,khname) select printf('K%04d',n), '客户'||n from c")
                 .arg(PickerCustomers));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_bankkey(num,Bankkey,orgbalance,balance) "
                            "select printf('A%02d',n), '账户'||n, 100000000, 100000000 from c")
                 .arg(Accounts));
    shop.run("insert into T_Storage(cknum,ckname) values('C01','一号库')");
    db.commit();
    addHistory(shop, h, 0, 1);
    OpenSettingsRow();
    // The history's balances as the program keeps them.
    if (!recalcEverything())
        qFatal("cannot recompute the balances");
    ::sync();
}

// --- The bills ---------------------------------------------------------------

// What the measurements share: the random draws, the serials of the bare
// bills (numbers outside any day's serials, so the rules' numbering never
// meets them) and the customer's open items the write-off draws from.
struct Context
{
    bench::Shop *shop = nullptr;
    QRandomGenerator rng{42};
    int serial = 0;
    QStringList advances, openBills; // the customer's, refreshed as the history grows

    QString bareNumber(const char *code)
    {
        return QStringLiteral("%1" "2024031B%2").arg(QLatin1String(code)).arg(++serial, 4, 10, QLatin1Char('0'));
    }
    void readOpenItems()
    {
        advances = codes("select Billnum from B_Get where khnum='K0001' and GetType='预收款' order by Billnum");
        openBills = codes("select Billnum from B_Goodsout where khnum='K0001' order by Billnum");
        if (advances.isEmpty() || openBills.isEmpty())
            qFatal("no open items of the customer for the write-off");
        if (writeOffLines() < WriteOffLines)
            std::printf("write-off: the customer has %d advances and %d open sales-out bills at this size, "
                        "%d against %d\n",
                        int(advances.size()), int(openBills.size()), writeOffLines(), writeOffLines());
    }
    // Lines of each write-off grid: as many on both sides, 10 settled on each,
    // so the two sums agree (fewer at small sizes).
    int writeOffLines() const
    {
        return qMin(WriteOffLines, int(qMin(advances.size(), openBills.size())));
    }
    // `n` different numbers of a list (all of a shorter one: small sizes).
    QStringList draw(const QStringList &from, int n)
    {
        QStringList picked;
        n = qMin(n, int(from.size()));
        while (picked.size() < n) {
            const QString b = from[rng.bounded(int(from.size()))];
            if (!picked.contains(b))
                picked << b;
        }
        return picked;
    }

private:
    QStringList codes(const char *sql)
    {
        QStringList out;
        QSqlQuery q(shop->db());
        if (!q.exec(QString::fromUtf8(sql)))
            qFatal("%s", sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

using Statement = std::shared_ptr<SqlStatement>;
Statement prepare(const char *sql) { return std::make_shared<SqlStatement>(QString::fromUtf8(sql)); }

// The money-ledger insert of the bare bills: every column the writers fill.
Statement moneyInsert()
{
    return prepare("insert into V_BankAllList(Billdate,Billnum,Rownum,banknum,billtype,PayGettype,Getsum,Paysum,yhsum,"
                   "khnum,gysnum,NoAccount,Iogoods,Indate,zy,pjnum,ygnum,bmnum,czy,SetAcc) "
                   "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,'','','','','Admin',0)");
}
bool money(SqlStatement &st, const QString &bill, const MoneyLedgerRow &r)
{
    return st.exec({Day, bill, r.Rownum, r.banknum, r.billtype, r.PayGettype, r.Getsum, r.Paysum, r.yhsum, r.khnum,
                    r.gysnum, r.NoAccount ? 1 : 0, r.Iogoods ? 1 : 0, Now});
}
// A money row of the bare bills as fillFundMoney shapes it.
MoneyLedgerRow fundRow(FundMoneyKind kind, double amount, const QString &account, const QString &customer = QString())
{
    MoneyLedgerRow r;
    r.banknum = account;
    r.khnum = customer;
    fillFundMoney(r, kind, amount);
    return r;
}

void commitBare(Transaction &tx, bool ok)
{
    if (!ok || !tx.commit())
        qFatal("baseline failed");
}

struct Measured
{
    const char *title; // the bill as the figures name it
    std::function<void()> rules; // empty while the bill's writer is not there
    std::function<void()> bare;  // empty while the bill's tables are not there
};

// A 20-line 销售收款 receipt of the customer on account A01.
Measured receipt(Context &c)
{
    auto lines = [&c] {
        QVector<FundBillLine> lines;
        for (int i = 0; i < ReceiptLines; ++i) {
            FundBillLine l;
            l.oldbillnum = QStringLiteral("XSCK2024020%1%2").arg(1 + c.rng.bounded(9)).arg(c.rng.bounded(10000), 4, 10,
                                                                                            QLatin1Char('0'));
            l.oldbilltype = QStringLiteral("销售出库");
            l.oldbilldate = QStringLiteral("2024-02-01");
            l.oldTotsum = l.no = 100;
            l.thisAmount = 10;
            lines.append(l);
        }
        return lines;
    };
    auto rules = [lines] {
        const FundSide &side = receiptSide();
        ReceiptBill b;
        b.billdate = Day;
        b.party = Party;
        b.partyName = PartyName;
        b.kind = side.kinds[0].text;
        b.account = accountCode(1);
        b.lines = lines();
        b.amount = 195;
        b.discount = 5;
        if (!WriteReceiptBill(side, b, QStringLiteral("新增")))
            qFatal("receipt save failed");
    };
    const Statement header = prepare(
        "insert into B_Get(Billnum,Billdate,Indate,khnum,GetType,Getsum,yhsum,Pregetsum,Prebacksum,Banknum,ygnum,"
        "bmnum,pjnum,zy,czy) values(?,?,?,?,'销售收款',195,5,0,0,'A01','','','','','Admin')");
    const Statement line = prepare(
        "insert into B_Getlist(Billnum,Rownum,oldBillnum,oldBilltype,oldBilldate,oldTotsum,yesGet,noGet,yhGet,ThisGet,"
        "oldtrue,rem) values(?,?,?,'销售出库','2024-02-01',100,0,100,0,10,0,'')");
    const Statement moneyRow = moneyInsert();
    auto bare = [&c, lines, header, line, moneyRow] {
        const QVector<FundBillLine> ls = lines();
        const QString bill = c.bareNumber("XSSK");
        MoneyLedgerRow r;
        r.banknum = accountCode(1);
        r.khnum = Party;
        fillFundMoney(r, FundMoneyKind::SalesReceipt, 195, 5);
        Transaction tx;
        bool ok = header->exec({bill, Day, Now, Party});
        for (int i = 0; ok && i < ls.size(); ++i)
            ok = line->exec({bill, i + 1, ls[i].oldbillnum});
        commitBare(tx, ok && money(*moneyRow, bill, r));
    };
    return {"20-line receipt", rules, bare};
}

// ---- Write-off: 10 of the customer's advances against 10 of its open
// sales-out bills, 10 settled on each line.
Measured writeOff(Context &c)
{
    struct Grids
    {
        QVector<FundBillLine> advances, items;
    };
    auto grids = [&c] {
        Grids g;
        const int n = c.writeOffLines();
        for (const QString &b : c.draw(c.advances, n)) {
            FundBillLine l;
            l.oldbillnum = b;
            l.oldbilltype = QStringLiteral("预收款");
            l.oldbilldate = QStringLiteral("2023-06-01");
            l.oldTotsum = l.no = 5000;
            l.thisAmount = 10;
            g.advances.append(l);
        }
        for (const QString &b : c.draw(c.openBills, n)) {
            FundBillLine l;
            l.oldbillnum = b;
            l.oldbilltype = QStringLiteral("销售出库");
            l.oldbilldate = QStringLiteral("2023-06-01");
            l.oldTotsum = l.no = 100000;
            l.thisAmount = 10;
            g.items.append(l);
        }
        return g;
    };
    std::function<void()> rules;
    rules = [grids] {
        const Grids g = grids();
        WriteOffBill b;
        b.billdate = Day;
        b.kind = customerWriteOff().text;
        b.party = Party;
        b.partyName = PartyName;
        b.advances = g.advances;
        b.items = g.items;
        if (!WriteWriteOffBill(b, QStringLiteral("新增")))
            qFatal("write-off save failed");
    };
    const Statement header = prepare(
        "insert into B_othhx(Billnum,Billdate,Indate,khnum,gysnum,Hxtype,hxsum,ygnum,bmnum,zy,pjnum,czy) "
        "values(?,?,?,?,'','预收冲应收',?,'','','','','Admin')");
    const Statement line = prepare(
        "insert into B_othhxlist(billnum,oldbillnum,Thissum,Gridnum,Rownum,oldbilltype,oldbilldate,oldtotsum,yessum,"
        "yhsum,nosum,rem) values(?,?,?,?,?,?,?,?,?,?,?,'')");
    const Statement moneyRow = moneyInsert();
    auto bare = [&c, grids, header, line, moneyRow] {
        const Grids g = grids();
        const QString bill = c.bareNumber("ZJHX");
        double sum = 0;
        for (const FundBillLine &l : g.advances)
            sum += l.thisAmount;
        Transaction tx;
        bool ok = header->exec({bill, Day, Now, Party, sum});
        for (int grid = 1; grid <= 2; ++grid) {
            const QVector<FundBillLine> &ls = grid == 1 ? g.advances : g.items;
            for (int i = 0; ok && i < ls.size(); ++i) {
                const FundBillLine &l = ls[i];
                ok = line->exec({bill, l.oldbillnum, l.thisAmount, grid, i + 1, l.oldbilltype, l.oldbilldate,
                                 l.oldTotsum, l.yes, l.discount, l.no});
            }
        }
        commitBare(tx, ok && money(*moneyRow, bill, fundRow(FundMoneyKind::CustomerWriteOff, sum, QString(), Party)));
    };
    return {"write-off, 10 against 10", rules, bare};
}

// ---- 其他付款单: 10 lines of expense items paid from A01, the customer
// named (its rows stay out of its balances: NoAccount).
Measured otherPayment(Context &c)
{
    static const QStringList items = {QStringLiteral("房租"), QStringLiteral("水电费"), QStringLiteral("运费")};
    struct Line
    {
        QString item;
        double amount = 0;
    };
    auto lines = [&c] {
        QVector<Line> ls;
        for (int i = 0; i < PaymentLines; ++i)
            ls.append({items[c.rng.bounded(int(items.size()))], double(1 + c.rng.bounded(100))});
        return ls;
    };
    std::function<void()> rules;
    rules = [lines] {
        OtherBill b;
        b.billdate = Day;
        b.khnum = Party;
        b.account = accountCode(1);
        b.accountName = accountName(1);
        for (const Line &l : lines())
            b.lines.append({l.item, l.amount, QString()});
        if (!WriteOtherBill(otherPaymentKind(), b, QStringLiteral("新增")))
            qFatal("other payment save failed");
    };
    if (!tableExists(*c.shop, QStringLiteral("B_Othpay")) || !tableExists(*c.shop, QStringLiteral("B_othPaylist")))
        return {"10-line other payment", rules, {}};
    const Statement header = prepare(
        "insert into B_Othpay(Billnum,Billdate,Indate,khnum,gysnum,ygnum,bmnum,zy,Paysum,pjnum,Banknum,czy) "
        "values(?,?,?,?,'','','','',?,'','A01','Admin')");
    const Statement line = prepare("insert into B_othPaylist(Billnum,Rownum,outtype,Outunitsum,rem) values(?,?,?,?,'')");
    const Statement moneyRow = moneyInsert();
    auto bare = [&c, lines, header, line, moneyRow] {
        const QVector<Line> ls = lines();
        const QString bill = c.bareNumber("QTFK");
        double sum = 0;
        for (const Line &l : ls)
            sum += l.amount;
        Transaction tx;
        bool ok = header->exec({bill, Day, Now, Party, sum});
        for (int i = 0; ok && i < ls.size(); ++i) {
            MoneyLedgerRow r;
            r.banknum = accountCode(1);
            r.khnum = Party;
            r.billtype = QStringLiteral("其他付款单");
            r.PayGettype = ls[i].item;
            r.Paysum = ls[i].amount;
            r.NoAccount = true;
            ok = line->exec({bill, i + 1, ls[i].item, ls[i].amount}) && money(*moneyRow, bill, r);
        }
        commitBare(tx, ok);
    };
    return {"10-line other payment", rules, bare};
}

// ---- Fund transfer: 10 from A01 to A02.
Measured fundTransfer(Context &c)
{
    auto rules = [] {
        FundTransfer b;
        b.billdate = Day;
        b.outAccount = accountCode(1);
        b.inAccount = accountCode(2);
        b.outName = accountName(1);
        b.inName = accountName(2);
        b.amount = 10;
        if (!WriteFundTransfer(b, QStringLiteral("新增")))
            qFatal("fund transfer save failed");
    };
    const Statement header = prepare(
        "insert into B_Cwbankdb(Billnum,Billdate,Indate,Outbanknum,Inbanknum,ygnum,bmnum,dbsum,pjnum,zy,czy) "
        "values(?,?,?,'A01','A02','','',10,'','','Admin')");
    const Statement moneyRow = moneyInsert();
    auto bare = [&c, header, moneyRow] {
        const QString bill = c.bareNumber("ZJDB");
        Transaction tx;
        commitBare(tx, header->exec({bill, Day, Now})
                           && money(*moneyRow, bill, fundRow(FundMoneyKind::TransferOut, 10, accountCode(1)))
                           && money(*moneyRow, bill, fundRow(FundMoneyKind::TransferIn, 10, accountCode(2))));
    };
    return {"fund transfer", rules, bare};
}

// ---- Fund adjustment: A01 raised and lowered by 10 in turn (the lowering
// runs the account's check).
Measured fundAdjust(Context &c)
{
    auto raise = std::make_shared<bool>(false);
    auto nextType = [raise] {
        *raise = !*raise;
        return fundAdjustTypes().value(*raise ? 0 : 1);
    };
    auto rules = [nextType] {
        FundAdjustBill b;
        b.billdate = Day;
        b.account = accountCode(1);
        b.accountName = accountName(1);
        b.type = nextType();
        b.amount = 10;
        if (!WriteFundAdjustBill(b, QStringLiteral("新增")))
            qFatal("fund adjustment save failed");
    };
    const Statement header = prepare(
        "insert into B_Cwzjchange(Billnum,Billdate,Indate,Tztype,banknum,Tzsum,ygnum,bmnum,pjnum,zy,czy) "
        "values(?,?,?,?,'A01',10,'','','','','Admin')");
    const Statement moneyRow = moneyInsert();
    auto bare = [&c, nextType, header, moneyRow] {
        const QString bill = c.bareNumber("ZJTZ");
        const QString type = nextType();
        Transaction tx;
        commitBare(tx, header->exec({bill, Day, Now, type})
                           && money(*moneyRow, bill, fundRow(fundAdjustMoneyKind(type), 10, accountCode(1))));
    };
    return {"fund adjustment", rules, bare};
}

// --- Measuring -------------------------------------------------------------

// One bill's figures: 1x, 1x with the flush off, 10x, 10x with the flush off.
struct Figures
{
    Measured bill;
    std::vector<bench::HistoryRow> rows;
};

void measureAt(bench::Shop &shop, const bench::Options &o, std::vector<Figures> &all, const char *history)
{
    const double partyRows = shop.number("select count(*) from V_BankAllList where khnum='K0001'");
    const double accountRows = shop.number("select count(*) from V_BankAllList where banknum='A01'");
    std::printf("%s history: %.0f money rows, %.0f of the customer, %.0f of account A01\n", history,
                shop.number("select count(*) from V_BankAllList"), partyRows, accountRows);
    for (Figures &f : all) {
        const QByteArray name = QByteArray(f.bill.title) + ", " + history + " history";
        if (!f.bill.rules) {
            // Not measurable yet: the bare inserts alone show the baseline is ready.
            if (f.bill.bare) {
                std::vector<double> b;
                for (int run = 0; run < o.runs; ++run)
                    b.push_back(bench::timed(f.bill.bare));
                std::printf("%-44s no writer yet       baseline %10.3f ms\n", name.constData(), bench::medianOf(b));
            } else {
                std::printf("%-44s no writer, no tables yet\n", name.constData());
            }
            continue;
        }
        auto measure = [&](const QByteArray &label) {
            const bench::Timing t = bench::timePair(o.runs, f.bill.rules, f.bill.bare);
            bench::report(label.constData(), t.engineMs, t.baselineMs, 3.0);
            return t;
        };
        f.rows.push_back({history, partyRows, accountRows, measure(name)});
        bench::FlushOff off(shop.db());
        f.rows.push_back({history, partyRows, accountRows, measure(name + ", flush off")});
    }
}

void reportGrowth(const std::vector<Figures> &all)
{
    for (const Figures &f : all) {
        if (f.rows.size() < 4)
            continue;
        const QByteArray name = QByteArray(f.bill.title) + ": 10x against 1x";
        bench::report(name.constData(), f.rows[2].t.engineMs, f.rows[0].t.engineMs, 1.3);
        // Without the flush the disk's own spread is gone: what the history adds.
        bench::report((name + ", flush off").constData(), f.rows[3].t.engineMs, f.rows[1].t.engineMs, 1.3);
    }
    std::printf("fund bills by history:\n  %-28s %-16s %11s %12s %12s %12s %8s\n", "bill", "history", "party rows",
                "account rows", "engine ms", "bare ms", "ratio");
    for (const Figures &f : all)
        for (size_t i = 0; i < f.rows.size(); ++i) {
            const bench::HistoryRow &r = f.rows[i];
            const QByteArray label = QByteArray(r.label) + (i % 2 ? ", flush off" : "");
            std::printf("  %-28s %-16s %11.0f %12.0f %12.3f %12.3f %8.2f\n", f.bill.title, label.constData(),
                        r.partyRows, r.accountRows, r.t.engineMs, r.t.baselineMs, r.t.ratio());
        }
    std::fflush(stdout);
}

// `bills` sales-out bills, `PickerCustomers` customers taking turns, none settled.
void addPickerBills(bench::Shop &shop, int bills)
{
    BulkCache bulk(shop);
    QSqlDatabase db = shop.db();
    db.transaction();
    const int perDay = (bills + DaysOfHistory - 1) / DaysOfHistory;
    shop.run("with recursive r(n) as (select 0 union all select n+1 from r where n<" + QString::number(bills)
             + "-1), x as (select n as b, " + dayAndSerial(perDay) + " from r) "
               "insert into B_Goodsout(Billnum,Billdate,Indate,khnum,cknum,Totsum,yhje,czy) select "
               "'XSCK'||replace(d,'-','')||printf('%04d',s), d, d||' 10:00:00', "
               "printf('K%04d',1+b%" + QString::number(PickerCustomers) + "), 'C01', 100, 0, 'Admin' from x");
    db.commit();
    shop.run("pragma analysis_limit=1000");
    shop.run("analyze");
    ::sync();
}

// The source picker's first list for a customer among 1,000,000 open bills
// (the customer's own open history bills among them).
void measurePicker(bench::Shop &shop, const bench::Options &o, int openBills)
{
    addPickerBills(shop, openBills);
    const SourceStatement list = sourceListStatement(QStringLiteral("Bill_getfrm"), QStringLiteral("销售收款"), Party);
    SqlStatement picker(list.sql);
    SqlStatement bare(QStringLiteral(
        "select H.khnum, H.Billnum, H.Billdate, '销售出库', H.Totsum, H.yhje, s, "
        "round(H.Totsum - H.yhje - s, 4), H.zy, H.ygnum, H.bmnum, H.czy from (select H.*, "
        "(select coalesce(sum(ThisGet),0) from B_Getlist where oldBillnum=H.Billnum) "
        "+ (select coalesce(sum(Thissum),0) from B_othhxlist where oldbillnum=H.Billnum) as s "
        "from B_Goodsout H where khnum=?) H order by Billdate, Billnum"));
    int listed = 0;
    if (!picker.exec(list.params))
        qFatal("picker statement failed: %s", qPrintable(picker.lastError()));
    while (picker.nextRow())
        ++listed;
    std::printf("source picker: %.0f sales-out bills, %d open of the customer, %d runs\n",
                shop.number("select count(*) from B_Goodsout"), listed, o.runs);
    const int columns = 12;
    const bench::Timing t = bench::timePair(
        o.runs, [&] { bench::readAll(picker, list.params, columns); }, [&] { bench::readAll(bare, {Party}, columns); });
    bench::report("picker's first list, 1,000 open of 1,000,000", t.engineMs, t.baselineMs, 1.5);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer started;
    started.start();
    const auto stamp = [&](const char *phase) {
        std::fprintf(stderr, "%7.1f s  %s\n", started.elapsed() / 1000.0, phase);
    };
    const bench::Options o = bench::options(app.arguments(), 15);
    bench::Shop shop;
    setClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    HistorySize h;
    h.moneyRows = bench::scaled(o, 100000, 1000);
    h.bills = bench::scaled(o, 1000, 100);
    setUpShop(shop, h);
    stamp("1x history built");

    Context c;
    c.shop = &shop;
    c.readOpenItems();
    std::vector<Figures> all;
    for (const Measured &m : {receipt(c), writeOff(c), otherPayment(c), fundTransfer(c), fundAdjust(c)})
        all.push_back({m, {}});
    std::printf("fund bill saves, %d runs each\n", o.runs);
    measureAt(shop, o, all, "1x");
    // 10x: nine more times the history, on other serials of the same days.
    addHistory(shop, h, 1, 9);
    c.readOpenItems();
    stamp("10x history built");
    measureAt(shop, o, all, "10x");
    reportGrowth(all);

    measurePicker(shop, o, bench::scaled(o, 1000000, 10000));
    stamp("picker measured");
    return 0;
}
