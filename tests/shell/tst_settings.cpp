/*
 * Qt Test suite for the functions that read, save and restore the single SysSetup row, and for the
 * TSyssetupfrm window built on them. Each test builds a fresh Fixture, seeds rows with plain SQL,
 * and calls OpenSettingsRow before any reader, saver or window is used. Results are checked
 * straight in the tables through the helpers below, never through the code under test. Window
 * tests create a ScriptedPrompter before the window so message boxes are recorded or answered, not
 * shown. The pickers test sets the global warehouseSelector and accountSelector hooks and clears
 * them again at its end.
 */
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "shell/windows/selectorhooks.h"
#include "shell/windows/syssetupfrm.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

// QTest runs the slots in declaration order; each slot ending in _data supplies rows for the slot
// of the same name, which then runs once per row.
class tst_Settings : public QObject
{
    Q_OBJECT
private slots:
    // rules
    void readersIgnoreCaseAndReopen();
    void saveWritesEveryField();
    void saveMapsEachFlagToItsColumn();
    void restoreDefaults_data();
    void restoreDefaults();
    void decimalPlacesReachLoginContext();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void resolveTypedText_data();
    void resolveTypedText();

    // window
    void stateLabels_data();
    void stateLabels();
    void saveButtonStoresAndCloses();
    void failedSaveKeepsWindowOpen();
    void taxRateRefusesTextThatIsNoFigure_data();
    void taxRateRefusesTextThatIsNoFigure();
    void escAndEnterDoNothing();
    void restoreButton_data();
    void restoreButton();
    void pickers();
    void decimalEditsHoldTheirRange_data();
    void decimalEditsHoldTheirRange();
    void tabsFitTheirTexts();
};

namespace {

// Two warehouses and two accounts, the names the tests type.
void addMasterData(Fixture &f)
{
    // The code 'A9' holds a letter so the lowercase 'a9' row in resolveTypedText_data can show
    // that code case is ignored; the names are the texts the tests type.
    QVERIFY(f.exec("insert into T_Storage(cknum,ckname) values('01','主仓库'),('02','分仓库'),('A9','备用库')"));
    // Code '0001' is what saveButtonStoresAndCloses stores beforehand; '0002' is what the account
    // picker hook returns in pickers.
    QVERIFY(f.exec("insert into T_bankkey(num,Bankkey) values('0001','现金'),('0002','工商银行')"));
}

// Reads one column of row Autoid=1 as text. The double quotes make the name an identifier, so a
// column such as add is not read as an SQL word. A NULL cell becomes an empty QString, which is
// what the empty expectations match.
QString field(Fixture &f, const QString &column)
{
    return f.scalar(QStringLiteral("select \"%1\" from SysSetup where Autoid=1").arg(column)).toString();
}

QString lastLog(Fixture &f)
{
    // Joins the newest row's Username, Modname, cztype and Somelist with '|', so one string
    // compare checks all four.
    return f.scalar("select Username||'|'||Modname||'|'||cztype||'|'||Somelist from Syslogs order by Autoid desc limit 1")
        .toString();
}

// Taken before an action and compared after it, to show that exactly one log row, or none, was
// added.
int logCount(Fixture &f) { return f.scalar("select count(*) from Syslogs").toInt(); }

// Every option away from its default, so a restore has something to do.
const char *nonDefaultRow =
    "update SysSetup set Groupname='旧公司', OutPriceSet='3', InPriceSet='2', fkc=1, IsFstockover=1, MustSelyg=1, "
    "Mustzh=1, SaveFalsh=1, updowncall=0, cknum='01', banknum='0002', Qutdian=4, Pricedian=5, Sumdian=3, "
    "Taxrate=6.5, TaxPrice=1, outpricets=0, zerohint=0, khce=0, Colum5=0, zsman=1, Autonum=0, czyonly=0, "
    "UserNoCkz=1, Autolxman=0, Outsysts=0, OutBackts=0, RepCap='季度报表', BillList=120 where Autoid=1";

// Pairs a SysSetup column with a pointer-to-member of SettingsValues, so one table drives both the
// flip on the struct and the read of the column.
struct FlagField
{
    // Column name handed to field().
    const char *column;
    // Reached as v.*member to read or invert that bool on any SettingsValues.
    bool SettingsValues::*member;
};
// Eighteen pairs. A flag that is not listed here is not covered by saveMapsEachFlagToItsColumn.
const FlagField flagFields[] = {
    {"fkc", &SettingsValues::fkc},           {"IsFstockover", &SettingsValues::IsFstockover},
    {"MustSelyg", &SettingsValues::MustSelyg}, {"Mustzh", &SettingsValues::Mustzh},
    {"SaveFalsh", &SettingsValues::SaveFalsh}, {"updowncall", &SettingsValues::updowncall},
    {"TaxPrice", &SettingsValues::TaxPrice}, {"outpricets", &SettingsValues::outpricets},
    {"zerohint", &SettingsValues::zerohint}, {"khce", &SettingsValues::khce},
    {"Colum5", &SettingsValues::Colum5},     {"zsman", &SettingsValues::zsman},
    {"Autonum", &SettingsValues::Autonum},   {"czyonly", &SettingsValues::czyonly},
    {"UserNoCkz", &SettingsValues::UserNoCkz}, {"Autolxman", &SettingsValues::Autolxman},
    {"Outsysts", &SettingsValues::Outsysts}, {"OutBackts", &SettingsValues::OutBackts},
};

} // namespace

