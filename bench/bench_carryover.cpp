// The account-set carry-over and the rebuild that keeps the balances, on a
// set of 1,000,000 goods-ledger and 200,000 money rows, 1,000 customers and
// 200 suppliers, with the bills the money rows belong to (sales-out and
// purchase-in headers, receipts and payments settling them), so that the
// open items the openings are read from are real.
//
// (a) the carry-over, from the first check to the commit that registers the
//     new set (its completion message), against one bare VACUUM INTO of the
//     same file: the carry-over copies the file, prepares the copy and
//     compacts it, so about two file passes plus the openings.
// (b) the rebuild keeping the balances (openings, the clearing, the
//     compaction) against the same baseline.
// (c) both again with ten times the customers (10,000), their bills spread
//     over all of them.
// Each run works on a fresh copy of the built file; the copying is not
// timed. The file steps of the last run of each are printed as a timeline.

#include "benchledgers.h"

#include "period/backupfiles.h"
#include "period/carryover.h"
#include "period/openitems.h"
#include "period/rebuild.h"
#include "platform/clock.h"
#include "platform/fileservices.h"
#include "platform/programexit.h"
#include "tradebills/recostdb.h"

#include <stdexcept>

namespace {

const QString newCode = QStringLiteral("NEW1");
const QString carryDone = QStringLiteral("账套结转完成，该账套已无法录入业务数");
const QString rebuildDone = QStringLiteral("数据清除完成！系统将自动关闭！");

struct ExitCalled
{
};

// Quiet, answers yes, and stamps the moment the completion message shows
// (right after the operation's commit) and each file step.
class StampingPrompter final : public Prompter
{
public:
    QElapsedTimer clock;
    double doneMs = -1;
    QStringList failures;
    std::vector<std::pair<QString, double>> steps;

    void start()
    {
        doneMs = -1;
        failures.clear();
        steps.clear();
        clock.start();
    }
    void stamp(const QString &what) { steps.emplace_back(what, clock.nsecsElapsed() / 1e6); }

    int showMsg(int icon, int, const QString &text, const QString &) override
    {
        if (text == carryDone || text == rebuildDone)
            doneMs = clock.nsecsElapsed() / 1e6;
        else if (icon == 3)
            failures << text;
        return 1;
    }
    void showInfo(const QString &text) override { failures << text; }
    int askUser(int, const QString &, const QString &) override { return 1; }
    bool askOkCancel(const QString &, const QString &) override { return true; }
    void showWait(const QString &, const QString &) override {}
    void showCostProgress(const QString &, const QString &, const QString &) override {}
};

StampingPrompter prompter;


// The bills of the money rows: every sales-out and purchase-in row a header
// (over `customers` customers), every receipt and payment a header with one
// line settling the bill before it, so most items stay partly open.
void addBills(bench::Shop &shop, int customers)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    const QString party = QStringLiteral("printf('KH%04d', (cast(substr(Billnum,5) as integer)/4)%")
                          + QString::number(customers) + QStringLiteral("+1)");
    shop.run(QStringLiteral("insert into B_Goodsout (Billnum, Billdate, Indate, khnum, cknum, Totsum, czy) "
                            "select Billnum, Billdate, Indate, %1, 'CK01', Paysum, 'Admin' from V_BankAllList "
                            "where billtype='销售出库' order by rowid")
                 .arg(party));
    shop.run(QStringLiteral("insert into B_Goodsin (Billnum, Billdate, Indate, gysnum, cknum, Totsum, czy) "
                            "select Billnum, Billdate, Indate, gysnum, 'CK01', Getsum, 'Admin' from V_BankAllList "
                            "where billtype='采购入库' order by rowid"));
    shop.run(QStringLiteral("insert into B_Get (Billnum, Billdate, Indate, khnum, GetType, Getsum, yhsum, Banknum, czy) "
                            "select Billnum, Billdate, Indate, %1, '销售收款', Getsum, yhsum, banknum, 'Admin' "
                            "from V_BankAllList where billtype='收款单' order by rowid")
                 .arg(party));
    shop.run(QStringLiteral("insert into B_Getlist (Billnum, oldBillnum, oldBilltype, oldBilldate, oldTotsum, ThisGet, "
                            "Rownum) select Billnum, 'XSCK'||printf('%010d', cast(substr(Billnum,5) as integer)-1), "
                            "'销售出库', Billdate, 100, Getsum, 1 from V_BankAllList where billtype='收款单' "
                            "order by rowid"));
    shop.run(QStringLiteral("insert into B_Pay (Billnum, Billdate, Indate, gysnum, PayType, Paysum, yhsum, Banknum, czy) "
                            "select Billnum, Billdate, Indate, gysnum, '采购付款', Paysum, yhsum, banknum, 'Admin' "
                            "from V_BankAllList where billtype='付款单' order by rowid"));
    shop.run(QStringLiteral("insert into B_Paylist (Billnum, oldBillnum, oldBilltype, oldBilldate, oldTotsum, Thispay) "
                            "select Billnum, 'CGRK'||printf('%010d', cast(substr(Billnum,5) as integer)-1), "
                            "'采购入库', Billdate, 80, Paysum from V_BankAllList where billtype='付款单' "
                            "order by rowid"));
    db.commit();
}

