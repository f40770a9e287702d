// The sales reports over 1,000,000 sales-out lines of 24 months (5,000
// goods, 500 customers, ten lines a bill), each timed in its open window as
// 刷新 runs it:
// (a) 销售出库明细表, one month and one customer: until rows, count and
//     footers are in the grid ÷ the same statement with the same values read
//     to its end through QSqlQuery with a forward-only cursor (what any Qt
//     program pays; the bare SQLite C API is printed beside it);
// (b) 销售出库汇总表 by goods over one year, the same;
// (c) until the first rows are painted ÷ a bare QTableView over a
//     QStandardItemModel filled with the same first screen's texts and
//     painted at the same size in the same run, for (a), (b) and 销售出库明细表
//     over a whole year without other conditions (its count and footers come
//     after that paint); a summary, which has no row before its grouping
//     ends, also against its statement's first row plus that bare view;
// (d) 销售出库明细表 over a year (500,000 lines), then over a year of
//     2,000,000 lines: in its window, 刷新 and Ctrl+End pressed once the first
//     rows are painted, until the last row is painted ÷ a bare count(*) of the
//     statement, with the longest time the GUI thread did not answer meanwhile;
//     its last block, ten jumps spread over it and a jump
//     back, each ÷ one block read at the start; in its window, the grid
//     scrolled to its last row and back to its first ÷ the window showing
//     its first block (read and painted);
// (e) in that window, a click on the 商品编码 title with the current line two
//     thirds down: until the first rows of the new order are painted ÷ the
//     statement ordered by that column with a limit of one block, read bare;
//     the longest time the GUI thread did not answer until the current line
//     stands on its record again;
// (f) in that window sorted by 商品编码, every row read in turn to its end as
//     export to xlsx reads it (each column of each row through the grid) ÷
//     the statement ordered by that column read to its end, bare.
// With OLMET_BENCH_CACHE set to a folder the built set is kept there and
// used again by later runs of the same size and layout.

#include "benchbareread.h"
#include "benchgrid.h"
#include "benchwatch.h"
#include "benchsales.h"
#include "benchsupport.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/sqlrowsource.h"
#include "shell/windows/basewindows.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/salesreportwindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QSqlDriver>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

#include <sqlite3.h>

namespace {

using bench::BareView;
using bench::Screen;
using bench::firstScreen;

using bench::bareRead;
using bench::rawHandle;

// The statement read through Qt's own driver, forward only, every column of
// its first `rows` rows (all of them when -1).
void qtRead(const ReportStatement &st, int rows = -1)
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(st.sql))
        qFatal("baseline prepare failed");
    for (const QVariant &v : st.params)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("baseline read failed");
    const int columns = q.record().count();
    QVariant sink;
    for (int row = 0; row != rows && q.next(); ++row)
        for (int c = 0; c < columns; ++c)
            sink = q.value(c);
}

// A bare QTableView of the grid's size painting the screen's texts.
double paintBareView(const Screen &s, const QSize &size)
{
    BareView view(size);
    return bench::timed([&] { view.paint(s); });
}

// The statement counted bare, through Qt's driver, without its own order
// (which a count does not need).
void bareCount(const ReportStatement &st)
{
    QString sql = st.sql;
    const qsizetype order = sql.lastIndexOf(QStringLiteral(" order by "), -1, Qt::CaseInsensitive);
    if (order > 0 && sql.indexOf(QLatin1Char(')'), order) < 0)
        sql.truncate(order);
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select count(*) from (") + sql + QLatin1Char(')')))
        qFatal("bare count prepare failed");
    for (const QVariant &v : st.params)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        qFatal("bare count failed");
}

// 刷新 run and Ctrl+End pressed as soon as the first rows are painted: until
// the grid stands on its last row, counted, and has painted it; with the longest time meanwhile that
// the GUI thread did not answer a timer firing every 5 ms.
struct EndFigure
{
    double untilEnd = 0;
    double longestBlock = 0;
};


EndFigure openToLastRow(TReportfrm *w, DataGrid *grid, int rows)
{
    EndFigure f;
    bench::GapWatch clock(5);
    w->FormShow();
    // The user sees the first rows, then presses the key: it waits its turn
    // behind whatever the paint left queued.
    grid->viewport()->repaint();
    QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier));
    clock.note();
    while (grid->gridModel()->isCountPending() || grid->currentRowIndex() != rows - 1) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (clock.elapsed() > 120000)
            qFatal("Ctrl+End did not reach the last row");
    }
    grid->viewport()->repaint();
    clock.note();
    f.untilEnd = clock.ms();
    f.longestBlock = clock.longest();
    return f;
}

