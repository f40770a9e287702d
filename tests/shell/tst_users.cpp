/*
 * Qt Test cases for user accounts: adding, editing and deleting users, the per-module rights table
 * and its editor window, password changes, the lock screen and the user list window. Each case
 * opens a Fixture database, installs a ScriptedPrompter that records every message and supplies
 * answers, then calls the shell functions or drives the real windows. Results are checked through
 * the small SqlQuery helpers below, which read UserMod rights rows and Syslogs entries, and
 * through the recorded prompt texts. Refusal and failure cases compare f.dump() before and after
 * to prove that nothing was written.
 */
#include "platform/programexit.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/loginrules.h"
#include "shell/password.h"
#include "shell/users.h"
#include "shell/windows/sysuserfrm.h"
#include "shell/windows/sysusermodfrm.h"
#include "shell/windows/syswaitfrm.h"
#include "shell/windows/useraddfrm.h"
#include "shell/windows/userpassfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

// Each private slot is one test; a slot ending in _data fills the rows for the slot of the same
// name, and QFETCH in that slot reads the current row's columns.
class tst_Users : public QObject
{
    Q_OBJECT
private slots:
    void addUser_data();
    void addUser();
    void saveRefusals_data();
    void saveRefusals();
    void editGroupChange_data();
    void editGroupChange();
    void editRenameMovesRights();
    void editEmptyPasswordLogsIn();
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteUserAndLog();
    void failureLeavesFileUnchanged_data();
    void failureLeavesFileUnchanged();
    void toggledRight_data();
    void toggledRight();
    void setAllKeepsNotApplicable();
    void rightsEditorPendingChanges();
    void rightsEditorClosePrompt();
    void changePasswordRefusals_data();
    void changePasswordRefusals();
    void emptyPasswordAsks();
    void lockScreenIgnoresEscAndClose();
    void lockScreenUnlocks();
    void lockScreenEndsProgramWithoutUserRow();
    void userListAddsThroughDialog();
};

namespace {
// One line per rights row: module, then the eight cells, in tree order.
QStringList rightsOf(const QString &user)
{
    // Autoid order keeps the list aligned row for row with another user's list. The cells are
    // joined with '|' so a test can split a row, change single cells and compare whole lists:
    // index 0 is Modname, 1 Sortname, 2 IsRun, 3 Isadd, 4 IsEdit, 5 Isdel.
    SqlQuery q;
    q.open(QStringLiteral("select Modname,Sortname,IsRun,Isadd,IsEdit,Isdel,Isfind,IsPrint,IsOut,IsTabrow from UserMod "
                          "where Username=? order by Autoid"),
           {user});
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << q.valueAt(r, c).toString();
        out << cells.join('|');
    }
    return out;
}

QString cell(const QString &user, const QString &module, const QString &column)
{
    SqlQuery q;
    q.open(QStringLiteral("select %1 from UserMod where Username=? and Modname=?").arg(column), {user, module});
    return q.isEmpty() ? QStringLiteral("<none>") : q.valueAt(0, 0).toString();
}

// Each Syslogs row becomes user|type|module|text in Autoid order, so last() is the entry written
// most recently by the call under test.
QStringList logRows()
{
    SqlQuery q;
    q.open(QStringLiteral("select Username,cztype,Modname,Somelist from Syslogs order by Autoid"));
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r)
        out << QStringList{q.valueAt(r, 0).toString(), q.valueAt(r, 1).toString(), q.valueAt(r, 2).toString(),
                           q.valueAt(r, 3).toString()}
                   .join('|');
    return out;
}

// Admin's modules under the 系统管理 sort group, in Autoid order. The tests use this as the list of
// system modules that group changes and operator defaults act on.
QStringList systemModules()
{
    SqlQuery q;
    q.open(QStringLiteral("select Modname from UserMod where Username='Admin' and Sortname='系统管理' order by Autoid"));
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r)
        out << q.valueAt(r, 0).toString();
    return out;
}

// The tests pass this Users Autoid to editUser and deleteUser together with the name and group.
qint64 autoidOf(Fixture &f, const QString &user)
{
    return f.scalar(QStringLiteral("select Autoid from Users where Username=?"), {user}).toLongLong();
}

// Runs `drive` on the next modal dialog as soon as it is up.
void onNextModal(std::function<void(QWidget *)> drive)
{
    // The caller's click blocks in the dialog's own modal loop, so the driver has to run from a
    // timer inside that loop. Polling every 10 ms catches the dialog once it is shown. The timer
    // has no parent. It stops and deletes itself the first time it finds a visible modal widget,
    // and keeps polling if none ever appears.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, drive] {
        if (QWidget *w = QApplication::activeModalWidget(); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            drive(w);
        }
    });
    timer->start();
}

