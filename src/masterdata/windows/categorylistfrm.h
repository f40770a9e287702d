#pragma once
#include "masterdata/windows/basemdizlfrm.h"

class QTreeWidgetItem;

// The differences between the goods, customer and supplier lists' trees.
struct CategoryListSetup
{
    QString categoryTable;        // "T_GoodsSort", "T_khsort", "T_gysSort"
    QString recordTable;          // "T_Goods", "T_kh", "T_gys"
    QString rootName;             // "全部商品": the node that lists everything and is never deleted
    QString categoryInUse;        // refusal when a record carries exactly the category's code
    QString deleteQuestionPrefix; // text before the quoted name: "  确认删除类别 " / "确认删除类别 "
    bool countChildrenBeforeAdd = false; // the goods list refuses a 100th child before opening the dialog
    bool focusTreeBeforeAdd = false;
};

// A master-data list with a category tree: the root row, the tree, the
// selected category, the category delete and 新增类别.
class TCategoryListfrm : public TbaseMdizlfrm
{
    Q_OBJECT
public:
    TCategoryListfrm(const CategoryListSetup &setup, QWidget *parent = nullptr);

    // The selected category, trimmed; "00" and the root's name at first.
    QString SelSnum;
    QString SelPnum;
    QString SelSortname;

    const CategoryListSetup &setup() const { return m_setup; }
    // The selected node's text is the root's name: searches cover every record.
    bool rootSelected() const;
    bool treeHasFocus() const;

    // Appends the root row when missing, rebuilds the tree, selects and
    // expands the first node (which runs categorySelected).
    void rebuildCategoryTree();
    // The delete of the selected category with its refusals and question;
    // true when it was deleted.
    bool deleteSelectedCategory();

    void BaddlbClick() override;

protected:
    // The list loads the rows of SelSnum (every row for "00"). Qfind has
    // been cleared already.
    virtual void categorySelected() = 0;

private:
    void nodeChanged(QTreeWidgetItem *node);
    CategoryListSetup m_setup;
};
