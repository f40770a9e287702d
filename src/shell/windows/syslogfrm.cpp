/*
 * Runs the MDI window for the operation log and keeps the conditions it lists by. ShowLogBrowser
 * writes g_conditions and either opens the window or brings the open one to the front. The window
 * reads rows for g_conditions on its first show, and again on refresh, after a delete, and after a
 * confirmed new query. Syslogfrm points at the open window. The destructor clears it, and QPointer
 * also nulls it when the window is destroyed. The range text and the record count sit in two bands
 * and are placed by hand at fixed offsets from the right.
 */
#include "shell/windows/syslogfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/prompter.h"
#include "shell/windows/excelexport.h"
#include "shell/windows/help.h"
#include "shell/windows/syslogfindfrm.h"
#include "shell/windows/datasetgrid.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TSyslogfrm> Syslogfrm;

namespace {
const QString caption = QStringLiteral("系统日志");
// Shared by every log window and by logBrowserConditions. In this file only ShowLogBrowser writes
// it.
LogConditions g_conditions;

// Offsets of the two labels from the right edge of their bands.
constexpr int rangeLabelOffset = 260;
// For example, an 800-pixel-wide band puts the range label at x = 540 and the count label at x =
// 670.
constexpr int countLabelOffset = 130;

GridColumn column(const char *field, const QString &title, int width)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.width = width;
    c.readOnly = true;
    return c;
}
} // namespace

const LogConditions &logBrowserConditions() { return g_conditions; }

TSyslogfrm::TSyslogfrm(QWidget *parent) : TBaseMdiFrm(parent)
{
    setObjectName(QStringLiteral("Syslogfrm"));
    setWindowTitle(caption);
    // The window registers itself at construction, before any show.
    Syslogfrm = this;

    auto *toolbar = new QFrame(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setFrameShape(QFrame::NoFrame);
    auto *tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(4, 2, 4, 2);
    tools->setSpacing(2);
    auto tool = [&](const QString &text, const char *name, QStyle::StandardPixmap icon) {
        auto *b = makeToolButton(toolbar, text, name, icon);
        tools->addWidget(b);
        return b;
    };
    btdel = tool(QStringLiteral("删除"), "btdel", QStyle::SP_TrashIcon);
    btrefresh = tool(QStringLiteral("刷新"), "btrefresh", QStyle::SP_BrowserReload);
    btfind = tool(QStringLiteral("查询"), "btfind", QStyle::SP_FileDialogContentsView);
    btout = tool(QStringLiteral("导出"), "btout", QStyle::SP_DialogSaveButton);
    btprint = tool(QStringLiteral("打印"), "btprint", QStyle::SP_FileIcon);
    bthelp = tool(QStringLiteral("帮助"), "bthelp", QStyle::SP_DialogHelpButton);
    btclose = tool(QStringLiteral("关闭"), "btclose", QStyle::SP_DialogCloseButton);
    tools->addStretch(1);

    titleBand = new QFrame(this);
    titleBand->setObjectName(QStringLiteral("titleBand"));
    titleBand->setFixedHeight(44);
    titleBand->setStyleSheet(QStringLiteral("#titleBand { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                            "stop:0 #f4f8fd, stop:1 #dde8f5); border-top: 1px solid #b8c8dc; "
                                            "border-bottom: 1px solid #b8c8dc; }"));
    titleLabel = new QLabel(caption, titleBand);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = titleLabel->font();
    // The title font is 1.6 times the default point size, and bold.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    titleLabel->setStyleSheet(QStringLiteral("color: #1f3b63;"));
    titleLabel->setAlignment(Qt::AlignCenter);
    auto *titleLayout = new QHBoxLayout(titleBand);
    // The title centres in the room left of the range label.
    titleLayout->setContentsMargins(0, 0, rangeLabelOffset, 0);
    titleLayout->addWidget(titleLabel);
    // Placed by hand at a fixed distance from the right edge.
    rangeLabel = new QLabel(titleBand);
    rangeLabel->setObjectName(QStringLiteral("rangeLabel"));

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({column("Dates", QStringLiteral("操作时间"), 140), column("Username", QStringLiteral("用户名称"), 90),
                         column("Modname", QStringLiteral("操作模块"), 110), column("cztype", QStringLiteral("操作类型"), 70),
                         column("Somelist", QStringLiteral("描述"), 200)});
    DBGrid1->setGridReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    statusBand = new QFrame(this);
    statusBand->setObjectName(QStringLiteral("statusBand"));
    statusBand->setFixedHeight(24);
    statusBand->setFrameShape(QFrame::StyledPanel);
    countLabel = new QLabel(statusBand);
    countLabel->setObjectName(QStringLiteral("countLabel"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(titleBand);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(statusBand);

    // The two labels are not in layouts, so resizing a band must move them through eventFilter.
    titleBand->installEventFilter(this);
    statusBand->installEventFilter(this);

    connect(btdel, &QToolButton::clicked, this, &TSyslogfrm::btdelClick);
    connect(btrefresh, &QToolButton::clicked, this, &TSyslogfrm::btrefreshClick);
    connect(btfind, &QToolButton::clicked, this, &TSyslogfrm::btfindClick);
    connect(btout, &QToolButton::clicked, this, &TSyslogfrm::btoutClick);
    connect(bthelp, &QToolButton::clicked, this, &TSyslogfrm::bthelpClick);
    connect(btclose, &QToolButton::clicked, this, &TSyslogfrm::BcloseClick);
}

TSyslogfrm::~TSyslogfrm()
{
    // The pointer is cleared only while it still points here, so a pointer to another window is
    // left alone.
    if (Syslogfrm == this)
        Syslogfrm = nullptr;
}

void TSyslogfrm::showEvent(QShowEvent *event)
{
    TBaseMdiFrm::showEvent(event);
    // Rows are loaded once, on the first show. Later shows keep the rows already in the grid.
    if (!m_loaded) {
        m_loaded = true;
        loadRows();
    }
}

bool TSyslogfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == titleBand || watched == statusBand))
        placeBandLabels();
    // Every event still goes to the base filter, so this adds placement without stopping any
    // event.
    return TBaseMdiFrm::eventFilter(watched, event);
}

