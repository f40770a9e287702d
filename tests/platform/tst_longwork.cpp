#include "platform/rowsource.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridmodel.h"
#include "platform/windows/gridpass.h"
#include "platform/windows/longwork.h"
#include "support/gatedcount.h"

#include <QElapsedTimer>
#include <QDir>
#include <QMutex>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>
#include <QtTest>

#include <atomic>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// Long work on a large result reads its rows beside the window: on a worker
// thread when the source can be read apart, else here between turns of the
// event loop; 取消 and a failure end it, the worker joined.
class tst_LongWork : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsEveryRowInTurn_data();
    void readsEveryRowInTurn();
    void longFirstStepKeepsTheWindowAlive();
    void cancelEndsTheWork_data();
    void cancelEndsTheWork();
    void failedReadGivesFailed();
    void busyBarUntilTheCountComes();
    void anyReadingOfRows_data();
    void anyReadingOfRows();
    void workersYieldTheCore();
    void measuringPassYieldsTheCore();
    void wholeCountShows();
    void cancelDuringTheFinish_data();
    void cancelDuringTheFinish();
    void taskBesideTheWindow_data();
    void taskBesideTheWindow();
    void countedStepsHere_data();
    void countedStepsHere();
};

namespace {

// How a read apart goes.
struct ReadPlan
{
    int firstStepMs = 0; // a long first step (a sort) before the first row
    int failAt = -1;     // the read fails on reaching this row
    int rowMicros = 0;   // each row takes this long
};

class NumberRead : public RowRead
{
public:
    // With a gate, the read waits at row `gateAt` until it opens or the read is stopped.
    NumberRead(int rows, ReadPlan plan, std::shared_ptr<Gate> gate = {}, int gateAt = 0)
        : m_rows(rows), m_plan(plan), m_gate(std::move(gate)), m_gateAt(gateAt)
    {
    }
    bool run(const std::function<bool(int row, const QVector<QVariant> &values)> &each) override
    {
        // A step of the source's own, stopped as SQLite's progress handler stops one.
        QElapsedTimer step;
        step.start();
        while (step.elapsed() < m_plan.firstStepMs)
            if (m_cancelled)
                return false;
            else
                QThread::msleep(1);
        for (int row = 0; row < m_rows; ++row) {
            if (m_gate && row == m_gateAt) {
                QMutexLocker lock(&m_gate->mutex);
                while (!m_gate->open && !m_cancelled)
                    m_gate->changed.wait(&m_gate->mutex, 5);
            }
            if (m_cancelled || row == m_plan.failAt)
                return false;
            if (m_plan.rowMicros > 0)
                QThread::usleep(m_plan.rowMicros);
            if (!each(row, {row, 2 * row}))
                return true;
        }
        return true;
    }
    void cancel() override { m_cancelled = true; }
    bool cancelled() const override { return m_cancelled; }

private:
    int m_rows;
    ReadPlan m_plan;
    std::shared_ptr<Gate> m_gate;
    int m_gateAt;
    std::atomic<bool> m_cancelled{false};
};

// Rows n with q = 2n, keyed by n; read apart unless told not to.
class NumberSource : public RowSource
{
public:
    NumberSource(int rows, bool apart, ReadPlan plan = {}) : m_rows(rows), m_apart(apart), m_plan(plan) {}
    QStringList fields() override { return {QStringLiteral("n"), QStringLiteral("q")}; }
    int count() override { return m_rows; }
    bool fetch(int offset, int limit, QVector<QVector<QVariant>> &rows) override
    {
        for (int i = offset; i < qMin(m_rows, offset + limit); ++i)
            rows.append({i, 2 * i});
        return true;
    }
    QVector<double> sums(const QStringList &f) override { return QVector<double>(f.size(), 0.0); }
    bool setOrder(const QString &, Order) override { return false; }
    int positionOf(const QString &, const QVariant &key) override { return key.toInt(); }
    void refresh() override {}
    void release() override {}
    QString lastError() const override { return {}; }
    std::unique_ptr<RowRead> readApart() override
    {
        return m_apart ? std::make_unique<NumberRead>(m_rows, m_plan) : nullptr;
    }

protected:
    int m_rows;
    bool m_apart;
    ReadPlan m_plan;
};


class UncountedSource : public NumberSource
{
public:
    using NumberSource::NumberSource;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    int knownCount() const override { return m_counted; }
    std::unique_ptr<RowCount> countApart(const QStringList &) override { return std::make_unique<GatedCount>(gate); }
    void adoptCount(const RowCount &) override { m_counted = m_rows; }

private:
    int m_counted = -1;
};

constexpr int smallLimit = 50; // sources of more rows stay sources

// A model over `rows` numbered rows: held (how 0), a source read here (1),
// or a source read apart (2).
void fill(GridModel &m, int how, int rows, ReadPlan plan = {})
{
    if (how == 0) {
        QVector<QVector<QVariant>> held;
        for (int i = 0; i < rows; ++i)
            held.append({i, 2 * i});
        m.setRows({QStringLiteral("n"), QStringLiteral("q")}, held);
    } else {
        QVERIFY(m.setRowSource(std::make_shared<NumberSource>(rows, how == 2, plan), QStringLiteral("n")));
        QVERIFY(m.readsOnDemand());
    }
}

} // namespace

