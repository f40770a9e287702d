#include "platform/rowsource.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridblocks.h"
#include "platform/windows/gridprinter.h"
#include "shell/sqlrowsource.h"
#include "shell/windows/basewindows.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "support/gatedcount.h"

#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMutex>
#include <QWaitCondition>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <thread>

class tst_DataGrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void displayText_data();
    void displayText();
    void footerSumsEveryRow_data();
    void footerSumsEveryRow();
    void footerLeavesLastRowReachable();
    void firstReadIsAboutAScreen();
    void countApartLeavesTheGridAnswering();
    void closingStopsTheCountApart();
    void manyRowsComeInSteps();
    void rowsReadInTurnInOnePass();
    void titleSortCycles();
    void titleSortApartShowsFirstRowsThenFollows();
    void askingForARowWaitsForTheSort();
    void currentLineAnswersWhileTheSortIsHeld_data();
    void currentLineAnswersWhileTheSortIsHeld();
    void titleSortApartStopped_data();
    void titleSortApartStopped();
    void titleSortOnMissingFieldReports();
    void sameOrderAtEverySize_data();
    void sameOrderAtEverySize();
    void footersSumAsSqlTotal_data();
    void footersSumAsSqlTotal();
    void titleSortKeptAfterRefresh_data();
    void titleSortKeptAfterRefresh();
    void editingRespectsReadOnly_data();
    void editingRespectsReadOnly();
    void typedNumberBecomesNumber();
    void userResizeSignalsLayoutChange();
    void editorTextWhileTyping();
    void clickOnFocuslessControlKeepsTheEditor();
    void ellipsisButtonAndCtrlEnter();
    void expandPageText_data();
    void expandPageText();
    void printToPdfPages_data();
    void printToPdfPages();

private:
    QTemporaryDir m_dir;
};

namespace {

GridColumn col(const QString &field, const QString &title, int width = 80)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

GridColumn rowNumberColumn()
{
    GridColumn c = col({}, QStringLiteral("序号"), 40);
    c.rowNumber = true;
    c.readOnly = true;
    return c;
}

// A bill-like grid: 序号, goodsnum (ellipsis), goodsname, spec (grey, read-only), Quantity.
// Numbered rows that remember every read asked of them.
class CountingSource : public RowSource
{
public:
    explicit CountingSource(int rows) : m_rows(rows) {}
    QList<QPair<int, int>> reads; // offset and limit of each fetch
    QStringList fields() override { return {QStringLiteral("n")}; }
    int count() override { return m_rows; }
    bool fetch(int offset, int limit, QVector<QVector<QVariant>> &rows) override
    {
        reads.append({offset, limit});
        for (int i = offset; i < qMin(m_rows, offset + limit); ++i)
            rows.append(QVector<QVariant>{i});
        return true;
    }
    QVector<double> sums(const QStringList &f) override { return QVector<double>(f.size(), 0.0); }
    bool setOrder(const QString &, Order) override { return false; }
    int positionOf(const QString &, const QVariant &key) override { return key.toInt(); }
    void refresh() override {}
    void release() override {}
    QString lastError() const override { return {}; }

private:
    int m_rows;
};


class GatedSource : public CountingSource
{
public:
    explicit GatedSource(int rows) : CountingSource(rows), m_total(rows) {}
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    int countsHere = 0; // counts asked of the source itself before the count apart came in
    int countsApart = 0; // counts begun on a worker thread
    int count() override
    {
        if (m_counted < 0)
            ++countsHere;
        return CountingSource::count();
    }
    int knownCount() const override { return m_counted; }
    QVector<double> sums(const QStringList &f) override { return QVector<double>(f.size(), m_total * (m_total - 1) / 2.0); }
    std::unique_ptr<RowCount> countApart(const QStringList &) override
    {
        ++countsApart;
        return std::make_unique<GatedCount>(gate);
    }
    void adoptCount(const RowCount &) override { m_counted = m_total; }
    bool sumsKnown(const QStringList &) const override { return m_counted >= 0; }

private:
    int m_total;
    int m_counted = -1;
};

bool passGate(Gate &gate)
{
    QMutexLocker lock(&gate.mutex);
    while (!gate.open && !gate.cancelled)
        gate.changed.wait(&gate.mutex);
    return !gate.cancelled;
}

void cancelGate(Gate &gate)
{
    QMutexLocker lock(&gate.mutex);
    gate.cancelled = true;
    gate.changed.wakeAll();
}

// The pass of a new order: its first rows once the first gate opens, the
// records' rows once the second does.
class GatedPass : public RowCount
{
public:
    GatedPass(std::shared_ptr<Gate> rows, std::shared_ptr<Gate> place, QVector<QVector<QVariant>> first, QVector<int> positions)
        : m_rows(std::move(rows)), m_place(std::move(place)), m_first(std::move(first)), m_positions(std::move(positions))
    {
    }
    void run(const std::function<void()> &found) override
    {
        if (!passGate(*m_rows))
            return;
        m_firstIn = true;
        found();
        if (!passGate(*m_place))
            return;
        m_placedIn = true;
        found();
    }
    void cancel() override
    {
        cancelGate(*m_rows);
        cancelGate(*m_place);
    }
    bool firstRowsRead() const override { return m_firstIn; }
    QVector<QVector<QVariant>> firstRows() const override { return m_first; }
    bool placed() const override { return m_placedIn; }
    QVector<int> positions() const override { return m_positions; }

private:
    std::shared_ptr<Gate> m_rows, m_place;
    QVector<QVector<QVariant>> m_first;
    QVector<int> m_positions;
    std::atomic<bool> m_firstIn{false}, m_placedIn{false};
};

// Numbered rows n = 0, 1, 2 … that a descending title sort turns round; each
// new order is read by a gated pass.
class ReversingSource : public RowSource
{
public:
    explicit ReversingSource(int rows) : m_rows(rows) {}
    struct Gates
    {
        std::shared_ptr<Gate> rows = std::make_shared<Gate>();
        std::shared_ptr<Gate> place = std::make_shared<Gate>();
    };
    QList<Gates> passes;
    int reads = 0; // blocks read here
    QStringList fields() override { return {QStringLiteral("n")}; }
    int count() override { return m_rows; }
    int knownCount() const override { return m_rows; }
    bool fetch(int offset, int limit, QVector<QVector<QVariant>> &rows) override
    {
        ++reads;
        for (int i = offset; i < qMin(m_rows, offset + limit); ++i)
            rows.append(QVector<QVariant>{valueAt(i)});
        return true;
    }
    QVector<double> sums(const QStringList &f) override { return QVector<double>(f.size(), 0.0); }
    bool setOrder(const QString &, Order order) override
    {
        m_reversed = order == Order::Descending;
        return true;
    }
    int positionOf(const QString &, const QVariant &key) override { return m_reversed ? m_rows - 1 - key.toInt() : key.toInt(); }
    void refresh() override {}
    void release() override {}
    QString lastError() const override { return {}; }
    Reorder reorderApart(const ReorderRequest &request) override
    {
        QVector<QVector<QVariant>> first;
        for (int i = 0; i < qMin(m_rows, request.firstRows); ++i)
            first.append(QVector<QVariant>{valueAt(i)});
        QVector<int> positions;
        for (const QVariant &key : request.keys)
            positions << positionOf(request.keyField, key);
        passes.append(Gates());
        Reorder r;
        r.apart = std::make_unique<GatedPass>(passes.last().rows, passes.last().place, first, positions);
        return r;
    }

private:
    int valueAt(int i) const { return m_reversed ? m_rows - 1 - i : i; }
    int m_rows;
    bool m_reversed = false;
};

void billGrid(DataGrid &grid, int rows)
{
    GridColumn goods = col(QStringLiteral("goodsnum"), QStringLiteral("商品编码*"));
    goods.ellipsis = true;
    GridColumn spec = col(QStringLiteral("spec"), QStringLiteral("规格型号"));
    spec.readOnly = true;
    GridColumn qty = col(QStringLiteral("Quantity"), QStringLiteral("数量*"));
    qty.displayFormat = QStringLiteral("#0.00");
    grid.setColumns({rowNumberColumn(), goods, col(QStringLiteral("goodsname"), QStringLiteral("商品名称*")), spec, qty});
    QVector<QVector<QVariant>> data;
    for (int i = 0; i < rows; ++i)
        data.append({QStringLiteral("GS%1").arg(i + 1, 4, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i + 1),
                     QStringLiteral("规格"), double(i + 1)});
    grid.setRows({QStringLiteral("GOODSNUM"), QStringLiteral("goodsname"), QStringLiteral("spec"), QStringLiteral("quantity")},
                 data);
}

// A file of small tables for the rows a statement gives.
const QString conn = QStringLiteral("datagridTest");

// Table `name` (Autoid, v) of `rows` rows; row i takes values[(i * 11) % n],
// so equal values stand apart in the statement's order.
bool makeTable(const QString &name, const QVariantList &values, int rows)
{
    QSqlQuery q(QSqlDatabase::database(conn));
    if (!q.exec(QStringLiteral("drop table if exists ") + name)
        || !q.exec(QStringLiteral("create table %1 (Autoid INTEGER PRIMARY KEY, v)").arg(name)))
        return false;
    QSqlDatabase::database(conn).transaction();
    q.prepare(QStringLiteral("insert into %1 (Autoid, v) values (?, ?)").arg(name));
    for (int i = 0; i < rows; ++i) {
        q.bindValue(0, i + 1);
        q.bindValue(1, values[(i * 11) % values.size()]);
        if (!q.exec())
            return false;
    }
    return QSqlDatabase::database(conn).commit();
}

std::shared_ptr<RowSource> tableRows(const QString &name)
{
    return std::make_shared<SqlRowSource>(conn, QStringLiteral("select Autoid, v from %1 order by Autoid").arg(name),
                                          QVariantList());
}

// What SQL gives: the table ordered by v as a title sort orders it, ties in the statement's order.
QList<int> sqlOrder(const QString &name, Qt::SortOrder order, int upTo)
{
    QList<int> ids;
    QSqlQuery q(QSqlDatabase::database(conn));
    q.exec(QStringLiteral("select Autoid from %1 where Autoid <= %2 order by v collate nocase%3, Autoid")
               .arg(name)
               .arg(upTo)
               .arg(order == Qt::DescendingOrder ? QStringLiteral(" desc") : QString()));
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// The Autoids the grid shows, top to bottom, of those up to `upTo`.
QList<int> shownIds(const GridModel &model, int upTo)
{
    QList<int> ids;
    for (int r = 0; r < model.rowCount(); ++r) {
        const int id = model.value(r, QStringLiteral("Autoid")).toInt();
        if (id <= upTo)
            ids << id;
    }
    return ids;
}

QStringList columnTexts(const DataGrid &grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out << grid.gridModel()->displayText(r, column);
    return out;
}

} // namespace

void tst_DataGrid::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
    db.setDatabaseName(m_dir.filePath(QStringLiteral("rows.db")));
    QVERIFY(db.open());
}

