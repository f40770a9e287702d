#pragma once
#include "shell/windows/basewindows.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The code box of the create and attach dialogs takes ASCII letters and
// digits only, typed or pasted.
void installAccountCodeFilter(QLineEdit *edit);

// "新增账套": a new account set from the empty or the example template.
class TSysdbaddfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TSysdbaddfrm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr; // 帐套数据
    QGroupBox *GroupBox2 = nullptr; // 公司数据
    QLineEdit *Dbnum = nullptr;
    QLineEdit *dbname = nullptr;
    QCheckBox *lzcb = nullptr;
    QDateEdit *CreatDate = nullptr;
    QLineEdit *Compname = nullptr;
    QLineEdit *Comptel = nullptr;
    QLineEdit *compadd = nullptr;
    QPushButton *btok = nullptr;
    QPushButton *btclose = nullptr;

public slots:
    void btokClick();
    void lzcbClick(bool checked);

protected:
    bool formKeyDown(QKeyEvent *event) override;
};

// Modal; dbset is the manager's list, left on the new row. Returns the
// dialog's Confirmed field, which stays false.
bool ShowNewAccountSet(const QString &caller, SqlQuery *dbset);
