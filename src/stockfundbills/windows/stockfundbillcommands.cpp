#include "stockfundbills/windows/stockfundbillcommands.h"

#include "shell/commands.h"
#include "stockfundbills/windows/bill_goodsothinfrm.h"
#include "stockfundbills/windows/bill_goodsothoutfrm.h"
#include "stockfundbills/windows/bill_goodsothpdfrm.h"
#include "stockfundbills/windows/oth_goodspricefrm.h"
#include "tradebills/billframe.h"
#include "tradebills/openbill.h"
#include "tradebills/windows/basemdibillywfrm.h"

void registerStockFundBillCommands()
{
    // The menu refuses a set that is not started before any right is looked up.
    registerCommand(QStringLiteral("N49"), [] { ShowOtherStockInBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerCommand(QStringLiteral("N50"), [] { ShowOtherStockOutBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerBillOpener(QStringLiteral("QTRK"), [](const QString &owner, const QString &number, int mode) {
        ShowOtherStockInBill(owner, number, mode);
    });
    registerBillOpener(QStringLiteral("QTCK"), [](const QString &owner, const QString &number, int mode) {
        ShowOtherStockOutBill(owner, number, mode);
    });
    // 库存盘点单
    registerCommand(QStringLiteral("N47"), [] { ShowStockTakeBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerBillOpener(QStringLiteral("CKPD"), [](const QString &owner, const QString &number, int mode) {
        ShowStockTakeBill(owner, number, mode);
    });
    setPriceReferenceHook([](const QString &owner, const QString &goods, const QString &partner, int mode) {
        QString price;
        ShowPriceReference(owner, goods, partner, mode, price);
        return price;
    });
}
