#include "shell/windows/excelexport.h"

#include "platform/windows/datagrid.h"
#include "platform/xlsxwrite.h"
#include "shell/prompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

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

// The grid as plain sheet data: columns in screen order, hidden ones too.
XlsxGridSheet sheetOf(const DataGrid *grid, const QString &title, const QString &subtitle)
{
    QVector<int> order(grid->columnCount());
    for (int logical = 0; logical < grid->columnCount(); ++logical) {
        const int position = grid->visualPosition(logical);
        if (position >= 0 && position < order.size())
            order[position] = logical;
    }
    XlsxGridSheet sheet;
    sheet.title = title;
    sheet.subtitle = subtitle;
    for (int logical : order)
        sheet.columnTitles << grid->column(logical).title;
    sheet.rows.reserve(grid->rowCount());
    for (int row = 0; row < grid->rowCount(); ++row) {
        QVector<XlsxCell> cells;
        cells.reserve(order.size());
        for (int logical : order) {
            const GridColumn &column = grid->column(logical);
            if (column.field.isEmpty()) {
                cells.append({XlsxCell::Ordinal, row + 1});
                continue;
            }
            const QVariant value = grid->value(row, column.field);
            cells.append({column.yesNo ? XlsxCell::YesNo : XlsxCell::Text, value});
        }
        sheet.rows.append(std::move(cells));
    }
    return sheet;
}

} // namespace

void setExcelExportPathAsker(std::function<QString(const QString &)> asker) { g_pathAsker = std::move(asker); }

void setExcelExportOpener(std::function<void(const QString &)> opener) { g_opener = std::move(opener); }

bool ExportGridToExcel(DataGrid *grid, const QString &title, const QString &subtitle, const QString &unused)
{
    Q_UNUSED(unused);
    if (!grid || grid->rowCount() == 0) {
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

    switch (writeGridWorkbook(path, sheetOf(grid, title, subtitle))) {
    case XlsxWriteResult::CannotCreate:
        ShowInfo(QStringLiteral("请确认本机是否安装了Excel软件。"));
        return false;
    case XlsxWriteResult::WriteFailed:
        ShowInfo(QStringLiteral("导出出错，请重试！导出时请勿进行任何操作！"));
        return false;
    case XlsxWriteResult::Ok:
        break;
    }
    openWithDesktop(path);
    ShowInfo(QStringLiteral("导出完成！"));
    return true;
}
