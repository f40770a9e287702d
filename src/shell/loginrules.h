#pragma once
#include <QString>

// What LogStp.ini in the books folder remembers.
struct LoginIniValues
{
    QString userName;
    QString dbNum;
    QString dbName;
    QString dbPath;
};

QString loginIniPath();
// Reads the file; when it does not exist, creates it with its first values
// ([User] Username=Admin, empty [DB] values, [Backuppath] Path=<books folder>Backup).
LoginIniValues readLoginIni(bool *created = nullptr);
bool writeLoginIni(const LoginIniValues &values);

// True when the configuration database still lists the account set.
// A failing lookup shows its statement and answers false.
bool accountSetListed(const QString &dbNum);

// True when the trimmed, lower-cased formats are not the standard ones.
bool dateFormatsNeedFixing(const QString &shortDate, const QString &timeFormat);

enum class LoginResult { Ok, UnknownUser, WrongPassword, QueryFailed };
// Looks the user up without regard to case on the shared connection and
// checks the password exactly. On success fills CurrentUser and
// CurrentUserGroup from the stored row.
LoginResult AuthenticateUser(const QString &typedUser, const QString &typedPassword);
