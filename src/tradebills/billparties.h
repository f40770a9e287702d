#pragma once
#include "shell/settings.h"

#include <QString>

#include <optional>

// The header and footer edits of a bill that show a name and hold a code,
// and the goods item a report's condition names the same way.
enum class BillParty { Supplier, Customer, Account, Employee, Department, Warehouse, Goods };

// Typed text to a record by its code or exact name (codes without regard
// to case). code and name empty when nothing matches: the edit is emptied;
// nullopt when the lookup itself failed.
std::optional<CodeAndName> resolveBillParty(BillParty party, const QString &text);
// A condition that must name one record (the party of a statement, its
// goods item): the text matched as above, against every record. The record
// chosen before (picked or handed over) stands while the text still names
// it; otherwise the text must name exactly one record.
enum class TypedMatch { One, None, Several, Failed };
struct TypedRecord
{
    TypedMatch match = TypedMatch::None;
    CodeAndName record; // set for One
};
TypedRecord matchTypedRecord(BillParty party, const QString &text, const QString &chosenCode = {});

// The record of a picked code; empty when there is none.
CodeAndName billPartyByCode(BillParty party, const QString &code);

// A picked employee fills the handler and, always, the employee's department.
struct EmployeeAndDept
{
    QString ygnum, ygname, bmnum, bmname;
};
std::optional<EmployeeAndDept> employeeWithDepartment(const QString &ygnum);
