/*
 * Tests the account-set rules (create, rename, delete, attach and the admin password check) and
 * the dialogs that drive them. Each test builds a fresh Fixture folder holding the config
 * connection's Dbset table and the template data files under data/. Helpers in the anonymous
 * namespace read data files through a separate "scratch" connection, read Dbset through the config
 * connection, compare raw file bytes, and copy base print-format templates into Report/. Modal
 * dialogs are driven by arming whenShown before clicking the button that opens them. A
 * ScriptedPrompter records every message shown so that its texts can be compared.
 */
#include "platform/clock.h"
#include "platform/fileservices.h"
#include "shell/accountsets.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/password.h"
#include "shell/printformats.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/loginfrm.h"
#include "shell/windows/sysdbaddfrm.h"
#include "shell/windows/sysdbdeluserfrm.h"
#include "shell/windows/sysdbfjaddfrm.h"
#include "shell/windows/sysdbselfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// QtTest suite: each private slot is a test, and a slot ending in _data supplies the rows that the
// slot of the same name reads with QFETCH.
class tst_AccountSets : public QObject
{
    Q_OBJECT
private slots:
    void createDialogEnterOrder();
    void createChecksCode_data();
    void createChecksCode();
    void createFillsNewFile_data();
    void createFillsNewFile();
    void createAddsStandardPrintFormats_data();
    void createAddsStandardPrintFormats();
    void createFailureLeavesNothing();
    void rename();
    void adminPassword_data();
    void adminPassword();
    void deleteRefusedWhileInUse_data();
    void deleteRefusedWhileInUse();
    void attachRefusesForeignFiles_data();
    void attachRefusesForeignFiles();
    void attachCopies_data();
    void attachCopies();
    void attachInPlace();
    void attachNeverDeletesTheChosenFile();
    void codeLength_data();
    void codeLength();
    void longCodeOfAnOlderSetKeepsWorking();
    void managerChooses_data();
    void managerChooses();
    void managerDeletes();
    void createDialog();
    void attachDialog();
};

namespace {
// Connection name that only these helpers use, so a data file opened for checking never shares the
// config or main connection; each helper closes it before returning.
const QString scratch = QStringLiteral("scratch");

// Runs statements on a data file of the fixture through a connection of its own.
void editFile(const QString &file, const QStringList &statements)
{
    // QVERIFY in a void helper returns from the helper only; the failure is still recorded and the
    // calling test goes on to its own checks.
    QVERIFY(openDataFile(scratch, file));
    for (const QString &sql : statements)
        QVERIFY2(execStatement(scratch, sql), qPrintable(sql));
    closeConnection(scratch);
}

// Returns the named fields of the first row of sql, in the order of fields. The list is empty when
// the file cannot be opened or the query yields no row, so a comparison with an expected list
// fails instead of reading a missing row.
QVariantList fileRow(const QString &file, const QString &sql, const QStringList &fields)
{
    QVariantList out;
    if (!openDataFile(scratch, file, true))
        return out;
    SqlQuery q(scratch);
    if (q.open(sql) && !q.isEmpty())
        for (const QString &f : fields)
            out << q.value(f);
    closeConnection(scratch);
    return out;
}

// Counts every Dbset row through the config connection; -1 when the query fails, a value no test
// expects, so a failed query shows as a mismatch.
int dbsetCount()
{
    SqlQuery q(ConfigConnectionName);
    return q.open("select count(*) as n from Dbset") ? q.integer("n") : -1;
}

// Fields of the Dbset row whose dbnum equals code, with code bound as a parameter; empty when no
// row matches.
QVariantList dbsetRow(const QString &code, const QStringList &fields)
{
    QVariantList out;
    SqlQuery q(ConfigConnectionName);
    if (q.open("select * from Dbset where dbnum=?", {code}) && !q.isEmpty())
        for (const QString &f : fields)
            out << q.value(f);
    return out;
}

// Whole file contents, or an empty array when the file cannot be opened, so a missing file and an
// empty file compare equal.
QByteArray bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The installed base templates of the print formats, in the fixture's Report/.
// A base template is named after its title's key; a format ending in its
// number is a clerk's, which an older version wrote beside them.
void copyBaseTemplates(const Fixture &f)
{
    const QDir from(QStringLiteral(OLMET_TEMPLATE_FOLDER "/Report"));
    QVERIFY(QDir().mkpath(f.folder() + "Report"));
    int copied = 0;
    // Only *.rmf files directly in the installed Report folder are considered.
    for (const QString &name : from.entryList({QStringLiteral("*.rmf")}, QDir::Files)) {
        // chopped(4) strips ".rmf": "Goodsin.rmf" gives "Goodsin", which is copied;
        // "Shop2Goodsout1.rmf" gives "Shop2Goodsout1", whose last character is a digit, so it is
        // skipped.
        if (name.chopped(4).back().isDigit())
            continue;
        QVERIFY(QFile::copy(from.filePath(name), f.folder() + "Report/" + name));
        ++copied;
    }
    // At least one template must be present; otherwise the byte comparisons of the format tests
    // would compare empty arrays and pass without checking anything.
    QVERIFY(copied > 0);
}

// Report/ files whose name starts with the code, e.g. "Shop2Goodsin1.rmf" for "Shop2".
QStringList setFormatFiles(const Fixture &f, const QString &code)
{
    return QDir(f.folder() + "Report").entryList({code + QStringLiteral("*.rmf")}, QDir::Files);
}

// The fixed create date is the value that createFillsNewFile expects in both Dbset's CreatDate and
// the new file's SysSetup SetDate.
NewAccountSet newSet(const QString &code, const QString &name = QStringLiteral("二号店"))
{
    NewAccountSet s;
    s.code = code;
    s.name = name;
    s.createDate = QStringLiteral("2024-05-01");
    return s;
}

// Acts on the first visible dialog of type T once a modal loop shows it.
template<typename T>
void whenShown(std::function<void(T *)> act)
{
    // The timer must start before the caller opens the dialog, because the dialog's exec blocks;
    // it has no parent and frees itself through deleteLater once a dialog is found.
    auto *timer = new QTimer;
    // Polls every 10 ms, from inside the modal loop's event processing.
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<T *>(w); d && d->isVisible()) {
                // Stopped before act runs, so ticks processed while act clicks buttons and opens
                // prompts cannot act on the dialog a second time.
                timer->stop();
                timer->deleteLater();
                act(d);
                if (d->isVisible())
                    d->reject(); // a failed check must not leave the modal loop running
                return;
            }
        }
    });
    timer->start();
}

