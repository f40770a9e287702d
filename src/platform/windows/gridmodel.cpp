// The grid's rows and columns as a table model: values, cells as shown and
// typed, rows added and removed.

#include "platform/windows/gridmodel.h"

#include "platform/windows/gridcells.h"
#include "platform/windows/gridcolumntexts.h"

#include <QScopedValueRollback>

#include <algorithm>

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

// Ends any count still running apart, without adopting it, before the members it would report into
// are destroyed.
GridModel::~GridModel() { stopCountApart(); }

int GridModel::locate(const QString &field, const QVariant &value) const
{
    // An unknown field or a null value finds nothing.
    const int f = fieldIndex(field);
    if (f < 0 || value.isNull())
        return -1;
    // With a large source the position comes from the source itself, after any order still read
    // apart is settled. Held rows are scanned in their current order, so the result is a row as
    // shown.
    if (m_source) {
        const_cast<GridModel *>(this)->settleSort(); // the row is then where it stays
        return m_source->positionOf(m_fields[f], value);
    }
    // Text matches without regard to case, as the data files compare it.
    const bool text = value.typeId() == QMetaType::QString;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows[r][f];
        // Only text against text ignores case. Any other pairing, such as a string value against
        // an integer cell, uses QVariant equality.
        if (text && v.typeId() == QMetaType::QString ? v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
                                                      : v == value)
            return r;
    }
    return -1;
}

// Both caches refill lazily: fieldOfColumn rebuilds the column map on its next call, and each
// field's sum is recomputed when asked for.
void GridModel::invalidateCaches()
{
    m_columnFields.clear();
    m_sumCache.clear();
}

int GridModel::fieldOfColumn(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return -1;
    // An empty or mis-sized map marks it stale, and it is rebuilt for every column at once.
    // Example: columns bound to "Qty", nothing and "Price" over fields [Price, Qty] map to 1, -1,
    // 0.
    if (m_columnFields.size() != m_columns.size()) {
        m_columnFields.resize(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c)
            m_columnFields[c] = m_columns[c].field.isEmpty() ? -1 : fieldIndex(m_columns[c].field);
    }
    return m_columnFields[column];
}

