/*
 * Shows a grid's printed pages one at a time in a dialog. replan builds the page plan from the
 * pass and the printer's paper, placeSheet sizes the Sheet widget for the zoom, and Sheet's paint
 * asks drawn() for the current page's image. drawn keeps a few recent images keyed by page,
 * resolution and plan count. For a page whose rows are not at hand, drawn starts a read on another
 * thread and shows the page without rows until the queued finished handler stores them and
 * repaints. showState realigns the toolbar after each change, and printing measures again when the
 * printer's resolution differs from the one measured.
 */
#include "platform/windows/gridpreview.h"

#include "platform/threadpriority.h"
#include "platform/windows/gridmodel.h"
#include "platform/windows/gridpageart.h"
#include "platform/windows/gridpagesetup.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// placeSheet adds this on every side of the page, and Sheet's contents margins use the same value
// so contentsRect is exactly the page.
constexpr int sheetGap = 10;        // grey around the page
// The trim loop in drawn() cuts the list from the fourth entry on; the newest entry is never cut.
constexpr int keptPages = 3;        // drawn pages kept for going back and forth
// 64 << 20 is 67108864 bytes; the trim loop cuts from the first older entry at which the running
// total passes it.
constexpr qint64 keptBytes = 64 << 20; // and no more than this of them (a large zoom)
// Factors of the screen's dpi: pageDpi clamps any zoom, fitted or set, to 0.1 to 4 times it.
constexpr double smallestZoom = 0.1;
constexpr double largestZoom = 4;
// zoomBy multiplies by this once per step, so 100% goes to 125% and then to about 156%.
constexpr double zoomStep = 1.25;

// Qt's own preview icons, where the desktop theme has none.
QIcon previewIcon(const QString &name, const QString &themed = {})
{
    // Qt's own preview dialog icons in its resource tree; the 24 and 32 pixel files are only the
    // fallback passed to QIcon::fromTheme.
    const QString base = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/") + name;
    QIcon own;
    own.addFile(base + QStringLiteral("-24.png"), QSize(24, 24));
    own.addFile(base + QStringLiteral("-32.png"), QSize(32, 32));
    return QIcon::fromTheme(themed.isEmpty() ? name : themed, own);
}

// Reads the turn chosen in the page set-up or print dialog back into the plan's enum.
PageOrientation orientationOf(const QPrinter &printer)
{
    return printer.pageLayout().orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                         : PageOrientation::Portrait;
}

} // namespace

// The page on its grey ground: drawn when it is painted.
class GridPreview::Sheet : public QWidget
{
public:
    explicit Sheet(GridPreview *preview) : QWidget(preview), m_preview(preview)
    {
        setObjectName(QStringLiteral("page"));
        // These margins make contentsRect the page's rectangle, with the grey gap around it.
        setContentsMargins(sheetGap, sheetGap, sheetGap, sheetGap);
        // paintEvent fills the whole rect with the Dark colour itself, so Qt need not clear behind
        // it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        // With no pages only the grey ground is painted and drawn() is never asked.
        if (m_preview->pageCount() == 0)
            return;
        const QRect page = contentsRect();
        // The shadow is filled before the image, 2 pixels down and right, so only its edge shows
        // past the page.
        painter.fillRect(page.translated(2, 2), palette().color(QPalette::Shadow));
        // drawn() sets the image's device pixel ratio, so it is placed at the logical size that
        // placeSheet gave the contents rect.
        painter.drawImage(page.topLeft(), m_preview->drawn(m_preview->currentPage()));
    }

private:
    GridPreview *m_preview;
};

