// Another connection that sees what the window's sees: the file, a copy of
// the TEMP tables its statement reads, opened on a worker thread.
#include "shell/sqlrowapart.h"

#include "shell/sqlfunctions.h"
#include "shell/sqlkeptstatements.h"

#include <QSqlDatabase>

#include <atomic>

namespace {
std::atomic<int> g_apartConnections{0};
std::atomic<qint64> g_hereMoment{0};
} // namespace

qint64 sqlapart::hereMoment()
{
    const qint64 ms = g_hereMoment.load(std::memory_order_relaxed);
    return ms > 0 ? ms : countHereMs;
}

void sqlapart::setHereMoment(qint64 ms) { g_hereMoment.store(ms, std::memory_order_relaxed); }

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

SqlApartConnection::SqlApartConnection(const SqlApartFile &where, int (*stop)(void *), void *stopArg)
    : m_name(QStringLiteral("olmet-count-%1").arg(++g_apartConnections))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(where.file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    sqlite3 *h = nullptr;
    if (!db.open() || !registerSqlFunctions(db) || !(h = sqliteHandleOf(db)) || (where.temp && !where.temp->restoreInto(h)))
        return;
    // Checked every few thousand steps of a statement: a window closed, a
    // write waiting or 取消 stops the work within a moment.
    sqlite3_progress_handler(h, 2000, stop, stopArg);
    sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);
    m_handle = h;
}

SqlApartConnection::~SqlApartConnection()
{
    if (m_handle) {
        sqlite3_exec(m_handle, "rollback", nullptr, nullptr, nullptr);
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    }
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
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
