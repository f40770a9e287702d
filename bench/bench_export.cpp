// 导出 of 销售出库明细表 over a year (500,000 lines of 1,000,000 over 24
// months, 30 columns), sorted by 金额 in its open window, to an .xlsx:
// (a) the export from the click to "导出完成！" ÷ what a bare program pays for
//     the same file in the same run: the statement ordered by 金额 read to
//     its end through the bare SQLite C API, plus the same cells written by
//     libxlsxwriter alone in its constant-memory mode (one pass that reads
//     and writes; the read alone is printed beside it);
// (b) the peak resident memory during the export above the open window's;
// (c) the longest time the GUI thread did not answer a timer firing every
//     10 ms, and whether the progress window showed;
// (d) 取消 pressed halfway: the time until the export returned, and that it
//     left no file at the chosen name and the older file there untouched;
// (e) 导出 clicked while the year is still counted (the report just queried
//     again) and right after a title click (the new order still read
//     apart): the time from the click to the progress window on screen, and
//     the GUI thread's longest silence over the whole export.
// With --busy-cores N the whole benchmark runs on N cores, and (f) the
// export and the bare read are timed again beside an ordinary busy loop on
// each of those cores, against their times on the same cores without them.
// With OLMET_BENCH_CACHE set to a folder the built set is kept there and
// used again by later runs of the same size and layout (shared with
// bench_reports).

#include "benchwatch.h"
#include "benchbareread.h"
#include "benchbusy.h"
#include "benchsales.h"
#include "benchsortedyear.h"
#include "benchsupport.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/longwork.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/basewindows.h"
#include "shell/windows/excelexport.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/reportwindows.h"
#include "tradequeries/windows/salesreportwindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using bench::bareRead;
using bench::orderedBy;

// A bare program writing the export's file: the statement read through the
// C API, each of the grid's columns (screen order; an empty field is the
// ordinal) written as text in a text-formatted cell by libxlsxwriter in its
// constant-memory mode, under the same title rows.
void bareReadAndWrite(const ReportStatement &st, const QStringList &fields, const QStringList &titles,
                      const QString &path)
{
    sqlite3_stmt *stmt = bench::preparedBare(st);
    QVector<int> source(fields.size(), -1);
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        for (int f = 0; f < fields.size(); ++f)
            if (fields[f].compare(QString::fromUtf8(sqlite3_column_name(stmt, c)), Qt::CaseInsensitive) == 0)
                source[f] = c;
    const QByteArray file = QFile::encodeName(path);
    QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmp.data();
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, bold);
    worksheet_write_string(ws, 0, 3, "销售出库明细表", bold);
    worksheet_write_string(ws, 0, 5, "2026-01-01 至 2026-12-31", bold);
    worksheet_set_row(ws, 2, LXW_DEF_ROW_HEIGHT, bold);
    for (int c = 0; c < titles.size(); ++c)
        worksheet_write_string(ws, 2, lxw_col_t(c), titles[c].toUtf8().constData(), bold);
    for (lxw_row_t row = 3; sqlite3_step(stmt) == SQLITE_ROW; ++row) {
        for (int c = 0; c < source.size(); ++c) {
            if (source[c] < 0) {
                worksheet_write_number(ws, row, lxw_col_t(c), double(row - 2), nullptr);
            } else if (const unsigned char *value = sqlite3_column_text(stmt, source[c])) {
                worksheet_write_string(ws, row, lxw_col_t(c), reinterpret_cast<const char *>(value), text);
            }
        }
    }
    sqlite3_finalize(stmt);
    if (workbook_close(wb) != LXW_NO_ERROR)
        qFatal("the bare workbook was not written");
}


struct ExportFigure
{
    double ms = 0;
    double peakAboveMb = 0;
    double longestBlock = 0;
    bool progressShown = false;
    bool peakReset = false;
};

ExportFigure timedExport(DataGrid *grid, const QString &path)
{
    ExportFigure f;
    QFile::remove(path);
    bench::settle();
    const qint64 before = bench::statusKb("VmRSS");
    f.peakReset = bench::resetPeak();
    {
        bench::GapWatch watch;
        f.ms = bench::timed([&] {
            if (!ExportGridToExcel(grid, SalesReport::OutDetail, QStringLiteral("2026-01-01 至 2026-12-31"), QString()))
                qFatal("the export failed");
        });
        watch.note();
        f.longestBlock = watch.longest();
        f.progressShown = watch.progressShown();
    }
    f.peakAboveMb = (bench::statusKb("VmHWM") - before) / 1024.0;
    return f;
}

