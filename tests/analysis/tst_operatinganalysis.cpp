// 经营状况分析表 and 明细账簿: the eighteen items from raw sums, the two
// ledger statements over one row of each bill kind, the detail lists that
// add up to their items, and the windows with their refusals.
#include "analysis/operatinganalysis.h"
#include "analysis/operatingdetail.h"
#include "analysis/windows/operatinganalysisfrm.h"
#include "analysis/windows/operatingdetailfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/basewindows.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradequeries/reportchecks.h"

#include <QLabel>
#include <QtTest>

// Shares one fixture filled by addLedgerRows, a clock fixed at 20 March 2026 and one main window
// across slots; drillRefusedWithoutRight logs in as another user and reopens the default login at
// its end.
class tst_OperatingAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void itemsFromRawSums_data();
    void itemsFromRawSums();
    void ledgerStatements_data();
    void ledgerStatements();
    void failedQueryLeavesNoMix();
    void detailDescriptionsPrepare_data();
    void detailDescriptionsPrepare();
    void detailListsAddUpToTheirItems_data();
    void detailListsAddUpToTheirItems();
    void windowDrillsAndRefuses();
    void drillRefusedWithoutRight();

private:
    std::unique_ptr<Fixture> f;
    std::unique_ptr<MdiMain> m_main;
};

namespace {

// The analysis window opens from the first of this date's month to this day.
const QDate today(2026, 3, 20);
const QDate march(2026, 3, 1), marchEnd(2026, 3, 31);

// QString::number drops trailing zeros, so 185.0 reads "185" and -2.5 "-2.5", as the expected
// strings are written.
QStringList numbers(const QList<double> &values)
{
    QStringList out;
    for (double v : values)
        out << QString::number(v);
    return out;
}

// One row of every kind the analysis reads, in March, some older rows, and
// rows of kinds it leaves out (a purchase, a receipt).
bool addLedgerRows(Fixture &f)
{
    // Values follow the columns Insum, Outsum, Incbsum, Outcbsum, so the sale is Outsum 100 with
    // cost 60 and the other-in row an in-cost of 30.
    const char *goods = "insert into V_GoodsAllList (Billdate, Billnum, Rownum, Goodsnum, Cknum, Iotype, Insum, Outsum, "
                        "Incbsum, Outcbsum) values (?, ?, 1, 'G1', 'CK01', ?, ?, ?, ?, ?)";
    // The purchase of 1000 counts nowhere; the February sale counts only in the whole-life column,
    // 50 with cost 30.
    const QList<QVariantList> goodsRows{
        {"2026-03-05", "XSCK202603050001", "销售出库", 0, 100, 0, 60},
        {"2026-03-06", "XSTH202603060001", "销售退货", 0, -20, 0, -12},
        {"2026-03-07", "QTRK202603070001", "其他入库", 0, 0, 30, 0},
        {"2026-03-08", "CKPD202603080001", "库存盘点", 0, 0, 5, 0},
        {"2026-03-08", "CKPD202603080001", "库存盘点", 0, 0, 0, 3},
        {"2026-03-09", "CKDB202603090001", "调拨出库-异价调拨", 0, 0, 0, 40},
        {"2026-03-09", "CKDB202603090001", "调拨入库-异价调拨", 0, 0, 44, 0},
        {"2026-03-10", "SPTJ202603100001", "商品调价", 0, 0, 7, 0},
        {"2026-03-11", "QTCK202603110001", "其他出库", 0, 0, 0, 9},
        {"2026-03-12", "JHRK202603120001", "进货入库", 1000, 0, 1000, 0},
        {"2026-02-10", "XSCK202602100001", "销售出库", 0, 50, 0, 30},
    };
    for (const QVariantList &r : goodsRows)
        if (!f.exec(goods, r))
            return false;
    const char *money = "insert into V_BankAllList (Billdate, Billnum, PayGettype, Getsum, Paysum) values (?, ?, ?, ?, ?)";
    // PayGettype is the kind text a detail list shows; the receipt of 500 counts nowhere, and the
    // January other receipt only over the whole life, 15 in March against 115 in all.
    const QList<QVariantList> moneyRows{
        {"2026-03-12", "QTSK202603120001", "租金收入", 15, 0},
        {"2026-03-13", "QTFK202603130001", "赔偿", 0, 6},
        {"2026-03-14", "FYZC202603140001", "运费", 0, 8},
        {"2026-03-15", "YSTZ202603150001", "应收款调整", 0, 11},
        {"2026-03-15", "YFTZ202603150001", "应付款调整", 4, 0},
        {"2026-03-16", "ZJTZ202603160001", "账户资金调整", 13, 0},
        {"2026-03-16", "ZJTZ202603160002", "账户资金调整", 0, 2},
        {"2026-03-17", "ZJSK202603170001", "收款", 500, 0},
        {"2026-01-20", "QTSK202601200001", "租金收入", 100, 0},
    };
    for (const QVariantList &r : moneyRows)
        if (!f.exec(money, r))
            return false;
    return true;
}

// The March items by hand: sales 100 - 20, cost 60 - 12; stock income 30 +
// 5 + (44 - 40) + 7; other receipt 15; adjustments in 11 + 13, out 4 + 2;
// stock expense 9 + 3; other payment 6, fees 8.
const QStringList marchItems{"165", "80", "46", "30", "5", "4", "7", "15", "24",
                             "80",  "48", "12", "9",  "3", "6", "8", "6",  "32"};
// The whole life adds February's sale (50, cost 30) and January's other receipt (100).
const QStringList lifeItems{"315", "130", "46", "30", "5", "4", "7", "115", "24",
                            "110", "78",  "12", "9",  "3", "6", "8", "6",   "52"};

// Each item row as code|period sum|whole-life sum, ordered by code.
QString itemRows(Fixture &f) { return f.rows("select items, Sums, AllSums from Tempworklist order by items"); }

// Every prompt except the wait notice, so checks see only real messages.
QList<ScriptedPrompter::Call> messages(const ScriptedPrompter &p)
{
    QList<ScriptedPrompter::Call> out;
    for (const auto &c : p.calls())
        if (c.function != QLatin1String("ShowWait"))
            out << c;
    return out;
}

// Gives -1 when no row holds the code.
int rowOf(DataGrid *grid, const QString &code)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->value(r, "items").toString() == code)
            return r;
    return -1;
}

} // namespace

