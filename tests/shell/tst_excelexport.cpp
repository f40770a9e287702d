#include "platform/programsettings.h"
#include "platform/temporaries.h"
#include "platform/windows/printing/checkedpdf.h"
#include "platform/windows/printpreview.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/longwork.h"
#include "platform/xlsxread.h"
#include "platform/xlsxwrite.h"
#include "shell/windows/excelexport.h"
#include "support/gatedcount.h"
#include "support/scriptedprompter.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <QtTest>

#include <atomic>
#include <optional>
#include <thread>
#include <csignal>
#include <cstdio>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

class tst_ExcelExport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportWritesTheSheet();
    void exportedCells_data();
    void exportedCells();
    void nothingExported_data();
    void nothingExported();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void cancelWhilePacking();
    void fullDiskFailsWhole_data();
    void fullDiskFailsWhole();
    void scratchWhereThereIsRoom_data();
    void scratchWhereThereIsRoom();
    void scratchPlacedByMeasure_data();
    void scratchPlacedByMeasure();
    void scratchMovesBesideTheTarget();
    void roomWordsLetItRun_data();
    void roomWordsLetItRun();
    void linkAtTheName_data();
    void linkAtTheName();
    void nameNotReplaced_data();
    void nameNotReplaced();
    void newFileMode_data();
    void newFileMode();
    void sheetLimit_data();
    void sheetLimit();
    void tooLongResultRefused();
    void progressBeforeTheCount_data();
    void progressBeforeTheCount();
    void closingStopsTheExport_data();
    void closingStopsTheExport();
    void killedExportLeftover_data();
    void killedExportLeftover();
    void othersTemporaries_data();
    void othersTemporaries();
    void sheetName_data();
    void sheetName();
    void readsWorkbookFromAnotherWriter_data();
    void readsWorkbookFromAnotherWriter();
    void readerRefusesWhatIsNoWorkbook_data();
    void readerRefusesWhatIsNoWorkbook();

private:
    QTemporaryDir m_settings;
    QStringList m_askedDefaults;
    QStringList m_opened;
    QString m_answer; // the path the save question answers
};

namespace {

using ZipEntries = QList<QPair<QByteArray, QByteArray>>;

void writeZip(const QString &path, const ZipEntries &entries)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zf);
    for (const auto &[name, data] : entries) {
        QCOMPARE(zipOpenNewFileInZip64(zf, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 0),
                 ZIP_OK);
        QCOMPARE(zipWriteInFileInZip(zf, data.constData(), unsigned(data.size())), ZIP_OK);
        QCOMPARE(zipCloseFileInZip(zf), ZIP_OK);
    }
    QCOMPARE(zipClose(zf, nullptr), ZIP_OK);
}

QByteArray zipEntry(const QString &path, const char *name)
{
    QByteArray out;
    unzFile uf = unzOpen64(QFile::encodeName(path).constData());
    if (uf && unzLocateFile(uf, name, 1) == UNZ_OK && unzOpenCurrentFile(uf) == UNZ_OK) {
        char buffer[4096];
        int n;
        while ((n = unzReadCurrentFile(uf, buffer, sizeof buffer)) > 0)
            out.append(buffer, n);
        unzCloseCurrentFile(uf);
    }
    if (uf)
        unzClose(uf);
    return out;
}

// What the file says about one cell of the written sheet: its type
// attribute, its number format code and whether its font is bold.
struct CellStyle
{
    QString type;
    QString numFmt;
    bool bold = false;
};

CellStyle cellStyle(const QString &xlsx, const QString &ref)
{
    CellStyle out;
    int style = 0;
    QXmlStreamReader sheet(zipEntry(xlsx, "xl/worksheets/sheet1.xml"));
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")
            && sheet.attributes().value(QLatin1String("r")) == ref) {
            out.type = sheet.attributes().value(QLatin1String("t")).toString();
            style = sheet.attributes().value(QLatin1String("s")).toInt();
        }
    }
    QHash<int, QString> codes{{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
    QList<bool> boldFonts;
    QList<QPair<int, int>> xfs; // numFmtId, fontId
    QString section;
    QXmlStreamReader styles(zipEntry(xlsx, "xl/styles.xml"));
    while (!styles.atEnd()) {
        styles.readNext();
        if (!styles.isStartElement())
            continue;
        const auto name = styles.name();
        const QXmlStreamAttributes a = styles.attributes();
        if (name == QLatin1String("fonts") || name == QLatin1String("cellXfs") || name == QLatin1String("cellStyleXfs"))
            section = name.toString();
        else if (name == QLatin1String("numFmt"))
            codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        else if (name == QLatin1String("font") && section == QLatin1String("fonts"))
            boldFonts.append(false);
        else if (name == QLatin1String("b") && section == QLatin1String("fonts"))
            boldFonts.last() = true;
        else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs"))
            xfs.append({a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("fontId")).toInt()});
    }
    if (style < xfs.size()) {
        out.numFmt = codes.value(xfs[style].first, QString::number(xfs[style].first));
        out.bold = boldFonts.value(xfs[style].second);
    }
    return out;
}

// The rows of a sheet as the reader gives them, over the first `columns` columns.
QList<QStringList> sheetRows(const XlsxReader &r, int fromRow, int toRow, int columns)
{
    QList<QStringList> out;
    for (int row = fromRow; row <= toRow; ++row) {
        QStringList cells;
        for (int c = 1; c <= columns; ++c)
            cells << r.cell(row, c);
        out << cells;
    }
    return out;
}

GridColumn column(const QString &field, const QString &title, bool yesNo = false, bool visible = true)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.yesNo = yesNo;
    c.visible = visible;
    c.rowNumber = field.isEmpty();
    return c;
}

// Memo rows "m0", "m1" … of a result too long to read whole; a read that
// reaches row `failAt` fails.
class MemoSource : public RowSource
{
public:
    MemoSource(int rows, int failAt, int msPerFetch = 0) : m_rows(rows), m_failAt(failAt), m_msPerFetch(msPerFetch) {}
    QStringList fields() override { return {QStringLiteral("Memo")}; }
    int count() override { return m_rows; }
    bool fetch(int offset, int limit, QVector<QVector<QVariant>> &rows) override
    {
        rows.clear();
        furthest = qMax(furthest.load(), offset + limit);
        if (m_msPerFetch > 0)
            QThread::msleep(std::max(1, m_msPerFetch * limit / 40));
        if (m_failAt >= 0 && offset + limit > m_failAt)
            return false;
        for (int i = offset; i < qMin(m_rows, offset + limit); ++i)
            rows.append(QVector<QVariant>{QStringLiteral("m%1").arg(i)});
        return true;
    }
    QVector<double> sums(const QStringList &f) override { return QVector<double>(f.size(), 0.0); }
    bool setOrder(const QString &, Order) override { return false; }
    int positionOf(const QString &, const QVariant &) override { return -1; }
    void refresh() override {}
    void release() override {}
    QString lastError() const override { return {}; }

    std::atomic<int> furthest = 0; // the end of the furthest block asked for

private:
    int m_rows;
    int m_failAt;
    int m_msPerFetch;
};

// What the last read apart did, kept past its end.
struct ReadSeen
{
    std::atomic<int> read = 0;
    std::atomic<bool> cancelled = false;
};

// Memo rows read apart in turn; with a pause gate, the read waits at row
// `pauseAt` until the gate opens or the read is stopped.
class MemoRead : public RowRead
{
public:
    MemoRead(int rows, std::shared_ptr<Gate> pause, int pauseAt, std::shared_ptr<ReadSeen> seen)
        : m_rows(rows), m_pause(std::move(pause)), m_pauseAt(pauseAt), m_seen(std::move(seen))
    {
    }
    bool run(const std::function<bool(int row, const QVector<QVariant> &values)> &each) override
    {
        for (int row = 0; row < m_rows; ++row) {
            if (row == m_pauseAt) {
                QMutexLocker lock(&m_pause->mutex);
                while (!m_pause->open && !m_cancelled)
                    m_pause->changed.wait(&m_pause->mutex, 5);
            }
            if (m_cancelled)
                return false;
            m_seen->read = row + 1;
            if (!each(row, {QStringLiteral("m%1").arg(row)}))
                return true;
        }
        return true;
    }
    void cancel() override { m_cancelled = m_seen->cancelled = true; }
    bool cancelled() const override { return m_cancelled; }

private:
    int m_rows;
    std::shared_ptr<Gate> m_pause;
    int m_pauseAt;
    std::shared_ptr<ReadSeen> m_seen;
    std::atomic<bool> m_cancelled{false};
};

// Memo rows read apart, whose count and whose new orders each wait at a
// gate of their own (gates, in the order asked) until the test opens it.
class GatedMemoSource : public MemoSource
{
public:
    GatedMemoSource(int rows, int pauseAt = -1) : MemoSource(rows, -1), m_total(rows), m_pauseAt(pauseAt) {}
    QList<std::shared_ptr<Gate>> gates;
    std::shared_ptr<Gate> pause = std::make_shared<Gate>();
    std::shared_ptr<ReadSeen> lastRead; // null until read apart
    int knownCount() const override { return m_counted; }
    std::unique_ptr<RowCount> countApart(const QStringList &) override { return std::make_unique<GatedCount>(nextGate()); }
    void adoptCount(const RowCount &) override { m_counted = m_total; }
    bool setOrder(const QString &, Order) override
    {
        m_counted = -1;
        return true;
    }
    Reorder reorderApart(const ReorderRequest &) override
    {
        Reorder r;
        r.apart = std::make_unique<GatedCount>(nextGate());
        return r;
    }
    std::unique_ptr<RowRead> readApart() override
    {
        lastRead = std::make_shared<ReadSeen>();
        return std::make_unique<MemoRead>(m_total, pause, m_pauseAt, lastRead);
    }

private:
    std::shared_ptr<Gate> nextGate()
    {
        gates << std::make_shared<Gate>();
        return gates.last();
    }
    int m_total;
    int m_pauseAt;
    int m_counted = -1;
};

