#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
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

enum class XlsxWriteResult {
    Ok,
    CannotCreate, // the file cannot be made at that path
    WriteFailed,  // a cell could not be written (for example a text too long for a cell)
    StoreFailed,  // the disk took not all that was written (full, or a file-size limit)
    NoScratchRoom // no disk has room for the library's scratch files (scratchNeed())
};

// The rows of one sheet, and whether `rows` records fit below the title
// rows: a longer result is refused before its first row is read.
constexpr qint64 XlsxSheetRows = 1048576;
constexpr int XlsxTitleRows = 3;
constexpr bool xlsxSheetHolds(qint64 rows) { return rows >= 0 && rows <= XlsxSheetRows - XlsxTitleRows; }

// A grid written as a sheet as its rows are read: title in D1 and subtitle
// in F1 (row 1 bold), column titles from A3 on (row 3 bold), one row per
// record from row 4, in one sheet named after the title. Each row goes to the file at
// once (the library's constant-memory mode), so memory does not grow with
// the rows. Rows come in order, each whole. The workbook is written to a
// temporary beside the target (a symbolic link at the path followed to its
// file) and moved over it only by finish(): abort(), a failure or the
// writer's end leave nothing at the path and an existing file there
// unchanged. Only the workbook goes to the target's disk when the system's
// temporary folder has room for the library's scratch files (the sheet's
// text, twice): their place is chosen once the first rows have told their
// size, and when the rows then outgrow the temporary folder (longer rows, a
// count that came later) the scratch goes on beside the target, where the
// target's disk has room. No room on either refuses the workbook
// (NoScratchRoom). Every write is checked, the scratch files' included: a
// disk that fills up fails the workbook. One thread at a time may use it,
// expectRows() aside.
class XlsxGridWriter
{
public:
    XlsxGridWriter();
    ~XlsxGridWriter(); // aborts an unfinished workbook
    XlsxGridWriter(const XlsxGridWriter &) = delete;
    XlsxGridWriter &operator=(const XlsxGridWriter &) = delete;

    // The rows the sheet will hold, as far as known (a count may come later):
    // the scratch files' room is measured against them. From any thread.
    void expectRows(qint64 rows);
    // Begins the workbook at `path`; CannotCreate when it cannot be made
    // there. The title rows are written with the first records.
    XlsxWriteResult open(const QString &path, const QString &title, const QString &subtitle,
                         const QStringList &columnTitles);
    // The next record's cells, from column A. False when a cell cannot be
    // written, the sheet is full or no disk has room for the scratch files of
    // the rows expected: the workbook is of no use then (abort()).
    bool addRow(const QVector<XlsxCell> &cells);
    int rowsWritten() const;
    // Why addRow() failed (WriteFailed, StoreFailed or NoScratchRoom); Ok while it has not.
    XlsxWriteResult rowFailure() const;
    // The room a NoScratchRoom answer asked for, in bytes: on the temporary
    // folder's disk, or on the target's when they are one disk (the workbook
    // then counted in).
    qint64 scratchNeed() const;
    // The folder the rows' scratch file is in now (empty before the first rows).
    QString scratchFolder() const;
    // Closes the workbook and moves it over the target: close() then place().
    XlsxWriteResult finish();
    // Closes the workbook into its temporary: for a long sheet the longest
    // step, which may run on another thread than the rows. The library's own
    // loop cannot be told to stop: a caller that must not wait lets it end
    // and drops the writer.
    XlsxWriteResult close();
    // Moves the closed workbook over the target in one step.
    XlsxWriteResult place();
    void abort();

private:
    bool begin();
    bool lookForRoom(bool packing);

    struct State;
    std::unique_ptr<State> d;
    std::atomic<qint64> m_expectedRows{-1};
    qint64 m_scratchNeed = 0;
};

// A folder's disk as the scratch files' place is chosen: which disk it is
// and what it still takes (-1: cannot be told).
struct XlsxDiskRoom
{
    quint64 disk = 0;
    qint64 free = -1;
};
// Replaces the reading of the disks, for tests; an empty function restores it.
void setXlsxDiskReader(std::function<XlsxDiskRoom(const QString &folder)> reader);

// A sheet name a workbook accepts: at most 31 characters, each of the
// characters []:*?/\ (and an apostrophe at either end) replaced by "_";
// "Sheet1" for an empty title.
QString xlsxSheetName(const QString &title);