struct CancelFigure
{
    double stoppedMs = -1; // from 取消 to the export's return
    bool nothingLeft = false;
};

// 取消 pressed on the progress window after `afterMs`, over an older file.
CancelFigure cancelledExport(DataGrid *grid, const QString &path, int afterMs)
{
    CancelFigure f;
    {
        QFile old(path);
        if (!old.open(QIODevice::WriteOnly))
            qFatal("cannot write the older file");
        old.write("older workbook");
    }
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QElapsedTimer clock;
    qint64 pressedAt = -1;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (clock.elapsed() < afterMs || pressedAt >= 0)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QProgressDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            if (QPushButton *button = dialog->findChild<QPushButton *>()) {
                pressedAt = clock.nsecsElapsed();
                button->click();
                return;
            }
        }
    });
    presser.start(5);
    clock.start();
    const bool exported = ExportGridToExcel(grid, SalesReport::OutDetail, QString(), QString());
    const qint64 returnedAt = clock.nsecsElapsed();
    presser.stop();
    if (exported || pressedAt < 0)
        return f;
    f.stoppedMs = (returnedAt - pressedAt) / 1e6;
    // What a packing let go leaves ends with it: waited for a while.
    QElapsedTimer wait;
    wait.start();
    while (QDir(folder).entryList(QDir::Files | QDir::Hidden) != before && wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QFile old(path);
    f.nothingLeft = QDir(folder).entryList(QDir::Files | QDir::Hidden) == before && old.open(QIODevice::ReadOnly)
                    && old.readAll() == "older workbook";
    return f;
}

struct ClickFigure
{
    bool pendingAtClick = false; // the count or the new order still read apart at the click
    double toWindowMs = -1;      // from the click to the progress window on screen
    bool pendingAtWindow = false;
    double longestBlock = 0;
};

// 导出 clicked at once, whatever the grid is still reading.
ClickFigure clickedAtOnce(DataGrid *grid, const QString &path)
{
    ClickFigure f;
    QFile::remove(path);
    const GridModel *model = grid->gridModel();
    const auto pending = [model] { return model->isCountPending() || model->isSortingApart(); };
    f.pendingAtClick = pending();
    QElapsedTimer clock;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        auto *poll = new QTimer(dialog);
        poll->setTimerType(Qt::PreciseTimer);
        QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog, poll] {
            if (!dialog->isVisible())
                return;
            f.toWindowMs = clock.nsecsElapsed() / 1e6;
            f.pendingAtWindow = pending();
            poll->stop();
        });
        poll->start(1);
    });
    {
        bench::GapWatch watch;
        clock.start();
        if (!ExportGridToExcel(grid, SalesReport::OutDetail, QString(), QString()))
            qFatal("the export failed");
        watch.note();
        f.longestBlock = watch.longest();
    }
    setLongWorkWatcher({});
    return f;
}

