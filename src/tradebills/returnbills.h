#pragma once
#include "tradebills/salesbills.h"

#include <QString>
#include <QVector>

// The sales return (XSTH): goods taken back into stock at their cost, the
// receivable lowered, a refund paid as a negative receipt of its own. Lines
// taken from earlier sales-out lines carry their source in ordernum /
// orderRow (oldBillnum / oldbillrow) and count into its Untread / Unsums.

struct SalesReturnBill
{
    QString billnum; // empty for a new return
    QString billdate;
    QString khnum, khname, cknum, ckname, ygnum, bmnum, banknum;
    QString pjnum, lxmode, zy, shr;
    QString refundText;
    double refund = 0; // R
    QVector<TradeBillLine> lines;
};

// The returned quantity and amount counted on a sales-out line.
const OrderCounter &salesReturnSourceCounter();

// Before a save: refund against the total, the lines and their sources,
// the account. Nothing is written.
SaveCheck CheckSalesReturnSave(const SalesReturnBill &bill);
bool WriteSalesReturnBill(SalesReturnBill &bill, const QString &caption, const QString &logAction,
                          QString &receiptNumber);
// Settled by a receipt of the user's, written off, or its goods no longer
// in stock: the return may not change. Shows the refusal.
bool CheckSalesReturnChange(const QString &billnum);
// Before a delete, after the change checks: a negative refund that came
// into the account must be able to leave it again.
bool CheckSalesReturnDelete(const QString &billnum);
bool DeleteSalesReturnBill(const QString &billnum, const QString &caption);
