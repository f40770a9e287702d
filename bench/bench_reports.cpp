// The sales reports over 1,000,000 sales-out lines of 24 months (5,000
// goods, 500 customers, ten lines a bill), each timed in its open window as
// 刷新 runs it, against the same statement with the same values prepared and
// stepped through the bare SQLite API, reading every column:
// (a) 销售出库明细表, one month and one customer: until rows, count and
//     footers are in the grid ÷ the statement read to its end;
// (b) 销售出库汇总表 by goods over one year, the same;
// (c) until the first rows are painted ÷ the statement's first row, for (a),
//     (b) and 销售出库明细表 over a whole year without other conditions (its
//     count and footers come after that paint).
// With OLMET_BENCH_CACHE set to a folder the built set is kept there and
// used again by later runs of the same size and layout.

#include "benchsupport.h"

#include "platform/clock.h"
#include "platform/programfolder.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/sqlrowsource.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/salesreportwindows.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

sqlite3 *rawHandle()
{
    const QVariant v = connection().driver()->handle();
    return *static_cast<sqlite3 *const *>(v.data());
}

// The statement prepared on the bare handle with its values bound; steps
// through `rows` rows (all when -1), reading every column by its type.
void bareRead(const ReportStatement &st, int rows = -1)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = st.sql.toUtf8();
    if (sqlite3_prepare_v2(rawHandle(), sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        qFatal("baseline prepare failed: %s", sqlite3_errmsg(rawHandle()));
    for (int i = 0; i < st.params.size(); ++i) {
        const QByteArray text = st.params[i].toString().toUtf8();
        sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    const int columns = sqlite3_column_count(stmt);
    volatile double sink = 0;
    for (int n = 0; rows < 0 || n < rows; ++n) {
        if (sqlite3_step(stmt) != SQLITE_ROW)
            break;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                sink = sink + sqlite3_column_double(stmt, c);
                break;
            default:
                sink = sink + sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 1 : 0);
            }
        }
    }
    sqlite3_finalize(stmt);
}

// Footers of every summed column, as the grid shows them.
void readFooters(DataGrid *grid)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        (void)grid->footerDisplayText(c);
}

struct Figure
{
    double untilReady = 0;   // rows, count and footers in the grid
    double firstPaint = 0;   // first rows painted
    double paint = 0;        // of which the paint itself
};

// Times the window's query as 刷新 runs it: the rows, count and footers, and
// apart from them the first paint of the rows.
Figure timeWindow(TReportfrm *w, DataGrid *grid)
{
    Figure f;
    f.firstPaint = bench::timed([&] {
        w->FormShow();
        f.paint = bench::timed([&] { grid->viewport()->repaint(); });
    });
    f.untilReady = bench::timed([&] {
        w->FormShow();
        (void)grid->rowCount();
        readFooters(grid);
    });
    return f;
}

