#include "shell/sqlrowsource.h"

#include "shell/dataaccess.h"
#include "shell/sqlfunctions.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>
#include <QSqlDriver>
#include <QMutex>
#include <QElapsedTimer>
#include <QSet>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include <sqlite3.h>

namespace {

// Cursors of the GUI thread's statements stay prepared when let go: a report
// refreshed, or read again with other values, runs without parsing its
// statement anew (a large statement's parse is a good part of a short read).
struct KeptCursor
{
    QString connection;
    QString sql;
    QPointer<QSqlDriver> driver;
    int schema = -1; // the file's schema version when kept
    std::unique_ptr<QSqlQuery> query;
};

sqlite3 *handleOf(const QSqlDatabase &db);

// The file's schema version: a statement prepared under another one would
// be prepared again by SQLite with other columns, which Qt's driver does not
// see. -1 when it cannot be read.
int schemaVersion(const QSqlDatabase &db)
{
    sqlite3 *h = handleOf(db);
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

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The statement without a trailing semicolon, so it can be a subquery.
QString subqueryBody(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

// Position of the last top-level "order by" (outside brackets and quotes),
// just after it; -1 when none. `start` gets where it begins.
int lastTopLevelOrderBy(const QString &sql, int *start = nullptr)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    QChar quote;
    int found = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            quote = c;
        else if (c == QLatin1Char('['))
            quote = QLatin1Char(']');
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (c == QLatin1Char('o') || c == QLatin1Char('O'))
                 && QStringView(sql).mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
            const auto m = orderBy.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                found = m.capturedEnd();
                if (start)
                    *start = m.capturedStart();
            }
        }
    }
    return found;
}

using OrderTerm = SqlRowSource::OrderTerm;

