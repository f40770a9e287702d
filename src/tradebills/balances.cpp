#include "tradebills/balances.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"

#include <QStringList>

double receivableOf(double opening, const BalanceSums &s) { return opening - s.get + s.pay - s.discount - s.writeOff; }
double advanceOf(double opening, const BalanceSums &s) { return opening + s.get - s.pay - s.writeOff; }
double payableOf(double opening, const BalanceSums &s) { return opening + s.get - s.pay - s.discount - s.writeOff; }
double prepaymentOf(double opening, const BalanceSums &s) { return opening + s.pay - s.get - s.writeOff; }
double accountBalanceOf(double opening, double get, double pay) { return opening + get - pay; }

namespace {

// Balances have always been stored through their text of 15 significant
// digits, which drops the last-bit noise of a long sum.
double asStored(double x) { return QString::number(x, 'g', 15).toDouble(); }

struct PartySide
{
    const char16_t *table;       // master table
    const char16_t *codeColumn;  // its code column, also the ledger's party column
    const char16_t *opening;     // opening value of this side
    const char16_t *otherStored; // stored value of the other side
    const char16_t *target;      // column this side writes
    const char16_t *ownRows;     // the side's own ledger rows
    const char16_t *writeOffSum; // column summed over the write-off rows
    bool receivableSide;         // BalSum := this - other, else other - this
};

// One pass over the party's rows through the (party, NoAccount) index: every
// figure is a filtered sum of the same rows.
const PartySide sides[2][2] = {
    {
        {u"T_kh", u"khnum", u"Qcys", u"YusSum", u"YsSum", u"PayGettype<>'预收款' and billtype<>'核销单'", u"Paysum",
         true},
        {u"T_kh", u"khnum", u"Qcyus", u"YsSum", u"YusSum", u"PayGettype='预收款' and billtype<>'核销单'", u"Paysum",
         false},
    },
    {
        {u"T_gys", u"gysnum", u"Qcyf", u"YufSum", u"YfSum", u"PayGettype<>'预付款' and billtype<>'核销单'", u"Getsum",
         true},
        {u"T_gys", u"gysnum", u"Qcyuf", u"YfSum", u"YufSum", u"PayGettype='预付款' and billtype<>'核销单'", u"Getsum",
         false},
    },
};

bool recalcParty(bool supplier, int side, const QString &code)
{
    const PartySide &p = sides[supplier ? 1 : 0][side];
    const QString table = QString::fromUtf16(p.table);
    const QString codeColumn = QString::fromUtf16(p.codeColumn);
    const QString own = QString::fromUtf16(p.ownRows);
    // Every name below is a constant of this file; the code is bound.
    const QString sql =
        QStringLiteral("select (select %1 from %3 where %4=?),(select %2 from %3 where %4=?),"
                       "sum(case when %5 then Paysum end),sum(case when %5 then Getsum end),"
                       "sum(case when %5 then yhsum end),sum(case when billtype='核销单' then %6 end) "
                       "from V_BankAllList where %4=? and NoAccount=0")
            .arg(QString::fromUtf16(p.opening), QString::fromUtf16(p.otherStored), table, codeColumn, own,
                 QString::fromUtf16(p.writeOffSum));
    SqlStatement &q = engineStatement(sql);
    if (!q.exec({code, code, code}))
        return false;
    // A missing sum or master value counts 0.
    double figures[6] = {};
    while (q.nextRow())
        for (int c = 0; c < 6; ++c)
            figures[c] = q.value(c).toDouble();
    const double opening = figures[0];
    const double other = figures[1];
    const BalanceSums sums{figures[2], figures[3], figures[4], figures[5]};

    double value;
    if (!supplier)
        value = side == 0 ? receivableOf(opening, sums) : advanceOf(opening, sums);
    else
        value = side == 0 ? payableOf(opening, sums) : prepaymentOf(opening, sums);
    const double balance = p.receivableSide ? value - other : other - value;
    return engineStatement(
               QStringLiteral("update %1 set %2=?,BalSum=? where %3=?").arg(table, QString::fromUtf16(p.target), codeColumn))
        .exec({asStored(value), asStored(balance), code});
}

// Both sides from one read of the party's rows: the covering
// (party, NoAccount, billtype, PayGettype, sums) index answers it alone.
bool recalcBothSides(bool supplier, const QString &code)
{
    const PartySide &first = sides[supplier ? 1 : 0][0];
    const PartySide &second = sides[supplier ? 1 : 0][1];
    const QString table = QString::fromUtf16(first.table);
    const QString codeColumn = QString::fromUtf16(first.codeColumn);
    const QString own0 = QString::fromUtf16(first.ownRows);
    const QString own1 = QString::fromUtf16(second.ownRows);
    const QString sql =
        QStringLiteral("select (select %1 from %3 where %4=?),(select %2 from %3 where %4=?),"
                       "sum(case when %5 then Paysum end),sum(case when %5 then Getsum end),"
                       "sum(case when %5 then yhsum end),"
                       "sum(case when %6 then Paysum end),sum(case when %6 then Getsum end),"
                       "sum(case when %6 then yhsum end),sum(case when billtype='核销单' then %7 end) "
                       "from V_BankAllList where %4=? and NoAccount=0")
            .arg(QString::fromUtf16(first.opening), QString::fromUtf16(second.opening), table, codeColumn, own0, own1,
                 QString::fromUtf16(first.writeOffSum));
    SqlStatement &q = engineStatement(sql);
    if (!q.exec({code, code, code}))
        return false;
    double f[9] = {};
    while (q.nextRow())
        for (int c = 0; c < 9; ++c)
            f[c] = q.value(c).toDouble();
    const BalanceSums sums0{f[2], f[3], f[4], f[8]};
    const BalanceSums sums1{f[5], f[6], f[7], f[8]};
    const double value0 = asStored(supplier ? payableOf(f[0], sums0) : receivableOf(f[0], sums0));
    const double value1 = supplier ? prepaymentOf(f[1], sums1) : advanceOf(f[1], sums1);
    // As the second side's recompute leaves it: the stored first side less the second.
    const double balance = asStored(value0 - value1);
    return engineStatement(QStringLiteral("update %1 set %2=?,%3=?,BalSum=? where %4=?")
                               .arg(table, QString::fromUtf16(first.target), QString::fromUtf16(second.target), codeColumn))
        .exec({value0, asStored(value1), balance, code});
}

bool recalcAccount(const QString &code)
{
    SqlStatement &q = engineStatement(QStringLiteral(
        "select (select orgbalance from T_bankkey where num=?),sum(Getsum),sum(Paysum) from V_BankAllList where banknum=?"));
    if (!q.exec({code, code}))
        return false;
    double figures[3] = {};
    while (q.nextRow())
        for (int c = 0; c < 3; ++c)
            figures[c] = q.value(c).toDouble();
    const double balance = accountBalanceOf(figures[0], figures[1], figures[2]);
    return engineStatement(QStringLiteral("update T_bankkey set balance=? where num=?")).exec({asStored(balance), code});
}

} // namespace

