/*
 * Runs the partner statement. A modal dialog gathers the date range, the partner kind, one
 * customer or supplier, and whether goods lines are listed, then passes them to
 * ShowPartnerStatementReport. That opener stores them in one file-wide PartnerArguments and
 * creates or reuses the single window. The window's FormShow turns them back into a
 * PartnerStatementQuery, builds the statement table and reads it into one of four grids. Each grid
 * keeps its own column layout: it is loaded on the grid's first show and saved on close only when
 * its change flag is set. Printing, export and bill opening all act on whichever grid is on show.
 */
#include "analysis/windows/partnerstatementfrm.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridprinter.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/columnfit.h"
#include "shell/windows/excelexport.h"
#include "shell/windows/gridlayout.h"
#include "shell/windows/printers.h"
#include "tradebills/openbill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The arguments of the last call, kept until the next one.
struct PartnerArguments
{
    // Dates are yyyy-MM-dd text. Both the customer pair and the supplier pair are kept, and kind
    // picks which pair the query uses.
    QString owner, start, end, khNum, khName, gysNum, gysName;
    // 0 is customer and 1 is supplier; keptQuery treats any value other than 1 as customer.
    int kind = 0;
    bool goodsLines = true;
};

// One instance for the program's life. ShowPartnerStatementReport overwrites it whole before the
// window's FormShow reads it.
PartnerArguments &arguments()
{
    static PartnerArguments a;
    return a;
}

// A guarded pointer reads as null once the window is destroyed, so the next opener builds a new
// window instead of reusing a dead one.
QPointer<TFindzj_WldzListfrm> reportWindow;

const QString FailureText = QStringLiteral("数据库连接错误！请重新登录！");

ReportDecimals currentDecimals()
{
    const LoginContext &c = loginContext();
    return {c.QtyDecimals, c.PriceDecimals, c.AmountDecimals};
}

// Columns follow the description's order. A column given zero or more decimal places is formatted
// to that many places and right-aligned; a negative count leaves it as plain text.
QList<GridColumn> columnsOf(const StatementDescription &d, const DataGrid *grid)
{
    const ReportDecimals decimals = currentDecimals();
    QList<GridColumn> columns;
    for (const ReportColumn &rc : d.gridColumns) {
        GridColumn c;
        c.field = rc.field;
        c.title = rc.title;
        c.width = rc.width;
        c.readOnly = true;
        if (const int places = decimals.of(rc); places >= 0) {
            c.displayFormat = MakeDisplayFormat(places);
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        columns << c;
    }
    fitColumns(columns, grid);
    return columns;
}

// Grid index: 0 customer, 1 supplier, 2 customer with goods, 3 supplier with goods.
int gridIndex(bool supplier, bool goodsLines) { return (supplier ? 1 : 0) + (goodsLines ? 2 : 0); }

// The dates parse as ISO, matching the yyyy-MM-dd text the dialog sends; text that does not parse
// gives an invalid QDate.
PartnerStatementQuery keptQuery()
{
    const PartnerArguments &a = arguments();
    PartnerStatementQuery q;
    q.start = QDate::fromString(a.start, Qt::ISODate);
    q.end = QDate::fromString(a.end, Qt::ISODate);
    q.supplier = a.kind == 1;
    q.code = q.supplier ? a.gysNum : a.khNum;
    q.name = q.supplier ? a.gysName : a.khName;
    q.goodsLines = a.goodsLines;
    return q;
}

} // namespace

// ------------------------------------------------------------------ dialog

TFindzj_Wldzcontfrm::TFindzj_Wldzcontfrm(QWidget *parent) : TBaseModfindcondfrm(parent)
{
    setObjectName(QStringLiteral("TFindzj_Wldzcontfrm"));
    // Partners by name only.
    for (QWidget *hidden : {static_cast<QWidget *>(rbkh), static_cast<QWidget *>(rbkhsort),
                            static_cast<QWidget *>(rbgys), static_cast<QWidget *>(rbgyssort),
                            static_cast<QWidget *>(rbyg), static_cast<QWidget *>(rbbm)})
        hidden->hide();

    auto *own = new QFrame(GroupBox1);
    own->setObjectName(QStringLiteral("Pwltype"));
    auto *row = new QHBoxLayout(own);
    row->setContentsMargins(8, 2, 8, 2);
    auto *label = new QLabel(QStringLiteral("往来类型："), own);
    label->setMinimumWidth(78);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    wltype = new QComboBox(own);
    wltype->setObjectName(QStringLiteral("wltype"));
    wltype->addItems({QStringLiteral("客户"), QStringLiteral("供应商")});
    label->setBuddy(wltype);
    goodsMx = new QCheckBox(QStringLiteral("包含商品明细"), own);
    goodsMx->setObjectName(QStringLiteral("goodsMx"));
    goodsMx->setChecked(true);
    row->addWidget(label);
    row->addWidget(wltype, 1);
    row->addWidget(goodsMx);
    addPanel(own);

    // The signal is connected only after this call, so setting the index here clears nothing.
    wltype->setCurrentIndex(0);
    Pkh->show();
    Pgys->hide();
    connect(wltype, &QComboBox::currentIndexChanged, this, &TFindzj_Wldzcontfrm::wltypeChange);
}