// m_measuredDpi keeps the resolution the pass was measured at; printPages compares the printer's
// against it.
GridPreview::GridPreview(GridPreviewSource source, GridPass pass, QPrinter *paper, QWidget *parent)
    : QDialog(parent), m_source(std::move(source)), m_pass(std::move(pass)), m_measuredDpi(paper->resolution()),
      m_paper(paper)
{
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(24, 24));
    // Each action gets an object name, so it can be found by name.
    auto action = [&](const QString &name, const QString &icon, const QString &text, const QString &themed = {}) {
        QAction *a = bar->addAction(previewIcon(icon, themed), text);
        a->setObjectName(name);
        return a;
    };
    m_fitWidth = action(QStringLiteral("fitWidth"), QStringLiteral("zoom-fit-width"), QStringLiteral("适合宽度"));
    m_fitPage = action(QStringLiteral("fitPage"), QStringLiteral("zoom-fit-page"), QStringLiteral("适合页面"));
    m_fitWidth->setCheckable(true);
    m_fitPage->setCheckable(true);
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    m_zoomBox->setEditable(true);
    // Typed text is not added to the list; the editingFinished handler below applies it instead.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    for (int percent : {10, 25, 50, 75, 100, 125, 150, 200, 300, 400})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent));
    m_zoomBox->setMinimumContentsLength(5);
    bar->addWidget(m_zoomBox);
    QAction *zoomIn = action(QStringLiteral("zoomIn"), QStringLiteral("zoom-in"), QStringLiteral("放大"));
    QAction *zoomOut = action(QStringLiteral("zoomOut"), QStringLiteral("zoom-out"), QStringLiteral("缩小"));
    bar->addSeparator();
    m_portrait = action(QStringLiteral("portrait"), QStringLiteral("layout-portrait"), QStringLiteral("纵向"));
    m_landscape = action(QStringLiteral("landscape"), QStringLiteral("layout-landscape"), QStringLiteral("横向"));
    // The group is exclusive, so checking one orientation unchecks the other.
    auto *turns = new QActionGroup(this);
    for (QAction *a : {m_portrait, m_landscape}) {
        a->setCheckable(true);
        turns->addAction(a);
    }
    bar->addSeparator();
    m_first = action(QStringLiteral("firstPage"), QStringLiteral("go-first"), QStringLiteral("第一页"));
    m_previous = action(QStringLiteral("previousPage"), QStringLiteral("go-previous"), QStringLiteral("上一页"));
    bar->addWidget(new QLabel(QStringLiteral(" 第 "), bar));
    m_pageEdit = new QLineEdit(bar);
    m_pageEdit->setObjectName(QStringLiteral("pageNumber"));
    m_pageEdit->setAlignment(Qt::AlignRight);
    // Room for seven digits plus padding, matching the validator's upper bound of 9999999.
    m_pageEdit->setFixedWidth(m_pageEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    m_pageRange = new QIntValidator(m_pageEdit);
    m_pageEdit->setValidator(m_pageRange);
    bar->addWidget(m_pageEdit);
    m_pageTotal = new QLabel(bar);
    m_pageTotal->setObjectName(QStringLiteral("pageTotal"));
    bar->addWidget(m_pageTotal);
    m_next = action(QStringLiteral("nextPage"), QStringLiteral("go-next"), QStringLiteral("下一页"));
    m_last = action(QStringLiteral("lastPage"), QStringLiteral("go-last"), QStringLiteral("最后一页"));
    bar->addSeparator();
    QAction *setUp = action(QStringLiteral("pageSetup"), QStringLiteral("page-setup"), QStringLiteral("页面设置"));
    QAction *print =
        action(QStringLiteral("print"), QStringLiteral("printer"), QStringLiteral("打印"), QStringLiteral("document-print"));

    m_previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    m_next->setShortcut(QKeySequence(Qt::Key_PageDown));
    m_first->setShortcut(QKeySequence(Qt::Key_Home));
    m_last->setShortcut(QKeySequence(Qt::Key_End));

    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignCenter);
    // The sheet keeps the size placeSheet gives it, so scroll bars appear when the page is larger
    // than the view.
    m_scroll->setWidgetResizable(false);
    m_sheet = new Sheet(this);
    m_scroll->setWidget(m_sheet);
    // The viewport's wheel events pass through eventFilter, which turns the page at either end of
    // the scroll.
    m_scroll->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_fitWidth, &QAction::triggered, this, &GridPreview::fitToWidth);
    connect(m_fitPage, &QAction::triggered, this, &GridPreview::fitToPage);
    connect(zoomIn, &QAction::triggered, this, [this] { zoomBy(1); });
    connect(zoomOut, &QAction::triggered, this, [this] { zoomBy(-1); });
    // Accepts "150%" or "150" as 1.5; text that is no number, or a percentage of zero or less, is
    // put back by showState.
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const double percent = m_zoomBox->currentText().remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        if (ok && percent > 0)
            setZoomFactor(percent / 100);
        else
            showState();
    });
    connect(m_zoomBox, &QComboBox::textActivated, this, [this](const QString &text) {
        // A preset item such as "150%" becomes 1.5.
        setZoomFactor(QString(text).remove(QLatin1Char('%')).toDouble() / 100);
    });
    connect(m_portrait, &QAction::triggered, this, [this] { setOrientation(PageOrientation::Portrait); });
    connect(m_landscape, &QAction::triggered, this, [this] { setOrientation(PageOrientation::Landscape); });
    connect(m_first, &QAction::triggered, this, [this] { setCurrentPage(0); });
    // setCurrentPage clamps, so these never step past the first or last page.
    connect(m_previous, &QAction::triggered, this, [this] { setCurrentPage(m_page - 1); });
    connect(m_next, &QAction::triggered, this, [this] { setCurrentPage(m_page + 1); });
    connect(m_last, &QAction::triggered, this, [this] { setCurrentPage(pageCount() - 1); });
    // The box counts from 1; a number past the last page is clamped to the last by setCurrentPage.
    auto turnToTyped = [this] {
        bool ok = false;
        const int page = m_pageEdit->text().toInt(&ok);
        if (ok)
            setCurrentPage(page - 1);
        else
            showState();
    };
    connect(m_pageEdit, &QLineEdit::editingFinished, this, turnToTyped);
    // Both signals may fire for one Return; setting the same page again only refreshes the
    // toolbar.
    connect(m_pageEdit, &QLineEdit::returnPressed, this, turnToTyped);
    connect(setUp, &QAction::triggered, this, &GridPreview::setUpPage);
    connect(print, &QAction::triggered, this, &GridPreview::printPages);

    // The paper as the plan chose it, unless the printer was turned already.
    replan(std::nullopt);
    // With focus on the scroll area, the arrow keys scroll the page.
    m_scroll->setFocus();
}

