/*
 * Lists goods beside a category tree built from T_GoodsSort, inside the shared category list
 * frame. Choosing a category reloads T_Goods by category code. Typing in quick find reloads by
 * code, name or py within the chosen category. m_searching records which of the two loaded last,
 * and so which count text is shown. Delete acts on the tree or the grid, whichever has the focus.
 * The column layout is loaded on each full reload and saved on close when it has changed.
 */
#include "masterdata/windows/fz_goods.h"

#include "masterdata/goods.h"
#include "masterdata/quickfind.h"
#include "masterdata/windows/fz_goods_add.h"
#include "masterdata/windows/oth_inexcelfrm.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/windows/gridlayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

QPointer<TFz_goods> Fz_goods;

namespace {
CategoryListSetup goodsSetup()
{
    CategoryListSetup s;
    s.categoryTable = QStringLiteral("T_GoodsSort");
    s.recordTable = QStringLiteral("T_Goods");
    s.rootName = QStringLiteral("全部商品");
    s.categoryInUse = QStringLiteral("此商品类型尚有商品使用，不能删除！");
    s.deleteQuestionPrefix = QStringLiteral("  确认删除类别 ");
    s.countChildrenBeforeAdd = true;
    return s;
}

// Shared by category and quick-find loads. The WHERE text from FindConditions goes between the two
// parts, and its values are bound through params().
const QString goodsQuery = QStringLiteral("select * from T_Goods");
const QString goodsOrder = QStringLiteral(" order by goodsnum asc");
} // namespace

TFz_goods::TFz_goods(QWidget *parent) : TCategoryListfrm(goodsSetup(), parent)
{
    setObjectName(QStringLiteral("Fz_goods"));
    setWindowTitle(GoodsModule);
    Fz_goods = this;
    Label1->setText(QStringLiteral("商品资料 "));
    btin->show();
    zdnum->show();
    DBGridEh1->setColumns({
        readOnlyColumn("goodsnum", QStringLiteral("商品编码"), 90),
        readOnlyColumn("goodsname", QStringLiteral("商品名称"), 140),
        readOnlyColumn("spec", QStringLiteral("规格型号"), 90),
        readOnlyColumn("units", QStringLiteral("单位"), 50),
        readOnlyColumn("snum", QStringLiteral("类别编码"), 70),
        readOnlyColumn("sortname", QStringLiteral("类别"), 90),
        readOnlyColumn("Minstock", QStringLiteral("最低库存"), 70),
        readOnlyColumn("Maxstock", QStringLiteral("最高库存"), 70),
        readOnlyColumn("Bar", QStringLiteral("条形码"), 120),
        readOnlyColumn("candi", QStringLiteral("产地"), 80),
        readOnlyColumn("hw", QStringLiteral("货位"), 60),
        readOnlyColumn("defcknum", QStringLiteral("仓库编码"), 70),
        readOnlyColumn("defckname", QStringLiteral("默认仓库"), 90),
        readOnlyColumn("rem", QStringLiteral("备注"), 120),
        readOnlyColumn("jhprice", QStringLiteral("进货参考价"), 80),
        readOnlyColumn("lsprice", QStringLiteral("零售参考价"), 80),
        readOnlyColumn("pfprice", QStringLiteral("批发参考价"), 80),
        readOnlyColumn("vipprice", QStringLiteral("会员客户价"), 80),
        readOnlyColumn("oneprice", QStringLiteral("一级客户价"), 80),
        readOnlyColumn("twoprice", QStringLiteral("二级客户价"), 80),
        readOnlyColumn("treprice", QStringLiteral("三级客户价"), 80),
        yesNoColumn("stop", QStringLiteral("禁用"), 40),
    });
}

TFz_goods::~TFz_goods()
{
    if (Fz_goods == this)
        Fz_goods = nullptr;
}

void TFz_goods::FormShow()
{
    TCategoryListfrm::FormShow();
    loadAll();
}

void TFz_goods::loadAll()
{
    ShowWait(QStringLiteral("正在读取，请稍后...."), 2);
    rebuildCategoryTree(); // selects the first node, which loads the grid
    // The setting can only tick zdnum; it never clears a tick.
    if (SettingFlag(QStringLiteral("Autonum")))
        zdnum->setChecked(true);
    // A template without this list's layout rows gets them from the grid's design.
    CreateDefaultGridLayout(GoodsModule, DBGridEh1);
    LoadGridLayout(GoodsModule, DBGridEh1);
    // Cleared after the saved layout is applied, so closing saves only changes made after this
    // point.
    LayoutChanged = false;
    FormResize();
}

void TFz_goods::FormClose()
{
    TCategoryListfrm::FormClose();
    if (LayoutChanged)
        SaveGridLayout(GoodsModule, DBGridEh1);
}

