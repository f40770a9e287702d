/*
 * Gathers the rules shared by receipt and payment bills and by receivable and payable adjustments.
 * These are the frame's checks before a save, the grid's key filter, and one FundSide or
 * AdjustSide per side, built once and holding its tables, columns, kinds and texts. Line rules
 * class each source bill as positive or negative by its number prefix and type, then test the
 * line's amount against the bill's open amount. Allocation helpers fill each line's thisAmount
 * from a total, and the settled sum is compared with the amount plus the discount. Account checks
 * turn a new, deleted or edited bill into CheckAccountBalance calls, and fundBalanceRecalcs lists
 * the party and account balances to recompute.
 */
#include "stockfundbills/fundbillrules.h"

#include "tradebills/goodsbillrules.h"

#include "shell/sharedfunctions.h"
#include "tradebills/balances.h"
#include "tradebills/stockchecks.h"

#include <algorithm>
#include <cmath>

// --------------------------------------------------------------- the frame

double fundAmountOf(const QString &text)
{
    // Text that does not parse as a number counts as 0, so an empty or malformed amount reads as
    // zero.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

std::optional<FundSaveRefusal> checkFundBillSave(const FundSaveInput &in)
{
    // Refusals are tried in order and only the first is returned. An empty grid blocks a save only
    // while lines are open and the grid is both shown and enabled.
    if (in.linesOpen && in.lineCount == 0 && in.gridShown && in.gridEnabled)
        return FundSaveRefusal{{QStringLiteral("无明细数据，无法保存！")}, FundSaveFocus::Grid};
    // Compared as a number: "0.00" moves no money either. A window showing
    // neither party has no word for it here: it words an amount not above
    // zero itself, so that no refusal is silent.
    const bool namesParty = in.supplierShown || in.customerShown;
    // Example: "0.00" and " 0 " read as 0 and are refused, and so does "abc", because fundAmountOf
    // turns it into 0.
    const bool zero = fundAmountOf(in.amountText.trimmed()) == 0;
    if (in.amountShown && !in.noZeroAmountCheck && namesParty && zero) {
        // When both parties are shown, both texts are collected in the one refusal.
        FundSaveRefusal r{{}, FundSaveFocus::Amount};
        if (in.supplierShown)
            r.messages << QStringLiteral("付款金额不能为零！");
        if (in.customerShown)
            r.messages << QStringLiteral("收款金额不能为零！");
        return r;
    }
    // Account and handler are required only when their settings say so, and the account only while
    // its edit is shown.
    if (in.mustAccount && in.accountShown && in.accountText.trimmed().isEmpty())
        return FundSaveRefusal{{QStringLiteral("收付款账户已设置必选，请选择账户！")}, FundSaveFocus::Account};
    if (in.mustHandler && in.handlerText.trimmed().isEmpty())
        return FundSaveRefusal{{QStringLiteral("经办人已设置必选，请选择经办人！")}, FundSaveFocus::Handler};
    return std::nullopt;
}

// Edit state 1 logs as a new bill; every other state logs as an edit.
QString fundLogAction(int editState) { return editState == 1 ? QStringLiteral("新增") : QStringLiteral("修改"); }

FundGridKeyResult filterFundGridKey(const QString &column, QChar key, const FundGridLine &line,
                                    const QString &editorText)
{
    // r starts default-constructed, and each branch changes only what it needs: accept,
    // pickSources or cell.
    FundGridKeyResult r;
    const bool noSource = line.oldbillnum.trimmed().isEmpty();
    // Enter in the empty source cell of an editable grid is swallowed and asks the window to pick
    // source bills instead.
    if (key == u'\r' && column == u"oldbillnum" && line.linesOpen && line.gridEditable && noSource) {
        r.accept = false;
        r.pickSources = true;
        return r;
    }
    const bool settled = column == u"thispay" || column == u"thisget"; // signed amounts
    const bool amount = settled || column == u"thissum";
    // The line amount of the other receipts and payments (费用支出单: outunitsum).
    const bool lineAmount = column == u"unitsum" || column == u"outunitsum";
    const QString editor = editorText.trimmed();
    // Only what a figure is written with reaches an amount cell: digits, one
    // point and the sign; editing keys (Backspace, Ctrl shortcuts) are the editor's.
    const bool typed = key.unicode() >= 0x20 && key.unicode() != 0x7f;
    const bool figureKey = (key >= u'0' && key <= u'9') || key == u'.' || key == u'-';
    // The branches form a chain and only the first match applies. Example: typing "5" in thispay
    // on a line with no source bill is refused by this first branch, before any figure test.
    if (amount && noSource) // no amount without a source bill
        r.accept = false;
    else if ((amount || lineAmount) && typed && !figureKey)
        r.accept = false;
    else if ((column == u"unitsum" || column == u"thissum") && (key == u'E' || key == u'e' || key == u'-'))
        r.accept = false;
    else if (key == u'.' && (amount || lineAmount) && editor.contains(u'.'))
        r.accept = false;
    else if (key == u'-' && settled && !editor.isEmpty()) {
        // "-" on a figure turns its sign; on an empty cell it starts a negative one.
        r.accept = false;
        // A lone "-" is cleared. A nonzero figure in range is replaced by its negation, so "12.5"
        // becomes the text of -12.5. A zero or unparsable text is left as it is, though the key is
        // still swallowed.
        if (editor == u"-") {
            r.cell = QString();
        } else {
            const double v = fundAmountOf(editor);
            if (v != 0 && isLineFigure(v))
                r.cell = stockFigureText(-v);
        }
    }
    return r;
}

// ------------------------------------------------------ receipt and payment

QString FundSide::zeroLineQuestion(int n) const
{
    // n is the line's number from 1 as counted by dropEmptyLines. The gys side asks about 付款, and
    // any other side about 收款.
    return QStringLiteral("第") + QString::number(n) + QStringLiteral("条单据的本次")
           + (partyKind == u"gys" ? QStringLiteral("付款") : QStringLiteral("收款")) + QStringLiteral("为 0 ，是否删除？");
}

FundMessage FundSide::sumsDiffer(bool refund, const QString &amountText, double sum) const
{
    // A refund is named 退款 on either side.
    const QString what = refund ? QStringLiteral("退款") : (partyKind == u"gys" ? QStringLiteral("付款") : QStringLiteral("收款"));
    const QString figures = what + QStringLiteral("金额:") + amountText + QStringLiteral("，本次") + what
                            + QStringLiteral("合计：") + stockFigureText(RoundDecimals(4, sum));
    // The payment side puts 无法保存 and a blank line before the figures in the detail; the receipt
    // side's detail holds only the figures.
    if (partyKind == u"gys")
        return {3, what + QStringLiteral("金额与本次") + what + QStringLiteral("合计值不一致，"),
                QStringLiteral("无法保存！\r\r") + figures};
    return {3, what + QStringLiteral("金额与本次") + what + QStringLiteral("合计值不一致！"), figures};
}

QString FundSide::logText(const QString &billnum, const QString &partyName) const
{
    return QStringLiteral("单号：") + billnum + (partyKind == u"gys" ? QStringLiteral(",供应商：") : QStringLiteral(",客户："))
           + partyName;
}

// Linear search for the exact text. The pointer points into this side's kinds, and the side is
// built once and kept, so the pointer stays valid. Returns null when no kind matches, even when
// the text differs only by a space.
const FundKind *FundSide::kindOf(const QString &text) const
{
    for (const FundKind &k : kinds)
        if (k.text == text)
            return &k;
    return nullptr;
}

namespace {

// What the two sides share of their refusals.
void commonTexts(FundSide &s)
{
    // Column names and refusal texts that are the same for receipts and payments, set before the
    // side-specific fields.
    s.headerDiscountColumn = QStringLiteral("yhsum");
    s.refundedColumn = QStringLiteral("Prebacksum");
    s.accountColumn = QStringLiteral("Banknum");
    s.generatedEdit = QStringLiteral("该单是业务自动生成的单据,无法直接修改,请查找相应业务单据修改！");
    s.generatedDelete = QStringLiteral("该单是业务自动生成的单据,无法直接删除,请查找相应业务单据删除！");
    s.writtenOffEdit = QStringLiteral("该单据已执行核销操作，无法修改！");
    s.writtenOffDelete = QStringLiteral("该单据已执行核销操作，无法删除！");
    s.writtenOffDetail = QStringLiteral("核销单号：");
    s.refundedEdit = QStringLiteral("该单据已执行退款操作，无法修改！");
    s.refundedDelete = QStringLiteral("该单据已执行退款操作，无法删除！");
    s.refundedDetail = QStringLiteral("退款单号：");
}

FundSide makeReceiptSide()
{
    FundSide s;
    s.tables = receiptTables();
    commonTexts(s);
    s.advanceUsedColumn = QStringLiteral("Pregetsum");
    s.caption = QStringLiteral("收款单");
    s.headerView = QStringLiteral("Q_Get");
    s.openItemsView = QStringLiteral("Q_notget");
    s.advancesView = QStringLiteral("Q_PreGet");
    s.printKey = QStringLiteral("BillGet");
    s.partyKind = QStringLiteral("kh");
    s.partyCaption = QStringLiteral("客  户*：");
    s.partyNameColumn = QStringLiteral("khname");
    s.missingParty = QStringLiteral("请先选择客户！");
    s.kindCaption = QStringLiteral("收款类型*：");
    s.kinds = {FundKind{QStringLiteral("销售收款"), false, false, true, FundMoneyKind::SalesReceipt},
               FundKind{QStringLiteral("预收款"), true, false, true, FundMoneyKind::AdvanceReceipt},
               FundKind{QStringLiteral("预收退款"), false, true, false, FundMoneyKind::AdvanceRefund}};
    s.amountCaption = QStringLiteral("收款金额*：");
    s.refundAmountCaption = QStringLiteral("退款金额*：");
    s.columns = {QStringLiteral("已收金额"), QStringLiteral("优惠金额"), QStringLiteral("未收金额"), QStringLiteral("本次收款"), true};
    s.refundColumns = {QStringLiteral("已核销金额"), QStringLiteral("优惠金额"), QStringLiteral("可退金额"),
                       QStringLiteral("本次退款"), false};
    // Number prefixes whose open amounts count as positive or negative in sourceClassOf;
    // adjustment bills are classed by their type text instead.
    s.positiveCodes = {QStringLiteral("XSCK"), QStringLiteral("XSSK")};
    s.negativeCodes = {QStringLiteral("XSTH")};
    s.adjustCode = QStringLiteral("YSTZ");
    s.adjustIncrease = QStringLiteral("应收款增加");
    s.adjustDecrease = QStringLiteral("应收款减少");
    // The grid and column-exit variants differ only in icon or punctuation; for example, wrongSign
    // uses icon 3 here while its exit variant uses 2.
    s.overOpen = {2, QStringLiteral("本次收款额不能大于未收款金额！"), {}};
    s.wrongSign = {3, QStringLiteral("收款金额必需与未收金额的正负值相同！"), {}};
    s.overOpenOnExit = {2, QStringLiteral("本次收款额不能大于未收款金额！"), {}};
    s.wrongSignOnExit = {2, QStringLiteral("收款金额必需与未收金额的正负值相同！！！"), {}};
    s.allocateNoParty = {2, QStringLiteral("请先选择客户并选择源单据后再执行分摊"), {}};
    // The second text is the message's detail line.
    s.allocateNoAmount = {2, QStringLiteral("请输入收款金额！"), QStringLiteral("注意：必需小于等于未收款金额总和！")};
    s.allocateOver = {2, QStringLiteral("收款金额大于未收款总额，"), QStringLiteral("单据将无法保存，请调整收款金额！")};
    s.deleteFailureDetail = QStringLiteral("请重新登录软件后再试！");
    return s;
}

FundSide makePaymentSide()
{
    FundSide s;
    s.tables = paymentTables();
    commonTexts(s);
    s.advanceUsedColumn = QStringLiteral("Prepaysum");
    s.caption = QStringLiteral("付款单");
    s.headerView = QStringLiteral("Q_Pay");
    s.openItemsView = QStringLiteral("Q_notpay");
    s.advancesView = QStringLiteral("Q_Prepay");
    s.printKey = QStringLiteral("Billpay");
    s.partyKind = QStringLiteral("gys");
    s.partyCaption = QStringLiteral("供 应 商*：");
    s.partyNameColumn = QStringLiteral("gysname");
    s.missingParty = QStringLiteral("请先选择供应商！");
    s.kindCaption = QStringLiteral("付款类型*：");
    s.kinds = {FundKind{QStringLiteral("采购付款"), false, false, false, FundMoneyKind::PurchasePayment},
               FundKind{QStringLiteral("预付款"), true, false, false, FundMoneyKind::Prepayment},
               FundKind{QStringLiteral("预付退款"), false, true, true, FundMoneyKind::PrepaymentRefund}};
    s.amountCaption = QStringLiteral("付款金额*：");
    s.refundAmountCaption = QStringLiteral("退款金额*：");
    s.columns = {QStringLiteral("已付金额"), QStringLiteral("优惠金额"), QStringLiteral("未付金额"), QStringLiteral("本次付款"), true};
    s.refundColumns = {QStringLiteral("已核销金额"), QStringLiteral("优惠金额"), QStringLiteral("可退金额"),
                       QStringLiteral("本次退款"), false};
    s.positiveCodes = {QStringLiteral("CGRK"), QStringLiteral("JHFK")};
    s.negativeCodes = {QStringLiteral("CGTH")};
    s.adjustCode = QStringLiteral("YFTZ");
    s.adjustIncrease = QStringLiteral("应付款增加");
    s.adjustDecrease = QStringLiteral("应付款减少");
    s.overOpen = {2, QStringLiteral("本次付款额不能大于未付款金额！"), {}};
    s.wrongSign = {2, QStringLiteral("付款金额必需与未付金额的正负值相同！"), {}};
    s.overOpenOnExit = {2, QStringLiteral("本次付款额不能大于未付款金额!"), {}};
    s.wrongSignOnExit = {2, QStringLiteral("付款金额必需与未付金额的正负值相同！"), {}};
    s.allocateNoParty = {2, QStringLiteral("请先选择供应商，并选择源单据！"), {}};
    s.allocateNoAmount = {2, QStringLiteral("请输入要付款的金额，"), QStringLiteral("付款金额必需小于等于未付款金额总和!")};
    s.allocateOver = {2, QStringLiteral("付款金额大于未付款总额，"), QStringLiteral("单据将无法保存，请调整付款金额！")};
    s.deleteFailureDetail = QStringLiteral("请重新登录软件再试！");
    return s;
}

} // namespace

const FundSide &receiptSide()
{
    // Built on first use and shared from then on, so pointers from kindOf stay valid.
    static const FundSide s = makeReceiptSide();
    return s;
}

const FundSide &paymentSide()
{
    static const FundSide s = makePaymentSide();
    return s;
}

SourceClass sourceClassOf(const FundSide &side, const QString &oldbillnum, const QString &oldbilltype)
{
    // Only the first four characters of the trimmed number are compared, without regard to case,
    // while the type text must match exactly. Example: "xsck0001" on the receipt side is Positive,
    // and a YSTZ bill typed 应收款减少 is Negative.
    const QString p = oldbillnum.trimmed().left(4);
    const QString t = oldbilltype.trimmed();
    auto is = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    auto among = [&](const QStringList &codes) {
        return std::any_of(codes.begin(), codes.end(), [&](const QString &c) { return is(p, c); });
    };
    const bool adjust = is(p, side.adjustCode);
    // Opening data (期初数据) is positive whatever its number.
    if (among(side.positiveCodes) || t == u"期初数据" || (adjust && t == side.adjustIncrease))
        return SourceClass::Positive;
    if (among(side.negativeCodes) || (adjust && t == side.adjustDecrease))
        return SourceClass::Negative;
    // Anything else is None, and checkFundLine then tests only the range.
    return SourceClass::None;
}

LineFault checkFundLine(SourceClass cls, double thisAmount, double open)
{
    // The range is tested first, whatever the class.
    if (!isLineFigure(thisAmount))
        return LineFault::OutOfRange;
    // Compared as stored, so that float noise of an allocation refuses nothing.
    if (cls == SourceClass::Positive) {
        if (amountAbove(thisAmount, open))
            return LineFault::OverOpen;
        if (amountAbove(0, thisAmount))
            return LineFault::WrongSign;
    } else if (cls == SourceClass::Negative) {
        if (amountAbove(open, thisAmount))
            return LineFault::OverOpen;
        if (amountAbove(thisAmount, 0))
            return LineFault::WrongSign;
    }
    return LineFault::None;
}

FundMessage lineFaultMessage(const FundSide &side, LineFault fault, bool onColumnExit, bool refund)
{
    switch (fault) {
    case LineFault::OutOfRange:
        // The range text names the this-amount column of the refund columns or of the normal ones.
        return {2, figureRangeMessage((refund ? side.refundColumns : side.columns).thisAmount), {}};
    case LineFault::OverOpen:
        return onColumnExit ? side.overOpenOnExit : side.overOpen;
    case LineFault::WrongSign:
        return onColumnExit ? side.wrongSignOnExit : side.wrongSign;
    case LineFault::None:
        break;
    }
    // None yields an empty message.
    return {};
}

bool mayAppendFundLine(int lineCount, const QString &currentOldbillnum)
{
    // A new line may be added to an empty grid, or when the current line already names a source
    // bill.
    return lineCount == 0 || !currentOldbillnum.trimmed().isEmpty();
}

double settledSum(const QVector<FundBillLine> &lines)
{
    double sum = 0;
    for (const FundBillLine &l : lines)
        sum += l.thisAmount;
    return sum;
}

bool settledSumMatches(double amount, double discount, const QVector<FundBillLine> &lines)
{
    // The discount counts as settled money. Example: an amount of 90 with a discount of 10 matches
    // lines settling 60 and 40.
    return amountsEqual(amount + discount, settledSum(lines));
}

namespace {

void dropLinesWithoutSource(QVector<FundBillLine> &lines)
{
    lines.removeIf([](const FundBillLine &l) { return l.oldbillnum.trimmed().isEmpty(); });
}

} // namespace

std::optional<double> settleInFull(QVector<FundBillLine> &lines, double discount)
{
    // Lines without a source bill are dropped first; with none left there is nothing to settle,
    // and the result is empty.
    dropLinesWithoutSource(lines);
    if (lines.isEmpty())
        return std::nullopt;
    // Only when nothing is settled yet does every line take its full open amount; amounts already
    // entered stay. The result is what to receive or pay: the settled sum less the discount.
    // Example: opens 60 and 40 with a discount of 10 give 90.
    if (amountsEqual(settledSum(lines), 0))
        for (FundBillLine &l : lines)
            l.thisAmount = l.no;
    return settledSum(lines) - discount;
}

Allocation allocateAmount(QVector<FundBillLine> &lines, double amount, double discount)
{
    Allocation a;
    if (lines.isEmpty())
        return a;
    // The pool to spread is the amount plus the discount, so the discount is spread as well.
    a.remaining = amount + discount;
    for (FundBillLine &l : lines) {
        // A remainder that rounds to 0 is spent: it would settle a line by noise.
        const bool left = !amountsEqual(a.remaining, 0);
        // Lines fill in order: a line is settled in full while the pool exceeds its open amount,
        // the next line gets the rest, and later lines get 0. Example: a pool of 100 over opens
        // 60, 50 and 30 gives 60, 40 and 0.
        if (left && a.remaining - l.no > 0) {
            l.thisAmount = l.no;
            a.remaining -= l.no;
        } else if (left) {
            l.thisAmount = a.remaining;
            a.remaining = 0;
        } else {
            l.thisAmount = 0;
        }
    }
    // Anything left after the last line means the total exceeds what the lines owe. Example: a
    // pool of 200 over opens 60 and 50 leaves 90, so overAllocated is set.
    a.overAllocated = amountAbove(a.remaining, 0);
    return a;
}

bool dropEmptyLines(const FundSide &side, QVector<FundBillLine> &lines,
                    const std::function<bool(const QString &question)> &ask)
{
    // n counts kept lines from 1, so each question names the line's place among the lines that
    // remain. i advances only on a kept line, because removeAt shifts the rest down.
    int n = 1;
    for (qsizetype i = 0; i < lines.size();) {
        if (lines[i].oldbillnum.trimmed().isEmpty()) {
            lines.removeAt(i);
        } else if (lines[i].thisAmount == 0) {
            // Declining any question stops at once with false; lines already removed stay removed.
            if (!ask(side.zeroLineQuestion(n)))
                return false;
            lines.removeAt(i);
        } else {
            ++n;
            ++i;
        }
    }
    return true;
}

QVector<AccountCheck> fundAccountChecks(const FundKind &kind, FundWrite write, const QString &account, double amount,
                                        const QString &storedAccount, double storedAmount)
{
    // What the bill does to its account: in kinds add the amount, out kinds
    // take it; a negative amount turns the direction.
    const double sign = kind.moneyIn ? 1 : -1;
    const double effect = sign * amount, storedEffect = sign * storedAmount;
    const QString acc = account.trimmed(), stored = storedAccount.trimmed();
    QVector<AccountCheck> checks;
    auto takenBack = [&] {
        // A deleted or moved bill that had added money to its stored account gets a kind-0 check
        // for that money leaving the account.
        if (!stored.isEmpty() && storedEffect > 0)
            checks.append({0, stored, storedEffect, 0});
    };
    // A bill with a negative effect gets a kind-0 check for -effect leaving the entered account.
    // Example: an out kind with amount 100 has effect -100, so it checks 100. An out kind with a
    // negative amount adds money and gets no check.
    auto leaves = [&] {
        if (!acc.isEmpty() && effect < 0)
            checks.append({0, acc, -effect, 0});
    };
    switch (write) {
    case FundWrite::New:
        leaves();
        break;
    case FundWrite::Delete:
        takenBack();
        break;
    case FundWrite::Edit:
        // An edit on the same account gives one check, kind 2 for in kinds and 1 for out kinds,
        // carrying the raw entered and stored amounts. A changed or missing stored account is
        // checked as a delete plus a new bill.
        if (!stored.isEmpty() && stored.compare(acc, Qt::CaseInsensitive) == 0) {
            checks.append({kind.moneyIn ? 2 : 1, acc, amount, storedAmount});
        } else {
            takenBack();
            leaves();
        }
        break;
    }
    return checks;
}

bool runAccountChecks(const QVector<AccountCheck> &checks)
{
    // Stops at the first failing check; later checks do not run.
    for (const AccountCheck &c : checks)
        if (!CheckAccountBalance(c.kind, c.account, c.newAmount, c.oldAmount))
            return false;
    return true;
}

QVector<BalanceRecalc> fundBalanceRecalcs(const QString &partyKind, int side, const QString &oldParty,
                                          const QString &party, const QString &oldAccount, const QString &account)
{
    // The list holds the current party, the old party if it differs after trimming and ignoring
    // case, the old account if it differs, and then the current account. Empty codes are skipped,
    // so an unchanged party appears once. Accounts get kind "bank" and side 0.
    QVector<BalanceRecalc> r;
    auto add = [&](const QString &kind, const QString &code, int s) {
        if (!code.trimmed().isEmpty())
            r.append({kind, code.trimmed(), s});
    };
    auto changed = [](const QString &a, const QString &b) {
        return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) != 0;
    };
    add(partyKind, party, side);
    if (changed(oldParty, party))
        add(partyKind, oldParty, side);
    if (changed(oldAccount, account))
        add(QStringLiteral("bank"), oldAccount, 0);
    add(QStringLiteral("bank"), account, 0);
    return r;
}

