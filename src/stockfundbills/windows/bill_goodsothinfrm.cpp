/*
 * Implements the other stock-in window as a plain stock bill built from the OtherIn kind, with the
 * question icon for delete. ShowOtherStockInBill opens it through ShowBillWindow using the shared
 * Bill_goodsothinfrm pointer, and asks for a right check only when a number is given.
 */
#include "stockfundbills/windows/bill_goodsothinfrm.h"

QPointer<TBill_goodsothinfrm> Bill_goodsothinfrm;

const BillKind &TBill_goodsothinfrm::kind() { return stockBillKind(StockBillType::OtherIn).frame; }

// The confirmation of a delete asks with the question icon.
TBill_goodsothinfrm::TBill_goodsothinfrm(QWidget *parent)
    : TBaseMdiBillothywfrm(stockBillKind(StockBillType::OtherIn), 1, parent)
{
    setObjectName(QStringLiteral("Bill_goodsothinfrm"));
}

TBill_goodsothinfrm::~TBill_goodsothinfrm()
{
    if (Bill_goodsothinfrm == this)
        Bill_goodsothinfrm = nullptr;
}

TBill_goodsothinfrm *ShowOtherStockInBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_goodsothinfrm, number, mode, !number.trimmed().isEmpty());
}
