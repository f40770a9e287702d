/*
 * Builds a small sales bill template and its data, lays out its pages, and exports them to PDF.
 * The text is then read back with pdftotext and checked against what was drawn. The title, header
 * and table bands take their bracketed placeholders from the head and detail datasets in
 * billContext. Two further tests reuse this bill: one for suggestedPdfName, and one for an export
 * to a folder where no file can be made, which must fail with a message.
 */
#include "platform/windows/printpreview.h"
#include "platform/windows/printrenderer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// An exported PDF's text layer, read back with pdftotext: it must hold the
// text as drawn, Chinese, letters and digits side by side.
class TestPdfText : public QObject
{
    Q_OBJECT
private slots:
    void textLayerIsTheDrawnText_data();
    void textLayerIsTheDrawnText();
    void proposedFileName_data();
    void proposedFileName();
    void exportThatCannotBeWrittenSaysWhy();
};

// Makes a placed text object; its text may hold a placeholder such as [主项数据.Billnum], which is
// filled at layout.
static PrintObject fixedText(const QString &t, double x, double y, double w, double h, const PrintFont &font)
{
    PrintObject o;
    o.text = t;
    o.rect = QRectF(x, y, w, h);
    o.font = font;
    return o;
}

// The title band's first object is the title and its second the bill-number line; proposedFileName
// replaces or removes objects[0] by that order.
static PrintTemplate billTemplate(const PrintFont &font)
{
    PrintTemplate t;
    PrintBand title;
    title.kind = PrintBandKind::Title;
    title.height = 20;
    title.objects << fixedText(QStringLiteral("销售出库单"), 0, 0, 190, 8, font)
                  << fixedText(QStringLiteral("单据编号：[主项数据.Billnum]"), 0, 10, 120, 7, font);
    PrintBand header;
    header.kind = PrintBandKind::Header;
    header.height = 10;
    header.objects << fixedText(QStringLiteral("日期：[主项数据.Billdate]"), 0, 1, 90, 7, font)
                   << fixedText(QStringLiteral("客户：[主项数据.Dwname]"), 95, 1, 90, 7, font);
    PrintBand table;
    table.kind = PrintBandKind::Table;
    table.dataset = QStringLiteral("明细数据");
    table.height = 7;
    table.font = font;
    // The 金额 column carries the "amount" format; the test below expects the value 128.5 to come
    // out as 128.50.
    table.columns << PrintColumn{QStringLiteral("商品编号"), QStringLiteral("Goodsid"), 35, 1, {}, false}
                  << PrintColumn{QStringLiteral("商品名称"), QStringLiteral("Goodsname"), 45, 1, {}, false}
                  << PrintColumn{QStringLiteral("规格"), QStringLiteral("Spec"), 25, 1, {}, false}
                  << PrintColumn{QStringLiteral("金额"), QStringLiteral("Unitsum"), 30, 2, QStringLiteral("amount"), false};
    t.bands << title << header << table;
    return t;
}

// The head dataset has one row whose three fields fill the title and header placeholders. The
// detail dataset's name matches table.dataset, so its single row becomes the table's one line.
static PrintContext billContext()
{
    PrintContext c;
    PrintDataset head{QStringLiteral("主项数据"),
                      {QStringLiteral("Billnum"), QStringLiteral("Billdate"), QStringLiteral("Dwname")}, {}};
    head.rows << QVariantList{QStringLiteral("XSCK202612140002"), QStringLiteral("2026-12-14"), QStringLiteral("新户牛肉店")};
    PrintDataset body{QStringLiteral("明细数据"),
                      {QStringLiteral("Goodsid"), QStringLiteral("Goodsname"), QStringLiteral("Spec"), QStringLiteral("Unitsum")}, {}};
    body.rows << QVariantList{QStringLiteral("GS0003"), QStringLiteral("牛肉干"), QStringLiteral("1L"), 128.5};
    c.datasets << head << body;
    return c;
}

void TestPdfText::textLayerIsTheDrawnText_data()
{
    QTest::addColumn<PrintFont>("font");
    QTest::newRow("宋体") << PrintFont{};
    QTest::newRow("宋体 bold") << PrintFont{QStringLiteral("宋体"), 12, true};
    // A family this machine may not have falls back to the Chinese fonts.
    QTest::newRow("黑体") << PrintFont{QStringLiteral("黑体"), 10, false};
    QTest::newRow("Latin family") << PrintFont{QStringLiteral("DejaVu Sans"), 10, false};
}

