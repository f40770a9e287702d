#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The rules of the bill lookup ("单据查询") without its window: which
// condition panels a bill title shows and the statements of its lists.

// What a bill window hands to the lookup.
struct BillLookupSpec
{
    QString title;         // the bill window's caption, also the Findbillcol key
    QString view;          // the bill's header view, or a parenthesised sub-query with an alias
    QString baseStatement; // used only with useBase
    int partyPanels = 3;   // 0 supplier, 1 customer, 2 both, 3 none
    bool useBase = false;
    bool showWarehouse = false;
};

// The condition panels the title shows, with the choice lists that depend on it.
struct BillLookupPanels
{
    bool supplier = false;     // Pgys
    bool customer = false;     // Pkh
    bool invoiceType = false;  // Ppjtype
    bool warehouse = false;    // Pck
    bool getType = false;      // PGettype
    bool payType = false;      // Ppaytype
    bool outType = false;      // Pouttype
    bool inType = false;       // Pintype
    bool transfer = false;     // Pckdb
    bool writeOff = false;     // Phx
    bool adjustment = false;   // Ptz
    bool account = false;      // Pbank
    bool accountTransfer = false; // Pzjdb
    QStringList adjustmentTypes; // "" and the title's two adjustment types
};
BillLookupPanels billLookupPanels(const BillLookupSpec &spec);

// The fixed item lists of the choice boxes (each begins with an empty item).
QStringList invoiceTypeItems();
QStringList getTypeItems();
QStringList payTypeItems();
QStringList outTypeItems();
QStringList inTypeItems();
QStringList transferTypeItems();
QStringList writeOffTypeItems();

// The texts of the condition fields as typed or chosen.
struct BillLookupConditions
{
    QDate from, to;
    QString number, supplier, customer, warehouse;
    QString invoiceType, getType, payType, inType, outType, adjustmentType;
    QString account, outAccount, inAccount;
    QString transferType, inWarehouse, outWarehouse;
    QString handler, department, summary, operatorName;
};

// Who is asking: an operator limited to own bills (SysSetup.czyonly and the
// group "操作员") sees only rows whose czy is the user.
struct BillLookupUser
{
    QString name;
    bool ownBillsOnly = false;
};

struct BillLookupSql
{
    QString sql;
    QVariantList params;
};

// The list shown when the dialog opens: bills of the date range, newest date first.
BillLookupSql billLookupFirstList(const BillLookupSpec &spec, const QDate &from, const QDate &to,
                                  const BillLookupUser &user);
// 查询: every condition whose field the title shows and whose text is not
// empty, in the dialog's order; by number, newest first (by date with a base statement).
BillLookupSql billLookupQuery(const BillLookupSpec &spec, const BillLookupConditions &c, const BillLookupUser &user);

// Field names of result columns shown with two decimals.
bool isLookupTotalColumn(const QString &colkey);

// Supplier and customer edits enabled for a write-off type text.
struct PartyEnabled
{
    bool supplier = true;
    bool customer = true;
};
PartyEnabled writeOffTypeParties(const QString &writeOffType);
