/*
 * Drives the employee selector: a department tree filled from deptQuery beside an employee grid
 * fed by ADOQuery1. Every reload goes through EmployeeSelectorQuery with three inputs: whether the
 * root is selected, the current node's text and the typed search text. That way the tree and the
 * search box narrow the list together. Choosing a department also records its code and name, and a
 * new employee added from here is given them.
 */
#include "masterdata/windows/sel_ygfrm.h"

#include "masterdata/staff.h"
#include "masterdata/windows/fz_bm_add.h"
#include "masterdata/windows/fz_yg.h"
#include "masterdata/windows/fz_yg_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/settings.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

TSel_ygfrm::TSel_ygfrm(QWidget *parent) : TBaseModSelfrm(parent)
{
    setObjectName(QStringLiteral("Sel_ygfrm"));
    setWindowTitle(QStringLiteral("员工选择"));
    Btadd->setText(QStringLiteral("新增员工"));
    Btaddlb->setText(QStringLiteral("新增部门"));
    DBGridEh1->setColumns(
        {readOnlyColumn("ygnum", QStringLiteral("编码"), 70), readOnlyColumn("ygname", QStringLiteral("员工名称"), 90),
         readOnlyColumn("sex", QStringLiteral("性别"), 40), readOnlyColumn("bmname", QStringLiteral("部门"), 90),
         readOnlyColumn("Tel", QStringLiteral("电话"), 110), readOnlyColumn("phone", QStringLiteral("手机"), 110),
         readOnlyColumn("rem", QStringLiteral("备注"), 100), readOnlyColumn("zwsort", QStringLiteral("职务类型"), 70)});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    resize(720, 440);
    // The lambda passes on only the new current item; the previous one is not needed.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { treeSelected(current); });
}

void TSel_ygfrm::FormShow()
{
    TBaseModSelfrm::FormShow();
    QTreeWidgetItem *root = FillDepartmentTree(TreeView1, deptQuery);
    // The root is expanded so the departments show at once.
    root->setExpanded(true);
    {
        // Signals are blocked while the root becomes current, so treeSelected does not query the
        // staff a second time; the lines below load that list directly.
        const QSignalBlocker quiet(TreeView1);
        TreeView1->setCurrentItem(root);
    }
    TreeView1->setFocus();
    // The first load asks as the root would: the root flag set, with no department name and no
    // search text.
    const StaffQuery q = EmployeeSelectorQuery(true, {}, {});
    OpenSQL(ADOQuery1, q.sql, q.params);
    showQueryInGrid(DBGridEh1, ADOQuery1);
    // Focus ends on the search box, taking it back from the tree.
    Edit1->setFocus();
}

bool TSel_ygfrm::rootSelected() const
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // No current node counts as the root.
    return !node || !node->parent();
}

QString TSel_ygfrm::nodeText() const
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    return node ? node->text(0) : QString();
}

void TSel_ygfrm::treeSelected(QTreeWidgetItem *node)
{
    if (!node)
        return;
    {
        // Clearing the search box is silenced so Edit1Change does not run a query too; a newly
        // chosen department starts with no search text.
        const QSignalBlocker quiet(Edit1);
        Edit1->clear();
    }
    // Code and name are cleared first, so selecting the root leaves a new employee without a
    // department.
    SelectedDeptCode.clear();
    SelectedDeptName.clear();
    if (node->parent()) {
        // Two departments of one name: the first one found answers.
        const DepartmentRef dept = DepartmentByName(node->text(0));
        SelectedDeptCode = dept.code;
        SelectedDeptName = dept.name;
    }
    // A child node passes its own text as the department name; the root passes only the root flag
    // as true.
    const StaffQuery q = EmployeeSelectorQuery(!node->parent(), node->text(0), {});
    OpenSQL(ADOQuery1, q.sql, q.params);
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_ygfrm::Edit1Change(const QString &text)
{
    // The search keeps the tree's department. For example, with 销售部 selected, typing "zh" asks for
    // staff of 销售部 matching "zh".
    const StaffQuery q = EmployeeSelectorQuery(rootSelected(), nodeText(), text);
    OpenSQL(ADOQuery1, q.sql, q.params);
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_ygfrm::BtselClick() { chooseCurrentRow(QStringLiteral("ygnum")); }

void TSel_ygfrm::BtaddClick()
{
    // The new employee is given the department recorded from the tree, and the Autonum setting is
    // passed on as a flag.
    EditEmployee(&ADOQuery1, QStringLiteral("add"), objectName(), SelectedDeptCode, SelectedDeptName,
                 SettingFlag(QStringLiteral("Autonum")));
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_ygfrm::BtaddlbClick()
{
    QString name;
    // An empty name means nothing was added. A new department is hung under the first top-level
    // node, the tree's root, and an empty tree gets no node.
    EditDepartment(&deptQuery, QStringLiteral("add"), name);
    if (!name.isEmpty() && TreeView1->topLevelItemCount() > 0)
        AddDepartmentNode(TreeView1->topLevelItem(0), name);
}

void SelectEmployee(const QString &caller, QString &code) { code = RunSelector<TSel_ygfrm>(caller); }
