#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// One cell of an exported grid row.
struct XlsxCell
{
    enum Kind {
        Text,   // the value as text in a text-formatted cell; null is empty, "True"/"False" read 是/否
        YesNo,  // 是/否 from a bool, a number (0 is 否) or "True"/"False"; null is empty
        Ordinal // the row's ordinal, written as a number
    };
    Kind kind = Text;
    QVariant value;
};

// A grid written as a sheet: title in D1 and subtitle in F1 (row 1 bold),
// column titles from A3 on (row 3 bold), one row per record from row 4.
struct XlsxGridSheet
{
    QString title;
    QString subtitle;
    QStringList columnTitles;
    QVector<QVector<XlsxCell>> rows;
};

enum class XlsxWriteResult {
    Ok,
    CannotCreate, // the file cannot be made at that path
    WriteFailed   // a cell could not be written (for example a text too long for a cell)
};

// Writes the workbook (one sheet named after the title). A failure leaves
// nothing at the path, and an existing file there unchanged.
XlsxWriteResult writeGridWorkbook(const QString &path, const XlsxGridSheet &sheet);

// A sheet name a workbook accepts: at most 31 characters, each of the
// characters []:*?/\ (and an apostrophe at either end) replaced by "_";
// "Sheet1" for an empty title.
QString xlsxSheetName(const QString &title);
