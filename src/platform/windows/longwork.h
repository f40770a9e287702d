#pragma once
// Long work on a large result (export, the print pass, printing) beside the
// window: a progress window shows what is done of the total with 取消, the
// GUI thread hands control back to the event loop at least every 100 ms, and
// the other windows stay locked until it ends.
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

class GridModel;
class QProgressDialog;
class QWidget;

enum class LongWorkEnd {
    Done,      // every row or step was handed over (or the work itself stopped early)
    Cancelled, // 取消 was pressed
    Failed     // a read failed, or a step said so
};

// Every row of the model in turn, as GridModel::forEachRow hands them over,
// read beside the window: on a worker thread where the result can be read
// apart from the window's connection, else here in short steps between turns
// of the event loop. `each` may run on a worker thread: it must touch only
// what it owns, and what the GUI thread does not change meanwhile (copy
// column descriptions before). Returning false from `each` stops the read
// (Done). The progress window shows `label` and the rows done of the count;
// a count still pending is taken apart meanwhile, the bar busy until it
// comes. Read apart, the rows are of the read's own moment (GridModel::readApart).
LongWorkEnd readRowsWithProgress(QWidget *parent, const QString &label, const GridModel &model,
                                 const std::function<bool(int row, const QVector<QVariant> &values)> &each);

// `steps` short steps (a page each, say) run on the GUI thread, the events
// handled between them; a step returns false when it failed. The progress
// window shows `label` and the steps done of `steps`.
LongWorkEnd runStepsWithProgress(QWidget *parent, const QString &label, int steps,
                                 const std::function<bool(int step)> &step);

// Tests: called with the progress window as soon as it exists (before it
// shows), for example to press 取消 from a timer; an empty function clears it.
void setLongWorkWatcher(std::function<void(QProgressDialog *)> watcher);
// The progress window shows after this many milliseconds of work (tests: 0).
void setLongWorkShowAfterMs(int ms);
