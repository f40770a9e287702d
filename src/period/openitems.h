#pragma once
#include <QString>
#include <QVector>

#include "shell/dataaccess.h"

// The openings a set's books give for a fresh start (a carry-over into a new
// set, a rebuild that keeps the balances): per party the open items and the
// advances not yet applied (not its current balance), per account its whole
// history.
struct OpenItemParty
{
    qint64 autoid = 0;
    QString code, name;
    double open = 0;    // open receivables (customer) or payables (supplier)
    double advance = 0; // advances received (customer) or paid (supplier)
    // open - advance to the unit; not a number when the books cannot hold it.
    double balance() const;
};

struct OpenItemAccount
{
    qint64 autoid = 0;
    QString code, name;
    double orgBalance = 0; // orgbalance + all its receipts - all its payments
};

struct OpenItemOpenings
{
    bool ok = false; // false when a read failed or a figure is out of range: nothing may be written from it
    // A figure out of range: the words that name its party or account and the
    // opening it would become ("客户 “K1 客户一” 的期初应收超出范围！");
    // empty when a read failed.
    QString refusal;
    QVector<OpenItemParty> customers; // in Autoid order
    QVector<OpenItemParty> suppliers;
    QVector<OpenItemAccount> accounts;
};

// Reads them from the current set on the shared connection: GetOpenItemSum
// kinds 1 and 3 per customer, 2 and 4 per supplier; each account's
// orgbalance + sum(Getsum) - sum(Paysum) over every V_BankAllList row of it
// (NoAccount rows too).
OpenItemOpenings readOpenItemOpenings();

// Why the openings cannot be carried: the first balance the books' rows make
// past the range (named as the month close names it), else the opening the
// open items make past it (one customer's items, each in range, can add up
// past it while its balance does not); empty when a read failed.
QString openingsRefusal(const OpenItemOpenings &openings);

// Writes them, by Autoid, into T_kh (Qcys, Qcyus, Balances), T_gys (Qcyf,
// Qcyuf, balances) and T_bankkey (orgbalance) of the file on the
// connection; every statement checked. The caller holds the transaction.
bool writeOpenItemOpenings(const OpenItemOpenings &openings, const QString &connectionName = MainConnectionName);
