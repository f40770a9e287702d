// The trade reports over 1,000,000 sales-out lines of 24 months (5,000
// goods, 500 customers, ten lines a bill), as many purchase-in lines (200
// suppliers), receipts settling half of every third sale and payments half
// of every third purchase, and in the last month a few hundred headers of
// every other bill kind the bill query centre lists (sales and purchase
// returns with their lines, write-offs settling sales). The re-costing
// queue is empty. Each report's first screen in its open window (its
// query as 刷新 runs it: re-costing and totals first, then the paint of the
// grid) ÷ its statements read through QSqlQuery with a forward-only cursor
// (the totals row, then the rows of the first screen; a summary, which
// the window reads whole, to its end) plus a bare QTableView over a
// QStandardItemModel painting the same first screen, both in the same run.
// Then ten times the history (nine times the sales and purchases again, in
// the years before) and 单据查询中心 and 销售排行榜 once more: both sizes
// printed. A missed target prints its statements and their plans.
// With OLMET_BENCH_CACHE set to a folder the built set is kept there and
// used again by later runs of the same size and layout.

#include "benchreports.h"
#include "benchsales.h"
#include "benchsupport.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "tradequeries/billcentrereport.h"
#include "tradequeries/profitreports.h"
#include "tradequeries/overviewreports.h"
#include "tradequeries/purchasereports.h"
#include "tradequeries/rankingreports.h"
#include "tradequeries/reportdescription.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/billcentrewindows.h"
#include "tradequeries/windows/profitreportwindows.h"
#include "tradequeries/windows/overviewreportwindows.h"
#include "tradequeries/windows/purchasereportwindows.h"
#include "tradequeries/windows/rankingreportwindows.h"
#include "tradequeries/windows/reportwindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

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

// What a bare program reads for the report's first screen: its totals
// row, then its rows with those totals bound, as the window builds them.
void readStatements(const ReportDescription &r, const ReportConditions &c, const ReportDecimals &d, int rows)
{
    ReportTotals totals;
    const ReportStatement t = totalsStatement(r, c, d);
    if (!t.sql.isEmpty()) {
        QHash<QString, double> values;
        qtRead(t, 1, &values);
        for (const ReportFigure &f : r.totals)
            totals.insert(f.name, values.value(f.name));
    }
    qtRead(reportStatement(r, c, d, totals), rows);
}

// Runs a builder statement with @name placeholders replaced by numbers or
// texts (builder values only, never typed ones).
void runWith(bench::Shop &shop, QString sql, const QList<std::pair<QString, QString>> &values)
{
    for (const auto &[name, value] : values)
        sql.replace(name, value);
    shop.run(sql);
}

// Suppliers and their classes, customer classes, departments and accounts.
void buildParties(bench::Shop &shop)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<5) "
                            "insert into T_khsort(Snum,Pnum,Sortname) select printf('%02d',n), '0', '客户类'||n from c"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<5) "
                            "insert into T_gysSort(Snum,Pnum,Sortname) select printf('%02d',n), '0', '供应商类'||n from c"));
    shop.run(QStringLiteral("update T_kh set sortname = '客户类'||cast(snum as integer)"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<200) "
                            "insert into T_gys(gysnum,gysname,snum,sortname) select printf('GY%03d',n), '供应商'||n, "
                            "printf('%02d', n%5+1), '供应商类'||(n%5+1) from c"));
    shop.run(QStringLiteral("insert into T_Dept(bmnum,bmname) values('BM01','销售部'),('BM02','采购部')"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<5) "
                            "insert into T_bankkey(num,Bankkey) select printf('YH%02d',n), '账户'||n from c"));
    db.commit();
}

