/*
 * Checks the table of printable bill kinds and what is built from it. For each kind found with
 * printBillKind, the tests check the header and line statements with their rounding, and the
 * datasets that loadPrintDatasets fetches from an account set made by Fixture, one per alias from
 * printDatasetAliases. The installed base templates must match basePrintTemplate and name only
 * fields those aliases provide. They must also lay out as a single page. The last tests cover the
 * SysPrint format list (numbering, insert, rename, delete and their failure paths) and which names
 * count as format file stems.
 */
#include "shell/dataaccess.h"
#include "support/fixture.h"
#include "platform/windows/printrenderer.h"
#include "tradebills/printdatasets.h"
#include "tradebills/sysprint.h"
#include "tst_printformatsfixture.h"

#include <QtTest>

// The datasets each bill title prints and the file names of formats.
class TestPrintDatasets : public QObject
{
    Q_OBJECT
private slots:
    void setManagerKnowsEveryTitle();
    void everyTitleRunsWhereItsSourcesExist_data();
    void everyTitleRunsWhereItsSourcesExist();
    void roundedColumnsAndAliases();
    void stockTakeRoundsHalfToEven();
    void otherStockBills_data();
    void otherStockBills();
    void unsavedBillGivesEmptyDatasets();
    void baseTemplates_data();
    void baseTemplates();
    void formatListWrites();
    void formatStems_data();
    void formatStems();
};

// A source starting with a parenthesis counts as present; otherwise sqlite_master must hold a
// table or view of that name, with case ignored.
static bool sourceExists(Fixture &f, const QString &from)
{
    if (from.trimmed().startsWith(QLatin1Char('(')))
        return true; // a sub-query over tables that exist
    return f.scalar("select count(*) from sqlite_master where lower(name)=lower(?)", {from}).toInt() > 0;
}

void TestPrintDatasets::everyTitleRunsWhereItsSourcesExist_data()
{
    QTest::addColumn<QString>("title");
    for (const PrintBillKind &k : printBillKinds())
        QTest::newRow(qPrintable(k.key)) << k.title;
    // The count is fixed at 21, so adding a kind also means changing this number.
    QCOMPARE(printBillKinds().size(), 21);
}

void TestPrintDatasets::setManagerKnowsEveryTitle()
{
    // A new set gets one standard format per title from the shell's table.
    QCOMPARE(printFormatTitles().size(), printBillKinds().size());
    // Titles and keys must match pair by pair, in the same order.
    for (int i = 0; i < printBillKinds().size(); ++i) {
        QCOMPARE(printFormatTitles().at(i).title, printBillKinds().at(i).title);
        QCOMPARE(printFormatTitles().at(i).key, printBillKinds().at(i).key);
    }
}

void TestPrintDatasets::everyTitleRunsWhereItsSourcesExist()
{
    QFETCH(QString, title);
    Fixture f;
    f.addAccountSet("T1", "测试");
    QVERIFY(f.open());
    // The title is padded with spaces, so printBillKind is also tested on an untrimmed title.
    const PrintBillKind *k = printBillKind(QStringLiteral(" ") + title + QStringLiteral(" "));
    QVERIFY(k);
    QStringList missing;
    // Both the header and the line source are checked; an empty source is skipped.
    for (const QString &from : {k->headerFrom, k->lineFrom})
        if (!from.isEmpty() && !sourceExists(f, from))
            missing << from;
    // The bills whose windows exist print from views every set has.
    static const QStringList built = {QStringLiteral("其他入库单"), QStringLiteral("其他出库单"),
                                      QStringLiteral("收款单"),     QStringLiteral("付款单"),
                                      QStringLiteral("应收款调整"), QStringLiteral("应付款调整"),
                                      QStringLiteral("商品调价单"),
                                      QStringLiteral("仓库调拨单"),
                                      QStringLiteral("库存盘点单"),
                                      QStringLiteral("账户资金调整"),
                                      QStringLiteral("核销单"),
                                      QStringLiteral("资金调拨单"),
                                      QStringLiteral("其他收款单"), QStringLiteral("其他付款单"),
                                      QStringLiteral("费用支出单")};
    // A title in built must have every source; any other title may lack some, and then the row is
    // skipped below.
    QVERIFY2(missing.isEmpty() || !built.contains(title), qPrintable(missing.join(QStringLiteral(", "))));
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("view not built yet: ") + missing.join(QStringLiteral(", "))));
    QString error;
    // Only checks that every statement runs without error and yields one dataset per alias.
    const QList<PrintDataset> ds = loadPrintDatasets(*k, QStringLiteral("X-1"), {}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(ds.size(), printDatasetAliases(*k).size());
}

