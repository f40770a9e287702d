#pragma once
#include "tradebills/balances.h"
#include "tradebills/billreads.h"
#include "tradebills/rowprices.h"

#include <QString>
#include <QVariantList>
#include <QVector>

// What the saves and deletes of the trade bills share: the receipt or
// payment a bill generates for the money paid with it, the delivered and
// received counters of order lines, the balances of the parties and
// accounts a bill names, and the figures of a bill's lines. Each runs inside
// the caller's transaction and returns false on a database error, which
// fails that transaction.

// One line of a trade bill as the saves write it.
struct TradeBillLine
{
    TradeLine line;
    QString rem, custum1, custum2;
    QString ordernum; // the order (or earlier bill) the line was taken from
    int orderRow = 0;
    double untread = 0;     // returned so far (sales-out and purchase-in lines)
    double outQuantity = 0; // delivered or received so far (order lines)
};

double totalQuantity(const QVector<TradeBillLine> &lines);
double totalAmount(const QVector<TradeBillLine> &lines);


// Amounts compared as stored: rounded to 4 decimals.
bool amountsEqual(double a, double b);
bool amountAbove(double a, double b);

// The current moment as the bills store Indate, and today as Billdate text.
QString nowStamp();

// The stored header of a bill being edited or deleted. A failed read is
// shown and leaves found false; every check refuses on it. Each column
// named empty is not read (its field stays empty or 0): the stock bills'
// headers have no account and no amount.
struct StoredBillHeader
{
    ReadResult read = ReadResult::NotFound;
    bool found = false;
    bool closed = false; // SetAcc: the bill's month is closed
    QString party, cknum, banknum, indate;
    double amount = 0; // the money paid or received with the bill
};
StoredBillHeader readStoredBillHeader(const QString &table, const QString &billnum, const QString &partyColumn,
                                      const QString &amountColumn, const QString &accountColumn,
                                      const QString &warehouseColumn);

// The balance work of a write or delete: the money-ledger share of the
// bill's numbers (the bill and the settlements it generated) read before the
// write removes any of their rows, and again once the new ones are written;
// the stored balances take the difference, so the work is the bill's own
// rows, whatever the party's and account's history. begin once per write.
class BillBalanceChange
{
public:
    bool begin(const QStringList &billnums);
    bool finish() const;
    bool begun() const { return m_begun; }

private:
    QStringList m_numbers;
    LedgerShare m_before;
    bool m_begun = false;
};

// A bill being written: a new bill's number drawn from its code's table, or
// the stored header of an edited one, and the moments its rows carry.
struct BillWrite
{
    bool isNew = true;
    QString billnum;
    QString now;    // this save
    QString indate; // the first save's, kept by edits
    StoredBillHeader stored;
    BillBalanceChange balances;
};
// Fails the caller's transaction when no number can be drawn or the edited
// bill is gone or cannot be read; refuses an edited bill of a closed month
// with the frame's text.
// The columns are those of readStoredBillHeader.
BillWriteResult beginBillWrite(const QString &code, const QString &numberTable, const QString &header,
                               const QString &partyColumn, const QString &amountColumn, const QString &accountColumn,
                               const QString &warehouseColumn, const QString &billnum, BillWrite &w);
// Inserts the header row of a new bill (Billnum, Indate and the columns) or
// updates the columns of an edited one. columns: "A, B, C".
bool writeBillHeader(const QString &table, const BillWrite &w, const QString &columns, const QVariantList &values);

// The end of every save: the balances (by w.balances once begun, else
// recomputed for the party and account the bill names now and named
// before), then the log row.
bool finishBillWrite(const BillWrite &w, const QString &partyKind, int side, const QString &party,
                     const QString &account, const QString &caption, const QString &logAction, const QString &logDetail);

// Money that leaves an account with a bill (a payment, or a negative
// receipt): checked when the bill is new, had no account or moves to
// another; the same account's edit is the caller's check. True to go on.
bool amountLeavesAccount(double leaving, const QString &account, const StoredBillHeader *stored);
// The edit of a bill that received money: the stored account must be able
// to give back what it took, or the same account take the change.
bool receiptAccountAllows(const StoredBillHeader &stored, const QString &account, double amount);
// The edit of a bill that paid money: the stored payment comes back to its
// account first. A negative stored payment brought money in, so taking it
// back (cleared, or moved to another account) makes money leave. True to go on.
bool paymentAccountAllows(const StoredBillHeader &stored, const QString &account, double amount);

