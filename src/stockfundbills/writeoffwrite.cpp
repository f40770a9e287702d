/*
 * Saves, deletes and reads write-off bills: a B_othhx header plus B_othhxlist lines, where grid 1
 * holds the advances and grid 2 the open bills, and each write runs inside one Transaction.
 * writeWriteOff starts the bill write, keeps the stored kind of an existing bill, runs the save
 * checks again against freshly read open amounts, and writes the header. It then replaces the
 * lines and the one money-ledger row, and lets finishBillWrite move balances and log before the
 * commit. ReadWriteOffBill fills a StoredWriteOff from Q_othhx and both grids. The exported
 * wrappers show a generic failure only when a write neither succeeded nor was refused.
 */
#include "stockfundbills/writeoffbills.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "tradebills/ledgers.h"
#include "tradebills/stockengine.h"
#include "tradebills/tradesave.h"

namespace writeoffwrite {

const QString Caption = QStringLiteral("核销单");
const QString Header = QStringLiteral("B_othhx");

// A text as stored: an empty edit is "", never NULL.
QString writeOffText(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// An empty or unknown text falls back to the customer kind. Surrounding spaces are trimmed first,
// so "预付冲应付 " still picks the supplier kind.
const WriteOffKind &kindOf(const QString &text)
{
    const WriteOffKind *k = writeOffKindOf(text.trimmed());
    return k ? *k : customerWriteOff();
}

// The stored kind, SetAcc and party of a write-off, read inside a write.
struct StoredKind
{
    ReadResult read = ReadResult::NotFound;
    QString kind;
    bool closed = false;
};

// s.read is NotFound unless the row is Found. A stored Hxtype that names neither kind is taken
// from gysnum instead: an empty gysnum gives the customer kind, any other gysnum the supplier
// kind.
StoredKind readStoredKind(const QString &billnum)
{
    StoredKind s;
    SqlQuery q;
    s.read = readCheckRow(q, QStringLiteral("select Hxtype, gysnum, SetAcc from B_othhx where Billnum=?"), {billnum});
    if (s.read == ReadResult::Found) {
        s.kind = q.text(QStringLiteral("Hxtype")).trimmed();
        if (!writeOffKindOf(s.kind))
            s.kind = q.text(QStringLiteral("gysnum")).trimmed().isEmpty() ? customerWriteOff().text
                                                                           : supplierWriteOff().text;
        s.closed = q.flag(QStringLiteral("SetAcc"));
    }
    return s;
}

// A bill that is missing or failed to read is refused here without a message. For a closed
// (SetAcc) bill, the result is whatever showClosedMonthRefusal returns, told whether this is a
// delete.
bool changeAllowed(const StoredKind &stored, FundWrite write)
{
    if (stored.read != ReadResult::Found)
        return false;
    if (stored.closed)
        return showClosedMonthRefusal(write == FundWrite::Delete);
    return true;
}

// Rownum counts from 1 in grid order. Grid 1 always stores a discount of 0, whatever the line
// holds. The first failed insert returns false, and the rows inserted before it stay written.
bool writeLines(const QString &billnum, int grid, const QVector<FundBillLine> &lines)
{
    SqlStatement &insert = engineStatement(
        QStringLiteral("insert into B_othhxlist (billnum, Gridnum, Rownum, oldbillnum, oldbilltype, oldbilldate, "
                       "oldtotsum, yessum, yhsum, nosum, Thissum, rem) values (?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < lines.size(); ++i) {
        const FundBillLine &l = lines[i];
        // The advances carry no discount.
        if (!insert.exec({billnum, grid, i + 1, l.oldbillnum.trimmed(), writeOffText(l.oldbilltype),
                          writeOffText(l.oldbilldate), l.oldTotsum, l.yes, grid == 1 ? 0.0 : l.discount, l.no,
                          l.thisAmount, writeOffText(l.rem)}))
            return false;
    }
    return true;
}

BillWriteResult writeWriteOff(WriteOffBill &bill, const QString &logAction)
{
    Transaction tx;
    BillWrite w;
    const BillWriteResult begun = beginBillWrite(QStringLiteral("ZJHX"), Header, Header, QString(),
                                                 QStringLiteral("hxsum"), QString(), QString(), bill.billnum.trimmed(), w);
    if (!begun)
        return begun;
    // The edit works on a copy: the caller's bill is replaced only after the commit, so a refusal
    // or a failure leaves the window's bill as it was.
    WriteOffBill entered = bill;
    if (!w.isNew) {
        // The kind is fixed once saved.
        const StoredKind stored = readStoredKind(w.billnum);
        if (!changeAllowed(stored, FundWrite::Edit))
            return guardRefusal(tx);
        entered.kind = stored.kind;
    }
    // A new bill passes an empty number to the save checks, so readWriteOffOpen adds back nothing.
    // An edit passes its stored number, so its own old lines count as open again.
    entered.billnum = w.isNew ? QString() : w.billnum;
    const WriteOffKind &kind = kindOf(entered.kind);
    entered.kind = kind.text;
    // What is open may have moved since the window checked: the checks run again.
    if (const auto refusal = writeOffSaveRefusal(entered)) {
        if (!refusal->text.isEmpty())
            ShowMsg(2, 1, refusal->text);
        return guardRefusal(tx);
    }
    const QString party = entered.party.trimmed();
    // hxsum stores the grid 1 sum; the grid 2 sum goes only to the ledger's Getsum.
    const double advanceSum = writeOffSum(entered.advances), itemSum = writeOffSum(entered.items);
    // The party code goes into exactly one column: khnum for a customer write-off with gysnum
    // empty, gysnum for a supplier one with khnum empty.
    const QVariantList values = {entered.billdate,
                                 kind.supplier ? QString() : party,
                                 kind.supplier ? party : QString(),
                                 kind.text,
                                 advanceSum,
                                 writeOffText(entered.ygnum),
                                 writeOffText(entered.bmnum),
                                 writeOffText(entered.zy),
                                 writeOffText(entered.pjnum.trimmed()),
                                 loginContext().CurrentUser};
    // The balances move by the bill's own ledger row, read before the old one
    // goes: a former party gets its share back.
    if (!writeBillHeader(Header, w, QStringLiteral("Billdate, khnum, gysnum, Hxtype, hxsum, ygnum, bmnum, zy, pjnum, czy"),
                         values)
        || !w.balances.begin({w.billnum}))
        return false;
    // Only an existing bill has old lines and a ledger row to remove. This happens after
    // balances.begin has read the bill's old share.
    if (!w.isNew
        && (!ExecuteSQL(QStringLiteral("delete from B_othhxlist where billnum=?"), {w.billnum})
            || !DeleteMoneyLedgerRows(w.billnum)))
        return false;
    // The grid numbers 1 and 2 are the ones readLines selects by, so the advances and open bills
    // come back in their own grids.
    if (!writeLines(w.billnum, 1, entered.advances) || !writeLines(w.billnum, 2, entered.items))
        return false;
    MoneyLedgerRow row = billMoneyRow(entered.billdate, w.billnum, kind.supplier ? QString() : party,
                                      kind.supplier ? party : QString(), w.indate, writeOffText(entered.zy),
                                      writeOffText(entered.pjnum), writeOffText(entered.ygnum), writeOffText(entered.bmnum));
    fillWriteOffMoney(row, kind, advanceSum, itemSum);
    // Any false here returns plain false, not a refusal, so WriteWriteOffBill shows the
    // save-failure message.
    if (!WriteMoneyLedgerRow(row)
        || !finishBillWrite(w, kind.partyKind, 0, party, QString(), Caption, logAction,
                            kind.logText(w.billnum, entered.partyName))
        || !tx.commit())
        return false;
    entered.billnum = w.billnum;
    bill = entered;
    return true;
}

// balances.begin reads the bill's ledger share before anything is deleted. The log, lines, header
// and ledger rows then go, and balances.finish applies the change, all before a single commit.
BillWriteResult deleteWriteOff(const QString &billnum)
{
    Transaction tx;
    if (!changeAllowed(readStoredKind(billnum), FundWrite::Delete))
        return guardRefusal(tx);
    BillBalanceChange balances;
    if (!balances.begin({billnum}) || !WriteLog(Caption, QStringLiteral("删除"), QStringLiteral("单号：") + billnum)
        || !ExecuteSQL(QStringLiteral("delete from B_othhxlist where billnum=?"), {billnum})
        || !ExecuteSQL(QStringLiteral("delete from B_othhx where Billnum=?"), {billnum}) || !DeleteMoneyLedgerRows(billnum)
        || !balances.finish())
        return false;
    return tx.commit();
}

// Autoid orders lines that share a Rownum. Lines are appended to out without clearing it. A failed
// read is shown here, and the caller only gets false.
bool readLines(const QString &billnum, int grid, QVector<FundBillLine> &out)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select oldbillnum, oldbilltype, oldbilldate, oldtotsum, yessum, yhsum, nosum, Thissum, rem "
                               "from B_othhxlist where billnum=? and Gridnum=? order by Rownum, Autoid"),
                {billnum, grid})) {
        ShowReadFailure(q);
        return false;
    }
    for (bool more = q.first(); more; more = q.next()) {
        FundBillLine l;
        l.oldbillnum = q.text(QStringLiteral("oldbillnum")).trimmed();
        l.oldbilltype = q.text(QStringLiteral("oldbilltype"));
        l.oldbilldate = q.text(QStringLiteral("oldbilldate"));
        l.oldTotsum = q.number(QStringLiteral("oldtotsum"));
        l.yes = q.number(QStringLiteral("yessum"));
        l.discount = q.number(QStringLiteral("yhsum"));
        l.no = q.number(QStringLiteral("nosum"));
        l.thisAmount = q.number(QStringLiteral("Thissum"));
        l.rem = q.text(QStringLiteral("rem"));
        out << l;
    }
    return true;
}

} // namespace writeoffwrite