void TestPrintDatasets::roundedColumnsAndAliases()
{
    // The three values apply to quantity, price and sum columns in turn, as the expected strings
    // show: OutQuantity rounds to 3, NewPrice to 4, OutSums to 2.
    const PrintDecimals d{3, 4, 2};
    const PrintBillKind *order = printBillKind(QStringLiteral("销售订单"));
    const QString lines = lineStatement(*order, d);
    // The rounded column keeps an alias spelled as the template expects it.
    QVERIFY(lines.contains(QStringLiteral("Round(Outsums,2) as OutSums")));
    QVERIFY(lines.contains(QStringLiteral("Round(OutQuantity,3) as OutQuantity")));
    // The line statement binds the bill number and sorts by row.
    QVERIFY(lines.endsWith(QStringLiteral(" from Q_GoutorderList where billnum=? order by Rownum")));
    QVERIFY(lineStatement(*printBillKind(QStringLiteral("收款单")), d).contains(QStringLiteral("Round(YesGet,4) as YesGet")));
    QVERIFY(lineStatement(*printBillKind(QStringLiteral("付款单")), d).contains(QStringLiteral("Round(YhPay,4) as YhPay")));
    QVERIFY(lineStatement(*printBillKind(QStringLiteral("付款单")), d).contains(QStringLiteral("Round(NoPay,2) as NoPay")));
    QVERIFY(headerStatement(*printBillKind(QStringLiteral("商品调价单")), d).contains(QStringLiteral("Round(newtotsum,2) as Newtotsum")));
    QVERIFY(lineStatement(*printBillKind(QStringLiteral("商品调价单")), d).contains(QStringLiteral("Round(Newprice,4) as NewPrice")));
    QVERIFY(lineStatement(*printBillKind(QStringLiteral("采购订单")), d).contains(QStringLiteral("Round(Insums,2) as InSums")));
    // These kinds print a header only.
    for (const char *t : {"资金调拨单", "应收款调整", "应付款调整", "账户资金调整"})
        QCOMPARE(printDatasetAliases(*printBillKind(QString::fromUtf8(t))), QStringList{QStringLiteral("主项数据")});
    const PrintBillKind *hx = printBillKind(QStringLiteral("核销单"));
    QCOMPARE(printDatasetAliases(*hx), (QStringList{"主项数据", "明细数据", "明细数据2"}));
    // This kind has two line datasets; the index picks one by Gridnum.
    QVERIFY(lineStatement(*hx, d, 2).contains(QStringLiteral(" and Gridnum=2 order by Rownum")));
    QVERIFY(printDatasetColumns(*printBillKind(QStringLiteral("库存盘点单")), QStringLiteral("明细数据"))
                .contains(QStringLiteral("MordUnitsum")));
}

void TestPrintDatasets::stockTakeRoundsHalfToEven()
{
    Fixture f;
    f.addAccountSet("T1", "测试");
    QVERIFY(f.open());
    makeStockTake(f, QStringLiteral("CKPD-1"));
    const PrintBillKind *k = printBillKind(QStringLiteral("库存盘点单"));
    QString error;
    // The trailing space in the number and the decimals {2, 3, 2} are both applied.
    const QList<PrintDataset> ds = loadPrintDatasets(*k, QStringLiteral("CKPD-1 "), {2, 3, 2}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(ds.at(0).rows.size(), 1);
    QCOMPARE(ds.at(0).value(0, QStringLiteral("CKNAME")).toString(), QStringLiteral("东区总仓"));
    QCOMPARE(ds.at(0).value(0, QStringLiteral("ygname")).toString(), QStringLiteral("张三丰"));
    QCOMPARE(ds.at(0).value(0, QStringLiteral("bmname")).toString(), QStringLiteral("仓储部"));
    const PrintDataset &lines = ds.at(1);
    QCOMPARE(lines.rows.size(), 3);
    QCOMPARE(lines.value(0, QStringLiteral("Goodsname")).toString(), QStringLiteral("扳手"));
    QCOMPARE(lines.value(2, QStringLiteral("Goodsname")).toString(), QStringLiteral("锤子"));
    QCOMPARE(lines.value(0, QStringLiteral("Sortname")).toString(), QStringLiteral("五金工具"));
    // half to even, where SQLite's round gives 1.13, 0.063, 2.63
    QCOMPARE(lines.value(0, QStringLiteral("Quantity")).toDouble(), 1.12);
    QCOMPARE(lines.value(0, QStringLiteral("Price")).toDouble(), 0.062);
    QCOMPARE(lines.value(0, QStringLiteral("Unitsum")).toDouble(), 2.62);
    QCOMPARE(lines.value(0, QStringLiteral("MordUnitsum")).toDouble(), 0.5);
}

void TestPrintDatasets::otherStockBills_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("typeColumn");
    QTest::addColumn<QString>("partyColumn");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("partyClass");
    QTest::newRow("其他入库单, supplier") << "其他入库单" << "B_othGoodsin" << "intype" << "gysnum" << "GY01"
                                        << "gyssort";
    QTest::newRow("其他出库单, customer") << "其他出库单" << "B_othGoodsout" << "outtype" << "khnum" << "KH01"
                                        << "khsort";
}

