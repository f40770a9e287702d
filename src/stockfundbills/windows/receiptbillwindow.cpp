/*
 * Receipt and payment windows built over a FundSide, which supplies the tables, captions, kinds
 * and messages of one settlement side. kindOf turns the side into the frame's BillKind, and the
 * constructor adds the source-bill, view and allocation tools. The kind chosen in cb1 goes through
 * applyKind, which decides which buttons work, how the amount columns are titled and coloured, and
 * whether the bill has lines at all. Picking, settling and allocating all read the grid with
 * gridLines, change the lines, and write them back with setGridLines. A save builds a ReceiptBill,
 * asks receiptSaveRefusal, writes with WriteReceiptBill, then narrows the navigation list.
 * m_loading is raised while the window changes cb1 itself, so kindChosen ignores those changes.
 */
#include "stockfundbills/windows/receiptbillwindow.h"

#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "stockfundbills/receiptbills.h"
#include "stockfundbills/windows/adjustbillwindow.h"
#include "stockfundbills/windows/sel_headbillfrm.h"
#include "tradebills/windows/bill_goodsinbackfrm.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsoutbackfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/tradebillparts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

// The open windows, if any; each destructor resets its pointer only when it still points at that
// window.
QPointer<TBill_getfrm> Bill_getfrm;
QPointer<TBill_payfrm> Bill_payfrm;

namespace {

// Field of the source-number column; handlers compare it with column fields case-insensitively.
const QString SourceField = QStringLiteral("oldbillnum");

QString numberText(double x) { return amountText(x); }

// The source bill a line names, opened read-only: by its kind, or by the
// number's code for lines a goods bill generated (their kind is the
// settlement's own, "销售收款" and the like).
enum class SourceWindow { None, Opening, SalesOut, SalesReturn, PurchaseIn, PurchaseReturn, ReceivableAdjust, PayableAdjust };

// The type text is checked first and the number's code only after. For example, type "销售收款" with
// number " xsck0012" matches no type, and its code becomes "XSCK", giving SalesOut. A blank type
// with an unknown code gives None, and the view button then does nothing.
SourceWindow sourceWindowOf(const QString &type, const QString &number)
{
    const QString t = type.trimmed();
    if (t == u"期初数据")
        return SourceWindow::Opening;
    if (t == u"销售出库")
        return SourceWindow::SalesOut;
    if (t == u"销售退货")
        return SourceWindow::SalesReturn;
    if (t == u"采购入库")
        return SourceWindow::PurchaseIn;
    if (t == u"采购退货")
        return SourceWindow::PurchaseReturn;
    if (t == u"应收款增加" || t == u"应收款减少")
        return SourceWindow::ReceivableAdjust;
    if (t == u"应付款增加" || t == u"应付款减少")
        return SourceWindow::PayableAdjust;
    // Only the first four characters of the trimmed number count, upper-cased, so lower-case
    // numbers match too.
    const QString code = number.trimmed().left(4).toUpper();
    if (code == u"XSCK")
        return SourceWindow::SalesOut;
    if (code == u"XSTH")
        return SourceWindow::SalesReturn;
    if (code == u"CGRK")
        return SourceWindow::PurchaseIn;
    if (code == u"CGTH")
        return SourceWindow::PurchaseReturn;
    return SourceWindow::None;
}

} // namespace