void tst_OperatingAnalysis::initTestCase()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addLedgerRows(*f));
    loginContext().AmountDecimals = 2;
    // Fixed before the window opens, so its default range is 1 to 20 March 2026.
    setClockOverride([] { return QDateTime(today, QTime(10, 0)); });
    m_main = std::make_unique<MdiMain>(QSize(1000, 700));
    m_main->show();
    registerOperatingAnalysis();
}

void tst_OperatingAnalysis::cleanupTestCase()
{
    m_main.reset();
    setClockOverride({});
    f.reset();
}

void tst_OperatingAnalysis::itemsFromRawSums_data()
{
    QTest::addColumn<QList<double>>("raw"); // OperatingSums in member order
    QTest::addColumn<QStringList>("items");
    // Sixteen zero sums give all eighteen items as "0".
    QTest::newRow("nothing") << QList<double>(16, 0.0) << QStringList(18, "0");
    // Goods: sales, cost, other in, take in/out, transfer in/out, price, other out;
    // money: other get/pay, fees, party adjustment pay/get, fund adjustment get/pay.
    QTest::newRow("every sum its own figure")
        << QList<double>{100, 60, 30, 5, 3, 44, 40, 7, 9, 15, 6, 8, 11, 4, 13, 2}
        << QStringList{"185", "100", "46", "30", "5", "4", "7", "15", "24", "92", "60", "12", "9", "3", "6", "8", "6", "40"};
    // From the row above: 01 185 is sales 100 + stock income 46 + other receipt 15 + adjustments
    // in 24 (11 + 13); 03 46 is 30 + 5 + (44 - 40) + 7; 10 92 is cost 60 + stock expense 12 (9 +
    // 3) + other payment 6 + fees 8 + adjustments out 6 (4 + 2); 18 40 is sales less cost.
    QTest::newRow("returns only")
        << QList<double>{-20, -12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
        << QStringList{"-20", "-20", "0", "0", "0", "0", "0", "0", "0", "-12", "-12", "0", "0", "0", "0", "0", "0", "-8"};
    // Returns alone give 01 -20, 10 -12 and 18 -8. Here a transfer out-side 12.5 above its in-side
    // 10 makes 06 -2.5, carried into 03 and 01, while 18 stays 0.
    QTest::newRow("a transfer that lowers the cost")
        << QList<double>{0, 0, 0, 0, 0, 10, 12.5, 0, 0, 0, 0, 0, 0, 0, 0, 0}
        << QStringList{"-2.5", "0", "-2.5", "0", "0", "-2.5", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
}

void tst_OperatingAnalysis::itemsFromRawSums()
{
    QFETCH(QList<double>, raw);
    QFETCH(QStringList, items);
    OperatingSums s;
    // Listed in the order of the raw columns, so raw.at(i) lands in its member.
    double *members[] = {&s.salesOut, &s.salesCost, &s.otherIn, &s.takeIn, &s.takeOut, &s.transferIn,
                         &s.transferOut, &s.priceAdjust, &s.otherOut, &s.otherGet, &s.otherPay, &s.fees,
                         &s.partyAdjPay, &s.partyAdjGet, &s.fundAdjGet, &s.fundAdjPay};
    for (int i = 0; i < 16; ++i)
        *members[i] = raw.at(i);
    QCOMPARE(numbers(operatingItems(s)), items);
}

void tst_OperatingAnalysis::ledgerStatements_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("period");
    QTest::newRow("March") << march << marchEnd << marchItems;
    // April has no rows: each period figure is 0, while the whole-life column still holds
    // lifeItems.
    QTest::newRow("a range without rows") << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QStringList(18, "0");
    // Both end days count: the range is the two March days of the returns and the stock-take.
    QTest::newRow("two days")
        << QDate(2026, 3, 6) << QDate(2026, 3, 8)
        << QStringList{"15", "-20", "35", "30", "5", "0", "0", "0", "0", "-9", "-12", "3", "0", "3", "0", "0", "0", "-8"};
}

// For two days, 6 to 8 March: the return (-20, cost -12), other-in 30 and the stock-take's 5 in
// and 3 out give 01 15 = -20 + 35 and 10 -9 = -12 + 3.
void tst_OperatingAnalysis::ledgerStatements()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, period);
    ScriptedPrompter p;
    // Fills the 18 Tempworklist rows; the period column follows start and end, while in every row
    // here AllSums matches lifeItems.
    QVERIFY(QueryOperatingStatus(start, end));
    // A successful query raises no message.
    QVERIFY(messages(p).isEmpty());
    QStringList expected;
    for (int i = 0; i < 18; ++i)
        expected << QStringList{operatingItemCode(i), period.at(i), lifeItems.at(i)}.join('|');
    QCOMPARE(itemRows(*f), expected.join("; "));
    // Each statement reads its ledger's bill kinds through the bill-number index.
    for (const ReportStatement &st : {operatingGoodsStatement(start, end), operatingMoneyStatement(start, end)}) {
        const QString plan = f->rows("explain query plan " + st.sql, st.params);
        QVERIFY2(plan.contains("Billnum"), qPrintable(plan));
        QVERIFY2(!st.sql.contains("substr", Qt::CaseInsensitive), qPrintable(st.sql));
    }
}

