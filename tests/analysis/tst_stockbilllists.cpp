// The stock-bill line lists over a small set of bills written directly:
// every description prepares, a month walks a bill-date index, each type,
// warehouse and class condition selects the lines worked out by hand, the
// extra columns round to their own decimals; offscreen, the dialogs hand
// their own controls on and a line opens its bill, refused without the
// bill window's run right.
#include "analysis/stockbilllists.h"
#include "analysis/windows/analysiscommands.h"
#include "analysis/windows/stockbilllistwindows.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "stockfundbills/windows/bill_goodsothoutfrm.h"
#include "stockfundbills/windows/stockfundbillcommands.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradebills/openbill.h"
#include "tradequeries/reportchecks.h"
#include "tradequeries/salesreports.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// All tests share the bills written once in initTestCase.
class tst_StockBillLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void descriptionsPrepare_data();
    void descriptionsPrepare();
    void monthSearchesBilldateIndex_data();
    void monthSearchesBilldateIndex();
    void conditionsSelect_data();
    void conditionsSelect();
    void figuresRoundToTheirDecimals_data();
    void figuresRoundToTheirDecimals();
    void dialogsHandTheirControlsOn();
    void lineOpensItsBillWithTheRunRight();

private:
    // Created once for the run. No test writes bills, apart from the right changes in the last
    // test, which it reverts only for OtherOut.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// Quantity 1, price 3 and amount 2 places, the same counts initTestCase puts into the login
// context.
const ReportDecimals Decimals{1, 3, 2};

// Covers all of March, including both end days, which the out rows depend on.
ReportConditions march()
{
    ReportConditions c;
    c.start = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    return c;
}

// "key=value" settings over March: the mould's own conditions by name, any
// other key a field condition.
ReportConditions conditionsOf(const QStringList &settings)
{
    ReportConditions c = march();
    for (const QString &s : settings) {
        const QString key = s.section('=', 0, 0), value = s.section('=', 1);
        if (key == "bill")
            c.billNumber = value;
        else if (key == "goodsClass")
            c.goodsClass = value;
        else if (key == "customerClass")
            c.customerClass = value;
        else if (key == "supplierClass")
            c.supplierClass = value;
        else if (key == "warehouse")
            c.warehouse = value;
        else if (key == "spec")
            c.spec = value;
        else
            c.values.insert(key, value);
    }
    return c;
}

// The rows of a report as "billnum goodsnum", in the report's order.
QStringList linesOf(const QString &caption, const ReportConditions &c, const QStringList &fields = {"billnum", "goodsnum"})
{
    const ReportStatement st = reportStatement(*findReport(caption), c, Decimals);
    SqlQuery q;
    if (!q.open(st.sql, st.params))
        return {"failed: " + q.lastError()};
    QStringList lines;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields) {
            const QVariant v = q.value(r, field);
            // Doubles are printed with 12 significant digits, so 2.3 prints as "2.3" and 1 as "1",
            // matching the expected strings.
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString());
        }
        lines << cells.join(' ');
    }
    return lines;
}

