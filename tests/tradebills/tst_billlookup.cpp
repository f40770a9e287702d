/*
 * Tests the bill lookup: which condition panels each bill title gets, whether each title's lookup
 * columns exist in its view, and how typed conditions turn into SQL whose rows are checked. Each
 * test opens its own Fixture. makeBills builds a scratch table B_T and a view Q_T over it. numbers
 * runs a generated BillLookupSql and keeps only the Billnum of each row, so most checks compare
 * ordered lists of bill numbers.
 */
#include "shell/dataaccess.h"
#include "support/fixture.h"
#include "tradebills/billlookup.h"

#include <QtTest>

class tst_BillLookup : public QObject
{
    Q_OBJECT
private slots:
    void panels_data();
    void panels();
    void lookupColumnsOfEveryTitle();
    void queries_data();
    void queries();
    void baseStatementRunsAsDerivedTable();
    void stockBillViewsAnswerEveryCondition_data();
    void stockBillViewsAnswerEveryCondition();
    void writeOffTypeParties();
};

namespace {

// The panels as letters: s supplier, c customer, i invoice, w warehouse, g get type,
// p pay type, o out type, n in type, t transfer, h write-off, a adjustment, b account, z account transfer.
QString panelLetters(const BillLookupPanels &p)
{
    QString s;
    // Letters are appended in this fixed order, not in panel order on screen, so an expected
    // string such as "ciw" must list them in the same order.
    const QList<QPair<bool, QChar>> flags = {
        {p.supplier, 's'}, {p.customer, 'c'}, {p.invoiceType, 'i'}, {p.warehouse, 'w'}, {p.getType, 'g'},
        {p.payType, 'p'},  {p.outType, 'o'},  {p.inType, 'n'},      {p.transfer, 't'},  {p.writeOff, 'h'},
        {p.adjustment, 'a'}, {p.account, 'b'}, {p.accountTransfer, 'z'},
    };
    for (const auto &[on, letter] : flags) {
        if (on)
            s += letter;
    }
    return s;
}

// The 21 bill titles with the views their windows hand to the lookup.
const QList<QPair<QString, QString>> &titleViews()
{
    // Each pair is a title and its view name. lookupColumnsOfEveryTitle checks the view against
    // that title's rows in Findbillcol.
    static const QList<QPair<QString, QString>> v = {
        {"销售订单", "Q_goutorder"},   {"销售出库单", "Q_Goodsout"},    {"销售退货单", "Q_goutback"},
        {"采购订单", "Q_ginorder"},    {"采购入库单", "Q_Goodsin"},     {"采购退货单", "Q_ginback"},
        {"其他入库单", "Q_othgoodsin"}, {"其他出库单", "Q_othgoodsout"}, {"仓库调拨单", "Q_othgoodsdb"},
        {"库存盘点单", "Q_ckpd"}, {"商品调价单", "Q_othgoodstj"}, {"收款单", "Q_Get"},
        {"付款单", "Q_Pay"},           {"其他收款单", "Q_othget"},      {"其他付款单", "Q_othPay"},
        {"费用支出单", "Q_othfare"},    {"资金调拨单", "Q_cwbankdb"},    {"账户资金调整", "Q_cwzjchange"},
        {"应收款调整", "Q_cwyskchange"}, {"应付款调整", "Q_cwyfkchange"}, {"核销单", "Q_othhx"},
    };
    return v;
}

// The titles whose windows exist: their views are in every set.
const QStringList &builtTitles()
{
    // A listed title fails the column test when its view is missing. A title left out of this list
    // may lack its view and is then skipped.
    static const QStringList t = {"销售订单", "销售出库单", "销售退货单", "采购订单",
                                  "采购入库单", "采购退货单", "其他入库单", "其他出库单",
                                  "收款单",   "付款单",     "应收款调整", "应付款调整",
                                  "商品调价单",
                                  "仓库调拨单",
                                  "库存盘点单",
                                  "账户资金调整",
                                  "核销单",
                                  "资金调拨单",
                                  "其他收款单", "其他付款单", "费用支出单"};
    return t;
}

// A scratch customer-side bill view with five bills.
void makeBills(Fixture &f)
{
    // Every text column but Billdate and Invoicetype uses nocase collation, so codes and operator
    // names compare without regard to case, as the "kh0001" row and the "ZHANG" search rely on.
    QVERIFY(f.exec("create table B_T(Billnum text collate nocase, Billdate text, khnum text collate nocase, "
                   "ygnum text collate nocase, bmnum text collate nocase, czy text collate nocase, "
                   "pjnum text collate nocase, zy text collate nocase, cknum text collate nocase, Invoicetype text)"));
    // The name holds a quote (doubled here to stay inside the SQL literal), a percent sign and an
    // underscore, so a search that pasted text into SQL or used LIKE wildcards without escaping
    // would match or fail differently.
    QVERIFY(f.exec("insert into T_kh(khnum,khname) values('KH0001','王记''s 10%_商行'),('KH0002','李记')"));
    QVERIFY(f.exec("create view Q_T as select B_T.*, T_kh.khname, '' as ckname, '' as ygname, '' as bmname "
                   "from B_T left join T_kh on T_kh.khnum=B_T.khnum"));
    // Five bills: the 11-30 bill falls outside a December range, the LS-suffixed one is dropped by
    // the plain lookup in queries, and only the first has a document number, whose '%' serves the
    // fragment test.
    QVERIFY(f.exec("insert into B_T values"
                   "('XSCK202612010001','2026-12-01','KH0001','','','Admin','P-7%x','','',''),"
                   "('XSCK202612020001','2026-12-02','KH0002','','','zhang','','','',''),"
                   "('XSCK202612020002','2026-12-02','kh0001','','','zhang','','','',''),"
                   "('XSCK202612030001LS','2026-12-03','KH0001','','','Admin','','','',''),"
                   "('XSCK202611300001','2026-11-30','KH0001','','','Admin','','','','')"));
}

QStringList numbers(const BillLookupSql &s)
{
    SqlQuery q;
    // On failure the single "failed: …" entry makes a QCOMPARE print the database error instead of
    // a bare empty list.
    if (!q.open(s.sql, s.params))
        return {"failed: " + q.lastError()};
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r)
        out << q.value(r, "Billnum").toString();
    return out;
}

} // namespace

