/*
 * Maps a caller word and a kind text to one of four source lists, builds the parameterised select
 * for that list, turns each result row into a SourceBillRow through that list's field names, and
 * merges the picked rows into a fund bill's lines. sourceListOf and sourceListStatement both go
 * through sourceCallerOf, so an unknown caller gives SourceList::None and no statement. Rows are
 * read through an accessor the caller passes in, keyed by field name, so fieldsOf is the only
 * place the column shapes are kept. When picked rows come back, rowsToAdd, fundLineOf and
 * addSourceLines run in that order: drop duplicates, convert, then fill the current line or
 * append.
 */
#include "stockfundbills/sourcebills.h"

#include <QSet>

namespace {

// Field names of the two shapes of list.
struct RowFields
{
    // An empty discount name marks a list with no discount column, and sourceBillRowOf then uses 0
    // instead of reading it.
    QString number, type, date, total, settled, discount, open;
};

// Returns function-local statics, so the reference stays valid after the call. Payables and
// receivables differ only in the total's spelling and their settled, discount and open names. The
// two advance lists have no discount column. Any list not named in the switch, None included, gets
// the receivables fields.
const RowFields &fieldsOf(SourceList list)
{
    static const RowFields payables{QStringLiteral("oldbillnum"), QStringLiteral("oldbilltype"),
                                    QStringLiteral("oldbilldate"), QStringLiteral("oldtotsum"),
                                    QStringLiteral("yespay"), QStringLiteral("yhpay"), QStringLiteral("nopay")};
    static const RowFields receivables{QStringLiteral("oldbillnum"), QStringLiteral("oldbilltype"),
                                       QStringLiteral("oldbilldate"), QStringLiteral("oldTotsum"),
                                       QStringLiteral("yesget"), QStringLiteral("yhget"), QStringLiteral("noget")};
    static const RowFields prepayments{QStringLiteral("billnum"), QStringLiteral("paytype"),
                                       QStringLiteral("billdate"), QStringLiteral("paysum"),
                                       QStringLiteral("prepaysum"), QString(), QStringLiteral("entsum")};
    static const RowFields advances{QStringLiteral("billnum"), QStringLiteral("gettype"), QStringLiteral("billdate"),
                                    QStringLiteral("getsum"), QStringLiteral("pregetsum"), QString(),
                                    QStringLiteral("entsum")};
    switch (list) {
    case SourceList::OpenPayables: return payables;
    case SourceList::Prepayments: return prepayments;
    case SourceList::AdvanceReceipts: return advances;
    default: return receivables;
    }
}

// Key for duplicate checks: " ab12 " and "AB12" both become "AB12", so padding or case never lets
// one bill make two lines.
QString numberKey(const QString &number) { return number.trimmed().toUpper(); }

} // namespace

// The word is trimmed and compared without case, so " bill_GETfrm " is a receipt. Any other word,
// an empty one included, is Unknown.
SourceCaller sourceCallerOf(const QString &callerWord)
{
    const QString w = callerWord.trimmed();
    if (w.compare(u"Bill_getfrm", Qt::CaseInsensitive) == 0)
        return SourceCaller::Receipt;
    if (w.compare(u"Bill_payfrm", Qt::CaseInsensitive) == 0)
        return SourceCaller::Payment;
    if (w.compare(u"khhx", Qt::CaseInsensitive) == 0)
        return SourceCaller::CustomerWriteOff;
    if (w.compare(u"gyshx", Qt::CaseInsensitive) == 0)
        return SourceCaller::SupplierWriteOff;
    return SourceCaller::Unknown;
}

// A kind counts only on its own side. A payment with 销售收款 gives None, and so does an Unknown
// caller with any kind.
SourceList sourceListOf(const QString &callerWord, const QString &kind)
{
    const SourceCaller caller = sourceCallerOf(callerWord);
    const QString k = kind.trimmed();
    const bool supplier = caller == SourceCaller::Payment || caller == SourceCaller::SupplierWriteOff;
    const bool customer = caller == SourceCaller::Receipt || caller == SourceCaller::CustomerWriteOff;
    if (supplier && k == u"采购付款")
        return SourceList::OpenPayables;
    if (supplier && k == u"预付退款")
        return SourceList::Prepayments;
    if (customer && k == u"销售收款")
        return SourceList::OpenReceivables;
    if (customer && k == u"预收退款")
        return SourceList::AdvanceReceipts;
    return SourceList::None;
}

