// The line grid: its columns and formats, adding and dropping lines, the keys
// typed into it, the line rule on leaving a cell, and the warehouse the lines follow.

#include "tradebills/windows/basemdibillfrm.h"

#include "masterdata/windows/sel_ckfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/figureedit.h"

#include <QLineEdit>

#include <utility>

namespace {

const QColor ReadOnlyBackground(0xec, 0xec, 0xec);

// The grid columns of a line description, after the line number with "合计".
QList<GridColumn> gridColumnsOf(const QList<BillLineColumn> &lines)
{
    QList<GridColumn> cols = {billLineNumberColumn()};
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

GridColumn billLineNumberColumn()
{
    GridColumn number;
    number.title = QStringLiteral("序号");
    number.rowNumber = true;
    number.readOnly = true;
    number.width = 36;
    number.footer = FooterKind::Text;
    number.footerText = QStringLiteral("合计");
    return number;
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

bool TBasemdibillfrm::leaveLineCell(int row, bool strict)
{
    if (m_lineRuleRunning)
        return true;
    m_lineRuleRunning = true;
    const bool stands = lineColumnLeft(row, strict);
    m_lineRuleRunning = false;
    if (!stands)
        noteRefusal(DBGridEh1);
    return stands;
}

bool TBasemdibillfrm::finishGridEntry(DataGrid *grid, const std::function<bool(int)> &checkLine)
{
    const QModelIndex cell = grid->currentIndex();
    if (!cell.isValid())
        return true;
    QWidget *editor = grid->inPlaceEditor();
    // The cell's own check first: a text that is no figure goes back there,
    // with the caret.
    if (FigureCellGuard *figures = FigureCellGuard::of(grid); editor && figures && !figures->editorHoldsFigure())
        return false;
    // The editor closes as the grid takes the focus: its text is taken over once.
    grid->setFocus();
    if (editor && grid->inPlaceEditor() == editor)
        QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget *, editor));
    const bool stands = checkLine(cell.row());
    if (stands)
        return true;
    // The caret goes back into the refused cell, which shows the line as it
    // was set back: the clerk types there again, or leaves it.
    if (cell.row() < grid->rowCount()) {
        const QModelIndex back = grid->model()->index(cell.row(), cell.column());
        grid->setCurrentIndex(back);
        grid->setFocus();
        if (editor && !grid->inPlaceEditor())
            grid->edit(back);
        if (QLineEdit *reopened = grid->inPlaceEditor())
            reopened->setFocus();
    }
    return false;
}

bool TBasemdibillfrm::finishLineEntry()
{
    // The line being typed is completed first.
    const int row = DBGridEh1->currentRowIndex();
    if (linesOpen && !DBGridEh1->isGridReadOnly() && row >= 0
        && !finishGridEntry(DBGridEh1, [this](int r) { return leaveLineCell(r, true); }))
        return false;
    if (!ck->isHidden())
        partyEditLeft(ck);
    GridModel *model = DBGridEh1->gridModel();
    for (int r = model->rowCount() - 1; r >= 0; --r) {
        if (model->value(r, QStringLiteral("goodsnum")).toString().isEmpty()
            || model->value(r, QStringLiteral("goodsname")).toString().isEmpty())
            model->removeRowAt(r);
    }
    return true;
}