void tst_LongWork::init()
{
    setWholeReadLimit(smallLimit);
    setLongWorkShowAfterMs(0);
}

void tst_LongWork::cleanup()
{
    setWholeReadLimit(0);
    setLongWorkWatcher({});
    setLongWorkShowAfterMs(50); // the program's own
}

void tst_LongWork::readsEveryRowInTurn_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("stopAfter"); // `each` says stop after this many rows; -1 never
    QTest::newRow("rows held: read here") << 0 << -1;
    QTest::newRow("source only read here: in steps here") << 1 << -1;
    QTest::newRow("source read apart: on a worker") << 2 << -1;
    QTest::newRow("rows held, stopped by the reader") << 0 << 3;
    QTest::newRow("source read apart, stopped by the reader") << 2 << 3;
}

// Every row in order with its values (an edit held included), on the
// worker thread where the source is read apart, and `each` may stop the read.
void tst_LongWork::readsEveryRowInTurn()
{
    QFETCH(int, how);
    QFETCH(int, stopAfter);
    const int rows = 5000;
    GridModel m;
    fill(m, how, rows);
    QVERIFY(m.setValue(10, QStringLiteral("q"), 99999));
    QVector<int> rowsGot, ns, qs;
    QSet<QThread *> threads;
    const LongWorkEnd end = readRowsWithProgress(nullptr, QStringLiteral("正在导出"), m, [&](int row, const QVector<QVariant> &v) {
        threads.insert(QThread::currentThread());
        rowsGot << row;
        ns << v.value(0).toInt();
        qs << v.value(1).toInt();
        return stopAfter < 0 || rowsGot.size() < stopAfter;
    });
    QCOMPARE(end, LongWorkEnd::Done);
    const int expected = stopAfter < 0 ? rows : stopAfter;
    QCOMPARE(rowsGot.size(), expected);
    for (int i = 0; i < expected; ++i) {
        QCOMPARE(rowsGot[i], i);
        QCOMPARE(ns[i], i);
        QCOMPARE(qs[i], i == 10 ? 99999 : 2 * i);
    }
    QCOMPARE(threads.size(), 1);
    QCOMPARE(*threads.begin() == QThread::currentThread(), how != 2);
}

// A read whose first step takes long (a large sort) holds only the worker:
// the event loop goes on turning meanwhile.
void tst_LongWork::longFirstStepKeepsTheWindowAlive()
{
    GridModel m;
    fill(m, 2, 1000, ReadPlan{400, -1, 0});
    int ticks = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        if (ticks++ > 0)
            longestGap = qMax(longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });
    tick.start(5);
    int got = 0;
    QCOMPARE(readRowsWithProgress(nullptr, QStringLiteral("正在导出"), m, [&](int, const QVector<QVariant> &) {
                 ++got;
                 return true;
             }),
             LongWorkEnd::Done);
    QCOMPARE(got, 1000);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    qDebug("longest turn of the event loop while the first step ran: %lld ms", longestGap);
}

void tst_LongWork::cancelEndsTheWork_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("firstStepMs");
    QTest::newRow("rows held") << 0 << 0;
    QTest::newRow("source read here") << 1 << 0;
    QTest::newRow("read apart, in its first step") << 2 << 60000;
    QTest::newRow("read apart, while rows come") << 2 << 0;
}

