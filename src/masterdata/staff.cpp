/*
 * Carries out the department and employee rules. Each Add or Update runs a missing-field check,
 * then hands reportSave a function that opens a Transaction, refuses taken codes or bad dates,
 * writes the row with a pinyin key and a log row, and commits. Deletes build usage checks and pass
 * them to DeleteMasterRecord: the ledger views, plus, for employees, the other tables found with a
 * ygnum column. A department rename also renames the employees filed under its old name in the
 * same transaction, and the query builders turn FindConditions into a statement with its values.
 */
#include "masterdata/staff.h"

#include "masterdata/masterrecords.h"
#include "masterdata/pinyin.h"
#include "masterdata/quickfind.h"
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"

#include <QDate>

#include <optional>

namespace {
const QString departmentCodeTaken = QStringLiteral("部门编号已存在，请重新输入！");
const QString employeeCodeTaken = QStringLiteral("员工编号以存在，请重新输入！");
const QString employeeInUse = QStringLiteral("该员工存在业务记录，无法删除!");
// These two ledger views are searched first by both usage lists; employeeUsage also leaves them
// out of its column scan so they are not checked twice.
const QString ledgers[] = {QStringLiteral("V_GoodsAllList"), QStringLiteral("V_BankAllList")};

using Outcome = SaveOutcome<StaffField>;

// --- departments ------------------------------------------------------------

QList<UsageCheck> departmentUsage(const QString &code)
{
    // One check per ledger view, each selecting rows whose bmnum equals the code, all with the
    // same refusal message.
    QList<UsageCheck> checks;
    for (const QString &ledger : ledgers)
        checks.append({QStringLiteral("select bmnum from %1 where bmnum=?").arg(ledger), {code},
                       QStringLiteral("该部门存在业务记录，无法删除!")});
    return checks;
}

// Code of blanks is no code; the name is tested as typed.
std::optional<Outcome> missingDepartmentInput(const DepartmentInput &input)
{
    return missingCodeOrName<StaffField>(input.code, QStringLiteral("请输入部门编号！"), input.name,
                                         QStringLiteral("请输入部门名称！"));
}

Outcome addDepartmentInTransaction(const DepartmentInput &input)
{
    // The code and name are stored trimmed, and the duplicate test uses the trimmed code, so " A1"
    // and "A1" count as the same code.
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    Transaction tx;
    if (const auto refusal = refusalIfFound(tx, hasRows(QStringLiteral("select * from T_Dept where bmnum=?"), {code}),
                                            departmentCodeTaken, StaffField::Code))
        return *refusal;
    // The py column holds GetPinyin(name, 2, 255): initials, with '?' for an unread character, at
    // most 255 bytes. A failed insert returns the default Outcome without committing tx.
    if (!ExecuteSQL(QStringLiteral("insert into T_Dept (bmnum,bmname,rem,py) values (?,?,?,?)"),
                    {code, name, input.rem, GetPinyin(name, 2, 255)}))
        return {};
    return commitAdd<StaffField>(tx, DepartmentModule, QStringLiteral("新增部门：") + name);
}

Outcome updateDepartmentInTransaction(qint64 autoid, const DepartmentInput &input, const QString &originalCode)
{
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    Transaction tx;
    SqlQuery stored;
    // The stored code and name are read before the write, as the employee rename below must match
    // the values the department had.
    if (!OpenSQL(stored, QStringLiteral("select bmnum,bmname from T_Dept where Autoid=?"), {autoid}) || stored.isEmpty())
        return {};
    const QString oldCode = stored.text(QStringLiteral("bmnum"));
    // Both names are trimmed, and employees are matched with trim(bmname), so a name filed with
    // extra blanks still follows the rename. A change of blanks only leaves the employees
    // untouched.
    const QString oldName = stored.text(QStringLiteral("bmname")).trimmed();
    // The typed code is compared with originalCode, not with the stored one; an unchanged code is
    // not checked.
    if (code != originalCode) {
        // The record's own code in another case is no duplicate.
        if (const auto refusal =
                refusalIfFound(tx, TakenByOther(QStringLiteral("T_Dept"), QStringLiteral("bmnum"), code, autoid),
                               QStringLiteral("编号已存在，请重新输入！"), StaffField::Code))
            return *refusal;
    }
    // The update, the employee rename and the log row share tx; a failing step returns before the
    // commit.
    if (!ExecuteSQL(QStringLiteral("update T_Dept set bmnum=?,bmname=?,rem=?,py=? where Autoid=?"),
                    {code, name, input.rem, GetPinyin(name, 2, 255), autoid}))
        return {};
    // The employee windows find a department's employees by its name; an
    // employee whose department name was typed differently keeps it.
    if (name != oldName
        && !ExecuteSQL(QStringLiteral("update T_Employee set bmname=? where bmnum=? and trim(bmname)=?"),
                       {name, oldCode, oldName}))
        return {};
    if (!WriteLog(DepartmentModule, QStringLiteral("修改"), QString()) || !tx.commit())
        return {};
    return Outcome::done(autoid);
}

// --- employees --------------------------------------------------------------

// Ledger rows first, then every other table that names a handler (bill
// headers, also those of bills that write no ledger row, such as orders).
QList<UsageCheck> employeeUsage(const QString &code)
{
    QList<UsageCheck> checks;
    for (const QString &ledger : ledgers)
        checks.append({QStringLiteral("select ygnum from %1 where ygnum=?").arg(ledger), {code}, employeeInUse});
    // The employee table itself, and the ledgers checked above.
    QStringList leftOut{QStringLiteral("t_employee")};
    for (const QString &ledger : ledgers)
        leftOut << ledger.toLower();
    // The names to skip are given lower-cased. ColumnsLike yields the other tables with a ygnum
    // column, or a false result when they cannot be listed.
    const auto tables = ColumnsLike(QStringLiteral("ygnum"), leftOut);
    if (!tables) {
        // Unknown tables count as naming the employee: the scan again, which
        // finds T_Employee itself whenever it can be read.
        checks.append(ColumnsLikeCheck(QStringLiteral("ygnum"), employeeInUse));
        return checks;
    }
    for (const TableColumn &t : *tables) {
        // Only names that PlainIdentifier accepts are put into the SQL text, since a table name
        // cannot be a bound value; other tables are not checked.
        if (PlainIdentifier(t.table))
            checks.append(
                {QStringLiteral("select ygnum from \"%1\" where ygnum=?").arg(t.table), {code}, employeeInUse});
    }
    return checks;
}

bool validDate(const QString &text)
{
    // The trimmed text must be a real calendar day in yyyy-MM-dd, so a month 13, or a day 31 in a
    // 30-day month, fails.
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid();
}

// The stored form of a date edit's text: "" when nothing was typed.
QString dateValue(const QString &text) { return isBlankDate(text) ? QString() : text.trimmed(); }

std::optional<Outcome> missingEmployeeInput(const EmployeeInput &input)
{
    // Unlike for departments, the name is trimmed before the test, so a name of blanks counts as
    // missing; the code goes as typed.
    return missingCodeOrName<StaffField>(input.code, QStringLiteral("请输入员工编号！"), input.name.trimmed(),
                                         QStringLiteral("请输入员工名称！"));
}

// A date half typed or out of the calendar would be stored as it stands.
std::optional<Outcome> badDate(const EmployeeInput &input)
{
    // The dates are checked in this order, so the first bad one is refused and its edit focused; a
    // blank date passes.
    const QList<QPair<QString, StaffField>> dates = {{input.sr, StaffField::BirthDate},
                                                     {input.indate, StaffField::EntryDate},
                                                     {input.outdate, StaffField::ContractDate}};
    for (const auto &[text, field] : dates) {
        if (!isBlankDate(text) && !validDate(text))
            return Outcome::refused(QStringLiteral("日期格式不正确，请重新输入！"), field);
    }
    return std::nullopt;
}

// Columns and values every save writes.
void employeeColumns(const EmployeeInput &in, QStringList &columns, QVariantList &values)
{
    const QString name = in.name.trimmed();
    // Columns and values are appended in matching order, 18 of each. "add" is quoted because it is
    // an SQL keyword.
    columns << QStringLiteral("ygnum") << QStringLiteral("ygname") << QStringLiteral("sex") << QStringLiteral("jg")
            << QStringLiteral("sfznum") << QStringLiteral("\"add\"") << QStringLiteral("tel") << QStringLiteral("wh")
            << QStringLiteral("phone") << QStringLiteral("bmnum") << QStringLiteral("bmname")
            << QStringLiteral("zwsort") << QStringLiteral("email") << QStringLiteral("zw") << QStringLiteral("indate")
            << QStringLiteral("rem") << QStringLiteral("stop") << QStringLiteral("py");
    // Every text is trimmed and stop becomes 1 or 0. indate becomes "" when blank, so an empty
    // entry date overwrites a stored one on update.
    values << in.code.trimmed() << name << in.sex.trimmed() << in.jg.trimmed() << in.sfznum.trimmed()
           << in.add.trimmed() << in.tel.trimmed() << in.wh.trimmed() << in.phone.trimmed() << in.bmnum.trimmed()
           << in.bmname.trimmed() << in.zwsort.trimmed() << in.email.trimmed() << in.zw.trimmed()
           << dateValue(in.indate) << in.rem.trimmed() << (in.stop ? 1 : 0) << GetPinyin(name, 2, 255);
    // An empty birth or contract date keeps what is stored.
    if (!isBlankDate(in.sr)) {
        columns << QStringLiteral("sr");
        values << dateValue(in.sr);
    }
    if (!isBlankDate(in.outdate)) {
        columns << QStringLiteral("outdate");
        values << dateValue(in.outdate);
    }
}

Outcome addEmployeeInTransaction(const EmployeeInput &input, bool autoCode)
{
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    Transaction tx;
    // The refusal is prepared before the check. With autoCode, its message asks for a typed code,
    // and autoCodeTaken tells the dialog to untick the automatic code.
    Outcome codeRefusal = Outcome::refused(employeeCodeTaken, StaffField::Code);
    if (autoCode) {
        codeRefusal.message = QStringLiteral("自动编码取值错误，请手动录入员工编码！");
        codeRefusal.autoCodeTaken = true;
    }
    if (const auto refusal =
            refusalIfFound(tx, hasRows(QStringLiteral("select * from T_Employee where ygnum=?"), {code}), codeRefusal))
        return *refusal;
    if (const auto bad = badDate(input))
        return refusedIn(tx, *bad);
    QStringList columns;
    QVariantList values;
    employeeColumns(input, columns, values);
    // lrdate is written only by the add, as the date from CurrentDate.
    columns << QStringLiteral("lrdate");
    values << CurrentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // One ? per column: 18, plus sr and outdate when typed, plus lrdate, which gives 19 to 21
    // marks in the order of values.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    if (!ExecuteSQL(QStringLiteral("insert into T_Employee (%1) values (%2)")
                        .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    values))
        return {};
    return commitAdd<StaffField>(tx, EmployeeModule, QStringLiteral("新增员工：") + name);
}

