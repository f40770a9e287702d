/*
 * Holds the three other-bill descriptions and the database-free rules shared by those bills. These
 * are the walk over lines before a save, the range checks on amounts, the account checks a save or
 * delete needs, one ledger row per line, and the read of a saved bill's lines. Each kind function
 * builds its OtherBillKind once in a function-local static and hands out a reference, so every
 * caller shares one description. On a save, otherBillTotal gives the header amount,
 * otherBillAccountChecks the balance checks and otherBillMoneyRows the ledger rows.
 */
#include "stockfundbills/otherbills.h"

#include "tradebills/goodsbillrules.h"

#include "shell/dataaccess.h"
#include "shell/moneyunits.h"
#include "tradebills/tradesave.h"

namespace otherbills {

// Compared trimmed and case-insensitively, so " b01" and "B01" count as one account.
bool sameAccount(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// An edit's text as stored: "" for an empty one, never NULL.
QString stored(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

} // namespace otherbills

// n is the position among the lines kept so far, as cleanOtherBillLines counts it.
QString OtherBillKind::zeroLineQuestion(int n) const
{
    return QStringLiteral("第") + QString::number(n) + QStringLiteral("条单据的") + zeroWord
           + QStringLiteral("金额为 0 ，是否删除？");
}

// The same account label is used for every kind, the receipt included.
QString OtherBillKind::logText(const QString &billnum, const QString &accountName) const
{
    return QStringLiteral("单号：") + billnum + QStringLiteral(",付款账户：") + accountName;
}

const OtherBillKind &otherReceiptKind()
{
    // The lambda runs on the first call only; fields it leaves alone keep the struct's defaults.
    static const OtherBillKind k = [] {
        OtherBillKind b;
        b.caption = b.billTitle = QStringLiteral("其他收款单");
        b.code = QStringLiteral("QTSK");
        b.header = QStringLiteral("B_Othget");
        b.lines = QStringLiteral("B_othgetlist");
        b.headerView = QStringLiteral("Q_othget");
        b.lineView = QStringLiteral("Q_othgetlist");
        b.amountColumn = QStringLiteral("Getsum");
        b.itemColumn = QStringLiteral("intype");
        b.lineAmountColumn = QStringLiteral("unitsum");
        // Only the receipt sets moneyIn, which makes otherBillAccountChecks check money taken back
        // instead of money paid out.
        b.moneyIn = true;
        b.money = FundMoneyKind::OtherReceipt;
        b.picker = OtherItemPicker::Income;
        b.zeroWord = QStringLiteral("收款");
        b.itemCaption = QStringLiteral("收款项目*");
        b.amountCaption = QStringLiteral("收款金额*");
        b.numberWidth = 51, b.itemWidth = 203, b.amountWidth = 146, b.remWidth = 173;
        b.deleteFailureDetail = QStringLiteral("请重新登录软件再试！");
        b.objectName = QStringLiteral("Bill_othgetfrm");
        return b;
    }();
    return k;
}

const OtherBillKind &otherPaymentKind()
{
    // Built the same way as the receipt; moneyIn stays false, so the total is checked as money
    // leaving the account.
    static const OtherBillKind k = [] {
        OtherBillKind b;
        b.caption = b.billTitle = QStringLiteral("其他付款单");
        b.code = QStringLiteral("QTFK");
        b.header = QStringLiteral("B_Othpay");
        b.lines = QStringLiteral("B_othPaylist");
        b.headerView = QStringLiteral("Q_othPay");
        b.lineView = QStringLiteral("Q_othPaylist");
        b.amountColumn = QStringLiteral("Paysum");
        b.itemColumn = QStringLiteral("outtype");
        b.lineAmountColumn = QStringLiteral("Outunitsum");
        b.money = FundMoneyKind::OtherPayment;
        b.picker = OtherItemPicker::Expense;
        b.zeroWord = QStringLiteral("付款");
        b.itemCaption = QStringLiteral("支出项目*");
        b.amountCaption = QStringLiteral("付款金额*");
        b.numberWidth = 37, b.itemWidth = 213, b.amountWidth = 115, b.remWidth = 198;
        // The only kind that turns browseRefusal off.
        b.browseRefusal = false;
        b.deleteFailureDetail = QStringLiteral("请重新登录软件后再试！");
        b.objectName = QStringLiteral("Bill_othpayfrm");
        return b;
    }();
    return k;
}

const OtherBillKind &feeBillKind()
{
    static const OtherBillKind k = [] {
        OtherBillKind b;
        // Unlike the other two kinds, caption and billTitle differ here.
        b.caption = QStringLiteral("费用支出单");
        b.billTitle = QStringLiteral("费用单");
        b.code = QStringLiteral("FYZC");
        b.header = QStringLiteral("B_Othfare");
        b.lines = QStringLiteral("B_othfarelist");
        b.headerView = QStringLiteral("Q_othfare");
        b.lineView = QStringLiteral("Q_othfarelist");
        b.amountColumn = QStringLiteral("Paysum");
        b.itemColumn = QStringLiteral("faretype");
        b.lineAmountColumn = QStringLiteral("unitsum");
        // Without parties the header gets no gysnum and khnum columns, and the ledger rows get no
        // parties.
        b.parties = false;
        b.money = FundMoneyKind::FeePayment;
        b.picker = OtherItemPicker::Fee;
        b.zeroWord = QStringLiteral("费用");
        b.itemCaption = QStringLiteral("费用项目*");
        b.amountCaption = QStringLiteral("费用金额*");
        b.numberWidth = 46, b.itemWidth = 259, b.amountWidth = 183, b.remWidth = 209;
        b.lookupPartyPanels = 3;
        b.deleteFailureDetail = QStringLiteral("请重新登录软件后再试！");
        b.objectName = QStringLiteral("Bill_othfarefrm");
        return b;
    }();
    return k;
}

bool cleanOtherBillLines(const OtherBillKind &kind, QVector<OtherBillLine> &lines,
                         const std::function<bool(const QString &question)> &ask)
{
    // n numbers kept lines only. Example: lines A 5, blank 3, B 0, C 2 keep A as 1; the blank goes
    // silently; B is asked about as 2; once B is dropped, C is 2.
    int n = 1;
    // i advances only past a kept line, because removeAt shifts the next line into slot i.
    for (qsizetype i = 0; i < lines.size();) {
        if (lines[i].item.trimmed().isEmpty()) {
            lines.removeAt(i);
        } else if (lines[i].amount == 0) {
            // A refusal returns at once, with the lines already removed gone from the caller's
            // vector.
            if (!ask(kind.zeroLineQuestion(n)))
                return false;
            lines.removeAt(i);
        } else {
            ++n;
            ++i;
        }
    }
    return true;
}

std::optional<QString> otherLineFigureRefusal(const OtherBillKind &kind, double amount)
{
    // isLineFigure decides the per-line range; the message names the kind's amount caption.
    if (isLineFigure(amount))
        return std::nullopt;
    return figureRangeMessage(kind.amountCaption);
}

std::optional<QString> otherBillFigureRefusal(const OtherBillKind &kind, const QVector<OtherBillLine> &lines)
{
    // n counts every line with an item, zero amounts included.
    int n = 0;
    double total = 0; // the header's amount and what the account moves by
    for (const OtherBillLine &l : lines) {
        if (l.item.trimmed().isEmpty())
            continue; // dropped by the save's walk
        ++n;
        std::optional<QString> refusal = otherLineFigureRefusal(kind, l.amount);
        // The total grows before the range test, so the named line is the one that carries the sum
        // out of range; a line's own refusal takes precedence over the total's.
        total += l.amount;
        if (!refusal && !moneyUnits(total))
            refusal = figureRangeMessage(QStringLiteral("合计") + kind.amountCaption);
        if (refusal)
            return QStringLiteral("第") + QString::number(n) + QStringLiteral("条单据的") + *refusal;
    }
    return std::nullopt;
}

double otherBillTotal(const QVector<OtherBillLine> &lines)
{
    // Sums every line, with or without an item.
    double total = 0;
    for (const OtherBillLine &l : lines)
        total += l.amount;
    return total;
}

QVector<AccountCheck> otherBillAccountChecks(const OtherBillKind &kind, FundWrite write, const QString &account,
                                             double total, const QString &storedAccount, double storedAmount)
{
    // Both accounts are trimmed before the comparison and before they go into the checks.
    const QString acc = account.trimmed(), old = storedAccount.trimmed();
    QVector<AccountCheck> checks;
    if (kind.moneyIn) {
        switch (write) {
        case FundWrite::New:
            break;
        case FundWrite::Edit:
            // Moving the receipt to another account checks only the former one, which loses the
            // stored amount; the new account only gains. On the same account the check gets both
            // the new total and the stored amount.
            if (!otherbills::sameAccount(acc, old)) {
                if (!old.isEmpty())
                    checks.append({0, old, storedAmount, 0}); // the former account loses the receipt
            } else if (!acc.isEmpty()) {
                checks.append({2, acc, total, storedAmount});
            }
            break;
        case FundWrite::Delete:
            if (!old.isEmpty())
                checks.append({0, old, storedAmount, 0});
            break;
        }
        return checks;
    }
    // For money out, a delete returns money and an empty account has nothing to check.
    if (acc.isEmpty() || write == FundWrite::Delete)
        return checks;
    // On the same account the stored amount goes along with the total; otherwise the full total is
    // checked with 0 as the prior amount.
    if (write == FundWrite::Edit && otherbills::sameAccount(acc, old))
        checks.append({1, acc, total, storedAmount});
    else
        checks.append({0, acc, total, 0});
    return checks;
}

QVector<MoneyLedgerRow> otherBillMoneyRows(const OtherBillKind &kind, const OtherBill &bill, const QString &billnum,
                                           const QString &indate)
{
    using otherbills::stored;
    QVector<MoneyLedgerRow> rows;
    for (const OtherBillLine &l : bill.lines) {
        // Every text goes through stored so none is null, except that a kind without parties
        // passes QString() for both.
        MoneyLedgerRow r = billMoneyRow(bill.billdate, billnum, kind.parties ? stored(bill.khnum.trimmed()) : QString(),
                                        kind.parties ? stored(bill.gysnum.trimmed()) : QString(), indate,
                                        stored(l.rem), stored(bill.pjnum), stored(bill.ygnum), stored(bill.bmnum));
        r.banknum = stored(bill.account.trimmed());
        // fillFundMoney places the line's amount according to the kind's money kind.
        fillFundMoney(r, kind.money, l.amount);
        r.PayGettype = stored(l.item.trimmed());
        rows.append(r);
    }
    return rows;
}

ReadResult readOtherBillLines(const OtherBillKind &kind, const QString &billnum, QVector<OtherBillLine> &lines)
{
    // Cleared first, so a failed read leaves the vector empty.
    lines.clear();
    SqlQuery q;
    // Column and table names come from the kind; only the number is bound. Equal row numbers fall
    // back to Autoid order.
    if (!q.open(QStringLiteral("select %1, %2, rem from %3 where Billnum=? order by Rownum, Autoid")
                    .arg(kind.itemColumn, kind.lineAmountColumn, kind.lines),
                {billnum.trimmed()})) {
        ShowReadFailure(q);
        return ReadResult::Failed;
    }
    for (int r = 0; r < q.recordCount(); ++r)
        lines.append({q.valueAt(r, 0).toString(), q.valueAt(r, 1).toDouble(), q.valueAt(r, 2).toString()});
    // A bill with no lines reads as NotFound rather than an empty Found.
    return lines.isEmpty() ? ReadResult::NotFound : ReadResult::Found;
}
