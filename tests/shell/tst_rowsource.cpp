#include "masterdata/windows/querygrid.h"
#include "platform/programsettings.h"
#include "platform/rowsource.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/longwork.h"
#include "platform/xlsxread.h"
#include "shell/dataaccess.h"
#include "shell/sqlrowapart.h"
#include "shell/sqlrowsource.h"
#include "shell/windows/basewindows.h"
#include "shell/windows/datasetgrid.h"
#include "shell/windows/excelexport.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

// Rows read whole and rows read in blocks give the same grid: the same
// rows in the same order, the same count and sums, the same export.
class tst_RowSource : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void sameRowsBothWays_data();
    void sameRowsBothWays();
    void jumpsReadWhatSteppingReads_data();
    void jumpsReadWhatSteppingReads();
    void failedKeyReadRefusesTheJump();
    void countAndFooters_data();
    void countAndFooters();
    void titleSortCyclesAndKeepsTheRow();
    void locateAfterSave();
    void datasetOnDemand();
    void editsSurviveReReads();
    void exportEqualsWholeResult();
    void countApartWhileTheGridAnswers();
    void countApartWaitedForWhenAsked();
    void closingStopsTheCountApart();
    void countHereWhenOthersCannotSee_data();
    void countHereWhenOthersCannotSee();
    void writeGoesAheadOfTheCountApart();
    void smallResultReadOnce_data();
    void smallResultReadOnce();
    void totalsAsSqlMakesThem_data();
    void totalsAsSqlMakesThem();
    void titleSortApartWhileTheGridAnswers();
    void doubleClickWhileTheSortIsApart_data();
    void doubleClickWhileTheSortIsApart();
    void refreshKeepsTheTitleOrderApart();
    void titleSortApartStopped_data();
    void titleSortApartStopped();
    void titleSortHereWhenOthersCannotSee_data();
    void titleSortHereWhenOthersCannotSee();
    void writeGoesAheadOfTheSortApart();
    void statementKeptPreparedReadsAsNew();
    void newOrderReadsItsMoment_data();
    void newOrderReadsItsMoment();
    void statementOverTempTableKeepsTheLine();
    void readApartGivesForEachRows_data();
    void readApartGivesForEachRows();
    void readApartWhileTheSortIsApart();
    void cancelStopsTheReadApart_data();
    void cancelStopsTheReadApart();
    void failedReadApartGivesFailed();

private:
    QTemporaryDir m_dir;
};

namespace {

const QString conn = QStringLiteral("rowsourceTest");
constexpr int rowCountInTable = 2600; // more than the grid's cache
constexpr int smallLimit = 50;        // read whole up to this many rows in these tests
constexpr int wholeLimit = 100000;    // every result here read whole
const QString statement = QStringLiteral("select Autoid, code, name, amount from P where amount >= ? order by code");

GridColumn col(const QString &field, FooterKind footer = FooterKind::None)
{
    GridColumn c;
    c.field = field;
    c.title = field;
    c.footer = footer;
    c.displayFormat = footer == FooterKind::Sum ? QStringLiteral("#0.00") : QString();
    return c;
}

QList<GridColumn> columns()
{
    return {col(QStringLiteral("Autoid")), col(QStringLiteral("code")), col(QStringLiteral("name")),
            col(QStringLiteral("amount"), FooterKind::Sum)};
}

// The grid as read through the model, row by row in a given order of reading.
QList<QStringList> readRows(const GridModel &m, const QVector<int> &order)
{
    QList<QStringList> rows(m.rowCount());
    for (int r : order) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.displayText(r, c);
        cells << m.value(r, QStringLiteral("amount")).toString();
        rows[r] = cells;
    }
    return rows;
}

std::shared_ptr<RowSource> sourceOf(double minAmount)
{
    return std::make_shared<SqlRowSource>(conn, statement, QVariantList{minAmount});
}

// A long result over the file: n rows, each looking up a row of P, so a
// read of it holds the file's read lock (a cross join keeps the rows made as
// they are read, first rows at once). Its amounts sum to 29,500,000 per
// million rows.
QString longStatement(int rows)
{
    return QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n < %1) "
                          "select c.n as Autoid, c.n %% 100 - 20 as amount, P.code as code from c "
                          "cross join P on P.Autoid = c.n %% %2 + 1")
        .arg(rows)
        .arg(rowCountInTable)
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// A result whose count never ends: work that waited for it would never
// return, whatever the machine's speed.
QString endlessStatement()
{
    return QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c) "
                          "select c.n as Autoid, c.n % 100 - 20 as amount from c");
}

QList<GridColumn> longColumns()
{
    return {col(QStringLiteral("Autoid")), col(QStringLiteral("amount"), FooterKind::Sum)};
}

// Connections a count apart opened and has not removed.
QStringList countConnections()
{
    return QSqlDatabase::connectionNames().filter(QStringLiteral("olmet-count"));
}

// A grid as a report window shows a long result: visible, counted after its first rows.
void reportGrid(DataGrid &grid, const QList<GridColumn> &columns)
{
    grid.setColumns(columns);
    grid.setFooterVisible(true);
    grid.setCountAfterFirstPaint(true);
    grid.resize(400, 300);
    grid.show();
}

} // namespace

void tst_RowSource::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Exports remember their folder in the settings: never in the user's own file.
    setProgramSettingsFile(m_dir.filePath(QStringLiteral("settings.ini")));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
    db.setDatabaseName(m_dir.filePath(QStringLiteral("rows.db")));
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("create table P (Autoid INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT COLLATE NOCASE, "
                                  "name TEXT COLLATE NOCASE, amount REAL DEFAULT 0)")));
    QVERIFY(db.transaction());
    QVERIFY(q.prepare(QStringLiteral("insert into P (code, name, amount) values (?,?,?)")));
    // Names repeat (ties), differ in case, and some are empty or missing.
    const QStringList names = {QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("banana"), QString(),
                               QStringLiteral(""), QStringLiteral("客户"), QStringLiteral("Cherry")};
    for (int i = 0; i < rowCountInTable; ++i) {
        q.bindValue(0, QStringLiteral("C%1").arg((i * 7919) % rowCountInTable, 5, 10, QLatin1Char('0')));
        const QString name = names[i % names.size()];
        q.bindValue(1, name.isNull() ? QVariant() : QVariant(name));
        q.bindValue(2, (i % 13) * 1.25 - 3);
        QVERIFY(q.exec());
    }
    QVERIFY(db.commit());
    // The same rows with an index on the amount: read backwards for a
    // falling order, it hands out equal amounts by falling key (an order by
    // amount alone leaves SQLite that choice).
    QVERIFY(q.exec(QStringLiteral("create table PA as select * from P")));
    QVERIFY(q.exec(QStringLiteral("create index PA_amount on PA(amount)")));
}

void tst_RowSource::cleanupTestCase()
{
    QSqlDatabase::database(conn).close();
    QSqlDatabase::removeDatabase(conn);
}

void tst_RowSource::cleanup() { setWholeReadLimit(0); }

void tst_RowSource::sameRowsBothWays_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order"); // 0 the statement's order, 1 descending, 2 ascending
    QTest::addColumn<bool>("jumpFirst");
    QTest::newRow("statement's order") << statement << QString() << 0 << false;
    QTest::newRow("statement's order, end first") << statement << QString() << 0 << true;
    QTest::newRow("name descending (ties, case, empty)") << statement << QStringLiteral("name") << 1 << true;
    QTest::newRow("name ascending") << statement << QStringLiteral("name") << 2 << false;
    QTest::newRow("amount descending") << statement << QStringLiteral("amount") << 1 << false;
    QTest::newRow("amount ascending, end first") << statement << QStringLiteral("amount") << 2 << true;
    QTest::newRow("code ascending") << statement << QStringLiteral("code") << 2 << true;
    // Ties of a new order come in the statement's own order, also where
    // that order leaves ties itself (then as SQLite hands the rows out).
    const QString select = QStringLiteral("select Autoid, code, name, amount from PA where amount >= ?");
    QTest::newRow("ties: own order with ties, falling") << select + QStringLiteral(" order by amount desc")
                                                        << QStringLiteral("name") << 1 << false;
    QTest::newRow("ties: own order with ties, end first") << select + QStringLiteral(" order by amount desc")
                                                          << QStringLiteral("name") << 2 << true;
    QTest::newRow("ties: own order by an expression") << select + QStringLiteral(" order by amount * 2 desc, code")
                                                      << QStringLiteral("name") << 2 << true;
    QTest::newRow("ties: own order ending with the key falling")
        << select + QStringLiteral(" order by amount, Autoid desc") << QStringLiteral("name") << 1 << true;
    QTest::newRow("ties: no own order") << select << QStringLiteral("amount") << 2 << true;
}