// The set: masters, both ledgers (their indexes made again after the rows
// are in: one sort each instead of a million random inserts), the bills,
// stock agreeing with the ledger, started with nothing waiting for
// re-costing.
void build(bench::Shop &shop, int goodsRows, int moneyRows, int customers)
{
    const int goods = 2000;
    bench::buildLedgerMasters(shop, goods);
    if (customers > 1000)
        shop.run(QStringLiteral("with recursive c(n) as (select 1001 union all select n+1 from c where n<%1) "
                                "insert into T_kh (khnum, khname, snum, sortname, Qcys, Qcyus) "
                                "select printf('KH%04d',n), '客户'||n, printf('%02d', n%2+1), "
                                "case n%2 when 0 then '批发' else '零售' end, n%50*10, n%7 from c")
                     .arg(customers));
    QStringList names, indexes;
    {
        QSqlQuery q(shop.db());
        q.exec(QStringLiteral("select name, sql from sqlite_master where type='index' and sql is not null and "
                              "tbl_name in ('V_GoodsAllList','V_BankAllList')"));
        while (q.next()) {
            names << q.value(0).toString();
            indexes << q.value(1).toString();
        }
    }
    for (const QString &name : names)
        shop.run(QStringLiteral("drop index ") + name);
    bench::addGoodsRows(shop, goodsRows, 1, QStringLiteral("2024-01-01"), 360, goods * 2);
    bench::addMoneyRows(shop, moneyRows, 1, QStringLiteral("2024-01-01"), 360);
    for (const QString &index : indexes)
        shop.run(index);
    addBills(shop, customers);
    shop.run(QStringLiteral("delete from Stockpile"));
    shop.run(QStringLiteral("insert into Stockpile (Goodsnum, Cknum, Quantity, Price, Unitsum) "
                            "select f.Goodsnum, f.cknum, f.FirQuantity+coalesce(v.q,0), 5, 5*(f.FirQuantity+coalesce(v.q,0)) "
                            "from FirstStockpile f left join (select Goodsnum, Cknum, sum(InQuantity-OutQuantity) as q "
                            "from V_GoodsAllList group by Goodsnum, Cknum) v on v.Goodsnum=f.Goodsnum and v.Cknum=f.cknum "
                            "order by f.Autoid"));
    shop.run(QStringLiteral("update SysSetup set SysStat=1, StartDate='2024-01-01', NowDate='2025-01-01', "
                            "Groupname='测试商贸' where Autoid=1"));
    shop.run(QStringLiteral("delete from Oth_GoodsEdit"));
    shop.run(QStringLiteral("analyze"));
}

struct Files
{
    QString folder, live, built, configs, builtConfigs;
};

