#include "platform/xlsxwrite.h"

#include "platform/temporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QString yesNoText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString();
        if (s == QLatin1String("True"))
            return QStringLiteral("是");
        if (s == QLatin1String("False"))
            return QStringLiteral("否");
        bool isNumber = false;
        const double n = s.toDouble(&isNumber);
        if (!isNumber)
            return s;
        return n != 0 ? QStringLiteral("是") : QStringLiteral("否");
    }
    return value.toDouble() != 0 ? QStringLiteral("是") : QStringLiteral("否");
}

QString cellText(const XlsxCell &cell)
{
    if (cell.kind == XlsxCell::YesNo)
        return yesNoText(cell.value);
    if (cell.value.typeId() == QMetaType::Bool)
        return yesNoText(cell.value);
    const QString s = cell.value.toString();
    if (s == QLatin1String("True"))
        return QStringLiteral("是");
    if (s == QLatin1String("False"))
        return QStringLiteral("否");
    return s;
}

// The scratch files' need, measured on the library's constant-memory
// writing: the rows' text goes to one scratch file as the rows come, and
// packing writes the whole sheet's text to a second one before it is
// compressed into the workbook. A sheet's text packs to about a tenth of its
// size, so the workbook is taken as at most a quarter of it.
constexpr qint64 scratchSpare = 256 << 10;
constexpr int roomCheckRows = 4096; // rows between two looks at the scratch disk

// A row's text before any is written: its markup and a short text per cell.
qint64 guessedRowBytes(int columns) { return 48 + qint64(std::max(columns, 1)) * 64; }

qint64 scratchFor(qint64 rows, qint64 rowBytes) { return 2 * rows * rowBytes + scratchSpare; }

qint64 workbookFor(qint64 rows, qint64 rowBytes) { return rows * rowBytes / 4; }

// Bytes the folder's disk still takes; -1 where that cannot be told.
qint64 freeBytes(const QByteArray &folder)
{
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(std::filesystem::path(folder.toStdString()), error);
    return error ? -1 : qint64(std::min<std::uintmax_t>(space.available, std::uintmax_t(INT64_MAX)));
}

bool sameDisk(const QString &a, const QString &b)
{
#ifdef Q_OS_UNIX
    struct stat sa{}, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev;
#else
    return QFileInfo(a).canonicalFilePath().left(2) == QFileInfo(b).canonicalFilePath().left(2);
#endif
}

// The sheet's part of a closed workbook holds at least the rows that went to
// the scratch file and the sheet's closing tags: a scratch copy the disk cut
// short gives less. Reads only the archive's directory.
bool sheetWhole(const QString &workbook, qint64 rowBytes)
{
    static const qint64 closingTags = qint64(qstrlen("</sheetData></worksheet>"));
    unzFile zip = unzOpen64(QFile::encodeName(workbook).constData());
    if (!zip)
        return false;
    unz_file_info64 info{};
    const bool found = unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) == UNZ_OK
                       && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
    unzClose(zip);
    return found && qint64(info.uncompressed_size) >= rowBytes + closingTags;
}

} // namespace

QString xlsxSheetName(const QString &title)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QList<uint> chars = title.toUcs4();
    if (chars.size() > 31)
        chars.resize(31);
    for (uint &c : chars)
        if (c < 0x10000 && forbidden.contains(QChar(char16_t(c))))
            c = '_';
    if (!chars.isEmpty() && chars.first() == '\'')
        chars.first() = '_';
    if (!chars.isEmpty() && chars.last() == '\'')
        chars.last() = '_';
    const QString name = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), chars.size());
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

struct XlsxGridWriter::State
{
    QString path;        // the file the workbook replaces, a link at the clerk's path followed
    QString tempName;    // the workbook until place(): removed with the state otherwise
    QByteArray scratch;  // the library's own scratch files, which it unlinks at once
    bool scratchBesideTarget = false;
    lxw_workbook *wb = nullptr;
    lxw_worksheet *ws = nullptr;
    lxw_format *text = nullptr;
    int rows = 0;
    bool failed = false;
    XlsxWriteResult failure = XlsxWriteResult::Ok;

