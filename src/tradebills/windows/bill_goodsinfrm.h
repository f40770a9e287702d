#pragma once
#include "tradebills/windows/basemdibillywfrm.h"

#include <QPointer>

class QLineEdit;

// "采购入库单": goods received from a supplier into one warehouse, with the
// money paid at once, a discount amount and a discount on the whole bill;
// a new bill may start from a purchase order's open lines.
class TBill_Goodsinfrm : public TBasemdibillywfrm
{
    Q_OBJECT
public:
    explicit TBill_Goodsinfrm(QWidget *parent = nullptr);
    ~TBill_Goodsinfrm() override; // clears Bill_Goodsinfrm
    static BillKind kind();

    QLineEdit *zdzk = nullptr; // "整单折扣%："

    // The payment generated for the money paid with the shown bill.
    QString PaymentBillNum;

    // Shows the saved bill of that number; false when it cannot be read.
    bool LoadPurchaseInBill(const QString &number);
    // The new bill being entered was started from that order.
    bool tookOrder(const QString &order) const;

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    // 表格列, then the layout rows of columns the saved layout lacks.
    bool BtalClick() override;
    // "调用订单" (the order-line picker): refuses without a supplier.
    bool btskClick();
    // Leaving the whole-bill discount: checked, then every line's rate.
    void zdzkExit();
    void pickGoods() override;

protected:
    bool showBill(const QString &number) override;
    void startFromSource(const QString &number) override;
    void openEmptyLines() override;
    void clearBill() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_sourceOrder; // the order the new bill was started from
};

extern QPointer<TBill_Goodsinfrm> Bill_Goodsinfrm;

// Opens the purchase-in window: a new bill (no number), a new bill from the
// open lines of a purchase order ("CGDD…", mode 1), or the bill of that
// number in browse (mode 0) or read-only (mode 2) state. A request with a
// number checks the run right first; nullptr when refused.
TBill_Goodsinfrm *ShowPurchaseInBill(const QString &owner, const QString &number, int mode);
