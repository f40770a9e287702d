#pragma once
#include "tradebills/goodsbillrules.h"
#include "tradebills/windows/basemdibillfrm.h"

#include <functional>
#include <optional>

// The reference-price dialog, which lives with the stock and fund bills and
// is set at start: (caller, goods, partner, mode) -> price text, empty when
// nothing was chosen. Mode 0 supplier history, 1 customer.
using PriceReferenceFunction = std::function<QString(const QString &, const QString &, const QString &, int)>;
void setPriceReferenceHook(PriceReferenceFunction hook);

// The frame of the six trade bills on the bill frame: the contact edit,
// the trade lines (TradeLine) with their default prices for the partner,
// discount and tax, the automatic payment and the save checks and
// settlement guards every trade bill shares.
class TBasemdibillywfrm : public TBasemdibillfrm
{
    Q_OBJECT
public:
    explicit TBasemdibillywfrm(const BillKind &kind, QWidget *parent = nullptr);

    QLineEdit *lxmode = nullptr;
    QToolButton *Btzdfk = nullptr; // 自动收款 / 自动付款

    bool ContactTyped = false;

    // The customer or supplier code of the bill's side.
    QString partnerCode() const;
    TradeLine lineAt(int row) const;
    void storeLine(int row, const TradeLine &line);

public slots:
    bool BeditClick() override;
    bool BsaveClick() override;
    bool btreClick() override;
    void BtzdfkClick();

protected:
    void clearBill() override;
    void partyChanged(QLineEdit *edit) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void applyFormats() override;
    void linesOpened() override;

    // The trade line rule: the column's checks, then typed goods priced for
    // the partner and typed figures recomputed; new goods drop the line's
    // link to an order or earlier bill.
    bool lineColumnLeft(int row, bool strict) override;

private:
    QString m_partner; // the party the lines were entered for
    // The line as it stood when a cell editor opened on it: what a refused
    // cell goes back to. Dropped once the cell is left or the line is
    // stored by other means.
    std::optional<TradeLine> m_lineBeforeEdit;
    int m_lineBeforeEditRow = -1;
};
