/*
 * Lists, checks, saves and deletes the income/expense items of T_IOitem and the fee items of
 * T_fare. reportSave gets each save's missing-input refusal and a step that, inside a Transaction,
 * checks a new or changed key for duplicates, writes the row with its pinyin initials and a log
 * row, and commits. Income/expense items are keyed by a trimmed code, fee items by a trimmed name.
 * Deletes go through DeleteMasterRecord; the income/expense one is refused while the bank ledger
 * names the item.
 */
#include "masterdata/items.h"

#include "masterdata/masterrecords.h"
#include "masterdata/pinyin.h"
#include "masterdata/quickfind.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/rights.h"

#include <optional>

namespace {
const QString listFailedMessage = QStringLiteral("数据库连接错误！请重新登录！");
const QString ioCodeTakenMessage = QStringLiteral("项目编码已存在，请重新输入！");
const QString feeNameTakenMessage = QStringLiteral("费用项目已存在，请重新输入！");

using Outcome = SaveOutcome<ItemField>;

// The text stored in one field of one row; nullopt when the row is gone or
// cannot be read.
std::optional<QString> storedText(const QString &sql, qint64 autoid)
{
    SqlQuery q;
    if (!OpenSQL(q, sql, {autoid}) || q.isEmpty())
        return std::nullopt;
    // Each query given here names its one column v.
    return q.text(QStringLiteral("v"));
}

bool openList(SqlQuery &query, const QString &sql)
{
    if (query.open(sql))
        return true;
    // A list that cannot be opened shows the reconnect message here, so callers only test the
    // result.
    ShowMsg(3, 1, listFailedMessage);
    return false;
}

// --- income/expense items ---------------------------------------------------

// Code and name present; text of blanks counts as none, since both are
// stored trimmed and the name is what bills pick the item by.
std::optional<Outcome> missingIOInput(const IOItemInput &input)
{
    return missingCodeOrName<ItemField>(input.code, QStringLiteral("请输入项目编码！"), input.name.trimmed(),
                                        QStringLiteral("请输入收支项目名称！"));
}

// 1 taken, 0 free, -1 unreadable. `except` leaves the edited row out: its
// own code in another case is no duplicate.
int ioCodeTaken(const QString &code, qint64 except = 0)
{
    return TakenByOther(QStringLiteral("T_IOitem"), QStringLiteral("ionum"), code, except);
}

Outcome addIOInTransaction(const IOItemInput &input)
{
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    Transaction tx;
    // The code is checked inside the same transaction as the insert.
    if (const auto refusal = refusalIfFound(tx, ioCodeTaken(code), ioCodeTakenMessage, ItemField::Code))
        return *refusal;
    // py comes from the trimmed name, so leading blanks do not change the initials.
    if (!ExecuteSQL(QStringLiteral("insert into T_IOitem (ionum,ioname,iotype,rem,py) values (?,?,?,?,?)"),
                    {code, name, input.type, input.rem.trimmed(), GetPinyin(name, 2, 255)}))
        return {};
    return commitAdd<ItemField>(tx, IOItemLogModule, QStringLiteral("新增项目：") + input.name);
}

Outcome updateIOInTransaction(qint64 autoid, const IOItemInput &input)
{
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    Transaction tx;
    // The stored code is read inside the transaction; a row gone or unreadable ends as an empty
    // Outcome.
    const std::optional<QString> stored = storedText(QStringLiteral("select ionum as v from T_IOitem where Autoid=?"), autoid);
    if (!stored)
        return {};
    // An unchanged code skips the duplicate check; a changed one leaves this row out by autoid.
    if (code != *stored) {
        if (const auto refusal = refusalIfFound(tx, ioCodeTaken(code, autoid), ioCodeTakenMessage, ItemField::Code))
            return *refusal;
    }
    // The update, the log row and the commit stand in one condition; the first to fail stops the
    // rest without commit.
    if (!ExecuteSQL(QStringLiteral("update T_IOitem set ionum=?,ioname=?,iotype=?,rem=?,py=? where Autoid=?"),
                    {code, name, input.type, input.rem.trimmed(), GetPinyin(name, 2, 255), autoid})
        || !WriteLog(IOItemLogModule, QStringLiteral("修改"), QString()) || !tx.commit())
        return {};
    return Outcome::done(autoid);
}

// --- fee items ----------------------------------------------------------------

// The name is the fee item's key (unique, stored trimmed): blanks are no name.
std::optional<Outcome> missingFeeInput(const FeeItemInput &input)
{
    // Only the name is required; the remark may be empty.
    if (input.name.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("请输入费用项目名称！"), ItemField::Name);
    return std::nullopt;
}

// As ioCodeTaken, for the name.
int feeNameTaken(const QString &name, qint64 except = 0)
{
    return TakenByOther(QStringLiteral("T_Fare"), QStringLiteral("fyname"), name, except);
}

Outcome addFeeInTransaction(const FeeItemInput &input)
{
    const QString name = input.name.trimmed();
    Transaction tx;
    if (const auto refusal = refusalIfFound(tx, feeNameTaken(name), feeNameTakenMessage, ItemField::Name))
        return *refusal;
    // The remark is stored as typed, while the income/expense items' remark is trimmed.
    if (!ExecuteSQL(QStringLiteral("insert into T_fare (fyname,rem,py) values (?,?,?)"),
                    {name, input.rem, GetPinyin(name, 2, 255)}))
        return {};
    return commitAdd<ItemField>(tx, FeeItemCaption, QStringLiteral("新增项目：") + input.name);
}

Outcome updateFeeInTransaction(qint64 autoid, const FeeItemInput &input)
{
    const QString name = input.name.trimmed();
    Transaction tx;
    const std::optional<QString> stored = storedText(QStringLiteral("select fyname as v from T_fare where Autoid=?"), autoid);
    if (!stored)
        return {};
    // As for income/expense codes: only a changed name is checked, leaving this row out.
    if (name != *stored) {
        if (const auto refusal = refusalIfFound(tx, feeNameTaken(name, autoid), feeNameTakenMessage, ItemField::Name))
            return *refusal;
    }
    if (!ExecuteSQL(QStringLiteral("update T_fare set fyname=?,rem=?,py=? where Autoid=?"),
                    {name, input.rem, GetPinyin(name, 2, 255), autoid})
        || !WriteLog(FeeItemCaption, QStringLiteral("修改"), QString()) || !tx.commit())
        return {};
    return Outcome::done(autoid);
}

} // namespace

