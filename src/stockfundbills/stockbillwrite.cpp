/*
 * Checks, writes and deletes stock bills. Each public entry point first hands the stock-take,
 * transfer and price adjustment to their own writers through ownWriterOf; only the stock-in and
 * stock-out reach the shared path here, described by StockWriteKind. A write runs under one
 * Transaction that is committed only at the end: begin the bill, project every stock move and
 * refuse any that leaves a stock row out of range, write the header, take back an edited bill's
 * stored lines and ledger rows, write each line with its stock update and ledger row, log, commit.
 * The public wrappers show the failure message once for any failure that is not a refusal.
 */
#include "stockfundbills/stockbills.h"
#include "stockfundbills/stockbillwriters.h"
#include "stockfundbills/stocklinerules.h"
#include "stockfundbills/transfer.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "tradebills/goodsbillrules.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"
#include "tradebills/tradesave.h"

#include <algorithm>

namespace {

// What the writer needs of a bill beyond the frame's description: the
// direction of its movement, its ledger texts and its log detail.
struct StockWriteKind
{
    bool in = true;          // goods come into the warehouse
    QString iotype;          // V_GoodsAllList.Iotype
    QString partyLabel;      // log detail before the party's name when none is chosen
    QString changeCheckView; // the line view CheckBillStock reads before an edit or delete; empty: none
};

// Short alias for storedText below, used on every text value that is bound.
QString stored(const QString &text) { return storedText(text); }

// Only the stock-in and stock-out have rules here, and every other type gets null. Only the
// stock-in names a change-check view.
const StockWriteKind *writeKindOf(StockBillType type)
{
    static const StockWriteKind in{true, QStringLiteral("其他入库"), QStringLiteral(",供应商："),
                                   QStringLiteral("Q_othGoodsinlist")};
    static const StockWriteKind out{false, QStringLiteral("其他出库"), QStringLiteral(",客户："), QString()};
    switch (type) {
    case StockBillType::OtherIn:
        return &in;
    case StockBillType::OtherOut:
        return &out;
    default:
        return nullptr; // described by the stock bills still to come
    }
}

// Every stored line goes back out of (or into) the warehouse it moved, at
// its stored figures, and the lines are removed.
bool undoStoredLines(const StockBillKind &kind, const StockWriteKind &w, const QString &billnum)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select goodsnum, cknum, Quantity, Price, Unitsum from %1 where Billnum=? order by Rownum")
                    .arg(kind.lineTable),
                {billnum}))
        return false;
    // The stock flag is the opposite of writeLine's, and each line is reversed in its own stored
    // cknum at its stored figures, not in the bill's current warehouse. The first failed update
    // stops the loop before the delete runs.
    for (bool more = q.first(); more; more = q.next()) {
        if (!UpdateStock(q.text(QStringLiteral("goodsnum")).trimmed(), q.text(QStringLiteral("cknum")).trimmed(),
                         w.in ? 0 : 1, q.number(QStringLiteral("Quantity")), q.number(QStringLiteral("Price")),
                         q.number(QStringLiteral("Unitsum"))))
            return false;
    }
    return ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(kind.lineTable), {billnum});
}

// Each line is inserted, then moves stock into or out of the bill's warehouse, then gets its
// goods-ledger row. A false from any step makes the caller return before commit.
bool writeLine(const StockBillKind &kind, const StockWriteKind &w, const StockBill &bill, const QString &billnum,
               int rownum, const StockBillLine &l, const QString &indate)
{
    const QString goods = l.goodsnum.trimmed();
    if (!engineStatement(QStringLiteral("insert into %1 (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, "
                                        "Rem, Custum1, Custum2) values (?,?,?,?,?,?,?,?,?,?)")
                             .arg(kind.lineTable))
             .exec({billnum, rownum, goods, stored(bill.cknum), l.Quantity, l.Price, l.Unitsum, stored(l.rem),
                    stored(l.custum1), stored(l.custum2)}))
        return false;
    if (!UpdateStock(goods, bill.cknum, w.in ? 1 : 0, l.Quantity, l.Price, l.Unitsum))
        return false;
    // The movement is recorded on the in side or the out side only, with the line's price and
    // amount put in both the plain and the cb figures of that side.
    GoodsLedgerRow r = goodsLedgerRow(bill.billdate, billnum, rownum, goods, bill.cknum);
        if (w.in) {
        r.InQuantity = l.Quantity;
        r.Insum = r.Incbsum = l.Unitsum;
        r.InPrice = r.IncbPrice = l.Price;
    } else {
        r.OutQuantity = l.Quantity;
        r.Outsum = r.Outcbsum = l.Unitsum;
        r.OutPrice = r.OutcbPrice = l.Price;
    }
    // A party not chosen is "" on the row: the stock-in leaves it at the
    // column's default, the stock-out writes it, to the same effect.
    r.khnum = stored(bill.khnum);
    r.gysnum = stored(bill.gysnum);
    r.Iotype = w.iotype;
    r.OthIotype = stored(bill.type);
    r.zy = stored(l.rem);
    r.Indate = indate;
    r.pjnum = stored(bill.pjnum);
    r.ygnum = stored(bill.ygnum);
    r.bmnum = stored(bill.bmnum);
    // These three columns get explicit empty strings.
    r.Colum1 = r.OldBillnum = r.zjBillnum = QStringLiteral("");
    r.czy = loginContext().CurrentUser;
    return WriteGoodsLedgerRow(r);
}

