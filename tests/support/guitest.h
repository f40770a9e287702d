#pragma once
#include <ctime>
#include "platform/windows/datagrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <type_traits>

// A column shown as it is typed: a field, its title and width.
// The calling thread's own processor time: a hold the thread made itself,
// which a busy machine's other programs do not lengthen.
inline double threadProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

inline GridColumn plainColumn(const QString &field, const QString &title, int width)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

// A press first: a view reports a double-click only on the row it was pressed on.
inline void doubleClickRow(DataGrid *grid, int row)
{
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Types into a cell as a clerk does: the first key opens the editor, the
// rest go to it, and Enter leaves the cell (leave false: the editor stays open).
inline void typeIntoCell(DataGrid *grid, int row, const QString &field, const QString &text, bool leave = true)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, grid->columnOf(field)));
    auto target = [grid]() -> QWidget * {
        if (QLineEdit *editor = grid->inPlaceEditor())
            return editor;
        return grid;
    };
    for (QChar c : text)
        QTest::keyClick(target(), c.toLatin1());
    if (leave)
        QTest::keyClick(target(), Qt::Key_Return);
}

// Types a figure into a line cell and leaves the cell the given way: "Tab",
// "Shift+Tab", "Enter", "arrow key", "click elsewhere" (on `elsewhere`), or
// any other way (such as 保存 with the editor open) that leaves it open.
inline void typeAndLeave(DataGrid *grid, int row, const QString &field, const QString &text, const QString &way,
                         QWidget *elsewhere)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, grid->columnOf(field)));
    grid->edit(grid->currentIndex());
    QLineEdit *editor = grid->inPlaceEditor();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    if (way == u"Tab")
        QTest::keyClick(editor, Qt::Key_Tab);
    else if (way == u"Shift+Tab")
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    else if (way == u"Enter")
        QTest::keyClick(editor, Qt::Key_Return);
    else if (way == u"arrow key")
        QTest::keyClick(editor, Qt::Key_Down);
    else if (way == u"click elsewhere")
        QTest::mouseClick(elsewhere, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Pastes text into the edit with Ctrl+V as the desktop delivers it: the
// key's text is the control character, which key filters let through.
inline void pasteInto(QLineEdit *edit, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(edit, &release);
}

// Runs `act` on the modal dialog of type T as soon as it is up. A check
// that fails inside `act` returns early and would leave the dialog up for
// good: it is closed after a while, so the test fails instead of hanging.
// Long work's progress windows, which a loaded machine shows on the way to
// the dialog, are passed over unless they are what is waited for.
template<typename T>
void whenModal(std::function<void(T *)> act, int closeAfterMs = 30000)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, closeAfterMs] {
        auto *dlg = qobject_cast<T *>(QApplication::activeModalWidget());
        if constexpr (!std::is_base_of_v<QProgressDialog, T>) {
            if (qobject_cast<QProgressDialog *>(dlg))
                dlg = nullptr;
        }
        if (dlg) {
            timer->stop();
            timer->deleteLater();
            QPointer<T> guard(dlg);
            // Focus moves only inside the active window; on a loaded machine
            // the dialog may be up before it is activated.
            (void)QTest::qWaitForWindowActive(dlg);
            if (!guard)
                return;
            act(dlg);
            QTimer::singleShot(closeAfterMs, [guard] {
                if (guard && guard->isVisible())
                    guard->close();
            });
        }
    });
    timer->start();
}
