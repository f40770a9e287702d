/*
 * Shows the user list in a read-only grid and passes the add, edit, delete and grant buttons on to
 * the user and rights functions. ADOQuery1 holds the users ordered by Autoid, and the grid is
 * filled from it. The grid can be reordered, so syncCurrentRow finds the query row by Autoid
 * before any button acts on the current user. refresh reloads both and puts the current row back
 * on a given user.
 */
#include "shell/windows/sysuserfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/rights.h"
#include "shell/users.h"
#include "shell/windows/help.h"
#include "shell/windows/sysusermodfrm.h"
#include "shell/windows/useraddfrm.h"
#include "shell/windows/datasetgrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still names that window, so
// an older list going away does not clear a newer one.
QPointer<TSysuserfrm> Sysuserfrm;

namespace {
const QString listCaption = QStringLiteral("用户及权限");
}

TSysuserfrm::TSysuserfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Sysuserfrm"));
    setWindowTitle(listCaption);
    Sysuserfrm = this;

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    GridColumn name;
    name.field = QStringLiteral("Username");
    name.title = QStringLiteral("用户名称");
    name.width = 150;
    GridColumn group;
    group.field = QStringLiteral("Usermod");
    group.title = QStringLiteral("所属组别");
    group.width = 120;
    DBGrid1->setColumns({name, group});
    DBGrid1->setGridReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto makeButton = [this](const QString &text, const char *objectName) {
        return ::makeButton(this, text, objectName, QSize(88, 28));
    };
    btadd = makeButton(QStringLiteral("新增(&A)"), "btadd");
    btedit = makeButton(QStringLiteral("修改(&E)"), "btedit");
    btdel = makeButton(QStringLiteral("删除(&B)"), "btdel");
    btmod = makeButton(QStringLiteral("授权(&Z)"), "btmod");
    bthelp = makeButton(QStringLiteral("帮   助"), "bthelp");
    btclose = makeButton(QStringLiteral("退出(&B)"), "btclose");

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    for (QPushButton *b : {btadd, btedit, btdel, btmod})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(bthelp);
    buttons->addWidget(btclose);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(440, 320);

    connect(btadd, &QPushButton::clicked, this, &TSysuserfrm::btaddClick);
    connect(btedit, &QPushButton::clicked, this, &TSysuserfrm::bteditClick);
    connect(btdel, &QPushButton::clicked, this, &TSysuserfrm::btdelClick);
    connect(btmod, &QPushButton::clicked, this, &TSysuserfrm::btmodClick);
    connect(bthelp, &QPushButton::clicked, this, &TSysuserfrm::bthelpClick);
    connect(btclose, &QPushButton::clicked, this, &TSysuserfrm::btcloseClick);
}

TSysuserfrm::~TSysuserfrm()
{
    if (Sysuserfrm == this)
        Sysuserfrm = nullptr;
}

void TSysuserfrm::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    // Loads the users on the first show only; later shows keep the grid as it is.
    if (!m_shown) {
        m_shown = true;
        refresh();
    }
}

void TSysuserfrm::refresh(qint64 currentAutoid)
{
    // If the query fails to open, the grid is emptied and no row is current.
    if (!OpenSQL(ADOQuery1, QStringLiteral("select * from Users order by Autoid"))) {
        DBGrid1->setRows({}, {});
        return;
    }
    fillGridFromDataset(DBGrid1, ADOQuery1);
    // The first row is current by default, and a nonzero Autoid found by locate moves to its row.
    // With an empty result no row is selected, and syncCurrentRow then returns false.
    int current = ADOQuery1.isEmpty() ? -1 : 0;
    if (currentAutoid != 0 && ADOQuery1.locate(QStringLiteral("Autoid"), currentAutoid))
        current = ADOQuery1.at();
    if (current >= 0) {
        DBGrid1->setCurrentRowIndex(current);
        DBGrid1->selectRow(current);
    }
    // Leaves the query on the grid's current row, ready for the buttons.
    syncCurrentRow();
}

bool TSysuserfrm::syncCurrentRow()
{
    const int row = DBGrid1->currentRowIndex();
    if (row < 0 || ADOQuery1.isEmpty())
        return false;
    // Title sorting reorders the grid, not the query: find the row by its key.
    const qint64 autoid = DBGrid1->value(row, QStringLiteral("Autoid")).toLongLong();
    for (int r = 0; r < ADOQuery1.recordCount(); ++r)
        if (ADOQuery1.value(r, QStringLiteral("Autoid")).toLongLong() == autoid)
            return ADOQuery1.seek(r);
    return false;
}

void TSysuserfrm::btaddClick()
{
    if (!CheckRight(listCaption, QStringLiteral("isAdd")))
        return;
    EditUser(objectName(), QStringLiteral("add"));
}

void TSysuserfrm::bteditClick()
{
    if (!CheckRight(listCaption, QStringLiteral("isEdit")))
        return;
    // The add/edit dialog works on ADOQuery1, so the query must sit on the chosen user first.
    if (!syncCurrentRow())
        return;
    if (!mayEditUser(ADOQuery1.text(QStringLiteral("Username"))))
        return;
    EditUser(objectName(), QStringLiteral("edit"));
}

void TSysuserfrm::btdelClick()
{
    if (!CheckRight(listCaption, QStringLiteral("isDel")))
        return;
    if (!syncCurrentRow())
        return;
    const int row = ADOQuery1.at();
    if (deleteUser(ADOQuery1.value(QStringLiteral("Autoid")).toLongLong(), ADOQuery1.text(QStringLiteral("Username")),
                   ADOQuery1.text(QStringLiteral("Usermod")))
        != DeleteUserResult::Deleted)
        return;
    // The row that followed the deleted one becomes current.
    const qint64 next = row + 1 < ADOQuery1.recordCount()
                            ? ADOQuery1.value(row + 1, QStringLiteral("Autoid")).toLongLong()
                            : (row > 0 ? ADOQuery1.value(row - 1, QStringLiteral("Autoid")).toLongLong() : 0);
    refresh(next);
}

void TSysuserfrm::btmodClick()
{
    // The grant button checks the isAdd right of this list.
    if (!CheckRight(listCaption, QStringLiteral("isAdd")))
        return;
    if (!syncCurrentRow())
        return;
    if (!mayEditRights(ADOQuery1.text(QStringLiteral("Usermod"))))
        return;
    EditUserRights(objectName(), ADOQuery1.text(QStringLiteral("Username")), ADOQuery1.text(QStringLiteral("Usermod")));
}

void TSysuserfrm::bthelpClick() { OpenHelpTopic(HelpTopic::Users); }

void TSysuserfrm::btcloseClick() { reject(); }

void ShowUserList(QWidget *owner)
{
    // Guarded so that the delete does nothing if the window is already gone when exec returns.
    QPointer<TSysuserfrm> dlg = new TSysuserfrm(owner);
    dlg->exec();
    delete dlg;
}
