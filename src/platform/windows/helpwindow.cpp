/*
 * Shows HTML topics from the program's help folder in one shared help window that is reused across
 * calls. showHelpTopic finds the file and picks an owner: the given window, else the active modal
 * widget, else the active window. A window not yet on screen is reparented to that owner's top
 * window and centred over it, then the topic loads and the window comes forward. Closing deletes
 * the window, which the guarded pointer turns to null, so helpWindow returns null and the next
 * call builds a new one.
 */
#include "platform/windows/helpwindow.h"

#include "platform/programfolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

class HelpWindow : public QWidget
{
public:
    HelpWindow()
    {
        setObjectName(QStringLiteral("HelpWindow"));
        // Deleted on close; g_help then reads null.
        setAttribute(Qt::WA_DeleteOnClose);
        browser = new QTextBrowser(this);
        browser->setObjectName(QStringLiteral("browser"));
        browser->setOpenExternalLinks(false);
        back = button(QStringLiteral("后退"), "btback");
        forward = button(QStringLiteral("前进"), "btforward");
        close = button(QStringLiteral("关闭"), "btclose");
        // Enabled later by the browser's history signals, once there is a page to go back or
        // forward to.
        back->setEnabled(false);
        forward->setEnabled(false);

        auto *buttons = new QHBoxLayout;
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addStretch(1);
        buttons->addWidget(close);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addLayout(buttons);
        layout->addWidget(browser, 1);
        resize(720, 520);

        connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
        connect(browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
        connect(browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
        connect(browser, &QTextBrowser::sourceChanged, this, [this] {
            // A page without a title shows its file name instead, so a help/intro.html with no
            // title is shown as "intro.html".
            setWindowTitle(browser->documentTitle().isEmpty() ? browser->source().fileName() : browser->documentTitle());
        });
    }

    QTextBrowser *browser;
    QPushButton *back;
    QPushButton *forward;
    QPushButton *close;

private:
    QPushButton *button(const QString &text, const char *name)
    {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter from pressing a button.
        b->setAutoDefault(false);
        return b;
    }
};

QPointer<HelpWindow> g_help;

QWidget *defaultOwner()
{
    // A modal widget comes first, so help asked for during a modal dialog belongs to that dialog.
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}

// Over the owner's frame, kept on the owner's screen.
void centreOver(QWidget *help, const QWidget *owner)
{
    // Uses the frame size, but never less than the widget's own size, since an unshown window may
    // not have a frame yet.
    QRect r(QPoint(0, 0), help->frameGeometry().size().expandedTo(help->size()));
    QRect over;
    const QScreen *screen = nullptr;
    if (owner && owner->isVisible()) {
        over = owner->window()->frameGeometry();
        screen = owner->screen();
    } else {
        screen = help->screen();
        if (screen)
            over = screen->availableGeometry();
    }
    // With neither an owner frame nor a screen, the window keeps its position.
    if (over.isNull())
        return;
    r.moveCenter(over.center());
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // Clamps the window onto the screen's available area; with left 0, right 1919 and width
        // 720, the left edge lies in 0..1200. qMax keeps the left edge on screen when the window
        // is wider than the screen.
        r.moveLeft(qBound(avail.left(), r.left(), qMax(avail.left(), avail.right() - r.width() + 1)));
        r.moveTop(qBound(avail.top(), r.top(), qMax(avail.top(), avail.bottom() - r.height() + 1)));
    }
    help->move(r.topLeft());
}

} // namespace

bool showHelpTopic(const QString &topic, QWidget *owner)
{
    const QString file = resolveProgramPath(QStringLiteral("help/") + topic);
    if (!QFileInfo(file).isFile())
        return false;
    if (!owner)
        owner = defaultOwner();
    // The help window must not own itself.
    if (owner && owner->window() == g_help)
        owner = nullptr;
    if (!g_help)
        g_help = new HelpWindow;
    // A help window already on screen stays where the user put it; a new
    // one takes its final size first.
    if (!g_help->isVisible()) {
        // Owned by the window it belongs to: a modal dialog would otherwise
        // block it, and it stays above its owner.
        QWidget *top = owner ? owner->window() : nullptr;
        if (g_help->parentWidget() != top)
            g_help->setParent(top, Qt::Window);
        g_help->ensurePolished();
        // Activating the layout settles the final size before centring.
        g_help->layout()->activate();
        centreOver(g_help, owner);
    }
    // Relative links and images resolve against the topic's folder first, then the help root.
    g_help->browser->setSearchPaths({QFileInfo(file).absolutePath(), resolveProgramPath(QStringLiteral("help"))});
    g_help->browser->setSource(QUrl::fromLocalFile(file));
    g_help->show();
    g_help->raise();
    g_help->activateWindow();
    g_help->browser->setFocus();
    return true;
}

QWidget *helpWindow() { return g_help; }
