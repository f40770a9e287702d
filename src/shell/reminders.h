#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

class SqlQuery;

// The four lists of the reminders window: stock above or below the goods'
// limits, and purchase and sales orders past their date with quantities
// still outstanding.

enum class OrderSide { Purchase, Sales };

// A statement with its bound values.
struct ReminderStatement
{
    QString sql;
    QVariantList params;
};

// One row per goods and warehouse whose stock exceeds the goods' upper limit
// (goods with an upper limit of 0 are not watched), by goods code.
ReminderStatement upperLimitStatement();
// One row per goods and warehouse below the goods' lower limit; a goods with
// a lower limit and no stock row at all is listed once, without warehouse
// and quantity, its limit negated as the shortfall.
ReminderStatement lowerLimitStatement();
// One row per order not stopped whose date (arrival or delivery) lies before
// today with quantities outstanding; cq is the days since that date. An
// order without a date is never overdue.
ReminderStatement overdueOrdersStatement(OrderSide side, const QDate &today);

// Opens the lists; false after the failing statement was shown.
bool loadUpperLimitRows(SqlQuery &query);
bool loadLowerLimitRows(SqlQuery &query);
bool loadOverdueOrders(SqlQuery &query, OrderSide side, const QDate &today);

// Flags the order as stopped in one bound update, without a log row. A
// failure shows the statement and returns false.
bool stopOrder(OrderSide side, const QString &number);

// The reminders no longer open after login: updowncall 0 in the settings
// row (one update, no log row), then the live settings are read again.
bool turnOffLoginReminders();