// A click on a column's title in the open window (first click: descending),
// timed as the user sees it: until the first rows of the new order are
// painted, and until the current line stands on its record again, with the
// longest time meanwhile that the GUI thread did not answer a timer firing
// every 5 ms.
struct SortFigure
{
    double firstRows = 0;
    double placed = 0;
    double longestBlock = 0;
};

// Whether the grid still reads the new order beside the window.
bool sortUnderWay(DataGrid *grid) { return grid->gridModel()->isSortingApart(); }

SortFigure clickTitle(DataGrid *grid, int column)
{
    SortFigure f;
    bool shown = false;
    const QMetaObject::Connection newRows = QObject::connect(grid->gridModel(), &QAbstractItemModel::layoutChanged,
                                                             [&] { shown = true; });
    bench::GapWatch clock(5);
    CycleTitleSort(grid, column);
    clock.note();
    while (f.firstRows == 0 || sortUnderWay(grid)) {
        if (shown && f.firstRows == 0) {
            grid->viewport()->repaint();
            clock.note();
            f.firstRows = clock.ms();
        }
        if (f.firstRows == 0 || sortUnderWay(grid))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (clock.elapsed() > 300000)
            qFatal("the title sort did not come in");
    }
    grid->viewport()->repaint();
    clock.note();
    f.placed = clock.ms();
    f.longestBlock = clock.longest();
    QObject::disconnect(newRows);
    return f;
}

// The same first rows bare: the statement ordered by the column, one block.
void bareSorted(const ReportStatement &st, const QString &field, bool descending)
{
    ReportStatement sorted = st;
    const qsizetype order = sorted.sql.lastIndexOf(QStringLiteral(" order by "), -1, Qt::CaseInsensitive);
    if (order > 0 && sorted.sql.indexOf(QLatin1Char(')'), order) < 0)
        sorted.sql.truncate(order);
    sorted.sql += QStringLiteral(" order by ") + field + (descending ? QStringLiteral(" desc") : QString())
                  + QStringLiteral(" limit %1").arg(GridModel::blockRows());
    qtRead(sorted);
}

// The same statement ordered by the column, read to its end.
void bareSortedToEnd(const ReportStatement &st, const QString &field, bool descending)
{
    ReportStatement sorted = st;
    const qsizetype order = sorted.sql.lastIndexOf(QStringLiteral(" order by "), -1, Qt::CaseInsensitive);
    if (order > 0 && sorted.sql.indexOf(QLatin1Char(')'), order) < 0)
        sorted.sql.truncate(order);
    sorted.sql += QStringLiteral(" order by ") + field + (descending ? QStringLiteral(" desc") : QString());
    qtRead(sorted);
}

