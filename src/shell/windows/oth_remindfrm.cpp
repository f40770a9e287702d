/*
 * Builds the MDI reminders window. It has four read-only grids in a stacked widget, one per tab,
 * listing stock above its maximum, stock below its minimum, and overdue purchase and sales orders.
 * On the first show, FormShow loads the four SqlQuery members, copies each into its grid, and then
 * shows the first tab. tab1Change keeps the stacked page in step with the tab and enables the
 * order buttons. The order buttons act on the Billnum of the current row, printing and export use
 * the visible grid, and closing the window closes all four queries. ShowReminders keeps one window
 * at a time through Oth_Remindfrm.
 */
#include "shell/windows/oth_remindfrm.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/prompter.h"
#include "shell/logincontext.h"
#include "shell/reminders.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/columnfit.h"
#include "shell/windows/datasetgrid.h"
#include "shell/windows/excelexport.h"
#include "shell/windows/help.h"
#include "shell/windows/printers.h"
#include "shell/windows/selectorhooks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Set by the constructor. The destructor clears it only while it still points at that window, and
// QPointer also nulls it on deletion.
QPointer<TOth_Remindfrm> Oth_Remindfrm;

namespace {
// Window caption. The band title uses a different text.
const QString caption = QStringLiteral("超限期提醒");

// Builds a read-only grid column whose title is decoded as UTF-8. A non-empty display format marks
// a numeric column and right-aligns it; columns without one keep the grid's default alignment.
GridColumn column(const char *field, const char *title, int width, const QString &format = {})
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.readOnly = true;
    c.displayFormat = format;
    if (!format.isEmpty())
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

// Fits the column widths on a copy before handing the columns to the grid. The grid then allows no
// editing and selects one whole row at a time, so the current row names a single order.
DataGrid *makeGrid(QWidget *parent, const char *name, const QList<GridColumn> &columns)
{
    auto *g = new DataGrid(parent);
    g->setObjectName(QLatin1String(name));
    QList<GridColumn> fitted = columns;
    fitColumns(fitted, g); // bill numbers and contacts show whole
    g->setColumns(fitted);
    g->setGridReadOnly(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Today's date written as a four-digit year, two-digit month and two-digit day joined by hyphens,
// for print titles and export headers.
QString today() { return CurrentDate().toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

TOth_Remindfrm::TOth_Remindfrm(QWidget *parent) : TBaseMdiFrm(parent)
{
    setObjectName(QStringLiteral("Oth_Remindfrm"));
    setWindowTitle(caption);
    Oth_Remindfrm = this;
    resize(880, 470);

    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("titleBand"));
    band->setFixedHeight(44);
    band->setStyleSheet(QStringLiteral("#titleBand { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                       "stop:0 #f4f8fd, stop:1 #dde8f5); border-bottom: 1px solid #b8c8dc; }"));
    titleLabel = new QLabel(QStringLiteral("超限/超期提醒"), band);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont tf = titleLabel->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    titleLabel->setFont(tf);
    titleLabel->setStyleSheet(QStringLiteral("color: #1f3b63;"));
    bthelp = makeButton(band, QStringLiteral("帮助"), "bthelp", QSize(64, 26));
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(12, 0, 8, 0);
    bandLayout->addWidget(titleLabel);
    bandLayout->addStretch(1);
    bandLayout->addWidget(bthelp);

    tab1 = new QTabBar(this);
    tab1->setObjectName(QStringLiteral("tab1"));
    tab1->setExpanding(false);
    tab1->setDrawBase(true);
    // Tabs are added in enum order, so a tab's index equals its Tab value. gridOf, tabTitle and
    // the stacked pages all rely on this order.
    for (int t = UpperTab; t <= SalesTab; ++t)
        tab1->addTab(tabTitle(t));

    // Display formats for quantity and amount columns, built from the decimal counts of the
    // logged-in context.
    const QString qty = MakeDisplayFormat(loginContext().QtyDecimals);
    const QString amount = MakeDisplayFormat(loginContext().AmountDecimals);
    pages = new QStackedWidget(this);
    // Field names go to the grid exactly as written, including their case, which differs between
    // this grid and the lower-limit grid.
    cksx = makeGrid(pages, "cksx",
                    {column("goodsnum", "商品编码", 90), column("goodsname", "商品名称", 130),
                     column("spec", "规格型号", 90), column("units", "单位", 50), column("ckname", "仓库", 90),
                     column("NowSum", "库存数量", 80, qty), column("MaxStock", "最高存量", 80, qty),
                     column("Upsum", "超限数量", 80, qty)});
    ckxx = makeGrid(pages, "ckxx",
                    {column("goodsnum", "商品编码", 90), column("goodsname", "商品名称", 130),
                     column("spec", "规格型号", 90), column("units", "单位", 50), column("ckname", "仓库", 90),
                     column("Nowsum", "库存数量", 80, qty), column("MinStock", "最低存量", 80, qty),
                     column("downsum", "超限数量", 80, qty)});
    cgdd = makeGrid(pages, "cgdd",
                    {column("Billdate", "单据日期", 80), column("Billtype", "单据类型", 64),
                     column("Billnum", "单据编号", 140), column("gysname", "供应商", 110),
                     column("DhDate", "到货日期", 80), column("Quantity", "数量", 64, qty),
                     column("Totsum", "总额", 76, amount), column("Inquantity", "到货数量", 70, qty),
                     column("NoQuan", "未到数量", 70, qty), column("cq", "超期天数", 60, QStringLiteral("#0")),
                     column("lxmode", "联系人", 70), column("ygname", "经办人", 64)});
    xsdd = makeGrid(pages, "xsdd",
                    {column("Billdate", "单据日期", 80), column("Billtype", "单据类型", 64),
                     column("Billnum", "单据编号", 140), column("khname", "客户", 110),
                     column("fhDate", "发货日期", 80), column("Quantity", "数量", 64, qty),
                     column("Totsum", "总额", 76, amount), column("outquantity", "发货数量", 70, qty),
                     column("NoQuan", "未发数量", 70, qty), column("cq", "超期天数", 60, QStringLiteral("#0")),
                     column("lxmode", "联系人", 70), column("ygname", "经办人", 64)});
    // Pages are added in tab order, so page i holds the grid of tab i.
    for (DataGrid *g : {cksx, ckxx, cgdd, xsdd})
        pages->addWidget(g);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("bottomBar"));
    auto *bl = new QHBoxLayout(bottom);
    bl->setContentsMargins(8, 6, 8, 6);
    IsnotSee = new QCheckBox(QStringLiteral("系统登陆时不显示"), bottom);
    IsnotSee->setObjectName(QStringLiteral("IsnotSee"));
    btsee = makeButton(bottom, QStringLiteral("查看单据"), "btsee", QSize(80, 26));
    btover = makeButton(bottom, QStringLiteral("终止执行"), "btover", QSize(80, 26));
    btprint = makeButton(bottom, QStringLiteral("打印"), "btprint", QSize(64, 26));
    btout = makeButton(bottom, QStringLiteral("导出"), "btout", QSize(64, 26));
    btclose = makeButton(bottom, QStringLiteral("关闭"), "btclose", QSize(64, 26));
    bl->addWidget(IsnotSee);
    bl->addStretch(1);
    for (QPushButton *b : {btsee, btover, btprint, btout, btclose})
        bl->addWidget(b);
    // Both order buttons start disabled. tab1Change enables them once an order tab with rows is
    // shown.
    btsee->setEnabled(false);
    btover->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addSpacing(4);
    layout->addWidget(tab1);
    layout->addWidget(pages, 1);
    layout->addWidget(bottom);

    // Connected only after the tabs exist, so a currentChanged raised while the first tab was
    // added does not reach tab1Change before any data is loaded.
    connect(tab1, &QTabBar::currentChanged, this, &TOth_Remindfrm::tab1Change);
    connect(btsee, &QPushButton::clicked, this, &TOth_Remindfrm::btseeClick);
    connect(btover, &QPushButton::clicked, this, &TOth_Remindfrm::btoverClick);
    connect(btprint, &QPushButton::clicked, this, &TOth_Remindfrm::btprintClick);
    connect(btout, &QPushButton::clicked, this, &TOth_Remindfrm::btoutClick);
    connect(bthelp, &QPushButton::clicked, this, &TOth_Remindfrm::bthelpClick);
    connect(btclose, &QPushButton::clicked, this, &TOth_Remindfrm::BcloseClick);
}

TOth_Remindfrm::~TOth_Remindfrm()
{
    if (Oth_Remindfrm == this)
        Oth_Remindfrm = nullptr;
}

// Any value other than the first three, out-of-range values included, gets the sales title.
QString TOth_Remindfrm::tabTitle(int tab)
{
    switch (tab) {
    case UpperTab: return QStringLiteral("库存超上限");
    case LowerTab: return QStringLiteral("库存超下限");
    case PurchaseTab: return QStringLiteral("超期采购订单");
    default: return QStringLiteral("超期销售订单");
    }
}

// Any value other than the first three maps to the sales grid, so callers never get null.
DataGrid *TOth_Remindfrm::gridOf(int tab) const
{
    switch (tab) {
    case UpperTab: return cksx;
    case LowerTab: return ckxx;
    case PurchaseTab: return cgdd;
    default: return xsdd;
    }
}

// Data is loaded only on the first show event. Later show events keep the lists as they are.
void TOth_Remindfrm::showEvent(QShowEvent *event)
{
    TBaseMdiFrm::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        FormShow();
    }
}

void TOth_Remindfrm::FormShow()
{
    // A failing list has shown its statement and stays empty.
    auto fill = [](DataGrid *grid, SqlQuery &query, bool ok) {
        if (ok)
            fillGridFromDataset(grid, query);
        else
            grid->setRows({}, {});
    };
    // Both order loads use this one date, so purchase and sales overdue days are counted against
    // the same day.
    const QDate day = CurrentDate();
    fill(cksx, ADOSX, loadUpperLimitRows(ADOSX));
    fill(ckxx, ADOXX, loadLowerLimitRows(ADOXX));
    fill(cgdd, ADOCG, loadOverdueOrders(ADOCG, OrderSide::Purchase, day));
    fill(xsdd, Adoxs, loadOverdueOrders(Adoxs, OrderSide::Sales, day));
    // setCurrentIndex emits currentChanged only when the index changes. When UpperTab is already
    // current, the slot is called directly so the page and buttons are still set.
    if (tab1->currentIndex() != UpperTab)
        tab1->setCurrentIndex(UpperTab);
    else
        tab1Change(UpperTab);
}

// For the stock tabs the query pointer is null, so the buttons are left as they were. A closed or
// empty order query also leaves them unchanged.
void TOth_Remindfrm::tab1Change(int tab)
{
    pages->setCurrentWidget(gridOf(tab));
    // Once an order tab has shown rows the buttons stay enabled.
    const SqlQuery *query = tab == PurchaseTab ? &ADOCG : tab == SalesTab ? &Adoxs : nullptr;
    if (query && query->isActive() && !query->isEmpty()) {
        btsee->setEnabled(true);
        btover->setEnabled(true);
    }
}

QString TOth_Remindfrm::currentOrderNumber() const
{
    const int tab = tab1->currentIndex();
    if (tab != PurchaseTab && tab != SalesTab)
        return QString();
    DataGrid *grid = gridOf(tab);
    const int row = grid->currentRowIndex();
    // The row is checked against the grid's count, so a missing or stale current row gives an
    // empty number. The number is trimmed of surrounding blanks.
    if (row < 0 || row >= grid->rowCount())
        return QString();
    return grid->value(row, QStringLiteral("Billnum")).toString().trimmed();
}

// Does nothing without an order number or without a registered opener. Otherwise it passes this
// window's object name and the number to the opener.
void TOth_Remindfrm::btseeClick()
{
    const QString number = currentOrderNumber();
    if (number.isEmpty())
        return;
    if (const BillNumberOpener &open = billNumberOpener())
        open(objectName(), number);
}

void TOth_Remindfrm::btoverClick()
{
    const QString number = currentOrderNumber();
    if (number.isEmpty())
        return;
    // The current tab decides both the wording of the question and which order side is stopped.
    const bool purchase = tab1->currentIndex() == PurchaseTab;
    const QString question = (purchase ? QStringLiteral("确定要终止采购订单：") : QStringLiteral("确定要终止销售订单："))
                             + number + QStringLiteral("的执行吗？");
    if (!AskOkCancel(QStringLiteral("终止订单"), question))
        return;
    // The list is not reloaded: the stopped order stays until the window opens again.
    if (stopOrder(purchase ? OrderSide::Purchase : OrderSide::Sales, number))
        ShowMsg(2, 1, QStringLiteral("订单已终止执行！"));
}

void TOth_Remindfrm::btprintClick()
{
    // One suffix per tab, in enum order. Each suffix starts with a blank that separates it from
    // the date.
    static const char *const suffixes[] = {" 库存超上限报警", " 库存超下限报警", " 超期采购订单", " 超期销售订单"};
    // The index is clamped so it always lands on one of the four suffixes.
    const int tab = std::clamp(tab1->currentIndex(), 0, 3);
    // The printer is a shared object returned by reference, so its grid, title and text lines are
    // all set again on each print.
    GridPrinter &printer = pdbgrideh();
    printer.setGrid(gridOf(tab));
    // For tab 2 the title is the date, a space, then 超期采购订单.
    printer.setTitle(today() + QString::fromUtf8(suffixes[tab]));
    printer.setTextLines({});
    printer.preview(this);
}

void TOth_Remindfrm::btoutClick()
{
    // Clamped like the print index. The export heading is the tab title plus today's date.
    const int tab = std::clamp(tab1->currentIndex(), 0, 3);
    ExportGridToExcel(gridOf(tab), tabTitle(tab), QStringLiteral("导出日期:") + today(), QStringLiteral("内容"));
}

void TOth_Remindfrm::bthelpClick() { OpenHelpTopic(HelpTopic::Reminders); }

// The base handler may refuse the close. Only an accepted close applies the checkbox and closes
// the four queries.
void TOth_Remindfrm::closeEvent(QCloseEvent *event)
{
    TBaseMdiFrm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // A ticked box turns the login reminders off. An unticked box changes nothing.
    if (IsnotSee->isChecked())
        turnOffLoginReminders();
    ADOSX.close();
    ADOXX.close();
    ADOCG.close();
    Adoxs.close();
}

void ShowReminders(const QString &caller)
{
    // An open window is raised and only its Caller is updated; its lists are not reloaded.
    if (Oth_Remindfrm) {
        bringMdiChildToFront(Oth_Remindfrm);
        Oth_Remindfrm->Caller = caller;
        return;
    }
    auto *w = new TOth_Remindfrm;
    w->Caller = caller;
    QMdiSubWindow *sub = addMdiChild(w);
    // When addMdiChild returns null, the widget itself is positioned instead of its subwindow.
    QWidget *frame = sub ? static_cast<QWidget *>(sub) : w;
    const QScreen *screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Halves round to the even neighbour.
        const int top = int(std::nearbyint((screen->geometry().height() - frame->height()) / 2.0)) - 60;
        frame->move(frame->x(), std::max(0, top));
    }
}
