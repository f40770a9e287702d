/*
 * Turns a FundMoneyKind into the fixed fields of a money-ledger row. shapeOf maps each kind to its
 * bill type, item text and column flags, and fillFundMoney writes them over a row whose header
 * columns the caller has already set. The amount lands in exactly one of Getsum and Paysum, or in
 * both for a write-off.
 */
#include "stockfundbills/fundmoney.h"

namespace {

// Fields left out of a brace initializer in shapeOf take these defaults, so only the write-offs
// set both and only the two "other" bills set noAccount.
struct MoneyShape
{
    const char16_t *billtype;
    const char16_t *payGettype;
    bool get;         // the amount goes to Getsum, else Paysum
    bool discount;    // yhsum carries the discount
    bool moneyMoves;  // an account is named
    bool both = false; // a write-off lowers both sides of the party by the amount
    bool noAccount = false; // the parties named are for reference only
};

MoneyShape shapeOf(FundMoneyKind kind)
{
    switch (kind) {
    case FundMoneyKind::SalesReceipt:
        return {u"收款单", u"销售收款", true, true, true};
    case FundMoneyKind::AdvanceReceipt:
        return {u"收款单", u"预收款", true, false, true};
    case FundMoneyKind::AdvanceRefund:
        return {u"收款单", u"预收退款", false, false, true};
    case FundMoneyKind::PurchasePayment:
        return {u"付款单", u"采购付款", false, true, true};
    case FundMoneyKind::Prepayment:
        return {u"付款单", u"预付款", false, false, true};
    case FundMoneyKind::PrepaymentRefund:
        return {u"付款单", u"预付退款", true, false, true};
    case FundMoneyKind::ReceivableIncrease:
        return {u"应收款调整", u"应收增加", false, false, false};
    case FundMoneyKind::ReceivableDecrease:
        return {u"应收款调整", u"应收减少", true, false, false};
    case FundMoneyKind::PayableIncrease:
        return {u"应付款调整", u"应付增加", true, false, false};
    case FundMoneyKind::PayableDecrease:
        return {u"应付款调整", u"应付减少", false, false, false};
    case FundMoneyKind::AccountIncrease:
        return {u"账户资金调整", u"资金增加", true, false, true};
    case FundMoneyKind::AccountDecrease:
        return {u"账户资金调整", u"资金减少", false, false, true};
    case FundMoneyKind::CustomerWriteOff:
        return {u"核销单", u"预收冲应收", false, false, false, true};
    case FundMoneyKind::SupplierWriteOff:
        return {u"核销单", u"预付冲应付", false, false, false, true};
    case FundMoneyKind::TransferOut:
        return {u"资金调拨单", u"资金调出", false, false, true};
    case FundMoneyKind::TransferIn:
        return {u"资金调拨单", u"资金调入", true, false, true};
    case FundMoneyKind::OtherReceipt:
        return {u"其他收款单", u"", true, false, true, false, true};
    case FundMoneyKind::OtherPayment:
        return {u"其他付款单", u"", false, false, true, false, true};
    case FundMoneyKind::FeePayment:
        return {u"费用单", u"", false, false, true};
    }
    // Reached only for a value outside the listed enumerators: no bill type or item, the amount in
    // Getsum, banknum kept.
    return {u"", u"", true, false, true};
}

} // namespace

void fillFundMoney(MoneyLedgerRow &row, FundMoneyKind kind, double amount, double discount)
{
    const MoneyShape s = shapeOf(kind);
    row.billtype = QString::fromUtf16(s.billtype);
    row.PayGettype = QString::fromUtf16(s.payGettype);
    // Example with 50: a write-off (get off, both on) gives Getsum 50 and Paysum 50; 预收退款 (get
    // off) gives Getsum 0, Paysum 50; 销售收款 (get on) gives Getsum 50, Paysum 0.
    row.Getsum = s.get || s.both ? amount : 0;
    row.Paysum = s.get && !s.both ? 0 : amount;
    // Only 销售收款 and 采购付款 keep the discount; other kinds write yhsum 0 whatever is passed.
    row.yhsum = s.discount ? discount : 0;
    row.NoAccount = s.noAccount;
    row.Iogoods = false;
    // The adjustments and write-offs clear banknum, so an account the caller set never reaches
    // their rows.
    if (!s.moneyMoves)
        row.banknum.clear();
}
