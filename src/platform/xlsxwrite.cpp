#include "platform/xlsxwrite.h"

#include "platform/temporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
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
constexpr int roomCheckRows = 4096;         // rows between two looks at the scratch disks
constexpr qint64 roomCheckBytes = 1 << 20;  // or this much of the sheet's text
constexpr int sampleRows = 256;             // rows measured before the scratch's place is chosen
constexpr qint64 sampleBytes = 256 << 10;   // or this much of their text

// A record's text in the sheet: each cell's characters in its markup
// (reference, style, inline-string tags), and the row's own.
qint64 rowMarkupBytes(const QVector<XlsxCell> &cells) { return 32 + 48 * qint64(cells.size()); }

qint64 workbookFor(qint64 sheetBytes) { return sheetBytes / 4; }

std::function<XlsxDiskRoom(const QString &)> &diskReader()
{
    static std::function<XlsxDiskRoom(const QString &)> reader;
    return reader;
}

XlsxDiskRoom systemDiskRoom(const QString &folder)
{
    XlsxDiskRoom room;
#ifdef Q_OS_UNIX
    struct stat st{};
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0)
        room.disk = quint64(st.st_dev);
#else
    room.disk = qHash(QFileInfo(folder).canonicalFilePath().left(2).toUpper());
#endif
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    room.free = error ? -1 : qint64(std::min<std::uintmax_t>(space.available, std::uintmax_t(INT64_MAX)));
    return room;
}

XlsxDiskRoom diskRoom(const QString &folder) { return diskReader() ? diskReader()(folder) : systemDiskRoom(folder); }

bool takes(qint64 free, qint64 need) { return free < 0 || free >= need; }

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

// Named outside the file's own namespace: the writer's state holds one.
namespace xlsxscratch {

// Where the scratch files go: the rows' file as the rows come, and
// packing's copy of the whole sheet. Each in the system's temporary folder
// or beside the target.
struct ScratchPlace
{
    bool rowsBeside = false;
    bool packingBeside = false;
};

// The two disks at one look. Without a temporary folder to write in, only
// the target's.
struct ScratchDisks
{
    bool haveTemporary = false;
    XlsxDiskRoom temporary, target;
    bool oneDisk() const { return !haveTemporary || temporary.disk == target.disk; }

    // Whether `place` holds the scratch of a sheet of `sheet` bytes, with the
    // workbook on the target's disk; `written` of them are in the rows' file
    // already, where `now` put it (moved elsewhere, they go along).
    bool hold(ScratchPlace place, ScratchPlace now, qint64 sheet, qint64 written) const
    {
        qint64 onTemporary = 0, onTarget = workbookFor(sheet);
        const qint64 rowsStill = std::max<qint64>(sheet - (place.rowsBeside == now.rowsBeside ? written : 0), 0);
        (place.rowsBeside ? onTarget : onTemporary) += rowsStill;
        (place.packingBeside ? onTarget : onTemporary) += sheet + scratchSpare;
        if (oneDisk())
            return takes(target.free, onTemporary + onTarget);
        return takes(temporary.free, onTemporary) && takes(target.free, onTarget);
    }
    // The room that would let a sheet of `sheet` bytes be written: the
    // scratch files on the temporary folder's disk, or everything on the
    // target's when that is the one disk.
    qint64 roomAsked(qint64 sheet) const
    {
        return 2 * sheet + scratchSpare + (oneDisk() ? workbookFor(sheet) : 0);
    }
    // The place for a sheet measured at `sheet` bytes: the first that holds
    // `bound` (a generous one), else the first that holds the measure; none
    // when no place does. The place taken comes first, then both files in
    // the temporary folder, the rows alone there, both beside the target. The
    // rows never go back into the temporary folder.
    std::optional<ScratchPlace> choose(std::optional<ScratchPlace> now, qint64 sheet, qint64 bound, qint64 written) const
    {
        QVector<ScratchPlace> order;
        if (now)
            order << *now;
        if (haveTemporary && !(now && now->rowsBeside))
            order << ScratchPlace{false, false} << ScratchPlace{false, true};
        order << ScratchPlace{true, true};
        for (const qint64 size : {bound, sheet})
            for (const ScratchPlace &place : std::as_const(order))
                if (hold(place, now.value_or(ScratchPlace{}), size, written))
                    return place;
        return std::nullopt;
    }
};

} // namespace xlsxscratch

