#include "platform/windows/gridprinter.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>
#include <functional>

namespace {

constexpr double marginMm = 10;
constexpr double bodyPointSize = 10;
constexpr double screenDpi = 96; // grid widths are screen pixels

struct PrintColumn
{
    int logical;
    double x, width; // device pixels
    Qt::Alignment align;
};

// One printed page: a run of rows, and whether the footer row follows them.
struct PageSpan
{
    int first = 0;
    int count = 0;
    bool footerRow = false;
};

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
    // Linux has no 宋体; the Noto CJK fonts carry the same characters (serif first, like 宋体).
    static const QStringList candidates = {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                           QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    QStringList families;
    for (const QString &family : candidates) {
        if (QFontDatabase::hasFamily(family))
            families << family;
    }
    if (families.isEmpty())
        families = candidates;
    QFont font(families.first());
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void GridPrinter::preview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(m_title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *p) { print(p); });
    dialog.exec();
}

bool GridPrinter::printToPdf(const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(m_title);
    return print(&printer);
}

bool GridPrinter::print(QPrinter *printer)
{
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(printer))
        return false;

    const double mm = printer->resolution() / 25.4;
    const QSizeF pageSize = printer->pageLayout().paintRectPixels(printer->resolution()).size();
    const QFont headerFont = songtiFont(20, true);
    const QFont bodyFont = songtiFont(bodyPointSize);
    const QFontMetricsF headerMetrics(headerFont, printer);
    const QFontMetricsF bodyMetrics(bodyFont, printer);

    const double titleHeight = headerMetrics.height() + 3 * mm;
    const double lineHeight = bodyMetrics.height() + 1 * mm;
    const double rowHeight = bodyMetrics.height() + 1.6 * mm;
    const double pageFooterHeight = bodyMetrics.height() + 2 * mm;
    const double linesHeight = m_lines.isEmpty() ? 0 : m_lines.size() * lineHeight + 1 * mm;
    const double bodyBottom = pageSize.height() - pageFooterHeight;

    // Visible columns in screen order, scaled down when wider than the page.
    QList<PrintColumn> columns;
    double total = 0;
    const int rows = m_grid ? m_grid->rowCount() : 0;
    bool hasFooter = false;
    if (m_grid) {
        const QHeaderView *header = m_grid->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (!m_grid->isColumnVisible(logical))
                continue;
            const double width = m_grid->columnWidthPx(logical) * 25.4 / screenDpi * mm;
            columns.append({logical, total, width, m_grid->column(logical).alignment & Qt::AlignHorizontal_Mask});
            total += width;
            hasFooter = hasFooter || m_grid->column(logical).footer != FooterKind::None;
        }
        hasFooter = hasFooter && m_grid->isFooterVisible();
    }
    if (total > pageSize.width()) {
        const double scale = pageSize.width() / total;
        for (PrintColumn &c : columns) {
            c.x *= scale;
            c.width *= scale;
        }
    }

    QList<PageSpan> pages;
    int row = 0;
    do {
        const double top = titleHeight + (pages.isEmpty() ? linesHeight : 0) + rowHeight; // below the column titles
        const int fit = qMax(1, int(std::floor((bodyBottom - top) / rowHeight)));
        PageSpan span{row, qMin(fit, rows - row), false};
        row += span.count;
        const bool last = row >= rows;
        span.footerRow = last && hasFooter && span.count < fit;
        pages.append(span);
        if (last && hasFooter && !span.footerRow)
            pages.append(PageSpan{row, 0, true}); // the footer row alone on a last page
    } while (row < rows);

    const QPen gridPen(Qt::black, 0.2 * mm);
    enum class RowKind { Titles, Body, Footer };
    auto drawRow = [&](double y, const std::function<QString(int)> &textOf, RowKind kind) {
        if (columns.isEmpty())
            return;
        QStringList texts;
        QList<QRectF> textRects;
        QList<Qt::Alignment> aligns;
        QList<bool> joined(columns.size(), false); // no line after this cell
        for (const PrintColumn &c : columns) {
            texts << textOf(c.logical);
            textRects << QRectF(c.x + 1 * mm, y, c.width - 2 * mm, rowHeight);
            aligns << ((kind == RowKind::Titles ? Qt::AlignHCenter : c.align) | Qt::AlignVCenter);
        }
        if (kind == RowKind::Footer) {
            // "合计：" under a narrow row-number column runs on over the empty footers beside it.
            for (int i = 0; i < columns.size(); ++i) {
                const double needed = bodyMetrics.horizontalAdvance(texts[i]);
                for (int j = i + 1; j < columns.size() && texts[j].isEmpty() && textRects[i].width() < needed; ++j) {
                    textRects[i].setRight(columns[j].x + columns[j].width - 1 * mm);
                    aligns[i] = Qt::AlignLeft | Qt::AlignVCenter;
                    joined[j - 1] = true;
                }
            }
        }
        const double left = columns.first().x;
        const double right = columns.last().x + columns.last().width;
        if (kind == RowKind::Titles)
            painter.fillRect(QRectF(left, y, right - left, rowHeight), QColor(0xe8, 0xe8, 0xe8));
        painter.setPen(gridPen);
        painter.drawLine(QPointF(left, y), QPointF(right, y));
        painter.drawLine(QPointF(left, y + rowHeight), QPointF(right, y + rowHeight));
        painter.drawLine(QPointF(left, y), QPointF(left, y + rowHeight));
        for (int i = 0; i < columns.size(); ++i) {
            const double x = columns[i].x + columns[i].width;
            if (!joined[i])
                painter.drawLine(QPointF(x, y), QPointF(x, y + rowHeight));
        }
        painter.setPen(Qt::black);
        for (int i = 0; i < columns.size(); ++i) {
            if (!texts[i].isEmpty())
                painter.drawText(textRects[i], int(aligns[i]),
                                 bodyMetrics.elidedText(texts[i], Qt::ElideRight, textRects[i].width()));
        }
    };

    const QDate today = CurrentDate();
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            printer->newPage();
        painter.setFont(headerFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, pageSize.width(), titleHeight), Qt::AlignHCenter | Qt::AlignTop, m_title);

        painter.setFont(bodyFont);
        double y = titleHeight;
        if (p == 0) {
            for (const QString &line : m_lines) {
                painter.drawText(QRectF(0, y, pageSize.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
                y += lineHeight;
            }
            y += m_lines.isEmpty() ? 0 : 1 * mm;
        }
        drawRow(y, [&](int logical) { return m_grid->column(logical).title; }, RowKind::Titles);
        y += rowHeight;
        const PageSpan &span = pages[p];
        for (int r = span.first; r < span.first + span.count; ++r) {
            drawRow(y, [&](int logical) { return m_grid->gridModel()->displayText(r, logical); }, RowKind::Body);
            y += rowHeight;
        }
        if (span.footerRow)
            drawRow(y, [&](int logical) { return m_grid->footerDisplayText(logical); }, RowKind::Footer);

        const QRectF footer(0, pageSize.height() - pageFooterHeight, pageSize.width(), pageFooterHeight);
        painter.setPen(Qt::black);
        const int pageCount = pages.size();
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, expandPageText(m_footerLeft, today, p + 1, pageCount));
        painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom, expandPageText(m_footerCentre, today, p + 1, pageCount));
        painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom, expandPageText(m_footerRight, today, p + 1, pageCount));
    }
    return painter.end();
}
