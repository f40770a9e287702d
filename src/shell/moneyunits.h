#pragma once
#include <QString>
#include <QtGlobal>

#include <optional>

// Stored balances, and the sums they are made of, are whole units of 10^-6
// in 64 bits. The range stops short of what 64 bits hold, at nine trillion
// either way, so that a figure in range is still in range once stored as a
// double and read back. A conversion or a sum that would leave the range
// gives nothing: the operation that needs it fails instead of wrapping.
constexpr qint64 UnitsPerOne = 1000000;
constexpr qint64 MaxMoneyUnits = Q_INT64_C(9000000000000000000);

// A stored figure in units: its decimal value (the shortest decimal that
// reads back as x), rounded at the sixth place with halves away from zero.
// Nothing when x is not finite or out of range.
std::optional<qint64> moneyUnits(double x);
// A ledger amount in units, as moneyUnits but halves to even, as every
// reader of the ledger rounds them. Nothing when x is not finite or out of range.
std::optional<qint64> ledgerUnits(double x);
// Units as money, the double nearest to them; u is in range.
double unitsMoney(qint64 u);

// Units of any total over figures in range: 128 bits.
__extension__ typedef __int128 WideUnits;

// A sum of figures in units, exact however large its steps: the total is
// checked once, when it is taken. A missing term loses the total.
class UnitsTotal
{
public:
    UnitsTotal() = default;
    UnitsTotal(std::optional<qint64> start) { *this += start; }
    UnitsTotal &operator+=(std::optional<qint64> u);
    UnitsTotal &operator-=(std::optional<qint64> u);
    UnitsTotal &operator+=(const UnitsTotal &t);
    UnitsTotal &operator-=(const UnitsTotal &t);
    // Nothing when a term was missing or the total is out of range.
    std::optional<qint64> value() const;
    // The total as a term of a larger sum (a party's sales over the years):
    // it only has to fit in 64 bits.
    std::optional<qint64> partial() const;
    // Whether every term was there: the total itself is exact at any size.
    bool held() const { return !m_lost; }
    // The total as money, however large: a month's movements and the totals
    // over all accounts or all goods can pass the range of a single figure.
    // A total in range gives what unitsMoney gives; a larger one the double
    // nearest to it. Nothing when a term was missing.
    std::optional<double> money() const;
    // The exact total, 128 bits; meaningful when held().
    WideUnits wide() const { return m_total; }
    static UnitsTotal ofWide(WideUnits units);

private:
    WideUnits m_total = 0;
    bool m_lost = false;
};

// A figure of any size in units, rounded as ledgerUnits rounds (the same
// units for a figure in range): for a total read back. Lost when x is not
// finite or past what 128 bits hold.
UnitsTotal wideLedgerUnits(double x);

// The exact decimal text of a held total, without trailing zeros: "-12.5",
// "8900000000000.002", "0".
QString unitsText(const UnitsTotal &t);

// a + b and a - b, checked.
std::optional<qint64> addUnits(std::optional<qint64> a, std::optional<qint64> b);
std::optional<qint64> subtractUnits(std::optional<qint64> a, std::optional<qint64> b);
