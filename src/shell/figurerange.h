#pragma once
#include "shell/figuretext.h"

#include <QString>

// The range of the figures the books keep, for every path that stores one.
// A figure the user types (or a file brings) is finite and below 1e12 in
// magnitude: what a stored money column carries with its decimals. A figure
// worked out from typed ones (an amount from quantity × price, a balance, a
// stock value) is one the books can carry: within ±9,000,000,000,000, as
// moneyUnits holds it.
// TypedFigureLimit: shell/figuretext.h.
bool isTypedFigure(double x);
bool isBookFigure(double x);

// The refusal of a figure out of range: the field's caption (without "*",
// blanks and the colon) + "超出范围！".
QString figureRangeWords(const QString &caption);

// A typed text that reads as a figure past the range: a number at or past
// the typed limit, "inf" and "nan", or digits past what a double holds.
// A text that is no number at all is not one; its own check refuses it.
bool isTextPastRange(const QString &text);
