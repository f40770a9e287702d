/*
 * Starts an account set. It first checks that the set is not started, that the month is not before
 * the creation month, that each goods/warehouse pair has one opening row and that the stored
 * openings are in range. It then asks, closes the child windows and calls writeStart. writeStart
 * copies the openings into the live stock, the first month's carry and the current balances, and
 * marks the settings row started, all in one transaction that repeats the figure check. Only after
 * the commit are Dbset updated, every connection closed, the file compacted and the program ended.
 */
#include "period/startofuse.h"

#include "period/backupfiles.h"
#include "period/storedfigures.h"
#include "platform/clock.h"
#include "platform/fileservices.h"
#include "platform/programexit.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"

namespace {

const QString ConnectionFailure = QStringLiteral("数据库连接错误！请重新登录！");

void report(const StartProgress &progress, int percent)
{
    if (progress)
        progress(percent);
}

// The openings the start turns into live stock and balances: each must be
// one the books can carry.
const unsigned startFigures = PartyOpenings | OpeningStock;

// Steps of the write, each a statement over all rows; the opening rows of
// one pair are unique, which the caller has checked. An opening out of
// range (saved while the question was open) refuses with *refusal set.
bool writeStart(const QDate &start, const StartProgress &progress, QString *refusal)
{
    // Both dates go into SQL as yyyy-MM-dd text. The start month's first day is used as Mons and
    // StartDate, and today is used as the carry's overdate.
    const QString month = start.toString(QStringLiteral("yyyy-MM-dd"));
    const QString today = CurrentDate().toString(QStringLiteral("yyyy-MM-dd"));
    Transaction tx;
    if (!tx.ok()) // no transaction: nothing may run statement by statement
        return false;
    // Repeated inside the transaction, so a refusal fails it before any statement runs.
    const StoredFigureCheck stored = checkStoredFigures(startFigures);
    if (!stored.passed()) {
        *refusal = stored.refusal;
        tx.fail();
        return false;
    }
    // Stockpile is rebuilt from FirstStockpile, and a NULL opening becomes 0.
    ExecuteSQL(QStringLiteral("delete from Stockpile"));
    ExecuteSQL(QStringLiteral("insert into Stockpile (Goodsnum, Cknum, Quantity, Price, Unitsum) "
                              "select Goodsnum, cknum, coalesce(FirQuantity, 0), coalesce(FirPrice, 0), "
                              "coalesce(FirSum, 0) from FirstStockpile order by Autoid"));
    report(progress, 20);
    // The carry table is emptied as well, so the start month holds the only carry rows, one per
    // opening row.
    ExecuteSQL(QStringLiteral("delete from V_MonOverGoods"));
    ExecuteSQL(QStringLiteral("insert into V_MonOverGoods (Mons, Goodsnum, Cknum, Lastquan, Lastprice, Lastsums, "
                              "overdate) select ?, Goodsnum, cknum, coalesce(FirQuantity, 0), coalesce(FirPrice, 0), "
                              "coalesce(FirSum, 0), ? from FirstStockpile order by Autoid"),
               {month, today});
    report(progress, 40);
    // Each party's current receivable, prepaid and balance figures start equal to its openings,
    // and each account's balance starts at its opening balance.
    ExecuteSQL(QStringLiteral("update T_kh set YsSum = coalesce(Qcys, 0), YusSum = coalesce(Qcyus, 0), "
                              "BalSum = coalesce(Balances, 0)"));
    ExecuteSQL(QStringLiteral("update T_gys set YfSum = coalesce(Qcyf, 0), YufSum = coalesce(Qcyuf, 0), "
                              "BalSum = coalesce(Balances, 0)"));
    ExecuteSQL(QStringLiteral("update T_bankkey set Balance = coalesce(orgbalance, 0)"));
    report(progress, 60);
    ExecuteSQL(QStringLiteral("update SysSetup set SysStat = 1, StartDate = ?, NowDate = ? where Autoid = 1"),
               {month, month});
    WriteLog(QStringLiteral("启用账套"), QString(), QString());
    return tx.commit();
}

} // namespace

QDate startMonthOf(const QDate &month)
{
    // Day 17 of a month gives day 1 of the same month; an invalid date stays invalid.
    return month.isValid() ? QDate(month.year(), month.month(), 1) : QDate();
}

bool startMonthAllowed(const QDate &month, const QString &setDate)
{
    // Only the first ten characters are parsed, so a stored date-time still reads as its date.
    // Both sides are cut to the first of their month, so a start in the creation month itself
    // passes even if the set was created late in that month.
    const QDate created = QDate::fromString(setDate.trimmed().left(10), Qt::ISODate);
    return !created.isValid() || startMonthOf(month) >= startMonthOf(created);
}

