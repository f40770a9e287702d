/*
 * Tests how a grid's column layout is loaded from, saved to and seeded into the TableSetup table,
 * and how the column-setup dialog edits it. Each test opens a Fixture, seeds rows with store,
 * builds a DataGrid through design and then checks either the grid as shown (screen) or the rows
 * left in the table (storedRows). setFailAtStatement makes the nth database statement fail, so a
 * test can check that a write is all-or-nothing. ScriptedPrompter records each prompt and answers
 * from its list. Dialog tests go through runDialog, which works the modal dialog from a zero-delay
 * timer.
 */
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/windows/gridlayout.h"
#include "shell/windows/tablesepfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// A stored layout row: Colkey, Colname, Colnum, width, vis.
struct StoredColumn
{
    QString key;
    QString caption;
    int colnum;
    int width;
    bool vis;
};
// Needed so QTest::addColumn and QFETCH can carry the row lists in load_data and load.
Q_DECLARE_METATYPE(QList<StoredColumn>)

class tst_GridLayout : public QObject
{
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void seededLayoutKeepsRowNumbersFirst();
    void saveStoresOrderAndWidthOnly();
    void saveIsAllOrNothing();
    void createDefault();
    void createDefaultIsAllOrNothing();
    void dialogDefaultsThenExitKeepsDefaults();
    void dialogEditsNeedOk_data();
    void dialogEditsNeedOk();
    void dialogMustVisStaysTicked();
    void dialogWriteFailureKeepsItOpen_data();
    void dialogWriteFailureKeepsItOpen();
};

namespace {

// Default Talname for every helper and test; rows under any other Talname must never be touched by
// it.
const QString key = QStringLiteral("商品列表");

// Design: row numbers, code, name, price.
void design(DataGrid &grid)
{
    // GridColumn is filled field by field, so every other member keeps its default value.
    auto col = [](const QString &field, const QString &title, int width) {
        GridColumn c;
        c.field = field;
        c.title = title;
        c.width = width;
        return c;
    };
    // The row-number column has an empty field, which matches stored rows with an empty Colkey and
    // renders as ":行号:40".
    grid.setColumns({col(QString(), QStringLiteral("行号"), 40), col(QStringLiteral("Goodscode"), QStringLiteral("编号"), 80),
                     col(QStringLiteral("Goodsname"), QStringLiteral("名称"), 120),
                     col(QStringLiteral("Price"), QStringLiteral("单价"), 60)});
}

// The grid on screen: "field:title:width" per column, "-" before a hidden one.
QStringList screen(const DataGrid &grid)
{
    // Indexing by visualPosition puts the list in on-screen order, not logical order: after Price
    // is moved to the front, out[0] is Price even though it is logical column 3.
    QStringList out(grid.columnCount());
    for (int c = 0; c < grid.columnCount(); ++c)
        out[grid.visualPosition(c)] = QStringLiteral("%1%2:%3:%4")
                                          .arg(grid.isColumnVisible(c) ? QString() : QStringLiteral("-"),
                                               grid.column(c).field, grid.column(c).title)
                                          .arg(grid.columnWidthPx(c));
    return out;
}

// QVERIFY here returns only from this helper, so a failed insert is reported but the calling test
// keeps running.
void store(Fixture &f, const QString &layoutKey, const QString &colkey, const QString &caption, int colnum, int width,
           bool vis, const QString &repCaption = QString(), bool mustVis = false)
{
    // The Rep* columns hold what "defaults" restores: the caption (repCaption or else the same
    // caption), the same Colnum, width 70 and visible.
    QVERIFY(f.exec(QStringLiteral("insert into TableSetup (Talname, Colkey, Colname, Colnum, width, vis, RepColname, "
                                  "RepColnum, RepWidth, Repvis, MustVis) values (?,?,?,?,?,?,?,?,?,?,?)"),
                   {layoutKey, colkey, caption, colnum, width, vis ? 1 : 0,
                    repCaption.isEmpty() ? caption : repCaption, colnum, 70, 1, mustVis ? 1 : 0}));
}

// Colkey:Colname:Colnum:width:vis of the key's rows, in Autoid order.
QStringList storedRows(const QString &layoutKey = key)
{
    // Ordering by Autoid keeps insertion order, so a save that updates rows in place compares
    // equal position by position.
    SqlQuery q;
    q.open(QStringLiteral("select Colkey, Colname, Colnum, width, vis from TableSetup where Talname=? order by Autoid"),
           {layoutKey});
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << QStringLiteral("%1:%2:%3:%4:%5")
                   .arg(q.text("Colkey"), q.text("Colname"))
                   .arg(q.integer("Colnum"))
                   .arg(q.integer("width"))
                   .arg(q.integer("vis"));
    return out;
}

// Runs the modal dialog of EditGridColumns, letting `drive` work the dialog.
int runDialog(DataGrid *grid, const std::function<void(TTableSepFrm *)> &drive)
{
    // A zero delay means the lambda runs only once EditGridColumns has entered the dialog's modal
    // loop, so activeModalWidget is already the dialog.
    QTimer::singleShot(0, [drive] {
        auto *dialog = qobject_cast<TTableSepFrm *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        drive(dialog);
        // Rejecting a dialog that drive left open lets EditGridColumns return, so a failed check
        // cannot hang the test.
        if (dialog->isVisible())
            dialog->reject();
    });
    return EditGridColumns(key, grid, 1);
}

// Matching on RepColname still finds a row after its visible caption (Colname) has been edited;
// returns -1 when no row matches.
int rowOf(TTableSepFrm *d, const QString &defaultCaption)
{
    for (int r = 0; r < d->grid->rowCount(); ++r)
        if (d->grid->value(r, QStringLiteral("RepColname")).toString() == defaultCaption)
            return r;
    return -1;
}

} // namespace

