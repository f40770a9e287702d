#include "platform/xlsxwrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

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

// Frees the workbook unless it was closed (closing writes the file).
struct WorkbookGuard
{
    lxw_workbook *wb;
    ~WorkbookGuard()
    {
        if (wb)
            lxw_workbook_free(wb);
    }
};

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

XlsxWriteResult writeGridWorkbook(const QString &path, const XlsxGridSheet &sheet)
{
    // The workbook is written beside the target and moved there only when
    // complete, so a failure never leaves half a file.
    const QFileInfo target(path);
    if (target.isDir())
        return XlsxWriteResult::CannotCreate;
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
    if (!temp.open())
        return XlsxWriteResult::CannotCreate;
    temp.close();
    const QByteArray tempName = QFile::encodeName(temp.fileName());

    WorkbookGuard guard{workbook_new(tempName.constData())};
    if (!guard.wb)
        return XlsxWriteResult::CannotCreate;
    lxw_workbook *wb = guard.wb;
    const QByteArray sheetName = xlsxSheetName(sheet.title).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName.constData());
    if (!ws)
        return XlsxWriteResult::CannotCreate;
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");

    auto writeString = [ws](lxw_row_t r, lxw_col_t c, const QString &s, lxw_format *f) {
        const QByteArray utf8 = s.toUtf8();
        return worksheet_write_string(ws, r, c, utf8.constData(), f) == LXW_NO_ERROR;
    };

    bool ok = worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, bold) == LXW_NO_ERROR
              && worksheet_set_row(ws, 2, LXW_DEF_ROW_HEIGHT, bold) == LXW_NO_ERROR
              && writeString(0, 3, sheet.title, bold) && writeString(0, 5, sheet.subtitle, bold);
    for (int c = 0; ok && c < sheet.columnTitles.size(); ++c)
        ok = writeString(2, lxw_col_t(c), sheet.columnTitles[c], bold);
    if (!ok)
        return XlsxWriteResult::CannotCreate;

    for (int r = 0; r < sheet.rows.size(); ++r) {
        const lxw_row_t row = lxw_row_t(3 + r);
        const QVector<XlsxCell> &cells = sheet.rows[r];
        for (int c = 0; c < cells.size(); ++c) {
            const XlsxCell &cell = cells[c];
            if (cell.kind == XlsxCell::Ordinal)
                ok = worksheet_write_number(ws, row, lxw_col_t(c), cell.value.toDouble(), nullptr) == LXW_NO_ERROR;
            else if (!cell.value.isNull())
                ok = writeString(row, lxw_col_t(c), cellText(cell), text);
            if (!ok)
                return XlsxWriteResult::WriteFailed;
        }
    }

    guard.wb = nullptr; // workbook_close frees it
    const lxw_error closed = workbook_close(wb);
    if (closed == LXW_ERROR_CREATING_XLSX_FILE)
        return XlsxWriteResult::CannotCreate;
    if (closed != LXW_NO_ERROR)
        return XlsxWriteResult::WriteFailed;

    // The temporary file is private to its owner; the workbook gets the
    // permissions of the file it replaces, or those of an ordinary new file.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (QFile::exists(path)) {
        permissions = QFile::permissions(path);
        if (!QFile::remove(path))
            return XlsxWriteResult::CannotCreate;
    }
    if (!QFile::rename(temp.fileName(), path))
        return XlsxWriteResult::CannotCreate;
    temp.setAutoRemove(false);
    QFile::setPermissions(path, permissions);
    return XlsxWriteResult::Ok;
}
