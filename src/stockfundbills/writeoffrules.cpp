/*
 * Holds the write-off rules that need no window: the customer and supplier kind descriptions with
 * their captions, field names and messages, the automatic allocation of advances against open
 * items, the line and save checks, the filling of the money-ledger row, and the reads of what is
 * open now on each source. On a save, readWriteOffOpen fills advanceOpen and itemOpen of a
 * WriteOffSaveInput. checkWriteOffSave then runs the fund frame's checks, then its own, drops the
 * lines without a source, and compares each source's settled total with its open amount. Amounts
 * are compared through amountsEqual and amountAbove.
 */
#include "stockfundbills/writeoffrules.h"

#include "tradebills/goodsbillrules.h"

#include "shell/dataaccess.h"
#include "shell/moneyunits.h"
#include "tradebills/stockengine.h"

#include <utility>

// For example, bill "A1" of a supplier kind with party "P" gives "单号：A1,供应商：P".
QString WriteOffKind::logText(const QString &billnum, const QString &partyName) const
{
    return QStringLiteral("单号：") + billnum + (supplier ? QStringLiteral(",供应商：") : QStringLiteral(",客户："))
           + partyName;
}

// A function-local static, built once on first call and returned by reference, so callers can keep
// its address; writeOffKindOf returns these same addresses. The initialiser is positional and must
// follow the member order of WriteOffKind.
const WriteOffKind &customerWriteOff()
{
    static const WriteOffKind k{QStringLiteral("预收冲应收"),
                                false,
                                QStringLiteral("kh"),
                                QStringLiteral("khnum"),
                                QStringLiteral("khname"),
                                QStringLiteral("1、预收单据"),
                                QStringLiteral("2、应收单据"),
                                QStringLiteral("已收金额"),
                                QStringLiteral("未收金额"),
                                QStringLiteral("khhx"),
                                QStringLiteral("预收退款"),
                                QStringLiteral("销售收款"),
                                QStringLiteral("请先选择客户！"),
                                QStringLiteral("预收款单据为空，请先选择预收款单据！"),
                                QStringLiteral("应收款单据为空，请先选择应收款单据！"),
                                QStringLiteral("预收款单据为空，无法保存！"),
                                QStringLiteral("应收单据为空，无法保存！"),
                                QStringLiteral("预收核销金额与应收核销金额不一致！"),
                                FundMoneyKind::CustomerWriteOff};
    return k;
}

const WriteOffKind &supplierWriteOff()
{
    static const WriteOffKind k{QStringLiteral("预付冲应付"),
                                true,
                                QStringLiteral("gys"),
                                QStringLiteral("gysnum"),
                                QStringLiteral("gysname"),
                                QStringLiteral("1、预付单据"),
                                QStringLiteral("2、应付单据"),
                                QStringLiteral("已付金额"),
                                QStringLiteral("未付金额"),
                                QStringLiteral("gyshx"),
                                QStringLiteral("预付退款"),
                                QStringLiteral("采购付款"),
                                QStringLiteral("请先选择供应商！"),
                                QStringLiteral("预付款单据为空，请先选择预付款单据！"),
                                QStringLiteral("应付款单据为空，请先选择应付款单据！"),
                                QStringLiteral("预付款单据为空，无法保存！"),
                                QStringLiteral("应付单据为空，无法保存！"),
                                QStringLiteral("预付核销金额与应付核销金额不一致！"),
                                FundMoneyKind::SupplierWriteOff};
    return k;
}

// An exact match on the stored Hxtype text. Any other text, empty included, gives nullptr.
const WriteOffKind *writeOffKindOf(const QString &text)
{
    for (const WriteOffKind *k : {&customerWriteOff(), &supplierWriteOff()})
        if (k->text == text)
            return k;
    return nullptr;
}

// Uses settledSum, the sum of the lines' settled amounts.
double writeOffSum(const QVector<FundBillLine> &lines) { return settledSum(lines); }

