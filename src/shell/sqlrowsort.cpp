// A new order of a row source: its first rows, the records found in it
// with the rows around them, here within a moment or beside the window.
#include "shell/sqlrowcount.h"
#include "shell/sqlorderby.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A result of up to this many rows is tried in a new order here first (its
// keys within countHereMs); a longer one would only spend that moment before
// its first rows.
constexpr int reorderHereRows = 50000;

} // namespace

// The pass of a new order, beside the window: the order's first rows before
// it counts, the records asked for (with the rows around them) found on its
// way, then the count and the sums as a count apart brings them.
class SqlRowReorder final : public SqlRowCount
{
public:
    SqlRowReorder(std::unique_ptr<SqlRowSource> copy, SqlApartFile where, ReorderRequest request)
        : SqlRowCount(std::move(copy), std::move(where), request.sumFields), m_request(std::move(request))
    {
    }

    bool firstRowsRead() const override { return placing().firstRowsRead; }
    QVector<QVector<QVariant>> firstRows() const override { return placing().firstRows; }
    bool placed() const override { return placing().placed; }
    QVector<int> positions() const override { return placing().positions; }
    QVector<Rows> rowsNear() const override { return placing().near; }

private:
    struct Placing
    {
        bool firstRowsRead = false;
        QVector<QVector<QVariant>> firstRows;
        bool placed = false;
        QVector<int> positions;
        QVector<Rows> near;
    };
    Placing placing() const
    {
        QMutexLocker lock(&m_mutex);
        return m_placing;
    }
    void work(const std::function<void()> &found) override;
    QVector<Rows> readNear(const QVector<int> &positions, const SqlRowSource::NearKeys &keys);

    ReorderRequest m_request;
    Placing m_placing;
};

void SqlRowReorder::work(const std::function<void()> &found)
{
    SqlRowSource &s = *m_copy;
    if (m_request.firstRows > 0) {
        QVector<QVector<QVariant>> rows;
        if (stopped() || !s.readTop(m_request.firstRows, rows) || stopped())
            return;
        {
            QMutexLocker lock(&m_mutex);
            m_placing.firstRows = rows;
            m_placing.firstRowsRead = true;
        }
        found();
    }
    // The pass that keeps the new order's far-jump keys finds the records
    // asked for on the way.
    QVector<int> positions;
    SqlRowSource::NearKeys nearKeys;
    if (!m_request.keyField.isEmpty() && !m_request.keys.isEmpty()) {
        nearKeys.block = qMax(1, m_request.block);
        positions = s.findRecords(m_request.keyField, m_request.keys, &nearKeys);
        if (stopped() || !s.m_error.isEmpty())
            return;
        if (s.m_keys != SqlRowSource::Keys::Read)
            nearKeys.windows.clear();
    }
    if (!countWithKeys())
        return;
    const QVector<Rows> near = readNear(positions, nearKeys);
    if (stopped() || !s.m_error.isEmpty())
        return;
    {
        QMutexLocker lock(&m_mutex);
        noteCounted();
        m_placing.positions = positions.isEmpty() ? QVector<int>(m_request.keys.size(), -1) : positions;
        m_placing.near = near;
        m_placing.placed = true;
    }
    found();
    sum(found);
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
    if (!run(q, QStringLiteral("select * from (") + m_unordered + QStringLiteral(") where ") + sqlorder::quoted(m_idField)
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
    const QList<SqlOrderTerm> terms = keyTerms();
    if (!titleSorted() || terms.isEmpty())
        return false;
    QStringList names;
    for (const SqlOrderTerm &t : terms)
        names << sqlorder::quoted(t.column);
    if (terms.last().column != m_idField)
        names << sqlorder::quoted(m_idField);
    QVariantList params = m_params;
    params << limit;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from (") + sortBody()
                    + QStringLiteral(") order by ") + sqlorder::orderSql(terms, true) + QStringLiteral(" limit ?"),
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
            SqliteTotal total;
            for (const QVector<QVariant> &row : std::as_const(rows))
                total.add(row[c]);
            m_sums.insert(key, total.value());
        }
    }
    return true;
}

int SqlRowSource::positionOf(const QString &keyField, const QVariant &key)
{
    if (!readRecord() || m_record.indexOf(keyField) < 0 || key.isNull())
        return -1;
    // Numbered as the rows are read: the statement's own order as it hands
    // the rows out, or the new order over the rows it sorts.
    const QString over = titleSorted() ? QStringLiteral("order by ") + sqlorder::orderSql(sortTerms(), true) : QString();
    const QString sql = QStringLiteral("select n from (select row_number() over (") + over + QStringLiteral(") - 1 as n, ")
                        + sqlorder::quoted(m_record.fieldName(m_record.indexOf(keyField))) + QStringLiteral(" as k from (")
                        + (titleSorted() ? sortBody() : m_sql) + QStringLiteral(")) where k = ? limit 1");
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

// Whole blocks around each record found (the rows a window shows when it
// stands on it), but those the first rows hold already: by the keys the
// pass kept around the record, else by a read of the order from there.
QVector<RowCount::Rows> SqlRowReorder::readNear(const QVector<int> &positions, const SqlRowSource::NearKeys &keys)
{
    QVector<Rows> near;
    const int block = qMax(1, m_request.block);
    QSet<int> starts;
    for (const SqlRowSource::NearKeys::Window &w : keys.windows) {
        if (w.offset + 3 * block <= m_request.firstRows || starts.contains(w.offset))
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
        if (start + 3 * block <= m_request.firstRows || starts.contains(start))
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

Reorder SqlRowSource::reorderApart(const ReorderRequest &request)
{
    Reorder r;
    const auto placeHere = [&] {
        r.positions = request.keyField.isEmpty() || request.keys.isEmpty() ? QVector<int>(request.keys.size(), -1)
                                                                            : positionsOf(request.keyField, request.keys);
        r.placed = true;
    };
    SqlApartFile where;
    sqlite3 *h = apartHandle(&where);
    if (!h) {
        placeHere();
        return r;
    }
    // A short result: its keys, and so the records' rows, within a moment.
    const int size = m_countKnown ? m_count : m_lastCount;
    if (size >= 0 && size <= reorderHereRows) {
        bool passed = false;
        {
            sqlapart::Deadline deadline(h);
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
            sqlapart::Deadline deadline(h);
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
    sqlite3_busy_handler(h, &sqlapart::giveWayToWrite, nullptr);
    auto copy = clone();
    copy->m_error.clear();
    ReorderRequest rest = request;
    if (r.firstRowsRead)
        rest.firstRows = 0;
    r.apart = std::make_unique<SqlRowReorder>(std::move(copy), std::move(where), std::move(rest));
    return r;
}