void tst_BillLookup::panels_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("party");
    QTest::addColumn<bool>("warehouse");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("adjustments");

    // The columns are title, an int passed as the spec's fourth value, a bool as its sixth, the
    // expected panel letters, and the adjustment types joined by '|'.
    QTest::newRow("销售订单") << "销售订单" << 1 << false << "c" << "";
    QTest::newRow("销售出库单") << "销售出库单" << 1 << true << "ciw" << "";
    QTest::newRow("销售退货单") << "销售退货单" << 1 << true << "cw" << "";
    QTest::newRow("采购订单") << "采购订单" << 0 << false << "s" << "";
    // The padded title must give the same panels as the plain one, so the lookup ignores
    // surrounding spaces in titles.
    QTest::newRow("采购入库单") << " 采购入库单 " << 0 << true << "siw" << "";
    QTest::newRow("采购退货单") << "采购退货单" << 0 << true << "sw" << "";
    QTest::newRow("其他入库单") << "其他入库单" << 3 << true << "wn" << "";
    QTest::newRow("其他出库单") << "其他出库单" << 3 << true << "wo" << "";
    QTest::newRow("仓库调拨单") << "仓库调拨单" << 3 << false << "t" << "";
    QTest::newRow("库存盘点单") << "库存盘点单" << 3 << true << "w" << "";
    QTest::newRow("商品调价单") << "商品调价单" << 3 << true << "w" << "";
    QTest::newRow("收款单") << "收款单" << 1 << false << "cg" << "";
    QTest::newRow("付款单") << "付款单" << 0 << false << "sp" << "";
    QTest::newRow("其他收款单") << "其他收款单" << 3 << false << "" << "";
    QTest::newRow("其他付款单") << "其他付款单" << 3 << false << "" << "";
    QTest::newRow("费用支出单") << "费用支出单" << 3 << false << "" << "";
    QTest::newRow("资金调拨单") << "资金调拨单" << 3 << false << "z" << "";
    // The leading '|' shows that adjustmentTypes starts with an empty entry ahead of the two named
    // types.
    QTest::newRow("账户资金调整") << "账户资金调整" << 3 << false << "ab" << "|资金增加|资金减少";
    QTest::newRow("应收款调整") << "应收款调整" << 1 << false << "ca" << "|应收款增加|应收款减少";
    QTest::newRow("应付款调整") << "应付款调整" << 0 << false << "sa" << "|应付款增加|应付款减少";
    QTest::newRow("核销单") << "核销单" << 2 << false << "sch" << "";
}

