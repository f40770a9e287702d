// How a grid falls onto printed pages: the plan alone, then the pages the
// printer prepares for a real grid, and that preview and PDF keep to them;
// a long grid laid out in one pass, its pages drawn when they are shown.
#include "platform/gridpageplan.h"
#include "platform/programsettings.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridpreview.h"
#include "platform/windows/gridprinter.h"
#include "platform/windows/longwork.h"
#include "platform/windows/printing/printpaper.h"
#include "support/guitest.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// QtTest runs these private slots in the order declared, calling initTestCase once before them all
// and cleanup after each test, wherever those two stand in the list; the tests go from the page
// plan built alone by PlanGridPages, through the plans GridPrinter prepares for real grids, to the
// PDF and preview drawn from those plans.
class tst_GridPrinter : public QObject
{
    Q_OBJECT
private slots:
    void columnPages_data();
    void columnPages();
    void shrunkToThePage_data();
    void shrunkToThePage();
    void columnWidths_data();
    void columnWidths();
    void rowPages_data();
    void rowPages();
    void preparedPages_data();
    void preparedPages();
    void pdfAndPreviewFollowThePlan_data();
    void pdfAndPreviewFollowThePlan();
    void pdfTextIsTheDrawnText();
    void shrunkGridFillsThePageWidth();
    void widestTextsAsLaidOut();
    void previewDrawsThePlansPages();
    void longGridLaidOutInOnePass();
    void cancelledPassShowsNoPreview();
    void cancelledPdfLeavesNoFile_data();
    void cancelledPdfLeavesNoFile();
    void initTestCase();
    void cleanup();

private:
    // Kept for the whole run so the settings file that initTestCase points the program at lives in
    // a folder of its own, removed with the test object.
    QTemporaryDir m_settings;
};

namespace {

// An A4 sheet less 10 mm margins.
const QSizeF a4Area(190, 277);

// Each width becomes a PagePlanColumn whose id is its index and whose third field is 8, on an A4
// sheet less 10 mm margins. With header 10, rows 5 and footer 5, a portrait page holds (277 − 10 −
// 5 − 5) / 5 = 51.4, so 51 rows under the titles row; a landscape one (190 high) holds 34.
PagePlanInput planInput(const QList<double> &widths, int keys = 0)
{
    PagePlanInput in;
    for (int i = 0; i < widths.size(); ++i)
        in.columns << PagePlanColumn{i, widths[i], 8};
    in.keyColumns = keys;
    // Ten rows fit on one page in either orientation, so the column tests see a single run of
    // rows.
    in.rowCount = 10;
    in.portraitArea = a4Area;
    in.headerHeightMm = 10;
    in.textLineHeightMm = 5;
    in.gapBelowTextLinesMm = 1;
    in.rowHeightMm = 5;
    in.pageFooterHeightMm = 5;
    return in;
}

// Every page of a plan, in print order.
QList<GridPage> pagesOf(const GridPagePlan &plan)
{
    // Pages come out in print order: the column pages of one run of rows, then those of the next.
    QList<GridPage> pages;
    for (int k = 0; k < plan.pageCount(); ++k)
        pages << plan.page(k);
    return pages;
}

// The columns of the first run of rows, page by page: "0,1,2|0,1,3".
QString columnRuns(const GridPagePlan &plan)
{
    QStringList pages;
    for (const GridPage &page : pagesOf(plan)) {
        // Only the first run of rows is kept, so the string has one entry per column page, not one
        // per page.
        if (page.rowPage != 0)
            continue;
        QStringList ids;
        for (const PlacedColumn &c : page.columns)
            ids << QString::number(c.id);
        pages << ids.join(u',');
    }
    return pages.join(u'|');
}

// Every page: its run of rows as "first+count", L when it carries the text
// lines, F the sum row: "0+10L 10+3F".
QString rowRuns(const GridPagePlan &plan)
{
    // Each page is listed, so a run of rows split into two column pages shows up twice in a row,
    // as in "0+49L 0+49L".
    QStringList pages;
    for (const GridPage &page : pagesOf(plan))
        pages << QStringLiteral("%1+%2%3%4")
                     .arg(page.firstRow)
                     .arg(page.rowCount)
                     .arg(page.textLines ? QStringLiteral("L") : QString())
                     .arg(page.footerRow ? QStringLiteral("F") : QString());
    return pages.join(u' ');
}

// The columns of the goods list, 22 of them, with a few rows; a row-number
// column before them as a bill has.
void goodsGrid(DataGrid &grid, int rows = 3, bool rowNumbers = false)
{
    // The second of each pair is the width handed to plainColumn; the fields are named f0 to f21
    // below in this same order.
    const QList<std::pair<const char *, int>> titles = {
        {"商品编码", 90},   {"商品名称", 140},  {"规格型号", 90},   {"单位", 50},       {"类别编码", 70},
        {"类别", 90},       {"最低库存", 70},   {"最高库存", 70},   {"条形码", 100},    {"产地", 80},
        {"货位", 60},       {"仓库编码", 70},   {"默认仓库", 90},   {"备注", 120},      {"进货参考价", 80},
        {"零售参考价", 80}, {"批发参考价", 80}, {"会员客户价", 80}, {"一级客户价", 80}, {"二级客户价", 80},
        {"三级客户价", 80}, {"禁用", 40}};
    QList<GridColumn> columns;
    // The row-number column has no field and goes first, so every column after it takes an id one
    // higher; this is why the numbered runs repeat 0, 1 and 2 rather than 0 and 1.
    if (rowNumbers) {
        GridColumn number = plainColumn({}, QStringLiteral("序号"), 40);
        number.rowNumber = true;
        columns << number;
    }
    QStringList fields;
    for (int i = 0; i < titles.size(); ++i) {
        fields << QStringLiteral("f%1").arg(i);
        columns << plainColumn(fields.last(), QString::fromUtf8(titles[i].first), titles[i].second);
    }
    grid.setColumns(columns);
    QVector<QVector<QVariant>> data;
    // Each cell holds "row-column", for example "2-13", so every text is short and no cell widens
    // its column much.
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        for (int i = 0; i < titles.size(); ++i)
            row << QStringLiteral("%1-%2").arg(r).arg(i);
        data << row;
    }
    grid.setRows(fields, data);
}

// The first 14 columns of the goods list: a little wider than a landscape page.
void wideGrid(DataGrid &grid, int rows)
{
    goodsGrid(grid, rows);
    // Logical columns 14 to 21 are hidden, leaving the first 14 of the goods list visible.
    for (int logical = 14; logical < grid.columnCount(); ++logical)
        grid.setColumnVisible(logical, false);
}