void tst_OperatingAnalysis::failedQueryLeavesNoMix()
{
    // before holds the March result and zeros what resetOperatingItems leaves; March is then
    // loaded again as the starting state.
    QVERIFY(QueryOperatingStatus(march, marchEnd));
    const QString before = itemRows(*f);
    QVERIFY(resetOperatingItems());
    const QString zeros = itemRows(*f);
    QVERIFY(QueryOperatingStatus(march, marchEnd));
    // Every statement of a query on another range fails in turn: the rows
    // hold the last query's figures or zeros, never a part of a new query.
    for (int n = 1;; ++n) {
        ScriptedPrompter p;
        // Makes statement n fail; 0 turns failing off before the rows are read.
        setFailAtStatement(n);
        const bool done = QueryOperatingStatus(QDate(2026, 3, 6), QDate(2026, 3, 8));
        setFailAtStatement(0);
        const QString rows = itemRows(*f);
        // Once n passes the last statement the query succeeds, and its two-day figures differ from
        // both saved texts.
        if (done) {
            QVERIFY(rows != before && rows != zeros);
            break;
        }
        QVERIFY2(rows == before || rows == zeros, qPrintable(QString::number(n)));
        QVERIFY2(!messages(p).isEmpty(), qPrintable(QString::number(n)));
        // Restores March so each n starts from the same rows; n < 100 ends the loop should
        // failures never stop.
        QVERIFY(QueryOperatingStatus(march, marchEnd));
        QVERIFY(n < 100);
    }
}

