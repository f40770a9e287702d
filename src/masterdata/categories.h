#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// Category trees of goods, customers and suppliers: the root "00", each
// level two more digits, at most 99 children per category.

inline const QString RootCategoryCode = QStringLiteral("00");
inline const QString RootParentCode = QStringLiteral("0");
inline constexpr int MaxChildCategories = 99;

// The three category tables as the database names them ("T_goodssort" ->
// "T_GoodsSort"); empty for any other name, so no other table can be named.
QString categoryTableName(const QString &table);

struct CategoryRow
{
    QString code;   // Snum
    QString parent; // Pnum
    QString name;   // Sortname
};

// The row of a code; nullopt when there is none or it cannot be read.
std::optional<CategoryRow> categoryByCode(const QString &table, const QString &code);
// Number of children of a category; -1 when it cannot be counted.
int categoryChildCount(const QString &table, const QString &parent);

// Appends the root "00" named "全部类别" when the table has none (a list
// window's first step). False when the check or the append failed.
bool EnsureCategoryRoot(const QString &table);

// The code of a new child of `parent`: the serial after the most recently
// created child (`lastChild`, empty when there is none); when that would
// pass 99 or is taken already, the lowest free serial. Empty when all 99
// serials are in `children` (or it holds 99 codes, whatever they are).
QString nextCategoryCode(const QString &parent, const QString &lastChild, const QStringList &children);

enum class AddCategoryResult {
    Added,
    DuplicateName, // a sibling has the name already
    Full,          // the parent has all 99 children
    Failed,
};
struct AddedCategory
{
    AddCategoryResult result = AddCategoryResult::Failed;
    QString code;
};

// Adds a child named `name` (trimmed by the caller) under `parent` with
// its log row (module `logModule`), all or nothing. Shows the refusal or
// failure message itself.
AddedCategory AddCategoryRow(const QString &table, const QString &parent, const QString &name,
                             const QString &logModule);