// The log names the kind of party chosen, as the window names the party.
QString partyLabel(const StockWriteKind &w, const StockBill &bill)
{
    // A chosen supplier wins over a customer. With neither, the kind's own label is used, so a
    // stock-in's log reads ",供应商：" followed by an empty party name.
    if (!bill.gysnum.trimmed().isEmpty())
        return QStringLiteral(",供应商：");
    if (!bill.khnum.trimmed().isEmpty())
        return QStringLiteral(",客户：");
    return w.partyLabel;
}

// The stock the save moves: each stored line taken back from its own
// warehouse, then the bill's lines.
bool stockMovesOf(const StockBillKind &kind, const StockWriteKind &w, const StockBill &bill, const BillWrite &write,
                  QVector<StockMove> &moves)
{
    if (!write.isNew) {
        SqlQuery q;
        if (!q.open(QStringLiteral("select goodsnum, cknum, Quantity, Unitsum from %1 where Billnum=? order by Rownum")
                        .arg(kind.lineTable),
                    {write.billnum}))
            return false;
        for (bool more = q.first(); more; more = q.next())
            moves.append({w.in ? StockMove::Out : StockMove::In, q.text(QStringLiteral("goodsnum")).trimmed(),
                          q.text(QStringLiteral("cknum")).trimmed(), q.number(QStringLiteral("Quantity")),
                          q.number(QStringLiteral("Unitsum"))});
    }
    for (int i = 0; i < bill.lines.size(); ++i) {
        const StockBillLine &l = bill.lines[i];
        // New-line moves carry price 0 and their line number counted from 1, which CheckStockMoves
        // uses to name a refused line.
        moves.append({w.in ? StockMove::In : StockMove::Out, l.goodsnum.trimmed(), bill.cknum, l.Quantity, l.Unitsum, 0,
                      i + 1});
    }
    return true;
}

BillWriteResult deleteFailed()
{
    ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件后再试！"));
    return false;
}

BillWriteResult writeStockBill(const StockBillKind &kind, const StockWriteKind &wk, StockBill &bill,
                               const QString &logAction)
{
    // Every early return below leaves tx uncommitted.
    Transaction tx;
    BillWrite w;
    const BillKind &f = kind.frame;
    // The stock headers carry no party column of their own kind, no amount and no account.
    const BillWriteResult begun = beginBillWrite(f.code, f.headerTable, f.headerTable, QString(), QString(), QString(),
                                                 QStringLiteral("cknum"), bill.billnum.trimmed(), w);
    // A refusal or failure from beginBillWrite is returned unchanged. On success w holds the
    // number, whether the bill is new, and indate.
    if (!begun)
        return begun;
    QVector<StockMove> moves;
    // A failed read of the stored lines is a plain failure. A refusal from CheckStockMoves keeps
    // its refused state, so the wrapper shows no second message.
    if (!stockMovesOf(kind, wk, bill, w, moves))
        return false;
    if (const BillWriteResult held = CheckStockMoves(moves, bill.lines); !held)
        return held;
    // The header totals are plain sums: quantities 2 and 3 with amounts 10 and 15 give Quansum 5
    // and Totsum 25.
    double quantity = 0, amount = 0;
    for (const StockBillLine &l : bill.lines) {
        quantity += l.Quantity;
        amount += l.Unitsum;
    }
    // The type column comes from the kind, so cb1's text is stored in the column that kind names
    // (intype or outtype).
    const QString columns =
        QStringLiteral("billdate, khnum, gysnum, cknum, ygnum, bmnum, pjnum, %1, zy, Quansum, Totsum, czy")
            .arg(kind.typeColumn);
    const QVariantList values = {bill.billdate,      stored(bill.khnum), stored(bill.gysnum), stored(bill.cknum),
                                 stored(bill.ygnum), stored(bill.bmnum), stored(bill.pjnum),  stored(bill.type),
                                 stored(bill.zy),    quantity,           amount,              loginContext().CurrentUser};
    if (!writeBillHeader(f.headerTable, w, columns, values))
        return false;
    // Stored lines are taken back and their ledger rows dropped after the header write and before
    // the new lines go in, so a line whose goods or warehouse changed is not counted twice.
    if (!w.isNew && (!undoStoredLines(kind, wk, w.billnum) || !DeleteGoodsLedgerRows(w.billnum)))
        return false;
    // Rownum starts at 1 and follows the grid order of bill.lines.
    for (int i = 0; i < bill.lines.size(); ++i)
        if (!writeLine(kind, wk, bill, w.billnum, i + 1, bill.lines[i], w.indate))
            return false;
    if (!WriteLog(f.caption, logAction, QStringLiteral("单号：") + w.billnum + partyLabel(wk, bill) + bill.partyName)
        || !tx.commit())
        return false;
    // The number is handed back only after commit, so a failed save leaves bill.billnum as the
    // caller set it.
    bill.billnum = w.billnum;
    return true;
}

