#include "masterdata/warehouses.h"

#include "masterdata/masterrecords.h"
#include "masterdata/pinyin.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"

#include <optional>

namespace {
const QString codeTakenMessage = QStringLiteral("仓库编号已存在，请重新输入！");
const QString inUseMessage = QStringLiteral("该仓库已在业务中使用，无法删除!");

// What one transaction found; messages are shown after it has ended.
struct Outcome
{
    enum Kind { Done, Refused, Failed } kind = Failed;
    QString message;
    WarehouseField focus = WarehouseField::None;
    qint64 autoid = 0;
};

Outcome refused(const QString &message, WarehouseField focus = WarehouseField::None)
{
    return {Outcome::Refused, message, focus, 0};
}

// What keeps a warehouse from being deleted, in the order they are told.
QList<UsageCheck> deleteChecks(const QString &code)
{
    QList<UsageCheck> checks;
    // Before the start of use the opening stock is not in Stockpile yet.
    if (!SettingFlag(QStringLiteral("SysStat")))
        checks.append({QStringLiteral("select cknum from FirstStockpile where cknum=?"), {code},
                       QStringLiteral("该仓库存在期初数据，无法删除!")});
    checks.append({QStringLiteral("select cknum from Stockpile where cknum=?"), {code}, inUseMessage});
    checks.append({QStringLiteral("select cknum from V_GoodsAllList where cknum=?"), {code}, inUseMessage});
    return checks;
}

// Shows what the outcome asks for and turns it into the window's answer.
SaveWarehouseResult report(const Outcome &o)
{
    switch (o.kind) {
    case Outcome::Done:
        return {true, WarehouseField::None, o.autoid};
    case Outcome::Refused:
        ShowMsg(2, 1, o.message);
        return {false, o.focus, 0};
    case Outcome::Failed:
        break;
    }
    ShowMsg(3, 1, QStringLiteral("保存失败,请关闭程序后再试"));
    return {};
}

// Code and name present. A code of blanks is no code; the name is taken
// as typed.
std::optional<Outcome> missingInput(const WarehouseInput &input)
{
    if (input.code.trimmed().isEmpty())
        return refused(QStringLiteral("请输入仓库编号！"), WarehouseField::Code);
    if (input.name.isEmpty())
        return refused(QStringLiteral("请输入仓库名称！"), WarehouseField::Name);
    return std::nullopt;
}

Outcome addInTransaction(const WarehouseInput &input)
{
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    Transaction tx;
    const int codeTaken = hasRows(QStringLiteral("select * from T_Storage where cknum=?"), {code});
    if (codeTaken < 0)
        return {};
    if (codeTaken > 0)
        return tx.commit() ? refused(codeTakenMessage, WarehouseField::Code) : Outcome{};
    const int nameTaken = hasRows(QStringLiteral("select * from T_Storage where ckname=?"), {name});
    if (nameTaken < 0)
        return {};
    if (nameTaken > 0)
        return tx.commit() ? refused(QStringLiteral("仓库名称已存在，请重新输入！"), WarehouseField::Name) : Outcome{};
    if (!ExecuteSQL(QStringLiteral("insert into T_Storage (cknum,ckname,rem,py) values (?,?,?,?)"),
                    {code, name, input.rem, GetPinyin(input.name, 2, 255)}))
        return {};
    SqlQuery q;
    if (!OpenSQL(q, QStringLiteral("select last_insert_rowid() as id")))
        return {};
    const qint64 autoid = q.value(QStringLiteral("id")).toLongLong();
    if (!WriteLog(WarehouseModule, QStringLiteral("新增"), QStringLiteral("新增仓库：") + name) || !tx.commit())
        return {};
    return {Outcome::Done, {}, WarehouseField::None, autoid};
}

Outcome updateInTransaction(qint64 autoid, const WarehouseInput &input, const QString &originalCode,
                            bool codeEditable)
{
    const QString code = input.code.trimmed();
    Transaction tx;
    if (codeEditable && code != originalCode) {
        const int taken = hasRows(QStringLiteral("select * from T_Storage where cknum=?"), {code});
        if (taken < 0)
            return {};
        if (taken > 0)
            return tx.commit() ? refused(codeTakenMessage, WarehouseField::Code) : Outcome{};
    }
    if (!ExecuteSQL(QStringLiteral("update T_Storage set cknum=?,ckname=?,rem=?,py=? where Autoid=?"),
                    {code, input.name.trimmed(), input.rem, GetPinyin(input.name, 2, 255), autoid})
        || !WriteLog(WarehouseModule, QStringLiteral("修改"), QString()) || !tx.commit())
        return {};
    return {Outcome::Done, {}, WarehouseField::None, autoid};
}

} // namespace

bool WarehouseCodeLocked(const QString &code)
{
    const QString c = code.trimmed();
    for (const char *sql : {"select cknum from Stockpile where cknum=?", "select cknum from V_GoodsAllList where cknum=?",
                            "select cknum from FirstStockpile where cknum=?"}) {
        if (hasRows(QString::fromLatin1(sql), {c}) != 0)
            return true;
    }
    return false;
}

SaveWarehouseResult AddWarehouse(const WarehouseInput &input)
{
    if (const auto missing = missingInput(input))
        return report(*missing);
    return report(addInTransaction(input));
}

SaveWarehouseResult UpdateWarehouse(qint64 autoid, const WarehouseInput &input, const QString &originalCode,
                                    bool codeEditable)
{
    if (const auto missing = missingInput(input))
        return report(*missing);
    return report(updateInTransaction(autoid, input, originalCode, codeEditable));
}

DeleteWarehouseResult DeleteWarehouse(qint64 autoid, const QString &code, const QString &name)
{
    MasterDelete d;
    d.table = QStringLiteral("T_Storage");
    d.autoid = autoid;
    d.checks = deleteChecks(code.trimmed());
    d.question = deleteQuestion(QStringLiteral("仓库"), name);
    d.logModule = WarehouseModule;
    d.logDetail = QStringLiteral("删除仓库：") + name.trimmed();
    switch (DeleteMasterRecord(d)) {
    case MasterDeleteResult::Deleted:
        return DeleteWarehouseResult::Deleted;
    case MasterDeleteResult::Refused:
        return DeleteWarehouseResult::Refused;
    case MasterDeleteResult::Cancelled:
        return DeleteWarehouseResult::Cancelled;
    case MasterDeleteResult::Failed:
        break;
    }
    return DeleteWarehouseResult::Failed;
}
