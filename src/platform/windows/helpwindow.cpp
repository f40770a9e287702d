#include "platform/windows/helpwindow.h"

#include "platform/programfolder.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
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
        setAttribute(Qt::WA_DeleteOnClose);
        browser = new QTextBrowser(this);
        browser->setObjectName(QStringLiteral("browser"));
        browser->setOpenExternalLinks(false);
        back = button(QStringLiteral("后退"), "btback");
        forward = button(QStringLiteral("前进"), "btforward");
        close = button(QStringLiteral("关闭"), "btclose");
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
        b->setAutoDefault(false);
        return b;
    }
};

QPointer<HelpWindow> g_help;

} // namespace

bool showHelpTopic(const QString &topic)
{
    const QString file = resolveProgramPath(QStringLiteral("help/") + topic);
    if (!QFileInfo(file).isFile())
        return false;
    if (!g_help)
        g_help = new HelpWindow;
    g_help->browser->setSearchPaths({QFileInfo(file).absolutePath(), resolveProgramPath(QStringLiteral("help"))});
    g_help->browser->setSource(QUrl::fromLocalFile(file));
    g_help->show();
    g_help->raise();
    g_help->activateWindow();
    g_help->browser->setFocus();
    return true;
}

QWidget *helpWindow() { return g_help; }