void tst_BillLookup::panels()
{
    QFETCH(QString, title);
    QFETCH(int, party);
    QFETCH(bool, warehouse);
    QFETCH(QString, expected);
    QFETCH(QString, adjustments);
    // "Q_X" names no real view. Panels depend only on the spec's values, and no database is opened
    // here.
    const BillLookupPanels p = billLookupPanels({title, "Q_X", "", party, false, warehouse});
    QCOMPARE(panelLetters(p), expected);
    QCOMPARE(p.adjustmentTypes.join('|'), adjustments);
}

void tst_BillLookup::lookupColumnsOfEveryTitle()
{
    Fixture f;
    QVERIFY(f.open());
    for (const auto &[title, view] : titleViews()) {
        SqlQuery cols;
        // Columns come back in colnum order. The first two keys must be billnum and billdate, and
        // there must be at least five keys.
        QVERIFY(cols.open("select colkey, colname from Findbillcol where Billtype=? order by colnum", {title}));
        QVERIFY2(cols.recordCount() >= 5, qPrintable(title));
        QCOMPARE(cols.value(0, "colkey").toString(), QStringLiteral("billnum"));
        QCOMPARE(cols.value(1, "colkey").toString(), QStringLiteral("billdate"));
        // Each bill's view is checked against its lookup columns once it
        // exists; the bills built so far must have theirs.
        const bool viewExists =
            f.scalar("select count(*) from sqlite_master where type='view' and name=? collate nocase", {view}).toInt();
        QVERIFY2(viewExists || !builtTitles().contains(title), qPrintable(title + ": no view " + view));
        if (!viewExists)
            continue;
        QStringList keys;
        for (int r = 0; r < cols.recordCount(); ++r)
            keys << cols.value(r, "colkey").toString();
        SqlQuery probe;
        // "where 1=0" returns no rows, so opening the statement only checks that every lookup key
        // is a column of the view.
        QVERIFY2(probe.open("select " + keys.join(',') + " from " + view + " where 1=0"),
                 qPrintable(title + ": " + probe.lastError()));
    }
}

void tst_BillLookup::queries_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ownOnly");
    QTest::addColumn<QStringList>("expected");

    // The three in-range December bills, highest number first. The 11-30 bill is outside the
    // range, and the LS bill is absent from this plain lookup.
    const QStringList december = {"XSCK202612020002", "XSCK202612020001", "XSCK202612010001"};
    QTest::newRow("no condition: by number, newest first, no LS") << "" << "" << false << december;
    // The full name finds both KH0001 and the lowercase kh0001 bill, because the join on the
    // nocase khnum matches either case.
    QTest::newRow("full customer name") << "customer" << "王记's 10%_商行" << false
                                        << QStringList{"XSCK202612020002", "XSCK202612010001"};
    QTest::newRow("customer code in another case") << "customer" << "kh0002" << false
                                                   << QStringList{"XSCK202612020001"};
    // A customer condition must match a whole name or code, so a fragment of the name finds
    // nothing.
    QTest::newRow("part of a name finds nothing") << "customer" << "王记" << false << QStringList{};
    // "7%" matches only 'P-7%x' in pjnum. The '%' is taken as a literal character, since as a
    // wildcard it would match most numbers.
    QTest::newRow("number fragment matches number or document") << "number" << "7%" << false
                                                               << QStringList{"XSCK202612010001"};
    // No bill number or document contains '_', so an empty result shows the underscore is matched
    // literally and not as a one-character wildcard.
    QTest::newRow("number fragment with an underscore") << "number" << "_" << false << QStringList{};
    // Only the two 12-02 numbers contain "1202". "XSCK202612010001" does not.
    QTest::newRow("number fragment of bill numbers") << "number" << "1202" << false
                                                    << QStringList{"XSCK202612020002", "XSCK202612020001"};
    QTest::newRow("operator") << "operator" << "ZHANG" << false
                              << QStringList{"XSCK202612020002", "XSCK202612020001"};
    QTest::newRow("own bills only") << "" << "" << true << QStringList{"XSCK202612010001"};
    // With own bills only, text in the operator field that closes a quote still cannot add other
    // operators' bills.
    QTest::newRow("own bills only cannot be widened") << "operator" << "zhang' or '1'='1" << true << QStringList{};
    // Every text condition is fed text that closes a quote. An empty result shows the text is
    // matched as a plain value.
    for (const QString field : {"number", "customer", "warehouse", "handler", "department", "summary", "operator"})
        QTest::newRow(qPrintable("injection in " + field)) << field << "' or '1'='1" << false << QStringList{};
}

