#pragma once
#include "stockfundbills/windows/basemdibillcwfrm.h"

#include <QPointer>

// "资金调拨单" (ZJDB): an amount moved from the out-account (the frame's
// account edit) to the in-account (Inzh). No lines, no party: the header is
// the bill; the fund-transfer rules check and write it.
class TBill_Othbankdbfrm : public TBasemdibillcwfrm
{
    Q_OBJECT
public:
    explicit TBill_Othbankdbfrm(QWidget *parent = nullptr);
    ~TBill_Othbankdbfrm() override; // clears Bill_Othbankdbfrm
    static const BillKind &kind();

    // 转入账户 with its picker; the code behind it.
    QLineEdit *Inzh = nullptr;
    QToolButton *btinzh = nullptr;
    QString InBankNum;

    // Shows the transfer of that number; false when it cannot be read.
    bool LoadBill(const QString &number);

public slots:
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    void btinzhClick();
    // The typed in-account resolved by code or name; cleared when none matches.
    void InzhExit();

protected:
    bool showBill(const QString &number) override;
    void clearBill() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_inTyped = false;
};

extern QPointer<TBill_Othbankdbfrm> Bill_Othbankdbfrm;

// Opens the transfer window: a new bill (no number), or the bill of that
// number in browse (mode 0) or read-only (mode 2) state. A request with a
// number checks the run right first; nullptr when refused.
TBill_Othbankdbfrm *ShowFundTransferBill(const QString &owner, const QString &number, int mode);
