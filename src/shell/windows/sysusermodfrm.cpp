/*
 * Runs the rights window for one user: a tree of module groups on the left picks which modules the
 * grid shows, and the grid has one row per module with one cell per right. Double clicks toggle
 * cells and record them in m_pending, keyed by the row's Autoid and the right's column. The
 * toggles are written only by Save, or after a prompt when the node changes or the window closes.
 * Select all and clear all write at once for the current node and then reload. reload clears
 * m_pending, so unsaved toggles are lost unless they are written before it.
 */
#include "shell/windows/sysusermodfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/users.h"
#include "shell/windows/sysuserfrm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The module groups of the rights tree: first level, then its second level.
const QList<QPair<QString, QStringList>> &moduleTree()
{
    // Built once, on the first call; the order here is the order of the nodes under the root.
    static const QList<QPair<QString, QStringList>> tree = {
        {QStringLiteral("资料设置"), {}},
        {QStringLiteral("业务管理"), {QStringLiteral("销售管理"), QStringLiteral("采购管理"), QStringLiteral("库存管理")}},
        {QStringLiteral("资金管理"), {}},
        {QStringLiteral("报表查询"),
         {QStringLiteral("单据查询"), QStringLiteral("销售报表"), QStringLiteral("采购报表"), QStringLiteral("库存报表"),
          QStringLiteral("资金报表"), QStringLiteral("经营分析报表")}},
        {QStringLiteral("系统管理"), {}},
    };
    return tree;
}

// Every column is read-only; Modname keeps the default alignment and the right columns are
// centred.
GridColumn column(const QString &field, const QString &title, int width)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.readOnly = true;
    if (field != QStringLiteral("Modname"))
        c.alignment = Qt::AlignCenter;
    return c;
}
} // namespace

TSysusermodfrm::TSysusermodfrm(const QString &user, const QString &group, QWidget *parent)
    : Tbasemodfrm(parent), UserName(user), UserGroup(group)
{
    setObjectName(QStringLiteral("Sysusermodfrm"));
    setWindowTitle(QStringLiteral("用户权限管理"));

    lbuser = new QLabel(QStringLiteral("用户名称：") + user, this);
    lbuser->setObjectName(QStringLiteral("lbuser"));
    lbgroup = new QLabel(QStringLiteral("权限组别：") + group, this);
    lbgroup->setObjectName(QStringLiteral("lbgroup"));
    auto *header = new QHBoxLayout;
    header->setSpacing(40);
    header->addWidget(lbuser);
    header->addWidget(lbgroup);
    header->addStretch(1);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(150);
    auto *root = new QTreeWidgetItem(TreeView1, {AllModulesNode});
    // All group nodes hang under one root labelled AllModulesNode.
    for (const auto &[first, seconds] : moduleTree()) {
        auto *item = new QTreeWidgetItem(root, {first});
        for (const QString &second : seconds)
            new QTreeWidgetItem(item, {second});
    }
    TreeView1->expandAll();

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({column(QStringLiteral("Modname"), QStringLiteral("模块名称"), 150),
                         column(QStringLiteral("isRun"), QStringLiteral("运行"), 50),
                         column(QStringLiteral("isAdd"), QStringLiteral("新增"), 50),
                         column(QStringLiteral("isEdit"), QStringLiteral("修改"), 50),
                         column(QStringLiteral("isdel"), QStringLiteral("删除"), 50),
                         column(QStringLiteral("isFind"), QStringLiteral("查询"), 50),
                         column(QStringLiteral("isout"), QStringLiteral("引出"), 50),
                         column(QStringLiteral("isPrint"), QStringLiteral("打印"), 50),
                         column(QStringLiteral("isTabrow"), QStringLiteral("表格列"), 56)});
    DBGrid1->setGridReadOnly(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto makeButton = [this](const QString &text, const char *objectName) {
        return ::makeButton(this, text, objectName, QSize(72, 28));
    };
    btall = makeButton(QStringLiteral("全选"), "btall");
    btclear = makeButton(QStringLiteral("全清"), "btclear");
    btsave = makeButton(QStringLiteral("保存"), "btsave");
    btclose = makeButton(QStringLiteral("关闭"), "btclose");
    auto *note = new QLabel(QStringLiteral("说明：双击改变权限，“√”为有权，“ㄨ”为无权，“○”为空"), this);
    note->setObjectName(QStringLiteral("lbnote"));
    note->setStyleSheet(QStringLiteral("color:#1f4e8c;"));
    auto *footer = new QHBoxLayout;
    footer->addWidget(note, 1);
    for (QPushButton *b : {btall, btclear, btsave, btclose})
        footer->addWidget(b);

    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1);
    body->addWidget(DBGrid1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(header);
    layout->addLayout(body, 1);
    layout->addLayout(footer);
    resize(760, 480);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TSysusermodfrm::nodeChanged);
    // Double clicks are the only way to change a cell, because the grid itself is read-only.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TSysusermodfrm::DBGrid1DblClick);
    connect(btall, &QPushButton::clicked, this, &TSysusermodfrm::btallClick);
    connect(btclear, &QPushButton::clicked, this, &TSysusermodfrm::btclearClick);
    connect(btsave, &QPushButton::clicked, this, &TSysusermodfrm::btsaveClick);
    connect(btclose, &QPushButton::clicked, this, &TSysusermodfrm::btcloseClick);
}