Outcome updateEmployeeInTransaction(qint64 autoid, const EmployeeInput &input)
{
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    Transaction tx;
    SqlQuery stored;
    // The code is compared with the stored code rather than with what the dialog began with; a
    // missing row returns the default Outcome.
    if (!OpenSQL(stored, QStringLiteral("select ygnum from T_Employee where Autoid=?"), {autoid}) || stored.isEmpty())
        return {};
    const QString storedCode = stored.text(QStringLiteral("ygnum"));
    // A change of code is refused while EmployeeCodeLocked holds for the stored code; after that,
    // the new code must not belong to another row.
    if (code != storedCode) {
        // Bills and ledger rows would be left naming a code that is gone.
        if (EmployeeCodeLocked(storedCode))
            return refusedIn(tx, Outcome::refused(QStringLiteral("该员工编码不能修改！"), StaffField::Code));
        // The record's own code in another case is no duplicate.
        if (const auto refusal =
                refusalIfFound(tx, TakenByOther(QStringLiteral("T_Employee"), QStringLiteral("ygnum"), code, autoid),
                               employeeCodeTaken, StaffField::Code))
            return *refusal;
    }
    if (const auto bad = badDate(input))
        return refusedIn(tx, *bad);
    QStringList columns;
    QVariantList values;
    employeeColumns(input, columns, values);
    QStringList sets;
    // Each column becomes "col=?", and autoid is appended after the column values to fill the
    // where clause's last ?.
    for (const QString &c : columns)
        sets << c + QStringLiteral("=?");
    values << autoid;
    if (!ExecuteSQL(QStringLiteral("update T_Employee set %1 where Autoid=?").arg(sets.join(QLatin1Char(','))),
                    values)
        || !WriteLog(EmployeeModule, QStringLiteral("修改"), QStringLiteral("修改：") + name) || !tx.commit())
        return {};
    return Outcome::done(autoid);
}

} // namespace

