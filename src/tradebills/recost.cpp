/*
 * Recosts the ledger rows of one goods input by replaying them in order from an opening stock: in
 * rows add quantity and cost, out rows take the running average cost, returns take their sale's
 * cost and price adjustments shift the cost. A Running state carries the stock, its cost and
 * price, plus cumulative in and out totals. Out rows that cannot be costed at once are deferred as
 * WaitingRows, costed later when in rows cover them or at the end through the monthCost lookup.
 * Outside month-end the result lists the ledger, bill and line writes and the closing stock; at
 * month-end nothing is written and only the uncosted rows are reported. Any non-finite value sets
 * failed and returns at once.
 */
#include "tradebills/recost.h"

#include "shell/sharedfunctions.h"

#include <QHash>
#include <cmath>

namespace {

// Rounding used throughout: 6 decimals for amounts, 8 for quantities and most running prices.
double r6(double x) { return RoundDecimals(6, x); }
double r8(double x) { return RoundDecimals(8, x); }

// Case-insensitive, so a stored "cgrk" matches "CGRK".
bool is(const QString &code, const char *expected)
{
    return code.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// Bill number and line number: how a return names its sold line.
QString lineKey(const QString &billnum, int rownum)
{
    // The newline keeps bill "AB1" row 23 and bill "AB12" row 3 apart; upper-casing keeps one line
    // from splitting on the case of its stored number.
    return billnum.toUpper() + QLatin1Char('\n') + QString::number(rownum);
}

struct Running
{
    double Q = 0, S = 0, P = 0; // stock on hand, its cost, its price
    // IQ minus OQ is the quantity still free to cost waiting rows, and IS minus OS is that
    // quantity's cost.
    double IQ = 0, IS = 0;      // quantity and cost put in since the opening
    double OQ = 0, OS = 0;      // quantity and cost of the out rows costed
    // While set, every new out row is deferred and in rows cost waiting rows before changing the
    // average.
    bool D = false;             // out rows are waiting

    // Checked after each row so that a NaN or infinity stops the replay instead of reaching the
    // writes.
    bool finite() const
    {
        return std::isfinite(Q) && std::isfinite(S) && std::isfinite(P) && std::isfinite(IQ) && std::isfinite(IS)
               && std::isfinite(OQ) && std::isfinite(OS);
    }
};

// Every value a write may carry must be finite, or the whole result is marked failed.
bool finiteWrite(const RecostRowWrite &w)
{
    return std::isfinite(w.outcbPrice) && std::isfinite(w.outcbsum) && std::isfinite(w.outPrice)
           && std::isfinite(w.outsum) && std::isfinite(w.lineCost) && std::isfinite(w.linePrice)
           && std::isfinite(w.lineSum);
}

bool finiteWaiting(const WaitingRow &w) { return std::isfinite(w.cbprice) && std::isfinite(w.cbsum); }

} // namespace

// "cgrk0012" gives "CGRK"; numbers shorter than four characters give what they have.
QString billCodeOf(const QString &billnum) { return billnum.trimmed().left(4).toUpper(); }

// CKPD and CKDB rows go in or out by colum1 (Y or R in, K or C out); codes not listed are skipped
// by the replay.
RecostRowKind classifyLedgerRow(const QString &billnum, const QString &colum1)
{
    const QString code = billCodeOf(billnum);
    const QString c1 = colum1.trimmed();
    if (is(code, "CGRK") || is(code, "CGTH") || is(code, "QTRK") || (is(code, "CKPD") && is(c1, "Y"))
        || (is(code, "CKDB") && is(c1, "R")))
        return RecostRowKind::In;
    if (is(code, "XSCK") || is(code, "QTCK") || (is(code, "CKPD") && is(c1, "K")) || (is(code, "CKDB") && is(c1, "C")))
        return RecostRowKind::Out;
    if (is(code, "XSTH"))
        return RecostRowKind::SalesReturn;
    if (is(code, "SPTJ"))
        return RecostRowKind::PriceAdjust;
    return RecostRowKind::Other;
}

// For these out rows the bill's own out price is the cost, so a cost change also rewrites the
// bill's price and sum.
bool costIsBillPrice(const QString &billCode, const QString &colum1)
{
    const QString c1 = colum1.trimmed();
    return is(billCode, "QTCK") || (is(billCode, "CKPD") && is(c1, "K")) || (is(billCode, "CKDB") && is(c1, "C"));
}

// The old cost price and sum are kept beside the row; colum1 takes othIotype only for CKDB rows,
// and colum2 holds the bill date whose month the month-cost lookup uses.
WaitingRow DeferCostRow(const RecostLedgerRow &row, int index)
{
    WaitingRow w;
    w.row = index;
    w.billnum = row.billnum.trimmed();
    w.goodsnum = row.goodsnum.trimmed();
    w.cknum = row.cknum.trimmed();
    w.rownum = row.rownum;
    w.outquan = row.outQuantity;
    w.oldoutprice = row.outcbPrice;
    w.oldoutsum = row.outcbsum;
    if (is(billCodeOf(row.billnum), "CKDB"))
        w.colum1 = row.othIotype.trimmed();
    w.colum2 = row.billdate;
    return w;
}

RecostResult replayPair(const RecostInput &input, const MonthCostLookup &monthCost,
                        const SoldLineCostLookup &soldLineCost)
{
    RecostResult out;
    const QVector<RecostLedgerRow> &rows = input.rows;
    const bool E = input.monthEnd;

    Running v;
    // Q, S and P start rounded, while IQ and IS start from the unrounded opening so that the
    // opening stock counts as available for waiting rows.
    v.Q = r8(input.opening.quantity);
    v.S = r6(input.opening.amount);
    v.P = r8(input.opening.price);
    v.IQ = input.opening.quantity;
    v.IS = input.opening.amount;

    // Costs this replay has written to sold lines, which a later return reads.
    QHash<QString, double> givenCost;
    // Waiting rows by the line they stand for.
    QHash<QString, int> waitingByLine;

    // Indexed by line key so that a later return of this line finds its waiting sale.
    auto defer = [&](int i) {
        waitingByLine.insert(lineKey(rows[i].billnum, rows[i].rownum), int(out.waiting.size()));
        out.waiting.append(DeferCostRow(rows[i], i));
        v.D = true;
    };

    // A return at its sale's cost C (the sold line read or costed earlier).
    auto returnAtSaleCost = [&](int i, double C) {
        const RecostLedgerRow &r = rows[i];
        RecostRowWrite w;
        w.row = i;
        w.ledger = true;
        w.outcbPrice = r8(C);
        // The ledger's sum carries C times the quantity while the return line's sum carries the
        // opposite sign.
        w.outcbsum = r6(C * r.outQuantity);
        w.line = RecostRowWrite::Line::ReturnLine;
        w.linePrice = r8(C);
        w.lineSum = r6(C * -r.outQuantity);
        out.writes.append(w);
        v.OQ = r8(r.outQuantity + v.OQ);
        v.OS = r6(C * r.outQuantity + v.OS);
        v.S = r6(v.S - C * r.outQuantity);
        v.P = v.Q != 0 ? r8(v.S / v.Q) : 0;
    };

    for (int i = 0; i < rows.size(); ++i) {
        const RecostLedgerRow &r = rows[i];
        const QString code = billCodeOf(r.billnum);
        switch (classifyLedgerRow(r.billnum, r.colum1)) {
        case RecostRowKind::In:
            v.IQ = r8(v.IQ + r.inQuantity);
            v.IS = r6(v.IS + r.incbsum);
            v.Q = r8(v.Q + r.inQuantity);
            // With nothing waiting the average just absorbs the row: Q=10, S=200, then 5 in at 150
            // gives S=350 and P=23.33333333.
            if (!v.D) {
                v.S = r8(r.incbsum + v.S);
                v.P = v.Q != 0 ? r8(v.S / v.Q) : 0;
            } else {
                // Cost the waiting rows that now fit, oldest first.
                QVector<int> pending;
                // Only rows not yet costed are tried, in the order they were deferred.
                for (int k = 0; k < out.waiting.size(); ++k)
                    if (!out.waiting[k].costed)
                        pending.append(k);
                int costed = 0;
                for (int k : pending) {
                    WaitingRow &w = out.waiting[k];
                    const double available = v.IQ - v.OQ;
                    // Stopping at the first row that does not fit keeps the oldest first: a later
                    // row is never costed ahead of an earlier one.
                    if (w.outquan > available)
                        break;
                    // Nothing left to divide by: the goods coming in give the cost.
                    double P = available != 0 ? (v.IS - v.OS) / available : r.incbPrice;
                    if (!std::isfinite(P))
                        P = r.incbPrice;
                    v.P = r8(P);
                    w.cbprice = r8(v.P);
                    w.cbsum = r6(w.outquan * v.P);
                    w.costed = true;
                    v.OQ = r8(w.outquan + v.OQ);
                    v.OS = r6(w.outquan * v.P + v.OS);
                    // S is taken from the cumulative totals rather than adjusted, so it matches
                    // what remains uncosted.
                    v.S = v.IS - v.OS;
                    ++costed;
                }
                // D stays set while any pending row still did not fit.
                if (costed == pending.size())
                    v.D = false;
            }
            break;

        case RecostRowKind::Out:
            v.Q = r8(v.Q - r.outQuantity);
            // Costed at once only when stock stays non-negative and nothing waits; e.g. Q=10 at
            // P=20, 4 out gives cost 80 and Q=6, while 12 out gives Q=-2 and defers.
            if (v.Q >= 0 && !v.D) {
                v.OQ = r8(r.outQuantity + v.OQ);
                v.OS = r8(r.outQuantity * v.P + v.OS);
                if (!E) {
                    RecostRowWrite w;
                    w.row = i;
                    // A write is marked ledger only when the rounded cost differs from the stored
                    // one; the line write-back is queued either way.
                    if (r6(v.P) != r.outcbPrice) {
                        w.ledger = true;
                        w.outcbPrice = r6(v.P);
                        w.outcbsum = r6(r.outQuantity * v.P);
                        if (costIsBillPrice(code, r.colum1)) {
                            w.billPrice = true;
                            w.outPrice = r8(v.P);
                            w.outsum = r6(r.outQuantity * v.P);
                        }
                    }
                    w.line = RecostRowWrite::Line::WriteBack;
                    w.lineCost = v.P;
                    out.writes.append(w);
                    // The cost the sold line now carries, stored or rewritten, so a return later
                    // in this replay need not call the lookup.
                    givenCost.insert(lineKey(r.billnum, r.rownum), w.ledger ? w.outcbPrice : r.outcbPrice);
                }
                v.S = r6(v.S - r.outQuantity * v.P);
                // An emptied stock forgets its price, so the next in row sets it afresh.
                if (v.Q == 0)
                    v.P = 0;
            } else {
                defer(i);
            }
            break;

        case RecostRowKind::SalesReturn:
            // A return naming no sale is costed at the current price while stock is on hand, and
            // deferred otherwise.
            if (r.oldBillnum.trimmed().isEmpty()) {
                if (v.Q > 0) {
                    v.Q = r8(v.Q - r.outQuantity);
                    v.S = v.S - r6(r6(v.P) * r.outQuantity);
                    v.OQ = r8(r.outQuantity + v.OQ);
                    v.OS = r6(r.outQuantity * v.P + v.OS);
                    if (r6(v.P) != r.outcbPrice) {
                        RecostRowWrite w;
                        w.row = i;
                        w.ledger = true;
                        w.outcbPrice = r8(v.P);
                        w.outcbsum = r6(r.outQuantity * v.P);
                        w.line = RecostRowWrite::Line::WriteBack;
                        w.lineCost = v.P;
                        out.writes.append(w);
                    }
                } else {
                    v.Q = r8(v.Q - r.outQuantity);
                    defer(i);
                }
            } else {
                // A return naming its sale looks first for that sale among the waiting rows, then
                // among costs given in this replay, then through soldLineCost.
                const QString source = lineKey(r.oldBillnum.trimmed(), r.oldRownum);
                const auto waiting = waitingByLine.constFind(source);
                v.Q = r8(v.Q - r.outQuantity);
                if (waiting != waitingByLine.cend() && !out.waiting[*waiting].costed) {
                    // The sale itself still waits for its cost.
                    defer(i);
                } else if (waiting != waitingByLine.cend()) {
                    returnAtSaleCost(i, out.waiting[*waiting].cbprice);
                } else {
                    std::optional<double> C;
                    if (const auto given = givenCost.constFind(source); given != givenCost.cend())
                        C = *given;
                    else if (soldLineCost)
                        C = soldLineCost(r.oldBillnum.trimmed(), r.oldRownum);
                    // With no cost found the return gets no write, though its quantity has already
                    // moved the stock.
                    if (C)
                        returnAtSaleCost(i, *C);
                }
            }
            break;

        case RecostRowKind::PriceAdjust:
            v.S = r6(r.incbsum + v.S);
            v.IS = r8(r.incbsum + v.IS);
            v.P = v.Q != 0 ? r8(v.S / v.Q) : 0;
            break;

        case RecostRowKind::Other:
            break;
        }
        if (!v.finite()) {
            out.failed = true;
            return out;
        }
    }

    // Rows still waiting take the month cost price of their month.
    if (monthCost) {
        // Rows dated outside a valid date, or whose month has no cost price, stay uncosted.
        for (WaitingRow &w : out.waiting) {
            if (w.costed || !w.colum2.isValid())
                continue;
            if (const std::optional<double> price = monthCost(input.goodsnum, w.colum2.year(), w.colum2.month())) {
                w.cbprice = r6(*price);
                w.cbsum = r6(*price * w.outquan);
                w.costed = true;
            }
        }
    }

    // Costed waiting rows, whether costed by later in rows or by the month price, are written as
    // ledger and line writes.
    if (!E) {
        for (const WaitingRow &w : out.waiting) {
            if (!w.costed)
                continue;
            const RecostLedgerRow &r = rows[w.row];
            RecostRowWrite write;
            write.row = w.row;
            write.ledger = true;
            write.outcbPrice = w.cbprice;
            write.outcbsum = w.cbsum;
            const QString code = billCodeOf(r.billnum);
            // Waiting CKPD and CKDB rows can only be their out rows, so this matches
            // costIsBillPrice.
            if (is(code, "QTCK") || is(code, "CKPD") || is(code, "CKDB")) {
                write.billPrice = true;
                write.outPrice = w.cbprice;
                write.outsum = w.cbsum;
            }
            write.line = RecostRowWrite::Line::WriteBack;
            write.lineCost = w.cbprice;
            out.writes.append(write);
        }
    } else {
        // At month-end, if any uncosted row falls in the month being closed, every uncosted row is
        // returned in monthPending; otherwise none are.
        bool inMonth = false;
        for (const WaitingRow &w : out.waiting)
            if (!w.costed && w.colum2.year() == input.year && w.colum2.month() == input.month)
                inMonth = true;
        if (inMonth)
            for (const WaitingRow &w : out.waiting)
                if (!w.costed)
                    out.monthPending.append(w);
    }

    // All writes and waiting rows are checked before the stock is built, so a failed result
    // carries no stock.
    for (const RecostRowWrite &w : out.writes)
        if (!finiteWrite(w)) {
            out.failed = true;
            return out;
        }
    for (const WaitingRow &w : out.waiting)
        if (!finiteWaiting(w)) {
            out.failed = true;
            return out;
        }

    if (!E) {
        // The stock follows the ledger as written: in-costs and out-costs
        // after this replay's writes, including a same-price transfer's
        // receiving row when it lies in this very pair.
        QVector<double> incbsum(rows.size()), outcbsum(rows.size());
        // A transfer's receiving rows share the bill and row number of its sending row, which is
        // how they are found here.
        QHash<QString, QVector<int>> receivingRows;
        for (int i = 0; i < rows.size(); ++i) {
            incbsum[i] = rows[i].incbsum;
            outcbsum[i] = rows[i].outcbsum;
            if (is(billCodeOf(rows[i].billnum), "CKDB") && is(rows[i].colum1.trimmed(), "R"))
                receivingRows[lineKey(rows[i].billnum, rows[i].rownum)].append(i);
        }
        for (const RecostRowWrite &w : out.writes) {
            const RecostLedgerRow &r = rows[w.row];
            if (w.ledger)
                outcbsum[w.row] = w.outcbsum;
            // A same-price transfer (othIotype T) passes its new sending cost to its receiving
            // rows in this pair.
            if (w.line == RecostRowWrite::Line::WriteBack && is(billCodeOf(r.billnum), "CKDB")
                && is(r.colum1.trimmed(), "C") && is(r.othIotype.trimmed(), "T"))
                for (int k : receivingRows.value(lineKey(r.billnum, r.rownum)))
                    incbsum[k] = r6(w.lineCost * r.outQuantity);
        }
        double insum = 0, outsum = 0;
        for (int i = 0; i < rows.size(); ++i) {
            insum += incbsum[i];
            outsum += outcbsum[i];
        }
        RecostStock stock;
        // The amount is rebuilt from the ledger sums after the writes, not from S, while the
        // quantity is the replayed Q.
        stock.amount = r6(insum + input.opening.amount - outsum);
        stock.quantity = r8(v.Q);
        stock.price = stock.quantity != 0 ? r8(stock.amount / stock.quantity) : 0;
        if (!std::isfinite(stock.amount) || !std::isfinite(stock.price) || !std::isfinite(stock.quantity)) {
            out.failed = true;
            return out;
        }
        out.stock = stock;
    }
    return out;
}