// ---------------------------------------------------------------- rules

void tst_Settings::readersIgnoreCaseAndReopen()
{
    Fixture f;
    QVERIFY(f.open());
    // Opens the query that every Setting* reader goes through.
    QVERIFY(OpenSettingsRow());
    // Another part of the program closes the query (re-login, backup).
    QVERIFY(f.exec("update SysSetup set Groupname='新公司', SysStat=1, NowDate='2024-06-01', Taxrate=6.5, BillList=60"));
    // Closes that query under the readers. The update above was made after the first open, so a
    // reader only returns the new name if it reopens the query and reads the row again.
    fdm()->ADOsys.close();
    // Upper-case name; the lookup ignores case.
    QCOMPARE(SettingText("GROUPNAME"), QStringLiteral("新公司"));
    // The reopen leaves the query active for later readers.
    QVERIFY(fdm()->ADOsys.isActive());
    QCOMPARE(SettingFlag("sysstat"), true);
    QCOMPARE(SettingDate("nowdate"), QDate(2024, 6, 1));
    QCOMPARE(SettingNumber("TAXRATE"), 6.5);
    QCOMPARE(SettingInt("billlist"), 60);
    // A column the setup never set reads as empty text.
    QCOMPARE(SettingText("add"), QString());
    // Not started: the start month is empty, not a made-up date.
    QVERIFY(!SettingDate("StartDate").isValid());
    // An unknown column gives an empty string rather than failing.
    QCOMPARE(SettingText("NoSuchField"), QString());
}

void tst_Settings::saveWritesEveryField()
{
    Fixture f;
    QVERIFY(f.open());
    addMasterData(f);
    QVERIFY(OpenSettingsRow());
    // Default-constructed, so every flag keeps its default; only text and number fields are set
    // below.
    SettingsValues v;
    // Blanks on either side of text fields are trimmed on save: "  新公司 " is stored as "新公司".
    v.Groupname = "  新公司 ";
    v.fman = " 张三";
    v.tel = "0755-1234 ";
    v.add = " 深圳市";
    v.lxman = "李四";
    v.khyh = "工行 ";
    v.yhzh = "6222";
    v.dwsh = " 9144";
    // Numbers are stored and read back as text. For example 4 compares as "4" and 6.5 as "6.5".
    v.OutPriceSet = 4;
    v.InPriceSet = 2;
    v.cknum = "02";
    v.banknum = "0002";
    v.Qutdian = 3;
    v.Pricedian = 5;
    v.Sumdian = 1;
    v.Taxrate = 6.5;
    v.RepCap = " 季报 ";
    v.BillList = 120;
    QVERIFY(SaveSettings(v));

    const QList<QPair<QString, QString>> expected = {
        {"Groupname", "新公司"}, {"fman", "张三"}, {"tel", "0755-1234"}, {"add", "深圳市"},
        {"lxman", "李四"},       {"khyh", "工行"}, {"yhzh", "6222"},     {"dwsh", "9144"},
        {"OutPriceSet", "4"},    {"InPriceSet", "2"}, {"cknum", "02"},   {"banknum", "0002"},
        {"Qutdian", "3"},        {"Pricedian", "5"}, {"Sumdian", "1"},   {"Taxrate", "6.5"},
        {"RepCap", "季报"},      {"BillList", "120"},
    };
    // Each column is checked twice, in the table and through SettingText. The second check only
    // passes if SaveSettings leaves the live query showing the new row.
    for (const auto &[column, value] : expected) {
        // On failure the message prints the column and the value actually stored.
        QVERIFY2(field(f, column) == value, qPrintable(column + ": " + field(f, column)));
        // The live query shows the saved row at once.
        QVERIFY2(SettingText(column) == value, qPrintable(column));
    }
    QCOMPARE(lastLog(f), QStringLiteral("Admin|帐套设置|修改|修改账套基本设置"));
}