// Cancels and joins any read thread and deletes it, so no read thread outlives the dialog.
GridPreview::~GridPreview() { stopFarRead(); }

void GridPreview::replan(std::optional<PageOrientation> orientation)
{
    // Taken before the plan is replaced; 0 when the old plan had no pages or the page was out of
    // range.
    const int firstRow = m_page < pageCount() ? m_plan.page(m_page).firstRow : 0;
    // The plan is arithmetic over its runs of rows and bands of columns:
    // made at once however long the grid.
    m_plan = planGridPages(m_pass.input, *m_paper, orientation);
    // The printer is turned to the plan's orientation, so it prints the pages as they are shown.
    m_paper->setPageOrientation(m_plan.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait);
    // The count tags images drawn from now on; the clear frees those of the old plan.
    ++m_layout;
    m_drawn.clear();
    // The same rows stay in sight.
    m_page = pageCount() > 0 ? m_plan.rowPageOf(firstRow) * m_plan.columnPages : 0;
    // Any page number is taken; one past the last turns to the last page
    // (a number out of the validator's range would make Return do nothing).
    m_pageRange->setRange(1, std::max(9999999, pageCount()));
    // placeSheet also calls showState, so the page box and total follow the new plan.
    placeSheet();
}

void GridPreview::setCurrentPage(int page)
{
    // With no pages, max(0, -1) gives 0; with 10 pages, 12 becomes 9.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    // Repaints only when the page changes; showState still runs to put back rejected text.
    if (page != m_page) {
        m_page = page;
        m_sheet->update();
    }
    showState();
}

void GridPreview::setOrientation(PageOrientation orientation)
{
    // Replans only on an actual turn, so the drawn pages survive a click on the checked action.
    if (orientation != m_plan.orientation)
        replan(orientation);
    showState();
}

void GridPreview::fitToWidth()
{
    m_zoom = Zoom::FitWidth;
    placeSheet();
}

void GridPreview::fitToPage()
{
    m_zoom = Zoom::FitPage;
    placeSheet();
}

