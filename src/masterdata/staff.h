#pragma once
#include "masterdata/masterrecords.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// Departments (T_Dept) and employees (T_Employee): the checks, saves,
// deletes and searches behind their lists, dialogs and selectors. Each rule
// shows its own refusal or failure message and tells the window what to do
// next.

inline const QString DepartmentModule = QStringLiteral("部门资料");
inline const QString EmployeeModule = QStringLiteral("员工资料");

enum class StaffField { None, Code, Name, BirthDate, EntryDate, ContractDate };

using SaveStaffResult = SaveResult<StaffField>;

using DeleteStaffResult = MasterDeleteResult;

// A statement with its bound values, for the lists and selectors.
struct StaffQuery
{
    QString sql;
    QVariantList params;
};

// --- departments ------------------------------------------------------------

struct DepartmentInput
{
    QString code; // as typed
    QString name;
    QString rem;
};

// A ledger row names the department: its code can no longer change. A
// check that cannot be read counts as locked.
bool DepartmentCodeLocked(const QString &code);
// Leaving the code edit: false (after the message) when the code is taken.
bool CheckDepartmentCodeFree(const QString &code);

SaveStaffResult AddDepartment(const DepartmentInput &input);
// Writes the row `autoid`; a code that differs from the code the edit began
// with must be free. A new name is carried, in the same transaction, to the
// employees filed under the department's code and old name.
SaveStaffResult UpdateDepartment(qint64 autoid, const DepartmentInput &input, const QString &originalCode);
// Refused while a ledger row names the department; its employees keep its
// code and name.
DeleteStaffResult DeleteDepartment(qint64 autoid, const QString &code, const QString &name);

struct DepartmentRef
{
    QString code;
    QString name;
};
// The first department (in creation order) with that name; empty when none.
DepartmentRef DepartmentByName(const QString &name);
// The name of the department with that code; empty when none.
QString DepartmentNameOf(const QString &code);

StaffQuery DepartmentSelectorQuery(const QString &text);

// --- employees --------------------------------------------------------------

// What a date edit shows when it is empty.
inline const QString BlankDate = QStringLiteral("    -  -  ");
// No digit typed.
bool isBlankDate(const QString &text);

inline const QStringList PostTypes = {QStringLiteral("管理人员"), QStringLiteral("业务人员"), QStringLiteral("财务人员"),
                                      QStringLiteral("普通员工"), QStringLiteral("其他")};

struct EmployeeInput
{
    QString code; // texts as typed; the save trims them
    QString name;
    QString sex = QStringLiteral("男");
    QString jg;
    QString sr; // dates as the edits show them ("    -  -  " when empty)
    QString sfznum;
    QString add;
    QString tel;
    QString phone;
    QString wh;
    QString bmnum; // the department picked
    QString bmname;
    QString zwsort;
    QString zw;
    QString indate = BlankDate;
    QString outdate = BlankDate;
    QString email;
    QString rem;
    bool stop = false;
};

// The code can no longer change: an automatic code ("yg" in any case), or
// a ledger or bill row names the employee. A check that cannot be read
// counts as locked.
bool EmployeeCodeLocked(const QString &storedCode);
// The next automatic code, "YG" and four digits.
QString NewEmployeeCode();

// autoCode: the code was filled by 自动编码.
SaveStaffResult AddEmployee(const EmployeeInput &input, bool autoCode);
// Writes the row `autoid`. A birth or contract date left empty keeps the
// stored one; the entry date is always written.
SaveStaffResult UpdateEmployee(qint64 autoid, const EmployeeInput &input);
// Refused while a ledger or bill row names the employee.
DeleteStaffResult DeleteEmployee(qint64 autoid, const QString &code, const QString &name);

// The employee list: all employees, or those filed under a department code;
// text searches code, name and pinyin initials.
StaffQuery EmployeeListQuery(bool allDepartments, const QString &departmentCode, const QString &text);
// The employee selector: working employees only, all or by department name.
StaffQuery EmployeeSelectorQuery(bool allDepartments, const QString &departmentName, const QString &text);
