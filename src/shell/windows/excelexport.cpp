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
// Its rows are read once, in turn; false when a read fails.
bool sheetOf(const DataGrid *grid, const QString &title, const QString &subtitle, XlsxGridSheet &sheet)
{
    QVector<int> order(grid->columnCount());
    for (int logical = 0; logical < grid->columnCount(); ++logical) {
        const int position = grid->visualPosition(logical);
        if (position >= 0 && position < order.size())
            order[position] = logical;
    }
    const GridModel *model = grid->gridModel();
    sheet.title = title;
    sheet.subtitle = subtitle;
    QVector<XlsxCell> shape; // each column's kind, and its field (-1: the row's ordinal)
    QVector<int> fields;
    for (int logical : order) {
        const GridColumn &column = grid->column(logical);
        sheet.columnTitles << column.title;
        const bool ordinal = column.field.isEmpty();
        shape.append(XlsxCell{ordinal ? XlsxCell::Ordinal : column.yesNo ? XlsxCell::YesNo : XlsxCell::Text, {}});
        fields.append(ordinal ? -1 : model->fieldOfColumn(logical));
    }
    sheet.rows.reserve(grid->rowCount());
    return model->forEachRow([&](int row, const QVector<QVariant> &values) {
        QVector<XlsxCell> cells = shape;
        for (int c = 0; c < cells.size(); ++c) {
            if (cells[c].kind == XlsxCell::Ordinal)
                cells[c].value = row + 1;
            else if (fields[c] >= 0)
                cells[c].value = values.at(fields[c]);
        }
        sheet.rows.append(std::move(cells));
        return true;
    });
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

    XlsxGridSheet sheet;
    if (!sheetOf(grid, title, subtitle, sheet)) {
        ShowInfo(QStringLiteral("导出出错，请重试！导出时请勿进行任何操作！"));
        return false;
    }
    switch (writeGridWorkbook(path, sheet)) {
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
