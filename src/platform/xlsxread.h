#pragma once
#include <QHash>
#include <QString>

// Reads the first worksheet of an .xlsx workbook into memory: every cell as
// the text a user would take from it (shared and inline strings, numbers in
// their shortest general form, TRUE/FALSE, date-formatted numbers as
// yyyy-mm-dd).
class XlsxReader
{
public:
    enum class Error {
        None,
        CannotOpen, // missing or unreadable file
        NotXlsx,    // not a zip archive, or a zip without a workbook (an .xls, a text file)
        Damaged     // a workbook whose parts cannot be read
    };

    bool open(const QString &path);
    Error error() const { return m_error; }

    QString sheetName() const { return m_sheetName; }
    // Size of the used range: from its first to its last used row (column),
    // as a spreadsheet counts it; an empty sheet counts one row and one column.
    int rowCount() const;
    int columnCount() const;
    // Cell text by absolute position (A1 is 1, 1); "" for an empty cell.
    QString cell(int row, int column) const;

private:
    Error m_error = Error::None;
    QString m_sheetName;
    QHash<quint64, QString> m_cells;
    int m_firstRow = 0, m_lastRow = 0, m_firstColumn = 0, m_lastColumn = 0;
};
