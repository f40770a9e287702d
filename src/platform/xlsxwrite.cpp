#include "platform/xlsxwrite.h"

#include "platform/temporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unzip.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

std::filesystem::path fileSystemPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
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
    QString path;
    std::unique_ptr<QTemporaryFile> temp; // removed with the writer unless moved into place
    QByteArray tempDir;                   // the library's own scratch files, which it unlinks at once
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
    }
    bool writeString(lxw_row_t r, lxw_col_t c, const QString &s, lxw_format *f)
    {
        const QByteArray utf8 = s.toUtf8();
        return worksheet_write_string(ws, r, c, utf8.constData(), f) == LXW_NO_ERROR;
    }
    // The rows so far went to the scratch file whole: the library does not
    // check its own writes there, the stream's error flag tells.
    bool rowsStored() const { return !ws->optimize_tmpfile || !std::ferror(ws->optimize_tmpfile); }
    void fail(XlsxWriteResult why)
    {
        failed = true;
        failure = why;
    }
};

XlsxGridWriter::XlsxGridWriter() = default;

XlsxGridWriter::~XlsxGridWriter() = default;

XlsxWriteResult XlsxGridWriter::open(const QString &path, const QString &title, const QString &subtitle,
                                     const QStringList &columnTitles)
{
    abort();
    const QFileInfo target(path);
    if (target.isDir())
        return XlsxWriteResult::CannotCreate;
    removeStaleTemporaries(target.absolutePath());
    // The workbook is written beside the target and moved there only when
    // complete, so a failure never leaves half a file.
    auto state = std::make_unique<State>();
    state->path = path;
    state->temp = std::make_unique<QTemporaryFile>(temporaryBeside(path, QStringLiteral("export"), QStringLiteral("xlsx")));
    if (!state->temp->open())
        return XlsxWriteResult::CannotCreate;
    state->temp->close();
    const QByteArray tempName = QFile::encodeName(state->temp->fileName());
    // The library's scratch files hold the whole sheet: on the target's disk,
    // not in a system folder that may live in memory.
    state->tempDir = QFile::encodeName(target.absolutePath());

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = state->tempDir.data();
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
    return true;
}

int XlsxGridWriter::rowsWritten() const { return d ? d->rows : 0; }

XlsxWriteResult XlsxGridWriter::rowFailure() const { return d ? d->failure : XlsxWriteResult::Ok; }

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
    lxw_workbook *wb = std::exchange(d->wb, nullptr); // workbook_close frees it
    const lxw_error closed = workbook_close(wb);
    if (closed == LXW_NO_ERROR && sheetWhole(d->temp->fileName(), rowBytes))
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
    // The temporary file is private to its owner; the workbook gets the
    // permissions of the file it replaces, or those of an ordinary new file.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (QFile::exists(state->path))
        permissions = QFile::permissions(state->path);
    // One rename replaces the older file: it is there whole until the new one is.
    std::error_code error;
    std::filesystem::rename(fileSystemPath(state->temp->fileName()), fileSystemPath(state->path), error);
    if (error)
        return XlsxWriteResult::CannotCreate;
    state->temp->setAutoRemove(false);
    QFile::setPermissions(state->path, permissions);
    return XlsxWriteResult::Ok;
}

void XlsxGridWriter::abort() { d.reset(); }

void stopClosingIn(const QString &folder)
{
#ifdef Q_OS_LINUX
    struct stat where{};
    if (::stat(QFile::encodeName(folder).constData(), &where) != 0)
        return;
    const QString scratch = QFileInfo(folder).canonicalFilePath() + QStringLiteral("/tmp.");
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString link = QFile::symLinkTarget(fds.filePath(fd));
        if (!link.startsWith(scratch))
            continue;
        // Opened anew, so the checks and the cut are of the same file even
        // if the descriptor is closed and its number given again meanwhile:
        // only a file with no name left, on the folder's disk, is cut.
        const int own = ::open(QFile::encodeName(fds.filePath(fd)).constData(), O_WRONLY | O_CLOEXEC);
        if (own < 0)
            continue;
        struct stat file{};
        if (::fstat(own, &file) == 0 && S_ISREG(file.st_mode) && file.st_nlink == 0 && file.st_dev == where.st_dev)
            (void)::ftruncate(own, 0);
        ::close(own);
    }
#else
    Q_UNUSED(folder);
#endif
}

void removeExportLeftovers() { removeTemporaryLeftovers(); }