const QString exportTitle = QStringLiteral("销售[明细]:2024/01*?\\汇总'很长的标题用于检查工作表名称能否正确截断");

} // namespace

void tst_ExcelExport::init()
{
    setProgramSettingsFile(m_settings.filePath(QStringLiteral("settings.ini")));
    m_askedDefaults.clear();
    m_opened.clear();
    setExcelExportPathAsker([this](const QString &defaultPath) {
        m_askedDefaults << defaultPath;
        return m_answer;
    });
    setExcelExportOpener([this](const QString &path) { m_opened << path; });
}

void tst_ExcelExport::cleanup()
{
    setExcelExportPathAsker({});
    setExcelExportOpener({});
    setLongWorkWatcher({});
    setLongWorkShowAfterMs(50); // the program's own
    setXlsxDiskReader({});
}

void tst_ExcelExport::exportWritesTheSheet()
{
    QTemporaryDir dir;
    m_answer = dir.filePath(QStringLiteral("导出")); // typed without the extension
    const QString written = dir.filePath(QStringLiteral("导出.xlsx"));
    ScriptedPrompter p;

    DataGrid grid;
    grid.setColumns({column(QString(), QStringLiteral("序号")), column(QStringLiteral("Goodsname"), QStringLiteral("名称")),
                     column(QStringLiteral("Stopped"), QStringLiteral("停用"), true),
                     column(QStringLiteral("Price"), QStringLiteral("单价")),
                     column(QStringLiteral("Memo"), QStringLiteral("备注"), false, false),
                     column(QStringLiteral("Flag"), QStringLiteral("标记"))});
    grid.moveColumnTo(3, 1); // the price stands second on screen
    grid.setRows({"Goodsname", "Stopped", "Price", "Memo", "Flag"},
                 {{QStringLiteral("可乐"), 1, 12.5, QVariant(), true},
                  {QStringLiteral("雪碧"), 0, 3.0, QStringLiteral("00123"), QStringLiteral("False")},
                  {QVariant(), QVariant(), 0.1, QStringLiteral("True"), QVariant()}});

    QVERIFY(ExportGridToExcel(&grid, exportTitle, QStringLiteral("2024-01-01 至 2024-01-31"), QString()));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("导出完成！")});
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QCOMPARE(m_opened, QStringList{written});
    QCOMPARE(m_askedDefaults.size(), 1);
    QCOMPARE(QFileInfo(m_askedDefaults.first()).fileName(),
             QStringLiteral("销售[明细]_2024_01___汇总'很长的标题用于检查工作表名称能否正确截断.xlsx"));
    QCOMPARE(QFileInfo(m_askedDefaults.first()).absolutePath(),
             QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());

    XlsxReader r;
    QVERIFY(r.open(written));
    QCOMPARE(r.sheetName(), QStringLiteral("销售_明细__2024_01___汇总'很长的标题用于检查工作"));
    QCOMPARE(r.rowCount(), 6);
    QCOMPARE(r.columnCount(), 6);
    const QList<QStringList> expected{
        {"", "", "", exportTitle, "", "2024-01-01 至 2024-01-31"},
        {"", "", "", "", "", ""},
        {"序号", "单价", "名称", "停用", "备注", "标记"},
        {"1", "12.5", "可乐", "是", "", "是"},
        {"2", "3", "雪碧", "否", "00123", "否"},
        {"3", "0.1", "", "", "是", ""},
    };
    QCOMPARE(sheetRows(r, 1, 6, 6), expected);

    for (const char *ref : {"D1", "F1", "A3", "F3"})
        QVERIFY2(cellStyle(written, ref).bold, ref);
    QVERIFY(!cellStyle(written, "B4").bold);
    // Values go in as text in text-formatted cells; ordinals are numbers.
    for (const char *ref : {"B4", "C4", "D4", "F4", "B5", "E5"}) {
        const CellStyle s = cellStyle(written, ref);
        QCOMPARE(s.type, QStringLiteral("inlineStr")); // written at once, not kept in a shared table
        QCOMPARE(s.numFmt, QStringLiteral("@"));
    }
    QCOMPARE(cellStyle(written, "A4").type, QString());
    QCOMPARE(cellStyle(written, "A4").numFmt, QStringLiteral("General"));
}

namespace {

using Rows = QList<QVariantList>;
using Moves = QList<QPair<int, int>>; // logical column, screen position

const QStringList cellFields{"Name", "Flag", "Price", "Memo"};

QList<GridColumn> fourColumns(bool memoShown)
{
    return {column(QString(), QStringLiteral("序号")), column(QStringLiteral("Name"), QStringLiteral("名称")),
            column(QStringLiteral("Flag"), QStringLiteral("停用"), true),
            column(QStringLiteral("Price"), QStringLiteral("单价")),
            column(QStringLiteral("Memo"), QStringLiteral("备注"), false, memoShown)};
}

} // namespace

Q_DECLARE_METATYPE(GridColumn)

void tst_ExcelExport::exportedCells_data()
{
    QTest::addColumn<QList<GridColumn>>("columns");
    QTest::addColumn<Moves>("moves");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<QStringList>>("expected"); // from row 3: titles, then the records

    const Rows values{{QStringLiteral("可乐"), 1, 12.5, QStringLiteral("True")},
                      {QStringLiteral("雪碧"), 0, 3.0, QStringLiteral("False")},
                      {QVariant(), QVariant(), 0.1, QStringLiteral("00123")},
                      {QStringLiteral("芬达"), QStringLiteral("True"), QVariant(), QVariant()},
                      {QStringLiteral("橙汁"), QStringLiteral("False"), -7, QString()},
                      {QStringLiteral("果汁"), QStringLiteral("2"), 1e15, QStringLiteral("是")}};
    QTest::newRow("ordinal, text, yes/no, numbers as text")
        << fourColumns(true) << Moves{} << values
        << QList<QStringList>{{"序号", "名称", "停用", "单价", "备注"},
                              {"1", "可乐", "是", "12.5", "是"},
                              {"2", "雪碧", "否", "3", "否"},
                              {"3", "", "", "0.1", "00123"},
                              {"4", "芬达", "是", "", ""},
                              {"5", "橙汁", "否", "-7", ""},
                              {"6", "果汁", "是", "1e+15", "是"}};
    QTest::newRow("a hidden column in its place")
        << fourColumns(false) << Moves{} << values.mid(0, 2)
        << QList<QStringList>{{"序号", "名称", "停用", "单价", "备注"},
                              {"1", "可乐", "是", "12.5", "是"},
                              {"2", "雪碧", "否", "3", "否"}};
    QTest::newRow("moved columns in screen order")
        << fourColumns(true) << Moves{{3, 0}, {0, 4}} << values.mid(0, 2)
        << QList<QStringList>{{"单价", "名称", "停用", "备注", "序号"},
                              {"12.5", "可乐", "是", "是", "1"},
                              {"3", "雪碧", "否", "否", "2"}};
    QTest::newRow("a column whose field the rows lack")
        << QList<GridColumn>{column(QStringLiteral("Name"), QStringLiteral("名称")),
                             column(QStringLiteral("Missing"), QStringLiteral("无此列"))}
        << Moves{} << values.mid(0, 1) << QList<QStringList>{{"名称", "无此列"}, {"可乐", ""}};
}

void tst_ExcelExport::exportedCells()
{
    QFETCH(QList<GridColumn>, columns);
    QFETCH(Moves, moves);
    QFETCH(Rows, rows);
    QFETCH(QList<QStringList>, expected);
    QTemporaryDir dir;
    m_answer = dir.filePath(QStringLiteral("cells.xlsx"));
    ScriptedPrompter p;
    DataGrid grid;
    grid.setColumns(columns);
    for (const auto &[logical, position] : moves)
        grid.moveColumnTo(logical, position);
    QVector<QVector<QVariant>> held;
    for (const QVariantList &r : rows)
        held << QVector<QVariant>(r.begin(), r.end());
    grid.setRows(cellFields, held);

    QVERIFY(ExportGridToExcel(&grid, QStringLiteral("表"), QStringLiteral("日期:2024-01-01"), QString()));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("导出完成！")});
    XlsxReader r;
    QVERIFY(r.open(m_answer));
    const int width = int(expected.first().size());
    QCOMPARE(r.lastRow(), 2 + int(expected.size()));
    QCOMPARE(r.lastColumn(), qMax(width, 6)); // the subtitle stands in F1
    QCOMPARE(r.cell(1, 4), QStringLiteral("表"));
    QCOMPARE(r.cell(1, 6), QStringLiteral("日期:2024-01-01"));
    QCOMPARE(sheetRows(r, 3, 2 + int(expected.size()), width), expected);

    // Title rows bold; a record's values are text in text-formatted cells,
    // its ordinal a plain number.
    auto ref = [](int row, int c) { return QString(QChar('A' + c)) + QString::number(row); };
    for (const QString &title : {QStringLiteral("D1"), QStringLiteral("F1")})
        QVERIFY2(cellStyle(m_answer, title).bold, qPrintable(title));
    for (int c = 0; c < width; ++c) {
        QVERIFY(cellStyle(m_answer, ref(3, c)).bold);
        const bool ordinal = expected.first().at(c) == QStringLiteral("序号");
        for (int row = 4; row < 3 + expected.size(); ++row) {
            if (r.cell(row, c + 1).isEmpty())
                continue;
            const CellStyle style = cellStyle(m_answer, ref(row, c));
            QCOMPARE(style.type, ordinal ? QString() : QStringLiteral("inlineStr"));
            QCOMPARE(style.numFmt, ordinal ? QStringLiteral("General") : QStringLiteral("@"));
            QVERIFY(!style.bold);
        }
    }
}

