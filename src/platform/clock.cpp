/*
 * An optional override function replaces the system time, and CurrentDate derives from it too.
 */
#include "platform/clock.h"

namespace {
std::function<QDateTime()> g_clock;
}

QDateTime CurrentDateTime() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }
QDate CurrentDate() { return CurrentDateTime().date(); }
void setClockOverride(std::function<QDateTime()> clock) { g_clock = std::move(clock); }
