#include "shell/windows/excelexport.h"

#include "platform/windows/datagrid.h"
#include "platform/windows/longwork.h"
#include "platform/temporaries.h"
#include "platform/xlsxwrite.h"
#include "shell/prompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {

std::function<QString(const QString &)> g_pathAsker;
std::function<void(const QString &)> g_opener;

QString askPath(const QString &defaultPath)
{
    if (g_pathAsker)
        return g_pathAsker(defaultPath);
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), defaultPath,
                                        QStringLiteral("Excel 工作簿 (*.xlsx)"));
}

void openWithDesktop(const QString &path)
{
    if (g_opener)
        g_opener(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path)); // no program for it: the file is still there
}

const QString failureText = QStringLiteral("导出出错，请重试！导出时请勿进行任何操作！");
const QString progressLabel = QStringLiteral("正在导出…");

// The grid's columns as the sheet takes them, in screen order, hidden ones
// too: titles, each cell's kind and its field (-1: none, or the ordinal).
// Taken before the rows are read, which may happen on another thread.
struct SheetShape
{
    QStringList titles;
    QVector<XlsxCell> cells;
    QVector<int> fields;
};

SheetShape shapeOf(const DataGrid *grid)
{
    QVector<int> order(grid->columnCount());
    for (int logical = 0; logical < grid->columnCount(); ++logical) {
        const int position = grid->visualPosition(logical);
        if (position >= 0 && position < order.size())
            order[position] = logical;
    }
    const GridModel *model = grid->gridModel();
    SheetShape shape;
    for (int logical : std::as_const(order)) {
        const GridColumn &column = grid->column(logical);
        shape.titles << column.title;
        const bool ordinal = column.field.isEmpty();
        shape.cells.append(XlsxCell{ordinal ? XlsxCell::Ordinal : column.yesNo ? XlsxCell::YesNo : XlsxCell::Text, {}});
        shape.fields.append(ordinal ? -1 : model->fieldOfColumn(logical));
    }
    return shape;
}

// Why the workbook cannot be made at `path`, in the clerk's words.
QString cannotCreateText(const QString &path)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (target.isDir())
        return QStringLiteral("导出失败：“%1”是一个文件夹，请另取一个文件名。").arg(QDir::toNativeSeparators(path));
    switch (replaceRefusal(resolvedTarget(path))) {
    case ReplaceRefusal::LinkLoop:
        return QStringLiteral("导出失败：“%1”是一个绕回自身的链接，不指向任何文件，请另取一个文件名。")
            .arg(QDir::toNativeSeparators(path));
    case ReplaceRefusal::ReadOnly:
        return QStringLiteral("导出失败：文件“%1”是只读的，不能替换，请另取一个文件名。")
            .arg(QDir::toNativeSeparators(path));
    case ReplaceRefusal::None:
        break;
    }
    if (!folder.exists() || !folder.isDir())
        return QStringLiteral("导出失败：文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isWritable())
        return QStringLiteral("导出失败：文件夹“%1”不能写入，请另选一个文件夹。")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    return QStringLiteral("导出失败：文件“%1”不能建立。").arg(QDir::toNativeSeparators(path));
}

QString tooLongText(qint64 rows)
{
    return QStringLiteral("导出失败：共%1行，超过一张工作表能放的%2行（工作表最多%3行，标题占%4行）。")
        .arg(rows)
        .arg(XlsxSheetRows - XlsxTitleRows)
        .arg(XlsxSheetRows)
        .arg(XlsxTitleRows);
}

const QString storeFailedText = QStringLiteral("导出失败：文件没能写完整（磁盘可能已满），没有保存。");

QString noScratchRoomText(qint64 bytes)
{
    const qint64 megabytes = std::max<qint64>((bytes + (1 << 20) - 1) >> 20, 1);
    return QStringLiteral("导出失败：临时文件需要约 %1 MB 的磁盘空间，没有足够的空间，没有保存。").arg(megabytes);
}

// The writer and what its packing answered: shared with a packing that
// 取消 leaves to end alone, which drops them, its workbook with them.
struct Packing
{
    XlsxGridWriter writer;
    XlsxWriteResult closed = XlsxWriteResult::WriteFailed;
};

} // namespace

void setExcelExportPathAsker(std::function<QString(const QString &)> asker) { g_pathAsker = std::move(asker); }

void setExcelExportOpener(std::function<void(const QString &)> opener) { g_opener = std::move(opener); }

