#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_programFolder;

QString withSlash(QString f)
{
    f = QDir::fromNativeSeparators(f);
    if (!f.endsWith('/'))
        f += '/';
    return f;
}

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = to + '/' + rel;
        if (it.fileInfo().isDir())
            QDir().mkpath(dst);
        else if (!QFileInfo::exists(dst))
            QFile::copy(src, dst);
    }
}
} // namespace

QString ProgramFolder()
{
    if (g_programFolder.isEmpty())
        g_programFolder = detectProgramFolder();
    return g_programFolder;
}

void setProgramFolder(const QString &folder) { g_programFolder = withSlash(folder); }

QString detectProgramFolder()
{
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath();
    QFileInfo exeInfo(exeDir);
    if (QFileInfo::exists(exeDir + "/Configs.qdb") && exeInfo.isWritable())
        return withSlash(exeDir);
    // Installed into a system prefix: keep the books in the user's data folder.
    const QString installed = QDir::cleanPath(exeDir + "/../share/olmetqxt");
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (QFileInfo::exists(installed + "/Configs.qdb") && !userFolder.isEmpty()) {
        if (!QFileInfo::exists(userFolder + "/Configs.qdb"))
            copyTree(installed, userFolder);
        return withSlash(userFolder);
    }
    return withSlash(exeDir);
}

QString normalizeStoredPath(const QString &path)
{
    QString p = path;
    p.replace('\\', '/');
    return p;
}

QString resolveProgramPath(const QString &relativePath)
{
    const QString rel = normalizeStoredPath(relativePath);
    if (QDir::isAbsolutePath(rel))
        return rel;
    QString current = ProgramFolder();
    current.chop(1);
    const QStringList parts = rel.split('/', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString exact = current + '/' + part;
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QString found;
        const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        current += '/' + (found.isEmpty() ? part : found);
    }
    return current;
}
