#pragma once
#include "shell/windows/basewindows.h"

class QLineEdit;
class QPushButton;

// "帐套删除验证": the administrator's password of the set to delete.
class TSysDBDelUserfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TSysDBDelUserfrm(QWidget *parent = nullptr);

    QLineEdit *czy = nullptr;  // "Admin", read-only
    QLineEdit *pass = nullptr;
    QPushButton *btok = nullptr;
    QPushButton *btclose = nullptr;

    QString DataPath; // data file of the set, relative to the books folder

public slots:
    void btokClick();
    void btcloseClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// True when the password typed for the set's Admin is right.
bool VerifyAdminPassword(const QString &caller, const QString &code, const QString &name, const QString &path);
