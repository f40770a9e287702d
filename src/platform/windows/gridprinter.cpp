// The grid printer's front: what is printed of a grid (columns, fonts,
// titles, footers), the plan of its pages, and the preview and the prints
// that start from the measuring pass (gridpass.h). Printing is gridprint.h's,
// PDF output printing/checkedpdf.h's, the drawing of a page gridpageart.h's.
#include "platform/windows/gridprinter.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridpageart.h"
#include "platform/windows/gridpreview.h"
#include "platform/windows/printing/checkedpdf.h"
#include "platform/windows/printdocname.h"
#include "platform/windows/printing/printpaper.h"
#include "platform/windows/printrenderer.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>

#include <algorithm>

namespace {

// Upper bound for printPointSize's clamp, and the size used outright when no grid is set.
constexpr double maximumPointSize = 10; // a large screen font would waste paper

// A column counts as a row-number column when it is flagged as one or is bound to no field;
// keyColumnCount skips over these at the left edge.
bool isRowNumberColumn(const GridColumn &c) { return c.rowNumber || c.field.isEmpty(); }

} // namespace

// The page-number text keeps its &[Page] and &[Pages] markers, like the date's &[date], to be
// filled in per page. List puts the print date on the left and the page number on the right; Query
// puts only the page number, centred.
GridPrinter::GridPrinter(Style style)
{
    const QString pages = QStringLiteral("第 &[Page]页/共&[Pages]页");
    if (style == Style::List) {
        m_footerLeft = QStringLiteral("打印日期：&[date]");
        m_footerRight = pages;
    } else {
        m_footerCentre = pages;
    }
}

// The first family names the font, and setFamilies lists every family in order, so a missing first
// family falls back to the next one instead of to an arbitrary font.
QFont GridPrinter::songtiFont(double pointSize, bool bold)
{
    // The print formats' families: a grid printed to PDF keeps searchable text.
    const QStringList families = pdfSafeChineseFamilies();
    QFont font(families.first());
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// Logical indexes are what the model and the page art are keyed by; sorting them by visual
// position gives the screen order. The result is empty when no grid is set.
QList<int> GridPrinter::printedColumns() const
{
    QList<int> out;
    if (!m_grid)
        return out;
    for (int logical = 0; logical < m_grid->columnCount(); ++logical) {
        if (m_grid->isColumnVisible(logical))
            out << logical;
    }
    std::sort(out.begin(), out.end(),
              [this](int a, int b) { return m_grid->visualPosition(a) < m_grid->visualPosition(b); });
    return out;
}

// An explicit count of 0 or more wins. With -1 and a grid, for example visible columns [row
// number, code, "商品名称", qty]: the loop stops at n=1, the code column makes 2, and the 名称 title
// makes 3. If every column is a row-number column, n ends at the size and nothing is added.
int GridPrinter::keyColumnCount() const
{
    if (m_keyColumns >= 0 || !m_grid)
        return std::max(0, m_keyColumns);
    const QList<int> columns = printedColumns();
    int n = 0;
    while (n < columns.size() && isRowNumberColumn(m_grid->column(columns[n])))
        ++n;
    if (n < columns.size())
        ++n; // the code, date or number that the rows start with
    if (n < columns.size() && m_grid->column(columns[n]).title.contains(QStringLiteral("名称")))
        ++n;
    return n;
}

double GridPrinter::printPointSize() const
{
    if (!m_grid)
        return maximumPointSize;
    const QFont font = m_grid->font();
    // pointSizeF() is not above 0 for a font sized in pixels, so QFontInfo resolves the size
    // actually used. Then 12 pt gives 10 and 7 pt gives 8.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return std::clamp(points, minimumPointSize, maximumPointSize);
}

QFont GridPrinter::bodyFont() const { return songtiFont(printPointSize()); }

GridPassSetup GridPrinter::passSetup() const
{
    GridPassSetup setup;
    setup.grid = m_grid;
    setup.columns = printedColumns();
    setup.keyColumns = keyColumnCount();
    setup.textLines = int(m_lines.size());
    setup.pointSize = printPointSize();
    setup.bodyFont = bodyFont();
    setup.headerFont = songtiFont(GridPageArt::headerPointSize, true);
    return setup;
}

std::optional<GridPass> GridPrinter::measurePages(QPagedPaintDevice *paper, QWidget *parent) const
{
    return measureGridPass(passSetup(), paper, parent);
}

// measurePages runs here without a parent for its window. A cancelled or failed pass gives an
// empty plan.
GridPagePlan GridPrinter::preparePages(QPagedPaintDevice *paper, std::optional<PageOrientation> orientation) const
{
    const std::optional<GridPass> pass = measurePages(paper);
    return pass ? planPages(pass->input, *paper, orientation) : GridPagePlan{};
}

// On failure makePrinterBeside returns null and leaves the reason in `made`, which is shown.
void GridPrinter::preview(QWidget *parent)
{
    QElapsedTimer sinceClick;
    sinceClick.start();
    PrintOutcome made;
    const std::unique_ptr<QPrinter> printer = makePrinterBeside(parent, made);
    if (!printer) {
        showPrintFailure(parent, made);
        return;
    }
    setUpGridPaper(*printer, printDocName(m_title));
    std::optional<GridPass> pass;
    {
        // One wait before the first window, counted from the click: the
        // pass's window shows when the printer's would have (at once when
        // that one showed), not after a wait of its own.
        const int showAfterMs = longWorkShowAfterMs();
        // The guard puts the global show-after delay back however the block ends. If the delay is
        // 500 ms and making the printer took 300 ms, the pass waits 200 ms; after 700 ms it waits
        // 0.
        const auto restore = qScopeGuard([showAfterMs] { setLongWorkShowAfterMs(showAfterMs); });
        setLongWorkShowAfterMs(int(std::max<qint64>(0, showAfterMs - sinceClick.elapsed())));
        pass = measurePages(printer.get(), parent);
    }
    if (!pass)
        return;
    GridPreviewSource source;
    source.art = pageArt();
    source.rows = m_grid ? m_grid->gridModel() : nullptr;
    // Both callbacks capture this. The dialog runs modally within this call, so the printer
    // outlives their use.
    source.measure = [this](QPagedPaintDevice *paper, QWidget *over) { return measurePages(paper, over); };
    source.print = [this](QPrinter *paper, const GridPagePlan &plan, QWidget *over) {
        return printPages(paper, plan, over);
    };
    GridPreview dialog(std::move(source), std::move(*pass), printer.get(), parent);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.85);
    dialog.exec();
}

