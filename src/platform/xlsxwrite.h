#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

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

// The rows of one sheet, and whether `rows` records fit below the title
// rows: a longer result is refused before its first row is read.
constexpr qint64 XlsxSheetRows = 1048576;
constexpr int XlsxTitleRows = 3;
constexpr bool xlsxSheetHolds(qint64 rows) { return rows >= 0 && rows <= XlsxSheetRows - XlsxTitleRows; }

// The same sheet written as its rows are read: each row goes to the file at
// once (the library's constant-memory mode), so memory does not grow with
// the rows. Rows come in order, each whole. The workbook is written to a
// temporary beside the target and moved over it only by finish(): abort(),
// a failure or the writer's end leave nothing at the path and an existing
// file there unchanged. One thread at a time may use it.
class XlsxGridWriter
{
public:
    XlsxGridWriter();
    ~XlsxGridWriter(); // aborts an unfinished workbook
    XlsxGridWriter(const XlsxGridWriter &) = delete;
    XlsxGridWriter &operator=(const XlsxGridWriter &) = delete;

    // The title rows; CannotCreate when the workbook cannot be begun there.
    XlsxWriteResult open(const QString &path, const QString &title, const QString &subtitle,
                         const QStringList &columnTitles);
    // The next record's cells, from column A. False when a cell cannot be
    // written or the sheet is full: the workbook is of no use then (abort()).
    bool addRow(const QVector<XlsxCell> &cells);
    int rowsWritten() const;
    // Closes the workbook and moves it over the target: close() then place().
    XlsxWriteResult finish();
    // Closes the workbook into its temporary: for a long sheet the longest
    // step, which may run on another thread than the rows.
    XlsxWriteResult close();
    // Moves the closed workbook over the target in one step.
    XlsxWriteResult place();
    void abort();

private:
    struct State;
    std::unique_ptr<State> d;
};

// Temporaries of exports into `folder` that no running export is writing
// (an export killed halfway leaves its own): removed. Each names the machine
// and the process that writes it; one of this machine whose process has
// ended is left over, and one of another machine or an older name only once
// nobody touched it for a day.
void removeStaleExportTemporaries(const QString &folder);
// The folders exports went into are kept in the program's settings, so that
// the next start can clear what a killed export left; a start forgets those
// it finds clean (removeExportLeftovers()), an export's end only removes the
// stale temporaries of its folder.
void rememberExportFolder(const QString &folder);
void removeExportLeftovers(const QString &onlyFolder = {});

// A sheet name a workbook accepts: at most 31 characters, each of the
// characters []:*?/\ (and an apostrophe at either end) replaced by "_";
// "Sheet1" for an empty title.
QString xlsxSheetName(const QString &title);
