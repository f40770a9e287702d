#include "shell/windows/basewindows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QChildEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTableView>

#include "shell/prompter.h"

namespace {
QPointer<QMdiArea> g_mdiArea;

// A window without an opening focus keeps the focus its own show gave it,
// and gets the focus itself when it is brought forward. The control that
// the window's activation focused on the way gives it up as to a click: a
// date edit left with the activation's reason would keep its section marked.
void focusOpenedChild(QWidget *child, bool broughtForward)
{
    auto *frame = dynamic_cast<TBaseMdiFrm *>(child);
    if (QWidget *target = frame ? frame->openingFocus() : nullptr)
        target->setFocus(Qt::OtherFocusReason);
    else if (broughtForward)
        child->setFocus();
}
} // namespace

Tbasemodfrm::Tbasemodfrm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("basefrm"));
    setAttribute(Qt::WA_DeleteOnClose, false); // openers free the dialog after reading its result
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // The dialog sees every key of its controls first, however deep they sit.
    qApp->installEventFilter(this);
}

Tbasemodfrm::~Tbasemodfrm() = default;

void Tbasemodfrm::showEvent(QShowEvent *event)
{
    if (!m_titleSortDone) {
        m_titleSortDone = true;
        SetupTitleSort(this);
    }
    QDialog::showEvent(event);
}

bool Tbasemodfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->window() == this && isVisible()) {
            if (formKeyDown(static_cast<QKeyEvent *>(event)))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool Tbasemodfrm::formKeyDown(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

TBaseMdiFrm::TBaseMdiFrm(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("basefrm"));
    resize(697, 459);
}

void TBaseMdiFrm::BcloseClick()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TBaseMdiFrm::showEvent(QShowEvent *event)
{
    static const char *done = "titleSortDone";
    if (!property(done).toBool()) {
        setProperty(done, true);
        SetupTitleSort(this);
    }
    QWidget::showEvent(event);
}

void SetupTitleSort(QWidget *form)
{
    for (QTableView *grid : form->findChildren<QTableView *>()) {
        if (grid->property("titleSortSetup").toBool())
            continue;
        grid->setProperty("titleSortSetup", true);
        QHeaderView *header = grid->horizontalHeader();
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(false);
        grid->setSortingEnabled(false);
        QObject::connect(header, &QHeaderView::sectionClicked, grid,
                         [grid](int logical) { CycleTitleSort(grid, logical); });
    }
}

void CycleTitleSort(QTableView *grid, int column)
{
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    const QString field = model->headerData(column, Qt::Horizontal, FieldNameRole).toString();
    if (field.isEmpty())
        return;
    QHeaderView *header = grid->horizontalHeader();
    // State kept per grid: the sorted column and its direction.
    const int sortedColumn = grid->property("titleSortColumn").isValid() ? grid->property("titleSortColumn").toInt() : -1;
    const int state = sortedColumn == column ? grid->property("titleSortState").toInt() : 0; // 0 none, 1 desc, 2 asc
    const int next = (state + 1) % 3;
    bool ok = true;
    if (next == 0) {
        header->setSortIndicatorShown(false);
        model->sort(-1, Qt::AscendingOrder);
        grid->setProperty("titleSortColumn", -1);
    } else {
        const Qt::SortOrder order = next == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
        header->setSortIndicator(column, order);
        header->setSortIndicatorShown(true);
        model->sort(column, order);
        ok = model->property("sortFailed").toBool() == false;
        grid->setProperty("titleSortColumn", column);
    }
    grid->setProperty("titleSortState", next);
    // The current line keeps its record through the sort: show where it went.
    if (ok && grid->currentIndex().isValid())
        grid->scrollTo(grid->currentIndex());
    if (!ok)
        ShowMsg(3, 1, QStringLiteral("数据库连接错误！请重新登录！"));
}

QPushButton *makeButton(QWidget *parent, const QString &text, const char *objectName, QSize minimumSize)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(objectName));
    b->setAutoDefault(false);
    b->setMinimumSize(minimumSize);
    return b;
}

