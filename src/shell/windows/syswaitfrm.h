#pragma once
#include "shell/windows/basewindows.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The lock screen "系统挂起": keeps the program blocked until the current
// user's password is typed. It is frameless, so no title-bar buttons, and
// Esc and close requests do nothing.
class TSyswaitfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TSyswaitfrm(QWidget *parent = nullptr);
    ~TSyswaitfrm() override;

    QLabel *Image1 = nullptr;
    QLabel *lbuser = nullptr;
    QLineEdit *pass = nullptr;
    QPushButton *btent = nullptr;
    QPushButton *bthelp = nullptr;

public slots:
    void btentClick();
    void bthelpClick();
    void reject() override; // only 重新进入 closes the lock screen

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_unlocked = false;
};

extern QPointer<TSyswaitfrm> Syswaitfrm;

// Shows the lock screen over the owner until the user unlocks it.
void ShowLockScreen(QWidget *owner);
