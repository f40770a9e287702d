#include "tradebills/billparties.h"

#include "shell/dataaccess.h"

namespace {

struct PartyTable
{
    const char16_t *table, *code, *name;
};

PartyTable tableOf(BillParty party)
{
    switch (party) {
    case BillParty::Supplier:
        return {u"T_gys", u"gysnum", u"gysname"};
    case BillParty::Customer:
        return {u"T_kh", u"khnum", u"khname"};
    case BillParty::Account:
        return {u"T_bankkey", u"num", u"bankkey"};
    case BillParty::Employee:
        return {u"T_Employee", u"ygnum", u"ygname"};
    case BillParty::Department:
        return {u"T_Dept", u"bmnum", u"bmname"};
    case BillParty::Warehouse:
        break;
    }
    return {u"T_Storage", u"cknum", u"ckname"};
}

} // namespace

std::optional<CodeAndName> resolveBillParty(BillParty party, const QString &text)
{
    const PartyTable t = tableOf(party);
    return resolveCodeOrName(QString::fromUtf16(t.table), QString::fromUtf16(t.code), QString::fromUtf16(t.name), text);
}

CodeAndName billPartyByCode(BillParty party, const QString &code)
{
    const PartyTable t = tableOf(party);
    const QString codeColumn = QString::fromUtf16(t.code);
    const QString nameColumn = QString::fromUtf16(t.name);
    SqlQuery q;
    if (code.isEmpty()
        || !OpenSQL(q, QStringLiteral("select %2, %3 from %1 where %2=? order by Autoid")
                           .arg(QString::fromUtf16(t.table), codeColumn, nameColumn),
                    {code})
        || q.isEmpty())
        return {};
    return {q.text(codeColumn), q.text(nameColumn)};
}

std::optional<EmployeeAndDept> employeeWithDepartment(const QString &ygnum)
{
    SqlQuery q;
    if (!OpenSQL(q,
                 QStringLiteral("select T_Employee.ygnum, T_Employee.ygname, T_Employee.bmnum, T_Dept.bmname "
                                "from T_Employee left join T_Dept on T_Dept.bmnum=T_Employee.bmnum "
                                "where T_Employee.ygnum=?"),
                 {ygnum})
        || q.isEmpty())
        return std::nullopt;
    return EmployeeAndDept{q.text(QStringLiteral("ygnum")), q.text(QStringLiteral("ygname")),
                           q.text(QStringLiteral("bmnum")), q.text(QStringLiteral("bmname"))};
}
