#pragma once
#include "stockfundbills/windows/basemdibillothywfrm.h"

#include <QPointer>

// "商品调价单": a new cost price for goods of one warehouse; saving makes it
// the stock's moving-average price and records the change of stock value.
class TBill_goodsothtjfrm : public TBaseMdiBillothywfrm
{
    Q_OBJECT
public:
    explicit TBill_goodsothtjfrm(QWidget *parent = nullptr);
    ~TBill_goodsothtjfrm() override; // clears Bill_goodsothtjfrm
    static const BillKind &kind();

public slots:
    bool BsaveClick() override;

protected:
    // A new price below 0 (pasted: the keys type no "-") is refused with
    // words and set back to the cost before the line is worked out.
    bool lineColumnLeft(int row, bool strict) override;
};

extern QPointer<TBill_goodsothtjfrm> Bill_goodsothtjfrm;

// Opens the price adjustment window: a new bill (no number), or the bill of
// that number in browse (mode 0) or read-only (mode 2) state. A request with
// a number checks the run right first; nullptr when refused.
TBill_goodsothtjfrm *ShowPriceAdjustBill(const QString &owner, const QString &number, int mode);
