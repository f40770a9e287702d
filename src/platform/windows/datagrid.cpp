#include "platform/windows/datagrid.h"

#include "platform/rowsource.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// The value as a number: numeric types, or text that reads as a number
// (cells typed by hand or filled by a window as text).
std::optional<double> numberOf(const QVariant &v)
{
    if (isNumberType(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

bool isYes(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (const auto n = numberOf(t))
            return *n != 0;
        return t == QStringLiteral("是") || t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toDouble() != 0;
}

int decimalsOf(const QString &format)
{
    const int point = format.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int n = 0;
    for (int i = point + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
        ++n;
    return n;
}

// "#0" / "#0.00": fixed decimals, no thousands separators. Without a
// format: up to 15 significant digits, as a spreadsheet shows a number.
QString formatNumber(double v, const QString &format)
{
    QString text = format.isEmpty() ? QString::number(v, 'g', 15) : QString::number(v, 'f', decimalsOf(format));
    // A tiny negative rounds to "-0.00"; show it as zero.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size() - 1)
        text.remove(0, 1);
    return text;
}

QString editText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Sort key of a value: nulls first, then numbers, then text (SQLite's order).
struct SortKey
{
    int kind = 0; // 0 null, 1 number, 2 text
    double number = 0;
    QString text;
};

SortKey sortKeyOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (isNumberType(v))
        return {1, v.toDouble(), {}};
    if (v.typeId() == QMetaType::QDate)
        return {2, 0, v.toDate().toString(Qt::ISODate)};
    if (v.typeId() == QMetaType::QDateTime)
        return {2, 0, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    return {2, 0, v.toString()};
}

// Text compares without regard to case, as the data files do (COLLATE NOCASE).
bool sortLess(const SortKey &a, const SortKey &b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.kind == 1)
        return a.number < b.number;
    if (a.kind == 2)
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    return false;
}

} // namespace

// ---------------------------------------------------------------- GridModel

namespace {
// A block is about a tall screen: the first paint reads no more rows than it
// shows, which counts when each row is costly to make.
constexpr int gridBlockRows = 40;
constexpr int gridCacheBlocks = 50;  // blocks held of a large result
// How long the GUI thread may go on reading a result after its first block
// to find its end (a small result then needs no count nor sums of its own).
constexpr qint64 readOnMs = 20;
// A new order brings this many rows to show at once: a tall screen's.
constexpr int sortFirstRows = 2 * gridBlockRows;
} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel() { stopCountApart(); }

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
    for (auto &r : rows) {
        r.resize(m_fields.size());
        if (key < 0)
            continue;
        const auto edited = m_edits.constFind(r[key].toString());
        if (edited != m_edits.constEnd())
            for (auto e = edited->cbegin(); e != edited->cend(); ++e)
                r[e.key()] = e.value();
    }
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
    m_holdRead = false;
    m_edits.clear();
    if (m_source)
        m_source->release();
    m_source.reset();
    m_sourceCount = 0;
    m_blocks.clear();
    m_blockUse.clear();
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
    m_fields = fields;
    m_fieldIndex.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_fieldIndex.insert(fields[i].toLower(), i);
    m_rows.clear();
    m_arrival.clear();
    dropSource();
    m_source = std::move(source);
    m_sourceCount = count;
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
    m_fields = fields;
    m_fieldIndex.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_fieldIndex.insert(fields[i].toLower(), i);
    m_rows.clear();
    m_arrival.clear();
    dropSource();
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
    invalidateCaches();
    endResetModel();
    return true;
}

bool GridModel::readOnToEnd()
{
    const bool held = m_holdRead;
    m_holdRead = false;
    if (!held || !m_countPending || !m_source || m_sortApart)
        return false;
    QElapsedTimer clock;
    clock.start();
    const int limit = qMin(wholeReadLimit(), cacheRows());
    int offset = m_sourceCount;
    bool ended = false;
    // A first block that took long tells of a slow statement: counted apart.
    while (!ended && m_firstReadMs < readOnMs && offset < limit && clock.elapsed() < readOnMs
           && m_source->readsOnFrom(offset)) {
        QVector<QVector<QVariant>> rows;
        if (!m_source->fetch(offset, gridBlockRows, rows))
            break;
        const int got = int(rows.size());
        ended = got < gridBlockRows;
        keepRows(offset, std::move(rows), ended);
        offset += got;
    }
    if (!ended) {
        m_source->release();
        return false;
    }
    // The source counted and summed the rows as they came.
    return m_source->knownCount() >= 0;
}

QStringList GridModel::footerFields() const
{
    QStringList fields;
    for (const GridColumn &c : m_columns) {
        const int cf = c.footer == FooterKind::Sum && !c.field.isEmpty() ? fieldIndex(c.field) : -1;
        if (cf >= 0 && !m_sumCache.contains(cf) && !fields.contains(m_fields[cf]))
            fields << m_fields[cf];
    }
    return fields;
}

void GridModel::sumFooters() const
{
    const QStringList fields = footerFields();
    if (fields.isEmpty())
        return;
    const QVector<double> sums = m_source->sums(fields);
    for (int i = 0; i < sums.size(); ++i)
        m_sumCache.insert(fieldIndex(fields[i]), sums[i]);
}

void GridModel::settleCount()
{
    settleSort();
    // Whoever asks now gets the count at once: a count apart is waited for.
    // One not yet begun begins, as it brings the far-jump keys with the count,
    // unless the rows read so far end soon.
    if (m_countPending && m_source && !m_apartThread && m_apartRuns == 0 && !readOnToEnd())
        countApart();
    if (m_apartThread) {
        m_apartThread->wait();
        const std::shared_ptr<RowCount> count = m_apart; // takeApart lets go of m_apart
        takeApart(count, true);
    }
    if (!m_countPending || !m_source)
        return;
    m_apartQueued = false; // a count put off to the next turn finds this one
    sumFooters(); // the source counts in the same pass
    applyCount();
}

bool GridModel::countApart()
{
    if (m_apartThread || m_sortApart) // a pass of a new order counts too
        return true;
    if (!m_source || !(m_countPending || m_sumsApart))
        return false;
    if (m_countPending && m_apartRuns == 0 && m_holdRead) {
        if (readOnToEnd())
            return false; // counted and summed from its rows: settled at once
        // Not its end: the count follows in the next turn of the event loop,
        // so reading on and the count's moment here make no one long pause.
        m_apartQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_apartQueued = false;
                if (m_countPending && m_source && !m_apartThread && !m_sortApart && !countApart())
                    settleCount();
            },
            Qt::QueuedConnection);
        return true;
    }
    const QStringList fields = footerFields();
    std::shared_ptr<RowCount> count(m_source->countApart(fields));
    if (!count)
        return false;
    ++m_apartRuns;
    m_apartFields = fields;
    m_sumsApart = !fields.isEmpty();
    startApart(count);
    return true;
}

