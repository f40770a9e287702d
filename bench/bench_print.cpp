// Printing a long report: 销售出库明细表 over a year (500,000 sales-out
// lines of the 1,000,000 over 24 months), sorted by 金额 with a click on its
// title.
// (a) 打印 clicked while the window still counts its rows, and right after
//     a title click while the new order is read: until the progress window
//     exists and until it is on screen, and the GUI thread's longest gap;
// (b) printing to PDF through the program's printer: a page near the end of
//     the year ÷ a page near its start, each the median time from one page
//     drawn to the next in a range of pages there (the read up to the range
//     left out), over several prints of each range in alternating order
//     (start, end, end, start, ...): one print can cost half as much again
//     as another wherever its pages are, so each place gets as many early
//     and late turns as the other and neither is one print against one;
//     the same again in the processor time the program used, which other
//     programs busy on the machine do not stretch;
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
#include "platform/windows/printing/printjob.h"
#include "shell/windows/basewindows.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/reportwindows.h"

#include <QApplication>
#include <QPrinter>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// Milliseconds of processor time the whole program has used.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void printClick(const char *state, const bench::ClickFigure &f)
{
    std::printf("(a) 打印 %-28s first progress window after %7.1f ms, first window on screen after %7.1f ms, GUI gap %6.1f ms "
                "(target <= 100)%s\n",
                state, f.exists, f.shown, f.longest,
                bench::fullSize() && (f.shown < 0 || f.shown > 100 || f.longest > 100) ? "  MISSED" : "");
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
    printClick("right after a title click:", bench::clickToShownWindow([&] { w->BprintClick(); }));
    while (grid->gridModel()->isSortingApart() || grid->gridModel()->areSumsPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    w->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TReportfrm *counting = ShowReport(SalesReport::OutDetail, QStringLiteral("mainfrm"), report.year);
    QCoreApplication::processEvents();
    const bool pending = counting->DBGridEh1->gridModel()->isCountPending();
    printClick(pending ? "while the window counts:" : "(counted already):",
               bench::clickToShownWindow([&] { counting->BprintClick(); }));
    grid = counting->DBGridEh1;
    bench::settleGrid(grid);
    CycleTitleSort(grid, amount);
    bench::settleGrid(grid);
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
    // From one page drawn to the next over a range: the time on the clock,
    // and the processor time the program spent meanwhile (every thread of
    // it), which other programs on the machine do not stretch.
    struct Gaps
    {
        std::vector<double> wall, cpu;
    };
    auto pageGaps = [&](int from, int to) {
        paper.setOutputFileName(dir.filePath(QStringLiteral("year.pdf")));
        paper.setFromTo(from, to);
        std::vector<std::pair<double, double>> drawnAt(size_t(to - from + 1));
        QElapsedTimer since;
        since.start();
        setPageDrawnWatcher(
            [&](int page) { drawnAt[size_t(page - (from - 1))] = {since.nsecsElapsed() / 1e6, processCpuMs()}; });
        bench::GapWatch clock;
        if (printer.printPages(&paper, plan, counting) != LongWorkEnd::Done)
            qFatal("printing failed");
        clock.note();
        setPageDrawnWatcher({});
        longest = std::max(longest, clock.longest());
        Gaps gaps;
        for (size_t i = 1; i < drawnAt.size(); ++i) {
            gaps.wall.push_back(drawnAt[i].first - drawnAt[i - 1].first);
            gaps.cpu.push_back(drawnAt[i].second - drawnAt[i - 1].second);
        }
        return gaps;
    };
    // A first print pays for what every later one finds ready (the PDF
    // engine, the fonts' glyphs): it is left out.
    (void)pageGaps(1, std::min(pages, 2));
    // Each place printed in turns of start, end, end, start, ...: a print
    // dearer than its neighbours (a core taken by another program for its
    // length makes one several times dearer) falls to each place alike, and
    // its pages are a few among all of that place's.
    const int rounds = 2 * o.runs;
    Gaps start, end;
    std::vector<std::pair<char, double>> prints;
    for (int round = 0; round < rounds; ++round) {
        for (const bool atEnd : {round % 2 == 1, round % 2 == 0}) {
            const Gaps gaps = atEnd ? pageGaps(pages - n + 1, pages) : pageGaps(1, n);
            Gaps &place = atEnd ? end : start;
            place.wall.insert(place.wall.end(), gaps.wall.begin(), gaps.wall.end());
            place.cpu.insert(place.cpu.end(), gaps.cpu.begin(), gaps.cpu.end());
            prints.push_back({atEnd ? 'E' : 'S', bench::medianOf(gaps.wall)});
        }
    }
    std::printf("    %d pages, %s; ranges of %d pages, each printed %d times\n", pages,
                plan.orientation == PageOrientation::Landscape ? "landscape" : "portrait", n, rounds);
    bench::report("(b) a page near the end of the year", bench::medianOf(end.wall), bench::medianOf(start.wall), 1.5);
    std::printf("    against a page near its start (%.1f ms); by print in turn (S start, E end, ms a page):",
                bench::medianOf(start.wall));
    for (const auto &[place, ms] : prints)
        std::printf(" %c %.1f", place, ms);
    std::printf("\n");
    bench::report("    the same in the program's processor time", bench::medianOf(end.cpu), bench::medianOf(start.cpu),
                  1.5);
    std::printf("(c) the GUI thread answered within %.1f ms at worst while printing (target <= 100)%s\n", longest,
                bench::fullSize() && longest > 100 ? "  MISSED" : "");
    std::fflush(stdout);

    counting->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setMainMdiArea(nullptr);
    setClockOverride({});
    return 0;
}
