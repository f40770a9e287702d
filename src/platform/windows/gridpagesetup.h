#pragma once
// How a grid's page is set up, in one place for the front, the drawing of a
// page, the PDF and the preview: the margins, the resolution the pages are
// drawn at on paper, the page texts, and the plan on a paper's size.
#include "platform/gridpageplan.h"

#include <QDate>
#include <QString>

#include <optional>

class QPagedPaintDevice;

// Every side of a grid's page.
inline constexpr double gridMarginMm = 10;
// A printer's high resolution: the pages of a PDF are drawn at it.
inline constexpr int gridPrintDpi = 1200;

// Page header and footer texts: &[date] (yyyy-MM-dd), &[Page], &[Pages].
QString expandPageText(const QString &text, const QDate &date, int page, int pages);

// The pages of a pass's measures on the paper's size with the grid's
// margins; the orientation from the widths unless given.
GridPagePlan planGridPages(PagePlanInput measured, const QPagedPaintDevice &paper,
                           std::optional<PageOrientation> orientation = {});
