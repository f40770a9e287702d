#pragma once
#include "tradequeries/reportdescription.h"

class DataGrid;
class QComboBox;
class QFrame;
class QLineEdit;
class QSplitter;
class QTreeWidget;

// A goods category tree at the left of a report's grid, a splitter between
// them, and the quick-search panel of the report header: the pieces a
// report that narrows its rows by category and by typed text puts beside
// its grid.

// Puts the tree (read-only, the selection kept visible) and the grid into a
// splitter where the grid was.
QTreeWidget *addCategoryTreeBeside(DataGrid *grid, const char *objectName);

// Rebuilds the tree from T_GoodsSort in Autoid order (a category whose
// parent comes later is left out), selects and opens the first node. False
// when the categories cannot be read.
bool fillGoodsCategoryTree(QTreeWidget *tree);

// "快速查询：" with the description's quick-search modes (the first chosen)
// and "条件：" with the typed text, in a panel of its own.
struct QuickSearchPanel
{
    QFrame *panel = nullptr;
    QComboBox *mode = nullptr;
    QLineEdit *text = nullptr;
};
QuickSearchPanel makeQuickSearchPanel(QWidget *parent, const QList<QuickSearch> &searches, const char *panelName,
                                      const char *modeName, const char *textName);
