/*
 * Provides one window class shared by three line bills: other receipts, other payments and fee
 * bills. Each is described by an OtherBillKind, which kindOf turns into the frame's BillKind with
 * three line columns: item, amount and remark. The constructor hides the frame's amount, discount,
 * type and source controls. It also wires the grid's ellipsis, double-click, row change and the
 * application's focus changes to the item and remark pickers and to gridLeft. m_scrolledItem keeps
 * the item of the last row entered, so leaving the grid puts the cursor back on that item's first
 * line. The three subclasses only supply their kind and keep a global pointer to their window.
 */
#include "stockfundbills/windows/otherbillwindow.h"

#include "masterdata/windows/sel_farefrm.h"
#include "masterdata/windows/sel_qtszfrm.h"
#include "masterdata/windows/sel_zyfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/windows/help.h"
#include "tradebills/windows/tradebillparts.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QToolButton>

QPointer<TBill_othgetfrm> Bill_othgetfrm;
QPointer<TBill_othpayfrm> Bill_othpayfrm;
QPointer<TBill_othfarefrm> Bill_othfarefrm;

namespace otherbillwindow {
// The remark field name is compared without regard to case, like the item column.
const QString RemField = QStringLiteral("rem");
}

BillKind OtherBillWindow::kindOf(const OtherBillKind &other)
{
    BillKind k;
    k.caption = other.caption;
    k.code = other.code;
    k.headerTable = other.header;
    k.headerView = other.headerView;
    k.lineView = other.lineView;
    // Navigation reads bill numbers in order from the kind's header view.
    k.navigationSql = QStringLiteral("select billnum from %1 order by billnum").arg(other.headerView);
    k.customerSide = other.moneyIn;
    // Kinds with parties get both customer and supplier edits in the exclusive mode; the others
    // get none.
    k.partyMode = other.parties ? PartyMode::BothExclusive : PartyMode::None;
    k.lookupPartyPanels = other.lookupPartyPanels;
    k.warehouseCaption.clear();
    // The byte arrays are locals, so the pointers lineColumn receives from constData stay valid
    // for these calls.
    const QByteArray item = other.itemColumn.toLatin1(), amount = other.lineAmountColumn.toLatin1();
    k.lineColumns = {lineColumn(item.constData(), other.itemCaption, other.itemWidth),
                     lineColumn(amount.constData(), other.amountCaption, other.amountWidth, false, LineDecimals::Amount,
                                true),
                     lineColumn("rem", QStringLiteral("备注"), other.remWidth)};
    // fundKind is applied last, over the columns and settings set above.
    return fundKind(k);
}

OtherBillWindow::OtherBillWindow(const OtherBillKind &other, QWidget *parent)
    : TBasemdibillcwfrm(kindOf(other), parent), m_other(other)
{
    // One account and lines: no amount, discount or type edit, no source or price buttons.
    setHeaderEditShown(sfkje, false);
    setHeaderEditShown(yhje, false);
    cb1->hide();
    if (cb1Label)
        cb1Label->hide();
    for (QToolButton *b : {Btal, btre, btsk, Btzdfk})
        b->hide();
    // Kinds without parties hide both party edits together with their picker buttons.
    if (other.parties) {
        setHeaderLabel(kh, QStringLiteral("客  户："));
        setHeaderLabel(gys, QStringLiteral("供应商："));
    } else {
        setHeaderEditShown(kh, false, btkh);
        setHeaderEditShown(gys, false, btgys);
    }
    setHeaderLabel(pjnum, QStringLiteral("票据编号："));
    setHeaderLabel(sfkzh, QStringLiteral("结算账户："));
    setHeaderLabel(zy, QStringLiteral("摘  要："));

    DBGridEh1->setColumnWidthPx(0, other.numberWidth);
    // Only the item and remark columns get an ellipsis button; a field the grid lacks gives -1 and
    // is skipped.
    for (const QString &field : {other.itemColumn, otherbillwindow::RemField})
        if (const int c = DBGridEh1->columnOf(field); c >= 0)
            DBGridEh1->column(c).ellipsis = true;
    connect(DBGridEh1, &DataGrid::ellipsisClicked, this, [this](int, int column) {
        // In browse state the ellipsis does nothing, and shows a message only when the kind asks
        // for one.
        if (browseRefused())
            return;
        if (isItemColumn(column))
            pickItem();
        else if (DBGridEh1->column(column).field.compare(otherbillwindow::RemField, Qt::CaseInsensitive) == 0)
            pickRemark();
    });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double-click opens a picker only on the item column and only outside browse, silently
        // otherwise.
        if (index.isValid() && EditState != BillBrowse && isItemColumn(index.column()))
            pickItem();
    });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // m_scrolledItem changes only when the row changes; moving between columns of the
                // same row keeps it.
                if (current.isValid() && (!previous.isValid() || current.row() != previous.row()))
                    m_scrolledItem = DBGridEh1->value(current.row(), m_other.itemColumn).toString();
            });
    // A picker the grid opens is another window: only a widget of this one leaves the grid.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto inGrid = [this](QWidget *w) { return w && (w == DBGridEh1 || DBGridEh1->isAncestorOf(w)); };
        if (inGrid(old) && !inGrid(now) && now && isAncestorOf(now))
            gridLeft();
    });
    arrangeFocusOrder();
    resize(818, 530);
    // fitHeader runs after the resize so the header height matches the kind's party row.
    fitHeader();
}

