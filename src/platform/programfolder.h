#pragma once
#include <QString>

// Where the program's files live: two folders, and the one place that knows
// which of them a path belongs to.
//
// The program folder holds what the build or the install makes: the empty
// list of sets template/Configs.qdb, the account-set templates data/QXTStandData*.qdb, help/,
// other/ and the base print formats Report/<key>.rmf. It is only read, so an
// update brings new templates, help and formats.
//
// The books folder holds the clerk's data: Configs.qdb with the list of
// account sets, data/<code>/, Backup/, LogStp.ini and the clerk's own print
// formats Report/<code><key><n>.rmf. No build, clean, update or test reaches it.
//
// Both always end with "/".
QString ProgramFolder();
QString BooksFolder();
// One folder that holds both (tests and benchmarks with a folder of their own).
void setProgramFolder(const QString &folder);
void setProgramFolders(const QString &programFolder, const QString &booksFolder);

// The folders of the running program.
struct ProgramFolders
{
    QString program;
    QString books;
    // Where an older version kept the books beside the executable; empty when
    // there is no such folder.
    QString oldBooks;
};
// The program folder is the executable's own when it holds template/Configs.qdb (the
// program as built), else ../share/olmetqxt (installed into a prefix). The
// books folder is OLMET_BOOKS_FOLDER when set, else the user's data folder.
ProgramFolders detectProgramFolders();

enum class PathHome {
    Program,          // templates, help, pictures
    Books,            // the clerk's data; also whatever the room does not know
    BooksThenProgram, // print formats: the clerk's own, else the base one
};
// Which folder a relative stored path belongs to (names matched without
// regard to case).
PathHome pathHome(const QString &relativePath);

// A stored relative path uses "/" and may use "\"; folder and file names are
// matched without regard to case ("Data" and "data" are one folder).
// Returns the absolute path, in the folder the path belongs to, of an
// existing entry, or the best guess when nothing matches. An absolute path
// comes back as it is.
QString resolveProgramPath(const QString &relativePath);
// `relativePath` under `folder` (ending with "/"; "/" for the root), each
// name spelled as on disk where an entry matches it without regard to case.
QString spellAsOnDisk(const QString &folder, const QString &relativePath);
// "\" becomes "/".
QString normalizeStoredPath(const QString &path);

enum class BooksStart {
    Ready,       // the books folder already held Configs.qdb
    Made,        // first start: the empty Configs.qdb put in place
    CarriedOver, // the books of the old folder copied over whole
    Failed,      // the books folder could not be filled
};
// Makes the books folder ready for the folders set above: when it holds no
// Configs.qdb yet, the books of `oldBooks` (the list of sets, data/, Backup/,
// LogStp.ini, the clerk's print formats) are copied over whole and nothing
// in the old folder is touched; without old books the program folder's empty
// template/Configs.qdb is copied. Templates and help are never copied: they are read
// in place. A copy killed half-way is done again at the next start, since
// Configs.qdb is put in place last.
BooksStart prepareBooksFolder(const QString &oldBooks);
// True when the folder holds books of a clerk: a listed set, a set's folder,
// LogStp.ini, a backup or a clerk's print format.
bool holdsBooks(const QString &folder);
