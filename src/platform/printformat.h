#pragma once
#include <QList>
#include <QRectF>
#include <QString>

// A print format: page, bands and their objects, all measured in mm. It is
// our own small XML document (root "olmet-print-format", a version); the
// renderer lays it over named datasets.
//
// Texts hold fixed text and placeholders in brackets:
//   [主项数据.Billnum]   a field of the first row of a dataset (any band)
//   [公司名称]           a variable, answered by the caller
//   [页码] [总页数]      page number and page count
//   [打印日期]           the program clock's date
//   [合计.明细数据.Unitsum] the sum of a column of a line dataset
// A format ("qty", "price", "amount", "date", "capital") applies to every
// numeric placeholder of a text: the set's decimals of that kind, a date, or
// the amount in Chinese capitals.

struct PrintFont
{
    QString family = QStringLiteral("宋体");
    double pointSize = 10;
    bool bold = false;
    bool operator==(const PrintFont &) const = default;
};

// Frame sides of a text.
enum PrintFrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

enum class PrintObjectKind { Text, Line, Rect };

struct PrintObject
{
    PrintObjectKind kind = PrintObjectKind::Text;
    QRectF rect;          // inside the band; a line runs from topLeft to bottomRight
    QString text;
    PrintFont font;
    int align = 0x0001 | 0x0080; // Qt::AlignLeft | Qt::AlignVCenter
    int frame = 0;
    bool wordWrap = false;
    QString format;
    bool operator==(const PrintObject &) const = default;
};

struct PrintColumn
{
    QString title;
    QString field;
    double width = 20;
    int align = 0x0001 | 0x0080;
    QString format;
    bool sum = false;
    bool operator==(const PrintColumn &) const = default;
};

enum class PrintBandKind { PageHeader, Title, Header, Table, Summary, PageFooter };

struct PrintBand
{
    PrintBandKind kind = PrintBandKind::Header;
    double height = 10; // of a table: the height of one row
    QList<PrintObject> objects;
    // A table band: one row per row of the dataset.
    QString dataset;
    QList<PrintColumn> columns;
    double left = 0;     // where the table starts inside the margins
    bool sumRow = false;
    QString sumLabel = QStringLiteral("合计");
    PrintFont font;
    bool operator==(const PrintBand &) const = default;
};

struct PrintPageSetup
{
    QString paper = QStringLiteral("A4"); // a named size, or "Custom" with width × height
    double width = 210;
    double height = 297;
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    bool operator==(const PrintPageSetup &) const = default;
    // Width and height as printed (landscape swaps them).
    double pageWidth() const;
    double pageHeight() const;
};

struct PrintTemplate
{
    PrintPageSetup page;
    QList<PrintBand> bands;
    bool operator==(const PrintTemplate &) const = default;
};

// The name of a band kind in the file and the designer ("页眉", ...).
QString bandKindTitle(PrintBandKind kind);

enum class PrintFormatLoad { Loaded, Missing, Unrecognised };

// A base template is a few kilobytes; a file larger than this is not one of
// ours and is never read into memory.
constexpr qint64 MaxPrintFormatSize = 16 * 1024 * 1024;

// Reads a format file. Anything that is not our format of a version we read
// (another program's template, a damaged file, a file over the cap) is
// Unrecognised.
PrintFormatLoad loadPrintFormat(const QString &path, PrintTemplate &out);
// Writes through QSaveFile: a failed save leaves the old file as it was.
bool savePrintFormat(const QString &path, const PrintTemplate &t);
QByteArray printFormatXml(const PrintTemplate &t);
bool parsePrintFormat(const QByteArray &xml, PrintTemplate &out);
