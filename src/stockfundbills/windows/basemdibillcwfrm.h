#pragma once
#include "tradebills/windows/basemdibillfrm.h"

class QToolButton;

// The frame of the fund bills (receipts, payments, write-offs, transfers,
// adjustments) on the bill frame. It reads and writes no bill table: it adds
// the quick-settle button's hint, the fund save checks, the key rules of
// source-line grids (a line settles the bill named in oldbillnum), the
// current source number and the fund bills' close question. What a bill
// does not use it hides; the frame looks at what is shown, never at which
// bill it is, save for the two flags of the description (own layouts, no
// zero-amount check).
class TBasemdibillcwfrm : public TBasemdibillfrm
{
    Q_OBJECT
public:
    explicit TBasemdibillcwfrm(const BillKind &kind, QWidget *parent = nullptr);

    // The fund bills' description of the frame: their close question.
    static BillKind fundKind(BillKind kind);

    // 自动收款 / 自动付款 beside the amount, hidden: a bill that settles shows
    // it and gives its action.
    QToolButton *Btzdfk = nullptr;
    // The source bill (oldbillnum) of the line the cursor last moved to.
    QString CurrentSourceNumber;

    // Makes the line of CurrentSourceNumber current again (after a refused
    // entry); false when no line names it.
    bool moveToCurrentSource();

    // A bill without an account hides its edit; only a shown edit takes the
    // default account.
    void hideAccountEdit();
    // A bill without lines: no grid, the header fills the window with its
    // rows at the top, its title band no wider than a whole bill number needs.
    void showHeaderOnly();

public slots:
    // The bill frame's new bill, starting where the frame starts one.
    bool BaddClick() override;
    // The bill frame's checks, the line being typed finished, then the fund
    // checks; PendingLogAction is 新增 or 修改 when the bill may write.
    bool BsaveClick() override;
    bool BqxClick() override;
    // The source-bill command (Enter on a line without source): the receipt,
    // payment and write-off give it.
    virtual void pickSourceBills() {}

protected:
    void FormShow() override;
    // The fund rules of a source-line grid, "-" turning an amount's sign.
    bool gridKeyFiltered(QChar ch, QLineEdit *editor) override;
    // Before the amounts are spread over the lines (a toolbar button leaves
    // no field): a shown amount edit holding a figure the books cannot hold
    // is refused as on leaving it. False when one was.
    bool amountEditsHoldFigures();
    // The grid's exit step before a save: the cell being typed is taken
    // over and the current line checked (lineColumnLeft strict). False when
    // the line was refused (the caret back in its cell).
    virtual bool finishSourceLineEntry();
    // After the cursor moved to another line (CurrentSourceNumber is set).
    virtual void sourceLineEntered(int) {}

private:
    void fundShowSteps();
};