void tst_DataGrid::cleanupTestCase()
{
    QSqlDatabase::database(conn).close();
    QSqlDatabase::removeDatabase(conn);
}

void tst_DataGrid::cleanup() { setWholeReadLimit(0); }

void tst_DataGrid::displayText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("yesNo");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two decimals") << QVariant(3.14159) << "#0.00" << false << "3.14";
    QTest::newRow("no thousands separator") << QVariant(1234567.891) << "#0.00" << false << "1234567.89";
    QTest::newRow("no decimals") << QVariant(1234.4) << "#0" << false << "1234";
    QTest::newRow("integer padded") << QVariant(qlonglong(7)) << "#0.0000" << false << "7.0000";
    QTest::newRow("number typed as text") << QVariant(QStringLiteral(" 12.5")) << "#0.00" << false << "12.50";
    QTest::newRow("text stays text") << QVariant(QStringLiteral("abc")) << "#0.00" << false << "abc";
    QTest::newRow("null is empty") << QVariant() << "#0.00" << false << "";
    QTest::newRow("tiny negative is zero") << QVariant(-0.001) << "#0.00" << false << "0.00";
    QTest::newRow("no format, binary noise hidden") << QVariant(0.1 + 0.2) << "" << false << "0.3";
    QTest::newRow("yes") << QVariant(1) << "" << true << "是";
    QTest::newRow("no") << QVariant(0) << "" << true << "否";
    QTest::newRow("yes/no never missing") << QVariant() << "" << true << "否";
}

void tst_DataGrid::displayText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(bool, yesNo);
    QFETCH(QString, expected);
    GridModel model;
    GridColumn c = col(QStringLiteral("v"), QStringLiteral("V"));
    c.displayFormat = format;
    c.yesNo = yesNo;
    model.setColumns({rowNumberColumn(), c});
    model.setRows({QStringLiteral("V")}, {{value}, {value}});
    QCOMPARE(model.displayText(0, 1), expected);
    QCOMPARE(model.displayText(1, 0), QStringLiteral("2"));
    const QModelIndex cell = model.index(0, 1);
    if (yesNo) {
        QCOMPARE(cell.data(Qt::CheckStateRole).toInt(), int(expected == QStringLiteral("是") ? Qt::Checked : Qt::Unchecked));
        QVERIFY(cell.data(Qt::DisplayRole).toString().isEmpty()); // the check box alone
    } else {
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), expected);
    }
}

void tst_DataGrid::footerSumsEveryRow_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("afterEdit");
    QTest::newRow("#0.00") << "#0.00" << "625.00" << "725.00";
    QTest::newRow("#0") << "#0" << "625" << "725";
    QTest::newRow("no format") << "" << "625" << "725";
}