void saveShot(QWidget &w, const QString &name)
{
    // Screenshots are written only when this variable names a folder; without it the test runs
    // without touching the disk here.
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w.grab().save(QDir(shots).filePath(name));
}
} // namespace

void tst_AccountSets::createChecksCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("expected");
    // Every refused row expects InvalidCode: empty, all blanks, path parts, separators, non-ASCII
    // letters and a full-width digit.
    const int invalid = int(AccountSetStatus::InvalidCode);
    QTest::newRow("empty") << "" << invalid;
    QTest::newRow("blanks") << "   " << invalid;
    QTest::newRow("parent folder") << "../x" << invalid;
    QTest::newRow("inner blank") << "a b" << invalid;
    QTest::newRow("slash") << "a/b" << invalid;
    QTest::newRow("backslash") << "a\\b" << invalid;
    QTest::newRow("Chinese") << QStringLiteral("账套1") << invalid;
    QTest::newRow("full-width digit") << QStringLiteral("A０1") << invalid;
    // The fixture holds "a01", so "A01" collides with it without regard to case.
    QTest::newRow("exists in another case") << "A01" << int(AccountSetStatus::CodeExists);
    QTest::newRow("new") << "Shop2" << int(AccountSetStatus::Ok);
}

void tst_AccountSets::createChecksCode()
{
    QFETCH(QString, code);
    QFETCH(int, expected);
    Fixture f;
    f.addAccountSet("a01", "一号店");
    // Listing of data/ taken before the call, so a refused code can be shown to leave no new file
    // or folder behind.
    const QStringList before = QDir(f.folder() + "data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(int(CreateAccountSet(newSet(code))), expected);
    if (expected == int(AccountSetStatus::Ok)) {
        QCOMPARE(dbsetCount(), 2);
        // A created set lives in data/<code>/QXTStandData.qdb.
        QVERIFY(QFileInfo(f.folder() + "data/" + code + "/QXTStandData.qdb").isFile());
    } else {
        QCOMPARE(dbsetCount(), 1);
        QCOMPARE(QDir(f.folder() + "data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // "../x" would resolve to the fixture folder's own "x"; nothing may be created there.
        QVERIFY(!QFileInfo::exists(f.folder() + "x"));
    }
    // Once the code passes, an empty name is refused.
    if (expected == int(AccountSetStatus::Ok))
        QCOMPARE(CreateAccountSet(newSet("Shop3", "  ")), AccountSetStatus::EmptyName);
}

void tst_AccountSets::createFillsNewFile_data()
{
    QTest::addColumn<bool>("example");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("groupname");
    // The typed company is trimmed before it is stored as the new file's Groupname.
    QTest::newRow("empty template, company typed") << false << QStringLiteral(" 二号商贸 ") << QStringLiteral("二号商贸");
    // With no company typed, Groupname keeps the empty template's own value.
    QTest::newRow("empty template, no company") << false << QString() << QStringLiteral("XX商贸有限公司");
    QTest::newRow("example template") << true << QStringLiteral("Fenwo商贸有限公司") << QStringLiteral("Fenwo商贸有限公司");
}

void tst_AccountSets::createFillsNewFile()
{
    QFETCH(bool, example);
    QFETCH(QString, company);
    QFETCH(QString, groupname);
    Fixture f;
    // A mark that only the example template carries.
    editFile(f.folder() + "data/QXTStandData_Lz.qdb", {"update SysSetup set fman='例子' where Autoid=1"});
    // The name is stored trimmed, as the expected "dbname" below shows.
    NewAccountSet s = newSet("Shop2", " 二号店 ");
    s.company = company;
    s.tel = " 0571-1234 ";
    s.address = QStringLiteral("中山路1号");
    s.example = example;
    QCOMPARE(CreateAccountSet(s), AccountSetStatus::Ok);

    const QVariantList row = dbsetRow("Shop2", {"dbname", "Compname", "CompTel", "CompAdd", "CreatDate", "Stat", "Fettle", "dbpath"});
    // A new set starts with Stat 0 and the not-yet-started Fettle text, and dbpath is stored
    // relative to the fixture folder.
    QCOMPARE(row, (QVariantList{QStringLiteral("二号店"), company.trimmed(), "0571-1234", QStringLiteral("中山路1号"),
                                "2024-05-01", 0, QStringLiteral("正常-未启用"), "data/Shop2/QXTStandData.qdb"}));
    const QVariantList settings = fileRow(f.folder() + "data/Shop2/QXTStandData.qdb",
                                          "select Groupname, tel, \"add\", SetDate, fman from SysSetup where Autoid=1",
                                          {"Groupname", "tel", "add", "SetDate", "fman"});
    QCOMPARE(settings, (QVariantList{groupname, "0571-1234", QStringLiteral("中山路1号"), "2024-05-01",
                                     example ? QStringLiteral("例子") : QString("")}));
    // The same code again is refused once its Dbset row exists.
    QCOMPARE(CreateAccountSet(s), AccountSetStatus::CodeExists); // a second time
}

void tst_AccountSets::createAddsStandardPrintFormats_data()
{
    QTest::addColumn<bool>("example");
    QTest::newRow("empty template") << false;
    QTest::newRow("example template") << true;
}

void tst_AccountSets::createAddsStandardPrintFormats()
{
    QFETCH(bool, example);
    Fixture f;
    copyBaseTemplates(f);
    // A leftover of a set of that code deleted before is replaced.
    QVERIFY(QFile(f.folder() + "Report/Shop2Goodsout1.rmf").open(QIODevice::WriteOnly));
    NewAccountSet s = newSet("Shop2");
    s.example = example;
    QCOMPARE(CreateAccountSet(s), AccountSetStatus::Ok);

    const QString file = f.folder() + "data/Shop2/QXTStandData.qdb";
    QVERIFY(openDataFile(scratch, file, true));
    SqlQuery q(scratch);
    // Rows in Autoid order must follow printFormatTitles() one for one, so q.next() advances in
    // step with the loop.
    QVERIFY(q.open("select Billname, Prtnum, Prtname, Prtset, Rem from SysPrint order by Autoid"));
    const QList<PrintFormatTitle> &titles = printFormatTitles();
    QCOMPARE(q.recordCount(), titles.size());
    for (const PrintFormatTitle &t : titles) {
        QCOMPARE(q.text("Billname"), t.title);
        QCOMPARE(q.integer("Prtnum"), 1);
        QCOMPARE(q.text("Prtname"), QStringLiteral("标准") + t.title);
        // Prtset is code, title key and number 1: code "Shop2" with key "Goodsin" gives
        // "Shop2Goodsin1".
        QCOMPARE(q.text("Prtset"), QStringLiteral("Shop2") + t.key + QStringLiteral("1"));
        QCOMPARE(q.text("Rem"), QString());
        const QString copy = f.folder() + "Report/" + q.text("Prtset") + ".rmf";
        // The set's format file must be a byte copy of the base template named after the key, e.g.
        // Report/Shop2Goodsin1.rmf against Report/Goodsin.rmf.
        QCOMPARE(bytes(copy), bytes(f.folder() + "Report/" + t.key + ".rmf"));
        q.next();
    }
    q.close();
    closeConnection(scratch);
    // Exactly one file per title exists for the set.
    QCOMPARE(setFormatFiles(f, "Shop2").size(), titles.size());
}

void tst_AccountSets::createFailureLeavesNothing()
{
    Fixture f;
    copyBaseTemplates(f);
    const QString folder = f.folder() + "data/Shop2";
    // Every statement of the creation fails in turn, the print formats' too.
    AccountSetStatus status = AccountSetStatus::CreateFailed;
    // n counts which statement of the creation is made to fail, starting at the first one.
    int n = 1;
    for (; n < 200; ++n) {
        // Makes the nth statement fail; the reset right after keeps the fixture's own checks below
        // from failing.
        setFailAtStatement(n);
        status = CreateAccountSet(newSet("Shop2"));
        setFailAtStatement(0);
        // Creation first succeeds once n exceeds the number of statements it runs, which ends the
        // loop.
        if (status == AccountSetStatus::Ok)
            break;
        QCOMPARE(status, AccountSetStatus::CreateFailed);
        // After any failure nothing stays: no Dbset row, no folder and no format files.
        QCOMPARE(dbsetCount(), 0);
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(QString::number(n)));
        QVERIFY2(setFormatFiles(f, "Shop2").isEmpty(), qPrintable(QString::number(n)));
    }
    // The lookup, the settings row, every format row and the Dbset row each failed once.
    QVERIFY(n > 2 + printFormatTitles().size());
    QCOMPARE(status, AccountSetStatus::Ok);

    // The folder cannot be made: a file stands in its place, and stays.
    QVERIFY(QFile(f.folder() + "data/Shop3").open(QIODevice::WriteOnly));
    // A plain file named data/Shop3 blocks making the folder, which gives CopyFailed rather than
    // CreateFailed.
    QCOMPARE(CreateAccountSet(newSet("Shop3")), AccountSetStatus::CopyFailed);
    QVERIFY(setFormatFiles(f, "Shop3").isEmpty());

    // A format's template cannot be written: the formats copied before it go too.
    QVERIFY(QDir().mkpath(f.folder() + "Report/Shop5Goodsin1.rmf"));
    QCOMPARE(CreateAccountSet(newSet("Shop5")), AccountSetStatus::CreateFailed);
    QVERIFY(setFormatFiles(f, "Shop5").isEmpty());
    QVERIFY(!QFileInfo::exists(f.folder() + "data/Shop5"));
    // The blocking file from the Shop3 case is left where it was.
    QVERIFY(QFileInfo(f.folder() + "data/Shop3").isFile());
    // Only the Shop2 row from the loop is left.
    QCOMPARE(dbsetCount(), 1);

    // A template without its settings row.
    editFile(f.folder() + "data/QXTStandData.qdb", {"delete from SysSetup"});
    // The template opens but has no settings row to fill, so creation fails and removes its
    // folder.
    QCOMPARE(CreateAccountSet(newSet("Shop4")), AccountSetStatus::CreateFailed);
    QVERIFY(!QFileInfo::exists(f.folder() + "data/Shop4"));
    QCOMPARE(dbsetCount(), 1);

    QVERIFY(QFile::remove(f.folder() + "data/QXTStandData.qdb"));
    // Without the template file the status is TemplateMissing, and no row is added.
    QCOMPARE(CreateAccountSet(newSet("Shop4")), AccountSetStatus::TemplateMissing);
    QCOMPARE(dbsetCount(), 1);
}

void tst_AccountSets::rename()
{
    Fixture f;
    const QString path = f.addAccountSet("T1", "一号店");
    const QByteArray file = bytes(f.folder() + path);
    SqlQuery list(ConfigConnectionName);
    QVERIFY(OpenAccountSetList(list));
    // The fixture has exactly one set, so the list's current row is T1.
    const qint64 id = list.value("id").toLongLong();
    // Captures the prompts, so only the failed rename below may show one.
    ScriptedPrompter p;
    QCOMPARE(RenameAccountSet(id, "   "), AccountSetStatus::EmptyRename);
    // The new name is stored trimmed.
    QCOMPARE(RenameAccountSet(id, QStringLiteral(" 总店 ")), AccountSetStatus::Ok);
    QVERIFY(list.requery());
    QCOMPARE(list.text("dbname"), QStringLiteral("总店"));
    // Renaming writes only to Dbset; the set's data file stays byte for byte the same.
    QCOMPARE(bytes(f.folder() + path), file);
    // A row that is gone: the failed statement is shown, not taken for done.
    QCOMPARE(RenameAccountSet(id + 100, QStringLiteral("别店")), AccountSetStatus::WriteFailed);
    QCOMPARE(p.calls().size(), 1);
    QVERIFY(p.last().text.startsWith("update Dbset"));
}

void tst_AccountSets::adminPassword_data()
{
    // An empty value leaves the template's Admin password as it is.
    QTest::addColumn<QString>("stored"); // "hash:x" stores the hash of x
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("template, empty") << "" << "" << true;
    // A single blank does not match the template's password, while an empty string does.
    QTest::newRow("template, blank") << "" << " " << false;
    QTest::newRow("hash, right") << "hash:Secret" << "Secret" << true;
    QTest::newRow("hash, other case") << "hash:Secret" << "secret" << false;
    // Hashed passwords are compared exactly: no trimming and no case folding.
    QTest::newRow("hash, trailing blank") << "hash:Secret" << "Secret " << false;
    // A Psd value stored as clear text still matches when typed exactly.
    QTest::newRow("clear text of an older file") << "pw" << "pw" << true;
    QTest::newRow("clear text, wrong") << "pw" << "pw1" << false;
}

void tst_AccountSets::adminPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    Fixture f;
    const QString path = f.addAccountSet("T1", "一号店");
    if (!stored.isEmpty()) {
        // "hash:" is 5 characters, so mid(5) takes the password to hash: "hash:Secret" stores
        // HashPassword("Secret").
        const QString value = stored.startsWith("hash:") ? HashPassword(stored.mid(5)) : stored;
        QVERIFY(openDataFile(scratch, f.folder() + path));
        QVERIFY(execStatement(scratch, "update Users set Psd=? where Username='Admin'", {value}));
        closeConnection(scratch);
    }
    QCOMPARE(adminPasswordMatches(path, typed), matches);
    // A path with no file behind it never matches, not even an empty password.
    QCOMPARE(adminPasswordMatches("data/NONE/QXTStandData.qdb", typed), false);
}

void tst_AccountSets::deleteRefusedWhileInUse_data()
{
    // The two rows cover a set opened by this program's main connection and a lock taken on the
    // file itself.
    QTest::addColumn<bool>("sharedConnection"); // else a lock held for the file
    QTest::newRow("lock file") << false;
    QTest::newRow("current set of this program") << true;
}

void tst_AccountSets::deleteRefusedWhileInUse()
{
    QFETCH(bool, sharedConnection);
    Fixture f;
    const QString path = f.addAccountSet("T1", "一号店");
    SqlQuery list(ConfigConnectionName);
    QVERIFY(OpenAccountSetList(list));
    const qint64 id = list.value("id").toLongLong();
    if (sharedConnection)
        QVERIFY(f.open("T1"));
    else
        QVERIFY(lockDataFile(f.folder() + path));
    // Either way the delete reports InUse and leaves the file and the Dbset row alone.
    QCOMPARE(DeleteAccountSet(id, "T1", path), AccountSetStatus::InUse);
    QVERIFY(QFileInfo(f.folder() + path).isFile());
    QCOMPARE(dbsetCount(), 1);

    // The same set deletes once the connection is closed or the lock released.
    if (sharedConnection)
        closeConnection(MainConnectionName);
    else
        unlockDataFile(f.folder() + path);
    QCOMPARE(DeleteAccountSet(id, "T1", path), AccountSetStatus::Ok);
    QVERIFY(!QFileInfo::exists(f.folder() + "data/T1"));
    QCOMPARE(dbsetCount(), 0);
    // Deleting a set must not touch the template in data/.
    QVERIFY(QFileInfo(f.folder() + "data/QXTStandData.qdb").isFile());
}

void tst_AccountSets::attachRefusesForeignFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("another program's tag") << "tag";
    QTest::newRow("no SysVersion") << "no version";
    QTest::newRow("text file named .qdb") << "text";
    QTest::newRow("missing file") << "missing";
}

