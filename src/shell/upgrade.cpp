#include "shell/upgrade.h"

#include "platform/programexit.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/systemservices.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Table and column names below are the program's own, never typed text.
bool exec(const QString &sql, const QVariantList &params = {})
{
    return execStatement(MainConnectionName, sql, params);
}

bool addColumnWhenMissing(const QString &table, const QString &column)
{
    bool ok = true;
    if (TableHasColumn(table, column, &ok))
        return true;
    return ok && exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 REAL DEFAULT 0").arg(table, column));
}

// Positions 0, 1, 2, ... in the order Colnum, Autoid: a row inserted at a taken
// position lands right after the row that held it.
bool renumberLayout(const QString &key)
{
    SqlQuery rows;
    if (!rows.open(QStringLiteral("select Autoid from TableSetup where Talname=? order by Colnum,Autoid"), {key}))
        return false;
    for (int i = 0; i < rows.recordCount(); ++i)
        if (!exec(QStringLiteral("update TableSetup set Colnum=?,RepColnum=? where Autoid=?"),
                  {i, i, rows.valueAt(i, 0)}))
            return false;
    return true;
}

struct LayoutColumn
{
    QString key;
    QString caption;
    QString field;
    int position;
    int width;
};

bool addLayoutColumnWhenMissing(const LayoutColumn &c)
{
    SqlQuery found;
    if (!found.open(QStringLiteral("select Autoid from TableSetup where Talname=? and Colkey=?"), {c.key, c.field}))
        return false;
    if (!found.isEmpty())
        return true;
    return exec(QStringLiteral("insert into TableSetup (Talname,Colname,Colkey,Colnum,width,vis,RepColname,"
                               "RepColnum,RepWidth,Repvis,MustVis) values(?,?,?,?,?,1,?,?,?,1,0)"),
                {c.key, c.caption, c.field, c.position, c.width, c.caption, c.position, c.width})
           && renumberLayout(c.key);
}

// One row per category code. The oldest row stays, with its values trimmed, so
// the category keeps its place in the order of creation, which the trees and
// the next child code are built from.
bool removeDuplicateCategoryCodes(const QString &table)
{
    SqlQuery codes;
    if (!codes.open(QStringLiteral("select snum from %1 group by snum having count(snum)>1").arg(table)))
        return false;
    for (int i = 0; i < codes.recordCount(); ++i) {
        SqlQuery rows;
        if (!rows.open(QStringLiteral("select Autoid,snum,sortname,Pnum from %1 where Snum=? order by Autoid").arg(table),
                       {codes.valueAt(i, 0)})
            || rows.isEmpty())
            return false;
        const QVariant oldest = rows.value(QStringLiteral("Autoid"));
        if (!exec(QStringLiteral("delete from %1 where Snum=? and Autoid<>?").arg(table), {codes.valueAt(i, 0), oldest})
            || !exec(QStringLiteral("update %1 set snum=?,sortname=?,Pnum=? where Autoid=?").arg(table),
                     {rows.text(QStringLiteral("snum")).trimmed(), rows.text(QStringLiteral("sortname")).trimmed(),
                      rows.text(QStringLiteral("Pnum")).trimmed(), oldest}))
            return false;
    }
    return true;
}

bool upgradeSteps(int version)
{
    if (version >= 1301 && version <= 1303) {
        if (!addColumnWhenMissing(QStringLiteral("TempYsklist"), QStringLiteral("YusSum"))
            || !addColumnWhenMissing(QStringLiteral("TempYfklist"), QStringLiteral("YufSum"))
            || !addLayoutColumnWhenMissing({QStringLiteral("应收账款明细表"), QStringLiteral("预收金额"),
                                            QStringLiteral("YusSum"), 3, 76})
            || !addLayoutColumnWhenMissing({QStringLiteral("应付账款明细表"), QStringLiteral("预付金额"),
                                            QStringLiteral("YufSum"), 3, 76}))
            return false;
    }
    if (version >= 1301 && version <= 1304) {
        if (!addColumnWhenMissing(QStringLiteral("B_OthGoodsPDList"), QStringLiteral("PdPrice"))
            || !addLayoutColumnWhenMissing({QStringLiteral("库存盘点单"), QStringLiteral("盘点单价"),
                                            QStringLiteral("PdPrice"), 10, 65}))
            return false;
    }
    // Only files that were at 1304 could hold duplicate category codes.
    if (version == 1304) {
        for (const char *table : {"T_GoodsSort", "T_khSort", "T_gysSort"})
            if (!removeDuplicateCategoryCodes(QString::fromLatin1(table)))
                return false;
    }
    return exec(QStringLiteral("update SysVersion set SysVernum=? where id=1"), {DataFileVersion});
}

} // namespace

bool UpgradeDataFile(const QString &versionText)
{
    bool isNumber = false;
    const int version = versionText.trimmed().toInt(&isNumber);
    if (isNumber && version > DataFileVersion.toInt())
        return false;

    bool upgraded = false;
    {
        Transaction tx;
        upgraded = tx.ok() && upgradeSteps(isNumber ? version : 0) && tx.commit();
    } // rolled back here unless committed, before the program may end
    if (!upgraded) {
        ShowInfo(QStringLiteral("数据文件非本软件数据库！请重新安装程序！"));
        ExitProgram(0);
    }
    ShowInfo(QStringLiteral("数据升级完成！"));
    return true;
}

void EnsureListIndexes(const QString &connectionName)
{
    static const char *const statements[] = {
        "CREATE INDEX IF NOT EXISTS T_Goods_Goodsname ON T_Goods (Goodsname)",
        "CREATE INDEX IF NOT EXISTS T_kh_khname ON T_kh (khname)",
        "CREATE INDEX IF NOT EXISTS T_gys_gysname ON T_gys (gysname)",
        "CREATE INDEX IF NOT EXISTS Syslogs_Dates ON Syslogs (Dates, Autoid)",
        "CREATE INDEX IF NOT EXISTS V_BankAllList_khnum_sums "
        "ON V_BankAllList (khnum, NoAccount, billtype, PayGettype, Paysum, Getsum, yhsum)",
        "CREATE INDEX IF NOT EXISTS V_BankAllList_gysnum_sums "
        "ON V_BankAllList (gysnum, NoAccount, billtype, PayGettype, Paysum, Getsum, yhsum)",
        "CREATE INDEX IF NOT EXISTS V_BankAllList_banknum_sums ON V_BankAllList (banknum, Getsum, Paysum)",
        // The sales reports: a period of bills, one customer's bills in a period.
        "CREATE INDEX IF NOT EXISTS B_Goutorder_Billdate_Billnum ON B_Goutorder (Billdate, Billnum)",
        "CREATE INDEX IF NOT EXISTS B_Goutorder_khnum_Billdate ON B_Goutorder (khnum, Billdate)",
        "CREATE INDEX IF NOT EXISTS B_Goodsout_Billdate_Billnum ON B_Goodsout (Billdate, Billnum)",
        "CREATE INDEX IF NOT EXISTS B_Goodsout_khnum_Billdate ON B_Goodsout (khnum, Billdate)",
        "CREATE INDEX IF NOT EXISTS B_Goutback_Billdate_Billnum ON B_Goutback (Billdate, Billnum)",
        "CREATE INDEX IF NOT EXISTS B_Goutback_khnum_Billdate ON B_Goutback (khnum, Billdate)",
    };
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        return;
    QSqlQuery q(db);
    for (const char *sql : statements)
        q.exec(QString::fromLatin1(sql)); // a table an older layout lacks: that index waits for the upgrade
}