void tst_Settings::saveMapsEachFlagToItsColumn()
{
    Fixture f;
    QVERIFY(f.open());
    // Kept untouched as the source of every expected value.
    const SettingsValues defaults;
    // One flag away from its default at a time: a swapped column shows up.
    for (const FlagField &flipped : flagFields) {
        SettingsValues v;
        v.*flipped.member = !(v.*flipped.member);
        QVERIFY(SaveSettings(v));
        for (const FlagField &ff : flagFields) {
            // Only the flipped entry may differ. For example, if fkc defaults to false, flipping
            // it expects "1" in fkc and each other column's default. A save that writes one member
            // into another's column fails here.
            const bool expected = &ff == &flipped ? !(defaults.*ff.member) : defaults.*ff.member;
            // Bools are stored as "0" or "1", hence int(expected) turned into text.
            QVERIFY2(field(f, ff.column) == QString::number(int(expected)),
                     qPrintable(QStringLiteral("%1 flipped, %2 wrong").arg(flipped.column, ff.column)));
        }
    }
}

void tst_Settings::restoreDefaults_data()
{
    // One row per column of the row, with the text expected after a restore.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    // kept from the argument
    QTest::newRow("typed company name") << "Groupname" << "新公司";
    QTest::newRow("address") << "add" << "深圳市";
    QTest::newRow("default warehouse") << "cknum" << "02";
    // The argument's banknum is cleared, so the stored account ends up empty.
    QTest::newRow("default account") << "banknum" << "";
    // reset
    QTest::newRow("sale price rule") << "OutPriceSet" << "0";
    QTest::newRow("purchase price rule") << "InPriceSet" << "0";
    QTest::newRow("negative stock out") << "fkc" << "0";
    QTest::newRow("negative stock close") << "IsFstockover" << "0";
    QTest::newRow("handler required") << "MustSelyg" << "0";
    QTest::newRow("account required") << "Mustzh" << "0";
    QTest::newRow("new bill after save") << "SaveFalsh" << "0";
    QTest::newRow("reminders") << "updowncall" << "1";
    QTest::newRow("quantity decimals") << "Qutdian" << "2";
    QTest::newRow("price decimals") << "Pricedian" << "2";
    QTest::newRow("amount decimals") << "Sumdian" << "2";
    QTest::newRow("tax rate") << "Taxrate" << "13";
    QTest::newRow("prices with tax") << "TaxPrice" << "0";
    QTest::newRow("price below cost") << "outpricets" << "1";
    QTest::newRow("zero cost") << "zerohint" << "1";
    QTest::newRow("credit limit") << "khce" << "1";
    QTest::newRow("account below zero") << "Colum5" << "1";
    // Rows marked hidden are fields the window has no visible control for.
    QTest::newRow("hidden: same checker") << "zsman" << "0";
    QTest::newRow("automatic codes") << "Autonum" << "1";
    QTest::newRow("own bills only") << "czyonly" << "1";
    QTest::newRow("reference prices hidden") << "UserNoCkz" << "0";
    QTest::newRow("contact filled in") << "Autolxman" << "1";
    QTest::newRow("exit question") << "Outsysts" << "1";
    QTest::newRow("backup at exit") << "OutBackts" << "1";
    QTest::newRow("hidden: report caption") << "RepCap" << "";
    QTest::newRow("hidden: bill lines") << "BillList" << "40";
}

void tst_Settings::restoreDefaults()
{
    QFETCH(QString, column);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY(f.open());
    // Sets every option away from its default first, so each reset row has something to change.
    QVERIFY(f.exec(nonDefaultRow));
    QVERIFY(OpenSettingsRow());
    // Starts from the stored row and overwrites only the four kept fields.
    SettingsValues v = CurrentSettings();
    v.Groupname = "新公司";
    v.add = "深圳市";
    v.cknum = "02";
    v.banknum.clear();
    // Options given in the argument are not taken: the defaults are.
    v.Qutdian = 5;
    v.fkc = true;
    QVERIFY(RestoreDefaultSettings(v));
    QCOMPARE(field(f, column), expected);
    // Restore writes its own log text, not the one from a plain save.
    QCOMPARE(lastLog(f), QStringLiteral("Admin|帐套设置|修改|恢复帐套默认参数"));
}

