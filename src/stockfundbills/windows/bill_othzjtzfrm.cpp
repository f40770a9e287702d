/*
 * Lets the user raise or lower one settlement account by an amount. The window is the fund bill
 * frame with its grid, party row, discount and source buttons hidden, so a bill is just an
 * account, an adjustment type chosen in cb1 and an amount. Label3 in the header grid shows the
 * chosen account's ledger balance. showBalance fills it after the account picker, after a typed
 * account is resolved and after a save. hideBalance empties it on load, new, cancel and clear.
 * Saving runs the frame's checks, then checkFundAdjustSave, then WriteFundAdjustBill; deleting
 * runs the account checks before it asks the user.
 */
#include "stockfundbills/windows/bill_othzjtzfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "stockfundbills/fundadjust.h"
#include "tradebills/stockchecks.h"
#include "tradebills/windows/tradebillparts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

QPointer<TBill_othzjtzfrm> Bill_othzjtzfrm;

namespace {

const QString FundAdjustView = QStringLiteral("Q_Cwzjchange");

// The window's settings before fundKind is applied; kind() keeps the combined result.
BillKind fundAdjustWindowKind()
{
    BillKind k;
    k.caption = QStringLiteral("账户资金调整");
    k.code = QStringLiteral("ZJTZ");
    k.headerTable = QStringLiteral("B_Cwzjchange");
    k.headerView = FundAdjustView;
    k.navigationSql = QStringLiteral("select billnum from Q_Cwzjchange order by billnum");
    k.partyMode = PartyMode::None;
    k.lookupPartyPanels = 3;
    k.choiceCaption = QStringLiteral("调整类型*：");
    // These are cb1's items: typeChanged captions the amount by their index, and LoadBill maps a
    // stored type back to an index.
    k.choiceItems = fundAdjustTypes();
    k.warehouseCaption.clear();
    return k;
}

} // namespace

const BillKind &TBill_othzjtzfrm::kind()
{
    // A function-local static is built once, on first use; the constructor hands this same
    // reference to the frame.
    static const BillKind k = fundKind(fundAdjustWindowKind());
    return k;
}

