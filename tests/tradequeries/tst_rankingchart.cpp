// The sales ranking's chart: which keys the pie and the bar show, in which
// order and with which labels, worked out on rows; then the window itself,
// whose two combos draw the series again.
#include "support/guitest.h"
#include "tradequeries/rankingchart.h"
#include "tradequeries/windows/rankingchartwindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Registering the enum lets RankingChartStyle be a data column.
Q_DECLARE_METATYPE(RankingChartStyle)

class tst_RankingChart : public QObject
{
    Q_OBJECT
private slots:
    void items_data();
    void items();
    void percentText_data();
    void percentText();
    void readsRowsByFieldName();
    void windowRedrawsOnEachCombo();
    void openerShowsModalAndCloses();
};

namespace {
// The customer name is "客户" plus the goods name, so a row's label shows whether the goods or the
// customer field was read.
RankingChartRow goods(const QString &name, double quantity, double amount, double profit)
{
    RankingChartRow row;
    row.goodsname = name;
    row.khname = QStringLiteral("客户") + name;
    row.xsQuan = quantity;
    row.xssums = amount;
    row.xslr = profit;
    return row;
}

// Four goods in key order: one returned only (negative), one unsold, two sold.
QList<RankingChartRow> mixed()
{
    return {goods(QStringLiteral("可乐"), 30, 90, 20), goods(QStringLiteral("雪碧"), -2, -8, -3),
            goods(QStringLiteral("果汁"), 0, 0, 0), goods(QStringLiteral("矿泉水"), 10, 30, 40)};
}
} // namespace

// basis picks the label field (0 goods, 1 customer) and chartBasis picks the value (0 quantity, 1
// amount, 2 profit). In the first row only 可乐 (30) and 矿泉水 (10) are positive; ascending, they give
// 10/40 = 25% and 30/40 = 75%, and the last and biggest slice is pulled out.
void tst_RankingChart::items_data()
{
    QTest::addColumn<QList<RankingChartRow>>("rows");
    QTest::addColumn<int>("basis");
    QTest::addColumn<RankingChartStyle>("style");
    QTest::addColumn<int>("chartBasis");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("exploded"); // index of the pulled-out slice, -1 none

    const auto pie = RankingChartStyle::Pie;
    const auto bar = RankingChartStyle::Bar;
    QTest::newRow("pie by quantity: positive only, ascending, biggest out")
        << mixed() << 0 << pie << 0 << QStringList{"矿泉水 25%", "可乐 75%"} << QList<double>{10, 30} << 1;
    // The positive profits are 可乐 20 and 矿泉水 40, so the total is 60; 可乐 is 33.33% and 矿泉水 66.67%,
    // and 雪碧's -3 is dropped.
    QTest::newRow("pie by profit reorders")
        << mixed() << 0 << pie << 2 << QStringList{"可乐 33.33%", "矿泉水 66.67%"} << QList<double>{20, 40} << 1;
    // A bar keeps every key, sorts ascending by value and labels with no percentage: -8, 0, 30,
    // 90.
    QTest::newRow("bar keeps zero and negative keys")
        << mixed() << 0 << bar << 1 << QStringList{"雪碧", "果汁", "矿泉水", "可乐"}
        << QList<double>{-8, 0, 30, 90} << -1;
    QTest::newRow("customer basis labels by customer name")
        << mixed() << 1 << bar << 0 << QStringList{"客户雪碧", "客户果汁", "客户矿泉水", "客户可乐"}
        << QList<double>{-2, 0, 10, 30} << -1;
    // The total is 11, so 1/11 is 9.09% and 5/11 is 45.45%. A and B tie and keep their input
    // order, and the pulled-out slice is B at index 2, the later of the two biggest.
    QTest::newRow("equal values keep key order, the later one out")
        << QList<RankingChartRow>{goods("A", 5, 0, 0), goods("B", 5, 0, 0), goods("C", 1, 0, 0)} << 0 << pie << 0
        << QStringList{"C 9.09%", "A 45.45%", "B 45.45%"} << QList<double>{1, 5, 5} << 2;
    QTest::newRow("empty input, pie") << QList<RankingChartRow>{} << 0 << pie << 0 << QStringList{}
                                      << QList<double>{} << -1;
    QTest::newRow("empty input, bar") << QList<RankingChartRow>{} << 0 << bar << 0 << QStringList{}
                                      << QList<double>{} << -1;
    // With no positive value the pie has nothing to share out, so no slice is made; the bar in the
    // next row still draws both zeros.
    QTest::newRow("all zero: no pie slice")
        << QList<RankingChartRow>{goods("A", 0, 0, 0), goods("B", 0, 0, 0)} << 0 << pie << 1 << QStringList{}
        << QList<double>{} << -1;
    QTest::newRow("all zero: every bar")
        << QList<RankingChartRow>{goods("A", 0, 0, 0), goods("B", 0, 0, 0)} << 0 << bar << 1
        << QStringList{"A", "B"} << QList<double>{0, 0} << -1;
}