    ~State()
    {
        if (wb)
            lxw_workbook_free(wb); // never closed: nothing was written to the temporary
        if (!tempName.isEmpty())
            QFile::remove(tempName);
    }
    bool writeString(lxw_row_t r, lxw_col_t c, const QString &s, lxw_format *f)
    {
        const QByteArray utf8 = s.toUtf8();
        return worksheet_write_string(ws, r, c, utf8.constData(), f) == LXW_NO_ERROR;
    }
    // The rows so far went to the scratch file whole: the library does not
    // check its own writes there, the stream's error flag tells.
    bool rowsStored() const { return !ws->optimize_tmpfile || !std::ferror(ws->optimize_tmpfile); }
    qint64 rowBytes() const { return ws->optimize_tmpfile ? qint64(std::ftell(ws->optimize_tmpfile)) : 0; }
    // What the scratch disk still has to take for `expected` rows of the
    // size written so far: the scratch files and, beside the target, the workbook.
    qint64 stillNeeded(qint64 expected, qint64 perRow) const
    {
        return scratchFor(expected, perRow) + (scratchBesideTarget ? workbookFor(expected, perRow) : 0) - rowBytes();
    }
    void fail(XlsxWriteResult why)
    {
        failed = true;
        failure = why;
    }
};

XlsxGridWriter::XlsxGridWriter() = default;

XlsxGridWriter::~XlsxGridWriter() = default;

void XlsxGridWriter::expectRows(qint64 rows) { m_expectedRows.store(rows, std::memory_order_relaxed); }

XlsxWriteResult XlsxGridWriter::open(const QString &path, const QString &title, const QString &subtitle,
                                     const QStringList &columnTitles)
{
    abort();
    m_scratchNeed = 0;
    auto state = std::make_unique<State>();
    // A link at the clerk's path stays: the file it leads to is replaced.
    state->path = resolvedTarget(path);
    const QFileInfo target(state->path);
    if (target.isDir())
        return XlsxWriteResult::CannotCreate;
    const QString folder = target.absolutePath();
    removeStaleTemporaries(folder);
    // The workbook is written beside the target and moved there only when
    // complete, so a failure never leaves half a file.
    {
        QTemporaryFile temp(temporaryBeside(state->path, QStringLiteral("export"), QStringLiteral("xlsx")));
        temp.setAutoRemove(false);
        if (!temp.open())
            return XlsxWriteResult::CannotCreate;
        state->tempName = temp.fileName();
    }
    const QByteArray tempName = QFile::encodeName(state->tempName);

    // The scratch files need not sit on the target's disk, which may be a
    // stick or a share with room for the workbook alone.
    const qint64 expected = std::max<qint64>(m_expectedRows.load(std::memory_order_relaxed), 0);
    const qint64 perRow = guessedRowBytes(int(columnTitles.size()));
    QStringList places;
    const QFileInfo system(QDir::tempPath());
    if (system.isDir() && system.isWritable())
        places << system.absoluteFilePath();
    places << folder;
    for (const QString &place : std::as_const(places)) {
        const bool beside = sameDisk(place, folder);
        const qint64 need = scratchFor(expected, perRow) + (beside ? workbookFor(expected, perRow) : 0);
        const qint64 free = freeBytes(QFile::encodeName(place));
        if (free < 0 || free >= need) {
            state->scratch = QFile::encodeName(place);
            state->scratchBesideTarget = beside;
            break;
        }
    }
    if (state->scratch.isEmpty()) {
        m_scratchNeed = scratchFor(expected, perRow);
        return XlsxWriteResult::NoScratchRoom;
    }

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = state->scratch.data();
    state->wb = workbook_new_opt(tempName.constData(), &options);
    if (!state->wb)
        return XlsxWriteResult::CannotCreate;
    const QByteArray sheetName = xlsxSheetName(title).toUtf8();
    state->ws = workbook_add_worksheet(state->wb, sheetName.constData());
    if (!state->ws)
        return XlsxWriteResult::CannotCreate;
    lxw_format *bold = workbook_add_format(state->wb);
    format_set_bold(bold);
    state->text = workbook_add_format(state->wb);
    format_set_num_format(state->text, "@");

    // Rows go to the file in order: each title row is shaped before its cells.
    bool ok = worksheet_set_row(state->ws, 0, LXW_DEF_ROW_HEIGHT, bold) == LXW_NO_ERROR
              && state->writeString(0, 3, title, bold) && state->writeString(0, 5, subtitle, bold)
              && worksheet_set_row(state->ws, 2, LXW_DEF_ROW_HEIGHT, bold) == LXW_NO_ERROR;
    for (int c = 0; ok && c < columnTitles.size(); ++c)
        ok = state->writeString(2, lxw_col_t(c), columnTitles[c], bold);
    if (!ok)
        return XlsxWriteResult::CannotCreate;
    d = std::move(state);
    return XlsxWriteResult::Ok;
}

