#pragma once
#include "period/windows/backupdialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;

// 账套结转: the new set's code and name, then the carry-over, which ends
// the program when it has run.
class TSysoverfrm : public TBackupBasefrm
{
    Q_OBJECT
public:
    explicit TSysoverfrm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *NewNumLabel = nullptr;
    QLabel *NewnameLabel = nullptr;
    QLineEdit *NewNum = nullptr;
    QLineEdit *Newname = nullptr;
    QPushButton *Btent = nullptr;
    QPushButton *Btclose = nullptr;
    QPushButton *bthelp = nullptr;

public slots:
    void BtentClick();
};

// Creates the dialog, shows it modally and frees it.
void ShowAccountSetCarryOver(const QString &owner);