void TFz_goods::categorySelected()
{
    FindConditions where;
    // SelSnum "00" lists every goods row unfiltered; any other code adds a startsWith condition on
    // snum.
    if (SelSnum != QLatin1String("00"))
        where.startsWith(QStringLiteral("snum"), SelSnum);
    OpenSQL(ADOQuery1, goodsQuery + where.where() + goodsOrder, where.params());
    m_searching = false;
    showRows();
}

void TFz_goods::QfindChange(const QString &text)
{
    FindConditions where;
    // Unlike categorySelected, this asks rootSelected(). The typed text goes into one contains
    // condition over goodsnum, goodsname and py.
    if (!rootSelected())
        where.startsWith(QStringLiteral("Snum"), SelSnum);
    where.contains({QStringLiteral("goodsnum"), QStringLiteral("goodsname"), QStringLiteral("py")}, text);
    OpenSQL(ADOQuery1, goodsQuery + where.where() + goodsOrder, where.params());
    m_searching = true;
    showRows();
}

// The rows into the grid, and the count in the form of the last load.
void TFz_goods::showRows()
{
    showQueryInGrid(DBGridEh1, ADOQuery1);
    // For example, a category 饮料 with 12 rows shows "饮料：共 12 种商品", while a quick find with 12 hits
    // shows "共: 12 种商品". The number itself comes from ADOQuery1 whenever showCount calls the
    // lambda.
    const QString before = m_searching ? QStringLiteral("共: ") : SelSortname + QStringLiteral("：共 ");
    showCount([this, before] {
        return before + QString::number(ADOQuery1.recordCount()) + QStringLiteral(" 种商品");
    });
}

bool TFz_goods::BaddClick()
{
    if (!TCategoryListfrm::BaddClick())
        return false;
    // The selected category's code and name and the zdnum tick go to the dialog; editing passes
    // them empty and false.
    EditGoods(&ADOQuery1, QStringLiteral("add"), objectName(), SelSnum, SelSortname, zdnum->isChecked());
    showRows();
    return true;
}

bool TFz_goods::BeditClick()
{
    if (!TCategoryListfrm::BeditClick())
        return false;
    if (DBGridEh1->rowCount() > 0 && seekGridRow(DBGridEh1, ADOQuery1)) {
        EditGoods(&ADOQuery1, QStringLiteral("edit"), objectName(), QString(), QString(), false);
        showRows();
    }
    return true;
}

bool TFz_goods::BdelClick()
{
    if (!TCategoryListfrm::BdelClick())
        return false;
    // Whichever view has the focus decides what is deleted. With the focus on neither, nothing
    // happens.
    if (treeHasFocus())
        deleteSelectedCategory();
    else if (DBGridEh1->hasFocus())
        deleteCurrentGoods();
    return true;
}

void TFz_goods::deleteCurrentGoods()
{
    if (DBGridEh1->rowCount() == 0 || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("无商品数据！"));
        return;
    }
    const DeleteGoodsResult r =
        DeleteGoods(ADOQuery1.value(QStringLiteral("Autoid")).toLongLong(), ADOQuery1.text(QStringLiteral("goodsnum")),
                    ADOQuery1.text(QStringLiteral("goodsname")));
    if (r != DeleteGoodsResult::Deleted)
        return;
    ADOQuery1.requery();
    // After a delete, the count takes the category form even if a quick find was active; the rows
    // come from requerying the current query.
    m_searching = false; // the category's count, as after a delete
    showRows();
}

bool TFz_goods::BprintClick()
{
    if (!TCategoryListfrm::BprintClick())
        return false;
    PrintList(QStringLiteral("商 品 资 料"));
    return true;
}

bool TFz_goods::BtalClick()
{
    if (!TCategoryListfrm::BtalClick())
        return false;
    // A result of 1 from the column editor reloads the tree, grid and layout.
    if (EditGridColumns(GoodsModule, DBGridEh1, 1) == 1)
        loadAll();
    return true;
}

void TFz_goods::BflashClick()
{
    loadAll();
    DBGridEh1->setFocus();
}

void TFz_goods::btinClick()
{
    // Only a true result from ImportFromExcel reloads the list.
    if (ImportFromExcel(GoodsModule, QStringLiteral("goods"), &ADOQuery1))
        loadAll();
}

void ShowGoodsList(const QString &)
{
    if (Fz_goods) {
        bringMdiChildToFront(Fz_goods);
        return;
    }
    // Otherwise OpenMdiChild opens one. The constructor stores itself in Fz_goods, which
    // placeNewListWindow then positions.
    OpenMdiChild(Fz_goods);
    TbaseMdizlfrm::placeNewListWindow(Fz_goods);
}
