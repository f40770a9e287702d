/*
 * A write-off bill window built from two grids that share one row layout: DBGridEh2 for advances,
 * created here and placed above the frame's DBGridEh1 for items. The kind combo cb1 chooses a
 * customer or supplier write-off, and applyKind shows the matching party edit and retitles
 * columns. Changing the party by its button or by typing drops both grids. Source bills are added
 * to the grid in use through SelectSourceBills, and btsk spreads amounts with
 * autoAllocateWriteOff. CurrentSourceNumber is shared by both grids, and m_loading keeps line
 * checks and cursor moves quiet while the code fills the window. BsaveClick builds a WriteOffBill,
 * checks it and writes it.
 */
#include "stockfundbills/windows/bill_othhxfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/figureedit.h"
#include "shell/windows/gridlayout.h"
#include "stockfundbills/writeoffbills.h"
#include "stockfundbills/windows/sel_headbillfrm.h"
#include "tradebills/windows/tradebillparts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

// The one open write-off window; ShowWriteOffBill reuses it and the destructor clears it.
QPointer<TBill_othhxfrm> Bill_othhxfrm;

namespace bill_othhx {

const QString SourceField = QStringLiteral("oldbillnum");
const QString ThisField = QStringLiteral("thissum");
const QString LayoutKey = QStringLiteral("核销单");
// Grid 2 stores its layout under LayoutKey and grid 1 under this key, which adds "2" to it, so
// each grid keeps its own columns.
const QString ItemLayoutKey = QStringLiteral("核销单") + QStringLiteral("2");
// The order must match the QVariant vector built in setLines: number, type, date, total, yes,
// discount, no, this amount, remark.
const QStringList Fields = {SourceField,           QStringLiteral("oldbilltype"), QStringLiteral("oldbilldate"),
                            QStringLiteral("oldtotsum"), QStringLiteral("yessum"), QStringLiteral("yhsum"),
                            QStringLiteral("nosum"), ThisField,                    QStringLiteral("rem")};

// These become the kind's lineColumns, from which the frame builds grid 1; only this list carries
// the yhsum discount column.
QList<BillLineColumn> itemColumns()
{
    return {lineColumn("oldbillnum", QStringLiteral("源单编号*"), 130, true),
            lineColumn("oldbilldate", QStringLiteral("单据日期"), 80, true),
            lineColumn("oldbilltype", QStringLiteral("单据类型"), 80, true),
            lineColumn("oldtotsum", QStringLiteral("总金额"), 80, true, LineDecimals::Amount, true),
            lineColumn("yessum", QStringLiteral("已收金额"), 80, true, LineDecimals::Amount, true),
            lineColumn("yhsum", QStringLiteral("优惠金额"), 70, true, LineDecimals::Amount, true),
            lineColumn("nosum", QStringLiteral("未收金额"), 80, true, LineDecimals::Amount, true),
            lineColumn("thissum", QStringLiteral("本次核销*"), 90, false, LineDecimals::Amount, true),
            lineColumn("rem", QStringLiteral("备注"), 120)};
}

// Grid 1's columns, drawn as the frame draws grid 2's.
QList<GridColumn> advanceColumns()
{
    // Grid 2 starts with a line-number column. Read-only columns get a grey background, summed
    // ones a Sum footer with right alignment, and only the source-number column gets an ellipsis
    // button.
    QList<GridColumn> cols = {billLineNumberColumn()};
    struct Spec
    {
        const char *field;
        QString title;
        int width;
        bool readOnly, summed;
    };
    const Spec specs[] = {{"oldbillnum", QStringLiteral("源单编号*"), 130, true, false},
                          {"oldbilldate", QStringLiteral("单据日期"), 80, true, false},
                          {"oldbilltype", QStringLiteral("单据类型"), 80, true, false},
                          {"oldtotsum", QStringLiteral("单据金额"), 80, true, true},
                          {"yessum", QStringLiteral("已核销金额"), 80, true, true},
                          {"nosum", QStringLiteral("未核销金额"), 80, true, true},
                          {"thissum", QStringLiteral("本次核销*"), 90, false, true},
                          {"rem", QStringLiteral("备注"), 120, false, false}};
    for (const Spec &s : specs) {
        GridColumn c;
        c.field = QString::fromLatin1(s.field);
        c.title = s.title;
        c.width = s.width;
        c.readOnly = s.readOnly;
        if (s.readOnly)
            c.background = QColor(0xec, 0xec, 0xec);
        if (s.summed) {
            c.footer = FooterKind::Sum;
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        c.ellipsis = c.field == SourceField;
        cols << c;
    }
    return cols;
}

bool isSourceColumn(const DataGrid *grid, int column)
{
    // A negative column is never the source column; the field name is compared without case.
    return column >= 0 && grid->column(column).field.compare(SourceField, Qt::CaseInsensitive) == 0;
}

// The cursor moved out of the thissum column to another column.
bool leftAmountColumn(const DataGrid *grid, const QModelIndex &current, const QModelIndex &previous)
{
    // Moving only the row inside thissum does not count; both indexes must be valid and the column
    // must change away from thissum.
    return previous.isValid() && current.isValid() && current.column() != previous.column()
           && grid->column(previous.column()).field.compare(ThisField, Qt::CaseInsensitive) == 0;
}

} // namespace bill_othhx

const BillKind &TBill_othhxfrm::kind()
{
    static const BillKind k = [] {
        BillKind b;
        b.caption = QStringLiteral("核销单");
        b.code = QStringLiteral("ZJHX");
        b.headerTable = QStringLiteral("B_othhx");
        b.headerView = QStringLiteral("Q_othhx");
        b.navigationSql = QStringLiteral("select billnum from Q_othhx order by billnum");
        b.customerSide = true;
        b.lookupPartyPanels = 2;
        b.choiceCaption = QStringLiteral("核销类型*：");
        // Customer comes first, so combo index 0 is a customer write-off and 1 a supplier one, as
        // currentKind reads it.
        b.choiceItems = {customerWriteOff().text, supplierWriteOff().text};
        b.warehouseCaption.clear();
        b.lineColumns = bill_othhx::itemColumns();
        // This class loads and stores its grid layouts itself in showLayouts, BtalClick and
        // closeEvent.
        b.ownLayouts = true;
        return fundKind(b);
    }();
    return k;
}

TBill_othhxfrm::TBill_othhxfrm(QWidget *parent) : TBasemdibillcwfrm(kind(), parent)
{
    setObjectName(QStringLiteral("Bill_othhxfrm"));
    // No account, amount or discount: the two grids are the bill.
    hideAccountEdit();
    setHeaderEditShown(sfkje, false);
    setHeaderEditShown(yhje, false);
    Btzdfk->hide();
    setHeaderLabel(zy, QStringLiteral("摘    要 ："));
    // btre opens the source-bill picker, and btsk is shown and relabelled to run the automatic
    // allocation.
    btre->setText(QStringLiteral("选源单"));
    btsk->setText(QStringLiteral("自动分配"));
    btsk->show();
    buildAdvanceGrid();
    // The frame's show step opened grid 2 for a new bill before grid 1 existed.
    DBGridEh2->setGridReadOnly(DBGridEh1->isGridReadOnly());
    // The ellipsis is set on grid 1's source column only when the frame built that column.
    if (const int c = DBGridEh1->columnOf(bill_othhx::SourceField); c >= 0)
        DBGridEh1->column(c).ellipsis = true;

    connect(btsk, &QToolButton::clicked, this, &TBill_othhxfrm::btskClick);
    connect(cb1, &QComboBox::activated, this, &TBill_othhxfrm::kindChosen);
    // Every use of a party's button drops both grids: their lines are the former party's.
    for (QToolButton *b : {btkh, btgys})
        connect(b, &QToolButton::clicked, this, [this] {
            if (EditState != BillBrowse)
                dropBothGrids();
        });
    // The ellipsis path checks the browse state inside pickSourcesFor; a double-click is ignored
    // in browse before it gets there.
    connect(DBGridEh1, &DataGrid::ellipsisClicked, this, [this](int, int column) {
        if (bill_othhx::isSourceColumn(DBGridEh1, column))
            pickSourcesFor(DBGridEh1);
    });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && EditState != BillBrowse && bill_othhx::isSourceColumn(DBGridEh1, index.column()))
            pickSourcesFor(DBGridEh1);
    });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Skipped when another handler has already moved the cursor elsewhere. Leaving
                // thissum returns grid 1 to the row of CurrentSourceNumber.
                if (DBGridEh1->currentIndex() == current && bill_othhx::leftAmountColumn(DBGridEh1, current, previous))
                    backToCurrentSource(DBGridEh1);
            });
    // 选源单 serves the grid that has the focus, and only while one has it.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
    btre->installEventFilter(this);
    // Starts disabled; focusMoved enables it while a grid has the focus, and eventFilter turns it
    // off again whenever the frame enables it without one.
    btre->setEnabled(false);
    arrangeFocusOrder();
    // The window opens as a customer write-off with both grids empty.
    applyKind(customerWriteOff(), true);
    showLayouts();
    resize(818, 530);
}