void tst_AccountSets::attachRefusesForeignFiles()
{
    QFETCH(QString, kind);
    Fixture f;
    // The candidate lives in the fixture's Backup folder, outside data/.
    const QString file = f.folder() + "Backup/other.qdb";
    if (kind == "text") {
        QFile t(file);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("not a database\n");
    } else if (kind != "missing") {
        QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", file));
        // "tag" keeps the file but changes SysName; any other kind here drops SysVersion.
        editFile(file, {kind == "tag" ? "update SysVersion set SysName='OtherTag'" : "drop table SysVersion"});
    }
    // Taken before the call so a refused attach is shown not to modify the chosen file; for a
    // missing file both sides are empty.
    const QByteArray before = bytes(file);
    QCOMPARE(AttachAccountSet({file, "NEW", QStringLiteral("新店")}), AccountSetStatus::NotDataFile);
    QCOMPARE(dbsetCount(), 0);
    QVERIFY(!QFileInfo::exists(f.folder() + "data/NEW"));
    QCOMPARE(bytes(file), before);
}

void tst_AccountSets::attachCopies_data()
{
    QTest::addColumn<int>("sysover");
    QTest::addColumn<int>("sysstat");
    QTest::addColumn<QString>("fettle");
    // Sysover 1 gives the carried-over state whatever SysStat is; otherwise SysStat chooses
    // between started (1) and not started (0).
    QTest::newRow("carried over") << 1 << 1 << QStringLiteral("已结转");
    QTest::newRow("started") << 0 << 1 << QStringLiteral("正常-启用");
    QTest::newRow("not started") << 0 << 0 << QStringLiteral("正常-期初");
}

