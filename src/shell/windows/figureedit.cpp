#include "shell/windows/figureedit.h"

#include "platform/windows/datagrid.h"
#include "shell/prompter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

// The refusal noted on the way to a save, and the presses that spend it.
class RefusalNotes : public QObject
{
public:
    // Watching from the first figure field on: the press that hands the
    // focus on comes before any refusal it sets off.
    static RefusalNotes &instance()
    {
        static QPointer<RefusalNotes> notes;
        if (!notes) {
            notes = new RefusalNotes(qApp);
            qApp->installEventFilter(notes);
        }
        return *notes;
    }

    // Kept only while a press hands the focus on: a refusal met any other
    // way (Tab, Enter, the save's own checks) is answered where it is met.
    void note(QWidget *widget)
    {
        if (!handingOver)
            return;
        at = widget;
        ++serial;
        notedAtLevel = QThread::currentThread()->loopLevel();
        // Not before a shortcut's delayed click (a tenth of a second) has
        // reached the save the press led to.
        lapse.start(300);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::FocusOut:
            // A mouse press hands the focus on before the press reaches its
            // widget: what the leaving refuses belongs to that press.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && !handingOver) {
                handingOver = true;
                serialAtPress = serial;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press reaches its widget: a refusal it set off stays for
            // the save its release may lead to; an older one is spent.
            if (std::exchange(handingOver, false) && serial != serialAtPress)
                break;
            spendIn(static_cast<QWidget *>(watched));
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            spendIn(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }

    QPointer<QWidget> at;

private:
    explicit RefusalNotes(QObject *parent) : QObject(parent)
    {
        lapse.setSingleShot(true);
        QObject::connect(&lapse, &QTimer::timeout, this, [this] { lapseOnceThePressIsOver(); });
    }

    // A note is for the save its press leads to, which runs as the press is
    // released (a question on the way runs a loop of its own). Once the
    // press is over and its window's loop goes on, the note lapses: a save
    // reached later without a press there (by its action, a shortcut, a
    // bill opened again) goes on with what the field holds.
    void lapseOnceThePressIsOver()
    {
        if (!at)
            return;
        if (QGuiApplication::mouseButtons() != Qt::NoButton || QThread::currentThread()->loopLevel() > notedAtLevel) {
            lapse.start(10);
            return;
        }
        at.clear();
    }

    // A press in a box over the window (the refusal's own, a question) is
    // no new start: only one in the refused field's window is.
    void spendIn(const QWidget *pressed)
    {
        if (at && pressed->window() == at->window())
            at.clear();
    }

    quint64 serial = 0;
    quint64 serialAtPress = 0;
    bool handingOver = false;
    int notedAtLevel = 0; // the event loops running when the note was made
    QTimer lapse;
};

class FigureEditTracker : public QObject
{
public:
    explicit FigureEditTracker(QLineEdit *edit) : QObject(edit), before(edit->text())
    {
        RefusalNotes::instance();
        // The window's own setText clears the modified flag; the user's typing
        // and pasting set it.
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString &text) {
            if (!edit->isModified())
                before = text;
        });
        // Installed after the field's key filter, so it sees the keys first.
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::KeyPress) {
            // Paste, select all, undo and the like are commands of the edit,
            // whatever text their key carries: a key filter that read the
            // letter in Ctrl+V as typed would drop the paste, and a text that
            // is no figure would go unseen instead of being refused.
            const auto *key = static_cast<QKeyEvent *>(event);
            for (const QKeySequence::StandardKey command :
                 {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::SelectAll,
                  QKeySequence::Undo, QKeySequence::Redo}) {
                if (key->matches(command)) {
                    static_cast<QObject *>(edit)->event(event);
                    return true;
                }
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Left for a push button clicked or reached by its shortcut: the
            // button checks the field itself (保存) or needs no check (取消),
            // and a box shown here would come before its click, not in place of it.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const QWidget *next = QApplication::focusWidget();
            leftForButton = (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason)
                            && qobject_cast<const QPushButton *>(next) && next->window() == edit->window();
        } else if (event->type() == QEvent::FocusIn) {
            leftForButton = false;
        }
        return false;
    }

    QString before;
    QString caption; // the field's caption in the words, when set
    FigureRule rule; // what the field refuses beyond text and range
    bool leftForButton = false;
    bool refusing = false; // its box is up: the focus it takes is no leaving
    bool stood = true;     // the last leaving let the text stand
};

