// A large result read from its row source in blocks as rows are shown.

#include "platform/windows/gridmodel.h"
#include "platform/windows/gridblocks.h"

#include "platform/rowsource.h"

#include <QElapsedTimer>

#include <memory>
#include <utility>

int GridModel::blockRows() { return gridBlockRows; }
int GridModel::cacheRows() { return gridBlockRows * gridCacheBlocks; }

int GridModel::heldRowCount() const
{
    if (!m_source)
        return m_rows.size();
    int n = 0;
    for (const auto &block : m_blocks)
        n += block.size();
    return n;
}

const QVector<QVariant> *GridModel::rowAt(int row) const
{
    if (!m_source)
        return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
    if (row < 0 || row >= m_sourceCount)
        return nullptr;
    if (m_sortApart) {
        // A row the view points at shows its record until the new order places it.
        const int i = int(m_follow.indexOf(row));
        if (i >= 0 && i < m_followRows.size() && !m_followRows[i].isEmpty())
            return &m_followRows[i];
    }
    const int block = row / gridBlockRows;
    auto it = m_blocks.find(block);
    if (it == m_blocks.end() && m_sortApart) {
        // A new order is read apart: no block of it is read here meanwhile.
        if (m_noWait)
            return nullptr;
        const_cast<GridModel *>(this)->settleSort();
        if (!m_source || row >= m_sourceCount)
            return nullptr;
        it = m_blocks.find(block);
    }
    if (it == m_blocks.end()) {
        QVector<QVector<QVariant>> rows;
        const bool ok = m_source->fetch(block * gridBlockRows, gridBlockRows, rows);
        queueRelease();
        if (!ok)
            return nullptr;
        keepBlock(block, std::move(rows));
        it = m_blocks.find(block);
    } else if (m_blockUse.last() != block) {
        m_blockUse.removeOne(block);
        m_blockUse.append(block);
    }
    const int i = row - block * gridBlockRows;
    return i < it->size() ? &(*it)[i] : nullptr;
}

bool GridModel::forEachRow(const std::function<bool(int row, const QVector<QVariant> &values)> &each) const
{
    if (!m_source) {
        for (int r = 0; r < m_rows.size(); ++r)
            if (!each(r, m_rows[r]))
                break;
        return true;
    }
    if (m_countPending || m_sortApart)
        const_cast<GridModel *>(this)->settleCount(); // the order and the count; sums apart go on
    // Read on in long steps, apart from the blocks of the screen: the rows
    // read in turn would otherwise push every screen block out of the cache
    // and be copied into it on their way.
    const int count = m_sourceCount;
    QVector<QVector<QVariant>> rows;
    bool ok = true;
    for (int at = 0; ok && at < count;) {
        rows.clear();
        ok = m_source->fetch(at, qMin(inTurnRows, count - at), rows);
        if (!ok || rows.isEmpty())
            break;
        applyEdits(rows);
        for (const QVector<QVariant> &r : std::as_const(rows)) {
            if (!each(at++, r)) {
                queueRelease();
                return true;
            }
        }
    }
    queueRelease();
    return ok;
}

namespace {

// Values set in rows of a large source, put back into a row read again.
void applyEditsTo(QVector<QVariant> &row, int fields, int key, const QHash<QString, QHash<int, QVariant>> &edits)
{
    row.resize(fields);
    if (key < 0)
        return;
    const auto edited = edits.constFind(row[key].toString());
    if (edited != edits.constEnd())
        for (auto e = edited->cbegin(); e != edited->cend(); ++e)
            row[e.key()] = e.value();
}

// A source's read apart with the model's edits applied, as forEachRow hands
// the rows over; what it needs of the model is copied, so the worker touches
// nothing the GUI thread changes.
class GridRowRead final : public RowRead
{
public:
    GridRowRead(std::unique_ptr<RowRead> read, int fields, int key, QHash<QString, QHash<int, QVariant>> edits)
        : m_read(std::move(read)), m_fields(fields), m_key(key), m_edits(std::move(edits))
    {
    }
    bool run(const std::function<bool(int row, const QVector<QVariant> &values)> &each) override
    {
        return m_read->run([&](int row, const QVector<QVariant> &values) {
            if (values.size() == m_fields && m_key < 0)
                return each(row, values);
            QVector<QVariant> edited = values;
            applyEditsTo(edited, m_fields, m_key, m_edits);
            return each(row, edited);
        });
    }
    void cancel() override { m_read->cancel(); }
    bool cancelled() const override { return m_read->cancelled(); }
    QString lastError() const override { return m_read->lastError(); }

private:
    std::unique_ptr<RowRead> m_read;
    int m_fields;
    int m_key;
    QHash<QString, QHash<int, QVariant>> m_edits;
};

} // namespace

