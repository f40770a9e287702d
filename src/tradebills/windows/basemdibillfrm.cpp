#include "tradebills/windows/basemdibillfrm.h"

#include "masterdata/windows/sel_bankfrm.h"
#include "masterdata/windows/sel_bmfrm.h"
#include "masterdata/windows/sel_gysfrm.h"
#include "masterdata/windows/sel_khfrm.h"
#include "masterdata/windows/sel_ygfrm.h"
#include "masterdata/windows/sel_zyfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/columnfit.h"
#include "shell/windows/figureedit.h"
#include "masterdata/windows/sel_ckfrm.h"
#include "shell/windows/gridlayout.h"
#include "shell/windows/help.h"
#include "shell/windows/sharedwidgets.h"
#include "tradebills/goodsbillrules.h"
#include "tradebills/windows/bill_findfrm.h"
#include "tradebills/windows/oth_printfrm.h"
#include "tradebills/windows/tradebillparts.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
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
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The widgets of a layout that Tab may stop at, in screen order: a grid
// row by row, left to right; a box in its own order; a panel without focus
// of its own is entered.
void collectFocusStops(QLayout *layout, QList<QWidget *> &out);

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
    QList<int> items;
    for (int i = 0; i < layout->count(); ++i)
        items << i;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        auto cell = [grid](int i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            return std::pair(row, column);
        };
        std::stable_sort(items.begin(), items.end(), [&](int a, int b) { return cell(a) < cell(b); });
    }
    for (int i : items)
        collectFocusStops(layout->itemAt(i), out);
}

QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

const QColor ReadOnlyBackground(0xec, 0xec, 0xec);

// The grid columns of a line description, after the line number with "合计".
QList<GridColumn> gridColumnsOf(const QList<BillLineColumn> &lines)
{
    GridColumn number;
    number.title = QStringLiteral("序号");
    number.rowNumber = true;
    number.readOnly = true;
    number.width = 36;
    number.footer = FooterKind::Text;
    number.footerText = QStringLiteral("合计");
    QList<GridColumn> cols = {number};
    for (const BillLineColumn &l : lines) {
        GridColumn c;
        c.field = l.field;
        c.title = l.caption;
        c.width = l.width;
        c.readOnly = l.readOnly;
        c.visible = l.visible;
        const QString f = l.field.toLower();
        // Master-data texts of the goods show as taken over, even where they can be typed.
        if (l.readOnly || f == u"bar" || f == u"candi" || f == u"hw")
            c.background = ReadOnlyBackground;
        if (l.summed)
            c.footer = FooterKind::Sum;
        if (l.decimals != LineDecimals::None || isNumericGridColumn(f))
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        cols << c;
    }
    return cols;
}

int decimalsOf(LineDecimals kind)
{
    const LoginContext &ctx = loginContext();
    switch (kind) {
    case LineDecimals::Quantity:
        return ctx.QtyDecimals;
    case LineDecimals::Price:
        return ctx.PriceDecimals;
    case LineDecimals::Amount:
        return ctx.AmountDecimals;
    case LineDecimals::Rate:
        return 2;
    case LineDecimals::None:
        break;
    }
    return -1;
}

} // namespace

