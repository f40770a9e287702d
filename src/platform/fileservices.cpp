#include "platform/fileservices.h"

#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <signal.h>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>

namespace {

QString withoutTrailingSeparators(QString path)
{
    path = normalizeStoredPath(path);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// The key under which this process keeps the lock of a data file: the file's
// real path, so that two spellings of one file share one lock.
QString lockKey(const QString &file)
{
    const QFileInfo info(normalizeStoredPath(file));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString lockFilePath(const QString &key) { return key + QStringLiteral(".lock"); }

struct HeldLock
{
    std::unique_ptr<QLockFile> lock;
    int users = 0; // connections of this process on the file
};

std::map<QString, HeldLock> &heldLocks()
{
    static std::map<QString, HeldLock> locks;
    return locks;
}

// The executable's file name of a running process, empty when it cannot be read.
QString processExecutableName(qint64 pid)
{
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (target.isEmpty())
        return {};
    QString name = QFileInfo(target).fileName();
    const QString deleted = QStringLiteral(" (deleted)");
    if (name.endsWith(deleted))
        name.chop(deleted.size());
    return name;
}

bool processAlive(qint64 pid, const QString &appName)
{
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // A pid taken over by another program no longer holds the lock.
    const QString running = processExecutableName(pid);
    return running.isEmpty() || appName.isEmpty() || running == QFileInfo(appName).fileName();
}

// True when a live process, or one on another host that cannot be checked,
// holds the lock file.
bool lockHeldByLiveProcess(const QString &lockPath)
{
    if (!QFileInfo::exists(lockPath))
        return false;
    qint64 pid = 0;
    QString host;
    QString app;
    QLockFile probe(lockPath);
    if (!probe.getLockInfo(&pid, &host, &app))
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true;
    return processAlive(pid, app);
}

std::function<bool(const char *)> &stepHook()
{
    static std::function<bool(const char *)> hook;
    return hook;
}

// False when the test hook fails the step.
bool beginStep(const char *step) { return !stepHook() || stepHook()(step); }

std::function<void(const char *)> &progressHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

int callProgressHook(void *step)
{
    if (progressHook())
        progressHook()(static_cast<const char *>(step));
    return 0;
}

// Lets the progress hook run inside a long statement on this connection.
void watchProgress(const QSqlDatabase &db, const char *step)
{
    if (!progressHook())
        return;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    if (sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.constData()))
        sqlite3_progress_handler(raw, 100, callProgressHook, const_cast<char *>(step));
}

const QString tempPrefix = QStringLiteral("~ACP");

// A killed operation leaves the locks of the files it held ("bk.bak.lock"
// beside a backup); the next lock of that file would take one over, but a
// backup folder may never see that file again.
void removeStaleLockFiles(const QDir &dir)
{
    const QStringList names =
        dir.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        qint64 pid = 0;
        QString host;
        QString app;
        QLockFile probe(path);
        if (!probe.getLockInfo(&pid, &host, &app) || pid <= 0) {
            // A process killed between making its lock and writing its owner
            // leaves it empty; any other unreadable file is not ours to judge.
            if (QFileInfo(path).size() == 0)
                probe.removeStaleLockFile();
            continue;
        }
        if ((!host.isEmpty() && host != QSysInfo::machineHostName()) || processAlive(pid, app))
            continue;
        // Fails while any process holds the file's lock.
        probe.removeStaleLockFile();
    }
}

// The process id in a temporary file's name ("~ACP<pid>-XXXXXX.tmp" or its
// "-journal"); 0 when the name carries none.
qint64 tempFileOwner(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^~ACP(\\d{1,10})-[^/]*\\.tmp(-journal)?$"));
    const QRegularExpressionMatch m = pattern.match(name);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// Flushes a file (or a folder's entry list) to the disk.
bool syncToDisk(const QString &path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Starts flushing a file while the caller reads it back; where no thread
// can be started, flushes it at once.
std::future<bool> startFlush(const QString &path)
{
    try {
        return std::async(std::launch::async, [path] { return syncToDisk(path, false); });
    } catch (const std::system_error &) {
        std::promise<bool> done;
        done.set_value(syncToDisk(path, false));
        return done.get_future();
    }
}

// A connection of its own, gone when the object goes.
class PrivateConnection
{
public:
    explicit PrivateConnection(const QString &file, bool readOnly = false)
        : m_name(QStringLiteral("fileservices-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
    }
    ~PrivateConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

bool vacuumInto(const QString &file, const QString &target)
{
    PrivateConnection source(file);
    if (!source.isOpen())
        return false;
    watchProgress(source.db(), "copy");
    QSqlQuery q(source.db());
    if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
        return false;
    q.addBindValue(target);
    return q.exec();
}

// PRAGMA integrity_check or quick_check on a read-only connection says "ok".
bool passesCheck(const QString &file, const char *pragma)
{
    PrivateConnection copy(file, true);
    if (!copy.isOpen())
        return false;
    watchProgress(copy.db(), "check");
    // Read through the page cache: a memory mapping made the check cost more
    // processor time, not less.
    QSqlQuery q(copy.db());
    if (!q.exec(QStringLiteral("PRAGMA ") + QLatin1String(pragma)) || !q.next())
        return false;
    return q.value(0).toString() == QStringLiteral("ok") && !q.next();
}

// rename(2) replaces the target in one step: no reader ever sees half a file.
bool renameOver(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    return !ec;
}

// Compaction of a file nobody else holds; the caller removes the temporary file.
bool compactInto(const QString &file, const QString &temp, CompactCheck check)
{
    if (!beginStep("copy") || !vacuumInto(file, temp))
        return false;
    QFile::setPermissions(temp, QFile::permissions(file));
    // The kernel writes the new file out while its check reads it back.
    std::future<bool> flushed = startFlush(temp);
    const bool whole = beginStep("check")
                       && passesCheck(temp, check == CompactCheck::Quick ? "quick_check" : "integrity_check");
    const bool written = flushed.get();
    if (!whole || !beginStep("sync") || !written)
        return false;
    if (!beginStep("rename") || !renameOver(temp, file))
        return false;
    // The new file is in place; a failed flush of the folder cannot take that back.
    if (beginStep("sync folder"))
        syncToDisk(QFileInfo(file).absolutePath(), true);
    return true;
}

// A byte copy over the (reserved, empty) target, done by the kernel where it can.
bool copyBytes(const QString &source, const QString &target)
{
    std::error_code ec;
    std::filesystem::copy_file(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (progressHook())
        progressHook()("copy");
    return !ec && QFileInfo(target).size() == QFileInfo(source).size();
}

// The copy read back equal to its source, byte for byte.
bool sameBytes(const QString &source, const QString &copy)
{
    QFile a(source), b(copy);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    const qint64 chunk = 4 << 20;
    QByteArray x(chunk, Qt::Uninitialized), y(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = a.read(x.data(), chunk);
        if (n < 0 || b.read(y.data(), chunk) != n || std::memcmp(x.constData(), y.constData(), size_t(n)) != 0)
            return false;
        if (progressHook())
            progressHook()("check");
        if (n == 0)
            return b.atEnd();
    }
}

QStringList journalSuffixes() { return {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}; }

void removeTemp(const QString &temp)
{
    for (const QString &suffix : QStringList{QString()} + journalSuffixes())
        QFile::remove(temp + suffix);
}

// Opens and closes the file read-write (a hot journal is rolled back); the
// caller holds the file.
bool settleHeldFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return false;
    if (hasWalBeside(file))
        return false; // opening would replay a WAL into the file: not one of ours
    // A file that is no database (a backup name taken by something else) has
    // nothing to roll back; a journal beside it still fails.
    QFile header(file);
    if (!header.open(QIODevice::ReadOnly) || header.read(16) != QByteArray("SQLite format 3\0", 16))
        return !hasJournalBeside(file);
    header.close();
    {
        PrivateConnection db(file);
        if (!db.isOpen())
            return false;
        QSqlQuery q(db.db());
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master")))
            return false;
    }
    // A hot journal is gone now. One still there was cut short before its
    // header was written (a crash as the write began): SQLite ignores it, but
    // it would stop every copy until the next write, so it goes.
    const QString journal = file + QStringLiteral("-journal");
    if (QFileInfo(journal).size() > 0)
        QFile::remove(journal);
    return !hasJournalBeside(file);
}

// The path with each existing folder or file name spelled as on disk, matched
// without regard to case when the exact spelling does not exist.
QString resolveSpelling(const QString &path)
{
    QString p = normalizeStoredPath(path);
    p = QDir::isAbsolutePath(p) ? QDir::cleanPath(p) : resolveProgramPath(p);
    return spellAsOnDisk(QStringLiteral("/"), QDir::cleanPath(p));
}

} // namespace

void DeleteFolderTree(const QString &folder)
{
    const QString path = withoutTrailingSeparators(folder);
    // An empty text would name the current folder, "/" the whole disk.
    if (path.isEmpty() || path == QStringLiteral("/"))
        return;
    const QFileInfo info(path);
    if (!info.isDir())
        return;
    if (info.isSymLink()) { // the link goes, never what it points to
        QFile::remove(path);
        return;
    }
    QDir(path).removeRecursively();
}

QString GetTempFolder() { return QDir::tempPath() + '/'; }

bool IsFileInUse(const QString &file)
{
    if (!QFileInfo::exists(normalizeStoredPath(file)))
        return false;
    const QString key = lockKey(file);
    if (heldLocks().count(key))
        return true;
    return lockHeldByLiveProcess(lockFilePath(key));
}

bool lockDataFile(const QString &file)
{
    if (!QFileInfo::exists(normalizeStoredPath(file)))
        return false;
    const QString key = lockKey(file);
    HeldLock &held = heldLocks()[key];
    if (held.users > 0) {
        ++held.users;
        return true;
    }
    auto lock = std::make_unique<QLockFile>(lockFilePath(key));
    // Only a lock whose process is gone is stale; age alone never is.
    lock->setStaleLockTime(0);
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError && !lockHeldByLiveProcess(lockFilePath(key))) {
        // A lock file left without readable owner; removal still fails while a process holds it.
        lock->removeStaleLockFile();
        locked = lock->tryLock(0);
    }
    if (!locked) {
        heldLocks().erase(key);
        return false;
    }
    held.lock = std::move(lock);
    held.users = 1;
    return true;
}

void unlockDataFile(const QString &file)
{
    auto it = heldLocks().find(lockKey(file));
    if (it == heldLocks().end())
        return;
    if (--it->second.users <= 0)
        heldLocks().erase(it); // QLockFile removes the lock file
}

QString createOperationTempFile(const QString &folder)
{
    QTemporaryFile temp(QDir(folder).filePath(tempPrefix + QString::number(QCoreApplication::applicationPid())
                                              + QStringLiteral("-XXXXXX.tmp")));
    temp.setAutoRemove(false);
    return temp.open() ? temp.fileName() : QString();
}

void RemoveLeftoverTempFiles(const QString &folder)
{
    const QDir dir(normalizeStoredPath(folder));
    if (folder.trimmed().isEmpty() || !dir.exists())
        return;
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList names =
        dir.entryList({tempPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const qint64 owner = tempFileOwner(name);
        // A name without a process id is not ours to judge.
        if (owner <= 0 || (owner != self && processAlive(owner, QString())))
            continue;
        QFile::remove(dir.filePath(name));
    }
    removeStaleLockFiles(dir);
}

bool RecoverHotJournal(const QString &file)
{
    const QString path = normalizeStoredPath(file);
    const QFileInfo journal(path + QStringLiteral("-journal"));
    if (!journal.exists() || journal.size() == 0)
        return true;
    // A journal of a connection still at work is not hot; never open a
    // missing file either (SQLite would create it).
    if (!QFileInfo(path).isFile() || IsFileInUse(path))
        return false;
    {
        PrivateConnection db(path);
        if (!db.isOpen())
            return false;
        // The first read rolls a hot journal back.
        QSqlQuery q(db.db());
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master")))
            return false;
    }
    const QFileInfo after(path + QStringLiteral("-journal"));
    return !after.exists() || after.size() == 0;
}

bool hasJournalBeside(const QString &file)
{
    const QString path = normalizeStoredPath(file);
    const QFileInfo journal(path + QStringLiteral("-journal"));
    return (journal.exists() && journal.size() > 0) || hasWalBeside(path);
}

bool hasWalBeside(const QString &file)
{
    const QString path = normalizeStoredPath(file);
    return QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-shm"));
}

bool SettleLiveDataFile(const QString &file)
{
    const QString path = normalizeStoredPath(file);
    if (!QFileInfo(path).isFile() || IsFileInUse(path) || !lockDataFile(path))
        return false;
    const bool ok = settleHeldFile(path);
    unlockDataFile(path);
    return ok;
}

bool CompactDataFile(const QString &file, CompactCheck check)
{
    // A data file reached through a link is compacted where it really lives.
    const QString path = QFileInfo(normalizeStoredPath(file)).canonicalFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile() || IsFileInUse(path))
        return false;
    // Hold the file while compacting: nobody may open and write it before the replace.
    if (!lockDataFile(path))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    RemoveLeftoverTempFiles(folder);
    bool ok = false;
    if (settleHeldFile(path)) {
        const QString tempPath = createOperationTempFile(folder);
        // VACUUM INTO accepts the empty file the unique name was reserved with.
        ok = !tempPath.isEmpty() && compactInto(path, tempPath, check);
        if (!ok && !tempPath.isEmpty())
            removeTemp(tempPath);
    }
    unlockDataFile(path);
    return ok;
}

bool CopyDataFileVerified(const QString &source, const QString &target,
                          const std::function<bool(const QString &copy)> &accept, CopyCheck check)
{
    const QString from = QFileInfo(normalizeStoredPath(source)).canonicalFilePath();
    if (from.isEmpty() || !QFileInfo(from).isFile() || hasJournalBeside(from) || IsFileInUse(from))
        return false;
    // A target reached through a link is replaced where it really lives.
    QString to = normalizeStoredPath(target);
    if (const QString real = QFileInfo(to).canonicalFilePath(); !real.isEmpty())
        to = real;
    if (to.isEmpty() || samePath(from, to) || QFileInfo(to).isDir())
        return false;
    const bool targetExists = QFileInfo::exists(to);
    if (targetExists && IsFileInUse(to))
        return false;

    // The source may sit where no lock file can be written (a read-only
    // medium): it is still not in use, as checked above.
    const bool sourceLocked = lockDataFile(from);
    bool targetLocked = false;
    bool ok = false;
    QString tempPath;
    if (!targetExists || (targetLocked = lockDataFile(to))) {
        const QString folder = QFileInfo(to).absolutePath();
        RemoveLeftoverTempFiles(folder);
        // A replaced file must never meet the old file's hot journal.
        if (!targetExists || settleHeldFile(to))
            tempPath = createOperationTempFile(folder);
    }
    if (!tempPath.isEmpty()) {
        ok = beginStep("copy") && copyBytes(from, tempPath);
        // The kernel writes the copy out while its check reads it back from
        // the page cache, as it would after the flush: the two overlap.
        std::future<bool> flushed;
        if (ok && beginStep("sync"))
            flushed = startFlush(tempPath);
        ok = flushed.valid() && beginStep("check")
             && (check == CopyCheck::SameBytes ? sameBytes(from, tempPath) : passesCheck(tempPath, "quick_check"));
        // Never renamed over the target before it is on the disk.
        if (flushed.valid() && !flushed.get())
            ok = false;
        ok = ok && beginStep("accept") && (!accept || accept(tempPath));
        if (ok) {
            QFile::setPermissions(tempPath, targetExists ? QFile::permissions(to)
                                                         : QFile::permissions(from) | QFile::ReadOwner
                                                               | QFile::WriteOwner);
            ok = beginStep("rename") && !hasJournalBeside(tempPath) && renameOver(tempPath, to);
        }
        if (ok) {
            if (beginStep("sync folder"))
                syncToDisk(QFileInfo(to).absolutePath(), true);
        } else {
            removeTemp(tempPath);
        }
    }
    if (targetLocked)
        unlockDataFile(to);
    if (sourceLocked)
        unlockDataFile(from);
    return ok;
}

void setDataFileStepHook(std::function<bool(const char *step)> hook) { stepHook() = std::move(hook); }

void setCompactProgressHook(std::function<void(const char *step)> hook) { progressHook() = std::move(hook); }

bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ra = resolveSpelling(a);
    const QString rb = resolveSpelling(b);
    std::error_code ec;
    const bool same = std::filesystem::equivalent(QFile::encodeName(ra).toStdString(),
                                                  QFile::encodeName(rb).toStdString(), ec);
    if (!ec)
        return same;
    // At least one does not exist: compare the spellings.
    return ra == rb;
}
