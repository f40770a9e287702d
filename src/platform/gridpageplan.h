#pragma once
#include <QList>
#include <QSizeF>

#include <optional>

// How the rows and columns of a grid fall onto printed pages. Every length is
// in millimetres; the caller measures texts and draws the pages, so preview,
// print and PDF all draw the one plan.

enum class PageOrientation { Portrait, Landscape };

struct PagePlanColumn
{
    int id = 0;              // the caller's column
    double widthMm = 0;      // as the grid shows it
    double titleWidthMm = 0; // the title's text at the print font
    double textWidthMm = 0;  // the longest cell text at the print font
};

struct PagePlanInput
{
    QList<PagePlanColumn> columns; // the printed columns, left to right
    int keyColumns = 0;            // leading columns that identify a row: repeated on every column page
    int rowCount = 0;
    bool footerRow = false;        // a sum row after the last row
    int textLines = 0;             // lines printed above the grid on the first pages
    QSizeF portraitArea;           // printable width and height of a portrait page
    double cellPaddingMm = 1;      // left and right of a cell's text
    double widestTextMm = 60;      // cells widen a column up to this width; longer texts end in "…"
    double headerHeightMm = 0;     // page title
    double textLineHeightMm = 0;
    double gapBelowTextLinesMm = 0;
    double rowHeightMm = 0;        // titles row, rows and sum row
    double pageFooterHeightMm = 0;
    std::optional<PageOrientation> orientation; // chosen from the widths when unset
    // A grid wider than the page prints shrunk to the page's width down to
    // this scale (titles, rows and sum row alike) rather than split; 1 never shrinks.
    double smallestScale = 1;
};

struct PlacedColumn
{
    int id = 0;
    double xMm = 0; // from the left edge of the printable area, on paper (scaled)
    double widthMm = 0; // on paper (scaled)
    bool key = false; // repeated from the first column page
};

// A page of the plan: its run of rows and its band of columns. The band's
// placed columns are shared by every page of the band, not copied.
struct GridPage
{
    int rowPage = 0;    // 0-based run of rows
    int columnPage = 0; // 0-based run of columns
    int firstRow = 0;
    int rowCount = 0;
    bool textLines = false;
    bool footerRow = false;
    double gridTopMm = 0; // top of the column titles
    QList<PlacedColumn> columns;
};

// The pages are not stored: page k is the run of rows k / columnPages and
// the band of columns k % columnPages, both found by arithmetic, so a plan
// of any length is made at once and costs the size of one band per band.
struct GridPagePlan
{
    PageOrientation orientation = PageOrientation::Portrait;
    QSizeF area;          // printable area of the chosen orientation
    int rowPages = 1;
    int columnPages = 1;
    double scale = 1;      // below 1 the grid was shrunk to the page's width: its rows are input.rowHeightMm * scale high
    QList<QList<PlacedColumn>> bands; // the columns of each column page, placed
    int firstRunRows = 1;  // rows the first run holds (under the text lines)
    int runRows = 1;       // rows each later run holds
    bool footerAlone = false; // the sum row on a last page of its own
    PagePlanInput input;   // heights and padding to draw with

    // In print order: the column pages of one run of rows follow each other.
    int pageCount() const { return rowPages * columnPages; }
    GridPage page(int index) const;
    // The run of rows that holds `row` (the sum row: row == input.rowCount).
    int rowPageOf(int row) const;
};

// Columns keep the grid's widths, widened to their titles and, up to a
// limit, to their longest cell texts; a portrait page
// when they fit it, else landscape; a grid a little wider than the page is
// shrunk to its width (down to smallestScale), a wider one continues on
// following pages, which repeat the key columns.
GridPagePlan PlanGridPages(const PagePlanInput &input);
