/*
 * Checks the master-data list frames, the quick-find condition builder and the warehouse selector
 * against a database fixture that init opens before each case and cleanup drops after it. init
 * seeds six warehouses whose names hold a quote, percent, underscore or backslash, plus near
 * misses that a wrongly escaped pattern would also match. CountingList is a list frame with a
 * two-row grid that is filled without the database. Its reached map records each handler call that
 * got past the frame's own checks, so the key, lock and rights cases compare that map with what
 * should have run. The selector cases drive TSel_ckfrm through keys, clicks and closing, then read
 * ResultCode and the dialog result.
 */
#include "masterdata/quickfind.h"
#include "masterdata/windows/basemdizlfrm.h"
#include "masterdata/windows/sel_ckfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "shell/windows/excelexport.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"
#include "support/scriptedprompter.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Each slot runs between init and cleanup, and the fixture pointer f comes from MasterDataTest.
class tst_Frames : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void search_data();
    void search();
    void startsWithEscapesTheCode();
    void keys_data();
    void keys();
    void carriedOverLocksEditing();
    void refusedRightStopsTheHandler_data();
    void refusedRightStopsTheHandler();
    void exportAsksTheRightFirst();
    void selectorChooses_data();
    void selectorChooses();
};

namespace {
// A list with handlers that only count what reached them past the frame.
class CountingList : public TbaseMdizlfrm
{
public:
    // The grid rows are set directly, so the key and rights cases never touch T_Storage. The
    // window title must equal the Modname of the UserMod row that refusedRightStopsTheHandler and
    // exportAsksTheRightFirst change, or those refusals would never apply.
    explicit CountingList(const QString &formName)
    {
        setObjectName(formName);
        setWindowTitle(QStringLiteral("仓库资料")); // a module with a rights row
        DBGridEh1->setColumns({column("cknum"), column("ckname")});
        DBGridEh1->setRows({"cknum", "ckname"}, {{"01", "主仓库"}, {"02", "门店"}});
    }
    // Maps a handler name to the number of calls that passed the frame's checks. An empty map
    // means nothing got through.
    QMap<QString, int> reached;

    // Each override runs the base handler first and counts only when it returns true, so a refused
    // right or a lock leaves reached unchanged.
    bool BaddClick() override { return count("add", TbaseMdizlfrm::BaddClick()); }
    bool BeditClick() override { return count("edit", TbaseMdizlfrm::BeditClick()); }
    bool BdelClick() override { return count("del", TbaseMdizlfrm::BdelClick()); }
    bool BprintClick() override { return count("print", TbaseMdizlfrm::BprintClick()); }
    bool BtalClick() override { return count("tal", TbaseMdizlfrm::BtalClick()); }
    // This handler returns nothing and counts every call it gets, so whether F4 reaches it rests
    // only on the frame's key handling.
    void BaddlbClick() override { ++reached["addlb"]; }

private:
    // The title repeats the field name. Only the field is used when columnOf looks up values.
    static GridColumn column(const char *field)
    {
        GridColumn c;
        c.field = QLatin1String(field);
        c.title = c.field;
        return c;
    }
    // Passes the base handler's answer through unchanged, so the override keeps the frame's own
    // result for its caller.
    bool count(const char *what, bool allowed)
    {
        if (allowed)
            ++reached[QLatin1String(what)];
        return allowed;
    }
};

// Sorted, so the comparison does not depend on the order of the grid rows.
QStringList codesOf(const DataGrid *grid)
{
    QStringList out = columnOf(grid, "cknum");
    out.sort();
    return out;
}
} // namespace

void tst_Frames::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // py is seeded as '' so only the code and name can match. With % unescaped, "0%" would also
    // hit 50percent and W6. With _ unescaped, "A_B" would also hit AxB.
    const QList<QPair<QString, QString>> rows = {{"W1", "Levi's"}, {"W2", "100%纯棉"}, {"W3", "A_B"},
                                                 {"W4", "AxB"},    {"W5", "C:\\dir"},  {"W6", "50percent"}};
    for (const auto &r : rows)
        QVERIFY(f->exec("insert into T_Storage (cknum,ckname,py) values (?,?,'')", {r.first, r.second}));
}

