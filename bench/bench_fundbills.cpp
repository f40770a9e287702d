// Saving a new 20-line "销售收款" receipt through the rules (number, header,
// lines, money-ledger row, the customer's and the account's balances, log)
// on 100,000 money rows of receipts, 1,000 of them the customer's and all of
// them the account's; then the same with 10x that history. And the source
// picker's first list for a customer with 1,000 open sales-out bills among
// 1,000,000.
//
// Baselines, measured in the same run: one transaction inserting the header,
// the 20 lines and the money row with prepared statements, commit included;
// for the picker, the customer's sales-out bills with their settled sums read
// straight from the table rather than through the open-item view.

#include "benchsupport.h"

#include "platform/clock.h"
#include "stockfundbills/receiptbills.h"
#include "stockfundbills/sourcebills.h"

#include <QRandomGenerator>

#include <optional>

#include <unistd.h>

namespace {

const int Lines = 20;
const int Customers = 100;      // the receipts' history spread over them
const int DaysOfHistory = 420;  // 2023-01-01 .. 2024-02-24, before the bills measured
const int PickerCustomers = 1000;

QString customerCode(int n) { return QStringLiteral("K%1").arg(n, 4, 10, QLatin1Char('0')); }

// The day and the day's serial of history bill n when `perDay` bills share a
// day: numbers and dates rise with n, so the bulk load appends to the
// indexes on them instead of scattering over their pages.
QString dayAndSerial(int perDay)
{
    const QString p = QString::number(perDay);
    return "date('2023-01-01','+'||(n/" + p + ")||' days') as d, 1+n%" + p + " as s";
}

// `bills` receipts from index `first` on, one line and one money row each,
// spread over the customers and the days before the bills measured; all on
// one account, the hardest case for the account's balance.
void addReceipts(bench::Shop &shop, int bills, int first, int perDay)
{
    const QString range = "with recursive r(n) as (select " + QString::number(first) + " union all select n+1 from r "
                          "where n<" + QString::number(first + bills) + "-1), x as (select " + dayAndSerial(perDay)
                          + ", printf('K%04d',1+n%" + QString::number(Customers) + ") as k from r) ";
    const QString billnum = "'XSSK'||replace(d,'-','')||printf('%04d',s)";
    shop.run(range + "insert into B_Get(Billnum,Billdate,Indate,khnum,GetType,Getsum,Banknum,czy) select " + billnum
             + ", d, d||' 10:00:00', k, '销售收款', 50, 'A1', 'Admin' from x");
    shop.run(range + "insert into B_Getlist(Billnum,Rownum,oldBillnum,oldBilltype,oldBilldate,oldTotsum,noGet,ThisGet) "
                     "select " + billnum + ", 1, 'XSCK'||replace(d,'-','')||printf('%04d',s), '销售出库', d, 50, 50, 50 "
                     "from x");
    shop.run(range + "insert into V_BankAllList(Billdate,Billnum,banknum,billtype,PayGettype,Getsum,Paysum,yhsum,"
                     "khnum,gysnum,NoAccount,Iogoods,Indate,czy,SetAcc) select d, " + billnum
             + ", 'A1', '收款单', '销售收款', 50, 0, 0, k, '', 0, 0, d||' 10:00:00', 'Admin', 0 from x");
}

// `bills` sales-out bills, `PickerCustomers` customers taking turns, none settled.
void addSalesOut(bench::Shop &shop, int bills)
{
    const int perDay = (bills + DaysOfHistory - 1) / DaysOfHistory;
    shop.run("with recursive r(n) as (select 0 union all select n+1 from r where n<" + QString::number(bills)
             + "-1), x as (select n as b, " + dayAndSerial(perDay) + " from r) "
               "insert into B_Goodsout(Billnum,Billdate,Indate,khnum,cknum,Totsum,yhje,czy) select "
               "'XSCK'||replace(d,'-','')||printf('%04d',s), d, d||' 10:00:00', "
               "printf('K%04d',1+b%" + QString::number(PickerCustomers) + "), 'C01', 100, 0, 'Admin' from x");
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

// The bulk load's pages reach the disk before the timings, so that no
// commit measured waits behind their write-back.
void settleDisk() { ::sync(); }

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
    const int moneyRows = bench::scaled(o, 100000, 1000);
    const int openBills = bench::scaled(o, 1000000, 10000);
    // Room for the 10x history's receipts on the days before the bills measured.
    const int perDay = (10 * moneyRows + DaysOfHistory - 1) / DaysOfHistory;
    QSqlDatabase db = shop.db();
    std::optional<BulkCache> bulk(shop);
    db.transaction();
    shop.run("update SysSetup set NowDate='2024-03-01', StartDate='2024-03-01', SysStat=1 where Autoid=1");
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_kh(khnum,khname) select printf('K%04d',n), '客户'||n from c")
                 .arg(PickerCustomers));
    shop.run("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('A1','现金',1000,1000)");
    addReceipts(shop, moneyRows, 0, perDay);
    db.commit();
    shop.run("pragma analysis_limit=1000");
    shop.run("analyze");
    OpenSettingsRow();
    // The history's balances as the program keeps them.
    if (!recalcEverything())
        qFatal("cannot recompute the balances");
    settleDisk();
    bulk.reset();
    stamp("1x history built");
    const QString customer = customerCode(1);
    auto partyRows = [&] { return shop.number("select count(*) from V_BankAllList where khnum='K0001'"); };
    auto accountRows = [&] { return shop.number("select count(*) from V_BankAllList where banknum='A1'"); };
    std::printf("20-line 销售收款 receipt: %.0f money rows, %.0f of the customer, %d runs\n", accountRows(), partyRows(),
                o.runs);