// The exit handler throws this, so a request to end the program unwinds back into the test instead
// of ending the process. code carries the exit code that was requested.
struct ExitCalled
{
    int code;
};
} // namespace

// ---------------------------------------------------------------- add / edit

void tst_Users::addUser_data()
{
    // One row per group name; the row names show which is the operator group and which is the
    // administrator group.
    QTest::addColumn<QString>("group");
    QTest::newRow("operator") << QStringLiteral("操作员");
    QTest::newRow("administrator") << QStringLiteral("管理员");
}

void tst_Users::addUser()
{
    QFETCH(QString, group);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    // The name and the first password carry surrounding blanks, but the confirmation does not. The
    // save succeeds, the row is found as "ZHANG", and "pw" matches the stored hash, so both values
    // are trimmed before they are compared and stored.
    const SaveUserResult r = ::addUser({QStringLiteral(" ZHANG "), QStringLiteral(" pw "), QStringLiteral("pw"), group});
    QVERIFY(r.saved());
    // A successful add shows no message at all.
    QVERIFY(p.calls().isEmpty());
    QCOMPARE(r.autoid, autoidOf(f, "ZHANG"));
    QCOMPARE(f.scalar("select Usermod from Users where Autoid=?", {r.autoid}).toString(), group);
    const QString psd = f.scalar("select Psd from Users where Autoid=?", {r.autoid}).toString();
    QVERIFY(isPasswordHash(psd));
    QVERIFY(PasswordMatches(psd, "pw")); // the trimmed password

    // The expected rights start as Admin's rows. For an operator they are then changed only inside
    // 系统管理: IsRun becomes √ for 数据备份 and ㄨ for every other system module, and 用户及权限 also gets ㄨ in
    // Isadd, IsEdit and Isdel. The administrator row expects an exact copy of Admin's rows.
    QStringList expected = rightsOf("Admin");
    // The size and membership checks keep the comparison from passing on an empty or unexpected
    // module list.
    QVERIFY(expected.size() > 20);
    if (group == QStringLiteral("操作员")) {
        const QStringList system = systemModules();
        QVERIFY(system.contains("数据备份") && system.contains("用户及权限") && system.size() > 3);
        for (QString &row : expected) {
            QStringList c = row.split('|');
            if (c[1] != QStringLiteral("系统管理"))
                continue;
            c[2] = c[0] == QStringLiteral("数据备份") ? "√" : "ㄨ";
            if (c[0] == QStringLiteral("用户及权限"))
                c[3] = c[4] = c[5] = "ㄨ";
            row = c.join('|');
        }
    }
    QCOMPARE(rightsOf("ZHANG"), expected);
    // The newest log entry names the acting user (Admin by default), and its text carries the new
    // name and group.
    QCOMPARE(logRows().last(), "Admin|新增|用户管理|创建用户:ZHANG/" + group);
}

void tst_Users::saveRefusals_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password2");
    QTest::addColumn<QString>("message");
    const QString empty = QStringLiteral("必须输入一个用户名称！");
    const QString duplicate = QStringLiteral("该用户名称已存在,请输入其他用户名！");
    const QString differ = QStringLiteral("您输入的密码不一致，请重新输入！");
    // "admin" clashes with Admin, so names are compared without regard to case. "Admin " clashes
    // after trimming. The edit row that keeps its own name ZHANG gets only the password message,
    // so a user's own name does not count as a duplicate.
    QTest::newRow("add, blank name") << false << "   " << "pw" << empty;
    QTest::newRow("add, name of Admin in other case") << false << "admin" << "pw" << duplicate;
    QTest::newRow("add, passwords differ") << false << "LI" << "PW" << differ;
    QTest::newRow("edit, blank name") << true << "" << "pw" << empty;
    QTest::newRow("edit, name of another user") << true << "Admin " << "pw" << duplicate;
    QTest::newRow("edit, passwords differ") << true << "ZHANG" << "pw2" << differ;
}

void tst_Users::saveRefusals()
{
    QFETCH(bool, edit);
    QFETCH(QString, name);
    QFETCH(QString, password2);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.open());
    // ZHANG exists in every row, so the edit cases have a user to edit and the duplicate checks
    // have another name to collide with.
    f.addUser("ZHANG", "", "操作员");
    const QString before = f.dump();
    ScriptedPrompter p;
    const UserInput input{name, QStringLiteral("pw"), password2, QStringLiteral("管理员")};
    // editUser takes the row's Autoid, the old name and the old group, followed by the new input.
    const SaveUserResult r = edit ? editUser(autoidOf(f, "ZHANG"), "ZHANG", "操作员", input) : ::addUser(input);
    QVERIFY(!r.saved());
    // A refusal shows exactly one message, always with icon 2, and the dump shows that nothing was
    // written.
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(f.dump(), before);
}

