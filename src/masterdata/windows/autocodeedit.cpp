/*
 * Ties a code edit, an optional automatic-code box and a name widget to one prefix. The key filter
 * and textEdited watch what the user types. setAutomatic fills the edit from NewMasterCode or
 * hands it back to manual entry, and keeps the box in step.
 */
#include "masterdata/windows/autocodeedit.h"

#include "shell/sharedfunctions.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

// The object is parented to the code edit, so it lives as long as the edit does. The prefix is
// upper-cased once here, and every comparison with it ignores case.
AutoCodeEdit::AutoCodeEdit(QLineEdit *code, QCheckBox *autoBox, QWidget *nameEdit, const QString &table,
                           const QString &field, const QString &prefix)
    : QObject(code), m_code(code), m_box(autoBox), m_name(nameEdit), m_table(table), m_field(field),
      m_prefix(prefix.toUpper())
{
    m_code->installEventFilter(this);
    // textEdited: a code the program loads (an existing "KHA01") is left as it is.
    connect(m_code, &QLineEdit::textEdited, this, &AutoCodeEdit::codeEdited);
    // Only clicked is connected, and it is emitted only by the user. The setChecked call in
    // setAutomatic therefore does not call back into it.
    if (m_box)
        connect(m_box, &QCheckBox::clicked, this, [this](bool checked) { setAutomatic(checked); });
}

QString AutoCodeEdit::newCode() const
{
    QString code;
    // The code starts empty and is returned as NewMasterCode leaves it; its return value is not
    // looked at.
    NewMasterCode(m_table, m_field, m_prefix, code);
    return code;
}

void AutoCodeEdit::setAutomatic(bool on)
{
    if (m_box)
        m_box->setChecked(on);
    if (on) {
        // setText does not emit textEdited, so filling in the code does not re-enter codeEdited.
        m_code->setText(newCode());
        m_code->setEnabled(false);
        if (m_name)
            m_name->setFocus();
    } else {
        m_code->clear();
        m_code->setEnabled(true);
        m_code->setFocus();
    }
}

bool AutoCodeEdit::startsWithPrefix(const QString &text) const
{
    return text.trimmed().startsWith(m_prefix, Qt::CaseInsensitive);
}

bool AutoCodeEdit::needsNewCode(const QString &text) const
{
    const QString t = text.trimmed();
    if (!startsWithPrefix(t))
        return false;
    // With prefix "KH": "KH" and "kh" are only the prefix, and "KHa" has a non-digit after it, so
    // all three return true. "KH01" returns false, and so does "AB1", which lacks the prefix.
    return t.size() <= m_prefix.size() || !t.at(m_prefix.size()).isDigit();
}

void AutoCodeEdit::codeEdited(const QString &text)
{
    if (needsNewCode(text))
        setAutomatic(true);
}

bool AutoCodeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_code || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Without the prefix, every key passes through unfiltered.
    if (!startsWithPrefix(m_code->text()))
        return false;
    // Navigation keys stay free; everything that types or deletes is held
    // to digits, "+" and "-" once the code has the automatic prefix.
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return false;
    default:
        break;
    }
    // A text such as "KHx" is cut back to "KH" with the caret at its end before the key is judged.
    if (needsNewCode(m_code->text())) {
        m_code->setText(m_prefix);
        m_code->end(false);
    }
    const QString typed = key->text();
    // The below-128 test keeps out other Unicode digits that isDigit accepts. Backspace and Delete
    // carry no such character, so they are blocked too while the prefix is there.
    const bool allowed = typed.size() == 1
                         && (typed.at(0).isDigit() || typed.at(0) == QLatin1Char('+') || typed.at(0) == QLatin1Char('-'))
                         && typed.at(0).unicode() < 128;
    // Returning true swallows the key, so the edit never receives it.
    return !allowed;
}
