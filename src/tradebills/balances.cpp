#include "tradebills/balances.h"

#include "tradebills/ledgers.h"

#include "shell/dataaccess.h"
#include "shell/moneyunits.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/sqlfunctions.h"
#include "tradebills/stockchecks.h"
#include "tradebills/stockengine.h"

#include <QPointer>
#include <QSqlDriver>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <type_traits>

double receivableOf(double opening, const BalanceSums &s) { return opening - s.get + s.pay - s.discount - s.writeOff; }
double advanceOf(double opening, const BalanceSums &s) { return opening + s.get - s.pay - s.writeOff; }
double payableOf(double opening, const BalanceSums &s) { return opening + s.get - s.pay - s.discount - s.writeOff; }
double prepaymentOf(double opening, const BalanceSums &s) { return opening + s.pay - s.get - s.writeOff; }
double accountBalanceOf(double opening, double get, double pay) { return opening + get - pay; }

namespace {

// Balances are summed in whole units of the stored step (10^-6; ledger
// amounts carry 4 decimals): integer sums are exact at any history size, so
// a save's increment and a full recomputation store the same figure. Every
// conversion and sum is checked: a figure out of range fails the write.
// One ledger amount in units, rounded per row the same way by every reader.
QString unitsOf(const char *column) { return QStringLiteral("ToUnits(%1)").arg(QLatin1String(column)); }

// A sum of units read back (ToUnits of one row, or UnitsSum of many, at
// any size): a real here counts as out of range.
UnitsTotal unitsRead(const QVariant &v) { return unitsOfSql(v); }

// A closed month's figure opened from: as a stored balance converts it
// while in range, and past the range (a month's end the books passed on
// the way) at its size, so that only the balance stored from it is checked.
UnitsTotal openingUnits(double x)
{
    if (const std::optional<qint64> u = moneyUnits(x))
        return UnitsTotal(u);
    return wideLedgerUnits(x);
}

void partyUnitsStep(sqlite3_context *ctx, int, sqlite3_value **argv);
void partyUnitsFinal(sqlite3_context *ctx);

// Registers PartyUnits once on the main connection's handle; a reconnect
// makes a new driver and registers again.
bool havePartyUnits()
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
        || sqlite3_create_function_v2(h, "PartyUnits", 6, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                      partyUnitsStep, partyUnitsFinal, nullptr)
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

// A balance the books cannot hold refuses the write it comes from, naming
// the party or account and the balance, instead of failing as a database
// error would. side: 0 or 1 for a party's sides, 2 for its BalSum.
bool refuseBalance(bool supplier, int side, const QString &code)
{
    static const char *const captions[2][3] = {{"应收余额", "预收余额", "往来余额"}, {"应付余额", "预付余额", "往来余额"}};
    SqlStatement &q = engineStatement(supplier ? QStringLiteral("select gysname from T_gys where gysnum=?")
                                               : QStringLiteral("select khname from T_kh where khnum=?"));
    QString name = code;
    if (q.exec({code}) && q.nextRow())
        name = q.value(0).toString().trimmed();
    q.finish();
    noteWriteRefusal({QStringLiteral("%1：\"%2\"").arg(supplier ? QStringLiteral("供应商") : QStringLiteral("客户"), name),
                      QString::fromUtf8(captions[supplier ? 1 : 0][side]) + QStringLiteral("超出范围！")});
    return false;
}

bool refuseAccountBalance(const QString &code)
{
    SqlStatement &q = engineStatement(QStringLiteral("select bankkey from T_bankkey where num=?"));
    QString name = code;
    if (q.exec({code}) && q.nextRow())
        name = q.value(0).toString().trimmed();
    q.finish();
    noteWriteRefusal({QStringLiteral("结算账户：\"%1\"").arg(name), QStringLiteral("余额超出范围！")});
    return false;
}

// A party's figures in units: P, G, Y per side, W for both.
struct UnitSums
{
    UnitsTotal pay, get, discount;
};
struct PartyFigures
{
    UnitSums own[2]; // side 0 and side 1
    UnitsTotal writeOff;
};

enum class LedgerSlot { None, WriteOff, Side0, Side1 };

// Where rows of a (billtype, PayGettype) count, told by the two texts:
// isWriteOff / isAdvance are asked only of a text that is not NULL.
template<typename IsWriteOff, typename IsAdvance>
LedgerSlot ledgerSlot(bool billtypeNull, IsWriteOff isWriteOff, bool kindNull, IsAdvance isAdvance)
{
    if (billtypeNull)
        return LedgerSlot::None;
    if (isWriteOff())
        return LedgerSlot::WriteOff;
    if (kindNull)
        return LedgerSlot::None;
    return isAdvance() ? LedgerSlot::Side1 : LedgerSlot::Side0;
}

// Adds one (billtype, PayGettype) group of a party's rows with NoAccount
// off: write-offs count on both sides (Paysum of a customer's, Getsum of a
// supplier's), the advance kind on side 1, any other kind on side 0. A
// missing value (NULL) matches no side, as in SQL.
void addGroup(bool supplier, const QVariant &billtype, const QVariant &kind, const UnitsTotal &pay,
              const UnitsTotal &get, const UnitsTotal &discount, PartyFigures &out)
{
    const QString &advance = supplier ? MoneyTypes::Prepayment : MoneyTypes::Advance;
    const LedgerSlot slot = ledgerSlot(
        billtype.isNull(), [&] { return billtype.toString().compare(MoneyTypes::WriteOff, Qt::CaseInsensitive) == 0; },
        kind.isNull(), [&] { return kind.toString().compare(advance, Qt::CaseInsensitive) == 0; });
    if (slot == LedgerSlot::None)
        return;
    if (slot == LedgerSlot::WriteOff) {
        out.writeOff += supplier ? get : pay;
        return;
    }
    UnitSums &s = out.own[slot == LedgerSlot::Side1 ? 1 : 0];
    s.pay += pay;
    s.get += get;
    s.discount += discount;
}

// Whether a ledger text is one of its fixed words, compared as the text
// columns compare (ASCII letters without case).
bool isLedgerWord(sqlite3_value *v, const QByteArray &word)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return false;
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return text && sqlite3_value_bytes(v) == word.size() && sqlite3_strnicmp(text, word.constData(), int(word.size())) == 0;
}

