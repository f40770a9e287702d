// Printing a grid's pages: the grid's producer for the print service
// (printing/printservice.h). One read of the rows in turn, beside the window,
// each page drawn on a thread of its own once its rows are in.
#include "platform/windows/gridprint.h"

#include "platform/threadpriority.h"
#include "platform/windows/gridmodel.h"
#include "platform/windows/gridpageart.h"
#include "platform/windows/handoff.h"
#include "platform/windows/longwork.h"
#include "platform/windows/printing/printservice.h"

#include <QPainter>
#include <QPdfWriter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

std::function<void(int page)> g_pageDrawn;

// The pages of a range drawn on a thread of their own, from the rows a read
// hands over in turn: a run of rows at a time, once its rows are in, so the
// window's thread never draws. The painter begins and ends on that thread
// (the fonts a PDF embeds belong to the thread that drew with them).
class PageDrawer
{
public:
    PageDrawer(QPdfWriter *writer, const GridPagePlan &plan, std::shared_ptr<const GridPageArt> art, int from, int to)
        : m_writer(writer), m_plan(plan), m_art(std::move(art)), m_from(from), m_to(to)
    {
        if (from < to) {
            m_firstRow = plan.page(from).firstRow;
            const GridPage last = plan.page(to - 1);
            m_endRow = last.firstRow + last.rowCount;
        }
        m_runFirst = m_firstRow;
        m_thread.reset(QThread::create([this] { draw(); }));
        m_thread->start(); // it yields the core to the window's thread
    }
    ~PageDrawer()
    {
        cancel();
        join();
    }

    bool wantsRows() const { return m_endRow > m_firstRow; }

    // On the reading thread, the rows in turn. False once no more are wanted.
    bool take(int row, const QVector<QVariant> &values)
    {
        if (row < m_firstRow)
            return true; // before the range
        if (row >= m_endRow)
            return false;
        m_filling.append(values);
        const GridPage page = m_plan.page(m_plan.rowPageOf(row) * m_plan.columnPages);
        if (row + 1 >= page.firstRow + page.rowCount && !handOver(row + 1))
            return false; // the drawing stopped
        return row + 1 < m_endRow;
    }

    // The read is over: the pages left are drawn and the painter ends. False
    // when a page or the painter failed, or after cancel().
    bool finish()
    {
        handOver(m_runFirst);
        m_runs.end();
        join();
        return m_ok;
    }

    // Any thread: no more pages; the drawing ends soon.
    void cancel()
    {
        m_cancelled = true;
        m_runs.stop();
    }

private:
    struct Run
    {
        int first = 0;
        QVector<QVector<QVariant>> rows;
    };

    bool handOver(int nextRow)
    {
        if (m_filling.isEmpty())
            return !m_runs.stopped();
        const bool taken = m_runs.put(Run{m_runFirst, std::exchange(m_filling, {})});
        m_runFirst = nextRow;
        return taken;
    }

    void join()
    {
        if (m_thread) {
            m_thread->wait();
            m_thread.reset();
        }
    }

    void draw()
    {
        yieldCoreToWindow();
        QPainter painter;
        bool failed = !painter.begin(m_writer);
        const double pxPerMm = m_writer->resolution() / 25.4;
        int next = m_from;
        Run run;
        const GridPageArt::CellText cell = [&](int row, int logical) {
            const int i = row - run.first;
            return i >= 0 && i < run.rows.size() ? m_art->cellText(run.rows[i], row, logical) : QString();
        };
        auto drawPage = [&] {
            if (next > m_from && !m_writer->newPage())
                return false;
            m_art->paint(painter, m_plan, next, pxPerMm, cell);
            if (g_pageDrawn)
                g_pageDrawn(next);
            ++next;
            return true;
        };
        while (!failed) {
            std::optional<Run> taken = m_runs.take();
            if (!taken)
                break;
            run = std::move(*taken);
            // The pages of the run, and of a run the read cut short.
            const int rowPage = m_plan.rowPageOf(run.first);
            while (!failed && !m_cancelled && next < m_to && m_plan.page(next).rowPage <= rowPage)
                failed = !drawPage();
        }
        m_runs.stop(); // a read still handing rows over stops
        // Pages of no rows of their own (a sum row alone, an empty result),
        // or of rows the read did not bring.
        run = {};
        while (!m_cancelled && !failed && next < m_to)
            failed = !drawPage();
        // The end writes the fonts, the cross-references and the trailer;
        // whether they reached the disk is the file's check, not this.
        const bool ended = painter.isActive() && painter.end();
        m_ok = !failed && ended && !m_cancelled;
    }

    QPdfWriter *m_writer;
    const GridPagePlan &m_plan;
    std::shared_ptr<const GridPageArt> m_art;
    int m_from, m_to;
    int m_firstRow = 0, m_endRow = 0; // the rows the range prints
    // The reading thread's run being filled.
    int m_runFirst = 0;
    QVector<QVector<QVariant>> m_filling;
    // The read stays at most two runs ahead of the drawing.
    BoundedHandOff<Run> m_runs{2};
    std::atomic<bool> m_cancelled{false};
    bool m_ok = false;
    std::unique_ptr<QThread> m_thread;
};

// The grid's pages for the print service: drawn by a PageDrawer from the
// rows the service reads in turn.
class GridPages : public PageProducer
{
public:
    GridPages(const GridPagePlan &plan, std::shared_ptr<const GridPageArt> art, const GridModel *rows, int from, int to)
        : m_plan(plan), m_art(std::move(art)), m_model(rows), m_from(from), m_to(to)
    {
    }

    void start(QPdfWriter *writer) override
    {
        m_drawer = std::make_unique<PageDrawer>(writer, m_plan, m_art, m_from, m_to);
        if (m_model && m_drawer->wantsRows())
            m_rows = gridRowReading(*m_model);
    }
    RowReading *rows() override { return m_rows.get(); }
    bool take(int row, const QVector<QVariant> &values) override { return m_drawer->take(row, values); }
    bool finish() override { return m_drawer->finish(); }
    void cancel() override { m_drawer->cancel(); }
    void stop() override { m_drawer.reset(); } // cancels and waits for its thread

private:
    const GridPagePlan &m_plan;
    std::shared_ptr<const GridPageArt> m_art;
    const GridModel *m_model;
    int m_from, m_to;
    std::unique_ptr<PageDrawer> m_drawer;
    std::unique_ptr<RowReading> m_rows;
};

} // namespace

PrintOutcome printGridPages(const GridPrintOrder &order, const GridPagePlan &plan,
                            std::shared_ptr<const GridPageArt> art, const GridModel *rows, QWidget *parent)
{
    PrintOrder print{order.paper, order.file, order.job};
    print.paper.layout.setOrientation(pageLayoutOrientation(plan.orientation));
    // A range chosen in the print dialog counts the plan's pages from 1.
    const int pages = plan.pageCount();
    const int from = order.fromPage > 0 ? std::min(order.fromPage - 1, pages) : 0;
    const int to = order.toPage > 0 ? std::min(order.toPage, pages) : pages;
    GridPages producer(plan, std::move(art), rows, from, to);
    return printCheckedPages(print, producer, parent);
}

void setPageDrawnWatcher(std::function<void(int page)> watcher) { g_pageDrawn = std::move(watcher); }
