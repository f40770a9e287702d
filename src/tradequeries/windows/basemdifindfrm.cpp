/*
 * Builds the shared frame of a report window, stacked top to bottom: a tool bar whose buttons call
 * virtual handlers, a header strip with the title and date labels, the read-only result grid, and
 * a totals strip. The grid's column layout is keyed by the window caption: it is created and
 * loaded on the first show and saved on close only after the user moved a column, and a caption in
 * the multi-grid set skips both. Column editing, print and export first check a right named by the
 * caption. Two free helpers open a statement into a grid and, when the open fails, leave the grid
 * empty behind a message.
 */
#include "tradequeries/windows/basemdifindfrm.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/dateedit.h"
#include "platform/windows/gridprinter.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sqlrowsource.h"
#include "shell/windows/datasetgrid.h"
#include "shell/windows/excelexport.h"
#include "shell/windows/gridlayout.h"
#include "shell/windows/printers.h"
#include "tradequeries/reportdescription.h"
#include "tradequeries/windows/cutcelldelegate.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TBaseMdifindfrm::TBaseMdifindfrm(QWidget *parent) : TBaseMdiFrm(parent)
{
    setObjectName(QStringLiteral("BaseMdiFindfrm"));
    setWindowTitle(QStringLiteral("BaseMdiFindfrm"));
    resize(801, 540);

    Panel1 = makeToolBar(this, "Panel1");
    Panel1->setFixedHeight(45);
    // The static_cast requires makeToolBar to give the bar a horizontal layout; the stretch added
    // after the last button keeps the buttons packed to the left.
    auto *tools = static_cast<QHBoxLayout *>(Panel1->layout());
    auto tool = [&](const QString &text, const char *name, QStyle::StandardPixmap icon) {
        return addToolBarButton(Panel1, text, name, icon);
    };
    Bfind = tool(QStringLiteral("查询"), "Bfind", QStyle::SP_FileDialogContentsView);
    Bref = tool(QStringLiteral("刷新"), "Bref", QStyle::SP_BrowserReload);
    Selzl = tool(QStringLiteral("明细数据"), "Selzl", QStyle::SP_FileDialogDetailedView);
    Badd = tool(QStringLiteral("图形"), "Badd", QStyle::SP_FileDialogInfoView);
    Btal = tool(QStringLiteral("表格列"), "Btal", QStyle::SP_FileDialogListView);
    Bsee = tool(QStringLiteral("预览"), "Bsee", QStyle::SP_FileDialogInfoView);
    Bprint = tool(QStringLiteral("打印"), "Bprint", QStyle::SP_FileDialogContentsView);
    Bout = tool(QStringLiteral("导出"), "Bout", QStyle::SP_DialogSaveButton);
    bthelp = tool(QStringLiteral("帮助"), "bthelp", QStyle::SP_DialogHelpButton);
    Bclose = tool(QStringLiteral("关闭"), "Bclose", QStyle::SP_DialogCloseButton);
    tools->addStretch(1);
    // 图形, 预览 and 帮助 are built but stay hidden, and none of the three gets a click connection
    // below.
    for (QToolButton *hidden : {Badd, Bsee, bthelp})
        hidden->hide();

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(34);
    Panel2->setStyleSheet(QStringLiteral("#Panel2 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                         "stop:0 #f4f8fd, stop:1 #dde8f5); border-bottom: 1px solid #b8c8dc; }"));
    auto *header = new QHBoxLayout(Panel2);
    header->setContentsMargins(20, 0, 20, 0);
    Label2 = new QLabel(Panel2);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont titleFont;
    titleFont.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC")});
    titleFont.setPixelSize(18);
    Label2->setFont(titleFont);
    Label2->setStyleSheet(QStringLiteral("color: navy;"));
    Label1 = new QLabel(QStringLiteral("日期范围："), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    header->addWidget(Label2);
    header->addStretch(1);
    header->addWidget(Label1);

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *client = new QVBoxLayout(Panel4);
    client->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new DataGrid(Panel4);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    setUpGrid(DBGridEh1);
    client->addWidget(DBGridEh1);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(21);
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto *bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(8, 0, 20, 0);
    bottom->addStretch(1);
    Label3 = new QLabel(QStringLiteral("合计："), Panel3);
    Label3->setObjectName(QStringLiteral("Label3"));
    bottom->addWidget(Label3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addWidget(Panel4, 1);
    layout->addWidget(Panel3);

    // Each lambda calls through the virtual, so a report's override runs; the bool that the
    // rights-checked handlers return is dropped here.
    connect(Bfind, &QToolButton::clicked, this, [this] { BfindClick(); });
    connect(Bref, &QToolButton::clicked, this, [this] { BrefClick(); });
    connect(Selzl, &QToolButton::clicked, this, [this] { SelzlClick(); });
    connect(Btal, &QToolButton::clicked, this, [this] { BtalClick(); });
    connect(Bprint, &QToolButton::clicked, this, [this] { BprintClick(); });
    connect(Bout, &QToolButton::clicked, this, [this] { BoutClick(); });
    connect(Bclose, &QToolButton::clicked, this, &TBaseMdifindfrm::BcloseClick);
    // Only a user's move marks the layout dirty, and only a dirty layout is written back in
    // FormClose.
    connect(DBGridEh1, &DataGrid::columnLayoutChangedByUser, this, [this] { LayoutChanged = true; });
}

void TBaseMdifindfrm::setUpGrid(DataGrid *grid)
{
    grid->setGridReadOnly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setFooterVisible(true);
    grid->setItemDelegate(new CutCellDelegate(grid));
    // A double-click on any valid cell acts as 明细数据, so the report's SelzlClick decides what
    // opens.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            SelzlClick();
    });
}

void TBaseMdifindfrm::frameShow()
{
    FormResize();
    // Re-running a query changes the rows only: the columns on screen are
    // the loaded layout with the user's moves since.
    if (!isMultiGridCaption(caption()) && !m_layoutLoaded) {
        // The default layout goes in first and the saved one over it; LayoutChanged is reset
        // because loading is not a user change, and m_layoutLoaded stops later queries from
        // reloading and undoing the user's moves.
        CreateDefaultGridLayout(caption(), DBGridEh1);
        LoadGridLayout(caption(), DBGridEh1);
        LayoutChanged = false;
        m_layoutLoaded = true;
    }
    if (!queryWaitText.isEmpty())
        ShowWait(queryWaitText, 2);
}

void TBaseMdifindfrm::FormShow() { frameShow(); }

void TBaseMdifindfrm::FormResize() {}

void TBaseMdifindfrm::resizeEvent(QResizeEvent *event)
{
    TBaseMdiFrm::resizeEvent(event);
    FormResize();
}

// Returns false only when the right is refused; a multi-grid caption gets true with nothing done.
bool TBaseMdifindfrm::BtalClick()
{
    if (!CheckRight(caption(), QStringLiteral("isTabrow")))
        return false;
    if (!isMultiGridCaption(caption())) {
        CreateDefaultGridLayout(caption(), DBGridEh1);
        // A result of 1 means the editor saved a layout: clearing m_layoutLoaded makes the next
        // frameShow load it, and FormShow runs the query again under it.
        if (EditGridColumns(caption(), DBGridEh1, 1) == 1) {
            m_layoutLoaded = false;
            FormShow();
        }
    }
    return true;
}

// Only the right check; a report's override calls this first and then printResult with its own
// grid, lines and title.
bool TBaseMdifindfrm::BprintClick() { return CheckRight(caption(), QStringLiteral("isPrint")); }

void TBaseMdifindfrm::printResult(DataGrid *grid, bool hasRows, const QStringList &lines, const QString &title)
{
    if (!hasRows) {
        ShowMsg(2, 1, QStringLiteral("没有数据可以打印，请查询后再试！"));
        return;
    }
    // The pages cover every row: the print's pass counts them as it reads,
    // behind its progress window, whether the count is in or not.
    GridPrinter &printer = PrintFind();
    printer.setGrid(grid);
    printer.setTextLines(lines);
    printer.setTitle(title);
    printer.preview(this);
}

// With the right granted but no open result, nothing is exported and no message is shown, yet the
// call still returns true.
bool TBaseMdifindfrm::BoutClick()
{
    if (!CheckRight(caption(), QStringLiteral("isOut")))
        return false;
    if (resultOpen())
        ExportGridToExcel(DBGridEh1, caption(),
                          QStringLiteral("日期:") + CurrentDate().toString(QStringLiteral("yyyy-MM-dd")),
                          QStringLiteral("内容"));
    return true;
}

void TBaseMdifindfrm::FormClose()
{
    if (!isMultiGridCaption(caption()) && LayoutChanged)
        SaveGridLayout(caption(), DBGridEh1);
}

// The layout is saved before the query is closed, then the base close runs.
void TBaseMdifindfrm::closeEvent(QCloseEvent *event)
{
    FormClose();
    // The rows go with the window: no read stays open on the connection.
    ADOList.close();
    TBaseMdiFrm::closeEvent(event);
}

// Panel2 grows from 34 to 64 pixels to hold the box, which is appended after Label1 in the header
// row, to the right of it.
QHBoxLayout *TBaseMdifindfrm::addConditionBox(QGroupBox *&box, QDateEdit *&start, QDateEdit *&end)
{
    Panel2->setFixedHeight(64);
    box = new QGroupBox(QStringLiteral("查询条件"), Panel2);
    box->setObjectName(QStringLiteral("FlatGroupBox1"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(QStringLiteral("日期范围："), box));
    start = new DateEdit(box);
    start->setObjectName(QStringLiteral("sDate"));
    end = new DateEdit(box);
    end->setObjectName(QStringLiteral("eDate"));
    for (QDateEdit *d : {start, end}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    row->addWidget(start);
    row->addWidget(new QLabel(QStringLiteral("至"), box));
    row->addWidget(end);
    static_cast<QHBoxLayout *>(Panel2->layout())->addWidget(box);
    return row;
}

// The statement opens into a fresh query, so the caller's query keeps its old rows until the new
// open has succeeded.
bool openReportQuery(SqlQuery &query, DataGrid *grid, const QString &sql, const QVariantList &params,
                     const QString &failureText, SqlQuery::Rows rows)
{
    SqlQuery fresh(MainConnectionName, rows);
    if (!OpenSQL(fresh, sql, params)) {
        ShowMsg(3, 1, failureText);
        // On failure the old result is closed as well, so grid and query never show rows from an
        // earlier run.
        query.close();
        grid->setRows({}, {});
        return false;
    }
    query = fresh;
    fillGridFromDataset(grid, query);
    return true;
}

bool openReportRows(DataGrid *grid, const QString &sql, const QVariantList &params, const QString &failureText)
{
    // The grid takes ownership of a row source that reads on demand; false from setRowSource is
    // the open failure.
    if (grid->setRowSource(std::make_shared<SqlRowSource>(MainConnectionName, sql, params)))
        return true;
    // As a dataset that fails to open: the statement, then the report's word.
    ShowInfo(sqlForDisplay(sql, params));
    ShowMsg(3, 1, failureText);
    grid->setRows({}, {});
    return false;
}
