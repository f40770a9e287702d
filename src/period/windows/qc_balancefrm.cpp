/*
 * List windows of opening balances for customers, suppliers and settlement accounts, one subclass
 * per kind over TQc_balancefrm. The constructor trims the base list frame to viewing and 修改 and
 * sets the grid columns for the kind. FormShow loads the rows and disables editing once the
 * account set is started or carried over. The rows come from openingBalanceRows, narrowed by the
 * selected category node or by the quick-find text, and each reload refreshes the grid and the
 * count in bar3. 修改 opens the edit dialog on the grid's current row and shows the query again
 * afterwards.
 */
#include "period/windows/qc_balancefrm.h"

#include "masterdata/windows/categorytree.h"
#include "masterdata/windows/querygrid.h"
#include "period/windows/qc_balanceeditfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/windows/columnfit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// A read-only money column shown with two decimals and summed in the footer, used for the opening
// amounts and the balances.
GridColumn amountColumn(const QString &field, const QString &title)
{
    GridColumn c = readOnlyColumn(field.toLatin1().constData(), title, 90);
    c.displayFormat = QStringLiteral("#0.00");
    c.footer = FooterKind::Sum;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

// Each case sets a non-empty list, which the columns[0] footer below needs; the first column's
// footer carries the 总计 caption beside the sums.
QList<GridColumn> columnsOf(OpeningBalanceKind kind)
{
    QList<GridColumn> columns;
    switch (kind) {
    case OpeningBalanceKind::Receivable:
        columns = {readOnlyColumn("khnum", QStringLiteral("编码"), 80),
                   readOnlyColumn("khname", QStringLiteral("客户"), 160),
                   amountColumn(QStringLiteral("qcys"), QStringLiteral("期初应收")),
                   amountColumn(QStringLiteral("qcyus"), QStringLiteral("期初预收")),
                   amountColumn(QStringLiteral("Balances"), QStringLiteral("应收余额")),
                   readOnlyColumn("lxman", QStringLiteral("联系人"), 80),
                   readOnlyColumn("Tel", QStringLiteral("电话"), 110)};
        break;
    case OpeningBalanceKind::Payable:
        columns = {readOnlyColumn("gysnum", QStringLiteral("编码"), 80),
                   readOnlyColumn("gysname", QStringLiteral("供应商"), 160),
                   amountColumn(QStringLiteral("qcyf"), QStringLiteral("期初应付")),
                   amountColumn(QStringLiteral("qcyuf"), QStringLiteral("期初预付")),
                   amountColumn(QStringLiteral("Balances"), QStringLiteral("应付余额")),
                   readOnlyColumn("lxman", QStringLiteral("联系人"), 80),
                   readOnlyColumn("tel", QStringLiteral("电话"), 110)};
        break;
    case OpeningBalanceKind::Account:
        columns = {readOnlyColumn("num", QStringLiteral("编码"), 80),
                   readOnlyColumn("bankkey", QStringLiteral("账户名称"), 160),
                   readOnlyColumn("keynum", QStringLiteral("账户号"), 180),
                   amountColumn(QStringLiteral("orgbalance"), QStringLiteral("期初余额"))};
        break;
    }
    columns[0].footer = FooterKind::Text;
    columns[0].footerText = QStringLiteral("总计：");
    return columns;
}
} // namespace

