#include "shell/windows/mainfrm.h"

#include "shell/windows/basewindows.h"

#include <QMdiArea>

Tmainfrm::Tmainfrm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainfrm"));
    setWindowTitle(QStringLiteral("TamselDorvik标准版"));
    m_area = new QMdiArea(this);
    m_area->setBackground(QColor(58, 110, 165));
    setCentralWidget(m_area);
    setMainMdiArea(m_area);
    resize(1024, 720);
}
