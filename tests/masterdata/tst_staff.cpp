/*
 * Checks saving, updating and deleting departments and employees, then drives the list, dialog and
 * selector windows through their widgets. Every test gets a fresh Fixture database and a pinned
 * clock from init. cleanup removes the list windows, the injected statement failure and the clock
 * before dropping the fixture. ScriptedPrompter records each message box and supplies scripted
 * answers. whenModal is called with a lambda that handles the dialog opened by the following
 * click. Refusal tests compare f->dump() before and after, showing that a refused save writes
 * nothing.
 */
#include "masterdata/staff.h"
#include "masterdata/windows/fz_bm.h"
#include "masterdata/windows/fz_bm_add.h"
#include "masterdata/windows/fz_yg.h"
#include "masterdata/windows/fz_yg_add.h"
#include "masterdata/windows/sel_bmfrm.h"
#include "masterdata/windows/sel_wordbookfrm.h"
#include "masterdata/windows/sel_ygfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

// Adds small helpers for creating departments and employees and reading one value. The fixture f
// is inherited, since init assigns it without this class declaring it.
class tst_Staff : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void departmentSaveRefusals_data();
    void departmentSaveRefusals();
    void departmentRenameFollowsToItsEmployees();
    void departmentDelete_data();
    void departmentDelete();
    void employeeSaveRefusals_data();
    void employeeSaveRefusals();
    void employeeWritesAllOrNothing();
    void employeeDatesLeftEmpty();
    void employeeCodeLockByPrefix_data();
    void employeeCodeLockByPrefix();
    void employeeNamedByAnyRowStays();
    void employeeDeleteAsksAndLogs();
    void departmentListAndDialog();
    void employeeListTreeAndQuickFind();
    void employeeDialogAddEdit();
    void employeeSelectorWithinDepartment();

private:
    qint64 dept(const QString &code, const QString &name);
    qint64 emp(const QString &code, const QString &name, const QString &deptCode = {}, const QString &deptName = {},
               bool stop = false);
    QString text(const QString &sql, const QVariantList &params = {});
};

namespace {
// Returns the first top-level item's text followed by its direct children's texts; deeper levels
// are ignored and an empty tree gives an empty list.
QStringList childTexts(const QTreeWidget *tree)
{
    QStringList out;
    if (tree->topLevelItemCount() == 0)
        return out;
    const QTreeWidgetItem *root = tree->topLevelItem(0);
    out << root->text(0);
    for (int i = 0; i < root->childCount(); ++i)
        out << root->child(i)->text(0);
    return out;
}

// Only code and name are set; every other field keeps its default.
EmployeeInput employee(const QString &code, const QString &name)
{
    EmployeeInput in;
    in.code = code;
    in.name = name;
    return in;
}
} // namespace

void tst_Staff::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // With the clock pinned, the record date written by a save and the entry date a new-employee
    // dialog proposes both equal this day.
    setClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 30)); });
}

void tst_Staff::cleanup()
{
    // The list windows are deleted through their guarded pointers, so the next test's Show call
    // builds new ones; this happens before the fixture is released.
    delete Fz_bm.data();
    delete Fz_yg.data();
    setFailAtStatement(0);
    setClockOverride({});
    f.reset();
}

qint64 tst_Staff::dept(const QString &code, const QString &name)
{
    // Adds with an empty remark and returns the new row id; the label names the department.
    return addedId("department " + code, [&] { return AddDepartment({code, name, {}}); });
}

qint64 tst_Staff::emp(const QString &code, const QString &name, const QString &deptCode, const QString &deptName,
                      bool stop)
{
    EmployeeInput in = employee(code, name);
    in.bmnum = deptCode;
    in.bmname = deptName;
    in.stop = stop;
    // Adds without an automatic code; by default the employee has no department and is not
    // stopped.
    return addedId("employee " + code, [&] { return AddEmployee(in, false); });
}

// Returns the first column of the first result row as text.
QString tst_Staff::text(const QString &sql, const QVariantList &params) { return f->scalar(sql, params).toString(); }

// --- departments ------------------------------------------------------------

void tst_Staff::departmentSaveRefusals_data()
{
    // true updates the first department (D01) instead of adding a new one.
    QTest::addColumn<bool>("edit"); // the first department
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    const int code = int(StaffField::Code), name = int(StaffField::Name);
    // The rows show that codes are trimmed (" D01 " is taken) and compared without case ("BM02"
    // matches "bm02"). An edit that takes another department's code gets a shorter message than an
    // add.
    QTest::newRow("add, empty code") << false << "" << "市场部" << "请输入部门编号！" << code;
    QTest::newRow("add, code of blanks") << false << "   " << "市场部" << "请输入部门编号！" << code;
    QTest::newRow("add, empty name") << false << "D09" << "" << "请输入部门名称！" << name;
    QTest::newRow("add, code taken") << false << " D01 " << "市场部" << "部门编号已存在，请重新输入！" << code;
    QTest::newRow("add, code taken in another case") << false << "BM02" << "市场部" << "部门编号已存在，请重新输入！"
                                                     << code;
    QTest::newRow("edit, code of blanks") << true << "  " << "销售部" << "请输入部门编号！" << code;
    QTest::newRow("edit, another's code in another case") << true << "Bm02" << "销售部" << "编号已存在，请重新输入！"
                                                          << code;
}