void tst_GridLayout::load_data()
{
    QTest::addColumn<QList<StoredColumn>>("rows");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a key without rows leaves the design")
        << QList<StoredColumn>{}
        << QStringList{":行号:40", "Goodscode:编号:80", "Goodsname:名称:120", "Price:单价:60"};
    // GOODSNAME and price still match their columns, and the empty Colkey matches the row-number
    // column, so Colkey matching ignores case.
    QTest::newRow("captions, order, widths and visibility apply; names ignore case")
        << QList<StoredColumn>{{"GOODSNAME", "品名", 0, 150, true},
                               {"", "序", 1, 30, true},
                               {"price", "售价", 2, 70, false},
                               {"Goodscode", "代码", 3, 90, true}}
        << QStringList{"Goodsname:品名:150", ":序:30", "-Price:售价:70", "Goodscode:代码:90"};
    // Removed matches nothing, so the row-number column keeps its design caption and width and
    // falls back to position 1 behind Price.
    QTest::newRow("a row naming no column is skipped, the rows after it still apply")
        << QList<StoredColumn>{{"Price", "售价", 0, 70, true},
                               {"Removed", "旧列", 1, 50, true},
                               {"Goodscode", "代码", 2, 90, true}}
        << QStringList{"Price:售价:70", ":行号:40", "Goodscode:代码:90", "Goodsname:名称:120"};
    // Same Colnum: rows apply in Autoid order, so the later row takes the place.
    QTest::newRow("rows apply in Colnum, then Autoid order")
        << QList<StoredColumn>{{"Goodsname", "名称", 1, 120, true},
                               {"Price", "单价", 0, 60, true},
                               {"Goodscode", "编号", 1, 80, true}}
        << QStringList{"Price:单价:60", "Goodscode:编号:80", "Goodsname:名称:120", ":行号:40"};
}

void tst_GridLayout::load()
{
    QFETCH(QList<StoredColumn>, rows);
    QFETCH(QStringList, expected);
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    for (const StoredColumn &r : rows)
        store(f, key, r.key, r.caption, r.colnum, r.width, r.vis);
    // A hidden Goodscode under another Talname must not reach this layout.
    store(f, QStringLiteral("其他窗口"), QStringLiteral("Goodscode"), QStringLiteral("别的"), 3, 10, false);

    DataGrid grid;
    design(grid);
    QVERIFY(LoadGridLayout(key, &grid));
    QCOMPARE(screen(grid), expected);
    // Loading must not prompt, not even for the skipped row.
    QVERIFY(p.calls().isEmpty());
}

