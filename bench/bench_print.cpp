// Printing a long report: 销售出库明细表 over a year (500,000 sales-out
// lines of the 1,000,000 over 24 months), sorted by 金额 with a click on its
// title.
// (a) 打印 clicked while the window still counts its rows, and right after
//     a title click while the new order is read: until the progress window
//     exists and until it is on screen, and the GUI thread's longest gap;
// (b) printing to PDF through the program's printer: a page near the end of
//     the year ÷ a page near its start, each the median time from one page
//     drawn to the next in a range of pages there (the read up to the range
//     left out);
// (c) the longest time the GUI thread did not answer a timer firing every
//     10 ms, from the click to the last page, over every print of (b).
// With OLMET_BENCH_CACHE set to a folder the built set is kept there and
// used again by later runs of the same size (shared with bench_reports).

#include "benchclick.h"
#include "benchreports.h"
#include "benchsales.h"
#include "benchsortedyear.h"
#include "benchsupport.h"
#include "benchwatch.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridprinter.h"
#include "platform/windows/gridprintjob.h"
#include "shell/windows/basewindows.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/reportwindows.h"

#include <QApplication>
#include <QPrinter>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void printClick(const char *state, const bench::ClickFigure &f)
{
    std::printf("(a) 打印 %-28s progress window after %7.1f ms, on screen after %7.1f ms, GUI gap %6.1f ms "
                "(target <= 100)%s\n",
                state, f.exists, f.shown, f.longest, bench::fullSize() && (f.exists > 100 || f.longest > 100) ? "  MISSED" : "");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 3);
    bench::Shop shop;
    bench::openSalesYear(shop, o, "print");

    bench::SortedYear report;
    TReportfrm *w = report.window;
    DataGrid *grid = report.grid;
    const int amount = grid->columnOf(QStringLiteral("Unitsum"));
    std::printf("print: 销售出库明细表 over a year, %d lines sorted by 金额, %d columns\n", grid->rowCount(),
                grid->columnCount());

    // (a) Right after a title click, then in a window opened anew, still counting.
    CycleTitleSort(grid, amount);
    printClick("right after a title click:", bench::clickToProgress([&] { w->BprintClick(); }));
    while (grid->gridModel()->isSortingApart() || grid->gridModel()->areSumsPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    w->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TReportfrm *counting = ShowReport(SalesReport::OutDetail, QStringLiteral("mainfrm"), report.year);
    QCoreApplication::processEvents();
    const bool pending = counting->DBGridEh1->gridModel()->isCountPending();
    printClick(pending ? "while the window counts:" : "(counted already):",
               bench::clickToProgress([&] { counting->BprintClick(); }));
    grid = counting->DBGridEh1;
    (void)grid->rowCount();
    CycleTitleSort(grid, amount);
    (void)grid->rowCount();
    while (grid->gridModel()->isSortingApart() || grid->gridModel()->areSumsPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    bench::settle();

    // (b), (c) Ranges of pages near the start and near the end, to PDF.
    GridPrinter printer(GridPrinter::Style::Query);
    printer.setGrid(grid);
    printer.setTitle(QStringLiteral("销售出库明细表"));
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setPageSize(QPageSize(QPageSize::A4));
    const std::optional<GridPass> pass = printer.measurePages(&paper, counting);
    if (!pass)
        qFatal("the print's pass failed");
    const GridPagePlan plan = GridPrinter::planPages(pass->input, paper);
    const int pages = plan.pageCount();
    const int n = std::max(2, std::min(20, pages / 4));
    QTemporaryDir dir;
    double longest = 0;
    // The median time from one page drawn to the next, over a range.
    auto pageCost = [&](int from, int to) {
        paper.setOutputFileName(dir.filePath(QStringLiteral("year.pdf")));
        paper.setFromTo(from, to);
        std::vector<double> drawnAt(size_t(to - from + 1), 0);
        QElapsedTimer since;
        since.start();
        setPageDrawnWatcher([&](int page) { drawnAt[size_t(page - (from - 1))] = since.nsecsElapsed() / 1e6; });
        bench::GapWatch clock;
        if (printer.printPages(&paper, plan, counting, &*pass) != LongWorkEnd::Done)
            qFatal("printing failed");
        clock.note();
        setPageDrawnWatcher({});
        longest = std::max(longest, clock.longest());
        std::vector<double> gaps;
        for (size_t i = 1; i < drawnAt.size(); ++i)
            gaps.push_back(drawnAt[i] - drawnAt[i - 1]);
        return bench::medianOf(gaps);
    };
    std::vector<double> start, end;
    for (int run = 0; run < o.runs; ++run) {
        start.push_back(pageCost(1, n));
        end.push_back(pageCost(pages - n + 1, pages));
    }
    std::printf("    %d pages, %s; ranges of %d pages\n", pages,
                plan.orientation == PageOrientation::Landscape ? "landscape" : "portrait", n);
    bench::report("(b) a page near the end of the year", bench::medianOf(end), bench::medianOf(start), 1.5);
    std::printf("    against a page near its start (%.1f ms)\n", bench::medianOf(start));
    std::printf("(c) the GUI thread answered within %.1f ms at worst while printing (target <= 100)%s\n", longest,
                bench::fullSize() && longest > 100 ? "  MISSED" : "");
    std::fflush(stdout);

    counting->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setMainMdiArea(nullptr);
    setClockOverride({});
    return 0;
}