void tst_ExcelExport::nothingExported_data()
{
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<int>("questions");
    QTest::newRow("a grid without rows") << false << QStringList{QStringLiteral("无数据或数据没有激活！")} << 0;
    QTest::newRow("the save question cancelled") << true << QStringList{} << 1;
}

void tst_ExcelExport::nothingExported()
{
    QFETCH(bool, withRows);
    QFETCH(QStringList, prompts);
    QFETCH(int, questions);
    QTemporaryDir dir;
    m_answer = withRows ? QString() : dir.filePath(QStringLiteral("x.xlsx"));
    ScriptedPrompter p;
    DataGrid grid;
    grid.setColumns({column(QString(), QStringLiteral("序号")), column(QStringLiteral("A"), QStringLiteral("甲")),
                     column(QStringLiteral("B"), QStringLiteral("乙"))});
    if (withRows)
        grid.setRows({"A", "B"}, {{1, 2}});

    QVERIFY(!ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
    QCOMPARE(p.texts(), prompts);
    if (!prompts.isEmpty()) {
        QCOMPARE(p.last().function, QStringLiteral("ShowMsg"));
        QCOMPARE(p.last().icon, 2);
        QCOMPARE(p.last().buttons, 1);
    }
    QCOMPARE(m_askedDefaults.size(), questions);
    QVERIFY(m_opened.isEmpty());
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void tst_ExcelExport::failureLeavesNoFile_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("messages");
    const QStringList failed{QStringLiteral("导出出错，请重试！导出时请勿进行任何操作！")};
    // Where the workbook cannot be made, the words say why (%1: the test's folder).
    QTest::newRow("a folder that does not exist")
        << "missing/out.xlsx" << "短" << false << QStringList{QStringLiteral("导出失败：文件夹“%1/missing”不存在。")};
    QTest::newRow("a name that is a folder") << "folder.xlsx/" << "短" << false
                                             << QStringList{QStringLiteral("导出失败：“%1/folder.xlsx”是一个文件夹，请另取一个文件名。")};
    QTest::newRow("a folder that cannot be written")
        << "locked/out.xlsx" << "短" << false << QStringList{QStringLiteral("导出失败：文件夹“%1/locked”不能写入，请另选一个文件夹。")};
    QTest::newRow("a text longer than a cell holds") << "out.xlsx" << QString(40000, 'x') << false << failed;
    // Half the rows are no export: the read's failure is the export's.
    QTest::newRow("a long result whose read fails halfway") << "out.xlsx" << QString() << false << failed;
    // The clerk knows what 取消 did: nothing is said.
    QTest::newRow("取消 while the rows are read") << "out.xlsx" << QString() << true << QStringList{};
}

void tst_ExcelExport::failureLeavesNoFile()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, memo);
    QFETCH(bool, cancel);
    QFETCH(QStringList, messages);
    QTemporaryDir dir;
    for (QString &m : messages)
        m.replace(QStringLiteral("%1"), dir.path());
    if (relativePath.endsWith(QLatin1Char('/'))) {
        relativePath.chop(1);
        QVERIFY(QDir(dir.path()).mkdir(relativePath));
    }
    if (relativePath.startsWith(QLatin1String("locked/"))) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (QFileInfo(dir.filePath(QStringLiteral("locked"))).isWritable())
            QSKIP("this user writes into any folder");
    }
    m_answer = dir.filePath(relativePath);
    // An earlier export at the same path survives a failed one.
    QFile old(m_answer);
    if (old.open(QIODevice::WriteOnly)) {
        old.write("earlier export");
        old.close();
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ScriptedPrompter p;
    DataGrid grid;
    grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
    // Read slowly enough (0.3 s in all) that 取消, pressed as soon as the
    // progress window is there, comes while rows are still being read.
    auto source = std::make_shared<MemoSource>(6000, cancel ? -1 : 3000, cancel ? 2 : 0);
    if (memo.isEmpty())
        QVERIFY(grid.setRowSource(source));
    else
        grid.setRows({"Memo"}, {{QStringLiteral("甲")}, {memo}});
    bool pressed = false;
    if (cancel) {
        setLongWorkShowAfterMs(0);
        setLongWorkWatcher([&pressed](QProgressDialog *dialog) {
            QTimer::singleShot(0, dialog, [dialog, &pressed] {
                pressed = true;
                dialog->cancel();
            });
        });
    }

    QVERIFY(!ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
    QCOMPARE(p.texts(), messages);
    if (!messages.isEmpty())
        QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    QCOMPARE(pressed, cancel);
    if (cancel)
        QVERIFY(source->furthest < 6000); // stopped, not read to the end
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    if (QFileInfo(m_answer).isFile()) {
        QFile f(m_answer);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier export"));
    }
}

void tst_ExcelExport::cancelWhilePacking()
{
    // A sheet this large is packed into its file beside the window, in the
    // same progress window as its rows. The library's packing cannot be
    // stopped: 取消 there closes the window at once and the export answers
    // as cancelled; the packing ends alone and leaves nothing, the older
    // file kept.
    QTemporaryDir dir;
    m_answer = dir.filePath(QStringLiteral("out.xlsx"));
    QFile old(m_answer);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier export");
    old.close();
    ScriptedPrompter p;
    QList<GridColumn> columns;
    QStringList fields;
    for (int c = 0; c < 30; ++c) {
        fields << QStringLiteral("F%1").arg(c);
        columns << column(fields.last(), fields.last());
    }
    QVector<QVector<QVariant>> rows(40000);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 30; ++c)
            rows[r] << QStringLiteral("行%1列%2").arg(r).arg(c);
    DataGrid grid;
    grid.setColumns(columns);
    grid.setRows(fields, rows);
    // One progress window through reading and packing.
    int windows = 0;
    QPointer<QProgressDialog> progress;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        ++windows;
        progress = dialog;
    });
    // Presses 取消 on the progress window once its bar turns to the packing (it has no range).
    QTimer presser;
    bool pressed = false;
    QElapsedTimer sincePress;
    connect(&presser, &QTimer::timeout, [&] {
        if (pressed || !progress || !progress->isVisible() || progress->maximum() != 0)
            return;
        pressed = true;
        QPushButton *button = progress->findChild<QPushButton *>();
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("取消"));
        sincePress.start();
        button->click();
    });
    presser.start(1);

    QVERIFY(!ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
    const qint64 returnedIn = sincePress.isValid() ? sincePress.elapsed() : -1;
    presser.stop();
    QVERIFY(pressed);
    QVERIFY(!progress); // the window is gone with the export's answer
    // Still packing when the export answered: the answer did not wait for it.
    const int aloneAtReturn = workEndingAlone();
    qDebug() << "取消 of the packing answered in" << returnedIn << "ms; packing still running:" << aloneAtReturn;
    QVERIFY2(returnedIn < 100, qPrintable(QString::number(returnedIn)));
    QCOMPARE(aloneAtReturn, 1);
    QCOMPARE(windows, 1);
    QCOMPARE(p.texts(), QStringList{});
    QVERIFY(m_opened.isEmpty());
    // Once the packing has ended alone, nothing of it is on disk.
    QVERIFY(waitForWorkEndingAlone(60000));
    QCOMPARE(workEndingAlone(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xlsx"});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("earlier export"));
}

void tst_ExcelExport::sheetLimit_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<bool>("holds");
    QTest::newRow("none") << qint64(0) << true;
    QTest::newRow("up to the sheet's last row") << qint64(1048573) << true;
    QTest::newRow("one past it") << qint64(1048574) << false;
    QTest::newRow("two million") << qint64(2000000) << false;
}

void tst_ExcelExport::sheetLimit()
{
    QFETCH(qint64, rows);
    QFETCH(bool, holds);
    QCOMPARE(xlsxSheetHolds(rows), holds);
}

void tst_ExcelExport::tooLongResultRefused()
{
    // Refused with the export's failure words before a row of it is read.
    QTemporaryDir dir;
    m_answer = dir.filePath(QStringLiteral("out.xlsx"));
    ScriptedPrompter p;
    DataGrid grid;
    grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
    auto source = std::make_shared<MemoSource>(1048574, -1);
    QVERIFY(grid.setRowSource(source));
    const int readBefore = source->furthest;

    QVERIFY(!ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
    // The words name the sheet's limit: trying again cannot help.
    QCOMPARE(p.texts(), QStringList{QStringLiteral("导出失败：共1048574行，超过一张工作表能放的1048573行（工作表最多1048576行，标题占3行）。")});
    QCOMPARE(int(source->furthest), readBefore);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void tst_ExcelExport::progressBeforeTheCount_data()
{
    QTest::addColumn<bool>("titleClick"); // a title click just before: a new order still read apart
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("messages");
    const QStringList done{QStringLiteral("导出完成！")};
    QTest::newRow("while the count runs") << false << 5000 << done;
    QTest::newRow("right after a title click") << true << 5000 << done;
    // Refused as soon as its count comes, the read stopped there.
    QTest::newRow("a result past one sheet, while the count runs")
        << false << 1048574
        << QStringList{QStringLiteral("导出失败：共1048574行，超过一张工作表能放的1048573行（工作表最多1048576行，标题占3行）。")};
}

void tst_ExcelExport::progressBeforeTheCount()
{
    // 导出 clicked while the count or a new order is still read apart: the
    // progress window comes first, its bar busy, and the count is waited
    // for behind it; the count held at its gate until the window is there.
    QFETCH(bool, titleClick);
    QFETCH(int, rows);
    QFETCH(QStringList, messages);
    QTemporaryDir dir;
    m_answer = dir.filePath(QStringLiteral("out.xlsx"));
    ScriptedPrompter p;
    DataGrid grid;
    grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
    grid.setCountAfterFirstPaint(true);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const bool tooLong = !xlsxSheetHolds(rows);
    auto source = std::make_shared<GatedMemoSource>(rows, tooLong ? 1000 : -1);
    QVERIFY(grid.setRowSource(source));
    QTRY_COMPARE(source->gates.size(), 1); // counted apart once the first rows are painted
    GridModel *model = grid.gridModel();
    if (titleClick) {
        openGate(*source->gates.first());
        QTRY_VERIFY(!model->isCountPending());
        model->sort(0, Qt::DescendingOrder);
        QVERIFY(model->isSortingApart());
    }
    QCOMPARE(source->gates.size(), titleClick ? 2 : 1);

    setLongWorkShowAfterMs(0);
    bool busyBeforeTheCount = false;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        auto *poll = new QTimer(dialog);
        connect(poll, &QTimer::timeout, dialog, [&, dialog, poll] {
            if (!dialog->isVisible())
                return;
            poll->stop();
            busyBeforeTheCount = dialog->maximum() == 0 && (model->isCountPending() || model->isSortingApart())
                                 && !source->gates.last()->open;
            openGate(*source->gates.last());
        });
        poll->start(1);
    });
    QCOMPARE(ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()), !tooLong);
    QVERIFY(busyBeforeTheCount);
    QCOMPARE(p.texts(), messages);
    if (tooLong) {
        QVERIFY(source->lastRead->cancelled);
        QVERIFY(source->lastRead->read < rows);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        return;
    }
    XlsxReader r;
    QVERIFY(r.open(m_answer));
    QCOMPARE(r.lastRow(), 3 + rows);
    QCOMPARE(r.cell(3 + rows, 1), QStringLiteral("m%1").arg(rows - 1));
}

