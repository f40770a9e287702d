// The goods import of a sheet into an empty goods list, at 2,000, 8,000
// and 30,000 rows, behind the progress window as the import window runs it:
// with codes made by the import against the same rows with the sheet's own
// codes, measured in the same run. The target: codes made by the import cost
// at most 2 x the sheet's codes at 30,000 rows. Also when the progress
// window showed and the longest time the GUI thread went without its events.

#include "benchsupport.h"

#include "masterdata/excelimport.h"
#include "masterdata/windows/oth_inexcelfrm.h"
#include "platform/windows/longwork.h"
#include "platform/xlsxread.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <minizip/zip.h>

namespace {

// A workbook of one sheet: titles, then `rows` goods with a code, a name,
// a spec and a price.
void writeWorkbook(const QString &path, int rows)
{
    // The titles go in row 1 as four inline strings, and the goods start at row 2, so sheet row r
    // holds good i = r - 1.
    QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                       R"(<row r="1"><c r="A1" t="inlineStr"><is><t>编码</t></is></c><c r="B1" t="inlineStr"><is><t>名称</t></is></c>)"
                       R"(<c r="C1" t="inlineStr"><is><t>规格</t></is></c><c r="D1" t="inlineStr"><is><t>零售价</t></is></c></row>)";
    for (int i = 1; i <= rows; ++i) {
        // Example: i = 1 writes row 2 with code SH000001, spec "1ml" (1 % 50) and price 2.5 (1 + 1
        // % 97 = 2, then ".5").
        const QByteArray r = QByteArray::number(i + 1);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>" + QString::asprintf("SH%06d", i).toUtf8()
                 + "</t></is></c><c r=\"B" + r + "\" t=\"inlineStr\"><is><t>" + QStringLiteral("商品%1号").arg(i).toUtf8()
                 + "</t></is></c><c r=\"C" + r + "\" t=\"inlineStr\"><is><t>" + QByteArray::number(i % 50) + "ml"
                 + "</t></is></c><c r=\"D" + r + "\"><v>" + QByteArray::number(1 + i % 97) + ".5</v></c></row>";
    }
    // The sheet is one string handed whole to the zip, so it is closed only after every row is in.
    sheet += "</sheetData></worksheet>";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The workbook's sheet uses r:id rId1, which must equal the Id of the relationship that
    // targets worksheets/sheet1.xml.
    const QList<QPair<QByteArray, QByteArray>> parts{
        {"xl/workbook.xml", R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")"
                                + rel + R"("><sheets><sheet name="商品资料" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")"
                                           + rel + R"(/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheet}};
    // APPEND_STATUS_CREATE makes a new archive at path, and a failure to open it ends the run
    // through qFatal.
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        qFatal("cannot write %s", qPrintable(path));
    for (const auto &[name, data] : parts) {
        // Each part is deflated at the fastest level, and the final 1 asks for zip64 headers.
        zipOpenNewFileInZip64(zf, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_SPEED, 1);
        zipWriteInFileInZip(zf, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

QList<ImportField> pairing(bool autoCodes)
{
    // The keys are field column names and the values are the titles written by writeWorkbook. A
    // field missing from the hash gets an empty indata through QHash::value's default.
    const QHash<QString, QString> titles{
        {QStringLiteral("商品编码"), QStringLiteral("编码")}, {QStringLiteral("商品名称"), QStringLiteral("名称")},
        {QStringLiteral("规格型号"), QStringLiteral("规格")}, {QStringLiteral("零售参考价"), QStringLiteral("零售价")}};
    QList<ImportField> fields = LoadImportFields(*FindImportTarget(QStringLiteral("goods")), autoCodes);
    for (ImportField &f : fields)
        f.indata = titles.value(f.colname);
    return fields;
}

} // namespace

int main(int argc, char **argv)
{
    // With no platform set, the offscreen platform still lets the widgets, the progress window
    // among them, be created and shown. A platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 3);
    bench::Shop shop;
    const ImportTarget &goods = *FindImportTarget(QStringLiteral("goods"));
    QTemporaryDir dir;

    for (const int full : {2000, 8000, 30000}) {
        const int rows = bench::scaled(o, full, 20);
        const QString path = dir.filePath(QStringLiteral("goods%1.xlsx").arg(rows));
        writeWorkbook(path, rows);
        XlsxReader sheet;
        if (!sheet.open(path) || !sheet.selectSheet(0))
            qFatal("cannot read %s", qPrintable(path));
        QList<SheetTitle> titles;
        if (!ReadSheetTitles(sheet, 1, 1, &titles))
            qFatal("cannot read the titles");

        // The window's own watch: when the progress window shows, and the
        // longest stretch without a turn of the event loop.
        QPointer<QProgressDialog> progress;
        // The watcher stores the dialog the long work shows. The QPointer becomes null if that
        // dialog is destroyed, so the timer's check stays valid after it closes.
        setLongWorkWatcher([&](QProgressDialog *dialog) { progress = dialog; });
        double shownMs = -1, longestGapMs = 0;
        const auto import = [&](bool autoCodes) {
            // Emptying T_Goods first makes every import start from an empty list, so runs with
            // made codes and runs with sheet codes insert the same rows.
            shop.run(QStringLiteral("delete from T_Goods"));
            ImportOptions options;
            options.autoCodes = autoCodes;
            options.runRows = importRowsWithProgress(nullptr);
            ImportCounts counts;
            QElapsedTimer sinceStart, sinceTurn;
            QTimer turns;
            // A 1 ms timer fires only when the event loop turns, so the longest gap between its
            // timeouts is the longest time the GUI thread went without events.
            turns.setInterval(1);
            QObject::connect(&turns, &QTimer::timeout, [&] {
                // Example: timeouts at 1 ms and then at 41 ms raise longestGapMs to about 40.
                longestGapMs = std::max(longestGapMs, sinceTurn.nsecsElapsed() / 1e6);
                sinceTurn.restart();
                // Only the first timeout that finds the dialog visible sets shownMs. If it never
                // shows, shownMs stays at -1.
                if (shownMs < 0 && progress && progress->isVisible())
                    shownMs = sinceStart.nsecsElapsed() / 1e6;
            });
            // The figures are reset just before timing, so each import reports only its own.
            shownMs = -1;
            longestGapMs = 0;
            const double ms = bench::timed([&] {
                sinceStart.start();
                sinceTurn.start();
                // Both clocks start inside the timed part, so shownMs counts from the start of the
                // import.
                turns.start();
                if (ImportSheetRows(goods, sheet, pairing(autoCodes), options, &counts) != ImportResult::Imported)
                    qFatal("the import failed");
                // The timer stops before the timed lambda returns, so later timeouts cannot
                // stretch the gap.
                turns.stop();
            });
            // A shortfall, such as 29,990 of 30,000 rows, ends the run rather than reporting a
            // partial import.
            if (counts.imported != rows)
                qFatal("imported %d of %d rows", counts.imported, rows);
            return ms;
        };
        // One warming import of each, then the two alternately.
        import(true);
        import(false);
        std::vector<double> made, sheetCodes, shown, gaps;
        for (int run = 0; run < o.runs; ++run) {
            made.push_back(import(true));
            // These are read right after the auto-code import and before import(false) resets
            // them, so shown and gaps hold only the made-code runs.
            shown.push_back(shownMs);
            gaps.push_back(longestGapMs);
            sheetCodes.push_back(import(false));
        }
        // The watcher captures progress by reference, so it is cleared before the next size makes
        // a new one.
        setLongWorkWatcher({});
        const QByteArray name = QStringLiteral("import %1 rows, codes made / sheet's").arg(rows).toUtf8();
        // Only the 30,000-row size is reported against the 2x target. The smaller sizes print the
        // same medians and their ratio with no target.
        if (full == 30000)
            bench::report(name.constData(), bench::medianOf(made), bench::medianOf(sheetCodes), 2.0);
        else
            std::printf("%-44s engine %10.3f ms  baseline %10.3f ms  ratio %6.2f\n", name.constData(),
                        bench::medianOf(made), bench::medianOf(sheetCodes),
                        bench::medianOf(made) / bench::medianOf(sheetCodes));
        // The shown time is the median over the runs and can be -1 if the window never showed. The
        // gap is the worst of all runs.
        std::printf("  progress window shown after %.1f ms (median), longest wait for the events %.1f ms (worst)\n",
                    bench::medianOf(shown), *std::max_element(gaps.begin(), gaps.end()));
        std::fflush(stdout);
    }
    return 0;
}
