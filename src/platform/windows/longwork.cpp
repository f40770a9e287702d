#include "platform/windows/longwork.h"

#include "platform/rowsource.h"
#include "platform/threadpriority.h"
#include "platform/windows/gridmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

namespace {

std::function<void(QProgressDialog *)> g_watcher;
// Soon enough to answer the click, late enough that a short export or print
// flashes no window.
int g_showAfterMs = 50;
// The GUI thread goes back to its events at least this often.
constexpr qint64 turnMs = 50;
// How often the progress window follows work on a worker thread (and
// notices 取消): well within the 100 ms 取消 may take.
constexpr int followMs = 20;

// The long work under way: its progress window, and what runs once it ends.
QPointer<QProgressDialog> g_running;
bool g_stopping = false;
std::vector<std::function<void()>> g_afterStop;
// Finishes 取消 left to end alone; only the GUI thread keeps the list.
std::vector<QThread *> g_endingAlone;

void forgetEndedAlone()
{
    std::erase_if(g_endingAlone, [](QThread *worker) {
        if (!worker->isFinished())
            return false;
        worker->wait();
        delete worker;
        return true;
    });
}

// Marks the work under way for its length; once it ends, what a stop asked
// for runs from the event loop.
class RunningWork
{
public:
    explicit RunningWork(QProgressDialog *dialog) : m_outer(g_running)
    {
        g_running = dialog;
        if (g_stopping)
            dialog->cancel();
    }
    ~RunningWork()
    {
        g_running = m_outer;
        if (m_outer)
            return;
        g_stopping = false;
        for (auto &then : std::exchange(g_afterStop, {}))
            QTimer::singleShot(0, qApp, then);
    }

private:
    QPointer<QProgressDialog> m_outer;
};

// The progress window: modal, so the clerk's other windows wait, as
// "导出时请勿进行任何操作！" asks. A total not known yet (-1) shows a busy bar.
std::unique_ptr<QProgressDialog> progressWindow(QWidget *parent, const QString &label, int total)
{
    auto dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, 0, parent);
    // What is done of the total, as counts: rows or pages. Wide enough for
    // both counts whole beside a bar that still shows.
    auto *bar = new QProgressBar;
    bar->setFormat(QStringLiteral("%v / %m"));
    const int counts = QFontMetrics(bar->font()).horizontalAdvance(QStringLiteral("00000000 / 00000000"));
    bar->setMinimumWidth(2 * counts);
    dialog->setBar(bar);
    dialog->setMinimumWidth(2 * counts + 2 * dialog->style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + 24);
    dialog->setRange(0, total < 0 ? 0 : std::max(total, 1));
    dialog->setWindowTitle(QStringLiteral("请稍候"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(g_showAfterMs);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setValue(0);
    if (g_watcher)
        g_watcher(dialog.get());
    return dialog;
}

// Until the progress window shows (it is modal), a click or key meant for
// another window waits: closing the window whose rows are read must not
// happen under the work.
QEventLoop::ProcessEventsFlags turnFlags(const QProgressDialog &dialog)
{
    return dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
}

class GridRowReading : public RowReading
{
public:
    explicit GridRowReading(const GridModel &model) : m_model(const_cast<GridModel &>(model)) {}
    int total() const override
    {
        return m_model.isCountPending() || m_model.isSortingApart() ? -1 : m_model.rowCount();
    }
    void beginTotal() override
    {
        if (m_model.isCountPending() && !m_model.isCountingApart() && !m_model.countApart())
            m_model.settleCount(); // counted within a moment, or only here
    }
    void settleTotal() override
    {
        if (m_model.isCountPending() || m_model.isSortingApart())
            m_model.settleCount();
    }
    std::unique_ptr<RowRead> readApart() override { return m_model.readApart(); }
    bool readHere(const RowHandler &each) override { return m_model.forEachRow(each); }

private:
    GridModel &m_model;
};

class NumberedRowsHere : public RowReading
{
public:
    explicit NumberedRowsHere(int total) : m_total(total) {}
    int total() const override { return m_total; }
    void beginTotal() override {}
    void settleTotal() override {}
    std::unique_ptr<RowRead> readApart() override { return nullptr; }
    bool readHere(const RowHandler &each) override
    {
        for (int row = 0; row < m_total; ++row)
            if (!each(row, {row}))
                break;
        return true;
    }

private:
    int m_total;
};

LongWorkEnd finishBeside(QProgressDialog &dialog, const LongWorkSteps &steps);

// Rows only this thread can read: the total first, then the rows, the
// events handled between them.
LongWorkEnd readRowsHere(QWidget *parent, const QString &label, RowReading &rows, const RowHandler &each,
                         const LongWorkSteps &steps)
{
    auto dialog = progressWindow(parent, label, rows.total());
    RunningWork running(dialog.get());
    if (rows.total() < 0) {
        // The count holds this thread: the window shows first.
        dialog->show();
        QCoreApplication::processEvents();
        rows.settleTotal();
    }
    const int total = rows.total();
    if (dialog->wasCanceled())
        return LongWorkEnd::Cancelled;
    if (steps.acceptTotal && !steps.acceptTotal(total))
        return LongWorkEnd::Refused;
    dialog->setRange(0, std::max(total, 1));
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    bool cancelled = false;
    const bool ok = rows.readHere([&](int row, const QVector<QVariant> &values) {
        if (sinceTurn.elapsed() >= turnMs) {
            dialog->setValue(std::min(row, std::max(total, 1)));
            QCoreApplication::processEvents(turnFlags(*dialog));
            sinceTurn.restart();
            if (dialog->wasCanceled()) {
                cancelled = true;
                return false;
            }
        }
        return each(row, values);
    });
    if (cancelled)
        return LongWorkEnd::Cancelled;
    if (!ok)
        return LongWorkEnd::Failed;
    return finishBeside(*dialog, steps);
}

// Runs `work` on a worker thread that yields the core to this one, the
// events handled meanwhile; `follow` runs every few milliseconds until the
// worker ends. On 取消 (or a closing program) `stop` ends the work: called
// again until the worker ends, for work that may need more than one; or,
// `leaveWhenStopped`, the worker is left to end alone and this returns at
// once. False when stopped.
bool runBeside(QProgressDialog &dialog, const std::function<void()> &work, const std::function<void()> &follow,
               const std::function<void()> &stop, bool leaveWhenStopped = false)
{
    // The work is the thread's own copy, dropped as soon as it has run: what
    // it holds goes then, not when the thread's object is deleted.
    QThread *worker = QThread::create([task = std::make_shared<std::function<void()>>(work)] {
        yieldCoreToWindow();
        (*task)();
        *task = nullptr;
    });
    QEventLoop loop;
    bool finished = false;
    bool stopped = false;
    const auto stopNow = [&] {
        stopped = true;
        stop();
        if (leaveWhenStopped)
            loop.quit(); // the window closes now; the work ends alone
    };
    QObject::connect(worker, &QThread::finished, &loop, [&] {
        finished = true;
        loop.quit();
    }, Qt::QueuedConnection);
    QTimer timer;
    timer.setInterval(followMs);
    bool inputTaken = dialog.isVisible();
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (dialog.isVisible() && !inputTaken)
            loop.quit(); // on to the loop that takes the clerk's input
        if (stopped || dialog.wasCanceled())
            stopNow();
        else
            follow();
    });
    // A press of 取消 stops the work at once; the window waits for the worker
    // (a moment) with its events flowing.
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, stopNow);
    worker->start();
    timer.start();
    while (!finished) {
        const bool wasTaken = inputTaken;
        loop.exec(inputTaken ? QEventLoop::AllEvents : turnFlags(dialog));
        if (finished || (stopped && leaveWhenStopped))
            break;
        if (!wasTaken && dialog.isVisible()) {
            inputTaken = true;
            continue;
        }
        // Left without the worker's end nor the window's showing: the
        // program is quitting (every loop is told to end). The work stops;
        // nothing of it is to be kept.
        dialog.cancel();
        stopNow();
        break;
    }
    timer.stop();
    if (stopped && leaveWhenStopped && !worker->isFinished()) {
        forgetEndedAlone();
        g_endingAlone.push_back(worker);
        return false;
    }
    while (!worker->wait(followMs))
        if (stopped)
            stop();
    delete worker;
    return !stopped;
}

