#include "platform/windows/gridprinter.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/printrenderer.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double headerPointSize = 20;
constexpr double maximumPointSize = 10; // a large screen font would waste paper
constexpr double cellPaddingMm = 1;
// A grid up to half as wide again as the page prints shrunk to it, as long
// as its text stays at 小六 (6.5 pt) or larger; a wider one is split into
// column pages.
constexpr double widestShrunkGrid = 1.5;
constexpr double smallestShrunkPointSize = 6.5;

QPageLayout::Orientation toQt(PageOrientation o)
{
    return o == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

PageOrientation fromQt(QPageLayout::Orientation o)
{
    return o == QPageLayout::Landscape ? PageOrientation::Landscape : PageOrientation::Portrait;
}

void setUpPaper(QPrinter &printer, const QString &title)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(GridPrinter::marginMm, GridPrinter::marginMm, GridPrinter::marginMm,
                                     GridPrinter::marginMm),
                           QPageLayout::Millimeter);
    printer.setDocName(title);
}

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

GridPagePlan GridPrinter::preparePages(QPrinter *printer, std::optional<PageOrientation> orientation) const
{
    const double pxPerMm = printer->resolution() / 25.4;
    const QFont body = bodyFont();
    const QFontMetricsF bodyMetrics(body, printer);
    const QFontMetricsF headerMetrics(songtiFont(headerPointSize, true), printer);

    PagePlanInput in;
    in.cellPaddingMm = cellPaddingMm;
    in.headerHeightMm = headerMetrics.height() / pxPerMm + 3;
    in.textLineHeightMm = bodyMetrics.height() / pxPerMm + 1;
    in.gapBelowTextLinesMm = 1;
    in.rowHeightMm = bodyMetrics.height() / pxPerMm + 1.6;
    in.pageFooterHeightMm = bodyMetrics.height() / pxPerMm + 2;
    in.textLines = int(m_lines.size());

    // The printer's paper with our margins, whatever the printer was given.
    const QPageLayout layout(printer->pageLayout().pageSize(), QPageLayout::Portrait,
                             QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    in.portraitArea = layout.paintRect(QPageLayout::Millimeter).size();
    in.orientation = orientation;
    in.smallestScale = std::max(1 / widestShrunkGrid, smallestShrunkPointSize / printPointSize());

    if (m_grid) {
        // The grid's widths in its own text size, on paper in the print text size:
        // a cell that shows its whole text on screen shows it on paper too.
        const QFont screenFont = m_grid->font();
        const double screenPx = screenFont.pixelSize() > 0 ? screenFont.pixelSize()
                                                           : screenFont.pointSizeF() * m_grid->logicalDpiY() / 72.0;
        const double mmPerPx = printPointSize() * 25.4 / 72.0 / std::max(1.0, screenPx);
        const GridModel *model = m_grid->gridModel();
        in.rowCount = m_grid->rowCount();
        const QList<int> printed = printedColumns();
        // Paper has room that a screen lacks: a phone number or a barcode
        // prints whole. The widest text of each column, in one read of the rows.
        QVector<double> widest(printed.size());
        model->forEachRow([&](int row, const QVector<QVariant> &values) {
            for (int i = 0; i < printed.size(); ++i)
                widest[i] = std::max(widest[i], double(bodyMetrics.horizontalAdvance(model->displayText(values, row, printed[i]))));
            return true;
        });
        bool footer = false;
        for (int i = 0; i < printed.size(); ++i) {
            const GridColumn &c = m_grid->column(printed[i]);
            footer = footer || c.footer != FooterKind::None;
            in.columns << PagePlanColumn{printed[i], m_grid->columnWidthPx(printed[i]) * mmPerPx,
                                         bodyMetrics.horizontalAdvance(c.title) / pxPerMm, widest[i] / pxPerMm};
        }
        in.footerRow = footer && m_grid->isFooterVisible();
        if (in.footerRow) {
            // Sums print whole; a "合计：" label runs on over the empty footers beside it.
            for (PagePlanColumn &c : in.columns) {
                if (m_grid->column(c.id).footer == FooterKind::Sum)
                    c.textWidthMm = std::max(
                        c.textWidthMm, bodyMetrics.horizontalAdvance(m_grid->footerDisplayText(c.id)) / pxPerMm);
            }
        }
        in.keyColumns = keyColumnCount();
    }
    return PlanGridPages(in);
}

void GridPrinter::preview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPaper(printer, m_title);
    printer.setPageOrientation(toQt(preparePages(&printer).orientation));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.85);
    // The preview opens on the plan's orientation; a page turned by hand in
    // the preview keeps the user's orientation, in the preview and in print.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter *p) { paint(p, fromQt(p->pageLayout().orientation())); });
    dialog.exec();
}

