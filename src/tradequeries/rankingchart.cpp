/*
 * Works out the sales ranking chart's series from query rows. readRankingChartRows reads rows by
 * column name. rankingChartItems takes each row's label and figure, sorts them ascending, and for
 * a pie appends each item's share and marks the largest item. The two field tables share their
 * index order with the switches in label() and value().
 */
#include "tradequeries/rankingchart.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {
// Index order must match RankingChartRow::label and the names[] reads below.
const char *const chartLabelFields[] = {"Goodsname", "khname", "ygname", "bmname"};
// Index order must match RankingChartRow::value and the values[] reads below.
const char *const chartValueFields[] = {"xsQuan", "xsSums", "xslr"};
} // namespace

QString RankingChartRow::label(int basis) const
{
    switch (basis) {
    case 0: return goodsname;
    case 1: return khname;
    case 2: return ygname;
    case 3: return bmname;
    default: return {};
    }
}

double RankingChartRow::value(int chartBasis) const
{
    switch (chartBasis) {
    case 0: return xsQuan;
    case 1: return xssums;
    case 2: return xslr;
    default: return 0;
    }
}

QString rankingChartLabelField(int basis)
{
    return basis >= 0 && basis < 4 ? QString::fromLatin1(chartLabelFields[basis]) : QString();
}

QString rankingChartValueField(int chartBasis)
{
    return chartBasis >= 0 && chartBasis < 3 ? QString::fromLatin1(chartValueFields[chartBasis]) : QString();
}

QString rankingChartPercentText(double percent)
{
    QString text = QString::number(percent, 'f', 2);
    // Zeros are stripped only after a point, so "100.00" becomes "100", not "1". For example,
    // 12.50 gives "12.5%", and -0.001 rounds to "-0.00", then "-0", and is shown as "0%".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text + QLatin1Char('%');
}

QList<RankingChartItem> rankingChartItems(const QList<RankingChartRow> &rows, int basis, RankingChartStyle style,
                                          int chartBasis)
{
    const bool pie = style == RankingChartStyle::Pie;
    QList<RankingChartItem> items;
    double total = 0;
    for (const RankingChartRow &row : rows) {
        const double v = row.value(chartBasis);
        // The negated test also drops NaN, so the pie total is a sum of positive values only.
        if (pie && !(v > 0))
            continue;
        items.append({row.label(basis), v, false});
        total += v;
    }
    // With values 5, 20 and 5, the order is the first 5, the second 5, then 20. The pie labels
    // read 16.67%, 16.67% and 66.67%, and the 20 is exploded.
    std::stable_sort(items.begin(), items.end(),
                     [](const RankingChartItem &a, const RankingChartItem &b) { return a.value < b.value; });
    // The emptiness test guards last(); a non-empty pie has a positive total to divide by.
    if (pie && !items.isEmpty()) {
        for (RankingChartItem &item : items)
            item.label += QLatin1Char(' ') + rankingChartPercentText(item.value / total * 100);
        items.last().exploded = true;
    }
    return items;
}

bool readRankingChartRows(QSqlQuery &query, QList<RankingChartRow> &rows)
{
    rows.clear();
    const QSqlRecord record = query.record();
    // indexOf gives -1 for a missing column, which the lambdas below read as empty text or 0.
    int names[4];
    for (int i = 0; i < 4; ++i)
        names[i] = record.indexOf(QString::fromLatin1(chartLabelFields[i]));
    int values[3];
    for (int i = 0; i < 3; ++i)
        values[i] = record.indexOf(QString::fromLatin1(chartValueFields[i]));
    const auto text = [&query](int column) { return column < 0 ? QString() : query.value(column).toString(); };
    const auto number = [&query](int column) { return column < 0 ? 0.0 : query.value(column).toDouble(); };
    while (query.next()) {
        RankingChartRow row;
        row.goodsname = text(names[0]);
        row.khname = text(names[1]);
        row.ygname = text(names[2]);
        row.bmname = text(names[3]);
        row.xsQuan = number(values[0]);
        row.xssums = number(values[1]);
        row.xslr = number(values[2]);
        rows.append(row);
    }
    // Rows read before a failure stay in the list.
    return !query.lastError().isValid();
}