TBasemdibillfrm::TBasemdibillfrm(const BillKind &kind, QWidget *parent) : TBaseMdiFrm(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("basemdibillfrm"));
    setWindowTitle(kind.caption);
    BillCode = kind.code;
    BillTitle = kind.caption;
    resize(818, 530);

    Panel1 = makeToolBar(this, "Panel1");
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
    titleFont.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC")});
    titleFont.setPixelSize(20);
    Label1->setFont(titleFont);
    Label1->setStyleSheet(QStringLiteral("color: navy;"));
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

    const bool customer = kind.partyMode == PartyMode::BothExclusive
                          || (kind.partyMode == PartyMode::OneSide && kind.customerSide);
    const bool supplier = kind.partyMode == PartyMode::BothExclusive
                          || (kind.partyMode == PartyMode::OneSide && !kind.customerSide);
    gys->setVisible(supplier);
    btgys->setVisible(supplier);
    kh->setVisible(customer);
    btkh->setVisible(customer);
    for (QLabel *l : Panel5->findChildren<QLabel *>())
        l->setVisible(l->buddy() && !l->buddy()->isHidden());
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

    m_parties = {
        {gys, btgys, BillParty::Supplier, &GysNum, &GysTyped},
        {kh, btkh, BillParty::Customer, &KhNum, &KhTyped},
        {sfkzh, btzh, BillParty::Account, &BankNum, &BankTyped},
        {yg, btywy, BillParty::Employee, &YgNum, &YgTyped},
        {bm, btbm, BillParty::Department, &BmNum, &BmTyped},
    };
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
        if (!DBGridEh1->isGridReadOnly())
            Pop1->popup(DBGridEh1->viewport()->mapToGlobal(pos));
    });
    // Only the user's choice is a change: filling or resetting the list is not.
    connect(cb1, &QComboBox::activated, this, [this] { Modified = true; });
    connect(Billdate, &QDateEdit::dateChanged, this, [this] { Modified = true; });
    connect(zy, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(sfkje, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(yhje, &QLineEdit::textEdited, this, [this] { Modified = true; });
    for (QLineEdit *e : {sfkje, yhje})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // Text that is no figure goes back to what the field held.
            if (EditState != BillBrowse && refuseNonFigureEdit(e, amountEditCaption(e)))
                return;
            e->setText(NormalizeNumberText(e->text()));
            // A figure the books cannot hold goes no further than its field.
            if (EditState != BillBrowse && !isFigureText(e->text())) {
                ShowMsg(2, 1, amountEditRefusal(e));
                e->setText(QStringLiteral("0"));
                e->setFocus();
            }
        });
    connect(pjnum, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(btck, &QToolButton::clicked, this, &TBasemdibillfrm::btckClick);
    connect(DBGridEh1, &DataGrid::ellipsisClicked, this, [this] { pickGoods(); });
    connect(DBGridEh1->gridModel(), &GridModel::valueEdited, this, &TBasemdibillfrm::lineValueEdited);
    connect(DBGridEh1, &DataGrid::columnLayoutChangedByUser, this, [this] { LayoutChanged = true; });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (previous.isValid() && linesOpen && !DBGridEh1->isGridReadOnly()) {
                    // Leaving a line posts it (strict); leaving a cell checks it.
                    leaveLineCell(previous.row(), current.row() != previous.row());
                }
                if (current.isValid())
                    columnEntered(current.row(), current.column());
            });
    if (!kind.lineColumns.isEmpty())
        setLineColumns(kind.lineColumns);
    FormShow();
    // A bill opens with its figures in view, as far as the area allows.
    widenWindowForColumns(this, DBGridEh1, shownColumnsWidth(DBGridEh1, [](const GridColumn &c) {
                              return !c.displayFormat.isEmpty();
                          }));
}

QString TBasemdibillfrm::amountEditCaption(QLineEdit *edit) const
{
    const QLabel *label = labelOf(edit);
    return label ? label->text() : QString();
}

QString TBasemdibillfrm::amountEditRefusal(QLineEdit *edit) const { return figureRangeMessage(amountEditCaption(edit)); }

bool TBasemdibillfrm::typedFiguresStand()
{
    for (QLineEdit *e : {sfkje, yhje}) {
        if (!e->isHidden() && refuseNonFigureEdit(e, amountEditCaption(e)))
            return false;
    }
    return m_figureCells->editorHoldsFigure();
}

// ---------------------------------------------------------------------------
// states

void TBasemdibillfrm::setControls(unsigned enable, unsigned disable)
{
    const QList<QPair<unsigned, QWidget *>> controls = {
        {CtlAdd, Badd},   {CtlSave, Bsave}, {CtlEdit, Bedit},      {CtlCancel, Bqx},  {CtlDelete, Bdel},
        {CtlPrint, Bprint}, {CtlPrev, Btup}, {CtlNext, Btdown},    {CtlChoice, cb1},  {CtlRefPrice, btre},
        {CtlAutoPay, btsk}, {CtlPanels, Panel2}, {CtlPanels, Panel3},
    };
    for (const auto &[bit, widget] : controls) {
        if (enable & bit)
            widget->setEnabled(true);
        if (disable & bit)
            widget->setEnabled(false);
    }
}

void TBasemdibillfrm::applyRoutine(BillRoutine routine)
{
    const BillStateEffect &e = billStateEffect(routine);
    EditState = e.state;
    setControls(e.enable, e.disable);
    zt->setText(e.label);
    if (e.clear)
        clearBill();
    if (e.lockGrid)
        setGridEditable(false);
    if (e.editableGrid)
        setGridEditable(true);
    markUnchanged();
}

void TBasemdibillfrm::markUnchanged()
{
    Modified = false;
    // What the window itself put into its edits is nobody's typing.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setModified(false);
}

bool TBasemdibillfrm::typedEditPending() const
{
    for (const QLineEdit *e : findChildren<QLineEdit *>()) {
        // A date edit's own text: its date counts through dateChanged; a
        // dialog's edits are not the bill's.
        if (e->isModified() && !e->isReadOnly() && !qobject_cast<const QAbstractSpinBox *>(e->parentWidget())
            && e->window() == window())
            return true;
    }
    return false;
}

bool TBasemdibillfrm::hasUnsavedChanges() const
{
    // The tool buttons take no focus: a value typed and not yet left is a change too.
    return Modified || (EditState != BillBrowse && typedEditPending());
}