void tst_RowSource::sameRowsBothWays()
{
    QFETCH(QString, sql);
    QFETCH(QString, field);
    QFETCH(int, order);
    QFETCH(bool, jumpFirst);
    GridModel whole, blocks;
    whole.setColumns(columns());
    blocks.setColumns(columns());
    setWholeReadLimit(wholeLimit);
    QVERIFY(whole.setRowSource(std::make_shared<SqlRowSource>(conn, sql, QVariantList{-100})));
    setWholeReadLimit(smallLimit);
    QVERIFY(blocks.setRowSource(std::make_shared<SqlRowSource>(conn, sql, QVariantList{-100})));
    QCOMPARE(whole.heldRowCount(), rowCountInTable);
    QCOMPARE(blocks.rowCount(), rowCountInTable);
    QCOMPARE(blocks.heldRowCount(), 0);

    const int column = field.isEmpty() ? -1 : whole.columnOf(field);
    const Qt::SortOrder o = order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    whole.sort(column, o);
    blocks.sort(column, o);
    QVERIFY(!blocks.property("sortFailed").toBool());

    // Read the end first (a jump), then everything from the top.
    QVector<int> reading;
    if (jumpFirst)
        for (int r = rowCountInTable - 1; r >= rowCountInTable - 30; --r)
            reading << r;
    for (int r = 0; r < rowCountInTable; ++r)
        reading << r;
    QVector<int> all(rowCountInTable);
    std::iota(all.begin(), all.end(), 0);
    const QList<QStringList> expected = readRows(whole, all);
    const QList<QStringList> got = readRows(blocks, reading);
    for (int r = 0; r < rowCountInTable; ++r)
        QVERIFY2(got[r] == expected[r], qPrintable(QStringLiteral("row %1: %2 / %3").arg(r).arg(got[r].join(u'|'), expected[r].join(u'|'))));
    QVERIFY(blocks.heldRowCount() <= GridModel::cacheRows());
    QVERIFY(blocks.heldRowCount() > 0);
}

void tst_RowSource::jumpsReadWhatSteppingReads_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order"); // 0 the statement's order, 1 descending, 2 ascending
    QTest::addColumn<bool>("byKey");
    const QString byAmount = QStringLiteral("select Autoid, code, name, amount from P where amount >= ? order by amount desc, Autoid");
    const QString unordered = QStringLiteral("select Autoid, name, amount from P where amount >= ?");
    const QString fallingKey = QStringLiteral("select Autoid, name, amount from P where amount >= ? order by amount, Autoid desc");
    const QString noKey = QStringLiteral("select code, name, amount from P where amount >= ? order by code");
    const QString threeTerms =
        QStringLiteral("select Autoid, code, name, amount from P where amount >= ? order by amount, name, Autoid");
    const struct
    {
        const char *name;
        QString sql, field;
        int order;
        bool byKey;
    } orders[] = {
        {"statement's order", statement, {}, 0, true},
        {"statement's order, many equal values", byAmount, {}, 0, true},
        {"statement without an order", unordered, {}, 0, true},
        {"statement's order with a falling key", fallingKey, {}, 0, true},
        {"statement's order of three terms, nulls in the second", threeTerms, {}, 0, true},
        {"name descending (equal, case, empty, null)", statement, QStringLiteral("name"), 1, true},
        {"name ascending", statement, QStringLiteral("name"), 2, true},
        {"amount ascending over an ordered statement", byAmount, QStringLiteral("amount"), 2, true},
        {"name descending without own order", unordered, QStringLiteral("name"), 1, true},
        {"name descending over an order ending with a falling key", fallingKey, QStringLiteral("name"), 1, true},
        {"no unique key: by offset", noKey, QStringLiteral("name"), 2, false},
    };
    for (const auto &o : orders)
        QTest::newRow(o.name) << o.sql << o.field << o.order << o.byKey;
}

// Every block reached by a jump (far ahead, the last, back again, and the
// blocks that follow it) holds the rows stepping from the top gives, and a
// row found by its key stands where stepping finds it.
void tst_RowSource::jumpsReadWhatSteppingReads()
{
    QFETCH(QString, sql);
    QFETCH(QString, field);
    QFETCH(int, order);
    QFETCH(bool, byKey);
    const auto ordered = [&] {
        auto s = std::make_unique<SqlRowSource>(conn, sql, QVariantList{-100});
        if (order != 0)
            s->setOrder(field, order == 1 ? RowSource::Order::Descending : RowSource::Order::Ascending);
        return s;
    };
    const int block = 100;
    auto stepping = ordered();
    QVector<QVector<QVariant>> all, rows;
    for (int at = 0;; at += block) {
        QVERIFY(stepping->fetch(at, block, rows));
        all += rows;
        if (rows.size() < block)
            break;
    }
    QCOMPARE(all.size(), rowCountInTable);
    QVERIFY(!stepping->readsFarBlocksByKey());

    auto jumping = ordered();
    const int key = jumping->fields().indexOf(QStringLiteral("Autoid"));
    // A count leaves the keys to the first far jump.
    setWholeReadLimit(smallLimit);
    QCOMPARE(jumping->count(), rowCountInTable);
    QVERIFY(!jumping->readsFarBlocksByKey());
    const int stride = SqlRowSource::keyStride;
    // Far, on a kept key, the last blocks, back near the top, then on from there.
    const QVector<int> starts = {1337, 5 * stride, rowCountInTable - 7, rowCountInTable - block, stride + 1, 300, 400, 0};
    for (int start : starts) {
        QVERIFY(jumping->fetch(start, block, rows));
        QCOMPARE(rows.size(), qMin(block, rowCountInTable - start));
        for (int r = 0; r < rows.size(); ++r)
            QVERIFY2(rows[r] == all[start + r], qPrintable(QStringLiteral("row %1 from a jump to %2").arg(start + r).arg(start)));
        if (key >= 0 && !rows.isEmpty())
            QCOMPARE(jumping->positionOf(QStringLiteral("Autoid"), rows.first()[key]), start);
    }
    QCOMPARE(jumping->readsFarBlocksByKey(), byKey);
    // A long read from a far row goes on past the rows one cursor hands
    // out; read in turn as an export reads it, the rest is sorted once.
    const int far = stride * 2 + 5;
    QVERIFY(jumping->fetch(far, rowCountInTable, rows));
    QCOMPARE(rows.size(), rowCountInTable - far);
    QVERIFY(rows == all.mid(far));
    const int before = statementCount();
    QVector<QVector<QVariant>> inTurn;
    for (int at = far;; at += 40) {
        QVERIFY(jumping->fetch(at, 40, rows));
        inTurn += rows;
        if (rows.size() < 40)
            break;
    }
    QVERIFY(inTurn == all.mid(far));
    // The window (its keys, then its rows by key) and the rest in one go.
    QVERIFY2(statementCount() - before <= 3, qPrintable(QString::number(statementCount() - before)));
    QVERIFY(jumping->fetch(rowCountInTable, block, rows));
    QVERIFY(rows.isEmpty());

    // Just after the order is set, the pass that keeps its keys finds the
    // records asked for together; the same asked one by one.
    if (key >= 0) {
        const QVariantList keys = {all[1337][key], QVariant(), 99999999, all[0][key], all[rowCountInTable - 1][key]};
        const QVector<int> expected = {1337, -1, -1, 0, rowCountInTable - 1};
        QCOMPARE(ordered()->positionsOf(QStringLiteral("Autoid"), keys), expected);
        auto one = ordered();
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(one->positionOf(QStringLiteral("Autoid"), keys[i]), expected[i]);
    }

    // A new order reads its own keys.
    QVERIFY(jumping->setOrder(QStringLiteral("amount"), RowSource::Order::Descending));
    QVERIFY(!jumping->readsFarBlocksByKey());
}

void tst_RowSource::failedKeyReadRefusesTheJump()
{
    // The statement fails only past row 2000: the top reads, a far jump
    // (which reads the keys of every row) reports the failure and no rows.
    // The failure sits in the condition: a key read skips columns it needs not.
    SqlRowSource source(conn,
                        QStringLiteral("select Autoid, name from P "
                                       "where abs(case when Autoid > 2000 then -9223372036854775807 - 1 else 0 end) >= 0 "
                                       "order by Autoid"),
                        {});
    QVector<QVector<QVariant>> rows;
    QVERIFY(source.fetch(0, 100, rows));
    QCOMPARE(rows.size(), 100);
    rows = {{QVariant(1)}};
    QVERIFY(!source.fetch(1000, 100, rows));
    QVERIFY(rows.isEmpty());
    QVERIFY(!source.lastError().isEmpty());
    QVERIFY(!source.readsFarBlocksByKey());
    QVERIFY(source.fetch(0, 100, rows));
    QCOMPARE(rows.size(), 100);
}

