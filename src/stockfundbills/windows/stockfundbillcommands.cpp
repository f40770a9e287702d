/*
 * Registers each stock and fund bill window twice. A menu command opens a new bill with the main
 * window as owner, an empty number and OpenNew. A bill opener, keyed by the four-letter prefix of
 * a bill number, opens a stored bill with the caller's owner, number and mode. Each lambda drops
 * the window the Show function returns. The write-off (N51) has a command but no opener. Last
 * comes the price-reference hook, which runs ShowPriceReference and returns the price it writes
 * back.
 */
#include "stockfundbills/windows/stockfundbillcommands.h"

#include "shell/commands.h"
#include "stockfundbills/windows/bill_goodsothdbfrm.h"
#include "stockfundbills/windows/adjustbillwindow.h"
#include "stockfundbills/windows/bill_goodsothinfrm.h"
#include "stockfundbills/windows/bill_goodsothoutfrm.h"
#include "stockfundbills/windows/bill_goodsothtjfrm.h"
#include "stockfundbills/windows/bill_goodsothpdfrm.h"
#include "stockfundbills/windows/bill_othzjtzfrm.h"
#include "stockfundbills/windows/bill_othbankdbfrm.h"
#include "stockfundbills/windows/bill_othhxfrm.h"
#include "stockfundbills/windows/oth_goodspricefrm.h"
#include "stockfundbills/windows/otherbillwindow.h"
#include "stockfundbills/windows/receiptbillwindow.h"
#include "tradebills/billframe.h"
#include "tradebills/openbill.h"
#include "tradebills/windows/basemdibillywfrm.h"

// Each registration only stores a lambda; nothing opens until the command code or number prefix is
// used.
void registerStockFundBillCommands()
{
    // The menu refuses a set that is not started before any right is looked up.
    registerCommand(QStringLiteral("N49"), [] { ShowOtherStockInBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    // An empty number means a new bill; the matching opener below reuses the same Show function
    // for stored ones.
    registerCommand(QStringLiteral("N50"), [] { ShowOtherStockOutBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    // The opener's owner, number and mode all come from whoever opens the bill by number, such as
    // a list opening a QTRK number in browse mode.
    registerBillOpener(QStringLiteral("QTRK"), [](const QString &owner, const QString &number, int mode) {
        ShowOtherStockInBill(owner, number, mode);
    });
    registerBillOpener(QStringLiteral("QTCK"), [](const QString &owner, const QString &number, int mode) {
        ShowOtherStockOutBill(owner, number, mode);
    });
    // 商品调价单: command N53 for a new bill, prefix SPTJ for stored ones.
    registerCommand(QStringLiteral("N53"), [] { ShowPriceAdjustBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerBillOpener(QStringLiteral("SPTJ"), [](const QString &owner, const QString &number, int mode) {
        ShowPriceAdjustBill(owner, number, mode);
    });
    // 仓库调拨单
    registerCommand(QStringLiteral("N46"), [] { ShowStockTransferBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerBillOpener(QStringLiteral("CKDB"), [](const QString &owner, const QString &number, int mode) {
        ShowStockTransferBill(owner, number, mode);
    });
    // Receivable and payable adjustments.
    registerCommand(QStringLiteral("N171"), [] { ShowPayableAdjustBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerCommand(QStringLiteral("N173"), [] { ShowReceivableAdjustBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerBillOpener(QStringLiteral("YSTZ"), [](const QString &owner, const QString &number, int mode) {
        ShowReceivableAdjustBill(owner, number, mode);
    });
    registerBillOpener(QStringLiteral("YFTZ"), [](const QString &owner, const QString &number, int mode) {
        ShowPayableAdjustBill(owner, number, mode);
    });
    // 库存盘点单
    registerCommand(QStringLiteral("N47"), [] { ShowStockTakeBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerBillOpener(QStringLiteral("CKPD"), [](const QString &owner, const QString &number, int mode) {
        ShowStockTakeBill(owner, number, mode);
    });
    // 收款单 and 付款单.
    registerCommand(QStringLiteral("N55"), [] { ShowReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    // ShowReceiptBill and ShowPaymentBill return nullptr when a numbered request is refused its
    // run right; these lambdas ignore the result either way.
    registerCommand(QStringLiteral("N56"), [] { ShowPaymentBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    // XSSK is the receipt prefix and JHFK the payment prefix, as used by TBill_getfrm and
    // TBill_payfrm.
    registerBillOpener(QStringLiteral("XSSK"), [](const QString &owner, const QString &number, int mode) {
        ShowReceiptBill(owner, number, mode);
    });
    registerBillOpener(QStringLiteral("JHFK"), [](const QString &owner, const QString &number, int mode) {
        ShowPaymentBill(owner, number, mode);
    });
    // 账户资金调整
    registerCommand(QStringLiteral("N174"), [] { ShowFundAdjustBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    // Prefix ZJTZ opens the fund adjustment that N174 creates.
    registerBillOpener(QStringLiteral("ZJTZ"), [](const QString &owner, const QString &number, int mode) {
        ShowFundAdjustBill(owner, number, mode);
    });
    // 资金调拨单
    registerCommand(QStringLiteral("N61"), [] { ShowFundTransferBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    // ZJDB numbers open the fund transfer that N61 creates.
    registerBillOpener(QStringLiteral("ZJDB"), [](const QString &owner, const QString &number, int mode) {
        ShowFundTransferBill(owner, number, mode);
    });
    // 核销单: only the menu opens it; ZJHX numbers open nothing.
    registerCommand(QStringLiteral("N51"), [] { ShowWriteOffBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    // 其他收款单, 其他付款单 and 费用支出单
    registerCommand(QStringLiteral("N59"), [] { ShowOtherReceiptBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    // N60 opens 其他付款单 and N58 费用支出单; their stored bills open by QTFK and FYZC below.
    registerCommand(QStringLiteral("N60"), [] { ShowOtherPaymentBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerCommand(QStringLiteral("N58"), [] { ShowFeeBill(QStringLiteral("mainfrm"), QString(), OpenNew); });
    registerBillOpener(QStringLiteral("QTSK"), [](const QString &owner, const QString &number, int mode) {
        ShowOtherReceiptBill(owner, number, mode);
    });
    registerBillOpener(QStringLiteral("QTFK"), [](const QString &owner, const QString &number, int mode) {
        ShowOtherPaymentBill(owner, number, mode);
    });
    registerBillOpener(QStringLiteral("FYZC"), [](const QString &owner, const QString &number, int mode) {
        ShowFeeBill(owner, number, mode);
    });
    // price is passed to ShowPriceReference by reference and returned. If the call leaves it
    // untouched, the hook returns an empty QString.
    setPriceReferenceHook([](const QString &owner, const QString &goods, const QString &partner, int mode) {
        QString price;
        ShowPriceReference(owner, goods, partner, mode, price);
        return price;
    });
}