// Adds one ledger amount in units; a missing value (NULL) adds nothing.
// Rows are summed at any size: only the balance stored from them is
// checked.
void addAmount(UnitsTotal &total, sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_NULL)
        total += wideLedgerUnits(sqlite3_value_double(v));
}

// PartyUnits(supplier, billtype, PayGettype, Paysum, Getsum, yhsum): a
// party's PartyFigures from its rows in one pass, each row sorted as
// addGroup sorts a group of them (ledgerSlot). One result row, its totals
// exact at any size (a party's receipts over the years pass 64 bits long
// before its balance leaves the range); a read grouped by kind compared the
// two texts of every row once more to group them.
void partyUnitsStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    static const QByteArray writeOff = MoneyTypes::WriteOff.toUtf8();
    static const QByteArray advance = MoneyTypes::Advance.toUtf8();
    static const QByteArray prepayment = MoneyTypes::Prepayment.toUtf8();
    // Zero-filled on the first row: empty totals.
    auto *f = static_cast<PartyFigures *>(sqlite3_aggregate_context(ctx, sizeof(PartyFigures)));
    if (!f) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const bool supplier = sqlite3_value_int(argv[0]) != 0;
    const LedgerSlot slot = ledgerSlot(
        sqlite3_value_type(argv[1]) == SQLITE_NULL, [&] { return isLedgerWord(argv[1], writeOff); },
        sqlite3_value_type(argv[2]) == SQLITE_NULL,
        [&] { return isLedgerWord(argv[2], supplier ? prepayment : advance); });
    if (slot == LedgerSlot::None)
        return;
    if (slot == LedgerSlot::WriteOff) {
        addAmount(f->writeOff, argv[supplier ? 4 : 3]);
        return;
    }
    UnitSums &s = f->own[slot == LedgerSlot::Side1 ? 1 : 0];
    addAmount(s.pay, argv[3]);
    addAmount(s.get, argv[4]);
    addAmount(s.discount, argv[5]);
}

void partyUnitsFinal(sqlite3_context *ctx)
{
    static_assert(std::is_trivially_copyable_v<PartyFigures>);
    const auto *f = static_cast<const PartyFigures *>(sqlite3_aggregate_context(ctx, 0));
    const PartyFigures none;
    if (!f)
        f = &none;
    for (const UnitsTotal *t : {&f->own[0].pay, &f->own[0].get, &f->own[0].discount, &f->own[1].pay, &f->own[1].get,
                                &f->own[1].discount, &f->writeOff}) {
        if (!t->held()) {
            sqlite3_result_error(ctx, "figure out of range", -1);
            return;
        }
    }
    sqlite3_result_blob(ctx, f, int(sizeof(PartyFigures)), SQLITE_TRANSIENT);
}

