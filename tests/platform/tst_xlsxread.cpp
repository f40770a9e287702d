/*
 * Builds small .xlsx packages in temporary folders with minizip and reads them back through
 * XlsxReader. The workbook part and its relationships decide the sheet list and which part each
 * sheet reads. The case sets cover sheet order, chart sheets and missing parts, the used range,
 * the 1904 date system, the split between a cell's value and its formatted text, and the size
 * limits. Limit violations must fail open() with TooLarge and leave no sheets behind. Each
 * workbook is assembled from byte strings, so a case can set any attribute, including malformed or
 * overlong ones.
 */
#include "platform/xlsxread.h"

#include <QTemporaryDir>
#include <QtTest>

#include <minizip/zip.h>

class tst_XlsxRead : public QObject
{
    Q_OBJECT
private slots:
    void sheetsAndUsedRange();
    void valueAndText_data();
    void valueAndText();
    void limits_data();
    void limits();
};

namespace {

using Parts = QList<QPair<QByteArray, QByteArray>>;

// The SpreadsheetML main namespace is pasted into each root element as its default namespace.
const QByteArray ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
// The relationships namespace serves twice: as the r: prefix on sheet elements, and as the prefix
// of each relationship's Type.
const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Each part becomes one deflated entry, in list order. minizip's return codes go unchecked. The
// path is returned so a call can be passed straight to open().
QString writeZip(const QString &path, const Parts &parts)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    for (const auto &[name, data] : parts) {
        zipOpenNewFileInZip64(zf, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zf, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    return path;
}

QByteArray relationship(const char *id, const char *type, const char *target)
{
    // A type of "worksheet", for example, gives a Type of the relationships namespace followed by
    // "/worksheet".
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + rel + "/" + type + "\" Target=\"" + target + "\"/>";
}

} // namespace

void tst_XlsxRead::sheetsAndUsedRange()
{
    QTemporaryDir dir;
    // Sheets in workbook order, not in the order of their parts; a chart
    // sheet between them; a sheet whose part is missing; the 1904 date system.
    const QString path = writeZip(
        dir.filePath("sheets.xlsx"),
        {{"xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"" + rel + "\"><workbookPr date1904=\"1\"/><sheets>"
                             R"(<sheet name="数据" sheetId="4" r:id="rId4"/><sheet name="图表" sheetId="1" r:id="rId1"/>)"
                             R"(<sheet name="空表" sheetId="2" r:id="rId2"/><sheet name="缺失" sheetId="3" r:id="rId3"/>)"
                             "</sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships>" + relationship("rId1", "chartsheet", "chartsheets/sheet1.xml")
              + relationship("rId2", "worksheet", "worksheets/sheet1.xml")
              + relationship("rId3", "worksheet", "worksheets/sheet9.xml")
              + relationship("rId4", "worksheet", "worksheets/sheet2.xml") + relationship("rId5", "styles", "styles.xml")
              + "</Relationships>"},
         {"xl/styles.xml", "<styleSheet " + ns + R"(><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)"},
         {"xl/chartsheets/sheet1.xml", "<chartsheet " + ns + "/>"},
         {"xl/worksheets/sheet1.xml", "<worksheet " + ns + "><sheetData/></worksheet>"},
         {"xl/worksheets/sheet2.xml",
          "<worksheet " + ns + R"(><dimension ref="A1:Z99"/><sheetData>)"
          R"(<row r="3"><c r="B3" t="inlineStr"><is><t>编码</t></is></c><c r="C3" s="1"><v>0</v></c></row>)"
          R"(<row r="6"><c r="D6" s="1"/></row></sheetData></worksheet>)"}});

    // The styles give xf 1 the number format 14, a built-in date format. Only C3 uses it.
    XlsxReader r;
    QVERIFY(r.open(path));
    // Names follow the workbook's sheets element even though the first sheet's part is sheet2.xml
    // and its sheetId is 4.
    QCOMPARE(r.sheetNames(), (QStringList{"数据", "图表", "空表", "缺失"}));
    // Opening selects the first sheet.
    QCOMPARE(r.sheetIndex(), 0);
    QCOMPARE(r.sheetName(), QStringLiteral("数据"));
    // Used range B3:D6: four rows and three columns, ending in row 6, column 4.
    QCOMPARE(r.rowCount(), 4);
    QCOMPARE(r.columnCount(), 3);
    QCOMPARE(r.lastRow(), 6);
    QCOMPARE(r.lastColumn(), 4);
    QCOMPARE(r.cell(3, 2), QStringLiteral("编码"));
    // C3 stores 0 with the date style. Under the 1904 system, serial 0 is 1904-01-01.
    QCOMPARE(r.cell(3, 3), QStringLiteral("1904-01-01"));

    // The chart sheet and the sheet with empty sheetData both report a single-cell range with
    // nothing in it.
    for (int index : {1, 2}) {
        QVERIFY(r.selectSheet(index));
        QCOMPARE(r.sheetIndex(), index);
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.columnCount(), 1);
        QCOMPARE(r.lastRow(), 1);
        QCOMPARE(r.cell(3, 2), QString());
    }
    // The fourth sheet's relationship points at sheet9.xml, which is not in the package. Selecting
    // it fails as Damaged and leaves no sheet selected.
    QVERIFY(!r.selectSheet(3));
    QCOMPARE(r.error(), XlsxReader::Error::Damaged);
    QCOMPARE(r.sheetIndex(), -1);
    // A failed selection does not block selecting a good sheet again.
    QVERIFY(r.selectSheet(0));
    QCOMPARE(r.text(3, 2), QStringLiteral("编码"));
}

