/*
 * Manages account sets, each made of a folder under the program's data directory holding one data
 * file, plus one Dbset row on the config connection. Creating copies a template into the folder,
 * writes the company settings and print formats through a connection of its own inside a
 * transaction, and inserts the Dbset row last. Attaching copies a chosen file, and its journal if
 * one is present, into the folder unless it already is that file, then reads its settings to fill
 * the Dbset row. Deleting refuses while the data file is held, then removes the folder before the
 * row. Each failure path removes the files it created.
 */
#include "shell/accountsets.h"

#include "platform/fileservices.h"
#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/password.h"
#include "shell/printformats.h"
#include "shell/prompter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QUuid>

namespace {

const QString dataFileName = QStringLiteral("QXTStandData.qdb");
const QString programTag = QStringLiteral("OlmetQXTVusk");

// A connection of its own on one data file, closed when it goes.
class FileConnection
{
public:
    // The UUID in the name keeps any two live instances from sharing a connection name, so a
    // second connection on the same file never replaces the first. The result of opening is kept
    // for isOpen, and the destructor closes the name whether or not it opened.
    FileConnection(const QString &absolutePath, bool readOnly)
        : m_name(QStringLiteral("AccountSetFile-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        m_open = openDataFile(m_name, absolutePath, readOnly);
    }
    ~FileConnection() { closeConnection(m_name); }
    // Copying is deleted so exactly one object closes each named connection.
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    bool isOpen() const { return m_open; }
    const QString &name() const { return m_name; }

private:
    QString m_name;
    bool m_open = false;
};

// For code "A01" this resolves "data/A01" against the program folder. The code becomes a folder
// name, so callers validate it before building the path.
QString setFolder(const QString &code) { return resolveProgramPath(QStringLiteral("data/") + code); }

// Creates the folder and copies the file into it as the set's data file.
bool placeCopy(const QString &source, const QString &folder, const QString &target)
{
    // mkpath also succeeds when the folder already exists, but QFile::copy fails when the target
    // exists, so callers delete the folder first.
    if (!QDir().mkpath(folder) || !QFile::copy(source, target))
        return false;
    // A template or a backup may be read-only; the set's own file never is.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
    // The result depends on the final check that the target is a regular file, not on the
    // permission change.
    return QFileInfo(target).isFile();
}

// Canonical paths resolve links and "..", and are empty for paths that do not exist, so a missing
// file or folder gives false. The added '/' keeps a file under "data/A10" from counting as inside
// "data/A1".
bool insideFolder(const QString &file, const QString &folder)
{
    const QString f = QFileInfo(file).canonicalFilePath();
    const QString d = QFileInfo(folder).canonicalFilePath();
    return !f.isEmpty() && !d.isEmpty() && f.startsWith(d + '/');
}

// The shared connection holds the file even where the data layer keeps no
// lock file for it.
bool dataFileInUse(const QString &file)
{
    if (IsFileInUse(file))
        return true;
    // The shared main connection counts as a user only while it is valid, open and on the same
    // file, compared through samePath.
    const QSqlDatabase shared = connection(MainConnectionName);
    return shared.isValid() && shared.isOpen() && samePath(shared.databaseName(), file);
}

bool writeDbset(const QString &sql, const QVariantList &params)
{
    SqlStatement st(sql, ConfigConnectionName);
    // Exactly one affected row is required, so a statement that matched no row, such as an id no
    // longer listed, also fails and shows its text with the parameters.
    if (st.exec(params) && st.numRowsAffected() == 1)
        return true;
    ShowInfo(sqlForDisplay(sql, params));
    return false;
}

// Values read from row 1 of an attached file's SysSetup table, passed on to its Dbset row.
struct AttachedSettings
{
    QString company, tel, address, setDate;
    bool sysover = false, sysstat = false;
};

// The file is opened read-only. A failed open, a missing SysVersion row 1, the wrong SysName or a
// failing SysSetup query gives NotDataFile. A SysSetup query that runs but returns no row gives
// AttachFailed. *out is filled only on Ok.
AccountSetStatus readAttachedFile(const QString &file, AttachedSettings *out)
{
    FileConnection db(file, true);
    if (!db.isOpen())
        return AccountSetStatus::NotDataFile;
    SqlQuery q(db.name());
    if (!q.open(QStringLiteral("select * from SysVersion where id = 1")) || q.isEmpty()
        || q.text(QStringLiteral("SysName")).trimmed() != programTag)
        return AccountSetStatus::NotDataFile;
    if (!q.open(QStringLiteral("select * from SysSetup where Autoid = 1")))
        return AccountSetStatus::NotDataFile;
    if (q.isEmpty())
        return AccountSetStatus::AttachFailed;
    out->company = q.text(QStringLiteral("Groupname")).trimmed();
    out->tel = q.text(QStringLiteral("tel")).trimmed();
    out->address = q.text(QStringLiteral("add")).trimmed();
    out->setDate = q.text(QStringLiteral("SetDate")).trimmed();
    out->sysover = q.flag(QStringLiteral("Sysover"));
    out->sysstat = q.flag(QStringLiteral("SysStat"));
    return AccountSetStatus::Ok;
}

// Both create and attach use this statement. Create passes Stat 0 and a fixed Fettle text; attach
// passes Stat 1 and the Fettle from fettleOf.
const QString insertDbset = QStringLiteral(
    "insert into Dbset(dbnum, dbname, Compname, CompTel, CompAdd, CreatDate, Stat, Fettle, dbpath) "
    "values(?, ?, ?, ?, ?, ?, ?, ?, ?)");

} // namespace

QString accountSetMessage(AccountSetStatus status)
{
    switch (status) {
    case AccountSetStatus::InvalidCode:
        return QStringLiteral("账套编码不能为空，并且请不要使用汉字或特殊字符！");
    case AccountSetStatus::EmptyName:
        return QStringLiteral("账套名称不能为空！");
    case AccountSetStatus::CodeExists:
        return QStringLiteral("账套编码已存在，请输入一个新的编码！");
    case AccountSetStatus::TemplateMissing:
        return QStringLiteral("原始账套文件被删除，无法创建新账套，请重新安装程序！");
    case AccountSetStatus::CopyFailed:
        return QStringLiteral("账套创建失败，请重新安装程序，或检查磁盘属性是否设置为只读！");
    case AccountSetStatus::CreateFailed:
        return QStringLiteral("创建帐套错误，请重新安装程序！");
    case AccountSetStatus::EmptyFile:
        return QStringLiteral("请选择要附加的数据库文件！");
    case AccountSetStatus::NotDataFile:
        return QStringLiteral("所选文件非数据库文件，请重新选择");
    case AccountSetStatus::AttachFailed:
        return QStringLiteral("附加帐套错误，请检查帐套是否为本软件数据！");
    case AccountSetStatus::EmptyRename:
        return QStringLiteral("必须输入一个账套名称");
    case AccountSetStatus::InUse:
        return QStringLiteral("账套正在使用中，无法删除,请关闭程序，在登陆->账套管理中删除！");
    case AccountSetStatus::Ok:
    case AccountSetStatus::WriteFailed:
        break;
    }
    // Ok and WriteFailed reach here and get an empty text; for WriteFailed, writeDbset has already
    // shown the failing statement.
    return QString();
}

bool isValidAccountSetCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    // Each UTF-16 unit is tested against the three ASCII ranges, so a space, '-', '.', a slash or
    // any non-ASCII character rejects the code. For example, "A-1" fails at '-'.
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        if (!ok)
            return false;
    }
    return true;
}