// The party's figures in one pass over its rows through the covering
// (party, NoAccount, billtype, PayGettype, sums) index.
bool readPartyFigures(bool supplier, const QString &code, PartyFigures &out)
{
    const PartySide &first = sides[supplier ? 1 : 0][0];
    if (!havePartyUnits())
        return false;
    SqlStatement &q = engineStatement(QStringLiteral("select PartyUnits(%1, billtype, PayGettype, Paysum, Getsum, yhsum) "
                                                     "from V_BankAllList where %2=? and NoAccount=0")
                                          .arg(supplier ? 1 : 0)
                                          .arg(QString::fromUtf16(first.codeColumn)));
    const bool read = q.exec({code}) && q.nextRow();
    const QByteArray figures = read ? q.value(0).toByteArray() : QByteArray();
    // One row of an aggregate: let go of the read, which would hold its lock.
    q.finish();
    if (!read)
        return false;
    if (figures.size() != int(sizeof(PartyFigures)))
        return false;
    std::memcpy(static_cast<void *>(&out), figures.constData(), sizeof(PartyFigures));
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

// The formulas of receivableOf .. prepaymentOf, in units at any size: a
// share of rows (the months after a close) passes the range while the
// balance it ends in does not.
UnitsTotal sideTotal(bool supplier, int side, const UnitsTotal &opening, const PartyFigures &f)
{
    const UnitSums &s = f.own[side];
    UnitsTotal t = opening;
    // G adds to the advance and to the payable, P to the others.
    if (supplier == (side == 0)) {
        t += s.get;
        t -= s.pay;
    } else {
        t -= s.get;
        t += s.pay;
    }
    if (side == 0)
        t -= s.discount;
    t -= f.writeOff;
    return t;
}

// A side as stored; nothing when it leaves the range.
std::optional<qint64> sideUnits(bool supplier, int side, std::optional<qint64> opening, const PartyFigures &f)
{
    return sideTotal(supplier, side, UnitsTotal(opening), f).value();
}

bool recalcParty(bool supplier, int side, const QString &code)
{
    const PartySide &p = sides[supplier ? 1 : 0][side];
    PartyFigures figures;
    double opening = 0, other = 0;
    if (!masterValues(p, p.opening, p.otherStored, code, opening, other) || !readPartyFigures(supplier, code, figures))
        return false;
    // BalSum from the two sides as stored, as recalcBothSides makes it.
    const std::optional<qint64> value = sideUnits(supplier, side, moneyUnits(opening), figures);
    const std::optional<qint64> otherUnits = moneyUnits(other);
    const std::optional<qint64> balance =
        p.receivableSide ? subtractUnits(value, otherUnits) : subtractUnits(otherUnits, value);
    if (!value)
        return refuseBalance(supplier, side, code);
    if (!balance)
        return refuseBalance(supplier, 2, code);
    return engineStatement(QStringLiteral("update %1 set %2=?,BalSum=? where %3=?")
                               .arg(QString::fromUtf16(p.table), QString::fromUtf16(p.target),
                                    QString::fromUtf16(p.codeColumn)))
        .exec({unitsMoney(*value), unitsMoney(*balance), code});
}

// Stores both sides and BalSum (the first side less the second) of a party;
// false, writing nothing, when one of them is out of range.
bool storeSides(bool supplier, const QString &code, std::optional<qint64> value0, std::optional<qint64> value1)
{
    const PartySide &first = sides[supplier ? 1 : 0][0];
    const PartySide &second = sides[supplier ? 1 : 0][1];
    if (!value0)
        return refuseBalance(supplier, 0, code);
    if (!value1)
        return refuseBalance(supplier, 1, code);
    const std::optional<qint64> balance = subtractUnits(value0, value1);
    if (!balance)
        return refuseBalance(supplier, 2, code);
    return engineStatement(QStringLiteral("update %1 set %2=?,%3=?,BalSum=? where %4=?")
                               .arg(QString::fromUtf16(first.table), QString::fromUtf16(first.target),
                                    QString::fromUtf16(second.target), QString::fromUtf16(first.codeColumn)))
        .exec({unitsMoney(*value0), unitsMoney(*value1), unitsMoney(*balance), code});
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
    return storeSides(supplier, code, sideUnits(supplier, 0, moneyUnits(opening0), figures),
                      sideUnits(supplier, 1, moneyUnits(opening1), figures));
}

// Receipts and payments each summed at any size (UnitsSum, one call a row
// like a plain sum): only the balance stored is checked.
bool recalcAccount(const QString &code)
{
    SqlStatement &q = engineStatement(
        QStringLiteral("select (select orgbalance from T_bankkey where num=?),UnitsSum(Getsum),"
                       "UnitsSum(Paysum) from V_BankAllList where banknum=?"));
    if (!q.exec({code, code}))
        return false;
    std::optional<qint64> balance = 0;
    while (q.nextRow()) {
        UnitsTotal t(moneyUnits(q.value(0).toDouble()));
        t += unitsRead(q.value(1));
        t -= unitsRead(q.value(2));
        balance = t.value();
    }
    if (!balance)
        return refuseAccountBalance(code);
    return engineStatement(QStringLiteral("update T_bankkey set balance=? where num=?"))
        .exec({unitsMoney(*balance), code});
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
    std::optional<qint64> value0 = 0, value1 = 0;
    while (q.nextRow()) {
        found = true;
        value0 = moneyUnits(q.value(0).toDouble());
        value1 = moneyUnits(q.value(1).toDouble());
    }
    return !found || storeSides(supplier, code, addUnits(value0, change0), addUnits(value1, change1));
}

bool addToAccount(const QString &code, qint64 change)
{
    SqlStatement &q = engineStatement(QStringLiteral("select balance from T_bankkey where num=?"));
    if (!q.exec({code}))
        return false;
    bool found = false;
    std::optional<qint64> balance = 0;
    while (q.nextRow()) {
        found = true;
        balance = moneyUnits(q.value(0).toDouble());
    }
    if (!found)
        return true;
    const std::optional<qint64> after = addUnits(balance, change);
    if (!after)
        return refuseAccountBalance(code);
    return engineStatement(QStringLiteral("update T_bankkey set balance=? where num=?"))
        .exec({unitsMoney(*after), code});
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
            const UnitsTotal pay = unitsRead(q.value(6)), get = unitsRead(q.value(7)),
                             discount = unitsRead(q.value(8));
            const bool counted = q.value(5).toLongLong() == 0 && !q.value(5).isNull();
            for (const bool supplier : {false, true}) {
                const QString code = q.value(supplier ? 1 : 0).toString();
                if (!counted || code.isEmpty())
                    continue;
                PartyFigures f;
                addGroup(supplier, q.value(3), q.value(4), pay, get, discount, f);
                LedgerShare::Sides &sides = (supplier ? share.suppliers : share.customers)[code];
                for (int side = 0; side < 2; ++side) {
                    const std::optional<qint64> sum = addUnits(sides.side[side], sideUnits(supplier, side, 0, f));
                    if (!sum)
                        return false;
                    sides.side[side] = *sum;
                }
            }
            const QString account = q.value(2).toString();
            if (!account.isEmpty()) {
                UnitsTotal t(share.accounts.value(account));
                t += get;
                t -= pay;
                if (!t.value())
                    return false;
                share.accounts[account] = *t.value();
            }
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
        const std::optional<qint64> change0 = subtractUnits(a.side[0], b.side[0]),
                                    change1 = subtractUnits(a.side[1], b.side[1]);
        if (!change0 || !change1)
            return false;
        if ((*change0 != 0 || *change1 != 0) && !addToParty(supplier, code, *change0, *change1))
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
        const std::optional<qint64> change = subtractUnits(after.accounts.value(code), before.accounts.value(code));
        if (!change || (*change != 0 && !addToAccount(code, *change)))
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
        sql = QStringLiteral("select UnitsSum(Noget) from Q_notget where khnum=? and Noget<>0");
        code = customer;
        break;
    case 3:
        sql = QStringLiteral("select UnitsSum(entsum) from Q_PreGet where khnum=? and entsum<>0");
        code = customer;
        break;
    case 2:
        sql = QStringLiteral("select UnitsSum(NoPay) from Q_notPay where gysnum=? and NoPay<>0");
        code = supplier;
        break;
    case 4:
        sql = QStringLiteral("select UnitsSum(entsum) from Q_PrePay where gysnum=? and entsum<>0");
        code = supplier;
        break;
    default:
        return true;
    }
    SqlQuery q;
    if (!OpenSQL(q, sql, {code}) || !q.first())
        return false;
    // Summed exactly in units: a double sum of large open items loses the
    // cent, and the openings of the next books come from this text.
    const UnitsTotal sum = unitsOfSql(q.valueAt(0, 0));
    if (!sum.held())
        return false;
    result = unitsText(sum);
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
    QMap<QString, UnitsTotal> later;
    {
        SqlQuery q;
        const QString rows = QStringLiteral("select banknum, Getsum, Paysum from V_BankAllList where banknum<>'' and ");
        if (!q.open(QStringLiteral("select banknum, UnitsSum(Getsum), UnitsSum(Paysum) from (%1Billdate>=? union all "
                                   "%1Billdate is null) group by banknum")
                        .arg(rows),
                    {fromDate}))
            return false;
        for (int i = 0; i < q.recordCount(); ++i) {
            UnitsTotal &t = later[q.valueAt(i, 0).toString()];
            t += unitsRead(q.valueAt(i, 1));
            t -= unitsRead(q.valueAt(i, 2));
        }
    }
    for (const QString &a : accounts) {
        const auto opening = openings.constFind(a);
        if (opening == openings.cend()) {
            if (!RecalcBalance(QStringLiteral("bank"), a, 0))
                return false;
            continue;
        }
        // Codes compare without case, as the ledger's column does.
        UnitsTotal balance = openingUnits(*opening);
        for (auto it = later.cbegin(); it != later.cend(); ++it)
            if (it.key().compare(a, Qt::CaseInsensitive) == 0)
                balance += it.value();
        if (!balance.value()
            || !engineStatement(QStringLiteral("update T_bankkey set balance=? where num=?"))
                    .exec({unitsMoney(*balance.value()), a}))
            return false;
    }
    return tx.commit();
}