// Builds the frame's description of the bill from the side: tables, views, party panel, lookup,
// kind list and the nine line columns.
BillKind ReceiptBillWindow::kindOf(const FundSide &side)
{
    const SettlementTables &t = side.tables;
    BillKind k;
    k.caption = side.caption;
    k.code = t.code;
    k.headerTable = t.header;
    k.headerView = side.headerView;
    k.lineView = t.lines;
    // Opening and a delete list every bill; a save narrows the list to the bills written here.
    k.navigationSql = QStringLiteral("select billnum from %1 order by billnum").arg(side.headerView);
    // Only a partyKind of exactly "kh" is the customer side; any other value is handled as the
    // supplier side.
    k.customerSide = side.partyKind == u"kh";
    k.lookupPartyPanels = k.customerSide ? 1 : 0;
    // Generated bills are not offered: they are changed through their goods bill.
    k.lookupBase = QStringLiteral("select * from %1 where oldtrue=0").arg(side.headerView);
    k.lookupUseBase = true;
    k.choiceCaption = side.kindCaption;
    for (const FundKind &kind : side.kinds)
        k.choiceItems << kind.text;
    k.warehouseCaption.clear();
    // The column names are held in named byte arrays so the character pointers passed to
    // lineColumn stay valid while the list is built.
    const QByteArray yes = t.yesColumn.toLatin1(), no = t.noColumn.toLatin1(), discount = t.discountColumn.toLatin1(),
                     settled = t.thisColumn.toLatin1();
    k.lineColumns = {lineColumn("oldbillnum", QStringLiteral("源单编号*"), 130, true),
                     lineColumn("oldbilldate", QStringLiteral("单据日期"), 80, true),
                     lineColumn("oldbilltype", QStringLiteral("单据类型"), 80, true),
                     lineColumn("oldtotsum", QStringLiteral("总金额"), 80, true, LineDecimals::Amount, true),
                     lineColumn(discount.constData(), side.columns.discount, 70, true, LineDecimals::Amount, true),
                     lineColumn(yes.constData(), side.columns.yes, 80, true, LineDecimals::Amount, true),
                     lineColumn(no.constData(), side.columns.no, 80, true, LineDecimals::Amount, true),
                     lineColumn(settled.constData(), side.columns.thisAmount + QStringLiteral("*"), 90, false, LineDecimals::Amount,
                                true),
                     lineColumn("rem", QStringLiteral("备注"), 120)};
    return k;
}

ReceiptBillWindow::ReceiptBillWindow(const FundSide &side, QWidget *parent)
    : TBasemdibillcwfrm(kindOf(side), parent), m_side(side)
{
    const bool customer = side.partyKind == u"kh";
    // The customer side hides the supplier edit and its button; the other side hides the
    // customer's.
    setHeaderEditShown(customer ? gys : kh, false, customer ? btgys : btkh);
    setHeaderLabel(partyEdit(), side.partyCaption);
    setHeaderLabel(sfkje, side.amountCaption);
    setHeaderLabel(yhje, QStringLiteral("优惠金额 ："));
    setHeaderLabel(zy, QStringLiteral("摘  要 ："));

    btre->setText(QStringLiteral("选源单"));
    btsk->setText(QStringLiteral("合计"));
    btsk->show();
    Btzdfk->show();
    // If the tool panel's layout is not a box layout, the two new buttons are still created but
    // not placed among the tools.
    auto *tools = qobject_cast<QBoxLayout *>(Panel1->layout());
    btsee = makeToolButton(Panel1, QStringLiteral("查看源单"), "btsee", QStyle::SP_FileDialogInfoView);
    btft = makeToolButton(Panel1, QStringLiteral("分摊"), "btft", QStyle::SP_ArrowDown);
    if (tools) {
        // The allocate button goes right after the total button. The position of btre is read
        // after that insertion, so the view button lands right after btre whatever shifted.
        const int at = tools->indexOf(btsk);
        tools->insertWidget(at + 1, btft);
        tools->insertWidget(tools->indexOf(btre) + 1, btsee);
    }
    // The ellipsis is set only when the grid has a source-number column.
    if (const int c = DBGridEh1->columnOf(SourceField); c >= 0)
        DBGridEh1->column(c).ellipsis = true;

    // The total button and Btzdfk run the same settling.
    connect(btsk, &QToolButton::clicked, this, &ReceiptBillWindow::settleClick);
    connect(Btzdfk, &QToolButton::clicked, this, &ReceiptBillWindow::settleClick);
    connect(btft, &QToolButton::clicked, this, &ReceiptBillWindow::allocateClick);
    connect(btsee, &QToolButton::clicked, this, &ReceiptBillWindow::btseeClick);
    connect(cb1, &QComboBox::activated, this, &ReceiptBillWindow::kindChosen);
    // Every use of the party's button drops the lines, a cancelled pick too:
    // the lines settle the party's own bills.
    connect(customer ? btkh : btgys, &QToolButton::clicked, this, [this] {
        // Advance kinds have no lines, so there is nothing to drop.
        if (!currentKind().advance)
            dropLines();
    });
    // Only the source-number column opens the source picker; ellipses of other columns are ignored
    // here.
    connect(DBGridEh1, &DataGrid::ellipsisClicked, this, [this](int, int column) {
        if (DBGridEh1->column(column).field.compare(SourceField, Qt::CaseInsensitive) == 0)
            pickSourceBills();
    });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && DBGridEh1->column(index.column()).field.compare(SourceField, Qt::CaseInsensitive) == 0)
            pickSourceBills();
    });
    // Starts in the first kind's look; fresh is false, so the amount edits are not reset here.
    applyKind(0, false);
    resize(818, 530);
}

