/*
 * Builds the SQL and parameters of the two pickers that copy lines into a trade bill: open order
 * lines into a stocked bill, and purchase-in or sales-out lines into a return. PickerSide selects
 * one set of view, table and column names from views(), and every statement splices those names
 * into its SQL text. Party codes, bill numbers and dates go in as bound parameters. The pick
 * functions load each distinct ticked bill's lines once and key them by bill and row. They then
 * copy out the lines that are still open or returnable, in the order the rows were ticked.
 */
#include "tradebills/pickers.h"

#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"

#include <QHash>

namespace {

// What differs between the purchase and the sales side of both pickers.
struct PickerViews
{
    QString partyColumn;  // of the line views
    QString orderView;    // order lines
    QString takenColumn;  // received or delivered of an order line
    QString orderPlaces;  // the order header's date and place columns
    QString sourceView;   // purchase-in or sales-out lines
    QString sourceHeader, sourceLines; // their tables
};

const PickerViews &views(PickerSide side)
{
    // Both sets are built once on first use; these constants, with the fixed desc suffix, are the
    // only text spliced into the statements.
    static const PickerViews purchase{QStringLiteral("gysnum"), QStringLiteral("Q_Ginorderlist"),
                                      QStringLiteral("InQuantity"), QStringLiteral("dhdate, dhadd"),
                                      QStringLiteral("Q_Goodsinlist"), QStringLiteral("B_Goodsin"),
                                      QStringLiteral("B_Goodsinlist")};
    static const PickerViews sales{QStringLiteral("khnum"), QStringLiteral("Q_Goutorderlist"),
                                   QStringLiteral("outQuantity"), QStringLiteral("fhdate, fhadd"),
                                   QStringLiteral("Q_Goodsoutlist"), QStringLiteral("B_Goodsout"),
                                   QStringLiteral("B_GoodsOutList")};
    return side == PickerSide::Purchase ? purchase : sales;
}

QString isoDate(const QDate &d) { return d.toString(Qt::ISODate); }

// The ticked rows grouped by bill, bills in the order they first appear.
QVector<QString> billsOf(const QVector<PickedRow> &rows)
{
    // Trimmed and compared without case, so " cg001" and "CG001" count as one bill; the first
    // spelling seen is kept and used for the query.
    QVector<QString> bills;
    for (const PickedRow &r : rows) {
        const QString b = r.billnum.trimmed();
        if (!bills.contains(b, Qt::CaseInsensitive))
            bills << b;
    }
    return bills;
}

// Upper-cased to match the case-blind grouping of billsOf; the newline keeps bill "A1" row 2
// ("A1\n2") apart from bill "A" row 12 ("A\n12").
QString rowKey(const QString &bill, int row) { return bill.trimmed().toUpper() + QLatin1Char('\n') + QString::number(row); }

} // namespace

PickerSide orderPickerSide(const QString &kind)
{
    // Only the exact text CG, after trimming, is the purchase side; any other text, empty
    // included, is sales.
    return kind.trimmed() == u"CG" ? PickerSide::Purchase : PickerSide::Sales;
}

PickerSide returnPickerSide(const QString &callerCaption)
{
    return callerCaption.trimmed() == u"采购退货单" ? PickerSide::Purchase : PickerSide::Sales;
}

QString pickerPartyLabel(PickerSide side, const QString &partnerCode)
{
    const bool purchase = side == PickerSide::Purchase;
    SqlQuery q;
    QString name;
    // When the open fails the name stays empty and the label is the prefix alone.
    if (q.open(purchase ? QStringLiteral("select gysname from T_gys where gysnum=?")
                        : QStringLiteral("select khname from T_kh where khnum=?"),
               {partnerCode.trimmed()}))
        name = q.text(purchase ? QStringLiteral("gysname") : QStringLiteral("khname"));
    return (purchase ? QStringLiteral("供应商：") : QStringLiteral("客户：")) + name;
}

PickerStatement orderListStatement(PickerSide side, const QString &partnerCode, const QDate &from, const QDate &to)
{
    const PickerViews &v = views(side);
    // The header columns are both selected and grouped on, so each order gives one row.
    const QString groups = QStringLiteral("billnum, billdate, lxmode, zy, pjnum, ") + v.orderPlaces;
    // Only lines whose isstop is 0 and that are not fully taken count, with nulls read as 0, so
    // sSum sums the open lines alone. A line of 10 with 4 taken counts; one with 10 taken does
    // not. Dates compare as ISO text, both ends included.
    return {QStringLiteral("select %1, sum(Unitsum) as sSum from %2 where %3=? and isstop=0 "
                           "and coalesce(%4,0) < coalesce(Quantity,0) and Billdate >= ? and Billdate <= ? "
                           "group by %1 order by billnum")
                .arg(groups, v.orderView, v.partyColumn, v.takenColumn),
            {partnerCode.trimmed(), isoDate(from), isoDate(to)}};
}

PickerStatement orderLinesStatement(PickerSide side, const QString &order)
{
    const PickerViews &v = views(side);
    // wd is the part still open, so Quantity 10 with 4 taken gives 6; fully taken lines are left
    // out.
    return {QStringLiteral("select *, (coalesce(Quantity,0) - coalesce(%2,0)) as wd from %1 "
                           "where Billnum=? and coalesce(%2,0) < coalesce(Quantity,0) order by Rownum")
                .arg(v.orderView, v.takenColumn),
            {order.trimmed()}};
}

