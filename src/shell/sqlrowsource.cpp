#include "shell/sqlrowsource.h"

#include "shell/dataaccess.h"
#include "shell/sqlkeptstatements.h"
#include "shell/sqlorderby.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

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

} // namespace

SqlRowSource::SqlRowSource(QString connectionName, QString sql, QVariantList params)
    : m_connection(std::move(connectionName)), m_sql(sqlorder::subqueryBody(std::move(sql))), m_params(std::move(params))
{
    m_unordered = sqlorder::unorderedBody(m_sql);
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
    m_ownTerms = sqlorder::ownOrderTerms(m_sql, m_record);
    // Rows that sort alike (a statement without a full order) are told
    // apart by the record's own key; the key read checks it is one. Rows of
    // a new order are read by it.
    m_idField.clear();
    m_ownOrderKnown = !m_ownTerms.isEmpty() || sqlorder::lastTopLevelOrderBy(m_sql) < 0;
    for (const QLatin1String name : {QLatin1String("Autoid"), QLatin1String("id")}) {
        if (m_idField.isEmpty() && m_record.indexOf(name) >= 0)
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

bool SqlRowSource::ownOrderTotal() const
{
    return !m_idField.isEmpty() && !m_ownTerms.isEmpty() && m_ownTerms.last().column == m_idField;
}

QString SqlRowSource::sortBody() const
{
    if (ownOrderTotal())
        return m_unordered;
    // The rows numbered as the statement hands them out (its ORDER BY, or
    // SQLite's order where that leaves ties): the number is the rows' order
    // in the window too. The number comes last, after the record's columns.
    return QStringLiteral("select *, row_number() over () as ") + sqlorder::quoted(statementRowColumn())
           + QStringLiteral(" from (") + m_sql + QLatin1Char(')');
}

QList<SqlOrderTerm> SqlRowSource::sortTerms() const
{
    QList<SqlOrderTerm> terms{{m_orderField, QStringLiteral("nocase"), m_order == Order::Descending}};
    if (ownOrderTotal()) {
        for (const SqlOrderTerm &t : m_ownTerms)
            terms << SqlOrderTerm{t.column, QString(), t.desc};
    } else {
        terms << SqlOrderTerm{statementRowColumn(), QString(), false};
    }
    return terms;
}

QList<SqlOrderTerm> SqlRowSource::keyTerms() const
{
    if (m_idField.isEmpty())
        return {};
    if (titleSorted())
        return sortTerms();
    if (!m_ownOrderKnown)
        return {};
    QList<SqlOrderTerm> terms = m_ownTerms;
    // An order that already ends with the key rising needs it once.
    if (terms.isEmpty() || terms.last().column != m_idField || terms.last().desc)
        terms << SqlOrderTerm{m_idField, QString(), false};
    return terms;
}

QString SqlRowSource::orderedStatement() const
{
    // The statement's own order needs no outer ORDER BY: the subquery delivers it.
    if (!titleSorted())
        return QStringLiteral("select * from (") + m_sql + QLatin1Char(')');
    return QStringLiteral("select * from (") + sortBody() + QStringLiteral(") order by ")
           + sqlorder::orderSql(sortTerms(), true);
}

bool SqlRowSource::fetch(int offset, int limit, QVector<QVector<QVariant>> &rows)
{
    rows.clear();
    // Before the columns are known the order is the statement's own, which
    // needs no terms: the first read tells the columns.
    if (!m_recordRead && m_order != Order::Query && !readRecord())
        return false;
    if ((!(m_cursor || m_windowed) || m_cursorPos != offset) && !openCursor(offset))
        return false;
    const int columns = m_record.count();
    while (rows.size() < limit) {
        if (m_windowed) {
            if (m_windowAt < m_window.size()) {
                rows.append(std::move(m_window[m_windowAt++]));
                ++m_cursorPos;
                continue;
            }
            if (m_window.size() == cursorWindow) {
                if (!openCursor(m_cursorPos, true)) // read on past a window, as below
                    return false;
                continue;
            }
            release(); // the window held the end
            break;
        }
        if (!m_cursor->next()) {
            if (!m_cursor->lastError().isValid() && m_cursorPos == m_cursorEnd) {
                // Read on past a window: the rows are read in turn (an
                // export, a print), and the rest is sorted once.
                if (!openCursor(m_cursorPos, true))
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
    const QList<SqlOrderTerm> terms = keyTerms();
    if (terms.isEmpty()) {
        m_keys = Keys::Unusable;
        return true;
    }
    QVector<int> columns;
    QString sql;
    // The term that tells rows apart comes last; the record's key after it
    // when that is another (the statement's row number).
    const int last = int(terms.size()) - 1;
    const bool keyApart = terms.last().column != m_idField;
    if (titleSorted() || ownOrderTotal()) {
        // An order the key terms settle alone gives the same rows whatever
        // else is read: only the key columns are read and sorted.
        QStringList names;
        for (const SqlOrderTerm &t : terms) {
            columns << int(names.size());
            names << sqlorder::quoted(t.column);
        }
        if (keyApart) {
            columns << int(names.size());
            names << sqlorder::quoted(m_idField);
        }
        sql = QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from (")
              + (titleSorted() ? sortBody() : m_unordered) + QStringLiteral(") order by ") + sqlorder::orderSql(terms, true);
    } else {
        // The same statement a read from the top runs, so the keys follow
        // the very order the rows are shown in.
        for (const SqlOrderTerm &t : terms)
            columns << m_record.indexOf(t.column);
        sql = m_sql;
    }
    const int idAt = int(columns.size()) - 1;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, sql, m_params))
        return false;
    QVector<QVariant> previous, current(columns.size());
    bool usable = true;
    int row = 0;
    const int ring = near && near->block > 0 ? 2 * near->block : 0;
    if (ring > 0)
        near->recent.resize(ring);
    const auto integer = [](const QVariant &v) {
        const int type = v.metaType().id();
        return !v.isNull() && (type == QMetaType::LongLong || type == QMetaType::Int);
    };
    for (; usable && q.next(); ++row) {
        for (int i = 0; i <= idAt; ++i)
            current[i] = q.value(columns[i]);
        usable = integer(current[last]) && integer(current[idAt]);
        const qint64 id = usable ? current[idAt].toLongLong() : 0;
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
        // Rows that may sort alike must come by their key (rising, or falling
        // for a falling last term), or a range on the key would skip or
        // repeat them: such an order is read by offset.
        if (usable && row > 0) {
            bool alike = true;
            for (int i = 0; i < last && alike; ++i)
                alike = sqlorder::maybeEqual(current[i], previous[i]);
            usable = !alike
                     || (terms[last].desc ? current[last].toLongLong() < previous[last].toLongLong()
                                          : current[last].toLongLong() > previous[last].toLongLong());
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

bool SqlRowSource::openCursor(int offset, bool readingOn)
{
    release();
    if (offset >= keyStride && !readKeys())
        return false;
    const int block = m_keys == Keys::Read ? qMin(offset / keyStride, int(m_blockKeys.size()) - 1) : 0;
    QString sql;
    QVariantList params = m_params;
    int limitEnd = -1;
    // A read to the end has no LIMIT at all: with one SQLite sorts into a
    // b-tree that keeps every row in order as it comes (made to drop the rows
    // past a small limit), which costs about twice its merge sort. Its few
    // rows before the offset are then stepped over here.
    int stepOver = 0;
    if (offset >= keyStride && block > 0) {
        const QList<SqlOrderTerm> terms = keyTerms();
        const QString body = titleSorted() ? sortBody() : m_sql;
        const int skip = offset - block * keyStride;
        // A limit lets SQLite keep only the rows it hands out instead of
        // sorting all the rest; reading on past it reopens from there
        // without one. The rows before the offset are skipped by SQLite,
        // which makes no columns of theirs.
        const QString from = body + QStringLiteral(") where ") + sqlorder::startCondition(terms, m_blockKeys[block], params)
                             + QStringLiteral(" order by ") + sqlorder::orderSql(terms, true);
        sql = QStringLiteral("select * from (") + from;
        if (readingOn) {
            stepOver = skip;
        } else {
            QVariantList keyParams = params;
            keyParams << cursorWindow << skip;
            const int byKeys = titleSorted() ? openWindowByKeys(offset, QStringLiteral("select ") + sqlorder::quoted(m_idField)
                                                                            + QStringLiteral(" from (") + from,
                                                                        keyParams)
                                             : 0;
            if (byKeys != 0)
                return byKeys > 0;
            sql += QStringLiteral(" limit ? offset ?");
            params << cursorWindow << skip;
            limitEnd = offset + cursorWindow;
        }
    } else if (offset > 0 && titleSorted() && m_keys == Keys::Read) {
        // Near the top of a new order whose keys are read: the limit lets
        // SQLite keep the rows up to the block's end instead of sorting all.
        sql = orderedStatement();
        if (readingOn) {
            stepOver = offset;
        } else {
            QVariantList keyParams = params;
            keyParams << cursorWindow << offset;
            const int byKeys = openWindowByKeys(offset,
                                                QStringLiteral("select ") + sqlorder::quoted(m_idField) + QStringLiteral(" from (")
                                                    + sortBody() + QStringLiteral(") order by ")
                                                    + sqlorder::orderSql(sortTerms(), true),
                                                keyParams);
            if (byKeys != 0)
                return byKeys > 0;
            sql += QStringLiteral(" limit ? offset ?");
            params << cursorWindow << offset;
            limitEnd = offset + cursorWindow;
        }
    } else if (offset == 0) {
        // From the top: the statement as it is, or in its new order.
        sql = orderedStatement();
        if (!titleSorted())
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
    for (int i = 0; i < stepOver && m_cursor->next(); ++i) {
    }
    m_cursorPos = offset;
    m_cursorEnd = limitEnd;
    // A read from the top counts and sums on its way while the count is not
    // known; once it is (and with it the footers' sums), a read in turn to
    // the end (an export) has nothing to find that way.
    m_wholeRun = offset == 0 && !m_countKnown;
    m_runSums = m_wholeRun ? QVector<SqliteTotal>(m_record.count()) : QVector<SqliteTotal>();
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
    m_windowed = false;
    m_window.clear();
    m_windowAt = 0;
    m_wholeRun = false;
    m_runSums.clear();
}

int SqlRowSource::openWindowByKeys(int offset, const QString &keysSql, const QVariantList &params)
{
    if (m_idField.isEmpty())
        return 0;
    m_error.clear();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, keysSql + QStringLiteral(" limit ? offset ?"), params))
        return -1;
    QVector<qint64> ids;
    bool usable = true;
    while (usable && q.next()) {
        const QVariant id = q.value(0);
        const int type = id.metaType().id();
        usable = !id.isNull() && (type == QMetaType::LongLong || type == QMetaType::Int);
        ids << id.toLongLong();
    }
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        return -1;
    }
    q.finish();
    QVector<QVector<QVariant>> rows;
    if (!usable)
        return 0;
    if (!ids.isEmpty() && !readByKeys(ids, rows)) {
        // A statement that failed, or rows changed since their keys were read.
        return m_error.isEmpty() ? 0 : -1;
    }
    m_windowed = true;
    m_window = std::move(rows);
    m_windowAt = 0;
    m_cursorPos = offset;
    m_cursorEnd = offset + cursorWindow;
    return 1;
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
            terms << QStringLiteral("total(") + sqlorder::quoted(f) + QLatin1Char(')');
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
    // A new order is a new read: its count and sums are those of the moment
    // it is read, with the rows, not those of an earlier read. The count
    // known stays a hint of the result's size.
    if (m_countKnown)
        m_lastCount = m_count;
    m_countKnown = false;
    m_count = -1;
    m_sums.clear();
    return true;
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
    copy->m_ownTerms = m_ownTerms;
    copy->m_ownOrderKnown = m_ownOrderKnown;
    copy->m_lastCount = m_lastCount;
    copy->m_readsTemp = m_readsTemp;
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
