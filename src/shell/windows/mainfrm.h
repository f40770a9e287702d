#pragma once
#include <QHash>
#include <QMainWindow>
#include <QSize>
#include <functional>
#include <memory>

class QAbstractNativeEventFilter;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
struct MenuEntry;

// Offered on exit when the settings ask for it (the backup prompt of period
// processing registers itself here).
using ExitBackupPrompt = std::function<void(const QString &caller)>;
void setExitBackupPrompt(ExitBackupPrompt prompt);

// The program's main window: the command menu, the document area for every
// list, bill and report window, and the status line.
class Tmainfrm : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tmainfrm(QWidget *parent = nullptr);
    ~Tmainfrm() override;

    QMdiArea *documentArea() const { return m_area; }
    QAction *menuItem(const QString &component) const;
    QLabel *statusPanel(int index) const;

    // Start of work on the current account set; false when the start stopped.
    bool FormShow();
    // 重新登陆
    void CxdlClick();
    // Items whose window does not exist yet stay disabled.
    void refreshCommandStates();
    // Whether closeChildWindows takes the navigation page along: the page
    // lives as long as the main window, so only an operation that replaces
    // the books or the login under it closes it, and calls
    // reopenNavigationPage when the program goes on.
    enum class NavigationPage { Keep, Close };
    // Closes every child window through its own close (a changed bill asks
    // first), the navigation page last and only when asked; false when one
    // stays open. Also before a file operation.
    bool closeChildWindows(NavigationPage page = NavigationPage::Keep);
    // Brings the navigation page back after it was closed, once the start has run.
    void reopenNavigationPage();
    // The clerk closed the main window while long work runs behind its
    // progress window, whatever modal window it runs in: asks whether to stop
    // the work (停止并退出 / 继续工作); stopped, the modal windows close in
    // turn and the program ends. Ends at once when the work has ended meanwhile.
    void answerCloseDuringLongWork();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu(QMenu *parent, const QList<MenuEntry> &entries);
    // The menu and the status bar are built after the window's first paint;
    // a caller that needs an item or a panel earlier gets them at once.
    void ensureBars();
    // After the first paint: the bars, the background picture, then FormShow.
    void loadAfterFirstPaint();
    void registerOwnCommands();
    void openMenuFromKeyboard(); // F10: the first menu of the menu bar, open
    bool FormClose(); // the exit questions; false when cancelled
    // Once long work has stopped for a close: the top modal window closes,
    // and this runs again from the event loop, until none is left; then the
    // main window closes.
    void endAfterLongWork();
    void fitBackground();

    QMdiArea *m_area = nullptr;
    QList<QLabel *> m_panels;
    QHash<QString, QAction *> m_actions;
    bool m_barsBuilt = false;
    bool m_started = false;      // the first show has happened
    bool m_startPending = false; // waiting for the first paint to load
    bool m_loaded = false;       // FormShow has run at least once
    bool m_closing = false;
    bool m_exitConfirmed = false; // the clerk has just said to stop the work and quit
    bool m_endingAfterWork = false; // a close waits for long work to stop and its modal windows to go
    int m_modalsClosed = 0;         // modal windows that close has closed so far
    bool m_askingToStop = false;    // the stop question is up
    std::unique_ptr<QAbstractNativeEventFilter> m_closeCatcher;
    QSize m_backgroundSize;
    qreal m_backgroundRatio = 0;
};

Tmainfrm *mainWindow();