void TFindzj_Wldzcontfrm::wltypeChange()
{
    // Index 1 is supplier. Clearing the edit text and the kept code and name means the report
    // never receives a stale pick from the hidden side.
    const bool supplier = wltype->currentIndex() == 1;
    Pgys->setVisible(supplier);
    Pkh->setVisible(!supplier);
    // The hidden side's pick is dropped.
    if (supplier) {
        kh->clear();
        KhNum.clear();
        KhName.clear();
    } else {
        gys->clear();
        GysNum.clear();
        GysName.clear();
    }
}

bool TFindzj_Wldzcontfrm::BtentClick()
{
    // The frame's own checks come first; if they fail, no partner check runs.
    if (!TBaseModfindcondfrm::BtentClick())
        return false;
    const int kind = wltype->currentIndex();
    // The statement is of the partner its title names: picked, or typed as a code or a name.
    const bool one = kind == 0
                         ? requireOneRecord(BillParty::Customer, kh, KhNum, KhName, QStringLiteral("必须选择一个客户！"))
                         : requireOneRecord(BillParty::Supplier, gys, GysNum, GysName, QStringLiteral("必须选择一个供应商！"));
    if (!one)
        return false;
    // This pattern is the form keptQuery parses back with Qt::ISODate; any other pattern would
    // give invalid dates there.
    const QString format = QStringLiteral("yyyy-MM-dd");
    ShowPartnerStatementReport(objectName(), sDate->date().toString(format).trimmed(),
                               eDate->date().toString(format).trimmed(), KhNum, KhName, GysNum, GysName, kind,
                               goodsMx->isChecked());
    accept();
    return true;
}

bool ShowPartnerStatementQuery(const QString &owner)
{
    TFindzj_Wldzcontfrm dlg;
    dlg.Caller = owner;
    // The report is opened from BtentClick, not from here, so false is returned whatever the user
    // chose.
    dlg.exec();
    return false;
}

// ------------------------------------------------------------------ window

TFindzj_WldzListfrm::TFindzj_WldzListfrm(QWidget *parent) : TBaseMdifindfrm(parent)
{
    setObjectName(QStringLiteral("TFindzj_WldzListfrm"));
    setWindowTitle(PartnerStatement::Caption);
    Label2->setText(PartnerStatement::Caption);
    Selzl->setText(QStringLiteral("查看单据"));
    Label3->hide();

    Label4 = new QLabel(Panel2);
    Label4->setObjectName(QStringLiteral("Label4"));
    auto *header = static_cast<QHBoxLayout *>(Panel2->layout());
    header->insertWidget(header->indexOf(Label1), Label4);
    header->insertSpacing(header->indexOf(Label1), 20);

    auto *client = static_cast<QVBoxLayout *>(Panel4->layout());
    auto addGrid = [&](const char *name) {
        auto *g = new DataGrid(Panel4);
        g->setObjectName(QLatin1String(name));
        setUpGrid(g);
        client->addWidget(g);
        return g;
    };
    YFK = addGrid("YFK");
    yskmx = addGrid("yskmx");
    yfkmx = addGrid("yfkmx");
    // The list order must match gridIndex: index i is the supplier form when odd and lists goods
    // lines when i is 2 or more. The column setup below relies on this.
    m_grids = {DBGridEh1, YFK, yskmx, yfkmx};
    m_layoutChanged = {false, false, false, false};
    m_layoutLoaded = {false, false, false, false};
    for (int i = 0; i < m_grids.size(); ++i) {
        DataGrid *g = m_grids[i];
        g->setFooterVisible(false);
        g->setColumns(columnsOf(partnerStatement(i % 2 == 1, i >= 2), g));
        // Changes to grid 0 are tracked by the frame's LayoutChanged flag, so only the other grids
        // get their own flag from this signal.
        if (i > 0)
            connect(g, &DataGrid::columnLayoutChangedByUser, this, [this, i] { m_layoutChanged[i] = true; });
    }
}

QString TFindzj_WldzListfrm::layoutKey(const DataGrid *grid) const
{
    static const QStringList suffixes = {QString(), QStringLiteral("yfk"), QStringLiteral("yskmx"),
                                         QStringLiteral("yfkmx")};
    // A grid that is not in the list gives index -1. value returns an empty string for it, so the
    // key is the caption alone, the same as DBGridEh1's key.
    return caption() + suffixes.value(int(m_grids.indexOf(const_cast<DataGrid *>(grid))));
}

DataGrid *TFindzj_WldzListfrm::shownGrid() const
{
    for (DataGrid *g : m_grids) {
        if (!g->isHidden())
            return g;
    }
    return DBGridEh1;
}

