// The balance reports over 1,000,000 goods-ledger rows of 24 months in
// 5,000 goods-and-warehouse pairs (2,500 goods in two warehouses) and
// 200,000 money rows over 1,000 customers, 200 suppliers and 10 accounts,
// the re-costing queue empty. Each report's first screen in its open
// window (its query as 查询 or 刷新 runs it, then the paint of the grid) ÷
// its statements read through QSqlQuery with a forward-only cursor plus a
// bare QTableView over a QStandardItemModel painting the same first screen,
// both in the same run:
//   商品收发汇总表, the last month over every warehouse;
//   商品收发明细表, one goods item over one month;
//   应收账款汇总表 and 应收账款明细表 (one customer), the last month;
//   资产负债分析表, one month.
// Then ten times the history (nine times the rows again, in the years
// before) and 商品收发汇总表 and 应收账款明细表 once more: both sizes printed.

#include "benchledgers.h"
#include "benchreports.h"
#include "benchsupport.h"

#include "analysis/goodsreports.h"
#include "analysis/windows/assetsanalysisfrm.h"
#include "analysis/windows/goodsreportwindows.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "tradequeries/openingbalances.h"
#include "tradequeries/partyreports.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/partyreportwindows.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using bench::BareView;
using bench::Screen;
using bench::firstScreen;
using bench::Measured;
using bench::measure;
using bench::missed;
using bench::printLine;
using bench::printPlan;
using bench::qtRead;

// The using-declaration above keeps the bench overloads visible beside this one. Calls with a
// BalanceStatement or ReportStatement go to bench::qtRead, and plain SQL text comes here, wrapped
// with no bound values.
void qtRead(const QString &sql) { bench::qtRead(BalanceStatement{sql, {}}); }

