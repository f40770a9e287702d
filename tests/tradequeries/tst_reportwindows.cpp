// The report windows driven for real: from the menu through the condition
// dialog to a summary, down to its detail and the bill behind a line; the
// layouts, the refused print and export, the drill-down right, and a result
// read in blocks that counts, sums, sorts and exports like one read whole.
#include "platform/rowsource.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridpreview.h"
#include "platform/windows/printing/printjob.h"
#include "platform/windows/printing/printoutcome.h"
#include "platform/xlsxread.h"
#include "salesfixture.h"
#include "shell/commands.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/windows/excelexport.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "support/silentprintservice.h"
#include "tradebills/billframe.h"
#include "tradebills/openbill.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/tradebillcommands.h"
#include "tradequeries/windows/cutcelldelegate.h"
#include "tradequeries/windows/querycommands.h"
#include "tradequeries/windows/salesreportwindows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Drives the report windows as sub-windows of one MDI main window shared by every test. Each test
// gets a fresh sales database in init, and cleanup closes whatever windows the test opened.
class tst_ReportWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void menuSummaryDetailAndBill();
    void dialogRefusesStartAfterEnd();
    void tabLeavesADateAtOnce();
    void pickStandsWhileTheEditNamesIt_data();
    void pickStandsWhileTheEditNamesIt();
    void drillDownNeedsDetailRight();
    void movedColumnSavedUnderCaption();
    void summarySavesItsOwnGridOnly();
    void printRefusedOnEmptyResult();
    void printOnASilentServiceSaysSo();
    void exportRefusedWithoutRight();
    void blocksReadLikeWhole();
    void executionShowsOutstanding();
    void firstRowsBeforeTheCount();
    void lineOpensItsBillBrowsing();
    void cutCellsFollowTheFont();
    void cutCellsPaintAsTheStyle_data();
    void cutCellsPaintAsTheStyle();

private:
    // Created once in initTestCase and destroyed in cleanupTestCase. Every report window in every
    // test opens inside its MDI area.
    std::unique_ptr<MdiMain> m_main;
    QMdiArea *m_area = nullptr;
    // A new fixture for each test, so layouts, rights and rows changed by one test never reach the
    // next. cleanup resets it only after the windows are destroyed.
    std::unique_ptr<Fixture> f;
    // Cleared in init, so each test compares only the opens it caused.
    QList<QPair<QString, QString>> m_opened; // bills the hook was asked to open
};

namespace {

// Writes nothing unless OLMET_SCREENSHOTS names a folder. It grabs the widget's whole top-level
// window, not just the widget, and saves the image under the given name in that folder.
void saveShot(QWidget *w, const QString &name)
{
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w->window()->grab().save(QDir(shots).filePath(name));
}

// Conditions from 1 to 31 March 2026, with every other condition left at its default. The
// fixture's March sales fall inside this range.
ReportConditions march()
{
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    return c;
}

// Scans the rows in order, comparing each row's field as a string. It returns the first match, or
// -1 when no row has the value.
int rowOf(DataGrid *grid, const QString &field, const QString &value)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->value(r, field).toString() == value)
            return r;
    return -1;
}

// Writes a fixed marker into the module's UserMod row, in the named right column. The tests that
// call this then expect the no-right message, so the marker is what takes the right away.
void refuse(Fixture &fx, const QString &module, const QString &column)
{
    QVERIFY(fx.exec("update UserMod set " + column + " = 'ㄨ' where Modname = ?", {module}));
}

} // namespace

// Registering the query commands first lets RunCommand find the menu command. The main window must
// be shown and active before any report window can open in it.
void tst_ReportWindows::initTestCase()
{
    registerQueryCommands();
    m_main = std::make_unique<MdiMain>(QSize(1100, 720));
    m_area = m_main->area();
    QVERIFY(m_main->showActive());
    // Bills asked for by a drill-down are only recorded, not opened. Tests can then check which
    // window and number were asked for without a bill window appearing.
    setBillOpener([this](const QString &window, const QString &number) { m_opened << qMakePair(window, number); });
}

