#pragma once
#include "platform/gridpageplan.h"
#include "platform/windows/gridcolumntexts.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

// What the pages of a grid are drawn from, copied from the grid on the GUI
// thread: the title, the text lines, the columns, the sum row and the page
// footers. It refers to no window, so pages are drawn on any thread, one
// thread at a time.
class GridPageArt
{
public:
    static constexpr double headerPointSize = 20;

    QString title;
    QStringList lines;               // printed once, above the grid
    QString footerLeft, footerCentre, footerRight; // &[date], &[Page], &[Pages]
    QDate date;
    QFont headerFont, bodyFont;
    bool grid = false;               // a grid's rows under the title
    QHash<int, QString> columnTitles; // by the grid's logical column
    QHash<int, Qt::Alignment> alignments;
    QHash<int, QString> footers;     // the sum row's texts
    GridColumnTexts texts;           // a cell's text from its row's values, as the grid shows it

    // The text of a logical column in a row of the page.
    using CellText = std::function<QString(int row, int logical)>;
    // The cells' texts from the row's values, as the read hands them over.
    QString cellText(const QVector<QVariant> &values, int row, int logical) const
    {
        return texts.text(values, row, logical);
    }

    // Page `index` of the plan at `pxPerMm`, from the top left corner of
    // the printable area.
    void paint(QPainter &painter, const GridPagePlan &plan, int index, double pxPerMm, const CellText &cell) const;
    // The whole sheet of page `index` at `dpi`, drawn as on paper.
    QImage sheet(const GridPagePlan &plan, int index, int dpi, const CellText &cell) const;
    // The same from the page's rows (values in the order of the model's
    // fields, from the page's first row).
    QImage sheet(const GridPagePlan &plan, int index, int dpi, const QVector<QVector<QVariant>> &rows) const;
};
