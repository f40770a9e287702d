#pragma once
#include <QDate>
#include <QDateTime>
#include <functional>

// The one clock of the program; tests replace it.
QDateTime CurrentDateTime();
QDate CurrentDate();
void setClockOverride(std::function<QDateTime()> clock); // empty function: the real clock