// The statement's own ORDER BY as terms over its result columns, so a new
// order can break its ties the same way; none when a term is not a plain
// column of the result.
QList<OrderTerm> ownOrderTerms(const QString &sql, const QSqlRecord &record)
{
    const int start = lastTopLevelOrderBy(sql);
    if (start < 0)
        return {};
    QString tail = sql.mid(start);
    static const QRegularExpression limit(QStringLiteral("\\blimit\\b"), QRegularExpression::CaseInsensitiveOption);
    if (const int l = tail.indexOf(limit); l >= 0)
        tail.truncate(l);
    static const QRegularExpression term(
        QStringLiteral("^\\s*(?:[\\w\\[\\]\"`]+\\.)?[\\[\"`]?(\\w+)[\\]\"`]?(?:\\s+collate\\s+(\\w+))?(?:\\s+(asc|desc))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QList<OrderTerm> terms;
    for (const QString &part : tail.split(QLatin1Char(','))) {
        const auto m = term.match(part);
        if (!m.hasMatch() || record.indexOf(m.captured(1)) < 0)
            return {}; // all terms or none: half the order would break ties another way
        terms << OrderTerm{record.fieldName(record.indexOf(m.captured(1))), m.captured(2),
                           m.captured(3).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0};
    }
    return terms;
}

QString orderSql(const QList<OrderTerm> &terms, bool withCollations)
{
    QStringList parts;
    for (const OrderTerm &t : terms) {
        QString part = quoted(t.column);
        if (withCollations && !t.collate.isEmpty())
            part += QStringLiteral(" collate ") + t.collate;
        if (t.desc)
            part += QStringLiteral(" desc");
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

// Whether two values might sort as equal under any collation a column may
// have: a wrong "maybe" only costs a fallback, a wrong "no" would lose rows.
bool maybeEqual(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto numeric = [](const QVariant &v) {
        const int t = v.metaType().id();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong
               || t == QMetaType::Double;
    };
    if (numeric(a) || numeric(b))
        return numeric(a) && numeric(b) && a.toDouble() == b.toDouble();
    if (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString) {
        const auto trimmedEnd = [](const QString &s) {
            qsizetype n = s.size();
            while (n > 0 && s[n - 1] == QLatin1Char(' '))
                --n;
            return QStringView(s).left(n);
        };
        return trimmedEnd(a.toString()).compare(trimmedEnd(b.toString()), Qt::CaseInsensitive) == 0;
    }
    return a == b;
}

// Rows at or after `values` in the order of `terms`, spelled term by term:
// row values cannot compare NULLs, which sort first.
QString startCondition(const QList<OrderTerm> &terms, const QVector<QVariant> &values, QVariantList &params)
{
    const qsizetype firstParam = params.size();
    QStringList alternatives;
    QStringList equalSoFar;
    QVariantList equalParams;
    for (int i = 0; i <= terms.size(); ++i) {
        QStringList parts = equalSoFar;
        QVariantList partParams = equalParams;
        if (i < terms.size()) {
            const OrderTerm &t = terms[i];
            const QString expr = quoted(t.column) + (t.collate.isEmpty() ? QString() : QStringLiteral(" collate ") + t.collate);
            const QVariant &v = values[i];
            if (v.isNull()) {
                if (t.desc) {
                    // Nothing sorts after NULL going down.
                } else {
                    parts << expr + QStringLiteral(" is not null");
                }
            } else {
                parts << (t.desc ? QStringLiteral("(") + expr + QStringLiteral(" < ? or ") + expr + QStringLiteral(" is null)")
                                 : expr + QStringLiteral(" > ?"));
                partParams << v;
            }
            if (!(v.isNull() && t.desc)) {
                alternatives << QStringLiteral("(") + parts.join(QStringLiteral(" and ")) + QLatin1Char(')');
                params << partParams;
            }
            if (v.isNull()) {
                equalSoFar << expr + QStringLiteral(" is null");
            } else {
                equalSoFar << expr + QStringLiteral(" = ?");
                equalParams << v;
            }
        } else {
            alternatives << QStringLiteral("(") + parts.join(QStringLiteral(" and ")) + QLatin1Char(')');
            params << partParams;
        }
    }
    // The same bound once more as a plain range on the first term, which
    // the planner can walk in an index; the alternatives alone it cannot.
    // Marked as narrow: the statement's own range on that column (a report's
    // first day) comes first and would otherwise be the one walked, every
    // entry before the block passing under the filter.
    const OrderTerm &first = terms.first();
    if (!first.desc && !values.first().isNull()) {
        const auto expr = [](const OrderTerm &t) {
            return quoted(t.column) + (t.collate.isEmpty() ? QString() : QStringLiteral(" collate ") + t.collate);
        };
        QString head = QStringLiteral("likelihood(") + expr(first) + QStringLiteral(" >= ?, 0.001)");
        QVariantList headParams = {values.first()};
        // The first two terms once more on their own: when both come from the
        // outer table of a join (a bill's date and key), the rows of the first
        // day before the key are dropped before their lines are joined.
        if (terms.size() > 2 && !terms[1].desc && !values[1].isNull()) {
            head += QStringLiteral(" and (") + expr(first) + QStringLiteral(" > ? or ") + expr(terms[1])
                    + QStringLiteral(" >= ?)");
            headParams << values.first() << values[1];
        }
        for (qsizetype i = 0; i < headParams.size(); ++i)
            params.insert(firstParam + i, headParams[i]);
        return head + QStringLiteral(" and (") + alternatives.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    return alternatives.join(QStringLiteral(" or "));
}

// The statement without its own ORDER BY, for counts, sums and a new
// order: sorting rows that are only counted is wasted work. A statement
// with a LIMIT keeps its order (it picks the rows).
QString unorderedBody(const QString &sql)
{
    int start = -1;
    const int end = lastTopLevelOrderBy(sql, &start);
    if (end < 0)
        return sql;
    static const QRegularExpression limit(QStringLiteral("\\blimit\\b"), QRegularExpression::CaseInsensitiveOption);
    if (sql.indexOf(limit, end) >= 0)
        return sql;
    return sql.left(start);
}

// A statement on a count's own connection. It bypasses the main
// connection's bookkeeping (statement numbering, failed transactions),
// which belongs to the thread that owns that connection; values bind as there.
bool runApart(QSqlQuery &q, const QString &sql, const QVariantList &params, QString &error)
{
    bool ok = q.prepare(sql);
    if (ok) {
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &v = params[i];
            q.bindValue(i, v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
        }
        ok = q.exec();
    }
    if (!ok)
        error = q.lastError().text();
    return ok;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.isValid() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

// SQLite's total() is a plain sum of doubles up to 3.42 and a compensated
// (Kahan-Babuska-Neumaier) sum from 3.43 on: whichever the library does.
bool compensatedTotals()
{
    static const bool compensated = sqlite3_libversion_number() >= 3043000;
    return compensated;
}

// Text as SQLite reads a number out of it: blanks, then the longest number
// at the front (none: 0); `integer` tells whether that number is all there
// is and an integer, which SQLite then takes as one.
double leadingNumber(QStringView text, bool *integer, qint64 *integerValue)
{
    *integer = false;
    qsizetype i = 0;
    const auto space = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; };
    while (i < text.size() && space(text[i]))
        ++i;
    if (i == text.size() || (text[i] != u'+' && text[i] != u'-' && text[i] != u'.' && (text[i] < u'0' || text[i] > u'9')))
        return 0; // a name, a code: no number
    const qsizetype start = i;
    if (text[i] == u'+' || text[i] == u'-')
        ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    qsizetype digits = i - digitsStart;
    bool fraction = false;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype point = i++;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        digits += i - point - 1;
        fraction = true;
    }
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype e = i + 1;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-'))
            ++e;
        const qsizetype expDigits = e;
        while (e < text.size() && text[e] >= u'0' && text[e] <= u'9')
            ++e;
        if (e > expDigits) {
            end = e;
            fraction = true;
        }
    }
    qsizetype rest = end;
    while (rest < text.size() && space(text[rest]))
        ++rest;
    const bool whole = rest == text.size();
    // Digits alone (codes, dates, counts typed as text) are read without a copy.
    if (!fraction && digits <= 18) {
        qint64 v = 0;
        for (qsizetype k = digitsStart; k < end; ++k)
            v = v * 10 + (text[k].unicode() - u'0');
        if (text[start] == u'-')
            v = -v;
        *integer = whole;
        *integerValue = v;
        return double(v);
    }
    const QString number = text.mid(start, end - start).toString();
    if (!fraction && whole) {
        bool ok = false;
        const qint64 v = number.toLongLong(&ok);
        if (ok) {
            *integer = true;
            *integerValue = v;
        }
    }
    return number.toDouble();
}

} // namespace

SqlRowSource::SqlRowSource(QString connectionName, QString sql, QVariantList params)
    : m_connection(std::move(connectionName)), m_sql(subqueryBody(std::move(sql))), m_params(std::move(params))
{
    m_unordered = unorderedBody(m_sql);
}

SqlRowSource::~SqlRowSource() { release(); }

bool SqlRowSource::run(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    q.setForwardOnly(true);
    if (m_apart)
        return runApart(q, sql, params, m_error);
    if (!runSqlStatement(q, m_connection, sql, params, &m_error))
        return false;
    return true;
}

bool SqlRowSource::readRecord()
{
    if (m_recordRead)
        return true;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, QStringLiteral("select * from (") + m_sql + QStringLiteral(") limit 0"), m_params))
        return false;
    noteRecord(q.record());
    return true;
}