void tst_ExcelExport::closingStopsTheExport_data()
{
    QTest::addColumn<bool>("visible"); // whether the progress window shows before the close
    QTest::addColumn<bool>("quit");    // the program told to quit (every event loop ends), in a child copy
    QTest::newRow("before the progress window shows") << false << false;
    QTest::newRow("with the progress window up") << true << false;
    QTest::newRow("the program quits before the progress window shows") << false << true;
    QTest::newRow("the program quits with the progress window up") << true << true;
}

void tst_ExcelExport::closingStopsTheExport()
{
    // The program closing while an export runs (its main window's close,
    // which stops long work first) ends the export at once: no file at the
    // name, no temporary, no "导出完成！"; the close goes on once it has ended.
    QFETCH(bool, visible);
    QFETCH(bool, quit);
    QTemporaryDir dir;
    if (quit) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("EXPORT_AND_QUIT_IN"), dir.path());
        env.insert(QStringLiteral("EXPORT_AND_QUIT_SETTINGS"), m_settings.filePath(QStringLiteral("settings.ini")));
        env.insert(QStringLiteral("EXPORT_AND_QUIT_VISIBLE"), visible ? QStringLiteral("1") : QStringLiteral("0"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("exported=0 said="));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        return;
    }
    m_answer = dir.filePath(QStringLiteral("out.xlsx"));
    ScriptedPrompter p;
    DataGrid grid;
    grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
    auto source = std::make_shared<GatedMemoSource>(5000, 1000); // the read waits at row 1000
    QVERIFY(grid.setRowSource(source));
    setLongWorkShowAfterMs(visible ? 0 : 60000);
    bool closedAfter = false;
    bool exportRunning = true;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        auto *poll = new QTimer(dialog);
        connect(poll, &QTimer::timeout, dialog, [&, dialog, poll] {
            if (dialog->isVisible() != visible || !source->lastRead || source->lastRead->read < 1000)
                return;
            poll->stop();
            QVERIFY(isLongWorkRunning());
            stopLongWork([&] { closedAfter = !exportRunning; });
        });
        poll->start(1);
    });
    QVERIFY(!ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
    exportRunning = false;
    QVERIFY(!closedAfter);
    QTRY_VERIFY(closedAfter);
    QVERIFY(!isLongWorkRunning());
    QCOMPARE(p.texts(), QStringList{});
    QVERIFY(m_opened.isEmpty());
    QVERIFY(source->lastRead->read < 5000);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

namespace {

// The child's side of killedExportLeftover: an export into the folder
// whose read ends the process halfway, as a kill would, leaving its
// temporary behind.
class DyingSource : public MemoSource
{
public:
    DyingSource() : MemoSource(6000, -1) {}
    bool fetch(int offset, int limit, QVector<QVector<QVariant>> &rows) override
    {
        if (offset >= 3000)
            ::_exit(0);
        return MemoSource::fetch(offset, limit, rows);
    }
};

int exportAndDie(const QString &folder, const QString &settings)
{
    setProgramSettingsFile(settings);
    ScriptedPrompter p;
    setExcelExportPathAsker([folder](const QString &) { return folder + QStringLiteral("/out.xlsx"); });
    setExcelExportOpener([](const QString &) {});
    DataGrid grid;
    grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
    grid.setRowSource(std::make_shared<DyingSource>());
    ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString());
    return 1; // not reached
}

// The program's own temporaries in the folder.
QStringList temporariesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeIf([](const QString &name) { return !isProgramTemporaryName(name); });
    return names;
}

} // namespace

void tst_ExcelExport::killedExportLeftover_data()
{
    QTest::addColumn<bool>("byStart");
    QTest::newRow("the next export into that folder") << false;
    QTest::newRow("the next start") << true;
}

void tst_ExcelExport::killedExportLeftover()
{
    QFETCH(bool, byStart);
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("EXPORT_AND_DIE_IN"), dir.path());
    env.insert(QStringLiteral("EXPORT_AND_DIE_SETTINGS"), m_settings.filePath(QStringLiteral("settings.ini")));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList left = temporariesIn(dir.path());
    QCOMPARE(left.size(), 1); // what a killed export leaves
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.xlsx"))));

    if (byStart) {
        removeTemporaryLeftovers();
    } else {
        m_answer = dir.filePath(QStringLiteral("other.xlsx"));
        ScriptedPrompter p;
        DataGrid grid;
        grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
        grid.setRows({"Memo"}, {{QStringLiteral("甲")}});
        QVERIFY(ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
    }
    QCOMPARE(temporariesIn(dir.path()), QStringList{});
    // A start forgets the folder once clean.
    removeTemporaryLeftovers();
    QVERIFY(!programSetting(QStringLiteral("Export/Folders")).toStringList().contains(dir.path()));
}

void tst_ExcelExport::othersTemporaries_data()
{
    // "live": a temporary of another process of this machine that still
    // runs; "own": a writer's of this process; "ended <kind> <suffix>":
    // this machine's, its process gone
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("ours"); // one of the program's temporaries: its folder stays remembered while it is there
    QTest::newRow("a running process's export") << "live export xlsx" << 0 << true << true;
    QTest::newRow("this process's export being written") << "own" << 0 << true << true;
    QTest::newRow("this machine's, its process ended") << "ended export xlsx" << 0 << false << true;
    QTest::newRow("this machine's print, its process ended") << "ended print pdf" << 0 << false << true;
    QTest::newRow("another machine's") << ".export-00000000-4242-abcdef.xlsx" << 0 << true << true;
    QTest::newRow("another machine's, untouched for two days") << ".export-00000000-4242-abcdef.xlsx" << 2 << false << true;
    QTest::newRow("another machine's print, untouched for two days") << ".print-00000000-4242-abcdef.pdf" << 2 << false << true;
    // Names the clerk may have given: never taken for a temporary.
    QTest::newRow("an older name, untouched for two days") << ".export-Ab12Cd.xlsx" << 2 << true << false;
    QTest::newRow("a clerk's export copy") << ".export-old.xlsx" << 2 << true << false;
    QTest::newRow("a clerk's print copy") << ".print-old.pdf" << 2 << true << false;
    QTest::newRow("a copy of a temporary") << ".export-00000000-4242-abcdef.xlsx.bak" << 2 << true << false;
    QTest::newRow("a temporary's name inside a longer one") << "x.export-00000000-4242-abcdef.xlsx" << 2 << true << false;
}

