/*
 * Runs a master-data list whose rows are filtered by a category tree; table names and texts come
 * from a CategoryListSetup copied at construction. Whenever the tree's current node changes, the
 * quick-find text is cleared without signals, the node's category is stored in SelSnum, SelPnum
 * and SelSortname, and the derived list's categorySelected reloads its rows. rebuildCategoryTree
 * fills the tree and starts that path. deleteSelectedCategory checks its refusals first, then asks
 * the user, then checks again inside a transaction before it deletes. BaddlbClick opens the
 * add-category dialog under the selected node.
 */
#include "masterdata/windows/categorylistfrm.h"

#include "masterdata/categories.h"
#include "masterdata/masterrecords.h"
#include "masterdata/windows/categorytree.h"
#include "masterdata/windows/fz_fladd.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {
// Shown whenever a count fails, the category table name is empty, or the delete transaction does
// not commit.
const QString connectionError = QStringLiteral("数据库连接错误！请重新登录！");
}

TCategoryListfrm::TCategoryListfrm(const CategoryListSetup &setup, QWidget *parent)
    : TbaseMdizlfrm(parent), SelSnum(RootCategoryCode), SelPnum(RootParentCode), SelSortname(setup.rootName),
      m_setup(setup)
{
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { nodeChanged(current); });
}

bool TCategoryListfrm::rootSelected() const
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // The root is recognised only by its text, so any node whose text equals rootName is treated
    // as the root.
    return node && node->text(0) == m_setup.rootName;
}

bool TCategoryListfrm::treeHasFocus() const
{
    return TreeView1->hasFocus();
}

void TCategoryListfrm::rebuildCategoryTree()
{
    EnsureCategoryRoot(m_setup.categoryTable);
    BuildCategoryTree(TreeView1, m_setup.categoryTable);
    // Making the first node current emits currentItemChanged, which runs nodeChanged and
    // categorySelected. An empty tree calls nodeChanged(nullptr) instead, which only clears Qfind
    // and leaves the Sel fields as they were.
    if (QTreeWidgetItem *first = TreeView1->topLevelItem(0)) {
        TreeView1->setCurrentItem(first);
        first->setExpanded(true);
    } else {
        nodeChanged(nullptr);
    }
}

void TCategoryListfrm::nodeChanged(QTreeWidgetItem *node)
{
    // Signals are blocked while Qfind is cleared, so clearing doesn't start a quick-find search of
    // its own before the category's rows load. The earlier blocked state is then restored.
    const bool blocked = Qfind->blockSignals(true);
    Qfind->clear();
    Qfind->blockSignals(blocked);
    if (!node)
        return;
    // selectedCategory trims the values, or falls back to the node's own code and text when its
    // row can't be read.
    const CategoryRow selected = selectedCategory(m_setup.categoryTable, node);
    SelSnum = selected.code;
    SelPnum = selected.parent;
    SelSortname = selected.name;
    categorySelected();
}

bool TCategoryListfrm::deleteSelectedCategory()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return false;
    if (node->text(0) == m_setup.rootName) {
        ShowMsg(2, 1, QStringLiteral("固定字段不能删除！"));
        return false;
    }
    const QString code = categoryCodeOf(node);
    const QString table = categoryTableName(m_setup.categoryTable);
    const QString childrenFirst = QStringLiteral("此节点尚有子节点，必须先删除全部子节");
    const QString childrenSecond = QStringLiteral("点后才能删除该节点！");
    // Records carrying exactly this code; the table name is one of the program's own.
    const UsageCheck inUse{QStringLiteral("select * from %1 where Snum=?").arg(m_setup.recordTable), {code},
                           m_setup.categoryInUse};
    // A negative count means the query failed, zero means no record uses the code, and a positive
    // count means the code is in use.
    const int used = hasRows(inUse.sql, inUse.params);
    if (used < 0 || table.isEmpty()) {
        ShowMsg(3, 1, connectionError);
        return false;
    }
    if (used > 0) {
        ShowMsg(2, 1, m_setup.categoryInUse);
        return false;
    }
    // This first check counts the children shown in the tree; the check inside the transaction
    // counts rows in the database.
    if (node->childCount() > 0) {
        ShowMsg(2, 1, childrenFirst, childrenSecond);
        return false;
    }
    // For example, prefix "确认删除类别 " and node text 饮料 give: 确认删除类别 " 饮料 " 吗？
    const QString question =
        m_setup.deleteQuestionPrefix + QStringLiteral("\" ") + node->text(0) + QStringLiteral(" \" 吗？");
    // Any answer other than 1 leaves the category untouched.
    if (ShowMsg(1, 2, question) != 1)
        return false;

    enum { Deleted, InUse, HasChildren, Failed } outcome = Failed;
    {
        // Both checks are repeated inside the transaction because the data may have changed while
        // the question was open.
        Transaction tx;
        const int stillUsed = hasRows(inUse.sql, inUse.params);
        const int children = categoryChildCount(table, code);
        if (stillUsed > 0)
            outcome = InUse;
        else if (children > 0)
            outcome = HasChildren;
        else if (stillUsed == 0 && children == 0
                 && ExecuteSQL(QStringLiteral("delete from %1 where Snum=?").arg(table), {code}))
            outcome = Deleted;
        // When nothing was deleted the transaction is marked failed, and a commit that fails turns
        // even Deleted into Failed, so the node stays in the tree.
        if (outcome == Failed)
            tx.fail();
        if (!tx.commit())
            outcome = Failed;
    }
    switch (outcome) {
    case Deleted:
        delete node;
        return true;
    case InUse:
        ShowMsg(2, 1, m_setup.categoryInUse);
        break;
    case HasChildren:
        ShowMsg(2, 1, childrenFirst, childrenSecond);
        break;
    case Failed:
        ShowMsg(3, 1, connectionError);
        break;
    }
    return false;
}

void TCategoryListfrm::BaddlbClick()
{
    if (m_setup.focusTreeBeforeAdd)
        TreeView1->setFocus();
    if (m_setup.countChildrenBeforeAdd) {
        const int children = categoryChildCount(m_setup.categoryTable, SelSnum);
        // The dialog is not opened once the selected category already has MaxChildCategories
        // children.
        if (children >= MaxChildCategories) {
            ShowInfo(QStringLiteral("每个分类最多建立99个下级类别！"));
            return;
        }
    }
    QTreeWidgetItem *node = TreeView1->currentItem();
    // The current node is passed along with SelPnum and SelSnum so the dialog can hang the new
    // node under it.
    AddCategory(QStringLiteral("Add"), m_setup.categoryTable, SelPnum, SelSnum, node, TreeView1, objectName());
}