void SqlRowSource::noteRecord(const QSqlRecord &record)
{
    m_record = record;
    m_ownTerms = ownOrderTerms(m_sql, m_record);
    m_ownOrder.clear();
    for (const OrderTerm &t : std::as_const(m_ownTerms))
        m_ownOrder << orderSql({{t.column, QString(), t.desc}}, false);
    // Rows that sort alike (a title sort, a statement without a full order)
    // are told apart by the record's own key; the key read checks it is one.
    m_idField.clear();
    const bool ownOrderKnown = !m_ownTerms.isEmpty() || lastTopLevelOrderBy(m_sql) < 0;
    for (const QLatin1String name : {QLatin1String("Autoid"), QLatin1String("id")}) {
        if (ownOrderKnown && m_idField.isEmpty() && m_record.indexOf(name) >= 0)
            m_idField = m_record.fieldName(m_record.indexOf(name));
    }
    m_keys = Keys::NotRead;
    m_blockKeys.clear();
    m_recordRead = true;
}

const QSqlRecord &SqlRowSource::record()
{
    readRecord();
    return m_record;
}

QStringList SqlRowSource::fields()
{
    QStringList names;
    if (!readRecord())
        return names;
    for (int i = 0; i < m_record.count(); ++i)
        names << m_record.fieldName(i);
    return names;
}

int SqlRowSource::count()
{
    if (m_countKnown)
        return m_count;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, QStringLiteral("select count(*) from (") + m_unordered + QLatin1Char(')'), m_params) || !q.next())
        return -1;
    noteCount(q.value(0).toInt());
    return m_count;
}

QList<OrderTerm> SqlRowSource::keyTerms() const
{
    if (m_idField.isEmpty())
        return {};
    QList<OrderTerm> terms;
    if (titleSorted()) {
        terms << OrderTerm{m_orderField, QStringLiteral("nocase"), m_order == Order::Descending};
        for (const OrderTerm &t : m_ownTerms)
            terms << OrderTerm{t.column, QString(), t.desc};
    } else {
        terms = m_ownTerms;
    }
    // An order that already ends with the key rising needs it once.
    if (terms.isEmpty() || terms.last().column != m_idField || terms.last().desc)
        terms << OrderTerm{m_idField, QString(), false};
    return terms;
}

QString SqlRowSource::orderTerms() const
{
    if (titleSorted() && !m_idField.isEmpty())
        return orderSql(keyTerms(), true);
    QStringList terms;
    if (m_order != Order::Query && !m_orderField.isEmpty())
        terms << quoted(m_orderField) + QStringLiteral(" collate nocase")
                     + (m_order == Order::Descending ? QStringLiteral(" desc") : QString());
    terms << m_ownOrder;
    return terms.join(QStringLiteral(", "));
}

QString SqlRowSource::orderedStatement() const
{
    // The statement's own order needs no outer ORDER BY: the subquery delivers it.
    if (m_order == Order::Query || m_orderField.isEmpty())
        return QStringLiteral("select * from (") + m_sql + QLatin1Char(')');
    // A new order breaks ties by the statement's own terms; without them
    // known, the subquery keeps its order for the ties.
    const QString body = m_ownOrder.isEmpty() ? m_sql : m_unordered;
    return QStringLiteral("select * from (") + body + QStringLiteral(") order by ") + orderTerms();
}

bool SqlRowSource::fetch(int offset, int limit, QVector<QVector<QVariant>> &rows)
{
    rows.clear();
    // Before the columns are known the order is the statement's own, which
    // needs no terms: the first read tells the columns.
    if (!m_recordRead && m_order != Order::Query && !readRecord())
        return false;
    if ((!m_cursor || m_cursorPos != offset) && !openCursor(offset))
        return false;
    const int columns = m_record.count();
    while (rows.size() < limit) {
        if (!m_cursor->next()) {
            if (!m_cursor->lastError().isValid() && m_cursorPos == m_cursorEnd) {
                if (!openCursor(m_cursorPos))
                    return false;
                continue;
            }
            const bool failed = m_cursor->lastError().isValid();
            if (failed)
                m_error = m_cursor->lastError().text();
            else if (m_wholeRun)
                noteWholeRun();
            release();
            if (failed) {
                rows.clear();
                return false;
            }
            break;
        }
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = m_cursor->value(c);
        if (m_wholeRun)
            for (int c = 0; c < columns; ++c)
                m_runSums[c].add(row[c]);
        rows.append(std::move(row));
        ++m_cursorPos;
    }
    return true;
}

