/*
 * Saves and deletes warehouse transfer bills in the database and hands them out as a
 * StockBillWriter. Before a save, checkSave resolves both warehouse names, runs the pure refusals
 * and checks outflows from the out warehouse. writeTransfer then works inside one Transaction: it
 * begins the bill write and gathers every stock move the save makes, first the stored lines taken
 * back and then the new lines, and checks them together. After that it writes the header with its
 * sums, undoes an edited bill's stored lines and ledger rows, and inserts each line with its two
 * stock updates and two ledger rows. It logs the change and commits. Any failure returns before
 * commit.
 */
#include "stockfundbills/stockbillwriters.h"
#include "stockfundbills/transfer.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"
#include "tradebills/tradesave.h"

// Named, not anonymous: the subsystem builds as one unity source, where the
// writers' helpers of the same name would meet.
namespace transferwrite {

// Every statement on transfer lines builds its table name from this one constant.
const QString LineTable = QStringLiteral("B_othGoodsdbList");

// The name a warehouse code stands for; an empty or unknown code names nothing.
bool warehouseName(const QString &code, QString &name, bool showFailure = false)
{
    // The name is cleared first, so a failed read or an empty code leaves it empty. An empty code
    // succeeds without a query, and an unknown code succeeds with an empty name. Only checkSave
    // asks for a read failure to be shown.
    name.clear();
    if (code.trimmed().isEmpty())
        return true;
    SqlQuery q;
    const ReadResult r = readFirstRow(q, QStringLiteral("select ckname from T_Storage where cknum=?"), {code.trimmed()});
    if (r == ReadResult::Failed) {
        if (showFailure)
            ShowReadFailure(q);
        return false;
    }
    name = r == ReadResult::Found ? q.text(QStringLiteral("ckname")) : QString();
    return true;
}

// The stored lines of a bill with the warehouse of one side.
bool storedCheckLines(const QString &billnum, const QString &warehouseColumn, QVector<StockCheckLine> &lines)
{
    SqlQuery q;
    // warehouseColumn is both put into the SQL text and used to read the value back. Rows are
    // appended to lines without clearing it first.
    if (!OpenSQL(q, QStringLiteral("select Rownum, goodsnum, %1, Quantity from %2 where Billnum=? order by Rownum")
                        .arg(warehouseColumn, LineTable),
                 {billnum}))
        return false;
    for (bool more = q.first(); more; more = q.next())
        lines.append({q.integer(QStringLiteral("Rownum")), q.text(QStringLiteral("goodsnum")).trimmed(),
                      q.text(warehouseColumn).trimmed(), q.number(QStringLiteral("Quantity"))});
    return true;
}

bool checkSave(const StockBillKind &, const StockBill &bill)
{
    // The names the edits show are the names of their codes once resolved.
    QString outName, inName;
    // Both codes are resolved to names before comparing, because the refusal compares names and
    // not codes.
    if (!warehouseName(bill.cknum, outName, true) || !warehouseName(bill.incknum, inName, true))
        return false;
    const bool different = isDifferentPriceTransfer(bill.type);
    // The line refusal only runs when the warehouses pass, so at most one prompt is shown.
    std::optional<TransferRefusal> refusal = transferWarehouseRefusal(outName, inName);
    if (!refusal)
        refusal = transferLineRefusal(bill.lines, different);
    if (refusal) {
        ShowMsg(refusal->icon, 1, refusal->text, refusal->text2);
        return false;
    }
    // Goods leave the out warehouse, strictly, judged by the stock once the
    // stored bill is taken back: its out warehouse gets its goods again, its
    // in warehouse loses them.
    QVector<StockCheckLine> lines;
    // Row i+1 matches the Rownum that writeLine stores.
    for (int i = 0; i < bill.lines.size(); ++i)
        lines.append({i + 1, bill.lines[i].goodsnum.trimmed(), bill.cknum.trimmed(), bill.lines[i].Quantity});
    // Each stored query renames its warehouse column to cknum so both sides fit the StockCheckLine
    // shape. The in side's quantity is negated.
    return CheckStockBillOutflows(
        bill.billnum.trimmed(),
        {QStringLiteral("select Rownum, goodsnum, outcknum as cknum, Quantity from %1 where Billnum=? order by Rownum")
             .arg(LineTable),
         QStringLiteral("select Rownum, goodsnum, Incknum as cknum, -Quantity as Quantity from %1 where Billnum=? "
                        "order by Rownum")
             .arg(LineTable)},
        lines, StockCheckMode::Strict);
}

// Taking a transfer back removes its goods from the in warehouse: they must still be there.
bool checkChange(const StockBillKind &, const QString &billnum, bool)
{
    QVector<StockCheckLine> lines;
    // Only the in warehouse is checked, because taking a transfer back removes its goods from
    // there and returns them to the out warehouse.
    if (!storedCheckLines(billnum.trimmed(), QStringLiteral("Incknum"), lines))
        return false;
    return CheckBillLinesStock(0, lines, {}, StockCheckMode::Strict);
}

// Every stored line goes back into its out warehouse and out of its in
// warehouse at the figures of its own type, and the lines are removed.
bool undoStoredLines(const QString &billnum)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select goodsnum, outcknum, Incknum, DBtype, Quantity, Price, Unitsum, InPrice, InUnitsum "
                               "from %1 where Billnum=? order by Rownum")
                    .arg(LineTable),
                {billnum}))
        return false;
    for (bool more = q.first(); more; more = q.next()) {
        const QString goods = q.text(QStringLiteral("goodsnum")).trimmed();
        const double quantity = q.number(QStringLiteral("Quantity"));
        // DBtype is read per stored line, so each line is undone at the figures of the type it was
        // saved with, not the bill's current type.
        const bool different = isDifferentPriceTransfer(q.text(QStringLiteral("DBtype")));
        const double price = q.number(QStringLiteral("Price")), amount = q.number(QStringLiteral("Unitsum"));
        // The directions are the reverse of writeLine's: 1 on the out warehouse at the out
        // figures, 0 on the in warehouse at the in figures.
        if (!UpdateStock(goods, q.text(QStringLiteral("outcknum")).trimmed(), 1, quantity, price, amount)
            || !UpdateStock(goods, q.text(QStringLiteral("Incknum")).trimmed(), 0, quantity,
                            different ? q.number(QStringLiteral("InPrice")) : price,
                            different ? q.number(QStringLiteral("InUnitsum")) : amount))
            return false;
    }
    // Only the lines are deleted here; callers delete the ledger rows separately.
    return ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(LineTable), {billnum});
}

