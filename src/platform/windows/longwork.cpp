#include "platform/windows/longwork.h"

#include "platform/windows/gridmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

std::function<void(QProgressDialog *)> g_watcher;
int g_showAfterMs = 400;
// The GUI thread goes back to its events at least this often.
constexpr qint64 turnMs = 50;
// How often the progress window follows work on a worker thread (and
// notices 取消): well within the 100 ms 取消 may take.
constexpr int followMs = 20;

// The progress window: modal, so the clerk's other windows wait, as
// "导出时请勿进行任何操作！" asks. A total not known yet (-1) shows a busy bar.
std::unique_ptr<QProgressDialog> progressWindow(QWidget *parent, const QString &label, int total)
{
    auto dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, 0, parent);
    // What is done of the total, as counts: rows or pages.
    auto *bar = new QProgressBar;
    bar->setFormat(QStringLiteral("%v / %m"));
    bar->setMinimumWidth(280);
    dialog->setBar(bar);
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

// Rows held here, or a source only this thread can read: read here, the
// events handled between rows.
LongWorkEnd readRowsHere(QWidget *parent, const QString &label, const GridModel &model,
                         const std::function<bool(int row, const QVector<QVariant> &values)> &each)
{
    if (model.isCountPending() || model.isSortingApart())
        const_cast<GridModel &>(model).settleCount(); // only here can it be counted
    const int total = model.rowCount();
    auto dialog = progressWindow(parent, label, total);
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    bool cancelled = false;
    const bool ok = model.forEachRow([&](int row, const QVector<QVariant> &values) {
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
    return ok ? LongWorkEnd::Done : LongWorkEnd::Failed;
}

} // namespace

void setLongWorkWatcher(std::function<void(QProgressDialog *)> watcher) { g_watcher = std::move(watcher); }

void setLongWorkShowAfterMs(int ms) { g_showAfterMs = ms; }

LongWorkEnd readRowsWithProgress(QWidget *parent, const QString &label, const GridModel &model,
                                 const std::function<bool(int row, const QVector<QVariant> &values)> &each)
{
    std::unique_ptr<RowRead> read = model.readApart();
    if (!read)
        return readRowsHere(parent, label, model, each);
    // The total comes from the model's own count, apart too; the rows are
    // read meanwhile and the bar is busy until it is in.
    auto &counted = const_cast<GridModel &>(model);
    if (counted.isCountPending() && !counted.isCountingApart() && !counted.countApart())
        counted.settleCount(); // counted within a moment
    const auto total = [&model] { return model.isCountPending() ? -1 : model.rowCount(); };
    int shownTotal = total();
    auto dialog = progressWindow(parent, label, shownTotal);

    std::atomic<int> done{0};
    bool ok = false;
    QThread *worker = QThread::create([&] {
        ok = read->run([&](int row, const QVector<QVariant> &values) {
            if (!each(row, values))
                return false;
            done.store(row + 1, std::memory_order_relaxed);
            return true;
        });
    });
    QEventLoop loop;
    bool finished = false;
    QObject::connect(worker, &QThread::finished, &loop, [&] {
        finished = true;
        loop.quit();
    }, Qt::QueuedConnection);
    QTimer follow;
    follow.setInterval(followMs);
    bool inputTaken = false;
    QObject::connect(&follow, &QTimer::timeout, &loop, [&] {
        if (dialog->isVisible() && !inputTaken)
            loop.quit(); // on to the loop that takes the clerk's input
        if (dialog->wasCanceled()) {
            read->cancel();
            return;
        }
        if (shownTotal < 0 && (shownTotal = total()) >= 0)
            dialog->setRange(0, std::max(shownTotal, 1));
        if (shownTotal >= 0)
            dialog->setValue(std::min(done.load(std::memory_order_relaxed), std::max(shownTotal, 1)));
    });
    // A press of 取消 stops the read at once; the window waits for the worker
    // (a moment) with its events flowing.
    QObject::connect(dialog.get(), &QProgressDialog::canceled, &loop, [&read] { read->cancel(); });
    worker->start();
    follow.start();
    loop.exec(turnFlags(*dialog));
    if (!finished) {
        inputTaken = true;
        loop.exec();
    }
    follow.stop();
    worker->wait();
    delete worker;
    if (read->cancelled() || dialog->wasCanceled())
        return LongWorkEnd::Cancelled;
    return ok ? LongWorkEnd::Done : LongWorkEnd::Failed;
}

LongWorkEnd runStepsWithProgress(QWidget *parent, const QString &label, int steps,
                                 const std::function<bool(int step)> &step)
{
    auto dialog = progressWindow(parent, label, steps);
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    for (int i = 0; i < steps; ++i) {
        if (sinceTurn.elapsed() >= turnMs) {
            dialog->setValue(i);
            QCoreApplication::processEvents(turnFlags(*dialog));
            sinceTurn.restart();
            if (dialog->wasCanceled())
                return LongWorkEnd::Cancelled;
        }
        if (!step(i))
            return LongWorkEnd::Failed;
    }
    return LongWorkEnd::Done;
}
