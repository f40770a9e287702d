/*
 * A money-transfer bill window whose header alone is the bill: an out-account (the frame's sfkzh
 * edit with its code in BankNum), an in-account edit Inzh added here with its code in InBankNum,
 * and an amount. The in-account is chosen in the picker (button, double-click, or Enter on an
 * empty code) or typed and resolved on focus-out, with m_inTyped marking typed text that has not
 * been resolved yet. LoadBill fills the header from Q_Cwbankdb. BsaveClick resolves pending
 * typing, checks the transfer through checkFundTransfer and writes it with WriteFundTransfer.
 * BdelClick runs the account checks on the stored transfer before it asks to delete.
 */
#include "stockfundbills/windows/bill_othbankdbfrm.h"

#include "masterdata/windows/sel_bankfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "stockfundbills/fundtransfer.h"
#include "tradebills/billparties.h"
#include "tradebills/stockchecks.h"
#include "tradebills/windows/tradebillparts.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// The one open transfer window; QPointer turns null when the window is destroyed, and the
// destructor clears it as well.
QPointer<TBill_Othbankdbfrm> Bill_Othbankdbfrm;

const BillKind &TBill_Othbankdbfrm::kind()
{
    // Built once on the first call; the result of fundKind over these settings is returned on
    // every later call.
    static const BillKind k = [] {
        BillKind b;
        b.caption = QStringLiteral("资金调拨单");
        b.code = QStringLiteral("ZJDB");
        b.headerTable = QStringLiteral("B_Cwbankdb");
        b.headerView = QStringLiteral("Q_Cwbankdb");
        b.navigationSql = QStringLiteral("select billnum from Q_Cwbankdb order by billnum");
        b.partyMode = PartyMode::None;
        b.lookupPartyPanels = 3;
        b.warehouseCaption.clear();
        b.noZeroAmountCheck = true;
        return fundKind(b);
    }();
    return k;
}

TBill_Othbankdbfrm::TBill_Othbankdbfrm(QWidget *parent) : TBasemdibillcwfrm(kind(), parent)
{
    setObjectName(QStringLiteral("Bill_Othbankdbfrm"));
    // No lines, no party, no discount: the header is the bill.
    setHeaderEditShown(yhje, false);
    // These four frame buttons serve lines, layouts and receipts, none of which this bill has.
    for (QToolButton *b : {Btal, btre, btsk, Btzdfk})
        b->hide();
    showHeaderOnly();
    setHeaderLabel(sfkzh, QStringLiteral("转出账户*："));
    setHeaderLabel(sfkje, QStringLiteral("调拨金额*："));
    // Only the widget at row 1, column 2 of the header grid is restyled, and only when that widget
    // is a QLabel.
    if (QLabel *l = qobject_cast<QLabel *>(headerGrid->itemAtPosition(1, 2)->widget()))
        l->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    setHeaderLabel(zy, QStringLiteral("摘    要 ："));

    // The in-account takes the discount's place beside the amount.
    Inzh = new QLineEdit(Panel2);
    Inzh->setObjectName(QStringLiteral("Inzh"));
    Inzh->setMinimumWidth(90);
    sfkzh->setMinimumWidth(100);
    btinzh = new QToolButton(Panel2);
    btinzh->setObjectName(QStringLiteral("btinzh"));
    btinzh->setText(QStringLiteral("…"));
    btinzh->setFocusPolicy(Qt::NoFocus);
    auto *inBox = new QHBoxLayout;
    inBox->addWidget(Inzh, 1);
    inBox->addWidget(btinzh);
    auto *inLabel = new QLabel(QStringLiteral("转入账户*："), Panel2);
    inLabel->setBuddy(Inzh);
    headerGrid->addWidget(inLabel, 1, 4);
    headerGrid->addLayout(inBox, 1, 5);
    Inzh->installEventFilter(this);
    connect(btinzh, &QToolButton::clicked, this, &TBill_Othbankdbfrm::btinzhClick);
    // textEdited fires on user typing only, not on setText, so m_inTyped is set by typing and
    // never by LoadBill or the picker.
    connect(Inzh, &QLineEdit::textEdited, this, [this] { m_inTyped = true; });
    arrangeFocusOrder();
    setFixedSize(582, 316);
}

TBill_Othbankdbfrm::~TBill_Othbankdbfrm()
{
    if (Bill_Othbankdbfrm == this)
        Bill_Othbankdbfrm = nullptr;
}

// An empty code means the picker chose nothing: InBankNum and the shown name stay as they were.
// PickedValue is set either way, and the focus returns to Inzh with its text selected.
void TBill_Othbankdbfrm::btinzhClick()
{
    QString code;
    SelectAccount(objectName(), code);
    PickedValue = code;
    if (!code.isEmpty()) {
        InBankNum = code;
        Inzh->setText(billPartyByCode(BillParty::Account, code).name);
        // The picked name replaces any typed text, so the flag drops and the next focus-out does
        // not resolve it again.
        m_inTyped = false;
        Modified = true;
    }
    Inzh->setFocus();
    Inzh->selectAll();
}

