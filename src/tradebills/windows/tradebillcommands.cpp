/*
 * Registers the six menu commands and the six bill openers for the trade bill windows: purchase
 * order, purchase in, sales order, sales out, sales return and purchase return. Each command id
 * opens an empty new bill of its kind on "mainfrm". Each four-letter bill code opens a given
 * number in a given mode for a given owner. The registries only keep the lambdas, and no window is
 * built until one of them runs.
 */
#include "tradebills/windows/tradebillcommands.h"

#include "shell/commands.h"
#include "tradebills/billframe.h"
#include "tradebills/openbill.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsinorderfrm.h"
#include "tradebills/windows/bill_goodsinbackfrm.h"
#include "tradebills/windows/bill_goodsoutbackfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"

void registerTradeBillCommands()
{
    // A menu command passes an empty number with OpenNew, so it always starts a new bill rather
    // than showing a saved one.
    registerCommand(QStringLiteral("N38"), [] { ShowPurchaseOrderBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerCommand(QStringLiteral("N39"), [] { ShowPurchaseInBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    // An opener forwards owner, number and mode unchanged. Opening a saved bill by its code
    // therefore reaches the same Show function as the menu command.
    registerBillOpener(QStringLiteral("CGDD"), [](const QString &owner, const QString &number, int mode) {
        ShowPurchaseOrderBill(owner, number, mode);
    });
    registerBillOpener(QStringLiteral("CGRK"), [](const QString &owner, const QString &number, int mode) {
        ShowPurchaseInBill(owner, number, mode);
    });
    registerCommand(QStringLiteral("N42"), [] { ShowSalesOrderBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerCommand(QStringLiteral("N43"), [] { ShowSalesOutBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerBillOpener(QStringLiteral("XSDD"), [](const QString &owner, const QString &number, int mode) {
        ShowSalesOrderBill(owner, number, mode);
    });
    registerBillOpener(QStringLiteral("XSCK"), [](const QString &owner, const QString &number, int mode) {
        ShowSalesOutBill(owner, number, mode);
    });
    registerCommand(QStringLiteral("N44"), [] { ShowSalesReturnBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerCommand(QStringLiteral("N40"), [] { ShowPurchaseReturnBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerBillOpener(QStringLiteral("XSTH"), [](const QString &owner, const QString &number, int mode) {
        ShowSalesReturnBill(owner, number, mode);
    });
    registerBillOpener(QStringLiteral("CGTH"), [](const QString &owner, const QString &number, int mode) {
        ShowPurchaseReturnBill(owner, number, mode);
    });
}
