#pragma once
#include "shell/dataaccess.h"
#include "shell/windows/basewindows.h"

#include <functional>

class DataGrid;
class QPushButton;

// The restore of period processing, opened by "数据恢复" with the row's code,
// name and data path. Until one is set the button stays disabled.
using AccountSetRestoreHook = std::function<void(QString code, QString name, QString path)>;
void setAccountSetRestoreHook(AccountSetRestoreHook hook);

// "账套管理": lists the account sets; choose, create, delete, rename,
// attach and restore.
class TSysDbselfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TSysDbselfrm(QWidget *parent = nullptr);

    DataGrid *DBGrid1 = nullptr;
    QPushButton *btSelect = nullptr;
    QPushButton *btAdd = nullptr;
    QPushButton *btDel = nullptr;
    QPushButton *btEdit = nullptr;
    QPushButton *btAttach = nullptr;
    QPushButton *btRestore = nullptr;
    QPushButton *btExit = nullptr;
    QPushButton *btHelp = nullptr;

    SqlQuery Dbset{ConfigConnectionName, SqlQuery::Rows::OnDemand};
    QString PreselectCode; // set before the first show
    bool ReloginMode = false;

public slots:
    void btSelectClick();
    void btAddClick();
    void btDelClick();
    void btEditClick();
    void btAttachClick();
    void btRestoreClick();
    void btHelpClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Row
    {
        qint64 id = 0;
        QString code, name, path;
    };
    void FormShow();
    // Reads the list again and stands on the list's current row.
    void reloadGrid();
    bool currentRow(Row *row) const;
    // The dialogs work on the list's current row: keep it on the grid's.
    void syncListToGrid();
    void updateRestoreButton();
    bool m_shown = false;
};

// (caller, code to preselect, re-login) -> code + "/" + name of the chosen
// set, or empty. Choosing sets the account-set values of the login context.
QString ShowAccountSetManager(const QString &caller, const QString &preselect, bool relogin);
