#pragma once
// The count beside the window: for the row source's own files only.
#include "shell/sqlrowapart.h"

#include <QMutex>

#include <atomic>
#include <functional>

// A count run on a worker thread over a copy of the source, on a read-only
// connection of its own to the same file. What it finds is kept under a
// lock for the source to adopt; the copy is the worker's alone. A pass of a
// new order (sqlrowsort) is such a count that finds more on its way.
class SqlRowCount : public RowCount
{
public:
    SqlRowCount(std::unique_ptr<SqlRowSource> copy, SqlApartFile where, QStringList fields);
    ~SqlRowCount() override;
    void run(const std::function<void()> &found) final;
    void cancel() override { m_cancelled = true; }
    bool yielded() const override { return m_yielded; }
    void giveWay() { m_yielded = true; }

    struct Found
    {
        int count = -1;
        QSqlRecord record; // empty when not read
        SqlRowSource::Keys keys = SqlRowSource::Keys::NotRead;
        RowSource::Order order = RowSource::Order::Query;
        QString orderField;
        QVector<QVector<QVariant>> blockKeys;
        QHash<QString, double> sums;
    };
    Found found() const
    {
        QMutexLocker lock(&m_mutex);
        return m_found;
    }

protected:
    // Runs on the worker, on the copy's own connection.
    virtual void work(const std::function<void()> &found);
    bool stopped() const { return m_cancelled || m_yielded; }
    // The pass that keeps the far-jump keys, which counts too; false when
    // it failed or was stopped.
    bool countWithKeys();
    // What the count found (the count, the record, the keys) into found();
    // with m_mutex held.
    void noteCounted();
    // The sums asked for, then found() told.
    void sum(const std::function<void()> &found);

    std::unique_ptr<SqlRowSource> m_copy;
    mutable QMutex m_mutex;

private:
    static int progress(void *count);

    SqlApartFile m_where;
    QStringList m_fields;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_yielded{false};
    Found m_found;
};

namespace sqlapart {

// The main connection's busy handler once it has counts apart: a count
// holds a read lock on the file, which a commit waits for, so every count
// gives way (it runs again later); the wait is otherwise the connection's
// usual five seconds.
int giveWayToWrite(void *, int attempt);

} // namespace sqlapart