// Purchase-in bills numbered from `first`, spread evenly over `days` days
// from `from`, ten lines each, 200 suppliers in turn; a bill's total is its
// lines' amounts and taxes.
void addPurchaseBills(bench::Shop &shop, int bills, int first, const QString &from, int days, int goods)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    const qint64 before = qint64(shop.number(QStringLiteral("select coalesce(max(Autoid), 0) from B_Goodsin")));
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("@bills"), QString::number(bills)}, {QStringLiteral("@first"), QString::number(first)},
        {QStringLiteral("@from"), from},                     {QStringLiteral("@days"), QString::number(days)},
        {QStringLiteral("@goods"), QString::number(goods)},  {QStringLiteral("@before"), QString::number(before)}};
    runWith(shop,
            QStringLiteral("with recursive c(n) as (select 0 union all select n+1 from c where n<@bills-1) "
                           "insert into B_Goodsin(Billnum,Billdate,Indate,gysnum,cknum,ygnum,bmnum,czy) "
                           "select printf('CGRK%08d',n+@first), d, d||' 08:00:00', printf('GY%03d', n%200+1), "
                           "printf('CK%02d', n%3+1), printf('YG%02d', n%20+1), 'BM02', 'Admin' "
                           "from (select n, date('@from', '+'||(n*@days/@bills)||' days') as d from c)"),
            values);
    runWith(shop,
            QStringLiteral("with recursive k(r) as (select 1 union all select r+1 from k where r<10) "
                           "insert into B_Goodsinlist(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,Rebate,"
                           "Rebatesum,Tax,Taxsum,Untread,Unsums) "
                           "select B.Billnum, k.r, printf('SP%05d', (B.Autoid*11+k.r*17) % @goods + 1), B.cknum, "
                           "(B.Autoid+k.r)%9+2, 2, ((B.Autoid+k.r)%9+2)*2, 100, 0, 13, 0.26, 0, 0 "
                           "from B_Goodsin B, k where B.Autoid > @before"),
            values);
    runWith(shop,
            QStringLiteral("update B_Goodsin set Totsum = (select round(sum(Unitsum + Taxsum), 2) "
                           "from B_Goodsinlist L where L.Billnum = B_Goodsin.Billnum) where Autoid > @before"),
            values);
    db.commit();
}

// A receipt settling half of every third sales-out bill after Autoid
// `before` (and a payment half of every third purchase-in bill), five days
// after the bill and not after the end of 2026: the open amounts have
// work. Numbered by the bill's row, so later history adds new numbers.
void addSettlements(bench::Shop &shop, qint64 salesBefore, qint64 purchasesBefore)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    const QList<std::pair<QString, QString>> values = {{QStringLiteral("@sales"), QString::number(salesBefore)},
                                                       {QStringLiteral("@purchases"), QString::number(purchasesBefore)}};
    runWith(shop,
            QStringLiteral("insert into B_Get(Billnum,Billdate,Indate,khnum,GetType,Getsum,Banknum,ygnum,czy) "
                           "select printf('XSSK%08d', Autoid), d, d||' 15:00:00', khnum, '销售收款', "
                           "round(Totsum/2, 2), printf('YH%02d', Autoid%5+1), ygnum, 'Admin' "
                           "from (select Autoid, khnum, ygnum, Totsum, min(date(Billdate, '+5 days'), '2026-12-31') as d "
                           "from B_Goodsout where Autoid > @sales and Autoid % 3 = 0)"),
            values);
    runWith(shop,
            QStringLiteral("insert into B_Getlist(Billnum,oldBillnum,oldBilltype,oldBilldate,oldTotsum,ThisGet,Rownum) "
                           "select printf('XSSK%08d', Autoid), Billnum, '销售出库', Billdate, Totsum, round(Totsum/2, 2), 1 "
                           "from B_Goodsout where Autoid > @sales and Autoid % 3 = 0"),
            values);
    runWith(shop,
            QStringLiteral("insert into B_Pay(Billnum,Billdate,Indate,gysnum,PayType,Paysum,Banknum,ygnum,czy) "
                           "select printf('JHFK%08d', Autoid), d, d||' 16:00:00', gysnum, '采购付款', "
                           "round(Totsum/2, 2), printf('YH%02d', Autoid%5+1), ygnum, 'Admin' "
                           "from (select Autoid, gysnum, ygnum, Totsum, min(date(Billdate, '+5 days'), '2026-12-31') as d "
                           "from B_Goodsin where Autoid > @purchases and Autoid % 3 = 0)"),
            values);
    runWith(shop,
            QStringLiteral("insert into B_Paylist(Billnum,oldBillnum,oldBilltype,oldBilldate,oldTotsum,Thispay,Rownum) "
                           "select printf('JHFK%08d', Autoid), Billnum, '采购入库', Billdate, Totsum, round(Totsum/2, 2), 1 "
                           "from B_Goodsin where Autoid > @purchases and Autoid % 3 = 0"),
            values);
    db.commit();
}