void tst_Staff::departmentSaveRefusals()
{
    QFETCH(bool, edit);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(int, focus);
    const qint64 first = dept("D01", "销售部");
    // Stored in lower case, so the upper-case rows exercise the case-insensitive check.
    dept("bm02", "采购部");
    const QString before = f->dump();
    ScriptedPrompter p;
    // An update also passes the department's code as it was before the change.
    const SaveStaffResult r = edit ? UpdateDepartment(first, {code, name, {}}, "D01") : AddDepartment({code, name, {}});
    QVERIFY(!r.saved);
    QCOMPARE(int(r.focus), focus);
    QCOMPARE(p.texts(), QStringList{message});
    // The prompt's icon is checked as well as its text.
    QCOMPARE(p.last().icon, 2);
    // An unchanged dump proves a refusal writes nothing.
    QCOMPARE(f->dump(), before);
}

void tst_Staff::departmentRenameFollowsToItsEmployees()
{
    const qint64 sales = dept("D01", "销售部");
    dept("D02", "销售部"); // another department of the same name
    emp("E01", "张三", "D01", "销售部");
    emp("E02", "李四", "D01", "销售一部"); // name typed differently
    emp("E03", "王五", "D02", "销售部");
    const QString before = f->dump();

    // Every statement of the save may fail: then nothing at all has changed.
    const auto runs = failEachStatementInTurn(
        *f, before, 30, {}, [&] { return UpdateDepartment(sales, {"D01", " 市场部 ", "备注"}, "D01"); },
        [](const SaveStaffResult &r) { return r.saved; },
        [](const ScriptedPrompter &p) { QCOMPARE(p.last().text, QStringLiteral("保存失败,请关闭程序后再试")); });
    // After the runs that fail one statement each, the last run saves.
    QVERIFY(runs.last.saved);
    // The name is trimmed and its initials recomputed, so " 市场部 " is stored as "市场部|SCB".
    QCOMPARE(text("select bmname||'|'||py from T_Dept where Autoid=?", {sales}), QStringLiteral("市场部|SCB"));
    // Only an employee with both the old code and the old name follows the rename. E02 was typed
    // as 销售一部, and E03 belongs to D02 although its name matches, so both keep their names.
    QCOMPARE(text("select group_concat(ygnum||'='||bmname, ',') from (select * from T_Employee order by ygnum)"),
             QStringLiteral("E01=市场部,E02=销售一部,E03=销售部"));
    QCOMPARE(count("select * from Syslogs where Modname='部门资料' and cztype='修改' and Somelist=''"), 1);

    // The employee selector, which goes by department name, still finds them.
    const StaffQuery q = EmployeeSelectorQuery(false, "市场部", {});
    // Exactly one employee, E01, now carries the new name.
    QCOMPARE(count(q.sql, q.params), 1);

    // Its own code in another case is no duplicate; the change is written.
    ScriptedPrompter p;
    // A change to its own code in another case saves and stores "d01".
    QVERIFY(UpdateDepartment(sales, {"d01", "市场部", ""}, "D01").saved);
    QCOMPARE(text("select bmnum from T_Dept where Autoid=?", {sales}), QStringLiteral("d01"));
}

void tst_Staff::departmentDelete_data()
{
    // Names the ledger table that gets a row naming the department; empty means no ledger row.
    QTest::addColumn<QString>("ledger");
    QTest::newRow("named by the goods ledger") << "V_GoodsAllList";
    QTest::newRow("named by the money ledger") << "V_BankAllList";
    QTest::newRow("used by employees only") << "";
}