void GridModel::startApart(const std::shared_ptr<RowCount> &count)
{
    m_apart = count;
    m_apartQueued = false; // whatever was put off finds this run under way
    // The thread is waited for before the model goes (stopCountApart), so
    // what it posts finds the model; a post of a count since dropped is ignored.
    m_apartThread = QThread::create([this, count] {
        count->run([this, count] {
            QMetaObject::invokeMethod(this, [this, count] { takeApart(count, false); }, Qt::QueuedConnection);
        });
    });
    connect(m_apartThread, &QThread::finished, this, [this, count] { takeApart(count, true); });
    m_apartThread->start();
}

void GridModel::resumeCount(bool sumsWanted)
{
    if (!m_source || m_apartThread || !(m_countPending || sumsWanted))
        return;
    m_sumsApart = sumsWanted;
    if (countApart())
        return;
    // Counted or summed here within a moment (or only here can it be).
    if (m_sumsApart) {
        m_sumsApart = false; // summed here when shown
        emit footersKnown();
    }
    settleCount();
}

void GridModel::stopCountApart()
{
    if (!m_apartThread)
        return;
    m_apart->cancel();
    m_apartThread->wait();
    delete m_apartThread;
    m_apartThread = nullptr;
    m_apart.reset();
    m_sumsApart = false;
}

// What a count apart has found so far becomes the rows and footers; at its
// end, what it could not find is found again apart (after a write it gave
// way to) or here.
void GridModel::takeApart(const std::shared_ptr<RowCount> &count, bool finished)
{
    if (!count || count != m_apart)
        return;
    if (finished) {
        m_apartThread->wait();
        delete m_apartThread;
        m_apartThread = nullptr;
        m_apart.reset();
    }
    if (!m_source)
        return;
    m_source->adoptCount(*count);
    if (m_countPending && m_source->knownCount() >= 0)
        applyCount();
    if (m_sortApart)
        takeOrder(*count);
    const bool sumsIn = m_sumsApart && m_source->sumsKnown(m_apartFields);
    if (sumsIn) {
        m_sumsApart = false;
        sumFooters(); // from what the source now knows, without a read
        emit footersKnown();
    }
    if (finished && m_sortApart) {
        // The pass ended before it placed the rows: it gave way to a write
        // (it runs again once that is through) or failed (the rest is found here).
        if (count->yielded() && m_apartRuns < 20) {
            m_apartQueued = true;
            QTimer::singleShot(50, this, [this] {
                m_apartQueued = false;
                if (m_sortApart && !m_apartThread)
                    reorder();
            });
            return;
        }
        finishSortHere();
        return;
    }
    if (!finished || !(m_countPending || m_sumsApart))
        return;
    if (count->yielded() && m_apartRuns < 20) {
        m_apartQueued = true;
        QTimer::singleShot(50, this, [this] {
            m_apartQueued = false;
            if ((m_countPending || m_sumsApart) && !countApart())
                settleCount();
        });
        return;
    }
    if (m_sumsApart) {
        m_sumsApart = false; // summed here when shown
        emit footersKnown();
    }
    settleCount();
}

void GridModel::applyCount()
{
    m_countPending = false;
    const int count = m_source->count();
    if (count > m_sourceCount) {
        beginInsertRows({}, m_sourceCount, count - 1);
        m_sourceCount = count;
        endInsertRows();
    } else if (count >= 0 && count < m_sourceCount) { // rows went away since the first block
        beginRemoveRows({}, count, m_sourceCount - 1);
        m_sourceCount = count;
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
            if (it.key() * gridBlockRows + it->size() > count)
                it->resize(qMax(0, count - it.key() * gridBlockRows));
        endRemoveRows();
    }
    emit rowCountKnown(m_sourceCount);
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

int GridModel::locate(const QString &field, const QVariant &value) const
{
    const int f = fieldIndex(field);
    if (f < 0 || value.isNull())
        return -1;
    if (m_source) {
        const_cast<GridModel *>(this)->settleSort(); // the row is then where it stays
        return m_source->positionOf(m_fields[f], value);
    }
    // Text matches without regard to case, as the data files compare it.
    const bool text = value.typeId() == QMetaType::QString;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows[r][f];
        if (text && v.typeId() == QMetaType::QString ? v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
                                                      : v == value)
            return r;
    }
    return -1;
}

void GridModel::invalidateCaches()
{
    m_columnFields.clear();
    m_sumCache.clear();
}

int GridModel::fieldOfColumn(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return -1;
    if (m_columnFields.size() != m_columns.size()) {
        m_columnFields.resize(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c)
            m_columnFields[c] = m_columns[c].field.isEmpty() ? -1 : fieldIndex(m_columns[c].field);
    }
    return m_columnFields[column];
}