bool isSupplierList(SourceList list) { return list == SourceList::OpenPayables || list == SourceList::Prepayments; }

// These are the two lists with no discount column; sourceBillRowOf and fundLineOf give their rows
// a discount of 0.
bool isAdvanceList(SourceList list) { return list == SourceList::Prepayments || list == SourceList::AdvanceReceipts; }

// None leaves the switch and gets the default caption, while sourceListTitle gives None an empty
// title.
QString sourceListCaption(SourceList list)
{
    switch (list) {
    case SourceList::OpenPayables: return QStringLiteral("选择应付款单据");
    case SourceList::Prepayments: return QStringLiteral("选择预付款单据");
    case SourceList::OpenReceivables: return QStringLiteral("选择应收款单据");
    case SourceList::AdvanceReceipts: return QStringLiteral("选择预收款单据");
    case SourceList::None: break;
    }
    return QStringLiteral("选择未付款单据");
}

QString sourceListTitle(SourceList list)
{
    switch (list) {
    case SourceList::OpenPayables: return QStringLiteral("应付款单据选择");
    case SourceList::Prepayments: return QStringLiteral("预付款单据选择");
    case SourceList::OpenReceivables: return QStringLiteral("应收款单据选择");
    case SourceList::AdvanceReceipts: return QStringLiteral("预收款单据选择");
    case SourceList::None: break;
    }
    return QString();
}

// Zero or negative rows give the no-data text for any list. Otherwise OpenPayables, partner "A"
// and 3 rows read "供应商：A 共有：3条应付数据". A None list with rows gets the 客户： prefix and no unit.
QString sourceCountText(SourceList list, const QString &partnerName, int rows)
{
    if (rows <= 0)
        return QStringLiteral("没有可选择的数据!");
    QString unit;
    switch (list) {
    case SourceList::OpenPayables: unit = QStringLiteral("条应付数据"); break;
    case SourceList::Prepayments: unit = QStringLiteral("条预付数据"); break;
    case SourceList::OpenReceivables: unit = QStringLiteral("条应收数据"); break;
    case SourceList::AdvanceReceipts: unit = QStringLiteral("条预收数据"); break;
    case SourceList::None: break;
    }
    return (isSupplierList(list) ? QStringLiteral("供应商：") : QStringLiteral("客户：")) + partnerName
           + QStringLiteral(" 共有：") + QString::number(rows) + unit;
}

// Returns an empty sql for None or a blank code, and the trimmed code is the value bound. Only the
// write-off callers add the bill-type filter, as the first parameter, so params follow the
// placeholders: type, then party code.
SourceStatement sourceListStatement(const QString &callerWord, const QString &kind, const QString &partnerCode)
{
    const SourceList list = sourceListOf(callerWord, kind);
    const QString code = partnerCode.trimmed();
    if (list == SourceList::None || code.isEmpty())
        return {};
    const SourceCaller caller = sourceCallerOf(callerWord);
    // The bill number breaks ties of one date, so the order never depends on the plan.
    switch (list) {
    case SourceList::OpenPayables:
        if (caller == SourceCaller::SupplierWriteOff)
            return {QStringLiteral("select * from Q_notPay where oldbilltype=? and gysnum=? and NoPay<>0 "
                                   "order by oldbilldate, oldbillnum"),
                    {QStringLiteral("采购入库"), code}};
        return {QStringLiteral("select * from Q_notPay where gysnum=? and NoPay<>0 order by oldbilldate, oldbillnum"),
                {code}};
    case SourceList::Prepayments:
        return {QStringLiteral("select * from Q_PrePay where gysnum=? and entsum<>0 order by billdate, billnum"),
                {code}};
    case SourceList::OpenReceivables:
        if (caller == SourceCaller::CustomerWriteOff)
            return {QStringLiteral("select * from Q_notget where oldbilltype=? and khnum=? and Noget<>0 "
                                   "order by oldbilldate, oldbillnum"),
                    {QStringLiteral("销售出库"), code}};
        return {QStringLiteral("select * from Q_notget where khnum=? and Noget<>0 order by oldbilldate, oldbillnum"),
                {code}};
    case SourceList::AdvanceReceipts:
        return {QStringLiteral("select * from Q_PreGet where khnum=? and entsum<>0 order by billdate, billnum"),
                {code}};
    case SourceList::None: break;
    }
    return {};
}

