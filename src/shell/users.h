#pragma once
#include <QList>
#include <QString>

class SqlQuery;

// Users of the account set, their rights and passwords. Every rule shows its
// own refusal or failure through the prompter and writes one transaction.

inline const QString AdminUserName = QStringLiteral("Admin");
inline const QString AdminGroup = QStringLiteral("管理员");
inline const QString OperatorGroup = QStringLiteral("操作员");
inline const QString SystemAdminGroup = QStringLiteral("系统管理员"); // built-in, needs no rights
inline const QString AllModulesNode = QStringLiteral("全部模块");

inline const QString RightGranted = QStringLiteral("√");
inline const QString RightRefused = QStringLiteral("ㄨ");
inline const QString RightNotApplicable = QStringLiteral("○");

// ---------------------------------------------------------------- user list

bool isAdminUser(const QString &name); // names compare without regard to case, as in the table
bool isCurrentUser(const QString &name);

// Goods ledger first, then money ledger; the two refusals differ in their "!".
enum class BusinessData { None, Goods, Bank, LookupFailed };
BusinessData businessDataOf(const QString &name);

// Refuses editing Admin unless Admin is logged in (with its message).
bool mayEditUser(const QString &name);
// Refuses granting rights to a built-in system administrator (with its message).
bool mayEditRights(const QString &group);

enum class DeleteUserResult { Deleted, Refused, Cancelled, Failed };
// Checks, asks, then deletes the user's rights, the Users row and logs it.
DeleteUserResult deleteUser(qint64 autoid, const QString &name, const QString &group);

// ---------------------------------------------------------------- add / edit

struct UserInput
{
    QString name;
    QString password;
    QString password2;
    QString group;
};

enum class SaveUserRefusal { None, EmptyName, DuplicateName, PasswordsDiffer, Failed };

struct SaveUserResult
{
    SaveUserRefusal refusal = SaveUserRefusal::None;
    qint64 autoid = 0; // the saved Users row
    bool saved() const { return refusal == SaveUserRefusal::None; }
};

// A new user: Admin's rights copied (restricted for an operator), the Users
// row with the hash of the trimmed password, and the log row.
SaveUserResult addUser(const UserInput &input);
// Changes the row `autoid` that held oldName/oldGroup. A rename moves the
// rights rows; a group change opens or closes the system modules. Renaming or
// regrouping the logged-in user updates the login context.
SaveUserResult editUser(qint64 autoid, const QString &oldName, const QString &oldGroup, const UserInput &input);

// ---------------------------------------------------------------- rights editor

// A double click turns granted into refused and back; "○", empty cells and
// any other text stay as they are.
QString toggledRight(const QString &cell);

// The user's rights rows: every row for the root node, else the rows whose
// first or second level is the node.
bool openUserRights(SqlQuery &query, const QString &user, const QString &node);

// 全选 (grant) and 全清 (refuse) over the node's rows, "○" cells untouched.
bool setAllRights(const QString &user, const QString &node, bool grant);

struct RightChange
{
    qint64 autoid = 0;
    QString column; // a right column of UserMod
    QString value;
};
// Writes pending double-click changes in one batch; false (with the save
// failure message) when nothing was written.
bool writeRightChanges(const QList<RightChange> &changes);

bool logRightsGranted(const QString &user, const QString &group);

// ---------------------------------------------------------------- passwords

enum class PasswordChangeResult { Changed, WrongOldPassword, NewPasswordsDiffer, Cancelled, Failed };
// Old and new passwords are taken exactly as typed.
PasswordChangeResult changePassword(const QString &oldPassword, const QString &newPassword,
                                    const QString &newPassword2);

// The lock screen's check of the current user's password. When the user's row
// cannot be read the program ends (both connections closed).
bool unlockWithPassword(const QString &typed);
