#pragma once
#include "stockfundbills/windows/basemdibillothywfrm.h"

#include <QPointer>

// "其他入库单": goods taken into one warehouse outside a purchase (gifts,
// loans coming in or back, consignment), at any price the user types.
class TBill_goodsothinfrm : public TBaseMdiBillothywfrm
{
    Q_OBJECT
public:
    explicit TBill_goodsothinfrm(QWidget *parent = nullptr);
    ~TBill_goodsothinfrm() override; // clears Bill_goodsothinfrm
    static const BillKind &kind();
};

extern QPointer<TBill_goodsothinfrm> Bill_goodsothinfrm;

// Opens the other stock-in window: a new bill (no number), or the bill of
// that number in browse (mode 0) or read-only (mode 2) state. A request with
// a number checks the run right first; nullptr when refused.
TBill_goodsothinfrm *ShowOtherStockInBill(const QString &owner, const QString &number, int mode);
