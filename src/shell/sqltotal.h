#pragma once
#include <QVariant>

// A running sum of values exactly as SQLite's total() of the library in use
// makes it (null skipped, text by its leading number, the same additions in
// the same precision), so a footer summed from rows read shows the very
// figure the same rows summed by SQL would.
class SqlTotal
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
