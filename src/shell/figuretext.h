#pragma once
#include <QString>

// Reading a figure the user typed or pasted into a field or a grid cell.
//
// A figure is written as the edits take it: blanks around it (tabs, line
// breaks and ideographic blanks too), an optional
// sign, ASCII digits with at most one decimal point. No exponent, no hex,
// no group separators or blanks inside, no full-width digits, no "inf" or
// "nan": such a text is no figure, and a field refuses it rather than read
// it as 0 or as another figure than the one it shows. The empty text and
// the half-typed ones a numeric edit may be left with ("-", "+", ".", "-.",
// "+.") read 0, as their fields store them.

// Typed figures stay below this in magnitude (what a stored money column
// carries with its decimals).
inline constexpr double TypedFigureLimit = 1e12;

struct FigureText
{
    enum Kind { Figure, NotFigure, OutOfRange };
    Kind kind = NotFigure;
    double value = 0; // the figure (also when out of range; infinite when past a double)
    bool isFigure() const { return kind == Figure; }
};

// What the text is: a figure below TypedFigureLimit, one at the limit or
// past it, or no figure at all.
FigureText ReadFigureText(const QString &text);

// The text is written as a figure (whatever its size).
bool IsFigureWritten(const QString &text);

// The caption of a field as its words name it: without "*", blanks, the
// colon and a trailing "%".
QString FigureCaption(const QString &caption);
// The refusal of a text that is no figure: the caption + "必须是数字！".
QString FigureTextMessage(const QString &caption);