// Flushes deferred deletes after closing so that the window objects are gone before the next test.
void closeWindows()
{
    mainMdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two goods in two classes, two warehouses, a customer and a supplier in
// their classes; then one or two bills of each kind, dated in and around March.
bool addBills(Fixture &f)
{
    const QStringList sql = {
        "insert into T_GoodsSort (Snum, Pnum, Sortname) values ('01','0','饮料'), ('0101','01','汽水'), "
        "('02','0','食品')",
        "insert into T_Goods (Goodsnum, Goodsname, spec, units, snum, sortname) values "
        "('G1','可乐','330ml','瓶','0101','汽水'), ('G2','饼干','200g','包','02','食品')",
        "insert into T_Storage (cknum, ckname) values ('CK01','主仓库'), ('CK02','分仓库')",
        "insert into T_kh (khnum, khname, snum) values ('K1','华联','0101')",
        "insert into T_gys (gysnum, gysname, snum) values ('S1','可口','02')",
        "insert into T_Employee (ygnum, ygname) values ('Y1','张三')",
        "insert into T_Dept (bmnum, bmname) values ('B1','仓储部')",
        // Other stock-out: a customer's bill found by its document number too,
        // a supplier's on the last day, one in April.
        "insert into B_othGoodsout (billnum, billdate, khnum, gysnum, cknum, ygnum, bmnum, pjnum, outtype, czy) values "
        "('QTCK-001','2026-03-01','K1','','CK01','Y1','B1','PJ7','其他出库','Admin'), "
        "('QTCK-002','2026-03-31','','S1','CK02','','','','借出','Admin'), "
        "('QTCK-003','2026-04-01','K1','','CK01','','','','赠出','Admin')",
        "insert into B_othGoodsoutlist (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum) values "
        "('QTCK-001',1,'G1','CK01',2.345,1.0051,2.3571), ('QTCK-001',2,'G2','CK01',1,3,3), "
        "('QTCK-002',1,'G1','CK02',1,1,1), ('QTCK-003',1,'G1','CK01',1,1,1)",
        "insert into B_othGoodsin (billnum, billdate, khnum, gysnum, cknum, pjnum, intype, czy) values "
        "('QTRK-001','2026-03-15','','S1','CK01','','受赠','Admin'), "
        "('QTRK-002','2026-03-16','K1','','CK02','','借入','Admin')",
        "insert into B_othGoodsinlist (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum) values "
        "('QTRK-001',1,'G2','CK01',4,2,8), ('QTRK-002',1,'G1','CK02',1,1,1)",
        // Transfers both ways between the two warehouses.
        "insert into B_othGoodsDB (billnum, billdate, Outcknum, Incknum, DBtype, czy) values "
        "('CKDB-001','2026-03-10','CK01','CK02','同价调拨','Admin'), "
        "('CKDB-002','2026-03-11','CK02','CK01','异价调拨','Admin')",
        "insert into B_othGoodsdbList (Billnum, Rownum, goodsnum, outcknum, Incknum, DBtype, Quantity, Price, Unitsum, "
        "InPrice, InUnitsum) values "
        "('CKDB-001',1,'G1','CK01','CK02','同价调拨',2,1.5,3,1.5,3), "
        "('CKDB-002',1,'G2','CK02','CK01','异价调拨',1,2,2,2.55671,2.55671)",
        // A stock-take with a line counted right and a line short.
        "insert into B_OthGoodsPD (billnum, billdate, cknum, czy) values ('CKPD-001','2026-03-12','CK01','Admin')",
        "insert into B_OthGoodsPDList (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, PdQuan, PdPrice, "
        "MoreQuan, MoreUnitsum) values "
        "('CKPD-001',1,'G1','CK01',5,1,5,5,1,0,0), ('CKPD-001',2,'G2','CK01',3,3.014,9.042,2.46,3.014,-0.54,-1.5071)",
        "insert into B_othGoodstj (billnum, billdate, cknum, czy) values ('SPTJ-001','2026-03-15','CK01','Admin')",
        "insert into B_othGoodstjlist (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, NewPrice, NewUnitsum) "
        "values ('SPTJ-001',1,'G1','CK01',5,1,5,1.23456,6.1728)",
    };
    // The category rows go in before the bills that refer to them, so the joins in each list find
    // names and classes.
    for (const QString &s : sql)
        if (!f.exec(s))
            return false;
    return true;
}

} // namespace

void tst_StockBillLists::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addBills(*f));
    // These values match Decimals, so windows and direct statements round alike.
    loginContext().QtyDecimals = 1;
    loginContext().PriceDecimals = 3;
    loginContext().AmountDecimals = 2;
    // The list windows must be registered before openReportWindow or the Show functions can find
    // them.
    registerStockBillListWindows();

    m_main = std::make_unique<MdiMain>();
    QVERIFY(m_main->showActive());
}

void tst_StockBillLists::cleanupTestCase()
{
    m_main.reset();
    f.reset();
}

// One data row per list, carrying the caption and a basis column.
void tst_StockBillLists::descriptionsPrepare_data() { addDescriptionRows(stockBillLists()); }

void tst_StockBillLists::descriptionsPrepare()
{
    QFETCH(QString, caption);
    QFETCH(int, basis);
    // An empty problem string means the description prepares for that basis.
    const QString problem = descriptionProblem(*findReport(caption), basis, Decimals);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_StockBillLists::monthSearchesBilldateIndex_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("index");
    QTest::newRow("other stock-out") << StockBillList::OtherOut << "B_othGoodsout_billdate";
    QTest::newRow("other stock-in") << StockBillList::OtherIn << "B_othGoodsin_billdate";
    QTest::newRow("transfer") << StockBillList::Transfer << "B_othGoodsDB_billdate";
    QTest::newRow("stock-take") << StockBillList::StockTake << "B_OthGoodsPD_billdate";
    QTest::newRow("price adjustment") << StockBillList::PriceAdjust << "B_othGoodstj_billdate";
}