// A code and a remark longer than their columns.
void longCellGrid(DataGrid &grid)
{
    // One row whose remark is 100 characters long, far more than its column, so the printer must
    // widen the column up to its limit.
    grid.setColumns({plainColumn("a", QStringLiteral("编码"), 40), plainColumn("b", QStringLiteral("备注"), 60)});
    grid.setRows({QStringLiteral("a"), QStringLiteral("b")},
                 {{QStringLiteral("GS0000000001"), QStringLiteral("很长的备注").repeated(20)}});
}

// A few narrow columns with long titles.
void narrowGrid(DataGrid &grid)
{
    // Titles of up to five characters over columns 30 wide, so the printed columns must grow to
    // their titles.
    grid.setColumns({plainColumn("a", QStringLiteral("编码"), 50), plainColumn("b", QStringLiteral("进货参考价"), 30),
                     plainColumn("c", QStringLiteral("会员客户价"), 30), plainColumn("d", QStringLiteral("信誉额度"), 40)});
    grid.setRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
                 {{QStringLiteral("G1"), 1, 2, 3}});
}

// Numbered rows (n, and a code made of it) read in blocks, each read
// noted; a read may take a while, as a statement's does.
class NumberedSource : public RowSource
{
public:
    // readMs is slept before every fetch, slowing a read enough that a cancel lands while it is
    // still going.
    explicit NumberedSource(int rows, int readMs = 0) : m_rows(rows), m_readMs(readMs) {}
    QList<QPair<int, int>> reads; // offset and rows of each read
    QStringList fields() override { return {QStringLiteral("n"), QStringLiteral("code")}; }
    int count() override { return m_rows; }
    bool fetch(int offset, int limit, QVector<QVector<QVariant>> &rows) override
    {
        // The sleep comes before the rows are made, so every block, including a last short one,
        // costs the same delay.
        if (m_readMs > 0)
            QThread::msleep(m_readMs);
        const int end = qMin(m_rows, offset + limit);
        // The count noted is clamped at the end: with 100 rows, fetch(90, 50) notes (90, 10), and
        // a fetch starting past the end notes zero rows.
        reads.append({offset, qMax(0, end - offset)});
        for (int i = offset; i < end; ++i)
            rows.append(QVector<QVariant>{i, QStringLiteral("GS%1").arg(i, 6, 10, QLatin1Char('0'))});
        return true;
    }
    QVector<double> sums(const QStringList &f) override { return QVector<double>(f.size(), 0.0); }
    bool setOrder(const QString &, Order) override { return false; }
    int positionOf(const QString &, const QVariant &key) override { return key.toInt(); }
    void refresh() override {}
    void release() override {}
    QString lastError() const override { return {}; }
    // The sum of all rows fetched since reads was last cleared, repeated rows counted again, so a
    // second pass over the rows shows up as a total above the row count.
    int rowsRead() const
    {
        int n = 0;
        for (const auto &read : reads)
            n += read.second;
        return n;
    }

private:
    int m_rows;
    int m_readMs;
};

// A grid over numbered rows left in their source: a row-number column, the
// number and its code.
std::shared_ptr<NumberedSource> numberedGrid(DataGrid &grid, int rows, int readMs = 0)
{
    // With the whole-read limit at 100, a grid of more rows is left in its source and read on
    // demand, as longGridLaidOutInOnePass checks; cleanup sets the limit back to 0.
    setWholeReadLimit(100);
    // A row-number column with no field first, so the number column has id 1 and the code id 2.
    GridColumn number = plainColumn({}, QStringLiteral("序号"), 40);
    number.rowNumber = true;
    grid.setColumns({number, plainColumn("n", QStringLiteral("数量"), 60), plainColumn("code", QStringLiteral("商品编码"), 80)});
    auto source = std::make_shared<NumberedSource>(rows, readMs);
    grid.setRowSource(source);
    return source;
}

