/*
 * Builds the goods selector from a category tree, a warehouse combo and a grid with an optional
 * tick column. FormShow fills the warehouse list: one fixed entry when a warehouse is given,
 * otherwise 全部仓库 followed by every warehouse. It then builds the tree and selects its root, and
 * through categorySelected that loads the rows. Every reload goes through loadRows, which builds
 * the goods query from warehouse, category, search mode and text. BtselClick returns one goodsnum,
 * while BtsomeClick gathers the ticked codes into SelectedGoods.
 */
#include "masterdata/windows/sel_goodsfrm.h"

#include "masterdata/categories.h"
#include "masterdata/goodsselect.h"
#include "masterdata/windows/categorytree.h"
#include "masterdata/windows/fz_fladd.h"
#include "masterdata/windows/fz_goods_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/sharedwidgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {
const QString goodsSortTable = QStringLiteral("T_goodssort");
// Paired with an empty code in the combo, so picking it empties CkNum.
const QString allWarehouses = QStringLiteral("全部仓库");
// The root node's text; searchCategory compares against it to drop the category condition.
const QString goodsRootName = QStringLiteral("全部商品");
const QString selectedField = QStringLiteral("selected");
const QString codeField = QStringLiteral("goodsnum");
} // namespace

TSel_goodsfrm::TSel_goodsfrm(const QString &warehouseCode, bool multiSelect, QWidget *parent)
    : TBaseModSelfrm(parent), CkNum(warehouseCode), MultiSelect(multiSelect)
{
    setObjectName(QStringLiteral("Sel_goodsfrm"));
    setWindowTitle(QStringLiteral("商品选择"));
    resize(820, 480);

    {
        // Blocked so that refilling the search modes emits no index change while the form is still
        // being built.
        const QSignalBlocker quiet(findfs);
        findfs->clear();
        // loadRows passes the current index as searchMode, so this order must match the modes that
        // goodsSelectQuery understands.
        findfs->addItems({QStringLiteral("按编码/名称(拼音适用)"), QStringLiteral("按规格型号"), QStringLiteral("按类别"),
                          QStringLiteral("按产地")});
        findfs->setCurrentIndex(0);
    }
    findfs->show();
    FindCk = new QComboBox(findGroup);
    FindCk->setObjectName(QStringLiteral("FindCk"));
    FindCk->setMinimumContentsLength(10);
    // The combo joins the find row only when the find group has a box layout.
    if (auto *findRow = qobject_cast<QBoxLayout *>(findGroup->layout()))
        findRow->addWidget(FindCk);

    cb1 = new QCheckBox(QStringLiteral("全选"), this);
    cb1->setObjectName(QStringLiteral("cb1"));
    // Stays hidden until FormShow, which shows it only for multi-select from the two callers it
    // checks.
    cb1->hide();
    Btsome = makeButton(this, QStringLiteral("多选加入"), "Btsome", QSize(84, 28));
    Btadd->setText(QStringLiteral("新增商品(&A)"));
    // The frame's button row is the last item of its layout.
    if (auto *outer = qobject_cast<QBoxLayout *>(layout())) {
        if (auto *buttons = qobject_cast<QBoxLayout *>(outer->itemAt(outer->count() - 1)->layout())) {
            // The check box goes right after the category button, and 多选加入 right before 选择.
            buttons->insertWidget(buttons->indexOf(Btaddlb) + 1, cb1);
            buttons->insertWidget(buttons->indexOf(Btsel), Btsome);
        }
    }

    // Starts as a read-only column and is then made editable, since the tick is the only column
    // the user changes.
    GridColumn tick = readOnlyColumn("selected", QStringLiteral("选择"), 40);
    tick.yesNo = true;
    tick.readOnly = false;
    tick.alignment = Qt::AlignCenter;
    GridColumn quantity = readOnlyColumn("Quantity", QStringLiteral("库存数量"), 80);
    quantity.alignment = Qt::AlignRight | Qt::AlignVCenter;
    GridColumn supplier = readOnlyColumn("defsupname", QStringLiteral("默认供应商"), 100);
    // Loaded with every row but kept out of sight.
    supplier.visible = false;
    DBGridEh1->setColumns(
        {tick, readOnlyColumn("goodsnum", QStringLiteral("商品编码"), 90),
         readOnlyColumn("goodsname", QStringLiteral("商品名称"), 150),
         readOnlyColumn("spec", QStringLiteral("规格型号"), 90), readOnlyColumn("Units", QStringLiteral("单位"), 50),
         readOnlyColumn("Sortname", QStringLiteral("类别名称"), 90), quantity,
         readOnlyColumn("bar", QStringLiteral("条形码"), 120), readOnlyColumn("candi", QStringLiteral("产地"), 80),
         readOnlyColumn("rem", QStringLiteral("备注"), 120), supplier});
    // Only the tick column takes input; ticks stay in the grid's rows.
    DBGridEh1->setGridReadOnly(false);
    // Several rows can be highlighted, but only the ticks decide what 多选加入 takes.
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);

    connect(Btsome, &QPushButton::clicked, this, &TSel_goodsfrm::BtsomeClick);
    connect(cb1, &QCheckBox::clicked, this, &TSel_goodsfrm::cb1Click);
    // FormShow blocks this signal while it refills the combo, so only the user's picks reload the
    // grid.
    connect(FindCk, &QComboBox::currentIndexChanged, this, &TSel_goodsfrm::warehouseChanged);
    // A new current node reloads the grid for that category.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { categorySelected(current); });
}

