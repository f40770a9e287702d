/*
 * Tests the rights checks against UserMod rows and tests WriteLog's rows in Syslogs. Every slot
 * opens its own Fixture. The rights test logs in as ZHANG, and the prompter shows whether a
 * refusal message appeared. The WriteLog tests fix the clock and check the stored text, or drop
 * the log table to see a failure undo the write it belongs to.
 */
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/rights.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QtTest>

class tst_Rights : public QObject
{
    Q_OBJECT
private slots:
    void rights_data();
    void rights();
    void writeLogStoresValuesAsGiven();
    void writeLogFailureFailsTheWrite();
};

// Each mark maps to a result and a level: √ allows at level 1, ㄨ refuses at level 0 even with
// spaces around it, and ○, an empty cell or no row allow at level 2. Module names are trimmed and
// keys compared without case.
void tst_Rights::rights_data()
{
    QTest::addColumn<QString>("cell");    // stored isAdd cell; "<none>" for no row
    QTest::addColumn<QString>("module");  // as passed by the caller
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("level");
    QTest::newRow("granted") << "√" << "商品资料" << "isAdd" << true << 1;
    QTest::newRow("refused") << "ㄨ" << "商品资料" << "isAdd" << false << 0;
    QTest::newRow("refused between blanks") << " ㄨ " << "商品资料" << "isAdd" << false << 0;
    QTest::newRow("not applicable") << "○" << "商品资料" << "isAdd" << true << 2;
    QTest::newRow("empty cell") << "" << "商品资料" << "isAdd" << true << 2;
    QTest::newRow("no row") << "<none>" << "商品资料" << "isAdd" << true << 2;
    QTest::newRow("module trimmed") << "ㄨ" << "商品资料   " << "isAdd" << false << 0;
    QTest::newRow("key case ignored") << "ㄨ" << "商品资料" << "ISADD" << false << 0;
}

void tst_Rights::rights()
{
    QFETCH(QString, cell);
    QFETCH(QString, module);
    QFETCH(QString, key);
    QFETCH(bool, allowed);
    QFETCH(int, level);
    Fixture f;
    QVERIFY(f.open(QStringLiteral("T1"), QStringLiteral("ZHANG"), QStringLiteral("操作员")));
    if (cell != QLatin1String("<none>"))
        QVERIFY(f.exec(QStringLiteral("insert into UserMod(Username,Modname,Isadd) values('ZHANG','商品资料',?)"), {cell}));
    // Another user's refusal never counts.
    QVERIFY(f.exec(QStringLiteral("insert into UserMod(Username,Modname,Isadd) values('LI','商品资料','ㄨ')")));

    ScriptedPrompter p;
    // Only a refusal prompts: one ShowMsg with icon 2, one button and a fixed text. GetRight
    // returns the level silently.
    QCOMPARE(CheckRight(module, key), allowed);
    if (allowed) {
        QVERIFY(p.calls().isEmpty());
    } else {
        QCOMPARE(p.calls().size(), 1);
        QCOMPARE(p.last().function, QStringLiteral("ShowMsg"));
        QCOMPARE(p.last().icon, 2);
        QCOMPARE(p.last().buttons, 1);
        QCOMPARE(p.last().text, QStringLiteral("您无权操作该功能！"));
    }
    QCOMPARE(GetRight(module, key), level);
}

void tst_Rights::writeLogStoresValuesAsGiven()
{
    Fixture f;
    QVERIFY(f.open());
    // A fixed clock makes Dates and Indates exact; the default fixture login stores Username as
    // Admin.
    setClockOverride([] { return QDateTime(QDate(2024, 1, 15), QTime(9, 5, 7)); });
    QVERIFY(WriteLog(QStringLiteral("进入系统"), QString(), QString()));
    // The apostrophe must come back unchanged, as must empty strings for the first row.
    QVERIFY(WriteLog(QStringLiteral("商品资料"), QStringLiteral("删除"), QStringLiteral("Levi's")));
    SqlQuery q;
    QVERIFY(q.open(QStringLiteral("select * from Syslogs order by Autoid")));
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.text("Username"), QStringLiteral("Admin"));
    QCOMPARE(q.text("Modname"), QStringLiteral("进入系统"));
    QCOMPARE(q.text("cztype"), QString());
    QCOMPARE(q.text("Somelist"), QString());
    QCOMPARE(q.text("Dates"), QStringLiteral("2024-01-15 09:05:07"));
    QCOMPARE(q.text("Indates"), QStringLiteral("2024-01-15"));
    q.next();
    QCOMPARE(q.text("Somelist"), QStringLiteral("Levi's"));
}

void tst_Rights::writeLogFailureFailsTheWrite()
{
    Fixture f;
    QVERIFY(f.open());
    // Without Syslogs, WriteLog fails; inside the Transaction that failure makes the commit fail,
    // and the dump shows the update undone.
    QVERIFY(f.exec(QStringLiteral("drop table Syslogs")));
    const QString withoutLog = f.dump();
    Transaction tx;
    QVERIFY(ExecuteSQL(QStringLiteral("update SysSetup set Groupname='X' where Autoid=1")));
    QVERIFY(!WriteLog(QStringLiteral("帐套设置"), QStringLiteral("修改"), QString()));
    QVERIFY(!tx.commit());
    QCOMPARE(f.dump(), withoutLog);
}

QTEST_GUILESS_MAIN(tst_Rights)
#include "tst_rights.moc"
