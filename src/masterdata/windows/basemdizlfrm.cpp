/*
 * Builds the common list window from top to bottom: a toolbar, a title band with the quick find, a
 * splitter holding the category tree and the grid, and a status band. Buttons, context menus and
 * F1/F2/F4 all lead to the virtual handlers. Those handlers check rights against the caption, and
 * the add, edit and delete paths re-read the count. On the first show a carried-over account set
 * (Sysover) disables the editing buttons and deletes the menus. An application-wide event filter
 * catches the function keys and band resizes. FormResize places the band texts by hand and sets
 * the minimum widths that keep them from overlapping.
 */
#include "masterdata/windows/basemdizlfrm.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridprinter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/windows/excelexport.h"
#include "shell/windows/help.h"
#include "shell/windows/printers.h"
#include "shell/windows/sharedwidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The bands have fixed heights; FormResize centres their texts vertically within them.
constexpr int titleBandHeight = 46;
constexpr int statusBandHeight = 24;
} // namespace

TbaseMdizlfrm::TbaseMdizlfrm(QWidget *parent) : TBaseMdiFrm(parent)
{
    setObjectName(QStringLiteral("baseMdizlfrm"));

    auto *toolbar = makeToolBar(this, "ToolBar1");
    // The layout is taken as a QHBoxLayout so that a stretch can follow the last button.
    auto *tools = static_cast<QHBoxLayout *>(toolbar->layout());
    // The focus stays in the tree or grid, where 删除 looks for it.
    auto tool = [&](const QString &text, const char *name, QStyle::StandardPixmap icon) {
        return addToolBarButton(toolbar, text, name, icon);
    };
    Baddlb = tool(QStringLiteral("新增类别"), "Baddlb", QStyle::SP_FileDialogNewFolder);
    Badd = tool(QStringLiteral("新增"), "Badd", QStyle::SP_FileIcon);
    Bedit = tool(QStringLiteral("修改"), "Bedit", QStyle::SP_FileDialogDetailedView);
    Bdel = tool(QStringLiteral("删除"), "Bdel", QStyle::SP_TrashIcon);
    Btal = tool(QStringLiteral("表格列"), "Btal", QStyle::SP_FileDialogListView);
    Bprint = tool(QStringLiteral("打印"), "Bprint", QStyle::SP_FileDialogContentsView);
    Bout = tool(QStringLiteral("导出"), "Bout", QStyle::SP_DialogSaveButton);
    btin = tool(QStringLiteral("导入"), "btin", QStyle::SP_DialogOpenButton);
    Bsee = tool(QStringLiteral("预览"), "Bsee", QStyle::SP_FileDialogInfoView);
    Bfind = tool(QStringLiteral("查询"), "Bfind", QStyle::SP_FileDialogContentsView);
    Bflash = tool(QStringLiteral("刷新"), "Bflash", QStyle::SP_BrowserReload);
    bthelp = tool(QStringLiteral("帮助"), "bthelp", QStyle::SP_DialogHelpButton);
    Bclose = tool(QStringLiteral("关闭"), "Bclose", QStyle::SP_DialogCloseButton);
    // The stretch keeps the buttons packed to the left.
    tools->addStretch(1);
    // These three are created so that derived lists can reach them, then hidden.
    for (QToolButton *hidden : {btin, Bsee, Bfind})
        hidden->hide();

    titleBand = new QFrame(this);
    titleBand->setObjectName(QStringLiteral("titleBand"));
    titleBand->setFixedHeight(titleBandHeight);
    titleBand->setStyleSheet(QStringLiteral("#titleBand { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                            "stop:0 #f4f8fd, stop:1 #dde8f5); border-top: 1px solid #b8c8dc; "
                                            "border-bottom: 1px solid #b8c8dc; }"));
    Label1 = new QLabel(titleBand);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont;
    titleFont.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC")});
    titleFont.setPixelSize(20);
    Label1->setFont(titleFont);
    Label1->setStyleSheet(QStringLiteral("color: navy;"));
    QfindLabel = new QLabel(QStringLiteral("快速查询(编码,名称首字母)："), titleBand);
    QfindLabel->setObjectName(QStringLiteral("QfindLabel"));
    Qfind = new QLineEdit(titleBand);
    Qfind->setObjectName(QStringLiteral("Qfind"));
    Qfind->setMaxLength(MaxSearchTextLength);
    Qfind->setFixedWidth(150);
    QfindLabel->setBuddy(Qfind);
    zdnum = new QCheckBox(QStringLiteral("新增资料时自动编码"), titleBand);
    zdnum->setObjectName(QStringLiteral("zdnum"));
    zdnum->hide();

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setGridReadOnly(true);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridEh1->horizontalHeader()->setSectionsMovable(true);
    // The selected node and row stay marked while another control has the focus.
    for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{TreeView1, DBGridEh1}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        view->setPalette(palette);
    }

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(TreeView1);
    splitter->addWidget(DBGridEh1);
    // Only the grid takes extra width, and 170/520 is the starting split. Neither pane can be
    // collapsed to nothing.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 520});
    splitter->setChildrenCollapsible(false);

    statusBand = new QFrame(this);
    statusBand->setObjectName(QStringLiteral("statusBand"));
    statusBand->setFixedHeight(statusBandHeight);
    statusBand->setFrameShape(QFrame::StyledPanel);
    bar1 = new QLabel(QStringLiteral("F1:新增,F2:修改"), statusBand);
    bar1->setObjectName(QStringLiteral("bar1"));
    bar3 = new QLabel(statusBand);
    bar3->setObjectName(QStringLiteral("bar3"));
    bar3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(titleBand);
    // Only the splitter stretches, so the bands keep their fixed heights.
    layout->addWidget(splitter, 1);
    layout->addWidget(statusBand);

    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("gridMenu"));
    // 新增, 修改 and 删除 recount the list, from the tool bar, the keys and the menus alike.
    const auto add = [this] {
        BaddClick();
        refreshCount();
    };
    const auto change = [this] {
        BeditClick();
        refreshCount();
    };
    const auto remove = [this] {
        BdelClick();
        refreshCount();
    };
    connect(gridMenu->addAction(QStringLiteral("新增")), &QAction::triggered, this, add);
    connect(gridMenu->addAction(QStringLiteral("修改")), &QAction::triggered, this, change);
    connect(gridMenu->addAction(QStringLiteral("删除")), &QAction::triggered, this, remove);
    treeMenu = new QMenu(this);
    treeMenu->setObjectName(QStringLiteral("treeMenu"));
    // 新增类别 is connected without refreshCount, as on the toolbar.
    connect(treeMenu->addAction(QStringLiteral("新增类别")), &QAction::triggered, this, [this] { BaddlbClick(); });
    connect(treeMenu->addAction(QStringLiteral("删除")), &QAction::triggered, this, remove);
    // A menu acts on the control it was opened from (删除 looks at the focus).
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menus may already be deleted by lockCarriedOver, hence the null checks.
        if (!gridMenu)
            return;
        DBGridEh1->setFocus();
        gridMenu->exec(DBGridEh1->viewport()->mapToGlobal(pos));
    });
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (!treeMenu)
            return;
        TreeView1->setFocus();
        treeMenu->exec(TreeView1->viewport()->mapToGlobal(pos));
    });

    connect(Baddlb, &QToolButton::clicked, this, &TbaseMdizlfrm::BaddlbClick);
    connect(Badd, &QToolButton::clicked, this, add);
    connect(Bedit, &QToolButton::clicked, this, change);
    connect(Bdel, &QToolButton::clicked, this, remove);
    connect(Btal, &QToolButton::clicked, this, &TbaseMdizlfrm::BtalClick);
    connect(Bprint, &QToolButton::clicked, this, &TbaseMdizlfrm::BprintClick);
    connect(Bout, &QToolButton::clicked, this, &TbaseMdizlfrm::BoutClick);
    connect(Bflash, &QToolButton::clicked, this, &TbaseMdizlfrm::BflashClick);
    connect(btin, &QToolButton::clicked, this, &TbaseMdizlfrm::btinClick);
    connect(bthelp, &QToolButton::clicked, this, &TbaseMdizlfrm::bthelpClick);
    connect(Bclose, &QToolButton::clicked, this, &TbaseMdizlfrm::BcloseClick);
    // A double-click on empty grid space gives an invalid index and is ignored.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            DBGridEh1DblClick();
    });
    // Only moves and resizes made by the user raise LayoutChanged.
    connect(DBGridEh1, &DataGrid::columnLayoutChangedByUser, this, [this] { LayoutChanged = true; });
    // setText moves the caret to the end, so it is put back. setText does not emit textEdited, so
    // this does not loop.
    connect(Qfind, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int caret = Qfind->cursorPosition();
            Qfind->setText(upper);
            Qfind->setCursorPosition(caret);
        }
    });
    connect(Qfind, &QLineEdit::textChanged, this, &TbaseMdizlfrm::QfindChange);

    // The form sees F1, F2 and F4 before the control that has the focus.
    qApp->installEventFilter(this);
}

