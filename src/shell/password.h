#pragma once
#include <QString>

// Passwords are stored as salted slow hashes. One check serves the login,
// the administrator check, the password change and the lock screen.

QString HashPassword(const QString &plain);
bool isPasswordHash(const QString &stored);
// Exact comparison (case and blanks count). A clear-text value left by an
// older file is compared as text.
bool PasswordMatches(const QString &stored, const QString &typed);
// Checks the typed password of the Users row with this Autoid and, when it
// matches a clear-text value, replaces that value by its hash.
bool CheckStoredPassword(qint64 userAutoid, const QString &stored, const QString &typed);
// Tests use the library's minimum cost.
void setMinimalPasswordCost(bool minimal);
