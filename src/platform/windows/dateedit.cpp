#include "platform/windows/dateedit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent) {}

bool DateEdit::event(QEvent *event)
{
    // Tab reaches the widget here, before keyPressEvent.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // QWidget's move to the next field, not the date edit's to its next part.
            if (QWidget::focusNextPrevChild(!back))
                return true;
        }
    }
    return QDateEdit::event(event);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    // Qt marks the last part when the focus comes back; a date is typed from
    // its year, so coming back is treated as coming forward.
    if (event->reason() == Qt::BacktabFocusReason) {
        QFocusEvent forward(event->type(), Qt::TabFocusReason);
        QDateEdit::focusInEvent(&forward);
        return;
    }
    QDateEdit::focusInEvent(event);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && sectionCount() > 0) {
        const int step = (event->key() == Qt::Key_Right) != isRightToLeft() ? 1 : -1;
        const int part = std::clamp(currentSectionIndex() + step, 0, sectionCount() - 1);
        setCurrentSectionIndex(part);
        setSelectedSection(sectionAt(part));
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}