void tst_Settings::decimalPlacesReachLoginContext()
{
    Fixture f;
    QVERIFY(f.open());
    // 0 is the lowest quantity place and 6 the highest the quantity edit accepts (see
    // decimalEditsHoldTheirRange).
    QVERIFY(f.exec("update SysSetup set Qutdian=0, Pricedian=6, Sumdian=3"));
    QVERIFY(OpenSettingsRow());
    // The test fills loginContext from the opened row through this call before checking it.
    LoadDecimalPlaces();
    QCOMPARE(loginContext().QtyDecimals, 0);
    QCOMPARE(loginContext().PriceDecimals, 6);
    QCOMPARE(loginContext().AmountDecimals, 3);

    SettingsValues v = CurrentSettings();
    v.Qutdian = 4;
    v.Pricedian = 1;
    v.Sumdian = 0;
    // No second LoadDecimalPlaces follows: SaveSettings updates loginContext itself.
    QVERIFY(SaveSettings(v));
    QCOMPARE(loginContext().QtyDecimals, 4);
    QCOMPARE(loginContext().PriceDecimals, 1);
    QCOMPARE(loginContext().AmountDecimals, 0);
}

void tst_Settings::failedWriteChangesNothing_data()
{
    QTest::addColumn<bool>("restore");
    // The row names give the statement each number hits: 1 the row update, 2 the log insert, 3 the
    // re-read. Restore is only failed at its log row.
    QTest::addColumn<int>("failAt");
    QTest::newRow("save: row update") << false << 1;
    QTest::newRow("save: log row") << false << 2;
    QTest::newRow("save: re-read") << false << 3;
    QTest::newRow("restore: log row") << true << 2;
}

void tst_Settings::failedWriteChangesNothing()
{
    QFETCH(bool, restore);
    QFETCH(int, failAt);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec(nonDefaultRow));
    QVERIFY(OpenSettingsRow());
    // Loads Qutdian 4 from nonDefaultRow into loginContext; the last check shows it stays 4.
    LoadDecimalPlaces();
    // Whole-database text, compared after the failed write.
    const QString before = f.dump();

    SettingsValues v = CurrentSettings();
    v.Groupname = "新公司";
    // Would move the quantity places to 1 if any part of the failed save leaked into loginContext.
    v.Qutdian = 1;
    // Makes the chosen statement fail. 0 is set again straight after, so the dump and reads below
    // run normally.
    setFailAtStatement(failAt);
    QVERIFY(!(restore ? RestoreDefaultSettings(v) : SaveSettings(v)));
    setFailAtStatement(0);
    // An identical dump means nothing stayed written. Even when the failure comes at the log or
    // re-read step, the row update was undone.
    QCOMPARE(f.dump(), before);
    // The live query and the cached decimals still show the stored row.
    QCOMPARE(SettingText("Groupname"), QStringLiteral("旧公司"));
    QCOMPARE(loginContext().QtyDecimals, 4);
}

void tst_Settings::resolveTypedText_data()
{
    // account picks resolveAccount over resolveWarehouse. An empty code and name mean nothing
    // matched.
    QTest::addColumn<bool>("account");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("warehouse by code") << false << "02" << "02" << "分仓库";
    QTest::newRow("warehouse by name") << false << "主仓库" << "01" << "主仓库";
    // Blanks around the typed text are trimmed before matching.
    QTest::newRow("blanks around") << false << "  分仓库 " << "02" << "分仓库";
    QTest::newRow("code case ignored") << false << "a9" << "A9" << "备用库";
    // No match still yields a value, just with an empty code and name.
    QTest::newRow("no match") << false << "总仓" << "" << "";
    QTest::newRow("empty") << false << "" << "" << "";
    // A quote in the text is matched as plain text and finds nothing.
    QTest::newRow("quote in text") << false << "x' or '1'='1" << "" << "";
    QTest::newRow("account by name") << true << "工商银行" << "0002" << "工商银行";
    QTest::newRow("account by code") << true << "0001" << "0001" << "现金";
    // The account lookup only searches accounts, so a warehouse name finds nothing.
    QTest::newRow("warehouse name is no account") << true << "主仓库" << "" << "";
}

void tst_Settings::resolveTypedText()
{
    QFETCH(bool, account);
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(QString, name);
    Fixture f;
    QVERIFY(f.open());
    addMasterData(f);
    const std::optional<CodeAndName> found = account ? resolveAccount(typed) : resolveWarehouse(typed);
    // Every row expects a value, the no-match rows included.
    QVERIFY(found.has_value());
    QCOMPARE(found->code, code);
    QCOMPARE(found->name, name);
}

// ---------------------------------------------------------------- window