void tst_RowSource::countAndFooters_data()
{
    QTest::addColumn<double>("minAmount");
    QTest::addColumn<int>("limit");
    QTest::newRow("large, in blocks") << -100.0 << smallLimit;
    QTest::newRow("large, whole") << -100.0 << wholeLimit;
    QTest::newRow("narrowed, in blocks") << 10.0 << smallLimit;
    QTest::newRow("nothing left") << 1000.0 << smallLimit;
}

void tst_RowSource::countAndFooters()
{
    QFETCH(double, minAmount);
    QFETCH(int, limit);
    SqlQuery whole(conn);
    QVERIFY(whole.open(statement, {minAmount}));
    long double total = 0;
    for (int r = 0; r < whole.recordCount(); ++r)
        total += whole.value(r, QStringLiteral("amount")).toDouble();

    setWholeReadLimit(limit);
    DataGrid grid;
    grid.setColumns(columns());
    grid.setFooterVisible(true);
    QVERIFY(grid.setRowSource(sourceOf(minAmount)));
    QCOMPARE(grid.rowCount(), whole.recordCount());
    QCOMPARE(grid.footerDisplayText(3), QString::number(double(total), 'f', 2));
    QCOMPARE(grid.currentRowIndex(), whole.recordCount() > 0 ? 0 : -1);
}

void tst_RowSource::titleSortCyclesAndKeepsTheRow()
{
    ScriptedPrompter p;
    setWholeReadLimit(smallLimit);
    DataGrid grid;
    grid.setColumns(columns());
    QVERIFY(grid.setRowSource(sourceOf(-100)));
    grid.setCurrentRowIndex(1234);
    const QVariant id = grid.value(1234, QStringLiteral("Autoid"));
    const int name = grid.columnOf(QStringLiteral("name"));

    // First click descending, second ascending, third the statement's order.
    CycleTitleSort(&grid, name);
    QCOMPARE(grid.value(grid.currentRowIndex(), QStringLiteral("Autoid")), id);
    QCOMPARE(grid.value(0, QStringLiteral("name")).toString(), QStringLiteral("客户"));
    QVERIFY(grid.value(rowCountInTable - 1, QStringLiteral("name")).isNull());
    CycleTitleSort(&grid, name);
    QCOMPARE(grid.value(grid.currentRowIndex(), QStringLiteral("Autoid")), id);
    QVERIFY(grid.value(0, QStringLiteral("name")).isNull());
    QCOMPARE(grid.value(rowCountInTable - 1, QStringLiteral("name")).toString(), QStringLiteral("客户"));
    CycleTitleSort(&grid, name);
    QCOMPARE(grid.currentRowIndex(), 1234);
    QCOMPARE(grid.value(0, QStringLiteral("code")).toString(), QStringLiteral("C00000"));
    QVERIFY(p.texts().isEmpty());

    // A column bound to a field the rows lack reports as before.
    QList<GridColumn> withMissing = columns();
    withMissing << col(QStringLiteral("nosuchfield"));
    grid.setColumns(withMissing);
    CycleTitleSort(&grid, withMissing.size() - 1);
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据库连接错误！请重新登录！")});
}

void tst_RowSource::locateAfterSave()
{
    setWholeReadLimit(smallLimit);
    SqlQuery query(conn, SqlQuery::Rows::OnDemand);
    QVERIFY(query.open(statement, {-100}));
    QVERIFY(query.readsOnDemand());
    DataGrid grid;
    grid.setColumns(columns());
    fillGridFromDataset(&grid, query);
    CycleTitleSort(&grid, grid.columnOf(QStringLiteral("name"))); // descending

    // A save adds a record; the dataset is read again and stands on it.
    QSqlQuery insert(QSqlDatabase::database(conn));
    QVERIFY(insert.exec(QStringLiteral("insert into P (code, name, amount) values ('C01234x', 'Banana', 1)")));
    const qint64 id = insert.lastInsertId().toLongLong();
    QVERIFY(query.requery());
    QCOMPARE(query.recordCount(), rowCountInTable + 1);
    QVERIFY(query.locate(QStringLiteral("Autoid"), id));
    QCOMPARE(query.text(QStringLiteral("code")), QStringLiteral("C01234x"));
    QCOMPARE(query.at(), 1235); // after C01234 in the statement's order

    fillGridFromDataset(&grid, query);
    grid.gridModel()->sort(grid.columnOf(QStringLiteral("name")), Qt::DescendingOrder);
    const int row = grid.gridModel()->locate(QStringLiteral("Autoid"), id);
    QVERIFY(row >= 0);
    QCOMPARE(grid.value(row, QStringLiteral("Autoid")).toLongLong(), id);
    // Ties keep the statement's order: the row stands among the Bananas by its code.
    QCOMPARE(grid.value(row - 1, QStringLiteral("name")).toString().toLower(), QStringLiteral("banana"));
    QVERIFY(grid.value(row - 1, QStringLiteral("code")).toString() < QStringLiteral("C01234x"));
    QVERIFY(grid.value(row + 1, QStringLiteral("code")).toString() > QStringLiteral("C01234x")
            || grid.value(row + 1, QStringLiteral("name")).toString().toLower() != QStringLiteral("banana"));
    QVERIFY(insert.exec(QStringLiteral("delete from P where Autoid=%1").arg(id)));
}

void tst_RowSource::datasetOnDemand()
{
    SqlQuery whole(conn);
    QVERIFY(whole.open(statement, {-100}));
    setWholeReadLimit(smallLimit);
    SqlQuery blocks(conn, SqlQuery::Rows::OnDemand);
    QVERIFY(blocks.open(statement, {-100}));
    QVERIFY(blocks.readsOnDemand());
    QCOMPARE(blocks.recordCount(), whole.recordCount());
    QCOMPARE(blocks.fieldCount(), whole.fieldCount());
    for (int r : {2599, 0, 1300, 101, 100, 99}) {
        QVERIFY(blocks.seek(r));
        QCOMPARE(blocks.value(QStringLiteral("code")), whole.value(r, QStringLiteral("code")));
        QCOMPARE(blocks.value(r, QStringLiteral("name")), whole.value(r, QStringLiteral("name")));
    }
    QVERIFY(blocks.last());
    QVERIFY(!blocks.next());
    QVERIFY(blocks.eof());
    // A result within the limit is read whole, as every dataset is.
    setWholeReadLimit(1000);
    QVERIFY(blocks.open(statement, {9.5}));
    QVERIFY(!blocks.readsOnDemand());
    QVERIFY(!blocks.open(QStringLiteral("select nosuchcolumn from P")));
}

void tst_RowSource::editsSurviveReReads()
{
    // Ticks in a selector's rows stay when their block is dropped and read again.
    setWholeReadLimit(smallLimit);
    GridModel m;
    m.setColumns(columns());
    QVERIFY(m.setRowSource(sourceOf(-100)));
    QVERIFY(m.setValue(5, QStringLiteral("name"), QStringLiteral("ticked")));
    for (int r = 0; r < rowCountInTable; r += 50)
        m.value(r, QStringLiteral("name"));
    QCOMPARE(m.value(5, QStringLiteral("name")).toString(), QStringLiteral("ticked"));
    const int inserted = m.appendRow(); // rows added: everything is held from now on
    QCOMPARE(inserted, rowCountInTable);
    QCOMPARE(m.value(5, QStringLiteral("name")).toString(), QStringLiteral("ticked"));
    QCOMPARE(m.heldRowCount(), rowCountInTable + 1);
}

void tst_RowSource::exportEqualsWholeResult()
{
    ScriptedPrompter p;
    QString target;
    setExcelExportPathAsker([&target](const QString &) { return target; });
    setExcelExportOpener([](const QString &) {});
    auto exportOnce = [&](int limit, const QString &name) {
        setWholeReadLimit(limit);
        DataGrid grid;
        grid.setColumns(columns());
        grid.setRowSource(sourceOf(-100));
        grid.gridModel()->sort(grid.columnOf(QStringLiteral("name")), Qt::AscendingOrder);
        target = m_dir.filePath(name);
        return ExportGridToExcel(&grid, QStringLiteral("客户资料"), QStringLiteral("导出日期:2024-01-01"), QString());
    };
    QVERIFY(exportOnce(wholeLimit, QStringLiteral("whole.xlsx")));
    QVERIFY(exportOnce(smallLimit, QStringLiteral("blocks.xlsx")));
    setExcelExportPathAsker({});
    setExcelExportOpener({});

    XlsxReader whole, blocks;
    QVERIFY(whole.open(m_dir.filePath(QStringLiteral("whole.xlsx"))));
    QVERIFY(blocks.open(m_dir.filePath(QStringLiteral("blocks.xlsx"))));
    QVERIFY(whole.lastRow() > rowCountInTable);
    QCOMPARE(blocks.lastRow(), whole.lastRow());
    QCOMPARE(blocks.lastColumn(), whole.lastColumn());
    for (int r = 1; r <= whole.lastRow(); ++r)
        for (int c = 1; c <= whole.lastColumn(); ++c)
            QCOMPARE(blocks.cell(r, c), whole.cell(r, c));
}

