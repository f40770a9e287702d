/*
 * Edits and paints grid cells. Yes/no columns get a centred check box that a left click or Space
 * toggles, and they never get a line editor. Editable ellipsis cells get a "…" button whose clicks
 * go to the grid. Every other cell edits in a frameless QLineEdit. createEditor records the live
 * editor for editor(), and destroyEditor forgets it. The event filter on the editor makes Enter
 * commit and move on.
 */
#include "platform/windows/griddelegate.h"

#include "platform/windows/gridcells.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const GridColumn &col = columnOf(index);
    // No editor for yes/no: the check box is toggled only through editorEvent.
    if (col.yesNo)
        return nullptr;
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setAlignment((col.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    m_editor = edit;
    // The grid announces each new editor together with its column.
    emit m_grid->editorCreated(edit, index.column());
    return edit;
}

void GridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Only the recorded editor clears m_editor; destroying some other widget leaves it set.
    if (editor == m_editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(editText(index.data(Qt::EditRole)));
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The text goes back as a string, and converting it is left to the model's setData.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QRect r = option.rect;
    if (hasButton(index))
        r.setRight(buttonRect(option.rect).left() - 1);
    editor->setGeometry(r);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn &col = columnOf(index);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    if (col.yesNo) {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The check state comes from the option that initStyleOption filled. The indicator and
        // text are then cleared so the base item draws only its background, and the box is drawn
        // on its own.
        const bool checked = opt.checkState == Qt::Checked;
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
        QStyleOptionViewItem box(opt);
        box.rect = checkRect(option);
        // The box shows only on or off: a partial state or a focus mark is dropped.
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
    // Covers the strip from the button's left edge to the cell's right edge, including the
    // one-pixel margins above and below the button.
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

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    const GridColumn &col = columnOf(index);
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                       || event->type() == QEvent::MouseButtonDblClick;
    if (col.yesNo) {
        // Without the checkable flag a yes/no cell ignores clicks and keys.
        if (!(model->flags(index) & Qt::ItemIsUserCheckable))
            return false;
        if (mouse) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() != Qt::LeftButton || !checkRect(option).contains(me->position().toPoint()))
                return false;
            // A press or double click inside the box is swallowed, and the toggle happens on
            // release only, so one click toggles once.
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
        // Flips the state and reports whether the model took it.
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    if (mouse && hasButton(index)) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && buttonRect(option.rect).contains(me->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease)
                m_grid->emitEllipsis(index);
            // A press or double click on the button is consumed as well, so it does not reach the
            // default handling; only the release asks for the picker.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Enter commits and moves on (fast typing in bills); Ctrl+Enter in an
// ellipsis cell commits and asks for the picker.
bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
            // The index and the Ctrl test are taken before the editor closes, so the ellipsis goes
            // to the cell that was being edited.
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
    } else if (event->type() == QEvent::FocusOut
               && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
        // A click on a part of the window that takes no focus (a tool button
        // such as 保存, a bare panel, the frame's title) hands the focus up to
        // a frame around the grid. The cell is not left: its editor keeps the
        // caret and the text, and the button's handler finds the cell open.
        auto *editor = qobject_cast<QWidget *>(object);
        QWidget *now = QApplication::focusWidget();
        // Holds the focus only when it went to a widget that contains the grid and is not the grid
        // itself; any other focus loss goes on as usual.
        if (editor && now && now != m_grid && now->isAncestorOf(m_grid)) {
            editor->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool GridDelegate::hasButton(const QModelIndex &index) const
{
    return index.isValid() && columnOf(index).ellipsis
           && (index.flags() & Qt::ItemIsEditable);
}

QRect GridDelegate::buttonRect(const QRect &cell)
{
    // The button is at most 18 pixels wide and at most half the cell: a 30-pixel cell gets 15. The
    // height minus 2 leaves a pixel above and below.
    const int w = qMin(18, cell.width() / 2);
    return QRect(cell.right() - w, cell.top() + 1, w, cell.height() - 2);
}

QRect GridDelegate::checkRect(const QStyleOptionViewItem &option) const
{
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
    // The box's size comes from the style's indicator metrics, centred in the cell with the
    // option's layout direction.
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}
