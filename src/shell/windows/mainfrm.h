#pragma once
#include <QMainWindow>

class QMdiArea;

// The program's main window: the document area for every list, bill and
// report window.
class Tmainfrm : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tmainfrm(QWidget *parent = nullptr);
    QMdiArea *documentArea() const { return m_area; }

private:
    QMdiArea *m_area = nullptr;
};