TQc_balancefrm::TQc_balancefrm(OpeningBalanceKind kind, QWidget *parent)
    : TbaseMdizlfrm(parent), m_info(openingBalanceInfo(kind))
{
    setObjectName(m_info.listObjectName);
    setWindowTitle(m_info.caption);
    Label1->setText(m_info.heading);
    // These four toolbar buttons are hidden, so the window can only view, edit, print, export and
    // refresh.
    for (QToolButton *b : {Baddlb, Badd, Bdel, Btal})
        b->hide();
    // Whether refresh shows depends on the kind.
    Bflash->setVisible(m_info.refreshShown);
    bar1->setText(QStringLiteral("F2:修改"));
    // The grid's popup offers 修改 only; the tree has none.
    gridMenu->clear();
    QAction *edit = gridMenu->addAction(QStringLiteral("修改"));
    connect(edit, &QAction::triggered, this, [this] { BeditClick(); });
    // The popup item follows Bedit's enabled state each time the menu opens, so it is greyed after
    // the start of use.
    connect(gridMenu, &QMenu::aboutToShow, this, [this, edit] { edit->setEnabled(Bedit->isEnabled()); });
    // The tree's menu is deleted and the pointer nulled, and the tree's context menu is switched
    // off as well.
    delete treeMenu;
    treeMenu = nullptr;
    TreeView1->setContextMenuPolicy(Qt::NoContextMenu);
    // Kinds without a category table, the accounts, have neither a tree nor quick find; loadAll
    // then counts 账户 and QfindChange does nothing.
    if (m_info.categoryTable.isEmpty()) {
        setCategoryTreeVisible(false);
        setQuickFindVisible(false);
    }
    QList<GridColumn> columns = columnsOf(kind);
    fitColumns(columns, DBGridEh1); // contacts and telephone numbers show whole
    DBGridEh1->setColumns(columns);
    DBGridEh1->setFooterVisible(true);
    // Changing the node reloads the list for that category; loadAll blocks this signal while it
    // rebuilds the tree.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { nodeChanged(node); });
}

void TQc_balancefrm::FormShow()
{
    TbaseMdizlfrm::FormShow();
    loadAll();
    // With SysStat or Sysover set, the set is started or carried over; Bedit stays disabled, and
    // both BeditClick and the popup item check it.
    if (SettingFlag(QStringLiteral("SysStat")) || SettingFlag(QStringLiteral("Sysover")))
        Bedit->setEnabled(false);
}

void TQc_balancefrm::loadAll()
{
    // The tree is rebuilt with signals blocked, so nodeChanged does not query once for each node.
    // The first top-level node is then selected by hand, and its code and name are kept as if it
    // had been clicked.
    if (!m_info.categoryTable.isEmpty()) {
        const QSignalBlocker quiet(TreeView1);
        BuildCategoryTree(TreeView1, m_info.categoryTable);
        if (QTreeWidgetItem *first = TreeView1->topLevelItem(0)) {
            first->setExpanded(true);
            TreeView1->setCurrentItem(first);
            SelSnum = categoryCodeOf(first);
            SelSortname = first->text(0);
        }
    }
    {
        // The box is cleared without its change signal, so QfindChange does not run a second
        // query.
        const QSignalBlocker quiet(Qfind);
        Qfind->clear();
    }
    // With no category and no text this gives all rows of the kind.
    const OpeningBalanceQuery q = openingBalanceRows(kind());
    OpenSQL(ADOQuery1, q.sql, q.params);
    if (m_info.categoryTable.isEmpty())
        showRows(QStringLiteral("共有") + count() + QStringLiteral("个账户"));
    else
        showRows(m_info.rootName + QStringLiteral("：共") + count() + QStringLiteral("位"));
}

// The current query's record count as text, for the status line.
QString TQc_balancefrm::count() const { return QString::number(ADOQuery1.recordCount()); }

// An empty SelSnum or "00" means the root node, where searches span all categories.
bool TQc_balancefrm::rootSelected() const { return SelSnum.isEmpty() || SelSnum == QLatin1String("00"); }

// Fills the grid from the query, then sets the status text and lays the frame out again.
void TQc_balancefrm::showRows(const QString &status)
{
    showQueryInGrid(DBGridEh1, ADOQuery1);
    bar3->setText(status);
    FormResize();
}

