#pragma once
#include "stockfundbills/windows/basemdibillcwfrm.h"

#include <QPointer>

class QLabel;

// "账户资金调整" (ZJTZ): one settlement account's balance raised or lowered
// by an amount. No lines and no party; while an account is chosen the
// window shows its balance from the ledger.
class TBill_othzjtzfrm : public TBasemdibillcwfrm
{
    Q_OBJECT
public:
    explicit TBill_othzjtzfrm(QWidget *parent = nullptr);
    ~TBill_othzjtzfrm() override; // clears Bill_othzjtzfrm
    static const BillKind &kind();

    // "账户余额 ：" and the chosen account's balance; hidden without one.
    QLabel *Label3 = nullptr;

    // Shows the adjustment of that number; false when it cannot be read.
    bool LoadBill(const QString &number);

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    bool BqxClick() override;

protected:
    bool showBill(const QString &number) override;
    void clearBill() override;
    // A typed account shows its balance once resolved.
    void partyEditLeft(QLineEdit *edit) override;

private:
    void showBalance();
    void hideBalance();
    void typeChanged(int index);
};

extern QPointer<TBill_othzjtzfrm> Bill_othzjtzfrm;

// Opens the window: a new bill (no number), or the bill of that number in
// browse (mode 0) or read-only (mode 2) state. A request with a number
// checks the run right first; nullptr when refused.
TBill_othzjtzfrm *ShowFundAdjustBill(const QString &owner, const QString &number, int mode);
