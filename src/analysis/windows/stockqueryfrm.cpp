/*
 * Serves the current-stock query. The dialog adds three panels to the frame: view (per warehouse
 * or merged), a quantity comparison, and zero-stock mode. Its `conditions()` folds these into
 * `stockQueryConditions`. On each show, the window re-costs queued goods and rebuilds or resets
 * the category tree to the root, category "00". It then clears the quick search and queries with
 * the dialog's conditions alone. Picking a tree node or typing in the quick search queries again
 * through `stockTreeConditions`. A row opens the goods in/out detail for the month to date,
 * narrowed to the row's warehouse only in the split view.
 */
#include "analysis/windows/stockqueryfrm.h"

#include "analysis/goodsreports.h"
#include "analysis/stockquery.h"
#include "analysis/windows/goodsreportwindows.h"
#include "masterdata/windows/categorytree.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridprinter.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/windows/figureedit.h"
#include "shell/windows/printers.h"
#include "shell/windows/sharedwidgets.h"
#include "tradebills/recostdb.h"
#include "tradequeries/windows/reporttree.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// This is the caption of the tree's all-goods node; `QfindChange` recognises that node by
// comparing its text with this.
const QString StockAllGoodsCaption = QStringLiteral("全部商品");

// Quantity, price and amount decimals come from the login context and are handed to the statement
// builder at each query.
ReportDecimals stockDecimals()
{
    const LoginContext &c = loginContext();
    return {c.QtyDecimals, c.PriceDecimals, c.AmountDecimals};
}

// Builds one labelled dialog row and returns its layout through `row`, so the caller can append
// its editors. The fixed minimum width and right alignment keep the labels of all three panels the
// same width.
QFrame *stockDialogPanel(QWidget *parent, const char *name, const QString &text, QHBoxLayout *&row)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 2, 8, 2);
    auto *label = new QLabel(text, panel);
    label->setMinimumWidth(78);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label);
    return panel;
}

// The goods categories as the tree is built from them, in one text: the
// tree is built again only when this changed. Empty when it cannot be read.
QString goodsCategoriesText()
{
    // `group_concat` joins each category as Autoid, Snum, Pnum and Sortname separated by tabs, one
    // category per line, in Autoid order, so any edit, addition or reordering changes the text.
    SqlQuery q(MainConnectionName);
    if (!q.open(QStringLiteral("select group_concat(Autoid || char(9) || coalesce(Snum, '') || char(9) || "
                               "coalesce(Pnum, '') || char(9) || coalesce(Sortname, ''), char(10)) as shown "
                               "from (select * from T_GoodsSort order by Autoid)"))
        || q.isEmpty())
        return {};
    // With no categories `group_concat` yields NULL and the value reads as empty. The "#" prefix
    // still makes it non-empty, keeping it apart from the empty text of a failed read.
    return QStringLiteral("#") + q.value(0, QStringLiteral("shown")).toString();
}

} // namespace

// ------------------------------------------------------------------ dialog

TFindCk_jsStockcontfrm::TFindCk_jsStockcontfrm(QWidget *parent)
    : TReportCondfrm(stockQueryDescription(StockQuery::Split), parent)
{
    // The stock has no date: the frame's date panel stays hidden.
    Pdate->setVisible(false);

    QHBoxLayout *row = nullptr;
    QFrame *type = stockDialogPanel(GroupBox1, "Pfindtype", QStringLiteral("查询方式："), row);
    findtype = new QComboBox(type);
    findtype->setObjectName(QStringLiteral("findtype"));
    findtype->addItems({QStringLiteral("分仓查询"), QStringLiteral("合仓查询")});
    // The combo index is used as the view itself (see `findtypeChange` and `conditions`), so the
    // item order must match `StockQuery`'s Split and Merged values.
    findtype->setCurrentIndex(StockQuery::Split);
    row->addWidget(findtype, 1);
    addPanel(type);

    QFrame *quantity = stockDialogPanel(GroupBox1, "Pcksum", QStringLiteral("库存数量："), row);
    ckcon = new QComboBox(quantity);
    ckcon->setObjectName(QStringLiteral("ckcon"));
    ckcon->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("=>"), QStringLiteral("<"),
                     QStringLiteral("<=")});
    // No comparison until one is chosen: then no quantity condition.
    ckcon->setCurrentIndex(-1);
    cksum = new QLineEdit(quantity);
    cksum->setObjectName(QStringLiteral("cksum"));
    cksum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    installNumericKeyFilter(cksum, 4, 2);
    guardFigureEdit(cksum, QStringLiteral("库存数量"));
    row->addWidget(ckcon);
    row->addWidget(cksum, 1);
    addPanel(quantity);

    // The empty label still takes its 78-pixel width, so the radio buttons start where the editors
    // of the rows above start.
    QFrame *zero = stockDialogPanel(GroupBox1, "Pzero", QString(), row);
    rbAll = new QRadioButton(QStringLiteral("显示所有"), zero);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbsel = new QRadioButton(QStringLiteral("数量为零不显示"), zero);
    rbsel->setObjectName(QStringLiteral("rbsel"));
    // The default "显示所有" passes "all" as the zero mode; only `rbsel` passes "sel".
    rbAll->setChecked(true);
    row->addWidget(rbAll);
    row->addWidget(rbsel);
    row->addStretch(1);
    addPanel(zero);

    connect(findtype, &QComboBox::currentIndexChanged, this, &TFindCk_jsStockcontfrm::findtypeChange);
    // Called once by hand so the warehouse edit and button match the initial Split view before any
    // change signal fires.
    findtypeChange();
}

