#pragma once
// The count and the pass of a new order, beside the window: for the row
// source's own files only.
#include "shell/sqlrowsource.h"

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>
#include <functional>
#include <optional>

#include <sqlite3.h>

// A copy of a connection's TEMP tables, taken in a moment (their pages are
// copied, not their rows read), for a connection of its own to see them as
// its own TEMP tables: a statement report's rows live there.
class SqlTempCopy
{
public:
    // Null when the copy fails.
    static std::shared_ptr<SqlTempCopy> of(sqlite3 *source);
    ~SqlTempCopy();
    SqlTempCopy(const SqlTempCopy &) = delete;
    SqlTempCopy &operator=(const SqlTempCopy &) = delete;
    // Into the TEMP schema of `target`, on the thread that uses it.
    bool restoreInto(sqlite3 *target) const;

private:
    explicit SqlTempCopy(sqlite3 *db) : m_db(db) {}
    sqlite3 *m_db;
};

// What a count or a new order apart reads: the file, and the copy of the
// TEMP tables its statement reads, if any.
struct SqlApartFile
{
    QString file;
    std::shared_ptr<SqlTempCopy> temp;
};

// A count run on a worker thread over a copy of the source, on a read-only
// connection of its own to the same file. What it finds is kept under a
// lock for the source to adopt; the copy is the worker's alone. A pass of
// a new order reads that order's first rows before it counts, and finds the
// records asked for (with the rows around them) on its way.
class SqlRowCount final : public RowCount
{
public:
    SqlRowCount(std::unique_ptr<SqlRowSource> copy, SqlApartFile where, QStringList fields,
                std::optional<ReorderRequest> reorder = std::nullopt);
    ~SqlRowCount() override;
    void run(const std::function<void()> &found) override;
    void cancel() override { m_cancelled = true; }
    bool yielded() const override { return m_yielded; }
    void giveWay() { m_yielded = true; }

    bool firstRowsRead() const override { return found().firstRowsRead; }
    QVector<QVector<QVariant>> firstRows() const override { return found().firstRows; }
    bool placed() const override { return found().placed; }
    QVector<int> positions() const override { return found().positions; }
    QVector<Rows> rowsNear() const override { return found().near; }

    struct Found
    {
        int count = -1;
        QSqlRecord record; // empty when not read
        SqlRowSource::Keys keys = SqlRowSource::Keys::NotRead;
        RowSource::Order order = RowSource::Order::Query;
        QString orderField;
        QVector<QVector<QVariant>> blockKeys;
        QHash<QString, double> sums;
        bool firstRowsRead = false;
        QVector<QVector<QVariant>> firstRows;
        bool placed = false;
        QVector<int> positions;
        QVector<Rows> near;
    };
    Found found() const
    {
        QMutexLocker lock(&m_mutex);
        return m_found;
    }

private:
    static int progress(void *count);
    void work(const std::function<void()> &found);
    QVector<Rows> readNear(const QVector<int> &positions, const SqlRowSource::NearKeys &keys);

    std::unique_ptr<SqlRowSource> m_copy;
    SqlApartFile m_where;
    QStringList m_fields;
    std::optional<ReorderRequest> m_reorder;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_yielded{false};
    mutable QMutex m_mutex;
    Found m_found;
};

namespace sqlapart {

// The main connection's busy handler once it has counts apart: a count
// holds a read lock on the file, which a commit waits for, so every count
// gives way (it runs again later); the wait is otherwise the connection's
// usual five seconds.
int giveWayToWrite(void *, int attempt);

// How long the GUI thread may count a result itself before it is counted
// apart: a connection of its own (opened, its schema read) costs more than
// the count of a short result.
inline constexpr qint64 countHereMs = 20;

// A result of up to this many rows is tried in a new order here first (its
// keys within countHereMs); a longer one would only spend that moment before
// its first rows.
inline constexpr int reorderHereRows = 50000;

// Stops the statements of the GUI thread's connection that outlast countHereMs.
class Deadline
{
public:
    explicit Deadline(sqlite3 *handle) : m_handle(handle)
    {
        m_clock.start();
        sqlite3_progress_handler(m_handle, 1000, &Deadline::check, this);
    }
    ~Deadline() { sqlite3_progress_handler(m_handle, 0, nullptr, nullptr); }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;
    bool passed() const { return m_passed; }

private:
    static int check(void *self)
    {
        auto *d = static_cast<Deadline *>(self);
        if (d->m_clock.elapsed() >= countHereMs)
            d->m_passed = true;
        return d->m_passed ? 1 : 0;
    }
    sqlite3 *m_handle;
    QElapsedTimer m_clock;
    bool m_passed = false;
};

} // namespace sqlapart
