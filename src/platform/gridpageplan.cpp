#include "platform/gridpageplan.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double tolerance = 1e-6; // widths summed in floating point

struct RowRun
{
    int first = 0;
    int count = 0;
    bool footerRow = false;
};

// Runs of rows, each as many as a page holds under the page title, the text
// lines (first run only) and the column titles; the grid's rows at `scale`.
QList<RowRun> planRowRuns(const PagePlanInput &in, double pageHeight, double scale)
{
    const double bodyBottom = pageHeight - in.pageFooterHeightMm;
    const double linesHeight = in.textLines > 0 ? in.textLines * in.textLineHeightMm + in.gapBelowTextLinesMm : 0;
    const double rowHeight = in.rowHeightMm * scale;
    auto rowsFitting = [&](bool first) {
        const double top = in.headerHeightMm + (first ? linesHeight : 0) + rowHeight;
        if (rowHeight <= 0)
            return std::max(1, in.rowCount);
        return std::max(1, int(std::floor((bodyBottom - top) / rowHeight + tolerance)));
    };

    QList<RowRun> runs;
    int row = 0;
    do {
        const int fit = rowsFitting(runs.isEmpty());
        RowRun run{row, std::min(fit, in.rowCount - row), false};
        row += run.count;
        const bool last = row >= in.rowCount;
        run.footerRow = last && in.footerRow && run.count < fit;
        runs.append(run);
        if (last && in.footerRow && !run.footerRow)
            runs.append(RowRun{row, 0, true}); // the sum row alone on a last page
    } while (row < in.rowCount);
    return runs;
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

    const QList<RowRun> rowRuns = planRowRuns(in, plan.area.height(), plan.scale);
    plan.rowPages = int(rowRuns.size());
    plan.columnPages = int(std::max<qsizetype>(1, columnRuns.size()));
    if (columnRuns.isEmpty())
        columnRuns << QList<int>{};

    for (int r = 0; r < rowRuns.size(); ++r) {
        for (int c = 0; c < columnRuns.size(); ++c) {
            GridPage page;
            page.rowPage = r;
            page.columnPage = c;
            page.firstRow = rowRuns[r].first;
            page.rowCount = rowRuns[r].count;
            page.footerRow = rowRuns[r].footerRow;
            page.textLines = r == 0 && in.textLines > 0;
            page.gridTopMm = in.headerHeightMm +
                             (page.textLines ? in.textLines * in.textLineHeightMm + in.gapBelowTextLinesMm : 0);
            double x = 0;
            for (int i : columnRuns[c]) {
                const double width = widths[i] * plan.scale;
                page.columns << PlacedColumn{in.columns[i].id, x, width, i < keys};
                x += width;
            }
            plan.pages << page;
        }
    }
    return plan;
}
