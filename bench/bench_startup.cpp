// The start after the login: from building the main window to its first
// paint (menus, status line and background on screen), on the offscreen
// platform, with a started account set that shows its reminders.
//
// Baseline: building and showing an empty QMainWindow to its first paint.
// A second line shows, for information, when the start's loading (settings,
// navigation page, reminders) has finished as well.
#include "benchsupport.h"
#include "shell/windows/mainfrm.h"
#include "shell/windows/programlook.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

namespace {

// Watches one window for the first paint of any widget in it.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window) : m_window(window)
    {
        m_clock.start();
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    bool seen() const { return m_seen; }
    // Milliseconds from the watcher's making to the first paint.
    double at() const { return m_at; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && m_window && w->window() == m_window) {
                m_seen = true;
                m_at = m_clock.nsecsElapsed() / 1e6;
            }
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QElapsedTimer m_clock;
    bool m_seen = false;
    double m_at = 0;
};

void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 30000)
            qFatal("the window did not show within 30 s");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The clock starts before the window is built; the paint watcher only
// learns the window's address once it exists.
double emptyWindow()
{
    QElapsedTimer t;
    t.start();
    QMainWindow w;
    w.setCentralWidget(new QMdiArea(&w));
    const double built = t.nsecsElapsed() / 1e6;
    FirstPaint paint(&w);
    w.showMaximized();
    waitFor([&] { return paint.seen(); });
    return built + paint.at();
}

// Milliseconds to the first paint; *loaded gets the time until the start's
// loading has finished too (the navigation page is open).
double mainWindow(double *loaded)
{
    QElapsedTimer t;
    t.start();
    double shown = 0;
    {
        Tmainfrm w;
        const double built = t.nsecsElapsed() / 1e6;
        FirstPaint paint(&w);
        w.showMaximized();
        waitFor([&] { return paint.seen(); });
        shown = built + paint.at();
        waitFor([&] { return !w.documentArea()->subWindowList().isEmpty(); });
        *loaded = t.nsecsElapsed() / 1e6;
        bench::settle();
    }
    bench::settle();
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramLook(); // style and icon, as the program has them
    const bench::Options o = bench::options(app.arguments(), 5);
    bench::Shop shop;
    shop.run("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01', updowncall=1 "
             "where Autoid=1");
    if (!OpenSettingsRow())
        qFatal("no settings row");
    std::printf("startup: main window to its first paint, %d runs\n", o.runs);

    // Fonts, style and the first window's platform setup are paid once.
    double ignored = 0;
    emptyWindow();
    mainWindow(&ignored);

    std::vector<double> base, shown, loaded;
    for (int run = 0; run < o.runs; ++run) {
        double l = 0;
        shown.push_back(mainWindow(&l));
        loaded.push_back(l);
        bench::settle();
        base.push_back(emptyWindow());
        bench::settle();
    }
    const double b = bench::medianOf(base);
    bench::report("main window shown after the login", bench::medianOf(shown), b, 1.5);
    std::printf("%-44s %10.3f ms (for information)\n", "start loaded (navigation page open)",
                bench::medianOf(loaded));
    return 0;
}