// Layouts seeded with the template count their positions from the first
// field; the bill grids' row numbers stay in front of them.
void tst_GridLayout::seededLayoutKeepsRowNumbersFirst()
{
    Fixture f;
    QVERIFY(f.open());
    store(f, key, QStringLiteral("Goodsname"), QStringLiteral("名称"), 0, 120, true);
    store(f, key, QStringLiteral("Goodscode"), QStringLiteral("编号"), 1, 80, true);
    store(f, key, QStringLiteral("Price"), QStringLiteral("单价"), 2, 60, true);
    DataGrid grid;
    design(grid);
    // The grid's columns are copied, flagged and set again, because the row-number flag is set
    // through setColumns.
    QList<GridColumn> columns;
    for (int c = 0; c < grid.columnCount(); ++c)
        columns << grid.column(c);
    columns[0].rowNumber = true;
    grid.setColumns(columns);
    QVERIFY(LoadGridLayout(key, &grid));
    // Stored positions 0..2 land at visual 1..3, because the flagged row-number column stays at 0.
    QCOMPARE(screen(grid), (QStringList{":行号:40", "Goodsname:名称:120", "Goodscode:编号:80", "Price:单价:60"}));
}

void tst_GridLayout::saveStoresOrderAndWidthOnly()
{
    Fixture f;
    QVERIFY(f.open());
    store(f, key, QString(), QStringLiteral("行号"), 0, 40, true);
    store(f, key, QStringLiteral("goodscode"), QStringLiteral("代码"), 1, 80, true);
    store(f, key, QStringLiteral("Goodsname"), QStringLiteral("品名"), 2, 120, false);
    store(f, key, QStringLiteral("Price"), QStringLiteral("单价"), 3, 60, true);
    store(f, QStringLiteral("其他窗口"), QStringLiteral("Price"), QStringLiteral("别的"), 0, 10, true);
    const QStringList otherKey = storedRows(QStringLiteral("其他窗口"));

    DataGrid grid;
    design(grid);
    // After loading, the order is row numbers, Goodscode, hidden Goodsname, Price. The steps below
    // give Price, row numbers, Goodscode, Goodsname.
    QVERIFY(LoadGridLayout(key, &grid));
    // The user drags the price to the front and widens the code.
    grid.moveColumnTo(grid.columnOf(QStringLiteral("Price")), 0);
    grid.setColumnWidthPx(grid.columnOf(QStringLiteral("Goodscode")), 95);
    grid.setColumnTitle(grid.columnOf(QStringLiteral("Goodscode")), QStringLiteral("不保存的标题"));

    // The padded key still updates the rows stored under key.
    QVERIFY(SaveGridLayout(QStringLiteral(" 商品列表 "), &grid));
    // Colnum takes each column's new visual position and Goodscode's width takes 95. Colname, vis
    // and the lower-case Colkey keep their stored values, so the changed title is not written.
    QCOMPARE(storedRows(), (QStringList{":行号:1:40:1", "goodscode:代码:2:95:1", "Goodsname:品名:3:120:0",
                                         "Price:单价:0:60:1"}));
    QCOMPARE(storedRows(QStringLiteral("其他窗口")), otherKey);
}

void tst_GridLayout::saveIsAllOrNothing()
{
    Fixture f;
    QVERIFY(f.open());
    store(f, key, QStringLiteral("Goodscode"), QStringLiteral("编号"), 1, 80, true);
    store(f, key, QStringLiteral("Price"), QStringLiteral("单价"), 3, 60, true);
    const QStringList before = storedRows();
    DataGrid grid;
    design(grid);
    grid.moveColumnTo(grid.columnOf(QStringLiteral("Price")), 0);

    // One update per grid column (four) runs even though only two rows exist. Failing the third
    // must roll back the first two.
    setFailAtStatement(3); // the third of four updates
    QVERIFY(!SaveGridLayout(key, &grid));
    // Cleared at once so storedRows below is not failed too.
    setFailAtStatement(0);
    QCOMPARE(storedRows(), before);
}

void tst_GridLayout::createDefault()
{
    Fixture f;
    QVERIFY(f.open());
    ScriptedPrompter p;
    DataGrid grid;
    design(grid);
    grid.moveColumnTo(grid.columnOf(QStringLiteral("Goodsname")), 0);
    grid.setColumnVisible(grid.columnOf(QStringLiteral("Price")), false);

    // Returns 1 after creating rows. They are inserted in visual order, with Colnum set to the
    // visual position and vis set to whether the column is visible.
    QCOMPARE(CreateDefaultGridLayout(key, &grid), 1);
    const QStringList created = storedRows();
    QCOMPARE(created, (QStringList{"Goodsname:名称:0:120:1", ":行号:1:40:1", "Goodscode:编号:2:80:1", "Price:单价:3:60:0"}));
    // Every Rep* value must equal its main value, and MustVis must be 0.
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from TableSetup where Talname=? and (RepColname<>Colname or "
                                     "RepColnum<>Colnum or RepWidth<>width or Repvis<>vis or MustVis<>0)"),
                      {key})
                 .toInt(),
             0);

    // A second call with the same key returns 0 and leaves the existing rows as they were.
    QCOMPARE(CreateDefaultGridLayout(QStringLiteral("商品列表"), &grid), 0);
    QCOMPARE(storedRows(), created);
    QVERIFY(p.calls().isEmpty());
}

