#pragma once
#include "stockfundbills/stockbills.h"
#include "tradebills/windows/basemdibillfrm.h"

class SqlQuery;
class QLineEdit;
class QToolButton;

// The frame of the five stock bills on the bill frame: a warehouse, a
// document number and goods lines without discount or tax. No money moves,
// so the account, amount and discount edits and the price, audit and
// payment buttons stay hidden. What differs between the bills comes from
// their description (StockBillKind); the rules behind a line, a save and a
// delete are the stock-bill rules, the window only collects and shows.
class TBaseMdiBillothywfrm : public TBasemdibillfrm
{
    Q_OBJECT
public:
    // deleteIcon: the icon of the delete confirmation (1 question, 2 information).
    TBaseMdiBillothywfrm(const StockBillKind &kind, int deleteIcon, QWidget *parent = nullptr);

    const StockBillKind &stockKind() const { return m_stockKind; }
    int deleteConfirmIcon() const { return m_deleteIcon; }

    StockBillLine lineAt(int row) const;
    void storeLine(int row, const StockBillLine &line);
    // What the line rules need of the window besides the line.
    StockLineContext lineContext() const;
    // The shown bill as the writer takes it: lines with goods code and name, in grid order.
    StockBill shownBill() const;

    // The second warehouse (a transfer's in warehouse), when the bill has one.
    QLineEdit *inck = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QString InCkNum;
    bool InCkTyped = false;

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    bool BqxClick() override;
    // The goods picker: single or several goods, each filled from the warehouse's stock.
    void pickGoods() override;
    // The second warehouse's picker.
    void SpeedButton1Click();

protected:
    bool showBill(const QString &number) override;
    // The header of a saved bill from its view row; a bill with other header
    // fields (the transfer's two warehouses) extends it.
    virtual void showHeader(const SqlQuery &h);
    bool lineColumnLeft(int row, bool strict) override;
    void partyEditLeft(QLineEdit *edit) override;
    void clearBill() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The bill's own walk of its lines before the save checks: it may drop
    // lines from the grid and from bill (the stock-take's lines without a
    // difference). False stops the save, having said why.
    virtual bool walkLinesBeforeSave(StockBill &) { return true; }

private:
    // Typed text of the second warehouse to its code, or both emptied.
    void resolveSecondWarehouse();

    StockBillKind m_stockKind;
    int m_deleteIcon = 1;
};
