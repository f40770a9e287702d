#pragma once
#include <QVariant>

// SQL's total() of a column over rows held in memory, bit for bit what
// SQLite gives for the same values in the same order: NULL is skipped, a
// text (or blob) counts as the number at its front the way SQLite casts it
// ('12元' is 12, 'abc' is 0), integers add exactly while they can, and the
// result is a real. The library's own rule: a plain sum of doubles up to
// SQLite 3.42, a compensated one from 3.43 on.
class SqliteTotal
{
public:
    void add(const QVariant &value);
    double value() const;

private:
    void step(double r);
    void stepInteger(qint64 v);
    double m_sum = 0;   // running sum (the compensated one's head)
    double m_error = 0; // the compensation
    qint64 m_integer = 0;
    bool m_approx = false;
};
