/*
 * Runs the account-set manager: a read-only grid of account sets next to a column of action
 * buttons. Dbset, read over ConfigConnectionName, is the list that the helpers and sub-dialogs
 * work on, and reloadGrid refills the grid from it. Each action first calls syncListToGrid to move
 * Dbset onto the grid's row, then runs its dialog or operation, then reloads the grid. Select
 * stores "code/name" in ResultCode and calls ChooseAccountSet before accepting.
 * ShowAccountSetManager returns that string. The restore button depends on a hook that is set from
 * outside.
 */
#include "shell/windows/sysdbselfrm.h"

#include "shell/accountsets.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/help.h"
#include "shell/windows/loginfrm.h"
#include "shell/windows/sysdbaddfrm.h"
#include "shell/windows/sysdbdeluserfrm.h"
#include "shell/windows/sysdbeditfrm.h"
#include "shell/windows/sysdbfjaddfrm.h"
#include "shell/windows/datasetgrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One hook shared by every manager dialog. While it is empty, the restore button stays disabled
// and btRestoreClick returns at once.
AccountSetRestoreHook g_restoreHook;

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false); // Enter moves on, it never presses a button
    b->setMinimumSize(88, 28);
    return b;
}
} // namespace

// Setting the hook does not refresh an open dialog's button; that happens on its next row change
// or grid reload.
void setAccountSetRestoreHook(AccountSetRestoreHook hook) { g_restoreHook = std::move(hook); }

TSysDbselfrm::TSysDbselfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("SysDbselfrm"));
    setWindowTitle(QStringLiteral("账套管理"));

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(8);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QList<GridColumn> columns;
    // Each entry gives the field, header and width of one read-only column. currentRow also reads
    // id and dbpath from the grid rows, although they are not among these columns.
    const struct
    {
        const char *field;
        QString title;
        int width;
    } layout[] = {
        {"dbnum", QStringLiteral("帐套编码"), 80},
        {"dbname", QStringLiteral("账套名称"), 150},
        {"Compname", QStringLiteral("公司名称"), 170},
        {"CreatDate", QStringLiteral("建账日期"), 90},
        {"Fettle", QStringLiteral("状态"), 90},
    };
    for (const auto &l : layout) {
        GridColumn c;
        c.field = QString::fromLatin1(l.field);
        c.title = l.title;
        c.width = l.width;
        c.readOnly = true;
        columns << c;
    }
    DBGrid1->setColumns(columns);
    DBGrid1->setGridReadOnly(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setToolTip(QStringLiteral("双击直接选择帐套"));
    root->addWidget(DBGrid1, 1);

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    btSelect = button(QStringLiteral("btSelect"), QStringLiteral("选择"), this);
    btAdd = button(QStringLiteral("btAdd"), QStringLiteral("新增帐套"), this);
    btDel = button(QStringLiteral("btDel"), QStringLiteral("删除帐套"), this);
    btEdit = button(QStringLiteral("btEdit"), QStringLiteral("修改信息"), this);
    btAttach = button(QStringLiteral("btAttach"), QStringLiteral("附加帐套"), this);
    btRestore = button(QStringLiteral("btRestore"), QStringLiteral("数据恢复"), this);
    btExit = button(QStringLiteral("btExit"), QStringLiteral("退出"), this);
    btHelp = button(QStringLiteral("btHelp"), QStringLiteral("帮助"), this);
    // Exit and Help come after the stretch, so they sit at the bottom of the button column.
    for (QPushButton *b : {btSelect, btAdd, btDel, btEdit, btAttach, btRestore})
        column->addWidget(b);
    column->addStretch(1);
    column->addWidget(btExit);
    column->addWidget(btHelp);
    root->addLayout(column);
    setFixedSize(720, 340);

    // A double-click does the same as the Select button.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TSysDbselfrm::btSelectClick);
    // The restore button's state follows the grid's current row.
    connect(DBGrid1, &DataGrid::currentRowChanged, this, &TSysDbselfrm::updateRestoreButton);
    connect(btSelect, &QPushButton::clicked, this, &TSysDbselfrm::btSelectClick);
    connect(btAdd, &QPushButton::clicked, this, &TSysDbselfrm::btAddClick);
    connect(btDel, &QPushButton::clicked, this, &TSysDbselfrm::btDelClick);
    connect(btEdit, &QPushButton::clicked, this, &TSysDbselfrm::btEditClick);
    connect(btAttach, &QPushButton::clicked, this, &TSysDbselfrm::btAttachClick);
    connect(btRestore, &QPushButton::clicked, this, &TSysDbselfrm::btRestoreClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, &TSysDbselfrm::btHelpClick);
}

void TSysDbselfrm::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    // FormShow runs only on the first show. Showing the dialog again does not reopen the list or
    // clear ResultCode.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TSysDbselfrm::FormShow()
{
    // Cleared so that leaving without choosing a set returns an empty string.
    ResultCode.clear();
    // The result is not checked; the grid is filled from whatever Dbset then holds.
    OpenAccountSetList(Dbset);
    // PreselectCode is read only here, so it must be set before the dialog is first shown.
    if (!PreselectCode.isEmpty())
        seekAccountSet(Dbset, PreselectCode);
    reloadGrid();
    DBGrid1->setFocus();
}

void TSysDbselfrm::reloadGrid()
{
    fillGridFromDataset(DBGrid1, Dbset);
    // Finds the grid row whose id matches Dbset's current row. If none matches (−1, for example on
    // an empty list), the grid keeps the current row it had after filling.
    const int row = DBGrid1->gridModel()->locate(QStringLiteral("id"), Dbset.value(QStringLiteral("id")));
    if (row >= 0)
        DBGrid1->setCurrentRowIndex(row);
    // Runs last, because the button's state depends on the current row that was just set.
    updateRestoreButton();
}