// A report that writes its rows to a scratch table commits them: the same
// with the commit's flush off, what the flush of the disk adds.
void printFlushOff(const Measured &m)
{
    // Only the timing half of the Measured is printed, as an indented line under the case it
    // follows.
    std::printf("    the same with the commit's flush off: engine %.3f ms, ratio %.2f\n", m.t.engineMs, m.t.ratio());
    // Flushing right away keeps each line in order with the other output of the run, even when
    // stdout is piped.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the windows be built and painted without a display. A platform
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 7);
    bench::Shop shop;
    // A fixed today makes the 24 months of history and the measured month, 2026-12-01 to
    // 2026-12-31, the same on every run.
    const QDate today(2026, 12, 31);
    setClockOverride([today] { return QDateTime(today, QTime(10, 0)); });
    OpenSettingsRow();
    // The login context and the ReportDecimals below both use 2 places, so the bare statements are
    // built with the same decimals as the windows.
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    const ReportDecimals decimals{2, 2, 2};

    const int goodsRows = bench::scaled(o, 1000000, 2000);
    const int moneyRows = bench::scaled(o, 200000, 400);
    // Rounded down to an even count because each goods item gets two warehouses. For example, 21
    // becomes 20, which gives 10 goods.
    const int pairs = bench::scaled(o, 5000, 20) / 2 * 2;
    const int goods = pairs / 2;
    const QString historyStart = QStringLiteral("2025-01-01");
    // There are 729 days from 2025-01-01 to 2026-12-31, plus one for the last day, so 730 days in
    // all.
    const int historyDays = int(QDate(2025, 1, 1).daysTo(today)) + 1;
    bench::buildLedgerMasters(shop, goods);
    // The third argument is 0 here. The older batch further down passes goodsRows there.
    bench::addGoodsRows(shop, goodsRows, 0, historyStart, historyDays, pairs);
    bench::addMoneyRows(shop, moneyRows, 0, historyStart, historyDays);
    shop.run(QStringLiteral("analyze"));
    // The header's case assumes an empty re-costing queue, so any row there stops the run.
    if (shop.number(QStringLiteral("select count(*) from Oth_GoodsEdit")) != 0)
        qFatal("the re-costing queue is not empty");
    std::printf("balance reports: %d goods-ledger rows over %d pairs (%d goods), %d money rows, "
                "1000 customers, 200 suppliers, 10 accounts\n",
                goodsRows, pairs, goods, moneyRows);

    // The reports open as they do in the application: inside a shown main window of fixed size
    // whose MDI area is registered as the main one. This keeps each grid's first screen the same
    // size from run to run.
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1200, 800);
    setMainMdiArea(area);
    main.show();
    registerGoodsReportWindows();
    registerPartyReportWindows();
    registerAssetsAnalysis();
    // Pending show and layout events are processed before anything is timed.
    bench::settle();

    const QDate start(2026, 12, 1), end(2026, 12, 31);
    ReportConditions month;
    month.start = start;
    month.end = end;
    // A goods item and a customer that moved in that month, whatever the size.
    SqlQuery pick;
    // The first December row by Autoid gives a goods code that moved in the measured month at any
    // --scale.
    pick.open(QStringLiteral("select Goodsnum from V_GoodsAllList where Billdate >= '2026-12-01' order by Autoid limit 1"));
    const QString goodsCode = pick.text(QStringLiteral("Goodsnum"));
    // Money rows with an empty khnum are skipped so that the code names a customer.
    pick.open(QStringLiteral("select khnum from V_BankAllList where Billdate >= '2026-12-01' and khnum <> '' "
                             "order by rowid limit 1"));
    const QString customerCode = pick.text(QStringLiteral("khnum"));
    // Both lookups alias their name column as "name", so one reader serves goods and customers.
    const auto nameOf = [&](const QString &sql, const QString &code) {
        SqlQuery q;
        q.open(sql, {code});
        return q.text(QStringLiteral("name"));
    };
    const QString goodsName = nameOf(QStringLiteral("select Goodsname as name from T_Goods where Goodsnum=?"), goodsCode);
    const QString customerName = nameOf(QStringLiteral("select khname as name from T_kh where khnum=?"), customerCode);

    // 商品收发汇总表: every goods item, read on demand; its first screen.
    auto *goodsSummary = static_cast<TSummaryfrm *>(ShowGoodsInOutSummaryReport(QStringLiteral("mainfrm"), month));
    // This is kept as a lambda so the same case can be measured again after the history grows
    // tenfold. The bare read gets the grid's row count and reads that many rows of the report
    // statement.
    const auto goodsSummaryCase = [&] {
        const ReportStatement st = reportStatement(goodsReports().first(), month, decimals);
        return measure(o.runs, [&] { goodsSummary->FormShow(); }, goodsSummary->shownGrid(),
                       [&](int rows) { qtRead(st, rows); });
    };
    const Measured goodsSummary1x = goodsSummaryCase();
    printLine("商品收发汇总表, last month, every warehouse", goodsSummary1x);
    // When missed flags the case, the summary statement goes to printPlan.
    if (missed(goodsSummary1x))
        printPlan("summary", reportStatement(goodsReports().first(), month, decimals));

    // 商品收发明细表: one goods item in every warehouse, one month.
    {
        TFindck_ckiomxlistfrm *w = ShowGoodsInOutDetailReport(QStringLiteral("mainfrm"), start.toString(Qt::ISODate),
                                                              end.toString(Qt::ISODate), goodsCode, goodsName, {}, {}, 1);
        // The bare side reads the opening balance and the month's movements in full and ignores
        // the row count.
        const BalanceStatement opening = stockBalanceStatement({start, end, goodsCode, {}});
        const ReportStatement movements = stockMovementStatement(goodsCode, {}, start, end, decimals);
        const auto run = [&] { return measure(
            o.runs,
            [&] {
                // btfindClick returning false stops the run rather than timing a failed query.
                if (!w->btfindClick())
                    qFatal("商品收发明细表 failed");
            },
            w->DBGridEh1,
            [&](int) {
                qtRead(opening);
                qtRead(movements);
            }); };
        const Measured m = run();
        printLine("商品收发明细表, one goods item, one month", m);
        if (missed(m)) {
            printPlan("opening", opening);
            printPlan("movements", movements);
        }
        {
            // FlushOff is scoped to this block, so only the runs inside it are affected.
            bench::FlushOff off(shop.db());
            printFlushOff(run());
        }
        w->close();
    }

    // 应收账款汇总表: every customer at the end of the last month.
    {
        auto *w = static_cast<TSummaryfrm *>(ShowReceivableSummaryReport(QStringLiteral("mainfrm"), month));
        const ReportStatement st = reportStatement(*findReport(PartyReport::ReceivableSummary), month, decimals);
        // This is the same shape as the goods summary: FormShow runs the query, and the bare read
        // takes the shown row count.
        const Measured m = measure(o.runs, [&] { w->FormShow(); }, w->shownGrid(), [&](int rows) { qtRead(st, rows); });
        printLine("应收账款汇总表, last month", m);
        w->close();
    }

    // 应收账款明细表: one customer, the last month.
    TPartyStatementfrm *receivable =
        ShowReceivableDetailReport(QStringLiteral("mainfrm"), start, end, customerCode, customerName, true);
    // Both statements are rebuilt on each call, so the tenfold case below measures them on the
    // larger ledger.
    const auto receivableCase = [&] {
        PartyBalanceQuery q;
        q.side = PartySide::Customer;
        q.start = start;
        q.end = end;
        q.party = customerCode;
        const BalanceStatement opening = partyBalanceStatement(q);
        const ReportStatement movements = partyMovementStatement(false, customerCode, start, end, decimals.amount);
        return measure(
            o.runs,
            [&] {
                if (!receivable->btfindClick())
                    qFatal("应收账款明细表 failed");
            },
            receivable->DBGridEh1,
            [&](int) {
                qtRead(opening);
                qtRead(movements);
            });
    };
    const Measured receivable1x = receivableCase();
    printLine("应收账款明细表, one customer, last month", receivable1x);
    // The statements are built again here only to pass them to printPlan.
    const auto receivablePlans = [&] {
        PartyBalanceQuery q;
        q.side = PartySide::Customer;
        q.start = start;
        q.end = end;
        q.party = customerCode;
        printPlan("opening", partyBalanceStatement(q));
        printPlan("movements", partyMovementStatement(false, customerCode, start, end, decimals.amount));
    };
    if (missed(receivable1x))
        receivablePlans();
    {
        bench::FlushOff off(shop.db());
        printFlushOff(receivableCase());
    }

    // 资产负债分析表: stock, accounts, receivables and payables, one month.
    {
        TFindTj_zcfzfrm *w = ShowAssetsLiabilitiesReport(QStringLiteral("mainfrm"));
        w->sDate->setDate(start);
        w->eDate->setDate(end);
        QList<BalanceStatement> statements;
        // The stock side is one statement over every warehouse plus one each for CK01 and CK02.
        statements << stockBalanceStatement({start, end, {}, {}});
        for (const QString &ck : {QStringLiteral("CK01"), QStringLiteral("CK02")})
            statements << stockBalanceStatement({start, end, {}, ck});
        statements << accountBalanceStatement({start, end, {}});
        // The account codes are zero-padded to two digits: n=3 gives YH03, and n=10 gives YH10.
        for (int n = 1; n <= 10; ++n)
            statements << accountBalanceStatement({start, end, QStringLiteral("YH%1").arg(n, 2, 10, QLatin1Char('0'))});
        // The party side takes one statement per side with no party set, so each side covers every
        // party.
        for (PartySide side : {PartySide::Customer, PartySide::Supplier}) {
            PartyBalanceQuery q;
            q.side = side;
            q.start = start;
            q.end = end;
            statements << partyBalanceStatement(q);
        }
        const auto run = [&] { return measure(
            o.runs,
            [&] {
                if (!w->btfindClick())
                    qFatal("资产负债分析表 failed");
            },
            w->DBGridEh1,
            [&](int) {
                // The bare read also reads the two code lists and the TempZcfz rows the window
                // fills, in Autoid order.
                qtRead(QStringLiteral("select Cknum as code, Ckname as name from T_Storage order by Cknum"));
                qtRead(QStringLiteral("select num as code, Bankkey as name from T_bankkey order by num"));
                for (const BalanceStatement &st : statements)
                    qtRead(st);
                qtRead(QStringLiteral("select itemsname, Qcsums, Addsums, Qmsums, Say, SayMx, Autoid from TempZcfz "
                                      "order by Autoid"));
            }); };
        printLine("资产负债分析表, one month", run());
        {
            bench::FlushOff off(shop.db());
            printFlushOff(run());
        }
        w->close();
    }

    // Ten times the history: nine times the rows again, in the years before.
    const int historyDays9 = 9 * historyDays;
    // 9 × 730 = 6570 days ending just before 2025-01-01, so the new rows come entirely before the
    // first batch.
    const QString olderStart = QDate(2025, 1, 1).addDays(-historyDays9).toString(Qt::ISODate);
    // Numbering continues from goodsRows, so the older rows follow the first batch's million.
    bench::addGoodsRows(shop, 9 * goodsRows, goodsRows, olderStart, historyDays9, pairs);
    bench::addMoneyRows(shop, 9 * moneyRows, moneyRows, olderStart, historyDays9);
    // Analyze runs again so the query planner's statistics reflect ten times the rows.
    shop.run(QStringLiteral("analyze"));
    std::printf("ten times the history: %.0f goods-ledger rows, %.0f money rows from %s\n",
                shop.number(QStringLiteral("select count(*) from V_GoodsAllList")),
                shop.number(QStringLiteral("select count(*) from V_BankAllList")), qPrintable(olderStart));
    const Measured goodsSummary10x = goodsSummaryCase();
    printLine("商品收发汇总表, ten times the history", goodsSummary10x);
    if (missed(goodsSummary10x))
        printPlan("summary", reportStatement(goodsReports().first(), month, decimals));
    const Measured receivable10x = receivableCase();
    printLine("应收账款明细表, ten times the history", receivable10x);
    if (missed(receivable10x))
        receivablePlans();
    {
        bench::FlushOff off(shop.db());
        printFlushOff(receivableCase());
    }
    // Only the two cases measured at both sizes appear in the growth table, each with its engine
    // and bare medians.
    std::printf("growth  %-28s %12s %12s %12s %12s\n", "", "1x ms", "10x ms", "1x bare ms", "10x bare ms");
    std::printf("        %-28s %12.3f %12.3f %12.3f %12.3f\n", "商品收发汇总表", goodsSummary1x.t.engineMs,
                goodsSummary10x.t.engineMs, goodsSummary1x.t.baselineMs, goodsSummary10x.t.baselineMs);
    std::printf("        %-28s %12.3f %12.3f %12.3f %12.3f\n", "应收账款明细表", receivable1x.t.engineMs,
                receivable10x.t.engineMs, receivable1x.t.baselineMs, receivable10x.t.baselineMs);
    std::fflush(stdout);

    receivable->close();
    goodsSummary->close();
    // Deferred deletes are flushed so the closed windows are destroyed before the MDI area is
    // unregistered and the clock override is cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setMainMdiArea(nullptr);
    setClockOverride({});
    return 0;
}