void tst_ReportWindows::cleanupTestCase()
{
    // The hook captures this, so it is cleared before the main window and the test object go away.
    setBillOpener({});
    m_main.reset();
}

void tst_ReportWindows::init()
{
    // Every test starts from the same sales data on a fresh database.
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addSalesData(*f));
    // Two decimals everywhere, which is what the expected footer texts such as "19.00" and "48.62"
    // assume.
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    m_opened.clear();
}

void tst_ReportWindows::cleanup()
{
    // Windows are closed and their deferred deletes delivered before the fixture is reset. A
    // window that saves its layout as it goes then still finds its database.
    m_area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Sets the read limit back, so a limit set by one test does not make later reports read in
    // blocks.
    setWholeReadLimit(0);
    f.reset();
}

// Follows the whole path a user takes. The menu command opens the condition dialog, and the
// customer basis gives a summary. Double-clicking a customer opens its detail, and double-clicking
// a detail line asks for its bill.
void tst_ReportWindows::menuSummaryDetailAndBill()
{
    ScriptedPrompter p;
    // The handler must be registered before RunCommand, because the command blocks on the modal
    // dialog until the handler presses OK.
    whenModal<TFindxs_outhzcontfrm>([](TFindxs_outhzcontfrm *dlg) {
        QCOMPARE(dlg->windowTitle(), QString("销售出库汇总表"));
        QCOMPARE(dlg->hzyj->currentIndex(), 0);
        QVERIFY(dlg->PBillnum->isVisibleTo(dlg)); // shown, though the summary does not use it
        dlg->sDate->setDate(QDate(2026, 3, 1));
        dlg->eDate->setDate(QDate(2026, 3, 31));
        // Basis 1 selects the customer grouping, which shows the DBGridkh grid and hides
        // DBGridEh1.
        dlg->hzyj->setCurrentIndex(1); // 客户汇总
        saveShot(dlg, "query_condition_dialog.png");
        dlg->Btent->click();
    });
    // The command's string is passed exactly as the shell's command table registers it.
    QVERIFY(RunCommand("N84"));
    auto *summary = qobject_cast<TSummaryfrm *>(openReportWindow(SalesReport::OutSummary));
    QVERIFY(summary);
    QCOMPARE(summary->Label2->text(), QString("客户销售汇总表"));
    QCOMPARE(summary->Label1->text(), QString("日期范围：2026-03-01 至 2026-03-31"));
    DataGrid *grid = summary->shownGrid();
    QCOMPARE(grid->objectName(), QString("DBGridkh"));
    QVERIFY(summary->DBGridEh1->isHidden());
    // The fixture has three customers with March sales, and their quantities add up to 19.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(summary->Label3->text(), QString("共计：3 条数据"));
    QCOMPARE(grid->footerDisplayText(0), QString("合计："));
    QCOMPARE(grid->footerSum("xsquan"), 19.0);
    QTest::qWait(50);
    saveShot(summary, "sales_out_summary_by_customer.png");

    // The quote, percent sign and underscore in this name check that drill-down passes the name on
    // literally rather than as a pattern.
    const int oneil = rowOf(grid, "khname", "O'Neil 50%_A");
    QVERIFY(oneil >= 0);
    doubleClickRow(grid, oneil);
    auto *detail = qobject_cast<TLineListfrm *>(openReportWindow(SalesReport::OutDetail));
    QVERIFY(detail);
    // The condition stored for the detail report is the name taken from the clicked row.
    QCOMPARE(storedConditions(SalesReport::OutDetail).customerName, QString("O'Neil 50%_A"));
    QCOMPARE(detail->DBGridEh1->rowCount(), 2);
    QCOMPARE(detail->Selzl->text(), QString("查看单据"));
    QTest::qWait(50);
    saveShot(detail, "sales_out_detail_for_customer.png");

    // Another customer: the open detail is queried again and comes to the front.
    summary->activateWindow();
    // The detail window became active after the first drill-down, so the summary is brought back
    // to the front before its next row is double-clicked.
    bringMdiChildToFront(summary);
    doubleClickRow(grid, rowOf(grid, "khname", "Back\\slash"));
    // The same pointer comes back, so the open detail window was queried again instead of a second
    // one being opened.
    QCOMPARE(openReportWindow(SalesReport::OutDetail), detail);
    QCOMPARE(detail->DBGridEh1->rowCount(), 2);
    // The other customer's lines both belong to XSCK-002, which shows the detail now holds that
    // customer's rows.
    QCOMPARE(detail->DBGridEh1->value(0, "Billnum").toString(), QString("XSCK-002"));
    QCOMPARE(m_area->activeSubWindow()->widget(), detail);

    // Row 1 of the detail is an XSCK-002 line, so the opener hook receives the window name and
    // that bill number.
    doubleClickRow(detail->DBGridEh1, 1);
    QCOMPARE(m_opened, (QList<QPair<QString, QString>>{{"Findxs_outMxlistfrm", "XSCK-002"}}));
    // No message was shown anywhere along the path.
    QCOMPARE(p.messages(), QStringList());
}