namespace writeoff_detail {

// Adds each line's open amount (no), not the amount it settles now.
double openSum(const QVector<FundBillLine> &lines)
{
    double sum = 0;
    for (const FundBillLine &l : lines)
        sum += l.no;
    return sum;
}

// Settles each line in full: its amount becomes its open amount.
void settleEveryLine(QVector<FundBillLine> &lines)
{
    for (FundBillLine &l : lines)
        l.thisAmount = l.no;
}

// Shared by checkWriteOffAdvanceLine and the over-open refusals of checkWriteOffSave.
const QString OverOpen = QStringLiteral("本次核销金额不能大于未核销金额！");

// The walk of one grid: a line settling nothing stops the save, naming its
// place among the lines visited; a line without source is dropped.
std::optional<WriteOffRefusal> walkGrid(QVector<FundBillLine> &lines, WriteOffFocus focus)
{
    // n counts every line visited, removed ones included, so the message names the position as
    // entered. In [A 5, blank 3, B 0], the blank line is removed and B is reported as 第3条.
    int n = 1;
    // i moves on only past a kept line, because removeAt shifts the next line into i. The zero
    // test comes first, so a sourceless line settling 0 still refuses.
    for (qsizetype i = 0; i < lines.size(); ++n) {
        if (amountsEqual(lines[i].thisAmount, 0))
            return WriteOffRefusal{QStringLiteral("第") + QString::number(n) + QStringLiteral("条单据的核销金额为 0 ，无法保存！！"),
                                   focus};
        if (lines[i].oldbillnum.trimmed().isEmpty())
            lines.removeAt(i);
        else
            ++i;
    }
    return std::nullopt;
}

// A source settled above what is open on it now; lines naming one source are
// taken together, as they settle it together.
bool settlesAboveOpen(const QVector<FundBillLine> &lines, const QHash<QString, double> &open)
{
    // Keys are trimmed and upper-cased numbers, the same keys readOpenOf stores, so a number typed
    // in lower case still finds its open amount.
    QHash<QString, double> settled;
    QStringList order;
    for (const FundBillLine &l : lines) {
        const QString key = l.oldbillnum.trimmed().toUpper();
        if (!settled.contains(key))
            order << key;
        settled[key] += l.thisAmount;
    }
    // Totals per source, not per line. Two lines of one source settling 30 and 40 against 60 open
    // give 70 > 60 and refuse, though each line alone is under 60. A source with no entry in open
    // counts 0, so any positive total on it refuses.
    for (const QString &key : order)
        if (amountAbove(settled.value(key), open.value(key, 0)))
            return true;
    return false;
}

} // namespace writeoff_detail

// Settles the side with the smaller open total in full and spreads that total over the other side
// with allocateAmount, using no discount. Either empty grid refuses first, focused on that grid.
std::optional<WriteOffRefusal> autoAllocateWriteOff(const WriteOffKind &kind, QVector<FundBillLine> &advances,
                                                    QVector<FundBillLine> &items)
{
    using namespace writeoff_detail;
    if (advances.isEmpty())
        return WriteOffRefusal{kind.noAdvances, WriteOffFocus::Advances};
    if (items.isEmpty())
        return WriteOffRefusal{kind.noItems, WriteOffFocus::Items};
    // Example: advances open 100, items open 70 and 50. Since 100 ≤ 120, each advance is settled
    // at its open amount and 100 is spread over the items.
    const double a = openSum(advances), b = openSum(items);
    if (a <= b) {
        settleEveryLine(advances);
        allocateAmount(items, a, 0);
    } else {
        settleEveryLine(items);
        allocateAmount(advances, b, 0);
    }
    return std::nullopt;
}

// The range check of one line's amount, with the message naming 本次核销.
std::optional<QString> writeOffFigureRefusal(const FundBillLine &line)
{
    if (isLineFigure(line.thisAmount))
        return std::nullopt;
    return figureRangeMessage(QStringLiteral("本次核销"));
}

