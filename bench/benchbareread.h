#pragma once
// What a bare program pays to read a report's statement: prepared on the
// connection's own SQLite handle, its values bound, read by the C API.
#include "benchsupport.h"

#include "shell/dataaccess.h"
#include "tradequeries/reportdescription.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace bench {

inline sqlite3 *rawHandle()
{
    const QVariant v = connection().driver()->handle();
    return *static_cast<sqlite3 *const *>(v.data());
}

// The statement ordered by the column instead of its own order, as a title
// sort orders it.
inline ReportStatement orderedBy(const ReportStatement &st, const QString &field, bool descending)
{
    ReportStatement sorted = st;
    const qsizetype order = sorted.sql.lastIndexOf(QStringLiteral(" order by "), -1, Qt::CaseInsensitive);
    if (order > 0 && sorted.sql.indexOf(QLatin1Char(')'), order) < 0)
        sorted.sql.truncate(order);
    sorted.sql += QStringLiteral(" order by ") + field + (descending ? QStringLiteral(" desc") : QString());
    return sorted;
}

inline sqlite3_stmt *preparedBare(const ReportStatement &st)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = st.sql.toUtf8();
    if (sqlite3_prepare_v2(rawHandle(), sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        qFatal("baseline prepare failed: %s", sqlite3_errmsg(rawHandle()));
    for (int i = 0; i < st.params.size(); ++i) {
        const QByteArray text = st.params[i].toString().toUtf8();
        sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    return stmt;
}

// Steps through `rows` rows (all when -1), reading every column by its
// type; the rows read.
inline int bareRead(const ReportStatement &st, int rows = -1)
{
    sqlite3_stmt *stmt = preparedBare(st);
    const int columns = sqlite3_column_count(stmt);
    volatile double sink = 0;
    int n = 0;
    for (; (rows < 0 || n < rows) && sqlite3_step(stmt) == SQLITE_ROW; ++n) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                sink = sink + sqlite3_column_double(stmt, c);
                break;
            default:
                sink = sink + sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 1 : 0);
            }
        }
    }
    sqlite3_finalize(stmt);
    return n;
}

} // namespace bench
