/*
 * Checks the Excel import of master data from workbook to table. Workbooks come from test data or
 * are built here as small xlsx packages in a temporary folder, and XlsxReader opens them.
 * ReadSheetTitles reads and stores the title row, LoadImportFields lists a target's fields, each
 * field's indata is paired with a title, and ImportSheetRows writes the rows under ImportOptions.
 * Outcomes are read from the ImportResult, ImportCounts, database dumps taken before and after,
 * and the prompter's recorded texts. init fixes the clock and disarms statement failure; cleanup
 * resets every hook the tests set so none carries into the next test.
 */
#include "masterdata/excelimport.h"
#include "masterdata/windows/oth_inexcelfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/longwork.h"
#include "platform/xlsxread.h"
#include "shell/dataaccess.h"
#include "shell/systemservices.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/mainfrm.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <memory>
#include <minizip/zip.h>

class tst_ExcelImport : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void importableFields();
    void fixtureFromAnotherProgram_data();
    void fixtureFromAnotherProgram();
    void automaticCodes_data();
    void automaticCodes();
    void automaticCodesFollowTheNewest_data();
    void automaticCodesFollowTheNewest();
    void automaticCodesCostWhatTheSheetsCodesCost();
    void cancelLeavesTheGoodsAsTheyWere();
    void sheetBelowA1();
    void refusals_data();
    void refusals();
    void failureInTheMiddleLeavesNothing();
    void numberCellsReadOrRefuseTheSheet_data();
    void numberCellsReadOrRefuseTheSheet();
    void dialogImportsWorkbook();
    void closeDuringImportEndsTheProgram();
    void fileQuestionStartsInAFolderThatExists_data();
    void fileQuestionStartsInAFolderThatExists();

private:
    // Lives as long as the test object, so every test writes its workbooks into one folder; reused
    // names such as r.xlsx are made again by makeWorkbook for each data row.
    QTemporaryDir m_dir;
};

