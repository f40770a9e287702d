/*
 * Keeps the login's remembered settings in LogStp.ini under the program folder, checks an account
 * set against the configuration database, judges the date and time formats, and authenticates a
 * user against the Users table. The ini functions and the queries share no state; only
 * AuthenticateUser writes to the process-wide loginContext, filling the user's name and group on
 * success.
 */
#include "shell/loginrules.h"

#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/password.h"

QString loginIniPath() { return resolveProgramPath(QStringLiteral("LogStp.ini")); }

LoginIniValues readLoginIni(bool *created)
{
    IniFile ini(resolveProgramPath(QStringLiteral("LogStp.ini")));
    LoginIniValues v;
    // Reset first so a caller that passes a flag gets a definite answer, also when the file
    // already exists.
    if (created)
        *created = false;
    // A missing file is written with its first values and Admin is returned without reading
    // anything back; the DB fields stay empty.
    if (!ini.exists()) {
        ini.setValue(QStringLiteral("User"), QStringLiteral("Username"), QStringLiteral("Admin"));
        ini.setValue(QStringLiteral("DB"), QStringLiteral("DBnum"), QString());
        ini.setValue(QStringLiteral("DB"), QStringLiteral("DBname"), QString());
        ini.setValue(QStringLiteral("DB"), QStringLiteral("DBPath"), QString());
        ini.setValue(QStringLiteral("Backuppath"), QStringLiteral("Path"), resolveProgramPath(QStringLiteral("Backup")));
        ini.save();
        if (created)
            *created = true;
        v.userName = QStringLiteral("Admin");
        return v;
    }
    ini.load();
    v.userName = ini.value(QStringLiteral("User"), QStringLiteral("Username"));
    v.dbNum = ini.value(QStringLiteral("DB"), QStringLiteral("DBnum"));
    v.dbName = ini.value(QStringLiteral("DB"), QStringLiteral("DBname"));
    v.dbPath = normalizeStoredPath(ini.value(QStringLiteral("DB"), QStringLiteral("DBpath")));
    return v;
}

bool writeLoginIni(const LoginIniValues &values)
{
    IniFile ini(resolveProgramPath(QStringLiteral("LogStp.ini")));
    // The existing file is loaded before the four [User] and [DB] keys are set and saved.
    ini.load();
    ini.setValue(QStringLiteral("User"), QStringLiteral("Username"), values.userName);
    ini.setValue(QStringLiteral("DB"), QStringLiteral("DBnum"), values.dbNum);
    ini.setValue(QStringLiteral("DB"), QStringLiteral("DBname"), values.dbName);
    ini.setValue(QStringLiteral("DB"), QStringLiteral("DBPath"), values.dbPath);
    return ini.save();
}

bool accountSetListed(const QString &dbNum)
{
    SqlQuery q(ConfigConnectionName);
    // Runs on ConfigConnectionName rather than the shared connection; any row with that number
    // counts, and a failed lookup also answers false.
    if (!OpenSQLOnConnection(ConfigConnectionName, q, QStringLiteral("select * from dbSet where Dbnum=?"), {dbNum}))
        return false;
    return !q.isEmpty();
}

bool dateFormatsNeedFixing(const QString &shortDate, const QString &timeFormat)
{
    // Example: " YYYY-MM-DD " trimmed and lowered matches, so the time format is checked next;
    // "yyyy/m/d" answers true at once.
    if (shortDate.trimmed().toLower() != QLatin1String("yyyy-mm-dd"))
        return true;
    return timeFormat.trimmed().toLower() != QLatin1String("hh:mm:ss");
}

LoginResult AuthenticateUser(const QString &typedUser, const QString &typedPassword)
{
    SqlQuery q;
    // Only the typed name is trimmed; the password goes to CheckStoredPassword as typed, together
    // with the row's Autoid and stored Psd.
    if (!OpenSQL(q, QStringLiteral("select  *  from Users where username=?"), {typedUser.trimmed()}))
        return LoginResult::QueryFailed;
    // A failed query and an unknown user are reported apart so the caller can word its message.
    if (q.isEmpty())
        return LoginResult::UnknownUser;
    if (!CheckStoredPassword(q.value(QStringLiteral("Autoid")).toLongLong(), q.text(QStringLiteral("Psd")), typedPassword))
        return LoginResult::WrongPassword;
    // The stored spelling, trimmed, becomes CurrentUser, not the typed text.
    loginContext().CurrentUser = q.text(QStringLiteral("username")).trimmed();
    loginContext().CurrentUserGroup = q.text(QStringLiteral("userMod")).trimmed();
    return LoginResult::Ok;
}
