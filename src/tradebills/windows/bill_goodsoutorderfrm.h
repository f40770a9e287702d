#pragma once
#include "tradebills/windows/basemdibillywfrm.h"

#include <QPointer>

class QDateEdit;
class QLabel;
class QLineEdit;

// "销售订单": what a customer ordered, with the expected delivery and an
// optional advance into an account. It moves no stock; "生成出库单" starts
// a sales-out bill from its open lines.
class TBill_goodsoutorderfrm : public TBasemdibillywfrm
{
    Q_OBJECT
public:
    explicit TBill_goodsoutorderfrm(QWidget *parent = nullptr);
    ~TBill_goodsoutorderfrm() override; // clears Bill_goodsoutorderfrm
    static BillKind kind();

    QLabel *Label3 = nullptr; // "发货日期："
    QDateEdit *dhdate = nullptr;
    QLineEdit *dhadd = nullptr;
    QLabel *Label4 = nullptr; // "[终止]"

    // The advance receipt of the shown order.
    QString ReceiptBillNum;

    // Shows the saved order of that number; false when it cannot be read.
    bool LoadSalesOrderBill(const QString &number);

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    // "生成出库单": a sales-out bill from the shown order's open lines; the
    // order window closes once the sales-out window has taken the order.
    bool btskClick();
    void pickGoods() override;

protected:
    bool showBill(const QString &number) override;
    void openEmptyLines() override;
    void clearBill() override;
    void partyChanged(QLineEdit *edit) override;
};

extern QPointer<TBill_goodsoutorderfrm> Bill_goodsoutorderfrm;

// Opens the sales order window: a new order (no number), or the order of
// that number in browse (mode 0) or read-only (mode 2) state. A request
// with a number checks the run right first; nullptr when refused.
TBill_goodsoutorderfrm *ShowSalesOrderBill(const QString &owner, const QString &number, int mode);
