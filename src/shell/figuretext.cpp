#include "shell/figuretext.h"

#include <charconv>
#include <cmath>

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Blanks as the edits and cells may hold them around a figure. A copy of a
// spreadsheet cell ends with a line break, so those count as blanks too.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x3000);
}

QStringView trimmedBlanks(QStringView t)
{
    while (!t.isEmpty() && isBlank(t.front()))
        t = t.mid(1);
    while (!t.isEmpty() && isBlank(t.back()))
        t.chop(1);
    return t;
}

} // namespace

bool IsFigureWritten(const QString &text)
{
    QStringView t = trimmedBlanks(text);
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+'))
        t = t.mid(1);
    int points = 0;
    for (QChar c : t) {
        if (c == u'.')
            ++points;
        else if (!isAsciiDigit(c))
            return false;
    }
    return points <= 1;
}

FigureText ReadFigureText(const QString &text)
{
    if (!IsFigureWritten(text))
        return {};
    QStringView t = trimmedBlanks(text);
    bool digits = false;
    for (QChar c : t)
        digits = digits || isAsciiDigit(c);
    if (!digits) // "", "-", "+", ".", "-.", "+."
        return {FigureText::Figure, 0};
    // Only sign, digits and a point are left, all ASCII: read them in the
    // C way, whatever the locale. A value past a double reads as infinite.
    const bool negative = t.front() == u'-';
    if (t.front() == u'-' || t.front() == u'+')
        t = t.mid(1);
    const QByteArray ascii = t.toLatin1();
    double v = 0;
    const auto [end, ec] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double when no digit before the point is above 0.
        const qsizetype point = ascii.indexOf('.');
        const QByteArray whole = point < 0 ? ascii : ascii.left(point);
        v = whole.count('0') == whole.size() ? 0.0 : HUGE_VAL;
    }
    else if (ec != std::errc() || end != ascii.constData() + ascii.size())
        return {};
    if (negative)
        v = -v;
    if (!std::isfinite(v) || std::abs(v) >= TypedFigureLimit)
        return {FigureText::OutOfRange, v};
    return {FigureText::Figure, v + 0.0};
}

QString FigureCaption(const QString &caption)
{
    QString name = caption;
    name.remove(u'*').remove(u'：').remove(u':').remove(u' ').remove(QChar(0x3000));
    if (name.endsWith(u'%'))
        name.chop(1);
    return name;
}

QString FigureTextMessage(const QString &caption) { return FigureCaption(caption) + QStringLiteral("必须是数字！"); }
