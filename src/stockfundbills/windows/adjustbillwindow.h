#pragma once
#include "stockfundbills/fundbillrules.h"
#include "stockfundbills/windows/basemdibillcwfrm.h"

#include <QPointer>

class QLabel;

// What the receivable and the payable adjustment windows share: one party,
// a type (increase or decrease) and an amount, no lines and no account; the
// party's open items and advances shown beside it. The side description
// (AdjustSide) names the party, the tables and the texts; the adjustment
// rules check and write.
class AdjustBillWindow : public TBasemdibillcwfrm
{
    Q_OBJECT
public:
    const AdjustSide &side() const { return m_side; }
    // The party edit of the side (kh or gys) and its code.
    QLineEdit *partyEdit() const;
    QString &partyCode();

    // 应收余额 / 应付余额 and 预收余额 / 预付余额 of the chosen party.
    QLabel *Label3 = nullptr, *Label4 = nullptr;

    // Shows the adjustment of that number; false when it cannot be read.
    bool LoadBill(const QString &number);

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    bool BqxClick() override;

protected:
    // size: the window's client area, fixed (a single border without maximise).
    AdjustBillWindow(const AdjustSide &side, QSize size, QWidget *parent);
    static BillKind kindOf(const AdjustSide &side);

    bool showBill(const QString &number) override;
    void clearBill() override;
    void partyChanged(QLineEdit *edit) override;

private:
    void showBalances();
    void hideBalances();
    void typeChanged(int index);

    const AdjustSide &m_side;
};

// "应收款调整" (YSTZ): one customer's receivable raised or lowered.
class TBill_othysktzfrm : public AdjustBillWindow
{
    Q_OBJECT
public:
    explicit TBill_othysktzfrm(QWidget *parent = nullptr);
    ~TBill_othysktzfrm() override; // clears Bill_othysktzfrm
    static const BillKind &kind();
};

// "应付款调整" (YFTZ): one supplier's payable raised or lowered.
class TBill_othyfktzfrm : public AdjustBillWindow
{
    Q_OBJECT
public:
    explicit TBill_othyfktzfrm(QWidget *parent = nullptr);
    ~TBill_othyfktzfrm() override; // clears Bill_othyfktzfrm
    static const BillKind &kind();
};

extern QPointer<TBill_othysktzfrm> Bill_othysktzfrm;
extern QPointer<TBill_othyfktzfrm> Bill_othyfktzfrm;

// Open the adjustment windows: a new bill (no number), or the bill of that
// number in browse (mode 0) or read-only (mode 2) state. A request with a
// number checks the run right first; nullptr when refused.
TBill_othysktzfrm *ShowReceivableAdjustBill(const QString &owner, const QString &number, int mode);
TBill_othyfktzfrm *ShowPayableAdjustBill(const QString &owner, const QString &number, int mode);