void GridModel::columnChanged(int column)
{
    m_columnFields.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setRows(const QStringList &fields, QVector<QVector<QVariant>> rows)
{
    beginResetModel();
    dropSource();
    m_fields = fields;
    m_fieldIndex.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_fieldIndex.insert(fields[i].toLower(), i);
    m_rows = std::move(rows);
    for (auto &row : m_rows)
        row.resize(m_fields.size());
    m_arrival.resize(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_arrival[i] = i;
    invalidateCaches();
    endResetModel();
}

void GridModel::clearRows()
{
    beginResetModel();
    dropSource();
    m_rows.clear();
    m_arrival.clear();
    invalidateCaches();
    endResetModel();
}

int GridModel::fieldIndex(const QString &field) const
{
    return m_fieldIndex.value(field.toLower(), -1);
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    invalidateCaches();
    endResetModel();
}

int GridModel::columnOf(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (!m_columns[c].field.isEmpty() && m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QVariant GridModel::value(int row, const QString &field) const
{
    const int f = fieldIndex(field);
    const QVector<QVariant> *r = f < 0 ? nullptr : rowAt(row);
    return r ? r->at(f) : QVariant();
}

bool GridModel::setValue(int row, const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    QVector<QVariant> *r = f < 0 ? nullptr : mutableRowAt(row);
    if (!r)
        return false;
    (*r)[f] = value;
    noteEdit(row, f, value);
    m_sumCache.remove(f);
    if (!m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
    return true;
}

int GridModel::appendRow()
{
    holdAllRows();
    const int row = m_rows.size();
    insertRowAt(row);
    return row;
}

void GridModel::insertRowAt(int row)
{
    holdAllRows();
    row = std::clamp(row, 0, int(m_rows.size()));
    // The new row also stands before its neighbour in the arrival order, so
    // "unsorted" keeps it where it was inserted.
    const int arrival = row < m_rows.size() ? m_arrival[row] : m_rows.size();
    beginInsertRows({}, row, row);
    for (int &a : m_arrival) {
        if (a >= arrival)
            ++a;
    }
    m_rows.insert(row, QVector<QVariant>(m_fields.size()));
    m_arrival.insert(row, arrival);
    m_sumCache.clear();
    endInsertRows();
}

void GridModel::removeRowAt(int row)
{
    holdAllRows();
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    const int arrival = m_arrival[row];
    m_rows.remove(row);
    m_arrival.remove(row);
    for (int &a : m_arrival) {
        if (a > arrival)
            --a;
    }
    m_sumCache.clear();
    endRemoveRows();
}

double GridModel::sum(const QString &field) const
{
    const int f = fieldIndex(field);
    if (f < 0)
        return 0;
    const auto cached = m_sumCache.constFind(f);
    if (cached != m_sumCache.constEnd())
        return *cached;
    if (m_source) {
        if (m_sumsApart)
            const_cast<GridModel *>(this)->settleCount(); // asked for now: the sums apart are waited for
        // Every summed column in one pass over the result.
        sumFooters();
        if (!m_sumCache.contains(f)) {
            const QVector<double> sums = m_source->sums({m_fields[f]});
            if (sums.isEmpty())
                return 0;
            m_sumCache.insert(f, sums.first());
        }
        return m_sumCache.value(f);
    }
    long double total = 0;
    for (const auto &row : m_rows) {
        if (const auto n = numberOf(row[f]))
            total += *n;
    }
    m_sumCache.insert(f, double(total));
    return double(total);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : (m_source ? m_sourceCount : int(m_rows.size()));
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QString GridModel::displayText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &col = m_columns[column];
    if (col.field.isEmpty())
        return col.rowNumber ? QString::number(row + 1) : QString();
    const int f = fieldOfColumn(column);
    const QVector<QVariant> *r = f < 0 ? nullptr : rowAt(row);
    if (!r)
        return {};
    const QVariant &v = r->at(f);
    if (col.yesNo)
        return isYes(v) ? QStringLiteral("是") : QStringLiteral("否");
    if (v.isNull())
        return {};
    if (!col.displayFormat.isEmpty()) {
        if (const auto n = numberOf(v))
            return formatNumber(*n, col.displayFormat);
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return formatNumber(v.toDouble(), {});
    return v.toString();
}

bool GridModel::isColumnEditable(int column) const
{
    if (m_readOnly || column < 0 || column >= m_columns.size())
        return false;
    return !m_columns[column].readOnly && fieldOfColumn(column) >= 0;
}

QColor delphiColor(int bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }

void GridModel::setRowBackgrounds(const QList<RowBackground> &rules)
{
    m_rowBackgrounds = rules;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QColor GridModel::rowBackground(int row) const
{
    for (const RowBackground &rule : m_rowBackgrounds) {
        if (rule.applies) {
            if (rule.applies(*this, row))
                return rule.color;
            continue;
        }
        const QString v = value(row, rule.field).toString().trimmed();
        if (rule.values.contains(v, Qt::CaseInsensitive))
            return rule.color;
    }
    return {};
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    // The view paints what is read; a row of a new order not in yet is empty for now.
    QScopedValueRollback noWait(m_noWait, true);
    const GridColumn &col = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return col.yesNo ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::EditRole: {
        const int f = fieldOfColumn(index.column());
        const QVector<QVariant> *r = f < 0 ? nullptr : rowAt(index.row());
        return r ? r->at(f) : QVariant();
    }
    case Qt::CheckStateRole: {
        const int f = fieldOfColumn(index.column());
        const QVector<QVariant> *r = !col.yesNo || f < 0 ? nullptr : rowAt(index.row());
        if (!r)
            return {};
        return isYes(r->at(f)) ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        return int(col.alignment);
    case Qt::BackgroundRole: {
        const QColor row = m_rowBackgrounds.isEmpty() ? QColor() : rowBackground(index.row());
        if (row.isValid())
            return row;
        return col.background.isValid() ? QVariant(col.background) : QVariant();
    }
    case Qt::ForegroundRole:
        return col.textColor.isValid() ? QVariant(col.textColor) : QVariant();
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || !isColumnEditable(index.column()))
        return false;
    const GridColumn &col = m_columns[index.column()];
    const int f = fieldOfColumn(index.column());
    QVector<QVariant> *r = mutableRowAt(index.row());
    if (!r)
        return false;
    QVariant &cell = (*r)[f];
    QVariant typed;
    if (col.yesNo) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole)
            return false;
        const bool yes = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : isYes(value);
        typed = cell.typeId() == QMetaType::Bool ? QVariant(yes) : QVariant(yes ? 1 : 0);
    } else {
        if (role != Qt::EditRole)
            return false;
        typed = value;
        // Typed text of a number column becomes a number, so sums and sorting see it.
        if (value.typeId() == QMetaType::QString && (!col.displayFormat.isEmpty() || isNumberType(cell))) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                typed = QVariant();
            else if (const auto n = numberOf(text))
                typed = *n;
        }
    }
    const bool unchanged = cell == typed || (cell.isNull() && typed.typeId() == QMetaType::QString && typed.toString().isEmpty());
    if (unchanged)
        return true;
    cell = typed;
    noteEdit(index.row(), f, typed);
    m_sumCache.remove(f);
    for (int c = 0; c < m_columns.size(); ++c) {
        if (fieldOfColumn(c) == f)
            emit dataChanged(this->index(index.row(), c), this->index(index.row(), c));
    }
    emit valueEdited(index.row(), col.field);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isColumnEditable(index.column()))
        f |= m_columns[index.column()].yesNo ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns[section].title;
        if (role == FieldNameRole)
            return m_columns[section].field;
        return {};
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    if (m_source) {
        sortSource(column, order);
        return;
    }
    const int n = m_rows.size();
    // order[i] = the current row that goes to position i. Starting from the
    // arrival order makes ties come out the same whatever the earlier sort.
    QVector<int> perm(n);
    for (int i = 0; i < n; ++i)
        perm[m_arrival[i]] = i;
    if (column >= 0) {
        const int f = fieldOfColumn(column);
        if (f < 0) {
            // A column bound to a field the rows lack cannot be sorted.
            const bool hasField = column < m_columns.size() && !m_columns[column].field.isEmpty();
            setProperty("sortFailed", hasField);
            return;
        }
        QVector<SortKey> keys(n);
        for (int i = 0; i < n; ++i)
            keys[i] = sortKeyOf(m_rows[i][f]);
        if (order == Qt::AscendingOrder)
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return sortLess(keys[a], keys[b]); });
        else
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return sortLess(keys[b], keys[a]); });
    }
    setProperty("sortFailed", false);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<int> newPosition(n);
    QVector<QVector<QVariant>> rows(n);
    QVector<int> arrival(n);
    for (int i = 0; i < n; ++i) {
        newPosition[perm[i]] = i;
        rows[i] = std::move(m_rows[perm[i]]);
        arrival[i] = m_arrival[perm[i]];
    }
    m_rows = std::move(rows);
    m_arrival = std::move(arrival);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after << index(newPosition[i.row()], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::sortSource(int column, Qt::SortOrder order)
{
    QString field;
    if (column >= 0) {
        const int f = fieldOfColumn(column);
        if (f < 0) {
            const bool hasField = column < m_columns.size() && !m_columns[column].field.isEmpty();
            setProperty("sortFailed", hasField);
            return;
        }
        field = m_fields[f];
    }
    // The rows the view points at (the current row, the selection) follow their record.
    const QString key = keyField();
    QVector<int> rows;
    QVariantList keys;
    for (const QModelIndex &i : persistentIndexList()) {
        if (rows.contains(i.row()))
            continue;
        rows << i.row();
        keys << (key.isEmpty() ? QVariant() : followedKey(i.row(), key));
    }
    const RowSource::Order o = column < 0 ? RowSource::Order::Query
                               : order == Qt::DescendingOrder ? RowSource::Order::Descending
                                                               : RowSource::Order::Ascending;
    // A count, sums or an earlier order still read apart stop: the new order's pass does their work.
    const bool sumsWanted = m_sumsApart;
    stopCountApart();
    if (!m_source->setOrder(field, o)) {
        setProperty("sortFailed", true);
        finishSortHere();
        resumeCount(sumsWanted);
        return;
    }
    setProperty("sortFailed", false);
    m_sumsApart = sumsWanted;
    m_follow = rows;
    m_followKeys = keys;
    m_sortShown = false;
    reorder();
}

// The key of a record the view points at; a row of an order still read
// apart is known only when read, or when it was followed already.
QVariant GridModel::followedKey(int row, const QString &key) const
{
    if (!m_sortApart)
        return value(row, key);
    QScopedValueRollback noWait(m_noWait, true);
    const QVariant v = value(row, key);
    if (!v.isNull())
        return v;
    const int i = int(m_follow.indexOf(row));
    return i >= 0 ? m_followKeys.value(i) : QVariant();
}

void GridModel::reorder()
{
    const bool sumsWanted = m_sumsApart;
    m_sumsApart = false;
    ReorderRequest request;
    request.firstRows = m_sortShown ? 0 : sortFirstRows;
    request.block = gridBlockRows;
    request.keyField = keyField();
    request.keys = m_followKeys;
    request.sumFields = m_countPending || sumsWanted ? footerFields() : QStringList();
    Reorder r = m_source->reorderApart(request);
    if (r.firstRowsRead && !m_sortShown)
        showFirstRows(r.firstRows, request.firstRows);
    if (!r.apart) {
        // Found here: placed at once, as a short result always was.
        if (m_countPending && m_source->knownCount() >= 0)
            applyCount();
        placeFollowed(r.positions, {});
        resumeCount(sumsWanted);
        return;
    }
    const bool wasSorting = m_sortApart;
    m_sortApart = true;
    ++m_apartRuns;
    m_apartFields = request.sumFields;
    m_sumsApart = !request.sumFields.isEmpty();
    startApart(std::shared_ptr<RowCount>(std::move(r.apart)));
    if (!wasSorting)
        emit sortingApartChanged(true); // last: a grid not shown waits for the pass here
}

void GridModel::takeOrder(const RowCount &pass)
{
    if (!m_sortShown && pass.firstRowsRead())
        showFirstRows(pass.firstRows(), sortFirstRows);
    if (pass.placed())
        placeFollowed(pass.positions(), pass.rowsNear());
}

// The first rows of the new order replace the rows shown; the rows the view
// points at stay where they are until the pass finds their records.
void GridModel::showFirstRows(const QVector<QVector<QVariant>> &rows, int asked)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_blocks.clear();
    m_blockUse.clear();
    keepRows(0, rows, rows.size() < asked);
    m_sortShown = true;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::placeFollowed(const QVector<int> &positions, const QVector<RowCount::Rows> &near)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!m_sortShown) { // the rows held are of the order before
        m_blocks.clear();
        m_blockUse.clear();
    }
    for (const RowCount::Rows &n : near)
        keepRows(n.offset, n.rows, n.offset + int(n.rows.size()) >= m_sourceCount);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before) {
        const int f = int(m_follow.indexOf(i.row()));
        if (f < 0) {
            after << i; // moved by someone meanwhile: stays
            continue;
        }
        const int row = f < positions.size() ? positions[f] : -1;
        after << (row >= 0 && row < rowCount() ? index(row, i.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    const bool wasSorting = m_sortApart;
    m_sortApart = false;
    m_sortShown = false;
    m_follow.clear();
    m_followKeys.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (wasSorting)
        emit sortingApartChanged(false);
}

void GridModel::finishSortHere()
{
    if (!m_sortApart || !m_source)
        return;
    const bool sumsWanted = m_sumsApart;
    m_sumsApart = false;
    const QString key = keyField();
    const QVector<int> positions =
        key.isEmpty() ? QVector<int>(m_followKeys.size(), -1) : m_source->positionsOf(key, m_followKeys);
    if (m_countPending && m_source->knownCount() >= 0)
        applyCount();
    placeFollowed(positions, {});
    resumeCount(sumsWanted);
}

void GridModel::settleSort()
{
    if (!m_sortApart)
        return;
    if (m_apartThread) {
        m_apartThread->wait();
        const std::shared_ptr<RowCount> count = m_apart; // takeApart lets go of m_apart
        takeApart(count, true);
    }
    finishSortHere(); // when the pass gave way to a write and waits to run again
}

void GridModel::endSortApart()
{
    if (!m_sortApart)
        return;
    m_sortApart = false;
    m_sortShown = false;
    m_follow.clear();
    m_followKeys.clear();
    emit sortingApartChanged(false);
}

// ---------------------------------------------------------------- footer

// The footer row under the rows: one cell per visible column, following the
// header's widths, order and horizontal scrolling.
class GridFooter : public QWidget
{
public:
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        QStyleOptionViewItem opt;
        opt.initFrom(m_grid);
        const QColor line = QColor::fromRgba(QRgb(m_grid->style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, m_grid)));
        p.setPen(line);
        p.drawLine(0, 0, width() - 1, 0);
        const QHeaderView *header = m_grid->horizontalHeader();
        struct Cell
        {
            QRect rect;
            QString text;
            Qt::Alignment align;
            QColor color = QColor();
        };
        QList<Cell> cells;
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (header->isSectionHidden(logical))
                continue;
            const QRect rect(header->sectionViewportPosition(logical), 1, header->sectionSize(logical), height() - 1);
            // A result still to be counted paints its sums once they are known.
            const bool waiting = m_grid->gridModel()->areSumsPending() && m_grid->column(logical).footer == FooterKind::Sum;
            cells.append({rect, waiting ? QString() : m_grid->footerDisplayText(logical),
                          (m_grid->gridModel()->columns()[logical].alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                          m_grid->gridModel()->columns()[logical].textColor});
        }
        // "合计：" under a narrow row-number column runs on over the empty footers beside it.
        QList<QRect> textRects;
        QList<bool> joined(cells.size(), false); // no line after this cell
        for (int i = 0; i < cells.size(); ++i) {
            QRect inner = cells[i].rect.adjusted(3, 0, -4, 0);
            const int needed = fontMetrics().horizontalAdvance(cells[i].text);
            for (int j = i + 1; j < cells.size() && cells[j].text.isEmpty() && inner.width() < needed; ++j) {
                inner.setRight(cells[j].rect.right() - 4);
                cells[i].align = Qt::AlignLeft | Qt::AlignVCenter;
                joined[j - 1] = true;
            }
            textRects << inner;
        }
        for (int i = 0; i < cells.size(); ++i) {
            if (!joined[i])
                p.drawLine(cells[i].rect.right(), 0, cells[i].rect.right(), height());
        }
        for (int i = 0; i < cells.size(); ++i) {
            if (cells[i].text.isEmpty() || textRects[i].right() < 0 || textRects[i].left() > width())
                continue;
            p.setPen(cells[i].color.isValid() ? cells[i].color : palette().color(QPalette::ButtonText));
            p.drawText(textRects[i], int(cells[i].align),
                       fontMetrics().elidedText(cells[i].text, Qt::ElideRight, textRects[i].width()));
        }
    }

private:
    DataGrid *m_grid;
};