// The helpers carry no meta-object of their own: found by their C++ type.
template<typename T>
T *childOf(const QObject *parent)
{
    if (parent) {
        for (QObject *child : parent->children()) {
            if (auto *t = dynamic_cast<T *>(child))
                return t;
        }
    }
    return nullptr;
}

FigureEditTracker *trackerOf(const QLineEdit *edit) { return childOf<FigureEditTracker>(edit); }

// A cell value as its editor shows it.
QString editorTextOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

void trackFigureEdit(QLineEdit *edit)
{
    if (edit && !trackerOf(edit))
        new FigureEditTracker(edit);
}

QString figureEditBefore(const QLineEdit *edit)
{
    const FigureEditTracker *t = trackerOf(edit);
    return t ? t->before : (edit ? edit->text() : QString());
}

bool refuseNonFigureEdit(QLineEdit *edit, const QString &caption, bool range)
{
    FigureEditTracker *t = trackerOf(edit);
    const FigureText f = ReadFigureText(edit->text());
    QString words;
    if (f.kind == FigureText::NotFigure)
        words = FigureTextMessage(caption);
    else if (f.kind == FigureText::OutOfRange && range)
        words = FigureCaption(caption) + QStringLiteral("超出范围！");
    else if (f.isFigure() && t && t->rule)
        words = t->rule(f.value);
    if (words.isEmpty()) {
        if (t)
            t->before = edit->text();
        if (RefusalNotes::instance().at == edit)
            RefusalNotes::instance().at.clear();
        return false;
    }
    const QString before = figureEditBefore(edit);
    // Noted before the box: a save the box's own loop lets run finds it.
    noteRefusal(edit);
    if (t)
        t->refusing = true;
    ShowMsg(2, 1, words);
    if (t)
        t->refusing = false;
    edit->setText(before);
    edit->setFocus();
    return true;
}

namespace {

QString guardedCaption(QLineEdit *edit)
{
    const FigureEditTracker *t = trackerOf(edit);
    if (t && !t->caption.isEmpty())
        return t->caption;
    if (QWidget *window = edit->window()) {
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->buddy() == edit)
                return label->text();
        }
    }
    return QString();
}

} // namespace

void guardFigureEdit(QLineEdit *edit, const QString &caption, FigureRule rule)
{
    trackFigureEdit(edit);
    trackerOf(edit)->caption = caption;
    trackerOf(edit)->rule = std::move(rule);
    QObject::connect(edit, &QLineEdit::editingFinished, trackerOf(edit), [edit] {
        FigureEditTracker *t = trackerOf(edit);
        // A box up over the window took the focus (this field's own refusal,
        // or a check of the window's): no leaving, and no second box.
        const QWidget *modal = QApplication::activeModalWidget();
        const bool boxUp = t->refusing || (modal && modal != edit->window());
        if (boxUp || (t->leftForButton && !edit->hasFocus())) {
            t->stood = false;
            return;
        }
        t->stood = !refuseNonFigureEdit(edit, guardedCaption(edit), true);
    });
}

bool figureEditStood(const QLineEdit *edit)
{
    const FigureEditTracker *t = trackerOf(edit);
    return !t || t->stood;
}

bool figureEditsStand(const QList<QLineEdit *> &edits)
{
    for (QLineEdit *e : edits) {
        if (e && takeRefusal(e) == e) {
            caretToRefused(e);
            return false;
        }
    }
    for (QLineEdit *e : edits) {
        if (e && refuseNonFigureEdit(e, guardedCaption(e), true))
            return false;
    }
    return true;
}

void setFigureEditRule(QLineEdit *edit, FigureRule rule)
{
    trackFigureEdit(edit);
    trackerOf(edit)->rule = std::move(rule);
}

void noteRefusal(QWidget *at)
{
    if (at)
        RefusalNotes::instance().note(at);
}

QWidget *takeRefusal(const QWidget *within)
{
    RefusalNotes &notes = RefusalNotes::instance();
    QWidget *at = notes.at;
    if (!at || !within || (at != within && !within->isAncestorOf(at)))
        return nullptr;
    notes.at.clear();
    return at;
}