TBill_othhxfrm::~TBill_othhxfrm()
{
    // The grids go before this object's connections do.
    disconnect(m_focusWatch);
    if (Bill_othhxfrm == this)
        Bill_othhxfrm = nullptr;
}

// Each insert at the same index goes above the one before it, so the box ends up with Label3, grid
// 2, Label4 and then grid 1. The widgets are placed only when the window's layout is a QBoxLayout.
void TBill_othhxfrm::buildAdvanceGrid()
{
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridEh2->setColumns(bill_othhx::advanceColumns());
    DBGridEh2->setFooterVisible(true);
    // Read-only until setGridEditable opens it together with grid 1.
    DBGridEh2->setGridReadOnly(true);
    Pop2 = new QMenu(this);
    AddList2 = Pop2->addAction(QStringLiteral("新增明细"));
    AddList2->setObjectName(QStringLiteral("AddList2"));
    Dellist2 = Pop2->addAction(QStringLiteral("删除明细"));
    Dellist2->setObjectName(QStringLiteral("Dellist2"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    if (auto *box = qobject_cast<QBoxLayout *>(layout())) {
        const int at = box->indexOf(DBGridEh1);
        box->insertWidget(at, Label4);
        box->insertWidget(at, DBGridEh2, 1);
        box->insertWidget(at, Label3);
    }
    DBGridEh2->installEventFilter(this);
    // In-place editors are filtered too; eventFilter recognises them as children of grid 2's
    // viewport.
    connect(DBGridEh2, &DataGrid::editorCreated, this, [this](QLineEdit *editor) { editor->installEventFilter(this); });
    connect(DBGridEh2, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (!DBGridEh2->isGridReadOnly())
            Pop2->popup(DBGridEh2->viewport()->mapToGlobal(pos));
    });
    connect(AddList2, &QAction::triggered, this, &TBill_othhxfrm::addAdvanceLine);
    // A line is removed only when the grid is editable and a row is current.
    connect(Dellist2, &QAction::triggered, this, [this] {
        const int row = DBGridEh2->currentRowIndex();
        if (!DBGridEh2->isGridReadOnly() && row >= 0) {
            DBGridEh2->gridModel()->removeRowAt(row);
            Modified = true;
        }
    });
    // Reports success only when addAdvanceLine really added a row, since it can refuse.
    DBGridEh2->setRowAppender([this](DataGrid::RowRequest) {
        const int rows = DBGridEh2->rowCount();
        addAdvanceLine();
        return DBGridEh2->rowCount() > rows;
    });
    auto *advanceFigures = new FigureCellGuard(DBGridEh2);
    // An edit that the figure guard refuses does not mark the bill modified.
    connect(DBGridEh2->gridModel(), &GridModel::valueEdited, this, [this, advanceFigures](int row, const QString &field) {
        if (!advanceFigures->refuses(row, field))
            Modified = true;
    });
    // The flag keeps the user's column order through showLayouts until closeEvent or BtalClick
    // stores it.
    connect(DBGridEh2, &DataGrid::columnLayoutChangedByUser, this, [this] { AdvanceGridLayoutChanged = true; });
    connect(DBGridEh2, &DataGrid::ellipsisClicked, this, [this](int, int column) {
        if (bill_othhx::isSourceColumn(DBGridEh2, column))
            pickSourcesFor(DBGridEh2);
    });
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && EditState != BillBrowse && bill_othhx::isSourceColumn(DBGridEh2, index.column()))
            pickSourcesFor(DBGridEh2);
    });
    connect(DBGridEh2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Leaving a row checks it first. A refused line moves the cursor back, and then
                // the rest is skipped. AdvanceGridColumn feeds the key filter; a row change makes
                // this row's source the shared current number.
                if (previous.isValid() && current.row() != previous.row())
                    checkAdvanceLine(previous.row());
                // The line rule has sent the cursor back: that move has set the state.
                if (DBGridEh2->currentIndex() != current || !current.isValid())
                    return;
                AdvanceGridColumn = DBGridEh2->column(current.column()).field.toLower();
                if (current.row() != previous.row())
                    CurrentSourceNumber = DBGridEh2->value(current.row(), bill_othhx::SourceField).toString();
                if (bill_othhx::leftAmountColumn(DBGridEh2, current, previous))
                    backToCurrentSource(DBGridEh2);
            });
}