// Scripts a start date one day after the end date. OK must show the message and leave the dialog
// open, and only Close ends it.
void tst_ReportWindows::dialogRefusesStartAfterEnd()
{
    ScriptedPrompter p;
    bool stillOpen = false;
    whenModal<TFindxs_outMxcontfrm>([&stillOpen](TFindxs_outMxcontfrm *dlg) {
        dlg->sDate->setDate(QDate(2026, 3, 2));
        dlg->eDate->setDate(QDate(2026, 3, 1));
        dlg->Btent->click();
        // Read while the handler is still inside the modal loop, right after OK and before Close.
        stillOpen = dlg->isVisible();
        dlg->Btclose->click();
    });
    // The query reports failure when the dialog is closed without accepted conditions, and no
    // detail window is opened.
    QVERIFY(!ShowSalesOutDetailQuery("mainfrm"));
    QVERIFY(stillOpen);
    QCOMPARE(p.messages(), QStringList{"查询起始日期不能大于结束日期！"});
    QVERIFY(!openReportWindow(SalesReport::OutDetail));
}

// Each date of the condition dialog is one Tab: a code typed after tabbing
// on from the dates lands in 客户, not in a part of a date.
void tst_ReportWindows::tabLeavesADateAtOnce()
{
    ScriptedPrompter p;
    QStringList forward, back;
    QString typed;
    whenModal<TFindxs_outMxcontfrm>([&](TFindxs_outMxcontfrm *dlg) {
        // The named control holding the focus; a date's inner edit is the date.
        auto focusName = [] {
            QWidget *w = QApplication::focusWidget();
            while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
                w = w->parentWidget();
            return w ? w->objectName() : QStringLiteral("(none)");
        };
        // Records each control that focus stops on. It stops on reaching the last control, or
        // after 12 key presses so a focus chain that never arrives still ends.
        auto walk = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &last) {
            QStringList stops{focusName()};
            for (int i = 0; i < 12 && stops.last() != last; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                stops << focusName();
            }
            return stops;
        };
        // Kept so the check afterwards shows the Tab presses and the typed code changed neither
        // date.
        const QDate start = dlg->sDate->date(), end = dlg->eDate->date();
        dlg->sDate->setFocus(Qt::TabFocusReason);
        forward = walk(Qt::Key_Tab, {}, QStringLiteral("kh"));
        back = walk(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("sDate"));
        // From the start date: Tab to the end date, Tab on, the code typed.
        dlg->sDate->setFocus(Qt::TabFocusReason);
        // Presses Tab once for each stop after the first. With the expected chain sDate, eDate,
        // Billnum, kh, that is three presses, landing on kh.
        for (int i = 1; i < forward.size(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("K001"));
        typed = dlg->kh->text();
        QCOMPARE(dlg->sDate->date(), start);
        QCOMPARE(dlg->eDate->date(), end);
        dlg->Btclose->click();
    });
    QVERIFY(!ShowSalesOutDetailQuery("mainfrm"));
    QCOMPARE(forward, (QStringList{"sDate", "eDate", "Billnum", "kh"}));
    QCOMPARE(back, (QStringList{"kh", "Billnum", "eDate", "sDate"}));
    QCOMPARE(typed, QStringLiteral("K001"));
    QCOMPARE(p.messages(), QStringList());
}

