/*
 * Gathers the opening figures a fresh set of books starts from, and writes them back. The read
 * first loads customers and suppliers with their open-item and advance totals from GetOpenItemSum.
 * It then computes each account's balance, summing receipts and payments in units. Every figure is
 * then tested against what moneyUnits can hold, stopping at the first failure with a refusal text.
 * openingsRefusal gives precedence to a refusal from checkComputedBalances. The writer writes only
 * openings marked ok, through one prepared statement per table on the given connection.
 */
#include "period/openitems.h"

#include "period/storedfigures.h"

#include "shell/moneyunits.h"
#include "shell/sharedfunctions.h"
#include "shell/sqlfunctions.h"
#include "tradebills/balances.h"

// Both amounts are converted to units and subtracted. If either amount or the difference cannot be
// held, the result is NaN. For example, open 500.00 and advance 120.50 give 379.50.
double OpenItemParty::balance() const
{
    const std::optional<qint64> u = subtractUnits(moneyUnits(open), moneyUnits(advance));
    return u ? unitsMoney(*u) : qQNaN();
}

namespace {

// The party code is passed as the customer argument or the supplier argument, and the other is
// left empty. Customers use kinds 1 (open) and 3 (advance); suppliers use 2 and 4. Any failed read
// returns false with out partly filled.
bool readParties(const QString &sql, int openKind, int advanceKind, bool customers, QVector<OpenItemParty> *out)
{
    SqlQuery q;
    if (!OpenSQL(q, sql))
        return false;
    out->reserve(q.recordCount());
    for (q.first(); !q.eof(); q.next()) {
        OpenItemParty p;
        p.autoid = q.value(QStringLiteral("Autoid")).toLongLong();
        p.code = q.text(QStringLiteral("code"));
        p.name = q.text(QStringLiteral("name"));
        QString open, advance;
        const QString customer = customers ? p.code : QString();
        const QString supplier = customers ? QString() : p.code;
        if (!GetOpenItemSum(customer, supplier, openKind, open) || !GetOpenItemSum(customer, supplier, advanceKind, advance))
            return false;
        // Exact decimal texts: the nearest doubles keep every unit.
        p.open = open.toDouble();
        p.advance = advance.toDouble();
        out->push_back(p);
    }
    return true;
}

} // namespace

OpenItemOpenings readOpenItemOpenings()
{
    OpenItemOpenings o;
    // After a failed read, o keeps ok false and an empty refusal. openingsRefusal then has only
    // the computed-balance check to offer.
    if (!readParties(QStringLiteral("select Autoid,khnum as code,khname as name from T_kh order by Autoid"), 1, 3,
                     true, &o.customers)
        || !readParties(QStringLiteral("select Autoid,gysnum as code,gysname as name from T_gys order by Autoid"), 2,
                        4, false, &o.suppliers))
        return o;
    // Receipts and payments summed exactly at any size, as the account's
    // recomputation sums them: the opening is its balance to the unit.
    SqlQuery q;
    // Accounts with no V_BankAllList row still come back, with g and p null. A null orgbalance
    // counts as 0.
    if (!OpenSQL(q, QStringLiteral("select k.Autoid,k.num,k.Bankkey,coalesce(k.orgbalance,0) as orgbalance,a.g,a.p "
                                   "from T_bankkey k left join (select banknum,UnitsSum(GetSum) as g,"
                                   "UnitsSum(PaySum) as p from V_BankAllList group by banknum) a on k.num=a.banknum "
                                   "order by k.Autoid")))
        return o;
    for (q.first(); !q.eof(); q.next()) {
        // Example: orgbalance 1000.00, receipts 250.00 and payments 400.00 give 850.00.
        UnitsTotal balance(moneyUnits(q.number(QStringLiteral("orgbalance"))));
        balance += unitsOfSql(q.value(QStringLiteral("g")));
        balance -= unitsOfSql(q.value(QStringLiteral("p")));
        const QString code = q.text(QStringLiteral("num")), name = q.text(QStringLiteral("Bankkey"));
        // A balance the new books cannot hold leaves the openings unusable.
        if (!balance.value()) {
            o.refusal = storedFigureRefusal(QStringLiteral("结算账户"), code, name, QStringLiteral("期初余额"));
            return o;
        }
        o.accounts.push_back(
            {q.value(QStringLiteral("Autoid")).toLongLong(), code, name, unitsMoney(*balance.value())});
    }
    // They become balances of the new books: each must be one those can hold.
    const auto held = [](double x) { return moneyUnits(x).has_value(); };
    // Customers are checked before suppliers, each in Autoid order. Per party the order is open,
    // then advance, then the balance, so the caption names the first figure that cannot be held.
    for (const bool supplier : {false, true}) {
        const QString who = supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
        for (const OpenItemParty &p : supplier ? o.suppliers : o.customers) {
            QString caption;
            if (!held(p.open))
                caption = supplier ? QStringLiteral("期初应付") : QStringLiteral("期初应收");
            else if (!held(p.advance))
                caption = supplier ? QStringLiteral("期初预付") : QStringLiteral("期初预收");
            else if (!held(p.balance()))
                caption = QStringLiteral("期初余额");
            if (!caption.isEmpty()) {
                o.refusal = storedFigureRefusal(who, p.code, p.name, caption);
                return o;
            }
        }
    }
    // Runs every account balance through the same moneyUnits test the parties pass.
    for (const OpenItemAccount &a : o.accounts)
        if (!held(a.orgBalance)) {
            o.refusal =
                storedFigureRefusal(QStringLiteral("结算账户"), a.code, a.name, QStringLiteral("期初余额"));
            return o;
        }
    // Reached only when every read succeeded and every figure is held.
    o.ok = true;
    return o;
}

QString openingsRefusal(const OpenItemOpenings &openings)
{
    if (openings.ok)
        return QString();
    // The refusal for the books' computed balances is used only when that check could read and
    // found one. Otherwise the openings' own refusal is used, which is empty after a failed read.
    const StoredFigureCheck computed = checkComputedBalances();
    if (computed.read && !computed.refusal.isEmpty())
        return computed.refusal;
    return openings.refusal;
}

bool writeOpenItemOpenings(const OpenItemOpenings &openings, const QString &connectionName)
{
    // Openings that are not ok write nothing, not even a partial update.
    if (!openings.ok)
        return false;
    {
        // Each statement sits in its own block, which ends before the next table's statement is
        // built. The first failed exec returns false, and the updates already made are left to the
        // caller's transaction.
        SqlStatement kh(QStringLiteral("update T_kh set Qcys=?,Qcyus=?,Balances=? where Autoid=?"), connectionName);
        for (const OpenItemParty &p : openings.customers)
            if (!kh.exec({p.open, p.advance, p.balance(), p.autoid}))
                return false;
    }
    {
        SqlStatement gys(QStringLiteral("update T_gys set Qcyf=?,Qcyuf=?,balances=? where Autoid=?"), connectionName);
        for (const OpenItemParty &p : openings.suppliers)
            if (!gys.exec({p.open, p.advance, p.balance(), p.autoid}))
                return false;
    }
    SqlStatement bank(QStringLiteral("update T_bankkey set orgbalance=? where Autoid=?"), connectionName);
    for (const OpenItemAccount &a : openings.accounts)
        if (!bank.exec({a.orgBalance, a.autoid}))
            return false;
    return true;
}