void TbaseMdizlfrm::setCategoryTreeVisible(bool visible) { TreeView1->setVisible(visible); }

void TbaseMdizlfrm::setQuickFindVisible(bool visible)
{
    QfindLabel->setVisible(visible);
    Qfind->setVisible(visible);
}

QWidget *TbaseMdizlfrm::openingFocus()
{
    // isVisibleTo is used because this runs during the first show, when the form itself may not
    // count as visible yet.
    if (Qfind->isVisibleTo(this) && Qfind->isEnabled())
        return Qfind;
    return DBGridEh1;
}

void TbaseMdizlfrm::PrintList(const QString &pageTitle)
{
    GridPrinter &printer = pdbgrideh();
    // The printer is taken by reference and set up in full, with its text lines emptied, instead
    // of relying on whatever an earlier print left behind.
    printer.setGrid(DBGridEh1);
    printer.setTitle(pageTitle);
    printer.setTextLines({});
    printer.preview(this);
}

void TbaseMdizlfrm::placeNewListWindow(QWidget *window)
{
    // Inside an MDI area the frame is the parent sub-window, and that is what moves.
    QWidget *frame = window->parentWidget() ? window->parentWidget() : window;
    const QScreen *screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Halves round to the even neighbour.
    const int top = int(std::nearbyint((screen->geometry().height() - frame->height()) / 2.0)) - 60;
    frame->move(frame->x(), std::max(0, top));
}