void tst_Settings::stateLabels_data()
{
    // update is an SQL fragment appended after "update SysSetup set".
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("setDate");
    QTest::addColumn<QString>("startDate");
    QTest::addColumn<QString>("nowDate");
    // The set date always shows as year-month. With SysStat=0 both other labels show the
    // not-started text.
    QTest::newRow("not started")
        << "SysStat=0, SetDate='2024-03-01', StartDate=NULL, NowDate=NULL" << "帐套建账日期：2024-03"
        << "帐套启用期间：未启用" << "帐套当前期间：未启用";
    // SysStat decides the labels: dates left in the row are ignored while it is 0.
    QTest::newRow("not started, dates left by a rebuild")
        << "SysStat=0, SetDate='2024-03-01', StartDate='2024-04-01', NowDate='2024-06-01'"
        << "帐套建账日期：2024-03" << "帐套启用期间：未启用" << "帐套当前期间：未启用";
    // Started: the start label shows StartDate as year-month, and the current label takes year
    // 2024 and period 11 from NowDate 2024-11-01.
    QTest::newRow("started") << "SysStat=1, SetDate='2024-03-01', StartDate='2024-04-01', NowDate='2024-11-01'"
                             << "帐套建账日期：2024-03" << "帐套启用期间：2024-04" << "帐套当前期间：2024年第11期";
}

void tst_Settings::stateLabels()
{
    QFETCH(QString, update);
    QFETCH(QString, setDate);
    QFETCH(QString, startDate);
    QFETCH(QString, nowDate);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysSetup set " + update));
    QVERIFY(OpenSettingsRow());
    // Created before the window, so any message raised while it opens is recorded.
    ScriptedPrompter p;
    TSyssetupfrm w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("帐套设置"));
    QCOMPARE(w.Setdate->text(), setDate);
    QCOMPARE(w.Startdate->text(), startDate);
    QCOMPARE(w.nowdate->text(), nowDate);
    // Opening the window raises no message.
    QVERIFY(p.calls().isEmpty());
}

void tst_Settings::saveButtonStoresAndCloses()
{
    Fixture f;
    QVERIFY(f.open());
    addMasterData(f);
    QVERIFY(f.exec(nonDefaultRow));
    // Gives the account edit a stored code, so it opens showing that account's name.
    QVERIFY(f.exec("update SysSetup set banknum='0001'"));
    QVERIFY(OpenSettingsRow());
    const int logsBefore = logCount(f);
    ScriptedPrompter p;
    TSyssetupfrm w;
    w.show();
    // The window shows names for the stored codes cknum '01' and banknum '0001'. OutPriceSet '3'
    // selects combo index 3.
    QCOMPARE(w.Groupname->text(), QStringLiteral("旧公司"));
    QCOMPARE(w.MrCk->text(), QStringLiteral("主仓库"));
    QCOMPARE(w.Mrzh->text(), QStringLiteral("现金"));
    QCOMPARE(w.OutPriceSet->currentIndex(), 3);
    QCOMPARE(w.Qutdian->text(), QStringLiteral("4"));
    QCOMPARE(w.TaxRate->text(), QStringLiteral("6.5"));

    // Trimmed on save, as in saveWritesEveryField.
    w.Groupname->setText(" 新公司 ");
    // A name typed here is resolved to its code '02' when saving.
    w.MrCk->setText("分仓库"); // typed by name
    // An empty account edit stores an empty banknum.
    w.Mrzh->clear();
    w.inPriceset->setCurrentIndex(3);
    w.Sumdian->setText("0");
    w.Btent->click();

    // A successful save closes the window after exactly one message.
    QVERIFY(!w.isVisible());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("保存成功！")});
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(p.last().buttons, 1);
    QCOMPARE(field(f, "Groupname"), QStringLiteral("新公司"));
    QCOMPARE(field(f, "cknum"), QStringLiteral("02"));
    QCOMPARE(field(f, "banknum"), QString());
    QCOMPARE(field(f, "InPriceSet"), QStringLiteral("3"));
    QCOMPARE(field(f, "OutPriceSet"), QStringLiteral("3"));
    QCOMPARE(field(f, "Sumdian"), QStringLiteral("0"));
    // The save also moves the amount places in loginContext.
    QCOMPARE(loginContext().AmountDecimals, 0);
    // The hidden controls carry their fields through the save.
    QCOMPARE(field(f, "zsman"), QStringLiteral("1"));
    QCOMPARE(field(f, "RepCap"), QStringLiteral("季度报表"));
    QCOMPARE(field(f, "BillList"), QStringLiteral("120"));
    // Shown options went back as they were.
    QCOMPARE(field(f, "fkc"), QStringLiteral("1"));
    QCOMPARE(field(f, "updowncall"), QStringLiteral("0"));
    QCOMPARE(field(f, "Taxrate"), QStringLiteral("6.5"));
    // One save adds one log row.
    QCOMPARE(logCount(f), logsBefore + 1);
    QCOMPARE(lastLog(f), QStringLiteral("Admin|帐套设置|修改|修改账套基本设置"));
}

