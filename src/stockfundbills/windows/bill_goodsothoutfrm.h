#pragma once
#include "stockfundbills/windows/basemdibillothywfrm.h"

#include <QPointer>

// "其他出库单": goods issued from one warehouse outside a sale (loans going
// out or back, gifts, consignment), valued at the warehouse's moving-average
// cost and never beyond the stock unless the settings allow negative stock.
class TBill_Goodsothoutfrm : public TBaseMdiBillothywfrm
{
    Q_OBJECT
public:
    explicit TBill_Goodsothoutfrm(QWidget *parent = nullptr);
    ~TBill_Goodsothoutfrm() override; // clears Bill_Goodsothoutfrm
    static const BillKind &kind();
};

extern QPointer<TBill_Goodsothoutfrm> Bill_Goodsothoutfrm;

// Opens the other stock-out window: a new bill (no number), or the bill of
// that number in browse (mode 0) or read-only (mode 2) state. A request with
// a number checks the run right first; nullptr when refused.
TBill_Goodsothoutfrm *ShowOtherStockOutBill(const QString &owner, const QString &number, int mode);
