/*
 * Checks the command table and RunCommand's gates against a Fixture account set. Every command
 * with a rightKey needs exactly one Admin row in UserMod. RunCommand weighs the set's started
 * state, the user's IsRun mark and the user group; on refusal it shows one message and does not
 * run the opener. registerCommand ties a counting lambda to the component, so a run is seen
 * without any window opening.
 */
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/users.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QtTest>

class tst_Commands : public QObject
{
    Q_OBJECT
private slots:
    void everyCheckedCommandHasItsRightsRow();
    void dispatch_data();
    void dispatch();
    void clerkFollowsTheRightsEditor();
};

void tst_Commands::everyCheckedCommandHasItsRightsRow()
{
    Fixture f;
    QVERIFY(f.open());
    QStringList missing;
    // An empty rightKey means no right is checked; zero rows and duplicate rows both count as
    // missing.
    for (const MenuEntry *e : allCommands()) {
        if (e->rightKey.isEmpty())
            continue;
        if (f.scalar("select count(*) from UserMod where Username='Admin' and Modname=?", {e->rightKey}).toInt() != 1)
            missing << e->rightKey;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(',')));
    // The key can differ from the caption: N4's key is written with 帐, not 账.
    QCOMPARE(findCommand("N4")->rightKey, QStringLiteral("帐套设置"));
    QCOMPARE(findCommand("N62")->rightKey, QStringLiteral("单据查询中心"));
    QVERIFY(findCommand("N170")->hiddenByDesign);
    QVERIFY(findCommand("N152")->hiddenByDesign);
}

void tst_Commands::dispatch_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("refusedModule"); // this user's isRun is "ㄨ" here
    QTest::addColumn<QString>("message");       // empty: the opener runs

    const QString noRight = QStringLiteral("您无权操作该功能！");
    // For a bill the unstarted set is reported first, even though the right is refused too.
    QTest::newRow("bill: started gate before the right") << "N43" << false << "管理员" << "销售出库单"
                                                        << "账套未启用，无法录入业务数据！";
    QTest::newRow("bill: right when started") << "N43" << true << "管理员" << "销售出库单" << noRight;
    QTest::newRow("bill: runs") << "N55" << true << "管理员" << "" << "";
    QTest::newRow("list: right") << "N6" << false << "管理员" << "商品资料" << noRight;
    QTest::newRow("list: runs before the start") << "N6" << false << "管理员" << "" << "";
    QTest::newRow("settings: its own key") << "N4" << false << "管理员" << "帐套设置" << noRight;
    // Refusing the caption's spelling leaves the 帐套设置 key granted, so the command runs.
    QTest::newRow("settings: the caption is not the key") << "N4" << false << "管理员" << "账套设置" << "";
    // Month-end checks the right before the started gate, the reverse of a bill.
    QTest::newRow("month-end: right first") << "N12" << false << "管理员" << "月度结账" << noRight;
    QTest::newRow("month-end: then its gate") << "N12" << false << "管理员" << ""
                                              << "账套未启用，无法进行月度结账！";
    QTest::newRow("carry-over: its gate") << "N32" << false << "管理员" << "" << "账套未启用，无法结转账套！";
    // Start of use is decided by the user group, with no module refused.
    QTest::newRow("start of use: operator refused") << "N48" << false << "操作员" << ""
                                                    << "只有系统管理员或管理员权限的用户才可";
    QTest::newRow("start of use: administrator") << "N48" << false << "管理员" << "" << "";
    // These commands run even with their module refused.
    QTest::newRow("password change needs no right") << "N1" << false << "操作员" << "密码修改" << "";
    QTest::newRow("lock screen needs no right") << "N160" << false << "操作员" << "【系统挂起】" << "";
}

void tst_Commands::dispatch()
{
    QFETCH(QString, component);
    QFETCH(bool, started);
    QFETCH(QString, group);
    QFETCH(QString, refusedModule);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.open("T1", "Admin"));
    f.addUser("ZHANG", "", group);
    QVERIFY(f.open("T1", "ZHANG", group));
    // SysStat 1 marks the set as started and 0 as not started.
    QVERIFY(f.exec("update SysSetup set SysStat=? where Autoid=1", {started ? 1 : 0}));
    if (!refusedModule.isEmpty())
        QVERIFY(f.exec("update UserMod set IsRun='ㄨ' where Username='ZHANG' and Modname=?", {refusedModule}));

    int ran = 0;
    registerCommand(component, [&] { ++ran; });
    ScriptedPrompter p;
    const bool ok = RunCommand(component);
    // The lambda holds ran by reference, so it is unregistered before ran goes out of scope.
    unregisterCommand(component);
    if (message.isEmpty()) {
        // On success nothing may be shown; any texts shown are joined into the failure message.
        QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
        QVERIFY(ok);
        QCOMPARE(ran, 1);
    } else {
        QVERIFY(!ok);
        QCOMPARE(ran, 0);
        // Exactly one message, and it must be the expected one.
        QCOMPARE(p.texts(), QStringList{message});
    }
}

void tst_Commands::clerkFollowsTheRightsEditor()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(addUser({"CLERK", "pw", "pw", "操作员"}).saved());
    QVERIFY(f.open("T1", "CLERK", "操作员"));
    // Returns true only when the opener ran exactly once.
    auto runs = [](const QString &component) {
        int ran = 0;
        registerCommand(component, [&] { ++ran; });
        RunCommand(component);
        unregisterCommand(component);
        return ran == 1;
    };
    ScriptedPrompter p;
    QVERIFY(!runs("N2")); // 用户及权限
    QVERIFY(!runs("N5")); // 系统日志
    // Only N2 and N5 are refused, so exactly two refusal messages are expected.
    QVERIFY(runs("N8"));  // 数据备份 stays open to a clerk
    QCOMPARE(p.texts(), (QStringList{"您无权操作该功能！", "您无权操作该功能！"}));

    // Admin grants 系统日志 and takes 商品资料 back in the rights editor.
    QVERIFY(f.open("T1", "Admin"));
    // The Autoid of CLERK's row for a module, which is the row writeRightChanges addresses.
    auto rowOf = [&](const QString &module) {
        return f.scalar("select Autoid from UserMod where Username='CLERK' and Modname=?", {module}).toLongLong();
    };
    // √ grants a module and ㄨ refuses it; the clerk is reopened afterwards, so the new rights are
    // read back.
    QVERIFY(writeRightChanges({{rowOf("系统日志"), "IsRun", "√"}, {rowOf("商品资料"), "IsRun", "ㄨ"}}));
    QVERIFY(f.open("T1", "CLERK", "操作员"));
    QVERIFY(runs("N5"));
    // N6's key is 商品资料, so taking that module back refuses the command.
    QVERIFY(!runs("N6"));
}

QTEST_GUILESS_MAIN(tst_Commands)
#include "tst_commands.moc"