// `count` headers of one kind in December 2026, spread over its days:
// number, dates, handler and operator, then the kind's own columns and
// values (SQL over n, the row from 0, and d, its day).
void addHeaders(bench::Shop &shop, const QString &table, const QString &code, int count, const QString &columns,
                const QString &values)
{
    runWith(shop,
            QStringLiteral("with recursive c(n) as (select 0 union all select n+1 from c where n<@count-1) "
                           "insert into @table(Billnum,Billdate,Indate,ygnum,bmnum,czy,@columns) "
                           "select printf('@code%08d', n), d, d||' 11:00:00', printf('YG%02d', n%20+1), 'BM01', "
                           "'Admin', @values from (select n, date('2026-12-01', '+'||(n*31/@count)||' days') as d "
                           "from c)"),
            {{QStringLiteral("@count"), QString::number(count)},
             {QStringLiteral("@table"), table},
             {QStringLiteral("@code"), code},
             {QStringLiteral("@columns"), columns},
             {QStringLiteral("@values"), values}});
}

// Three lines a bill for the returns of the last month, the goods in turn.
void addReturnLines(bench::Shop &shop, const QString &header, const QString &lines, const QString &costColumns,
                    const QString &costValues, int goods)
{
    runWith(shop,
            QStringLiteral("with recursive k(r) as (select 1 union all select r+1 from k where r<3) "
                           "insert into @lines(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,Rebate,Rebatesum,"
                           "Tax,Taxsum,oldBillnum,oldbillrow@costColumns) "
                           "select B.Billnum, k.r, printf('SP%05d', (B.Autoid*5+k.r*3) % @goods + 1), B.cknum, "
                           "k.r, 2.5, k.r*2.5, 100, 0, 13, 0, '', 0@costValues from @header B, k"),
            {{QStringLiteral("@lines"), lines},
             {QStringLiteral("@header"), header},
             {QStringLiteral("@costColumns"), costColumns},
             {QStringLiteral("@costValues"), costValues},
             {QStringLiteral("@goods"), QString::number(goods)}});
    runWith(shop,
            QStringLiteral("update @header set Totsum = (select sum(Unitsum) from @lines L "
                           "where L.Billnum = @header.Billnum)"),
            {{QStringLiteral("@lines"), lines}, {QStringLiteral("@header"), header}});
}