bool isValidNewAccountSetCode(const QString &code)
{
    // Valid codes are ASCII, so size() counts characters here: a 21-character code is refused for
    // a new set, while validation alone still accepts it for existing rows.
    return code.size() <= MaxAccountSetCodeLength && isValidAccountSetCode(code);
}

QString accountSetDataPath(const QString &code) { return QStringLiteral("data/") + code + '/' + dataFileName; }

bool accountSetCodeExists(const QString &code, bool *failed)
{
    SqlQuery q(ConfigConnectionName);
    // When the query fails the function returns false and sets *failed, so callers must read
    // failed to tell an absent code from an unknown one.
    const bool ok = q.open(QStringLiteral("select id from Dbset where dbnum = ?"), {code});
    if (failed)
        *failed = !ok;
    return ok && !q.isEmpty();
}

bool OpenAccountSetList(SqlQuery &dbset)
{
    return OpenSQLOnConnection(ConfigConnectionName, dbset, QStringLiteral("select * from Dbset order by id"));
}

bool seekAccountSet(SqlQuery &dbset, const QString &code)
{
    // This scans rows in order, and the first row whose dbnum equals the code wins. The result is
    // that of seek.
    for (int row = 0; row < dbset.recordCount(); ++row) {
        if (dbset.value(row, QStringLiteral("dbnum")).toString() == code)
            return dbset.seek(row);
    }
    return false;
}

