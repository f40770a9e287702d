/*
 * Builds two modal pickers on one shared base that let a bill copy lines from earlier bills of the
 * same party. The base dialog lays out the party label, the date range and the buttons. Each
 * subclass builds its own grids, passes the pair in use to useGrids, sets the opening dates and
 * calls showList(true). Each subclass also supplies the statement for the bill list, the statement
 * for one bill's lines, and the conversion of ticked (Billnum, Rownum) pairs into bill lines.
 * Ticks exist only in the line grid. "确定(&A)" converts them into m_chosen, and the opener
 * functions return that result only when the dialog is accepted.
 */
#include "tradebills/windows/pickerdialogs.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/columnfit.h"
#include "shell/windows/datasetgrid.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// Shown when a list query or a lines query fails to open, and when the ticked rows cannot be
// converted.
const QString ConnectionFailed = QStringLiteral("数据库连接错误！请重新登录！");

// Chooses which login decimals a numeric column uses; Text leaves the column without a display
// format or alignment.
enum class Figure { Text, Quantity, Price, Amount };

// A read-only, centred column that shows each row's position instead of a dataset field.
GridColumn rowNumberColumn()
{
    GridColumn c;
    c.title = QStringLiteral("序号");
    c.width = 32;
    c.rowNumber = true;
    c.readOnly = true;
    c.alignment = Qt::AlignCenter;
    return c;
}

// Builds a read-only column on a dataset field. Numeric figures take their decimals from the login
// context (Figure::Price uses PriceDecimals, Figure::Amount uses AmountDecimals) and are aligned
// right.
GridColumn column(const char *field, const QString &title, int width, Figure figure = Figure::Text)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.width = width;
    c.readOnly = true;
    if (figure != Figure::Text) {
        const LoginContext &ctx = loginContext();
        const int decimals = figure == Figure::Quantity ? ctx.QtyDecimals
                             : figure == Figure::Price  ? ctx.PriceDecimals
                                                        : ctx.AmountDecimals;
        c.displayFormat = MakeDisplayFormat(decimals);
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    return c;
}

// The only column left editable: the yes/no field "Selects", which tickAll writes and BtentClick
// reads.
GridColumn tickColumn()
{
    GridColumn c;
    c.field = QStringLiteral("Selects");
    c.title = QStringLiteral("选择");
    c.width = 32;
    c.yesNo = true;
    c.alignment = Qt::AlignCenter;
    return c;
}

// Column widths are fitted before setColumns. Bill grids (bills true) are fully read-only and
// select whole rows, so a double click picks a bill instead of editing a cell. Line grids stay
// editable so their tick column can be changed.
DataGrid *makeGrid(QWidget *parent, const char *name, const QList<GridColumn> &columns, bool bills)
{
    auto *g = new DataGrid(parent);
    g->setObjectName(QLatin1String(name));
    QList<GridColumn> fitted = columns;
    fitColumns(fitted, g); // bill numbers and contacts show whole
    g->setColumns(fitted);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    if (bills) {
        g->setGridReadOnly(true);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setToolTip(QStringLiteral("双击选择订单 所有明细数据"));
    }
    return g;
}

} // namespace

// ------------------------------------------------------------------ shared