QLineEdit *ReceiptBillWindow::partyEdit() const { return m_side.partyKind == u"kh" ? kh : gys; }
// Returns a reference to the frame's code field, so LoadBill can store the party through it.
QString &ReceiptBillWindow::partyCode() { return m_side.partyKind == u"kh" ? KhNum : GysNum; }

// An index outside 0 to 2, such as -1 on an empty combo, falls back to the first kind.
const FundKind &ReceiptBillWindow::currentKind() const
{
    const int i = cb1->currentIndex();
    return m_side.kinds[std::size_t(i >= 0 && i < 3 ? i : 0)];
}

QVector<FundBillLine> ReceiptBillWindow::gridLines() const
{
    const SettlementTables &t = m_side.tables;
    QVector<FundBillLine> lines;
    for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
        FundBillLine l;
        l.oldbillnum = DBGridEh1->value(r, SourceField).toString();
        l.oldbilltype = DBGridEh1->value(r, QStringLiteral("oldbilltype")).toString();
        l.oldbilldate = DBGridEh1->value(r, QStringLiteral("oldbilldate")).toString();
        l.oldTotsum = DBGridEh1->value(r, QStringLiteral("oldtotsum")).toDouble();
        l.yes = DBGridEh1->value(r, t.yesColumn).toDouble();
        l.discount = DBGridEh1->value(r, t.discountColumn).toDouble();
        l.no = DBGridEh1->value(r, t.noColumn).toDouble();
        l.thisAmount = DBGridEh1->value(r, t.thisColumn).toDouble();
        l.rem = DBGridEh1->value(r, QStringLiteral("rem")).toString();
        lines << l;
    }
    return lines;
}

// Replaces all rows and keeps the cursor near where it was. For example, a cursor on row 5 with
// three new lines goes to row 2, and a cursor of -1 goes to row 0. Setting lines also marks them
// open.
void ReceiptBillWindow::setGridLines(const QVector<FundBillLine> &lines)
{
    const SettlementTables &t = m_side.tables;
    const int current = DBGridEh1->currentRowIndex();
    QVector<QVector<QVariant>> rows;
    for (const FundBillLine &l : lines)
        rows << QVector<QVariant>{l.oldbillnum, l.oldbilltype, l.oldbilldate, l.oldTotsum, l.yes,
                                  l.discount,   l.no,          l.thisAmount,  l.rem};
    DBGridEh1->setRows({SourceField, QStringLiteral("oldbilltype"), QStringLiteral("oldbilldate"),
                        QStringLiteral("oldtotsum"), t.yesColumn, t.discountColumn, t.noColumn, t.thisColumn,
                        QStringLiteral("rem")},
                       rows);
    linesOpen = true;
    if (!lines.isEmpty())
        DBGridEh1->setCurrentRowIndex(std::clamp(current, 0, int(lines.size()) - 1));
}

// Does nothing when the lines are closed or already empty, so Modified is only raised when rows
// are really removed.
void ReceiptBillWindow::dropLines()
{
    if (!linesOpen || DBGridEh1->rowCount() == 0)
        return;
    DBGridEh1->gridModel()->clearRows();
    CurrentSourceNumber.clear();
    Modified = true;
}

