// The bill frame itself: the window and its layout, the first show of a new
// bill, the close question and the order Tab and Enter walk.

#include "tradebills/windows/basemdibillfrm.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/columnfit.h"
#include "shell/windows/figureedit.h"
#include "shell/windows/gridlayout.h"
#include "shell/windows/sharedwidgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Creates a line edit with the given object name; a width of 0 or less leaves the edit's minimum
// width unset.
QLineEdit *makeEdit(QWidget *parent, const char *name, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (width > 0)
        e->setMinimumWidth(width);
    return e;
}

QToolButton *makePickerButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("…"));
    // NoFocus keeps the picker out of the Tab walk, because collectFocusStops takes only widgets
    // whose policy includes TabFocus, and a click on it leaves the caret in its edit.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The widgets of a layout that Tab may stop at, in screen order: a grid
// row by row, left to right; a box in its own order; a panel without focus
// of its own is entered.
void collectFocusStops(QLayout *layout, QList<QWidget *> &out);

// A widget that has a layout and NoFocus, such as a bare QFrame panel like Panel5, is walked into
// rather than taken as a stop. Any other widget is a stop only if its policy has TabFocus. Nested
// layouts recurse, and spacers and stretches yield nothing. Visibility is not checked here, so
// hidden widgets are collected too.
void collectFocusStops(QLayoutItem *item, QList<QWidget *> &out)
{
    if (QWidget *w = item->widget()) {
        if (w->layout() && w->focusPolicy() == Qt::NoFocus)
            collectFocusStops(w->layout(), out);
        else if (w->focusPolicy() & Qt::TabFocus)
            out << w;
    } else if (QLayout *l = item->layout()) {
        collectFocusStops(l, out);
    }
}

void collectFocusStops(QLayout *layout, QList<QWidget *> &out)
{
    // Item indexes start in insertion order, which is the order a box layout keeps.
    QList<int> items;
    for (int i = 0; i < layout->count(); ++i)
        items << i;
    // A grid's items are reordered by the top-left cell each occupies. The stable sort keeps
    // insertion order for items that share a cell.
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        auto cell = [grid](int i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            return std::pair(row, column);
        };
        // std::pair compares row first, then column. For example, Panel5 at (0,0) comes before the
        // account label at (1,0), and (1,5) comes before (2,0).
        std::stable_sort(items.begin(), items.end(), [&](int a, int b) { return cell(a) < cell(b); });
    }
    for (int i : items)
        collectFocusStops(layout->itemAt(i), out);
}