void tst_DataGrid::footerSumsEveryRow()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QFETCH(QString, afterEdit);
    DataGrid grid;
    GridColumn first = rowNumberColumn();
    first.footer = FooterKind::Text;
    first.footerText = QStringLiteral("合计");
    GridColumn amount = col(QStringLiteral("Unitsum"), QStringLiteral("金额*"));
    amount.footer = FooterKind::Sum;
    amount.displayFormat = format;
    grid.setColumns({first, col(QStringLiteral("rem"), QStringLiteral("备注")), amount});
    grid.setFooterVisible(true);
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < 5000; ++i)
        rows.append({QString(), 0.125});
    rows.append({QStringLiteral("text and null count nothing"), QStringLiteral("abc")});
    rows.append({QString(), QVariant()});
    grid.setRows({QStringLiteral("rem"), QStringLiteral("unitsum")}, rows);

    QCOMPARE(grid.footerSum(QStringLiteral("UNITSUM")), 625.0);
    QCOMPARE(grid.footerDisplayText(2), expected);
    QCOMPARE(grid.footerDisplayText(0), QStringLiteral("合计"));
    QCOMPARE(grid.footerDisplayText(1), QString());
    // A change to one cell shows in the footer at once.
    QVERIFY(grid.setValue(4999, QStringLiteral("Unitsum"), 100.125));
    QCOMPARE(grid.footerDisplayText(2), afterEdit);
}

void tst_DataGrid::footerLeavesLastRowReachable()
{
    DataGrid grid;
    billGrid(grid, 200);
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int without = grid.viewport()->height();
    grid.setFooterVisible(true);
    QVERIFY(grid.viewport()->height() < without);
    grid.scrollToBottom();
    const QRect last = grid.visualRect(grid.gridModel()->index(199, 1));
    QVERIFY(last.isValid());
    QVERIFY2(last.bottom() < grid.viewport()->height(), "the last row sits under the footer");
    grid.setFooterVisible(false);
    QCOMPARE(grid.viewport()->height(), without);
}

void tst_DataGrid::firstReadIsAboutAScreen()
{
    // A tall screen's rows come in one block, and that block is all the first paint reads.
    DataGrid grid;
    grid.setColumns({col(QStringLiteral("n"), QStringLiteral("行"))});
    grid.setCountAfterFirstPaint(true);
    grid.resize(500, 900);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int screen = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize() + 1;
    QVERIFY2(GridModel::blockRows() >= screen, qPrintable(QString::number(screen)));
    QVERIFY(GridModel::blockRows() <= 2 * screen);
    auto source = std::make_shared<CountingSource>(5000);
    QVERIFY(grid.setRowSource(source));
    QCOMPARE(source->reads, (QList<QPair<int, int>>{{0, GridModel::blockRows()}}));
    QCOMPARE(grid.gridModel()->rowCount(), GridModel::blockRows());
    // The rest is read as it is asked for, after the count.
    QTRY_VERIFY(!grid.gridModel()->isCountPending());
    QCOMPARE(grid.rowCount(), 5000);
    QCOMPARE(grid.value(4999, QStringLiteral("n")).toInt(), 4999);
    QCOMPARE(grid.value(GridModel::blockRows(), QStringLiteral("n")).toInt(), GridModel::blockRows());
    QVERIFY(grid.gridModel()->heldRowCount() <= GridModel::cacheRows());
}

void tst_DataGrid::countApartLeavesTheGridAnswering()
{
    // The grid takes keys and paints while its rows are counted apart;
    // Ctrl+End then goes to the last row as soon as the count is in.
    DataGrid grid;
    GridColumn n = col(QStringLiteral("n"), QStringLiteral("行"));
    n.footer = FooterKind::Sum;
    grid.setColumns({n});
    grid.setFooterVisible(true);
    grid.setCountAfterFirstPaint(true);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    auto source = std::make_shared<GatedSource>(5000);
    QSignalSpy counted(&grid, &DataGrid::rowCountKnown);
    QVERIFY(grid.setRowSource(source));
    QTRY_VERIFY(grid.gridModel()->isCountingApart()); // once the first rows are painted
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QTest::qWait(100);
    QVERIFY(grid.gridModel()->isCountPending());
    QCOMPARE(source->countsHere, 0);
    QCOMPARE(grid.currentRowIndex(), GridModel::blockRows() - 1); // the last row it has for now
    QVERIFY(grid.gridModel()->areSumsPending());
    openGate(*source->gate);
    QTRY_COMPARE(counted.size(), 1);
    QCOMPARE(counted.first().first().toInt(), 5000);
    QCOMPARE(grid.currentRowIndex(), 4999);
    QVERIFY(grid.viewport()->rect().intersects(grid.visualRect(grid.gridModel()->index(4999, 0))));
    QTRY_VERIFY(!grid.gridModel()->isCountingApart());
    QVERIFY(!grid.gridModel()->areSumsPending());
    QCOMPARE(grid.footerDisplayText(0), QString::number(5000 * 4999 / 2));
    QCOMPARE(source->countsHere, 0);
}

// A count of millions lands in steps, the grid answering between them;
// Ctrl+End waits for the last step, and whoever asks for the count gets all
// the rows at once.
void tst_DataGrid::manyRowsComeInSteps()
{
    const int rows = 3 * gridGrowRows + 17;
    for (const bool askInBetween : {false, true}) {
        DataGrid grid;
        grid.setColumns({col(QStringLiteral("n"), QStringLiteral("行"))});
        grid.setCountAfterFirstPaint(true);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        auto source = std::make_shared<GatedSource>(rows);
        QSignalSpy counted(&grid, &DataGrid::rowCountKnown);
        QVERIFY(grid.setRowSource(source));
        QTRY_VERIFY(grid.gridModel()->isCountingApart());
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QSignalSpy inserted(grid.gridModel(), &QAbstractItemModel::rowsInserted);
        openGate(*source->gate);
        QVERIFY(inserted.wait());
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(2).toInt() - inserted.first().at(1).toInt() + 1, gridGrowRows);
        QVERIFY(grid.gridModel()->isCountPending());
        QVERIFY(counted.isEmpty());
        if (askInBetween) {
            QCOMPARE(grid.rowCount(), rows);
            QVERIFY(!grid.gridModel()->isCountPending());
        }
        QTRY_COMPARE(grid.currentRowIndex(), rows - 1);
        QCOMPARE(grid.gridModel()->rowCount(), rows);
        QCOMPARE(inserted.size(), askInBetween ? 2 : 3);
        QCOMPARE(counted.size(), 1);
        QCOMPARE(counted.first().first().toInt(), rows);
        QVERIFY(!grid.gridModel()->isCountPending());
        QVERIFY(!grid.gridModel()->isCountingApart());
        QCOMPARE(source->countsHere, 0);
    }
}