void printClick(const char *when, const ClickFigure &f)
{
    std::printf("    %s: still read apart at the click: %s; progress window after %.1f ms (target <= 100)%s; "
                "GUI thread's longest silence %.1f ms\n",
                when, f.pendingAtClick ? "yes" : "no", f.toWindowMs, f.pendingAtWindow ? ", the count still coming" : "",
                f.longestBlock);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 3);
    const int busyCores = bench::busyCoresAsked(app.arguments());
    std::optional<bench::BusyCores> busy;
    if (busyCores > 0)
        busy.emplace(busyCores);
    bench::Shop shop;
    bench::openSalesYear(shop, o, "export");

    bench::SortedYear report;
    TReportfrm *w = report.window;
    DataGrid *grid = report.grid;
    const ReportConditions &year = report.year;
    const int rows = grid->rowCount();

    QStringList fields, titles;
    for (int position = 0; position < grid->columnCount(); ++position)
        for (int logical = 0; logical < grid->columnCount(); ++logical)
            if (grid->visualPosition(logical) == position) {
                fields << grid->column(logical).field;
                titles << grid->column(logical).title;
            }
    const ReportStatement sorted = orderedBy(reportStatement(*findReport(SalesReport::OutDetail), year, {2, 2, 2}),
                                             QStringLiteral("Unitsum"), true);
    std::printf("export: 销售出库明细表 over 2026 sorted by 金额: %d rows, %d columns\n", rows, int(fields.size()));
    std::fflush(stdout);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("销售出库明细表.xlsx"));
    setExcelExportPathAsker([&path](const QString &) { return path; });
    setExcelExportOpener([](const QString &) {});

    std::vector<double> exported, peaks, blocks, reads, passes;
    bool shown = true, peakReset = true;
    qint64 fileSize = 0;
    for (int run = 0; run < o.runs; ++run) {
        const ExportFigure f = timedExport(grid, path);
        exported.push_back(f.ms);
        peaks.push_back(f.peakAboveMb);
        blocks.push_back(f.longestBlock);
        shown = shown && f.progressShown;
        peakReset = peakReset && f.peakReset;
        fileSize = QFileInfo(path).size();
        int read = 0;
        reads.push_back(bench::timed([&] { read = bareRead(sorted); }));
        if (read != rows)
            qFatal("the bare read has %d rows, the grid %d", read, rows);
        const QString barePath = dir.filePath(QStringLiteral("bare.xlsx"));
        passes.push_back(bench::timed([&] { bareReadAndWrite(sorted, fields, titles, barePath); }));
        std::printf("    run %d: export %.0f ms, bare read %.0f ms, bare read + write %.0f ms, peak +%.1f MB, "
                    "GUI block %.1f ms\n",
                    run + 1, exported.back(), reads.back(), passes.back(), peaks.back(), blocks.back());
        std::fflush(stdout);
        QFile::remove(barePath);
    }
    const double read = bench::medianOf(reads);
    const double pass = bench::medianOf(passes);
    bench::report("(a) export, sorted by 金额", bench::medianOf(exported), pass, 1.5);
    std::printf("    against the bare sorted read (%.1f ms) plus the bare streamed write (%.1f ms), one pass; "
                "the file %.1f MB\n",
                read, pass - read, fileSize / 1048576.0);
    std::printf("(b) peak resident memory above the open window: %.1f MB at most (median %.1f MB, target <= 150)%s\n",
                *std::max_element(peaks.begin(), peaks.end()), bench::medianOf(peaks),
                peakReset ? "" : " (the peak could not be reset: the process's whole life)");
    std::printf("(c) the GUI thread answered within %.1f ms at worst (median of runs %.1f ms, target <= 100); "
                "progress window shown: %s\n",
                *std::max_element(blocks.begin(), blocks.end()), bench::medianOf(blocks), shown ? "yes" : "no");
    if (busy) {
        std::printf("(f) on cores %s, beside a busy loop on each (medians of %d runs):\n", qPrintable(busy->cores()),
                    o.runs);
        std::vector<double> busyExported, busyBlocks, busyReads;
        busy->start();
        for (int run = 0; run < o.runs; ++run) {
            const ExportFigure f = timedExport(grid, path);
            busyExported.push_back(f.ms);
            busyBlocks.push_back(f.longestBlock);
            busyReads.push_back(bench::timed([&] { (void)bareRead(sorted); }));
            std::printf("    run %d: export %.0f ms, bare read %.0f ms, GUI block %.1f ms\n", run + 1,
                        busyExported.back(), busyReads.back(), busyBlocks.back());
            std::fflush(stdout);
        }
        busy->stop();
        bench::printBeside("the export:", bench::medianOf(exported), bench::medianOf(busyExported),
                           *std::max_element(blocks.begin(), blocks.end()),
                           *std::max_element(busyBlocks.begin(), busyBlocks.end()));
        bench::printBeside("the bare read (the program's own priority):", read, bench::medianOf(busyReads));
        std::printf("    the export beside the loops against the bare read beside them: %.2f\n",
                    bench::medianOf(busyExported) / bench::medianOf(busyReads));
    }
    const CancelFigure c = cancelledExport(grid, path, int(bench::medianOf(exported) / 2));
    if (c.stoppedMs < 0)
        std::printf("(d) 取消 halfway: the export was not stopped\n");
    else
        std::printf("(d) 取消 halfway: stopped after %.1f ms (target <= 100); no file left and the older one kept: %s\n",
                    c.stoppedMs, c.nothingLeft ? "yes" : "no");
    std::fflush(stdout);

    std::printf("(e) 导出 clicked at once:\n");
    ShowReport(SalesReport::OutDetail, QStringLiteral("mainfrm"), year); // queried again: counted apart
    printClick("while the year is counted", clickedAtOnce(grid, path));
    bench::settle();
    CycleTitleSort(grid, grid->columnOf(QStringLiteral("Unitsum")));
    printClick("right after a title click", clickedAtOnce(grid, path));
    std::fflush(stdout);

    setExcelExportPathAsker({});
    setExcelExportOpener({});
    w->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setMainMdiArea(nullptr);
    setClockOverride({});
    return 0;
}