void SqlRowSource::noteWholeRun()
{
    // Every row came through this cursor from the first: the result is
    // counted and summed without a statement of its own.
    if (!m_countKnown)
        noteCount(m_cursorPos);
    for (int c = 0; c < m_runSums.size() && c < m_record.count(); ++c) {
        const QString key = m_record.fieldName(c).toLower();
        if (!m_sums.contains(key))
            m_sums.insert(key, m_runSums[c].value());
    }
}

void SqlRowSource::noteCount(int rows)
{
    m_count = rows;
    m_countKnown = true;
    // The keys wait for the first far jump: their ordered pass costs many
    // counts, and the first screen and its footers must not wait for it.
}

bool SqlRowSource::readKeys(QHash<qint64, int> *watched, NearKeys *near)
{
    if (m_keys != Keys::NotRead)
        return true;
    if (!readRecord())
        return false;
    m_blockKeys.clear();
    const QList<OrderTerm> terms = keyTerms();
    if (terms.isEmpty()) {
        m_keys = Keys::Unusable;
        return true;
    }
    QVector<int> columns;
    QString sql;
    const bool ownOrderSettled = !m_ownTerms.isEmpty() && m_ownTerms.last().column == m_idField && !m_ownTerms.last().desc;
    if (titleSorted() || ownOrderSettled) {
        // An order the key terms settle alone gives the same rows whatever
        // else is read: only the key columns are read and sorted.
        QStringList names;
        for (const OrderTerm &t : terms) {
            columns << int(names.size());
            names << quoted(t.column);
        }
        sql = QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from (")
              + (m_ownOrder.isEmpty() ? m_sql : m_unordered) + QStringLiteral(") order by ") + orderSql(terms, true);
    } else {
        // The same statement a read from the top runs, so the keys follow
        // the very order the rows are shown in.
        for (const OrderTerm &t : terms)
            columns << m_record.indexOf(t.column);
        sql = m_sql;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, sql, m_params))
        return false;
    const int last = int(columns.size()) - 1;
    QVector<QVariant> previous, current(columns.size());
    bool usable = true;
    int row = 0;
    const int ring = near && near->block > 0 ? 2 * near->block : 0;
    if (ring > 0)
        near->recent.resize(ring);
    for (; usable && q.next(); ++row) {
        for (int i = 0; i <= last; ++i)
            current[i] = q.value(columns[i]);
        const int idType = current[last].metaType().id();
        usable = !current[last].isNull() && (idType == QMetaType::LongLong || idType == QMetaType::Int);
        const qint64 id = usable ? current[last].toLongLong() : 0;
        if (usable && ring > 0) {
            for (NearKeys::Window &w : near->windows) {
                if (w.ids.size() < 3 * near->block && w.offset + w.ids.size() == row)
                    w.ids << id;
            }
            near->recent[row % ring] = id;
        }
        if (usable && watched) {
            const auto w = watched->find(id);
            if (w != watched->end() && w.value() < 0) {
                w.value() = row;
                const int block = ring / 2;
                const int offset = block > 0 ? qMax(0, (row / block - 1) * block) : 0;
                if (ring > 0 && near->windows.size() < 3
                    && std::none_of(near->windows.cbegin(), near->windows.cend(),
                                    [offset](const NearKeys::Window &n) { return n.offset == offset; })) {
                    NearKeys::Window n;
                    n.offset = offset;
                    for (int r = offset; r <= row; ++r)
                        n.ids << near->recent[r % ring];
                    near->windows << n;
                }
            }
        }
        // Rows that may sort alike must come by rising key, or a range on the
        // key would skip or repeat them: such an order is read by offset.
        if (usable && row > 0) {
            bool alike = true;
            for (int i = 0; i < last && alike; ++i)
                alike = maybeEqual(current[i], previous[i]);
            usable = !alike || current[last].toLongLong() > previous[last].toLongLong();
        }
        if (row % keyStride == 0)
            m_blockKeys << current;
        previous.swap(current);
        current.resize(columns.size());
    }
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        m_blockKeys.clear();
        return false;
    }
    q.finish();
    m_keys = usable ? Keys::Read : Keys::Unusable;
    if (!usable)
        m_blockKeys.clear();
    else if (!m_countKnown)
        noteCount(row); // the pass went through every row
    return true;
}

bool SqlRowSource::readByKeys(const QVector<qint64> &ids, QVector<QVector<QVariant>> &rows)
{
    rows.clear();
    if (ids.isEmpty() || m_idField.isEmpty() || !readRecord())
        return false;
    QStringList marks;
    QVariantList params = m_params;
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    // The key is mostly a table's own row number: each row is one lookup.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, QStringLiteral("select * from (") + m_unordered + QStringLiteral(") where ") + quoted(m_idField)
                    + QStringLiteral(" in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
             params))
        return false;
    const int columns = m_record.count();
    const int key = m_record.indexOf(m_idField);
    QHash<qint64, QVector<QVariant>> byId;
    bool unique = true;
    while (unique && q.next()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = q.value(c);
        const qint64 id = row[key].toLongLong();
        unique = !byId.contains(id);
        byId.insert(id, std::move(row));
    }
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        return false;
    }
    if (!unique || byId.size() != ids.size())
        return false; // a key twice, or a row changed since the keys were read
    for (qint64 id : ids) {
        auto it = byId.find(id);
        if (it == byId.end()) {
            rows.clear();
            return false; // changed since the keys were read
        }
        rows.append(std::move(it.value()));
    }
    return true;
}

