/*
 * The customer or supplier list window, built on the category-list base. The constructor marks the
 * first grid column with "合计" and gives the amount columns summed footers. loadAll rebuilds the
 * tree without loading rows for its first node, restores the column layout and shows the columns
 * that suit the start-of-use state. It then reads all rows once into ADOQuery1. Picking a tree
 * node or typing in quick find requeries ADOQuery1. Each toolbar handler runs the base handler
 * first and goes on only when the base returns true.
 */
#include "masterdata/windows/partylistfrm.h"

#include "masterdata/windows/oth_inexcelfrm.h"
#include "masterdata/windows/partyaddfrm.h"
#include "masterdata/windows/querygrid.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/gridlayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {
CategoryListSetup setupOf(const PartyKindInfo &k)
{
    CategoryListSetup s;
    s.categoryTable = k.categoryTable;
    s.recordTable = k.table;
    s.rootName = k.rootName;
    s.categoryInUse = k.categoryInUse;
    s.deleteQuestionPrefix = QStringLiteral("确认删除类别 ");
    // Adding a category here skips the base's count of children.
    s.countChildrenBeforeAdd = false;
    s.focusTreeBeforeAdd = k.focusTreeBeforeAddCategory;
    return s;
}
} // namespace

TPartyListfrm::TPartyListfrm(PartyKind kind, const QList<GridColumn> &columns, QWidget *parent)
    : TCategoryListfrm(setupOf(partyKindInfo(kind)), parent), m_kind(kind), m_info(partyKindInfo(kind))
{
    setObjectName(m_info.listObjectName);
    setWindowTitle(m_info.module);
    Label1->setText(m_info.module);
    btin->show();
    zdnum->show();
    const QStringList sums = {m_info.openingDebit,  m_info.openingCredit, QStringLiteral("Balances"),
                              m_info.currentDebit, m_info.currentCredit, QStringLiteral("BalSum")};
    QList<GridColumn> design = columns;
    for (int c = 0; c < design.size(); ++c) {
        // The first column always carries the total's caption, even when its field is one of the
        // summed ones.
        if (c == 0) {
            design[c].footer = FooterKind::Text;
            design[c].footerText = QStringLiteral("合计");
        } else if (sums.contains(design[c].field, Qt::CaseInsensitive)) {
            design[c].footer = FooterKind::Sum;
            design[c].alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
    DBGridEh1->setColumns(design);
    DBGridEh1->setFooterVisible(true);
}

void TPartyListfrm::FormShow()
{
    TCategoryListfrm::FormShow();
    loadAll();
}

void TPartyListfrm::loadAll()
{
    {
        // The tree selects its first node; the rows are read once, below.
        const QScopedValueRollback quiet(m_loadingAll, true);
        rebuildCategoryTree();
    }
    // This only ticks the box and never unticks one the user has set.
    if (SettingFlag(QStringLiteral("Autonum")))
        zdnum->setChecked(true);
    // A template without this list's layout rows gets them from the grid's design.
    CreateDefaultGridLayout(m_info.module, DBGridEh1);
    LoadGridLayout(m_info.module, DBGridEh1);
    applyStateColumns();
    // An empty category code reads every record.
    const PartyQuery all = partyRowsQuery(m_kind, QString(), false);
    OpenSQL(ADOQuery1, all.sql, all.params);
    showGrid();
    setStatus(QStringLiteral("全部：共 "), m_info.wholeListTail);
    // Loading the saved layout is not a change, so it must not make FormClose write the layout
    // back.
    LayoutChanged = false;
}

// Opening amounts before the start of use, current balances after it.
void TPartyListfrm::applyStateColumns()
{
    const bool isStarted = SettingFlag(QStringLiteral("SysStat"));
    const QStringList opening = {m_info.openingDebit, m_info.openingCredit, QStringLiteral("Balances")};
    const QStringList current = {m_info.currentDebit, m_info.currentCredit, QStringLiteral("BalSum")};
    // Opening and current amounts, cells and footers alike, show the amount decimals.
    const QString format = MakeDisplayFormat(loginContext().AmountDecimals);
    for (const QString &field : opening) {
        if (const int c = DBGridEh1->columnOf(field); c >= 0) {
            // Opening amounts show only before the start of use.
            DBGridEh1->setColumnVisible(c, !isStarted);
            DBGridEh1->setColumnDisplayFormat(c, format);
        }
    }
    for (const QString &field : current) {
        const int c = DBGridEh1->columnOf(field);
        if (c < 0)
            continue;
        // Current amounts are hidden before the start of use. After it they are shown only when
        // the kind asks for it; otherwise they keep what the loaded layout had.
        if (!isStarted)
            DBGridEh1->setColumnVisible(c, false);
        else if (m_info.showCurrentColumnsWhenStarted)
            DBGridEh1->setColumnVisible(c, true);
        DBGridEh1->setColumnDisplayFormat(c, format);
    }
}

void TPartyListfrm::FormClose()
{
    TCategoryListfrm::FormClose();
    if (LayoutChanged)
        SaveGridLayout(m_info.module, DBGridEh1);
}

void TPartyListfrm::categorySelected()
{
    if (m_loadingAll)
        return;
    // The code "00" reads every record, just as loadAll does.
    const PartyQuery q = partyRowsQuery(m_kind, SelSnum == QLatin1String("00") ? QString() : SelSnum, false);
    OpenSQL(ADOQuery1, q.sql, q.params);
    showGrid();
    setStatus(SelSortname + QStringLiteral("：共 "), QStringLiteral(" 位") + m_info.noun);
}

void TPartyListfrm::QfindChange(const QString &text)
{
    // Only the root's own name searches everything; any other node,
    // a root named otherwise too, limits the search to its code.
    const PartyQuery q = partyRowsQuery(m_kind, rootSelected() ? QString() : SelSnum, false,
                                        {m_info.codeField, m_info.nameField, QStringLiteral("py")}, text);
    OpenSQL(ADOQuery1, q.sql, q.params);
    showGrid();
    setStatus(QStringLiteral("共: "), QStringLiteral(" 位") + m_info.noun);
}

void TPartyListfrm::showGrid()
{
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

QString TPartyListfrm::countText() const { return QString::number(ADOQuery1.recordCount()); }

void TPartyListfrm::setStatus(const QString &before, const QString &after)
{
    // The words are captured by value, so the text can be built again whenever showCount calls the
    // lambda.
    showCount([this, before, after] { return before + countText() + after; });
}

bool TPartyListfrm::BaddClick()
{
    if (!TCategoryListfrm::BaddClick())
        return false;
    // The node's code and name become the new record's preset category, and zdnum decides whether
    // its code is generated.
    EditParty(m_kind, &ADOQuery1, QStringLiteral("add"), caption(), SelSnum, SelSortname, zdnum->isChecked());
    showGrid();
    return true;
}

bool TPartyListfrm::BeditClick()
{
    if (!TCategoryListfrm::BeditClick())
        return false;
    // The dialog opens only when the grid has rows and ADOQuery1 could be moved to the grid's
    // current one.
    if (DBGridEh1->rowCount() > 0 && seekGridRow(DBGridEh1, ADOQuery1)) {
        EditParty(m_kind, &ADOQuery1, QStringLiteral("edit"), caption(), SelSnum, SelSortname, false);
        showGrid();
    }
    return true;
}

bool TPartyListfrm::BdelClick()
{
    if (!TCategoryListfrm::BdelClick())
        return false;
    // What is deleted follows the focus: the tree deletes its category and the grid its record.
    // With focus elsewhere nothing is deleted, yet true is still returned.
    if (treeHasFocus())
        deleteSelectedCategory();
    else if (DBGridEh1->hasFocus())
        deleteCurrentParty();
    return true;
}

void TPartyListfrm::deleteCurrentParty()
{
    // Without a row there is no code to check.
    if (DBGridEh1->rowCount() == 0 || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, m_info.emptyList);
        return;
    }
    const DeletePartyResult r =
        DeleteParty(m_kind, ADOQuery1.value(QStringLiteral("Autoid")).toLongLong(), ADOQuery1.text(m_info.codeField),
                    ADOQuery1.text(m_info.nameField));
    // Any result other than Deleted leaves the rows and count as they are.
    if (r != DeletePartyResult::Deleted)
        return;
    ADOQuery1.requery();
    showGrid();
    setStatus(SelSortname + QStringLiteral("：共 "), QStringLiteral(" 位") + m_info.noun);
}

bool TPartyListfrm::BprintClick()
{
    if (!TCategoryListfrm::BprintClick())
        return false;
    PrintList(m_info.printTitle);
    return true;
}

bool TPartyListfrm::BtalClick()
{
    if (!TCategoryListfrm::BtalClick())
        return false;
    // The list is reloaded only when the column editor returns 1.
    if (EditGridColumns(m_info.module, DBGridEh1, 1) == 1)
        loadAll();
    return true;
}

void TPartyListfrm::BflashClick()
{
    loadAll();
    DBGridEh1->setFocus();
}

void TPartyListfrm::btinClick()
{
    // A successful import reloads everything, the tree included.
    if (ImportFromExcel(m_info.module, m_info.importTarget, &ADOQuery1))
        loadAll();
}