// Names the template's layout, so a cached set is rebuilt when a table,
// view or index changes.
QString schemaKey(bench::Shop &shop)
{
    QSqlQuery q(shop.db());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!q.exec(QStringLiteral("select coalesce(sql,'') from sqlite_master order by type, name")))
        qFatal("cannot read the layout");
    while (q.next())
        hash.addData(q.value(0).toString().toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// The customers, goods, warehouses, handlers and sales-out bills, their
// lines spread evenly over the 24 months before today.
void buildSales(bench::Shop &shop, int lines, int goods, int customers)
{
    const int bills = lines / 10;
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_kh(khnum,khname,snum) select printf('KH%04d',n), '客户'||n, "
                            "printf('%02d', n%5+1) from c")
                 .arg(customers));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_Goods(Goodsnum,Goodsname,spec,units,snum,sortname,hw) "
                            "select printf('SP%05d',n), '商品'||n, '规格'||(n%7), '个', printf('%02d', n%9+1), "
                            "'类别'||(n%9+1), 'HW'||(n%3) from c")
                 .arg(goods));
    shop.run(QStringLiteral("insert into T_Storage(cknum,ckname) values('CK01','主仓库'),('CK02','分仓库'),('CK03','门店')"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<20) "
                            "insert into T_Employee(ygnum,ygname) select printf('YG%02d',n), '员工'||n from c"));
    // Bills spread evenly over the 24 months before today.
    shop.run(QStringLiteral("with recursive c(n) as (select 0 union all select n+1 from c where n<%1-1) "
                            "insert into B_Goodsout(Billnum,Billdate,khnum,cknum,ygnum,czy) "
                            "select printf('XSCK%08d',n), date('2025-01-01', '+'||(n*730/%1)||' days'), "
                            "printf('KH%04d', n%500+1), printf('CK%02d', n%3+1), printf('YG%02d', n%20+1), 'Admin' from c")
                 .arg(bills));
    shop.run(QStringLiteral("with recursive k(r) as (select 1 union all select r+1 from k where r<10) "
                            "insert into B_GoodsOutList(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,Rebate,"
                            "Rebatesum,Tax,Taxsum,Untread,Unsums) "
                            "select B.Billnum, k.r, printf('SP%05d', (B.Autoid*7+k.r*13) % @goods + 1), B.cknum, "
                            "(B.Autoid+k.r)%9+1, 2.5, ((B.Autoid+k.r)%9+1)*2.5, 100, 0, 13, 0.325, 0, 0 "
                            "from B_Goodsout B, k")
                 .replace(QStringLiteral("@goods"), QString::number(goods)));
    db.commit();
    shop.run(QStringLiteral("analyze"));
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

    const int lines = bench::scaled(o, 1000000, 2000);
    const int bills = lines / 10;
    const int goods = bench::scaled(o, 5000, 50);
    const int customers = 500; // the customer code below takes n%500
    // OLMET_BENCH_CACHE names a folder that keeps the built set between
    // runs: building a full-size set takes longer than timing it.
    const QString cacheFolder = qEnvironmentVariable("OLMET_BENCH_CACHE");
    const QString cached = cacheFolder.isEmpty() ? QString()
                                                 : QDir(cacheFolder).filePath(QStringLiteral("reports-%1-%2.qdb")
                                                                                  .arg(lines)
                                                                                  .arg(schemaKey(shop)));
    if (!cached.isEmpty() && QFile::exists(cached)) {
        closeAllConnections();
        const QString set = resolveProgramPath(loginContext().AccountSetPath);
        QFile::remove(set);
        if (!QFile::copy(cached, set) || !QFile(set).setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            || !ConnectAccountSet())
            qFatal("cannot use the cached set %s", qPrintable(cached));
        std::printf("sales reports: the set cached in %s\n", qPrintable(cached));
    } else {
        buildSales(shop, lines, goods, customers);
        if (!cached.isEmpty()) {
            QDir().mkpath(cacheFolder);
            shop.run(QStringLiteral("vacuum into '%1'").arg(QString(cached).replace(QLatin1Char('\''), QStringLiteral("''"))));
        }
    }
    std::printf("sales reports: %d sales-out lines, %d bills, %d goods, %d customers\n", lines, bills, goods, customers);

    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1200, 800);
    setMainMdiArea(area);
    main.show();
    registerSalesReportWindows();

    ReportConditions month;
    month.start = QDate(2026, 6, 1);
    month.end = QDate(2026, 6, 30);
    // A customer with bills in that month, whatever the size.
    SqlQuery pick;
    pick.open(QStringLiteral("select khname from Q_Goodsout where Billdate >= '2026-06-01' order by Billdate limit 1"));
    month.customerName = pick.text(QStringLiteral("khname"));
    ReportConditions year;
    year.start = QDate(2026, 1, 1);
    year.end = QDate(2026, 12, 31);

    struct Case
    {
        const char *name;
        const char *firstName;
        QString caption;
        ReportConditions conditions;
        bool whole; // also timed to the end
    };
    const QList<Case> cases = {
        {"(a) 销售出库明细表, a month and a customer", "(c) first rows, (a)", SalesReport::OutDetail, month, true},
        {"(b) 销售出库汇总表 by goods over a year", "(c) first rows, (b)", SalesReport::OutSummary, year, true},
        {nullptr, "(c) first rows, 销售出库明细表 over a year", SalesReport::OutDetail, year, false},
    };
    for (const Case &c : cases) {
        TReportfrm *w = ShowReport(c.caption, QStringLiteral("mainfrm"), c.conditions);
        bench::settle();
        DataGrid *grid = w->DBGridEh1;
        const ReportStatement st = reportStatement(*findReport(c.caption), c.conditions, {2, 2, 2});
        std::vector<double> ready, first, paint, whole, firstRow, driver;
        for (int run = 0; run < o.runs; ++run) {
            const Figure f = timeWindow(w, grid);
            ready.push_back(f.untilReady);
            first.push_back(f.firstPaint);
            paint.push_back(f.paint);
            whole.push_back(bench::timed([&] { bareRead(st); }));
            firstRow.push_back(bench::timed([&] { bareRead(st, 1); }));
            // The first block read through the Qt driver, as the grid reads it.
            driver.push_back(bench::timed([&] {
                SqlRowSource source(MainConnectionName, st.sql, st.params);
                QVector<QVector<QVariant>> rows;
                source.fetch(0, GridModel::blockRows(), rows);
            }));
        }
        std::printf("    %d rows%s\n", grid->rowCount(), grid->gridModel()->readsOnDemand() ? ", read on demand" : "");
        if (c.whole)
            bench::report(c.name, bench::medianOf(ready), bench::medianOf(whole), 1.5);
        bench::report(c.firstName, bench::medianOf(first), bench::medianOf(firstRow), 3);
        std::printf("    of which the paint of the rows %.3f ms; the first block through the Qt driver alone %.3f ms\n",
                    bench::medianOf(paint), bench::medianOf(driver));
        w->BcloseClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A long report scrolled to its end and jumped about, against its first
    // block: a far block must not cost the rows before it.
    {
        const ReportStatement st = reportStatement(*findReport(SalesReport::OutDetail), year, {2, 2, 2});
        const int block = GridModel::blockRows();
        std::vector<double> start, last, jumps;
        int rows = 0;
        bool keyed = false;
        for (int run = 0; run < o.runs; ++run) {
            QVector<QVector<QVariant>> read;
            start.push_back(bench::timed([&] {
                SqlRowSource source(MainConnectionName, st.sql, st.params);
                source.fetch(0, block, read);
            }));
            SqlRowSource source(MainConnectionName, st.sql, st.params);
            rows = source.count(); // the grid counts before it scrolls
            last.push_back(bench::timed([&] { source.fetch(std::max(0, rows - block), block, read); }));
            for (int j = 1; j <= 10; ++j) {
                const int at = int(qint64(rows - block) * ((j * 7) % 10 + 1) / 11);
                jumps.push_back(bench::timed([&] { source.fetch(std::max(0, at), block, read); }));
            }
            keyed = source.readsFarBlocksByKey();
        }
        std::printf("    %d rows, blocks of %d, far blocks %s\n", rows, block,
                    keyed ? "from a kept key" : "by offset");
        bench::report("(d) 销售出库明细表 over a year, its last block", bench::medianOf(last), bench::medianOf(start), 3);
        bench::report("(d) ten jumps spread over it, each", bench::medianOf(jumps), bench::medianOf(start), 3);
    }
    setMainMdiArea(nullptr);
    setClockOverride({});
    return 0;
}