void tst_DataGrid::closingStopsTheCountApart()
{
    auto grid = std::make_unique<DataGrid>();
    grid->setColumns({col(QStringLiteral("n"), QStringLiteral("行"))});
    grid->setCountAfterFirstPaint(true);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    auto source = std::make_shared<GatedSource>(5000);
    QVERIFY(grid->setRowSource(source));
    // Begun on its worker (not only put off to the next turn, which a busy machine may take long to reach).
    QTRY_COMPARE(source->countsApart, 1);
    grid.reset(); // waits for the count it stops
    QVERIFY(source->gate->cancelled);
    QVERIFY(!source->gate->open);
    QCOMPARE(source->countsHere, 0);
}

void tst_DataGrid::rowsReadInTurnInOnePass()
{
    // Export and print read a long result once, in turn, beside the blocks
    // the screen keeps; an edit of a row held comes with it.
    // Rows n with a quantity q = 2n, keyed by n.
    class QuantitySource : public CountingSource
    {
    public:
        using CountingSource::CountingSource;
        QStringList fields() override { return {QStringLiteral("n"), QStringLiteral("q")}; }
        bool fetch(int offset, int limit, QVector<QVector<QVariant>> &rows) override
        {
            const bool ok = CountingSource::fetch(offset, limit, rows);
            for (QVector<QVariant> &r : rows)
                r.append(2 * r[0].toInt());
            return ok;
        }
    };
    auto source = std::make_shared<QuantitySource>(5000);
    DataGrid grid;
    grid.setColumns({rowNumberColumn(), col(QStringLiteral("n"), QStringLiteral("号")), col(QStringLiteral("q"), QStringLiteral("数量"))});
    QVERIFY(grid.setRowSource(source, QStringLiteral("n")));
    QCOMPARE(grid.value(4000, QStringLiteral("q")), QVariant(8000)); // a far block on screen
    QVERIFY(grid.setValue(10, QStringLiteral("q"), 99999));
    const int held = grid.gridModel()->heldRowCount();
    source->reads.clear();

    QVector<int> rows, keys, values;
    QVERIFY(grid.gridModel()->forEachRow([&](int row, const QVector<QVariant> &v) {
        rows << row;
        keys << v.value(0).toInt();
        values << v.value(1).toInt();
        return true;
    }));
    QCOMPARE(rows.size(), 5000);
    for (int i = 0; i < 5000; ++i) {
        QCOMPARE(rows[i], i);
        QCOMPARE(keys[i], i);
        QCOMPARE(values[i], i == 10 ? 99999 : 2 * i);
    }
    int next = 0; // each read goes on where the one before ended
    for (const auto &[offset, limit] : std::as_const(source->reads)) {
        QCOMPARE(offset, next);
        next = offset + limit;
    }
    QCOMPARE(next, 5000);
    QCOMPARE(grid.gridModel()->heldRowCount(), held);

    int asked = 0; // the reader stops when told
    QVERIFY(grid.gridModel()->forEachRow([&](int, const QVector<QVariant> &) { return ++asked < 3; }));
    QCOMPARE(asked, 3);
}