bool GridPrinter::printToPdf(const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPaper(printer, m_title);
    return print(&printer);
}

bool GridPrinter::print(QPrinter *printer) { return paint(printer, std::nullopt); }

bool GridPrinter::paint(QPrinter *printer, std::optional<PageOrientation> orientation)
{
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    const GridPagePlan plan = preparePages(printer, orientation);
    printer->setPageOrientation(toQt(plan.orientation)); // before the painter starts the first page
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const double pxPerMm = printer->resolution() / 25.4;
    // A range chosen in the print dialog counts the plan's pages from 1.
    const int from = printer->fromPage() > 0 ? printer->fromPage() - 1 : 0;
    const int to = printer->toPage() > 0 ? std::min(printer->toPage(), int(plan.pages.size())) : int(plan.pages.size());
    for (int p = from; p < to; ++p) {
        if (p > from)
            printer->newPage();
        paintPage(painter, plan, p, pxPerMm);
    }
    return painter.end();
}

QImage GridPrinter::pageImage(const GridPagePlan &plan, int page, int dpi) const
{
    const double pxPerMm = dpi / 25.4;
    const QSizeF sheet = plan.area + QSizeF(2 * marginMm, 2 * marginMm);
    QImage image((sheet * pxPerMm).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(pxPerMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(pxPerMm * 1000)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(marginMm * pxPerMm, marginMm * pxPerMm);
    paintPage(painter, plan, page, pxPerMm);
    return image;
}

void GridPrinter::paintPage(QPainter &painter, const GridPagePlan &plan, int pageIndex, double pxPerMm) const
{
    const GridPage &page = plan.pages[pageIndex];
    const PagePlanInput &m = plan.input;
    const double width = plan.area.width() * pxPerMm;
    const double height = plan.area.height() * pxPerMm;
    const double rowHeight = m.rowHeightMm * pxPerMm;
    const double padding = m.cellPaddingMm * pxPerMm;
    const QFont body = bodyFont();
    const QFontMetricsF bodyMetrics(body, painter.device());

    painter.setFont(songtiFont(headerPointSize, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, width, m.headerHeightMm * pxPerMm), Qt::AlignHCenter | Qt::AlignTop, m_title);

    painter.setFont(body);
    if (page.textLines) {
        double y = m.headerHeightMm * pxPerMm;
        for (const QString &line : m_lines) {
            painter.drawText(QRectF(0, y, width, m.textLineHeightMm * pxPerMm), Qt::AlignLeft | Qt::AlignVCenter,
                             line);
            y += m.textLineHeightMm * pxPerMm;
        }
    }

    // The grid is drawn at its own size and shrunk as a whole when the plan
    // shrank it: the columns' places on paper grow back by 1/scale.
    const double columnPxPerMm = pxPerMm / plan.scale;
    const QPen gridPen(Qt::black, 0.2 * pxPerMm);
    enum class RowKind { Titles, Body, Footer };
    auto drawRow = [&](double y, const std::function<QString(int)> &textOf, RowKind kind) {
        const QList<PlacedColumn> &columns = page.columns;
        if (columns.isEmpty())
            return;
        QStringList texts;
        QList<QRectF> textRects;
        QList<Qt::Alignment> aligns;
        QList<bool> joined(columns.size(), false); // no line after this cell
        for (const PlacedColumn &c : columns) {
            texts << textOf(c.id);
            textRects << QRectF(c.xMm * columnPxPerMm + padding, y, c.widthMm * columnPxPerMm - 2 * padding,
                                rowHeight);
            const Qt::Alignment align = m_grid->column(c.id).alignment & Qt::AlignHorizontal_Mask;
            aligns << ((kind == RowKind::Titles ? Qt::AlignHCenter : align) | Qt::AlignVCenter);
        }
        if (kind == RowKind::Footer) {
            // "合计：" under a narrow row-number column runs on over the empty footers beside it.
            for (int i = 0; i < columns.size(); ++i) {
                const double needed = bodyMetrics.horizontalAdvance(texts[i]);
                for (int j = i + 1; j < columns.size() && texts[j].isEmpty() && textRects[i].width() < needed; ++j) {
                    textRects[i].setRight((columns[j].xMm + columns[j].widthMm) * columnPxPerMm - padding);
                    aligns[i] = Qt::AlignLeft | Qt::AlignVCenter;
                    joined[j - 1] = true;
                }
            }
        }
        const double left = columns.first().xMm * columnPxPerMm;
        const double right = (columns.last().xMm + columns.last().widthMm) * columnPxPerMm;
        if (kind == RowKind::Titles)
            painter.fillRect(QRectF(left, y, right - left, rowHeight), QColor(0xe8, 0xe8, 0xe8));
        painter.setPen(gridPen);
        painter.drawLine(QPointF(left, y), QPointF(right, y));
        painter.drawLine(QPointF(left, y + rowHeight), QPointF(right, y + rowHeight));
        painter.drawLine(QPointF(left, y), QPointF(left, y + rowHeight));
        for (int i = 0; i < columns.size(); ++i) {
            const double x = (columns[i].xMm + columns[i].widthMm) * columnPxPerMm;
            if (!joined[i])
                painter.drawLine(QPointF(x, y), QPointF(x, y + rowHeight));
        }
        painter.setPen(Qt::black);
        for (int i = 0; i < columns.size(); ++i) {
            if (texts[i].isEmpty())
                continue;
            // Columns are as wide as their titles; cells too long for their column end in "…".
            const QString text = kind == RowKind::Titles
                                     ? texts[i]
                                     : bodyMetrics.elidedText(texts[i], Qt::ElideRight, textRects[i].width());
            painter.drawText(textRects[i], int(aligns[i]) | Qt::TextDontClip, text);
        }
    };

    if (m_grid) {
        painter.save();
        painter.translate(0, page.gridTopMm * pxPerMm);
        painter.scale(plan.scale, plan.scale);
        double y = 0;
        drawRow(y, [&](int logical) { return m_grid->column(logical).title; }, RowKind::Titles);
        y += rowHeight;
        const GridModel *model = m_grid->gridModel();
        for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r) {
            drawRow(y, [&](int logical) { return model->displayText(r, logical); }, RowKind::Body);
            y += rowHeight;
        }
        if (page.footerRow)
            drawRow(y, [&](int logical) { return m_grid->footerDisplayText(logical); }, RowKind::Footer);
        painter.restore();
    }

    const double footerHeight = m.pageFooterHeightMm * pxPerMm;
    const QRectF footer(0, height - footerHeight, width, footerHeight);
    const QDate today = CurrentDate();
    const int pageCount = int(plan.pages.size());
    painter.setPen(Qt::black);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom,
                     expandPageText(m_footerLeft, today, pageIndex + 1, pageCount));
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                     expandPageText(m_footerCentre, today, pageIndex + 1, pageCount));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                     expandPageText(m_footerRight, today, pageIndex + 1, pageCount));
}