// The buddy matters beyond the mnemonic: the constructor shows or hides each Panel5 label by
// whether its buddy is hidden.
QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Construction builds the tool bar, title band, header grid, line grid and footer in that order,
// then connects the handlers. It ends with FormShow and widening the window. The party table and
// the event filters come after every edit they refer to exists, and FormShow comes after
// setLineColumns so the grid has its columns.
TBasemdibillfrm::TBasemdibillfrm(const BillKind &kind, QWidget *parent) : TBaseMdiFrm(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("basemdibillfrm"));
    setWindowTitle(kind.caption);
    BillCode = kind.code;
    BillTitle = kind.caption;
    resize(818, 530);

    Panel1 = makeToolBar(this, "Panel1");
    // The stretch added below goes into the tool bar's own layout, which is taken here as a
    // horizontal box.
    auto *tools = static_cast<QHBoxLayout *>(Panel1->layout());
    auto tool = [&](const QString &text, const char *name, QStyle::StandardPixmap icon) {
        return addToolBarButton(Panel1, text, name, icon);
    };
    Badd = tool(QStringLiteral("新增"), "Badd", QStyle::SP_FileIcon);
    Bsave = tool(QStringLiteral("保存"), "Bsave", QStyle::SP_DialogSaveButton);
    Bedit = tool(QStringLiteral("修改"), "Bedit", QStyle::SP_FileDialogDetailedView);
    Bqx = tool(QStringLiteral("取消"), "Bqx", QStyle::SP_DialogCancelButton);
    Bdel = tool(QStringLiteral("删除"), "Bdel", QStyle::SP_TrashIcon);
    Btup = tool(QStringLiteral("前单"), "Btup", QStyle::SP_ArrowLeft);
    Btdown = tool(QStringLiteral("后单"), "Btdown", QStyle::SP_ArrowRight);
    Bfind = tool(QStringLiteral("查单"), "Bfind", QStyle::SP_FileDialogContentsView);
    btre = tool(QStringLiteral("参考价"), "btre", QStyle::SP_FileDialogInfoView);
    btsk = tool(QStringLiteral("自动收款"), "btsk", QStyle::SP_DialogApplyButton);
    btsh = tool(QStringLiteral("审核"), "btsh", QStyle::SP_DialogYesButton);
    Btal = tool(QStringLiteral("表格列"), "Btal", QStyle::SP_FileDialogListView);
    Bsee = tool(QStringLiteral("预览"), "Bsee", QStyle::SP_FileDialogInfoView);
    Bprint = tool(QStringLiteral("打印"), "Bprint", QStyle::SP_FileDialogContentsView);
    bthelp = tool(QStringLiteral("帮助"), "bthelp", QStyle::SP_DialogHelpButton);
    Bclose = tool(QStringLiteral("关闭"), "Bclose", QStyle::SP_DialogCloseButton);
    tools->addStretch(1);
    // These three are created but start hidden. Of them, only Bsee is connected in this
    // constructor.
    for (QToolButton *hidden : {btsh, Bsee, btsk})
        hidden->hide();

    // Title band: title, state, closed stamp, date and number.
    auto *titleBand = new QFrame(this);
    titleBand->setObjectName(QStringLiteral("titleBand"));
    auto *title = new QHBoxLayout(titleBand);
    title->setContentsMargins(16, 6, 20, 4);
    Label1 = new QLabel(kind.caption, titleBand);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont;
    // The families are tried in order, so the later names serve where the first is not installed.
    titleFont.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC")});
    titleFont.setPixelSize(20);
    Label1->setFont(titleFont);
    Label1->setStyleSheet(QStringLiteral("color: navy;"));
    // The state label starts with the text of the new-bill state, matching EditState's initial
    // BillNew.
    zt = new QLabel(billStateLabel(BillNew), titleBand);
    zt->setObjectName(QStringLiteral("zt"));
    zt->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    jzimg = new QLabel(QStringLiteral("已结账"), titleBand);
    jzimg->setObjectName(QStringLiteral("jzimg"));
    jzimg->setStyleSheet(QStringLiteral("color: #c00000; border: 2px solid #c00000; padding: 1px 6px; font-weight: bold;"));
    jzimg->hide();
    Billdate = new QDateEdit(titleBand);
    Billdate->setObjectName(QStringLiteral("Billdate"));
    Billdate->setCalendarPopup(true);
    Billdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Billdate->setFixedWidth(120);
    Label2 = makeLabel(titleBand, QStringLiteral("单据日期："), Billdate);
    Label2->setObjectName(QStringLiteral("Label2"));
    Billnum = makeEdit(titleBand, "Billnum");
    // Read-only, so arrangeFocusOrder drops it from the Tab stops and gives it ClickFocus instead.
    Billnum->setReadOnly(true);
    Billnum->setFixedWidth(138);
    title->addWidget(Label1);
    title->addSpacing(5);
    title->addWidget(zt);
    title->addSpacing(10);
    title->addWidget(jzimg);
    title->addStretch(1);
    title->addWidget(Label2);
    title->addWidget(Billdate);
    title->addStretch(1);
    title->addWidget(makeLabel(titleBand, QStringLiteral("单据编号："), Billnum));
    title->addWidget(Billnum);

    // Header: the party sub-panel first, then the bill's own edits.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    headerGrid = new QGridLayout(Panel2);
    headerGrid->setContentsMargins(8, 2, 8, 2);
    headerGrid->setHorizontalSpacing(4);
    headerGrid->setVerticalSpacing(3);
    Panel5 = new QFrame(Panel2);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *partyRow = new QHBoxLayout(Panel5);
    partyRow->setContentsMargins(0, 0, 0, 0);
    gys = makeEdit(Panel5, "gys", 180);
    btgys = makePickerButton(Panel5, "btgys");
    kh = makeEdit(Panel5, "kh", 180);
    btkh = makePickerButton(Panel5, "btkh");
    partyRow->addWidget(makeLabel(Panel5, QStringLiteral("供应商："), gys));
    partyRow->addWidget(gys, 1);
    partyRow->addWidget(btgys);
    partyRow->addWidget(makeLabel(Panel5, QStringLiteral("客  户："), kh));
    partyRow->addWidget(kh, 1);
    partyRow->addWidget(btkh);
    // The party sub-panel spans row 0 across all six columns. Being a QFrame with its own layout,
    // it is walked into by collectFocusStops, so its edits take their place first in the header.
    headerGrid->addWidget(Panel5, 0, 0, 1, 6);

    sfkzh = makeEdit(Panel2, "sfkzh", 120);
    btzh = makePickerButton(Panel2, "btzh");
    sfkje = makeEdit(Panel2, "sfkje", 90);
    sfkje->setAlignment(Qt::AlignRight);
    yhje = makeEdit(Panel2, "yhje", 90);
    yhje->setAlignment(Qt::AlignRight);
    zy = makeEdit(Panel2, "zy", 200);
    btzy = makePickerButton(Panel2, "btzy");
    cb1 = new QComboBox(Panel2);
    cb1->setObjectName(QStringLiteral("cb1"));
    // The label starts with no text. Its caption comes from kind.choiceCaption only when the kind
    // has choice items.
    cb1Label = makeLabel(Panel2, QString(), cb1);
    // Each bill that has a choice list shows it with its own items.
    cb1->hide();
    cb1Label->hide();
    auto *accountBox = new QHBoxLayout;
    accountBox->addWidget(sfkzh, 1);
    accountBox->addWidget(btzh);
    headerGrid->addWidget(makeLabel(Panel2, QStringLiteral("结算账户："), sfkzh), 1, 0);
    headerGrid->addLayout(accountBox, 1, 1);
    headerGrid->addWidget(makeLabel(Panel2, QStringLiteral("收付款金额："), sfkje), 1, 2);
    headerGrid->addWidget(sfkje, 1, 3);
    headerGrid->addWidget(makeLabel(Panel2, QStringLiteral("优惠金额："), yhje), 1, 4);
    headerGrid->addWidget(yhje, 1, 5);
    auto *summaryBox = new QHBoxLayout;
    summaryBox->addWidget(zy, 1);
    summaryBox->addWidget(btzy);
    headerGrid->addWidget(makeLabel(Panel2, QStringLiteral("摘  要："), zy), 2, 0);
    headerGrid->addLayout(summaryBox, 2, 1, 1, 3);
    headerGrid->addWidget(cb1Label, 2, 4);
    headerGrid->addWidget(cb1, 2, 5);
    // Only the edit columns (1, 3, 5) stretch. The label columns 0, 2 and 4 keep their natural
    // width.
    headerGrid->setColumnStretch(1, 1);
    headerGrid->setColumnStretch(3, 1);
    headerGrid->setColumnStretch(5, 1);
    ck = makeEdit(Panel2, "ck");
    btck = makePickerButton(Panel2, "btck");
    pjnum = makeEdit(Panel2, "pjnum");
    auto *warehouseBox = new QHBoxLayout;
    warehouseBox->addWidget(ck, 1);
    warehouseBox->addWidget(btck);
    headerGrid->addWidget(makeLabel(Panel2, kind.warehouseCaption, ck), 3, 0);
    headerGrid->addLayout(warehouseBox, 3, 1);
    headerGrid->addWidget(makeLabel(Panel2, QStringLiteral("票据编号："), pjnum), 3, 4);
    headerGrid->addWidget(pjnum, 3, 5);
    // A kind with no warehouse caption hides the warehouse edit, its picker and its label in cell
    // (3,0). Because ck is then hidden, FormShow skips the default warehouse and newBillFocus
    // skips ck.
    if (kind.warehouseCaption.isEmpty()) {
        ck->hide();
        btck->hide();
        if (QLabel *l = qobject_cast<QLabel *>(headerGrid->itemAtPosition(3, 0)->widget()))
            l->hide();
    }
    installNumericKeyFilter(sfkje, 3, 4); // a paid amount may be negative
    installNumericKeyFilter(yhje, 4, 4);
    trackFigureEdit(sfkje);
    trackFigureEdit(yhje);
    // The keys drop "-" here: a pasted negative is refused as the lines refuse one.
    setFigureEditRule(yhje, [this](double v) {
        // An empty string means the value is accepted; any text is the refusal shown. For example,
        // -5 gives the caption followed by "不能小于0", while 0 gives an empty string.
        return v < 0 ? FigureCaption(amountEditCaption(yhje)) + QStringLiteral("不能小于0") : QString();
    });

    // BothExclusive shows both parties. OneSide shows the customer when customerSide is set and
    // the supplier otherwise. Any other mode shows neither. For example, OneSide with customerSide
    // false shows only gys and btgys.
    const bool customer = kind.partyMode == PartyMode::BothExclusive
                          || (kind.partyMode == PartyMode::OneSide && kind.customerSide);
    const bool supplier = kind.partyMode == PartyMode::BothExclusive
                          || (kind.partyMode == PartyMode::OneSide && !kind.customerSide);
    gys->setVisible(supplier);
    btgys->setVisible(supplier);
    kh->setVisible(customer);
    btkh->setVisible(customer);
    // isHidden is used rather than isVisible because the window has not been shown yet, and
    // isVisible would be false for every buddy at this point.
    for (QLabel *l : Panel5->findChildren<QLabel *>())
        l->setVisible(l->buddy() && !l->buddy()->isHidden());
    // With an empty item list, the combo and its label stay hidden as set above.
    if (!kind.choiceItems.isEmpty()) {
        cb1->addItems(kind.choiceItems);
        cb1Label->setText(kind.choiceCaption);
        cb1->show();
        cb1Label->show();
    }

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_figureCells = new FigureCellGuard(DBGridEh1);
    Pop1 = new QMenu(this);
    AddList = Pop1->addAction(QStringLiteral("新增明细"));
    AddList->setObjectName(QStringLiteral("AddList"));
    Dellist = Pop1->addAction(QStringLiteral("删除明细"));
    Dellist->setObjectName(QStringLiteral("Dellist"));

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *footer = new QHBoxLayout(Panel3);
    footer->setContentsMargins(8, 4, 20, 4);
    yg = makeEdit(Panel3, "yg", 100);
    btywy = makePickerButton(Panel3, "btywy");
    bm = makeEdit(Panel3, "bm", 100);
    btbm = makePickerButton(Panel3, "btbm");
    czy = makeEdit(Panel3, "czy", 90);
    czy->setReadOnly(true);
    czy->setFocusPolicy(Qt::NoFocus);
    sh = makeEdit(Panel3, "sh", 90);
    sh->hide();
    footer->addWidget(makeLabel(Panel3, QStringLiteral("经办人："), yg));
    footer->addWidget(yg);
    footer->addWidget(btywy);
    footer->addStretch(1);
    footer->addWidget(makeLabel(Panel3, QStringLiteral("部门："), bm));
    footer->addWidget(bm);
    footer->addWidget(btbm);
    footer->addStretch(1);
    footer->addWidget(makeLabel(Panel3, QStringLiteral("制单人："), czy));
    footer->addWidget(czy);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(titleBand);
    layout->addWidget(Panel2);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(Panel3);

    // Each entry ties a picker edit to its button, its party, the code string it fills and its
    // typed flag; partyOf looks entries up from the watched object. The warehouse edit ck is not
    // in this table and has its own picker handler.
    m_parties = {
        {gys, btgys, BillParty::Supplier, &GysNum, &GysTyped},
        {kh, btkh, BillParty::Customer, &KhNum, &KhTyped},
        {sfkzh, btzh, BillParty::Account, &BankNum, &BankTyped},
        {yg, btywy, BillParty::Employee, &YgNum, &YgTyped},
        {bm, btbm, BillParty::Department, &BmNum, &BmTyped},
    };
    // The filter covers only the line edits that exist at this point, the read-only Billnum and
    // czy included. Edits a descendant adds later are not reached by this loop.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->installEventFilter(this);
    Billdate->installEventFilter(this);
    DBGridEh1->installEventFilter(this);
    // The cell editors: the grid's key filter sees their keys from the first one.
    connect(DBGridEh1, &DataGrid::editorCreated, this, [this](QLineEdit *editor) { editor->installEventFilter(this); });
    cb1->installEventFilter(this);

    connect(Badd, &QToolButton::clicked, this, [this] { BaddClick(); });
    connect(Bsave, &QToolButton::clicked, this, [this] { BsaveClick(); });
    connect(Bedit, &QToolButton::clicked, this, [this] { BeditClick(); });
    connect(Bqx, &QToolButton::clicked, this, [this] { BqxClick(); });
    connect(Bdel, &QToolButton::clicked, this, [this] { BdelClick(); });
    connect(Btup, &QToolButton::clicked, this, [this] { BtupClick(); });
    connect(Btdown, &QToolButton::clicked, this, [this] { BtdownClick(); });
    connect(Bfind, &QToolButton::clicked, this, [this] { BfindClick(); });
    connect(btre, &QToolButton::clicked, this, [this] { btreClick(); });
    connect(Btal, &QToolButton::clicked, this, [this] { BtalClick(); });
    connect(Bprint, &QToolButton::clicked, this, [this] { BprintClick(); });
    // The preview button only runs the print right check for the caption. The button itself is
    // hidden above.
    connect(Bsee, &QToolButton::clicked, this, [this] { CheckRight(caption(), QStringLiteral("isPrint")); });
    connect(bthelp, &QToolButton::clicked, this, [this] { bthelpClick(); });
    connect(Bclose, &QToolButton::clicked, this, &TBaseMdiFrm::BcloseClick);
    connect(btgys, &QToolButton::clicked, this, &TBasemdibillfrm::btgysClick);
    connect(btkh, &QToolButton::clicked, this, &TBasemdibillfrm::btkhClick);
    connect(btzh, &QToolButton::clicked, this, &TBasemdibillfrm::btzhClick);
    connect(btywy, &QToolButton::clicked, this, &TBasemdibillfrm::btywyClick);
    connect(btbm, &QToolButton::clicked, this, &TBasemdibillfrm::btbmClick);
    connect(btzy, &QToolButton::clicked, this, &TBasemdibillfrm::btzyClick);
    connect(AddList, &QAction::triggered, this, [this] { AddListClick(); });
    connect(Dellist, &QAction::triggered, this, [this] { DellistClick(); });
    DBGridEh1->setRowAppender(
        [this](DataGrid::RowRequest request) { return appendLineFromKeyboard(request == DataGrid::RowRequest::Enter); });
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The line menu offers adding and deleting lines only while the grid is editable.
        if (!DBGridEh1->isGridReadOnly())
            Pop1->popup(DBGridEh1->viewport()->mapToGlobal(pos));
    });
    // Only the user's choice is a change: filling or resetting the list is not.
    connect(cb1, &QComboBox::activated, this, [this] { Modified = true; });
    // dateChanged also fires for dates set from code. FormShow blocks the date edit's signals
    // around its setDate so a new bill does not start out modified.
    connect(Billdate, &QDateEdit::dateChanged, this, [this] { Modified = true; });
    // textEdited fires only for user edits, not for setText, so filling the header from a stored
    // bill does not mark it modified.
    connect(zy, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(sfkje, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(yhje, &QLineEdit::textEdited, this, [this] { Modified = true; });
    for (QLineEdit *e : {sfkje, yhje}) {
        // Leaving an amount edit runs the refusal check, and its result is not used here. The same
        // check is registered as the header figure's leave step, inverted so that true means
        // accepted.
        connect(e, &QLineEdit::editingFinished, this, [this, e] { amountEditRefused(e); });
        addHeaderFigure(e, [this, e] { return !amountEditRefused(e); });
    }
    connect(pjnum, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(btck, &QToolButton::clicked, this, &TBasemdibillfrm::btckClick);
    connect(DBGridEh1, &DataGrid::ellipsisClicked, this, [this] { pickGoods(); });
    connect(DBGridEh1->gridModel(), &GridModel::valueEdited, this, &TBasemdibillfrm::lineValueEdited);
    // A column moved or resized by the user sets LayoutChanged. FormShow then keeps the moved
    // layout, and closeEvent saves it.
    connect(DBGridEh1, &DataGrid::columnLayoutChangedByUser, this, [this] { LayoutChanged = true; });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // The previous cell is left before the new one is entered. A move within the same
                // row is lenient; a move to another row is strict. For example, (2,3) to (2,4) is
                // lenient, while (2,3) to (3,4) is strict.
                if (previous.isValid() && linesOpen && !DBGridEh1->isGridReadOnly()) {
                    // Leaving a line posts it (strict); leaving a cell checks it.
                    leaveLineCell(previous.row(), current.row() != previous.row());
                }
                if (current.isValid())
                    columnEntered(current.row(), current.column());
            });
    // With no line columns, the grid stays empty, so FormShow skips formats and the layout load,
    // and createGridLayouts does nothing.
    if (!kind.lineColumns.isEmpty())
        setLineColumns(kind.lineColumns);
    // Running FormShow here, before the first show, means isVisible is false, so the stored column
    // layout is always loaded for a kind without its own layouts.
    FormShow();
    // A bill opens with its figures in view, as far as the area allows.
    widenWindowForColumns(this, DBGridEh1, shownColumnsWidth(DBGridEh1, [](const GridColumn &c) {
                              return !c.displayFormat.isEmpty();
                          }));
}