bool ExportGridToExcel(DataGrid *grid, const QString &title, const QString &subtitle, const QString &unused)
{
    Q_UNUSED(unused);
    // The rows shown so far tell whether there are any: a count or a new
    // order still coming is waited for behind the progress window, never here.
    const GridModel *model = grid ? grid->gridModel() : nullptr;
    if (!model || model->rowCount() == 0) {
        ShowMsg(2, 1, QStringLiteral("无数据或数据没有激活！"));
        return false;
    }
    static const QRegularExpression notInFileNames(QStringLiteral("[\\\\/:*?\"<>|]"));
    const QString fileName = QString(title).replace(notInFileNames, QStringLiteral("_")) + QStringLiteral(".xlsx");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = askPath(QDir(documents).filePath(fileName));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");

    // A sheet holds so many rows: a longer result is refused before its
    // first row is read, or as soon as its count comes.
    const std::unique_ptr<RowReading> rows = gridRowReading(*model);
    if (rows->total() >= 0 && !xlsxSheetHolds(rows->total())) {
        ShowInfo(tooLongText(rows->total()));
        return false;
    }
    const SheetShape shape = shapeOf(grid);
    // A link at the name leads to the file that is replaced, in its folder.
    // A name that cannot be replaced is said so before a row is read.
    const QString target = resolvedTarget(path);
    const QString folder = QFileInfo(target).absolutePath();
    if (QFileInfo(target).isDir() || !QFileInfo(folder).isDir() || replaceRefusal(target) != ReplaceRefusal::None) {
        ShowInfo(cannotCreateText(path));
        return false;
    }
    // Kept in the settings, so the next start clears what a killed export
    // leaves. Its end removes only files: a settings write then would wait
    // for the disk to take the whole workbook.
    rememberTemporaryFolder(folder);
    const auto ended = [&folder](const QString &message) {
        removeStaleTemporaries(folder);
        if (!message.isEmpty())
            ShowInfo(message);
        return false;
    };
    const auto packing = std::make_shared<Packing>();
    XlsxGridWriter &writer = packing->writer;
    // The rows shown so far, or the count: what the scratch files' room is
    // measured against before the count comes.
    writer.expectRows(std::max(rows->total(), model->rowCount()));
    const XlsxWriteResult opened = writer.open(path, title, subtitle, shape.titles);
    if (opened == XlsxWriteResult::NoScratchRoom)
        return ended(noScratchRoomText(writer.scratchNeed()));
    if (opened != XlsxWriteResult::Ok)
        return ended(cannotCreateText(path));

    // Each row goes to the file as it is read; `each` may run on a worker
    // thread and touches only the writer and its own row of cells.
    QVector<XlsxCell> cells = shape.cells;
    bool written = true;
    XlsxWriteResult rowFailure = XlsxWriteResult::Ok; // why a row was not written: a cell, the disk, its room
    const auto each = [&](int row, const QVector<QVariant> &values) {
        for (int c = 0; c < cells.size(); ++c) {
            const int field = shape.fields[c];
            cells[c].value = cells[c].kind == XlsxCell::Ordinal ? QVariant(row + 1)
                             : field >= 0                        ? values.at(field)
                                                                 : QVariant();
        }
        written = writer.addRow(cells);
        if (!written)
            rowFailure = writer.rowFailure();
        return written;
    };
    qint64 counted = -1;
    LongWorkSteps steps;
    steps.acceptTotal = [&counted, &writer](int total) {
        counted = total;
        writer.expectRows(total);
        return xlsxSheetHolds(total);
    };
    // Packing the sheet into its file, the longest step of a long sheet, in
    // the same window. The library's loop cannot be stopped: 取消 closes the
    // window at once and leaves the packing to end alone, which then drops
    // the workbook.
    steps.finish = [packing] {
        packing->closed = packing->writer.close();
        return packing->closed == XlsxWriteResult::Ok;
    };
    steps.finishEndsAlone = true;
    const auto failed = [&](XlsxWriteResult why) {
        switch (why) {
        case XlsxWriteResult::StoreFailed:
            return ended(storeFailedText);
        case XlsxWriteResult::NoScratchRoom:
            return ended(noScratchRoomText(writer.scratchNeed()));
        case XlsxWriteResult::CannotCreate:
            return ended(cannotCreateText(path));
        default:
            return ended(failureText); // half the rows are no export
        }
    };
    const LongWorkEnd end = readRowsWithProgress(grid->window(), progressLabel, *rows, each, steps);
    // Past here the writer is this thread's again, unless a packing was left
    // to end alone (Cancelled): then it is not touched.
    switch (end) {
    case LongWorkEnd::Cancelled:
        return ended(QString()); // the clerk stopped it, or the program closes: nothing to say
    case LongWorkEnd::Refused:
        writer.abort();
        return ended(tooLongText(counted));
    case LongWorkEnd::Failed:
        writer.abort();
        return failed(written ? packing->closed : rowFailure);
    case LongWorkEnd::Done:
        break;
    }
    if (!written) { // `each` stopped the read: nothing more came of it
        writer.abort();
        return failed(rowFailure);
    }
    if (writer.place() != XlsxWriteResult::Ok)
        return ended(cannotCreateText(path));
    removeStaleTemporaries(folder);
    openWithDesktop(path);
    ShowInfo(QStringLiteral("导出完成！"));
    return true;
}