OtherBillWindow::~OtherBillWindow()
{
    // The grid goes before this object's connections do.
    disconnect(m_focusWatch);
}

bool OtherBillWindow::isItemColumn(int logical) const
{
    // A negative column, as from a failed lookup, is never the item column.
    return logical >= 0 && DBGridEh1->column(logical).field.compare(m_other.itemColumn, Qt::CaseInsensitive) == 0;
}

bool OtherBillWindow::browseRefused()
{
    // Edit and new states pass; browse is always refused, with or without the message.
    if (EditState != BillBrowse)
        return false;
    if (m_other.browseRefusal)
        ShowMsg(2, 1, QStringLiteral("[浏览] 状态，无法修改数据!"));
    return true;
}

QVector<OtherBillLine> OtherBillWindow::gridLines() const
{
    QVector<OtherBillLine> lines;
    // Every grid row becomes a line, blank ones included; cleanOtherBillLines decides later what
    // to drop.
    for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
        OtherBillLine l;
        l.item = DBGridEh1->value(r, m_other.itemColumn).toString();
        // Whatever the cell holds: text that is no number counts as 0.
        l.amount = fundAmountOf(DBGridEh1->value(r, m_other.lineAmountColumn).toString());
        l.rem = DBGridEh1->value(r, otherbillwindow::RemField).toString();
        lines << l;
    }
    return lines;
}

void OtherBillWindow::setGridLines(const QVector<OtherBillLine> &lines)
{
    QVector<QVector<QVariant>> rows;
    for (const OtherBillLine &l : lines)
        rows << QVector<QVariant>{l.item, l.amount, l.rem};
    DBGridEh1->setRows({m_other.itemColumn, m_other.lineAmountColumn, otherbillwindow::RemField}, rows);
    // Lines count as open even when the list is empty; a current row is set only when there is
    // one.
    linesOpen = true;
    if (!lines.isEmpty())
        DBGridEh1->setCurrentRowIndex(0);
}

