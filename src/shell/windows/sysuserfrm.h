#pragma once
#include "shell/dataaccess.h"
#include "shell/windows/basewindows.h"

#include <QPointer>

class DataGrid;
class QPushButton;

// The user list "用户及权限": users with their groups, and the buttons that
// add, edit, delete and grant rights.
class TSysuserfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TSysuserfrm(QWidget *parent = nullptr);
    ~TSysuserfrm() override;

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand}; // "select * from Users order by Autoid"; the add/edit dialog works on it
    DataGrid *DBGrid1 = nullptr;
    QPushButton *btadd = nullptr;
    QPushButton *btedit = nullptr;
    QPushButton *btdel = nullptr;
    QPushButton *btmod = nullptr;
    QPushButton *bthelp = nullptr;
    QPushButton *btclose = nullptr;

    // Reads the users again and puts the current row on the user with this
    // Autoid (0: the first row).
    void refresh(qint64 currentAutoid = 0);
    // Moves the query to the grid's current row; false when there is none.
    bool syncCurrentRow();

public slots:
    void btaddClick();
    void bteditClick();
    void btdelClick();
    void btmodClick();
    void bthelpClick();
    void btcloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

// The open user list, cleared when it goes away.
extern QPointer<TSysuserfrm> Sysuserfrm;

// Shows the user list modally over the owner and frees it afterwards.
void ShowUserList(QWidget *owner);