// The built set back in place, the new folder gone, logged in again.
void restore(const Files &f)
{
    closeAllConnections();
    DeleteFolderTree(f.folder + "data/" + newCode);
    for (const auto &[from, to] : {std::pair{f.built, f.live}, std::pair{f.builtConfigs, f.configs}}) {
        QFile::remove(to);
        if (!QFile::copy(from, to))
            qFatal("cannot copy %s", qPrintable(from));
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    createTfdmlog();
    if (!ConnectAccountSet() || !OpenSettingsRow())
        qFatal("cannot reopen the account set");
}

// One operation that ends the program: ms from its start to its completion
// message.
double untilDone(const char *what, const std::function<void()> &operation)
{
    setProgramExitHandler([](int) { throw ExitCalled{}; });
    prompter.start();
    try {
        operation();
    } catch (const ExitCalled &) {
    }
    setProgramExitHandler({});
    if (prompter.doneMs < 0)
        qFatal("%s did not complete: %s", what, qPrintable(prompter.failures.join(" / ")));
    return prompter.doneMs;
}

void printTimeline(const char *what)
{
    std::printf("    %s, file steps of the last run (ms from the start):", what);
    for (const auto &[step, ms] : prompter.steps)
        std::printf(" %s %.0f,", qPrintable(step), ms);
    std::printf(" done %.0f\n", prompter.doneMs);
}

void measure(bench::Shop &shop, const bench::Options &o, int customers, const char *label)
{
    const int goodsRows = bench::scaled(o, 1000000, 400);
    const int moneyRows = bench::scaled(o, 200000, 80);
    QElapsedTimer t;
    t.start();
    build(shop, goodsRows, moneyRows, customers);
    const double buildMs = t.elapsed();

    Files f;
    f.live = currentDataFile();
    f.folder = QDir(QFileInfo(f.live).absolutePath() + "/..").absolutePath() + '/';
    f.configs = f.folder + "Configs.qdb";
    f.built = f.folder + "built.qdb";
    f.builtConfigs = f.folder + "built-configs.qdb";
    closeAllConnections();
    createTfdmlog();
    if (!execStatement(ConfigConnectionName, QStringLiteral("insert into Dbset (dbnum, dbname, CreatDate, Stat, Fettle, "
                                                            "dbpath) values ('B1', 'bench', '2024-01-01', 1, '正常', "
                                                            "'data/QXTStandData.qdb')")))
        qFatal("cannot register the set");
    closeAllConnections();
    QFile::remove(f.built);
    QFile::remove(f.builtConfigs);
    if (!QFile::copy(f.live, f.built) || !QFile::copy(f.configs, f.builtConfigs))
        qFatal("cannot keep the built set");
    std::printf("%s: %d goods and %d money rows, %d customers, 200 suppliers, file %.0f MB, built in %.1f s, %d runs\n",
                label, goodsRows, moneyRows, customers, QFileInfo(f.built).size() / 1048576.0, buildMs / 1000, o.runs);
    std::fflush(stdout);

    const QString baselineFile = f.folder + "baseline-vacuum.qdb";
    const auto baseline = [&] { return bench::timed([&] {
        bench::vacuumInto(f.built, baselineFile);
        QFile::remove(baselineFile);
    }); };
    const auto carryOver = [&] {
        restore(f);
        return untilDone("the carry-over", [] {
            RunAccountSetCarryOver(newCode, QStringLiteral("新店"), [] { return true; });
        });
    };
    const auto rebuild = [&] {
        restore(f);
        return untilDone("the rebuild", [] { RunSystemRebuild(RebuildOption::KeepBalances, {}); });
    };
    setDataFileStepHook([](const char *step) {
        prompter.stamp(QString::fromLatin1(step));
        return true;
    });
    // One warming run of each, then the runs alternating with the baseline.
    carryOver();
    rebuild();
    baseline();
    std::vector<double> c, r, b;
    for (int run = 0; run < o.runs; ++run) {
        c.push_back(carryOver());
        if (run == o.runs - 1)
            printTimeline("carry-over");
        b.push_back(baseline());
        r.push_back(rebuild());
        if (run == o.runs - 1)
            printTimeline("rebuild");
        b.push_back(baseline());
    }
    setDataFileStepHook({});
    // What comes before the first file step, alone on the built set: the
    // re-costing (nothing waits) and the openings read party by party.
    std::vector<double> recost, openings;
    restore(f);
    for (int run = 0; run < o.runs; ++run) {
        recost.push_back(bench::timed([] {
            if (RecostAllGoods(QStringLiteral("edit")) == RecostOutcome::Failed)
                qFatal("re-costing failed");
        }));
        openings.push_back(bench::timed([] {
            if (!readOpenItemOpenings().ok)
                qFatal("the openings cannot be read");
        }));
    }
    std::printf("    alone: re-costing %.0f ms, openings read %.0f ms (GetOpenItemSum twice for each of %d parties)\n",
                bench::medianOf(recost), bench::medianOf(openings), customers + 200);
    const QByteArray name = QByteArray(label);
    bench::report(name + " (a) carry-over / VACUUM INTO", bench::medianOf(c), bench::medianOf(b), 3);
    bench::report(name + " (b) rb3 rebuild / VACUUM INTO", bench::medianOf(r), bench::medianOf(b), 3);

    // The set goes back to an empty template for the next size.
    closeAllConnections();
    DeleteFolderTree(f.folder + "data/" + newCode);
    for (const QString &file : {f.built, f.builtConfigs, f.live, f.configs})
        QFile::remove(file);
    QFile::copy(bench::templateFolder() + "template/Configs.qdb", f.configs);
    QFile::copy(bench::templateFolder() + "data/QXTStandData.qdb", f.live);
    for (const QString &file : {f.live, f.configs})
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    createTfdmlog();
    if (!ConnectAccountSet())
        qFatal("cannot reopen the template");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 3);
    bench::Shop shop;
    installPrompter(&prompter);
    loginContext().AccountSetNum = QStringLiteral("B1");
    loginContext().AccountSetName = QStringLiteral("bench");
    // The carry-over is allowed up to the set's current month.
    setClockOverride([] { return QDateTime(QDate(2025, 1, 1), QTime(10, 0)); });
    measure(shop, o, 1000, "1,000 customers");
    measure(shop, o, 10000, "10,000 customers (growth)");
    setClockOverride({});
    return 0;
}