// The page on screen, as the preview painted it.
QImage shownPage(GridPreview *preview)
{
    // An empty image when the preview has no child named "page", so a comparison against a drawn
    // page then fails instead of crashing.
    auto *sheet = preview->findChild<QWidget *>(QStringLiteral("page"));
    if (!sheet)
        return {};
    // Only the contents rect is grabbed, leaving out the widget's frame, and it is turned into one
    // format before the tests compare it with the printer's images.
    return sheet->grab(sheet->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A4 less 10 mm on every side is the 190 by 277 mm area that a4Area describes, so the plans of
// real grids can be checked against the same numbers.
void pdfPrinter(QPrinter &printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

} // namespace

void tst_GridPrinter::columnPages_data()
{
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("forced"); // -1 none, else a PageOrientation
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("runs");

    const int portrait = int(PageOrientation::Portrait);
    const int landscape = int(PageOrientation::Landscape);
    // 5 × 30 = 150 mm fits the 190 mm portrait width.
    QTest::newRow("fits portrait") << QList<double>{30, 30, 30, 30, 30} << 2 << -1 << portrait << "0,1,2,3,4";
    // 95 + 95 = 190 mm equals the portrait width exactly, so the sum may reach the edge without
    // turning the page.
    QTest::newRow("just fits portrait") << QList<double>{95, 95} << 1 << -1 << portrait << "0,1";
    // 8 × 30 = 240 mm is wider than 190 but within 277, so the page turns to landscape and stays
    // whole.
    QTest::newRow("wider than portrait")
        << QList<double>(8, 30) << 2 << -1 << landscape << "0,1,2,3,4,5,6,7";
    // 12 × 40 = 480 mm: six columns (240 mm) on the first page, then each page repeats the two key
    // columns (80 mm) and adds four more (240 mm), since a fifth would make 280 mm, over 277.
    QTest::newRow("wider than landscape: code and name on every page")
        << QList<double>(12, 40) << 2 << -1 << landscape << "0,1,2,3,4,5|0,1,6,7,8,9|0,1,10,11";
    // Without key columns each page simply takes six columns of 40 mm.
    QTest::newRow("wider than landscape, no key column")
        << QList<double>(12, 40) << 0 << -1 << landscape << "0,1,2,3,4,5|6,7,8,9,10,11";
    // Two key columns would take 200 mm, more than half of 277, so only column 0 is repeated: 0
    // and 1 fill the first page, then 0 beside each of the others.
    QTest::newRow("keys wider than half a page: fewer repeated")
        << QList<double>{100, 100, 100, 100} << 2 << -1 << landscape << "0,1|0,2|0,3";
    // Kept in portrait, 190 mm holds six columns of 30 mm (180), then key column 0 with the last
    // two.
    QTest::newRow("turned to portrait by the user")
        << QList<double>(8, 30) << 1 << portrait << portrait << "0,1,2,3,4,5|0,6,7";
    // A 400 mm column is cut to what remains beside the key column, so it still gets a page of its
    // own with column 0.
    QTest::newRow("one column wider than a page is cut to it")
        << QList<double>{30, 400, 30} << 1 << -1 << landscape << "0,1|0,2";
}

void tst_GridPrinter::columnPages()
{
    QFETCH(QList<double>, widths);
    QFETCH(int, keys);
    QFETCH(int, forced);
    QFETCH(int, orientation);
    QFETCH(QString, runs);

    PagePlanInput in = planInput(widths, keys);
    // Without a forced orientation, in.orientation keeps whatever PagePlanInput sets by default.
    if (forced >= 0)
        in.orientation = PageOrientation(forced);
    const GridPagePlan plan = PlanGridPages(in);
    QCOMPARE(int(plan.orientation), orientation);
    QCOMPARE(columnRuns(plan), runs);
    QCOMPARE(plan.pageCount(), plan.rowPages * plan.columnPages);
    for (const GridPage &page : pagesOf(plan)) {
        // The last placed column is the right-most one; the 1e-6 allows for rounding in the sums
        // of widths.
        const PlacedColumn &last = page.columns.last();
        QVERIFY2(last.xMm + last.widthMm <= plan.area.width() + 1e-6, "a page runs off the paper");
    }
}

void tst_GridPrinter::shrunkToThePage_data()
{
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<double>("smallest");
    QTest::addColumn<int>("forced"); // -1 none, else a PageOrientation
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("runs");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("firstPageRows"); // of 100

    // A landscape page is 277 mm wide, 190 high: under the title (10), the
    // footer (5) and the titles row, 34 rows of 5 mm, more when shrunk.
    const int portrait = int(PageOrientation::Portrait);
    const int landscape = int(PageOrientation::Landscape);
    // The smallest scale used by most rows; 414 mm scaled to 277 gives 0.669, just above it.
    const double twoThirds = 2.0 / 3;
    // 10 × 30 = 300 mm scales by 277 / 300 ≈ 0.923; rows become 4.62 mm, and (190 − 10 − 5) / 4.62
    // ≈ 37.9 rows less the titles row leaves 36.
    QTest::newRow("a little wider than landscape: one page, shrunk")
        << QList<double>(10, 30) << twoThirds << -1 << landscape << "0,1,2,3,4,5,6,7,8,9" << 277.0 / 300 << 36;
    // 12 × 34.5 = 414 mm, scale 277 / 414 ≈ 0.669: rows of 3.35 mm give 175 / 3.35 − 1 ≈ 51.3, so
    // 51.
    QTest::newRow("half as wide again: still one page")
        << QList<double>(12, 34.5) << twoThirds << -1 << landscape << "0,1,2,3,4,5,6,7,8,9,10,11" << 277.0 / 414
        << 51;
    // 480 mm would need 0.577, below two thirds, so the plan splits into column pages at full
    // size, as in columnPages.
    QTest::newRow("wider than that: column pages as before")
        << QList<double>(12, 40) << twoThirds << -1 << landscape << "0,1,2,3,4,5|0,1,6,7,8,9|0,1,10,11" << 1.0 << 34;
    // At a smallest scale of 1, nine columns (270 mm) fill the landscape page and the tenth goes
    // beside the two keys.
    QTest::newRow("no shrinking allowed: column pages")
        << QList<double>(10, 30) << 1.0 << -1 << landscape << "0,1,2,3,4,5,6,7,8|0,1,9" << 1.0 << 34;
    // 240 mm could shrink onto portrait at 0.79, but landscape holds it whole at full size, so the
    // page is turned instead.
    QTest::newRow("wider than portrait: turned, not shrunk")
        << QList<double>(8, 30) << twoThirds << -1 << landscape << "0,1,2,3,4,5,6,7" << 1.0 << 34;
    // Forced portrait, 240 mm shrinks by 190 / 240 ≈ 0.792; rows of 3.96 mm give (277 − 15) / 3.96
    // − 1 ≈ 65.2, so 65.
    QTest::newRow("turned to portrait by the user: shrunk to its width")
        << QList<double>(8, 30) << twoThirds << portrait << portrait << "0,1,2,3,4,5,6,7" << 190.0 / 240 << 65;
    // 150 mm is narrower than portrait; the scale stays 1 rather than growing to fill 190.
    QTest::newRow("narrower than the page: never enlarged")
        << QList<double>(5, 30) << twoThirds << -1 << portrait << "0,1,2,3,4" << 1.0 << 51;
}

// A grid a little wider than the page prints whole on it, smaller; only a
// far wider one is split into column pages.
void tst_GridPrinter::shrunkToThePage()
{
    QFETCH(QList<double>, widths);
    QFETCH(double, smallest);
    QFETCH(int, forced);
    QFETCH(int, orientation);
    QFETCH(QString, runs);
    QFETCH(double, scale);
    QFETCH(int, firstPageRows);

    // Two key columns and 100 rows, so the first page's count shows how far shrinking deepens a
    // page.
    PagePlanInput in = planInput(widths, 2);
    in.smallestScale = smallest;
    in.rowCount = 100;
    if (forced >= 0)
        in.orientation = PageOrientation(forced);
    const GridPagePlan plan = PlanGridPages(in);
    QCOMPARE(int(plan.orientation), orientation);
    QCOMPARE(columnRuns(plan), runs);
    QVERIFY2(qAbs(plan.scale - scale) < 1e-9, qPrintable(QString::number(plan.scale)));
    QCOMPARE(plan.page(0).rowCount, firstPageRows);
    for (const GridPage &page : pagesOf(plan)) {
        // Every column at the same share of its width, and the rows within the page.
        for (const PlacedColumn &c : page.columns)
            QVERIFY(qAbs(c.widthMm - widths[c.id] * plan.scale) < 1e-9);
        const PlacedColumn &last = page.columns.last();
        QVERIFY2(last.xMm + last.widthMm <= plan.area.width() + 1e-6, "a page runs off the paper");
        // The titles row, the page's rows and the sum row if it carries one, each at the scaled
        // row height, below the page's grid top.
        const double bottom = page.gridTopMm + (page.rowCount + 1 + (page.footerRow ? 1 : 0)) * in.rowHeightMm * plan.scale;
        QVERIFY2(bottom <= plan.area.height() - in.pageFooterHeightMm + 1e-6, "rows run into the page footer");
    }
}

void tst_GridPrinter::columnWidths_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("title");
    QTest::addColumn<double>("text");
    QTest::addColumn<double>("printed");

    // Cells have 1 mm on either side; texts widen a column up to 60 mm.
    QTest::newRow("as the grid shows it") << 30.0 << 8.0 << 10.0 << 30.0;
    // A column narrower than its 15 mm title grows to 15 + 1 + 1 = 17 mm.
    QTest::newRow("widened to its title") << 10.0 << 15.0 << 0.0 << 17.0;
    // 25 mm of text plus 2 mm of padding gives 27 mm.
    QTest::newRow("widened to its longest text") << 20.0 << 8.0 << 25.0 << 27.0;
    // 200 mm of text would give 202 mm, but a text widens a column only to 60 mm.
    QTest::newRow("a long text widens it up to the limit") << 20.0 << 8.0 << 200.0 << 60.0;
    // The limit caps how far a text widens a column and never narrows one: an 80 mm column stays
    // 80.
    QTest::newRow("a column wider than the limit keeps its width") << 80.0 << 8.0 << 200.0 << 80.0;
    // Titles are not capped: 70 + 2 = 72 mm, past the 60 mm limit.
    QTest::newRow("a long title passes the limit") << 20.0 << 70.0 << 0.0 << 72.0;
}

void tst_GridPrinter::columnWidths()
{
    QFETCH(double, width);
    QFETCH(double, title);
    QFETCH(double, text);
    QFETCH(double, printed);

    // A single column, so the first placed column of page 0 is the one under test.
    PagePlanInput in = planInput({width});
    in.columns[0].titleWidthMm = title;
    in.columns[0].textWidthMm = text;
    const GridPagePlan plan = PlanGridPages(in);
    // QCOMPARE on doubles compares fuzzily, so the widths computed with padding match without an
    // explicit tolerance.
    QCOMPARE(plan.page(0).columns.first().widthMm, printed);
}

void tst_GridPrinter::rowPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("footer");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("columnPages");
    QTest::addColumn<QString>("pages");

    // 277 mm less title 10, footer 5 and the titles row 5: 51 rows of 5 mm, 49 under two text lines.
    QTest::newRow("no rows") << 0 << false << 0 << 1 << "0+0";
    // Even with no rows the plan has one page, here carrying the sum row.
    QTest::newRow("no rows, sum row") << 0 << true << 0 << 1 << "0+0F";
    // 51 rows fill a portrait page exactly, so the sum row gets a page of its own starting at row
    // 51 with no rows.
    QTest::newRow("a full page, sum row on its own page") << 51 << true << 0 << 1 << "0+51 51+0F";
    // 60 rows: 51 on the first page, the other 9 with the sum row under them.
    QTest::newRow("sum row under the last rows") << 60 << true << 0 << 1 << "0+51 51+9F";
    // Two text lines of 5 mm with no gap take 10 mm, leaving room for 49 rows; later pages carry
    // no text lines and hold the remaining 11.
    QTest::newRow("text lines on the first page only") << 60 << false << 2 << 1 << "0+49L 49+11";
    // 12 × 25 = 300 mm in portrait: seven columns (175 mm) then five, so each run of rows is
    // printed on two column pages, one after the other.
    QTest::newRow("column pages of one run of rows together")
        << 60 << true << 2 << 2 << "0+49L 0+49L 49+11F 49+11F";
}