PickerStatement sourceBillListStatement(PickerSide side, const QString &partnerCode, const QDate &from,
                                        const QDate &to, bool newestFirst)
{
    // The exists clause drops headers that have no lines; newestFirst reverses the order by bill
    // number, not by date.
    const PickerViews &v = views(side);
    // The party's bills of the range through the index on party and date,
    // each summed over its own lines found by bill number.
    return {QStringLiteral("select H.Billnum as billnum, H.Billdate as billdate, H.lxmode, H.zy, H.pjnum, "
                           "(select sum(L.Unitsum) from %2 L where L.Billnum=H.Billnum) as sSum "
                           "from %1 H where H.%3=? and H.Billdate >= ? and H.Billdate <= ? "
                           "and exists (select 1 from %2 E where E.Billnum=H.Billnum) "
                           "order by H.Billnum%4")
                .arg(v.sourceHeader, v.sourceLines, v.partyColumn, newestFirst ? QStringLiteral(" desc") : QString()),
            {partnerCode.trimmed(), isoDate(from), isoDate(to)}};
}

PickerStatement sourceLinesStatement(PickerSide side, const QString &bill)
{
    return {QStringLiteral("select * from %1 where Billnum=? order by Rownum").arg(views(side).sourceView),
            {bill.trimmed()}};
}

bool pickOrderLines(PickerSide side, const QVector<PickedRow> &rows, QVector<TradeBillLine> &lines)
{
    // Cleared first and filled only after every order has loaded, so a false return leaves lines
    // empty.
    lines.clear();
    const OrderCounter &counter = side == PickerSide::Purchase ? purchaseOrderCounter() : salesOrderCounter();
    QHash<QString, TradeBillLine> open;
    for (const QString &order : billsOf(rows)) {
        bool ok = false;
        // Each distinct order is loaded once; one failed load (ok false) aborts the whole pick.
        const QVector<TradeBillLine> orderLines = openOrderLines(counter, views(side).orderView, order, &ok);
        if (!ok)
            return false;
        for (const TradeBillLine &l : orderLines)
            open.insert(rowKey(order, l.orderRow), l);
    }
    // The output follows the ticked rows' order; a ticked row not among the open lines is skipped,
    // and a row ticked twice is copied twice.
    for (const PickedRow &r : rows) {
        auto it = open.constFind(rowKey(r.billnum, r.rownum));
        if (it == open.constEnd())
            continue;
        TradeBillLine l = *it;
        l.custum1.clear();
        l.custum2.clear();
        lines << l;
    }
    return true;
}

bool takeNotReturned(TradeLine &line, double untread)
{
    const double source = line.Quantity;
    // Untread at or above the line's quantity leaves nothing to return; the line is left unchanged
    // and the caller drops it.
    if (source <= untread)
        return false;
    const double copied = source - untread;
    // With Untread 0 the stored amounts are kept without rounding.
    if (untread != 0) {
        // The part still to return carries its share of the line's amounts.
        line.Unitsum = RoundDecimals(4, line.Unitsum * copied / source);
        line.Rebatesum = RoundDecimals(4, line.Rebatesum * copied / source);
        line.Taxsum = RoundDecimals(4, line.Taxsum * copied / source);
    }
    line.Quantity = copied;
    return true;
}

bool pickReturnSourceLines(PickerSide side, const QVector<PickedRow> &rows, QVector<TradeBillLine> &lines)
{
    lines.clear();
    QHash<QString, TradeBillLine> returnable;
    for (const QString &bill : billsOf(rows)) {
        const PickerStatement st = sourceLinesStatement(side, bill);
        SqlQuery q;
        if (!q.open(st.sql, st.params))
            return false;
        for (bool more = q.first(); more; more = q.next()) {
            TradeBillLine l;
            l.line.goodsnum = q.text(QStringLiteral("goodsnum"));
            l.line.goodsname = q.text(QStringLiteral("goodsname"));
            l.line.spec = q.text(QStringLiteral("spec"));
            l.line.units = q.text(QStringLiteral("units"));
            l.line.snum = q.text(QStringLiteral("snum"));
            l.line.sortname = q.text(QStringLiteral("sortname"));
            l.line.candi = q.text(QStringLiteral("candi"));
            l.line.bar = q.text(QStringLiteral("bar"));
            l.line.Quantity = q.number(QStringLiteral("Quantity"));
            l.line.Price = q.number(QStringLiteral("Price"));
            l.line.Unitsum = q.number(QStringLiteral("Unitsum"));
            l.line.Rebate = q.number(QStringLiteral("Rebate"));
            l.line.Rebatesum = q.number(QStringLiteral("Rebatesum"));
            l.line.Tax = q.number(QStringLiteral("Tax"));
            l.line.Taxsum = q.number(QStringLiteral("Taxsum"));
            l.rem = q.text(QStringLiteral("Rem"));
            // ordernum and orderRow record the source bill, as billsOf kept its number, and its
            // row; the ticked rows are matched against them.
            l.ordernum = bill;
            l.orderRow = q.integer(QStringLiteral("Rownum"));
            // Fully returned lines never enter the table, so their ticked rows are skipped below.
            if (takeNotReturned(l.line, q.number(QStringLiteral("Untread"))))
                returnable.insert(rowKey(bill, l.orderRow), l);
        }
    }
    for (const PickedRow &r : rows) {
        auto it = returnable.constFind(rowKey(r.billnum, r.rownum));
        if (it != returnable.constEnd())
            lines << *it;
    }
    return true;
}
