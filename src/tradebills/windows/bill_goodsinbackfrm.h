#pragma once
#include "tradebills/windows/returnbillwindow.h"

#include <QPointer>

// "采购退货单": goods sent back to a supplier out of one warehouse, free lines
// or lines of the supplier's purchase-in bills ("调采购单"), with an optional
// refund received into an account.
class TBill_goodsinbackfrm : public ReturnBillWindow
{
    Q_OBJECT
public:
    explicit TBill_goodsinbackfrm(QWidget *parent = nullptr);
    ~TBill_goodsinbackfrm() override; // clears Bill_goodsinbackfrm
    static BillKind kind();

    // The payment generated for the refund of the shown return.
    QString &PaymentBillNum = m_refundNumber;

    bool LoadPurchaseReturnBill(const QString &number) { return loadReturn(number); }

protected:
    double pickPrice(const QString &goods) const override;
};

extern QPointer<TBill_goodsinbackfrm> Bill_goodsinbackfrm;

// Opens the purchase-return window as ShowSalesReturnBill does.
TBill_goodsinbackfrm *ShowPurchaseReturnBill(const QString &owner, const QString &number, int mode);