void TFindCk_jsStockcontfrm::findtypeChange()
{
    // Any index other than Merged counts as split, -1 included.
    const bool split = findtype->currentIndex() != StockQuery::Merged;
    ck->setEnabled(split);
    btck->setEnabled(split);
}

ReportConditions TFindCk_jsStockcontfrm::conditions() const
{
    const ReportConditions base = TReportCondfrm::conditions();
    // The goods name, class, spec and warehouse come from the frame. With no comparison chosen
    // (index -1), `currentText()` is empty and goes in as the comparison.
    return stockQueryConditions(base.goodsName, base.goodsClass, base.spec, base.warehouse, cksum->text().trimmed(),
                                ckcon->currentText().trimmed(),
                                rbsel->isChecked() ? QStringLiteral("sel") : QStringLiteral("all"),
                                findtype->currentIndex());
}

// ------------------------------------------------------------------ window

TFindCk_jsStockfrm::TFindCk_jsStockfrm(QWidget *parent) : TReportfrm(stockQueryDescription(StockQuery::Split), parent)
{
    DBGridEh1->setColumns(gridColumns(m_report.columns));
    // Every goods item in every warehouse: the first rows at once, the count after.
    DBGridEh1->setCountAfterFirstPaint(true);
    // `bar1` is only another name for the frame's `Label3`; the row count is shown there.
    bar1 = Label3;
    connect(DBGridEh1, &DataGrid::rowCountKnown, this,
            [this](int rows) { bar1->setText(reportCountText(m_report, rows)); });

    TreeView1 = addCategoryTreeBeside(DBGridEh1, "TreeView1");
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { TreeView1Change(node); });

    // The stock has no date range: the header shows the warehouse and the quick search.
    Label1->hide();
    Label4 = new QLabel(Panel2);
    Label4->setObjectName(QStringLiteral("Label4"));
    const QuickSearchPanel find = makeQuickSearchPanel(Panel2, m_report.quickSearches, "Pfind", "Findfs", "Qfind");
    Pfind = find.panel;
    Findfs = find.mode;
    Qfind = find.text;
    auto *header = static_cast<QBoxLayout *>(Panel2->layout());
    // `indexOf(Label2)` is read again after the spacing is inserted, so `Label4` lands after the
    // 20-pixel gap: Label2, gap, Label4.
    header->insertSpacing(header->indexOf(Label2) + 1, 20);
    header->insertWidget(header->indexOf(Label2) + 2, Label4);
    header->addWidget(Pfind);
    connect(Qfind, &QLineEdit::textChanged, this, &TFindCk_jsStockfrm::QfindChange);
}

// Only the Merged basis gives the merged view; any other value is treated as Split.
int TFindCk_jsStockfrm::view() const { return conditions().basis == StockQuery::Merged ? StockQuery::Merged : StockQuery::Split; }

void TFindCk_jsStockfrm::FormShow()
{
    frameShow();
    // Costs queued by the bills are brought up to date before any is read.
    RecostAllGoods(QStringLiteral("edit"));
    // An empty text (categories unreadable) always rebuilds, as does a changed text or a tree with
    // no root. Otherwise the existing tree is kept.
    const QString categories = goodsCategoriesText();
    QTreeWidgetItem *root = TreeView1->topLevelItem(0);
    if (categories.isEmpty() || categories != m_categoriesShown || !root) {
        fillGoodsCategoryTree(TreeView1);
        m_categoriesShown = categories;
    } else if (TreeView1->currentItem() != root) {
        // The same categories: back to the root, as a new tree starts.
        const QSignalBlocker blocked(TreeView1);
        TreeView1->setCurrentItem(root);
        root->setExpanded(true);
        TreeView1->scrollToItem(root);
    }
    // "00" stands for every category, matching the tree's root.
    m_category = QStringLiteral("00");
    {
        // Clearing with signals blocked keeps `QfindChange` from running a query of its own.
        const QSignalBlocker blocked(Qfind);
        Qfind->clear();
    }
    const ReportConditions c = conditions();
    const bool merged = view() == StockQuery::Merged;
    Label2->setText(merged ? QStringLiteral("即时库存-合仓查询") : QStringLiteral("即时库存-分仓查询"));
    Label4->setVisible(!merged);
    Label4->setText(QStringLiteral("仓库：") + (c.warehouse.isEmpty() ? QStringLiteral("全部仓库") : c.warehouse));
    // `cknum` is only hidden here, in the merged view; `ckname` is shown or hidden to match the
    // view.
    if (const int f = DBGridEh1->columnOf(QStringLiteral("cknum")); f >= 0 && merged)
        DBGridEh1->setColumnVisible(f, false);
    if (const int f = DBGridEh1->columnOf(QStringLiteral("ckname")); f >= 0)
        DBGridEh1->setColumnVisible(f, !merged);
    // The show queries with the dialog's conditions only, without any tree or quick-search
    // narrowing.
    query(c);
}

