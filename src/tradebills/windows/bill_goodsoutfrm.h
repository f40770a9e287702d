#pragma once
#include "tradebills/windows/basemdibillywfrm.h"

#include <QPointer>

class QLineEdit;

// "销售出库单": goods delivered to a customer from one warehouse, with the
// money received at once and a discount on the whole bill; a new bill may
// start from a sales order's open lines.
class TBill_goodsoutfrm : public TBasemdibillywfrm
{
    Q_OBJECT
public:
    explicit TBill_goodsoutfrm(QWidget *parent = nullptr);
    ~TBill_goodsoutfrm() override; // clears Bill_goodsoutfrm
    static BillKind kind();

    QLineEdit *zdzk = nullptr;  // "整单折扣%："
    QLineEdit *Toadd = nullptr; // "送货地址："

    // The receipt generated for the money received with the shown bill.
    QString ReceiptBillNum;

    // Shows the saved bill of that number; false when it cannot be read.
    bool LoadSalesOutBill(const QString &number);
    // The new bill being entered was started from that order.
    bool tookOrder(const QString &order) const;

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    // "调用订单" (the order-line picker): refuses without a customer.
    bool btskClick();
    // Leaving the whole-bill discount: checked, then every line's rate.
    void zdzkExit();
    void pickGoods() override;

protected:
    bool showBill(const QString &number) override;
    void startFromSource(const QString &number) override;
    void openEmptyLines() override;
    void clearBill() override;
    void partyChanged(QLineEdit *edit) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_sourceOrder; // the order the new bill was started from
};

extern QPointer<TBill_goodsoutfrm> Bill_goodsoutfrm;

// Opens the sales-out window: a new bill (no number), a new bill from the
// open lines of a sales order ("XSDD…", mode 1), or the bill of that
// number in browse (mode 0) or read-only (mode 2) state. A request with a
// number checks the run right first; nullptr when refused.
TBill_goodsoutfrm *ShowSalesOutBill(const QString &owner, const QString &number, int mode);
