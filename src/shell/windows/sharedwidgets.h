#pragma once
#include <QChar>
#include <QIcon>
#include <QList>
#include <QString>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class SqlQuery;

// Longest text a quick-find or search edit takes: enough for any code, name
// or initials, and far below what a LIKE pattern of SQLite may hold.
constexpr int MaxSearchTextLength = 100;

// Node handed to the add-category dialog by the 新增类别 buttons.
extern QTreeWidgetItem *CategoryTreeNode;

// Roles of a category node: its code, and the picture indexes (into
// categoryImages()) it shows normally and while selected.
inline constexpr int CategoryCodeRole = Qt::UserRole;
inline constexpr int CategoryImageRole = Qt::UserRole + 1;
inline constexpr int CategorySelectedImageRole = Qt::UserRole + 2;

// FilterNumericKey applied to the edit's text, caret and selection;
// key becomes QChar(0) when refused.
void FilterEditKey(QLineEdit *edit, QChar &key, int kind, int decimals);
// Refuses typed characters through FilterEditKey for the edit's lifetime.
// Calling it again on the same edit changes kind and decimals.
void installNumericKeyFilter(QLineEdit *edit, int kind, int decimals);

// The category pictures: 0 closed folder, 1 open folder, 2 top category.
const QList<QIcon> &categoryImages();

// Adds a node for the current row of a category query (SortName, snum,
// Pnum) under parent, or at the top when parent is null.
QTreeWidgetItem *AddCategoryNode(QTreeWidget *tree, QTreeWidgetItem *parent, const SqlQuery &row);
// First node in pre-order whose code equals code exactly, or nullptr.
QTreeWidgetItem *FindCategoryNode(QTreeWidget *tree, const QString &code);
