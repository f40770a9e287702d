/*
 * Shared helpers for numeric edits and category trees. Numeric input goes through
 * FilterNumericKey: FilterEditKey applies it to one key, and NumericKeyFilter applies it to every
 * typed or input-method character, swallowing the event on any refusal. Category nodes carry their
 * code and picture indexes in item data roles. AddCategoryNode writes them and FindCategoryNode
 * searches on the code.
 */
#include "shell/windows/sharedwidgets.h"

#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

QTreeWidgetItem *CategoryTreeNode = nullptr;

namespace {

// Characters the user types. Other control characters (Enter, Tab, Delete,
// Ctrl shortcuts) are commands of the edit and pass untouched.
bool isTypedCharacter(QChar c)
{
    // Space and above, except DEL. For example, 'a' (0x61) is checked, while Backspace (0x08) and
    // Tab (0x09) are skipped.
    return c.unicode() >= 0x20 && c.unicode() != 0x7f;
}

class NumericKeyFilter : public QObject
{
public:
    // Parented to the edit, so it dies with it, and installNumericKeyFilter can find it among the
    // edit's children.
    NumericKeyFilter(QLineEdit *edit, int kind, int decimals) : QObject(edit), m_kind(kind), m_decimals(decimals) {}

    void setRule(int kind, int decimals)
    {
        m_kind = kind;
        m_decimals = decimals;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit)
            return false;
        // Returning true swallows the key press, so a refused character never reaches the edit.
        if (event->type() == QEvent::KeyPress)
            return refuses(edit, static_cast<QKeyEvent *>(event)->text());
        // Text committed by an input method (full-width digits and the like)
        // is typed text too.
        if (event->type() == QEvent::InputMethod)
            return refuses(edit, static_cast<QInputMethodEvent *>(event)->commitString());
        return false;
    }

private:
    // Checks the characters one after the other as if each had been typed.
    bool refuses(QLineEdit *edit, const QString &typed) const
    {
        if (typed.isEmpty())
            return false;
        QString text = edit->text();
        // Typed text replaces a selection, so checking starts at the selection start, wherever the
        // cursor sits inside it.
        int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        int selLength = int(edit->selectedText().size());
        for (QChar c : typed) {
            if (!isTypedCharacter(c))
                continue;
            // A null result means refused. One refused character drops the whole event, including
            // accepted characters before it.
            if (FilterNumericKey(text, caret, selLength, m_decimals, m_kind, c).isNull())
                return true;
            // Judges the next character against the text this one would produce. For example,
            // typing "12" over the selected "99" in "a99b" checks '1' at 1 with length 2, then '2'
            // at 2 with length 0 on "a1b".
            text = text.left(caret) + c + text.mid(caret + selLength);
            ++caret;
            selLength = 0;
        }
        return false;
    }

    int m_kind;
    int m_decimals;
};

// Coordinates ending in .5 put the 1-pixel antialiased outlines on whole pixels. Any index other
// than 0 or 1 gives the book.
QPixmap drawImage(int index)
{
    const int size = 16;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(140, 100, 20);
    const QColor back(240, 200, 80);
    const QColor front(255, 225, 120);
    p.setPen(QPen(outline, 1));
    if (index == 0) { // closed folder
        QPainterPath tab;
        tab.moveTo(1.5, 4.5);
        tab.lineTo(1.5, 2.5);
        tab.lineTo(6.5, 2.5);
        tab.lineTo(7.5, 4.5);
        p.setBrush(back);
        p.drawPath(tab);
        p.setBrush(front);
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
    } else if (index == 1) { // open folder
        QPainterPath rear;
        rear.moveTo(1.5, 13.5);
        rear.lineTo(1.5, 2.5);
        rear.lineTo(6.5, 2.5);
        rear.lineTo(7.5, 4.5);
        rear.lineTo(12.5, 4.5);
        rear.lineTo(12.5, 7.5);
        p.setBrush(back);
        p.drawPath(rear);
        QPolygonF lid;
        lid << QPointF(1.5, 13.5) << QPointF(4.5, 7.5) << QPointF(15, 7.5) << QPointF(12.5, 13.5);
        p.setBrush(front);
        p.drawPolygon(lid);
    } else { // top category: a closed book
        p.setPen(QPen(QColor(20, 50, 120), 1));
        p.setBrush(QColor(60, 110, 200));
        p.drawRect(QRectF(2.5, 1.5, 10, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(12.5, 2.5, 1.5, 11));
        p.setPen(QPen(QColor(230, 230, 240), 1));
        p.drawLine(QPointF(5, 5.5), QPointF(10.5, 5.5));
        p.drawLine(QPointF(5, 7.5), QPointF(10.5, 7.5));
    }
    return pm;
}

} // namespace

void FilterEditKey(QLineEdit *edit, QChar &key, int kind, int decimals)
{
    // Uses the same caret rule as the filter: with a selection, the key is judged as replacing it.
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    key = FilterNumericKey(edit->text(), caret, int(edit->selectedText().size()), decimals, kind, key);
}

void installNumericKeyFilter(QLineEdit *edit, int kind, int decimals)
{
    // A second call updates the existing filter instead of stacking another one.
    for (QObject *child : edit->children()) {
        if (auto *existing = dynamic_cast<NumericKeyFilter *>(child)) {
            existing->setRule(kind, decimals);
            return;
        }
    }
    edit->installEventFilter(new NumericKeyFilter(edit, kind, decimals));
}

const QList<QIcon> &categoryImages()
{
    // Drawn once, on first use. The order must match the indexes stored in the image roles.
    static const QList<QIcon> images{QIcon(drawImage(0)), QIcon(drawImage(1)), QIcon(drawImage(2))};
    return images;
}

QTreeWidgetItem *AddCategoryNode(QTreeWidget *tree, QTreeWidgetItem *parent, const SqlQuery &row)
{
    // With neither a parent nor a tree, nothing could own the node, so none is made.
    QTreeWidgetItem *node = nullptr;
    if (parent)
        node = new QTreeWidgetItem(parent);
    else if (tree)
        node = new QTreeWidgetItem(tree);
    else
        return nullptr;
    // A Pnum of "0" marks a top category, which shows the book in both states. Other nodes show
    // the closed folder, or the open one while selected.
    const bool top = row.text(QStringLiteral("Pnum")) == QLatin1String("0");
    const int image = top ? 2 : 0;
    const int selectedImage = top ? 2 : 1;
    node->setText(0, row.text(QStringLiteral("SortName")));
    node->setData(0, CategoryCodeRole, row.text(QStringLiteral("snum")));
    node->setData(0, CategoryImageRole, image);
    node->setData(0, CategorySelectedImageRole, selectedImage);
    // Only the normal picture is applied here; the selected index is just stored.
    node->setIcon(0, categoryImages().at(image));
    return node;
}

QTreeWidgetItem *FindCategoryNode(QTreeWidget *tree, const QString &code)
{
    if (!tree)
        return nullptr;
    // Visits every node in pre-order, collapsed ones included; nodes without a code are skipped.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QVariant carried = (*it)->data(0, CategoryCodeRole);
        if (carried.isValid() && carried.toString() == code)
            return *it;
    }
    return nullptr;
}