void tst_ExcelExport::othersTemporaries()
{
    // A temporary that may still be written is left to its writer, and a
    // file of the clerk's own is never one.
    QFETCH(QString, name);
    QFETCH(int, ageDays);
    QFETCH(bool, kept);
    QFETCH(bool, ours);
    QTemporaryDir dir;
    QProcess running; // a process of this machine that runs on through the sweeps
    if (name.startsWith(QLatin1String("live ")) || name.startsWith(QLatin1String("ended "))) {
        const QStringList kind = name.split(QLatin1Char(' '));
        qint64 pid = 0;
        if (kind[0] == QLatin1String("live")) {
            running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
            QVERIFY(running.waitForStarted());
            pid = running.processId();
        } else {
            QProcess ended; // a process id that no longer runs
            ended.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
            pid = ended.processId();
            QVERIFY(ended.waitForFinished(30000));
        }
        QVERIFY(pid != QCoreApplication::applicationPid());
        name = QFileInfo(temporaryBeside(dir.filePath(QStringLiteral("x")), kind[1], kind[2]))
                   .fileName()
                   .replace(QStringLiteral("-%1-").arg(QCoreApplication::applicationPid()), QStringLiteral("-%1-").arg(pid))
                   .replace(QStringLiteral("XXXXXX"), QStringLiteral("Ab12Cd"));
    }
    XlsxGridWriter own;
    const bool isOwn = name == QLatin1String("own");
    if (isOwn) {
        QCOMPARE(own.open(dir.filePath(QStringLiteral("own.xlsx")), QStringLiteral("表"), QString(), {}), XlsxWriteResult::Ok);
        name = temporariesIn(dir.path()).value(0);
        QVERIFY(!name.isEmpty());
    } else {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-ageDays), QFileDevice::FileModificationTime));
    }
    QCOMPARE(isProgramTemporaryName(name), ours);
    m_answer = dir.filePath(QStringLiteral("out.xlsx"));
    ScriptedPrompter p;
    DataGrid grid;
    grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
    grid.setRows({"Memo"}, {{QStringLiteral("甲")}});
    QVERIFY(ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
    QCOMPARE(QFile::exists(dir.filePath(name)), kept);
    removeTemporaryLeftovers();
    QCOMPARE(QFile::exists(dir.filePath(name)), kept);
    // Kept in mind while a temporary is there, so that a later start clears it.
    QCOMPARE(programSetting(QStringLiteral("Export/Folders")).toStringList().contains(dir.path()), kept && ours);
    QCOMPARE(temporariesIn(dir.path()).size(), kept && ours ? 1 : 0);
    own.abort(); // a writer's end leaves nothing of its own
    if (isOwn)
        QCOMPARE(temporariesIn(dir.path()), QStringList{});
    if (running.state() != QProcess::NotRunning) {
        // Once that process has ended, its temporary is a leftover.
        running.kill();
        QVERIFY(running.waitForFinished(30000));
        removeTemporaryLeftovers();
        QCOMPARE(temporariesIn(dir.path()), QStringList{});
    }
}

void tst_ExcelExport::sheetName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "Sheet1";
    QTest::newRow("every forbidden character") << "a/b\\c[d]e:f*g?h" << "a_b_c_d_e_f_g_h";
    QTest::newRow("apostrophe at either end") << "'库存'" << "_库存_";
    QTest::newRow("31 characters stay") << QString(31, 'x') << QString(31, 'x');
    const QString face = QStringLiteral("😀");
    QTest::newRow("cut by characters, not halves of one") << face.repeated(40) << face.repeated(31);
}

void tst_ExcelExport::sheetName()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(xlsxSheetName(title), expected);
}

namespace {

// A workbook as another spreadsheet program writes it: shared strings with
// rich text and phonetic runs, custom and built-in date formats, a time
// format, a first sheet that is not named sheet1.xml, a prefix of its own for
// the relationship namespace, cells without references.
QString handMadeWorkbook(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("other.xlsx"));
    const QByteArray ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    writeZip(path,
             {{"[Content_Types].xml",
               R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
               R"(<Default Extension="xml" ContentType="application/xml"/></Types>)"},
              {"_rels/.rels",
               R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
               R"(<Relationship Id="rId1" Type=")" + rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
              {"xl/workbook.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns + " xmlns:x=\"" + rel + "\"><workbookPr/><sheets>"
               R"(<sheet name="入库数据" sheetId="1" x:id="rId7"/><sheet name="第二页" sheetId="2" x:id="rId8"/>)"
               "</sheets></workbook>"},
              {"xl/_rels/workbook.xml.rels",
               R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
               R"(<Relationship Id="rId8" Type=")" + rel + R"(/worksheet" Target="worksheets/sheet1.xml"/>)"
               R"(<Relationship Id="rId7" Type=")" + rel + R"(/worksheet" Target="/xl/worksheets/data.xml"/>)"
               R"(<Relationship Id="rId9" Type=")" + rel + R"(/sharedStrings" Target="strings.xml"/>)"
               R"(<Relationship Id="rId10" Type=")" + rel + R"(/styles" Target="styles.xml"/></Relationships>)"},
              {"xl/strings.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst " + ns + " count=\"4\" uniqueCount=\"4\">"
               "<si><t>编号</t></si>"
               R"(<si><r><rPr><b/></rPr><t>商品</t></r><r><t xml:space="preserve">名称 </t></r></si>)"
               R"(<si><t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh><phoneticPr fontId="1"/></si>)"
               "<si><t>a_x000D_b</t></si></sst>"},
              {"xl/styles.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet " + ns + ">"
               R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy/m/d;@"/>)"
               R"(<numFmt numFmtId="165" formatCode="[$-F400]h:mm:ss\ AM/PM"/></numFmts>)"
               R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
               R"(<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="14"/>)"
               R"(<xf numFmtId="165"/><xf numFmtId="31"/><xf numFmtId="49"/></cellXfs></styleSheet>)"},
              {"xl/worksheets/data.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + ns + "><dimension ref=\"A1:Z99\"/><sheetData>"
               R"(<row r="2"><c r="B2" t="s"><v>0</v></c><c r="C2" t="s"><v>1</v></c><c r="D2" t="s"><v>2</v></c>)"
               R"(<c r="E2" t="s"><v>3</v></c></row>)"
               R"(<row r="3"><c r="B3" t="inlineStr"><is><t>可乐</t></is></c><c r="C3"><v>12.5</v></c>)"
               R"(<c r="D3" s="0"><v>3</v></c><c r="E3"><v>0.10000000000000001</v></c><c r="F3"><v>6901234567890</v></c></row>)"
               R"(<row r="4"><c r="B4" s="1"><v>45292</v></c><c r="C4" s="2"><v>45293.75</v></c><c r="D4" s="3"><v>0.5</v></c>)"
               R"(<c r="E4" t="b"><v>1</v></c><c r="F4" s="4"><v>45294</v></c><c r="G4" s="1"><v>59</v></c>)"
               R"(<c r="H4" s="1"><v>61</v></c></row>)"
               R"(<row r="5"><c r="B5" t="str"><f>B3&amp;"!"</f><v>可乐!</v></c><c r="I5" s="5"/></row>)"
               R"(<row r="6"><c r="C6"><v>1</v></c><c><v>2</v></c></row>)"
               "</sheetData></worksheet>"},
              {"xl/worksheets/sheet1.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + ns + "><sheetData>"
               R"(<row r="1"><c r="A1" t="inlineStr"><is><t>第二页</t></is></c></row></sheetData></worksheet>)"}});
    return path;
}

} // namespace

void tst_ExcelExport::readsWorkbookFromAnotherWriter_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shared string") << "B2" << "编号";
    QTest::newRow("rich-text runs") << "C2" << "商品名称 ";
    QTest::newRow("phonetic run left out") << "D2" << "東京";
    QTest::newRow("escaped character") << "E2" << "a\rb";
    QTest::newRow("inline string") << "B3" << "可乐";
    QTest::newRow("decimal number") << "C3" << "12.5";
    QTest::newRow("whole number") << "D3" << "3";
    QTest::newRow("number stored long") << "E3" << "0.1";
    QTest::newRow("bar code stored as a number") << "F3" << "6901234567890";
    QTest::newRow("custom date format") << "B4" << "2024-01-01";
    QTest::newRow("built-in date format, time of day dropped") << "C4" << "2024-01-02";
    QTest::newRow("time format is no date") << "D4" << "0.5";
    QTest::newRow("boolean") << "E4" << "TRUE";
    QTest::newRow("Chinese built-in date format") << "F4" << "2024-01-03";
    QTest::newRow("date before the 1900 leap day") << "G4" << "1900-02-28";
    QTest::newRow("date after the 1900 leap day") << "H4" << "1900-03-01";
    QTest::newRow("formula's cached text") << "B5" << "可乐!";
    QTest::newRow("formatted cell without value") << "I5" << "";
    QTest::newRow("cell without reference follows the previous one") << "D6" << "2";
    QTest::newRow("outside the used range") << "A1" << "";
}

