/*
 * Money rounding and conversion of an amount to Chinese capital numerals. The amount is rounded to
 * whole 分, then split into yuan, 角 and 分, and the yuan are spelled in groups of four digits.
 */
#include "capitalamount.h"

#include <cmath>

double roundHalfEven(double x, int n)
{
    // Decimals are clamped to 0..9, so the scale runs from 1 to 10^9.
    n = qBound(0, n, 9);
    long double p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    // nearbyintl follows the current rounding mode; in the default mode a tie goes to the even
    // neighbour.
    const long double r = std::nearbyintl(static_cast<long double>(x) * p);
    // Adding 0.0 turns a negative zero result, as from -0.001 at 2 decimals, into 0.
    return static_cast<double>(r / p) + 0.0;
}

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString kUnits[4] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};

// The whole yuan in capitals; empty for 0. Groups of four digits carry
// 万 and 亿; a run of zeros inside the number is read as one 零.
QString integerCapitals(qint64 value)
{
    const QString digits = QString::number(value);
    const int n = int(digits.size());
    auto groupHasDigits = [&](int group) {
        for (int pos = group * 4; pos < group * 4 + 4 && pos < n; ++pos)
            if (digits.at(n - 1 - pos) != QLatin1Char('0'))
                return true;
        return false;
    };
    QString out;
    bool zeroPending = false;
    for (int i = 0; i < n; ++i) {
        const int d = digits.at(i).digitValue();
        const int pos = n - 1 - i;
        if (d == 0) {
            if (!out.isEmpty())
                zeroPending = true;
        } else {
            if (zeroPending)
                out += kDigits.at(0);
            zeroPending = false;
            out += kDigits.at(d) + kUnits[pos % 4];
        }
        // At 10000001 the last zero of the upper group (pos 4) appends 万 while the 零 is still
        // pending, giving 壹仟万零壹.
        if (pos % 4 == 0 && pos > 0) {
            const int group = pos / 4;
            if (group % 2 == 1 && groupHasDigits(group))
                out += QStringLiteral("万");
            else if (group == 2 && (groupHasDigits(2) || groupHasDigits(3)))
                out += QStringLiteral("亿");
        }
    }
    return out;
}

} // namespace

QString chineseCapitalAmount(double amount)
{
    const long double cents = std::nearbyintl(static_cast<long double>(amount) * 100);
    if (cents == 0)
        return QStringLiteral("零元整");
    const qint64 all = static_cast<qint64>(std::fabs(static_cast<double>(cents)));
    const qint64 yuan = all / 100;
    const int jiao = int(all / 10 % 10);
    const int fen = int(all % 10);

    QString out = cents < 0 ? QStringLiteral("负") : QString();
    if (yuan > 0)
        out += integerCapitals(yuan) + QStringLiteral("元");
    if (jiao == 0 && fen == 0)
        return out + QStringLiteral("整");
    // For 1.05, jiao is 0 and yuan is 1, so 零 stands between 元 and 伍分.
    if (jiao > 0)
        out += kDigits.at(jiao) + QStringLiteral("角");
    else if (yuan > 0)
        out += kDigits.at(0);
    if (fen > 0)
        out += kDigits.at(fen) + QStringLiteral("分");
    return out;
}