// The picked code survives only when the typed text is the picked item's name, or its code in any
// letter case. Any other text, part of the name, or an empty edit clears it.
void tst_ReportWindows::pickStandsWhileTheEditNamesIt_data()
{
    QTest::addColumn<QString>("picked"); // goods code picked before the text was typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code"); // the code the report gets
    QTest::newRow("picked item's name") << "G001" << "可乐" << "G001";
    QTest::newRow("picked item's code") << "G001" << "g001" << "G001";
    QTest::newRow("another name typed over") << "G001" << "雪碧" << "";
    QTest::newRow("part of the name") << "G001" << "可" << "";
    QTest::newRow("emptied") << "G001" << "" << "";
}

// A name typed over a pick is the condition, as any typed name: the picked
// code does not stay behind it.
void tst_ReportWindows::pickStandsWhileTheEditNamesIt()
{
    QFETCH(QString, picked);
    QFETCH(QString, typed);
    QFETCH(QString, code);
    ScriptedPrompter p;
    // The dialog is built directly and never shown modally, so BtentClick can be called and its
    // fields read afterwards.
    TFindxs_outMxcontfrm dlg;
    dlg.PGoods->show();
    dlg.GoodsNum = picked;
    dlg.goods->setText(typed);
    // The qualified call runs the base dialog's BtentClick even if this dialog overrides it. It
    // returns true when the conditions are accepted.
    QVERIFY(dlg.TBaseModfindcondfrm::BtentClick());
    QCOMPARE(dlg.GoodsNum, code);
    // The typed text, trimmed, always becomes the goods name, whether or not the code stays.
    QCOMPARE(dlg.GoodsName, typed.trimmed());
    QCOMPARE(p.messages(), QStringList());
}

// The right is withdrawn after the summary has opened. The refusal therefore comes from a check
// made when drill-down is pressed, not when the window opened.
void tst_ReportWindows::drillDownNeedsDetailRight()
{
    ScriptedPrompter p;
    ReportConditions c = march();
    // Basis 1 is the customer grouping.
    c.basis = 1;
    TReportfrm *summary = ShowSalesOutSummaryReport("mainfrm", c);
    refuse(*f, SalesReport::OutDetail, "IsRun");
    summary->SelzlClick();
    QCOMPARE(p.messages(), QStringList{"您无权操作该功能！"});
    QVERIFY(!openReportWindow(SalesReport::OutDetail));
}

void tst_ReportWindows::movedColumnSavedUnderCaption()
{
    TReportfrm *w = ShowSalesOutDetailReport("mainfrm", march());
    QHeaderView *header = w->DBGridEh1->horizontalHeader();
    const int goods = w->DBGridEh1->columnOf("Goodsname");
    // Moves the Goodsname column to the first visual position, as dragging its header would.
    header->moveSection(header->visualIndex(goods), 0);
    // The layout is saved as the window closes. Delivering the deferred delete lets the closing
    // finish before TableSetup is read.
    w->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Lower-cased because only the column matters here, not the letter case the key is stored in.
    QCOMPARE(f->scalar("select Colkey from TableSetup where Talname = ? order by Colnum limit 1", {SalesReport::OutDetail})
                 .toString()
                 .toLower(),
             QString("goodsname"));
    // A second window of the same report reads the saved layout and shows Goodsname first.
    TReportfrm *again = ShowSalesOutDetailReport("mainfrm", march());
    QCOMPARE(again->DBGridEh1->visualPosition(again->DBGridEh1->columnOf("Goodsname")), 0);
}

