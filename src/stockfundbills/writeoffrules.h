#pragma once
#include "stockfundbills/fundbillrules.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

// The write-off's (核销单) rules without a window: its two kinds, 自动分配,
// the advance grid's line rule, the save's refusals and its money row. A line
// of either grid is a FundBillLine: yes, discount, no and thisAmount are the
// stored yessum, yhsum, nosum and Thissum.

// The kind chosen by the index of cb1: the customer's advances against its
// sales-out bills, or the supplier's prepayments against its purchase-in bills.
struct WriteOffKind
{
    QString text;              // 预收冲应收 / 预付冲应付: Hxtype and the ledger's PayGettype
    bool supplier = false;
    QString partyKind;         // kh / gys for RecalcBalance
    QString partyColumn;       // khnum / gysnum
    QString partyNameColumn;   // khname / gysname
    QString advanceLabel, itemLabel;       // "1、预收单据", "2、应收单据"
    QString itemYesCaption, itemNoCaption; // grid 2's 已收金额, 未收金额
    QString pickerCaller;                  // SelectSourceBills' caller word
    QString advancePickKind, itemPickKind; // its kind texts for grid 1 and grid 2
    QString missingParty;                  // 请先选择客户！
    QString noAdvances, noItems;           // 自动分配 without lines in a grid
    QString advancesEmpty, itemsEmpty;     // the save without lines in a grid
    QString sumsDiffer;
    FundMoneyKind money = FundMoneyKind::CustomerWriteOff;

    // "单号：" + number + ",客户：" + name (",供应商：" on the supplier side).
    QString logText(const QString &billnum, const QString &partyName) const;
};
const WriteOffKind &customerWriteOff();
const WriteOffKind &supplierWriteOff();
// By cb1's text; nullptr for another text.
const WriteOffKind *writeOffKindOf(const QString &text);

// The grid a refusal puts the focus on.
enum class WriteOffFocus { None, Party, Handler, Advances, Items };
struct WriteOffRefusal
{
    QString text; // shown with ShowMsg(2, 1, text)
    WriteOffFocus focus = WriteOffFocus::None;
};

// 自动分配: the smaller of the two open sums (Σ nosum of each grid) is
// applied. Every line of that grid gets its open amount, and the sum is
// spread over the other grid in order as allocateAmount spreads a receipt.
// A grid without lines refuses (grid 1's message first) and changes nothing.
std::optional<WriteOffRefusal> autoAllocateWriteOff(const WriteOffKind &kind, QVector<FundBillLine> &advances,
                                                    QVector<FundBillLine> &items);

// The advance grid's rule before the cursor leaves a line, for advances
// entered by hand (XSSK, JHFK): more than is open, or below 0. The window
// shows the message with ShowMsg(2, 1, text) and resets Thissum to 0.
// The open-bill grid has no line rule.
std::optional<QString> checkWriteOffAdvanceLine(const FundBillLine &line);
// A Thissum of either grid the books cannot hold (not finite, or at the
// line-figure limit or past it): "本次核销超出范围！" (the column's caption).
// The advance line rule and the save refuse it too; the save also refuses a
// grid whose running sum leaves the books' range ("合计本次核销超出范围！").
std::optional<QString> writeOffFigureRefusal(const FundBillLine &line);

// What the save's checks read of the window. open: what the open-item views
// give now for each source number, without the edited write-off's own
// stored lines (upper-case keys); a number missing there has nothing open.
struct WriteOffSaveInput
{
    const WriteOffKind *kind = nullptr;
    QString partyCode;
    bool mustHandler = false; // SysSetup.MustSelyg
    QString handlerText;
    QVector<FundBillLine> advances, items; // grid 1, grid 2 in grid order
    QHash<QString, double> advanceOpen, itemOpen;
};
// The save's checks in order: the frame's (no lines in grid 2, the handler),
// the party, an empty grid, a Thissum the books cannot hold or a grid's
// running sum out of the books' range (grid 1's lines first), the two
// Thissum sums at 4 decimals, grid 2's then
// grid 1's walk (a line settling 0 refuses, naming its position from 1 over
// every line visited; a line without source is dropped), grid 1 left empty,
// then a source settled above what is open on it (its lines of one grid
// summed). On success the lines without a source are gone from the input.
std::optional<WriteOffRefusal> checkWriteOffSave(WriteOffSaveInput &in);

// Fills in.advanceOpen and in.itemOpen for the sources of both grids from the
// open-item views (entsum of Q_PreGet / Q_Prepay, Noget / NoPay of Q_notget /
// Q_notpay), adding back what the edited write-off ownBillnum settled on
// them. A number the views do not list stays missing. False when a read
// fails (shown by ShowReadFailure): the save then refuses.
bool readWriteOffOpen(WriteOffSaveInput &in, const QString &ownBillnum);

// Σ Thissum of a grid, as the footer shows it.
double writeOffSum(const QVector<FundBillLine> &lines);

// The one money-ledger row of a write-off: billtype 核销单, PayGettype the
// kind, Paysum Σ grid 1, Getsum Σ grid 2, no account. The header columns are
// the caller's (billMoneyRow).
void fillWriteOffMoney(MoneyLedgerRow &row, const WriteOffKind &kind, double advanceSum, double itemSum);
