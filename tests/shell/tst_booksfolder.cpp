// The clerk's books and the program's own files live in two folders: the
// program folder is only read, so a rebuild, a clean or an update never
// reaches a set; books an older version kept beside the executable are
// carried over whole.

#include "platform/programfolder.h"
#include "shell/accountsets.h"
#include "shell/booksfolder.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "platform/inifile.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Templates = QStringLiteral(OLMET_TEMPLATE_FOLDER) + u'/';

void copyInto(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    QVERIFY2(QFile::copy(from, to), qPrintable(from));
}

// What the build puts in a program folder, from the project's own build.
void makeProgramFolder(const QString &folder)
{
    for (const char *file : {"template/Configs.qdb", "data/QXTStandData.qdb", "data/QXTStandData_Lz.qdb"})
        copyInto(Templates + file, folder + file);
    const QDir report(Templates + "Report");
    for (const QString &name : report.entryList({QStringLiteral("*.rmf")}, QDir::Files))
        if (!name.chopped(4).back().isDigit()) // a clerk's format left by an older version is not the build's
            copyInto(report.filePath(name), folder + "Report/" + name);
}

// Every file under the folder with its size, time and bytes: unchanged
// listings mean nothing was written, added or removed.
QStringList listing(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QString line = QDir(folder).relativeFilePath(path);
        if (info.isFile()) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            line += QStringLiteral(" %1 %2 ").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch())
                    + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
        }
        out << line;
    }
    out.sort();
    return out;
}

QByteArray bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes a set through the set manager's rules in the folders set now.
void makeSet(const QString &code)
{
    NewAccountSet s;
    s.code = code;
    s.name = QStringLiteral("二号店");
    s.company = QStringLiteral("二号店商贸");
    s.createDate = QStringLiteral("2024-05-01");
    QCOMPARE(CreateAccountSet(s), AccountSetStatus::Ok);
}

// The set is listed in Configs.qdb and its books open.
void checkSetOpens(const QString &code)
{
    closeAllConnections();
    QVERIFY(createTfdmlog().connected);
    SqlQuery q(ConfigConnectionName);
    QVERIFY(q.open(QStringLiteral("select dbname, dbpath from Dbset where dbnum = ?"), {code}));
    QCOMPARE(q.recordCount(), 1);
    LoginContext &ctx = loginContext();
    ctx.AccountSetNum = code;
    ctx.AccountSetName = q.text(QStringLiteral("dbname"));
    ctx.AccountSetPath = q.text(QStringLiteral("dbpath"));
    ctx.CurrentUser = QStringLiteral("Admin");
    QVERIFY(ConnectAccountSet());
    QVERIFY(connection(MainConnectionName).databaseName().startsWith(BooksFolder()));
    SqlQuery s;
    QVERIFY(s.open(QStringLiteral("select Groupname from SysSetup where Autoid = 1")));
    QCOMPARE(s.text(QStringLiteral("Groupname")), QStringLiteral("二号店商贸"));
    closeAllConnections();
}

} // namespace

class tst_BooksFolder : public QObject
{
    Q_OBJECT
private slots:
    void pathHome_data();
    void pathHome();
    void resolvesInItsFolder_data();
    void resolvesInItsFolder();
    void setOutlivesTheProgramFolder();
    void carryOverCopiesWholeOnce();
    void holdsBooks_data();
    void holdsBooks();
    void freshProgramFolderCarriesNothing();
    void booksFolderThatCannotBeMadeSaysSo();
    void namedBooksFolder();
};

