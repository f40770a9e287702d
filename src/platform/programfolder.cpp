/*
 * Decides where the program's read-only files and the clerk's books live, turns stored relative
 * paths into absolute ones in the right folder, and fills the books folder on first start.
 * ProgramFolder and BooksFolder detect the pair on first use unless setProgramFolders set them,
 * and both keep a trailing slash. resolveProgramPath picks the folder with pathHome, then rebuilds
 * the path with spellAsOnDisk so names that differ only in case find the existing entry.
 * prepareBooksFolder acts only while the books folder has no Configs.qdb: it copies the old
 * folder's books through oldBooksFiles and copyWhole, moves the stored backup path, and copies the
 * list of sets last.
 */
#include "platform/programfolder.h"

#include "platform/fileservices.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

namespace {
// Empty until set; setProgramFolders stores them through withSlash, so once set they are never
// empty again (an empty argument becomes "/").
QString g_programFolder;
QString g_booksFolder;

const QString ConfigFile = QStringLiteral("Configs.qdb");
// The program folder's empty list of sets (data/CMakeLists.txt).
const QString ConfigTemplate = QStringLiteral("template/Configs.qdb");
const QString LoginIni = QStringLiteral("LogStp.ini");

// Separators are converted first, so "C:\a" becomes "C:/a/" rather than "C:\a/".
QString withSlash(QString f)
{
    f = QDir::fromNativeSeparators(f);
    if (!f.endsWith('/'))
        f += '/';
    return f;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A base print format is named after its title's key; the clerk's own ones
// end in their number.
bool isClerksFormat(const QFileInfo &file)
{
    // Example: "Bill2.rmf" (stem ends in a digit) is the clerk's; "Bill.rmf" is not; a directory
    // with such a name fails isFile.
    const QString stem = file.completeBaseName();
    return file.isFile() && sameName(file.suffix(), QStringLiteral("rmf")) && !stem.isEmpty() && stem.back().isDigit();
}

bool isTemplate(const QString &relativePath)
{
    return sameName(relativePath, QStringLiteral("data/QXTStandData.qdb"))
           || sameName(relativePath, QStringLiteral("data/QXTStandData_Lz.qdb"));
}

int listedSets(const QString &configFile)
{
    // A unique connection name keeps this probe apart from any other connection; any failure (no
    // file, no Dbset table, failed query) leaves the count at 0.
    const QString name = QStringLiteral("booksprobe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    int count = 0;
    {
        // The inner scope destroys db before removeDatabase, so the connection is no longer in use
        // when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(configFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from Dbset")) && q.next())
                count = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

// Every file under `from` (relative paths), keeping those `keep` accepts.
QStringList filesUnder(const QString &from, const std::function<bool(const QString &)> &keep)
{
    QStringList out;
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(from).relativeFilePath(it.next());
        if (keep(rel))
            out << rel;
    }
    return out;
}

// A copy that lands whole or not at all: a half-written file from a copy
// killed before is replaced.
bool copyWhole(const QString &from, const QString &to)
{
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        return false;
    // The copy goes to a ".part" sibling first; a leftover one from a killed copy is removed
    // because QFile::copy does not overwrite an existing file.
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    // Owner read and write are added so a copied read-only file can be written later in the books
    // folder.
    QFile::setPermissions(part, QFile::permissions(part) | QFile::ReadOwner | QFile::WriteOwner);
    // A size that differs from the source counts as a failed copy.
    if (QFileInfo(part).size() != QFileInfo(from).size()) {
        QFile::remove(part);
        return false;
    }
    // QFile::rename does not replace an existing target, so the old file is removed first.
    QFile::remove(to);
    return QFile::rename(part, to);
}

// What the old folder's books are but the list of sets, relative to it, with
// the name each gets in the books folder.
QList<QPair<QString, QString>> oldBooksFiles(const QString &old)
{
    QList<QPair<QString, QString>> files;
    // Top-level names are matched without regard to case and mapped to the books folder's
    // spelling: data to data, backup to Backup, Report to Report.
    const QStringList top = QDir(old).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : top) {
        const QString path = old + name;
        if (sameName(name, QStringLiteral("data")) && QFileInfo(path).isDir()) {
            // data/ is taken whole, with every subfolder, except the account-set templates.
            for (const QString &rel : filesUnder(path, [&](const QString &r) { return !isTemplate("data/" + r); }))
                files.append({name + '/' + rel, QStringLiteral("data/") + rel});
        } else if (sameName(name, QStringLiteral("backup")) && QFileInfo(path).isDir()) {
            for (const QString &rel : filesUnder(path, [](const QString &) { return true; }))
                files.append({name + '/' + rel, QStringLiteral("Backup/") + rel});
        } else if (sameName(name, QStringLiteral("Report")) && QFileInfo(path).isDir()) {
            // Only Report's top level is read, and only the clerk's formats; base formats stay in
            // the program folder.
            const QStringList formats = QDir(path).entryList(QDir::Files | QDir::Hidden);
            for (const QString &f : formats)
                if (isClerksFormat(QFileInfo(path + '/' + f)))
                    files.append({name + '/' + f, QStringLiteral("Report/") + f});
        } else if (sameName(name, LoginIni)) {
            files.append({name, LoginIni});
        } else if (sameName(name, ConfigFile + QStringLiteral("-journal"))) {
            files.append({name, ConfigFile + QStringLiteral("-journal")});
        }
    }
    return files;
}

// The last backup folder the clerk chose, when it was the old folder's own,
// becomes the books folder's.
void moveBackupPath(const QString &old, const QString &books)
{
    // Reads the copy in the books folder, so the old folder's LogStp.ini stays untouched.
    IniFile ini(books + LoginIni);
    if (!ini.exists() || !ini.load())
        return;
    const QString stored = normalizeStoredPath(ini.value(QStringLiteral("Backuppath"), QStringLiteral("Path")).trimmed());
    // Example: old "/app/", stored "/app/backup/set1" gives "backup/set1"; mid(6) drops "backup"
    // and keeps "/set1", giving "<books>Backup/set1". A path outside the old folder or under
    // another top folder is left as it is.
    const QString relative = QDir(old).relativeFilePath(stored);
    if (stored.isEmpty() || !QDir::isAbsolutePath(stored) || relative.startsWith(QStringLiteral(".."))
        || !sameName(relative.section('/', 0, 0), QStringLiteral("backup")))
        return;
    ini.setValue(QStringLiteral("Backuppath"), QStringLiteral("Path"), books + QStringLiteral("Backup") + relative.mid(6));
    ini.save();
}
} // namespace

QString spellAsOnDisk(const QString &folder, const QString &relativePath)
{
    QString current = folder;
    // Drops the trailing slash; for the root "/" this leaves an empty string, which stands for the
    // root below.
    current.chop(1);
    const QStringList parts = relativePath.split('/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString exact = current + '/' + part;
        // An exact hit avoids listing the directory.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // Otherwise the first entry that matches without regard to case is taken; with none, the
        // name stays as given, and later parts then find nothing to list and stay as given too.
        // Example: "/b/" with "DATA/x" and "data" on disk gives "/b/data/x", without a trailing
        // slash.
        QString found;
        const QStringList entries = QDir(current.isEmpty() ? QStringLiteral("/") : current)
                                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &e : entries) {
            if (sameName(e, part)) {
                found = e;
                break;
            }
        }
        current += '/' + (found.isEmpty() ? part : found);
    }
    return current.isEmpty() ? QStringLiteral("/") : current;
}

QString ProgramFolder()
{
    // Empty means not yet set: detection runs once and fills both folders.
    if (g_programFolder.isEmpty()) {
        const ProgramFolders f = detectProgramFolders();
        setProgramFolders(f.program, f.books);
    }
    return g_programFolder;
}

QString BooksFolder()
{
    // Goes through ProgramFolder so either getter can be called first.
    if (g_booksFolder.isEmpty())
        (void)ProgramFolder();
    return g_booksFolder;
}

void setProgramFolder(const QString &folder) { setProgramFolders(folder, folder); }

void setProgramFolders(const QString &programFolder, const QString &booksFolder)
{
    g_programFolder = withSlash(programFolder);
    g_booksFolder = withSlash(booksFolder);
}

ProgramFolders detectProgramFolders()
{
    ProgramFolders f;
    // Without a QCoreApplication the working directory is used as the executable's folder.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath();
    const QString installed = QDir::cleanPath(exeDir + "/../share/olmetqxt");
    // Example: executable in /usr/bin with no template there, but
    // /usr/share/olmetqxt/template/Configs.qdb present: the program folder is /usr/share/olmetqxt/
    // and oldBooks stays empty.
    if (QFileInfo::exists(exeDir + '/' + ConfigTemplate)) {
        f.program = withSlash(exeDir);
        // The program as built used to keep the books beside itself.
        f.oldBooks = f.program;
    } else if (QFileInfo::exists(installed + '/' + ConfigTemplate)) {
        f.program = withSlash(installed);
    } else {
        f.program = withSlash(exeDir);
    }
    // A folder named for a hand test or a benchmark is taken as it is.
    const QString named = qEnvironmentVariable("OLMET_BOOKS_FOLDER").trimmed();
    if (!named.isEmpty()) {
        f.books = withSlash(QDir(named).absolutePath());
        // A named books folder gets no old books to carry over.
        f.oldBooks.clear();
    } else {
        f.books = withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }
    return f;
}

PathHome pathHome(const QString &relativePath)
{
    // cleanPath folds ".", ".." and doubled slashes before the first name is taken.
    const QString rel = QDir::cleanPath(normalizeStoredPath(relativePath));
    const QString first = rel.section('/', 0, 0);
    if (sameName(first, QStringLiteral("help")) || sameName(first, QStringLiteral("other"))
        || sameName(first, QStringLiteral("template")) || isTemplate(rel))
        return PathHome::Program;
    // "Report" alone is the books folder's directory; a file under it, such as "Report/Bill.rmf",
    // may come from either folder.
    if (sameName(first, QStringLiteral("Report")) && rel.contains('/'))
        return PathHome::BooksThenProgram;
    return PathHome::Books;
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
    switch (pathHome(rel)) {
    case PathHome::Program:
        return spellAsOnDisk(ProgramFolder(), rel);
    case PathHome::Books:
        return spellAsOnDisk(BooksFolder(), rel);
    case PathHome::BooksThenProgram:
        break;
    }
    // The clerk's copy wins; else the base one; with neither, the books folder's path is returned.
    const QString own = spellAsOnDisk(BooksFolder(), rel);
    if (QFileInfo::exists(own))
        return own;
    const QString base = spellAsOnDisk(ProgramFolder(), rel);
    return QFileInfo::exists(base) ? base : own;
}

bool holdsBooks(const QString &folder)
{
    const QString f = withSlash(folder);
    const QString config = spellAsOnDisk(f, ConfigFile);
    // A Configs.qdb whose Dbset table is empty or unreadable does not count.
    if (QFileInfo(config).isFile() && listedSets(config) > 0)
        return true;
    if (QFileInfo::exists(spellAsOnDisk(f, LoginIni)))
        return true;
    const QString data = spellAsOnDisk(f, QStringLiteral("data"));
    // Any subfolder of data counts; loose files there do not.
    if (!QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        return true;
    // A backup folder in any case counts only when some file lies somewhere under it.
    const QStringList top = QDir(f).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : top)
        if (sameName(name, QStringLiteral("backup")) && !filesUnder(f + name, [](const QString &) { return true; }).isEmpty())
            return true;
    const QString report = spellAsOnDisk(f, QStringLiteral("Report"));
    const QFileInfoList formats = QDir(report).entryInfoList(QDir::Files);
    return std::any_of(formats.begin(), formats.end(), isClerksFormat);
}

BooksStart prepareBooksFolder(const QString &oldBooks)
{
    const QString books = BooksFolder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(books))
        return BooksStart::Failed;
    BooksStart result = BooksStart::Ready;
    // Configs.qdb alone marks the folder ready; the old folder is looked at only while it is
    // absent.
    if (!QFileInfo::exists(spellAsOnDisk(books, ConfigFile))) {
        const QString old = oldBooks.isEmpty() ? QString() : withSlash(oldBooks);
        QString list = spellAsOnDisk(ProgramFolder(), ConfigTemplate);
        result = BooksStart::Made;
        if (!old.isEmpty() && !samePath(old, books) && holdsBooks(old)) {
            // The first failed copy stops the start with Configs.qdb still absent, so the next
            // start repeats the whole carry-over, and copyWhole replaces what landed before.
            for (const auto &[from, to] : oldBooksFiles(old))
                if (!copyWhole(old + from, books + to))
                    return BooksStart::Failed;
            moveBackupPath(old, books);
            // The old list replaces the empty template only when it is a file.
            if (QFileInfo(spellAsOnDisk(old, ConfigFile)).isFile())
                list = spellAsOnDisk(old, ConfigFile);
            result = BooksStart::CarriedOver;
        }
        // The list of sets lands last: until then the next start begins again.
        if (!copyWhole(list, books + ConfigFile))
            return BooksStart::Failed;
    }
    // The clerk's side expects these folders even when they are empty.
    for (const char *sub : {"data", "Backup", "Report"})
        if (!QFileInfo(spellAsOnDisk(books, QString::fromLatin1(sub))).isDir() && !QDir().mkpath(books + sub))
            return BooksStart::Failed;
    // Ready also when only the subfolders had to be made.
    return result;
}
