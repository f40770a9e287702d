#pragma once
#include "shell/windows/basewindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QtTest>

// The program's main window with its document area, as the report and bill
// windows open into it. Gone, it first closes the windows still open, while
// the test's data is there for their close handlers, and unsets the area.
class MdiMain : public QMainWindow
{
public:
    explicit MdiMain(QSize size = {1200, 720}) : m_area(new QMdiArea(this))
    {
        setCentralWidget(m_area);
        resize(size);
        setMainMdiArea(m_area);
    }

    ~MdiMain() override
    {
        m_area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setMainMdiArea(nullptr);
    }

    QMdiArea *area() const { return m_area; }

    // Focus and the active child window follow only inside the active window.
    bool showActive()
    {
        show();
        return QTest::qWaitForWindowActive(this);
    }

private:
    QMdiArea *m_area;
};