// value is called once per field. For the advance lists the discount is never asked for. Only the
// number is trimmed; type and date are kept as returned.
SourceBillRow sourceBillRowOf(SourceList list, const std::function<QVariant(const QString &field)> &value)
{
    const RowFields &f = fieldsOf(list);
    SourceBillRow r;
    r.advance = isAdvanceList(list);
    r.number = value(f.number).toString().trimmed();
    r.type = value(f.type).toString();
    r.date = value(f.date).toString();
    r.total = value(f.total).toDouble();
    r.settled = value(f.settled).toDouble();
    r.discount = f.discount.isEmpty() ? 0.0 : value(f.discount).toDouble();
    r.open = value(f.open).toDouble();
    return r;
}

bool isOpeningItem(const QString &type) { return type.trimmed() == u"期初数据"; }

// Blank existing numbers are ignored and picked rows with a blank number are dropped. Each key
// kept joins the set, so a number picked twice enters once: existing {"A1"} and picked {"a1",
// "B2", "b2 "} keep only the "B2" row.
QVector<SourceBillRow> rowsToAdd(const QStringList &existingNumbers, const QVector<SourceBillRow> &picked)
{
    QSet<QString> present;
    for (const QString &n : existingNumbers) {
        if (!n.trimmed().isEmpty())
            present.insert(numberKey(n));
    }
    QVector<SourceBillRow> rows;
    for (const SourceBillRow &r : picked) {
        const QString key = numberKey(r.number);
        if (key.isEmpty() || present.contains(key))
            continue;
        present.insert(key);
        rows << r;
    }
    return rows;
}

// An advance's discount is forced to 0 even if the row carries one.
FundBillLine fundLineOf(const SourceBillRow &row)
{
    FundBillLine l;
    l.oldbillnum = row.number;
    l.oldbilltype = row.type;
    l.oldbilldate = row.date;
    l.oldTotsum = row.total;
    l.yes = row.settled;
    l.discount = row.advance ? 0.0 : row.discount;
    l.no = row.open;
    return l;
}

// Existing numbers are gathered once, before any row is placed, and rowsToAdd checks the batch
// against itself as well. A row fills lines[current] only while that line's number is blank. After
// that the line is no longer blank, so the next row is appended and current moves to it.
int addSourceLines(QVector<FundBillLine> &lines, int &current, const QVector<SourceBillRow> &picked)
{
    QStringList existing;
    for (const FundBillLine &l : lines)
        existing << l.oldbillnum;
    const QVector<SourceBillRow> rows = rowsToAdd(existing, picked);
    for (const SourceBillRow &r : rows) {
        FundBillLine line = fundLineOf(r);
        if (current >= 0 && current < lines.size() && lines[current].oldbillnum.trimmed().isEmpty()) {
            // fundLineOf gave the advance a discount of 0, so the discount already on the blank
            // line is kept.
            if (r.advance)
                line.discount = lines[current].discount;
            lines[current] = line;
        } else {
            lines << line;
            current = int(lines.size()) - 1;
        }
    }
    // Even when nothing was added, current moves to the last line if there is one; with no lines
    // it stays as it was given.
    if (!lines.isEmpty())
        current = int(lines.size()) - 1;
    return int(rows.size());
}
