#pragma once
// A click on long work (打印, 导出) in any state of its window: how long
// until its progress window exists and until it is on screen, and the
// longest the GUI thread did not answer meanwhile. The work is cancelled as
// soon as its window is on screen; a window the work opens when it ended
// first (a short result's preview) is closed.
#include "benchwatch.h"

#include "platform/windows/longwork.h"

#include <QApplication>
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

inline ClickFigure clickToProgress(const std::function<void()> &click)
{
    ClickFigure f;
    GapWatch clock(5);
    QPointer<QProgressDialog> window;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        if (!window && f.exists < 0) {
            clock.note();
            f.exists = clock.ms();
            window = dialog;
        }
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
        if (window && window->isVisible() && f.shown < 0) {
            f.shown = clock.ms();
            f.longest = clock.longest();
            poll.stop();
            window->cancel();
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