bool OtherBillWindow::LoadBill(const QString &number)
{
    SqlQuery h;
    // The kind's header view name is put into the text, and the number is bound as a parameter.
    if (!OpenSQL(h, QStringLiteral("select * from %1 where billnum=?").arg(m_other.headerView), {number.trimmed()})
        || h.isEmpty())
        return false;
    h.first();
    showStoredHeader(h);
    BankNum = h.text(QStringLiteral("Banknum"));
    sfkzh->setText(h.text(QStringLiteral("bankkey")));
    // Party codes and names are read only for kinds that have parties, so other kinds need no such
    // columns.
    if (m_other.parties) {
        KhNum = h.text(QStringLiteral("khnum"));
        kh->setText(h.text(QStringLiteral("khname")));
        GysNum = h.text(QStringLiteral("gysnum"));
        gys->setText(h.text(QStringLiteral("gysname")));
    }
    // Lines come in Rownum order; if they cannot be read, false is returned although the header is
    // already shown.
    if (!openLines(QStringLiteral("select * from %1 where Billnum=? order by Rownum").arg(m_other.lineView),
                   {number.trimmed()}))
        return false;
    if (DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentRowIndex(0);
    return true;
}

bool OtherBillWindow::showBill(const QString &number) { return LoadBill(number); }

void OtherBillWindow::pickItem()
{
    const int row = DBGridEh1->currentRowIndex();
    // No open lines, no current row or a read-only grid leaves the picker closed.
    if (!linesOpen || row < 0 || DBGridEh1->isGridReadOnly())
        return;
    QString name;
    // The kind's picker chooses which list opens; each list returns the chosen name through name.
    switch (m_other.picker) {
    case OtherItemPicker::Income:
        SelectIOItem(1, objectName(), name);
        break;
    case OtherItemPicker::Expense:
        SelectIOItem(0, objectName(), name);
        break;
    case OtherItemPicker::Fee:
        SelectFeeItem(objectName(), name);
        break;
    }
    // An empty name means nothing was chosen: the cell and Modified stay as they are.
    if (name.isEmpty())
        return;
    DBGridEh1->setValue(row, m_other.itemColumn, name);
    Modified = true;
}

void OtherBillWindow::pickRemark()
{
    const int row = DBGridEh1->currentRowIndex();
    if (!linesOpen || row < 0 || DBGridEh1->isGridReadOnly())
        return;
    QString phrase;
    SelectSummaryPhrase(objectName(), phrase);
    if (phrase.isEmpty())
        return;
    DBGridEh1->setValue(row, otherbillwindow::RemField, phrase);
    Modified = true;
}

bool OtherBillWindow::gridKeyFiltered(QChar ch, QLineEdit *editor)
{
    const int row = DBGridEh1->currentRowIndex();
    // Enter on the item column opens the picker when the item is blank, judged by the editor's
    // text while editing and by the cell otherwise. For example, a cell holding only spaces trims
    // to empty and opens the list. The key is then consumed; any other key goes to the frame.
    if (ch == u'\r' && row >= 0 && CurrentColumn == m_other.itemColumn.toLower() && !DBGridEh1->isGridReadOnly()
        && (editor ? editor->text() : DBGridEh1->value(row, m_other.itemColumn).toString()).trimmed().isEmpty()) {
        pickItem();
        return true;
    }
    return TBasemdibillcwfrm::gridKeyFiltered(ch, editor);
}

void OtherBillWindow::gridLeft()
{
    if (!linesOpen || DBGridEh1->isGridReadOnly())
        return;
    // commitData is a protected slot of the view, so it is invoked through the meta-object; the
    // typed text reaches the model before the cursor moves.
    if (QWidget *editor = DBGridEh1->inPlaceEditor())
        QMetaObject::invokeMethod(DBGridEh1, "commitData", Q_ARG(QWidget *, editor));
    // The first line of that item, which is not always the line it came from.
    const int row = m_scrolledItem.isEmpty() ? -1 : DBGridEh1->gridModel()->locate(m_other.itemColumn, m_scrolledItem);
    if (row >= 0 && row != DBGridEh1->currentRowIndex())
        DBGridEh1->setCurrentRowIndex(row);
}

bool OtherBillWindow::lineColumnLeft(int row, bool)
{
    // Out-of-range rows, closed lines or a read-only grid let the cursor leave unchecked.
    if (!linesOpen || DBGridEh1->isGridReadOnly() || row < 0 || row >= DBGridEh1->rowCount())
        return true;
    const double amount = fundAmountOf(DBGridEh1->value(row, m_other.lineAmountColumn).toString());
    // A refused amount shows the reason, is reset to 0, and the cursor stays on the line.
    const auto refusal = otherLineFigureRefusal(m_other, amount);
    if (!refusal)
        return true;
    ShowMsg(2, 1, *refusal);
    DBGridEh1->setValue(row, m_other.lineAmountColumn, 0.0);
    return false;
}

bool OtherBillWindow::finishSourceLineEntry()
{
    // The frame's entry finishes first; only then does the cursor go back to the scrolled item.
    if (!TBasemdibillcwfrm::finishSourceLineEntry())
        return false;
    gridLeft();
    return true;
}

void OtherBillWindow::fitHeader()
{
    // Without parties the party row takes no room.
    Panel5->setVisible(m_other.parties);
    // Panel2 is pinned to its size hint after Panel5's visibility changes, so the header shrinks
    // when the party row is hidden.
    Panel2->setFixedHeight(Panel2->sizeHint().height());
}

void OtherBillWindow::resizeEvent(QResizeEvent *event)
{
    TBasemdibillcwfrm::resizeEvent(event);
    // Refitted on every resize, because a resize can change the header's size hint.
    fitHeader();
}

void OtherBillWindow::AddListClick()
{
    const int current = DBGridEh1->currentRowIndex();
    if (!linesOpen || DBGridEh1->isGridReadOnly())
        return;
    // No new row while the current row's item is blank, so empty lines do not pile up; an empty
    // grid always gets its first row.
    if (DBGridEh1->rowCount() > 0 && current >= 0
        && DBGridEh1->value(current, m_other.itemColumn).toString().trimmed().isEmpty())
        return;
    // appendRow returns the new row's index, and the cursor moves to its first editable cell.
    const int row = DBGridEh1->gridModel()->appendRow();
    DBGridEh1->moveToFirstEditableCell(row);
    Modified = true;
}

bool OtherBillWindow::BeditClick()
{
    if (!TBasemdibillcwfrm::BeditClick())
        return false;
    SetEditState();
    return true;
}

bool OtherBillWindow::BsaveClick()
{
    if (!TBasemdibillcwfrm::BsaveClick())
        return false;
    QVector<OtherBillLine> lines = gridLines();
    // A figure refusal shows its message, puts the focus in the grid and writes nothing.
    if (const auto refusal = otherBillFigureRefusal(m_other, lines)) {
        ShowMsg(2, 1, *refusal);
        DBGridEh1->setFocus();
        return false;
    }
    // Each question is asked through ShowMsg, and answer 1 counts as yes; false means the user
    // cancelled the walk.
    const bool cleaned =
        cleanOtherBillLines(m_other, lines, [](const QString &q) { return ShowMsg(1, 2, q) == 1; });
    // Lines dropped before a "取消" stay dropped, as the walk left them.
    setGridLines(lines);
    if (!cleaned)
        return false;
    OtherBill bill;
    // A new bill passes an empty number; Billnum afterwards shows whatever bill.billnum holds
    // after the writer returns.
    bill.billnum = EditState == BillNew ? QString() : Billnum->text().trimmed();
    bill.billdate = Billdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Party codes are sent only for kinds that have parties; the other kinds leave them empty.
    if (m_other.parties) {
        bill.khnum = KhNum;
        bill.gysnum = GysNum;
    }
    bill.account = BankNum;
    bill.accountName = sfkzh->text();
    bill.ygnum = YgNum;
    bill.bmnum = BmNum;
    bill.pjnum = pjnum->text();
    bill.zy = zy->text();
    bill.lines = lines;
    // The writer has shown why when it did not write: the window keeps what it shows.
    if (!WriteOtherBill(m_other, bill, PendingLogAction))
        return false;
    Billnum->setText(bill.billnum);
    SetSavedState();
    return true;
}

bool OtherBillWindow::BdelClick()
{
    if (!TBasemdibillcwfrm::BdelClick())
        return false;
    const QString number = Billnum->text().trimmed();
    // Taking a receipt back is checked before the question.
    if (m_other.moneyIn) {
        const StoredBillHeader h = readStoredBillHeader(m_other.header, number, QString(), m_other.amountColumn,
                                                        QStringLiteral("Banknum"), QString());
        if (!h.found
            || !runAccountChecks(otherBillAccountChecks(m_other, FundWrite::Delete, QString(), 0, h.banknum, h.amount)))
            return false;
    }
    // Only answer 1 goes on to delete.
    if (ShowMsg(1, 2, QStringLiteral("确认删除此单据吗？")) != 1)
        return false;
    if (!DeleteOtherBill(m_other, number))
        return false;
    ClearAfterDelete();
    return true;
}

void OtherBillWindow::bthelpClick()
{
    TBasemdibillcwfrm::bthelpClick();
    // The fee bill's ledger name has a topic of its own.
    if (m_other.billTitle != m_other.caption)
        OpenHelpTopic(HelpTopic::forCaption(m_other.billTitle));
}

// ---------------------------------------------------------------------------
// the three windows

const BillKind &TBill_othgetfrm::kind()
{
    // Each window kind is built once into a function-local static, as in the base class.
    static const BillKind k = kindOf(otherReceiptKind());
    return k;
}

TBill_othgetfrm::TBill_othgetfrm(QWidget *parent) : OtherBillWindow(otherReceiptKind(), parent)
{
    // The object name comes from the kind, so each window answers to its own name.
    setObjectName(otherReceiptKind().objectName);
}

TBill_othgetfrm::~TBill_othgetfrm()
{
    // The global is cleared only when it still names this window.
    if (Bill_othgetfrm == this)
        Bill_othgetfrm = nullptr;
}

const BillKind &TBill_othpayfrm::kind()
{
    static const BillKind k = kindOf(otherPaymentKind());
    return k;
}

TBill_othpayfrm::TBill_othpayfrm(QWidget *parent) : OtherBillWindow(otherPaymentKind(), parent)
{
    setObjectName(otherPaymentKind().objectName);
}

TBill_othpayfrm::~TBill_othpayfrm()
{
    if (Bill_othpayfrm == this)
        Bill_othpayfrm = nullptr;
}

const BillKind &TBill_othfarefrm::kind()
{
    static const BillKind k = kindOf(feeBillKind());
    return k;
}

TBill_othfarefrm::TBill_othfarefrm(QWidget *parent) : OtherBillWindow(feeBillKind(), parent)
{
    setObjectName(feeBillKind().objectName);
}

TBill_othfarefrm::~TBill_othfarefrm()
{
    if (Bill_othfarefrm == this)
        Bill_othfarefrm = nullptr;
}

TBill_othgetfrm *ShowOtherReceiptBill(const QString &, const QString &number, int mode)
{
    // All three openers ignore the owner and pass true only for a number with non-blank text.
    return ShowBillWindow(Bill_othgetfrm, number, mode, !number.trimmed().isEmpty());
}

TBill_othpayfrm *ShowOtherPaymentBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_othpayfrm, number, mode, !number.trimmed().isEmpty());
}

TBill_othfarefrm *ShowFeeBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_othfarefrm, number, mode, !number.trimmed().isEmpty());
}