void tst_Users::editGroupChange_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The expected IsRun value for every system module after the edit, and the expected Isadd of
    // 用户及权限, which the group change must not touch.
    QTest::addColumn<QString>("run");         // IsRun of every system module afterwards
    QTest::addColumn<QString>("userListAdd"); // Isadd of 用户及权限 afterwards
    // The operator default keeps 数据备份 open, as checked in addUser, but a change to operator closes
    // it too. Going the other way, 用户及权限 keeps the ㄨ in Isadd that it got as an operator.
    QTest::newRow("管理员→操作员 closes the backup too") << "管理员" << "操作员" << "ㄨ" << "√";
    QTest::newRow("操作员→管理员 opens every system module") << "操作员" << "管理员" << "√" << "ㄨ";
}

void tst_Users::editGroupChange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, run);
    QFETCH(QString, userListAdd);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    // Creating ZHANG through addUser gives it the starting rights of the group in from, so the
    // edit starts from that group's defaults.
    QVERIFY(::addUser({"ZHANG", "", "", from}).saved());
    const SaveUserResult r = editUser(autoidOf(f, "ZHANG"), "ZHANG", from, {"ZHANG", "", "", to});
    QVERIFY(r.saved());
    for (const QString &module : systemModules())
        QCOMPARE(cell("ZHANG", module, "IsRun"), run);
    QCOMPARE(cell("ZHANG", "用户及权限", "Isadd"), userListAdd); // left as it was
    // A module outside 系统管理 keeps Admin's value, so a group change rewrites only the system
    // modules.
    QCOMPARE(cell("ZHANG", "商品资料", "IsRun"), cell("Admin", "商品资料", "IsRun"));
    QCOMPARE(f.scalar("select Usermod from Users where Username='ZHANG'").toString(), to);
    QCOMPARE(logRows().last(), "Admin|修改|用户管理|修改用户:ZHANG/" + to + " 资料");
}

void tst_Users::editRenameMovesRights()
{
    Fixture f;
    // The fixture logs in as ZHANG, which lets the test check that renaming the logged-in user
    // also updates the login context.
    QVERIFY(f.open("T1", "ZHANG", "管理员"));
    ScriptedPrompter p;
    QVERIFY(::addUser({"ZHANG", "pw", "pw", "管理员"}).saved());
    f.addUser("WANG", "", "管理员");
    const QStringList rights = rightsOf("ZHANG");
    const QStringList others = rightsOf("WANG");
    // The new name has surrounding blanks, and the rights are later found under the trimmed "LI".
    QVERIFY(editUser(autoidOf(f, "ZHANG"), "ZHANG", "管理员", {" LI ", "pw", "pw", "操作员"}).saved());
    QCOMPARE(rightsOf("ZHANG"), QStringList());
    // The rename moves the rights rows instead of rebuilding them: ZHANG has none left and LI has
    // the same number. The switch to operator does not add or drop any rows.
    QCOMPARE(rightsOf("LI").size(), rights.size());
    QCOMPARE(rightsOf("WANG"), others);
    QCOMPARE(f.scalar("select count(*) from Users where Username='ZHANG'").toInt(), 0);
    // The logged-in user was renamed and regrouped.
    QCOMPARE(loginContext().CurrentUser, QStringLiteral("LI"));
    QCOMPARE(loginContext().CurrentUserGroup, QStringLiteral("操作员"));
}

void tst_Users::editEmptyPasswordLogsIn()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    QVERIFY(::addUser({"ZHANG", "secret", "secret", "操作员"}).saved());
    // An empty attempt fails while "secret" is set. After an edit with empty password fields, the
    // empty password logs in and the old one no longer does.
    QCOMPARE(AuthenticateUser("ZHANG", ""), LoginResult::WrongPassword);
    QVERIFY(editUser(autoidOf(f, "ZHANG"), "ZHANG", "操作员", {"ZHANG", "", "", "操作员"}).saved());
    QCOMPARE(AuthenticateUser("ZHANG", ""), LoginResult::Ok);
    QCOMPARE(AuthenticateUser("ZHANG", "secret"), LoginResult::WrongPassword);
}

// ---------------------------------------------------------------- delete

