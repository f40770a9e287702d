#include "tradebills/balances.h"

#include "tradebills/ledgers.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"

#include <QPointer>
#include <QSqlDriver>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>

double receivableOf(double opening, const BalanceSums &s) { return opening - s.get + s.pay - s.discount - s.writeOff; }
double advanceOf(double opening, const BalanceSums &s) { return opening + s.get - s.pay - s.writeOff; }
double payableOf(double opening, const BalanceSums &s) { return opening + s.get - s.pay - s.discount - s.writeOff; }
double prepaymentOf(double opening, const BalanceSums &s) { return opening + s.pay - s.get - s.writeOff; }
double accountBalanceOf(double opening, double get, double pay) { return opening + get - pay; }

namespace {

// Balances are summed in whole units of the stored step (10^-6; ledger
// amounts carry 4 decimals): integer sums are exact at any history size, so
// a save's increment and a full recomputation store the same figure.
constexpr qint64 UnitsPerOne = 1000000;
qint64 toUnits(double x) { return std::isfinite(x) ? std::llround(x * double(UnitsPerOne)) : 0; }
double fromUnits(qint64 u) { return double(u) / double(UnitsPerOne) + 0.0; }
// One ledger amount in units, rounded per row the same way by every reader.
QString unitsOf(const char *column)
{
    return QStringLiteral("cast(round(%1*1000000) as integer)").arg(QLatin1String(column));
}

// LedgerUnits(x): the sum of unitsOf(x) over the rows, at the cost of a
// plain sum(x). The per-row SQL expression calls Round for every row, which
// made a full recomputation three times slower than the read itself.
// unitsOf multiplies in double and rounds ties to even, as nearbyint does.
struct UnitsSum
{
    qint64 total = 0;
    bool overflow = false;
};

void ledgerUnitsStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<UnitsSum *>(sqlite3_aggregate_context(ctx, sizeof(UnitsSum)));
    if (!s || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const double units = std::nearbyint(sqlite3_value_double(argv[0]) * double(UnitsPerOne));
    // Out of range fails as an integer sum() would, never wraps.
    if (!(std::fabs(units) < 9.0e18) || __builtin_add_overflow(s->total, qint64(units), &s->total))
        s->overflow = true;
}

void ledgerUnitsFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<UnitsSum *>(sqlite3_aggregate_context(ctx, 0));
    if (s && s->overflow)
        sqlite3_result_error(ctx, "integer overflow", -1);
    else
        sqlite3_result_int64(ctx, s ? s->total : 0);
}

// Registers LedgerUnits once on the main connection's handle; a reconnect
// makes a new driver and registers again.
bool haveLedgerUnits()
{
    static QPointer<QSqlDriver> registeredOn;
    QSqlDriver *driver = connection().driver();
    if (driver && registeredOn == driver)
        return true;
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    if (!h
        || sqlite3_create_function_v2(h, "LedgerUnits", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                      ledgerUnitsStep, ledgerUnitsFinal, nullptr)
               != SQLITE_OK)
        return false;
    registeredOn = driver;
    return true;
}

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

// A party's figures in units: P, G, Y per side, W for both.
struct UnitSums
{
    qint64 pay = 0, get = 0, discount = 0;
};
struct PartyFigures
{
    UnitSums own[2]; // side 0 and side 1
    qint64 writeOff = 0;
};

// Adds one (billtype, PayGettype) group of a party's rows with NoAccount
// off: write-offs count on both sides (Paysum of a customer's, Getsum of a
// supplier's), the advance kind on side 1, any other kind on side 0. A
// missing value (NULL) matches no side, as in SQL.
void addGroup(bool supplier, const QVariant &billtype, const QVariant &kind, qint64 pay, qint64 get, qint64 discount,
              PartyFigures &out)
{
    if (billtype.isNull())
        return;
    if (billtype.toString().compare(MoneyTypes::WriteOff, Qt::CaseInsensitive) == 0) {
        out.writeOff += supplier ? get : pay;
        return;
    }
    if (kind.isNull())
        return;
    const QString &advance = supplier ? MoneyTypes::Prepayment : MoneyTypes::Advance;
    UnitSums &s = out.own[kind.toString().compare(advance, Qt::CaseInsensitive) == 0 ? 1 : 0];
    s.pay += pay;
    s.get += get;
    s.discount += discount;
}

