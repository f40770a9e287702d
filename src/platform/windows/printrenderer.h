#pragma once
#include "platform/dataset.h"
#include "platform/printformat.h"

#include <QDate>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QVariant>

#include <functional>

class QPainter;
class QFont;

// What a print format is laid over: the named datasets and the values the
// caller owns (decimals, number formatting, variables, the date).
struct PrintContext
{
    QList<PrintDataset> datasets;
    int qtyDecimals = 2;
    int priceDecimals = 2;
    int amountDecimals = 2;
    // A number at n decimals; empty: fixed notation rounded half to even.
    std::function<QString(double value, int decimals)> formatNumber;
    // The value of a report variable ("公司名称"); empty or null prints empty.
    std::function<QVariant(const QString &name)> variable;
    // The print date; empty: the program clock.
    std::function<QDate()> today;
};

// Laid-out contents of a page, in mm from the paper's top left corner.
struct PreparedText
{
    QRectF rect;
    QString text;
    PrintFont font;
    int align = 0;
    bool wordWrap = false;
};

struct PreparedLine
{
    QLineF line;
};

struct PreparedPage
{
    double width = 210;
    double height = 297;
    QList<PreparedText> texts;
    QList<PreparedLine> lines;
    QList<QRectF> rects;
    // Every text in the order it was laid, for checks and searches.
    QStringList allTexts() const;
};

// Lays the format over the datasets: a new page starts before a table row,
// sum row or band that does not fit; the column titles are repeated on every
// page a table continues on. A one-line text longer than its box is cut at
// the box's edge.
QList<PreparedPage> preparePages(const PrintTemplate &t, const PrintContext &context);

// The value of one placeholder name (without brackets) as the renderer
// prints it, page number and count aside.
QString placeholderText(const QString &name, const QString &format, const PrintContext &context);
// A value in a format ("qty", "price", "amount", "date", "capital", "").
QString formatPrintValue(const QVariant &value, const QString &format, const PrintContext &context);

// 宋体 or, where it is missing, the installed Chinese fonts whose PDF text
// layer keeps exactly the text drawn, best first.
QStringList pdfSafeChineseFamilies();

// The screen or printer font of a format font at a scale (device pixels per mm).
QFont deviceFont(const PrintFont &font, double pixelsPerMm);
// Paints a page with its top left at the painter's origin.
void paintPreparedPage(QPainter &painter, const PreparedPage &page, double pixelsPerMm);