void TbaseMdizlfrm::showCount(std::function<QString()> text)
{
    // A function is stored rather than text, so each refreshCount words the current count.
    m_countText = std::move(text);
    refreshCount();
}

void TbaseMdizlfrm::refreshCount()
{
    // Before showCount is called, bar3 is left alone.
    if (!m_countText)
        return;
    bar3->setText(m_countText());
    // bar3 is right-aligned by hand, so a new text width needs new positions.
    FormResize();
}

bool TbaseMdizlfrm::BaddClick() { return CheckRight(caption(), QStringLiteral("isAdd")); }
bool TbaseMdizlfrm::BeditClick() { return CheckRight(caption(), QStringLiteral("isEdit")); }
bool TbaseMdizlfrm::BdelClick() { return CheckRight(caption(), QStringLiteral("isDel")); }
bool TbaseMdizlfrm::BprintClick() { return CheckRight(caption(), QStringLiteral("isPrint")); }
bool TbaseMdizlfrm::BtalClick() { return CheckRight(caption(), QStringLiteral("isTabRow")); }

bool TbaseMdizlfrm::BoutClick()
{
    if (!CheckRight(caption(), QStringLiteral("isOut")))
        return false;
    ExportGridToExcel(DBGridEh1, caption(),
                      QStringLiteral("导出日期:") + CurrentDate().toString(QStringLiteral("yyyy-MM-dd")),
                      QStringLiteral("内容"));
    return true;
}

void TbaseMdizlfrm::bthelpClick() { OpenHelpTopic(HelpTopic::forCaption(caption())); }

void TbaseMdizlfrm::DBGridEh1DblClick()
{
    // The click also does nothing while Bedit is disabled.
    if (!SettingFlag(QStringLiteral("Sysover")))
        Bedit->click();
}

void TbaseMdizlfrm::FormShow()
{
    // This runs once, on the first show. Sysover is read at that time, not as it changes later.
    if (SettingFlag(QStringLiteral("Sysover")))
        lockCarriedOver();
}

void TbaseMdizlfrm::lockCarriedOver()
{
    // F1, F2 and F4 click these buttons, so disabling them also silences the keys. Columns, print,
    // export and refresh stay available.
    for (QToolButton *b : {Baddlb, Badd, Bedit, Bdel, btin})
        b->setEnabled(false);
    // The pointers are nulled because the context-menu lambdas test them before use.
    delete gridMenu;
    delete treeMenu;
    gridMenu = nullptr;
    treeMenu = nullptr;
    DBGridEh1->setContextMenuPolicy(Qt::NoContextMenu);
    TreeView1->setContextMenuPolicy(Qt::NoContextMenu);
}

