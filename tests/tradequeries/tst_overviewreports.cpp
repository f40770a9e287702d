// The receipt and payment overviews on a few bills: both descriptions
// prepare with all their conditions and walk the headers' date indexes;
// per bill its value, discount, what was settled (receipts or payments and,
// for sales-out and purchase-in, write-offs) and what is open, one row per
// bill however many lines settled it; the type combo, the bill number alone
// and the party class select; offscreen, a double-click on a bill is refused
// without the bill's run right and opens it with it.
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "reportchecks.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradebills/openbill.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/tradebillcommands.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/overviewreportwindows.h"

#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Each test reads the bills that initTestCase seeds. cleanupTestCase clears the bill opener before
// the main window and the fixture go, and the fixture, which holds the database, goes last.
class tst_OverviewReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyDescriptionPrepares_data();
    void everyDescriptionPrepares();
    void rows_data();
    void rows();
    void doubleClickOpensTheBill();

private:
    // The MDI main window, 1000 by 700 and shown, that the report window of the double-click test
    // opens in.
    std::unique_ptr<MdiMain> m_main;
    std::unique_ptr<Fixture> m_fixture;
};

namespace {

// May 2026 takes in every seeded bill but XSCK12, which is dated 1 June and so appears in no
// expected row; that checks the end bound.
ReportConditions may()
{
    ReportConditions c;
    c.start = QDate(2026, 5, 1);
    c.end = QDate(2026, 5, 31);
    return c;
}

QString number(const QVariant &v) { return QString::number(v.toDouble(), 'g', 12); }

} // namespace

void tst_OverviewReports::initTestCase()
{
    registerOverviewReportWindows();
    m_main = std::make_unique<MdiMain>(QSize(1000, 700));
    m_main->show();

    m_fixture = std::make_unique<Fixture>();
    QVERIFY(m_fixture->open());
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    // Worked figures: XSCK10 is 1000 less 50, settled 600 + 100 = 700, open 1000 - 50 - 700 = 250;
    // XSCK11 is settled 200 + 100 + 150 + 50 = 500, open 0; CGRK1 is 800, settled 300 paid + 100
    // written off = 400, open 400; CGTH1's -100 stays open.
    const QStringList rows = {
        "insert into T_khsort (Snum, Pnum, Sortname) values ('01','0','批发'), ('02','0','零售')",
        "insert into T_kh (khnum, khname, snum) values ('K1','甲','01'), ('K2','乙','02')",
        "insert into T_gys (gysnum, gysname, snum) values ('V1','供甲','01')",
        // XSCK10: 1000 less 50, receipts 600 and a write-off 100; XSCK11 (whose
        // document number reads XSCK10) settled by two receipts and two
        // write-offs; XSCK12 after the month.
        "insert into B_Goodsout (Billnum, Billdate, khnum, Totsum, yhje, zy, czy, pjnum) values "
        "('XSCK10','2026-05-03','K1',1000,50,'首单','Admin',''), ('XSCK11','2026-05-02','K2',500,null,'','Admin','XSCK10'), "
        "('XSCK12','2026-06-01','K1',70,0,'','Admin','')",
        // XSTH10 refunded in full; XSTH11 not refunded (a write-off line naming a
        // return settles nothing on it).
        "insert into B_Goutback (Billnum, Billdate, khnum, Totsum, czy) values "
        "('XSTH10','2026-05-04','K1',300,'Admin'), ('XSTH11','2026-05-05','K2',300,'Admin')",
        "insert into B_Getlist (Billnum, oldBillnum, ThisGet) values "
        "('SK1','XSCK10',600), ('SK2','XSCK11',200), ('SK3','XSCK11',100), ('SK4','XSTH10',-300)",
        "insert into B_othhxlist (billnum, oldbillnum, Thissum) values "
        "('HX1','XSCK10',100), ('HX2','XSCK11',150), ('HX3','XSCK11',50), ('HX4','XSTH11',40), ('HX5','CGRK1',100)",
        "insert into B_Goodsin (Billnum, Billdate, gysnum, Totsum, yhje, czy) values ('CGRK1','2026-05-06','V1',800,0,'Admin')",
        "insert into B_Ginback (Billnum, Billdate, gysnum, Totsum, czy) values ('CGTH1','2026-05-07','V1',100,'Admin')",
        "insert into B_Paylist (Billnum, oldBillnum, Thispay) values ('FK1','CGRK1',300)",
    };
    // A failing insert reports its own SQL, so a bad seed row names itself.
    for (const QString &s : rows)
        QVERIFY2(m_fixture->exec(s), qPrintable(s));
}

