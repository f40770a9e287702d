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

// Ledger amounts carry 4 decimals, so 6 keeps every exact balance and drops a
// long sum's float noise; every path stores its figures through this alone.
constexpr int BalanceDecimals = 6;
double asStored(double x) { return RoundDecimals(BalanceDecimals, x); }

struct PartySide
{
    const char16_t *table;       // master table
    const char16_t *codeColumn;  // its code column, also the ledger's party column
    const char16_t *opening;     // opening value of this side
    const char16_t *otherStored; // stored value of the other side
    const char16_t *target;      // column this side writes
    bool receivableSide;         // BalSum := this - other, else other - this
};

// A side's own rows are those not of the advance kind (side 0) or of it
// (side 1), write-offs aside; write-offs count on both sides (Paysum of a
// customer's, Getsum of a supplier's).
const PartySide sides[2][2] = {
    {
        {u"T_kh", u"khnum", u"Qcys", u"YusSum", u"YsSum", true},
        {u"T_kh", u"khnum", u"Qcyus", u"YsSum", u"YusSum", false},
    },
    {
        {u"T_gys", u"gysnum", u"Qcyf", u"YufSum", u"YfSum", true},
        {u"T_gys", u"gysnum", u"Qcyuf", u"YfSum", u"YufSum", false},
    },
};

// The party's rows summed per (billtype, PayGettype): the covering
// (party, NoAccount, billtype, PayGettype, sums) index hands them over in
// that order, so one pass over it gives both sides without a comparison
// per row and figure. A missing value (NULL) matches no side, as in SQL.
struct PartyFigures
{
    BalanceSums own[2]; // side 0 and side 1 (write-offs in both)
};

bool readPartyFigures(bool supplier, const QString &code, PartyFigures &out)
{
    const PartySide &first = sides[supplier ? 1 : 0][0];
    SqlStatement &q = engineStatement(
        QStringLiteral("select billtype, PayGettype, sum(Paysum), sum(Getsum), sum(yhsum) from V_BankAllList "
                       "where %1=? and NoAccount=0 group by billtype, PayGettype")
            .arg(QString::fromUtf16(first.codeColumn)));
    if (!q.exec({code}))
        return false;
    const QString writeOff = QStringLiteral("核销单");
    const QString advance = supplier ? QStringLiteral("预付款") : QStringLiteral("预收款");
    double writeOffSum = 0;
    out = {};
    while (q.nextRow()) {
        const QVariant billtype = q.value(0), kind = q.value(1);
        const double pay = q.value(2).toDouble(), get = q.value(3).toDouble(), discount = q.value(4).toDouble();
        if (billtype.isNull())
            continue;
        if (billtype.toString().compare(writeOff, Qt::CaseInsensitive) == 0) {
            writeOffSum += supplier ? get : pay;
            continue;
        }
        if (kind.isNull())
            continue;
        BalanceSums &s = out.own[kind.toString().compare(advance, Qt::CaseInsensitive) == 0 ? 1 : 0];
        s.pay += pay;
        s.get += get;
        s.discount += discount;
    }
    out.own[0].writeOff = out.own[1].writeOff = writeOffSum;
    return true;
}

// Two values of the party's master row; 0 when missing.
bool masterValues(const PartySide &p, const char16_t *column1, const char16_t *column2, const QString &code,
                  double &value1, double &value2)
{
    SqlStatement &q = engineStatement(QStringLiteral("select %1, %2 from %3 where %4=?")
                                          .arg(QString::fromUtf16(column1), QString::fromUtf16(column2),
                                               QString::fromUtf16(p.table), QString::fromUtf16(p.codeColumn)));
    if (!q.exec({code}))
        return false;
    value1 = value2 = 0;
    while (q.nextRow()) {
        value1 = q.value(0).toDouble();
        value2 = q.value(1).toDouble();
    }
    return true;
}

double sideValue(bool supplier, int side, double opening, const BalanceSums &sums)
{
    if (!supplier)
        return side == 0 ? receivableOf(opening, sums) : advanceOf(opening, sums);
    return side == 0 ? payableOf(opening, sums) : prepaymentOf(opening, sums);
}

bool recalcParty(bool supplier, int side, const QString &code)
{
    const PartySide &p = sides[supplier ? 1 : 0][side];
    PartyFigures figures;
    double opening = 0, other = 0;
    if (!masterValues(p, p.opening, p.otherStored, code, opening, other) || !readPartyFigures(supplier, code, figures))
        return false;
    // BalSum from the two sides as stored, as recalcBothSides makes it.
    const double value = asStored(sideValue(supplier, side, opening, figures.own[side]));
    other = asStored(other);
    const double balance = asStored(p.receivableSide ? value - other : other - value);
    return engineStatement(QStringLiteral("update %1 set %2=?,BalSum=? where %3=?")
                               .arg(QString::fromUtf16(p.table), QString::fromUtf16(p.target),
                                    QString::fromUtf16(p.codeColumn)))
        .exec({value, balance, code});
}

// Both sides from one read of the party's rows.
bool recalcBothSides(bool supplier, const QString &code)
{
    const PartySide &first = sides[supplier ? 1 : 0][0];
    const PartySide &second = sides[supplier ? 1 : 0][1];
    PartyFigures figures;
    double opening0 = 0, opening1 = 0;
    if (!masterValues(first, first.opening, second.opening, code, opening0, opening1)
        || !readPartyFigures(supplier, code, figures))
        return false;
    const double value0 = asStored(sideValue(supplier, 0, opening0, figures.own[0]));
    const double value1 = asStored(sideValue(supplier, 1, opening1, figures.own[1]));
    // As either side's recompute leaves it: the stored first side less the stored second.
    const double balance = asStored(value0 - value1);
    return engineStatement(QStringLiteral("update %1 set %2=?,%3=?,BalSum=? where %4=?")
                               .arg(QString::fromUtf16(first.table), QString::fromUtf16(first.target),
                                    QString::fromUtf16(second.target), QString::fromUtf16(first.codeColumn)))
        .exec({value0, value1, balance, code});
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

} // namespace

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