// A few hundred headers of every other kind the centre lists, in the last
// month; write-offs settle 10 of a December sale each.
void addMonthOfHeaders(bench::Shop &shop, int count, int goods)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    const QString kh = QStringLiteral("printf('KH%04d', n%500+1)");
    const QString gys = QStringLiteral("printf('GY%03d', n%200+1)");
    const QString ck = QStringLiteral("printf('CK%02d', n%3+1)");
    const QString bank = QStringLiteral("printf('YH%02d', n%5+1)");
    const QString sum = QStringLiteral("100 + n%50");
    addHeaders(shop, QStringLiteral("B_Ginorder"), QStringLiteral("CGDD"), count, QStringLiteral("gysnum,Totsum"),
               gys + ',' + sum);
    addHeaders(shop, QStringLiteral("B_Ginback"), QStringLiteral("CGTH"), count, QStringLiteral("gysnum,cknum"),
               gys + ',' + ck);
    addHeaders(shop, QStringLiteral("B_Goutorder"), QStringLiteral("XSDD"), count, QStringLiteral("khnum,Totsum"),
               kh + ',' + sum);
    addHeaders(shop, QStringLiteral("B_Goutback"), QStringLiteral("XSTH"), count, QStringLiteral("khnum,cknum"),
               kh + ',' + ck);
    addHeaders(shop, QStringLiteral("B_othGoodsout"), QStringLiteral("QTCK"), count,
               QStringLiteral("khnum,cknum,outtype,Totsum"), kh + ',' + ck + QStringLiteral(",'领用出库',") + sum);
    addHeaders(shop, QStringLiteral("B_othGoodsin"), QStringLiteral("QTRK"), count,
               QStringLiteral("gysnum,cknum,intype,Totsum"), gys + ',' + ck + QStringLiteral(",'其他入库',") + sum);
    addHeaders(shop, QStringLiteral("B_OthGoodsPD"), QStringLiteral("CKPD"), count,
               QStringLiteral("cknum,Totsum,Moresum"), ck + ',' + sum + QStringLiteral(", n%7 - 3"));
    addHeaders(shop, QStringLiteral("B_othGoodsDB"), QStringLiteral("CKDB"), count,
               QStringLiteral("Outcknum,Incknum,DBtype,Outsum,Insum,Difsum"),
               ck + QStringLiteral(", printf('CK%02d', (n+1)%3+1), '同价调拨', ") + sum + ',' + sum + QStringLiteral(", 0"));
    addHeaders(shop, QStringLiteral("B_othGoodstj"), QStringLiteral("SPTJ"), count,
               QStringLiteral("cknum,Totsum,NewTotsum"), ck + ',' + sum + ',' + sum + QStringLiteral(" + 10"));
    addHeaders(shop, QStringLiteral("B_Othpay"), QStringLiteral("QTFK"), count,
               QStringLiteral("gysnum,khnum,Paysum,Banknum"), gys + QStringLiteral(", '',") + sum + ',' + bank);
    addHeaders(shop, QStringLiteral("B_Othget"), QStringLiteral("QTSK"), count,
               QStringLiteral("gysnum,khnum,Getsum,Banknum"), QStringLiteral("'',") + kh + ',' + sum + ',' + bank);
    addHeaders(shop, QStringLiteral("B_Othfare"), QStringLiteral("FYZC"), count, QStringLiteral("Paysum,Banknum"),
               sum + ',' + bank);
    addHeaders(shop, QStringLiteral("B_Cwbankdb"), QStringLiteral("ZJDB"), count,
               QStringLiteral("Outbanknum,Inbanknum,dbsum"),
               bank + QStringLiteral(", printf('YH%02d', (n+1)%5+1), ") + sum);
    addHeaders(shop, QStringLiteral("B_Cwyfkchange"), QStringLiteral("YFTZ"), count,
               QStringLiteral("gysnum,Tztype,Tzsum"), gys + QStringLiteral(", '应付款增加', ") + sum);
    addHeaders(shop, QStringLiteral("B_Cwyskchange"), QStringLiteral("YSTZ"), count,
               QStringLiteral("khnum,Tztype,Tzsum"), kh + QStringLiteral(", '应收款增加', ") + sum);
    addHeaders(shop, QStringLiteral("B_Cwzjchange"), QStringLiteral("ZJTZ"), count,
               QStringLiteral("banknum,Tztype,Tzsum"), bank + QStringLiteral(", '资金增加', ") + sum);
    addHeaders(shop, QStringLiteral("B_othhx"), QStringLiteral("ZJHX"), count,
               QStringLiteral("khnum,gysnum,Hxtype,hxsum"), kh + QStringLiteral(", '', '应收冲应付', 10"));
    addReturnLines(shop, QStringLiteral("B_Goutback"), QStringLiteral("B_Goutbacklist"), QStringLiteral(",CPrice,CUnitsum"),
                   QStringLiteral(", 2, k.r*2"), goods);
    addReturnLines(shop, QStringLiteral("B_Ginback"), QStringLiteral("B_GinbackList"), QString(), QString(), goods);
    // Each write-off settles 10 of the December sale of its own rank.
    shop.run(QStringLiteral(
        "insert into B_othhxlist(billnum,oldbillnum,Thissum,Gridnum,Rownum,oldbilltype,oldbilldate,oldtotsum) "
        "select H.Billnum, S.Billnum, 10, 1, 1, '销售出库', S.Billdate, S.Totsum "
        "from (select Billnum, row_number() over (order by Billnum) as k from B_othhx) H "
        "join (select Billnum, Billdate, Totsum, row_number() over (order by Billdate, Billnum) as k "
        "from B_Goodsout where Billdate >= '2026-12-01') S on S.k = H.k"));
    db.commit();
}

