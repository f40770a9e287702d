// 销售出库明细表 over more lines than one read whole, with many lines to a
// day, repeated names differing in case, empty and missing texts: a block
// reached by a jump holds what stepping from the top gives, in the report's
// own order and in a title sort either way; a title sort keeps the current
// line; the line key that makes the jumps possible is neither shown nor
// exported.
#include "platform/rowsource.h"
#include "platform/windows/datagrid.h"
#include "platform/xlsxread.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/sqlrowsource.h"
#include "shell/windows/basewindows.h"
#include "shell/windows/excelexport.h"
#include "support/fixture.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/salesreportwindows.h"

#include <QDir>
#include <QMdiArea>
#include <QtTest>

// Each slot builds its own row source or report window over the same 3000 lines, which
// initTestCase inserts once into the shared fixture.
class tst_ReportJumps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void jumpsReadWhatSteppingReads_data();
    void jumpsReadWhatSteppingReads();
    void titleSortKeepsTheLine();
    void lineKeyNeitherShownNorExported();

private:
    // The one fixture database for the whole run; cleanupTestCase resets it after the main window,
    // so no open report outlives the tables it reads.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// 300 bills of ten lines each, as the inserts in initTestCase make them; initTestCase checks this
// count before any test runs.
constexpr int lineCount = 3000;
constexpr int smallLimit = 50; // read in blocks above this many rows
// Both the stepping read and every jump fetch this many rows at a time, so a jump to a multiple of
// it lines up with a stepped block.
constexpr int block = 100;

// The whole of 2026, which covers every bill date the inserts make (1 to 10 March).
ReportConditions year()
{
    ReportConditions c;
    c.start = QDate(2026, 1, 1);
    c.end = QDate(2026, 12, 31);
    return c;
}

// Builds the out-detail report's SQL with two decimals each for quantity, price and amount,
// matching the login context set in initTestCase. An order of 0 leaves the report's own order; 1
// sorts the field descending and 2 ascending.
std::unique_ptr<SqlRowSource> outDetailSource(const QString &field, int order)
{
    const ReportStatement st = reportStatement(*findReport(SalesReport::OutDetail), year(), {2, 2, 2});
    auto s = std::make_unique<SqlRowSource>(MainConnectionName, st.sql, st.params);
    if (order != 0)
        s->setOrder(field, order == 1 ? RowSource::Order::Descending : RowSource::Order::Ascending);
    return s;
}

} // namespace

void tst_ReportJumps::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // The decimals are set before the report statements are built, so the login context agrees
    // with the {2, 2, 2} passed to reportStatement.
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    const QStringList statements = {
        // Names that differ only in case, an empty one.
        "insert into T_kh (khnum, khname) values ('K1','abc'), ('K2','ABC'), ('K3','客户'), ('K4',''), ('K5','Zed')",
        "insert into T_Goods (Goodsnum, Goodsname, spec, units) values ('G1','可乐','330ml','瓶'), "
        "('G2','雪碧','','瓶'), ('G3','面',null,'袋'), ('G4','Tea','500ml','盒')",
        "insert into T_Storage (cknum, ckname) values ('CK01','主仓库')",
        // 300 bills on ten days, entered out of date order.
        "with recursive c(n) as (select 0 union all select n+1 from c where n < 299) "
        "insert into B_Goodsout (Billnum, Billdate, khnum, cknum, czy) "
        "select printf('XSCK%04d', n), date('2026-03-01', '+' || ((n * 7) % 10) || ' days'), "
        "'K' || (n % 5 + 1), 'CK01', 'Admin' from c",
        // Ten lines a bill; remarks missing, empty or repeated; few quantities.
        "with recursive k(r) as (select 1 union all select r+1 from k where r < 10) "
        "insert into B_GoodsOutList (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, Rem) "
        "select B.Billnum, k.r, 'G' || ((B.Autoid + k.r) % 4 + 1), 'CK01', (B.Autoid + k.r) % 3, 2, "
        "((B.Autoid + k.r) % 3) * 2, case (B.Autoid * k.r) % 4 when 0 then null when 1 then '' "
        "when 2 then 'x' else 'X' end from B_Goodsout B, k",
    };
    for (const QString &s : statements)
        QVERIFY2(f->exec(s), qPrintable(s));
    // Every later count, last-block start and export row check is derived from lineCount, so the
    // inserts must yield exactly that many lines.
    QCOMPARE(f->scalar("select count(*) from B_GoodsOutList").toInt(), lineCount);

    registerSalesReportWindows();
    m_main = std::make_unique<MdiMain>(QSize(1100, 720));
    m_main->show();
}

