/*
 * Keeps the settlement accounts of `T_bankkey`. `AddAccount` and `UpdateAccount` first check that
 * a code and name are present. They then work inside one `Transaction`: code uniqueness, the
 * balance text through `AccountBalanceRefusal`, the write with its pinyin, the log and the commit.
 * `usageChecks` lists every query that finds an account code in use: the money ledger view first,
 * then each table with a column ending in "banknum". `AccountInUse`, `AccountCodeLocked` and
 * `DeleteAccount` all rely on that list. The "SysStat" setting, once set, stops balance edits and
 * refuses deleting an account whose balance is not 0.
 */
#include "masterdata/accounts.h"

#include "masterdata/masterrecords.h"
#include "masterdata/pinyin.h"
#include "shell/dataaccess.h"
#include "shell/figurerange.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"

#include <optional>

namespace {
// These messages are shared by several checks in this file.
const QString codeTakenMessage = QStringLiteral("账户编号已存在，请重新输入！");
const QString inUseMessage = QStringLiteral("该结算账户已在业务中使用，无法删除!");
const QString deleteFailedMessage = QStringLiteral("删除失败，数据库连接错误！");

using Outcome = SaveOutcome<AccountField>;

// Code and name present. A code of blanks is no code; the name is taken
// as typed.
std::optional<Outcome> missingInput(const AccountInput &input)
{
    return missingCodeOrName<AccountField>(input.code, QStringLiteral("请输入账户编码！"), input.name,
                                           QStringLiteral("请输入账户名称！"));
}

// The opening balance as typed; half-typed numbers read as 0.
double openingBalance(const QString &text) { return NormalizeNumberText(text.trimmed()).toDouble(); }

// The refusal names the balance field, so it is that field the dialog points at.
Outcome badBalance(const QString &message) { return Outcome::refused(message, AccountField::Balance); }

// What names an account by its code, the money ledger first: every table
// with an account-code column (the bills of every kind, those added later
// too), but not the settings' default account nor the account table. Empty
// when the tables cannot be read.
std::optional<QList<UsageCheck>> usageChecks(const QString &code)
{
    // Every check carries the same in-use message, so the ledger-first order only decides which
    // query runs first.
    QList<UsageCheck> checks{{QStringLiteral("select banknum from V_BankAllList where banknum=?"), {code}, inUseMessage}};
    // "%banknum" is a LIKE pattern over column names, so any column ending in "banknum" counts, in
    // tables added later too.
    const auto columns =
        ColumnsLike(QStringLiteral("%banknum"),
                    {QStringLiteral("t_bankkey"), QStringLiteral("syssetup"), QStringLiteral("v_bankalllist")});
    // An unreadable column list yields nullopt. `AccountInUse` then treats the account as in use,
    // and `DeleteAccount` fails.
    if (!columns)
        return std::nullopt;
    for (const TableColumn &c : *columns) {
        // Table and column names go into the SQL text rather than as parameters, so one name
        // `PlainIdentifier` rejects abandons the whole list.
        if (!PlainIdentifier(c.table) || !PlainIdentifier(c.column))
            return std::nullopt;
        // For a table T_x with column banknum this gives "select banknum from T_x where banknum=?"
        // with the code bound.
        checks.append({QStringLiteral("select %2 from %1 where %2=?").arg(c.table, c.column), {code}, inUseMessage});
    }
    return checks;
}

Outcome addInTransaction(const AccountInput &input)
{
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    Transaction tx;
    // A taken code is refused before the balance is looked at, so it is the first error shown.
    if (const auto refusal = refusalIfFound(tx, hasRows(QStringLiteral("select * from T_bankkey where num=?"), {code}),
                                            codeTakenMessage, AccountField::Code))
        return *refusal;
    if (const auto refusal = AccountBalanceRefusal(input.balance))
        return refusedIn(tx, badBalance(*refusal));
    const double balance = openingBalance(input.balance);
    // A new account's current balance starts equal to its opening balance. The code and name are
    // stored trimmed, while the pinyin is taken from the name as typed.
    if (!ExecuteSQL(QStringLiteral("insert into T_bankkey (num,Bankkey,keynum,orgbalance,balance,rem,py) "
                                   "values (?,?,?,?,?,?,?)"),
                    {code, name, input.keynum.trimmed(), balance, balance, input.rem, GetPinyin(input.name, 2, 255)}))
        return {};
    return commitAdd<AccountField>(tx, AccountDialogModule, QStringLiteral("新增结算账户：") + name);
}

Outcome updateInTransaction(qint64 autoid, const AccountInput &input, const QString &originalCode)
{
    Transaction tx;
    SqlQuery stored;
    // The stored code and balance are read inside the transaction; a missing row gives an empty
    // outcome.
    if (!OpenSQL(stored, QStringLiteral("select num,balance from T_bankkey where Autoid=?"), {autoid}) || stored.isEmpty())
        return {};
    // A code the ledger, a bill or the start of use holds stays as it is, so
    // nothing is left naming a code that no account has.
    const QString storedCode = stored.text(QStringLiteral("num"));
    QString code = input.code.trimmed();
    // A locked code is kept silently rather than refused, so the rest of the edit is still saved.
    if (code != storedCode && AccountCodeLocked(storedCode, stored.number(QStringLiteral("balance"))))
        code = storedCode;
    // Uniqueness is checked only when the code differs from the one the dialog started with.
    if (code != originalCode) {
        if (const auto refusal =
                refusalIfFound(tx, TakenByOther(QStringLiteral("T_bankkey"), QStringLiteral("num"), code, autoid),
                               codeTakenMessage, AccountField::Code))
            return *refusal;
    }
    QString sql = QStringLiteral("update T_bankkey set num=?,Bankkey=?,keynum=?,rem=?,py=?");
    QVariantList params{code, input.name.trimmed(), input.keynum.trimmed(), input.rem, GetPinyin(input.name, 2, 255)};
    // After the start of use the balance comes from the ledger.
    if (!SettingFlag(QStringLiteral("SysStat"))) {
        if (const auto refusal = AccountBalanceRefusal(input.balance))
            return refusedIn(tx, badBalance(*refusal));
        const double balance = openingBalance(input.balance);
        sql += QStringLiteral(",orgbalance=?,balance=?");
        params << balance << balance;
    }
    // The Autoid goes last because the where clause is appended after the set list.
    params << autoid;
    // A failed update, log or commit gives an empty outcome.
    if (!ExecuteSQL(sql + QStringLiteral(" where Autoid=?"), params)
        || !WriteLog(AccountDialogModule, QStringLiteral("修改"), QString()) || !tx.commit())
        return {};
    return Outcome::done(autoid);
}
} // namespace

