/*
 * Manages the program's users and their rights over the Users table and the per-user module rows
 * in UserMod. That covers the delete checks, add and edit, the rights editor, changing a password
 * and unlocking. Every change that spans several statements goes through runInTransaction, so the
 * rows and the log entry are kept or dropped together, and any message is shown only afterwards. A
 * new user's UserMod rows are copied from Admin's rows. Each right is held as cell text
 * (RightGranted, RightRefused or RightNotApplicable). A rename of the logged-in user is carried
 * into loginContext once the save has committed.
 */
#include "shell/users.h"

#include "platform/programexit.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/password.h"
#include "shell/prompter.h"
#include "shell/rights.h"

#include <QStringList>

#include <functional>

namespace {
// Module name under which every WriteLog entry from this file is filed.
const QString logModule = QStringLiteral("用户管理");
// Sortname value of the system-management rows in UserMod, which an operator's restrictions
// target.
const QString systemModules = QStringLiteral("系统管理");

// Runs the writes as one transaction; the guard is gone (committed or rolled
// back) before the caller shows anything.
bool runInTransaction(const std::function<bool()> &work)
{
    Transaction tx;
    // A false from any step skips the commit, so a partial delete or insert is not kept.
    if (!work())
        return false;
    return tx.commit();
}

void showSaveFailure() { ShowInfo(QStringLiteral("保存失败,请关闭程序后再试")); }

// Duplicate names: another Users row with the same name (names compare
// without regard to case).
bool nameTaken(const QString &name, qint64 exceptAutoid, bool *failed)
{
    // The row being edited is excluded by its Autoid, so a user keeping their own name is not a
    // clash.
    SqlQuery q;
    *failed = !OpenSQL(q, QStringLiteral("select Autoid from Users where Username=? and Autoid<>?"),
                       {name, exceptAutoid});
    // A failed query returns false here, so the caller must test *failed as well as the result.
    return !*failed && !q.isEmpty();
}

// The checks shared by add and edit, with their messages.
SaveUserRefusal checkUserInput(const UserInput &input, qint64 exceptAutoid)
{
    // Names are trimmed before every check, so " bob " is checked as "bob".
    const QString name = input.name.trimmed();
    if (name.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("必须输入一个用户名称！"));
        return SaveUserRefusal::EmptyName;
    }
    bool failed = false;
    if (nameTaken(name, exceptAutoid, &failed)) {
        ShowMsg(2, 1, QStringLiteral("该用户名称已存在,请输入其他用户名！"));
        return SaveUserRefusal::DuplicateName;
    }
    // A failed lookup shows no message of its own here and stops the save as Failed.
    if (failed)
        return SaveUserRefusal::Failed;
    // Both boxes are compared after trimming, so "abc " and "abc" count as the same password.
    if (input.password.trimmed() != input.password2.trimmed()) {
        ShowMsg(2, 1, QStringLiteral("您输入的密码不一致，请重新输入！"));
        return SaveUserRefusal::PasswordsDiffer;
    }
    return SaveUserRefusal::None;
}

// Sets IsRun on every system-management row of the user. Used when an account becomes an operator
// or is raised back to admin.
bool setSystemModulesRun(const QString &user, const QString &cell)
{
    return ExecuteSQL(QStringLiteral("update UserMod set IsRun=? where Username=? and Sortname=?"),
                      {cell, user, systemModules});
}

// The eight right columns the bulk grant and refuse walk. The function-local static is built on
// the first call.
const QStringList &rightColumns()
{
    static const QStringList columns = {QStringLiteral("IsFind"), QStringLiteral("IsAdd"),   QStringLiteral("IsEdit"),
                                        QStringLiteral("IsDel"),  QStringLiteral("IsRun"),   QStringLiteral("IsPrint"),
                                        QStringLiteral("IsOut"),  QStringLiteral("IsTabRow")};
    return columns;
}
} // namespace

// ---------------------------------------------------------------- user list

bool isAdminUser(const QString &name) { return name.trimmed().compare(AdminUserName, Qt::CaseInsensitive) == 0; }

// Trimmed and case-insensitive, the same rule isAdminUser uses.
bool isCurrentUser(const QString &name)
{
    return name.trimmed().compare(loginContext().CurrentUser.trimmed(), Qt::CaseInsensitive) == 0;
}