namespace {

// The workbook saved by another spreadsheet program (LibreOffice Calc, from
// goods_import.fods): titles in row 1, ten goods in rows 2 to 11 (GS0003 a
// code that exists, GS1004 without a name, GS1005 with the price "abc", a
// date in GS1006's remark, the code of row 10 stored as the number 10009)
// and a second sheet "说明".
QString fixturePath() { return QFINDTESTDATA("masterdata/data/goods_import.xlsx"); }

// A sheet of a workbook made here: rows of cells from (firstRow,
// firstColumn); a QString is an inline string, a number a number, a QDate a
// date-formatted number, a null QVariant no cell.
struct SheetLayout
{
    // Sheet name as listed in the workbook; refusal messages quote it, as 表1 in refusals.
    QString name;
    // One list per row with cells left to right; a null QVariant leaves a gap without shifting the
    // later cells.
    QList<QVariantList> rows;
    // 1-based position of the first cell; sheetBelowA1 uses row 3 and column 2, so the first cell
    // is B3.
    int firstRow = 1;
    int firstColumn = 1;
};

// Turns a 1-based column number into letters, base 26 with no zero digit. For 27, (27-1)%26 = 0
// gives A, then column becomes 26/26 = 1 and gives a second A, so AA; 26 gives Z, and 0 or less
// gives an empty string.
QString columnLetters(int column)
{
    QString out;
    for (; column > 0; column = (column - 1) / 26)
        out.prepend(QChar('A' + (column - 1) % 26));
    return out;
}

QByteArray sheetXml(const SheetLayout &s)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    for (int r = 0; r < s.rows.size(); ++r) {
        const int row = s.firstRow + r;
        xml += "<row r=\"" + QByteArray::number(row) + "\">";
        for (int c = 0; c < s.rows[r].size(); ++c) {
            const QVariant v = s.rows[r][c];
            // The reference comes from the cell's position in the list, so a skipped null keeps
            // the following cells in their columns.
            const QByteArray ref = (columnLetters(s.firstColumn + c) + QString::number(row)).toLatin1();
            if (v.isNull())
                continue;
            if (v.typeId() == QMetaType::QString)
                xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + v.toString().toHtmlEscaped().toUtf8()
                       + "</t></is></c>";
            else if (v.typeId() == QMetaType::QDate)
                xml += "<c r=\"" + ref + "\" s=\"1\"><v>"
                       + QByteArray::number(QDate(1899, 12, 30).daysTo(v.toDate())) + "</v></c>";
            else
                xml += "<c r=\"" + ref + "\"><v>" + QByteArray::number(v.toDouble(), 'g', 17) + "</v></c>";
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

// Packs the sheets into an xlsx at path and returns path, so a call can sit inside sheet.open.
// Sheet i (from 1) is listed in the workbook as rIdi, related to worksheets/sheeti.xml, and
// written to that part. The styles part's second format is built-in number format 14, a date
// format, which is what makes a cell with s="1" read as a date.
QString makeWorkbook(const QString &path, const QList<SheetLayout> &sheets)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QList<QPair<QByteArray, QByteArray>> parts;
    QByteArray book = R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")"
                      + rel + "\"><sheets>";
    QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        book += "<sheet name=\"" + sheets[i].name.toHtmlEscaped().toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts.append({"xl/worksheets/sheet" + n + ".xml", sheetXml(sheets[i])});
    }
    rels += "<Relationship Id=\"rIdS\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/></Relationships>";
    parts.append({"xl/workbook.xml", book + "</sheets></workbook>"});
    parts.append({"xl/_rels/workbook.xml.rels", rels});
    parts.append({QByteArray("xl/styles.xml"), QByteArray(R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)")});

    // APPEND_STATUS_CREATE starts a new zip file, so a workbook written earlier under the same
    // name is replaced; each part is deflated at the default level.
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

// The fields of a target paired by colname → title.
QList<ImportField> paired(const QString &target, const QHash<QString, QString> &titles, bool autoCodes = false)
{
    // Every field gets an empty indata unless titles names its colname. FindImportTarget is
    // dereferenced, so target must be a known one. autoCodes goes to LoadImportFields, which then
    // leaves the code field out.
    QList<ImportField> fields = LoadImportFields(*FindImportTarget(target), autoCodes);
    for (ImportField &field : fields)
        field.indata = titles.value(field.colname);
    return fields;
}

// Maps goods field colnames to the fixture's row-1 titles; only the two prices use different
// words, 进货价 and 零售价.
const QHash<QString, QString> fixturePairing = {
    {"商品编码", "商品编码"}, {"商品名称", "商品名称"}, {"规格型号", "规格型号"}, {"计量单位", "计量单位"},
    {"进货参考价", "进货价"}, {"零售参考价", "零售价"}, {"条形码", "条形码"},   {"备注", "备注"}};

QStringList titleTexts(const QList<SheetTitle> &titles)
{
    QStringList out;
    for (const SheetTitle &t : titles)
        out << t.text;
    return out;
}

} // namespace

void tst_ExcelImport::init()
{
    // A fresh Fixture with account set T1 for each test. The clock override gives every import the
    // same time, which is why lrdate compares equal to a fixed text further down.
    f = std::make_unique<Fixture>();
    f->addAccountSet("T1", "测试");
    QVERIFY(f->open());
    setClockOverride([] { return QDateTime(QDate(2026, 3, 15), QTime(9, 30)); });
    // 0 leaves no statement failure armed from an earlier test.
    setFailAtStatement(0);
}

void tst_ExcelImport::cleanup()
{
    // Each setter goes back to its empty or default value before the Fixture goes, so no hook
    // outlives this test.
    setFailAtStatement(0);
    setClockOverride({});
    setExcelImportPathAsker({});
    setLongWorkWatcher({});
    setLongWorkShowAfterMs(50); // the program's own
    f.reset();
}

void tst_ExcelImport::importableFields()
{
    QStringList goods;
    for (const ImportField &field : LoadImportFields(*FindImportTarget("goods"), false))
        goods << field.colname + (field.required ? "*" : "") + (field.isCode ? "#" : "") + (field.coltype == "数字" ? "9" : "");
    QCOMPARE(goods, (QStringList{"商品编码*#", "商品名称*", "规格型号", "计量单位", "条形码", "产地", "货位", "备注",
                                 "最低库存9", "最高库存9", "进货参考价9", "零售参考价9", "批发参考价9", "会员客户价9",
                                 "一级客户价9", "二级客户价9", "三级客户价9"}));
    // A number field's note says what the import does with a cell that is no figure.
    for (const ImportField &field : LoadImportFields(*FindImportTarget("goods"), false))
        QCOMPARE(field.rem, field.coltype == "数字" ? QStringLiteral("为空时导入为0，不是数字时不导入并提示所在行")
                                                     : field.rem);
    // With automatic codes the code field is left out, so the name comes first.
    QCOMPARE(LoadImportFields(*FindImportTarget("goods"), true).first().colname, QStringLiteral("商品名称"));
    QCOMPARE(LoadImportFields(*FindImportTarget("kh"), false).size(), 2);
    QCOMPARE(LoadImportFields(*FindImportTarget("gys"), true).size(), 1);
    QVERIFY(!FindImportTarget("T_Goods"));

    // A fieldname is data: one that is no column of the table is never used.
    QVERIFY(f->exec("insert into Oth_indata (Modname,fieldname,colname,coltype) values "
                    "('kh','khname) values (1);--','坏字段','文本'),('kh','nosuch','无此列','文本')"));
    QCOMPARE(LoadImportFields(*FindImportTarget("kh"), false).size(), 2);
}

void tst_ExcelImport::fixtureFromAnotherProgram_data()
{
    // Skip keeps the existing GS0003 and imports eight rows, while overwrite replaces it and
    // imports nine. GS1004, which lacks a name, is left out either way.
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("report");
    QTest::newRow("skip")
        << false << "Excel导入完成！共导入数据8条！有1条数据缺少必填项数据未导入!跳过重复数据1条!";
    QTest::newRow("overwrite")
        << true << "Excel导入完成！共导入数据9条！有1条数据缺少必填项数据未导入!覆盖重复数据1条!";
}

void tst_ExcelImport::fixtureFromAnotherProgram()
{
    QFETCH(bool, overwrite);
    QFETCH(QString, report);
    // GS0003 exists before the import, so the sheet's GS0003 is a duplicate; its candi, price and
    // category show below whether it was replaced.
    QVERIFY(f->exec("insert into T_Goods (Goodsnum,Goodsname,candi,jhprice,snum,sortname) "
                    "values ('GS0003','橙汁','广东',5.5,'0001','饮料')"));
    XlsxReader sheet;
    QVERIFY(sheet.open(fixturePath()));
    QCOMPARE(sheet.sheetNames(), (QStringList{"商品资料", "说明"}));

    ScriptedPrompter p;
    QList<SheetTitle> titles;
    // Reading titles also stores them in Oth_Tempindata with the column number as itemsnum: 进货价 is
    // title 5.
    QVERIFY(ReadSheetTitles(sheet, 1, 1, &titles));
    QCOMPARE(titleTexts(titles),
             (QStringList{"商品编码", "商品名称", "规格型号", "计量单位", "进货价", "零售价", "条形码", "备注"}));
    QCOMPARE(count("select * from Oth_Tempindata where itemsnum='5' and itemsname='进货价'"), 1);
    QCOMPARE(p.last().text, QStringLiteral("读取Excel标题字段完成！"));
    QCOMPARE(p.last().text2, QStringLiteral("请在表格中匹配Excel标题字段与被引入字段数据！"));

    // GS1005's purchase price is the text "abc": the sheet is refused whole.
    ImportOptions options;
    options.overwrite = overwrite;
    const QString before = f->dump();
    p.clear();
    QCOMPARE(ImportSheetRows(*FindImportTarget("goods"), sheet, paired("goods", fixturePairing), options),
             ImportResult::Refused);
    // shownMessages holds only the refusal; text2 names row 6, GS1005's row counted from the title
    // row 1.
    QCOMPARE(p.shownMessages(), QStringList{"进货参考价必须是数字！"});
    QCOMPARE(p.last().text2, QStringLiteral("工作表第6行"));
    QCOMPARE(f->dump(), before);

    // Without that column the rest of the sheet is taken.
    QHash<QString, QString> pairing = fixturePairing;
    // With the purchase price unpaired, jhprice is written as 0.0 for every new row and the text
    // abc no longer matters.
    pairing.remove("进货参考价");
    p.clear();
    ImportCounts counts;
    QCOMPARE(ImportSheetRows(*FindImportTarget("goods"), sheet, paired("goods", pairing), options, &counts),
             ImportResult::Imported);
    // First the wait text, then the report with its counts, then a reminder to set category, unit
    // and prices.
    QCOMPARE(p.texts(), (QStringList{"正在导入数据，请稍后...", report, "商品类别、单位、参考价格需重新设置！"}));
    QCOMPARE(counts.missing, 1);

    // Nine rows either way: the existing one plus eight new, or nine new with GS0003 written over.
    QCOMPARE(count("select * from T_Goods"), 9);
    QCOMPARE(count("select * from T_Goods where Goodsnum='GS1004'"), 0);
    const QString existing = f->scalar("select Goodsname||'|'||candi||'|'||jhprice||'|'||sortname from T_Goods "
                                       "where Goodsnum='GS0003'").toString();
    // Overwrite replaces the row as a whole: the unpaired candi is empty, jhprice is 0.0 and the
    // category is the default.
    QCOMPARE(existing, overwrite ? QStringLiteral("橙汁（新）||0.0|未分类") : QStringLiteral("橙汁|广东|5.5|饮料"));

    auto goods = [this](const QString &code) {
        return f->scalar("select Goodsname||'|'||spec||'|'||units||'|'||jhprice||'|'||lsprice||'|'||Bar||'|'||rem||'|'"
                         "||Minstock||'|'||snum||'|'||sortname||'|'||py||'|'||lrdate from T_Goods where Goodsnum=?",
                         {code})
            .toString();
    };
    // New goods fall in the root category 00 named 未分类, get py filled from the name, and take the
    // clock's date as lrdate.
    QCOMPARE(goods("GS1001"), QStringLiteral("可口可乐|330ml|听|0.0|3.5|6901234567890||0.0|00|未分类|KKKL|2026-03-15"));
    QCOMPARE(goods("GS1005"), QStringLiteral("薯片|70g|袋|0.0|6.5||价格非数字|0.0|00|未分类|SP|2026-03-15"));
    // The date in GS1006's remark is stored as date text, not as its cell number.
    QCOMPARE(goods("GS1006"), QStringLiteral("牛肉干|100g|袋|0.0|32.0||2024-03-01|0.0|00|未分类|NRG|2026-03-15"));
    // The code keeps its small letters, and the apostrophes pass through.
    QCOMPARE(goods("gs1008"), QStringLiteral("Levi's 腰带||条|0.0|99.9||it's|0.0|00|未分类|LEVISYD|2026-03-15"));
    // The code stored as the number 10009 comes in as text with no decimal part.
    QCOMPARE(goods("10009"), QStringLiteral("洗衣液|2kg|桶|0.0|39.9|||0.0|00|未分类|XYY|2026-03-15"));
    // An import writes no log rows.
    QCOMPARE(count("select * from Syslogs"), 0);
}

void tst_ExcelImport::automaticCodes_data()
{
    // expected holds code|name|snum|sortname|dj for each new row in Autoid order; dj is filled
    // only for customers.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("newest");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("goods after the newest, not the highest")
        << "goods" << "GS0007" << QStringList{"GS0008|可乐|00|未分类|", "GS0009|雪碧|00|未分类|"};
    QTest::newRow("customers are retail customers")
        << "kh" << "" << QStringList{"KH0001|可乐|00|未分类|零售客户", "KH0002|雪碧|00|未分类|零售客户"};
    QTest::newRow("suppliers") << "gys" << "SP0002" << QStringList{"SP0003|可乐|00|未分类|", "SP0004|雪碧|00|未分类|"};
}

void tst_ExcelImport::automaticCodes()
{
    QFETCH(QString, target);
    QFETCH(QString, newest);
    QFETCH(QStringList, expected);
    const ImportTarget &t = *FindImportTarget(target);
    if (!newest.isEmpty()) {
        // The prefix's 0099 goes in first and the newest code after it, so the newest is lower
        // than the highest and codes must follow the newest.
        QVERIFY(f->exec(QStringLiteral("insert into %1 (%2) values ('%3')").arg(t.table, t.codeField, t.prefix + "0099")));
        QVERIFY(f->exec(QStringLiteral("insert into %1 (%2) values (?)").arg(t.table, t.codeField), {newest}));
    }
    // The sheet's codes, even one that exists, play no part.
    const QString path = makeWorkbook(m_dir.filePath("auto.xlsx"), {{"Sheet1", {{"编码", "名称"}, {t.prefix + "0099", "可乐"}, {"X1", "雪碧"}}}});
    XlsxReader sheet;
    QVERIFY(sheet.open(path));
    ScriptedPrompter p;
    QList<SheetTitle> titles;
    QVERIFY(ReadSheetTitles(sheet, 1, 1, &titles));
    QList<ImportField> fields = LoadImportFields(t, true);
    for (ImportField &field : fields)
        field.indata = field.fieldname == t.nameField ? "名称" : "";
    ImportOptions options;
    options.autoCodes = true;
    QCOMPARE(ImportSheetRows(t, sheet, fields, options), ImportResult::Imported);

    SqlQuery q;
    // Customer rows add their dj column and the other targets an empty literal, so one query shape
    // serves all three.
    const QString grade = target == "kh" ? "dj" : "''";
    QVERIFY(q.open(QStringLiteral("select %1||'|'||%2||'|'||snum||'|'||sortname||'|'||%3 as r from %4 "
                                  "where %2 in ('可乐','雪碧') order by Autoid")
                       .arg(t.codeField, t.nameField, grade, t.table)));
    QStringList rows;
    for (bool more = q.first(); more; more = q.next())
        rows << q.text("r");
    QCOMPARE(rows, expected);
}

void tst_ExcelImport::automaticCodesFollowTheNewest_data()
{
    QTest::addColumn<QStringList>("existing"); // goods codes in the order they were added
    QTest::addColumn<QStringList>("sheet");    // "code|name" rows of the sheet
    QTest::addColumn<QString>("made");         // "code name" of each new item in turn; "failed": nothing written
    const QStringList names{"|甲", "|乙", "|丙"};
    // With no goods, codes start at GS0001.
    QTest::newRow("empty list") << QStringList{} << names << "GS0001 甲,GS0002 乙,GS0003 丙";
    // The newest is GS0004, so codes run from GS0005; the gap at GS0003 and the higher GS0010 are
    // ignored.
    QTest::newRow("gaps: after the newest, gaps left") << QStringList{"GS0002", "GS0010", "GS0004"} << names
                                                       << "GS0005 甲,GS0006 乙,GS0007 丙";
    // gs0003, added last, counts as the newest despite its small letters.
    QTest::newRow("newest in small letters") << QStringList{"GS0009", "gs0003"} << names
                                             << "GS0004 甲,GS0005 乙,GS0006 丙";
    // Codes without the GS prefix are never the newest, so GS0007 is.
    QTest::newRow("other codes do not count") << QStringList{"GS0007", "A100", "KH0042"} << names
                                              << "GS0008 甲,GS0009 乙,GS0010 丙";
    // Digits past four are kept: GS9999 is followed by GS10000.
    QTest::newRow("past four digits") << QStringList{"GS9998"} << names << "GS9999 甲,GS10000 乙,GS10001 丙";
    // The tail is read from six characters at most.
    QTest::newRow("past six digits") << QStringList{"GS9999999"} << names << "GS1000000 甲,GS100001 乙,GS100002 丙";
    // Codes in the sheet are ignored, and the X1 row has no name and is left out, so four items
    // are made following GS0003.
    QTest::newRow("sheet mixes its own codes and empty ones")
        << QStringList{"GS0020", "GS0003"} << QStringList{"GS0050|甲", "|乙", "X1|", "GS0004|丁", "|戊"}
        << "GS0004 甲,GS0005 乙,GS0006 丁,GS0007 戊";
    // The newest, GS0001, gives GS0002, then GS0003 is already taken, and the import fails as a
    // whole.
    QTest::newRow("a code taken further on: nothing written") << QStringList{"GS0003", "GS0001"} << names << "failed";
    // The newest, GSX, has no number after the prefix, so no code can follow it.
    QTest::newRow("newest tail no number: nothing written") << QStringList{"GS0001", "GSX"} << names << "failed";
    // The only row has no name and is left out, so no code is needed and the import succeeds with
    // nothing made.
    QTest::newRow("newest tail no number, no row needs a code") << QStringList{"GSX"} << QStringList{"GS0001|"}
                                                                << "";
}

// The codes the import makes, row by row, each following the newest code
// with the prefix as a single new item's would.
void tst_ExcelImport::automaticCodesFollowTheNewest()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, sheet);
    QFETCH(QString, made);
    // Inserted in list order, so Autoid order is the order they were added.
    for (const QString &code : existing)
        QVERIFY(f->exec("insert into T_Goods (Goodsnum,Goodsname) values (?,?)", {code, "旧" + code}));
    QList<QVariantList> rows{{"编码", "名称", "备注"}};
    for (const QString &row : sheet)
        rows.append({row.section('|', 0, 0), row.section('|', 1), "r"});
    XlsxReader reader;
    QVERIFY(reader.open(makeWorkbook(m_dir.filePath("codes.xlsx"), {{"Sheet1", rows}})));
    ScriptedPrompter p;
    QList<SheetTitle> titles;
    QVERIFY(ReadSheetTitles(reader, 1, 1, &titles));
    const QString before = f->dump();
    ImportOptions options;
    options.autoCodes = true;
    const ImportResult r = ImportSheetRows(*FindImportTarget("goods"), reader,
                                           paired("goods", {{"商品名称", "名称"}, {"备注", "备注"}}, true), options);
    if (made == "failed") {
        QCOMPARE(r, ImportResult::Failed);
        QCOMPARE(f->dump(), before);
        return;
    }
    QCOMPARE(r, ImportResult::Imported);
    // coalesce turns no rows into an empty text, matching the empty expectation.
    QCOMPARE(f->scalar("select coalesce(group_concat(Goodsnum||' '||Goodsname, ','),'') from "
                       "(select Goodsnum, Goodsname from T_Goods where rem='r' order by Autoid)")
                 .toString(),
             made);
}

// The codes made by the import cost about what the sheet's own codes cost,
// at any size: a read of every code per row grew with the square of the rows
// (2,000 rows 9 times the sheet's codes, 8,000 rows 35 times).
void tst_ExcelImport::automaticCodesCostWhatTheSheetsCodesCost()
{
    ScriptedPrompter p;
    const ImportTarget &goods = *FindImportTarget("goods");
    QMap<int, QPair<double, double>> costs; // rows -> fastest with codes made, with the sheet's codes
    // 2,000 and 8,000 rows: four times as many, for the growth comparison below.
    for (const int n : {2000, 8000}) {
        QList<QVariantList> rows{{"编码", "名称", "规格"}};
        for (int i = 1; i <= n; ++i)
            rows.append({QStringLiteral("SH%1").arg(i), QStringLiteral("商品%1").arg(i), "500ml"});
        XlsxReader sheet;
        QVERIFY(sheet.open(makeWorkbook(m_dir.filePath(QStringLiteral("size%1.xlsx").arg(n)), {{"Sheet1", rows}})));
        QList<SheetTitle> titles;
        QVERIFY(ReadSheetTitles(sheet, 1, 1, &titles));
        const auto import = [&](bool autoCodes) {
            // On failure QVERIFY returns with no value, which cannot compile in this lambda
            // returning double, so the check runs in a void lambda called at once.
            [&] { QVERIFY(f->exec("delete from T_Goods")); }();
            ImportOptions options;
            options.autoCodes = autoCodes;
            ImportCounts counts;
            // The import runs on this thread: its processor time is what it
            // costs, whatever else the machine runs meanwhile.
            const double from = threadProcessorMs();
            const ImportResult r = ImportSheetRows(
                goods, sheet, paired("goods", {{"商品编码", "编码"}, {"商品名称", "名称"}, {"规格型号", "规格"}}, autoCodes),
                options, &counts);
            // threadProcessorMs counts only this thread's processor time, so only the import's own
            // work is measured.
            const double ms = threadProcessorMs() - from;
            // The same wrapping for the same reason; a failure shows up as
            // QTest::currentTestFailed in the loop below.
            [&] {
                QCOMPARE(r, ImportResult::Imported);
                QCOMPARE(counts.imported, n);
            }();
            return ms;
        };
        // Alternately, the fastest of each: another program's burst slows one run, not the figure.
        double made = 1e12, sheetCodes = 1e12;
        // Three runs at most, stopping as soon as a check inside import has failed.
        for (int run = 0; run < 3 && !QTest::currentTestFailed(); ++run) {
            made = std::min(made, import(true));
            sheetCodes = std::min(sheetCodes, import(false));
        }
        if (QTest::currentTestFailed())
            return;
        costs.insert(n, {made, sheetCodes});
        qInfo("%d rows: codes made %.0f ms, the sheet's codes %.0f ms", n, made, sheetCodes);
    }
    // At 8,000 rows, made codes may cost up to twice the sheet's codes plus 50 ms.
    QVERIFY2(costs[8000].first <= 2 * costs[8000].second + 50, "codes made cost more than twice the sheet's");
    // Four times the rows: the sheet's codes grow by their rows (and what the
    // machine adds); codes made must not grow faster (by the square: 4 times).
    const double madeGrowth = costs[8000].first / costs[2000].first;
    const double sheetGrowth = costs[8000].second / costs[2000].second;
    QVERIFY2(madeGrowth <= 2 * sheetGrowth,
             qPrintable(QStringLiteral("codes made grew %1 times, the sheet's codes %2 times").arg(madeGrowth).arg(sheetGrowth)));
}

// 取消 in the progress window gives the rows up: what the import wrote so
// far is rolled back with its pairing, nothing is said, and the next import
// starts from the goods as they were.
void tst_ExcelImport::cancelLeavesTheGoodsAsTheyWere()
{
    // GS0001 exists beforehand, so the T_Goods count minus one is the number of rows the import
    // has written, and the retry's first code must be GS0002.
    QVERIFY(f->exec("insert into T_Goods (Goodsnum,Goodsname,candi) values ('GS0001','可乐','广东')"));
    const int n = 5000;
    QList<QVariantList> rows{{"名称", "规格"}};
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("商品%1").arg(i), "500ml"});
    XlsxReader sheet;
    QVERIFY(sheet.open(makeWorkbook(m_dir.filePath("cancel.xlsx"), {{"Sheet1", rows}})));
    ScriptedPrompter p;
    QList<SheetTitle> titles;
    QVERIFY(ReadSheetTitles(sheet, 1, 1, &titles));
    const QString before = f->dump();
    p.clear();

    // Pressed at the first turn of the event loop, with rows written already.
    setLongWorkShowAfterMs(0);
    int writtenAtCancel = -1, shownDone = -1, shownTotal = -1;
    bool shown = false;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        // With dialog as the context, the call is dropped if the progress dialog is destroyed
        // first.
        QTimer::singleShot(0, dialog, [&, dialog] {
            writtenAtCancel = count("select * from T_Goods") - 1;
            shown = dialog->isVisible();
            shownDone = dialog->value();
            shownTotal = dialog->maximum();
            dialog->cancel();
        });
    });
    ImportOptions options;
    options.autoCodes = true;
    // Setting runRows to importRowsWithProgress runs the rows behind a QProgressDialog, the one
    // the watcher receives.
    options.runRows = importRowsWithProgress(nullptr);
    const auto fields = paired("goods", {{"商品名称", "名称"}}, true);
    QCOMPARE(ImportSheetRows(*FindImportTarget("goods"), sheet, fields, options), ImportResult::Cancelled);
    // Some rows were written and some were not, so the cancel struck mid-run and left a partial
    // write to undo.
    QVERIFY2(writtenAtCancel > 0 && writtenAtCancel < n, qPrintable(QString::number(writtenAtCancel)));
    QVERIFY(shown);
    QCOMPARE(shownTotal, n);
    // The dialog's value equals the rows written, and its maximum is the sheet's row count.
    QCOMPARE(shownDone, writtenAtCancel);
    QCOMPARE(p.texts(), QStringList{});
    QCOMPARE(f->dump(), before);

    // With the watcher gone, the same call runs to the end; GS0002 for the first name shows
    // nothing of the cancelled run stayed behind.
    setLongWorkWatcher({});
    QCOMPARE(ImportSheetRows(*FindImportTarget("goods"), sheet, fields, options), ImportResult::Imported);
    QCOMPARE(count("select * from T_Goods"), n + 1);
    QCOMPARE(f->scalar("select Goodsnum from T_Goods where Goodsname='商品1'").toString(), QStringLiteral("GS0002"));
}