BillWriteResult deleteStockBill(const StockBillKind &kind, const StockWriteKind &wk, const QString &billnum)
{
    Transaction tx;
    const BillKind &f = kind.frame;
    const StoredBillHeader stored = readStoredBillHeader(f.headerTable, billnum, QString(), QString(), QString(), QString());
    // A header that is not found marks the transaction failed and counts as a plain failure. A
    // closed month shows its own message and is returned as a refusal.
    if (!stored.found) {
        tx.fail();
        return false;
    }
    if (stored.closed) {
        showClosedMonthRefusal(true);
        return BillWriteResult::refused();
    }
    // Order: stock taken back and lines deleted (both inside undoStoredLines), header deleted,
    // ledger rows deleted, log written. Any false returns before commit.
    if (!undoStoredLines(kind, wk, billnum)
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(f.headerTable), {billnum})
        || !DeleteGoodsLedgerRows(billnum) || !WriteLog(f.caption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum))
        return false;
    return tx.commit();
}

// A writer returned here may leave checkSave, checkChange, write or remove empty. A missing check
// passes, while a missing write or remove falls to writeKindOf, which has no rules for these
// types.
const StockBillWriter *ownWriterOf(StockBillType type)
{
    switch (type) {
    case StockBillType::StockTake:
        return stockTakeWriter();
    case StockBillType::Transfer:
        return transferWriter();
    case StockBillType::PriceAdjust:
        return priceAdjustWriter();
    default:
        return nullptr;
    }
}

} // namespace