void tst_RowSource::countApartWhileTheGridAnswers()
{
    DataGrid grid;
    reportGrid(grid, longColumns());
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    auto source = std::make_shared<SqlRowSource>(conn, longStatement(1000000), QVariantList{});
    QSignalSpy counted(&grid, &DataGrid::rowCountKnown);
    QSignalSpy footers(grid.gridModel(), &GridModel::footersKnown);
    int ticksWhileCounting = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        if (grid.gridModel()->isCountPending() && grid.gridModel()->isCountingApart())
            ++ticksWhileCounting;
    });
    tick.start(10);
    QVERIFY(grid.setRowSource(source));
    QTRY_VERIFY_WITH_TIMEOUT(counted.size() == 1, 60000);
    QVERIFY2(ticksWhileCounting > 0, "the event loop stood still while the rows were counted");
    QCOMPARE(counted.first().first().toInt(), 1000000);
    QCOMPARE(grid.gridModel()->rowCount(), 1000000);
    QTRY_VERIFY_WITH_TIMEOUT(footers.size() == 1, 60000);
    QCOMPARE(grid.footerDisplayText(1), QStringLiteral("29500000.00"));
    // The far-jump keys came with the count: the last row is one block away.
    QVERIFY(source->readsFarBlocksByKey());
    QCOMPARE(grid.value(999999, QStringLiteral("Autoid")).toInt(), 1000000);
    QTRY_VERIFY(!grid.gridModel()->isCountingApart());
    QCOMPARE(countConnections(), QStringList());
}

void tst_RowSource::countApartWaitedForWhenAsked()
{
    // A short result is counted here at once, without a connection of its own.
    SqlRowSource shortResult(conn, statement, {-100});
    QVERIFY(!shortResult.countApart({QStringLiteral("amount")}));
    QCOMPARE(shortResult.knownCount(), rowCountInTable);
    QVERIFY(shortResult.sumsKnown({QStringLiteral("amount")}));
    // Whoever asks for the count or a sum of a long one gets it at once.
    DataGrid grid;
    reportGrid(grid, longColumns());
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(grid.setRowSource(std::make_shared<SqlRowSource>(conn, longStatement(1000000), QVariantList{})));
    QTRY_VERIFY(grid.gridModel()->isCountingApart());
    QCOMPARE(grid.rowCount(), 1000000);
    QCOMPARE(grid.footerDisplayText(1), QStringLiteral("29500000.00"));
    QVERIFY(!grid.gridModel()->isCountingApart());
    QCOMPARE(countConnections(), QStringList());
}

void tst_RowSource::closingStopsTheCountApart()
{
    auto grid = std::make_unique<DataGrid>();
    reportGrid(*grid, longColumns());
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    // The count never ends: a close that waited for it would not return.
    QVERIFY(grid->setRowSource(std::make_shared<SqlRowSource>(conn, endlessStatement(), QVariantList{})));
    QTRY_VERIFY(grid->gridModel()->isCountingApart());
    QTest::qWait(50);
    grid.reset();
    QCOMPARE(countConnections(), QStringList());
    QTest::qWait(20); // nothing it posted arrives at the grid that went
}

void tst_RowSource::countHereWhenOthersCannotSee_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::newRow("a write not yet committed") << false;
    QTest::newRow("a database in memory") << true;
}

void tst_RowSource::countHereWhenOthersCannotSee()
{
    QFETCH(bool, inMemory);
    const QString memory = QStringLiteral("rowsourceMemory");
    QString connection = conn;
    int expected = rowCountInTable + 1;
    if (inMemory) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), memory);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table P (Autoid INTEGER PRIMARY KEY, code TEXT, name TEXT, amount REAL)")));
        QVERIFY(q.exec(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n < 3000) "
                                      "insert into P select n, printf('C%05d', n), null, n % 13 from c")));
        connection = memory;
        expected = 3000;
    } else {
        QVERIFY(QSqlDatabase::database(conn).transaction());
        QVERIFY(QSqlQuery(QSqlDatabase::database(conn))
                    .exec(QStringLiteral("insert into P (code, name, amount) values ('C99999', 'x', 1)")));
    }
    {
        auto source = std::make_shared<SqlRowSource>(connection, statement, QVariantList{-100});
        QVERIFY(!source->countApart({}));
        DataGrid grid;
        reportGrid(grid, columns());
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy counted(&grid, &DataGrid::rowCountKnown);
        QVERIFY(grid.setRowSource(source));
        QVERIFY(!grid.gridModel()->isCountingApart());
        QTRY_COMPARE(counted.size(), 1);
        QCOMPARE(counted.first().first().toInt(), expected);
    }
    if (inMemory) {
        QSqlDatabase::database(memory).close();
        QSqlDatabase::removeDatabase(memory);
    } else {
        QVERIFY(QSqlDatabase::database(conn).rollback());
    }
}

void tst_RowSource::writeGoesAheadOfTheCountApart()
{
    // A count apart holds the file's read lock, which a commit waits for:
    // it gives way, the write goes through at once, the count runs again.
    QSqlQuery q(QSqlDatabase::database(conn));
    QVERIFY(q.exec(QStringLiteral("create table if not exists W (x INTEGER)")));
    DataGrid grid;
    reportGrid(grid, longColumns());
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The count never ends: a write that waited for it would never go through.
    QVERIFY(grid.setRowSource(std::make_shared<SqlRowSource>(conn, endlessStatement(), QVariantList{})));
    QTRY_VERIFY(grid.gridModel()->isCountingApart());
    QTest::qWait(200);
    QVERIFY(execStatement(conn, QStringLiteral("insert into W (x) values (1)")));
    QTRY_VERIFY(grid.gridModel()->isCountingApart() && grid.gridModel()->isCountPending());
    QVERIFY(q.exec(QStringLiteral("drop table W")));
}

void tst_RowSource::smallResultReadOnce_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("once");
    QTest::newRow("within one block") << 30 << true << true;
    QTest::newRow("two whole blocks") << 2 * GridModel::blockRows() << true << true;
    QTest::newRow("six hundred rows") << 600 << true << true;
    QTest::newRow("six hundred rows, grid not shown") << 600 << false << true;
    QTest::newRow("past the first read: counted by a statement") << rowCountInTable << true << false;
}

// A result that ends within the rows the window reads first is counted and
// summed from them: the statement runs once, and the footer is the figure
// SQL's own sum gives.
void tst_RowSource::smallResultReadOnce()
{
    QFETCH(int, rows);
    QFETCH(bool, shown);
    QFETCH(bool, once);
    const QString byId = QStringLiteral("select Autoid, code, name, amount from P where Autoid <= ? order by code");
    DataGrid grid;
    grid.setColumns(columns());
    grid.setFooterVisible(true);
    grid.setCountAfterFirstPaint(true);
    grid.resize(400, 300);
    if (shown) {
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    QSignalSpy counted(&grid, &DataGrid::rowCountKnown);
    const int before = statementCount();
    QVERIFY(grid.setRowSource(std::make_shared<SqlRowSource>(conn, byId, QVariantList{rows})));
    QTRY_COMPARE(counted.size(), 1);
    QTRY_VERIFY(!grid.gridModel()->areSumsPending() && !grid.gridModel()->isCountingApart());
    const double footer = grid.footerSum(QStringLiteral("amount"));
    const QString footerText = grid.footerDisplayText(3);
    const int statements = statementCount() - before;
    if (once)
        QCOMPARE(statements, 1);
    else
        QVERIFY(statements > 1);

    QSqlQuery q(QSqlDatabase::database(conn));
    QVERIFY(q.prepare(QStringLiteral("select count(*), total(amount) from (") + byId + QLatin1Char(')')));
    q.addBindValue(rows);
    QVERIFY(q.exec() && q.next());
    QCOMPARE(counted.first().first().toInt(), q.value(0).toInt());
    QCOMPARE(grid.gridModel()->rowCount(), q.value(0).toInt());
    QVERIFY2(footer == q.value(1).toDouble(), qPrintable(QString::number(footer, 'g', 17)));
    QCOMPARE(footerText, QString::number(q.value(1).toDouble(), 'f', 2));
    QCOMPARE(grid.value(grid.gridModel()->rowCount() - 1, QStringLiteral("code")).isNull(), false);
}

void tst_RowSource::totalsAsSqlMakesThem_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("decimals") << QVariantList{0.1, 0.2, 0.3, 0.7, -0.05};
    QTest::newRow("a large sum cancelling") << QVariantList{1e16, 1.0, 1.0, -1e16};
    QTest::newRow("integers") << QVariantList{qlonglong(1), qlonglong(2), qlonglong(-7)};
    QTest::newRow("integers past 2^53") << QVariantList{qlonglong(9007199254740993LL), qlonglong(1), qlonglong(1)};
    QTest::newRow("integers overflowing")
        << QVariantList{qlonglong(9223372036854775807LL), qlonglong(1), qlonglong(-5), 0.5};
    QTest::newRow("integers, then decimals") << QVariantList{qlonglong(3), 0.1, qlonglong(9007199254740993LL), 0.2};
    QTest::newRow("text, empty and null") << QVariantList{QStringLiteral("12abc"), QStringLiteral(" 3 "), QStringLiteral("abc"),
                                                          QVariant(), QStringLiteral(""), QStringLiteral("1e2x"),
                                                          QStringLiteral("-.5"), QStringLiteral("7."),
                                                          QStringLiteral("2026-06-01"), QStringLiteral("+5"),
                                                          QStringLiteral(" 0042 "), QStringLiteral("-12e1")};
    QTest::newRow("blob") << QVariantList{QByteArray("12"), 1.5};
    QVariantList many;
    for (int i = 1; i <= 700; ++i)
        many << (i % 2 ? QVariant(std::fmod(i * 0.37, 13.0) - 6.1) : QVariant(qlonglong(i % 11 - 5)));
    QTest::newRow("many of each") << many;
}

