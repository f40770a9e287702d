/*
 * Puts values held in memory into the order SQLite gives them under COLLATE NOCASE.
 * collationValueOf() turns a QVariant into the storage class SQLite would keep it in, and
 * compareCollated() ranks the classes first and then compares within one class, using
 * compareNocase() for text. The QVariant overload of compareCollated() converts both values on
 * every call, so a long sort should convert each value once and compare the CollationValue
 * results.
 */
#include "platform/sortcollation.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A UTF-16 unit whose order among units that differ is that of the code
// points: surrogates (code points past U+FFFF) go after U+E000..U+FFFF.
char16_t inCodePointOrder(char16_t u)
{
    // Example: U+E000 maps to 0xD800, and surrogates 0xD800..0xDFFF map to 0xF800..0xFFFF, above
    // U+FFFF's 0xF7FF.
    if (u >= 0xD800)
        u = u >= 0xE000 ? char16_t(u - 0x800) : char16_t(u + 0x2000);
    return u;
}

char16_t foldAscii(char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u; }

int sign(qint64 d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// SQLite's comparison of an integer with a real, exact where a double
// cannot hold the integer.
int compareIntegerReal(qint64 i, double r)
{
    // The bound is -2^63: a real below it is smaller than every qint64, and one at 2^63 or above
    // is larger.
    if (r < -9223372036854775808.0)
        return 1;
    if (r >= 9223372036854775808.0)
        return -1;
    // The truncated integer part decides first. Example: i=3, r=3.5 gives y=3, so s=3.0 < 3.5
    // returns -1; i=-3, r=-3.5 returns 1.
    const qint64 y = qint64(r);
    if (i != y)
        return i < y ? -1 : 1;
    const double s = double(i);
    return s < r ? -1 : s > r ? 1 : 0;
}

} // namespace

int compareNocase(QStringView a, QStringView b)
{
    // With an equal common part the shorter string sorts first: "ab" before "abc".
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Folding happens only after the raw units differ. Example: 'B' against '_' (0x5F) becomes
        // 'b' (0x62), so 'B' sorts after '_'.
        x = foldAscii(x);
        y = foldAscii(y);
        if (x == y)
            continue;
        return inCodePointOrder(x) < inCodePointOrder(y) ? -1 : 1;
    }
    return sign(a.size() - b.size());
}

CollationValue collationValueOf(const QVariant &v)
{
    CollationValue c;
    if (v.isNull())
        return c;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        c.type = CollationValue::Integer;
        c.integer = v.toLongLong();
        return c;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // Values above the qint64 range become reals and may lose their low digits.
        if (u <= qulonglong(std::numeric_limits<qint64>::max())) {
            c.type = CollationValue::Integer;
            c.integer = qint64(u);
        } else {
            c.type = CollationValue::Real;
            c.real = double(u);
        }
        return c;
    }
    case QMetaType::Float:
    case QMetaType::Double:
        // SQLite holds no NaN: it stores NULL instead.
        c.real = v.toDouble();
        // A NaN turns into the Null class and sorts with NULLs.
        c.type = std::isnan(c.real) ? CollationValue::Null : CollationValue::Real;
        return c;
    case QMetaType::QByteArray:
        c.type = CollationValue::Blob;
        c.blob = v.toByteArray();
        return c;
    case QMetaType::QDate:
        c.type = CollationValue::Text;
        // Dates are compared as ISO text, so their text order is the calendar order.
        c.text = v.toDate().toString(Qt::ISODate);
        return c;
    case QMetaType::QDateTime:
        c.type = CollationValue::Text;
        c.text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return c;
    default:
        c.type = CollationValue::Text;
        c.text = v.toString();
        return c;
    }
}

int compareCollated(const CollationValue &a, const CollationValue &b)
{
    const bool aNumber = a.type == CollationValue::Integer || a.type == CollationValue::Real;
    const bool bNumber = b.type == CollationValue::Integer || b.type == CollationValue::Real;
    if (aNumber && bNumber) {
        if (a.type == CollationValue::Integer && b.type == CollationValue::Integer)
            return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
        if (a.type == CollationValue::Real && b.type == CollationValue::Real)
            return a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
        if (a.type == CollationValue::Integer)
            return compareIntegerReal(a.integer, b.real);
        return -compareIntegerReal(b.integer, a.real);
    }
    // The ranks are NULL 0, number 1, text 2, blob 3; numbers never reach here unless only one
    // side is a number.
    const int aClass = aNumber ? 1 : a.type == CollationValue::Null ? 0 : a.type == CollationValue::Text ? 2 : 3;
    const int bClass = bNumber ? 1 : b.type == CollationValue::Null ? 0 : b.type == CollationValue::Text ? 2 : 3;
    if (aClass != bClass)
        return aClass < bClass ? -1 : 1;
    switch (a.type) {
    case CollationValue::Text:
        return compareNocase(a.text, b.text);
    case CollationValue::Blob: {
        const qsizetype n = std::min(a.blob.size(), b.blob.size());
        // memcmp is skipped when either blob is empty, so the sizes alone decide.
        const int c = n > 0 ? std::memcmp(a.blob.constData(), b.blob.constData(), size_t(n)) : 0;
        return c != 0 ? (c < 0 ? -1 : 1) : sign(a.blob.size() - b.blob.size());
    }
    default:
        return 0; // both NULL
    }
}

int compareCollated(const QVariant &a, const QVariant &b) { return compareCollated(collationValueOf(a), collationValueOf(b)); }