// Collects the detail column of SQLite's query plan. It then requires a SEARCH on the header
// table's billdate index with a range, and no step of any kind beginning with SCAN.
void tst_StockBillLists::monthSearchesBilldateIndex()
{
    // A month's lines come from the month's headers, never a pass over every line.
    QFETCH(QString, caption);
    QFETCH(QString, index);
    const ReportStatement st = reportStatement(*findReport(caption), march(), Decimals);
    SqlQuery q;
    QVERIFY(q.open("explain query plan " + st.sql, st.params));
    QStringList plan;
    for (int r = 0; r < q.recordCount(); ++r)
        plan << q.value(r, "detail").toString();
    const QRegularExpression search("SEARCH \\S+ USING INDEX " + index + " \\(billdate>\\? AND billdate<\\?\\)",
                                    QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!plan.filter(search).isEmpty(), qPrintable(plan.join('\n')));
    QVERIFY2(plan.filter(QRegularExpression("^SCAN")).isEmpty(), qPrintable(plan.join('\n')));
}

void tst_StockBillLists::conditionsSelect_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("lines"); // billnum goodsnum, by date
    const QString out = StockBillList::OtherOut, in = StockBillList::OtherIn, db = StockBillList::Transfer;
    // QTCK-001 on 03-01 has two lines and QTCK-002 falls on 03-31. QTCK-003 on 04-01 is outside
    // the month.
    QTest::newRow("out: every type, both end days, not April")
        << out << QStringList{} << QStringList{"QTCK-001 G1", "QTCK-001 G2", "QTCK-002 G1"};
    QTest::newRow("out: one type") << out << QStringList{"outtype=借出"} << QStringList{"QTCK-002 G1"};
    QTest::newRow("out: a type no bill has") << out << QStringList{"outtype=委托销售"} << QStringList{};
    // PJ7 is QTCK-001's document number, not its bill number, yet the bill condition finds it.
    QTest::newRow("out: the document number")
        << out << QStringList{"bill=PJ7"} << QStringList{"QTCK-001 G1", "QTCK-001 G2"};
    // K1's class 0101 lies under 01, so a parent class selects it.
    QTest::newRow("out: a customer sub-class under its class")
        << out << QStringList{"customerClass=01"} << QStringList{"QTCK-001 G1", "QTCK-001 G2"};
    QTest::newRow("out: supplier class") << out << QStringList{"supplierClass=02"} << QStringList{"QTCK-002 G1"};
    // G1 is in class 0101 under 01, so it is found on both bills. G2 in class 02 is not.
    QTest::newRow("out: goods class") << out << QStringList{"goodsClass=01"} << QStringList{"QTCK-001 G1", "QTCK-002 G1"};
    QTest::newRow("out: warehouse") << out << QStringList{"warehouse=分仓库"} << QStringList{"QTCK-002 G1"};
    QTest::newRow("in: every type") << in << QStringList{} << QStringList{"QTRK-001 G2", "QTRK-002 G1"};
    QTest::newRow("in: one type") << in << QStringList{"intype=借入"} << QStringList{"QTRK-002 G1"};
    QTest::newRow("in: an out type selects nothing") << in << QStringList{"intype=借出"} << QStringList{};
    // Each transfer line appears once even though it involves two warehouses.
    QTest::newRow("transfer: every line once") << db << QStringList{} << QStringList{"CKDB-001 G1", "CKDB-002 G2"};
    QTest::newRow("transfer: type") << db << QStringList{"dbtype=异价调拨"} << QStringList{"CKDB-002 G2"};
    // 主仓库 is CK01: CKDB-001 goes out of it and CKDB-002 comes into it.
    QTest::newRow("transfer: out-warehouse") << db << QStringList{"outckname=主仓库"} << QStringList{"CKDB-001 G1"};
    QTest::newRow("transfer: in-warehouse") << db << QStringList{"inckname=主仓库"} << QStringList{"CKDB-002 G2"};
    QTest::newRow("transfer: both warehouses")
        << db << QStringList{"outckname=分仓库", "inckname=主仓库"} << QStringList{"CKDB-002 G2"};
    // No transfer here goes from a warehouse to itself.
    QTest::newRow("transfer: the same warehouse both sides")
        << db << QStringList{"outckname=主仓库", "inckname=主仓库"} << QStringList{};
    // G1 counted 5 against 5 has a difference of 0 and is still listed.
    QTest::newRow("stock-take: a line without a difference too")
        << StockBillList::StockTake << QStringList{"warehouse=主仓库"} << QStringList{"CKPD-001 G1", "CKPD-001 G2"};
    QTest::newRow("stock-take: spec") << StockBillList::StockTake << QStringList{"spec=200g"} << QStringList{"CKPD-001 G2"};
    QTest::newRow("price adjustment: bill number")
        << StockBillList::PriceAdjust << QStringList{"bill=SPTJ-001"} << QStringList{"SPTJ-001 G1"};
    // SPTJ-001 is in CK01, so the other warehouse selects nothing.
    QTest::newRow("price adjustment: another warehouse")
        << StockBillList::PriceAdjust << QStringList{"warehouse=分仓库"} << QStringList{};
}

