/*
 * Fixes a grid's paper: A4 with gridMarginMm on every side for the printer, the printable area of
 * a paper's size under those margins for the page plan, and the page footer placeholders.
 * planGridPages always measures the area in portrait and passes the orientation on as given.
 */
#include "platform/windows/gridpagesetup.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPrinter>

QString expandPageText(const QString &text, const QDate &date, int page, int pages)
{
    QString out = text;
    // Placeholders match regardless of case, so &[DATE] works too. An invalid date yields an empty
    // string.
    out.replace(QStringLiteral("&[date]"), date.toString(QStringLiteral("yyyy-MM-dd")), Qt::CaseInsensitive);
    out.replace(QStringLiteral("&[Pages]"), QString::number(pages), Qt::CaseInsensitive);
    out.replace(QStringLiteral("&[Page]"), QString::number(page), Qt::CaseInsensitive);
    return out;
}

GridPagePlan planGridPages(PagePlanInput measured, const QPagedPaintDevice &paper,
                           std::optional<PageOrientation> orientation)
{
    // The paper's size with our margins, whatever the printer was given.
    const QPageLayout layout(paper.pageLayout().pageSize(), QPageLayout::Portrait,
                             QMarginsF(gridMarginMm, gridMarginMm, gridMarginMm, gridMarginMm),
                             QPageLayout::Millimeter);
    // The printer's own margins and orientation are ignored here. Only its paper size counts, read
    // in millimetres under the grid's margins.
    measured.portraitArea = layout.paintRect(QPageLayout::Millimeter).size();
    measured.orientation = orientation;
    return PlanGridPages(measured);
}

void setUpGridPaper(QPrinter &printer, const QString &title)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(gridMarginMm, gridMarginMm, gridMarginMm, gridMarginMm), QPageLayout::Millimeter);
    printer.setDocName(title);
}

QPageLayout::Orientation pageLayoutOrientation(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}