// ---------------------------------------------------------------------------
// kinds and lines

const WriteOffKind &TBill_othhxfrm::currentKind() const
{
    // Index 1 is a supplier write-off; any other index, -1 included, reads as a customer one.
    return cb1->currentIndex() == 1 ? supplierWriteOff() : customerWriteOff();
}

QLineEdit *TBill_othhxfrm::partyEdit() const { return currentKind().supplier ? gys : kh; }
// A reference, so callers read or set the code of the party the kind shows.
QString &TBill_othhxfrm::partyCode() { return currentKind().supplier ? GysNum : KhNum; }

// Shows the kind's party edit and hides the other. fresh also clears the hidden party, both grids
// and the shared source number. loaded adds a full-width colon to the two grid labels, so a
// customer kind shows its advance label followed by "：". Grid 1's yessum and nosum titles follow
// the kind.
void TBill_othhxfrm::applyKind(const WriteOffKind &kind, bool fresh, bool loaded)
{
    const bool supplier = kind.supplier;
    setHeaderEditShown(kh, !supplier, btkh);
    setHeaderEditShown(gys, supplier, btgys);
    if (fresh) {
        // The other party's edit is cleared with its code.
        (supplier ? kh : gys)->clear();
        (supplier ? KhNum : GysNum).clear();
    }
    const QString colon = loaded ? QStringLiteral("：") : QString();
    Label3->setText(kind.advanceLabel + colon);
    Label4->setText(kind.itemLabel + colon);
    if (const int c = DBGridEh1->columnOf(QStringLiteral("yessum")); c >= 0)
        DBGridEh1->setColumnTitle(c, kind.itemYesCaption);
    if (const int c = DBGridEh1->columnOf(QStringLiteral("nosum")); c >= 0)
        DBGridEh1->setColumnTitle(c, kind.itemNoCaption);
    if (fresh) {
        setLines(DBGridEh2, {});
        setLines(DBGridEh1, {});
        CurrentSourceNumber.clear();
    }
}

