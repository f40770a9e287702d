/*
 * Checks the current login user's rights on a module and appends activity-log rows. CheckRight and
 * GetRight both read one UserMod cell through readRightCell, and a failed lookup denies in both.
 * WriteLog stamps Syslogs with the same user and the current time.
 */
#include "shell/rights.h"

#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"

#include <QStringList>

namespace {
// The cell value that marks a refused right.
const QString refused = QStringLiteral("ㄨ");

// Reads the trimmed right cell; false when the lookup itself failed.
bool readRightCell(const QString &module, const QString &key, QString *cell)
{
    cell->clear();
    const QString column = rightColumn(key);
    // An unknown key yields an empty cell, which both callers treat as granted.
    if (column.isEmpty())
        return true;
    SqlQuery q;
    if (!OpenSQL(q, QStringLiteral("select * from UserMod where Modname=? and Username=? "),
                 {module.trimmed(), loginContext().CurrentUser}))
        return false;
    // When the module has no row for the user, the cell stays empty and the right counts as
    // granted.
    if (!q.isEmpty())
        *cell = q.text(column).trimmed();
    return true;
}
} // namespace

QString rightColumn(const QString &key)
{
    static const QStringList columns = {QStringLiteral("IsRun"),  QStringLiteral("Isadd"),  QStringLiteral("IsEdit"),
                                        QStringLiteral("Isdel"),  QStringLiteral("Isfind"), QStringLiteral("IsPrint"),
                                        QStringLiteral("IsOut"),  QStringLiteral("IsTabrow")};
    for (const QString &c : columns)
        if (c.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

bool CheckRight(const QString &module, const QString &key)
{
    QString cell;
    if (!readRightCell(module, key, &cell))
        return false;
    if (cell == refused) {
        ShowMsg(2, 1, QStringLiteral("您无权操作该功能！"));
        return false;
    }
    return true;
}

int GetRight(const QString &module, const QString &key)
{
    QString cell;
    if (!readRightCell(module, key, &cell))
        return 0;
    if (cell == refused)
        return 0;
    if (cell == QStringLiteral("√"))
        return 1;
    // Any other value, including an empty cell, gives 2.
    return 2;
}

bool WriteLog(const QString &module, const QString &action, const QString &detail)
{
    // Both columns come from one reading, so the day and the timestamp always agree.
    const QDateTime now = CurrentDateTime();
    return ExecuteSQL(QStringLiteral("INSERT INTO Syslogs(Username,cztype,Modname,Somelist,Dates,Indates) "
                                     "VALUES(?,?,?,?,?,?)"),
                      {loginContext().CurrentUser, action, module, detail,
                       now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), now.toString(QStringLiteral("yyyy-MM-dd"))});
}