void tst_ReportWindows::summarySavesItsOwnGridOnly()
{
    ReportConditions c = march();
    c.basis = 1;
    // Basis 1 shows the customer grid, whose layout is saved under the caption with "kh" appended.
    auto *w = qobject_cast<TSummaryfrm *>(ShowSalesOutSummaryReport("mainfrm", c));
    QHeaderView *header = w->shownGrid()->horizontalHeader();
    header->moveSection(header->visualIndex(w->shownGrid()->columnOf("khname")), 0);
    w->LayoutChanged = true; // the frame's flag: it saves nothing for this caption
    w->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f->scalar("select Colkey from TableSetup where Talname = ? order by Colnum limit 1",
                       {SalesReport::OutSummary + "kh"})
                 .toString()
                 .toLower(),
             QString("khname"));
    // Nothing is saved under the bare caption, even with LayoutChanged set.
    QCOMPARE(f->scalar("select count(*) from TableSetup where Talname = ?", {SalesReport::OutSummary}).toInt(), 0);
}

void tst_ReportWindows::printRefusedOnEmptyResult()
{
    ScriptedPrompter p;
    ReportConditions c = march();
    // A customer name that matches no March line, so the detail opens empty.
    c.customerName = "nobody";
    TReportfrm *w = ShowSalesOutDetailReport("mainfrm", c);
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    w->Bprint->click();
    QCOMPARE(p.messages(), QStringList{"没有数据可以打印，请查询后再试！"});
}

// 打印 pressed while the print service takes the connection and never
// answers: the window answers, and after the time limit the service's words
// show; no preview opens.
void tst_ReportWindows::printOnASilentServiceSaysSo()
{
    ScriptedPrompter p;
    SilentPrintService silent;
    // The service accepts the connection but never answers, so printing waits until the time
    // limit.
    QVERIFY(silent.isListening());
    // One second instead of the 30000 ms that the guard restores, so the test does not wait the
    // full limit.
    setPrintServiceTimeLimitMs(1000);
    // The failure words are routed to ShowInfo so the scripted prompter records them.
    setPrintFailureShower([](const QString &words) { ShowInfo(words); });
    // Runs however the test ends. After closing the service it waits up to 120000 ms for the print
    // work to end on its own, so no work outlives this test.
    const auto restore = qScopeGuard([&] {
        silent.close();
        waitForWorkEndingAlone(120000);
        setPrintServiceTimeLimitMs(30000);
        setPrintFailureShower({});
    });
    TReportfrm *w = ShowSalesOutDetailReport("mainfrm", march());
    QVERIFY(w->DBGridEh1->hasRows());
    bool previewed = false;
    whenModal<GridPreview>([&](GridPreview *preview) {
        previewed = true;
        preview->reject();
    });
    // A real mouse click needs the button on screen.
    QVERIFY(QTest::qWaitForWindowExposed(w->Bprint));
    QTest::mouseClick(w->Bprint, Qt::LeftButton);
    // The message is exactly the service's own words, and no preview was shown before them.
    QCOMPARE(p.messages(), QStringList{printServiceWords()});
    QVERIFY(!previewed);
}

void tst_ReportWindows::exportRefusedWithoutRight()
{
    ScriptedPrompter p;
    int asked = 0;
    // Counts how often the export asks for a path and answers with none.
    setExcelExportPathAsker([&asked](const QString &) {
        ++asked;
        return QString();
    });
    refuse(*f, SalesReport::OutDetail, "IsOut");
    TReportfrm *w = ShowSalesOutDetailReport("mainfrm", march());
    w->Bout->click();
    setExcelExportPathAsker({});
    // Zero calls shows the right is checked before any path is asked for.
    QCOMPARE(asked, 0);
    QCOMPARE(p.messages(), QStringList{"您无权操作该功能！"});
}

