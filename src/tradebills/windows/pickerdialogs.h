#pragma once
#include "shell/windows/basewindows.h"
#include "tradebills/pickers.h"

#include <QVector>

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

// What both pickers share: the party and date range above, a grid of bills
// and a grid of the chosen bill's lines with a tick column, and the buttons
// below. Ticks live in the dialog's copy of the lines only; "确定(&A)" hands
// the ticked lines back through chosenLines().
class LinePickerDialog : public Tbasemodfrm
{
    Q_OBJECT
public:
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label3 = nullptr;
    QDateEdit *Dtp1 = nullptr, *dtp2 = nullptr;
    QPushButton *BtFind = nullptr, *BtAll = nullptr, *BtNone = nullptr, *Btent = nullptr, *Btcel = nullptr;

    // The grids in use (the bills above, their lines below).
    DataGrid *billGrid() const { return m_bills; }
    DataGrid *lineGrid() const { return m_lines; }

    // The lines handed back by "确定(&A)"; empty after a cancel.
    const QVector<TradeBillLine> &chosenLines() const { return m_chosen; }

public slots:
    void BtFindClick();  // "查询(&F)"
    void BtAllClick();   // "全部选择(&D)"
    void BtNoneClick();  // "全部取消(&X)"
    void BtentClick();   // "确定(&A)"

protected:
    LinePickerDialog(PickerSide side, const QString &partnerCode, QWidget *parent);

    // The two grids the dialog lists into; call before showList().
    void useGrids(DataGrid *bills, DataGrid *lines);
    // The bill list of the dialog's dates: at opening, or again for "查询(&F)".
    virtual PickerStatement listStatement(bool opening) const = 0;
    virtual PickerStatement linesStatement(const QString &bill) const = 0;
    // The ticked lines as lines of the calling bill; false on a read failure.
    virtual bool convert(const QVector<PickedRow> &rows, QVector<TradeBillLine> &lines) const = 0;

    // Lists the bills; when there are any, shows the lines of the first.
    void showList(bool opening);

    PickerSide m_side;
    QString m_partner;

private:
    void billRowChanged(int row);
    void billDoubleClicked(const QModelIndex &index);
    bool showLines(const QString &bill);
    void tickAll(bool yes);

    DataGrid *m_bills = nullptr;
    DataGrid *m_lines = nullptr;
    QString m_shownBill;      // the bill whose lines are shown
    bool m_linesOpen = false; // the line grid was filled at least once
    bool m_filling = false;
    QVector<TradeBillLine> m_chosen;
};

// "订单选择": the open lines of a supplier's purchase orders (kind "CG") or
// a customer's sales orders (kind "XS"), for the purchase-in and sales-out.
class TDyddfrm : public LinePickerDialog
{
    Q_OBJECT
public:
    TDyddfrm(const QString &partnerCode, const QString &kind, QWidget *parent = nullptr);

    // Purchase grids (orders, lines) and sales grids; the other kind's pair is hidden and empty.
    DataGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr, *DBGridEh3 = nullptr, *DBGridEh4 = nullptr;

protected:
    PickerStatement listStatement(bool opening) const override;
    PickerStatement linesStatement(const QString &bill) const override;
    bool convert(const QVector<PickedRow> &rows, QVector<TradeBillLine> &lines) const override;
};

// "单据选择": the lines of a supplier's purchase-in bills (caller
// "采购退货单") or a customer's sales-out bills ("销售退货单"), for the returns.
class TDyRkdfrm : public LinePickerDialog
{
    Q_OBJECT
public:
    TDyRkdfrm(const QString &partnerCode, const QString &callerCaption, QWidget *parent = nullptr);

    DataGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;

protected:
    PickerStatement listStatement(bool opening) const override;
    PickerStatement linesStatement(const QString &bill) const override;
    bool convert(const QVector<PickedRow> &rows, QVector<TradeBillLine> &lines) const override;
};

// Shows the picker modally and returns the lines to append, in order;
// empty when it was cancelled or nothing was ticked.
QVector<TradeBillLine> SelectOrderLines(const QString &partnerCode, const QString &kind, QWidget *parent = nullptr);
QVector<TradeBillLine> SelectReturnSourceLines(const QString &partnerCode, const QString &callerCaption,
                                               QWidget *parent = nullptr);
