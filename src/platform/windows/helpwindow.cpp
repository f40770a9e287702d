#include "platform/windows/helpwindow.h"

#include "platform/programfolder.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace {
QPointer<QTextBrowser> g_help;
}

bool showHelpTopic(const QString &topic)
{
    const QString file = resolveProgramPath(QStringLiteral("help/") + topic);
    if (!QFileInfo(file).isFile())
        return false;
    if (!g_help) {
        g_help = new QTextBrowser;
        g_help->setAttribute(Qt::WA_DeleteOnClose);
        g_help->setOpenExternalLinks(false);
        g_help->resize(720, 520);
    }
    g_help->setSearchPaths({QFileInfo(file).absolutePath(), resolveProgramPath(QStringLiteral("help"))});
    g_help->setSource(QUrl::fromLocalFile(file));
    g_help->setWindowTitle(g_help->documentTitle().isEmpty() ? topic : g_help->documentTitle());
    g_help->show();
    g_help->raise();
    g_help->activateWindow();
    return true;
}