void tst_ExcelExport::readsWorkbookFromAnotherWriter()
{
    QFETCH(QString, ref);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    XlsxReader r;
    QVERIFY(r.open(handMadeWorkbook(dir)));
    QCOMPARE(r.error(), XlsxReader::Error::None);
    QCOMPARE(r.sheetName(), QStringLiteral("入库数据"));
    QCOMPARE(r.rowCount(), 5);    // rows 2 to 6
    QCOMPARE(r.columnCount(), 8); // columns B to I
    const int column = ref[0].unicode() - 'A' + 1;
    QCOMPARE(r.cell(ref.mid(1).toInt(), column), expected);
}

void tst_ExcelExport::readerRefusesWhatIsNoWorkbook_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("missing file") << "missing" << int(XlsxReader::Error::CannotOpen);
    QTest::newRow("text file") << "text" << int(XlsxReader::Error::NotXlsx);
    QTest::newRow("old binary workbook") << "xls" << int(XlsxReader::Error::NotXlsx);
    QTest::newRow("zip without a workbook") << "zip" << int(XlsxReader::Error::NotXlsx);
    QTest::newRow("workbook without its sheet") << "nosheet" << int(XlsxReader::Error::Damaged);
}

void tst_ExcelExport::readerRefusesWhatIsNoWorkbook()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.xlsx"));
    QFile f(path);
    if (kind == "text" || kind == "xls") {
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kind == "text" ? QByteArray("编号,名称\n1,可乐\n")
                               : QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
        f.close();
    } else if (kind == "zip") {
        writeZip(path, {{"word/document.xml", "<document/>"}});
    } else if (kind == "nosheet") {
        writeZip(path, {{"xl/workbook.xml", R"(<workbook xmlns:r="urn:r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
                        {"xl/_rels/workbook.xml.rels",
                         R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"}});
    }
    XlsxReader r;
    QVERIFY(!r.open(path));
    QCOMPARE(int(r.error()), error);
    QCOMPARE(r.cell(1, 1), QString());
}

namespace {

// The child's side of closingStopsTheExport: an export, run from the
// program's event loop, during which the program is told to quit once the
// read has reached its pause at row 1000.
int exportAndQuit(const QString &folder, const QString &settings, bool visible)
{
    setProgramSettingsFile(settings);
    ScriptedPrompter p;
    setExcelExportPathAsker([folder](const QString &) { return folder + QStringLiteral("/out.xlsx"); });
    setExcelExportOpener([](const QString &) {});
    setLongWorkShowAfterMs(visible ? 0 : 60000);
    DataGrid grid;
    grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
    auto source = std::make_shared<GatedMemoSource>(5000, 1000);
    grid.setRowSource(source);
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        auto *poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog, poll] {
            if (dialog->isVisible() == visible && source->lastRead && source->lastRead->read >= 1000) {
                poll->stop();
                QCoreApplication::exit(0);
            }
        });
        poll->start(1);
    });
    bool exported = true;
    QTimer::singleShot(0, [&] { exported = ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()); });
    const int code = QCoreApplication::exec();
    std::printf("exported=%d said=%s\n", int(exported), p.texts().join(QLatin1Char('|')).toUtf8().constData());
    std::fflush(stdout);
    return code;
}

// The child's side of fullDiskFailsWhole: an export of some 12 MB of sheet
// under a 4 MB limit on the size of any file it writes, as a full disk
// would stop it. The file-size signal is at its default until the program's
// own start code (`startCode`) deals with it.
int exportUnderSizeLimit(const QString &folder, const QString &settings, bool startCode)
{
    setProgramSettingsFile(settings);
    std::signal(SIGXFSZ, SIG_DFL);
    if (startCode)
        ignoreFileSizeSignal();
    const rlimit limit{4 << 20, 4 << 20};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    ScriptedPrompter p;
    setExcelExportPathAsker([folder](const QString &) { return folder + QStringLiteral("/out.xlsx"); });
    setExcelExportOpener([](const QString &) {});
    QList<GridColumn> columns;
    QStringList fields;
    for (int c = 0; c < 10; ++c) {
        fields << QStringLiteral("F%1").arg(c);
        columns << column(fields.last(), fields.last());
    }
    QVector<QVector<QVariant>> rows(20000);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 10; ++c)
            rows[r] << QStringLiteral("第%1行第%2列的文字").arg(r).arg(c);
    DataGrid grid;
    grid.setColumns(columns);
    grid.setRows(fields, rows);
    const bool exported = ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString());
    std::printf("%s\n", p.texts().join(QLatin1Char('|')).toUtf8().constData());
    std::fflush(stdout);
    return exported ? 1 : 0;
}

} // namespace

void tst_ExcelExport::fullDiskFailsWhole_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("startCode"); // the program's start code ran in the child
    QTest::newRow("no file at the name before") << false << true;
    QTest::newRow("an earlier export at the name") << true << true;
    // What the start code is for: without it the limit ends the process.
    QTest::newRow("without the program's start code") << true << false;
}

