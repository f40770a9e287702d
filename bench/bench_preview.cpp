// The print preview of a long report: 销售出库明细表 over a year (500,000
// sales-out lines of the 1,000,000 over 24 months), sorted by 金额 with a
// click on its title, then 打印 pressed in its window:
// (a) until the preview shows its first page on screen (the pass over the
//     rows that lays the pages out, then the first page drawn) ÷ the same
//     statement ordered by 金额 read to its end through Qt's driver, bare;
// (b) in the open preview, its last page on screen ÷ the next page after
//     the first (a page turn near the start);
// (c) the peak resident memory from 打印 to the last page, above the open
//     window's, and the longest time the GUI thread did not answer a timer
//     firing every 10 ms meanwhile.
// Then a page halfway is shown: the window holds only for its drawing, its
// rows read from the sorted result beside it.
// Then the open preview is turned to portrait: the pages planned anew and
// the page drawn, all on the GUI thread.
// (d) 打印 clicked right after a title click, and in the window opened anew
//     while it still counts: until the progress window exists and is on
//     screen, and the GUI thread's longest gap meanwhile.
// With --busy-cores N the whole benchmark runs on N cores, and (e) the
// preview's first page and the bare read are timed again beside an
// ordinary busy loop on each of those cores, against their times on the
// same cores without them.
// With OLMET_BENCH_CACHE set to a folder the built set is kept there and
// used again by later runs of the same size (shared with bench_reports).

#include "benchwatch.h"
#include "benchbareread.h"
#include "benchbusy.h"
#include "benchclick.h"
#include "benchreports.h"
#include "benchsales.h"
#include "benchsortedyear.h"
#include "benchsupport.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridpreview.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/basewindows.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/reportwindows.h"
#include "tradequeries/windows/salesreportwindows.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {


// The statement ordered by the field, read to its end through Qt's driver.
void bareSortedRead(const ReportStatement &st, const QString &field, bool descending)
{
    bench::qtRead(bench::orderedBy(st, field, descending));
}

struct PreviewFigure
{
    double firstPage = 0;   // from 打印 until the first page is on screen
    double nextPage = 0;    // its next page on screen
    double lastPage = 0;    // its last page on screen
    double middlePage = 0;  // a page halfway on screen, its rows still read beside the window
    double turned = 0;      // turned to portrait: planned anew and its page on screen
    int turnedPages = 0;
    double peakMb = 0;      // above the open window's resident memory
    double longestBlock = 0;
    int pages = 0;
};