void tst_Staff::departmentDelete()
{
    QFETCH(QString, ledger);
    const qint64 id = dept("D01", "销售部");
    emp("E01", "张三", "D01", "销售部");
    if (!ledger.isEmpty()) {
        // The ledger row names 'd01' while the department is "D01", and the lock check is passed
        // "D01 ", so the lock ignores case and surrounding blanks.
        QVERIFY(f->exec(QStringLiteral("insert into %1 (Billnum,bmnum) values ('XSCK202403150001','d01')").arg(ledger)));
        QVERIFY(DepartmentCodeLocked("D01 "));
    } else {
        QVERIFY(!DepartmentCodeLocked("D01"));
    }
    // Answers 1 to the confirmation box, if one is shown.
    ScriptedPrompter p({1});
    // The name is passed with a blank on each side.
    const DeleteStaffResult r = DeleteDepartment(id, "D01 ", " 销售部 ");
    if (!ledger.isEmpty()) {
        // A refused delete asks nothing: the refusal is the only message.
        QCOMPARE(r, DeleteStaffResult::Refused);
        QCOMPARE(p.texts(), QStringList{"该部门存在业务记录，无法删除!"});
        QCOMPARE(count("select * from T_Dept"), 1);
        return;
    }
    QCOMPARE(r, DeleteStaffResult::Deleted);
    // The confirmation puts the name as passed between quotes with a blank on each side, giving
    // two blanks here, while the log entry uses the trimmed name.
    QCOMPARE(p.texts(), QStringList{"确认删除部门  \"  销售部  \" 吗？"});
    QCOMPARE(count("select * from T_Dept"), 0);
    QCOMPARE(count("select * from Syslogs where Modname='部门资料' and cztype='删除' and Somelist='删除部门：销售部'"), 1);
    // Its employees keep the old code and name.
    QCOMPARE(text("select bmnum||'|'||bmname from T_Employee"), QStringLiteral("D01|销售部"));
}

// --- employees --------------------------------------------------------------

void tst_Staff::employeeSaveRefusals_data()
{
    // true updates the second employee, E02; false adds with or without an automatic code.
    QTest::addColumn<bool>("edit"); // the second employee
    QTest::addColumn<bool>("autoCode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("autoCodeTaken");
    const int code = int(StaffField::Code), name = int(StaffField::Name), birth = int(StaffField::BirthDate);
    // BlankDate is the text of a date edit with nothing typed.
    const QString blank = BlankDate;
    QTest::newRow("add, empty code") << false << false << "" << "赵六" << blank << "请输入员工编号！" << code << false;
    QTest::newRow("add, code of blanks") << false << false << "  " << "赵六" << blank << "请输入员工编号！" << code
                                         << false;
    QTest::newRow("add, name of blanks") << false << false << "E09" << "  " << blank << "请输入员工名称！" << name
                                         << false;
    QTest::newRow("add, code taken in another case")
        << false << false << "e01" << "赵六" << blank << "员工编号以存在，请重新输入！" << code << false;
    // Only this row tries an automatic code that is already taken, so only here is autoCodeTaken
    // expected to be true.
    QTest::newRow("add, automatic code taken") << false << true << "YG0001" << "赵六" << blank
                                               << "自动编码取值错误，请手动录入员工编码！" << code << true;
    // A month 13 and a partly typed date are both refused with focus on the birth date.
    QTest::newRow("add, date out of the calendar")
        << false << false << "E09" << "赵六" << "1990-13-01" << "日期格式不正确，请重新输入！" << birth << false;
    QTest::newRow("add, date half typed") << false << false << "E09" << "赵六" << "1990-0 -  "
                                          << "日期格式不正确，请重新输入！" << birth << false;
    QTest::newRow("edit, another's code") << true << false << "E01" << "李四" << blank
                                          << "员工编号以存在，请重新输入！" << code << false;
}

void tst_Staff::employeeSaveRefusals()
{
    QFETCH(bool, edit);
    QFETCH(bool, autoCode);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, birth);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QFETCH(bool, autoCodeTaken);
    emp("E01", "张三");
    const qint64 second = emp("E02", "李四");
    // Makes the first automatic-looking code already taken for the auto-code row.
    emp("YG0001", "王五");
    const QString before = f->dump();
    ScriptedPrompter p;
    EmployeeInput in = employee(code, name);
    // sr holds the birth date.
    in.sr = birth;
    const SaveStaffResult r = edit ? UpdateEmployee(second, in) : AddEmployee(in, autoCode);
    QVERIFY(!r.saved);
    QCOMPARE(int(r.focus), focus);
    QCOMPARE(r.autoCodeTaken, autoCodeTaken);
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(f->dump(), before);
}