void tst_BillLookup::queries()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, ownOnly);
    QFETCH(QStringList, expected);

    Fixture f;
    QVERIFY(f.open());
    makeBills(f);
    // The spec names Q_T and no base statement, so the query reads from the scratch view.
    const BillLookupSpec spec{"销售出库单", "Q_T", "", 1, false, true};
    BillLookupConditions c;
    c.from = QDate(2026, 12, 1);
    c.to = QDate(2026, 12, 31);
    // Maps each row's field name onto the condition it fills, so one test body can set any text
    // condition.
    QMap<QString, QString *> fields = {{"number", &c.number},         {"customer", &c.customer},
                                       {"warehouse", &c.warehouse},   {"handler", &c.handler},
                                       {"department", &c.department}, {"summary", &c.summary},
                                       {"operator", &c.operatorName}};
    // A row with no field runs with only the date range and the user.
    if (!field.isEmpty())
        *fields.value(field) = text;
    const BillLookupUser user{"Admin", ownOnly};
    QCOMPARE(numbers(billLookupQuery(spec, c, user)), expected);

    if (field.isEmpty()) {
        // The first list: newest date first, same rows.
        const QStringList first = numbers(billLookupFirstList(spec, c.from, c.to, user));
        // The first list may order rows differently, but it must hold as many rows as the query,
        // with the oldest December bill last.
        QCOMPARE(first.size(), expected.size());
        QCOMPARE(first.last(), QStringLiteral("XSCK202612010001"));
    }
}

void tst_BillLookup::baseStatementRunsAsDerivedTable()
{
    Fixture f;
    QVERIFY(f.open());
    makeBills(f);
    // A base statement whose join repeats khnum and czy.
    const QString base = "select B_T.Billnum, B_T.Billdate, B_T.khnum, T_kh.khname, B_T.pjnum, B_T.czy, "
                         "'' as ygname, '' as ygnum, '' as bmname, B_T.zy from B_T "
                         "left join T_kh on T_kh.khnum=B_T.khnum";
    const BillLookupSpec spec{"付款单", "", base, 1, true, false};
    BillLookupConditions c;
    c.from = QDate(2026, 11, 1);
    c.to = QDate(2026, 12, 31);
    c.customer = "KH0001";
    // Department "x" matches no bill, since bmname is empty in every row, so the result must be
    // empty. Clearing it restores the rows.
    c.department = "x";
    const BillLookupUser user{"Admin", true};
    const QStringList rows = numbers(billLookupQuery(spec, c, user));
    QCOMPARE(rows, QStringList{});
    c.department.clear();
    // Own bills for Admin with customer KH0001 in Nov–Dec gives three bills, highest number first.
    // The LS bill is included here, and kh0001's bill is excluded because zhang made it.
    QCOMPARE(numbers(billLookupQuery(spec, c, user)),
             (QStringList{"XSCK202612030001LS", "XSCK202612010001", "XSCK202611300001"}));
    QCOMPARE(numbers(billLookupFirstList(spec, c.from, c.to, user)).first(), QStringLiteral("XSCK202612030001LS"));

    // A failing statement reports a failure instead of rows.
    const BillLookupSpec broken{"付款单", "", "select nosuchcolumn from B_T", 1, true, false};
    // A statement naming a missing column makes the first list report "failed" rather than return
    // rows.
    QVERIFY(numbers(billLookupFirstList(broken, c.from, c.to, user)).first().startsWith("failed"));
}

void tst_BillLookup::stockBillViewsAnswerEveryCondition_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("typeColumn");
    QTest::newRow("其他入库单") << "其他入库单" << "B_othGoodsin" << "Q_othGoodsin" << "intype";
    QTest::newRow("其他出库单") << "其他出库单" << "B_othGoodsout" << "Q_othGoodsout" << "outtype";
}