    QRandomGenerator rng(42);
    auto randomLines = [&] {
        QVector<FundBillLine> lines;
        for (int i = 0; i < Lines; ++i) {
            FundBillLine l;
            l.oldbillnum = QStringLiteral("XSCK2024020%1%2").arg(1 + rng.bounded(9)).arg(rng.bounded(10000), 4, 10,
                                                                                          QLatin1Char('0'));
            l.oldbilltype = QStringLiteral("销售出库");
            l.oldbilldate = QStringLiteral("2024-02-01");
            l.oldTotsum = l.no = 100;
            l.thisAmount = 10;
            lines.append(l);
        }
        return lines;
    };
    const FundSide &side = receiptSide();
    auto rulesSave = [&] {
        ReceiptBill b;
        b.billdate = QStringLiteral("2024-03-15");
        b.party = customer;
        b.partyName = QStringLiteral("客户1");
        b.kind = side.kinds[0].text;
        b.account = QStringLiteral("A1");
        b.lines = randomLines();
        b.amount = 195;
        b.discount = 5;
        if (!WriteReceiptBill(side, b, QStringLiteral("新增")))
            qFatal("receipt save failed");
    };

    SqlStatement header(QStringLiteral(
        "insert into B_Get(Billnum,Billdate,Indate,khnum,GetType,Getsum,yhsum,Pregetsum,Prebacksum,Banknum,ygnum,"
        "bmnum,pjnum,zy,czy) values(?,?,?,?,'销售收款',195,5,0,0,'A1','','','','','Admin')"));
    SqlStatement line(QStringLiteral(
        "insert into B_Getlist(Billnum,Rownum,oldBillnum,oldBilltype,oldBilldate,oldTotsum,yesGet,noGet,yhGet,ThisGet,"
        "oldtrue,rem) values(?,?,?,'销售出库','2024-02-01',100,0,100,0,10,0,'')"));
    SqlStatement moneyRow(QStringLiteral(
        "insert into V_BankAllList(Billdate,Billnum,banknum,billtype,PayGettype,Getsum,Paysum,yhsum,khnum,gysnum,"
        "NoAccount,Iogoods,Indate,zy,pjnum,ygnum,bmnum,czy,SetAcc) "
        "values(?,?,'A1','收款单','销售收款',195,0,5,?,'',0,0,?,'','','','','Admin',0)"));
    int serial = 0;
    auto baseline = [&] {
        const QVector<FundBillLine> lines = randomLines();
        ++serial;
        // Numbers outside the day's serials, so the rules' numbering never meets them.
        const QString bill = QStringLiteral("XSSK2024031B%1").arg(serial, 4, 10, QLatin1Char('0'));
        const QString now = QStringLiteral("2024-03-15 10:00:00"), day = QStringLiteral("2024-03-15");
        Transaction tx;
        bool ok = header.exec({bill, day, now, customer});
        for (int i = 0; ok && i < lines.size(); ++i)
            ok = line.exec({bill, i + 1, lines[i].oldbillnum});
        ok = ok && moneyRow.exec({day, bill, customer, now});
        if (!ok || !tx.commit())
            qFatal("baseline failed");
    };

    auto measure = [&](const char *name) {
        const bench::Timing t = bench::timePair(o.runs, rulesSave, baseline);
        bench::report(name, t.engineMs, t.baselineMs, 3.0);
        return t;
    };
    std::vector<bench::HistoryRow> history;
    history.push_back({"1x", partyRows(), accountRows(), measure("20-line receipt, 1x history")});
    {
        bench::FlushOff off(db);
        history.push_back({"1x, flush off", partyRows(), accountRows(), measure("same, 1x history, commit's flush off")});
    }
    bulk.emplace(shop);
    db.transaction();
    addReceipts(shop, 9 * moneyRows, moneyRows, perDay);
    db.commit();
    shop.run("pragma analysis_limit=1000");
    shop.run("analyze");
    settleDisk();
    bulk.reset();
    stamp("10x history built");
    history.push_back({"10x", partyRows(), accountRows(), measure("same, 10x history")});
    {
        bench::FlushOff off(db);
        history.push_back({"10x, flush off", partyRows(), accountRows(), measure("same, 10x history, commit's flush off")});
    }
    bench::report("10x history save against the 1x save", history[2].t.engineMs, history[0].t.engineMs, 1.3);
    // Without the flush the disk's own spread is gone: what the history adds.
    bench::report("10x against 1x, both with the flush off", history[3].t.engineMs, history[1].t.engineMs, 1.3);
    bench::printHistoryTable("20-line receipt by history:", history);

    // The picker's first list.
    bulk.emplace(shop);
    db.transaction();
    addSalesOut(shop, openBills);
    db.commit();
    shop.run("pragma analysis_limit=1000");
    shop.run("analyze");
    settleDisk();
    bulk.reset();
    stamp("open sales-out bills built");
    const SourceStatement list = sourceListStatement(QStringLiteral("Bill_getfrm"), QStringLiteral("销售收款"), customer);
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
        o.runs, [&] { bench::readAll(picker, list.params, columns); }, [&] { bench::readAll(bare, {customer}, columns); });
    bench::report("picker's first list, 1,000 open of 1,000,000", t.engineMs, t.baselineMs, 1.5);
    return 0;
}
