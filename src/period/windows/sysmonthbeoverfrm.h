#pragma once
#include "shell/windows/basewindows.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

// 月度结账: closes the current business month or reopens the previous one.
class TSysMonthBeoverfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TSysMonthBeoverfrm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QRadioButton *jz = nullptr;
    QRadioButton *fjz = nullptr;
    QPushButton *Btent = nullptr;
    QPushButton *Btclose = nullptr;
    QPushButton *bthelp = nullptr;
    QProgressBar *fpb1 = nullptr;

public slots:
    void BtentClick();

private:
    void showPeriod();
    void stepBar();
    void stepReopenBar();

    int m_reopenStages = 0;
};

// The menu's 月度结账 (the owner name has no effect).
void ShowMonthEnd(const QString &ownerName);