// 取消 from the progress window ends the work at once: Cancelled, and no row
// reaches `each` once the call has returned (the worker is joined).
void tst_LongWork::cancelEndsTheWork()
{
    QFETCH(int, how);
    QFETCH(int, firstStepMs);
    GridModel m;
    fill(m, how, 200000, ReadPlan{firstStepMs, -1, how == 2 ? 50 : 0});
    QElapsedTimer sinceCancel;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        QTimer::singleShot(150, dialog, [&sinceCancel, dialog] {
            sinceCancel.start();
            dialog->cancel();
        });
    });
    std::atomic<int> got{0};
    const LongWorkEnd end = readRowsWithProgress(nullptr, QStringLiteral("正在导出"), m, [&](int, const QVector<QVariant> &) {
        ++got;
        if (how != 2)
            QThread::usleep(50); // a row written takes a moment
        return true;
    });
    QCOMPARE(end, LongWorkEnd::Cancelled);
    QVERIFY(sinceCancel.isValid());
    const qint64 took = sinceCancel.elapsed();
    qDebug("取消 ended the work in %lld ms", took);
    QVERIFY2(took < 1000, qPrintable(QString::number(took))); // loose: a loaded machine
    QVERIFY(got < 200000);
    const int atReturn = got;
    QTest::qWait(30);
    QCOMPARE(int(got), atReturn);
}

void tst_LongWork::failedReadGivesFailed()
{
    GridModel m;
    fill(m, 2, 5000, ReadPlan{0, 1234, 0});
    int got = 0;
    QCOMPARE(readRowsWithProgress(nullptr, QStringLiteral("正在导出"), m, [&](int, const QVector<QVariant> &) {
                 ++got;
                 return true;
             }),
             LongWorkEnd::Failed);
    QCOMPARE(got, 1234);
}

// A result not counted yet is read at once; its bar is busy until the
// count apart comes in, then shows the rows done of the count.
void tst_LongWork::busyBarUntilTheCountComes()
{
    const int rows = 3000;
    auto source = std::make_shared<UncountedSource>(rows, true, ReadPlan{0, -1, 200});
    GridModel m;
    m.setCountLater(true);
    QVERIFY(m.setRowSource(source, QStringLiteral("n")));
    QVERIFY(m.isCountPending());
    QList<int> maxima;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        maxima << dialog->maximum();
        auto *follow = new QTimer(dialog);
        connect(follow, &QTimer::timeout, dialog, [&maxima, dialog] {
            if (maxima.last() != dialog->maximum())
                maxima << dialog->maximum();
        });
        follow->start(5);
        QTimer::singleShot(100, dialog, [source] { openGate(*source->gate); });
    });
    int got = 0;
    QCOMPARE(readRowsWithProgress(nullptr, QStringLiteral("正在导出"), m, [&](int, const QVector<QVariant> &) {
                 ++got;
                 return true;
             }),
             LongWorkEnd::Done);
    QCOMPARE(got, rows);
    QCOMPARE(maxima.first(), 0); // busy
    QCOMPARE(maxima.last(), rows);
    QTRY_VERIFY(!m.isCountPending());
    QCOMPARE(m.rowCount(), rows);
}

namespace {

// Rows read apart whose total comes when the test says (-1 until then).
class NumberReading : public RowReading
{
public:
    NumberReading(int rows, std::shared_ptr<Gate> gate, int gateAt) : m_rows(rows), m_gate(std::move(gate)), m_gateAt(gateAt) {}
    int shownTotal = -1;
    int total() const override { return shownTotal; }
    void beginTotal() override {}
    void settleTotal() override { shownTotal = m_rows; }
    std::unique_ptr<RowRead> readApart() override { return std::make_unique<NumberRead>(m_rows, ReadPlan{}, m_gate, m_gateAt); }
    bool readHere(const RowHandler &) override { return false; }

private:
    int m_rows;
    std::shared_ptr<Gate> m_gate;
    int m_gateAt;
};

} // namespace

void tst_LongWork::anyReadingOfRows_data()
{
    QTest::addColumn<int>("limit");       // acceptTotal's largest total
    QTest::addColumn<bool>("finishes");   // what the step after the rows answers
    QTest::addColumn<int>("end");         // LongWorkEnd
    QTest::newRow("accepted, finished") << 10000 << true << int(LongWorkEnd::Done);
    QTest::newRow("accepted, the finish fails") << 10000 << false << int(LongWorkEnd::Failed);
    QTest::newRow("refused when its total comes") << 100 << true << int(LongWorkEnd::Refused);
}