void tst_DataGrid::titleSortCycles()
{
    ScriptedPrompter prompter;
    QWidget form;
    auto *grid = new DataGrid(&form);
    grid->setColumns({rowNumberColumn(), col(QStringLiteral("Price"), QStringLiteral("单价")),
                      col(QStringLiteral("goodsname"), QStringLiteral("商品名称"))});
    // Numbers sort as numbers; equal prices keep the order they came in.
    grid->setRows({QStringLiteral("price"), QStringLiteral("goodsname")},
                  {{10, "b"}, {9, "a"}, {100, "c"}, {9, "d"}, {QVariant(), "e"}});
    SetupTitleSort(&form);
    const QStringList arrival = {"b", "a", "c", "d", "e"};
    grid->setCurrentRowIndex(1); // "a"

    CycleTitleSort(grid, 0); // the row-number column does nothing
    QCOMPARE(columnTexts(*grid, 2), arrival);
    QCOMPARE(grid->horizontalHeader()->isSortIndicatorShown(), false);

    CycleTitleSort(grid, 1);
    QCOMPARE(columnTexts(*grid, 2), QStringList({"c", "b", "a", "d", "e"}));
    QCOMPARE(columnTexts(*grid, 0), QStringList({"1", "2", "3", "4", "5"})); // row numbers follow the order
    QCOMPARE(grid->value(grid->currentRowIndex(), QStringLiteral("goodsname")), QVariant("a"));
    CycleTitleSort(grid, 1);
    QCOMPARE(columnTexts(*grid, 2), QStringList({"e", "a", "d", "b", "c"}));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    CycleTitleSort(grid, 1);
    QCOMPARE(columnTexts(*grid, 2), arrival);
    QCOMPARE(grid->horizontalHeader()->isSortIndicatorShown(), false);
    QVERIFY(prompter.calls().isEmpty());

    // Clicking the title goes through the same cycle.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QHeaderView *header = grid->horizontalHeader();
    const QPoint title(header->sectionViewportPosition(2) + 20, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(columnTexts(*grid, 2), QStringList({"e", "d", "c", "b", "a"}));
}


void tst_DataGrid::titleSortApartShowsFirstRowsThenFollows()
{
    // The rows shown stay until the new order's first rows come, which show
    // at once; rows not read yet paint empty, none is read here meanwhile;
    // then the current row stands on its record and the grid shows it.
    ScriptedPrompter prompter;
    QWidget form;
    auto *grid = new DataGrid(&form);
    grid->setColumns({col(QStringLiteral("n"), QStringLiteral("行"))});
    grid->resize(300, 300);
    form.resize(300, 300);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto source = std::make_shared<ReversingSource>(5000);
    QVERIFY(grid->setRowSource(source, QStringLiteral("n")));
    grid->setCurrentRowIndex(3000);
    GridModel *m = grid->gridModel();
    const auto shown = [m](int row) { return m->data(m->index(row, 0), Qt::DisplayRole).toString(); };
    QSignalSpy sorting(m, &GridModel::sortingApartChanged);

    CycleTitleSort(grid, 0); // descending
    const int reads = source->reads; // the current row's record, to follow it
    QVERIFY(m->isSortingApart());
    QCOMPARE(grid->viewport()->cursor().shape(), Qt::BusyCursor);
    QCOMPARE(shown(3000), QStringLiteral("3000"));
    grid->viewport()->repaint(); // painted while the pass runs
    QCOMPARE(source->passes.size(), 1);

    openGate(*source->passes[0].rows);
    QTRY_COMPARE(shown(0), QStringLiteral("4999"));
    QCOMPARE(shown(2 * GridModel::blockRows() - 1), QString::number(5000 - 2 * GridModel::blockRows()));
    QVERIFY(m->isSortingApart());
    QCOMPARE(grid->currentIndex().row(), 3000); // where its record stood: not moved yet
    QCOMPARE(shown(3000), QStringLiteral("3000")); // and shows it meanwhile
    QCOMPARE(shown(3001), QString()); // not read yet
    grid->viewport()->repaint();
    QCOMPARE(source->reads, reads);

    openGate(*source->passes[0].place);
    QTRY_VERIFY(!m->isSortingApart());
    QCOMPARE(grid->currentRowIndex(), 1999);
    QCOMPARE(grid->value(1999, QStringLiteral("n")).toInt(), 3000);
    QCOMPARE(grid->viewport()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(grid->viewport()->rect().intersects(grid->visualRect(m->index(1999, 0))));
    QCOMPARE(sorting.size(), 2);
    QVERIFY(prompter.calls().isEmpty());
}

void tst_DataGrid::askingForARowWaitsForTheSort()
{
    DataGrid grid;
    grid.setColumns({col(QStringLiteral("n"), QStringLiteral("行"))});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    auto source = std::make_shared<ReversingSource>(5000);
    QVERIFY(grid.setRowSource(source, QStringLiteral("n")));
    grid.setCurrentRowIndex(10);
    grid.gridModel()->sort(0, Qt::DescendingOrder);
    QVERIFY(grid.gridModel()->isSortingApart());
    const ReversingSource::Gates gates = source->passes.first();
    std::thread opener([gates] {
        QThread::msleep(50);
        openGate(*gates.rows);
        openGate(*gates.place);
    });
    // The pass waited for: a row not in yet has no value before.
    QCOMPARE(grid.value(4000, QStringLiteral("n")).toInt(), 999);
    opener.join();
    QVERIFY(!grid.gridModel()->isSortingApart());
    QCOMPARE(grid.currentRowIndex(), 4989);
}

void tst_DataGrid::currentLineAnswersWhileTheSortIsHeld_data()
{
    QTest::addColumn<int>("current");   // the line the clerk stands on at the title click
    QTest::addColumn<int>("clicked");   // the line double-clicked while the new order is held
    QTest::addColumn<bool>("firstRowsIn");
    QTest::newRow("the current line, the rows before shown") << 3000 << 3000 << false;
    QTest::newRow("the current line, the first rows of the new order shown") << 3000 << 3000 << true;
    QTest::newRow("the current line among the first rows") << 10 << 10 << true;
    // An empty line: no record to open, nor to read on a move onto it.
    QTest::newRow("a line not in yet") << 3000 << 3001 << true;
}

// A double click right after a title click on a long result reads the line
// the clerk sees, at once, while the new order is still held at its gates:
// the record the current line stood on, which it shows until the order is
// in; then the line stands on that record's new row.
void tst_DataGrid::currentLineAnswersWhileTheSortIsHeld()
{
    QFETCH(int, current);
    QFETCH(int, clicked);
    QFETCH(bool, firstRowsIn);
    DataGrid grid;
    grid.setColumns({col(QStringLiteral("n"), QStringLiteral("行"))});
    grid.resize(300, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    auto source = std::make_shared<ReversingSource>(5000);
    QVERIFY(grid.setRowSource(source, QStringLiteral("n")));
    grid.setCurrentRowIndex(current);
    GridModel *m = grid.gridModel();
    const auto shown = [m](int row) { return m->data(m->index(row, 0), Qt::DisplayRole).toString(); };
    // What a report window's double click reads.
    QVariantList opened;
    connect(&grid, &QAbstractItemView::doubleClicked, &grid, [&] {
        const int row = grid.currentRowIndex();
        opened << (grid.rowCount() > 0 && row >= 0 ? grid.value(row, QStringLiteral("n")) : QVariant());
    });

    CycleTitleSort(&grid, 0); // descending: row r holds 4999 - r
    QVERIFY(m->isSortingApart());
    QSignalSpy moves(&grid, &DataGrid::currentRowChanged);
    const ReversingSource::Gates gates = source->passes.first();
    // Should the grid wait for the pass after all, it is let through late
    // rather than never, so the test fails instead of hanging.
    std::atomic<bool> done{false};
    std::thread late([&done, gates] {
        for (int i = 0; i < 300 && !done; ++i)
            QThread::msleep(10);
        openGate(*gates.rows);
        openGate(*gates.place);
    });
    const auto finish = qScopeGuard([&] {
        done = true;
        late.join();
    });
    if (firstRowsIn) {
        openGate(*gates.rows);
        QTRY_COMPARE(shown(0), QStringLiteral("4999"));
    }
    QCOMPARE(shown(current), QString::number(current));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(grid.value(grid.currentRowIndex(), QStringLiteral("n")).toInt(), current);
    doubleClickRow(&grid, clicked);
    const qint64 waited = clock.elapsed();
    QVERIFY(m->isSortingApart());
    QVERIFY2(waited < 100, qPrintable(QStringLiteral("%1 ms").arg(waited)));
    QCOMPARE(opened, clicked == current ? QVariantList{current} : QVariantList());
    if (clicked != current) {
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.last().first().toInt(), -1);
        QVERIFY(!grid.inPlaceEditor()); // nothing to type over either
    }

    openGate(*gates.rows);
    openGate(*gates.place);
    QTRY_VERIFY(!m->isSortingApart());
    // A line clicked meanwhile keeps its place; the line followed stands on its record.
    const int row = clicked == current ? 4999 - current : clicked;
    QCOMPARE(grid.currentRowIndex(), row);
    QCOMPARE(grid.value(row, QStringLiteral("n")).toInt(), 4999 - row);
    if (clicked != current) // the window hears of the record the line shows now
        QCOMPARE(moves.last().first().toInt(), row);
    doubleClickRow(&grid, row);
    QCOMPARE(opened.last().toInt(), 4999 - row);
}

void tst_DataGrid::titleSortApartStopped_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a second click") << QStringLiteral("click");
    QTest::newRow("a refresh") << QStringLiteral("refresh");
    QTest::newRow("closing the window") << QStringLiteral("close");
}

void tst_DataGrid::titleSortApartStopped()
{
    QFETCH(QString, how);
    auto grid = std::make_unique<DataGrid>();
    grid->setColumns({col(QStringLiteral("n"), QStringLiteral("行"))});
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    auto source = std::make_shared<ReversingSource>(5000);
    QVERIFY(grid->setRowSource(source, QStringLiteral("n")));
    grid->setCurrentRowIndex(10);
    GridModel *m = grid->gridModel();
    QSignalSpy sorting(m, &GridModel::sortingApartChanged);
    CycleTitleSort(grid.get(), 0);
    QVERIFY(m->isSortingApart());
    const ReversingSource::Gates first = source->passes.first();
    if (how == QStringLiteral("click")) {
        CycleTitleSort(grid.get(), 0); // ascending
        QVERIFY(first.rows->cancelled);
        QCOMPARE(source->passes.size(), 2);
        openGate(*source->passes[1].rows);
        openGate(*source->passes[1].place);
        QTRY_VERIFY(!m->isSortingApart());
        QCOMPARE(grid->value(0, QStringLiteral("n")).toInt(), 0);
        QCOMPARE(grid->currentRowIndex(), 10);
        QCOMPARE(sorting.size(), 2);
    } else if (how == QStringLiteral("refresh")) {
        QVERIFY(grid->setRowSource(std::make_shared<CountingSource>(10)));
        QVERIFY(first.rows->cancelled);
        QVERIFY(!m->isSortingApart());
        QCOMPARE(sorting.size(), 2);
        QCOMPARE(grid->rowCount(), 10);
    } else {
        grid.reset(); // waits for the pass it stops
        QVERIFY(first.rows->cancelled);
    }
    QVERIFY(!first.rows->open);
}

void tst_DataGrid::titleSortOnMissingFieldReports()
{
    ScriptedPrompter prompter;
    DataGrid grid;
    grid.setColumns({col(QStringLiteral("gone"), QStringLiteral("不在结果中")), col(QStringLiteral("x"), QStringLiteral("X"))});
    grid.setRows({QStringLiteral("x")}, {{2}, {1}});
    CycleTitleSort(&grid, 0);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("数据库连接错误！请重新登录！")});
    QCOMPARE(columnTexts(grid, 1), QStringList({"2", "1"}));
}