// 打印 in the window; the preview measured as it comes up, then closed.
PreviewFigure previewOnce(TReportfrm *w)
{
    PreviewFigure f;
    bench::settle();
    bench::resetPeak();
    const double windowKb = bench::statusKb("VmRSS");
    bool seen = false;
    bench::GapWatch clock;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<GridPreview *>(QApplication::activeModalWidget());
        QWidget *sheet = preview ? preview->findChild<QWidget *>(QStringLiteral("page")) : nullptr;
        // On screen: its window shown and exposed, so that a paint reaches it.
        if (!sheet || !sheet->isVisible() || !preview->windowHandle() || !preview->windowHandle()->isExposed() || seen)
            return;
        seen = true;
        poll.stop();
        sheet->repaint();
        clock.note();
        f.firstPage = clock.ms();
        f.pages = preview->pageCount();
        f.nextPage = bench::timed([&] {
            preview->setCurrentPage(1);
            sheet->repaint();
        });
        clock.note();
        f.lastPage = bench::timed([&] {
            preview->setCurrentPage(preview->pageCount() - 1);
            sheet->repaint();
        });
        clock.note();
        const double before = clock.longest();
        f.middlePage = bench::timed([&] {
            preview->setCurrentPage(preview->pageCount() / 2);
            sheet->repaint();
        });
        f.longestBlock = before;
        if (QAction *portrait = preview->findChild<QAction *>(QStringLiteral("portrait"))) {
            f.turned = bench::timed([&] {
                portrait->trigger();
                sheet->repaint();
            });
            f.turnedPages = preview->pageCount();
        }
        f.peakMb = (bench::statusKb("VmHWM") - windowKb) / 1024;
        preview->reject();
    });
    poll.start();
    w->BprintClick();
    if (!seen)
        qFatal("打印 showed no preview");
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 3);
    const int busyCores = bench::busyCoresAsked(app.arguments());
    std::optional<bench::BusyCores> busy;
    if (busyCores > 0)
        busy.emplace(busyCores);
    bench::Shop shop;
    bench::openSalesYear(shop, o, "preview");

    bench::SortedYear report;
    TReportfrm *w = report.window;
    DataGrid *grid = report.grid;
    const ReportConditions &year = report.year;
    const int rows = grid->rowCount();
    const ReportStatement st = reportStatement(*findReport(SalesReport::OutDetail), year, {2, 2, 2});
    std::printf("preview: 销售出库明细表 over a year, %d lines sorted by 金额, %d columns\n", rows, grid->columnCount());

    std::vector<double> first, next, last, middle, turned, bare, inTurn, peak, blocked;
    int pages = 0, turnedPages = 0;
    for (int run = 0; run < o.runs; ++run) {
        const PreviewFigure f = previewOnce(w);
        first.push_back(f.firstPage);
        next.push_back(f.nextPage);
        last.push_back(f.lastPage);
        middle.push_back(f.middlePage);
        turned.push_back(f.turned);
        turnedPages = f.turnedPages;
        peak.push_back(f.peakMb);
        blocked.push_back(f.longestBlock);
        pages = f.pages;
        bare.push_back(bench::timed([&] { bareSortedRead(st, QStringLiteral("Unitsum"), true); }));
        inTurn.push_back(bench::timed([&] {
            grid->gridModel()->forEachRow([](int, const QVector<QVariant> &) { return true; });
        }));
    }
    bench::report("(a) 打印, the preview's first page on screen", bench::medianOf(first), bench::medianOf(bare), 1.5);
    std::printf("    %d pages; against the statement ordered by 金额 read to its end, bare (%.1f ms); the grid's "
                "rows read in turn alone %.1f ms (%.2f of it)\n",
                pages, bench::medianOf(bare), bench::medianOf(inTurn), bench::medianOf(inTurn) / bench::medianOf(bare));
    bench::report("(b) its last page on screen", bench::medianOf(last), bench::medianOf(next), 3);
    std::printf("    against its second page after the first (%.1f ms); a page halfway held the window "
                "%.1f ms, its rows read from the sorted result beside it (not a target)\n",
                bench::medianOf(next), bench::medianOf(middle));
    const double turnedMs = *std::max_element(turned.begin(), turned.end());
    std::printf("    turned to portrait: %d pages planned anew and shown in %.1f ms at worst (target <= 100)%s\n",
                turnedPages, turnedMs, bench::fullSize() && turnedMs > 100 ? "  MISSED" : "");
    const double peakMb = *std::max_element(peak.begin(), peak.end());
    const double longest = *std::max_element(blocked.begin(), blocked.end());
    std::printf("(c) peak resident memory above the open window %.1f MB (target <= 150)%s\n", peakMb,
                bench::fullSize() && peakMb > 150 ? "  MISSED" : "");
    std::printf("    the GUI thread answered within %.1f ms at worst (median of runs %.1f ms, target <= 100)%s\n",
                longest, bench::medianOf(blocked), bench::fullSize() && longest > 100 ? "  MISSED" : "");
    std::fflush(stdout);

    if (busy) {
        std::printf("(e) on cores %s, beside a busy loop on each (medians of %d runs):\n", qPrintable(busy->cores()),
                    o.runs);
        std::vector<double> busyFirst, busyBlocked, busyBare;
        busy->start();
        for (int run = 0; run < o.runs; ++run) {
            const PreviewFigure f = previewOnce(w);
            busyFirst.push_back(f.firstPage);
            busyBlocked.push_back(f.longestBlock);
            busyBare.push_back(bench::timed([&] { bareSortedRead(st, QStringLiteral("Unitsum"), true); }));
            std::printf("    run %d: first page %.0f ms, bare read %.0f ms, GUI block %.1f ms\n", run + 1,
                        busyFirst.back(), busyBare.back(), busyBlocked.back());
            std::fflush(stdout);
        }
        busy->stop();
        bench::printBeside("the preview's first page:", bench::medianOf(first), bench::medianOf(busyFirst), longest,
                           *std::max_element(busyBlocked.begin(), busyBlocked.end()));
        bench::printBeside("the bare read (the program's own priority):", bench::medianOf(bare),
                           bench::medianOf(busyBare));
        std::printf("    the preview beside the loops against the bare read beside them: %.2f\n",
                    bench::medianOf(busyFirst) / bench::medianOf(busyBare));
    }

    // (d) 打印 from any state.
    auto clicked = [](const char *state, const bench::ClickFigure &c) {
        std::printf("(d) 打印 %-28s first progress window after %7.1f ms, first window on screen after %7.1f ms, GUI gap %6.1f ms "
                    "(target <= 100)%s\n",
                    state, c.exists, c.shown, c.longest,
                    bench::fullSize() && (c.shown < 0 || c.shown > 100 || c.longest > 100) ? "  MISSED" : "");
        std::fflush(stdout);
    };
    CycleTitleSort(grid, grid->columnOf(QStringLiteral("Unitsum")));
    clicked("right after a title click:", bench::clickToShownWindow([&] { w->BprintClick(); }));
    while (grid->gridModel()->isSortingApart() || grid->gridModel()->areSumsPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    w->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = ShowReport(SalesReport::OutDetail, QStringLiteral("mainfrm"), year);
    QCoreApplication::processEvents();
    const bool pending = w->DBGridEh1->gridModel()->isCountPending();
    clicked(pending ? "while the window counts:" : "(counted already):", bench::clickToShownWindow([&] { w->BprintClick(); }));
    bench::settleGrid(w->DBGridEh1);

    w->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setMainMdiArea(nullptr);
    setClockOverride({});
    return 0;
}
