#include "platform/sqlitetotal.h"

#include <QtNumeric>

#include <sqlite3.h>

#include <cmath>

namespace {

// SQLite's total() is a plain sum of doubles up to 3.42 and a compensated
// (Kahan-Babuska-Neumaier) sum from 3.43 on: whichever the library does.
bool compensatedTotals()
{
    static const bool compensated = sqlite3_libversion_number() >= 3043000;
    return compensated;
}

// Text as SQLite reads a number out of it: blanks, then the longest number
// at the front (none: 0); `integer` tells whether that number is all there
// is and an integer, which SQLite then takes as one.
double leadingNumber(QStringView text, bool *integer, qint64 *integerValue)
{
    *integer = false;
    qsizetype i = 0;
    const auto space = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; };
    while (i < text.size() && space(text[i]))
        ++i;
    if (i == text.size() || (text[i] != u'+' && text[i] != u'-' && text[i] != u'.' && (text[i] < u'0' || text[i] > u'9')))
        return 0; // a name, a code: no number
    const qsizetype start = i;
    if (text[i] == u'+' || text[i] == u'-')
        ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    qsizetype digits = i - digitsStart;
    bool fraction = false;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype point = i++;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        digits += i - point - 1;
        fraction = true;
    }
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype e = i + 1;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-'))
            ++e;
        const qsizetype expDigits = e;
        while (e < text.size() && text[e] >= u'0' && text[e] <= u'9')
            ++e;
        if (e > expDigits) {
            end = e;
            fraction = true;
        }
    }
    qsizetype rest = end;
    while (rest < text.size() && space(text[rest]))
        ++rest;
    const bool whole = rest == text.size();
    // Digits alone (codes, dates, counts typed as text) are read without a copy.
    if (!fraction && digits <= 18) {
        qint64 v = 0;
        for (qsizetype k = digitsStart; k < end; ++k)
            v = v * 10 + (text[k].unicode() - u'0');
        if (text[start] == u'-')
            v = -v;
        *integer = whole;
        *integerValue = v;
        return double(v);
    }
    const QString number = text.mid(start, end - start).toString();
    if (!fraction && whole) {
        bool ok = false;
        const qint64 v = number.toLongLong(&ok);
        if (ok) {
            *integer = true;
            *integerValue = v;
        }
    }
    return number.toDouble();
}

} // namespace

void SqliteTotal::step(double r)
{
    // volatile: each addition rounded as SQLite's own, never fused or reordered.
    volatile double sum = m_sum;
    volatile double t = sum + r;
    if (std::fabs(sum) > std::fabs(r))
        m_error += (sum - t) + r;
    else
        m_error += (r - t) + sum;
    m_sum = t;
}

void SqliteTotal::stepInteger(qint64 v)
{
    constexpr qint64 exact = 4503599627370496LL; // 2^52: larger integers go in two exact parts
    if (v <= -exact || v >= exact) {
        const qint64 small = v % 16384;
        step(double(v - small));
        step(double(small));
    } else {
        step(double(v));
    }
}

void SqliteTotal::add(const QVariant &value)
{
    if (value.isNull())
        return;
    bool integer = false;
    qint64 integerValue = 0;
    double real = 0;
    // What the driver hands out is read in place: a column of every row passes here.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        integer = true;
        integerValue = *static_cast<const qlonglong *>(value.constData());
        break;
    case QMetaType::Double:
        real = *static_cast<const double *>(value.constData());
        break;
    case QMetaType::QString:
        real = leadingNumber(*static_cast<const QString *>(value.constData()), &integer, &integerValue);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Long:
    case QMetaType::Short:
        integer = true;
        integerValue = value.toLongLong();
        break;
    case QMetaType::Float:
    case QMetaType::ULongLong:
        real = value.toDouble();
        break;
    case QMetaType::QByteArray:
        real = leadingNumber(QString::fromUtf8(value.toByteArray()), &integer, &integerValue);
        break;
    default:
        real = leadingNumber(value.toString(), &integer, &integerValue);
        break;
    }
    if (!compensatedTotals()) {
        m_sum += integer ? double(integerValue) : real;
        return;
    }
    if (!m_approx) {
        qint64 next = 0;
        if (integer && !qAddOverflow(m_integer, integerValue, &next)) {
            m_integer = next;
            return;
        }
        // Leaves exact integers: the sum so far goes on compensated.
        constexpr qint64 exact = 4503599627370496LL;
        if (m_integer <= -exact || m_integer >= exact) {
            const qint64 small = m_integer % 16384;
            m_sum = double(m_integer - small);
            m_error = double(small);
        } else {
            m_sum = double(m_integer);
            m_error = 0;
        }
        m_approx = true;
    }
    if (integer)
        stepInteger(integerValue);
    else
        step(real);
}

double SqliteTotal::value() const
{
    if (!compensatedTotals())
        return m_sum;
    if (!m_approx)
        return double(m_integer);
    return std::isfinite(m_error) ? m_sum + m_error : m_sum;
}