void tst_OperatingAnalysis::detailDescriptionsPrepare_data()
{
    QTest::addColumn<QString>("code");
    // One data row per detail item, named by its code.
    for (const OperatingDetailItem &i : operatingDetailItems())
        QTest::newRow(qPrintable(i.code)) << i.code;
}

void tst_OperatingAnalysis::detailDescriptionsPrepare()
{
    QFETCH(QString, code);
    const OperatingDetailItem *item = operatingDetailItem(code);
    QVERIFY(item);
    // Each detail description must build without a problem and share the grid fields of
    // operatingDetailReport.
    QCOMPARE(descriptionProblem(item->report, 0, {2, 2, 2}), QString());
    QCOMPARE(gridFields(item->report), gridFields(operatingDetailReport()));
}

void tst_OperatingAnalysis::detailListsAddUpToTheirItems_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("rows");
    const QList<int> rows{2, 1, 2, 2, 1, 1, 2, 1, 2, 1, 1}; // 02 04 05 06 07 08 11 13 14 15 16
    // Row counts follow operatingDetailItems' order, so both lists need the same length, eleven.
    QCOMPARE(operatingDetailItems().size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(qPrintable(operatingDetailItems().at(i).code)) << operatingDetailItems().at(i).code << rows.at(i);
}

void tst_OperatingAnalysis::detailListsAddUpToTheirItems()
{
    QFETCH(QString, code);
    QFETCH(int, rows);
    const OperatingDetailItem *item = operatingDetailItem(code);
    QVERIFY(item && operatingItemHasDetail(code));
    ReportConditions c;
    c.start = march;
    c.end = marchEnd;
    const ReportStatement st = reportStatement(item->report, c, {2, 2, 2});
    SqlQuery q;
    // Wraps the detail statement to count its rows and total its increase and decrease columns.
    QVERIFY(q.open("select count(*) as n, sum(AddSum) as added, sum(DelSum) as taken from (" + st.sql + ")", st.params));
    QCOMPARE(q.integer("n"), rows);
    // The transfer's difference is its in-side less its out-side; every other
    // item is its increase column (the sales rows' in-amounts stay 0).
    const double figure = q.number("added") - (code == "06" ? q.number("taken") : 0.0);
    // Codes are 1-based positions in marchItems: code 11 reads index 10, "48", which is 60 - 12;
    // code 06 gives 44 - 40 = 4.
    QCOMPARE(QString::number(figure), marchItems.at(code.toInt() - 1));
    // Apart from the transfer, no detail row may carry a decrease.
    if (code != "06")
        QCOMPARE(q.number("taken"), 0.0);
}

