#include "shell/moneyunits.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

enum class Half { AwayFromZero, ToEven };

// The units of x's decimal value: the shortest decimal text that reads back
// as x, which is the figure as it was typed or rounded to its decimals
// (any decimal of up to 15 significant digits comes back whole), rounded at
// the sixth place. A product x * 10^6 in doubles is off by up to 512 units
// near the limit, enough to lose a cent over a few sums. Lost when x is not
// finite or past what 128 bits hold.
UnitsTotal decimalUnits(double x, Half half)
{
    UnitsTotal t;
    if (!std::isfinite(x)) {
        t += std::nullopt;
        return t;
    }
    // Well inside 2^50 units, x * 10^6 lies within a quarter unit of the
    // decimal's units unless the decimal has a seventh place near a half:
    // the product rounds as the decimal does.
    const double scaled = x * double(UnitsPerOne);
    const double nearest = std::nearbyint(scaled);
    if (std::fabs(scaled) < 0x1p50 && std::fabs(scaled - nearest) < 0.25)
        return UnitsTotal::ofWide(WideUnits(nearest));

    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
    const char *p = text;
    const bool negative = *p == '-';
    p += negative;
    WideUnits digits = 0;
    int places = 0; // digits after the point of the mantissa
    bool point = false;
    for (; p != r.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        digits = digits * 10 + (*p - '0');
        places += point;
    }
    int exponent = 0;
    if (p != r.ptr) {
        const char *e = p + 1 + (p[1] == '+'); // from_chars takes no plus sign
        std::from_chars(e, r.ptr, exponent);
    }
    // x = digits * 10^(exponent - places); units = x * 10^6.
    const int shift = exponent - places + 6;
    if (exponent > 30) { // past 10^37 units
        t += std::nullopt;
        return t;
    }
    WideUnits units;
    if (shift >= 0) {
        units = digits;
        for (int i = 0; i < shift; ++i)
            units *= 10;
    } else if (shift < -20) { // far below half a unit
        units = 0;
    } else {
        WideUnits divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        units = digits / divisor;
        const WideUnits rest = digits % divisor;
        if (2 * rest > divisor || (2 * rest == divisor && (half == Half::AwayFromZero || units % 2 != 0)))
            ++units;
    }
    return UnitsTotal::ofWide(negative ? -units : units);
}

} // namespace

std::optional<qint64> moneyUnits(double x) { return decimalUnits(x, Half::AwayFromZero).value(); }

std::optional<qint64> ledgerUnits(double x) { return decimalUnits(x, Half::ToEven).value(); }

double unitsMoney(qint64 u)
{
    // One division of two exact doubles rounds once: the nearest double.
    if (u > -(Q_INT64_C(1) << 53) && u < (Q_INT64_C(1) << 53))
        return double(u) / double(UnitsPerOne) + 0.0;
    // Past 2^53 units the units are no exact double: read the decimal text,
    // which rounds once to the nearest.
    const qint64 whole = u / UnitsPerOne, rest = u % UnitsPerOne;
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%s%lld.%06lld", u < 0 ? "-" : "", std::llabs(whole), std::llabs(rest));
    double x = 0;
    std::from_chars(text, text + n, x);
    return x;
}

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

UnitsTotal wideLedgerUnits(double x) { return decimalUnits(x, Half::ToEven); }

QString unitsText(const UnitsTotal &t)
{
    WideUnits u = t.wide();
    const bool negative = u < 0;
    if (negative)
        u = -u;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    } while (u != 0);
    while (digits.size() < 7)
        digits.prepend(u'0');
    QString text = digits.left(digits.size() - 6) + u'.' + digits.right(6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return negative ? u'-' + text : text;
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