void tst_GridPrinter::rowPages()
{
    QFETCH(int, rows);
    QFETCH(bool, footer);
    QFETCH(int, lines);
    QFETCH(int, columnPages);
    QFETCH(QString, pages);

    // A portrait page holds 5 columns of 30 mm, 12 of 25 mm take two.
    PagePlanInput in = columnPages == 1 ? planInput(QList<double>(5, 30)) : planInput(QList<double>(12, 25));
    in.rowCount = rows;
    in.footerRow = footer;
    in.textLines = lines;
    // With no gap the two text lines cost exactly 10 mm, which is what turns 51 rows into 49.
    in.gapBelowTextLinesMm = 0;
    // Forced portrait, so a 300 mm grid is neither turned nor shrunk and the counts above hold.
    in.orientation = PageOrientation::Portrait;
    const GridPagePlan plan = PlanGridPages(in);
    QCOMPARE(plan.columnPages, columnPages);
    QCOMPARE(rowRuns(plan), pages);
}

void tst_GridPrinter::preparedPages_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<double>("screenPoints");
    QTest::addColumn<double>("printPoints");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("runs");

    const int portrait = int(PageOrientation::Portrait);
    const int landscape = int(PageOrientation::Landscape);
    // 9 pt on screen prints at 9 pt; the narrow columns widen to their titles yet all four still
    // fit portrait.
    QTest::newRow("narrow columns widen to their titles") << "narrow" << 9.0 << 9.0 << portrait << "0,1,2,3";
    // 6 pt on screen is raised to 8 pt for print.
    QTest::newRow("small screen text prints at 8 pt") << "narrow" << 6.0 << 8.0 << portrait << "0,1,2,3";
    // Logical column 2 hidden and column 1 moved to the front, so the pages follow the visual
    // order 1, 0, 3.
    QTest::newRow("hidden and moved columns") << "moved" << 9.0 << 9.0 << portrait << "1,0,3";
    QTest::newRow("cells widen their columns") << "long" << 9.0 << 9.0 << portrait << "0,1";
    // 22 columns over two landscape pages, code and name (ids 0 and 1) repeated on the second.
    QTest::newRow("goods list: code and name on every page")
        << "goods" << 9.0 << 9.0 << landscape
        << "0,1,2,3,4,5,6,7,8,9,10,11|0,1,12,13,14,15,16,17,18,19,20,21";
    // With the row-number column first, ids 0 to 2 (number, code and name) are repeated and the
    // grid needs three pages.
    QTest::newRow("row numbers repeated with code and name")
        << "numbered" << 9.0 << 9.0 << landscape
        << "0,1,2,3,4,5,6,7,8,9,10,11,12|0,1,2,13,14,15,16,17,18,19,20,21|0,1,2,22";
    // The 14 visible columns are a little wider than landscape, so they print on one page at a
    // smaller scale.
    QTest::newRow("a little wider than landscape: one page, shrunk")
        << "wide" << 9.0 << 9.0 << landscape << "0,1,2,3,4,5,6,7,8,9,10,11,12,13";
}