void tst_ExcelImport::sheetBelowA1()
{
    // Titles in B3: the used range starts there, the cells are still
    // addressed from A1, and every row down to the last is imported.
    const QString path = makeWorkbook(m_dir.filePath("low.xlsx"),
                                      {{"低位", {{"编码", "名称", "价格"}, {"A1", "甲", 1.5}, {"A2", "乙", QVariant()}, {"A3", "丙", 3}}, 3, 2}});
    XlsxReader sheet;
    QVERIFY(sheet.open(path));
    ScriptedPrompter p;
    QList<SheetTitle> titles;
    QVERIFY(ReadSheetTitles(sheet, 3, 2, &titles));
    // The first title lies in column 2, which is B.
    QCOMPARE(titles.first().column, 2);
    ImportOptions options;
    options.startRow = 3;
    options.startColumn = 2;
    QCOMPARE(ImportSheetRows(*FindImportTarget("goods"), sheet,
                             paired("goods", {{"商品编码", "编码"}, {"商品名称", "名称"}, {"零售参考价", "价格"}}), options),
             ImportResult::Imported);
    // The missing price reads as 0.0, and its row is still imported.
    QCOMPARE(f->scalar("select group_concat(Goodsnum||'='||lsprice, ',') from T_Goods").toString(),
             QStringLiteral("A1=1.5,A2=0.0,A3=3.0"));
}