void tst_OverviewReports::cleanupTestCase()
{
    setBillOpener({});
    m_main.reset();
    m_fixture.reset();
}

void tst_OverviewReports::everyDescriptionPrepares_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("receipts") << OverviewReport::SalesReceipts;
    QTest::newRow("payments") << OverviewReport::PurchasePayments;
}

void tst_OverviewReports::everyDescriptionPrepares()
{
    QFETCH(QString, caption);
    const ReportDescription *r = findReport(caption);
    QVERIFY(r);
    // Kind -1 to 2 covers no type chosen, both kinds and each single kind. everyConditionSet fills
    // every condition, so each optional clause is both prepared and executed with its bound
    // values.
    for (int kind = -1; kind <= 2; ++kind) {
        ReportConditions c = everyConditionSet();
        c.kindIndex = kind;
        const ReportStatement st = reportStatement(*r, c, {2, 2, 2});
        QSqlQuery q(connection());
        QVERIFY2(q.prepare(st.sql), qPrintable(st.sql + "\n" + q.lastError().text()));
        for (const QVariant &v : st.params)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    const ReportStatement st = reportStatement(*r, may(), {2, 2, 2});
    QSet<QString> names;
    // The check passes only on an empty text; whatever text columnsProblem returns becomes the
    // failure message.
    const QString problem = columnsProblem(st, gridFields(*r), &names);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // A month walks both bill headers' date indexes; the settled sums are
    // found per bill through the oldBillnum indexes.
    SqlQuery plan;
    QVERIFY(plan.open("explain query plan " + st.sql, st.params));
    QStringList details;
    for (int i = 0; i < plan.recordCount(); ++i)
        details << plan.value(i, "detail").toString();
    const QString text = details.join('\n');
    // At least two date-range searches on the alias H, one for each bill header table the report
    // unions.
    QVERIFY2(text.count(QRegularExpression("SEARCH H USING (COVERING )?INDEX \\w+_Billdate\\w* \\(Billdate>\\? AND Billdate<\\?\\)")) >= 2,
             qPrintable(text));
    // No full scan of the aliases H or L or of any B_ table may appear anywhere in the plan.
    QVERIFY2(!text.contains(QRegularExpression("SCAN (H|L|B_\\w+)\\b")), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("USING INDEX \\w+_oldBillnum \\(oldBillnum=\\?\\)", QRegularExpression::CaseInsensitiveOption)),
             qPrintable(text));
}

void tst_OverviewReports::rows_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QString>("partyClass");
    QTest::addColumn<QStringList>("rows"); // bill type party value discount settled open
    const QString in = OverviewReport::SalesReceipts;
    // Ordered by bill date: XSCK11 of 2 May comes before XSCK10 of 3 May. Returns are negative,
    // and XSTH11 stays open at -300 because HX4's 40 settles nothing on it.
    const QStringList all = {"XSCK11 销售出库 乙 500 0 500 0", "XSCK10 销售出库 甲 1000 50 700 250",
                             "XSTH10 销售退货 甲 -300 0 -300 0", "XSTH11 销售退货 乙 -300 0 0 -300"};
    QTest::newRow("both kinds, by date") << in << 0 << "" << "" << all;
    // Kind -1 and kind 0 must give the same four rows.
    QTest::newRow("no type chosen") << in << -1 << "" << "" << all;
    QTest::newRow("sales-out only") << in << 1 << "" << "" << all.mid(0, 2);
    QTest::newRow("returns only") << in << 2 << "" << "" << all.mid(2);
    // all[1] is XSCK10; XSCK11, whose document number is XSCK10, must not match.
    QTest::newRow("the bill number alone, not the document number")
        << in << 0 << "XSCK10" << "" << QStringList{all[1]};
    // Class 01 holds only K1 (甲), so only its sale XSCK10 and its return XSTH10 remain.
    QTest::newRow("customer class") << in << 0 << "" << "01" << QStringList{all[1], all[2]};
    QTest::newRow("payments") << OverviewReport::PurchasePayments << 0 << "" << ""
                              << QStringList{"CGRK1 采购入库 供甲 800 0 400 400", "CGTH1 采购退货 供甲 -100 0 0 -100"};
    // Supplier class 01 with kind 2 keeps only the purchase return.
    QTest::newRow("payments, supplier class, returns")
        << OverviewReport::PurchasePayments << 2 << "" << "01" << QStringList{"CGTH1 采购退货 供甲 -100 0 0 -100"};
}

