#pragma once
#include "shell/windows/basewindows.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The password change "密码修改" of the logged-in user.
class TUserpassfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TUserpassfrm(QWidget *parent = nullptr);
    ~TUserpassfrm() override;

    QLabel *lbuser = nullptr;
    QLineEdit *oldpass = nullptr;
    QLineEdit *newpass = nullptr;
    QLineEdit *newpass2 = nullptr;
    QPushButton *btok = nullptr;
    QPushButton *btcancel = nullptr;

public slots:
    void btokClick();
    void btcancelClick();

protected:
    void showEvent(QShowEvent *event) override;
};

extern QPointer<TUserpassfrm> Userpassfrm;

// Shows the password change modally over the owner and frees it afterwards.
void ShowPasswordChange(QWidget *owner);
