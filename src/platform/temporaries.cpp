#include "platform/temporaries.h"

#include "platform/programsettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Named when exports alone had temporaries; prints' folders join the same
// list, so a folder remembered before is still swept.
const QString foldersKey = QStringLiteral("Export/Folders");

const QRegularExpression &namePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(?:export|print)-([0-9a-f]{8})-([1-9][0-9]{0,9})-[A-Za-z0-9]{6}\\.[A-Za-z0-9_]{1,16}$"));
    return pattern;
}

// This machine in a temporary's name: a short digest of its host name.
QString machineTag()
{
    static const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    return tag;
}

// Whether a process of this machine with that id still runs. Where that
// cannot be told, it is taken to run (its temporary waits for the age rule).
bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    return true;
#endif
}

QString cleanFolder(const QString &folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

QFileInfoList temporariesIn(const QString &folder)
{
    QFileInfoList found;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral(".export-*"), QStringLiteral(".print-*")},
                                   QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files)
        if (isProgramTemporaryName(file.fileName()))
            found << file;
    return found;
}

QStringList rememberedFolders()
{
    QStringList folders = programSetting(foldersKey).toStringList();
    folders.removeAll(QString());
    return folders;
}

void rememberFolders(const QStringList &folders)
{
    // None left: an empty text rather than an empty list, which the
    // settings file would spell as an invalid value.
    setProgramSetting(foldersKey, folders.isEmpty() ? QVariant(QString()) : QVariant(folders));
}

#ifdef Q_OS_UNIX
// What open(2) gives a new file: read and write for all, less the umask.
// The kernel tells the umask without changing it; where it does not, it is
// read by setting it, to one that only narrows what a file made meanwhile
// on another thread would get.
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return 0666 & ~mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return 0666 & ~mask;
}
#endif

} // namespace

QString temporaryBeside(const QString &target, const QString &kind, const QString &suffix)
{
    // A suffix the pattern does not take would make a temporary no sweep finds.
    static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9_]{1,16}$"));
    return QFileInfo(target).absolutePath()
           + QStringLiteral("/.%1-%2-%3-XXXXXX.%4")
                 .arg(kind, machineTag(), QString::number(QCoreApplication::applicationPid()),
                      plainSuffix.match(suffix).hasMatch() ? suffix : QStringLiteral("tmp"));
}

QString resolvedTarget(const QString &target)
{
    QFileInfo info(QFileInfo(target).absoluteFilePath());
    // A loop of links leads nowhere: a few dozen steps are more than any
    // clerk's folder holds.
    for (int step = 0; step < 40 && info.isSymLink(); ++step) {
        const QString next = info.symLinkTarget(); // absolute, relative links resolved
        if (next.isEmpty())
            break;
        info = QFileInfo(next);
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

ReplaceRefusal replaceRefusal(const QString &target)
{
    const QFileInfo info(target);
    // resolvedTarget() follows every link that leads somewhere: one still
    // left is a loop.
    if (info.isSymLink())
        return ReplaceRefusal::LinkLoop;
    if (!info.exists() || info.isDir())
        return ReplaceRefusal::None;
#ifdef Q_OS_UNIX
    // Not writable for this user, or with no write permission for anybody
    // (which the superuser's access() would overlook).
    struct stat st{};
    const QByteArray name = QFile::encodeName(target);
    if (::stat(name.constData(), &st) == 0
        && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.constData(), W_OK) != 0))
        return ReplaceRefusal::ReadOnly;
    return ReplaceRefusal::None;
#else
    return info.isWritable() ? ReplaceRefusal::None : ReplaceRefusal::ReadOnly;
#endif
}

bool replaceWithFinished(const QString &finished, const QString &target)
{
    if (replaceRefusal(target) != ReplaceRefusal::None)
        return false;
    // The permissions go on the finished file before it takes the name, so
    // the name never holds a file with others than its own.
#ifdef Q_OS_UNIX
    const QByteArray from = QFile::encodeName(finished), to = QFile::encodeName(target);
    struct stat older{};
    const mode_t mode = ::stat(to.constData(), &older) == 0 ? older.st_mode & 07777 : newFileMode();
    if (::chmod(from.constData(), mode) != 0)
        return false;
#else
    if (QFile::exists(target))
        QFile::setPermissions(finished, QFile::permissions(target));
#endif
    std::error_code error; // rename(2) replaces the file in one step
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(finished).toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), error);
    return !error;
}

bool isProgramTemporaryName(const QString &fileName) { return namePattern().match(fileName).hasMatch(); }

void removeStaleTemporaries(const QString &folder)
{
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    for (const QFileInfo &file : temporariesIn(folder)) {
        const QRegularExpressionMatch m = namePattern().match(file.fileName());
        bool stale;
        if (m.captured(1) == machineTag()) {
            const qint64 pid = m.captured(2).toLongLong();
            stale = pid != QCoreApplication::applicationPid() && !processRuns(pid);
        } else {
            stale = file.lastModified().toUTC() < dayAgo;
        }
        if (stale)
            QFile::remove(file.absoluteFilePath());
    }
}

void rememberTemporaryFolder(const QString &folder)
{
    const QString clean = cleanFolder(folder);
    QStringList folders = rememberedFolders();
    if (folders.contains(clean))
        return;
    folders << clean;
    rememberFolders(folders);
}

void removeTemporaryLeftovers(const QString &onlyFolder)
{
    const QStringList folders = rememberedFolders();
    const QString only = onlyFolder.isEmpty() ? QString() : cleanFolder(onlyFolder);
    QStringList kept;
    for (const QString &folder : folders) {
        if (!only.isEmpty() && folder != only) {
            kept << folder;
            continue;
        }
        removeStaleTemporaries(folder);
        if (!temporariesIn(folder).isEmpty())
            kept << folder; // a running export's or print's, or one not yet known to be stale
    }
    if (kept != folders)
        rememberFolders(kept);
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
