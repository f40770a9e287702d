#include "shell/sqlrowsource.h"

#include "shell/dataaccess.h"
#include "shell/sqlfunctions.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QMutex>
#include <QElapsedTimer>
#include <QSet>

#include <atomic>

#include <sqlite3.h>

namespace {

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

} // namespace

SqlRowSource::SqlRowSource(QString connectionName, QString sql, QVariantList params)
    : m_connection(std::move(connectionName)), m_sql(subqueryBody(std::move(sql))), m_params(std::move(params))
{
    m_unordered = unorderedBody(m_sql);
}

SqlRowSource::~SqlRowSource() = default;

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
        rows.append(std::move(row));
        ++m_cursorPos;
    }
    return true;
}

void SqlRowSource::noteCount(int rows)
{
    m_count = rows;
    m_countKnown = true;
    // The keys wait for the first far jump: their ordered pass costs many
    // counts, and the first screen and its footers must not wait for it.
}

bool SqlRowSource::readKeys(QHash<qint64, int> *watched)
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
    for (; usable && q.next(); ++row) {
        for (int i = 0; i <= last; ++i)
            current[i] = q.value(columns[i]);
        const int idType = current[last].metaType().id();
        usable = !current[last].isNull() && (idType == QMetaType::LongLong || idType == QMetaType::Int);
        if (usable && watched) {
            const auto w = watched->find(current[last].toLongLong());
            if (w != watched->end() && w.value() < 0)
                w.value() = row;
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
    } else if (offset == 0 && !titleSorted()) {
        // From the top in the statement's own order the statement runs as it is.
        sql = m_sql;
    } else {
        sql = orderedStatement() + QStringLiteral(" limit -1 offset ?");
        params << offset;
    }
    m_cursor = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connection, false));
    if (!run(*m_cursor, sql, params)) {
        m_cursor.reset();
        return false;
    }
    if (!m_recordRead)
        noteRecord(m_cursor->record());
    if (m_cursor->lastError().isValid()) {
        m_error = m_cursor->lastError().text();
        release();
        return false;
    }
    m_cursorPos = offset;
    m_cursorEnd = limitEnd;
    return true;
}

void SqlRowSource::release()
{
    if (m_cursor) {
        m_cursor->finish();
        m_cursor.reset();
    }
    m_cursorPos = -1;
    m_cursorEnd = -1;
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
        if (!readKeys(&watched))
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
// lock for the source to adopt; the copy is the worker's alone.
class SqlRowCount final : public RowCount
{
public:
    SqlRowCount(std::unique_ptr<SqlRowSource> copy, QString file, QStringList fields);
    ~SqlRowCount() override;
    void run(const std::function<void()> &found) override;
    void cancel() override { m_cancelled = true; }
    bool yielded() const override { return m_yielded; }
    void giveWay() { m_yielded = true; }

    struct Found
    {
        int count = -1;
        QSqlRecord record; // empty when not read
        SqlRowSource::Keys keys = SqlRowSource::Keys::NotRead;
        RowSource::Order order = RowSource::Order::Query;
        QString orderField;
        QVector<QVector<QVariant>> blockKeys;
        QHash<QString, double> sums;
    };
    Found found() const
    {
        QMutexLocker lock(&m_mutex);
        return m_found;
    }

private:
    static int progress(void *count);
    void work(const std::function<void()> &found);

    std::unique_ptr<SqlRowSource> m_copy;
    QString m_file;
    QStringList m_fields;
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

int pastDeadline(void *clock)
{
    return static_cast<QElapsedTimer *>(clock)->elapsed() >= countHereMs ? 1 : 0;
}

} // namespace

SqlRowCount::SqlRowCount(std::unique_ptr<SqlRowSource> copy, QString file, QStringList fields)
    : m_copy(std::move(copy)), m_file(std::move(file)), m_fields(std::move(fields))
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

void SqlRowCount::work(const std::function<void()> &found)
{
    SqlRowSource &s = *m_copy;
    const auto stopped = [this] { return m_cancelled || m_yielded; };
    // The pass that keeps the far-jump keys counts too: the end of the
    // result is then reached in one block as soon as it is counted.
    if (stopped() || !s.readKeys() || stopped())
        return;
    if (!s.m_countKnown && (s.count() < 0 || stopped()))
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_found.count = s.m_count;
        if (s.m_recordRead)
            m_found.record = s.m_record;
        m_found.keys = s.m_keys;
        m_found.order = s.m_order;
        m_found.orderField = s.m_orderField;
        m_found.blockKeys = s.m_blockKeys;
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

std::unique_ptr<RowCount> SqlRowSource::countApart(const QStringList &sumFields)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    sqlite3 *h = db.isOpen() ? handleOf(db) : nullptr;
    // Another connection sees neither a write not yet committed nor a
    // database in memory: those are counted here.
    if (!h || !sqlite3_get_autocommit(h))
        return nullptr;
    const char *file = sqlite3_db_filename(h, "main");
    if (!file || !*file)
        return nullptr;
    QElapsedTimer clock;
    clock.start();
    sqlite3_progress_handler(h, 1000, &pastDeadline, &clock);
    const bool counted = sumFields.isEmpty() ? count() >= 0 : !sums(sumFields).isEmpty();
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    if (counted)
        return nullptr;
    m_error.clear();
    sqlite3_busy_handler(h, &giveWayToWrite, nullptr);
    auto copy = clone();
    copy->m_error.clear();
    return std::make_unique<SqlRowCount>(std::move(copy), QString::fromUtf8(file), sumFields);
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