void tst_GridLayout::createDefaultIsAllOrNothing()
{
    Fixture f;
    QVERIFY(f.open());
    DataGrid grid;
    design(grid);
    // Statement 1 is the existence check and the inserts follow it. A failure returns -1, and the
    // two earlier inserts must be gone.
    setFailAtStatement(4); // the third insert, after the select
    QCOMPARE(CreateDefaultGridLayout(key, &grid), -1);
    setFailAtStatement(0);
    QVERIFY(storedRows().isEmpty());
}

void tst_GridLayout::dialogDefaultsThenExitKeepsDefaults()
{
    Fixture f;
    QVERIFY(f.open());
    store(f, key, QStringLiteral("Goodscode"), QStringLiteral("代码"), 1, 95, false, QStringLiteral("编号"));
    store(f, key, QStringLiteral("Goodsname"), QStringLiteral("品名"), 0, 150, true, QStringLiteral("名称"));
    // The single answer 1 confirms the restore-defaults prompt.
    ScriptedPrompter p({1});

    QString shownAfterDefaults;
    const int result = runDialog(nullptr, [&](TTableSepFrm *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("表格列配置"));
        // Column 2 is the caption. This edit is overwritten by the defaults, as shownAfterDefaults
        // checks.
        d->grid->gridModel()->setData(d->grid->gridModel()->index(0, 2), QStringLiteral("改了又恢复"), Qt::EditRole);
        d->btDefault->click();
        // The defaults are written at once, and the dialog stays open with the current row reset
        // to 0.
        QVERIFY(d->isVisible());
        shownAfterDefaults = d->grid->value(0, QStringLiteral("Colname")).toString();
        QCOMPARE(d->grid->currentRowIndex(), 0);
        d->btExit->click();
    });
    // Returns 1 even though the dialog was closed with 退出, because the defaults were already
    // stored.
    QCOMPARE(result, 1);
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().icon, 1);
    QCOMPARE(p.last().buttons, 2);
    QCOMPARE(p.last().text, QStringLiteral("确定要恢复默认列配置吗？"));
    // Defaults: RepColnum as stored, RepWidth 70, Repvis 1.
    QCOMPARE(storedRows(), (QStringList{"Goodscode:编号:1:70:1", "Goodsname:名称:0:70:1"}));
    QCOMPARE(shownAfterDefaults, QStringLiteral("名称"));
}

void tst_GridLayout::dialogEditsNeedOk_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("expected");
    const QStringList unchanged{"Goodscode:代码:0:95:1", "Goodsname:品名:1:150:1"};
    QTest::newRow("退出 drops the edits") << "exit" << 0 << unchanged;
    QTest::newRow("Esc drops the edits") << "esc" << 0 << unchanged;
    // The answer 0 declines the defaults prompt, so the dialog stays open with its edits until 退出.
    QTest::newRow("declining the defaults changes nothing") << "no-defaults" << 0 << unchanged;
    QTest::newRow("确定 writes them") << "ok" << 1
                                      << QStringList{"Goodscode:商品代码:0:95:0", "Goodsname:品名:1:200:1"};
}