void tst_XlsxRead::valueAndText_data()
{
    // "#14", for example, uses built-in format 14. Any other text is written as custom format 164.
    QTest::addColumn<QString>("format"); // a format code, or "#" and a built-in format id
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("general: binary noise dropped") << "#0" << "0.30000000000000004" << "0.3" << "0.3";
    QTest::newRow("general: no trailing zero") << "#0" << "12.50" << "12.5" << "12.5";
    QTest::newRow("general: small number") << "#0" << "0.00001" << "1E-5" << "1E-5";
    QTest::newRow("general: large number") << "#0" << "1.5E+20" << "1.5E20" << "1.5E20";
    QTest::newRow("general written out") << "General" << "7" << "7" << "7";
    // Built-in format 2 shows two fixed decimals.
    QTest::newRow("built-in fixed decimals") << "#2" << "12.5" << "12.5" << "12.50";
    QTest::newRow("a shown half rounds away from zero") << "0.00" << "2.675" << "2.675" << "2.68";
    // Built-in format 4 adds thousands separators and two decimals.
    QTest::newRow("thousands") << "#4" << "1234567.891" << "1234567.891" << "1,234,567.89";
    // Built-in format 10 scales the value by 100 and shows two decimals with a percent sign.
    QTest::newRow("percent") << "#10" << "0.1234" << "0.1234" << "12.34%";
    // The negative section writes its own "-", so the value's sign is not added a second time.
    QTest::newRow("negative section shows no sign") << R"("¥"#,##0.00;[Red]"¥"\-#,##0.00)" << "-1234.5"
                                                    << "-1234.5" << "¥-1,234.50";
    QTest::newRow("one section, negative") << "0.0" << "-2.25" << "-2.25" << "-2.3";
    // A negative that rounds to zero at one decimal shows "0.0" without a sign.
    QTest::newRow("negative that shows as zero") << "0.0" << "-0.04" << "-0.04" << "0.0";
    QTest::newRow("padding and literal text") << R"(0.00_ "件")" << "3" << "3" << "3.00 件";
    QTest::newRow("currency of a locale") << "[$¥-804]#,##0.00" << "5" << "5" << "¥5.00";
    // For exponent and text formats, the text is the stored value unchanged.
    QTest::newRow("exponent format shows the value") << "0.00E+00" << "12345" << "12345" << "12345";
    QTest::newRow("text format shows the value") << "@" << "7" << "7" << "7";
    // Serial 45292 in the 1900 system is 2024-01-01. Both value and text come out as an ISO date.
    QTest::newRow("date") << "yyyy/m/d" << "45292" << "2024-01-01" << "2024-01-01";
}

