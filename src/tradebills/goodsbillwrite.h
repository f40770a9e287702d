#pragma once
#include "tradebills/ledgers.h"
#include "tradebills/tradefigures.h"
#include "tradebills/tradesave.h"

#include <QString>
#include <QVariant>
#include <QVector>

// The save and delete that the sales-out and the purchase-in bill share: a
// stocked bill of one warehouse with its party's money and the receipt or
// payment made with it. Each side describes what differs; the goods lines
// themselves are the side's own.

// A stocked trade bill as both sides hand it to the writer.
struct GoodsBill
{
    QString billnum; // empty for a new bill
    QString billdate;
    QString party, partyName, cknum, ygnum, bmnum, banknum;
    QString pjnum, lxmode, zy, invoiceType, toadd, shr;
    QVariant billRebate;
    double settled = 0; // received or paid with the bill
    double discount = 0;
    QVector<TradeBillLine> lines;
};

// The columns both sides' bills name alike.
template <class Bill>
GoodsBill goodsBillOf(const Bill &b, const QString &party, const QString &partyName, double settled)
{
    GoodsBill g;
    g.billnum = b.billnum;
    g.billdate = b.billdate;
    g.party = party;
    g.partyName = partyName;
    g.cknum = b.cknum;
    g.ygnum = b.ygnum;
    g.bmnum = b.bmnum;
    g.banknum = b.banknum;
    g.pjnum = b.pjnum;
    g.lxmode = b.lxmode;
    g.zy = b.zy;
    g.invoiceType = b.invoiceType;
    g.shr = b.shr;
    g.settled = settled;
    g.discount = b.discount;
    g.lines = b.lines;
    return g;
}

struct GoodsBillSide
{
    QString code;        // XSCK / CGRK
    QString headerTable; // B_Goodsout / B_Goodsin
    QString partyColumn, amountColumn, settlementColumn; // khnum, Getsum, BillGetnum
    bool withToadd = false;
    QString partyKind;     // kh / gys, for the balances
    bool customer = true;  // the money rows name the party as khnum, else gysnum
    const SettlementTables &(*settlementTables)() = nullptr;
    QString settlementType; // the settlement's type and its line's source type
    QString settlementZy;   // the settlement's summary, before the bill's number
    QString settlementRowZy; // its money row's summary, before the bill's number
    TradeMoneyRow billRow{}, settlementRow{};
    QString logPartyLabel; // ",客户："
    QString paidCaption;   // "收款金额", for a figure the books cannot hold
    TradeStockSide stock;  // how the stored and the new lines move stock
    // The checks that forbid changing a saved bill (settled, written off,
    // taken by another bill), repeated inside the write's transaction.
    bool (*changeGuard)(const QString &billnum) = nullptr;
    // Takes the stored lines back out of stock and out of their orders, and
    // deletes them.
    bool (*undoLines)(const QString &billnum) = nullptr;
    // Writes one line with its stock movement, ledger row, last price and
    // order counter.
    bool (*writeLine)(const GoodsBill &bill, const QString &billnum, int rownum, const TradeBillLine &line,
                      const QString &settlement, const QString &indate) = nullptr;
};

StoredBillHeader readStoredGoodsBill(const GoodsBillSide &side, const QString &billnum);

// Writes the bill (new when billnum is empty) in one transaction. On success
// billnum and settlementNumber hold the numbers (the settlement's empty when
// nothing was received or paid). An edited bill of a closed month, or one
// its change guard refuses, is refused inside that transaction, so nothing
// can change between the window's checks and the write; so is a bill with
// a figure the books cannot hold (CheckTradeBillFigures), before anything
// is written.
BillWriteResult WriteGoodsBill(const GoodsBillSide &side, GoodsBill &bill, const QString &caption, const QString &logAction,
                    QString &settlementNumber);

// Undoes and removes a saved bill with its settlement and ledger rows in one
// transaction, refused as the edit is; logDetail gets the stored header for
// the log row.
BillWriteResult DeleteGoodsBill(const GoodsBillSide &side, const QString &billnum, const QString &caption,
                     QString (*logDetail)(const QString &billnum, const StoredBillHeader &stored));

// An order of either side as the writer takes it: no stock moves, an
// advance may be received or paid with it.
struct OrderBill
{
    QString billnum;
    QString billdate, dueDate; // yyyy-MM-dd; dueDate: delivery or arrival
    QString party, partyName, ygnum, bmnum, banknum;
    QString pjnum, lxmode, zy, dueAddress;
    double advance = 0;
    QVector<TradeBillLine> lines;
};

template <class Bill>
OrderBill orderBillOf(const Bill &b, const QString &party, const QString &partyName, const QString &dueDate,
                      const QString &dueAddress)
{
    OrderBill o;
    o.billnum = b.billnum;
    o.billdate = b.billdate;
    o.dueDate = dueDate;
    o.party = party;
    o.partyName = partyName;
    o.ygnum = b.ygnum;
    o.bmnum = b.bmnum;
    o.banknum = b.banknum;
    o.pjnum = b.pjnum;
    o.lxmode = b.lxmode;
    o.zy = b.zy;
    o.dueAddress = dueAddress;
    o.advance = b.advance;
    o.lines = b.lines;
    return o;
}

struct OrderBillSide
{
    QString code;                     // XSDD / CGDD
    QString numberTable, headerTable, lineTable;
    QString partyColumn, amountColumn, settlementColumn; // khnum, Getsum, BillGetnum
    QString dueDateColumn, dueAddressColumn;               // fhdate, fhadd
    QString partyKind;
    bool customer = true;
    const SettlementTables &(*settlementTables)() = nullptr;
    const OrderCounter &(*counter)() = nullptr;
    LastPriceWriter saveLastPrice = nullptr;
    QString advanceType, settlementZy, settlementRowZy;
    TradeMoneyRow settlementRow{};
    QString logPartyLabel;
    QString advanceCaption; // "预收订金", for a figure the books cannot hold
    // Delivered or received lines, a written-off advance (forDelete picks the wording).
    bool (*changeGuard)(const QString &billnum, bool forDelete) = nullptr;
};

StoredBillHeader readStoredOrder(const OrderBillSide &side, const QString &billnum);
// Both refuse a closed month's bill and one the change guard refuses,
// inside their transaction; the write also a bill with a figure the books
// cannot hold, before anything is written.
BillWriteResult WriteOrderBill(const OrderBillSide &side, OrderBill &bill, const QString &caption,
                               const QString &logAction, QString &settlementNumber);
BillWriteResult DeleteOrderBill(const OrderBillSide &side, const QString &billnum, const QString &caption);