void tst_AccountSets::attachCopies()
{
    QFETCH(int, sysover);
    QFETCH(int, sysstat);
    QFETCH(QString, fettle);
    Fixture f;
    const QString file = f.folder() + "Backup/一号店.bak";
    QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", file));
    // Groupname with blanks is stored trimmed as Compname; tel, add and SetDate become CompTel,
    // CompAdd and CreatDate.
    editFile(file, {QStringLiteral("update SysSetup set Groupname=' 一号商贸 ', tel='123', \"add\"='中山路', "
                                   "SetDate='2023-07-01', Sysover=%1, SysStat=%2")
                        .arg(sysover)
                        .arg(sysstat)});
    // The source is made read-only; attaching copies it, and the copy in data/ must still be
    // writable, as checked below.
    QFile(file).setPermissions(QFile::ReadOwner); // a read-only backup
    const QByteArray before = bytes(file);
    // A leftover folder of the code is replaced.
    QDir().mkpath(f.folder() + "data/NEW");
    QVERIFY(QFile(f.folder() + "data/NEW/junk.txt").open(QIODevice::WriteOnly));

    QCOMPARE(AttachAccountSet({file, "NEW", QStringLiteral(" 新店 ")}), AccountSetStatus::Ok);
    QCOMPARE(bytes(file), before);
    QVERIFY(!QFileInfo::exists(f.folder() + "data/NEW/junk.txt"));
    const QString target = f.folder() + "data/NEW/QXTStandData.qdb";
    QVERIFY(QFileInfo(target).isWritable());
    // Every attached row has Stat 1, while the Fettle text follows Sysover and SysStat.
    QCOMPARE(dbsetRow("NEW", {"dbname", "Compname", "CompTel", "CompAdd", "CreatDate", "Stat", "Fettle", "dbpath"}),
             (QVariantList{QStringLiteral("新店"), QStringLiteral("一号商贸"), "123", QStringLiteral("中山路"),
                           "2023-07-01", 1, fettle, "data/NEW/QXTStandData.qdb"}));
    // The copy keeps the program's own tag in SysVersion.
    QCOMPARE(fileRow(target, "select SysName from SysVersion", {"SysName"}), QVariantList{"OlmetQXTVusk"});
    // "new" collides with "NEW" without regard to case.
    QCOMPARE(AttachAccountSet({file, "new", QStringLiteral("新店")}), AccountSetStatus::CodeExists);
}