// --- departments ------------------------------------------------------------

bool DepartmentCodeLocked(const QString &code) { return AnyUsage(departmentUsage(code.trimmed())); }

bool CheckDepartmentCodeFree(const QString &code)
{
    // The result of hasRows is compared with 0, so a count of zero or below counts as free. The
    // trimmed code is tested, as that is what the save stores.
    if (hasRows(QStringLiteral("select * from T_Dept where bmnum=?"), {code.trimmed()}) <= 0)
        return true;
    ShowMsg(2, 1, departmentCodeTaken);
    return false;
}

SaveStaffResult AddDepartment(const DepartmentInput &input)
{
    // The missing-field check is evaluated here; the transaction work is passed as a lambda, so it
    // runs only when reportSave calls it.
    return reportSave(missingDepartmentInput(input), [&] { return addDepartmentInTransaction(input); });
}

SaveStaffResult UpdateDepartment(qint64 autoid, const DepartmentInput &input, const QString &originalCode)
{
    return reportSave(missingDepartmentInput(input),
                      [&] { return updateDepartmentInTransaction(autoid, input, originalCode); });
}

DeleteStaffResult DeleteDepartment(qint64 autoid, const QString &code, const QString &name)
{
    // The usage checks are built from the trimmed code when this is called. recordDelete also
    // receives the noun, name, module and log prefix.
    return DeleteMasterRecord(recordDelete(QStringLiteral("T_Dept"), autoid,
                                           departmentUsage(code.trimmed()), QStringLiteral("部门"), name,
                                           DepartmentModule, QStringLiteral("删除部门：")));
}