void TSel_goodsfrm::FormShow()
{
    TBaseModSelfrm::FormShow();
    {
        // Blocked so that clearing and refilling the list does not run warehouseChanged on a
        // half-built combo.
        const QSignalBlocker quiet(FindCk);
        FindCk->clear();
        if (!CkNum.isEmpty()) {
            SqlQuery q;
            // An unknown code leaves CkName empty, but the code is still kept as the only entry.
            OpenSQL(q, QStringLiteral("select * from T_Storage where cknum=? order by cknum"), {CkNum});
            CkName = q.isEmpty() ? QString() : q.text(QStringLiteral("ckname")).trimmed();
            // The bill's warehouse: the only entry, so it cannot be changed here.
            FindCk->addItem(CkName, CkNum);
            // With a single entry there is nothing to pick, so the combo takes no keyboard focus.
            FindCk->setFocusPolicy(Qt::NoFocus);
        } else {
            FindCk->addItem(allWarehouses, QString());
            SqlQuery q;
            // Listed in Autoid order, not by code.
            OpenSQL(q, QStringLiteral("select * from T_Storage order by Autoid"));
            for (q.first(); !q.eof(); q.next())
                FindCk->addItem(q.text(QStringLiteral("ckname")).trimmed(), q.text(QStringLiteral("cknum")));
            CkName = allWarehouses;
        }
        FindCk->setCurrentIndex(0);
    }
    // The add dialog needs a dataset to write through, not the goods table:
    // the new item is found again by its code.
    OpenSQL(ADOTarget, QStringLiteral("select * from T_goods where Autoid is null"));
    DBGridEh1->setToolTip(QStringLiteral("双击鼠标左键选择"));

    // Reset on every show, so loadRows still has a category if the tree turns out empty.
    SelSnum = RootCategoryCode;
    // The tree is rebuilt on each show, so categories added elsewhere appear.
    BuildCategoryTree(TreeView1, goodsSortTable);
    TreeView1->setFocus();
    // Making the root current fires currentItemChanged, and categorySelected then loads the rows.
    // With no root, the rows load directly.
    if (QTreeWidgetItem *root = TreeView1->topLevelItem(0)) {
        TreeView1->setCurrentItem(root);
        root->setExpanded(true);
    } else {
        loadRows(SelSnum);
    }

    // 全选 is offered only for multi-select opened by these two callers.
    cb1->setVisible(MultiSelect && (Caller == QStringLiteral("Qc_goodsfrm") || Caller == QStringLiteral("库存盘点单")));
    Btsome->setVisible(MultiSelect);
    // The tick column is hidden in single-select mode.
    DBGridEh1->setColumnVisible(DBGridEh1->columnOf(selectedField), MultiSelect);
    Edit1->setFocus();
}

void TSel_goodsfrm::categorySelected(QTreeWidgetItem *node)
{
    {
        // Cleared quietly so Edit1Change does not start a second reload, since a category pick
        // always begins with no search text.
        const QSignalBlocker quiet(Edit1);
        Edit1->clear();
    }
    // A null node keeps the previous category state and rows.
    if (!node)
        return;
    // The code, parent and name are kept for adding goods and categories under this node.
    const CategoryRow selected = selectedCategory(goodsSortTable, node);
    SelSnum = selected.code;
    SelPnum = selected.parent;
    SelSortname = selected.name;
    loadRows(SelSnum);
}

