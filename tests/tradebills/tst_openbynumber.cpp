// A trade bill opened from its number (reports, reminders, the fund bills'
// source pickers): its window shows it in browse state whether the window was
// closed or open on a new bill, also in a carried-over set and for a clerk
// who may not add bills; numbers of no trade bill open nothing.
#include "salesshop.h"
#include "tradebills/openbill.h"
#include "tradebills/windows/basemdibillfrm.h"
#include "tradebills/windows/tradebillcommands.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

// Slots run in QtTest order, and cleanup runs after every data row, so each row starts with no
// trade bill window left from the row before.
class tst_OpenByNumber : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first data row of any test function.
    void initTestCase() { registerTradeBillCommands(); }
    void cleanup();
    void tradeBillsOpenInBrowseState_data();
    void tradeBillsOpenInBrowseState();
    void numbersOfNoTradeBillOpenNothing_data();
    void numbersOfNoTradeBillOpenNothing();
};

namespace {

// One row of Kinds. code starts the bill numbers the test builds, caption is both the window
// caption billWindow matches and the Modname written to UserMod, and headerTable is the table the
// test bills are inserted into.
struct TradeBillKind
{
    const char *code, *caption, *headerTable;
};

// Each trade bill a number opens: a new kind is one more row.
const TradeBillKind Kinds[] = {
    {"XSDD", "销售订单", "B_Goutorder"},
    {"XSCK", "销售出库单", "B_Goodsout"},
    {"XSTH", "销售退货单", "B_Goutback"},
    {"CGDD", "采购订单", "B_Ginorder"},
    {"CGRK", "采购入库单", "B_Goodsin"},
    {"CGTH", "采购退货单", "B_Ginback"},
};

// Scans every live widget of the application and returns the first TBasemdibillfrm whose caption
// matches, or null when there is none; the tests read null as "no window was opened".
TBasemdibillfrm *billWindow(const QString &caption)
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *bill = qobject_cast<TBasemdibillfrm *>(w); bill && bill->caption() == caption)
            return bill;
    }
    return nullptr;
}

// Saves a picture only when OLMET_SCREENSHOTS names a folder, so ordinary runs write no files.
void shoot(QWidget *w, const QString &name)
{
    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        w->grab().save(QDir(shots).filePath(name));
}

// A clerk whose rights on the bill lack one of them.
void loginWithout(SalesShop &s, const QString &caption, const char *right)
{
    // Adds the user op, replaces its rights row for this module with one where only the named
    // right is denied, and then reopens set T1 as op, so the rights row exists before the login.
    s.f.addUser(QStringLiteral("op"), QString(), QStringLiteral("操作员"));
    QVERIFY(s.f.exec("delete from UserMod where Username='op' and Modname=?", {caption}));
    // The named right gets ㄨ and every other right gets √; for example "isAdd" gives IsRun √ and
    // Isadd ㄨ, while the edit, delete, find and print rights are always √.
    const QString isRun = qstrcmp(right, "isRun") == 0 ? QStringLiteral("ㄨ") : QStringLiteral("√");
    const QString isAdd = qstrcmp(right, "isAdd") == 0 ? QStringLiteral("ㄨ") : QStringLiteral("√");
    QVERIFY(s.f.exec("insert into UserMod(Username,Modname,IsRun,Isadd,IsEdit,Isdel,Isfind,IsPrint) "
                     "values('op',?,?,?,'√','√','√','√')",
                     {caption, isRun, isAdd}));
    QVERIFY(s.f.open(QStringLiteral("T1"), QStringLiteral("op"), QStringLiteral("操作员")));
    QVERIFY(OpenSettingsRow());
}

} // namespace

void tst_OpenByNumber::cleanup()
{
    // Windows already closed with deleteLater are destroyed first, so the loop below deletes only
    // the windows still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deletes at most the first window found for each caption; deleting null does nothing when a
    // kind has no window.
    for (const TradeBillKind &k : Kinds)
        delete billWindow(QString::fromUtf8(k.caption));
}

void tst_OpenByNumber::tradeBillsOpenInBrowseState_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("situation");
    for (const TradeBillKind &k : Kinds) {
        // Each of the six kinds gets four situations, 24 rows in all, named like "XSDD, closed
        // window".
        for (const char *situation : {"closed window", "open on a new bill, carried-over set",
                                      "open on a new bill, no add right", "no run right"})
            QTest::addRow("%s, %s", k.code, situation)
                << QString::fromLatin1(k.code) << QString::fromUtf8(k.caption) << QString::fromLatin1(k.headerTable)
                << QString::fromLatin1(situation);
    }
}