void GridPreview::setZoomFactor(double factor)
{
    m_zoom = Zoom::Factor;
    m_factor = std::clamp(factor, smallestZoom, largestZoom);
    placeSheet();
}

void GridPreview::zoomBy(int steps)
{
    // The factor in use now, from pageDpi, so zooming from a fitted mode starts at the fitted
    // size: pageDpi 120 on a 96 dpi screen gives 1.25, and one step in gives 1.5625.
    const double now = double(pageDpi()) / std::max(1, m_sheet->logicalDpiX());
    setZoomFactor(now * std::pow(zoomStep, steps));
}

int GridPreview::pageDpi() const
{
    // The whole sheet is the printable area plus the grid margin on each side.
    const QSizeF sheetMm = m_plan.area + QSizeF(2 * gridMarginMm, 2 * gridMarginMm);
    const double screenDpi = std::max(1, m_sheet->logicalDpiX());
    double dpi = m_factor * screenDpi;
    // In the fitted modes m_factor is ignored; an empty sheet keeps the factor's dpi.
    if (m_zoom != Zoom::Factor && !sheetMm.isEmpty()) {
        // The room of the scroll area; fitted to the width, the page runs
        // down past it and a scroll bar takes its place.
        const QSize room = m_scroll->maximumViewportSize() - QSize(2 * sheetGap, 2 * sheetGap);
        // Pixels across divided by inches across: 800 pixels of room less a 17 pixel scroll bar
        // over a 210 mm sheet (8.27 in) gives about 94.7 dpi.
        const double across = (room.width() - (m_zoom == Zoom::FitWidth ? m_scroll->verticalScrollBar()->sizeHint().width() : 0))
                              / (sheetMm.width() / 25.4);
        dpi = across;
        if (m_zoom == Zoom::FitPage)
            dpi = std::min(dpi, room.height() / (sheetMm.height() / 25.4));
    }
    // Floored so a fitted page never overflows its room, then held within 0.1 to 4 times the
    // screen's: 9.6 to 384 at 96 dpi.
    return int(std::clamp(std::floor(dpi), smallestZoom * screenDpi, largestZoom * screenDpi));
}

void GridPreview::placeSheet()
{
    // At 96 dpi this is about 3.78 pixels per millimetre.
    const double pxPerMm = pageDpi() / 25.4;
    const QSizeF sheetMm = m_plan.area + QSizeF(2 * gridMarginMm, 2 * gridMarginMm);
    // As large as the page's picture (GridPageArt::sheet).
    const QSize page = (sheetMm * pxPerMm).toSize();
    m_sheet->resize(page + QSize(2 * sheetGap, 2 * sheetGap));
    m_sheet->update();
    showState();
}

void GridPreview::showState()
{
    const int pages = pageCount();
    // 0 is shown when there are no pages; otherwise the box counts from 1.
    m_pageEdit->setText(QString::number(pages ? m_page + 1 : 0));
    m_pageTotal->setText(QStringLiteral(" 页/共 %1 页 ").arg(pages));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    // With no pages, pages - 1 is -1, so next and last are disabled.
    m_next->setEnabled(m_page < pages - 1);
    m_last->setEnabled(m_page < pages - 1);
    m_portrait->setChecked(m_plan.orientation == PageOrientation::Portrait);
    m_landscape->setChecked(m_plan.orientation == PageOrientation::Landscape);
    m_fitWidth->setChecked(m_zoom == Zoom::FitWidth);
    m_fitPage->setChecked(m_zoom == Zoom::FitPage);
    // Left alone while the zoom box has focus, so text being typed is not overwritten.
    if (!m_zoomBox->lineEdit()->hasFocus())
        m_zoomBox->setEditText(
            QStringLiteral("%1%").arg(std::lround(100.0 * pageDpi() / std::max(1, m_sheet->logicalDpiX()))));
}