// Any reading of rows, its total coming while the rows are read: the total
// is offered as it comes, a refusal stops the read, and the step after the
// rows runs on a worker thread once they are all handed over.
void tst_LongWork::anyReadingOfRows()
{
    QFETCH(int, limit);
    QFETCH(bool, finishes);
    QFETCH(int, end);
    const int rows = 3000;
    // The read waits halfway until its total has been offered: whatever the
    // machine's speed, the total comes while rows are still read.
    const auto halfway = std::make_shared<Gate>();
    NumberReading reading(rows, halfway, rows / 2);
    setLongWorkWatcher([&reading](QProgressDialog *dialog) {
        QTimer::singleShot(20, dialog, [&reading] { reading.shownTotal = 3000; });
    });
    QList<int> offered;
    std::atomic<int> got{0};
    QThread *finishedOn = nullptr;
    int gotAtFinish = -1;
    LongWorkSteps steps;
    steps.acceptTotal = [&](int total) {
        offered << total;
        openGate(*halfway);
        return total <= limit;
    };
    steps.finish = [&] {
        finishedOn = QThread::currentThread();
        gotAtFinish = got;
        return finishes;
    };
    const LongWorkEnd ended = readRowsWithProgress(nullptr, QStringLiteral("正在导出"), reading,
                                                   [&](int, const QVector<QVariant> &) {
                                                       ++got;
                                                       return true;
                                                   },
                                                   steps);
    QCOMPARE(int(ended), end);
    QCOMPARE(offered, QList<int>{rows});
    if (ended == LongWorkEnd::Refused) {
        QCOMPARE(int(got), rows / 2); // stopped at its gate
        QVERIFY(!finishedOn);
        return;
    }
    QCOMPARE(gotAtFinish, rows);
    QVERIFY(finishedOn && finishedOn != QThread::currentThread());
}

// The read's thread gives the window's thread the core first.
void tst_LongWork::workersYieldTheCore()
{
#ifdef Q_OS_LINUX
    GridModel m;
    fill(m, 2, 1000);
    const auto niceOfThisThread = [] { return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid))); };
    const int window = niceOfThisThread();
    const int windowPolicy = sched_getscheduler(0);
    int worker = window;
    int workerPolicy = windowPolicy;
    QCOMPARE(readRowsWithProgress(nullptr, QStringLiteral("正在导出"), m, [&](int, const QVector<QVariant> &) {
                 worker = niceOfThisThread();
                 workerPolicy = sched_getscheduler(0);
                 return true;
             }),
             LongWorkEnd::Done);
    // Its wakeups never take the core from the window, whatever room its
    // priority has.
    QCOMPARE(workerPolicy, int(SCHED_BATCH));
    // A step or a few below the window where there is room; a program
    // started at the last step (nice 19) has none. More steps would starve
    // the work beside any busy program: ten weigh a tenth of it.
    if (window < 19)
        QVERIFY2(worker > window, qPrintable(QStringLiteral("%1 / %2").arg(worker).arg(window)));
    else
        QCOMPARE(worker, 19);
    QVERIFY2(worker - window <= 3, qPrintable(QStringLiteral("%1 / %2").arg(worker).arg(window)));
    // The window's own stays.
    QCOMPARE(niceOfThisThread(), window);
    QCOMPARE(sched_getscheduler(0), windowPolicy);
#else
    QSKIP("thread priorities are told apart here only under Linux");
#endif
}

// The measuring pass takes the rows on a thread of its own beside the read:
// it gives the window's thread the core first too, as every thread the
// pass starts does.
void tst_LongWork::measuringPassYieldsTheCore()
{
#ifdef Q_OS_LINUX
    const auto threads = [] {
        QSet<QString> out;
        for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            out << tid;
        return out;
    };
    DataGrid grid;
    grid.setColumns({[] {
        GridColumn c;
        c.field = QStringLiteral("name");
        c.title = QStringLiteral("名称");
        c.width = 120;
        return c;
    }()});
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < 300000; ++i)
        rows.append({QStringLiteral("商品%1").arg(i)});
    grid.setRows({QStringLiteral("name")}, rows);
    QTemporaryDir folder;
    QPdfWriter paper(folder.filePath(QStringLiteral("measuring.pdf")));
    GridPassSetup setup;
    setup.grid = &grid;
    setup.columns = {0};
    const QSet<QString> before = threads();
    QStringList started, unyielded;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        QTimer::singleShot(0, dialog, [&] {
            for (const QString &tid : threads() - before) {
                started << tid;
                if (sched_getscheduler(pid_t(tid.toInt())) != SCHED_BATCH)
                    unyielded << tid;
            }
        });
    });
    QVERIFY(measureGridPass(setup, &paper, nullptr));
    QVERIFY(!started.isEmpty()); // seen while the pass ran
    QCOMPARE(unyielded, QStringList{});
