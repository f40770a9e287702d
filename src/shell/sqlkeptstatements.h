#pragma once
#include <QString>

#include <memory>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;

// The raw SQLite handle under a connection; null when it is none.
sqlite3 *sqliteHandleOf(const QSqlDatabase &db);

// Statements of the GUI thread's connections stay prepared when let go: a
// report refreshed, or read again with other values, runs without parsing
// its statement anew (a large statement's parse is a good part of a short
// read). The statement kept for this text on this connection, if it still
// holds (null otherwise, or on another thread); it is the caller's then.
std::unique_ptr<QSqlQuery> takeKeptCursor(const QString &connection, const QString &sql);
// Keeps a statement let go, finished (it holds no read lock), for the next
// read of the same text.
void keepCursor(const QString &connection, const QString &sql, std::unique_ptr<QSqlQuery> q);
