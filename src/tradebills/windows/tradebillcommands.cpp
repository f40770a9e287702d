#include "tradebills/windows/tradebillcommands.h"

#include "shell/commands.h"
#include "tradebills/billframe.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"

void registerTradeBillCommands()
{
    registerCommand(QStringLiteral("N42"), [] { ShowSalesOrderBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerCommand(QStringLiteral("N43"), [] { ShowSalesOutBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
}
