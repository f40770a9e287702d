// The stock, fund and statistics reports over 1,000,000 goods-ledger rows
// of 24 months (5,000 goods, each in 4 of 80 warehouses: 20,000 pairs) and
// 200,000 money rows over 1,000 customers, 200 suppliers and 10 accounts,
// the stock table filled from the ledger per pair, a few hundred other
// stock-out bills and receipts in the last month, the re-costing queue
// empty. Each report's first screen in its open window (its query as the
// window runs it, then the paint of the grid) ÷ its statements read
// through QSqlQuery with a forward-only cursor plus a bare QTableView over
// a QStandardItemModel painting the same first screen, both in the same run:
//   即时库存查询, split, every row;
//   库存状况分布, a quantity and amount pair per warehouse;
//   经营状况分析表, one month (its reset and write are its own work);
//   月度业务金额表 and 年度销售统计表, one year;
//   其它出库查询表 and 收款一览表, one month.
// Then ten times the history (nine times the rows again, in the years
// before) and 经营状况分析表 and 月度业务金额表 once more: both sizes printed.

#include "benchledgers.h"
#include "benchreports.h"
#include "benchsupport.h"

#include "analysis/fundbilllists.h"
#include "analysis/monthlyreports.h"
#include "analysis/operatinganalysis.h"
#include "analysis/salesstatistics.h"
#include "analysis/stockbilllists.h"
#include "analysis/stockdistribution.h"
#include "analysis/stockquery.h"
#include "analysis/windows/fundbilllistwindows.h"
#include "analysis/windows/monthlyreportwindows.h"
#include "analysis/windows/operatinganalysisfrm.h"
#include "analysis/windows/salesstatisticswindows.h"
#include "analysis/windows/stockbilllistwindows.h"
#include "analysis/windows/stockdistributionfrm.h"
#include "analysis/windows/stockqueryfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "tradequeries/salesreports.h"

#include <QApplication>
#include <QDateEdit>
#include <QMainWindow>
#include <QMdiArea>

namespace {

using bench::Measured;
using bench::measure;
using bench::missed;
using bench::printLine;
using bench::printPlan;
using bench::qtRead;

const ReportDecimals Decimals{2, 2, 2};

void qtReadSql(const QString &sql, int rows = -1) { qtRead(ReportStatement{sql, {}}, rows); }

// What a bare program reads for a report of the frame: its totals row,
// then its rows with those totals bound, as the window builds them.
void readStatements(const ReportDescription &r, const ReportConditions &c, int rows,
                    const RuntimeColumns &runtime = {})
{
    ReportTotals totals;
    const ReportStatement t = totalsStatement(r, c, Decimals);
    if (!t.sql.isEmpty()) {
        QHash<QString, double> values;
        qtRead(t, 1, &values);
        for (const ReportFigure &f : r.totals)
            totals.insert(f.name, values.value(f.name));
    }
    qtRead(reportStatement(r, c, Decimals, totals, runtime), rows);
}

void printStatements(const ReportDescription &r, const ReportConditions &c, const RuntimeColumns &runtime = {})
{
    printPlan("totals", totalsStatement(r, c, Decimals));
    printPlan("rows", reportStatement(r, c, Decimals, {}, runtime));
}

// A report that writes its rows to a scratch table commits them: the same
// with the commit's flush off, what the flush of the disk adds.
void printFlushOff(const Measured &m)
{
    std::printf("    the same with the commit's flush off: engine %.3f ms, ratio %.2f\n", m.t.engineMs, m.t.ratio());
    std::fflush(stdout);
}

// The stock of each pair as the engine would keep it: the opening plus the
// ledger's movements, at their moving-average cost.
void fillStockpile(bench::Shop &shop)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run(QStringLiteral("delete from Stockpile"));
    shop.run(QStringLiteral(
        "insert into Stockpile (Goodsnum, Cknum, Quantity, Price, Unitsum) "
        "select Goodsnum, Cknum, q, case when q = 0 then 0 else round(s/q, 2) end, s "
        "from (select F.Goodsnum, F.cknum as Cknum, F.FirQuantity + coalesce(M.q, 0) as q, "
        "F.FirSum + coalesce(M.s, 0) as s from FirstStockpile F "
        "left join (select Goodsnum, Cknum, sum(InQuantity) - sum(OutQuantity) as q, "
        "sum(Incbsum) - sum(Outcbsum) as s from V_GoodsAllList group by Goodsnum, Cknum) M "
        "on M.Goodsnum = F.Goodsnum and M.Cknum = F.cknum)"));
    db.commit();
}

