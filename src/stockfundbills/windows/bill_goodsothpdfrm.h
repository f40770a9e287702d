#pragma once
#include "stockfundbills/windows/basemdibillothywfrm.h"

#include <QPointer>

// "库存盘点单": the count of one warehouse. Each line shows the book stock;
// the counted quantity (and for a surplus its price) books the difference.
class TBill_goodsothpdfrm : public TBaseMdiBillothywfrm
{
    Q_OBJECT
public:
    explicit TBill_goodsothpdfrm(QWidget *parent = nullptr);
    ~TBill_goodsothpdfrm() override; // clears Bill_goodsothpdfrm
    static const BillKind &kind();

protected:
    // The counted price takes keys only on a surplus line.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Lines without a difference are offered for removal before the save.
    bool walkLinesBeforeSave(StockBill &bill) override;
    // A counted price the line cannot hold (one below 0 on a surplus, any
    // other than the book price on a shortage), come in without its keys, is
    // refused with words and set back (to 0, to the book price) before the
    // line is worked out.
    bool lineColumnLeft(int row, bool strict) override;
};

extern QPointer<TBill_goodsothpdfrm> Bill_goodsothpdfrm;

// Opens the stock-take window: a new bill (no number), or the bill of that
// number in browse (mode 0) or read-only (mode 2) state. A request with a
// number checks the run right first; nullptr when refused.
TBill_goodsothpdfrm *ShowStockTakeBill(const QString &owner, const QString &number, int mode);