// The rest of the work after the rows (packing a file, say), in the same
// window, the bar busy.
LongWorkEnd finishBeside(QProgressDialog &dialog, const LongWorkSteps &steps)
{
    if (!steps.finish)
        return LongWorkEnd::Done;
    dialog.setRange(0, 0);
    // A finish left to end alone may answer after this has returned.
    const auto finished = std::make_shared<std::atomic<bool>>(false);
    QElapsedTimer running;
    running.start();
    bool overTime = false;
    const bool stayed = runBeside(
        dialog, [finished, finish = steps.finish] { finished->store(finish()); },
        [&] {
            if (steps.finishLimitMs > 0 && !overTime && running.elapsed() > steps.finishLimitMs) {
                overTime = true;
                dialog.cancel();
            }
        },
        [&steps] {
            if (steps.stopFinish && !steps.finishEndsAlone)
                steps.stopFinish();
        },
        steps.finishEndsAlone);
    if (overTime)
        return LongWorkEnd::Failed;
    if (!stayed || dialog.wasCanceled())
        return LongWorkEnd::Cancelled;
    return finished->load() ? LongWorkEnd::Done : LongWorkEnd::Failed;
}

} // namespace

std::unique_ptr<RowReading> numberedRowsHere(int total) { return std::make_unique<NumberedRowsHere>(total); }