// ---------------------------------------------------------------- delegate

// Line editors for typed cells, centred check boxes for yes/no columns and
// the "…" button of ellipsis columns.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QLineEdit *editor() const { return m_editor; }
    const GridColumn &columnOf(const QModelIndex &index) const { return m_grid->gridModel()->columns()[index.column()]; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const GridColumn &col = columnOf(index);
        if (col.yesNo)
            return nullptr;
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setAlignment((col.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        m_editor = edit;
        emit m_grid->editorCreated(edit, index.column());
        return edit;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (editor == m_editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(editText(index.data(Qt::EditRole)));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QRect r = option.rect;
        if (hasButton(index))
            r.setRight(buttonRect(option.rect).left() - 1);
        editor->setGeometry(r);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const GridColumn &col = columnOf(index);
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        if (col.yesNo) {
            QStyleOptionViewItem opt(option);
            initStyleOption(&opt, index);
            const bool checked = opt.checkState == Qt::Checked;
            opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
            opt.text.clear();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
            QStyleOptionViewItem box(opt);
            box.rect = checkRect(option);
            box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_HasFocus);
            box.state |= checked ? QStyle::State_On : QStyle::State_Off;
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
            return;
        }
        if (!hasButton(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect button = buttonRect(option.rect);
        QStyleOptionViewItem cell(option);
        cell.rect.setRight(button.left() - 1);
        QStyledItemDelegate::paint(painter, cell, index);
        painter->fillRect(QRect(button.left(), option.rect.top(), option.rect.right() - button.left() + 1, option.rect.height()),
                          option.palette.base());
        QStyleOptionButton b;
        b.initFrom(option.widget);
        b.rect = button;
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButtonBevel, &b, painter, option.widget);
        painter->save();
        painter->setPen(option.palette.color(QPalette::ButtonText));
        painter->drawText(button, Qt::AlignCenter, QStringLiteral("…"));
        painter->restore();
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const GridColumn &col = columnOf(index);
        const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                           || event->type() == QEvent::MouseButtonDblClick;
        if (col.yesNo) {
            if (!(model->flags(index) & Qt::ItemIsUserCheckable))
                return false;
            if (mouse) {
                auto *me = static_cast<QMouseEvent *>(event);
                if (me->button() != Qt::LeftButton || !checkRect(option).contains(me->position().toPoint()))
                    return false;
                if (event->type() != QEvent::MouseButtonRelease)
                    return true;
            } else if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                if (key != Qt::Key_Space && key != Qt::Key_Select)
                    return false;
            } else {
                return false;
            }
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        if (mouse && hasButton(index)) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton && buttonRect(option.rect).contains(me->position().toPoint())) {
                if (event->type() == QEvent::MouseButtonRelease)
                    m_grid->emitEllipsis(index);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

protected:
    // Enter commits and moves on (fast typing in bills); Ctrl+Enter in an
    // ellipsis cell commits and asks for the picker.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            auto *editor = qobject_cast<QWidget *>(object);
            if (editor && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
                const QModelIndex index = m_grid->currentIndex();
                const bool ellipsis = (ke->modifiers() & Qt::ControlModifier) && hasButton(index);
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (ellipsis)
                    m_grid->emitEllipsis(index);
                else
                    m_grid->moveToNextEditableCell();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    bool hasButton(const QModelIndex &index) const
    {
        return index.isValid() && columnOf(index).ellipsis
               && (index.flags() & Qt::ItemIsEditable);
    }

    static QRect buttonRect(const QRect &cell)
    {
        const int w = qMin(18, cell.width() / 2);
        return QRect(cell.right() - w, cell.top() + 1, w, cell.height() - 2);
    }

    QRect checkRect(const QStyleOptionViewItem &option) const
    {
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
    }

    DataGrid *m_grid;
    mutable QPointer<QLineEdit> m_editor;
};

// ---------------------------------------------------------------- DataGrid

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_model(new GridModel(this)), m_footer(nullptr), m_delegate(new GridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    QHeaderView *header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(8);
    m_footer = new GridFooter(this);
    m_footer->hide();

    auto layoutChanged = [this] {
        if (!m_programmaticLayout)
            emit columnLayoutChangedByUser();
        m_footer->update();
    };
    connect(header, &QHeaderView::sectionResized, this, [this, layoutChanged](int logical, int, int newSize) {
        if (!m_programmaticLayout && newSize > 0 && logical < m_model->m_columns.size())
            m_model->m_columns[logical].width = newSize;
        layoutChanged();
    });
    connect(header, &QHeaderView::sectionMoved, this, layoutChanged);

    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_model, &QAbstractItemModel::dataChanged, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::modelReset, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::headerDataChanged, m_footer, repaintFooter);
    connect(m_model, &GridModel::rowCountKnown, this, [this](int rows) {
        m_footer->update();
        if (m_endWanted) {
            m_endWanted = false;
            setCurrentRowIndex(rows - 1);
        }
        emit rowCountKnown(rows);
    });
    connect(m_model, &GridModel::footersKnown, m_footer, repaintFooter);
    // While a new order is read apart the pointer says so; once it is in, the
    // grid shows where the current line's record went.
    connect(m_model, &GridModel::sortingApartChanged, this, [this](bool underWay) {
        if (underWay) {
            m_rowBeforeSort = currentRowIndex();
            viewport()->setCursor(Qt::BusyCursor);
            if (!isVisible())
                m_model->settleSort(); // no paint to keep nor keys to answer: waited for here
            return;
        }
        viewport()->unsetCursor();
        if (currentIndex().isValid() && currentIndex().row() != m_rowBeforeSort)
            scrollTo(currentIndex());
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    QScopedValueRollback guard(m_programmaticLayout, true);
    m_model->setColumns(columns);
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < columns.size(); ++c)
        header->moveSection(header->visualIndex(c), c); // back to the design order
    for (int c = 0; c < columns.size(); ++c) {
        header->resizeSection(c, columns[c].width);
        header->setSectionHidden(c, !columns[c].visible);
    }
    m_footer->update();
}

int DataGrid::columnCount() const { return m_model->columnCount(); }

GridColumn &DataGrid::column(int logical)
{
    return m_model->column(logical);
}

const GridColumn &DataGrid::column(int logical) const
{
    return m_model->columns()[logical];
}

int DataGrid::columnOf(const QString &field) const { return m_model->columnOf(field); }

int DataGrid::visualPosition(int logical) const { return horizontalHeader()->visualIndex(logical); }

void DataGrid::moveColumnTo(int logical, int visualPosition)
{
    QScopedValueRollback guard(m_programmaticLayout, true);
    QHeaderView *header = horizontalHeader();
    const int from = header->visualIndex(logical);
    if (from < 0 || visualPosition < 0 || visualPosition >= header->count())
        return;
    header->moveSection(from, visualPosition);
}

void DataGrid::setColumnTitle(int logical, const QString &title)
{
    if (logical < 0 || logical >= columnCount())
        return;
    m_model->m_columns[logical].title = title;
    emit m_model->headerDataChanged(Qt::Horizontal, logical, logical);
}

void DataGrid::setColumnVisible(int logical, bool visible)
{
    if (logical < 0 || logical >= columnCount())
        return;
    QScopedValueRollback guard(m_programmaticLayout, true);
    m_model->m_columns[logical].visible = visible;
    horizontalHeader()->setSectionHidden(logical, !visible);
    m_footer->update();
}

void DataGrid::setColumnWidthPx(int logical, int width)
{
    if (logical < 0 || logical >= columnCount())
        return;
    QScopedValueRollback guard(m_programmaticLayout, true);
    m_model->m_columns[logical].width = width;
    horizontalHeader()->resizeSection(logical, width);
}

int DataGrid::columnWidthPx(int logical) const
{
    if (logical < 0 || logical >= columnCount())
        return 0;
    // A hidden section reports 0; keep answering with the width it will show at.
    const QHeaderView *header = horizontalHeader();
    return header->isSectionHidden(logical) ? m_model->m_columns[logical].width : header->sectionSize(logical);
}

bool DataGrid::isColumnVisible(int logical) const
{
    return logical >= 0 && logical < columnCount() && !horizontalHeader()->isSectionHidden(logical);
}

void DataGrid::setColumnDisplayFormat(int logical, const QString &format)
{
    if (logical < 0 || logical >= columnCount())
        return;
    m_model->m_columns[logical].displayFormat = format;
    m_model->columnChanged(logical);
    m_footer->update();
}

void DataGrid::setRows(const QStringList &fields, QVector<QVector<QVariant>> rows)
{
    m_model->setRows(fields, std::move(rows));
    // Like an opened data set, the grid stands on its first row.
    if (m_model->rowCount() > 0)
        setCurrentRowIndex(0);
}

bool DataGrid::setRowSource(std::shared_ptr<RowSource> source, const QString &keyField)
{
    const bool ok = m_model->setRowSource(std::move(source), keyField);
    if (m_model->rowCount() > 0)
        setCurrentRowIndex(0);
    m_endWanted = false;
    if (m_model->isCountPending()) {
        if (!isVisible())
            m_model->settleCount(); // no first paint to wait for, nor keys to answer
        else
            QTimer::singleShot(100, this, [this] { // should no paint come
                if (!m_model->isCountingApart() && !m_model->countApart())
                    m_model->settleCount();
            });
    }
    return ok;
}

void DataGrid::setCountAfterFirstPaint(bool later) { m_model->setCountLater(later); }

// After the paint that showed the first rows: count and sum them then,
// beside the window when the count takes longer than a moment.
void DataGrid::queueSettle()
{
    if (m_settleQueued)
        return;
    m_settleQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_settleQueued = false;
            // Apart, unless the count is in at once.
            if (!m_model->isCountingApart() && !m_model->countApart())
                m_model->settleCount();
        },
        Qt::QueuedConnection);
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (m_model->isCountPending() && !m_model->isCountingApart())
        queueSettle();
}

int DataGrid::rowCount() const
{
    m_model->settleCount();
    return m_model->rowCount();
}

QVariant DataGrid::value(int row, const QString &field) const { return m_model->value(row, field); }

bool DataGrid::setValue(int row, const QString &field, const QVariant &value)
{
    return m_model->setValue(row, field, value);
}

int DataGrid::currentRowIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setCurrentRowIndex(int row)
{
    if (row >= m_model->rowCount())
        m_model->settleCount(); // a row past those read so far
    if (row < 0 || row >= m_model->rowCount()) {
        setCurrentIndex({});
        return;
    }
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column)) {
        const QHeaderView *header = horizontalHeader();
        for (int v = 0; v < header->count() && column < 0; ++v) {
            if (!header->isSectionHidden(header->logicalIndex(v)))
                column = header->logicalIndex(v);
        }
    }
    if (column < 0)
        return;
    setCurrentIndex(m_model->index(row, column));
}