// The sums a source takes from the rows it reads are those SQL's total()
// gives over the same rows, to the last bit.
void tst_RowSource::totalsAsSqlMakesThem()
{
    QFETCH(QVariantList, values);
    QSqlDatabase db = QSqlDatabase::database(conn);
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("drop table if exists T")));
    QVERIFY(q.exec(QStringLiteral("create table T (id INTEGER PRIMARY KEY, v)")));
    QVERIFY(q.prepare(QStringLiteral("insert into T (id, v) values (?, ?)")));
    for (int i = 0; i < values.size(); ++i) {
        q.bindValue(0, i + 1);
        q.bindValue(1, values[i]);
        QVERIFY(q.exec());
    }
    QVERIFY(q.exec(QStringLiteral("select total(v) from (select v from T order by id)")) && q.next());
    const double expected = q.value(0).toDouble();
    q.finish();

    SqlRowSource source(conn, QStringLiteral("select id, v from T order by id"), {});
    const int before = statementCount();
    QVector<QVector<QVariant>> rows;
    QVERIFY(source.fetch(0, 1000, rows));
    QCOMPARE(rows.size(), values.size());
    QVERIFY(source.sumsKnown({QStringLiteral("v")}));
    const double got = source.sums({QStringLiteral("V")}).value(0);
    QCOMPARE(source.count(), int(values.size()));
    QCOMPARE(statementCount() - before, 1);
    QVERIFY2(got == expected, qPrintable(QStringLiteral("%1 against SQL's %2").arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    QVERIFY(q.exec(QStringLiteral("drop table T")));
}

namespace {
// The row a record stands on in the result ordered as a title sort orders it.
int sortedPosition(const QString &sql, const QString &field, bool descending, int autoid)
{
    QSqlQuery q(QSqlDatabase::database(conn));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select n from (select row_number() over (order by %1 collate nocase%2, Autoid) - 1 as n, "
                               "Autoid from (%3)) where Autoid = %4")
                    .arg(field, descending ? QStringLiteral(" desc") : QString(), sql)
                    .arg(autoid))
        || !q.next())
        return -1;
    return q.value(0).toInt();
}

QList<GridColumn> sortColumns()
{
    return {col(QStringLiteral("Autoid")), col(QStringLiteral("code")), col(QStringLiteral("amount"), FooterKind::Sum)};
}
} // namespace

// A title sort of a long result reads the new order beside the window:
// the grid paints and takes keys, the first rows show before the pass is in,
// then the current line stands on its record, its neighbours read with it.
void tst_RowSource::titleSortApartWhileTheGridAnswers()
{
    DataGrid grid;
    reportGrid(grid, sortColumns());
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int rows = 400000;
    QSignalSpy counted(&grid, &DataGrid::rowCountKnown);
    auto source = std::make_shared<SqlRowSource>(conn, longStatement(rows), QVariantList{});
    QVERIFY(grid.setRowSource(source));
    QTRY_VERIFY_WITH_TIMEOUT(counted.size() == 1 && !grid.gridModel()->isCountingApart(), 60000);
    GridModel *m = grid.gridModel();
    grid.setCurrentRowIndex(300000);
    const QVariant line = grid.value(300000, QStringLiteral("Autoid"));
    QCOMPARE(line.toInt(), 300001);

    QSignalSpy sorting(m, &GridModel::sortingApartChanged);
    int ticks = 0;
    bool firstRowsWhileSorting = false;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        if (!m->isSortingApart())
            return;
        ++ticks;
        if (m->data(m->index(0, 1), Qt::DisplayRole).toString() == QStringLiteral("C02599"))
            firstRowsWhileSorting = true;
    });
    tick.start(5);
    const int before = statementCount();
    CycleTitleSort(&grid, 1); // 商品编码-like text column, descending
    QVERIFY(m->isSortingApart());
    QCOMPARE(grid.viewport()->cursor().shape(), Qt::BusyCursor);
    QTRY_VERIFY_WITH_TIMEOUT(!m->isSortingApart(), 120000);
    tick.stop();
    QVERIFY2(ticks > 0, "the event loop stood still while the new order was read");
    QVERIFY2(firstRowsWhileSorting, "the first rows of the new order waited for the whole pass");
    QCOMPARE(sorting.size(), 2);
    QCOMPARE(grid.viewport()->cursor().shape(), Qt::ArrowCursor);
    const int expected = sortedPosition(longStatement(rows), QStringLiteral("code"), true, 300001);
    QVERIFY(expected >= 0);
    QCOMPARE(grid.currentRowIndex(), expected);
    // The rows around it came with the pass, in order: none is read here for them.
    QCOMPARE(grid.value(expected, QStringLiteral("Autoid")), line);
    for (int r = qMax(1, expected - 20); r <= expected + 20; ++r)
        QVERIFY(grid.value(r - 1, QStringLiteral("code")).toString() >= grid.value(r, QStringLiteral("code")).toString());
    QVERIFY(statementCount() - before <= 1); // at most the moment's try of the first rows here
    QCOMPARE(grid.value(0, QStringLiteral("code")).toString(), QStringLiteral("C02599"));
    // The far-jump keys of the new order came with the pass.
    QVERIFY(source->readsFarBlocksByKey());
    QCOMPARE(grid.rowCount(), rows);
    QCOMPARE(grid.footerDisplayText(2), QString::number(29.5 * rows, 'f', 2));
    QTRY_VERIFY(!m->isCountingApart());
    QCOMPARE(countConnections(), QStringList());

    // A short result is sorted here at once, as before.
    grid.setColumns(columns());
    counted.clear();
    QVERIFY(grid.setRowSource(sourceOf(-100)));
    QTRY_COMPARE(counted.size(), 1);
    grid.setCurrentRowIndex(1234);
    const QVariant id = grid.value(1234, QStringLiteral("Autoid"));
    {
        // Given the whole moment, which a busy machine takes from this thread.
        const QScopeGuard moment([] { sqlapart::setHereMoment(0); });
        sqlapart::setHereMoment(60000);
        CycleTitleSort(&grid, grid.columnOf(QStringLiteral("name")));
    }
    QVERIFY(!m->isSortingApart());
    QCOMPARE(grid.value(grid.currentRowIndex(), QStringLiteral("Autoid")), id);
    QCOMPARE(countConnections(), QStringList());
}

// A double click on the current line right after a title click on a long
// result opens the record the clerk chose while the new order is still read
// apart, nothing waited for, whether or not the result was counted before
// the click; once the order is in, the line stands on it.
void tst_RowSource::doubleClickWhileTheSortIsApart_data()
{
    QTest::addColumn<bool>("countedFirst");
    QTest::addColumn<int>("line");
    QTest::newRow("counted before the click") << true << 300000;
    QTest::newRow("clicked while it counts") << false << 10;
}

