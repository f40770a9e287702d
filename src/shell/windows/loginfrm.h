#pragma once
#include "shell/windows/basewindows.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Opens the account-set manager from the login dialog: (caller, preselected
// code, re-login) → code + "/" + name of the chosen set, or empty. The
// manager sets the account-set values of the login context itself.
using AccountSetManagerOpener = std::function<QString(const QString &, const QString &, bool)>;
void setAccountSetManagerOpener(AccountSetManagerOpener opener);

// The login dialog, first login and re-login alike.
class TLoginfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TLoginfrm(QWidget *parent = nullptr);

    QLineEdit *czy = nullptr;  // user name, upper case only
    QLineEdit *pass = nullptr; // password
    QLineEdit *zt = nullptr;   // chosen account set: code + "/" + name
    QPushButton *btent = nullptr;
    QPushButton *btclose = nullptr;
    QPushButton *btSetup = nullptr;
    QPushButton *bthelp = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

public slots:
    void btentClick();
    void btcloseClick();
    void btSetupClick();
    void bthelpClick();

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    QString IniUserName, IniAccountSetNum, IniAccountSetName, IniAccountSetPath;
    bool m_shown = false;
    friend void clearLoginAccountSetBox();
    bool m_closingByCancel = false;
};

// Clears the account-set box of the open login dialog (its set was deleted).
void clearLoginAccountSetBox();

// Re-login: true when the user logged in again.
bool ShowLoginDialog(const QString &caller, bool relogin);
