/*
 * Clears the current account set's data for one of three options and returns the set to the
 * not-started state. rebuildTables turns the option into SysTable role letters, lists those tables
 * and drops the ones a login needs. rebuildData runs the option's statements and the settings
 * reset in one Transaction, failing it at the first error. RunSystemRebuild asks, closes the child
 * windows and writes; on success it releases the shared connection, compacts the file and ends the
 * program. A named refusal returns Stopped, and any other failure also ends the program.
 */
#include "period/rebuild.h"

#include "period/openitems.h"
#include "period/sharedconnection.h"
#include "period/storedfigures.h"
#include "period/systable.h"
#include "platform/fileservices.h"
#include "platform/programexit.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"

#include <exception>

namespace {

// SysTable roles each option clears.
QString rolesOf(RebuildOption option)
{
    // None yields an empty string, so rebuildTables returns ok false and nothing is cleared.
    switch (option) {
    case RebuildOption::Everything:
        return QStringLiteral("ZQBM");
    case RebuildOption::Business:
        return QStringLiteral("QBM");
    case RebuildOption::KeepBalances:
        return QStringLiteral("BM");
    case RebuildOption::None:
        break;
    }
    return QString();
}

// Tables a login or the settings need. The program's list never holds them;
// this keeps it so should that list ever grow wrong.
bool neededToLogIn(const QString &table)
{
    static const QStringList names = {QStringLiteral("Users"), QStringLiteral("UserMod"), QStringLiteral("SysSetup"),
                                      QStringLiteral("SysVersion"), QStringLiteral("SysTable")};
    return names.contains(table, Qt::CaseInsensitive);
}

// Deletes every row of each table in turn and stops at the first failed statement; the caller then
// fails the transaction. With progressBase below 0 each table reports its own count, so three
// tables give (1,3), (2,3) and (3,3). Otherwise every table reports the fixed base, for example
// (80,100) each time.
bool clearTables(const QStringList &tables, int progressBase, int progressMax, const RebuildProgress &progress)
{
    for (int i = 0; i < tables.size(); ++i) {
        // The name comes from the program's own list, never from the file.
        if (!ExecuteSQL(QStringLiteral("delete from ") + tables[i]))
            return false;
        if (progress && progressMax > 0)
            progress(progressBase < 0 ? i + 1 : progressBase, progressMax);
    }
    return true;
}

// Each insert runs only when its root row is missing, so running it twice adds nothing. The &&
// chain stops at the first failed statement.
bool addBuiltInRows()
{
    const QString sortRoot = QStringLiteral("insert into %1 (Snum,Sortname,Pnum) select '00',?,'0' "
                                            "where not exists (select 1 from %1 where Pnum='0')");
    return ExecuteSQL(sortRoot.arg(QStringLiteral("T_gysSort")), {QStringLiteral("全部供应商")})
           && ExecuteSQL(sortRoot.arg(QStringLiteral("T_GoodsSort")), {QStringLiteral("全部商品")})
           && ExecuteSQL(sortRoot.arg(QStringLiteral("T_khsort")), {QStringLiteral("全部客户")})
           && ExecuteSQL(QStringLiteral("insert into T_bankkey (num,Bankkey,rem,py) select '0001',?,?,'XJ' "
                                        "where not exists (select 1 from T_bankkey where num='0001')"),
                         {QStringLiteral("现金"), QStringLiteral("系统内置账户")});
}

// rb3 carries the stock and the balances into the openings: a figure the
// books hold out of range (an earlier build, another tool) is named, and
// nothing is written. The other options carry no figure.
const unsigned carriedFigures = PartyOpenings | PartyBalances | LiveStock;

bool runOption(RebuildOption option, const QStringList &tables, const RebuildProgress &progress, QString *refusal)
{
    switch (option) {
    case RebuildOption::Everything:
        return clearTables(tables, -1, int(tables.size()), progress) && addBuiltInRows();
    case RebuildOption::Business:
        // Besides the listed tables, this zeroes the openings and balances stored on the customer,
        // supplier and account rows.
        return clearTables(tables, -1, int(tables.size()), progress)
               && ExecuteSQL(QStringLiteral("update T_kh set Qcys=0,Qcyus=0,Balances=0"))
               && ExecuteSQL(QStringLiteral("update T_gys set Qcyf=0,Qcyuf=0,balances=0"))
               && ExecuteSQL(QStringLiteral("update T_bankkey set orgbalance=0"));
    case RebuildOption::KeepBalances: {
        // Checked before any write: a figure out of range returns false with the refusal set and
        // nothing changed.
        const StoredFigureCheck stored = checkStoredFigures(carriedFigures);
        if (!stored.passed()) {
            *refusal = stored.refusal;
            return false;
        }
        // Read before anything is cleared: the open items live in the bills.
        const OpenItemOpenings openings = readOpenItemOpenings();
        if (!openings.ok) {
            // Rows or open items that add up past the range: the balance or
            // the opening they make is named.
            *refusal = openingsRefusal(openings);
            return false;
        }
        // Progress uses a fixed scale of 100 here: 20 after the reads, 40 after the stock, 60
        // after the open items, 80 for each cleared table and 100 at the end.
        if (progress)
            progress(20, 100);
        // The live stock becomes the opening stock: FirstStockpile is emptied and refilled row by
        // row from Stockpile before the clearing runs.
        if (!ExecuteSQL(QStringLiteral("delete from FirstStockpile"))
            || !ExecuteSQL(QStringLiteral("insert into FirstStockpile (Goodsnum,cknum,FirQuantity,FirPrice,FirSum) "
                                          "select Goodsnum,Cknum,Quantity,Price,Unitsum from Stockpile")))
            return false;
        if (progress)
            progress(40, 100);
        if (!writeOpenItemOpenings(openings))
            return false;
        if (progress)
            progress(60, 100);
        if (!clearTables(tables, 80, 100, progress))
            return false;
        if (progress)
            progress(100, 100);
        return true;
    }
    case RebuildOption::None:
        break;
    }
    return false;
}

} // namespace

