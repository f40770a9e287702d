#pragma once
#include "tradebills/windows/returnbillwindow.h"

#include <QPointer>

// "销售退货单": goods a customer brings back into one warehouse, free lines or
// lines of the customer's sales-out bills ("调销售单"), with an optional
// refund paid out of an account.
class TBill_goodsoutbackfrm : public ReturnBillWindow
{
    Q_OBJECT
public:
    explicit TBill_goodsoutbackfrm(QWidget *parent = nullptr);
    ~TBill_goodsoutbackfrm() override; // clears Bill_goodsoutbackfrm
    static BillKind kind();

    // The receipt generated for the refund of the shown return.
    QString &ReceiptBillNum = m_refundNumber;

    // Shows the saved return of that number; false when it cannot be read.
    bool LoadSalesReturnBill(const QString &number) { return loadReturn(number); }

protected:
    double pickPrice(const QString &goods) const override;
};

extern QPointer<TBill_goodsoutbackfrm> Bill_goodsoutbackfrm;

// Opens the sales-return window: a new return (no number, mode 1), or the
// return of that number in browse (mode 0) or read-only (mode 2) state. A
// request with a number checks the run right first; nullptr when refused.
TBill_goodsoutbackfrm *ShowSalesReturnBill(const QString &owner, const QString &number, int mode);