void TSysusermodfrm::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Blocks nodeChanged while the first node is made current, so the grid is loaded once by the
    // reload below and not twice.
    m_switchingNode = true;
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    m_switchingNode = false;
    reload();
    TreeView1->setFocus();
}

QString TSysusermodfrm::currentNode() const
{
    const QTreeWidgetItem *item = TreeView1->currentItem();
    // With no current item, the root node's name is used.
    return item ? item->text(0) : AllModulesNode;
}

void TSysusermodfrm::reload()
{
    m_pending.clear();
    // Reads the rights for the trimmed user name and the current node; on failure the grid is
    // emptied.
    if (!openUserRights(ADOQuery1, UserName.trimmed(), currentNode())) {
        DBGrid1->setRows({}, {});
        return;
    }
    QStringList fields;
    // Every field of the query is passed on, and Autoid must be among them because DBGrid1DblClick
    // reads it from the grid.
    for (int c = 0; c < ADOQuery1.fieldCount(); ++c)
        fields << ADOQuery1.fieldName(c);
    QVector<QVector<QVariant>> rows;
    for (int r = 0; r < ADOQuery1.recordCount(); ++r) {
        QVector<QVariant> row;
        for (int c = 0; c < fields.size(); ++c)
            row << ADOQuery1.valueAt(r, c);
        rows << row;
    }
    DBGrid1->setRows(fields, rows);
    if (!rows.isEmpty())
        DBGrid1->setCurrentRowIndex(0);
}

bool TSysusermodfrm::writePending()
{
    QList<RightChange> changes;
    // Each pending entry becomes one change made of the record's Autoid, the right column and the
    // new cell text.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        changes.append({it.key().first, it.key().second, it.value()});
    // On failure m_pending is kept, so the toggles can still be saved later.
    if (!writeRightChanges(changes))
        return false;
    m_pending.clear();
    return true;
}

void TSysusermodfrm::nodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    Q_UNUSED(current);
    Q_UNUSED(previous);
    if (m_switchingNode)
        return;
    // Unsaved toggles are written only when the answer is 1; either way, reload then drops
    // whatever is left.
    if (hasPendingChanges() && ShowMsg(1, 2, QStringLiteral("    数据已修改是否保存？")) == 1)
        writePending();
    reload();
}

void TSysusermodfrm::DBGrid1DblClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString field = DBGrid1->column(index.column()).field;
    // rightColumn maps a grid field to the right it stores; an empty result marks a column that is
    // not a right.
    if (rightColumn(field).isEmpty())
        return; // the module name
    const QString cell = DBGrid1->value(index.row(), field).toString();
    const QString toggled = toggledRight(cell);
    // toggledRight gives the next mark for the cell; if the result is unchanged, the cell and
    // m_pending are left alone.
    if (toggled == cell)
        return;
    DBGrid1->setValue(index.row(), field, toggled);
    const qint64 autoid = DBGrid1->value(index.row(), QStringLiteral("Autoid")).toLongLong();
    // The key uses the mapped right name, not the grid field.
    m_pending.insert({autoid, rightColumn(field)}, toggled);
}

void TSysusermodfrm::setAll(bool grant)
{
    // Written at once; double clicks not yet saved are dropped by the reload.
    setAllRights(UserName.trimmed(), currentNode(), grant);
    reload();
}

void TSysusermodfrm::btallClick() { setAll(true); }

void TSysusermodfrm::btclearClick() { setAll(false); }

void TSysusermodfrm::btsaveClick()
{
    if (writePending())
        ShowMsg(2, 1, QStringLiteral("用户权限保存成功！"));
}

void TSysusermodfrm::btcloseClick()
{
    // Logs the granted rights for the user and group; reject then leads to done, which handles any
    // unsaved toggles.
    logRightsGranted(UserName, UserGroup);
    reject();
}

void TSysusermodfrm::done(int result)
{
    // Every way of ending the window passes through here, so unsaved toggles are offered for
    // saving once and then cleared whatever the answer.
    if (hasPendingChanges()) {
        if (ShowMsg(1, 2, QStringLiteral("     数据已修改是否保存？")) == 1)
            writePending();
        m_pending.clear();
    }
    Tbasemodfrm::done(result);
}

bool EditUserRights(const QString &caller, const QString &user, const QString &group)
{
    // The open user list owns the dialog when there is one; otherwise the active modal window
    // does.
    QWidget *owner = Sysuserfrm ? static_cast<QWidget *>(Sysuserfrm.data()) : QApplication::activeModalWidget();
    TSysusermodfrm dlg(user, group, owner);
    dlg.Caller = caller;
    dlg.exec();
    return false;
}
