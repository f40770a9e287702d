#pragma once
// A read in turn of a row source beside the window: for the row source's
// own files only.
#include "shell/sqlrowapart.h"

#include <QMutex>

#include <atomic>

// Every row of a copy of the source, in its current order, on a read-only
// connection of its own to the same file: the ordered statement is run once
// and read to its end (export, print), on the worker thread that runs it.
class SqlRowRead final : public RowRead
{
public:
    SqlRowRead(std::unique_ptr<SqlRowSource> copy, SqlApartFile where);
    bool run(const std::function<bool(int row, const QVector<QVariant> &values)> &each) override;
    void cancel() override { m_cancelled = true; }
    bool cancelled() const override { return m_cancelled; }
    QString lastError() const override;

private:
    static int progress(void *read);
    bool read(const QString &connection, const std::function<bool(int row, const QVector<QVariant> &values)> &each);

    std::unique_ptr<SqlRowSource> m_copy;
    SqlApartFile m_where;
    std::atomic<bool> m_cancelled{false};
    mutable QMutex m_mutex;
    QString m_error;
};
