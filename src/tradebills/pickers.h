#pragma once
#include "tradebills/tradesave.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>

// The two pickers that copy lines of earlier bills into the bill being
// entered: the open lines of a party's orders into a purchase-in or
// sales-out bill, and the lines of a party's purchase-in or sales-out bills
// into a return. The rules read and convert; nothing is written. The dialogs
// hand the lines back and the calling window appends them.

enum class PickerSide { Purchase, Sales };

// "CG" purchase, "XS" sales (anything else reads as sales, as the dialog
// shows the sales grids for it).
PickerSide orderPickerSide(const QString &kind);
// The caller's caption: "采购退货单" purchase, anything else sales.
PickerSide returnPickerSide(const QString &callerCaption);

struct PickerStatement
{
    QString sql;
    QVariantList params;
};

// "供应商：" + the supplier's name, or "客户：" + the customer's name.
QString pickerPartyLabel(PickerSide side, const QString &partnerCode);

// The party's orders not stopped with an open line, dated in the range,
// each with the amount of its open lines (sSum).
PickerStatement orderListStatement(PickerSide side, const QString &partnerCode, const QDate &from, const QDate &to);
// The open lines of one order, with the open quantity as wd.
PickerStatement orderLinesStatement(PickerSide side, const QString &order);

// The party's purchase-in or sales-out bills dated in the range, each with
// its amount (sSum); newest number first, or by number.
PickerStatement sourceBillListStatement(PickerSide side, const QString &partnerCode, const QDate &from,
                                        const QDate &to, bool newestFirst);
// Every line of one bill, also those returned in full.
PickerStatement sourceLinesStatement(PickerSide side, const QString &bill);

// A ticked line of the dialog: its bill and row.
struct PickedRow
{
    QString billnum;
    int rownum = 0;
};

// The ticked order lines, in the order given, as lines of the calling bill:
// the open quantity, the order link, the order's amounts while nothing of
// the line was taken, else the amounts of the open quantity. A line no
// longer open is left out; Custum1 and Custum2 stay empty. False when an
// order could not be read (lines then holds nothing).
bool pickOrderLines(PickerSide side, const QVector<PickedRow> &rows, QVector<TradeBillLine> &lines);

// A source line as a return line for what is not yet returned: the quantity
// Quantity - Untread with Unitsum, Rebatesum and Taxsum pro-rated to it
// (the whole line's amounts when nothing was returned), the price kept.
// False, and the line untouched, when the line was returned in full.
bool takeNotReturned(TradeLine &line, double untread);

// The ticked source lines, in the order given, as lines of the return: what
// is not yet returned, linked to the source bill and row (ordernum /
// orderRow). Lines returned in full are left out; Custum1 and Custum2 stay
// empty. False when a bill could not be read (lines then holds nothing).
bool pickReturnSourceLines(PickerSide side, const QVector<PickedRow> &rows, QVector<TradeBillLine> &lines);
