#pragma once
#include <QDate>
#include <QString>

// Figures the books already hold that they cannot carry: written by an
// earlier build or by another tool, past ±9,000,000,000,000 or no finite
// number. A period operation that would carry such a figure (into a month's
// balances and carry, the live stock, a new set's openings) refuses before it
// writes anything, with words that name the figure, instead of failing half
// way in its own words or carrying it on.

// The stored rows an operation carries, to combine with |.
enum StoredFigureRows : unsigned {
    PartyOpenings = 1, // T_kh Qcys, Qcyus, Balances; T_gys Qcyf, Qcyuf, Balances; T_bankkey orgbalance
    PartyBalances = 2, // T_kh YsSum, YusSum, BalSum; T_gys YfSum, YufSum, BalSum; T_bankkey balance
    OpeningStock = 4,  // FirstStockpile FirQuantity, FirSum (FirPrice: a finite number)
    LiveStock = 8,     // Stockpile Quantity, Unitsum (Price: a finite number)
    MonthCarry = 16,   // V_MonOverGoods carried into the month: Lastquan, Lastsums (Lastprice: a finite number)
    NextMonthCarry = 32, // the same, carried out of the month into the next one
};

struct StoredFigureCheck
{
    bool read = false; // false when a read failed: the operation refuses with its own failure message
    QString refusal;   // the words for the first figure out of range, e.g.
                       // "客户 “K1 客户一” 的期初应收超出范围！"; empty when all are in range
    bool passed() const { return read && refusal.isEmpty(); }
};

// One pass over each table that holds figures of the sets asked for
// (V_MonOverGoods only for the first day of month and of the month after
// it, by its index); a NULL counts 0. Parties, accounts, then the stock
// tables, each in Autoid order: the first figure found is named.
StoredFigureCheck checkStoredFigures(unsigned rows, const QDate &month = {});

// The balances the books' rows make, as a full recomputation would store
// them: every party's two sides and their difference from its openings and
// all its money-ledger rows, every account's balance from its opening and
// all its rows. For an operation that failed on a balance it computes
// (month close, carry-over): it names the first one past the range. One
// pass over the money ledger per kind; run only after such a failure.
StoredFigureCheck checkComputedBalances();

// The words of a refusal above for one party's, account's or goods item's
// figure: "客户 “K1 客户一” 的期初应收超出范围！" from 客户, K1, 客户一 and
// 期初应收 (the name left out when empty).
QString storedFigureRefusal(const QString &who, const QString &code, const QString &name, const QString &caption);

// After a recomputation of every balance failed (重算往来余额): the stored
// opening it cannot start from, else the first balance the rows make past
// the range, as the month close names them; empty when none is out of
// range or a read failed.
QString balanceRecomputationRefusal();
