#pragma once
#include <QString>

// Shows an HTML topic (a path under help/ in the program folder) in the
// help window. False when the topic file is missing.
bool showHelpTopic(const QString &topic);
