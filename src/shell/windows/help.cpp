/*
 * Shows a help topic and, when it cannot be shown, tells the user to retry from the menu or
 * reinstall.
 */
#include "shell/windows/help.h"

#include "platform/windows/helpwindow.h"
#include "shell/prompter.h"

void OpenHelpTopic(const QString &topic)
{
    if (!showHelpTopic(topic))
        ShowMsg(3, 1, QStringLiteral("帮助文件损坏,点击系统菜单->帮助重试！"),
                QStringLiteral("如无法打开，请重新安装程序后再试"));
}