void TbaseMdizlfrm::FormResize()
{
    Label1->adjustSize();
    Label1->move(20, 9);
    // The quick find sits right of the title, clear of the automatic-code box.
    QfindLabel->adjustSize();
    // Example: a title at x 20 with width 120 gives 170, which is raised to 200. A title 300 wide
    // gives 350.
    const int findLeft = std::max(Label1->x() + Label1->width() + 30, 200);
    const int editTop = (titleBand->height() - Qfind->height()) / 2;
    QfindLabel->move(findLeft, (titleBand->height() - QfindLabel->height()) / 2);
    Qfind->move(findLeft + QfindLabel->width() + 2, editTop);
    zdnum->adjustSize();
    // The box sits 140 pixels from the right edge; the +140 below reserves that space.
    zdnum->move(titleBand->width() - 140, (titleBand->height() - zdnum->height()) / 2);
    bar1->adjustSize();
    bar1->move(15, (statusBand->height() - bar1->height()) / 2);
    bar3->adjustSize();
    bar3->move(statusBand->width() - bar3->width() - 15, (statusBand->height() - bar3->height()) / 2);
    // The bands place their texts by hand: the window is never narrower
    // than they need side by side.
    int titleNeeds = Label1->x() + Label1->width() + 20;
    if (Qfind->isVisibleTo(this))
        titleNeeds = Qfind->x() + Qfind->width() + 20;
    if (zdnum->isVisibleTo(this))
        titleNeeds += 140;
    titleBand->setMinimumWidth(titleNeeds);
    // Margins of 15 on each side and a gap of 30 between the two texts.
    statusBand->setMinimumWidth(15 + bar1->width() + 30 + bar3->width() + 15);
}

bool TbaseMdizlfrm::FormKeyDown(QKeyEvent *event)
{
    // With Ctrl, Alt or Shift held, the key is left for the focused control.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    QToolButton *button = nullptr;
    switch (event->key()) {
    case Qt::Key_F1:
        button = Badd;
        break;
    case Qt::Key_F2:
        button = Bedit;
        break;
    case Qt::Key_F4:
        // On other lists F4 leaves button null, and the key is passed on.
        if (QStringList{QStringLiteral("Fz_goods"), QStringLiteral("Fz_gys"), QStringLiteral("Fz_kh")}.contains(objectName()))
            button = Baddlb;
        break;
    default:
        return false;
    }
    if (!button)
        return false;
    button->click(); // does nothing while the button is disabled
    return true;
}

void TbaseMdizlfrm::showEvent(QShowEvent *event)
{
    TBaseMdiFrm::showEvent(event);
    // m_shown limits FormShow and the opening focus to the first show; a later show only re-lays
    // out the bands.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // The focus is set after FormShow, once the carried-over lock is in place.
        openingFocus()->setFocus();
    }
    FormResize();
}

void TbaseMdizlfrm::resizeEvent(QResizeEvent *event)
{
    TBaseMdiFrm::resizeEvent(event);
    FormResize();
}

void TbaseMdizlfrm::closeEvent(QCloseEvent *event)
{
    // FormClose runs before the base class handles the close.
    FormClose();
    TBaseMdiFrm::closeEvent(event);
}

bool TbaseMdizlfrm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // The filter sees keys for the whole application. isAncestorOf is true only within the
        // same window, so keys in dialogs opened from the list are not taken.
        if (watched->isWidgetType() && isVisible()) {
            auto *w = static_cast<QWidget *>(watched);
            // Returning true consumes the key, so the focused control never gets F1, F2 or F4.
            if ((w == this || isAncestorOf(w)) && FormKeyDown(static_cast<QKeyEvent *>(event)))
                return true;
        }
        break;
    case QEvent::Resize:
        // The bands get their size from the layout after the form's resize.
        if (watched == titleBand || watched == statusBand)
            FormResize();
        break;
    default:
        break;
    }
    // Everything not consumed above, the band resizes included, continues to the base filter.
    return TBaseMdiFrm::eventFilter(watched, event);
}
