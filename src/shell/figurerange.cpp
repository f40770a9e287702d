/*
 * Range checks for stored figures: a typed figure must be finite and under TypedFigureLimit, a
 * computed one must convert to money units, and a refusal message is built from the field's
 * caption.
 */
#include "shell/figurerange.h"

#include "shell/moneyunits.h"

#include <cmath>

bool isTypedFigure(double x) { return std::isfinite(x) && std::abs(x) < TypedFigureLimit; }

bool isBookFigure(double x) { return moneyUnits(x).has_value(); }

QString figureRangeWords(const QString &caption)
{
    QString name = caption;
    name.remove(u'*').remove(u'：').remove(u':').remove(u' ').remove(QChar(0x3000));
    // For the caption "*单价：" the result is "单价超出范围！".
    return name + QStringLiteral("超出范围！");
}

bool isTextPastRange(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Digits past a double's range read as infinity and not ok.
    return ok ? !isTypedFigure(v) : std::isinf(v);
}
