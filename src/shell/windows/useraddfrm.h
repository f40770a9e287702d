#pragma once
#include "shell/windows/basewindows.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The add/edit dialog of the user list. It reads the edited user from the
// list's query (TargetDataSet) and reports the saved row back.
class TUseraddfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TUseraddfrm(QWidget *parent = nullptr);

    QLineEdit *username = nullptr;
    QLineEdit *userpass = nullptr;
    QLineEdit *userpass2 = nullptr;
    QComboBox *userzb = nullptr;
    QPushButton *btok = nullptr;
    QPushButton *btcancel = nullptr;

    // "add" or "edit"; in "edit" the current row of TargetDataSet is loaded.
    void setMode(const QString &mode);
    QString Mode;
    qint64 SavedAutoid = 0; // the Users row written by 确定

public slots:
    void btokClick();
    void btcancelClick();

private:
    qint64 m_autoid = 0;
    QString m_oldName;
    QString m_oldGroup;
};

// Adds to or edits the current row of the open user list ("add" / "edit").
void EditUser(const QString &caller, const QString &mode);