void TBill_othhxfrm::kindChosen(int index)
{
    // Ignored while the code itself sets the combo. On a saved bill the combo returns to
    // m_shownKind; a new bill takes the chosen kind with empty grids and moves the focus to its
    // party edit.
    if (m_loading)
        return;
    if (EditState != BillNew) {
        // A saved write-off keeps its kind.
        m_loading = true;
        cb1->setCurrentIndex(m_shownKind);
        m_loading = false;
        return;
    }
    applyKind(index == 1 ? supplierWriteOff() : customerWriteOff(), true);
    partyEdit()->setFocus();
}

void TBill_othhxfrm::dropBothGrids()
{
    // Two empty grids change nothing, so Modified is left as it is.
    if (DBGridEh1->rowCount() == 0 && DBGridEh2->rowCount() == 0)
        return;
    DBGridEh1->gridModel()->clearRows();
    DBGridEh2->gridModel()->clearRows();
    CurrentSourceNumber.clear();
    Modified = true;
}

// Each row becomes a line read by field name. A field the grid lacks, such as yhsum in grid 2,
// reads as an invalid QVariant and gives 0 or an empty string.
QVector<FundBillLine> TBill_othhxfrm::linesOf(const DataGrid *grid) const
{
    QVector<FundBillLine> lines;
    for (int r = 0; r < grid->rowCount(); ++r) {
        FundBillLine l;
        l.oldbillnum = grid->value(r, bill_othhx::SourceField).toString();
        l.oldbilltype = grid->value(r, QStringLiteral("oldbilltype")).toString();
        l.oldbilldate = grid->value(r, QStringLiteral("oldbilldate")).toString();
        l.oldTotsum = grid->value(r, QStringLiteral("oldtotsum")).toDouble();
        l.yes = grid->value(r, QStringLiteral("yessum")).toDouble();
        l.discount = grid->value(r, QStringLiteral("yhsum")).toDouble();
        l.no = grid->value(r, QStringLiteral("nosum")).toDouble();
        l.thisAmount = grid->value(r, bill_othhx::ThisField).toDouble();
        l.rem = grid->value(r, QStringLiteral("rem")).toString();
        lines << l;
    }
    return lines;
}

// The current row is remembered before the rows are replaced and clamped afterwards: row 5 with
// three lines becomes row 2, and row -1 becomes row 0. Only grid 1 marks the lines open.
void TBill_othhxfrm::setLines(DataGrid *grid, const QVector<FundBillLine> &lines)
{
    const int current = grid->currentRowIndex();
    QVector<QVector<QVariant>> rows;
    for (const FundBillLine &l : lines)
        rows << QVector<QVariant>{l.oldbillnum, l.oldbilltype, l.oldbilldate, l.oldTotsum, l.yes,
                                  l.discount,   l.no,          l.thisAmount,  l.rem};
    grid->setRows(bill_othhx::Fields, rows);
    if (grid == DBGridEh1)
        linesOpen = true;
    if (!lines.isEmpty())
        grid->setCurrentRowIndex(std::clamp(current, 0, int(lines.size()) - 1));
}

QVector<FundBillLine> TBill_othhxfrm::advanceLines() const { return linesOf(DBGridEh2); }
QVector<FundBillLine> TBill_othhxfrm::itemLines() const { return linesOf(DBGridEh1); }
void TBill_othhxfrm::setAdvanceLines(const QVector<FundBillLine> &lines) { setLines(DBGridEh2, lines); }
void TBill_othhxfrm::setItemLines(const QVector<FundBillLine> &lines) { setLines(DBGridEh1, lines); }

void TBill_othhxfrm::openEmptyLines()
{
    setLines(DBGridEh1, {});
    setLines(DBGridEh2, {});
}

// Grid 2 may not exist yet when the frame calls this during its own setup.
void TBill_othhxfrm::setGridEditable(bool editable)
{
    TBasemdibillcwfrm::setGridEditable(editable);
    if (DBGridEh2)
        DBGridEh2->setGridReadOnly(!editable);
}

// Returns true without checking while loading, when grid 2 is read-only, or for a row out of
// range. A refused line shows the message, sets its thissum to 0 and, when the shared source
// number is found, puts the cursor on that row.
bool TBill_othhxfrm::checkAdvanceLine(int row)
{
    if (m_loading || DBGridEh2->isGridReadOnly() || row < 0 || row >= DBGridEh2->rowCount())
        return true;
    const QVector<FundBillLine> lines = advanceLines();
    if (const auto text = checkWriteOffAdvanceLine(lines[row])) {
        noteRefusal(DBGridEh2);
        ShowMsg(2, 1, *text);
        DBGridEh2->setValue(row, bill_othhx::ThisField, 0.0);
        const int back = DBGridEh2->gridModel()->locate(bill_othhx::SourceField, CurrentSourceNumber);
        if (!CurrentSourceNumber.isEmpty() && back >= 0)
            DBGridEh2->setCurrentRowIndex(back);
        return false;
    }
    return true;
}

// Grid 1's counterpart: a refused figure is reported and its thissum set to 0, but the cursor
// stays. The second argument is not used.
bool TBill_othhxfrm::lineColumnLeft(int row, bool)
{
    if (m_loading || !linesOpen || DBGridEh1->isGridReadOnly() || row < 0 || row >= DBGridEh1->rowCount())
        return true;
    const auto text = writeOffFigureRefusal(itemLines()[row]);
    if (!text)
        return true;
    ShowMsg(2, 1, *text);
    DBGridEh1->setValue(row, bill_othhx::ThisField, 0.0);
    return false;
}