TBill_othzjtzfrm::TBill_othzjtzfrm(QWidget *parent) : TBasemdibillcwfrm(kind(), parent)
{
    setObjectName(QStringLiteral("Bill_othzjtzfrm"));
    // No lines, no party, no discount: the account and the amount are the bill.
    setHeaderEditShown(yhje, false);
    for (QToolButton *b : {Btal, btre, btsk, Btzdfk})
        b->hide();
    Panel5->hide();
    showHeaderOnly();
    setHeaderLabel(sfkzh, QStringLiteral("结算账户*："));
    setHeaderLabel(sfkje, fundAdjustAmountCaption(0));
    // Only the widget at row 1, column 2 of the header grid is coloured navy, matching the balance
    // label.
    if (QWidget *l = headerGrid->itemAtPosition(1, 2)->widget())
        l->setStyleSheet(QStringLiteral("color: navy;"));
    setHeaderLabel(zy, QStringLiteral("摘要说明 ："));
    setHeaderLabel(pjnum, QStringLiteral("票据编号 ："));

    Label3 = new QLabel(Panel2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: navy;"));
    // The balance label spans columns 1 to 3 of header row 4 and starts hidden until an account is
    // chosen.
    headerGrid->addWidget(Label3, 4, 1, 1, 3);
    hideBalance();
    // Each type change recaptions the amount edit; the constructor already set the caption for
    // index 0.
    connect(cb1, &QComboBox::currentIndexChanged, this, &TBill_othzjtzfrm::typeChanged);
    // After the frame's picker, connected before: a chosen (or emptied) account shows its figure.
    connect(btzh, &QToolButton::clicked, this, &TBill_othzjtzfrm::showBalance);
    arrangeFocusOrder();
    setFixedSize(581, 318);
}

TBill_othzjtzfrm::~TBill_othzjtzfrm()
{
    // The global is cleared only when it still names this window, so a different registered window
    // is left alone.
    if (Bill_othzjtzfrm == this)
        Bill_othzjtzfrm = nullptr;
}

void TBill_othzjtzfrm::typeChanged(int index) { setHeaderLabel(sfkje, fundAdjustAmountCaption(index)); }

void TBill_othzjtzfrm::showBalance()
{
    // Blank account text means no account, so any old figure is removed rather than left beside an
    // empty edit.
    if (sfkzh->text().trimmed().isEmpty()) {
        hideBalance();
        return;
    }
    double balance = 0;
    // The balance is read by BankNum, the account code, not by the name shown in sfkzh.
    const ReadResult r = ReadAccountLedgerBalance(BankNum, balance);
    // A failed read has been shown; the label then says nothing rather than a wrong 0.
    if (r == ReadResult::Failed) {
        hideBalance();
        return;
    }
    // Found shows the figure; any other non-failed result passes no value, and
    // fundAdjustBalanceLabel renders that case.
    Label3->setText(fundAdjustBalanceLabel(r == ReadResult::Found ? std::optional<double>(balance) : std::nullopt));
    Label3->show();
}

void TBill_othzjtzfrm::hideBalance()
{
    // The guard lets clearBill and the other callers reach this before the constructor has created
    // Label3.
    if (!Label3)
        return;
    Label3->clear();
    Label3->hide();
}

void TBill_othzjtzfrm::partyEditLeft(QLineEdit *edit)
{
    // The flag is read before the frame resolves the edit, so the decision rests on how the edit
    // was left, whatever the base call does to it.
    const bool typedAccount = edit == sfkzh && BankTyped;
    TBasemdibillcwfrm::partyEditLeft(edit);
    if (typedAccount)
        showBalance();
}

void TBill_othzjtzfrm::clearBill()
{
    TBasemdibillcwfrm::clearBill();
    hideBalance();
}

bool TBill_othzjtzfrm::LoadBill(const QString &number)
{
    SqlQuery h;
    // The number is trimmed and bound as a parameter; a failed query or no matching row returns
    // false with nothing shown.
    if (!OpenSQL(h, QStringLiteral("select * from Q_Cwzjchange where billnum=?"), {number.trimmed()}) || h.isEmpty())
        return false;
    h.first();
    showStoredHeader(h);
    // BankNum holds the account code used by reads and writes, while sfkzh shows the account's key
    // text.
    BankNum = h.text(QStringLiteral("banknum"));
    sfkzh->setText(h.text(QStringLiteral("bankkey")));
    sfkje->setText(stockFigureText(h.number(QStringLiteral("Tzsum"))));
    // Setting cb1 fires typeChanged, so the amount caption follows the stored type.
    cb1->setCurrentIndex(fundAdjustTypeIndex(h.text(QStringLiteral("Tztype"))));
    // A loaded bill shows no balance until an account is picked or typed again.
    hideBalance();
    return true;
}

bool TBill_othzjtzfrm::showBill(const QString &number) { return LoadBill(number); }

bool TBill_othzjtzfrm::BaddClick()
{
    if (!TBasemdibillcwfrm::BaddClick())
        return false;
    hideBalance();
    return true;
}

bool TBill_othzjtzfrm::BqxClick()
{
    // The frame's result is ignored: after a cancel the balance is always hidden and true is
    // returned.
    TBasemdibillcwfrm::BqxClick();
    hideBalance();
    return true;
}

bool TBill_othzjtzfrm::BeditClick()
{
    if (!TBasemdibillcwfrm::BeditClick())
        return false;
    SetEditState();
    // The type of a saved adjustment cannot change.
    cb1->setEnabled(false);
    return true;
}

bool TBill_othzjtzfrm::BsaveClick()
{
    if (!TBasemdibillcwfrm::BsaveClick())
        return false;
    const double amount = fundAmountOf(sfkje->text());
    // A refusal carries its message and which edit should take the focus; nothing is written when
    // there is one.
    if (const auto refusal = checkFundAdjustSave(amount, sfkzh->text(), cb1->currentText())) {
        ShowMsg(2, 1, refusal->text);
        if (refusal->focus == FundAdjustFocus::Amount)
            sfkje->setFocus();
        else
            sfkzh->setFocus();
        return false;
    }
    FundAdjustBill bill;
    // A new bill passes an empty number; Billnum then shows whatever bill.billnum holds after the
    // writer returns.
    bill.billnum = EditState == BillNew ? QString() : Billnum->text().trimmed();
    bill.billdate = Billdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.account = BankNum;
    bill.accountName = sfkzh->text();
    bill.type = cb1->currentText();
    bill.amount = amount;
    bill.ygnum = YgNum;
    bill.bmnum = BmNum;
    bill.pjnum = pjnum->text();
    bill.zy = zy->text();
    // The writer has shown why when it did not write: the window keeps what it shows.
    if (!WriteFundAdjustBill(bill, PendingLogAction))
        return false;
    // Visibility is taken before SetSavedState, so a figure that was on screen is refreshed only
    // if the window ends in browse.
    const bool balanceShown = !Label3->isHidden();
    Billnum->setText(bill.billnum);
    SetSavedState();
    // A shown figure follows the saved bill rather than the state before it.
    if (balanceShown && EditState == BillBrowse)
        showBalance();
    return true;
}

bool TBill_othzjtzfrm::BdelClick()
{
    if (!TBasemdibillcwfrm::BdelClick())
        return false;
    const QString number = Billnum->text().trimmed();
    // Taking an increase back must not overdraw the account; the delete checks it again.
    if (!runAccountChecks(fundAdjustAccountChecks(FundWrite::Delete, QString(), QString(), 0, cb1->currentText(),
                                                  BankNum, fundAmountOf(sfkje->text()))))
        return false;
    // Only answer 1 deletes; any other answer leaves the bill as it is.
    if (ShowMsg(1, 2, QStringLiteral("确认删除此单据吗？")) != 1)
        return false;
    if (!DeleteFundAdjustBill(number))
        return false;
    ClearAfterDelete();
    return true;
}

TBill_othzjtzfrm *ShowFundAdjustBill(const QString &, const QString &number, int mode)
{
    // The owner is ignored; the last argument is true only when the number has non-blank text.
    return ShowBillWindow(Bill_othzjtzfrm, number, mode, !number.trimmed().isEmpty());
}
