#pragma once
#include "tradequeries/rankingchart.h"

#include <QDialog>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;

// The sales ranking's rows as a pie or a bar chart, by quantity, amount or
// profit; shown modally over the ranking window.
class TOth_Txfrm : public QDialog
{
    Q_OBJECT
public:
    TOth_Txfrm(const QList<RankingChartRow> &rows, int basis, QWidget *parent = nullptr);

    QComboBox *cb1 = nullptr; // 图形样式
    QComboBox *cb2 = nullptr; // 划分依据
    QChartView *dbtx = nullptr;
    QPushButton *Bclose = nullptr;

    // Draws the series again for the chosen style and chart basis.
    void redraw();

private:
    QList<RankingChartRow> m_rows;
    int m_basis = 0;
};

// Shows the chart of the ranking's rows (the ranking basis picks the name
// column) modally and frees it on close.
void ShowRankingChart(QWidget *owner, const QList<RankingChartRow> &rows, int basis);
