#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The figures a line column shows: its display format follows the set's
// decimals of that kind; a rate in percent (discount, tax) shows two places,
// as the whole-bill discount is typed.
enum class LineDecimals { None, Quantity, Price, Amount, Rate };

// One column of a bill's line grid (after the line number, which the frame adds).
struct BillLineColumn
{
    QString field;
    QString caption;
    int width = 70;
    bool readOnly = false;
    bool summed = false; // the footer sums it
    LineDecimals decimals = LineDecimals::None;
    bool visible = true;
};

BillLineColumn lineColumn(const char *field, const QString &caption, int width, bool readOnly = false,
                          LineDecimals decimals = LineDecimals::None, bool summed = false, bool visible = true);

// Which parties the header shows: the customer or the supplier (by
// customerSide), both with a choice of one clearing the other, or none.
enum class PartyMode { OneSide, BothExclusive, None };

// What a new warehouse does to the lines already entered.
enum class WarehouseChange {
    KeepLines,       // the lines stay with the prices they have
    DropSourceLines, // lines taken from an earlier bill belong to the old warehouse
    DropAllLines,    // every line was filled from the old warehouse's stock
};

// What a bill window is: the frame reads everything it needs of a bill kind
// from this description; a concrete bill adds its load, pickers, save and delete.
struct BillKind
{
    QString caption;      // window caption: rights module, lookup key, help topic
    QString code;         // four-letter bill code
    QString headerTable;  // B_... (edit and delete read SetAcc here)
    QString headerView;   // Q_... read by the lookup and the bill's load
    QString lineView;     // Q_...list, empty for bills without goods lines
    // The navigation list: bill numbers of this kind in order (one column).
    QString navigationSql;
    bool customerSide = false; // 客户 edit shown, else 供应商 (goods bills)
    bool returnBill = false;   // lines without tax
    bool goodsLines = false;   // the goods column shows its picker button while editing
    // Bill lookup arguments.
    int lookupPartyPanels = 3;
    bool lookupWarehouse = false;
    bool lookupUseBase = false;
    QString lookupBase;

    // The line grid's columns; empty: the goods-bill frame's trade columns.
    QList<BillLineColumn> lineColumns;
    // Asked when a changed bill is closed.
    QString closeQuestion = QStringLiteral("     单据未保存，是否退出?");
    PartyMode partyMode = PartyMode::OneSide;
    // The type list cb1: its caption and items (the first is a new bill's);
    // no items: the bill fills or hides the list itself.
    QString choiceCaption;
    QStringList choiceItems;
    // The warehouse edit's caption; empty: the bill has no warehouse edit.
    QString warehouseCaption = QStringLiteral("仓  库：");
    WarehouseChange warehouseChange = WarehouseChange::KeepLines;
    // The goods picker's refusal while no warehouse is chosen; empty: none.
    QString pickerPrecondition;
    // The bill arranges its grid itself (the write-off's two grids): no
    // column layout is loaded, edited or saved under its caption.
    bool ownLayouts = false;
    // A zero amount may be saved (a fund transfer between two accounts).
    bool noZeroAmountCheck = false;
};

// The bill numbers of the navigation list; empty when the statement fails.
QStringList loadBillNumbers(const BillKind &kind);

// The goods columns of the trade bills (sales, purchase, returns and orders).
QList<BillLineColumn> tradeLineColumns();
// The columns a kind's grid starts with: its own, or the trade columns.
QList<BillLineColumn> lineColumnsOf(const BillKind &kind);
