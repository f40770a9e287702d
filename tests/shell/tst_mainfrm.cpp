#include "platform/programexit.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/mainfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

class tst_MainFrm : public QObject
{
    Q_OBJECT
private slots:
    void statusPanels_data();
    void statusPanels();
    void oldFileAsksBeforeUpgrade();
    void exitAsksAndLogs();
    void openRepairsStartedStateText_data();
    void openRepairsStartedStateText();
    void f10OpensTheMenu_data();
    void f10OpensTheMenu();
};

void tst_MainFrm::statusPanels_data()
{
    QTest::addColumn<int>("sysStat");
    QTest::addColumn<int>("sysOver");
    QTest::addColumn<QString>("nowDate");
    QTest::addColumn<QString>("panel1");
    QTest::addColumn<QString>("panel3");
    QTest::newRow("not started") << 0 << 0 << "" << "账套名称:测试账套  状态：未启用" << "业务期间：未启用";
    QTest::newRow("started") << 1 << 0 << "2024-03-01" << "账套名称:测试账套  状态：启用" << "业务期间：2024-03";
    QTest::newRow("carried over") << 1 << 1 << "2024-05-01" << "账套名称:测试账套  状态：已结转"
                                  << "业务期间：2024-05";
}

void tst_MainFrm::statusPanels()
{
    QFETCH(int, sysStat);
    QFETCH(int, sysOver);
    QFETCH(QString, nowDate);
    QFETCH(QString, panel1);
    QFETCH(QString, panel3);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysSetup set SysStat=?, Sysover=?, NowDate=?, updowncall=0 where Autoid=1",
                   {sysStat, sysOver, nowDate.isEmpty() ? QVariant() : QVariant(nowDate)}));
    ScriptedPrompter p;
    Tmainfrm w;
    QVERIFY(w.FormShow());
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
    QCOMPARE(w.statusPanel(1)->text(), panel1);
    QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("当前用户：Admin/管理员"));
    QCOMPARE(w.statusPanel(3)->text(), panel3);
    QCOMPARE(w.statusPanel(1)->width(), 300);
    QCOMPARE(w.menuItem("N48")->isVisible(), sysStat == 0);
    QCOMPARE(w.menuItem("N12")->isVisible(), sysOver == 0);
    QVERIFY(!w.menuItem("N170")->isVisible());
    QVERIFY(w.menuItem("N4")->isEnabled());      // its window exists
    QVERIFY(!w.menuItem("N43")->isEnabled());    // its window does not exist yet
    QCOMPARE(f.scalar("select count(*) from Syslogs where Modname='进入系统'").toInt(), 1);
}

void tst_MainFrm::oldFileAsksBeforeUpgrade()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysVersion set SysVernum='1303' where id=1"));
    ScriptedPrompter p({0}); // declined
    struct Exited {};
    setProgramExitHandler([](int) { throw Exited{}; });
    Tmainfrm w;
    bool exited = false;
    try {
        w.FormShow();
    } catch (const Exited &) {
        exited = true;
    }
    setProgramExitHandler({});
    QVERIFY(exited);
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().caption, QStringLiteral("升级提示"));
    QCOMPARE(p.last().text, QStringLiteral("升级提示：当前账套数据库版本：'1303'需要升级到'1305'，\r\r"
                                           "必须升级 或取消后重新安装程序，是否升级？？"));
}

void tst_MainFrm::exitAsksAndLogs()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p({0, 1}); // first cancelled, then confirmed
    Tmainfrm w;
    QVERIFY(w.FormShow());
    w.show();
    QVERIFY(!w.close());
    QCOMPARE(p.last().text, QStringLiteral("      确认退出系统吗？"));
    QCOMPARE(p.last().buttons, 2);
    QVERIFY(w.isVisible());
    QVERIFY(w.close());
    QVERIFY(!connection().isOpen());
    QVERIFY(f.open());
    QCOMPARE(f.scalar("select count(*) from Syslogs where Modname='退出系统'").toInt(), 1);
}