void TestPdfText::textLayerIsTheDrawnText()
{
    QFETCH(PrintFont, font);
    // With no pdftotext on the path, the case is skipped rather than failed, since the text layer
    // cannot be read back.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
    const PrintTemplate t = billTemplate(font);
    QVERIFY(exportPreparedPdf(pdf, t.page, preparePages(t, billContext())));

    QProcess p;
    // Asks for UTF-8 text written to standard output ("-"), which is decoded below with fromUtf8.
    p.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());

    // Each string is looked for as a substring, with placeholders already replaced, e.g.
    // 单据编号：[主项数据.Billnum] must read 单据编号：XSCK202612140002.
    for (const QString &drawn : {QStringLiteral("销售出库单"), QStringLiteral("单据编号：XSCK202612140002"),
                                 QStringLiteral("日期：2026-12-14"), QStringLiteral("新户牛肉店"),
                                 QStringLiteral("GS0003"), QStringLiteral("1L"), QStringLiteral("金额"),
                                 QStringLiteral("牛肉干"), QStringLiteral("128.50")})
        QVERIFY2(text.contains(drawn), qPrintable(drawn + QStringLiteral(" not in: ") + text));
    // Kangxi and CJK radicals look like 日, 金, 牛 but are other characters.
    for (const QChar c : text)
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF,
                 qPrintable(QStringLiteral("radical U+%1 in: ").arg(c.unicode(), 4, 16, QLatin1Char('0')) + text));
}

void TestPdfText::proposedFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("title and number") << QStringLiteral("销售出库单") << QStringLiteral("XSCK202612140002")
                                      << QStringLiteral("销售出库单_XSCK202612140002.pdf");
    QTest::newRow("no number") << QStringLiteral("销售出库单") << QString() << QStringLiteral("销售出库单.pdf");
    QTest::newRow("only placeholders") << QString() << QStringLiteral("GS0003") << QStringLiteral("GS0003.pdf");
    QTest::newRow("nothing") << QString() << QString() << QString();
    QTest::newRow("a spaced title, without its blanks")
        << QStringLiteral("商 品 资 料") << QString() << QStringLiteral("商品资料.pdf");
    // Each path character becomes an underscore, and the title and number are joined by another:
    // 进/出:单? gives 进_出_单_, A\1 gives A_1, and together they make 进_出_单__A_1.pdf.
    QTest::newRow("no path characters") << QStringLiteral("进/出:单?") << QStringLiteral("A\\1")
                                        << QStringLiteral("进_出_单__A_1.pdf");
}

void TestPdfText::proposedFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, number);
    QFETCH(QString, name);
    PrintTemplate t = billTemplate(PrintFont{});
    // Without a title, the placeholder line moves to objects[0], so the proposed name comes from
    // the number alone, e.g. GS0003.pdf.
    if (title.isEmpty())
        t.bands[0].objects.removeFirst(); // only the placeholder line is left
    else
        t.bands[0].objects[0].text = title;
    PrintContext c = billContext();
    // Column 0 of the head row is Billnum; an empty QString here gives the "no number" and
    // "nothing" cases.
    c.datasets[0].rows[0][0] = number;
    QCOMPARE(suggestedPdfName(t, c), name);
}

// The print format's PDF goes through the checked path of the grid's: a
// place no file can be made in (whoever runs the test) says so, and leaves
// nothing.
void TestPdfText::exportThatCannotBeWrittenSaysWhy()
{
    const PrintTemplate t = billTemplate(PrintFont{});
    // A file cannot be created directly in /proc whatever the user's rights, so the export must
    // end Failed, with words naming the folder and saying nothing was saved.
    const PrintOutcome outcome =
        exportPreparedPdf(QStringLiteral("/proc/bill.pdf"), t.page, preparePages(t, billContext()));
    QCOMPARE(outcome.end, LongWorkEnd::Failed);
    QCOMPARE(outcome.words, QStringLiteral("打印失败：不能在“/proc”中写文件，没有保存。"));
}

QTEST_MAIN(TestPdfText)
#include "tst_pdftext.moc"
