// The drawing of one page of a grid's plan: title, text lines, the column
// titles, the rows, the sum row and the page footer.
#include "platform/windows/gridpageart.h"

#include "platform/windows/gridpagesetup.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

// The image is the plan's area plus gridMarginMm on every side, at dpi/25.4 pixels per mm. At 300
// dpi that is about 11.81 px/mm, so a 190 × 277 mm area becomes 210 × 297 mm, about 2480 × 3508
// pixels.
QImage GridPageArt::sheet(const GridPagePlan &plan, int index, int dpi, const CellText &cell) const
{
    const double pxPerMm = dpi / 25.4;
    const double margin = gridMarginMm;
    const QSizeF size = plan.area + QSizeF(2 * margin, 2 * margin);
    QImage image((size * pxPerMm).toSize(), QImage::Format_RGB32);
    // Dots per metre are pxPerMm × 1000 (about 11811 at 300 dpi), so the image carries the
    // resolution it was drawn at.
    image.setDotsPerMeterX(int(std::lround(pxPerMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(pxPerMm * 1000)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Moving the origin by the margin lets paint draw from the printable area's top left corner,
    // which is where it expects to start.
    painter.translate(margin * pxPerMm, margin * pxPerMm);
    paint(painter, plan, index, pxPerMm, cell);
    return image;
}

QImage GridPageArt::sheet(const GridPagePlan &plan, int index, int dpi, const QVector<QVector<QVariant>> &rows) const
{
    const int first = plan.page(index).firstRow;
    // The callback maps a plan row to an index in `rows`, counted from the page's first row: with
    // first 100, row 103 reads rows[3]. A row outside the vector prints as empty cells.
    return sheet(plan, index, dpi, [&](int row, int logical) {
        const int i = row - first;
        return i >= 0 && i < rows.size() ? cellText(rows[i], row, logical) : QString();
    });
}

void GridPageArt::paint(QPainter &painter, const GridPagePlan &plan, int index, double pxPerMm,
                        const CellText &cell) const
{
    const GridPage page = plan.page(index);
    const PagePlanInput &m = plan.input;
    const double width = plan.area.width() * pxPerMm;
    const double height = plan.area.height() * pxPerMm;
    const double rowHeight = m.rowHeightMm * pxPerMm;
    const double padding = m.cellPaddingMm * pxPerMm;
    // The body metrics are taken on the painter's device, so the eliding and the footer run-on are
    // measured in the same pixels that are drawn.
    const QFontMetricsF bodyMetrics(bodyFont, painter.device());

    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, width, m.headerHeightMm * pxPerMm), Qt::AlignHCenter | Qt::AlignTop, title);

    painter.setFont(bodyFont);
    // Text lines print only on pages the plan marks. They start below the header band, one
    // textLineHeightMm each.
    if (page.textLines) {
        double y = m.headerHeightMm * pxPerMm;
        for (const QString &line : lines) {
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
    const QList<PlacedColumn> &columns = page.columns;
    // A row is drawn in the grid's unscaled pixels. Each text rect is its column inset by the
    // padding on both sides and is one rowHeight tall.
    auto drawRow = [&](double y, const std::function<QString(int)> &textOf, RowKind kind) {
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
            const Qt::Alignment align = alignments.value(c.id, Qt::AlignLeft) & Qt::AlignHorizontal_Mask;
            aligns << ((kind == RowKind::Titles ? Qt::AlignHCenter : align) | Qt::AlignVCenter);
        }
        // A footer text wider than its cell widens its rect over each following empty footer until
        // it fits, switching to left alignment and marking the divider it crosses as joined. A
        // label needing 12 mm in an 8 mm cell, beside an empty 10 mm footer, spans both cells with
        // no line between them.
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
        // The grey title fill is drawn before the lines so that the lines stay on top of it.
        if (kind == RowKind::Titles)
            painter.fillRect(QRectF(left, y, right - left, rowHeight), QColor(0xe8, 0xe8, 0xe8));
        painter.setPen(gridPen);
        painter.drawLine(QPointF(left, y), QPointF(right, y));
        painter.drawLine(QPointF(left, y + rowHeight), QPointF(right, y + rowHeight));
        painter.drawLine(QPointF(left, y), QPointF(left, y + rowHeight));
        // The top, bottom and left edges span the whole row. Each cell's right edge is drawn
        // unless a footer ran on across it.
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

    // The painter is moved to gridTopMm and then scaled by plan.scale, so rowHeight and column
    // positions stay in unscaled pixels and the whole block shrinks together. At scale 0.8, a 10
    // px row draws 8 px tall.
    if (grid) {
        painter.save();
        painter.translate(0, page.gridTopMm * pxPerMm);
        painter.scale(plan.scale, plan.scale);
        double y = 0;
        drawRow(y, [&](int logical) { return columnTitles.value(logical); }, RowKind::Titles);
        y += rowHeight;
        // Body rows run from page.firstRow for rowCount rows, and cell is asked with the absolute
        // row number.
        for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r) {
            drawRow(y, [&](int logical) { return cell(r, logical); }, RowKind::Body);
            y += rowHeight;
        }
        // The sum row prints only on pages the plan gives it, directly under the last body row.
        if (page.footerRow)
            drawRow(y, [&](int logical) { return footers.value(logical); }, RowKind::Footer);
        painter.restore();
    }

    // The footer band sits at the bottom of the area. The three texts share one rect, aligned
    // left, centre and right, each expanded with the 1-based page number and the plan's page
    // count.
    const double footerHeight = m.pageFooterHeightMm * pxPerMm;
    const QRectF footer(0, height - footerHeight, width, footerHeight);
    const int pageCount = plan.pageCount();
    painter.setPen(Qt::black);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom,
                     expandPageText(footerLeft, date, index + 1, pageCount));
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                     expandPageText(footerCentre, date, index + 1, pageCount));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                     expandPageText(footerRight, date, index + 1, pageCount));
}