void tst_GridPrinter::preparedPages()
{
    QFETCH(QString, grid);
    QFETCH(double, screenPoints);
    QFETCH(double, printPoints);
    QFETCH(int, orientation);
    QFETCH(QString, runs);

    DataGrid view;
    QFont font = view.font();
    font.setPointSizeF(screenPoints);
    view.setFont(font);
    // The grid name picks the builder; "moved" starts from the narrow grid and then changes its
    // columns.
    if (grid == QLatin1String("goods") || grid == QLatin1String("numbered")) {
        goodsGrid(view, 3, grid == QLatin1String("numbered"));
    } else if (grid == QLatin1String("wide")) {
        wideGrid(view, 3);
    } else if (grid == QLatin1String("long")) {
        longCellGrid(view);
    } else {
        narrowGrid(view);
        if (grid == QLatin1String("moved")) {
            // Column 2 is hidden first; moveColumnTo then puts logical column 1 at the front.
            view.setColumnVisible(2, false);
            view.moveColumnTo(1, 0);
        }
    }
    GridPrinter printer;
    printer.setGrid(&view);
    // printPointSize is the text size the pages are laid out at: the screen size, or 8 when the
    // screen text is smaller.
    QCOMPARE(printer.printPointSize(), printPoints);
    QPrinter paper(QPrinter::HighResolution);
    pdfPrinter(paper);
    const GridPagePlan plan = printer.preparePages(&paper);
    QCOMPARE(int(plan.orientation), orientation);
    QCOMPARE(columnRuns(plan), runs);

    // Shrunk only onto a single column page, its text still 6.5 pt or larger.
    QCOMPARE(plan.scale < 1, grid == QLatin1String("wide"));
    // Shrinking is used only for a grid that then fits on a single column page.
    QVERIFY(plan.scale == 1 || plan.columnPages == 1);
    // A 9 pt grid may shrink no further than 6.5 / 9 ≈ 0.72.
    QVERIFY(printPoints * plan.scale >= 6.5 - 1e-9);

    // No title wider than its column, at the size the pages print (a shrunk
    // grid's text shrinks with its columns).
    const QFontMetricsF metrics(GridPrinter::songtiFont(printPoints), &paper);
    // The metrics measure at the paper's resolution, so a horizontal advance divided by this gives
    // millimetres.
    const double pxPerMm = paper.resolution() / 25.4;
    for (const GridPage &page : pagesOf(plan)) {
        for (const PlacedColumn &c : page.columns) {
            // The metrics are for unshrunk print text, so the placed width is divided by the scale
            // to measure both at the same size.
            const double width = c.widthMm / plan.scale;
            const double title = metrics.horizontalAdvance(view.column(c.id).title) / pxPerMm;
            QVERIFY2(width >= title + 2 * plan.input.cellPaddingMm - 1e-6, qPrintable(view.column(c.id).title));
            // Never narrower than the grid shows it, in print-size text.
            QVERIFY(width >= view.columnWidthPx(c.id) * 25.4 / 96 * printPoints / screenPoints - 0.5);
            // Every cell whole, unless its column reached the limit.
            for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r) {
                // The text is the one the grid model displays, so formatting applied on screen is
                // measured as printed.
                const double text = metrics.horizontalAdvance(view.gridModel()->displayText(r, c.id)) / pxPerMm;
                // A column that reached the text limit may still hold a longer text; that text is
                // then cut, not the check failed.
                QVERIFY2(width >= text + 2 * plan.input.cellPaddingMm - 1e-6 ||
                             width >= plan.input.widestTextMm - 1e-6,
                         qPrintable(view.gridModel()->displayText(r, c.id)));
            }
        }
    }
}

void tst_GridPrinter::pdfAndPreviewFollowThePlan_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("pages");

    // One narrow row fits a single portrait page.
    QTest::newRow("narrow grid") << "narrow" << 1 << int(PageOrientation::Portrait) << 1;
    // Three goods rows fit one run of rows, spread over two landscape column pages.
    QTest::newRow("goods list, a few rows") << "goods" << 3 << int(PageOrientation::Landscape) << 2;
    // 40 goods rows need two runs of rows, so 2 × 2 = 4 pages.
    QTest::newRow("goods list, two runs of rows") << "goods" << 40 << int(PageOrientation::Landscape) << 4;
    // The wide grid shrinks onto a single landscape page.
    QTest::newRow("a little wider than landscape, shrunk") << "wide" << 3 << int(PageOrientation::Landscape) << 1;
}

void tst_GridPrinter::pdfAndPreviewFollowThePlan()
{
    QFETCH(QString, grid);
    QFETCH(int, rows);
    QFETCH(int, orientation);
    QFETCH(int, pages);

    DataGrid view;
    QFont font = view.font();
    font.setPointSizeF(9);
    view.setFont(font);
    if (grid == QLatin1String("goods"))
        goodsGrid(view, rows);
    else if (grid == QLatin1String("wide"))
        wideGrid(view, rows);
    else
        narrowGrid(view);
    GridPrinter printer;
    printer.setGrid(&view);
    printer.setTitle(QStringLiteral("商 品 资 料"));
    QPrinter paper(QPrinter::HighResolution);
    pdfPrinter(paper);
    const GridPagePlan plan = printer.preparePages(&paper);
    QCOMPARE(int(plan.orientation), orientation);
    QCOMPARE(plan.pageCount(), pages);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    // printToPdf lays the grid out again itself, so the page count found in the file also checks
    // that it keeps to the plan prepared above.
    QVERIFY(printer.printToPdf(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    // Each page object is "/Type /Page"; the lookahead skips "/Type /Pages", the page tree.
    QCOMPARE(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), pages);
    // A4 turned: 842 points wide, 595 high.
    const bool landscape = orientation == int(PageOrientation::Landscape);
    // A4 is 297 by 210 mm, 841.9 by 595.3 points, written 842 and 595; the optional ".0" allows
    // either way of writing the numbers.
    const QString sheet = landscape ? QStringLiteral("842(\\.0*)? 595") : QStringLiteral("595(\\.0*)? 842");
    QCOMPARE(pdf.count(QRegularExpression(QStringLiteral("/MediaBox \\[0 0 %1(\\.0*)?\\]").arg(sheet))), pages);

    // The preview opens on the plan; turned by hand, it shows the plan for the turned paper.
    const PageOrientation other = landscape ? PageOrientation::Portrait : PageOrientation::Landscape;
    // The plan for the other orientation, which the preview must show once its orientation is
    // turned by hand.
    const int turnedPages = printer.preparePages(&paper, other).pageCount();
    int previewPages = -1;
    int previewTurnedPages = -1;
    PageOrientation previewOrientation = other;
    whenModal<GridPreview>(
        [&](GridPreview *preview) {
            previewPages = preview->pageCount();
            previewOrientation = preview->orientation();
            // The preview's actions are named "portrait" and "landscape"; triggering the one not
            // in use turns the paper.
            preview->findChild<QAction *>(landscape ? QStringLiteral("portrait") : QStringLiteral("landscape"))->trigger();
            previewTurnedPages = preview->pageCount();
            preview->reject();
        },
        5000);
    printer.preview(nullptr);
    QCOMPARE(previewPages, pages);
    QCOMPARE(int(previewOrientation), orientation);
    QCOMPARE(previewTurnedPages, turnedPages);
}

void tst_GridPrinter::pdfTextIsTheDrawnText()
{
    // pdftotext turns the PDF's text back into characters, showing what a reader copying from the
    // file would get.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    DataGrid view;
    view.setColumns({plainColumn("a", QStringLiteral("单据编号"), 140), plainColumn("b", QStringLiteral("商品编码"), 70),
                     plainColumn("c", QStringLiteral("商品名称"), 90), plainColumn("d", QStringLiteral("金额"), 70)});
    view.setRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
                 {{QStringLiteral("XSCK202612140002"), QStringLiteral("GS0003"), QStringLiteral("牛肉干1L"),
                   QStringLiteral("128.50")}});
    GridPrinter printer;
    printer.setGrid(&view);
    printer.setTitle(QStringLiteral("销售明细表"));
    printer.setTextLines({QStringLiteral("日期范围：2026-12-01 至 2026-12-14")});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    QVERIFY(printer.printToPdf(pdf));

    QProcess p;
    p.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Title, text line, column titles and cells are each checked, so no drawn part is missing from
    // the PDF's text.
    for (const QString &drawn : {QStringLiteral("销售明细表"), QStringLiteral("日期范围：2026-12-01"),
                                 QStringLiteral("单据编号"), QStringLiteral("XSCK202612140002"),
                                 QStringLiteral("GS0003"), QStringLiteral("牛肉干1L"), QStringLiteral("金额"),
                                 QStringLiteral("128.50")})
        QVERIFY2(text.contains(drawn), qPrintable(drawn + QStringLiteral(" not in: ") + text));
    // Kangxi and CJK radicals look like 日, 金, 牛 but are other characters.
    for (const QChar c : text)
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(text));
}