// The goods view is checked first, and the bank view is queried only when no goods row is found.
// Either query failing gives LookupFailed, so a failed lookup never reads as "no data".
BusinessData businessDataOf(const QString &name)
{
    const QString user = name.trimmed();
    SqlQuery q;
    if (!OpenSQL(q, QStringLiteral("select czy from V_GoodsAllList where czy=? limit 1"), {user}))
        return BusinessData::LookupFailed;
    if (!q.isEmpty())
        return BusinessData::Goods;
    if (!OpenSQL(q, QStringLiteral("select czy from V_BankAllList where czy=? limit 1"), {user}))
        return BusinessData::LookupFailed;
    return q.isEmpty() ? BusinessData::None : BusinessData::Bank;
}

bool mayEditUser(const QString &name)
{
    // Admin's own row may be edited only from a session logged in as Admin. Every other row
    // passes.
    if (isAdminUser(name) && !isAdminUser(loginContext().CurrentUser)) {
        ShowMsg(2, 1, QStringLiteral("Admin 为系统内置账户，"), QStringLiteral("只有用Admin账户登录才可修改！"));
        return false;
    }
    return true;
}

bool mayEditRights(const QString &group)
{
    // An exact comparison of the trimmed group, not case-insensitive like user names.
    if (group.trimmed() == SystemAdminGroup) {
        ShowMsg(2, 1, QStringLiteral("系统管理员为内置账户，拥有所有权限，"), QStringLiteral("无需授权！"));
        return false;
    }
    return true;
}

// The refusals run in a fixed order: Admin, the current user, business data, then the
// confirmation. Only after all of them does the transaction start.
DeleteUserResult deleteUser(qint64 autoid, const QString &name, const QString &group)
{
    const QString user = name.trimmed();
    if (isAdminUser(user)) {
        ShowMsg(3, 1, QStringLiteral("‘Admin’为默认系统管理员账户，"), QStringLiteral("不能删除！"));
        return DeleteUserResult::Refused;
    }
    // Deleting oneself would leave the session without a Users row.
    if (isCurrentUser(user)) {
        ShowMsg(3, 1, QStringLiteral("‘") + user + QStringLiteral("’为当前登录用户，"), QStringLiteral("不能删除！"));
        return DeleteUserResult::Refused;
    }
    switch (businessDataOf(user)) {
    case BusinessData::Goods:
        ShowMsg(3, 1, QStringLiteral("该用户已有业务数据，无法删除！"));
        return DeleteUserResult::Refused;
    case BusinessData::Bank:
        ShowMsg(3, 1, QStringLiteral("该用户已有业务数据，无法删除!"));
        return DeleteUserResult::Refused;
    case BusinessData::LookupFailed:
        return DeleteUserResult::Failed;
    case BusinessData::None:
        break;
    }
    // Any answer other than 1 is treated as cancelling.
    if (ShowMsg(1, 2, QStringLiteral("确认删除用户：“") + user + QStringLiteral("”吗")) != 1)
        return DeleteUserResult::Cancelled;

    // UserMod rows are removed by name and the Users row by Autoid. Because the log write is
    // inside the transaction, a failed log also undoes the delete.
    const bool ok = runInTransaction([&] {
        return ExecuteSQL(QStringLiteral("delete from UserMod where Username=?"), {user})
               && ExecuteSQL(QStringLiteral("delete from Users where Autoid=?"), {autoid})
               && WriteLog(logModule, QStringLiteral("删除"),
                           QStringLiteral("删除用户:") + user + '/' + group.trimmed());
    });
    if (!ok) {
        ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件后再试！"));
        return DeleteUserResult::Failed;
    }
    return DeleteUserResult::Deleted;
}

// ---------------------------------------------------------------- add / edit

