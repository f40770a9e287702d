/*
 * Shows the settlement accounts from T_Bankkey as a flat MDI list, with at most one instance
 * reached through the Fz_bank guarded pointer. loadList is the single path that resets the balance
 * columns, applies the stored layout, picks the balance column from the SysStat flag, sets number
 * formats and footers, and queries the rows. showRows only pushes the query into the grid and
 * updates the count. Each toolbar handler first defers to the base class and stops if it refuses;
 * otherwise it opens the account dialog, deletes, prints or edits columns, and then refreshes the
 * rows.
 */
#include "masterdata/windows/fz_bank.h"

#include "masterdata/accounts.h"
#include "masterdata/windows/fz_bank_add.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/gridlayout.h"

#include <QHeaderView>
#include <QLabel>

// QPointer turns null by itself when the window is destroyed, so ShowAccountList never reaches a
// deleted list.
QPointer<TFz_bank> Fz_bank;

namespace {
// A money column, summed in the footer.
GridColumn sumColumn(const char *field, const QString &title, int width)
{
    GridColumn c = readOnlyColumn(field, title, width);
    // Balance columns total their cells in the footer and are right-aligned like other figures.
    c.footer = FooterKind::Sum;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}
} // namespace

TFz_bank::TFz_bank(QWidget *parent) : TbaseMdizlfrm(parent)
{
    Fz_bank = this;
    setUpFlatList(this, "Fz_bank", QStringLiteral("结算账户"), QStringLiteral("结算账户资料"), {Baddlb, Bout},
                  {readOnlyColumn("num", QStringLiteral("账户编码"), 90),
                   readOnlyColumn("Bankkey", QStringLiteral("账户名称"), 160),
                   readOnlyColumn("keynum", QStringLiteral("账号"), 170),
                   sumColumn("orgbalance", QStringLiteral("期初余额"), 100),
                   sumColumn("balance", QStringLiteral("余额"), 100),
                   readOnlyColumn("rem", QStringLiteral("备注"), 200)});
}

TFz_bank::~TFz_bank()
{
    // The pointer is cleared only while it still names this window, so a newer instance stays
    // reachable.
    if (Fz_bank == this)
        Fz_bank = nullptr;
}

void TFz_bank::FormShow()
{
    TbaseMdizlfrm::FormShow();
    loadList();
}

// The list as it opens, after 刷新 and after a change of the columns.
void TFz_bank::loadList()
{
    FormResize();
    // The cash account is added before the query runs, so it shows up on the first load.
    EnsureCashAccount();
    const int org = DBGridEh1->columnOf(QStringLiteral("orgbalance"));
    const int bal = DBGridEh1->columnOf(QStringLiteral("balance"));
    // The stored layout, or the design where none is stored, decides first,
    // not what the last show hid.
    DBGridEh1->setColumnVisible(org, true);
    DBGridEh1->setColumnVisible(bal, true);
    if (!LoadGridLayout(caption(), DBGridEh1))
        return;
    // After the start of use the opening balance is history; before it the
    // balance is only the opening balance again.
    if (SettingFlag(QStringLiteral("SysStat"))) {
        DBGridEh1->setColumnVisible(org, false);
    } else {
        // The opening balance is forced visible even if the stored layout hid it, since before the
        // start of use it is the only balance shown.
        DBGridEh1->setColumnVisible(bal, false);
        DBGridEh1->setColumnVisible(org, true);
    }
    // The opening balance shows as the balance does, cells and footer.
    for (const int c : {org, bal})
        DBGridEh1->setColumnDisplayFormat(c, MakeDisplayFormat(loginContext().AmountDecimals));
    // logicalIndex(0) is the column the user sees leftmost after reordering, and only that column
    // gets the 合计 text. For example, if balance is dragged to the front, its footer becomes the
    // text instead of a sum, and the column that was leftmost before loses its text.
    const int first = DBGridEh1->horizontalHeader()->logicalIndex(0);
    for (int c = 0; c < DBGridEh1->columnCount(); ++c) {
        GridColumn &col = DBGridEh1->column(c);
        if (c == first) {
            col.footer = FooterKind::Text;
            col.footerText = QStringLiteral("合计");
        } else if (col.footer == FooterKind::Text) {
            col.footer = FooterKind::None;
        }
    }
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_Bankkey order by num asc"));
    DBGridEh1->setFooterVisible(true);
    showRows();
    // Column changes made here are not counted as user changes, so FormClose saves the layout only
    // if something else sets LayoutChanged again.
    LayoutChanged = false;
}

// The query's rows into the grid, and the count.
void TFz_bank::showRows()
{
    showQueryInGrid(DBGridEh1, ADOQuery1);
    showCount([this] {
        return QStringLiteral("共: ") + QString::number(ADOQuery1.recordCount()) + QStringLiteral("个账户");
    });
}

void TFz_bank::BflashClick() { loadList(); }

bool TFz_bank::BaddClick()
{
    if (!TbaseMdizlfrm::BaddClick())
        return false;
    // The dialog re-reads ADOQuery1 on the row it wrote; showRows then shows that result and the
    // new count.
    EditAccount(&ADOQuery1, QStringLiteral("add"), objectName());
    showRows();
    return true;
}

bool TFz_bank::BeditClick()
{
    if (!TbaseMdizlfrm::BeditClick())
        return false;
    // seekGridRow moves ADOQuery1 to the grid's current row so the dialog loads that account.
    if (DBGridEh1->rowCount() > 0 && seekGridRow(DBGridEh1, ADOQuery1)) {
        EditAccount(&ADOQuery1, QStringLiteral("edit"), objectName());
        showRows();
    }
    return true;
}

bool TFz_bank::BdelClick()
{
    if (!TbaseMdizlfrm::BdelClick())
        return false;
    // The base check already passed, so true is returned even though only the message was shown.
    if (DBGridEh1->rowCount() == 0 || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("无账户数据！"));
        return true;
    }
    // The query is read again only when the delete actually happened; any other result leaves the
    // rows as they were.
    if (DeleteAccount(ADOQuery1.value(QStringLiteral("Autoid")).toLongLong()) == DeleteAccountResult::Deleted) {
        ADOQuery1.requery();
        showRows();
    }
    return true;
}

bool TFz_bank::BprintClick()
{
    if (!TbaseMdizlfrm::BprintClick())
        return false;
    PrintList(QStringLiteral("账 户 资 料"));
    return true;
}

bool TFz_bank::BtalClick()
{
    if (!TbaseMdizlfrm::BtalClick())
        return false;
    // The list is rebuilt only when the column editor returns 1.
    if (EditGridColumns(caption(), DBGridEh1, 1) == 1)
        loadList();
    return true;
}

void TFz_bank::FormClose()
{
    TbaseMdizlfrm::FormClose();
    if (LayoutChanged)
        SaveGridLayout(caption(), DBGridEh1);
    // The footer is hidden on close and loadList shows it again on the next show.
    DBGridEh1->setFooterVisible(false);
}

void ShowAccountList(const QString &)
{
    // Only one account list exists; a second request raises the open one.
    if (Fz_bank) {
        bringMdiChildToFront(Fz_bank);
        return;
    }
    OpenMdiChild(Fz_bank);
    TbaseMdizlfrm::placeNewListWindow(Fz_bank);
}
