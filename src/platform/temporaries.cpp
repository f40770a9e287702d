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

bool replaceWithFinished(const QString &finished, const QString &target)
{
    const QFileDevice::Permissions permissions =
        QFile::exists(target) ? QFile::permissions(target)
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther;
    std::error_code error; // rename(2) replaces the file in one step
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(finished).toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), error);
    if (error)
        return false;
    QFile::setPermissions(target, permissions);
    return true;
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