void TFindCk_jsStockfrm::query(const ReportConditions &c, bool keepFocus)
{
    const ReportStatement st = stockQueryStatement(c, stockDecimals());
    bar1->clear();
    // `m_open` records whether the rows opened. `hasRows`, `resultOpen` and printing all depend on
    // it, and a failure shows a count of 0.
    m_open = openReportRows(DBGridEh1, st.sql, st.params, m_report.queryFailure);
    if (!m_open)
        bar1->setText(reportCountText(m_report, 0));
    // Typing in the quick search goes on typing there.
    if (!keepFocus)
        TreeView1->setFocus();
}

void TFindCk_jsStockfrm::TreeView1Change(QTreeWidgetItem *node)
{
    // A null node, as when the tree is cleared or rebuilt, leaves the result as it is.
    if (!node)
        return;
    {
        const QSignalBlocker blocked(Qfind);
        Qfind->clear();
    }
    // The code is kept in `m_category` so a later quick search narrows within the same category.
    m_category = categoryCodeOf(node).trimmed();
    query(stockTreeConditions(conditions(), m_category));
}

void TFindCk_jsStockfrm::QfindChange()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // No current node, or the all-goods node, searches every category ("00") whatever `m_category`
    // holds.
    const bool everything = !node || node->text(0).trimmed() == StockAllGoodsCaption;
    // `Findfs`'s index is passed as the search mode together with the typed text, and `keepFocus`
    // is true so the cursor stays in the edit.
    query(stockTreeConditions(conditions(), everything ? QStringLiteral("00") : m_category, Findfs->currentIndex(),
                              Qfind->text()),
          true);
}

bool TFindCk_jsStockfrm::hasRows() const { return m_open && DBGridEh1->hasRows(); }

void TFindCk_jsStockfrm::SelzlClick()
{
    const int row = DBGridEh1->currentRowIndex();
    if (!hasRows() || row < 0)
        return;
    // A detail refused in the menu stays refused here.
    if (!CheckRight(GoodsReport::Detail, QStringLiteral("isRun")))
        return;
    // The split view passes the row's warehouse code and name so the detail covers that warehouse.
    // The merged view passes empty ones, which means every warehouse.
    const bool split = view() == StockQuery::Split;
    const QDate today = CurrentDate();
    auto text = [&](const char *field) { return DBGridEh1->value(row, QString::fromLatin1(field)).toString().trimmed(); };
    ShowGoodsInOutDetailReport(objectName(), QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd")),
                               today.toString(QStringLiteral("yyyy-MM-dd")), text("goodsnum"), text("goodsname"),
                               split ? text("cknum") : QString(), split ? text("ckname") : QString(), 1);
}

QString TFindCk_jsStockfrm::printTextLine() const
{
    // Stock is current rather than over a period, so the printout carries the moment of printing
    // instead of a date range.
    return QStringLiteral("查询日期：") + CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool TFindCk_jsStockfrm::BprintClick()
{
    // When the base refuses, nothing is printed and the refusal is passed on.
    if (!TReportfrm::BprintClick())
        return false;
    QString title = Label2->text();
    if (view() == StockQuery::Split) {
        const QString warehouse = conditions().warehouse;
        // In the split view with no warehouse chosen, the title reads "即时库存-分仓查询 全部仓库".
        title += warehouse.isEmpty() ? QStringLiteral(" 全部仓库") : QLatin1Char(' ') + warehouse;
    }
    printGrid(DBGridEh1, hasRows(), title);
    return true;
}

// ----------------------------------------------------------------- openers

bool ShowCurrentStockQuery(const QString &owner) { return ShowReportQuery(StockQuery::Caption, owner); }

TReportfrm *ShowCurrentStockReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(StockQuery::Caption, owner, conditions);
}

TFindCk_jsStockfrm *openCurrentStockReport()
{
    // Yields nullptr when no window is open under this caption or the one open is of another
    // class.
    return qobject_cast<TFindCk_jsStockfrm *>(openReportWindow(StockQuery::Caption));
}

void registerCurrentStockQuery()
{
    // The static flag makes repeated calls no-ops. The goods windows are registered first because
    // a row opens the goods in/out detail.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerGoodsReportWindows();
    registerStockQueryReports();
    registerReportWindow(
        StockQuery::Caption, [] { return new TFindCk_jsStockcontfrm; }, [] { return new TFindCk_jsStockfrm; });
    registerCommand(QStringLiteral("N110"), [] { ShowCurrentStockQuery(QStringLiteral("mainfrm")); });
}