bool RecalcBalance(const QString &kind, const QString &code, int side)
{
    Transaction tx;
    bool ok = true;
    if (kind == QLatin1String("bank"))
        ok = recalcAccount(code);
    else if ((kind == QLatin1String("kh") || kind == QLatin1String("gys")) && (side == 0 || side == 1))
        ok = recalcParty(kind == QLatin1String("gys"), side, code);
    return ok && tx.commit();
}

bool RecalcPartyBalances(const QString &kind, const QString &code)
{
    Transaction tx;
    bool ok = true;
    if (kind == QLatin1String("kh") || kind == QLatin1String("gys"))
        ok = recalcBothSides(kind == QLatin1String("gys"), code);
    return ok && tx.commit();
}

bool GetOpenItemSum(const QString &customer, const QString &supplier, int kind, QString &result)
{
    result = QStringLiteral("0");
    QString sql;
    QString code;
    switch (kind) {
    case 1:
        sql = QStringLiteral("select coalesce(sum(Noget),0) from Q_notget where khnum=? and Noget<>0");
        code = customer;
        break;
    case 3:
        sql = QStringLiteral("select coalesce(sum(entsum),0) from Q_PreGet where khnum=? and entsum<>0");
        code = customer;
        break;
    case 2:
        sql = QStringLiteral("select coalesce(sum(NoPay),0) from Q_notPay where gysnum=? and NoPay<>0");
        code = supplier;
        break;
    case 4:
        sql = QStringLiteral("select coalesce(sum(entsum),0) from Q_PrePay where gysnum=? and entsum<>0");
        code = supplier;
        break;
    default:
        return true;
    }
    SqlQuery q;
    if (!OpenSQL(q, sql, {code}) || !q.first())
        return false;
    result = stockFigureText(q.valueAt(0, 0).toDouble());
    return true;
}

