/*
 * Builds a category picker for one category table, with a toolbar, the category tree on the left
 * and a grid of the selected node's direct children on the right. Making a node current records
 * its code and parent and reloads the children. Double-clicking a node or a child row, or pressing
 * 选择 while the tree or grid has focus, stores that code in ResultCode and accepts. The tree is
 * built on the first show only, and 新增 adds a category under the selected node. SelectCategory
 * maps the calling add dialog to the goods, supplier or customer category table.
 */
#include "masterdata/windows/sel_lbfrm.h"

#include "masterdata/categories.h"
#include "masterdata/windows/categorytree.h"
#include "masterdata/windows/fz_fladd.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/windows/sharedwidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TSel_lbfrm::TSel_lbfrm(const QString &table, const QString &caption, QWidget *parent)
    : Tbasemodfrm(parent), m_table(table)
{
    setObjectName(QStringLiteral("Sel_lbfrm"));
    setWindowTitle(caption);

    auto *toolbar = new QFrame(this);
    auto *tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(1);
    // Tool buttons take no focus, so 选择 can ask whether tree or grid has it.
    auto tool = [&](const QString &text, const char *name, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(toolbar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(b);
        return b;
    };
    // Buttons are laid out left to right in this order, followed by a stretch.
    btadd = tool(QStringLiteral("新增"), "btadd", QStyle::SP_FileDialogNewFolder);
    btedit = tool(QStringLiteral("修改"), "btedit", QStyle::SP_FileDialogDetailedView);
    btdel = tool(QStringLiteral("删除"), "btdel", QStyle::SP_TrashIcon);
    btclose = tool(QStringLiteral("取消"), "btclose", QStyle::SP_DialogCancelButton);
    btsel = tool(QStringLiteral("选择"), "btsel", QStyle::SP_DialogOkButton);
    tools->addStretch(1);
    // They have no action; disabled so that nobody waits for one.
    btedit->setEnabled(false);
    btdel->setEnabled(false);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setToolTip(QStringLiteral("双击选择类别"));
    // A single column of child names, and its rows also carry the Snum that chooseGridRow reads.
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击选择类别"));
    GridColumn name;
    name.field = QStringLiteral("Sortname");
    name.title = QStringLiteral("下级类别");
    name.width = 200;
    name.readOnly = true;
    DBGridEh1->setColumns({name});
    // The grid is view only, with one whole row selected at a time, so chooseGridRow sees a single
    // current record.
    DBGridEh1->setGridReadOnly(true);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(DBGridEh1);
    // The tree and the grid start as equal halves, and neither can be collapsed away.
    splitter->setSizes({220, 220});
    splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);
    resize(460, 360);

    connect(btadd, &QToolButton::clicked, this, &TSel_lbfrm::btaddClick);
    connect(btsel, &QToolButton::clicked, this, &TSel_lbfrm::btselClick);
    // Cancel rejects without touching ResultCode.
    connect(btclose, &QToolButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { nodeSelected(current); });
    // Chooses m_code, the code recorded by the last current-item change.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { chooseNode(); });
    // A double-click outside any row gives an invalid index and is ignored.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            chooseGridRow();
    });
}

void TSel_lbfrm::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    // The tree is built only on the first show, so hiding and showing again keeps the user's
    // place.
    if (m_shown)
        return;
    m_shown = true;
    BuildCategoryTree(TreeView1, m_table);
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->topLevelItem(0)->setExpanded(true);
}

void TSel_lbfrm::nodeSelected(QTreeWidgetItem *node)
{
    // Cleared first, so a node without a category row leaves both codes empty, and chooseNode then
    // does nothing.
    m_code.clear();
    m_parent.clear();
    if (const auto row = categoryByCode(m_table, categoryCodeOf(node))) {
        m_code = row->code;
        m_parent = row->parent;
    }
    // The children are reloaded even when the code is empty.
    loadChildren();
}

void TSel_lbfrm::loadChildren()
{
    const QString table = categoryTableName(m_table);
    // With no table name the query is not reopened, and the grid shows whatever the query already
    // held.
    if (!table.isEmpty())
        OpenSQL(ADOQuery1, QStringLiteral("select * from %1 where Pnum=?").arg(table), {m_code});
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_lbfrm::chooseNode()
{
    // With no code, nothing is returned and the dialog stays open.
    if (m_code.isEmpty())
        return;
    ResultCode = m_code;
    accept();
}

void TSel_lbfrm::chooseGridRow()
{
    // This is empty when the grid has no current row, so the dialog stays open.
    const QString code = currentGridValue(DBGridEh1, QStringLiteral("Snum")).toString();
    if (code.isEmpty())
        return;
    ResultCode = code;
    accept();
}

void TSel_lbfrm::btselClick()
{
    // The tool buttons take no focus, so focus still shows which of the two the user was in. If
    // neither has it, nothing happens.
    if (TreeView1->hasFocus())
        chooseNode();
    else if (DBGridEh1->hasFocus())
        chooseGridRow();
}

void TSel_lbfrm::btaddClick()
{
    // An empty result from AddCategory means nothing was added, so nothing is reloaded.
    if (AddCategory(QStringLiteral("Add"), m_table, m_parent, m_code, CategoryTreeNode, TreeView1, windowTitle())
            .isEmpty())
        return;
    // The new category shows among the children when its parent is selected.
    if (categoryCodeOf(TreeView1->currentItem()) == m_code)
        loadChildren();
}

void SelectCategory(int, const QString &caller, QString &code)
{
    // Cleared first, so an unrecognised caller gets an empty code without any dialog.
    code.clear();
    QString table, caption;
    // Only the three add dialogs are recognised, each mapped to its own category table and
    // caption.
    if (caller == QLatin1String("Fz_goods_add")) {
        table = QStringLiteral("T_goodssort");
        caption = QStringLiteral("商品类别选择");
    } else if (caller == QLatin1String("Fz_gys_add")) {
        table = QStringLiteral("T_gyssort");
        caption = QStringLiteral("供应商类别选择");
    } else if (caller == QLatin1String("Fz_kh_add")) {
        table = QStringLiteral("T_khsort");
        caption = QStringLiteral("客户类别选择");
    } else {
        return;
    }
    // A modal dialog on the stack; its result is read after exec returns, whether it was accepted
    // or cancelled.
    TSel_lbfrm selector(table, caption);
    selector.Caller = caller;
    selector.exec();
    code = selector.ResultCode;
}
