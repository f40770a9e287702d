// A long grid's page plan, found by arithmetic, against the pages laid out
// row by row: the same runs of rows, text lines and sum row, in either
// orientation; the pages of a band share its placed columns.
#include "platform/gridpageplan.h"

#include <QtTest>

class tst_GridPagePlan : public QObject
{
    Q_OBJECT
private slots:
    void longPlanAsLaidOut_data();
    void longPlanAsLaidOut();
};

namespace {

struct LaidOut
{
    int firstRow = 0;
    int rowCount = 0;
    bool textLines = false;
    bool footerRow = false;
};

// The runs of rows as a clerk would lay them out: rows go onto a page while
// the next one fits above the page footer; the sum row after the last row
// where it fits, else on a page of its own.
QList<LaidOut> layOut(const PagePlanInput &in, double pageHeight, double scale)
{
    const double bottom = pageHeight - in.pageFooterHeightMm + 1e-6;
    const double row = in.rowHeightMm * scale;
    QList<LaidOut> pages;
    LaidOut page;
    page.textLines = in.textLines > 0;
    auto top = [&] {
        return in.headerHeightMm + (page.textLines ? in.textLines * in.textLineHeightMm + in.gapBelowTextLinesMm : 0) +
               row; // the column titles
    };
    auto fits = [&] { return top() + (page.rowCount + 1) * row <= bottom || page.rowCount == 0; };
    for (int r = 0; r < in.rowCount; ++r) {
        if (!fits()) {
            pages << page;
            page = LaidOut{r, 0, false, false};
        }
        ++page.rowCount;
    }
    if (in.footerRow) {
        if (top() + (page.rowCount + 1) * row <= bottom) {
            page.footerRow = true;
        } else {
            pages << page;
            page = LaidOut{in.rowCount, 0, false, true};
        }
    }
    pages << page;
    return pages;
}

} // namespace

void tst_GridPagePlan::longPlanAsLaidOut_data()
{
    QTest::addColumn<int>("rows"); // -1: as many as fill two pages exactly
    QTest::addColumn<int>("textLines");
    QTest::addColumn<bool>("footer");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("columns"); // of 40 mm

    const int portrait = int(PageOrientation::Portrait);
    const int landscape = int(PageOrientation::Landscape);
    for (const int o : {portrait, landscape}) {
        const char *turn = o == portrait ? "portrait" : "landscape";
        QTest::addRow("%s, a year of rows, text lines, sum row", turn) << 500000 << 2 << true << o << 30;
        QTest::addRow("%s, the sum row alone on the last page", turn) << -1 << 0 << true << o << 30;
        QTest::addRow("%s, one page of rows", turn) << 7 << 1 << false << o << 3;
        QTest::addRow("%s, no rows", turn) << 0 << 0 << true << o << 3;
    }
}

void tst_GridPagePlan::longPlanAsLaidOut()
{
    QFETCH(int, rows);
    QFETCH(int, textLines);
    QFETCH(bool, footer);
    QFETCH(int, orientation);
    QFETCH(int, columns);

    PagePlanInput in;
    for (int i = 0; i < columns; ++i)
        in.columns << PagePlanColumn{i, 40, 8};
    in.keyColumns = 2;
    in.textLines = textLines;
    in.footerRow = footer;
    in.portraitArea = QSizeF(190, 277);
    in.headerHeightMm = 10.3;
    in.textLineHeightMm = 4.7;
    in.gapBelowTextLinesMm = 1;
    in.rowHeightMm = 5.3;
    in.pageFooterHeightMm = 5.1;
    in.orientation = PageOrientation(orientation);
    const bool filled = rows < 0;
    if (filled) {
        const GridPagePlan probe = PlanGridPages(in);
        rows = probe.firstRunRows + probe.runRows;
    }
    in.rowCount = rows;

    const GridPagePlan plan = PlanGridPages(in);
    const QList<LaidOut> laidOut = layOut(in, plan.area.height(), plan.scale);
    QCOMPARE(plan.rowPages, int(laidOut.size()));
    QCOMPARE(plan.pageCount(), plan.rowPages * plan.columnPages);
    QCOMPARE(int(plan.bands.size()), plan.columnPages);
    for (int k = 0; k < plan.pageCount(); ++k) {
        const GridPage page = plan.page(k);
        const LaidOut &expected = laidOut[k / plan.columnPages];
        const QString what = QStringLiteral("page %1").arg(k + 1);
        QVERIFY2(page.rowPage == k / plan.columnPages && page.columnPage == k % plan.columnPages, qPrintable(what));
        QVERIFY2(page.firstRow == expected.firstRow && page.rowCount == expected.rowCount, qPrintable(what));
        QVERIFY2(page.textLines == expected.textLines && page.footerRow == expected.footerRow, qPrintable(what));
        // The band's columns, shared rather than copied page by page.
        QVERIFY2(page.columns.constData() == plan.bands[page.columnPage].constData(), qPrintable(what));
        QVERIFY2(plan.rowPageOf(page.firstRow) == page.rowPage || page.rowCount == 0, qPrintable(what));
    }
    QCOMPARE(plan.footerAlone, filled);
}

QTEST_GUILESS_MAIN(tst_GridPagePlan)
#include "tst_gridpageplan.moc"
