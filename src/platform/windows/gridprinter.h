#pragma once
#include "platform/gridpageplan.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class DataGrid;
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
class GridPrinter
{
public:
    enum class Style {
        List,  // lists: print date on the left, page number on the right
        Query, // query results: page number in the centre only
    };

    static constexpr double minimumPointSize = 8;
    static constexpr double marginMm = 10;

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

    void preview(QWidget *parent);
    bool print(QPrinter *printer); // turns the paper to the plan's orientation
    bool printToPdf(const QString &path);

    // The pages on the printer's paper; the orientation from the widths
    // unless given. Texts are measured on the printer.
    GridPagePlan preparePages(QPrinter *printer, std::optional<PageOrientation> orientation = {}) const;
    // A page of the plan as a picture of the whole sheet at `dpi`, drawn as on paper.
    QImage pageImage(const GridPagePlan &plan, int page, int dpi) const;
    // The grid's text size, at least 8 pt and at most 10 pt.
    double printPointSize() const;
    QFont bodyFont() const;

    // Page header and footer texts: &[date] (yyyy-MM-dd), &[Page], &[Pages].
    static QString expandPageText(const QString &text, const QDate &date, int page, int pages);
    // "宋体" where installed, else an installed Chinese font of the same kind.
    static QFont songtiFont(double pointSize, bool bold = false);

private:
    QList<int> printedColumns() const; // visible logical columns in screen order
    bool paint(QPrinter *printer, std::optional<PageOrientation> orientation);
    void paintPage(QPainter &painter, const GridPagePlan &plan, int page, double pxPerMm) const;

    DataGrid *m_grid = nullptr;
    QString m_title;
    QStringList m_lines;
    int m_keyColumns = -1;
    QString m_footerLeft, m_footerCentre, m_footerRight;
};