QString duplicateOpeningPair(bool *failed)
{
    SqlQuery q;
    // Groups the opening rows by pair and, with the ordering and limit, returns the lowest pair
    // that has more than one row.
    const bool ok = q.open(QStringLiteral("select Goodsnum, cknum from FirstStockpile group by Goodsnum, cknum "
                                          "having count(*) > 1 order by Goodsnum, cknum limit 1"));
    // Setting *failed lets the caller tell an empty result from a failed read.
    if (failed)
        *failed = !ok;
    if (!ok || q.isEmpty())
        return {};
    q.first();
    return q.text(QStringLiteral("Goodsnum")) + '/' + q.text(QStringLiteral("cknum"));
}

bool accountSetStarted()
{
    OpenSettingsRow();
    return SettingFlag(QStringLiteral("SysStat"));
}

void refuseStartedSet()
{
    ShowMsg(2, 1, QStringLiteral("账套已启用，无法再次启用！"));
}

StartOfUseResult RunStartOfUse(const QDate &month, const StartCloseWindows &closeWindows,
                               const StartProgress &progress)
{
    // Read again: the cached row may predate a start made elsewhere.
    if (!OpenSettingsRow()) {
        ShowMsg(3, 1, ConnectionFailure);
        return StartOfUseResult::Failed;
    }
    if (SettingFlag(QStringLiteral("SysStat"))) {
        refuseStartedSet();
        return StartOfUseResult::Refused;
    }
    const QDate start = startMonthOf(month);
    const QString setDate = SettingText(QStringLiteral("SetDate"));
    if (!startMonthAllowed(start, setDate)) {
        ShowMsg(2, 1, QStringLiteral("建账日期：") + setDate + QStringLiteral(",启用月度期间不能"),
                QStringLiteral("小于建账日期,请重新选择启用月度！"));
        return StartOfUseResult::Refused;
    }
    // Stockpile holds one row per pair: two opening rows could not both start.
    bool failed = false;
    const QString pair = duplicateOpeningPair(&failed);
    if (failed) {
        ShowMsg(3, 1, ConnectionFailure);
        return StartOfUseResult::Failed;
    }
    if (!pair.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("期初库存数据重复：") + pair, QStringLiteral("请在期初库存中合并后再启用账套！"));
        return StartOfUseResult::Refused;
    }
    // Checked before the question so a bad figure is named without asking. A failed read is
    // treated as a connection failure, not a refusal.
    const StoredFigureCheck stored = checkStoredFigures(startFigures);
    if (!stored.read) {
        ShowMsg(3, 1, ConnectionFailure);
        return StartOfUseResult::Failed;
    }
    if (!stored.refusal.isEmpty()) {
        ShowMsg(2, 1, stored.refusal);
        return StartOfUseResult::Refused;
    }
    if (ShowMsg(1, 2, QStringLiteral("启用月度：") + start.toString(QStringLiteral("yyyy-MM"))
                          + QStringLiteral("，确认启用账套吗？"))
        != 1)
        return StartOfUseResult::Stopped;
    if (closeWindows && !closeWindows())
        return StartOfUseResult::Stopped;

    report(progress, 0);
    QString refusal;
    // On failure the progress is hidden with -1 and the settings row is reread after the rollback.
    // A refusal from the in-transaction check is shown as a refusal; anything else is shown as a
    // connection failure.
    if (!writeStart(start, progress, &refusal)) {
        report(progress, -1);
        OpenSettingsRow();
        if (!refusal.isEmpty()) {
            ShowMsg(2, 1, refusal);
            return StartOfUseResult::Refused;
        }
        ShowMsg(3, 1, ConnectionFailure);
        return StartOfUseResult::Failed;
    }

    // From here on the set is started: every later step only tidies up.
    OpenSettingsRow();
    {
        // Dbset is on the configuration connection, outside the committed transaction, so a
        // failure here only shows a message and the start stands.
        SqlStatement fettle(QStringLiteral("update Dbset set Fettle = ? where Dbnum = ?"), ConfigConnectionName);
        if (!fettle.exec({QStringLiteral("正常-启用"), loginContext().AccountSetNum}))
            ShowMsg(3, 1, ConnectionFailure);
    }
    report(progress, 80);
    // The path is read before every connection closes, which leaves the file free for compaction.
    const QString data = currentDataFile();
    closeAllConnections();
    // A failed compaction leaves the file as it was, started.
    CompactDataFile(data);
    report(progress, 100);
    report(progress, -1);
    ShowMsg(2, 1, QStringLiteral("账套启用成功！系统将自动关闭！"), QStringLiteral("请重新登陆！"));
    ExitProgram(0);
}