void tst_ExcelImport::refusals_data()
{
    // kind picks the sheet and the options; message is the single text expected.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("only the title row") << "titles only" << "该excel文件工作表:表1中没有数据！请检查文件";
    // A single column, even with data rows, is refused like a sheet of titles alone.
    QTest::newRow("one column") << "one column" << "该excel文件工作表:表1中没有数据！请检查文件";
    // Here titles are never read before the import.
    QTest::newRow("titles not read") << "not read" << "所选Excel工作表中无数据或未读取标题字段！";
    QTest::newRow("required field unpaired") << "unpaired" << "商品名称字段为必填项，必须设置相应的引入项！请重新配置！";
    // The sheet has two rows, so starting at row 3 is beyond it; likewise column 3 of two columns.
    QTest::newRow("start row beyond the sheet") << "row" << "起始行大于工作表中包含的行数！无法导入！";
    QTest::newRow("start column beyond the sheet") << "column" << "起始列大于工作表中包含的列数！无法导入！";
}

void tst_ExcelImport::refusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QList<QVariantList> rows{{"编码", "名称"}, {"A1", "甲"}};
    if (kind == "titles only")
        rows = {{"编码", "名称"}};
    else if (kind == "one column")
        rows = {{"编码"}, {"A1"}, {"A2"}};
    XlsxReader sheet;
    QVERIFY(sheet.open(makeWorkbook(m_dir.filePath("r.xlsx"), {{"表1", rows}})));
    ScriptedPrompter p;
    QList<SheetTitle> titles;
    if (kind != "not read") {
        const bool read = ReadSheetTitles(sheet, 1, 1, &titles);
        // These two are refused while titles are read, before anything is stored in
        // Oth_Tempindata.
        if (kind == "titles only" || kind == "one column") {
            QVERIFY(!read);
            QCOMPARE(p.texts(), QStringList{message});
            QCOMPARE(count("select * from Oth_Tempindata"), 0);
            return;
        }
        QVERIFY(read);
    }
    const QString before = f->dump();
    p.clear();
    ImportOptions options;
    options.startRow = kind == "row" ? 3 : 1;
    options.startColumn = kind == "column" ? 3 : 1;
    // For unpaired, the required name field gets no title.
    const auto fields = paired("goods", {{"商品编码", "编码"}, {"商品名称", kind == "unpaired" ? "" : "名称"}});
    QCOMPARE(ImportSheetRows(*FindImportTarget("goods"), sheet, fields, options), ImportResult::Refused);
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(p.last().function, QStringLiteral("ShowInfo"));
    // The refusal comes before any row is written.
    QCOMPARE(f->dump(), before);
}