// Acts only on text typed since the last resolve. The trimmed text is looked up as an account. A
// match with a non-empty code shows its name and stores the code; anything else empties both.
// Clearing does not set Modified.
void TBill_Othbankdbfrm::InzhExit()
{
    if (!m_inTyped)
        return;
    m_inTyped = false;
    const auto r = resolveBillParty(BillParty::Account, Inzh->text().trimmed());
    if (r && !r->code.isEmpty()) {
        Inzh->setText(r->name);
        InBankNum = r->code;
        Modified = true;
    } else {
        Inzh->clear();
        InBankNum.clear();
    }
}

// Enter opens the picker only when no in-account code is held, nothing typed is pending and the
// edit is writable; otherwise Enter passes on. FocusOut resolves typed text and still reaches the
// frame's filter.
bool TBill_Othbankdbfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Inzh) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && InBankNum.trimmed().isEmpty() && !m_inTyped
                && !Inzh->isReadOnly()) {
                btinzhClick();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (Inzh->isEnabled() && !Inzh->isReadOnly()) {
                btinzhClick();
                return true;
            }
            break;
        case QEvent::FocusOut:
            InzhExit();
            break;
        default:
            break;
        }
    }
    return TBasemdibillcwfrm::eventFilter(watched, event);
}

void TBill_Othbankdbfrm::clearBill()
{
    // The frame clears its own header first; the in-account code and the typed flag are reset
    // after it.
    TBasemdibillcwfrm::clearBill();
    InBankNum.clear();
    m_inTyped = false;
}

bool TBill_Othbankdbfrm::LoadBill(const QString &number)
{
    SqlQuery h;
    // False when the query fails or finds no bill of that trimmed number; the window then keeps
    // what it showed.
    if (!OpenSQL(h, QStringLiteral("select * from Q_Cwbankdb where billnum=?"), {number.trimmed()}) || h.isEmpty())
        return false;
    h.first();
    showStoredHeader(h);
    BankNum = h.text(QStringLiteral("Outbanknum"));
    sfkzh->setText(h.text(QStringLiteral("Outbankname")));
    InBankNum = h.text(QStringLiteral("Inbanknum"));
    Inzh->setText(h.text(QStringLiteral("inbankname")));
    // A load replaces any typed text, so a following focus-out must not resolve it.
    m_inTyped = false;
    sfkje->setText(stockFigureText(h.number(QStringLiteral("dbsum"))));
    return true;
}

bool TBill_Othbankdbfrm::showBill(const QString &number) { return LoadBill(number); }

bool TBill_Othbankdbfrm::BeditClick()
{
    if (!TBasemdibillcwfrm::BeditClick())
        return false;
    SetEditState();
    return true;
}

// InzhExit runs before the frame's checks, so typed text that was never left is resolved or
// cleared first. checkFundTransfer gets the shown account names, not the codes. A refusal names
// the field that takes the focus.
bool TBill_Othbankdbfrm::BsaveClick()
{
    // Text typed into the in-account and not left yet counts as chosen.
    InzhExit();
    if (!TBasemdibillcwfrm::BsaveClick())
        return false;
    const double amount = fundAmountOf(sfkje->text());
    if (const auto refusal = checkFundTransfer(amount, sfkzh->text(), Inzh->text())) {
        ShowMsg(2, 1, refusal->text);
        switch (refusal->focus) {
        case TransferFocus::Amount:
            sfkje->setFocus();
            break;
        case TransferFocus::OutAccount:
            sfkzh->setFocus();
            break;
        case TransferFocus::InAccount:
            Inzh->setFocus();
            break;
        }
        return false;
    }
    FundTransfer bill;
    // A new bill sends an empty number; the number shown afterwards is whatever bill.billnum holds
    // once WriteFundTransfer returns.
    bill.billnum = EditState == BillNew ? QString() : Billnum->text().trimmed();
    bill.billdate = Billdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.outAccount = BankNum;
    bill.inAccount = InBankNum;
    bill.outName = sfkzh->text();
    bill.inName = Inzh->text();
    bill.amount = amount;
    bill.ygnum = YgNum;
    bill.bmnum = BmNum;
    bill.pjnum = pjnum->text();
    bill.zy = zy->text();
    // The writer has shown why when it did not write: the window keeps what it shows.
    if (!WriteFundTransfer(bill, PendingLogAction))
        return false;
    Billnum->setText(bill.billnum);
    SetSavedState();
    return true;
}

bool TBill_Othbankdbfrm::BdelClick()
{
    if (!TBasemdibillcwfrm::BdelClick())
        return false;
    const QString number = Billnum->text().trimmed();
    // The in-account gives the money back: checked before the question.
    StoredTransfer stored;
    // The stored transfer must read as Found and pass the delete account checks before the
    // question is asked; ShowMsg returning 1 is the confirmation.
    if (readStoredTransfer(number, stored) != ReadResult::Found
        || !runAccountChecks(transferAccountChecks(FundWrite::Delete, QString(), QString(), 0, stored)))
        return false;
    if (ShowMsg(1, 2, QStringLiteral("确认删除此单据吗？")) != 1)
        return false;
    if (!DeleteFundTransfer(number))
        return false;
    ClearAfterDelete();
    return true;
}

// The owner argument is not used; the last argument is true only when the number is not blank.
TBill_Othbankdbfrm *ShowFundTransferBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_Othbankdbfrm, number, mode, !number.trimmed().isEmpty());
}