// A saved bill of each prints its header with the names and the party's
// class, and its lines in row order with the goods fields, rounded.
void TestPrintDatasets::otherStockBills()
{
    QFETCH(QString, title);
    QFETCH(QString, table);
    QFETCH(QString, typeColumn);
    QFETCH(QString, partyColumn);
    QFETCH(QString, party);
    QFETCH(QString, partyClass);
    Fixture f;
    f.addAccountSet("T1", "测试");
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_khsort(Snum,Pnum,Sortname) values('01','0','零售客户')"));
    QVERIFY(f.exec("insert into T_gysSort(Snum,Pnum,Sortname) values('01','0','本地厂家')"));
    QVERIFY(f.exec("insert into T_kh(khnum,khname,snum) values('KH01','王记商行','01')"));
    QVERIFY(f.exec("insert into T_gys(gysnum,gysname,snum) values('GY01','李记批发','01')"));
    QVERIFY(f.exec("insert into T_Storage(cknum,ckname) values('CK01','门店仓库')"));
    QVERIFY(f.exec("insert into T_Employee(ygnum,ygname) values('YG01','张三')"));
    QVERIFY(f.exec("insert into T_Goods(Goodsnum,Goodsname,spec,units,snum,sortname,Bar,candi) values"
                   "('SP01','扳手','10寸','把','01','五金工具','6901','上海'),"
                   "('SP02','钳子','8寸','把','01','五金工具','6902','苏州')"));
    // The header table, the party column and the type column come from the data row, so one
    // statement serves both kinds.
    QVERIFY(f.exec("insert into " + table + "(billnum,billdate,Indate," + partyColumn + ",cknum,ygnum,pjnum,"
                       + typeColumn + ",zy,Quansum,Totsum,czy) "
                         "values('QT-1','2026-12-05','2026-12-05 10:00:00',?,'CK01','YG01','P-9','借入','借用',3.5,"
                         "26.125,'Admin')",
                   {party}));
    // Stored out of row order: the dataset sorts them.
    QVERIFY(f.exec("insert into " + table + "List(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,Rem,Custum1,"
                   "Custum2) values('QT-1',2,'SP02','CK01',1.5,4.25,6.375,'二','c','d'),"
                   "('QT-1',1,'SP01','CK01',2,9.875,19.75,'一','a','b')"));
    // The set's decimals are made to match the {2, 2, 2} passed below.
    QVERIFY(f.exec("update SysSetup set Qutdian=2, Pricedian=2, Sumdian=2"));

    QString error;
    const QList<PrintDataset> ds =
        loadPrintDatasets(*printBillKind(title), QStringLiteral("QT-1"), {2, 2, 2}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(ds.size(), 2);
    const PrintDataset &head = ds.at(0);
    QCOMPARE(head.rows.size(), 1);
    const QString partyName = party == QStringLiteral("KH01") ? QStringLiteral("王记商行") : QStringLiteral("李记批发");
    const QString className = party == QStringLiteral("KH01") ? QStringLiteral("零售客户") : QStringLiteral("本地厂家");
    // Totsum 26.125 prints as 26.12: half to even, since the 2 before the 5 is already even.
    const QList<QPair<QString, QVariant>> header = {
        {typeColumn, "借入"},      {"ckname", "门店仓库"},
        {"ygname", "张三"},        {partyColumn == "khnum" ? "khname" : "gysname", partyName},
        {partyClass, className}, {"pjnum", "P-9"},
        {"zy", "借用"},            {"Quansum", 3.5},
        {"Totsum", 26.12},         {"czy", "Admin"},
    };
    for (const auto &[column, expected] : header)
        QVERIFY2(head.value(0, column).toString() == expected.toString(), qPrintable(column));

    const PrintDataset &lines = ds.at(1);
    QCOMPARE(lines.rows.size(), 2);
    const QStringList columns = {"Goodsnum", "Goodsname", "spec", "units", "Sortname", "bar", "candi",
                                 "Quantity", "Price",     "Unitsum", "rem", "Custum1", "Custum2"};
    // 9.875 becomes 9.88 and 6.375 becomes 6.38, because the odd digit before each 5 rounds up to
    // even; rows come back in Rownum order.
    const QList<QStringList> expected = {
        {"SP01", "扳手", "10寸", "把", "五金工具", "6901", "上海", "2", "9.88", "19.75", "一", "a", "b"},
        {"SP02", "钳子", "8寸", "把", "五金工具", "6902", "苏州", "1.5", "4.25", "6.38", "二", "c", "d"},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < columns.size(); ++c)
            QVERIFY2(lines.value(r, columns[c]).toString() == expected[r][c],
                     qPrintable(columns[c] + ": " + lines.value(r, columns[c]).toString()));
}

void TestPrintDatasets::unsavedBillGivesEmptyDatasets()
{
    Fixture f;
    f.addAccountSet("T1", "测试");
    QVERIFY(f.open());
    // A stock-take is stored under this number, and yet loading it gives no rows.
    makeStockTake(f, QStringLiteral("自动编号"));
    const QList<PrintDataset> ds =
        loadPrintDatasets(*printBillKind(QStringLiteral("库存盘点单")), QStringLiteral("自动编号"), {});
    QCOMPARE(ds.size(), 2);
    // Every dataset still carries its column list, so a template can bind to it.
    for (const PrintDataset &d : ds) {
        QVERIFY(d.rows.isEmpty());
        QVERIFY(!d.columns.isEmpty());
    }
}

void TestPrintDatasets::baseTemplates_data()
{
    QTest::addColumn<QString>("title");
    for (const PrintBillKind &k : printBillKinds())
        QTest::newRow(qPrintable(k.key)) << k.title;
}

// Every field a template names, as "dataset.field" (lower case).
static QStringList namedFields(const PrintTemplate &t)
{
    // Captures the text between square brackets, such as the name in [明细数据.Quantity].
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    QStringList out;
    for (const PrintBand &b : t.bands) {
        for (const PrintColumn &c : b.columns)
            out << (b.dataset + QLatin1Char('.') + c.field).toLower();
        for (const PrintObject &o : b.objects) {
            auto it = re.globalMatch(o.text);
            while (it.hasNext()) {
                QStringList parts = it.next().captured(1).split(QLatin1Char('.'));
                // A leading 合计 part is dropped, and only names of exactly dataset.field are kept;
                // for example [合计.明细数据.Quantity] gives 明细数据.quantity.
                if (parts.first() == QStringLiteral("合计"))
                    parts.removeFirst();
                if (parts.size() == 2)
                    out << parts.join(QLatin1Char('.')).toLower();
            }
        }
    }
    return out;
}

void TestPrintDatasets::baseTemplates()
{
    QFETCH(QString, title);
    const PrintBillKind *k = printBillKind(title);
    const PrintTemplate made = basePrintTemplate(*k);
    // OLMET_WRITE_BASE_TEMPLATES=<data/Report> writes the installed templates anew.
    const QString writeTo = qEnvironmentVariable("OLMET_WRITE_BASE_TEMPLATES");
    if (!writeTo.isEmpty())
        QVERIFY(savePrintFormat(QDir(writeTo).filePath(k->key + QStringLiteral(".rmf")), made));
    PrintTemplate t;
    // The installed file must equal the template built in code; on a mismatch the built template's
    // XML is the failure message.
    QCOMPARE(loadPrintFormat(QStringLiteral(OLMET_TEMPLATE_FOLDER "/Report/") + k->key + QStringLiteral(".rmf"), t),
             PrintFormatLoad::Loaded);
    QVERIFY2(t == made, printFormatXml(made).constData());

    // Every pair of alias and column the kind provides, in lower case, to match namedFields.
    QStringList allowed;
    for (const QString &alias : printDatasetAliases(*k))
        for (const QString &c : printDatasetColumns(*k, alias))
            allowed << (alias + QLatin1Char('.') + c).toLower();
    const QStringList named = namedFields(t);
    // Every template has to name the header's bill number.
    QVERIFY(named.contains(QStringLiteral("主项数据.billnum")));
    for (const QString &n : named)
        QVERIFY2(allowed.contains(n), qPrintable(n));

    // Empty datasets, then ten lines of the kind's columns: one page each.
    PrintContext c;
    // Any variable the template asks for resolves to the same text.
    c.variable = [](const QString &) { return QVariant(QStringLiteral("公司")); };
    QCOMPARE(preparePages(t, c).size(), 1);
    for (const QString &alias : printDatasetAliases(*k)) {
        PrintDataset d{alias, printDatasetColumns(*k, alias), {}};
        // The header gets one row and every other dataset ten rows, with every cell set to 1.5.
        for (int r = 0; r < (alias == QStringLiteral("主项数据") ? 1 : 10); ++r) {
            QVariantList row;
            for (int i = 0; i < d.columns.size(); ++i)
                row << QVariant(1.5);
            d.rows << row;
        }
        c.datasets << d;
    }
    const QList<PreparedPage> pages = preparePages(t, c);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.at(0).allTexts().contains(title));
}

