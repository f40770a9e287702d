// The opening-stock grid's 保存 (a tool button: the cell editor is still
// open when it runs) with a figure the grid refuses in the cell: one box,
// the row back at its figures, nothing stored, the caret in that cell.
#include "masterdata/windows/sel_goodsfrm.h"
#include "period/windows/periodcommands.h"
#include "period/windows/qc_goodsfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Each data row opens its own fixture inside the test, so there is no init; cleanup closes the
// windows before dropping that fixture.
class tst_OpeningStockSave : public MasterDataTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void refusedCellStopsTheSave_data();
    void refusedCellStopsTheSave();

private:
    std::unique_ptr<QMainWindow> main;
    QMdiArea *area = nullptr;
};

void tst_OpeningStockSave::initTestCase()
{
    registerPeriodCommands();
    main = std::make_unique<QMainWindow>();
    area = new QMdiArea(main.get());
    main->setCentralWidget(area);
    main->resize(1100, 700);
    setMainMdiArea(area);
    main->show();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
}

void tst_OpeningStockSave::cleanupTestCase()
{
    setMainMdiArea(nullptr);
    main.reset();
}

void tst_OpeningStockSave::cleanup()
{
    // The quiet prompter answers the save question that a window with unsaved rows asks on close.
    ScriptedPrompter quiet; // a window with unsaved rows asks on close
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.reset();
}

void tst_OpeningStockSave::refusedCellStopsTheSave_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("数量 1e12") << "FirQuantity" << "1000000000000" << "期初数量超出范围！";
    // Price 1e9 is allowed, but 10000 × 1e9 = 1e13 puts the amount past the range.
    QTest::newRow("单价 making an amount past the range") << "FirPrice" << "1000000000" << "期初金额超出范围！";
    // A comma is not a digit; pasting gets it past the key filter.
    QTest::newRow("金额 text") << "firsum" << "9,999" << "期初金额必须是数字！";
}

void tst_OpeningStockSave::refusedCellStopsTheSave()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(f->exec(QStringLiteral("insert into T_Storage (cknum, ckname, py) values ('W1','主仓库','ZCK')")));
    QVERIFY(f->exec(QStringLiteral("insert into T_Goods (Goodsnum, Goodsname, py) values ('G1','可乐','KL')")));
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    ScriptedPrompter p;
    QVERIFY(RunCommand(QStringLiteral("N18")));
    auto *w = qobject_cast<TQc_goodsfrm *>(area->activeSubWindow()->widget());
    QVERIFY(w);
    // W1 is the only warehouse, so it is the root's first child.
    w->TreeView1->setCurrentItem(w->rootNode()->child(0));
    whenModal<TSel_goodsfrm>([](TSel_goodsfrm *s) {
        s->DBGridEh1->setCurrentRowIndex(s->DBGridEh1->gridModel()->locate(QStringLiteral("Goodsnum"), "G1"));
        s->BtselClick();
    });
    w->Badd->click();
    DataGrid *g = w->DBGridEh1;
    // 10000 × 2 = 20000 is the starting row that each refusal must restore.
    typeIntoCell(g, 0, QStringLiteral("FirQuantity"), QStringLiteral("10000"));
    typeIntoCell(g, 0, QStringLiteral("FirPrice"), QStringLiteral("2"));
    QCOMPARE(g->value(0, QStringLiteral("firsum")).toDouble(), 20000.0);
    QCOMPARE(p.messages(), QStringList());
    p.clear();
    const QString books = f->dump();

    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->columnOf(field)));
    // Opens the in-place editor, so the pasted text is still uncommitted when the save runs.
    g->edit(g->currentIndex());
    QLineEdit *editor = g->inPlaceEditor();
    QVERIFY(editor);
    editor->selectAll();
    pasteInto(editor, text);
    // Calls the handler directly, as the tool button does, while the editor is still open.
    w->BeditClick(); // 保存
    // Lets queued work run, such as a box or the check of the cell.
    QCoreApplication::processEvents();
    QCOMPARE(p.messages(), QStringList{message});
    QCOMPARE(f->dump(), books);
    QCOMPARE(g->value(0, QStringLiteral("FirQuantity")).toDouble(), 10000.0);
    QCOMPARE(g->value(0, QStringLiteral("FirPrice")).toDouble(), 2.0);
    QCOMPARE(g->value(0, QStringLiteral("firsum")).toDouble(), 20000.0);
    QVERIFY(w->Bedit->isEnabled()); // the rows still wait for their save
    // The current cell is back in the refused field's column.
    QCOMPARE(g->currentIndex().column(), g->columnOf(field));
}

QTEST_MAIN(tst_OpeningStockSave)
#include "tst_openingstocksave.moc"
