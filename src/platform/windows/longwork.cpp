#include "platform/windows/longwork.h"

#include "platform/windows/datagrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <memory>

namespace {

std::function<void(QProgressDialog *)> g_watcher;
int g_showAfterMs = 400;
// The GUI thread goes back to its events at least this often.
constexpr qint64 turnMs = 50;

// The progress window: modal, so the clerk's other windows wait, as
// "导出时请勿进行任何操作！" asks.
std::unique_ptr<QProgressDialog> progressWindow(QWidget *parent, const QString &label, int total)
{
    auto dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, std::max(total, 1), parent);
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

} // namespace

void setLongWorkWatcher(std::function<void(QProgressDialog *)> watcher) { g_watcher = std::move(watcher); }

void setLongWorkShowAfterMs(int ms) { g_showAfterMs = ms; }

LongWorkEnd readRowsWithProgress(QWidget *parent, const QString &label, const GridModel &model,
                                 const std::function<bool(int row, const QVector<QVariant> &values)> &each)
{
    const int total = model.rowCount();
    auto dialog = progressWindow(parent, label, total);
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    bool cancelled = false;
    const bool ok = model.forEachRow([&](int row, const QVector<QVariant> &values) {
        if (sinceTurn.elapsed() >= turnMs) {
            dialog->setValue(std::min(row, std::max(total, 1)));
            QCoreApplication::processEvents();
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

LongWorkEnd runStepsWithProgress(QWidget *parent, const QString &label, int steps,
                                 const std::function<bool(int step)> &step)
{
    auto dialog = progressWindow(parent, label, steps);
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    for (int i = 0; i < steps; ++i) {
        if (sinceTurn.elapsed() >= turnMs) {
            dialog->setValue(i);
            QCoreApplication::processEvents();
            sinceTurn.restart();
            if (dialog->wasCanceled())
                return LongWorkEnd::Cancelled;
        }
        if (!step(i))
            return LongWorkEnd::Failed;
    }
    return LongWorkEnd::Done;
}