// Every condition the stock-in and stock-out lookups show, by name and by
// code, finds the bill carrying it and not the other one, on the real views.
void tst_BillLookup::stockBillViewsAnswerEveryCondition()
{
    QFETCH(QString, title);
    QFETCH(QString, table);
    QFETCH(QString, view);
    QFETCH(QString, typeColumn);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_kh(khnum,khname) values('KH01','王记商行')"));
    QVERIFY(f.exec("insert into T_gys(gysnum,gysname) values('GY01','李记批发')"));
    QVERIFY(f.exec("insert into T_Storage(cknum,ckname) values('CK01','东仓'),('CK02','西仓')"));
    QVERIFY(f.exec("insert into T_Employee(ygnum,ygname) values('YG01','张三')"));
    QVERIFY(f.exec("insert into T_Dept(bmnum,bmname) values('BM01','仓储部')"));
    // Both inserts write a fixed Quansum of 3 and Totsum of 24, with the remaining values bound in
    // order by the parameter list.
    const QString insert = "insert into " + table + "(billnum,billdate,khnum,gysnum,cknum,ygnum,bmnum,pjnum,"
                           + typeColumn + ",zy,Quansum,Totsum,czy) values(?,?,?,?,?,?,?,?,?,?,3,24,?)";
    QVERIFY(f.exec(insert, {"A-1", "2026-12-05", "KH01", "GY01", "CK01", "YG01", "BM01", "P-9", "借入", "借用",
                            "zhang"}));
    // B-1 carries only a warehouse and the Admin operator, so every other condition must leave it
    // out.
    QVERIFY(f.exec(insert, {"B-1", "2026-12-06", "", "", "CK02", "", "", "", "", "", "Admin"}));

    const BillLookupSpec spec{title, view, "", 2, false, true};
    const BillLookupUser admin{"Admin", false};
    BillLookupConditions all;
    all.from = QDate(2026, 12, 1);
    all.to = QDate(2026, 12, 31);
    // With only dates set, both bills come back, the later B-1 first.
    QCOMPARE(numbers(billLookupFirstList(spec, all.from, all.to, admin)), (QStringList{"B-1", "A-1"}));
    QCOMPARE(numbers(billLookupQuery(spec, all, admin)), (QStringList{"B-1", "A-1"}));

    using Field = QString BillLookupConditions::*;
    const QList<QPair<Field, QStringList>> fields = {
        {&BillLookupConditions::number, {"A-", "P-9"}},
        {&BillLookupConditions::customer, {"王记商行", "KH01"}},
        {&BillLookupConditions::supplier, {"李记批发", "GY01"}},
        {&BillLookupConditions::warehouse, {"东仓", "CK01"}},
        {typeColumn == "intype" ? &BillLookupConditions::inType : &BillLookupConditions::outType, {"借入"}},
        {&BillLookupConditions::handler, {"张三", "YG01"}},
        {&BillLookupConditions::department, {"仓储部", "BM01"}},
        {&BillLookupConditions::summary, {"借用"}},
        {&BillLookupConditions::operatorName, {"ZHANG"}},
    };
    for (const auto &[field, texts] : fields) {
        for (const QString &text : texts) {
            BillLookupConditions c = all;
            c.*field = text;
            // Each text is tried alone on a fresh copy of all. Names and codes alike must find A-1
            // only.
            QVERIFY2(numbers(billLookupQuery(spec, c, admin)) == QStringList{"A-1"}, qPrintable(text));
        }
        // The first text of each field is added to all, so after the loop it holds every condition
        // at once.
        all.*field = texts.first();
    }
    // Every condition at once, and an operator limited to own bills.
    QCOMPARE(numbers(billLookupQuery(spec, all, admin)), QStringList{"A-1"});
    // Own-bills mode keeps A-1 for zhang, who made it, and drops it for Admin.
    QCOMPARE(numbers(billLookupQuery(spec, all, {"zhang", true})), QStringList{"A-1"});
    QCOMPARE(numbers(billLookupQuery(spec, all, {"Admin", true})), QStringList{});
}

void tst_BillLookup::writeOffTypeParties()
{
    // An empty write-off type shows both supplier and customer. Each named type shows only one of
    // them.
    QCOMPARE(::writeOffTypeParties("").supplier, true);
    QCOMPARE(::writeOffTypeParties("").customer, true);
    QCOMPARE(::writeOffTypeParties("预收冲应收").supplier, false);
    QCOMPARE(::writeOffTypeParties("预收冲应收").customer, true);
    QCOMPARE(::writeOffTypeParties("预付冲应付").supplier, true);
    QCOMPARE(::writeOffTypeParties("预付冲应付").customer, false);
    // The total-column check ignores surrounding spaces and letter case, and "paysum" does not
    // count as a total column.
    QVERIFY(isLookupTotalColumn(" TotSum "));
    QVERIFY(!isLookupTotalColumn("paysum"));
}

QTEST_MAIN(tst_BillLookup)
#include "tst_billlookup.moc"