std::unique_ptr<RowRead> GridModel::readApart() const
{
    std::unique_ptr<RowRead> read = m_source ? m_source->readApart() : nullptr;
    if (!read)
        return nullptr;
    const int key = m_edits.isEmpty() ? -1 : fieldIndex(keyField());
    return std::make_unique<GridRowRead>(std::move(read), int(m_fields.size()), key, m_edits);
}

void GridModel::keepBlock(int block, QVector<QVector<QVariant>> rows) const
{
    applyEdits(rows);
    m_blockUse.removeOne(block);
    while (m_blocks.size() >= gridCacheBlocks && !m_blockUse.isEmpty() && !m_blocks.contains(block))
        m_blocks.remove(m_blockUse.takeFirst());
    m_blocks.insert(block, std::move(rows));
    m_blockUse.append(block);
}

// Rows read from `offset` (a block's first row) go into the cache by whole
// blocks; a part of a block only when it ends the result.
void GridModel::keepRows(int offset, QVector<QVector<QVariant>> rows, bool toEnd) const
{
    if (offset % gridBlockRows != 0)
        return;
    for (int at = 0; at < rows.size(); at += gridBlockRows) {
        const int n = qMin(gridBlockRows, int(rows.size()) - at);
        if (n < gridBlockRows && !toEnd)
            break;
        keepBlock((offset + at) / gridBlockRows, rows.mid(at, n));
    }
}

void GridModel::applyEdits(QVector<QVector<QVariant>> &rows) const
{
    const int key = m_edits.isEmpty() ? -1 : fieldIndex(keyField());
    for (auto &r : rows)
        applyEditsTo(r, int(m_fields.size()), key, m_edits);
}

QVector<QVariant> *GridModel::mutableRowAt(int row)
{
    return const_cast<QVector<QVariant> *>(rowAt(row));
}

void GridModel::noteEdit(int row, int field, const QVariant &value)
{
    if (!m_source)
        return;
    const int key = fieldIndex(keyField());
    if (const QVector<QVariant> *r = key >= 0 ? rowAt(row) : nullptr)
        m_edits[r->at(key).toString()].insert(field, value);
}

QString GridModel::keyField() const
{
    if (!m_keyField.isEmpty())
        return m_keyField;
    return fieldIndex(QStringLiteral("Autoid")) >= 0 ? QStringLiteral("Autoid") : QString();
}

// Blocks read in one go (print, export) continue one read; it ends when
// control returns to the event loop.
void GridModel::queueRelease() const
{
    if (m_releaseQueued)
        return;
    m_releaseQueued = true;
    QMetaObject::invokeMethod(
        const_cast<GridModel *>(this),
        [this] {
            m_releaseQueued = false;
            if (m_source && !m_holdRead)
                m_source->release();
        },
        Qt::QueuedConnection);
}

void GridModel::dropSource()
{
    stopCountApart();
    endSortApart();
    m_apartRuns = 0;
    m_countPending = false;
    m_growing = false;
    m_holdRead = false;
    m_edits.clear();
    if (m_source)
        m_source->release();
    m_source.reset();
    m_sourceCount = 0;
    releaseRowsLater();
}