QString TSel_goodsfrm::searchCategory() const
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // For the root the result is empty, so a search covers all goods. categorySelected still
    // passes the root's own code.
    if (node && node->text(0) == goodsRootName)
        return {};
    return SelSnum;
}

void TSel_goodsfrm::loadRows(const QString &category)
{
    GoodsSelectFilter filter;
    filter.warehouse = CkNum;
    filter.category = category;
    filter.searchMode = findfs->currentIndex();
    filter.searchText = Edit1->text();
    filter.qtyDecimals = loginContext().QtyDecimals;
    const GoodsSelectSql q = goodsSelectQuery(filter);
    OpenSQL(ADOQuery1, q.sql, q.params);
    // Keeps any title sort and puts the grid on the query's current row.
    showQueryInGrid(DBGridEh1, ADOQuery1);
    // Fresh rows carry no ticks.
    cb1->setChecked(false);
}

// Every edit of the search text reloads from the database.
void TSel_goodsfrm::Edit1Change(const QString &) { loadRows(searchCategory()); }

void TSel_goodsfrm::warehouseChanged(int index)
{
    // The index is -1 while the combo is cleared.
    if (index < 0)
        return;
    // The item's data is the warehouse code, and it is empty for 全部仓库.
    CkNum = FindCk->itemData(index).toString();
    CkName = FindCk->itemText(index);
    loadRows(searchCategory());
}

void TSel_goodsfrm::BtselClick() { chooseCurrentRow(codeField); }

void TSel_goodsfrm::BtsomeClick()
{
    // Reset first, so a caller reading the count sees only this pick.
    SelectedGoodsCount = 0;
    QStringList codes;
    // Ticks are read from every grid row, not from the selection. The codes are trimmed and come
    // in the grid's current order, which a title sort changes.
    for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
        if (DBGridEh1->value(r, selectedField).toBool())
            codes << DBGridEh1->value(r, codeField).toString().trimmed();
    }
    SelectedGoods = codes;
    SelectedGoodsCount = int(codes.size());
    // Cleared so the single code returned to SelectGoods is empty after 多选加入.
    ResultCode.clear();
    accept();
}

void TSel_goodsfrm::cb1Click(bool checked)
{
    // Ticks or unticks every row in the grid, writing 1 or 0.
    for (int r = 0; r < DBGridEh1->rowCount(); ++r)
        DBGridEh1->setValue(r, selectedField, checked ? 1 : 0);
}

void TSel_goodsfrm::BtaddClick()
{
    // The dialog writes through the empty ADOTarget, with the selected category and the Autonum
    // setting as defaults.
    EditGoods(&ADOTarget, QStringLiteral("add"), windowTitle(), SelSnum, SelSortname, SettingFlag(QStringLiteral("Autonum")));
    // The reload keeps the current view: the same search when text is typed, otherwise the current
    // node, otherwise SelSnum.
    if (!Edit1->text().isEmpty())
        loadRows(searchCategory());
    else if (QTreeWidgetItem *node = TreeView1->currentItem())
        categorySelected(node);
    else
        loadRows(SelSnum);
    // Nothing is located when the dialog added no goods.
    const QString added = LastAddedGoodsCode();
    if (added.isEmpty())
        return;
    // If the new code is not among the rows, for example because it is outside the search or
    // category, the grid stays where loadRows put it.
    const int row = DBGridEh1->gridModel()->locate(codeField, added.trimmed());
    if (row >= 0)
        DBGridEh1->setCurrentRowIndex(row);
}

void TSel_goodsfrm::BtaddlbClick()
{
    // The tree widget is passed along so that the new category can appear in it.
    AddCategory(QStringLiteral("Add"), goodsSortTable, SelPnum, SelSnum, CategoryTreeNode, TreeView1, objectName());
}

void SelectGoods(const QString &caller, const QString &warehouseCode, bool multiSelect, QString &goodsCode)
{
    goodsCode = RunSelector<TSel_goodsfrm>(caller, warehouseCode, multiSelect);
}