void tst_StockBillLists::conditionsSelect()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, lines);
    QCOMPARE(linesOf(caption, conditionsOf(settings)), lines);
}

void tst_StockBillLists::figuresRoundToTheirDecimals_data()
{
    // Decimals: quantity 1, price 3, amount 2.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("lines");
    // QTCK-001 G1: 2.345 becomes 2.3, 1.0051 becomes 1.005 and 2.3571 becomes 2.36. The G2 line is
    // already whole.
    QTest::newRow("other stock-out")
        << StockBillList::OtherOut << "QTCK-001" << QStringList{"quantity", "price", "Unitsum"}
        << QStringList{"2.3 1.005 2.36", "1 3 3"};
    // 2.55671 becomes 2.557 as a price and 2.56 as an amount.
    QTest::newRow("transfer: the in price and amount")
        << StockBillList::Transfer << "CKDB-002" << QStringList{"inprice", "inUnitsum"} << QStringList{"2.557 2.56"};
    // 2.46 counted becomes 2.5, the difference -0.54 becomes -0.5 and its amount -1.5071 becomes
    // -1.51.
    QTest::newRow("stock-take: counted, difference, its amount")
        << StockBillList::StockTake << "CKPD-001" << QStringList{"Pdquan", "MoreQuan", "MoreUnitsum"}
        << QStringList{"5 0 0", "2.5 -0.5 -1.51"};
    // 1.23456 becomes 1.235 and 6.1728 becomes 6.17.
    QTest::newRow("price adjustment: the new price and amount")
        << StockBillList::PriceAdjust << "SPTJ-001" << QStringList{"NewPrice", "NewUnitsum"}
        << QStringList{"1.235 6.17"};
}

void tst_StockBillLists::figuresRoundToTheirDecimals()
{
    QFETCH(QString, caption);
    QFETCH(QString, bill);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, lines);
    // The bill condition restricts each report to the one bill whose figures are checked.
    QCOMPARE(linesOf(caption, conditionsOf({"bill=" + bill}), fields), lines);
}