void tst_Users::deleteRefusals_data()
{
    QTest::addColumn<QString>("user");
    // When ledger is not empty, the test inserts a row naming ZHANG as operator into that view,
    // which counts as business data for the user.
    QTest::addColumn<QString>("ledger"); // table naming the user as operator, or empty
    QTest::addColumn<QString>("loggedIn");
    QTest::addColumn<QStringList>("texts");
    // Admin is refused even when another user is logged in. The "zhang" rows show that neither the
    // business-data check nor the logged-in check depends on case. The money ledger's message ends
    // in an ASCII '!'.
    QTest::newRow("Admin") << "Admin" << "" << "ZHANG"
                           << QStringList{"‘Admin’为默认系统管理员账户，", "不能删除！"};
    QTest::newRow("goods ledger") << "ZHANG" << "V_GoodsAllList" << "Admin"
                                  << QStringList{"该用户已有业务数据，无法删除！", ""};
    QTest::newRow("money ledger only, ASCII !") << "zhang" << "V_BankAllList" << "Admin"
                                                << QStringList{"该用户已有业务数据，无法删除!", ""};
    QTest::newRow("logged-in user") << "ZHANG" << "" << "zhang"
                                    << QStringList{"‘ZHANG’为当前登录用户，", "不能删除！"};
    QTest::newRow("question answered 取消") << "ZHANG" << "" << "Admin" << QStringList{"确认删除用户：“ZHANG”吗", ""};
}

void tst_Users::deleteRefusals()
{
    QFETCH(QString, user);
    QFETCH(QString, ledger);
    QFETCH(QString, loggedIn);
    QFETCH(QStringList, texts);
    Fixture f;
    // The second argument of open sets the logged-in user.
    QVERIFY(f.open("T1", loggedIn, "管理员"));
    f.addUser("ZHANG", "", "操作员");
    if (!ledger.isEmpty())
        QVERIFY(f.exec(QStringLiteral("insert into %1 (Billnum,czy) values('XSCK0001','ZHANG')").arg(ledger)));
    const QString before = f.dump();
    // The single queued answer 0 is what the last row names 取消. The refusal rows never reach a
    // question, so they never use it.
    ScriptedPrompter p({0});
    const DeleteUserResult r = deleteUser(autoidOf(f, user), user, "操作员");
    QVERIFY(r == DeleteUserResult::Refused || r == DeleteUserResult::Cancelled);
    // Exactly one message appears in every row: a refusal stops before the confirmation question,
    // and a cancel stops right after it.
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(QStringList({p.last().text, p.last().text2}), texts);
    QCOMPARE(f.dump(), before);
}

void tst_Users::deleteUserAndLog()
{
    Fixture f;
    QVERIFY(f.open());
    f.addUser("ZHANG", "", "操作员");
    f.addUser("WANG", "", "操作员");
    const QStringList wang = rightsOf("WANG");
    // Answer 1 confirms the deletion question.
    ScriptedPrompter p({1});
    // The trailing blank in the name is trimmed: the log text reads "ZHANG" without it.
    QCOMPARE(deleteUser(autoidOf(f, "ZHANG"), "ZHANG ", "操作员"), DeleteUserResult::Deleted);
    // The confirmation uses icon 1 with button set 2.
    QCOMPARE(p.last().icon, 1);
    QCOMPARE(p.last().buttons, 2);
    QCOMPARE(f.scalar("select count(*) from Users where Username='ZHANG'").toInt(), 0);
    QCOMPARE(rightsOf("ZHANG"), QStringList());
    // Only the deleted user's rights rows go away; WANG's rows stay exactly as they were.
    QCOMPARE(rightsOf("WANG"), wang);
    QCOMPARE(logRows().last(), QStringLiteral("Admin|删除|用户管理|删除用户:ZHANG/操作员"));
}

// A failing statement anywhere in a write leaves the file as it was and
// reports the failure; then the same write goes through.
void tst_Users::failureLeavesFileUnchanged_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("failureText");
    QTest::newRow("add operator") << "add" << "保存失败,请关闭程序后再试";
    QTest::newRow("edit: rename and regroup") << "edit" << "保存失败,请关闭程序后再试";
    // Delete has its own failure text; every other write reports the shared save failure text.
    QTest::newRow("delete") << "delete" << "删除失败，数据库连接错误！";
    QTest::newRow("select all") << "selectAll" << "保存失败,请关闭程序后再试";
    QTest::newRow("pending rights") << "pending" << "保存失败,请关闭程序后再试";
}

