// A row source read in turn beside the window, on a read-only connection of
// its own, for long work on a large result (export, print).
#include "shell/sqlrowread.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

SqlRowRead::SqlRowRead(std::unique_ptr<SqlRowSource> copy, SqlApartFile where)
    : m_copy(std::move(copy)), m_where(std::move(where))
{
}

int SqlRowRead::progress(void *read) { return static_cast<SqlRowRead *>(read)->m_cancelled ? 1 : 0; }

QString SqlRowRead::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

bool SqlRowRead::run(const std::function<bool(int row, const QVector<QVariant> &values)> &each)
{
    bool ok = false;
    {
        SqlApartConnection connection(m_where, &SqlRowRead::progress, this);
        if (connection.isOpen()) {
            ok = read(connection.name(), each);
        } else {
            QMutexLocker lock(&m_mutex);
            m_error = QStringLiteral("the file could not be opened for reading");
        }
        m_copy.reset(); // its statements go before their connection
    }
    return ok && !m_cancelled;
}

bool SqlRowRead::read(const QString &connection, const std::function<bool(int row, const QVector<QVariant> &values)> &each)
{
    SqlRowSource &s = *m_copy;
    s.m_connection = connection;
    s.m_apart = true;
    s.m_error.clear();
    bool ok = s.readRecord();
    if (ok) {
        // The statement a read from the top runs on the window's connection
        // (sqlrowsource's openCursor), so the rows come in the same order;
        // without a LIMIT, SQLite sorts the whole result once.
        QSqlQuery q(QSqlDatabase::database(connection, false));
        ok = s.run(q, s.titleSorted() ? s.orderedStatement() : s.m_sql, s.m_params);
        const int columns = s.m_record.count();
        for (int row = 0; ok && !m_cancelled && q.next(); ++row) {
            QVector<QVariant> values(columns);
            for (int c = 0; c < columns; ++c)
                values[c] = q.value(c);
            if (!each(row, values))
                break;
        }
        if (ok && q.lastError().isValid()) {
            s.m_error = q.lastError().text();
            ok = false;
        }
    }
    if (!ok) {
        QMutexLocker lock(&m_mutex);
        m_error = s.m_error;
    }
    return ok;
}

std::unique_ptr<RowRead> SqlRowSource::readApart()
{
    SqlApartFile where;
    if (!apartHandle(&where))
        return nullptr;
    auto copy = clone();
    copy->m_error.clear();
    return std::make_unique<SqlRowRead>(std::move(copy), std::move(where));
}
