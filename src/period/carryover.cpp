#include "period/carryover.h"

#include "period/backupfiles.h"
#include "period/openitems.h"
#include "period/sharedconnection.h"
#include "period/storedfigures.h"
#include "period/systable.h"
#include "platform/clock.h"
#include "platform/fileservices.h"
#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "shell/accountsets.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/printformats.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "tradebills/recostdb.h"
#include "tradebills/sysprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QSet>

#include <optional>

namespace {

const QString carryBreak = QStringLiteral("\r\r");
const QString CarryNewConnection = QStringLiteral("carryover-new");
const QString CarryConfigAlias = QStringLiteral("cfg");
const QString CarryPrintConnection = QStringLiteral("carryover-print");
const QString CarryCleanupConnection = QStringLiteral("carryover-leftovers");
const QString carryMarkerSuffix = QStringLiteral(".carryover");
const QString carryDbsetByCode = QStringLiteral("select id from Dbset where dbnum = ?");

QString carryIsoDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString carryDataFolder() { return resolveProgramPath(QStringLiteral("data")); }
QString carryFolderOf(const QString &code) { return resolveProgramPath(QStringLiteral("data/") + code); }

// The code names a folder: checked again right before the files are touched,
// and the folder must lie directly inside the program's one data folder.
bool carrySafeFolder(const QString &code, const QString &folder)
{
    return isValidNewAccountSetCode(code) && samePath(QFileInfo(folder).absolutePath(), carryDataFolder())
           && QFileInfo(folder).fileName().compare(code, Qt::CaseInsensitive) == 0;
}

// While a carry-over builds data/<code>, the lock file data/<code>.carryover
// names its process; it goes once the new set is registered. A marker whose
// process is gone points at a copy of the books that nobody registered.
QString carryMarkerOf(const QString &code) { return carryDataFolder() + '/' + code + carryMarkerSuffix; }

// Takes the marker, or takes over one whose process is gone; false while a
// live process holds it or the file cannot be written.
bool takeCarryMarker(QLockFile &marker)
{
    marker.setStaleLockTime(0); // only a gone process makes it stale
    if (marker.tryLock(0))
        return true;
    qint64 pid = 0;
    QString host, app;
    // A process killed between making the marker and writing its id leaves it empty.
    if (marker.error() != QLockFile::LockFailedError || marker.getLockInfo(&pid, &host, &app)
        || QFileInfo(marker.fileName()).size() != 0)
        return false;
    return marker.removeStaleLockFile() && marker.tryLock(0);
}

// What a failed carry-over takes back: the copies of the print templates and
// the new folder, never anything the current set or Dbset holds.
struct CarryLeftovers
{
    QString folder;
    QStringList templates;
    QLockFile *marker = nullptr;