void tst_Frames::cleanup() { f.reset(); }

void tst_Frames::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("quote") << "'" << QStringList{"W1"};
    QTest::newRow("quote, other case") << "LEVI'S" << QStringList{"W1"};
    QTest::newRow("percent") << "%" << QStringList{"W2"};
    // "0%" must find only 100%纯棉, because 50percent has a 0 followed by other text.
    QTest::newRow("percent after a digit") << "0%" << QStringList{"W2"};
    QTest::newRow("underscore") << "_" << QStringList{"W3"};
    QTest::newRow("underscore between letters") << "A_B" << QStringList{"W3"};
    QTest::newRow("backslash") << "\\" << QStringList{"W5"};
    QTest::newRow("empty text finds all") << "" << QStringList{"W1", "W2", "W3", "W4", "W5", "W6"};
}

// The same text through the rule and through the warehouse selector's search.
void tst_Frames::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    FindConditions where;
    where.contains({"cknum", "py", "ckname"}, text);
    SqlQuery q;
    // where() carries its own leading space, as startsWith shows, so it is appended straight after
    // the table name.
    QVERIFY(q.open("select cknum from T_Storage" + where.where() + " order by cknum", where.params()));
    QStringList found;
    for (q.first(); !q.eof(); q.next())
        found << q.text("cknum");
    QCOMPARE(found, expected);

    ScriptedPrompter p;
    TSel_ckfrm selector;
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    selector.Edit1->setText("x"); // a change, so that the empty text searches too
    selector.Edit1->setText(text);
    QCOMPARE(codesOf(selector.DBGridEh1), expected);
    QVERIFY(p.calls().isEmpty()); // no statement failed
}

void tst_Frames::startsWithEscapesTheCode()
{
    // Both X_1 and XA1 would match the pattern X_% if the underscore were left unescaped. Escaping
    // it leaves only X_1.
    QVERIFY(f->exec("insert into T_Storage (cknum,ckname) values ('X_1','a'),('XA1','b')"));
    FindConditions where;
    where.startsWith("cknum", "X_").add("ckname<>?", {QStringLiteral("z")});
    // Conditions are joined with " and " in the order they were added. params() must follow the
    // same order, here the prefix pattern and then "z", to line up with the placeholders.
    QCOMPARE(where.where(), QStringLiteral(" where cknum like ? escape '\\' and ckname<>?"));
    SqlQuery q;
    QVERIFY(q.open("select cknum from T_Storage" + where.where(), where.params()));
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.text("cknum"), QStringLiteral("X_1"));
}

void tst_Frames::keys_data()
{
    QTest::addColumn<QString>("formName");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("buttonEnabled");
    // An empty handler means nothing may run. F4 reaches BaddlbClick only in the goods and
    // customer lists. The rows with disabled buttons expect nothing to run.
    QTest::newRow("F1 adds") << "Fz_ck" << int(Qt::Key_F1) << "add" << true;
    QTest::newRow("F2 edits") << "Fz_ck" << int(Qt::Key_F2) << "edit" << true;
    QTest::newRow("F4 in the goods list") << "Fz_goods" << int(Qt::Key_F4) << "addlb" << true;
    QTest::newRow("F4 in the customer list") << "Fz_kh" << int(Qt::Key_F4) << "addlb" << true;
    QTest::newRow("F4 in the warehouse list") << "Fz_ck" << int(Qt::Key_F4) << "" << true;
    QTest::newRow("F4 in the employee list") << "Fz_yg" << int(Qt::Key_F4) << "" << true;
    QTest::newRow("F1 while 新增 is disabled") << "Fz_ck" << int(Qt::Key_F1) << "" << false;
    QTest::newRow("F4 while 新增类别 is disabled") << "Fz_gys" << int(Qt::Key_F4) << "" << false;
}

