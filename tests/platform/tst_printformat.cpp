#include "platform/capitalamount.h"
#include "platform/printformat.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPrintFormat : public QObject
{
    Q_OBJECT
private slots:
    void capitals_data();
    void capitals();
    void saveThenLoadGivesTheSameTemplate();
    void foreignOrDamagedFilesAreRefused_data();
    void foreignOrDamagedFilesAreRefused();
    void failedSaveKeepsTheOldFile();
    void fileOverTheCapIsRefused_data();
    void fileOverTheCapIsRefused();
};

void TestPrintFormat::capitals_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << QStringLiteral("零元整");
    QTest::newRow("half") << 0.5 << QStringLiteral("伍角");
    QTest::newRow("fen only") << 0.05 << QStringLiteral("伍分");
    QTest::newRow("zero jiao") << 1.05 << QStringLiteral("壹元零伍分");
    QTest::newRow("ten") << 10.0 << QStringLiteral("壹拾元整");
    QTest::newRow("inner zeros") << 1004.5 << QStringLiteral("壹仟零肆元伍角");
    QTest::newRow("wan") << 100000.0 << QStringLiteral("壹拾万元整");
    QTest::newRow("wan then units") << 10000001.0 << QStringLiteral("壹仟万零壹元整");
    QTest::newRow("zero across wan") << 1010000.0 << QStringLiteral("壹佰零壹万元整");
    QTest::newRow("yi") << 100000000.0 << QStringLiteral("壹亿元整");
    QTest::newRow("yi and wan") << 120050000.0 << QStringLiteral("壹亿贰仟零伍万元整");
    QTest::newRow("negative") << -36.78 << QStringLiteral("负叁拾陆元柒角捌分");
    // to the 分, half to even
    QTest::newRow("tie down") << 0.125 << QStringLiteral("壹角贰分");
    QTest::newRow("tie up") << 0.375 << QStringLiteral("叁角捌分");
}

void TestPrintFormat::capitals()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(chineseCapitalAmount(amount), text);
}

static PrintTemplate sampleTemplate()
{
    PrintTemplate t;
    t.page.paper = QStringLiteral("Custom");
    t.page.width = 241;
    t.page.height = 140;
    t.page.landscape = true;
    t.page.left = 7.5;
    PrintBand title;
    title.kind = PrintBandKind::Title;
    title.height = 12;
    PrintObject o;
    o.text = QStringLiteral("销售出库单 <[主项数据.Billnum]> & \"x\"");
    o.rect = QRectF(1.5, 2, 80, 8);
    o.font.bold = true;
    o.font.pointSize = 16;
    o.frame = FrameLeft | FrameBottom;
    o.wordWrap = true;
    o.format = QStringLiteral("amount");
    title.objects << o;
    PrintObject line;
    line.kind = PrintObjectKind::Line;
    line.rect = QRectF(0, 11, 200, 0);
    title.objects << line;
    PrintBand table;
    table.kind = PrintBandKind::Table;
    table.dataset = QStringLiteral("明细数据");
    table.sumRow = true;
    table.height = 6;
    table.columns << PrintColumn{QStringLiteral("商品名称"), QStringLiteral("Goodsname"), 40, 1, {}, false}
                  << PrintColumn{QStringLiteral("金额"), QStringLiteral("Unitsum"), 25, 2, QStringLiteral("amount"), true};
    t.bands << title << table;
    return t;
}

void TestPrintFormat::saveThenLoadGivesTheSameTemplate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T1Goodsout1.rmf"));
    const PrintTemplate t = sampleTemplate();
    QVERIFY(savePrintFormat(path, t));
    PrintTemplate back;
    QCOMPARE(loadPrintFormat(path, back), PrintFormatLoad::Loaded);
    QVERIFY(back == t);
    QCOMPARE(loadPrintFormat(dir.filePath(QStringLiteral("none.rmf")), back), PrintFormatLoad::Missing);
}

void TestPrintFormat::foreignOrDamagedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("binary") << QByteArray("TRMReport\x00\x01\x02\x03", 13);
    QTest::newRow("other xml") << QByteArray("<?xml version=\"1.0\"?><Report><Page/></Report>");
    QTest::newRow("newer version") << QByteArray("<olmet-print-format version=\"2\"/>");
    const QByteArray good = printFormatXml(sampleTemplate());
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QByteArray bad = good;
    bad.replace("height=\"6\"", "height=\"six\"");
    QTest::newRow("bad number") << bad;
    QTest::newRow("empty") << QByteArray();
}

void TestPrintFormat::foreignOrDamagedFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.rmf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    PrintTemplate t;
    QCOMPARE(loadPrintFormat(path, t), PrintFormatLoad::Unrecognised);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
}

void TestPrintFormat::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.rmf"));
    QVERIFY(savePrintFormat(path, sampleTemplate()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // A folder that cannot be written to: QSaveFile cannot even start.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    PrintTemplate other;
    const bool saved = savePrintFormat(path, other);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (saved)
        QSKIP("running with rights that ignore folder permissions");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestPrintFormat::fileOverTheCapIsRefused_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("loads");
    QTest::newRow("at the cap") << MaxPrintFormatSize << true;
    QTest::newRow("one byte over") << MaxPrintFormatSize + 1 << false;
    QTest::newRow("200 MB") << qint64(200) * 1024 * 1024 << false;
}

// A good template padded (sparsely) with zero bytes after its root element,
// which the parser never reaches: only the size can refuse it.
void TestPrintFormat::fileOverTheCapIsRefused()
{
    QFETCH(qint64, size);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.rmf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(printFormatXml(sampleTemplate())) > 0);
    QVERIFY(f.resize(size));
    f.close();
    PrintTemplate t;
    QCOMPARE(loadPrintFormat(path, t), loads ? PrintFormatLoad::Loaded : PrintFormatLoad::Unrecognised);
    QCOMPARE(t == sampleTemplate(), loads);
    QCOMPARE(QFileInfo(path).size(), size);
}

QTEST_GUILESS_MAIN(TestPrintFormat)
#include "tst_printformat.moc"
