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

std::optional<double> UnitsTotal::money() const
{
    if (m_lost)
        return std::nullopt;
    if (const std::optional<qint64> u = value())
        return unitsMoney(*u);
    // Whole money and the rest apart, so that neither loses digits on the
    // way; one rounding of long double to double at the end.
    const WideUnits whole = m_total / UnitsPerOne, rest = m_total % UnitsPerOne;
    return double((long double)whole + (long double)rest / (long double)UnitsPerOne);
}

UnitsTotal UnitsTotal::ofWide(WideUnits units)
{
    UnitsTotal t;
    t.m_total = units;
    return t;
}

UnitsTotal wideLedgerUnits(double x)
{
    UnitsTotal t;
    const double scaled = std::nearbyint(x * double(UnitsPerOne));
    // 2^126: far past any sum of figures, and safely inside 128 bits.
    if (std::fabs(scaled) < 0x1p126)
        t = UnitsTotal::ofWide(WideUnits(scaled));
    else
        t += std::nullopt;
    return t;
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