SaveUserResult addUser(const UserInput &input)
{
    SaveUserResult result;
    // With 0 as the excluded Autoid, the name is checked against the existing rows, since this
    // user has no row yet.
    result.refusal = checkUserInput(input, 0);
    if (!result.saved())
        return result;
    const QString name = input.name.trimmed();
    const QString group = input.group.trimmed();
    // An empty hash counts as a failure before any transaction begins.
    const QString hash = HashPassword(input.password.trimmed());

    const bool ok = !hash.isEmpty() && runInTransaction([&] {
        // Admin's module list, one row per module, in the order of the rights tree.
        if (!ExecuteSQL(QStringLiteral(
                            "insert into UserMod (Username,Modid,Modname,Sortname,Sortname2,Isadd,IsEdit,Isdel,IsPrint,"
                            "IsTabrow,IsOut,IsRun,Isfind) "
                            "select ?,trim(coalesce(Modid,'')),trim(coalesce(Modname,'')),trim(coalesce(Sortname,'')),"
                            "trim(coalesce(Sortname2,'')),trim(coalesce(Isadd,'')),trim(coalesce(IsEdit,'')),"
                            "trim(coalesce(Isdel,'')),trim(coalesce(IsPrint,'')),trim(coalesce(IsTabrow,'')),"
                            "trim(coalesce(IsOut,'')),trim(coalesce(IsRun,'')),trim(coalesce(Isfind,'')) "
                            "from UserMod where Username=? order by Autoid"),
                        {name, AdminUserName}))
            return false;
        // An operator runs no system command but the backup, and manages no users.
        if (group == OperatorGroup
            && !(setSystemModulesRun(name, RightRefused)
                 && ExecuteSQL(QStringLiteral("update UserMod set Isadd=?,IsEdit=?,Isdel=? "
                                              "where Modname=? and Username=? and Sortname=?"),
                               {RightRefused, RightRefused, RightRefused, QStringLiteral("用户及权限"), name,
                                systemModules})
                 && ExecuteSQL(QStringLiteral("update UserMod set IsRun=? where Modname=? and Username=? and Sortname=?"),
                               {RightGranted, QStringLiteral("数据备份"), name, systemModules})))
            return false;
        // The Users row is written after the UserMod copy, but both are in the same transaction,
        // so neither stays without the other.
        if (!ExecuteSQL(QStringLiteral("insert into Users (Username,Psd,Usermod) values(?,?,?)"), {name, hash, group}))
            return false;
        SqlQuery q;
        // The new Autoid is read back by name inside the transaction. The duplicate check has
        // already made the name unique.
        if (!q.open(QStringLiteral("select Autoid from Users where Username=?"), {name}) || q.isEmpty())
            return false;
        result.autoid = q.value(QStringLiteral("Autoid")).toLongLong();
        return WriteLog(logModule, QStringLiteral("新增"), QStringLiteral("创建用户:") + name + '/' + group);
    });
    if (!ok) {
        showSaveFailure();
        result.refusal = SaveUserRefusal::Failed;
        // The Autoid may have been filled before the log write failed, so it is cleared to match
        // the rolled-back save.
        result.autoid = 0;
    }
    return result;
}

SaveUserResult editUser(qint64 autoid, const QString &oldName, const QString &oldGroup, const UserInput &input)
{
    SaveUserResult result;
    result.refusal = checkUserInput(input, autoid);
    if (!result.saved())
        return result;
    const QString name = input.name.trimmed();
    const QString previous = oldName.trimmed();
    const QString group = input.group.trimmed();
    const QString previousGroup = oldGroup.trimmed();
    // Empty password boxes store the empty password.
    const QString hash = HashPassword(input.password.trimmed());

    const bool ok = !hash.isEmpty() && runInTransaction([&] {
        // UserMod rows are keyed by the name text, so a rename must move them too. This runs first
        // because setSystemModulesRun below looks rows up by the new name.
        if (name != previous
            && !ExecuteSQL(QStringLiteral("update UserMod set Username=? where Username=?"), {name, previous}))
            return false;
        // Only a move between AdminGroup and OperatorGroup changes system-module rights. Any other
        // group change leaves UserMod as it is.
        if (previousGroup == AdminGroup && group == OperatorGroup && !setSystemModulesRun(name, RightRefused))
            return false;
        // Promotion back to admin grants IsRun only. The add/edit/delete refusals an operator got
        // at creation stay in place.
        if (previousGroup == OperatorGroup && group == AdminGroup && !setSystemModulesRun(name, RightGranted))
            return false;
        return ExecuteSQL(QStringLiteral("update Users set Username=?,Psd=?,Usermod=? where Autoid=?"),
                          {name, hash, group, autoid})
               && WriteLog(logModule, QStringLiteral("修改"),
                           QStringLiteral("修改用户:") + name + '/' + group + QStringLiteral(" 资料"));
    });
    if (!ok) {
        showSaveFailure();
        result.refusal = SaveUserRefusal::Failed;
        return result;
    }
    result.autoid = autoid;
    // The session is updated only after the commit. The match is against the old name, so renaming
    // the logged-in user keeps loginContext pointing at their row.
    if (isCurrentUser(previous)) {
        loginContext().CurrentUser = name;
        loginContext().CurrentUserGroup = group;
    }
    return result;
}

// ---------------------------------------------------------------- rights editor

QString toggledRight(const QString &cell)
{
    // Only the granted and refused values flip. Any other cell, such as not-applicable, comes back
    // untouched and untrimmed.
    const QString t = cell.trimmed();
    if (t == RightGranted)
        return RightRefused;
    if (t == RightRefused)
        return RightGranted;
    return cell;
}

