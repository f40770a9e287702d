/*
 * The receivable and payable adjustment windows share this code: a bill with one party, an
 * increase or decrease type and an amount, with no line grid. The constructor builds its bill
 * description from an AdjustSide, hides what the bill does not use and adds two balance labels
 * under the header. Choosing a party fills those labels, and new, cancel, clear and load empty
 * them. Save runs the frame's checks, then checkAdjustSave, then WriteAdjustBill. Edit and delete
 * first pass CheckAdjustChange.
 */
#include "stockfundbills/windows/adjustbillwindow.h"

#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "stockfundbills/adjustbills.h"
#include "tradebills/balances.h"
#include "tradebills/stockchecks.h"
#include "tradebills/windows/tradebillparts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// One open window of each kind; each destructor clears its own pointer, and the pointer is handed
// to ShowBillWindow.
QPointer<TBill_othysktzfrm> Bill_othysktzfrm;
QPointer<TBill_othyfktzfrm> Bill_othyfktzfrm;

// Copies the side's captions, tables and navigation SQL into a bill description; the customer side
// is chosen when partyKind is "kh", and the type combo lists side.types.
BillKind AdjustBillWindow::kindOf(const AdjustSide &side)
{
    BillKind k;
    k.caption = side.caption;
    k.code = side.code;
    k.headerTable = side.header;
    k.headerView = side.view;
    k.navigationSql = side.navigationSql();
    k.customerSide = side.partyKind == u"kh";
    k.lookupPartyPanels = side.lookupPartyPanels;
    k.choiceCaption = QStringLiteral("调整类型*：");
    k.choiceItems = side.types;
    k.warehouseCaption.clear();
    return k;
}