// mayAppendFundLine gets the row count and the current line's source number. A grid that has no
// source field yet first receives the Fields columns from an empty setLines, and the new row
// becomes current.
void TBill_othhxfrm::addAdvanceLine()
{
    const int current = DBGridEh2->currentRowIndex();
    const QString source = current >= 0 ? DBGridEh2->value(current, bill_othhx::SourceField).toString() : QString();
    if (DBGridEh2->isGridReadOnly() || !mayAppendFundLine(DBGridEh2->rowCount(), source))
        return;
    if (DBGridEh2->gridModel()->fieldIndex(bill_othhx::SourceField) < 0)
        setLines(DBGridEh2, {});
    DBGridEh2->setCurrentRowIndex(DBGridEh2->gridModel()->appendRow());
    Modified = true;
}

void TBill_othhxfrm::AddListClick()
{
    // Grid 1 also needs its lines opened by setLines first.
    const int current = DBGridEh1->currentRowIndex();
    const QString source = current >= 0 ? DBGridEh1->value(current, bill_othhx::SourceField).toString() : QString();
    if (!linesOpen || DBGridEh1->isGridReadOnly() || !mayAppendFundLine(DBGridEh1->rowCount(), source))
        return;
    DBGridEh1->setCurrentRowIndex(DBGridEh1->gridModel()->appendRow());
    Modified = true;
}

// ---------------------------------------------------------------------------
// focus, keys, pickers

DataGrid *TBill_othhxfrm::gridOf(QWidget *w) const
{
    // Returns the grid that is w or holds it; a null w gives null.
    for (DataGrid *g : {DBGridEh1, DBGridEh2})
        if (w && (w == g || g->isAncestorOf(w)))
            return g;
    return nullptr;
}

// Focus that moves to another window is ignored; a null now counts as leaving any grid. Leaving
// grid 2 checks its current line, then the grid that was left returns to the shared source row.
// btre stays enabled only while a grid has the focus.
void TBill_othhxfrm::focusMoved(QWidget *now)
{
    // A grid's own pop-up menu takes the focus for a moment only.
    if (now && (now == Pop1 || now == Pop2 || qobject_cast<QMenu *>(now)))
        return;
    DataGrid *g = gridOf(now);
    if (!g && now && now->window() != window())
        return;
    // Leaving a grid, also for the other grid: grid 1 finishes the line being
    // typed, and either goes back to the line the cursor last moved to.
    if (m_lastGrid && g != m_lastGrid && !m_loading) {
        if (m_lastGrid == DBGridEh2)
            checkAdvanceLine(DBGridEh2->currentRowIndex());
        backToCurrentSource(m_lastGrid);
    }
    m_lastGrid = g;
    btre->setEnabled(g != nullptr);
}

// Does nothing while loading, when no source number is held, or when the cursor is already on that
// row.
void TBill_othhxfrm::backToCurrentSource(DataGrid *grid)
{
    // The number is shared by both grids: one the grid does not hold moves nothing.
    const int row = CurrentSourceNumber.isEmpty()
                        ? -1
                        : grid->gridModel()->locate(bill_othhx::SourceField, CurrentSourceNumber);
    if (!m_loading && row >= 0 && row != grid->currentRowIndex())
        grid->setCurrentRowIndex(row);
}

bool TBill_othhxfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (!DBGridEh2) // the frame's edits report before the window's own parts exist
        return TBasemdibillcwfrm::eventFilter(watched, event);
    // The frame's states switch 选源单 on; it serves only a grid that has the focus.
    if (watched == btre && event->type() == QEvent::EnabledChange && btre->isEnabled()
        && !gridOf(QApplication::focusWidget()))
        btre->setEnabled(false);
    auto *w = qobject_cast<QWidget *>(watched);
    // Grid 2 itself or a child of its viewport, which is where its in-place editors live.
    const bool inAdvances = watched == DBGridEh2 || (w && w->parentWidget() == DBGridEh2->viewport());
    if (inAdvances && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter becomes a carriage return and any other key its first typed character; keys with
        // no text, such as arrows, pass on untouched.
        const QChar ch = enter ? QChar(u'\r') : (key->text().isEmpty() ? QChar() : key->text().at(0));
        if (ch.isNull() || DBGridEh2->isGridReadOnly())
            return false;
        const int row = DBGridEh2->currentRowIndex();
        FundGridLine line;
        line.linesOpen = true;
        line.gridEditable = !DBGridEh2->isHidden() && !DBGridEh2->isGridReadOnly();
        line.oldbillnum = row >= 0 ? DBGridEh2->value(row, bill_othhx::SourceField).toString() : QString();
        auto *editor = qobject_cast<QLineEdit *>(watched);
        // filterFundGridKey decides from the column, the character and the line. A request for
        // sources opens the picker for grid 2 and swallows the key; otherwise the key is swallowed
        // when it is not accepted.
        const FundGridKeyResult r = filterFundGridKey(AdvanceGridColumn, ch, line, editor ? editor->text() : QString());
        if (r.pickSources) {
            m_lastGrid = DBGridEh2;
            btreClick();
            return true;
        }
        return !r.accept;
    }
    // Grid 2's other events skip the frame's filter and take QObject's default handling.
    if (inAdvances)
        return QObject::eventFilter(watched, event);
    return TBasemdibillcwfrm::eventFilter(watched, event);
}