void tst_BooksFolder::pathHome_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<PathHome>("home");
    QTest::newRow("list of sets") << "Configs.qdb" << PathHome::Books;
    QTest::newRow("login memory") << "LogStp.ini" << PathHome::Books;
    QTest::newRow("a set's books") << "data/T1/QXTStandData.qdb" << PathHome::Books;
    QTest::newRow("a set's books, stored with \\") << "Data\\T1\\QXTStandData.qdb" << PathHome::Books;
    QTest::newRow("the sets' folder") << "data" << PathHome::Books;
    QTest::newRow("backups") << "Backup" << PathHome::Books;
    QTest::newRow("a backup, other case") << "backup/一号店20240501.bak" << PathHome::Books;
    QTest::newRow("empty list of sets") << "template/Configs.qdb" << PathHome::Program;
    QTest::newRow("empty template") << "data/QXTStandData.qdb" << PathHome::Program;
    QTest::newRow("example template, other case") << "Data/qxtstanddata_lz.qdb" << PathHome::Program;
    QTest::newRow("help topic") << "help/index.htm" << PathHome::Program;
    QTest::newRow("help folder") << "Help" << PathHome::Program;
    QTest::newRow("animation") << "other/Wait.gif" << PathHome::Program;
    QTest::newRow("base format") << "Report/Goodsout.rmf" << PathHome::BooksThenProgram;
    QTest::newRow("clerk's format") << "report/T1Goodsout2.rmf" << PathHome::BooksThenProgram;
}

void tst_BooksFolder::pathHome()
{
    QFETCH(QString, path);
    QFETCH(PathHome, home);
    QCOMPARE(::pathHome(path), home);
}

void tst_BooksFolder::resolvesInItsFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("inProgram");
    QTest::addColumn<QStringList>("inBooks");
    QTest::addColumn<QString>("expected"); // "program/" or "books/" + the name on disk

    const QStringList both = {QStringLiteral("Report/Goodsout.rmf"), QStringLiteral("data/QXTStandData.qdb"),
                              QStringLiteral("Configs.qdb")};
    QTest::newRow("template, also in the books") << "data/QXTStandData.qdb" << both << both
                                                 << "program/data/QXTStandData.qdb";
    QTest::newRow("list of sets, also in the program") << "Configs.qdb" << both << both << "books/Configs.qdb";
    QTest::newRow("base format") << "Report/Goodsout.rmf" << both << QStringList() << "program/Report/Goodsout.rmf";
    QTest::newRow("clerk's format of the same name wins") << "report/goodsout.rmf" << both << both
                                                          << "books/Report/Goodsout.rmf";
    QTest::newRow("a new format goes to the books") << "Report/T1Goodsout1.rmf" << both << both
                                                    << "books/Report/T1Goodsout1.rmf";
    QTest::newRow("a set not made yet") << "Data/T2/QXTStandData.qdb" << both << both
                                        << "books/data/T2/QXTStandData.qdb";
}

void tst_BooksFolder::resolvesInItsFolder()
{
    QFETCH(QString, path);
    QFETCH(QStringList, inProgram);
    QFETCH(QStringList, inBooks);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    for (const QString &f : inProgram)
        copyInto(Templates + "template/Configs.qdb", root + "program/" + f);
    for (const QString &f : inBooks)
        copyInto(Templates + "template/Configs.qdb", root + "books/" + f);
    setProgramFolders(root + "program", root + "books");
    QCOMPARE(resolveProgramPath(path), root + expected);
}