// A null QString becomes an explicit empty string, so values are bound as "" and not as null.
QString storedText(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// No outflows means nothing to check. For a numbered bill, each statement runs with the number as
// its one parameter and must select Rownum, goodsnum, cknum and Quantity. The first argument
// passed on is 1 only when some stored line shares a warehouse with some outflow, compared trimmed
// and without case.
bool CheckStockBillOutflows(const QString &billnum, const QStringList &storedSql,
                            const QVector<StockCheckLine> &outflows, StockCheckMode mode)
{
    if (outflows.isEmpty())
        return true;
    QVector<StockCheckLine> stored;
    if (!billnum.isEmpty())
        for (const QString &sql : storedSql) {
            SqlQuery q;
            if (!OpenSQL(q, sql, {billnum}))
                return false;
            for (bool more = q.first(); more; more = q.next())
                stored.append({q.integer(QStringLiteral("Rownum")), q.text(QStringLiteral("goodsnum")).trimmed(),
                               q.text(QStringLiteral("cknum")).trimmed(), q.number(QStringLiteral("Quantity"))});
        }
    auto sameWarehouse = [](const QString &a, const QString &b) {
        return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    const bool touched = std::any_of(stored.cbegin(), stored.cend(), [&](const StockCheckLine &s) {
        return std::any_of(outflows.cbegin(), outflows.cend(),
                           [&](const StockCheckLine &l) { return sameWarehouse(s.warehouse, l.warehouse); });
    });
    return CheckBillLinesStock(touched ? 1 : 0, outflows, stored, mode);
}

// All moves apply in order to one projection, so stored lines taken back count before the new
// lines. A move that cannot be read fails. The first one whose resulting row is out of range stops
// with a refusal naming a line. A move that reports no resulting row passes.
BillWriteResult CheckStockMoves(const QVector<StockMove> &moves, const QVector<StockBillLine> &lines)
{
    StockProjection projection;
    for (const StockMove &m : moves) {
        std::optional<StockRow> after;
        const bool read = m.kind == StockMove::Price
                              ? projection.setPrice(m.goods, m.warehouse, m.price, &after)
                              : projection.move(m.goods, m.warehouse, m.kind == StockMove::In ? 1 : 0, m.quantity,
                                                m.amount, &after);
        if (!read)
            return false;
        if (!after || stockRowInRange(*after))
            continue;
        // A stored line taken back is laid to the bill's first line on the
        // same pair, else to its first line.
        int line = m.line;
        if (line == 0) {
            line = 1;
            const QString key = stockPairKey(m.goods, m.warehouse);
            for (const StockMove &own : moves)
                if (own.line > 0 && stockPairKey(own.goods, own.warehouse) == key) {
                    line = own.line;
                    break;
                }
        }
        // lines.value gives an empty goods name when the line number is past the bill's lines, as
        // when the bill has no lines at all.
        ShowMsg(3, 1, stockLineText(line, lines.value(line - 1).goodsname),
                figureRangeMessage(stockRangeCaption(*after)));
        return BillWriteResult::refused();
    }
    return true;
}

BillWriteResult saveFailed()
{
    showWriteFailure(QStringLiteral("保存失败,请关闭程序后再试"));
    return false;
}

// Kinds with their own writer use only their checkSave. For the rest, every line needs a quantity
// above 0, and the first that fails is named and stops the check. Only the stock-out goes on to
// the outflow check, in Ask mode, against its stored lines when the bill has a number.
bool CheckStockBillSave(const StockBillKind &kind, const StockBill &bill)
{
    if (const StockBillWriter *own = ownWriterOf(kind.type))
        return !own->checkSave || own->checkSave(kind, bill);
    for (int i = 0; i < bill.lines.size(); ++i) {
        const StockBillLine &l = bill.lines[i];
        if (l.Quantity <= 0) {
            ShowMsg(3, 1, QStringLiteral("第%1行商品：\"%2\"").arg(i + 1).arg(l.goodsname),
                    QStringLiteral("数量必须大于 0 ，否则无法保存单据！！"));
            return false;
        }
    }
    // A kind with no write rules passes here, and its write then reports the save failure.
    const StockWriteKind *wk = writeKindOf(kind.type);
    if (!wk || wk->in)
        return true;
    QVector<StockCheckLine> lines;
    for (int i = 0; i < bill.lines.size(); ++i)
        lines.append({i + 1, bill.lines[i].goodsnum.trimmed(), bill.cknum.trimmed(), bill.lines[i].Quantity});
    return CheckStockBillOutflows(
        bill.billnum.trimmed(),
        {QStringLiteral("select Rownum, goodsnum, cknum, Quantity from %1 where Billnum=? order by Rownum").arg(kind.lineTable)},
        lines, StockCheckMode::Ask);
}

// Kinds with their own writer defer to checkChange, and deleting reaches only them. Among the
// shared kinds only the stock-in has a view to check, so a stock-out always passes.
bool CheckStockBillChange(const StockBillKind &kind, const QString &billnum, bool deleting)
{
    if (const StockBillWriter *own = ownWriterOf(kind.type))
        return !own->checkChange || own->checkChange(kind, billnum, deleting);
    const StockWriteKind *wk = writeKindOf(kind.type);
    // Taking a stock-in back removes its goods again: they must still be there.
    return !wk || wk->changeCheckView.isEmpty() || CheckBillStock(wk->changeCheckView, billnum.trimmed());
}

BillWriteResult WriteStockBill(const StockBillKind &kind, StockBill &bill, const QString &logAction)
{
    // The window refused it already; nothing reaches the books that they cannot hold.
    if (!CheckStockLineFigures(kind.type, bill.lines, isDifferentPriceTransfer(bill.type)))
        return BillWriteResult::refused();
    // The figure check above runs for every kind before a writer is chosen. An own writer with no
    // write function falls through to writeKindOf, which has no rules for it, so the save fails.
    if (const StockBillWriter *own = ownWriterOf(kind.type); own && own->write)
        return own->write(kind, bill, logAction);
    const StockWriteKind *wk = writeKindOf(kind.type);
    if (!wk)
        return saveFailed();
    const BillWriteResult r = writeStockBill(kind, *wk, bill, logAction);
    // A refusal has shown its own message and a success needs none, so only a plain failure shows
    // the save-failure text, once.
    return r || r.wasRefused() ? r : saveFailed();
}

BillWriteResult DeleteStockBill(const StockBillKind &kind, const QString &billnum)
{
    if (const StockBillWriter *own = ownWriterOf(kind.type); own && own->remove)
        return own->remove(kind, billnum);
    const StockWriteKind *wk = writeKindOf(kind.type);
    if (!wk)
        return deleteFailed();
    // The number is trimmed here, and as with the write, only a plain failure shows the
    // delete-failure message.
    const BillWriteResult r = deleteStockBill(kind, *wk, billnum.trimmed());
    return r || r.wasRefused() ? r : deleteFailed();
}
