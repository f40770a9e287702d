#pragma once
#include "tradebills/salesbills.h"

#include <QString>
#include <QVector>

// The sales return (XSTH) and the purchase return (CGTH). A sales return
// takes goods back into stock at their cost and lowers the receivable; its
// refund is a negative receipt of its own. A purchase return sends goods out
// at the line's own amount and lowers the payable; its refund is a negative
// payment. Lines taken from an earlier sales-out or purchase-in line carry
// their source in ordernum / orderRow (oldBillnum / oldbillrow) and count
// into its Untread / Unsums.

struct ReturnBill
{
    QString billnum; // empty for a new return
    QString billdate;
    QString party, partyName; // customer or supplier
    QString cknum, ckname, ygnum, bmnum, banknum;
    QString pjnum, lxmode, zy, shr;
    QString refundText;
    double refund = 0; // R
    QVector<TradeBillLine> lines;
};

// What differs between the two returns.
struct ReturnKind;
const ReturnKind &salesReturnKind();
const ReturnKind &purchaseReturnKind();

// The returned quantity and amount counted on a source line.
const OrderCounter &salesReturnSourceCounter();
const OrderCounter &purchaseReturnSourceCounter();

// Before a save: refund against the total, the lines and their sources, the
// stock (purchase), the accounts. Nothing is written.
SaveCheck CheckReturnSave(const ReturnKind &kind, const ReturnBill &bill);
// Writes the return with its refund, ledgers, stock, source counts,
// balances and log row, all or nothing. On success billnum and
// settlementNumber hold the numbers (the refund's empty without a refund).
// An edit repeats the closed-month check and the settlement reads of
// CheckReturnChange inside its transaction; so does the delete.
BillWriteResult WriteReturnBill(const ReturnKind &kind, ReturnBill &bill, const QString &caption,
                                const QString &logAction, QString &settlementNumber);
// Settled by a receipt or payment of the user's, or written off: the
// return may not change (both show the delete texts). A sales return's goods
// must also still be in stock. Shows the refusal; a failed read refuses.
bool CheckReturnChange(const ReturnKind &kind, const QString &billnum);
// Before a delete, after the change checks: money that came into an account
// with the return must be able to leave it again.
bool CheckReturnDelete(const ReturnKind &kind, const QString &billnum);
BillWriteResult DeleteReturnBill(const ReturnKind &kind, const QString &billnum, const QString &caption);