// Every line gets the range check. The sign and over-open checks apply only to a source whose
// number starts with XSSK or JHFK, in any case; other sources pass after the range check. Example:
// open 50, settling 60 returns OverOpen; settling -5 returns the sign message.
std::optional<QString> checkWriteOffAdvanceLine(const FundBillLine &line)
{
    if (auto refusal = writeOffFigureRefusal(line))
        return refusal;
    const QString code = line.oldbillnum.trimmed().left(4);
    if (code.compare(u"XSSK", Qt::CaseInsensitive) != 0 && code.compare(u"JHFK", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (amountAbove(line.thisAmount, line.no))
        return writeoff_detail::OverOpen;
    if (amountAbove(0, line.thisAmount))
        return QStringLiteral("核销金额与未核销金额的正负值必需相同！");
    return std::nullopt;
}

// Changes its input: walkGrid drops sourceless lines from in.items and in.advances. The checks run
// in a fixed order, and the first refusal is returned. With no kind set, the customer kind's
// messages are used.
std::optional<WriteOffRefusal> checkWriteOffSave(WriteOffSaveInput &in)
{
    using namespace writeoff_detail;
    const WriteOffKind &kind = in.kind ? *in.kind : customerWriteOff();
    // The frame's checks see grid 2 as its line grid; no amount edit is shown.
    FundSaveInput frame;
    frame.gridShown = frame.gridEnabled = frame.linesOpen = true;
    frame.lineCount = int(in.items.size());
    frame.mustHandler = in.mustHandler;
    frame.handlerText = in.handlerText;
    if (const auto r = checkFundBillSave(frame))
        return WriteOffRefusal{r->messages.value(0),
                               r->focus == FundSaveFocus::Handler ? WriteOffFocus::Handler : WriteOffFocus::Items};
    // The party is checked after the frame's checks, so a missing handler is reported before a
    // missing party.
    if (in.partyCode.trimmed().isEmpty())
        return WriteOffRefusal{kind.missingParty, WriteOffFocus::Party};
    if (in.advances.isEmpty())
        return WriteOffRefusal{kind.advancesEmpty, WriteOffFocus::Advances};
    if (in.items.isEmpty())
        return WriteOffRefusal{kind.itemsEmpty, WriteOffFocus::Items};
    // The running sum is range-checked after each line, so a grid whose lines are each in range
    // can still refuse on its total.
    for (const auto &[lines, focus] : {std::pair{&in.advances, WriteOffFocus::Advances}, std::pair{&in.items, WriteOffFocus::Items}}) {
        // Each grid's sum is stored: the header's and the ledger row's amounts.
        double sum = 0;
        for (const FundBillLine &l : *lines) {
            if (const auto refusal = writeOffFigureRefusal(l))
                return WriteOffRefusal{*refusal, focus};
            sum += l.thisAmount;
            if (!moneyUnits(sum))
                return WriteOffRefusal{figureRangeMessage(QStringLiteral("合计本次核销")), focus};
        }
    }
    // At 4 decimals: sums of typed figures differ in binary noise only.
    if (!amountsEqual(writeOffSum(in.advances), writeOffSum(in.items)))
        return WriteOffRefusal{kind.sumsDiffer, WriteOffFocus::Advances};
    // Items are walked before advances, so a zero line in grid 2 is reported first.
    if (auto r = walkGrid(in.items, WriteOffFocus::Items))
        return r;
    if (auto r = walkGrid(in.advances, WriteOffFocus::Advances))
        return r;
    // A grid of only sourceless lines is empty after its walk; for the advances this refuses here.
    if (in.advances.isEmpty())
        return WriteOffRefusal{QStringLiteral("无明细数据，无法保存！"), WriteOffFocus::Advances};
    // Settling more than is open would leave the bill or the advance open by
    // a negative amount in every balance and overview.
    if (settlesAboveOpen(in.advances, in.advanceOpen))
        return WriteOffRefusal{OverOpen, WriteOffFocus::Advances};
    if (settlesAboveOpen(in.items, in.itemOpen))
        return WriteOffRefusal{OverOpen, WriteOffFocus::Items};
    return std::nullopt;
}

// Getsum is set after the frame's fill, so it holds the item sum whatever fillFundMoney put there,
// while the rest of the row follows the advance sum.
void fillWriteOffMoney(MoneyLedgerRow &row, const WriteOffKind &kind, double advanceSum, double itemSum)
{
    fillFundMoney(row, kind.money, advanceSum);
    row.Getsum = itemSum;
}

namespace writeoff_detail {

// What is open on each source of one grid now, read one number at a time
// through the views' filters.
bool readOpenOf(const QVector<FundBillLine> &lines, const QString &openSql, const QString &party,
                const QString &ownBillnum, QHash<QString, double> &open)
{
    for (const FundBillLine &l : lines) {
        const QString number = l.oldbillnum.trimmed();
        const QString key = number.toUpper();
        // A blank number, or one already read for this grid, is skipped, so repeated sources cost
        // one read.
        if (number.isEmpty() || open.contains(key))
            continue;
        // Prepared once per connection: the views are costly to plan, and a
        // write-off asks them once per line.
        SqlStatement &view = engineStatement(openSql);
        // Bound as number then party, matching the two placeholders of each view query.
        if (!view.exec({number, party})) {
            ShowReadFailure(openSql, {number, party});
            return false;
        }
        // A source the view no longer lists gets no entry, and settlesAboveOpen then counts it 0
        // open.
        if (!view.nextRow())
            continue;
        // Only the first row's amount counts; the loop after it reads any further rows and ignores
        // them.
        double amount = view.value(0).toDouble();
        while (view.nextRow()) {
        }
        // For an edited bill, its own stored settlement on this source is added back to what is
        // open now. Example: 20 open now and 30 stored on this bill lets the edit settle up to 50.
        if (!ownBillnum.trimmed().isEmpty()) {
            SqlQuery own;
            if (readFirstRow(own,
                             QStringLiteral("select coalesce(sum(Thissum),0) as ownSum from B_othhxlist "
                                            "where oldbillnum=? and billnum=?"),
                             {number, ownBillnum.trimmed()})
                == ReadResult::Failed) {
                ShowReadFailure(own);
                return false;
            }
            amount += own.value(QStringLiteral("ownSum")).toDouble();
        }
        // Stored under the upper-cased key that settlesAboveOpen looks up.
        open.insert(key, amount);
    }
    return true;
}

} // namespace writeoff_detail

bool readWriteOffOpen(WriteOffSaveInput &in, const QString &ownBillnum)
{
    // Supplier views are read only when a kind is set and it is the supplier's; with no kind, the
    // customer views are read.
    const bool supplier = in.kind && in.kind->supplier;
    // The party narrows each view to its own rows, so the opening-balance
    // branch reads one party instead of every one.
    const QString advances = supplier
                                 ? QStringLiteral("select entsum as openAmount from Q_PrePay where billnum=? and gysnum=?")
                                 : QStringLiteral("select entsum as openAmount from Q_PreGet where billnum=? and khnum=?");
    const QString items = supplier
                              ? QStringLiteral("select NoPay as openAmount from Q_notPay where oldbillnum=? and gysnum=?")
                              : QStringLiteral("select Noget as openAmount from Q_notget where oldbillnum=? and khnum=?");
    const QString party = in.partyCode.trimmed();
    // Advances are read first. && stops at the first failure, which leaves itemOpen unread, and
    // returns false.
    return writeoff_detail::readOpenOf(in.advances, advances, party, ownBillnum, in.advanceOpen)
           && writeoff_detail::readOpenOf(in.items, items, party, ownBillnum, in.itemOpen);
}
