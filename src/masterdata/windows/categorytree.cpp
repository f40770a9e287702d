/*
 * Fills and reads the category trees used by lists and selectors. The first time a tree is built,
 * a handler is connected once that swaps a node's icon between its normal and selected picture as
 * the current node moves. The picture indexes and the category code live in item data roles.
 * BuildCategoryTree reloads every row in Autoid order with signals blocked. addChildCategoryNode
 * makes a single new node. selectedCategory turns a node back into trimmed database values.
 */
#include "masterdata/windows/categorytree.h"

#include "masterdata/categories.h"
#include "shell/dataaccess.h"
#include "shell/windows/sharedwidgets.h"

#include <QTreeWidget>

namespace {
void showImage(QTreeWidgetItem *node, bool selected)
{
    if (!node)
        return;
    const QVariant image = node->data(0, selected ? CategorySelectedImageRole : CategoryImageRole);
    // A node with no picture data, or with an index outside categoryImages, keeps the icon it has.
    if (image.isValid() && image.toInt() >= 0 && image.toInt() < categoryImages().size())
        node->setIcon(0, categoryImages().at(image.toInt()));
}

// A node shows its "selected" picture while it is the current one.
void followSelection(QTreeWidget *tree)
{
    // The property marks a tree that already has the handler, so rebuilding the same tree doesn't
    // connect a second one.
    if (tree->property("categoryImagesFollow").toBool())
        return;
    tree->setProperty("categoryImagesFollow", true);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                         showImage(previous, false);
                         showImage(current, true);
                     });
}
} // namespace

bool BuildCategoryTree(QTreeWidget *tree, const QString &table)
{
    followSelection(tree);
    const QString t = categoryTableName(table);
    SqlQuery q;
    // An empty table name or a failed query leaves ok false; the loop then adds nothing and the
    // tree stays empty after clear.
    const bool ok = !t.isEmpty() && OpenSQL(q, QStringLiteral("select * from %1 order by Autoid").arg(t));
    tree->setUpdatesEnabled(false);
    // Signals stay blocked through clear and fill so currentItemChanged doesn't fire for each
    // node; callers choose the current node afterwards.
    const bool blocked = tree->blockSignals(true);
    tree->clear();
    // A child is attached only if its parent node already exists, which relies on parents having
    // the smaller Autoid. A row read before its parent's row is dropped.
    for (q.first(); ok && !q.eof(); q.next()) {
        const QString parent = q.text(QStringLiteral("Pnum"));
        if (parent == RootParentCode)
            AddCategoryNode(tree, nullptr, q);
        else if (QTreeWidgetItem *node = FindCategoryNode(tree, parent))
            AddCategoryNode(tree, node, q);
    }
    tree->blockSignals(blocked);
    tree->setUpdatesEnabled(true);
    return ok;
}

QTreeWidgetItem *addChildCategoryNode(QTreeWidgetItem *parent, const QString &name, const QString &code)
{
    if (!parent)
        return nullptr;
    auto *node = new QTreeWidgetItem(parent);
    node->setText(0, name);
    node->setData(0, CategoryCodeRole, code);
    // showImage reads picture 0 as the normal icon and picture 1 as the selected icon; the new
    // node starts unselected, so it shows picture 0.
    node->setData(0, CategoryImageRole, 0);
    node->setData(0, CategorySelectedImageRole, 1);
    node->setIcon(0, categoryImages().at(0));
    return node;
}

QString categoryCodeOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, CategoryCodeRole).toString() : QString();
}

CategoryRow selectedCategory(const QString &table, const QTreeWidgetItem *node)
{
    const QString code = categoryCodeOf(node);
    if (const auto row = categoryByCode(table, code))
        return {row->code.trimmed(), row->parent.trimmed(), row->name.trimmed()};
    // The code is kept without trimming, and the parent is left empty.
    return {code, QString(), node ? node->text(0).trimmed() : QString()};
}