void tst_RowSource::doubleClickWhileTheSortIsApart()
{
    QFETCH(bool, countedFirst);
    QFETCH(int, line);
    DataGrid grid;
    reportGrid(grid, sortColumns());
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int rows = 400000;
    QSignalSpy counted(&grid, &DataGrid::rowCountKnown);
    QVERIFY(grid.setRowSource(std::make_shared<SqlRowSource>(conn, longStatement(rows), QVariantList{})));
    GridModel *m = grid.gridModel();
    if (countedFirst)
        QTRY_VERIFY_WITH_TIMEOUT(counted.size() == 1 && !m->isCountingApart(), 60000);
    else
        QTRY_VERIFY(m->rowCount() > line); // painted, its first rows read
    grid.setCurrentRowIndex(line);
    QCOMPARE(grid.value(line, QStringLiteral("Autoid")).toInt(), line + 1);

    // What a report window's double click reads.
    QVariant opened;
    bool answeredApart = false;
    connect(&grid, &QAbstractItemView::doubleClicked, this, [&] {
        const int row = grid.currentRowIndex();
        if (grid.hasRows() && row >= 0)
            opened = grid.value(row, QStringLiteral("Autoid"));
        answeredApart = m->isSortingApart();
    });
    CycleTitleSort(&grid, 1);
    QVERIFY(m->isSortingApart());
    doubleClickRow(&grid, line);
    QCOMPARE(opened.toInt(), line + 1);
    QVERIFY2(answeredApart, "the double click waited for the new order or the count");

    QTRY_VERIFY_WITH_TIMEOUT(!m->isSortingApart(), 120000);
    const int expected = sortedPosition(longStatement(rows), QStringLiteral("code"), true, line + 1);
    QCOMPARE(grid.currentRowIndex(), expected);
    QCOMPARE(grid.value(expected, QStringLiteral("Autoid")).toInt(), line + 1);
    QCOMPARE(grid.rowCount(), rows);
    QTRY_VERIFY(!m->isCountingApart());
    QCOMPARE(countConnections(), QStringList());
}

// A list read on demand and sorted by a title click is shown anew (a
// refresh, or a save that puts the list on its record): the title's order
// is read apart while the window answers, and the line comes to stand on
// the query's record.
void tst_RowSource::refreshKeepsTheTitleOrderApart()
{
    setWholeReadLimit(smallLimit);
    const int rows = 300000;
    SqlQuery query(conn, SqlQuery::Rows::OnDemand);
    QVERIFY(query.open(longStatement(rows)));
    QVERIFY(query.readsOnDemand());
    DataGrid grid;
    reportGrid(grid, sortColumns());
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    showQueryInGrid(&grid, query);
    GridModel *m = grid.gridModel();
    CycleTitleSort(&grid, 1); // descending by code
    QTRY_VERIFY_WITH_TIMEOUT(!m->isSortingApart(), 120000);

    QVERIFY(query.seek(250000));
    const int id = query.value(QStringLiteral("Autoid")).toInt();
    showQueryInGrid(&grid, query);
    QVERIFY2(m->isSortingApart(), "the list waited for the title's order");
    QTRY_VERIFY_WITH_TIMEOUT(!m->isSortingApart(), 120000);
    const int expected = sortedPosition(longStatement(rows), QStringLiteral("code"), true, id);
    QCOMPARE(grid.currentRowIndex(), expected);
    QCOMPARE(grid.value(expected, QStringLiteral("Autoid")).toInt(), id);
    QTRY_VERIFY(!m->isCountingApart());
    QCOMPARE(countConnections(), QStringList());
}

void tst_RowSource::titleSortApartStopped_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a second click") << QStringLiteral("click");
    QTest::newRow("a refresh") << QStringLiteral("refresh");
    QTest::newRow("closing the window") << QStringLiteral("close");
}

// Another click, a refresh or closing the window stops the pass of a new
// order: nothing of it arrives afterwards and its connection goes (a
// refresh sorts its own rows as the title's arrow says).
void tst_RowSource::titleSortApartStopped()
{
    QFETCH(QString, how);
    auto grid = std::make_unique<DataGrid>();
    reportGrid(*grid, sortColumns());
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    GridModel *m = grid->gridModel();
    // A second click waits for its own pass; the others stop one that would
    // run far longer than the test.
    const int rows = how == QStringLiteral("click") ? 300000 : 50000000;
    QVERIFY(grid->setRowSource(std::make_shared<SqlRowSource>(conn, longStatement(rows), QVariantList{})));
    grid->setCurrentRowIndex(20);
    QSignalSpy sorting(m, &GridModel::sortingApartChanged);
    CycleTitleSort(grid.get(), 1);
    QVERIFY(m->isSortingApart());
    if (how == QStringLiteral("click")) {
        CycleTitleSort(grid.get(), 1); // ascending
        QVERIFY(m->isSortingApart());
        QTRY_VERIFY_WITH_TIMEOUT(!m->isSortingApart(), 120000);
        QCOMPARE(sorting.size(), 2); // the first pass placed nothing
        QCOMPARE(grid->value(0, QStringLiteral("code")).toString(), QStringLiteral("C00000"));
        QCOMPARE(grid->currentRowIndex(), sortedPosition(longStatement(rows), QStringLiteral("code"), false, 21));
        QCOMPARE(grid->rowCount(), rows);
    } else if (how == QStringLiteral("refresh")) {
        QTest::qWait(50);
        QVERIFY(grid->setRowSource(sourceOf(-100)));
        QCOMPARE(sorting.size(), 3); // stopped; the new rows read in the arrow's order by a pass of their own
        QTRY_VERIFY(!m->isSortingApart());
        QCOMPARE(sorting.size(), 4);
        QTest::qWait(100); // nothing the stopped pass read arrives
        QCOMPARE(sorting.size(), 4);
        QCOMPARE(grid->value(0, QStringLiteral("code")).toString(), QStringLiteral("C02599"));
        QCOMPARE(grid->rowCount(), rowCountInTable);
    } else {
        QTest::qWait(50);
        grid.reset(); // waits for the pass it stops
        QTest::qWait(20); // nothing it posted arrives at the grid that went
    }
    QTRY_COMPARE(countConnections(), QStringList());
}

void tst_RowSource::titleSortHereWhenOthersCannotSee_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::newRow("a write not yet committed") << false;
    QTest::newRow("a database in memory") << true;
}

// Rows only this connection sees are sorted on it, at once.
void tst_RowSource::titleSortHereWhenOthersCannotSee()
{
    QFETCH(bool, inMemory);
    const QString memory = QStringLiteral("rowsourceSortMemory");
    QString connection = conn;
    QString sql = longStatement(100000);
    if (inMemory) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), memory);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table P (Autoid INTEGER PRIMARY KEY, code TEXT, amount REAL)")));
        QVERIFY(q.exec(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n < 100000) "
                                      "insert into P select n, printf('C%05d', (n * 7919) % 2600), n % 13 from c")));
        connection = memory;
        sql = QStringLiteral("select Autoid, code, amount from P");
    } else {
        QVERIFY(QSqlDatabase::database(conn).transaction());
    }
    {
        DataGrid grid;
        reportGrid(grid, sortColumns());
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.setRowSource(std::make_shared<SqlRowSource>(connection, sql, QVariantList{})));
        QCOMPARE(grid.rowCount(), 100000);
        grid.setCurrentRowIndex(70000);
        const QVariant line = grid.value(70000, QStringLiteral("Autoid"));
        CycleTitleSort(&grid, 1);
        QVERIFY(!grid.gridModel()->isSortingApart());
        QCOMPARE(grid.value(grid.currentRowIndex(), QStringLiteral("Autoid")), line);
        QCOMPARE(grid.value(0, QStringLiteral("code")).toString(), QStringLiteral("C02599"));
        QCOMPARE(countConnections(), QStringList());
    }
    if (inMemory) {
        QSqlDatabase::database(memory).close();
        QSqlDatabase::removeDatabase(memory);
    } else {
        QVERIFY(QSqlDatabase::database(conn).rollback());
    }
}

// A pass of a new order holds the file's read lock as a count does: it
// gives way to a write, which goes through, and runs again.
void tst_RowSource::writeGoesAheadOfTheSortApart()
{
    QSqlQuery q(QSqlDatabase::database(conn));
    QVERIFY(q.exec(QStringLiteral("create table if not exists W (x INTEGER)")));
    DataGrid grid;
    reportGrid(grid, sortColumns());
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(grid.setRowSource(std::make_shared<SqlRowSource>(conn, longStatement(20000000), QVariantList{})));
    CycleTitleSort(&grid, 1);
    QVERIFY(grid.gridModel()->isSortingApart());
    QTest::qWait(200);
    // Without giving way the pass would hold the lock past the write's wait, which would fail.
    QVERIFY(execStatement(conn, QStringLiteral("insert into W (x) values (1)")));
    QTRY_VERIFY(grid.gridModel()->isSortingApart() && grid.gridModel()->isCountingApart());
    QVERIFY(q.exec(QStringLiteral("drop table W")));
}