void tst_DataGrid::sameOrderAtEverySize_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("full-width and ASCII letters, case")
        << QVariantList{QStringLiteral("ａｂｃ"), QStringLiteral("ABC"), QStringLiteral("ＡＢＣ"), QStringLiteral("abc"),
                        QStringLiteral("Ａｂｃ"), QStringLiteral("Abc"), QStringLiteral("abd")};
    QTest::newRow("accented letters")
        << QVariantList{QStringLiteral("é"), QStringLiteral("E"), QStringLiteral("É"), QStringLiteral("e"),
                        QStringLiteral("ê"), QStringLiteral("f"), QStringLiteral("Ÿ"), QStringLiteral("ÿ")};
    QTest::newRow("CJK, one past U+FFFF")
        << QVariantList{QStringLiteral("张（北京）"), QStringLiteral("张𠮷"), QStringLiteral("张三"), QStringLiteral("张"),
                        QStringLiteral("𠮷"), QStringLiteral("李四"), QStringLiteral("\uFFFD")};
    QTest::newRow("numbers, numbers as text, empty, null")
        << QVariantList{qlonglong(10), QStringLiteral("9"), 9.5, QStringLiteral("10"), QString(""), QVariant(),
                        qlonglong(9), 10.0, qlonglong(-3), QStringLiteral("a")};
    QTest::newRow("integers a double cannot hold")
        << QVariantList{qlonglong(9007199254740993LL), 9007199254740992.0, qlonglong(9007199254740992LL), 1e300,
                        qlonglong(-9007199254740993LL), -9007199254740992.0};
    QTest::newRow("punctuation against folded letters")
        << QVariantList{QStringLiteral("_x"), QStringLiteral("Zed"), QStringLiteral("zed"), QStringLiteral("["),
                        QStringLiteral("a"), QStringLiteral("A_"), QStringLiteral("a["), QByteArray("\x01b")};
}

// The same rows sorted by a title click come in the same order whether the
// window holds them (sorted here) or reads them in blocks (sorted in SQL),
// and that order is SQL's own, ties in the statement's order.
void tst_DataGrid::sameOrderAtEverySize()
{
    QFETCH(QVariantList, values);
    QVERIFY(makeTable(QStringLiteral("Few"), values, 30));
    QVERIFY(makeTable(QStringLiteral("Many"), values, 3000)); // its first 30 rows are those of Few
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        const QList<int> expected = sqlOrder(QStringLiteral("Few"), order, 30);
        QCOMPARE(expected.size(), 30);
        GridModel few, many;
        for (GridModel *m : {&few, &many})
            m->setColumns({col(QStringLiteral("Autoid"), QStringLiteral("号")), col(QStringLiteral("v"), QStringLiteral("值"))});
        QVERIFY(few.setRowSource(tableRows(QStringLiteral("Few"))));
        QVERIFY(many.setRowSource(tableRows(QStringLiteral("Many"))));
        QVERIFY(!few.readsOnDemand());
        QVERIFY(many.readsOnDemand());
        few.sort(1, order);
        many.sort(1, order);
        QCOMPARE(shownIds(few, 30), expected);
        QCOMPARE(shownIds(many, 30), expected);
        QCOMPARE(shownIds(many, 3000), sqlOrder(QStringLiteral("Many"), order, 3000));
    }
}

void tst_DataGrid::footersSumAsSqlTotal_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("text with a unit, text that is no number")
        << QVariantList{QStringLiteral("12元"), 1.5, QStringLiteral("abc"), QStringLiteral("3.5kg"), QStringLiteral("元12")};
    QTest::newRow("text as SQLite casts it")
        << QVariantList{QStringLiteral(" 7 "), QStringLiteral("1e2x"), QStringLiteral("-.5"), QStringLiteral("7."),
                        QStringLiteral("+5"), QStringLiteral("2026-06-01"), QStringLiteral(" 0042 "), QStringLiteral("-12e1"),
                        QStringLiteral("0x10"), QStringLiteral("１２")};
    QTest::newRow("empty and null") << QVariantList{QString(""), QVariant(), qlonglong(4), QVariant()};
    QTest::newRow("decimals, added in the statement's order")
        << QVariantList{0.1, 0.2, 0.3, 0.7, -0.05, 1e16, 1.0, -1e16, 0.125};
    QTest::newRow("integers past 2^53")
        << QVariantList{qlonglong(9007199254740993LL), qlonglong(1), qlonglong(1), QStringLiteral("9007199254740993")};
    QTest::newRow("blob") << QVariantList{QByteArray("12"), 1.5};
}