void tst_Staff::employeeWritesAllOrNothing()
{
    const QString before = f->dump();
    EmployeeInput in = employee(" E01 ", " 张三 ");
    in.sex = "女";
    in.bmnum = "D01";
    in.bmname = " 销售部 ";
    in.zwsort = "业务人员";
    in.add = " 北京路1号 ";
    in.sr = "1990-05-01";
    in.indate = "2024-03-01";
    SaveStaffResult r;
    // Fails statement n of the save for n = 1, 2, … until a save succeeds, at most 29 times. Every
    // failed run must leave the dump unchanged.
    for (int n = 1; n < 30 && !r.saved; ++n) {
        ScriptedPrompter p;
        setFailAtStatement(n);
        r = AddEmployee(in, false);
        // Cleared right after the save, so the checks below run without an injected failure.
        setFailAtStatement(0);
        if (!r.saved)
            QCOMPARE(f->dump(), before);
    }
    QVERIFY(r.saved);
    // Code, name, department name and address are stored trimmed. The leaving date stays empty,
    // lrdate is the pinned day, py is "ZS" from 张三, and stop is 0.
    QCOMPARE(text("select ygnum||'|'||ygname||'|'||sex||'|'||bmnum||'|'||bmname||'|'||zwsort||'|'||\"add\"||'|'||sr"
                  "||'|'||indate||'|'||outdate||'|'||lrdate||'|'||py||'|'||stop from T_Employee where Autoid=?",
                  {r.autoid}),
             QStringLiteral("E01|张三|女|D01|销售部|业务人员|北京路1号|1990-05-01|2024-03-01||2024-03-15|ZS|0"));
    QCOMPARE(count("select * from Syslogs where Modname='员工资料' and cztype='新增' and Somelist='新增员工：张三'"), 1);

    ScriptedPrompter p;
    in.name = "张三丰";
    QVERIFY(UpdateEmployee(r.autoid, in).saved);
    // The update log entry carries the new name.
    QCOMPARE(count("select * from Syslogs where Modname='员工资料' and cztype='修改' and Somelist='修改：张三丰'"), 1);
}

void tst_Staff::employeeDatesLeftEmpty()
{
    EmployeeInput in = employee("E01", "张三");
    in.sr = "1990-05-01";
    in.indate = "2020-01-02";
    in.outdate = "2025-12-31";
    ScriptedPrompter p;
    const qint64 id = AddEmployee(in, false).autoid;
    // Age is set directly to show that a later update leaves it alone.
    QVERIFY(f->exec("update T_Employee set age=33 where Autoid=?", {id}));

    // Birth and contract dates cleared keep what is stored; the entry date is always written.
    in.sr = BlankDate;
    in.outdate = BlankDate;
    in.indate = BlankDate;
    QVERIFY(UpdateEmployee(id, in).saved);
    // The stored values are 1990-05-01, an empty entry date, 2025-12-31 and the untouched age
    // 33.0.
    QCOMPARE(text("select sr||'|'||indate||'|'||outdate||'|'||age from T_Employee"),
             QStringLiteral("1990-05-01||2025-12-31|33.0"));

    // The date edit: digits only, Backspace empties the whole date.
    DateMaskEdit edit;
    QCOMPARE(edit.dateText(), BlankDate);
    edit.setFocus();
    edit.setCursorPosition(0);
    // The letter is ignored and the mask supplies the dashes, so "19x900501" becomes "1990-05-01".
    QTest::keyClicks(&edit, "19x900501");
    QCOMPARE(edit.dateText(), QStringLiteral("1990-05-01"));
    // One Backspace clears the whole date, not just one digit.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.dateText(), BlankDate);
    QVERIFY(isBlankDate(edit.dateText()));
}

void tst_Staff::employeeCodeLockByPrefix_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("locked");
    // A code is locked when it starts with YG after trimming, in any case; "GYG1" has YG only in
    // the middle and stays unlocked.
    QTest::newRow("automatic code") << "YG0001" << true;
    QTest::newRow("automatic code, lower case") << "yg0001" << true;
    QTest::newRow("prefix in mixed case, blanks around") << " yG12 " << true;
    QTest::newRow("typed code") << "E01" << false;
    QTest::newRow("prefix elsewhere") << "GYG1" << false;
}

void tst_Staff::employeeCodeLockByPrefix()
{
    QFETCH(QString, code);
    QFETCH(bool, locked);
    QCOMPARE(EmployeeCodeLocked(code), locked);
}

void tst_Staff::employeeNamedByAnyRowStays()
{
    // Every table that names a handler, orders (no ledger row) included.
    QStringList tables;
    SqlQuery q;
    // Lists every table except T_Employee that has a ygnum column, with the column name matched in
    // any case.
    QVERIFY(OpenSQL(q, "select m.name from sqlite_master m join pragma_table_info(m.name) p "
                       "where m.type='table' and p.name='ygnum' collate nocase and m.name<>'T_Employee'"));
    for (q.first(); !q.eof(); q.next())
        tables << q.text("name");
    // Guards against an empty loop: three known tables must be among those found.
    QVERIFY(tables.contains("V_GoodsAllList") && tables.contains("V_BankAllList") && tables.contains("B_Goodsout"));

    const qint64 id = emp("E01", "张三");
    for (const QString &table : tables) {
        // The row names 'e01' in lower case, so the lock on "E01" is also case-insensitive.
        QVERIFY2(f->exec(QStringLiteral("insert into %1 (ygnum) values ('e01')").arg(table)), qPrintable(table));
        QVERIFY2(EmployeeCodeLocked("E01"), qPrintable(table));
        ScriptedPrompter p({1});
        QCOMPARE(DeleteEmployee(id, "E01", "张三"), DeleteStaffResult::Refused);
        QCOMPARE(p.texts(), QStringList{"该员工存在业务记录，无法删除!"});
        p.clear();
        // A locked code cannot be changed, and the refusal comes with its own message.
        QVERIFY(!UpdateEmployee(id, employee("E02", "张三")).saved);
        QCOMPARE(p.texts(), QStringList{"该员工编码不能修改！"});
        // No row in the table points at a missing employee, so the refused update changed no code.
        QCOMPARE(count(QStringLiteral("select * from %1 where ygnum not in (select ygnum from T_Employee)").arg(table)),
                 0);
        // Emptying the table before the next one lets each table's lock be checked on its own.
        QVERIFY(f->exec(QStringLiteral("delete from %1").arg(table)));
    }
    // With every referencing row gone, the code is free again.
    QVERIFY(!EmployeeCodeLocked("E01"));
}

