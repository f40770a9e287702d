/*
 * Shows the sales ranking's rows as a chart in a modal dialog, where two combo boxes pick the pie
 * or bar style and the value basis (quantity, amount or profit). The constructor builds the
 * controls and an empty chart view and sets both combos to index 0 before connecting them. It then
 * draws once. Each later change of either combo calls redraw, which clears the chart and rebuilds
 * it from the rows held since construction. The labels, values and pulled-out slice come from
 * rankingChartItems; this code only turns them into Qt Charts series and axes.
 */
#include "tradequeries/windows/rankingchartwindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

TOth_Txfrm::TOth_Txfrm(const QList<RankingChartRow> &rows, int basis, QWidget *parent)
    : QDialog(parent), m_rows(rows), m_basis(basis)
{
    setObjectName(QStringLiteral("TOth_Txfrm"));
    setWindowTitle(QStringLiteral("图形分布"));
    resize(680, 480);

    auto *top = new QHBoxLayout;
    auto *styleLabel = new QLabel(QStringLiteral("图形样式："), this);
    cb1 = new QComboBox(this);
    cb1->setObjectName(QStringLiteral("cb1"));
    cb1->addItems({QStringLiteral("饼形图"), QStringLiteral("柱形图")});
    auto *basisLabel = new QLabel(QStringLiteral("划分依据："), this);
    cb2 = new QComboBox(this);
    cb2->setObjectName(QStringLiteral("cb2"));
    cb2->addItems({QStringLiteral("销售数量"), QStringLiteral("销售金额"), QStringLiteral("利润金额")});
    Bclose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    Bclose->setObjectName(QStringLiteral("Bclose"));
    top->addWidget(styleLabel);
    top->addWidget(cb1);
    top->addSpacing(16);
    top->addWidget(basisLabel);
    top->addWidget(cb2);
    top->addStretch();
    top->addWidget(Bclose);

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    dbtx = new QChartView(chart, this);
    dbtx->setObjectName(QStringLiteral("dbtx"));
    dbtx->setRenderHint(QPainter::Antialiasing);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbtx, 1);

    // The pie by quantity first, as the ranking opens it.
    cb1->setCurrentIndex(0);
    // The indices are set before the connections, so the initial selection fires no redraw; the
    // single explicit call below draws it.
    cb2->setCurrentIndex(0);
    connect(cb1, &QComboBox::currentIndexChanged, this, &TOth_Txfrm::redraw);
    connect(cb2, &QComboBox::currentIndexChanged, this, &TOth_Txfrm::redraw);
    connect(Bclose, &QPushButton::clicked, this, &QDialog::close);
    redraw();
}

void TOth_Txfrm::redraw()
{
    QChart *chart = dbtx->chart();
    // removeAllSeries frees the old series. The axes are removed and deleted by hand, since
    // removeAxis hands ownership back to the caller.
    chart->removeAllSeries();
    const QList<QAbstractAxis *> axes = chart->axes();
    for (QAbstractAxis *axis : axes) {
        chart->removeAxis(axis);
        delete axis;
    }
    // Combo index 1 is the bar chart; any other index draws the pie.
    const auto style = cb1->currentIndex() == 1 ? RankingChartStyle::Bar : RankingChartStyle::Pie;
    // cb2's index (0 quantity, 1 amount, 2 profit) is the value basis. m_basis is the ranking's
    // grouping, which picks the label.
    const QList<RankingChartItem> items = rankingChartItems(m_rows, m_basis, style, cb2->currentIndex());

    if (style == RankingChartStyle::Pie) {
        auto *series = new QPieSeries;
        // Room for the pulled-out slice and the labels outside the pie.
        series->setPieSize(0.55);
        for (const RankingChartItem &item : items) {
            QPieSlice *slice = series->append(item.label, item.value);
            slice->setLabelVisible(true);
            if (item.exploded) {
                slice->setExploded(true);
                slice->setExplodeDistanceFactor(0.45);
            }
        }
        chart->addSeries(series);
        return;
    }

    auto *set = new QBarSet(cb2->currentText());
    QStringList categories;
    // Both bounds start at 0, so zero always lies in the scale: positive bars rise from it and
    // negative profits hang below it.
    double low = 0, high = 0;
    for (const RankingChartItem &item : items) {
        set->append(item.value);
        categories.append(item.label);
        low = std::min(low, item.value);
        high = std::max(high, item.value);
    }
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    // A bar cannot be read without its key and scale: the bar style has both axes.
    auto *keys = new QBarCategoryAxis;
    keys->append(categories);
    chart->addAxis(keys, Qt::AlignBottom);
    series->attachAxis(keys);
    auto *scale = new QValueAxis;
    // A flat range, such as all values 0, gives low == high, so the axis then spans low to low +
    // 1, here 0 to 1, before nice numbers round it.
    scale->setRange(low, high > low ? high : low + 1);
    scale->applyNiceNumbers();
    chart->addAxis(scale, Qt::AlignLeft);
    series->attachAxis(scale);
}

void ShowRankingChart(QWidget *owner, const QList<RankingChartRow> &rows, int basis)
{
    // Parented to owner but held by unique_ptr, so the dialog is deleted as soon as exec returns.
    const std::unique_ptr<TOth_Txfrm> dlg(new TOth_Txfrm(rows, basis, owner));
    dlg->exec();
}