// Puts the window in the look of a kind. With fresh, the amounts are zeroed and an empty editable
// grid is opened.
void ReceiptBillWindow::applyKind(int index, bool fresh)
{
    const FundKind &kind = m_side.kinds[std::size_t(index >= 0 && index < 3 ? index : 0)];
    const bool settles = !kind.advance;
    btre->setEnabled(settles);
    btsee->setEnabled(settles && !kind.refund);
    btsk->setEnabled(settles);
    Btzdfk->setEnabled(settles);
    btft->setEnabled(settles);
    // Advances and refunds carry no discount.
    yhje->setEnabled(!kind.advance && !kind.refund);
    // Advances and refunds force the discount to 0 even when the bill is not fresh, for example
    // when a stored bill is shown.
    if (fresh || kind.advance || kind.refund)
        yhje->setText(QStringLiteral("0"));
    if (fresh)
        sfkje->setText(QStringLiteral("0"));

    showKindColumns(kind);
    setHeaderLabel(sfkje, kind.refund ? m_side.refundAmountCaption : m_side.amountCaption);

    // A refund is drawn in red: its amount caption, the grid, its titles and footer.
    const QColor colour = kind.refund ? QColor(Qt::red) : QColor(Qt::black);
    if (QLabel *l = labelOf(sfkje))
        l->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    QPalette cells = DBGridEh1->palette();
    cells.setColor(QPalette::Text, colour);
    cells.setColor(QPalette::ButtonText, colour);
    DBGridEh1->setPalette(cells);
    QPalette titles = DBGridEh1->horizontalHeader()->palette();
    titles.setColor(QPalette::ButtonText, colour);
    DBGridEh1->horizontalHeader()->setPalette(titles);

    // An advance empties and locks the grid. A non-fresh settling kind keeps whatever lines the
    // grid holds.
    if (kind.advance) {
        DBGridEh1->gridModel()->clearRows();
        linesOpen = false;
        DBGridEh1->setGridReadOnly(true);
    } else if (fresh) {
        openEmptyLines();
        DBGridEh1->setGridReadOnly(false);
        CurrentSourceNumber.clear();
    }
}

// Retitles the four amount columns from the refund or normal captions and shows the discount
// column only when those captions allow it.
void ReceiptBillWindow::showKindColumns(const FundKind &kind)
{
    const FundColumnCaptions &captions = kind.refund ? m_side.refundColumns : m_side.columns;
    const SettlementTables &t = m_side.tables;
    auto title = [this](const QString &field, const QString &text) {
        if (const int c = DBGridEh1->columnOf(field); c >= 0)
            DBGridEh1->setColumnTitle(c, text);
    };
    title(t.yesColumn, captions.yes);
    title(t.discountColumn, captions.discount);
    title(t.noColumn, captions.no);
    title(t.thisColumn, captions.thisAmount);
    if (const int c = DBGridEh1->columnOf(t.discountColumn); c >= 0)
        DBGridEh1->setColumnVisible(c, captions.discountShown);
}

// A stored layout does not decide what the kind shows.
void ReceiptBillWindow::gridLayoutLoaded() { showKindColumns(currentKind()); }

void ReceiptBillWindow::kindChosen(int index)
{
    if (m_loading)
        return;
    // A bill that is not new gets back the combo index of its shown kind; the new choice is never
    // applied.
    if (EditState != BillNew) {
        // A saved bill keeps its kind: the list shows it again.
        m_loading = true;
        cb1->setCurrentIndex(m_shownKind);
        m_loading = false;
        return;
    }
    applyKind(index, true);
    partyEdit()->setFocus();
}

