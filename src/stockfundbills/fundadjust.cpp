/*
 * Holds the rules of the account fund adjustment that need no write: the type texts, the amount
 * caption, the money kind, the save checks, the balance checks a save or delete must pass, and the
 * account's ledger balance. Type handling is lenient: only the exact trimmed increase text counts
 * as an increase, and everything else counts as a decrease. fundAdjustKind turns the increase flag
 * into a FundKind, so the adjustment reuses fundAccountChecks, which receipts and payments also
 * use.
 */
#include "stockfundbills/fundadjust.h"

#include "tradebills/goodsbillrules.h"

#include "shell/dataaccess.h"
#include "tradebills/balances.h"
#include "tradebills/stockchecks.h"

namespace {

// Compares the trimmed text with the first type, so an empty or unknown type reads as a decrease.
bool isFundIncrease(const QString &type) { return type.trimmed() == fundAdjustTypes().value(0); }

// The adjustment as a kind of fund bill: an increase brings money in.
FundKind fundAdjustKind(bool increase)
{
    // Only text, moneyIn and money are set; the other FundKind fields keep their defaults.
    FundKind k;
    k.text = fundAdjustTypes().value(increase ? 0 : 1);
    k.moneyIn = increase;
    k.money = increase ? FundMoneyKind::AccountIncrease : FundMoneyKind::AccountDecrease;
    return k;
}

} // namespace

const QStringList &fundAdjustTypes()
{
    // Built once on the first call and returned by reference; index 0 is the increase and 1 the
    // decrease.
    static const QStringList t = {QStringLiteral("资金增加"), QStringLiteral("资金减少")};
    return t;
}

int fundAdjustTypeIndex(const QString &type) { return isFundIncrease(type) ? 0 : 1; }

QString fundAdjustAmountCaption(int typeIndex)
{
    // Any index but 1, an out-of-range one included, gets the increase caption.
    return typeIndex == 1 ? QStringLiteral("减少金额*：") : QStringLiteral("增加金额*：");
}

FundMoneyKind fundAdjustMoneyKind(const QString &type) { return fundAdjustKind(isFundIncrease(type)).money; }

// The checks run in a fixed order and only the first refusal is returned: range, then above zero,
// then account. Example: amount 0 with an empty account is refused on the amount, with focus
// Amount. The test is written as !(amount > 0), so any value that does not compare above zero is
// refused.
std::optional<FundAdjustRefusal> checkFundAdjustSave(double amount, const QString &accountText, const QString &type)
{
    if (!isLineFigure(amount))
        return FundAdjustRefusal{figureRangeMessage(fundAdjustAmountCaption(fundAdjustTypeIndex(type))),
                                 FundAdjustFocus::Amount};
    if (!(amount > 0))
        return FundAdjustRefusal{QStringLiteral("调整金额必需大于零！"), FundAdjustFocus::Amount};
    if (accountText.trimmed().isEmpty())
        return FundAdjustRefusal{QStringLiteral("请选择账户！"), FundAdjustFocus::Account};
    return std::nullopt;
}

QVector<AccountCheck> fundAdjustAccountChecks(FundWrite write, const QString &type, const QString &account,
                                              double amount, const QString &storedType, const QString &storedAccount,
                                              double storedAmount)
{
    // The stored type is read as leniently as the entered one.
    const bool in = isFundIncrease(type), storedIn = isFundIncrease(storedType);
    // The stored bill taken back, then the entered one written anew: a delete
    // and a new bill, each checked as such.
    auto takenBack = [&] {
        return fundAccountChecks(fundAdjustKind(storedIn), FundWrite::Delete, QString(), 0, storedAccount, storedAmount);
    };
    auto written = [&] { return fundAccountChecks(fundAdjustKind(in), FundWrite::New, account, amount, QString(), 0); };
    switch (write) {
    case FundWrite::New:
        return written();
    case FundWrite::Delete:
        return takenBack();
    case FundWrite::Edit:
        break;
    }
    // Accounts are compared trimmed and without regard to case, so " a01" and "A01" are the same
    // account.
    const QString acc = account.trimmed(), stored = storedAccount.trimmed();
    // An edit that moved the bill to another account, or has no stored account, is checked as the
    // stored bill deleted plus a new bill. Example: an increase of 100 moved from A to B checks
    // taking 100 out of A; B gets no check, because an increase brings money in.
    if (stored.isEmpty() || stored.compare(acc, Qt::CaseInsensitive) != 0)
        return takenBack() + written();
    // Same account and same direction give a single edit check of the entered amount against the
    // stored one.
    if (in == storedIn)
        return fundAccountChecks(fundAdjustKind(in), FundWrite::Edit, acc, amount, stored, storedAmount);
    // A stored increase turned into a decrease takes both out of the account;
    // the other way round only brings money in.
    if (!in)
        return {{3, acc, amount, storedAmount}};
    return {};
}

QString fundAdjustBalanceLabel(const std::optional<double> &balance)
{
    // Without a balance the label ends after the colon; a figure is formatted by stockFigureText.
    return QStringLiteral("账户余额 ：") + (balance ? stockFigureText(*balance) : QString());
}

// balance is set to 0 first, so after NotFound or Failed it still reads 0.
ReadResult ReadAccountLedgerBalance(const QString &account, double &balance)
{
    balance = 0;
    const QString code = account.trimmed();
    SqlQuery q;
    // Each sum is one range of the account's ledger index.
    const ReadResult r = readFirstRow(
        q,
        QStringLiteral("select coalesce(orgbalance,0) "
                       "+ coalesce((select sum(Getsum) from V_BankAllList where banknum=?),0) "
                       "- coalesce((select sum(Paysum) from V_BankAllList where banknum=?),0) as BalanceSum "
                       "from T_bankkey where num=?"),
        {code, code, code});
    // A failed read is shown here, so callers only need to look at the result.
    if (r == ReadResult::Failed)
        ShowReadFailure(q);
    else if (r == ReadResult::Found)
        balance = q.number(QStringLiteral("BalanceSum"));
    return r;
}

QString fundAdjustLogText(const QString &billnum, const QString &accountName)
{
    return QStringLiteral("单号：") + billnum + QStringLiteral(",账户：") + accountName;
}