// Only kind 1 is income; any other value, 0 included, gives the expense type.
QString IOItemTypeOfKind(int kind) { return kind == 1 ? IncomeType : ExpenseType; }

bool OpenIOItemList(SqlQuery &query)
{
    return openList(query, QStringLiteral("select * from T_IOitem order by ionum asc"));
}

bool IOItemCodeLocked(const QString &name)
{
    // The bank ledger stores the item's name in Paygettype, so the trimmed name is looked up; any
    // answer other than 0 from hasRows locks the code edit.
    return hasRows(QStringLiteral("select Paygettype from V_BankAllList where Paygettype=?"), {name.trimmed()}) != 0;
}

SaveItemResult AddIOItem(const IOItemInput &input)
{
    // The missing-input refusal and the transaction step both go to reportSave; the same holds for
    // the three saves below.
    return reportSave(missingIOInput(input), [&] { return addIOInTransaction(input); });
}

SaveItemResult UpdateIOItem(qint64 autoid, const IOItemInput &input)
{
    return reportSave(missingIOInput(input), [&] { return updateIOInTransaction(autoid, input); });
}

DeleteItemResult DeleteIOItem(qint64 autoid, const QString &name)
{
    // The ledger keeps the name it stored; an item renamed since can go.
    const UsageCheck inLedger{QStringLiteral("select * from V_BankAllList where Paygettype=?"), {name.trimmed()},
                              QStringLiteral("该项目已在业务中使用，无法删除!")};
    // The bank ledger is the only usage check, by trimmed name.
    return DeleteMasterRecord(recordDelete(QStringLiteral("T_IOitem"), autoid, {inLedger}, QStringLiteral("收支项目"),
                                           name, IOItemLogModule, QStringLiteral("删除项目：")));
}

bool OpenIOItemChoices(SqlQuery &query, int kind, const QString &find)
{
    FindConditions where;
    // Kind 1 lists income, 0 expense; any other kind lists both types.
    if (kind == 1)
        where.add(QStringLiteral("iotype=?"), {IncomeType});
    else if (kind == 0)
        where.add(QStringLiteral("iotype=?"), {ExpenseType});
    where.contains({QStringLiteral("ionum"), QStringLiteral("py"), QStringLiteral("ioname")}, find);
    return OpenSQL(query, QStringLiteral("select * from T_IOitem") + where.where() + QStringLiteral(" order by Autoid"),
                   where.params());
}

bool OpenFeeItemList(SqlQuery &query)
{
    // Nothing writes fynum, so creation order decides among equal numbers.
    return openList(query, QStringLiteral("select * from T_fare order by fynum asc, Autoid asc"));
}

bool FeeItemNameTaken(const QString &name, qint64 exceptAutoid)
{
    // A negative answer (the check could not be made) counts as free like 0; only a found
    // duplicate shows the message and answers true.
    if (feeNameTaken(name.trimmed(), exceptAutoid) <= 0)
        return false;
    ShowMsg(2, 1, feeNameTakenMessage);
    return true;
}

SaveItemResult AddFeeItem(const FeeItemInput &input)
{
    return reportSave(missingFeeInput(input), [&] { return addFeeInTransaction(input); });
}

SaveItemResult UpdateFeeItem(qint64 autoid, const FeeItemInput &input)
{
    return reportSave(missingFeeInput(input), [&] { return updateFeeInTransaction(autoid, input); });
}

DeleteItemResult DeleteFeeItem(qint64 autoid, const QString &name)
{
    // The check list is empty, so use in bills never stops a fee item's delete.
    return DeleteMasterRecord(recordDelete(QStringLiteral("T_fare"), autoid, {}, QStringLiteral("费用项目"),
                                           name, FeeItemCaption, QStringLiteral("删除项目：")));
}

bool OpenFeeItemChoices(SqlQuery &query, const QString &find)
{
    FindConditions where;
    where.contains({QStringLiteral("py"), QStringLiteral("fyname")}, find);
    // Ordered by Autoid, unlike OpenFeeItemList, which orders by fynum first.
    return OpenSQL(query, QStringLiteral("select * from T_fare") + where.where() + QStringLiteral(" order by Autoid"),
                   where.params());
}