void tst_AccountSets::attachInPlace()
{
    Fixture f;
    // A set's folder whose Dbset row was lost; the folder name in another case.
    const QString file = f.folder() + "data/old/QXTStandData.qdb";
    QDir().mkpath(f.folder() + "data/old");
    QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", file));
    const QByteArray before = bytes(file);
    // Chosen through another spelling of the same path.
    const QString chosen = f.folder() + "data/./old/../old/QXTStandData.qdb";
    QCOMPARE(AttachAccountSet({chosen, "OLD", QStringLiteral("旧店")}), AccountSetStatus::Ok);
    // Attached in place: the file is not rewritten.
    QCOMPARE(bytes(file), before);
    // dbpath is built from the code as typed, not from the folder's spelling on disk.
    QCOMPARE(dbsetRow("OLD", {"dbpath", "Stat"}), (QVariantList{"data/OLD/QXTStandData.qdb", 1}));
    QVERIFY(adminPasswordMatches("data/OLD/QXTStandData.qdb", "")); // the stored path finds the file
}

void tst_AccountSets::attachNeverDeletesTheChosenFile()
{
    Fixture f;
    // A backup left inside an unlisted set folder: replacing the folder would delete it.
    const QString file = f.folder() + "data/X/QXTStandData.bak";
    QDir().mkpath(f.folder() + "data/X");
    QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", file));
    const QByteArray before = bytes(file);
    // Code X would replace data/X and with it the chosen file, so the attach is refused as
    // CodeExists before anything is touched.
    QCOMPARE(AttachAccountSet({file, "X", QStringLiteral("新店")}), AccountSetStatus::CodeExists);
    QCOMPARE(bytes(file), before);
    QCOMPARE(dbsetCount(), 0);
    // Under another code it is copied and stays where it is.
    QCOMPARE(AttachAccountSet({file, "Y", QStringLiteral("新店")}), AccountSetStatus::Ok);
    QCOMPARE(bytes(file), before);
    QCOMPARE(bytes(f.folder() + "data/Y/QXTStandData.qdb"), before);
}

