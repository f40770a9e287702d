/*
 * Employee list window with a department tree. loadAll rebuilds the tree from T_Dept, restores the
 * auto-code setting and the grid layout, and opens the employees. Selecting a node reloads
 * ADOQuery1 for that department, or for everyone under the root, and QfindChange narrows the same
 * selection by the search text. SelectedDeptCode and SelectedDeptName are set by treeSelected;
 * they carry the selection to the search and to the add dialog. The tree helpers are declared in
 * the header for any department tree, and Fz_yg tracks the open instance.
 */
#include "masterdata/windows/fz_yg.h"

#include "masterdata/staff.h"
#include "masterdata/windows/fz_bm_add.h"
#include "masterdata/windows/fz_yg_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/windows/gridlayout.h"
#include "shell/windows/sharedwidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>

QPointer<TFz_yg> Fz_yg;

namespace {
const QString rootText = QStringLiteral("所有部门");

// Each node keeps its two image indexes in item roles. A null node, such as the missing previous
// item on the first selection, does nothing. An index outside categoryImages() sets no icon.
void showImage(QTreeWidgetItem *node, bool selected)
{
    if (!node)
        return;
    const int image = node->data(0, selected ? CategorySelectedImageRole : CategoryImageRole).toInt();
    if (image >= 0 && image < categoryImages().size())
        node->setIcon(0, categoryImages().at(image));
}

// For example, a department node gets 0 and 1, so it shows image 0 until it is selected and image
// 1 while selected. The root gets 2 both ways.
QTreeWidgetItem *imageNode(QTreeWidgetItem *node, const QString &text, int image, int selectedImage)
{
    node->setText(0, text);
    node->setData(0, CategoryImageRole, image);
    node->setData(0, CategorySelectedImageRole, selectedImage);
    showImage(node, false);
    return node;
}
} // namespace

QTreeWidgetItem *FillDepartmentTree(QTreeWidget *tree, SqlQuery &departments)
{
    // The property marks the tree as already wired. Refilling the tree on every refresh therefore
    // does not connect the icon switch a second time.
    if (!tree->property("departmentImagesFollow").toBool()) {
        tree->setProperty("departmentImagesFollow", true);
        QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                         [](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                             showImage(previous, false);
                             showImage(current, true);
                         });
    }
    // Signals stay off while the tree is cleared and refilled, so currentItemChanged does not
    // reach treeSelected while the tree is half built.
    const QSignalBlocker quiet(tree);
    tree->clear();
    auto *root = imageNode(new QTreeWidgetItem(tree), rootText, 2, 2);
    OpenSQL(departments, QStringLiteral("select * from T_Dept order by Autoid"));
    for (departments.first(); !departments.eof(); departments.next())
        AddDepartmentNode(root, departments.text(QStringLiteral("bmname")).trimmed());
    return root;
}

QTreeWidgetItem *AddDepartmentNode(QTreeWidgetItem *root, const QString &name)
{
    // A null root adds nothing and returns null.
    return root ? imageNode(new QTreeWidgetItem(root), name, 0, 1) : nullptr;
}

TFz_yg::TFz_yg(QWidget *parent) : TbaseMdizlfrm(parent)
{
    setObjectName(QStringLiteral("Fz_yg"));
    setWindowTitle(EmployeeModule);
    Fz_yg = this;
    Label1->setText(EmployeeModule);
    Baddlb->setText(QStringLiteral("新增部门"));
    zdnum->show();
    DBGridEh1->setColumns(
        {readOnlyColumn("ygnum", QStringLiteral("员工编码"), 80), readOnlyColumn("ygname", QStringLiteral("姓名"), 80),
         readOnlyColumn("bmnum", QStringLiteral("部门编码"), 70),
         readOnlyColumn("bmname", QStringLiteral("所属部门"), 90), readOnlyColumn("tel", QStringLiteral("电话"), 110),
         readOnlyColumn("phone", QStringLiteral("手机"), 110), readOnlyColumn("add", QStringLiteral("住址"), 140),
         readOnlyColumn("sex", QStringLiteral("性别"), 40), readOnlyColumn("sr", QStringLiteral("出生年月"), 90),
         readOnlyColumn("zwsort", QStringLiteral("职务类型"), 70), readOnlyColumn("zw", QStringLiteral("职务"), 70),
         readOnlyColumn("sfznum", QStringLiteral("身份证号"), 140), readOnlyColumn("jg", QStringLiteral("籍贯"), 70),
         readOnlyColumn("email", QStringLiteral("E-mail"), 120), readOnlyColumn("wh", QStringLiteral("文化程度"), 70),
         readOnlyColumn("indate", QStringLiteral("入职日期"), 90),
         readOnlyColumn("outdate", QStringLiteral("离职日期"), 90), readOnlyColumn("rem", QStringLiteral("备注"), 120),
         yesNoColumn("stop", QStringLiteral("离职"), 40)});
    // Selecting a node reloads the grid. The previous item is not needed here.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { treeSelected(current); });
}

TFz_yg::~TFz_yg()
{
    if (Fz_yg == this)
        Fz_yg = nullptr;
}

void TFz_yg::FormShow()
{
    TbaseMdizlfrm::FormShow();
    loadAll();
}

