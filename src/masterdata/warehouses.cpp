/*
 * Adds, updates, deletes and lock-checks warehouse rows in T_Storage. Add and update first pass
 * the input through missingInput. Their database work runs in a lambda, so reportSave decides
 * whether it runs and turns the Outcome into the dialog's result. Inside one Transaction, a
 * duplicate is refused by refusalIfFound, then the row is written with a pinyin key, logged and
 * committed. Delete hands DeleteMasterRecord the row, the usage checks from deleteChecks and the
 * log wording.
 */
#include "masterdata/warehouses.h"

#include "masterdata/masterrecords.h"
#include "masterdata/pinyin.h"
#include "shell/dataaccess.h"
#include "shell/rights.h"
#include "shell/settings.h"

#include <optional>

namespace {
const QString codeTakenMessage = QStringLiteral("仓库编号已存在，请重新输入！");
const QString inUseMessage = QStringLiteral("该仓库已在业务中使用，无法删除!");

using Outcome = SaveOutcome<WarehouseField>;

// Compares the code exactly as given. Every caller here passes it already trimmed.
int codeTaken(const QString &code)
{
    return hasRows(QStringLiteral("select * from T_Storage where cknum=?"), {code});
}

// What keeps a warehouse from being deleted, in the order they are told.
QList<UsageCheck> deleteChecks(const QString &code)
{
    // The opening-stock check is added only while SysStat is off. So the list holds two or three
    // checks, depending on that flag at the moment of the call.
    QList<UsageCheck> checks;
    // Before the start of use the opening stock is not in Stockpile yet.
    if (!SettingFlag(QStringLiteral("SysStat")))
        checks.append({QStringLiteral("select cknum from FirstStockpile where cknum=?"), {code},
                       QStringLiteral("该仓库存在期初数据，无法删除!")});
    // Stock and the goods ledger view give the same in-use message, so the user cannot tell which
    // of the two blocked the delete.
    checks.append({QStringLiteral("select cknum from Stockpile where cknum=?"), {code}, inUseMessage});
    checks.append({QStringLiteral("select cknum from V_GoodsAllList where cknum=?"), {code}, inUseMessage});
    return checks;
}

// Code and name present. A code of blanks is no code; the name is taken
// as typed.
std::optional<Outcome> missingInput(const WarehouseInput &input)
{
    return missingCodeOrName<WarehouseField>(input.code, QStringLiteral("请输入仓库编号！"), input.name,
                                             QStringLiteral("请输入仓库名称！"));
}

Outcome addInTransaction(const WarehouseInput &input)
{
    // The row gets the trimmed code and name, so " A01 " is stored as "A01" and is checked for
    // duplicates as "A01".
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    Transaction tx;
    // The code is checked before the name, and the first refusal returns at once. A duplicate code
    // and a duplicate name together report only the code, with the Code field.
    if (const auto refusal = refusalIfFound(tx, codeTaken(code), codeTakenMessage, WarehouseField::Code))
        return *refusal;
    // The duplicate-name check exists only on add; updateInTransaction writes the name unchecked.
    if (const auto refusal =
            refusalIfFound(tx, hasRows(QStringLiteral("select * from T_Storage where ckname=?"), {name}),
                           QStringLiteral("仓库名称已存在，请重新输入！"), WarehouseField::Name))
        return *refusal;
    // A failed insert returns an empty Outcome and commitAdd is never reached.
    if (!ExecuteSQL(QStringLiteral("insert into T_Storage (cknum,ckname,rem,py) values (?,?,?,?)"),
                    {code, name, input.rem, GetPinyin(input.name, 2, 255)}))
        return {};
    return commitAdd<WarehouseField>(tx, WarehouseModule, QStringLiteral("新增仓库：") + name);
}

Outcome updateInTransaction(qint64 autoid, const WarehouseInput &input, const QString &originalCode,
                            bool codeEditable)
{
    const QString code = input.code.trimmed();
    Transaction tx;
    // Example: originalCode "01" and a typed " 01 " trim to "01". Nothing differs, so no duplicate
    // check runs. With codeEditable false the code is written without any check.
    if (codeEditable && code != originalCode) {
        if (const auto refusal = refusalIfFound(tx, codeTaken(code), codeTakenMessage, WarehouseField::Code))
            return *refusal;
    }
    // The update, the log row and the commit run in this order, and || stops at the first false. A
    // failed update therefore writes no log, and nothing is committed unless both succeed.
    if (!ExecuteSQL(QStringLiteral("update T_Storage set cknum=?,ckname=?,rem=?,py=? where Autoid=?"),
                    {code, input.name.trimmed(), input.rem, GetPinyin(input.name, 2, 255), autoid})
        || !WriteLog(WarehouseModule, QStringLiteral("修改"), QString()) || !tx.commit())
        return {};
    // A successful update reports the row's autoid, the id it was given.
    return Outcome::done(autoid);
}

} // namespace

bool WarehouseCodeLocked(const QString &code)
{
    const QString c = code.trimmed();
    // The messages are left empty because only the yes/no of AnyUsage is used. Unlike
    // deleteChecks, the opening stock is checked whatever SysStat says.
    return AnyUsage({{QStringLiteral("select cknum from Stockpile where cknum=?"), {c}, {}},
                     {QStringLiteral("select cknum from V_GoodsAllList where cknum=?"), {c}, {}},
                     {QStringLiteral("select cknum from FirstStockpile where cknum=?"), {c}, {}}});
}

SaveWarehouseResult AddWarehouse(const WarehouseInput &input)
{
    // The transaction is passed as a lambda rather than run here, so reportSave decides whether
    // and when it runs once it has the result of missingInput.
    return reportSave(missingInput(input), [&] { return addInTransaction(input); });
}

SaveWarehouseResult UpdateWarehouse(qint64 autoid, const WarehouseInput &input, const QString &originalCode,
                                    bool codeEditable)
{
    return reportSave(missingInput(input),
                      [&] { return updateInTransaction(autoid, input, originalCode, codeEditable); });
}

DeleteWarehouseResult DeleteWarehouse(qint64 autoid, const QString &code, const QString &name)
{
    // deleteChecks reads SysStat now, at the moment of the delete, on the trimmed code.
    return DeleteMasterRecord(recordDelete(QStringLiteral("T_Storage"), autoid,
                                           deleteChecks(code.trimmed()), QStringLiteral("仓库"), name,
                                           WarehouseModule, QStringLiteral("删除仓库：")));
}