void TBasemdibillfrm::setGridEditable(bool editable)
{
    DBGridEh1->setGridReadOnly(!editable);
    const int c = DBGridEh1->columnOf(QStringLiteral("goodsnum"));
    if (c >= 0 && m_kind.goodsLines) {
        DBGridEh1->column(c).ellipsis = editable;
        DBGridEh1->viewport()->update();
    }
}

void TBasemdibillfrm::clearBill()
{
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        if (e != czy)
            e->clear();
    }
    KhNum.clear();
    GysNum.clear();
    BankNum.clear();
    YgNum.clear();
    BmNum.clear();
    CkNum.clear();
    DBGridEh1->gridModel()->clearRows();
    linesOpen = false;
    Billnum->setText(AutoNumberText);
    if (cb1->count() > 0)
        cb1->setCurrentIndex(0);
    jzimg->hide();
    typing = LineTyping{};
    LineGoodsNum.clear();
    LineGoodsName.clear();
}

void TBasemdibillfrm::ResetBill() { applyRoutine(BillRoutine::ResetBill); }
void TBasemdibillfrm::SetReadOnlyState() { applyRoutine(BillRoutine::SetReadOnlyState); }
void TBasemdibillfrm::SetBrowseState() { applyRoutine(BillRoutine::SetBrowseState); }
void TBasemdibillfrm::RestoreBrowseState() { applyRoutine(BillRoutine::RestoreBrowseState); }
void TBasemdibillfrm::ClearAfterDelete()
{
    applyRoutine(BillRoutine::ClearAfterDelete);
    // After a delete the list stands on its last bill again.
    reloadNavigation();
}

void TBasemdibillfrm::markShownBill()
{
    // A bill of a closed month carries the stamp; a carried-over set is an archive.
    jzimg->setVisible(shownBillClosed().closed);
    if (SettingFlag(QStringLiteral("Sysover")))
        setControls(0, CtlAdd | CtlEdit | CtlDelete);
}

void TBasemdibillfrm::SetSavedState()
{
    applyRoutine(BillRoutine::SetSavedState);
    reloadNavigation(Billnum->text());
    if (SettingFlag(QStringLiteral("SaveFalsh")))
        BaddClick();
}

void TBasemdibillfrm::SetEditState()
{
    applyRoutine(BillRoutine::SetEditState);
    if (linesOpen && DBGridEh1->isVisible()) {
        if (DBGridEh1->rowCount() > 0)
            DBGridEh1->setCurrentRowIndex(0);
        DBGridEh1->setFocus();
    } else if (gys->isVisible() && gys->isEnabled()) {
        gys->setFocus();
    } else if (kh->isVisible() && kh->isEnabled()) {
        kh->setFocus();
    }
}

bool TBasemdibillfrm::AskSaveChanges()
{
    SaveAnswer = ShowMsg(1, 3, QStringLiteral("单据已修改，是否保存数据？"));
    if (SaveAnswer == 1) {
        BsaveClick();
        return false;
    }
    if (SaveAnswer == 2) {
        ResetBill();
        return true;
    }
    return false;
}

void TBasemdibillfrm::CancelEdit()
{
    if (!hasUnsavedChanges()) {
        if (EditState == BillNew)
            ClearAfterDelete();
        else if (EditState == BillEdit)
            RestoreBrowseState();
        return;
    }
    const int answer = ShowMsg(1, 3, QStringLiteral("数据已修改，是否保存数据？"));
    if (answer == 1)
        BsaveClick();
    else if (answer == 2)
        ClearAfterDelete();
}

// ---------------------------------------------------------------------------
// opening

void TBasemdibillfrm::FormShow()
{
    czy->setText(loginContext().CurrentUser);
    Billdate->blockSignals(true);
    Billdate->setDate(CurrentDate());
    Billdate->blockSignals(false);
    applyRoutine(BillRoutine::FormShow);
    Billnum->setText(AutoNumberText);
    KhTyped = GysTyped = BankTyped = YgTyped = BmTyped = CkTyped = false;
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
    if (!warehouse.isEmpty() && !ck->isHidden()) {
        CkNum = warehouse;
        ck->setText(warehouseNameOf(warehouse));
    }
    const QString account = SettingText(QStringLiteral("banknum")).trimmed();
    if (!account.isEmpty() && !sfkzh->isHidden()) {
        BankNum = account;
        sfkzh->setText(accountNameOf(account));
    }
    typing = LineTyping{};
}

void TBasemdibillfrm::setLineColumns(const QList<BillLineColumn> &columns)
{
    m_lineColumns = columns;
    DBGridEh1->setColumns(gridColumnsOf(columns));
    DBGridEh1->setFooterVisible(true);
}

void TBasemdibillfrm::applyFormats()
{
    for (const BillLineColumn &l : std::as_const(m_lineColumns)) {
        const int decimals = decimalsOf(l.decimals);
        const int c = DBGridEh1->columnOf(l.field);
        if (decimals >= 0 && c >= 0)
            DBGridEh1->setColumnDisplayFormat(c, MakeDisplayFormat(decimals));
    }
}