// Returns false unless the reader reports Found; the window is then left untouched.
bool ReceiptBillWindow::LoadBill(const QString &number)
{
    StoredReceipt stored;
    if (ReadReceiptBill(m_side, number.trimmed(), stored) != ReadResult::Found)
        return false;
    const ReceiptBill &b = stored.bill;
    m_loading = true;
    Billnum->setText(b.billnum);
    showStoredDate(Billdate, b.billdate);
    partyCode() = b.party;
    partyEdit()->setText(b.partyName);
    YgNum = b.ygnum;
    yg->setText(stored.handlerName);
    BmNum = b.bmnum;
    bm->setText(stored.departmentName);
    BankNum = b.account;
    sfkzh->setText(stored.accountName);
    // The kind is found by matching its text; a stored kind that matches none is shown as the
    // first kind.
    int index = 0;
    for (int i = 0; i < 3; ++i)
        if (m_side.kinds[std::size_t(i)].text == b.kind)
            index = i;
    cb1->setCurrentIndex(index);
    m_shownKind = index;
    sfkje->setText(numberText(b.amount));
    yhje->setText(numberText(b.discount));
    pjnum->setText(b.pjnum);
    czy->setText(stored.czy);
    zy->setText(b.zy);
    // An advance bill's lines are not loaded; applyKind below then clears and locks the grid.
    if (m_side.kinds[std::size_t(index)].advance)
        linesOpen = false;
    else
        setGridLines(b.lines);
    applyKind(index, false);
    if (DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentRowIndex(0);
    // The remembered source is taken from the first row, or left empty when there are no rows.
    CurrentSourceNumber = DBGridEh1->rowCount() > 0 ? DBGridEh1->value(0, SourceField).toString() : QString();
    m_loading = false;
    return true;
}

bool ReceiptBillWindow::showBill(const QString &number) { return LoadBill(number); }

void ReceiptBillWindow::clearBill()
{
    TBasemdibillcwfrm::clearBill();
    // An emptied window looks like the first kind again, not like the bill it showed.
    applyKind(cb1->currentIndex(), false);
}

// After the frame starts a new bill, the combo is reset under m_loading and the first kind is
// applied fresh.
bool ReceiptBillWindow::BaddClick()
{
    if (!TBasemdibillcwfrm::BaddClick())
        return false;
    m_loading = true;
    cb1->setCurrentIndex(0);
    m_loading = false;
    applyKind(0, true);
    // Modified is cleared last, so the resetting steps do not count as an edit.
    Modified = false;
    return true;
}

bool ReceiptBillWindow::BqxClick()
{
    // The frame's result is not checked; this always returns true after restoring a look.
    TBasemdibillcwfrm::BqxClick();
    // A new payment comes back in the look of its first kind (采购付款), whatever
    // the answer to the frame's question; a stored bill keeps the look of its kind.
    const bool firstLook = m_side.partyKind == u"gys" && EditState == BillNew;
    applyKind(firstLook ? 0 : cb1->currentIndex(), false);
    return true;
}

void ReceiptBillWindow::partyEditLeft(QLineEdit *edit)
{
    // The code is captured before the frame handles the edit, because the frame may change it.
    const QString before = partyCode();
    TBasemdibillcwfrm::partyEditLeft(edit);
    // A typed change of party drops the lines as the button does: they settle the former party's bills.
    if (edit == partyEdit() && !currentKind().advance && (partyCode().isEmpty() || partyCode() != before))
        dropLines();
}

// Guard order: the frame's check, browse state, a named party, then a settling kind.
bool ReceiptBillWindow::btreClick()
{
    if (!TBasemdibillcwfrm::btreClick())
        return false;
    if (EditState == BillBrowse) {
        ShowMsg(2, 1, QStringLiteral("当前状态为：浏览模式"), QStringLiteral("请在新增或编辑状态下选择源单！"));
        return false;
    }
    if (partyEdit()->text().trimmed().isEmpty() || partyCode().trimmed().isEmpty()) {
        ShowMsg(2, 1, m_side.missingParty);
        partyEdit()->setFocus();
        return false;
    }
    if (currentKind().advance)
        return false;
    // The source numbers already on the bill are passed to the picker together with the party and
    // the kind text.
    QVector<FundBillLine> lines = gridLines();
    QStringList existing;
    for (const FundBillLine &l : std::as_const(lines))
        existing << l.oldbillnum;
    const QVector<SourceBillRow> picked =
        SelectSourceBills(objectName(), partyCode(), partyEdit()->text().trimmed(), currentKind().text, existing, this);
    if (picked.isEmpty())
        return false;
    int current = DBGridEh1->currentRowIndex();
    // When no line is added, the grid is left as it was and Modified is not raised.
    if (addSourceLines(lines, current, picked) == 0)
        return false;
    setGridLines(lines);
    DBGridEh1->setCurrentRowIndex(current);
    CurrentSourceNumber = DBGridEh1->value(current, SourceField).toString();
    Modified = true;
    return true;
}

void ReceiptBillWindow::pickSourceBills() { btreClick(); }

void ReceiptBillWindow::settleClick()
{
    // Nothing happens in browse state, on an advance, or when the amount edits do not hold
    // figures.
    if (EditState == BillBrowse || currentKind().advance || !amountEditsHoldFigures())
        return;
    if (yhje->text().trimmed().isEmpty())
        yhje->setText(QStringLiteral("0"));
    // With closed lines, only the blank discount has been set to "0".
    if (!linesOpen)
        return;
    QVector<FundBillLine> lines = gridLines();
    // When settleInFull gives no amount, the lines are still written back but the amount edit
    // keeps its text.
    const std::optional<double> amount = settleInFull(lines, fundAmountOf(yhje->text()));
    setGridLines(lines);
    if (amount)
        sfkje->setText(numberText(*amount));
    Modified = true;
}

// Spreads the header amount and discount over the lines. The party and amount must be filled
// first, and each missing one is reported with the side's own message.
void ReceiptBillWindow::allocateClick()
{
    if (EditState == BillBrowse || currentKind().advance)
        return;
    auto show = [](const FundMessage &m) { ShowMsg(m.icon, 1, m.text, m.detail); };
    if (partyEdit()->text().trimmed().isEmpty()) {
        show(m_side.allocateNoParty);
        partyEdit()->setFocus();
        return;
    }
    if (sfkje->text().trimmed().isEmpty()) {
        show(m_side.allocateNoAmount);
        sfkje->setFocus();
        return;
    }
    if (yhje->text().trimmed().isEmpty())
        yhje->setText(QStringLiteral("0"));
    if (!linesOpen || DBGridEh1->rowCount() == 0 || !amountEditsHoldFigures())
        return;
    QVector<FundBillLine> lines = gridLines();
    const Allocation a = allocateAmount(lines, fundAmountOf(sfkje->text()), fundAmountOf(yhje->text()));
    setGridLines(lines);
    Modified = true;
    // Over-allocated lines are still written back; the amount is then selected for correction.
    if (a.overAllocated) {
        show(m_side.allocateOver);
        sfkje->setFocus();
        sfkje->selectAll();
    }
}

// Opens the current line's source bill read-only in the window its kind or number code chooses.
void ReceiptBillWindow::btseeClick()
{
    const int row = DBGridEh1->currentRowIndex();
    if (!linesOpen || row < 0)
        return;
    // The payment opens its sources only while its lines are being entered.
    if (m_side.partyKind == u"gys" && DBGridEh1->isGridReadOnly())
        return;
    const QString number = DBGridEh1->value(row, SourceField).toString().trimmed();
    const QString owner = objectName();
    switch (sourceWindowOf(DBGridEh1->value(row, QStringLiteral("oldbilltype")).toString(), number)) {
    case SourceWindow::Opening:
        ShowMsg(2, 1, QStringLiteral("期初数据无源单！"));
        break;
    case SourceWindow::SalesOut:
        ShowSalesOutBill(owner, number, OpenReadOnly);
        break;
    case SourceWindow::SalesReturn:
        ShowSalesReturnBill(owner, number, OpenReadOnly);
        break;
    case SourceWindow::PurchaseIn:
        ShowPurchaseInBill(owner, number, OpenReadOnly);
        break;
    case SourceWindow::PurchaseReturn:
        ShowPurchaseReturnBill(owner, number, OpenReadOnly);
        break;
    case SourceWindow::ReceivableAdjust:
        ShowReceivableAdjustBill(owner, number, OpenReadOnly);
        break;
    case SourceWindow::PayableAdjust:
        ShowPayableAdjustBill(owner, number, OpenReadOnly);
        break;
    case SourceWindow::None:
        break;
    }
}

// Returns true to let the cursor leave. On a faulty line, it shows the message, zeroes that line's
// settled amount, moves back to the current source and returns false.
bool ReceiptBillWindow::lineColumnLeft(int row, bool strict)
{
    if (!linesOpen || DBGridEh1->isGridReadOnly() || row < 0 || row >= DBGridEh1->rowCount())
        return true;
    const SettlementTables &t = m_side.tables;
    const SourceClass cls = sourceClassOf(m_side, DBGridEh1->value(row, SourceField).toString(),
                                          DBGridEh1->value(row, QStringLiteral("oldbilltype")).toString());
    const LineFault fault = checkFundLine(cls, DBGridEh1->value(row, t.thisColumn).toDouble(),
                                          DBGridEh1->value(row, t.noColumn).toDouble());
    if (fault == LineFault::None)
        return true;
    // The kind is looked up by the combo's text; when none matches, the message is given as for a
    // kind that is not a refund.
    const FundKind *kind = m_side.kindOf(cb1->currentText().trimmed());
    const FundMessage m = lineFaultMessage(m_side, fault, !strict, kind && kind->refund);
    ShowMsg(m.icon, 1, m.text, m.detail);
    DBGridEh1->setValue(row, t.thisColumn, 0.0);
    moveToCurrentSource();
    return false;
}

void ReceiptBillWindow::AddListClick()
{
    const int current = DBGridEh1->currentRowIndex();
    const QString source = current >= 0 ? DBGridEh1->value(current, SourceField).toString() : QString();
    // Whether a new row may follow is decided by mayAppendFundLine from the row count and the
    // current row's source number.
    if (!linesOpen || DBGridEh1->isGridReadOnly() || !mayAppendFundLine(DBGridEh1->rowCount(), source))
        return;
    const int row = DBGridEh1->gridModel()->appendRow();
    DBGridEh1->setCurrentRowIndex(row);
    Modified = true;
}

// Editing needs the frame's check and CheckReceiptChange; the kind combo stays locked while
// editing.
bool ReceiptBillWindow::BeditClick()
{
    if (!TBasemdibillcwfrm::BeditClick())
        return false;
    if (!CheckReceiptChange(m_side, Billnum->text().trimmed(), FundWrite::Edit))
        return false;
    SetEditState();
    // The kind is fixed once saved.
    cb1->setEnabled(false);
    return true;
}

// Save order: the frame's checks, a visible party, empty lines removed, the refusal checks, the
// write, then the number, shown kind and navigation list are updated.
bool ReceiptBillWindow::BsaveClick()
{
    if (!TBasemdibillcwfrm::BsaveClick())
        return false;
    if (partyEdit()->isVisible() && partyEdit()->text().trimmed().isEmpty()) {
        ShowMsg(2, 1, m_side.missingParty);
        partyEdit()->setFocus();
        return false;
    }
    const FundKind &kind = currentKind();
    QVector<FundBillLine> lines;
    if (!kind.advance) {
        lines = gridLines();
        // Each question dropEmptyLines asks counts as yes only when ShowMsg returns 1.
        const bool walked = dropEmptyLines(m_side, lines, [](const QString &q) { return ShowMsg(1, 2, q) == 1; });
        // Lines dropped before a "取消" stay dropped, as the walk left them.
        setGridLines(lines);
        if (!walked)
            return false;
    }
    ReceiptBill bill;
    // A new bill goes to the writer without a number; the number shown afterwards is read back
    // from bill.billnum after the write.
    bill.billnum = EditState == BillNew ? QString() : Billnum->text().trimmed();
    bill.billdate = Billdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.party = partyCode();
    bill.partyName = partyEdit()->text();
    bill.kind = kind.text;
    bill.account = BankNum;
    bill.amount = fundAmountOf(sfkje->text());
    bill.discount = fundAmountOf(yhje->text());
    bill.ygnum = YgNum;
    bill.bmnum = BmNum;
    bill.pjnum = pjnum->text();
    bill.zy = zy->text();
    bill.lines = lines;
    // A refusal with empty text only moves the focus and shows no message.
    if (const auto refusal = receiptSaveRefusal(m_side, bill, sfkje->text())) {
        if (!refusal->message.text.isEmpty())
            ShowMsg(refusal->message.icon, 1, refusal->message.text, refusal->message.detail);
        switch (refusal->focus) {
        case ReceiptSaveFocus::Party:
            partyEdit()->setFocus();
            break;
        case ReceiptSaveFocus::Amount:
            sfkje->setFocus();
            sfkje->selectAll();
            break;
        case ReceiptSaveFocus::Discount:
            yhje->setFocus();
            yhje->selectAll();
            break;
        case ReceiptSaveFocus::Grid:
            DBGridEh1->setFocus();
            break;
        }
        return false;
    }
    // The writer has shown why when it did not write: the window keeps what it shows.
    if (!WriteReceiptBill(m_side, bill, PendingLogAction))
        return false;
    Billnum->setText(bill.billnum);
    m_shownKind = cb1->currentIndex();
    SetSavedState();
    showOnlyOwnBills(bill.billnum);
    return true;
}

// Makes the navigation list the bills with oldtrue=0 and places its row on the saved bill. For
// example, with [A, B, C] and B saved, the row is 1; when the number is not found, the row is the
// last one, 2.
void ReceiptBillWindow::showOnlyOwnBills(const QString &number)
{
    // After a save the list steps through the bills written here only.
    SqlQuery q;
    // When the query fails, the list and its row are left as they were.
    if (!OpenSQL(q, QStringLiteral("select billnum from %1 where oldtrue=0 order by billnum").arg(m_side.headerView), {}))
        return;
    QStringList numbers;
    for (int r = 0; r < q.recordCount(); ++r)
        numbers << q.valueAt(r, 0).toString();
    Adofindbill = numbers;
    AdofindbillRow = int(numbers.size()) - 1;
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers.at(i).trimmed().compare(number.trimmed(), Qt::CaseInsensitive) == 0)
            AdofindbillRow = i;
}