// m_side is a reference bound to the argument, so the side must outlive the window.
AdjustBillWindow::AdjustBillWindow(const AdjustSide &side, QSize size, QWidget *parent)
    : TBasemdibillcwfrm(kindOf(side), parent), m_side(side)
{
    // No lines, no account, no discount: the header is the bill.
    hideAccountEdit();
    setHeaderEditShown(yhje, false);
    for (QToolButton *b : {Btal, btre, btsk, Btzdfk})
        b->hide();
    showHeaderOnly();
    setHeaderLabel(partyEdit(), side.partyCaption);
    setHeaderLabel(sfkje, side.amountCaptions.value(0));
    setHeaderLabel(zy, QStringLiteral("摘要说明 ："));
    setHeaderLabel(pjnum, QStringLiteral("票据编号 ："));

    // The two balance labels go in header row 4, columns 1 and 3, and stay hidden until a party is
    // chosen.
    Label3 = new QLabel(Panel2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(Panel2);
    Label4->setObjectName(QStringLiteral("Label4"));
    for (QLabel *l : {Label3, Label4})
        l->setStyleSheet(QStringLiteral("color: navy;"));
    headerGrid->addWidget(Label3, 4, 1);
    headerGrid->addWidget(Label4, 4, 3);
    hideBalances();
    connect(cb1, &QComboBox::currentIndexChanged, this, &AdjustBillWindow::typeChanged);
    setFixedSize(size);
}

QLineEdit *AdjustBillWindow::partyEdit() const { return m_side.partyKind == u"kh" ? kh : gys; }
QString &AdjustBillWindow::partyCode() { return m_side.partyKind == u"kh" ? KhNum : GysNum; }

// Index 1 picks the second amount caption; any other index, including -1 for an empty combo, picks
// the first.
void AdjustBillWindow::typeChanged(int index) { setHeaderLabel(sfkje, m_side.amountCaptions.value(index == 1 ? 1 : 0)); }

// The party code goes in the customer or the supplier argument by side, the other left empty; it
// reads two sums, the open items and the advances.
void AdjustBillWindow::showBalances()
{
    const QString code = partyCode().trimmed();
    const bool customer = m_side.partyKind == u"kh";
    QString open, advance;
    // A failed read has been shown; the labels then say nothing rather than a wrong 0.
    if (!GetOpenItemSum(customer ? code : QString(), customer ? QString() : code, m_side.openItemKind, open)
        || !GetOpenItemSum(customer ? code : QString(), customer ? QString() : code, m_side.advanceKind, advance)) {
        hideBalances();
        return;
    }
    Label3->setText(m_side.openLabel + open);
    Label4->setText(m_side.advanceLabel + advance);
    Label3->show();
    Label4->show();
}

void AdjustBillWindow::hideBalances()
{
    // Guards calls made before the constructor has created the labels.
    if (!Label3)
        return;
    for (QLabel *l : {Label3, Label4}) {
        l->clear();
        l->hide();
    }
}

void AdjustBillWindow::partyChanged(QLineEdit *edit)
{
    // Only the side's own party edit counts; a blank party hides the figures.
    if (edit != partyEdit())
        return;
    if (edit->text().trimmed().isEmpty())
        hideBalances();
    else
        showBalances();
}

void AdjustBillWindow::clearBill()
{
    TBasemdibillcwfrm::clearBill();
    hideBalances();
}

// Reads the header row of the trimmed number from the side's view; false when the read fails or no
// row matches.
bool AdjustBillWindow::LoadBill(const QString &number)
{
    SqlQuery h;
    if (!OpenSQL(h, QStringLiteral("select * from %1 where billnum=?").arg(m_side.view), {number.trimmed()})
        || h.isEmpty())
        return false;
    h.first();
    showStoredHeader(h);
    partyCode() = h.text(m_side.partyColumn);
    partyEdit()->setText(h.text(m_side.partyNameColumn));
    sfkje->setText(stockFigureText(h.number(QStringLiteral("Tzsum"))));
    // Any stored type but the increase reads as the decrease.
    cb1->setCurrentIndex(h.text(QStringLiteral("Tztype")) == m_side.types.value(0) ? 0 : 1);
    // A loaded bill shows no balances until the party changes.
    hideBalances();
    return true;
}

bool AdjustBillWindow::showBill(const QString &number) { return LoadBill(number); }

bool AdjustBillWindow::BaddClick()
{
    if (!TBasemdibillcwfrm::BaddClick())
        return false;
    hideBalances();
    return true;
}

// Whatever the frame's cancel returns, this reports true.
bool AdjustBillWindow::BqxClick()
{
    TBasemdibillcwfrm::BqxClick();
    hideBalances();
    return true;
}

// The state turns to editing only after the frame and the adjustment rules both allow a change to
// this number.
bool AdjustBillWindow::BeditClick()
{
    if (!TBasemdibillcwfrm::BeditClick())
        return false;
    if (!CheckAdjustChange(m_side, Billnum->text().trimmed()))
        return false;
    SetEditState();
    return true;
}

// The frame's save has already filled blank amounts with 0 and set PendingLogAction; the amount is
// parsed once and used for both the check and the write.
bool AdjustBillWindow::BsaveClick()
{
    if (!TBasemdibillcwfrm::BsaveClick())
        return false;
    const double amount = fundAmountOf(sfkje->text());
    if (const auto refusal = checkAdjustSave(m_side, partyEdit()->text(), amount, cb1->currentText())) {
        ShowMsg(2, 1, refusal->text);
        if (refusal->focus == AdjustFocus::Party)
            partyEdit()->setFocus();
        else
            sfkje->setFocus();
        return false;
    }
    AdjustBill bill;
    // A new bill passes an empty number; Billnum afterwards shows bill.billnum as it stands after
    // the write.
    bill.billnum = EditState == BillNew ? QString() : Billnum->text().trimmed();
    bill.billdate = Billdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.party = partyCode();
    bill.partyName = partyEdit()->text();
    bill.type = cb1->currentText();
    bill.amount = amount;
    bill.ygnum = YgNum;
    bill.bmnum = BmNum;
    bill.pjnum = pjnum->text();
    bill.zy = zy->text();
    // The writer has shown why when it did not write: the window keeps what it shows.
    if (!WriteAdjustBill(m_side, bill, PendingLogAction))
        return false;
    // Read before SetSavedState, so the refresh below depends on what was shown while editing.
    const bool balancesShown = !Label3->isHidden();
    Billnum->setText(bill.billnum);
    SetSavedState();
    // Shown figures follow the saved bill rather than the state before it.
    if (balancesShown && EditState == BillBrowse && !partyCode().trimmed().isEmpty())
        showBalances();
    return true;
}

// Deleting needs the frame's check, the adjustment rules' consent, and the answer 1 to the
// question.
bool AdjustBillWindow::BdelClick()
{
    if (!TBasemdibillcwfrm::BdelClick())
        return false;
    const QString number = Billnum->text().trimmed();
    if (!CheckAdjustChange(m_side, number))
        return false;
    if (ShowMsg(1, 2, QStringLiteral("确认删除此单据吗？")) != 1)
        return false;
    if (!DeleteAdjustBill(m_side, number))
        return false;
    ClearAfterDelete();
    return true;
}

// ---------------------------------------------------------------------------
// the two windows

const BillKind &TBill_othysktzfrm::kind()
{
    // Built once, on first call, from the same side the constructor uses.
    static const BillKind k = fundKind(kindOf(receivableAdjustSide()));
    return k;
}

// Fixed window size for this side; the payable window's is slightly larger.
TBill_othysktzfrm::TBill_othysktzfrm(QWidget *parent) : AdjustBillWindow(receivableAdjustSide(), QSize(577, 319), parent)
{
    setObjectName(QStringLiteral("Bill_othysktzfrm"));
}

TBill_othysktzfrm::~TBill_othysktzfrm()
{
    // Clears the global only when it still names this window.
    if (Bill_othysktzfrm == this)
        Bill_othysktzfrm = nullptr;
}

const BillKind &TBill_othyfktzfrm::kind()
{
    static const BillKind k = fundKind(kindOf(payableAdjustSide()));
    return k;
}

TBill_othyfktzfrm::TBill_othyfktzfrm(QWidget *parent) : AdjustBillWindow(payableAdjustSide(), QSize(583, 328), parent)
{
    setObjectName(QStringLiteral("Bill_othyfktzfrm"));
}

TBill_othyfktzfrm::~TBill_othyfktzfrm()
{
    if (Bill_othyfktzfrm == this)
        Bill_othyfktzfrm = nullptr;
}

// The owner argument is unused; a non-blank number is passed as ShowBillWindow's last argument.
TBill_othysktzfrm *ShowReceivableAdjustBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_othysktzfrm, number, mode, !number.trimmed().isEmpty());
}

TBill_othyfktzfrm *ShowPayableAdjustBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_othyfktzfrm, number, mode, !number.trimmed().isEmpty());
}
