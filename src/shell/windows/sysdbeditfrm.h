#pragma once
#include "shell/windows/basewindows.h"

class QLineEdit;
class QPushButton;

// "帐套名称修改": renames the current row of the manager's list.
class TSysdbeditfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TSysdbeditfrm(QWidget *parent = nullptr);

    QLineEdit *dbname = nullptr;
    QPushButton *btok = nullptr;
    QPushButton *btclose = nullptr;

    // Reads the name of TargetDataSet's current row.
    void FormShow();

public slots:
    void btokClick();
};

bool ShowRenameAccountSet(const QString &caller, SqlQuery *dbset);