void tst_AccountSets::codeLength_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    // These rows assume a limit of 20 characters: 20 is accepted, 21 and 300 are refused.
    QTest::newRow("at the limit") << QString(20, u'a') << true;
    QTest::newRow("one past") << QString(21, u'a') << false;
    QTest::newRow("300 characters") << QString(300, u'b') << false;
}

void tst_AccountSets::codeLength()
{
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    // The code edits of both dialogs stop at the limit, whatever is typed or pasted.
    TSysdbaddfrm create;
    TSysdbfjaddfrm attach;
    for (QLineEdit *edit : {create.Dbnum, attach.Dbnum}) {
        // Typed keys beyond the limit are dropped.
        QTest::keyClicks(edit, code);
        QCOMPARE(edit->text(), code.left(MaxAccountSetCodeLength));
        edit->clear();
        // insert goes through the same length limit as typing.
        edit->insert(code); // what a paste does
        QCOMPARE(edit->text(), code.left(MaxAccountSetCodeLength));
    }

    // The rules refuse a longer code before any file is touched.
    Fixture f;
    // The rules are checked directly, bypassing the dialogs' edits.
    const AccountSetStatus expected = accepted ? AccountSetStatus::Ok : AccountSetStatus::InvalidCode;
    QCOMPARE(CreateAccountSet(newSet(code)), expected);
    QCOMPARE(QFileInfo::exists(f.folder() + "data/" + code), accepted);
    const QString file = f.folder() + "Backup/copy.qdb";
    QVERIFY(QFile::copy(f.folder() + "data/QXTStandData.qdb", file));
    // Changes the last character so the attach code never collides with the code just created: 20
    // a's give 19 a's and 'z'.
    const QString attached = code.left(code.size() - 1) + u'z';
    QCOMPARE(AttachAccountSet({file, attached, QStringLiteral("附加")}), expected);
    QCOMPARE(QFileInfo::exists(f.folder() + "data/" + attached), accepted);
    // Two rows when both calls were accepted, none when both were refused.
    QCOMPARE(dbsetCount(), accepted ? 2 : 0);
    QCOMPARE(accountSetMessage(AccountSetStatus::InvalidCode),
             QStringLiteral("账套编码不能为空，并且请不要使用汉字或特殊字符！"));
}

void tst_AccountSets::longCodeOfAnOlderSetKeepsWorking()
{
    Fixture f;
    // 30 characters, above the limit new codes must keep; the fixture writes it straight into
    // Dbset, as an older version could have.
    const QString code(30, u'L');
    const QString path = f.addAccountSet(code, QStringLiteral("旧账套"));
    // Default connection, unlike the other lists here, which name ConfigConnectionName.
    SqlQuery list;
    QVERIFY(OpenAccountSetList(list));
    QVERIFY(seekAccountSet(list, code));
    const qint64 id = list.value("id").toLongLong();
    ChooseAccountSet(code, QStringLiteral("旧账套"), path, false);
    QCOMPARE(loginContext().AccountSetNum, code);
    QVERIFY(ConnectAccountSet());
    // Closing the main connection first keeps the delete below from finding the set in use.
    closeConnection(MainConnectionName);
    QCOMPARE(RenameAccountSet(id, QStringLiteral("改名")), AccountSetStatus::Ok);
    QVERIFY(adminPasswordMatches(path, ""));
    QCOMPARE(DeleteAccountSet(id, code, path), AccountSetStatus::Ok);
    QVERIFY(!QFileInfo::exists(f.folder() + "data/" + code));
    QCOMPARE(dbsetCount(), 0);
}

void tst_AccountSets::managerChooses_data()
{
    QTest::addColumn<bool>("relogin");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<bool>("switched");
    QTest::newRow("first login") << false << "T2" << false;
    QTest::newRow("re-login, same set") << true << "T1" << false;
    // AccountSetSwitched is expected only when a re-login picks a set other than the current T1.
    QTest::newRow("re-login, another set") << true << "T2" << true;
}

