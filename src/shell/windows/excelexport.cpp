#include "shell/windows/excelexport.h"

#include "platform/windows/datagrid.h"
#include "platform/windows/longwork.h"
#include "platform/xlsxwrite.h"
#include "shell/prompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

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
// A sheet of more cells is packed into its file beside the window.
constexpr qint64 cellsPackedHere = 100000;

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

// Waits for a closing that was let go: its thread runs on to its end, and
// the writer with its temporary goes with it. Quitting waits for it.
class ClosingBeside : public QObject
{
public:
    ClosingBeside(QThread *thread, std::shared_ptr<XlsxGridWriter> writer)
        : QObject(qApp), m_thread(thread), m_writer(std::move(writer))
    {
        connect(thread, &QThread::finished, this, [this] {
            m_done = true;
            if (m_released)
                deleteLater();
        });
    }
    ~ClosingBeside() override
    {
        m_thread->wait();
        delete m_thread;
        m_writer.reset(); // here, not on the worker: its temporary goes with it
        if (!m_folder.isEmpty())
            removeStaleExportTemporaries(m_folder);
    }
    // Let go: the export into `folder` is over for the clerk.
    void release(const QString &folder)
    {
        m_folder = folder;
        m_released = true;
        if (m_done)
            deleteLater();
    }

private:
    QThread *m_thread;
    std::shared_ptr<XlsxGridWriter> m_writer;
    QString m_folder;
    bool m_done = false;
    bool m_released = false;
};

// Packing a long sheet into its file takes seconds: it runs on a worker
// thread while a progress window keeps the window alive. 取消 returns at
// once (nullopt); the packing then ends beside and leaves nothing.
std::optional<XlsxWriteResult> closeBeside(QWidget *parent, const std::shared_ptr<XlsxGridWriter> &writer,
                                           const QString &folder)
{
    auto result = std::make_shared<XlsxWriteResult>(XlsxWriteResult::WriteFailed);
    XlsxGridWriter *closed = writer.get();
    QThread *thread = QThread::create([closed, result] { *result = closed->close(); });
    auto *closing = new ClosingBeside(thread, writer);
    QProgressDialog dialog(progressLabel, QStringLiteral("取消"), 0, 0, parent);
    dialog.setWindowTitle(QStringLiteral("请稍候"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    QTimer canceled; // 取消 given without the signal (QProgressDialog::cancel())
    QObject::connect(&canceled, &QTimer::timeout, &loop, [&] {
        if (dialog.wasCanceled())
            loop.quit();
    });
    canceled.start(20);
    thread->start();
    dialog.show();
    loop.exec();
    if (dialog.wasCanceled()) {
        closing->release(folder);
        return std::nullopt;
    }
    delete closing; // the thread has finished: waits no time
    return *result;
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

    // A sheet holds so many rows: a longer result is refused before its
    // first row is read.
    const GridModel *model = grid->gridModel();
    if (!xlsxSheetHolds(grid->rowCount())) {
        ShowInfo(failureText);
        return false;
    }
    const SheetShape shape = shapeOf(grid);
    const QString folder = QFileInfo(path).absolutePath();
    // Kept in the settings, so the next start clears what a killed export
    // leaves. Its end removes only files: a settings write then would wait
    // for the disk to take the whole workbook.
    rememberExportFolder(folder);
    const auto ended = [&folder](const QString &message) {
        removeStaleExportTemporaries(folder);
        if (!message.isEmpty())
            ShowInfo(message);
        return false;
    };
    auto writer = std::make_shared<XlsxGridWriter>();
    if (writer->open(path, title, subtitle, shape.titles) != XlsxWriteResult::Ok)
        return ended(QStringLiteral("请确认本机是否安装了Excel软件。"));

    // Each row goes to the file as it is read; `each` may run on a worker
    // thread and touches only the writer and its own row of cells.
    QVector<XlsxCell> cells = shape.cells;
    bool written = true;
    QWidget *window = grid->window();
    const auto each = [&](int row, const QVector<QVariant> &values) {
        for (int c = 0; c < cells.size(); ++c) {
            const int field = shape.fields[c];
            cells[c].value = cells[c].kind == XlsxCell::Ordinal ? QVariant(row + 1)
                             : field >= 0                        ? values.at(field)
                                                                 : QVariant();
        }
        written = writer->addRow(cells);
        return written;
    };
    const LongWorkEnd read = readRowsWithProgress(window, progressLabel, *model, each);
    if (read == LongWorkEnd::Cancelled) {
        writer->abort();
        return ended(QString()); // the clerk stopped it: nothing to say
    }
    if (read == LongWorkEnd::Failed || !written) {
        writer->abort();
        return ended(failureText); // half the rows are no export
    }

    XlsxWriteResult result;
    if (qint64(writer->rowsWritten()) * shape.cells.size() <= cellsPackedHere) {
        result = writer->close();
    } else {
        const std::optional<XlsxWriteResult> closed = closeBeside(window, writer, folder);
        if (!closed)
            return ended(QString());
        result = *closed;
    }
    if (result == XlsxWriteResult::Ok)
        result = writer->place();
    writer.reset();
    switch (result) {
    case XlsxWriteResult::CannotCreate:
        return ended(QStringLiteral("请确认本机是否安装了Excel软件。"));
    case XlsxWriteResult::WriteFailed:
        return ended(failureText);
    case XlsxWriteResult::Ok:
        break;
    }
    removeStaleExportTemporaries(folder);
    openWithDesktop(path);
    ShowInfo(QStringLiteral("导出完成！"));
    return true;
}