void tst_StockBillLists::dialogsHandTheirControlsOn()
{
    ScriptedPrompter p;
    // The stock-in dialog: its caption, its type label and list, the type chosen.
    whenModal<TFindCk_othoutcontfrm>([](TFindCk_othoutcontfrm *d) {
        QCOMPARE(d->windowTitle(), StockBillList::OtherIn);
        QCOMPARE(d->objectName(), QString("TFindCk_othoutcontfrm"));
        QCOMPARE(d->findChild<QFrame *>("Piotype")->findChild<QLabel *>()->text(), QString("入库类型："));
        QStringList items;
        for (int i = 0; i < d->iotype->count(); ++i)
            items << d->iotype->itemText(i);
        // The empty first item comes before the stock-in types.
        QCOMPARE(items, (QStringList{"", "其他入库", "受赠", "借入", "借出还入", "委销入库"}));
        d->sDate->setDate(QDate(2026, 3, 1));
        d->eDate->setDate(QDate(2026, 3, 31));
        // 借入 selects only QTRK-002.
        d->iotype->setCurrentText("借入");
        d->Btent->click();
    });
    QVERIFY(ShowOtherStockQuery("mainfrm", "in"));
    TReportfrm *w = openReportWindow(StockBillList::OtherIn);
    QVERIFY(w);
    QCOMPARE(w->objectName(), QString("TFindCk_othinlistfrm"));
    QCOMPARE(w->windowTitle(), StockBillList::OtherIn);
    QCOMPARE(w->Label2->text(), QString("其它入库查询"));
    QCOMPARE(w->Selzl->text(), QString("查看单据"));
    QCOMPARE(w->Label1->text(), QString("日期范围：2026-03-01 至 2026-03-31"));
    // QTRY_COMPARE waits until the grid has been filled rather than reading it at once.
    QTRY_COMPARE(w->DBGridEh1->rowCount(), 1);
    QCOMPARE(w->DBGridEh1->value(0, "billnum").toString(), QString("QTRK-002"));

    // The transfer dialog: the out-warehouse in the frame's row, the
    // in-warehouse in its own, the type.
    whenModal<TFindck_DBcontfrm>([](TFindck_DBcontfrm *d) {
        QCOMPARE(d->Pstock->findChild<QLabel *>()->text(), QString("调 出 仓："));
        QCOMPARE(d->btinck->toolTip(), QString("选择仓库"));
        QCOMPARE(d->dbtype->count(), 3);
        d->sDate->setDate(QDate(2026, 3, 1));
        d->eDate->setDate(QDate(2026, 3, 31));
        // The spaces around the warehouse name still match CK02.
        d->ck->setText(" 分仓库 ");
        d->inck->setText("主仓库");
        d->dbtype->setCurrentText("异价调拨");
        d->Btent->click();
    });
    QVERIFY(ShowStockTransferQuery("mainfrm"));
    w = openReportWindow(StockBillList::Transfer);
    QVERIFY(w);
    QTRY_COMPARE(w->DBGridEh1->rowCount(), 1);
    QCOMPARE(w->DBGridEh1->value(0, "billnum").toString(), QString("CKDB-002"));
    QCOMPARE(w->DBGridEh1->value(0, "outckname").toString(), QString("分仓库"));
    QCOMPARE(w->DBGridEh1->value(0, "inckname").toString(), QString("主仓库"));
    // Neither dialog showed a message.
    QCOMPARE(p.shownMessages(), QStringList{});
    closeWindows();
}

void tst_StockBillLists::lineOpensItsBillWithTheRunRight()
{
    ScriptedPrompter p;
    // OpenSettingsRow must succeed before the UserMod rows are changed below.
    QVERIFY(OpenSettingsRow());
    registerStockFundBillCommands();
    // Double-clicking a line opens bills through OpenBillByNumber.
    setBillOpener([](const QString &window, const QString &number) { OpenBillByNumber(window, number); });
    // From the menu, the run right of the list is asked first.
    registerAnalysisCommands();
    // Denies the run right for the OtherOut list, so the menu command is refused with a message.
    QVERIFY(f->exec("update UserMod set isRun='ㄨ' where Username='Admin' and Modname=?", {StockBillList::OtherOut}));
    QVERIFY(!RunCommand("N118"));
    QCOMPARE(p.shownMessages(), QStringList{"您无权操作该功能！"});
    // Restores the right before the list is opened directly.
    QVERIFY(f->exec("update UserMod set isRun='√' where Username='Admin' and Modname=?", {StockBillList::OtherOut}));

    TReportfrm *w = ShowOtherStockOutReport("mainfrm", march());
    QVERIFY(w);
    QCOMPARE(w->objectName(), QString("TFindCk_othoutlistfrm"));
    // Three March lines: two from QTCK-001 and one from QTCK-002.
    QTRY_COMPARE(w->DBGridEh1->rowCount(), 3);
    QCOMPARE(w->Label3->text(), QString("共计：3 条数据"));

    // Denies the bill window's own right, which is separate from the list's.
    QVERIFY(f->exec("update UserMod set isRun='ㄨ' where Username='Admin' and Modname='其他出库单'"));
    p.clear();
    // Row 2 is QTCK-002, the last March line by date.
    doubleClickRow(w->DBGridEh1, 2);
    QCOMPARE(p.shownMessages(), QStringList{"您无权操作该功能！"});
    // The refused open leaves no bill window.
    QVERIFY(!Bill_Goodsothoutfrm);

    QVERIFY(f->exec("update UserMod set isRun='√' where Username='Admin' and Modname='其他出库单'"));
    p.clear();
    doubleClickRow(w->DBGridEh1, 2);
    QVERIFY(Bill_Goodsothoutfrm);
    QCOMPARE(Bill_Goodsothoutfrm->Billnum->text(), QString("QTCK-002"));
    // Deletes the opened bill window. The bill opener is then cleared so later tests do not open
    // bills through it.
    delete Bill_Goodsothoutfrm.data();
    setBillOpener({});
    closeWindows();
}

QTEST_MAIN(tst_StockBillLists)
#include "tst_stockbilllists.moc"