void tst_ExcelExport::fullDiskFailsWhole()
{
    // A disk that takes no more, or a file-size limit, fails the export
    // whole with words saying so, and the program goes on: no file at the
    // name, an earlier one kept, no temporary left.
    QFETCH(bool, earlier);
    QFETCH(bool, startCode);
    QTemporaryDir dir;
    if (earlier) {
        QFile old(dir.filePath(QStringLiteral("out.xlsx")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("EXPORT_UNDER_LIMIT_IN"), dir.path());
    env.insert(QStringLiteral("EXPORT_UNDER_LIMIT_SETTINGS"), m_settings.filePath(QStringLiteral("settings.ini")));
    env.insert(QStringLiteral("EXPORT_UNDER_LIMIT_START_CODE"), startCode ? QStringLiteral("1") : QStringLiteral("0"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(120000));
    if (!startCode) {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), int(SIGXFSZ));
    } else {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(),
                 QStringLiteral("导出失败：文件没能写完整（磁盘可能已满），没有保存。"));
    }
    // A killed export leaves its temporary for the next start; one that
    // failed leaves nothing.
    removeTemporaryLeftovers(dir.path());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), earlier ? QStringList{"out.xlsx"} : QStringList{});
    if (earlier) {
        QFile old(dir.filePath(QStringLiteral("out.xlsx")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier export"));
    }
}

namespace {

// A small disk of its own at `folder` (a tmpfs of `bytes`), gone with this;
// where this user may not mount one, mounted() is false.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, qint64 bytes) : m_folder(QFile::encodeName(folder))
    {
        const QByteArray size = "size=" + QByteArray::number((bytes + 4095) / 4096 * 4) + "k";
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, size.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    qint64 used() const
    {
        struct statvfs s{};
        return ::statvfs(m_folder.constData(), &s) == 0 ? qint64(s.f_blocks - s.f_bfree) * qint64(s.f_frsize) : -1;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// The system's temporary folder as the program sees it, for one test.
class TemporaryFolderAt
{
public:
    explicit TemporaryFolderAt(const QString &folder) : m_was(qgetenv("TMPDIR")), m_set(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolderAt()
    {
        if (m_set)
            qputenv("TMPDIR", m_was);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray m_was;
    bool m_set;
};

// A sales list's lines as a clerk exports them.
void fillSalesLines(DataGrid &grid, int lines)
{
    const QStringList fields{"Billnum", "Billdate", "Goodsnum", "Goodsname", "Unit", "Quantity", "Price", "Amount", "Memo"};
    const QStringList titles{"单据号", "日期", "商品编号", "商品名称", "单位", "数量", "单价", "金额", "备注"};
    QList<GridColumn> columns{column(QString(), QStringLiteral("序号"))};
    for (int c = 0; c < fields.size(); ++c)
        columns << column(fields[c], titles[c]);
    static const QStringList names{"可口可乐 330ml", "雪碧 500ml", "康师傅红烧牛肉面", "农夫山泉 550ml", "旺旺雪饼 84g",
                                   "青岛啤酒 经典", "伊利纯牛奶 250ml", "乐事薯片 原味", "金龙鱼调和油 5L", "中华牙膏 140g"};
    QVector<QVector<QVariant>> rows;
    rows.reserve(lines);
    for (int r = 0; r < lines; ++r) {
        const int goods = (r * 7919) % 3000;
        const double quantity = 1 + (r * 31) % 48;
        const double price = 1.5 + (goods % 200) * 0.35;
        rows.append({QStringLiteral("XS2024%1").arg(r / 4 + 1, 6, 10, QLatin1Char('0')),
                     QStringLiteral("2024-%1-%2").arg(1 + (r / 2500) % 12, 2, 10, QLatin1Char('0')).arg(1 + (r / 90) % 28, 2, 10, QLatin1Char('0')),
                     QStringLiteral("GS%1").arg(goods, 5, 10, QLatin1Char('0')), names[goods % names.size()],
                     goods % 3 ? QStringLiteral("箱") : QStringLiteral("瓶"), quantity, price, quantity * price,
                     r % 7 ? QVariant() : QVariant(QStringLiteral("促销"))});
    }
    grid.setColumns(columns);
    grid.setRows(fields, rows);
}

} // namespace

void tst_ExcelExport::scratchWhereThereIsRoom_data()
{
    QTest::addColumn<bool>("smallTarget");    // the target's disk has room for four times the workbook only
    QTest::addColumn<bool>("smallTemporary"); // the system's temporary folder has 1 MB
    QTest::addColumn<bool>("exported");
    QTest::newRow("a disk with room for four times the workbook") << true << false << true;
    QTest::newRow("the temporary folder without room: the scratch beside the target") << false << true << true;
    QTest::newRow("no disk with room for the scratch") << true << true << false;
}

void tst_ExcelExport::scratchWhereThereIsRoom()
{
    // Only the workbook has to fit on the target's disk; the scratch files
    // go where there is room, and where there is none the words say how much
    // is needed, the older file kept.
    QFETCH(bool, smallTarget);
    QFETCH(bool, smallTemporary);
    QFETCH(bool, exported);
    const int lines = 30000;
    DataGrid grid;
    fillSalesLines(grid, lines);
    QTemporaryDir reference, target, temporary;
    m_answer = reference.filePath(QStringLiteral("sales.xlsx"));
    {
        ScriptedPrompter p;
        QVERIFY(ExportGridToExcel(&grid, QStringLiteral("销售明细"), QString(), QString()));
    }
    const qint64 workbook = QFileInfo(m_answer).size();
    std::optional<SmallDisk> targetDisk, temporaryDisk;
    if (smallTarget)
        targetDisk.emplace(target.path(), 4 * workbook);
    if (smallTemporary)
        temporaryDisk.emplace(temporary.path(), 1 << 20);
    if ((targetDisk && !targetDisk->mounted()) || (temporaryDisk && !temporaryDisk->mounted()))
        QSKIP("no small disk can be mounted here (needs the right to mount a tmpfs)");
    const QString targetFolder = target.path();
    const TemporaryFolderAt systemTemporary(smallTemporary ? temporary.path() : reference.path());
    m_answer = QDir(targetFolder).filePath(QStringLiteral("sales.xlsx"));
    {
        QFile old(m_answer);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    // The most the target's disk held at once while the export ran.
    std::atomic<bool> watching{true};
    std::atomic<qint64> peak{0};
    std::thread watcher([&] {
        while (watching && targetDisk) {
            peak = std::max(peak.load(), targetDisk->used());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    ScriptedPrompter p;
    const bool done = ExportGridToExcel(&grid, QStringLiteral("销售明细"), QString(), QString());
    watching = false;
    watcher.join();
    if (smallTarget && done)
        qDebug("%d lines: a %.1f MB workbook, the target's disk held at most %.1f MB (%.2f times the workbook)", lines,
               workbook / 1048576.0, peak / 1048576.0, double(peak) / double(workbook));
    QCOMPARE(done, exported);
    QCOMPARE(p.calls().size(), 1);
    if (exported) {
        QCOMPARE(p.texts(), QStringList{QStringLiteral("导出完成！")});
        XlsxReader r;
        QVERIFY(r.open(m_answer));
        QCOMPARE(r.lastRow(), XlsxTitleRows + lines);
        QCOMPARE(QDir(targetFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"sales.xlsx"});
    } else {
        static const QRegularExpression words(
            QStringLiteral("^导出失败：临时文件需要约 (\\d+) MB 的磁盘空间，没有足够的空间，没有保存。$"));
        const QRegularExpressionMatch said = words.match(p.texts().value(0));
        QVERIFY2(said.hasMatch(), qPrintable(p.texts().value(0)));
        // More than either disk had: the sheet's text twice over.
        QVERIFY2(said.captured(1).toLongLong() << 20 > 4 * workbook, qPrintable(said.captured(1)));
        QCOMPARE(QDir(targetFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"sales.xlsx"});
        QFile old(m_answer);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier export"));
    }
}

namespace {

// The disks as the scratch's place is chosen: the system's temporary folder
// on one disk with `temporary` bytes free, any other folder on another (or
// the same, `oneDisk`) with `target` bytes.
void readDisks(qint64 temporary, qint64 target, bool oneDisk = false)
{
    const QString system = QFileInfo(QDir::tempPath()).absoluteFilePath();
    setXlsxDiskReader([=](const QString &folder) {
        const bool isTemporary = QFileInfo(folder).absoluteFilePath() == system;
        return XlsxDiskRoom{isTemporary || oneDisk ? 1u : 2u, isTemporary ? temporary : target};
    });
}

// Rows whose notes run long: 序号, 单据号, 备注 of `noteChars` characters.
void fillLongNotes(DataGrid &grid, int rows, int noteChars)
{
    const QString note = QString(QStringLiteral("备注")).repeated(noteChars / 2);
    QVector<QVector<QVariant>> values(rows);
    for (int r = 0; r < rows; ++r)
        values[r] = {QStringLiteral("XS%1").arg(r, 8, 10, QLatin1Char('0')), QString(note).append(QString::number(r))};
    grid.setColumns({column(QString(), QStringLiteral("序号")), column(QStringLiteral("Billnum"), QStringLiteral("单据号")),
                     column(QStringLiteral("Memo"), QStringLiteral("备注"))});
    grid.setRows({"Billnum", "Memo"}, values);
}

} // namespace

void tst_ExcelExport::scratchPlacedByMeasure_data()
{
    QTest::addColumn<bool>("countComing"); // 导出 clicked while the count runs
    // The temporary folder has room for what a guess from three short columns
    // and the rows shown would need, not for the rows measured.
    QTest::newRow("300-character notes") << false;
    QTest::newRow("a count still coming") << true;
}

void tst_ExcelExport::scratchPlacedByMeasure()
{
    // Where the temporary folder cannot hold the scratch of the rows as
    // measured and the target's disk can, the scratch goes beside the target
    // and the export goes through.
    QFETCH(bool, countComing);
    QTemporaryDir dir;
    m_answer = dir.filePath(QStringLiteral("out.xlsx"));
    ScriptedPrompter p;
    DataGrid grid;
    int rows = 3000;
    std::shared_ptr<GatedMemoSource> source;
    if (countComing) {
        rows = 30000;
        grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
        grid.setCountAfterFirstPaint(true);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        source = std::make_shared<GatedMemoSource>(rows);
        QVERIFY(grid.setRowSource(source));
        QTRY_COMPARE(source->gates.size(), 1);
        setLongWorkShowAfterMs(0);
        setLongWorkWatcher([&](QProgressDialog *) { openGate(*source->gates.last()); });
    } else {
        fillLongNotes(grid, rows, 300);
    }
    readDisks(2 << 20, qint64(1) << 40);
    QVERIFY(ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("导出完成！")});
    XlsxReader r;
    QVERIFY(r.open(m_answer));
    QCOMPARE(r.lastRow(), XlsxTitleRows + rows);
    QCOMPARE(r.cell(XlsxTitleRows + rows, countComing ? 1 : 3),
             countComing ? QStringLiteral("m%1").arg(rows - 1)
                         : QString(QStringLiteral("备注")).repeated(150).append(QString::number(rows - 1)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xlsx"});
}

void tst_ExcelExport::scratchMovesBesideTheTarget()
{
    // Rows that outgrow the temporary folder on the way: the scratch goes on
    // beside the target with every row written so far, and the workbook
    // holds them all. The temporary folder keeps it while it has room.
    QTemporaryDir dir;
    readDisks(1 << 20, qint64(1) << 40);
    XlsxGridWriter writer;
    writer.expectRows(300);
    QCOMPARE(writer.open(dir.filePath(QStringLiteral("out.xlsx")), QStringLiteral("表"), QString(), {"备注"}),
             XlsxWriteResult::Ok);
    const auto add = [&writer](int from, int to) {
        for (int row = from; row < to; ++row)
            if (!writer.addRow({XlsxCell{XlsxCell::Text, QStringLiteral("第%1行").arg(row)}}))
                return false;
        return true;
    };
    QVERIFY(add(0, 300));
    const QString temporary = QFileInfo(QDir::tempPath()).absoluteFilePath();
    QCOMPARE(writer.scratchFolder(), temporary);
    writer.expectRows(40000); // the count came
    QVERIFY(add(300, 40000));
    QCOMPARE(writer.scratchFolder(), dir.path());
    QCOMPARE(writer.finish(), XlsxWriteResult::Ok);
    XlsxReader r;
    QVERIFY(r.open(dir.filePath(QStringLiteral("out.xlsx"))));
    QCOMPARE(r.lastRow(), XlsxTitleRows + 40000);
    for (int row : {0, 299, 300, 4095, 4096, 39999})
        QCOMPARE(r.cell(XlsxTitleRows + 1 + row, 1), QStringLiteral("第%1行").arg(row));
}

void tst_ExcelExport::roomWordsLetItRun_data()
{
    QTest::addColumn<bool>("oneDisk"); // the temporary folder on the target's disk
    QTest::newRow("two disks") << false;
    QTest::newRow("the temporary folder on the target's disk") << true;
}

void tst_ExcelExport::roomWordsLetItRun()
{
    // No disk with room: the words name a room, and that room lets the same
    // export run (on the one disk, the workbook counted in).
    QFETCH(bool, oneDisk);
    QTemporaryDir dir;
    m_answer = dir.filePath(QStringLiteral("out.xlsx"));
    DataGrid grid;
    fillLongNotes(grid, 3000, 300);
    readDisks(1 << 20, 1 << 20, oneDisk);
    qint64 asked = 0;
    {
        ScriptedPrompter p;
        QVERIFY(!ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
        static const QRegularExpression words(
            QStringLiteral("^导出失败：临时文件需要约 (\\d+) MB 的磁盘空间，没有足够的空间，没有保存。$"));
        const QRegularExpressionMatch said = words.match(p.texts().value(0));
        QVERIFY2(said.hasMatch(), qPrintable(p.texts().value(0)));
        asked = said.captured(1).toLongLong() << 20;
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    readDisks(asked, oneDisk ? asked : 1 << 20, oneDisk);
    ScriptedPrompter p;
    QVERIFY(ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("导出完成！")});
}

void tst_ExcelExport::linkAtTheName_data()
{
    QTest::addColumn<QStringList>("links"); // each link leads to the next name, the last to the clerk's file
    QTest::newRow("a link to a file in another folder") << QStringList{"link.xlsx"};
    QTest::newRow("a link to a link") << QStringList{"link.xlsx", "middle.xlsx"};
}

void tst_ExcelExport::linkAtTheName()
{
    // A symbolic link at the name: the file it leads to is replaced, the
    // link stays, and nothing is left in either folder.
    QFETCH(QStringList, links);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("books")));
    const QString file = dir.filePath(QStringLiteral("books/sales.xlsx"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    QString leadsTo = QStringLiteral("books/sales.xlsx");
    for (auto link = links.crbegin(); link != links.crend(); ++link) {
        QVERIFY(QFile::link(leadsTo, dir.filePath(*link))); // relative, as a clerk's link often is
        leadsTo = *link;
    }
    m_answer = dir.filePath(links.first());
    ScriptedPrompter p;
    DataGrid grid;
    grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
    grid.setRows({"Memo"}, {{QStringLiteral("甲")}, {QStringLiteral("乙")}});
    QVERIFY(ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString()));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("导出完成！")});
    QCOMPARE(m_opened, QStringList{m_answer});
    for (const QString &link : links)
        QVERIFY2(QFileInfo(dir.filePath(link)).isSymLink(), qPrintable(link));
    QCOMPARE(QFileInfo(m_answer).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    XlsxReader r;
    QVERIFY(r.open(file));
    QCOMPARE(r.cell(5, 1), QStringLiteral("乙"));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("books"))).entryList(QDir::Files | QDir::Hidden), QStringList{"sales.xlsx"});
    QStringList besideLinks = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    besideLinks.sort();
    QStringList expected = links;
    expected.sort();
    QCOMPARE(besideLinks, expected);
}

namespace {

// A PDF, or a two-row export, to `path`: false with the words when refused.
bool writeTo(const QString &path, bool pdf, QStringList &words)
{
    if (pdf) {
        // A print format's PDF of no pages: the same checked path as every print.
        const PrintOutcome done = exportPreparedPdf(path, PrintPageSetup{}, {}, nullptr);
        if (!done)
            words << done.words;
        return bool(done);
    }
    ScriptedPrompter p;
    DataGrid grid;
    grid.setColumns({column(QStringLiteral("Memo"), QStringLiteral("备注"))});
    grid.setRows({"Memo"}, {{QStringLiteral("甲")}, {QStringLiteral("乙")}});
    const bool done = ExportGridToExcel(&grid, QStringLiteral("标题"), QString(), QString());
    words = p.texts();
    return done;
}

// What a folder holds: each name with the link it is or the bytes and mode of its file.
QStringList folderState(const QString &folder)
{
    QStringList state;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        struct stat st{};
        ::lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &st);
        QFile file(entry.absoluteFilePath());
        const QByteArray bytes = !entry.isSymLink() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        state << QStringLiteral("%1 -> %2 %3 %4")
                     .arg(entry.fileName(), entry.isSymLink() ? QFile::symLinkTarget(entry.absoluteFilePath()) : QString(),
                          QString::number(st.st_mode & 07777, 8), QString::fromUtf8(bytes.toHex()));
    }
    return state;
}

} // namespace

void tst_ExcelExport::nameNotReplaced_data()
{
    QTest::addColumn<QString>("at");  // what is at the clerk's name
    QTest::addColumn<bool>("pdf");    // 导出PDF rather than the export
    QTest::addColumn<QString>("words"); // %1: the clerk's path
    const QString loopExport = QStringLiteral("导出失败：“%1”是一个绕回自身的链接，不指向任何文件，请另取一个文件名。");
    const QString loopPdf = QStringLiteral("打印失败：“%1”是一个绕回自身的链接，不指向任何文件，没有保存。");
    const QString readOnlyExport = QStringLiteral("导出失败：文件“%1”是只读的，不能替换，请另取一个文件名。");
    const QString readOnlyPdf = QStringLiteral("打印失败：文件“%1”是只读的，不能替换，没有保存。");
    QTest::newRow("a link to itself, export") << "self" << false << loopExport;
    QTest::newRow("a link to itself, PDF") << "self" << true << loopPdf;
    QTest::newRow("a loop of two links, export") << "loop" << false << loopExport;
    QTest::newRow("a loop of two links, PDF") << "loop" << true << loopPdf;
    QTest::newRow("a read-only file, export") << "read-only" << false << readOnlyExport;
    QTest::newRow("a read-only file, PDF") << "read-only" << true << readOnlyPdf;
}

void tst_ExcelExport::nameNotReplaced()
{
    // A name that leads to no file, or a file the clerk made read-only, is
    // refused with words, and nothing in the folder changes.
    QFETCH(QString, at);
    QFETCH(bool, pdf);
    QFETCH(QString, words);
    QTemporaryDir dir;
    m_answer = dir.filePath(pdf ? QStringLiteral("out.pdf") : QStringLiteral("out.xlsx"));
    const QString other = dir.filePath(QStringLiteral("other.xlsx"));
    if (at == QLatin1String("self")) {
        QVERIFY(QFile::link(QFileInfo(m_answer).fileName(), m_answer));
    } else if (at == QLatin1String("loop")) {
        QVERIFY(QFile::link(QFileInfo(other).fileName(), m_answer));
        QVERIFY(QFile::link(QFileInfo(m_answer).fileName(), other));
    } else {
        QFile old(m_answer);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier file");
        old.close();
        QVERIFY(QFile::setPermissions(m_answer, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    const QStringList before = folderState(dir.path());
    QStringList said;
    QVERIFY(!writeTo(m_answer, pdf, said));
    QCOMPARE(said, QStringList{words.arg(QDir::toNativeSeparators(m_answer))});
    QCOMPARE(folderState(dir.path()), before);
    QVERIFY(m_opened.isEmpty());
}

void tst_ExcelExport::newFileMode_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("older"); // the mode of the file at the name; 0: none there
    QTest::addColumn<int>("mode");
    for (const bool pdf : {false, true}) {
        const char *what = pdf ? "PDF" : "export";
        QTest::addRow("%s: a new file under umask 077", what) << pdf << 077 << 0 << 0600;
        QTest::addRow("%s: a new file under umask 022", what) << pdf << 022 << 0 << 0644;
        QTest::addRow("%s: a replaced file keeps its mode", what) << pdf << 077 << 0664 << 0664;
        QTest::addRow("%s: a replaced file keeps a narrow mode", what) << pdf << 022 << 0600 << 0600;
    }
}

void tst_ExcelExport::newFileMode()
{
    // A new file gets what any program's new file gets under the umask; a
    // replaced one keeps the mode the clerk gave it.
    QFETCH(bool, pdf);
    QFETCH(int, umask);
    QFETCH(int, older);
    QFETCH(int, mode);
    QTemporaryDir dir;
    m_answer = dir.filePath(pdf ? QStringLiteral("out.pdf") : QStringLiteral("out.xlsx"));
    const QByteArray name = QFile::encodeName(m_answer);
    if (older) {
        QFile old(m_answer);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier file");
        old.close();
        QCOMPARE(::chmod(name.constData(), mode_t(older)), 0);
    }
    const mode_t was = ::umask(mode_t(umask));
    QStringList said;
    const bool done = writeTo(m_answer, pdf, said);
    ::umask(was);
    QVERIFY2(done, qPrintable(said.join(QLatin1Char('|'))));
    struct stat st{};
    QCOMPARE(::stat(name.constData(), &st), 0);
    QCOMPARE(QString::number(st.st_mode & 07777, 8), QString::number(mode, 8));
}

int main(int argc, char **argv)
{
    // A child copy of the test: an export killed halfway.
    if (qEnvironmentVariableIsSet("EXPORT_AND_DIE_IN")) {
        QApplication app(argc, argv);
        return exportAndDie(qEnvironmentVariable("EXPORT_AND_DIE_IN"), qEnvironmentVariable("EXPORT_AND_DIE_SETTINGS"));
    }
    // A child copy of the test: an export the program quits under.
    if (qEnvironmentVariableIsSet("EXPORT_AND_QUIT_IN")) {
        QApplication app(argc, argv);
        return exportAndQuit(qEnvironmentVariable("EXPORT_AND_QUIT_IN"), qEnvironmentVariable("EXPORT_AND_QUIT_SETTINGS"),
                             qEnvironmentVariable("EXPORT_AND_QUIT_VISIBLE") == QLatin1String("1"));
    }
    // A child copy of the test: an export under a file-size limit.
    if (qEnvironmentVariableIsSet("EXPORT_UNDER_LIMIT_IN")) {
        QApplication app(argc, argv);
        return exportUnderSizeLimit(qEnvironmentVariable("EXPORT_UNDER_LIMIT_IN"),
                                    qEnvironmentVariable("EXPORT_UNDER_LIMIT_SETTINGS"),
                                    qEnvironmentVariable("EXPORT_UNDER_LIMIT_START_CODE") == QLatin1String("1"));
    }
    QApplication app(argc, argv);
    tst_ExcelExport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_excelexport.moc"