#else
    QSKIP("thread priorities are told apart here only under Linux");
#endif
}

// The progress window shows its whole bar and both counts of a long result.
void tst_LongWork::wholeCountShows()
{
    QProgressDialog *shown = nullptr;
    setLongWorkWatcher([&](QProgressDialog *dialog) { shown = dialog; });
    QString text;
    int textWidth = 0, barWidth = 0;
    bool barInside = false;
    const std::unique_ptr<RowReading> rows = numberedRowsHere(500000);
    QCOMPARE(readRowsWithProgress(nullptr, QStringLiteral("正在打印..."), *rows,
                                  [&](int i, const QVector<QVariant> &) {
                                      if (i < 277505)
                                          return true;
                                      shown->setValue(i);
                                      QElapsedTimer waited;
                                      waited.start();
                                      while (!shown->isVisible() && waited.elapsed() < 5000)
                                          QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                                      const QProgressBar *bar = shown->findChild<QProgressBar *>();
                                      text = bar->text();
                                      textWidth = bar->fontMetrics().horizontalAdvance(text);
                                      barWidth = bar->width();
                                      barInside = shown->rect().contains(bar->geometry());
                                      return false;
                                  }),
             LongWorkEnd::Done);
    QCOMPARE(text, QStringLiteral("277505 / 500000"));
    // The counts take at most half the bar: the rest shows how far it is.
    QVERIFY2(2 * textWidth <= barWidth, qPrintable(QStringLiteral("%1 of %2").arg(textWidth).arg(barWidth)));
    QVERIFY(barInside);
}

void tst_LongWork::cancelDuringTheFinish_data()
{
    QTest::addColumn<bool>("alone");
    QTest::addColumn<bool>("task"); // work without rows (runWithProgress)
    QTest::newRow("a finish that stops when told") << false << false;
    QTest::newRow("a finish that cannot be stopped, left to end alone") << true << false;
    QTest::newRow("a task that stops when told") << false << true;
    QTest::newRow("a task that cannot be stopped, left to end alone") << true << true;
}

// 取消 while the step after the rows runs. A finish that can be
// stopped is told to and waited for; one that cannot (finishEndsAlone) is
// left running: the window closes at once, and what the finish holds goes
// on its thread as soon as it returns.
void tst_LongWork::cancelDuringTheFinish()
{
    QFETCH(bool, alone);
    QFETCH(bool, task);
    GridModel m;
    fill(m, 2, 100);
    const auto release = std::make_shared<Gate>(); // what holds the finish until the test lets it end
    std::weak_ptr<int> heldSeen; // what the finish alone owns
    bool stopAsked = false;
    QElapsedTimer sinceCancel;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        auto *poll = new QTimer(dialog);
        connect(poll, &QTimer::timeout, dialog, [dialog, poll, &sinceCancel] {
            if (dialog->maximum() != 0 || !dialog->isVisible())
                return; // the bar turns busy for the finish
            poll->stop();
            sinceCancel.start();
            dialog->cancel();
        });
        poll->start(1);
    });
    LongWorkSteps steps;
    steps.finishEndsAlone = alone;
    auto held = std::make_shared<int>(0);
    heldSeen = held;
    steps.finish = [release, held = std::move(held)] {
        QMutexLocker lock(&release->mutex);
        while (!release->open)
            release->changed.wait(&release->mutex);
        return true;
    };
    steps.stopFinish = [&stopAsked, release] {
        stopAsked = true;
        openGate(*release);
    };
    const LongWorkEnd end =
        task ? runWithProgress(nullptr, QStringLiteral("正在连接打印服务......"), steps)
             : readRowsWithProgress(nullptr, QStringLiteral("正在导出"), m, [](int, const QVector<QVariant> &) { return true; }, steps);
    const qint64 took = sinceCancel.elapsed();
    QCOMPARE(end, LongWorkEnd::Cancelled);
    QCOMPARE(stopAsked, !alone);
    QVERIFY2(took < 100, qPrintable(QString::number(took)));
    steps = {};
    if (!alone) {
        QCOMPARE(workEndingAlone(), 0);
        return;
    }
    QCOMPARE(workEndingAlone(), 1);
    QVERIFY(!heldSeen.expired()); // the finish still runs with what it owns
    QVERIFY(!waitForWorkEndingAlone(20));
    openGate(*release);
    QVERIFY(waitForWorkEndingAlone(10000));
    QCOMPARE(workEndingAlone(), 0);
    QVERIFY(heldSeen.expired());
}