void DataGrid::setGridReadOnly(bool readOnly)
{
    if (readOnly && m_delegate->editor()) {
        QLineEdit *editor = m_delegate->editor();
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    m_model->m_readOnly = readOnly;
    viewport()->update();
}

bool DataGrid::isGridReadOnly() const { return m_model->m_readOnly; }

void DataGrid::setFooterVisible(bool visible)
{
    if (m_footerVisible == visible)
        return;
    m_footerVisible = visible;
    updateGeometries();
}

bool DataGrid::isFooterVisible() const { return m_footerVisible; }

double DataGrid::footerSum(const QString &field) const { return m_model->sum(field); }

QString DataGrid::footerDisplayText(int logical) const
{
    if (logical < 0 || logical >= columnCount())
        return {};
    const GridColumn &col = column(logical);
    switch (col.footer) {
    case FooterKind::Sum:
        return col.field.isEmpty() ? QString() : formatNumber(footerSum(col.field), col.displayFormat);
    case FooterKind::Text:
        return col.footerText;
    case FooterKind::None:
        break;
    }
    return {};
}

QLineEdit *DataGrid::inPlaceEditor() const { return m_delegate->editor(); }

int DataGrid::footerHeight() const { return verticalHeader()->defaultSectionSize(); }

void DataGrid::placeFooter()
{
    if (!m_footer)
        return;
    if (!m_footerVisible) {
        m_footer->hide();
        return;
    }
    const QRect vg = viewport()->geometry();
    m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), footerHeight());
    m_footer->show();
    m_footer->update();
}