void tst_GridLayout::dialogEditsNeedOk()
{
    QFETCH(QString, close);
    QFETCH(int, result);
    QFETCH(QStringList, expected);
    Fixture f;
    QVERIFY(f.open());
    store(f, key, QStringLiteral("Goodscode"), QStringLiteral("代码"), 0, 95, true);
    store(f, key, QStringLiteral("Goodsname"), QStringLiteral("品名"), 1, 150, true);
    // Only the no-defaults case prompts, and it is declined.
    ScriptedPrompter p({0});

    const int got = runDialog(nullptr, [&](TTableSepFrm *d) {
        GridModel *m = d->grid->gridModel();
        m->setData(m->index(0, 2), QStringLiteral("商品代码"), Qt::EditRole);
        // Column 3 holds the visibility check box, and column 4 the width.
        m->setData(m->index(0, 3), Qt::Unchecked, Qt::CheckStateRole);
        m->setData(m->index(1, 4), QStringLiteral("200"), Qt::EditRole);
        // The non-numeric width is refused, so 200 stays and is what 确定 writes.
        m->setData(m->index(1, 4), QStringLiteral("宽"), Qt::EditRole); // not a width: the last good one stays
        if (close == "exit")
            d->btExit->click();
        else if (close == "esc")
            QTest::keyClick(d->grid, Qt::Key_Escape);
        else if (close == "no-defaults") {
            d->btDefault->click();
            d->btExit->click();
        } else
            d->btOk->click();
        // Every close path must hide the dialog, or runDialog's reject would hide a failure.
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(got, result);
    QCOMPARE(storedRows(), expected);
}

void tst_GridLayout::dialogMustVisStaysTicked()
{
    Fixture f;
    QVERIFY(f.open());
    store(f, key, QStringLiteral("Goodscode"), QStringLiteral("编号"), 0, 80, true, QString(), true);
    store(f, key, QStringLiteral("Goodsname"), QStringLiteral("名称"), 1, 120, true);
    ScriptedPrompter p;

    // Built directly, not modally, so the test can send real key presses to its grid.
    TTableSepFrm d(key);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    DataGrid *g = d.grid;
    // Space on the check box, as a user unticks it.
    for (const QString &caption : {QStringLiteral("编号"), QStringLiteral("名称")}) {
        // Focus on the grid makes the Space press reach the current cell.
        g->setFocus();
        g->setCurrentIndex(g->gridModel()->index(rowOf(&d, caption), 3));
        QTest::keyClick(g, Qt::Key_Space);
    }
    // The MustVis row stays ticked after Space, while the other row is unticked.
    QCOMPARE(g->value(rowOf(&d, QStringLiteral("编号")), QStringLiteral("Vis")).toInt(), 1);
    QCOMPARE(g->value(rowOf(&d, QStringLiteral("名称")), QStringLiteral("Vis")).toInt(), 0);
    d.btOk->click();
    QCOMPARE(storedRows(), (QStringList{"Goodscode:编号:0:80:1", "Goodsname:名称:1:120:0"}));
    // Refusing to untick a MustVis column shows no prompt.
    QVERIFY(p.calls().isEmpty());
}

void tst_GridLayout::dialogWriteFailureKeepsItOpen_data()
{
    QTest::addColumn<bool>("defaults");
    QTest::newRow("确定") << false;
    QTest::newRow("默认值") << true;
}

void tst_GridLayout::dialogWriteFailureKeepsItOpen()
{
    QFETCH(bool, defaults);
    Fixture f;
    QVERIFY(f.open());
    store(f, key, QStringLiteral("Goodscode"), QStringLiteral("代码"), 0, 95, true, QStringLiteral("编号"));
    store(f, key, QStringLiteral("Goodsname"), QStringLiteral("品名"), 1, 150, true, QStringLiteral("名称"));
    const QStringList before = storedRows();
    // 1 confirms the defaults prompt in the 默认值 case. In both cases p.last() is then the error
    // message shown afterwards.
    ScriptedPrompter p({1});

    const int result = runDialog(nullptr, [&](TTableSepFrm *d) {
        GridModel *m = d->grid->gridModel();
        m->setData(m->index(0, 2), QStringLiteral("商品代码"), Qt::EditRole);
        m->setData(m->index(1, 2), QStringLiteral("商品名称"), Qt::EditRole);
        // Defaults run one update, and 确定 runs one per edited row. Failing the last one checks
        // that the earlier update is rolled back.
        setFailAtStatement(defaults ? 1 : 2); // the only update, or the second of two
        (defaults ? d->btDefault : d->btOk)->click();
        setFailAtStatement(0);
        // After a failed write the dialog stays open and shows an error message with icon 3 and
        // one button.
        QVERIFY(d->isVisible());
        QCOMPARE(p.last().function, QStringLiteral("ShowMsg"));
        QCOMPARE(p.last().icon, 3);
        QCOMPARE(p.last().buttons, 1);
        QCOMPARE(p.last().text, QStringLiteral("数据库连接错误！请重新登录！"));
        d->btExit->click();
    });
    // Closing with 退出 after the failure returns 0, and the table must match its state before the
    // dialog.
    QCOMPARE(result, 0);
    QCOMPARE(storedRows(), before);
}

// QTEST_MAIN builds the QApplication that the widget and modal-dialog tests need.
QTEST_MAIN(tst_GridLayout)
#include "tst_gridlayout.moc"
