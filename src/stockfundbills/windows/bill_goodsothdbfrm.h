#pragma once
#include "stockfundbills/windows/basemdibillothywfrm.h"

#include <QPointer>

// "仓库调拨单": goods moved from one warehouse to another, entering at the
// same value (同价调拨) or at a typed in-price (异价调拨).
class TBill_goodsothdbfrm : public TBaseMdiBillothywfrm
{
    Q_OBJECT
public:
    explicit TBill_goodsothdbfrm(QWidget *parent = nullptr);
    ~TBill_goodsothdbfrm() override; // clears Bill_goodsothdbfrm
    static const BillKind &kind();

public slots:
    bool BaddClick() override;
    // The type of a saved transfer stays as saved: the list is locked while editing.
    bool BeditClick() override;
    // The in columns are shown only for 异价调拨.
    void cb1Change();

protected:
    void FormShow() override;
    void gridLayoutLoaded() override;
    void showHeader(const SqlQuery &h) override;
};

extern QPointer<TBill_goodsothdbfrm> Bill_goodsothdbfrm;

// Opens the transfer window: a new bill (no number), or the bill of that
// number in browse (mode 0) or read-only (mode 2) state. A request with a
// number checks the run right first; nullptr when refused.
TBill_goodsothdbfrm *ShowStockTransferBill(const QString &owner, const QString &number, int mode);