// Drawn, a shrunk grid's lines end at the page's right edge and its rows are
// as high as the plan made them.
void tst_GridPrinter::shrunkGridFillsThePageWidth()
{
    DataGrid view;
    QFont font = view.font();
    font.setPointSizeF(9);
    view.setFont(font);
    wideGrid(view, 5);
    GridPrinter printer;
    printer.setGrid(&view);
    printer.setTitle(QStringLiteral("商 品 资 料"));
    QPrinter paper(QPrinter::HighResolution);
    pdfPrinter(paper);
    const GridPagePlan plan = printer.preparePages(&paper);
    // One page at a scale below 1, as preparedPages found for the wide grid.
    QCOMPARE(plan.pageCount(), 1);
    QVERIFY(plan.scale < 1);

    // At 150 dpi a millimetre is about 5.9 px, so 2 px of tolerance below is about a third of a
    // millimetre.
    const int dpi = 150;
    // The page image includes the 10 mm margins, which is why margin is added to every position
    // below.
    const QImage image = printer.pageImage(plan, 0, dpi);
    // When the variable names a folder, the image is saved there to be looked at; otherwise
    // nothing is written.
    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        image.save(QDir(shots).filePath(QStringLiteral("grid-shrunk-to-the-page.png")));
    const double pxPerMm = dpi / 25.4;
    const double margin = GridPrinter::marginMm * pxPerMm;
    // The grid's top line, in pixels from the image's top edge.
    const double top = margin + plan.page(0).gridTopMm * pxPerMm;
    // The bottom line lies below the titles row and the page's rows, each at the scaled row
    // height.
    const double bottom = top + (plan.page(0).rowCount + 1) * plan.input.rowHeightMm * plan.scale * pxPerMm;
    // The ink between the grid's top and bottom lines, and below them up to the page footer.
    int right = -1, lowest = -1;
    // Scanning starts just under the top line and stops above the page footer, so the footer's
    // text never counts as ink.
    for (int y = int(top) + 1; y < image.height() - int(margin + plan.input.pageFooterHeightMm * pxPerMm); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Pixels darker than mid grey count as ink; anti-aliased edges lighter than that are
            // left out.
            if (qGray(image.pixel(x, y)) < 128) {
                lowest = y;
                // Only ink above the bottom line counts toward the right edge, so text drawn below
                // the grid cannot move it.
                if (y < bottom - 1)
                    right = std::max(right, x);
            }
        }
    }
    // The right edge of the printable area in pixels, where the shrunk grid's lines should end.
    const double edge = margin + plan.area.width() * pxPerMm;
    // The right-most ink must sit within 2 px of that edge.
    QVERIFY2(qAbs(right - edge) <= 2, qPrintable(QStringLiteral("%1 against %2").arg(right).arg(edge)));
    QVERIFY2(qAbs(lowest - bottom) <= 2, qPrintable(QStringLiteral("%1 against %2").arg(lowest).arg(bottom)));
}

void tst_GridPrinter::initTestCase()
{
    setProgramSettingsFile(m_settings.filePath(QStringLiteral("settings.ini"))); // folders of print temporaries
}

// Undoes what single tests change, so every test starts from the same global print settings.
void tst_GridPrinter::cleanup()
{
    // 0 turns the whole-read limit set by numberedGrid off again.
    setWholeReadLimit(0);
    // Clears any watcher whose captured references would point at a finished test's locals.
    setLongWorkWatcher({});
    setLongWorkShowAfterMs(400);
}

