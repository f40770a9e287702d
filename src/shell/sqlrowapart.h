#pragma once
// What the row source's work beside the window shares (the count, the pass
// of a new order, the read in turn): the file and TEMP tables another
// connection reads, and that connection. For the row source's own files only.
#include "shell/sqlrowsource.h"

#include <QElapsedTimer>

#include <memory>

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

// What work apart reads: the file, and the copy of the TEMP tables its
// statement reads, if any.
struct SqlApartFile
{
    QString file;
    std::shared_ptr<SqlTempCopy> temp;
};

// A read-only connection of its own to what `where` names, opened and used
// on one worker thread: the program's SQL functions, the copy of the TEMP
// tables, and `stop` asked every few thousand steps of a statement (true
// stops it). Every read on it is in one read transaction, so what it reads
// is of one moment. The connection goes with this object.
class SqlApartConnection
{
public:
    SqlApartConnection(const SqlApartFile &where, int (*stop)(void *), void *stopArg);
    ~SqlApartConnection();
    SqlApartConnection(const SqlApartConnection &) = delete;
    SqlApartConnection &operator=(const SqlApartConnection &) = delete;
    bool isOpen() const { return m_handle != nullptr; }
    const QString &name() const { return m_name; }
    sqlite3 *handle() const { return m_handle; }

private:
    QString m_name;
    sqlite3 *m_handle = nullptr;
};

namespace sqlapart {

// How long the GUI thread may count a result itself before it is counted
// apart: a connection of its own (opened, its schema read) costs more than
// the count of a short result.
inline constexpr qint64 countHereMs = 20;
// The moment in force: countHereMs, unless a test of what a short result
// does here stretches it, so a busy machine cannot push that result apart.
qint64 hereMoment();
void setHereMoment(qint64 ms); // 0: countHereMs again

// Stops the statements of the GUI thread's connection that outlast hereMoment().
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
        if (d->m_clock.elapsed() >= hereMoment())
            d->m_passed = true;
        return d->m_passed ? 1 : 0;
    }
    sqlite3 *m_handle;
    QElapsedTimer m_clock;
    bool m_passed = false;
};

} // namespace sqlapart