bool TBill_othhxfrm::finishSourceLineEntry()
{
    // Grid 2's exit before a save: the cell taken over, then back to the source line.
    if (!TBasemdibillcwfrm::finishSourceLineEntry())
        return false;
    backToCurrentSource(DBGridEh1);
    return true;
}

// Serves the grid with the focus, else the last grid used; false when there is neither or the
// frame refuses.
bool TBill_othhxfrm::btreClick()
{
    if (!TBasemdibillcwfrm::btreClick())
        return false;
    DataGrid *grid = gridOf(QApplication::focusWidget());
    if (!grid)
        grid = m_lastGrid;
    return grid && pickSourcesFor(grid);
}

void TBill_othhxfrm::pickSourceBills()
{
    // Enter in grid 2's empty source cell.
    m_lastGrid = DBGridEh1;
    btreClick();
}

// Refused in browse and without both a party name and a party code. The picker gets the numbers
// already in this grid, and grid 2 uses the advance pick kind. addSourceLines returns how many
// lines it added and moves current; with none added the grid stays untouched. The current line's
// source becomes the shared number.
bool TBill_othhxfrm::pickSourcesFor(DataGrid *grid)
{
    if (EditState == BillBrowse) {
        ShowMsg(2, 1, QStringLiteral("当前状态为：浏览模式"), QStringLiteral("请在新增或编辑状态下选择源单！"));
        return false;
    }
    const WriteOffKind &kind = currentKind();
    if (partyEdit()->text().trimmed().isEmpty() || partyCode().trimmed().isEmpty()) {
        ShowMsg(2, 1, kind.missingParty);
        partyEdit()->setFocus();
        return false;
    }
    QVector<FundBillLine> lines = linesOf(grid);
    QStringList existing;
    for (const FundBillLine &l : std::as_const(lines))
        existing << l.oldbillnum;
    const bool advances = grid == DBGridEh2;
    const QVector<SourceBillRow> picked =
        SelectSourceBills(kind.pickerCaller, partyCode(), partyEdit()->text().trimmed(),
                          advances ? kind.advancePickKind : kind.itemPickKind, existing, this);
    if (picked.isEmpty())
        return false;
    int current = grid->currentRowIndex();
    if (addSourceLines(lines, current, picked) == 0)
        return false;
    setLines(grid, lines);
    grid->setCurrentRowIndex(current);
    CurrentSourceNumber = grid->value(current, bill_othhx::SourceField).toString();
    m_lastGrid = grid;
    Modified = true;
    return true;
}

// autoAllocateWriteOff edits copies of both grids; a refusal leaves the grids as they were.
void TBill_othhxfrm::btskClick()
{
    if (EditState == BillBrowse)
        return;
    QVector<FundBillLine> advances = advanceLines(), items = itemLines();
    if (const auto refusal = autoAllocateWriteOff(currentKind(), advances, items)) {
        ShowMsg(2, 1, refusal->text);
        return;
    }
    setLines(DBGridEh2, advances);
    setLines(DBGridEh1, items);
    Modified = true;
}

// The code is compared before and after the frame handles the edit: a code going from A to B, or
// to empty, drops both grids, while A staying A keeps them.
void TBill_othhxfrm::partyEditLeft(QLineEdit *edit)
{
    const bool watched = edit == kh || edit == gys;
    const QString before = watched ? (edit == kh ? KhNum : GysNum) : QString();
    TBasemdibillcwfrm::partyEditLeft(edit);
    // A typed change of party drops both grids as the button does.
    if (watched && !m_loading && EditState != BillBrowse) {
        const QString after = edit == kh ? KhNum : GysNum;
        if (after.isEmpty() || after != before)
            dropBothGrids();
    }
}

// ---------------------------------------------------------------------------
// show, load, layouts

void TBill_othhxfrm::showLayouts()
{
    // Stored layouts load on first show; while the window is up, a user's moves are kept. The
    // amount formats are applied again once the layouts have loaded.
    const QString format = MakeDisplayFormat(loginContext().AmountDecimals);
    for (DataGrid *g : {DBGridEh1, DBGridEh2})
        if (const int c = g->columnOf(bill_othhx::ThisField); c >= 0)
            g->setColumnDisplayFormat(c, format);
    // Once the window is up, columns the user moved stay where they are
    // (a new bill included) until the close stores them.
    if (!(isVisible() && AdvanceGridLayoutChanged)) {
        LoadGridLayout(bill_othhx::LayoutKey, DBGridEh2);
        AdvanceGridLayoutChanged = false;
    }
    if (!(isVisible() && LayoutChanged)) {
        LoadGridLayout(bill_othhx::ItemLayoutKey, DBGridEh1);
        LayoutChanged = false;
    }
    applyAdvanceFormats();
}

void TBill_othhxfrm::createGridLayouts()
{
    // Each grid gets a default layout under its own key.
    CreateDefaultGridLayout(bill_othhx::LayoutKey, DBGridEh2);
    CreateDefaultGridLayout(bill_othhx::ItemLayoutKey, DBGridEh1);
}

