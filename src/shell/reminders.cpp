#include "shell/reminders.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"

namespace {

// Stock per goods and warehouse beside the goods' limit; a goods without any
// stock row keeps one row with null quantity and warehouse. The joins are
// written out (not over a joined subquery) so that only the watched goods'
// stock rows are read, through the stock index.
QString limitStatement(const QString &limitColumn, const QString &differenceName, const QString &comparison)
{
    return QStringLiteral(
               "SELECT a.Goodsnum AS goodsnum, a.Goodsname AS goodsname, a.spec, a.units, a.%1 AS %1, "
               "coalesce(s.Quantity,0)-coalesce(a.%1,0) AS %2, s.Quantity AS Nowsum, t.ckname AS ckname "
               "FROM T_Goods AS a LEFT JOIN Stockpile AS s ON s.Goodsnum=a.Goodsnum "
               "LEFT JOIN T_Storage AS t ON t.cknum=s.Cknum "
               "WHERE a.%1>0 AND coalesce(s.Quantity,0)-coalesce(a.%1,0)%3 ORDER BY a.Goodsnum, s.Cknum")
        .arg(limitColumn, differenceName, comparison);
}

} // namespace

ReminderStatement upperLimitStatement()
{
    return {limitStatement(QStringLiteral("MaxStock"), QStringLiteral("Upsum"), QStringLiteral(">0")), {}};
}

ReminderStatement lowerLimitStatement()
{
    return {limitStatement(QStringLiteral("MinStock"), QStringLiteral("downsum"), QStringLiteral("<0")), {}};
}

ReminderStatement overdueOrdersStatement(OrderSide side, const QDate &today)
{
    const bool purchase = side == OrderSide::Purchase;
    const QString kind = purchase ? QStringLiteral("采购订单") : QStringLiteral("销售订单");
    const QString party = purchase ? QStringLiteral("gysname") : QStringLiteral("khname");
    const QString date = purchase ? QStringLiteral("dhdate") : QStringLiteral("fhdate");
    const QString done = purchase ? QStringLiteral("Inquantity") : QStringLiteral("Outquantity");
    const QString view = purchase ? QStringLiteral("Q_Ginorderlist") : QStringLiteral("Q_Goutorderlist");
    const QString header = purchase ? QStringLiteral("B_Ginorder") : QStringLiteral("B_Goutorder");
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    // An empty date sorts before every date in SQLite, so it is excluded by
    // name; the kind text is a constant of ours, not a value. The overdue
    // orders are picked from the headers first, so only their lines are read.
    const QString sql =
        QStringLiteral("SELECT Billdate, '%1' AS Billtype, Billnum, %2, %3, Quantity, Totsum, %4, lxmode, ygname, zy, "
                       "NoQuan, cq FROM (SELECT Billdate, billnum AS Billnum, %2, %3, sum(Quantity) AS Quantity, "
                       "sum(Unitsum) AS Totsum, sum(%4) AS %4, lxmode, ygname, zy, "
                       "sum(Quantity)-coalesce(sum(%4),0) AS NoQuan, "
                       "CAST(julianday(?)-julianday(%3) AS INTEGER) AS cq "
                       "FROM %5 WHERE Billnum IN (SELECT Billnum FROM %6 WHERE isstop=0 AND %3<>'' AND %3<?) "
                       "GROUP BY Billdate, billnum, %2, %3, lxmode, ygname, zy) AS a WHERE a.NoQuan>0 "
                       "ORDER BY Billdate, Billnum")
            .arg(kind, party, date, done, view, header);
    return {sql, {day, day}};
}

bool loadUpperLimitRows(SqlQuery &query)
{
    const ReminderStatement s = upperLimitStatement();
    return OpenSQL(query, s.sql, s.params);
}

bool loadLowerLimitRows(SqlQuery &query)
{
    const ReminderStatement s = lowerLimitStatement();
    return OpenSQL(query, s.sql, s.params);
}

bool loadOverdueOrders(SqlQuery &query, OrderSide side, const QDate &today)
{
    const ReminderStatement s = overdueOrdersStatement(side, today);
    return OpenSQL(query, s.sql, s.params);
}

bool stopOrder(OrderSide side, const QString &number)
{
    const QString sql = side == OrderSide::Purchase ? QStringLiteral("UPDATE B_Ginorder SET isstop=1 WHERE Billnum=?")
                                                    : QStringLiteral("UPDATE B_Goutorder SET isstop=1 WHERE Billnum=?");
    const QVariantList params{number.trimmed()};
    if (ExecuteSQL(sql, params))
        return true;
    ShowInfo(sqlForDisplay(sql, params));
    return false;
}

bool turnOffLoginReminders()
{
    const bool ok = ExecuteSQL(QStringLiteral("UPDATE SysSetup SET updowncall=0 WHERE Autoid=1"));
    OpenSettingsRow();
    return ok;
}