// Resets the window to a new bill: operator, today's date, the kind's FormShow routine, the
// auto-number text, cleared typed flags, the current column, formats and layout, then the default
// warehouse and account, and finally an empty typing state.
void TBasemdibillfrm::FormShow()
{
    czy->setText(loginContext().CurrentUser);
    // Signals are blocked so the dateChanged handler does not set Modified for a date the user did
    // not choose.
    Billdate->blockSignals(true);
    Billdate->setDate(CurrentDate());
    Billdate->blockSignals(false);
    applyRoutine(BillRoutine::FormShow);
    Billnum->setText(AutoNumberText);
    KhTyped = GysTyped = BankTyped = YgTyped = BmTyped = CkTyped = false;
    // Column 0 is the line number, so the first data column is index 1. A grid with only the
    // line-number column, or none at all, leaves CurrentColumn empty.
    CurrentColumn = DBGridEh1->columnCount() > 1 ? DBGridEh1->column(1).field.toLower() : QString();
    if (DBGridEh1->columnCount() > 0) {
        applyFormats();
        // Once the window is up, columns the user moved stay where they are
        // (a new bill included) until the close stores them.
        if (!m_kind.ownLayouts && !(isVisible() && LayoutChanged)) {
            LoadGridLayout(caption(), DBGridEh1);
            LayoutChanged = false;
            gridLayoutLoaded();
        }
    }
    // A new bill starts with the settings' default warehouse and account.
    const QString warehouse = SettingText(QStringLiteral("cknum")).trimmed();
    // The default applies only when the setting is non-blank and the warehouse edit is not hidden.
    // Otherwise CkNum and the edit are left as they were.
    if (!warehouse.isEmpty() && !ck->isHidden()) {
        CkNum = warehouse;
        ck->setText(warehouseNameOf(warehouse));
    }
    const QString account = SettingText(QStringLiteral("banknum")).trimmed();
    // The account default follows the same rule: a blank setting or a hidden account edit leaves
    // BankNum and sfkzh untouched.
    if (!account.isEmpty() && !sfkzh->isHidden()) {
        BankNum = account;
        sfkzh->setText(accountNameOf(account));
    }
    typing = LineTyping{};
}