const QImage &GridPreview::drawn(int page)
{
    // A drawn page is kept per page, resolution and plan, so a zoom or replan draws it again.
    const int dpi = pageDpi();
    const qreal ratio = m_sheet->devicePixelRatioF();
    for (qsizetype i = 0; i < m_drawn.size(); ++i) {
        if (m_drawn[i].page == page && m_drawn[i].dpi == dpi && m_drawn[i].layout == m_layout) {
            // A hit moves to the front, keeping the newest-first order the trim relies on.
            m_drawn.move(i, 0);
            return m_drawn.first().image;
        }
    }
    // Physical pixels per inch: 96 dpi at a ratio of 1.5 draws at 144.
    const int dots = int(std::lround(dpi * ratio));
    const GridPage p = m_plan.page(page);
    QImage image;
    const bool far = !rowsAtHand(p);
    // Far rows already read are used only when they cover all the page's rows.
    if (far && m_farFirst >= 0 && p.firstRow >= m_farFirst && p.firstRow + p.rowCount <= m_farFirst + m_farRows.size()) {
        image = m_source.art->sheet(m_plan, page, dots, m_farRows.mid(p.firstRow - m_farFirst, p.rowCount));
    } else {
        // Starts a read around this page unless one for it is under way; with no separate reader,
        // the rows are read below on this thread.
        if (far)
            readFarRows(p);
        if (far && m_farThread) {
            // The page without its rows until they come; not kept.
            m_pending = m_source.art->sheet(m_plan, page, dots, QVector<QVector<QVariant>>{});
            m_pending.setDevicePixelRatio(ratio);
            return m_pending;
        }
        // The rows the pass kept, else the grid's own (held whole, or read here).
        const GridPageArt &art = *m_source.art;
        // Called per cell: first rows by index, last rows offset by lastRowsFrom, else the model's
        // display text, else empty.
        image = art.sheet(m_plan, page, dots, [&](int row, int logical) {
            if (row < m_pass.firstRows.size())
                return art.cellText(m_pass.firstRows[row], row, logical);
            const int kept = row - m_pass.lastRowsFrom;
            if (kept >= 0 && kept < m_pass.lastRows.size())
                return art.cellText(m_pass.lastRows[kept], row, logical);
            return m_source.rows ? m_source.rows->displayText(row, logical) : QString();
        });
    }
    Drawn d{page, dpi, m_layout, image};
    d.image.setDevicePixelRatio(ratio);
    // The new image goes first, so the trim below never removes it.
    m_drawn.prepend(d);
    qint64 bytes = 0;
    for (qsizetype i = 0; i < m_drawn.size(); ++i) {
        bytes += m_drawn[i].image.sizeInBytes();
        // Three images of 30 MB each: at index 2 the total is 90 MB, past the limit, so index 2
        // onward is removed.
        if (i > 0 && (i >= keptPages || bytes > keptBytes)) {
            m_drawn.remove(i, m_drawn.size() - i);
            break;
        }
    }
    // The reference stays valid until the next call changes the list.
    return m_drawn.first().image;
}

bool GridPreview::rowsAtHand(const GridPage &page) const
{
    // A page of no rows, a source with no model, or a model not read on demand needs no read.
    if (page.rowCount == 0 || !m_source.rows || !m_source.rows->readsOnDemand())
        return true;
    // The first and the last rows, kept by the pass.
    const int end = page.firstRow + page.rowCount;
    if (end <= m_pass.firstRows.size())
        return true;
    // Otherwise all of the page's rows must lie inside the kept last rows.
    return page.firstRow >= m_pass.lastRowsFrom && end <= m_pass.lastRowsFrom + m_pass.lastRows.size();
}

