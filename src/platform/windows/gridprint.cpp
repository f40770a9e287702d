// Printing a grid's pages: one read of the rows in turn, beside the window,
// each page drawn on a thread of its own once its rows are in, into a PDF
// that goes to its place or to the printer's queue only when whole.
#include "platform/windows/gridprinter.h"
#include "platform/windows/gridpageart.h"
#include "platform/windows/gridprintjob.h"
#include "platform/windows/gridprintoutput.h"

#include "platform/threadpriority.h"
#include "platform/windows/datagrid.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

std::function<bool(const PrintJob &)> g_submitter;
std::function<void(int page)> g_pageDrawn;

// The queue's own options, as Qt's print dialog keeps them on the printer.
const QPrintEngine::PrintEnginePropertyKey queueOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

bool submitToQueue(const PrintJob &job)
{
    QList<cups_option_t> options;
    for (const auto &[name, value] : job.options)
        options.append(cups_option_t{const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
    const int id = cupsPrintFile(job.printer.toLocal8Bit().constData(), QFile::encodeName(job.file).constData(),
                                 job.title.toLocal8Bit().constData(), int(options.size()),
                                 options.isEmpty() ? nullptr : options.data());
    return id > 0;
}

// The pages of a range drawn on a thread of their own, from the rows a read
// hands over in turn: a run of rows at a time, once its rows are in, so the
// window's thread never draws. The painter begins and ends on that thread
// (the fonts a PDF embeds belong to the thread that drew with them).
class PageDrawer
{
public:
    PageDrawer(QPrinter *printer, const GridPagePlan &plan, std::shared_ptr<const GridPageArt> art, int from, int to)
        : m_printer(printer), m_plan(plan), m_art(std::move(art)), m_from(from), m_to(to)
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
    ~PageDrawer() { finish(true); }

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
        if (row + 1 >= page.firstRow + page.rowCount)
            handOver(row + 1);
        return row + 1 < m_endRow && !m_stopped;
    }

    // The read is over: the pages left are drawn (unless cancelled) and the
    // painter ends, the window's events flowing meanwhile. False when a
    // page or the file failed.
    bool finish(bool cancelled)
    {
        if (!m_thread)
            return m_ok;
        {
            QMutexLocker lock(&m_mutex);
            if (!m_filling.isEmpty())
                m_waiting.append(Run{m_runFirst, std::move(m_filling)});
            m_filling = {};
            m_cancelled = cancelled;
            m_ended = true;
            m_changed.wakeAll();
        }
        if (!m_thread->isFinished()) {
            QEventLoop loop;
            QObject::connect(m_thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
            if (!m_thread->isFinished())
                loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        m_thread->wait();
        m_thread.reset();
        return m_ok;
    }

private:
    struct Run
    {
        int first = 0;
        QVector<QVector<QVariant>> rows;
    };
    static constexpr int waitingRuns = 2; // the read stays at most this far ahead of the drawing

    void handOver(int nextRow)
    {
        QMutexLocker lock(&m_mutex);
        while (m_waiting.size() >= waitingRuns && !m_stopped)
            m_changed.wait(&m_mutex);
        m_waiting.append(Run{m_runFirst, std::move(m_filling)});
        m_filling = {};
        m_runFirst = nextRow;
        m_changed.wakeAll();
    }

    void draw()
    {
        yieldCoreToWindow();
        QPainter painter;
        bool failed = !painter.begin(m_printer);
        const double pxPerMm = m_printer->resolution() / 25.4;
        int next = m_from;
        Run run;
        const GridPageArt::CellText cell = [&](int row, int logical) {
            const int i = row - run.first;
            return i >= 0 && i < run.rows.size() ? m_art->cellText(run.rows[i], row, logical) : QString();
        };
        auto drawPage = [&] {
            if (next > m_from && !m_printer->newPage())
                return false;
            m_art->paint(painter, m_plan, next, pxPerMm, cell);
            if (g_pageDrawn)
                g_pageDrawn(next);
            ++next;
            return true;
        };
        for (;;) {
            {
                QMutexLocker lock(&m_mutex);
                while (m_waiting.isEmpty() && !m_ended)
                    m_changed.wait(&m_mutex);
                if (m_waiting.isEmpty() || m_cancelled || failed) {
                    m_stopped = true;
                    m_changed.wakeAll();
                    break;
                }
                run = m_waiting.takeFirst();
                m_changed.wakeAll();
            }
            // The pages of the run, and of a run the read cut short.
            const int rowPage = m_plan.rowPageOf(run.first);
            while (!failed && next < m_to && m_plan.page(next).rowPage <= rowPage)
                failed = !drawPage();
        }
        // Pages of no rows of their own (a sum row alone, an empty result),
        // or of rows the read did not bring.
        bool cancelled;
        {
            QMutexLocker lock(&m_mutex);
            cancelled = m_cancelled;
        }
        run = {};
        while (!cancelled && !failed && next < m_to)
            failed = !drawPage();
        const bool ended = painter.isActive() ? painter.end() : false;
        m_ok = !failed && ended;
    }

    QPrinter *m_printer;
    const GridPagePlan &m_plan;
    std::shared_ptr<const GridPageArt> m_art;
    int m_from, m_to;
    int m_firstRow = 0, m_endRow = 0; // the rows the range prints
    // The reading thread's run being filled.
    int m_runFirst = 0;
    QVector<QVector<QVariant>> m_filling;
    QMutex m_mutex;
    QWaitCondition m_changed;
    QList<Run> m_waiting;
    bool m_ended = false;
    bool m_cancelled = false;
    std::atomic<bool> m_stopped{false}; // the drawing ended early: the read stops
    bool m_ok = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace

PrintJob printJobFor(const QPrinter &printer, const QString &file, bool landscape)
{
    PrintJob job;
    // The queue without the instance the dialog may name after a slash.
    job.printer = printer.printerName().section(QLatin1Char('/'), 0, 0);
    job.file = file;
    job.title = printer.docName();
    auto add = [&job](const QByteArray &name, const QByteArray &value) { job.options.append({name, value}); };
    add("media", printer.pageLayout().pageSize().key().toLocal8Bit());
    if (printer.copyCount() > 1) {
        add("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies())
            add("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        add("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        add("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide:
        add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        add("sides", "two-sided-short-edge");
        break;
    }
    if (landscape)
        add("landscape", "");
    QPrintEngine *engine = printer.printEngine();
    const QStringList queueOptions = engine ? engine->property(queueOptionsKey).toStringList() : QStringList();
    for (qsizetype i = 0; i + 1 < queueOptions.size(); i += 2) {
        if (queueOptions[i] != QLatin1String("page-ranges")) // the file holds the range's pages only
            add(queueOptions[i].toLocal8Bit(), queueOptions[i + 1].toLocal8Bit());
    }
    return job;
}

bool submitPrintJob(const PrintJob &job)
{
    if (g_submitter)
        return g_submitter(job);
    // Handing a long file over takes a while: the window's events go on
    // meanwhile, its input held until the queue has the job.
    bool ok = false;
    QEventLoop loop;
    QThread *worker = QThread::create([&] { ok = submitToQueue(job); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    return ok;
}

void setPrintJobSubmitter(std::function<bool(const PrintJob &job)> submitter) { g_submitter = std::move(submitter); }

void setPageDrawnWatcher(std::function<void(int page)> watcher) { g_pageDrawn = std::move(watcher); }

LongWorkEnd GridPrinter::printPages(QPrinter *printer, const GridPagePlan &plan, QWidget *parent,
                                    const GridPass *pass) const
{
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    printer->setPageOrientation(pageLayoutOrientation(plan.orientation));
    PrintTemporary temporary;
    // A file named (a PDF, or the print dialog's print to file) is written
    // beside its place; no name means the printer's queue.
    const QString path = printer->outputFileName();
    if (!path.isEmpty()) {
        if (!temporary.open(path, QFileInfo(path).suffix()))
            return LongWorkEnd::Failed;
        printer->setOutputFileName(temporary.fileName());
        const LongWorkEnd end = paintPages(printer, plan, parent, pass);
        printer->setOutputFileName(path);
        if (end != LongWorkEnd::Done)
            return end;
        return temporary.moveTo(path) ? LongWorkEnd::Done : LongWorkEnd::Failed;
    }
    // A printer's queue gets a finished file: drawn here first, with the
    // printer's paper and resolution, so 取消 sends nothing.
    if (!temporary.open({}))
        return LongWorkEnd::Failed;
    QPrinter file(QPrinter::HighResolution);
    file.setOutputFormat(QPrinter::PdfFormat);
    file.setOutputFileName(temporary.fileName());
    file.setResolution(printer->resolution());
    file.setPageLayout(printer->pageLayout());
    file.setDocName(printer->docName());
    file.setFromTo(printer->fromPage(), printer->toPage());
    const LongWorkEnd end = paintPages(&file, plan, parent, pass);
    if (end != LongWorkEnd::Done)
        return end;
    const bool landscape = plan.orientation == PageOrientation::Landscape;
    return submitPrintJob(printJobFor(*printer, temporary.fileName(), landscape)) ? LongWorkEnd::Done
                                                                                  : LongWorkEnd::Failed;
}

LongWorkEnd GridPrinter::paintPages(QPrinter *printer, const GridPagePlan &plan, QWidget *parent,
                                    const GridPass *pass) const
{
    Q_UNUSED(pass); // the pages' rows come from one read of their own, in turn
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    printer->setPageOrientation(pageLayoutOrientation(plan.orientation)); // before the painter starts the first page
    // A range chosen in the print dialog counts the plan's pages from 1.
    const int pages = plan.pageCount();
    const int from = printer->fromPage() > 0 ? std::min(printer->fromPage() - 1, pages) : 0;
    const int to = printer->toPage() > 0 ? std::min(printer->toPage(), pages) : pages;
    PageDrawer drawer(printer, plan, pageArt(), from, to);
    LongWorkEnd end = LongWorkEnd::Done;
    if (m_grid && drawer.wantsRows())
        end = readRowsWithProgress(parent, QStringLiteral("正在打印..."), *m_grid->gridModel(),
                                   [&drawer](int row, const QVector<QVariant> &values) {
                                       return drawer.take(row, values);
                                   });
    const bool drawn = drawer.finish(end != LongWorkEnd::Done);
    if (end != LongWorkEnd::Done)
        return end;
    return drawn ? LongWorkEnd::Done : LongWorkEnd::Failed;
}