void TBill_othhxfrm::applyAdvanceFormats()
{
    const QString format = MakeDisplayFormat(loginContext().AmountDecimals);
    for (const char *f : {"oldtotsum", "yessum", "nosum", "thissum"})
        if (const int c = DBGridEh2->columnOf(QString::fromLatin1(f)); c >= 0)
            DBGridEh2->setColumnDisplayFormat(c, format);
}

// The combo returns to index 0 under m_loading, the bill becomes an empty customer write-off, and
// Modified is cleared last so these changes do not count.
void TBill_othhxfrm::FormShow()
{
    TBasemdibillcwfrm::FormShow();
    if (!DBGridEh2)
        return; // the frame's constructor: the window's own parts come later
    m_loading = true;
    cb1->setCurrentIndex(0);
    m_loading = false;
    m_shownKind = 0;
    applyKind(customerWriteOff(), true);
    showLayouts();
    Modified = false;
}

// A stored kind that writeOffKindOf does not know is shown as a customer write-off. The whole fill
// runs under m_loading, so line checks and cursor returns stay quiet. The party goes to the kind's
// side and the other side is emptied; both grids start on row 0 and the shared number comes from
// grid 2's first line.
bool TBill_othhxfrm::LoadBill(const QString &number)
{
    StoredWriteOff stored;
    if (ReadWriteOffBill(number.trimmed(), stored) != ReadResult::Found)
        return false;
    const WriteOffBill &b = stored.bill;
    const WriteOffKind &kind = writeOffKindOf(b.kind) ? *writeOffKindOf(b.kind) : customerWriteOff();
    m_loading = true;
    Billnum->setText(b.billnum);
    showStoredDate(Billdate, b.billdate);
    cb1->setCurrentIndex(kind.supplier ? 1 : 0);
    m_shownKind = cb1->currentIndex();
    applyKind(kind, false, true);
    KhNum = kind.supplier ? QString() : b.party;
    GysNum = kind.supplier ? b.party : QString();
    kh->setText(kind.supplier ? QString() : b.partyName);
    gys->setText(kind.supplier ? b.partyName : QString());
    YgNum = b.ygnum;
    yg->setText(stored.handlerName);
    BmNum = b.bmnum;
    bm->setText(stored.departmentName);
    czy->setText(stored.czy);
    zy->setText(b.zy);
    pjnum->setText(b.pjnum);
    setLines(DBGridEh2, b.advances);
    setLines(DBGridEh1, b.items);
    for (DataGrid *g : {DBGridEh1, DBGridEh2})
        if (g->rowCount() > 0)
            g->setCurrentRowIndex(0);
    CurrentSourceNumber = DBGridEh2->rowCount() > 0 ? DBGridEh2->value(0, bill_othhx::SourceField).toString() : QString();
    m_loading = false;
    return true;
}

bool TBill_othhxfrm::showBill(const QString &number) { return LoadBill(number); }

void TBill_othhxfrm::clearBill()
{
    // The frame's clear runs under m_loading, grid 2 is emptied as well, and the current kind is
    // kept with its labels.
    m_loading = true;
    TBasemdibillcwfrm::clearBill();
    DBGridEh2->gridModel()->clearRows();
    m_loading = false;
    applyKind(currentKind(), false);
}

// The dialog works on grid 2 when it has the focus or was the last grid used, and on grid 1
// otherwise. Its result 1 means a change: the moved flag is dropped and FormShow loads the layouts
// again.
bool TBill_othhxfrm::BtalClick()
{
    if (!TBasemdibillcwfrm::BtalClick())
        return false;
    // The column dialog edits the focused grid's layout; a change starts anew.
    const bool advances = gridOf(QApplication::focusWidget()) == DBGridEh2 || m_lastGrid == DBGridEh2;
    const QString &key = advances ? bill_othhx::LayoutKey : bill_othhx::ItemLayoutKey;
    DataGrid *grid = advances ? DBGridEh2 : DBGridEh1;
    bool &moved = advances ? AdvanceGridLayoutChanged : LayoutChanged;
    // The dialog lists the columns as they are on screen.
    if (moved && SaveGridLayout(key, grid))
        moved = false;
    CreateDefaultGridLayout(key, grid);
    if (EditGridColumns(key, grid, 1) == 1) {
        moved = false;
        FormShow();
    }
    return true;
}

void TBill_othhxfrm::closeEvent(QCloseEvent *event)
{
    // The flags are read before the frame's close runs; the layouts are stored only when the close
    // is accepted.
    const bool itemsMoved = LayoutChanged, advancesMoved = AdvanceGridLayoutChanged;
    TBasemdibillcwfrm::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (itemsMoved)
        SaveGridLayout(bill_othhx::ItemLayoutKey, DBGridEh1);
    if (advancesMoved)
        SaveGridLayout(bill_othhx::LayoutKey, DBGridEh2);
}

// ---------------------------------------------------------------------------
// new, edit, save, delete

bool TBill_othhxfrm::BaddClick()
{
    // A new bill always starts as a customer write-off with empty grids, unmodified, with the
    // focus on the customer edit.
    if (!TBasemdibillcwfrm::BaddClick())
        return false;
    m_loading = true;
    cb1->setCurrentIndex(0);
    m_loading = false;
    applyKind(customerWriteOff(), true);
    Modified = false;
    kh->setFocus();
    return true;
}

