#pragma once
#include "tradebills/goodsbillrules.h"
#include "tradebills/windows/basemdibillfrm.h"

#include <functional>

// The reference-price dialog of the stock and fund bills, filled in by the
// program once that dialog exists: (caller, goods, partner, mode) -> price
// text, empty when nothing was chosen. Mode 0 supplier history, 1 customer.
using PriceReferenceFunction = std::function<QString(const QString &, const QString &, const QString &, int)>;
void setPriceReferenceHook(PriceReferenceFunction hook);

// The frame of the six trade bills: the warehouse, contact and document
// number of the header, the goods lines with their columns, key filter,
// checks and recomputation, the automatic payment and the save checks and
// settlement guards every trade bill shares.
class TBasemdibillywfrm : public TBasemdibillfrm
{
    Q_OBJECT
public:
    explicit TBasemdibillywfrm(const BillKind &kind, QWidget *parent = nullptr);

    QLineEdit *ck = nullptr, *lxmode = nullptr, *pjnum = nullptr;
    QToolButton *btck = nullptr;
    QToolButton *Btzdfk = nullptr; // 自动收款 / 自动付款

    LineTyping typing;
    QString LineGoodsNum, LineGoodsName;
    bool ContactTyped = false;

    // The customer or supplier code of the bill's side.
    QString partnerCode() const;
    // The lines of a bill (or none, for a new one) from the line view.
    bool openLines(const QString &sql, const QVariantList &params);
    TradeLine lineAt(int row) const;
    void storeLine(int row, const TradeLine &line);
    // Lines with goods code and name, in grid order.
    int goodsLineCount() const;

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BsaveClick() override;
    bool BtalClick() override;
    bool btreClick() override;
    void btckClick();
    void BtzdfkClick();
    // No new line while the current one has no goods.
    void AddListClick() override;
    // The goods picker of the bill (the grid's ellipsis and Enter on an empty goods cell).
    virtual void pickGoods() {}

protected:
    void FormShow() override;
    void clearBill() override;
    void openEmptyLines() override;
    void partyEditLeft(QLineEdit *edit) override;
    void partyChanged(QLineEdit *edit) override;
    void setGridEditable(bool editable) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // The cell left: checks of the column last entered, then the typed
    // goods and figures (lenient on leaving a cell, strict when the line is posted).
    void lineColumnLeft(int row, bool strict);
    void lineValueEdited(int row, const QString &field);
    void applyFormats();

private:
    void columnEntered(int row, int column);
    // On the return bills a new warehouse drops the lines taken from earlier bills.
    void warehouseChanged(const QString &old);
    QString m_partner; // the party the lines were entered for
    int m_lineRow = -1;
};
