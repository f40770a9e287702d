/*
 * Maps each BillParty to its table, code column and name column, and reads records through that
 * map. resolveBillParty passes the three names on to resolveCodeOrName. matchTypedRecord and
 * billPartyByCode build their own statements from them, and employeeWithDepartment joins an
 * employee row to its department.
 */
#include "tradebills/billparties.h"

#include "shell/dataaccess.h"

#include <algorithm>

namespace {

struct PartyTable
{
    const char16_t *table, *code, *name;
};

// Warehouse has no return of its own and falls through to T_Storage, the same result as any value
// outside the listed cases.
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
    case BillParty::Goods:
        return {u"T_Goods", u"Goodsnum", u"Goodsname"};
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

TypedRecord matchTypedRecord(BillParty party, const QString &text, const QString &chosenCode)
{
    // Blank text gives None without any query.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const PartyTable pt = tableOf(party);
    const QString codeColumn = QString::fromUtf16(pt.code);
    const QString nameColumn = QString::fromUtf16(pt.name);
    SqlQuery q;
    // Rows match on the exact code or the exact name and come in Autoid order, so the earliest
    // record is met first.
    if (!q.open(QStringLiteral("select %2, %3 from %1 where %2=? or %3=? order by Autoid")
                    .arg(QString::fromUtf16(pt.table), codeColumn, nameColumn),
                {t, t}))
        return {TypedMatch::Failed, {}};
    QList<CodeAndName> matches;
    for (bool more = q.first(); more; more = q.next()) {
        const CodeAndName r{q.text(codeColumn), q.text(nameColumn)};
        // The earlier choice wins as soon as its row appears, even if the text also names other
        // records.
        if (!chosenCode.isEmpty() && r.code.compare(chosenCode, Qt::CaseInsensitive) == 0)
            return {TypedMatch::One, r};
        // Rows of one code are one record to a report that selects by code.
        const bool known = std::any_of(matches.cbegin(), matches.cend(), [&r](const CodeAndName &m) {
            return m.code.compare(r.code, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            matches << r;
    }
    if (matches.isEmpty())
        return {};
    // Text that is one record's code and another record's name gives Several, and no record is
    // returned.
    if (matches.size() > 1)
        return {TypedMatch::Several, {}};
    return {TypedMatch::One, matches.first()};
}

CodeAndName billPartyByCode(BillParty party, const QString &code)
{
    const PartyTable t = tableOf(party);
    const QString codeColumn = QString::fromUtf16(t.code);
    const QString nameColumn = QString::fromUtf16(t.name);
    SqlQuery q;
    // An empty code returns an empty record without a query; a failed read or a missing row
    // returns one too.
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
    // The left join keeps an employee whose department is absent or unknown. A failed read and a
    // missing employee both give nullopt.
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