void tst_Staff::employeeDeleteAsksAndLogs()
{
    const qint64 id = emp("E01", "张三");
    // A ledger row without a handler does not hold anyone.
    QVERIFY(f->exec("insert into V_GoodsAllList (Billnum,ygnum) values ('XSCK202403150001','')"));
    const QString before = f->dump();
    {
        // Answer 0 cancels the confirmation, and nothing is deleted.
        ScriptedPrompter cancel({0});
        QCOMPARE(DeleteEmployee(id, "E01", "张三"), DeleteStaffResult::Cancelled);
        QCOMPARE(cancel.texts(), QStringList{"确认删除员工  \" 张三 \" 吗？"});
    }
    const auto runs = failEachStatementInTurn(
        *f, before, 60, {1}, [&] { return DeleteEmployee(id, "E01", " 张三 "); },
        [](DeleteStaffResult r) { return r == DeleteStaffResult::Deleted; }, [](const ScriptedPrompter &) {});
    // Each failed run is answered 1 to confirm; the final run deletes.
    QCOMPARE(runs.last, DeleteStaffResult::Deleted);
    QCOMPARE(count("select * from T_Employee"), 0);
    // The log entry uses the trimmed name, although " 张三 " was passed.
    QCOMPARE(count("select * from Syslogs where Modname='员工资料' and cztype='删除' and Somelist='删除员工：张三'"), 1);
}

// --- windows ----------------------------------------------------------------

void tst_Staff::departmentListAndDialog()
{
    ScriptedPrompter p;
    // Opening the list sets the Fz_bm guarded pointer to the new window.
    ShowDepartmentList("mainfrm");
    QVERIFY(Fz_bm);
    TFz_bm *list = Fz_bm;
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(list->windowTitle(), QStringLiteral("部门资料"));
    // The department list hides the tree, the quick find and the print button.
    QVERIFY(!list->TreeView1->isVisible() && !list->Qfind->isVisible() && !list->Bprint->isVisible());
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 0个部门"));
    // Delete on an empty list shows a message instead of asking.
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"无部门数据！"});

    // 连续新增: two departments; leaving the code edit on a taken code warns at once.
    p.clear();
    whenModal<TFz_bm_add>([](TFz_bm_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("部门-新增"));
        // With chk1 checked, the dialog stays open after a save and clears the code for the next
        // entry.
        d->chk1->setChecked(true);
        d->bmnum->setText("D02");
        d->bmname->setText("采购部");
        d->Btadd->click();
        QVERIFY(d->isVisible());
        QVERIFY(d->bmnum->text().isEmpty());
        QCOMPARE(d->SavedName, QString());
        d->bmnum->setFocus();
        QTest::keyClicks(d->bmnum, "d02");
        // "d02" is taken in another case, so leaving the code edit keeps focus there and shows the
        // warning checked later.
        QTest::keyClick(d->bmnum, Qt::Key_Tab);
        QVERIFY(d->bmnum->hasFocus());
        d->bmnum->setText("D01");
        d->bmname->setText("销售部");
        d->Btadd->click();
        // Closing saves nothing more; the two saves already happened.
        d->Btclose->click();
    });
    list->Badd->click();
    QCOMPARE(p.texts(), QStringList{"部门编号已存在，请重新输入！"});
    // D01 is listed before D02, although D02 was saved first.
    QCOMPARE(columnOf(list->DBGridEh1, "bmnum"), (QStringList{"D01", "D02"}));
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 2个部门"));

    // Edit: the code of a department that a ledger row names is locked.
    QVERIFY(f->exec("insert into V_BankAllList (Billnum,bmnum) values ('XSSK202403150001','D02')"));
    // Row 1 is D02, which the ledger row now names.
    list->DBGridEh1->setCurrentRowIndex(1);
    whenModal<TFz_bm_add>([](TFz_bm_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("部门-编辑"));
        QVERIFY(d->chk1->isHidden());
        // The code edit is disabled because a ledger row names this department.
        QVERIFY(!d->bmnum->isEnabled());
        d->bmname->setText("采购中心");
        d->Btadd->click();
    });
    // F2 on the grid opens the edit dialog for the current row.
    QTest::keyClick(list->DBGridEh1, Qt::Key_F2);
    QCOMPARE(columnOf(list->DBGridEh1, "bmname"), (QStringList{"销售部", "采购中心"}));

    p.clear();
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"该部门存在业务记录，无法删除!"});
    list->DBGridEh1->setCurrentRowIndex(0);
    // Confirms the next delete, this time of D01, which no ledger row names.
    p.answer(1);
    list->Bdel->click();
    QCOMPARE(p.texts().last(), QStringLiteral("确认删除部门  \" 销售部 \" 吗？"));
    QCOMPARE(columnOf(list->DBGridEh1, "bmnum"), QStringList{"D02"});
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 1个部门"));

    ShowDepartmentList("mainfrm");
    // Showing the list again reuses the open window instead of building a second one.
    QCOMPARE(Fz_bm.data(), list);
}

