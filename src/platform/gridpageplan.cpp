#include "platform/gridpageplan.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double tolerance = 1e-6; // widths summed in floating point

// Rows a run holds under the page title, the text lines (first run only)
// and the column titles; the grid's rows at `scale`.
int rowsFitting(const PagePlanInput &in, double pageHeight, double scale, bool first)
{
    const double bodyBottom = pageHeight - in.pageFooterHeightMm;
    const double linesHeight = in.textLines > 0 ? in.textLines * in.textLineHeightMm + in.gapBelowTextLinesMm : 0;
    const double rowHeight = in.rowHeightMm * scale;
    if (rowHeight <= 0)
        return std::max(1, in.rowCount);
    const double top = in.headerHeightMm + (first ? linesHeight : 0) + rowHeight;
    return std::max(1, int(std::floor((bodyBottom - top) / rowHeight + tolerance)));
}

} // namespace

GridPagePlan PlanGridPages(const PagePlanInput &in)
{
    GridPagePlan plan;
    plan.input = in;

    QList<double> widths;
    double total = 0;
    for (const PagePlanColumn &c : in.columns) {
        const double text = std::min(c.textWidthMm + 2 * in.cellPaddingMm, in.widestTextMm);
        widths << std::max({c.widthMm, c.titleWidthMm + 2 * in.cellPaddingMm, text});
        total += widths.last();
    }

    const QSizeF portrait = in.portraitArea;
    plan.orientation = in.orientation.value_or(total <= portrait.width() + tolerance ? PageOrientation::Portrait
                                                                                       : PageOrientation::Landscape);
    plan.area = plan.orientation == PageOrientation::Portrait ? portrait : portrait.transposed();
    const double available = plan.area.width();
    const int n = int(in.columns.size());

    // A grid a little wider than the page prints whole, shrunk: a page of a
    // few columns cut off from their rows helps no one.
    const double smallest = std::clamp(in.smallestScale, 0.0, 1.0);
    if (total > available + tolerance && total * smallest <= available + tolerance)
        plan.scale = available / total;

    // Runs of columns: all of them, or the key columns followed by as many
    // others as fit, at least one.
    QList<QList<int>> columnRuns;
    int keys = 0;
    if (total * plan.scale <= available + tolerance) {
        QList<int> all;
        for (int i = 0; i < n; ++i)
            all << i;
        columnRuns << all;
    } else {
        // Keys that fill the page would leave no room for the rest.
        keys = std::clamp(in.keyColumns, 0, std::max(0, n - 1));
        auto keysWidth = [&](int k) {
            double w = 0;
            for (int i = 0; i < k; ++i)
                w += widths[i];
            return w;
        };
        while (keys > 0 && keysWidth(keys) > available / 2 + tolerance)
            --keys;
        const double room = available - keysWidth(keys);
        for (int i = keys; i < n; ++i)
            widths[i] = std::min(widths[i], room); // a column wider than a page is cut to it
        int next = keys;
        while (next < n) {
            QList<int> run;
            for (int i = 0; i < keys; ++i)
                run << i;
            double used = keysWidth(keys);
            do {
                run << next;
                used += widths[next];
                ++next;
            } while (next < n && used + widths[next] <= available + tolerance);
            columnRuns << run;
        }
    }

    plan.columnPages = int(std::max<qsizetype>(1, columnRuns.size()));
    if (columnRuns.isEmpty())
        columnRuns << QList<int>{};
    for (const QList<int> &run : std::as_const(columnRuns)) {
        QList<PlacedColumn> band;
        double x = 0;
        for (int i : run) {
            const double width = widths[i] * plan.scale;
            band << PlacedColumn{in.columns[i].id, x, width, i < keys};
            x += width;
        }
        plan.bands << band;
    }

    // Runs of rows: the first under the text lines, the others alike; the
    // sum row ends the last run when there is room for it, else a page of its own.
    plan.firstRunRows = rowsFitting(in, plan.area.height(), plan.scale, true);
    plan.runRows = rowsFitting(in, plan.area.height(), plan.scale, false);
    const int rows = std::max(0, in.rowCount);
    const int runs = rows <= plan.firstRunRows ? 1 : 1 + (rows - plan.firstRunRows + plan.runRows - 1) / plan.runRows;
    const int lastRows = runs == 1 ? rows : rows - plan.firstRunRows - (runs - 2) * plan.runRows;
    plan.footerAlone = in.footerRow && lastRows >= (runs == 1 ? plan.firstRunRows : plan.runRows);
    plan.rowPages = runs + (plan.footerAlone ? 1 : 0);
    return plan;
}

GridPage GridPagePlan::page(int index) const
{
    GridPage page;
    const int bandCount = std::max(1, columnPages);
    page.rowPage = index / bandCount;
    page.columnPage = index % bandCount;
    const int rows = std::max(0, input.rowCount);
    const int runs = rowPages - (footerAlone ? 1 : 0);
    if (page.rowPage >= runs) {
        page.firstRow = rows; // the sum row alone
        page.footerRow = true;
    } else {
        page.firstRow = page.rowPage == 0 ? 0 : firstRunRows + (page.rowPage - 1) * runRows;
        page.rowCount = std::min(page.rowPage == 0 ? firstRunRows : runRows, rows - page.firstRow);
        page.footerRow = input.footerRow && !footerAlone && page.rowPage == runs - 1;
    }
    page.textLines = page.rowPage == 0 && input.textLines > 0;
    page.gridTopMm = input.headerHeightMm +
                     (page.textLines ? input.textLines * input.textLineHeightMm + input.gapBelowTextLinesMm : 0);
    if (page.columnPage < bands.size())
        page.columns = bands[page.columnPage];
    return page;
}

int GridPagePlan::rowPageOf(int row) const
{
    const int run = row < firstRunRows ? 0 : 1 + (row - firstRunRows) / std::max(1, runRows);
    return std::clamp(run, 0, std::max(0, rowPages - 1));
}
