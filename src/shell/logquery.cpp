/*
 * Turns the log browser's conditions into one parameterized where clause over Syslogs and uses it
 * both to list and to delete log rows. logModuleItems and logTypeItems supply the dialog's
 * choices, each led by its no-restriction text. logFilter maps a chosen module group to a
 * rights-tree level and name through the static group table, and loadLogRows and deleteLogRows
 * each append that same clause to their statement.
 */
#include "shell/logquery.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"

namespace {
// A group names either the second level (Sortname2) or the first level
// (Sortname) of the rights tree.
struct ModuleGroup
{
    // The text shown in the module list and compared with LogConditions::module.
    QString item;
    // The UserMod column the group is matched on; it is formatted into the SQL text, not bound.
    const char *level;
    // The value bound against that column.
    QString name;
};

const QList<ModuleGroup> &moduleGroups()
{
    // Built once on first call; the order here is the order the dialog lists the groups.
    static const QList<ModuleGroup> groups = {
        {QStringLiteral("销售管理模块"), "Sortname2", QStringLiteral("销售管理")},
        {QStringLiteral("采购管理模块"), "Sortname2", QStringLiteral("采购管理")},
        {QStringLiteral("资金管理模块"), "Sortname", QStringLiteral("资金管理")},
        {QStringLiteral("仓库管理模块"), "Sortname2", QStringLiteral("库存管理")},
        {QStringLiteral("系统管理模块"), "Sortname", QStringLiteral("系统管理")},
    };
    return groups;
}

const QString systemGroupItem = QStringLiteral("系统管理模块");
} // namespace

const QStringList &logModuleItems()
{
    // AllLogModules leads, then each group's item in table order: six entries in all.
    static const QStringList items = [] {
        QStringList list{AllLogModules};
        for (const ModuleGroup &g : moduleGroups())
            list << g.item;
        return list;
    }();
    return items;
}

const QStringList &logTypeItems()
{
    static const QStringList items = {AllLogTypes, QStringLiteral("查询"), QStringLiteral("新增"),
                                      QStringLiteral("修改"), QStringLiteral("删除")};
    return items;
}

LogFilter logFilter(const LogConditions &c)
{
    LogFilter f;
    // An always-true start lets every restriction be appended as " and ..."; values are appended
    // in the same order as their placeholders.
    f.where = QStringLiteral(" where 1=1");
    if (c.user != AllLogUsers) {
        f.where += QStringLiteral(" and Username=?");
        f.values << c.user;
    }
    if (c.module != AllLogModules) {
        const ModuleGroup *group = nullptr;
        for (const ModuleGroup &g : moduleGroups())
            if (g.item == c.module)
                group = &g;
        // The EXISTS subquery ties a log row to the group through its Modname; the level column is
        // written into the text and the group name bound.
        if (group) {
            // Any user's rights rows will do: every user has the same modules.
            QString match = QStringLiteral("exists (select 1 from UserMod u where u.Modname=Syslogs.Modname and u.%1=?)")
                                .arg(QLatin1String(group->level));
            // Logins, logouts and the like have no rights row; they are system events.
            if (group->item == systemGroupItem)
                match = QStringLiteral("(%1 or not exists (select 1 from UserMod u where u.Modname=Syslogs.Modname))")
                            .arg(match);
            // For 系统管理模块 the clause becomes (exists ... or not exists ...) and still binds a
            // single value, 系统管理.
            f.where += QStringLiteral(" and ") + match;
            f.values << group->name;
        } else {
            // A single module named by its own caption.
            f.where += QStringLiteral(" and Modname=?");
            f.values << c.module;
        }
    }
    if (c.type != AllLogTypes) {
        f.where += QStringLiteral(" and cztype=?");
        f.values << c.type;
    }
    // Both dates are inclusive; with allPeriods no date is bound at all.
    if (!c.allPeriods) {
        f.where += QStringLiteral(" and (Indates>=? and Indates<=?)");
        f.values << c.startDate << c.endDate;
    }
    return f;
}

QString logRangeText(const LogConditions &c)
{
    if (c.allPeriods)
        return QStringLiteral("日期范围：全部时段");
    return QStringLiteral("日期范围：") + c.startDate + QStringLiteral("至") + c.endDate;
}

bool loadLogRows(SqlQuery &query, const LogConditions &conditions)
{
    const LogFilter f = logFilter(conditions);
    // Autoid keeps entries of the same second in the order they were written.
    return OpenSQL(query, QStringLiteral("select * from Syslogs") + f.where + QStringLiteral(" order by Dates, Autoid"),
                   f.values);
}

bool deleteLogRows(const LogConditions &conditions)
{
    const LogFilter f = logFilter(conditions);
    const QString sql = QStringLiteral("delete from Syslogs") + f.where;
    if (ExecuteSQL(sql, f.values))
        return true;
    // The failing statement is shown with its values filled in through sqlForDisplay.
    ShowInfo(sqlForDisplay(sql, f.values));
    return false;
}