// A statement let go stays prepared for the next read of the same text; that
// read gives what a new statement gives, after other values, a change of the
// table and a reconnect, and the kept statement holds no lock meanwhile.
void tst_RowSource::statementKeptPreparedReadsAsNew()
{
    QSqlDatabase db = QSqlDatabase::database(conn);
    QSqlQuery ddl(db);
    QVERIFY(ddl.exec(QStringLiteral("create table K (Autoid INTEGER PRIMARY KEY, code TEXT)")));
    QVERIFY(ddl.exec(QStringLiteral("insert into K (code) select code from P where Autoid <= 300")));
    const QString sql = QStringLiteral("select * from K where Autoid > ? order by code");
    const auto direct = [&](int after) {
        QSqlQuery q(db);
        q.prepare(sql);
        q.addBindValue(after);
        q.exec();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    const auto viaSource = [&](int after, int limit, QStringList *fields = nullptr) {
        SqlRowSource source(conn, sql, {after});
        QVector<QVector<QVariant>> rows;
        QStringList read;
        for (int at = 0; source.fetch(at, 40, rows) && !rows.isEmpty() && read.size() < limit; at += 40)
            for (const QVector<QVariant> &row : rows) {
                QStringList cells;
                for (const QVariant &v : row)
                    cells << v.toString();
                read << cells.join(QLatin1Char('|'));
            }
        if (fields)
            *fields = source.fields();
        return read;
    };
    // Let go in the middle of its rows: the file stays free for a writer.
    QCOMPARE(viaSource(0, 40).size(), 40);
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("keptWriter"));
        writer.setDatabaseName(db.databaseName());
        writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(writer.open());
        QSqlQuery w(writer);
        QVERIFY2(w.exec(QStringLiteral("begin exclusive")), qPrintable(w.lastError().text()));
        QVERIFY(w.exec(QStringLiteral("insert into K (code) values ('ZZZ')")));
        QVERIFY(w.exec(QStringLiteral("commit")));
        writer.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("keptWriter"));
    QCOMPARE(viaSource(0, 1000), direct(0));
    QCOMPARE(viaSource(250, 1000), direct(250));
    QVERIFY(ddl.exec(QStringLiteral("alter table K add column extra TEXT default 'x'")));
    QStringList fields;
    QCOMPARE(viaSource(100, 1000, &fields), direct(100));
    QCOMPARE(fields, (QStringList{QStringLiteral("Autoid"), QStringLiteral("code"), QStringLiteral("extra")}));
    db.close();
    QVERIFY(db.open());
    QCOMPARE(viaSource(10, 1000), direct(10));
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("drop table K")));
}

void tst_RowSource::newOrderReadsItsMoment_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("save"); // else a delete
    QTest::newRow("short, sorted here, after a save") << 2000 << true;
    QTest::newRow("short, sorted here, after a delete") << 2000 << false;
    QTest::newRow("long, sorted apart, after a save") << 60000 << true;
    QTest::newRow("long, sorted apart, after a delete") << 60000 << false;
}

// A new order after a save or a delete brings the rows, the count and the
// sums as they stand then, not the count and sums read before the change.
void tst_RowSource::newOrderReadsItsMoment()
{
    QFETCH(int, rows);
    QFETCH(bool, save);
    QSqlDatabase db = QSqlDatabase::database(conn);
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("drop table if exists B")));
    QVERIFY(q.exec(QStringLiteral("create table B (Autoid INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT COLLATE NOCASE, "
                                  "name TEXT COLLATE NOCASE, amount REAL DEFAULT 0)")));
    QVERIFY(q.exec(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n < %1) "
                                  "insert into B (code, name, amount) select printf('C%06d', (n * 7919) %% %1), "
                                  "char(65 + n %% 5), (n %% 13) * 1.25 - 3 from c")
                       .arg(rows)
                       .replace(QStringLiteral("%%"), QStringLiteral("%"))));
    const QString sql = QStringLiteral("select Autoid, code, name, amount from B order by code");
    SqlRowSource source(conn, sql, {});
    QCOMPARE(source.count(), rows);
    QVERIFY(!source.sums({QStringLiteral("amount")}).isEmpty());
    QVERIFY(q.exec(save ? QStringLiteral("insert into B (code, name, amount) values ('C000100x', 'b', 7.25)")
                        : QStringLiteral("delete from B where Autoid = 17")));

    QVERIFY(source.setOrder(QStringLiteral("name"), RowSource::Order::Descending));
    ReorderRequest request;
    request.firstRows = 80;
    request.block = 40;
    request.keyField = QStringLiteral("Autoid");
    request.keys = {500};
    request.sumFields = {QStringLiteral("amount")};
    // A short result is sorted here within its moment, which a busy machine
    // may take from the GUI thread: it is given the whole moment.
    const QScopeGuard moment([] { sqlapart::setHereMoment(0); });
    if (rows <= 50000)
        sqlapart::setHereMoment(60000);
    Reorder r = source.reorderApart(request);
    QCOMPARE(bool(r.apart), rows > 50000);
    if (r.apart) {
        r.apart->run([] {});
        source.adoptCount(*r.apart);
        QVERIFY(source.sumsKnown({QStringLiteral("amount")}));
    }

    QVERIFY(q.exec(QStringLiteral("select count(*), total(amount) from B")) && q.next());
    const int count = q.value(0).toInt();
    const double total = q.value(1).toDouble();
    QCOMPARE(source.knownCount(), count);
    QCOMPARE(source.sums({QStringLiteral("amount")}).value(0), total);
    QVector<QVariant> expected;
    QVERIFY(q.exec(QStringLiteral("select Autoid from B order by name collate nocase desc, code")));
    while (q.next())
        expected << q.value(0);
    q.finish();
    const QVector<int> placed = r.apart ? r.apart->positions() : r.positions;
    QCOMPARE(placed, QVector<int>{int(expected.indexOf(QVariant(500)))});
    QVector<QVariant> got;
    QVector<QVector<QVariant>> block;
    for (int at = 0; source.fetch(at, 40, block) && !block.isEmpty(); at += 40)
        for (const QVector<QVariant> &row : std::as_const(block))
            got << row[0];
    QCOMPARE(got.size(), count);
    QVERIFY(got == expected);
    source.release();
    QVERIFY(q.exec(QStringLiteral("drop table B")));
}

// A statement report's rows live in a TEMP table of the window's connection,
// which shadows the file's (empty) table of the same name: its new order is
// read from those rows, beside the window, and the current line stays on
// its record.
void tst_RowSource::statementOverTempTableKeepsTheLine()
{
    QSqlDatabase db = QSqlDatabase::database(conn);
    QSqlQuery q(db);
    const QString columns = QStringLiteral("(Autoid INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT COLLATE NOCASE, amount REAL)");
    QVERIFY(q.exec(QStringLiteral("drop table if exists temp.S")));
    QVERIFY(q.exec(QStringLiteral("drop table if exists main.S")));
    QVERIFY(q.exec(QStringLiteral("create table S ") + columns));
    QVERIFY(q.exec(QStringLiteral("create temp table S ") + columns));
    const int rows = 60000;
    QVERIFY(q.exec(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n < %1) "
                                  "insert into temp.S (code, amount) select printf('C%05d', (n * 7919) %% 2600), n %% 13 from c")
                       .arg(rows)
                       .replace(QStringLiteral("%%"), QStringLiteral("%"))));
    QVERIFY(q.exec(QStringLiteral("select total(amount) from temp.S")) && q.next());
    const double total = q.value(0).toDouble();
    q.finish();
    {
        DataGrid grid;
        reportGrid(grid, sortColumns());
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.setRowSource(
            std::make_shared<SqlRowSource>(conn, QStringLiteral("select Autoid, code, amount from S order by Autoid"), QVariantList{})));
        QCOMPARE(grid.rowCount(), rows);
        grid.setCurrentRowIndex(40000);
        const QVariant line = grid.value(40000, QStringLiteral("Autoid"));
        CycleTitleSort(&grid, 1);
        QVERIFY(grid.gridModel()->isSortingApart()); // beside the window, over a copy of the TEMP tables
        QTRY_VERIFY_WITH_TIMEOUT(!grid.gridModel()->isSortingApart(), 60000);
        QCOMPARE(grid.value(grid.currentRowIndex(), QStringLiteral("Autoid")), line);
        QCOMPARE(grid.rowCount(), rows);
        QCOMPARE(grid.value(0, QStringLiteral("code")).toString(), QStringLiteral("C02599"));
        QCOMPARE(grid.footerDisplayText(2), QString::number(total, 'f', 2));
        QCOMPARE(countConnections(), QStringList());
    }
    QVERIFY(q.exec(QStringLiteral("drop table temp.S")));
    QVERIFY(q.exec(QStringLiteral("drop table main.S")));
}