void tst_ReportWindows::blocksReadLikeWhole()
{
    ScriptedPrompter p;
    // Captures everything that must match between the two reads. That is the row count, the
    // Quantity and Unitsum footer texts, and the order of the lines as bill/goods pairs.
    auto state = [](DataGrid *g) {
        QStringList out{QString::number(g->rowCount()), g->footerDisplayText(g->columnOf("Quantity")),
                        g->footerDisplayText(g->columnOf("Unitsum"))};
        QStringList order;
        for (int r = 0; r < g->rowCount(); ++r)
            order << g->value(r, "Billnum").toString() + '/' + g->value(r, "Goodsnum").toString();
        return out << order.join(' ');
    };
    // Records the state before sorting and after each of three title clicks on Quantity, covering
    // every step of the sort cycle.
    auto sortSteps = [&state](TReportfrm *w) {
        QStringList steps{state(w->DBGridEh1).join('|')};
        const int column = w->DBGridEh1->columnOf("Quantity");
        for (int i = 0; i < 3; ++i) {
            CycleTitleSort(w->DBGridEh1, column);
            steps << state(w->DBGridEh1).join('|');
        }
        return steps;
    };
    TReportfrm *whole = ShowSalesOutDetailReport("mainfrm", march());
    // The first window reads its result whole and gives the reference steps.
    QVERIFY(!whole->DBGridEh1->gridModel()->readsOnDemand());
    const QStringList expected = sortSteps(whole);
    whole->BcloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A limit of 3 is below the five March lines, so the second window reads on demand in blocks.
    setWholeReadLimit(3);
    TReportfrm *blocks = ShowSalesOutDetailReport("mainfrm", march());
    QVERIFY(blocks->DBGridEh1->gridModel()->readsOnDemand());
    QCOMPARE(sortSteps(blocks), expected);
    // Five lines, a quantity total of 19.00 and an amount total of 48.62, identical for both
    // reads.
    QCOMPARE(expected.value(0).section('|', 0, 2), QString("5|19.00|48.62"));

    const QString path = QDir(f->folder()).filePath("out.xlsx");
    setExcelExportPathAsker([&path](const QString &) { return path; });
    // Does nothing, so the export does not open the written file.
    setExcelExportOpener([](const QString &) {});
    blocks->Bout->click();
    setExcelExportPathAsker({});
    setExcelExportOpener({});
    XlsxReader book;
    QVERIFY(book.open(path));
    // Three title rows, then five data rows, so the last row is 8. Every line was written although
    // the grid read in blocks.
    QCOMPARE(book.lastRow(), 3 + 5); // title rows, then one row per line
}

void tst_ReportWindows::executionShowsOutstanding()
{
    TReportfrm *w = ShowSalesOrderExecutionReport("mainfrm", march());
    DataGrid *g = w->DBGridEh1;
    // The column title carries a line break.
    QCOMPARE(g->column(g->columnOf("NotQuan")).title, QString("未执行\n数量"));
    QCOMPARE(g->rowCount(), 3);
    // The three order lines have 0, 5 and 3 outstanding, giving 8.00. Their outstanding amounts of
    // 0, 15 and 7.5 give 22.50.
    QCOMPARE(g->footerDisplayText(g->columnOf("NotQuan")), QString("8.00"));
    QCOMPARE(g->footerDisplayText(g->columnOf("Notsums")), QString("22.50"));
    // The detail of an order line: the group titles read above their columns.
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum() / 2);
    QTest::qWait(50);
    saveShot(w, "sales_order_execution.png");
}

