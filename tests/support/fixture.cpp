/*
 * Builds a throwaway program folder in a temporary directory from the template databases and
 * points the program's folder and settings file at it. It also resets the shared login and
 * statement-failure state, and the destructor resets the clock as well. Tests add account sets (a
 * copied data file plus its Dbset row in Configs.qdb), call open to make one current and connect,
 * then read the data back through exec, scalar, rows and dump.
 */
#include "support/fixture.h"

#include "platform/clock.h"
#include "platform/programfolder.h"
#include "platform/programsettings.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/password.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {
void copyFile(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite, so the parent folder is made and any earlier copy removed
    // first; a failed copy stops the whole run.
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
    // Templates may be read-only; owner read and write let the program write the copy and let the
    // temporary folder delete it.
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}
} // namespace

Fixture::Fixture()
{
    const QString templates = QStringLiteral(OLMET_TEMPLATE_FOLDER) + '/';
    const QString f = m_dir.path() + '/';
    copyFile(templates + "template/Configs.qdb", f + "Configs.qdb");
    copyFile(templates + "data/QXTStandData.qdb", f + "data/QXTStandData.qdb");
    copyFile(templates + "data/QXTStandData_Lz.qdb", f + "data/QXTStandData_Lz.qdb");
    QDir().mkpath(f + "other");
    for (const char *anim : {"other/Book.gif", "other/Wait.gif"})
        if (QFile::exists(templates + anim))
            copyFile(templates + anim, f + anim);
    QDir().mkpath(f + "Backup");
    // The program folder is switched only once the copies are in place, and createTfdmlog runs
    // last, after folder, settings file and login state are set.
    setProgramFolder(f);
    setProgramSettingsFile(f + "settings.ini");
    setMinimalPasswordCost(true);
    setFailAtStatement(0);
    loginContext() = LoginContext();
    loginDialogState() = LoginDialogState();
    createTfdmlog();
}

Fixture::~Fixture()
{
    setFailAtStatement(0);
    // Connections close here, before m_dir is destroyed after this body, so no file in the folder
    // being removed is still open.
    closeAllConnections();
    setClockOverride({});
    loginContext() = LoginContext();
    loginDialogState() = LoginDialogState();
}

QString Fixture::folder() const { return m_dir.path() + '/'; }

QString Fixture::addAccountSet(const QString &code, const QString &name, bool example)
{
    const QString rel = QStringLiteral("data/") + code + QStringLiteral("/QXTStandData.qdb");
    // Example: code "T2" with example true copies the _Lz template to data/T2/QXTStandData.qdb and
    // returns that relative path, which is also stored as dbpath.
    copyFile(folder() + (example ? "data/QXTStandData_Lz.qdb" : "data/QXTStandData.qdb"), folder() + rel);
    execStatement(ConfigConnectionName,
                  QStringLiteral("insert into Dbset(dbnum,dbname,Compname,CreatDate,Stat,Fettle,dbpath) "
                                 "values(?,?,?,?,0,?,?)"),
                  {code, name, name, QStringLiteral("2024-01-01"), QStringLiteral("正常-未启用"), rel});
    return rel;
}

bool Fixture::open(const QString &code, const QString &user, const QString &group)
{
    LoginContext &ctx = loginContext();
    if (!connection(ConfigConnectionName).isOpen())
        createTfdmlog();
    SqlQuery q(ConfigConnectionName);
    // A missing or unreadable Dbset row adds the set under a default name; the query then runs
    // again so dbname and dbpath come from the stored row.
    if (!q.open(QStringLiteral("select * from Dbset where dbnum=?"), {code}) || q.isEmpty())
        addAccountSet(code, QStringLiteral("测试账套"));
    q.open(QStringLiteral("select * from Dbset where dbnum=?"), {code});
    ctx.AccountSetNum = code;
    ctx.AccountSetName = q.text("dbname");
    ctx.AccountSetPath = q.text("dbpath");
    ctx.CurrentUser = user;
    ctx.CurrentUserGroup = group;
    return createTfdm().connected || ConnectAccountSet();
}

void Fixture::addUser(const QString &name, const QString &password, const QString &group)
{
    exec(QStringLiteral("insert into Users(Username,Psd,Usermod) values(?,?,?)"), {name, password, group});
    // The new user's UserMod rows are Admin's rows, copied in Admin's Autoid order with only
    // Username replaced.
    exec(QStringLiteral("insert into UserMod(Username,Modid,Modname,Sortname,Sortname2,IsRun,Isadd,IsEdit,Isdel,Isfind,"
                        "IsPrint,IsOut,IsTabrow) select ?,Modid,Modname,Sortname,Sortname2,IsRun,Isadd,IsEdit,Isdel,"
                        "Isfind,IsPrint,IsOut,IsTabrow from UserMod where Username='Admin' order by Autoid"),
         {name});
}

bool Fixture::exec(const QString &sql, const QVariantList &params) { return execStatement(MainConnectionName, sql, params); }

QVariant Fixture::scalar(const QString &sql, const QVariantList &params)
{
    SqlQuery q;
    // Both a failed query and an empty result give an invalid QVariant, which callers can tell
    // apart from a real zero.
    if (!q.open(sql, params) || q.isEmpty())
        return QVariant();
    return q.valueAt(0, 0);
}

QString Fixture::rows(const QString &sql, const QVariantList &params)
{
    SqlQuery q;
    if (!q.open(sql, params))
        return QStringLiteral("<failed>");
    QStringList out;
    // Example: rows (1, "a") and (2, NULL) give "1|a; 2|NULL"; no rows give an empty string.
    for (bool more = q.first(); more; more = q.next()) {
        QStringList fields;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QVariant v = q.valueAt(q.at(), i);
            fields << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        out << fields.join(u'|');
    }
    return out.join(QStringLiteral("; "));
}

QString Fixture::dump(const QString &connectionName)
{
    QSqlDatabase db = connection(connectionName.isEmpty() ? MainConnectionName : connectionName);
    QString out;
    QStringList tables = db.tables();
    // Tables sorted by name and rows by rowid keep two dumps of unchanged data equal.
    tables.sort();
    for (const QString &t : tables) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select * from \"%1\" order by rowid").arg(t));
        out += "## " + t + '\n';
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out += cells.join('|') + '\n';
        }
    }
    return out;
}