void tst_OverviewReports::rows()
{
    QFETCH(QString, caption);
    QFETCH(int, kind);
    QFETCH(QString, bill);
    QFETCH(QString, partyClass);
    QFETCH(QStringList, rows);
    const bool sales = caption == OverviewReport::SalesReceipts;
    ReportConditions c = may();
    c.kindIndex = kind;
    c.billNumber = bill;
    (sales ? c.customerClass : c.supplierClass) = partyClass;
    const ReportStatement st = reportStatement(*findReport(caption), c, {2, 2, 2});
    SqlQuery q;
    QVERIFY2(q.open(st.sql, st.params), qPrintable(q.lastError()));
    QStringList got;
    // Rows are collected in query order, so the comparison checks the order as well as the
    // figures.
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells{q.value(r, "billnum").toString(), q.value(r, "billtype").toString(),
                          q.value(r, sales ? "khname" : "gysname").toString()};
        // The value and settled columns are named differently in the two reports; the discount and
        // open columns are shared.
        for (const char *f : {sales ? "outsums" : "Insums", "yhsums", sales ? "getsums" : "paysums", "yesums"})
            cells << number(q.value(r, f));
        got << cells.join(' ');
    }
    QCOMPARE(got, rows);
}

void tst_OverviewReports::doubleClickOpensTheBill()
{
    ScriptedPrompter p;
    registerTradeBillCommands();
    // Routes the grid's double-click to OpenBillByNumber; it is cleared again at the end of this
    // test and in cleanupTestCase.
    setBillOpener([](const QString &window, const QString &number) { OpenBillByNumber(window, number); });
    ReportConditions c = may();
    // Sales-out only gives two rows, XSCK11 and then XSCK10, so row 1 is XSCK10.
    c.kindIndex = 1;
    auto *w = qobject_cast<TFindxs_GetListfrm *>(ShowSalesReceiptOverviewReport("mainfrm", c));
    QVERIFY(w);
    QCOMPARE(w->Label2->text(), QString("销售收款一览表"));
    QCOMPARE(w->Label3->text(), QString("共计：2 条数据"));
    QCOMPARE(w->DBGridEh1->value(1, "billnum").toString(), QString("XSCK10"));

    // 'ㄨ' in IsRun withdraws the run right for the sales-out bill; '√' gives it back below.
    QVERIFY(m_fixture->exec("update UserMod set IsRun = 'ㄨ' where Modname = '销售出库单'"));
    p.clear(); // the query's wait notice
    doubleClickRow(w->DBGridEh1, 1);
    QCOMPARE(p.texts(), QStringList{"您无权操作该功能！"});
    // The refused double-click leaves no sales-out bill window.
    QVERIFY(!Bill_goodsoutfrm);

    QVERIFY(m_fixture->exec("update UserMod set IsRun = '√' where Modname = '销售出库单'"));
    doubleClickRow(w->DBGridEh1, 1);
    QVERIFY(Bill_goodsoutfrm);
    QCOMPARE(Bill_goodsoutfrm->Billnum->text(), QString("XSCK10"));
    delete Bill_goodsoutfrm.data();
    setBillOpener({});

    // The dialog: the bill number captioned as such, the type combo empty first.
    TFindxs_GetListcontfrm dialog;
    QCOMPARE(dialog.windowTitle(), QString("销售收款一览表"));
    QCOMPARE(dialog.PBillnum->findChild<QLabel *>()->text(), QString("单据编号："));
    QCOMPARE(dialog.billtype->count(), 3);
    QCOMPARE(dialog.billtype->currentIndex(), 0);
    QCOMPARE(dialog.billtype->itemText(2), QString("销售退货单"));
    dialog.billtype->setCurrentIndex(2);
    QCOMPARE(dialog.conditions().kindIndex, 2);
    TFindCg_PayListcontfrm payDialog;
    QCOMPARE(payDialog.billtype->itemText(1), QString("采购入库单"));
    // The payments dialog shows the supplier panel.
    QVERIFY(!payDialog.Pgys->isHidden());
    // The print title is compared exactly, trailing blank included.
    QCOMPARE(findReport(OverviewReport::PurchasePayments)->printTitle, QString("采购付款一览表 "));
}

QTEST_MAIN(tst_OverviewReports)
#include "tst_overviewreports.moc"
