// The grid's keys: Enter, Tab and the keys that ask for new lines where
// lines are typed.

#include "platform/windows/datagrid.h"

#include "platform/windows/griddelegate.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

QLineEdit *DataGrid::inPlaceEditor() const { return m_delegate->editor(); }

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