void GridModel::columnChanged(int column)
{
    // The column's field may have changed, so the map is dropped before the whole column and its
    // title repaint.
    m_columnFields.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setRows(const QStringList &fields, QVector<QVector<QVariant>> rows)
{
    // Any source is dropped first. Rows shorter than the field list are padded with nulls and
    // longer ones cut. The arrival order is the order given.
    beginResetModel();
    dropSource();
    takeFields(fields);
    m_rows = std::move(rows);
    for (auto &row : m_rows)
        row.resize(m_fields.size());
    m_arrival.resize(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_arrival[i] = i;
    // Column -1 marks the rows as standing in arrival order, so a later sort(-1) has nothing to
    // do.
    m_order = {-1, Qt::AscendingOrder};
    invalidateCaches();
    endResetModel();
}

void GridModel::clearRows()
{
    beginResetModel();
    dropSource();
    m_rows.clear();
    m_arrival.clear();
    m_order = {-1, Qt::AscendingOrder};
    invalidateCaches();
    endResetModel();
}

void GridModel::takeFields(const QStringList &fields)
{
    m_fields = fields;
    m_fieldIndex.clear();
    // Keys are lowered so lookups ignore case. When two names differ only in case, the later index
    // wins.
    for (int i = 0; i < fields.size(); ++i)
        m_fieldIndex.insert(fields[i].toLower(), i);
    // The as-asked cache holds indexes into the old field list, so it must go with it.
    m_fieldAsked.clear();
}

int GridModel::fieldIndex(const QString &field) const
{
    // Asked once per cell when a report is exported or printed: a name asked
    // before is found as spelt, without lowering it again.
    const auto asked = m_fieldAsked.constFind(field);
    if (asked != m_fieldAsked.constEnd())
        return *asked;
    const int f = m_fieldIndex.value(field.toLower(), -1);
    // Misses are remembered too, as -1.
    m_fieldAsked.insert(field, f);
    return f;
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_order.reset(); // a column may stand for another field now
    invalidateCaches();
    endResetModel();
}

int GridModel::columnOf(const QString &field) const
{
    // Matches the columns' own bindings rather than field indexes, so it finds a column even when
    // its field is not in fields(). The first match wins.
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

// Unlike setData, this writes past read-only columns, converts nothing and emits no valueEdited.
// It still drops the standing order and this field's sum, and repaints the whole row.
bool GridModel::setValue(int row, const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    QVector<QVariant> *r = f < 0 ? nullptr : mutableRowAt(row);
    if (!r)
        return false;
    (*r)[f] = value;
    noteEdit(row, f, value);
    m_order.reset();
    m_sumCache.remove(f);
    if (!m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
    return true;
}

int GridModel::appendRow()
{
    holdAllRows();
    const int row = m_rows.size();
    // The index is read after holdAllRows, so it counts every row.
    insertRowAt(row);
    return row;
}

void GridModel::insertRowAt(int row)
{
    holdAllRows();
    // An out-of-range row is clamped, so -5 inserts first and a large row appends.
    row = std::clamp(row, 0, int(m_rows.size()));
    // The new row also stands before its neighbour in the arrival order, so
    // "unsorted" keeps it where it was inserted.
    const int arrival = row < m_rows.size() ? m_arrival[row] : m_rows.size();
    beginInsertRows({}, row, row);
    // Example: with arrivals [2,0,1], inserting at row 1 takes arrival 0. The existing 2,0,1
    // become 3,1,2, giving [3,0,1,2], so "unsorted" still places the new row just before its
    // neighbour.
    for (int &a : m_arrival) {
        if (a >= arrival)
            ++a;
    }
    m_rows.insert(row, QVector<QVariant>(m_fields.size()));
    m_arrival.insert(row, arrival);
    m_order.reset();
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
    // Arrival numbers above the removed one close up, so they stay 0 to n-1 with no gaps.
    for (int &a : m_arrival) {
        if (a > arrival)
            --a;
    }
    m_order.reset();
    m_sumCache.clear();
    endRemoveRows();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // With a source the count is m_sourceCount, which holds only the rows read so far while a
    // count is pending.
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
    // A column without a field shows the row number from 1 when rowNumber is set, and nothing
    // otherwise.
    if (col.field.isEmpty())
        return col.rowNumber ? QString::number(row + 1) : QString();
    const int f = fieldOfColumn(column);
    const QVector<QVariant> *r = f < 0 ? nullptr : rowAt(row);
    return r ? displayText(*r, row, column) : QString();
}

QString GridModel::displayText(const QVector<QVariant> &values, int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    return gridCellText(m_columns[column], fieldOfColumn(column), values, row);
}

bool GridModel::isColumnEditable(int column) const
{
    // A read-only grid, the column's own flag or an unbound field each make the column uneditable.
    if (m_readOnly || column < 0 || column >= m_columns.size())
        return false;
    return !m_columns[column].readOnly && fieldOfColumn(column) >= 0;
}

// Example: 0x0000FF gives red and 0xFF0000 gives blue.
QColor delphiColor(int bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }

void GridModel::setRowBackgrounds(const QList<RowBackground> &rules)
{
    m_rowBackgrounds = rules;
    // Any rule can touch any row, so the background of every cell is announced.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QColor GridModel::rowBackground(int row) const
{
    // Rules are tried in order. A rule with applies set decides by it alone and never falls back
    // to matching the field.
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
        // Check-box columns show no text, only their check state.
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
        // A row rule wins over the column's own background.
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
        // A tick or a typed value is accepted, and the cell keeps its stored kind: a bool cell
        // stays bool, anything else becomes 1 or 0.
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
    // A null cell and empty typed text count as the same. Opening and leaving an empty cell
    // therefore changes nothing and emits nothing, yet still reports success.
    const bool unchanged = cell == typed || (cell.isNull() && typed.typeId() == QMetaType::QString && typed.toString().isEmpty());
    if (unchanged)
        return true;
    cell = typed;
    noteEdit(index.row(), f, typed);
    m_order.reset();
    m_sumCache.remove(f);
    // Every column bound to the same field shows the new value, so each one repaints.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (fieldOfColumn(c) == f)
            emit dataChanged(this->index(index.row(), c), this->index(index.row(), c));
    }
    // This signal comes only from edits made through the view, not from setValue.
    emit valueEdited(index.row(), col.field);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A line of a new order not in yet has nothing to type over: an editor
    // opened on it would write its empty text into the record that lands there.
    if (isColumnEditable(index.column()) && !isRowPending(index.row()))
        f |= m_columns[index.column()].yesNo ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Column titles and field names come from the columns. Vertical headers number rows from 1,
    // and any other request goes to the base class.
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