void tst_Staff::employeeListTreeAndQuickFind()
{
    dept("D01", "销售部");
    dept("D02", "采购部");
    dept("D03", "销售部"); // the same name again: the first one answers
    emp("E01", "张三", "D01", "销售部");
    // The names contain % and _ so the quick find can show these are matched as plain characters.
    emp("E02", "50%折扣", "D02", "采购部");
    emp("E03", "王五", "D03", "销售部");
    emp("E04", "李_四", "D01", "销售部");
    ScriptedPrompter p;
    ShowEmployeeList("mainfrm");
    TFz_yg *list = Fz_yg;
    QVERIFY(list);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(list->windowTitle(), QStringLiteral("员工资料"));
    QCOMPARE(list->Baddlb->text(), QStringLiteral("新增部门"));
    QVERIFY(list->zdnum->isVisible() && list->zdnum->isChecked());
    // The tree has one node per department in insertion order, the repeated name included, under
    // the root.
    QCOMPARE(childTexts(list->TreeView1), (QStringList{"所有部门", "销售部", "采购部", "销售部"}));
    QCOMPARE(columnOf(list->DBGridEh1, "ygnum"), (QStringList{"E01", "E02", "E03", "E04"}));
    QCOMPARE(list->bar3->text(), QStringLiteral("所有部门共： 4 名员工"));

    // The second 销售部 node shows the first 销售部's employees.
    list->TreeView1->setCurrentItem(list->TreeView1->topLevelItem(0)->child(2));
    QCOMPARE(list->SelectedDeptCode, QStringLiteral("D01"));
    QCOMPARE(columnOf(list->DBGridEh1, "ygnum"), (QStringList{"E01", "E04"}));
    QCOMPARE(list->bar3->text(), QStringLiteral("销售部共： 2 名员工"));
    // "_" matches only the name that contains an underscore, and the status text drops the
    // department name.
    QTest::keyClicks(list->Qfind, "_");
    QCOMPARE(columnOf(list->DBGridEh1, "ygnum"), QStringList{"E04"});
    QCOMPARE(list->bar3->text(), QStringLiteral("共: 1 名员工"));

    // Under the root, % is a plain character.
    list->TreeView1->setCurrentItem(list->TreeView1->topLevelItem(0));
    // Selecting another node empties the quick find.
    QVERIFY(list->Qfind->text().isEmpty());
    QTest::keyClicks(list->Qfind, "%");
    QCOMPARE(columnOf(list->DBGridEh1, "ygnum"), QStringList{"E02"});

    // 新增 under a department presets it; 自动编码 follows the box.
    list->TreeView1->setCurrentItem(list->TreeView1->topLevelItem(0)->child(1));
    whenModal<TFz_yg_add>([](TFz_yg_add *d) {
        QCOMPARE(d->bmname->text(), QStringLiteral("采购部"));
        QCOMPARE(d->DepartmentCode, QStringLiteral("D02"));
        QVERIFY(d->Autonum->isChecked() && !d->ygnum->isEnabled());
        // No YG code exists yet, so the first automatic code is YG0001 and the code edit is
        // disabled.
        QCOMPARE(d->ygnum->text(), QStringLiteral("YG0001"));
        d->ygname->setText("赵六");
        d->Btadd->click();
    });
    // F1 on the grid opens the add dialog.
    QTest::keyClick(list->DBGridEh1, Qt::Key_F1);
    QCOMPARE(text("select bmnum||'|'||bmname from T_Employee where ygnum='YG0001'"), QStringLiteral("D02|采购部"));
    // The grid still shows only 采购部, now with the new employee.
    QCOMPARE(columnOf(list->DBGridEh1, "ygnum"), (QStringList{"E02", "YG0001"}));

    // 新增部门 adds a node under the root.
    whenModal<TFz_bm_add>([](TFz_bm_add *d) {
        d->bmnum->setText("D04");
        d->bmname->setText(" 财务部 ");
        d->Btadd->click();
    });
    // The new department shows in the tree with its name trimmed.
    list->Baddlb->click();
    QCOMPARE(childTexts(list->TreeView1).last(), QStringLiteral("财务部"));

    // 删除 refuses an employee a bill names, whatever node is selected.
    QVERIFY(f->exec("insert into B_Goodsout (Billnum,ygnum) values ('XSCK202403150001','E02')"));
    // Under the 采购部 node, row 0 is E02, which the bill names.
    list->DBGridEh1->setCurrentRowIndex(0);
    p.clear();
    list->Bdel->click();
    QCOMPARE(p.texts(), QStringList{"该员工存在业务记录，无法删除!"});
}

