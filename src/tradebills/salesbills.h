#pragma once
#include "tradebills/tradesave.h"

#include <QString>
#include <QVector>

// The sales order (XSDD) and the sales-out bill (XSCK): the checks before a
// save or delete (they ask through the prompter and write nothing) and the
// writes, each save and delete in one transaction.

// A sales-out bill as the window holds it.
struct SalesOutBill
{
    QString billnum; // empty for a new bill
    QString billdate; // yyyy-MM-dd
    QString khnum, khname, cknum, ckname, ygnum, bmnum, banknum;
    QString pjnum, lxmode, zy, invoiceType, toadd, billRebate, shr;
    QString receivedText, discountText; // the edits' trimmed texts, for the messages
    double received = 0; // R
    double discount = 0; // D
    QVector<TradeBillLine> lines;
};

enum class SaveCheck { Ok, Refused, RefusedAtReceived };

// Before a save: the totals, the line quantities, the stock, the price and
// credit questions, the account. Nothing is written.
SaveCheck CheckSalesOutSave(const SalesOutBill &bill);

// Writes the bill (new when billnum is empty) with its receipt, ledgers,
// stock, last prices, order counters, balances and log row, all or nothing.
// On success billnum and receiptNumber hold the bill's and its receipt's
// numbers (the receipt's empty when nothing was received). An edit repeats
// the closed-month and change checks inside its transaction.
BillWriteResult WriteSalesOutBill(SalesOutBill &bill, const QString &caption, const QString &logAction,
                                  QString &receiptNumber);

// A saved sales-out bill settled by a receipt of its own, written off or
// returned from may not change: shows the refusal and returns false, also
// when a read fails. The edit shows the delete texts, as the bill always has.
bool CheckSalesOutChange(const QString &billnum);

// Undoes and removes a saved bill with its receipt and ledger rows, all or
// nothing, after the closed-month and change checks once more inside its
// transaction. The stored header names the party and account recomputed.
BillWriteResult DeleteSalesOutBill(const QString &billnum, const QString &caption);

// A sales order as the window holds it.
struct SalesOrderBill
{
    QString billnum;
    QString billdate, fhdate; // yyyy-MM-dd
    QString khnum, khname, ygnum, bmnum, banknum;
    QString pjnum, lxmode, zy, fhadd;
    QString advanceText;
    double advance = 0; // A
    QVector<TradeBillLine> lines;
};

// Line and account checks before a save; nothing is written.
bool CheckSalesOrderSave(const SalesOrderBill &bill);
BillWriteResult WriteSalesOrderBill(SalesOrderBill &bill, const QString &caption, const QString &logAction,
                                    QString &receiptNumber);
// An order delivered in part or whose advance was written off may not
// change; forDelete picks the wording.
bool CheckSalesOrderChange(const QString &billnum, bool forDelete);
BillWriteResult DeleteSalesOrderBill(const QString &billnum, const QString &caption);

// Before a delete: the stored amount received with the bill (a sales-out's
// receipt, an order's advance) must be able to leave its account again.
bool CheckStoredAmountReturnable(const QString &headerTable, const QString &billnum);

// A new sales-out bill started from an order: the order's header (also for
// an order delivered in full) and a line per open order line with the
// quantity still to deliver.
struct SalesOutFromOrder
{
    bool found = false;
    bool failed = false; // a read failed and was shown: nothing to start from
    QString khnum, khname, lxmode, ygnum, ygname, bmnum, bmname, pjnum;
    QVector<TradeBillLine> lines;
};
SalesOutFromOrder salesOutFromOrder(const QString &order);

// The order has a line still to deliver.
bool orderHasOpenLines(const QString &order);