// ------------------------------------------------------------- adjustments

QString AdjustSide::logText(const QString &billnum, const QString &partyName) const
{
    return QStringLiteral("单号：") + billnum + (partyKind == u"gys" ? QStringLiteral(",供应商：") : QStringLiteral(",客户："))
           + partyName;
}

QString AdjustSide::navigationSql() const
{
    // Navigation reads bill numbers from the side's view, ordered by number.
    return QStringLiteral("select billnum from %1 order by billnum").arg(view);
}

const AdjustSide &receivableAdjustSide()
{
    // A positional aggregate: the field order of AdjustSide decides what each value means, so both
    // sides must list their values in the same order.
    static const AdjustSide s{QStringLiteral("应收款调整"),
                              QStringLiteral("YSTZ"),
                              QStringLiteral("B_Cwyskchange"),
                              QStringLiteral("Q_CwYskchange"),
                              QStringLiteral("khnum"),
                              QStringLiteral("khname"),
                              QStringLiteral("kh"),
                              QStringLiteral("客    户*："),
                              {QStringLiteral("应收款增加"), QStringLiteral("应收款减少")},
                              {QStringLiteral("增加金额*："), QStringLiteral("减少金额*：")},
                              FundMoneyKind::ReceivableIncrease,
                              FundMoneyKind::ReceivableDecrease,
                              1,
                              3,
                              QStringLiteral("应收余额 ："),
                              QStringLiteral("预收余额 ："),
                              QStringLiteral("请选择客户！"),
                              QStringLiteral("收款金额不能为零！"),
                              QStringLiteral("B_Getlist"),
                              QStringLiteral("该单据已执行收款操作，无法删除！"),
                              1,
                              QStringLiteral("othYsktz")};
    return s;
}