void tst_MainFrm::openRepairsStartedStateText_data()
{
    QTest::addColumn<int>("sysStat");
    QTest::addColumn<int>("sysOver");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("started, its Dbset write lost") << 1 << 0 << "正常-未启用" << "正常-启用";
    QTest::newRow("started from an attached set") << 1 << 0 << "正常-期初" << "正常-启用";
    QTest::newRow("carried over, its Dbset write lost") << 1 << 1 << "正常-启用" << "已结转";
    QTest::newRow("started, agrees") << 1 << 0 << "正常-启用" << "正常-启用";
    QTest::newRow("new set") << 0 << 0 << "正常-未启用" << "正常-未启用";
    QTest::newRow("attached or restored, not started") << 0 << 0 << "正常-期初" << "正常-期初";
    QTest::newRow("rebuilt, not started again yet") << 0 << 0 << "正常-启用" << "正常-启用";
}

// The manager's state text follows the set when it is next opened; the
// other sets' rows stay as they are.
void tst_MainFrm::openRepairsStartedStateText()
{
    QFETCH(int, sysStat);
    QFETCH(int, sysOver);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    Fixture f;
    f.addAccountSet("T2", "另一账套");
    QVERIFY(f.open());
    QVERIFY(f.exec("update SysSetup set SysStat=?, Sysover=?, NowDate='2024-03-01', updowncall=0 where Autoid=1",
                   {sysStat, sysOver}));
    QVERIFY(execStatement(ConfigConnectionName, "update Dbset set Fettle=?", {stored}));
    ScriptedPrompter p;
    Tmainfrm w;
    QVERIFY(w.FormShow());
    QVERIFY2(p.calls().isEmpty(), qPrintable(p.texts().join('|')));
    SqlQuery q(ConfigConnectionName);
    QVERIFY(q.open("select dbnum, Fettle from Dbset where dbnum in ('T1','T2') order by dbnum"));
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.valueAt(0, 1).toString(), expected);
    QCOMPARE(q.valueAt(1, 1).toString(), stored);
}

void tst_MainFrm::f10OpensTheMenu_data()
{
    QTest::addColumn<bool>("inChildWindow");
    QTest::newRow("main window") << false;
    QTest::newRow("editor in a child window") << true;
}

// Without a mouse, F10 is the way into the menu; Escape leaves it again.
void tst_MainFrm::f10OpensTheMenu()
{
    QFETCH(bool, inChildWindow);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    Tmainfrm w;
    QVERIFY(w.FormShow());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget *target = &w;
    if (inChildWindow) {
        auto *edit = new QLineEdit;
        QMdiSubWindow *sub = w.documentArea()->addSubWindow(edit);
        sub->show();
        w.documentArea()->setActiveSubWindow(sub);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        target = edit;
    }
    QMenuBar *bar = w.menuBar();
    QVERIFY(!bar->activeAction());
    const QStringList captions = [bar] {
        QStringList out;
        for (QAction *a : bar->actions())
            out << a->text();
        return out;
    }();

    QTest::keyClick(target, Qt::Key_F10);
    QCOMPARE(bar->activeAction(), bar->actions().constFirst());
    QMenu *first = bar->actions().constFirst()->menu();
    QVERIFY(first);
    QTRY_VERIFY(first->isVisible());
    QCOMPARE(first->title(), QStringLiteral("【系统管理】"));
    // The keys then walk the menu as usual: Down and Enter would run an item.
    QTest::keyClick(first, Qt::Key_Down);
    QVERIFY(first->activeAction());
    QStringList after;
    for (QAction *a : bar->actions())
        after << a->text();
    QCOMPARE(after, captions);

    QTest::keyClick(first, Qt::Key_Escape);
    QTRY_VERIFY(!first->isVisible());
    if (bar->activeAction())
        QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!bar->activeAction());
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(p.calls().isEmpty());
}

QTEST_MAIN(tst_MainFrm)
#include "tst_mainfrm.moc"