void tst_Frames::keys()
{
    QFETCH(QString, formName);
    QFETCH(int, key);
    QFETCH(QString, handler);
    QFETCH(bool, buttonEnabled);
    CountingList list(formName);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Badd and Baddlb are switched together, so each row sets the state of the button behind its
    // key.
    for (QToolButton *b : {list.Badd, list.Baddlb})
        b->setEnabled(buttonEnabled);
    // The form sees the key first, whichever of its controls has the focus.
    QTest::keyClick(list.TreeView1, Qt::Key(key));
    // One press goes to the tree and one to the grid, which is why a reached handler counts 2.
    QTest::keyClick(list.DBGridEh1, Qt::Key(key));
    if (handler.isEmpty())
        QVERIFY(list.reached.isEmpty());
    else
        QCOMPARE(list.reached, (QMap<QString, int>{{handler, 2}}));
}

void tst_Frames::carriedOverLocksEditing()
{
    // Sysover is read through OpenSettingsRow before the frame is built, because the lock must
    // already be in place when the list is constructed and shown.
    QVERIFY(f->exec("update SysSetup set Sysover=1"));
    QVERIFY(OpenSettingsRow());
    CountingList list("Fz_goods");
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (QToolButton *b : {list.Baddlb, list.Badd, list.Bedit, list.Bdel, list.btin})
        QVERIFY(!b->isEnabled());
    for (QToolButton *b : {list.Bprint, list.Bout, list.Bflash, list.Bclose})
        QVERIFY(b->isEnabled());
    // No context menu is created and the grid refuses one, so no menu leads to an editing handler.
    QVERIFY(!list.gridMenu && !list.treeMenu);
    QCOMPARE(list.DBGridEh1->contextMenuPolicy(), Qt::NoContextMenu);
    // Keys and a double-click are tried as well. reached staying empty shows that no add, edit or
    // addlb handler ran by any route.
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F4})
        QTest::keyClick(list.DBGridEh1, key);
    doubleClickRow(list.DBGridEh1, 0);
    QVERIFY(list.reached.isEmpty());
}

void tst_Frames::refusedRightStopsTheHandler_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("handler");
    QTest::newRow("删除") << "Isdel" << "del";
    QTest::newRow("新增") << "Isadd" << "add";
    QTest::newRow("修改") << "IsEdit" << "edit";
    QTest::newRow("打印") << "IsPrint" << "print";
    QTest::newRow("表格列") << "IsTabrow" << "tal";
}

void tst_Frames::refusedRightStopsTheHandler()
{
    QFETCH(QString, column);
    QFETCH(QString, handler);
    CountingList list("Fz_ck");
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Each branch reaches its handler twice, either by a menu action and the button or by two
    // clicks. A granted right therefore gives a count of 2, and a refused one gives two refusal
    // messages.
    auto run = [&] {
        if (handler == "del") {
            // The tree menu's 删除 runs the same handler as the button.
            list.treeMenu->actions().at(1)->trigger();
            list.Bdel->click();
        } else if (handler == "add") {
            // The grid menu's first action runs the add handler, alongside the 新增 button.
            list.gridMenu->actions().at(0)->trigger();
            list.Badd->click();
        } else if (handler == "edit") {
            list.Bedit->click();
            list.Bedit->click();
        } else {
            (handler == "print" ? list.Bprint : list.Btal)->click();
            (handler == "print" ? list.Bprint : list.Btal)->click();
        }
    };
    run();
    QCOMPARE(list.reached.value(handler), 2);
    list.reached.clear();
    // The list already exists and granted these rights on the first run. The refusal after this
    // update shows that rights are read when clicked, not kept from earlier.
    QVERIFY(f->exec(QStringLiteral("update UserMod set %1='ㄨ' where Username='Admin' and Modname='仓库资料'").arg(column)));
    ScriptedPrompter p;
    run();
    QVERIFY(list.reached.isEmpty());
    QCOMPARE(p.texts(), (QStringList{"您无权操作该功能！", "您无权操作该功能！"}));
}