void tst_Settings::taxRateRefusesTextThatIsNoFigure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("stored");
    // Thousands separators, spaces, hex, exponent, inf and an inner newline are all refused. The
    // stored rate stays 17 from the setup.
    for (const char *text : {"9,999", "1 000", "0x10", "1e3", "inf", "12\n5"})
        QTest::newRow(text) << text << QStringLiteral("税率必须是数字！") << "17";
    // Full-width digits are refused as well.
    QTest::newRow("full-width") << QString::fromUtf8("１２３") << QStringLiteral("税率必须是数字！") << "17";
    // A figure too long to hold gets the out-of-range message instead.
    QTest::newRow("400 digits") << QString(400, u'9') << QStringLiteral("税率超出范围！") << "17";
    // A line's tax cell refuses a negative rate: no default for new lines.
    QTest::newRow("-5") << "-5" << QStringLiteral("税率不能小于0%") << "17";
    // A trailing CRLF, as from a copied cell, does not block the figure, so the negative-rate
    // message is what shows.
    QTest::newRow("-0.01 copied from a cell") << "-0.01\r\n" << QStringLiteral("税率不能小于0%") << "17";
    QTest::newRow("0") << "0" << "" << "0";
    // A leading U+3000 space and a trailing CRLF are stripped, and 12.5 is stored.
    QTest::newRow("12.5 copied from a cell") << QString::fromUtf8("\u300012.5\r\n") << "" << "12.5";
}

// The tax rate pasted with a text that is no figure, or a rate a line
// refuses: leaving the field shows one box and sets the rate back; 保存
// refuses it the same way and nothing is written. A figure is saved.
void tst_Settings::taxRateRefusesTextThatIsNoFigure()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysSetup set Taxrate=17"));
    QVERIFY(OpenSettingsRow());
    const int logsBefore = logCount(f);
    ScriptedPrompter p;
    TSyssetupfrm w;
    w.show();
    // Focus moves inside a window only send focus events while that window is active.
    QApplication::setActiveWindow(&w);
    QCOMPARE(w.TaxRate->text(), QStringLiteral("17"));
    const QStringList refused = message.isEmpty() ? QStringList{} : QStringList{message};
    // First pass, for refused texts only: the check that runs when focus leaves the field.
    if (!message.isEmpty()) {
        w.TaxRate->setFocus();
        w.TaxRate->selectAll();
        // The pasted text arrives unchanged, so it is the leave or save check that refuses it.
        pasteInto(w.TaxRate, text);
        QCOMPARE(w.TaxRate->text(), text);
        // Moving focus triggers the check; processEvents delivers the queued events before the
        // asserts.
        w.Pricedian->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(p.shownMessages(), refused);
        // The rate is set back to 17 and focus returned to the rate field.
        QCOMPARE(w.TaxRate->text(), QStringLiteral("17"));
        QCOMPARE(QApplication::focusWidget(), w.TaxRate);
        // Clears the first pass's calls so the save pass is counted alone.
        p.clear();
    }
    // Second pass through Btent. For accepted texts this is the only pass.
    w.TaxRate->setFocus();
    w.TaxRate->selectAll();
    pasteInto(w.TaxRate, text);
    QCOMPARE(w.TaxRate->text(), text);
    w.Btent->click();
    if (!message.isEmpty()) {
        // Refused: the window stays open, shows one message, resets the rate and writes no log
        // row.
        QVERIFY(w.isVisible());
        QCOMPARE(p.texts(), refused);
        QCOMPARE(w.TaxRate->text(), QStringLiteral("17"));
        QCOMPARE(logCount(f), logsBefore);
    }
    // 17 when refused; the pasted figure when taken.
    QCOMPARE(field(f, "Taxrate"), stored);
}

void tst_Settings::failedSaveKeepsWindowOpen()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;
    TSyssetupfrm w;
    w.show();
    // The log row cannot be written: the whole save must go.
    QVERIFY(f.exec("drop table Syslogs"));
    // Taken after the drop, so the compare only sees what the save did.
    const QString before = f.dump();
    w.Groupname->setText("新公司");
    w.Btent->click();
    QVERIFY(w.isVisible());
    // The typed text stays in the window after the failed save.
    QCOMPARE(w.Groupname->text(), QStringLiteral("新公司"));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据库连接错误,请重新登陆！")});
    QCOMPARE(p.last().icon, 3);
    QCOMPARE(p.last().buttons, 1);
    // The row update was undone together with the failed log insert.
    QCOMPARE(f.dump(), before);
}