bool SqlRowSource::readTopKeys(int limit, QVector<qint64> &ids)
{
    ids.clear();
    const QList<OrderTerm> terms = keyTerms();
    if (!titleSorted() || terms.isEmpty())
        return false;
    QStringList names;
    for (const OrderTerm &t : terms)
        names << quoted(t.column);
    QVariantList params = m_params;
    params << limit;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from (")
                    + (m_ownOrder.isEmpty() ? m_sql : m_unordered) + QStringLiteral(") order by ") + orderSql(terms, true)
                    + QStringLiteral(" limit ?"),
             params))
        return false;
    const int last = int(names.size()) - 1;
    bool usable = true;
    while (usable && q.next()) {
        const QVariant id = q.value(last);
        const int type = id.metaType().id();
        usable = !id.isNull() && (type == QMetaType::LongLong || type == QMetaType::Int);
        ids << id.toLongLong();
    }
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        return false;
    }
    return usable;
}

bool SqlRowSource::readTop(int limit, QVector<QVector<QVariant>> &rows)
{
    rows.clear();
    if (!readRecord())
        return false;
    // A new order's first rows: its keys alone are sorted (SQLite then makes
    // no other column of the rows it passes over), then the rows come by key.
    QVector<qint64> ids;
    bool read = readTopKeys(limit, ids) && (ids.isEmpty() || readByKeys(ids, rows));
    if (!read && !m_error.isEmpty())
        return false;
    if (!read) {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        QVariantList params = m_params;
        params << limit;
        if (!run(q, orderedStatement() + QStringLiteral(" limit ?"), params))
            return false;
        const int columns = m_record.count();
        while (q.next()) {
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = q.value(c);
            rows.append(std::move(row));
        }
        if (q.lastError().isValid()) {
            m_error = q.lastError().text();
            rows.clear();
            return false;
        }
    }
    if (rows.size() < limit) {
        // The whole result: counted and summed by the same read.
        if (!m_countKnown)
            noteCount(int(rows.size()));
        const int columns = m_record.count();
        for (int c = 0; c < columns; ++c) {
            const QString key = m_record.fieldName(c).toLower();
            if (m_sums.contains(key))
                continue;
            SqlTotal total;
            for (const QVector<QVariant> &row : std::as_const(rows))
                total.add(row[c]);
            m_sums.insert(key, total.value());
        }
    }
    return true;
}

bool SqlRowSource::openCursor(int offset)
{
    release();
    if (offset >= keyStride && !readKeys())
        return false;
    const int block = m_keys == Keys::Read ? qMin(offset / keyStride, int(m_blockKeys.size()) - 1) : 0;
    QString sql;
    QVariantList params = m_params;
    int limitEnd = -1;
    if (offset >= keyStride && block > 0) {
        const QList<OrderTerm> terms = keyTerms();
        const QString body = titleSorted() && !m_ownTerms.isEmpty() ? m_unordered : m_sql;
        const int skip = offset - block * keyStride;
        // A limit lets SQLite keep only the rows it hands out instead of
        // sorting all the rest; reading on past it reopens from there. The
        // rows before the offset are skipped by SQLite, which makes no
        // columns of theirs.
        sql = QStringLiteral("select * from (") + body + QStringLiteral(") where ") + startCondition(terms, m_blockKeys[block], params)
              + QStringLiteral(" order by ") + orderSql(terms, true) + QStringLiteral(" limit ? offset ?");
        params << cursorWindow << skip;
        limitEnd = offset + cursorWindow;
    } else if (offset > 0 && titleSorted() && m_keys == Keys::Read) {
        // Near the top of a new order whose keys are read: the limit lets
        // SQLite keep the rows up to the block's end instead of sorting all.
        sql = orderedStatement() + QStringLiteral(" limit ? offset ?");
        params << cursorWindow << offset;
        limitEnd = offset + cursorWindow;
    } else if (offset == 0 && !titleSorted()) {
        // From the top in the statement's own order the statement runs as it is.
        sql = m_sql;
    } else {
        sql = orderedStatement() + QStringLiteral(" limit -1 offset ?");
        params << offset;
    }
    m_cursor = m_apart ? nullptr : takeKeptCursor(m_connection, sql);
    bool ran = false;
    if (m_cursor) {
        ran = runPreparedStatement(*m_cursor, m_connection, params, &m_error);
    } else {
        m_cursor = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connection, false));
        ran = run(*m_cursor, sql, params);
    }
    if (!ran) {
        m_cursor.reset();
        return false;
    }
    m_cursorSql = sql;
    if (!m_recordRead)
        noteRecord(m_cursor->record());
    if (m_cursor->lastError().isValid()) {
        m_error = m_cursor->lastError().text();
        release();
        return false;
    }
    m_cursorPos = offset;
    m_cursorEnd = limitEnd;
    m_wholeRun = offset == 0;
    m_runSums = m_wholeRun ? QVector<SqlTotal>(m_record.count()) : QVector<SqlTotal>();
    return true;
}

