#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

class SqlQuery;

// Texts of the log browser's lists that mean "no restriction".
inline const QString AllLogUsers = QStringLiteral("全部操作员");
inline const QString AllLogModules = QStringLiteral("所有模块");
inline const QString AllLogTypes = QStringLiteral("所有类型");

// The module groups offered by the condition dialog, "所有模块" first.
const QStringList &logModuleItems();
// The action types offered by the condition dialog, "所有类型" first.
const QStringList &logTypeItems();

// What the operation log is filtered by; dates as "yyyy-mm-dd", both inclusive.
struct LogConditions
{
    QString startDate;
    QString endDate;
    QString user = AllLogUsers;
    QString module = AllLogModules;
    QString type = AllLogTypes;
    bool allPeriods = false;
};

// A where clause over Syslogs (starting " where 1=1") and its bound values.
struct LogFilter
{
    QString where;
    QVariantList values;
};

// The one translation of the conditions into SQL, shared by listing and
// deleting so that a delete removes exactly the rows that were listed.
// A module group matches the log rows whose module belongs to it in the
// rights rows; a module with no rights row at all ("用户管理", "进入系统")
// counts as system management.
LogFilter logFilter(const LogConditions &conditions);

// "日期范围：全部时段" or "日期范围：" + start + "至" + end.
QString logRangeText(const LogConditions &conditions);

// Opens the matching log rows in time order; false (after the failing
// statement was shown) when the query fails.
bool loadLogRows(SqlQuery &query, const LogConditions &conditions);
// Deletes the matching log rows in one statement and logs nothing itself.
// A failure shows the failing statement, removes nothing and returns false.
bool deleteLogRows(const LogConditions &conditions);