void tst_Settings::escAndEnterDoNothing()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;
    TSyssetupfrm w;
    w.show();
    const int logsBefore = logCount(f);
    w.Groupname->setText("新公司");
    // Esc and Return in the edit, keypad Enter on the save button and Esc on the window: none of
    // them closes, saves or raises a message.
    QTest::keyClick(w.Groupname, Qt::Key_Escape);
    QTest::keyClick(w.Groupname, Qt::Key_Return);
    QTest::keyClick(w.Btent, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(w.Groupname->text(), QStringLiteral("新公司"));
    QVERIFY(p.calls().isEmpty());
    QCOMPARE(logCount(f), logsBefore);
    // 退出 drops the input.
    w.Btclose->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(field(f, "Groupname"), QString());
}

void tst_Settings::restoreButton_data()
{
    // The scripted reply to the restore question; the row names read 1 as OK and 0 as cancel.
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << 1;
    QTest::newRow("cancel") << 0;
}

void tst_Settings::restoreButton()
{
    QFETCH(int, answer);
    Fixture f;
    QVERIFY(f.open());
    addMasterData(f);
    QVERIFY(f.exec(nonDefaultRow));
    QVERIFY(OpenSettingsRow());
    // Constructed with the reply the question will receive.
    ScriptedPrompter p({answer});
    TSyssetupfrm w;
    w.show();
    w.Groupname->setText("新公司");
    w.btmr->click();

    QVERIFY(w.isVisible());
    QCOMPARE(p.calls().first().function, QStringLiteral("AskUser"));
    QCOMPARE(p.calls().first().icon, 2);
    QCOMPARE(p.calls().first().text, QStringLiteral("确定要恢复默认参数吗？"));
    QCOMPARE(p.calls().first().caption, QStringLiteral(" 提示信息"));
    // On cancel only the question was asked, and the checkbox and row keep their stored values.
    if (answer != 1) {
        QCOMPARE(p.calls().size(), 1);
        QVERIFY(w.Fkc->isChecked());
        QCOMPARE(field(f, "Groupname"), QStringLiteral("旧公司"));
        QCOMPARE(field(f, "fkc"), QStringLiteral("1"));
        return;
    }
    // On OK, the question is followed by one info message.
    QCOMPARE(p.calls().size(), 2);
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QCOMPARE(p.last().text, QStringLiteral("恢复默认参数完成！"));
    // controls
    QCOMPARE(w.OutPriceSet->currentIndex(), 0);
    QCOMPARE(w.inPriceset->currentIndex(), 0);
    QVERIFY(!w.Fkc->isChecked());
    QVERIFY(w.Updowncall->isChecked());
    QVERIFY(!w.zsman->isChecked());
    QCOMPARE(w.Qutdian->text(), QStringLiteral("2"));
    QCOMPARE(w.TaxRate->text(), QStringLiteral("13"));
    QCOMPARE(w.RepCap->text(), QString());
    QCOMPARE(w.BillList->text(), QStringLiteral("40"));
    QCOMPARE(w.Groupname->text(), QStringLiteral("新公司"));
    QCOMPARE(w.MrCk->text(), QStringLiteral("主仓库"));
    // row
    QCOMPARE(field(f, "Groupname"), QStringLiteral("新公司"));
    QCOMPARE(field(f, "fkc"), QStringLiteral("0"));
    QCOMPARE(field(f, "Qutdian"), QStringLiteral("2"));
    // The warehouse and account the window showed are kept as stored, '01' and '0002'.
    QCOMPARE(field(f, "cknum"), QStringLiteral("01"));
    QCOMPARE(field(f, "banknum"), QStringLiteral("0002"));
    // Restore moves loginContext to the default 2 places.
    QCOMPARE(loginContext().QtyDecimals, 2);
}

void tst_Settings::pickers()
{
    Fixture f;
    QVERIFY(f.open());
    addMasterData(f);
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;
    {
        TSyssetupfrm w;
        w.show();
        QVERIFY(!w.Selck->isEnabled());
        QVERIFY(!w.btzh->isEnabled());
    }

    QStringList callers;
    QString warehouseAnswer = "02";
    // The hooks record who called and return a code; an empty code stands for a cancelled pick.
    warehouseSelector() = [&](const QString &caller) {
        callers << caller;
        return warehouseAnswer;
    };
    accountSelector() = [&](const QString &caller) {
        callers << caller;
        return QStringLiteral("0002");
    };
    TSyssetupfrm w;
    w.show();
    QVERIFY(w.Selck->isEnabled());
    QVERIFY(w.btzh->isEnabled());
    // The returned code '02' shows its name and is kept in ChosenWarehouseCode for the save.
    w.Selck->click();
    QCOMPARE(w.MrCk->text(), QStringLiteral("分仓库"));
    QCOMPARE(w.ChosenWarehouseCode, QStringLiteral("02"));
    // Cancelling the selector changes nothing.
    warehouseAnswer.clear();
    w.Selck->click();
    QCOMPARE(w.MrCk->text(), QStringLiteral("分仓库"));
    w.btzh->click();
    QCOMPARE(w.Mrzh->text(), QStringLiteral("工商银行"));
    // Three calls, each passing "Syssetupfrm" as the caller.
    QCOMPARE(callers, QStringList(3, QStringLiteral("Syssetupfrm")));
    w.Btent->click();
    QCOMPARE(field(f, "cknum"), QStringLiteral("02"));
    QCOMPARE(field(f, "banknum"), QStringLiteral("0002"));

    // The hooks are global, so they are cleared here or later windows would still get these
    // lambdas.
    warehouseSelector() = nullptr;
    accountSelector() = nullptr;
}

