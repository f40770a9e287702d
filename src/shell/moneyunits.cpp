#include "shell/moneyunits.h"

#include <cmath>
#include <limits>

namespace {

std::optional<qint64> inRange(double scaled)
{
    // Compared as doubles: MaxMoneyUnits is exact in a double.
    if (!(std::fabs(scaled) <= double(MaxMoneyUnits)))
        return std::nullopt;
    return qint64(scaled);
}

} // namespace

std::optional<qint64> moneyUnits(double x)
{
    return inRange(std::round(x * double(UnitsPerOne)));
}

std::optional<qint64> ledgerUnits(double x)
{
    return inRange(std::nearbyint(x * double(UnitsPerOne)));
}

double unitsMoney(qint64 u) { return double(u) / double(UnitsPerOne) + 0.0; }

UnitsTotal &UnitsTotal::operator+=(std::optional<qint64> u)
{
    if (u)
        m_total += *u;
    else
        m_lost = true;
    return *this;
}

UnitsTotal &UnitsTotal::operator-=(std::optional<qint64> u)
{
    if (u)
        m_total -= *u;
    else
        m_lost = true;
    return *this;
}

UnitsTotal &UnitsTotal::operator+=(const UnitsTotal &t)
{
    m_total += t.m_total;
    m_lost = m_lost || t.m_lost;
    return *this;
}

UnitsTotal &UnitsTotal::operator-=(const UnitsTotal &t)
{
    m_total -= t.m_total;
    m_lost = m_lost || t.m_lost;
    return *this;
}

std::optional<qint64> UnitsTotal::value() const
{
    if (m_lost || m_total > MaxMoneyUnits || m_total < -MaxMoneyUnits)
        return std::nullopt;
    return qint64(m_total);
}

std::optional<qint64> UnitsTotal::partial() const
{
    if (m_lost || m_total > std::numeric_limits<qint64>::max() || m_total < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(m_total);
}

std::optional<qint64> addUnits(std::optional<qint64> a, std::optional<qint64> b)
{
    UnitsTotal t(a);
    t += b;
    return t.value();
}

std::optional<qint64> subtractUnits(std::optional<qint64> a, std::optional<qint64> b)
{
    UnitsTotal t(a);
    t -= b;
    return t.value();
}