// stored is reset first, so a NotFound or failed header read leaves an empty bill. The party comes
// from the kind's own columns: for example, a supplier write-off reads gysnum and gysname.
ReadResult ReadWriteOffBill(const QString &billnum, StoredWriteOff &stored)
{
    using namespace writeoffwrite;
    stored = StoredWriteOff{};
    SqlQuery q;
    const ReadResult header = readCheckRow(
        q,
        QStringLiteral("select Billnum, Billdate, Hxtype, khnum, khname, gysnum, gysname, ygnum, ygname, bmnum, bmname, "
                       "pjnum, zy, czy, SetAcc from Q_othhx where Billnum=?"),
        {billnum.trimmed()});
    if (header != ReadResult::Found)
        return header;
    WriteOffBill &b = stored.bill;
    b.billnum = q.text(QStringLiteral("Billnum")).trimmed();
    b.billdate = q.text(QStringLiteral("Billdate"));
    const WriteOffKind *kind = writeOffKindOf(q.text(QStringLiteral("Hxtype")).trimmed());
    if (!kind)
        kind = q.text(QStringLiteral("gysnum")).trimmed().isEmpty() ? &customerWriteOff() : &supplierWriteOff();
    b.kind = kind->text;
    b.party = q.text(kind->partyColumn).trimmed();
    b.partyName = q.text(kind->partyNameColumn);
    b.ygnum = q.text(QStringLiteral("ygnum"));
    b.bmnum = q.text(QStringLiteral("bmnum"));
    b.pjnum = q.text(QStringLiteral("pjnum"));
    b.zy = q.text(QStringLiteral("zy"));
    stored.handlerName = q.text(QStringLiteral("ygname"));
    stored.departmentName = q.text(QStringLiteral("bmname"));
    stored.czy = q.text(QStringLiteral("czy"));
    stored.closed = q.flag(QStringLiteral("SetAcc"));
    // The lines are read by the trimmed Billnum taken from the header row, not by the caller's
    // text.
    if (!readLines(b.billnum, 1, b.advances) || !readLines(b.billnum, 2, b.items))
        return ReadResult::Failed;
    return ReadResult::Found;
}

