#pragma once
// A click on long work (打印, 导出) in any state of its window, the work
// perhaps made of several steps each with a progress window of its own (a
// printer made beside the window, then the pass over the rows): how long
// until the first of them exists, and until the first of them is on screen
// (the window the clerk sees, whichever step it belongs to: a step that ends
// before its window shows deletes it unshown), and the longest the GUI
// thread did not answer meanwhile. The work is cancelled as soon as a window
// is on screen; a window the work opens when it ended first (a short
// result's preview) is closed.
#include "benchwatch.h"

#include "platform/windows/longwork.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <functional>

namespace bench {

struct ClickFigure
{
    double exists = -1;  // ms from the click until the progress window exists
    double shown = -1;   // until it is on screen
    double longest = 0;  // the GUI thread's longest gap until then
};

inline ClickFigure clickToShownWindow(const std::function<void()> &click)
{
    ClickFigure f;
    GapWatch clock(5);
    QList<QPointer<QProgressDialog>> windows;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        if (f.shown >= 0)
            return;
        clock.note();
        if (f.exists < 0)
            f.exists = clock.ms();
        windows.append(dialog);
    });
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        clock.note();
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !qobject_cast<QProgressDialog *>(modal)) {
            if (f.longest == 0)
                f.longest = clock.longest();
            modal->close();
        }
        for (const QPointer<QProgressDialog> &window : std::as_const(windows)) {
            if (window && window->isVisible() && f.shown < 0) {
                f.shown = clock.ms();
                f.longest = clock.longest();
                poll.stop();
                window->cancel();
                break;
            }
        }
    });
    poll.start();
    click();
    poll.stop();
    if (f.longest == 0)
        f.longest = clock.longest();
    setLongWorkWatcher({});
    return f;
}

} // namespace bench