void TSyslogfrm::placeBandLabels()
{
    // adjustSize comes first, so the height used to centre the label vertically fits its new text.
    rangeLabel->adjustSize();
    rangeLabel->move(titleBand->width() - rangeLabelOffset, (titleBand->height() - rangeLabel->height()) / 2);
    countLabel->adjustSize();
    countLabel->move(statusBand->width() - countLabelOffset, (statusBand->height() - countLabel->height()) / 2);
}

void TSyslogfrm::loadRows()
{
    // The range text is set before the query, so it shows even when loading fails.
    rangeLabel->setText(logRangeText(g_conditions));
    // A failed load clears the grid, so the count then reads 0.
    if (loadLogRows(ADOQuery1, g_conditions))
        fillGridFromDataset(DBGrid1, ADOQuery1);
    else
        DBGrid1->setRows({}, {});
    // The count comes from the grid's rows, not from the query.
    countLabel->setText(QStringLiteral("共计：") + QString::number(DBGrid1->rowCount()) + QStringLiteral("条记录"));
    // New text changes the labels' widths, so they are placed again.
    placeBandLabels();
}

void TSyslogfrm::btdelClick()
{
    if (!DBGrid1->hasRows()) {
        ShowMsg(2, 1, QStringLiteral("无日志数据，无需删除！"));
        return;
    }
    if (ShowMsg(1, 2, QStringLiteral("确认要删除这些系统操作记录吗？")) != 1)
        return;
    // deleteLogRows works from g_conditions, not from the rows shown in the grid.
    deleteLogRows(g_conditions);
    loadRows();
}

void TSyslogfrm::btrefreshClick() { loadRows(); }

void TSyslogfrm::btfindClick()
{
    // A confirmed query calls ShowLogBrowser, which only brings this window forward. This reload
    // is what lists the new conditions.
    if (ShowLogQuery(objectName()))
        loadRows();
}

// The export gets the grid, the caption and the range text as it now stands.
void TSyslogfrm::btoutClick() { ExportGridToExcel(DBGrid1, caption, rangeLabel->text(), QStringLiteral("内容")); }

void TSyslogfrm::bthelpClick() { OpenHelpTopic(HelpTopic::Log); }

void ShowLogBrowser(const QString &caller, const QString &startDate, const QString &endDate, const QString &user,
                    const QString &module, const QString &type, bool allPeriods)
{
    g_conditions.startDate = startDate;
    g_conditions.endDate = endDate;
    g_conditions.user = user;
    g_conditions.module = module;
    g_conditions.type = type;
    g_conditions.allPeriods = allPeriods;
    // An open window keeps its rows until it is refreshed.
    if (Syslogfrm)
        bringMdiChildToFront(Syslogfrm);
    else
        OpenMdiChild(Syslogfrm);
    Syslogfrm->Caller = caller;
}