bool CheckAccountBalance(int kind, const QString &account, double newAmount, double oldAmount)
{
    SqlQuery q;
    if (!OpenSQL(q, QStringLiteral("select bankkey,balance from T_bankkey where num=?"), {account}))
        return false;
    if (q.isEmpty())
        return true;
    const double b = q.number(QStringLiteral("balance"));
    bool passes;
    double shownBalance, shownAmount;
    switch (kind) {
    case 0:
        passes = b >= newAmount, shownBalance = b, shownAmount = newAmount;
        break;
    case 1:
        passes = b + oldAmount >= newAmount, shownBalance = b + oldAmount, shownAmount = newAmount;
        break;
    case 2:
        passes = b + newAmount >= oldAmount, shownBalance = b + newAmount, shownAmount = oldAmount;
        break;
    case 3:
        passes = b >= newAmount + oldAmount, shownBalance = b, shownAmount = newAmount + oldAmount;
        break;
    default:
        return true;
    }
    if (passes || !SettingFlag(QStringLiteral("Colum5")))
        return true;
    ShowInfo(QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0") + (kind == 0 ? QString() : QStringLiteral("。"))
             + QStringLiteral("\r\r账户：") + account + QStringLiteral(" / ") + q.text(QStringLiteral("bankkey")).trimmed()
             + QStringLiteral("\r\r账户余额:") + stockFigureText(RoundDecimals(2, shownBalance))
             + QStringLiteral("，本次支出：") + stockFigureText(shownAmount));
    return false;
}

namespace {

bool codesOf(const QString &sql, QStringList *codes)
{
    SqlQuery q;
    if (!q.open(sql))
        return false;
    for (q.first(); !q.eof(); q.next())
        codes->append(q.text(q.fieldName(0)).trimmed());
    return true;
}

bool recalcEverything()
{
    Transaction tx;
    QStringList customers, suppliers, accounts;
    if (!codesOf(QStringLiteral("select khnum from T_kh order by Autoid"), &customers)
        || !codesOf(QStringLiteral("select gysnum from T_gys order by Autoid"), &suppliers)
        || !codesOf(QStringLiteral("select num from T_bankkey order by Autoid"), &accounts))
        return false;
    for (const QString &c : customers)
        if (!RecalcPartyBalances(QStringLiteral("kh"), c))
            return false;
    for (const QString &s : suppliers)
        if (!RecalcPartyBalances(QStringLiteral("gys"), s))
            return false;
    for (const QString &a : accounts)
        if (!RecalcBalance(QStringLiteral("bank"), a, 0))
            return false;
    return tx.commit();
}

} // namespace

bool RecalcAllBalances()
{
    if (AskUser(2, QStringLiteral("确定要重算往来余额?"), QStringLiteral("确认提示")) != 1)
        return false;
    ShowWait(QStringLiteral("正在重算往来余额......"), 1);
    if (!recalcEverything()) {
        ShowMsg(3, 1, QStringLiteral("往来余额重算失败！"));
        return false;
    }
    ShowInfo(QStringLiteral("往来余额重算完成！"));
    return true;
}