void tst_ExcelImport::failureInTheMiddleLeavesNothing()
{
    const QString path = makeWorkbook(m_dir.filePath("fail.xlsx"),
                                      {{"Sheet1", {{"编码", "名称"}, {"B1", "甲"}, {"B2", "乙"}, {"B3", "丙"}}}});
    XlsxReader sheet;
    QVERIFY(sheet.open(path));
    ScriptedPrompter p;
    QList<SheetTitle> titles;
    QVERIFY(ReadSheetTitles(sheet, 1, 1, &titles));
    const auto fields = paired("goods", {{"商品编码", "编码"}, {"商品名称", "名称"}});
    const ImportTarget &goods = *FindImportTarget("goods");

    // A full run counts the statements; the last one writes the third record.
    setFailAtStatement(0);
    QCOMPARE(ImportSheetRows(goods, sheet, fields, {}), ImportResult::Imported);
    // The count from the full run marks the last statement, which the second run is made to fail.
    const int statements = statementCount();
    QVERIFY(f->exec("delete from T_Goods"));
    // Goods and pairings are cleared so the second run starts as the first did.
    QVERIFY(f->exec("update Oth_indata set indata='',indatanum=''"));

    const QString before = f->dump();
    p.clear();
    // Failing the final statement means the first two records were already written and must be
    // undone.
    setFailAtStatement(statements);
    QCOMPARE(ImportSheetRows(goods, sheet, fields, {}), ImportResult::Failed);
    setFailAtStatement(0);
    QCOMPARE(p.texts(), (QStringList{"正在导入数据，请稍后...", "数据库连接错误！请重新登录！"}));
    QCOMPARE(p.last().icon, 3);
    QCOMPARE(p.last().buttons, 1);
    QCOMPARE(f->dump(), before);
}

