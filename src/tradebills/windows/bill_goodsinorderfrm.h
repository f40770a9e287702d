#pragma once
#include "tradebills/windows/basemdibillywfrm.h"

#include <QPointer>

class QDateEdit;
class QLabel;
class QLineEdit;

// "采购订单": what was ordered from a supplier, with the expected delivery
// and an optional advance out of an account. It moves no stock; "生成入库单"
// starts a purchase-in bill from its open lines.
class TBill_goodsinorderfrm : public TBasemdibillywfrm
{
    Q_OBJECT
public:
    explicit TBill_goodsinorderfrm(QWidget *parent = nullptr);
    ~TBill_goodsinorderfrm() override; // clears Bill_goodsinorderfrm
    static BillKind kind();

    QLabel *Label3 = nullptr; // "到货日期 ："
    QDateEdit *dhdate = nullptr;
    QLineEdit *dhadd = nullptr;
    QLabel *Label4 = nullptr; // "[终止]"

    // The advance payment of the shown order.
    QString PaymentBillNum;

    // Shows the saved order of that number; false when it cannot be read.
    bool LoadPurchaseOrderBill(const QString &number);

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    // "生成入库单": a purchase-in bill from the shown order's open lines; the
    // order window closes once the purchase-in window has taken the order.
    bool btskClick();
    void pickGoods() override;

protected:
    bool showBill(const QString &number) override;
    void openEmptyLines() override;
    void clearBill() override;
};

extern QPointer<TBill_goodsinorderfrm> Bill_goodsinorderfrm;

// Opens the purchase order window: a new order (no number), or the order of
// that number in browse (mode 0) or read-only (mode 2) state. A request
// with a number checks the run right first; nullptr when refused.
TBill_goodsinorderfrm *ShowPurchaseOrderBill(const QString &owner, const QString &number, int mode);
