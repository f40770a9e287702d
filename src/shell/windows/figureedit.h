#pragma once
#include "shell/figuretext.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class DataGrid;
class QLineEdit;

// Figure fields: a text that is no figure is refused where it was typed or
// pasted, with words that say so, and the field gets back what it held
// before the edit. It is never read as 0.

// Follows the edit so that a refused text can be set back: what the
// window puts into it, and what passed the last check.
void trackFigureEdit(QLineEdit *edit);
// The text the edit held before the user's edit (its text when untracked).
QString figureEditBefore(const QLineEdit *edit);
// Leaving a tracked figure edit: a text that is no figure shows
// FigureTextMessage(caption) and, with range set, a figure at the typed
// limit or past it the caption + "超出范围！", and a figure the rule of a
// guarded edit refuses the rule's words; the edit then gets its text from
// before the edit and keeps the focus. True when it was refused. A
// text that passes becomes the one to return to.
bool refuseNonFigureEdit(QLineEdit *edit, const QString &caption, bool range = false);

// The words for a figure a field refuses beyond its text and range (a
// negative rate); empty when the figure stands.
using FigureRule = std::function<QString(double)>;

// Makes the edit a figure field of its window: tracked, and on leaving it
// a text that is no figure, or one out of the typed range, is refused as
// above, and so is a figure the rule refuses, with the rule's words. The
// caption defaults to the text of the label whose buddy it is. Call it
// before the window connects its own handling of editingFinished. Leaving
// the field for a push button, by a click or its shortcut, leaves the check
// to the button. Paste and the edit's other standard commands reach it
// whatever its key filter.
void guardFigureEdit(QLineEdit *edit, const QString &caption = QString(), FigureRule rule = {});
// In a handler of the guarded edit's editingFinished connected after the
// guard: false when the guard refused the text just now, or left the check
// to the push button the focus went to by a click or its shortcut (保存
// checks as if the field were left, 取消 needs no check). The handler's own
// checks then wait as well, so one refusal shows one box.
bool figureEditStood(const QLineEdit *edit);
// Before a save: false when one of these guarded edits holds a text it
// refuses (refused at that edit, which gets the focus), or when one of them
// was refused on the way to the save (see takeRefusal).
bool figureEditsStand(const QList<QLineEdit *> &edits);
// What the tracked edit refuses beyond its text and range, whichever check
// reads it (refuseNonFigureEdit).
void setFigureEditRule(QLineEdit *edit, FigureRule rule);

// A refusal shown on the way to a save stops that save, however the save
// was reached. A press hands the focus on before its button acts (the
// document window takes it from a field as a tool button is pressed), and
// the field's check refuses before the save, or the question that leads to
// it, begins. The check that refuses notes where it refused, and a note
// made while a press hands the focus on is kept for the save the press
// leads to: the save takes it first and stops there. A refusal met any
// other way (Tab, Enter, the save's own checks) is answered where it is
// met and keeps no note. The user's next press of a key or mouse button in
// that window spends a note left over: the refusal was seen and set back,
// and a save asked for anew goes on with what the field holds then. A
// check that lets the field's text stand spends its note too, and a note
// lapses once its press is over (released, a question on the way
// answered): a save reached later without a press there goes on as well.
void noteRefusal(QWidget *at);
// The field or grid refused in `within` (itself or inside it) since the
// user's last press there, the note spent; nullptr when there is none.
QWidget *takeRefusal(const QWidget *within);
// The caret back to what takeRefusal answered: the field, or the grid's
// current cell with its editor open.
void caretToRefused(QWidget *refused);

// The figure cells of a grid (its columns with a display format). A cell
// left with a text that is no figure, or one no number can hold, is
// refused with the column's title + "必须是数字！" (+ "超出范围！" for the
// latter) and gets back the value it had when its editor opened.
class FigureCellGuard : public QObject
{
public:
    explicit FigureCellGuard(DataGrid *grid);
    // The guard of a grid; nullptr when it has none.
    static FigureCellGuard *of(const DataGrid *grid);
    // First in the handler of the grid's valueEdited: true when the value
    // just stored was refused and set back (the handler then stops).
    bool refuses(int row, const QString &field);
    // Before a save takes the cell being typed: false when its text is
    // refused (the words shown, the editor back to the value it opened with),
    // or was refused as the press that reached the save closed the editor.
    bool editorHoldsFigure();

private:
    // The words for a figure cell's text; empty when it stands.
    QString refusalOf(int column, const QString &text) const;
    bool isFigureColumn(int column) const;

    DataGrid *m_grid;
    int m_row = -1;
    int m_column = -1;
    QVariant m_before;
    std::optional<QString> m_typed; // the editor's text as the user last changed it
};