void tst_ReportJumps::cleanupTestCase()
{
    m_main.reset();
    f.reset();
}

// Closes the windows a test opened, destroys them now rather than later, and puts the whole-read
// limit back to 0. The next jump test builds its stepping source before it sets its own limit, so
// it relies on this reset.
void tst_ReportJumps::cleanup()
{
    if (m_main)
        static_cast<QMdiArea *>(m_main->centralWidget())->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setWholeReadLimit(0);
}

// Crosses 7 orders with 5 sets of start positions, giving 35 rows. "last rows" starts at 2993, so
// its block holds only 7 rows. "jump back" goes to 2900, then 300, then just past keyStride.
void tst_ReportJumps::jumpsReadWhatSteppingReads_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order"); // 0 the report's order, 1 descending, 2 ascending
    QTest::addColumn<QList<int>>("starts");
    const struct
    {
        const char *name;
        const char *field;
        int order;
    } orders[] = {
        {"report's order", "", 0},
        {"customer ascending (equal, case, empty)", "khname", 2},
        {"customer descending", "khname", 1},
        {"remark ascending (missing, empty)", "Rem", 2},
        {"remark descending", "Rem", 1},
        {"quantity descending (many equal)", "Quantity", 1},
        {"spec ascending (missing, empty)", "Spec", 2},
    };
    const struct
    {
        const char *name;
        QList<int> starts;
    } positions[] = {
        {"first block", {0}},
        {"far block", {1337}},
        {"last block", {lineCount - block}},
        {"last rows", {lineCount - 7}},
        {"jump back", {lineCount - block, 300, SqlRowSource::keyStride + 1}},
    };
    for (const auto &o : orders)
        for (const auto &p : positions)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(o.name, p.name))) << QString(o.field) << o.order << p.starts;
}

// The stepping source reads the whole report block by block and serves as the reference. The
// jumping source is built under the small limit, so it reads on demand, and each jumped block must
// equal the same slice of the reference.
void tst_ReportJumps::jumpsReadWhatSteppingReads()
{
    QFETCH(QString, field);
    QFETCH(int, order);
    QFETCH(QList<int>, starts);
    auto stepping = outDetailSource(field, order);
    QVector<QVector<QVariant>> all, rows;
    // Stops at the first short block. Since 3000 is a multiple of 100, the fetch at 3000 returns
    // no rows and ends the loop.
    for (int at = 0;; at += block) {
        QVERIFY(stepping->fetch(at, block, rows));
        all += rows;
        if (rows.size() < block)
            break;
    }
    QCOMPARE(all.size(), lineCount);

    setWholeReadLimit(smallLimit);
    auto jumping = outDetailSource(field, order);
    QCOMPARE(jumping->count(), lineCount);
    // No far block has been read yet, so the source must not yet be reading by key.
    QVERIFY(!jumping->readsFarBlocksByKey());
    const int key = jumping->fields().indexOf(QStringLiteral("Autoid"));
    QVERIFY(key >= 0);
    bool jumpedFar = false;
    for (int start : starts) {
        QVERIFY(jumping->fetch(start, block, rows));
        // Stays true once any start reaches keyStride. After a far jump, later near jumps such as
        // 300 still report reading by key.
        jumpedFar = jumpedFar || start >= SqlRowSource::keyStride;
        QCOMPARE(jumping->readsFarBlocksByKey(), jumpedFar);
        QCOMPARE(rows.size(), qMin(block, lineCount - start));
        for (int r = 0; r < rows.size(); ++r)
            QVERIFY2(rows[r] == all[start + r], qPrintable(QStringLiteral("row %1 from a jump to %2").arg(start + r).arg(start)));
        // Autoid is unique per line, so looking up the first row's key must give back the position
        // that was jumped to.
        QCOMPARE(jumping->positionOf(QStringLiteral("Autoid"), rows.first()[key]), start);
    }
    // The blocks after a jump continue it.
    QVERIFY(jumping->fetch(starts.last() + int(rows.size()), block, rows));
    for (int r = 0; r < rows.size(); ++r)
        QVERIFY(rows[r] == all[starts.last() + block + r]);
}