DepartmentRef DepartmentByName(const QString &name)
{
    SqlQuery q;
    // This is an exact match on bmname; when several departments share a name, order by Autoid
    // makes the oldest one win.
    if (!OpenSQL(q, QStringLiteral("select bmnum,bmname from T_Dept where bmname=? order by Autoid"), {name})
        || q.isEmpty())
        return {};
    return {q.text(QStringLiteral("bmnum")), q.text(QStringLiteral("bmname"))};
}

QString DepartmentNameOf(const QString &code)
{
    SqlQuery q;
    if (!OpenSQL(q, QStringLiteral("select bmname from T_Dept where bmnum=? order by Autoid"), {code}) || q.isEmpty())
        return {};
    return q.text(QStringLiteral("bmname"));
}

StaffQuery DepartmentSelectorQuery(const QString &text)
{
    FindConditions where;
    where.contains({QStringLiteral("bmnum"), QStringLiteral("py"), QStringLiteral("bmname")}, text);
    // There is no stop filter, so the selector shows every department that matches, and all of
    // them when text is empty.
    return {QStringLiteral("select * from T_Dept") + where.where() + QStringLiteral(" order by bmnum"), where.params()};
}

// --- employees --------------------------------------------------------------

bool isBlankDate(const QString &text)
{
    // Any digit makes the text typed: "" and BlankDate are blank, while "  1-  -  " is not, and it
    // then fails validDate.
    for (const QChar c : text) {
        if (c.isDigit())
            return false;
    }
    return true;
}

bool EmployeeCodeLocked(const QString &storedCode)
{
    const QString code = storedCode.trimmed();
    // The prefix test needs no query: "yg0001" and "YG0001" are both locked before any usage check
    // runs.
    if (code.startsWith(QStringLiteral("yg"), Qt::CaseInsensitive))
        return true;
    return AnyUsage(employeeUsage(code));
}

QString NewEmployeeCode()
{
    QString code;
    // code starts empty and is returned as NewMasterCode leaves it.
    NewMasterCode(QStringLiteral("T_Employee"), QStringLiteral("ygnum"), QStringLiteral("YG"), code);
    return code;
}

SaveStaffResult AddEmployee(const EmployeeInput &input, bool autoCode)
{
    return reportSave(missingEmployeeInput(input), [&] { return addEmployeeInTransaction(input, autoCode); });
}

SaveStaffResult UpdateEmployee(qint64 autoid, const EmployeeInput &input)
{
    return reportSave(missingEmployeeInput(input), [&] { return updateEmployeeInTransaction(autoid, input); });
}

DeleteStaffResult DeleteEmployee(qint64 autoid, const QString &code, const QString &name)
{
    return DeleteMasterRecord(recordDelete(QStringLiteral("T_Employee"), autoid,
                                           employeeUsage(code.trimmed()), QStringLiteral("员工"), name,
                                           EmployeeModule, QStringLiteral("删除员工：")));
}

StaffQuery EmployeeListQuery(bool allDepartments, const QString &departmentCode, const QString &text)
{
    FindConditions where;
    // The list filters by department code and also shows stopped employees.
    if (!allDepartments)
        where.add(QStringLiteral("bmnum=?"), {departmentCode});
    where.contains({QStringLiteral("ygnum"), QStringLiteral("ygname"), QStringLiteral("py")}, text);
    return {QStringLiteral("select * from T_Employee") + where.where() + QStringLiteral(" order by ygnum asc"),
            where.params()};
}

StaffQuery EmployeeSelectorQuery(bool allDepartments, const QString &departmentName, const QString &text)
{
    // The values follow the order of their marks: the department name, then the search pattern;
    // stop=0 has no value.
    FindConditions where;
    where.add(QStringLiteral("stop=0"));
    if (!allDepartments)
        where.add(QStringLiteral("bmname=?"), {departmentName.trimmed()});
    where.contains({QStringLiteral("ygnum"), QStringLiteral("py"), QStringLiteral("ygname")}, text);
    return {QStringLiteral("select * from T_Employee") + where.where() + QStringLiteral(" order by ygnum"),
            where.params()};
}
