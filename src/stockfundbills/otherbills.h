#pragma once
#include "stockfundbills/fundbillrules.h"
#include "tradebills/billreads.h"
#include "tradebills/ledgers.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// The other receipt (其他收款单, QTSK), the other payment (其他付款单, QTFK)
// and the fee bill (费用支出单, FYZC): one settlement account and lines of an
// item and an amount, one money-ledger row per line. The parties an "other"
// bill names are for reference: only the account's balance moves. One
// description per bill; the rules, the writer and the window read it.

enum class OtherItemPicker { Income, Expense, Fee };

struct OtherBillKind
{
    QString caption;   // window caption, rights, log module, print and lookup key
    QString billTitle; // the ledger's billtype
    QString code;      // number prefix
    QString header, lines, headerView, lineView;
    QString amountColumn;     // Getsum / Paysum of the header
    QString itemColumn;       // intype / outtype / faretype
    QString lineAmountColumn; // unitsum / Outunitsum
    bool moneyIn = false;     // the account receives the total
    bool parties = true;      // customer and supplier edits (for reference)
    FundMoneyKind money = FundMoneyKind::OtherReceipt;
    OtherItemPicker picker = OtherItemPicker::Income;
    QString zeroWord;         // 收款 / 付款 / 费用
    QString itemCaption, amountCaption;
    int numberWidth = 46, itemWidth = 200, amountWidth = 150, remWidth = 180;
    bool browseRefusal = true; // the ellipsis in browse state says "[浏览] 状态，无法修改数据!"
    int lookupPartyPanels = 2;
    QString deleteFailureDetail;
    QString objectName; // the window's form name, the pickers' caller

    // "第" + n + "条单据的收款金额为 0 ，是否删除？" (付款, 费用).
    QString zeroLineQuestion(int n) const;
    // "单号：" + number + ",付款账户：" + the account's name, on every bill.
    QString logText(const QString &billnum, const QString &accountName) const;
};
const OtherBillKind &otherReceiptKind();
const OtherBillKind &otherPaymentKind();
const OtherBillKind &feeBillKind();

struct OtherBillLine
{
    QString item; // the item's name, stored as text
    double amount = 0;
    QString rem;
};

struct OtherBill
{
    QString billnum; // empty for a new bill
    QString billdate; // yyyy-mm-dd
    QString khnum, gysnum; // not on the fee bill
    QString account, accountName; // Banknum and the edit's text (logged)
    QString ygnum, bmnum, pjnum, zy;
    QVector<OtherBillLine> lines;
};

// The save's walk over the lines, from the first: a line without an item is
// dropped silently; a line whose amount is 0 is dropped when ask(question)
// agrees, else the walk stops (false) with what was dropped so far gone.
// n in the question counts the lines kept so far, from 1.
bool cleanOtherBillLines(const OtherBillKind &kind, QVector<OtherBillLine> &lines,
                         const std::function<bool(const QString &question)> &ask);
double otherBillTotal(const QVector<OtherBillLine> &lines);
// A line amount the books cannot hold, where its cell is left: the amount
// column's caption + "超出范围！"; nullopt when the amount stands.
std::optional<QString> otherLineFigureRefusal(const OtherBillKind &kind, double amount);
// The same at save, over the lines with an item from the first: "第" + n +
// "条单据的" and the cell's refusal, n counting those lines from 1; or, at
// the line whose running total leaves the books' range, "合计" + the amount
// caption + "超出范围！".
std::optional<QString> otherBillFigureRefusal(const OtherBillKind &kind, const QVector<OtherBillLine> &lines);

// The CheckAccountBalance calls of a save or delete. Money in (the receipt)
// is checked only when it is taken back: an edit moving it to another
// account (kind 0 on the former one with the stored amount), an edit on the
// same account (kind 2), a delete (kind 0). Money out (payment, fee) checks
// the account on a new bill (kind 0), an edit on the same account (kind 1)
// or on another (kind 0); a delete gives money back and checks nothing.
// Accounts left empty are not checked.
QVector<AccountCheck> otherBillAccountChecks(const OtherBillKind &kind, FundWrite write, const QString &account,
                                             double total, const QString &storedAccount, double storedAmount);

// One money-ledger row per line: the account, the line's amount and item,
// the line's remark as zy, the parties (not on fee rows) and the document
// number as typed.
QVector<MoneyLedgerRow> otherBillMoneyRows(const OtherBillKind &kind, const OtherBill &bill, const QString &billnum,
                                           const QString &indate);

// Reads a saved bill's lines in order; a failed read is shown.
ReadResult readOtherBillLines(const OtherBillKind &kind, const QString &billnum, QVector<OtherBillLine> &lines);

// Saves a new bill (its number drawn into bill.billnum) or an edited one,
// logged with logAction. One transaction: the account checks are repeated
// inside; the account the bill names now and named before move by its own
// ledger rows. A failure writes nothing and shows "保存失败,请关闭程序后再试".
BillWriteResult WriteOtherBill(const OtherBillKind &kind, OtherBill &bill, const QString &logAction);

// Deletes a bill with its lines and ledger rows, logged first, after the
// receipt's account check. One transaction; a failure removes nothing and
// shows "删除失败，数据库连接错误！" with the bill's second line.
BillWriteResult DeleteOtherBill(const OtherBillKind &kind, const QString &billnum);
