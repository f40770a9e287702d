// The grid printer: what is printed of a grid (columns, fonts, titles,
// footers), the plan of its pages, and the preview and print that start
// from the measuring pass (gridpass.cpp). Printing is in gridprint.cpp,
// PDF output in gridpdf.cpp, the drawing of a page in gridpageart.cpp.
#include "platform/windows/gridprinter.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridpageart.h"
#include "platform/windows/gridpreview.h"
#include "platform/windows/gridprintoutput.h"
#include "platform/windows/printrenderer.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>

#include <algorithm>

namespace {

constexpr double maximumPointSize = 10; // a large screen font would waste paper

bool isRowNumberColumn(const GridColumn &c) { return c.rowNumber || c.field.isEmpty(); }

} // namespace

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

QString GridPrinter::expandPageText(const QString &text, const QDate &date, int page, int pages)
{
    QString out = text;
    out.replace(QStringLiteral("&[date]"), date.toString(QStringLiteral("yyyy-MM-dd")), Qt::CaseInsensitive);
    out.replace(QStringLiteral("&[Pages]"), QString::number(pages), Qt::CaseInsensitive);
    out.replace(QStringLiteral("&[Page]"), QString::number(page), Qt::CaseInsensitive);
    return out;
}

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
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return std::clamp(points, minimumPointSize, maximumPointSize);
}

QFont GridPrinter::bodyFont() const { return songtiFont(printPointSize()); }

GridPagePlan GridPrinter::planPages(PagePlanInput measured, const QPrinter &printer,
                                    std::optional<PageOrientation> orientation)
{
    // The printer's paper with our margins, whatever the printer was given.
    const QPageLayout layout(printer.pageLayout().pageSize(), QPageLayout::Portrait,
                             QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    measured.portraitArea = layout.paintRect(QPageLayout::Millimeter).size();
    measured.orientation = orientation;
    return PlanGridPages(measured);
}

GridPagePlan GridPrinter::preparePages(QPrinter *printer, std::optional<PageOrientation> orientation) const
{
    const std::optional<GridPass> pass = measurePages(printer);
    return pass ? planPages(pass->input, *printer, orientation) : GridPagePlan{};
}

void GridPrinter::preview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpGridPaper(printer, m_title);
    std::optional<GridPass> pass = measurePages(&printer, parent);
    if (!pass)
        return;
    GridPreview dialog(*this, std::move(*pass), &printer, parent);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.85);
    dialog.exec();
}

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
    art->texts = std::make_shared<GridModel>();
    art->texts->setRows(model->fields(), {});
    art->texts->setColumns(model->columns());
    for (int logical : printedColumns()) {
        const GridColumn &c = m_grid->column(logical);
        art->columnTitles.insert(logical, c.title);
        art->alignments.insert(logical, c.alignment);
        art->footers.insert(logical, m_grid->footerDisplayText(logical));
        (void)art->texts->fieldOfColumn(logical); // found here, before another thread asks
    }
    return art;
}

bool GridPrinter::print(QPrinter *printer, QWidget *parent)
{
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    const std::optional<GridPass> pass = measurePages(printer, parent);
    if (!pass)
        return false;
    return printPages(printer, planPages(pass->input, *printer), parent, &*pass) == LongWorkEnd::Done;
}