    void remove() const
    {
        closeConnection(CarryNewConnection);
        for (const QString &f : templates)
            QFile::remove(f);
        if (!folder.isEmpty())
            DeleteFolderTree(folder);
        if (marker)
            marker->unlock();
    }
};

// True when the folder data/<code> exists and a Dbset.dbpath on the
// connection points into it.
bool carryFolderListedOn(const QString &connectionName, const QString &code, bool *failed)
{
    if (failed)
        *failed = false;
    const QString folder = carryFolderOf(code);
    if (!QFileInfo(folder).isDir())
        return false;
    SqlQuery q(connectionName);
    if (!q.open(QStringLiteral("select dbpath from Dbset"))) {
        if (failed)
            *failed = true;
        return false;
    }
    for (int row = 0; row < q.recordCount(); ++row) {
        const QString stored = q.value(row, QStringLiteral("dbpath")).toString().trimmed();
        if (stored.isEmpty())
            continue;
        // Any folder on the way from the file up names the new folder.
        QString dir = QFileInfo(resolveProgramPath(stored)).absolutePath();
        while (!dir.isEmpty()) {
            if (samePath(dir, folder))
                return true;
            const QString up = QFileInfo(dir).absolutePath();
            if (up == dir)
                break;
            dir = up;
        }
    }
    return false;
}

[[noreturn]] void failCarryOver(const CarryLeftovers &left)
{
    left.remove();
    ShowMsg(3, 1, QStringLiteral("创建账套错误，请重新安装程序！"));
    closeAllConnections();
    ExitProgram(0);
}

// A template copy goes only over a file no set uses (the caller has checked),
// and counts only when it reads back byte for byte.
bool carryCopyTemplate(const QString &source, const QString &target, QStringList *written)
{
    written->append(target);
    if (QFileInfo::exists(target)) {
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        if (!QFile::remove(target))
            return false;
    }
    if (!QFile::copy(source, target))
        return false;
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile a(source), b(target);
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
}

// The template names the print formats of every listed set use, in lower
// case; false when a set's list cannot be read.
bool carryTemplatesOfSets(QSet<QString> *used)
{
    SqlQuery sets(ConfigConnectionName);
    if (!sets.open(QStringLiteral("select dbpath from Dbset")))
        return false;
    for (int row = 0; row < sets.recordCount(); ++row) {
        const QString stored = sets.value(row, QStringLiteral("dbpath")).toString().trimmed();
        const QString file = stored.isEmpty() ? QString() : resolveProgramPath(stored);
        if (file.isEmpty() || !QFileInfo(file).isFile())
            continue; // a set without its file uses no template
        bool ok = openDataFile(CarryPrintConnection, file, true);
        {
            SqlQuery q(CarryPrintConnection);
            ok = ok && q.open(QStringLiteral("select Prtset from SysPrint"));
            for (int r = 0; ok && r < q.recordCount(); ++r)
                used->insert(q.value(r, QStringLiteral("Prtset")).toString().trimmed().toLower());
        }
        closeConnection(CarryPrintConnection);
        if (!ok)
            return false;
    }
    return true;
}

// Where a format's template copy goes: its own name under the new code. A
// stray file of that name (a carry-over killed before, a copy by hand) that no
// set uses is replaced; one in use stays, and the copy takes the next free
// number. Empty when no name is free.
QString carryTemplateStem(const QString &stem, std::optional<QSet<QString>> &ofSets)
{
    const auto inUse = [&ofSets](const QString &name) {
        // The new file's own rows count as they are renamed.
        SqlQuery own(CarryNewConnection);
        if (!own.open(QStringLiteral("select 1 from SysPrint where trim(Prtset) = ? collate nocase"), {name})
            || !own.isEmpty())
            return true;
        if (!ofSets) {
            ofSets.emplace();
            if (!carryTemplatesOfSets(&*ofSets))
                ofSets->insert(QString()); // unreadable: every name counts as used
        }
        return ofSets->contains(QString()) || ofSets->contains(name.toLower());
    };
    if (!QFileInfo::exists(reportFilePath(stem)) || !inUse(stem))
        return stem;
    qsizetype digits = stem.size();
    while (digits > 0 && stem.at(digits - 1).isDigit())
        --digits;
    const QString base = stem.left(digits);
    qint64 number = stem.mid(digits).toLongLong();
    for (int tries = 0; tries < 1000; ++tries) {
        const QString name = base + QString::number(++number);
        if (!QFileInfo::exists(reportFilePath(name)) && !inUse(name))
            return name;
    }
    return QString();
}

// Each format of the current set gets its own template under the new code;
// otherwise the two sets would share, and delete, each other's files.
bool carryCopyPrintFormats(const QString &code, QStringList *written)
{
    const QString current = loginContext().AccountSetNum.trimmed();
    SqlQuery q(CarryNewConnection);
    if (!q.open(QStringLiteral("select Autoid, Prtset from SysPrint order by Autoid")))
        return false;
    std::optional<QSet<QString>> ofSets;
    SqlStatement update(QStringLiteral("update SysPrint set Prtset = ? where Autoid = ?"), CarryNewConnection);
    for (int row = 0; row < q.recordCount(); ++row) {
        const QString prtset = q.value(row, QStringLiteral("Prtset")).toString().trimmed();
        if (current.isEmpty() || !prtset.startsWith(current, Qt::CaseInsensitive) || !isFormatStem(prtset))
            continue;
        const QString source = reportFilePath(prtset);
        if (!QFileInfo(source).isFile())
            continue; // a missing template leaves the row as it is
        const QString stem = carryTemplateStem(code + prtset.mid(current.size()), ofSets);
        if (stem.isEmpty() || !carryCopyTemplate(source, reportFilePath(stem), written)
            || !update.exec({stem, q.value(row, QStringLiteral("Autoid"))}))
            return false;
    }
    return true;
}

bool carryEmptyTables(const QStringList &tables)
{
    for (const QString &t : tables)
        if (!ExecuteSQLOnConnection(CarryNewConnection, QStringLiteral("delete from %1").arg(t)))
            return false;
    return true;
}

// Everything the new file changes, in one transaction on its own connection.
bool carryPrepareNewFile(const QString &code, const OpenItemOpenings &o, QStringList *templates)
{
    const QString c = CarryNewConnection;
    const QDate today = CurrentDate();
    Transaction tx(c);
    if (!tx.ok())
        return false;
    bool ok = ExecuteSQLOnConnection(c, QStringLiteral("update SysSetup set SetDate = ?, StartDate = null, "
                                                       "NowDate = null, SysStat = 0, Sysover = 0 where Autoid = 1"),
                                     {carryIsoDate(QDate(today.year(), today.month(), 1))})
              && ExecuteSQLOnConnection(c, QStringLiteral("delete from FirstStockpile"))
              && ExecuteSQLOnConnection(c, QStringLiteral("insert into FirstStockpile (Goodsnum, cknum, FirQuantity, "
                                                          "FirPrice, Firsum, Rem) select Goodsnum, cknum, Quantity, "
                                                          "Price, Unitsum, ? from StockPile order by Autoid"),
                                        {QStringLiteral("帐套结转库存")});
    ok = ok && writeOpenItemOpenings(o, c);
    if (ok) {
        const systable::Listed listed = systable::listedTables(c, QStringLiteral("BM"));
        ok = listed.ok && carryEmptyTables(listed.names)
             && carryEmptyTables({QStringLiteral("V_BankAllList"), QStringLiteral("V_GoodsAllList"),
                             QStringLiteral("Syslogs"), QStringLiteral("V_MonOverGoods")});
    }
    ok = ok && carryCopyPrintFormats(code, templates);
    if (!ok) {
        tx.fail();
        return false;
    }
    return tx.commit();
}

bool carryNewFileIsWhole()
{
    SqlQuery check(CarryNewConnection);
    return check.open(QStringLiteral("PRAGMA integrity_check")) && check.recordCount() == 1
           && check.valueAt(0, 0).toString() == QStringLiteral("ok");
}

struct CarryDbsetRow
{
    QString code, name, company, tel, address;
};

QVariantList carryDbsetValues(const CarryDbsetRow &r)
{
    return {r.code, r.name, r.company, r.tel, r.address, carryIsoDate(CurrentDate()), 0, QStringLiteral("正常-未启用"),
            accountSetDataPath(r.code)};
}

const QString carryInsertDbset = QStringLiteral(
    "insert into %1Dbset(dbnum, dbname, Compname, CompTel, CompAdd, CreatDate, Stat, Fettle, dbpath) "
    "values(?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Registering the new set and marking the current one land together: the
// configuration file is attached to the shared connection and SQLite commits
// both files atomically through their rollback journals.
enum class CarryRegistered { Done, NotAttached, Failed };
CarryRegistered carryRegisterAttached(const CarryDbsetRow &row)
{
    const QString configFile = connection(ConfigConnectionName).databaseName();
    if (configFile.isEmpty()
        || !ExecuteSQL(QStringLiteral("attach database ? as %1").arg(CarryConfigAlias), {configFile}))
        return CarryRegistered::NotAttached;
    bool ok;
    {
        Transaction tx;
        ok = tx.ok() && ExecuteSQL(carryInsertDbset.arg(CarryConfigAlias + '.'), carryDbsetValues(row))
             && ExecuteSQL(QStringLiteral("update %1.Dbset set Fettle = ? where dbnum = ?").arg(CarryConfigAlias),
                           {QStringLiteral("已结转"), loginContext().AccountSetNum})
             && ExecuteSQL(QStringLiteral("update main.SysSetup set Sysover = 1 where Autoid = 1"));
        if (!ok)
            tx.fail();
        ok = ok && tx.commit();
    }
    execStatement(MainConnectionName, QStringLiteral("detach database %1").arg(CarryConfigAlias));
    return ok ? CarryRegistered::Done : CarryRegistered::Failed;
}

// Without the attachment: Dbset first, Sysover last; a failed Sysover takes
// the Dbset writes back.
bool carryRegisterInTurn(const CarryDbsetRow &row)
{
    const QString current = loginContext().AccountSetNum;
    SqlQuery old(ConfigConnectionName);
    if (readFirstRow(old, QStringLiteral("select Fettle from Dbset where dbnum = ?"), {current}) == ReadResult::Failed)
        return false;
    const QString oldFettle = old.text(QStringLiteral("Fettle"));
    {
        Transaction tx(ConfigConnectionName);
        const bool ok = tx.ok() && ExecuteSQLOnConnection(ConfigConnectionName, carryInsertDbset.arg(QString()), carryDbsetValues(row))
                        && ExecuteSQLOnConnection(ConfigConnectionName,
                                                  QStringLiteral("update Dbset set Fettle = ? where dbnum = ?"),
                                                  {QStringLiteral("已结转"), current});
        if (!ok)
            tx.fail();
        if (!ok || !tx.commit())
            return false;
    }
    if (ExecuteSQL(QStringLiteral("update SysSetup set Sysover = 1 where Autoid = 1")))
        return true;
    Transaction undo(ConfigConnectionName);
    ExecuteSQLOnConnection(ConfigConnectionName, QStringLiteral("delete from Dbset where dbnum = ?"), {row.code});
    ExecuteSQLOnConnection(ConfigConnectionName, QStringLiteral("update Dbset set Fettle = ? where dbnum = ?"),
                           {oldFettle, current});
    undo.commit();
    return false;
}

} // namespace

QString proposedCarryOverCode(const QString &accountSetNum, const QDate &today)
{
    return accountSetNum + QStringLiteral("New") + today.toString(QStringLiteral("yyyyMM"));
}

QString proposedCarryOverName(const QString &accountSetName, const QDate &today)
{
    return accountSetName + QStringLiteral("New") + today.toString(QStringLiteral("yyyyMM"));
}

bool carryOverFolderListed(const QString &code, bool *failed)
{
    return carryFolderListedOn(ConfigConnectionName, code, failed);
}

void RemoveCarryOverLeftovers()
{
    const QDir data(carryDataFolder());
    const QString pattern = QStringLiteral("*") + carryMarkerSuffix;
    const QStringList markers = data.exists() ? data.entryList({pattern}, QDir::Files | QDir::Hidden) : QStringList();
    if (markers.isEmpty())
        return;
    // At start the configuration is not open yet.
    const bool ownConnection = !connection(ConfigConnectionName).isOpen();
    const QString dbset = ownConnection ? CarryCleanupConnection : ConfigConnectionName;
    if (ownConnection && !openDataFile(dbset, resolveProgramPath(QStringLiteral("Configs.qdb")), true))
        return;
    for (const QString &name : markers) {
        const QString code = name.chopped(carryMarkerSuffix.size());
        const QString folder = carryFolderOf(code);
        if (!carrySafeFolder(code, folder))
            continue;
        bool failed = false;
        const bool listed = carryFolderListedOn(dbset, code, &failed);
        QLockFile marker(data.filePath(name));
        if (failed || !takeCarryMarker(marker))
            continue; // Dbset unreadable, or its carry-over still at work
        if (!listed)
            DeleteFolderTree(folder);
    } // each marker taken goes with its lock
    if (ownConnection)
        closeConnection(dbset);
}

bool checkCarryOverInput(const QString &typedCode, const QString &typedName, CarryOverField *focus)
{
    const auto refuse = [focus](CarryOverField field) {
        if (focus)
            *focus = field;
        return false;
    };
    if (focus)
        *focus = CarryOverField::None;
    if (!OpenSettingsRow())
        return refuse(CarryOverField::None);
    const QDate now = SettingDate(QStringLiteral("NowDate"));
    if (!now.isValid() || CurrentDate() > now) {
        ShowInfo(QStringLiteral("帐套结转日期所在期间未结账，无法结转！ ") + carryBreak
                 + QStringLiteral("请先月度结账至结转日期期间再进行帐套结转"));
        return refuse(CarryOverField::None);
    }
    const QString code = typedCode.trimmed();
    const QString name = typedName.trimmed();
    if (!isValidNewAccountSetCode(code)) {
        ShowMsg(2, 1, QStringLiteral("必须输入新的账套编码，并且请不要使用"), QStringLiteral("汉字或特殊字符！！"));
        return refuse(CarryOverField::NewNum);
    }
    if (name.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("必须输入新的账套名称！"));
        return refuse(CarryOverField::Newname);
    }
    const LoginContext &ctx = loginContext();
    if (code.compare(ctx.AccountSetNum.trimmed(), Qt::CaseInsensitive) == 0) {
        ShowMsg(3, 1, QStringLiteral("无法结转账套！"),
                QStringLiteral("新的账套编码不能和当前账套编码相同") + carryBreak + QStringLiteral("当前账套编码：")
                    + ctx.AccountSetNum);
        return refuse(CarryOverField::NewNum);
    }
    if (name == ctx.AccountSetName.trimmed()) {
        ShowMsg(3, 1, QStringLiteral("无法结转账套！"),
                QStringLiteral("新的账套名称不能和当前账套名称相同") + carryBreak + QStringLiteral("当前账套名称：")
                    + ctx.AccountSetName);
        return refuse(CarryOverField::Newname);
    }
    bool failed = false;
    const bool exists = accountSetCodeExists(code, &failed);
    if (failed) {
        ShowReadFailure(carryDbsetByCode, {code});
        return refuse(CarryOverField::NewNum);
    }
    const bool listedFolder = !exists && carryOverFolderListed(code, &failed);
    if (failed) {
        ShowReadFailure(QStringLiteral("select dbpath from Dbset"), {});
        return refuse(CarryOverField::NewNum);
    }
    if (exists || listedFolder) {
        ShowMsg(2, 1, QStringLiteral("账套编码与其它账套编码相同，请输入一"), QStringLiteral("个新的编码！"));
        return refuse(CarryOverField::NewNum);
    }
    return true;
}

