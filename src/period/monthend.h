#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Month-end close and reopen of the business month (SysSetup.NowDate).

// The months around the current one, by month arithmetic on the first day
// of its month (any day of a month gives the same).
struct MonthPeriod
{
    QDate first;    // F: first day of the current month
    QDate next;     // N: first day of the next month
    QDate previous; // P: first day of the previous month

    QString yearMonth() const { return first.toString(QStringLiteral("yyyy-MM")); }
    QString year() const { return first.toString(QStringLiteral("yyyy")); }
    QString month() const { return first.toString(QStringLiteral("MM")); }
};
// Nothing for a date that is not one.
std::optional<MonthPeriod> monthPeriodOf(const QDate &nowDate);

// The reopen goes back only while the current month is after the month of
// the start of use (an empty start allows none).
bool reopenAllowed(const QDate &nowDate, const QDate &startDate);

// Every table with both Billdate and SetAcc, by name; nothing when the
// schema cannot be read.
std::optional<QStringList> ClosedMonthTables();

enum class MonthEndResult {
    Done,
    Cancelled, // the question was answered with 取消
    Refused,   // a refusal was shown; nothing written
    Failed,    // a message was shown; nothing written
};

// Progress of the close and reopen, for the window's bar: called at the
// start and after each stage.
using MonthEndStep = std::function<void()>;

// The close: asks, then recomputes balances and costs, checks the stock,
// asks for missing and abnormal costs, carries the stock into the next
// month, writes the month's snapshots, marks its rows and moves NowDate on,
// with the log row, all in one transaction. Shows "结账完成！..." after the
// commit and rereads the settings row.
MonthEndResult RunMonthClose(const MonthEndStep &step = {});

// The reopen: refuses at the month of the start of use, asks, then clears
// the previous month's marks, its automatic cost rows (their pairs queued
// for re-costing), the carry into the current month and the previous
// month's snapshots, and moves NowDate back, with the log row, in one
// transaction. Shows "反结账完成！..." after the commit.
MonthEndResult RunMonthReopen(const MonthEndStep &step = {});