void TBasemdibillfrm::reloadNavigation(const QString &number)
{
    Adofindbill = loadBillNumbers(m_kind);
    AdofindbillRow = int(Adofindbill.size()) - 1;
    if (!number.isEmpty()) {
        for (int i = 0; i < Adofindbill.size(); ++i) {
            if (Adofindbill.at(i).trimmed().compare(number.trimmed(), Qt::CaseInsensitive) == 0)
                AdofindbillRow = i;
        }
    }
}

void TBasemdibillfrm::openBill(const QString &number, int mode)
{
    reloadNavigation();
    const QString n = number.trimmed();
    if (!n.isEmpty() && n.left(4).compare(m_kind.code, Qt::CaseInsensitive) == 0) {
        if (showBill(n)) {
            if (mode == OpenReadOnly) {
                SetReadOnlyState();
            } else {
                SetBrowseState();
                reloadNavigation(n);
            }
            markShownBill();
        }
    } else {
        openEmptyLines();
        Billnum->setText(AutoNumberText);
        // Whatever the bill's own constructor filled in, the new bill starts unchanged.
        markUnchanged();
        if (!n.isEmpty())
            startFromSource(n);
    }
    if (GetRight(caption(), QStringLiteral("isAdd")) == 0 && EditState != BillBrowse)
        BqxClick();
    arrangeFocusOrder();
    if (QWidget *start = newBillFocus())
        start->setFocus(Qt::OtherFocusReason);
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
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

QWidget *TBasemdibillfrm::openingFocus()
{
    QWidget *last = focusWidget();
    if (last && last != this && isAncestorOf(last) && last->isVisible() && last->isEnabled())
        return last;
    return newBillFocus();
}

QWidget *TBasemdibillfrm::newBillFocus() const
{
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

void TBasemdibillfrm::reopenBill(const QString &number, int mode)
{
    if (!number.trimmed().isEmpty() && EditState != BillBrowse && hasUnsavedChanges()) {
        const int answer = ShowMsg(1, 3, QStringLiteral("单据已修改，是否保存数据？"));
        if (answer == 1) {
            if (!BsaveClick() || Modified)
                return;
        } else if (answer == 2) {
            ResetBill();
        } else {
            return;
        }
    }
    bringMdiChildToFront(this);
    const QString n = number.trimmed();
    if (n.isEmpty())
        return;
    if (n.left(4).compare(m_kind.code, Qt::CaseInsensitive) == 0) {
        // A requested bill shows also in a carried-over set and without the add right.
        openBill(n, mode);
        return;
    }
    if (BaddClick())
        startFromSource(n);
}

bool CheckBillRunRight(const QString &caption) { return CheckRight(caption, QStringLiteral("isRun")); }

bool TBasemdibillfrm::showBill(const QString &) { return false; }

void TBasemdibillfrm::openEmptyLines()
{
    // The line view with no row gives the grid its fields.
    if (!m_kind.lineView.isEmpty() && openLines(QStringLiteral("select * from %1 where 1=0").arg(m_kind.lineView), {}))
        return;
    DBGridEh1->gridModel()->clearRows();
    linesOpen = true;
}

bool TBasemdibillfrm::openLines(const QString &sql, const QVariantList &params)
{
    SqlQuery q;
    if (!OpenSQL(q, sql, params))
        return false;
    QStringList fields;
    for (int i = 0; i < q.fieldCount(); ++i)
        fields << q.fieldName(i);
    QVector<QVector<QVariant>> rows;
    for (int r = 0; r < q.recordCount(); ++r) {
        QVector<QVariant> row;
        for (int i = 0; i < fields.size(); ++i)
            row << q.valueAt(r, i);
        rows << row;
    }
    DBGridEh1->setRows(fields, rows);
    linesOpen = true;
    linesOpened();
    return true;
}

int TBasemdibillfrm::goodsLineCount() const
{
    const GridModel *model = DBGridEh1->gridModel();
    int n = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!model->value(r, QStringLiteral("goodsnum")).toString().isEmpty()
            && !model->value(r, QStringLiteral("goodsname")).toString().isEmpty())
            ++n;
    }
    return n;
}

void TBasemdibillfrm::showNavigationRow()
{
    if (AdofindbillRow >= 0 && AdofindbillRow < Adofindbill.size() && showBill(Adofindbill.at(AdofindbillRow)))
        markShownBill();
}

// ---------------------------------------------------------------------------
// checks and buttons

BillCheckInput TBasemdibillfrm::checkInput() const
{
    BillCheckInput in;
    in.caption = caption();
    in.numberText = Billnum->text();
    in.state = EditState;
    in.carriedOver = SettingFlag(QStringLiteral("Sysover"));
    in.billDate = Billdate->date();
    in.periodStart = SettingDate(QStringLiteral("NowDate"));
    return in;
}