void tst_ReportJumps::titleSortKeepsTheLine()
{
    ScriptedPrompter p;
    setWholeReadLimit(smallLimit);
    TReportfrm *w = ShowSalesOutDetailReport("mainfrm", year());
    DataGrid *grid = w->DBGridEh1;
    QVERIFY(grid->gridModel()->readsOnDemand());
    QCOMPARE(grid->rowCount(), lineCount);
    const QString quantitySum = grid->footerDisplayText(grid->columnOf("Quantity"));
    grid->setCurrentRowIndex(1234);
    const QVariant line = grid->value(1234, "Autoid");
    const QString bill = grid->value(1234, "Billnum").toString();
    const int customer = grid->columnOf("khname");
    QVERIFY(customer >= 0);

    // Descending, ascending, then the report's order again.
    for (int click = 0; click < 3; ++click) {
        CycleTitleSort(grid, customer);
        QCOMPARE(grid->value(grid->currentRowIndex(), "Autoid"), line);
        QCOMPARE(grid->value(grid->currentRowIndex(), "Billnum").toString(), bill);
        QCOMPARE(grid->rowCount(), lineCount);
        QCOMPARE(grid->footerDisplayText(grid->columnOf("Quantity")), quantitySum);
        // ...and it stays on screen wherever the sort put it.
        const QRect shown = grid->visualRect(grid->currentIndex());
        QVERIFY(shown.isValid() && grid->viewport()->rect().contains(shown.center()));
    }
    // After three clicks the report's own order is back, so the line returns to its first
    // position.
    QCOMPARE(grid->currentRowIndex(), 1234);
    // A wait notice is the only prompt the sorts may raise; any other call fails the test and
    // shows its text.
    for (const auto &call : p.calls())
        QVERIFY2(call.function == "ShowWait", qPrintable(call.text));
}

// The grid model must read Autoid for on-demand reads, but the report's grid fields and the grid's
// visible columns must not include it.
void tst_ReportJumps::lineKeyNeitherShownNorExported()
{
    ScriptedPrompter p;
    setWholeReadLimit(smallLimit);
    TReportfrm *w = ShowSalesOutDetailReport("mainfrm", year());
    DataGrid *grid = w->DBGridEh1;
    QVERIFY(grid->gridModel()->fields().contains("Autoid", Qt::CaseInsensitive));
    QVERIFY(!gridFields(*findReport(SalesReport::OutDetail)).contains("Autoid", Qt::CaseInsensitive));
    for (int c = 0; c < grid->columnCount(); ++c)
        QVERIFY(grid->column(c).field.compare("Autoid", Qt::CaseInsensitive) != 0);

    const QString path = QDir(f->folder()).filePath("lines.xlsx");
    // Sends the export into the fixture folder without asking for a path, and the opener does
    // nothing, so no file is launched. Both hooks are cleared right after the click so later tests
    // get the default behaviour.
    setExcelExportPathAsker([&path](const QString &) { return path; });
    setExcelExportOpener([](const QString &) {});
    w->Bout->click();
    setExcelExportPathAsker({});
    setExcelExportOpener({});
    XlsxReader book;
    QVERIFY(book.open(path));
    QCOMPARE(book.lastRow(), 3 + lineCount); // title rows, then one row per line
    // The sheet has one column per grid column. The grid itself has no Autoid column, so a sheet
    // with an extra column would show the key leaking.
    QCOMPARE(book.lastColumn(), grid->columnCount());
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= book.lastColumn(); ++c)
            QVERIFY(book.cell(r, c).compare("Autoid", Qt::CaseInsensitive) != 0);
}

QTEST_MAIN(tst_ReportJumps)
#include "tst_reportjumps.moc"