bool TBill_othhxfrm::BqxClick()
{
    // The frame's result is not checked, so this always returns true; the labels get their colon
    // only once the state is back to browse.
    TBasemdibillcwfrm::BqxClick();
    applyKind(currentKind(), false, EditState == BillBrowse);
    return true;
}

bool TBill_othhxfrm::BeditClick()
{
    if (!TBasemdibillcwfrm::BeditClick())
        return false;
    // CheckWriteOffChange can refuse the edit; then the window stays in browse.
    if (!CheckWriteOffChange(Billnum->text().trimmed(), FundWrite::Edit))
        return false;
    SetEditState();
    if (DBGridEh2->rowCount() > 0)
        DBGridEh2->setCurrentRowIndex(0);
    // The kind is fixed once saved.
    cb1->setEnabled(false);
    return true;
}

// Nothing is saved while the figure guard refuses the editor's text. commitData is a protected
// slot of the item view, so it is called by name. After this, grid 2's current line is checked and
// the cursor returns to the shared source.
bool TBill_othhxfrm::BsaveClick()
{
    FigureCellGuard *advanceFigures = FigureCellGuard::of(DBGridEh2);
    if (advanceFigures && !advanceFigures->editorHoldsFigure())
        return false;
    // The caret in the advances: that cell is left first, as a click
    // elsewhere would leave it, and a refused line stops the save there.
    if (gridOf(focusWidget()) == DBGridEh2 && !DBGridEh2->isGridReadOnly()
        && !finishGridEntry(DBGridEh2, [this](int row) { return checkAdvanceLine(row); }))
        return false;
    if (!TBasemdibillcwfrm::BsaveClick())
        return false;
    // Grid 1's exit: the cell being typed is taken over and its line checked.
    if (QWidget *editor = DBGridEh2->inPlaceEditor())
        QMetaObject::invokeMethod(DBGridEh2, "commitData", Q_ARG(QWidget *, editor));
    checkAdvanceLine(DBGridEh2->currentRowIndex());
    backToCurrentSource(DBGridEh2);

    WriteOffBill bill;
    // A new bill sends an empty number; the number shown afterwards is whatever WriteWriteOffBill
    // leaves in bill.billnum. The party code is sent only while the party edit holds text.
    bill.billnum = EditState == BillNew ? QString() : Billnum->text().trimmed();
    bill.billdate = Billdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.kind = currentKind().text;
    bill.party = partyEdit()->text().trimmed().isEmpty() ? QString() : partyCode();
    bill.partyName = partyEdit()->text();
    bill.ygnum = YgNum;
    bill.bmnum = BmNum;
    bill.pjnum = pjnum->text();
    bill.zy = zy->text();
    bill.advances = advanceLines();
    bill.items = itemLines();
    const auto refusal = writeOffSaveRefusal(bill);
    // Lines without a source that the walk passed are gone, as it left them.
    setLines(DBGridEh2, bill.advances);
    setLines(DBGridEh1, bill.items);
    if (refusal) {
        // A refusal with no text stops the save without a message.
        if (refusal->text.isEmpty())
            return false;
        ShowMsg(2, 1, refusal->text);
        switch (refusal->focus) {
        case WriteOffFocus::Party:
            partyEdit()->setFocus();
            break;
        case WriteOffFocus::Handler:
            yg->setFocus();
            break;
        case WriteOffFocus::Advances:
            DBGridEh2->setFocus();
            break;
        case WriteOffFocus::Items:
            DBGridEh1->setFocus();
            break;
        case WriteOffFocus::None:
            break;
        }
        return false;
    }
    // The writer has shown why when it did not write: the window keeps what it shows.
    if (!WriteWriteOffBill(bill, PendingLogAction))
        return false;
    Billnum->setText(bill.billnum);
    // The saved kind becomes the one that kindChosen returns to; navigation reloads at the saved
    // number.
    m_shownKind = cb1->currentIndex();
    SetSavedState();
    reloadNavigation(bill.billnum);
    applyKind(currentKind(), false, true);
    return true;
}

bool TBill_othhxfrm::BdelClick()
{
    if (!TBasemdibillcwfrm::BdelClick())
        return false;
    const QString number = Billnum->text().trimmed();
    if (!CheckWriteOffChange(number, FundWrite::Delete))
        return false;
    if (ShowMsg(1, 2, QStringLiteral("确认删除此单据吗？")) != 1)
        return false;
    // ClearAfterDelete handles the frame's parts; grid 2 is emptied and locked here.
    if (!DeleteWriteOffBill(number))
        return false;
    ClearAfterDelete();
    DBGridEh2->gridModel()->clearRows();
    DBGridEh2->setGridReadOnly(true);
    return true;
}

// The owner is not used. When the window is already open, number and mode are ignored.
TBill_othhxfrm *ShowWriteOffBill(const QString &, const QString &number, int mode)
{
    // Only the menu opens the window; an open one is only brought to the front.
    if (Bill_othhxfrm) {
        bringMdiChildToFront(Bill_othhxfrm);
        Bill_othhxfrm->setFocus();
        return Bill_othhxfrm;
    }
    TBill_othhxfrm *w = OpenMdiChild(Bill_othhxfrm);
    w->openBill(number, mode);
    return w;
}
