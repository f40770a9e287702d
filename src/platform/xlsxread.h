#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Reads an .xlsx workbook: the names of its sheets, and one sheet at a time
// into memory. Each cell has a value (shared and inline strings, numbers in
// their shortest general form, TRUE/FALSE, date-formatted numbers as
// yyyy-mm-dd) and a text, the value as the cell's number format shows it.
class XlsxReader
{
public:
    enum class Error {
        None,
        CannotOpen, // missing or unreadable file
        NotXlsx,    // not a zip archive, or a zip without a workbook (an .xls, a text file)
        Damaged,    // a workbook whose parts cannot be read
        TooLarge    // beyond a spreadsheet's limits or the reader's cap on a part
    };

    // Limits of the spreadsheet program itself: a workbook that goes beyond
    // them was not written by it, and reading it could take unbounded time.
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384; // XFD
    static constexpr int MaxStringLength = 32767;
    // No part of the archive is inflated beyond this, whatever it declares.
    static constexpr qint64 MaxPartSize = 256 * 1024 * 1024;

    // Reads the workbook and its first worksheet.
    bool open(const QString &path);
    Error error() const { return m_error; }

    // Every sheet of the workbook in workbook order, chart sheets included.
    QStringList sheetNames() const;
    int sheetCount() const { return int(m_sheets.size()); }
    // Reads the sheet at index (0-based) in place of the current one. A sheet
    // that holds no cells (a chart sheet) reads as empty. False, with the
    // error Damaged and no sheet, when its part cannot be read.
    bool selectSheet(int index);
    int sheetIndex() const { return m_sheetIndex; } // -1 when none is read
    QString sheetName() const;

    // Size of the used range: from its first to its last used row (column),
    // as a spreadsheet counts it; an empty sheet counts one row and one column.
    // A cell with a format but no value is used; the <dimension> a writer
    // stores is not trusted, as it may be stale.
    int rowCount() const;
    int columnCount() const;
    // The last used row (column) by absolute number; 1 on an empty sheet.
    int lastRow() const { return qMax(m_lastRow, 1); }
    int lastColumn() const { return qMax(m_lastColumn, 1); }

    // Cell value by absolute position (A1 is 1, 1); "" for an empty cell.
    QString cell(int row, int column) const;
    // Cell text as shown: fixed decimals, thousands separators, percent and
    // literal text of the number format applied; other cells as their value.
    QString text(int row, int column) const;
    // The cell holds a number (a date-formatted one reads as its date): its
    // value is that number in its general form, not text typed into the cell.
    bool isNumber(int row, int column) const;

private:
    struct Sheet
    {
        QString name;
        QString part;      // path inside the archive
        bool hasCells = false; // a worksheet (not a chart sheet)
    };
    struct Cell
    {
        QString value;
        double number = 0;
        int style = -1; // numeric cells only
    };

    bool loadSheet(int index);
    bool readPart(const QString &part, QByteArray *data); // sets the error when it fails
    void clearSheet();
    bool fail(Error e);

    Error m_error = Error::None;
    QString m_path;
    QList<Sheet> m_sheets;
    QStringList m_shared;
    QList<int> m_styleFormats;        // number format id of each cell format
    QHash<int, QString> m_formatCodes; // custom number formats by id
    QList<bool> m_dateStyles;
    bool m_date1904 = false;

    int m_sheetIndex = -1;
    QHash<quint64, Cell> m_cells;
    int m_firstRow = 0, m_lastRow = 0, m_firstColumn = 0, m_lastColumn = 0;
};
