#pragma once
#include <QString>
#include <QVariant>

#include <optional>

// How a grid cell's value reads and shows: as a number, as yes/no, in a
// column's display format, in the cell editor.
bool isNumberType(const QVariant &v);
// The value as a number: numeric types, or text that reads as a number
// (cells typed by hand or filled by a window as text).
std::optional<double> numberOf(const QVariant &v);
bool isYes(const QVariant &v);
// "#0" / "#0.00": fixed decimals, no thousands separators. Without a
// format: up to 15 significant digits, as a spreadsheet shows a number.
QString formatNumber(double v, const QString &format);
QString editText(const QVariant &v);