bool TSysDbselfrm::currentRow(Row *row) const
{
    const int r = DBGrid1->currentRowIndex();
    // With no current row, false is returned and *row is left untouched.
    if (r < 0)
        return false;
    row->id = DBGrid1->value(r, QStringLiteral("id")).toLongLong();
    row->code = DBGrid1->value(r, QStringLiteral("dbnum")).toString();
    row->name = DBGrid1->value(r, QStringLiteral("dbname")).toString();
    row->path = DBGrid1->value(r, QStringLiteral("dbpath")).toString();
    return true;
}

void TSysDbselfrm::syncListToGrid()
{
    Row row;
    if (!currentRow(&row))
        return;
    // A linear search by id. If no row has that id, Dbset stays where it was.
    for (int r = 0; r < Dbset.recordCount(); ++r) {
        if (Dbset.value(r, QStringLiteral("id")).toLongLong() == row.id) {
            Dbset.seek(r);
            return;
        }
    }
}

void TSysDbselfrm::updateRestoreButton()
{
    Row row;
    // Enabled only when a hook is set, the dialog is not in re-login mode, a row is current, and
    // its code is not blank after trimming.
    btRestore->setEnabled(g_restoreHook && !ReloginMode && currentRow(&row) && !row.code.trimmed().isEmpty());
}

void TSysDbselfrm::btSelectClick()
{
    Row row;
    if (!currentRow(&row)) {
        ShowInfo(QStringLiteral("无账套数据，请新建一个后再选择！"));
        return;
    }
    // For example, code "001" and name "Demo" give "001/Demo". The untrimmed grid values are used
    // here and for ChooseAccountSet.
    ResultCode = row.code + '/' + row.name;
    ChooseAccountSet(row.code, row.name, row.path, ReloginMode);
    accept();
}

void TSysDbselfrm::btAddClick()
{
    syncListToGrid();
    // The dialog's result is ignored; the grid is reloaded either way. Add, like attach, works on
    // an empty list.
    ShowNewAccountSet(objectName(), &Dbset);
    reloadGrid();
}

void TSysDbselfrm::btEditClick()
{
    Row row;
    // Unlike add and attach, renaming needs a current row.
    if (!currentRow(&row))
        return; // nothing to rename
    syncListToGrid();
    ShowRenameAccountSet(objectName(), &Dbset);
    reloadGrid();
}

void TSysDbselfrm::btAttachClick()
{
    syncListToGrid();
    ShowAttachAccountSet(objectName(), &Dbset);
    reloadGrid();
}

void TSysDbselfrm::btDelClick()
{
    Row row;
    if (!currentRow(&row)) {
        ShowInfo(QStringLiteral("目前没有账套可以删除！"));
        return;
    }
    const QString warning = QStringLiteral("    警告：帐套删除会使该帐套所有数据丢失，  ") + QStringLiteral("\r\r")
                            + QStringLiteral(" 确定要删除帐套 ") + '"' + row.code + '/' + row.name + '"'
                            + QStringLiteral(" 吗？");
    // Only an answer of 1 goes on to the password check.
    if (AskUser(AskWarningOkCancel, warning, QStringLiteral("警告")) != 1)
        return;
    // The trimmed code and path are used for the password check and the delete. The untrimmed ones
    // are used only in the warning text.
    const QString code = row.code.trimmed();
    const QString path = row.path.trimmed();
    if (!VerifyAdminPassword(objectName(), code, row.name.trimmed(), path)) {
        ShowInfo(QStringLiteral("系统管理员密码错误，无法删除账套！"));
        return;
    }
    const AccountSetStatus status = DeleteAccountSet(row.id, code, path);
    if (status == AccountSetStatus::InUse) {
        ShowInfo(accountSetMessage(status));
        return;
    }
    // Past the in-use check the folder is gone, whatever became of the row.
    if (code.compare(loginContext().AccountSetNum, Qt::CaseInsensitive) == 0)
        clearLoginAccountSetBox();
    // Stand on the row that took the deleted one's place.
    const int place = DBGrid1->currentRowIndex();
    if (OpenAccountSetList(Dbset))
        Dbset.seek(qMin(place, Dbset.recordCount() - 1));
    reloadGrid();
}

void TSysDbselfrm::btRestoreClick()
{
    Row row;
    if (!g_restoreHook || !currentRow(&row))
        return;
    syncListToGrid();
    // The hook gets trimmed values. syncListToGrid runs first so Dbset stands on the same row the
    // hook is given.
    g_restoreHook(row.code.trimmed(), row.name.trimmed(), row.path.trimmed());
    Dbset.requery(); // a restore changes the set's state
    reloadGrid();
}

void TSysDbselfrm::btHelpClick() { OpenHelpTopic(HelpTopic::AccountSets); }

QString ShowAccountSetManager(const QString &caller, const QString &preselect, bool relogin)
{
    // createTfdmlog runs when fdmlog() is null or not connected, before the dialog is built.
    if (!fdmlog() || !fdmlog()->connected)
        createTfdmlog();
    TSysDbselfrm dlg(QApplication::activeWindow());
    dlg.Caller = caller;
    dlg.PreselectCode = preselect;
    dlg.ReloginMode = relogin;
    dlg.exec();
    // This is empty when the dialog closes without Select, because FormShow cleared it.
    return dlg.ResultCode;
}
