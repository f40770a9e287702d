#pragma once
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <typeinfo>

#include "platform/windows/datagrid.h"

class QTableView;
class SqlQuery;

// Fields every window of the program carries.
struct Tbasefrm
{
    QString Caller;      // name of the window that opened this one
    QString PickedValue; // value returned by the last picker or dialog this window called
    QString SqlText;     // the statement being built
    QString ResultCode;  // value a picker or manager hands back to its opener
    bool Confirmed = false;
    QString BillCode;
    QString BillTitle;
};

// Base of the modal dialogs: Enter moves to the next control, Esc closes
// (the result of the cancel button); the dialog sees keys before its controls.
class Tbasemodfrm : public QDialog, public Tbasefrm
{
    Q_OBJECT
public:
    explicit Tbasemodfrm(QWidget *parent = nullptr);
    ~Tbasemodfrm() override;

    SqlQuery *TargetDataSet = nullptr; // the caller's query an add or edit dialog writes through

protected:
    // Runs before the focused control sees the key. Return true when handled.
    // Descendants extend it and call the base for the keys they leave alone.
    virtual bool formKeyDown(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_titleSortDone = false;
};

// Base of the child windows of the main window's document area.
class TBaseMdiFrm : public QWidget, public Tbasefrm
{
    Q_OBJECT
public:
    explicit TBaseMdiFrm(QWidget *parent = nullptr);
    bool LayoutChanged = false; // a grid column was moved or resized since the layout was loaded

    // The control that takes the keyboard focus when the window opens or is
    // brought forward (null: the window's own). Lists give their quick find
    // or their grid, so that their keys work at once.
    virtual QWidget *openingFocus() { return nullptr; }

public slots:
    void BcloseClick(); // the "关闭" button

protected:
    void showEvent(QShowEvent *event) override;
};

// Title sorting: every column title of every table view in the window cycles
// descending, ascending, unsorted, over every row. A column whose header
// carries no field name (role FieldNameRole) does nothing.
void SetupTitleSort(QWidget *form);
void CycleTitleSort(QTableView *grid, int column);

// A button of a window's button row: named, never the default button.
class QPushButton;
QPushButton *makeButton(QWidget *parent, const QString &text, const char *objectName, QSize minimumSize);

// A tool-bar button of a child window: a standard picture over its text.
class QToolButton;
QToolButton *makeToolButton(QWidget *toolbar, const QString &text, const char *objectName, int standardPixmap);
// A child window's tool bar: a frame with a row of buttons.
class QFrame;
QFrame *makeToolBar(QWidget *parent, const char *objectName);
// The same, added to the end of the tool bar's layout; it takes no focus, so
// the focus stays in the window's grid or edit where the button's action looks for it.
QToolButton *addToolBarButton(QWidget *toolbar, const QString &text, const char *objectName, int standardPixmap);

// The main window registers its document area here.
void setMainMdiArea(QMdiArea *area);
QMdiArea *mainMdiArea();

// Adds a child window to the document area at its cascade position and
// focuses the new one. A child of fixed size (setFixedSize: the client size
// its form gives) gets a frame that fits it and cannot be resized or maximised.
QMdiSubWindow *addMdiChild(QWidget *child);
// Where a newly added child window goes: one title-bar height below and
// right of the child opened before it, or the top-left corner.
QPoint cascadePosition(const QMdiArea *area, const QMdiSubWindow *sub);
// Brings the open window up: restored when minimised, shown, in front, focused.
void bringMdiChildToFront(QWidget *child);

// One window per class: an open one comes to the front, else a new one opens.
template<typename T, typename... Args>
T *OpenMdiChild(QPointer<T> &var, Args &&...args)
{
    if (QMdiArea *area = mainMdiArea()) {
        for (QMdiSubWindow *sub : area->subWindowList()) {
            if (sub->widget() && typeid(*sub->widget()) == typeid(T)) {
                var = static_cast<T *>(sub->widget());
                bringMdiChildToFront(var);
                return var;
            }
        }
    }
    var = new T(std::forward<Args>(args)...);
    addMdiChild(var);
    return var;
}