const AdjustSide &payableAdjustSide()
{
    static const AdjustSide s{QStringLiteral("应付款调整"),
                              QStringLiteral("YFTZ"),
                              QStringLiteral("B_Cwyfkchange"),
                              QStringLiteral("Q_CwYfkchange"),
                              QStringLiteral("gysnum"),
                              QStringLiteral("gysname"),
                              QStringLiteral("gys"),
                              QStringLiteral("供 应 商*："),
                              {QStringLiteral("应付款增加"), QStringLiteral("应付款减少")},
                              {QStringLiteral("增加金额*："), QStringLiteral("减少金额*：")},
                              FundMoneyKind::PayableIncrease,
                              FundMoneyKind::PayableDecrease,
                              2,
                              4,
                              QStringLiteral("应付余额 ："),
                              QStringLiteral("预付余额 ："),
                              QStringLiteral("请选择供应商！"),
                              QStringLiteral("付款金额不能为零！"),
                              QStringLiteral("B_Paylist"),
                              QStringLiteral("该单据已执行付款操作，无法删除！"),
                              0,
                              QStringLiteral("othYfktz")};
    return s;
}

QString adjustRangeMessage(const AdjustSide &side, const QString &type)
{
    // Only the exact second type text gets the decrease caption; any other type, an empty one
    // included, gets the increase caption.
    return figureRangeMessage(side.amountCaptions.value(type == side.types.value(1) ? 1 : 0));
}

std::optional<AdjustRefusal> checkAdjustSave(const AdjustSide &side, const QString &partyText, double amount,
                                             const QString &type)
{
    // Checks run party, then range, then above zero, and only the first refusal is returned.
    if (partyText.trimmed().isEmpty())
        return AdjustRefusal{side.missingParty, AdjustFocus::Party};
    if (!isLineFigure(amount))
        return AdjustRefusal{adjustRangeMessage(side, type), AdjustFocus::Amount};
    if (!(amount > 0))
        return AdjustRefusal{QStringLiteral("调整金额必需大于零！"), AdjustFocus::Amount};
    return std::nullopt;
}

FundMoneyKind adjustMoneyKind(const AdjustSide &side, const QString &type)
{
    // Only the exact first type text is an increase; everything else, an unknown text included, is
    // booked as the side's decrease.
    return type == side.types.value(0) ? side.increase : side.decrease;
}