void tst_Settings::decimalEditsHoldTheirRange_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // One digit, 0 to 6: "7" is refused and leaves the edit empty, and "12" keeps "1" because the
    // second key is refused.
    QTest::newRow("quantity: top") << "Qutdian" << "6" << "6";
    QTest::newRow("quantity: above") << "Qutdian" << "7" << "";
    QTest::newRow("quantity: two digits") << "Qutdian" << "12" << "1";
    // The letter and minus are dropped; only the digit stays.
    QTest::newRow("price: letter") << "Pricedian" << "a-3" << "3";
    // The amount places stop at 4.
    QTest::newRow("amount: top") << "Sumdian" << "4" << "4";
    QTest::newRow("amount: above") << "Sumdian" << "5" << "";
    // At most two decimals, so the third typed decimal is dropped.
    QTest::newRow("tax rate: two decimals") << "TaxRate" << "13.255" << "13.25";
    // The minus key is refused.
    QTest::newRow("tax rate: no sign") << "TaxRate" << "-9" << "9";
}

void tst_Settings::decimalEditsHoldTheirRange()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;
    TSyssetupfrm w;
    w.show();
    // The edit is found by its object name from the data row.
    auto *e = w.findChild<QLineEdit *>(edit);
    QVERIFY(e);
    e->clear();
    // Keys go in one at a time, so the edit judges each prefix; that is why "12" stops at "1".
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), expected);
}

void tst_Settings::tabsFitTheirTexts()
{
    Fixture f;
    QVERIFY(f.open());
    // Started dates put the dated texts into the state labels that the check measures.
    QVERIFY(f.exec("update SysSetup set SysStat=1, SetDate='2024-03-01', StartDate='2024-04-01', "
                   "NowDate='2024-11-01'"));
    QVERIFY(OpenSettingsRow());
    ScriptedPrompter p;
    TSyssetupfrm w;
    w.show();
    // Waits for the real layout before reading sizes.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window has a fixed size, and every caption must fit inside it.
    QCOMPARE(w.size(), QSize(472, 446));
    // If set, names a folder where one PNG per tab is saved.
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    for (int tab = 0; tab < w.tab1->count(); ++tab) {
        w.tab1->setCurrentIndex(tab);
        QApplication::processEvents();
        if (!shots.isEmpty())
            w.grab().save(QDir(shots).filePath(QStringLiteral("syssetup-tab%1.png").arg(tab)));
        // No caption of the shown tab is cut or pushed out of the window.
        for (QWidget *c : w.findChildren<QWidget *>()) {
            // Only visible labels and buttons are checked, so controls on tabs not shown are
            // skipped.
            if (!c->isVisible() || !(qobject_cast<QLabel *>(c) || qobject_cast<QAbstractButton *>(c)))
                continue;
            // The control's rectangle in window coordinates.
            const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
            QVERIFY2(w.rect().contains(r), qPrintable(c->objectName() + " outside, tab " + QString::number(tab)));
            // The width must reach the size hint and the height the minimum size hint; the failure
            // text names the tab, caption and both sizes.
            QVERIFY2(c->width() >= c->sizeHint().width() && c->height() >= c->minimumSizeHint().height(),
                     qPrintable(QStringLiteral("cut on tab %1: %2 (%3x%4, needs %5x%6)")
                                    .arg(tab)
                                    .arg(qobject_cast<QLabel *>(c) ? qobject_cast<QLabel *>(c)->text()
                                                                   : qobject_cast<QAbstractButton *>(c)->text())
                                    .arg(c->width())
                                    .arg(c->height())
                                    .arg(c->sizeHint().width())
                                    .arg(c->minimumSizeHint().height())));
        }
    }
}

// Builds the application object and runs every slot; the moc include is needed because Q_OBJECT is
// declared in this .cpp.
QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
