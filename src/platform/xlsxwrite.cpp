#include "platform/xlsxwrite.h"

#include "platform/programsettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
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

const QString foldersKey = QStringLiteral("Export/Folders");
const QString temporaryPattern = QStringLiteral(".export-*.xlsx");

// This machine in a temporary's name: a short digest of its host name.
QString machineTag()
{
    static const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    return tag;
}

// Whether a process of this machine with that id still runs. Where that
// cannot be told, it is taken to run (its temporary waits for the age rule).
bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    return true;
#endif
}

std::filesystem::path fileSystemPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QFileInfoList exportTemporaries(const QString &folder)
{
    return QDir(folder).entryInfoList({temporaryPattern}, QDir::Files | QDir::Hidden | QDir::System);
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
    removeStaleExportTemporaries(target.absolutePath());
    // The workbook is written beside the target and moved there only when
    // complete, so a failure never leaves half a file. Its name says which
    // machine and process write it, so that a later export can tell one a
    // killed export left from one being written.
    auto state = std::make_unique<State>();
    state->path = path;
    state->temp = std::make_unique<QTemporaryFile>(
        target.absolutePath()
        + QStringLiteral("/.export-%1-%2-XXXXXX.xlsx").arg(machineTag()).arg(QCoreApplication::applicationPid()));
    if (!state->temp->open())
        return XlsxWriteResult::CannotCreate;
    state->temp->close();
    const QByteArray tempName = QFile::encodeName(state->temp->fileName());
    state->tempDir = QFile::encodeName(QDir::tempPath());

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
        d->failed = true;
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
            d->failed = true;
            return false;
        }
    }
    ++d->rows;
    return true;
}

int XlsxGridWriter::rowsWritten() const { return d ? d->rows : 0; }

XlsxWriteResult XlsxGridWriter::finish()
{
    const XlsxWriteResult closed = close();
    return closed == XlsxWriteResult::Ok ? place() : closed;
}

XlsxWriteResult XlsxGridWriter::close()
{
    if (!d || d->failed || !d->wb) {
        abort();
        return XlsxWriteResult::WriteFailed;
    }
    lxw_workbook *wb = std::exchange(d->wb, nullptr); // workbook_close frees it
    const lxw_error closed = workbook_close(wb);
    if (closed == LXW_NO_ERROR)
        return XlsxWriteResult::Ok;
    abort();
    return closed == LXW_ERROR_CREATING_XLSX_FILE ? XlsxWriteResult::CannotCreate : XlsxWriteResult::WriteFailed;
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

XlsxWriteResult writeGridWorkbook(const QString &path, const XlsxGridSheet &sheet)
{
    XlsxGridWriter writer;
    const XlsxWriteResult opened = writer.open(path, sheet.title, sheet.subtitle, sheet.columnTitles);
    if (opened != XlsxWriteResult::Ok)
        return opened;
    for (const QVector<XlsxCell> &row : sheet.rows)
        if (!writer.addRow(row))
            return XlsxWriteResult::WriteFailed;
    return writer.finish();
}

void removeStaleExportTemporaries(const QString &folder)
{
    static const QRegularExpression named(QStringLiteral("^\\.export-([0-9a-f]{8})-([0-9]+)-[^-]+\\.xlsx$"));
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    for (const QFileInfo &file : exportTemporaries(folder)) {
        const QRegularExpressionMatch m = named.match(file.fileName());
        bool stale;
        if (m.hasMatch() && m.captured(1) == machineTag()) {
            const qint64 pid = m.captured(2).toLongLong();
            stale = pid != QCoreApplication::applicationPid() && !processRuns(pid);
        } else {
            stale = file.lastModified().toUTC() < dayAgo;
        }
        if (stale)
            QFile::remove(file.absoluteFilePath());
    }
}

namespace {

QStringList rememberedFolders()
{
    QStringList folders = programSetting(foldersKey).toStringList();
    folders.removeAll(QString());
    return folders;
}

void rememberFolders(const QStringList &folders)
{
    // None left: an empty text rather than an empty list, which the
    // settings file would spell as an invalid value.
    setProgramSetting(foldersKey, folders.isEmpty() ? QVariant(QString()) : QVariant(folders));
}

} // namespace

void rememberExportFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList folders = rememberedFolders();
    if (folders.contains(clean))
        return;
    folders << clean;
    rememberFolders(folders);
}

void removeExportLeftovers(const QString &onlyFolder)
{
    const QStringList folders = rememberedFolders();
    const QString only = onlyFolder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(onlyFolder).absoluteFilePath());
    QStringList kept;
    for (const QString &folder : folders) {
        if (!only.isEmpty() && folder != only) {
            kept << folder;
            continue;
        }
        removeStaleExportTemporaries(folder);
        if (!exportTemporaries(folder).isEmpty())
            kept << folder; // a running export's, or one not yet known to be stale
    }
    if (kept != folders)
        rememberFolders(kept);
}
