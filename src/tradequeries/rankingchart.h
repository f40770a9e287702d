#pragma once
#include <QList>
#include <QString>

class QSqlQuery;

// The series of the sales ranking's chart, worked out without a chart: which
// keys show, in which order, with which label, and which slice stands out.

// One row of the ranking's result: the name columns the result carries (only
// the one of its basis is needed) and the three figures the chart can show.
struct RankingChartRow
{
    QString goodsname, khname, ygname, bmname;
    double xsQuan = 0, xssums = 0, xslr = 0;

    // The name shown for the key under the ranking basis (0 goods,
    // 1 customer, 2 handler, 3 department).
    QString label(int basis) const;
    // The figure under the chart basis (0 quantity, 1 amount, 2 profit).
    double value(int chartBasis) const;
};

// The chart's two styles, the index of the style combo.
enum class RankingChartStyle { Pie = 0, Bar = 1 };

struct RankingChartItem
{
    QString label;
    double value = 0;
    bool exploded = false;
};

// The result's name column of a ranking basis, and the figure column of a
// chart basis; empty for an index out of range.
QString rankingChartLabelField(int basis);
QString rankingChartValueField(int chartBasis);

// The items in drawing order, ascending by value (equal values keep the
// rows' order). A pie cannot draw a share that is zero or negative: it shows
// the positive values only, each labelled "name percent%" against their
// total, the biggest pulled out. A bar shows every key, labelled by its name.
QList<RankingChartItem> rankingChartItems(const QList<RankingChartRow> &rows, int basis, RankingChartStyle style,
                                          int chartBasis);

// The percentage text of a pie label: up to two decimals, no trailing zeros.
QString rankingChartPercentText(double percent);

// Reads the ranking rows from the query's current position to its end; the
// name columns the result lacks stay empty. False when a read fails.
bool readRankingChartRows(QSqlQuery &query, QList<RankingChartRow> &rows);
