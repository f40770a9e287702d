#pragma once
#include "shell/windows/basewindows.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "附加帐套": adds an existing data file (or backup) as a new account set.
class TSysdbfjaddfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TSysdbfjaddfrm(QWidget *parent = nullptr);

    QLineEdit *backlj = nullptr; // chosen file, read-only
    QToolButton *btopen = nullptr;
    QLineEdit *Dbnum = nullptr;
    QLineEdit *dbname = nullptr;
    QGroupBox *GroupBox2 = nullptr; // company data: taken from the file, so not editable
    QLineEdit *Compname = nullptr;
    QLineEdit *Comptel = nullptr;
    QLineEdit *compadd = nullptr;
    QPushButton *btok = nullptr;
    QPushButton *btclose = nullptr;

public slots:
    void btopenClick();
    void btokClick();
};

bool ShowAttachAccountSet(const QString &caller, SqlQuery *dbset);
