#include "shell/sqlkeptstatements.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QThread>

#include <vector>

#include <sqlite3.h>

namespace {

// A statement let go, with what tells whether it still holds.
struct KeptCursor
{
    QString connection;
    QString sql;
    QPointer<QSqlDriver> driver;
    int schema = -1; // the file's schema version when kept
    std::unique_ptr<QSqlQuery> query;
};

// The file's schema version: a statement prepared under another one would
// be prepared again by SQLite with other columns, which Qt's driver does not
// see. -1 when it cannot be read.
int schemaVersion(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandleOf(db);
    sqlite3_stmt *st = nullptr;
    if (!h || sqlite3_prepare_v2(h, "pragma schema_version", -1, &st, nullptr) != SQLITE_OK)
        return -1;
    const int version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return version;
}
constexpr std::size_t keptCursorCount = 8;

std::vector<KeptCursor> *keptCursors()
{
    // Only the thread that owns the application's connections keeps them.
    static std::vector<KeptCursor> kept;
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() ? &kept : nullptr;
}


} // namespace

std::unique_ptr<QSqlQuery> takeKeptCursor(const QString &connection, const QString &sql)
{
    std::vector<KeptCursor> *kept = keptCursors();
    if (!kept)
        return {};
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    const QSqlDriver *driver = db.driver();
    int schema = -2; // read when a kept statement is there to check
    // A connection closed since finalized its statements; reopened, the
    // driver may be the same one.
    const auto finalized = [](const QSqlQuery &q) {
        const QVariant h = q.result() ? q.result()->handle() : QVariant();
        return !h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0
               || !*static_cast<sqlite3_stmt *const *>(h.constData());
    };
    for (auto it = kept->begin(); it != kept->end();) {
        if (it->connection != connection) {
            ++it;
        } else if (it->driver != driver || finalized(*it->query)) {
            it = kept->erase(it);
        } else if (it->sql == sql) {
            std::unique_ptr<QSqlQuery> q = std::move(it->query);
            const int keptUnder = it->schema;
            kept->erase(it);
            if (schema == -2)
                schema = schemaVersion(db);
            return schema >= 0 && schema == keptUnder ? std::move(q) : nullptr;
        } else {
            ++it;
        }
    }
    return {};
}

void keepCursor(const QString &connection, const QString &sql, std::unique_ptr<QSqlQuery> q)
{
    q->finish(); // a kept statement holds no read lock
    std::vector<KeptCursor> *kept = keptCursors();
    if (!kept)
        return;
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        return;
    const int schema = schemaVersion(db);
    if (schema < 0)
        return;
    kept->push_back({connection, sql, db.driver(), schema, std::move(q)});
    if (kept->size() > keptCursorCount)
        kept->erase(kept->begin());
}

sqlite3 *sqliteHandleOf(const QSqlDatabase &db)
{
    const QVariant v = db.isValid() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

// SQLite's total() is a plain sum of doubles up to 3.42 and a compensated