// The stock the save moves: each stored line back into its out warehouse
// and out of its in warehouse, then each line out and in, as
// undoStoredLines and writeLine move them.
bool stockMovesOf(const StockBill &bill, const BillWrite &w, QVector<StockMove> &moves)
{
    // Only an edited bill has stored lines to take back. Those moves come before the new ones, in
    // the same order the save applies them.
    if (!w.isNew) {
        SqlQuery q;
        if (!q.open(QStringLiteral("select goodsnum, outcknum, Incknum, DBtype, Quantity, Unitsum, InUnitsum "
                                   "from %1 where Billnum=? order by Rownum")
                        .arg(LineTable),
                    {w.billnum}))
            return false;
        for (bool more = q.first(); more; more = q.next()) {
            const QString goods = q.text(QStringLiteral("goodsnum")).trimmed();
            const double quantity = q.number(QStringLiteral("Quantity")), amount = q.number(QStringLiteral("Unitsum"));
            const bool different = isDifferentPriceTransfer(q.text(QStringLiteral("DBtype")));
            // Moves that take stored lines back carry no row number. The new moves carry i+1, so a
            // held move can point to its grid line.
            moves.append({StockMove::In, goods, q.text(QStringLiteral("outcknum")).trimmed(), quantity, amount});
            moves.append({StockMove::Out, goods, q.text(QStringLiteral("Incknum")).trimmed(), quantity,
                          different ? q.number(QStringLiteral("InUnitsum")) : amount});
        }
    }
    const bool different = isDifferentPriceTransfer(bill.type);
    for (int i = 0; i < bill.lines.size(); ++i) {
        const StockBillLine &l = bill.lines[i];
        const QString goods = l.goodsnum.trimmed();
        moves.append({StockMove::Out, goods, bill.cknum.trimmed(), l.Quantity, l.Unitsum, 0, i + 1});
        // The in amount comes from transferInFigures, exactly as writeLine books it.
        moves.append({StockMove::In, goods, bill.incknum.trimmed(), l.Quantity,
                      transferInFigures(l, different).InUnitsum, 0, i + 1});
    }
    return true;
}