void tst_Users::failureLeavesFileUnchanged()
{
    QFETCH(QString, operation);
    QFETCH(QString, failureText);
    Fixture f;
    QVERIFY(f.open());
    f.addUser("ZHANG", "", "管理员");
    const qint64 zhang = autoidOf(f, "ZHANG");
    // The pending case writes to ZHANG's first three rights rows. It assumes that row's Autoid and
    // the next two belong to ZHANG.
    const qint64 row1 = f.scalar("select min(Autoid) from UserMod where Username='ZHANG'").toLongLong();
    auto run = [&]() -> bool {
        if (operation == "add")
            return ::addUser({"LI", "pw", "pw", "操作员"}).saved();
        if (operation == "edit")
            return editUser(zhang, "ZHANG", "管理员", {"LI", "pw", "pw", "操作员"}).saved();
        if (operation == "delete")
            return deleteUser(zhang, "ZHANG", "管理员") == DeleteUserResult::Deleted;
        if (operation == "selectAll")
            return setAllRights("ZHANG", AllModulesNode, false);
        return writeRightChanges({{row1, "isRun", "ㄨ"}, {row1 + 1, "IsPrint", "ㄨ"}, {row1 + 2, "isdel", "ㄨ"}});
    };
    const QString before = f.dump();
    int failures = 0;
    // setFailAtStatement(n) makes the n-th statement fail, and n moves one step later on each try.
    // Example: if the write runs 5 statements, tries 1 to 5 fail and try 6 goes through, giving
    // failures == 5. The loop gives up after 59 tries.
    for (int n = 1; n < 60; ++n) {
        // A fresh prompter per try answers the confirmation questions with 1, so delete actually
        // attempts its writes.
        ScriptedPrompter p({1, 1});
        setFailAtStatement(n);
        const bool ok = run();
        // The failure trigger is switched off before the checks, so f.dump() and the assertions
        // run normally.
        setFailAtStatement(0);
        if (ok) {
            // Requiring at least two failed tries proves that the write spans several statements,
            // which makes the rollback check meaningful.
            QVERIFY2(failures >= 2, "the write should take several statements");
            QVERIFY(f.dump() != before);
            return;
        }
        ++failures;
        QCOMPARE(f.dump(), before);
        // Reported: the failure message, or the statement of a read that failed.
        const QString shown = p.calls().isEmpty() ? QString() : p.last().text;
        QVERIFY2(shown == failureText || shown.startsWith("select", Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("statement %1: %2").arg(n).arg(p.texts().join(" / "))));
        // No transaction may stay open after a failure, or the next try would run inside it.
        QVERIFY(!Transaction::active());
    }
    QFAIL("the write never went through");
}

// ---------------------------------------------------------------- rights editor

void tst_Users::toggledRight_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");
    // √ and ㄨ swap, and blanks around them are ignored. "○" (not applicable), empty text and any
    // other text come back unchanged.
    QTest::newRow("granted") << "√" << "ㄨ";
    QTest::newRow("refused") << "ㄨ" << "√";
    QTest::newRow("granted between blanks") << " √ " << "ㄨ";
    QTest::newRow("not applicable") << "○" << "○";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("module name") << "商品资料" << "商品资料";
}

void tst_Users::toggledRight()
{
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    QCOMPARE(::toggledRight(cell), expected);
}

void tst_Users::setAllKeepsNotApplicable()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    // ZHANG is created through addUser so that its rows carry the group's "○" cells.
    QVERIFY(::addUser({"ZHANG", "", "", "操作员"}).saved());
    f.addUser("WANG", "", "操作员");
    const QStringList wang = rightsOf("WANG");
    const QStringList before = rightsOf("ZHANG");

    // 全选 on one node: only that node's rows, and "○" stays.
    QVERIFY(setAllRights("ZHANG", "系统管理", true));
    QStringList expected = before;
    for (QString &row : expected) {
        QStringList c = row.split('|');
        if (c[1] == QStringLiteral("系统管理"))
            for (int i = 2; i < c.size(); ++i)
                if (c[i] != QStringLiteral("○"))
                    c[i] = "√";
        row = c.join('|');
    }
    QCOMPARE(rightsOf("ZHANG"), expected);

    // 全清 on the root: every row, "○" still untouched.
    QVERIFY(setAllRights("ZHANG", AllModulesNode, false));
    for (QString &row : expected) {
        QStringList c = row.split('|');
        for (int i = 2; i < c.size(); ++i)
            if (c[i] != QStringLiteral("○"))
                c[i] = "ㄨ";
        row = c.join('|');
    }
    QCOMPARE(rightsOf("ZHANG"), expected);
    // At least one "○" must exist, or the checks that "○" is kept would prove nothing.
    QVERIFY(expected.join(QString()).contains(QStringLiteral("○")));
    // setAllRights touches only the named user's rows.
    QCOMPARE(rightsOf("WANG"), wang);
}

namespace {
// Finds the first grid row whose Modname equals module and returns that row's cell in field's
// column. It returns an invalid index when no row matches.
QModelIndex indexOf(DataGrid *grid, const QString &module, const QString &field)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->value(r, "Modname").toString() == module)
            return grid->model()->index(r, grid->columnOf(field));
    return {};
}

void doubleClick(DataGrid *grid, const QModelIndex &index)
{
    // The cell is scrolled into view first so its visual rect lies inside the viewport. Then its
    // centre gets a click followed by a double click.
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
{
    // Exact, recursive match on item text; returns the first hit, or nullptr when no item matches.
    const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}
} // namespace

