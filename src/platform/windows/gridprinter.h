#pragma once
#include "platform/gridpageplan.h"
#include "platform/windows/gridpagesetup.h"
#include "platform/windows/gridpass.h"
#include "platform/windows/gridprint.h"
#include "platform/windows/longwork.h"
#include "platform/windows/printing/printoutcome.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

class DataGrid;
class GridPageArt;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

// Prints a data grid: the title in the page header, text lines above the
// grid, the visible columns in screen order at the widths the grid shows them
// (widened to their titles) with their titles on every page, the rows and the
// footer row, and a page footer. Margins 10 mm, A4, portrait when the columns
// fit it, else landscape; a grid a little wider than that prints shrunk to the
// page's width, a far wider one continues on following pages with the key
// columns repeated. Preview, print and PDF draw the same plan.
//
// One pass over the rows measures their texts and lays out the pages
// (gridpass.h); a page is drawn when it is shown (gridpageart.h) or sent
// (gridprint.h), so a result of any length previews and prints in bounded
// memory. The pass and the printing show their progress with 取消; a failed
// print shows why (printing/printoutcome.h) and answers it.
class GridPrinter
{
public:
    enum class Style {
        List,  // lists: print date on the left, page number on the right
        Query, // query results: page number in the centre only
    };

    static constexpr double minimumPointSize = 8;
    static constexpr double marginMm = gridMarginMm;

    explicit GridPrinter(Style style = Style::List);

    void setGrid(DataGrid *grid) { m_grid = grid; }
    DataGrid *grid() const { return m_grid; }
    void setTitle(const QString &title) { m_title = title; }
    const QString &title() const { return m_title; }
    void setTextLines(const QStringList &lines) { m_lines = lines; } // printed once, above the grid
    const QStringList &textLines() const { return m_lines; }
    // Leading visible columns that identify a row, repeated on every column
    // page; -1 (the default) takes them from the grid: a row-number column,
    // the first column with a field, and a name column right after it.
    void setKeyColumnCount(int count) { m_keyColumns = count; }
    int keyColumnCount() const;

    // The pass, then the preview (GridPreview), modal; nothing after 取消.
    void preview(QWidget *parent);
    // Turns the paper to the plan's orientation. A failure shows its words.
    PrintOutcome print(QPrinter *printer, QWidget *parent = nullptr);
    // Written beside the file and put in its place only when whole: after
    // 取消 or a failure a file that was there is kept as it was, and nothing
    // else is left. A failure shows its words.
    PrintOutcome printToPdf(const QString &path, QWidget *parent = nullptr);

    // The one pass over the rows, texts measured on the paper, with its
    // progress window over `parent`: what the plans are made from. None after
    // 取消 or when the read failed.
    std::optional<GridPass> measurePages(QPagedPaintDevice *paper, QWidget *parent = nullptr) const;
    // The pages of the pass's measures on the paper's size (planGridPages).
    static GridPagePlan planPages(PagePlanInput measured, const QPagedPaintDevice &paper,
                                  std::optional<PageOrientation> orientation = {})
    {
        return planGridPages(std::move(measured), paper, orientation);
    }
    // Both at once (no plan's pages after 取消).
    GridPagePlan preparePages(QPagedPaintDevice *paper, std::optional<PageOrientation> orientation = {}) const;
    // The plan's pages (the printer's page range, else all), printed through
    // gridprint.h: to the printer's file when it names one (a PDF, or the
    // print dialog's print to file), else to the printer's queue. The paper
    // turned to the plan's, the pages' rows from one read of their own. A
    // failure shows its words.
    PrintOutcome printPages(QPrinter *printer, const GridPagePlan &plan, QWidget *parent = nullptr) const;
    // A page of the plan as a picture of the whole sheet at `dpi`, drawn as on paper.
    QImage pageImage(const GridPagePlan &plan, int page, int dpi, const GridPass *pass = nullptr) const;
    // The same from the page's rows (values in the order of the model's
    // fields, from the page's first row): on any thread.
    static QImage pageImage(const GridPageArt &art, const GridPagePlan &plan, int page, int dpi,
                            const QVector<QVector<QVariant>> &rows);
    // What the pages are drawn from, copied from the grid (GUI thread).
    std::shared_ptr<const GridPageArt> pageArt() const;
    // The grid's text size, at least 8 pt and at most 10 pt.
    double printPointSize() const;
    QFont bodyFont() const;

    // Page header and footer texts (gridpagesetup.h).
    static QString expandPageText(const QString &text, const QDate &date, int page, int pages)
    {
        return ::expandPageText(text, date, page, pages);
    }
    // "宋体" where installed, else an installed Chinese font of the same kind.
    static QFont songtiFont(double pointSize, bool bold = false);

private:
    QList<int> printedColumns() const; // visible logical columns in screen order
    GridPassSetup passSetup() const;

    DataGrid *m_grid = nullptr;
    QString m_title;
    QStringList m_lines;
    int m_keyColumns = -1;
    QString m_footerLeft, m_footerCentre, m_footerRight;
};
