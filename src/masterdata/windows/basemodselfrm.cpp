/*
 * Builds the shared selector dialog: a quick-find group above a splitter that holds the category
 * tree and a read-only grid, with a row of buttons below. The buttons, the search edit and the
 * hidden mode combo are connected to virtual slots, and most of those slots are empty here, so
 * each selector fills in the ones it needs. chooseCurrentRow turns the grid's current row into
 * ResultCode and then closes with accept or reject, depending on whether a code came out. Only the
 * first show runs FormShow and places the focus, on the search edit or else on the grid.
 */
#include "masterdata/windows/basemodselfrm.h"

#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/windows/sharedwidgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

TBaseModSelfrm::TBaseModSelfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("BaseModSelfrm"));

    findGroup = new QGroupBox(QStringLiteral("快速查找"), this);
    findGroup->setObjectName(QStringLiteral("findGroup"));
    findfs = new QComboBox(findGroup);
    findfs->setObjectName(QStringLiteral("findfs"));
    findfs->addItem(QStringLiteral("按编码/名称(拼音首字适用)"));
    // This runs before the combo's signal is connected further down, so setting index 0 here does
    // not call findfsChange and does not clear Edit1.
    findfs->setCurrentIndex(0);
    findfs->hide();
    findLabel = new QLabel(QStringLiteral("查询条件(按编码/名称/拼音)："), findGroup);
    findLabel->setObjectName(QStringLiteral("findLabel"));
    Edit1 = new QLineEdit(findGroup);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // QLineEdit cuts both typed and pasted text at MaxSearchTextLength characters, so Edit1Change
    // never receives a longer string.
    Edit1->setMaxLength(MaxSearchTextLength);
    findLabel->setBuddy(Edit1);
    auto *findRow = new QHBoxLayout(findGroup);
    findRow->setContentsMargins(10, 6, 10, 8);
    findRow->addWidget(findfs);
    findRow->addWidget(findLabel);
    findRow->addWidget(Edit1, 1);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // Neither the tree nor the grid can be edited in place; they only choose.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击即可选择条目"));
    DBGridEh1->setGridReadOnly(true);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single row selection leaves chooseCurrentRow exactly one current row to read the code from.
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(TreeView1);
    splitter->addWidget(DBGridEh1);
    // Only the grid (index 1) gets a stretch factor, so when the dialog is resized the extra width
    // goes to the grid and the tree keeps about 160 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 440});
    // Neither pane can be dragged down to zero width, so the tree can't vanish behind the grid.
    splitter->setChildrenCollapsible(false);

    const QSize buttonSize(84, 28);
    Btaddlb = makeButton(this, QStringLiteral("新增类别"), "Btaddlb", buttonSize);
    Btsel = makeButton(this, QStringLiteral("选择(&Z)"), "Btsel", buttonSize);
    Btadd = makeButton(this, QStringLiteral("新增(&A)"), "Btadd", buttonSize);
    Btclose = makeButton(this, QStringLiteral("取消(&C)"), "Btclose", buttonSize);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Btaddlb);
    buttons->addStretch(1);
    buttons->addWidget(Btsel);
    buttons->addWidget(Btadd);
    buttons->addWidget(Btclose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(findGroup);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(620, 420);

    connect(Btsel, &QPushButton::clicked, this, &TBaseModSelfrm::BtselClick);
    connect(Btadd, &QPushButton::clicked, this, &TBaseModSelfrm::BtaddClick);
    connect(Btaddlb, &QPushButton::clicked, this, &TBaseModSelfrm::BtaddlbClick);
    connect(Btclose, &QPushButton::clicked, this, &TBaseModSelfrm::BtcloseClick);
    connect(Edit1, &QLineEdit::textChanged, this, &TBaseModSelfrm::Edit1Change);
    connect(findfs, &QComboBox::currentIndexChanged, this, &TBaseModSelfrm::findfsChange);
    // Only a double-click on a real cell chooses; a double-click on the empty area below the last
    // row gives an invalid index and is ignored.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BtselClick();
    });
}

void TBaseModSelfrm::setCategoryTreeVisible(bool visible)
{
    TreeView1->setVisible(visible);
    Btaddlb->setVisible(visible);
}

void TBaseModSelfrm::chooseCurrentRow(const QString &codeField)
{
    // ResultCode is set only when the grid has rows and a current row; otherwise it keeps its
    // earlier value, which RunSelector clears before exec.
    if (DBGridEh1->hasRows() && DBGridEh1->currentRowIndex() >= 0)
        ResultCode = currentGridValue(DBGridEh1, codeField).toString();
    // An empty value in the code field counts as nothing chosen, so the dialog rejects even though
    // a row was current.
    if (!ResultCode.isEmpty())
        accept();
    else
        reject();
}

void TBaseModSelfrm::BtcloseClick()
{
    // Clearing first means a code chosen earlier in this dialog can't reach the caller after 取消.
    ResultCode.clear();
    reject();
}

// Changing the search mode empties the search text, which in turn makes textChanged deliver an
// empty string to Edit1Change.
void TBaseModSelfrm::findfsChange(int) { Edit1->clear(); }

void TBaseModSelfrm::FormShow() { findfs->setCurrentIndex(0); }

bool TBaseModSelfrm::formKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter or keypad Enter with no Ctrl or Alt, while the grid has focus, is consumed. It goes
    // through Btsel's clicked signal, so nothing happens when Btsel is disabled. Every other key
    // goes to the base handler.
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && DBGridEh1->hasFocus()) {
        Btsel->click();
        return true;
    }
    return Tbasemodfrm::formKeyDown(event);
}

void TBaseModSelfrm::showEvent(QShowEvent *event)
{
    // The base showEvent runs first, so anything it sets up is in place before FormShow and the
    // choice of focus.
    Tbasemodfrm::showEvent(event);
    // showEvent fires on every show, for example after the dialog is hidden and shown again;
    // m_shown limits FormShow and the focus choice to the first one.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // Typing searches at once; a selector without a search edit starts in its grid.
        if (Edit1->isVisibleTo(this) && Edit1->isEnabled())
            Edit1->setFocus();
        else
            DBGridEh1->setFocus();
    }
}