struct MoneyLedgerRow;
// A money-ledger row of a bill with its header's columns and the operator.
MoneyLedgerRow billMoneyRow(const QString &billdate, const QString &billnum, const QString &khnum,
                            const QString &gysnum, const QString &indate, const QString &zy, const QString &pjnum,
                            const QString &ygnum, const QString &bmnum);

// The receipt (B_Get, XSSK) or payment (B_Pay, JHFK) side of a generated
// settlement.
struct SettlementTables
{
    QString code, header, lines;
    QString partyColumn, typeColumn, sumColumn;
    QString yesColumn, noColumn, discountColumn, thisColumn;
};
const SettlementTables &receiptTables();
const SettlementTables &paymentTables();

// The money a bill takes or pays at once, written as a receipt or payment
// bill of its own linked to the bill (oldbillnum, oldtrue 1).
struct GeneratedSettlement
{
    QString sourceBill;   // the generating bill's number
    QString sourceType;   // oldBilltype of the line ("销售收款" ...)
    QString type;         // GetType / PayType ("销售收款", "预收款" ...)
    QString billdate;     // yyyy-MM-dd
    QString party, account, handler, department, zy;
    double amount = 0;    // 0: no settlement (an existing one is removed)
    bool settled = false; // oldover: the bill was paid in full
    bool withLine = false;
    double sourceTotal = 0, discount = 0; // the line's oldTotsum and yhGet / yhpay
};

// The number of the settlement linked to a bill, empty when it has none.
QString linkedSettlementNumber(const SettlementTables &t, const QString &sourceBill);
// The same for a check: a failed read is shown.
ReadResult readLinkedSettlement(const SettlementTables &t, const QString &sourceBill, QString *number);

// Rewrites the bill's settlement: with an amount, the linked row is updated
// under its own number (its lines replaced) or a new one numbered; without,
// the linked row and its lines are removed. number receives the number in
// use afterwards (empty without an amount); previous the number that was
// linked before (its money rows are the caller's to remove).
bool WriteGeneratedSettlement(const SettlementTables &t, const GeneratedSettlement &s, const QString &now,
                              QString &number, QString &previous);

// Removes the settlement linked to a bill and its lines; number receives its
// number (empty when there was none).
bool DeleteGeneratedSettlement(const SettlementTables &t, const QString &sourceBill, QString &number);

// Adds a delivered or received quantity and amount to one order line
// (negative to take them back). False, failing the transaction, when the
// line is not found or a count would leave the books' range.
struct OrderCounter
{
    QString lineTable, quantityColumn, sumColumn;
};
const OrderCounter &salesOrderCounter();
const OrderCounter &purchaseOrderCounter();
bool AddToOrderLine(const OrderCounter &c, const QString &order, const QString &goods, int row, double quantity,
                    double amount);

// The order lines still open (counter below Quantity) as lines of a new
// bill for the open quantity, with their order link. A line nothing was
// taken from keeps the order's amounts; otherwise they are recomputed for
// the open quantity, which is what enters the books. ok (when given) is
// false when the lines could not be read.
QVector<TradeBillLine> openOrderLines(const OrderCounter &c, const QString &lineView, const QString &order,
                                      bool *ok = nullptr);
// The same lines for a bill started from the order: false, having shown the
// failed statement, when they could not be read (lines then empty).
bool takeOpenOrderLines(const OrderCounter &c, const QString &lineView, const QString &order,
                        QVector<TradeBillLine> &lines);
ReadResult hasOpenOrderLines(const OrderCounter &c, const QString &order);

// The lines of an order, their counters as shown (amounts 0), and the
// party's last price of each goods item (saveLastPrice: SaveLastOutPrice or
// SaveLastInPrice).
using LastPriceWriter = bool (*)(const QString &party, const QString &goods, double price, double rebate);
bool writeOrderLines(const OrderCounter &c, const QString &billnum, const QVector<TradeBillLine> &lines,
                     const QString &party, LastPriceWriter saveLastPrice);

// An order may not change while a line has been delivered or received, nor
// once a write-off bill used its advance or a refund line typed into a
// receipt or payment names it ("该单据已执行退款操作，无法修改！" / "…删除！",
// "退款单号：" + the refund): shows the refusal (verb 修改 or 删除 in the
// texts' "%1") and returns false, also when a read fails.
bool CheckOrderChange(const OrderCounter &c, const SettlementTables &t, const QString &billnum,
                      const QString &executedText, const QString &writtenOffText, bool forDelete);

// The balances after a save or delete, recomputed from the whole history:
// the stored party and account when the bill moved away from them, then the
// bill's own. Empty codes change nothing.
bool RecalcBillBalances(const QString &partyKind, int side, const QString &oldParty, const QString &newParty,
                        const QString &oldAccount, const QString &newAccount);