void tst_ExcelImport::numberCellsReadOrRefuseTheSheet_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("field");   // colname of the numeric field
    QTest::addColumn<QVariant>("figure"); // the cell of the second data row
    QTest::addColumn<QString>("stored");  // empty: refused
    QTest::addColumn<QString>("message"); // the refusal
    const QString price = QStringLiteral("进货参考价");
    const QString notFigure = price + "必须是数字！", pastRange = price + "超出范围！";
    // Numeric cells are numbers already.
    QTest::newRow("largest typed price") << "goods" << price << QVariant(999999999999.99) << "999999999999.99" << "";
    QTest::newRow("number 1e5") << "goods" << price << QVariant(1e5) << "100000.00" << "";
    // 1e12 and above, with either sign, is refused; the largest accepted value is 999999999999.99.
    QTest::newRow("price at 1e12") << "goods" << price << QVariant(1e12) << "" << pastRange;
    // The 零售参考价 field is refused with its own name in the message.
    QTest::newRow("price of 1.23e18") << "goods" << "零售参考价" << QVariant(1.23e18) << "" << "零售参考价超出范围！";
    QTest::newRow("negative 1e12") << "goods" << price << QVariant(-1e12) << "" << pastRange;
    // Empty cells are 0.
    QTest::newRow("no cell") << "goods" << price << QVariant() << "0.00" << "";
    // An empty or blank text cell reads as 0, as a missing cell does.
    QTest::newRow("empty text") << "goods" << price << QVariant(QString()) << "0.00" << "";
    QTest::newRow("blank text") << "goods" << price << QVariant(QStringLiteral(" \t")) << "0.00" << "";
    // Text cells are read as a typed figure.
    QTest::newRow("text 12.5") << "goods" << price << QVariant(QStringLiteral("12.5")) << "12.50" << "";
    // A leading ideographic space and a trailing CR LF are trimmed before the figure is read.
    QTest::newRow("text with blanks and a line break") << "goods" << price
                                                      << QVariant(QString::fromUtf8("\u3000-12.5\r\n")) << "-12.50" << "";
    // 400 digits are refused as out of range, not as not a figure.
    QTest::newRow("text of 400 digits") << "goods" << price << QVariant(QString(400, u'9')) << "" << pastRange;
    QTest::newRow("text 1000000000000") << "goods" << price << QVariant(QStringLiteral("1000000000000")) << "" << pastRange;
    // Thousands separators, inner blanks, hexadecimal, exponents, words and infinity all count as
    // no figure in text.
    for (const char *text : {"9,999", "1 000", "0x10", "1e5", "abc", "inf"})
        QTest::addRow("text %s", text) << "goods" << price << QVariant(QString::fromLatin1(text)) << "" << notFigure;
    // Full-width digits, and figures with a currency sign or a unit, are refused too.
    for (const char *text : {"１２３", "¥12", "12元"})
        QTest::addRow("text %s", text) << "goods" << price << QVariant(QString::fromUtf8(text)) << "" << notFigure;
    // A file whose field list carries a customer's opening receivable.
    QTest::newRow("opening receivable, largest") << "kh" << "期初应收" << QVariant(999999999999.99) << "999999999999.99" << "";
    // Fourteen digits before the point lie past 1e12.
    QTest::newRow("opening receivable of 99,999,999,999,999") << "kh" << "期初应收" << QVariant(99999999999999.0) << ""
                                                              << "期初应收超出范围！";
    QTest::newRow("opening receivable typed 9,999") << "kh" << "期初应收" << QVariant(QStringLiteral("9,999")) << ""
                                                    << "期初应收必须是数字！";
}