// The pass measures few texts one by one: every column is still as wide as
// its widest text laid out whole, or at the limit a text may widen it to.
void tst_GridPrinter::widestTextsAsLaidOut()
{
    // A row-number column first, with no field, so the eleven columns have ten fields.
    DataGrid view;
    GridColumn number = plainColumn({}, QStringLiteral("序号"), 30);
    number.rowNumber = true;
    GridColumn flag = plainColumn("flag", QStringLiteral("禁用"), 20);
    flag.yesNo = true;
    GridColumn amount = plainColumn("amount", QStringLiteral("金额"), 20);
    amount.displayFormat = QStringLiteral("#0.00");
    GridColumn price = plainColumn("price", QStringLiteral("单价"), 20);
    price.displayFormat = QStringLiteral("#0.0000");
    view.setColumns({number, plainColumn("code", QStringLiteral("编码"), 20), plainColumn("name", QStringLiteral("名称"), 20),
                     plainColumn("mixed", QStringLiteral("规格"), 20), flag, amount, price,
                     plainColumn("free", QStringLiteral("数量"), 20), plainColumn("whole", QStringLiteral("件数"), 20),
                     plainColumn("rem", QStringLiteral("备注"), 20), plainColumn("sparse", QStringLiteral("产地"), 20)});
    // The field list follows the columns after the row number, so each value below lands in its
    // column.
    const QStringList fields = {"code", "name", "mixed", "flag", "amount", "price", "free", "whole", "rem", "sparse"};
    // Signs, rounding edges and zero, multiplied below by 1 to 4, give formatted amounts and
    // prices of varied length.
    const QList<double> figures = {-12345.678, 9.995, 99999.995, -0.001, 0, 7, 123.45, -99.999};
    QVector<QVector<QVariant>> rows;
    // 1200 rows of mixed texts, numbers, yes-no values and empty cells; row 700 holds a
    // 60-character remark and row 999 characters outside the basic plane.
    for (int r = 0; r < 1200; ++r) {
        rows.append({QStringLiteral("GS%1").arg(r * 37 % 1000),
                     QStringLiteral("可口可乐%1号（%2）").arg(r % 13).arg(QString(r % 5, u'大')),
                     QStringLiteral("AVATAR To W.%1 fi").arg(r % 7),
                     r % 3 == 0 ? QVariant(1) : QVariant(QStringLiteral("是")),
                     figures[r % figures.size()] * (1 + r % 4),
                     r % 11 == 0 ? QVariant(QStringLiteral("面议")) : QVariant(figures[(r + 3) % figures.size()]),
                     0.1 * r + 0.2,
                     r * 1001,
                     r == 700 ? QVariant(QStringLiteral("很长的备注").repeated(12)) : QVariant(QStringLiteral("备注")),
                     r == 999 ? QVariant(QStringLiteral("𠀀𠀁 山东")) : QVariant()});
    }
    view.setRows(fields, rows);
    GridPrinter printer;
    printer.setGrid(&view);
    QPrinter paper(QPrinter::HighResolution);
    pdfPrinter(paper);
    // The pass that prepares the pages fills plan.input.columns with the text width it measured
    // for every column.
    const GridPagePlan plan = printer.preparePages(&paper);
    // Measured with the printer's own body font at the paper's resolution, as the pages are laid
    // out.
    const QFontMetricsF metrics(printer.bodyFont(), &paper);
    const double pxPerMm = paper.resolution() / 25.4;
    // The widest text the plan counts, less its padding on both sides.
    const double limit = plan.input.widestTextMm - 2 * plan.input.cellPaddingMm;
    // Every column of the grid, the row-number column included, gets a text width in the plan.
    QCOMPARE(plan.input.columns.size(), view.columnCount());
    for (const PagePlanColumn &c : plan.input.columns) {
        double widest = 0;
        for (int r = 0; r < view.rowCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(view.gridModel()->displayText(r, c.id)) / pxPerMm);
        const QString what = QStringLiteral("%1: %2 against %3").arg(view.column(c.id).title).arg(c.textWidthMm).arg(widest);
        // A column whose widest text reaches the limit only has to be at least the limit wide;
        // every other column's width must equal its widest text to within 1e-9.
        if (widest >= limit)
            QVERIFY2(c.textWidthMm >= limit, qPrintable(what));
        else
            QVERIFY2(qAbs(c.textWidthMm - widest) < 1e-9, qPrintable(what));
    }
}

// On screen the preview shows the plan's pages as the printer draws them,
// pixel for pixel, each drawn when it is shown.
void tst_GridPrinter::previewDrawsThePlansPages()
{
    DataGrid view;
    QFont font = view.font();
    font.setPointSizeF(9);
    view.setFont(font);
    goodsGrid(view, 60);
    GridPrinter printer;
    printer.setGrid(&view);
    printer.setTitle(QStringLiteral("商 品 资 料"));
    printer.setTextLines({QStringLiteral("日期范围：2026-12-01 至 2026-12-14")});
    QPrinter paper(QPrinter::HighResolution);
    pdfPrinter(paper);
    const GridPagePlan plan = printer.preparePages(&paper);
    // 60 goods rows with a text line: two runs of rows over two column pages.
    QCOMPARE(plan.pageCount(), 4);

    QString runs, rowsShown;
    QList<int> mismatched;
    int opened = -1;
    bool closedByEsc = false;
    whenModal<GridPreview>(
        [&](GridPreview *preview) {
            opened = preview->currentPage();
            runs = columnRuns(preview->plan());
            rowsShown = rowRuns(preview->plan());
            // Both zoom factors are checked, so the page matches whatever resolution the preview
            // draws at.
            for (const qreal zoom : {1.0, 0.5}) {
                preview->setZoomFactor(zoom);
                for (int page = 0; page < preview->pageCount(); ++page) {
                    // Home goes to the first page, then PageDown steps one page at a time, so each
                    // page is reached by the keys a clerk uses.
                    QTest::keyClick(preview, page == 0 ? Qt::Key_Home : Qt::Key_PageDown);
                    // Pages that differ are collected rather than stopping the test, so a failure
                    // lists them all.
                    if (preview->currentPage() != page || shownPage(preview) != printer.pageImage(plan, page, preview->pageDpi()))
                        mismatched << page;
                }
            }
            // Escape should close the preview; the visibility check below proves it did.
            QTest::keyClick(preview, Qt::Key_Escape);
            closedByEsc = !preview->isVisible();
        },
        5000);
    printer.preview(nullptr);
    QVERIFY(closedByEsc);
    QCOMPARE(opened, 0);
    QCOMPARE(runs, columnRuns(plan));
    QCOMPARE(rowsShown, rowRuns(plan));
    QCOMPARE(mismatched, QList<int>{});
}

