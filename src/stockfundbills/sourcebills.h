#pragma once
#include "stockfundbills/fundbillrules.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>

// The source bills a receipt, payment or write-off settles: a party's open
// receivable or payable items, or its advances still open. The rules pick the
// list for the caller and kind, read nothing themselves and write nothing;
// the picker dialog hands the ticked rows back and the caller fills its lines.

// Caller words: "Bill_getfrm" the receipt, "Bill_payfrm" the payment, "khhx"
// and "gyshx" the write-off of a customer or a supplier.
enum class SourceCaller { Unknown, Receipt, Payment, CustomerWriteOff, SupplierWriteOff };
SourceCaller sourceCallerOf(const QString &callerWord);

// The four lists. A supplier-side caller with a customer kind (or the
// reverse), an unknown caller or kind shows none.
enum class SourceList { None, OpenPayables, Prepayments, OpenReceivables, AdvanceReceipts };
// Kinds: "采购付款", "预付退款" (supplier side), "销售收款", "预收退款" (customer side).
SourceList sourceListOf(const QString &callerWord, const QString &kind);

bool isSupplierList(SourceList list);
bool isAdvanceList(SourceList list); // advances: no source bill to open

// The dialog's caption and title label of a list; the default caption for none.
QString sourceListCaption(SourceList list);
QString sourceListTitle(SourceList list);
// "客户：" + name + " 共有：" + n + "条应收数据" (and the other three), or
// "没有可选择的数据!" when there are no rows.
QString sourceCountText(SourceList list, const QString &partnerName, int rows);

struct SourceStatement
{
    QString sql; // empty: no list (no statement to run)
    QVariantList params;
};
// The party's items whose open amount is not 0, oldest date first. The
// write-offs are offered sales-out or purchase-in bills only. No statement
// for no list or an empty party code.
SourceStatement sourceListStatement(const QString &callerWord, const QString &kind, const QString &partnerCode);

// One listed item, as the caller receives it.
struct SourceBillRow
{
    QString number;      // oldbillnum of an open item, billnum of an advance
    QString type;        // oldbilltype; gettype / paytype
    QString date;        // oldbilldate; billdate
    double total = 0;    // oldTotsum; getsum / paysum
    double settled = 0;  // yesget / yespay; pregetsum / prepaysum
    double discount = 0; // yhget / yhpay; an advance has none
    double open = 0;     // noget / nopay; entsum
    bool advance = false;
};
// A row of a list's result by field name (names compared without case).
SourceBillRow sourceBillRowOf(SourceList list, const std::function<QVariant(const QString &field)> &value);

// The opening balance's item has no bill behind it.
bool isOpeningItem(const QString &type);

// The picked rows, in order, less those whose number is already among the
// existing numbers or was picked before (numbers compared trimmed and without
// case), so that a source bill never makes two lines.
QVector<SourceBillRow> rowsToAdd(const QStringList &existingNumbers, const QVector<SourceBillRow> &picked);

// A receipt's or payment's line for a source: nothing settled this time, no note.
FundBillLine fundLineOf(const SourceBillRow &row);

// Puts the picked sources into a receipt's or payment's lines: sources
// already there are skipped; the first goes into the current line when that
// names no source yet (an advance leaves its discount alone), every other one
// is appended. current then stands on the last line. Returns the lines added
// or filled.
int addSourceLines(QVector<FundBillLine> &lines, int &current, const QVector<SourceBillRow> &picked);