void tst_ReportWindows::firstRowsBeforeTheCount()
{
    // 250 more lines on one March bill: more than a block, more than the limit.
    QVERIFY(f->exec("with recursive n(i) as (select 3 union all select i + 1 from n where i < 252) "
                    "insert into B_GoodsOutList (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, Rebate, "
                    "Rebatesum, Tax, Taxsum, Untread, Unsums) select 'XSCK-001', i, 'G003', 'CK01', 2, 1.5, 3, 100, 0, 0, 0, "
                    "0, 0 from n"));
    // A limit of 50 is below 255, so the result is read in blocks.
    setWholeReadLimit(50);
    TReportfrm *w = ShowSalesOutDetailReport("mainfrm", march());
    GridModel *m = w->DBGridEh1->gridModel();
    // Shown from its first block; counted and summed once that is painted.
    QVERIFY(m->isCountPending());
    // Before the first paint only one block is loaded, and the label stays empty until the count
    // is done.
    QCOMPARE(m->rowCount(), GridModel::blockRows());
    QCOMPARE(w->Label3->text(), QString());
    // Waits until painting has made the model count and sum the whole result.
    QTRY_VERIFY(!m->isCountPending());
    QCOMPARE(m->rowCount(), 255);
    QCOMPARE(w->Label3->text(), QString("共计：255 条数据"));
    QCOMPARE(w->DBGridEh1->footerDisplayText(w->DBGridEh1->columnOf("Quantity")), QString("519.00"));

    // Asked before the paint, the count and the sums come at once.
    w->BrefClick();
    // After the refresh the count is pending again. Asking for the row count then counts at once,
    // and the label is filled in the same step.
    QVERIFY(m->isCountPending());
    QCOMPARE(w->DBGridEh1->rowCount(), 255);
    QCOMPARE(w->Label3->text(), QString("共计：255 条数据"));
    // The last of the 255 rows is an XSCK-002 line, so the read reached the end of the result.
    QCOMPARE(w->DBGridEh1->value(254, "Billnum").toString(), QString("XSCK-002"));
}

void tst_ReportWindows::lineOpensItsBillBrowsing()
{
    ScriptedPrompter p;
    // The real bill commands are needed because this test opens an actual bill window.
    registerTradeBillCommands();
    // Replaces the recording hook with the real opener for this one double-click.
    setBillOpener([](const QString &window, const QString &number) { OpenBillByNumber(window, number); });
    ReportConditions c = march();
    c.customerName = "O'Neil 50%_A";
    TReportfrm *detail = ShowSalesOutDetailReport("mainfrm", c);
    QCOMPARE(detail->DBGridEh1->rowCount(), 2);
    doubleClickRow(detail->DBGridEh1, 1);
    // The recording hook is back right after the click, as the other tests expect.
    setBillOpener([this](const QString &window, const QString &number) { m_opened << qMakePair(window, number); });
    QVERIFY(Bill_goodsoutfrm);
    QCOMPARE(Bill_goodsoutfrm->Billnum->text(), QString("XSCK-001"));
    // The bill opens in the browse state, not the edit state.
    QCOMPARE(Bill_goodsoutfrm->EditState, int(BillBrowse));
    QCOMPARE(p.messages(), QStringList());
    QTest::qWait(50);
    saveShot(Bill_goodsoutfrm, "sales_out_bill_from_detail_line.png");
    // Deleted here so the bill window does not carry over into later tests.
    delete Bill_goodsoutfrm.data();
}

namespace {
// Lets the test reach the delegate's protected layout. It reads the cut text for a font and width,
// and paints a reference cell with the style's own item drawing.
struct OpenCutCellDelegate : CutCellDelegate
{
    // Builds an option with the given font and a cell of the given width, 20 pixels high.
    // initStyleOption then fills in the delegate's cut text.
    QString shown(const QModelIndex &index, const QFont &font, int width) const
    {
        QStyleOptionViewItem option;
        option.font = font;
        option.rect = QRect(0, 0, width, 20);
        initStyleOption(&option, index);
        return option.text;
    }
    // The cell as the style paints it with the same cut text.
    void styledPaint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // Without a widget on the option, the application style paints the reference cell.
        const QWidget *widget = cell.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }
};
} // namespace