// A number field's cell: a numeric cell is its number, a text cell is read
// as a typed figure, an empty one is 0. A text that is no figure, or a
// figure at 1e12 or past it, refuses the whole sheet with the field's words
// and its row, and nothing is written.
void tst_ExcelImport::numberCellsReadOrRefuseTheSheet()
{
    QFETCH(QString, target);
    QFETCH(QString, field);
    QFETCH(QVariant, figure);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    const ImportTarget &t = *FindImportTarget(target);
    // Adds a numeric 期初应收 field to kh so its rows can check a customer field; it is inserted for
    // every data row, goods rows included.
    QVERIFY(f->exec("insert into Oth_indata (Modname,fieldname,colname,coltype,rem,isMastIn,Isnum) "
                    "values ('kh','Qcys','期初应收','数字','',0,0)"));
    // The table column holding the field's value, read back below.
    const QString column = field == u"期初应收" ? "Qcys" : field == u"进货参考价" ? "jhprice" : "lsprice";
    const QString path = makeWorkbook(m_dir.filePath("range.xlsx"),
                                      {{"Sheet1", {{"编码", "名称", "数"}, {"C1", "甲", 5}, {"C2", "乙", figure}, {"C3", "丙", 7}}}});
    XlsxReader sheet;
    QVERIFY(sheet.open(path));
    ScriptedPrompter p;
    QList<SheetTitle> titles;
    QVERIFY(ReadSheetTitles(sheet, 1, 1, &titles));
    const QString before = f->dump();
    p.clear();
    const QString codeTitle = target == u"goods" ? "商品编码" : "客户编码";
    const QString nameTitle = target == u"goods" ? "商品名称" : "客户名称";
    const auto fields = paired(target, {{codeTitle, "编码"}, {nameTitle, "名称"}, {field, "数"}});
    ImportCounts counts;
    const ImportResult r = ImportSheetRows(t, sheet, fields, {}, &counts);
    if (stored.isEmpty()) {
        QCOMPARE(r, ImportResult::Refused);
        QCOMPARE(p.shownMessages(), QStringList{message});
        QCOMPARE(p.last().text2, QStringLiteral("工作表第3行"));
        QCOMPARE(counts.imported, 0);
        QCOMPARE(f->dump(), before);
        return;
    }
    QCOMPARE(r, ImportResult::Imported);
    QCOMPARE(counts.imported, 3);
    // printf to two places makes the stored double comparable as text: 1e5 shows as 100000.00.
    QCOMPARE(f->scalar(QStringLiteral("select printf('%.2f', %1) from %2 where %3='C2'").arg(column, t.table, t.codeField))
                 .toString(),
             stored);
}

void tst_ExcelImport::dialogImportsWorkbook()
{
    const QString xls = m_dir.filePath("old.xls");
    QFile old(xls);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // old.xls holds only a fixed header and zero padding, which the dialog cannot read.
    old.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    old.close();
    // The asker answers old.xls first, then the fixture, then an empty text for any further
    // question, and records each folder it is offered.
    QStringList answers{xls, fixturePath()};
    QStringList folders;
    setExcelImportPathAsker([&](const QString &folder) {
        folders << folder;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    ScriptedPrompter p;
    bool checked = false;
    whenModal<TOth_inExcelfrm>([&](TOth_inExcelfrm *d) {
        // A failed check returns early: the dialog must not stay open.
        const std::unique_ptr<TOth_inExcelfrm, void (*)(TOth_inExcelfrm *)> closer(d, [](TOth_inExcelfrm *w) {
            if (w->isVisible())
                w->reject();
        });
        QCOMPARE(d->windowTitle(), QStringLiteral("商品资料-数据导入"));
        QCOMPARE(d->StatL->value(), 1);
        QCOMPARE(d->StatH->value(), 1);
        QVERIFY(d->RbT->isChecked());
        // 17 rows, one per goods field, as importableFields lists them.
        QCOMPARE(d->DBGridEh1->rowCount(), 17);

        // An old binary workbook cannot be read.
        d->openfile->click();
        QCOMPARE(p.texts(), QStringList{"无法导入数据！"});
        QCOMPARE(p.last().text2, QStringLiteral("您的电脑没有安装Excel软件！"));
        QVERIFY(d->filename->text().isEmpty());
        d->readcol->click();
        // Reading titles with no file chosen asks for a file first.
        QCOMPARE(p.last().text, QStringLiteral("请选择要导入数据的Excel文件，然后选择相应的工作表后再读取标题字段按钮！"));

        d->openfile->click();
        // The documents folder, or home where there is none: never a missing
        // folder, which the file question would type into its file-name box.
        QVERIFY2(QFileInfo(folders.last()).isDir(), qPrintable(folders.last()));
        QCOMPARE(d->filename->text(), fixturePath());
        QCOMPARE(d->sheetname->count(), 3);
        QCOMPARE(d->sheetname->currentText(), QStringLiteral("商品资料"));
        p.clear();
        d->Btadd->click();
        // Importing before titles are read is refused.
        QCOMPARE(p.texts(), QStringList{"所选Excel工作表中无数据或未读取标题字段！"});

        // Automatic codes leave the code out and the duplicate choice off.
        d->IsAutonum->setChecked(true);
        // With automatic codes the code field's row disappears, going from 17 to 16, and both
        // duplicate choices are disabled.
        QCOMPARE(d->DBGridEh1->rowCount(), 16);
        QVERIFY(!d->RbF->isEnabled() && !d->RbT->isEnabled());
        d->IsAutonum->setChecked(false);
        QVERIFY(d->RbF->isEnabled());

        p.clear();
        d->readcol->click();
        QCOMPARE(p.texts(), (QStringList{"正在读取数据，请稍后...", "读取Excel标题字段完成！"}));
        QCOMPARE(d->TitleList.size(), 9);

        // The title is picked from the list; typed keys do nothing.
        DataGrid *grid = d->DBGridEh1;
        // Opens the editor of the first row, the code field, in the indata column.
        const QModelIndex code = grid->model()->index(0, grid->columnOf("indata"));
        grid->setCurrentIndex(code);
        grid->edit(code);
        auto *box = grid->findChild<QComboBox *>();
        QVERIFY(box);
        QCOMPARE(box->count(), 9);
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("进")); // would find 进货价
        QApplication::sendEvent(box, &typed);
        QCOMPARE(box->currentIndex(), 0);
        box->setCurrentIndex(box->findText("商品编码"));
        // activated is emitted by hand, as a pick from the list would emit it, to write the choice
        // into the grid.
        emit box->activated(box->currentIndex());
        QCOMPARE(grid->value(0, "indata").toString(), QStringLiteral("商品编码"));
        // The remaining rows are paired as in fixturePairing; colnames absent from it get an empty
        // title.
        for (int row = 1; row < grid->rowCount(); ++row)
            grid->setValue(row, "indata", fixturePairing.value(grid->value(row, "colname").toString()));

        // GS1005's purchase price "abc" refuses the sheet; the dialog stays.
        p.clear();
        d->Btadd->click();
        QCOMPARE(p.shownMessages(), QStringList{"进货参考价必须是数字！"});
        QCOMPARE(p.last().text2, QStringLiteral("工作表第6行"));
        QVERIFY(d->isVisible());
        QCOMPARE(count("select * from T_Goods"), 0);
        const int price = grid->gridModel()->locate("colname", QStringLiteral("进货参考价"));
        // The price row lies after the code's row 0.
        QVERIFY(price > 0);
        grid->setValue(price, "indata", QString());

        p.clear();
        d->Btadd->click();
        // Set last, so an earlier failed check, which returns from the callback, leaves it false.
        checked = true;
    });
    // The rows run behind the progress window, which says what the wait
    // window said.
    QStringList progress;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        progress << dialog->labelText() + '/' + QString::number(dialog->maximum());
    });
    QVERIFY(ImportFromExcel("商品资料", "goods", nullptr));
    QVERIFY(checked);
    // Both runs, refused and imported, showed the wait text over the fixture's ten data rows.
    QCOMPARE(progress, QStringList(2, "正在导入数据，请稍后.../10")); // refused, then imported
    // Nine imported, GS1004 left out, and no duplicates, since T_Goods started empty.
    QCOMPARE(p.texts(), (QStringList{"Excel导入完成！共导入数据9条！有1条数据缺少必填项数据未导入!跳过重复数据0条!",
                                     "商品类别、单位、参考价格需重新设置！"}));
    QCOMPARE(count("select * from T_Goods"), 9);
    // Closing clears the working tables.
    QCOMPARE(count("select * from Oth_Tempindata"), 0);
    QCOMPARE(count("select * from Oth_indata where indata<>'' or indatanum<>''"), 0);
}

