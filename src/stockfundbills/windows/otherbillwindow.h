#pragma once
#include "stockfundbills/otherbills.h"
#include "stockfundbills/windows/basemdibillcwfrm.h"

#include <QPointer>
#include <QVector>

// The other receipt, the other payment and the fee bill: one window over the
// bill's description (otherbills.h). An account, the parties for reference
// (not on the fee bill) and lines of an item and an amount; the writer
// checks and writes.
class OtherBillWindow : public TBasemdibillcwfrm
{
    Q_OBJECT
public:
    ~OtherBillWindow() override;
    const OtherBillKind &otherKind() const { return m_other; }

    // The grid's lines in order (amounts as the cells read), and back.
    QVector<OtherBillLine> gridLines() const;
    void setGridLines(const QVector<OtherBillLine> &lines);

    // Shows the saved bill of that number; false when it cannot be read.
    bool LoadBill(const QString &number);

public slots:
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    void bthelpClick() override;
    // No new line while the current one has no item.
    void AddListClick() override;
    // The item picker of the bill into the current line's item.
    void pickItem();
    // The summary phrases ("摘要选择") into the current line's 备注.
    void pickRemark();

protected:
    OtherBillWindow(const OtherBillKind &other, QWidget *parent);
    static BillKind kindOf(const OtherBillKind &other);

    bool showBill(const QString &number) override;
    bool gridKeyFiltered(QChar ch, QLineEdit *editor) override;
    // The grid's exit before a save: the cell taken over, then back to the item line.
    bool finishSourceLineEntry() override;
    // A line amount the books cannot hold is refused where its cell is left.
    bool lineColumnLeft(int row, bool strict) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Leaving the editable grid: the cell being typed is taken over and the
    // cursor goes to the first line of the item it last moved to.
    void gridLeft();
    // The header holds its edits and nothing more, however the window is sized.
    void fitHeader();
    // The ellipsis of a line in browse state: refused with the bill's text, or nothing.
    bool browseRefused();
    bool isItemColumn(int logical) const;

    const OtherBillKind &m_other;
    // The item of the line the cursor last moved to.
    QString m_scrolledItem;
    QMetaObject::Connection m_focusWatch;
};

// "其他收款单" (QTSK).
class TBill_othgetfrm : public OtherBillWindow
{
    Q_OBJECT
public:
    explicit TBill_othgetfrm(QWidget *parent = nullptr);
    ~TBill_othgetfrm() override; // clears Bill_othgetfrm
    static const BillKind &kind();
};

// "其他付款单" (QTFK).
class TBill_othpayfrm : public OtherBillWindow
{
    Q_OBJECT
public:
    explicit TBill_othpayfrm(QWidget *parent = nullptr);
    ~TBill_othpayfrm() override; // clears Bill_othpayfrm
    static const BillKind &kind();
};

// "费用支出单" (FYZC): its ledger rows read "费用单".
class TBill_othfarefrm : public OtherBillWindow
{
    Q_OBJECT
public:
    explicit TBill_othfarefrm(QWidget *parent = nullptr);
    ~TBill_othfarefrm() override; // clears Bill_othfarefrm
    static const BillKind &kind();
};

extern QPointer<TBill_othgetfrm> Bill_othgetfrm;
extern QPointer<TBill_othpayfrm> Bill_othpayfrm;
extern QPointer<TBill_othfarefrm> Bill_othfarefrm;

// Open the windows: a new bill (no number), or the bill of that number in
// browse (mode 0) or read-only (mode 2) state. A request with a number
// checks the run right first; nullptr when refused.
TBill_othgetfrm *ShowOtherReceiptBill(const QString &owner, const QString &number, int mode);
TBill_othpayfrm *ShowOtherPaymentBill(const QString &owner, const QString &number, int mode);
TBill_othfarefrm *ShowFeeBill(const QString &owner, const QString &number, int mode);