void tst_Users::rightsEditorPendingChanges()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    QVERIFY(::addUser({"ZHANG", "", "", "操作员"}).saved());
    // The window edits the rights of the user and group it is given.
    TSysusermodfrm w("ZHANG", "操作员");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The editor opens on the all-modules node showing every rights row of the user, with the tree
    // focused.
    QCOMPARE(w.currentNode(), AllModulesNode);
    QCOMPARE(w.DBGrid1->rowCount(), rightsOf("ZHANG").size());
    QCOMPARE(w.focusWidget(), w.TreeView1);
    QCOMPARE(node(w.TreeView1, "经营分析报表")->parent()->text(0), QStringLiteral("报表查询"));
    QVERIFY(node(w.TreeView1, "业务管理")->isExpanded());
    // A screenshot is saved only when OLMET_SCREENSHOTS names a folder.
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w.grab().save(QDir(shots).filePath("sysusermodfrm.png"));

    // Double clicks toggle in the window only; "○" and the name stay.
    const QString backupRun = cell("ZHANG", "数据备份", "IsRun");
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "数据备份", "isRun"));
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "数据备份", "isAdd"));   // "○"
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "数据备份", "Modname"));
    // The grid shows ㄨ while the stored IsRun keeps its old value until the change is saved.
    QCOMPARE(w.DBGrid1->value(indexOf(w.DBGrid1, "数据备份", "isRun").row(), "IsRun").toString(), QStringLiteral("ㄨ"));
    QCOMPARE(cell("ZHANG", "数据备份", "Isadd"), QStringLiteral("○"));
    QCOMPARE(cell("ZHANG", "数据备份", "IsRun"), backupRun);
    QVERIFY(w.hasPendingChanges());

    // 全选 writes at once and drops the double click.
    w.btallClick();
    QVERIFY(!w.hasPendingChanges());
    QCOMPARE(cell("ZHANG", "数据备份", "IsRun"), QStringLiteral("√"));
    QCOMPARE(cell("ZHANG", "数据备份", "Isadd"), QStringLiteral("○"));

    // 保存 writes every pending change, including those of the current row.
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "商品资料", "isRun"));
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "用户及权限", "isdel"));
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "用户及权限", "isdel")); // back and forth
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "用户及权限", "isEdit"));
    p.clear();
    w.btsaveClick();
    QCOMPARE(p.texts(), QStringList{"用户权限保存成功！"});
    QCOMPARE(cell("ZHANG", "商品资料", "IsRun"), QStringLiteral("ㄨ"));
    QCOMPARE(cell("ZHANG", "用户及权限", "Isdel"), QStringLiteral("√"));
    QCOMPARE(cell("ZHANG", "用户及权限", "IsEdit"), QStringLiteral("ㄨ"));

    // Changing the node asks; 取消 drops, 确定 writes.
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "商品资料", "isRun"));
    p.clear();
    p.answer(0);
    w.TreeView1->setCurrentItem(node(w.TreeView1, "系统管理"));
    // The expected question text has four leading blanks here, while the close prompt in the next
    // test has five; both are compared exactly.
    QCOMPARE(p.texts(), QStringList{"    数据已修改是否保存？"});
    QCOMPARE(cell("ZHANG", "商品资料", "IsRun"), QStringLiteral("ㄨ"));
    QCOMPARE(w.DBGrid1->rowCount(), systemModules().size());
    // 系统日志 IsRun is √ after 全选. With answer 1, moving back to 全部模块 saves the toggle, so ㄨ is
    // stored.
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "系统日志", "isRun"));
    p.answer(1);
    w.TreeView1->setCurrentItem(node(w.TreeView1, "全部模块"));
    QCOMPARE(cell("ZHANG", "系统日志", "IsRun"), QStringLiteral("ㄨ")); // granted by 全选 above
    QCOMPARE(w.DBGrid1->rowCount(), rightsOf("ZHANG").size());
}

void tst_Users::rightsEditorClosePrompt()
{
    Fixture f;
    QVERIFY(f.open());
    f.addUser("ZHANG", "", "管理员");
    // Answer 1 to the close question saves before the window closes.
    ScriptedPrompter p({1});
    TSysusermodfrm w("ZHANG", "管理员");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "商品资料", "isAdd"));
    w.btcloseClick();
    QVERIFY(!w.isVisible());
    QCOMPARE(p.texts(), QStringList{"     数据已修改是否保存？"});
    // Isadd starts as √ for an administrator, so the single double click stores ㄨ, and the save
    // adds a 授权 log entry.
    QCOMPARE(cell("ZHANG", "商品资料", "Isadd"), QStringLiteral("ㄨ"));
    QCOMPARE(logRows().last(), QStringLiteral("Admin|授权|用户管理|为用户:ZHANG/管理员 授权"));

    // Esc asks too; without changes it closes silently and writes no log row.
    const int logs = logRows().size();
    // The same window is shown again and its grid reads the stored ㄨ, so this double click turns
    // the cell to √ in the grid only. Answer 0 on Esc drops the change: the cell stays ㄨ and no
    // log row is added.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    doubleClick(w.DBGrid1, indexOf(w.DBGrid1, "商品资料", "isAdd"));
    p.clear();
    p.answer(0);
    QTest::keyClick(w.TreeView1, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(p.texts(), QStringList{"     数据已修改是否保存？"});
    QCOMPARE(cell("ZHANG", "商品资料", "Isadd"), QStringLiteral("ㄨ"));
    QCOMPARE(logRows().size(), logs);
}

