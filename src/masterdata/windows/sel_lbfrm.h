#pragma once
#include "shell/dataaccess.h"
#include "shell/windows/basewindows.h"

class DataGrid;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The category selector: the tree of one category table and, beside it,
// the children of the selected category. A double-click on a node or a
// child chooses it.
class TSel_lbfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    // table and caption follow from the caller's name (see SelectCategory).
    TSel_lbfrm(const QString &table, const QString &caption, QWidget *parent = nullptr);

    QTreeWidget *TreeView1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QToolButton *btadd = nullptr;
    QToolButton *btedit = nullptr; // no action
    QToolButton *btdel = nullptr;  // no action
    QToolButton *btclose = nullptr;
    QToolButton *btsel = nullptr;
    SqlQuery ADOQuery1; // children of the selected category

public slots:
    void btaddClick();
    void btselClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void nodeSelected(QTreeWidgetItem *node);
    void chooseNode();
    void chooseGridRow();
    void loadChildren();

    QString m_table;
    QString m_code;   // the selected category
    QString m_parent; // and its parent
    bool m_shown = false;
};

// Shows the category selector for the caller: "Fz_goods_add" the goods
// categories ("商品类别选择"), "Fz_gys_add" the supplier and "Fz_kh_add"
// the customer categories. code becomes the chosen category's code, or
// empty. mode is 1 for every caller and changes nothing.
void SelectCategory(int mode, const QString &caller, QString &code);