// A snapshot of everything needed to draw, taken on the GUI thread so later drawing reads no grid
// state. Without a grid, the art keeps grid false and has no columns.
std::shared_ptr<const GridPageArt> GridPrinter::pageArt() const
{
    auto art = std::make_shared<GridPageArt>();
    art->title = m_title;
    art->lines = m_lines;
    art->footerLeft = m_footerLeft;
    art->footerCentre = m_footerCentre;
    art->footerRight = m_footerRight;
    art->date = CurrentDate();
    art->headerFont = songtiFont(GridPageArt::headerPointSize, true);
    art->bodyFont = bodyFont();
    if (!m_grid)
        return art;
    art->grid = true;
    const GridModel *model = m_grid->gridModel();
    for (int logical : printedColumns()) {
        const GridColumn &c = m_grid->column(logical);
        art->columnTitles.insert(logical, c.title);
        art->alignments.insert(logical, c.alignment);
        art->footers.insert(logical, m_grid->footerDisplayText(logical));
        art->texts.add(logical, model->columns().value(logical), model->fieldOfColumn(logical));
    }
    return art;
}

QImage GridPrinter::pageImage(const GridPagePlan &plan, int page, int dpi, const GridPass *pass) const
{
    const std::shared_ptr<const GridPageArt> art = pageArt();
    const GridModel *model = m_grid ? m_grid->gridModel() : nullptr;
    // The cell lookup tries, in order: the pass's kept first rows by row index, then its kept last
    // rows shifted by lastRowsFrom (with lastRowsFrom 9000, row 9005 is kept[5]), then the model's
    // display text. With no model it gives an empty string.
    return art->sheet(plan, page, dpi, [&](int row, int logical) {
        if (pass && row < pass->firstRows.size())
            return art->cellText(pass->firstRows[row], row, logical);
        const int kept = pass ? row - pass->lastRowsFrom : -1;
        if (kept >= 0 && kept < pass->lastRows.size())
            return art->cellText(pass->lastRows[kept], row, logical);
        return model ? model->displayText(row, logical) : QString();
    });
}

QImage GridPrinter::pageImage(const GridPageArt &art, const GridPagePlan &plan, int page, int dpi,
                              const QVector<QVector<QVariant>> &rows)
{
    return art.sheet(plan, page, dpi, rows);
}

PrintOutcome GridPrinter::print(QPrinter *printer, QWidget *parent)
{
    // The margins are set before measuring because the measured widths depend on the printable
    // area.
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    const std::optional<GridPass> pass = measurePages(printer, parent);
    // A pass that ends without a result is reported as Cancelled, with no failure words shown.
    if (!pass)
        return {LongWorkEnd::Cancelled, {}};
    return printPages(printer, planPages(pass->input, *printer), parent);
}

// The plan decides the orientation itself; the A4 portrait layout taken from the writer goes into
// the order, whose paper orientation the printing side sets from the plan.
PrintOutcome GridPrinter::printToPdf(const QString &path, QWidget *parent)
{
    // Measured on a PDF writer of a printer's high resolution rather than on
    // a printer: a QPrinter asks the print service for its default printer
    // as it is made, and waits as long as a stopped service keeps it.
    QPdfWriter paper{QString()};
    paper.setResolution(printDpi);
    paper.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter));
    const std::optional<GridPass> pass = measurePages(&paper, parent);
    if (!pass)
        return {LongWorkEnd::Cancelled, {}};
    const GridPagePlan plan = planPages(pass->input, paper);
    GridPrintOrder order;
    order.paper = {paper.pageLayout(), printDpi, printDocName(m_title)};
    order.file = path;
    const PrintOutcome outcome = printGridPages(order, plan, pageArt(), m_grid ? m_grid->gridModel() : nullptr, parent);
    showPrintFailure(parent, outcome);
    return outcome;
}

PrintOutcome GridPrinter::printPages(QPrinter *printer, const GridPagePlan &plan, QWidget *parent) const
{
    // The orientation is set before pageLayout() is read into the order, so the paper described
    // matches the plan.
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    printer->setPageOrientation(pageLayoutOrientation(plan.orientation));
    GridPrintOrder order;
    order.paper = {printer->pageLayout(), printer->resolution(), printer->docName()};
    // A printer range of 0 to 0 means every page of the plan.
    order.fromPage = printer->fromPage();
    order.toPage = printer->toPage();
    // A file named (a PDF, or the print dialog's print to file) is written
    // in its place; no name means the printer's queue.
    order.file = printer->outputFileName();
    if (order.file.isEmpty())
        order.job = printJobFor(*printer, {}, plan.orientation == PageOrientation::Landscape);
    const PrintOutcome outcome = printGridPages(order, plan, pageArt(), m_grid ? m_grid->gridModel() : nullptr, parent);
    // Failure words are shown here, and the same outcome is also returned to the caller.
    showPrintFailure(parent, outcome);
    return outcome;
}
