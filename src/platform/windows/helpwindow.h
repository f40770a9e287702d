#pragma once
#include <QString>

class QWidget;

// Shows an HTML topic (a path under help/ in the program folder) in the
// help window. False when the topic file is missing. A help window that
// opens belongs to its owner, the given window, else the window the user
// works in: it is centred over it, usable while it is modal, and goes with it.
bool showHelpTopic(const QString &topic, QWidget *owner = nullptr);

// The help window while it is open (后退, 前进, 关闭 over the topic; Esc
// closes it), else null.
QWidget *helpWindow();
