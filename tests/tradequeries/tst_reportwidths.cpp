// A report window shows bill numbers and barcodes whole, and opens wide
// enough for its figures and sums, as far as the document area allows.
#include "platform/windows/datagrid.h"
#include "salesfixture.h"
#include "shell/logincontext.h"
#include "shell/windows/basewindows.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/querycommands.h"
#include "tradequeries/windows/reportwindows.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QtTest>

// One main window serves every row; each row opens its report over fresh sales data and closes it
// again.
class tst_ReportWidths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensWithItsFiguresInView_data();
    void opensWithItsFiguresInView();

private:
    std::unique_ptr<MdiMain> m_main;
    // The main window's document area, whose viewport width is the most a report window may take.
    QMdiArea *m_area = nullptr;
};

void tst_ReportWidths::initTestCase()
{
    registerQueryCommands();
    m_main = std::make_unique<MdiMain>(QSize(1100, 720));
    m_area = m_main->area();
    m_main->show();
    // Column widths and window sizes are read later, so the main window must be shown and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void tst_ReportWidths::cleanupTestCase()
{
    m_main.reset();
}

// Detail reports run with basis 0 only; each summary report runs under bases 0 and 1, named by
// caption plus basis.
void tst_ReportWidths::opensWithItsFiguresInView_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("basis");
    for (const QString &c : {SalesReport::OrderDetail, SalesReport::OutDetail, SalesReport::ReturnDetail,
                             SalesReport::OrderExecution})
        QTest::newRow(qPrintable(c)) << c << 0;
    for (const QString &c : {SalesReport::OrderSummary, SalesReport::OutSummary, SalesReport::ReturnSummary})
        for (int basis : {0, 1})
            QTest::newRow(qPrintable(c + QString::number(basis))) << c << basis;
}

void tst_ReportWidths::opensWithItsFiguresInView()
{
    QFETCH(QString, caption);
    QFETCH(int, basis);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(addSalesData(f));
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 4;
    loginContext().AmountDecimals = 2;
    ScriptedPrompter p;
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    c.basis = basis;
    TReportfrm *w = ShowReport(caption, QStringLiteral("mainfrm"), c);
    QVERIFY(w);
    auto *summary = qobject_cast<TSummaryfrm *>(w);
    // A summary window shows the grid for its current basis; other reports use their one grid.
    DataGrid *grid = summary ? summary->shownGrid() : w->DBGridEh1;
    // Gives the window a moment to finish sizing its columns and itself before they are measured.
    QTest::qWait(20);

    // Bill numbers, barcodes and figures (with their sums) show whole.
    const int room = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QHash<QString, QString> content{{"billnum", "XSCK202612140002"}, {"billgetnum", "XSSK202612140002"},
                                          {"bar", "6901234567892"}};
    const QList<GridColumn> &columns = grid->gridModel()->columns();
    int lastFigure = -1;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &col = columns[i];
        // A column with a display format is a figure and must fit a seven-digit amount with two
        // decimals. Other columns are measured only when their field is a bill number, receipt
        // number or barcode.
        const QString text = !col.displayFormat.isEmpty() ? QStringLiteral("1234567.89")
                                                          : content.value(col.field.toLower());
        if (!col.displayFormat.isEmpty())
            lastFigure = i;
        if (!text.isEmpty())
            QVERIFY2(grid->fontMetrics().horizontalAdvance(text) + room <= grid->columnWidth(i), qPrintable(col.title));
    }
    QVERIFY(lastFigure >= 0);

    // Every figure in view, or the window as wide as the area allows.
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub);
    const int figuresEnd = grid->columnViewportPosition(lastFigure) + grid->columnWidth(lastFigure);
    const int areaWidth = m_area->viewport()->width();
    // Passes when the last figure column ends within the grid's viewport, or when the window
    // already spans the whole document area.
    QVERIFY2(figuresEnd <= grid->viewport()->width() || sub->width() == areaWidth,
             qPrintable(QStringLiteral("figures end at %1, grid shows %2, window %3 of %4")
                            .arg(figuresEnd).arg(grid->viewport()->width()).arg(sub->width()).arg(areaWidth)));
    QVERIFY(sub->geometry().right() <= m_area->viewport()->width());
    m_area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_ReportWidths)
#include "tst_reportwidths.moc"