void tst_LongWork::taskBesideTheWindow_data()
{
    QTest::addColumn<int>("takesMs");
    QTest::addColumn<bool>("answer");  // what the task answers
    QTest::addColumn<int>("limitMs");  // finishLimitMs
    QTest::addColumn<int>("end");      // LongWorkEnd
    QTest::newRow("done") << 150 << true << 0 << int(LongWorkEnd::Done);
    QTest::newRow("failed") << 150 << false << 0 << int(LongWorkEnd::Failed);
    QTest::newRow("over its time limit") << 5000 << true << 200 << int(LongWorkEnd::Failed);
}

// Work that has no rows runs on a worker thread behind a busy bar, the
// window's events flowing, its answer or its time limit deciding the end;
// no total is asked for.
void tst_LongWork::taskBesideTheWindow()
{
    QFETCH(int, takesMs);
    QFETCH(bool, answer);
    QFETCH(int, limitMs);
    QFETCH(int, end);
    int maximum = -1;
    QString label;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        QTimer::singleShot(50, dialog, [&, dialog] {
            maximum = dialog->maximum();
            label = dialog->labelText();
        });
    });
    QThread *ranOn = nullptr;
    std::atomic<bool> stop{false};
    bool asked = false;
    LongWorkSteps steps;
    steps.acceptTotal = [&](int) { return asked = true; };
    steps.finish = [&] {
        ranOn = QThread::currentThread();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < takesMs && !stop)
            QThread::msleep(1);
        return answer;
    };
    steps.stopFinish = [&] { stop = true; };
    steps.finishLimitMs = limitMs;
    int turns = 0;
    QTimer turn;
    connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start(10);
    QElapsedTimer took;
    took.start();
    QCOMPARE(int(runWithProgress(nullptr, QStringLiteral("正在连接打印服务......"), steps)), end);
    QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
    QVERIFY(ranOn && ranOn != QThread::currentThread());
    QVERIFY(!asked);
    QCOMPARE(maximum, 0); // busy: nothing to count
    QCOMPARE(label, QStringLiteral("正在连接打印服务......"));
    QVERIFY2(turns >= 5, qPrintable(QString::number(turns))); // the window's events went on meanwhile
}

void tst_LongWork::countedStepsHere_data()
{
    QTest::addColumn<int>("stopAt");  // the step that answers false; -1 none
    QTest::addColumn<bool>("cancel"); // 取消 at the first turn of the event loop
    QTest::addColumn<int>("end");
    QTest::newRow("every step") << -1 << false << int(LongWorkEnd::Done);
    QTest::newRow("a step stops them") << 15000 << false << int(LongWorkEnd::Done);
    QTest::newRow("取消") << -1 << true << int(LongWorkEnd::Cancelled);
}

// Counted steps only this thread can take (a sheet's rows under the
// window's transaction) run here in turn, the bar counting them, the events
// handled between them; the finish follows once they are done.
void tst_LongWork::countedStepsHere()
{
    QFETCH(int, stopAt);
    QFETCH(bool, cancel);
    QFETCH(int, end);
    const int count = 20000;
    int shownMaximum = -1, shownDone = -1, doneAtTurn = -1;
    QList<int> taken;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            shownMaximum = dialog->maximum();
            shownDone = dialog->value();
            doneAtTurn = int(taken.size());
            if (cancel)
                dialog->cancel();
        });
    });
    bool inOrderHere = true;
    bool finished = false;
    LongWorkSteps steps;
    steps.finish = [&] { return finished = true; };
    const LongWorkEnd ended = runWithProgress(nullptr, QStringLiteral("正在导入数据，请稍后..."), count, [&](int i) {
        inOrderHere = inOrderHere && i == taken.size() && QThread::currentThread() == qApp->thread();
        taken << i;
        QThread::usleep(10);
        return i != stopAt;
    }, steps);
    QCOMPARE(int(ended), end);
    QVERIFY(inOrderHere);
    QCOMPARE(shownMaximum, count);
    QVERIFY(doneAtTurn > 0);
    QCOMPARE(shownDone, doneAtTurn); // the steps done as the window turned
    if (cancel) {
        QVERIFY(taken.size() < count);
        QVERIFY(!finished);
    } else {
        QCOMPARE(taken.size(), stopAt < 0 ? count : stopAt + 1);
        QVERIFY(finished);
    }
}

QTEST_MAIN(tst_LongWork)
#include "tst_longwork.moc"
