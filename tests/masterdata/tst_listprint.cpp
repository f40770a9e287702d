// 打印 of the master lists of the example account set: every visible column
// prints whole, on pages the preview shows as they print.
#include "masterdata/windows/fz_goods.h"
#include "masterdata/windows/fz_kh.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridpreview.h"
#include "platform/windows/gridprinter.h"
#include "shell/windows/printers.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"

#include <QDir>
#include <QPrinter>
#include <QToolButton>
#include <QtTest>

#include <memory>

// One fixture per test function, created in init and dropped in cleanup.
class tst_ListPrint : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listPrintsEveryColumnWhole_data();
    void listPrintsEveryColumnWhole();

private:
    std::unique_ptr<Fixture> f;
};

void tst_ListPrint::init()
{
    f = std::make_unique<Fixture>();
    // The test runs against the EX account set; a failed open fails init, so the test row is
    // skipped.
    f->addAccountSet(QStringLiteral("EX"), QStringLiteral("例子"), true);
    QVERIFY(f->open(QStringLiteral("EX")));
}

void tst_ListPrint::cleanup()
{
    // List windows left open are deleted before the fixture they read from is reset.
    delete Fz_goods.data();
    delete Fz_kh.data();
    f.reset();
}

void tst_ListPrint::listPrintsEveryColumnWhole_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("title");
    QTest::newRow("商品资料") << "goods" << "商 品 资 料";
    QTest::newRow("客户资料") << "customers" << "客 户 资 料";
}

void tst_ListPrint::listPrintsEveryColumnWhole()
{
    QFETCH(QString, list);
    QFETCH(QString, title);

    ScriptedPrompter quiet;
    TbaseMdizlfrm *window = nullptr;
    if (list == QLatin1String("goods")) {
        ShowGoodsList(QStringLiteral("mainfrm"));
        window = Fz_goods;
    } else {
        ShowCustomerList(QStringLiteral("mainfrm"));
        window = Fz_kh;
    }
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    DataGrid *grid = window->DBGridEh1;
    QVERIFY(grid->rowCount() > 0);

    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    int previewPages = -1;
    // The handler is set up before the click because the preview runs modal and the click returns
    // only once it is closed; it waits up to 5000 ms.
    whenModal<GridPreview>(
        [&](GridPreview *dialog) {
            previewPages = dialog->pageCount();
            // Screenshots are taken only when OLMET_SCREENSHOTS names a folder.
            if (!shots.isEmpty()) {
                dialog->resize(1400, 1000);
                dialog->fitToWidth();
                QTest::qWait(50);
                dialog->grab().save(QDir(shots).filePath(QStringLiteral("%1_preview.png").arg(list)));
            }
            // Rejecting closes the preview, so the click can return.
            dialog->reject();
        },
        5000);
    window->Bprint->click();

    GridPrinter &printer = pdbgrideh();
    QCOMPARE(printer.grid(), grid);
    QCOMPARE(printer.title(), title);
    // The plan is made for a high-resolution A4 PDF printer, so no physical printer is needed.
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setPageSize(QPageSize(QPageSize::A4));
    const GridPagePlan plan = printer.preparePages(&paper);
    // The preview must show exactly as many pages as the printer plans.
    QCOMPARE(previewPages, plan.pageCount());
    QCOMPARE(int(plan.orientation), int(PageOrientation::Landscape));
    // The columns must not fit across one landscape page, so at least two column pages are
    // planned.
    QVERIFY(plan.columnPages > 1);

    // Every visible column on some page, at least as wide as on screen; the code on every page.
    QSet<int> printed;
    // The code column must lead every page, so each page can be matched to its rows.
    const int codeColumn = grid->columnOf(list == QLatin1String("goods") ? QStringLiteral("goodsnum")
                                                                         : QStringLiteral("khnum"));
    for (int k = 0; k < plan.pageCount(); ++k) {
        const GridPage page = plan.page(k);
        QCOMPARE(page.columns.first().id, codeColumn);
        for (const PlacedColumn &c : page.columns) {
            printed << c.id;
            // Screen pixels become millimetres at 96 per inch, scaled by print size over screen
            // font size: 96 px at equal sizes gives 25.4 mm, and the page must give at least 24.9.
            QVERIFY(c.widthMm + 1e-6 >= grid->columnWidthPx(c.id) * 25.4 / 96 * printer.printPointSize() /
                                            grid->font().pointSizeF() - 0.5);
        }
    }
    QSet<int> visible;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnVisible(c))
            visible << c;
    }
    // No hidden column is printed and no visible one is left out.
    QCOMPARE(printed, visible);

    if (!shots.isEmpty()) {
        for (int p = 0; p < plan.pageCount(); ++p)
            printer.pageImage(plan, p, 120).save(QDir(shots).filePath(QStringLiteral("%1_page%2.png").arg(list).arg(p + 1)));
    }
}

QTEST_MAIN(tst_ListPrint)
#include "tst_listprint.moc"
