#pragma once
#include "stockfundbills/fundmoney.h"
#include "tradebills/tradesave.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

// The rules of the fund bills without a window or a database: the fund-bill
// frame's save checks and grid keys, the receipt and payment as one
// description per side, their line arithmetic and checks, and the
// receivable and payable adjustments' description.

// --- The fund-bill frame -------------------------------------------------

// What the frame's save checks read of the window, after the bill frame's
// own checks, the grid's exit handler and the move to the first line.
struct FundSaveInput
{
    bool gridShown = false, gridEnabled = false;
    bool linesOpen = false; // the line list is open
    int lineCount = 0;
    bool amountShown = false;
    QString amountText;
    bool supplierShown = false, customerShown = false;
    bool noZeroAmountCheck = false; // 资金调拨单 moves any amount
    bool mustAccount = false;       // SysSetup.Mustzh
    bool accountShown = false;
    QString accountText;
    bool mustHandler = false; // SysSetup.MustSelyg
    QString handlerText;
};
enum class FundSaveFocus { Grid, Amount, Account, Handler };
// Each message is shown with ShowMsg(2, 1, text) in order, then the focus
// moves and the save stops. A zero amount on a window showing both parties
// gives both messages; one showing neither passes here and words the amount
// itself (its own check refuses an amount not above zero).
struct FundSaveRefusal
{
    QStringList messages;
    FundSaveFocus focus = FundSaveFocus::Grid;
};
std::optional<FundSaveRefusal> checkFundBillSave(const FundSaveInput &in);

// An amount or discount edit as a number: empty, "-", "." or anything that
// is not a number reads 0. "nan", "inf" and figures past the line-figure
// limit read as typed, so that the checks refuse them.
double fundAmountOf(const QString &text);

// The log verb of a save: 新增 for a new bill (edit state 1), else 修改.
QString fundLogAction(int editState);

// What a key typed into a source-line grid does. column: the lower-case
// field last entered; editorText: the cell editor's text.
struct FundGridLine
{
    bool linesOpen = false;
    bool gridEditable = false; // shown and editable
    QString oldbillnum;        // the current line's source bill
};
struct FundGridKeyResult
{
    bool accept = true;          // the key reaches the cell
    bool pickSources = false;    // Enter on a line without source: the source-bill command
    std::optional<QString> cell; // "-" toggled the sign: the cell's new text (empty: cleared)
};
FundGridKeyResult filterFundGridKey(const QString &column, QChar key, const FundGridLine &line,
                                    const QString &editorText);

// --- Receipt and payment -------------------------------------------------

// The three kinds of a receipt or payment, by the index of cb1.
struct FundKind
{
    QString text;
    bool advance = false; // 预收款 / 预付款: no lines, no discount, the party's advance side
    bool refund = false;  // 预收退款 / 预付退款: lines name advances, red captions
    bool moneyIn = true;  // the account receives the amount
    FundMoneyKind money = FundMoneyKind::SalesReceipt;
};

// The line grid's captions of the amount columns for a kind.
struct FundColumnCaptions
{
    QString yes, discount, no, thisAmount;
    bool discountShown = true;
};

// A message shown with ShowMsg(icon, 1, text, detail).
struct FundMessage
{
    int icon = 2;
    QString text, detail;
};

// The receipt (收款单) or the payment (付款单): the settlement tables the
// trade bills already write, with what the window and the writer add.
struct FundSide
{
    SettlementTables tables;
    QString headerDiscountColumn; // yhsum (tables.discountColumn is the line's)
    QString advanceUsedColumn; // Pregetsum / Prepaysum, written 0
    QString refundedColumn;   // Prebacksum, written 0
    QString accountColumn;    // Banknum
    QString caption;          // window caption, BillTitle and the ledger's billtype
    QString headerView;       // Q_Get / Q_Pay
    QString openItemsView;    // Q_notget / Q_notpay
    QString advancesView;     // Q_PreGet / Q_Prepay
    QString printKey;
    QString partyKind;        // "kh" / "gys" for RecalcBalance
    QString partyCaption, partyNameColumn, missingParty;
    QString kindCaption;
    std::array<FundKind, 3> kinds;
    QString amountCaption, refundAmountCaption;
    FundColumnCaptions columns, refundColumns;

    // Source classes of a line: bill codes (first four characters of the
    // source number) settled with a positive or a negative open amount, and
    // the adjustment's code with its increase and decrease texts.
    QStringList positiveCodes, negativeCodes;
    QString adjustCode, adjustIncrease, adjustDecrease;

    // Line refusals: before the cursor leaves a line, and on leaving a column.
    FundMessage overOpen, wrongSign, overOpenOnExit, wrongSignOnExit;
    // 分摊: no party; no amount; more than is open.
    FundMessage allocateNoParty, allocateNoAmount, allocateOver;
    // Refusals of an edit or delete.
    QString generatedEdit, generatedDelete;
    QString writtenOffEdit, writtenOffDelete, writtenOffDetail; // detail + the write-off's number
    QString refundedEdit, refundedDelete, refundedDetail;       // detail + the refund's number
    QString deleteFailureDetail;

    // "第" + n + "条单据的本次收款为 0 ，是否删除？" and the payment's.
    QString zeroLineQuestion(int n) const;
    // The refusal when amount + discount is not the settled sum.
    FundMessage sumsDiffer(bool refund, const QString &amountText, double sum) const;
    // "单号：" + number + ",客户：" + name.
    QString logText(const QString &billnum, const QString &partyName) const;
    const FundKind *kindOf(const QString &text) const;
};
const FundSide &receiptSide();
const FundSide &paymentSide();