void TQc_balancefrm::nodeChanged(QTreeWidgetItem *node)
{
    if (!node)
        return;
    {
        const QSignalBlocker quiet(Qfind);
        Qfind->clear();
    }
    SelSnum = categoryCodeOf(node);
    SelSortname = node->text(0);
    const OpeningBalanceQuery q = openingBalanceRows(kind(), SelSnum);
    OpenSQL(ADOQuery1, q.sql, q.params);
    // A node named A with 12 rows shows "A：共12位" followed by the kind's noun.
    showRows(SelSortname + QStringLiteral("：共") + count() + QStringLiteral("位") + m_info.noun);
}

void TQc_balancefrm::QfindChange(const QString &text)
{
    // Accounts have no quick find, since the box is hidden for them.
    if (m_info.categoryTable.isEmpty())
        return;
    const bool root = rootSelected();
    // At the root the text searches every category; below it the search is narrowed to SelSnum.
    const OpeningBalanceQuery q = openingBalanceRows(kind(), root ? QString() : SelSnum, text);
    OpenSQL(ADOQuery1, q.sql, q.params);
    if (root)
        showRows(m_info.rootName + QStringLiteral("：共查询到") + count() + QStringLiteral("位"));
    else
        showRows(SelSortname + QStringLiteral("：共查询到") + count() + QStringLiteral("位") + m_info.noun);
}

bool TQc_balancefrm::BeditClick()
{
    // Started or carried over: no way in, whatever asks.
    if (!Bedit->isEnabled() || !TbaseMdizlfrm::BeditClick())
        return false;
    // seekGridRow puts the query on the grid's current row, so the dialog's loadRow reads that
    // record. An empty grid or a failed seek opens nothing, yet the click still counts as handled.
    if (DBGridEh1->rowCount() > 0 && seekGridRow(DBGridEh1, ADOQuery1)) {
        EditOpeningBalance(kind(), &ADOQuery1, QStringLiteral("edit"), caption());
        // Shown again because a save re-reads the query at the saved row.
        showQueryInGrid(DBGridEh1, ADOQuery1);
        // Back in the grid on the row edited, however F2 was reached (from
        // 快速查询 above all): Down goes on to the next record.
        DBGridEh1->setFocus();
    }
    return true;
}

bool TQc_balancefrm::BprintClick()
{
    if (!TbaseMdizlfrm::BprintClick())
        return false;
    PrintList(m_info.heading);
    // Only kinds flagged logsPrintAndExport write a log line; the same flag governs export below.
    if (m_info.logsPrintAndExport)
        WriteLog(m_info.caption, QStringLiteral("打印"), QStringLiteral("打印") + m_info.heading);
    return true;
}

bool TQc_balancefrm::BoutClick()
{
    if (!TbaseMdizlfrm::BoutClick())
        return false;
    if (m_info.logsPrintAndExport)
        WriteLog(m_info.caption, QStringLiteral("导出"), QStringLiteral("导出") + m_info.heading);
    return true;
}

void TQc_balancefrm::BflashClick()
{
    // Reloads the tree, clears the search and reads the rows, then gives the focus back to the
    // grid.
    loadAll();
    DBGridEh1->setFocus();
}

namespace {
// Raises the open window, or creates one and places it as a new list. The QPointer clears itself
// when the window is destroyed, so a closed list opens afresh.
template <typename T>
void showList(QPointer<T> &window)
{
    if (window) {
        bringMdiChildToFront(window);
        return;
    }
    OpenMdiChild(window);
    TbaseMdizlfrm::placeNewListWindow(window);
}

// One pointer per list class, so each list exists at most once.
QPointer<TQc_khyskfrm> Qc_khyskfrm;
QPointer<Tqc_gysyfkfrm> qc_gysyfkfrm;
QPointer<TQc_bankfrm> Qc_bankfrm;
} // namespace

// The caller text is not used.
void ShowOpeningReceivableList(const QString &) { showList(Qc_khyskfrm); }
void ShowOpeningPayableList(const QString &) { showList(qc_gysyfkfrm); }
void ShowOpeningAccountBalanceList(const QString &) { showList(Qc_bankfrm); }