void tst_OpenByNumber::tradeBillsOpenInBrowseState()
{
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    QFETCH(QString, situation);
    SalesShop s;
    // Two bills of the kind, numbered as the kind's code plus a date and a serial. The first is
    // only used to open the window beforehand; the second is the bill under test.
    const QString first = code + QStringLiteral("202403150001"), second = code + QStringLiteral("202403150002");
    for (const QString &n : {first, second})
        QVERIFY(s.f.exec(QStringLiteral("insert into %1(Billnum,Billdate) values(?,'2024-03-15')").arg(table), {n}));
    // Records the prompts the code under test raises, so their texts and their count can be
    // checked below.
    ScriptedPrompter p;
    if (situation.endsWith(u"no add right"))
        loginWithout(s, caption, "isAdd");
    if (situation == u"no run right")
        loginWithout(s, caption, "isRun");
    if (situation.startsWith(u"open")) {
        // The window is open: on a new bill, or for the clerk who may not add, on another bill.
        QVERIFY(OpenBillByNumber(QStringLiteral("test"), first));
        TBasemdibillfrm *w = billWindow(caption);
        QVERIFY(w);
        // The clerk without the add right cannot start a new bill, so that window stays on the
        // first bill.
        if (!situation.endsWith(u"no add right")) {
            QVERIFY(w->BaddClick());
            QCOMPARE(w->EditState, int(BillNew));
        }
    }
    // The set is marked carried over only after the window is already open, so the open window
    // meets the change; OpenSettingsRow is called again after the update.
    if (situation.endsWith(u"carried-over set")) {
        QVERIFY(s.f.exec("update SysSetup set Sysover=1 where Autoid=1"));
        QVERIFY(OpenSettingsRow());
    }
    // Prompts raised while the first bill was opened are dropped, so only the prompts from opening
    // the second bill are checked.
    p.clear();
    QVERIFY(OpenBillByNumber(QStringLiteral("test"), second));
    TBasemdibillfrm *w = billWindow(caption);
    // Without the run right, the only prompt is the no-right message and no window of the kind
    // exists.
    if (situation == u"no run right") {
        QCOMPARE(p.texts(), QStringList{QStringLiteral("您无权操作该功能！")});
        QVERIFY(!w);
        return;
    }
    // Any prompt fails the row, and the message is the prompt texts joined by |.
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
    QVERIFY(w);
    // The window now shows the second bill, in place of the new bill or the first bill it held.
    QCOMPARE(w->Billnum->text(), second);
    QCOMPARE(w->EditState, int(BillBrowse));
    if (situation.endsWith(u"carried-over set")) {
        // An archive: nothing may change.
        QVERIFY(!w->Badd->isEnabled() && !w->Bedit->isEnabled() && !w->Bdel->isEnabled());
        // A fixed size gives every kind's screenshot the same dimensions.
        w->resize(818, 530);
        shoot(w, QStringLiteral("open_by_number_carried_over_%1.png").arg(code));
    }
}

void tst_OpenByNumber::numbersOfNoTradeBillOpenNothing_data()
{
    QTest::addColumn<QString>("number");
    // Case matters: the kind codes are upper case, so the lower-case prefix opens nothing.
    QTest::newRow("lower case") << "xsth202403150001";
    QTest::newRow("short") << "XST";
    QTest::newRow("write-off") << "ZJHX202403150001";
    QTest::newRow("empty") << "";
    QTest::newRow("total row") << "合计";
}

void tst_OpenByNumber::numbersOfNoTradeBillOpenNothing()
{
    QFETCH(QString, number);
    SalesShop s;
    ScriptedPrompter p;
    // Each rejected number returns false, raises no prompt, and leaves no window of any of the six
    // kinds.
    QVERIFY(!OpenBillByNumber(QStringLiteral("test"), number));
    QVERIFY(p.calls().isEmpty());
    for (const TradeBillKind &k : Kinds)
        QVERIFY(!billWindow(QString::fromUtf8(k.caption)));
}

QTEST_MAIN(tst_OpenByNumber)
#include "tst_openbynumber.moc"