// Delete order: the frame's check, CheckReceiptChange, the user's confirmation, then the delete;
// any refusal leaves the bill shown.
bool ReceiptBillWindow::BdelClick()
{
    if (!TBasemdibillcwfrm::BdelClick())
        return false;
    const QString number = Billnum->text().trimmed();
    if (!CheckReceiptChange(m_side, number, FundWrite::Delete))
        return false;
    if (ShowMsg(1, 2, QStringLiteral("确认删除此单据吗？")) != 1)
        return false;
    if (!DeleteReceiptBill(m_side, number))
        return false;
    ClearAfterDelete();
    return true;
}

// ---------------------------------------------------------------------------
// the two windows

const BillKind &TBill_getfrm::kind()
{
    // Built once, on the first call, from the side description wrapped by fundKind.
    static const BillKind k = fundKind(kindOf(receiptSide()));
    return k;
}

TBill_getfrm::TBill_getfrm(QWidget *parent) : ReceiptBillWindow(receiptSide(), parent)
{
    setObjectName(QStringLiteral("Bill_getfrm"));
}

TBill_getfrm::~TBill_getfrm()
{
    // The global is cleared only if it still points at this window, not at a newer one.
    if (Bill_getfrm == this)
        Bill_getfrm = nullptr;
}

const BillKind &TBill_payfrm::kind()
{
    static const BillKind k = fundKind(kindOf(paymentSide()));
    return k;
}

TBill_payfrm::TBill_payfrm(QWidget *parent) : ReceiptBillWindow(paymentSide(), parent)
{
    setObjectName(QStringLiteral("Bill_payfrm"));
}

TBill_payfrm::~TBill_payfrm()
{
    if (Bill_payfrm == this)
        Bill_payfrm = nullptr;
}

TBill_getfrm *ShowReceiptBill(const QString &, const QString &number, int mode)
{
    // The owner is not used; the last argument is true exactly when a non-blank number was given.
    return ShowBillWindow(Bill_getfrm, number, mode, !number.trimmed().isEmpty());
}

TBill_payfrm *ShowPaymentBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_payfrm, number, mode, !number.trimmed().isEmpty());
}
