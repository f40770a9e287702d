#pragma once
#include "masterdata/categories.h"

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Category trees of the lists, selectors and the category selector.

// Rebuilds the tree from the table in creation order: a row whose parent is
// "0" is a top node, any other row a child of the first node with its
// parent's code, left out when there is none. False when the table cannot
// be read (the tree is then empty).
bool BuildCategoryTree(QTreeWidget *tree, const QString &table);
// The node of a category just added (picture 0, 1 while selected).
QTreeWidgetItem *addChildCategoryNode(QTreeWidgetItem *parent, const QString &name, const QString &code);
// The code a node keeps; empty for no node.
QString categoryCodeOf(const QTreeWidgetItem *node);

// The category a selected node stands for, trimmed, as the lists and
// selectors remember it; a node whose row cannot be read keeps its own code
// and text, with no parent.
CategoryRow selectedCategory(const QString &table, const QTreeWidgetItem *node);