// Every footer adds as SQL's total() over the same rows, to the last bit:
// rows the window holds and rows read in blocks, whose sums come from SQL.
void tst_DataGrid::footersSumAsSqlTotal()
{
    QFETCH(QVariantList, values);
    QVERIFY(makeTable(QStringLiteral("Summed"), values, int(values.size())));
    QSqlQuery q(QSqlDatabase::database(conn));
    QVERIFY(q.exec(QStringLiteral("select total(v) from (select v from Summed order by Autoid)")) && q.next());
    const double expected = q.value(0).toDouble();
    q.finish();
    GridColumn v = col(QStringLiteral("v"), QStringLiteral("值"));
    v.footer = FooterKind::Sum;
    for (const int limit : {0, 1}) { // read whole; read in blocks
        setWholeReadLimit(limit);
        DataGrid grid;
        grid.setColumns({col(QStringLiteral("Autoid"), QStringLiteral("号")), v});
        QVERIFY(grid.setRowSource(tableRows(QStringLiteral("Summed"))));
        QCOMPARE(grid.gridModel()->readsOnDemand(), limit == 1);
        grid.gridModel()->sort(1, Qt::DescendingOrder); // the order shown changes no sum
        const double got = grid.footerSum(QStringLiteral("v"));
        QVERIFY2(got == expected,
                 qPrintable(QStringLiteral("%1 against SQL's %2").arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }
}

void tst_DataGrid::titleSortKeptAfterRefresh_data()
{
    QTest::addColumn<bool>("blocks");
    QTest::newRow("rows held") << false;
    QTest::newRow("rows read in blocks") << true;
}

// 刷新 brings the rows again in the statement's order: the grid sorts them
// as its title's arrow says, and the next click goes on from that arrow.
void tst_DataGrid::titleSortKeptAfterRefresh()
{
    QFETCH(bool, blocks);
    const QVariantList names = {QStringLiteral("b"), QStringLiteral("D"), QStringLiteral("a"), QStringLiteral("c"), QVariant()};
    QVERIFY(makeTable(QStringLiteral("Listed"), names, 60));
    setWholeReadLimit(blocks ? 10 : 0);
    ScriptedPrompter prompter;
    QWidget form;
    auto *grid = new DataGrid(&form);
    grid->setColumns({col(QStringLiteral("Autoid"), QStringLiteral("号")), col(QStringLiteral("v"), QStringLiteral("名称"))});
    SetupTitleSort(&form);
    QVERIFY(grid->setRowSource(tableRows(QStringLiteral("Listed"))));
    QCOMPARE(grid->gridModel()->readsOnDemand(), blocks);
    const QList<int> statement = shownIds(*grid->gridModel(), 60);
    const QList<int> descending = sqlOrder(QStringLiteral("Listed"), Qt::DescendingOrder, 60);
    const QList<int> ascending = sqlOrder(QStringLiteral("Listed"), Qt::AscendingOrder, 60);
    QVERIFY(descending != statement);

    CycleTitleSort(grid, 1);
    QCOMPARE(shownIds(*grid->gridModel(), 60), descending);
    QVERIFY(grid->setRowSource(tableRows(QStringLiteral("Listed")))); // 刷新
    QVERIFY(grid->horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(shownIds(*grid->gridModel(), 60), descending);
    QCOMPARE(grid->currentRowIndex(), 0); // on the first row, as a fresh query stands
    CycleTitleSort(grid, 1);
    QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(shownIds(*grid->gridModel(), 60), ascending);
    // Rows a window gives whole keep the arrow's order too.
    QVector<QVector<QVariant>> rows;
    for (int r = 0; r < 60; ++r)
        rows.append({r + 1, names[(r * 11) % names.size()]});
    grid->setRows({QStringLiteral("Autoid"), QStringLiteral("v")}, rows);
    QCOMPARE(shownIds(*grid->gridModel(), 60), ascending);
    CycleTitleSort(grid, 1);
    QVERIFY(!grid->horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(shownIds(*grid->gridModel(), 60), statement);
    QVERIFY(prompter.calls().isEmpty());
}

void tst_DataGrid::editingRespectsReadOnly_data()
{
    QTest::addColumn<bool>("columnReadOnly");
    QTest::addColumn<bool>("gridReadOnly");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("editable") << false << false << true;
    QTest::newRow("read-only column") << true << false << false;
    QTest::newRow("read-only grid") << false << true << false;
}

void tst_DataGrid::editingRespectsReadOnly()
{
    QFETCH(bool, columnReadOnly);
    QFETCH(bool, gridReadOnly);
    QFETCH(bool, accepted);
    DataGrid grid;
    GridColumn text = col(QStringLiteral("rem"), QStringLiteral("备注"));
    text.readOnly = columnReadOnly;
    GridColumn flag = col(QStringLiteral("stop"), QStringLiteral("禁用"));
    flag.yesNo = true;
    flag.readOnly = columnReadOnly;
    grid.setColumns({rowNumberColumn(), text, flag});
    grid.setRows({QStringLiteral("rem"), QStringLiteral("stop")}, {{QStringLiteral("old"), 0}});
    grid.setGridReadOnly(gridReadOnly);
    GridModel *model = grid.gridModel();
    QSignalSpy edited(model, &GridModel::valueEdited);

    QCOMPARE(model->setData(model->index(0, 1), QStringLiteral("new"), Qt::EditRole), accepted);
    QCOMPARE(model->setData(model->index(0, 2), Qt::Checked, Qt::CheckStateRole), accepted);
    QCOMPARE(grid.value(0, QStringLiteral("rem")).toString(), accepted ? QStringLiteral("new") : QStringLiteral("old"));
    QCOMPARE(model->displayText(0, 2), accepted ? QStringLiteral("是") : QStringLiteral("否"));
    QCOMPARE(bool(model->flags(model->index(0, 1)) & Qt::ItemIsEditable), accepted);
    QCOMPARE(bool(model->flags(model->index(0, 2)) & Qt::ItemIsUserCheckable), accepted);
    QCOMPARE(edited.count(), accepted ? 2 : 0);
    QVERIFY(!model->setData(model->index(0, 0), QStringLiteral("9"), Qt::EditRole)); // row numbers never

    // The program's own writes pass and are not user edits.
    QVERIFY(grid.setValue(0, QStringLiteral("REM"), QStringLiteral("set")));
    QCOMPARE(grid.value(0, QStringLiteral("rem")).toString(), QStringLiteral("set"));
    QCOMPARE(edited.count(), accepted ? 2 : 0);
}

void tst_DataGrid::typedNumberBecomesNumber()
{
    DataGrid grid;
    billGrid(grid, 3); // quantities 1, 2, 3
    GridModel *model = grid.gridModel();
    QSignalSpy edited(model, &GridModel::valueEdited);
    QVERIFY(model->setData(model->index(1, 4), QStringLiteral("12.5"), Qt::EditRole));
    QCOMPARE(grid.value(1, QStringLiteral("quantity")).typeId(), int(QMetaType::Double));
    QCOMPARE(grid.footerSum(QStringLiteral("Quantity")), 16.5);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.first().at(1).toString(), QStringLiteral("Quantity"));
    // Committing the same value again is no edit.
    QVERIFY(model->setData(model->index(1, 4), QStringLiteral("12.50"), Qt::EditRole));
    QCOMPARE(edited.count(), 1);
}

void tst_DataGrid::userResizeSignalsLayoutChange()
{
    DataGrid grid;
    billGrid(grid, 3);
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy changed(&grid, &DataGrid::columnLayoutChangedByUser);

    // The program's own layout changes stay quiet.
    grid.setColumnWidthPx(2, 120);
    grid.moveColumnTo(4, 1);
    grid.setColumnVisible(3, false);
    grid.setColumnTitle(2, QStringLiteral("名称"));
    grid.setColumns(grid.gridModel()->columns());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(grid.columnWidthPx(2), 120);
    QCOMPARE(grid.visualPosition(4), 4); // setColumns restores the design order
    QVERIFY(!grid.isColumnVisible(3));
    QCOMPARE(grid.columnWidthPx(3), 80); // a hidden column keeps its width

    // The user drags the right edge of the goods-code title.
    QWidget *titles = grid.horizontalHeader()->viewport();
    const int edge = grid.horizontalHeader()->sectionViewportPosition(1) + grid.columnWidthPx(1) - 1;
    const int y = grid.horizontalHeader()->height() / 2;
    QTest::mousePress(titles, Qt::LeftButton, {}, QPoint(edge, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 30, y), titles->mapToGlobal(QPointF(edge + 30, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(titles, &move);
    QTest::mouseRelease(titles, Qt::LeftButton, {}, QPoint(edge + 30, y));
    QVERIFY(changed.count() > 0);
    QCOMPARE(grid.columnWidthPx(1), 110);
    QCOMPARE(grid.column(1).width, 110);
}

void tst_DataGrid::editorTextWhileTyping()
{
    DataGrid grid;
    billGrid(grid, 2);
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    grid.setCurrentIndex(grid.gridModel()->index(0, 2)); // goodsname
    QCOMPARE(GetGridEditorText(&grid), QString());
    QCOMPARE(FindGridEditor(&grid), nullptr);

    QTest::keyClicks(&grid, QStringLiteral("a"));
    QLineEdit *editor = FindGridEditor(&grid);
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("bc"));
    QCOMPARE(GetGridEditorText(&grid), QStringLiteral("abc"));
    QCOMPARE(grid.value(0, QStringLiteral("goodsname")).toString(), QStringLiteral("商品1")); // not committed yet

    // Enter commits and moves on, past the read-only spec column, to the quantity.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(grid.value(0, QStringLiteral("goodsname")).toString(), QStringLiteral("abc"));
    QCOMPARE(GetGridEditorText(&grid), QString());
    QCOMPARE(grid.currentIndex(), grid.gridModel()->index(0, 4));
    // From the last column Enter goes to the first editable column of the next row.
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(grid.currentIndex(), grid.gridModel()->index(1, 1));
    // A read-only cell opens no editor.
    grid.setCurrentIndex(grid.gridModel()->index(1, 3));
    QTest::keyClicks(&grid, QStringLiteral("x"));
    QCOMPARE(FindGridEditor(&grid), nullptr);
}

// A click on a control that takes no focus (a bill's 保存 tool button) hands
// the focus up to the frame around the grid, as a document window takes it:
// the cell being typed stays open, with the caret and the text, for the
// button's handler; a click on a control that takes the focus leaves it.
void tst_DataGrid::clickOnFocuslessControlKeepsTheEditor()
{
    QWidget frame;
    frame.setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(&frame);
    auto *save = new QToolButton;
    save->setText(QStringLiteral("保存"));
    save->setFocusPolicy(Qt::NoFocus);
    auto *other = new QLineEdit;
    auto *grid = new DataGrid;
    billGrid(*grid, 2);
    layout->addWidget(save);
    layout->addWidget(other);
    layout->addWidget(grid);
    frame.resize(600, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QString seenByButton;
    connect(save, &QToolButton::clicked, &frame, [&] { seenByButton = GetGridEditorText(grid); });

    grid->setFocus();
    grid->setCurrentIndex(grid->gridModel()->index(0, 2)); // goodsname
    QTest::keyClicks(grid, QStringLiteral("a"));
    QLineEdit *editor = FindGridEditor(grid);
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("b"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(seenByButton, QStringLiteral("ab"));
    QCOMPARE(FindGridEditor(grid), editor);
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(grid->value(0, QStringLiteral("goodsname")).toString(), QStringLiteral("商品1")); // not committed yet
    QTest::keyClicks(editor, QStringLiteral("c"));
    QCOMPARE(GetGridEditorText(grid), QStringLiteral("abc"));

    QTest::mouseClick(other, Qt::LeftButton);
    QCOMPARE(FindGridEditor(grid), nullptr);
    QCOMPARE(QApplication::focusWidget(), other);
    QCOMPARE(grid->value(0, QStringLiteral("goodsname")).toString(), QStringLiteral("abc"));
}

void tst_DataGrid::ellipsisButtonAndCtrlEnter()
{
    DataGrid grid;
    billGrid(grid, 3);
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicked(&grid, &DataGrid::ellipsisClicked);
    const QRect cell = grid.visualRect(grid.gridModel()->index(2, 1));

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 5, cell.center().y()));
    QCOMPARE(clicked.count(), 0); // the cell itself is no button
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.last(), QVariantList({2, 1}));

    // Ctrl+Enter in the cell, and while its code is being typed (the typing is kept).
    grid.setCurrentIndex(grid.gridModel()->index(1, 1));
    QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.last(), QVariantList({1, 1}));
    QTest::keyClicks(&grid, QStringLiteral("G"));
    QVERIFY(FindGridEditor(&grid));
    QTest::keyClicks(FindGridEditor(&grid), QStringLiteral("S9"));
    QTest::keyClick(FindGridEditor(&grid), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicked.count(), 3);
    QCOMPARE(grid.value(1, QStringLiteral("goodsnum")).toString(), QStringLiteral("GS9"));
    QCOMPARE(grid.currentIndex(), grid.gridModel()->index(1, 1));

    // A locked grid has no button.
    grid.setGridReadOnly(true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicked.count(), 3);
}

void tst_DataGrid::expandPageText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("list left") << "打印日期：&[date]" << "打印日期：2024-01-05";
    QTest::newRow("page of pages") << "第 &[Page]页/共&[Pages]页" << "第 3页/共12页";
    QTest::newRow("plain text") << "商 品 资 料" << "商 品 资 料";
    QTest::newRow("empty") << "" << "";
}

void tst_DataGrid::expandPageText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(GridPrinter::expandPageText(text, QDate(2024, 1, 5), 3, 12), expected);
}

void tst_DataGrid::printToPdfPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("empty grid") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    // About 52 rows fit an A4 page at 10 pt in the print formats' TrueType
    // Chinese font (a few less on the first, under the text lines).
    QTest::newRow("three pages") << 125 << 3;
}

void tst_DataGrid::printToPdfPages()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    // Chinese text needs a font that has it: no empty boxes on paper.
    QVERIFY(QFontMetrics(GridPrinter::songtiFont(10)).inFontUcs4(U'宋'));

    DataGrid grid;
    billGrid(grid, rows);
    grid.column(0).footer = FooterKind::Text;
    grid.column(0).footerText = QStringLiteral("合计：");
    grid.column(4).footer = FooterKind::Sum;
    grid.setFooterVisible(true);
    GridPrinter printer(GridPrinter::Style::List);
    printer.setGrid(&grid);
    printer.setTitle(QStringLiteral("商 品 资 料"));
    printer.setTextLines({QStringLiteral("打印日期：2024-01-05"), QStringLiteral("操作员：Admin")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    QVERIFY(printer.printToPdf(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), pages);
}

QTEST_MAIN(tst_DataGrid)
#include "tst_datagrid.moc"
