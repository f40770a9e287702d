#pragma once
#include "masterdata/windows/basemodselfrm.h"
#include "shell/dataaccess.h"

class QCheckBox;
class QComboBox;
class QTreeWidgetItem;

// "商品选择": picks one goods item, or ticks several for 多选加入, showing
// the enabled goods of a category with their stock in the given warehouse
// (or over all warehouses). Ticks live in the grid only; nothing is written
// to T_Goods.
class TSel_goodsfrm : public TBaseModSelfrm
{
    Q_OBJECT
public:
    // warehouseCode: the quantities of that warehouse, which cannot be
    // changed here; empty lets the user pick one (all warehouses first).
    TSel_goodsfrm(const QString &warehouseCode, bool multiSelect, QWidget *parent = nullptr);

    QComboBox *FindCk = nullptr;   // the warehouse
    QCheckBox *cb1 = nullptr;      // 全选
    QPushButton *Btsome = nullptr; // 多选加入

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand};   // the rows of the grid
    SqlQuery ADOTarget;   // where 新增商品 writes; holds no rows

    // Window state: the warehouse, the selected category.
    QString CkNum;
    QString CkName;
    QString SelSnum = QStringLiteral("00");
    QString SelPnum;
    QString SelSortname;
    bool MultiSelect = false;

    void BtselClick() override;
    void BtaddClick() override;
    void BtaddlbClick() override;
    void Edit1Change(const QString &text) override;

public slots:
    void BtsomeClick();
    void cb1Click(bool checked);

protected:
    void FormShow() override;

private:
    void categorySelected(QTreeWidgetItem *node);
    void warehouseChanged(int index);
    // Reloads the grid for the category, warehouse, mode and search text.
    void loadRows(const QString &category);
    // The category condition of a search: none while the root "全部商品" is selected.
    QString searchCategory() const;
};

// Shows the goods selector; goodsCode becomes the chosen goodsnum, or empty
// when cancelled or after 多选加入 (whose codes are in SelectedGoods and
// SelectedGoodsCount).
void SelectGoods(const QString &caller, const QString &warehouseCode, bool multiSelect, QString &goodsCode);