void tst_XlsxRead::valueAndText()
{
    QFETCH(QString, format);
    QFETCH(QString, stored);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QByteArray id = format.startsWith('#') ? format.mid(1).toLatin1() : QByteArray("164");
    QByteArray styles = "<styleSheet " + ns + ">";
    if (!format.startsWith('#'))
        styles += "<numFmts><numFmt numFmtId=\"164\" formatCode=\"" + format.toHtmlEscaped().toUtf8() + "\"/></numFmts>";
    // xf 0 stays the default, and the cell refers to xf 1, which carries the format under test.
    styles += "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"" + id + "\"/></cellXfs></styleSheet>";
    const QString path = writeZip(
        dir.filePath("cell.xlsx"),
        {{"xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"" + rel + R"("><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
         {"xl/_rels/workbook.xml.rels", "<Relationships>" + relationship("rId1", "worksheet", "worksheets/sheet1.xml")
                                            + relationship("rId2", "styles", "styles.xml") + "</Relationships>"},
         {"xl/styles.xml", styles},
         {"xl/worksheets/sheet1.xml", "<worksheet " + ns + R"(><sheetData><row r="1"><c r="A1" s="1"><v>)"
                                          + stored.toLatin1() + "</v></c></row></sheetData></worksheet>"}});
    XlsxReader r;
    QVERIFY(r.open(path));
    // cell() gives the value and text() gives the formatted display. They differ whenever the
    // format changes decimals, adds separators or adds literals.
    QCOMPARE(r.cell(1, 1), value);
    QCOMPARE(r.text(1, 1), text);
}

namespace {

// A workbook of one sheet with the given sheet data and shared strings.
QString writeSheet(const QString &path, const QByteArray &sheetData, const QByteArray &sharedStrings)
{
    // The shared-strings relationship is always listed. The part itself is added only when the
    // case supplies strings.
    Parts parts{{"xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"" + rel
                                        + R"("><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
                {"xl/_rels/workbook.xml.rels",
                 "<Relationships>" + relationship("rId1", "worksheet", "worksheets/sheet1.xml")
                     + relationship("rId2", "sharedStrings", "sharedStrings.xml") + "</Relationships>"},
                {"xl/worksheets/sheet1.xml", "<worksheet " + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>"}};
    if (!sharedStrings.isEmpty())
        parts.append({"xl/sharedStrings.xml", "<sst " + ns + ">" + sharedStrings + "</sst>"});
    return writeZip(path, parts);
}

QByteArray inlineCell(const QByteArray &ref, const QByteArray &text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

} // namespace

void tst_XlsxRead::limits_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QByteArray>("sharedStrings");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("lastRow");    // of an accepted sheet
    QTest::addColumn<int>("lastColumn");

    // 32767 characters is the most a spreadsheet cell may hold. 32768 is one past it.
    const QByteArray longest(32767, 'x');
    const QByteArray tooLong(32768, 'x');
    QTest::newRow("shared string at the limit")
        << QByteArray(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)") << "<si><t>" + longest + "</t></si>" << true << 1 << 1;
    QTest::newRow("shared string one past")
        << QByteArray(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)") << "<si><t>" + tooLong + "</t></si>" << false << 0 << 0;
    // Each run is within the limit, but 32767 + 1 together exceed it.
    QTest::newRow("rich-text runs one past together")
        << QByteArray(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)")
        << "<si><r><t>" + longest + "</t></r><r><t>y</t></r></si>" << false << 0 << 0;
    // 32766 characters plus one _xHHHH_ escape counts as 32767 characters, so the text is
    // accepted.
    QTest::newRow("escapes count as one character")
        << QByteArray(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)")
        << "<si><t>" + QByteArray(32766, 'x') + "_x0041_</t></si>" << true << 1 << 1;
    QTest::newRow("inline string one past")
        << "<row r=\"1\">" + inlineCell("A1", tooLong) + "</row>" << QByteArray() << false << 0 << 0;
    // XFD1048576 is the last cell a sheet can hold: row 1048576, column 16384.
    QTest::newRow("last cell of a sheet")
        << "<row r=\"1048576\">" + inlineCell("XFD1048576", "x") + "</row>" << QByteArray() << true << 1048576 << 16384;
    QTest::newRow("row one past") << "<row r=\"1048577\">" + inlineCell("A1048577", "x") + "</row>" << QByteArray()
                                  << false << 0 << 0;
    // 2000000000 still fits in a 32-bit int, so the rejection comes from the row limit and not
    // from overflow.
    QTest::newRow("row two billion") << "<row r=\"2000000000\">" + inlineCell("A2000000000", "x") + "</row>"
                                     << QByteArray() << false << 0 << 0;
    // Twenty digits exceed even a 64-bit integer, so the number must be refused rather than wrap
    // around.
    QTest::newRow("row number of twenty digits")
        << QByteArray(R"(<row r="99999999999999999999"><c t="inlineStr"><is><t>x</t></is></c></row>)") << QByteArray()
        << false << 0 << 0;
    // With no row number, the cell's own reference decides the row, and that reference is past the
    // limit.
    QTest::newRow("cell of a row past, row without number")
        << "<row>" + inlineCell("B1048577", "x") + "</row>" << QByteArray() << false << 0 << 0;
    QTest::newRow("column one past") << "<row r=\"1\">" + inlineCell("XFE1", "x") + "</row>" << QByteArray() << false << 0 << 0;
    QTest::newRow("column of four letters") << "<row r=\"1\">" + inlineCell("AAAA1", "x") + "</row>" << QByteArray()
                                            << false << 0 << 0;
    // XFC is column 16383, and each following cell without a reference takes the next column. The
    // second cell lands on 16384 and is accepted; a third would be 16385 and is rejected.
    QByteArray unnumbered = "<row r=\"1\"><c r=\"XFC1\"><v>1</v></c><c><v>2</v></c>";
    QTest::newRow("cells without reference up to the last column") << unnumbered + "</row>" << QByteArray() << true << 1 << 16384;
    QTest::newRow("cells without reference past the last column")
        << unnumbered + "<c><v>3</v></c></row>" << QByteArray() << false << 0 << 0;
}

void tst_XlsxRead::limits()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QByteArray, sharedStrings);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    XlsxReader r;
    QCOMPARE(r.open(writeSheet(dir.filePath("limits.xlsx"), sheetData, sharedStrings)), accepted);
    // A rejected workbook reports TooLarge and exposes no sheets at all, not a partial list.
    if (!accepted) {
        QCOMPARE(r.error(), XlsxReader::Error::TooLarge);
        QCOMPARE(r.sheetCount(), 0);
        return;
    }
    QTEST(r.lastRow(), "lastRow");
    QTEST(r.lastColumn(), "lastColumn");
    // The cell at the reported last row and column must hold text, so the range ends on a real
    // cell.
    QCOMPARE(r.cell(r.lastRow(), r.lastColumn()).size() > 0, true);
}

QTEST_GUILESS_MAIN(tst_XlsxRead)
#include "tst_xlsxread.moc"