// The table view sizes its headers and scroll bars for a viewport without a
// bottom margin; redo that for the viewport left above the footer.
void DataGrid::fitToViewport()
{
    const QRect vg = viewport()->geometry();
    QHeaderView *top = horizontalHeader();
    if (!top->isHidden())
        top->setGeometry(vg.left(), vg.top() - top->height(), vg.width(), top->height());
    QHeaderView *left = verticalHeader();
    if (!left->isHidden())
        left->setGeometry(vg.left() - left->width(), vg.top(), left->width(), vg.height());
    verticalScrollBar()->setPageStep(vg.height());
    verticalScrollBar()->setRange(0, qMax(0, left->length() - vg.height()));
    horizontalScrollBar()->setPageStep(vg.width());
    horizontalScrollBar()->setRange(0, qMax(0, top->length() - vg.width()));
}

void DataGrid::updateGeometries()
{
    if (m_inGeometries)
        return; // our own margin change resizes the viewport
    QScopedValueRollback guard(m_inGeometries, true);
    QTableView::updateGeometries();
    if (m_footerVisible) {
        // A scroll bar that comes or goes changes the viewport again: fit once more.
        for (int pass = 0; pass < 3; ++pass) {
            const QMargins m = viewportMargins();
            setViewportMargins(m.left(), m.top(), m.right(), footerHeight());
            const QSize size = viewport()->size();
            fitToViewport();
            if (viewport()->size() == size)
                break;
        }
    }
    placeFooter();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFooter();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0 && m_footer)
        m_footer->update();
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && tabLeavesGrid(event->key() == Qt::Key_Tab)) {
        event->ignore(); // the window moves the focus on
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QModelIndex current = currentIndex();
    if (enter && current.isValid()) {
        if (event->modifiers() & Qt::ControlModifier) {
            if (m_model->columns()[current.column()].ellipsis && (current.flags() & Qt::ItemIsEditable)) {
                emitEllipsis(current);
                event->accept();
                return;
            }
        } else if (!isGridReadOnly()) {
            moveToNextEditableCell();
            event->accept();
            return;
        }
    }
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (m_rowAppender && plain && !isGridReadOnly()) {
        const int rows = m_model->rowCount();
        const bool onLastRow = rows == 0 || (current.isValid() && current.row() == rows - 1);
        if (event->key() == Qt::Key_Insert || (event->key() == Qt::Key_Down && onLastRow)) {
            appendRowFor(event->key() == Qt::Key_Insert ? RowRequest::Insert : RowRequest::Down);
            event->accept();
            return;
        }
        // The first key typed into an empty grid starts its first row and is
        // the first character of that row's first cell.
        if (rows == 0 && !event->text().isEmpty() && event->text().at(0).isPrint()) {
            if (appendRowFor(RowRequest::Typing) && currentIndex().isValid()) {
                edit(currentIndex());
                if (QLineEdit *editor = m_delegate->editor())
                    QCoreApplication::sendEvent(editor, event);
            }
            event->accept();
            return;
        }
    }
    // While the rows are counted apart their end is not known: Ctrl+End goes
    // there as soon as it is, and another move forgets it.
    if (m_model->isCountPending() && m_model->isCountingApart()) {
        switch (event->key()) {
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            m_endWanted = event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier);
            break;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

// With typed lines, Tab past the last cell of the last row and Shift+Tab
// before the first cell of the first row leave the grid instead of going
// round it, so that the walk goes on to the rest of the window.
bool DataGrid::tabLeavesGrid(bool next) const
{
    if (!m_rowAppender)
        return false;
    const int rows = m_model->rowCount();
    const QModelIndex current = currentIndex();
    if (rows == 0 || !current.isValid())
        return true;
    const QHeaderView *header = horizontalHeader();
    int first = -1, last = -1; // visual positions of the visible columns
    for (int v = 0; v < header->count(); ++v) {
        if (!header->isSectionHidden(header->logicalIndex(v))) {
            if (first < 0)
                first = v;
            last = v;
        }
    }
    const int here = header->visualIndex(current.column());
    return next ? current.row() == rows - 1 && here >= last : current.row() == 0 && here <= first;
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The view hands the focus back only when the editor has the
    // application's focus. In a window that is not active (a picker dialog
    // has just closed and nothing re-activated the window) the editor is only
    // the window's focus child: hiding it would leave the window without one,
    // and the next keys would go to the top-level widget instead of this grid.
    QWidget *windowFocus = window()->focusWidget();
    const bool heldWindowFocus = editor && !editor->hasFocus() && windowFocus
                                 && (windowFocus == editor || editor->isAncestorOf(windowFocus));
    auto keepFocus = [this, heldWindowFocus] {
        if (heldWindowFocus && focusPolicy() != Qt::NoFocus && isVisible() && !hasFocus())
            setFocus();
    };
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && tabLeavesGrid(next)) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        keepFocus(); // the walk goes on from the grid
        QAbstractScrollArea::focusNextPrevChild(next);
        return;
    }
    QTableView::closeEditor(editor, hint);
    keepFocus();
}