void tst_Staff::employeeDialogAddEdit()
{
    dept("D01", "销售部");
    dept("D02", "采购部");
    emp("YG0100", "甲");
    emp("YG0005", "乙"); // the newest "YG" record, not the highest code
    // The next code follows the newest YG record, YG0005 → YG0006, not the highest code, YG0100.
    QCOMPARE(NewEmployeeCode(), QStringLiteral("YG0006"));
    // Adds the entry the position selector will find.
    QVERIFY(f->exec("insert into Z_wordbook (Sortid,Words) values ('03','经理')"));
    ScriptedPrompter p;
    SqlQuery rows;
    // This query is what EditEmployee works on and moves within.
    QVERIFY(OpenSQL(rows, "select * from T_Employee order by ygnum"));

    // Add: the picked department, then its name retyped, keeps the picked code;
    // 连续新增 gives the next automatic code.
    whenModal<TFz_yg_add>([](TFz_yg_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("员工-新增"));
        QCOMPARE(d->zt->text(), QStringLiteral("状态：新增"));
        QVERIFY(d->stop->isHidden());
        // The entry date defaults to the pinned day.
        QCOMPARE(d->indate->dateText(), QStringLiteral("2024-03-15"));
        QCOMPARE(d->ygnum->text(), QStringLiteral("YG0006"));
        // With cb1 checked, the dialog stays open after a save and proposes the next code.
        d->cb1->setChecked(true);
        // The department selector opened by btbm takes the first row, D01.
        whenModal<TSel_bmfrm>([](TSel_bmfrm *s) {
            s->DBGridEh1->setCurrentRowIndex(0);
            s->Btsel->click();
        });
        d->btbm->click();
        QCOMPARE(d->bmname->text(), QStringLiteral("销售部"));
        QCOMPARE(d->DepartmentCode, QStringLiteral("D01"));
        whenModal<TSel_Wordbookfrm>([](TSel_Wordbookfrm *s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("职务选择"));
            s->Edit1->setText("经理");
            s->Btsel->click();
        });
        d->btzw->click();
        QCOMPARE(d->zw->text(), QStringLiteral("经理"));
        // Retyping the department name keeps the picked code, so YG0006 is stored as D01 with
        // 销售一部.
        d->bmname->setText("销售一部");
        d->ygname->setText("丙");
        d->Btadd->click();
        QVERIFY(d->isVisible());
        // After a save the department stays, while the name and position are cleared.
        QCOMPARE(d->ygnum->text(), QStringLiteral("YG0007"));
        QCOMPARE(d->bmname->text(), QStringLiteral("销售一部"));
        QVERIFY(d->ygname->text().isEmpty() && d->zw->text().isEmpty());
        // An emptied department name takes the department with it.
        d->bmname->clear();
        d->ygname->setText("丁");
        d->Btadd->click();
        d->Btclose->click();
    });
    // Opens the add dialog on the rows query; the lambda above handles it.
    EditEmployee(&rows, "add", "Fz_yg", {}, {}, true);
    QCOMPARE(p.texts(), QStringList());
    QCOMPARE(text("select bmnum||'|'||bmname||'|'||zw from T_Employee where ygnum='YG0006'"),
             QStringLiteral("D01|销售一部|经理"));
    // Clearing the name removed the code too, so both are empty.
    QCOMPARE(text("select bmnum||'|'||bmname from T_Employee where ygnum='YG0007'"), QStringLiteral("|"));

    // Edit: an automatic code is locked; a typed code a ledger row names too.
    const qint64 typed = emp("E01", "戊", "D02", "采购部");
    // A stored birth date lets the edit show that clearing it keeps the stored value.
    QVERIFY(f->exec("update T_Employee set sr='1990-05-01' where Autoid=?", {typed}));
    QVERIFY(f->exec("insert into V_GoodsAllList (Billnum,ygnum) values ('XSCK202403150001','E01')"));
    // Requery makes the new row visible, and the loop moves the query to E01.
    QVERIFY(rows.requery());
    for (int r = 0; r < rows.recordCount(); ++r)
        if (rows.value(r, "ygnum").toString() == "E01")
            rows.seek(r);
    whenModal<TFz_yg_add>([](TFz_yg_add *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("员工-编辑"));
        QCOMPARE(d->Btadd->text(), QStringLiteral("保存(&A)"));
        // Editing hides the auto-code and continuous-add boxes and shows the stop box.
        QVERIFY(d->Autonum->isHidden() && d->cb1->isHidden() && !d->stop->isHidden());
        QCOMPARE(d->zt->text(), QStringLiteral("状态：编辑"));
        QVERIFY(!d->ygnum->isEnabled());
        QCOMPARE(d->sr->dateText(), QStringLiteral("1990-05-01"));
        d->sr->setFocus();
        // Backspace clears the birth date; because a cleared date keeps the stored one, 1990-05-01
        // survives.
        QTest::keyClick(d->sr, Qt::Key_Backspace);
        d->stop->setChecked(true);
        d->Btadd->click();
    });
    EditEmployee(&rows, "edit", "Fz_yg", {}, {}, false);
    QCOMPARE(text("select ygnum||'|'||sr||'|'||stop from T_Employee where Autoid=?", {typed}),
             QStringLiteral("E01|1990-05-01|1"));
    // After the edit the query still points at the edited employee.
    QCOMPARE(rows.text("ygnum"), QStringLiteral("E01"));
}