// The main window closed during a goods import (the window manager's close
// reaches it under the import window and its progress window), and the
// clerk answers 停止并退出: the import stops as 取消 stops it, the goods as
// they were, the import window closes and the program ends.
void tst_ExcelImport::closeDuringImportEndsTheProgram()
{
    // The one existing good is the baseline: the count minus one is the rows written, and only
    // this good must remain.
    QVERIFY(f->exec("insert into T_Goods (Goodsnum,Goodsname,candi) values ('GS0001','可乐','广东')"));
    const int n = 20000;
    QList<QVariantList> rows{{"名称", "规格"}};
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("商品%1").arg(i), "500ml"});
    const QString path = makeWorkbook(m_dir.filePath("close.xlsx"), {{"Sheet1", rows}});
    // Every file question gets the same workbook.
    setExcelImportPathAsker([&](const QString &) { return path; });
    ScriptedPrompter p;
    // The main window must be open and exposed so the close can be answered there.
    Tmainfrm w;
    QVERIFY(w.FormShow());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    setLongWorkShowAfterMs(0);
    int writtenAtClose = -1;
    bool progressShown = false;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        // At the first turn of the event loop, rows written already.
        QTimer::singleShot(0, dialog, [&, dialog] {
            writtenAtClose = count("select * from T_Goods") - 1;
            progressShown = dialog->isVisible();
            w.answerCloseDuringLongWork(); // as the close hook hands it on
        });
    });
    // QPointer turns null if the import window is destroyed, so it can be checked after the loop.
    QPointer<TOth_inExcelfrm> importWindow;
    whenModal<TOth_inExcelfrm>([&](TOth_inExcelfrm *d) {
        importWindow = d;
        d->IsAutonum->setChecked(true);
        d->openfile->click();
        d->readcol->click();
        DataGrid *grid = d->DBGridEh1;
        // Only the name is paired; with automatic codes every row gets a made code.
        grid->setValue(grid->gridModel()->locate("colname", QStringLiteral("商品名称")), "indata", QStringLiteral("名称"));
        p.clear();
        p.answer(1); // 停止并退出
        d->Btadd->click();
    });
    bool imported = true;
    // The import starts from the event loop, so QCoreApplication::exec below is running when the
    // program is told to end.
    QTimer::singleShot(0, &w, [&] { imported = ImportFromExcel("商品资料", "goods", nullptr); });
    // A program that goes on running is ended here, and the test fails.
    QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(99); });
    // 0 means the program ended itself; 99 comes from the deadline above.
    const int code = QCoreApplication::exec();
    const bool importWindowLeft = importWindow && importWindow->isVisible();
    // A window left open is rejected so it does not outlast the test.
    if (importWindowLeft)
        importWindow->reject();
    // Lets queued events from the closing windows run before the checks.
    QCoreApplication::processEvents();

    QCOMPARE(code, 0);
    QVERIFY(!importWindowLeft);
    QVERIFY(!w.isVisible());
    QVERIFY(!imported);
    QVERIFY(progressShown);
    QVERIFY2(writtenAtClose > 0 && writtenAtClose < n, qPrintable(QString::number(writtenAtClose)));
    QCOMPARE(p.texts(), QStringList{"正在进行的工作没有完成，要停止它并退出吗？"});
    QCOMPARE(p.last().icon, AskStopOrGoOn);
    // The exit closed the database connection; reopening it lets the rows be counted.
    QVERIFY(!connection().isOpen());
    QVERIFY(f->open());
    // Only the existing good remains, and no pairing is left behind.
    QCOMPARE(count("select * from T_Goods"), 1);
    QCOMPARE(count("select * from Oth_indata where indata<>'' or indatanum<>''"), 0);
    // Ending the program logs one 退出系统 row.
    QCOMPARE(count("select * from Syslogs where Modname='退出系统'"), 1);
}

void tst_ExcelImport::fileQuestionStartsInAFolderThatExists_data()
{
    // documents is a name under a new temporary root, or empty for no documents location; expected
    // is the folder importStartFolder must return.
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("expected");
    QTest::newRow("documents folder exists") << "docs" << "docs";
    QTest::newRow("documents folder missing") << "missing" << "home";
    QTest::newRow("no documents location") << "" << "home";
    QTest::newRow("documents is a file") << "file" << "home";
}

void tst_ExcelImport::fileQuestionStartsInAFolderThatExists()
{
    QFETCH(QString, documents);
    QFETCH(QString, expected);
    QTemporaryDir root;
    // docs and home exist as folders and file as a plain file, so missing names nothing that
    // exists.
    QVERIFY(QDir(root.path()).mkpath("docs") && QDir(root.path()).mkpath("home"));
    QFile file(root.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString docs = documents.isEmpty() ? QString() : root.filePath(documents);
    QCOMPARE(importStartFolder(docs, root.filePath("home")), root.filePath(expected));
}

QTEST_MAIN(tst_ExcelImport)
#include "tst_excelimport.moc"