CarryOverResult RunAccountSetCarryOver(const QString &typedCode, const QString &typedName,
                                       const CarryOverCloseWindows &closeWindows, CarryOverField *focus)
{
    if (!checkCarryOverInput(typedCode, typedName, focus))
        return CarryOverResult::Refused;
    const QString code = typedCode.trimmed();
    const QString name = typedName.trimmed();
    if (ShowMsg(1, 2, QStringLiteral("警告:确定要进行账套结转吗？结转后当前"),
                QStringLiteral("   账套只允许查询，无法再录入数据！") + carryBreak
                    + QStringLiteral("建议：结转前备份账套,结转过程不可逆！"))
        != 1)
        return CarryOverResult::Stopped;
    if (closeWindows && !closeWindows())
        return CarryOverResult::Stopped;

    ShowWait(QStringLiteral("稍后，正在结转帐套..."), 1);
    // A figure the books hold out of range (an earlier build, another tool)
    // would be carried into the new set as its opening: refused by name
    // before anything is written. The open items are money, which the
    // re-costing below does not touch: read first, so that a balance past
    // the range refuses before it.
    const StoredFigureCheck stored =
        checkStoredFigures(PartyOpenings | PartyBalances | LiveStock | MonthCarry, SettingDate(QStringLiteral("NowDate")));
    if (!stored.read)
        failCarryOver({});
    if (!stored.refusal.isEmpty()) {
        ShowMsg(2, 1, stored.refusal);
        return CarryOverResult::Refused;
    }
    const OpenItemOpenings openings = readOpenItemOpenings();
    if (!openings.ok) {
        // A balance or an opening the new books cannot hold is named, and
        // the program goes on: only a failed read ends it.
        const QString refusal = openingsRefusal(openings);
        if (refusal.isEmpty())
            failCarryOver({});
        ShowMsg(2, 1, refusal);
        return CarryOverResult::Refused;
    }
    // Pairs flagged since the last close would otherwise carry a stale cost
    // into the new set for good.
    if (RecostAllGoods(QStringLiteral("edit")) == RecostOutcome::Failed)
        return CarryOverResult::Failed;
    const CarryDbsetRow row{code, name, SettingText(QStringLiteral("Groupname")).trimmed(),
                          SettingText(QStringLiteral("Tel")).trimmed(), SettingText(QStringLiteral("Add")).trimmed()};

    const QString data = currentDataFile();
    const QString folder = carryFolderOf(code);
    const QString newFile = folder + QStringLiteral("/QXTStandData.qdb");
    releaseSharedConnection();
    if (!QFileInfo(data).isFile()) {
        ShowMsg(3, 1, QStringLiteral("账套文件被删除，无法创建新账套！"), QStringLiteral("请重新安装程序后再试！"));
        reconnectShared();
        return CarryOverResult::Failed;
    }
    // Marked before the folder is touched, so that a kill at any point leaves
    // a marker for the next start to find.
    QLockFile marker(carryMarkerOf(code));
    bool folderListed = true, failed = false;
    if (carrySafeFolder(code, folder) && takeCarryMarker(marker))
        folderListed = carryOverFolderListed(code, &failed) || failed;
    // An unregistered leftover of that name is replaced.
    if (!folderListed)
        DeleteFolderTree(folder);
    if (folderListed || !QDir().mkpath(folder) || !SettleLiveDataFile(data)
        || !CopyDataFileVerified(data, newFile, [](const QString &copy) { return isDataFileOfThisProgram(copy); })) {
        if (!folderListed)
            DeleteFolderTree(folder);
        ShowMsg(3, 1, QStringLiteral("账套创建失败，请重新安装程序，或检查"), QStringLiteral("磁盘属性是否设置为只读！"));
        reconnectShared();
        return CarryOverResult::Failed;
    }
    CarryLeftovers left{folder, {}, &marker};
    reconnectShared();
    if (!connection(MainConnectionName).isOpen())
        failCarryOver(left);

    if (!openDataFile(CarryNewConnection, newFile) || !carryPrepareNewFile(code, openings, &left.templates)
        || !carryNewFileIsWhole())
        failCarryOver(left);
    closeConnection(CarryNewConnection);
    if (!CompactDataFile(newFile))
        failCarryOver(left);

    CarryRegistered r = carryRegisterAttached(row);
    if (r == CarryRegistered::NotAttached)
        r = carryRegisterInTurn(row) ? CarryRegistered::Done : CarryRegistered::Failed;
    if (r != CarryRegistered::Done)
        failCarryOver(left);
    marker.unlock();

    OpenSettingsRow();
    ShowMsg(2, 1, QStringLiteral("账套结转完成，该账套已无法录入业务数"),
            QStringLiteral("据，只能查询以前的数据！") + carryBreak + QStringLiteral("程序将自动关闭，请重新登录！"));
    closeAllConnections();
    ExitProgram(0);
}