// `count` other stock-out bills of three lines and as many receipts in the
// last month, spread over its days.
void addMonthOfBills(bench::Shop &shop, int count, int goods)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    const QString days = QStringLiteral("with recursive c(n) as (select 0 union all select n+1 from c where n<%1-1) ")
                             .arg(count);
    const QString day = QStringLiteral("date('2026-12-01', '+'||(n*31/%1)||' days')").arg(count);
    shop.run(days + QStringLiteral(
                        "insert into B_othGoodsout (billnum, billdate, Indate, khnum, cknum, ygnum, bmnum, outtype, "
                        "Quansum, Totsum, czy) "
                        "select printf('QTCK%08d', n), d, d||' 11:00:00', printf('KH%04d', n%1000+1), "
                        "printf('CK%02d', n%80+1), '', '', '领用出库', 6, 30, 'Admin' from (select n, ")
             + day + QStringLiteral(" as d from c)"));
    shop.run(QStringLiteral(
                 "with recursive k(r) as (select 1 union all select r+1 from k where r<3) "
                 "insert into B_othGoodsoutlist (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum) "
                 "select H.billnum, k.r, printf('SP%05d', (H.Autoid*7+k.r*3) % %1 + 1), H.cknum, k.r, 5, k.r*5 "
                 "from B_othGoodsout H, k")
                 .arg(goods));
    shop.run(days + QStringLiteral(
                        "insert into B_Get (Billnum, Billdate, Indate, khnum, GetType, Getsum, Banknum, ygnum, bmnum, "
                        "czy) "
                        "select printf('XSSK%08d', n), d, d||' 15:00:00', printf('KH%04d', n%1000+1), "
                        "case n%5 when 0 then '预收款' else '销售收款' end, 100 + n%50, printf('YH%02d', n%10+1), "
                        "'', '', 'Admin' from (select n, ")
             + day + QStringLiteral(" as d from c)"));
    db.commit();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 7);
    // --only stock,distribution,operating,amounts,yearly,otherout,receipts,growth
    // runs the chosen lines alone (all when absent).
    QStringList only;
    if (const qsizetype i = app.arguments().indexOf(QStringLiteral("--only")); i >= 0 && i + 1 < app.arguments().size())
        only = app.arguments()[i + 1].split(QLatin1Char(','));
    const auto chosen = [&only](const char *line) { return only.isEmpty() || only.contains(QLatin1String(line)); };
    bench::Shop shop;
    const QDate today(2026, 12, 31);
    setClockOverride([today] { return QDateTime(today, QTime(10, 0)); });
    OpenSettingsRow();
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;

    const int warehouses = 80, perGoods = 4;
    const int goodsRows = bench::scaled(o, 1000000, 2000);
    const int moneyRows = bench::scaled(o, 200000, 400);
    const int goods = bench::scaled(o, 5000, 50);
    const int pairs = goods * perGoods;
    const int bills = qMax(40, bench::scaled(o, 300));
    const QString historyStart = QStringLiteral("2025-01-01");
    const int historyDays = int(QDate(2025, 1, 1).daysTo(today)) + 1;
    bench::buildLedgerMasters(shop, goods, warehouses, perGoods);
    bench::addGoodsRows(shop, goodsRows, 0, historyStart, historyDays, pairs, warehouses, perGoods);
    bench::addMoneyRows(shop, moneyRows, 0, historyStart, historyDays);
    fillStockpile(shop);
    addMonthOfBills(shop, bills, goods);
    shop.run(QStringLiteral("analyze"));
    if (shop.number(QStringLiteral("select count(*) from Oth_GoodsEdit")) != 0)
        qFatal("the re-costing queue is not empty");
    std::printf("stock and fund reports: %d goods-ledger rows over %d pairs (%d goods in %d warehouses), "
                "%d money rows, %.0f stock rows, %d other stock-out bills and receipts in the last month\n",
                goodsRows, pairs, goods, warehouses, moneyRows,
                shop.number(QStringLiteral("select count(*) from Stockpile")), bills);

    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1200, 800);
    setMainMdiArea(area);
    main.show();
    registerCurrentStockQuery();
    registerStockDistribution();
    registerOperatingAnalysis();
    registerMonthlyReports();
    registerSalesStatistics();
    registerStockBillListWindows();
    registerFundBillListWindows();
    bench::settle();

    const QDate start(2026, 12, 1), end(2026, 12, 31);
    ReportConditions month;
    month.start = start;
    month.end = end;

    // 即时库存查询: every goods item in every warehouse, read on demand.
    if (chosen("stock")) {
        const ReportConditions c = stockQueryConditions({}, {}, {}, {}, {}, {}, QStringLiteral("all"), StockQuery::Split);
        auto *w = qobject_cast<TFindCk_jsStockfrm *>(ShowCurrentStockReport(QStringLiteral("mainfrm"), c));
        if (!w)
            qFatal("即时库存查询 did not open");
        const ReportStatement st = stockQueryStatement(c, Decimals);
        const Measured m = measure(o.runs, [w] { w->FormShow(); }, w->DBGridEh1, [&](int rows) { qtRead(st, rows); });
        printLine("即时库存查询, split, every row", m);
        if (missed(m))
            printPlan("rows", st);
        w->close();
    }

    // 库存状况分布: the warehouses read, then one grouped pass with a pair per warehouse.
    if (chosen("distribution")) {
        auto *w = qobject_cast<TLineListfrm *>(ShowStockDistributionReport(QStringLiteral("mainfrm"), {}, {}, {}, {}));
        if (!w)
            qFatal("库存状况分布 did not open");
        const ReportConditions c = w->conditions();
        const RuntimeColumns runtime = stockDistributionColumns(c);
        const Measured m = measure(
            o.runs, [w] { w->FormShow(); }, [w] { return w->linesGrid(); },
            [&](int rows) {
                qtReadSql(QStringLiteral("select cknum, ckname from T_Storage order by cknum"));
                readStatements(stockDistributionReport(), c, rows, runtime);
            });
        printLine(QStringLiteral("库存状况分布, %1 warehouses").arg(warehouses), m);
        if (missed(m))
            printStatements(stockDistributionReport(), c, runtime);
        w->close();
    }

    // 经营状况分析表: re-cost, reset, both aggregates, the write, the rows.
    TFindTj_jyzkfrm *operating = ShowOperatingStatusReport(QStringLiteral("mainfrm"));
    operating->sDate->setDate(start);
    operating->eDate->setDate(end);
    const auto operatingCase = [&] {
        return measure(
            o.runs,
            [&] {
                if (!operating->btfindClick())
                    qFatal("经营状况分析表 failed");
            },
            operating->DBGridEh1,
            [&](int) {
                qtRead(operatingGoodsStatement(start, end));
                qtRead(operatingMoneyStatement(start, end));
                qtRead(operatingRowsStatement(2));
            });
    };
    const auto operatingPlans = [&] {
        printPlan("goods", operatingGoodsStatement(start, end));
        printPlan("money", operatingMoneyStatement(start, end));
    };
    const bool growth = chosen("growth");
    Measured operating1x;
    if (chosen("operating") || growth) {
        operating1x = operatingCase();
        printLine("经营状况分析表, one month", operating1x);
        if (missed(operating1x))
            operatingPlans();
        bench::FlushOff off(shop.db());
        printFlushOff(operatingCase());
    }

    // 月度业务金额表: the twelve months of the year over both ledgers.
    TFindTj_MonthYWJEfrm *amounts = ShowMonthlyBusinessAmountReport(QStringLiteral("mainfrm"));
    ReportConditions year;
    if (!setMonthlyPeriod(year, QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("12")))
        qFatal("no monthly period");
    const ReportDescription &amountsReport = monthlyReport(MonthlyReport::BusinessAmounts);
    const auto amountsCase = [&] {
        return measure(
            o.runs,
            [&] {
                if (!amounts->btfindClick())
                    qFatal("月度业务金额表 failed");
            },
            amounts->DBGridEh1, [&](int rows) { readStatements(amountsReport, year, rows); });
    };
    Measured amounts1x;
    if (chosen("amounts") || growth) {
        amounts1x = amountsCase();
        printLine("月度业务金额表, one year", amounts1x);
        if (missed(amounts1x))
            printStatements(amountsReport, year);
    }

    // 年度销售统计表: the months of the year with sales.
    if (chosen("yearly")) {
        auto *w = qobject_cast<TSummaryfrm *>(
            ShowYearlySalesReport(QStringLiteral("mainfrm"), QStringLiteral("2026"), {}, {}, {}, {}, {}, {}, {}, {}, {}));
        if (!w)
            qFatal("年度销售统计表 did not open");
        const ReportConditions c = w->conditions();
        const Measured m = measure(
            o.runs, [w] { w->FormShow(); }, [w] { return w->shownGrid(); },
            [&](int rows) { readStatements(w->report(), c, rows); });
        printLine("年度销售统计表, one year", m);
        if (missed(m))
            printStatements(w->report(), c);
        w->close();
    }

    // 其它出库查询表 and 收款一览表: the lines and the bills of the last month.
    const auto lineListCase = [&](const QString &name, TReportfrm *opened) {
        auto *w = qobject_cast<TLineListfrm *>(opened);
        if (!w)
            qFatal("%s did not open", qPrintable(name));
        const ReportConditions c = w->conditions();
        const Measured m = measure(
            o.runs, [w] { w->FormShow(); }, [w] { return w->linesGrid(); },
            [&](int rows) { readStatements(w->report(), c, rows); });
        printLine(name, m);
        if (missed(m))
            printStatements(w->report(), c);
        w->close();
    };
    if (chosen("otherout"))
        lineListCase(QStringLiteral("其它出库查询表, one month"), ShowOtherStockOutReport(QStringLiteral("mainfrm"), month));
    if (chosen("receipts"))
        lineListCase(QStringLiteral("收款一览表, one month"), ShowReceiptOverviewReport(QStringLiteral("mainfrm"), month));

    // Ten times the history: nine times the rows again, in the years before.
    if (growth) {
        const int historyDays9 = 9 * historyDays;
        const QString olderStart = QDate(2025, 1, 1).addDays(-historyDays9).toString(Qt::ISODate);
        bench::addGoodsRows(shop, 9 * goodsRows, goodsRows, olderStart, historyDays9, pairs, warehouses, perGoods);
        bench::addMoneyRows(shop, 9 * moneyRows, moneyRows, olderStart, historyDays9);
        shop.run(QStringLiteral("analyze"));
        std::printf("ten times the history: %.0f goods-ledger rows, %.0f money rows from %s\n",
                    shop.number(QStringLiteral("select count(*) from V_GoodsAllList")),
                    shop.number(QStringLiteral("select count(*) from V_BankAllList")), qPrintable(olderStart));
        const Measured operating10x = operatingCase();
        printLine("经营状况分析表, ten times the history", operating10x);
        if (missed(operating10x))
            operatingPlans();
        {
            bench::FlushOff off(shop.db());
            printFlushOff(operatingCase());
        }
        const Measured amounts10x = amountsCase();
        printLine("月度业务金额表, ten times the history", amounts10x);
        if (missed(amounts10x))
            printStatements(amountsReport, year);

        std::printf("growth  %-28s %12s %12s %12s %12s\n", "", "1x ms", "10x ms", "1x bare ms", "10x bare ms");
        const auto growthLine = [](const char *name, const Measured &a, const Measured &b) {
            std::printf("        %-28s %12.3f %12.3f %12.3f %12.3f\n", name, a.t.engineMs, b.t.engineMs, a.t.baselineMs,
                        b.t.baselineMs);
        };
        growthLine("经营状况分析表", operating1x, operating10x);
        growthLine("月度业务金额表", amounts1x, amounts10x);
        std::fflush(stdout);
    }

    amounts->close();
    operating->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setMainMdiArea(nullptr);
    setClockOverride({});
    return 0;
}