void GridPreview::readFarRows(const GridPage &page)
{
    // The same page is being read: no restart.
    if (m_farThread && m_farAsked == page.firstRow)
        return; // under way
    // A read for another page is cancelled and joined first.
    stopFarRead();
    std::shared_ptr<RowRead> read(m_source.rows ? m_source.rows->readApart() : nullptr);
    if (!read)
        return; // only this thread can read them: read where the page is drawn
    // A few pages either side come with it, for the pages turned next.
    const int span = 4 * std::max(1, m_plan.runRows);
    const int from = std::max(0, page.firstRow - span);
    const int to = page.firstRow + page.rowCount + span;
    auto rows = std::make_shared<QVector<QVector<QVariant>>>();
    m_farRead = read;
    m_farAsked = page.firstRow;
    // The thread holds only shared pointers and copies, never the dialog.
    m_farThread = QThread::create([read, rows, from, to] {
        yieldCoreToWindow();
        read->run([&](int row, const QVector<QVariant> &values) {
            // Rows before `from` are skipped; returning false after row to - 1 ends the read.
            if (row >= from)
                rows->append(values);
            return row + 1 < to;
        });
    });
    QThread *thread = m_farThread;
    // Queued, so the handler runs on the dialog's thread even though finished is emitted on the
    // reading one.
    connect(thread, &QThread::finished, this, [this, thread, read, rows, from] {
        // A read that was stopped or replaced already had its thread joined and deleted by
        // stopFarRead.
        if (read != m_farRead)
            return; // stopped for another page
        thread->wait();
        delete thread;
        m_farThread = nullptr;
        m_farRead.reset();
        m_farAsked = -1;
        // A cancelled read stores no rows.
        if (read->cancelled())
            return;
        // The new rows replace earlier far rows; one window of them is held.
        m_farFirst = from;
        m_farRows = std::move(*rows);
        m_sheet->update();
    }, Qt::QueuedConnection);
    m_farThread->start();
}

void GridPreview::stopFarRead()
{
    // Cancelled before the wait, so the join does not last the whole read.
    if (m_farRead)
        m_farRead->cancel();
    if (m_farThread) {
        m_farThread->wait();
        delete m_farThread;
    }
    // Resetting m_farRead makes a queued finished handler of the stopped read return at once.
    m_farThread = nullptr;
    m_farRead.reset();
    m_farAsked = -1;
}

bool GridPreview::isPageComplete() const
{
    if (pageCount() == 0)
        return true;
    const GridPage p = m_plan.page(m_page);
    // No read running means the page was drawn with rows read on this thread.
    return rowsAtHand(p) || !m_farThread ||
           (m_farFirst >= 0 && p.firstRow >= m_farFirst && p.firstRow + p.rowCount <= m_farFirst + m_farRows.size());
}

QImage GridPreview::shownPage() { return pageCount() ? drawn(m_page) : QImage(); }

void GridPreview::setUpPage()
{
    QPageSetupDialog dialog(m_paper, this);
    if (dialog.exec() == QDialog::Accepted) {
        // The dialog may change the paper's size as well as its turn.
        replan(orientationOf(*m_paper));
        showState();
    }
}

void GridPreview::printPages()
{
    QPrintDialog dialog(m_paper, this);
    // The dialog's range counts from 1 and is at least 1 to 1 with no pages.
    dialog.setMinMax(1, std::max(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Texts are measured again on a printer of another resolution: a cell
    // fits its column there as it did here.
    if (m_paper->resolution() != m_measuredDpi) {
        std::optional<GridPass> pass = m_source.measure(m_paper, this);
        // Nothing returned: nothing prints and the preview keeps its pass.
        if (!pass)
            return;
        m_pass = std::move(*pass);
        m_measuredDpi = m_paper->resolution();
    }
    // The dialog may have turned the paper or changed it.
    const GridPagePlan plan = planGridPages(m_pass.input, *m_paper, orientationOf(*m_paper));
    if (m_source.print(m_paper, plan, this)) // a failure showed its words; the preview stays
        accept();
}

bool GridPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel turns the page at either end of it.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = m_scroll->verticalScrollBar();
        const int dy = wheel->angleDelta().y();
        // Scrolling down at the bottom shows the next page from its top; the event is consumed so
        // the scroll area does not handle it too.
        if (dy < 0 && bar->value() == bar->maximum() && m_page < pageCount() - 1) {
            setCurrentPage(m_page + 1);
            bar->setValue(bar->minimum());
            return true;
        }
        // Scrolling up at the top shows the previous page from its bottom.
        if (dy > 0 && bar->value() == bar->minimum() && m_page > 0) {
            setCurrentPage(m_page - 1);
            bar->setValue(bar->maximum());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GridPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only the fitted modes depend on the view's size.
    if (m_zoom != Zoom::Factor)
        placeSheet();
}