// Every row of the grid read in turn, each column of each row taken, as the
// export builds its sheet. The caller settles the grid first (settleGrid):
// the timed read is the read alone.
void readInTurn(DataGrid *grid)
{
    const GridModel *model = grid->gridModel();
    QVector<int> fields;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (!grid->column(c).field.isEmpty())
            fields << model->fieldOfColumn(c);
    QVariant sink;
    model->forEachRow([&](int, const QVector<QVariant> &values) {
        for (int f : std::as_const(fields))
            sink = f < 0 ? QVariant() : values.at(f);
        return true;
    });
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
        grid->gridModel()->settleCount();
        readFooters(grid);
    });
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 7);
    bench::Shop shop;
    const int lines = bench::openSalesYear(shop, o, "sales reports");
    const int bills = lines / 10;
    const int goods = bench::scaled(o, 5000, 50);
    const int customers = 500; // the customer code below takes n%500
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
        std::vector<double> ready, first, paint, whole, bare, bareView, firstRow, driver;
        for (int run = 0; run < o.runs; ++run) {
            const Figure f = timeWindow(w, grid);
            ready.push_back(f.untilReady);
            first.push_back(f.firstPaint);
            paint.push_back(f.paint);
            whole.push_back(bench::timed([&] { qtRead(st); }));
            bare.push_back(bench::timed([&] { bareRead(st); }));
            bareView.push_back(paintBareView(firstScreen(grid), grid->size()));
            firstRow.push_back(bench::timed([&] { qtRead(st, 1); }));
            // The first block read through the Qt driver, as the grid reads it.
            driver.push_back(bench::timed([&] {
                SqlRowSource source(MainConnectionName, st.sql, st.params);
                QVector<QVector<QVariant>> rows;
                source.fetch(0, GridModel::blockRows(), rows);
            }));
        }
        std::printf("    %d rows%s\n", grid->rowCount(), grid->gridModel()->readsOnDemand() ? ", read on demand" : "");
        if (c.whole) {
            bench::report(c.name, bench::medianOf(ready), bench::medianOf(whole), 1.5);
            std::printf("    the same statement through the bare SQLite C API %.3f ms\n", bench::medianOf(bare));
            // Where the time goes: the window's query up to its first block,
            // then its count and footers (one more pass over the rows), and
            // that pass's statement alone through the Qt driver.
            QStringList summed;
            for (const GridColumn &gc : grid->gridModel()->columns())
                if (gc.footer == FooterKind::Sum && !gc.field.isEmpty())
                    summed << gc.field;
            std::vector<double> shown, counted, countAlone;
            for (int run = 0; run < o.runs; ++run) {
                shown.push_back(bench::timed([&] { w->FormShow(); }));
                counted.push_back(bench::timed([&] {
                    grid->gridModel()->settleCount();
                    readFooters(grid);
                }));
                countAlone.push_back(bench::timed([&] {
                    SqlRowSource source(MainConnectionName, st.sql, st.params);
                    (void)source.sums(summed);
                    (void)source.count();
                }));
            }
            std::printf("    of which the query to its first block %.3f ms, then the count and footers %.3f ms "
                        "(their statement alone %.3f ms)\n",
                        bench::medianOf(shown), bench::medianOf(counted), bench::medianOf(countAlone));
        }
        bench::report(c.firstName, bench::medianOf(first), bench::medianOf(bareView), 2);
        // A summary has no row before its grouping ends: held also against
        // that grouping's first row and the bare view together.
        if (findReport(c.caption)->shape == ReportShape::Summary)
            bench::report("    the same, against its first row + the bare view", bench::medianOf(first),
                          bench::medianOf(firstRow) + bench::medianOf(bareView), 2);
        std::printf("    of which the paint of the rows %.3f ms; the first block through the Qt driver alone %.3f ms\n",
                    bench::medianOf(paint), bench::medianOf(driver));
        w->BcloseClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A long report scrolled to its end and jumped about, against its first
    // block: a far block must not cost the rows before it.
    const auto farBlocks = [&](const char *size, const ReportConditions &conditions) {
        const ReportStatement st = reportStatement(*findReport(SalesReport::OutDetail), conditions, {2, 2, 2});
        const int block = GridModel::blockRows();
        std::vector<double> start, last, jumps, back, startShown, endShown, topShown;
        int rows = 0;
        bool keyed = false;
        for (int run = 0; run < o.runs; ++run) {
            QVector<QVector<QVariant>> read;
            start.push_back(bench::timed([&] {
                SqlRowSource source(MainConnectionName, st.sql, st.params);
                source.fetch(0, block, read);
            }));
            // The grid counts before it scrolls: apart, keeping the far-jump
            // keys on the way (here on this thread, on a connection of its own).
            SqlRowSource source(MainConnectionName, st.sql, st.params);
            if (const std::unique_ptr<RowCount> apart = source.countApart({})) {
                apart->run([] {});
                source.adoptCount(*apart);
            }
            rows = source.count();
            last.push_back(bench::timed([&] { source.fetch(std::max(0, rows - block), block, read); }));
            for (int j = 1; j <= 10; ++j) {
                const int at = int(qint64(rows - block) * ((j * 7) % 10 + 1) / 11);
                jumps.push_back(bench::timed([&] { source.fetch(std::max(0, at), block, read); }));
            }
            back.push_back(bench::timed([&] { source.fetch(block, block, read); }));
            keyed = source.readsFarBlocksByKey();
        }
        // The same in the window: the grid scrolled to its last row and back.
        TReportfrm *w = ShowReport(SalesReport::OutDetail, QStringLiteral("mainfrm"), conditions);
        bench::settle();
        DataGrid *grid = w->DBGridEh1;
        std::vector<double> toEnd, counted, blocked;
        for (int run = 0; run < o.runs; ++run) {
            bench::settleGrid(grid); // from a window at rest: the last run's sums in
            const EndFigure f = openToLastRow(w, grid, rows);
            toEnd.push_back(f.untilEnd);
            blocked.push_back(f.longestBlock);
            counted.push_back(bench::timed([&] { bareCount(st); }));
        }
        for (int run = 0; run < o.runs; ++run) {
            bench::settleGrid(grid);
            startShown.push_back(bench::timed([&] {
                w->FormShow();
                grid->viewport()->repaint();
            }));
            bench::settleGrid(grid);
            endShown.push_back(bench::timed([&] {
                grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
                grid->viewport()->repaint();
            }));
            topShown.push_back(bench::timed([&] {
                grid->verticalScrollBar()->setValue(0);
                grid->viewport()->repaint();
            }));
        }
        const int shown = grid->rowCount();
        // Sorted by the customer with the current line far down, which the
        // grid keeps; then its last row in that order. Not a target: the
        // new order must be sorted whole once.
        std::vector<double> sorted, sortedEnd;
        const int customer = grid->columnOf(QStringLiteral("khname"));
        for (int run = 0; run < std::min(o.runs, 3); ++run) {
            grid->setCurrentRowIndex(shown * 2 / 3);
            const QVariant line = grid->value(shown * 2 / 3, QStringLiteral("Autoid"));
            sorted.push_back(bench::timed([&] {
                grid->gridModel()->sort(customer, Qt::DescendingOrder);
                grid->gridModel()->settleSort(); // the new order in whole, the line on its record
                grid->viewport()->repaint();
            }));
            if (grid->value(grid->currentRowIndex(), QStringLiteral("Autoid")) != line)
                qFatal("the sort lost the current line");
            sortedEnd.push_back(bench::timed([&] {
                grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
                grid->viewport()->repaint();
            }));
            grid->gridModel()->sort(-1, Qt::AscendingOrder);
            bench::settleGrid(grid);
        }
        // A click on the 商品编码 title with the current line two thirds down,
        // against the same first rows read bare.
        const int goods = grid->columnOf(QStringLiteral("Goodsnum"));
        std::vector<double> firstRows, placed, sortBlocked, bareFirst;
        for (int run = 0; run < std::min(o.runs, 3); ++run) {
            grid->setCurrentRowIndex(shown * 2 / 3);
            const QVariant line = grid->value(shown * 2 / 3, QStringLiteral("Autoid"));
            bench::settle();
            const SortFigure f = clickTitle(grid, goods);
            if (grid->value(grid->currentRowIndex(), QStringLiteral("Autoid")) != line)
                qFatal("the title sort lost the current line");
            firstRows.push_back(f.firstRows);
            placed.push_back(f.placed);
            sortBlocked.push_back(f.longestBlock);
            bareFirst.push_back(bench::timed([&] { bareSorted(st, QStringLiteral("Goodsnum"), true); }));
            // Ascending, then the statement's order again: the next run starts unsorted.
            CycleTitleSort(grid, goods);
            bench::settleGrid(grid);
            CycleTitleSort(grid, goods);
            bench::settleGrid(grid);
        }
        // Sorted by 商品编码 and read in turn to its end, as export reads it;
        // apart from the grid, the same read of the row source alone after
        // the same pass of the new order, and the grid read in turn in the
        // statement's order against that statement read bare.
        std::vector<double> inTurn, bareInTurn, sourceInTurn, ownOrderInTurn, bareOwnOrder;
        for (int run = 0; run < std::min(o.runs, 2); ++run) {
            bench::settleGrid(grid); // the statement's order in, untimed
            ownOrderInTurn.push_back(bench::timed([&] { readInTurn(grid); }));
            bareOwnOrder.push_back(bench::timed([&] { qtRead(st); }));
            {
                SqlRowSource source(MainConnectionName, st.sql, st.params);
                (void)source.count();
                source.setOrder(QStringLiteral("Goodsnum"), RowSource::Order::Descending);
                ReorderRequest request;
                request.firstRows = 2 * block;
                request.block = block;
                Reorder r = source.reorderApart(request);
                if (r.apart) {
                    r.apart->run([] {});
                    source.adoptCount(*r.apart);
                }
                QVector<QVector<QVariant>> read;
                sourceInTurn.push_back(bench::timed([&] {
                    for (int at = 2 * block; source.fetch(at, block, read) && read.size() == block; at += block) {
                    }
                }));
            }
            (void)clickTitle(grid, goods);
            bench::settleGrid(grid);
            inTurn.push_back(bench::timed([&] { readInTurn(grid); }));
            bareInTurn.push_back(bench::timed([&] { bareSortedToEnd(st, QStringLiteral("Goodsnum"), true); }));
            CycleTitleSort(grid, goods);
            bench::settleGrid(grid);
            CycleTitleSort(grid, goods);
            bench::settleGrid(grid);
        }
        w->BcloseClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::printf("(d) 销售出库明细表 over %s: %d rows (%d in the window), blocks of %d, far blocks %s\n", size, rows,
                    shown, block, keyed ? "from a kept key" : "by offset");
        bench::report("(d) opened, Ctrl+End at once, its last row", bench::medianOf(toEnd), bench::medianOf(counted), 1.5);
        std::printf("    against a bare count(*) of the statement; the GUI thread answered within %.1f ms at worst "
                    "(median of runs %.1f ms, target <= 100)\n",
                    *std::max_element(blocked.begin(), blocked.end()), bench::medianOf(blocked));
        bench::report("(d) its last block", bench::medianOf(last), bench::medianOf(start), 3);
        bench::report("(d) ten jumps spread over it, each", bench::medianOf(jumps), bench::medianOf(start), 3);
        bench::report("(d) back to its second block", bench::medianOf(back), bench::medianOf(start), 3);
        // In the window a block is painted too: the grid scrolled is held
        // against the window showing its first block.
        bench::report("(d) the grid scrolled to its last row", bench::medianOf(endShown), bench::medianOf(startShown), 3);
        bench::report("(d) and back to its first row", bench::medianOf(topShown), bench::medianOf(startShown), 3);
        std::printf("    sorted by the customer keeping a line two thirds down %.1f ms, then its last row %.1f ms\n",
                    bench::medianOf(sorted), bench::medianOf(sortedEnd));
        bench::report("(e) a click on 商品编码, its first rows", bench::medianOf(firstRows), bench::medianOf(bareFirst), 1.5);
        std::printf("    against the statement ordered by the column, one block (limit %d); the current line on its "
                    "record after %.1f ms; the GUI thread answered within %.1f ms at worst (median of runs %.1f ms, "
                    "target <= 100)\n",
                    GridModel::blockRows(), bench::medianOf(placed),
                    *std::max_element(sortBlocked.begin(), sortBlocked.end()), bench::medianOf(sortBlocked));
        bench::report("(f) sorted by 商品编码, read in turn to its end", bench::medianOf(inTurn), bench::medianOf(bareInTurn),
                      1.5);
        std::printf("    against the statement ordered by the column read to its end, bare (%.1f ms)\n",
                    bench::medianOf(bareInTurn));
        bench::report("    the same through the row source alone", bench::medianOf(sourceInTurn), bench::medianOf(bareInTurn),
                      1.5);
        bench::report("    the grid read in turn in the statement's order", bench::medianOf(ownOrderInTurn),
                      bench::medianOf(bareOwnOrder), 1.5);
        std::printf("    against that statement read to its end, bare\n");
    };
    farBlocks("a year", year);
    // The year grows to four times its lines: 1,500,000 more of them.
    const int more = bench::scaled(o, 1500000, 6000);
    bench::addSalesBills(shop, more / 10, bills, QStringLiteral("2026-01-01"), 365, goods);
    shop.run(QStringLiteral("analyze"));
    farBlocks("a year of four times the lines", year);
    setMainMdiArea(nullptr);
    setClockOverride({});
    return 0;
}
