/*
 * Registers the master-data menu commands and fills the shared account and warehouse selector
 * hooks. Each command opens its list with "mainfrm" as the caller. The hooks let other code ask
 * for a code without including these windows.
 */
#include "masterdata/windows/masterdatacommands.h"

#include "masterdata/windows/fz_bank.h"
#include "masterdata/windows/fz_bm.h"
#include "masterdata/windows/fz_ck.h"
#include "masterdata/windows/fz_fy.h"
#include "masterdata/windows/fz_goods.h"
#include "masterdata/windows/fz_gys.h"
#include "masterdata/windows/fz_kh.h"
#include "masterdata/windows/fz_qtsz.h"
#include "masterdata/windows/fz_yg.h"
#include "masterdata/windows/sel_bankfrm.h"
#include "masterdata/windows/sel_ckfrm.h"
#include "masterdata/windows/z_wordbookfrm.h"
#include "shell/commands.h"
#include "shell/windows/mainfrm.h"
#include "shell/windows/selectorhooks.h"

void registerMasterDataCommands()
{
    registerCommand(QStringLiteral("N6"), [] { ShowGoodsList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N163"), [] { ShowCustomerList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N164"), [] { ShowSupplierList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N166"), [] { ShowWarehouseList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N89"), [] { ShowDictionary(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N20"), [] { ShowDepartmentList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N21"), [] { ShowEmployeeList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N23"), [] { ShowAccountList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N27"), [] { ShowFeeItemList(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N28"), [] { ShowIOItemList(QStringLiteral("mainfrm")); });
    // Each selector starts with an empty code and returns whatever SelectAccount or
    // SelectWarehouse leaves in it. A selection that writes nothing therefore yields an empty
    // string to the caller.
    accountSelector() = [](const QString &caller) {
        QString code;
        SelectAccount(caller, code);
        return code;
    };
    warehouseSelector() = [](const QString &caller) {
        QString code;
        SelectWarehouse(caller, code);
        return code;
    };
    // A main window built earlier learns of the new command.
    if (Tmainfrm *main = mainWindow())
        main->refreshCommandStates();
}