void caretToRefused(QWidget *refused)
{
    if (auto *grid = qobject_cast<DataGrid *>(refused)) {
        const QModelIndex cell = grid->currentIndex();
        if (!grid->inPlaceEditor() && cell.isValid() && !grid->isGridReadOnly()) {
            grid->setFocus();
            grid->edit(cell);
        }
        if (QLineEdit *editor = grid->inPlaceEditor())
            editor->setFocus();
        else
            grid->setFocus();
    } else if (refused) {
        refused->setFocus();
    }
}

FigureCellGuard::FigureCellGuard(DataGrid *grid) : QObject(grid), m_grid(grid)
{
    RefusalNotes::instance();
    // The editor opens on the current cell, before it shows the cell's value.
    connect(grid, &DataGrid::editorCreated, this, [this](QLineEdit *editor, int column) {
        m_row = m_grid->currentRowIndex();
        m_column = column;
        m_typed.reset();
        // The text as the user left it: taking it over shows the cell's value
        // in the editor again ("1e3" read as 1000) before the window hears of it.
        connect(editor, &QLineEdit::textEdited, this, [this](const QString &text) { m_typed = text; });
        const GridColumn &c = m_grid->column(column);
        m_before = m_row >= 0 && !c.field.isEmpty() ? m_grid->value(m_row, c.field) : QVariant();
    });
}

FigureCellGuard *FigureCellGuard::of(const DataGrid *grid) { return childOf<FigureCellGuard>(grid); }

bool FigureCellGuard::isFigureColumn(int column) const
{
    return column >= 0 && column < m_grid->columnCount() && !m_grid->column(column).displayFormat.isEmpty();
}

QString FigureCellGuard::refusalOf(int column, const QString &text) const
{
    if (!isFigureColumn(column))
        return {};
    const FigureText f = ReadFigureText(text);
    const QString title = m_grid->column(column).title;
    if (f.kind == FigureText::NotFigure)
        return FigureTextMessage(title);
    // Digits past what a number holds would stay text in the cell and read
    // 0; smaller figures out of range meet the cell's own check.
    if (f.kind == FigureText::OutOfRange && !std::isfinite(f.value))
        return FigureCaption(title) + QStringLiteral("超出范围！");
    return {};
}

bool FigureCellGuard::refuses(int row, const QString &field)
{
    QLineEdit *editor = m_grid->inPlaceEditor();
    const int column = m_grid->columnOf(field);
    const bool typedHere = column == m_column && row == m_row;
    // The text as typed: the cell may hold it read as a number already ("1e3").
    const QString text = typedHere && m_typed ? *m_typed : editorTextOf(m_grid->value(row, field));
    const QString words = refusalOf(column, text);
    if (words.isEmpty())
        return false;
    const QVariant before = typedHere ? m_before : QVariant();
    m_typed.reset();
    m_grid->setValue(row, field, before);
    // A later take-over of the editor finds the value it had.
    if (editor && typedHere)
        editor->setText(editorTextOf(before));
    noteRefusal(m_grid);
    ShowMsg(2, 1, words);
    return true;
}

bool FigureCellGuard::editorHoldsFigure()
{
    // The press that reached the save may have closed the editor, and the
    // cell's check refused as it did.
    if (QWidget *refused = takeRefusal(m_grid)) {
        caretToRefused(refused);
        return false;
    }
    QLineEdit *editor = m_grid->inPlaceEditor();
    if (!editor || m_row < 0)
        return true;
    const QString words = refusalOf(m_column, editor->text());
    if (words.isEmpty())
        return true;
    m_typed.reset();
    editor->setText(editorTextOf(m_before));
    const QModelIndex cell = m_grid->model()->index(m_row, m_column);
    noteRefusal(m_grid);
    ShowMsg(2, 1, words);
    // The box took the focus from the window, which closes the editor: the
    // caret goes back into the refused cell.
    if (cell.isValid() && !m_grid->inPlaceEditor()) {
        m_grid->setCurrentIndex(cell);
        m_grid->setFocus();
        m_grid->edit(cell);
    }
    if (QLineEdit *reopened = m_grid->inPlaceEditor())
        reopened->setFocus();
    return false;
}
