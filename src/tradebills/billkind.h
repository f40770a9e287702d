#pragma once
#include <QString>
#include <QStringList>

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
};

// The bill numbers of the navigation list; empty when the statement fails.
QStringList loadBillNumbers(const BillKind &kind);