void tst_AccountSets::managerChooses()
{
    QFETCH(bool, relogin);
    QFETCH(QString, pick);
    QFETCH(bool, switched);
    Fixture f;
    f.addAccountSet("T1", QStringLiteral("一号店"));
    f.addAccountSet("T2", QStringLiteral("二号店"));
    // T1 is the current set, the reference point for the switched check.
    loginContext().AccountSetNum = "T1";
    // Replaced with a no-op while the dialog is open and cleared after the selection.
    setAccountSetRestoreHook([](QString, QString, QString) {});
    ScriptedPrompter p;
    TSysDbselfrm w;
    w.PreselectCode = pick;
    w.ReloginMode = relogin;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("账套管理"));
    QCOMPARE(w.DBGrid1->rowCount(), 2);
    QStringList titles;
    for (int c = 0; c < w.DBGrid1->columnCount(); ++c)
        titles << w.DBGrid1->column(c).title;
    QCOMPARE(titles, (QStringList{"帐套编码", "账套名称", "公司名称", "建账日期", "状态"}));
    // The grid's current row starts on PreselectCode.
    QCOMPARE(w.DBGrid1->value(w.DBGrid1->currentRowIndex(), "dbnum").toString(), pick);
    // The restore button is off in re-login mode only.
    QCOMPARE(w.btRestore->isEnabled(), !relogin);
    if (!relogin)
        saveShot(w, "sysdbselfrm.png");

    w.btSelect->click();
    setAccountSetRestoreHook({});
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const QString name = pick == "T1" ? QStringLiteral("一号店") : QStringLiteral("二号店");
    // ResultCode is code, '/', name: picking T2 gives "T2/二号店".
    QCOMPARE(w.ResultCode, pick + '/' + name);
    QCOMPARE(loginContext().AccountSetNum, pick);
    QCOMPARE(loginContext().AccountSetName, name);
    QCOMPARE(loginContext().AccountSetPath, "data/" + pick + "/QXTStandData.qdb");
    QCOMPARE(loginDialogState().AccountSetSwitched, switched);
    // Selecting an existing set shows no prompt.
    QVERIFY(p.calls().isEmpty());
}

void tst_AccountSets::managerDeletes()
{
    Fixture f;
    f.addAccountSet("T1", QStringLiteral("一号店"));
    const QString path = f.addAccountSet("T2", QStringLiteral("二号店"));
    loginContext().AccountSetNum = "T2";
    // Holds the text of the set about to be deleted; it must be cleared only when the delete goes
    // through.
    TLoginfrm login; // its account-set box names the set being deleted
    login.zt->setText(QStringLiteral("T2/二号店"));
    // The first answer cancels the first warning, as the comment on the first click says.
    ScriptedPrompter p({0, 1, 1});
    TSysDbselfrm w;
    w.PreselectCode = "T2";
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    w.btDel->click(); // the warning answered with Cancel
    const QString warning = QStringLiteral("    警告：帐套删除会使该帐套所有数据丢失，  \r\r 确定要删除帐套 \"T2/二号店\" 吗？");
    // Cancelling the warning ends the delete before any password is asked.
    QCOMPARE(p.texts(), QStringList{warning});
    QCOMPARE(p.last().function, QStringLiteral("AskUser"));
    QCOMPARE(p.last().icon, AskWarningOkCancel);
    QCOMPARE(p.last().caption, QStringLiteral("警告"));

    p.clear();
    whenShown<TSysDBDelUserfrm>([](TSysDBDelUserfrm *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("帐套删除验证"));
        QCOMPARE(d->czy->text(), QStringLiteral("Admin"));
        QCOMPARE(d->focusWidget(), d->pass);
        // A single blank does not match the template's empty Admin password, so the delete is
        // refused with a message.
        d->pass->setText(" ");
        saveShot(*d, "sysdbdeluserfrm.png");
        d->btok->click();
    });
    w.btDel->click();
    QCOMPARE(p.texts(), (QStringList{warning, QStringLiteral("系统管理员密码错误，无法删除账套！")}));
    // After the refusal the file, both Dbset rows and the login box text all stay.
    QVERIFY(QFileInfo(f.folder() + path).isFile());
    QCOMPARE(dbsetCount(), 2);
    QCOMPARE(login.zt->text(), QStringLiteral("T2/二号店"));

    p.clear();
    // Clicking OK with the password left empty matches the template's password, so this delete
    // goes through.
    whenShown<TSysDBDelUserfrm>([](TSysDBDelUserfrm *d) { d->btok->click(); });
    w.btDel->click();
    QCOMPARE(p.texts(), QStringList{warning});
    QVERIFY(!QFileInfo::exists(f.folder() + "data/T2"));
    QCOMPARE(dbsetCount(), 1);
    // The grid is reloaded and shows only T1.
    QCOMPARE(w.DBGrid1->rowCount(), 1);
    // The login box, which named the deleted set, is emptied.
    QCOMPARE(login.zt->text(), QString());
}