// ---------------------------------------------------------------- passwords

void tst_Users::changePasswordRefusals_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("newPassword2");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    // The old password is compared exactly, with no change of case and no trimming: "secret" and
    // "Secret " both fail against "Secret". The two new entries are compared untrimmed as well, so
    // "x" and "x " differ.
    QTest::newRow("old password in other case") << "secret" << "x" << "x" << int(PasswordChangeResult::WrongOldPassword)
                                                << "原始密码错误！";
    QTest::newRow("old password trimmed") << "Secret " << "x" << "x" << int(PasswordChangeResult::WrongOldPassword)
                                          << "原始密码错误！";
    QTest::newRow("new passwords differ by a blank") << "Secret" << "x" << "x " << int(PasswordChangeResult::NewPasswordsDiffer)
                                                     << "新密码两次录入的不相同，请重新输入！";
}

void tst_Users::changePasswordRefusals()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, newPassword2);
    QFETCH(int, result);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.open("T1", "ZHANG", "操作员"));
    // The stored password is the hash of "Secret". changePassword acts on the logged-in ZHANG.
    f.addUser("ZHANG", HashPassword("Secret"), "操作员");
    const QString before = f.dump();
    ScriptedPrompter p;
    QCOMPARE(int(changePassword(oldPassword, newPassword, newPassword2)), result);
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(f.dump(), before);
}

void tst_Users::emptyPasswordAsks()
{
    Fixture f;
    QVERIFY(f.open("T1", "ZHANG", "操作员"));
    f.addUser("ZHANG", HashPassword("Secret"), "操作员");
    const QString before = f.dump();
    ScriptedPrompter p({0});
    // An empty new password asks first. Answer 0 cancels and leaves the file unchanged, and answer
    // 1 goes through.
    QCOMPARE(changePassword("Secret", "", ""), PasswordChangeResult::Cancelled);
    QCOMPARE(p.last().function, QStringLiteral("AskUser"));
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(p.last().text, QStringLiteral("确认设置为“空”密码吗"));
    QCOMPARE(p.last().caption, QStringLiteral("空密码提示"));
    QCOMPARE(f.dump(), before);
    p.answer(1);
    QCOMPARE(changePassword("Secret", "", ""), PasswordChangeResult::Changed);
    QCOMPARE(p.last().text, QStringLiteral("密码修改成功，以后请用新密码登陆！"));
    QCOMPARE(AuthenticateUser("ZHANG", ""), LoginResult::Ok);
    // The count covers the whole table, so neither the fixture nor the password change wrote a
    // Syslogs row.
    QCOMPARE(f.scalar("select count(*) from Syslogs").toInt(), 0);
}

// ---------------------------------------------------------------- lock screen

void tst_Users::lockScreenIgnoresEscAndClose()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    TSyswaitfrm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The lock screen has no frame and no title-bar buttons, which leaves no window control that
    // could close it.
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!(w.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                                 | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)));
    // With no arguments, open logs in Admin of 管理员, as the label shows.
    QCOMPARE(w.lbuser->text(), QStringLiteral("当前用户：Admin/管理员"));
    // Esc, close() and reject() all leave the window up, and close() reports that the close was
    // refused.
    QTest::keyClick(w.pass, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    w.reject();
    QVERIFY(w.isVisible());
    // Return on the password field moves focus to the unlock button without prompting.
    QTest::keyClick(w.pass, Qt::Key_Return); // Enter still moves on
    QCOMPARE(w.focusWidget(), w.btent);
    QVERIFY(p.calls().isEmpty());
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w.grab().save(QDir(shots).filePath("syswaitfrm.png"));
}

void tst_Users::lockScreenUnlocks()
{
    Fixture f;
    QVERIFY(f.open("T1", "ZHANG", "操作员"));
    f.addUser("ZHANG", "", "操作员");
    ScriptedPrompter p({1});
    // A password with a leading blank set through the password change.
    QCOMPARE(changePassword("", " Pw", " Pw"), PasswordChangeResult::Changed);
    p.clear();

    TSyswaitfrm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // "Pw" without the blank is wrong. The window stays open, shows an icon 3 message, clears the
    // field and puts focus back on it.
    QTest::keyClicks(w.pass, "Pw");
    w.btent->click();
    QVERIFY(w.isVisible());
    QCOMPARE(p.texts(), QStringList{"密码错误！无法登陆"});
    QCOMPARE(p.last().icon, 3);
    QCOMPARE(w.pass->text(), QString());
    QCOMPARE(w.focusWidget(), w.pass);
    // " Pw" with the leading blank unlocks and accepts the dialog, with no further message.
    QTest::keyClicks(w.pass, " Pw");
    w.btent->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(p.calls().size(), 1);
}