void tst_RowSource::readApartGivesForEachRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order"); // 0 the statement's order, 1 descending, 2 ascending
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("where"); // "file", "temp" (a TEMP table), "pending" (a write not yet committed)
    const QString select = QStringLiteral("select Autoid, code, name, amount from PA where amount >= ?");
    QTest::newRow("statement's order") << statement << QString() << 0 << false << QStringLiteral("file");
    QTest::newRow("name descending (ties, case, empty), an edit held")
        << statement << QStringLiteral("name") << 1 << true << QStringLiteral("file");
    QTest::newRow("ties: no own order") << select << QStringLiteral("amount") << 2 << false << QStringLiteral("file");
    QTest::newRow("ties: own order with ties") << select + QStringLiteral(" order by amount desc") << QStringLiteral("name")
                                               << 2 << false << QStringLiteral("file");
    QTest::newRow("over a TEMP table, an edit held") << QStringLiteral("select Autoid, code, name, amount from S where amount >= ?")
                                                     << QStringLiteral("code") << 1 << true << QStringLiteral("temp");
    QTest::newRow("a write not yet committed: read here") << statement << QStringLiteral("name") << 2 << false
                                                          << QStringLiteral("pending");
}

// Long work reads a large result's rows on a worker thread, apart from the
// window's connection: the rows forEachRow gives, in its order, with the
// same values and the edits held in the grid; rows only the window's
// connection sees are read here.
void tst_RowSource::readApartGivesForEachRows()
{
    QFETCH(QString, sql);
    QFETCH(QString, field);
    QFETCH(int, order);
    QFETCH(bool, edit);
    QFETCH(QString, where);
    QSqlDatabase db = QSqlDatabase::database(conn);
    QSqlQuery q(db);
    if (where == QStringLiteral("temp")) {
        // A TEMP table shadowing the file's own table of the same name.
        QVERIFY(q.exec(QStringLiteral("create table S (Autoid INTEGER PRIMARY KEY, code TEXT COLLATE NOCASE, name TEXT, amount REAL)")));
        QVERIFY(q.exec(QStringLiteral("create temp table S as select Autoid, code, name, amount from P")));
        QVERIFY(q.exec(QStringLiteral("update temp.S set code = lower(code) where Autoid % 3 = 0")));
    } else if (where == QStringLiteral("pending")) {
        QVERIFY(db.transaction());
        QVERIFY(q.exec(QStringLiteral("insert into P (code, name, amount) values ('C99999', 'x', 1)")));
    }
    {
        setWholeReadLimit(smallLimit);
        GridModel m;
        m.setColumns(columns());
        QVERIFY(m.setRowSource(std::make_shared<SqlRowSource>(conn, sql, QVariantList{-100})));
        QVERIFY(m.readsOnDemand());
        if (!field.isEmpty())
            m.sort(m.columnOf(field), order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
        if (edit)
            QVERIFY(m.setValue(1500, QStringLiteral("name"), QStringLiteral("ticked")));
        QVector<QVector<QVariant>> expected;
        QVERIFY(m.forEachRow([&](int row, const QVector<QVariant> &v) {
            expected << v;
            return row == expected.size() - 1;
        }));
        QCOMPARE(expected.size(), m.rowCount());
        if (edit)
            QCOMPARE(expected[1500][2].toString(), QStringLiteral("ticked"));

        setLongWorkShowAfterMs(0);
        QVector<QVector<QVariant>> got;
        QSet<QThread *> threads;
        const LongWorkEnd end = readRowsWithProgress(nullptr, QStringLiteral("正在导出"), m, [&](int row, const QVector<QVariant> &v) {
            threads.insert(QThread::currentThread());
            got << v;
            return row == got.size() - 1;
        });
        setLongWorkShowAfterMs(400);
        QCOMPARE(end, LongWorkEnd::Done);
        QCOMPARE(got.size(), expected.size());
        for (int r = 0; r < got.size(); ++r)
            QVERIFY2(got[r] == expected[r], qPrintable(QStringLiteral("row %1").arg(r)));
        QCOMPARE(threads.size(), 1);
        QCOMPARE(*threads.begin() != QThread::currentThread(), where != QStringLiteral("pending"));
        QCOMPARE(countConnections(), QStringList());
    }
    if (where == QStringLiteral("temp")) {
        QVERIFY(q.exec(QStringLiteral("drop table temp.S")));
        QVERIFY(q.exec(QStringLiteral("drop table main.S")));
    } else if (where == QStringLiteral("pending")) {
        QVERIFY(db.rollback());
    }
}

// A title sort of a long result still read apart, and its count pending:
// the rows are read at once, apart, in the new order; the count comes to
// the grid meanwhile.
void tst_RowSource::readApartWhileTheSortIsApart()
{
    DataGrid grid;
    reportGrid(grid, sortColumns());
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int rows = 200000;
    QVERIFY(grid.setRowSource(std::make_shared<SqlRowSource>(conn, longStatement(rows), QVariantList{})));
    GridModel *m = grid.gridModel();
    CycleTitleSort(&grid, 1);
    QVERIFY(m->isSortingApart());
    QVERIFY(m->isCountPending());
    QVector<int> got;
    QCOMPARE(readRowsWithProgress(&grid, QStringLiteral("正在导出"), *m,
                                  [&](int, const QVector<QVariant> &v) {
                                      got << v[0].toInt();
                                      return true;
                                  }),
             LongWorkEnd::Done);
    QTRY_VERIFY_WITH_TIMEOUT(!m->isSortingApart() && !m->isCountPending(), 60000);
    QVector<int> expected;
    QVERIFY(m->forEachRow([&](int, const QVector<QVariant> &v) {
        expected << v[0].toInt();
        return true;
    }));
    QCOMPARE(expected.size(), rows);
    QVERIFY(got == expected);
    QTRY_VERIFY(!m->isCountingApart());
    QCOMPARE(countConnections(), QStringList());
}

void tst_RowSource::cancelStopsTheReadApart_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::newRow("in SQLite's sort") << true;
    QTest::newRow("while the rows come") << false;
}

// 取消 stops the read apart within a moment, also in the middle of SQLite's
// sort of the whole result; the worker and its connection are gone when
// the call returns.
void tst_RowSource::cancelStopsTheReadApart()
{
    QFETCH(bool, sorted);
    GridModel m;
    m.setColumns(longColumns());
    m.setCountLater(true);
    QVERIFY(m.setRowSource(std::make_shared<SqlRowSource>(conn, longStatement(20000000), QVariantList{})));
    if (sorted)
        m.sort(1, Qt::DescendingOrder);
    setLongWorkShowAfterMs(0);
    QElapsedTimer sinceCancel;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        QTimer::singleShot(400, dialog, [&sinceCancel, dialog] {
            sinceCancel.start();
            dialog->cancel();
        });
    });
    std::atomic<int> got{0};
    const LongWorkEnd end = readRowsWithProgress(nullptr, QStringLiteral("正在导出"), m, [&](int, const QVector<QVariant> &) {
        ++got;
        return true;
    });
    setLongWorkWatcher({});
    setLongWorkShowAfterMs(400);
    QCOMPARE(end, LongWorkEnd::Cancelled);
    const qint64 took = sinceCancel.elapsed();
    qDebug("取消 ended the read in %lld ms after %d rows", took, int(got));
    QVERIFY2(took < 1000, qPrintable(QString::number(took))); // loose: a loaded machine
    QCOMPARE(sorted, got == 0);
    const int atReturn = got;
    QTest::qWait(30);
    QCOMPARE(int(got), atReturn);
    m.clearRows(); // a count or a sort still apart stops
    QCOMPARE(countConnections(), QStringList());
}

void tst_RowSource::failedReadApartGivesFailed()
{
    // The statement fails only past row 2000, when the read reaches it.
    const QString failing = QStringLiteral("select Autoid, name from P "
                                           "where abs(case when Autoid > 2000 then -9223372036854775807 - 1 else 0 end) >= 0 "
                                           "order by Autoid");
    GridModel m;
    m.setColumns({col(QStringLiteral("Autoid")), col(QStringLiteral("name"))});
    m.setCountLater(true);
    setWholeReadLimit(smallLimit);
    QVERIFY(m.setRowSource(std::make_shared<SqlRowSource>(conn, failing, QVariantList{})));
    QVERIFY(m.readsOnDemand());
    int got = 0;
    QCOMPARE(readRowsWithProgress(nullptr, QStringLiteral("正在导出"), m, [&](int, const QVector<QVariant> &) {
                 ++got;
                 return true;
             }),
             LongWorkEnd::Failed);
    QCOMPARE(got, 2000);
    m.clearRows();
    QTRY_COMPARE(countConnections(), QStringList());
}

QTEST_MAIN(tst_RowSource)
#include "tst_rowsource.moc"

