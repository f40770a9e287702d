/*
 * Binds the period menu's command codes to the functions that open their windows: the opening
 * stock, receivable, payable and account-balance lists, start of use, month end, system rebuild
 * and account-set carry-over, plus the backup commands. Each code gets a lambda that the shell
 * runs when that command is chosen.
 */
#include "period/windows/periodcommands.h"

#include "period/windows/backupdialogs.h"
#include "period/windows/qc_balancefrm.h"
#include "period/windows/qc_goodsfrm.h"
#include "period/windows/qc_statrfrm.h"
#include "period/windows/sysmonthbeoverfrm.h"
#include "period/windows/sysoverfrm.h"
#include "period/windows/sysrebuildfrm.h"
#include "period/storedfigures.h"
#include "shell/commands.h"
#include "tradebills/balances.h"

void registerPeriodCommands()
{
    // The backup commands are registered by their own module, first.
    registerBackupCommands();
    // Every window opened here is passed the same caller text, "mainfrm"; the list functions shown
    // in this program ignore it.
    registerCommand(QStringLiteral("N18"), [] { ShowOpeningStockList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N31"), [] { ShowOpeningReceivableList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N167"), [] { ShowOpeningPayableList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N168"), [] { ShowOpeningAccountBalanceList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N48"), [] { ShowStartOfUse(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N12"), [] { ShowMonthEnd(QStringLiteral("mainfrm")); });
    // 重算往来余额 names a figure it cannot carry as the month close does.
    registerCommand(QStringLiteral("N29"), [] { RecalcAllBalances(balanceRecomputationRefusal); });
    // System rebuild.
    registerCommand(QStringLiteral("N25"), [] { ShowSystemRebuild(QStringLiteral("mainfrm")); });
    // 账套结转
    registerCommand(QStringLiteral("N32"), [] { ShowAccountSetCarryOver(QStringLiteral("mainfrm")); });
}
