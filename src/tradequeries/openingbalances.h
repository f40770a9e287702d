#pragma once
#include "shell/moneyunits.h"
#include "shell/dataaccess.h"

#include <QDate>
#include <QString>
#include <QVariantList>

// Balances at a date, one calculator per ledger: the opening before a start
// date and the movements from the start to an end date (both days
// included), summed by one statement each over a covering index. The
// figures come back unrounded; each report rounds where it shows them.
// Every calculator has two halves: the statement (text and bound values,
// so a report or a plan test can read it) and the read that runs it.

struct BalanceStatement
{
    QString sql;
    QVariantList params;
};

// --- stock: opening stock plus the goods ledger, at cost amounts ---------

struct StockBalanceQuery
{
    QDate start, end;
    QString goods;     // goods code; empty = every goods item
    QString warehouse; // warehouse code; empty = every warehouse as one stock
};

struct StockBalance
{
    ReadResult read = ReadResult::Failed;
    QString error;
    // Opening stock rows and the ledger before the start, together.
    double openingQuantity = 0, openingAmount = 0;
    // Ledger rows from the start to the end.
    double inQuantity = 0, inAmount = 0, outQuantity = 0, outAmount = 0;

    double closingQuantity() const { return openingQuantity + inQuantity - outQuantity; }
    double closingAmount() const { return openingAmount + inAmount - outAmount; }
};

BalanceStatement stockBalanceStatement(const StockBalanceQuery &query);
// Always Found when it reads: a goods item without rows has zero stock.
StockBalance StockBalanceAt(const StockBalanceQuery &query, const QString &connectionName = MainConnectionName);

// --- parties: opening values of the master rows plus the money ledger ----

enum class PartySide { Customer, Supplier };

struct PartyBalanceQuery
{
    PartySide side = PartySide::Customer;
    QDate start, end;
    QString party;              // customer or supplier code; empty = every party
    bool leaveOutWriteOffs = false; // the summaries leave write-off bills out of both sums
};

// A customer's receivable rises by Paysum and falls by Getsum + discount; a
// supplier's payable rises by Getsum and falls by Paysum + discount. Rows
// with NoAccount set (other receipts and payments) never count, and only
// ledger rows of a party that has a master row do.
struct PartyBalance
{
    ReadResult read = ReadResult::Failed; // NotFound: no master row of that code, every figure 0
    QString error;
    double masterOpening = 0;             // Qcys - Qcyus, or Qcyf - Qcyuf
    double raisedBefore = 0, loweredBefore = 0;
    double raised = 0, lowered = 0;       // from the start to the end
    // The same five, exact in units: the opening and closing are summed
    // from them, to the unit, however large the movements.
    UnitsTotal units[5];

    double opening() const;
    double closing() const;
};

BalanceStatement partyBalanceStatement(const PartyBalanceQuery &query);
PartyBalance PartyBalanceAt(const PartyBalanceQuery &query, const QString &connectionName = MainConnectionName);

// --- settlement accounts: opening balance plus the money ledger ----------

struct AccountBalanceQuery
{
    QDate start, end;
    QString account; // account code; empty = every account
};

// Money in is Getsum, money out Paysum, whatever the row's NoAccount. One
// account counts from its master row (no row: NotFound, every figure 0);
// every account sums all opening balances and every ledger row that names
// an account.
struct AccountBalance
{
    ReadResult read = ReadResult::Failed;
    QString error;
    double masterOpening = 0; // orgbalance
    double inBefore = 0, outBefore = 0;
    double in = 0, out = 0;   // from the start to the end
    UnitsTotal units[5];      // the same five, exact in units

    double opening() const;
    double closing() const;
};

BalanceStatement accountBalanceStatement(const AccountBalanceQuery &query);
AccountBalance AccountBalanceAt(const AccountBalanceQuery &query, const QString &connectionName = MainConnectionName);