// Labels, values and the exploded index are gathered in one pass; the check inside fails as soon
// as a second slice is marked.
void tst_RankingChart::items()
{
    QFETCH(QList<RankingChartRow>, rows);
    QFETCH(int, basis);
    QFETCH(RankingChartStyle, style);
    QFETCH(int, chartBasis);
    QFETCH(QStringList, labels);
    QFETCH(QList<double>, values);
    QFETCH(int, exploded);

    const QList<RankingChartItem> items = rankingChartItems(rows, basis, style, chartBasis);
    QStringList gotLabels;
    QList<double> gotValues;
    int gotExploded = -1;
    for (int i = 0; i < items.size(); ++i) {
        gotLabels << items[i].label;
        gotValues << items[i].value;
        if (items[i].exploded) {
            QCOMPARE(gotExploded, -1); // one slice at most
            gotExploded = i;
        }
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotValues, values);
    QCOMPARE(gotExploded, exploded);
}

// Up to two decimals are shown with trailing zeros dropped: 100 gives "100%", 12.5 gives "12.5%",
// 33.333… rounds to "33.33%" and 0.004 rounds away to "0%".
void tst_RankingChart::percentText_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 100.0 << "100%";
    QTest::newRow("one decimal") << 12.5 << "12.5%";
    QTest::newRow("two decimals, rounded") << 100.0 / 3 << "33.33%";
    QTest::newRow("too small to show") << 0.004 << "0%";
}

void tst_RankingChart::percentText()
{
    QFETCH(double, percent);
    QFETCH(QString, text);
    QCOMPARE(rankingChartPercentText(percent), text);
}

// The inner block ends the query and database handles before removeDatabase; Qt warns when a
// connection is removed while still in use.
void tst_RankingChart::readsRowsByFieldName()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("chart"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        // A handler ranking: its result has ygname and bmname, no goods or customer name.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // YGNAME and xsQuan differ in case from the names the row reader looks up, so reading them
        // back shows the fields are matched regardless of case. The columns this ranking lacks
        // (goods and customer name) stay empty.
        QVERIFY(q.exec(QStringLiteral("select 'Y1' as ygnum, '张三' as YGNAME, '销售部' as bmname, 3.5 as xsQuan, "
                                      "120 as xssums, -4.25 as xslr, 0 as xsb "
                                      "union all select 'Y2', '李四', '', 1, 10, 2, 0")));
        QList<RankingChartRow> rows;
        QVERIFY(readRankingChartRows(q, rows));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].label(2), QStringLiteral("张三"));
        QCOMPARE(rows[0].bmname, QStringLiteral("销售部"));
        QVERIFY(rows[0].goodsname.isEmpty() && rows[0].khname.isEmpty());
        QCOMPARE(rows[0].value(0), 3.5);
        QCOMPARE(rows[0].value(1), 120.0);
        QCOMPARE(rows[0].value(2), -4.25);
        QCOMPARE(rows[1].label(2), QStringLiteral("李四"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("chart"));
    // Label and value field names are looked up by index: label 0 is "Goodsname" and value 1 is
    // "xsSums", matching rows[0].value(1) reading the xssums column above.
    QCOMPARE(rankingChartLabelField(0), QStringLiteral("Goodsname"));
    QCOMPARE(rankingChartValueField(1), QStringLiteral("xsSums"));
}