void tst_OperatingAnalysis::windowDrillsAndRefuses()
{
    ScriptedPrompter p;
    TFindTj_jyzkfrm *w = ShowOperatingStatusReport("mainfrm");
    QVERIFY(w);
    QCOMPARE(w->sDate->date(), march);
    QCOMPARE(w->eDate->date(), today);
    DataGrid *grid = w->DBGridEh1;
    QCOMPARE(grid->rowCount(), 18);
    // Row 1 is item 02, sales: 80 in March, 130 over all dates with February's 50.
    QCOMPARE(grid->value(1, "Sums").toDouble(), 80.0);
    QCOMPARE(grid->value(1, "AllSums").toDouble(), 130.0);
    QCOMPARE(w->shuom->text(), QString("说明：除\"【】\"内的项目外，其它项目均可查看明细数据"));
    // Only items 01, 10 and 18, at rows 0, 9 and 17, take the total colour.
    const QColor total = delphiColor(0x00C2F8FE);
    for (int row = 0; row < 18; ++row)
        QCOMPARE(grid->gridModel()->rowBackground(row) == total, row == 0 || row == 9 || row == 17);
    QVERIFY(messages(p).isEmpty());

    // A total has no detail list.
    doubleClickRow(grid, rowOf(grid, "01"));
    QCOMPARE(messages(p).size(), 1);
    QCOMPARE(messages(p).first().text, QString("【收入总计】无下级明细数据！"));
    QCOMPARE(messages(p).first().text2, QString("    请选择其它分类！"));

    // A range without rows: the item has nothing to show.
    p.clear();
    w->sDate->setDate(QDate(2026, 4, 1));
    w->eDate->setDate(QDate(2026, 4, 30));
    QVERIFY(w->btfindClick());
    // The whole-life figure keeps 130 with no April rows, yet the drill goes by the period and
    // refuses.
    QCOMPARE(grid->value(rowOf(grid, "02"), "AllSums").toDouble(), 130.0);
    doubleClickRow(grid, rowOf(grid, "02"));
    QCOMPARE(messages(p).size(), 1);
    QCOMPARE(messages(p).first().text, QString("\"销售收入\"期间内无数据发生！"));
    QVERIFY(!openReportWindow("明细账簿"));

    // Back to March: the sales and their return, then another item in the same window.
    p.clear();
    w->sDate->setDate(march);
    w->eDate->setDate(marchEnd);
    QVERIFY(w->btfindClick());
    doubleClickRow(grid, rowOf(grid, "02"));
    // Drilling into item 02 opens the 明细账簿 window, labelled with the item and the searched range.
    auto *detail = qobject_cast<TFind_MXBillfrm *>(openReportWindow("明细账簿"));
    QVERIFY(detail);
    QCOMPARE(detail->Label2->text(), QString("明细帐簿"));
    QCOMPARE(detail->Label4->text(), QString("类型：销售收入"));
    QCOMPARE(detail->Label1->text(), QString("日期范围：2026-03-01 至 2026-03-31"));
    QCOMPARE(detail->DBGridEh1->rowCount(), 2);
    // The second line is the return, entering as a negative increase.
    QCOMPARE(detail->DBGridEh1->value(1, "AddSum").toDouble(), -20.0);
    // The decrease column shows for sales but is hidden for item 08 below.
    QVERIFY(!detail->DBGridEh1->isColumnHidden(detail->DBGridEh1->columnOf("DelSum")));
    QVERIFY(messages(p).isEmpty());
    // Double-clicking a line opens nothing: only 查看单据 does.
    QStringList opened;
    // Records the bill numbers asked to open, so the test sees which bill 查看单据 opens.
    setBillOpener([&](const QString &, const QString &number) { opened << number; });
    doubleClickRow(detail->DBGridEh1, 0);
    QVERIFY(opened.isEmpty());
    detail->Selzl->click();
    // Selzl opens the bill of the current line, row 0, the March sale.
    QCOMPARE(opened, QStringList{"XSCK202603050001"});
    setBillOpener({});

    // Selecting row 08 and calling SelzlClick drills like a double-click and reuses the open
    // detail window.
    grid->setCurrentIndex(grid->model()->index(rowOf(grid, "08"), 0));
    w->SelzlClick();
    QCOMPARE(openReportWindow("明细账簿"), detail);
    QCOMPARE(detail->Label4->text(), QString("类型：其它收款收入"));
    QCOMPARE(detail->DBGridEh1->rowCount(), 1);
    QCOMPARE(detail->DBGridEh1->value(0, "iotype").toString(), QString("租金收入"));
    QVERIFY(detail->DBGridEh1->isColumnHidden(detail->DBGridEh1->columnOf("DelSum")));

    // Closing the analysis puts every item back to 0.
    detail->parentWidget()->close();
    w->parentWidget()->close();
    // Closed windows are deleted only when deferred deletes run; afterwards Tempworklist keeps its
    // 18 rows, each back at 0.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f->scalar("select count(*) from Tempworklist where Sums <> 0 or AllSums <> 0").toInt(), 0);
    QCOMPARE(f->scalar("select count(*) from Tempworklist").toInt(), 18);
    // The N148 command remains after the windows are gone.
    QVERIFY(hasCommand("N148"));
}

void tst_OperatingAnalysis::drillRefusedWithoutRight()
{
    f->addUser("op", "", "操作员");
    QVERIFY(f->open("T1", "op", "操作员"));
    // Sets op's IsRun on the 明细账簿 module row to a mark the drill then treats as no right.
    QVERIFY(f->exec("update UserMod set IsRun='ㄨ' where Username='op' and Modname='明细账簿'"));
    ScriptedPrompter p;
    TFindTj_jyzkfrm *w = ShowOperatingStatusReport("mainfrm");
    p.clear();
    doubleClickRow(w->DBGridEh1, rowOf(w->DBGridEh1, "02"));
    // After clearing, the only prompt is the no-right message, and no detail window opens.
    QCOMPARE(p.texts(), QStringList{"您无权操作该功能！"});
    QVERIFY(!openReportWindow("明细账簿"));
    w->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Back to the default login, so the fixture is not left logged in as op.
    QVERIFY(f->open());
}

QTEST_MAIN(tst_OperatingAnalysis)
#include "tst_operatinganalysis.moc"
