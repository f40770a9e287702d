/*
 * Builds the pieces a report puts beside its grid. The first is a splitter that takes the grid's
 * place in its holder's layout, with a read-only category tree on its left. The second is that
 * tree filled from T_GoodsSort, with its first node chosen quietly. The third is a quick-search
 * frame holding a mode combo and a text edit. Each function returns its new widgets, and the
 * caller connects them to the report.
 */
#include "tradequeries/windows/reporttree.h"

#include "masterdata/windows/categorytree.h"
#include "platform/windows/datagrid.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeWidget>

QTreeWidget *addCategoryTreeBeside(DataGrid *grid, const char *objectName)
{
    QWidget *holder = grid->parentWidget();
    // The splitter is parented to the grid's holder so replaceWidget can put it exactly where the
    // grid sat. When the holder has no layout, the splitter is created but not placed.
    auto *splitter = new QSplitter(Qt::Horizontal, holder);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    auto *tree = new QTreeWidget(splitter);
    tree->setObjectName(QString::fromLatin1(objectName));
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    if (holder && holder->layout())
        holder->layout()->replaceWidget(grid, splitter);
    // Adding the grid to the splitter reparents it. The stretch factors give all extra width to
    // the grid, and the sizes start the tree at 160 pixels against the grid's 640.
    splitter->addWidget(tree);
    splitter->addWidget(grid);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 640});
    return tree;
}

bool fillGoodsCategoryTree(QTreeWidget *tree)
{
    const bool ok = BuildCategoryTree(tree, QStringLiteral("T_GoodsSort"));
    if (QTreeWidgetItem *first = tree->topLevelItem(0)) {
        // Signals are blocked while the first node becomes current, so a handler on current-item
        // changes does not run during the fill. The earlier blocking state is restored rather than
        // forced off.
        const bool blocked = tree->blockSignals(true);
        tree->setCurrentItem(first);
        first->setExpanded(true);
        tree->blockSignals(blocked);
        tree->scrollToItem(first);
    }
    return ok;
}

QuickSearchPanel makeQuickSearchPanel(QWidget *parent, const QList<QuickSearch> &searches, const char *panelName,
                                      const char *modeName, const char *textName)
{
    QuickSearchPanel p;
    p.panel = new QFrame(parent);
    p.panel->setObjectName(QString::fromLatin1(panelName));
    auto *l = new QHBoxLayout(p.panel);
    l->setContentsMargins(0, 0, 0, 0);
    auto *modeLabel = new QLabel(QStringLiteral("快速查询："), p.panel);
    p.mode = new QComboBox(p.panel);
    p.mode->setObjectName(QString::fromLatin1(modeName));
    for (const QuickSearch &s : searches)
        p.mode->addItem(s.item);
    // An empty search list leaves the combo with no current item (-1) instead of pointing at a
    // missing item 0.
    p.mode->setCurrentIndex(searches.isEmpty() ? -1 : 0);
    modeLabel->setBuddy(p.mode);
    auto *textLabel = new QLabel(QStringLiteral("条件："), p.panel);
    p.text = new QLineEdit(p.panel);
    p.text->setObjectName(QString::fromLatin1(textName));
    p.text->setMinimumWidth(120);
    textLabel->setBuddy(p.text);
    l->addWidget(modeLabel);
    l->addWidget(p.mode);
    l->addSpacing(6);
    l->addWidget(textLabel);
    l->addWidget(p.text);
    return p;
}