namespace {
// A snapshot of what the chart draws, compared in place of the Qt series objects.
struct Drawn
{
    QString kind;
    QStringList labels;
    QList<double> values;
    int exploded = -1;
};

// A chart with other than exactly one series comes back with an empty kind, so a series left over
// from an earlier draw fails the kind check.
Drawn drawn(QChart *chart)
{
    Drawn d;
    if (chart->series().size() != 1)
        return d;
    if (auto *pie = qobject_cast<QPieSeries *>(chart->series().first())) {
        d.kind = QStringLiteral("pie");
        const QList<QPieSlice *> slices = pie->slices();
        for (int i = 0; i < slices.size(); ++i) {
            d.labels << slices[i]->label();
            d.values << slices[i]->value();
            if (slices[i]->isExploded())
                d.exploded = i;
        }
    } else if (auto *bar = qobject_cast<QBarSeries *>(chart->series().first())) {
        d.kind = QStringLiteral("bar");
        // The bar labels come from the horizontal category axis, since a bar set holds only
        // values.
        for (QAbstractAxis *axis : chart->axes(Qt::Horizontal))
            if (auto *keys = qobject_cast<QBarCategoryAxis *>(axis))
                d.labels = keys->categories();
        if (bar->barSets().size() == 1)
            for (int i = 0; i < bar->barSets().first()->count(); ++i)
                d.values << bar->barSets().first()->at(i);
    }
    return d;
}
} // namespace

void tst_RankingChart::windowRedrawsOnEachCombo()
{
    // Basis 0 labels by goods; the combos start on the pie and on quantity.
    TOth_Txfrm w(mixed(), 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("图形分布"));
    QCOMPARE(w.cb1->currentText(), QStringLiteral("饼形图"));
    QCOMPARE(w.cb2->currentText(), QStringLiteral("销售数量"));
    QCOMPARE(w.cb2->count(), 3);
    QChart *chart = w.dbtx->chart();

    Drawn d = drawn(chart);
    QCOMPARE(d.kind, QStringLiteral("pie"));
    QCOMPARE(d.labels, (QStringList{"矿泉水 25%", "可乐 75%"}));
    QCOMPARE(d.exploded, 1);

    w.cb1->setCurrentIndex(1); // 柱形图
    d = drawn(chart);
    QCOMPARE(d.kind, QStringLiteral("bar"));
    QCOMPARE(d.labels, (QStringList{"雪碧", "果汁", "矿泉水", "可乐"}));
    // The bar shows quantities, because cb2 was left on 销售数量; -2 and 0 appear here although the
    // pie dropped them.
    QCOMPARE(d.values, (QList<double>{-2, 0, 10, 30}));
    QCOMPARE(chart->axes().size(), 2); // the old axes went with the old series

    w.cb2->setCurrentIndex(2); // 利润金额
    d = drawn(chart);
    QCOMPARE(d.kind, QStringLiteral("bar"));
    // Switching to profit reorders the keys: 可乐's 20 now sorts before 矿泉水's 40.
    QCOMPARE(d.labels, (QStringList{"雪碧", "果汁", "可乐", "矿泉水"}));
    QCOMPARE(d.values, (QList<double>{-3, 0, 20, 40}));
    QCOMPARE(chart->axes().size(), 2);

    w.cb1->setCurrentIndex(0); // back to the pie, by profit
    d = drawn(chart);
    QCOMPARE(d.kind, QStringLiteral("pie"));
    // Going back to the pie keeps the profit choice, so the slices match the "pie by profit" row
    // of items_data.
    QCOMPARE(d.labels, (QStringList{"可乐 33.33%", "矿泉水 66.67%"}));
    QCOMPARE(d.values, (QList<double>{20, 40}));
    QVERIFY(chart->axes().isEmpty());
}

void tst_RankingChart::openerShowsModalAndCloses()
{
    bool seen = false;
    // The callback checks and closes the modal window. seen, checked after ShowRankingChart
    // returns, shows the window really appeared and was handled before the opener came back.
    whenModal<TOth_Txfrm>([&seen](TOth_Txfrm *dlg) {
        seen = true;
        QCOMPARE(dlg->Bclose->text(), QStringLiteral("关闭(&C)"));
        // A customer ranking labels the slices by customer.
        QCOMPARE(drawn(dlg->dbtx->chart()).labels, (QStringList{"客户矿泉水 25%", "客户可乐 75%"}));
        QTest::mouseClick(dlg->Bclose, Qt::LeftButton);
    });
    // Basis 1 is the customer ranking, hence the "客户" labels checked in the callback.
    ShowRankingChart(nullptr, mixed(), 1);
    QVERIFY(seen);
}

// The windows need a QApplication, so this test uses QTEST_MAIN where the conditions test could do
// without one.
QTEST_MAIN(tst_RankingChart)
#include "tst_rankingchart.moc"