BillMonthRead TBasemdibillfrm::shownBillClosed() const
{
    return BillMonthClosed(m_kind.headerTable, Billnum->text());
}

bool TBasemdibillfrm::BaddClick()
{
    if (!CheckBillAdd(checkInput()))
        return false;
    jzimg->hide();
    applyRoutine(BillRoutine::FormShow);
    clearBill();
    openEmptyLines();
    setGridEditable(true);
    setControls(CtlPanels, 0);
    markUnchanged();
    // A new bill starts with the default warehouse and account again.
    FormShow();
    setControls(CtlPanels | CtlSave | CtlCancel, CtlAdd | CtlEdit | CtlDelete);
    openEmptyLines();
    setGridEditable(true);
    markUnchanged();
    return true;
}

bool TBasemdibillfrm::BeditClick()
{
    BillCheckInput in = checkInput();
    const BillMonthRead month = shownBillClosed();
    in.shownBillClosed = month.closed;
    in.shownBillUnread = month.read == ReadResult::Failed;
    return CheckBillEdit(in);
}

bool TBasemdibillfrm::BdelClick()
{
    BillCheckInput in = checkInput();
    const BillMonthRead month = shownBillClosed();
    in.shownBillClosed = month.closed;
    in.shownBillUnread = month.read == ReadResult::Failed;
    if (!CheckBillDelete(in))
        return false;
    PendingLogAction = QStringLiteral("删除");
    return true;
}

bool TBasemdibillfrm::BsaveClick()
{
    if (!typedFiguresStand())
        return false;
    if (!CheckBillSave(checkInput()))
        return false;
    resolveTypedParties();
    return true;
}

bool TBasemdibillfrm::BqxClick()
{
    CancelEdit();
    return true;
}

bool TBasemdibillfrm::BfindClick()
{
    if (!CheckRight(caption(), QStringLiteral("isFind")))
        return false;
    if (EditState != BillBrowse) {
        if (hasUnsavedChanges()) {
            if (!AskSaveChanges())
                return false;
        } else {
            ResetBill();
        }
    }
    cb1->setEnabled(true);
    QString number;
    SelectBill(m_kind.caption, m_kind.headerView, m_kind.lookupBase, m_kind.lookupPartyPanels, m_kind.lookupUseBase,
               m_kind.lookupWarehouse, number);
    if (number.trimmed().isEmpty() || !showBill(number.trimmed()))
        return false;
    SetBrowseState();
    reloadNavigation(number.trimmed());
    setControls(CtlPrev | CtlNext | CtlPrint | CtlEdit | CtlDelete, 0);
    markShownBill();
    return true;
}

bool TBasemdibillfrm::step(bool previous)
{
    const int state = EditState;
    const QString shown = Billnum->text().trimmed();
    if (state != BillBrowse) {
        if (hasUnsavedChanges() && !AskSaveChanges())
            return false;
        if (!Modified)
            ResetBill();
    }
    Modified = false;
    Bprint->setEnabled(true);
    cb1->setEnabled(true);
    const BillStep s = StepBill(Adofindbill, state, shown, AdofindbillRow, previous);
    ShowStepMessage(s.outcome);
    if (s.outcome == BillStep::NoBills) {
        Bedit->setEnabled(false);
        Bdel->setEnabled(false);
        return false;
    }
    AdofindbillRow = s.row;
    if (s.outcome != BillStep::Show)
        return false;
    Bedit->setEnabled(true);
    Bdel->setEnabled(true);
    showNavigationRow();
    return true;
}

bool TBasemdibillfrm::BtupClick() { return step(true); }
bool TBasemdibillfrm::BtdownClick() { return step(false); }

bool TBasemdibillfrm::BtalClick()
{
    if (!CheckRight(caption(), QStringLiteral("isTabRow")))
        return false;
    if (m_kind.ownLayouts)
        return true;
    // The dialog lists the columns as they are on screen.
    if (LayoutChanged && SaveGridLayout(caption(), DBGridEh1))
        LayoutChanged = false;
    CreateDefaultGridLayout(caption(), DBGridEh1);
    // Only formats and layout are applied again: the shown bill keeps its state and values.
    if (EditGridColumns(caption(), DBGridEh1, 1) == 1) {
        applyFormats();
        LoadGridLayout(caption(), DBGridEh1);
        LayoutChanged = false;
        gridLayoutLoaded();
    }
    return true;
}

void TBasemdibillfrm::showEvent(QShowEvent *event)
{
    TBaseMdiFrm::showEvent(event);
    if (!m_layoutsCreated && !event->spontaneous()) {
        m_layoutsCreated = true;
        createGridLayouts();
    }
}

void TBasemdibillfrm::createGridLayouts()
{
    if (!m_kind.ownLayouts && DBGridEh1->columnCount() > 0)
        CreateDefaultGridLayout(caption(), DBGridEh1);
}

