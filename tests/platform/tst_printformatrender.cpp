/*
 * Builds a bill template (a title, a header, a detail table with a sum row, a summary and a page
 * footer) and a matching context, then checks the laid-out pages. It checks the page count, which
 * bands repeat on each page, the footer's page numbers, row order across pages, column sums and
 * the capital amount. Separate cases check that a long cell is cut to its width, how placeholders
 * and formats resolve through the context's callbacks, and that a prepared page paints onto an
 * image.
 */
#include "platform/capitalamount.h"
#include "platform/windows/printpreview.h"
#include "platform/windows/printrenderer.h"

#include <QtTest>

// Laying a format over datasets: pages, breaks, repeated titles, sums and
// placeholders, read from the prepared pages.
class TestPrintRender : public QObject
{
    Q_OBJECT
private slots:
    void linesAcrossPages_data();
    void linesAcrossPages();
    void longTextIsCutAtItsCell();
    void placeholdersAndFormats();
    void paintsOnAnImage();
};

// Builds one placed text object with a rectangle in the template's units and an optional format
// name, such as "capital".
static PrintObject text(const QString &t, double x, double y, double w, double h, const QString &format = {})
{
    PrintObject o;
    o.text = t;
    o.rect = QRectF(x, y, w, h);
    o.format = format;
    return o;
}

static PrintTemplate billTemplate()
{
    PrintTemplate t;
    PrintBand title;
    title.kind = PrintBandKind::Title;
    title.height = 15;
    // The title band holds the company-name variable and the head dataset's bill number. The test
    // expects the bill number on the first page only.
    title.objects << text(QStringLiteral("[公司名称]"), 0, 0, 190, 7) << text(QStringLiteral("单号：[主项数据.Billnum]"), 0, 8, 90, 6);
    PrintBand header;
    header.kind = PrintBandKind::Header;
    header.height = 10;
    // The field is written "ckname" while the dataset's column is "Ckname". The test still expects
    // "仓库：一号仓", so field names are matched without regard to case.
    header.objects << text(QStringLiteral("仓库：[主项数据.ckname]"), 0, 2, 90, 6);
    PrintBand table;
    table.kind = PrintBandKind::Table;
    table.dataset = QStringLiteral("明细数据");
    table.height = 6;
    table.sumRow = true;
    // The field names differ in case from the dataset's columns ("goodsname", "QUANTITY"). The
    // last flag is set on the two columns whose sums the test reads after "合计" in the sum row.
    table.columns << PrintColumn{QStringLiteral("商品名称"), QStringLiteral("goodsname"), 40, 1, {}, false}
                  << PrintColumn{QStringLiteral("数量"), QStringLiteral("QUANTITY"), 25, 2, QStringLiteral("qty"), true}
                  << PrintColumn{QStringLiteral("金额"), QStringLiteral("Unitsum"), 25, 2, QStringLiteral("amount"), true};
    PrintBand summary;
    summary.kind = PrintBandKind::Summary;
    summary.height = 8;
    // The summary band reads the amount column's total and formats it as a Chinese capital amount.
    summary.objects << text(QStringLiteral("[合计.明细数据.Unitsum]"), 0, 1, 150, 6, QStringLiteral("capital"));
    PrintBand footer;
    footer.kind = PrintBandKind::PageFooter;
    footer.height = 8;
    // The page footer's number placeholders resolve per page, for example "第2页 共3页".
    footer.objects << text(QStringLiteral("第[页码]页 共[总页数]页"), 0, 1, 60, 6);
    t.bands << title << header << table << summary << footer;
    return t;
}

static PrintContext billContext(int lines)
{
    PrintContext c;
    // The decimals serve the "qty" and "amount" column formats. With 100 lines, the sums are
    // 150.000 and 1025.00.
    c.qtyDecimals = 3;
    c.amountDecimals = 2;
    // The callback answers only the company-name variable. Any other name returns an invalid
    // QVariant, which resolves to an empty string.
    c.variable = [](const QString &name) {
        return name == QStringLiteral("公司名称") ? QVariant(QStringLiteral("星光商行")) : QVariant();
    };
    PrintDataset head{QStringLiteral("主项数据"), {QStringLiteral("Billnum"), QStringLiteral("Ckname")}, {}};
    head.rows << QVariantList{QStringLiteral("XSCK-20261213-0001"), QStringLiteral("一号仓")};
    PrintDataset body{QStringLiteral("明细数据"), {QStringLiteral("Goodsname"), QStringLiteral("Quantity"), QStringLiteral("Unitsum")}, {}};
    for (int i = 1; i <= lines; ++i)
        body.rows << QVariantList{QStringLiteral("商品%1").arg(i, 3, 10, QLatin1Char('0')), 1.5, 10.25};
    c.datasets << head << body;
    return c;
}

void TestPrintRender::linesAcrossPages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("three pages") << 100 << 3;
}

