// The grid view: its columns, the rows it is given, its current row and
// when a large result is counted.

#include "platform/windows/datagrid.h"

#include "platform/windows/griddelegate.h"
#include "platform/windows/gridfooter.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include <memory>

namespace {

// A double click on a line of a new order not in yet opens nothing: the line
// shows no record, and the window's reading of one would wait for the order.
class PendingLineClicks : public QObject
{
public:
    explicit PendingLineClicks(DataGrid *grid) : QObject(grid), m_grid(grid) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        const QModelIndex at = m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        return at.isValid() && m_grid->gridModel()->isRowPending(at.row());
    }

private:
    DataGrid *m_grid;
};

} // namespace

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
    // A line made current meanwhile keeps its number, not its record (only
    // the lines pointed at when the order changed are followed): once the
    // order is in, the window hears of the record that line shows now.
    auto movedWhileSorting = std::make_shared<bool>(false);
    connect(m_model, &GridModel::sortingApartChanged, this, [this, movedWhileSorting](bool underWay) {
        if (underWay) {
            m_rowBeforeSort = currentIndex().isValid() ? currentIndex().row() : -1;
            viewport()->setCursor(Qt::BusyCursor);
            if (!isVisible())
                m_model->settleSort(); // no paint to keep nor keys to answer: waited for here
            return;
        }
        viewport()->unsetCursor();
        if (currentIndex().isValid() && currentIndex().row() != m_rowBeforeSort)
            scrollTo(currentIndex());
        if (std::exchange(*movedWhileSorting, false) && currentIndex().isValid())
            emit currentRowChanged(currentIndex().row());
    });
    // A line of a new order not in yet names no record (currentRowIndex()).
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, movedWhileSorting](const QModelIndex &current) {
                if (m_model->isSortingApart())
                    *movedWhileSorting = true;
                const bool named = current.isValid() && !m_model->isRowPending(current.row());
                emit currentRowChanged(named ? current.row() : -1);
            });
    viewport()->installEventFilter(new PendingLineClicks(this));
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
    keepTitleSort();
    // Like an opened data set, the grid stands on its first row.
    if (m_model->rowCount() > 0)
        setCurrentRowIndex(0);
}

bool DataGrid::setRowSource(std::shared_ptr<RowSource> source, const QString &keyField)
{
    const bool ok = m_model->setRowSource(std::move(source), keyField);
    if (ok)
        keepTitleSort();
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

// New rows of a result (a refresh) come in the order the title's arrow
// shows, as the lists re-sort theirs: the arrow and the rows agree.
void DataGrid::keepTitleSort()
{
    const QHeaderView *header = horizontalHeader();
    const int column = header->sortIndicatorSection();
    if (header->isSortIndicatorShown() && column >= 0 && column < columnCount())
        m_model->sort(column, header->sortIndicatorOrder());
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
    // Sums still coming apart after the count is in are not waited for: an
    // export or a print asks the count first and the footers only at the end.
    // Nor is a new order read apart over rows counted before: a click that
    // asks whether there are rows is answered at once.
    if (!m_model->isCountAtHand())
        m_model->settleCount();
    return m_model->rowCount();
}

bool DataGrid::hasRows() const
{
    // A new order read apart holds the rows of the old one meanwhile.
    return m_model->rowCount() > 0 || rowCount() > 0;
}

QVariant DataGrid::value(int row, const QString &field) const { return m_model->value(row, field); }

bool DataGrid::setValue(int row, const QString &field, const QVariant &value)
{
    return m_model->setValue(row, field, value);
}

int DataGrid::currentRowIndex() const
{
    // While a new order is read apart the current index stands where its
    // record stood before and that row answers for the record, so a double
    // click opens the line the clerk sees, at once; the index moves onto the
    // record's new row when the pass is in. A line of the new order not in
    // yet shows no record and names none.
    const QModelIndex current = currentIndex();
    return current.isValid() && !m_model->isRowPending(current.row()) ? current.row() : -1;
}

void DataGrid::setCurrentRowIndex(int row)
{
    if (row >= m_model->rowCount() && !m_model->isCountAtHand())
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
