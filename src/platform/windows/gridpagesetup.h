#pragma once
// How a grid's page is set up, in one place for the front, the drawing of a
// page and the preview: the paper and margins, the page texts, and the plan
// on a paper's size. The resolution is the print room's (checkedpdf.h).
#include "platform/gridpageplan.h"

#include <QDate>
#include <QPageLayout>
#include <QString>

#include <optional>

class QPagedPaintDevice;
class QPrinter;

// Every side of a grid's page.
inline constexpr double gridMarginMm = 10;

// A4, the grid's margins, the document's name.
void setUpGridPaper(QPrinter &printer, const QString &title);
QPageLayout::Orientation pageLayoutOrientation(PageOrientation orientation);

// Page header and footer texts: &[date] (yyyy-MM-dd), &[Page], &[Pages].
QString expandPageText(const QString &text, const QDate &date, int page, int pages);

// The pages of a pass's measures on the paper's size with the grid's
// margins; the orientation from the widths unless given.
GridPagePlan planGridPages(PagePlanInput measured, const QPagedPaintDevice &paper,
                           std::optional<PageOrientation> orientation = {});