bool XlsxGridWriter::addRow(const QVector<XlsxCell> &cells)
{
    if (!d || d->failed || !d->wb)
        return false;
    if (!xlsxSheetHolds(qint64(d->rows) + 1)) {
        d->fail(XlsxWriteResult::WriteFailed);
        return false;
    }
    const lxw_row_t row = lxw_row_t(XlsxTitleRows + d->rows);
    for (int c = 0; c < cells.size(); ++c) {
        const XlsxCell &cell = cells[c];
        bool ok = true;
        if (cell.kind == XlsxCell::Ordinal)
            ok = worksheet_write_number(d->ws, row, lxw_col_t(c), cell.value.toDouble(), nullptr) == LXW_NO_ERROR;
        else if (!cell.value.isNull())
            ok = d->writeString(row, lxw_col_t(c), cellText(cell), d->text);
        if (!ok) {
            d->fail(XlsxWriteResult::WriteFailed);
            return false;
        }
    }
    if (!d->rowsStored()) {
        d->fail(XlsxWriteResult::StoreFailed);
        return false;
    }
    ++d->rows;
    // Now and then the rows so far tell the scratch files' size better than
    // the guess at the start: a disk that cannot take them is said so now,
    // not once it has filled up.
    const qint64 expected = m_expectedRows.load(std::memory_order_relaxed);
    if (d->rows % roomCheckRows == 0 && expected > d->rows) {
        const qint64 perRow = std::max<qint64>(d->rowBytes() / d->rows, 1);
        const qint64 free = freeBytes(d->scratch);
        if (free >= 0 && free < d->stillNeeded(expected, perRow)) {
            m_scratchNeed = scratchFor(expected, perRow);
            d->fail(XlsxWriteResult::NoScratchRoom);
            return false;
        }
    }
    return true;
}

int XlsxGridWriter::rowsWritten() const { return d ? d->rows : 0; }

XlsxWriteResult XlsxGridWriter::rowFailure() const { return d ? d->failure : XlsxWriteResult::Ok; }

qint64 XlsxGridWriter::scratchNeed() const { return m_scratchNeed; }

XlsxWriteResult XlsxGridWriter::finish()
{
    const XlsxWriteResult closed = close();
    return closed == XlsxWriteResult::Ok ? place() : closed;
}

XlsxWriteResult XlsxGridWriter::close()
{
    if (!d || d->failed || !d->wb) {
        const XlsxWriteResult why = d && d->failed ? d->failure : XlsxWriteResult::WriteFailed;
        abort();
        return why;
    }
    // The last row still waits in the library: out to the scratch file with
    // the rest, so that what it holds can be checked whole.
    qint64 rowBytes = 0;
    if (FILE *scratch = d->ws->optimize_tmpfile) {
        lxw_worksheet_write_single_row(d->ws);
        if (std::fflush(scratch) != 0 || std::ferror(scratch)) {
            abort();
            return XlsxWriteResult::StoreFailed;
        }
        rowBytes = std::ftell(scratch);
    }
    // Packing writes the sheet's text once more: a scratch disk without room
    // for it is said so in the words that tell the room needed.
    const qint64 perRow = d->rows > 0 ? std::max<qint64>(rowBytes / d->rows, 1) : 0;
    const qint64 free = freeBytes(d->scratch);
    if (free >= 0 && free < d->stillNeeded(d->rows, perRow)) {
        m_scratchNeed = scratchFor(d->rows, perRow);
        abort();
        return XlsxWriteResult::NoScratchRoom;
    }
    lxw_workbook *wb = std::exchange(d->wb, nullptr); // workbook_close frees it
    const lxw_error closed = workbook_close(wb);
    if (closed == LXW_NO_ERROR && sheetWhole(d->tempName, rowBytes))
        return XlsxWriteResult::Ok;
    abort();
    if (closed == LXW_ERROR_CREATING_XLSX_FILE)
        return XlsxWriteResult::CannotCreate;
    return XlsxWriteResult::StoreFailed; // the archive, or a scratch copy of the sheet, was cut short
}

XlsxWriteResult XlsxGridWriter::place()
{
    if (!d || d->wb) { // not closed
        abort();
        return XlsxWriteResult::WriteFailed;
    }
    const std::unique_ptr<State> state = std::move(d);
    if (!replaceWithFinished(state->tempName, state->path))
        return XlsxWriteResult::CannotCreate;
    state->tempName.clear(); // it is the workbook now
    return XlsxWriteResult::Ok;
}

void XlsxGridWriter::abort() { d.reset(); }
