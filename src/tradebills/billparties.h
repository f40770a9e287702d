#pragma once
#include "shell/settings.h"

#include <QString>

#include <optional>

// The header and footer edits of a bill that show a name and hold a code.
enum class BillParty { Supplier, Customer, Account, Employee, Department, Warehouse };

// Typed text to a record by its code or exact name (codes without regard
// to case). code and name empty when nothing matches: the edit is emptied;
// nullopt when the lookup itself failed.
std::optional<CodeAndName> resolveBillParty(BillParty party, const QString &text);
// The record of a picked code; empty when there is none.
CodeAndName billPartyByCode(BillParty party, const QString &code);

// A picked employee fills the handler and, always, the employee's department.
struct EmployeeAndDept
{
    QString ygnum, ygname, bmnum, bmname;
};
std::optional<EmployeeAndDept> employeeWithDepartment(const QString &ygnum);
