#pragma once
#include "masterdata/windows/basemodselfrm.h"
#include "shell/dataaccess.h"

class QTreeWidgetItem;

// "员工选择": picks a working employee, by department in the tree and by
// code, name or pinyin initials; can add an employee or a department on the
// spot.
class TSel_ygfrm : public TBaseModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_ygfrm(QWidget *parent = nullptr);

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand};
    SqlQuery deptQuery; // the departments of the tree
    QString SelectedDeptCode;
    QString SelectedDeptName;

    void BtselClick() override;
    void BtaddClick() override;   // 新增员工
    void BtaddlbClick() override; // 新增部门
    void Edit1Change(const QString &text) override;

protected:
    void FormShow() override;

private:
    void treeSelected(QTreeWidgetItem *node);
    bool rootSelected() const;
    QString nodeText() const;
};

// Shows the employee selector; code becomes the chosen ygnum, or empty. The
// caller changes nothing.
void SelectEmployee(const QString &caller, QString &code);
