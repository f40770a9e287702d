/*
 * Holds the fund transfer's input checks, balance checks and ledger rows, apart from the window
 * and the writer. checkFundTransfer refuses bad input before anything is read. readStoredTransfer
 * fetches the stored header that an edit or delete compares against. transferAccountChecks turns
 * the new and stored accounts into CheckAccountBalance calls. transferMoneyRows builds the two
 * ledger rows through fillFundMoney, and transferLogText words the log entry.
 */
#include "stockfundbills/fundtransfer.h"

#include "tradebills/goodsbillrules.h"

#include "shell/dataaccess.h"
#include "stockfundbills/fundmoney.h"
#include "tradebills/tradesave.h"

namespace {

// Account codes are matched ignoring case and surrounding spaces. The name comparison in
// checkFundTransfer is exact after trimming.
bool sameTransferAccount(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<FundTransferRefusal> checkFundTransfer(double amount, const QString &outText, const QString &inText)
{
    if (!isLineFigure(amount))
        return FundTransferRefusal{figureRangeMessage(QStringLiteral("调拨金额")), TransferFocus::Amount};
    // The negated comparison also refuses NaN, which amount <= 0 would let through.
    if (!(amount > 0))
        return FundTransferRefusal{QStringLiteral("调拨金额必需大于零！"), TransferFocus::Amount};
    if (outText.trimmed().isEmpty())
        return FundTransferRefusal{QStringLiteral("请选择转出账户！"), TransferFocus::OutAccount};
    if (inText.trimmed().isEmpty())
        return FundTransferRefusal{QStringLiteral("请选择转入账户！"), TransferFocus::InAccount};
    // The names shown are compared: two accounts never share a name.
    if (outText.trimmed() == inText.trimmed())
        return FundTransferRefusal{QStringLiteral("转出账户与转入账户不能为同一个账户！"), TransferFocus::OutAccount};
    return std::nullopt;
}

QVector<AccountCheck> transferAccountChecks(FundWrite write, const QString &outAccount, const QString &inAccount,
                                            double amount, const StoredTransfer &stored)
{
    const QString out = outAccount.trimmed(), in = inAccount.trimmed();
    QVector<AccountCheck> checks;
    switch (write) {
    case FundWrite::New:
        checks.append({0, out, amount, 0});
        break;
    case FundWrite::Edit:
        // Example: stored out A, in B, 100, edited to out A, in C, 80, gives {1, A, 80, 100} then
        // {0, B, 100, 0}. B loses the 100 it received.
        if (sameTransferAccount(stored.outAccount, out))
            checks.append({1, out, amount, stored.amount});
        else
            checks.append({0, out, amount, 0});
        // The former in-account gives the old transfer back; the same one must
        // still cover it after the change.
        if (sameTransferAccount(stored.inAccount, in))
            checks.append({2, in, amount, stored.amount});
        else
            checks.append({0, stored.inAccount.trimmed(), stored.amount, 0});
        break;
    case FundWrite::Delete:
        // Only the in-account is checked: taking the transfer back lowers it, while the
        // out-account gets its money back.
        checks.append({0, stored.inAccount.trimmed(), stored.amount, 0});
        break;
    }
    return checks;
}

QVector<MoneyLedgerRow> transferMoneyRows(const FundTransfer &bill, const QString &billnum, const QString &indate)
{
    // A null QString becomes an empty one; empty non-null text passes unchanged.
    auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    QVector<MoneyLedgerRow> rows;
    for (const bool out : {true, false}) {
        MoneyLedgerRow r = billMoneyRow(bill.billdate, billnum, QString(), QString(), indate, text(bill.zy),
                                        text(bill.pjnum), text(bill.ygnum), text(bill.bmnum));
        // Set before fillFundMoney. Both transfer kinds name an account, so fillFundMoney keeps
        // banknum.
        r.banknum = (out ? bill.outAccount : bill.inAccount).trimmed();
        fillFundMoney(r, out ? FundMoneyKind::TransferOut : FundMoneyKind::TransferIn, bill.amount);
        rows.append(r);
    }
    return rows;
}

QString transferLogText(const QString &billnum, const QString &outName, const QString &inName)
{
    return QStringLiteral("单号：") + billnum + QStringLiteral(",调出账户：") + outName + QStringLiteral(",调入账户：")
           + inName;
}

ReadResult readStoredTransfer(const QString &billnum, StoredTransfer &stored)
{
    // Cleared first, so a read that finds no row or fails leaves empty accounts and amount 0
    // rather than the caller's old values.
    stored = StoredTransfer{};
    SqlQuery q;
    const ReadResult r = readCheckRow(q, QStringLiteral("select Inbanknum, Outbanknum, dbsum from B_Cwbankdb where Billnum=?"),
                                      {billnum.trimmed()});
    if (r == ReadResult::Found) {
        stored.inAccount = q.text(QStringLiteral("Inbanknum")).trimmed();
        stored.outAccount = q.text(QStringLiteral("Outbanknum")).trimmed();
        stored.amount = q.number(QStringLiteral("dbsum"));
    }
    return r;
}