void tst_AccountSets::createDialog()
{
    Fixture f;
    // The clock is fixed on 17 May; the dialog's date field shows the first of that month,
    // 2024-05-01.
    setClockOverride([] { return QDateTime(QDate(2024, 5, 17), QTime(9, 30)); });
    ScriptedPrompter p;
    TSysDbselfrm manager;
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    QCOMPARE(manager.DBGrid1->rowCount(), 0);
    // Selecting with an empty grid only prompts to create a set first.
    manager.btSelect->click();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("无账套数据，请新建一个后再选择！")});
    p.clear();

    whenShown<TSysdbaddfrm>([&p](TSysdbaddfrm *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("新增账套"));
        QCOMPARE(d->CreatDate->text(), QStringLiteral("2024-05-01"));
        // Typed or pasted, only letters and digits get into the code box.
        QTest::keyClicks(d->Dbnum, "A 1/b.");
        d->Dbnum->insert(QStringLiteral("账套")); // what a paste does
        QCOMPARE(d->Dbnum->text(), QStringLiteral("A1b"));
        // setText bypasses the typing filter, so the refusal below comes from the creation rules
        // themselves.
        d->Dbnum->setText("../x");
        d->dbname->setText(QStringLiteral("二号店"));
        d->btok->click();
        QCOMPARE(p.texts(), QStringList{QStringLiteral("账套编码不能为空，并且请不要使用汉字或特殊字符！")});
        // After the refusal the focus goes back to the code box.
        QCOMPARE(d->focusWidget(), d->Dbnum);
        // Ticking the example box fills the code, name and company with the example's values.
        d->lzcb->setChecked(true);
        QCOMPARE(d->Dbnum->text(), QStringLiteral("example"));
        QCOMPARE(d->dbname->text(), QStringLiteral("Fenwo商贸(例)"));
        QCOMPARE(d->Compname->text(), QStringLiteral("Fenwo商贸有限公司"));
        saveShot(*d, "sysdbaddfrm.png");
        d->btok->click();
    });
    manager.btAdd->click();
    QCOMPARE(p.texts().last(), QStringLiteral("账套创建成功！"));
    QCOMPARE(manager.DBGrid1->rowCount(), 1);
    // A newly created set shows the not-yet-started state.
    QCOMPARE(manager.DBGrid1->value(manager.DBGrid1->currentRowIndex(), "Fettle").toString(),
             QStringLiteral("正常-未启用"));
    QVERIFY(QFileInfo(f.folder() + "data/example/QXTStandData.qdb").isFile());
}

// Enter from the code goes on to the name, so the name typed next lands
// there; the example box comes after the text fields.
void tst_AccountSets::createDialogEnterOrder()
{
    Fixture f;
    TSysdbaddfrm d;
    d.show();
    // Waiting for activation, not just exposure, so the key events reach the focused widget.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.Dbnum->setFocus();
    QTest::keyClicks(d.Dbnum, "A01");
    QTest::keyClick(d.Dbnum, Qt::Key_Return);
    // Typed into whatever has the focus after Return, which must be the name box.
    QTest::keyClicks(QApplication::focusWidget(), "Shop 2");
    QCOMPARE(d.dbname->text(), QStringLiteral("Shop 2"));
    QCOMPARE(d.Dbnum->text(), QStringLiteral("A01"));
    QVERIFY(!d.lzcb->isChecked());

    QStringList order;
    // Eight presses of Return walk the rest of the focus chain, one widget at a time.
    for (int i = 0; i < 8; ++i) {
        QWidget *w = QApplication::focusWidget();
        // A date edit takes the focus in its inner edit.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            w = w->parentWidget();
        order << w->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(order, (QStringList{"dbname", "CreatDate", "Compname", "Comptel", "compadd", "lzcb", "btok", "btclose"}));
    // The dialog is still open after all eight presses, so none of them closed it.
    QVERIFY(d.isVisible());
}

void tst_AccountSets::attachDialog()
{
    Fixture f;
    f.addAccountSet("T1", QStringLiteral("一号店"));
    const QString file = f.folder() + "Backup/T1.bak";
    // A byte copy of T1's data file, kept under Backup/.
    QVERIFY(QFile::copy(f.folder() + "data/T1/QXTStandData.qdb", file));
    ScriptedPrompter p;
    TSysDbselfrm manager;
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    whenShown<TSysdbfjaddfrm>([&p, &file](TSysdbfjaddfrm *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("附加帐套"));
        // OK with no file chosen only prompts for one.
        d->btok->click();
        QCOMPARE(p.texts(), QStringList{QStringLiteral("请选择要附加的数据库文件！")});
        d->backlj->setText(file);
        // T1 is taken, so OK shows the code-exists message and puts the focus back on the code
        // box.
        d->Dbnum->setText("T1");
        d->dbname->setText(QStringLiteral("一号店备份"));
        d->btok->click();
        QCOMPARE(p.texts().last(), QStringLiteral("账套编码已存在，请输入一个新的编码！"));
        QCOMPARE(d->focusWidget(), d->Dbnum);
        d->Dbnum->setText("T1b");
        saveShot(*d, "sysdbfjaddfrm.png");
        d->btok->click();
    });
    manager.btAttach->click();
    QCOMPARE(p.texts().last(), QStringLiteral("账套附加成功！"));
    QCOMPARE(manager.DBGrid1->rowCount(), 2);
    // The attached set becomes the grid's current row.
    QCOMPARE(manager.DBGrid1->value(manager.DBGrid1->currentRowIndex(), "dbnum").toString(), QStringLiteral("T1b"));
    // The copy of T1's file is still in the not-started state, which matches the "not started" row
    // of attachCopies.
    QCOMPARE(manager.DBGrid1->value(manager.DBGrid1->currentRowIndex(), "Fettle").toString(),
             QStringLiteral("正常-期初"));
}

// QTEST_MAIN creates the QApplication that the widget tests need, and the moc include provides the
// Q_OBJECT code for this class declared in the .cpp file.
QTEST_MAIN(tst_AccountSets)
#include "tst_accountsets.moc"
