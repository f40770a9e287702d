#pragma once
#include "stockfundbills/fundbillrules.h"
#include "stockfundbills/windows/basemdibillcwfrm.h"

#include <QPointer>
#include <QVector>

class QLabel;
class QToolButton;

// The receipt and the payment window: one class over the side description
// (receiptSide(), paymentSide()). A bill of one of three kinds settles the
// party's open items, takes an advance or refunds advances; the lines name
// the settled sources, the writer (receiptbills.h) checks and writes.
class ReceiptBillWindow : public TBasemdibillcwfrm
{
    Q_OBJECT
public:
    const FundSide &side() const { return m_side; }
    // The party edit of the side (kh or gys) and its code.
    QLineEdit *partyEdit() const;
    QString &partyCode();

    QToolButton *btsee = nullptr; // 查看源单
    QToolButton *btft = nullptr;  // 分摊

    // The grid's lines in order, and back into the grid.
    QVector<FundBillLine> gridLines() const;
    void setGridLines(const QVector<FundBillLine> &lines);
    // The kind chosen in cb1 (0 settle, 1 advance, 2 refund).
    const FundKind &currentKind() const;

    bool LoadBill(const QString &number);

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    bool BqxClick() override;
    // 选源单: the party's open items (or advances) ticked in the picker become lines.
    bool btreClick() override;
    void pickSourceBills() override;
    // 合计: every line settled in full when nothing is settled yet; the amount totals them.
    void settleClick();
    // 分摊: the amount and discount spread over the lines in order.
    void allocateClick();
    // 查看源单: the current line's source bill, read-only.
    void btseeClick();

protected:
    ReceiptBillWindow(const FundSide &side, QWidget *parent);
    static BillKind kindOf(const FundSide &side);

    bool showBill(const QString &number) override;
    void clearBill() override;
    void partyEditLeft(QLineEdit *edit) override;
    bool lineColumnLeft(int row, bool strict) override;
    void AddListClick() override;
    void gridLayoutLoaded() override;

private:
    // Captions, colours and enabled buttons of a kind; fresh: a kind change
    // of a new bill (amounts 0, empty lines).
    void applyKind(int index, bool fresh);
    // The grid titles and the discount column of a kind.
    void showKindColumns(const FundKind &kind);
    void kindChosen(int index);
    void dropLines();
    void showOnlyOwnBills(const QString &number);

    const FundSide &m_side;
    bool m_loading = false;
    int m_shownKind = 0; // the kind of the bill loaded last
};

// "收款单" (XSSK): money received from a customer.
class TBill_getfrm : public ReceiptBillWindow
{
    Q_OBJECT
public:
    explicit TBill_getfrm(QWidget *parent = nullptr);
    ~TBill_getfrm() override; // clears Bill_getfrm
    static const BillKind &kind();
};

// "付款单" (JHFK): money paid to a supplier.
class TBill_payfrm : public ReceiptBillWindow
{
    Q_OBJECT
public:
    explicit TBill_payfrm(QWidget *parent = nullptr);
    ~TBill_payfrm() override; // clears Bill_payfrm
    static const BillKind &kind();
};

extern QPointer<TBill_getfrm> Bill_getfrm;
extern QPointer<TBill_payfrm> Bill_payfrm;

// Open the windows: a new bill (no number), or the bill of that number in
// browse (mode 0) or read-only (mode 2) state. A request with a number checks
// the run right first; nullptr when refused.
TBill_getfrm *ShowReceiptBill(const QString &owner, const QString &number, int mode);
TBill_payfrm *ShowPaymentBill(const QString &owner, const QString &number, int mode);