void tst_Users::lockScreenEndsProgramWithoutUserRow()
{
    Fixture f;
    // GHOST is logged in but has no Users row, so the unlock cannot read the user.
    QVERIFY(f.open("T1", "GHOST", "操作员"));
    ScriptedPrompter p;
    // The throwing handler stops the exit inside the test so the code can be checked. Clearing it
    // afterwards keeps the handler from affecting later tests.
    setProgramExitHandler([](int code) { throw ExitCalled{code}; });
    int code = -1;
    try {
        unlockWithPassword("");
    } catch (const ExitCalled &e) {
        code = e.code;
    }
    setProgramExitHandler({});
    QCOMPARE(code, 0);
    QCOMPARE(QStringList({p.last().text, p.last().text2}),
             QStringList({"用户数据读取错误，程序将关闭！", "请重新登陆！"}));
    // Both database connections are closed before the program-exit request.
    QVERIFY(!connection(MainConnectionName).isOpen());
    QVERIFY(!connection(ConfigConnectionName).isOpen());
}

// ---------------------------------------------------------------- user list

void tst_Users::userListAddsThroughDialog()
{
    Fixture f;
    QVERIFY(f.open());
    f.addUser("ZHANG", "", "操作员");
    ScriptedPrompter p;
    TSysuserfrm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Sysuserfrm refers to the window that is shown. The grid lists Admin and ZHANG under two
    // headers.
    QCOMPARE(Sysuserfrm.data(), &w);
    QCOMPARE(w.DBGrid1->rowCount(), 2);
    QCOMPARE(w.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("用户名称"));
    QCOMPARE(w.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("所属组别"));
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w.grab().save(QDir(shots).filePath("sysuserfrm.png"));

    QString caption;
    bool nameEnabled = true;
    // The driver must be set up before the click, because btadd->click() does not return until the
    // modal dialog closes.
    onNextModal([&](QWidget *dlg) {
        auto *add = qobject_cast<TUseraddfrm *>(dlg);
        QVERIFY(add);
        caption = add->windowTitle();
        // The add dialog starts on the operator group.
        QCOMPARE(add->userzb->currentText(), QStringLiteral("操作员"));
        if (!shots.isEmpty())
            add->grab().save(QDir(shots).filePath("useraddfrm.png"));
        add->username->setText("LI");
        add->userpass->setText("a");
        add->userpass2->setText("a");
        add->btok->click();
    });
    w.btadd->click();
    QCOMPARE(caption, QStringLiteral("用户管理-新增"));
    // After the add, the grid holds three rows and the new user LI is the current row.
    QCOMPARE(w.DBGrid1->rowCount(), 3);
    QCOMPARE(w.DBGrid1->value(w.DBGrid1->currentRowIndex(), "Username").toString(), QStringLiteral("LI"));

    // Edit the user with business data: its name is locked.
    QVERIFY(f.exec("insert into V_BankAllList (Billnum,czy) values('SKD0001','LI')"));
    onNextModal([&](QWidget *dlg) {
        auto *edit = qobject_cast<TUseraddfrm *>(dlg);
        QVERIFY(edit);
        caption = edit->windowTitle();
        nameEnabled = edit->username->isEnabled();
        QCOMPARE(edit->username->text(), QStringLiteral("LI"));
        edit->userzb->setCurrentText("管理员");
        edit->btok->click();
    });
    w.btedit->click();
    QCOMPARE(caption, QStringLiteral("用户管理-修改"));
    QVERIFY(!nameEnabled);
    QCOMPARE(w.DBGrid1->value(w.DBGrid1->currentRowIndex(), "Usermod").toString(), QStringLiteral("管理员"));

    // Delete the first row after Admin.
    w.DBGrid1->setCurrentRowIndex(1);
    p.answer(1);
    w.btdel->click();
    QCOMPARE(p.last().text, QStringLiteral("确认删除用户：“ZHANG”吗"));
    QCOMPARE(w.DBGrid1->rowCount(), 2);
    // After the deletion the grid has two rows and the current row moves to LI.
    QCOMPARE(w.DBGrid1->value(w.DBGrid1->currentRowIndex(), "Username").toString(), QStringLiteral("LI"));
    w.btclose->click();
    QVERIFY(!w.isVisible());
}

// QTEST_MAIN supplies main() with a QApplication for the widget tests. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Users)
#include "tst_users.moc"