void ChooseAccountSet(const QString &code, const QString &name, const QString &path, bool relogin)
{
    LoginContext &ctx = loginContext();
    // The old code is captured before it is overwritten, so the switch flag is set only when the
    // code really changes. It is never cleared here.
    const QString previous = ctx.AccountSetNum;
    ctx.AccountSetPath = normalizeStoredPath(path.trimmed());
    ctx.AccountSetNum = code.trimmed();
    ctx.AccountSetName = name.trimmed();
    if (relogin && ctx.AccountSetNum != previous)
        loginDialogState().AccountSetSwitched = true;
}

AccountSetStatus CreateAccountSet(const NewAccountSet &set)
{
    if (!isValidNewAccountSetCode(set.code))
        return AccountSetStatus::InvalidCode;
    const QString name = set.name.trimmed();
    if (name.isEmpty())
        return AccountSetStatus::EmptyName;
    bool lookupFailed = false;
    if (accountSetCodeExists(set.code, &lookupFailed))
        return AccountSetStatus::CodeExists;
    // A failed lookup and a date that is not a real yyyy-MM-dd day both give CreateFailed. A date
    // with an impossible day of the month fails too.
    if (lookupFailed || !QDate::fromString(set.createDate, QStringLiteral("yyyy-MM-dd")).isValid())
        return AccountSetStatus::CreateFailed;

    // The example flag picks the template that has sample data; otherwise the empty template is
    // used.
    const QString templateFile = resolveProgramPath(set.example ? QStringLiteral("data/QXTStandData_Lz.qdb")
                                                                : QStringLiteral("data/QXTStandData.qdb"));
    if (!QFileInfo(templateFile).isFile())
        return AccountSetStatus::TemplateMissing;

    // An unlisted folder of that name is a leftover: the new set replaces it.
    const QString folder = setFolder(set.code);
    const QString file = folder + '/' + dataFileName;
    DeleteFolderTree(folder);
    if (!placeCopy(templateFile, folder, file)) {
        DeleteFolderTree(folder);
        return AccountSetStatus::CopyFailed;
    }

    const QString company = set.company.trimmed();
    bool ok;
    QStringList formatFiles;
    {
        // The braces end the connection's life, so the data file is closed before the Dbset insert
        // and before any folder deletion on failure.
        FileConnection db(file, false);
        ok = db.isOpen();
        if (ok) {
            Transaction tx(db.name());
            SqlStatement st(QStringLiteral("update SysSetup set Groupname = ?, tel = ?, \"add\" = ?, SetDate = ? "
                                           "where Autoid = 1"),
                            db.name());
            // Because && short-circuits, commit runs only after the update hit exactly one row and
            // the print formats were added. An empty company becomes a placeholder in the settings
            // row only; the Dbset row gets the trimmed, possibly empty, text.
            ok = st.exec({company.isEmpty() ? QStringLiteral("XX商贸有限公司") : company, set.tel.trimmed(),
                          set.address.trimmed(), set.createDate})
                 && st.numRowsAffected() == 1
                 // A newcomer can print from the first day.
                 && addStandardPrintFormats(set.code, db.name(), &formatFiles) && tx.commit();
        }
    }
    // The Dbset row comes last, so a failure only has the files to take back.
    ok = ok
         && execStatement(ConfigConnectionName, insertDbset,
                          {set.code, name, company, set.tel.trimmed(), set.address.trimmed(), set.createDate, 0,
                           QStringLiteral("正常-未启用"), accountSetDataPath(set.code)});
    // addStandardPrintFormats lists the files it created in formatFiles, and they are removed one
    // by one before the folder is deleted.
    if (!ok) {
        for (const QString &f : std::as_const(formatFiles))
            QFile::remove(f);
        DeleteFolderTree(folder);
        return AccountSetStatus::CreateFailed;
    }
    return AccountSetStatus::Ok;
}

AccountSetStatus RenameAccountSet(qint64 id, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return AccountSetStatus::EmptyRename;
    // Only the name changes; an id with no row gives WriteFailed through writeDbset's one-row
    // check.
    if (!writeDbset(QStringLiteral("update Dbset set dbname = ? where id = ?"), {trimmed, id}))
        return AccountSetStatus::WriteFailed;
    return AccountSetStatus::Ok;
}

bool adminPasswordMatches(const QString &relativePath, const QString &typed)
{
    const QString file = resolveProgramPath(relativePath);
    // The journal is recovered before the read-only open, so the password is read from the
    // rolled-back state.
    RecoverHotJournal(file);
    FileConnection db(file, true);
    if (!db.isOpen())
        return false;
    SqlQuery q(db.name());
    // Only the row whose user name is the literal 'Admin' is read; a missing row gives false.
    if (!q.open(QStringLiteral("select Psd from Users where Username = 'Admin'")) || q.isEmpty())
        return false;
    return PasswordMatches(q.text(QStringLiteral("Psd")), typed);
}