LinePickerDialog::LinePickerDialog(PickerSide side, const QString &partnerCode, QWidget *parent)
    : Tbasemodfrm(parent), m_side(side), m_partner(partnerCode.trimmed())
{
    // The party label comes from pickerPartyLabel using the trimmed partner code. Only the
    // condition box is laid out here; each subclass lays out the grids and the lower buttons, and
    // must call useGrids before showList.
    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label3 = new QLabel(pickerPartyLabel(side, m_partner), GroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Dtp1 = new QDateEdit(GroupBox1);
    Dtp1->setObjectName(QStringLiteral("Dtp1"));
    dtp2 = new QDateEdit(GroupBox1);
    dtp2->setObjectName(QStringLiteral("dtp2"));
    for (QDateEdit *d : {Dtp1, dtp2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    BtFind = makeButton(GroupBox1, QStringLiteral("查询(&F)"), "BtFind", QSize(80, 26));
    auto *conditions = new QHBoxLayout(GroupBox1);
    conditions->addWidget(Label3);
    conditions->addStretch(1);
    conditions->addWidget(new QLabel(QStringLiteral("日期范围："), GroupBox1));
    conditions->addWidget(Dtp1);
    conditions->addWidget(new QLabel(QStringLiteral("至"), GroupBox1));
    conditions->addWidget(dtp2);
    conditions->addSpacing(8);
    conditions->addWidget(BtFind);

    BtAll = makeButton(this, QStringLiteral("全部选择(&D)"), "BtAll", QSize(96, 26));
    BtNone = makeButton(this, QStringLiteral("全部取消(&X)"), "BtNone", QSize(96, 26));
    Btent = makeButton(this, QStringLiteral("确定(&A)"), "Btent", QSize(80, 26));
    Btcel = makeButton(this, QStringLiteral("取消(&C)"), "Btcel", QSize(80, 26));

    connect(BtFind, &QPushButton::clicked, this, &LinePickerDialog::BtFindClick);
    connect(BtAll, &QPushButton::clicked, this, &LinePickerDialog::BtAllClick);
    connect(BtNone, &QPushButton::clicked, this, &LinePickerDialog::BtNoneClick);
    connect(Btent, &QPushButton::clicked, this, &LinePickerDialog::BtentClick);
    // Cancel rejects without touching m_chosen, so chosenLines() stays empty.
    connect(Btcel, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the bill grid gets signal handlers: its current row drives which lines are shown, and a
// double click confirms a whole bill. The line grid is read only when the user confirms.
void LinePickerDialog::useGrids(DataGrid *bills, DataGrid *lines)
{
    m_bills = bills;
    m_lines = lines;
    connect(m_bills, &DataGrid::currentRowChanged, this, &LinePickerDialog::billRowChanged);
    connect(m_bills, &QAbstractItemView::doubleClicked, this, &LinePickerDialog::billDoubleClicked);
}

// If the query fails to open, a message is shown and both grids keep their earlier contents.
void LinePickerDialog::showList(bool opening)
{
    const PickerStatement st = listStatement(opening);
    SqlQuery q;
    if (!q.open(st.sql, st.params)) {
        ShowMsg(3, 1, ConnectionFailed);
        return;
    }
    {
        // m_filling is true only while the bill grid refills, so billRowChanged ignores the row
        // changes that the refill causes. The lines are then loaded once, for row 0, below.
        QScopedValueRollback guard(m_filling, true);
        fillGridFromDataset(m_bills, q);
    }
    // Nothing found leaves the lines of the earlier search where they are.
    if (m_bills->rowCount() > 0)
        showLines(m_bills->value(0, QStringLiteral("billnum")).toString());
}

// m_shownBill and m_linesOpen change only after a successful fill. If the query fails they still
// name the earlier bill, and the callers compare against them. Refilling the grid discards any
// earlier ticks.
bool LinePickerDialog::showLines(const QString &bill)
{
    const PickerStatement st = linesStatement(bill);
    SqlQuery q;
    if (!q.open(st.sql, st.params)) {
        ShowMsg(3, 1, ConnectionFailed);
        return false;
    }
    fillGridFromDataset(m_lines, q);
    m_shownBill = bill;
    m_linesOpen = true;
    return true;
}

// Skips rows reported during a refill and a row of -1 (no current row). The bill comparison
// ignores case, so "ab01" and "AB01" count as the same bill and keep their lines.
void LinePickerDialog::billRowChanged(int row)
{
    if (m_filling || row < 0)
        return;
    const QString bill = m_bills->value(row, QStringLiteral("billnum")).toString();
    // The same bill again (a title sort) keeps its ticks.
    if (!m_linesOpen || bill.compare(m_shownBill, Qt::CaseInsensitive) != 0)
        showLines(bill);
}

// Loads the clicked bill's lines when they are not the ones already shown, and stops if that load
// fails. Then it ticks every line and confirms, so the dialog closes with all lines of that bill.
void LinePickerDialog::billDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid() || m_bills->rowCount() == 0)
        return;
    const QString bill = m_bills->value(index.row(), QStringLiteral("billnum")).toString();
    if (bill.compare(m_shownBill, Qt::CaseInsensitive) != 0 && !showLines(bill))
        return;
    BtAllClick();
    BtentClick();
}

void LinePickerDialog::BtFindClick() { showList(false); }

// Does nothing when no bills are listed, even if lines from an earlier search are still in the
// line grid. Otherwise it writes 1 or 0 into every line's Selects field and repaints the visible
// cells.
void LinePickerDialog::tickAll(bool yes)
{
    if (m_bills->rowCount() == 0)
        return;
    for (int r = 0; r < m_lines->rowCount(); ++r)
        m_lines->setValue(r, QStringLiteral("Selects"), yes ? 1 : 0);
    m_lines->viewport()->update();
}

void LinePickerDialog::BtAllClick() { tickAll(true); }

void LinePickerDialog::BtNoneClick() { tickAll(false); }

// If no lines were ever loaded, the dialog accepts with an empty result. Otherwise the ticked rows
// are collected in grid order as (Billnum, Rownum) pairs and passed to the subclass's convert,
// even when the list is empty. A conversion failure shows the message and leaves the dialog open
// with m_chosen cleared.
void LinePickerDialog::BtentClick()
{
    m_chosen.clear();
    if (m_linesOpen) {
        QVector<PickedRow> rows;
        for (int r = 0; r < m_lines->rowCount(); ++r) {
            if (m_lines->value(r, QStringLiteral("Selects")).toBool())
                rows.append({m_lines->value(r, QStringLiteral("Billnum")).toString(),
                             m_lines->value(r, QStringLiteral("Rownum")).toInt()});
        }
        QVector<TradeBillLine> lines;
        if (!convert(rows, lines)) {
            ShowMsg(3, 1, ConnectionFailed);
            return;
        }
        // m_chosen is assigned only after a successful conversion, so a failure never leaves
        // partial lines behind.
        m_chosen = lines;
    }
    accept();
}

// ------------------------------------------------------------ order lines

TDyddfrm::TDyddfrm(const QString &partnerCode, const QString &kind, QWidget *parent)
    : LinePickerDialog(orderPickerSide(kind), partnerCode, parent)
{
    // Both the purchase pair and the sales pair of grids are built. Only the pair matching m_side
    // is shown and passed to useGrids; the other pair stays hidden and is never filled.
    setObjectName(QStringLiteral("Dyddfrm"));
    const bool purchase = m_side == PickerSide::Purchase;
    setWindowTitle(purchase ? QStringLiteral("采购订单选择") : QStringLiteral("销售订单选择"));
    resize(674, 447);

    // The purchase order grid shows the arrival date and place (dhdate, dhadd); the sales order
    // grid shows the shipping date and place (fhdate, fhadd).
    auto orderColumns = [](bool purchaseGrid) {
        return QList<GridColumn>{
            rowNumberColumn(),
            column("Billnum", QStringLiteral("订单编号"), 142),
            column("Billdate", QStringLiteral("单据日期"), 82),
            column("ssum", QStringLiteral("总金额"), 60, Figure::Amount),
            column("zy", QStringLiteral("摘要"), 50),
            column("lxmode", QStringLiteral("联系人/方式"), 70),
            column("pjnum", QStringLiteral("票据编号"), 60),
            purchaseGrid ? column("dhdate", QStringLiteral("到货日期"), 82)
                         : column("fhdate", QStringLiteral("发货日期"), 82),
            purchaseGrid ? column("dhadd", QStringLiteral("到货地点"), 64)
                         : column("fhadd", QStringLiteral("发货地点"), 64),
        };
    };
    // Line grids show the ordered quantity, then the quantity already received (InQuantity) or
    // shipped (OutQuantity), then "wd", titled as not yet received or not yet shipped according to
    // the side.
    auto lineColumns = [](bool purchaseGrid) {
        return QList<GridColumn>{
            rowNumberColumn(),
            tickColumn(),
            column("Goodsnum", QStringLiteral("商品编号"), 64),
            column("Goodsname", QStringLiteral("商品名称"), 96),
            column("Spec", QStringLiteral("规格型号"), 64),
            column("Units", QStringLiteral("单位"), 36),
            column("Quantity", QStringLiteral("订货数量"), 60, Figure::Quantity),
            column("Price", QStringLiteral("单价"), 56, Figure::Price),
            column("UnitSum", QStringLiteral("金额"), 64, Figure::Amount),
            purchaseGrid ? column("InQuantity", QStringLiteral("已达数量"), 60, Figure::Quantity)
                         : column("OutQuantity", QStringLiteral("发货数量"), 60, Figure::Quantity),
            column("wd", purchaseGrid ? QStringLiteral("未达数量") : QStringLiteral("未发数量"), 60, Figure::Quantity),
        };
    };
    DBGridEh1 = makeGrid(this, "DBGridEh1", orderColumns(true), true);
    DBGridEh2 = makeGrid(this, "DBGridEh2", lineColumns(true), false);
    DBGridEh3 = makeGrid(this, "DBGridEh3", orderColumns(false), true);
    DBGridEh4 = makeGrid(this, "DBGridEh4", lineColumns(false), false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtAll);
    buttons->addWidget(BtNone);
    buttons->addStretch(1);
    buttons->addWidget(Btent);
    buttons->addWidget(Btcel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    // Bill grids get stretch 2 and line grids stretch 3. Hidden grids take no space in the box
    // layout, so the visible lines grid takes three fifths of the height left for grids.
    for (DataGrid *g : {DBGridEh1, DBGridEh3})
        layout->addWidget(g, 2);
    for (DataGrid *g : {DBGridEh2, DBGridEh4})
        layout->addWidget(g, 3);
    layout->addLayout(buttons);
    for (DataGrid *g : {DBGridEh1, DBGridEh2})
        g->setVisible(purchase);
    for (DataGrid *g : {DBGridEh3, DBGridEh4})
        g->setVisible(!purchase);
    useGrids(purchase ? DBGridEh1 : DBGridEh3, purchase ? DBGridEh2 : DBGridEh4);

    // Orders of this year up to today.
    const QDate today = CurrentDate();
    Dtp1->setDate(QDate(today.year(), 1, 1));
    dtp2->setDate(today);
    // The list query runs inside the constructor, before exec, using January 1 of the current year
    // through today.
    showList(true);
}

// The opening flag is ignored, so order lists are read the same way at opening and after "查询(&F)".
PickerStatement TDyddfrm::listStatement(bool) const
{
    return orderListStatement(m_side, m_partner, Dtp1->date(), dtp2->date());
}

PickerStatement TDyddfrm::linesStatement(const QString &bill) const { return orderLinesStatement(m_side, bill); }

// Converts ticked order lines through pickOrderLines for the dialog's side; false means a read
// failure.
bool TDyddfrm::convert(const QVector<PickedRow> &rows, QVector<TradeBillLine> &lines) const
{
    return pickOrderLines(m_side, rows, lines);
}

// ------------------------------------------------------ earlier-bill lines

TDyRkdfrm::TDyRkdfrm(const QString &partnerCode, const QString &callerCaption, QWidget *parent)
    : LinePickerDialog(returnPickerSide(callerCaption), partnerCode, parent)
{
    // The side comes from the caller's caption through returnPickerSide. This picker has a single
    // grid pair, so there is nothing to hide.
    setObjectName(QStringLiteral("DyRkdfrm"));
    const bool purchase = m_side == PickerSide::Purchase;
    setWindowTitle(purchase ? QStringLiteral("采购入库单选择") : QStringLiteral("销售出库单选择"));
    resize(684, 427);

    DBGridEh1 = makeGrid(this, "DBGridEh1",
                         {
                             rowNumberColumn(),
                             column("Billdate", QStringLiteral("单据日期"), 82),
                             column("Billnum", QStringLiteral("单据编号"), 142),
                             column("ssum", QStringLiteral("总金额"), 80, Figure::Amount),
                             column("zy", QStringLiteral("摘要"), 120),
                             column("lxmode", QStringLiteral("联系人/方式"), 100),
                             column("pjnum", QStringLiteral("票据编号"), 90),
                         },
                         true);
    DBGridEh2 = makeGrid(this, "DBGridEh2",
                         {
                             rowNumberColumn(),
                             tickColumn(),
                             column("Goodsnum", QStringLiteral("商品编号"), 80),
                             column("Goodsname", QStringLiteral("商品名称"), 120),
                             column("Spec", QStringLiteral("规格型号"), 70),
                             column("Units", QStringLiteral("单位"), 40),
                             column("Quantity", purchase ? QStringLiteral("采购数量") : QStringLiteral("销售数量"), 64,
                                    Figure::Quantity),
                             column("Price", QStringLiteral("单价"), 64, Figure::Price),
                             column("UnitSum", QStringLiteral("金额"), 72, Figure::Amount),
                             column("Untread", QStringLiteral("退货数量"), 64, Figure::Quantity),
                         },
                         false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtAll);
    buttons->addWidget(BtNone);
    buttons->addStretch(1);
    buttons->addWidget(Btent);
    buttons->addWidget(Btcel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(DBGridEh1, 2);
    layout->addWidget(DBGridEh2, 3);
    layout->addLayout(buttons);
    useGrids(DBGridEh1, DBGridEh2);

    // Bills of this month up to today.
    const QDate today = CurrentDate();
    // Opens on the first day of the current month through today, and lists immediately.
    Dtp1->setDate(QDate(today.year(), today.month(), 1));
    dtp2->setDate(today);
    showList(true);
}

PickerStatement TDyRkdfrm::listStatement(bool opening) const
{
    // Newest first when the dialog opens; a search lists by number.
    return sourceBillListStatement(m_side, m_partner, Dtp1->date(), dtp2->date(), opening);
}

PickerStatement TDyRkdfrm::linesStatement(const QString &bill) const { return sourceLinesStatement(m_side, bill); }

bool TDyRkdfrm::convert(const QVector<PickedRow> &rows, QVector<TradeBillLine> &lines) const
{
    // Converts ticked earlier-bill lines through pickReturnSourceLines for the dialog's side.
    return pickReturnSourceLines(m_side, rows, lines);
}

// ---------------------------------------------------------------- openers

QVector<TradeBillLine> SelectOrderLines(const QString &partnerCode, const QString &kind, QWidget *parent)
{
    // The dialog lives on the stack and exec blocks. chosenLines() is copied out before the dialog
    // is destroyed, and a cancel returns an empty vector.
    TDyddfrm dlg(partnerCode, kind, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.chosenLines() : QVector<TradeBillLine>();
}

QVector<TradeBillLine> SelectReturnSourceLines(const QString &partnerCode, const QString &callerCaption,
                                               QWidget *parent)
{
    TDyRkdfrm dlg(partnerCode, callerCaption, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.chosenLines() : QVector<TradeBillLine>();
}
