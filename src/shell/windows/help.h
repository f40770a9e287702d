#pragma once
#include <QString>

// Shows a help topic such as "htm/系统登录.htm"; a missing topic gets the
// help error box.
void OpenHelpTopic(const QString &topic);
