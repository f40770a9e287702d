/*
 * Builds the settlement-account reports' SQL and reads their frame figures. The balance list and
 * the movement detail are returned as statement text with their bound values, in placeholder
 * order, for a caller to run. readAccountOpening takes the detail's opening and closing from
 * AccountBalanceAt and rounds them. accountName looks up one code's name in T_bankkey. Amounts are
 * rounded inside the SQL by the bound decimal count.
 */
#include "tradequeries/accountreports.h"

#include "shell/sharedfunctions.h"

ReportStatement accountBalanceListStatement(int amountDecimals)
{
    // One grouped pass over the ledger, every account listed; its receipts
    // and payments summed exactly at any size, so an account shows the
    // balance its recomputation stores.
    return {QStringLiteral("select qc.num, qc.Bankkey as bankkey, qc.keynum, qc.rem as Rem, "
                           "Round(WideMoney(UnitsSub(UnitsAdd(WideUnits(coalesce(qc.orgbalance,0)),A1.GetSum1),"
                           "A1.PaySum1)),?) as Balancesum "
                           "from T_bankkey qc left join (select banknum, UnitsSum(Getsum) as GetSum1, "
                           "UnitsSum(Paysum) as PaySum1 from V_BankAllList group by banknum) A1 on qc.num=A1.banknum "
                           "order by qc.num"),
            {amountDecimals}};
}

ReportStatement accountMovementStatement(const QString &account, const QDate &start, const QDate &end,
                                         int amountDecimals)
{
    // The decimals are bound twice, once per Round, then the account, the start and the end as ISO
    // text, matching the five placeholders from left to right; >= and <= keep both end days.
    return {QStringLiteral("select billdate, billnum, billtype, paygettype, Round(Getsum,?) as Getsum, "
                           "Round(Paysum,?) as Paysum, zy, pjnum, ygname, bmname from Q_BankAlllist "
                           "where banknum=? and bankkey is not null and Billdate>=? and Billdate<=? "
                           "order by Billdate, Indate"),
            {amountDecimals, amountDecimals, account, start.toString(Qt::ISODate), end.toString(Qt::ISODate)}};
}

bool readAccountOpening(const QString &account, const QDate &start, const QDate &end, int amountDecimals,
                        StatementOpening &opening)
{
    // Reset first, so every true return that brings no figures leaves opening and closing at their
    // defaults.
    opening = {};
    // An empty code would sum every account: the detail shows one account or none.
    if (account.isEmpty())
        return true;
    const AccountBalance b = AccountBalanceAt({start, end, account});
    if (b.read == ReadResult::Failed)
        return false;
    // An unknown account code is not an error: the frame stays at zero and the detail still shows.
    if (b.read == ReadResult::NotFound)
        return true;
    // Opening is the stored opening plus receipts minus payments before the start; closing adds
    // the movements from start to end. Each is rounded only after the exact units become money.
    opening.opening = RoundDecimals(amountDecimals, b.opening());
    opening.closing = RoundDecimals(amountDecimals, b.closing());
    return true;
}

ReadResult accountName(const QString &account, QString &name)
{
    SqlQuery q;
    const ReadResult r = readFirstRow(q, QStringLiteral("select Bankkey from T_bankkey where num=?"), {account});
    // Cleared on NotFound and Failed, so the caller never keeps a stale name.
    name = r == ReadResult::Found ? q.text(QStringLiteral("Bankkey")) : QString();
    return r;
}
