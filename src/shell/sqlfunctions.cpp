#include "shell/sqlfunctions.h"

#include "shell/moneyunits.h"
#include "shell/sharedfunctions.h"

#include <QDate>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <type_traits>

namespace {

QString argText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Round(x [, n]): half to even, like the rest of the program's rounding.
void sqlRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    int n = 0;
    if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL)
        n = sqlite3_value_int(argv[1]);
    const double x = sqlite3_value_double(argv[0]);
    if (n < 0 || n > 9) {
        sqlite3_result_double(ctx, x);
        return;
    }
    sqlite3_result_double(ctx, RoundDecimals(n, x));
}

// Mid(s, start [, length]): 1-based, by characters.
void sqlMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = argText(argv[0]);
    const int start = qMax(1, sqlite3_value_int(argv[1]));
    const int length = argc > 2 ? qMax(0, sqlite3_value_int(argv[2])) : -1;
    resultText(ctx, s.mid(start - 1, length));
}

QDate argDate(sqlite3_value *v)
{
    const QString s = argText(v).trimmed();
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(s.left(10), QStringLiteral("yyyy-M-d"));
    return d;
}

void sqlYear(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDate d = argDate(argv[0]);
    if (!d.isValid())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, d.year());
}

void sqlMonth(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDate d = argDate(argv[0]);
    if (!d.isValid())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, d.month());
}

// Nz(x [, default]): x, or the default (empty text without one) when x is null.
void sqlNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// ToUnits(x): a ledger amount in units of 10^-6, as
// cast(round(x*1000000) as integer) gives it, except that a figure out of
// range fails the statement instead of being clamped.
void sqlToUnits(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::optional<qint64> u = ledgerUnits(sqlite3_value_double(argv[0]));
    if (u)
        sqlite3_result_int64(ctx, *u);
    else
        sqlite3_result_error(ctx, "figure out of range", -1);
}

// FromUnits(u): units as money. SQLite turns an integer sum that leaves 64
// bits into a real; that, like a figure out of range, fails the statement.
void sqlFromUnits(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        if (const qint64 u = sqlite3_value_int64(argv[0]); u >= -MaxMoneyUnits && u <= MaxMoneyUnits) {
            sqlite3_result_double(ctx, unitsMoney(u));
            return;
        }
        break;
    default:
        break;
    }
    sqlite3_result_error(ctx, "figure out of range", -1);
}

// Units of a total in SQL: an integer while it fits in 64 bits, else its
// 128 bits as a blob. Only the units functions below read and make them;
// plain arithmetic on them would turn a large one into a rounded real.
void resultUnits(sqlite3_context *ctx, const UnitsTotal &t)
{
    if (!t.held()) {
        sqlite3_result_error(ctx, "figure out of range", -1);
        return;
    }
    const WideUnits u = t.wide();
    if (u >= std::numeric_limits<qint64>::min() && u <= std::numeric_limits<qint64>::max()) {
        sqlite3_result_int64(ctx, qint64(u));
        return;
    }
    sqlite3_result_blob(ctx, &u, int(sizeof u), SQLITE_TRANSIENT);
}

// A wide total as UnitsSum stores it past 64 bits; any other blob is no units value.
UnitsTotal wideOfBytes(const void *data, int size)
{
    UnitsTotal t;
    if (size != int(sizeof(WideUnits))) {
        t += std::nullopt;
        return t;
    }
    WideUnits u;
    std::memcpy(&u, data, sizeof u);
    return UnitsTotal::ofWide(u);
}

// A units argument; NULL counts 0. A real or a text is no units value.
UnitsTotal argUnits(sqlite3_value *v)
{
    UnitsTotal t;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        t += sqlite3_value_int64(v);
        break;
    case SQLITE_BLOB:
        t = wideOfBytes(sqlite3_value_blob(v), sqlite3_value_bytes(v));
        break;
    default:
        t += std::nullopt;
    }
    return t;
}