// The party's rows summed per (billtype, PayGettype): the covering
// (party, NoAccount, billtype, PayGettype, sums) index hands them over in
// that order, so one pass over it gives both sides.
bool readPartyFigures(bool supplier, const QString &code, PartyFigures &out)
{
    const PartySide &first = sides[supplier ? 1 : 0][0];
    if (!haveLedgerUnits())
        return false;
    SqlStatement &q = engineStatement(QStringLiteral("select billtype, PayGettype, LedgerUnits(Paysum), "
                                                     "LedgerUnits(Getsum), LedgerUnits(yhsum) "
                                                     "from V_BankAllList where %1=? and NoAccount=0 "
                                                     "group by billtype, PayGettype")
                                          .arg(QString::fromUtf16(first.codeColumn)));
    if (!q.exec({code}))
        return false;
    out = {};
    while (q.nextRow())
        addGroup(supplier, q.value(0), q.value(1), q.value(2).toLongLong(), q.value(3).toLongLong(),
                 q.value(4).toLongLong(), out);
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

// The formulas of receivableOf .. prepaymentOf, in units.
qint64 sideUnits(bool supplier, int side, qint64 opening, const PartyFigures &f)
{
    const UnitSums &s = f.own[side];
    if (!supplier)
        return side == 0 ? opening - s.get + s.pay - s.discount - f.writeOff : opening + s.get - s.pay - f.writeOff;
    return side == 0 ? opening + s.get - s.pay - s.discount - f.writeOff : opening + s.pay - s.get - f.writeOff;
}

bool recalcParty(bool supplier, int side, const QString &code)
{
    const PartySide &p = sides[supplier ? 1 : 0][side];
    PartyFigures figures;
    double opening = 0, other = 0;
    if (!masterValues(p, p.opening, p.otherStored, code, opening, other) || !readPartyFigures(supplier, code, figures))
        return false;
    // BalSum from the two sides as stored, as recalcBothSides makes it.
    const qint64 value = sideUnits(supplier, side, toUnits(opening), figures);
    const qint64 otherUnits = toUnits(other);
    const qint64 balance = p.receivableSide ? value - otherUnits : otherUnits - value;
    return engineStatement(QStringLiteral("update %1 set %2=?,BalSum=? where %3=?")
                               .arg(QString::fromUtf16(p.table), QString::fromUtf16(p.target),
                                    QString::fromUtf16(p.codeColumn)))
        .exec({fromUnits(value), fromUnits(balance), code});
}

// Stores both sides and BalSum (the first side less the second) of a party.
bool storeSides(bool supplier, const QString &code, qint64 value0, qint64 value1)
{
    const PartySide &first = sides[supplier ? 1 : 0][0];
    const PartySide &second = sides[supplier ? 1 : 0][1];
    return engineStatement(QStringLiteral("update %1 set %2=?,%3=?,BalSum=? where %4=?")
                               .arg(QString::fromUtf16(first.table), QString::fromUtf16(first.target),
                                    QString::fromUtf16(second.target), QString::fromUtf16(first.codeColumn)))
        .exec({fromUnits(value0), fromUnits(value1), fromUnits(value0 - value1), code});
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
    return storeSides(supplier, code, sideUnits(supplier, 0, toUnits(opening0), figures),
                      sideUnits(supplier, 1, toUnits(opening1), figures));
}

bool recalcAccount(const QString &code)
{
    if (!haveLedgerUnits())
        return false;
    SqlStatement &q = engineStatement(
        QStringLiteral("select (select orgbalance from T_bankkey where num=?),LedgerUnits(Getsum),"
                       "LedgerUnits(Paysum) from V_BankAllList where banknum=?"));
    if (!q.exec({code, code}))
        return false;
    qint64 balance = 0;
    while (q.nextRow())
        balance = toUnits(q.value(0).toDouble()) + q.value(1).toLongLong() - q.value(2).toLongLong();
    return engineStatement(QStringLiteral("update T_bankkey set balance=? where num=?")).exec({fromUnits(balance), code});
}

// Adds a stored balance's change in units; a code of no row changes nothing.
bool addToParty(bool supplier, const QString &code, qint64 change0, qint64 change1)
{
    const PartySide &first = sides[supplier ? 1 : 0][0];
    const PartySide &second = sides[supplier ? 1 : 0][1];
    SqlStatement &q = engineStatement(QStringLiteral("select %1, %2 from %3 where %4=?")
                                          .arg(QString::fromUtf16(first.target), QString::fromUtf16(second.target),
                                               QString::fromUtf16(first.table), QString::fromUtf16(first.codeColumn)));
    if (!q.exec({code}))
        return false;
    bool found = false;
    qint64 value0 = 0, value1 = 0;
    while (q.nextRow()) {
        found = true;
        value0 = toUnits(q.value(0).toDouble());
        value1 = toUnits(q.value(1).toDouble());
    }
    return !found || storeSides(supplier, code, value0 + change0, value1 + change1);
}

bool addToAccount(const QString &code, qint64 change)
{
    SqlStatement &q = engineStatement(QStringLiteral("select balance from T_bankkey where num=?"));
    if (!q.exec({code}))
        return false;
    bool found = false;
    qint64 balance = 0;
    while (q.nextRow()) {
        found = true;
        balance = toUnits(q.value(0).toDouble());
    }
    return !found
           || engineStatement(QStringLiteral("update T_bankkey set balance=? where num=?"))
                  .exec({fromUnits(balance + change), code});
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

bool ReadLedgerShare(const QStringList &billnums, LedgerShare &share)
{
    SqlStatement &q = engineStatement(
        QStringLiteral("select khnum, gysnum, banknum, billtype, PayGettype, NoAccount, %1, %2, %3 "
                       "from V_BankAllList where Billnum=?")
            .arg(unitsOf("Paysum"), unitsOf("Getsum"), unitsOf("yhsum")));
    QStringList seen;
    for (const QString &billnum : billnums) {
        // Bill numbers compare without case, as the ledger's column does.
        if (billnum.trimmed().isEmpty() || seen.contains(billnum, Qt::CaseInsensitive))
            continue;
        seen << billnum;
        if (!q.exec({billnum}))
            return false;
        while (q.nextRow()) {
            const qint64 pay = q.value(6).toLongLong(), get = q.value(7).toLongLong(),
                         discount = q.value(8).toLongLong();
            const bool counted = q.value(5).toLongLong() == 0 && !q.value(5).isNull();
            for (const bool supplier : {false, true}) {
                const QString code = q.value(supplier ? 1 : 0).toString();
                if (!counted || code.isEmpty())
                    continue;
                PartyFigures f;
                addGroup(supplier, q.value(3), q.value(4), pay, get, discount, f);
                LedgerShare::Sides &sides = (supplier ? share.suppliers : share.customers)[code];
                for (int side = 0; side < 2; ++side)
                    sides.side[side] += sideUnits(supplier, side, 0, f);
            }
            const QString account = q.value(2).toString();
            if (!account.isEmpty())
                share.accounts[account] += get - pay;
        }
    }
    return true;
}

namespace {

bool applyParties(bool supplier, const QMap<QString, LedgerShare::Sides> &before,
                  const QMap<QString, LedgerShare::Sides> &after)
{
    QStringList codes = before.keys() + after.keys();
    codes.removeDuplicates();
    for (const QString &code : codes) {
        const LedgerShare::Sides b = before.value(code), a = after.value(code);
        const qint64 change0 = a.side[0] - b.side[0], change1 = a.side[1] - b.side[1];
        if ((change0 != 0 || change1 != 0) && !addToParty(supplier, code, change0, change1))
            return false;
    }
    return true;
}

} // namespace

bool ApplyLedgerChange(const LedgerShare &before, const LedgerShare &after)
{
    Transaction tx;
    if (!applyParties(false, before.customers, after.customers)
        || !applyParties(true, before.suppliers, after.suppliers))
        return false;
    QStringList accounts = before.accounts.keys() + after.accounts.keys();
    accounts.removeDuplicates();
    for (const QString &code : accounts) {
        const qint64 change = after.accounts.value(code) - before.accounts.value(code);
        if (change != 0 && !addToAccount(code, change))
            return false;
    }
    return tx.commit();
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

bool RecalcAccountsFrom(const QString &fromDate, const QMap<QString, double> &openings)
{
    Transaction tx;
    QStringList accounts;
    if (!codesOf(QStringLiteral("select num from T_bankkey order by Autoid"), &accounts))
        return false;
    // The rows from the day on, by the date index: the later rows of every
    // account, not its whole history.
    QMap<QString, qint64> later;
    {
        SqlQuery q;
        const QString rows = QStringLiteral("select banknum, %1 as g, %2 as p from V_BankAllList where banknum<>'' and ")
                                 .arg(unitsOf("Getsum"), unitsOf("Paysum"));
        if (!q.open(QStringLiteral("select banknum, sum(g)-sum(p) from (%1Billdate>=? union all %1Billdate is null) "
                                   "group by banknum")
                        .arg(rows),
                    {fromDate}))
            return false;
        for (int i = 0; i < q.recordCount(); ++i)
            later[q.valueAt(i, 0).toString()] = q.valueAt(i, 1).toLongLong();
    }
    for (const QString &a : accounts) {
        const auto opening = openings.constFind(a);
        if (opening == openings.cend()) {
            if (!RecalcBalance(QStringLiteral("bank"), a, 0))
                return false;
            continue;
        }
        // Codes compare without case, as the ledger's column does.
        qint64 rows = 0;
        for (auto it = later.cbegin(); it != later.cend(); ++it)
            if (it.key().compare(a, Qt::CaseInsensitive) == 0)
                rows += it.value();
        if (!engineStatement(QStringLiteral("update T_bankkey set balance=? where num=?"))
                 .exec({fromUnits(toUnits(*opening) + rows), a}))
            return false;
    }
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

QString partyKey(const QString &code)
{
    QString key = code;
    for (QChar &c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

bool ReadPartySharesFrom(bool supplier, const QString &fromDate, const QString &toDate, PartySides &shares)
{
    shares.clear();
    const QString rows = QStringLiteral("select %1 as c, billtype as t, PayGettype as k, %2 as p, %3 as g, %4 as y "
                                        "from V_BankAllList where NoAccount=0 and ")
                             .arg(QString::fromUtf16(sides[supplier ? 1 : 0][0].codeColumn), unitsOf("Paysum"),
                                  unitsOf("Getsum"), unitsOf("yhsum"));
    // By the date index: the rows from the day on, not the parties' history.
    QString sql;
    QVariantList params = {fromDate};
    if (toDate.isEmpty()) {
        sql = QStringLiteral("%1Billdate>=? union all %1Billdate is null").arg(rows);
    } else {
        sql = rows + QStringLiteral("Billdate>=? and Billdate<?");
        params << toDate;
    }
    SqlQuery q;
    if (!q.open(QStringLiteral("select c, t, k, sum(p), sum(g), sum(y) from (%1) group by c, t, k").arg(sql), params))
        return false;
    for (int i = 0; i < q.recordCount(); ++i) {
        const QVariant code = q.valueAt(i, 0);
        if (code.isNull())
            continue;
        // Per row group the same rule as the full recomputation; the groups
        // of one party whatever the case of its code add up in units.
        PartyFigures f;
        addGroup(supplier, q.valueAt(i, 1), q.valueAt(i, 2), q.valueAt(i, 3).toLongLong(),
                 q.valueAt(i, 4).toLongLong(), q.valueAt(i, 5).toLongLong(), f);
        LedgerShare::Sides &s = shares[partyKey(code.toString())];
        for (int side = 0; side < 2; ++side)
            s.side[side] += sideUnits(supplier, side, 0, f);
    }
    return true;
}

bool RecalcPartiesFrom(bool supplier, const QString &fromDate, const PartySides &openings, PartySides &stored)
{
    Transaction tx;
    stored.clear();
    const PartySide &first = sides[supplier ? 1 : 0][0];
    const PartySide &second = sides[supplier ? 1 : 0][1];
    QStringList codes;
    if (!codesOf(QStringLiteral("select %1 from %2 order by Autoid")
                     .arg(QString::fromUtf16(first.codeColumn), QString::fromUtf16(first.table)),
                 &codes))
        return false;
    PartySides later;
    if (!openings.isEmpty() && !ReadPartySharesFrom(supplier, fromDate, QString(), later))
        return false;
    for (const QString &code : codes) {
        const QString key = partyKey(code);
        const auto opening = openings.constFind(key);
        if (opening == openings.cend()) {
            // No closing figures to open from: the whole history, read back
            // as stored.
            double value0 = 0, value1 = 0;
            if (!RecalcPartyBalances(supplier ? QStringLiteral("gys") : QStringLiteral("kh"), code)
                || !masterValues(first, first.target, second.target, code, value0, value1))
                return false;
            stored[key].side[0] = toUnits(value0);
            stored[key].side[1] = toUnits(value1);
            continue;
        }
        const LedgerShare::Sides rows = later.value(key);
        LedgerShare::Sides now;
        for (int side = 0; side < 2; ++side)
            now.side[side] = opening->side[side] + rows.side[side];
        if (!storeSides(supplier, code, now.side[0], now.side[1]))
            return false;
        stored[key] = now;
    }
    return tx.commit();
}
