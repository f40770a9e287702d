// A row source counted and summed beside the window, on a read-only
// connection of its own; the same pass reads the far-jump keys.
#include "shell/sqlrowcount.h"

#include <QSet>

namespace {

// Counts under way, so a write on the main connection can make them give way.
QMutex &liveCountsMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<SqlRowCount *> &liveCounts()
{
    static QSet<SqlRowCount *> counts;
    return counts;
}

} // namespace

namespace sqlapart {

int giveWayToWrite(void *, int attempt)
{
    thread_local QElapsedTimer waiting;
    if (attempt == 0)
        waiting.start();
    {
        QMutexLocker lock(&liveCountsMutex());
        for (SqlRowCount *c : std::as_const(liveCounts()))
            c->giveWay();
    }
    if (waiting.elapsed() >= 5000)
        return 0;
    sqlite3_sleep(1);
    return 1;
}

} // namespace sqlapart

SqlRowCount::SqlRowCount(std::unique_ptr<SqlRowSource> copy, SqlApartFile where, QStringList fields)
    : m_copy(std::move(copy)), m_where(std::move(where)), m_fields(std::move(fields))
{
    QMutexLocker lock(&liveCountsMutex());
    liveCounts().insert(this);
}

SqlRowCount::~SqlRowCount()
{
    QMutexLocker lock(&liveCountsMutex());
    liveCounts().remove(this);
}

int SqlRowCount::progress(void *count)
{
    const auto *c = static_cast<SqlRowCount *>(count);
    return c->m_cancelled || c->m_yielded ? 1 : 0;
}

void SqlRowCount::run(const std::function<void()> &found)
{
    {
        SqlApartConnection connection(m_where, &SqlRowCount::progress, this);
        if (connection.isOpen()) {
            m_copy->m_connection = connection.name();
            m_copy->m_apart = true;
            work(found);
            m_copy->release();
        }
        m_copy.reset(); // its statements go before their connection
    }
}

void SqlRowCount::work(const std::function<void()> &found)
{
    if (!countWithKeys())
        return;
    {
        QMutexLocker lock(&m_mutex);
        noteCounted();
    }
    found();
    sum(found);
}

bool SqlRowCount::countWithKeys()
{
    // The pass that keeps the far-jump keys counts too: the end of the
    // result is then reached in one block as soon as it is counted.
    SqlRowSource &s = *m_copy;
    if (stopped() || !s.readKeys() || stopped())
        return false;
    return s.m_countKnown || (s.count() >= 0 && !stopped());
}

void SqlRowCount::noteCounted()
{
    const SqlRowSource &s = *m_copy;
    m_found.count = s.m_count;
    if (s.m_recordRead)
        m_found.record = s.m_record;
    m_found.keys = s.m_keys;
    m_found.order = s.m_order;
    m_found.orderField = s.m_orderField;
    m_found.blockKeys = s.m_blockKeys;
}

void SqlRowCount::sum(const std::function<void()> &found)
{
    if (m_fields.isEmpty())
        return;
    const QVector<double> sums = m_copy->sums(m_fields);
    if (sums.isEmpty() || stopped())
        return;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < sums.size(); ++i)
            m_found.sums.insert(m_fields[i].toLower(), sums[i]);
    }
    found();
}

std::unique_ptr<RowCount> SqlRowSource::countApart(const QStringList &sumFields)
{
    SqlApartFile where;
    sqlite3 *h = apartHandle(&where);
    if (!h)
        return nullptr;
    bool counted = false;
    {
        sqlapart::Deadline deadline(h);
        counted = sumFields.isEmpty() ? count() >= 0 : !sums(sumFields).isEmpty();
    }
    if (counted)
        return nullptr;
    m_error.clear();
    sqlite3_busy_handler(h, &sqlapart::giveWayToWrite, nullptr);
    auto copy = clone();
    copy->m_error.clear();
    return std::make_unique<SqlRowCount>(std::move(copy), std::move(where), sumFields);
}

void SqlRowSource::adoptCount(const RowCount &found)
{
    const auto *apart = dynamic_cast<const SqlRowCount *>(&found);
    if (!apart)
        return;
    const SqlRowCount::Found f = apart->found();
    if (f.count >= 0 && !m_countKnown)
        noteCount(f.count);
    for (auto it = f.sums.cbegin(); it != f.sums.cend(); ++it) {
        if (!m_sums.contains(it.key()))
            m_sums.insert(it.key(), it.value());
    }
    if (!m_recordRead && !f.record.isEmpty())
        noteRecord(f.record);
    // The keys hold for the order they were read in.
    if (f.keys != Keys::NotRead && m_keys == Keys::NotRead && f.order == m_order
        && f.orderField == m_orderField) {
        m_keys = f.keys;
        m_blockKeys = f.blockKeys;
    }
}

bool SqlRowSource::sumsKnown(const QStringList &fields) const
{
    for (const QString &f : fields) {
        if (!m_sums.contains(f.toLower()))
            return false;
    }
    return true;
}
