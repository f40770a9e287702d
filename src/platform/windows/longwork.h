#pragma once
// Long work on a large result (export, the print pass, printing) beside the
// window: a progress window shows what is done of the total with 取消, the
// GUI thread hands control back to the event loop at least every 100 ms, and
// the other windows stay locked until it ends.
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class GridModel;
class QProgressDialog;
class QWidget;
class RowRead;

enum class LongWorkEnd {
    Done,      // every row or step was handed over (or the work itself stopped early)
    Cancelled, // 取消 was pressed, or the program is closing
    Failed,    // a read failed, or a step said so
    Refused    // the total came and was refused (LongWorkSteps::acceptTotal)
};

using RowHandler = std::function<bool(int row, const QVector<QVariant> &values)>;

// The rows long work goes through, with a total that may still be coming
// (a count, or a new order, still read beside the window).
class RowReading
{
public:
    virtual ~RowReading() = default;
    // The total; -1 while it is still coming.
    virtual int total() const = 0;
    // Sets the total coming beside the window; where only this thread can
    // count it, or it is counted within a moment, it is counted here.
    virtual void beginTotal() = 0;
    // Counts the total here, waiting for one under way.
    virtual void settleTotal() = 0;
    // The rows read on another thread (RowRead::run there), of the read's
    // own moment; null when only this thread can read them (readHere()).
    virtual std::unique_ptr<RowRead> readApart() = 0;
    // Every row in turn, here; false when a read fails.
    virtual bool readHere(const RowHandler &each) = 0;
};

// `total` rows that only this thread goes through (a sheet's rows under the
// window's own transaction, say), each handed over by its number, which is
// also its one value.
std::unique_ptr<RowReading> numberedRowsHere(int total);

// A grid model's rows as long work reads them (GridModel::readApart, forEachRow).
std::unique_ptr<RowReading> gridRowReading(const GridModel &model);

// What long work may do besides handing over the rows.
struct LongWorkSteps
{
    // Told the total as soon as it is known; false refuses the work: the
    // read stops, and the work ends Refused.
    std::function<bool(int total)> acceptTotal;
    // Run once every row is handed over, on a worker thread, the bar busy:
    // false when it failed. On 取消 `stopFinish` is called from the GUI
    // thread; `finish` must then return within a moment.
    std::function<bool()> finish;
    std::function<void()> stopFinish;
    // For a finish that cannot be stopped (a library's own loop): on 取消 the
    // window closes at once and `finish` ends alone on its thread, its answer
    // dropped, and `stopFinish` is not called. `finish` must then own all it
    // touches (captured through shared pointers); what it holds is released
    // on its thread as soon as it returns (waitForWorkEndingAlone()).
    bool finishEndsAlone = false;
    // Above 0: a finish still running after this many milliseconds is
    // stopped as 取消 stops it, and the work ends Failed.
    int finishLimitMs = 0;
};

// Every row in turn, read beside the window: on a worker thread where the
// rows can be read apart from the window's connection, else here in short
// steps between turns of the event loop. `each` may run on a worker thread:
// it must touch only what it owns, and what the GUI thread does not change
// meanwhile (copy column descriptions before). Returning false from `each`
// stops the read (Done). The progress window shows `label` and the rows done
// of the total; a total still coming is waited for beside the window, the bar
// busy until it comes. Worker threads yield the core to the window.
LongWorkEnd readRowsWithProgress(QWidget *parent, const QString &label, RowReading &rows, const RowHandler &each,
                                 const LongWorkSteps &steps = {});
// The same over a grid model's rows (gridRowReading()).
LongWorkEnd readRowsWithProgress(QWidget *parent, const QString &label, const GridModel &model,
                                 const RowHandler &each, const LongWorkSteps &steps = {});

// Work that has no rows (a printer made, a file handed over): `steps.finish`
// beside the window, in the same progress window with 取消 and the time
// limit as the finish after the rows, the bar busy. acceptTotal is not asked.
LongWorkEnd runWithProgress(QWidget *parent, const QString &label, const LongWorkSteps &steps);
// Counted steps that only this thread can take (a sheet's rows under the
// window's own transaction): step(0) to step(count - 1) in turn, here
// between turns of the event loop, the bar showing the steps done of
// `count`. A step answering false stops there (Done); then `steps.finish`
// runs beside the window as above (acceptTotal is told `count`).
LongWorkEnd runWithProgress(QWidget *parent, const QString &label, int count, const std::function<bool(int step)> &step,
                            const LongWorkSteps &steps = {});

// Whether long work runs now.
bool isLongWorkRunning();
// Stops the long work under way as 取消 would (a closing program); `then`
// runs once it has ended, from the event loop (at once when none runs).
void stopLongWork(std::function<void()> then);

// Finishes that 取消 left to end alone (LongWorkSteps::finishEndsAlone):
// how many still run, and a wait for them of at most `ms` milliseconds (-1:
// as long as they take), true when none runs any more. The program waits
// once its event loop has ended.
int workEndingAlone();
bool waitForWorkEndingAlone(int ms = -1);

// Tests: called with the progress window as soon as it exists (before it
// shows), for example to press 取消 from a timer; an empty function clears it.
void setLongWorkWatcher(std::function<void(QProgressDialog *)> watcher);
// The progress window shows after this many milliseconds of work (tests: 0).
void setLongWorkShowAfterMs(int ms);
int longWorkShowAfterMs();
