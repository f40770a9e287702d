// The bill query centre over one bill of every kind in March 2026 and two
// bills outside it: each member maps its kind, sub-type, amount and parties;
// the conditions find exactly their bills; a month walks every header's date
// index; the dialog's lists, parties and texts.
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "reportchecks.h"
#include "support/fixture.h"
#include "tradequeries/billcentre.h"
#include "tradequeries/billcentrereport.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>

using CentreSetter = std::function<void(ReportConditions &)>;
// These metatypes let lambdas and the parties pair travel in QTest data columns.
Q_DECLARE_METATYPE(CentreSetter)
Q_DECLARE_METATYPE(BillCentreParties)

class tst_BillCentre : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void memberViewsHaveTheirColumns_data();
    void memberViewsHaveTheirColumns();
    void everyMemberMapsItsColumns_data();
    void everyMemberMapsItsColumns();
    void conditionsFindTheirBills_data();
    void conditionsFindTheirBills();
    void everyOfferedKindFindsItsBill();
    void newestEnteredFirst();
    void monthSearchesEachDateIndex();
    void lineViewsCarryHeaderColumns();
    void parties_data();
    void parties();
    void texts();

private:
    // Holds the database that every test function reads from, from initTestCase to
    // cleanupTestCase.
    std::unique_ptr<Fixture> m_fixture;
};