void TFindzj_WldzListfrm::FormShow()
{
    frameShow();
    const PartnerArguments &a = arguments();
    const PartnerStatementQuery query = keptQuery();
    ShowWait(QStringLiteral("稍后，正在查询..."), 2);
    Label1->setText(QStringLiteral("日期范围：") + a.start + QStringLiteral("至") + a.end);

    // Every grid lets go of its rows before the tables change under them.
    for (DataGrid *g : m_grids) {
        g->setRows({}, {});
        g->hide();
    }
    m_rowsOpen = false;
    // Example: supplier with goods lines gives 1 + 2 = 3, the yfkmx grid.
    const int shown = gridIndex(query.supplier, query.goodsLines);
    DataGrid *grid = m_grids[shown];
    grid->show();
    // The saved layout is read once per grid in a window's life; later shows keep the grid's
    // current columns.
    if (!m_layoutLoaded[shown]) {
        CreateDefaultGridLayout(layoutKey(grid), grid);
        LoadGridLayout(layoutKey(grid), grid);
        m_layoutLoaded[shown] = true;
    }
    // The shown grid's change flag restarts at false on each query, so FormClose saves the layout
    // only after later user edits.
    if (shown == 0)
        LayoutChanged = false;
    else
        m_layoutChanged[shown] = false;
    Label4->setText(partnerHeaderText(query));

    // A failed build is reported, but the rows are still read from the table.
    if (!buildPartnerStatement(query, currentDecimals()))
        ShowMsg(3, 1, FailureText);
    const StatementDescription d = partnerStatement(query.supplier, query.goodsLines);
    m_rowsOpen = openReportRows(grid,
                                QStringLiteral("select %1,Autoid from %2 order by Autoid")
                                    .arg(d.columns.join(QLatin1Char(',')), d.table),
                                {}, FailureText);
    grid->setFocus();
}

bool TFindzj_WldzListfrm::hasRows() const { return m_rowsOpen && shownGrid()->hasRows(); }

void TFindzj_WldzListfrm::BfindClick() { ShowPartnerStatementQuery(objectName()); }

void TFindzj_WldzListfrm::SelzlClick()
{
    // The title, opening and closing lines carry texts and open nothing.
    DataGrid *grid = shownGrid();
    const int row = grid->currentRowIndex();
    if (hasRows() && row >= 0)
        OpenBillByNumber(objectName(), grid->value(row, QStringLiteral("Billnum")).toString().trimmed());
}

bool TFindzj_WldzListfrm::BtalClick()
{
    if (!CheckRight(caption(), QStringLiteral("isTabrow")))
        return false;
    DataGrid *grid = shownGrid();
    const QString key = layoutKey(grid);
    CreateDefaultGridLayout(key, grid);
    // When the column editor returns 1, the grid is marked unloaded so that FormShow rereads the
    // edited layout and runs the query again.
    if (EditGridColumns(key, grid, 1) == 1) {
        m_layoutLoaded[m_grids.indexOf(grid)] = false;
        FormShow();
    }
    return true;
}

bool TFindzj_WldzListfrm::BprintClick()
{
    if (!TBaseMdifindfrm::BprintClick())
        return false;
    // The printed header joins the date range and the partner text with spaces; the title comes
    // from Label2.
    printResult(shownGrid(), hasRows(), {Label1->text() + QStringLiteral("      ") + Label4->text()}, Label2->text());
    return true;
}

bool TFindzj_WldzListfrm::BoutClick()
{
    // The grid on show is the one exported, once.
    if (!CheckRight(caption(), QStringLiteral("isOut")))
        return false;
    // Nothing is exported until a query has opened rows, yet the call still returns true.
    if (m_rowsOpen)
        ExportGridToExcel(shownGrid(), caption(),
                          QStringLiteral("日期:") + CurrentDate().toString(QStringLiteral("yyyy-MM-dd")),
                          QStringLiteral("内容"));
    return true;
}

void TFindzj_WldzListfrm::FormClose()
{
    // The base close runs first. Then the layout of the shown grid is saved only if its flag is
    // set; grid 0 is judged by LayoutChanged.
    TBaseMdifindfrm::FormClose();
    DataGrid *grid = shownGrid();
    const int shown = int(m_grids.indexOf(grid));
    if (shown == 0 ? LayoutChanged : m_layoutChanged[shown])
        SaveGridLayout(layoutKey(grid), grid);
    for (DataGrid *g : m_grids)
        g->setRows({}, {});
    m_rowsOpen = false;
    // Only the statement by bill totals is emptied on close.
    clearStatement(partnerStatement(false, false));
}

TFindzj_WldzListfrm *ShowPartnerStatementReport(const QString &owner, const QString &start, const QString &end,
                                                const QString &khNum, const QString &khName, const QString &gysNum,
                                                const QString &gysName, int kind, bool goodsLines)
{
    arguments() = {owner, start, end, khNum, khName, gysNum, gysName, kind, goodsLines};
    // An existing window keeps its first Caller and is re-queried and raised. A new window takes
    // owner as Caller and is added as an MDI child before its first query.
    if (reportWindow) {
        reportWindow->FormShow();
        bringMdiChildToFront(reportWindow);
        return reportWindow;
    }
    reportWindow = new TFindzj_WldzListfrm;
    reportWindow->Caller = owner;
    addMdiChild(reportWindow);
    reportWindow->FormShow();
    return reportWindow;
}