void tst_Staff::employeeSelectorWithinDepartment()
{
    dept("D01", "销售部");
    dept("D02", "采购部");
    emp("E01", "张三", "D01", "销售部");
    // A stopped employee is left out of the selector, as E02 is missing below.
    emp("E02", "张四", "D01", "销售部", true); // has left
    emp("E03", "张五", "D02", "采购部");
    // Stored with blanks around its department name, E04 still shows under the 销售部 node.
    emp("E04", "李六", "D01", " 销售部 ");
    ScriptedPrompter p;
    TSel_ygfrm selector;
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QCOMPARE(selector.windowTitle(), QStringLiteral("员工选择"));
    QCOMPARE(selector.Btadd->text(), QStringLiteral("新增员工"));
    // One node per department under the root.
    QCOMPARE(childTexts(selector.TreeView1), (QStringList{"所有部门", "销售部", "采购部"}));
    QCOMPARE(columnOf(selector.DBGridEh1, "ygnum"), (QStringList{"E01", "E03", "E04"}));

    selector.TreeView1->setCurrentItem(selector.TreeView1->topLevelItem(0)->child(0));
    QCOMPARE(columnOf(selector.DBGridEh1, "ygnum"), (QStringList{"E01", "E04"}));
    // "zs" matches the initials of 张三 only; 李六 gives LL.
    QTest::keyClicks(selector.Edit1, "zs");
    QCOMPARE(columnOf(selector.DBGridEh1, "ygnum"), QStringList{"E01"});

    // 新增员工 presets the selected department and shows the new row.
    selector.Edit1->clear();
    whenModal<TFz_yg_add>([](TFz_yg_add *d) {
        QCOMPARE(d->DepartmentCode, QStringLiteral("D01"));
        d->ygname->setText("钱七");
        d->Btadd->click();
    });
    selector.Btadd->click();
    const int current = selector.DBGridEh1->currentRowIndex();
    QCOMPARE(selector.DBGridEh1->value(current, "ygname").toString(), QStringLiteral("钱七"));
    selector.Btsel->click();
    // The new employee got the first automatic code, which the select button returns.
    QCOMPARE(selector.ResultCode, QStringLiteral("YG0001"));

    // The department selector searches code, name and pinyin initials.
    whenModal<TSel_bmfrm>([](TSel_bmfrm *s) {
        QCOMPARE(s->windowTitle(), QStringLiteral("部门选择"));
        // "cg" matches the initials of 采购部.
        QTest::keyClicks(s->Edit1, "cg");
        QCOMPARE(columnOf(s->DBGridEh1, "bmnum"), QStringList{"D02"});
        s->DBGridEh1->setFocus();
        // Return on the grid selects the row; the close button is used only if the selector is
        // still open.
        QTest::keyClick(s->DBGridEh1, Qt::Key_Return);
        if (s->isVisible())
            s->Btclose->click();
    });
    QString code;
    // The picked department's code is written into code.
    SelectDepartment("Bill_goodsoutfrm", code);
    QCOMPARE(code, QStringLiteral("D02"));
}

QTEST_MAIN(tst_Staff)
#include "tst_staff.moc"