void tst_Frames::exportAsksTheRightFirst()
{
    // The path asker and the opener are replaced, so no dialog opens and the file lands in the
    // fixture folder. Both are reset at the end so later cases get the defaults.
    const QString path = f->folder() + "export.xlsx";
    setExcelExportPathAsker([&](const QString &) { return path; });
    setExcelExportOpener([](const QString &) {});
    CountingList list("Fz_ck");
    ScriptedPrompter p;
    QVERIFY(list.BoutClick());
    QVERIFY(QFile::exists(path));
    QVERIFY(QFile::remove(path));
    // An empty grid: the right is asked, then the export has nothing to write.
    list.DBGridEh1->setRows({"cknum", "ckname"}, {});
    p.clear();
    // An empty grid still returns true; only the message shows that nothing was written.
    QVERIFY(list.BoutClick());
    QCOMPARE(p.texts(), QStringList{"无数据或数据没有激活！"});
    QVERIFY(f->exec("update UserMod set IsOut='ㄨ' where Username='Admin' and Modname='仓库资料'"));
    p.clear();
    // The grid is empty here too, yet only the rights message appears, so the right is checked
    // before the empty-grid check.
    QVERIFY(!list.BoutClick());
    QCOMPARE(p.texts(), QStringList{"您无权操作该功能！"});
    QVERIFY(!QFile::exists(path));
    setExcelExportPathAsker({});
    setExcelExportOpener({});
}

void tst_Frames::selectorChooses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expected");
    // The accepting routes all pick row 1, which holds W2. The rejecting routes leave ResultCode
    // empty.
    QTest::newRow("Enter in the grid") << "enter" << "W2";
    QTest::newRow("double-click on a row") << "double-click" << "W2";
    QTest::newRow("选择") << "button" << "W2";
    QTest::newRow("取消") << "cancel" << "";
    QTest::newRow("Esc") << "esc" << "";
    QTest::newRow("closing the window") << "close" << "";
    QTest::newRow("选择 with no rows") << "empty" << "";
}

void tst_Frames::selectorChooses()
{
    QFETCH(QString, how);
    QFETCH(QString, expected);
    TSel_ckfrm selector;
    // Cleared first, so an empty expected value shows that nothing was chosen.
    selector.ResultCode.clear();
    selector.show();
    selector.activateWindow();
    // Waits for activation, not just exposure, so the keys sent to the grid reach it.
    QVERIFY(QTest::qWaitForWindowActive(&selector));
    DataGrid *grid = selector.DBGridEh1;
    grid->setCurrentRowIndex(1);
    grid->setFocus();
    if (how == "enter")
        QTest::keyClick(grid, Qt::Key_Return);
    else if (how == "double-click")
        doubleClickRow(grid, 1);
    else if (how == "button")
        selector.Btsel->click();
    else if (how == "cancel")
        selector.Btclose->click();
    else if (how == "esc")
        QTest::keyClick(grid, Qt::Key_Escape);
    else if (how == "close")
        selector.close();
    else if (how == "empty") {
        // No warehouse matches this text, so 选择 has no row to take and the dialog rejects.
        selector.Edit1->setText("nothing like this");
        selector.Btsel->click();
    }
    QVERIFY(!selector.isVisible());
    QCOMPARE(selector.ResultCode, expected);
    // Acceptance goes together with a non-empty ResultCode, and rejection with an empty one.
    QCOMPARE(selector.result(), int(expected.isEmpty() ? QDialog::Rejected : QDialog::Accepted));
}

QTEST_MAIN(tst_Frames)
#include "tst_frames.moc"