// A set made with the program folder read only lands in the books folder;
// the program folder's files remade or removed, the set is still listed and
// opens.
void tst_BooksFolder::setOutlivesTheProgramFolder()
{
    Fixture f;
    ScriptedPrompter prompter;
    closeAllConnections();
    QTemporaryDir dir;
    const QString program = dir.path() + "/program/";
    const QString books = dir.path() + "/books/";
    makeProgramFolder(program);
    // Root ignores the modes: the listing below is what shows nothing was written.
    QVERIFY(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), program}) == 0);
    const QStringList before = listing(program);

    QVERIFY(OpenBooksFolder({program, books, QString()}));
    QVERIFY(createTfdmlog().connected);
    makeSet(QStringLiteral("T9"));
    checkSetOpens(QStringLiteral("T9"));
    QVERIFY(QFileInfo(books + "data/T9/QXTStandData.qdb").isFile());
    QVERIFY(!QDir(books + "Report").entryList({QStringLiteral("T9*.rmf")}).isEmpty());
    QVERIFY(!QFileInfo::exists(books + "data/QXTStandData.qdb")); // templates are read in place
    QCOMPARE(listing(program), before);

    // The build makes the data files again: an empty list of sets.
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), program});
    QVERIFY(QFile::remove(program + "template/Configs.qdb"));
    copyInto(Templates + "template/Configs.qdb", program + "template/Configs.qdb");
    QVERIFY(OpenBooksFolder({program, books, QString()}));
    checkSetOpens(QStringLiteral("T9"));

    // The build folder removed and built again.
    QVERIFY(QDir(program).removeRecursively());
    makeProgramFolder(program);
    QVERIFY(OpenBooksFolder({program, books, QString()}));
    checkSetOpens(QStringLiteral("T9"));
    QVERIFY(prompter.calls().isEmpty());
}

// Books beside the executable, as an older version kept them, are copied over
// whole at the first start, the old folder is left as it was, and the clerk
// is told once where they are now.
void tst_BooksFolder::carryOverCopiesWholeOnce()
{
    Fixture f;
    ScriptedPrompter prompter;
    closeAllConnections();
    QTemporaryDir dir;
    const QString old = dir.path() + "/build/program/";
    const QString books = dir.path() + "/books/";
    makeProgramFolder(old);
    // The older version: one folder held both, its list of sets beside the program.
    copyInto(Templates + "template/Configs.qdb", old + "Configs.qdb");
    setProgramFolder(old);
    QVERIFY(createTfdmlog().connected);
    makeSet(QStringLiteral("T9"));
    closeAllConnections();
    IniFile ini(old + "LogStp.ini");
    ini.setValue(QStringLiteral("DB"), QStringLiteral("DBnum"), QStringLiteral("T9"));
    ini.setValue(QStringLiteral("Backuppath"), QStringLiteral("Path"), old + "Backup");
    QVERIFY(ini.save());
    copyInto(old + "data/T9/QXTStandData.qdb", old + "Backup/二号店20240501.bak");
    const QStringList oldBefore = listing(old);
    const QStringList formats = QDir(old + "Report").entryList({QStringLiteral("T9*.rmf")});
    QVERIFY(!formats.isEmpty());

    QVERIFY(OpenBooksFolder({old, books, old}));
    QCOMPARE(prompter.shownMessages(), QStringList{QStringLiteral("账套数据已移到：") + books.chopped(1)});
    QCOMPARE(prompter.last().text2, QStringLiteral("原来的数据仍保留在：") + old.chopped(1));
    QCOMPARE(listing(old), oldBefore);
    QCOMPARE(bytes(books + "data/T9/QXTStandData.qdb"), bytes(old + "data/T9/QXTStandData.qdb"));
    QCOMPARE(bytes(books + "Backup/二号店20240501.bak"), bytes(old + "Backup/二号店20240501.bak"));
    QCOMPARE(QDir(books + "Report").entryList(QDir::Files), formats); // the base formats stay in the program folder
    QVERIFY(!QFileInfo::exists(books + "data/QXTStandData.qdb"));
    IniFile carried(books + "LogStp.ini");
    QVERIFY(carried.load());
    QCOMPARE(carried.value(QStringLiteral("DB"), QStringLiteral("DBnum")), QStringLiteral("T9"));
    QCOMPARE(carried.value(QStringLiteral("Backuppath"), QStringLiteral("Path")), books + "Backup");
    checkSetOpens(QStringLiteral("T9"));

    // The next start finds the books where they are now.
    prompter.clear();
    QVERIFY(OpenBooksFolder({old, books, old}));
    QVERIFY(prompter.calls().isEmpty());
    QCOMPARE(listing(old), oldBefore);
    checkSetOpens(QStringLiteral("T9"));
}