// UnitsSum(x): the exact sum of the rows' figures in units, each rounded as
// ToUnits rounds, at any size: the movements of a month or the balances of
// all accounts pass 64 bits long before any single figure leaves the range.
// Only the figure finally stored is checked, by whoever stores it. Zero over
// no rows.
// SQLite aligns an aggregate's state to 8 bytes, 128 bits want 16: the
// total is copied in and out. Zero-filled on the first row: an empty total.
static_assert(std::is_trivially_copyable_v<UnitsTotal>);
UnitsTotal sumState(const void *state)
{
    UnitsTotal t;
    if (state)
        std::memcpy(static_cast<void *>(&t), state, sizeof t);
    return t;
}

void sqlUnitsSumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    void *state = sqlite3_aggregate_context(ctx, sizeof(UnitsTotal));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    UnitsTotal t = sumState(state);
    t += wideLedgerUnits(sqlite3_value_double(argv[0]));
    std::memcpy(state, static_cast<const void *>(&t), sizeof t);
}

void sqlUnitsSumFinal(sqlite3_context *ctx) { resultUnits(ctx, sumState(sqlite3_aggregate_context(ctx, 0))); }

// UnitsTotal(u): the exact sum of the rows' units values (UnitsSum's, one a
// group), NULL counting 0: totals of totals stay exact.
void sqlUnitsTotalStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    void *state = sqlite3_aggregate_context(ctx, sizeof(UnitsTotal));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    UnitsTotal t = sumState(state);
    t += argUnits(argv[0]);
    std::memcpy(state, static_cast<const void *>(&t), sizeof t);
}

// UnitsAdd(a, b, ...) and UnitsSub(a, b, ...): a + b + ... and a - b - ...
// of units values, exact.
void sqlUnitsAdd(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    UnitsTotal t;
    for (int i = 0; i < argc; ++i)
        t += argUnits(argv[i]);
    resultUnits(ctx, t);
}

void sqlUnitsSub(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    UnitsTotal t = argUnits(argv[0]);
    for (int i = 1; i < argc; ++i)
        t -= argUnits(argv[i]);
    resultUnits(ctx, t);
}

// WideUnits(x): a stored total read back in units, however large; NULL
// gives NULL. A figure in range gives what ToUnits gives.
void sqlWideUnits(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultUnits(ctx, wideLedgerUnits(sqlite3_value_double(argv[0])));
}

// WideMoney(u): units of a total as money, however large (the double
// nearest to it); FromUnits for a figure in range.
void sqlWideMoney(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (const std::optional<double> m = argUnits(argv[0]).money())
        sqlite3_result_double(ctx, *m);
    else
        sqlite3_result_error(ctx, "figure out of range", -1);
}

} // namespace

UnitsTotal unitsOfSql(const QVariant &v)
{
    UnitsTotal t;
    if (v.isNull())
        return t;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        t += v.toLongLong();
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        t = wideOfBytes(b.constData(), int(b.size()));
        break;
    }
    default:
        t += std::nullopt;
    }
    return t;
}

bool registerSqlFunctions(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    if (!h)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = true;
    ok &= sqlite3_create_function_v2(h, "Round", 1, flags, nullptr, sqlRound, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "Round", 2, flags, nullptr, sqlRound, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "Mid", 2, flags, nullptr, sqlMid, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "Mid", 3, flags, nullptr, sqlMid, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "Year", 1, flags, nullptr, sqlYear, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "Month", 1, flags, nullptr, sqlMonth, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "Nz", 1, flags, nullptr, sqlNz, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "Nz", 2, flags, nullptr, sqlNz, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "ToUnits", 1, flags, nullptr, sqlToUnits, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "FromUnits", 1, flags, nullptr, sqlFromUnits, nullptr, nullptr, nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "UnitsSum", 1, flags, nullptr, nullptr, sqlUnitsSumStep, sqlUnitsSumFinal,
                                     nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "UnitsTotal", 1, flags, nullptr, nullptr, sqlUnitsTotalStep,
                                     sqlUnitsSumFinal, nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "UnitsAdd", -1, flags, nullptr, sqlUnitsAdd, nullptr, nullptr, nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "UnitsSub", -1, flags, nullptr, sqlUnitsSub, nullptr, nullptr, nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "WideUnits", 1, flags, nullptr, sqlWideUnits, nullptr, nullptr, nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(h, "WideMoney", 1, flags, nullptr, sqlWideMoney, nullptr, nullptr, nullptr)
          == SQLITE_OK;
    return ok;
}