std::optional<QString> AccountBalanceRefusal(const QString &text)
{
    // Digits past the range are a number too large, not text that is none;
    // "1e3" or "9,999" is none, never read as another figure.
    switch (ReadFigureText(text).kind) {
    case FigureText::OutOfRange:
        return figureRangeWords(AccountBalanceCaption);
    case FigureText::NotFigure:
        return QStringLiteral("期初余额必须是数字！");
    case FigureText::Figure:
        break;
    }
    return std::nullopt;
}

bool EnsureCashAccount()
{
    // `hasRows` gives a positive count when found, 0 when absent and a negative value on failure.
    // An existing account therefore means true, and a failed read means false without inserting.
    const int found = hasRows(QStringLiteral("select * from T_bankkey where num=?"), {CashAccountCode});
    if (found != 0)
        return found > 0;
    // The built-in cash account is inserted with only its code, name and pinyin "XJ".
    return ExecuteSQL(QStringLiteral("insert into T_bankkey (num,Bankkey,py) values (?,?,?)"),
                      {CashAccountCode, CashAccountName, QStringLiteral("XJ")});
}

bool AccountInUse(const QString &code)
{
    const auto checks = usageChecks(code.trimmed());
    // Tables that cannot be read count as use, so an unknown state never frees a code.
    return !checks || AnyUsage(*checks);
}

// Locked when the code is the cash account, when it is used anywhere, or when the start of use is
// set and the balance is not 0.
bool AccountCodeLocked(const QString &code, double balance)
{
    if (code.trimmed() == CashAccountCode)
        return true;
    if (AccountInUse(code))
        return true;
    return SettingFlag(QStringLiteral("SysStat")) && balance != 0;
}

bool AccountCodeTaken(const QString &code, qint64 exceptAutoid)
{
    // Any nonzero result from `TakenByOther` counts as taken.
    return TakenByOther(QStringLiteral("T_bankkey"), QStringLiteral("num"), code.trimmed(), exceptAutoid) != 0;
}

SaveAccountResult AddAccount(const AccountInput &input)
{
    return reportSave(missingInput(input), [&] { return addInTransaction(input); });
}

SaveAccountResult UpdateAccount(qint64 autoid, const AccountInput &input, const QString &originalCode)
{
    return reportSave(missingInput(input), [&] { return updateInTransaction(autoid, input, originalCode.trimmed()); });
}

DeleteAccountResult DeleteAccount(qint64 autoid)
{
    SqlQuery row;
    // A failed read reports `Failed`, while a row that is gone reports `Refused` with its own
    // message.
    if (!OpenSQL(row, QStringLiteral("select num,Bankkey from T_bankkey where Autoid=?"), {autoid})) {
        ShowMsg(3, 1, deleteFailedMessage);
        return DeleteAccountResult::Failed;
    }
    if (row.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("无账户数据！"));
        return DeleteAccountResult::Refused;
    }
    const QString code = row.text(QStringLiteral("num")).trimmed();
    const QString name = row.text(QStringLiteral("Bankkey"));
    // The usage checks are built before anything is asked, so an unreadable schema fails the
    // delete instead of skipping those checks.
    const auto inUse = usageChecks(code);
    if (!inUse) {
        ShowMsg(3, 1, deleteFailedMessage);
        return DeleteAccountResult::Failed;
    }

    MasterDelete d;
    d.table = QStringLiteral("T_bankkey");
    d.autoid = autoid;
    // The cash account is recognised by both trimmed code and trimmed name on this Autoid.
    d.checks.append({QStringLiteral("select Autoid from T_bankkey where Autoid=? and trim(num)=? and trim(Bankkey)=?"),
                     {autoid, CashAccountCode, CashAccountName},
                     QStringLiteral("现金账户是系统内置账户，不能删除！")});
    d.checks.append(*inUse);
    if (SettingFlag(QStringLiteral("SysStat")))
        d.checks.append({QStringLiteral("select Autoid from T_bankkey where Autoid=? and coalesce(balance,0)<>0"), {autoid},
                         QStringLiteral("该账户中余额不为0 ，不能删除！")});
    // The question shows the name as stored, while the log records it trimmed.
    d.question = QStringLiteral("确认删除 \" ") + name + QStringLiteral(" \" 账户吗？");
    d.logModule = AccountListModule;
    d.logDetail = QStringLiteral("删除结算账户：") + name.trimmed();
    d.failureText = deleteFailedMessage;
    return DeleteMasterRecord(d);
}