// The widths the delegate remembers are those of one font: a larger font
// cuts the same cell shorter, and the first font cuts it as before.
void tst_ReportWindows::cutCellsFollowTheFont()
{
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("城东批发部城西零售店城南商贸公司")));
    const QModelIndex cell = model.index(0, 0);
    OpenCutCellDelegate delegate;
    QFont small = QApplication::font(), large = small;
    small.setPixelSize(12);
    large.setPixelSize(24);

    const QString first = delegate.shown(cell, small, 120);
    QVERIFY(first.endsWith(QStringLiteral("...")));
    QVERIFY(QFontMetrics(small).horizontalAdvance(first) <= 116);
    // The same 120-pixel cell at twice the pixel size keeps fewer characters before its ellipsis.
    const QString larger = delegate.shown(cell, large, 120);
    QVERIFY(larger.endsWith(QStringLiteral("...")));
    QVERIFY(larger.size() < first.size());
    QVERIFY(QFontMetrics(large).horizontalAdvance(larger) <= 116);
    // Back at the first font, the cut is the same as the first time, so widths remembered for one
    // font are not used for another.
    QCOMPARE(delegate.shown(cell, small, 120), first);
    // At 1000 pixels the whole text fits and nothing is cut.
    QCOMPARE(delegate.shown(cell, small, 1000), model.item(0, 0)->text());
}

void tst_ReportWindows::cutCellsPaintAsTheStyle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("color");
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    // The rows cover left, right and centred alignment, a text too long for its column, a set
    // foreground colour, a selected cell and the current cell with focus.
    QTest::newRow("a name") << QStringLiteral("城东批发部") << left << 0 << QColor();
    QTest::newRow("a figure") << QStringLiteral("-1234567.89") << int(Qt::AlignRight | Qt::AlignVCenter) << 0 << QColor();
    QTest::newRow("a cut text") << QStringLiteral("城东批发部城西零售店城南商贸公司城北") << left << 0 << QColor();
    QTest::newRow("a coloured text") << QStringLiteral("退货 12") << left << 0 << QColor(Qt::red);
    QTest::newRow("a selected cell") << QStringLiteral("张三") << left << int(QStyle::State_Selected) << QColor();
    QTest::newRow("the current cell") << QStringLiteral("2026-06-01") << int(Qt::AlignCenter)
                                      << int(QStyle::State_Selected | QStyle::State_HasFocus) << QColor();
}

// The report cell lays its text out once, and paints it to the pixel as the
// style paints the same cell.
void tst_ReportWindows::cutCellsPaintAsTheStyle()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(int, state);
    QFETCH(QColor, color);
    QStandardItemModel model(1, 1);
    auto *item = new QStandardItem(text);
    item->setTextAlignment(Qt::Alignment(alignment));
    if (color.isValid())
        item->setForeground(color);
    model.setItem(0, 0, item);
    // Exposes the view's protected option setup, so the option matches what the view itself would
    // give the delegate.
    struct View : QTableView
    {
        using QTableView::initViewItemOption;
    } view;
    view.setModel(&model);
    view.resize(300, 100);
    view.setColumnWidth(0, 150);
    OpenCutCellDelegate delegate;
    view.setItemDelegate(&delegate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QStyleOptionViewItem option;
    view.initViewItemOption(&option);
    option.rect = view.visualRect(model.index(0, 0));
    // Adds the row's selection and focus state to what the view set.
    option.state |= QStyle::StateFlag(state);
    // Renders the cell onto a white image the size of the viewport, either through the delegate's
    // own paint or through the style's reference paint.
    const auto painted = [&](bool styled) {
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (styled)
            delegate.styledPaint(&painter, option, model.index(0, 0));
        else
            delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    // The two images must be equal pixel for pixel.
    QCOMPARE(painted(false), painted(true));
    // The delegate is declared after the view and is destroyed first. Removing it here means the
    // view no longer holds it when that happens.
    view.setItemDelegate(nullptr);
}

QTEST_MAIN(tst_ReportWindows)
#include "tst_reportwindows.moc"