void TFz_yg::loadAll()
{
    // After the refill the root is selected. If the root is already current, no change signal
    // would fire, so treeSelected is called directly; otherwise setCurrentItem triggers it through
    // the signal.
    QTreeWidgetItem *root = FillDepartmentTree(TreeView1, deptQuery);
    TreeView1->expandAll();
    if (TreeView1->currentItem() == root)
        treeSelected(root);
    else
        TreeView1->setCurrentItem(root);
    // 自动编码 starts from the stored Autonum setting on each load.
    zdnum->setChecked(SettingFlag(QStringLiteral("Autonum")));
    LoadGridLayout(caption(), DBGridEh1);
    // Loading a layout does not count as changing it, so the flag is reset after the load.
    LayoutChanged = false;
    // The grid then shows every employee ordered by code, replacing the rows that treeSelected
    // opened.
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_Employee order by ygnum asc"));
    showRows();
}

bool TFz_yg::rootSelected() const
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // No current node counts as the root, so a search then covers all employees.
    return !node || !node->parent();
}

void TFz_yg::treeSelected(QTreeWidgetItem *node)
{
    if (!node)
        return;
    {
        // The search box is blocked so that clearing it emits no text change.
        const QSignalBlocker quiet(Qfind);
        Qfind->clear();
    }
    SelectedDeptCode.clear();
    SelectedDeptName.clear();
    StaffQuery q;
    // A top-level node is the root: it lists all employees and keeps no department.
    if (!node->parent()) {
        q = EmployeeListQuery(true, {}, {});
    } else {
        // Two departments of one name: the first one found answers.
        const DepartmentRef dept = DepartmentByName(node->text(0));
        SelectedDeptCode = dept.code;
        SelectedDeptName = dept.name;
        q = EmployeeListQuery(false, SelectedDeptCode, {});
    }
    OpenSQL(ADOQuery1, q.sql, q.params);
    showRows();
    // The label keeps the node's text from the moment of selection, while the row count is read in
    // the callback.
    showCount([this, before = node->text(0) + QStringLiteral("共： ")] {
        return before + QString::number(ADOQuery1.recordCount()) + QStringLiteral(" 名员工");
    });
}

void TFz_yg::QfindChange(const QString &text)
{
    // The search stays within the selected department, or covers everything when the root is
    // selected.
    const StaffQuery q = EmployeeListQuery(rootSelected(), SelectedDeptCode, text);
    OpenSQL(ADOQuery1, q.sql, q.params);
    showRows();
    showCount([this] {
        return QStringLiteral("共: ") + QString::number(ADOQuery1.recordCount()) + QStringLiteral(" 名员工");
    });
}

void TFz_yg::showRows() { showQueryInGrid(DBGridEh1, ADOQuery1); }

void TFz_yg::BflashClick() { loadAll(); }

bool TFz_yg::BaddClick()
{
    if (!TbaseMdizlfrm::BaddClick())
        return false;
    // The dialog starts in the selected department, which is empty under the root, and takes 自动编码
    // from the checkbox here.
    EditEmployee(&ADOQuery1, QStringLiteral("add"), objectName(), SelectedDeptCode, SelectedDeptName,
                 zdnum->isChecked());
    showRows();
    return true;
}

bool TFz_yg::BeditClick()
{
    if (!TbaseMdizlfrm::BeditClick())
        return false;
    if (DBGridEh1->rowCount() > 0 && seekGridRow(DBGridEh1, ADOQuery1)) {
        // An edit passes no department and no auto-code; the dialog reads these from the row.
        EditEmployee(&ADOQuery1, QStringLiteral("edit"), objectName(), {}, {}, false);
        showRows();
    }
    return true;
}

bool TFz_yg::BdelClick()
{
    if (!TbaseMdizlfrm::BdelClick())
        return false;
    // With no row there is no code to check: ledger rows without a handler
    // must not answer for it.
    if (DBGridEh1->rowCount() == 0 || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("无员工数据！"));
        return true;
    }
    // Autoid picks the row, and the code and name go along. Only a real delete rereads the grid.
    if (DeleteEmployee(ADOQuery1.value(QStringLiteral("Autoid")).toLongLong(), ADOQuery1.text(QStringLiteral("ygnum")),
                       ADOQuery1.text(QStringLiteral("ygname")))
        == DeleteStaffResult::Deleted) {
        ADOQuery1.requery();
        showRows();
    }
    return true;
}

void TFz_yg::BaddlbClick()
{
    QString name;
    EditDepartment(&deptQuery, QStringLiteral("add"), name);
    // An empty name adds no node. Otherwise the department is appended under the root, the first
    // top-level item, without rebuilding the tree.
    if (!name.isEmpty() && TreeView1->topLevelItemCount() > 0)
        AddDepartmentNode(TreeView1->topLevelItem(0), name);
}

bool TFz_yg::BprintClick()
{
    if (!TbaseMdizlfrm::BprintClick())
        return false;
    PrintList(QStringLiteral("员 工 资 料"));
    return true;
}

bool TFz_yg::BtalClick()
{
    if (!TbaseMdizlfrm::BtalClick())
        return false;
    // The column dialog edits stored rows; a new data file has none yet.
    CreateDefaultGridLayout(caption(), DBGridEh1);
    // Only a result of 1 from the column dialog reloads the window with the new layout.
    if (EditGridColumns(caption(), DBGridEh1, 1) == 1)
        loadAll();
    return true;
}

void TFz_yg::FormClose()
{
    // The layout is written back only if it changed since it was loaded.
    if (LayoutChanged)
        SaveGridLayout(caption(), DBGridEh1);
}

void ShowEmployeeList(const QString &)
{
    // An open list is raised rather than duplicated. The caption argument is ignored.
    if (Fz_yg) {
        bringMdiChildToFront(Fz_yg);
        return;
    }
    OpenMdiChild(Fz_yg);
    TbaseMdizlfrm::placeNewListWindow(Fz_yg);
}