// A long grid left in its source: one read of its rows lays the pages out;
// the preview opens at its first page, any other page costs the read of its
// rows alone, and the last one (kept from the pass) no read at all.
void tst_GridPrinter::longGridLaidOutInOnePass()
{
    // With the limit at 100, 20000 rows stay in their source and are read on demand.
    const int rows = 20000;
    DataGrid view;
    const std::shared_ptr<NumberedSource> source = numberedGrid(view, rows);
    QVERIFY(view.gridModel()->readsOnDemand());
    GridPrinter printer;
    printer.setGrid(&view);
    printer.setTitle(QStringLiteral("销售出库明细表"));
    QPrinter paper(QPrinter::HighResolution);
    pdfPrinter(paper);
    source->reads.clear();
    const GridPagePlan plan = printer.preparePages(&paper);
    // One pass over all the rows, with at most two blocks read beyond them.
    QVERIFY2(source->rowsRead() <= rows + 2 * GridModel::blockRows(), qPrintable(QString::number(source->rowsRead())));
    const int perPage = plan.page(0).rowCount;
    // No text lines and no sum row, so every page holds as many rows as the first and the count is
    // a ceiling division.
    QCOMPARE(plan.pageCount(), (rows + perPage - 1) / perPage);
    // The last page ends exactly at the last row.
    QCOMPARE(plan.page(plan.pageCount() - 1).firstRow + plan.page(plan.pageCount() - 1).rowCount, rows);

    // What one page turn in the preview did: where it landed, whether it shows the printer's page,
    // and the reads it caused.
    struct Visit
    {
        int page = -1;
        bool drawn = false; // as the printer draws it
        QList<QPair<int, int>> reads;
    };
    int opened = -1;
    QList<Visit> visits;
    const int middle = plan.pageCount() / 2;
    whenModal<GridPreview>(
        [&](GridPreview *preview) {
            // The page the preview opens at, expected to be the first.
            opened = preview->currentPage();
            (void)shownPage(preview);
            // The first page is grabbed once before this, so its drawing and reads are done before
            // any visit is counted.
            auto visit = [&](const std::function<void()> &go) {
                // Clearing the reads first makes each visit's list hold only the reads its own
                // page turn caused.
                source->reads.clear();
                go();
                Visit v;
                v.page = preview->currentPage();
                // Grabbing the page makes the preview draw it, so the reads it needs happen here.
                const QImage shown = shownPage(preview);
                // Copied before printer.pageImage is called, so only the preview's own reads are
                // counted.
                v.reads = source->reads;
                v.drawn = shown == printer.pageImage(plan, v.page, preview->pageDpi());
                visits << v;
            };
            // End jumps to the last page, whose rows the pass kept.
            visit([&] { QTest::keyClick(preview, Qt::Key_End); });
            visit([&] {
                auto *number = preview->findChild<QLineEdit *>(QStringLiteral("pageNumber"));
                number->setFocus();
                number->selectAll();
                // The page box is 1-based, so the middle page is typed as middle + 1.
                QTest::keyClicks(number, QString::number(middle + 1));
                QTest::keyClick(number, Qt::Key_Return);
            });
            preview->reject();
        },
        5000);
    printer.preview(nullptr);
    QCOMPARE(opened, 0);
    QCOMPARE(visits.size(), 2);
    // The last page is shown without a single read.
    QCOMPARE(visits[0].page, plan.pageCount() - 1);
    QVERIFY(visits[0].drawn);
    QCOMPARE(visits[0].reads, (QList<QPair<int, int>>{}));
    QCOMPARE(visits[1].page, middle);
    QVERIFY(visits[1].drawn);
    // The middle page costs reads, checked below to fall within its own rows.
    QVERIFY(!visits[1].reads.isEmpty());
    const GridPage page = plan.page(middle);
    // Each read must overlap the page's rows, so a read beginning a little before them is allowed,
    // but not one elsewhere.
    for (const auto &read : visits[1].reads)
        QVERIFY2(read.first + read.second > page.firstRow && read.first < page.firstRow + page.rowCount,
                 qPrintable(QStringLiteral("rows %1+%2 read for rows %3+%4")
                                .arg(read.first).arg(read.second).arg(page.firstRow).arg(page.rowCount)));
}

// 取消 in the pass over the rows: the read stops, and no preview opens.
void tst_GridPrinter::cancelledPassShowsNoPreview()
{
    const int rows = 20000;
    DataGrid view;
    // 20 ms per block slows the pass, so the cancel arrives long before all 20000 rows are read.
    const std::shared_ptr<NumberedSource> source = numberedGrid(view, rows, 20);
    GridPrinter printer;
    printer.setGrid(&view);
    // 0 ms makes the progress window appear at once, so the watcher sees it.
    setLongWorkShowAfterMs(0);
    int progressWindows = 0;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        // The printer service's own window is left alone; only the pass's window is cancelled.
        if (dialog->labelText() == printServiceLabel())
            return; // the printer made before the pass
        ++progressWindows;
        // Cancelled on the next turn of the event loop, once the window is shown and running.
        QTimer::singleShot(0, dialog, &QProgressDialog::cancel);
    });
    bool previewed = false;
    // A preview that opens after all is closed by this timer, so the test fails instead of hanging
    // on a modal window.
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, [&] {
        // Polled every 10 ms, since a modal preview would block the test until someone closes it.
        if (auto *preview = qobject_cast<GridPreview *>(QApplication::activeModalWidget())) {
            previewed = true;
            preview->reject();
        }
    });
    watch.start();
    source->reads.clear();
    printer.preview(nullptr);
    // Exactly one window: the pass; cancelling it leaves no page-drawing window to follow.
    QCOMPARE(progressWindows, 1);
    QVERIFY(!previewed);
    // The read stopped before the end, so fewer rows were fetched than the grid has.
    QVERIFY2(source->rowsRead() < rows, qPrintable(QString::number(source->rowsRead())));
}

void tst_GridPrinter::cancelledPdfLeavesNoFile_data()
{
    QTest::addColumn<int>("cancelled"); // the progress window whose 取消 is pressed: 1 the pass, 2 the pages
    QTest::addColumn<bool>("older");    // a file at the path before
    QTest::newRow("取消 in the pass") << 1 << false;
    QTest::newRow("取消 while the pages are written") << 2 << false;
    // A file already at the path must survive a cancelled write untouched.
    QTest::newRow("取消 while the pages are written, an older file kept") << 2 << true;
}

// A PDF cancelled half way leaves nothing at its path, nor beside it; an
// older file there is kept as it was.
void tst_GridPrinter::cancelledPdfLeavesNoFile()
{
    QFETCH(int, cancelled);
    QFETCH(bool, older);
    DataGrid view;
    // Reads are slowed only when the pass is the one cancelled; otherwise the pass ends quickly
    // and the second window, the writing of pages, is cancelled.
    numberedGrid(view, 20000, cancelled == 1 ? 20 : 0);
    GridPrinter printer;
    printer.setGrid(&view);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("明细.pdf"));
    // The older file's content is checked afterwards to prove it was neither replaced nor cut
    // short.
    if (older) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    // Every progress window shows at once so the watcher can count them.
    setLongWorkShowAfterMs(0);
    int progressWindows = 0;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        // Windows are counted in order: the first is the pass, the second the writing of pages.
        if (++progressWindows == cancelled)
            QTimer::singleShot(0, dialog, &QProgressDialog::cancel);
    });
    // A cancelled print returns false.
    QVERIFY(!printer.printToPdf(path));
    QCOMPARE(progressWindows, cancelled);
    // Hidden files are listed too, so a temporary left beside the target would show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             older ? QStringList{QStringLiteral("明细.pdf")} : QStringList{});
    if (older) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("older"));
    }
}

QTEST_MAIN(tst_GridPrinter)
#include "tst_gridprinter.moc"
