#pragma once
#include "tradebills/billkind.h"
#include "tradebills/tradesave.h"

#include <QString>
#include <QVector>

// The purchase order (CGDD) and the purchase-in bill (CGRK): the checks
// before a save, edit or delete (they ask through the prompter and write
// nothing) and the writes, each save and delete in one transaction.

const BillKind &purchaseOrderKind();
const BillKind &purchaseInKind();

// A purchase-in bill as the window holds it.
struct PurchaseInBill
{
    QString billnum; // empty for a new bill
    QString billdate; // yyyy-MM-dd
    QString gysnum, gysname, cknum, ygnum, bmnum, banknum;
    QString pjnum, lxmode, zy, invoiceType, billRebate, shr;
    QString paidText, discountText; // the edits' trimmed texts, for the messages
    double paid = 0;     // P
    double discount = 0; // D
    QVector<TradeBillLine> lines;
};

enum class PurchaseSaveCheck { Ok, Refused, RefusedAtPaid };

// Before a save: the totals, the line quantities, the credit question, the
// account. Nothing is written; the stock is not checked (goods come in).
PurchaseSaveCheck CheckPurchaseInSave(const PurchaseInBill &bill);

// Writes the bill (new when billnum is empty) with its payment, ledgers,
// stock, last prices, order counters, balances and log row, all or nothing.
// On success billnum and paymentNumber hold the bill's and its payment's
// numbers (the payment's empty when nothing was paid).
// An edit repeats the closed-month check and the payment, write-off and
// later-bill reads of CheckPurchaseInChange inside its transaction.
BillWriteResult WritePurchaseInBill(PurchaseInBill &bill, const QString &caption, const QString &logAction,
                                    QString &paymentNumber);

// A saved purchase-in bill that a payment settled, a write-off or a return
// names, or whose goods are no longer all in stock, may not change or go:
// shows the refusal (the delete texts, also on the edit path, as the bill
// always has) and returns false, also when a read fails.
bool CheckPurchaseInChange(const QString &billnum);

// Undoes and removes a saved bill with its payment and ledger rows, all or
// nothing, refused as the edit is. The stored header names the party and
// account recomputed.
BillWriteResult DeletePurchaseInBill(const QString &billnum, const QString &caption);

// A purchase order as the window holds it.
struct PurchaseOrderBill
{
    QString billnum;
    QString billdate, dhdate; // yyyy-MM-dd
    QString gysnum, gysname, ygnum, bmnum, banknum;
    QString pjnum, lxmode, zy, dhadd;
    QString advanceText;
    double advance = 0; // P
    QVector<TradeBillLine> lines;
};

// Line and account checks before a save; nothing is written.
bool CheckPurchaseOrderSave(const PurchaseOrderBill &bill);
BillWriteResult WritePurchaseOrderBill(PurchaseOrderBill &bill, const QString &caption, const QString &logAction,
                                       QString &paymentNumber);
// An order received in part or whose advance was written off may not
// change; forDelete picks the wording.
bool CheckPurchaseOrderChange(const QString &billnum, bool forDelete);
BillWriteResult DeletePurchaseOrderBill(const QString &billnum, const QString &caption);

// Before a delete: a negative stored payment (a purchase-in's payment, an
// order's advance) brought money in, which must be able to leave its
// account again.
bool CheckStoredPaymentReversible(const QString &headerTable, const QString &billnum);

// "生成入库单" of the order window (state and supplier text as shown):
// shows why a purchase-in cannot be made from it and returns false.
bool CheckPurchaseInFromOrder(int editState, const QString &supplierText, const QString &order);

// A new purchase-in bill started from an order: the order's header (also for
// an order received in full) and a line per open order line with the
// quantity still to receive.
struct PurchaseInFromOrder
{
    bool found = false;
    bool failed = false; // a read failed and was shown: nothing to start from
    QString gysnum, gysname, lxmode, ygnum, ygname, bmnum, bmname, pjnum;
    QVector<TradeBillLine> lines;
};
PurchaseInFromOrder purchaseInFromOrder(const QString &order);

// The order has a line still to receive.
bool purchaseOrderHasOpenLines(const QString &order);