void SqlRowSource::release()
{
    if (m_cursor && !m_apart && !m_cursor->lastError().isValid()) {
        keepCursor(m_connection, m_cursorSql, std::move(m_cursor));
    } else if (m_cursor) {
        m_cursor->finish();
        m_cursor.reset();
    }
    m_cursorPos = -1;
    m_cursorEnd = -1;
    m_wholeRun = false;
    m_runSums.clear();
}

QVector<double> SqlRowSource::sums(const QStringList &fields)
{
    if (!readRecord())
        return {};
    QStringList missing;
    for (const QString &f : fields) {
        if (m_record.indexOf(f) < 0)
            return {};
        if (!m_sums.contains(f.toLower()) && !missing.contains(f, Qt::CaseInsensitive))
            missing << f;
    }
    if (!missing.isEmpty()) {
        QStringList terms;
        for (const QString &f : missing)
            terms << QStringLiteral("total(") + quoted(f) + QLatin1Char(')');
        // The pass that sums counts too: a large result is read once for both.
        const bool counting = !m_countKnown;
        if (counting)
            terms << QStringLiteral("count(*)");
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (!run(q, QStringLiteral("select ") + terms.join(QLatin1Char(',')) + QStringLiteral(" from (") + m_unordered + QLatin1Char(')'),
                 m_params)
            || !q.next())
            return {};
        for (int i = 0; i < missing.size(); ++i)
            m_sums.insert(missing[i].toLower(), q.value(i).toDouble());
        if (counting)
            noteCount(q.value(int(missing.size())).toInt());
    }
    QVector<double> result;
    for (const QString &f : fields)
        result << m_sums.value(f.toLower());
    return result;
}

bool SqlRowSource::setOrder(const QString &field, Order order)
{
    if (!readRecord())
        return false;
    if (order != Order::Query && m_record.indexOf(field) < 0)
        return false;
    release();
    m_order = field.isEmpty() ? Order::Query : order;
    m_orderField = m_order == Order::Query ? QString() : m_record.fieldName(m_record.indexOf(field));
    m_keys = Keys::NotRead;
    m_blockKeys.clear();
    return true;
}

int SqlRowSource::positionOf(const QString &keyField, const QVariant &key)
{
    if (!readRecord() || m_record.indexOf(keyField) < 0 || key.isNull())
        return -1;
    const QString terms = orderTerms();
    const QString sql = QStringLiteral("select n from (select row_number() over (") + (terms.isEmpty() ? QString() : QStringLiteral("order by ") + terms)
                        + QStringLiteral(") - 1 as n, ") + quoted(m_record.fieldName(m_record.indexOf(keyField)))
                        + QStringLiteral(" as k from (") + (m_ownOrder.isEmpty() ? m_sql : m_unordered)
                        + QStringLiteral(")) where k = ? limit 1");
    QVariantList params = m_params;
    params << key;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, sql, params) || !q.next())
        return -1;
    return q.value(0).toInt();
}

QVector<int> SqlRowSource::positionsOf(const QString &keyField, const QVariantList &keys)
{
    return findRecords(keyField, keys, nullptr);
}

QVector<int> SqlRowSource::findRecords(const QString &keyField, const QVariantList &keys, NearKeys *near)
{
    // Just after a new order the pass that keeps its block keys reads every
    // record's key in that order anyway: it finds the records without a
    // numbering of the whole result for each.
    if (readRecord() && m_keys == Keys::NotRead && !m_idField.isEmpty()
        && keyField.compare(m_idField, Qt::CaseInsensitive) == 0) {
        QHash<qint64, int> watched;
        for (const QVariant &key : keys) {
            if (!key.isNull())
                watched.insert(key.toLongLong(), -1);
        }
        if (!readKeys(&watched, near))
            return QVector<int>(keys.size(), -1);
        if (m_keys == Keys::Read) {
            QVector<int> rows;
            rows.reserve(keys.size());
            for (const QVariant &key : keys)
                rows << (key.isNull() ? -1 : watched.value(key.toLongLong(), -1));
            return rows;
        }
    }
    return RowSource::positionsOf(keyField, keys);
}

void SqlRowSource::refresh()
{
    release();
    m_countKnown = false;
    m_count = -1;
    m_sums.clear();
    m_keys = Keys::NotRead;
    m_blockKeys.clear();
}

std::unique_ptr<SqlRowSource> SqlRowSource::clone()
{
    auto copy = std::make_unique<SqlRowSource>(m_connection, m_sql, m_params);
    copy->m_record = m_record;
    copy->m_recordRead = m_recordRead;
    copy->m_ownOrder = m_ownOrder;
    copy->m_ownTerms = m_ownTerms;
    copy->m_idField = m_idField;
    copy->m_keys = m_keys;
    copy->m_blockKeys = m_blockKeys;
    copy->m_unordered = m_unordered;
    copy->m_count = m_count;
    copy->m_countKnown = m_countKnown;
    copy->m_sums = m_sums;
    copy->m_order = m_order;
    copy->m_orderField = m_orderField;
    return copy;
}

// ---------------------------------------------------------------- count apart

