#pragma once
#include "masterdata/windows/basemdizlfrm.h"
#include "shell/dataaccess.h"

#include <QPointer>

class QTreeWidgetItem;

// "员工资料": the employees, with the departments as a one-level tree under
// "所有部门".
class TFz_yg : public TbaseMdizlfrm
{
    Q_OBJECT
public:
    explicit TFz_yg(QWidget *parent = nullptr);
    ~TFz_yg() override; // clears Fz_yg

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand};  // the employees shown
    SqlQuery deptQuery;  // the departments of the tree
    QString SelectedDeptCode; // of the selected node; empty under the root
    QString SelectedDeptName;

    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BprintClick() override;
    bool BtalClick() override;
    void BaddlbClick() override;
    void BflashClick() override;
    void QfindChange(const QString &text) override;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void loadAll();
    void treeSelected(QTreeWidgetItem *node);
    void showRows();
    bool rootSelected() const;
};

// The open employee list, cleared when it goes away.
extern QPointer<TFz_yg> Fz_yg;

// Opens the employee list or brings the open one to the front. The caller
// changes nothing.
void ShowEmployeeList(const QString &caller);

// The department trees of the employee windows: a root "所有部门" and one
// child per department (trimmed name) in creation order. Returns the root.
QTreeWidgetItem *FillDepartmentTree(QTreeWidget *tree, SqlQuery &departments);
// A department added from the window becomes a child of the root.
QTreeWidgetItem *AddDepartmentNode(QTreeWidgetItem *root, const QString &name);
