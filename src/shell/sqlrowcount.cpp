// A row source counted and summed beside the window, on a read-only
// connection of its own; the same pass reads a new order's keys.
#include "shell/sqlrowcount.h"

#include "shell/sqlfunctions.h"
#include "shell/sqlkeptstatements.h"

#include <QSet>
#include <QSqlDatabase>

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

std::atomic<int> g_countConnections{0};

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

std::shared_ptr<SqlTempCopy> SqlTempCopy::of(sqlite3 *source)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    std::shared_ptr<SqlTempCopy> copy(new SqlTempCopy(db));
    sqlite3_backup *backup = sqlite3_backup_init(db, "main", source, "temp");
    if (!backup)
        return nullptr;
    sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup) == SQLITE_OK ? copy : nullptr;
}

SqlTempCopy::~SqlTempCopy() { sqlite3_close(m_db); }

bool SqlTempCopy::restoreInto(sqlite3 *target) const
{
    sqlite3_backup *backup = sqlite3_backup_init(target, "temp", m_db, "main");
    if (!backup)
        return false;
    sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup) == SQLITE_OK;
}

SqlRowCount::SqlRowCount(std::unique_ptr<SqlRowSource> copy, SqlApartFile where, QStringList fields,
                         std::optional<ReorderRequest> reorder)
    : m_copy(std::move(copy)), m_where(std::move(where)), m_fields(std::move(fields)), m_reorder(std::move(reorder))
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
    const QString name = QStringLiteral("olmet-count-%1").arg(++g_countConnections);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_where.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        sqlite3 *h = nullptr;
        if (db.open() && registerSqlFunctions(db) && (h = sqliteHandleOf(db))
            && (!m_where.temp || m_where.temp->restoreInto(h))) {
            // Checked every few thousand steps of a statement: a window
            // closed or a write waiting stops the count within a moment.
            sqlite3_progress_handler(h, 2000, &SqlRowCount::progress, this);
            m_copy->m_connection = name;
            m_copy->m_apart = true;
            // Every read of the pass in one read transaction: the rows, the
            // count and the sums it brings are of one moment.
            sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);
            work(found);
            m_copy->release();
            sqlite3_exec(h, "rollback", nullptr, nullptr, nullptr);
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
        }
        m_copy.reset();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Whole blocks around each record found (the rows a window shows when it
// stands on it), but those the first rows hold already: by the keys the

void SqlRowCount::work(const std::function<void()> &found)
{
    SqlRowSource &s = *m_copy;
    const auto stopped = [this] { return m_cancelled || m_yielded; };
    if (m_reorder && m_reorder->firstRows > 0) {
        QVector<QVector<QVariant>> rows;
        if (stopped() || !s.readTop(m_reorder->firstRows, rows) || stopped())
            return;
        {
            QMutexLocker lock(&m_mutex);
            m_found.firstRows = rows;
            m_found.firstRowsRead = true;
        }
        found();
    }
    // The pass that keeps the far-jump keys counts too: the end of the
    // result is then reached in one block as soon as it is counted. In a
    // new order it finds the records asked for on the way.
    QVector<int> positions;
    SqlRowSource::NearKeys nearKeys;
    if (m_reorder && !m_reorder->keyField.isEmpty() && !m_reorder->keys.isEmpty()) {
        nearKeys.block = qMax(1, m_reorder->block);
        positions = s.findRecords(m_reorder->keyField, m_reorder->keys, &nearKeys);
        if (stopped() || !s.m_error.isEmpty())
            return;
        if (s.m_keys != SqlRowSource::Keys::Read)
            nearKeys.windows.clear();
    }
    if (stopped() || !s.readKeys() || stopped())
        return;
    if (!s.m_countKnown && (s.count() < 0 || stopped()))
        return;
    QVector<Rows> near;
    if (m_reorder) {
        near = readNear(positions, nearKeys);
        if (stopped() || !s.m_error.isEmpty())
            return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_found.count = s.m_count;
        if (s.m_recordRead)
            m_found.record = s.m_record;
        m_found.keys = s.m_keys;
        m_found.order = s.m_order;
        m_found.orderField = s.m_orderField;
        m_found.blockKeys = s.m_blockKeys;
        if (m_reorder) {
            m_found.positions = positions.isEmpty() ? QVector<int>(m_reorder->keys.size(), -1) : positions;
            m_found.near = near;
            m_found.placed = true;
        }
    }
    found();
    if (m_fields.isEmpty())
        return;
    const QVector<double> sums = s.sums(m_fields);
    if (sums.isEmpty() || stopped())
        return;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < sums.size(); ++i)
            m_found.sums.insert(m_fields[i].toLower(), sums[i]);
    }
    found();
}

sqlite3 *SqlRowSource::apartHandle(SqlApartFile *where) const
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    sqlite3 *h = db.isOpen() ? sqliteHandleOf(db) : nullptr;
    // Another connection sees neither a write not yet committed nor a
    // database in memory: those are read here.
    if (!h || !sqlite3_get_autocommit(h))
        return nullptr;
    const char *name = sqlite3_db_filename(h, "main");
    if (!name || !*name)
        return nullptr;
    // Nor the connection's own TEMP tables (a statement report's rows),
    // where another would read the file's table of the same name: it gets a
    // copy of them.
    where->temp.reset();
    if (readsTempTable(h) && !(where->temp = SqlTempCopy::of(h)))
        return nullptr;
    where->file = QString::fromUtf8(name);
    return h;
}

bool SqlRowSource::readsTempTable(sqlite3 *h) const
{
    if (m_readsTemp >= 0)
        return m_readsTemp == 1;
    // Most connections have no TEMP table: then no statement reads one.
    sqlite3_stmt *st = nullptr;
    bool any = true;
    if (sqlite3_prepare_v2(h, "select 1 from temp.sqlite_master where type = 'table' limit 1", -1, &st, nullptr) == SQLITE_OK)
        any = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!any)
        return false;
    // The statement's program opens each table it reads with the number of
    // its schema, TEMP's being 1.
    const QByteArray sql = (QStringLiteral("explain select * from (") + m_sql + QLatin1Char(')')).toUtf8();
    bool temp = true; // a statement that cannot be told is read here, where it is sure to see its rows
    st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK) {
        temp = false;
        while (!temp && sqlite3_step(st) == SQLITE_ROW) {
            const char *op = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
            temp = op && (qstrcmp(op, "OpenRead") == 0 || qstrcmp(op, "ReopenIdx") == 0) && sqlite3_column_int(st, 4) == 1;
        }
    }
    sqlite3_finalize(st);
    m_readsTemp = temp ? 1 : 0;
    return temp;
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