QToolButton *makeToolButton(QWidget *toolbar, const QString &text, const char *objectName, int standardPixmap)
{
    auto *b = new QToolButton(toolbar);
    b->setObjectName(QLatin1String(objectName));
    b->setText(text);
    b->setIcon(toolbar->style()->standardIcon(QStyle::StandardPixmap(standardPixmap)));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(52);
    return b;
}

QFrame *makeToolBar(QWidget *parent, const char *objectName)
{
    auto *toolbar = new QFrame(parent);
    toolbar->setObjectName(QLatin1String(objectName));
    auto *tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(4, 2, 4, 2);
    tools->setSpacing(1);
    return toolbar;
}

QToolButton *addToolBarButton(QWidget *toolbar, const QString &text, const char *objectName, int standardPixmap)
{
    auto *b = makeToolButton(toolbar, text, objectName, standardPixmap);
    b->setFocusPolicy(Qt::NoFocus);
    if (toolbar->layout())
        toolbar->layout()->addWidget(b);
    return b;
}

void setMainMdiArea(QMdiArea *area) { g_mdiArea = area; }
QMdiArea *mainMdiArea() { return g_mdiArea; }

QPoint cascadePosition(const QMdiArea *area, const QMdiSubWindow *sub)
{
    // A new window sits one title bar below and right of the one opened
    // before it, so neither hides the other; back to the corner when it
    // would run out of the area (a window larger than the area still gets
    // a few steps).
    const QList<QMdiSubWindow *> open = area->subWindowList(QMdiArea::CreationOrder);
    const QMdiSubWindow *previous = nullptr;
    for (const QMdiSubWindow *w : open)
        if (w != sub && w->isVisible())
            previous = w;
    if (!previous)
        return QPoint(0, 0);
    const int step = qMax(1, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
    const QPoint next = previous->pos() + QPoint(step, step);
    const QSize room = area->viewport()->size();
    // A window that fits the area stays inside it; one larger gets a few steps.
    const auto limit = [step](int room, int size) { return size <= room ? room - size : 4 * step; };
    const int maxX = limit(room.width(), sub->width());
    const int maxY = limit(room.height(), sub->height());
    if (next.x() < 0 || next.y() < 0 || next.x() > maxX || next.y() > maxY)
        return QPoint(0, 0);
    return next;
}

QMdiSubWindow *addMdiChild(QWidget *child)
{
    QMdiArea *area = mainMdiArea();
    if (!area) {
        child->show();
        focusOpenedChild(child, false);
        return nullptr;
    }
    // A window of fixed size has a fixed single border: a frame that fits it,
    // minimise and close, no maximise.
    const bool fixedSize = child->minimumSize() == child->maximumSize();
    QMdiSubWindow *sub = fixedSize ? area->addSubWindow(child, Qt::SubWindow | Qt::WindowTitleHint
                                                                   | Qt::WindowSystemMenuHint
                                                                   | Qt::WindowMinimizeButtonHint
                                                                   | Qt::WindowCloseButtonHint)
                                   : area->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (!fixedSize)
        sub->resize(child->size().expandedTo(QSize(697, 459)));
    child->show();
    sub->show();
    if (fixedSize)
        sub->setFixedSize(sub->minimumSizeHint());
    // A window opened while another is maximized opens maximized: moving it
    // would shift it off the area's edge.
    if (!sub->isMaximized())
        sub->move(cascadePosition(area, sub));
    area->setActiveSubWindow(sub);
    focusOpenedChild(child, false);
    return sub;
}

void bringMdiChildToFront(QWidget *child)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget());
    if (!sub) {
        child->showNormal();
        child->raise();
        child->activateWindow();
        focusOpenedChild(child, true);
        return;
    }
    if (sub->isMinimized())
        sub->showNormal();
    if (!sub->isVisible())
        sub->show();
    if (!child->isVisible())
        child->show();
    sub->raise();
    if (QMdiArea *area = mainMdiArea())
        area->setActiveSubWindow(sub);
    focusOpenedChild(child, true);
}