namespace {

// Empty customer, supplier or typeColumn means the bill has none. sumColumn names the header's
// amount column, and sum is the value stored in it.
struct Bill
{
    QString table, number, customer, supplier, sumColumn;
    double sum;
    QString typeColumn, type;
};

// One bill of every kind, in the union's member order; each is entered later
// than the one before it.
const QList<Bill> &bills()
{
    // The order matters. addBills dates each bill on day index + 1 and enters it at hour index.
    // The last bill, ZJHX-1, therefore falls on 2026-03-21 and is the newest, and 19.125 checks
    // the rounding of the amount.
    static const QList<Bill> list = {
        {"B_Ginorder", "CGDD-1", "", "V001", "Totsum", 100, "", ""},
        {"B_Goodsin", "CGRK-1", "", "V001", "Totsum", 200, "", ""},
        {"B_Ginback", "CGTH-1", "", "V002", "Totsum", 30, "", ""},
        {"B_Goutorder", "XSDD-1", "K001", "", "Totsum", 110, "", ""},
        {"B_Goodsout", "XSCK-1", "K002", "", "Totsum", 220, "", ""},
        {"B_Goutback", "XSTH-1", "K003", "", "Totsum", 33, "", ""},
        {"B_othGoodsout", "QTCK-1", "K001", "V002", "Totsum", 44, "outtype", "领用出库"},
        {"B_othGoodsin", "QTRK-1", "", "V001", "Totsum", 55, "intype", "赠送入库"},
        {"B_OthGoodsPD", "CKPD-1", "", "", "Moresum", 6, "", ""},
        {"B_othGoodsDB", "CKDB-1", "", "", "Difsum", 7, "DBtype", "异价调拨"},
        {"B_othGoodstj", "SPTJ-1", "", "", "Totsum", 8, "", ""},
        {"B_Pay", "JHFK-1", "", "V001", "Paysum", 300, "PayType", "付款"},
        {"B_Get", "XSSK-1", "K001", "", "Getsum", 400, "GetType", "收款"},
        {"B_Othpay", "QTFK-1", "K003", "V002", "Paysum", 12, "", ""},
        {"B_Othget", "QTSK-1", "", "V002", "Getsum", 13, "", ""},
        {"B_Othfare", "FYZC-1", "", "", "Paysum", 14, "", ""},
        {"B_Cwbankdb", "ZJDB-1", "", "", "dbsum", 15, "", ""},
        {"B_Cwyfkchange", "YFTZ-1", "", "V002", "Tzsum", 16, "Tztype", "应付款增加"},
        {"B_Cwyskchange", "YSTZ-1", "K002", "", "Tzsum", 17, "Tztype", "应收款减少"},
        {"B_Cwzjchange", "ZJTZ-1", "", "", "Tzsum", 18, "Tztype", "资金增加"},
        {"B_othhx", "ZJHX-1", "K001", "", "hxsum", 19.125, "Hxtype", "预收冲应收"},
    };
    return list;
}

// Builds one insert per bill from parallel column and value lists, and stops at the first failing
// statement.
bool addBills(Fixture &f)
{
    // K001's name mixes upper case with a % sign, for the case-insensitive name search. K002 sits
    // in sub-class 0101 under 01.
    const QStringList setup = {
        "insert into T_khsort (Snum, Pnum, Sortname) values ('01','0','批发'), ('0101','01','二批'), ('02','0','零售')",
        "insert into T_kh (khnum, khname, snum, sortname) values ('K001','Alpha 50%','01','批发'), "
        "('K002','北方商行','0101','二批'), ('K003','零售客户','02','零售')",
        "insert into T_gysSort (Snum, Pnum, Sortname) values ('01','0','厂家'), ('02','0','批发商')",
        "insert into T_gys (gysnum, gysname, snum, sortname) values ('V001','一号厂','01','厂家'), "
        "('V002','二号批发','02','批发商')",
        "insert into T_Employee (ygnum, ygname) values ('YG01','张三')",
        "insert into T_Dept (bmnum, bmname) values ('BM01','销售部')",
    };
    for (const QString &s : setup)
        if (!f.exec(s))
            return false;
    for (int i = 0; i < bills().size(); ++i) {
        const Bill &b = bills()[i];
        QStringList columns{"Billnum", "Billdate", "Indate", "czy", "pjnum", b.sumColumn};
        // Index 0 gives 2026-03-01 and index 20 gives 2026-03-21; zero padding keeps the dates
        // comparable as text.
        const QString day = QStringLiteral("2026-03-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        // Entered in member order, each an hour after the one before.
        QVariantList values{b.number, day, QStringLiteral("2026-04-01 %1:00:00").arg(i, 2, 10, QLatin1Char('0')),
                            b.number == "QTSK-1" ? "王五" : "Admin", b.number == "CGRK-1" ? "PJ-77" : "", b.sum};
        // These tables also get a party column when the bill has no party. QTRK-1 and QTSK-1 store
        // an empty khnum, and ZJHX-1 stores an empty gysnum. The mapping must then show no party
        // and no class.
        const bool withCustomer = !b.customer.isEmpty() || b.table == "B_othGoodsin" || b.table == "B_Othget"
                                  || b.table == "B_othhx";
        const bool withSupplier = !b.supplier.isEmpty() || b.table == "B_othGoodsout" || b.table == "B_othhx";
        if (withCustomer) {
            columns << "khnum";
            values << b.customer;
        }
        if (withSupplier) {
            columns << "gysnum";
            values << b.supplier;
        }
        if (!b.typeColumn.isEmpty()) {
            columns << b.typeColumn;
            values << b.type;
        }
        // Only these two bills carry a handler and a department, which the handler-and-department
        // condition relies on.
        if (b.number == "XSCK-1" || b.number == "CKPD-1") {
            columns << "ygnum" << "bmnum";
            values << "YG01" << "BM01";
        }
        if (b.table == "B_OthGoodsPD") { // the stock value is not the stock-take's amount
            columns << "Totsum";
            values << 999;
        }
        // One placeholder per column; the values bind by position.
        QStringList marks;
        for (int k = 0; k < columns.size(); ++k)
            marks << "?";
        if (!f.exec(QString("insert into %1 (%2) values (%3)").arg(b.table, columns.join(','), marks.join(',')), values))
            return false;
    }
    // Either side of the month.
    return f.exec("insert into B_Goodsout (Billnum, Billdate, Indate, khnum, Totsum) values "
                  "('XSCK-0','2026-02-28','2026-04-02 00:00:00','K001',1)")
           && f.exec("insert into B_Get (Billnum, Billdate, Indate, khnum, Getsum) values "
                     "('XSSK-2','2026-04-01','2026-04-02 01:00:00','K001',2)");
}

// The whole of March 2026 over every category. Each test starts from it and changes only what it
// checks.
ReportConditions march()
{
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    c.kind = BillCentreAllCategories;
    return c;
}

// The bill numbers the statement lists, in its order.
// The window's values go through the window's own mapping to the report's
// conditions (a category without a kind takes its kinds).
ReportStatement statementOf(const ReportConditions &w)
{
    // The fields are passed in billCentreConditions' parameter order, so a category without a kind
    // takes all its kinds.
    const ReportConditions c =
        billCentreConditions(w.start, w.end, w.kind, w.subKind, w.billNumber, w.customerName, w.supplierName,
                             w.customerClass, w.supplierClass, w.handler, w.department, w.operatorName);
    return reportStatement(billCentreReport(), c, {2, 2, 2});
}

// A failed read returns a single "failed:" entry, so QCOMPARE prints the error.
QStringList billsOf(const ReportConditions &c)
{
    const ReportStatement st = statementOf(c);
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList numbers;
    for (int r = 0; r < q.recordCount(); ++r)
        numbers << q.value(r, "Fbillnum").toString();
    return numbers;
}

} // namespace

void tst_BillCentre::initTestCase()
{
    m_fixture = std::make_unique<Fixture>();
    QVERIFY(m_fixture->open());
    QVERIFY(addBills(*m_fixture));
}

void tst_BillCentre::cleanupTestCase() { m_fixture.reset(); }

void tst_BillCentre::memberViewsHaveTheirColumns_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("columns");
    // Every member view shares these columns; customer and supplier columns are added by the
    // parties the view takes.
    const QStringList common{"Billdate", "Billnum", "zy", "ygname", "bmname", "czy", "pjnum", "Indate"};
    const QStringList customer{"khnum", "khname", "khsortnum", "khsort"};
    const QStringList supplier{"gysnum", "gysname", "gyssortnum", "gyssort"};
    QTest::newRow("Q_Ginorder") << "Q_Ginorder" << common + supplier + QStringList{"Totsum"};
    QTest::newRow("Q_Goodsin") << "Q_Goodsin" << common + supplier + QStringList{"Totsum"};
    QTest::newRow("Q_Ginback") << "Q_Ginback" << common + supplier + QStringList{"Totsum"};
    QTest::newRow("Q_Goutorder") << "Q_Goutorder" << common + customer + QStringList{"Totsum"};
    QTest::newRow("Q_Goodsout") << "Q_Goodsout" << common + customer + QStringList{"Totsum"};
    QTest::newRow("Q_Goutback") << "Q_Goutback" << common + customer + QStringList{"Totsum"};
    QTest::newRow("Q_othGoodsout") << "Q_othGoodsout" << common + customer + supplier + QStringList{"outtype", "Totsum"};
    QTest::newRow("Q_othGoodsin") << "Q_othGoodsin" << common + customer + supplier + QStringList{"intype", "Totsum"};
    QTest::newRow("Q_ckpd") << "Q_ckpd" << common + QStringList{"Moresum"};
    QTest::newRow("Q_othGoodsdb") << "Q_othGoodsdb" << common + QStringList{"DBtype", "Difsum"};
    QTest::newRow("Q_othGoodstj") << "Q_othGoodstj" << common + QStringList{"Totsum"};
    QTest::newRow("Q_Pay") << "Q_Pay" << common + supplier + QStringList{"PayType", "Paysum"};
    QTest::newRow("Q_Get") << "Q_Get" << common + customer + QStringList{"GetType", "Getsum"};
    QTest::newRow("Q_othPay") << "Q_othPay" << common + customer + supplier + QStringList{"Paysum"};
    QTest::newRow("Q_othget") << "Q_othget" << common + customer + supplier + QStringList{"Getsum"};
    QTest::newRow("Q_othfare") << "Q_othfare" << common + QStringList{"Paysum"};
    QTest::newRow("Q_Cwbankdb") << "Q_Cwbankdb" << common + QStringList{"dbsum"};
    QTest::newRow("Q_CwYfkchange") << "Q_CwYfkchange" << common + supplier + QStringList{"Tztype", "Tzsum"};
    QTest::newRow("Q_CwYskchange") << "Q_CwYskchange" << common + customer + QStringList{"Tztype", "Tzsum"};
    QTest::newRow("Q_Cwzjchange") << "Q_Cwzjchange" << common + QStringList{"Tztype", "Tzsum"};
    QTest::newRow("Q_othhx") << "Q_othhx" << common + customer + supplier + QStringList{"Hxtype", "hxsum"};
    // The union view renames everything with an F prefix, and the mapping tests read those names.
    QTest::newRow("Q_FindAllbill") << BillCentreView
                                   << QStringList{"FBilldate", "Fbillnum", "Fkhnum", "Fkh", "Fgysnum", "Fgys",
                                                  "Fkhsortnum", "fkhsort", "fgyssortnum", "Fgyssort", "Fbilltype",
                                                  "Flisttype", "Fsum", "Fzy", "Fyg", "Fbm", "Fczy", "Fpjnum", "indate"};
    // The line views are checked only for the header-derived columns that
    // lineViewsCarryHeaderColumns also reads.
    QTest::newRow("Q_Ginbacklist") << "Q_Ginbacklist" << QStringList{"gyssortnum", "gyssort", "Billpaynum"};
    QTest::newRow("Q_Goodsoutlist") << "Q_Goodsoutlist" << QStringList{"Totsum", "yhje", "khsortnum"};
}

