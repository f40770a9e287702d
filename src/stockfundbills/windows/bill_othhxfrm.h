#pragma once
#include "stockfundbills/writeoffrules.h"
#include "stockfundbills/windows/basemdibillcwfrm.h"

#include <QPointer>
#include <QVector>

class DataGrid;
class QAction;
class QLabel;
class QMenu;

// "核销单" (ZJHX): a party's advances (grid 1, DBGridEh2, the window's own)
// applied to its open sales-out or purchase-in bills (grid 2, the frame's
// DBGridEh1) without moving money. The two grids' settled sums must agree;
// the write-off rules (writeoffrules.h, writeoffbills.h) check and write.
class TBill_othhxfrm : public TBasemdibillcwfrm
{
    Q_OBJECT
public:
    explicit TBill_othhxfrm(QWidget *parent = nullptr);
    ~TBill_othhxfrm() override; // clears Bill_othhxfrm
    static const BillKind &kind();

    // Grid 1: the advances, with its own pop-up menu.
    DataGrid *DBGridEh2 = nullptr;
    QMenu *Pop2 = nullptr;
    QAction *AddList2 = nullptr, *Dellist2 = nullptr;
    QLabel *Label3 = nullptr; // "1、预收单据"
    QLabel *Label4 = nullptr; // "2、应收单据"
    // The current column of grid 1 and its layout flag; the frame's serve grid 2.
    QString AdvanceGridColumn;
    bool AdvanceGridLayoutChanged = false;

    // The kind chosen in cb1.
    const WriteOffKind &currentKind() const;
    QLineEdit *partyEdit() const;
    QString &partyCode();

    // Grid 1 (advances) and grid 2 (open bills) in order, and back.
    QVector<FundBillLine> advanceLines() const;
    QVector<FundBillLine> itemLines() const;
    void setAdvanceLines(const QVector<FundBillLine> &lines);
    void setItemLines(const QVector<FundBillLine> &lines);

    bool LoadBill(const QString &number);

public slots:
    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BsaveClick() override;
    bool BqxClick() override;
    bool BtalClick() override;
    // 选源单 for the grid that has the focus (after the frame's refusal).
    bool btreClick() override;
    void pickSourceBills() override;
    // 自动分配.
    void btskClick();
    // The picker of a grid's own ellipsis, double-click and Enter: no
    // reference-price refusal.
    bool pickSourcesFor(DataGrid *grid);

protected:
    void FormShow() override;
    bool showBill(const QString &number) override;
    void clearBill() override;
    void openEmptyLines() override;
    void setGridEditable(bool editable) override;
    void partyEditLeft(QLineEdit *edit) override;
    void AddListClick() override;
    bool finishSourceLineEntry() override;
    // Grid 2 has no line rule but the range of what it settles.
    bool lineColumnLeft(int row, bool strict) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void createGridLayouts() override;

private:
    void buildAdvanceGrid();
    // Party edit, labels and grid 2's captions of a kind; fresh: both grids emptied.
    void applyKind(const WriteOffKind &kind, bool fresh, bool loaded = false);
    void kindChosen(int index);
    void dropBothGrids();
    void setLines(DataGrid *grid, const QVector<FundBillLine> &lines);
    QVector<FundBillLine> linesOf(const DataGrid *grid) const;
    // The advance line rule before the cursor leaves a line of grid 1; false
    // when it refused the line (its amount set back to 0).
    bool checkAdvanceLine(int row);
    void addAdvanceLine();
    // Leaving a grid: grid 1's line rule, then both back to the source line.
    void focusMoved(QWidget *now);
    // Leaving a grid or its thissum column: the cursor goes back to the line
    // of CurrentSourceNumber when the grid holds it.
    void backToCurrentSource(DataGrid *grid);
    DataGrid *gridOf(QWidget *w) const;
    void applyAdvanceFormats();
    void showLayouts();

    QMetaObject::Connection m_focusWatch;
    DataGrid *m_lastGrid = nullptr;
    bool m_loading = false;
    int m_shownKind = 0;
};

extern QPointer<TBill_othhxfrm> Bill_othhxfrm;

// Opens the write-off window from the menu: an open one is only brought to
// the front; a new one shows the bill of that number (browse mode 0,
// read-only mode 2) or starts a new write-off.
TBill_othhxfrm *ShowWriteOffBill(const QString &owner, const QString &number, int mode);