void TestPrintRender::linesAcrossPages()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    const QList<PreparedPage> laid = preparePages(billTemplate(), billContext(lines));
    QCOMPARE(laid.size(), pages);

    QStringList all;
    for (int p = 0; p < laid.size(); ++p) {
        const QStringList texts = laid.at(p).allTexts();
        all += texts;
        // "商品名称" is the table's column title. Exactly one copy per page means the table header
        // repeats on every page and is never doubled.
        QCOMPARE(texts.count(QStringLiteral("商品名称")), 1); // titles on every page
        QVERIFY(texts.contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages)));
        // the first page's bands only once
        QCOMPARE(texts.contains(QStringLiteral("单号：XSCK-20261213-0001")), p == 0);
        // nothing below the footer's top
        for (const PreparedText &t : laid.at(p).texts)
            if (!t.text.startsWith(QStringLiteral("第")))
                QVERIFY2(t.rect.bottom() <= 297 - 10 - 8 + 1e-6, qPrintable(t.text));
    }
    // Names are picked out by prefix, excluding the column title. Their count and order prove that
    // no row is lost or repeated at a page break.
    QStringList names;
    for (const QString &s : all)
        if (s.startsWith(QStringLiteral("商品")) && s != QStringLiteral("商品名称"))
            names << s;
    QCOMPARE(names.size(), lines);
    for (int i = 0; i < lines; ++i)
        QCOMPARE(names.at(i), QStringLiteral("商品%1").arg(i + 1, 3, 10, QLatin1Char('0')));

    QVERIFY(all.contains(QStringLiteral("星光商行")));
    QVERIFY(all.contains(QStringLiteral("仓库：一号仓")));
    // The checks rely on allTexts listing the sum row's cells left to right: the "合计" label, then
    // the quantity sum, then the amount sum.
    const int sumRow = int(all.indexOf(QStringLiteral("合计")));
    QVERIFY(sumRow >= 0);
    QCOMPARE(all.at(sumRow + 1), QString::number(1.5 * lines, 'f', 3));
    QCOMPARE(all.at(sumRow + 2), QString::number(10.25 * lines, 'f', 2));
    QVERIFY(all.contains(chineseCapitalAmount(10.25 * lines)));
}

void TestPrintRender::longTextIsCutAtItsCell()
{
    PrintContext c = billContext(1);
    const QString longName = QStringLiteral("一个名字非常非常长的商品，长到四十毫米的格子里放不下它的全部文字");
    // The second dataset is the detail rows, and column 0 is the goods name.
    c.datasets[1].rows[0][0] = longName;
    const QList<PreparedPage> laid = preparePages(billTemplate(), c);
    QString cut;
    for (const PreparedText &t : laid.at(0).texts)
        if (t.rect.width() == 40 && t.text.startsWith(QStringLiteral("一个名字")))
            cut = t.text;
    QVERIFY(!cut.isEmpty());
    QVERIFY(cut.size() < longName.size());
    QVERIFY(longName.startsWith(cut));
}

void TestPrintRender::placeholdersAndFormats()
{
    PrintContext c = billContext(2);
    // The date is pinned so the print-date placeholder is fixed. formatNumber wraps its output in
    // angle brackets, which shows which formats go through the hook.
    c.today = [] { return QDate(2026, 12, 13); };
    c.formatNumber = [](double v, int n) { return QStringLiteral("<%1>").arg(QString::number(v, 'f', n)); };
    QCOMPARE(placeholderText(QStringLiteral("打印日期"), {}, c), QStringLiteral("2026-12-13"));
    // Without the total prefix, the field yields a row's value, 10.25, with the two amount
    // decimals.
    QCOMPARE(placeholderText(QStringLiteral("明细数据.unitsum"), QStringLiteral("amount"), c), QStringLiteral("<10.25>"));
    // The quantity total, 1.5 × 2 = 3, is shown with three decimals as "<3.000>".
    QCOMPARE(placeholderText(QStringLiteral("合计.明细数据.quantity"), QStringLiteral("qty"), c), QStringLiteral("<3.000>"));
    // The amount total, 10.25 × 2 = 20.5, becomes "贰拾元伍角". It has no brackets, so the capital
    // format does not use formatNumber.
    QCOMPARE(placeholderText(QStringLiteral("合计.明细数据.Unitsum"), QStringLiteral("capital"), c), QStringLiteral("贰拾元伍角"));
    QCOMPARE(placeholderText(QStringLiteral("其他变量"), {}, c), QString());
    QCOMPARE(placeholderText(QStringLiteral("主项数据.nosuchfield"), {}, c), QString());
    // The "date" format keeps only the date part of an ISO date-time.
    QCOMPARE(formatPrintValue(QStringLiteral("2026-01-02T00:00:00"), QStringLiteral("date"), c), QStringLiteral("2026-01-02"));
}

void TestPrintRender::paintsOnAnImage()
{
    const QList<PreparedPage> laid = preparePages(billTemplate(), billContext(3));
    const QImage image = preparedPageImage(laid.at(0), 50);
    // At 50 dpi, a 210 mm page is 210 × 50 / 25.4 ≈ 413.4 pixels, which rounds up to 414.
    QCOMPARE(image.width(), qCeil(210 * 50 / 25.4));
    // Something dark was drawn in the table's area.
    int dark = 0;
    // Only the top third of the image is scanned. More than 100 dark pixels there means text was
    // drawn.
    for (int y = 0; y < image.height() / 3; ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    QVERIFY(dark > 100);
}

QTEST_MAIN(TestPrintRender)
#include "tst_printformatrender.moc"
