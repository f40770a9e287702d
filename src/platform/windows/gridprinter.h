#pragma once
#include <QDate>
#include <QFont>
#include <QString>
#include <QStringList>

class DataGrid;
class QPrinter;
class QWidget;

// Prints a data grid: the title in the page header, text lines above the
// grid, the visible columns in screen order with their titles on every page,
// the rows and the footer row, and a page footer. Margins 10 mm, A4.
class GridPrinter
{
public:
    enum class Style {
        List,  // lists: print date on the left, page number on the right
        Query, // query results: page number in the centre only
    };

    explicit GridPrinter(Style style = Style::List);

    void setGrid(DataGrid *grid) { m_grid = grid; }
    DataGrid *grid() const { return m_grid; }
    void setTitle(const QString &title) { m_title = title; }
    const QString &title() const { return m_title; }
    void setTextLines(const QStringList &lines) { m_lines = lines; } // printed once, above the grid
    const QStringList &textLines() const { return m_lines; }

    void preview(QWidget *parent);
    bool print(QPrinter *printer);
    bool printToPdf(const QString &path);

    // Page header and footer texts: &[date] (yyyy-MM-dd), &[Page], &[Pages].
    static QString expandPageText(const QString &text, const QDate &date, int page, int pages);
    // "宋体" where installed, else an installed Chinese font of the same kind.
    static QFont songtiFont(double pointSize, bool bold = false);

private:
    DataGrid *m_grid = nullptr;
    QString m_title;
    QStringList m_lines;
    QString m_footerLeft, m_footerCentre, m_footerRight;
};