bool writeLine(const StockBill &bill, const QString &billnum, int rownum, const StockBillLine &l, const QString &indate)
{
    const bool different = isDifferentPriceTransfer(bill.type);
    const TransferInFigures in = transferInFigures(l, different);
    const QString goods = l.goodsnum.trimmed();
    // Stores DBtype with each line so that undoStoredLines can later value it by the type it was
    // saved with.
    if (!engineStatement(QStringLiteral("insert into %1 (Billnum, Rownum, goodsnum, outcknum, Incknum, DBtype, Quantity, "
                                        "Price, Unitsum, InPrice, InUnitsum, DifUnitsum, Rem) "
                                        "values (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                             .arg(LineTable))
             .exec({billnum, rownum, goods, storedText(bill.cknum.trimmed()), storedText(bill.incknum.trimmed()),
                    storedText(bill.type.trimmed()), l.Quantity, l.Price, l.Unitsum, in.InPrice, in.InUnitsum,
                    in.DifUnitsum, storedText(l.rem)}))
        return false;
    // The out warehouse gets direction 0 at the out figures and the in warehouse gets 1 at the in
    // figures; undoStoredLines applies the reverse.
    if (!UpdateStock(goods, bill.cknum.trimmed(), 0, l.Quantity, l.Price, l.Unitsum)
        || !UpdateStock(goods, bill.incknum.trimmed(), 1, l.Quantity, in.InPrice, in.InUnitsum))
        return false;
    const TransferLedgerRows rows = transferLedgerRows(bill, billnum, rownum, l, indate, loginContext().CurrentUser);
    // The out row is written before the in row, and either failing fails the save.
    return WriteGoodsLedgerRow(rows.out) && WriteGoodsLedgerRow(rows.in);
}

BillWriteResult writeTransfer(const StockBillKind &kind, StockBill &bill, const QString &logAction)
{
    Transaction tx;
    BillWrite w;
    const BillKind &f = kind.frame;
    const BillWriteResult begun = beginBillWrite(f.code, f.headerTable, f.headerTable, QString(), QString(), QString(),
                                                 QStringLiteral("Outcknum"), bill.billnum.trimmed(), w);
    if (!begun)
        return begun;
    QVector<StockMove> moves;
    // Moves must be gathered before anything is written, because stockMovesOf reads the stored
    // lines that undoStoredLines deletes later.
    if (!stockMovesOf(bill, w, moves))
        return false;
    // A held result from CheckStockMoves is returned as it stands, before the header is touched.
    if (const BillWriteResult held = CheckStockMoves(moves, bill.lines); !held)
        return held;
    const TransferSums sums = transferSums(bill.lines, isDifferentPriceTransfer(bill.type));
    const QString columns = QStringLiteral(
        "billdate, Outcknum, Incknum, ygnum, bmnum, zy, pjnum, DBtype, Quansum, Outsum, Insum, Difsum, czy");
    const QVariantList values = {bill.billdate,
                                 storedText(bill.cknum.trimmed()),
                                 storedText(bill.incknum.trimmed()),
                                 storedText(bill.ygnum),
                                 storedText(bill.bmnum),
                                 storedText(bill.zy),
                                 storedText(bill.pjnum),
                                 storedText(bill.type.trimmed()),
                                 sums.Quansum,
                                 sums.Outsum,
                                 sums.Insum,
                                 sums.Difsum,
                                 loginContext().CurrentUser};
    if (!writeBillHeader(f.headerTable, w, columns, values))
        return false;
    // A new bill has nothing stored. An edit loses its old lines, their stock and their ledger
    // rows before the new lines go in.
    if (!w.isNew && (!undoStoredLines(w.billnum) || !DeleteGoodsLedgerRows(w.billnum)))
        return false;
    for (int i = 0; i < bill.lines.size(); ++i)
        if (!writeLine(bill, w.billnum, i + 1, bill.lines[i], w.indate))
            return false;
    QString outName, inName;
    // Names are read again for the log without showing a read failure; an unknown code logs an
    // empty name.
    if (!warehouseName(bill.cknum, outName) || !warehouseName(bill.incknum, inName))
        return false;
    if (!WriteLog(f.caption, logAction,
                  QStringLiteral("单号：") + w.billnum + QStringLiteral(",调出仓：") + outName
                      + QStringLiteral(",调入仓：") + inName)
        || !tx.commit())
        return false;
    // The caller's bill gets its number only after commit, so a failed save leaves it unchanged.
    bill.billnum = w.billnum;
    return true;
}

BillWriteResult write(const StockBillKind &kind, StockBill &bill, const QString &logAction)
{
    const BillWriteResult r = writeTransfer(kind, bill, logAction);
    // Successes and refusals pass through unchanged; any other failure becomes saveFailed().
    return r || r.wasRefused() ? r : saveFailed();
}

BillWriteResult removeTransfer(const StockBillKind &kind, const QString &billnum)
{
    Transaction tx;
    const BillKind &f = kind.frame;
    const StoredBillHeader stored = readStoredBillHeader(f.headerTable, billnum, QString(), QString(), QString(), QString());
    // A missing header fails the transaction explicitly. A closed month is refused with its own
    // prompt before anything is undone.
    if (!stored.found) {
        tx.fail();
        return false;
    }
    if (stored.closed) {
        showClosedMonthRefusal(true);
        return BillWriteResult::refused();
    }
    // Stock and lines are undone before the header, ledger rows and log, all before commit.
    if (!undoStoredLines(billnum)
        || !ExecuteSQL(QStringLiteral("delete from %1 where Billnum=?").arg(f.headerTable), {billnum})
        || !DeleteGoodsLedgerRows(billnum) || !WriteLog(f.caption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum))
        return false;
    return tx.commit();
}

BillWriteResult remove(const StockBillKind &kind, const QString &billnum)
{
    // billnum is trimmed once here, and removeTransfer uses it as given.
    const BillWriteResult r = removeTransfer(kind, billnum.trimmed());
    if (r || r.wasRefused())
        return r;
    ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件再试！"));
    return false;
}

} // namespace transferwrite

const StockBillWriter *transferWriter()
{
    // The four functions fill the writer in this order: the check before save, the check before
    // change, write and remove.
    static const StockBillWriter writer{transferwrite::checkSave, transferwrite::checkChange,
                                        transferwrite::write, transferwrite::remove};
    return &writer;
}