void DataGrid::setRowAppender(std::function<bool(RowRequest)> appender) { m_rowAppender = std::move(appender); }

bool DataGrid::appendRowFor(RowRequest request)
{
    const int before = m_model->rowCount();
    if (!m_rowAppender || !m_rowAppender(request) || m_model->rowCount() <= before)
        return false;
    moveToFirstEditableCell(m_model->rowCount() - 1);
    return true;
}

QList<int> DataGrid::editableColumnsOnScreen() const
{
    const QHeaderView *header = horizontalHeader();
    QList<int> editable;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical) && m_model->isColumnEditable(logical))
            editable << logical;
    }
    return editable;
}

void DataGrid::moveToFirstEditableCell(int row)
{
    const QList<int> editable = editableColumnsOnScreen();
    if (row < 0 || row >= m_model->rowCount() || editable.isEmpty()) {
        setCurrentRowIndex(row);
        return;
    }
    setCurrentIndex(m_model->index(row, editable.first()));
}

void DataGrid::moveToNextEditableCell()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QHeaderView *header = horizontalHeader();
    const QList<int> editable = editableColumnsOnScreen();
    if (editable.isEmpty())
        return;
    const int here = header->visualIndex(current.column());
    for (int logical : editable) {
        if (header->visualIndex(logical) > here) {
            setCurrentIndex(m_model->index(current.row(), logical));
            return;
        }
    }
    if (current.row() + 1 < rowCount())
        setCurrentIndex(m_model->index(current.row() + 1, editable.first()));
    else
        appendRowFor(RowRequest::Enter);
}

void DataGrid::emitEllipsis(const QModelIndex &index)
{
    if (index.isValid())
        emit ellipsisClicked(index.row(), index.column());
}

QLineEdit *FindGridEditor(DataGrid *grid)
{
    return grid ? grid->inPlaceEditor() : nullptr;
}

QString GetGridEditorText(DataGrid *grid)
{
    const QLineEdit *editor = FindGridEditor(grid);
    return editor ? editor->text() : QString();
}
