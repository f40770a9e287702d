/*
 * A selector dialog for customers or suppliers, with a category tree, a grid of records and a
 * search box. Its search modes come from the kind's info record. Picking a node clears the search
 * and loads that category's rows, and typing searches within the current node. BtselClick returns
 * the chosen row's code. The add buttons open the record dialog or the category dialog.
 */
#include "masterdata/windows/partyselfrm.h"

#include "masterdata/categories.h"
#include "masterdata/windows/categorytree.h"
#include "masterdata/windows/fz_fladd.h"
#include "masterdata/windows/partyaddfrm.h"
#include "masterdata/windows/querygrid.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

TPartySelfrm::TPartySelfrm(PartyKind kind, const QList<GridColumn> &columns, QWidget *parent)
    : TBaseModSelfrm(parent), m_kind(kind), m_info(partyKindInfo(kind))
{
    setObjectName(kind == PartyKind::Customer ? QStringLiteral("Sel_khfrm") : QStringLiteral("Sel_gysfrm"));
    setWindowTitle(m_info.selectorCaption);
    SelSortname = m_info.rootName;
    Btadd->setText(m_info.selectorAddButton);
    // Signals are blocked while the combo is refilled, so no handler runs for the interim items;
    // the earlier blocking state is then restored.
    const bool blocked = findfs->blockSignals(true);
    findfs->clear();
    for (const PartySearchMode &mode : m_info.searchModes)
        findfs->addItem(mode.title);
    findfs->setCurrentIndex(0);
    findfs->blockSignals(blocked);
    findfs->show();
    DBGridEh1->setColumns(columns);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    resize(720, 460);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { nodeSelected(current); });
}

void TPartySelfrm::FormShow()
{
    TBaseModSelfrm::FormShow();
    DBGridEh1->setToolTip(QStringLiteral("双击鼠标左键选择"));
    const QString format = MakeDisplayFormat(loginContext().AmountDecimals);
    for (const QString &field : {m_info.currentDebit, m_info.currentCredit, QStringLiteral("BalSum")}) {
        if (const int c = DBGridEh1->columnOf(field); c >= 0)
            DBGridEh1->setColumnDisplayFormat(c, format);
    }
    BuildCategoryTree(TreeView1, m_info.categoryTable);
    TreeView1->setFocus();
    if (QTreeWidgetItem *root = TreeView1->topLevelItem(0)) {
        // Making the root current fires currentItemChanged, which runs nodeSelected and so
        // loadCategory.
        TreeView1->setCurrentItem(root); // loads its rows
        root->setExpanded(true);
    } else {
        loadCategory(); // no categories: every record
    }
    Edit1->setFocus();
}

void TPartySelfrm::nodeSelected(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The search text is cleared without a signal, so Edit1Change does not run a search on the
    // node being left.
    const bool blocked = Edit1->blockSignals(true);
    Edit1->clear();
    Edit1->blockSignals(blocked);
    const CategoryRow selected = selectedCategory(m_info.categoryTable, node);
    SelSnum = selected.code;
    SelPnum = selected.parent;
    SelSortname = selected.name;
    loadCategory();
}

void TPartySelfrm::loadCategory()
{
    // The root code reads every record.
    const PartyQuery q = partyRowsQuery(m_kind, SelSnum == RootCategoryCode ? QString() : SelSnum, true);
    OpenSQL(ADOQuery1, q.sql, q.params);
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TPartySelfrm::Edit1Change(const QString &text)
{
    // The index is clamped into the modes' range: an index of -1, with no current item, uses the
    // first mode.
    const int mode = std::clamp(findfs->currentIndex(), 0, int(m_info.searchModes.size()) - 1);
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // Only the root's own name searches everything.
    const bool everything = node && node->text(0) == m_info.rootName;
    const PartyQuery q = partyRowsQuery(m_kind, everything ? QString() : SelSnum, true,
                                        m_info.searchModes.at(mode).fields, text);
    OpenSQL(ADOQuery1, q.sql, q.params);
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TPartySelfrm::BtselClick() { chooseCurrentRow(m_info.codeField); }

void TPartySelfrm::BtaddClick()
{
    // Whether the code is generated comes from the stored Autonum setting, not from a box on this
    // form.
    EditParty(m_kind, &ADOQuery1, QStringLiteral("add"), windowTitle(), SelSnum, SelSortname,
              SettingFlag(QStringLiteral("Autonum")));
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TPartySelfrm::BtaddlbClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    // The new category goes under the current node, whose codes nodeSelected stored in SelPnum and
    // SelSnum.
    AddCategory(QStringLiteral("Add"), m_info.categoryTable, SelPnum, SelSnum, node, TreeView1, objectName());
}
