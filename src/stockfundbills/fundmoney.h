#pragma once
#include "tradebills/ledgers.h"

// The money-ledger rows of the receipts, payments and the receivable and
// payable adjustments entered by hand. The trade bills' rows (fillTradeMoney)
// carry no discount and know no refund or adjustment.

enum class FundMoneyKind {
    SalesReceipt,       // 收款单 / 销售收款, Getsum, the discount in yhsum
    AdvanceReceipt,     // 收款单 / 预收款, Getsum
    AdvanceRefund,      // 收款单 / 预收退款, Paysum
    PurchasePayment,    // 付款单 / 采购付款, Paysum, the discount in yhsum
    Prepayment,         // 付款单 / 预付款, Paysum
    PrepaymentRefund,   // 付款单 / 预付退款, Getsum
    ReceivableIncrease, // 应收款调整 / 应收增加, Paysum, no account
    ReceivableDecrease, // 应收款调整 / 应收减少, Getsum, no account
    PayableIncrease,    // 应付款调整 / 应付增加, Getsum, no account
    PayableDecrease,    // 应付款调整 / 应付减少, Paysum, no account
    AccountIncrease,    // 账户资金调整 / 资金增加, Getsum
    AccountDecrease,    // 账户资金调整 / 资金减少, Paysum
    // 核销单: the amount in both Paysum and Getsum, no account
    CustomerWriteOff,   // 预收冲应收
    SupplierWriteOff,   // 预付冲应付
    TransferOut,        // 资金调拨单 / 资金调出, Paysum
    TransferIn,         // 资金调拨单 / 资金调入, Getsum
    // One row per line, PayGettype the line's item (the caller's); the
    // two "other" bills stay out of the party balances (NoAccount on).
    OtherReceipt,       // 其他收款单, Getsum, NoAccount
    OtherPayment,       // 其他付款单, Paysum, NoAccount
    FeePayment,         // 费用单, Paysum
};

// Sets billtype, PayGettype, the amount column (the other one 0) and yhsum
// (the discount for 销售收款 and 采购付款, else 0). The row counts in the
// party's balance (NoAccount and Iogoods off), save the other receipt's and
// payment's; an adjustment moves no money,
// so its banknum is cleared. The header columns are the caller's
// (billMoneyRow).
void fillFundMoney(MoneyLedgerRow &row, FundMoneyKind kind, double amount, double discount = 0);