bool TBasemdibillfrm::BprintClick()
{
    if (!CheckRight(caption(), QStringLiteral("isPrint")))
        return false;
    ShowPrintFormats(caption(), Billnum->text().trimmed());
    return true;
}

bool TBasemdibillfrm::btreClick()
{
    if (SettingFlag(QStringLiteral("UserNoCkz")) && loginContext().CurrentUserGroup == QStringLiteral("操作员")) {
        ShowMsg(2, 1, QStringLiteral("您无权查看参考价格,请询问系统管理员！"));
        return false;
    }
    return true;
}

void TBasemdibillfrm::bthelpClick() { OpenHelpTopic(HelpTopic::forCaption(caption())); }

void TBasemdibillfrm::AddListClick()
{
    const int current = DBGridEh1->currentRowIndex();
    if (DBGridEh1->gridModel()->fieldIndex(QStringLiteral("goodsnum")) >= 0 && DBGridEh1->rowCount() > 0
        && current >= 0 && DBGridEh1->value(current, QStringLiteral("goodsnum")).toString().isEmpty())
        return;
    if (linesOpen && !DBGridEh1->isGridReadOnly()) {
        const int row = DBGridEh1->gridModel()->appendRow();
        DBGridEh1->moveToFirstEditableCell(row); // the goods code, never the row number
        Modified = true;
    }
}

