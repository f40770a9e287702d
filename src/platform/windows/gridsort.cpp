// The title sort: rows held sorted here, a large result re-read in its new
// order beside the window.

#include "platform/windows/gridmodel.h"

#include "platform/sortcollation.h"
#include "platform/windows/gridblocks.h"

#include <QScopedValueRollback>
#include <QThread>

#include <algorithm>

// The field a title sort of the column orders by; -1 when it has none. A
// column bound to a field the rows lack cannot be sorted: "sortFailed".
int GridModel::sortFieldOf(int column)
{
    const int f = fieldOfColumn(column);
    if (f < 0)
        setProperty("sortFailed", column < m_columns.size() && !m_columns[column].field.isEmpty());
    return f;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0)
        order = Qt::AscendingOrder;
    if (m_order == std::make_pair(column, order)) {
        setProperty("sortFailed", false);
        return;
    }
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
        const int f = sortFieldOf(column);
        if (f < 0)
            return;
        // SQL's order (COLLATE NOCASE), which sorts a larger result: one
        // order whatever the size. Stable: ties keep the statement's order.
        QVector<CollationValue> keys(n);
        for (int i = 0; i < n; ++i)
            keys[i] = collationValueOf(m_rows[i][f]);
        if (order == Qt::AscendingOrder)
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return compareCollated(keys[a], keys[b]) < 0; });
        else
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return compareCollated(keys[b], keys[a]) < 0; });
    }
    setProperty("sortFailed", false);
    m_order = {column, order};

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
        const int f = sortFieldOf(column);
        if (f < 0)
            return;
        field = m_fields[f];
    }
    // The rows the view points at (the current row, the selection) follow
    // their record; until the new order places them they show it, so a click
    // meanwhile reads the record the clerk sees there.
    const int key = fieldIndex(keyField());
    QVector<int> rows;
    QVariantList keys;
    QVector<QVector<QVariant>> values;
    for (const QModelIndex &i : persistentIndexList()) {
        if (rows.contains(i.row()))
            continue;
        rows << i.row();
        values << followedRow(i.row());
        keys << (key >= 0 ? values.last().value(key) : QVariant());
    }
    const RowSource::Order o = column < 0 ? RowSource::Order::Query
                               : order == Qt::DescendingOrder ? RowSource::Order::Descending
                                                               : RowSource::Order::Ascending;
    // A count, sums or an earlier order still read apart stop: the new order's pass does their work.
    const bool sumsWanted = m_sumsApart;
    stopCountApart();
    if (!m_source->setOrder(field, o)) {
        setProperty("sortFailed", true);
        m_order.reset();
        finishSortHere();
        resumeCount(sumsWanted);
        return;
    }
    setProperty("sortFailed", false);
    m_order = {column, order};
    // A read held open for the first block's settle is of the order before.
    m_holdRead = false;
    // A new order is a new read: the rows, the count and the footers all of
    // its moment, so a line saved or deleted since shows in all three.
    m_shownCounted = !m_countPending || (m_sortApart && m_shownCounted);
    m_countPending = true;
    m_growing = false;
    m_sumCache.clear();
    m_sumsApart = !footerFields().isEmpty();
    m_follow = rows;
    m_followKeys = keys;
    m_followRows = values;
    m_sortShown = false;
    reorder();
}

// What a row the view points at shows: read here in the order it stands in,
// or, while an order is read apart, what is in of it (a row followed already
// shows its record); empty when nothing is.
QVector<QVariant> GridModel::followedRow(int row) const
{
    QScopedValueRollback noWait(m_noWait, m_noWait || m_sortApart);
    const QVector<QVariant> *r = rowAt(row);
    return r ? *r : QVector<QVariant>();
}

bool GridModel::isRowPending(int row) const
{
    if (!m_sortApart || row < 0 || row >= rowCount())
        return false;
    QScopedValueRollback noWait(m_noWait, true);
    return rowAt(row) == nullptr;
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
            applyCount(true);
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
    releaseRowsLater();
    keepRows(0, rows, rows.size() < asked);
    m_sortShown = true;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::placeFollowed(const QVector<int> &positions, const QVector<RowCount::Rows> &near)
{
    // A record found past the rows in so far: the rest come in at once.
    if (m_growing && std::any_of(positions.begin(), positions.end(), [this](int p) { return p >= m_sourceCount; }))
        applyCount();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!m_sortShown) // the rows held are of the order before
        releaseRowsLater();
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
    m_followRows.clear();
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
        applyCount(true);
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
    m_followRows.clear();
    emit sortingApartChanged(false);
}
