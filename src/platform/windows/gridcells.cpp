/*
 * Reads a cell's QVariant as a number or as yes/no, and turns numbers into display text and edit
 * text. numberOf builds on isNumberType, isYes builds on numberOf, and formatNumber takes its
 * decimals from decimalsOf.
 */
#include "platform/windows/gridcells.h"

#include <cmath>

bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

std::optional<double> numberOf(const QVariant &v)
{
    // Bool counts as a number, so true reads as 1.
    if (isNumberType(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        // Text that parses to infinity or NaN is refused like unreadable text.
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

bool isYes(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        // Text that reads as a number decides by that number: "0" is no and " 2 " is yes.
        if (const auto n = numberOf(t))
            return *n != 0;
        return t == QStringLiteral("是") || t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toDouble() != 0;
}

namespace {

int decimalsOf(const QString &format)
{
    const int point = format.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int n = 0;
    // Counts the 0 and # marks after the point: "#0.00" gives 2 decimals, and "#0" has no point so
    // it gives 0.
    for (int i = point + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
        ++n;
    return n;
}

} // namespace

QString formatNumber(double v, const QString &format)
{
    QString text = format.isEmpty() ? QString::number(v, 'g', 15) : QString::number(v, 'f', decimalsOf(format));
    // A tiny negative rounds to "-0.00"; show it as zero.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size() - 1)
        text.remove(0, 1);
    return text;
}

QString editText(const QVariant &v)
{
    // Doubles and floats get up to 15 significant digits, as formatNumber writes them without a
    // format.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}
