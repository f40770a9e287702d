/*
 * Declares the 系统重建 dialog on TBackupBasefrm: a warning label, three radio options, a progress
 * bar, and execute, exit and help buttons; ShowSystemRebuild shows it modally.
 */
#pragma once
#include "period/windows/backupdialogs.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

// 系统重建: clears the current set's data in one of three ways.
class TSysrebuildfrm : public TBackupBasefrm
{
    Q_OBJECT
public:
    explicit TSysrebuildfrm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QRadioButton *rb1 = nullptr;
    QRadioButton *rb2 = nullptr;
    QRadioButton *rb3 = nullptr;
    QProgressBar *fpb1 = nullptr;
    QPushButton *Btent = nullptr;
    QPushButton *Btclose = nullptr;
    QPushButton *bthelp = nullptr;

public slots:
    void BtentClick();
};

void ShowSystemRebuild(const QString &owner);