bool openUserRights(SqlQuery &query, const QString &user, const QString &node)
{
    // The all-modules node lists every row of the user. Any other node matches rows at either sort
    // level.
    if (node == AllModulesNode)
        return OpenSQL(query, QStringLiteral("select * from UserMod where Username=? order by Autoid"), {user});
    return OpenSQL(query,
                   QStringLiteral("select * from UserMod where (Sortname=? or Sortname2=?) and Username=? "
                                  "order by Autoid"),
                   {node, node, user});
}

bool setAllRights(const QString &user, const QString &node, bool grant)
{
    const QString cell = grant ? RightGranted : RightRefused;
    const bool ok = runInTransaction([&] {
        for (const QString &column : rightColumns()) {
            // The column names are this file's own constants, never typed text.
            QString sql = QStringLiteral("update UserMod set %1=? where Username=? and %1<>?").arg(column);
            QVariantList params{cell, user, RightNotApplicable};
            if (node != AllModulesNode) {
                sql += QStringLiteral(" and (Sortname=? or Sortname2=?)");
                params << node << node;
            }
            if (!ExecuteSQL(sql, params))
                return false;
        }
        return true;
    });
    if (!ok)
        showSaveFailure();
    return ok;
}

bool writeRightChanges(const QList<RightChange> &changes)
{
    const bool ok = runInTransaction([&] {
        for (const RightChange &c : changes) {
            // An empty column name aborts the whole batch, rolling back changes already written in
            // this call.
            const QString column = rightColumn(c.column); // only a known right column reaches the SQL text
            if (column.isEmpty())
                return false;
            if (!ExecuteSQL(QStringLiteral("update UserMod set %1=? where Autoid=?").arg(column), {c.value, c.autoid}))
                return false;
        }
        return true;
    });
    if (!ok)
        showSaveFailure();
    return ok;
}

// Logged separately from writeRightChanges, so the caller decides whether to log after the writes
// succeed.
bool logRightsGranted(const QString &user, const QString &group)
{
    return WriteLog(logModule, QStringLiteral("授权"), QStringLiteral("为用户:") + user + '/' + group + QStringLiteral(" 授权"));
}

// ---------------------------------------------------------------- passwords

PasswordChangeResult changePassword(const QString &oldPassword, const QString &newPassword,
                                    const QString &newPassword2)
{
    SqlQuery q;
    if (!OpenSQL(q, QStringLiteral("select * from Users where Username=?"), {loginContext().CurrentUser}))
        return PasswordChangeResult::Failed;
    // A missing row for the current user is reported the same way as a wrong old password.
    if (q.isEmpty() || !PasswordMatches(q.text(QStringLiteral("Psd")), oldPassword)) {
        ShowMsg(3, 1, QStringLiteral("原始密码错误！"));
        return PasswordChangeResult::WrongOldPassword;
    }
    // Unlike add and edit, the new passwords are compared without trimming.
    if (newPassword != newPassword2) {
        ShowMsg(2, 1, QStringLiteral("新密码两次录入的不相同，请重新输入！"));
        return PasswordChangeResult::NewPasswordsDiffer;
    }
    // Setting an empty password needs an explicit yes. Any other answer cancels with nothing
    // written.
    if (newPassword.isEmpty()
        && AskUser(2, QStringLiteral("确认设置为“空”密码吗"), QStringLiteral("空密码提示")) != 1)
        return PasswordChangeResult::Cancelled;
    const QString hash = HashPassword(newPassword);
    // A single update, so no transaction is needed. The row is addressed by the Autoid read above.
    if (hash.isEmpty()
        || !ExecuteSQL(QStringLiteral("update Users set Psd=? where Autoid=?"), {hash, q.value(QStringLiteral("Autoid"))})) {
        showSaveFailure();
        return PasswordChangeResult::Failed;
    }
    ShowMsg(2, 1, QStringLiteral("密码修改成功，以后请用新密码登陆！"));
    return PasswordChangeResult::Changed;
}

bool unlockWithPassword(const QString &typed)
{
    SqlQuery q;
    // If the session's own row cannot be read, the program closes all connections and exits rather
    // than return to the caller.
    if (!OpenSQL(q, QStringLiteral("select * from Users where Username=?"), {loginContext().CurrentUser}) || q.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("用户数据读取错误，程序将关闭！"), QStringLiteral("请重新登陆！"));
        closeAllConnections();
        ExitProgram(0);
    }
    // The same check as the login, so whatever password logs in also unlocks.
    if (!CheckStoredPassword(q.value(QStringLiteral("Autoid")).toLongLong(), q.text(QStringLiteral("Psd")), typed)) {
        ShowMsg(3, 1, QStringLiteral("密码错误！无法登陆"));
        return false;
    }
    return true;
}
