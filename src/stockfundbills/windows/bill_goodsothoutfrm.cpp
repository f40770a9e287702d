/*
 * Implements the other stock-out window as a plain stock bill built from the OtherOut kind; its
 * delete confirmation uses the information icon. ShowOtherStockOutBill opens it through
 * ShowBillWindow using the shared pointer, and asks for a right check only when a number is given.
 */
#include "stockfundbills/windows/bill_goodsothoutfrm.h"

QPointer<TBill_Goodsothoutfrm> Bill_Goodsothoutfrm;

const BillKind &TBill_Goodsothoutfrm::kind() { return stockBillKind(StockBillType::OtherOut).frame; }

// The confirmation of a delete asks with the information icon.
TBill_Goodsothoutfrm::TBill_Goodsothoutfrm(QWidget *parent)
    : TBaseMdiBillothywfrm(stockBillKind(StockBillType::OtherOut), 2, parent)
{
    setObjectName(QStringLiteral("Bill_Goodsothoutfrm"));
}

TBill_Goodsothoutfrm::~TBill_Goodsothoutfrm()
{
    if (Bill_Goodsothoutfrm == this)
        Bill_Goodsothoutfrm = nullptr;
}

TBill_Goodsothoutfrm *ShowOtherStockOutBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_Goodsothoutfrm, number, mode, !number.trimmed().isEmpty());
}