// Trims the number and reads the stored row, then applies the same closed-month rule the write
// applies inside its transaction.
bool CheckWriteOffChange(const QString &billnum, FundWrite write)
{
    return writeoffwrite::changeAllowed(writeoffwrite::readStoredKind(billnum.trimmed()), write);
}

// A failed open-amount read returns a refusal with empty text. writeWriteOff then shows nothing
// more, since ShowReadFailure has already spoken.
std::optional<WriteOffRefusal> writeOffSaveRefusal(WriteOffBill &bill)
{
    WriteOffSaveInput in;
    in.kind = &writeoffwrite::kindOf(bill.kind);
    in.partyCode = bill.party;
    in.advances = bill.advances;
    in.items = bill.items;
    // The frame's handler check is the window's, made before this one.
    if (!readWriteOffOpen(in, bill.billnum))
        return WriteOffRefusal{QString(), WriteOffFocus::None};
    const auto refusal = checkWriteOffSave(in);
    // The grids are copied back both on success and on refusal. On success, checkWriteOffSave has
    // already dropped the lines without a source, so the bill loses them too.
    bill.advances = in.advances;
    bill.items = in.items;
    return refusal;
}

// A refusal comes back unchanged, since its message was shown where it arose. Only a false that is
// not a refusal shows the generic save-failure text.
BillWriteResult WriteWriteOffBill(WriteOffBill &bill, const QString &logAction)
{
    const BillWriteResult r = writeoffwrite::writeWriteOff(bill, logAction);
    if (r || r.wasRefused())
        return r;
    showWriteFailure(QStringLiteral("保存失败,请关闭程序后再试"));
    return false;
}

// Trims the number before the delete. A database failure, as opposed to a refusal, shows the
// connection-error message.
BillWriteResult DeleteWriteOffBill(const QString &billnum)
{
    const BillWriteResult r = writeoffwrite::deleteWriteOff(billnum.trimmed());
    if (r || r.wasRefused())
        return r;
    ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件后再试！"));
    return false;
}