// Tens of thousands of cells freed at once hold back the first paint of the
// rows that replace them (and the next allocations, which consolidate the
// freed memory): they go once control is back in the event loop.
void GridModel::releaseRowsLater()
{
    m_blockUse.clear();
    if (m_blocks.isEmpty() && m_rows.isEmpty())
        return;
    struct Held
    {
        QHash<int, QVector<QVector<QVariant>>> blocks;
        QVector<QVector<QVariant>> rows;
    };
    auto held = std::make_shared<Held>(Held{std::exchange(m_blocks, {}), std::exchange(m_rows, {})});
    QMetaObject::invokeMethod(this, [held] {}, Qt::QueuedConnection);
}

bool GridModel::setRowSource(std::shared_ptr<RowSource> source, const QString &keyField)
{
    if (m_countLater && source && source->knownCount() < 0)
        return setRowSourceCountingLater(std::move(source), keyField);
    const int count = source ? source->count() : -1;
    const QStringList fields = count >= 0 ? source->fields() : QStringList();
    if (count < 0 || fields.isEmpty()) {
        setRows({}, {});
        return false;
    }
    m_keyField = keyField;
    if (count <= wholeReadLimit()) {
        QVector<QVector<QVariant>> rows;
        const bool ok = source->fetch(0, count, rows);
        source->release();
        setRows(fields, std::move(rows));
        return ok;
    }
    beginResetModel();
    takeFields(fields);
    dropSource();
    m_arrival.clear();
    m_source = std::move(source);
    m_sourceCount = count;
    m_order = {-1, Qt::AscendingOrder};
    invalidateCaches();
    endResetModel();
    return true;
}

// The first block tells whether the result is small; a larger one is shown
// from that block while its count waits for settleCount().
bool GridModel::setRowSourceCountingLater(std::shared_ptr<RowSource> source, const QString &keyField)
{
    const int first = qMin(gridBlockRows, wholeReadLimit() + 1);
    QVector<QVector<QVariant>> rows;
    QElapsedTimer clock;
    clock.start();
    const bool ok = source->fetch(0, first, rows);
    const QStringList fields = ok ? source->fields() : QStringList();
    if (fields.isEmpty()) {
        source->release();
        setRows({}, {});
        return false;
    }
    m_keyField = keyField;
    if (rows.size() < first) {
        source->release();
        setRows(fields, std::move(rows));
        // The footers as the source summed the rows on their way (SQL's own
        // rule), so the figure is the one a larger result of the same rows shows.
        for (const QString &f : footerFields())
            if (source->sumsKnown({f}))
                m_sumCache.insert(fieldIndex(f), source->sums({f}).value(0));
        emit rowCountKnown(int(m_rows.size()));
        return true;
    }
    if (rows.size() < gridBlockRows) {
        // A small whole-read limit: the first block is completed, as blocks are read whole.
        QVector<QVector<QVariant>> more;
        if (source->fetch(int(rows.size()), gridBlockRows - int(rows.size()), more))
            rows += more;
    }
    beginResetModel();
    takeFields(fields);
    dropSource();
    m_arrival.clear();
    m_source = std::move(source);
    for (auto &r : rows)
        r.resize(m_fields.size());
    m_sourceCount = int(rows.size());
    m_blocks.insert(0, std::move(rows));
    m_blockUse.append(0);
    m_countPending = true;
    // The read stays open: the settle after the first paint goes on with it
    // and finds the end of a small result without a statement of its own.
    m_holdRead = true;
    m_firstReadMs = clock.elapsed();
    m_order = {-1, Qt::AscendingOrder};
    invalidateCaches();
    endResetModel();
    return true;
}

void GridModel::holdAllRows()
{
    if (!m_source)
        return;
    settleCount();
    QVector<QVector<QVariant>> rows;
    m_source->fetch(0, m_sourceCount, rows);
    m_source->release();
    applyEdits(rows);
    dropSource();
    m_rows = std::move(rows);
    m_arrival.resize(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_arrival[i] = i;
    m_sumCache.clear();
}