std::unique_ptr<RowReading> gridRowReading(const GridModel &model) { return std::make_unique<GridRowReading>(model); }

void setLongWorkWatcher(std::function<void(QProgressDialog *)> watcher) { g_watcher = std::move(watcher); }

void setLongWorkShowAfterMs(int ms) { g_showAfterMs = ms; }

int longWorkShowAfterMs() { return g_showAfterMs; }

bool isLongWorkRunning() { return !g_running.isNull(); }

void stopLongWork(std::function<void()> then)
{
    if (!g_running) {
        if (then)
            then();
        return;
    }
    g_stopping = true;
    if (then)
        g_afterStop.push_back(std::move(then));
    g_running->cancel();
}

LongWorkEnd readRowsWithProgress(QWidget *parent, const QString &label, const GridModel &model,
                                 const RowHandler &each, const LongWorkSteps &steps)
{
    const std::unique_ptr<RowReading> rows = gridRowReading(model);
    return readRowsWithProgress(parent, label, *rows, each, steps);
}

LongWorkEnd readRowsWithProgress(QWidget *parent, const QString &label, RowReading &rows, const RowHandler &each,
                                 const LongWorkSteps &steps)
{
    std::unique_ptr<RowRead> read = rows.readApart();
    if (!read)
        return readRowsHere(parent, label, rows, each, steps);
    // The total comes beside the window too; the rows are read meanwhile and
    // the bar is busy until it is in. It is begun once the window exists: a
    // count may read on here for a moment first.
    int shownTotal = rows.total();
    bool totalBegun = shownTotal >= 0;
    auto dialog = progressWindow(parent, label, shownTotal);
    RunningWork running(dialog.get());
    bool refused = false;
    if (shownTotal >= 0 && steps.acceptTotal && !steps.acceptTotal(shownTotal))
        return LongWorkEnd::Refused;

    std::atomic<int> done{0};
    bool ok = false;
    const bool ran = runBeside(
        *dialog,
        [&] {
            ok = read->run([&](int row, const QVector<QVariant> &values) {
                if (!each(row, values))
                    return false;
                done.store(row + 1, std::memory_order_relaxed);
                return true;
            });
        },
        [&] {
            if (!totalBegun) {
                totalBegun = true;
                rows.beginTotal();
            }
            if (shownTotal < 0 && (shownTotal = rows.total()) >= 0) {
                if (steps.acceptTotal && !steps.acceptTotal(shownTotal)) {
                    refused = true;
                    read->cancel();
                    return;
                }
                dialog->setRange(0, std::max(shownTotal, 1));
            }
            if (shownTotal >= 0)
                dialog->setValue(std::min(done.load(std::memory_order_relaxed), std::max(shownTotal, 1)));
        },
        [&read] { read->cancel(); });
    if (refused)
        return LongWorkEnd::Refused;
    if (!ran || read->cancelled() || dialog->wasCanceled())
        return LongWorkEnd::Cancelled;
    if (!ok)
        return LongWorkEnd::Failed;
    if (shownTotal < 0 && steps.acceptTotal && !steps.acceptTotal(done.load()))
        return LongWorkEnd::Refused; // read whole before its count came
    return finishBeside(*dialog, steps);
}

LongWorkEnd runWithProgress(QWidget *parent, const QString &label, const LongWorkSteps &steps)
{
    auto dialog = progressWindow(parent, label, -1);
    RunningWork running(dialog.get());
    return finishBeside(*dialog, steps);
}

LongWorkEnd runWithProgress(QWidget *parent, const QString &label, int count, const std::function<bool(int step)> &step,
                            const LongWorkSteps &steps)
{
    NumberedRowsHere numbered(count);
    return readRowsHere(parent, label, numbered, [&step](int i, const QVector<QVariant> &) { return step(i); }, steps);
}

int workEndingAlone()
{
    forgetEndedAlone();
    return int(g_endingAlone.size());
}

bool waitForWorkEndingAlone(int ms)
{
    QElapsedTimer waited;
    waited.start();
    for (QThread *worker : g_endingAlone) {
        const qint64 left = ms < 0 ? -1 : std::max<qint64>(ms - waited.elapsed(), 0);
        if (left < 0)
            worker->wait();
        else
            worker->wait(QDeadlineTimer(left));
    }
    return workEndingAlone() == 0;
}