void TBasemdibillfrm::arrangeFocusOrder()
{
    QList<QWidget *> stops;
    collectFocusStops(layout(), stops);
    // A read-only edit keeps a click (to copy from it) but no Tab stop.
    stops.removeIf([](QWidget *w) {
        auto *edit = qobject_cast<QLineEdit *>(w);
        if (!edit || !edit->isReadOnly())
            return false;
        edit->setFocusPolicy(Qt::ClickFocus);
        return true;
    });
    // Consecutive stops are chained: for stops a, b and c, the calls are setTabOrder(a,b) then
    // setTabOrder(b,c). Fewer than two stops sets nothing.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

QWidget *TBasemdibillfrm::openingFocus()
{
    QWidget *last = focusWidget();
    // The widget focused last is kept only if it is a visible, enabled descendant other than the
    // frame itself. Otherwise the new-bill rule decides, and that rule may return nullptr.
    if (last && last != this && isAncestorOf(last) && last->isVisible() && last->isEnabled())
        return last;
    return newBillFocus();
}

QWidget *TBasemdibillfrm::newBillFocus() const
{
    // Only a bill in the new state gets a starting field. Edit and browse states return nullptr.
    if (EditState != BillNew)
        return nullptr;
    // A bill whose party is optional (or absent) starts where its lines come
    // from: the warehouse.
    if (m_kind.partyMode != PartyMode::OneSide && !ck->isHidden() && ck->isEnabled())
        return ck;
    // Where both parties show, the kind's own side comes first.
    const std::array<QLineEdit *, 2> parties =
        m_kind.customerSide ? std::array<QLineEdit *, 2>{kh, gys} : std::array<QLineEdit *, 2>{gys, kh};
    for (QLineEdit *party : parties) {
        if (!party->isHidden() && party->isEnabled())
            return party;
    }
    // A bill without a party (a transfer, an account's adjustment, a fee) starts in its account.
    if (!sfkzh->isHidden() && sfkzh->isEnabled())
        return sfkzh;
    return nullptr;
}

void TBasemdibillfrm::showEvent(QShowEvent *event)
{
    TBaseMdiFrm::showEvent(event);
    // The default layout is created once, on the first show the application asks for. A
    // spontaneous show from the window system does not count, and m_layoutsCreated blocks any
    // repeat.
    if (!m_layoutsCreated && !event->spontaneous()) {
        m_layoutsCreated = true;
        createGridLayouts();
    }
}

void TBasemdibillfrm::createGridLayouts()
{
    // Kinds with their own layouts, and grids with no columns, store nothing.
    if (!m_kind.ownLayouts && DBGridEh1->columnCount() > 0)
        CreateDefaultGridLayout(caption(), DBGridEh1);
}

void TBasemdibillfrm::closeEvent(QCloseEvent *event)
{
    // The question is asked only outside browse state and only when something is unsaved. An
    // answer of 1 lets the close go on; any other answer ignores the close event and keeps the
    // window open.
    if (EditState != BillBrowse && hasUnsavedChanges() && ShowMsg(1, 2, m_kind.closeQuestion) != 1) {
        event->ignore();
        return;
    }
    Modified = false;
    // The layout is saved only after the close has been accepted, only when the user changed it,
    // and only for kinds without their own layouts.
    if (LayoutChanged && !m_kind.ownLayouts)
        SaveGridLayout(caption(), DBGridEh1);
    TBaseMdiFrm::closeEvent(event);
}