bool RecalcAllBalances(const std::function<QString()> &nameRefusal)
{
    if (AskUser(2, QStringLiteral("确定要重算往来余额?"), QStringLiteral("确认提示")) != 1)
        return false;
    ShowWait(QStringLiteral("正在重算往来余额......"), 1);
    if (!recalcEverything()) {
        // Read after the rollback, so that the words name what the books hold.
        const QString refusal = nameRefusal ? nameRefusal() : QString();
        if (refusal.isEmpty())
            ShowMsg(3, 1, QStringLiteral("往来余额重算失败！"));
        else
            ShowMsg(2, 1, refusal);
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
    const QString rows = QStringLiteral("select %1 as c, billtype as t, PayGettype as k, Paysum as p, Getsum as g, "
                                        "yhsum as y from V_BankAllList where NoAccount=0 and ")
                             .arg(QString::fromUtf16(sides[supplier ? 1 : 0][0].codeColumn));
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
    if (!q.open(QStringLiteral("select c, t, k, UnitsSum(p), UnitsSum(g), UnitsSum(y) from (%1) group by c, t, k")
                    .arg(sql),
                params))
        return false;
    for (int i = 0; i < q.recordCount(); ++i) {
        const QVariant code = q.valueAt(i, 0);
        if (code.isNull())
            continue;
        // Per row group the same rule as the full recomputation; the groups
        // of one party whatever the case of its code add up in units.
        PartyFigures f;
        addGroup(supplier, q.valueAt(i, 1), q.valueAt(i, 2), unitsRead(q.valueAt(i, 3)), unitsRead(q.valueAt(i, 4)),
                 unitsRead(q.valueAt(i, 5)), f);
        PartyTotals &s = shares[partyKey(code.toString())];
        for (int side = 0; side < 2; ++side)
            s.side[side] += sideTotal(supplier, side, UnitsTotal(), f);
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
            const std::optional<qint64> units0 = moneyUnits(value0), units1 = moneyUnits(value1);
            if (!units0 || !units1)
                return false;
            stored[key].side[0] = UnitsTotal(units0);
            stored[key].side[1] = UnitsTotal(units1);
            continue;
        }
        const PartyTotals rows = later.value(key);
        UnitsTotal now0 = opening->side[0], now1 = opening->side[1];
        now0 += rows.side[0];
        now1 += rows.side[1];
        if (!storeSides(supplier, code, now0.value(), now1.value()))
            return false;
        stored[key].side[0] = now0;
        stored[key].side[1] = now1;
    }
    return tx.commit();
}