struct Sizes
{
    int lines = 0, goods = 0, headers = 0;
};

// The whole set: the sales history, the parties, the purchases of as many
// lines, their settlements and the last month's other bills.
void buildTradeSet(bench::Shop &shop, const Sizes &s)
{
    bench::buildSales(shop, s.lines, s.goods, 500);
    buildParties(shop);
    addPurchaseBills(shop, s.lines / 10, 0, QStringLiteral("2025-01-01"), 730, s.goods);
    addSettlements(shop, 0, 0);
    addMonthOfHeaders(shop, s.headers, s.goods);
    shop.run(QStringLiteral("analyze"));
}

// Nine times the sales and purchases again, with their settlements, in the
// eighteen years before the history: ten times the history.
void growTenfold(bench::Shop &shop, const Sizes &s)
{
    const qint64 sales = qint64(shop.number(QStringLiteral("select max(Autoid) from B_Goodsout")));
    const qint64 purchases = qint64(shop.number(QStringLiteral("select max(Autoid) from B_Goodsin")));
    const int bills = s.lines / 10;
    const int days = 9 * 730;
    const QString from = QDate(2025, 1, 1).addDays(-days).toString(Qt::ISODate);
    bench::addSalesBills(shop, 9 * bills, bills, from, days, s.goods);
    addPurchaseBills(shop, 9 * bills, bills, from, days, s.goods);
    addSettlements(shop, sales, purchases);
    shop.run(QStringLiteral("analyze"));
}