using xlsxscratch::ScratchDisks;
using xlsxscratch::ScratchPlace;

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
    QString folder;      // the target's
    QString temporary;   // the system's temporary folder; empty when it cannot be written
    QByteArray scratch;  // the rows' scratch file's folder (the library unlinks its files at once)
    ScratchPlace place;
    char *packingDir = nullptr; // the library's folder for packing, when moved from the rows'
    QString title, subtitle;
    QStringList columnTitles;
    // The first records, held until their size tells where the scratch goes.
    QVector<QVector<XlsxCell>> held;
    qint64 heldBytes = 0;
    qint64 sinceLook = 0; // sheet text written since the last look at the disks
    lxw_workbook *wb = nullptr;
    lxw_worksheet *ws = nullptr;
    lxw_format *text = nullptr;
    int rows = 0;
    bool closed = false; // into the temporary, whole
    bool failed = false;
    XlsxWriteResult failure = XlsxWriteResult::Ok;

    ~State()
    {
        if (wb)
            lxw_workbook_free(wb); // never closed: nothing was written to the temporary
        std::free(packingDir);
        if (!tempName.isEmpty())
            QFile::remove(tempName);
    }
    bool writeString(lxw_row_t r, lxw_col_t c, const QString &s, lxw_format *f)
    {
        const QByteArray utf8 = s.toUtf8();
        sinceLook += utf8.size();
        return worksheet_write_string(ws, r, c, utf8.constData(), f) == LXW_NO_ERROR;
    }
    // Record `index`'s cells; false when one cannot be written.
    bool writeRow(int index, const QVector<XlsxCell> &cells)
    {
        const lxw_row_t row = lxw_row_t(XlsxTitleRows + index);
        sinceLook += rowMarkupBytes(cells);
        for (int c = 0; c < cells.size(); ++c) {
            const XlsxCell &cell = cells[c];
            if (cell.kind == XlsxCell::Ordinal) {
                if (worksheet_write_number(ws, row, lxw_col_t(c), cell.value.toDouble(), nullptr) != LXW_NO_ERROR)
                    return false;
            } else if (!cell.value.isNull() && !writeString(row, lxw_col_t(c), cellText(cell), text)) {
                return false;
            }
        }
        return true;
    }
    // The rows so far went to the scratch file whole: the library does not
    // check its own writes there, the stream's error flag tells.
    bool rowsStored() const { return !ws->optimize_tmpfile || !std::ferror(ws->optimize_tmpfile); }
    qint64 rowBytes() const { return ws && ws->optimize_tmpfile ? qint64(std::ftell(ws->optimize_tmpfile)) : 0; }
    ScratchDisks disks() const
    {
        ScratchDisks d;
        d.haveTemporary = !temporary.isEmpty();
        if (d.haveTemporary)
            d.temporary = diskRoom(temporary);
        d.target = diskRoom(folder);
        return d;
    }
    QByteArray placeOf(bool beside) const { return QFile::encodeName(beside ? folder : temporary); }
    // The rows' scratch file goes on in `to`: what it holds is copied into a
    // new scratch file there, which the library then writes to. Between two
    // records the library holds none of the sheet's text but the current row.
    bool moveRows(const QByteArray &to)
    {
        FILE *from = ws->optimize_tmpfile;
        if (!from || std::fflush(from) != 0 || std::ferror(from))
            return false;
        QByteArray dir = to;
        FILE *into = lxw_tmpfile(dir.data());
        if (!into)
            return false;
        const qint64 size = qint64(std::ftell(from));
        std::rewind(from);
        char buffer[1 << 16];
        qint64 copied = 0;
        while (copied < size) {
            const size_t n = std::fread(buffer, 1, size_t(std::min<qint64>(sizeof buffer, size - copied)), from);
            if (n == 0 || std::fwrite(buffer, 1, n, into) != n)
                break;
            copied += qint64(n);
        }
        if (copied != size || std::fflush(into) != 0 || std::ferror(into)) {
            std::fclose(into);
            std::fseek(from, 0, SEEK_END);
            return false;
        }
        ws->optimize_tmpfile = into;
        ws->file = into; // the library writes its rows to this one until packing
        std::fclose(from);
        scratch = to;
        return true;
    }
    // Packing's copy of the sheet goes where the place says: the library
    // takes its folder from the workbook's options when it closes.
    bool placePacking()
    {
        const QByteArray dir = placeOf(place.packingBeside);
        if (qstrcmp(wb->options.tmpdir, dir.constData()) == 0)
            return true;
        char *copy = ::strdup(dir.constData());
        if (!copy)
            return false;
        // The worksheet may still point at the earlier text: kept until the end.
        std::free(packingDir);
        packingDir = std::exchange(wb->options.tmpdir, copy);
        return true;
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

void setXlsxDiskReader(std::function<XlsxDiskRoom(const QString &folder)> reader) { diskReader() = std::move(reader); }

XlsxWriteResult XlsxGridWriter::open(const QString &path, const QString &title, const QString &subtitle,
                                     const QStringList &columnTitles)
{
    abort();
    m_scratchNeed = 0;
    auto state = std::make_unique<State>();
    // A link at the clerk's path stays: the file it leads to is replaced.
    state->path = resolvedTarget(path);
    const QFileInfo target(state->path);
    if (target.isDir() || replaceRefusal(state->path) != ReplaceRefusal::None)
        return XlsxWriteResult::CannotCreate;
    state->folder = target.absolutePath();
    removeStaleTemporaries(state->folder);
    // The workbook is written beside the target and moved there only when
    // complete, so a failure never leaves half a file.
    {
        QTemporaryFile temp(temporaryBeside(state->path, QStringLiteral("export"), QStringLiteral("xlsx")));
        temp.setAutoRemove(false);
        if (!temp.open())
            return XlsxWriteResult::CannotCreate;
        state->tempName = temp.fileName();
    }
    // The scratch files need not sit on the target's disk, which may be a
    // stick or a share with room for the workbook alone.
    const QFileInfo system(QDir::tempPath());
    if (system.isDir() && system.isWritable())
        state->temporary = system.absoluteFilePath();
    state->title = title;
    state->subtitle = subtitle;
    state->columnTitles = columnTitles;
    d = std::move(state);
    return XlsxWriteResult::Ok;
}

bool XlsxGridWriter::begin()
{
    // The records held tell the rows' size: the scratch goes where a
    // generous bound of the sheet fits, else where the sheet itself does.
    const qint64 held = d->held.size();
    const qint64 expected = std::max(m_expectedRows.load(std::memory_order_relaxed), held);
    const qint64 sheet = 1024 + (held > 0 ? d->heldBytes * expected / held : 0);
    const ScratchDisks disks = d->disks();
    const std::optional<ScratchPlace> place = disks.choose(std::nullopt, sheet, 2 * sheet, 0);
    if (!place) {
        m_scratchNeed = disks.roomAsked(sheet);
        d->fail(XlsxWriteResult::NoScratchRoom);
        return false;
    }
    d->place = *place;
    d->scratch = d->placeOf(place->rowsBeside);

    const QByteArray tempName = QFile::encodeName(d->tempName);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d->scratch.data(); // copied by the library
    d->wb = workbook_new_opt(tempName.constData(), &options);
    if (!d->wb) {
        d->fail(XlsxWriteResult::CannotCreate);
        return false;
    }
    const QByteArray sheetName = xlsxSheetName(d->title).toUtf8();
    d->ws = workbook_add_worksheet(d->wb, sheetName.constData());
    if (!d->ws) {
        d->fail(XlsxWriteResult::CannotCreate);
        return false;
    }
    lxw_format *bold = workbook_add_format(d->wb);
    format_set_bold(bold);
    d->text = workbook_add_format(d->wb);
    format_set_num_format(d->text, "@");

    // Rows go to the file in order: each title row is shaped before its cells.
    bool ok = worksheet_set_row(d->ws, 0, LXW_DEF_ROW_HEIGHT, bold) == LXW_NO_ERROR
              && d->writeString(0, 3, d->title, bold) && d->writeString(0, 5, d->subtitle, bold)
              && worksheet_set_row(d->ws, 2, LXW_DEF_ROW_HEIGHT, bold) == LXW_NO_ERROR;
    for (int c = 0; ok && c < d->columnTitles.size(); ++c)
        ok = d->writeString(2, lxw_col_t(c), d->columnTitles[c], bold);
    if (!ok) {
        d->fail(XlsxWriteResult::CannotCreate);
        return false;
    }
    const QVector<QVector<XlsxCell>> records = std::exchange(d->held, {});
    for (int r = 0; r < records.size(); ++r)
        if (!d->writeRow(r, records[r])) {
            d->fail(XlsxWriteResult::WriteFailed);
            return false;
        }
    if (!d->rowsStored()) {
        d->fail(XlsxWriteResult::StoreFailed);
        return false;
    }
    return true;
}

bool XlsxGridWriter::lookForRoom(bool packing)
{
    d->sinceLook = 0;
    // The rows so far tell the sheet's size better than any guess: the
    // scratch stays where the rest fits with room to spare, or moves where
    // it does. Until the count comes, at least another look's worth of
    // rows is taken to follow.
    const qint64 written = d->rowBytes();
    const qint64 perRow = std::max<qint64>(written / std::max(d->rows, 1), 1);
    const qint64 expected = std::max<qint64>(m_expectedRows.load(std::memory_order_relaxed), d->rows);
    const qint64 rest = packing ? 0 : std::max((expected - d->rows) * perRow, roomCheckBytes);
    const ScratchDisks disks = d->disks();
    const std::optional<ScratchPlace> place = disks.choose(d->place, written + rest, written + 2 * rest, written);
    if (!place) {
        m_scratchNeed = disks.roomAsked(written + rest);
        d->fail(XlsxWriteResult::NoScratchRoom);
        return false;
    }
    if (place->rowsBeside != d->place.rowsBeside && !d->moveRows(d->placeOf(place->rowsBeside))) {
        d->fail(XlsxWriteResult::StoreFailed);
        return false;
    }
    d->place = *place;
    return true;
}

bool XlsxGridWriter::addRow(const QVector<XlsxCell> &cells)
{
    if (!d || d->failed)
        return false;
    if (!xlsxSheetHolds(qint64(d->rows) + 1)) {
        d->fail(XlsxWriteResult::WriteFailed);
        return false;
    }
    if (!d->wb) {
        // Held until enough of them tell how long the rows are.
        d->held.append(cells);
        d->heldBytes += rowMarkupBytes(cells);
        for (const XlsxCell &cell : cells)
            if (cell.kind != XlsxCell::Ordinal && !cell.value.isNull())
                d->heldBytes += cellText(cell).toUtf8().size();
        ++d->rows;
        return (d->held.size() < sampleRows && d->heldBytes < sampleBytes) || begin();
    }
    if (!d->writeRow(d->rows, cells)) {
        d->fail(XlsxWriteResult::WriteFailed);
        return false;
    }
    if (!d->rowsStored()) {
        d->fail(XlsxWriteResult::StoreFailed);
        return false;
    }
    ++d->rows;
    // Now and then: a disk that cannot take the rest is left before it fills.
    if (d->rows % roomCheckRows == 0 || d->sinceLook >= roomCheckBytes)
        return lookForRoom(false);
    return true;
}

int XlsxGridWriter::rowsWritten() const { return d ? d->rows : 0; }

XlsxWriteResult XlsxGridWriter::rowFailure() const { return d ? d->failure : XlsxWriteResult::Ok; }

qint64 XlsxGridWriter::scratchNeed() const { return m_scratchNeed; }

QString XlsxGridWriter::scratchFolder() const { return d ? QFile::decodeName(d->scratch) : QString(); }

XlsxWriteResult XlsxGridWriter::finish()
{
    const XlsxWriteResult closed = close();
    return closed == XlsxWriteResult::Ok ? place() : closed;
}

XlsxWriteResult XlsxGridWriter::close()
{
    if (d && !d->failed && !d->wb)
        begin(); // fewer records than are held back to measure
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
    // Packing writes the sheet's text once more: where there is room for it,
    // and words that tell the room needed where there is none.
    if (!lookForRoom(true)) {
        const XlsxWriteResult why = d->failure;
        abort();
        return why;
    }
    if (!d->placePacking()) {
        abort();
        return XlsxWriteResult::CannotCreate;
    }
    lxw_workbook *wb = std::exchange(d->wb, nullptr); // workbook_close frees it
    const lxw_error closed = workbook_close(wb);
    if (closed == LXW_NO_ERROR && sheetWhole(d->tempName, rowBytes)) {
        d->closed = true;
        return XlsxWriteResult::Ok;
    }
    abort();
    if (closed == LXW_ERROR_CREATING_XLSX_FILE)
        return XlsxWriteResult::CannotCreate;
    return XlsxWriteResult::StoreFailed; // the archive, or a scratch copy of the sheet, was cut short
}

XlsxWriteResult XlsxGridWriter::place()
{
    if (!d || !d->closed) {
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
