#pragma once
#include "shell/dataaccess.h"
#include "shell/windows/basewindows.h"

#include <QMap>
#include <QPair>

class DataGrid;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The rights editor "用户权限管理" of one user: a fixed tree of module groups
// and the user's rights rows of the chosen group. Double clicks change cells
// in the window; 保存 and the prompts on node change and close write them.
class TSysusermodfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    TSysusermodfrm(const QString &user, const QString &group, QWidget *parent = nullptr);

    QLabel *lbuser = nullptr;
    QLabel *lbgroup = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    DataGrid *DBGrid1 = nullptr;
    QPushButton *btall = nullptr;
    QPushButton *btclear = nullptr;
    QPushButton *btsave = nullptr;
    QPushButton *btclose = nullptr;
    SqlQuery ADOQuery1;

    QString UserName;
    QString UserGroup;

    bool hasPendingChanges() const { return !m_pending.isEmpty(); }
    QString currentNode() const;

public slots:
    void btallClick();
    void btclearClick();
    void btsaveClick();
    void btcloseClick();
    void DBGrid1DblClick(const QModelIndex &index);

protected:
    void showEvent(QShowEvent *event) override;

public:
    // Every way of closing asks about unwritten changes first.
    void done(int result) override;

private:
    void nodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void reload();
    bool writePending();
    void setAll(bool grant);

    // Changed cells not yet written: (Autoid, right column) → new text.
    QMap<QPair<qint64, QString>, QString> m_pending;
    bool m_shown = false;
    bool m_switchingNode = false;
};

// Shows the rights editor for the user; the answer is always false.
bool EditUserRights(const QString &caller, const QString &user, const QString &group);