// One report in its window, opened as the menu's opener opens it with
// `conditions`: its first screen against the bare reads and view, printed;
// a missed target prints the statements and their plans.
Measured runCase(int runs, const QString &name, const QString &caption, const ReportConditions &conditions)
{
    const ReportDescription *r = findReport(caption);
    if (!r)
        qFatal("no report %s", qPrintable(caption));
    const ReportDecimals decimals{2, 2, 2};
    TReportfrm *w = ShowReport(caption, QStringLiteral("mainfrm"), conditions);
    if (!w)
        qFatal("%s did not open", qPrintable(caption));
    const auto grid = [w] {
        auto *summary = qobject_cast<TSummaryfrm *>(w);
        return summary ? summary->shownGrid() : w->DBGridEh1;
    };
    const Measured m = measure(
        runs, [w] { w->FormShow(); }, grid,
        [&](int rows) { readStatements(*r, conditions, decimals, rows); });
    printLine(name, m);
    if (missed(m)) {
        printPlan("totals", totalsStatement(*r, conditions, decimals));
        printPlan("rows", reportStatement(*r, conditions, decimals));
    }
    w->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 7);
    bench::Shop shop;
    const QDate today(2026, 12, 31);
    setClockOverride([today] { return QDateTime(today, QTime(10, 0)); });
    OpenSettingsRow();
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;

    Sizes sizes;
    sizes.lines = bench::scaled(o, 1000000, 2000);
    sizes.goods = bench::scaled(o, 5000, 50);
    sizes.headers = bench::scaled(o, 300, 5);
    const QString cached = bench::buildOrReuse(shop, QStringLiteral("tradereports-%1").arg(sizes.lines),
                                               [&] { buildTradeSet(shop, sizes); });
    if (!cached.isEmpty())
        std::printf("trade reports: the set cached in %s\n", qPrintable(cached));
    if (shop.number(QStringLiteral("select count(*) from Oth_GoodsEdit")) != 0)
        qFatal("the re-costing queue is not empty");
    std::printf("trade reports: %d sales-out and %d purchase-in lines over 24 months, %d goods, 500 customers, "
                "200 suppliers, %d headers of each other kind in the last month, %.0f bills in that month\n",
                sizes.lines, sizes.lines, sizes.goods, sizes.headers,
                shop.number(QStringLiteral("select count(*) from Q_FindAllbill "
                                           "where FBilldate >= '2026-12-01' and FBilldate <= '2026-12-31'")));

    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1200, 800);
    setMainMdiArea(area);
    main.show();
    bench::settle();

    registerBillCentreWindows();
    registerPurchaseReportWindows();
    registerProfitReportWindows();
    registerRankingReportWindows();
    registerOverviewReportWindows();
    bench::settle();

    ReportConditions month;
    month.start = QDate(2026, 12, 1);
    month.end = today;
    ReportConditions year;
    year.start = QDate(2026, 1, 1);
    year.end = today;

    // A supplier with purchases in that month, whatever the size.
    SqlQuery pick;
    pick.open(QStringLiteral("select gysname from Q_Goodsin where Billdate >= '2026-12-01' order by Billdate limit 1"));
    ReportConditions supplierMonth = month;
    supplierMonth.supplierName = pick.text(QStringLiteral("gysname"));
    ReportConditions goodsYear = year;
    goodsYear.basis = 0;
    ReportConditions goodsMonth = month;
    goodsMonth.basis = 0;

    const ReportConditions centreMonth =
        billCentreConditions(month.start, month.end, BillCentreAllCategories, {}, {}, {}, {}, {}, {}, {}, {}, {});
    const Measured centre1x =
        runCase(o.runs, QStringLiteral("单据查询中心, last month, all categories"), BillCentreCaption, centreMonth);
    runCase(o.runs, QStringLiteral("采购入库明细表, last month, one supplier"), PurchaseReport::InDetail, supplierMonth);
    runCase(o.runs, QStringLiteral("采购入库汇总表, goods, one year"), PurchaseReport::InSummary, goodsYear);
    const Measured ranking1x =
        runCase(o.runs, QStringLiteral("销售排行榜, goods, last month"), RankingReport::SalesRanking, goodsMonth);
    runCase(o.runs, QStringLiteral("销售毛利汇总表, goods, last month"), ProfitReport::GrossProfitSummary, goodsMonth);
    runCase(o.runs, QStringLiteral("销售收款一览表, last month"), OverviewReport::SalesReceipts, month);
    runCase(o.runs, QStringLiteral("业务员业绩分析, last month"), ProfitReport::StaffPerformance, month);

    growTenfold(shop, sizes);
    std::printf("ten times the history: %.0f sales-out lines, %.0f purchase-in lines\n",
                shop.number(QStringLiteral("select count(*) from B_GoodsOutList")),
                shop.number(QStringLiteral("select count(*) from B_Goodsinlist")));
    std::fflush(stdout);
    const Measured centre10x =
        runCase(o.runs, QStringLiteral("单据查询中心, ten times the history"), BillCentreCaption, centreMonth);
    const Measured ranking10x =
        runCase(o.runs, QStringLiteral("销售排行榜, ten times the history"), RankingReport::SalesRanking, goodsMonth);
    std::printf("growth  %-28s %12s %12s %12s %12s\n", "", "1x ms", "10x ms", "1x bare ms", "10x bare ms");
    const auto growthLine = [](const char *name, const Measured &a, const Measured &b) {
        std::printf("        %-28s %12.3f %12.3f %12.3f %12.3f\n", name, a.t.engineMs, b.t.engineMs, a.t.baselineMs,
                    b.t.baselineMs);
    };
    growthLine("单据查询中心", centre1x, centre10x);
    growthLine("销售排行榜", ranking1x, ranking10x);
    std::fflush(stdout);

    setMainMdiArea(nullptr);
    setClockOverride({});
    return 0;
}