void tst_BillCentre::memberViewsHaveTheirColumns()
{
    QFETCH(QString, view);
    QFETCH(QStringList, columns);
    // limit 0 returns no rows but still reports the column names; an empty problem text means
    // every expected column is there.
    const QString problem = columnsProblem("select * from " + view + " limit 0", {}, columns);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_BillCentre::everyMemberMapsItsColumns_data()
{
    QTest::addColumn<QString>("bill");
    // The fields are joined by "|", and an absent party leaves two empty fields.
    QTest::addColumn<QString>("expected"); // kind|sub-type|amount|customer|class|supplier|class
    QTest::newRow("purchase order") << "CGDD-1" << "采购订单||100|||一号厂|01";
    QTest::newRow("purchase-in") << "CGRK-1" << "采购入库单||200|||一号厂|01";
    QTest::newRow("purchase return") << "CGTH-1" << "采购退货单||30|||二号批发|02";
    QTest::newRow("sales order") << "XSDD-1" << "销售订单||110|Alpha 50%|01||";
    QTest::newRow("sales-out") << "XSCK-1" << "销售出库单||220|北方商行|0101||";
    QTest::newRow("sales return") << "XSTH-1" << "销售退货单||33|零售客户|02||";
    QTest::newRow("other stock-out") << "QTCK-1" << "其他出库单|领用出库|44|Alpha 50%|01|二号批发|02";
    // The empty khnum stored for QTRK-1 maps to an empty customer and class.
    QTest::newRow("other stock-in without customer") << "QTRK-1" << "其他入库单|赠送入库|55|||一号厂|01";
    // The stock-take's Totsum of 999 must not appear; Fsum comes from Moresum.
    QTest::newRow("stock-take: its surplus, not its stock value") << "CKPD-1" << "库存盘点单||6||||";
    QTest::newRow("transfer") << "CKDB-1" << "仓库调拨单|异价调拨|7||||";
    QTest::newRow("price adjustment") << "SPTJ-1" << "商品调价单||8||||";
    QTest::newRow("payment") << "JHFK-1" << "付款单|付款|300|||一号厂|01";
    QTest::newRow("receipt") << "XSSK-1" << "收款单|收款|400|Alpha 50%|01||";
    QTest::newRow("other payment") << "QTFK-1" << "其他付款单||12|零售客户|02|二号批发|02";
    QTest::newRow("other receipt") << "QTSK-1" << "其他收款单||13|||二号批发|02";
    QTest::newRow("fee") << "FYZC-1" << "费用单||14||||";
    QTest::newRow("fund transfer") << "ZJDB-1" << "资金调拨单||15||||";
    QTest::newRow("payable adjustment") << "YFTZ-1" << "应付款调整|应付款增加|16|||二号批发|02";
    QTest::newRow("receivable adjustment") << "YSTZ-1" << "应收款调整|应收款减少|17|北方商行|0101||";
    QTest::newRow("fund adjustment") << "ZJTZ-1" << "资金调整|资金增加|18||||";
    // The stored 19.125 appears as 19.12.
    QTest::newRow("write-off, amount rounded") << "ZJHX-1" << "核销单|预收冲应收|19.12|Alpha 50%|01||";
}

void tst_BillCentre::everyMemberMapsItsColumns()
{
    QFETCH(QString, bill);
    QFETCH(QString, expected);
    // The bill number narrows the month to exactly one row.
    ReportConditions c = march();
    c.billNumber = bill;
    const ReportStatement st = statementOf(c);
    SqlQuery q;
    QVERIFY2(q.open(st.sql, st.params), qPrintable(q.lastError()));
    QCOMPARE(q.recordCount(), 1);
    QStringList cells;
    for (const char *field : {"Fbilltype", "Flisttype", "Fsum", "Fkh", "Fkhsortnum", "Fgys", "fgyssortnum"})
        cells << q.text(field);
    QCOMPARE(cells.join('|'), expected);
}

void tst_BillCentre::conditionsFindTheirBills_data()
{
    QTest::addColumn<CentreSetter>("set");
    QTest::addColumn<QStringList>("expected"); // in any order
    using C = ReportConditions &;
    QStringList all;
    for (const Bill &b : bills())
        all << b.number;
    // All 21 member bills, and neither XSCK-0 (2026-02-28) nor XSSK-2 (2026-04-01).
    QTest::newRow("all kinds, both end days, nothing beyond") << CentreSetter([](C) {}) << all;
    QTest::newRow("one category without a kind: all of its kinds")
        << CentreSetter([](C c) { c.kind = "销售管理"; }) << QStringList{"XSDD-1", "XSCK-1", "XSTH-1"};
    QTest::newRow("one kind") << CentreSetter([](C c) {
        c.kind = "销售管理";
        c.subKind = "销售出库单";
    }) << QStringList{"XSCK-1"};
    QTest::newRow("write-off") << CentreSetter([](C c) {
        c.kind = "资金管理";
        c.subKind = "核销单";
    }) << QStringList{"ZJHX-1"};
    // The number condition also matches pjnum, and only CGRK-1 has PJ-77.
    QTest::newRow("document number") << CentreSetter([](C c) { c.billNumber = "PJ-77"; }) << QStringList{"CGRK-1"};
    QTest::newRow("bill number, case aside") << CentreSetter([](C c) { c.billNumber = "xsck-1"; })
                                             << QStringList{"XSCK-1"};
    // Only the whole number matches, not a part of it.
    QTest::newRow("a part of a number matches nothing") << CentreSetter([](C c) { c.billNumber = "XSCK"; })
                                                        << QStringList{};
    QTest::newRow("a bill outside the dates is not found by number")
        << CentreSetter([](C c) { c.billNumber = "XSCK-0"; }) << QStringList{};
    // K001's four bills. The lower-case search finds the mixed-case name.
    QTest::newRow("customer name, case aside") << CentreSetter([](C c) { c.customerName = "alpha 50%"; })
                                               << QStringList{"XSDD-1", "QTCK-1", "XSSK-1", "ZJHX-1"};
    // K001 (class 01) has XSDD-1, QTCK-1, XSSK-1 and ZJHX-1; K002 (class 0101) has XSCK-1 and
    // YSTZ-1. K003 is in class 02, and QTRK-1 and QTSK-1 have empty codes.
    QTest::newRow("customer class takes its sub-classes; bills without a customer never match")
        << CentreSetter([](C c) { c.customerClass = "01"; })
        << QStringList{"XSDD-1", "XSCK-1", "QTCK-1", "XSSK-1", "YSTZ-1", "ZJHX-1"};
    // A % is not a wildcard here, and no class code is "%".
    QTest::newRow("a class code's % is a character") << CentreSetter([](C c) { c.customerClass = "%"; })
                                                     << QStringList{};
    // These are every bill with V002 as supplier.
    QTest::newRow("supplier name") << CentreSetter([](C c) { c.supplierName = "二号批发"; })
                                   << QStringList{"CGTH-1", "QTCK-1", "QTFK-1", "QTSK-1", "YFTZ-1"};
    // These are every bill with V001, whose class is 01.
    QTest::newRow("supplier class") << CentreSetter([](C c) { c.supplierClass = "01"; })
                                    << QStringList{"CGDD-1", "CGRK-1", "QTRK-1", "JHFK-1"};
    QTest::newRow("handler and department") << CentreSetter([](C c) {
        c.handler = "张三";
        c.department = "销售部";
    }) << QStringList{"XSCK-1", "CKPD-1"};
    // QTSK-1 is the only bill not entered by Admin.
    QTest::newRow("operator") << CentreSetter([](C c) { c.operatorName = "王五"; }) << QStringList{"QTSK-1"};
    // QTRK-1 is the only other stock-in, and it has no customer, so adding the class condition
    // leaves nothing.
    QTest::newRow("kind and customer class together") << CentreSetter([](C c) {
        c.kind = "仓库管理";
        c.subKind = "其他入库单";
        c.customerClass = "01";
    }) << QStringList{};
    // 2026-03-21 is the day of index 20, ZJHX-1.
    QTest::newRow("one day") << CentreSetter([](C c) { c.start = c.end = QDate(2026, 3, 21); })
                             << QStringList{"ZJHX-1"};
}

void tst_BillCentre::conditionsFindTheirBills()
{
    QFETCH(CentreSetter, set);
    QFETCH(QStringList, expected);
    ReportConditions c = march();
    set(c);
    QStringList found = billsOf(c);
    // Both lists are sorted, because this test checks which bills are found, not their order.
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

// Every kind the dialog offers selects its own bill and no other: the list's
// texts are the union's.
void tst_BillCentre::everyOfferedKindFindsItsBill()
{
    // Holds the bill each kind found; a repeat would mean two kinds select the same bill.
    QSet<QString> seen;
    for (const QString &category : billCentreCategories()) {
        for (const QString &kind : billCentreKinds(category)) {
            ReportConditions c = march();
            c.kind = category;
            c.subKind = kind;
            const QStringList found = billsOf(c);
            QVERIFY2(found.size() == 1, qPrintable(kind + ": " + found.join(',')));
            QVERIFY2(!seen.contains(found.first()), qPrintable(kind));
            seen.insert(found.first());
        }
    }
    // 21 distinct bills, so every member of the union is reachable from the dialog's lists.
    QCOMPARE(seen.size(), bills().size());
}

void tst_BillCentre::newestEnteredFirst()
{
    QStringList expected;
    // Prepending reverses the entry order: ZJHX-1 (hour 20) comes first and CGDD-1 (hour 0) last.
    for (const Bill &b : bills())
        expected.prepend(b.number);
    QCOMPARE(billsOf(march()), expected);
}

// SQLite takes the outer date range into every arm of the union: each
// header table is searched through its own date index, none is scanned.
void tst_BillCentre::monthSearchesEachDateIndex()
{
    // The class and number conditions are in the plan too. The date range must still be what each
    // arm searches on.
    ReportConditions c = march();
    c.customerClass = "01";
    c.billNumber = "X";
    const ReportStatement st = statementOf(c);
    SqlQuery plan;
    QVERIFY2(plan.open("explain query plan " + st.sql, st.params), qPrintable(plan.lastError()));
    QStringList details;
    for (int i = 0; i < plan.recordCount(); ++i)
        details << plan.value(i, "detail").toString();
    const QString text = details.join('\n');
    // Captures the header table name in front of _billdate in the index name, for an index
    // searched on a two-sided date range.
    static const QRegularExpression search(
        "SEARCH \\w+ USING (?:COVERING )?INDEX (B_\\w+?)_billdate\\w* \\(billdate>\\? AND billdate<\\?\\)",
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> searched;
    for (auto it = search.globalMatch(text); it.hasNext();)
        searched.insert(it.next().captured(1).toLower());
    QSet<QString> headers;
    for (const Bill &b : bills())
        headers.insert(b.table.toLower());
    // Equal sets: every header table is searched through its date index, with none missing and
    // none extra.
    QCOMPARE(searched, headers);
    QVERIFY2(!text.contains(QRegularExpression("SCAN (H|B_\\w+)\\b")), qPrintable(text));
}

void tst_BillCentre::lineViewsCarryHeaderColumns()
{
    Fixture &f = *m_fixture;
    // The header values are set first so the line views can be shown to pick them up.
    QVERIFY(f.exec("update B_Goodsout set yhje = 5 where Billnum = 'XSCK-1'"));
    QVERIFY(f.exec("update B_Ginback set Billpaynum = 'JHFK-9' where Billnum = 'CGTH-1'"));
    QVERIFY(f.exec("insert into B_GoodsOutList (Billnum, Rownum, goodsnum) values ('XSCK-1', 1, 'G1')"));
    QVERIFY(f.exec("insert into B_GinbackList (Billnum, Rownum, goodsnum) values ('CGTH-1', 1, 'G1')"));
    // f.rows joins the fields with "|". 0101 is K002's class, reached through the header.
    QCOMPARE(f.rows("select Totsum, yhje, khsortnum from Q_Goodsoutlist where Billnum = 'XSCK-1'"), "220|5|0101");
    QCOMPARE(f.rows("select gyssortnum, gyssort, Billpaynum from Q_Ginbacklist where Billnum = 'CGTH-1'"),
             "02|批发商|JHFK-9");
    // Removes the line rows; the header updates stay.
    QVERIFY(f.exec("delete from B_GoodsOutList"));
    QVERIFY(f.exec("delete from B_GinbackList"));
}

void tst_BillCentre::parties_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<BillCentreParties>("expected");
    // The four combinations of customer and supplier.
    const BillCentreParties both{true, true}, customer{true, false}, supplier{false, true}, neither{false, false};
    QTest::newRow("all categories") << "所有类别" << "" << both;
    // One data row per sales kind, named after the kind.
    for (const QString &k : billCentreKinds("销售管理"))
        QTest::newRow(qPrintable(k)) << "销售管理" << k << customer;
    for (const QString &k : billCentreKinds("采购管理"))
        QTest::newRow(qPrintable(k)) << "采购管理" << k << supplier;
    for (const char *k : {"其他出库单", "其他入库单"})
        QTest::newRow(k) << "仓库管理" << k << both;
    for (const char *k : {"库存盘点单", "仓库调拨单", "商品调价单"})
        QTest::newRow(k) << "仓库管理" << k << neither;
    for (const char *k : {"付款单", "应付款调整"})
        QTest::newRow(k) << "资金管理" << k << supplier;
    for (const char *k : {"收款单", "应收款调整"})
        QTest::newRow(k) << "资金管理" << k << customer;
    for (const char *k : {"其他付款单", "其他收款单", "核销单"})
        QTest::newRow(k) << "资金管理" << k << both;
    for (const char *k : {"费用单", "资金调拨单", "资金调整"})
        QTest::newRow(k) << "资金管理" << k << neither;
}

void tst_BillCentre::parties()
{
    QFETCH(QString, category);
    QFETCH(QString, kind);
    QFETCH(BillCentreParties, expected);
    const BillCentreParties p = billCentreParties(category, kind);
    QCOMPARE(p.customer, expected.customer);
    QCOMPARE(p.supplier, expected.supplier);
}

void tst_BillCentre::texts()
{
    QCOMPARE(billCentreCategories(), (QStringList{"所有类别", "销售管理", "采购管理", "仓库管理", "资金管理"}));
    QVERIFY(billCentreKinds("所有类别").isEmpty());
    // Together with 3 sales, 3 purchase and 5 warehouse kinds, this makes the 21 kinds checked by
    // everyOfferedKindFindsItsBill.
    QCOMPARE(billCentreKinds("资金管理").size(), 10);
    QCOMPARE(billCentreQueryTypeText("所有类别", ""), QString("查询类型：所有类别"));
    QCOMPARE(billCentreQueryTypeText("资金管理", "费用单"), QString("查询类型：资金管理 -> 费用单"));
    QCOMPARE(reportCountText(billCentreReport(), 0), QString("共计：0张单据"));
    QCOMPARE(reportCountText(billCentreReport(), 21), QString("共计：21张单据"));
    // The two parts are joined by a run of spaces.
    QCOMPARE(billCentreBeforeGridLine("日期范围：2026-03-01至2026-03-31", "查询类型：所有类别"),
             QString("日期范围：2026-03-01至2026-03-31          查询类型：所有类别"));
    QCOMPARE(billCentreReport().printTitle, QString("单 据 查 询 "));
}

QTEST_MAIN(tst_BillCentre)
#include "tst_billcentre.moc"
