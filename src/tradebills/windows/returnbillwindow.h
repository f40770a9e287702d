#pragma once
#include "tradebills/windows/basemdibillywfrm.h"

class QLineEdit;
struct ReturnKind;

// What the sales return and the purchase return windows share: goods taken
// back from a customer or sent back to a supplier, lines free or taken from
// an earlier bill of the party ("调销售单" / "调采购单"), a refund written as
// a receipt or payment of its own. The concrete window names the party, its
// texts and the price a picked goods item starts at.
class ReturnBillWindow : public TBasemdibillywfrm
{
    Q_OBJECT
public:
    // Shows the saved return of that number; false when it cannot be read.
    bool loadReturn(const QString &number);

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    // The earlier-bill picker: refuses without a party, does nothing in browse state.
    bool btskClick();
    void pickGoods() override;

protected:
    struct Texts
    {
        QString pickButton;    // "调销售单"
        QString partyLabel;    // "客  户*："
        QString warehouseLabel;
        QString sourceTitle;   // "销售单号"
        QString noParty;       // "请先选择客户！"
        QString partyName;     // khname in the header view
        QString refundColumn;  // Getsum
        QString refundNumber;  // BillGetnum
        bool redFooters = true;
    };
    ReturnBillWindow(const BillKind &kind, const ReturnKind &returnKind, const Texts &texts, QWidget *parent);

    // The refund's receipt or payment number of the shown return.
    QString m_refundNumber;
    // The price of a goods item picked into a line.
    virtual double pickPrice(const QString &goods) const = 0;
    QLineEdit *partyEdit() const;
    QString &partyCodeRef();

    bool showBill(const QString &number) override;
    void openEmptyLines() override;
    void clearBill() override;

private:
    const ReturnKind &m_return;
    Texts m_texts;
};