// Filtering keeps the listed order. ok is set only after a successful read, so an option with no
// roles or a failed read gives ok false and no names.
RebuildTables rebuildTables(RebuildOption option)
{
    RebuildTables out;
    const QString roles = rolesOf(option);
    if (roles.isEmpty())
        return out;
    const systable::Listed listed = systable::listedTables(MainConnectionName, roles);
    if (!listed.ok)
        return out;
    for (const QString &name : listed.names) {
        if (neededToLogIn(name))
            continue;
        if (option == RebuildOption::Everything && name.compare(QLatin1String("Z_wordbook"), Qt::CaseInsensitive) == 0)
            continue;
        out.names << name;
    }
    out.ok = true;
    return out;
}

bool rebuildData(RebuildOption option, const RebuildProgress &progress, QString *refusal)
{
    // A local string is used when the caller passes no pointer, so later writes through refusal
    // need no null check.
    QString words;
    if (!refusal)
        refusal = &words;
    refusal->clear();
    if (option == RebuildOption::None)
        return false;
    // The transaction opens before the table list is read, so the read, the option's writes and
    // the settings reset all share it.
    Transaction tx;
    const RebuildTables tables = rebuildTables(option);
    if (!tables.ok) {
        tx.fail();
        return false;
    }
    if (!runOption(option, tables.names, progress, refusal)
        || !ExecuteSQL(QStringLiteral("update SysSetup set StartDate=null,NowDate=null,SysStat=0 where Autoid=1"))) {
        tx.fail();
        return false;
    }
    return tx.commit();
}

RebuildResult RunSystemRebuild(RebuildOption option, const CloseChildWindows &closeWindows,
                               const RebuildProgress &progress)
{
    if (option == RebuildOption::None)
        return RebuildResult::Stopped;
    if (option == RebuildOption::Everything
        && ShowMsg(1, 2, QStringLiteral("警告：您将清除系统中的全部数据，确认？")) != 1)
        return RebuildResult::Stopped;
    if (closeWindows && !closeWindows())
        return RebuildResult::Stopped;

    ShowWait(QStringLiteral("稍后，正在清理数据..."), 1);
    bool written = false;
    QString refusal;
    try {
        written = rebuildData(option, progress, &refusal);
    } catch (const std::exception &) {
        written = false;
    }
    // A non-empty refusal is the only failure that leaves the program running.
    if (!written && !refusal.isEmpty()) {
        ShowMsg(2, 1, refusal);
        return RebuildResult::Stopped;
    }
    if (!written) {
        ShowMsg(3, 1, QStringLiteral("数据库连接错误，请重新登录！"));
        ExitProgram(0);
    }

    // The file path is taken while still connected. The shared connection is then released so the
    // file can be compacted. A failed compaction only shows a message, and the program ends either
    // way.
    const QString data = currentDataFile();
    releaseSharedConnection();
    if (!CompactDataFile(data))
        ShowMsg(1, 1, QStringLiteral("压缩数据库错误！"));
    ShowMsg(2, 1, QStringLiteral("数据清除完成！系统将自动关闭！"), QStringLiteral("请重新登录！"));
    ExitProgram(0);
}
