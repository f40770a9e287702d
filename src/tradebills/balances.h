#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

#include "shell/moneyunits.h"

// Party and account balances: a cache of the money ledger, exact again after
// any RecalcBalance of the party or account. Each stored figure (the sides,
// BalSum, an account's balance) is rounded to 6 decimals whichever function
// wrote it, so a save's recompute stores what a full one would, bit for bit.
// The rows are summed in units (shell/moneyunits.h), exact at any size: a
// party's or an account's receipts over the years pass 64 bits long before
// its balance leaves the range. Only what is stored is checked: a write
// whose figure would leave the range fails, false like a database error,
// instead of wrapping.

// Recomputes and stores one balance: kind "kh" (side 0 YsSum, side 1
// YusSum), "gys" (side 0 YfSum, side 1 YufSum), each with BalSum, or "bank"
// (balance; side ignored). A code of no row changes nothing; another kind
// text does nothing. False on a database error or a figure out of range.
bool RecalcBalance(const QString &kind, const QString &code, int side);

// Both sides of a party ("kh" or "gys") and its BalSum, in one pass over
// its ledger rows: what RecalcBalance(kind, code, 0) then (kind, code, 1)
// store. For the saves that change both sides.
bool RecalcPartyBalances(const QString &kind, const QString &code);

// What a set of money-ledger rows adds to the stored balances, in units of
// the stored step (10^-6), by the rules of the recomputations above: per
// customer and supplier code each side's share, per account its balance's.
struct LedgerShare
{
    struct Sides
    {
        qint64 side[2] = {0, 0};
    };
    QMap<QString, Sides> customers, suppliers;
    QMap<QString, qint64> accounts;
};
// Adds the share of every money-ledger row of these bill numbers (empty ones
// and repeats skipped). False on a database error or a share out of range.
bool ReadLedgerShare(const QStringList &billnums, LedgerShare &share);
// Moves each stored balance by after less before: the rows a write removed
// and added, not the party's whole history. A balance stored right before
// stays equal to what a full recomputation stores; one already wrong stays
// wrong by as much until the next full recomputation. A code of no row
// changes nothing. False, the caller rolling back, on a database error or
// a balance that would leave the range.
bool ApplyLedgerChange(const LedgerShare &before, const LedgerShare &after);

// The balance figures, without a database. Sums are those of the party's
// rows with NoAccount off: P, G, Y over the side's own rows, W over its
// write-off rows (Paysum for a customer, Getsum for a supplier).
struct BalanceSums
{
    double pay = 0, get = 0, discount = 0, writeOff = 0;
};
double receivableOf(double opening, const BalanceSums &s);  // R0 - G + P - Y - W
double advanceOf(double opening, const BalanceSums &s);     // U0 + G - P - W
double payableOf(double opening, const BalanceSums &s);     // F0 + G - P - Y - W
double prepaymentOf(double opening, const BalanceSums &s);  // V0 + P - G - W
double accountBalanceOf(double opening, double get, double pay); // O + G - P

// Open items (1 receivables of the customer, 2 payables of the supplier) or
// advances not yet applied (3 of the customer, 4 of the supplier), summed
// from the open-item views. result starts as "0". False on a database
// error.
bool GetOpenItemSum(const QString &customer, const QString &supplier, int kind, QString &result);

// Money leaving an account. Kinds (new N, old O, balance B): 0 B >= N, 1 an
// edited payment B + O >= N, 2 an edited receipt B + N >= O, 3 B >= N + O.
// A shortfall refuses with its message only when SysSetup.Colum5 forbids a
// balance below zero; no such account passes. True to go on.
bool CheckAccountBalance(int kind, const QString &account, double newAmount, double oldAmount);

// Every customer's and supplier's two sides and every account's balance, in
// one transaction (nested in a caller's), without asking. False when a
// statement failed.
bool recalcEverything();

// Every account's balance as recalcEverything stores it, for the accounts in
// openings from their balance at the start of fromDate (e.g. a closed
// month's closing figure) and their rows dated from that day on or undated,
// in one pass over those rows; an account not in openings from all its
// rows. An opening past the range (a month's end the books passed on the
// way) counts at its size. One transaction (nested in a caller's). False
// when a statement failed or a balance stored would leave the range.
bool RecalcAccountsFrom(const QString &fromDate, const QMap<QString, double> &openings);

// The main menu's 重算往来余额: asks, then every customer's and supplier's
// two sides and every account's balance in one transaction. False when it
// was declined or failed (nothing written then). After a failure it shows
// the words nameRefusal gives (the figure the books cannot carry, named by
// the caller's rules), or "往来余额重算失败！" when it gives none.
bool RecalcAllBalances(const std::function<QString()> &nameRefusal = {});

// A party's two sides in units of the stored step (side 0 the receivable or
// payable, side 1 the advance or prepayment), by partyKey of its code. Exact
// at any size: the rows after a month's end can add up past the range while
// the balances they end in stay within it.
struct PartyTotals
{
    UnitsTotal side[2];
};
using PartySides = QMap<QString, PartyTotals>;
// A code with its ASCII letters folded, as the code columns compare.
QString partyKey(const QString &code);

// What the money-ledger rows of every customer (supplier) dated from
// fromDate on add to its sides, by the rules of RecalcPartyBalances: up to
// toDate (excluded), or, with an empty toDate, every later row and the
// undated ones. One pass over those rows by the date index. False on a
// database error.
bool ReadPartySharesFrom(bool supplier, const QString &fromDate, const QString &toDate, PartySides &shares);

// Every customer's (supplier's) two sides and BalSum as RecalcPartyBalances
// stores them: a party in openings from its sides at the start of fromDate
// (e.g. a closed month's closing figures) and its rows from that day on or
// undated; any other in full from all its rows. Gives in stored the sides
// each party now holds. One transaction (nested in a caller's). False when
// a statement failed.
bool RecalcPartiesFrom(bool supplier, const QString &fromDate, const PartySides &openings, PartySides &stored);