// A count run on a worker thread over a copy of the source, on a read-only
// connection of its own to the same file. What it finds is kept under a
// lock for the source to adopt; the copy is the worker's alone. A pass of
// a new order reads that order's first rows before it counts, and finds the
// records asked for (with the rows around them) on its way.
class SqlRowCount final : public RowCount
{
public:
    SqlRowCount(std::unique_ptr<SqlRowSource> copy, QString file, QStringList fields,
                std::optional<ReorderRequest> reorder = std::nullopt);
    ~SqlRowCount() override;
    void run(const std::function<void()> &found) override;
    void cancel() override { m_cancelled = true; }
    bool yielded() const override { return m_yielded; }
    void giveWay() { m_yielded = true; }

    bool firstRowsRead() const override { return found().firstRowsRead; }
    QVector<QVector<QVariant>> firstRows() const override { return found().firstRows; }
    bool placed() const override { return found().placed; }
    QVector<int> positions() const override { return found().positions; }
    QVector<Rows> rowsNear() const override { return found().near; }

    struct Found
    {
        int count = -1;
        QSqlRecord record; // empty when not read
        SqlRowSource::Keys keys = SqlRowSource::Keys::NotRead;
        RowSource::Order order = RowSource::Order::Query;
        QString orderField;
        QVector<QVector<QVariant>> blockKeys;
        QHash<QString, double> sums;
        bool firstRowsRead = false;
        QVector<QVector<QVariant>> firstRows;
        bool placed = false;
        QVector<int> positions;
        QVector<Rows> near;
    };
    Found found() const
    {
        QMutexLocker lock(&m_mutex);
        return m_found;
    }

private:
    static int progress(void *count);
    void work(const std::function<void()> &found);
    QVector<Rows> readNear(const QVector<int> &positions, const SqlRowSource::NearKeys &keys);

    std::unique_ptr<SqlRowSource> m_copy;
    QString m_file;
    QStringList m_fields;
    std::optional<ReorderRequest> m_reorder;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_yielded{false};
    mutable QMutex m_mutex;
    Found m_found;
};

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

// The main connection's busy handler once it has counts apart: a count
// holds a read lock on the file, which a commit waits for, so every count
// gives way (it runs again later); the wait is otherwise the connection's
// usual five seconds.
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

std::atomic<int> g_countConnections{0};

// How long the GUI thread may count a result itself before it is counted
// apart: a connection of its own (opened, its schema read) costs more than
// the count of a short result.
constexpr qint64 countHereMs = 20;

// A result of up to this many rows is tried in a new order here first (its
// keys within countHereMs); a longer one would only spend that moment before
// its first rows.
constexpr int reorderHereRows = 50000;

// Stops the statements of the GUI thread's connection that outlast countHereMs.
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
        if (d->m_clock.elapsed() >= countHereMs)
            d->m_passed = true;
        return d->m_passed ? 1 : 0;
    }
    sqlite3 *m_handle;
    QElapsedTimer m_clock;
    bool m_passed = false;
};

} // namespace

SqlRowCount::SqlRowCount(std::unique_ptr<SqlRowSource> copy, QString file, QStringList fields,
                         std::optional<ReorderRequest> reorder)
    : m_copy(std::move(copy)), m_file(std::move(file)), m_fields(std::move(fields)), m_reorder(std::move(reorder))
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
        db.setDatabaseName(m_file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open() && registerSqlFunctions(db)) {
            sqlite3 *h = handleOf(db);
            // Checked every few thousand steps of a statement: a window
            // closed or a write waiting stops the count within a moment.
            sqlite3_progress_handler(h, 2000, &SqlRowCount::progress, this);
            m_copy->m_connection = name;
            m_copy->m_apart = true;
            work(found);
            m_copy->release();
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
        }
        m_copy.reset();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Whole blocks around each record found (the rows a window shows when it
// stands on it), but those the first rows hold already: by the keys the
// pass kept around the record, else by a read of the order from there.
QVector<RowCount::Rows> SqlRowCount::readNear(const QVector<int> &positions, const SqlRowSource::NearKeys &keys)
{
    QVector<Rows> near;
    const int block = qMax(1, m_reorder->block);
    QSet<int> starts;
    for (const SqlRowSource::NearKeys::Window &w : keys.windows) {
        if (w.offset + 3 * block <= m_reorder->firstRows || starts.contains(w.offset))
            continue;
        Rows rows;
        rows.offset = w.offset;
        if (!m_copy->readByKeys(w.ids, rows.rows))
            continue;
        starts.insert(w.offset);
        near << rows;
    }
    m_copy->m_error.clear();
    for (int p : positions) {
        if (p < 0 || starts.size() >= 3)
            continue;
        const int start = qMax(0, (p / block - 1) * block);
        if (start + 3 * block <= m_reorder->firstRows || starts.contains(start))
            continue;
        starts.insert(start);
        Rows rows;
        rows.offset = start;
        if (!m_copy->fetch(start, 3 * block, rows.rows))
            return {};
        m_copy->release();
        near << rows;
    }
    return near;
}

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

sqlite3 *SqlRowSource::apartHandle(QString *file) const
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    sqlite3 *h = db.isOpen() ? handleOf(db) : nullptr;
    // Another connection sees neither a write not yet committed nor a
    // database in memory: those are read here.
    if (!h || !sqlite3_get_autocommit(h))
        return nullptr;
    const char *name = sqlite3_db_filename(h, "main");
    if (!name || !*name)
        return nullptr;
    *file = QString::fromUtf8(name);
    return h;
}