AccountSetStatus DeleteAccountSet(qint64 id, const QString &code, const QString &relativePath)
{
    // A code that cannot name a folder of ours (left by another program) has
    // no folder to delete: only its row goes.
    const bool ownFolder = isValidAccountSetCode(code);
    const QString folder = ownFolder ? setFolder(code) : QString();
    // Both the stored path and the own folder's data file are checked, because the Dbset path may
    // point outside that folder.
    if (dataFileInUse(resolveProgramPath(relativePath)) || (ownFolder && dataFileInUse(folder + '/' + dataFileName)))
        return AccountSetStatus::InUse;
    // The folder goes before the row, so when the row delete fails the files are already gone and
    // WriteFailed is returned.
    if (ownFolder)
        DeleteFolderTree(folder);
    if (!writeDbset(QStringLiteral("delete from Dbset where id = ?"), {id}))
        return AccountSetStatus::WriteFailed;
    return AccountSetStatus::Ok;
}

AccountSetStatus AttachAccountSet(const AttachedAccountSet &set)
{
    const QString source = set.file.trimmed();
    if (source.isEmpty())
        return AccountSetStatus::EmptyFile;
    if (!isValidNewAccountSetCode(set.code))
        return AccountSetStatus::InvalidCode;
    const QString name = set.name.trimmed();
    if (name.isEmpty())
        return AccountSetStatus::EmptyName;
    bool lookupFailed = false;
    if (accountSetCodeExists(set.code, &lookupFailed))
        return AccountSetStatus::CodeExists;
    // A failed lookup stops the attach, because the code might already be listed.
    if (lookupFailed)
        return AccountSetStatus::AttachFailed;
    if (!QFileInfo(source).isFile())
        return AccountSetStatus::NotDataFile;

    const QString folder = setFolder(set.code);
    const QString target = folder + '/' + dataFileName;
    const QString journalSuffix = QStringLiteral("-journal");
    // When the chosen file already is the target, nothing is copied, and later failures leave the
    // folder alone because it holds the chosen file.
    const bool inPlace = samePath(source, target);
    if (!inPlace) {
        // Replacing the folder would delete the chosen file: that code's
        // folder is taken, another code keeps it safe.
        if (insideFolder(source, folder))
            return AccountSetStatus::CodeExists;
        // The leftover folder is cleared because QFile::copy will not overwrite an existing
        // target.
        DeleteFolderTree(folder);
        // A file left mid-write travels with its journal: the copy is rolled
        // back below, the chosen file never is.
        const QString journal = source + journalSuffix;
        if (!placeCopy(source, folder, target)
            || (QFileInfo(journal).isFile() && !QFile::copy(journal, target + journalSuffix))) {
            DeleteFolderTree(folder);
            return AccountSetStatus::CopyFailed;
        }
    }
    // Recovery runs on the target, whether it is the copy or the chosen file in place, before its
    // settings are read.
    RecoverHotJournal(target);
    AttachedSettings settings;
    const AccountSetStatus read = readAttachedFile(target, &settings);
    if (read != AccountSetStatus::Ok) {
        if (!inPlace)
            DeleteFolderTree(folder);
        return read;
    }
    // Stat is 1 here, and Fettle comes from the file's own flags, for example "已结转" when Sysover
    // is set.
    if (!execStatement(ConfigConnectionName, insertDbset,
                       {set.code, name, settings.company, settings.tel, settings.address, settings.setDate, 1,
                        fettleOf(settings.sysover, settings.sysstat), accountSetDataPath(set.code)})) {
        if (!inPlace)
            DeleteFolderTree(folder);
        return AccountSetStatus::AttachFailed;
    }
    return AccountSetStatus::Ok;
}

QString fettleOf(bool sysover, bool sysstat)
{
    // Sysover outranks sysstat. (true, any) gives "已结转", (false, true) gives "正常-启用" and (false,
    // false) gives "正常-期初".
    if (sysover)
        return QStringLiteral("已结转");
    return sysstat ? QStringLiteral("正常-启用") : QStringLiteral("正常-期初");
}

bool repairStartedFettle(const QString &code, bool sysover, bool sysstat)
{
    // A set not started, or an empty code, has nothing to repair and counts as success.
    if (!sysstat || code.isEmpty())
        return true;
    const QString fettle = fettleOf(sysover, sysstat);
    // coalesce treats a NULL Fettle as empty, so NULL rows are rewritten too. A row that already
    // matches is excluded by the where clause.
    return execStatement(ConfigConnectionName,
                         QStringLiteral("update Dbset set Fettle=? where dbnum=? and coalesce(Fettle,'')<>?"),
                         {fettle, code, fettle});
}