// One line of a receipt or payment: yes, discount, no and thisAmount are the
// side's yesGet/yespay, yhGet/yhpay, noGet/nopay and ThisGet/Thispay.
struct FundBillLine
{
    QString oldbillnum, oldbilltype, oldbilldate;
    double oldTotsum = 0, yes = 0, discount = 0, no = 0, thisAmount = 0;
    QString rem;
};

// What a line's settled amount is checked against: a source open by a
// positive or a negative amount, or one with no line rule.
enum class SourceClass { None, Positive, Negative };
SourceClass sourceClassOf(const FundSide &side, const QString &oldbillnum, const QString &oldbilltype);

enum class LineFault { None, OutOfRange, OverOpen, WrongSign };
// A figure the books cannot hold (not finite, or at the line-figure limit or
// past it) first, then over the open amount, then the sign.
LineFault checkFundLine(SourceClass cls, double thisAmount, double open);
// The message of a fault, before leaving the line or on leaving a column.
// Out of range: the settled column's caption (a refund's on a refund kind)
// + "超出范围！".
FundMessage lineFaultMessage(const FundSide &side, LineFault fault, bool onColumnExit, bool refund = false);
// A new line may be added while the list is empty or the current line names a source.
bool mayAppendFundLine(int lineCount, const QString &currentOldbillnum);

// 合计: lines without a source dropped; when nothing is settled yet every
// line is settled in full; the amount is the settled sum less the discount.
// nullopt (amount left alone) when no line is left.
std::optional<double> settleInFull(QVector<FundBillLine> &lines, double discount);

// 分摊: amount + discount spread over the lines in order, each taking what is
// open on it while more remains (a negative open amount is taken in full and
// raises what remains), the last one what remains, the rest 0. The amounts
// are not rounded; a remainder that rounds to 0 at 4 decimals is spent.
struct Allocation
{
    double remaining = 0;
    bool overAllocated = false; // more than is open: the side's allocateOver warning
};
Allocation allocateAmount(QVector<FundBillLine> &lines, double amount, double discount);

// The save's walk: lines without a source are dropped; a line settling 0 is
// dropped when ask(question) agrees, else the walk stops (false) with the
// lines dropped so far gone. n counts the lines kept, from 1.
bool dropEmptyLines(const FundSide &side, QVector<FundBillLine> &lines,
                    const std::function<bool(const QString &question)> &ask);

double settledSum(const QVector<FundBillLine> &lines);
// Amount + discount against the settled sum, both rounded to 4 decimals.
bool settledSumMatches(double amount, double discount, const QVector<FundBillLine> &lines);

// One CheckAccountBalance call (kind, account, new amount, old amount).
struct AccountCheck
{
    int kind = 0;
    QString account;
    double newAmount = 0, oldAmount = 0;
};
enum class FundWrite { New, Edit, Delete };
// The calls a save or delete makes, in order. amount and account are the
// entered ones (unused for a delete), stored the header read back (edit and
// delete). Money that leaves an account is checked: a payment, a refund, a
// negative receipt, the stored money taken back by a delete or by a move to
// another account; the same account's edit checks the change (kind 2 in,
// kind 1 out).
QVector<AccountCheck> fundAccountChecks(const FundKind &kind, FundWrite write, const QString &account, double amount,
                                        const QString &storedAccount, double storedAmount);
// Runs the checks in order through CheckAccountBalance; false at the first
// refusal (its message shown).
bool runAccountChecks(const QVector<AccountCheck> &checks);

// One RecalcBalance(kind, code, side) call.
struct BalanceRecalc
{
    QString kind, code;
    int side = 0;
    bool operator==(const BalanceRecalc &o) const = default;
};
// After a save or delete, in order: the party, the former party when it
// changed, the former account when it changed, the account. Empty codes are
// left out. side: 1 for an advance kind, else 0.
QVector<BalanceRecalc> fundBalanceRecalcs(const QString &partyKind, int side, const QString &oldParty,
                                          const QString &party, const QString &oldAccount, const QString &account);

// --- Receivable and payable adjustments ----------------------------------

struct AdjustSide
{
    QString caption;      // 应收款调整 / 应付款调整: BillTitle and the ledger's billtype
    QString code;         // YSTZ / YFTZ
    QString header, view; // B_Cwyskchange, Q_CwYskchange / ...yf...
    QString partyColumn, partyNameColumn, partyKind, partyCaption;
    QStringList types;    // increase (index 0), decrease
    QStringList amountCaptions; // by type index
    FundMoneyKind increase, decrease;
    int openItemKind = 1, advanceKind = 3; // GetOpenItemSum kinds of the two labels
    QString openLabel, advanceLabel;
    QString missingParty, zeroAmount;
    QString lockLines, lockText; // hand-entered settling lines lock the bill
    int lookupPartyPanels = 1;
    QString printKey;
    QString logText(const QString &billnum, const QString &partyName) const;
    QString navigationSql() const; // the browse list's numbers
};
const AdjustSide &receivableAdjustSide();
const AdjustSide &payableAdjustSide();

// After the frame's checks: the party, then an amount below the line-figure
// limit (the amount caption of the type + "超出范围！") and above zero
// ("调整金额必需大于零！"). Shown with ShowMsg(2, 1, text).
enum class AdjustFocus { Party, Amount };
struct AdjustRefusal
{
    QString text;
    AdjustFocus focus = AdjustFocus::Party;
};
std::optional<AdjustRefusal> checkAdjustSave(const AdjustSide &side, const QString &partyText, double amount,
                                             const QString &type);
// The amount's refusal past the line-figure limit for the type text.
QString adjustRangeMessage(const AdjustSide &side, const QString &type);
// The money row's kind for the type text: the decrease for any text but the increase.
FundMoneyKind adjustMoneyKind(const AdjustSide &side, const QString &type);
