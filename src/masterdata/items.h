#pragma once
#include "masterdata/masterrecords.h"

#include <QString>

class SqlQuery;

// Income/expense items (T_IOitem) and fee items (T_fare): the checks, saves
// and deletes behind their lists, dialogs and selectors. Bills and the money
// ledger store an item's name, so renaming or deleting an item leaves the
// names already stored alone. Each rule shows its own refusal or failure
// message and tells the window what to do next.

inline const QString IOItemCaption = QStringLiteral("其他收支项目"); // windows and rights
inline const QString IOItemLogModule = QStringLiteral("其它收支项目");
inline const QString FeeItemCaption = QStringLiteral("费用项目");    // windows, rights and log

inline const QString IncomeType = QStringLiteral("收入");
inline const QString ExpenseType = QStringLiteral("支出");

// The type a new item gets from its caller's kind: 1 income, any other
// kind expense.
QString IOItemTypeOfKind(int kind);

enum class ItemField { None, Code, Name };

using SaveItemResult = SaveResult<ItemField>;

using DeleteItemResult = MasterDeleteResult;

// --- income/expense items ---------------------------------------------------

struct IOItemInput
{
    QString code; // as typed
    QString name;
    QString type; // the text of the type list
    QString rem;
};

// The list's rows by code; "数据库连接错误！请重新登录！" when they cannot be read.
bool OpenIOItemList(SqlQuery &query);

// The money ledger names the item, so its code stays as it is. A check
// that cannot be read counts as locked.
bool IOItemCodeLocked(const QString &name);

// Adds an item with its log row, all or nothing. Names may repeat.
SaveItemResult AddIOItem(const IOItemInput &input);
// Writes the row `autoid`; the code is checked for duplicates only when it
// differs from the one stored.
SaveItemResult UpdateIOItem(qint64 autoid, const IOItemInput &input);

// The list's delete: refused while the money ledger names the item, else
// asked, then the row and its log row in one transaction.
DeleteItemResult DeleteIOItem(qint64 autoid, const QString &name);

// The selector's rows: kind 1 income, 0 expense, any other kind all items,
// in creation order, narrowed to code, name or pinyin initials containing
// `find`. False (after the statement's message) when it cannot be read.
bool OpenIOItemChoices(SqlQuery &query, int kind, const QString &find);

// --- fee items ----------------------------------------------------------------

struct FeeItemInput
{
    QString name; // as typed
    QString rem;
};

// The list's rows; "数据库连接错误！请重新登录！" when they cannot be read.
bool OpenFeeItemList(SqlQuery &query);

// Another fee item than `exceptAutoid` (0: any) has this name (trimmed);
// shows the refusal when it has. Used when the name edit is left.
bool FeeItemNameTaken(const QString &name, qint64 exceptAutoid = 0);

SaveItemResult AddFeeItem(const FeeItemInput &input);
// The name is checked for duplicates only when it differs from the one stored.
SaveItemResult UpdateFeeItem(qint64 autoid, const FeeItemInput &input);

// Fee bills keep the name they stored, so nothing refuses the delete.
DeleteItemResult DeleteFeeItem(qint64 autoid, const QString &name);

// The selector's rows in creation order, narrowed to pinyin initials or name
// containing `find`.
bool OpenFeeItemChoices(SqlQuery &query, const QString &find);