bool TBasemdibillfrm::appendLineFromKeyboard(bool enter)
{
    const int rows = DBGridEh1->rowCount();
    AddListClick();
    if (DBGridEh1->rowCount() > rows)
        return true;
    if (enter) {
        // The next stop after the grid, past the grid's own parts.
        for (QWidget *w = DBGridEh1->nextInFocusChain(); w && w != DBGridEh1; w = w->nextInFocusChain()) {
            if (w->window() == window() && !DBGridEh1->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)
                && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    return false;
}

void TBasemdibillfrm::DellistClick()
{
    const int row = DBGridEh1->currentRowIndex();
    if (linesOpen && row >= 0 && DBGridEh1->rowCount() > 0) {
        DBGridEh1->gridModel()->removeRowAt(row);
        Modified = true;
    }
}

// ---------------------------------------------------------------------------
// party edits

TBasemdibillfrm::PartyEdit *TBasemdibillfrm::partyOf(QObject *watched)
{
    for (PartyEdit &p : m_parties) {
        if (p.edit == watched)
            return &p;
    }
    return nullptr;
}

void TBasemdibillfrm::pickParty(PartyEdit &p)
{
    if (p.party == BillParty::Supplier || p.party == BillParty::Customer)
        p.edit->setFocus();
    QString code;
    switch (p.party) {
    case BillParty::Supplier:
        SelectSupplier(0, objectName(), code);
        break;
    case BillParty::Customer:
        SelectCustomer(0, objectName(), code);
        break;
    case BillParty::Account:
        SelectAccount(objectName(), code);
        break;
    case BillParty::Employee:
        SelectEmployee(objectName(), code);
        break;
    case BillParty::Department:
        SelectDepartment(objectName(), code);
        break;
    case BillParty::Warehouse:
    case BillParty::Goods:
        return;
    }
    PickedValue = code;
    if (code.isEmpty())
        return;
    if (p.party == BillParty::Employee) {
        // The employee brings the department, whatever was chosen before.
        const auto e = employeeWithDepartment(code);
        YgNum = code;
        yg->setText(e ? e->ygname : QString());
        if (e) {
            BmNum = e->bmnum;
            bm->setText(e->bmname);
        }
    } else {
        *p.code = code;
        p.edit->setText(billPartyByCode(p.party, code).name);
    }
    p.edit->setFocus();
    p.edit->selectAll();
    Modified = true;
    *p.typed = false;
    if (p.party == BillParty::Supplier || p.party == BillParty::Customer) {
        excludeOtherParty(p.edit);
        partyChanged(p.edit);
    }
}

void TBasemdibillfrm::excludeOtherParty(QLineEdit *edit)
{
    if (m_kind.partyMode != PartyMode::BothExclusive)
        return;
    const bool supplier = edit == gys;
    if ((supplier ? GysNum : KhNum).isEmpty())
        return;
    QLineEdit *other = supplier ? kh : gys;
    other->clear();
    other->setModified(false);
    (supplier ? KhNum : GysNum).clear();
    (supplier ? KhTyped : GysTyped) = false;
}

void TBasemdibillfrm::btgysClick() { pickParty(m_parties[0]); }
void TBasemdibillfrm::btkhClick() { pickParty(m_parties[1]); }
void TBasemdibillfrm::btzhClick() { pickParty(m_parties[2]); }
void TBasemdibillfrm::btywyClick() { pickParty(m_parties[3]); }
void TBasemdibillfrm::btbmClick() { pickParty(m_parties[4]); }

void TBasemdibillfrm::btzyClick()
{
    QString phrase;
    SelectSummaryPhrase(objectName(), phrase);
    if (phrase.isEmpty())
        return;
    zy->setText(phrase);
    zy->setFocus();
    zy->setCursorPosition(int(zy->text().size()));
    Modified = true;
}

void TBasemdibillfrm::partyEditLeft(QLineEdit *edit)
{
    if (edit == ck) {
        if (!CkTyped)
            return;
        const auto r = resolveBillParty(BillParty::Warehouse, ck->text());
        const QString old = CkNum;
        if (r && !r->code.isEmpty()) {
            ck->setText(r->name);
            CkNum = r->code;
            Modified = true;
            // A typed warehouse is a change like a picked one.
            warehouseChanged(old);
        } else {
            ck->clear();
            CkNum.clear();
            // Lines filled from the stock of a warehouse go with it.
            if (m_kind.warehouseChange == WarehouseChange::DropAllLines)
                warehouseChanged(old);
        }
        CkTyped = false;
        ck->setModified(false);
        return;
    }
    PartyEdit *p = partyOf(edit);
    if (!p || !*p->typed)
        return;
    const auto r = resolveBillParty(p->party, edit->text());
    if (r && !r->code.isEmpty()) {
        edit->setText(r->name);
        *p->code = r->code;
        Modified = true;
    } else {
        // A partly typed name empties the edit.
        edit->clear();
        p->code->clear();
    }
    *p->typed = false;
    edit->setModified(false);
    if (p->party == BillParty::Supplier || p->party == BillParty::Customer) {
        excludeOtherParty(edit);
        partyChanged(edit);
    }
}

void TBasemdibillfrm::resolveTypedParties()
{
    for (PartyEdit &p : m_parties) {
        const bool always = p.party == BillParty::Employee || p.party == BillParty::Department;
        if (always || p.edit->isVisible())
            partyEditLeft(p.edit);
    }
}

bool TBasemdibillfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool inGrid = watched == DBGridEh1 || (qobject_cast<QLineEdit *>(watched)
                                                     && static_cast<QWidget *>(watched)->parentWidget()
                                                            == DBGridEh1->viewport());
        if (inGrid && linesOpen) {
            const QChar ch = enter ? QChar(u'\r') : (key->text().isEmpty() ? QChar() : key->text().at(0));
            if (!ch.isNull() && !DBGridEh1->isGridReadOnly() && gridKeyFiltered(ch, qobject_cast<QLineEdit *>(watched)))
                return true;
        }
        if (watched == pjnum && !key->text().isEmpty())
            Modified = true;
        if (watched == ck) {
            if (enter && CkNum.trimmed().isEmpty()) {
                btckClick();
                return true;
            }
            if (!enter && !key->text().isEmpty())
                CkTyped = true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            partyEditLeft(edit);
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (PartyEdit *p = partyOf(watched)) {
            if (enter && p->code->trimmed().isEmpty()) {
                p->button->click();
                return true;
            }
            if (!enter && !key->text().isEmpty())
                *p->typed = true;
        }
        // Every key in the summary and the paid amount counts as a change, refused or not.
        if ((watched == zy || watched == sfkje) && !key->text().isEmpty() && !enter)
            Modified = true;
        if (enter && watched != DBGridEh1) {
            focusNextChild();
            return true;
        }
    }
    return TBaseMdiFrm::eventFilter(watched, event);
}


bool TBasemdibillfrm::gridKeyFiltered(QChar ch, QLineEdit *editor)
{
    const int row = DBGridEh1->currentRowIndex();
    const QString goods = row >= 0 ? DBGridEh1->value(row, QStringLiteral("goodsnum")).toString() : QString();
    const GridKeyResult r = filterGoodsGridKey(CurrentColumn, ch, goods, editor ? editor->text() : QString());
    typing.amountTyped |= r.amountTyped;
    typing.goodsNumTyped |= r.goodsNumTyped;
    typing.goodsNameTyped |= r.goodsNameTyped;
    if (r.openPicker) {
        pickGoods();
        return true;
    }
    return !r.accept;
}

// ---------------------------------------------------------------------------
// warehouse and lines

void TBasemdibillfrm::btckClick()
{
    const QString old = CkNum;
    QString code;
    SelectWarehouse(objectName(), code);
    PickedValue = code;
    if (code.isEmpty())
        return;
    CkNum = code;
    ck->setText(warehouseNameOf(code));
    ck->setFocus();
    Modified = true;
    CkTyped = false;
    warehouseChanged(old);
    ck->setCursorPosition(int(ck->text().size()));
}

void TBasemdibillfrm::warehouseChanged(const QString &old)
{
    if (!linesOpen || CkNum == old)
        return;
    GridModel *model = DBGridEh1->gridModel();
    switch (m_kind.warehouseChange) {
    case WarehouseChange::KeepLines:
        return;
    case WarehouseChange::DropAllLines:
        model->clearRows();
        return;
    case WarehouseChange::DropSourceLines:
        break;
    }
    // Lines taken from earlier bills belong to the old warehouse.
    const int source = model->fieldIndex(QStringLiteral("oldbillnum"));
    for (int r = model->rowCount() - 1; source >= 0 && r >= 0; --r) {
        if (!model->value(r, QStringLiteral("oldbillnum")).toString().trimmed().isEmpty())
            model->removeRowAt(r);
    }
}

bool TBasemdibillfrm::goodsPickerAllowed()
{
    if (m_kind.pickerPrecondition.isEmpty()
        || (!ck->text().trimmed().isEmpty() && !CkNum.trimmed().isEmpty()))
        return true;
    ShowMsg(2, 1, m_kind.pickerPrecondition);
    ck->setFocus();
    return false;
}

void TBasemdibillfrm::columnEntered(int row, int column)
{
    const GridColumn &c = DBGridEh1->column(column);
    CurrentColumn = c.field.toLower();
    typing.column = CurrentColumn;
    if (CurrentColumn == u"goodsnum")
        typing.enteredGoodsNum = DBGridEh1->value(row, QStringLiteral("goodsnum")).toString();
    if (CurrentColumn == u"goodsname")
        typing.enteredGoodsName = DBGridEh1->value(row, QStringLiteral("goodsname")).toString();
    if (row != m_lineRow) {
        m_lineRow = row;
        LineGoodsNum = DBGridEh1->value(row, QStringLiteral("goodsnum")).toString();
        LineGoodsName = DBGridEh1->value(row, QStringLiteral("goodsname")).toString();
    }
}

void TBasemdibillfrm::lineValueEdited(int row, const QString &field)
{
    if (m_figureCells->refuses(row, field))
        return;
    Modified = true;
    // What was stored, not which keys reached the editor, says what to
    // recompute: a value typed and left by any way (Tab, a click, 保存) counts.
    const QString column = field.toLower();
    if (!markTypedValue(typing, column))
        return;
    // After the editor has closed: a Tab or Enter has moved on and recomputed
    // the line already; a click outside the grid leaves the cell where it is.
    QMetaObject::invokeMethod(
        this,
        [this, row, column] {
            if (!typing.amountTyped && !typing.goodsNumTyped && !typing.goodsNameTyped)
                return;
            if (!linesOpen || DBGridEh1->isGridReadOnly())
                return;
            if (m_lineRuleRunning)
                return;
            const QString entered = typing.column;
            typing.column = column;
            leaveLineCell(row, false);
            typing.column = entered;
        },
        Qt::QueuedConnection);
}

void TBasemdibillfrm::leaveLineCell(int row, bool strict)
{
    if (m_lineRuleRunning)
        return;
    m_lineRuleRunning = true;
    lineColumnLeft(row, strict);
    m_lineRuleRunning = false;
}

void TBasemdibillfrm::finishLineEntry()
{
    // The line being typed is completed first.
    const int row = DBGridEh1->currentRowIndex();
    if (linesOpen && !DBGridEh1->isGridReadOnly() && row >= 0) {
        DBGridEh1->setFocus();
        if (QWidget *editor = DBGridEh1->inPlaceEditor())
            QMetaObject::invokeMethod(DBGridEh1, "commitData", Q_ARG(QWidget *, editor));
        leaveLineCell(row, true);
    }
    if (!ck->isHidden())
        partyEditLeft(ck);
    GridModel *model = DBGridEh1->gridModel();
    for (int r = model->rowCount() - 1; r >= 0; --r) {
        if (model->value(r, QStringLiteral("goodsnum")).toString().isEmpty()
            || model->value(r, QStringLiteral("goodsname")).toString().isEmpty())
            model->removeRowAt(r);
    }
}

void TBasemdibillfrm::closeEvent(QCloseEvent *event)
{
    if (EditState != BillBrowse && hasUnsavedChanges() && ShowMsg(1, 2, m_kind.closeQuestion) != 1) {
        event->ignore();
        return;
    }
    Modified = false;
    if (LayoutChanged && !m_kind.ownLayouts)
        SaveGridLayout(caption(), DBGridEh1);
    TBaseMdiFrm::closeEvent(event);
}

void TBasemdibillfrm::showStoredHeader(const SqlQuery &h)
{
    Billnum->setText(h.text(QStringLiteral("billnum")));
    showStoredDate(Billdate, h.text(QStringLiteral("billdate")));
    YgNum = h.text(QStringLiteral("ygnum"));
    yg->setText(h.text(QStringLiteral("ygname")));
    BmNum = h.text(QStringLiteral("bmnum"));
    bm->setText(h.text(QStringLiteral("bmname")));
    czy->setText(h.text(QStringLiteral("czy")));
    pjnum->setText(h.text(QStringLiteral("pjnum")));
    zy->setText(h.text(QStringLiteral("zy")));
}