std::unique_ptr<RowCount> SqlRowSource::countApart(const QStringList &sumFields)
{
    QString file;
    sqlite3 *h = apartHandle(&file);
    if (!h)
        return nullptr;
    bool counted = false;
    {
        Deadline deadline(h);
        counted = sumFields.isEmpty() ? count() >= 0 : !sums(sumFields).isEmpty();
    }
    if (counted)
        return nullptr;
    m_error.clear();
    sqlite3_busy_handler(h, &giveWayToWrite, nullptr);
    auto copy = clone();
    copy->m_error.clear();
    return std::make_unique<SqlRowCount>(std::move(copy), file, sumFields);
}

Reorder SqlRowSource::reorderApart(const ReorderRequest &request)
{
    Reorder r;
    const auto placeHere = [&] {
        r.positions = request.keyField.isEmpty() || request.keys.isEmpty() ? QVector<int>(request.keys.size(), -1)
                                                                            : positionsOf(request.keyField, request.keys);
        r.placed = true;
    };
    QString file;
    sqlite3 *h = apartHandle(&file);
    if (!h) {
        placeHere();
        return r;
    }
    // A short result: its keys, and so the records' rows, within a moment.
    if (m_countKnown && m_count <= reorderHereRows) {
        bool passed = false;
        {
            Deadline deadline(h);
            placeHere();
            if (m_keys == Keys::NotRead)
                readKeys();
            passed = deadline.passed();
        }
        if (!passed)
            return r;
        r.placed = false;
        r.positions.clear();
        m_error.clear();
    }
    // The first rows straight off an index come at once; a sort of the
    // whole result goes beside the window with the rest.
    if (request.firstRows > 0) {
        QVector<QVector<QVariant>> rows;
        bool read = false, passed = false;
        {
            Deadline deadline(h);
            read = readTop(request.firstRows, rows);
            passed = deadline.passed();
        }
        if (read && !passed) {
            r.firstRowsRead = true;
            r.firstRows = rows;
            if (rows.size() < request.firstRows) { // the whole result: placed here at once
                placeHere();
                return r;
            }
        } else {
            m_error.clear();
        }
    }
    sqlite3_busy_handler(h, &giveWayToWrite, nullptr);
    auto copy = clone();
    copy->m_error.clear();
    ReorderRequest rest = request;
    if (r.firstRowsRead)
        rest.firstRows = 0;
    r.apart = std::make_unique<SqlRowCount>(std::move(copy), file, request.sumFields, rest);
    return r;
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

// ---------------------------------------------------------------- SQL's total()

void SqlTotal::step(double r)
{
    // volatile: each addition rounded as SQLite's own, never fused or reordered.
    volatile double sum = m_sum;
    volatile double t = sum + r;
    if (std::fabs(sum) > std::fabs(r))
        m_error += (sum - t) + r;
    else
        m_error += (r - t) + sum;
    m_sum = t;
}

void SqlTotal::stepInteger(qint64 v)
{
    constexpr qint64 exact = 4503599627370496LL; // 2^52: larger integers go in two exact parts
    if (v <= -exact || v >= exact) {
        const qint64 small = v % 16384;
        step(double(v - small));
        step(double(small));
    } else {
        step(double(v));
    }
}

void SqlTotal::add(const QVariant &value)
{
    if (value.isNull())
        return;
    bool integer = false;
    qint64 integerValue = 0;
    double real = 0;
    // What the driver hands out is read in place: a column of every row passes here.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        integer = true;
        integerValue = *static_cast<const qlonglong *>(value.constData());
        break;
    case QMetaType::Double:
        real = *static_cast<const double *>(value.constData());
        break;
    case QMetaType::QString:
        real = leadingNumber(*static_cast<const QString *>(value.constData()), &integer, &integerValue);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Long:
    case QMetaType::Short:
        integer = true;
        integerValue = value.toLongLong();
        break;
    case QMetaType::Float:
    case QMetaType::ULongLong:
        real = value.toDouble();
        break;
    case QMetaType::QByteArray:
        real = leadingNumber(QString::fromUtf8(value.toByteArray()), &integer, &integerValue);
        break;
    default:
        real = leadingNumber(value.toString(), &integer, &integerValue);
        break;
    }
    if (!compensatedTotals()) {
        m_sum += integer ? double(integerValue) : real;
        return;
    }
    if (!m_approx) {
        qint64 next = 0;
        if (integer && !qAddOverflow(m_integer, integerValue, &next)) {
            m_integer = next;
            return;
        }
        // Leaves exact integers: the sum so far goes on compensated.
        constexpr qint64 exact = 4503599627370496LL;
        if (m_integer <= -exact || m_integer >= exact) {
            const qint64 small = m_integer % 16384;
            m_sum = double(m_integer - small);
            m_error = double(small);
        } else {
            m_sum = double(m_integer);
            m_error = 0;
        }
        m_approx = true;
    }
    if (integer)
        stepInteger(integerValue);
    else
        step(real);
}

double SqlTotal::value() const
{
    if (!compensatedTotals())
        return m_sum;
    if (!m_approx)
        return double(m_integer);
    return std::isfinite(m_error) ? m_sum + m_error : m_sum;
}