void TestPrintDatasets::formatListWrites()
{
    Fixture f;
    f.addAccountSet("T1", "测试");
    QVERIFY(f.open());
    const QString title = QStringLiteral("销售出库单");
    // A title with no formats yet starts at number 1.
    QCOMPARE(nextPrintNumber(title), std::optional<int>(1));
    const std::optional<qint64> first = insertPrintFormat(title, 1, QStringLiteral("T1Goodsout1"), QStringLiteral("甲"), {});
    QVERIFY(first);
    QCOMPARE(f.scalar("select Billname||'/'||Prtnum||'/'||Prtname||'/'||Prtset from SysPrint where Autoid=?", {*first})
                 .toString(),
             QStringLiteral("销售出库单/1/甲/T1Goodsout1"));
    QVERIFY(insertPrintFormat(title, 2, QStringLiteral("T1Goodsout2"), QStringLiteral("乙"), {}));
    QVERIFY(insertPrintFormat(QStringLiteral("销售订单"), 7, QStringLiteral("T1Goutorder7"), QStringLiteral("丙"), {}));
    QVERIFY(deletePrintFormatRow(*first));
    // After number 1 is deleted and only 2 remains, the next number is 3, the highest plus one
    // rather than the count plus one; the title is matched trimmed.
    QCOMPARE(nextPrintNumber(QStringLiteral(" 销售出库单 ")), std::optional<int>(3)); // after deleting 1 of 2
    // Autoid first + 1 is the second format inserted for this title.
    QVERIFY(renamePrintFormat(*first + 1, QStringLiteral("新名"), QStringLiteral("注")));
    QCOMPARE(f.scalar("select Prtname||Rem from SysPrint where Autoid=?", {*first + 1}).toString(), QStringLiteral("新名注"));

    // An insert failing at either of its statements (the row, its Autoid)
    // leaves the list as it was.
    const QString before = f.dump();
    // Fails the first and then the second statement of the insert, and each time compares a full
    // dump with the one taken before.
    for (int n = 1; n <= 2; ++n) {
        setFailAtStatement(n);
        const std::optional<qint64> id = insertPrintFormat(title, 3, QStringLiteral("T1Goodsout3"), QStringLiteral("丁"), {});
        setFailAtStatement(0);
        QVERIFY2(!id, qPrintable(QString::number(n)));
        QCOMPARE(f.dump(), before);
    }
    setFailAtStatement(1);
    QVERIFY(!deletePrintFormatRow(*first + 1));
    setFailAtStatement(0);
    // The failed delete left both remaining rows: the second format of this title and the other
    // title's format.
    QCOMPARE(f.scalar("select count(*) from SysPrint").toInt(), 2);
}

void TestPrintDatasets::formatStems_data()
{
    QTest::addColumn<QString>("prtset");
    QTest::addColumn<bool>("isFile");
    QTest::newRow("format") << "T1Goodsout1" << true;
    QTest::newRow("digits only") << "0012" << true;
    QTest::newRow("base key") << "Goodsout" << false;
    QTest::newRow("base key other case") << "GOODSOUT" << false;
    QTest::newRow("parent folder") << "../x" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("chinese") << "格式1" << false;
    QTest::newRow("blank inside") << "T1 Goods" << false;
}

void TestPrintDatasets::formatStems()
{
    QFETCH(QString, prtset);
    QFETCH(bool, isFile);
    QCOMPARE(isFormatStem(prtset), isFile);
    // A stem is the set, the key and the number written together.
    QCOMPARE(printFormatStem(QStringLiteral("T1"), QStringLiteral("Goodsout"), 1), QStringLiteral("T1Goodsout1"));
}

QTEST_MAIN(TestPrintDatasets)
#include "tst_printformats.moc"
