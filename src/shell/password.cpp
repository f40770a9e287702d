/*
 * Hashes passwords into libsodium's Argon2 string form and checks typed passwords against stored
 * values. A stored value counts as a hash when it starts with "$argon2"; anything else is compared
 * as clear text. CheckStoredPassword goes through PasswordMatches and, after a clear-text match,
 * rewrites the Users row with a hash. The cost flag is shared state read by every later
 * HashPassword call.
 */
#include "shell/password.h"

#include "shell/dataaccess.h"

#include <sodium.h>

namespace {
// Verification reads its cost from the stored string, so hashes made at either cost keep
// verifying.
bool g_minimal = false;

bool ensureSodium()
{
    // sodium_init returns 1 when already initialised, so >= 0 accepts that too; the static runs it
    // once.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

void setMinimalPasswordCost(bool minimal) { g_minimal = minimal; }

bool isPasswordHash(const QString &stored) { return stored.startsWith(QLatin1String("$argon2")); }

QString HashPassword(const QString &plain)
{
    if (!ensureSodium())
        return QString();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = g_minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, utf8.constData(), size_t(utf8.size()), ops, mem) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool PasswordMatches(const QString &stored, const QString &typed)
{
    if (!isPasswordHash(stored))
        return stored == typed;
    if (!ensureSodium())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), size_t(utf8.size())) == 0;
}

bool CheckStoredPassword(qint64 userAutoid, const QString &stored, const QString &typed)
{
    if (!PasswordMatches(stored, typed))
        return false;
    // A failed hash leaves the clear-text value in place, and the login still succeeds.
    if (!isPasswordHash(stored)) {
        const QString hash = HashPassword(typed);
        if (!hash.isEmpty())
            ExecuteSQL(QStringLiteral("update Users set Psd=? where Autoid=?"), {hash, userAutoid});
    }
    return true;
}