void tst_BooksFolder::holdsBooks_data()
{
    QTest::addColumn<QString>("added"); // a file added to a fresh program folder
    QTest::addColumn<bool>("books");
    QTest::newRow("as built") << QString() << false;
    QTest::newRow("an empty backup folder") << "Backup/" << false;
    QTest::newRow("a set's folder") << "data/T9/QXTStandData.qdb" << true;
    QTest::newRow("login memory") << "LogStp.ini" << true;
    QTest::newRow("a backup") << "backup/二号店20240501.bak" << true;
    QTest::newRow("a clerk's format") << "Report/T9Goodsout1.rmf" << true;
    QTest::newRow("a listed set") << "Dbset" << true;
}

void tst_BooksFolder::holdsBooks()
{
    QFETCH(QString, added);
    QFETCH(bool, books);
    QTemporaryDir dir;
    const QString program = dir.path() + u'/';
    makeProgramFolder(program);
    if (added == QLatin1String("Dbset")) {
        // An older program's list of sets beside it.
        copyInto(Templates + "template/Configs.qdb", program + "Configs.qdb");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("list"));
        db.setDatabaseName(program + "Configs.qdb");
        QVERIFY(db.open());
        {
            QSqlQuery q(db);
            QVERIFY(q.prepare(QStringLiteral("insert into Dbset(dbnum, dbname, dbpath) values(?, ?, ?)")));
            for (const char *v : {"T9", "x", "data/T9/QXTStandData.qdb"})
                q.addBindValue(QString::fromLatin1(v));
            QVERIFY(q.exec());
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("list"));
    } else if (added.endsWith(u'/')) {
        QVERIFY(QDir().mkpath(program + added));
    } else if (!added.isEmpty()) {
        copyInto(Templates + "template/Configs.qdb", program + added);
    }
    QCOMPARE(::holdsBooks(program), books);
}

// A program folder as the build makes it holds no books: the first start
// gets the empty list of sets and no words.
void tst_BooksFolder::freshProgramFolderCarriesNothing()
{
    Fixture f;
    ScriptedPrompter prompter;
    closeAllConnections();
    QTemporaryDir dir;
    const QString program = dir.path() + "/program/";
    const QString books = dir.path() + "/books/";
    makeProgramFolder(program);
    QVERIFY(QDir().mkpath(program + "Backup")); // an older build made it empty
    QVERIFY(OpenBooksFolder({program, books, program}));
    QVERIFY(prompter.calls().isEmpty());
    QCOMPARE(bytes(books + "Configs.qdb"), bytes(program + "template/Configs.qdb"));
    QCOMPARE(QDir(books).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"Backup", "Configs.qdb", "data", "Report"}));
}

void tst_BooksFolder::booksFolderThatCannotBeMadeSaysSo()
{
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    const QString program = dir.path() + "/program/";
    makeProgramFolder(program);
    QFile blocker(dir.path() + "/books");
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QVERIFY(!OpenBooksFolder({program, dir.path() + "/books/sub", QString()}));
    QCOMPARE(prompter.shownMessages(), QStringList{QStringLiteral("无法在此文件夹保存账套数据：") + dir.path() + "/books/sub"});
}

void tst_BooksFolder::namedBooksFolder()
{
    QTemporaryDir dir;
    qputenv("OLMET_BOOKS_FOLDER", dir.path().toUtf8());
    const ProgramFolders f = detectProgramFolders();
    qunsetenv("OLMET_BOOKS_FOLDER");
    QCOMPARE(f.books, dir.path() + u'/');
    QVERIFY(f.oldBooks.isEmpty()); // a named folder is taken as it is
    const ProgramFolders user = detectProgramFolders();
    QCOMPARE(user.books, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/');
}

QTEST_MAIN(tst_BooksFolder)
#include "tst_booksfolder.moc"
